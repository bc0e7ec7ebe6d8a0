// The 3D server object end to end: made through its exports on a 640 x 480
// window surface with a real rendering controller (Mesa) and its own
// rendering thread, a scene written by the test, and its log lines taken
// from the caller's callback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/tests/YqLogLines.h"
#include "scene3d/yqSystem16_64/YqCommandQueue.h"
#include "scene3d/yqSystem16_64/YqCommands.h"
#include "scene3d/yqSystem16_64/YqSvrCore.h"
#include "scene3d/yqSystem16_64/YqSvrCtrl.h"
#include "scene3d/yqSystem16_64/YqSystem.h"

using yqtest::ClearLines;
using yqtest::Collect;
using yqtest::Has;
using yqtest::HasPrefix;
using yqtest::Texts;
using yqtest::s_lines;
using yqtest::s_linesLock;

namespace {

namespace fs = std::filesystem;


// A frame callback that parks the rendering thread, after its commands and
// before it renders, while the gate is closed.
std::atomic<bool> s_bGateClosed {false};
// The events belong to the running fixture, whose constructor stores their addresses here; the
// frame callback has no context through which it could get them.
CKwEvent* s_pParked = nullptr;
CKwEvent* s_pOpen = nullptr;

int Gate(int)
{
    // The flag is read once a frame. Parked is signalled before the wait, so whoever sees it knows
    // that this frame's commands have run and that its rendering has not begun.
    if (s_bGateClosed) {
        s_pParked->SetEvent();
        s_pOpen->Wait(INFINITE);
    }
    return 1;
}

// These two do nothing; the callback test compares their addresses with what the core has stored.
void Before(int) {}
void After(int) {}

// The fixed local time, with a tick count and counter the test moves and
// the sleeps it was asked for.
class CClock : public qgltest::CFixedClock {
public:
    // Adds the step first and returns the new tick: a step of 300 makes successive reads 300, 600,
    // 900. With the step at 0 the clock stands still until a test sets m_nTick.
    DWORD GetTickCount() override { return m_nTick += m_nTickStep; }
    int64_t QueryPerformanceCounter() override { return m_nCounter; }
    // At 1000 counts a second, moving m_nCounter to 2000 means two seconds have passed.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // Notes the request and returns at once, so no test spends real time here.
    void Sleep(DWORD dw) override { m_sleeps.push_back(dw); }

    std::atomic<DWORD> m_nTick {0};
    std::atomic<DWORD> m_nTickStep {0}; // added at every read
    std::atomic<int64_t> m_nCounter {0};
    std::vector<DWORD> m_sleeps;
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

// Builds what a server needs (working directory, plugin folder, window, scene file, parameters)
// without making one. A test calls Make() for a bare server or Start() for an initialized one with
// the gate in its frame callback. The destructor releases whatever m_pServer still holds.
class YqServerTest : public qgltest::CQglRootFixture {
protected:
    YqServerTest()
    {
        ClearLines();
        char sz[4096];
        // Kept because the working directory belongs to the whole process; the destructor goes
        // back to it so that later tests are not left in this test's folder.
        if (::getcwd(sz, sizeof sz)) m_strOldDirectory = sz;
        // The server resolves scene paths against the directory it was
        // made in.
        EXPECT_EQ(::chdir(Root().c_str()), 0);
        fs::create_directories(Root() / "plugins");
        qglSetPluginFolder((Root() / "plugins").c_str());
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"YqServer").c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(m_hWnd, 640, 480, [](const uint8_t*, int, int) {});
        std::ofstream(Root() / "a.scn", std::ios::binary) << kScript;
        m_params.hWnd = m_hWnd;
        m_params.nWidth = 640;
        m_params.nHeight = 480;
        m_params.fDisplayValue = 640.0f / 480.0f;
        SetLogFile(Root() / "yq.log");
        m_params.pfnLogCallback = Collect;
        s_pParked = &m_parked;
        s_pOpen = &m_open;
    }
    ~YqServerTest() override
    {
        // A thread still parked at the gate could not end, and the release stops that thread. The
        // gate therefore opens first, also when a test failed halfway with it closed.
        OpenGate();
        if (m_pServer) ReleaseYQServer(m_pServer);
        s_bGateClosed = false;
        KwGLSetPresenter(m_hWnd, 640, 480, nullptr);
        DestroyWindow(m_hWnd);
        qglSetPluginFolder(nullptr);
        if (!m_strOldDirectory.empty()) { EXPECT_EQ(::chdir(m_strOldDirectory.c_str()), 0); }
    }
    void SetLogFile(const fs::path& p)
    {
        // The field is zeroed and at most its size less one is copied, so the path is always
        // terminated; a longer one is cut.
        std::memset(m_params.szLogFile, 0, sizeof m_params.szLogFile);
        std::strncpy(m_params.szLogFile, p.c_str(), sizeof m_params.szLogFile - 1);
    }
    // Makes the server without starting its rendering thread: Core() and Queue() stay null until
    // Initialize. The fixture owns the result through m_pServer.
    CyqSvrCtrl* Make()
    {
        m_pServer = static_cast<CyqSvrCtrl*>(CreateYQServer(&m_params));
        m_pServer->m_strHeartbeatName = lm3dtest::RunName(u"YQS_Perf_server");
        return m_pServer;
    }
    CyqSvrCtrl* Start()
    {
        Make();
        EXPECT_EQ(m_pServer->Initialize(), 1) << m_debugger;
        // Installed after Initialize, so the first frames may run without the gate. CloseGate does
        // not mind, as it waits for a frame that reaches it.
        m_pServer->SetFrameCallback(Gate);
        return m_pServer;
    }
    // Parks the rendering thread and waits until it is parked.
    void CloseGate()
    {
        // Both events are reset before the flag is raised. A parked signal left over from earlier
        // would end the wait below too soon, and an open event still set would let the thread
        // straight through.
        m_open.ResetEvent();
        m_parked.ResetEvent();
        s_bGateClosed = true;
        ASSERT_EQ(m_parked.Wait(10000), WAIT_OBJECT_0);
    }
    void OpenGate()
    {
        // The flag is lowered before the event is set, so a thread that is let go finds the gate
        // open on its next frame.
        s_bGateClosed = false;
        m_open.SetEvent();
    }
    // Needs an initialized server, since Core() is null before. Tests that look into the
    // controller's objects do so with the thread parked.
    CqglRendCtrl* Controller() { return static_cast<CqglRendCtrl*>(m_pServer->Core()->m_render.Render()); }

