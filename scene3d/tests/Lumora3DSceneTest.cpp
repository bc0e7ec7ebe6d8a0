/*
 * Checks the library's create and release calls, then the scene object itself: its numbered
 * operations, the scenes it stores and swaps, its layer groups, and the joins that move layers
 * between scenes. The library tests go through CreateLumora3DCommon and watch the user counts and
 * the log; most scene tests build a CLumora3DScene directly and compare answers with the state of
 * its roots. The module folder, logs, clock and pool hooks are shared by the whole process, so
 * guard objects set them for one test and undo them at its end. A test that reads the function log
 * needs the clock and the log folders first, then a create, which points the log at the folder.
 */
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// The library folder of a test: with "Log/Common" (and "LM3DLOG/Common")
// when asked, so that the library's logs write there. The logs are
// switched off again afterwards, as they keep a folder once found.
class CLibraryFolder {
public:
    // The log folders are made before the module folder is announced, so a create that follows
    // finds them. Without bLogs the folder stays empty and the library has nowhere to write.
    CLibraryFolder(const std::string& strName, bool bLogs) : m_folder(strName)
    {
        if (bLogs) {
            std::filesystem::create_directories(m_folder.Path() / "Log" / "Common");
            std::filesystem::create_directories(m_folder.Path() / "LM3DLOG" / "Common");
        }
        Lm3dSetModuleFolderForTest(m_folder.Wide().c_str());
    }
    // The logs are switched off first, then the module folder is reset, and m_folder is destroyed
    // last, after this body. In another order a log could still hold a path inside a folder that
    // is gone.
    ~CLibraryFolder()
    {
        Lm3dFncLog().SwitchOff();
        Lm3dDbgLog().SwitchOff();
        Lm3dInfLog().SwitchOff();
        Lm3dSetModuleFolderForTest(u"");
    }
    const std::filesystem::path& Path() const { return m_folder.Path(); }
    // The function log's bytes (the queue clock keeps every line in one
    // hour's file).
    std::string FunctionLog() const
    {
        // Reads the whole file on each call. Tests that care about one step note the size before
        // it and compare the text from there on.
        return ReadBytes(m_folder.Path() / "Log" / "Common" / "Lumora3DCommon_Fnc2026010509.log");
    }

private:
    CTempFolder m_folder;
};

// Builds one log record as the file holds it, with start mark, time, text, end mark and a CRLF.
// The time is fixed, so the result matches just while a CQueueClock is in force.
std::string Line(const std::string& strText) { return "@ST@ 2026/01/05 09:00:00:000 " + strText + "@ED@\r\n"; }

// The second argument 1 lets the root make the layer when the number is free; tests that merely
// look pass 0 there. The result is used without a check, so the number has to be a valid one.
CVyr3DLayer* AddLayer(CVyr3DScene* pRoot, int nLayer, int nGroup)
{
    CVyr3DLayer* pLayer = pRoot->GetLayer(nLayer, 1, 1);
    pLayer->SetGroupNo(nGroup);
    return pLayer;
}

// Layer numbers of the root's table, with each layer's name.
std::vector<std::pair<int, std::u16string>> LayerNames(CVyr3DScene* pRoot)
{
    // Goes through the table by number, so the result is in ascending order whatever order the
    // layers were made in. Comparing it whole also shows a layer that should have gone.
    std::vector<std::pair<int, std::u16string>> out;
    for (int i = 0; i < CVyr3DScene::kLayerCount; ++i)
        if (CVyr3DLayer* p = pRoot->GetLayer(i, 0, 0)) out.emplace_back(i, p->GetName());
    return out;
}

} // namespace

TEST(Lumora3DLibrary, CreatesAndReleasesFrameTheFunctionLogAndHoldTheGlyphContext)
{
    CQueueClock clock;
    CLibraryFolder folder("lib-twice", true);
    // The glyph context is absent before the first create, shared by both objects while either
    // lives, and gone after the last release. The handle is compared again after each step to show
    // that it is kept and not made anew.
    EXPECT_EQ(Lumora3DGlyphDC(), nullptr);
    CLumora3DCommon* pFirst = CreateLumora3DCommon(1);
    ASSERT_NE(pFirst, nullptr);
    const HDC hDC = Lumora3DGlyphDC();
    EXPECT_NE(hDC, nullptr);
    CLumora3DCommon* pSecond = CreateLumora3DCommon(1);
    EXPECT_EQ(Lumora3DGlyphDC(), hDC);
    EXPECT_EQ(ReleaseLumora3DCommon(pFirst), 1);
    EXPECT_EQ(Lumora3DGlyphDC(), hDC);
    EXPECT_EQ(ReleaseLumora3DCommon(pSecond), 1);
    EXPECT_EQ(Lumora3DGlyphDC(), nullptr);
    EXPECT_EQ(Lm3dWindowUsersForTest(), 0);

    const std::string strStars(111, '*');
    // A create writes two records, the start frame and then its own name; a release writes its
    // name first and then the end frame. Both creates come before both releases here, so the log
    // is two create pairs followed by two release pairs.
    const std::string strCreate = Line("\r\n" + strStars + "\r\nStart!!\r\n") + Line("CreateLumora3DCommon()");
    const std::string strRelease = Line("ReleaseLumora3DCommon()") + Line("\r\nEnd!!\r\n" + strStars);
    EXPECT_EQ(folder.FunctionLog(), strCreate + strCreate + strRelease + strRelease);
    const size_t nBefore = folder.FunctionLog().size();
    // The motion loader logs its create and its release by name, without the start and end frames
    // of the scene object.
    EXPECT_EQ(ReleaseLumora3DMotionLoder(CreateLumora3DMotionLoder()), 1);
    EXPECT_EQ(folder.FunctionLog().substr(nBefore),
              Line("CreateLumora3DMotionLoder()") + Line("ReleaseLumora3DMotionLoder()"));

    // A release of nothing only counts (the count never goes below 0);
    // the board hooks and the codec clean-up answer whatever the state.
    EXPECT_EQ(ReleaseLumora3DCommon(nullptr), 1);
    EXPECT_EQ(Lm3dWindowUsersForTest(), 0);
    EXPECT_EQ(Matrox_Initialize(), 1);
    EXPECT_EQ(Matrox_Terminate(), 1);
    GVHQ_Cleanup();
    GVHQ_Cleanup();
}

TEST(Lumora3DLibrary, CreatesAndReleasesOnManyThreadsKeepTheCountsWhole)
{
    CLibraryFolder folder("lib-threads", false);
    // The first create of the process loads the plug-ins; it runs alone.
    ReleaseLumora3DCommon(CreateLumora3DCommon(1));
    // The plug-in users left after one full create and release are taken as the base. The check
    // after the threads is made against this number, so it holds whether or not the count falls
    // back to 0.
    const int nPlugins = Lm3dPluginUsersForTest();
    // Held through the whole test, so the window users can't reach 0 while the threads run. A
    // missing glyph context inside a thread would therefore be a counting mistake and not a normal
    // last release.
    CLumora3DCommon* pHeld = CreateLumora3DCommon(1);
    // Atomic because eight threads may raise it at the same time. The threads just count, and the
    // expectation is checked once on the main thread.
    std::atomic<int> nLostContext {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Each thread makes 40 create and release pairs, 320 in all. With pairs that overlap this
        // often, an update lost between two threads would leave the counts off by at least one at
        // the end.
        threads.emplace_back([&nLostContext] {
            for (int i = 0; i < 40; ++i) {
                CLumora3DCommon* p = CreateLumora3DCommon(1);
                // A user is held throughout: the context never goes away.
                if (!Lumora3DGlyphDC()) ++nLostContext;
                ReleaseLumora3DCommon(p);
            }
        });
    }
    // The counts below are read after all threads have ended, when the held object alone remains:
    // one window user, and one plug-in user above the base.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(nLostContext.load(), 0);
    EXPECT_EQ(Lm3dWindowUsersForTest(), 1);
    EXPECT_EQ(Lm3dPluginUsersForTest(), nPlugins + 1);
    ReleaseLumora3DCommon(pHeld);
    EXPECT_EQ(Lm3dWindowUsersForTest(), 0);
    EXPECT_EQ(Lumora3DGlyphDC(), nullptr);
}

