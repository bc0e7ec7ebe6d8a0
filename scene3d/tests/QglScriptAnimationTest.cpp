// Whole scripts loaded into a scene: animation keys and their parameters,
// the node hierarchy, animation groups and the load loop, checked on the
// scene they fill and the log.
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/tests/ZilTestSupport.h"

namespace {

// The texts are compared byte for byte with what the reader logs, so a change of wording or
// encoding on either side breaks the tests. Each report ends in its own newline; the tests put the
// line number and token in front.
const std::string kBadArgs = "引数リストが不正に与えられています。\n";
const std::string kUndefined = "定義されていないシンボルが現れました。\n";
const std::string kNoTarget = "コマンドを実行する対象が定義されていません。\n";
const std::string kUnknown = "未定義のシンボルが現れました。\n";
const std::string kHierarchy = "階層構造の定義が不正です。\n";
const std::string kSyntax = "ﾄｰｸﾝがｼﾝﾀｯｸｽｴﾗｰを返しました。\n";
// Has no newline at its end, so whatever is logged next follows on the same line. The sub-scene
// failures below rely on that when they search for the parent's report.
const std::string kScriptError = "Script error! Please see error log file";
const std::string kCompleted = "--- Script Load completed ---\n";

class QglScriptAnimationTest : public qgltest::CQglRootFixture {
protected:
    void SetUp() override { ASSERT_TRUE(m_gl.IsValid()); }

    // Loads the script into a fresh scene; the log is what the load wrote
    // after its first line.
    int Load(const std::string& strText)
    {
        // The reader was built on the old scene's pointer, so it has to go before the assignment
        // below destroys that scene.
        m_reader.reset();
        m_scene = std::make_unique<CqglScene>(&m_ctrl, GL_BGRA);
        m_strPath = (Root() / "scene.qgl").string();
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before LoadScript opens it. Binary mode keeps newlines and the bytes above 127
        // unchanged.
        std::ofstream(m_strPath, std::ios::binary) << strText;
        m_reader = std::make_unique<CqglScriptReader>(m_scene.get(), &m_ctrl);
        // Cleared after the reader is built, so that the log holds nothing but the output of
        // LoadScript.
        m_debugger.clear();
        int r = m_reader->LoadScript(&m_ctrl, m_scene.get(), m_strPath.c_str());
        const std::string strHead = "loading QGL script --" + m_strPath + "\n";
        // An EXPECT and not an ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value.
        EXPECT_EQ(m_debugger.substr(0, strHead.size()), strHead);
        // Limited to the length of the log: substr throws when it starts beyond the end, which a
        // log shorter than the head line would cause.
        m_log = m_debugger.substr(std::min(strHead.size(), m_debugger.size()));
        return r;
    }

    // Null when the scene has no such node. The pointer holds until the next Load, which replaces
    // the scene.
    CqglObject* Node(const char* pszName) { return static_cast<CqglObject*>(m_scene->FindObject(pszName)); }
    // Keeps the order of the track, so comparing with a list also checks that the keys stand in
    // ascending order.
    static std::vector<int> Frames(const CqglKeyTrack& track)
    {
        std::vector<int> v;
        for (int i = 0; i < track.GetKeyCount(); ++i) v.push_back(track.GetKeys()[i].nFrame);
        return v;
    }
    // Takes exactly nValues floats, so a key with the right numbers but the wrong count fails the
    // comparison too.
    static std::vector<float> Values(const QGL_KEY& key) { return {key.values, key.values + key.nValues}; }

