/*
 * Drives CVacOutputManager through set-up, connecting, changes and disconnecting with a fake
 * renderer in place of the render library, and checks the results in the fake's fields and call
 * journal, in the log lines and in the manager's getters. The fixture installs the fake's create
 * and release functions before a test connects and removes them only after its manager is gone. A
 * test then describes a monitor or a board set-up and calls Connect(), which makes the controls it
 * inspects. Journals are copied as renderers are released, so the order of a teardown can still be
 * read afterwards.
 */
#include "system/output/VacOutputManager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "platform/WinPath.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/CGLock.h"
#include "system/output/DirectOutputCtrl.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/PlumoVac.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/output/VacLineCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"

using namespace ovrin::plumo;
using render2test::CFakeRender2;

namespace {

HWND Wnd(uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}

// The journals of the renderers given back, in the order they went.
std::vector<std::vector<std::string>> s_releasedJournals;
// The journal is copied first because the renderer is not to be touched once Release has it. A
// pointer that is null or not a fake fails the cast, so nothing is recorded and the release still
// goes ahead.
int ReleaseKeepingJournal(CLumora3DRender2* pRender)
{
    if (auto* pFake = dynamic_cast<CFakeRender2*>(pRender)) s_releasedJournals.push_back(pFake->Journal());
    return CFakeRender2::Release(pRender);
}

// The manager's protected parts, for the tests to read.
class CManagerUnderTest : public CVacOutputManager {
public:
    using CVacOutputManager::m_fHdrLevel;
    using CVacOutputManager::m_nAudioDelay;
    using CVacOutputManager::m_nBufferMax;
    using CVacOutputManager::m_nFrameSize;
    using CVacOutputManager::m_pLineCtrl;
    using CVacOutputManager::m_pSceneAudio;
};

// A window factory that records what it made and whether the manager's
// lock was held while its window went.
class CRecordingWindows : public IKwOutputCtrlWindows {
public:
    HKWOUTCTRLWND Create(int nTemplate, IOutputCtrl*) override
    {
        nMadeTemplate = nTemplate;
        return nullptr;
    }
    // The handle is this object's own address, a non-null token that nothing here treats as a real
    // window. The lock's address is kept because Destroy() probes it, so this overload has to run
    // before Destroy().
    HKWOUTCTRLWND Create(int nTemplate, CVacOutputManager* pOwner, std::recursive_mutex& lock) override
    {
        nMadeTemplate = nTemplate;
        pManager = pOwner;
        pLock = &lock;
        return reinterpret_cast<HKWOUTCTRLWND>(this);
    }
    void Show(HKWOUTCTRLWND) override { ++nShown; }
    void Destroy(HKWOUTCTRLWND) override
    {
        ++nDestroyed;
        // Another thread cannot take the lock while it is held.
        std::thread([this] {
            // A recursive mutex lets its owner lock it again, so a probe on the calling thread
            // would succeed even while the manager holds it.
            bLockHeldAtDestroy = !pLock->try_lock();
            if (!bLockHeldAtDestroy) pLock->unlock();
        }).join();
    }
    int nMadeTemplate = 0, nShown = 0, nDestroyed = 0;
    bool bLockHeldAtDestroy = false;
    CVacOutputManager* pManager = nullptr;
    std::recursive_mutex* pLock = nullptr;
};

class VacOutputManagerTest : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        KwSetLumora3DRender2Library(&CFakeRender2::Create, &ReleaseKeepingJournal);
        // The list outlives a test, and a manager destroyed in the previous TearDown() can still
        // have added to it, so it starts empty here.
        s_releasedJournals.clear();
        m_pManager = std::make_unique<CManagerUnderTest>();
        m_pManager->SetLog(3, false);
    }
    void TearDown() override
    {
        // The manager goes while the fake's release function is still installed, so renderers it
        // still holds go back to the library that made them.
        m_pManager.reset();
        KwSetLumora3DRender2Library(nullptr, nullptr);
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    // The preview monitor's set-up: no board.
    void Monitor(CVacOutputManager& m, int nLayers = 1)
    {
        m.SetMaxLine(1);
        m.SetMaxLayer(nLayers);
        m.SetHwNext(false);
        m.SetLineHwMode(0, 0);
        m.SetMainWnd(Wnd(0x10));
        m.SetQglWnd(Wnd(0x20));
        m.SetLinePvWnd(0, Wnd(0x30));
        m.SetLinePvWaveformWnd(0, Wnd(0x40));
    }
    // Lines through the board.
    void Board(CVacOutputManager& m, int nLines, int nFrameSize, int nFieldOrder)
    {
        m.SetMaxLine(nLines);
        m.SetMaxLayer(1);
        m.SetFrameSize(nFrameSize);
        m.SetOutputFieldOrder(nFieldOrder);
        for (int L = 0; L < nLines; ++L) m.SetLineHwMode(L, 1);
    }
    // Valid only after a successful Connect(). The cast holds because the fixture installed the
    // fake's create function. Index 1 also works with a single line, since a second renderer is
    // made then too.
    static CFakeRender2& Fake(const CVacOutputManager& m, int nLine)
    {
        return *static_cast<CFakeRender2*>(m.Get3DMain(nLine)->GetClass());
    }
    CFakeRender2& Fake(int nLine) { return Fake(*m_pManager, nLine); }
    static bool LockFileExists() { return std::filesystem::exists(kw::MapPath(u"C:\\OVRIN\\OVRIN-CG.LOC")); }
    std::vector<std::string> BoardCalls(const std::string& strName)
    {
        // A log line starts with two characters such as "0|", so matching begins at position 2:
        // "0|Initialize(1, 0)" comes back as "Initialize(1, 0)". The bracket in the compared text
        // keeps out longer names with the same beginning, and lines containing " = " are dropped.
        // A line shorter than two characters would make compare() throw.
        std::vector<std::string> out;
        for (const auto& s : m_log.Of("CPlumoVac"))
            if (s.compare(2, strName.size() + 1, strName + "(") == 0 && s.find(" = ") == std::string::npos)
                out.push_back(s.substr(2));
        return out;
    }

    CPrivateRoot m_root;
    outputtest::CLogLines m_log;
    std::unique_ptr<CManagerUnderTest> m_pManager;
};

