/*
 * Builds small scenes of flat rectangles, runs the scene's drawing, projection, capture, picking
 * and sound entry points on them, and checks what comes back: pixels, matrices, picked IDs and
 * context fields. Tests that touch OpenGL first make a CFrameGl, whose context has to be current
 * before a scene draws and which is declared ahead of the scene so that it outlives it. FlatLayer
 * and CRect then fill the scene, and FrameContext supplies the DrawContext for the call. Expected
 * colours are written blue, green, red, alpha, and an untouched pixel reads as four zeros. Layers
 * at higher table positions lie further back.
 */
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DSceneRender.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

namespace {

// Width of the target, side of the viewport square and row length in the pixel offsets. At 32, x 8
// and x 24 are well inside the left and right halves, away from the edge at x 16.
constexpr int kSize = 32;

// A drawable rectangle from x0 to x1 across the whole height, at depth z,
// in the normalised device coordinates of an identity projection; picked
// under its ID.
class CRect : public CVyr3DDrawObject {
public:
    // The default x range covers the full width. Alpha decides the pass the rectangle belongs to:
    // 1 or more is opaque, less is translucent.
    CRect(int32_t nID, const float (&rgba)[4], float z, float x0 = -1.0f, float x1 = 1.0f)
        : CVyr3DDrawObject(nID), m_z(z), m_x0(x0), m_x1(x1)
    {
        SetTypeName(u"Object_Plain_Mesh");
        for (int i = 0; i < 4; ++i) m_rgba[i] = rgba[i];
    }
    int Draw(int nPass, DrawContext*) override
    {
        // Pass 0 takes opaque rectangles, other passes take translucent ones. With alpha 0.5, pass
        // 0 compares true with false and returns 0, while pass 1 compares false with false and
        // draws. Without this a half-transparent rectangle would be blended once in each pass.
        if ((nPass == 0) != (m_rgba[3] >= 1.0f)) return 0;
        // Lighting, texturing or culling left on by earlier drawing could change the colour or
        // drop the quad, so they are switched off to make the pixel equal m_rgba. The depth test
        // stays on because several tests depend on it.
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glColor4fv(m_rgba);
        Rect();
        return 1;
    }
    void DrawForSelection() override
    {
        // glLoadName replaces the top of the GL name stack, so the caller must have pushed a name
        // before. The ID written here is what links a selection hit to this object.
        glLoadName(static_cast<GLuint>(GetID()));
        Rect();
    }
    // Widens the box passed in and does not reset it, so the caller has to seed it. It reports -1
    // to 1 on all three axes, even for a rectangle that covers half the width.
    void GetBounds(float* pMin3, float* pMax3, int, int, int) override
    {
        for (int i = 0; i < 3; ++i) {
            pMin3[i] = std::min(pMin3[i], -1.0f);
            pMax3[i] = std::max(pMax3[i], 1.0f);
        }
    }
    int SetTexture(const TextureSourceInfo*, void*, int) override { return 0; }
    void GetTextureInfo(TextureSourceInfo*) override {}
    // Exact opposites of each other, split at the same alpha as the pass test in Draw. If they
    // disagreed with Draw, a renderer relying on these answers could skip the pass in which the
    // rectangle shows.
    int IsTranslucent() override { return m_rgba[3] < 1.0f; }
    int HasOpaque() override { return m_rgba[3] >= 1.0f; }
    int HasCutOutParts() override { return 0; }
    int HasStencilMaskParts() override { return 0; }
    void SetStencil(int) override {}
    int GetStencil() override { return 0; }

private:
    // Shared by Draw and DrawForSelection so that the area that can be picked is the area that is
    // drawn.
    void Rect()
    {
        glBegin(GL_QUADS);
        glVertex3f(m_x0, -1.0f, m_z);
        glVertex3f(m_x1, -1.0f, m_z);
        glVertex3f(m_x1, 1.0f, m_z);
        glVertex3f(m_x0, 1.0f, m_z);
        glEnd();
    }
    float m_rgba[4];
    float m_z, m_x0, m_x1;
};

// Under this matrix z runs from -1 at the near end to 1 at the far end, and window depth is (z +
// 1) / 2. A rectangle at z -0.5 therefore has depth 0.25 and hides one at z 0.5, which has depth
// 0.75.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kHalfRed[4] = {1.0f, 0.0f, 0.0f, 0.5f};

// A layer at a table position with an identity projection, so its
// rectangles land where they are given.
CVyr3DLayer* FlatLayer(CVyr3DScene& scene, int32_t nPos, int32_t nGroup = 0)
{
    // The position sets the stacking: a layer at 0 covers one at 1 whatever their rectangles' z.
    // Callers pass a fresh position for each layer they want.
    CVyr3DLayer* pLayer = scene.GetLayer(nPos, 1, 1);
    pLayer->SetProjectionMatrix(kIdentity);
    pLayer->SetGroupNo(nGroup);
    return pLayer;
}

// Owns the GL context of a test and the known blank state each picture starts from. Tests that
// draw several times on one frame call Clear in between.
struct CFrameGl {
    CKwGLTestContext gl;
    explicit CFrameGl(int nHeight = kSize) : gl(kSize, nHeight)
    {
        // Has to follow the construction of the context, since GL extension functions are looked
        // up for the context that is current.
        LoadGlExtensions();
        Clear();
    }
    void Clear()
    {
        // Covers the bottom 32 rows, as GL counts y from the bottom, so on a double-height target
        // it selects the lower half. glClear ignores the viewport, so the whole target is still
        // cleared.
        glViewport(0, 0, kSize, kSize);
        // Alpha is cleared to 0 as well, which lets a test tell an untouched pixel from one drawn
        // in opaque black.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }
    // B, G, R, A at x from the left, y from the top of the whole target.
    std::vector<int> Pixel(int x, int y) const
    {
        const std::vector<uint8_t> bgra = gl.ReadBGRA();
        // Four bytes per pixel and kSize pixels per row: (8, 16) starts at byte 4 * (16 * 32 + 8)
        // = 2080. Each call reads the whole target back.
        const size_t i = 4 * (static_cast<size_t>(y) * kSize + static_cast<size_t>(x));
        return {bgra[i], bgra[i + 1], bgra[i + 2], bgra[i + 3]};
    }
};

// Gives a context with just the size set. The tests count on the rest having its defaults, for
// example a scene mode of 0 and external texture slots of 0.
DrawContext FrameContext()
{
    DrawContext context;
    context.nWidth = kSize;
    context.nHeight = kSize;
    return context;
}

std::vector<float> Projection(CVyr3DLayer* pLayer)
{
    std::vector<float> m(16);
    pLayer->GetProjectionMatrix(m.data());
    return m;
}

// Lets GL compute the expected matrix, with near plane 1 and far plane 400, so a layer's near and
// far planes are checked too. It overwrites the current projection and leaves GL_PROJECTION as the
// matrix mode.
std::vector<float> GlMatrix(bool bOrtho, double l, double r, double b, double t)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (bOrtho) glOrtho(l, r, b, t, 1.0, 400.0);
    else glFrustum(l, r, b, t, 1.0, 400.0);
    std::vector<float> m(16);
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

// Both vectors must hold 16 values. The message names the element, in GL's column order, so 12 to
// 14 are the translation.
void ExpectNearMatrix(const std::vector<float>& a, const std::vector<float>& b, float fTolerance)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], fTolerance) << "element " << i;
}

