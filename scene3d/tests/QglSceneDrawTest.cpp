// The scene's drawing on Mesa: hierarchy matrices, display attributes,
// lights, cameras, stereo, the mask pass, picking and characters, read
// back as pixels, matrices and hit records.
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

namespace {

// Side of the square test context in pixels. Column() and several expected positions use the
// literal 32 as half of it, so they have to change together with this value.
constexpr int kSize = 64;

struct CPixel {
    int r, g, b, a;
};

// Every node a top-level sibling, in list order.
void LinkAsSiblings(CqglScene& scene)
{
    // Works on the entries present at the time of the call, so a node added later stays unlinked
    // until the next call. First-child links are not touched; a test that wants a hierarchy sets
    // them afterwards.
    for (int i = 0; i < scene.m_nObjects; ++i) {
        scene.m_pObjects[i].pNextSibling = i + 1 < scene.m_nObjects ? &scene.m_pObjects[i + 1] : nullptr;
        scene.m_pObjects[i].pParent = nullptr;
    }
    scene.m_pRoot = scene.m_nObjects ? &scene.m_pObjects[0] : nullptr;
}

CqglObject* Node(CqglScene& scene, const char* pszName, float x, float y, float z)
{
    CqglObject* p = scene.NewObject(pszName);
    p->m_position[0] = x;
    p->m_position[1] = y;
    p->m_position[2] = z;
    return p;
}

// A square of side 2 x fHalf facing +z at its node, with texture
// coordinates 0..1; nName > 0 puts it under that selection name.
CqglShape* Square(CqglScene& scene, const char* pszName, CqglObject* pNode, float fHalf, GLuint nName = 0)
{
    // The geometry is in a display list, and the shape gets its place from pNode, so the vertices
    // stay centred on the node's own origin.
    CqglShape* p = scene.NewShape(pszName);
    p->m_pNode = pNode;
    p->m_nList = glGenLists(1);
    glNewList(p->m_nList, GL_COMPILE);
    // The push and pop are compiled into the list. OpenGL ignores name stack commands outside
    // selection mode, so the same list serves both normal drawing and picking.
    if (nName) glPushName(nName);
    glNormal3f(0, 0, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-fHalf, -fHalf, 0);
    glTexCoord2f(1, 0);
    glVertex3f(fHalf, -fHalf, 0);
    glTexCoord2f(1, 1);
    glVertex3f(fHalf, fHalf, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-fHalf, fHalf, 0);
    glEnd();
    if (nName) glPopName();
    glEndList();
    return p;
}

// Filled, flat, both sides, its colour as ambient and diffuse (the scene
// ambient is white and no light shines, so the colour is the ambient).
CqglAttribute* Material(CqglScene& scene, const char* pszName, float r, float g, float b)
{
    CqglAttribute* p = scene.NewAttribute(pszName);
    p->m_nPolygonMode = QGL_POLYGON_FILL;
    p->m_nShading = QGL_SHADING_CONSTANT;
    p->m_nDoubleSided = 256;
    const float c[4] = {r, g, b, 1};
    std::memcpy(p->m_ambient, c, sizeof c);
    std::memcpy(p->m_diffuse, c, sizeof c);
    return p;
}

// Records where and how each of its draws happens.
class CRecordingShape final : public CqglVirtualShape {
public:
    // Deletes itself, so an instance has to come from new; the tests pass it to SetPlugin and
    // never delete it themselves.
    void Release() override { delete this; }
    // Draws no pixels. It reads the live GL state back at the moment of the call, so each entry
    // shows the viewport, matrix and blending that the scene had set up for that one draw.
    void Draw(CqglVirtualScene*, CqglVirtualEffect* pEffect) override
    {
        CDraw viewport {};
        glGetIntegerv(GL_VIEWPORT, viewport.viewport);
        glGetFloatv(GL_MODELVIEW_MATRIX, viewport.modelView);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &viewport.nBlendSrcAlpha);
        viewport.pEffect = pEffect;
        m_draws.push_back(viewport);
    }
    void GetBoundingBox(float*, float*) override {}
    int SetPlugin(CqglVirtualShape*, intptr_t, intptr_t) override { return 0; }
    void GetWorldMatrix(CqglVirtualScene*, float* pMatrix) override
    {
        // Column-major, so the translation is in elements 12 to 14: the shape claims to stand at
        // (1, 2, 3). The effect test looks for exactly these numbers.
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
        std::memcpy(pMatrix, m, sizeof m);
    }

    struct CDraw {
        GLint viewport[4];
        float modelView[16];
        GLint nBlendSrcAlpha;
        CqglVirtualEffect* pEffect;
    };
    std::vector<CDraw> m_draws;
};

// One log shared by the cameras, lights and plug-in callbacks, so a single comparison checks the
// order between them. The fixture's SetUp empties it; a test that renders more than once clears it
// in between.
std::vector<std::string> s_calls;

class CRecordingCamera : public CqglCamera {
public:
    CRecordingCamera(CqglObject* pNode, int nId) : CqglCamera(pNode), m_nId(nId) {}
    void SetUp(CqglVirtualScene* pScene, int w, int h, float fAspect) override
    {
        GLint nMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &nMode);
        // Logs a call only while the projection matrix is current, so a set-up made in another
        // matrix mode adds no entry. The mode has to be read before the base class runs, as that
        // may change it.
        if (nMode == GL_PROJECTION) s_calls.push_back("setup " + std::to_string(m_nId));
        CqglCamera::SetUp(pScene, w, h, fAspect);
    }
    int m_nId;
};

