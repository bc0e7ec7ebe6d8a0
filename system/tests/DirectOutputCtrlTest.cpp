/*
 * Drives an output control and its output thread through standby, play, take, pause and clear,
 * with fake render and scene objects in place of a board. Time is virtual: a call that waits for
 * the output thread runs on a helper thread while the test thread moves the clock. The fixture
 * supplies a small picture store, a log collector and a rig of connected controls. A test
 * connects, stands a caption by, plays it and then reads the thread's state, the slots, the fakes
 * and the log. One test goes back to the real clock to let two callers race.
 */
#include "system/output/DirectOutputCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ClockWait.h"
#include "platform/File.h"
#include "platform/VirtualClock.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DOutputCtrls.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/output/VacLineCtrl.h"
#include "system/pictures/NextImageParam.h"
#include "system/tests/CaptionSceneSupport.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/StoreTreeSupport.h"

using namespace ovrin::plumo;

namespace {

// The stored pictures, the line and the captions all use this one size.
constexpr int kWidth = 8, kHeight = 4;

// The thread's state and passes, for the tests to read.
class CDirectUnderTest : public CDirectOutputCtrl {
public:
    using CDirectOutputCtrl::m_nPlayStatus;
    using CDirectOutputCtrl::m_nSlotState;
    using CDirectOutputCtrl::m_nThreadPasses;
    using CDirectOutputCtrl::m_nThreadState;
};

// A control whose output thread waits at a gate before it runs, so that
// a test can line callers up at a hand-over the thread has not read yet.
class CGatedCtrl : public CDirectUnderTest {
public:
    // Starts the output thread without Connect. Whatever fnGate refers to must live until the gate
    // has been passed, and the caller has to end the thread with EndThreadOutput.
    void StartGated(std::function<void()> fnGate)
    {
        m_thread = std::thread(KwClockThreadBody([this, fnGate] {
            fnGate();
            ThreadOutput(this);
        }));
    }
    using CDirectOutputCtrl::EndThreadOutput;
    using CDirectOutputCtrl::InvokeThreadCommand;
};

// One output of one line without a board: a renderer with its render and
// capture controls, three scene controls, a line control, three sound
// controls and the control under test.
struct COutputRig {
    COutputRig()
    {
        // Output and image get the same size, and only layer 0 is put to use.
        line.m_nOutputWidth = line.m_nOutputImageWidth = kWidth;
        line.m_nOutputHeight = line.m_nOutputImageHeight = kHeight;
        line.m_bLayerUse[0] = true;
        line.SetLog(3, false);
        for (auto& a : audio) a.SetLog(0, false);
        info.nFrameSize = 2;
        info.nLine = 0;
        info.nLayer = 0;
        info.pManager = nullptr;
        // The info holds plain pointers into this object, so the rig must stay at its address; the
        // fixture therefore keeps it on the heap.
        for (int i = 0; i < 3; ++i) {
            info.pSceneCtrl[i] = &scene[i];
            info.pAudioCtrl[i] = &audio[i];
        }
        info.pMain = &main;
        info.pRenderCtrl = &renderCtrl;
        info.pCaptureCtrl = &captureCtrl;
        info.pLineCtrl = &line;
        // Without these settings by default. A test that wants them sets the pointer before
        // Connect.
        info.pNextImageParam = nullptr;
        info.pszTempFolder = u"";
        info.bSupportCapto[0] = info.bSupportCapto[1] = 1;
    }
    // The captions' pictures stay small: the output size after Connect.
    void SmallCaptions()
    {
        for (int i = 0; i < 3; ++i) {
            COutputCapto* p = ctrl.GetCaptoScene(i);
            p->m_nOutputWidth = kWidth;
            p->m_nOutputHeight = kHeight;
        }
    }
    // The scene control of the caption object.
    render2test::CRemovingSceneCtrl& SceneOf(const COutputCapto* p)
    {
        // Slot i belongs to fake[i] because the constructor passes scene[i], which wraps fake[i],
        // in that order. A pointer that is in no slot ends at fake[0], so pass only captions of
        // this control.
        for (int i = 0; i < 3; ++i)
            if (ctrl.GetCaptoScene(i) == p) return fake[i];
        return fake[0];
    }
    // The index is -1 while nothing is on air, so this is meant for use after a successful play.
    COutputCapto* OnAir() { return ctrl.GetCaptoScene(ctrl.GetCaptoSceneOA()); }