// Gives the largest difference of any byte over the shorter length. Two empty buffers give 0, so a
// caller must make sure there is a picture to compare.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n = std::max(n, std::abs(int(a[i]) - int(b[i])));
    return n;
}

} // namespace

TEST(Vyr3DSceneRender, LayerProjectionsFollowAspectCentreZoomAndOrthographicFlag)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    const float k169 = 16.0f / 9.0f;
    struct Case {
        const char* what;
        int bOrtho;
        // The centre is divided by the camera distance of 540 and subtracted from the frustum
        // edges: 100 / 540 moves left and right by about -0.185.
        float centre[2];
        int bKeepCentre;
        float fZoom;
        bool bOffset;
        double l, r, b, t;
    };
    // Divided by the same distance of 540: 54 gives 0.1 and -27 gives -0.05. The zoom of 2 halves
    // the edges but not this shift, so the left edge is -0.889 - 0.1 = -0.989 and the bottom is
    // -0.5 + 0.05 = -0.45.
    const float offset[2] = {54.0f, -27.0f};
    // The orthographic case spans 100 units up and down, and 100 * 16 / 9 = 177.78 to each side.
    const Case cases[] = {
        {"perspective", 0, {0, 0}, 0, 1.0f, false, -k169, k169, -1, 1},
        {"orthographic", 1, {0, 0}, 0, 1.0f, false, -177.78, 177.78, -100, 100},
        {"centre shifts the view", 0, {100, 50}, 0, 1.0f, false, -k169 - 100.0 / 540, k169 - 100.0 / 540,
         -1 - 50.0 / 540, 1 - 50.0 / 540},
        {"keep-centre ignores the centre", 0, {100, 50}, 1, 1.0f, false, -k169, k169, -1, 1},
        {"zoom divides and the offset shifts", 0, {0, 0}, 0, 2.0f, true, -k169 / 2 - 0.1, k169 / 2 - 0.1,
         -0.5 + 0.05, 0.5 + 0.05},
    };
    const float rect[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DScene scene(0, 0, nullptr);
        CVyr3DLayer* pLayer = scene.GetLayer(4, 1, 1);
        pLayer->SetCameraZDistance(540.0f);
        pLayer->SetOrthographic(c.bOrtho);
        pLayer->SetPersCenter(c.centre[0], c.centre[1]);
        DrawContext context = FrameContext();
        context.bKeepCentre = c.bKeepCentre;
        scene.SetLayerProjections(k169, rect, &context, c.fZoom, c.bOffset ? offset : nullptr);
        // Read before GlMatrix runs, because GlMatrix sets GL_PROJECTION itself and would make the
        // check pass regardless.
        GLint nMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &nMode);
        EXPECT_EQ(nMode, GL_PROJECTION);
        ExpectNearMatrix(Projection(pLayer), GlMatrix(c.bOrtho, c.l, c.r, c.b, c.t), 1e-4f);
    }
}

