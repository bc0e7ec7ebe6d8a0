// The editor's requests, the caption's standby and play states, the take
// counts, the downloader's answers, the frame copy and the sound cue, with
// the recording output scripting the output control's statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/base/VyrLog.h"
#include "tools/CptMonitor/CptMonitorCore.h"
#include "tools/CptMonitor/tests/MonitorTestSupport.h"

using ovrin::plumo::PlayStatus;
using ovrin::plumo::StandbyStatus;

namespace {

using MonitorPlay = monitortest::CMonitorTest;
using monitortest::Caption;
using monitortest::CaptionRecord;

TEST_F(MonitorPlay, RequestsAreReadOnlyAtTheirSizes)
{
    CCptMonitorCore& core = Core();
    // Each record is tried at its exact size and one byte to either side, so neither a short nor
    // an overlong request is read. COPYDATA_MONITOR_RESET carries no data that matters and is
    // taken at 3 bytes. The kinds 0 and 7 are unknown and dropped, though their sizes fit other
    // records.
    const struct {
        uint32_t nKind;
        size_t cb;
        bool bLine;
    } cases[] = {
        {COPYDATA_MONITOR_CAPTO, 1556, true},  {COPYDATA_MONITOR_CAPTO, 1555, false}, {COPYDATA_MONITOR_CAPTO, 1557, false},
        {COPYDATA_MONITOR_FILE, 530, true},    {COPYDATA_MONITOR_FILE, 529, false},   {COPYDATA_MONITOR_FILE, 531, false},
        {COPYDATA_MONITOR_FOREGROUND, 522, true}, {COPYDATA_MONITOR_FOREGROUND, 521, false},
        {COPYDATA_MONITOR_FOREGROUND, 523, false}, {COPYDATA_MONITOR_FRAME, 8, true}, {COPYDATA_MONITOR_FRAME, 7, false},
        {COPYDATA_MONITOR_FRAME, 9, false},    {COPYDATA_DRAW_PREVIEW, 1556, true},   {COPYDATA_DRAW_PREVIEW, 1555, false},
        {COPYDATA_DRAW_PREVIEW, 1557, false},  {0, 8, false},                         {7, 1556, false},
        {COPYDATA_MONITOR_RESET, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nKind) + " of " + std::to_string(c.cb));
        std::vector<uint8_t> bytes(c.cb);
        // The caption starts as a valid record and is then cut or padded to the row's size, so the
        // size is the only thing wrong with a refused row.
        if (c.nKind == COPYDATA_MONITOR_CAPTO || c.nKind == COPYDATA_DRAW_PREVIEW)
            bytes = CaptionRecord(Caption{}, u"/c/A001.DAT", u"A001"), bytes.resize(c.cb);
        // Seven bytes cannot hold the two 32-bit numbers, so that row stays all zeros. The
        // nine-byte row does hold a valid 4 x 2 and must be refused for its length alone.
        if (c.nKind == COPYDATA_MONITOR_FRAME && c.cb >= 8) {
            const int32_t wh[2] = {4, 2};
            std::memcpy(bytes.data(), wh, 8);
        }
        m_lines.clear();
        m_output.calls.clear();
        Send(c.nKind, bytes);
        ASSERT_EQ(m_lines.size(), c.bLine ? 1u : 0u);
        if (c.bLine) { EXPECT_EQ(m_lines[0].substr(0, 14), "0 1 CopyData 1"); }
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        if (!c.bLine) { EXPECT_TRUE(m_output.calls.empty()) << m_output.calls.front(); }
    }
    // The editor's kind 3 and kind 4 records are read as the editor writes them.
    m_lines.clear();
    MONITOR_FILE_RECORD file{};
    file.nKind = 4;
    // The colour has its top bit set and becomes negative in the signed field. The same 32 bits
    // are read back as 0xFF102030.
    file.nValue = static_cast<int32_t>(0xFF102030);
    // The line break must come out as "?", or a path could split one log line into two.
    KwCopyMonitorText(file.szPath, u"x\ny");
    Send(COPYDATA_MONITOR_FILE, &file, sizeof file);
    MONITOR_FOREGROUND_RECORD foreground{};
    for (char16_t& c : foreground.szPath) c = u'a';  // no NUL: read within the field
    Send(COPYDATA_MONITOR_FOREGROUND, &foreground, sizeof foreground);
    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0], "0 1 CopyData 1 ChangeBackground 4, 0xFF102030, x?y");
    EXPECT_EQ(m_lines[1], "0 1 CopyData 1 ChangeForeground " + std::string(261, 'a'));
    EXPECT_EQ(core.m_dwBackgroundColor, 0xFF102030u);
}

TEST_F(MonitorPlay, CaptionWithoutPathStandsThePreviousByAgainThenKeepsTheNewRecord)
{
    CCptMonitorCore& core = Core();
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(Caption{}, u"/c/A001.DAT", u"First"));
    EXPECT_EQ(Count("Standby /c/A001.DAT"), 1);
    EXPECT_EQ(core.m_strCaptionTitle, CString(u"First"));
    m_output.calls.clear();
    Caption second;
    second.nInSteps = 7;
    // An empty path means the caption before is stood by once more, so the first call names
    // A001.DAT again. The core then keeps the new record's title and event with the empty path,
    // which is why the take count below is 7.
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(second, u"", u"Second"));
    EXPECT_EQ(m_output.calls.front(), "Standby /c/A001.DAT");
    EXPECT_TRUE(core.m_caption.bStandbyCompleted);
    EXPECT_EQ(core.m_caption.strPath, CString());
    EXPECT_EQ(core.m_caption.strTitle, CString(u"Second"));
    EXPECT_EQ(core.m_caption.event.TakeCount, 7);
    EXPECT_FALSE(core.m_caption.bPreview);
    Send(COPYDATA_DRAW_PREVIEW, CaptionRecord(Caption{}, u"/c/B.DAT", u"B"));
    // The flag follows the kind of the request: COPYDATA_MONITOR_CAPTO left it off above and
    // COPYDATA_DRAW_PREVIEW sets it.
    EXPECT_TRUE(core.m_caption.bPreview);
}

