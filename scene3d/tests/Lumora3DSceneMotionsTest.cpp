// The scene object's motion and take operations on objects of a fresh
// scene: timing setters and their refusals, lengths and takes, single
// keys, motion texts read back by the motion loader, text lines, and the
// root's time scale, frame offset and take list.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// The log test at the end expects this text as the object's type in literal form, so the two have
// to change together.
const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";

// A loader comes from CreateLumora3DMotionLoder and goes back through its release function, not
// through delete. unique_ptr calls this only for a pointer that is not null.
struct CLoderFree {
    void operator()(CLumora3DMotionLoder* p) const { ReleaseLumora3DMotionLoder(p); }
};

// One tension fills all four spline values. The default of 0.2 differs from zero, so a key made
// with 0.0 can be told from it after a replacement.
VYR3D_MOTION_KEY Key(int nTime, float fValue, float fTension = 0.2f)
{
    return VYR3D_MOTION_KEY {nTime, fValue, {fTension, fTension, fTension, fTension}};
}

// A scene with one rectangle on layer 0.
class Lm3dSceneMotions : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may rely on a scene, a
    // layer and a rectangle being there. The scene must be made before a layer can be asked for.
    void SetUp() override
    {
        ASSERT_EQ(m_scene.MakeNewScene(), 1);
        m_nLayer = m_scene.GetLayer(0);
        m_nRect = m_scene.AddObject(m_nLayer, kRect, u"r");
        ASSERT_NE(m_nRect, 0);
    }
    CVyr3DObject* Rect() { return m_scene.FindObject(m_nRect); }
    // Reads the posture motion only, which is kind 0 of AddMotion; keys added with another kind
    // don't show up here. The records are copies, so the result does not follow later changes.
    std::vector<LM3D_KEY_RECORD> Keys(CVyr3DObject* p, int nChannel)
    {
        CKeyFrameArray* pChannel = p->GetPostureMotion().GetChannel(nChannel);
        std::vector<LM3D_KEY_RECORD> out;
        for (int i = 0; i < pChannel->GetKeyCount(); ++i) out.push_back(pChannel->GetKey(i, 0));
        return out;
    }
    std::vector<int> RootTakes()
    {
        std::vector<int> out;
        for (int i = 0; i < m_scene.GetRootTakeCount(); ++i) out.push_back(m_scene.GetRootTakeAt(i));
        return out;
    }

    CLumora3DScene m_scene {1};
    int m_nLayer = 0;
    int m_nRect = 0;
};

} // namespace

TEST_F(Lm3dSceneMotions, TimingSettersRefuseWhatWouldBreakTheMotion)
{
    EXPECT_EQ(m_scene.SetExtendTime(m_nRect, 2.5f), 1);
    // Zero and negative factors are refused, and the 2.5 set before must survive both attempts.
    for (float f : {0.0f, -2.0f}) EXPECT_EQ(m_scene.SetExtendTime(m_nRect, f), 0) << f;
    EXPECT_EQ(m_scene.GetExtendTime(m_nRect), 2.5f);

    // The size motion's keys at frame 0: after a wait of 5 the wait may
    // go back to 0, not before.
    EXPECT_EQ(m_scene.SetExtendTime(m_nRect, 1.0f), 1);
    EXPECT_EQ(m_scene.SetWaitFirst(m_nRect, -1), 0);
    EXPECT_EQ(m_scene.SetWaitFirst(m_nRect, 5), 1);
    EXPECT_EQ(m_scene.GetWaitFirst(m_nRect), 5);
    // The limit is on the resulting wait and not on the step: from 5 as from 0, -1 would put the
    // key at frame 0 before the start.
    EXPECT_EQ(m_scene.SetWaitFirst(m_nRect, -1), 0);
    EXPECT_EQ(m_scene.GetWaitFirst(m_nRect), 5);
    EXPECT_EQ(m_scene.SetWaitFirst(m_nRect, 0), 1);
    // The check leaves the keys' own waits alone.
    EXPECT_EQ(Rect()->GetPostureMotion().GetChannel(0)->GetWaitFirst(), 0);

    // An id far above those given out in this test, so no object answers to it. Setters then give
    // 0 and most getters -1, but GetExistKeyFrame gives 0, the same as for an object without keys.
    const int nMissing = m_nRect + 5000;
    EXPECT_EQ(m_scene.SetExtendTime(nMissing, 1.0f), 0);
    EXPECT_EQ(m_scene.SetWaitFirst(nMissing, 0), 0);
    EXPECT_EQ(m_scene.GetExtendTime(nMissing), -1.0f);
    EXPECT_EQ(m_scene.GetWaitFirst(nMissing), -1);
    EXPECT_EQ(m_scene.GetTakeNum(nMissing), -1);
    EXPECT_EQ(m_scene.GetMotionLength(nMissing, 0), -1);
    EXPECT_EQ(m_scene.GetLiveIn(nMissing), -1);
    EXPECT_EQ(m_scene.GetLiveOut(nMissing), -1);
    EXPECT_EQ(m_scene.GetExistKeyFrame(nMissing), 0);
}

