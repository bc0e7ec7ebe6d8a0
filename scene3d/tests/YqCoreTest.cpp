// The 3D server's core on a real rendering controller (Mesa): its steps
// are run on the test's thread with records pushed straight into its
// queue, the controller's calls recorded by a controller that forwards
// each to the real one, and fake plug-ins of the test program on the
// channels that need them.
#include <gtest/gtest.h>

#include <pthread.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/SharedMemory.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/QGLSys4_6_64/sdk/QglPluginSdk.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"
#include "scene3d/yqSystem16_64/YqHeartbeat.h"
#include "scene3d/yqSystem16_64/YqPendingLog.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrOwner.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

namespace fs = std::filesystem;

// The calls of the controller that show what the loop did, in order.
std::vector<std::string>* s_pCalls = nullptr;
// Scene pointers and the names the tests give them, used for the "cur" entries. Like s_pCalls it
// points into the living fixture and is null between tests.
std::map<const void*, std::string>* s_pNames = nullptr;

// Calls made while no list is installed are dropped. The list has no lock, so a test must not read
// it while the rendering thread is running.
void Note(const std::string& s)
{
    if (s_pCalls) s_pCalls->push_back(s);
}

// Each override notes its call before forwarding it, so a virtual call made from inside the base
// method is listed after its caller.
class CRecordingRender : public CqglRendCtrl {
public:
    int SelectOutputChannel(int n) override
    {
        Note("sel " + std::to_string(n));
        return CqglRendCtrl::SelectOutputChannel(n);
    }
    int SetSecondStateSet(int b) override
    {
        Note("bag " + std::to_string(b));
        return CqglRendCtrl::SetSecondStateSet(b);
    }
    void SetCurrentScene(CqglScene* p) override
    {
        std::string s = "null";
        // A scene that was never named is entered with an empty name and shows as "cur " with
        // nothing behind it.
        if (p && s_pNames) s = (*s_pNames)[p];
        Note("cur " + s);
        CqglRendCtrl::SetCurrentScene(p);
    }
    void BeginFrame() override
    {
        Note("clear");
        CqglRendCtrl::BeginFrame();
    }
    void ClearDepth() override
    {
        Note("depth");
        CqglRendCtrl::ClearDepth();
    }
    void RenderCurrentSceneAtFrame(int f) override
    {
        Note("render " + std::to_string(f));
        CqglRendCtrl::RenderCurrentSceneAtFrame(f);
    }
    int EndFrame() override
    {
        Note("present");
        return CqglRendCtrl::EndFrame();
    }
    void NotifyOutputs() override
    {
        Note("paused");
        CqglRendCtrl::NotifyOutputs();
    }
};

// Set as the core's m_pfnCreateRender before the subsystem starts. The cast in Controller() holds
// because this is the controller it makes.
CqglVirtualRender* MakeRecordingRender() { return new CRecordingRender; }

// The number is the channel's index from 0, so output channel 16 is noted as "before 15".
void Before(int n) { Note("before " + std::to_string(n)); }
void After(int n) { Note("after " + std::to_string(n)); }
// As a frame callback, the answer 0 refuses the frame.
int RefuseFrame(int) { return 0; }

// A video-input plug-in of the test program: it keeps the commands it is
// sent and answers what the test sets.
class CVideoInputFake : public CqglVideoInputPlugin {
public:
    CVideoInputFake()
    {
        m_pszName = "vinfake";
        m_pszDescription = "";
    }
    int Initialize(void*, CqglVirtualRender*, intptr_t) override { return 0; }
    void Terminate() override {}
    int Command(VideoInputCommand* p) override
    {
        // The whole command is copied before answering, so a test can check its fields after the
        // core's own structure is gone.
        m_commands.push_back(*p);
        return m_nAnswer;
    }
    int Query(int, intptr_t, intptr_t) override { return 0; }
    void OnBeginFrame() override {}
    void OnAfterClear() override {}
    void OnBeforePresent() override {}
    void SetChannel(int) override {}
    void OnEndFrame() override {}
    // The caller's array must hold eight values; the fake reports an empty area.
    void GetArea(int32_t* p, int) override { std::fill(p, p + 8, 0); }
    int BindInput(int) override { return 0; }
    int SendCommand(const char*, int) override { return 0; }

    int m_nAnswer = 0;
    std::vector<VideoInputCommand> m_commands;
};

// The server object's side, kept by the test.
class CTestOwner : public IyqSvrOwner {
public:
    const YQ_SYSTEM_PARAMS& GetParams() const override { return m_params; }
    // The core writes the name of the command it runs into this buffer of 512 characters.
    char* GetLastCommandText() override { return m_szLastCommand; }
    void SetCheckPoint(const char* psz) override { m_strCheckPoint = psz; }
    void IncrementLoopCounter() override { ++m_nLoops; }
    // Lines longer than 1023 characters are cut. The lock is needed because the thread tests log
    // from the rendering thread.
    void Log(const char* pszFormat, ...) override
    {
        char sz[1024];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(sz, sizeof sz, pszFormat, args);
        va_end(args);
        std::lock_guard lock(m_lock);
        m_lines.push_back(sz);
    }
    const char* GetStartDirectory() const override { return m_strStart.c_str(); }
    CyqHeartbeat* GetHeartbeat() override { return &m_heartbeat; }

    // The line must match as a whole. Lines are kept until the test ends, so a match may also stem
    // from an earlier step of the same test.
    bool Logged(const std::string& s)
    {
        std::lock_guard lock(m_lock);
        return std::find(m_lines.begin(), m_lines.end(), s) != m_lines.end();
    }

