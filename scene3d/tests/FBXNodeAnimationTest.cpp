// The display tree in motion: the animation span and its frames from a
// COLLADA text the test writes, frame selection, the model camera's
// projection and view, and the model lights' GL settings.
#include "scene3d/Lumora3DCommon/import/FBXNode.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

// Empty nodes at the top of the scene, in order; a node with an end time moves
// from x 0 at 0 s to x 10 at that time, one with 0 does not move.
std::string AnimatedNodes(const std::vector<std::pair<std::string, double>>& nodes)
{
    // Builds two texts side by side: scene gets every node in the order given, anims only the
    // moving ones. Both are then put into the fixture's COLLADA text.
    std::string anims, scene;
    for (const auto& [name, dEnd] : nodes) {
        // The translation's sid, location, is what the animation's channel aims at: for "walk" the
        // target is "walk/location.X". The name also serves as the id, so names must differ.
        scene += "<node id=\"" + name + "\" name=\"" + name + "\"><translate sid=\"location\">0 0 0</translate></node>";
        // A still node stays in the scene but gets no channel, which is what the test of the
        // sibling walk relies on.
        if (dEnd <= 0) continue;
        // Every id of one animation grows from this prefix: "awalk" gives awalkt for the times,
        // awalkv for the values, awalki for the interpolation and awalks for the sampler.
        // Different node names thus keep the ids apart.
        const std::string id = "a" + name, end = std::to_string(dEnd);
        // Two keys each: times 0 and the end, values 0 and 10, joined linearly. The sampler ties
        // the three sources together and the channel sends its result to the node's x.
        anims += "<animation id=\"" + id + "\"><source id=\"" + id + "t\"><float_array id=\"" + id + "ta\" count=\"2\">0 " + end
                 + "</float_array><technique_common><accessor source=\"#" + id
                 + "ta\" count=\"2\" stride=\"1\"><param name=\"TIME\" type=\"float\"/></accessor></technique_common></source>"
                 + "<source id=\"" + id + "v\"><float_array id=\"" + id + "va\" count=\"2\">0 10</float_array><technique_common>"
                 + "<accessor source=\"#" + id + "va\" count=\"2\" stride=\"1\"><param name=\"X\" type=\"float\"/></accessor>"
                 + "</technique_common></source><source id=\"" + id + "i\"><Name_array id=\"" + id
                 + "ia\" count=\"2\">LINEAR LINEAR</Name_array><technique_common><accessor source=\"#" + id
                 + "ia\" count=\"2\" stride=\"1\"><param name=\"INTERPOLATION\" type=\"Name\"/></accessor></technique_common>"
                 + "</source><sampler id=\"" + id + "s\"><input semantic=\"INPUT\" source=\"#" + id
                 + "t\"/><input semantic=\"OUTPUT\" source=\"#" + id + "v\"/><input semantic=\"INTERPOLATION\" source=\"#" + id
                 + "i\"/></sampler><channel source=\"#" + id + "s\" target=\"" + name + "/location.X\"/></animation>";
    }
    // The fixture's quad, still, after them: a model needs a mesh.
    std::string text = ColladaText({});
    // The new nodes go in right after the scene's opening tag and so come before the quad's node.
    // The match relies on the fixture writing these two tags with nothing between them.
    ReplaceAll(text, "<library_visual_scenes><visual_scene id=\"s\">",
               "<library_animations>" + anims + "</library_animations><library_visual_scenes><visual_scene id=\"s\">" + scene);
    return text;
}

// Looks at the root's direct children and returns the first of that name, or null. The tree must
// have been built by MakeMesh, and the node stays owned by its parent.
CFBXNode* Child(CFBXData& data, const char16_t* pszName)
{
    for (auto& p : data.GetRoot()->m_children)
        if (p->m_strName.str() == pszName) return p.get();
    return nullptr;
}

} // namespace