    // The order of these members matters. Each is built from those above it, and destruction runs
    // backwards, so ctrl, declared last, goes first while the controls it points to still exist.
    render2test::CFakeRender2 render;
    CPlumo3D_Main main{&render};
    CPlumo3D_RenderCtrl renderCtrl{render.CreateRenderCtrl()};
    // The very object renderCtrl wraps, made by the fake renderer, so that tests can set its
    // answers and read its places.
    render2test::CFakeRenderCtrl& fakeRender = *static_cast<render2test::CFakeRenderCtrl*>(renderCtrl.GetClass());
    CPlumo3D_CaptureCtrl captureCtrl{render.CreateCaptureCtrl()};
    render2test::CRemovingSceneCtrl fake[3] = {{render, 13}, {render, 14}, {render, 15}};
    CPlumo3D_SceneCtrl scene[3] = {CPlumo3D_SceneCtrl(&fake[0]), CPlumo3D_SceneCtrl(&fake[1]),
                                   CPlumo3D_SceneCtrl(&fake[2])};
    CVacLineCtrl line;
    CSceneAudioCtrl audio[3];
    DIRECT_CONNECT_INFO info{};
    // Thread states met in these tests: 0 nothing running, 1 waiting for a take, 4 changing from
    // one caption to another, 5 stepping a caption, 6 holding it at rest, 7 paused.
    CDirectUnderTest ctrl;
};

class DirectOutputCtrlTest : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        CStoreTreeTest::SetUp();
        // The virtual clock is in place before the rig exists, so nothing in the rig starts on
        // real time.
        KwSetClock(&m_clock);
        m_pRig = std::make_unique<COutputRig>();
        for (const char* name : {"A", "B", "C", "D"}) {
            const std::u16string n = kw::Utf8ToUtf16(name);
            // The file on disk carries the suffix -HD, while the path given to the control, from
            // PathOf, does not.
            WritePicture(Folder(name) + n + u"001-HD.tga", kWidth, kHeight, Colour(name), Colour(name));
        }
    }
    void TearDown() override
    {
        // Disconnect waits for the output thread, which needs the clock to move, hence Call. The
        // rig must be gone before the clock is taken away. Some tests never connect it; Disconnect
        // accepts that too.
        Call([&] {
            m_pRig->ctrl.Disconnect();
            return int64_t(0);
        });
        m_pRig.reset();
        KwSetClock(nullptr);
        CStoreTreeTest::TearDown();
    }
    static std::u16string Folder(const char* name)
    {
        return u"C:\\store\\" + kw::Utf8ToUtf16(name) + u"\\001\\";
    }
    // The letter goes into the second-lowest byte: A (0x41) gives 0xFF004100 and B gives
    // 0xFF004200, so one pixel tells whose picture is shown.
    static DWORD Colour(const char* name) { return 0xFF000000u | DWORD(name[0]) << 8; }
    static std::u16string PathOf(const char* name) { return Folder(name) + kw::Utf8ToUtf16(name) + u"001.tga"; }
    // A still caption entering with a cut, or with the given in-effect.
    static VYR_EVENT_INFO EventOf(const char* name, int nInKind = 1)
    {
        VYR_EVENT_INFO e = Event(std::string(name) + "001.tga", 2);
        e.InEffect.Type = nInKind;
        e.InEffect.Speed = 10;
        return e;
    }
    // Every call that waits runs on a thread of its own while this one
    // drives the clock.
    int64_t Call(const std::function<int64_t()>& fn)
    {
        std::atomic<bool> bDone = false;
        int64_t nResult = -1;
        std::thread t(KwClockThreadBody([&] {
            nResult = fn();
            bDone = true;
        }));
        // The limit counts virtual time, so a long wait costs little real time. On failure the
        // stall report is printed.
        EXPECT_TRUE(m_clock.RunUntil([&] { return bDone.load(); }, 600000)) << m_clock.GetStallReport();
        t.join();
        return nResult;
    }
    // The caption objects are adjusted only after Connect has succeeded. A failed assertion leaves
    // this helper but not the test that called it.
    void Connect()
    {
        ASSERT_EQ(m_pRig->ctrl.Connect(&m_pRig->info), SUCCESS);
        m_pRig->SmallCaptions();
        m_pRig->ctrl.SetLog(3, false);
    }
    // What the store's writer holds while it writes the caption's folder.
    static bool HoldFolder(CFile& lock, const char* name)
    {
        // For A this is A001.iolock in A's folder. The hold lasts as long as the caller's CFile
        // stays open, which lets a test stop a load and release it at will.
        const std::u16string path = Folder(name) + kw::Utf8ToUtf16(name) + u"001.iolock";
        return lock.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive) != 0;
    }
    bool WaitStandby(StandbyStatus n)
    {
        // Polls on the test thread itself, since reading the status does not wait for the output
        // thread.
        return m_clock.RunUntil([&] { return m_pRig->ctrl.GetStandbyStatus() == n; }, 600000);
    }
    // Standby returns while the load may still be running, so a second wait follows until the
    // caption can be played.
    void StandBy(const char* name, int nInKind = 1)
    {
        const VYR_EVENT_INFO e = EventOf(name, nInKind);
        const std::u16string path = PathOf(name);
        ASSERT_EQ(Call([&] { return m_pRig->ctrl.Standby(&e, path.c_str()); }), SUCCESS);
        ASSERT_TRUE(WaitStandby(StandbyStatus::Complete));
    }
    // An nInKind of 4 makes the caption enter by a change that takes time; the default 1 is a cut.
    void PlayOnAir(const char* name, int nMode = 0, int nInKind = 1)
    {
        StandBy(name, nInKind);
        ASSERT_EQ(Call([&] { return m_pRig->ctrl.Play(nMode); }), SUCCESS);
    }
    // Lets the thread pass for a while of virtual time.
    void Pass(DWORD dwMilliseconds = 100) { EXPECT_TRUE(m_clock.RunFor(dwMilliseconds)); }
    std::vector<std::string> StatusLines()
    {
        std::vector<std::string> out;
        // Position 0 means that the line begins with the word; lines that only contain it later
        // are left out.
        for (const auto& l : m_log.Lines())
            if (l.message.find("StandbyStatus") == 0) out.push_back(l.message);
        return out;
    }
    // The caption's scene is shown by the render control.
    bool Attached(const COutputCapto* p)
    {
        const CVyr3DR2_SceneCtrl* pScene = &m_pRig->SceneOf(p);
        // Both places are checked, because two scenes can be attached while one caption replaces
        // another.
        return m_pRig->fakeRender.places[0] == pScene || m_pRig->fakeRender.places[1] == pScene;
    }

    // Declared before the rig and so destroyed after it.
    CKwVirtualClock m_clock;
    outputtest::CLogLines m_log;
    std::unique_ptr<COutputRig> m_pRig;
};