// ---- Connecting ----------------------------------------------------------

TEST_F(VacOutputManagerTest, MonitorSetUpConnectsWithoutBoardOrLockFile)
{
    auto& m = *m_pManager;
    Monitor(m);
    // A hardware background is only remembered; a black preview is not sent.
    EXPECT_EQ(m.ChangeBackground(0, 1, BackgroundType::Black, 0, nullptr), SUCCESS);
    ASSERT_EQ(m.Connect(), SUCCESS);
    EXPECT_TRUE(m.IsConnected());
    EXPECT_EQ(m.GetKwVac(), nullptr);
    EXPECT_FALSE(LockFileExists());
    ASSERT_NE(m.m_pLineCtrl[0], nullptr);
    EXPECT_EQ(m.GetOutputOa(0), -1);
    EXPECT_EQ(m.GetOutputNext(0), -1);
    EXPECT_EQ(m.GetHwBackground(0), BackgroundType::Black);
    EXPECT_EQ(m.GetPvBackground(0), BackgroundType::Gray);
    ASSERT_NE(m.Get3DMain(0), nullptr);
    ASSERT_NE(m.Get3DMain(1), nullptr);
    EXPECT_TRUE(Fake(0).bOpenGL);
    EXPECT_FALSE(Fake(1).bOpenGL);
    // This is 2 to the power 32, which would become 0 if the size were cut to 32 bits anywhere on
    // its way.
    EXPECT_EQ(Fake(0).info.texLoadBufferSize, int64_t{0x100000000});
    EXPECT_EQ(Fake(0).info.width, 1920);
    EXPECT_EQ(Fake(0).info.antiAliasing, 4);
    EXPECT_EQ(Fake(0).info.texLoadThreadNum, 8);
    EXPECT_EQ(Fake(0).info.hMainWnd, Wnd(0x10));
    // The preview starts grey, in step with the renderer.
    auto* pPreview = static_cast<render2test::CFakePreviewCtrl*>(Fake(0).Output(1));
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->hWnd, Wnd(0x30));
    EXPECT_EQ(pPreview->hWaveformWnd, Wnd(0x40));
    EXPECT_EQ(pPreview->bg[0], 0.5f);
    EXPECT_EQ(pPreview->bSync, 1);
    EXPECT_EQ(pPreview->bStarted, 1);
    ASSERT_NE(m.GetOutputCtrl(0), nullptr);
    EXPECT_TRUE(m.GetOutputCtrl(0)->IsConnected());
    EXPECT_EQ(m.GetOutputCtrl(1), nullptr);
    EXPECT_EQ(m.Connect(), ERROR_OUTCTRL_DEVICE_USED);

    m_log.Clear();
    m.Disconnect();
    EXPECT_FALSE(m.IsConnected());
    const auto lines = m_log.Of("CVacOutputManager");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "0|Disconnect()");
    EXPECT_EQ(lines.back(), "0|Disconnect()=END");
    m_log.Clear();
    m.Disconnect();
    EXPECT_TRUE(m_log.Of("CVacOutputManager").empty());
}