TEST(Vyr3DSceneRender, TrackedLayerTakesTheArProjectionAndOthersAreProjected)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    CVyr3DLayer* pTracked = scene.GetLayer(0, 1, 1);
    CVyr3DLayer* pPlain = scene.GetLayer(1, 1, 1);
    pTracked->SetCameraZDistance(540.0f);
    pPlain->SetCameraZDistance(540.0f);
    CVyr3DObject* pMarked = pTracked->CreateChild(u"Object_Plain_Group", 0);
    ASSERT_NE(pMarked, nullptr);
    // The marker ID sits on a child, not on the layer. It has to equal the entry's nMarkerID for
    // the layer to count as tracked.
    pMarked->SetAR_ID(3);
    ArTrackingEntry entry;
    entry.nMarkerID = 3;
    DrawContext context = FrameContext();
    // The values 0.5 to 15.5 look like no real projection and are exact in a float, so the later
    // comparison can demand equality without a tolerance.
    for (int i = 0; i < 16; ++i) context.afArProjection[i] = 0.5f + static_cast<float>(i);
    const std::vector<float> ar(context.afArProjection, context.afArProjection + 16);
    const std::vector<float> normal = GlMatrix(false, -1, 1, -1, 1);
    const float rect[4] = {-1.0f, -1.0f, 1.0f, 1.0f};

    // Without tracking entries the tracked layer is projected too.
    scene.SetLayerProjections(1.0f, rect, &context, 1.0f, nullptr);
    ExpectNearMatrix(Projection(pTracked), normal, 1e-5f);
    // The one change from the first call is the tracking list, so the switch of projection must
    // come from it. The context keeps a pointer to the entry, which has to live through the call.
    context.tracking.nCount = 1;
    context.tracking.pEntries = &entry;
    scene.SetLayerProjections(1.0f, rect, &context, 1.0f, nullptr);
    EXPECT_EQ(Projection(pTracked), ar);
    // The untracked layer must keep the normal projection even though the same context now carries
    // an AR one.
    ExpectNearMatrix(Projection(pPlain), normal, 1e-5f);
}

TEST(Vyr3DSceneRender, CaptureMovesTheCameraByCentreAndDistanceUnlessKeepCentre)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    struct Case {
        int bKeepCentre;
        const float* pMatrix;
        float x, y;
    };
    // Moves by 7 along x. It is combined with keep-centre so that the perspective centre adds
    // nothing and the expected x is exactly 7.
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1};
    const Case cases[] = {
        {0, nullptr, -100.0f * kLm3dUnit, -50.0f * kLm3dUnit},
        {1, nullptr, 0.0f, 0.0f},
        {1, shift, 7.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bKeepCentre);
        CVyr3DScene scene(0, 0, nullptr);
        CVyr3DLayer* pLayer = scene.GetLayer(0, 1, 1);
        pLayer->SetCameraZDistance(540.0f);
        pLayer->SetPersCenter(100.0f, 50.0f);
        CVyr3DObject* pChild = pLayer->CreateChild(u"Object_Plain_Group", 0);
        DrawContext context = FrameContext();
        context.bKeepCentre = c.bKeepCentre;
        // The child has no transform of its own, so its world matrix afterwards shows the captured
        // camera. Elements 12 to 14 hold the translation, and the distance of 540 pushes z back in
        // all three cases.
        scene.CaptureLayerModelViews(&context, c.pMatrix);
        float m[16];
        pChild->GetWorldMatrix(m);
        EXPECT_NEAR(m[12], c.x, 1e-3f);
        EXPECT_NEAR(m[13], c.y, 1e-3f);
        EXPECT_NEAR(m[14], -540.0f * kLm3dUnit, 1e-3f);
    }
}

TEST(Vyr3DSceneRender, RenderDrawsTheGroupBackToFrontWithFreshDepthPerLayer)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    ASSERT_EQ(scene.IsShown(), 1);
    // The red rectangle is nearer but its layer lies behind.
    FlatLayer(scene, 1)->AttachChild(new CRect(1, kRed, -0.5f), 0);
    // At z 0.5 blue has depth 0.75 and red behind it 0.25. If red's depth were kept, blue would
    // fail the depth test and the left half would stay red.
    FlatLayer(scene, 0)->AttachChild(new CRect(2, kBlue, 0.5f, -1.0f, 0.0f), 0);
    FlatLayer(scene, 5, 2)->AttachChild(new CRect(3, kGreen, 0.0f, 0.0f, 1.0f), 0);

    struct Case {
        int32_t nGroup;
        std::vector<int> left, right;
    };
    // Position 5 lies behind position 1, so the green layer would be covered by red if group -1
    // included it, and the first two cases expect the same picture. Group 7 has no layers and
    // leaves the clear.
    const Case cases[] = {
        {-1, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {0, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {2, {0, 0, 0, 0}, {0, 255, 0, 255}},
        {7, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nGroup);
        frame.Clear();
        DrawContext context = FrameContext();
        scene.Render(c.nGroup, &context);
        EXPECT_EQ(frame.Pixel(8, 16), c.left);
        EXPECT_EQ(frame.Pixel(24, 16), c.right);
        GLint nMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &nMode);
        EXPECT_EQ(nMode, GL_MODELVIEW);
        // The stacks lived only for the drawing.
        EXPECT_EQ(context.pFramebuffers, nullptr);
        EXPECT_EQ(context.pPrograms, nullptr);
    }
}