TEST_F(MonitorPlay, OnlyTheLastEditorToDetachEndsTheMonitor)
{
    CCptMonitorCore& core = Core();
    int nEnds = 0;
    core.m_fnEnd = [&] { ++nEnds; };
    // The made-up handle only has to differ from the first sender's, because the core tells its
    // editors apart by their window.
    const HWND hOther = reinterpret_cast<HWND>(0x2222);
    // A frame of 0 x 0 shows nothing but still attaches its sender, which is all this test needs
    // from it.
    Send(COPYDATA_MONITOR_FRAME, std::vector<uint8_t>(8));
    SendFrom(hOther, COPYDATA_MONITOR_FRAME, std::vector<uint8_t>(8));
    EXPECT_EQ(core.m_attached.size(), 2u);
    // The first detach leaves one editor, so m_fnEnd must not run yet. It runs once, when the list
    // becomes empty.
    Send(COPYDATA_MONITOR_RESET, {});
    EXPECT_EQ(nEnds, 0);
    EXPECT_EQ(core.m_attached.size(), 1u);
    SendFrom(hOther, COPYDATA_MONITOR_RESET, {});
    EXPECT_EQ(nEnds, 1);
    EXPECT_TRUE(core.m_attached.empty());
}

// The stage flag, the take mode and the kind of caption decide whether a
// caption plays by itself once stood by, and how.
TEST_F(MonitorPlay, StandbyAndPlayByStageFlagTakeModeAndKind)
{
    // At stage 2 a caption plays by itself with take modes 2 and 0, and at stage 1 with take mode
    // 1. At stage 0 it waits for TAKE, and the take mode then picks the play number: 1 gives "Play
    // 3" and 2 gives "Play 1". The exception is a still with in-effect 1, which plays by itself
    // unless something else is playing. In that case TAKE sends "Take 0" and not a play.
    const struct {
        const char* what;
        int nStage, nTakeMode;
        const char* pszFile;
        int nInEffect;
        PlayStatus nOther;     // what plays when the standby completes
        const char* pszPlay;   // the play once ready, or null
        int nState;
        const char* pszTake;   // TAKE then, or null while it is disabled
    } cases[] = {
        {"stage 2, take mode 2", 2, 2, "A.SCD", 0, PlayStatus::Clear, "Play 1", MonitorStateEffect, nullptr},
        {"stage 2, take mode 1", 2, 1, "A.SCD", 0, PlayStatus::Clear, nullptr, MonitorStateReady, "Play 0"},
        {"stage 2, take mode 0", 2, 0, "A.SCD", 0, PlayStatus::Clear, "Play 2", MonitorStateEffect, nullptr},
        {"stage 1, take mode 1", 1, 1, "A.SCD", 0, PlayStatus::Clear, "Play 1", MonitorStateEffect, nullptr},
        {"stage 1, take mode 0", 1, 0, "A.SCD", 0, PlayStatus::Clear, nullptr, MonitorStateReady, "Play 0"},
        {"stage 0, take mode 1", 0, 1, "A.SCD", 0, PlayStatus::Clear, nullptr, MonitorStateReady, "Play 3"},
        {"stage 0, take mode 2", 0, 2, "A.SCD", 0, PlayStatus::Clear, nullptr, MonitorStateReady, "Play 1"},
        {"still, in-effect 1", 0, 0, "A.TGA", 1, PlayStatus::Clear, "Play 0", MonitorStateEffect, nullptr},
        {"still, in-effect 1, another plays", 0, 0, "A.TGA", 1, PlayStatus::Action, nullptr, MonitorStateReady, "Take 0"},
        {"still, in-effect 2", 0, 0, "A.TGA", 2, PlayStatus::Clear, nullptr, MonitorStateReady, "Play 0"},
        {"layer, in-effect 1", 0, 0, "A.lay", 1, PlayStatus::Clear, nullptr, MonitorStateReady, "Play 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptMonitorCore& core = Core();
        core.m_nStageFlag = c.nStage;
        Caption caption;
        caption.pszFile = c.pszFile;
        caption.nTakeMode = c.nTakeMode;
        caption.nInEffect = c.nInEffect;
        // The standby goes out on the first refresh (no downloader) and the
        // fake completes it at once.
        Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(caption, u"/c/A.DAT", u"A"));
        // The fake has already completed the standby, but the core learns of it only in the next
        // refresh, so the state is still loading here.
        EXPECT_EQ(core.m_caption.nState, MonitorStateLoading);
        ASSERT_EQ(Count("Standby /c/A.DAT"), 1);
        // Set between the standby and the refresh, because that refresh is where the core looks at
        // what is playing and decides whether to start the caption.
        m_output.nPlayStatus = c.nOther;
        m_output.calls.clear();
        core.RefreshOutputState();
        EXPECT_EQ(core.m_caption.nState, c.nState);
        EXPECT_EQ(m_output.calls, c.pszPlay ? std::vector<std::string>{c.pszPlay} : std::vector<std::string>{});
        // A row with no TAKE expects the button to be off, and stopping here on a mismatch keeps
        // the command below from being judged in the wrong state.
        ASSERT_EQ(core.m_buttons.bTake, c.pszTake != nullptr);
        if (c.pszTake != nullptr) {
            m_output.calls.clear();
            core.OnCommand(IDC_MONITOR_TAKE);
            EXPECT_EQ(m_output.calls, std::vector<std::string>{c.pszTake});
        }
        // Starts the next row afresh, so that no state or play status of this row carries over.
        Reset();
    }
}