    CKwGLTestContext m_gl {8, 8};
    CqglRendCtrl m_ctrl;
    // Declared before the reader and therefore destroyed after it, as the reader works on this
    // scene.
    std::unique_ptr<CqglScene> m_scene;
    std::unique_ptr<CqglScriptReader> m_reader;
    std::string m_strPath;
    std::string m_log;
};

TEST_F(QglScriptAnimationTest, KeyFramesFollowTheLastKeyedPropertyAndTheFrameScale)
{
    ASSERT_EQ(Load("$Object a\nPosition {0,0,0}\nKeyFrame {30.9, 10, 0, 0}\n"
                   "FrameScale {2}\n$Object b\nPosition {0,0,0}\nKeyFrame {30, 10, 0, 0}\n"
                   "InterpolationType {Spline}\nTension {0.5}\nKeyFrame {30, 7, 8, 9}\n"
                   "Scale {1,1,1}\nBias {0.25}\n"
                   "$DispAttr m\nSpecular {255, 255, 255}\nKeyFrame {10, 0, 0, 0}\n"
                   "SpecularPower {1, 2}\nKeyFrame {4, 99, 50}\n"
                   "$Light l\nIntensity {1}\nKeyFrame {3, 0.5}\n"),
              0)
        << m_log;
    EXPECT_EQ(m_log, kCompleted);
    // The integer part of the frame, times the frame scale.
    EXPECT_EQ(Frames(Node("a")->m_positionTrack), (std::vector<int> {0, 30}));
    const CqglKeyTrack& b = Node("b")->m_positionTrack;
    ASSERT_EQ(Frames(b), (std::vector<int> {0, 60}));
    // The second KeyFrame at 30 replaced the values of the first, keeping
    // its parameters; "Bias" after "Scale" still reached that key.
    EXPECT_EQ(Values(b.GetKeys()[1]), (std::vector<float> {7, 8, 9}));
    EXPECT_EQ(b.GetKeys()[1].nInterpolation, QGL_INTERP_SPLINE);
    EXPECT_FLOAT_EQ(b.GetKeys()[1].fTension, 0.5f);
    EXPECT_FLOAT_EQ(b.GetKeys()[1].fBias, 0.25f);
    // The one key here comes from the Scale statement itself. The Bias after it neither added a
    // key nor moved the target of later parameters away from the position track.
    EXPECT_EQ(Frames(Node("b")->m_scaleTrack), (std::vector<int> {0}));

    auto* m = static_cast<CqglAttribute*>(m_scene->FindAttribute("m"));
    ASSERT_EQ(Frames(m->m_specularTrack), (std::vector<int> {0, 20}));
    // The statement's colours are divided by 255, and a fourth value of 1 is added: {255, 255,
    // 255} becomes {1, 1, 1, 1}. The key after it has just the three numbers written.
    EXPECT_EQ(Values(m->m_specularTrack.GetKeys()[0]), (std::vector<float> {1, 1, 1, 1}));
    // Key colours stand as written, not divided by 255.
    EXPECT_EQ(Values(m->m_specularTrack.GetKeys()[1]), (std::vector<float> {0, 0, 0}));
    ASSERT_EQ(Frames(m->m_shininessTrack), (std::vector<int> {0, 8}));
    // SpecularPower is keyed with two numbers, and the track takes the second: {4, 99, 50} stores
    // 50.
    EXPECT_EQ(Values(m->m_shininessTrack.GetKeys()[1]), (std::vector<float> {50}));
    auto* l = static_cast<CqglLight*>(m_scene->FindLight("l"));
    // Intensity makes no key at frame 0, unlike Position and Specular above, so the track holds
    // the written key alone.
    ASSERT_EQ(Frames(l->m_intensityTrack), (std::vector<int> {6}));
    EXPECT_EQ(Values(l->m_intensityTrack.GetKeys()[0]), (std::vector<float> {0.5f}));
}

TEST_F(QglScriptAnimationTest, KeyParametersSurviveTheTrackGrowing)
{
    // The frame-0 key made after the key moves the track's keys; the
    // parameter still reaches the key at 30.
    ASSERT_EQ(Load("$Object a\nPosition {0,0,0}\nKeyFrame {30, 1, 2, 3}\nRotation {0,0,0}\n"
                   "$Object b\nRotation {0,0,0}\nKeyFrame {10, 1, 1, 1}\nKeyFrame {20, 1, 1, 1}\n"
                   "KeyFrame {40, 1, 1, 1}\nEaseTo {0.75}\n"),
              0)
        << m_log;
    const CqglKeyTrack& t = Node("b")->m_rotationTrack;
    ASSERT_EQ(Frames(t), (std::vector<int> {0, 10, 20, 40}));
    // EaseTo reaches only the key made last, the one at 40. Its neighbour at 20 keeps 0, so a
    // parameter landing one key off would be seen.
    EXPECT_FLOAT_EQ(t.GetKeys()[3].fEaseTo, 0.75f);
    EXPECT_FLOAT_EQ(t.GetKeys()[2].fEaseTo, 0.0f);
}

// The number in parentheses is the script line, counted from 1. Most rows name the keyword without
// a target, or the argument it could not use. The third row has two reports: a position key needs
// a frame and three values, and {5, 1} has one value.
TEST_F(QglScriptAnimationTest, FailingStatementsReportTwiceAndFailTheLoad)
{
    const struct {
        const char* pszScript;
        std::string strReport;     // before the keyword's own report
    } cases[] = {
        {"$Object o\nPosition {0,0,0}\nInterpolationType {Spline}", "(3) InterpolationType {}:" + kNoTarget},
        {"$Object o\nPosition {0,0,0}\nKeyFrame {1,1,1,1}\nInterpolationType {Cubic}", "(4) Cubic:" + kUnknown},
        {"$Camera c\nPosition {0,0,0}\nKeyFrame {5, 1}", "(3) keyframe {}:" + kBadArgs + "(3) KeyFrame:" + kSyntax},
        {"$Hierarchy\nKeyFrame {5, 1, 2, 3}", "(2) keyframe {}:" + kNoTarget},
        {"$DispAttr m\nAmbient {1,1,1}\nUVOffset {1,1,1}", "(3) uvoffset {}:" + kNoTarget},
        {"$AnimationGroups\nGroupName {g}\nAction {Keep}", "(3) action {}:" + kNoTarget},
        {"$Object o\n$AnimationGroups\nGroupName {g}\nChannel {o}\nAction {Stop}", "(5) Stop:" + kBadArgs},
        {"$AnimationGroups\nGroupName {g}\nChannel {nobody}", "(3) nobody:" + kUnknown},
        {"$AnimationGroups\nCaption first", "(2) caption :" + kNoTarget},
        {"$AnimationGroups\nGroupName {a, b}", "(2) ,:" + kBadArgs + "(2) groupname {}:" + kSyntax},
        {"$Object A\n$Hierarchy\n|-> A", "(3) |-> :" + kNoTarget},
        {"$Object A\n$Hierarchy\nRoot A\n\\\n\\", "(5) \\ :" + kHierarchy},
        {"$Hierarchy\nRoot nobody", "(2) nobody:" + kUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.pszScript), -1) << c.pszScript;
        // The keyword's own report, then the loop's with the keyword token.
        EXPECT_EQ(m_log.substr(0, c.strReport.size()), c.strReport) << c.pszScript << "\n" << m_log;
        EXPECT_NE(m_log.find(kScriptError), std::string::npos) << c.pszScript;
        EXPECT_EQ(m_log.find(kCompleted), std::string::npos) << c.pszScript;
    }
}