TEST(FBXNodeAnimation, SpanFramesAndFrameSelection)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // Frames come at 60 a second: an end at 4.0 s gives 240, one at 2.5 s gives 150.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, double>> nodes;
        float fFrameLength;
    } models[] = {
        {"every node moves", {{"walk", 2.5}, {"late", 4.0}}, 240},
        // A node the animation leaves alone ends the walk of its later
        // siblings: "late" does not widen the span.
        {"a still node before the last", {{"walk", 2.5}, {"still", 0}, {"late", 4.0}}, 150},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.what);
        CTempFolder dir("fbx-node-frames");
        WriteText(dir.Path() / "a.dae", AnimatedNodes(m.nodes));
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(dir.Path() / "a.dae").c_str()), 1);
        // The frames are made here and not by Load, so the frame length and the nodes' counts are
        // read after this call.
        ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
        EXPECT_FLOAT_EQ(data.GetFrameLength(), m.fFrameLength);
        CFBXNode* n = Child(data, u"walk");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->m_nFrameCount, static_cast<int>(m.fFrameLength));
        // The root does not move itself, yet it carries the same number of frames as the animated
        // node.
        EXPECT_EQ(data.GetRoot()->m_nFrameCount, n->m_nFrameCount);
    }

    {
        // A file may claim an animation of any length: the frames of all
        // nodes stay within the budget (here 64 KiB for three nodes).
        CTempFolder dir("fbx-node-long");
        // At 60 frames a second this animation would ask for 60 million frames for each node.
        WriteText(dir.Path() / "a.dae", AnimatedNodes({{"walk", 1e6}}));
        // The budget belongs to no model, so it is set before MakeMesh and put back to 0 straight
        // after it. Models built later are then not cut short.
        Lm3dSetModelFrameBudgetForTest(64 << 10);
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(dir.Path() / "a.dae").c_str()), 1);
        ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
        Lm3dSetModelFrameBudgetForTest(0);
        // A frame of one node is a matrix of 16 four-byte floats, 64 bytes. Three nodes need 192
        // bytes a frame, so 65536 / 192 leaves 341 whole frames.
        const int nFrames = (64 << 10) / (3 * 16 * 4);
        EXPECT_FLOAT_EQ(data.GetFrameLength(), static_cast<float>(nFrames));
        EXPECT_EQ(data.GetRoot()->m_nFrameCount, nFrames);
        data.DestroyMesh();
    }

    CTempFolder dir("fbx-node-select");
    WriteText(dir.Path() / "a.dae", AnimatedNodes({{"walk", 2.5}, {"still", 0}}));
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "a.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    ASSERT_EQ(data.GetRoot()->m_nFrameCount, 150);
    CFBXNode* n = Child(data, u"walk");
    CFBXNode* still = Child(data, u"still");
    ASSERT_TRUE(n && still);
    // Times are in frames and are cut down, not rounded: 75.9 selects 75. Values outside the 150
    // frames stop at 0 and 149, and NaN, which no range comparison would catch, must also end at
    // 0.
    const struct {
        float fTime;
        int nFrame;
    } frames[] = {{75.9f, 75}, {-3.0f, 0}, {1000.0f, 149}, {0.0f, 0}, {NAN, 0}};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A shift with three different values makes the captured matrix easy to tell from the
    // identity. It stays in place for all the frames.
    glTranslatef(1, 2, 3);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.fTime);
        // One call on the root updates the whole tree; the children are checked without being
        // called themselves. Frame 75 puts "walk" at x 5, and the last one, 149, at about 9.93,
        // short of 10.
        data.GetRoot()->SetFrame(f.fTime);
        // x runs from 0 to 10 over 2.5 s: frame k at 10 k / 150.
        EXPECT_NEAR(n->m_nodeMatrix[12], 10.0f * f.nFrame / 150.0f, 1e-4);
        EXPECT_FLOAT_EQ(still->m_nodeMatrix[12], 0.0f);
        // Every node captures the model-view matrix current at the update.
        for (const CFBXNode* p : {data.GetRoot(), n, still}) {
            EXPECT_FLOAT_EQ(p->m_viewMatrix[12], 1.0f);
            EXPECT_FLOAT_EQ(p->m_viewMatrix[14], 3.0f);
        }
    }
    data.DestroyMesh();
}