TEST(Lumora3DLibrary, WithoutTheLogFoldersNothingIsWrittenAndAllWorks)
{
    CLibraryFolder folder("lib-nolog", false);
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    ASSERT_NE(pScene, nullptr);
    EXPECT_EQ(pScene->MakeNewScene(), 1);
    EXPECT_NE(pScene->GetScene(), 0);
    EXPECT_EQ(ReleaseLumora3DCommon(pScene), 1);
    EXPECT_TRUE(Lm3dFncLog().GetFolder().IsEmpty());
    // Neither the create, the new scene nor the release may leave anything in the library folder.
    // An empty folder also shows that the library does not make the log folders by itself.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(Lumora3DScene, RecorderLogsAreNumberedByTheObjectsMade)
{
    CLibraryFolder folder("lib-dbg", true);
    // The two objects are made from left to right, so b takes the number after a's. The number
    // itself depends on how many objects the process made before, which is why just the difference
    // is checked.
    CLumora3DScene a(1), b(1);
    const std::string strA = kw::Utf16ToUtf8(a.GetErrorRecorder()->GetLog()->GetPrefix().GetString());
    const std::string strB = kw::Utf16ToUtf8(b.GetErrorRecorder()->GetLog()->GetPrefix().GetString());
    // The prefix is "Dbg", three digits and a dash, 7 characters. Both checks are ASSERTs because
    // the digits are cut out and converted below; with "Dbg004-" for a, the name expected for b is
    // "Dbg005-".
    ASSERT_EQ(strA.size(), 7u);
    ASSERT_EQ(strA.substr(0, 3), "Dbg");
    char szNext[16];
    std::snprintf(szNext, sizeof szNext, "Dbg%03d-", std::stoi(strA.substr(3, 3)) + 1);
    EXPECT_EQ(strB, szNext);
    // The two spellings of the accessor have to lead to one and the same recorder.
    EXPECT_EQ(a.GetErrorRecorder(), a.GetErrorRecoder());
}

namespace {

// What the operations may write to.
struct Outs {
    char16_t text[600] = {};
    int n = -77;
    // The table test reads these back after each operation and expects -7 in all six, since a new
    // object has nothing to report.
    float af[6] = {-7.0f, -7.0f, -7.0f, -7.0f, -7.0f, -7.0f};
    VYR3D_COLOR4F color {};
    uint8_t pixel[4] = {1, 2, 3, 4};
};
// Stands for "returned nothing". Calls without a result are written as (call, kNone), so they fit
// the same function type as those that answer a number.
constexpr double kNone = -12345.0;

// One way to call an operation whatever it returns: numbers are converted to double, and pointers
// become 1.0 when set and 0.0 when null. The expected answer is not kept here but in the library's
// table kLm3dOperations, at the same index.
struct OperationCall {
    int nNumber;
    // A plain function pointer, so the lambdas in the table can't capture anything; whatever they
    // need comes in through the scene and the Outs.
    double (*pfnCall)(CLumora3DCommon& s, Outs& t);   // null: checked apart
    const char* pszLine;                              // the entry line, "" for none
};

// The position of a row is its operation number, and the test checks that. A row left out would
// shift the later ones, and a missing last row would be filled with zeros, so both are caught by
// the number. The calls run on an object without a scene, which is why layer lookups log ID:0
// while operations given an object id log the 7 they were handed. Some rows expect another
// operation's name, such as Load3DScene() for the alias. When an operation's log text changes, its
// row here has to change too.
const OperationCall kCalls[kLm3dOperationCount] = {
    {0, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.SetMoniterMode(static_cast<MoniterMode>(0)), kNone; }, ""},
    {1, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.SetSceneVersion(1u), kNone; }, ""},
    {2, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.MakeNewScene()); }, "MakeNewScene()"},
    {3, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetScene()); }, "GetScene() ID:0"},
    {4, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetSceneText(t.text, 16)); }, ""},
    {5, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SaveSceneText(u"a")); }, ""},
    {6, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetAudioCtrl(nullptr)); }, "SetAudioCtrl()"},
    {7, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetChannel(3)); }, "SetChannel()"},
    {8, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetChannel()); }, ""},
    {9, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetSoundPath(3, u"a")); }, "SetSoundPath() take:3, path:a"},
    {10, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetSoundPath(3, t.text, 3)); }, "GetSoundPath() no:3"},
    {11, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetSoundDelay(3, 3)); }, "SetSoundDelay() no:3"},
    {12, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetSoundDelay(3)); }, "GetSoundDelay() no:3"},
    {13, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.IsExistSound(3)); }, "IsExistSound() no:3"},
    {14, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLayer(3)); }, "GetLayer() ID:0"},
    {15, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.ChangeLayer(3, 3)); }, "ChangeLayer() No1:3, No2:3"},
    {16, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.ChangeLayerInsert(3, 3)); }, "ChangeLayer() InsertNo1:3, No:3"},
    {17, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerPersCenter(3, 1.5f, 1.5f)); }, "SetLayerPersCenter() ID:0"},
    {18, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerCameraZDistance(3, 1.5f)); }, "SetLayerCameraZDistance() ID:0"},
    {19, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetDefaultCameraZDistance(0)); }, ""},
    {20, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerStereoFocalLength(3, 1.5f)); }, "SetLayerStereoFocalLength() ID:0"},
    {21, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLayerStereoFocalLength(3)); }, "GetLayerStereoFocalLength() ID:0"},
    {22, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetBlur(3, 3, 1.5f, 3)); }, "SetBlur() ID:0"},
    {23, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetQGLLayer(3)); }, "GetQGLLayer() ID:0"},
    {24, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved24()); }, ""},
    {25, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved25()); }, ""},
    {26, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved26()); }, ""},
    {27, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved27()); }, ""},
    {28, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved28()); }, ""},
    {29, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved29()); }, ""},
    {30, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved30()); }, ""},
    {31, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved31()); }, ""},
    {32, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved32()); }, ""},
    {33, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved33()); }, ""},
    {34, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.AddObject(3, u"a", u"a")); }, "AddObject() parent:3, type:a, name:a, return:0"},
    {35, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetChildrenNum(3)); }, "GetChildrenNum() parent:3, return:0"},
    {36, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetChild(3, 3)); }, "GetChild() parent:3, index:3, return:0"},
    {37, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetObjectByName(u"a", 3)); }, "GetObjectByName() name:a, no:3, return:0"},
    {38, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetObjectType(7, t.text)); }, "GetObjectType() id:7, type:"},
    {39, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.UpdateObject(7)); }, "UpdateObject() id:7"},
    {40, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetUpdateStamp(7)); }, ""},
    {41, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.IsUpdateStamp(7, 3)); }, ""},
    {42, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetObjectRotate(7, 1.5f, 1.5f, 1.5f)); }, ""},
    {43, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetObjectPosZ(7, 1.5f)); }, ""},
    {44, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetSceneUpdateStamp()); }, ""},
    {45, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.ReadSceneFileStamp(u"a")); }, ""},
    {46, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetBuild3DInfo(7, nullptr, nullptr)); }, "SetBuild3DInfo() ID:7, "},
    {47, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetUserData(7, nullptr, 3)); }, "SetUserData() ID:7"},
    {48, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetUserData(7, &t.n) ? 1.0 : 0.0; }, ""},
    {49, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Load3DScene(u"a")); }, "Load3DScene() file name:a"},
    {50, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Load3DSceneAlias(u"a")); }, "Load3DScene() file name:a"},
    {51, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Save3DScene(u"a")); }, "Save3DScene() file name:a"},
    {52, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.SaveToMemFile() ? 1.0 : 0.0; }, ""},
    {53, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Save3DSceneToMemFile(nullptr)); }, ""},
    {54, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.DeleteMemFile(nullptr)); }, ""},
    {55, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Load3DSceneFromMemFile(nullptr)); }, ""},
    {56, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.InitMotion(7, 3)); }, "InitMotion() ID:7, obj_type:, all:3"},
    {57, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.AttachMotion(7, nullptr, 3)); }, "AttachMotion() ID:7, obj_type:, all:3"},
    {58, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.PutMotionText(7, 3, 3, u"a")); }, "PutMotionText() ID:7, obj_type:, all:3, kind:3, putfilename:a"},
    {59, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Adjust_ExtendTime(7, 1.5f, 3)); }, "Adjust_ExtendTime() ID:7, obj_type:, extime:1.5, all:3"},
    {60, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Adjust_WaitFirst(7, 3, 3)); }, "Adjust_WaitFirst() ID:7, time:3, all:3"},
    {61, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetExtendTime(7, 1.5f)); }, "SetExtendTime() ID:7, ex:1"},
    {62, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetWaitFirst(7, 3)); }, "SetWaitFirst() ID:7, time:3"},
    {63, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetExtendTime(7)); }, ""},
    {64, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetWaitFirst(7)); }, ""},
    {65, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetTakeNum(7)); }, "GetTakeNum() ID:7"},
    {66, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetMotionLength(7, 3)); }, "GetMotionLength() ID:7, take:3"},
    {67, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetExistKeyFrame(7)); }, "GetExistKeyFrame() ID:7"},
    {68, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLive(7, 3, 3)); }, "SetLive() ID:7"},
    {69, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLiveIn(7)); }, "GetLiveIn() ID:7"},
    {70, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLiveOut(7)); }, "GetLiveOut() ID:7"},
    {71, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_All(7, nullptr)); }, "SetMaterialInfo_All() ID:7"},
    {72, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_Front(7, nullptr)); }, "SetMaterialInfo_Front() ID:7"},
    {73, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_Back(7, nullptr)); }, "SetMaterialInfo_Back() ID:7"},
    {74, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_Side(7, nullptr)); }, "SetMaterialInfo_Side() ID:7"},
    {75, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_BebelF(7, nullptr)); }, "SetMaterialInfo_BebelF() ID:7"},
    {76, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_BebelB(7, nullptr)); }, "SetMaterialInfo_BebelB() ID:7"},
    {77, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture() ID:7"},
    {78, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_Front(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture_Front() ID:7"},
    {79, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_Back(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture_Back() ID:7"},
    {80, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_Side(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture_Side() ID:7"},
    {81, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_BebelF(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture_Bebel() ID:7"},
    {82, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_BebelB(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture_Bebel() ID:7"},
    {83, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEnvMapTexture(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetEnvMapTexture() ID:7"},
    {84, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEdgeColor(7, 1.5f, 1.5f, 1.5f, 1.5f)); }, "SetEdgeColor() ID:7"},
    {85, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEdgeTexture(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetEdgeTexture() ID:7"},
    {86, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLineMapTexture(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetLineMapTexture() ID:7"},
    {87, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEffectKind(7, 3)); }, "SetEffectKind() ID:7"},
    {88, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEffectTexture(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetEffectTexture() ID:7"},
    {89, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEffectKindOne(7, 3)); }, "SetEffectKindOne() ID:7"},
    {90, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEffectTextureOne(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetEffectTextureOne() ID:7"},
    {91, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexMemStreaming(3)); }, "SetTexMemStreaming()"},
    {92, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Remove3DScene()); }, "Remove3DScene() file name:"},
    {93, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.ForwardRootQuery(3, 3) ? 1.0 : 0.0; }, ""},
    {94, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.DoCapture(nullptr, nullptr, 3, 3, 3, 3, 3, 3, 3)); }, ""},
    {95, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.DoCaptureMag(nullptr, nullptr, 3, 3, 1.5f, 3, 3, 3, 3, 3)); }, ""},
    {96, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetBaseLight(nullptr)); }, "SetBaseLight()"},
    {97, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SelectScene(nullptr)); }, ""},
    {98, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SwapCurrentScene(3)); }, ""},
    {99, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetRoot() ? 1.0 : 0.0; }, ""},
    {100, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetStoredScene(3) ? 1.0 : 0.0; }, ""},
    {101, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.FindStoredScene(nullptr)); }, ""},
    {102, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.IsCurrentScene(nullptr)); }, ""},
    {103, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.DetachScene() ? 1.0 : 0.0; }, ""},
    {104, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.AttachCurrentScene(nullptr)); }, ""},
    {105, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetSceneTakeNum()); }, "GetSceneTakeNum()"},
    {106, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffectInfo(7, static_cast<VYR3D_2DEffect_Type>(0), static_cast<VYR3D_2DEffect_Direction>(0), static_cast<VYR3D_2DEffect_Take>(0))); }, "Set2DEffectInfo() ID:7"},
    {107, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffect_Type(7, static_cast<VYR3D_2DEffect_Take>(0))); }, "Get2DEffect_Type() ID:7"},
    {108, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffect_Direction(7, static_cast<VYR3D_2DEffect_Take>(0))); }, "Get2DEffect_Direction() ID:7"},
    {109, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffectSpeed(7, 1.5f, static_cast<VYR3D_2DEffect_Take>(0))); }, "Set2DEffectSpeed() ID:7"},
    {110, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffectSpeed(7, static_cast<VYR3D_2DEffect_Take>(0))); }, "Get2DEffectSpeed() ID:7"},
    {111, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffectFirstDelay(7, 3, static_cast<VYR3D_2DEffect_Take>(0))); }, "Set2DEffectFirstDelay() ID:7"},
    {112, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffectFirstDelay(7, static_cast<VYR3D_2DEffect_Take>(0))); }, "Get2DEffectFirstDelay() ID:7"},
    {113, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffectBoundingBox(7, 1.5f, 1.5f, 1.5f, 1.5f)); }, "Set2DEffectBoundingBox() ID:7"},
    {114, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffectBoundingBox(7, &t.af[0], &t.af[1], &t.af[2], &t.af[3])); }, ""},
    {115, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffect_TexCood(7, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f)); }, "Set2DEffect_TexCood() ID:7"},
    {116, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffect_3DDVEMatriArray(7, &t.af[0], 3, static_cast<VYR3D_2DEffect_Take>(0))); }, "Set2DEffect_3DDVEMatriArray() ID:7"},
    {117, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffect_3DDVEMatriArray_Num(7, static_cast<VYR3D_2DEffect_Take>(0))); }, "Get2DEffect_3DDVEMatriArray_Num() ID:7"},
    {118, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffect_3DDVEMatriArray(7, &t.af[0], static_cast<VYR3D_2DEffect_Take>(0))); }, "Get2DEffect_3DDVEMatriArray() ID:7"},
    {119, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffect_SoftWipeWidth(7, 1.5f, static_cast<VYR3D_2DEffect_Take>(0))); }, "Set2DEffect_SoftWipeWidth() ID:7"},
    {120, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffect_SoftWipeWidth(7, static_cast<VYR3D_2DEffect_Take>(0))); }, ""},
    {121, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetContinuityMode(7, 3)); }, "SetContinuityMode() ID:7"},
    {122, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved122()); }, ""},
    {123, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetEffectNum()); }, ""},
    {124, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectTitle(t.text, 3), kNone; }, ""},
    {125, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectTitleN(t.text, 3, 3), kNone; }, ""},
    {126, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectName(t.text, 3), kNone; }, ""},
    {127, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectNameN(t.text, 3, 3), kNone; }, ""},
    {128, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetEffectTypeNum(3)); }, ""},
    {129, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectTypeTitle(t.text, 3, 3), kNone; }, ""},
    {130, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectTypeTitleN(t.text, 3, 3, 3), kNone; }, ""},
    {131, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectTypeName(t.text, 3, 3), kNone; }, ""},
    {132, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetEffectTypeNameN(t.text, 3, 3, 3), kNone; }, ""},
    {133, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Set2DEffect_Plugin(7, u"a", u"a", static_cast<VYR3D_2DEffect_Take>(0))); }, "Set2DEffect_Plugin() ID:7"},
    {134, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetGoTakeNoMode(7, 3, static_cast<VYR3D_2DEffect_Take>(0))); }, "SetGoTakeNoMode() ID:7"},
    {135, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetGoTakeNoMode(7, static_cast<VYR3D_2DEffect_Take>(0))); }, "GetGoTakeNoMode() ID:7"},
    {136, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Get2DEffect_NowPlugin(7, t.text, t.text, static_cast<VYR3D_2DEffect_Take>(0))); }, "Get2DEffect_NowPlugin() ID:7"},
    {137, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetFilter_Type(7, static_cast<VYR3D_2DEffect_FilterType>(0), 3)); }, "SetFilter_Type() ID:7"},
    {138, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetFilter_Type(7)); }, "GetFilter_Type() ID:7"},
    {139, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetFilter_Direction(7)); }, "GetFilter_Direction() ID:7"},
    {140, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetFilter_Parameter(7, 3, 3, 3, 3)); }, "SetFilter_Parameter() ID:7"},
    {141, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetFilter_Parameter(7, &t.n, &t.n, &t.n, &t.n)); }, "GetFilter_Parameter() ID:7"},
    {142, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetFilter_LightingParameter(7, 1.5f, 1.5f, VYR3D_COLOR4F {}, 1.5f, 1.5f, 1.5f)); }, "SetFilter_LightingParameter() ID:7"},
    {143, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetFilter_LightingParameter(7, &t.af[0], &t.af[1], &t.color, &t.af[2], &t.af[3], &t.af[4])); }, "GetFilter_LightingParameter() ID:7"},
    {144, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerGroupNo(3, 3)); }, ""},
    {145, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLayerGroupNo(3)); }, ""},
    {146, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLayerGroupLength(3)); }, ""},
    {147, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLayerNoInGroup(3, 3)); }, ""},
    {148, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetLayerIDInGroup(3, 3)); }, ""},
    {149, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.DeleteLayersInGroup(3)); }, ""},
    {150, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerFlagInGroup(3, 3)); }, ""},
    {151, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerPersCenterInGroup(3, 1.5f, 1.5f)); }, ""},
    {152, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerCameraZDistanceInGroup(3, 1.5f)); }, ""},
    {153, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetLayerGroupParallelProjection(3, 3)); }, ""},
    {154, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.JoinLayersToStored(3, 3, 3, 3, 3)); }, ""},
    {155, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.AttachScene_CurrentFromTemp(3, 3, 3, 3, 3)); }, ""},
    {156, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_MLine_All(7, nullptr)); }, ""},
    {157, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_MLine_Front(7, nullptr)); }, ""},
    {158, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_MLine_Back(7, nullptr)); }, ""},
    {159, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_MLine_Side(7, nullptr)); }, ""},
    {160, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_MLine_BebelF(7, nullptr)); }, ""},
    {161, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_MLine_BebelB(7, nullptr)); }, ""},
    {162, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_MLine_All(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, ""},
    {163, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_MLine_Front(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, ""},
    {164, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_MLine_Back(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, ""},
    {165, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_MLine_Side(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, ""},
    {166, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_MLine_BebelF(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, ""},
    {167, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_MLine_BebelB(7, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, ""},
    {168, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.InitMotion_MLine(7)); }, "InitMotion_MLine() ID:7"},
    {169, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.AttachMotion_MLine(7, nullptr, 3, 3, 3)); }, "AttachMotion_MLine() ID:7"},
    {170, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTextureFrameAll(3, 3)); }, ""},
    {171, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetRandomMotion_MLine(7, 3)); }, "SetRandomMotion_MLine() ID:7"},
    {172, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetRandomMotion_MLine(7, &t.n)); }, ""},
    {173, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMorionDelay_MLine(7, 3, 3)); }, ""},
    {174, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetMorionDelay_MLine(7, &t.n, &t.n)); }, "GetMorionDelay_MLine() ID:7"},
    {175, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetDrawLayerMaskFlag(3, 3)); }, ""},
    {176, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetRenderingLayerMode(3, static_cast<VYR3D_RENDERING_LAYER_MODE>(0))); }, "SetRenderingLayerMode() ID:3"},
    {177, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.LoadCollada(u"a")); }, ""},
    {178, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.ReleaseImportModel(u"a")); }, ""},
    {179, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.SetImportPoolMode(3), kNone; }, ""},
    {180, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.DeleteImportCache(u"a"), kNone; }, ""},
    {181, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetColladaTextureCount(u"a")); }, ""},
    {182, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetColladaTextureUri(u"a", 3, t.text, 3)); }, ""},
    {183, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.ReleaseImportTextures(u"a")); }, ""},
    {184, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetImportTextureByIndex(u"a", 3, nullptr, 3, 3, 3)); }, ""},
    {185, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetImportTextureByName(u"a", u"a", nullptr, 3, 3, 3)); }, ""},
    {186, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetFilePath_ImportObject(7, u"a")); }, "SetFilePath_ImportObject() ID:7"},
    {187, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetSizeAdjust_ImportObject(7, static_cast<VYR3D_ImportSizeAdjust>(0))); }, "SetSizeAdjust_ImportObject() ID:7"},
    {188, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetManualAdjust_ImportObject(7, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f)); }, "SetManualAdjust_ImportObject() ID:7"},
    {189, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_ImportObject(7, 3, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture_ImportObject() ID:7"},
    {190, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTransRevision(7, 3)); }, "SetTransRevision() ID:7"},
    {191, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetEnableImportLight(7, 3)); }, "SetEnableImportLight() ID:7"},
    {192, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTransSort(7, 3)); }, "SetTransSort() ID:7"},
    {193, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMapEnvMode_ImportObject(7, 3)); }, ""},
    {194, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.AddMotion(7, 3, 3, nullptr)); }, "AddMotion() ID:7"},
    {195, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.SetRootTimeScale(1.5f), kNone; }, ""},
    {196, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetRootTimeScale()); }, ""},
    {197, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.SetRootFrameOffset(3), kNone; }, ""},
    {198, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetRootFrameOffset()); }, ""},
    {199, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.AddRootTake(3)); }, ""},
    {200, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetRootTakeCount()); }, ""},
    {201, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetRootTakeAt(3)); }, ""},
    {202, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.RemoveRootTakeAt(3), kNone; }, ""},
    {203, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.SetRootTakeIndex(3), kNone; }, ""},
    {204, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetRootFlag()); }, ""},
    {205, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetRootTakeIndex()); }, ""},
    {206, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetDepuryInputSDITexture(t.pixel, 1, 1)); }, ""},
    {207, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SearchUseFilePath()); }, ""},
    {208, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetUseFilePathNum()); }, ""},
    {209, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetUseFilePath(nullptr)); }, ""},
    {210, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.ReassignID_MoviePlayer(3)); }, ""},
    {211, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetMaxID_MoviePlayer()); }, ""},
    {212, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetStencil(7, 3)); }, "SetStencil() ID:7"},
    {213, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.GetStencil(7)); }, ""},
    {214, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetAR_ID(7, 3)); }, "SetAR_ID() ID:7"},
    {215, nullptr, ""},
    {216, nullptr, ""},
    {217, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.MakeMesh_Plugins(nullptr)); }, ""},
    {218, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.ReleaseMesh_Plugins(nullptr)); }, ""},
    {219, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Reserved219()); }, ""},
    {220, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.Attach3DScene(u"a")); }, "Attach3DScene() file name:a"},
    {221, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.JoinUnderLayer(3)); }, "JoinUnderLayer() layerno:3"},
    {222, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetRoot2() ? 1.0 : 0.0; }, ""},
    {223, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return s.GetStoredSceneDirect(3) ? 1.0 : 0.0; }, ""},
    {224, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetTexture_MLine(7, 3, nullptr, nullptr, static_cast<MemReleaseMode>(0))); }, "SetTexture_MLine() ID:7"},
    {225, [](CLumora3DCommon& s, [[maybe_unused]] Outs& t) { return double(s.SetMaterialInfo_MLine(7, 3, nullptr)); }, "SetMaterialInfo_MLine() ID:7"},
};

} // namespace