// Each "|->" goes one level down and each "\" one level up. B is hung below A at depth 1 and C
// below B at depth 2; the first "\" returns to B, so "| D" makes D its sibling; the second "\"
// returns to A at depth 0. E is declared but linked nowhere.
TEST_F(QglScriptAnimationTest, HierarchyLinksTheNodeEntries)
{
    ASSERT_EQ(Load("$Object A\n$Object B\n$Object C\n$Object D\n$Object E\n"
                   "$Hierarchy\nRoot A\n|-> B\n|-> C\n\\\n| D\n\\\n"),
              0)
        << m_log;
    QGL_NODE_ENTRY* a = m_scene->FindNodeEntry("A");
    QGL_NODE_ENTRY* b = m_scene->FindNodeEntry("B");
    QGL_NODE_ENTRY* c = m_scene->FindNodeEntry("C");
    QGL_NODE_ENTRY* d = m_scene->FindNodeEntry("D");
    EXPECT_EQ(m_scene->m_pRoot, a);
    EXPECT_EQ(a->pFirstChild, b);
    EXPECT_EQ(b->pParent, a);
    EXPECT_EQ(b->pNextSibling, d);
    EXPECT_EQ(d->pParent, a) << "the sibling's parent comes from the stack";
    EXPECT_EQ(b->pFirstChild, c);
    EXPECT_EQ(c->pParent, b);
    EXPECT_EQ(m_reader->hierarchyNode, a);
    EXPECT_EQ(m_reader->hierarchyDepth, 0);

    // Outside a hierarchy block a statement is reported and still applied.
    ASSERT_EQ(Load("$Object A\n$Object B\n$Hierarchy\nRoot A\n$Object C\n|-> B\n"), 0);
    EXPECT_EQ(m_log, "(6) |-> :" + kNoTarget + kCompleted);
    EXPECT_EQ(m_scene->FindNodeEntry("A")->pFirstChild, m_scene->FindNodeEntry("B"));
}