TEST(FBXNodeAnimation, CameraProjectionAndView)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    const double dDeg = kPi / 180.0;

    // The fixture's COLLADA camera: vertical angle 40 at 16:9, at z 10.
    CTempFolder dir("fbx-node-camera");
    WriteText(dir.Path() / "c.dae", ColladaText({.bCameraAndLight = true}));
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "c.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    // The camera is found by kind, since the node sits wherever the importer placed it. Index 0 is
    // the first one in the tree.
    const CFBXNode* pFileCamera = data.GetRoot()->Find(CFBXNode::kKindCamera, 0);
    ASSERT_NE(pFileCamera, nullptr);
    ASSERT_TRUE(pFileCamera->m_bHasCamera);

    // Assimp's cameras look along their look vector; these look down -z.
    CFBXNode horizontal;
    horizontal.m_camera.lookAt[2] = -1.0f;
    horizontal.m_camera.fHorizontalFov = static_cast<float>(60 * dDeg);
    horizontal.m_camera.fAspect = 36.0f / 24.0f;
    // Distinct near and far values, 1 and 101, give a depth range of exactly 100, so the expected
    // terms can be read off the table: -2 / 100 and -102 / 100.
    CFBXNode ortho;
    ortho.m_camera.lookAt[2] = -1.0f;
    ortho.m_camera.fOrthographicWidth = 1.0f;
    ortho.m_camera.fNear = 1.0f;
    ortho.m_camera.fFar = 101.0f;
    CFBXNode scaled;                    // z scale 2 doubles near and far
    scaled.m_camera.lookAt[2] = -1.0f;
    scaled.m_camera.fHorizontalFov = static_cast<float>(60 * dDeg);
    scaled.m_camera.fAspect = 1.5f;
    scaled.m_camera.fNear = 1.0f;
    scaled.m_camera.fFar = 3.0f;
    // Element 10 is the z scale of a column-major matrix. Near 1 and far 3 must reach the
    // projection as 2 and 6.
    scaled.m_nodeMatrix[10] = 2.0f;

    // The cotangent of half the vertical angle, which is the y scale of a perspective matrix.
    const auto F = [](double dVertical) { return 1.0 / std::tan(dVertical / 2.0); };
    // The camera's own aspect turns its horizontal angle into a vertical one: tan 30 degrees x 24
    // / 36 is 0.385, the tangent of 21.05 degrees, so the full angle is 42.1.
    const double dV60 = 2.0 * std::atan(std::tan(30 * dDeg) * 24.0 / 36.0);
    EXPECT_NEAR(dV60 / dDeg, 42.1, 0.05);
    // p0, p5, p10 and p14 are column-major elements. The x scale is the y scale over 16:9 in every
    // row, also for cameras of aspect 1.5, whose aspect counts only in finding the vertical angle.
    // Depth follows (f + n) / (n - f) and 2fn / (n - f): for near 2 and far 6 that is -2 and -6.
    const struct {
        const char* what;
        const CFBXNode* pCamera;
        double p0, p5, p10, p14;
        float fEyeZ;                    // model-view translation z
    } cases[] = {
        {"vertical 40", pFileCamera, F(40 * dDeg) / 1.7777778, F(40 * dDeg), (500.0 + 2) / (2 - 500.0),
         2 * 500.0 * 2 / (2 - 500.0), -10},
        {"horizontal 60 at 36 x 24", &horizontal, F(dV60) / 1.7777778, F(dV60), (1000.0 + 0.1) / (0.1 - 1000.0),
         2 * 1000.0 * 0.1 / (0.1 - 1000.0), 0},
        {"orthographic", &ortho, 1.0 / 316.444444, 1.0 / 178.0, -2.0 / 100.0, -102.0 / 100.0, 0},
        {"near and far by the z scale", &scaled, F(dV60) / 1.7777778, F(dV60), (6.0 + 2) / (2 - 6.0),
         2 * 6.0 * 2 / (2 - 6.0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is read back from GL: the projection and the model-view matrix are both
        // expected to be set by this one call.
        SetCamera(*c.pCamera, 0.0f);
        float p[16], mv[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        // The tolerance follows the value, because the orthographic scales are near 0.003 while
        // the perspective ones go above 2. A fixed one would be too loose for the first.
        EXPECT_NEAR(p[0], c.p0, 1e-4 * std::fabs(c.p0));
        EXPECT_NEAR(p[5], c.p5, 1e-4 * std::fabs(c.p5));
        EXPECT_NEAR(p[10], c.p10, 1e-4);
        EXPECT_NEAR(p[14], c.p14, 1e-3);
        EXPECT_NEAR(mv[14], c.fEyeZ, 1e-4);
        EXPECT_NEAR(mv[0], 1.0f, 1e-5);   // looking down -z with y up
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    data.DestroyMesh();
}

TEST(FBXNodeAnimation, LightSettings)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // The cut-off is half the outer angle: 60 gives 30. The exponent comes from the inner angle as
    // (180 / inner - 1) / 3, so 30 gives 5 / 3. An inner angle of 0 gives 40, but an outer angle
    // of 0 gives 128 with a cut-off of 0, as for lights that are no spots. A directional light
    // ignores the node's place and sits at the origin.
    const struct {
        const char* what;
        int nType;
        float fInner, fOuter;
        float fExponent, fCutOff;
        float position[4];
    } cases[] = {
        {"spot 30 / 60", 2, 30, 60, (180.0f / 30 - 1) / 3, 30, {1, 2, 3, 1}},
        {"spot 0 / 60", 2, 0, 60, 40, 30, {1, 2, 3, 1}},
        {"spot 0 / 0", 2, 0, 0, 128, 0, {1, 2, 3, 1}},
        {"spot inner 0.5 counts as 1", 2, 0.5f, 60, (180.0f - 1) / 3, 30, {1, 2, 3, 1}},
        {"directional", 1, 0, 0, 128, 0, {0, 0, 0, 1}},
        {"point", 0, 0, 0, 128, 0, {1, 2, 3, 1}},
    };
    // GL transforms a light's position and direction by the model-view matrix at the moment they
    // are set and returns them in eye space. With the identity they come back as the node's own
    // values.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFBXNode light;
        // The kind and the flag are both set by hand. The node without them at the end of this
        // test is refused.
        light.m_nKind = CFBXNode::kKindLight;
        light.m_bHasLight = true;
        light.m_light.nLightType = c.nType;
        light.m_light.colour[0] = 1.0f;
        // Green differs from red, so the check of diffuse[1] shows that the light's own colour was
        // sent.
        light.m_light.colour[1] = 0.5f;
        light.m_light.fInnerAngle = c.fInner;
        light.m_light.fOuterAngle = c.fOuter;
        light.m_nodeMatrix[12] = 1;
        light.m_nodeMatrix[13] = 2;
        light.m_nodeMatrix[14] = 3;
        // Has to come before SetLight, which is then asked for time 1.0, well inside these three
        // frames.
        light.MakeLightFrames(3);
        // The round before leaves the light on. Switching it off makes the check below show that
        // SetLight enabled it.
        glDisable(GL_LIGHT2);
        ASSERT_TRUE(light.SetLight(1.0f, GL_LIGHT2));
        // None of the expected values is -1, so a query that writes nothing cannot pass.
        float fExponent = -1, fCutOff = -1, position[4], direction[3], diffuse[4], fConstant = -1;
        glGetLightfv(GL_LIGHT2, GL_SPOT_EXPONENT, &fExponent);
        glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &fCutOff);
        glGetLightfv(GL_LIGHT2, GL_POSITION, position);
        glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, direction);
        glGetLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT2, GL_CONSTANT_ATTENUATION, &fConstant);
        EXPECT_NEAR(fExponent, c.fExponent, 1e-3);
        // GL answers a cut-off of 0 degrees as it was set.
        EXPECT_NEAR(fCutOff, c.fCutOff, 1e-4);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(position[k], c.position[k]);
        EXPECT_FLOAT_EQ(direction[1], -1.0f);   // along the local -y
        EXPECT_FLOAT_EQ(diffuse[1], 0.5f);
        EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
        EXPECT_FLOAT_EQ(fConstant, 1.0f);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
        GLint nTwoSided = 0;
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &nTwoSided);
        EXPECT_EQ(nTwoSided, GL_TRUE);
    }
    CFBXNode notLight;
    // A node that carries no light reports false instead of setting anything up, so a caller can
    // tell that no light was set.
    EXPECT_FALSE(notLight.SetLight(0, GL_LIGHT2));
    glDisable(GL_LIGHT2);
}