TEST_F(MonitorPlay, StandbyErrorStopsUntilTakeClearsIt)
{
    CCptMonitorCore& core = Core();
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(Caption{}, u"/c/A.DAT", u"A"));
    // Replaces the completion the fake reported during Send, before the core has had a chance to
    // read it.
    m_output.nStandbyStatus = StandbyStatus::Error;
    m_output.calls.clear();
    core.RefreshOutputState();
    EXPECT_EQ(core.m_caption.nState, MonitorStateStandbyError);
    // The refresh drops the failed standby and stops its timer, so nothing moves on until the
    // operator acts. TAKE stays enabled for that: it sends "Clear" and brings the state back to
    // idle, where it plays nothing.
    EXPECT_EQ(m_output.calls, std::vector<std::string>{"StandbyClear 1"});
    EXPECT_FALSE(core.m_bRefreshTimer);
    EXPECT_TRUE(core.m_buttons.bTake);
    m_output.calls.clear();
    core.OnCommand(IDC_MONITOR_TAKE);
    EXPECT_EQ(core.m_caption.nState, MonitorStateIdle);
    EXPECT_EQ(m_output.calls, std::vector<std::string>{"Clear"});

    // With a take requested, the error clears the output at once.
    core.m_nStageFlag = 2;
    Caption played;
    played.nTakeMode = 2;
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(played, u"/c/B.DAT", u"B"));
    m_output.nStandbyStatus = StandbyStatus::Error;
    m_output.calls.clear();
    core.RefreshOutputState();
    EXPECT_EQ(core.m_caption.nState, MonitorStateIdle);
    EXPECT_EQ(m_output.calls, (std::vector<std::string>{"StandbyClear 1", "Clear"}));
}

TEST_F(MonitorPlay, TakeWhileIdleAsksTheEditorForTheNextAndPlaysItWhenReady)
{
    int nSkips = 0;
    // Registering the same text gives the same number everywhere in the session, so the target can
    // recognise the core's message by it.
    const UINT nSkip = RegisterWindowMessage(MONITOR_SKIP_MESSAGE);
    HWND hEditor = KwCreateMessageTarget(u"Editor", u"Editor", [&](HWND, UINT nMsg, WPARAM, LPARAM) -> LRESULT {
        if (nMsg == nSkip) ++nSkips;
        return 0;
    });
    CCptMonitorCore& core = Core();
    SendFrom(hEditor, COPYDATA_MONITOR_FILE, std::vector<uint8_t>(530));  // attached, nothing stood by
    // With no caption stood by the refresh settles on idle. TAKE is enabled there because an
    // attached editor can be asked for its next caption.
    core.RefreshOutputState();
    ASSERT_EQ(core.m_caption.nState, MonitorStateIdle);
    ASSERT_TRUE(core.m_buttons.bTake);
    core.OnKey(CCptMonitorCore::MonitorKey::Enter);
    // The target belongs to this thread, so a posted message reaches its handler only when the
    // queue is emptied here.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(nSkips, 1);
    // The editor answers with its next caption: it plays once it is ready.
    SendFrom(hEditor, COPYDATA_MONITOR_CAPTO, CaptionRecord(Caption{}, u"/c/Next.DAT", u"Next"));
    m_output.calls.clear();
    core.RefreshOutputState();
    // No second TAKE was given. The core remembered the first one and spends it on the caption
    // that arrived, at the refresh that finds it ready.
    EXPECT_EQ(m_output.calls, std::vector<std::string>{"Play 0"});
    EXPECT_EQ(core.m_caption.nState, MonitorStateEffect);
    // The handler holds references to the counters of this test, so the target has to be gone
    // before they are.
    DestroyWindow(hEditor);
}