TEST_F(QglScriptAnimationTest, HierarchyDepthIsBounded)
{
    // 256 open levels are kept; the 257th fails instead of writing past
    // the stack.
    auto script = [](int nLevels) {
        std::string s = "$Object N0\n$Object N1\n$Hierarchy\nRoot N0\n";
        for (int i = 0; i < nLevels; ++i) s += i % 2 ? "|-> N0\n" : "|-> N1\n";
        return s;
    };
    ASSERT_EQ(Load(script(256)), 0) << m_log;
    EXPECT_EQ(m_reader->hierarchyDepth, 256);
    ASSERT_EQ(Load(script(257)), -1);
    const std::string strReport = "(261) |-> :" + kHierarchy;
    EXPECT_EQ(m_log.substr(0, strReport.size()), strReport);
    // From the level below 0 a child takes the depth back to 0.
    ASSERT_EQ(Load("$Object A\n$Object B\n$Hierarchy\nRoot A\n\\\n|-> B\n"), 0) << m_log;
    EXPECT_EQ(m_reader->hierarchyDepth, 0);
    EXPECT_EQ(m_reader->hierarchyNode, m_scene->FindNodeEntry("B"));
}

TEST_F(QglScriptAnimationTest, AnimationGroupsAndJumpLinks)
{
    // The caption is written as raw bytes and has to come back unchanged. A hex escape takes in
    // all the hex digits that follow it, so a letter from A to F right after one would become part
    // of the number; the letters here are not hex digits.
    ASSERT_EQ(Load("FrameScale {2}\n$Object box\n$Camera cam\n"
                   "$AnimationGroups\nGroupName {intro}\nCaption \x83I\x81[\x83v\x83j\x83\x93\x83O\n"
                   "Channel {box}\nStartFrame {1.5}\nEndFrame {10}\nAction {jump}\nTargetFrame {outro, 3}\n"
                   "Channel {cam}\nAction {Loop}\n"
                   "GroupName {outro}\nStartFrame {7}\nChannel {box}\nAction {Jump}\nTargetFrame {nowhere, 0}\n"),
              0)
        << m_log;
    // The links are resolved after the load has completed, which is why "intro" can name "outro"
    // before that group exists. A target that is never defined is logged after the closing line
    // and leaves the result at 0.
    EXPECT_EQ(m_log, kCompleted + "** アニメーショングループのリンク先が定義されていません。(listNo 1: symbol nowhere)\n");
    auto* intro = static_cast<CqglAG*>(m_scene->FindAnimationGroup("intro"));
    auto* outro = static_cast<CqglAG*>(m_scene->FindAnimationGroup("outro"));
    ASSERT_NE(intro, nullptr);
    ASSERT_NE(outro, nullptr);
    EXPECT_STREQ(intro->GetCaption(), "\x83I\x81[\x83v\x83j\x83\x93\x83O");
    ASSERT_EQ(intro->m_nChannels, 2);
    const QGL_AG_CHANNEL& c0 = intro->m_pChannels[0];
    EXPECT_EQ(c0.pNode, Node("box"));
    // The fraction is dropped before scaling: 1.5 becomes 1, times 2 is 2, and not 3. In the same
    // way the end 10 becomes 20 and the target 3 becomes 6.
    EXPECT_EQ(c0.nStart, 2);
    // "StartFrame" in "outro" before its channel changed intro's last one.
    EXPECT_EQ(intro->m_pChannels[1].nStart, 14);
    EXPECT_EQ(c0.nEnd, 20);
    EXPECT_EQ(c0.nAction, QGL_ACTION_JUMP);
    EXPECT_EQ(c0.nTarget, 6);
    EXPECT_EQ(c0.pJump, outro);
    EXPECT_EQ(intro->m_pChannels[1].pNode, static_cast<CqglCamera*>(m_scene->FindCamera("cam"))->m_pNode);
    EXPECT_EQ(intro->m_pChannels[1].nAction, QGL_ACTION_LOOP);
    // The channel stays listed with its jump action but without a group, so code that follows a
    // jump has to expect null here.
    EXPECT_EQ(outro->m_pChannels[0].pJump, nullptr);
}