    YQ_SYSTEM_PARAMS m_params {};
    char m_szLastCommand[512] = {};
    std::string m_strCheckPoint;
    // Atomic, as the loop counts it on whichever thread it runs.
    std::atomic<int> m_nLoops {0};
    std::string m_strStart;
    CyqHeartbeat m_heartbeat;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// A 60-frame group moves the box; the image tag takes 64 x 32 pixels.
const char* const kScript =
    "$Image img\nPlaceHolder {64, 32}\n"
    "$DispAttr m\nPolygonMode {polygon}\nTextureMap {img, 1}\n"
    "$Camera cam\n"
    "$Object box\nAttribute {m}\nPosition {0, 0, -5}\nKeyFrame {0, 0, 0, -5}\nInterpolationType {Linear}\n"
    "KeyFrame {60, 6, 0, -5}\n"
    "Vertices {4}\n{-10,-10,0, 0,0,1}\n{10,-10,0, 0,0,1}\n{10,10,0, 0,0,1}\n"
    "{-10,10,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\n"
    "SurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"
    "$Hierarchy\nRoot box\n"
    "$AnimationGroups\nGroupName {move}\nCaption Move\nChannel {box}\nStartFrame {0}\nEndFrame {60}\n";

class YqCoreTest : public qgltest::CQglRootFixture {
protected:
    // The core holds pointers to the owner and the queue. Both are declared before it, so they are
    // built earlier and destroyed later; keep that order.
    YqCoreTest() : m_core(&m_owner, &m_queue)
    {
        s_pCalls = &m_calls;
        s_pNames = &m_names;
        fs::create_directories(Root() / "plugins");
        // The plug-in folder is an empty one under the test's root, so plug-ins reach the channels
        // only through InstallVideoInput.
        qglSetPluginFolder((Root() / "plugins").c_str());
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"YqCore").c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        // The window's pictures are thrown away; these tests look at calls, logs and state.
        KwGLSetPresenter(m_hWnd, 64, 48, [](const uint8_t*, int, int) {});
        m_owner.m_params.hWnd = m_hWnd;
        m_owner.m_params.nWidth = 64;
        m_owner.m_params.nHeight = 48;
        m_owner.m_params.fDisplayValue = 64.0f / 48.0f;
        // Relative names such as a.scn and cal.txt are looked up from this directory.
        m_owner.m_strStart = Root().string();
        m_owner.m_heartbeat.Open(lm3dtest::RunName(u"YQS_Perf_test"));
        std::ofstream(Root() / "a.scn", std::ios::binary) << kScript;
        // This has to be set before InitializeSubsystem, which makes the controller.
        m_core.m_pfnCreateRender = MakeRecordingRender;
        // An event that resets itself: each successful Wait uses up one signal, which lets the
        // tests tell a signalled frame from an unsignalled one.
        m_core.m_pFrameDone = std::make_unique<CKwEvent>(FALSE, FALSE);
    }
    // Runs after the test body, when the fake plug-ins on its stack are already gone. Their
    // records are therefore taken out of the controller before the core releases it.
    ~YqCoreTest() override
    {
        if (auto* p = Controller()) {
            // A record without a library is one that InstallVideoInput made; the others are left
            // to the controller.
            for (PluginRecord*& r : p->m_videoInputPlugins)
                if (r && !r->hLibrary) {
                    delete r;
                    r = nullptr;
                }
        }
        m_core.ReleaseAtExit();
        // The lists are unhooked only after the release, whose calls may still be noted.
        s_pCalls = nullptr;
        s_pNames = nullptr;
        KwGLSetPresenter(m_hWnd, 64, 48, nullptr);
        DestroyWindow(m_hWnd);
        qglSetPluginFolder(nullptr);
    }
    // Makes the controller on the test's own thread, so LoopOnce and ExecuteCommands can be called
    // directly.
    void SetUp() override
    {
        m_core.InitializeSubsystem();
        ASSERT_NE(Controller(), nullptr) << m_debugger;
    }
    CqglRendCtrl* Controller() { return static_cast<CqglRendCtrl*>(m_core.m_render.Render()); }
    // Channels count from 1 and the table from 0. The controller keeps a pointer to the fake,
    // which must live to the end of the test body; the record itself is deleted by the fixture's
    // destructor.
    void InstallVideoInput(CVideoInputFake* p, int nChannel)
    {
        Controller()->m_videoInputPlugins[nChannel - 1] = new PluginRecord {nullptr, p, nullptr, nullptr};
    }
    void Push(const CyqRecord& r) { ASSERT_EQ(m_queue.Push(0, r.Data()), 0); }
    // Runs the whole queue, not just this record: whatever was pushed earlier goes first and in
    // order. A command that ends the batch leaves the rest for the next call.
    void Run(const CyqRecord& r)
    {
        Push(r);
        m_core.ExecuteCommands();
    }
    // Loads a.scn into the local table and names the scene for the calls.
    CqglScene* LoadLocal(const std::string& strName)
    {
        CyqRecord r(YQ_LOAD_LOCALSCENE, 144);
        // Offsets count from the record's start. The reply event's place at 8 stays zero here, so
        // nobody is signalled.
        r.PutText(16, 128, "a.scn");
        Run(r);
        EXPECT_EQ(m_core.m_nResult, 0);
        // A successful load makes the new scene the current one, which is how its pointer is
        // found.
        m_names[m_core.m_pCurrentScene] = strName;
        return m_core.m_pCurrentScene;
    }
    // nFlag picks the table nIndex refers to: 1 the local scenes, 0 the scene table. Without bAdd
    // the channel's list is replaced, with it the scene is added to the list.
    void Bind(int nChannel, int nIndex, int nFlag, bool bAdd = false, int nClearBefore = 0)
    {
        CyqRecord r(bAdd ? YQ_ADDBINDSCENE2OUTCHEX : YQ_BINDSCENE2OUTCH, 32);
        // The channel travels in one byte, so 255 is the largest number that arrives unchanged.
        r.Put<uint8_t>(8, static_cast<uint8_t>(nChannel)).Put<int32_t>(12, nIndex).Put<uint8_t>(16, nFlag);
        r.Put<int32_t>(20, nClearBefore);
        Run(r);
    }
    // The calls that show which channel was rendered with what.
    std::vector<std::string> Shown(std::initializer_list<const char*> kinds = {"sel", "bag", "render", "before",
                                                                               "after"}) const
    {
        std::vector<std::string> v;
        for (const std::string& s : m_calls)
            for (const char* k : kinds)
                if (s.rfind(std::string(k) + " ", 0) == 0) v.push_back(s);
        return v;
    }
    QGL_ANIM_STATE* BoxState(CqglScene* pScene)
    {
        // The object is looked up anew on each call, so the state is the scene's present one.
        return static_cast<QGL_ANIM_STATE*>(pScene->GetAnimationState(Controller()->FindObject(pScene, "box")));
    }

    std::vector<std::string> m_calls;
    std::map<const void*, std::string> m_names;
    HWND m_hWnd = nullptr;
    CTestOwner m_owner;
    CyqCommandQueue m_queue;
    CyqSvrCore m_core;
};

TEST_F(YqCoreTest, WithoutBindingsChannelOneIsClearedAndRenderedEachFrame)
{
    // The core starts paused, and no frame is rendered until this is cleared.
    m_core.m_bPaused = 0;
    for (int nFrame = 1; nFrame <= 2; ++nFrame) {
        m_calls.clear();
        // The frame number is raised before rendering: the first loop renders frame 1. With
        // nothing bound, channel 1 still gets its frame with a null scene.
        m_core.LoopOnce();
        EXPECT_EQ(m_calls, (std::vector<std::string> {"bag 0", "sel 1", "cur null", "clear",
                                                       "render " + std::to_string(nFrame), "present"}));
    }
    EXPECT_EQ(m_core.m_nFrame, 2);
    // Finding the text at position 0 makes this a check of the beginning only. The time is that of
    // the fixture's fixed clock.
    EXPECT_EQ(m_owner.m_strCheckPoint.rfind("Loop start (Check point 21:07:09.250)", 0), 0u);
}

TEST_F(YqCoreTest, NextRequestRendersSixteenDownToTwoAFrameEarlier)
{
    LoadLocal("A");
    LoadLocal("B");
    // Bound out of order on purpose of the check: the passes must go by channel number, not by the
    // order of binding.
    Bind(2, 0, 1);
    Bind(16, 1, 1);
    Bind(5, 0, 1);
    for (auto& cb : m_core.m_callbacks) cb = YQ_CHANNEL_CALLBACKS {Before, After};
    m_core.m_bPaused = 0;
    // The request is only queued here; LoopOnce takes it out and answers it within the same frame.
    Push(CyqRecord(YQ_REQUESTNEXT, 8));
    m_calls.clear();
    m_core.LoopOnce();
    // The requested pass renders with the second state set ("bag 1") at frame 0, and only then is
    // the counter raised, so the ordinary passes that follow render frame 1.
    EXPECT_EQ(Shown(), (std::vector<std::string> {
                           "bag 0",                                                     // the loop's own bag
                           "sel 16", "bag 1", "render 0", "sel 5", "bag 1", "render 0", // next pass, 16 down to 2
                           "sel 2", "bag 1", "render 0",                                //
                           "sel 16", "bag 0", "before 15", "render 1", "after 15",      // extra channels
                           "sel 5", "bag 0", "before 4", "render 1", "after 4",         //
                           "sel 1", "render 1"}));                                     // the main channel
    // The request has used up channel 2's binding, which is why channel 2 is missing from the
    // ordinary pass; channel 16 keeps its own. The request itself holds for one frame.
    EXPECT_EQ(m_core.m_channels[1].nCount, 0);
    EXPECT_EQ(m_core.m_channels[15].nCount, 1);
    EXPECT_EQ(m_core.m_bNextRequest, 0);
}

TEST_F(YqCoreTest, ChannelsOneAndTwoNeverCallTheirCallbacks)
{
    LoadLocal("A");
    for (int c : {1, 2, 3}) Bind(c, 0, 1);
    for (auto& cb : m_core.m_callbacks) cb = YQ_CHANNEL_CALLBACKS {Before, After};
    m_core.m_bPaused = 0;
    m_calls.clear();
    m_core.LoopOnce();
    // Three channels are bound and all have callbacks, but only index 2, which is channel 3, calls
    // them.
    EXPECT_EQ(Shown({"before", "after"}), (std::vector<std::string> {"before 2", "after 2"}));
}