// ---- Standing by and playing --------------------------------------------

TEST_F(DirectOutputCtrlTest, PlayWaitsForTheLoadToComplete)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    // The store's writer holds the caption's folder: the load waits.
    CFile lock;
    ASSERT_TRUE(HoldFolder(lock, "A"));
    const VYR_EVENT_INFO e = EventOf("A");
    const std::u16string path = PathOf("A");
    // Succeeds although the folder is locked: the result covers only the start of the load.
    ASSERT_EQ(Call([&] { return ctrl.Standby(&e, path.c_str()); }), SUCCESS);
    EXPECT_EQ(ctrl.GetStandbyStatus(), StandbyStatus::Processing);
    // An early play is refused and not kept for later. The load goes on undisturbed, and the test
    // has to play again once it is complete.
    EXPECT_EQ(Call([&] { return ctrl.Play(0); }), ERROR_OUTCTRL_INVALID_VALUE);
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Clear);
    EXPECT_EQ(ctrl.GetStandbyStatus(), StandbyStatus::Processing);
    EXPECT_EQ(ctrl.GetCaptoSceneOA(), -1);

    lock.Close();
    ASSERT_TRUE(WaitStandby(StandbyStatus::Complete));
    EXPECT_EQ(Call([&] { return ctrl.Play(0); }), SUCCESS);
    // Playing moves the caption out of standby, so the standby status is free again.
    EXPECT_EQ(ctrl.GetStandbyStatus(), StandbyStatus::Clear);
    EXPECT_NE(ctrl.GetCaptoSceneOA(), -1);
    Pass();
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Wait);   // a still at rest
    EXPECT_TRUE(Attached(m_pRig->OnAir()));
}

TEST_F(DirectOutputCtrlTest, StandbyCancelsALoadStillRunning)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    CFile lock;
    // This lock is never released in the test, so A's load can end only by being cancelled.
    ASSERT_TRUE(HoldFolder(lock, "A"));
    const VYR_EVENT_INFO a = EventOf("A"), b = EventOf("B");
    const std::u16string pathA = PathOf("A"), pathB = PathOf("B");
    ASSERT_EQ(Call([&] { return ctrl.Standby(&a, pathA.c_str()); }), SUCCESS);
    // Drops the lines of A's own start, so that the list below begins with its cancellation.
    m_log.Clear();
    ASSERT_EQ(Call([&] { return ctrl.Standby(&b, pathB.c_str()); }), SUCCESS);
    ASSERT_TRUE(WaitStandby(StandbyStatus::Complete));
    // The first load ended (given up) before the second began.
    EXPECT_EQ(StatusLines(), (std::vector<std::string>{
                                 "StandbyStatus StandbyStatus::Processing -> StandbyStatus::Error",
                                 "StandbyStatus StandbyStatus::Error -> StandbyStatus::Clear",
                                 "StandbyStatus StandbyStatus::Clear -> StandbyStatus::Processing",
                                 "StandbyStatus StandbyStatus::Processing -> StandbyStatus::Complete"}));
    COutputCapto* p = ctrl.GetCaptoScene(ctrl.GetCaptoSceneStandby());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strName, CString(u"B001"));
}

TEST_F(DirectOutputCtrlTest, StandbyClearWithNothingStoodBy)
{
    Connect();
    m_log.Clear();
    // Succeeds without any change of status, and so without a status line.
    EXPECT_EQ(Call([&] { return m_pRig->ctrl.StandbyClear(false); }), SUCCESS);
    EXPECT_TRUE(StatusLines().empty());
}