TEST_F(Lm3dSceneMotions, LengthsTakesAndTheLiveRange)
{
    CVyr3DObject* p = Rect();
    // Three takes end to end, with lengths of 10, 20 and 30 so that each index gives its own
    // answer.
    for (auto [nIn, nOut] : {std::pair {0, 10}, {10, 30}, {30, 60}}) {
        LM3D_TAKE_RECORD take {};
        take.inTime = nIn, take.outTime = nOut;
        ASSERT_TRUE(p->GetTakeList().AddTake(take, 0));
    }
    // Frame 90 lies beyond the last take's end at 60, which separates the length of the whole
    // motion from anything the takes could give.
    VYR3D_MOTION_KEY key = Key(90, 1.0f);
    ASSERT_EQ(m_scene.AddMotion(m_nRect, 1, 2, &key), 1);
    EXPECT_EQ(m_scene.GetExistKeyFrame(m_nRect), 1);
    // A take's length is its out time less its in time, so take 1 gives 30 - 10 = 20. Index 3 is
    // past the last take and gives -1, while -1 asks for the whole motion and gives 90, the frame
    // of the last key.
    const struct { int nTake, nLength; } cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, -1}, {-1, 90}};
    for (const auto& c : cases) EXPECT_EQ(m_scene.GetMotionLength(m_nRect, c.nTake), c.nLength) << c.nTake;

    EXPECT_EQ(m_scene.GetTakeNum(m_nRect), 3);
    EXPECT_EQ(m_scene.GetTakeNum(m_nLayer), 0);    // children are not counted
    // The scene's number is gathered over the tree, so it finds the rectangle's three takes
    // although the layer itself has none.
    EXPECT_EQ(m_scene.GetSceneTakeNum(), 3);
    EXPECT_EQ(m_scene.SetLive(m_nRect, 12, 40), 1);
    EXPECT_EQ(m_scene.GetLiveIn(m_nRect), 12);
    EXPECT_EQ(m_scene.GetLiveOut(m_nRect), 40);

    // The whole tree's motions go with all set.
    EXPECT_EQ(m_scene.InitMotion(m_nLayer, 0), 1);
    EXPECT_EQ(m_scene.GetTakeNum(m_nRect), 3);
    EXPECT_EQ(m_scene.InitMotion(m_nLayer, 1), 1);
    EXPECT_EQ(m_scene.GetTakeNum(m_nRect), 0);
    EXPECT_EQ(m_scene.GetExistKeyFrame(m_nRect), 0);
}