TEST(Lumora3DScene, EveryOperationOfANewObjectAnswersAndLogsAsItsTableSays)
{
    CQueueClock clock;
    CLibraryFolder folder("lib-table", true);
    // Points the function log at the folder.
    ReleaseLumora3DCommon(CreateLumora3DCommon(1));
    for (int i = 0; i < kLm3dOperationCount; ++i) {
        // The library's table and the one above are walked side by side. The two ASSERTs on the
        // number stop the test as soon as they drift apart, as the later comparisons would then
        // blame the wrong operation.
        const Lm3dOperation& op = kLm3dOperations[i];
        const OperationCall& call = kCalls[i];
        SCOPED_TRACE(op.pszName);
        ASSERT_EQ(op.nNumber, i);
        ASSERT_EQ(call.nNumber, i);
        // A new object for each operation, so that MakeNewScene or SetChannel in one row can't
        // change the answer of a later one.
        auto pScene = std::make_unique<CLumora3DScene>(1);
        Outs outs;
        // Measured after the object is built, so whatever its construction may log does not count
        // towards the operation.
        const size_t nBefore = folder.FunctionLog().size();
        // The recorder operations are the exception to the rule that a new object has little to
        // give: they answer a real pointer. Their rows have no call, and the pointer is checked
        // here instead.
        if (op.answer == Lm3dAnswer::Recorder) {
            EXPECT_NE(pScene->GetErrorRecorder(), nullptr);
        } else if (call.pfnCall) {
            const double fGot = call.pfnCall(*pScene, outs);
            EXPECT_EQ(fGot, op.answer == Lm3dAnswer::None ? kNone : op.fValue);
        }
        const std::string strLog = folder.FunctionLog().substr(nBefore);
        // An empty line text means that the operation must log nothing at all. One with a text
        // must log exactly that one record.
        EXPECT_EQ(strLog, *call.pszLine ? Line(call.pszLine) : "");
        // Read-back operations without an answer leave the caller's memory.
        for (float f : outs.af) EXPECT_EQ(f, -7.0f);
    }
    // One row per slot name.
    std::set<std::string> names;
    // insert() answers false in second for a name already in the set, so a name used for two
    // operations is reported here by its text.
    for (const Lm3dOperation& op : kLm3dOperations) EXPECT_TRUE(names.insert(op.pszName).second) << op.pszName;
}