TEST_F(DirectOutputCtrlTest, AFourthCaptionFindsNoSlot)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    PlayOnAir("A");
    Pass();
    // B replaces A through a fade that does not end.
    m_pRig->fakeRender.endSceneChangeResults.assign(100000, 0);
    // The unfinished change uses two slots: A remains the caption on air and B is the one in
    // process.
    PlayOnAir("B", 0, 4);
    EXPECT_EQ(ctrl.m_nThreadState, 4);
    EXPECT_GE(ctrl.GetCaptoSceneProc(), 0);
    EXPECT_GE(ctrl.GetCaptoSceneOA(), 0);
    // C takes the third and last slot.
    StandBy("C");
    m_log.Clear();
    CKWFrameBuffer picture(kWidth, kHeight, 1);
    // Draw needs a free slot for its picture and fails when there is none, instead of pushing out
    // a caption.
    EXPECT_EQ(Call([&] { return ctrl.Draw(0, &picture); }), ERROR_OUTCTRL_INTERNAL_ERROR);
    const auto lines = m_log.Of("CDirectOutputCtrl");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2|GetCaptoSceneFree() = Full"), lines.end());
    // Lets the change end, so the control is not left in it for the teardown.
    m_pRig->fakeRender.endSceneChangeResults.clear();
}

// ---- Refusals and what leaves the slots alone ------------------------------

TEST_F(DirectOutputCtrlTest, OperationsRefusedInTheWrongState)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    // Each row forces a play status, makes one call and names the expected result and the end of
    // the last log line.
    const struct { const char* what; PlayStatus status; std::function<int64_t()> call; int64_t result; const char* exit; } cases[] = {
        {"pause when clear", PlayStatus::Clear, [&] { return ctrl.Pause(); }, ERROR_OUTCTRL_INVALID_STATUS,
         "2|Pause() = 65546:ERROR_OUTCTRL_INVALID_STATUS"},
        {"pause in error", PlayStatus::Error, [&] { return ctrl.Pause(); }, ERROR_OUTCTRL_INVALID_STATUS,
         "2|Pause() = 65546:ERROR_OUTCTRL_INVALID_STATUS"},
        {"resume when not paused", PlayStatus::Wait, [&] { return ctrl.Resume(); }, ERROR_OUTCTRL_INVALID_STATUS,
         "2|Resume() = 65546:ERROR_OUTCTRL_INVALID_STATUS"},
        {"command", PlayStatus::Clear, [&] { return ctrl.Command(1, 2, 3, nullptr); }, UNIMPLEMENTED,
         " = 65537:UNIMPLEMENTED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written directly into the control, so that a status such as Error can be tried without a
        // caption that leads to it.
        ctrl.m_nPlayStatus = c.status;
        m_log.Clear();
        EXPECT_EQ(Call(c.call), c.result);
        const auto lines = m_log.Of("CDirectOutputCtrl");
        ASSERT_FALSE(lines.empty());
        const std::string exit = c.exit;
        // Compares only the end of the line, because the text in front of it may differ. The min
        // keeps the start from going below zero when a line is shorter than the expected ending.
        EXPECT_EQ(lines.back().substr(lines.back().size() - std::min(lines.back().size(), exit.size())), exit);
        // A refused call must not have set the output thread going.
        EXPECT_EQ(ctrl.m_nThreadState, 0);
    }
    ctrl.m_nPlayStatus = PlayStatus::Clear;

    // An unknown capture leaves the picture alone.
    CKWFrameBuffer out(3, 3, 1);
    // A marker in the middle of the 3 x 3 picture. Together with the buffer's address it shows
    // that a refused capture neither wrote to the picture nor reallocated it.
    out.GetBufferDWord()[4] = 0x12345678;
    BYTE* pBefore = out.GetBufferByte();
    for (int nWhich : {2, -1}) {
        EXPECT_EQ(Call([&] { return ctrl.CaptureOutput(nWhich, &out); }), ERROR_OUTCTRL_INVALID_VALUE);
        EXPECT_EQ(out.GetBufferByte(), pBefore);
        EXPECT_EQ(out.GetBufferDWord()[4], 0x12345678u);
    }
    // A picture for the next layer never fails and touches no slot.
    CKWFrameBuffer next(kWidth, kHeight, 1);
    next.GetBufferDWord()[0] = 0xFF00FF00;
    EXPECT_EQ(Call([&] { return ctrl.Draw(1, &next); }), SUCCESS);
    EXPECT_EQ(Call([&] { return ctrl.Draw(3, nullptr); }), SUCCESS);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctrl.m_nSlotState[i], 0);
    EXPECT_EQ(ctrl.CaptureOutput(1, &out), SUCCESS);   // a cleared frame: the layer was cleared again
    // The picture came in 3 wide and leaves 8 wide: a successful capture resizes the caller's
    // buffer.
    EXPECT_EQ(out.GetWidth(), DWORD(kWidth));
    // A later conversion setting reaches no connected caption.
    ctrl.SetUpConvert_0403to1609(ConvertFormat::UpDownCut);
    EXPECT_EQ(ctrl.GetUpConvert_0403to1609(), ConvertFormat::UpDownCut);
    // The captions keep the setting that was in force when they were connected.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctrl.GetCaptoScene(i)->m_nSDUpConvert, ConvertFormat::SidePanel);
    // A second connect makes nothing.
    COutputCapto* pFirst = ctrl.GetCaptoScene(0);
    // Refused while connected; the same caption pointer afterwards shows that the slots were not
    // built anew.
    EXPECT_EQ(ctrl.Connect(&m_pRig->info), ERROR_OUTCTRL_INTERNAL_ERROR);
    EXPECT_EQ(ctrl.GetCaptoScene(0), pFirst);
}