TEST_F(MonitorPlay, ButtonsFocusAndLabelsFollowTheState)
{
    // The focus goes to the button the operator needs next: TAKE when idle or ready, STOP during
    // the effect, CLEAR while loading or paused. A preview turns TAKE off when idle or waiting,
    // and the focus moves to CLEAR with it. A play error counts as idle, as the second row shows.
    const struct {
        const char* what;
        StandbyStatus nStandby;
        PlayStatus nPlay;
        bool bPreview;
        int nState;
        CMonitorButtons buttons;
        int nFocus;
    } cases[] = {
        {"idle", StandbyStatus::Clear, PlayStatus::Clear, false, MonitorStateIdle, {true, false, true, false, true, true}, IDC_MONITOR_TAKE},
        {"idle, preview", StandbyStatus::Clear, PlayStatus::Error, true, MonitorStateIdle, {false, false, true, false, true, true}, IDC_MONITOR_CLEAR},
        {"loading", StandbyStatus::Processing, PlayStatus::Clear, false, MonitorStateLoading, {false, false, true, false, true, true}, IDC_MONITOR_CLEAR},
        {"ready", StandbyStatus::Complete, PlayStatus::Clear, false, MonitorStateReady, {true, false, true, false, true, true}, IDC_MONITOR_TAKE},
        {"effect", StandbyStatus::Clear, PlayStatus::Effect, false, MonitorStateEffect, {false, true, true, false, true, true}, IDC_MONITOR_STOP},
        {"action", StandbyStatus::Clear, PlayStatus::Action, false, MonitorStateAction, {true, true, true, true, true, true}, IDC_MONITOR_TAKE},
        {"take", StandbyStatus::Clear, PlayStatus::Take, false, MonitorStateTake, {true, true, true, true, true, true}, IDC_MONITOR_TAKE},
        {"pause", StandbyStatus::Clear, PlayStatus::Pause, false, MonitorStatePause, {false, false, true, true, true, true}, IDC_MONITOR_CLEAR},
        {"wait", StandbyStatus::Clear, PlayStatus::Wait, false, MonitorStateWait, {true, false, true, true, true, true}, IDC_MONITOR_TAKE},
        {"wait, preview", StandbyStatus::Clear, PlayStatus::Wait, true, MonitorStateWait, {false, false, true, true, true, true}, IDC_MONITOR_CLEAR},
    };
    CCptMonitorCore& core = Core();
    Send(COPYDATA_MONITOR_FILE, std::vector<uint8_t>(530));  // an editor known: BACK and SKIP
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core.m_buttons = {};  // every row a change of the enables
        core.m_caption.bPreview = c.bPreview;
        m_output.nStandbyStatus = c.nStandby;
        m_output.nPlayStatus = c.nPlay;
        // The focus is counted as well as named, because neighbouring rows such as "action" and
        // "take" put it on the same button and the id alone could not show that it was set again.
        const int nSerial = core.m_nFocusSerial;
        core.RefreshOutputState();
        EXPECT_EQ(core.m_caption.nState, c.nState);
        EXPECT_TRUE(core.m_buttons == c.buttons);
        EXPECT_EQ(core.m_nFocusId, c.nFocus);
        EXPECT_EQ(core.m_nFocusSerial, nSerial + 1);
        // TAKE has no entry among the labels. The order here has to match that of m_crLabels:
        // STOP, BACK, SKIP, CLEAR, PAUSE.
        const bool bLit[5] = {c.buttons.bStop, c.buttons.bBack, c.buttons.bSkip, c.buttons.bClear, c.buttons.bPause};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(core.m_crLabels[i], bLit[i] ? 0xFFFFFFu : 0x5A5A5Au) << i;
        // The same enables again move the focus no more.
        core.RefreshOutputState();
        EXPECT_EQ(core.m_nFocusSerial, nSerial + 1);
    }
}

TEST(CalcTakeCount, ByExtensionEffectsAndStageFlag)
{
    // In-effect 12 counts the steps of a ".lay" file, 5 here, and nothing for a ".TGA". In-effect
    // 3 counts as one take whatever the steps say, and 6 counts the steps. On the way out 6 counts
    // the out-steps and 3 counts one. Stage 0 adjusts the in count by the take mode: mode 1 raises
    // 0 to 1, mode 2 keeps 3, and mode 0 lowers 3 to 2 but leaves 0 alone.
    const struct {
        const char* what;
        Caption caption;
        int nStage;
        int nIn, nOut;
    } cases[] = {
        {".TGA, in-effect 12", {.pszFile = "A.TGA", .nTakeMode = 2, .nInEffect = 12, .nInSteps = 5}, 1, 0, 0},
        {".lay, in-effect 12", {.pszFile = "A.lay", .nTakeMode = 2, .nInEffect = 12, .nInSteps = 5}, 1, 5, 0},
        {".LAY as .TGA", {.pszFile = "A.LAY", .nTakeMode = 2, .nInEffect = 3, .nInSteps = 5}, 1, 1, 0},
        {".tga, in-effect 6", {.pszFile = "a.tga", .nTakeMode = 2, .nInEffect = 6, .nInSteps = 4}, 1, 4, 0},
        {".TGA, in-effect 9", {.pszFile = "A.TGA", .nTakeMode = 2, .nInEffect = 9, .nInSteps = 4}, 1, 0, 0},
        {"other kind: in-steps", {.pszFile = "A.SCD", .nTakeMode = 2, .nInSteps = 3}, 1, 3, 0},
        {"stage 0, take mode 1, none", {.pszFile = "A.TGA", .nTakeMode = 1}, 0, 1, 0},
        {"stage 0, take mode 2 keeps", {.pszFile = "A.SCD", .nTakeMode = 2, .nInSteps = 3}, 0, 3, 0},
        {"stage 0, other take mode", {.pszFile = "A.SCD", .nTakeMode = 0, .nInSteps = 3}, 0, 2, 0},
        {"stage 0, other take mode, none", {.pszFile = "A.TGA", .nTakeMode = 0}, 0, 0, 0},
        {"out-effect 6", {.pszFile = "A.SCD", .nTakeMode = 2, .nOutEffect = 6, .nOutSteps = 4}, 1, 0, 4},
        {"other out-effect", {.pszFile = "A.SCD", .nTakeMode = 2, .nOutEffect = 3, .nOutSteps = 4}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [nIn, nOut] = CalcTakeCount(monitortest::Event(c.caption), c.nStage);
        EXPECT_EQ(nIn, c.nIn);
        EXPECT_EQ(nOut, c.nOut);
    }
}

TEST_F(MonitorPlay, TakeCountShowsOnlyOnceACaptionCame)
{
    CCptMonitorCore& core = Core();
    // Before the first caption the count is -1, which keeps "no caption yet" apart from a caption
    // with no takes.
    EXPECT_EQ(core.m_nTakeCount, -1);
    Caption caption;
    caption.pszFile = "A.lay";
    caption.nInEffect = 12;
    caption.nInSteps = 4;
    caption.nOutEffect = 1;
    core.m_nStageFlag = 1;
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(caption, u"/c/A.DAT", u"A"));
    // The layer's in-effect 12 counts its 4 steps and out-effect 1 adds one, which makes 5.
    EXPECT_EQ(core.m_nTakeCount, 5);
}

