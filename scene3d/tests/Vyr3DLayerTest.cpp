/*
 * Checks CVyr3DLayer from its defaults and its saved record to the pixels it leaves in a real 16 x
 * 16 GL view. Record tests push a layer through Saved and Loaded, or build the bytes by hand.
 * Drawing tests attach CQuad drawables, clear the view with CLayerGl::Begin, call DrawLayer and
 * read pixels back. CBlurStage adds the afterimage, whose buffers must be made before a frame and
 * carry the picture from one frame to the next. Expected colours follow from alpha blending or the
 * blur mix, with small tolerances for 8-bit rounding.
 */
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Lm3dRecordBytes.h"
#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

namespace {

// Uses EXPECT, not ASSERT, because the function returns a value; after a failed save the caller
// still gets whatever bytes were written.
std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

// The type has to be read first, because it decides which class the factory creates to load the
// rest. An unreadable type, an unknown type and a failed load all give nullptr, so callers test
// the pointer before using it.
std::unique_ptr<CVyr3DObject> Loaded(const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    if (!CCollectObject().ReadRecordType(stream.Get(), strType)) return nullptr;
    std::unique_ptr<CVyr3DObject> p(CreateObjectByType(strType.GetString(), 0));
    if (!p || p->LoadRecord(stream.Get(), nVersion) != 1) return nullptr;
    return p;
}

// A drawable that fills the view between x0 and x1 at depth z (in the
// normalised device coordinates of an identity projection) with one
// colour; its world matrix, which the layer's depth order reads, puts it
// at world depth fWorldZ independently of where it draws.
class CQuad : public CVyr3DDrawObject {
public:
    // Index 14 is the z translation of a column-major matrix, and i % 5 == 0 picks the diagonal 0,
    // 5, 10, 15. The matrix is never loaded into GL here, so fWorldZ changes the sorting while m_z
    // alone decides the depth test.
    CQuad(const float (&rgba)[4], float z, float fWorldZ, float x0 = -1.0f, float x1 = 1.0f)
        : m_z(z), m_x0(x0), m_x1(x1)
    {
        SetTypeName(u"Object_Plain_Mesh");
        for (int i = 0; i < 4; ++i) m_rgba[i] = rgba[i];
        for (int i = 0; i < 16; ++i) m_worldMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m_worldMatrix[14] = fWorldZ;
    }
    void SetColour(const float (&rgba)[4])
    {
        for (int i = 0; i < 4; ++i) m_rgba[i] = rgba[i];
    }
    // Pass 0 takes opaque quads and the other passes take translucent ones. With alpha 0.5 in pass
    // 0 the test compares true with false and returns 0, and such a skipped call does not count in
    // m_nDrawn.
    int Draw(int nPass, DrawContext*) override
    {
        if ((nPass == 0) != (m_rgba[3] >= 1.0f)) return 0;
        ++m_nDrawn;
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glColor4fv(m_rgba);
        Rect(m_x0, m_x1);
        return 1;
    }
    // The mask covers the left half of the view.
    int DrawStencilMaskPass() override
    {
        // Both halves are drawn in white and differ in alpha alone, 1 on the left and 0 on the
        // right, so alpha is what separates masked from unmasked area.
        if (!m_bMask) return 0;
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        Rect(-1.0f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        Rect(0.0f, 1.0f);
        return 1;
    }
    // The cut-out hides the left half of the view and keeps the right.
    int DrawCutOutPass(EdgePassContext*) override
    {
        if (!m_bCutOut) return 0;
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        Rect(-1.0f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        Rect(0.0f, 1.0f);
        return 1;
    }
    // Records the call instead of drawing, so a test can compare the order in which the layer
    // visits its children. A null m_pPicked turns recording off; the vector belongs to the test.
    void DrawForSelection() override
    {
        if (m_pPicked) m_pPicked->push_back(this);
    }
    // Widens the box it is given rather than overwriting it, so the caller must have put valid
    // starting values in both arrays.
    void GetBounds(float* pMin3, float* pMax3, int, int, int) override
    {
        for (int i = 0; i < 3; ++i) {
            pMin3[i] = std::min(pMin3[i], -1.0f);
            pMax3[i] = std::max(pMax3[i], 1.0f);
        }
    }
    int SetTexture(const TextureSourceInfo*, void*, int) override { return 0; }
    void GetTextureInfo(TextureSourceInfo*) override {}
    int HasCutOutParts() override { return m_bCutOut; }
    int HasStencilMaskParts() override { return m_bMask; }
    // A mask quad answers 0 here and in HasOpaque. Draw does not look at m_bMask itself, so these
    // two answers are what keep a mask out of the ordinary passes.
    int IsTranslucent() override { return !m_bMask && m_rgba[3] < 1.0f; }
    int HasOpaque() override { return !m_bMask && m_rgba[3] >= 1.0f; }
    void SetStencil(int n) override { m_nStencil = n; }
    int GetStencil() override { return m_nStencil; }

    int m_bMask = 0;
    int m_bCutOut = 0;
    int m_nDrawn = 0;
    std::vector<CQuad*>* m_pPicked = nullptr;

private:
    void Rect(float x0, float x1)
    {
        glBegin(GL_QUADS);
        glVertex3f(x0, -1.0f, m_z);
        glVertex3f(x1, -1.0f, m_z);
        glVertex3f(x1, 1.0f, m_z);
        glVertex3f(x0, 1.0f, m_z);
        glEnd();
    }

    float m_rgba[4];
    float m_z, m_x0, m_x1;
    int m_nStencil = 0;
};

// A GL context with the state the scene leaves before a layer draws: an
// identity projection and model-view, the standard blend, cleared.
struct CLayerGl {
    // Built before the constructor body runs, so a context exists by the time LoadGlExtensions
    // looks up entry points and Begin sets state.
    CKwGLTestContext gl {16, 16};
    CLayerGl()
    {
        LoadGlExtensions();
        Begin();
    }
    void Begin()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, 16, 16);
        Lm3dApplyStandardBlend();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearStencil(0);
        // glClear obeys the stencil write mask, so all eight bits are opened first; otherwise
        // stencil values from an earlier frame could survive the clear.
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // B, G, R, A of a pixel, x from the left, y from the top.
    std::vector<int> Pixel(int x, int y) const
    {
        const std::vector<uint8_t> bgra = gl.ReadBGRA();
        // Four bytes a pixel and 16 pixels a row: Pixel(8, 8) starts at byte 4 * (8 * 16 + 8) =
        // 544.
        const size_t i = 4 * (static_cast<size_t>(y) * 16 + static_cast<size_t>(x));
        return {bgra[i], bgra[i + 1], bgra[i + 2], bgra[i + 3]};
    }
};

// Reads back the whole of level 0 and returns the alpha of the centre texel, byte 4 * (16 * 8 + 8)
// + 3 = 547 for a 16 x 16 texture. The w and h passed must match the texture, since they size the
// buffer GL writes into. Texture 0 is bound afterwards.
int TextureAlpha(GLuint nTexture, int w, int h)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(4 * w * h));
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba[static_cast<size_t>(4 * (w * (h / 2) + w / 2) + 3)];
}

