// Scene nodes, cameras, lights and shapes on Mesa: the matrices and GL
// light state they leave, read back from GL.
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <map>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualRender.h"
#include "scene3d/tests/QglNullScene.h"

namespace {

// Each node's world matrix is its local matrix at its state's frame.
class CNodeScene : public qgltest::CNullScene {
public:
    // Parents play no part here. LocalMatrix takes a pointer to the frame, so it gets a copy and
    // the stored state stays as the test set it. A node without a state gets a new entry from the
    // map.
    void GetNodeMatrix(CqglVirtualObject* p, float* m) override
    {
        float f = m_states[p].fCurrent;
        p->LocalMatrix(&f, m);
    }
    // The pointer stays valid while other nodes are added, because a std::map does not move its
    // elements.
    void* GetAnimationState(CqglVirtualObject* p) override { return &m_states[p]; }
    std::map<CqglVirtualObject*, QGL_ANIM_STATE> m_states;
};

// Takes a column-major matrix, as GL returns it, and a point with w = 1: the translation sits in
// elements 12 to 14. out must not be the same array as p, which is still read after the first
// element is written.
void Transform(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

void ExpectPoint(const float* got, float x, float y, float z)
{
    EXPECT_NEAR(got[0], x, 1e-4);
    EXPECT_NEAR(got[1], y, 1e-4);
    EXPECT_NEAR(got[2], z, 1e-4);
}

// Fields not set here are zero through the empty braces.
QGL_KEY Key(int nFrame, float a, float b, float c)
{
    QGL_KEY k {};
    k.nFrame = nFrame;
    k.nInterpolation = QGL_INTERP_LINEAR;
    k.nValues = 3;
    k.values[0] = a;
    k.values[1] = b;
    k.values[2] = c;
    return k;
}

// Gives each test a fresh GL context with both matrix stacks at identity and the model-view stack
// current, which the matrix checks build on. A failed assertion in SetUp keeps the test body from
// running.
class QglNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    CKwGLTestContext m_gl {8, 8};
    CNodeScene m_scene;
};

TEST_F(QglNodesTest, LocalMatrixRotatesXThenYThenZThenTranslates)
{
    // A move by 1 along x, in GL's column-major layout.
    const float kOffsetRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    // The second case fixes the order: about x, (0, 1, 0) turns to (0, 0, 1), then about y to (1,
    // 0, 0); y before x would end at (0, 0, 1). In the last, the point is first offset to (1, 1,
    // 0), then scaled to (2, 3, 0) and moved to (2, 3, 5). Scaling before the offset would give x
    // = 1.
    struct {
        float position[3], rotation[3], scale[3];
        bool bOffset;
        float point[3], expected[3];
    } const cases[] = {
        {{1, 2, 3}, {90, 0, 0}, {1, 1, 1}, false, {0, 1, 0}, {1, 2, 4}},
        {{0, 0, 0}, {90, 90, 0}, {1, 1, 1}, false, {0, 1, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 90}, {1, 1, 1}, false, {1, 0, 0}, {0, 1, 0}},
        // The offset matrix comes after the scale.
        {{0, 0, 5}, {0, 0, 0}, {2, 3, 1}, true, {0, 1, 0}, {2, 3, 5}},
    };
    for (const auto& c : cases) {
        CqglObject node;
        std::memcpy(node.m_position, c.position, sizeof c.position);
        std::memcpy(node.m_rotation, c.rotation, sizeof c.rotation);
        std::memcpy(node.m_scale, c.scale, sizeof c.scale);
        if (c.bOffset) node.SetOffsetMatrix(kOffsetRight);
        float m[16], out[3], f = 0;
        EXPECT_EQ(node.LocalMatrix(&f, m), 1.0f);
        Transform(m, c.point, out);
        ExpectPoint(out, c.expected[0], c.expected[1], c.expected[2]);
    }
    // The model-view stack is left as it was.
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    EXPECT_EQ(mv[12], 0);
    // A matrix left over from the last case would show its x scale of 2 here.
    EXPECT_EQ(mv[0], 1);
}

TEST_F(QglNodesTest, TracksSetTheFieldsAtTheTruncatedFrameAndEmptyTracksKeepThem)
{
    CqglObject node;
    node.m_positionTrack.AppendKey(Key(0, 0, 0, 0));
    node.m_positionTrack.AppendKey(Key(10, 10, 20, 30));
    node.m_rotation[0] = 90;                // no rotation keys
    node.m_scale[1] = 4;                    // no scale keys
    float m[16], f = 5.9f;
    node.LocalMatrix(&f, m);
    // Frame 5.9 counts as 5, halfway between the keys; without the truncation x would be 5.9.
    ExpectPoint(node.m_position, 5, 10, 15);
    EXPECT_EQ(node.m_rotation[0], 90);
    EXPECT_EQ(node.m_scale[1], 4);
    const float up[3] = {0, 1, 0};
    float out[3];
    Transform(m, up, out);
    // The y scale makes the point (0, 4, 0), the turn by 90 degrees about x makes it (0, 0, 4),
    // and the position is added last.
    ExpectPoint(out, 5, 10, 15 + 4);

    // Opacity follows the node's state in its scene.
    QGL_KEY k0 {}, k1 {};
    k0.nValues = k1.nValues = 1;
    k0.nInterpolation = QGL_INTERP_LINEAR;
    k1.nFrame = 10;
    k1.values[0] = 1;
    node.m_opacityTrack.AppendKey(k0);
    node.m_opacityTrack.AppendKey(k1);
    m_scene.m_states[&node].fCurrent = 4.9f;
    // Frame 4.9 counts as 4, so 4 / 10 of the way from 0 to 1. The result is also stored in the
    // node's field.
    EXPECT_FLOAT_EQ(node.Opacity(&m_scene), 0.4f);
    EXPECT_FLOAT_EQ(node.m_fOpacity, 0.4f);
}

TEST_F(QglNodesTest, ApplyNodeMatrixSubtractsThePivot)
{
    CqglObject node;
    node.m_position[0] = 1;
    node.m_position[1] = 2;
    node.m_position[2] = 3;
    node.m_pivot[0] = 1;
    node.m_pivot[2] = 1;
    float w[16];
    EXPECT_FLOAT_EQ(node.ApplyNodeMatrix(&m_scene, w), 2.0f);
    // Position minus pivot is (1 - 1, 2 - 0, 3 - 1). The same matrix must also be on the
    // model-view stack, which LocalMatrix leaves alone.
    ExpectPoint(w + 12, 0, 2, 2);
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    ExpectPoint(mv + 12, 0, 2, 2);
}

TEST_F(QglNodesTest, CameraProjectionIsZoomedAngleWithAFarPlaneAtInfinity)
{
    CqglObject node;
    CqglCamera camera(&node);
    camera.m_fZoom = 0.5f;
    // SetUp goes by the current matrix mode: with GL_PROJECTION it sets the projection, with
    // GL_MODELVIEW the view.
    glMatrixMode(GL_PROJECTION);
    camera.SetUp(&m_scene, 640, 480, 1.0f);
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // Element 5 of a perspective matrix is the cotangent of half the vertical angle, so this
    // recovers the full angle in degrees.
    EXPECT_NEAR(2 * std::atan(1 / p[5]) * 180 / M_PI, 22.5, 1e-3);
    // With the far plane at FLT_MAX: -1 and -2 x near.
    EXPECT_NEAR(p[10], -1, 1e-6);
    // The element is -2 * far * near / (far - near), which tends to -2 * near as far grows; with
    // near at 2 that is -4.
    EXPECT_NEAR(p[14], -2 * 2.0f, 1e-4);
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(QglNodesTest, TargetedCameraLooksAtItsTargetWhateverItsRotation)
{
    CqglObject target;
    target.m_position[0] = 3;
    target.m_position[1] = 4;
    for (float rot : {0.0f, 30.0f, 135.0f}) {
        SCOPED_TRACE(rot);
        CqglObject node;
        node.m_position[2] = 10;
        node.m_rotation[0] = rot;
        node.m_rotation[1] = rot / 2;
        node.m_pTarget = &target;
        CqglCamera camera(&node);
        // Clears the view left by the previous rotation, so each pass is measured by itself.
        glLoadIdentity();
        camera.SetUp(&m_scene, 640, 480, 1.0f);
        float mv[16], out[3];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        Transform(mv, target.m_position, out);
        // The target has to lie straight ahead on the eye's -z axis, at its distance from (0, 0,
        // 10) to (3, 4, 0), about 11.18.
        ExpectPoint(out, 0, 0, -std::sqrt(9.0f + 16 + 100));
    }
    // Without a target it looks along its node's -z.
    CqglObject node;
    node.m_position[2] = 10;
    CqglCamera camera(&node);
    glLoadIdentity();
    camera.SetUp(&m_scene, 640, 480, 1.0f);
    float mv[16], out[3];
    const float origin[3] = {0, 0, 0};
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    Transform(mv, origin, out);
    ExpectPoint(out, 0, 0, -10);
}

// Counts the calls and touches no GL state, so any change in a matrix would have to come from the
// camera itself.
class CCountingSource : public CCabPositions {
public:
    void Projection() override { ++m_nProjection; }
    void View() override { ++m_nView; }
    int m_nProjection = 0, m_nView = 0;
};

TEST_F(QglNodesTest, ExternalProjectionComesFromTheSource)
{
    CqglObject node;
    CqglCamera camera(&node);
    CCountingSource source;
    camera.SetProjectionSource(&source);
    camera.SetExternalProjection(1);
    glMatrixMode(GL_PROJECTION);
    camera.SetUp(&m_scene, 640, 480, 1.0f);
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // The identity loaded by SetUp has 0 here, while a perspective matrix has a negative number.
    EXPECT_EQ(p[14], 0);                    // no perspective of its own
    glMatrixMode(GL_MODELVIEW);
    camera.SetUp(&m_scene, 640, 480, 1.0f);
    EXPECT_EQ(source.m_nProjection, 1);
    EXPECT_EQ(source.m_nView, 1);
}

TEST_F(QglNodesTest, LightSetUpByType)
{
    // A directional light keeps w = 0 and takes no position from its node. The unknown type 7
    // leaves the light off and its defaults in place.
    struct {
        int nType;
        float fExpectedCutoff;
        float expectedPosition[4];
        bool bEnabled;
    } const cases[] = {
        {QGL_LIGHT_POINT, 180, {1, 2, 3, 1}, true},     // its cutoff is ignored
        {QGL_LIGHT_SPOT, 45, {1, 2, 3, 1}, true},
        {QGL_LIGHT_DIRECTIONAL, 180, {0, 0, 1, 0}, true},
        {7, 180, {0, 0, 1, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        // Light 1 afresh: cutoff 180, position (0, 0, 1, 0), off.
        const float kDefaultPosition[4] = {0, 0, 1, 0};
        // GL multiplies a light position by the current model-view matrix when it is set, so this
        // gives the stated default only while that matrix is identity.
        glLightfv(GL_LIGHT1, GL_POSITION, kDefaultPosition);
        glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 180);
        glDisable(GL_LIGHT1);
        CqglObject node;
        node.m_position[0] = 1;
        node.m_position[1] = 2;
        node.m_position[2] = 3;
        CqglLight light(&node);
        light.m_nType = c.nType;
        light.m_fCutoff = 45;
        light.m_fIntensity = 0.5f;
        light.m_color[0] = 1;
        light.m_color[1] = 0.5f;
        light.m_color[2] = 0;
        light.SetUp(&m_scene, 1);
        EXPECT_EQ(glIsEnabled(GL_LIGHT1), c.bEnabled ? GL_TRUE : GL_FALSE);
        float v[4];
        glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, v);
        EXPECT_EQ(v[0], c.fExpectedCutoff);
        glGetLightfv(GL_LIGHT1, GL_POSITION, v);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.expectedPosition[i], 1e-5);
        float eye[4];
        light.GetEyePosition(eye);
        // The eye position is the node's place for every type in the table, even where GL was
        // given a direction or nothing, and its fourth element is 0.
        ExpectPoint(eye, 1, 2, 3);
        EXPECT_EQ(eye[3], 0);
        if (c.bEnabled) {
            glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v);
            // Each colour channel is multiplied by the intensity, 1 * 0.5 and 0.5 * 0.5, while
            // alpha stays 1.
            EXPECT_FLOAT_EQ(v[0], 0.5f);
            EXPECT_FLOAT_EQ(v[1], 0.25f);
            EXPECT_FLOAT_EQ(v[3], 1.0f);
        }
        light.SwitchOff(1);
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    }
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    EXPECT_EQ(mv[12], 0);
}