TEST_F(MonitorPlay, PendingStandbyWaitsForTheDownloader)
{
    // Told of the caption (answer 1), then busy (3), then ready (1).
    kwtest::CPeerProcess downloader({"1,3,1"}, "cptmonitor_fake_downloader");
    ASSERT_TRUE(downloader.Started());
    ASSERT_EQ(downloader.ReadLine(), "ready");
    CCptMonitorCore& core = Core();
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(Caption{}, u"/c/A.DAT", u"A"));
    // The announcement used up the answer 1 and the first question got 3, busy. The caption is
    // therefore held back: no standby goes out, yet the state is already loading.
    EXPECT_EQ(Count("Standby /c/A.DAT"), 0);
    EXPECT_EQ(core.m_caption.nState, MonitorStateLoading);
    EXPECT_TRUE(core.m_caption.bPendingStandby);
    // Each refresh asks the downloader again while the standby is pending. This one gets the last
    // answer, 1, and sends the standby.
    core.RefreshOutputState();
    EXPECT_EQ(Count("Standby /c/A.DAT"), 1);
    EXPECT_EQ(core.m_caption.nState, MonitorStateLoading);
    core.RefreshOutputState();
    EXPECT_EQ(core.m_caption.nState, MonitorStateReady);
    const std::string strLog = DownloaderLog();
    // One announcement, kind 1, and two questions, kind 2. A third question would mean the core
    // kept asking after it was told the file is ready.
    EXPECT_EQ(strLog, "1 522 /c/A.DAT zeros\n2 522 /c/A.DAT zeros\n2 522 /c/A.DAT zeros\n");
}

TEST_F(MonitorPlay, FramesWithinTheLimitsAreCopiedAndDrawn)
{
    CCptMonitorCore& core = Core();
    CKwSharedMemory memory;
    ASSERT_TRUE(memory.OpenFileMapping(MONITOR_MEMORY_NAME));
    auto* pView = static_cast<uint8_t*>(memory.MapViewOfFile(FILE_MAP_WRITE, 0, 0));
    ASSERT_NE(pView, nullptr);
    for (size_t i = 0; i < 64 * 36 * 4; ++i) pView[i] = static_cast<uint8_t>(i * 13 + 5);
    // The limits themselves, 8192 and 4096, are still allowed, and one more on either axis is not.
    // The largest frame takes 8192 * 4096 * 4 bytes, or 128 MiB, of the shared memory. Zero and
    // negative sizes are refused before anything is drawn.
    const struct {
        int w, h;
        bool bShown;
    } cases[] = {{64, 36, true}, {8192, 4096, true}, {8193, 1, false}, {1, 4097, false}, {0, 10, false}, {-1, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        m_output.calls.clear();
        const int32_t wh[2] = {c.w, c.h};
        Send(COPYDATA_MONITOR_FRAME, wh, sizeof wh);
        EXPECT_EQ(Count("Draw 0, " + std::to_string(c.w) + "x" + std::to_string(c.h), true), c.bShown ? 1 : 0);
        EXPECT_TRUE(core.m_caption.bPreview);
        // The pattern was written for 64 x 36 pixels only, so just that frame is compared byte by
        // byte, 9216 in all.
        if (c.w == 64) {
            ASSERT_EQ(m_output.lastDraw.size(), 64u * 36 * 4);
            EXPECT_EQ(std::memcmp(m_output.lastDraw.data(), pView, m_output.lastDraw.size()), 0);
        }
    }
    memory.UnmapViewOfFile(pView);
}

TEST_F(MonitorPlay, FrameMemoryHeldTooLongCostsTheFrameAndOneLine)
{
    CCptMonitorCore& core = Core();
    // The shipped wait, a tenth as long; the editor holds on past it.
    constexpr int nWait = static_cast<int>(MONITOR_FRAME_MUTEX_TIMEOUT_MS / 10);
    core.SetFrameMutexTimeout(nWait);
    // The helper holds the mutex for five times the core's wait. It has to be another process,
    // since a thread that owns a mutex may take it again without waiting.
    kwtest::CPeerProcess editor({"hold-frame-mutex", std::to_string(nWait * 5)}, "cptmonitor_fake_downloader");
    ASSERT_TRUE(editor.Started());
    // "held" is printed once the mutex is taken. Without this line the core could get there first
    // and copy the frame.
    ASSERT_EQ(editor.ReadLine(), "held");
    m_lines.clear();
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(core.ShowFrameImage(16, 16));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart);
    // The lower bound allows the wait to end a twentieth early. The upper one, four waits, stays
    // below the five the helper holds on, so passing it means the core gave up and did not simply
    // get the mutex late.
    EXPECT_GE(ms.count(), nWait - nWait / 20);
    EXPECT_LT(ms.count(), nWait * 4);
    EXPECT_EQ(Count("Draw 0, 16x16", true), 0);
    // The frame is lost without a second try, and the operator gets a single line for it.
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], "1 1 CCptMonitorDlg 1 ShowFrameImage 16 x 16: the frame memory stayed locked");
    // Once the editor let go, frames go through again.
    ASSERT_EQ(editor.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    EXPECT_TRUE(core.ShowFrameImage(16, 16));
}