TEST(Lumora3DScene, UnitConstantsAndTheReductionScaling)
{
    CLumora3DScene scene(1);
    EXPECT_EQ(Lm3dUnitSize(), 0.07670621573925018f);
    EXPECT_EQ(Lm3dUnitDistance(), 1303.67529296875f);
    // Just the sign of the argument counts: negative halves the distance, zero keeps it and
    // positive doubles it. So -3 gives 651.84 and 7 gives 2607.35 from 1303.68, and the size of
    // the number plays no part.
    const struct {
        int nSign;
        float fDistance;
    } kDistances[] = {{-3, 651.837646484375f}, {0, 1303.67529296875f}, {7, 2607.3505859375f}};
    for (const auto& c : kDistances) EXPECT_EQ(scene.GetDefaultCameraZDistance(c.nSign), c.fDistance) << c.nSign;
    // Mode 1 halves and mode 2 quarters, so 80 becomes 40 or 20. Modes that mean neither, here 0,
    // 5 and -1, pass the value through.
    const struct {
        int nMode;
        float fIn, fOut;
    } kScales[] = {{0, 80.0f, 80.0f}, {1, 80.0f, 40.0f}, {2, 80.0f, 20.0f}, {5, 80.0f, 80.0f}, {-1, 80.0f, 80.0f}};
    for (const auto& c : kScales) EXPECT_EQ(Lm3dReduce(c.nMode, c.fIn), c.fOut) << c.nMode;
}