TEST(Vyr3DSceneRender, FrameSetUpFillsEmptyExternalTexturesAndSceneModeAndHiddenSceneDoesNothing)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    CVyr3DScene scene(0, 3, nullptr);
    const uint8_t pixels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    scene.SetBackgroundImage(pixels, 2, 2);
    MakeMeshContext make;
    // The background texture is fetched after this call. A texture name of 0 would make a filled
    // slot look like an empty one, hence the check that follows.
    ASSERT_EQ(scene.MakeMesh(nullptr, 0, &make), 1);
    const uint32_t nBackground = scene.GetBackgroundTexture();
    ASSERT_NE(nBackground, 0u);
    FlatLayer(scene, 0)->AttachChild(new CRect(1, kRed, 0.0f), 0);

    using Op = void (*)(CVyr3DScene&, DrawContext&);
    // The three drawing entry points must prepare the context alike. No layer here asks for
    // separate rendering, so the null surface and context are enough for the third.
    const Op ops[] = {
        [](CVyr3DScene& s, DrawContext& c) { s.Render(-1, &c); },
        [](CVyr3DScene& s, DrawContext& c) { s.RenderDoubleHeight(-1, &c); },
        [](CVyr3DScene& s, DrawContext& c) { s.RenderSeparateContext(-1, &c, nullptr, nullptr); },
    };
    for (Op op : ops) {
        DrawContext context = FrameContext();
        // Slot 3 is filled beforehand and has to keep its 7, while the nine slots holding 0
        // receive the background texture.
        context.anExternalTextures[3] = 7;
        op(scene, context);
        EXPECT_EQ(context.nSceneMode, 3);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(context.anExternalTextures[i], i == 3 ? 7u : nBackground) << i;
    }

    // From here the context must come back with its defaults, which shows that a hidden scene
    // returns before the frame set-up and not just before the drawing.
    scene.SetVisible(0, 0);
    for (Op op : ops) {
        frame.Clear();
        DrawContext context = FrameContext();
        op(scene, context);
        EXPECT_EQ(context.nSceneMode, 0);
        EXPECT_EQ(context.anExternalTextures[0], 0u);
        EXPECT_EQ(frame.Pixel(16, 16), (std::vector<int> {0, 0, 0, 0}));
    }
    // Releases what MakeMesh made while the frame's context is still current.
    scene.DestroyMesh();
}

TEST(Vyr3DSceneRender, DoubleHeightWithoutSeparateLayersIsRender)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    FlatLayer(scene, 2)->AttachChild(new CRect(1, kBlue, 0.2f), 0);
    FlatLayer(scene, 0)->AttachChild(new CRect(2, kHalfRed, -0.2f, -0.5f, 0.7f), 0);
    DrawContext context = FrameContext();
    scene.Render(-1, &context);
    const std::vector<uint8_t> rendered = frame.gl.ReadBGRA();
    // Without this the first picture would remain, and the comparison would hold even if
    // RenderDoubleHeight drew nothing.
    frame.Clear();
    scene.RenderDoubleHeight(-1, &context);
    EXPECT_EQ(frame.gl.ReadBGRA(), rendered);
}