TEST_F(MonitorPlay, SoundTableAndTheCaptionsCue)
{
    const std::string strTable = m_strRoot + "/sounds.csv";
    // Three lines are to be left out: the number 0, the empty path and the number that is not one.
    // Both full lines for 3 stay, in file order, because the lookup takes the first match.
    std::ofstream(strTable, std::ios::binary) << "0,/snd/zero.wav\r\n3,\r\n3,/snd/three.wav\r\n3,/snd/again.wav\r\n"
                                                 "x,/snd/x.wav\r\n4,/snd/four.wav\r\n";
    // The table's path has to be in the settings before Core() is called, as the sound table is
    // checked right after it.
    WriteFile("CptSystem.ini", "[Audio]\r\nAudioPath=" + strTable + "\r\n");
    CCptMonitorCore& core = Core();
    const std::vector<std::pair<int, CString>> expected = {
        {3, u"/snd/three.wav"}, {3, u"/snd/again.wav"}, {4, u"/snd/four.wav"}};
    EXPECT_EQ(core.m_soundTable, expected);

    Caption caption;
    caption.nSound = 3;
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(caption, u"/c/A.DAT", u"A"));
    EXPECT_EQ(Count("PlaySoundCue /snd/three.wav"), 1);  // the first of its number
    EXPECT_TRUE(core.m_caption.bSoundCue);
    // Played with play mode 0: the cue stops.
    core.RefreshOutputState();
    m_output.calls.clear();
    core.OnCommand(IDC_MONITOR_TAKE);
    // The play goes out first and the cue is stopped after it, and the comparison holds that
    // order.
    EXPECT_EQ(m_output.calls, (std::vector<std::string>{"Play 0", "StopSoundCue"}));
    EXPECT_FALSE(core.m_caption.bSoundCue);
    // A number the table lacks plays nothing.
    caption.nSound = 9;
    m_output.calls.clear();
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(caption, u"/c/B.DAT", u"B"));
    EXPECT_EQ(Count("PlaySoundCue", true), 0);
}

TEST_F(MonitorPlay, CommandsWithoutAnOutputDoNothing)
{
    // A result other than 0 makes the connection fail. It must be set before Core(), so that the
    // core starts without an output.
    m_output.nConnectResult = 0x10006;
    CCptMonitorCore& core = Core();
    Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(Caption{}, u"/c/A.DAT", u"A"));
    for (int nId : {IDC_MONITOR_TAKE, IDC_MONITOR_STOP, IDC_MONITOR_CLEAR, IDC_MONITOR_PAUSE}) core.OnCommand(nId);
    const int32_t wh[2] = {4, 4};
    Send(COPYDATA_MONITOR_FRAME, wh, sizeof wh);
    // Without an output the state is none, not idle: there is nothing a caption could be stood by
    // on, and so neither the commands nor the frame lead to a call.
    EXPECT_EQ(core.m_caption.nState, MonitorStateNone);
    EXPECT_TRUE(m_output.calls.empty()) << m_output.calls.front();
}

// An output lost after its connection (a move to another renderer that did
// not connect) ends the caption that was on its way and stops following
// it; one that refused a caption keeps its control. Either is told.
TEST_F(MonitorPlay, AnOutputLostOrRefusingACaptionIsToldAndALostOneEndsTheCaption)
{
    for (const bool bLost : {true, false}) {
        SCOPED_TRACE(bLost ? "lost" : "refused");
        Reset();
        CCptMonitorCore& core = Core();
        m_output.nStandbyStatus = StandbyStatus::Processing;
        Send(COPYDATA_MONITOR_CAPTO, CaptionRecord(Caption{}, u"/c/A.DAT", u"A"));
        // Standing by made the fake report completion, so the status is set back to keep the
        // caption on its way.
        m_output.nStandbyStatus = StandbyStatus::Processing;
        core.RefreshOutputState();
        ASSERT_EQ(core.m_caption.nState, MonitorStateLoading);
        EXPECT_FALSE(core.OutputLost());
        m_output.bFailed = true;
        // Only the lost row gives the control up. The refused row keeps it and reports nothing but
        // the failure, and the core must come to the same end in both.
        if (bLost) m_output.ReleaseOutputCtrl();
        m_output.nStandbyStatus = StandbyStatus::Clear;
        core.RefreshOutputState();
        EXPECT_TRUE(core.OutputLost());
        EXPECT_EQ(core.m_caption.nState, MonitorStateIdle);
        // The timer stops with the caption, as no standby or play is left to follow. CLEAR stays
        // enabled so that the operator can still empty the picture.
        EXPECT_FALSE(core.m_bRefreshTimer);
        EXPECT_TRUE(core.m_buttons.bClear);
    }
}

TEST_F(MonitorPlay, PauseResumesAPausedCaptionAndBackSkipRestandThePreview)
{
    CCptMonitorCore& core = Core();
    m_output.nPlayStatus = PlayStatus::Action;
    core.OnCommand(IDC_MONITOR_PAUSE);
    // The same button again while paused sends "Resume". The core decides by the output's play
    // status and keeps no toggle of its own that the test would have to set.
    core.OnCommand(IDC_MONITOR_PAUSE);
    core.OnCommand(IDC_MONITOR_STOP);
    EXPECT_EQ(m_output.calls, (std::vector<std::string>{"Pause", "Resume", "Clear"}));
    Send(COPYDATA_DRAW_PREVIEW, CaptionRecord(Caption{}, u"/c/P.DAT", u"P"));
    core.OnCommand(IDC_MONITOR_SKIP);
    core.OnCommand(IDC_MONITOR_BACK);
    // One comes from the preview's own standby and one each from SKIP and BACK, which both stand
    // the same caption by again.
    EXPECT_EQ(Count("StandbyClear 0"), 3);
    EXPECT_EQ(core.m_caption.strPath, CString(u"/c/P.DAT"));
}