class CRecordingLight : public CqglLight {
public:
    using CqglLight::CqglLight;
    void SetUp(CqglVirtualScene* pScene, int n) override
    {
        // Logged before the base class acts, so the log keeps the order in which the scene made
        // the calls.
        s_calls.push_back("light " + std::to_string(n));
        CqglLight::SetUp(pScene, n);
    }
    void SwitchOff(int n) override
    {
        s_calls.push_back("off " + std::to_string(n));
        CqglLight::SwitchOff(n);
    }
};

class CRecordingEffect final : public CqglVirtualEffect {
public:
    void Release() override { delete this; }
    void Prepare(CqglVirtualScene*, const QGL_DRAW_PARAMS* p, intptr_t) override
    {
        // Copies the whole structure, so a test can examine the parameters after Render has
        // returned without relying on the caller's pointer.
        m_params = *p;
        glGetFloatv(GL_MODELVIEW_MATRIX, m_modelView);
        ++m_nPrepared;
    }
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    int SetMatrix(const float*) override { return 0; }
    // A single pass: a shape drawn through this effect is recorded once per view, against three
    // times on the path without an effect.
    int GetPassCount() override { return 1; }
    void SelectPass(int) override {}
    void ResetPass() override {}
    QGL_DRAW_PARAMS m_params {};
    float m_modelView[16] = {};
    int m_nPrepared = 0;
};

// The two plug-in camera callbacks. They log their argument as a decimal number, which lets a test
// tell a camera index from the address of a record.
void First(intptr_t n) { s_calls.push_back("first " + std::to_string(n)); }
void Second(intptr_t n) { s_calls.push_back("second " + std::to_string(n)); }

class QglSceneDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test draws without a
        // valid context.
        ASSERT_TRUE(m_gl.IsValid());
        s_calls.clear();
        m_ctrl.m_nWidth = m_ctrl.m_nHeight = kSize;
        m_ctrl.ApplyDefaultGLState();
        NewFrame();
        // White scene ambient: a Material() colour then reaches the pixels unchanged with no light
        // on. A test that builds a scene of its own and checks material colours has to copy this
        // value.
        m_scene.m_ambient[0] = m_scene.m_ambient[1] = m_scene.m_ambient[2] = m_scene.m_ambient[3] = 1;
    }
    // As the controller's frame leaves it for a scene.
    static void NewFrame()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glViewport(0, 0, kSize, kSize);
        // glClear obeys the colour mask, so all channels are opened before the clear; otherwise a
        // channel closed by an earlier draw would keep its old contents.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        // The last frame of a failed test, to look at.
        if (HasFailure()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            CKwGLTestContext::SavePng(std::string("qgl-scene-") + info->name() + ".png", m_gl.ReadBGRA(), kSize,
                                      kSize);
        }
    }

    // A camera 10 units in front of the origin, looking at it.
    CqglCamera* Camera()
    {
        // NewCamera supplies the camera's node, so moving that node moves the camera. It is also
        // made the current camera, which keeps the scene off its path for having none.
        CqglCamera* p = m_scene.NewCamera("cam");
        p->m_pNode->m_position[2] = 10;
        m_scene.m_pCurrentCamera = p;
        return p;
    }
    void Render()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        // Relinks every node as a top-level sibling, which would flatten a hierarchy set by hand;
        // tests that need one call the scene's Render directly. Nothing is cleared here, so a
        // second call draws over the first picture.
        LinkAsSiblings(m_scene);
        m_scene.Render(kSize, kSize, 1.0f);
    }
    // x from the left, y from the top.
    CPixel At(int x, int y) const
    {
        const std::vector<uint8_t> bgra = m_gl.ReadBGRA();
        // The bytes come as blue, green, red, alpha and are put in r, g, b, a order below. Pixel
        // (32, 32) starts at byte (32 * 64 + 32) * 4 = 8320. Each call reads the whole frame back.
        const uint8_t* p = &bgra[(size_t(y) * kSize + size_t(x)) * 4];
        return CPixel {p[2], p[1], p[0], p[3]};
    }
    // The pixel column at world x on the plane z = 0 seen by Camera().
    static int Column(float x) { return int(32 + x / (10 * std::tan(22.5 * M_PI / 180)) * 32); }

    // The order of these members matters: the context is built first and destroyed last, so the
    // controller and the scene have it for their whole life. The scene in turn holds the
    // controller's address and follows it.
    CKwGLTestContext m_gl {kSize, kSize};
    CqglRendCtrl m_ctrl;
    CqglScene m_scene {&m_ctrl, GL_RGBA};
};

// Checks elements 12 to 14, the translation of a column-major OpenGL matrix; the rotation part is
// not looked at.
void ExpectTranslation(const float* m, float x, float y, float z)
{
    EXPECT_NEAR(m[12], x, 1e-4);
    EXPECT_NEAR(m[13], y, 1e-4);
    EXPECT_NEAR(m[14], z, 1e-4);
}