constexpr float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};

} // namespace

TEST(Vyr3DLayer, NewLayerDefaultsAndFactoryRows)
{
    CVyr3DLayer layer;
    EXPECT_FLOAT_EQ(layer.GetCameraZDistance(), 100.0f / kLm3dUnit);
    // The line above ties the default to kLm3dUnit; this one pins the unit as well, since 100 /
    // 1303.675 makes it about 0.0767.
    EXPECT_NEAR(layer.GetCameraZDistance(), 1303.675f, 0.01f);
    EXPECT_EQ(layer.GetRenderMode(), 1);
    EXPECT_EQ(layer.GetBlurInfo().nMode, 0);
    EXPECT_FLOAT_EQ(layer.GetBlurInfo().fMix, 0.02f);
    EXPECT_EQ(layer.GetBlurInfo().nLength, 10);
    EXPECT_EQ(layer.GetGroupNo(), 0);
    EXPECT_EQ(layer.GetOrthographic(), 0);
    EXPECT_EQ(layer.GetSeparateRender(), 0);
    EXPECT_EQ(layer.GetFocalGuide(), 0);
    EXPECT_EQ(layer.QueryFlag1(), 0);
    EXPECT_EQ(layer.QueryFlag2(), 1);
    float m[16];
    layer.GetProjectionMatrix(m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
    // Starts at 9 so that the zeros below prove GetPersCenter wrote both values.
    float c[2] = {9, 9};
    layer.GetPersCenter(c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 0.0f);

    const struct { const char16_t* pszType; const char16_t* pszName; bool bQgl; } rows[] = {
        {u"Object_Plain_Group_Layer", u"レイヤーオブジェクト", false},
        {u"Object_Plain_Group_Layer_QGL", u"QGLレイヤーオブジェクト", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bQgl);
        std::unique_ptr<CVyr3DObject> p(CreateObjectByType(r.pszType, 0));
        ASSERT_NE(dynamic_cast<CVyr3DLayer*>(p.get()), nullptr);
        // The QGL class also passes the cast to CVyr3DLayer above, so this second cast is needed
        // to tell the two factory rows apart.
        EXPECT_EQ(dynamic_cast<CVyr3DQglLayer*>(p.get()) != nullptr, r.bQgl);
        EXPECT_EQ(std::u16string(p->GetTypeName()), r.pszType);
        EXPECT_EQ(std::u16string(p->GetName()), r.pszName);
    }
}

TEST(Vyr3DLayer, OwnDataRoundTripsAndDumpsTheBlurMode)
{
    CVyr3DLayer layer;
    layer.SetGroupNo(4);
    layer.SetPersCenter(12.0f, -3.0f);
    layer.SetCameraZDistance(800.0f);
    layer.SetOrthographic(1);
    layer.SetStereoFocalLength(250.0f);
    layer.SetRenderMode(3);
    layer.SetSeparateRender(1);
    layer.SetBlur(2, 0.25f, 6);
    const std::string bytes = Saved(layer);
    // The layer's block is the last of the own data: 4 + 68 bytes.
    uint64_t nRecord = 0;
    // The 64-bit value at byte 128 serves as the end of the record, and the layer's block is found
    // by counting back from there: 72 bytes for its length, 68 for its first field, the group. The
    // stored 72 includes the length's own 4 bytes.
    std::memcpy(&nRecord, bytes.data() + 128, 8);
    int32_t nLength = 0, nGroup = 0;
    std::memcpy(&nLength, bytes.data() + nRecord - 72, 4);
    std::memcpy(&nGroup, bytes.data() + nRecord - 68, 4);
    EXPECT_EQ(nLength, 72);
    EXPECT_EQ(nGroup, 4);

    std::unique_ptr<CVyr3DObject> p = Loaded(bytes, 8);
    auto* pLoaded = dynamic_cast<CVyr3DLayer*>(p.get());
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetGroupNo(), 4);
    EXPECT_EQ(pLoaded->GetCameraZDistance(), 800.0f);
    EXPECT_EQ(pLoaded->GetOrthographic(), 1);
    EXPECT_EQ(pLoaded->GetStereoFocalLength(), 250.0f);
    EXPECT_EQ(pLoaded->GetRenderMode(), 3);
    EXPECT_EQ(pLoaded->GetSeparateRender(), 1);
    EXPECT_EQ(pLoaded->GetBlurInfo().nMode, 2);
    EXPECT_EQ(pLoaded->GetBlurInfo().nLength, 6);
    // The bytes settle from the first reload on (a fresh rotate motion's
    // fourth channel is named by a load).
    const std::string first = Saved(*pLoaded);
    std::unique_ptr<CVyr3DObject> pAgain = Loaded(first, 8);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_TRUE(Saved(*pAgain) == first);

    CString text;
    pLoaded->DumpOwnInfo(text, CString(u"  "));
    EXPECT_NE(std::u16string(text.GetString()).find(u"  Blur:2\n"), std::u16string::npos);
}