TEST_F(VacOutputManagerTest, WithoutTheRenderLibraryNothingConnects)
{
    // A render library that makes no renderer.
    KwSetLumora3DRender2Library([](RENDER2_INFO*) -> CLumora3DRender2* { return nullptr; },
                                [](CLumora3DRender2*) { return 1; });
    auto& m = *m_pManager;
    Monitor(m);
    EXPECT_EQ(m.Connect(), ERROR_OUTCTRL_INTERNAL_ERROR);
    EXPECT_FALSE(m.IsConnected());
    // A failed Connect() must undo itself: the line control, scene sound and output control are
    // null, not left half built.
    EXPECT_EQ(m.Get3DMain(0), nullptr);
    EXPECT_EQ(m.m_pLineCtrl[0], nullptr);
    EXPECT_EQ(m.m_pSceneAudio[0][0], nullptr);
    EXPECT_EQ(m.GetOutputCtrl(0), nullptr);
}

TEST_F(VacOutputManagerTest, LogSettingsReachWhatTheManagerMade)
{
    auto& m = *m_pManager;
    Monitor(m);
    ASSERT_EQ(m.Connect(), SUCCESS);
    m.SetLog(1, true);
    EXPECT_EQ(m.GetOutputCtrl(0)->GetLogLevel(), 1);
    EXPECT_TRUE(m.GetOutputCtrl(0)->GetLogFlash());
    EXPECT_EQ(m.m_pLineCtrl[0]->GetLogLevel(), 1);
    EXPECT_EQ(m.m_pSceneAudio[0][2]->GetLogLevel(), 1);
    EXPECT_EQ(m.Get3DMain(1)->GetLogLevel(), 1);
    EXPECT_EQ(m.Get3DSceneCtrl(0, 2)->GetLogLevel(), 1);
    EXPECT_EQ(m.Get3DPvCtrl(0)->GetLogLevel(), 3);   // not the preview
}

TEST_F(VacOutputManagerTest, ABlackPreviewIsNotSentAtConnect)
{
    auto& m = *m_pManager;
    Monitor(m);
    EXPECT_EQ(m.ChangeBackground(0, 2, BackgroundType::Black, 0, nullptr), SUCCESS);
    ASSERT_EQ(m.Connect(), SUCCESS);
    EXPECT_EQ(m.GetPvBackground(0), BackgroundType::Black);
    EXPECT_TRUE(Fake(0).Journal("preview1.ChangeBGColor").empty());
}