// BACK or SKIP on a preview caption that is on air (in its wipe, held,
// paused) takes it off before it stands by again: Ready then means the
// picture shows the stand-by, and TAKE plays the in-effect from it rather
// than taking over the caption already in. Stood by and not taken, nothing
// is cleared.
TEST_F(MonitorPlay, BackOnAPreviewCaptionOnAirStandsItByFromTheStart)
{
    // The first four rows take the caption before the button is pressed, so something is on air to
    // be cleared. In the last one it is only stood by, and a "Clear" would be one call too many.
    const struct {
        const char* what;
        int nCommand;
        PlayStatus nPlay;  // the output's when the button is pressed
        bool bCleared;
    } cases[] = {
        {"BACK in the wipe", IDC_MONITOR_BACK, PlayStatus::Effect, true},
        {"SKIP in the wipe", IDC_MONITOR_SKIP, PlayStatus::Effect, true},
        {"BACK held on air", IDC_MONITOR_BACK, PlayStatus::Wait, true},
        {"BACK paused", IDC_MONITOR_BACK, PlayStatus::Pause, true},
        {"BACK stood by", IDC_MONITOR_BACK, PlayStatus::Clear, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        CCptMonitorCore& core = Core();
        Send(COPYDATA_DRAW_PREVIEW, CaptionRecord(Caption{"A001.TGA", 0, 5}, u"/c/temp.dat", u"作画プレビュー"));
        core.RefreshOutputState();
        ASSERT_EQ(core.m_caption.nState, MonitorStateReady);
        if (c.nPlay != PlayStatus::Clear) {
            core.OnCommand(IDC_MONITOR_TAKE);
            m_output.nPlayStatus = c.nPlay;
            core.RefreshOutputState();
        }
        m_output.calls.clear();
        core.OnCommand(c.nCommand);
        core.RefreshOutputState();
        EXPECT_EQ(core.m_caption.nState, MonitorStateReady);
        // The order counts: the picture is cleared first, then the old standby is dropped and the
        // new one sent. Clearing last would take off the stand-by just made.
        std::vector<std::string> expected = {"StandbyClear 0", "Standby /c/temp.dat"};
        if (c.bCleared) expected.insert(expected.begin(), "Clear");
        EXPECT_EQ(m_output.calls, expected);
        EXPECT_TRUE(core.m_buttons.bTake);
        EXPECT_FALSE(core.m_buttons.bPause);
        m_output.calls.clear();
        core.OnCommand(IDC_MONITOR_TAKE);
        // "Play 0" and not "Take 0": the core no longer believes that another caption is playing,
        // so the in-effect runs from its start.
        EXPECT_EQ(m_output.calls, std::vector<std::string>{"Play 0"});
    }
}

// What the buttons speak of is what the picture shows: the editor's frame
// leaves the picture when a caption stands by (its in-effect then starts
// from the background), frames sent meanwhile wait, CLEAR is at hand during
// the effect and on air, and once the caption is cleared the editor's last
// frame shows again.
TEST_F(MonitorPlay, EditorFramesWaitBehindACaptionAndShowAgainWhenItIsCleared)
{
    CCptMonitorCore& core = Core();
    CKwSharedMemory memory;
    ASSERT_TRUE(memory.OpenFileMapping(MONITOR_MEMORY_NAME));
    auto* pView = static_cast<uint8_t*>(memory.MapViewOfFile(FILE_MAP_WRITE, 0, 0));
    ASSERT_NE(pView, nullptr);
    const int32_t wh[2] = {8, 8};
    // Fills the shared memory with one value and announces it, so the value found in lastDraw
    // tells which frame was drawn.
    const auto sendFrame = [&](uint8_t nFill) {
        std::memset(pView, nFill, 8 * 8 * 4);
        Send(COPYDATA_MONITOR_FRAME, wh, sizeof wh);
    };
    sendFrame(1);
    ASSERT_EQ(Count("Draw 0, 8x8", true), 1);
    m_output.nPlayStatus = PlayStatus::Wait;  // the output holds the frame

    m_output.calls.clear();
    Send(COPYDATA_DRAW_PREVIEW, CaptionRecord(Caption{"A001.TGA", 0, 5}, u"/c/temp.dat", u"作画プレビュー"));
    // Stops the test if fewer than two calls came, because the next two checks index into the
    // list.
    ASSERT_GE(m_output.calls.size(), 2u);
    EXPECT_EQ(m_output.calls[0], "Clear");
    EXPECT_EQ(m_output.calls[1], "StandbyClear 0");
    core.RefreshOutputState();
    EXPECT_EQ(core.m_caption.nState, MonitorStateReady);

    // The rows follow one caption through its life on the same core. The first leaves the statuses
    // as the standby set them, and the others stand for the output after a TAKE. In all of them
    // the editor's frame is held back and CLEAR is enabled.
    const struct {
        const char* what;
        PlayStatus nPlay;  // the output's, after the TAKE
        int nState;
    } onAir[] = {{"ready", PlayStatus::Clear, MonitorStateReady},
                 {"in its effect", PlayStatus::Effect, MonitorStateEffect},
                 {"on air", PlayStatus::Wait, MonitorStateWait},
                 {"paused", PlayStatus::Pause, MonitorStatePause}};
    for (const auto& c : onAir) {
        SCOPED_TRACE(c.what);
        if (c.nPlay != PlayStatus::Clear) {
            m_output.nStandbyStatus = StandbyStatus::Clear;
            m_output.nPlayStatus = c.nPlay;
        }
        m_output.calls.clear();
        sendFrame(2);
        EXPECT_EQ(Count("Draw", true), 0);
        core.RefreshOutputState();
        EXPECT_EQ(core.m_caption.nState, c.nState);
        EXPECT_TRUE(core.m_buttons.bClear);
    }
    m_output.calls.clear();
    core.OnCommand(IDC_MONITOR_CLEAR);
    EXPECT_EQ(Count("Clear"), 1);
    // The clear goes out and the waiting frame is drawn without a new request from the editor. The
    // fill value 2 shows it is the newest frame and not the one from before the caption, which had
    // 1.
    ASSERT_EQ(Count("Draw 0, 8x8", true), 1);
    EXPECT_EQ(m_output.lastDraw.front(), 2);  // the last frame sent
    // The editor's frames show at once again.
    sendFrame(3);
    // Two since the list was emptied: the frame brought back by CLEAR and this one, drawn straight
    // away.
    EXPECT_EQ(Count("Draw 0, 8x8", true), 2);
    memory.UnmapViewOfFile(pView);
}

// The editor's frame a stand-by took off shows again when the caption goes,
// however it goes, though the editor sent nothing meanwhile; one the
// operator cleared before the stand-by stays off.
TEST_F(MonitorPlay, TheFrameAStandbyTookOffShowsAgainWhenTheCaptionGoes)
{
    const HWND hPlayout = KwCreateMessageTarget(u"Playout", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    const struct {
        const char* what;
        uint32_t nKind;     // the stand-by's record
        bool bCleared;      // the operator cleared the frame before it
        int nEnd;           // 0 CLEAR on air, 1 the caption ends by itself, 2 its standby fails
    } rows[] = {{"the editor's caption, CLEAR", COPYDATA_DRAW_PREVIEW, false, 0},
                {"another program's caption, CLEAR", COPYDATA_MONITOR_CAPTO, false, 0},
                {"another program's caption ends on air", COPYDATA_MONITOR_CAPTO, false, 1},
                {"the editor's caption fails to stand by", COPYDATA_DRAW_PREVIEW, false, 2},
                {"a frame the operator cleared first", COPYDATA_MONITOR_CAPTO, true, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Reset();
        CCptMonitorCore& core = Core();
        CKwSharedMemory memory;
        ASSERT_TRUE(memory.OpenFileMapping(MONITOR_MEMORY_NAME));
        auto* pView = static_cast<uint8_t*>(memory.MapViewOfFile(FILE_MAP_WRITE, 0, 0));
        ASSERT_NE(pView, nullptr);
        std::memset(pView, 7, 8 * 8 * 4);
        const int32_t wh[2] = {8, 8};
        Send(COPYDATA_MONITOR_FRAME, wh, sizeof wh);
        memory.UnmapViewOfFile(pView);
        ASSERT_EQ(Count("Draw 0, 8x8", true), 1);
        if (r.bCleared) core.OnCommand(IDC_MONITOR_CLEAR);
        // Tells the core what the output would report: it waits while it holds the frame and is
        // clear once the operator took the frame off.
        m_output.nPlayStatus = r.bCleared ? PlayStatus::Clear : PlayStatus::Wait;

        m_output.calls.clear();
        SendFrom(r.nKind == COPYDATA_MONITOR_CAPTO ? hPlayout : m_hEditor, r.nKind,
                 CaptionRecord(Caption{"A001.TGA", 0, 5}, u"/c/temp.dat", u"News"));
        // The stand-by sends "Clear" only if a frame was up. That is also what decides whether
        // there is a frame to bring back later.
        EXPECT_EQ(Count("Clear"), r.bCleared ? 0 : 1);
        core.RefreshOutputState();
        EXPECT_EQ(core.m_caption.nState, MonitorStateReady);
        m_output.calls.clear();
        switch (r.nEnd) {
        case 0:  // taken and on air
            m_output.nStandbyStatus = StandbyStatus::Clear;
            m_output.nPlayStatus = PlayStatus::Wait;
            core.OnCommand(IDC_MONITOR_CLEAR);
            break;
        case 1:
            // The caption first has to be seen on air, with no frame drawn over it. Only the
            // change from waiting to clear tells the core that it ended by itself.
            m_output.nStandbyStatus = StandbyStatus::Clear;
            m_output.nPlayStatus = PlayStatus::Wait;
            core.RefreshOutputState();
            EXPECT_EQ(core.m_caption.nState, MonitorStateWait);
            EXPECT_EQ(Count("Draw", true), 0);
            m_output.nPlayStatus = PlayStatus::Clear;
            core.RefreshOutputState();
            break;
        default:
            m_output.nStandbyStatus = StandbyStatus::Error;
            core.RefreshOutputState();
            // Either state will do here, because the row is about the frame coming back and not
            // about how the error is left.
            EXPECT_TRUE(core.m_caption.nState == MonitorStateStandbyError || core.m_caption.nState == MonitorStateIdle)
                << core.m_caption.nState << " take " << core.m_caption.nTakeRequest;
            break;
        }
        // The operator took this frame off on purpose, so the end of the caption must not bring it
        // back.
        if (r.bCleared) {
            EXPECT_EQ(Count("Draw", true), 0);
            continue;
        }
        ASSERT_EQ(Count("Draw 0, 8x8", true), 1);
        EXPECT_EQ(m_output.lastDraw.front(), 7);
        // The flag is on again even after a COPYDATA_MONITOR_CAPTO caption, which turns it off:
        // the picture belongs to the editor's frame once more.
        EXPECT_TRUE(core.m_caption.bPreview);
    }
    DestroyWindow(hPlayout);
}

} // namespace