TEST(Vyr3DSceneRender, SeparateLayerCompositesAsIfDrawnDirectly)
{
    // The picture is a blue layer behind a half-transparent red square
    // from x -0.5 to 0.5.
    auto Build = [](CVyr3DScene& scene) {
        // The front layer is returned so that the later blocks can flag it for separate rendering.
        // The first block ignores it and draws both layers directly as the reference.
        FlatLayer(scene, 3)->AttachChild(new CRect(1, kBlue, 0.0f), 0);
        CVyr3DLayer* pFront = FlatLayer(scene, 1);
        pFront->AttachChild(new CRect(2, kHalfRed, 0.0f, -0.5f, 0.5f), 0);
        return pFront;
    };
    std::vector<uint8_t> direct;
    {
        CFrameGl frame;
        ASSERT_TRUE(frame.gl.IsValid());
        CVyr3DScene scene(0, 0, nullptr);
        Build(scene);
        DrawContext context = FrameContext();
        scene.Render(-1, &context);
        direct = frame.gl.ReadBGRA();
        // Byte 2 of a pixel is red. Half red over blue gives about 127 at the centre, so a value
        // above 100 proves that the reference holds the blended square and is not blank.
        ASSERT_GT(direct[4 * (16 * kSize + 16) + 2], 100);
    }
    {
        CFrameGl frame;
        ASSERT_TRUE(frame.gl.IsValid());
        KwGLSurface* pSurface = KwGLCreatePbuffer(kSize, kSize, 1, 0);
        ASSERT_NE(pSurface, nullptr);
        HGLRC hSeparate = KwGLCreateContext(pSurface, frame.gl.Context());
        ASSERT_NE(hSeparate, nullptr);
        CVyr3DScene scene(0, 0, nullptr);
        Build(scene)->SetSeparateRender(1);
        DrawContext context = FrameContext();
        scene.RenderSeparateContext(-1, &context, pSurface, hSeparate);
        // Rendering switches contexts on the way, and the read-back below needs the caller's
        // context to be current again.
        EXPECT_EQ(KwGLGetCurrentContext(), frame.gl.Context());
        const std::vector<uint8_t> picture = frame.gl.ReadBGRA();
        // A layer composited from a stored picture is rounded more often than one blended
        // directly, so a byte may differ by up to 2 of 255.
        EXPECT_LE(MaxDifference(picture, direct), 2);
        if (MaxDifference(picture, direct) > 2)
            CKwGLTestContext::SavePng("SeparateContext.png", picture, kSize, kSize);
        // The context is deleted before the surface it was made for, at a point where the frame's
        // own context is current.
        KwGLDeleteContext(hSeparate);
        KwGLDestroySurface(pSurface);
    }
    {
        CFrameGl frame(2 * kSize);
        ASSERT_TRUE(frame.gl.IsValid());
        CVyr3DScene scene(0, 0, nullptr);
        Build(scene)->SetSeparateRender(1);
        frame.Clear();
        // RenderDoubleHeight works on a target of twice the picture's height, so the viewport is
        // opened to all 64 rows after Clear set it to 32.
        glViewport(0, 0, kSize, 2 * kSize);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawContext context = FrameContext();
        scene.RenderDoubleHeight(-1, &context);
        const std::vector<uint8_t> whole = frame.gl.ReadBGRA();
        // Rows are top first: the picture is the lower half.
        const std::vector<uint8_t> picture(whole.begin() + 4 * kSize * kSize, whole.end());
        EXPECT_LE(MaxDifference(picture, direct), 2);
        GLint viewport[4];
        // The viewport must come back narrowed to the lower square, y 0 and height 32, which is
        // the half that holds the finished picture.
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[3], kSize);
    }
}

// The caller draws into a framebuffer object of its own; a layer with an
// afterimage drawn in the separate context hands back that context's own
// target (framebuffer objects are not shared between contexts), and the
// caller's framebuffer gets the whole picture: the front layer red on the
// left, the back layer blue on the right.
TEST(Vyr3DSceneRender, SeparateAfterimageLayerCompositesIntoTheCallersFramebuffer)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    ASSERT_TRUE(Lm3dHasFramebuffers());
    const LM3D_GL_ENTRY_POINTS& gl = Lm3dGl();
    GLuint nTexture = 0, nCaller = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.glGenFramebuffersEXT(1, &nCaller);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nCaller);
    // Just a colour texture is attached. With no depth buffer, fragments drawn straight into this
    // framebuffer pass the depth test, so the order of drawing decides what shows.
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, nTexture, 0);
    // Clears the caller's framebuffer, which is the one bound now. The texture was allocated
    // without data, so its contents are undefined until then.
    frame.Clear();
    KwGLSurface* pSurface = KwGLCreatePbuffer(kSize, kSize, 1, 0);
    ASSERT_NE(pSurface, nullptr);
    HGLRC hSeparate = KwGLCreateContext(pSurface, frame.gl.Context());
    ASSERT_NE(hSeparate, nullptr);
    {
        CVyr3DScene scene(0, 0, nullptr);
        FlatLayer(scene, 3)->AttachChild(new CRect(1, kBlue, 0.0f), 0);
        CVyr3DLayer* pFront = FlatLayer(scene, 1);
        pFront->AttachChild(new CRect(2, kRed, 0.0f, -1.0f, 0.0f), 0);
        pFront->SetBlur(1, 0.02f, 10);
        pFront->SetSeparateRender(1);
        // The second round runs with whatever the first left in the layer for its afterimage, and
        // must give the same picture and bindings.
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            DrawContext context = FrameContext();
            scene.RenderSeparateContext(-1, &context, pSurface, hSeparate);
            EXPECT_EQ(KwGLGetCurrentContext(), frame.gl.Context());
            // Starts at -1 so that a query that writes nothing cannot match the caller's
            // framebuffer.
            GLint nBound = -1;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &nBound);
            EXPECT_EQ(static_cast<GLuint>(nBound), nCaller);
            std::vector<uint8_t> bgra(4 * kSize * kSize);
            // Reads from the bound framebuffer, that is the caller's texture. Rows come bottom
            // first here, which does not matter because both rectangles span the full height.
            glReadPixels(0, 0, kSize, kSize, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
            const auto at = [&](int x) {
                const size_t n = 4 * (static_cast<size_t>(kSize / 2) * kSize + static_cast<size_t>(x));
                return std::vector<int> {bgra[n], bgra[n + 1], bgra[n + 2], bgra[n + 3]};
            };
            EXPECT_EQ(at(8), (std::vector<int> {0, 0, 255, 255}));
            EXPECT_EQ(at(24), (std::vector<int> {255, 0, 0, 255}));
        }
        // The layer's target was made in the separate context, and framebuffer names belong to
        // their context, so it is destroyed with that context current. The frame's context is then
        // restored for the scene's own destruction at the end of the block.
        KwGLMakeCurrent(pSurface, hSeparate);
        pFront->DestroyMesh();
        KwGLMakeCurrent(frame.gl.Surface(), frame.gl.Context());
    }
    KwGLDeleteContext(hSeparate);
    KwGLDestroySurface(pSurface);
    // The default framebuffer is bound again before the caller's one and its texture are deleted,
    // and the scene and separate context are already gone.
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    gl.glDeleteFramebuffersEXT(1, &nCaller);
    glDeleteTextures(1, &nTexture);
}