    CClock m_clock2;
    YQ_SYSTEM_PARAMS m_params {};
    HWND m_hWnd = nullptr;
    CyqSvrCtrl* m_pServer = nullptr;
    // Auto-reset: CloseGate's wait uses up the signal. The open event beside it is manual-reset
    // and stays set until the next CloseGate.
    CKwEvent m_parked {FALSE, FALSE};
    CKwEvent m_open {TRUE, FALSE};
    std::string m_strOldDirectory;
};

TEST_F(YqServerTest, WithoutInitializeOperationsDoNothing)
{
    CyqSvrCtrl* p = Make();
    // An address with no scene behind it. It will do here because without Initialize the
    // operations return before they use it.
    auto* s = reinterpret_cast<CqglScene*>(0x1000);
    struct Case {
        const char* pszName;
        // Returns intptr_t so that calls giving an int and calls giving a pointer fit one table.
        std::function<intptr_t()> fn;
        intptr_t nExpected;
    };
    // The cases from Play to ShowFps answer 1 although nothing is done. From ResetScene on the
    // answer is 0, or -1 for GetDITStatus, so a caller cannot take it for a result.
    const Case cases[] = {
        {"Play", [&] { return p->Play(); }, 1},
        {"Pause", [&] { return p->Pause(); }, 1},
        {"Stop", [&] { return p->Stop(); }, 1},
        {"BindScene", [&] { return p->BindScene(1, s); }, 1},
        {"AddBindScene", [&] { return p->AddBindScene(1, s, 0); }, 1},
        {"ResetTrigger", [&] { return p->ResetTrigger(s); }, 1},
        {"TriggerByName", [&] { return p->TriggerByName(s, "t"); }, 1},
        {"Trigger", [&] { return p->Trigger(s, 0); }, 1},
        {"Trigger2PerByName", [&] { return p->Trigger2PerByName(s, "t", 5.0f); }, 1},
        {"Trigger2Per", [&] { return p->Trigger2Per(s, 0, 5.0f); }, 1},
        {"Trigger2PerExByName", [&] { return p->Trigger2PerExByName(s, "t", 0.0f, 5.0f, 1.0f); }, 1},
        {"Trigger2PerEx", [&] { return p->Trigger2PerEx(s, 0, 0.0f, 5.0f, 1.0f); }, 1},
        {"TriggerScaleByName", [&] { return p->TriggerScaleByName(s, "t", 2.0f); }, 1},
        {"TriggerScale", [&] { return p->TriggerScale(s, 0, 2.0f); }, 1},
        {"Trigger2ByName", [&] { return p->Trigger2ByName(s, "t", 0, 5); }, 1},
        {"Trigger2", [&] { return p->Trigger2(s, 0, 0, 5); }, 1},
        {"ChangeAuxAssignByName", [&] { return p->ChangeAuxAssignByName(s, "img", 1); }, 1},
        {"ChangeAuxAssign", [&] { return p->ChangeAuxAssign(s, 0, 1); }, 1},
        {"ShowFps", [&] { return p->ShowFps(1, 0, 0); }, 1},
        {"ResetScene", [&] { return p->ResetScene(); }, 0},
        {"LoadLocalScene", [&] { return reinterpret_cast<intptr_t>(p->LoadLocalScene("a.scn")); }, 0},
        {"DeleteScene", [&] { return p->DeleteScene(s); }, 0},
        {"WaitRendering", [&] { return p->WaitRendering(); }, 0},
        {"WaitNextRendering", [&] { return p->WaitNextRendering(); }, 0},
        {"GetTriggerStatus", [&] { return p->GetTriggerStatus(s, 0); }, 0},
        {"GetDITStatus", [&] { return p->GetDITStatus(-1, 1); }, -1},
        {"SetDITAnimation", [&] { return p->SetDITAnimation(nullptr, s, "img", 0, 0, 0, 0); }, 0},
        {"GetImageWidth", [&] { return p->GetImageWidth(s, 0); }, 0},
        {"CreateMemoryRenderer", [&] { return reinterpret_cast<intptr_t>(p->CreateMemoryRenderer(nullptr)); }, 0},
        {"SetSystemClearColor", [&] { return p->SetSystemClearColor(1, 1, 1, 1, 1); }, 0},
        {"VioOptionalCommand", [&] { return p->VioOptionalCommand(255, "x", 0); }, 0},
    };
    p->EnableLog(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.fn(), c.nExpected);
    }
    EXPECT_EQ(p->Core(), nullptr);
    EXPECT_EQ(p->Queue(), nullptr);
    // The whole list is compared, so it also shows that the other operations write no line when
    // there is no renderer.
    const std::vector<std::string> expected {"**Not yet initializing.", "**Invalid scene pointer.",
                                             "** Renderer is not initialized yet.(WaitRendering)",
                                             "** Renderer is not initialized yet.(WaitNextRendering)"};
    EXPECT_EQ(Texts(), expected);
    // SleepIfMain still sleeps.
    p->SleepIfMain(40);
    EXPECT_EQ(m_clock2.m_sleeps, std::vector<DWORD> {40});
}