TEST_F(Lm3dSceneMotions, AddMotionPutsOneKeyPerFrameIntoTheChosenChannel)
{
    // The second key shares frame 20 with the first but has another value and tension, so it shows
    // whether a key is replaced or added. The third lies earlier and shows the sorting.
    VYR3D_MOTION_KEY first = Key(20, 1.0f), second = Key(20, 7.0f, 0.0f), earlier = Key(4, -3.0f);
    // Kinds 3 and -1 and channels 4 and -1 lie just outside the ranges, kinds 0 to 2 and channels
    // 0 to 3.
    const struct { int nKind, nChannel, nResult; } refused[] = {{3, 0, 0}, {-1, 0, 0}, {0, 4, 0}, {0, -1, 0}};
    for (const auto& c : refused) EXPECT_EQ(m_scene.AddMotion(m_nRect, c.nKind, c.nChannel, &first), c.nResult);
    EXPECT_EQ(m_scene.AddMotion(m_nRect, 0, 1, nullptr), 0);
    EXPECT_EQ(m_scene.AddMotion(m_nRect + 5000, 0, 1, &first), 0);
    // Channel 1 is the target of the null key above, and none of the refused calls may have left
    // anything in it.
    EXPECT_TRUE(Keys(Rect(), 1).empty());

    ASSERT_EQ(m_scene.AddMotion(m_nRect, 0, 1, &first), 1);
    ASSERT_EQ(m_scene.AddMotion(m_nRect, 0, 1, &second), 1);
    ASSERT_EQ(m_scene.AddMotion(m_nRect, 0, 1, &earlier), 1);
    const std::vector<LM3D_KEY_RECORD> keys = Keys(Rect(), 1);
    // Three calls leave two keys: the second call at frame 20 overwrote the first, and frame 4 was
    // put in front although it was added last.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].time, 4);
    EXPECT_EQ(keys[0].value, -3.0f);
    EXPECT_EQ(keys[1].time, 20);
    EXPECT_EQ(keys[1].value, 7.0f);
    // The tension comes from the second key as well, so the replacement covers the whole record
    // and not just its value.
    EXPECT_EQ(keys[1].prevSpline[0], 0.0f);
    EXPECT_EQ(keys[0].nextSpline[1], 0.2f);
    EXPECT_TRUE(Keys(Rect(), 0).empty());

    ASSERT_EQ(m_scene.AddMotion(m_nRect, 2, 3, &first), 1);
    EXPECT_EQ(Rect()->GetSizeMotion().GetChannel(3)->GetKeyCount(), 2);    // the start key of 1.0 at frame 0 and this one
}

TEST_F(Lm3dSceneMotions, PutMotionTextWritesWhatTheMotionLoaderReadsBack)
{
    CTempFolder folder("lm3d-motion-text");
    // Both values have exact binary and short decimal forms, so they can pass through text and
    // still compare equal.
    VYR3D_MOTION_KEY a = Key(0, 2.0f), b = Key(30, -4.5f);
    ASSERT_EQ(m_scene.AddMotion(m_nRect, 0, 0, &a), 1);
    ASSERT_EQ(m_scene.AddMotion(m_nRect, 0, 0, &b), 1);
    const std::u16string strPath = folder.Wide() + u"/m.txt";
    ASSERT_EQ(m_scene.PutMotionText(m_nRect, 0, 1, strPath.c_str()), 1);
    EXPECT_TRUE(ReadBytes(folder.Path() / "m.txt").starts_with("txt \r\nversion=3\r\n"));
    // The folder none does not exist, and the call fails instead of creating it.
    EXPECT_EQ(m_scene.PutMotionText(m_nRect, 0, 1, (folder.Wide() + u"/none/m.txt").c_str()), 0);
    // Uses the path already written. The file is loaded below, so a refused call must not empty or
    // replace it.
    EXPECT_EQ(m_scene.PutMotionText(m_nRect + 5000, 0, 1, strPath.c_str()), 0);

    std::unique_ptr<CLumora3DMotionLoder, CLoderFree> pLoder(CreateLumora3DMotionLoder());
    ASSERT_EQ(pLoder->LoadFile(strPath.c_str()), 1);
    EXPECT_EQ(pLoder->GetVersion(), 3);
    // A fresh rectangle without posture keys, so whatever is found on it later came from the file.
    const int nOther = m_scene.AddObject(m_nLayer, kRect, u"other");
    EXPECT_EQ(m_scene.AttachMotion(nOther, nullptr, 0), 0);
    // The pack is the loader's, and pLoder lives to the end of the test, so the pack stays valid
    // during the attach and the comparison.
    ASSERT_EQ(m_scene.AttachMotion(nOther, pLoder->GetMotionPack(), 0), 1);
    const std::vector<LM3D_KEY_RECORD> want = Keys(Rect(), 0), got = Keys(m_scene.FindObject(nOther), 0);
    // Checked before the loop, which uses the index of got for want as well.
    ASSERT_EQ(got.size(), 2u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].time, want[i].time);
        EXPECT_EQ(got[i].value, want[i].value);
    }
}