TEST(Vyr3DSceneRender, UnusableSeparateContextDrawsTheLayerInPlaceAndSaysSo)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    lm3dtest::CTempFolder folder("separatelog");
    // Sends the debug log to a fresh folder before anything is drawn, so that the text read later
    // comes from this test.
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    CVyr3DScene scene(0, 0, nullptr);
    FlatLayer(scene, 3)->AttachChild(new CRect(1, kBlue, 0.0f), 0);
    CVyr3DLayer* pFront = FlatLayer(scene, 1);
    pFront->AttachChild(new CRect(2, kRed, 0.0f, -1.0f, 0.0f), 0);
    pFront->SetSeparateRender(1);
    DrawContext context = FrameContext();
    // The layer asks for separate rendering but gets neither surface nor context. The picture must
    // still be complete, with red over blue on the left.
    scene.RenderSeparateContext(-1, &context, nullptr, nullptr);
    EXPECT_EQ(KwGLGetCurrentContext(), frame.gl.Context());
    EXPECT_EQ(frame.Pixel(8, 16), (std::vector<int> {0, 0, 255, 255}));
    EXPECT_EQ(frame.Pixel(24, 16), (std::vector<int> {255, 0, 0, 255}));
    // Log text still held in a buffer would be missing from the files read next.
    Lm3dDbgLog().Flush();
    std::string text;
    // Joins the contents of all files in the folder, so the test does not depend on how the log
    // names its file.
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) text += lm3dtest::ReadBytes(e.path());
    EXPECT_NE(text.find("RenderSeparateContext: the separate context could not be used"), std::string::npos);
}

TEST(Vyr3DSceneRender, ReadBackPixelsAreUnpremultipliedIntoBgrOrder)
{
    struct Case {
        uint8_t in[4], out[4];
    };
    // Input is red, green, blue, alpha with colour already multiplied by alpha. For alpha 128, red
    // is 100 * 255 / 128 = 199.2, cut to 199, and moves to the third byte. With alpha 0 the pixel
    // is left as it is, order included. In the third case 200 * 255 / 100 = 510 is limited to 255.
    const Case cases[] = {
        {{100, 50, 20, 128}, {39, 99, 199, 128}},
        {{7, 8, 9, 0}, {7, 8, 9, 0}},
        {{200, 0, 0, 100}, {0, 0, 255, 100}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        // Two equal pixels are converted in place, which also checks that the loop steps on by
        // four bytes. The count passed is in pixels.
        uint8_t p[8];
        std::copy(c.in, c.in + 4, p);
        std::copy(c.in, c.in + 4, p + 4);
        Lm3dUnpremultiplyToBGRA(p, 2);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], c.out[i % 4]) << int(c.in[0]) << " byte " << i;
    }
}