TEST_F(DirectOutputCtrlTest, DisconnectOfAControlNeverConnectedWritesNothing)
{
    // A control of its own and not the rig's, so no Connect has touched it.
    CDirectOutputCtrl ctrl;
    ctrl.SetLog(4, false);
    m_log.Clear();
    ctrl.Disconnect();
    EXPECT_TRUE(m_log.Of("CDirectOutputCtrl").empty());
    EXPECT_FALSE(ctrl.IsOpenDebugWindow());
    ctrl.OpenDebugWindow();   // no window factory: lines only
    EXPECT_FALSE(ctrl.IsOpenDebugWindow());
}

// ---- The output thread ------------------------------------------------------

TEST_F(DirectOutputCtrlTest, StartOnTakeBlanksAtOnceAndTakeToTheEndClears)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    // -1 runs to the end and leaves nothing on air, so the second round can start afresh with A. 0
    // is an ordinary take, which brings B up.
    for (int nTake : {-1, 0}) {
        SCOPED_TRACE(nTake);
        PlayOnAir("A");
        Pass();
        COutputCapto* pA = m_pRig->OnAir();
        ASSERT_TRUE(Attached(pA));
        // Play mode 2 loads B into the on-air role but does not show it until a take comes.
        PlayOnAir("B", 2);
        COutputCapto* pB = m_pRig->OnAir();
        // A is gone at once, B waits for the take.
        EXPECT_NE(pA, pB);
        EXPECT_FALSE(Attached(pA));
        EXPECT_FALSE(pA->IsLoaded());
        EXPECT_FALSE(Attached(pB));
        EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Take);
        EXPECT_EQ(ctrl.m_nThreadState, 1);
        // A pause accepted while waiting changes nothing in the thread.
        EXPECT_EQ(Call([&] { return ctrl.Pause(); }), SUCCESS);
        EXPECT_EQ(ctrl.m_nThreadState, 1);
        EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Take);

        EXPECT_EQ(Call([&] { return ctrl.Take(nTake); }), SUCCESS);
        if (nTake == -1) {
            EXPECT_EQ(ctrl.m_nThreadState, 0);
            // After a take to the end the status is Wait and not Clear, although no caption is on
            // air any more.
            EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Wait);
            EXPECT_EQ(ctrl.GetCaptoSceneOA(), -1);
            EXPECT_FALSE(pB->IsLoaded());
        } else {
            EXPECT_TRUE(Attached(pB));
            // Read before any further time passes, so B is still in its entrance: stepping, with
            // status Effect.
            EXPECT_EQ(ctrl.m_nThreadState, 5);
            EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Effect);
            EXPECT_EQ(Call([&] { return ctrl.Clear(); }), SUCCESS);
            EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Clear);
        }
    }
}

TEST_F(DirectOutputCtrlTest, DuringAChangeTransitionTakesAndPausesAreIgnored)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    PlayOnAir("A");
    Pass();
    // One 0 is used for each question whether the change has ended. This many keep it running for
    // the whole test, until the list is cleared.
    m_pRig->fakeRender.endSceneChangeResults.assign(100000, 0);
    PlayOnAir("B", 0, 4);
    ASSERT_EQ(ctrl.m_nThreadState, 4);
    COutputCapto* pB = ctrl.GetCaptoScene(ctrl.GetCaptoSceneProc());
    // During the change the on-air slot is still A's; B becomes the caption on air only when it
    // ends.
    const int nOnAir = ctrl.GetCaptoSceneOA();
    // Leaves only what the take and the pause below cause in the journal.
    m_pRig->render.ClearJournal();
    EXPECT_EQ(Call([&] { return ctrl.Take(0); }), SUCCESS);
    EXPECT_EQ(Call([&] { return ctrl.Pause(); }), SUCCESS);   // accepted in Effect
    EXPECT_EQ(ctrl.m_nThreadState, 4);
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Effect);
    EXPECT_EQ(ctrl.GetCaptoSceneOA(), nOnAir);
    EXPECT_EQ(ctrl.GetCaptoScene(ctrl.GetCaptoSceneProc()), pB);
    // Both calls returned SUCCESS, so only the journal can show that the thread passed nothing on
    // to the scenes.
    for (const auto& s : m_pRig->render.Journal())
        for (const char* p : {"Take3DMotion", "Pause3DMotion"}) EXPECT_EQ(s.find(p), std::string::npos) << s;

    // Once both sides report the end, B is on air alone.
    m_pRig->fakeRender.endSceneChangeResults.clear();
    Pass();
    // B has moved from the process slot to the on-air slot without being loaded again: the pointer
    // is the same.
    EXPECT_EQ(ctrl.GetCaptoSceneProc(), -1);
    EXPECT_EQ(m_pRig->OnAir(), pB);
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Wait);
    EXPECT_EQ(ctrl.m_nThreadState, 6);
}