TEST_F(Lm3dSceneMotions, StretchAndShiftGoThroughTheObjectsTakesToo)
{
    LM3D_TAKE_RECORD take {};
    // Traced through the test: a stretch by 2 turns the take 10 to 20 into 20 to 40, so its length
    // grows from 10 to 20, and moves the key from 20 to 40. The shift by 5 then gives 25 for the
    // take's start and 45 for the key.
    take.inTime = 10, take.outTime = 20;
    ASSERT_TRUE(Rect()->GetTakeList().AddTake(take, 0));
    VYR3D_MOTION_KEY key = Key(20, 1.0f);
    ASSERT_EQ(m_scene.AddMotion(m_nRect, 0, 0, &key), 1);
    ASSERT_EQ(m_scene.Adjust_ExtendTime(m_nRect, 2.0f, 0), 1);
    // The key's own time has changed. SetExtendTime, in contrast, sets a factor that GetExtendTime
    // reads back.
    EXPECT_EQ(Keys(Rect(), 0)[0].time, 40);
    EXPECT_EQ(m_scene.GetMotionLength(m_nRect, 0), 20);
    ASSERT_EQ(m_scene.Adjust_WaitFirst(m_nRect, 5, 0), 1);
    EXPECT_EQ(Keys(Rect(), 0)[0].time, 45);
    EXPECT_EQ(Rect()->GetTakeList().GetTake(0, 0).inTime, 25);
    EXPECT_EQ(m_scene.Adjust_ExtendTime(m_nRect + 5000, 2.0f, 0), 0);
    EXPECT_EQ(m_scene.Adjust_WaitFirst(m_nRect + 5000, 5, 0), 0);
}

TEST_F(Lm3dSceneMotions, TextLineOperationsTakeOnlyTextLines)
{
    const int nLine = m_scene.AddObject(m_nLayer, u"Object_Plain_Group_GColor_MLine", u"line");
    ASSERT_NE(nLine, 0);
    const int nChar = m_scene.AddObject(nLine, kRect, u"c");
    ASSERT_NE(nChar, 0);
    VYR3D_MOTION_KEY key = Key(5, 1.0f);
    // The key sits on the child and not on the line, so the check after the reset shows that
    // InitMotion_MLine reaches the characters.
    ASSERT_EQ(m_scene.AddMotion(nChar, 0, 0, &key), 1);
    // Reset, yet answered 0.
    EXPECT_EQ(m_scene.InitMotion_MLine(nLine), 0);
    EXPECT_EQ(m_scene.GetExistKeyFrame(nChar), 0);

    // Starting at -1, a getter that answered 1 without writing its result would be noticed.
    int nRandom = -1, nDelay = -1, nWait = -1;
    EXPECT_EQ(m_scene.SetRandomMotion_MLine(nLine, 1), 1);
    EXPECT_EQ(m_scene.GetRandomMotion_MLine(nLine, &nRandom), 1);
    EXPECT_EQ(nRandom, 1);
    EXPECT_EQ(m_scene.SetMorionDelay_MLine(nLine, 3, 7), 1);
    EXPECT_EQ(m_scene.GetMorionDelay_MLine(nLine, &nDelay, &nWait), 1);
    EXPECT_EQ(nDelay, 3);
    EXPECT_EQ(nWait, 7);
    EXPECT_EQ(m_scene.GetRandomMotion_MLine(nLine, nullptr), 0);
    // Three ways of not being a text line: another kind of object, the layer that holds the line,
    // and an id without an object.
    for (int nId : {m_nRect, m_nLayer, nLine + 5000}) {
        EXPECT_EQ(m_scene.SetRandomMotion_MLine(nId, 1), 0);
        EXPECT_EQ(m_scene.GetRandomMotion_MLine(nId, &nRandom), 0);
        EXPECT_EQ(m_scene.SetMorionDelay_MLine(nId, 1, 1), 0);
        EXPECT_EQ(m_scene.GetMorionDelay_MLine(nId, &nDelay, &nWait), 0);
        EXPECT_EQ(m_scene.AttachMotion_MLine(nId, nullptr, 1, 0, 0), 0);
    }
}