TEST(Vyr3DSceneRender, PickFindsTheFrontmostLayerWithAHitAndTheEarlierOfEqualDepths)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    // Front layer: two rectangles of equal depth on the left half. The
    // layer behind holds a nearer one over the whole view.
    CVyr3DLayer* pFront = FlatLayer(scene, 0);
    // Both rectangles have the same place and depth, so the hit must go to 11, which was attached
    // first.
    pFront->AttachChild(new CRect(11, kRed, 0.5f, -1.0f, 0.0f), 0);
    pFront->AttachChild(new CRect(12, kGreen, 0.5f, -1.0f, 0.0f), 0);
    // Its depth of 0.25 beats the front layer's 0.75, yet it may win only where the front layer
    // has no hit, as at x 24.
    FlatLayer(scene, 6)->AttachChild(new CRect(20, kBlue, -0.5f), 0);

    struct Case {
        int x, y;
        int32_t nID;
        float fDepth;
    };
    // Window depth 0.75 of the rectangles at z 0.5, taken over 2^31 - 1.
    const double dFront = 0.75 * 4294967295.0 / 2147483647.0;
    // GL selection scales depth to 2^32 - 1, so dividing by 2^31 - 1 roughly doubles it: 0.25 is
    // reported as about 0.5, and the front depth of 0.75 as about 1.5.
    const double dBehind = 0.25 * 4294967295.0 / 2147483647.0;
    const Case cases[] = {
        {8, 16, 11, static_cast<float>(dFront)},
        {24, 16, 20, static_cast<float>(dBehind)},
    };
    for (const Case& c : cases) {
        // A value no hit can give. The last check of the test shows that a miss returns null and
        // leaves it untouched.
        float fDepth = -7.0f;
        CVyr3DObject* p = scene.PickObject(c.x, c.y, 0, 0, &fDepth);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetID(), c.nID);
        EXPECT_NEAR(fDepth, c.fDepth, 1e-4f);
    }

    CVyr3DScene empty(0, 0, nullptr);
    FlatLayer(empty, 0)->AttachChild(new CRect(5, kRed, 0.0f, -1.0f, 0.0f), 0);
    float fDepth = -7.0f;
    EXPECT_EQ(empty.PickObject(24, 16, 0, 0, &fDepth), nullptr);
    EXPECT_EQ(fDepth, -7.0f);
}

namespace {

struct SoundCall {
    CVyr3DObject* pSound;
    int bPlay;
};
// Global because the updater lambda captures nothing. It is cleared before the test's scene is
// built.
std::vector<SoundCall> g_soundCalls;

CVyr3DObject* MakePlainSound(int32_t nID)
{
    auto* p = new CVyr3DObject(nID);
    p->SetTypeName(u"Object_Plain_Sound");
    return p;
}

} // namespace

TEST(Vyr3DSceneRender, SoundPlaysAlongWithEachDrawnFrameByPassFlagBitTwo)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    // Both hooks are set before the scene is built, since its sound object has to exist as soon as
    // the constructor is done.
    SetExternalObjectMaker(u"Object_Plain_Sound", MakePlainSound);
    SetSoundUpdater([](CVyr3DObject* pSound, int bPlay) {
        g_soundCalls.push_back({pSound, bPlay});
        return 1;
    });
    g_soundCalls.clear();
    {
        CVyr3DScene scene(0, 0, nullptr);
        ASSERT_NE(scene.GetSoundObject(), nullptr);
        DrawContext context = FrameContext();
        // Bit two has the value 4: it is set in 4 and 7 and clear in 3, so the calls expect play,
        // stop, play. A clear bit still calls the updater, with 0.
        for (uint32_t nFlags : {4u, 3u, 7u}) {
            context.nPassFlags = nFlags;
            scene.Render(-1, &context);
        }
        // A caller that leaves Render out for a root drawing nothing
        // keeps its sound going alike.
        for (uint32_t nFlags : {4u, 3u}) {
            context.nPassFlags = nFlags;
            scene.UpdateFrameSound(&context);
        }
        // A hidden scene must not reach the updater by either path, so the count stays at five.
        scene.SetVisible(0, 0);
        scene.Render(-1, &context);
        scene.UpdateFrameSound(&context);
        ASSERT_EQ(g_soundCalls.size(), 5u);
        // The first three results come from Render and the last two from UpdateFrameSound, which
        // must treat the flag in the same way.
        const int expected[5] = {1, 0, 1, 1, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g_soundCalls[i].pSound, scene.GetSoundObject());
            EXPECT_EQ(g_soundCalls[i].bPlay, expected[i]) << i;
        }
    }
    // The hooks are removed after the scene's block has ended, so that they do not carry over into
    // other tests.
    SetSoundUpdater(nullptr);
    SetExternalObjectMaker(u"Object_Plain_Sound", nullptr);
}