TEST_F(QglSceneDrawTest, TranslationBlendsTowardOrFromTheBlendPoint)
{
    // The node stands at x = 10 and the blend runs from 0 to 10. At 2 the weight is 0.2: arriving
    // gives 0.2 * 10 = 2, leaving gives 0.8 * 10 = 8. At 11 the blend is over and the full
    // position counts.
    const struct { const char* what; int nDirection; float fCurrent; float x; } cases[] = {
        {"arriving, a fifth of the way", 0, 2, 2},
        {"leaving, a fifth of the way", 1, 2, 8},
        {"after the blend", 0, 11, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CqglScene scene(&m_ctrl, GL_RGBA);
        CqglObject* pNode = Node(scene, "n", 10, 0, 0);
        // The state arrays are built after the node exists and before pStates[0] is written, since
        // that entry belongs to this node.
        ASSERT_EQ(scene.BuildStateArrays(), 0);
        scene.SetActiveStates(&scene.m_statesA);
        scene.m_statesA.pStates[0].fCurrent = c.fCurrent;
        QGL_NODE_ENTRY* e = scene.FindNodeEntry("n");
        e->nBlendStart = 0;
        e->nBlendEnd = 10;
        e->nBlendDirection = c.nDirection;
        LinkAsSiblings(scene);
        // A render of zero size with no camera still works out the node matrices, which are all
        // that this test reads.
        scene.Render(0, 0, 1);
        float m[16];
        scene.GetNodeMatrix(pNode, m);
        ExpectTranslation(m, c.x, 0, 0);
    }
}

TEST_F(QglSceneDrawTest, HierarchyBillboardsAndTargets)
{
    // The order of creation fixes the indices used below: parent 0, child 1, board 2, eye 3, same
    // 4, ahead 5, seeing 6, hanging 7. Inserting a node in between would shift them.
    CqglObject* pParent = Node(m_scene, "parent", 1, 0, -5);
    CqglObject* pChild = Node(m_scene, "child", 0, 2, 0);
    CqglObject* pBoard = Node(m_scene, "board", 1, 2, 3);
    CqglObject* pEye = Node(m_scene, "eye", 3, 0, 0);
    CqglObject* pSame = Node(m_scene, "same", 3, 0, 0);
    CqglObject* pAhead = Node(m_scene, "ahead", 3, 0, -5);
    CqglObject* pSeeing = Node(m_scene, "seeing", 3, 0, 0);
    CqglObject* pHanging = Node(m_scene, "hanging", 0, 1, 0);
    pEye->m_pTarget = pSame;
    pSeeing->m_pTarget = pAhead;
    LinkAsSiblings(m_scene);
    // child under parent, hanging under seeing.
    QGL_NODE_ENTRY* nodes = m_scene.m_pObjects;
    // Node 1 leaves the top level and becomes a child, so node 0 has to skip it; reached by both
    // links it would be visited twice.
    nodes[0].pNextSibling = &nodes[2];
    nodes[0].pFirstChild = &nodes[1];
    nodes[1].pParent = &nodes[0];
    nodes[1].pNextSibling = nullptr;
    nodes[6].pFirstChild = &nodes[7];
    nodes[6].pNextSibling = nullptr;
    nodes[7].pParent = &nodes[6];
    nodes[7].pNextSibling = nullptr;
    nodes[2].bBillboard = 1;
    // The previous draw's camera turned 90 degrees about y.
    const float view[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    // The billboard takes its turn from the view captured by the previous draw, so that view is
    // planted here before Render.
    std::memcpy(m_scene.m_capturedModelView, view, sizeof view);
    const float placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_scene.SetPlacementMatrix(placement);
    m_scene.Render(0, 0, 1);

    float m[16];
    m_scene.GetNodeMatrix(pChild, m);
    // Parent (1, 0, -5) plus child (0, 2, 0).
    ExpectTranslation(m, 1, 2, -5);
    m_scene.GetNodeMatrix(pBoard, m);
    ExpectTranslation(m, 1, 2, 3);
    // The board's rotation has to be the transpose of the view's, which for a pure rotation is its
    // inverse, so the two cancel on screen. For r = 0, c = 2: m[8] must equal view[2] = -1. Its
    // position stays its own.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[c * 4 + r], view[r * 4 + c], 1e-6) << r << c;
    // A target at the node's own position leaves no axes.
    m_scene.GetNodeMatrix(pEye, m);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], 0) << i;
    ExpectTranslation(m, 3, 0, 0);
    // Looking down -z from (3, 0, 0): no turn; the child hangs from it.
    m_scene.GetNodeMatrix(pSeeing, m);
    EXPECT_NEAR(m[0], 1, 1e-6);
    EXPECT_NEAR(m[5], 1, 1e-6);
    EXPECT_NEAR(m[10], 1, 1e-6);
    m_scene.GetNodeMatrix(pHanging, m);
    ExpectTranslation(m, 3, 1, 0);
    (void)pParent;
}