TEST(Vyr3DLayer, Version3RecordRestoresOnlyGroupCentreAndDistance)
{
    // Version 3: the object base's pose (with its size) and user data, then
    // the layer's fields; what follows the distance is not read.
    lm3dtest::CBytes own;
    own.I32(240).Zeros(240).I32(0);
    // The four values after 500 differ from the defaults expected below (0, 0, 1, 0), so a loader
    // that went on reading them in that order would be noticed.
    own.I32(7).F32(3.0f).F32(4.0f).F32(500.0f).I32(1).F32(9.0f).I32(3).I32(1);
    const lm3dtest::CBytes record = lm3dtest::Record(u"Object_Plain_Group_Layer", 5, 1, u"L", {}, own);
    std::unique_ptr<CVyr3DObject> p = Loaded(record.Str(), 3);
    auto* pLayer = dynamic_cast<CVyr3DLayer*>(p.get());
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(pLayer->GetGroupNo(), 7);
    float c[2];
    pLayer->GetPersCenter(c);
    EXPECT_EQ(c[0], 3.0f);
    EXPECT_EQ(c[1], 4.0f);
    EXPECT_EQ(pLayer->GetCameraZDistance(), 500.0f);
    EXPECT_EQ(pLayer->GetOrthographic(), 0);
    EXPECT_EQ(pLayer->GetStereoFocalLength(), 0.0f);
    EXPECT_EQ(pLayer->GetRenderMode(), 1);
    EXPECT_EQ(pLayer->GetSeparateRender(), 0);
    EXPECT_FLOAT_EQ(pLayer->GetBlurInfo().fMix, 0.02f);

    // A record that ends inside a field keeps that field's default.
    lm3dtest::CBytes cut;
    // The bytes stop after the x of the centre. The centre counts as one field, so x comes back as
    // 0 and not 3, while the group read before it stays 7. The load as a whole still succeeds.
    cut.I32(240).Zeros(240).I32(0).I32(7).F32(3.0f);
    p = Loaded(lm3dtest::Record(u"Object_Plain_Group_Layer", 5, 1, u"L", {}, cut).Str(), 3);
    pLayer = dynamic_cast<CVyr3DLayer*>(p.get());
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(pLayer->GetGroupNo(), 7);
    pLayer->GetPersCenter(c);
    EXPECT_EQ(c[0], 0.0f);
}