TEST_F(DirectOutputCtrlTest, RollSpeedOnlyWhileStepping)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    PlayOnAir("A");
    Pass();
    COutputCapto* pA = m_pRig->OnAir();
    // Base and current speed start equal, so the factor expected at the end can be worked out from
    // 4.
    pA->m_nBaseScrollSpeed = pA->m_nScrollSpeed = 4;
    auto& scene = m_pRig->SceneOf(pA);
    ASSERT_EQ(ctrl.m_nThreadState, 6);   // holding
    // Accepted but without effect, as the thread is holding. The check for speed 4 below covers
    // this call and the one made during the pause.
    EXPECT_EQ(Call([&] { return ctrl.ChangeScrollSpeed(2); }), SUCCESS);
    EXPECT_EQ(Call([&] { return ctrl.Pause(); }), SUCCESS);
    EXPECT_EQ(ctrl.m_nThreadState, 7);
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Pause);
    EXPECT_EQ(Call([&] { return ctrl.ChangeScrollSpeed(2); }), SUCCESS);
    EXPECT_EQ(pA->m_nScrollSpeed, 4);
    // Resumed, the caption steps again and the speed changes.
    scene.answers["CheckEnd3DMotion"] = 0;
    EXPECT_EQ(Call([&] { return ctrl.Resume(); }), SUCCESS);
    EXPECT_EQ(ctrl.m_nThreadState, 5);
    EXPECT_EQ(Call([&] { return ctrl.ChangeScrollSpeed(2); }), SUCCESS);
    EXPECT_EQ(pA->m_nScrollSpeed, 6);
    // The speed becomes 4 + 2 = 6, and the scene gets it relative to the base: 6 / 4 = 1.5.
    EXPECT_FLOAT_EQ(scene.fLongrollSpeed, 1.5f);
}

TEST_F(DirectOutputCtrlTest, ACaptionReportingClearClearsTheOutput)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    StandBy("A");
    // Set before the play, so that the caption stays in motion (state 5, Action) instead of coming
    // to rest at once.
    m_pRig->SceneOf(ctrl.GetCaptoScene(ctrl.GetCaptoSceneStandby())).answers["CheckEnd3DMotion"] = 0;
    ASSERT_EQ(Call([&] { return ctrl.Play(0); }), SUCCESS);
    Pass();
    ASSERT_EQ(ctrl.GetPlayStatus(), PlayStatus::Action);
    ASSERT_EQ(ctrl.m_nThreadState, 5);
    // The exit has ended.
    m_pRig->OnAir()->m_nOutEffectState = 3;
    Pass();
    // No Clear was called. The thread noticed the caption's finished exit on a pass, cleared the
    // output and emptied both slots.
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Clear);
    EXPECT_EQ(ctrl.m_nThreadState, 0);
    EXPECT_EQ(ctrl.GetCaptoSceneOA(), -1);
    EXPECT_EQ(ctrl.GetCaptoSceneProc(), -1);
}

TEST_F(DirectOutputCtrlTest, SettledThreadMakesNoPasses)
{
    // With the next picture disabled the thread settles while a standby
    // still loads; with it, it keeps looking every 10 ms.
    for (bool bDisabled : {true, false}) {
        SCOPED_TRACE(bDisabled);
        // A connected control refuses a second Connect, so each round takes a new rig.
        m_pRig = std::make_unique<COutputRig>();
        Connect();
        auto& ctrl = m_pRig->ctrl;
        ctrl.SetDisableNextUpdate(bDisabled);
        CFile lock;
        ASSERT_TRUE(
            HoldFolder(lock, "A"));
        const VYR_EVENT_INFO e = EventOf("A");
        const std::u16string path = PathOf("A");
        m_log.Clear();
        ASSERT_EQ(Call([&] { return ctrl.Standby(&e, path.c_str()); }), SUCCESS);
        // Counted after Standby has returned, so passes made for the call itself do not matter.
        const uint64_t nBefore = ctrl.m_nThreadPasses;
        Pass(1000);
        if (bDisabled) {
            // With the next picture disabled the thread sleeps until it is called; not one pass
            // may happen in 1000 ms.
            EXPECT_EQ(ctrl.m_nThreadPasses, nBefore);
            EXPECT_TRUE(m_log.Of("CVacLineCtrl").empty());
        } else {
            // At one look every 10 ms about 100 passes fit into 1000 ms. Half of that is asked
            // for, to leave room.
            EXPECT_GE(ctrl.m_nThreadPasses, nBefore + 50);
        }
        lock.Close();
        ASSERT_TRUE(WaitStandby(StandbyStatus::Complete))
            << int(ctrl.GetStandbyStatus()) << testing::PrintToString(m_log.Of("COutputCapto(1)"));
        // The next round destroys this rig before TearDown could disconnect it, so it is done
        // here.
        Call([&] {
            ctrl.Disconnect();
            return int64_t(0);
        });
    }
}