TEST_F(VacOutputManagerTest, LineAndLayerCounts)
{
    // The product of lines and layers may reach 4 but not pass it: 2x2 and 1x4 connect, 2x3 = 6
    // and 1x5 = 5 do not. Lines have their own limits as well, since 3x1 is refused with a product
    // of only 3, and so is 0.
    const struct { int lines, layers; int64_t result; } cases[] = {
        {2, 3, ERROR_OUTCTRL_INVALID_VALUE}, {1, 4, SUCCESS}, {2, 2, SUCCESS},
        {1, 5, ERROR_OUTCTRL_INVALID_VALUE}, {3, 1, ERROR_OUTCTRL_INVALID_VALUE}, {0, 1, ERROR_OUTCTRL_INVALID_VALUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << "x" << c.layers);
        auto m = std::make_unique<CManagerUnderTest>();
        Monitor(*m, c.layers);
        m->SetMaxLine(c.lines);
        EXPECT_EQ(m->Connect(), c.result);
        EXPECT_EQ(m->IsConnected(), c.result == SUCCESS);
        if (c.result == SUCCESS)
            for (int o = 0; o < 4; ++o) { EXPECT_EQ(m->GetOutputCtrl(o) != nullptr, o < c.lines * c.layers) << o; }
    }
}

TEST_F(VacOutputManagerTest, SettersKeepTheirRanges)
{
    auto& m = *m_pManager;
    // 0 selects the value 4 rather than being raised to the minimum; the others are held within 2
    // to 30, so 1 becomes 2 and 50 becomes 30.
    const struct { int in, out; } buffers[] = {{0, 4}, {1, 2}, {50, 30}, {7, 7}};
    for (const auto& c : buffers) {
        m.SetBufferMax(c.in);
        EXPECT_EQ(m.m_nBufferMax, c.out) << c.in;
    }
    // The lower bound is -1, not 0, because -1 has a meaning of its own, checked further down.
    const struct { int in, out; } delays[] = {{-5, -1}, {40, 30}, {3, 3}};
    for (const auto& c : delays) {
        m.SetAudioDelay(c.in);
        EXPECT_EQ(m.m_nAudioDelay, c.out) << c.in;
    }
    m.SetOutputHdr(true, 1.5f);
    EXPECT_EQ(m.m_fHdrLevel, 1.0f);
    m.SetOutputHdr(true, -2.0f);
    EXPECT_EQ(m.m_fHdrLevel, 0.0f);
    m.SetFrameSize(4);
    m.SetFrameSize(3);
    EXPECT_EQ(m.m_nFrameSize, 4);
    m_log.Clear();
    m.SetMainWnd(Wnd(0x1234567890ABull));
    // Only the low 32 bits of a handle are logged, so 0x1234567890AB appears as 567890AB.
    EXPECT_EQ(m_log.Of("CVacOutputManager"), std::vector<std::string>{"0|SetMainWnd(0x567890AB)"});

    // An audio delay of -1 hands the buffer count to the scene sounds.
    Monitor(m);
    m.SetFrameSize(2);
    m.SetBufferMax(9);
    m.SetAudioDelay(-1);
    ASSERT_EQ(m.Connect(), SUCCESS);
    for (int s = 0; s < 3; ++s) {
        ASSERT_NE(m.m_pSceneAudio[0][s], nullptr);
        EXPECT_EQ(m.m_pSceneAudio[0][s]->m_nDefaultDelayFrames, 9);
        EXPECT_TRUE(m.m_pSceneAudio[0][s]->m_bPCAudio);
        EXPECT_EQ(m.m_pSceneAudio[0][s]->m_pBoardLine, nullptr);   // no board
    }
}