TEST_F(YqCoreTest, PausedFramesKeepCountersButSignalFrameDone)
{
    CKwEvent frameEnd(FALSE, FALSE);
    m_core.m_pFrameEndEvent = &frameEnd;
    LoadLocal("A");
    Bind(1, 0, 1);
    // A capture of every frame into a buffer of four.
    std::vector<uint8_t> buffer(16 * 16 * 4 * 4);
    YQ_MR_PARAMS& mr = m_core.m_mrParams;
    mr = YQ_MR_PARAMS {};
    mr.nWidth = mr.nHeight = 16;
    mr.pCaptureBuffer = buffer.data();
    mr.nCapacity = 4;
    mr.fA = 1.0f, mr.fB = 0.0f, mr.fC = 0.0f, mr.fD = 1.0f, mr.fE = 1.0f;
    Run(CyqRecord(YQ_SYSCREATEMR, 16));
    ASSERT_EQ(m_core.m_nResult, 0) << m_debugger;
    CyqRecord start(YQ_SYSSTARTMR, 40);
    // The renderer is at 8, the first capture frame at 16, the last at 20 and the interval at 24.
    start.PutPointer(8, m_core.m_hLastMemoryRenderer).Put<int32_t>(16, 0).Put<int32_t>(20, 10).Put<int32_t>(24, 0);
    Run(start);
    ASSERT_EQ(m_core.m_nResult, 0);

    // Waiting callers must be woken even while paused, so both events are checked on each loop.
    // Each Wait also clears its event for the next round.
    for (int i = 0; i < 2; ++i) {
        m_calls.clear();
        m_core.LoopOnce();
        EXPECT_EQ(m_calls, (std::vector<std::string> {"bag 0", "paused"}));
        EXPECT_EQ(m_core.m_pFrameDone->Wait(0), WAIT_OBJECT_0);
        EXPECT_EQ(frameEnd.Wait(0), WAIT_OBJECT_0);
    }
    EXPECT_EQ(m_core.m_nFrame, 0);
    EXPECT_EQ(m_core.m_nCaptureFrame, 0);
    EXPECT_EQ(m_core.m_nCaptureIndex, 0);
    EXPECT_EQ(m_owner.m_heartbeat.Copy()[0], 0);
    // Loops are counted while paused; frames, capture positions and the heartbeat are not.
    EXPECT_EQ(m_owner.m_nLoops, 2);

    m_core.m_bPaused = 0;
    m_core.LoopOnce();
    // One unpaused loop moves each of these counters by one, and capture frame 0 goes into slot 0,
    // leaving the index at 1.
    EXPECT_EQ(m_core.m_nFrame, 1);
    EXPECT_EQ(m_core.m_nCaptureFrame, 1);
    EXPECT_EQ(m_core.m_nCaptureIndex, 1);
    EXPECT_EQ(m_owner.m_heartbeat.Copy()[0], 1);
    EXPECT_EQ(m_core.m_nRenderedFrames, 1);
    EXPECT_EQ(m_core.m_pFrameDone->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(frameEnd.Wait(0), WAIT_OBJECT_0);

    // A frame callback that answers 0 leaves the frame unrendered and
    // unsignalled.
    m_core.m_pfnFrameCallback = RefuseFrame;
    m_calls.clear();
    m_core.LoopOnce();
    EXPECT_EQ(m_calls, (std::vector<std::string> {"bag 0"}));
    EXPECT_EQ(m_core.m_pFrameDone->Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(frameEnd.Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(m_core.m_nFrame, 1);
    // Two paused loops, one rendered and one refused: the loop counter counts the refused one as
    // well.
    EXPECT_EQ(m_owner.m_nLoops, 4);
}

TEST_F(YqCoreTest, SceneOptionLoadsTheSceneAndItsCalibration)
{
    CVideoInputFake vin;
    InstallVideoInput(&vin, 3);
    std::ofstream(Root() / "cal.txt") << "calibration";
    const std::string strScene = (Root() / "a.scn").string();
    // The option holds two bracketed parts, the scene's path and "3 cal.txt": the video input
    // channel and its calibration file.
    CyqRecord option(YQ_LOAD_SCENE, 144);
    option.PutText(8, 128, ("<" + strScene + "><3 cal.txt>").c_str());
    Run(option);
    // YQ_LOAD_SCENE fills the scene table, not the local one that LoadLocal uses.
    ASSERT_NE(m_core.m_scenes[0], nullptr) << m_debugger;
    EXPECT_EQ(m_core.m_pCurrentScene, m_core.m_scenes[0]);
    ASSERT_EQ(vin.m_commands.size(), 1u);
    EXPECT_EQ(vin.m_commands[0].nA, CyqRenderPort::kVioLoadCalibration);
    // The relative file name reaches the plug-in joined to the start directory.
    EXPECT_EQ(std::string(vin.m_commands[0].szText), (Root() / "cal.txt").string());
    EXPECT_EQ(m_core.m_scenes[0]->m_nCameraPluginValue, 3);
    EXPECT_TRUE(m_owner.Logged("Scene option <" + strScene + "><3 cal.txt>"));

    // With the last bracket missing the option is refused as a whole: one line is logged and no
    // second scene is loaded.
    const std::string strBroken = "<" + strScene + "><3 cal.txt";
    option.PutText(8, 128, strBroken.c_str());
    Run(option);
    EXPECT_TRUE(m_owner.Logged("*Cannot do scene option " + strBroken));
    EXPECT_EQ(m_core.m_scenes[1], nullptr);
}

// The entries behind a deleted scene move down; a channel bound to one of
// them keeps showing that same scene.
TEST_F(YqCoreTest, DeletingALocalSceneKeepsOtherChannelsOnTheirScenes)
{
    CqglScene* a = LoadLocal("A");
    CqglScene* b = LoadLocal("B");
    CqglScene* c = LoadLocal("C");
    // Channel 3 shows C by index 2; channel 4 has A and B, indices 0 and 1. After A goes, C must
    // be found at 1 and B at 0.
    Bind(3, 2, 1);
    Bind(4, 0, 1);
    Bind(4, 1, 1, true);
    CyqRecord del(YQ_SCENE_DELETE, 24);
    // The index is at 8 and the table flag at 12; 1 means the local scenes.
    del.Put<int32_t>(8, 0).Put<uint8_t>(12, 1);
    Run(del);
    EXPECT_EQ(m_core.m_localScenes[0], b);
    EXPECT_EQ(m_core.m_localScenes[1], c);
    EXPECT_EQ(m_core.m_localScenes[2], nullptr);
    (void)a;
    EXPECT_TRUE(m_owner.Logged("Delete Local Scene a.scn")) << m_core.m_localSceneNames[0];
    // Only the binding of the deleted scene left channel 4.
    EXPECT_EQ(m_core.m_channels[3].nCount, 1);
    m_core.m_bPaused = 0;
    m_calls.clear();
    m_core.LoopOnce();
    // The names prove that the bindings were renumbered: an index left at 2 would now point to an
    // empty entry. Channel 1, with nothing bound, comes last with a null scene.
    EXPECT_EQ(Shown({"sel", "cur"}), (std::vector<std::string> {"sel 4", "cur B", "sel 3", "cur C", "sel 1",
                                                                  "cur null"}));
}

TEST_F(YqCoreTest, BindingChannelsAndTheirLimits)
{
    LoadLocal("A");
    // Channel numbers are brought into 1 to 32: 0 becomes 1 and 200 becomes 32. The core's own
    // index is one less.
    const struct { int nChannel; int nExpected; } channels[] = {{0, 1}, {200, 32}, {7, 7}};
    for (const auto& c : channels) {
        SCOPED_TRACE(c.nChannel);
        Bind(c.nChannel, 0, 1);
        EXPECT_EQ(m_core.m_nCurrentChannel, c.nExpected - 1);
        EXPECT_EQ(m_core.m_channels[c.nExpected - 1].nCount, 1);
    }
    // A negative index adds nothing to the scene table's bindings and
    // unbinds on the local table's.
    Bind(7, -1, 0, true);
    EXPECT_EQ(m_core.m_channels[6].nCount, 1);
    EXPECT_EQ(m_core.m_pCurrentScene, m_core.m_localScenes[0]);
    Bind(7, -1, 1, true);
    EXPECT_EQ(m_core.m_channels[6].nCount, 0);
    EXPECT_EQ(m_core.m_pCurrentScene, nullptr);
    // A list holds 256 bindings; the next is refused with a line.
    for (int i = 0; i < 257; ++i) {
        CyqRecord r(YQ_ADDBINDSCENE2OUTCHEX, 32);
        r.Put<uint8_t>(8, 9).Put<int32_t>(12, 0).Put<uint8_t>(16, 1);
        Push(r);
    }
    m_core.ExecuteCommands();
    EXPECT_EQ(m_core.m_channels[8].nCount, 256);
    EXPECT_TRUE(m_owner.Logged("*Cannot add scene index 0 at output ch9: 256 bindings already"));
    // One level of saved bindings.
    Push(CyqRecord(YQ_PUSHBIND, 12));
    Bind(9, -1, 1);
    EXPECT_EQ(m_core.m_channels[8].nCount, 0);
    // The pop brings back the full list that the unbinding emptied.
    Run(CyqRecord(YQ_POPBIND, 12));
    EXPECT_EQ(m_core.m_channels[8].nCount, 256);
}

TEST_F(YqCoreTest, ClipsGoToTheChannelsVideoInput)
{
    CVideoInputFake vin;
    InstallVideoInput(&vin, 2);
    // Stop or start is decided by the value and the first two floats; the third float of 5 in the
    // first row does not turn a stop into a start.
    const struct { const char* what; int nValue; float fA, fB, fC; int nOperation; const char* line; } cases[] = {
        {"all zero stops whatever the last", 0, 0.0f, 0.0f, 5.0f, CyqRenderPort::kVioHaltClip, "StopClip ch.2"},
        {"a value starts", 1, 0.0f, 0.0f, 0.0f, CyqRenderPort::kVioStartClip, "PlayClip ch.2"},
        {"a first float starts", 0, 0.5f, 0.0f, 0.0f, CyqRenderPort::kVioStartClip, "PlayClip ch.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so the one command found afterwards is this row's.
        vin.m_commands.clear();
        CyqRecord r(YQ_PLAYCLIP, 28);
        r.Put<int32_t>(8, 2).Put<int32_t>(12, c.nValue).Put<float>(16, c.fA).Put<float>(20, c.fB);
        r.Put<float>(24, c.fC);
        Run(r);
        ASSERT_EQ(vin.m_commands.size(), 1u);
        EXPECT_EQ(vin.m_commands[0].nA, c.nOperation);
        EXPECT_TRUE(m_owner.Logged(c.line));
    }
    // Without a plug-in the channel answers -9.
    CyqRecord play(YQ_PLAYCLIP, 28);
    play.Put<int32_t>(8, 5).Put<int32_t>(12, 1);
    Run(play);
    EXPECT_TRUE(m_owner.Logged("*PlayClip failed. Not assigned plugIn at 5 ch."));
}

TEST_F(YqCoreTest, VideoInputAnswersBecomeTheirLines)
{
    CVideoInputFake vin;
    InstallVideoInput(&vin, 2);
    // The negative answers each have their own text; 4 stands for success. The rows are tried on
    // both commands because the two build their lines separately.
    const struct { int nAnswer; const char* play; const char* clip; } cases[] = {
        {-1, "*PlayClip failed. Cannot open file m.avi", "*SetClip failed. Cannot open file m.avi"},
        {-2, "*PlayClip failed. Unsupport format m.avi", "*SetClip failed. Unsupport format m.avi"},
        {-3, "*PlayClip failed. Unsupport definition m.avi", "*SetClip failed. Unsupport definition m.avi"},
        {-9, "*PlayClip failed. Not assigned plugIn at 2 ch.", "*SetClip failed. Not assigned plugIn at 2 ch."},
        {4, "VideoPlay m.avi at ch.2", "SetClip m.avi at ch.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nAnswer);
        vin.m_nAnswer = c.nAnswer;
        // The text field runs from 12 to 144, and the number follows directly behind it.
        Run(CyqRecord(YQ_VIDEOPLAY, 156).Put<int32_t>(8, 2).PutText(12, 132, "m.avi").Put<int32_t>(144, 7));
        EXPECT_TRUE(m_owner.Logged(c.play));
        Run(CyqRecord(YQ_SETCLIP, 148).Put<int32_t>(8, 2).PutText(12, 128, "m.avi").Put<int32_t>(144, 16));
        EXPECT_TRUE(m_owner.Logged(c.clip));
    }
    // A mapping name (argument 16) is handed on as it is.
    EXPECT_STREQ(vin.m_commands.back().szText, "m.avi");
    EXPECT_EQ(vin.m_commands.back().nA, CyqRenderPort::kVioSetClip);
    EXPECT_EQ(vin.m_commands.back().nB, 16);
    // An animation clip: its descriptor reaches the plug-in; a refusal
    // sets the result flag.
    std::vector<uint8_t> frames(4 * 4 * 4 * 3);
    CyqRecord anim(YQ_SETANIMIMAGE, 40);
    anim.Put<int32_t>(8, 2).Put<int32_t>(12, 4).Put<int32_t>(16, 4).Put<int32_t>(20, 3).PutPointer(24, frames.data());
    anim.Put<int32_t>(32, 9);
    vin.m_nAnswer = 0;
    Run(anim);
    EXPECT_EQ(m_core.m_nResult, 0);
    EXPECT_EQ(vin.m_commands.back().nSource0, 4);
    EXPECT_EQ(vin.m_commands.back().nSource16, 3);
    EXPECT_EQ(vin.m_commands.back().nA, 9);
    EXPECT_EQ(vin.m_commands.back().nC, 1);
    EXPECT_EQ(vin.m_commands.back().fD, 1.0f);
    // The plug-in gets the address of the caller's frames, not a copy, so the buffer has to
    // outlive the clip's use.
    EXPECT_EQ(vin.m_commands.back().nValue, static_cast<int64_t>(reinterpret_cast<intptr_t>(frames.data())));
    vin.m_nAnswer = -1;
    Run(anim);
    // The earlier run left 0 here, so this 1 comes from the refusal.
    EXPECT_EQ(m_core.m_nResult, 1);
    EXPECT_TRUE(m_owner.Logged("*Failed - SetClip (SMI) at ch.2"));
}

// Captures of memory renderers: a sequence into its slots with frames
// skipped by the interval, up to the capacity, and the done event at the
// last frame; a single buffer handed over with the capture frame counter.
struct CCaptureLog {
    std::vector<std::pair<int, ptrdiff_t>> frames; // index, offset in the buffer
    const uint8_t* pBase = nullptr;
};
// OnCapture is a plain function without a user argument and finds its log through this pointer. It
// has to be set before a capture runs.
CCaptureLog* s_pCaptureLog = nullptr;
void OnCapture(const YQ_MR_FRAME* p)
{
    // The difference means something only while the frame lies in the buffer that pBase points to;
    // it shows which slot was written.
    s_pCaptureLog->frames.emplace_back(p->nIndex, static_cast<const uint8_t*>(p->pFrame) - s_pCaptureLog->pBase);
}

TEST_F(YqCoreTest, MemoryRendererCapturesByItsSettings)
{
    LoadLocal("A");
    Bind(1, 0, 1);
    m_core.m_bPaused = 0;
    // 256 bytes a frame, so slots 0, 1 and 2 begin at 0, 256 and 512.
    const int kFrame = 8 * 8 * 4;
    const struct {
        const char* what;
        int nMode, nCapacity, nFirst, nLast, nInterval;
        std::vector<std::pair<int, ptrdiff_t>> expected;
    } cases[] = {
        {"every other frame of 1..5", 0, 8, 1, 5, 1, {{0, 0}, {1, kFrame}, {2, 2 * kFrame}}},
        {"capacity of two", 0, 2, 0, 9, 0, {{0, 0}, {1, kFrame}}},
        {"single buffer", 1, 1, 2, 4, 0, {{2, 0}, {3, 0}, {4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> buffer(size_t(kFrame) * c.nCapacity);
        CCaptureLog log;
        log.pBase = buffer.data();
        s_pCaptureLog = &log;
        // This event stays set once signalled, so the order of the two waits below does not matter
        // to the loop that sets it.
        CKwEvent done(TRUE, FALSE);
        YQ_MR_PARAMS& mr = m_core.m_mrParams;
        mr = YQ_MR_PARAMS {};
        mr.nWidth = mr.nHeight = 8;
        mr.pCaptureBuffer = buffer.data();
        mr.nCapacity = c.nCapacity;
        mr.fA = mr.fD = mr.fE = 1.0f;
        mr.nFlags = c.nMode;
        mr.pDoneEvent = &done;
        mr.pfnFrame = OnCapture;
        Run(CyqRecord(YQ_SYSCREATEMR, 16));
        ASSERT_EQ(m_core.m_nResult, 0);
        CyqRecord start(YQ_SYSSTARTMR, 40);
        start.PutPointer(8, m_core.m_hLastMemoryRenderer).Put<int32_t>(16, c.nFirst).Put<int32_t>(20, c.nLast);
        start.Put<int32_t>(24, c.nInterval);
        Run(start);
        ASSERT_EQ(m_core.m_nResult, 0);
        // Capture frames count from 0, so nLast loops handle frames 0 to nLast - 1 and the last
        // one is still to come. In the second case the buffer is full after two loops, yet the
        // event has to wait for frame 9.
        for (int i = 0; i < c.nLast; ++i) m_core.LoopOnce();
        EXPECT_EQ(done.Wait(0), WAIT_TIMEOUT);
        for (int i = 0; i < 3; ++i) m_core.LoopOnce();
        EXPECT_EQ(done.Wait(0), WAIT_OBJECT_0);
        EXPECT_EQ(log.frames, c.expected);
        // The renderer is stopped and deleted before this round's buffer, log and event go out of
        // scope.
        Run(CyqRecord(YQ_SYSSTOPMR, 8));
        CyqRecord del(YQ_SYSDELETEMR, 24);
        del.PutPointer(16, m_core.m_hLastMemoryRenderer);
        Run(del);
        s_pCaptureLog = nullptr;
    }
}

TEST_F(YqCoreTest, UndefinedCodesAreSkippedAndSomeCommandsEndTheBatch)
{
    // The unknown code is stepped over by its length, so the pause and the play behind it still
    // run. The play undoes the pause, and the request ends the batch.
    Push(CyqRecord(0x0099, 8));
    Push(CyqRecord(YQ_PAUSE, 8));
    Push(CyqRecord(YQ_PLAY_STREAMING, 8));
    Push(CyqRecord(YQ_REQUESTNEXT, 8));
    Push(CyqRecord(YQ_PAUSE, 8));
    m_core.ExecuteCommands();
    EXPECT_TRUE(m_owner.Logged("*Undefined yq command 0x00000099"));
    EXPECT_TRUE(m_owner.Logged("Enter Rendering"));
    EXPECT_EQ(m_core.m_bNextRequest, 1);
    EXPECT_EQ(m_core.m_bPaused, 0);
    // What is left is the last pause alone, which takes its length of 8 and another 8 bytes in the
    // queue.
    EXPECT_EQ(m_queue.GetUsed(), 16);
    EXPECT_STREQ(m_owner.m_szLastCommand, "REQUESTNEXT");
    // The next call picks up exactly where the batch ended.
    m_core.ExecuteCommands();
    EXPECT_EQ(m_core.m_bPaused, 1);
}

TEST_F(YqCoreTest, Trigger3ExMarksEachEntry)
{
    CqglScene* pScene = LoadLocal("A");
    // The core works on this array in place and writes bIssued back, so it must stay alive until
    // the reply event is set.
    YQ_TRIGGER3EX_ENTRY entries[2] = {};
    entries[0].pScene = pScene;
    entries[0].nIndex = 0;
    entries[0].fTo = 100.0f;
    entries[0].fSpeed = 1.0f;
    entries[1].pScene = pScene;
    // The second entry names its trigger instead of numbering it, and the scene has none of that
    // name.
    entries[1].bByName = 1;
    std::strcpy(entries[1].szName, "nosuch");
    entries[1].fTo = 100.0f;
    // A start value other than 0 shows that the core really wrote the result.
    int32_t nResult = -7;
    CKwEvent reply(FALSE, FALSE);
    CyqRecord r(YQ_SYSTRIGGER3EX, 40);
    r.Put<int32_t>(8, 2).PutPointer(16, entries).PutPointer(24, &reply).PutPointer(32, &nResult);
    Run(r);
    // One entry that found nothing does not make the command fail; bIssued tells the two apart.
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(entries[0].bIssued, 1);
    EXPECT_EQ(entries[1].bIssued, 0);
    EXPECT_EQ(reply.Wait(0), WAIT_OBJECT_0);
}

TEST_F(YqCoreTest, TriggerSpeedAdvancesItsNodes)
{
    CqglScene* pScene = LoadLocal("A");
    // The scene has to be bound to a channel, since rendering it is what moves its nodes.
    Bind(1, 0, 1);
    CyqRecord r(YQ_SYSTRIGGER2PEREX_I, 32);
    // Scene at 8, trigger index at 16, then the start 0, the end 100 and the speed 2.
    r.PutPointer(8, pScene).Put<int32_t>(16, 0).Put<float>(20, 0.0f).Put<float>(24, 100.0f).Put<float>(28, 2.0f);
    Run(r);
    QGL_ANIM_STATE* pState = BoxState(pScene);
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->fSpeed, 2.0f);
    m_core.m_bPaused = 0;
    m_core.LoopOnce();
    // The first loop only gives the starting point. The following two are compared as differences,
    // so the test does not depend on where the first frame lands.
    const float f1 = BoxState(pScene)->fCurrent;
    m_core.LoopOnce();
    const float f2 = BoxState(pScene)->fCurrent;
    m_core.LoopOnce();
    EXPECT_FLOAT_EQ(f2 - f1, 2.0f);
    EXPECT_FLOAT_EQ(BoxState(pScene)->fCurrent - f2, 2.0f);
}

TEST_F(YqCoreTest, DeletingTheCapturingRendererStopsTheCapture)
{
    std::vector<uint8_t> buffer(16 * 16 * 4);
    m_core.m_mrParams = YQ_MR_PARAMS {};
    m_core.m_mrParams.nWidth = m_core.m_mrParams.nHeight = 16;
    m_core.m_mrParams.pCaptureBuffer = buffer.data();
    m_core.m_mrParams.nCapacity = 1;
    m_core.m_mrParams.fA = m_core.m_mrParams.fD = m_core.m_mrParams.fE = 1.0f;
    Run(CyqRecord(YQ_SYSCREATEMR, 16));
    QGL_RENDER_TARGET* h = m_core.m_hLastMemoryRenderer;
    ASSERT_NE(h, nullptr);
    CyqRecord start(YQ_SYSSTARTMR, 40);
    // The first frame and the interval are not put and stay 0; the last frame of 100 keeps the
    // capture running when the renderer is deleted.
    start.PutPointer(8, h).Put<int32_t>(20, 100);
    Run(start);
    ASSERT_NE(m_core.m_pActiveMR, nullptr);
    CKwEvent reply(FALSE, FALSE);
    CyqRecord del(YQ_SYSDELETEMR, 24);
    del.PutPointer(8, &reply).PutPointer(16, h);
    Run(del);
    EXPECT_EQ(m_core.m_nResult, 0);
    // Both the pointer and the running flag must go, or the next loop would capture into a deleted
    // renderer.
    EXPECT_EQ(m_core.m_pActiveMR, nullptr);
    EXPECT_EQ(m_core.m_bMRRunning, 0);
    EXPECT_EQ(reply.Wait(0), WAIT_OBJECT_0);
    m_core.m_bPaused = 0;
    m_core.LoopOnce();
    // The counter stands at 0 after a rendered frame, which shows that no capture took place.
    EXPECT_EQ(m_core.m_nCaptureFrame, 0);
    // Unknown now: refused.
    Run(del);
    EXPECT_EQ(m_core.m_nResult, 1);
    EXPECT_TRUE(m_owner.Logged("*Cannot delete memory renderer"));
}

TEST_F(YqCoreTest, GdiTextCopiedIntoTheSceneImage)
{
    CqglScene* pScene = LoadLocal("A");
    CyqRecord clear(YQ_GDICLEAR, 12);
    clear.Put<uint8_t>(8, 255).Put<uint8_t>(9, 0).Put<uint8_t>(10, 0).Put<uint8_t>(11, 255);
    // The four records are pushed in drawing order and run together by the Run below: clear to
    // full red or blue, pick the font, draw in green, copy.
    Push(clear);
    CyqRecord font(YQ_GDISETFONT, 88);
    font.PutText(8, 64, "IPAGothic").Put<int32_t>(72, 28).Put<int32_t>(80, 700);
    Push(font);
    CyqRecord text(YQ_GDIDRAWTEXT, 288);
    text.Put<int32_t>(16, 64).Put<int32_t>(20, 32).PutText(24, 256, "AB");
    text.Put<uint8_t>(280, 0).Put<uint8_t>(281, 255).Put<uint8_t>(282, 0).Put<uint8_t>(283, 255);
    Push(text);
    CyqRecord copy(YQ_GDICOPY2SUBTEX, 108);
    // Page 0 at 8, the size of 64 x 32 at 20 and 24, the scene's index at 28, the local flag at 32
    // and the image's tag from 33.
    copy.Put<int32_t>(8, 0).Put<int32_t>(20, 64).Put<int32_t>(24, 32).Put<int32_t>(28, 0).Put<uint8_t>(32, 1);
    copy.PutText(33, 67, "img");
    // Set to the failure value beforehand, so the 0 checked after the run must come from the
    // commands.
    m_core.m_nResult = 1;
    Run(copy);
    EXPECT_EQ(m_core.m_nResult, 0) << m_debugger;
    EXPECT_TRUE(m_owner.Logged("Subtexture transfer at YQ_GDICOPY2SUBTEX"));

    QGL_IMAGE_ENTRY* pImage = Controller()->FindImageEntry(pScene, "img");
    ASSERT_NE(pImage, nullptr);
    glBindTexture(GL_TEXTURE_2D, Controller()->GetImageTexture(pImage));
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // The texture may be larger than the picture, so only a lower limit is asked for and the
    // buffer takes the real size.
    ASSERT_GE(w, 64);
    ASSERT_GE(h, 32);
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int nGreen = 0, nRed = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Limits of 200 and 60 leave out the blended edge pixels of the letters. The background is
        // accepted in the first or the third channel.
        nGreen += pixels[i + 1] > 200 && pixels[i] < 60 && pixels[i + 2] < 60;
        nRed += (pixels[i] > 200 || pixels[i + 2] > 200) && pixels[i + 1] < 60;
    }
    EXPECT_GT(nGreen, 40);
    // More than half of the 64 x 32 pixels, 1024, must still show the background behind the two
    // letters.
    EXPECT_GT(nRed, 64 * 32 / 2);

    // A page other than 0 or 1 is refused.
    copy.Put<int32_t>(8, 2);
    Run(copy);
    EXPECT_TRUE(m_owner.Logged("*Invlid acess GDI page 2 at YQ_GDICOPY2SUBTEX"));
}

// One record per row and the line it logs (with the state it leaves
// where that matters), on a local scene A at index 0.
TEST_F(YqCoreTest, CommandsLogTheirOutcome)
{
    CqglScene* pScene = LoadLocal("A");
    // A Targa picture written by the image loader itself.
    ZilImage* pPicture = zilCreateImage(8, 8, ZIL_FORMAT_BGRA);
    ASSERT_NE(pPicture, nullptr);
    std::memset(zilGetBitsPtr(pPicture), 0x7F, 8 * 8 * 4);
    const std::string strPicture = (Root() / "pic.tga").string();
    ASSERT_EQ(zilSaveToTARGA(pPicture, strPicture.c_str()), 0);
    zilReleaseImage(pPicture);
    // Many of the commands share this start: the scene index at 8 and the table flag at 12. Fields
    // put afterwards begin at 13 or later.
    auto sceneIndexed = [](uint16_t nCode, int nLength, int nIndex, int nFlag) {
        CyqRecord r(nCode, nLength);
        r.Put<int32_t>(8, nIndex).Put<uint8_t>(12, static_cast<uint8_t>(nFlag));
        return r;
    };
    struct Row {
        const char* what;
        CyqRecord record;
        std::string line;
    };
    // The rows run in turn on one core and build on each other: the first leaves no current scene,
    // the second sets scene A, and the triggers after it need that scene.
    std::vector<Row> rows;
    rows.push_back({"current scene none", sceneIndexed(YQ_SETCUR_SCENE, 16, -1, 0), "Set current scene NULL."});
    rows.push_back({"current local scene", sceneIndexed(YQ_SETCUR_SCENE, 16, 0, 1), "Set current scene local index 0"});
    rows.push_back({"trigger of the current scene", CyqRecord(YQ_TRIGGER, 12).Put<int32_t>(8, 0),
                    "Issued standard trigger 0"});
    // The script defines one animation group, so trigger 0 exists and trigger 5 does not.
    rows.push_back({"trigger it lacks", CyqRecord(YQ_TRIGGER, 12).Put<int32_t>(8, 5), "* Not issued standard trigger 5"});
    rows.push_back({"scale on a local scene", sceneIndexed(YQ_TRIGGERSCALE_I, 24, 0, 1).Put<float>(20, 2.0f),
                    "Issued triggerscale 0:(2.000000%) to localscane:0"});
    // The scene table is empty in this test; the reset is logged all the same.
    rows.push_back({"reset on the scene table", sceneIndexed(YQ_TRIGGERRESET, 16, 3, 0), "Reset Trigger to scane:3"});
    rows.push_back({"control bits", CyqRecord(YQ_SYSCONTROL, 12).Put<int32_t>(8, 0x11), "VR DISABLE"});
    rows.push_back({"aux of a missing tag", sceneIndexed(YQ_AUXASSIGN, 276, 0, 1).PutText(13, 259, "nosuch"),
                    "*Image TAG[nosuch] is not found scene 0 at AuxAssign"});
    rows.push_back({"aux of no scene", sceneIndexed(YQ_AUXASSIGN, 276, 300, 1), "*Invalid scene index 300 at AuxAssign"});
    rows.push_back({"offset of a missing character", sceneIndexed(YQ_CHAROFFSET, 116, 0, 1).PutText(13, 67, "nochar"),
                    "*\"nochar\" is not found in local scene 0 at YQ_CHAROFFSET"});
    rows.push_back({"colour offset", sceneIndexed(YQ_ATTRCOLOFFSET, 112, 0, 1).PutText(13, 67, "m").Put<float>(80, 0.5f),
                    "Color\"m\" offset B:[0.500000,0.000000,0.000000,0.000000],E:[0.000000,0.000000,0.000000,0.000000]"});
    rows.push_back({"3D text of a missing shape", sceneIndexed(YQ_DRAWTEXT3D, 400, 0, 1).PutText(13, 64, "nos"),
                    "*Shape[nos] is not found scene 0 at YQ_DRAWTEXT3D"});
    rows.push_back({"video without a plug-in", CyqRecord(YQ_VIDEOPLAY, 156).Put<int32_t>(8, 4).PutText(12, 132, "m.avi"),
                    "*PlayClip failed. Not assigned plugIn at 4 ch."});
    // Channel 40 lies above the 32 channels there are.
    rows.push_back({"optional command off the channels", CyqRecord(YQ_SYSVIOCOMMAND, 280).Put<int32_t>(8, 40),
                    "*Invalid vioCH 40"});
    rows.push_back({"second page", CyqRecord(YQ_GDISELECTPAGE, 12).Put<int32_t>(8, 1), "GDI active page is changed to 1"});
    rows.push_back({"no such page", CyqRecord(YQ_GDISELECTPAGE, 12).Put<int32_t>(8, 5), "*Invlid acess GDI page 5"});
    // The channel at 8 is not put and reads as 0, one below the first.
    rows.push_back({"input off the channels", CyqRecord(YQ_ACTIVEINPUT, 24).Put<int32_t>(12, 1), "*Cannot ActiveInput Ch.0."});
    rows.push_back({"test image off", CyqRecord(YQ_SYSTI, 24), "Test Image NULL"});
    rows.push_back({"image path of no file", CyqRecord(YQ_CHECKIMAGEPATH, 136).PutText(8, 128, "/nonexistent/x.png"),
                    "*Cannot open file /nonexistent/x.png at YQ_CHECKIMAGEPATH"});
    rows.push_back({"image path of a picture", CyqRecord(YQ_CHECKIMAGEPATH, 136).PutText(8, 128, strPicture.c_str()),
                    "OK - Image load checking: " + strPicture});
    rows.push_back({"picture into a missing tag",
                    sceneIndexed(YQ_SUBIMAGE, 348, 0, 1).PutText(13, 67, "nosuch").PutText(88, 260, strPicture.c_str()),
                    "*No existing TAG\"nosuch\" at YQ_SUBIMAGE"});
    rows.push_back({"calibration without a plug-in",
                    CyqRecord(YQ_LOAD_CALIBRATION, 140).Put<int32_t>(8, 2).PutText(12, 128, "c.txt"),
                    "*Cannot load calibration file c.txt"});
    rows.push_back({"virtual camera", CyqRecord(YQ_FIX2VR, 12).Put<int32_t>(8, 30), "Moveing to VR from FIX in 30 frames"});
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        Run(row.record);
        EXPECT_TRUE(m_owner.Logged(row.line));
    }
    // The page of 5 was refused after the change to 1, so 1 must still be active.
    EXPECT_EQ(m_core.m_nActivePage, 1);
    EXPECT_EQ(m_core.m_pCurrentScene, pScene);
    // Switching an input off is answered even when the channel is wrong.
    CKwEvent reply(FALSE, FALSE);
    Run(CyqRecord(YQ_ACTIVEINPUT, 24).Put<int32_t>(8, 40).PutPointer(16, &reply));
    EXPECT_EQ(reply.Wait(0), WAIT_OBJECT_0);
    // The picture reaches the image of the tag it names.
    const size_t nBefore = m_owner.m_lines.size();
    Run(sceneIndexed(YQ_SUBIMAGE, 348, 0, 1).PutText(13, 67, "img").PutText(88, 260, strPicture.c_str()));
    // A picture that arrives is not logged while a missing tag is, so an unchanged number of lines
    // is the sign of success. The list is read without its lock because the core runs on this
    // thread here.
    EXPECT_EQ(m_owner.m_lines.size(), nBefore);
}

TEST_F(YqCoreTest, ResetEmptiesScenesAndBindingsButKeepsTheSavedOnes)
{
    LoadLocal("A");
    Bind(2, 0, 1);
    // Saved before the reset, while channel 2 has its one binding.
    Run(CyqRecord(YQ_PUSHBIND, 12));
    Run(CyqRecord(YQ_RESET_SCENE, 8));
    EXPECT_EQ(m_core.m_localScenes[0], nullptr);
    EXPECT_EQ(m_core.m_channels[1].nCount, 0);
    EXPECT_EQ(m_core.m_pCurrentScene, nullptr);
    // The reset leaves the saved list alone, although the scene it refers to has gone.
    EXPECT_EQ(m_core.m_saved[1].nCount, 1);
    // Loading fills the lowest free entry again.
    LoadLocal("B");
    EXPECT_NE(m_core.m_localScenes[0], nullptr);
}

// A record shorter than its fields reads them as zero.
TEST_F(YqCoreTest, ShortRecordsReadMissingFieldsAsZero)
{
    LoadLocal("A");
    CyqRecord bind(YQ_BINDSCENE2OUTCH, 12); // channel and index only
    bind.Put<uint8_t>(8, 4).Put<int32_t>(12, 0);
    Run(bind);
    EXPECT_EQ(m_core.m_channels[3].nCount, 1);
    // The table flag lies at 16, behind the record's length of 12, and reads as 0: the scene
    // table, not the local one where A was loaded.
    EXPECT_EQ(m_core.m_channels[3].bindings[0].nTableFlag, 0);
    // The path cut to its first four bytes by the record's length.
    CyqRecord load(YQ_LOAD_LOCALSCENE, 144);
    load.PutText(16, 128, "a.scn");
    // The record's bytes are its length of 144 and 8 more. They are copied so that the length
    // field at 4 can be changed by hand.
    uint8_t raw[152];
    std::memcpy(raw, load.Data(), sizeof raw);
    // The text begins at 16, so a length of 20 leaves four characters, "a.sc", and no file of that
    // name exists.
    const int32_t nShort = 20;
    std::memcpy(raw + 4, &nShort, 4);
    ASSERT_EQ(m_queue.Push(0, raw), 0);
    m_core.ExecuteCommands();
    EXPECT_STREQ(m_owner.m_szLastCommand, "LOAD_LOCALSCENE a.sc");
    EXPECT_EQ(m_core.m_nResult, 1);
    EXPECT_EQ(m_core.m_nResult, 1);
}

// The rendering thread started and stopped for real.
class YqThreadTest : public YqCoreTest {
protected:
    // Left empty so that the subsystem is not started on the test's thread; StartThread has it
    // done on the rendering thread instead.
    void SetUp() override {}
};

TEST_F(YqThreadTest, ThreadStartsItsSubsystemAndStops)
{
    // The list of pending lines is shared by the whole process, so what earlier tests left is
    // taken out first.
    yqTakePendingLines([](const char*) {});
    ASSERT_EQ(m_core.StartThread(), 1) << m_debugger;
    // The first signal comes from a loop that is still paused, which shows that the thread got
    // through its start.
    EXPECT_EQ(m_core.m_pFrameDone->Wait(5000), WAIT_OBJECT_0);
    EXPECT_EQ(m_core.StopThread(), 1);
    std::vector<std::string> pending;
    yqTakePendingLines([&](const char* p) { pending.push_back(p); });
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front(), "start QGL-subsystem initializing. (21:07:09.250: rendering thread log)");
    EXPECT_EQ(pending.back(), "QGLSysInit() finished. (21:07:09.250: rendering thread log)");
    EXPECT_TRUE(m_owner.Logged("Rendering thread initializing finish."));
    EXPECT_GE(m_owner.m_nLoops, 2);
    // Stopping also releases the controller, so nothing is left for the fixture's destructor to
    // take plug-ins out of.
    EXPECT_EQ(m_core.m_render.Render(), nullptr);
}

// On a machine of more than one processor the rendering thread asks for
// the raised priority render library 2's loop runs at; a system that
// refuses it leaves the thread at the normal one with one line saying so.
TEST_F(YqThreadTest, RenderingThreadRunsRaisedOrSaysTheSystemRefused)
{
    ASSERT_EQ(m_core.StartThread(), 1) << m_debugger;
    int nPolicy = -1;
    sched_param param {};
    // Read while the thread runs; its handle is no longer valid once StopThread has joined it.
    ASSERT_EQ(pthread_getschedparam(m_core.m_thread.native_handle(), &nPolicy, &param), 0);
    EXPECT_EQ(m_core.StopThread(), 1);
    const bool bRaised = nPolicy == SCHED_FIFO;
    const bool bSaid = m_owner.Logged("The system did not raise the Rendering thread's priority; it runs at the normal one.");
    // Exactly one of the two must be true: raised and silent, or normal with the line. A processor
    // count of 0, meaning unknown, is treated like one processor.
    if (std::thread::hardware_concurrency() > 1) EXPECT_NE(bRaised, bSaid) << nPolicy;
    else EXPECT_FALSE(bRaised || bSaid);
}

// Records pushed from the caller's thread while the loop runs: a load
// answered through its reply event, then frames rendered once playing.
TEST_F(YqThreadTest, CallerRecordsRunOnTheRenderingThread)
{
    ASSERT_EQ(m_core.StartThread(), 1) << m_debugger;
    CKwEvent reply(FALSE, FALSE);
    CyqRecord load(YQ_LOAD_LOCALSCENE, 144);
    load.PutPointer(8, &reply).PutText(16, 128, "a.scn");
    Push(load);
    // The result flag is read only after the reply, when the load has finished on the other
    // thread.
    ASSERT_EQ(reply.Wait(10000), WAIT_OBJECT_0);
    EXPECT_EQ(m_core.m_nResult, 0);
    CyqRecord bind(YQ_BINDSCENE2OUTCH, 32);
    bind.Put<uint8_t>(8, 1).Put<int32_t>(12, 0).Put<uint8_t>(16, 1);
    Push(bind);
    Push(CyqRecord(YQ_PLAY_STREAMING, 8));
    // Paused loops signal as well, so some of these three may come from before the play command
    // took effect. That is why only one rendered frame is asked for below.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(m_core.m_pFrameDone->Wait(10000), WAIT_OBJECT_0);
    EXPECT_EQ(m_core.StopThread(), 1);
    // The counters are read after the thread has stopped, so nothing writes them any more.
    EXPECT_GE(m_core.m_nFrame, 1);
    EXPECT_GE(m_core.m_nRenderedFrames, 1);
    EXPECT_TRUE(m_owner.Logged("Localscene Loaded a.scn"));
}

TEST(YqPendingLog, FullListRestartsWithTheNewLine)
{
    qgltest::CFixedClock clock;
    yqTakePendingLines([](const char*) {});
    // 4097 lines go in. The list holds 4096, and the last line, number 4096, finds it full, so it
    // is emptied and begins again with that one.
    for (int i = 0; i <= 4096; ++i) yqRenderingThreadLog("line %d", i);
    std::vector<std::string> lines;
    yqTakePendingLines([&](const char* p) { lines.push_back(p); });
    EXPECT_EQ(lines, (std::vector<std::string> {"line 4096 (21:07:09.250: rendering thread log)"}));
}

// Four threads log while the test empties the list: every line arrives
// whole, once. A list without its lock loses or tears lines here.
TEST(YqPendingLog, LinesFromSeveralThreadsArriveWhole)
{
    qgltest::CFixedClock clock;
    yqTakePendingLines([](const char*) {});
    // 3200 lines in all stay below the list's 4096, so it cannot restart even if nothing is taken
    // in between.
    constexpr int kThreads = 4, kEach = 800;
    // One place more than there are threads: the test waits at the latch too, so logging and
    // taking begin together.
    std::latch go(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            go.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) yqRenderingThreadLog("thread %d line %d", t, i);
        });
    std::vector<std::string> lines;
    go.arrive_and_wait();
    auto take = [&] { yqTakePendingLines([&](const char* p) { lines.push_back(p); }); };
    for (int k = 0; k < 200; ++k) take();
    for (std::thread& th : threads) th.join();
    // Taken once more after the joins, for the lines logged since the last of the 200 rounds.
    take();
    ASSERT_EQ(lines.size(), size_t(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& s : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(s.c_str(), "thread %d line %d (21:07:09.250: rendering thread log)", &t, &i), 2) << s;
        ASSERT_TRUE(t >= 0 && t < kThreads);
        // Lines of different threads may mix, but those of one thread must come in its own order
        // without a gap or a repeat.
        EXPECT_EQ(i, next[t]++);
    }
}

// A clock whose counter stands where the test puts it. At 1000 ticks a second, one tick is one
// millisecond.
class CCounterClock : public qgltest::CFixedClock {
public:
    int64_t QueryPerformanceCounter() override { return m_nCounter; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    int64_t m_nCounter = 0;
};

int64_t At(const uint8_t* p, int n)
{
    int64_t v;
    // Copied byte by byte, so the offset need not suit the alignment of a 64-bit value.
    std::memcpy(&v, p + n, 8);
    return v;
}

TEST(YqHeartbeat, MarksKeepRunningMeansAndOtherBytes)
{
    CCounterClock clock;
    const std::u16string name = lm3dtest::RunName(u"YQS_Perf_marks");
    CyqHeartbeat beat;
    ASSERT_TRUE(beat.Open(name));
    // A second mapping of the same name sees what another process would see, independent of the
    // writer's own pointer.
    CKwSharedMemory other;
    ASSERT_TRUE(other.OpenFileMapping(name.c_str()));
    auto* pOther = static_cast<uint8_t*>(other.MapViewOfFile(FILE_MAP_ALL_ACCESS, 0, 512));
    ASSERT_NE(pOther, nullptr);
    // A byte that the marks do not own; it must come through all three frames unchanged.
    pOther[300] = 0x5A;
    // The period is the time from the last B to this A, averaged with the previous value: 205 -
    // 110 is 95 and 300 - 215 is 85. The value at 160 goes half of the remaining way to 1000 on
    // each frame: 500, 750, 875.
    const struct { int64_t a, b; int64_t frames, mean, period; } frames[] = {
        {100, 110, 1, 500, 100}, // first: no previous means
        {205, 215, 2, 750, 97},  // (100 + 95) / 2 truncated
        {300, 300, 3, 875, 91},  // (97 + 85) / 2
    };
    for (const auto& f : frames) {
        clock.m_nCounter = f.a;
        beat.MarkA();
        clock.m_nCounter = f.b;
        beat.MarkB();
        EXPECT_EQ(At(pOther, 0), f.frames);
        EXPECT_EQ(At(pOther, 160), f.mean);
        EXPECT_EQ(At(pOther, 192), f.period);
        EXPECT_EQ(At(pOther, 184), f.a);
        EXPECT_EQ(At(pOther, 176), f.b);
        EXPECT_EQ(At(pOther, 144), 1000);
    }
    EXPECT_EQ(pOther[300], 0x5A);
    other.UnmapViewOfFile(pOther);
}

// The render thread marks every frame while a second initialisation of the
// server opens the record again: a mark never meets a mapping half gone.
TEST(YqHeartbeat, MarksMeetReopeningFromAnotherThread)
{
    const std::u16string name = lm3dtest::RunName(u"YQS_Perf_reopen");
    CyqHeartbeat beat;
    ASSERT_TRUE(beat.Open(name));
    std::atomic<bool> bStop {false};
    std::latch started(1);
    std::thread marker([&] {
        started.count_down();
        while (!bStop.load()) beat.MarkA(), beat.MarkB();
    });
    // Reopening starts only once the marker thread runs, so the two really overlap.
    started.wait();
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(beat.Open(name));
        // Every third round also closes the record, so marks arrive while none is open, too; they
        // must then be harmless until the next Open.
        if (i % 3 == 0) beat.Close();
    }
    bStop = true;
    // The marker is joined before beat goes out of scope, since it uses it by reference.
    marker.join();
}

} // namespace