TEST_F(YqServerTest, ExportsCopyTheBlockAndReleaseNull)
{
    // Fills 32 bytes with 1 to 32. None is zero, so a byte lost in the copy cannot pass for the
    // zeros of an empty block.
    for (int i = 0; i < 1616 - 1584; ++i) m_params.vrCameraSettings[i] = static_cast<uint8_t>(i + 1);
    m_params.reserved0[3] = 0x5a;
    m_params.reserved296[7] = 0xa5;
    CyqSystem* servers[] = {CreateYQServer(&m_params), CreateYQServerEx(&m_params, nullptr),
                            CreateYQServerEx(&m_params, "any text"), CreateYQServerExWBX(&m_params)};
    // The caller's block may go away once the server is made.
    const YQ_SYSTEM_PARAMS copy = m_params;
    std::memset(&m_params, 0, sizeof m_params);
    for (CyqSystem* p : servers) {
        ASSERT_NE(p, nullptr);
        const auto* pServer = static_cast<CyqSvrCtrl*>(p);
        EXPECT_EQ(std::memcmp(&pServer->Params(), &copy, sizeof copy), 0);
        EXPECT_EQ(pServer->Core(), nullptr);
        EXPECT_EQ(pServer->TimeoutCount(), 0);
    }
    EXPECT_EQ(ReleaseYQServer(servers[0]), 1);
    EXPECT_EQ(ReleaseYQServerEx(servers[1]), 1);
    EXPECT_EQ(ReleaseYQServerEx(servers[2]), 1);
    // Cast down to the concrete class and then to the interface this export takes, which lets the
    // compiler adjust the address on the way.
    EXPECT_EQ(ReleaseYQServerExWBX(static_cast<CyqSystemExWBX*>(static_cast<CyqSvrCtrl*>(servers[3]))), 1);
    EXPECT_EQ(ReleaseYQServer(nullptr), 1);
    EXPECT_EQ(ReleaseYQServerEx(nullptr), 1);
    EXPECT_EQ(ReleaseYQServerExWBX(nullptr), 1);
    // Nothing was logged, and no log file was made.
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(fs::exists(Root() / "yq.log"));
}

TEST_F(YqServerTest, InitializeLoadBindTriggerAndRelease)
{
    CyqSvrCtrl* p = Start();
    EXPECT_TRUE(Has("--- yq-Server Initializing ---\n"));
    EXPECT_TRUE(HasPrefix("--- 3D-OVRIN yq-System(x64) Version 1.6.01 "));
    EXPECT_TRUE(Has("Rendering controller created."));
    EXPECT_TRUE(Has("Rendering controller started."));
    EXPECT_TRUE(Has("--- End of yq-Server Initializing ---\n"));
    // The rendering thread's own lines came out with a later log call.
    EXPECT_TRUE(HasPrefix("start QGL-subsystem initializing. ("));

    CqglScene* pScene = p->LoadLocalScene("a.scn");
    ASSERT_NE(pScene, nullptr) << m_debugger;
    EXPECT_TRUE(Has("Local Scene Loading a.scn"));
    EXPECT_TRUE(HasPrefix("Scene loaded. ("));
    EXPECT_NE(std::string(p->GetSceneName(pScene)), "(sub-scene)");
    // An unknown address is answered with "(sub-scene)" and a null one with null plus a log line,
    // so the name comes from looking the pointer up and not from reading through it.
    EXPECT_STREQ(p->GetSceneName(reinterpret_cast<CqglScene*>(0x1000)), "(sub-scene)");
    EXPECT_EQ(p->GetSceneName(nullptr), nullptr);
    EXPECT_TRUE(Has("**Invalid scene pointer."));
    EXPECT_EQ(p->LoadLocalScene("missing.scn"), nullptr);
    EXPECT_TRUE(Has("**Cannot load missing.scn"));

    EXPECT_EQ(p->BindScene(1, pScene), 1);
    EXPECT_EQ(p->Play(), 1);
    EXPECT_EQ(p->Trigger(pScene, 0), 1);
    // Each wait lets the rendering thread get through a frame. Three of them carry the triggered
    // group past frame 0, which the fCurrent check needs.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p->WaitRendering(), 1);
    // The animation state belongs to the rendering thread, so that thread is parked while the test
    // reads it directly.
    CloseGate();
    CqglVirtualObject* pBox = Controller()->FindObject(pScene, "box");
    ASSERT_NE(pBox, nullptr);
    const auto* pState = static_cast<const QGL_ANIM_STATE*>(pScene->GetAnimationState(pBox));
    ASSERT_NE(pState, nullptr);
    EXPECT_GT(pState->fCurrent, 0.0f);
    // Has to come before the status calls: they wait for a reply from the rendering thread, which
    // a parked thread cannot give.
    OpenGate();
    EXPECT_EQ(p->GetTriggerStatus(pScene, 0), p->GetTriggerStatus(pScene, 0));

    EXPECT_EQ(p->DeleteScene(pScene), 1);
    EXPECT_EQ(p->DeleteScene(pScene), 0);
    ClearLines();
    // Release ends the thread and drops the core but leaves the object alive, as the calls below
    // show. The fixture's destructor deletes it later through the export.
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string> {"--- yq-Server Release ---\n", "Stop Rendering thread",
                                                  "Release Que"}));
    EXPECT_EQ(p->Core(), nullptr);
    EXPECT_EQ(p->Play(), 1); // back to nothing done
}