TEST(Vyr3DLayer, DestructorNamesTheFrameTexturesStillHeld)
{
    lm3dtest::CTempFolder folder("layerlog");
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    // A derived class is used to reach m_blurCtrl. The names 5 and 7 are invented and no GL
    // context is made in this test, so nothing stands behind them.
    struct CHeld : CVyr3DLayer {
        CHeld()
        {
            m_blurCtrl.a.anTextures[0] = 5;
            m_blurCtrl.a.anTextures[1] = 7;
        }
    };
    { CVyr3DLayer released; }
    { CHeld held; }
    // Log lines have to be on disk before the folder is read.
    Lm3dDbgLog().Flush();
    std::string text;
    // Joins every file in the folder, so the check does not depend on how the log names its files.
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) text += lm3dtest::ReadBytes(e.path());
    EXPECT_NE(text.find("##ERROR##  CVyr3DLayer::~CVyr3DLayer() mBlurCtrl.texA[0]:5"), std::string::npos);
    EXPECT_NE(text.find("##ERROR##  CVyr3DLayer::~CVyr3DLayer() mBlurCtrl.texA[1]:7"), std::string::npos);
    // The layer that held no textures must stay silent; a report for it would carry the name 0.
    EXPECT_EQ(text.find("texA[0]:0"), std::string::npos);
}

