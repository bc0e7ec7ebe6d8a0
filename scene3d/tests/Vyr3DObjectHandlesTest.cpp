/*
 * Checks the move, rotate and scale handles of a 3D object, both as drawn and as picked. Drawing
 * is judged from a log of GL calls, by pairing selection names with diffuse colours. Picking goes
 * through the scene's PickHandle, with test points written in handle units and turned into window
 * pixels. Part numbers are bit masks of axes: 1, 2 and 4 for x, y and z, and sums of these for
 * combinations. World matrices have to be captured before a pick that depends on parent or object
 * turns.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <map>
#include <set>
#include <vector>

#include "Lm3dGlCallLog.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

// On a 256-pixel view with the bare pick matrix one handle unit is half
// a pixel: handle point (ux, uy) is at window (128 + ux / 2, 127 - uy / 2)
// counted from the top.
constexpr int kView = 256;
// Makes one handle unit 1/256 in normalized device coordinates, which span 2 over 256 pixels.
// Handle x = 200 thus lies 100 pixels right of the centre, at window x = 228.
const float kSize = 1.0f / (kView * kLm3dUnit);

int WinX(float ux) { return 128 + static_cast<int>(ux / 2.0f); }
// Window y counts downward, hence the subtraction: uy = 200 gives row 27. The cast drops the
// fraction toward zero.
int WinY(float uy) { return 127 - static_cast<int>(uy / 2.0f); }

struct CHandleGl {
    CKwGLTestContext gl {kView, kView};
    // The gl member is constructed before this body runs, so a context is in place for these
    // calls. Both matrices are left at identity, which the unit conversion above relies on.
    CHandleGl()
    {
        LoadGlExtensions();
        glViewport(0, 0, kView, kView);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// The diffuse colour each selection name was drawn with.
std::map<GLuint, std::vector<float>> DiffuseByName(const lm3dtest::CGlCallLog& log)
{
    std::map<GLuint, std::vector<float>> out;
    // The start value means that no name has been loaded yet, so colours set before the first
    // glLoadName are ignored. If a name gets several colours, the last one stays.
    GLuint nName = 0xFFFFFFFFu;
    for (const lm3dtest::GlCall& c : log.Calls()) {
        if (c.name == "glLoadName") nName = c.u;
        if (c.name == "glMaterialfv" && c.e == GL_DIFFUSE && nName != 0xFFFFFFFFu)
            out[nName] = {c.f[0], c.f[1], c.f[2], c.f[3]};
    }
    return out;
}

void CaptureWorld(CVyr3DObject& root, float fRotateX)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(fRotateX, 1.0f, 0.0f, 0.0f);
    // The turn reaches the objects only through this capture. The identity loaded afterwards keeps
    // it from being applied a second time when the pick runs.
    root.CaptureModelView(nullptr);
    glLoadIdentity();
}

} // namespace

TEST(Vyr3DObjectHandles, PartIsHighlightedWhenAllItsBitsAreInTheState)
{
    CHandleGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    CVyr3DObject object;
    const std::vector<float> white = {1, 1, 1, 1};
    const std::map<GLuint, std::vector<float>> normal = {
        {1, {1, 0, 0, 1}}, {2, {0, 1, 0, 1}}, {4, {0, 0, 1, 1}},
        {3, {1, 1, 0, 1}}, {5, {1, 0, 1, 1}}, {6, {0, 1, 1, 1}},
    };
    struct Case {
        int nState;
        std::set<GLuint> high;
    };
    // A part lights up when state & name equals name. State 3 lights 1, 2 and 3 but not 5, because
    // 5 also needs bit 4.
    const Case cases[] = {
        {0, {}},
        {1, {1}},
        {3, {1, 2, 3}},
        {6, {2, 4, 6}},
        {7, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nState);
        // The log has to exist before the shape is drawn, and a new one per case keeps earlier
        // colours out.
        lm3dtest::CGlCallLog log;
        object.DrawMoveHandleShape(c.nState);
        const auto drawn = DiffuseByName(log);
        ASSERT_EQ(drawn.size(), 6u);
        for (const auto& [nName, colour] : normal)
            EXPECT_EQ(drawn.at(nName), c.high.count(nName) ? white : colour) << "part " << nName;
    }
    // Rings and balls follow the same rule for their single axes.
    for (int nKind = 0; nKind < 2; ++nKind) {
        // State 5 is x plus z, so names 1 and 4 turn white and 2 keeps its green.
        lm3dtest::CGlCallLog log;
        if (nKind == 0) object.DrawRotateHandleShape(5);
        else object.DrawScaleHandleShape(5);
        const auto drawn = DiffuseByName(log);
        EXPECT_EQ(drawn.at(1), white);
        EXPECT_EQ(drawn.at(2), (std::vector<float> {0, 1, 0, 1}));
        EXPECT_EQ(drawn.at(4), white);
    }
    // Drawing the handles must leave the depth test switched on.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST(Vyr3DObjectHandles, PickAnswersTheNearestPartOrEveryBallUnderThePoint)
{
    CHandleGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    CVyr3DObject object;
    struct Case {
        int nType;
        float ux, uy;
        int32_t nMask;
    };
    // Types 0, 1 and 2 are move, rotate and scale. Move and rotate answer a single part, so 3
    // means the XY square itself. Scale adds up the balls under the point: 3 where two overlap, 7
    // at the centre and 0 when nothing is hit.
    const Case cases[] = {
        {0, 200, 0, 1},     // X arrow head
        {0, 0, 200, 2},     // Y arrow head
        {0, 40, 40, 3},     // XY square
        {0, 300, 300, 0},
        {1, 0, 60, 1},      // X ring, seen across
        {1, 60, 0, 2},      // Y ring
        {2, 80, 80, 3},     // where the X and Y balls overlap
        {2, 130, 0, 1},
        {2, 0, 0, 7},
        {2, 300, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nType << " at " << c.ux << ", " << c.uy);
        EXPECT_EQ(scene.PickHandle(&object, c.nType, WinX(c.ux), WinY(c.uy), 0, kSize), c.nMask);
    }
    GLint nMode = 0;
    // Picking may use GL's selection mode, and it has to be back in render mode afterwards or
    // later drawing would produce no pixels.
    glGetIntegerv(GL_RENDER_MODE, &nMode);
    EXPECT_EQ(nMode, GL_RENDER);
}

TEST(Vyr3DObjectHandles, RingsTakeTheTurnsAboutTheAxesBeforeTheirOwn)
{
    CHandleGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    // Seen from the side (the parent turned -90 degrees about x) the z
    // ring is a band across the view; from the front it is edge-on.
    struct Case {
        int nAngle;         // which rotation gets 90 degrees; -1 none
        bool bSide;
        float ux, uy;
        int32_t nMask;
    };
    // A 90-degree turn about z swaps the X and Y rings, so the point (0, 60) answers 2 instead of
    // 1. A turn about x moves neither of them, because x comes after y and z in the rotation
    // order. The Z ring stays where it was in the cases shown.
    const Case cases[] = {
        {-1, false, 0, 60, 1}, {-1, false, 60, 0, 2}, {-1, true, 0, 60, 1}, {-1, true, 105, 0, 4},
        {2, false, 0, 60, 2},  {2, false, 60, 0, 1},  {2, true, 0, 60, 2},  {2, true, 105, 0, 4},
        {0, false, 0, 60, 1},  {0, false, 60, 0, 2},  {0, true, 105, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nAngle << (c.bSide ? " side " : " front ") << c.ux << ", " << c.uy);
        CVyr3DObject parent;
        auto* pObject = new CVyr3DObject;
        parent.AttachChild(pObject, 0);
        if (c.nAngle >= 0) pObject->SetTransformValue(c.nAngle, 90.0f);
        // Must follow SetTransformValue, so that the captured matrices can include the new angle.
        CaptureWorld(parent, c.bSide ? -90.0f : 0.0f);
        EXPECT_EQ(scene.PickHandle(pObject, 1, WinX(c.ux), WinY(c.uy), 0, kSize), c.nMask);
    }
}

TEST(Vyr3DObjectHandles, PickTakesTheLayerProjectionOnlyWithALayerAncestor)
{
    CHandleGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    // A layer projection that halves the picture.
    const float half[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
    struct Case {
        bool bLayer;
        float ux, uy;
        int32_t nMask;
    };
    // Halving the picture doubles the handle position a pixel stands for. With the layer, (130, 0)
    // acts like (260, 0) and misses, and (40, 40) acts like (80, 80), where just the X and Y balls
    // overlap.
    const Case cases[] = {
        {false, 130, 0, 1}, {false, 40, 40, 7}, {true, 130, 0, 0}, {true, 40, 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bLayer << " at " << c.ux << ", " << c.uy);
        CVyr3DLayer* pLayer = scene.GetLayer(0, 1, 1);
        pLayer->SetProjectionMatrix(half);
        CVyr3DObject group;
        CVyr3DObject* pParent = c.bLayer ? static_cast<CVyr3DObject*>(pLayer) : &group;
        // The object sits two levels below the layer, so the projection has to be found by walking
        // up through its ancestors.
        CVyr3DObject* pInner = pParent->CreateChild(u"Object_Plain_Group", 0);
        ASSERT_NE(pInner, nullptr);
        auto* pObject = pInner->CreateChild(u"Object_Plain_Group", 0);
        CaptureWorld(*pParent, 0.0f);
        EXPECT_EQ(scene.PickHandle(pObject, 2, WinX(c.ux), WinY(c.uy), 0, kSize), c.nMask);
        // The layer comes from the scene and outlives this case, so the branch just added, its
        // last child, is removed again.
        pParent->DeleteChildAt(pParent->GetChildrenNum() - 1);
    }
}