TEST_F(QglSceneDrawTest, AttributeDrawSetsModesAndEndsWithCullingOff)
{
    // The rows depend on their order: the last one passes an unknown polygon mode and expects
    // GL_POINT because the row before it left that set.
    const struct { int nPolygon, nShading, nDoubleSided; GLint nPolygonMode, nShadeModel; bool bLighting; } cases[] = {
        {QGL_POLYGON_WIRE, QGL_SHADING_SMOOTH, 0, GL_LINE, GL_SMOOTH, true},
        {QGL_POLYGON_FILL, QGL_SHADING_CONSTANT, 256, GL_FILL, GL_FLAT, true},
        {QGL_POLYGON_DOT, QGL_SHADING_OFF, 0, GL_POINT, GL_SMOOTH, false},    // Off changes neither
        {7, QGL_SHADING_OFF, 256, GL_POINT, GL_SMOOTH, false},                 // unknown mode: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPolygon);
        CqglAttribute* p = Material(m_scene, "a", 1, 0, 0);
        p->m_nPolygonMode = c.nPolygon;
        p->m_nShading = c.nShading;
        p->m_nDoubleSided = c.nDoubleSided;
        // A known start for each row, so that a shading of Off can be seen to change neither the
        // shade model nor the lighting.
        glShadeModel(GL_SMOOTH);
        glDisable(GL_LIGHTING);
        p->Draw(&m_scene);
        // GL_POLYGON_MODE returns two values, front and back, so the array needs room for both
        // although just the front is compared.
        GLint modes[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], c.nPolygonMode);
        GLint nShade = 0;
        glGetIntegerv(GL_SHADE_MODEL, &nShade);
        EXPECT_EQ(nShade, c.nShadeModel);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.bLighting);
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
}

TEST_F(QglSceneDrawTest, ColourShiftMovesHueSaturationAndValue)
{
    // Hue is in degrees and wraps at 360: red is 0, and 0 + 480 comes to 120, green. Yellow is 60,
    // so + 60 is green too. Saturation and value are added on a scale of 0 to 1: red with
    // saturation 1 - 1 = 0 and value still 1 is white. Grey has no saturation, so turning its hue
    // shows nothing.
    const struct { const char* what; float in[3], h, s, v, out[3]; } cases[] = {
        {"red + 120", {1, 0, 0}, 120, 0, 0, {0, 1, 0}},
        {"red - 120", {1, 0, 0}, -120, 0, 0, {0, 0, 1}},
        {"red + 480 wraps", {1, 0, 0}, 480, 0, 0, {0, 1, 0}},
        {"no saturation", {1, 0, 0}, 0, -1, 0, {1, 1, 1}},
        {"half value", {1, 0, 0}, 0, 0, -0.5f, {0.5f, 0, 0}},
        {"grey keeps its hue", {0.5f, 0.5f, 0.5f}, 90, 0, 0, {0.5f, 0.5f, 0.5f}},
        {"yellow + 60", {1, 1, 0}, 60, 0, 0, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float out[3];
        QglShiftColor(c.in, c.h, c.s, c.v, out);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-5) << i;
    }
}