TEST_F(QglNodesTest, LightTracksFollowTheNodeFrame)
{
    CqglObject node;
    CqglLight light(&node);
    QGL_KEY k0 {}, k1 {};
    k0.nValues = k1.nValues = 1;
    k0.nInterpolation = QGL_INTERP_LINEAR;
    k0.values[0] = 1;
    k1.nFrame = 10;
    light.m_intensityTrack.AppendKey(k0);
    light.m_intensityTrack.AppendKey(k1);
    m_scene.m_states[&node].fCurrent = 7.5f;
    light.SetUp(&m_scene, 2);
    // The intensity falls from 1 at frame 0 to 0 at frame 10. Frame 7.5 counts as 7, giving 0.3;
    // without truncation it would be 0.25.
    EXPECT_NEAR(light.m_fIntensity, 0.3f, 1e-6);
    float v[4];
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, v);
    EXPECT_NEAR(v[0], 0.3f, 1e-6);      // the default white
    light.SwitchOff(2);
}

// A plug-in that counts its draws and answers a fixed world matrix.
class CCountingPlugin final : public CqglVirtualShape {
public:
    explicit CCountingPlugin(int* pReleased) : m_pReleased(pReleased) {}
    // The object deletes itself, so it must come from new and must not be used afterwards. The
    // counter lives outside it so that the test can still read it.
    void Release() override
    {
        ++*m_pReleased;
        delete this;
    }
    void Draw(CqglVirtualScene*, CqglVirtualEffect*) override { ++m_nDraws; }
    void GetBoundingBox(float*, float*) override {}
    int SetPlugin(CqglVirtualShape*, intptr_t, intptr_t) override { return 0; }
    // Writes a marker into the first element only, enough to tell this answer from the node's own
    // matrix.
    void GetWorldMatrix(CqglVirtualScene*, float* m) override { m[0] = 42; }
    int m_nDraws = 0;
    int* m_pReleased;
};