TEST(Vyr3DLayer, MakeMeshBuildsBlurBuffersAtTheOutputSize)
{
    CLayerGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    // The output size is taken from the context only if it is usable as a pair: 0 x 10 falls back
    // to 1920 x 1080 entirely, not to 1920 x 10. With blur off no size is recorded and no buffers
    // are made.
    const struct { const char* what; int32_t nMode; bool bContext; int32_t w, h; int32_t nWantW, nWantH; } cases[] = {
        {"context size", 1, true, 64, 32, 64, 32},
        {"no context", 1, false, 0, 0, 1920, 1080},
        {"context without a size", 1, true, 0, 10, 1920, 1080},
        {"blur off", 0, true, 64, 32, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DLayer layer;
        layer.SetBlur(c.nMode, 0.02f, 10);
        MakeMeshContext context;
        context.nWidth = c.w;
        context.nHeight = c.h;
        ASSERT_EQ(layer.MakeMesh(nullptr, 0, c.bContext ? &context : nullptr), 1);
        const LM3D_BLUR_CTRL& ctrl = layer.GetBlurCtrl();
        EXPECT_EQ(ctrl.nWidth, c.nWantW);
        EXPECT_EQ(ctrl.nHeight, c.nWantH);
        EXPECT_EQ(ctrl.bCreated != 0, c.nMode != 0);
        // The names are copied out before DestroyMesh, which resets them in the layer; without the
        // copy there would be nothing left to ask GL about. With blur off they are 0, for which
        // glIsTexture is false too.
        std::vector<GLuint> names;
        for (const LM3D_BLUR_SET* pSet : {&ctrl.a, &ctrl.b, &ctrl.c}) {
            EXPECT_EQ(pSet->nProgram != 0, c.nMode != 0);
            EXPECT_EQ(pSet->nFramebuffer != 0, c.nMode != 0);
            names.insert(names.end(), {pSet->anTextures[0], pSet->anTextures[1]});
        }
        ASSERT_EQ(layer.DestroyMesh(), 1);
        EXPECT_EQ(layer.GetBlurCtrl().bCreated, 0);
        EXPECT_EQ(layer.GetBlurCtrl().a.anTextures[0], 0u);
        for (GLuint n : names) EXPECT_EQ(glIsTexture(n), GL_FALSE);
    }

    // Without shading-language programs the buffers come without programs.
    LM3D_GL_ENTRY_POINTS& table = Lm3dGl();
    const auto pfnCreate = table.glCreateProgram;
    table.glCreateProgram = nullptr;
    CVyr3DLayer plain;
    plain.SetBlur(1, 0.02f, 10);
    plain.CreateBlurBuffers(8, 8);
    table.glCreateProgram = pfnCreate;
    EXPECT_EQ(plain.GetBlurCtrl().a.nProgram, 0u);
    EXPECT_NE(plain.GetBlurCtrl().a.anTextures[0], 0u);
    // Released by hand while the context is alive, because the layer's destructor reports textures
    // that are still held.
    plain.ReleaseBlurBuffers();
}

namespace {

// A layer with one full-view opaque quad and the afterimage on, its
// buffers made at the view's size.
struct CBlurStage {
    CLayerGl gl;
    CVyr3DLayer layer;
    CQuad* pQuad = nullptr;
    DrawContext context;

    // SetBlur has to come before Remake, since the buffers take over the blur values when they are
    // made. The stage keeps a plain pointer to the quad to recolour it later and never deletes it.
    explicit CBlurStage(int32_t nLength, float fMix = 0.02f)
    {
        layer.SetBlur(1, fMix, nLength);
        pQuad = new CQuad(kRed, 0.0f, -5.0f);
        layer.AttachChild(pQuad, 0);
        context.nWidth = 16;
        context.nHeight = 16;
        Remake();
    }
    // A destructor body runs before the members go, so the buffers are released while both the
    // layer and its GL context still exist.
    ~CBlurStage() { layer.DestroyMesh(); }
    // Also serves as the first build, so DestroyMesh must accept a layer that has no buffers yet.
    // Making them again drops the picture history.
    void Remake()
    {
        layer.DestroyMesh();
        MakeMeshContext make;
        make.nWidth = 16;
        make.nHeight = 16;
        layer.MakeMesh(nullptr, 0, &make);
    }
    // Clears the view but not the blur buffers, which is how one frame's picture reaches the next.
    void Frame()
    {
        gl.Begin();
        layer.DrawLayer(0, &context, nullptr);
    }
    // The trail mask just written (the pair swapped after the frame).
    int Trail() const
    {
        const LM3D_BLUR_SET& b = layer.GetBlurCtrl().b;
        // Picks the texture of the pair that nIndex does not point to: an even index gives 1, an
        // odd one gives 0.
        return TextureAlpha(b.anTextures[(b.nIndex & 1) ^ 1], 16, 16);
    }
};

} // namespace

// Three equal frames must leave no trail. The first counts too, so freshly made buffers may not be
// taken for a changed picture.
TEST(Vyr3DLayer, AfterimageOfAStillPictureIsThePicture)
{
    CBlurStage stage(10);
    ASSERT_TRUE(stage.gl.gl.IsValid());
    ASSERT_NE(stage.layer.GetBlurCtrl().a.nProgram, 0u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        stage.Frame();
        EXPECT_EQ(stage.gl.Pixel(8, 8), (std::vector<int> {0, 0, 255, 255}));
        EXPECT_EQ(stage.Trail(), 0);
    }
}

namespace {

// A 16 x 16 colour target of the caller's, bound while it lives.
struct CCallerTarget {
    GLuint nTexture = 0, nFramebuffer = 0;
    // Needs the framebuffer entry points loaded, so a CLayerGl must exist first. The framebuffer
    // stays bound on return, and the destructor unbinds it before deleting it.
    CCallerTarget()
    {
        glGenTextures(1, &nTexture);
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        Lm3dGl().glGenFramebuffersEXT(1, &nFramebuffer);
        Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, nFramebuffer);
        Lm3dGl().glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, nTexture, 0);
    }
    ~CCallerTarget()
    {
        Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        Lm3dGl().glDeleteFramebuffersEXT(1, &nFramebuffer);
        glDeleteTextures(1, &nTexture);
    }
    static GLuint Bound()
    {
        // Starts at -1 so that a query that writes nothing is not mistaken for framebuffer 0.
        GLint n = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &n);
        return static_cast<GLuint>(n);
    }
};

} // namespace