TEST(Lumora3DScene, StoredScenesSwapSelectDetachAndAttach)
{
    CLumora3DScene scene(1);
    // Out of range, compared unsigned: nothing changes.
    for (int nIndex : {128, -1, 1000}) {
        SCOPED_TRACE(nIndex);
        EXPECT_EQ(scene.SwapCurrentScene(nIndex), 0);
        EXPECT_EQ(scene.GetStoredScene(nIndex), nullptr);
        EXPECT_EQ(scene.GetStoredSceneDirect(nIndex), nullptr);
    }
    // A fresh object: the swap is of two empties.
    EXPECT_EQ(scene.SwapCurrentScene(0), 1);
    EXPECT_EQ(scene.GetRoot(), nullptr);
    EXPECT_EQ(scene.GetStoredScene(0), nullptr);
    // An object without a current scene answers 0 as the scene's id, so 0 can't be taken for a
    // real scene.
    EXPECT_EQ(scene.GetScene(), 0);

    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pFirst = scene.GetRoot();
    EXPECT_EQ(scene.GetScene(), pFirst->GetID());
    // The swap exchanges the current scene with slot 3. The slot was empty, so the object is left
    // without a root, and MakeNewScene below fills that place without touching the stored scene.
    EXPECT_EQ(scene.SwapCurrentScene(3), 1);
    EXPECT_EQ(scene.GetRoot(), nullptr);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pSecond = scene.GetRoot();
    EXPECT_NE(pSecond->GetID(), pFirst->GetID());
    EXPECT_EQ(scene.GetStoredScene(3), pFirst);
    EXPECT_EQ(scene.GetStoredSceneDirect(3), pFirst);
    EXPECT_EQ(scene.FindStoredScene(pFirst), 3);
    // The search covers the stored slots and not the current scene, so pSecond is not found
    // although the object holds it. A null pointer is not matched with one of the empty slots
    // either.
    EXPECT_EQ(scene.FindStoredScene(pSecond), -1);
    EXPECT_EQ(scene.FindStoredScene(nullptr), -1);
    EXPECT_EQ(scene.IsCurrentScene(pSecond), 1);
    EXPECT_EQ(scene.IsCurrentScene(pFirst), 0);
    // Selecting a stored scene is a swap with its slot: pFirst leaves slot 3 and becomes current,
    // and pSecond takes its place there.
    EXPECT_EQ(scene.SelectScene(pFirst), 1);
    EXPECT_EQ(scene.GetRoot(), pFirst);
    EXPECT_EQ(scene.GetRoot2(), pFirst);
    EXPECT_EQ(scene.GetStoredScene(3), pSecond);
    // Selecting the scene that is already current succeeds and leaves the slots as they are.
    EXPECT_EQ(scene.SelectScene(pFirst), 1);
    EXPECT_EQ(scene.GetStoredScene(3), pSecond);
    EXPECT_EQ(scene.SelectScene(nullptr), 0);

    // Detached, the root is the caller's until it is attached again.
    CVyr3DScene* pDetached = scene.DetachScene();
    EXPECT_EQ(pDetached, pFirst);
    EXPECT_EQ(scene.GetRoot(), nullptr);
    // A detached root is in no slot and is not current, so it can't be selected;
    // AttachCurrentScene is the way back.
    EXPECT_EQ(scene.SelectScene(pDetached), 0);
    EXPECT_EQ(scene.AttachCurrentScene(pDetached), 1);
    EXPECT_EQ(scene.GetRoot(), pFirst);
    // Attaching the current root again keeps it alive.
    EXPECT_EQ(scene.AttachCurrentScene(pFirst), 1);
    EXPECT_EQ(scene.GetRoot(), pFirst);
    // Asks the root to do some work, since comparing its address alone would not show that it is
    // still alive.
    EXPECT_EQ(pFirst->GetLayer(0, 1, 1) != nullptr, true);
    EXPECT_EQ(scene.Remove3DScene(), 1);
    EXPECT_EQ(scene.GetRoot(), nullptr);
    // Remove3DScene clears the current scene and leaves the stored ones in their slots.
    EXPECT_EQ(scene.GetStoredScene(3), pSecond);
}