TEST_F(DirectOutputCtrlTest, NextPicturesOnePerTakeThenTheStandby)
{
    CNextImageParam param;
    param.SetFormat(0);
    param.SetInfoParam(u"MS Gothic", 30, 0xFFFFFFFF, 400, 300, 0, 0xFF000000);
    // Set before Connect, which is the call that receives the info.
    m_pRig->info.pNextImageParam = &param;
    Connect();
    auto& ctrl = m_pRig->ctrl;
    // A cut still with two stops, two takes by its event (played directly
    // with a fade out).
    VYR_EVENT_INFO a = EventOf("A");
    a.DirectPlay = 1;
    a.OutEffect.Type = 4;
    a.OutEffect.Speed = 10;
    // Each caption answers that it has two stops and that any point asked about is one, which
    // gives the take total of 2 below.
    for (auto& f : m_pRig->fake) f.answers["GetPausePointLength"] = 2, f.answers["IsPausePoint"] = 1;
    const std::u16string pathA = PathOf("A");
    ASSERT_EQ(Call([&] { return ctrl.Standby(&a, pathA.c_str()); }), SUCCESS);
    ASSERT_TRUE(WaitStandby(StandbyStatus::Complete));
    ASSERT_EQ(Call([&] { return ctrl.Play(0); }), SUCCESS);
    COutputCapto* pA = m_pRig->OnAir();
    ASSERT_EQ(pA->GetTakeTotal(), 2);
    // B waits in standby while A still has pictures to show; the line must stay with A until those
    // are used up.
    StandBy("B");
    COutputCapto* pB = ctrl.GetCaptoScene(ctrl.GetCaptoSceneStandby());
    Pass();
    // Copies the pixels, since the line reuses its next layer and a kept pointer would show later
    // pictures.
    const auto shown = [&] {
        const CKWFrameBuffer* p = m_pRig->line.GetNextLayerBuffer(0);
        return std::vector<DWORD>(p->GetBufferDWord(), p->GetBufferDWord() + p->GetWidth() * p->GetHeight());
    };
    const auto image = [&](COutputCapto* p) {
        const CKWFrameBuffer* f = p->GetNextImage(false);
        return std::vector<DWORD>(f->GetBufferDWord(), f->GetBufferDWord() + f->GetWidth() * f->GetHeight());
    };
    // Three pictures belong to A: this first one and one after each of the two takes.
    std::vector<std::vector<DWORD>> seen = {shown()};
    EXPECT_EQ(seen.back(), image(pA));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Call([&] { return ctrl.Take(0); }), SUCCESS);
        seen.push_back(shown());
        EXPECT_EQ(seen.back(), image(pA)) << i;
        // The entry before the last is the picture shown before this take. Comparing with it shows
        // that the picture really moved on.
        EXPECT_NE(seen.back(), seen[seen.size() - 2]) << i;
    }
    // After A's last, the first of B.
    Pass();
    EXPECT_EQ(shown(), image(pB));
    // B's picture has one colour, so its first pixel, 0xFF004200, identifies it.
    EXPECT_EQ(shown().front(), Colour("B"));
    EXPECT_TRUE(pB->IsNextDrawn());
}

TEST_F(DirectOutputCtrlTest, DirectPlayGoesOnAirAtOnce)
{
    Connect();
    auto& ctrl = m_pRig->ctrl;
    StandBy("B");
    COutputCapto* pB = ctrl.GetCaptoScene(ctrl.GetCaptoSceneStandby());
    Pass();
    ASSERT_TRUE(pB->IsNextDrawn());   // shown on the next layer
    const VYR_EVENT_INFO a = EventOf("A");
    const std::u16string path = PathOf("A");
    // Loads and plays in one call and returns once A is on air. B keeps its own slot and stays
    // ready.
    EXPECT_EQ(Call([&] { return ctrl.DirectPlay(0, &a, path.c_str()); }), SUCCESS);
    COutputCapto* pA = m_pRig->OnAir();
    ASSERT_NE(pA, nullptr);
    EXPECT_NE(pA, pB);
    EXPECT_TRUE(Attached(pA));
    // Without takes its own next picture is not shown; the standby's is
    // shown again.
    EXPECT_TRUE(pA->IsNextDrawn());
    Pass();
    EXPECT_EQ(m_pRig->line.GetNextLayerBuffer(0)->GetBufferDWord()[0], Colour("B"));
    EXPECT_EQ(ctrl.GetStandbyStatus(), StandbyStatus::Complete);
    // A load that fails leaves the slot free and nothing new on air.
    const VYR_EVENT_INFO missing = EventOf("Z");
    const std::u16string pathZ = PathOf("Z");
    pA->m_bBlankOnError = 0;
    // Set on all three, as the test does not settle which slot the load will use.
    for (int i = 0; i < 3; ++i) ctrl.GetCaptoScene(i)->m_bBlankOnError = 0;
    EXPECT_NE(Call([&] { return ctrl.DirectPlay(0, &missing, pathZ.c_str()); }), SUCCESS);
    // The failed load has neither replaced A nor kept its slot, so another caption can still be
    // loaded.
    EXPECT_EQ(m_pRig->OnAir(), pA);
    EXPECT_GE(ctrl.GetCaptoSceneFree(), 0);
}

