/*
 * Draws one-square parts into a small GL context and checks the pixels and the GL calls that the
 * mesh passes make. AddSquare records a part's display list and colour, a pass such as Draw,
 * DrawEdge or DrawShadowPass plays the lists, and a CGlCallLog alive during the pass gives their
 * names and order. GL state carries over between the steps of a test, so bindings and switches are
 * reset before a pass whose effect is read back. Streaming and handle tests override virtual
 * methods to count or capture calls. The last test builds two real characters and checks their red
 * outline.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Lm3dGlCallLog.h"
#include "platform/FontSetup.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/RenderStacks.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

constexpr int kSize = 16;

// A mesh placed where the view sees it whole: identity world matrix and a
// fit scale of 1, so its parts' lists draw in the view's coordinates.
class CPassMesh : public CVyr3DMesh {
public:
    CPassMesh()
    {
        float* m = GetWorldMatrixPtr();
        for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
        float* s = GetDrawScale();
        s[0] = s[1] = s[2] = 1.0f;
    }
    void SetCutOut(GLuint n) { m_nCutOutProgram = n; }
    void SetAtlasCell(const TextureAtlasEntry& e) { m_atlasCell = e; }
    int MakeTextures() { return MakeOwnTextures(0); }
    const LumaMaskTarget& Mask() const { return m_mask; }
};

// One part whose single list is a square over the view at depth z.
CMesh* AddSquare(CVyr3DMesh& mesh, float z, const float rgba[4], int bUnlit = 1)
{
    CMesh* pPart = mesh.AddMeshPart();
    if (!pPart || !pPart->GenLists(1)) return nullptr;
    glNewList(pPart->GetListBase(), GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, z);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, z);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, z);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, z);
    glEnd();
    glEndList();
    float material[CMesh::kMaterialFloats];
    // Takes over all material values and replaces the first four, the RGBA colour, so that the
    // rest keep the part's defaults.
    std::memcpy(material, pPart->GetMaterial(), sizeof material);
    std::memcpy(material, rgba, 4 * sizeof(float));
    pPart->SetMaterial(material);
    pPart->SetUnlit(bUnlit);
    pPart->EvaluateColor(-1.0f, nullptr, 1);
    return pPart;
}

// Fields not set here stay 0. The texel buffer that goes with the result holds nCount * w * h * 4
// bytes, for example 1 * 2 * 2 * 4 = 16.
TextureSourceInfo Frames(int nCount, int w, int h)
{
    TextureSourceInfo info {};
    info.nDataKind = kTexKindFrames;
    info.nCount = nCount;
    info.nWidth = w;
    info.nHeight = h;
    info.nBits = 32;
    info.nLoopCount = 1;
    info.fOpacity = 1.0f;
    return info;
}

void CountCalls(CVyr3DObject*, void* pUser) { ++*static_cast<int*>(pUser); }

// Gives each test a fresh GL context and DrawContext with identity matrices, so a square from -1
// to 1 fills the view and a smaller z is nearer: z 0 gets depth 0.5 and z 0.2 gets 0.6. A test
// fails at the end if it leaves a GL error behind.
class MeshPassesGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        Lm3dSetTextureCapsForTest(0, 0);
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The layer's state for its main passes.
        glEnable(GL_DEPTH_TEST);
        // Equal depth has to pass: a part put into the depth buffer first is drawn again at the
        // same depth for its colour, and GL_LESS would reject it.
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        Clear(0, 0, 0, 0);
        m_context.pfnBeginObject = CountCalls;
        m_context.pBeginObjectUser = &m_nHooks;
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
    // glClear obeys the colour mask, so the mask must be fully open here; the test that closes
    // alpha does so after this call and opens it again before the next.
    static void Clear(float r, float g, float b, float a)
    {
        glClearColor(r, g, b, a);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The pixel at the centre of the view, B, G, R, A.
    std::vector<int> Centre() const
    {
        const std::vector<uint8_t> picture = m_gl.ReadBGRA();
        // With a view of 16 this is pixel (8, 8), at byte (8 * 16 + 8) * 4 = 544.
        const size_t at = static_cast<size_t>((kSize / 2 * kSize + kSize / 2) * 4);
        return {picture[at], picture[at + 1], picture[at + 2], picture[at + 3]};
    }
    CKwGLTestContext m_gl {kSize, kSize};
    DrawContext m_context;
    int m_nHooks = 0;
};

// Given as R, G, B, A, while Centre answers B, G, R, A: kRed reads back as 0, 0, 255, 255.
constexpr float kRed[4] = {1, 0, 0, 1};
constexpr float kGreen[4] = {0, 1, 0, 1};
constexpr float kBlue[4] = {0, 0, 1, 1};

} // namespace

TEST_F(MeshPassesGl, OpaquePartsDrawInPassZeroLastToFirst)
{
    CPassMesh mesh;
    // Red lies nearest with depth 0.5, then green with 0.55 and blue with 0.6, so the red pixel
    // checked at the end shows part 0 in front of the other two.
    ASSERT_TRUE(AddSquare(mesh, 0.0f, kRed) && AddSquare(mesh, 0.1f, kGreen) && AddSquare(mesh, 0.2f, kBlue));
    const GLuint l0 = mesh.GetMeshPart(0)->GetListBase(), l1 = mesh.GetMeshPart(1)->GetListBase(),
                 l2 = mesh.GetMeshPart(2)->GetListBase();
    {
        // The inner block ends this log before the next one starts, so each log holds one pass.
        // Pass 1 finds no translucent part: it calls the object's hook once, draws no list and
        // still answers 1.
        lm3dtest::CGlCallLog log;
        EXPECT_EQ(mesh.Draw(1, &m_context), 1);
        EXPECT_TRUE(log.Lists().empty());
        EXPECT_EQ(m_nHooks, 1);
    }
    m_nHooks = 0;
    lm3dtest::CGlCallLog log;
    EXPECT_EQ(mesh.Draw(0, &m_context), 1);
    EXPECT_EQ(log.Lists(), (std::vector<GLuint> {l2, l1, l0}));
    EXPECT_EQ(m_nHooks, 4);   // the object, then each part
    // Sides and bevels (parts 2 and up) are pushed back by the offset.
    ASSERT_GE(log.Count("glPolygonOffset"), 1);
    EXPECT_EQ(Centre(), (std::vector<int> {0, 0, 255, 255}));   // part 0 in front
}

TEST_F(MeshPassesGl, TranslucentFrontPartWritesDepthFirst)
{
    // In pass 1 each half-transparent colour is mixed half and half with what is there. Red over
    // opaque green gives 128 of each. In mode 1 blue over black leaves 128, and red over that
    // halves it to 64 beside its own 128. With the pre-pass the blue square fails the depth test
    // against the nearer red and adds nothing.
    const struct {
        const char* what;
        float behindAlpha;
        int nRenderMode;
        std::vector<int> pixel;   // B, G, R after both passes
    } cases[] = {
        // Green behind in pass 0, the half red blended over it in pass 1.
        {"opaque behind", 1.0f, 0, {0, 128, 128}},
        // Both translucent: the pre-pass's depth hides the blue part.
        {"translucent behind, mode 0", 0.5f, 0, {0, 0, 128}},
        {"translucent behind, mode 3", 0.5f, 3, {0, 0, 128}},
        // Without the pre-pass the blue part blends in under the red.
        {"translucent behind, mode 1", 0.5f, 1, {64, 0, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(0, 0, 0, 0);
        CPassMesh mesh;
        const float front[4] = {1, 0, 0, 0.5f};
        // Green when opaque, blue when translucent.
        const bool bOpaque = c.behindAlpha >= 1.0f;
        const float behind[4] = {0.0f, bOpaque ? 1.0f : 0.0f, bOpaque ? 0.0f : 1.0f, c.behindAlpha};
        ASSERT_TRUE(AddSquare(mesh, -0.5f, front) && AddSquare(mesh, 0.5f, behind));
        const GLuint l0 = mesh.GetMeshPart(0)->GetListBase(), l1 = mesh.GetMeshPart(1)->GetListBase();
        m_context.nRenderMode = c.nRenderMode;
        EXPECT_EQ(mesh.Draw(0, &m_context), 1);
        lm3dtest::CGlCallLog log;
        EXPECT_EQ(mesh.Draw(1, &m_context), 1);
        std::vector<GLuint> expected;
        // The pre-pass takes both parts, even an opaque one. The colour pass then draws the
        // translucent parts alone, so the opaque case gives l1, l0, l0 and the translucent one l1,
        // l0, l1, l0.
        if (c.nRenderMode != 1) expected = {l1, l0};   // the pre-pass, last to first
        if (c.behindAlpha < 1) expected.push_back(l1);
        expected.push_back(l0);
        EXPECT_EQ(log.Lists(), expected);
        const std::vector<int> pixel = Centre();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(pixel[static_cast<size_t>(i)], c.pixel[static_cast<size_t>(i)], 2) << i;
        // The colour mask comes back as the layer wants it.
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        for (GLboolean b : mask) EXPECT_TRUE(b);
    }
}

// An alpha of 511/512 = 0.998046875 is exact as a float and still counts as opaque; 0.998 lies
// just under it and goes to pass 1.
TEST_F(MeshPassesGl, OpaqueThresholdIs511Over512)
{
    const struct {
        float fAlpha;
        int nPass;
    } cases[] = {{1.0f, 0}, {0.998046875f, 0}, {0.998f, 1}, {0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fAlpha);
        CPassMesh mesh;
        const float colour[4] = {1, 1, 1, c.fAlpha};
        ASSERT_TRUE(AddSquare(mesh, 0.0f, colour));
        // Mode 1 has no depth pre-pass. In mode 0 a translucent part would appear twice in pass 1,
        // and the count of one list would not hold.
        m_context.nRenderMode = 1;
        for (int nPass : {0, 1}) {
            lm3dtest::CGlCallLog log;
            mesh.Draw(nPass, &m_context);
            EXPECT_EQ(log.Lists().size(), nPass == c.nPass ? 1u : 0u) << nPass;
        }
    }
}

TEST_F(MeshPassesGl, NothingDrawsWhenNotShown)
{
    CPassMesh mesh;
    ASSERT_TRUE(AddSquare(mesh, 0.0f, kRed));
    mesh.SetVisible(0, 0);
    lm3dtest::CGlCallLog log;
    EXPECT_EQ(mesh.Draw(0, &m_context), 0);
    EXPECT_TRUE(log.Calls().empty());
    EXPECT_EQ(m_nHooks, 0);
}

TEST_F(MeshPassesGl, SuppressedPassesDrawOnlyTheMagentaOfMarkedObjects)
{
    for (int nAux : {0, 1}) {
        SCOPED_TRACE(nAux);
        Clear(0, 0, 0, 0);
        CPassMesh mesh;
        ASSERT_TRUE(AddSquare(mesh, 0.0f, kGreen, 0));
        mesh.SetAuxFlag(nAux, 0);
        // The value 3 suppresses the normal drawing of both passes. An object with the mark set is
        // drawn in magenta instead, 255, 0, 255, 255 in the view; one without it leaves the
        // cleared pixel.
        m_context.nPassFlags = 3;
        glEnable(GL_LIGHTING);
        lm3dtest::CGlCallLog log;
        EXPECT_EQ(mesh.Draw(0, &m_context), 1);
        EXPECT_EQ(mesh.Draw(1, &m_context), 1);
        EXPECT_EQ(Centre(), nAux ? (std::vector<int> {255, 0, 255, 255}) : (std::vector<int> {0, 0, 0, 0}));
        // Nothing else of the mesh: no material of its parts, no texture.
        EXPECT_EQ(log.Count("glMaterialf"), 0);
        for (const auto& call : log.Calls())
            if (call.name == "glMaterialfv") {
                EXPECT_EQ(std::vector<float>(call.f, call.f + 4), (std::vector<float> {1, 0, 1, 1}));
            }
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        glDisable(GL_LIGHTING);
    }
}

TEST_F(MeshPassesGl, MaterialIsSentOnlyWhereItDiffers)
{
    CPassMesh mesh;
    ASSERT_TRUE(AddSquare(mesh, 0.0f, kGreen, 0));
    glEnable(GL_LIGHTING);
    {
        lm3dtest::CGlCallLog log;
        mesh.Draw(0, &m_context);
        EXPECT_GE(log.Count("glMaterialfv") + log.Count("glMaterialf"), 1);
    }
    GLfloat diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_EQ(std::vector<float>(diffuse, diffuse + 4), (std::vector<float> {0, 1, 0, 1}));
    {
        lm3dtest::CGlCallLog log;
        mesh.Draw(0, &m_context);
        EXPECT_EQ(log.Count("glMaterialfv"), 0);
        EXPECT_EQ(log.Count("glMaterialf"), 0);
    }
    // One group changed: only that one is sent.
    glMaterialfv(GL_FRONT, GL_SPECULAR, diffuse);
    // The specular value was changed directly in GL, so the mesh can only notice it by comparing
    // with GL's own state and not with a note of what it sent last. The log starts after that
    // call, which keeps the test's own glMaterialfv out of the count.
    lm3dtest::CGlCallLog log;
    mesh.Draw(0, &m_context);
    ASSERT_EQ(log.Count("glMaterialfv"), 1);
    EXPECT_EQ(log.Count("glMaterialf"), 0);
    for (const auto& call : log.Calls())
        if (call.name == "glMaterialfv") {
            EXPECT_EQ(call.e, static_cast<GLenum>(GL_SPECULAR));
        }
    glDisable(GL_LIGHTING);
}

TEST_F(MeshPassesGl, EdgePassWithoutEdgeWidthTouchesNothing)
{
    CPassMesh mesh;
    ASSERT_TRUE(AddSquare(mesh, 0.0f, kRed));
    EdgePassContext edge;
    edge.fEdgeSize = 3.0f;
    {
        lm3dtest::CGlCallLog log;
        EXPECT_EQ(mesh.DrawEdge(&edge), 1);
        EXPECT_TRUE(log.Calls().empty());
    }
    // With an edge width the edge lists draw, parts first to last.
    VYR3D_OBJECT_BUILDINFO header {};
    header.fEdgeWidth = 2.0f;
    ASSERT_EQ(mesh.SetBuild3DInfo(&header, nullptr, 0), 1);
    ASSERT_TRUE(AddSquare(mesh, 0.0f, kRed));
    // Two edge lists for part 0 and one for part 1. The edge pass plays them in rising order, e0,
    // e0 + 1, e1, the opposite of the opaque surface pass.
    ASSERT_EQ(mesh.GetMeshPart(0)->GenEdgeLists(2), 1);
    ASSERT_EQ(mesh.GetMeshPart(1)->GenEdgeLists(1), 1);
    const GLuint e0 = mesh.GetMeshPart(0)->GetEdgeListBase(), e1 = mesh.GetMeshPart(1)->GetEdgeListBase();
    lm3dtest::CGlCallLog log;
    EXPECT_EQ(mesh.DrawEdge(&edge), 1);
    EXPECT_EQ(log.Lists(), (std::vector<GLuint> {e0, e0 + 1, e1}));
}

TEST_F(MeshPassesGl, CutOutPassPushesBelowFifteenAndPopsToTheEntryUnder)
{
    const char* vertex = "void main() { gl_Position = ftransform(); }\n";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
    const GLuint a = Lm3dBuildProgram(vertex, fragment), b = Lm3dBuildProgram(vertex, fragment),
                 cut = Lm3dBuildProgram(vertex, fragment);
    ASSERT_TRUE(a && b && cut);
    CPassMesh mesh;
    mesh.SetCutOut(cut);
    CMesh* pPart = AddSquare(mesh, 0.0f, kRed);
    ASSERT_TRUE(pPart);
    pPart->SetRenderKind(1);
    // nCount is the index of the current entry. From 3 the pass puts the cut-out program at 4 and
    // drops back to 3, where a becomes current. A full stack takes no push, yet the pop still
    // lowers the count by one and makes the entry there, b, current.
    const struct {
        const char* what;
        int nCount;
        int nAfter;
        GLuint top;   // what the pop makes current
    } cases[] = {
        {"room to push", 3, 3, a},
        {"full stack", kRenderStackDepth, kRenderStackDepth - 1, b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramStack stack;
        for (GLuint& n : stack.anNames) n = a;
        stack.anNames[kRenderStackDepth - 1] = b;
        stack.nCount = c.nCount;
        EdgePassContext edge;
        edge.pPrograms = &stack;
        lm3dtest::CGlCallLog log;
        EXPECT_EQ(mesh.DrawCutOutPass(&edge), 1);
        EXPECT_EQ(log.Lists(), (std::vector<GLuint> {pPart->GetListBase()}));
        EXPECT_EQ(stack.nCount, c.nAfter);
        // A popped entry is not wiped, so cut is still found one above the old top; on a full
        // stack the last entry keeps its a, which shows that nothing was pushed.
        EXPECT_EQ(stack.anNames[c.nCount < kRenderStackDepth ? c.nCount + 1 : kRenderStackDepth],
                  c.nCount < kRenderStackDepth ? cut : a);
        GLint nCurrent = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
        EXPECT_EQ(static_cast<GLuint>(nCurrent), c.top);
    }
    Lm3dGl().glUseProgram(0);
    for (GLuint n : {a, b, cut}) Lm3dGl().glDeleteProgram(n);
}

TEST_F(MeshPassesGl, PassesTakeTheirOwnRenderKinds)
{
    CPassMesh mesh;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(AddSquare(mesh, 0.0f, kRed));
    mesh.GetMeshPart(1)->SetRenderKind(1);
    mesh.GetMeshPart(2)->SetRenderKind(2);
    GLuint l[4];
    for (int i = 0; i < 4; ++i) l[i] = mesh.GetMeshPart(i)->GetListBase();
    ProgramStack stack;
    EdgePassContext edge;
    edge.pPrograms = &stack;
    // The stencil-mask case has to stay last, because the blend check after the loop reads the
    // state it leaves.
    const struct {
        const char* what;
        std::function<void()> draw;
        std::vector<GLuint> lists;
    } cases[] = {
        {"main pass: kind 0", [&] { mesh.Draw(0, &m_context); }, {l[3], l[0]}},
        {"cut-out pass: kind 1", [&] { mesh.DrawCutOutPass(&edge); }, {l[1]}},
        {"stencil-mask pass: kind 2", [&] { mesh.DrawStencilMaskPass(); }, {l[2]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lm3dtest::CGlCallLog log;
        c.draw();
        EXPECT_EQ(log.Lists(), c.lists);
    }
    // The stencil mask blends by the part's word.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
}

TEST_F(MeshPassesGl, TextureEnvironmentWrapsByRepeatFitAndEdge)
{
    const struct {
        const char* what;
        int bRepeat;
        int nFitMode;
        GLint wrap;
    } cases[] = {
        {"repeat", 1, 0, GL_REPEAT},
        {"fit mode clamps to the border", 0, 1, GL_CLAMP_TO_BORDER},
        {"otherwise the edge", 0, 0, GL_CLAMP_TO_EDGE},
    };
    std::vector<uint8_t> texels(16, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPassMesh mesh;
        CMesh* pPart = AddSquare(mesh, 0.0f, kRed);
        ASSERT_TRUE(pPart);
        TextureSourceInfo info = Frames(1, 2, 2);
        // nFilter carries the fit mode. The border bytes become floats by division by 255, so 51
        // gives 0.2.
        info.nFilter = c.nFitMode;
        const uint8_t border[4] = {255, 0, 51, 255};
        SetTexBorderColor(info, border);
        ASSERT_EQ(mesh.SetTexture(&info, texels.data(), 0), 1);
        ASSERT_EQ(mesh.MakeTextures(), 1);
        // With nothing bound, the name read back afterwards can only come from
        // ApplyTextureEnvironment.
        glBindTexture(GL_TEXTURE_2D, 0);
        mesh.ApplyTextureEnvironment(pPart, c.bRepeat);
        GLint nBound = 0, s = 0, t = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        EXPECT_EQ(static_cast<GLuint>(nBound), mesh.GetTextureChannel().m_textures[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        EXPECT_EQ(s, c.wrap);
        EXPECT_EQ(t, c.wrap);
        if (c.nFitMode) {
            GLfloat colour[4];
            glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, colour);
            EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float> {1.0f, 0.0f, 0.2f, 1.0f}));
        }
        // A part with texture data of its own binds it itself.
        CMesh* pOwn = AddSquare(mesh, 0.0f, kRed);
        ASSERT_EQ(pOwn->SetTexture(&info, texels.data(), 0), 1);
        // Binding 0 again makes a bind by the mesh visible: for a part that holds its own texture
        // data the call must do nothing, and the binding stays 0.
        glBindTexture(GL_TEXTURE_2D, 0);
        lm3dtest::CGlCallLog log;
        mesh.ApplyTextureEnvironment(pOwn, c.bRepeat);
        EXPECT_TRUE(log.Calls().empty());
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        EXPECT_EQ(nBound, 0);
        mesh.DestroyMesh();
    }
}

TEST_F(MeshPassesGl, LuminanceMaskBindsTheMaskTarget)
{
    CPassMesh mesh;
    CMesh* pPart = AddSquare(mesh, 0.0f, kRed);
    ASSERT_TRUE(pPart);
    TextureSourceInfo info = Frames(2, 2, 2);
    SetTexStream(info, 1);
    std::vector<uint8_t> texels(32, 255);
    ASSERT_EQ(mesh.SetTexture(&info, texels.data(), 0), 1);
    ASSERT_EQ(mesh.MakeTextures(), 1);
    if (!mesh.Mask().nFramebuffer) GTEST_SKIP() << "no framebuffer objects";
    mesh.ApplyTextureEnvironment(pPart, 0);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    EXPECT_EQ(static_cast<GLuint>(nBound), mesh.Mask().nColorTexture);
    mesh.DestroyMesh();
    if (Lm3dGl().glBindFramebufferEXT) Lm3dGl().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

TEST_F(MeshPassesGl, TextureEnvironmentListFollowsTheFirstPartsChanges)
{
    CPassMesh mesh;
    CMesh* pPart = AddSquare(mesh, 0.0f, kGreen);
    ASSERT_TRUE(pPart);
    const TextureSourceInfo info = Frames(1, 2, 2);
    uint8_t pixels[16] = {};
    ASSERT_EQ(mesh.SetTexture(&info, pixels, 0), 1);
    const auto envMode = [] {
        GLint n = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &n);
        return n;
    };
    mesh.Draw(0, &m_context);
    EXPECT_EQ(envMode(), GL_REPLACE);
    // Single list 2 holds the texture environment; its name is kept to show that the later compile
    // reuses it.
    const GLuint nList = pPart->GetSingleList(2);
    EXPECT_NE(nList, 0u);
    mesh.Draw(1, &m_context);   // clears the changed flags
    EXPECT_FALSE(pPart->IsChanged());

    // A new level alone is not compiled in while the part is unchanged.
    mesh.GetTextureChannel().m_info.fOpacity = 0.5f;
    // GL_DECAL stands in the way on purpose: finding GL_REPLACE again proves that the old list was
    // played, although the opacity in m_info is already 0.5.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    mesh.Draw(0, &m_context);
    EXPECT_EQ(envMode(), GL_REPLACE);
    EXPECT_EQ(pPart->GetSingleList(2), nList);

    // A colour change marks the part changed: the list is compiled again.
    float material[CMesh::kMaterialFloats];
    std::memcpy(material, pPart->GetMaterial(), sizeof material);
    // The change of colour has nothing to do with opacity; it only gets the part marked as
    // changed. The new compile then picks up the waiting 0.5 as GL_MODULATE with an environment
    // colour of 0.5, under the same list name.
    material[0] = 0.5f;
    pPart->SetMaterial(material);
    pPart->EvaluateColor(-1.0f, nullptr, 1);
    ASSERT_TRUE(pPart->IsChanged());
    mesh.Draw(0, &m_context);
    EXPECT_EQ(envMode(), GL_MODULATE);
    GLfloat colour[4];
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float> {0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(pPart->GetSingleList(2), nList);
    mesh.DestroyMesh();
}

TEST_F(MeshPassesGl, AtlasCellMeshShowsItsOwnImageOfThePage)
{
    CTextureDataSet atlas;
    // Two 4 x 4 images on one page: red, then blue (BGRA).
    std::vector<uint8_t> red(64), blue(64);
    for (int i = 0; i < 16; ++i) {
        red[static_cast<size_t>(i * 4 + 2)] = 255;
        blue[static_cast<size_t>(i * 4)] = 255;
        red[static_cast<size_t>(i * 4 + 3)] = blue[static_cast<size_t>(i * 4 + 3)] = 255;
    }
    const int nRed = atlas.AddImage(4, 4, 32, red.data());
    const int nBlue = atlas.AddImage(4, 4, 32, blue.data());
    ASSERT_TRUE(nRed && nBlue);
    TextureAtlasEntry cellRed {}, cellBlue {};
    ASSERT_TRUE(atlas.GetImage(nRed, &cellRed) && atlas.GetImage(nBlue, &cellBlue));
    // Both images must share a texture, or the test could pass by the texture name alone without
    // the cell's coordinates being right.
    ASSERT_EQ(cellRed.nTexture, cellBlue.nTexture);
    for (const auto& c : {std::make_pair(cellRed, std::vector<int> {0, 0, 255, 255}),
                          std::make_pair(cellBlue, std::vector<int> {255, 0, 0, 255})}) {
        Clear(0, 0, 0, 0);
        CPassMesh mesh;
        const float white[4] = {1, 1, 1, 1};
        ASSERT_TRUE(AddSquare(mesh, 0.0f, white));
        const TextureSourceInfo info = Frames(1, 4, 4);
        // The mesh gets the red texels in both rounds, so the blue pixel can only come from the
        // atlas cell, which wins over the mesh's own texture data.
        ASSERT_EQ(mesh.SetTexture(&info, red.data(), 0), 1);
        mesh.SetAtlasCell(c.first);
        EXPECT_EQ(mesh.Draw(0, &m_context), 1);
        EXPECT_EQ(Centre(), c.second);
        mesh.DestroyMesh();
    }
    for (auto& p : atlas.m_apPages)
        if (p->m_nTexID) {
            glDeleteTextures(1, &p->m_nTexID);
            p->m_nTexID = 0;
        }
}

TEST_F(MeshPassesGl, AlphaFixUpMultipliesTheColourByTheTargetAlpha)
{
    // A textured draw ends with the colour multiplied by the alpha in the target. Alpha 0.5 is
    // stored as 128, so white becomes 255 * 128 / 255 = 128. The same sum holds whether that alpha
    // is left from the clear or written by the texel; without a texture white stays 255.
    const struct {
        const char* what;
        bool bTextured;
        uint8_t nTexelAlpha;
        bool bKeepAlpha;   // the layer's colour mask keeps the target's alpha
        std::vector<int> pixel;
    } cases[] = {
        // White over a target of alpha 0.5: colour halved, alpha kept.
        {"textured, target alpha kept by the mask", true, 255, true, {128, 128, 128, 128}},
        // The texel's alpha 0.5 lands in the target; the fix-up keeps it.
        {"textured, texel alpha in the target", true, 128, false, {128, 128, 128, 128}},
        {"untextured: no fix-up", false, 255, true, {255, 255, 255, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(0.2f, 0.2f, 0.2f, 0.5f);
        // Closed only after Clear, which has to write the target's alpha of 0.5 first.
        if (c.bKeepAlpha) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        CPassMesh mesh;
        const float colour[4] = {1, 1, 1, 1};
        ASSERT_TRUE(AddSquare(mesh, 0.0f, colour));
        std::vector<uint8_t> texels(16, 255);
        for (size_t i = 3; i < texels.size(); i += 4) texels[i] = c.nTexelAlpha;
        if (c.bTextured) {
            const TextureSourceInfo info = Frames(1, 2, 2);
            ASSERT_EQ(mesh.SetTexture(&info, texels.data(), 0), 1);
            ASSERT_EQ(mesh.MakeTextures(), 1);
        }
        EXPECT_EQ(mesh.Draw(0, &m_context), 1);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const std::vector<int> pixel = Centre();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[static_cast<size_t>(i)], c.pixel[static_cast<size_t>(i)], 1) << i;
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        mesh.DestroyMesh();
        glDisable(GL_LIGHTING);
    }
}

TEST_F(MeshPassesGl, ShadowPassCastsByTranslucencyBits)
{
    // nFlags selects what may cast: 1 for opaque meshes, 2 for translucent ones. The answer tells
    // translucent (1) from opaque (0) even if nothing is drawn. Here 0.98 is translucent and 0.99
    // opaque, a looser limit than the 511/512 of the main passes, and 0.015 is so faint that it
    // draws nothing with both bits set.
    const struct {
        const char* what;
        float fAlpha;
        int nFlags;
        int nAnswer;
        size_t nLists;
    } cases[] = {
        {"opaque, opaque bit", 1.0f, 1, 0, 2},
        {"opaque, translucent bit", 1.0f, 2, 0, 0},
        {"translucent, translucent bit", 0.5f, 2, 1, 2},
        {"translucent, opaque bit", 0.5f, 1, 1, 0},
        {"0.99 counts as opaque", 0.99f, 1, 0, 2},
        {"0.98 counts as translucent", 0.98f, 2, 1, 2},
        {"below 0.02 casts nothing", 0.015f, 3, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPassMesh mesh;
        const float colour[4] = {1, 1, 1, c.fAlpha};
        ASSERT_TRUE(AddSquare(mesh, 0.0f, colour) && AddSquare(mesh, 0.0f, colour));
        lm3dtest::CGlCallLog log;
        EXPECT_EQ(mesh.DrawShadowPass(c.nFlags), c.nAnswer);
        EXPECT_EQ(log.Lists().size(), c.nLists);
        EXPECT_EQ(log.Count("glMaterialfv"), 0);
        EXPECT_EQ(log.Count("glLoadIdentity"), 1);   // the texture matrix only
    }
}

TEST_F(MeshPassesGl, SelectionAndListDrawsTakeEveryPart)
{
    CPassMesh mesh;
    mesh.SetID(77);
    ASSERT_TRUE(AddSquare(mesh, 0.0f, kRed) && AddSquare(mesh, 0.0f, kGreen));
    ASSERT_EQ(mesh.GetMeshPart(1)->GenLists(2), 1);   // two surface lists
    // Read only now, because making lists again may have given part 1 a new base. Its new lists
    // are empty, which does not matter: the test compares names and not pixels.
    const GLuint l0 = mesh.GetMeshPart(0)->GetListBase(), l1 = mesh.GetMeshPart(1)->GetListBase();
    {
        lm3dtest::CGlCallLog log;
        mesh.DrawForSelection();
        // Parts go first to last, but the lists inside a part last to first: l0, then l1 + 1, then
        // l1.
        EXPECT_EQ(log.Lists(), (std::vector<GLuint> {l0, l1 + 1, l1}));
        ASSERT_EQ(log.Count("glLoadName"), 1);
        // The name has to be loaded before the first list, as GL credits a selection hit to the
        // name current when the geometry is drawn.
        EXPECT_EQ(log.Calls()[0].name, "glLoadName");
        EXPECT_EQ(log.Calls()[0].u, 77u);
    }
    lm3dtest::CGlCallLog log;
    mesh.DrawListsOnly();
    EXPECT_EQ(log.Lists(), (std::vector<GLuint> {l0, l1 + 1, l1}));
    EXPECT_EQ(log.Count("glMultMatrixf"), 1);
    EXPECT_EQ(log.Count("glLoadIdentity"), 0);
}

namespace {

// A mesh on a streamed file list whose stream run is counted; the run
// can make the frame arrive, as the stream services would.
class CStreamedMesh : public CPassMesh {
public:
    // The count goes up before the comparison, so the first run is 1 and an m_nArrivesAt of 0
    // never matches: the frame then never arrives.
    int StreamTextures(int) override
    {
        if (++m_nRuns == m_nArrivesAt) Push();
        return 1;
    }
    void Push()
    {
        const uint8_t pixels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        GetTextureChannel().m_stream.PushFrame(pixels, 0, 0);
    }
    int m_nRuns = 0;
    int m_nArrivesAt = 0;
};

// Records the model-view matrix each handle shape is drawn with.
class CHandleMesh : public CPassMesh {
public:
    void DrawMoveHandleShape(int nState) override { Take("move", nState); }
    void DrawRotateHandleShape(int nState) override { Take("rotate", nState); }
    void DrawScaleHandleShape(int nState) override { Take("scale", nState); }
    void SetPosition(float x, float y, float z)
    {
        m_position[0] = x;
        m_position[1] = y;
        m_position[2] = z;
    }
    void Take(const char* pszShape, int nState)
    {
        m_strShape = pszShape;
        m_nState = nState;
        // Read at the moment of the shape's draw, since the caller restores the matrix afterwards.
        glGetFloatv(GL_MODELVIEW_MATRIX, m_matrix);
        m_bTextured = glIsEnabled(GL_TEXTURE_2D);
    }
    std::string m_strShape;
    // Start values that no expected result matches, so a shape that was never drawn fails the
    // test.
    int m_nState = -1;
    float m_matrix[16] = {};
    GLboolean m_bTextured = GL_TRUE;
};

} // namespace

TEST_F(MeshPassesGl, StreamedFramesAreAskedForThreeTimes)
{
    // The mesh looks for the frame up to three times and runs the stream between the looks, so
    // three looks mean two runs. A frame that is held already is found at the first look with no
    // run; one that comes with the first run is found at the second.
    const struct {
        const char* what;
        bool bHeld;
        int nArrivesAt;
        int nRuns;
    } cases[] = {
        {"held already", true, 0, 0},
        {"arrives after one run", false, 1, 1},
        {"never arrives: three tries", false, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStreamedMesh mesh;
        TextureSourceInfo info = Frames(3, 0, 0);
        info.nDataKind = kTexKindFileList;
        // Names sit in fixed-width cells of kTexNameUnits units; the zeros after the letters a, b
        // and c end each name.
        std::vector<char16_t> names(3 * kTexNameUnits, u'\0');
        for (int i = 0; i < 3; ++i) names[static_cast<size_t>(i * kTexNameUnits)] = static_cast<char16_t>(u'a' + i);
        ASSERT_EQ(mesh.SetTexture(&info, names.data(), 0), 1);
        CStreamingTextureBuffer& stream = mesh.GetTextureChannel().m_stream;
        stream.SetFrameSize(2, 2);
        stream.CreateTexture();
        if (c.bHeld) mesh.Push();
        mesh.m_nArrivesAt = c.nArrivesAt;
        glBindTexture(GL_TEXTURE_2D, 0);
        mesh.BindFrameTexture();
        EXPECT_EQ(mesh.m_nRuns, c.nRuns);
        GLint nBound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
        EXPECT_EQ(static_cast<GLuint>(nBound), stream.m_nTexID);
        stream.Reset();
        glDisable(GL_TEXTURE_2D);
    }
}

TEST_F(MeshPassesGl, HandlesStandOnTheParentWithTheObjectsTranslation)
{
    CVyr3DObject parent;
    float* pParent = parent.GetWorldMatrixPtr();
    for (int i = 0; i < 16; ++i) pParent[i] = i % 5 == 0 ? 2.0f : 0.0f;   // scale 2
    // The loop also put 2 into index 15, the homogeneous element, which must be 1 for the
    // translation in 12 to 14 to be used as it is.
    pParent[15] = 1.0f;
    pParent[12] = 1.0f;
    pParent[13] = 2.0f;
    pParent[14] = 3.0f;
    auto* pMesh = new CHandleMesh;
    ASSERT_EQ(parent.AttachChild(pMesh, 0), 1);
    pMesh->SetPosition(0.5f, 0.0f, -1.0f);
    float* s = pMesh->GetDrawScale();
    s[0] = 1.0f;
    s[1] = 2.0f;
    s[2] = 4.0f;
    using Draw = void (CVyr3DMesh::*)(int, float);
    const struct {
        const char* shape;
        Draw pfn;
    } cases[] = {{"move", &CVyr3DMesh::DrawMoveHandle}, {"rotate", &CVyr3DMesh::DrawRotateHandle},
                 {"scale", &CVyr3DMesh::DrawScaleHandle}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        (pMesh->*c.pfn)(7, 3.0f);
        EXPECT_EQ(pMesh->m_strShape, c.shape);
        EXPECT_EQ(pMesh->m_nState, 7);
        EXPECT_FALSE(pMesh->m_bTextured);
        // Parent scale 2 times size 3 times the fit scale; the object's
        // translation through the parent.
        const float expected[16] = {6, 0, 0, 0, 0, 12, 0, 0, 0, 0, 24, 0, 2, 2, 1, 1};
        // The diagonal is 2 * 3 * 1 = 6, 2 * 3 * 2 = 12 and 2 * 3 * 4 = 24. The translation is 2 *
        // 0.5 + 1 = 2, 2 * 0 + 2 = 2 and 2 * -1 + 3 = 1; the size 3 does not enter it.
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(pMesh->m_matrix[i], expected[i]) << i;
        float after[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, after);
        EXPECT_FLOAT_EQ(after[0], 1.0f);   // the matrix comes back
    }
}

namespace {

class DecoratedLineGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
    static constexpr int kW = 128, kH = 64;
    CKwGLTestContext m_gl {kW, kH};
};

// The pixel box of one colour in the columns [x0, x1).
struct Box {
    // Starts inside out, with the low ends beyond the view and the high ends below 0, so the first
    // Add sets all four. x1 and y1 are the last pixel inside, not one past it.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, n = 0;
    void Add(int x, int y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
        ++n;
    }
};

} // namespace

TEST_F(DecoratedLineGl, RedEdgeSurroundsBothCharacters)
{
    CVyr3DMojiLinePlus line;
    line.GetEdgePart()->SetEdgeColor(1.0f, 0.0f, 0.0f, 1.0f);
    std::vector<CVyr3DMesh*> characters;
    // One Latin letter and one kanji, 30 to the left and 30 to the right of the middle, so that
    // each falls in its own half of the view.
    for (const auto& [nCode, fX] : {std::make_pair(0x41u, -30.0f), std::make_pair(0x6F22u, 30.0f)}) {
        auto* pMoji = dynamic_cast<CVyr3DMesh*>(CreateObjectByType(u"Object_Plain_Mesh_Moji", 0));
        ASSERT_NE(pMoji, nullptr);
        ASSERT_EQ(line.AttachChild(pMoji, 0), 1);
        TdMoji defaults;
        defaults.SetDefault();
        VYR3D_PLAINSTRING_PARAM block {};
        // Copies as many bytes as the block has, so m_glyph must begin with the same layout; only
        // the character and the height are then changed.
        std::memcpy(&block, &defaults.m_glyph, sizeof block);
        block.nCode = nCode;
        block.lf.lfHeight = 40;
        VYR3D_OBJECT_BUILDINFO header {};
        header.nDataSize = sizeof block;
        header.fDepth = 10.0f;
        header.fBevelWidth = 1.0f;
        header.fBevelDepth = 1.0f;
        header.fEdgeWidth = 3.0f;
        header.fOffsetX = fX;
        ASSERT_EQ(pMoji->SetBuild3DInfo(&header, &block, 0), 1);
        characters.push_back(pMoji);
    }
    MakeMeshContext make;
    ASSERT_EQ(line.MakeMesh(nullptr, 0, &make), 1);
    // The parts exist only once MakeMesh has run. Unlit, they show plain white, which the pixel
    // search below relies on.
    for (CVyr3DMesh* pMoji : characters)
        for (int i = 0; i < pMoji->GetMeshCount(); ++i) pMoji->GetMeshPart(i)->SetUnlit(1);
    line.SetTime(0.0f, 1);

    // One pixel of the view is one pixel of the scene.
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kW / 2.0 * kLm3dUnit, kW / 2.0 * kLm3dUnit, -kH / 2.0 * kLm3dUnit, kH / 2.0 * kLm3dUnit, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    line.CaptureModelView(nullptr);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The layer's order: edges with the front faces culled, then the
    // opaque pass over them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Without their front faces the widened edge shapes show only their far sides, which lie
    // behind the character, so the edge is seen as a rim and not as a cover over it.
    glCullFace(GL_FRONT);
    ProgramStack programs;
    EdgePassContext edge;
    edge.fEdgeSize = 3.0f;
    edge.pPrograms = &programs;
    for (CVyr3DMesh* pMoji : characters) EXPECT_EQ(pMoji->DrawEdge(&edge), 1);
    glDisable(GL_CULL_FACE);
    DrawContext context;
    for (CVyr3DMesh* pMoji : characters) EXPECT_EQ(pMoji->Draw(0, &context), 1);

    const std::vector<uint8_t> picture = m_gl.ReadBGRA();
    Box red[2], white[2];
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint8_t* p = &picture[static_cast<size_t>((y * kW + x) * 4)];
            const int half = x < kW / 2 ? 0 : 1;
            // The limits take full red and full white only, so pixels mixed at a border fall into
            // neither box.
            if (p[2] > 200 && p[1] < 60 && p[0] < 60) red[half].Add(x, y);
            if (p[2] > 200 && p[1] > 200 && p[0] > 200) white[half].Add(x, y);
        }
    }
    for (int h = 0; h < 2; ++h) {
        SCOPED_TRACE(h);
        // A minimum count keeps a few stray pixels from passing as a character or an edge.
        EXPECT_GT(white[h].n, 20);
        EXPECT_GT(red[h].n, 20);
        // The edge reaches past the character on every side.
        EXPECT_LT(red[h].x0, white[h].x0);
        EXPECT_GT(red[h].x1, white[h].x1);
        EXPECT_LT(red[h].y0, white[h].y0);
        EXPECT_GT(red[h].y1, white[h].y1);
    }
    // Nothing at the corners of the view.
    for (size_t at : {size_t {0}, static_cast<size_t>((kW - 1) * 4), static_cast<size_t>((kH - 1) * kW * 4)})
        EXPECT_EQ(picture[at + 2], 0);
    if (::testing::Test::HasFailure()) CKwGLTestContext::SavePng("decorated-line.png", picture, kW, kH);
    EXPECT_EQ(line.DestroyMesh(), 1);
}