// The root is detached and its maker destroyed, and then the recorder, atlas and pool are used
// through the root. Comparing pointers would not be enough, as a freed object can keep its
// address, so each is also made to do something.
TEST(Lumora3DScene, AHandedOutRootKeepsItsRecorderAtlasAndPoolPastTheObjectThatMadeIt)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    // A pool that records into the recorder it was given when it is freed.
    struct Pool {
        // The face through which the pool reaches its recorder. The release hook calls it, so the
        // recorder has to be alive until the pool has been freed.
        CGetErrorRecoder* pFace;
    };
    // Static, because the hooks are plain functions without captures and could not reach a local
    // variable. The next line resets it, so a test repeated in one process starts from 0 again.
    static int s_nReleased = 0;
    s_nReleased = 0;
    // Set before the scene object is made, so that its pool already comes from these hooks.
    Lm3dSetModelPoolHooks([](CGetErrorRecoder* pFace) -> void* { return new Pool {pFace}; },
                          [](void* p) {
                              auto* pPool = static_cast<Pool*>(p);
                              pPool->pFace->GetErrorRecoder()->SetInitError(u"Pool", u"end", 1, p);
                              delete pPool;
                              ++s_nReleased;
                          });
    // Takes the hooks out again even when an ASSERT leaves the test early. It is declared before
    // pScene and so is destroyed after it, which keeps the release hook in place while the scene
    // object frees its pool.
    struct Unhook {
        ~Unhook() { Lm3dSetModelPoolHooks(nullptr, nullptr); }
    } unhook;
    auto pScene = std::make_unique<CLumora3DScene>(1);
    ASSERT_EQ(pScene->MakeNewScene(), 1);
    // From here on the test owns the root and has to delete it itself.
    CVyr3DScene* pRoot = pScene->DetachScene();
    void* pPool = pRoot->GetImportPool();
    ASSERT_NE(pPool, nullptr);
    // A still of the root's meshes, held in the atlas they draw from.
    CTextureDataSet* pAtlas = pRoot->GetTextureAtlas();
    ASSERT_NE(pAtlas, nullptr);
    // Four pixels of 4 bytes, with different colour values and full alpha, matching the width 2,
    // height 2 and 32 bits given to AddImage.
    const uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    const int nStill = pAtlas->AddImage(2, 2, 32, pixels);
    ASSERT_NE(nStill, 0);
    CErrorRecoder* pRecorder = pRoot->GetErrorRecoder();
    ASSERT_EQ(pRecorder, pScene->GetErrorRecorder());

    // Destroys the object that made the root. The pool must not be released by this, because the
    // detached root still uses it.
    pScene.reset();
    // All three still answer for the root the caller keeps.
    EXPECT_EQ(s_nReleased, 0);
    EXPECT_EQ(pRoot->GetImportPool(), pPool);
    EXPECT_EQ(pRoot->GetErrorRecoder(), pRecorder);
    // Writes a record through the kept pointer, which puts the recorder to use after its maker is
    // gone.
    pRecorder->SetInitError(u"Test", u"after", 1, pRoot);
    EXPECT_EQ(pRoot->GetTextureAtlas(), pAtlas);
    TextureAtlasEntry entry {};
    EXPECT_EQ(pAtlas->GetImage(nStill, &entry), 1);
    // Removing the image and failing to find it again shows that the atlas still keeps its list,
    // and it leaves nothing of the test behind.
    pAtlas->RemoveImage(nStill);
    EXPECT_EQ(pAtlas->GetImage(nStill, &entry), 0);
    // The last root frees the pool, once; without a root handed out the
    // scene object does.
    delete pRoot;
    EXPECT_EQ(s_nReleased, 1);
    {
        // The ordinary case: the root stays with its object, and both go at the end of this block.
        // The count rises from 1 to 2, so this second pool is freed once as well.
        CLumora3DScene other(1);
        other.MakeNewScene();
    }
    EXPECT_EQ(s_nReleased, 2);
}