TEST_F(DirectOutputCtrlTest, AHandOverWaitsForTheFieldTheThreadHasNotRead)
{
    // Never connected: the test needs only the thread and the place where commands are handed
    // over.
    CGatedCtrl ctrl;
    ctrl.SetLog(3, false);
    std::mutex gateLock;
    std::condition_variable gateCv;
    bool bOpen = false;
    ctrl.StartGated([&] {
        std::unique_lock lock(gateLock);
        // Waits through the clock's own function, so the virtual clock can tell that this thread
        // is blocked and not busy.
        KwWaitFor(gateCv, lock, INFINITE, [&] { return bOpen; });
    });
    // Something on air to clear, so that a lost clear shows.
    ctrl.m_nThreadState = 5;
    ctrl.m_nPlayStatus = PlayStatus::Take;
    std::atomic<int> nDone = 0;
    // Two callers compete for one hand-over. Should the second overwrite the first before the
    // thread has read it, the Clear could vanish and the status would stay Take.
    std::thread clearer(KwClockThreadBody([&] {
        ctrl.InvokeThreadCommand(CDirectOutputCtrl::ThreadCommand::Clear, 0, 0);
        ++nDone;
    }));
    std::thread stepper(KwClockThreadBody([&] {
        ctrl.InvokeThreadCommand(CDirectOutputCtrl::ThreadCommand::Loop, 0, 0);
        ++nDone;
    }));
    // Both callers wait now, the thread still at its gate.
    ASSERT_TRUE(m_clock.RunUntil([] { return true; }, 1000)) << m_clock.GetStallReport();
    // Neither call may return before the thread has run its command.
    EXPECT_EQ(nDone, 0);
    {
        // Changed under the lock, so the waiting thread cannot miss it between testing bOpen and
        // going to sleep.
        std::lock_guard lock(gateLock);
        bOpen = true;
    }
    gateCv.notify_all();
    EXPECT_TRUE(m_clock.RunUntil([&] { return nDone == 2; }, 10000)) << m_clock.GetStallReport();
    clearer.join();
    stepper.join();
    EXPECT_EQ(ctrl.GetPlayStatus(), PlayStatus::Clear);
    EXPECT_EQ(ctrl.m_nThreadState, 0);
    // Two commands need at least two passes; a single pass would mean that they had been merged.
    EXPECT_GE(ctrl.m_nThreadPasses, 2u);
    // The thread was started by hand, so it is ended by hand before the control and the gate go
    // out of scope.
    Call([&] {
        ctrl.EndThreadOutput();
        return int64_t(0);
    });
}

TEST_F(DirectOutputCtrlTest, CommandsHandedOverTogetherEachRunOnce)
{
    // On the real clock: the race is the threads' own.
    KwSetClock(nullptr);
    // Called directly from here on, without Call: real time moves by itself, so a waiting caller
    // needs no one to drive the clock.
    Connect();
    auto& ctrl = m_pRig->ctrl;
    {
        const VYR_EVENT_INFO e = EventOf("A");
        const std::u16string path = PathOf("A");
        ASSERT_EQ(ctrl.Standby(&e, path.c_str()), SUCCESS);
        while (ctrl.GetStandbyStatus() != StandbyStatus::Complete) std::this_thread::yield();
        ASSERT_EQ(ctrl.Play(0), SUCCESS);
    }
    const VYR_EVENT_INFO b = EventOf("B");
    const std::u16string pathB = PathOf("B");
    constexpr int kRounds = 40;
    // Both threads meet here in each round, so a take and a standby are handed over as close
    // together as possible.
    std::barrier latch(2);
    m_log.Clear();
    std::thread taker([&] {
        for (int i = 0; i < kRounds; ++i) {
            latch.arrive_and_wait();
            // Each take has its own number, 100 to 139, by which a lost, repeated or reordered one
            // can be recognised.
            EXPECT_EQ(ctrl.Take(100 + i), SUCCESS);
        }
    });
    std::thread stander([&] {
        for (int i = 0; i < kRounds; ++i) {
            latch.arrive_and_wait();
            // Each round replaces the standby of the round before, which may still be loading.
            EXPECT_EQ(ctrl.Standby(&b, pathB.c_str()), SUCCESS);
        }
    });
    taker.join();
    stander.join();
    // Every take reached the caption on air once, with its own value.
    std::vector<int> takes;
    for (const auto& l : m_log.Lines())
        if (l.source.rfind("COutputCapto", 0) == 0 && l.message.rfind("Take(1", 0) == 0 &&
            l.message.find('=') == std::string::npos)
            takes.push_back(std::stoi(l.message.substr(5)));
    std::vector<int> want(kRounds);
    for (int i = 0; i < kRounds; ++i) want[size_t(i)] = 100 + i;
    // Comparing whole lists also checks the order, so a take that was lost, doubled or overtaken
    // fails here.
    EXPECT_EQ(takes, want);
    // Disconnected while real time still runs. Then the virtual clock returns, because TearDown
    // uses Call, which drives it.
    ctrl.Disconnect();
    KwSetClock(&m_clock);
}

} // namespace