// A layer drawn into a framebuffer of its caller, outside a scene's frame
// (no stack in the context): making, drawing and releasing the afterimage
// buffers each hand back the caller's framebuffer, and the picture lands
// in it.
TEST(Vyr3DLayer, AfterimageHandsBackTheCallersFramebuffer)
{
    CBlurStage stage(10);
    ASSERT_TRUE(stage.gl.gl.IsValid());
    ASSERT_TRUE(Lm3dHasFramebuffers());
    // The buffers made by the stage are dropped first, so that Remake creates them while the
    // caller's framebuffer is bound.
    stage.layer.DestroyMesh();
    CCallerTarget caller;
    ASSERT_EQ(CCallerTarget::Bound(), caller.nFramebuffer);
    stage.Remake();
    ASSERT_NE(stage.layer.GetBlurCtrl().a.nFramebuffer, 0u);
    EXPECT_EQ(CCallerTarget::Bound(), caller.nFramebuffer);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        stage.Frame();
        EXPECT_EQ(CCallerTarget::Bound(), caller.nFramebuffer);
        std::vector<uint8_t> bgra(16 * 16 * 4);
        // Reads from the framebuffer bound at this point, so it shows the caller's texture and not
        // the window. GL returns rows bottom up, which makes no difference to a picture of one
        // colour.
        glReadPixels(0, 0, 16, 16, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
        EXPECT_EQ(std::vector<int>(bgra.begin() + 4 * (8 * 16 + 8), bgra.begin() + 4 * (8 * 16 + 8) + 4),
                  (std::vector<int> {0, 0, 255, 255}));
    }
    stage.layer.DestroyMesh();
    EXPECT_EQ(CCallerTarget::Bound(), caller.nFramebuffer);
}

TEST(Vyr3DLayer, AChangedPixelTrailsForTheBlurLength)
{
    CBlurStage stage(10);
    ASSERT_TRUE(stage.gl.gl.IsValid());
    stage.Frame();
    stage.pQuad->SetColour(kGreen);
    // The trail loses one tenth a frame; each step is stored in 8 bits, so
    // the last tenth can take one frame more to reach 0.
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        stage.Frame();
        // For k = 1 this expects 229.5 and for k = 9 it expects 25.5.
        EXPECT_NEAR(stage.Trail(), 255.0 * (1.0 - 0.1 * k), 3.0);
        // Where the trail runs, the output keeps 98 % of the one before.
        const std::vector<int> px = stage.gl.Pixel(8, 8);
        // Red is the old colour and green the new one. With a mix of 0.02, nine frames leave about
        // 0.98^9 = 83 % of the red, roughly 213 against 42, so red still leads on the last pass of
        // the loop.
        EXPECT_GT(px[2], px[1]);
    }
    stage.Frame();
    EXPECT_LE(stage.Trail(), 5);
    stage.Frame();
    EXPECT_EQ(stage.Trail(), 0);
    // Once the trail is 0 the output is the new picture at once, with no remainder of red blended
    // in.
    EXPECT_EQ(stage.gl.Pixel(8, 8), (std::vector<int> {0, 255, 0, 255}));
}

TEST(Vyr3DLayer, NewBlurValuesShowOnlyOnceTheBuffersAreMadeAgain)
{
    CBlurStage stage(10);
    ASSERT_TRUE(stage.gl.gl.IsValid());
    stage.Frame();
    // These values wait until Remake. The next frame still loses a tenth, 255 * 0.9, where a
    // length of 4 would give 255 * 0.75 = 191; red stays near 250, where a mix of 0.5 would give
    // about 128.
    stage.layer.SetBlur(1, 0.5f, 4);
    stage.pQuad->SetColour(kGreen);
    stage.Frame();
    EXPECT_NEAR(stage.Trail(), 255 * 0.9, 2.0);
    EXPECT_GT(stage.gl.Pixel(8, 8)[2], 240);

    stage.Remake();
    // The new buffers have no history, so one green frame has to fill them before the change to
    // red can leave a trail.
    stage.Frame();
    stage.pQuad->SetColour(kRed);
    stage.Frame();
    EXPECT_NEAR(stage.Trail(), 255 * 0.75, 2.0);
    const std::vector<int> px = stage.gl.Pixel(8, 8);
    EXPECT_NEAR(px[1], 128, 3);
    EXPECT_NEAR(px[2], 128, 3);
}

TEST(Vyr3DLayer, RenderModesCombineTranslucentDrawables)
{
    // X lies farther in the depth order and is drawn first, but its quad
    // is nearer than Y's: only the depth test can keep Y behind it.
    const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    const float green[4] = {0.0f, 1.0f, 0.0f, 0.5f};
    // Where green shows, red is first blended to 128, then halved to 64 under green's 128. In mode
    // 3 the red quad, at window depth 0.25, blocks green at 0.75, so red stays 128 and green 0.
    const struct { int32_t nMode; bool bGreenShows; } cases[] = {
        {0, true}, {1, true}, {2, true}, {3, false},
    };
    CLayerGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        CVyr3DLayer layer;
        layer.SetRenderMode(c.nMode);
        layer.AttachChild(new CQuad(red, -0.5f, -10.0f), 0);
        layer.AttachChild(new CQuad(green, 0.5f, -5.0f), 0);
        gl.Begin();
        DrawContext context;
        EXPECT_EQ(layer.DrawLayer(0, &context, nullptr), 1);
        EXPECT_EQ(context.nRenderMode, c.nMode);
        const std::vector<int> px = gl.Pixel(8, 8);
        EXPECT_NEAR(px[2], c.bGreenShows ? 64 : 128, 3);
        EXPECT_NEAR(px[1], c.bGreenShows ? 128 : 0, 3);
    }
    // This layer does hold a quad; with mode 5 and a null context the call returns 0 and the view
    // stays as cleared.
    CVyr3DLayer empty;
    empty.SetRenderMode(5);
    empty.AttachChild(new CQuad(kRed, 0.0f, -5.0f), 0);
    gl.Begin();
    EXPECT_EQ(empty.DrawLayer(0, nullptr, nullptr), 0);
    EXPECT_EQ(gl.Pixel(8, 8), (std::vector<int> {0, 0, 0, 0}));
}