TEST_F(QglSceneDrawTest, TexturedSquareUnderAHueShiftTurnsRedToGreen)
{
    // Left half of the texture white, right half black.
    const uint8_t texels[4][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    const struct { float fHue, fOffset; CPixel left; bool bRightLit; } cases[] = {
        {0, 0, {255, 0, 0, 255}, false},
        {120, 0, {0, 255, 0, 255}, false},
        {-120, 0, {0, 0, 255, 255}, false},
        // An animated offset of half the texture, repeated: the halves swap.
        {0, 0.5f, {0, 0, 0, 255}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fHue);
        SCOPED_TRACE(c.fOffset);
        NewFrame();
        // A new scene for each row, so the squares and materials of earlier rows are not drawn
        // again over this one.
        CqglScene scene(&m_ctrl, GL_RGBA);
        std::memcpy(scene.m_ambient, m_scene.m_ambient, sizeof scene.m_ambient);
        CqglCamera* pCam = scene.NewCamera("cam");
        pCam->m_pNode->m_position[2] = 10;
        scene.m_pCurrentCamera = pCam;
        CqglImage* pImage = scene.NewImage("tex");
        glGenTextures(1, &pImage->m_nTexture);
        glBindTexture(GL_TEXTURE_2D, pImage->m_nTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        CqglAttribute* pMat = Material(scene, "m", 1, 0, 0);
        pMat->m_maps[QGL_MAP_TEXTURE] = pImage;
        pMat->SetColorShift(c.fHue, 0, 0, 1);
        // One key makes a constant offset track; values[0] is the shift along u.
        QGL_KEY key {};
        key.nValues = 3;
        key.values[0] = c.fOffset;
        pMat->m_uvOffsetTracks[QGL_MAP_TEXTURE].AppendKey(key);
        pMat->AddMember(Square(scene, "sq", Node(scene, "n", 0, 0, 0), 2));
        LinkAsSiblings(scene);
        scene.Render(kSize, kSize, 1.0f);
        // The square spans x = -2 to 2, so x = -1.5 has u = 0.125 and x = 1.5 has u = 0.875, about
        // the centres of the first and last of the four texels. With the offset of 0.5 the left
        // sample moves to 0.625, a black texel, and the right one wraps into the white half.
        const CPixel left = At(Column(-1.5f), 32), right = At(Column(1.5f), 32);
        EXPECT_NEAR(left.r, c.left.r, 2);
        EXPECT_NEAR(left.g, c.left.g, 2);
        EXPECT_NEAR(left.b, c.left.b, 2);
        EXPECT_EQ(left.a, 255);
        if (c.bRightLit) EXPECT_EQ(right.r, 255);
        else EXPECT_LE(right.r + right.g + right.b, 6);
        // The texture is off again after the attribute.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(QglSceneDrawTest, EachMemberKeysWithItsOwnNodesOpacity)
{
    Camera();
    CqglAttribute* pMat = Material(m_scene, "m", 1, 0, 0);
    // The squares are 0.8 to each side, about 6 pixels, around columns 12, 32 and 51, so they do
    // not overlap and each pixel read belongs to one member. An opacity of 0.5 should give a key
    // of about 127.5.
    const struct { float x, fOpacity; int nAlpha; } members[] = {
        {-2.5f, 1.0f, 255},
        {0, 0.003f, 0},                 // not drawn at all: no colour, no key
        {2.5f, 0.5f, 128},              // at the frame of the first, with an opacity of its own
    };
    for (const auto& m : members) {
        CqglObject* pNode = Node(m_scene, "n", m.x, 0, 0);
        pNode->m_fOpacity = m.fOpacity;
        pMat->AddMember(Square(m_scene, "sq", pNode, 0.8f));
    }
    // Built after the last node is made, so that every node has its entry in the states made
    // active on the next line.
    ASSERT_EQ(m_scene.BuildStateArrays(), 0);
    m_scene.SetActiveStates(&m_scene.m_statesA);
    Render();
    for (const auto& m : members) {
        SCOPED_TRACE(m.x);
        const CPixel p = At(Column(m.x), 32);
        EXPECT_NEAR(p.a, m.nAlpha, 2);
        // Red has to stay above 128 for the half opaque member as well: its opacity goes into the
        // key and does not halve the colour.
        EXPECT_EQ(p.r > 128, m.nAlpha > 0);
    }
}

TEST_F(QglSceneDrawTest, MaskPassClearsTheKeyWhereItCoversAndKeepsColour)
{
    Camera();
    Material(m_scene, "m", 1, 0, 0)->AddMember(Square(m_scene, "all", Node(m_scene, "n", 0, 0, 0), 3));
    // Covers x = -3 to -1, on the left part of the red square, and lies 0.1 nearer to the camera.
    // It is green, so any trace of it in the picture would show in the g channel.
    Material(m_scene, "mask", 0, 1, 0)->AddMember(Square(m_scene, "left", Node(m_scene, "l", -2, 0, 0.1f), 1));
    m_scene.FindAttributeEntry("mask")->bMask = 1;
    Render();
    // The mask attribute is no part of the picture.
    EXPECT_EQ(At(Column(-2), 32).g, 0);
    // Runs on the frame that Render has just left, with no clear in between, because the pass
    // changes the key of a finished picture.
    m_scene.DrawMaskPass();
    const CPixel masked = At(Column(-2), 32), open = At(Column(2), 32);
    EXPECT_EQ(masked.a, 0);
    EXPECT_EQ(masked.r, 255);
    EXPECT_EQ(masked.g, 0);
    EXPECT_EQ(open.a, 255);
    EXPECT_EQ(open.r, 255);
}

TEST_F(QglSceneDrawTest, AtMostEightLightsAreSetUpAndSwitchedOff)
{
    Camera();
    // Two lights more than the eight that OpenGL guarantees. All share the name "l", while their
    // nodes have names of their own.
    for (int i = 0; i < 10; ++i)
        m_scene.AddLight("l", new CRecordingLight(Node(m_scene, ("l" + std::to_string(i)).c_str(), 0, 0, 0)));
    // glGetError hands out one recorded error at a time, so the loop empties them all; an error
    // seen after Render then comes from Render.
    while (glGetError() != GL_NO_ERROR) {
    }
    Render();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<std::string> expected;
    // All set-ups come before the first switch-off, so the lights shine together while the scene
    // is drawn.
    for (int i = 0; i < 8; ++i) expected.push_back("light " + std::to_string(i));
    for (int i = 0; i < 8; ++i) expected.push_back("off " + std::to_string(i));
    EXPECT_EQ(s_calls, expected);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    // The first light's position as the camera sees it.
    EXPECT_NEAR(m_scene.m_firstLightEye[2], -10, 1e-4);
}

TEST_F(QglSceneDrawTest, StereoHalvesTheWidthAndDrawsTheMarkerOnlyWhenAsked)
{
    // Each eye gets half the width in whole pixels: 1921 / 2 = 960, and the second view starts at
    // 960. Modes 0x01 and 0x11 differ in the bit 0x10 alone, which is what calls for the marker.
    const struct { int nMode, nWidth; std::vector<std::vector<int>> viewports; bool bCones; } cases[] = {
        {0x00, kSize, {{0, 0, kSize, kSize}}, false},
        {0x01, 1921, {{0, 0, 960, kSize}, {960, 0, 960, kSize}}, false},
        {0x01, kSize, {{0, 0, 32, kSize}, {32, 0, 32, kSize}}, false},
        {0x11, kSize, {{0, 0, 32, kSize}, {32, 0, 32, kSize}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        SCOPED_TRACE(c.nWidth);
        NewFrame();
        CqglScene scene(&m_ctrl, GL_RGBA);
        CqglCamera* pCam = scene.NewCamera("cam");
        pCam->m_pNode->m_position[2] = 10;
        scene.m_pCurrentCamera = pCam;
        auto* pRecorder = new CRecordingShape();
        CqglShape* pShape = scene.NewShape("rec");
        pShape->SetPlugin(pRecorder, 0, 0);
        pShape->m_pNode = Node(scene, "far", 0, 0, -1000);       // out of sight, drawn all the same
        CqglAttribute* pMat = Material(scene, "m", 1, 0, 0);
        pMat->AddMember(pShape);
        LinkAsSiblings(scene);
        // The controller is shared by all rows and outlives each row's scene, so the mode is put
        // back to 0 right after the render.
        m_ctrl.m_nStereoMode = c.nMode;
        scene.Render(c.nWidth, kSize, 1.0f);
        m_ctrl.m_nStereoMode = 0;
        // Without an effect the shape is drawn three times per view, so the first draw of view i
        // is entry i * 3.
        ASSERT_EQ(pRecorder->m_draws.size(), c.viewports.size() * 3);
        for (size_t i = 0; i < c.viewports.size(); ++i) {
            const GLint* v = pRecorder->m_draws[i * 3].viewport;
            EXPECT_EQ(std::vector<int>(v, v + 4), c.viewports[i]) << i;
        }
        int nLeft = 0, nRight = 0;
        const std::vector<uint8_t> bgra = m_gl.ReadBGRA();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (bgra[(size_t(y) * kSize + size_t(x)) * 4 + 1] > 0) ++(x < 32 ? nLeft : nRight);
        EXPECT_EQ(nLeft > 0, c.bCones && c.nWidth == kSize);
        EXPECT_EQ(nRight > 0, c.bCones && c.nWidth == kSize);
    }
}

TEST_F(QglSceneDrawTest, WithoutACurrentCameraTheLastIsSetUpFirstAndOnlyCameraZeroDraws)
{
    auto* pRecorder = new CRecordingShape();
    CqglShape* pShape = m_scene.NewShape("rec");
    pShape->SetPlugin(pRecorder, 0, 0);
    Material(m_scene, "m", 1, 0, 0)->AddMember(pShape);
    CRecordingCamera* cameras[3];
    for (int i = 0; i < 3; ++i) {
        cameras[i] = new CRecordingCamera(Node(m_scene, "c", float(i), 0, 10), i);
        m_scene.AddCamera("c", cameras[i]);
    }
    Render();
    // The cameras are gone through from the last to the first. The three draws checked next are
    // those of a single view, camera 0's.
    EXPECT_EQ(s_calls, (std::vector<std::string> {"setup 2", "setup 1", "setup 0"}));
    ASSERT_EQ(pRecorder->m_draws.size(), 3u);
    EXPECT_NEAR(pRecorder->m_draws[0].modelView[12], 0, 1e-5);   // camera 0 stands at x = 0

    // A camera with a plug-in record draws too, between its two callbacks.
    QGL_CUSTOM_CAMERA record {reinterpret_cast<intptr_t>(&First), reinterpret_cast<intptr_t>(&Second), 0};
    cameras[1]->SetPluginRecord(&record);
    s_calls.clear();
    pRecorder->m_draws.clear();
    Render();
    // Here the callbacks receive the camera's index, 1. With camera 1 drawing as well there are
    // two views of three draws each; its own come first, and since it stands at x = 1 the view
    // moves the shape to -1.
    EXPECT_EQ(s_calls, (std::vector<std::string> {"setup 2", "setup 1", "first 1", "second 1", "setup 0"}));
    ASSERT_EQ(pRecorder->m_draws.size(), 6u);
    EXPECT_NEAR(pRecorder->m_draws[0].modelView[12], -1, 1e-5);

    // As the current camera it gets the record itself.
    m_scene.m_pCurrentCamera = cameras[1];
    s_calls.clear();
    Render();
    const std::string strRecord = std::to_string(reinterpret_cast<intptr_t>(&record));
    EXPECT_EQ(s_calls, (std::vector<std::string> {"setup 1", "first " + strRecord, "second " + strRecord}));
}

TEST_F(QglSceneDrawTest, SeparateAlphaBlendingFollowsTheController)
{
    Camera();
    auto* pRecorder = new CRecordingShape();
    CqglShape* pShape = m_scene.NewShape("rec");
    pShape->SetPlugin(pRecorder, 0, 0);
    CqglAttribute* pMat = Material(m_scene, "m", 1, 0, 0);
    pMat->AddMember(pShape);
    // The colour pass's blend comes from the attribute; what the scene
    // set before it shows in the effect path, which keeps it.
    auto* pEffect = new CRecordingEffect();
    pMat->SetEffect(pEffect);
    m_scene.AddEffect("fx", pEffect);
    GLCapabilities caps {};
    caps.SeparateSpecularColor = 1;
    // The extension's functions are loaded before the render that uses them; version 1.4 is tried
    // if the extension does not load.
    ASSERT_TRUE(LoadGLExtension("GL_EXT_blend_func_separate") || LoadGLExtension("GL_VERSION_1_4"));
    for (int bSeparate : {0, 1}) {
        SCOPED_TRACE(bSeparate);
        m_ctrl.m_pCaps = bSeparate ? &caps : nullptr;
        pRecorder->m_draws.clear();
        Render();
        ASSERT_EQ(pRecorder->m_draws.size(), 1u);
        // A plain glBlendFunc uses one source factor for colour and alpha, so GL_SRC_ALPHA reads
        // back here; the separate form gives alpha a factor of its own, GL_ONE.
        EXPECT_EQ(pRecorder->m_draws[0].nBlendSrcAlpha, bSeparate ? GL_ONE : GL_SRC_ALPHA);
    }
    // The controller outlives the local caps, so its pointer is taken back before caps goes out of
    // scope.
    m_ctrl.m_pCaps = nullptr;
}

TEST_F(QglSceneDrawTest, AnEffectGetsTheWorldMatrixAndTheFog)
{
    Camera();
    auto* pRecorder = new CRecordingShape();
    CqglShape* pShape = m_scene.NewShape("rec");
    pShape->SetPlugin(pRecorder, 0, 0);
    CqglAttribute* pMat = Material(m_scene, "m", 1, 0, 0);
    pMat->AddMember(pShape);
    auto* pEffect = new CRecordingEffect();
    pMat->SetEffect(pEffect);
    m_scene.AddEffect("fx", pEffect);
    m_scene.SetFogMode(2);
    m_scene.SetFogRange(5, 50);
    m_scene.SetFogDensity(0.25f);
    m_scene.SetFogColor(0.1f, 0.2f, 0.3f, 0.4f);
    Render();
    // One view with one effect means one Prepare call, so the parameters kept are those of the
    // single draw checked below.
    ASSERT_EQ(pEffect->m_nPrepared, 1);
    const QGL_DRAW_PARAMS& p = pEffect->m_params;
    EXPECT_EQ(p.fTime, 0);
    EXPECT_EQ(p.fFade, 0);
    ExpectTranslation(p.world, 1, 2, 3);
    // The mode is set as an integer but reaches the effect as a float; 2 is the value that selects
    // GL_EXP further down.
    EXPECT_EQ(p.fFogMode, 2.0f);
    EXPECT_EQ(p.fFogStart, 5);
    EXPECT_EQ(p.fFogEnd, 50);
    EXPECT_EQ(p.fFogDensity, 0.25f);
    EXPECT_EQ(p.fogColor[3], 0.4f);
    // Drawn under the camera's view times the world matrix, with the effect.
    ExpectTranslation(pEffect->m_modelView, 1, 2, 3 - 10);
    ASSERT_EQ(pRecorder->m_draws.size(), 1u);
    EXPECT_EQ(pRecorder->m_draws[0].pEffect, pEffect);
    GLint nFogMode = 0;
    glGetIntegerv(GL_FOG_MODE, &nFogMode);
    EXPECT_EQ(nFogMode, GL_EXP);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    glDisable(GL_FOG);
}

TEST_F(QglSceneDrawTest, APickAtASquaresCentreHitsItOnce)
{
    Camera();
    Material(m_scene, "m", 1, 0, 0)->AddMember(Square(m_scene, "sq", Node(m_scene, "n", 0, 0, 0), 1, 42));
    LinkAsSiblings(m_scene);
    m_scene.Render(kSize, kSize, 1.0f);
    // The square reaches about 7.7 pixels from the centre (32, 32): 4 pixels off is still a hit,
    // 28 pixels off is not.
    const struct { int x, y, nHits; } cases[] = {{32, 32, 1}, {2, 2, 0}, {32, 36, 1}, {32, 60, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        NewFrame();
        uint32_t buffer[64] = {};
        EXPECT_EQ(m_scene.Pick(kSize, kSize, 1.0f, c.x, c.y, 64, buffer), c.nHits);
        if (c.nHits) {
            // An OpenGL hit record holds the number of names, the nearest and farthest depth, then
            // the names, so the first name is at index 3.
            EXPECT_EQ(buffer[0], 1u);   // one name in the record
            EXPECT_EQ(buffer[3], 42u);
        }
    }
    GLint nMode = 0;
    glGetIntegerv(GL_RENDER_MODE, &nMode);
    // Picking has to leave selection mode again; otherwise later drawing would produce no pixels.
    EXPECT_EQ(nMode, GL_RENDER);
}

TEST_F(QglSceneDrawTest, ACharactersSubSceneDrawsAtTheCharactersNode)
{
    Camera();
    CqglCharacter* pCharacter = m_scene.NewCharacter("ch");
    pCharacter->m_pNode->m_position[0] = 2.5f;
    auto* pSub = static_cast<CqglScene*>(m_scene.CreateSubScene("sub"));
    // A sub-scene has its own ambient, so the white one is copied for the blue material to show in
    // full.
    std::memcpy(pSub->m_ambient, m_scene.m_ambient, sizeof pSub->m_ambient);
    Material(*pSub, "m", 0, 0, 1)->AddMember(Square(*pSub, "sq", Node(*pSub, "n", 0, 0, 0), 0.8f));
    // Render() links the nodes of m_scene alone, so those of the sub-scene are linked here.
    LinkAsSiblings(*pSub);
    pCharacter->SetSubScene(pSub);
    ASSERT_EQ(m_scene.AttachSubScene(pCharacter, pCharacter), 0);
    Render();
    EXPECT_EQ(At(Column(2.5f), 32).b, 255);
    // The sub-scene's own origin would fall on the centre of the picture; black there shows that
    // the square was moved to the character's node and not drawn twice.
    EXPECT_EQ(At(32, 32).b, 0);
    // The sub-scene drew under this scene's view.
    float view[16], subView[16];
    m_scene.GetModelViewMatrix(view);
    pSub->GetModelViewMatrix(subView);
    // Compares bit for bit: the sub-scene has to hold the very same matrix, not one that is merely
    // close.
    EXPECT_EQ(std::memcmp(view, subView, sizeof view), 0);
}

TEST_F(QglSceneDrawTest, FogFollowsTheSceneOnlyForAViewOfItsOwn)
{
    // Unknown mode 9 falls back to linear. Where fog stays off the mode is not compared, so the 0
    // in those rows is a filler.
    const struct { int nMode, nWidth; bool bOn; GLint nGlMode; } cases[] = {
        {0, kSize, false, 0},
        {1, kSize, true, GL_LINEAR},
        {2, kSize, true, GL_EXP},
        {3, kSize, true, GL_EXP2},
        {9, kSize, true, GL_LINEAR},
        {3, 0, false, 0},               // a sub-scene's view leaves fog as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        glDisable(GL_FOG);
        // Starts from a mode other than linear, so a GL_LINEAR read back must have been set by
        // Render.
        glFogi(GL_FOG_MODE, GL_EXP);
        m_scene.SetFogMode(c.nMode);
        m_scene.Render(c.nWidth, kSize, 1.0f);
        EXPECT_EQ(glIsEnabled(GL_FOG) == GL_TRUE, c.bOn);
        GLint nMode = 0;
        glGetIntegerv(GL_FOG_MODE, &nMode);
        if (c.bOn) {
            EXPECT_EQ(nMode, c.nGlMode);
        }
    }
    glDisable(GL_FOG);
}

TEST_F(QglSceneDrawTest, RenderCapturesTheCameraUnderTheParentView)
{
    Camera();
    const float parentView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    m_scene.SetParentViewMatrix(parentView);
    LinkAsSiblings(m_scene);
    EXPECT_EQ(m_scene.Render(kSize, kSize, 2.0f), 0);
    float view[16], projection[16];
    m_scene.GetModelViewMatrix(view);
    m_scene.GetProjectionMatrix(projection);
    // The camera at z = 10 contributes -10 and the parent view another -5.
    ExpectTranslation(view, 0, 0, -15);
    const float f = float(1 / std::tan(22.5 * M_PI / 180));
    EXPECT_NEAR(projection[5], f, 1e-5);
    // The aspect of 2 divides the horizontal scale alone: 2.414 vertically, 1.207 horizontally.
    EXPECT_NEAR(projection[0], f / 2, 1e-5);   // the aspect given
}

TEST_F(QglSceneDrawTest, ProjectorTextureMatrixMapsClipSpaceToTextureSpace)
{
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -4, 1};
    std::memcpy(m_scene.m_projectorView, view, sizeof view);
    m_scene.ApplyProjectorTextureMatrix();
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);
    float m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_FLOAT_EQ(m[0], 0.5f);
    EXPECT_FLOAT_EQ(m[10], 0.5f);
    // Clip space runs from -1 to 1 and texture space from 0 to 1, so coordinates are halved and
    // moved by 0.5. The view's z of -4 becomes -4 * 0.5 + 0.5 = -1.5.
    ExpectTranslation(m, 0.5f, 0.5f, 0.5f - 2);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(QglSceneDrawTest, AnAliasOfACompressedTextureIsStoredPlain)
{
    GLCapabilities caps {};
    caps.Reserved9 = 1;             // texture compression on
    m_ctrl.m_pCaps = &caps;
    CqglImage* pImage = m_scene.NewImage("img");
    glGenTextures(1, &pImage->m_nTexture);
    pImage->m_nPixelFormat = GL_RGBA;
    glBindTexture(GL_TEXTURE_2D, pImage->m_nTexture);
    std::vector<uint8_t> texels(16 * 16 * 4, 200);
    // This generic format leaves it to the driver whether and how to compress, hence the query
    // that follows.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_ARB, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    GLint bCompressed = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_ARB, &bCompressed);
    if (!bCompressed) {
        // GTEST_SKIP returns from the test at once, so the pointer to the local caps has to be
        // taken back first.
        m_ctrl.m_pCaps = nullptr;
        GTEST_SKIP() << "the driver stores this texture uncompressed";
    }
    // The image was created as "img", so the lookup does not depend on case.
    EXPECT_EQ(m_scene.AddImageAlias("IMG", "again"), 0);
    glBindTexture(GL_TEXTURE_2D, pImage->m_nTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_ARB, &bCompressed);
    EXPECT_EQ(bCompressed, 0);
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 16);
    m_ctrl.m_pCaps = nullptr;
}

TEST_F(QglSceneDrawTest, ControllerTextsGoAsTheyStand)
{
    // Read as a printf format, %s would fetch a string argument and %n would write through a
    // pointer; the text coming back unchanged shows that it is stored as plain characters.
    m_scene.SetControllerMessage("**Cannot load image file %s%n", 0, 0);
    EXPECT_STREQ(m_ctrl.GetMessage(), "**Cannot load image file %s%n");
    m_scene.WriteControllerLog("%s%s%n", 0, 0);    // no debug log here; nothing is read as a format
}

TEST_F(QglSceneDrawTest, ClearBackgroundClearsOnlyWithAColourSet)
{
    // Paints the frame red by hand, so a call that clears nothing can be told from one that does.
    // The return value says the same: 0 without a colour set, 1 after a clear.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(m_scene.ClearBackground(0, 0, 0), 0);
    EXPECT_EQ(At(5, 5).r, 255);
    m_scene.SetClearColor(0, 0, 1, 1);
    EXPECT_EQ(m_scene.ClearBackground(7, 7, 0), 1);
    const CPixel p = At(5, 5);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 255);
}

} // namespace