TEST_F(VacOutputManagerTest, BoardVideoRulesAndTheLockFile)
{
    // A null init means that the board must not even be initialised. Where it is, the second
    // argument depends on the mode: for HD, field order 2 gives 0 and order 0 gives 6; frame size
    // 4 gives 4.
    const struct { const char* what; int frame, field; int64_t result; const char* init; } cases[] = {
        {"HD without field order", 2, -1, ERROR_OUTCTRL_INVALID_VALUE, nullptr},
        {"HD, order 2", 2, 2, SUCCESS, "Initialize(1, 0)"},
        {"HD, order 0", 2, 0, SUCCESS, "Initialize(1, 6)"},
        // The board front sets up no 4K mode: the board is given back, and
        // so is the lock file.
        {"4K", 4, 0, ERROR_OUTCTRL_INTERNAL_ERROR, "Initialize(1, 4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = std::make_unique<CManagerUnderTest>();
        m->SetLog(3, false);
        Board(*m, 1, c.frame, c.field);
        m_log.Clear();
        EXPECT_EQ(m->Connect(), c.result);
        if (c.init != nullptr) {
            EXPECT_EQ(BoardCalls("Initialize"), std::vector<std::string>{c.init});
        } else {
            EXPECT_TRUE(BoardCalls("Initialize").empty());
        }
        if (c.result == SUCCESS) {
            EXPECT_NE(m->GetKwVac(), nullptr);
            EXPECT_TRUE(LockFileExists());
            EXPECT_EQ(m->Connect(), ERROR_OUTCTRL_DEVICE_USED);
            m->Disconnect();
        }
        EXPECT_EQ(m->GetKwVac(), nullptr);
        CCGLock other;
        // Taking the lock here shows that no row leaves it held, whether its Connect() failed or
        // was closed. It is released at once because the next row needs it.
        EXPECT_EQ(other.Lock(), 1);   // free again
        other.Unlock();
    }
}

TEST_F(VacOutputManagerTest, AnotherProgramHoldingTheBoardRefusesTheConnect)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The lock is to be held by a second process, so the test forks. The pipe serves as a
    // handshake: the parent goes on only after the child has reported its Lock() result.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        auto* pLock = new CCGLock;
        const int r = pLock->Lock();
        (void)!::write(fds[1], &r, sizeof(r));
        // The child must not return into the test runner, or it would run the remaining tests a
        // second time; it waits here to be killed.
        for (;;) ::pause();
    }
    ::close(fds[1]);
    int nChild = -1;
    // Blocks until the child has written. With the parent's own write end closed, a child that
    // dies early gives end of file and a failed check here instead of an endless wait.
    ASSERT_EQ(::read(fds[0], &nChild, sizeof(nChild)), static_cast<ssize_t>(sizeof(nChild)));
    ::close(fds[0]);
    ASSERT_EQ(nChild, 1);
    auto& m = *m_pManager;
    Board(m, 1, 2, 2);
    m_log.Clear();
    EXPECT_EQ(m.Connect(), ERROR_OUTCTRL_DEVICE_USED);
    EXPECT_TRUE(BoardCalls("Initialize").empty());
    EXPECT_FALSE(m.IsConnected());
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST_F(VacOutputManagerTest, BoardChannelsOfTwoLines)
{
    const struct { bool hwNext; int oa0, oa1, next0, next1; } cases[] = {
        {false, 0, 1, -1, -1},
        {true, 0, 2, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hwNext);
        auto m = std::make_unique<CManagerUnderTest>();
        Board(*m, 2, 2, 2);
        m->SetHwNext(c.hwNext);
        m_log.Clear();
        ASSERT_EQ(m->Connect(), SUCCESS);
        EXPECT_EQ(m->GetOutputOa(0), c.oa0);
        EXPECT_EQ(m->GetOutputOa(1), c.oa1);
        EXPECT_EQ(m->GetOutputNext(0), c.next0);
        EXPECT_EQ(m->GetOutputNext(1), c.next1);
        EXPECT_TRUE(Fake(*m, 1).bOpenGL);
        m->Disconnect();
    }
}

// ---- Changes ---------------------------------------------------------------