TEST(Vyr3DLayer, StencilMaskLimitsStencilledDrawables)
{
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Stencil 0 ignores the mask, -1 draws where the mask is opaque (left) and 1 where it is clear
    // (right). The edge falls between columns 7 and 8, so columns 3 and 12 lie well inside the
    // halves.
    const struct { int nStencil; bool bLeft, bRight; } cases[] = {
        {0, true, true}, {-1, true, false}, {1, false, true},
    };
    CLayerGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStencil);
        CVyr3DLayer layer;
        auto* pMask = new CQuad(kRed, 0.0f, -5.0f);
        pMask->m_bMask = 1;
        auto* pDrawn = new CQuad(blue, 0.0f, -5.0f);
        pDrawn->SetStencil(c.nStencil);
        layer.AttachChild(pMask, 0);
        layer.AttachChild(pDrawn, 0);
        gl.Begin();
        DrawContext context;
        layer.DrawLayer(0, &context, nullptr);
        EXPECT_EQ(gl.Pixel(3, 8)[0], c.bLeft ? 255 : 0);
        EXPECT_EQ(gl.Pixel(12, 8)[0], c.bRight ? 255 : 0);
        // The mask itself never reaches the colour buffer.
        EXPECT_EQ(gl.Pixel(3, 8)[2], 0);
    }
}

TEST(Vyr3DLayer, QglLayerHandsItsDrawingToTheDrawer)
{
    CLayerGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    CVyr3DScene scene(0, 0, nullptr);
    CVyr3DLayer* pLayer = scene.GetQglLayer(0, 0, 0);
    ASSERT_NE(pLayer, nullptr);
    auto* pQuad = new CQuad(kRed, 0.0f, -5.0f);
    pLayer->AttachChild(pQuad, 0);

    // Static because the drawer is a lambda without captures, which can reach static variables but
    // not ordinary locals. It outlives the test body, hence the clear for repeated runs.
    static std::vector<CVyr3DScene*> s_calls;
    s_calls.clear();
    DrawContext context;
    // With no drawer set the call still reports 1, and the quad is not drawn as a substitute.
    EXPECT_EQ(pLayer->DrawLayer(0, &context, nullptr), 1);
    SetQglLayerDrawer([](CVyr3DScene* pRoot) { s_calls.push_back(pRoot); });
    EXPECT_EQ(pLayer->DrawLayer(0, &context, nullptr), 1);
    // The drawer is set globally, so it is removed before later tests draw QGL layers. One
    // recorded call matches the single DrawLayer made while it was set.
    SetQglLayerDrawer(nullptr);
    EXPECT_EQ(s_calls, std::vector<CVyr3DScene*> {&scene});
    EXPECT_EQ(pQuad->m_nDrawn, 0);
    EXPECT_EQ(glIsEnabled(GL_LIGHT7), GL_TRUE);
}