// A root counts as drawing nothing only where its Render leaves the
// cleared target as it is: no layers, layers without drawable objects
// (or only objects that draw nothing), the layers of another group, or
// the root hidden. A drawable, even a hidden one, a layer of another kind
// or an afterimage counts as drawing.
TEST(Vyr3DSceneRender, RendersNothingOnlyWhereRenderLeavesTheClear)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    const struct {
        const char* what;
        std::function<void(CVyr3DScene&)> build;
        int32_t nGroup;
        bool bNothing;
        // False where RendersNothing answers that something is drawn although the picture may stay
        // clear. For those cases just the answer is tested, not the pixels.
        bool bRenderChecked = true;
    } cases[] = {
        {"no layers", [](CVyr3DScene&) {}, -1, true},
        {"layers without drawables",
         [](CVyr3DScene& s) {
             FlatLayer(s, 0);
             FlatLayer(s, 3)->AttachChild(new CVyr3DObject(7), 0);
         },
         -1, true},
        {"a rectangle", [](CVyr3DScene& s) { FlatLayer(s, 2)->AttachChild(new CRect(1, kRed, 0.0f), 0); }, -1, false},
        {"a rectangle in another group",
         [](CVyr3DScene& s) {
             FlatLayer(s, 0);
             FlatLayer(s, 2, 1)->AttachChild(new CRect(1, kRed, 0.0f), 0);
         },
         0, true},
        {"a rectangle in a hidden root",
         [](CVyr3DScene& s) {
             FlatLayer(s, 2)->AttachChild(new CRect(1, kRed, 0.0f), 0);
             s.SetVisible(0, 0);
         },
         -1, true},
        {"a hidden rectangle",
         [](CVyr3DScene& s) {
             auto* p = new CRect(1, kRed, 0.0f);
             p->SetVisible(0, 0);
             FlatLayer(s, 2)->AttachChild(p, 0);
         },
         -1, false, false},
        {"an empty QGL layer", [](CVyr3DScene& s) { s.GetQglLayer(1, 0, 0); }, -1, false, false},
        {"an empty layer with an afterimage", [](CVyr3DScene& s) { FlatLayer(s, 1)->SetBlur(1, 0.5f, 4); }, -1,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DScene scene(0, 0, nullptr);
        c.build(scene);
        EXPECT_EQ(scene.RendersNothing(c.nGroup), c.bNothing);
        if (!c.bRenderChecked) continue;
        frame.Clear();
        DrawContext context = FrameContext();
        scene.Render(c.nGroup, &context);
        const std::vector<uint8_t> bgra = frame.gl.ReadBGRA();
        // The clear colour is zero in all four channels, so the target is untouched exactly when
        // the zero bytes make up the whole buffer. An opaque red pixel would already add two bytes
        // of 255.
        const bool bClear = std::count(bgra.begin(), bgra.end(), 0) == long(bgra.size());
        EXPECT_EQ(bClear, c.bNothing);
    }
}

// A caller that reads only the colour gets the colour of the full clears:
// the clear after the last layer and those around layers that draw
// nothing are left out, and a drawing layer after an empty first one still
// starts on a clear depth. The caller's depth is near, so that a layer
// drawn over it uncleared loses its pixels.
TEST(Vyr3DSceneRender, OnlyColourAfterLeavesOutClearsThatChangeNoColour)
{
    CFrameGl frame;
    ASSERT_TRUE(frame.gl.IsValid());
    using Layers = std::vector<std::pair<int32_t, CVyr3DObject*>>;
    const struct {
        const char* what;
        // A function and not a ready list, because each case is built twice and each scene needs
        // rectangles of its own.
        std::function<Layers()> layers;
    } cases[] = {
        {"empty first layer", [] { return Layers {{5, nullptr}, {1, new CRect(1, kBlue, 0.5f)}}; }},
        {"empty layer between two",
         [] { return Layers {{5, new CRect(1, kRed, -0.5f)}, {3, nullptr}, {1, new CRect(2, kBlue, 0.5f, -1.0f, 0.0f)}}; }},
        {"layers of objects that draw nothing",
         [] {
             return Layers {{6, new CRect(1, kGreen, -0.2f)}, {5, new CVyr3DObject(4)}, {3, nullptr},
                            {1, new CRect(2, kHalfRed, 0.5f, 0.0f, 1.0f)}};
         }},
        {"two drawing layers", [] { return Layers {{5, new CRect(1, kRed, -0.5f)}, {1, new CRect(2, kBlue, 0.5f)}}; }},
        {"three drawing layers, an empty one among them",
         [] {
             // Red and blue share z -0.5, so under a strict less-than depth test blue shows only
             // if the depth is cleared between them. The empty layer at 4 must not upset the clear
             // that green needs.
             return Layers {{7, new CRect(1, kRed, -0.5f)}, {5, new CRect(2, kBlue, -0.5f)}, {4, nullptr},
                            {1, new CRect(3, kGreen, 0.5f, 0.0f, 1.0f)}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> pictures[2];
        // Serves both as the flag and as the index of the picture it produces, with the full
        // clears at 0 as the reference.
        for (int bOnlyColour : {0, 1}) {
            CVyr3DScene scene(0, 0, nullptr);
            for (const auto& [nPos, pObject] : c.layers()) {
                CVyr3DLayer* pLayer = FlatLayer(scene, nPos);
                if (pObject) pLayer->AttachChild(pObject, 0);
            }
            frame.Clear();
            // A rectangle at z 0.5 has depth 0.75 and would fail against 0.3, so a clear wrongly
            // left out shows up as missing pixels. One at z -0.5, depth 0.25, would pass either
            // way.
            glClearDepth(0.3);
            glClear(GL_DEPTH_BUFFER_BIT);
            // The clear depth is lasting GL state, so it is put back to 1.0 before the scene is
            // drawn.
            glClearDepth(1.0);
            DrawContext context = FrameContext();
            context.bOnlyColourAfter = bOnlyColour;
            scene.Render(-1, &context);
            pictures[bOnlyColour] = frame.gl.ReadBGRA();
        }
        EXPECT_TRUE(pictures[1] == pictures[0]);
        // Two blank pictures would also be equal, so at least one byte must differ from the clear.
        EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 0), long(pictures[0].size()));
    }
}