TEST_F(VacOutputManagerTest, BackgroundAndPreviewChanges)
{
    auto& m = *m_pManager;
    Monitor(m);
    ASSERT_EQ(m.Connect(), SUCCESS);
    auto* pPreview = static_cast<render2test::CFakePreviewCtrl*>(Fake(0).Output(1));
    CKWFrameBuffer picture(4, 2, 1);
    // The rows run in order on one connection, and a refused row must change nothing, so the
    // checks after the loop see the image followed by black. Target 0 means both sides and target
    // 2 the preview alone.
    const struct { const char* what; int line, target; BackgroundType type; int64_t result; } cases[] = {
        {"image: the preview takes it", 0, 0, BackgroundType::Image, SUCCESS},
        {"linear on the preview only", 0, 2, BackgroundType::Linear, ERROR_OUTCTRL_INVALID_VALUE},
        {"a line beyond the count", 2, 0, BackgroundType::Black, ERROR_OUTCTRL_INVALID_VALUE},
        {"a second line not set up", 1, 0, BackgroundType::Black, ERROR_OUTCTRL_INVALID_VALUE},
        {"black on both", 0, 0, BackgroundType::Black, SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.ChangeBackground(c.line, c.target, c.type, 0, &picture), c.result);
    }
    EXPECT_EQ(m.GetHwBackground(0), BackgroundType::Black);
    EXPECT_EQ(m.GetPvBackground(0), BackgroundType::Black);
    EXPECT_EQ(pPreview->bBGSwitch, 0);
    EXPECT_EQ(Fake(0).Journal("preview1.SetBGTexture").size(), 1u);
    // The colour word's bytes, red first.
    EXPECT_EQ(m.ChangeBackground(0, 2, BackgroundType::Color, 0x00FF3300, nullptr), SUCCESS);
    // 0x00FF3300 splits into FF, 33 and 00 from bit 16 downwards: red 1.0, green 51/255 = 0.2,
    // blue 0. The zero top byte is not used as alpha, which is 1.
    EXPECT_EQ(pPreview->bg[0], 1.0f);
    EXPECT_EQ(pPreview->bg[1], 0x33 / 255.0f);
    EXPECT_EQ(pPreview->bg[2], 0.0f);
    EXPECT_EQ(pPreview->bg[3], 1.0f);

    const struct { const char* what; int64_t result, want; } others[] = {
        {"waveform on line 2", m.ChangePvWaveformFlag(2, true), ERROR_OUTCTRL_INVALID_VALUE},
        {"waveform without preview", m.ChangePvWaveformFlag(1, true), ERROR_OUTCTRL_INTERNAL_ERROR},
        {"waveform", m.ChangePvWaveformBright(0, 3), SUCCESS},
        {"line preview without preview", m.ChangeOutputLinePv(1, false), ERROR_OUTCTRL_NOT_INITIALIZE},
        {"line hardware without hardware", m.ChnageOutputLineHw(0, false), ERROR_OUTCTRL_NOT_INITIALIZE},
        {"foreground without preview", m.ChangePvForeground(1, true, &picture), ERROR_OUTCTRL_INVALID_VALUE},
        {"foreground without picture", m.ChangePvForeground(0, true, nullptr), ERROR_OUTCTRL_INTERNAL_ERROR},
        {"foreground", m.ChangePvForeground(0, true, &picture), SUCCESS},
        {"fixed speed", m.ChangeFixedSpeed(0, true), SUCCESS},
        {"fixed speed, output 1", m.ChangeFixedSpeed(1, true), ERROR_OUTCTRL_NOT_INITIALIZE},
        {"fixed speed, output 4", m.ChangeFixedSpeed(4, true), ERROR_OUTCTRL_INVALID_VALUE},
        {"fps on the preview", m.ChangeShowFps(0, 0, true), SUCCESS},
        {"fps on no hardware", m.ChangeShowFps(0, 1, true), ERROR_OUTCTRL_INVALID_VALUE},
    };
    for (const auto& c : others) EXPECT_EQ(c.result, c.want) << c.what;
    EXPECT_EQ(pPreview->bFGSwitch, 1);
    EXPECT_EQ(pPreview->bShowFPS, 1);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(static_cast<render2test::CFakeSceneCtrl*>(Fake(0).Scene(s))->bFixedSpeed, 1);
}