TEST_F(QglNodesTest, ShapeWithAPluginNeverCallsItsList)
{
    auto* pShape = new CqglShape;
    CqglObject node;
    node.m_position[1] = 6;
    pShape->m_pNode = &node;
    // The list does nothing but set the current colour to red, so reading that colour back tells
    // whether it was called.
    pShape->m_nList = glGenLists(1);
    glNewList(pShape->m_nList, GL_COMPILE);
    glColor4f(1, 0, 0, 1);
    glEndList();
    // Kept apart because the shape is gone by the time the list is checked.
    const GLuint nList = pShape->m_nList;

    // Blue has no red part, so a red value of 1 after Draw can only come from the list.
    glColor4f(0, 0, 1, 1);
    pShape->Draw(&m_scene, nullptr);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1);                // the list ran
    float w[16];
    pShape->GetWorldMatrix(&m_scene, w);
    EXPECT_EQ(w[13], 6);

    int nReleased = 0;
    auto* pFirst = new CCountingPlugin(&nReleased);
    auto* pSecond = new CCountingPlugin(&nReleased);
    EXPECT_EQ(pShape->SetPlugin(pFirst, 0, 0), 0);
    EXPECT_EQ(pShape->SetPlugin(pSecond, 0, 0), 0);
    // Setting the second plug-in released the first; the shape owns the one it holds.
    EXPECT_EQ(nReleased, 1);
    glColor4f(0, 0, 1, 1);
    pShape->Draw(&m_scene, nullptr);
    pShape->Draw(&m_scene, nullptr);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Still the blue set before the two draws: they went to the plug-in and not to the list.
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(pSecond->m_nDraws, 2);
    pShape->GetWorldMatrix(&m_scene, w);
    EXPECT_EQ(w[0], 42);

    pShape->Release();
    // Releasing the shape releases its current plug-in and deletes its display list as well.
    EXPECT_EQ(nReleased, 2);
    EXPECT_FALSE(glIsList(nList));
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    // The node's y of 6 would remain here if a draw had not restored the matrix.
    EXPECT_EQ(mv[13], 0);
}

} // namespace