// A stray token ends the reading quietly with result 0, while a word the reader does not know
// fails the load. An "#if {0}" or a comment left open takes in the rest of the script, again with
// result 0. Callers cannot conclude from a 0 that the whole text was read.
TEST_F(QglScriptAnimationTest, LoadLoopEndsOnStrayTokensAndUnknownWords)
{
    const struct {
        const char* pszScript;
        int nResult;
        std::string strLog;
    } cases[] = {
        {"$Object a\n}\n$Object b\n", 0, "(2) }:" + kSyntax + "** script reading ended at line 2\n" + kCompleted},
        // Nothing keyed: "KeyFrame" reads nothing and its list is the stray token.
        {"$Object a\nTarget {a}\nKeyFrame {1, 2, 3, 4}\n$Object b\n", 0,
         "(3) {:" + kSyntax + "** script reading ended at line 3\n" + kCompleted},
        {"$Object a\nPositoin {1,2,3}\n", -1, "(2) Positoin:" + kUndefined + kScriptError},
        {"$Object a\n$Camera c\nProjectionAngle {30}\n", -1, "(3) ProjectionAngle:" + kUndefined + kScriptError},
        {"$Object a\n#if {0}\n$Object b\n", 0, "** script ended inside #if or comment\n" + kCompleted},
        {"$Object a\n/*\n$Object b\n", 0, "** script ended inside #if or comment\n" + kCompleted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.pszScript), c.nResult) << c.pszScript;
        // The whole log is compared, so an extra report would fail the row as well.
        EXPECT_EQ(m_log, c.strLog) << c.pszScript;
        // What was read before the stop stays in the scene, also when the load answers -1. The
        // node after that point must be missing.
        EXPECT_NE(Node("a"), nullptr);
        EXPECT_EQ(Node("b"), nullptr) << c.pszScript;
    }
}

TEST_F(QglScriptAnimationTest, MissingFileWritesOnlyTheHead)
{
    m_scene = std::make_unique<CqglScene>(&m_ctrl, GL_BGRA);
    // Load is not used here, as it would write the script file first. The local reader is
    // destroyed before the fixture's scene.
    CqglScriptReader reader(m_scene.get(), &m_ctrl);
    const std::string strPath = (Root() / "none.qgl").string();
    EXPECT_EQ(reader.LoadScript(&m_ctrl, m_scene.get(), strPath.c_str()), -1);
    // A file that cannot be read gives -1 with no report of its own and no closing line. The
    // result is all a caller has to go by.
    EXPECT_EQ(m_debugger, "loading QGL script --" + strPath + "\n");
}

// A folder opens for reading here but holds no script: loading it must fail
// as a missing file does, not give an empty scene.
TEST_F(QglScriptAnimationTest, AFolderIsNoScript)
{
    m_scene = std::make_unique<CqglScene>(&m_ctrl, GL_BGRA);
    CqglScriptReader reader(m_scene.get(), &m_ctrl);
    const std::string strPath = Root().string();
    EXPECT_EQ(reader.LoadScript(&m_ctrl, m_scene.get(), strPath.c_str()), -1);
    EXPECT_EQ(m_debugger, "loading QGL script --" + strPath + "\n");
}

TEST_F(QglScriptAnimationTest, InputPlaneReachesTheScene)
{
    // The script sets just the centre and the x range, and both arrive in the scene. The centre
    // starts at element 12 of the matrix, so its third number is element 14.
    ASSERT_EQ(Load("InputPlaneCenter {1, 2, 3}\nInputPlaneXRange {4}\n"), 0) << m_log;
    EXPECT_FLOAT_EQ(m_scene->m_fInputRangeX, 4.0f);
    // The centre is the last column.
    EXPECT_FLOAT_EQ(m_scene->m_inputPlane[12], 1.0f);
    EXPECT_FLOAT_EQ(m_scene->m_inputPlane[14], 3.0f);
}

}  // namespace