// Each queued operation's record as the rendering thread reads it: the
// executor's own line shows its fields arrived at their offsets.
TEST_F(YqServerTest, QueuedRecordsReachTheExecutor)
{
    CyqSvrCtrl* p = Start();
    CqglScene* pScene = p->LoadLocalScene("a.scn");
    ASSERT_NE(pScene, nullptr);
    char szScene[16];
    // The executor prints a scene as eight hex digits, so the expected text takes the low 32 bits
    // of the pointer.
    std::snprintf(szScene, sizeof szScene, "%08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pScene)));
    const std::string strScene = szScene;
    const uint8_t pixels[64 * 32 * 4] = {};
    const YQ_IMAGE_DESC image {2, 2, pixels};
    // One entry names group 0 by index, the other a group that does not exist by name. After
    // Trigger3Ex the first must be marked issued and the second not, and the call as a whole
    // returns 0.
    YQ_TRIGGER3EX_ENTRY entries[2] = {};
    entries[0].pScene = pScene;
    entries[0].nIndex = 0;
    entries[1].pScene = pScene;
    entries[1].bByName = 1;
    std::strcpy(entries[1].szName, "nope");
    struct Case {
        const char* pszName;
        std::function<int()> fn;
        int nResult;
        std::string strLine; // the executor's line
    };
    const Case cases[] = {
        {"SetTriggerTarget 1", [&] { return p->SetTriggerTarget(1); }, 1, "Set current channel-bag NEXT"},
        {"SetTriggerTarget 0", [&] { return p->SetTriggerTarget(0); }, 1, "Set current channel-bag MAIN"},
        {"TriggerScale", [&] { return p->TriggerScale(pScene, 0, 2.5f); }, 1,
         "Issued triggerscale 0:(2.500000%) to scane:" + strScene},
        {"TriggerScaleByName", [&] { return p->TriggerScaleByName(pScene, "move", 1.5f); }, 1,
         "Issued triggerscale move:(1.500000%) to scane:" + strScene},
        {"Trigger2PerEx", [&] { return p->Trigger2PerEx(pScene, 0, 10.0f, 20.0f, 2.0f); }, 1,
         "Issued trigger2perex 0:(10.000000%-20.000000%) to scene:" + strScene},
        {"Trigger2PerExByName", [&] { return p->Trigger2PerExByName(pScene, "move", 5.0f, 6.0f, 1.0f); }, 1,
         "Issued trigger2perex move:(5.000000%-6.000000%) to scene:" + strScene},
        {"Trigger2", [&] { return p->Trigger2(pScene, 0, 3, 9); }, 1, "Issued standard trigger2_ex 0:(3-9)"},
        {"Trigger2ByName", [&] { return p->Trigger2ByName(pScene, "move", 4, 8); }, 1,
         "Issued standard trigger2_ex move:(4-8)"},
        {"SetTestImage", [&] { return p->SetTestImage(&image); }, 1, "Test Image (2,2) "},
        {"SetTestImage null", [&] { return p->SetTestImage(nullptr); }, 1, "Test Image NULL"},
        {"SetPreviewMode 0", [&] { return p->SetPreviewMode(0); }, 1, "Stop superimpose"},
        {"SetPreviewMode 1", [&] { return p->SetPreviewMode(1); }, 1, "Enter Rendering"},
        {"ActivateInput off", [&] { return p->ActivateInput(40, 0); }, 1, "*Cannot ActiveInput Ch.40."},
        {"VioOptionalCommand", [&] { return p->VioOptionalCommand(3, "cmd", 0); }, 1,
         "*Failed - optional command at ch.3"},
        {"ChangeAuxAssignByName", [&] { return p->ChangeAuxAssignByName(pScene, "nope", 2); }, 1,
         "*Image TAG[nope] is not found scene 0 at AuxAssign"},
        // The transfer itself is the controller's (and may be refused once
        // it has streamed); the record's scene, tag and sizes arrived.
        {"DrawToImageByName", [&] { return p->DrawToImageByName(pScene, "img", pixels, 0, 0, 64, 32); }, -1,
         "(srcrect[64,32], dst_offset[0,0]"},
        {"DrawToImageByName missing", [&] { return p->DrawToImageByName(pScene, "nope", pixels, 0, 0, 4, 4); }, 0,
         "*Image TAG[nope] is not found scene 0 at YQ_DRAWTOIMAGE"},
        {"Trigger3Ex", [&] { return p->Trigger3Ex(2, entries); }, 0, "Start Trigger3Ex count=2 info=" + [&] {
             char sz[16];
             std::snprintf(sz, sizeof sz, "%08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(entries)));
             return std::string(sz);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Cleared for each case, because a line left by an earlier case could match this one's
        // text.
        ClearLines();
        const int nResult = c.fn();
        // The operation may return once its record is queued. This wait gives the rendering thread
        // time to run the record and write the line being looked for.
        p->WaitRendering();
        // A negative nResult marks a case whose return value is left open; its log line is still
        // checked.
        if (c.nResult >= 0) { EXPECT_EQ(nResult, c.nResult) << testing::PrintToString(Texts()); }
        // The leading star is accepted as well, since the line that describes a refused transfer
        // carries one.
        EXPECT_TRUE(Has(c.strLine) || Has("*" + c.strLine)) << testing::PrintToString(Texts());
    }
    EXPECT_EQ(entries[0].bIssued, 1);
    EXPECT_EQ(entries[1].bIssued, 0);
    // Operations that log the executor's own text: both lines appear.
    ClearLines();
    // Eleven different values, so two fields swapped in the record would show in the text.
    p->SetGrid(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    p->WaitRendering();
    const auto v = Texts();
    EXPECT_EQ(std::count(v.begin(), v.end(),
                         "Set grid location o:(1.000000,2.000000,3.000000) ax:4.000000(5.000000,6.000000,7.000000) "
                         "ay:8.000000(9.000000,10.000000,11.000000)"),
              2);
}

TEST_F(YqServerTest, CallbackLevelFiltersOnlyTheCallback)
{
    CyqSvrCtrl* p = Start();
    const std::string strLong(300, 'a');
    struct Case {
        int nLevel;
        std::vector<std::string> passed;
    };
    const Case cases[] = {
        {0, {"plain", "*warning", "**error"}},
        {1, {"*warning", "**error"}},
        {2, {"**error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLevel);
        // A line's level is its number of leading stars, 0 to 2, and the callback gets lines at or
        // above the level set here.
        p->SetLogCallbackLevel(c.nLevel);
        ClearLines();
        p->Log("plain");
        p->Log("*warning");
        // The stars come from the argument and not from the format, so the level has to be judged
        // on the finished text.
        p->Log("%s", "**error");
        EXPECT_EQ(Texts(), c.passed);
    }
    // Every line reached the file, with its level and the local time.
    const std::string strFile = Read(Root() / "yq.log");
    // This stretch runs across two rounds: the three lines at level 0, then "plain" again at level
    // 1. The callback was not given that last one, but the file has it.
    EXPECT_NE(strFile.find("0)[21:07:09.250] (yq)plain\n1)[21:07:09.250] (yq)*warning\n"
                           "2)[21:07:09.250] (yq)**error\n0)[21:07:09.250] (yq)plain\n"),
              std::string::npos);
    // A long message is cut, and its line keeps the newline.
    p->SetLogCallbackLevel(0);
    ClearLines();
    p->Log("%s", strLong.c_str());
    std::lock_guard lock(s_linesLock);
    ASSERT_EQ(s_lines.size(), 1u);
    // The limit covers the whole line: 21 characters of prefix, 233 of the 300 letters and the
    // newline make 255.
    EXPECT_EQ(s_lines[0].size(), 255u);
    EXPECT_EQ(s_lines[0].back(), '\n');
    EXPECT_EQ(s_lines[0].rfind("0)[21:07:09.250] (yq)aaaa", 0), 0u);
}

TEST_F(YqServerTest, LogErrorKeepsTheLastErrorAndEnableLogSilences)
{
    CyqSvrCtrl* p = Start();
    ClearLines();
    p->LogError("**bad %d", 7);
    EXPECT_STREQ(p->GetLastErrorText(), "**bad 7");
    // LogError ends its text with a newline of its own. Texts() removes the one that belongs to
    // the line, and this one remains.
    EXPECT_EQ(Texts(), std::vector<std::string> {"**bad 7\n"});
    EXPECT_EQ(p->EnableLog(0), 1);
    p->Log("quiet");
    p->LogError("also quiet");
    // While logging is off LogError writes nothing and does not replace the stored error either.
    EXPECT_STREQ(p->GetLastErrorText(), "**bad 7");
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(YqServerTest, AMissingLogFolderReportsWithoutRecursing)
{
    SetLogFile(Root() / "missing" / "dir" / "yq.log");
    CyqSvrCtrl* p = Start();
    ClearLines();
    m_debugger.clear();
    p->Log("one line");
    // One report of the file goes out while the line is written, both to
    // the debugger output and the callback, and the line goes on.
    EXPECT_EQ(Texts(), (std::vector<std::string> {
                           "Cannot open logfile " + (Root() / "missing" / "dir" / "yq.log").string() + "\n",
                           "one line"}));
    EXPECT_NE(m_debugger.find("(yq)one line\n"), std::string::npos);
    EXPECT_NE(m_debugger.find("(yq)Cannot open logfile "), std::string::npos);
    // The report is also kept as the last error, so a caller without a callback can still find it.
    EXPECT_EQ(std::string(p->GetLastErrorText()).rfind("Cannot open logfile ", 0), 0u);
    EXPECT_FALSE(fs::exists(Root() / "missing"));
}

TEST_F(YqServerTest, ChannelCallbacksAreStoredAndCleared)
{
    CyqSvrCtrl* p = Start();
    const YQ_CHANNEL_CALLBACKS cb {Before, After};
    EXPECT_EQ(p->SetChannelCallbacks(3, &cb), 1);
    // Channels count from 1 when callbacks are set, so channel 3 lands in place 2.
    // ClearChannelCallbacks takes the place itself, which is why it is given 2 for the same entry.
    EXPECT_EQ(p->Core()->m_callbacks[2].pfnBefore, Before);
    EXPECT_EQ(p->Core()->m_callbacks[2].pfnAfter, After);
    p->ClearChannelCallbacks(2);
    EXPECT_EQ(p->Core()->m_callbacks[2].pfnBefore, nullptr);
    EXPECT_EQ(p->Core()->m_callbacks[2].pfnAfter, nullptr);
    // One below and one above the channels accepted, 1 to 32.
    EXPECT_EQ(p->SetChannelCallbacks(0, &cb), 0);
    EXPECT_EQ(p->SetChannelCallbacks(33, &cb), 0);
}

TEST_F(YqServerTest, TimeOutsWarnFirstThenDumpAndCheckTheThread)
{
    CyqSvrCtrl* p = Start();
    // A short wait, so that the time-outs forced here take 100 ms each.
    p->m_dwFrameWait = 100;
    CloseGate();
    ClearLines();
    // First time-out: a warning, and the thread counts as maybe alive.
    EXPECT_EQ(p->WaitRendering(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string> {"WaitRendering", "(commad buf using (write)0 bytes",
                                                  "*First Rendering time out Warning.(WaitRendering-0)",
                                                  "Rendering Thread maybe alive."}));
    // Later: the dump, with the record still waiting at the head of the
    // queue, and the loop counter has moved since start-up.
    p->Play();
    m_clock2.m_nTick = 1000;
    ClearLines();
    EXPECT_EQ(p->WaitRendering(), 1);
    const auto v = Texts();
    ASSERT_EQ(v.size(), 11u) << testing::PrintToString(v);
    // Play's record is 8 bytes and the queue adds an 8-byte trailer, so 16 are in use. They stay
    // there because the thread parks after it has taken its commands.
    EXPECT_EQ(v[1], "(commad buf using (write)16 bytes");
    EXPECT_EQ(v[2], "** Rendering time out.(WaitRendering-0)");
    EXPECT_EQ(v[3].rfind("*CommanBuffer Last Exec = ", 0), 0u);
    // The record's header in little-endian order: code 0x0020, marker 0x1234, length 8.
    EXPECT_EQ(v[4].rfind("*CB DUMP[+00]=20 00 34 12 08 00 00 00 ", 0), 0u) << v[4];
    EXPECT_EQ(v[5].rfind("*CB DUMP[+32]=", 0), 0u);
    EXPECT_EQ(v[6].rfind("*CB DUMP[+64]=", 0), 0u);
    EXPECT_EQ(v[7].rfind("*CB DUMP[+96]=", 0), 0u);
    // A row shows 32 bytes, each as two hex digits and a space, so 96 characters follow the label.
    // Four rows cover 128 bytes.
    EXPECT_EQ(v[7].size(), std::string("*CB DUMP[+96]=").size() + 32 * 3);
    EXPECT_EQ(v[8].rfind("*RenderingLoop Alive Counter = ", 0), 0u);
    // The gate parks the thread between its commands and its rendering, so this is the last check
    // point it passed.
    EXPECT_EQ(v[9].rfind("*RenderingLoop Check Point   = Command Finish (Check point 21:07:09.250)", 0), 0u);
    EXPECT_EQ(v.back(), "Rendering Thread is alive.");
    // The parked thread has not looped since: dead, and Pause queues
    // nothing.
    m_clock2.m_nTick = 2000;
    ClearLines();
    const int32_t nUsed = p->Queue()->GetUsed();
    // The check at tick 1000 stored the loop counter, and it has not moved by tick 2000. Pause
    // then gives up with 0, and the unchanged byte count shows that no record was left behind.
    EXPECT_EQ(p->Pause(), 0);
    EXPECT_TRUE(Has("** Rendering time out.(pause-0)"));
    EXPECT_TRUE(Has("**Rendering Thread is dead."));
    EXPECT_EQ(p->Queue()->GetUsed(), nUsed);
    m_clock2.m_nTick = 3000;
    EXPECT_EQ(p->WaitNextRendering(), 0);
    EXPECT_TRUE(Has("** Rendering time out.(WaitNextRendering-0)"));
    // Two WaitRendering calls, one Pause and one WaitNextRendering have timed out by now.
    EXPECT_EQ(p->TimeoutCount(), 4);
    OpenGate();
}

// Bounded replies that do not come: each operation's failure and line.
// The records run later into replies that are still there.
TEST_F(YqServerTest, RepliesThatDoNotComeTimeOut)
{
    CyqSvrCtrl* p = Start();
    CqglScene* pScene = p->LoadLocalScene("a.scn");
    ASSERT_NE(pScene, nullptr);
    char szScene[16];
    std::snprintf(szScene, sizeof szScene, "%08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pScene)));
    p->m_dwStatusWait = p->m_dwInputWait = p->m_dwDrawWait = 20;
    // The queued record keeps this entry's address and writes bIssued after the caller has given
    // up, so the entry must outlive the waits at the end of the test.
    YQ_TRIGGER3EX_ENTRY entry {};
    entry.pScene = pScene;
    const uint8_t pixels[4 * 4 * 4] = {};
    // Closed after the scene is loaded, since loading itself needs a reply from the thread.
    CloseGate();
    struct Case {
        const char* pszName;
        std::function<int()> fn;
        // A timed-out trigger status is -1, while the other operations give 0.
        int nResult;
        std::string strLine;
    };
    const Case cases[] = {
        {"GetTriggerStatus", [&] { return p->GetTriggerStatus(pScene, 0); }, -1,
         std::string("**Timeout error at GetTriggerStatus 0 scene ") + szScene},
        {"GetTriggerStatusByName", [&] { return p->GetTriggerStatusByName(pScene, "move"); }, -1,
         std::string("**Timeout error at GetTriggerStatus move scene ") + szScene},
        {"GetClipStatus", [&] { return p->GetClipStatus(2, 0); }, 0, "**Timeout error at GetClipStatus from 2 ch."},
        {"GetDITStatus", [&] { return p->GetDITStatus(0x2000003, 1); }, 0,
         "**Timeout error at GetDITStatus from hdti=02000003."},
        {"ActivateInput off", [&] { return p->ActivateInput(1, 0); }, 0, "*Timeout error at ActivateInput(1,FALSE)"},
        {"Trigger3Ex", [&] { return p->Trigger3Ex(1, &entry); }, 0, "**Timeout error at Trigger3Ex"},
        {"DrawToImageByName", [&] { return p->DrawToImageByName(pScene, "img", pixels, 0, 0, 4, 4); }, 0,
         std::string("**Timeout error at draw to image img scene ") + szScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ClearLines();
        EXPECT_EQ(c.fn(), c.nResult);
        EXPECT_TRUE(Has(c.strLine)) << testing::PrintToString(Texts());
    }
    OpenGate();
    // With the gate open the abandoned records run in their order. The mark on the entry
    // afterwards proves that Trigger3Ex was still carried out, late.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(p->WaitRendering(), 1);
    EXPECT_EQ(entry.bIssued, 1);
}

// A status is logged only when it differs from the last one that
// operation reported.
TEST_F(YqServerTest, StatusLinesOnlyOnChange)
{
    CyqSvrCtrl* p = Start();
    CqglScene* pScene = p->LoadLocalScene("a.scn");
    ASSERT_NE(pScene, nullptr);
    // This first round sets the last reported value of each of the three operations. Its own lines
    // are cleared before the repeats are checked.
    const int n = p->GetTriggerStatus(pScene, 0);
    p->GetTriggerStatusByName(pScene, "move");
    p->GetClipStatus(1, 0);
    ClearLines();
    EXPECT_EQ(p->GetTriggerStatus(pScene, 0), n);
    EXPECT_EQ(p->GetTriggerStatusByName(pScene, "move"), p->GetTriggerStatusByName(pScene, "move"));
    EXPECT_EQ(p->GetClipStatus(1, 0), p->GetClipStatus(1, 0));
    for (const std::string& s : Texts()) {
        EXPECT_EQ(s.rfind("Ret ", 0), std::string::npos) << s;
    }
    // Another value of the same operation is logged.
    const int m = p->GetTriggerStatus(pScene, 99);
    char sz[96];
    std::snprintf(sz, sizeof sz, "Ret triggerStatus %d :(trigger index 99 scene %08x)", m,
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(pScene)));
    // Holds either way: if the two statuses differ the line must be there, and if they happen to
    // be equal it must not.
    EXPECT_EQ(m != n, Has(sz)) << testing::PrintToString(Texts());
}

TEST_F(YqServerTest, AliveCheckRules)
{
    CyqSvrCtrl* p = Make();
    // Turned on by hand, because the first check runs before Initialize and its line is part of
    // the test.
    p->EnableLog(1);
    EXPECT_EQ(p->CheckAlive(), 0);
    EXPECT_TRUE(Has("**Rendering Thread is not yet ready."));
    ASSERT_EQ(p->Initialize(), 1);
    p->SetFrameCallback(Gate);
    // While the thread is parked its loop counter stands still, so every result below depends on
    // the ticks alone.
    CloseGate();
    struct Step {
        DWORD nTick;
        int nResult;
        const char* pszText;
    };
    // Initialize took tick 0 as the last check.
    const Step steps[] = {
        {150, 1, "Rendering Thread maybe alive."},  // under 200 ms: the check time moves
        {300, 1, "Rendering Thread maybe alive."},  // 150 ms since then
        {600, 1, "Rendering Thread is alive."},     // the counter moved since start-up
        {900, 0, "**Rendering Thread is dead."},    // parked: it did not move
        {1000, 0, "**Rendering Thread is dead."},   // the check time stayed at 600
        {500, 1, "Rendering Thread maybe alive."},  // the clock went back
    };
    // At 900 the check time stays at 600. Had it moved, tick 1000 would be 100 ms on and read as
    // maybe alive, so a caller that asks often would not be told the thread is dead.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.nTick);
        m_clock2.m_nTick = s.nTick;
        ClearLines();
        EXPECT_EQ(p->CheckAlive(), s.nResult);
        EXPECT_EQ(Texts(), std::vector<std::string> {s.pszText});
    }
    OpenGate();
}

TEST_F(YqServerTest, AFullQueueFailsLoadAtOnce)
{
    CyqSvrCtrl* p = Start();
    // With the thread parked nothing takes records out, so the pushes below are certain to reach
    // the end of the buffer.
    CloseGate();
    const CyqRecord filler(YQ_OFFSCREEN_ENABLE, CyqRecord::kMaxLength);
    int n = 0;
    while (p->Queue()->Push(0, filler.Data()) == 0) ++n;
    EXPECT_GT(n, 1000);
    ClearLines();
    // The record cannot be queued, so no reply could come. The load has to fail here without
    // waiting, or this call would hang on the parked thread.
    EXPECT_EQ(p->LoadLocalScene("a.scn"), nullptr);
    EXPECT_TRUE(Has("**Command buffer is full: the command is not queued."));
    EXPECT_TRUE(Has("**Cannot load a.scn"));
    // Waits with a bound fail the same way.
    EXPECT_EQ(p->GetDITStatus(-1, 1), 0);
    EXPECT_TRUE(Has("**Timeout error at GetDITStatus from hdti=ffffffff."));
    OpenGate();
}

// Loading waits for its reply while the rendering thread loops; a thread
// that stopped looping lets the caller go with the failure.
TEST_F(YqServerTest, ADeadRenderingThreadEndsUnboundedWaits)
{
    CyqSvrCtrl* p = Start();
    // An unbounded wait checks the thread each time this interval runs out, so 20 ms brings the
    // checks quickly.
    p->m_dwFrameWait = 20;
    CloseGate();
    // Each tick read moves the clock 300 ms, above the 200 ms under which the counters are not
    // compared. The first check sees that the counter has moved since start-up, the second finds
    // it unchanged and ends the wait.
    m_clock2.m_nTickStep = 300;
    ClearLines();
    EXPECT_EQ(p->LoadLocalScene("a.scn"), nullptr);
    const std::vector<std::string> tail {"Rendering Thread is alive.", "**Rendering Thread is dead.",
                                         "**No reply from the rendering thread.(LoadLocalScene)",
                                         "**Cannot load a.scn"};
    const auto v = Texts();
    // The end of the log alone is compared; the time-out lines before it are not part of this
    // rule.
    ASSERT_GE(v.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(v.end() - tail.size(), v.end()), tail);
    auto* pScene = reinterpret_cast<CqglScene*>(0x1000);
    EXPECT_EQ(p->DeleteScene(pScene), 0); // not a loaded scene: no wait at all
    EXPECT_EQ(p->CreateMemoryRenderer(&p->Core()->m_mrParams), nullptr);
    EXPECT_TRUE(Has("**Cannot create memory renderer."));
    // The abandoned records still run once the thread goes on, and
    // their replies are still there to be signalled.
    m_clock2.m_nTickStep = 0;
    OpenGate();
    p->m_dwFrameWait = 5000;
    EXPECT_EQ(p->WaitRendering(), 1);
    EXPECT_EQ(p->WaitRendering(), 1);
    // The load its caller gave up on was still carried out, and the scene sits in the first place
    // of the core's table.
    EXPECT_NE(p->Core()->m_localScenes[0], nullptr);
}

TEST_F(YqServerTest, StripAnimationsThroughTheServer)
{
    CyqSvrCtrl* p = Start();
    CqglScene* pScene = p->LoadLocalScene("a.scn");
    ASSERT_NE(pScene, nullptr);
    // The pixels are not copied when an animation is set: transfers read from this memory frame by
    // frame, so it has to stay in place while the animation is in use.
    std::vector<uint8_t> strip(64 * 32 * 4 * 30);
    const YQ_DIT_STRIP desc {64, 32, strip.data(), 30};
    ASSERT_EQ(p->Play(), 1);
    const int32_t h = p->SetDITAnimation(&desc, pScene, "img", 0, 0, 5, 0);
    EXPECT_EQ(h, 0x2000000);
    EXPECT_TRUE(Has("Set DIT animation 0x02000000 to img"));
    // The animation is stepped by the rendering thread, so two frames are let through before its
    // position is asked for.
    for (int i = 0; i < 2; ++i) p->WaitRendering();
    EXPECT_EQ(p->GetDITStatus(h, 1), 5);
    EXPECT_EQ(p->GetDITStatus(-1, 1), 5);
    EXPECT_EQ(p->PlayDITAnimation(h, 0, -1, 1, 1.0f), 1);
    EXPECT_TRUE(Has("Play DIT animation 0x02000000."));
    EXPECT_EQ(p->GetDITStatus(h, 2) >= 0, true);
    EXPECT_EQ(p->SetDITAnimation(&desc, pScene, "img", 0, 0, 0, 0), 0x2000001);
    // Two animations are open now, so a status for all has no single answer and is -1, while Play
    // and Stop still accept -1.
    EXPECT_EQ(p->GetDITStatus(-1, 1), -1);
    EXPECT_EQ(p->PlayDITAnimation(-1, 0, -1, 1, 1.0f), 1);
    EXPECT_TRUE(Has("Play ALL DIT animation."));
    EXPECT_EQ(p->PlayDITAnimation(0x1234, 0, 1, 1, 1.0f), 0);
    EXPECT_TRUE(Has("**Cannot play DIT animation 0x00001234."));
    EXPECT_EQ(p->StopDITAnimation(-1), 1);
    EXPECT_TRUE(Has("Stop ALL DIT animation."));
    EXPECT_EQ(p->StopDITAnimation(7), 0);
    EXPECT_TRUE(Has("**Cannot stop DIT animation 0x00000007."));
    EXPECT_EQ(p->CloseDITAnimation(h), 1);
    EXPECT_TRUE(Has("Close DIT animation 0x02000000"));
    EXPECT_EQ(p->CloseDITAnimation(7), 0);
    EXPECT_TRUE(Has("**Cannot close DIT animation 0x00000007."));
    // Without a scene there is nothing to find the tag in. The result is 0, which is not a handle,
    // so a caller can test for it.
    EXPECT_EQ(p->SetDITAnimation(&desc, nullptr, "img", 0, 0, 0, 0), 0);
    EXPECT_TRUE(Has("**Cannot set DIT animation to img."));
}

TEST_F(YqServerTest, FrameRateReportEvery120Frames)
{
    CyqSvrCtrl* p = Start();
    CqglScene* pScene = p->LoadLocalScene("a.scn");
    ASSERT_NE(pScene, nullptr);
    p->BindScene(1, pScene);
    p->Play();
    // The waits log nothing, so no report comes before the test's own line.
    auto waitFrames = [&] {
        p->EnableLog(0);
        for (int i = 0; i < 2000 && p->Core()->m_nRenderedFrames < 120; ++i) p->WaitRendering();
        p->EnableLog(1);
        ASSERT_GE(p->Core()->m_nRenderedFrames, 120);
    };
    waitFrames();
    ClearLines();
    // A report goes out with the next log call and not on its own, so an ordinary line is written
    // to bring it.
    p->Log("tick");
    // The first report has no earlier time to measure from, so it starts the count and gives no
    // rate.
    EXPECT_TRUE(Has("FPS=(count start)")) << testing::PrintToString(Texts());
    m_clock2.m_nCounter = 2000; // two seconds later
    waitFrames();
    // Parked so that the frame count read next is the same one the report uses.
    CloseGate();
    const int64_t nCount = p->Core()->m_nRenderedFrames;
    ClearLines();
    p->Log("tock");
    char sz[128];
    // Two seconds have passed on the counter, so the rate is half the count: 120 frames would read
    // 60.00000.
    std::snprintf(sz, sizeof sz, "FPS=%8.5f [07.09.250]-[07.09.250] count = %d", double(nCount) / 2.0,
                  static_cast<int>(nCount));
    EXPECT_TRUE(Has(sz)) << testing::PrintToString(Texts());
    // Sending the report starts the count again from 0.
    EXPECT_EQ(p->Core()->m_nRenderedFrames, 0);
    OpenGate();
}

} // namespace

// The exports release and then delete: the release lines come once.
TEST_F(YqServerTest, TheExportsReleaseLinesAreWrittenOnce)
{
    Start();
    ClearLines();
    ASSERT_EQ(ReleaseYQServer(m_pServer), 1);
    // The export has deleted the server, so the pointer is cleared to keep the fixture's
    // destructor from releasing it a second time.
    m_pServer = nullptr;
    const std::vector<std::string> texts = Texts();
    // The export calls the release and the deletion runs through it again, so a second pass that
    // did not notice the first would write these lines twice.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("--- yq-Server Release ---\n")), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Stop Rendering thread")), 1);
}