TEST(Lumora3DScene, NewRootsCarryTheObjectsSettings)
{
    // The number given to the constructor becomes the scene mode of the roots the object makes.
    CLumora3DScene scene(5);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pRoot = scene.GetRoot();
    EXPECT_EQ(pRoot->GetSceneMode(), 5);
    // The owner is kept as an untyped pointer, so the comparison uses the address of the
    // CLumora3DCommon base that plug-ins are given.
    EXPECT_EQ(pRoot->GetPluginOwner(), static_cast<CLumora3DCommon*>(&scene));
    EXPECT_EQ(pRoot->GetTextureAtlas(), scene.GetTextureAtlas());
    EXPECT_NE(scene.GetTextureAtlas(), nullptr);
    EXPECT_EQ(pRoot->GetErrorRecoder(), scene.GetErrorRecorder());
    // The SDI substitute: 64 x 64 opaque black.
    const std::vector<uint8_t>& sdi = scene.GetSdiPicture();
    ASSERT_EQ(sdi.size(), 64u * 64u * 4u);
    // Pixels have 4 bytes and the last one is alpha, so the indexes 3, 7, 11 and so on hold 255
    // and the others 0. ASSERT ends the test at the first wrong byte instead of reporting
    // thousands.
    for (size_t i = 0; i < sdi.size(); ++i) ASSERT_EQ(sdi[i], i % 4 == 3 ? 255 : 0) << i;
    // A later version number takes effect with the next root, as the mode 7 read after another
    // MakeNewScene shows.
    scene.SetSceneVersion(7);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    EXPECT_EQ(scene.GetRoot()->GetSceneMode(), 7);

    // A new substitute picture is copied; a picture of no size is refused.
    const uint8_t kPixels[2 * 1 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(scene.SetDepuryInputSDITexture(const_cast<uint8_t*>(kPixels), 2, 1), 1);
    EXPECT_EQ(scene.GetSdiPicture(), std::vector<uint8_t>(kPixels, kPixels + 8));
    EXPECT_EQ(scene.SetDepuryInputSDITexture(nullptr, 2, 1), 0);
    EXPECT_EQ(scene.SetDepuryInputSDITexture(const_cast<uint8_t*>(kPixels), 0, 1), 0);
    EXPECT_EQ(scene.SetDepuryInputSDITexture(const_cast<uint8_t*>(kPixels), 2, -1), 0);
    // The three refused calls, with a null picture, a zero width and a negative height, left the 8
    // bytes of the 2 by 1 picture in place.
    EXPECT_EQ(scene.GetSdiPicture().size(), 8u);
}

// The scene object remembers the last object found, by pointer. An operation that may delete that
// object, or take its scene away, has to drop the pointer, or the next lookup of the same id could
// return freed memory. A new operation of this kind needs a row here.
TEST(Lumora3DScene, OperationsThatMayDeleteObjectsForgetTheLastOneFound)
{
    const struct {
        const char* pszName;
        std::function<void(CLumora3DScene&)> fn;
    } kCases[] = {
        {"MakeNewScene", [](CLumora3DScene& s) { s.MakeNewScene(); }},
        {"Remove3DScene", [](CLumora3DScene& s) { s.Remove3DScene(); }},
        {"SwapCurrentScene", [](CLumora3DScene& s) { s.SwapCurrentScene(4); }},
        {"DetachScene", [](CLumora3DScene& s) { delete s.DetachScene(); }},
        {"AttachCurrentScene", [](CLumora3DScene& s) { s.AttachCurrentScene(nullptr); }},
        {"DeleteLayersInGroup", [](CLumora3DScene& s) { s.DeleteLayersInGroup(-1); }},
        {"JoinLayersToStored", [](CLumora3DScene& s) { s.JoinLayersToStored(4, -1, 0, 0, 0); }},
        {"AttachScene_CurrentFromTemp", [](CLumora3DScene& s) { s.AttachScene_CurrentFromTemp(4, -1, 0, 0, 0); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CLumora3DScene scene(1);
        ASSERT_EQ(scene.MakeNewScene(), 1);
        // Leaves one scene in slot 4 and makes another current, so the rows that swap or join have
        // a scene on both sides to work with.
        scene.SwapCurrentScene(4);
        ASSERT_EQ(scene.MakeNewScene(), 1);
        CVyr3DLayer* pLayer = scene.GetRoot()->GetLayer(2, 1, 1);
        const int nId = pLayer->GetID();
        // Put in by hand, because the layer was taken from the root directly and no lookup by id
        // has remembered it.
        scene.SetLastObject(pLayer);
        EXPECT_EQ(scene.FindObject(nId), pLayer);
        c.fn(scene);
        // Checks the remembered pointer itself. After some rows the layer no longer exists, so
        // pLayer must not be used any more.
        EXPECT_EQ(scene.GetLastObject(), nullptr);
    }
}

TEST(Lumora3DScene, LayerGroupsCountFindAndSetTheirLayersInNumberOrder)
{
    CLumora3DScene scene(1);
    // Without a scene a search for a number answers -1, as 0 is a valid layer or group number,
    // while counts and the delete answer 0.
    EXPECT_EQ(scene.GetLayerGroupNo(1), -1);
    EXPECT_EQ(scene.GetLayerNoInGroup(2, 0), -1);
    EXPECT_EQ(scene.GetLayerGroupLength(-1), 0);
    EXPECT_EQ(scene.DeleteLayersInGroup(2), 0);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pRoot = scene.GetRoot();
    // Made in the order 7, 4, 1, so an answer that followed the order of creation would differ
    // from the order by number expected below.
    CVyr3DLayer* p7 = AddLayer(pRoot, 7, 2);
    AddLayer(pRoot, 4, 0);
    AddLayer(pRoot, 1, 2);
    EXPECT_EQ(scene.GetLayerNoInGroup(2, 0), 1);
    EXPECT_EQ(scene.GetLayerNoInGroup(2, 1), 7);
    EXPECT_EQ(scene.GetLayerNoInGroup(2, 2), -1);
    // Group -1 stands for all groups. The layers in number order are 1, 4 and 7, so index 1 gives
    // 4, whereas index 1 within group 2 gives 7.
    EXPECT_EQ(scene.GetLayerNoInGroup(-1, 1), 4);
    EXPECT_EQ(scene.GetLayerIDInGroup(2, 1), p7->GetID());
    // Ids use 0 for "none", unlike the layer numbers above, which use -1.
    EXPECT_EQ(scene.GetLayerIDInGroup(2, 2), 0);
    EXPECT_EQ(scene.GetLayerGroupLength(-1), 3);
    EXPECT_EQ(scene.GetLayerGroupLength(2), 2);
    EXPECT_EQ(scene.GetLayerGroupLength(9), 0);
    EXPECT_EQ(scene.GetLayerGroupNo(7), 2);
    EXPECT_EQ(scene.GetLayerGroupNo(5), -1);
    EXPECT_EQ(scene.GetLayerGroupNo(256), -1);
    // Layer 5 does not exist, and giving it a group does not make it.
    EXPECT_EQ(scene.SetLayerGroupNo(5, 1), 0);
    // Layer 4 joins group 2 just long enough to be counted and then returns to group 0, where it
    // serves below as the layer that must stay unchanged.
    EXPECT_EQ(scene.SetLayerGroupNo(4, 2), 1);
    EXPECT_EQ(scene.GetLayerGroupLength(2), 3);
    EXPECT_EQ(scene.SetLayerGroupNo(4, 0), 1);

    // Settings reach the group's layers only, pixel values reduced.
    scene.SetMoniterMode(MoniterMode(2));
    // Mode 2 quarters the values: the centre 80, -40 becomes 20, -10 and the distance 400 becomes
    // 100. The distance is reduced in this call for a group, while SetLayerCameraZDistance for a
    // single layer takes it unchanged.
    EXPECT_EQ(scene.SetLayerPersCenterInGroup(2, 80.0f, -40.0f), 1);
    EXPECT_EQ(scene.SetLayerCameraZDistanceInGroup(2, 400.0f), 1);
    EXPECT_EQ(scene.SetLayerGroupParallelProjection(2, 1), 1);
    // A flag of 0 hides the layers of the group.
    EXPECT_EQ(scene.SetLayerFlagInGroup(2, 0), 1);
    float afCentre[2];
    p7->GetPersCenter(afCentre);
    EXPECT_EQ(afCentre[0], 20.0f);
    EXPECT_EQ(afCentre[1], -10.0f);
    EXPECT_EQ(p7->GetCameraZDistance(), 100.0f);
    EXPECT_EQ(p7->GetOrthographic(), 1);
    EXPECT_FALSE(p7->IsVisible());
    CVyr3DLayer* p4 = pRoot->GetLayer(4, 0, 0);
    EXPECT_EQ(p4->GetOrthographic(), 0);
    EXPECT_TRUE(p4->IsVisible());

    // Deletes layers 1 and 7, after which p7 points at nothing that may be used. Layer 4 is looked
    // up again through the root.
    EXPECT_EQ(scene.DeleteLayersInGroup(2), 1);
    EXPECT_EQ(LayerNames(pRoot).size(), 1u);
    EXPECT_NE(pRoot->GetLayer(4, 0, 0), nullptr);
    // The group is empty by now, yet the answer is still 1; the 0 at the top of the test came from
    // having no scene.
    EXPECT_EQ(scene.DeleteLayersInGroup(2), 1);
    EXPECT_EQ(scene.DeleteLayersInGroup(-1), 1);
    EXPECT_TRUE(LayerNames(pRoot).empty());
}

// Both joins do the same work in opposite directions. The layers of one group leave the source and
// go before (position 0) or after (position 1) the layers of the destination, whose numbers are
// then closed up from 0. The moved layers get the smallest group number that the destination does
// not use yet.
TEST(Lumora3DScene, JoinsMoveAGroupUnderTheSmallestFreeGroupNumber)
{
    using Layers = std::vector<std::pair<int, std::u16string>>;
    struct Layer {
        int nNumber, nGroup;
        const char16_t* pszName;
    };
    // The source always holds layers 3 and 5 of group 6 and layer 4 of
    // group 1; group 6 is joined.
    const struct {
        // In the first row s3 and s5 go in front, so d2 and d9 end at 2 and 3 although d2 and d9
        // began at 2 and 9. The groups in use decide the answer: 0 and 1 give 2, 0, 1 and 3 also
        // give 2, and 1 and 3 give 0.
        bool bToStored;             // JoinLayersToStored, else the other way
        int nPosition;
        std::vector<Layer> destination;
        Layers expect;
        int nGroup;
    } kCases[] = {
        {true, 0, {{2, 0, u"d2"}, {9, 1, u"d9"}}, {{0, u"s3"}, {1, u"s5"}, {2, u"d2"}, {3, u"d9"}}, 2},
        {true, 1, {{2, 0, u"d2"}, {9, 1, u"d9"}}, {{0, u"d2"}, {1, u"d9"}, {2, u"s3"}, {3, u"s5"}}, 2},
        {false, 1, {{2, 0, u"d2"}, {9, 1, u"d9"}, {12, 3, u"d12"}},
         {{0, u"d2"}, {1, u"d9"}, {2, u"d12"}, {3, u"s3"}, {4, u"s5"}}, 2},
        {false, 0, {{2, 1, u"d2"}, {9, 3, u"d9"}}, {{0, u"s3"}, {1, u"s5"}, {2, u"d2"}, {3, u"d9"}}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bToStored << " " << c.nPosition << " " << c.destination.size());
        CLumora3DScene scene(1);
        // Makes the source as the current scene; the caller swaps it into the slot when it is to
        // be the stored one. Layer 4, between the two that move, shows that the choice goes by
        // group and not by a range of numbers.
        const auto makeSource = [&]() {
            EXPECT_EQ(scene.MakeNewScene(), 1);
            CVyr3DScene* p = scene.GetRoot();
            for (const Layer& l : std::vector<Layer> {{3, 6, u"s3"}, {5, 6, u"s5"}, {4, 1, u"s4"}})
                AddLayer(p, l.nNumber, l.nGroup)->SetName(l.pszName);
            VYR3D_LIGHT_INFO light = Lm3dDefaultSceneLight();
            light.Position[0] = 80.0f;
            // Set on the root itself while no reduction is in force, so the position is still 80
            // when the join begins.
            p->SetBaseLight(&light, 0);
            return p;
        };
        const auto makeDestination = [&]() {
            EXPECT_EQ(scene.MakeNewScene(), 1);
            CVyr3DScene* p = scene.GetRoot();
            for (const Layer& l : c.destination) AddLayer(p, l.nNumber, l.nGroup)->SetName(l.pszName);
            return p;
        };
        // Whichever is built first goes to stored scene 2.
        CVyr3DScene* pSource = nullptr;
        CVyr3DScene* pDestination = nullptr;
        // JoinLayersToStored moves from the current scene into the slot, and the other call from
        // the slot into the current scene. The scene built first is swapped away, so the roles
        // follow from the order in which the two are made.
        if (c.bToStored) {
            pDestination = makeDestination();
            scene.SwapCurrentScene(2);
            pSource = makeSource();
        } else {
            pSource = makeSource();
            scene.SwapCurrentScene(2);
            pDestination = makeDestination();
        }
        std::set<int> oldIds;
        // Taken before the join, because afterwards the source has no layers 3 and 5 to ask.
        for (int n : {3, 5}) oldIds.insert(pSource->GetLayer(n, 0, 0)->GetID());
        // Switched on after both scenes are ready, so the halving seen at the end can come from
        // the join alone.
        scene.SetMoniterMode(MoniterMode(1));
        const int nGroup = c.bToStored ? scene.JoinLayersToStored(2, 6, c.nPosition, 1, 0)
                                       : scene.AttachScene_CurrentFromTemp(2, 6, c.nPosition, 1, 0);
        EXPECT_EQ(nGroup, c.nGroup);
        EXPECT_EQ(LayerNames(pDestination), c.expect);
        // The layer that stays keeps its number 4; the source is not closed up as the destination
        // is.
        EXPECT_EQ(LayerNames(pSource), (Layers {{4, u"s4"}}));
        for (int i = 0; i < CVyr3DScene::kLayerCount; ++i) {
            CVyr3DLayer* p = pDestination->GetLayer(i, 0, 0);
            // The names tell the moved layers, which start with 's', from the destination's own,
            // which start with 'd' and may keep their groups.
            if (!p || p->GetName()[0] != u's') continue;
            EXPECT_EQ(p->GetGroupNo(), c.nGroup);
            // A moved layer has a new id in its new scene, so an id kept from before the join no
            // longer finds it there.
            EXPECT_EQ(oldIds.count(p->GetID()), 0u);
        }
        // The light came across, halved by the reduction.
        EXPECT_EQ(pDestination->GetBaseLightPtr()->Position[0], 40.0f);
    }
}

TEST(Lumora3DScene, JoinsNeedAStoredSceneAndACurrentOneAndKeepTheLayerLimit)
{
    CLumora3DScene scene(1);
    // Failure is -1 here, since 0 is a group number that a join may well answer.
    EXPECT_EQ(scene.JoinLayersToStored(0, -1, 0, 0, 0), -1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    // With a current scene in place the slot is what fails: two indexes out of range, and slot 0,
    // which is valid but empty.
    for (int nIndex : {-1, 128, 0})
        EXPECT_EQ(scene.JoinLayersToStored(nIndex, -1, 0, 0, 0), -1) << nIndex;
    EXPECT_EQ(scene.AttachScene_CurrentFromTemp(0, -1, 0, 0, 0), -1);
    // 200 layers each side: nothing moves, the group number is still set.
    for (int i = 0; i < 200; ++i) AddLayer(scene.GetRoot(), i, 5);
    // Puts the scene with the 200 layers of group 5 into slot 1, to be the source of the join.
    scene.SwapCurrentScene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    // The destination's 200 layers are in group 0, so the smallest free group number is 1, the
    // answer expected below.
    for (int i = 0; i < 200; ++i) AddLayer(scene.GetRoot(), i, 0);
    CVyr3DScene* pStored = scene.GetStoredScene(1);
    // Together the scenes would have 400 layers, more than one root can hold, so none is moved.
    // The answer is still the new group number and not -1, so a caller can't tell from it that the
    // layers stayed.
    EXPECT_EQ(scene.AttachScene_CurrentFromTemp(1, 5, 0, 0, 0), 1);
    EXPECT_EQ(LayerNames(pStored).size(), 200u);
    // The stored layers went from group 5 to group 1 without leaving their scene, so a second try
    // has to ask for group 1.
    EXPECT_EQ(pStored->GetLayer(0, 0, 0)->GetGroupNo(), 1);
    EXPECT_EQ(LayerNames(scene.GetRoot()).size(), 200u);
}

// "Above" means the next higher number that has a layer, so with layers 4 and 6 the objects of 6
// go to 4. They are put behind the objects already there, in their old order.
TEST(Lumora3DScene, JoinUnderLayerTakesTheObjectsOfTheNextLayerAbove)
{
    CLumora3DScene scene(1);
    EXPECT_EQ(scene.JoinUnderLayer(4), 0);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pRoot = scene.GetRoot();
    CVyr3DLayer* p4 = AddLayer(pRoot, 4, 0);
    CVyr3DLayer* p6 = AddLayer(pRoot, 6, 0);
    // Layer 4 gets an object of its own first, to show that the arrivals go behind it.
    CVyr3DObject* pMine = p4->CreateChild(u"Object_Plain_Group", 0);
    CVyr3DObject* pA = p6->CreateChild(u"Object_Plain_Group", 0);
    CVyr3DObject* pB = p6->CreateChild(u"Object_Plain_Group", 0);
    const int nA = pA->GetID(), nB = pB->GetID();
    EXPECT_EQ(scene.JoinUnderLayer(5), 0);      // no such layer
    EXPECT_EQ(scene.JoinUnderLayer(6), 0);      // nothing above
    EXPECT_EQ(scene.JoinUnderLayer(4), 1);
    ASSERT_EQ(p4->GetChildrenNum(), 3);
    EXPECT_EQ(p4->GetChildObject(0), pMine);
    EXPECT_EQ(p4->GetChildObject(1), pA);
    EXPECT_EQ(p4->GetChildObject(2), pB);
    // The objects move as they are and keep their ids, unlike the layers of a join between scenes,
    // which get new ones.
    EXPECT_EQ(pA->GetID(), nA);
    EXPECT_EQ(pB->GetID(), nB);
    // The layer above loses its objects but stays in the table; the last call still finds it and
    // answers 0 because it has nothing left to give.
    EXPECT_EQ(p6->GetChildrenNum(), 0);
    EXPECT_EQ(scene.JoinUnderLayer(4), 0);      // the layer above is empty
}

TEST(Lumora3DLibrary, BurstTexturesAreWhiteMasksOfTheTwoBitmaps)
{
    // The GL calls below need a current context, so the test stops when none could be made.
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    GLuint anTextures[2] = {};
    glGenTextures(2, anTextures);
    MakeBurstTexture(anTextures);
    // A null array has to be accepted. It is passed after the real one, so the checks that follow
    // also show that the filled textures were not disturbed.
    MakeBurstTexture(nullptr);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        glBindTexture(GL_TEXTURE_2D, anTextures[i]);
        GLint nWidth = 0, nHeight = 0, nFilter = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
        // Linear reduction uses level 0 alone, so the texture is complete without smaller levels;
        // the GL default filter would need them.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nFilter);
        EXPECT_EQ(nWidth, 512);
        EXPECT_EQ(nHeight, 512);
        EXPECT_EQ(nFilter, GL_LINEAR);
        // Room for 512 rows of 2048 bytes. A row length divisible by 4 needs no padding under the
        // pack alignment of 4, so the picture fits exactly.
        std::vector<uint8_t> pixels(512 * 512 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        int nOpaque = 0, nBad = 0;
        for (size_t k = 0; k < pixels.size(); k += 4) {
            // Read as BGRA, so the first three bytes are the colour, which has to be white in
            // clear pixels too, and the fourth is alpha. Alpha has to be 0 or 255; a value between
            // counts as bad.
            nBad += pixels[k] != 255 || pixels[k + 1] != 255 || pixels[k + 2] != 255;
            nBad += pixels[k + 3] != 0 && pixels[k + 3] != 255;
            nOpaque += pixels[k + 3] == 255;
        }
        EXPECT_EQ(nBad, 0);
        // Each mask has both parts.
        EXPECT_GT(nOpaque, 0);
        // With the check before it, this rules out a mask that is all clear or all opaque, which
        // the count of bad pixels would let through.
        EXPECT_LT(nOpaque, 512 * 512);
    }
    glDeleteTextures(2, anTextures);
}

TEST(Lumora3DScene, ObjectsAreFoundByIdInTheCurrentSceneAndCheckedByTypePrefix)
{
    CLumora3DScene scene(1);
    // With no current scene a lookup gives null, whatever the id.
    EXPECT_EQ(scene.FindObject(16), nullptr);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DLayer* pLayer = scene.GetRoot()->GetLayer(3, 1, 1);
    CVyr3DObject* pGroup = pLayer->CreateChild(u"Object_Plain_Group", 0);
    EXPECT_EQ(scene.FindObject(pGroup->GetID()), pGroup);
    // The root can be found by its own id, so the search starts at the root and not at its
    // children.
    EXPECT_EQ(scene.FindObject(scene.GetScene()), scene.GetRoot());
    EXPECT_EQ(scene.FindObjectOfType(pLayer->GetID(), u"Object_Plain_Group_Layer"), pLayer);
    // The id exists but belongs to another type, and the answer is null just as for an unknown id;
    // a caller can't tell the two apart.
    EXPECT_EQ(scene.FindObjectOfType(pLayer->GetID(), u"Object_Plain_Mesh"), nullptr);
    EXPECT_EQ(scene.FindObject(pGroup->GetID() + 1000), nullptr);
    // Another scene's objects are not reached, the cache cleared by the swap.
    scene.SetLastObject(pGroup);
    scene.SwapCurrentScene(0);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    // The group still lives in slot 0, so asking it for its id is allowed. It is not found because
    // the search covers the current scene and not the stored ones.
    EXPECT_EQ(scene.FindObject(pGroup->GetID()), nullptr);
}