TEST_F(Lm3dSceneMotions, RootTakeListStaysAscendingAndAnswersBySelection)
{
    EXPECT_EQ(m_scene.GetRootTakeAt(0), -1);    // empty
    EXPECT_EQ(m_scene.GetRootTakeAt(-1), -1);
    // Given out of order and with 20 twice. Each value is put at its sorted place and duplicates
    // are kept, which gives 10, 20, 20, 30.
    for (int v : {30, 10, 20, 20}) EXPECT_EQ(m_scene.AddRootTake(v), 1);
    EXPECT_EQ(RootTakes(), (std::vector<int> {10, 20, 20, 30}));
    // Out of range indices are ignored; 4 is the first of them, since the list holds four entries.
    // Removing index 1 then takes just one of the two 20s.
    for (int i : {-1, 4, 9}) m_scene.RemoveRootTakeAt(i);
    m_scene.RemoveRootTakeAt(1);
    EXPECT_EQ(RootTakes(), (std::vector<int> {10, 20, 30}));
    // Removes the 30, so the cases below work on the list 10, 20.
    m_scene.RemoveRootTakeAt(2);

    EXPECT_EQ(m_scene.GetRootTakeIndex(), -1);
    // An index of -1 means the selected take. A selection past the end is brought back to the last
    // entry, so 5 gives 20, but an explicit index past the end is not: 2 gives -1.
    const struct { int nSelected, nAt, nAnswer; } cases[] = {
        {-1, -1, -1},    // nothing selected
        {5, -1, 20},     // selected past the end: the last
        {0, -1, 10},
        {0, 1, 20},
        {0, 2, -1},
    };
    for (const auto& c : cases) {
        m_scene.SetRootTakeIndex(c.nSelected);
        // The selection is kept as it was set, even 5 on a list of two. It is brought into range
        // only when a take is read.
        EXPECT_EQ(m_scene.GetRootTakeIndex(), c.nSelected);
        EXPECT_EQ(m_scene.GetRootTakeAt(c.nAt), c.nAnswer) << c.nSelected << " " << c.nAt;
    }
    EXPECT_EQ(m_scene.GetRootFlag(), 0);
}

TEST_F(Lm3dSceneMotions, RootTimeScaleAndFrameOffsetIgnoreWhatTheyCannotTake)
{
    EXPECT_EQ(m_scene.GetRootTimeScale(), 1.0f);
    // Zero and negative scales are ignored without an answer, so the only sign is that the scale
    // is still 1.0.
    m_scene.SetRootTimeScale(0.0f);
    m_scene.SetRootTimeScale(-1.0f);
    EXPECT_EQ(m_scene.GetRootTimeScale(), 1.0f);
    m_scene.SetRootTimeScale(2.0f);
    EXPECT_EQ(m_scene.GetRootTimeScale(), 2.0f);
    // Not built: the root's own timing stays as it is.
    EXPECT_EQ(m_scene.GetRoot()->m_fExtendTime, 1.0f);

    EXPECT_EQ(m_scene.GetRootFrameOffset(), 0);
    m_scene.SetRootFrameOffset(6);
    // A negative offset leaves the 6 in place rather than being raised to zero.
    m_scene.SetRootFrameOffset(-1);
    EXPECT_EQ(m_scene.GetRootFrameOffset(), 6);
}