namespace {

const std::string kSubLoading = "SubScene loading -----\n";
const std::string kSubCompleted = "--- SubScene Load completed ---\n";

TEST_F(QglScriptAnimationTest, SubScenesReadTheirSectionIntoAChildScene)
{
    ASSERT_EQ(Load("$Object a\nSubScene {child}\n$Object a\nTarget {a}\nFrameScale {3}\nEndSubScene {ignored}\n"
                   "$Object b\n"),
              0)
        << m_log;
    // The child's two lines stand before the parent's closing line, as the section is read
    // completely within the parent's SubScene statement.
    EXPECT_EQ(m_log, kSubLoading + kSubCompleted + kCompleted);
    auto* pChild = dynamic_cast<CqglScene*>(m_scene->FindSubScene("child"));
    ASSERT_NE(pChild, nullptr);
    // The section's names are its own; "a" there is the child's node.
    auto* pInner = static_cast<CqglObject*>(pChild->FindObject("a"));
    ASSERT_NE(pInner, nullptr);
    // A child that lacks a name asks its parent, so finding "a" alone proves little. A different
    // pointer shows that the section made its own node.
    EXPECT_NE(pInner, Node("a"));
    // The scale of 3 set inside the section stays with the child. The parent keeps 1, so frames
    // after EndSubScene are not stretched.
    EXPECT_FLOAT_EQ(pChild->m_fFrameScale, 3.0f);
    EXPECT_FLOAT_EQ(m_scene->m_fFrameScale, 1.0f);
    // Reading went on in the main script after the section.
    EXPECT_NE(Node("b"), nullptr);
    // The parent counts the section's lines (and the end of the file).
    EXPECT_EQ(m_reader->lineNumber, 8);

    const struct {
        const char* pszScript;
        std::string strLog;
    } failures[] = {
        {"SubScene {child}\n$Object x\n", "(3) (EOF):"},
        {"SubScene {child}\nSubScene {grandchild}\n", "(2) SubScene:"},
        {"SubScene {child}\nPositoin {1,2,3}\n", "(2) Positoin:"},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(Load(c.pszScript), -1) << c.pszScript;
        EXPECT_EQ(m_log.substr(0, kSubLoading.size() + c.strLog.size()), kSubLoading + c.strLog) << m_log;
        // The section's failure, then the parent's report of its keyword.
        EXPECT_NE(m_log.find("Script error! Please see error log file(1) SubScene {}:"), std::string::npos) << m_log;
        EXPECT_NE(m_log.rfind(kScriptError), std::string::npos);
    }
}

TEST_F(QglScriptAnimationTest, ExtensionsNeedTheirEndAndTheirPlugin)
{
    const char* const kGuid = "{01234567-89ab-cdef-0123-456789abcdef}";
    const struct {
        std::string strScript;
        std::string strLog;
        const char* pszMessage;
    } cases[] = {
        {std::string("Extension ") + kGuid + "\nbody words } {\n", "(3) Extension {}:Extension", "**Not found { extension"},
        {std::string("Extension ") + kGuid + "\n$Object never\nendextension\n", "(3) Extension {}:", "**Not found endextension extension"},
        {"Extension {not-a-guid}\n", "(1) Extension {}:" + kBadArgs, nullptr},
        {"Extension {}\n", "(1) Extension {}:" + kBadArgs, nullptr},
        {"EndExtension\n", "(1) EndExtension:" + kUndefined, nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a message left by the previous one cannot satisfy the
        // check.
        m_ctrl.SetMessage("");
        EXPECT_EQ(Load(c.strScript), -1) << c.strScript;
        EXPECT_EQ(m_log.substr(0, c.strLog.size()), c.strLog) << c.strScript << m_log;
        if (c.pszMessage) { EXPECT_STREQ(m_ctrl.GetMessage(), c.pszMessage) << c.strScript; }
        // The section was never read as statements.
        EXPECT_EQ(Node("never"), nullptr);
    }
}

}  // namespace