TEST(Vyr3DLayer, PassFlagsChooseAndRestartTheAfterimage)
{
    // Bit 0 draws directly unless bit 2 is set with it, and bit 3 on top of both discards the red
    // frame. The 230 is one step of a ten-frame trail, 255 * 0.9 = 229.5.
    const struct { const char* what; uint32_t nFlags; bool bAfterimage; int nTrail; } cases[] = {
        {"no flags", 0x0, true, 230},
        {"bit 0 alone draws directly", 0x1, false, 0},
        {"bits 0 and 2", 0x5, true, 230},
        {"bits 0, 2 and 3 start the history again", 0xD, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new stage for each case gives it fresh GL state and an empty history; the first frame
        // then lays down the red that the second may trail.
        CBlurStage stage(10);
        ASSERT_TRUE(stage.gl.gl.IsValid());
        stage.Frame();
        stage.pQuad->SetColour(kGreen);
        stage.context.nPassFlags = c.nFlags;
        stage.Frame();
        // Drawing directly bypasses the afterimage, so the trail texture says nothing about that
        // frame and is not checked.
        if (c.bAfterimage) { EXPECT_NEAR(stage.Trail(), c.nTrail, 2); }
        // Drawn directly or from a fresh history, the picture is plain.
        const bool bPlain = !c.bAfterimage || c.nTrail == 0;
        // A plain picture has green at exactly 255, while one under a trail has taken in just 2 %
        // of it, about 5.
        EXPECT_EQ(stage.gl.Pixel(8, 8)[1] == 255, bPlain);
        if (c.nFlags & 1) {
            EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
            EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
        }
    }
}

TEST(Vyr3DLayer, CutOutPassKeepsOnlyWhatItsAlphaLetsThrough)
{
    CLayerGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    CVyr3DLayer layer;
    layer.AttachChild(new CQuad(kRed, 0.0f, -5.0f), 0);
    auto* pCut = new CQuad(kRed, 0.0f, -5.0f);
    pCut->m_bCutOut = 1;
    pCut->m_bMask = 1;  // no pass of its own besides the cut-out
    layer.AttachChild(pCut, 0);
    DrawContext context;
    layer.DrawLayer(0, &context, nullptr);
    // The red quad covered this half as well. The cut-out's alpha of 0 takes away the colour and
    // the alpha already there, back to the cleared value, while alpha 1 on the right leaves red at
    // 255.
    EXPECT_EQ(gl.Pixel(3, 8), (std::vector<int> {0, 0, 0, 0}));
    EXPECT_EQ(gl.Pixel(12, 8)[2], 255);
    // The standard blend is back.
    GLint nSource = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &nSource);
    EXPECT_EQ(nSource, GL_SRC_ALPHA);
}

TEST(Vyr3DLayer, FocalGuideMarksThePlaneAndItsAxes)
{
    CLayerGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    CVyr3DLayer layer;
    // From -1 to -0.9 is 0.8 of a pixel, so the quad touches column 0 at most and the pixels
    // probed below show the guide alone.
    layer.AttachChild(new CQuad(kRed, 0.0f, -5.0f, -1.0f, -0.9f), 0);
    layer.SetFocalGuide(1);
    // Called while the identity matrices from Begin are loaded and ahead of DrawLayer, so the
    // guide lines up with the view.
    layer.CaptureModelView(nullptr);
    DrawContext context;
    layer.DrawLayer(0, &context, nullptr);
    // Upper right of the vertical axis the guide is cyan, upper left pink.
    EXPECT_EQ(gl.Pixel(11, 0), (std::vector<int> {255, 255, 128, 255}));
    EXPECT_EQ(gl.Pixel(4, 0), (std::vector<int> {128, 128, 255, 255}));
    // The axes are lit bluish cylinders through the centre.
    const std::vector<int> centre = gl.Pixel(8, 8);
    EXPECT_GT(centre[0], centre[2]);
    EXPECT_GT(centre[0], 0);
}

TEST(Vyr3DLayer, PickNamesDrawCutOutsThenOpaqueThenTranslucentFarthestFirst)
{
    CLayerGl gl;
    ASSERT_TRUE(gl.gl.IsValid());
    std::vector<CQuad*> picked;
    const float clear[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    CVyr3DLayer layer;
    auto* pNear = new CQuad(clear, 0.0f, -2.0f);
    auto* pOpaque = new CQuad(kRed, 0.0f, -5.0f);
    auto* pFar = new CQuad(clear, 0.0f, -9.0f);
    auto* pCut = new CQuad(kRed, 0.0f, -5.0f);
    pCut->m_bCutOut = 1;
    // With the mask flag set the quad reports neither opaque nor translucent parts, so it should
    // be visited once, as a cut-out.
    pCut->m_bMask = 1;
    // The children are attached in an order unlike the expected one, so the match below cannot
    // come from attachment order. Among the translucent quads world depth -9 goes before -2, and
    // comparing whole vectors also catches a child visited twice.
    for (CQuad* p : {pNear, pOpaque, pFar, pCut}) {
        p->m_pPicked = &picked;
        layer.AttachChild(p, 0);
    }
    layer.DrawLayerPickNames();
    EXPECT_EQ(picked, (std::vector<CQuad*> {pCut, pOpaque, pFar, pNear}));
    // Starts false so that GL_TRUE must come from the query: depth writes have to be on again
    // after the pick pass, or later drawing and depth clears would have no effect on the depth
    // buffer.
    GLboolean bDepthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &bDepthWrites);
    EXPECT_EQ(bDepthWrites, GL_TRUE);
}