TEST_F(VacOutputManagerTest, TwoOutputsAreBuiltAndTornDownInOrder)
{
    auto& m = *m_pManager;
    Monitor(m, 2);
    ASSERT_EQ(m.Connect(), SUCCESS);
    m.Disconnect();
    ASSERT_EQ(s_releasedJournals.size(), 2u);
    // The calls of renderer 0 without their arguments.
    std::vector<std::string> calls;
    for (const std::string& s : s_releasedJournals[0]) calls.push_back(s.substr(0, s.find('(')));
    // These must appear in this order, but other calls may stand between them. Controls are made
    // and wired before InitOpenGL and initialised after it; on the way down the outputs let go of
    // their renderers before the scenes and OpenGL are released.
    const std::vector<std::string> milestones = {
        "renderer.CreateSceneCtrl", "scene0.Disp", "scene0.SetAudioCtrl", "renderer.CreateSceneCtrl",
        "renderer.CreateRenderCtrl", "renderer.CreateCaptureCtrl", "renderer.CreateRenderCtrl",
        "renderer.CreatePreviewCtrl", "preview2.SetWindow", "preview2.SetWaveformWindow", "preview2.AttachRender",
        "preview2.AttachRender", "renderer.InitOpenGL", "scene0.Init", "renderctrl0.Init", "capture0.Init",
        "capture0.AttachRender", "renderctrl1.Init", "preview2.Init", "preview2.Start", "preview2.SetSync",
        "preview2.ChangeBGColor",
        // Disconnect: the outputs' controls, the scenes, the renderer.
        "preview2.DetachRender", "preview2.Release", "capture0.DetachRender", "capture0.Release",
        "renderctrl0.DetachScene", "scene0.Release", "renderer.DestroyOpenGL", "renderer.ReleaseOutputCtrl",
        "renderer.ReleaseRenderCtrl", "renderer.ReleaseSceneCtrl",
    };
    size_t at = 0;
    for (const auto& want : milestones) {
        // Searching on from the last match makes a repeated name need a second call of its own.
        // The ASSERT matters: with end() as the match, the next search would start beyond the end.
        auto it = std::find(calls.begin() + long(at), calls.end(), want);
        ASSERT_NE(it, calls.end()) << want << " after " << at << ": " << testing::PrintToString(calls);
        at = size_t(it - calls.begin()) + 1;
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "renderer.CreateSceneCtrl"), 6);
}

TEST_F(VacOutputManagerTest, DebugWindowRestartsTheStopwatches)
{
    CRecordingWindows windows;
    KwSetOutputCtrlWindows(&windows);
    auto& m = *m_pManager;
    Monitor(m);
    ASSERT_EQ(m.Connect(), SUCCESS);
    for (int L = 0; L < 2; ++L)
        for (auto& w : Fake(L).stopWatches) w.bEnabled = false, w.nLast = 7, w.nWindowSize = 64;
    m.OpenDebugWindow();
    EXPECT_TRUE(m.IsOpenDebugWindow());
    EXPECT_EQ(windows.nMadeTemplate, 2012);
    EXPECT_EQ(windows.pManager, &m);
    EXPECT_EQ(windows.nShown, 1);
    for (int L = 0; L < 2; ++L)
        for (int i = 0; i < 14; ++i) {
            const auto& w = Fake(L).stopWatches[size_t(i)];
            // Opening enables and clears the first 12 of the 14 watches; 12 and 13 keep the
            // disabled state and the 7. The window size stays 64 until the window is closed.
            EXPECT_EQ(w.bEnabled, i < 12) << L << " " << i;
            EXPECT_EQ(w.nLast, i < 12 ? 0 : 7);
            EXPECT_EQ(w.nWindowSize, 64);
        }
    m.OpenDebugWindow();   // one window only
    EXPECT_EQ(windows.nShown, 1);
    m.CloseDebugWindow();
    EXPECT_FALSE(m.IsOpenDebugWindow());
    EXPECT_EQ(windows.nDestroyed, 1);
    EXPECT_TRUE(windows.bLockHeldAtDestroy);
    // Closing sets the window size to 60 on the same first 12 watches, so index 11 changes and
    // index 12 does not.
    EXPECT_EQ(Fake(0).stopWatches[11].nWindowSize, 60);
    EXPECT_EQ(Fake(1).stopWatches[0].nWindowSize, 60);
    EXPECT_EQ(Fake(0).stopWatches[12].nWindowSize, 64);
    // The factory is a local of this test and must be taken out before it goes.
    KwSetOutputCtrlWindows(nullptr);
}

} // namespace