TEST(Lm3dSceneMotionsWithoutScene, RootOperationsAnswerTheirEmptyValues)
{
    CLumora3DScene scene(1);
    // These four calls return nothing and find no root. They have to do nothing, and the getters
    // below must show no trace of the 2.0 and the 3.
    scene.SetRootTimeScale(2.0f);
    scene.SetRootFrameOffset(3);
    scene.RemoveRootTakeAt(0);
    scene.SetRootTakeIndex(0);
    // Without a root the scale is 0.0, while a fresh scene answers 1.0, so a caller can tell the
    // two apart.
    EXPECT_EQ(scene.GetRootTimeScale(), 0.0f);
    EXPECT_EQ(scene.GetRootFrameOffset(), 0);
    EXPECT_EQ(scene.AddRootTake(1), 0);
    EXPECT_EQ(scene.GetRootTakeCount(), 0);
    // Here the answer is 0, unlike the -1 that an empty list gives when there is a root.
    EXPECT_EQ(scene.GetRootTakeAt(0), 0);
    EXPECT_EQ(scene.GetRootFlag(), 0);
    EXPECT_EQ(scene.GetRootTakeIndex(), -1);
    EXPECT_EQ(scene.GetSceneTakeNum(), -1);
    EXPECT_EQ(scene.InitMotion(16, 1), 0);
}

TEST(Lm3dSceneMotionsLog, EntryLinesNameTheObjectsType)
{
    // The log's file name and the stamp in each line are compared as fixed text, so the clock has
    // to be in place before anything is logged.
    CQueueClock clock;
    CTempFolder folder("lib-motions-log");
    // The folders are made and set as the module folder before the scene exists, so its log goes
    // to the temporary place.
    std::filesystem::create_directories(folder.Path() / "Log" / "Common");
    Lm3dSetModuleFolderForTest(folder.Wide().c_str());
    ReleaseLumora3DCommon(CreateLumora3DCommon(1));
    {
        // The inner block ends the scene's life before the logs are switched off below.
        CLumora3DScene scene(1);
        ASSERT_EQ(scene.MakeNewScene(), 1);
        const std::filesystem::path log = folder.Path() / "Log" / "Common" / "Lumora3DCommon_Fnc2026010509.log";
        const int nLayer = scene.GetLayer(0);
        const int nRect = scene.AddObject(nLayer, kRect, u"a");
        // Making the scene and adding the rectangle may have written lines of their own. Only what
        // follows this size is compared, so the setup can change without upsetting the expected
        // text.
        const size_t nStart = ReadBytes(log).size();
        scene.InitMotion(nRect, 1);
        scene.Adjust_ExtendTime(nRect, 1.5f, 0);
        scene.Adjust_WaitFirst(nRect + 5000, 4, 1);
        scene.SetExtendTime(nRect, 2.0f);
        scene.GetMotionLength(nRect, -1);
        const std::string strLog = ReadBytes(log).substr(nStart);
        const auto line = [](const std::string& s) { return "@ST@ 2026/01/05 09:00:00:000 " + s + "@ED@\r\n"; };
        const std::string strRect = std::to_string(nRect), strMissing = std::to_string(nRect + 5000);
        // The lines come in the order of the calls, one for each. A call on a missing id is logged
        // too, but without a type. Numbers are written in short form: 1.5 stays 1.5 and 2.0
        // becomes 2.
        EXPECT_EQ(strLog, line("InitMotion() ID:" + strRect + ", obj_type:Object_Plain_Mesh_Figure_Rect, all:1") +
                              line("Adjust_ExtendTime() ID:" + strRect +
                                   ", obj_type:Object_Plain_Mesh_Figure_Rect, extime:1.5, all:0") +
                              line("Adjust_WaitFirst() ID:" + strMissing + ", time:4, all:1") +
                              line("SetExtendTime() ID:" + strRect + ", ex:2") +
                              line("GetMotionLength() ID:" + strRect + ", take:-1"));
    }
    // Logs and module folder are reached through free functions, so their state outlasts this
    // test. They are put back so later tests don't write into the temporary folder.
    Lm3dFncLog().SwitchOff();
    Lm3dDbgLog().SwitchOff();
    Lm3dInfLog().SwitchOff();
    Lm3dSetModuleFolderForTest(u"");
}
