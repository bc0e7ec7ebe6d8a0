// The playout engine's debug window, offscreen, over a fake engine, a fake
// renderer and its stopwatch, with the output layer's real GL-error log.

#include "system/playout/ui/VideoDebugDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/qt/CommonCtrls.h"
#include "scene3d/Lumora3DRender2/StopWatch.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterface.h"

namespace {

// v holds the figures the tests set. The getters that return -1 are the ones whose value is never
// expected on a label, so a label fed from one of them would stand out.
class CFakeWatch : public CStopWatch {
public:
    // Last, minimum, maximum, average, total, then the seven count bins.
    int64_t v[12] = {0, INT64_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int nResets = 0, nEnabled = 0, nDisabled = 0;
    void Enable() override { ++nEnabled; }
    void Disable() override { ++nDisabled; }
    void Reset() override
    {
        ++nResets;
        for (int64_t& n : v) n = 0;
        // INT64_MAX is the empty minimum: a first measurement is bound to be smaller, and the
        // window shows it as a blank.
        v[1] = INT64_MAX;
    }
    void SetWindowSize(int) override {}
    int64_t GetLast() override { return v[0]; }
    int64_t GetMin() override { return v[1]; }
    int64_t GetMax() override { return v[2]; }
    int64_t GetAverage() override { return v[3]; }
    int64_t GetWindowAverage() override { return -1; }
    int64_t GetTotal() override { return v[4]; }
    int64_t GetCount3ms() override { return -1; }
    int64_t GetCountTo6ms() override { return v[5]; }
    int64_t GetCount6ms() override { return -1; }
    int64_t GetCount12ms() override { return v[6]; }
    int64_t GetCount17ms() override { return v[7]; }
    int64_t GetCount23ms() override { return v[8]; }
    int64_t GetCount28ms() override { return v[9]; }
    int64_t GetCount34ms() override { return v[10]; }
    int64_t GetCount68ms() override { return -1; }
    int64_t GetCountOver34ms() override { return v[11]; }
    int64_t GetCountOver() override { return -1; }
    void SetTitle(const char16_t*) override {}
    void SetUserValue(int64_t) override {}
    const char16_t* GetReport() override { return u""; }
    int FormatReport(char16_t*, int) override { return 0; }
};

// Only the calls the window's controls lead to are written to m_calls; the other overrides just
// satisfy the interface with fixed results.
class CFakeRender : public CLumora3DRender {
public:
    int Init() override { return 1; }
    void SetMode_RequestDraw(int) override {}
    void SetMode_RequestStep(int) override {}
    int Load3DScene(const char16_t*) override { return 0; }
    int Remove3DScene(int) override { return 1; }
    int Play() override { return 1; }
    int Pause() override { return 1; }
    int Play3DMotion(int) override { return 1; }
    int Pause3DMotion(int) override { return 1; }
    int Take3DMotion(int) override { return 1; }
    int CheckEnd3DMotion(int) override { return 0; }
    int CheckEnd3DSceneMotion(int) override { return 0; }
    int CheckStillEnd3DMotion(int) override { return 0; }
    void StepMotionFrame(int) override {}
    CStopWatch* GetStopWatch(int n) override { return n == 0 ? &m_watch : nullptr; }
    int ShowFPS(int bOn) override { return m_calls.push_back("ShowFPS(" + std::to_string(bOn) + ")"), 1; }
    float SetStereo(int nMode, float fValue, int nView, float fFourth) override
    {
        // The values are cut to whole numbers and the fourth to three characters, so 0.5, which
        // to_string makes "0.500000", is recorded as "0.5".
        m_calls.push_back("SetStereo(" + std::to_string(nMode) + "," + std::to_string(int(fValue)) + "," +
                          std::to_string(nView) + "," + std::to_string(fFourth).substr(0, 3) + ")");
        return fFourth;
    }
    int SetLayerStereoFocalLength(int nLayer, float f) override
    {
        m_calls.push_back("Focal(" + std::to_string(nLayer) + "," + std::to_string(int(f)) + ")");
        return 1;
    }
    int CheckGMemory(int nCount, int nWidth, int nHeight, int* pnKib) override
    {
        m_calls.push_back("CheckGMemory(" + std::to_string(nCount) + "," + std::to_string(nWidth) + "," +
                          std::to_string(nHeight) + ")");
        // 3072 KiB, which the window reports as 3 MB. The returned 10 is the first figure of its
        // message: 10 x 1920 x 1080 x 4 bytes is 79 MB after rounding down.
        if (pnKib) *pnKib = 3 * 1024;
        return 10;
    }
    CFakeWatch m_watch;
    std::vector<std::string> m_calls;
};

class CFakeOwner : public IKwVideoDebugOwner {
public:
    // nHolds counts granted holds only, because && stops before the increment when the connection
    // is not free. A refused hold must therefore not be released, or the count would fall below
    // zero.
    bool HoldConnection() override { return bConnectionFree && (++nHolds, true); }
    void ReleaseConnection() override { --nHolds; }
    int GetLogLevel() override { return nLevel; }
    void SetLogLevel(int n) override { nLevel = n; }
    int NextCheckStatus() override { return nNext; }
    int OACheckStatus() override { return nOA; }
    int OutCheckStatus() override { return nOut; }
    void OATake(int n) override { takes.push_back(n); }
    int Get3DSceneEnd() override { return nSceneEnd; }
    int Get3DTakeEnd() override { return nTakeEnd; }
    CLumora3DRender* Get3DRender() override { return pRender; }
    bool HasOutputInterface() override { return bOutput; }
    // The depth must be back at 0 after each use, while nAccesses only grows, which lets a test
    // tell that no access was opened at all. A refusal opens nothing, so it needs no
    // EndRenderAccess().
    bool BeginRenderAccess() override
    {
        if (!bOutput) return false;
        ++nAccessDepth;
        ++nAccesses;
        return true;
    }
    void EndRenderAccess() override { --nAccessDepth; }
    const uint32_t* GetBoardCounters() override { return bBoard ? counters : nullptr; }

    int nLevel = 0, nNext = 0, nOA = 0, nOut = 0, nSceneEnd = 0, nTakeEnd = 0;
    CLumora3DRender* pRender = nullptr;
    bool bOutput = true, bBoard = false;
    int nAccessDepth = 0, nAccesses = 0;
    bool bConnectionFree = true;
    int nHolds = 0;
    uint32_t counters[CVideoDebugDlg::kBoardCounters] = {};
    std::vector<int> takes;
};

class CBoxes : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT) override
    {
        texts.push_back(QString::fromUtf16(strText.GetString()));
        return IDOK;
    }
    std::vector<QString> texts;
};

QString Text(const CVideoDebugDlg& dlg, int nID)
{
    return QString::fromUtf16(dlg.GetDlgItem(nID)->GetWindowText().GetString());
}

class VideoDebugDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The GL error list is shared by the whole process, so it is emptied both here and in
        // TearDown() to keep one test's codes out of the next.
        Ren_OpenGL_InitGlError();
        KwSetMessageBoxHost(&m_boxes);
        KwSetDebugOutputSink([this](const std::string& s) { m_debug.push_back(s); });
        m_owner.pRender = &m_render;
        m_dlg.SetOwner(&m_owner);
        ASSERT_TRUE(m_dlg.CreateDlg(nullptr));
    }
    void TearDown() override
    {
        KwSetDebugOutputSink(nullptr);
        KwSetMessageBoxHost(nullptr);
        Ren_OpenGL_InitGlError();
    }
    void Tick() { m_dlg.OnTimer(CVideoDebugDlg::TIMER_STATUS); }
    void Click(int nID)
    {
        auto* p = m_dlg.GetDlgItem(nID);
        QTest::mouseClick(p, Qt::LeftButton, {}, p->rect().center());
    }
    int Lines(const std::string& strPrefix) const
    {
        int n = 0;
        // rfind() from position 0 can match only at the start of the line, so this counts lines
        // that begin with the prefix; the bool adds 0 or 1.
        for (const std::string& s : m_debug) n += s.rfind(strPrefix, 0) == 0;
        return n;
    }
    CListBox& Errors() { return *static_cast<CListBox*>(m_dlg.GetDlgItem(CVideoDebugDlg::IDC_GL_ERRORS)); }

    CBoxes m_boxes;
    std::vector<std::string> m_debug;
    CFakeRender m_render;
    CFakeOwner m_owner;
    // Declared last and so destroyed first, while the owner and the renderer it points to still
    // exist.
    CVideoDebugDlg m_dlg;
};

TEST_F(VideoDebugDlg, StartsNarrowAndTheExpandButtonTogglesTheWidthAtTheSamePlace)
{
    EXPECT_EQ(m_dlg.windowTitle(), QString::fromUtf16(u"出力デバッグ"));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_STEREO_VALUE_EDIT), QStringLiteral("0"));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_FOCAL_EDIT), QStringLiteral("0"));
    EXPECT_FALSE(m_dlg.IsExpanded());
    EXPECT_EQ(m_dlg.size(), m_dlg.GetNarrowSize());
    const QWidget* pExpand = m_dlg.GetDlgItem(CVideoDebugDlg::IDC_EXPAND);
    // QRect::right() is left + width - 1, so the + 1 gives the width at which the button's last
    // column is just inside the window.
    EXPECT_EQ(m_dlg.GetNarrowSize().width(), pExpand->geometry().right() + 1);
    EXPECT_LT(m_dlg.GetNarrowSize().width(), m_dlg.GetFullSize().width() / 3);
    const QPoint at = m_dlg.pos();
    Click(CVideoDebugDlg::IDC_EXPAND);
    EXPECT_TRUE(m_dlg.IsExpanded());
    EXPECT_EQ(m_dlg.size(), m_dlg.GetFullSize());
    EXPECT_EQ(m_dlg.pos(), at);
    Click(CVideoDebugDlg::IDC_EXPAND);
    EXPECT_EQ(m_dlg.size(), m_dlg.GetNarrowSize());
}

TEST_F(VideoDebugDlg, StatusLabelsFollowTheEngineAndUnchangedValuesAreNotRewritten)
{
    // Values without a text of their own give an empty label (next 5, OA 9, out 7), and a log
    // level of 7 selects item 0. An end flag shows three spaces while it is 0 and End for the
    // other values tried, 1 and 5.
    const struct {
        int nLevel, nNext, nOA, nOut, nScene, nTake;
        int nLevelItem;
        const char16_t *next, *oa, *out, *scene, *take;
    } ticks[] = {
        {0, 0, 0, 0, 0, 0, 0, u"Empty", u"Clear", u"Clear", u"   ", u"   "},
        {2, 1, 9, 4, 1, 0, 2, u"Loading", u"", u"End", u"End", u"   "},
        {7, 4, 17, 6, 0, 5, 0, u"Error", u"Error", u"Cancel", u"   ", u"End"},
        {3, 5, 18, 7, 0, 5, 3, u"", u"Cancel", u"", u"   ", u"End"},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.nOA);
        m_owner.nLevel = t.nLevel, m_owner.nNext = t.nNext, m_owner.nOA = t.nOA, m_owner.nOut = t.nOut;
        m_owner.nSceneEnd = t.nScene, m_owner.nTakeEnd = t.nTake;
        Tick();
        EXPECT_EQ(static_cast<CComboBox*>(m_dlg.GetDlgItem(CVideoDebugDlg::IDC_LOG_LEVEL))->GetCurSel(), t.nLevelItem);
        EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_NEXT_STATUS), QString::fromUtf16(t.next));
        EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_OA_STATUS), QString::fromUtf16(t.oa));
        EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_OUT_STATUS), QString::fromUtf16(t.out));
        EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SCENE_END), QString::fromUtf16(t.scene));
        EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_TAKE_END), QString::fromUtf16(t.take));
    }

    // A second tick with nothing changed writes no label: marks put into
    // every label stay, wide form included.
    m_owner.bBoard = true;
    m_owner.counters[0] = 5;
    m_owner.counters[29] = 4;
    m_render.m_watch.v[0] = 1500;
    Click(CVideoDebugDlg::IDC_EXPAND);
    // This tick brings the labels up to date, so that the one after the marks finds nothing new. A
    // label rewritten without need would lose its mark.
    Tick();
    const int ids[] = {2000, 2001, 2002, 2003, 2004, 2017, 2006, 2008, 2015, 2019, 2020, 2029, 2030, 2031, 2039};
    for (int nID : ids) m_dlg.GetDlgItem(nID)->SetWindowText(CString(u"mark"));
    Tick();
    for (int nID : ids) EXPECT_EQ(Text(m_dlg, nID), QStringLiteral("mark")) << nID;
}

TEST_F(VideoDebugDlg, WhileTheEngineConnectsOrDisconnectsOnlyTheStageStatusesAreRead)
{
    Click(CVideoDebugDlg::IDC_EXPAND);
    m_owner.bBoard = true;
    m_owner.counters[0] = 7;
    m_owner.nOA = 1, m_owner.nSceneEnd = 1;
    m_render.m_watch.v[0] = 2000;
    Ren_OpenGL_AddGlError(0x0500);
    // From here HoldConnection() refuses. The stage statuses are still read, so OA shows Set, but
    // the scene end, the stopwatch, the counters and the error list wait, and the two buttons
    // below do nothing.
    m_owner.bConnectionFree = false;
    Tick();
    Click(CVideoDebugDlg::IDC_MEM_CHECK);
    Click(CVideoDebugDlg::IDC_SW_START);
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_OA_STATUS), QStringLiteral("Set"));
    for (int nID : {2003, 2017, 2030}) EXPECT_EQ(Text(m_dlg, nID), QString()) << nID;
    EXPECT_EQ(Errors().GetCount(), 0);
    EXPECT_TRUE(m_boxes.texts.empty());
    EXPECT_TRUE(m_render.m_calls.empty());

    m_owner.bConnectionFree = true;
    // Nothing was changed in the meantime: the first tick that gets the hold shows the values that
    // were waiting, the GL code included.
    Tick();
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SCENE_END), QStringLiteral("End"));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_LAST), QStringLiteral("2.000"));
    EXPECT_EQ(Text(m_dlg, 2030), QStringLiteral("7"));
    EXPECT_EQ(Errors().GetCount(), 1);
    EXPECT_EQ(m_owner.nHolds, 0);
}

TEST_F(VideoDebugDlg, StopWatchShowsMillisecondsLeavesUnsetTimesEmptyAndLogsALongMaximumOnce)
{
    Click(CVideoDebugDlg::IDC_EXPAND);
    CFakeWatch& w = m_render.m_watch;
    // The watch counts in microseconds and the label shows milliseconds, so 16667 reads 16.667 and
    // 1 reads 0.001. INT64_MAX as minimum and 0 as maximum mean nothing was measured and stay
    // blank; the total is shown as it is.
    w.v[0] = 16667, w.v[1] = INT64_MAX, w.v[2] = 0, w.v[3] = 1, w.v[4] = 120;
    for (int i = 5; i < 12; ++i) w.v[i] = i;
    Tick();
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_LAST), QStringLiteral("16.667"));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_MIN), QString());
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_MAX), QString());
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_AVERAGE), QStringLiteral("0.001"));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_TOTAL), QStringLiteral("120"));
    const int bins[] = {2020, 2021, 2025, 2026, 2027, 2028, 2029};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Text(m_dlg, bins[i]), QString::number(i + 5));

    w.v[1] = 900, w.v[2] = 90000; // a maximum of 90 ms is not logged
    Tick();
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_MAX), QStringLiteral("90.000"));
    EXPECT_EQ(Lines("Render Max Time Update"), 0);
    EXPECT_EQ(w.nResets, 0);

    // 150 ms is over the limit: the label shows it, one line is logged and the watch is reset. The
    // reset is what keeps the same maximum from being logged again on the next tick.
    w.v[2] = 150000;
    Tick();
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_MAX), QStringLiteral("150.000"));
    EXPECT_EQ(Lines("Render Max Time Update 150.000ms"), 1);
    EXPECT_EQ(w.nResets, 1);
    // After the reset the maximum starts afresh and nothing more is logged.
    Tick();
    Tick();
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_SW_MAX), QString());
    EXPECT_EQ(Lines("Render Max Time Update"), 1);
    EXPECT_EQ(w.nResets, 1);

    Click(CVideoDebugDlg::IDC_SW_START);
    Click(CVideoDebugDlg::IDC_SW_STOP);
    Click(CVideoDebugDlg::IDC_SW_RESET);
    EXPECT_EQ(w.nEnabled, 1);
    EXPECT_EQ(w.nDisabled, 1);
    EXPECT_EQ(w.nResets, 2);
    EXPECT_EQ(m_render.m_calls, (std::vector<std::string>{"ShowFPS(1)", "ShowFPS(0)"}));
}

TEST_F(VideoDebugDlg, GlErrorsAreCollectedOnlyWhileWideAndTheListKeepsTheNewest101)
{
    Ren_OpenGL_AddGlError(0x0502);
    // Taken before the tick, because the narrow form must not even open a render access for the
    // error log.
    const int nAccesses = m_owner.nAccesses;
    Tick();
    EXPECT_EQ(Errors().GetCount(), 0) << "the narrow form collects no errors";
    EXPECT_EQ(m_owner.nAccesses, nAccesses);

    Click(CVideoDebugDlg::IDC_EXPAND);
    // The six codes from 0x0500 to 0x0505 get their GL names; the others appear as four
    // hexadecimal digits alone.
    const struct { uint32_t nCode; const char16_t* line; } codes[] = {
        {0x0500, u"0x0500:GL_INVALID_ENUM"},     {0x0501, u"0x0501:GL_INVALID_VALUE"},
        {0x0502, u"0x0502:GL_INVALID_OPERATION"}, {0x0503, u"0x0503:GL_STACK_OVERFLOW"},
        {0x0504, u"0x0504:GL_STACK_UNDERFLOW"},  {0x0505, u"0x0505:GL_OUT_OF_MEMORY"},
        {0x0506, u"0x0506"},                     {0xBEEF, u"0xBEEF"},
    };
    // Empties the list, as the 0x0502 added while the window was narrow would otherwise come
    // before the table's codes.
    Ren_OpenGL_InitGlError();
    for (const auto& c : codes) Ren_OpenGL_AddGlError(c.nCode);
    Tick();
    EXPECT_EQ(m_owner.nAccessDepth, 0);
    ASSERT_EQ(Errors().GetCount(), int(std::size(codes)));
    for (int i = 0; i < int(std::size(codes)); ++i) {
        CString str;
        Errors().GetText(i, str);
        EXPECT_EQ(QString::fromUtf16(str.GetString()), QString::fromUtf16(codes[i].line));
    }
    EXPECT_EQ(Ren_OpenGL_GetGlErrorCount(), 0) << "the library's list is cleared once collected";

    // Codes recorded between ticks by a loader's error check land in the
    // window's array and show on the next tick.
    for (int i = 0; i < 101 - int(std::size(codes)); ++i) Ren_OpenGL_AddGlError(0x1000 + i);
    // 8 lines are in the list and 93 codes were added, which fills it to exactly 101.
    Tick();
    EXPECT_EQ(Errors().GetCount(), 101);
    Ren_OpenGL_AddGlError(0x2000);
    Tick();
    ASSERT_EQ(Errors().GetCount(), 101);
    CString strFirst, strLast;
    Errors().GetText(0, strFirst);
    Errors().GetText(100, strLast);
    EXPECT_EQ(QString::fromUtf16(strFirst.GetString()), QString::fromUtf16(codes[1].line));
    EXPECT_EQ(QString::fromUtf16(strLast.GetString()), QStringLiteral("0x2000"));
    EXPECT_EQ(Errors().GetTopIndex(), 100);

    Click(CVideoDebugDlg::IDC_GL_CLEAR);
    EXPECT_EQ(Errors().GetCount(), 0);
    // Narrowed, the window's array is no longer the log's target.
    Click(CVideoDebugDlg::IDC_EXPAND);
    Ren_OpenGL_AddGlError(0x0501);
    // This takes the code from the library's list while the window has no array registered, so it
    // is dropped, and widening again does not bring it back.
    CKwOutputInterface::CollectGlErrors();
    Click(CVideoDebugDlg::IDC_EXPAND);
    Tick();
    EXPECT_EQ(Errors().GetCount(), 0);
}

TEST_F(VideoDebugDlg, ATickSkipsTheErrorLogWhileAnotherThreadHoldsItAndNeverWaits)
{
    Click(CVideoDebugDlg::IDC_EXPAND);
    Ren_OpenGL_AddGlError(0x0505);
    std::atomic<bool> bHeld{false}, bRelease{false};
    // bHeld and bRelease fix the order: the tick runs strictly while the lock is held. Up to the
    // joins only EXPECT is used, because leaving early with a joinable std::thread would end the
    // whole process.
    std::thread holder([&] {
        CKwOutputInterface::LockGlErrorLog();
        bHeld = true;
        while (!bRelease) std::this_thread::yield();
        CKwOutputInterface::UnlockGlErrorLog();
    });
    while (!bHeld) std::this_thread::yield();
    EXPECT_TRUE(CKwOutputInterface::IsGlErrorLogBusy());
    const int nAccesses = m_owner.nAccesses;
    Tick(); // would block on the lock if it did not look first
    EXPECT_EQ(Errors().GetCount(), 0);
    EXPECT_EQ(m_owner.nAccesses, nAccesses);

    // The holder excludes the others: registering a list waits for it.
    std::atomic<bool> bSet{false};
    std::thread setter([&] {
        CKwOutputInterface::SetGlErrorLogArray(nullptr);
        bSet = true;
    });
    // Gives the setter time to slip past a lock that does not work. A thread that starts late
    // cannot fail the check, as bSet is still false then.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(bSet.load()) << "the error log's lock did not exclude another thread";
    // Must precede the joins: the holder spins until it sees this, and the setter waits for the
    // holder.
    bRelease = true;
    holder.join();
    setter.join();
    EXPECT_TRUE(bSet.load());
    EXPECT_FALSE(CKwOutputInterface::IsGlErrorLogBusy());
    Tick();
    // The code added at the start was only postponed, and it arrives although the setter has just
    // registered no array.
    EXPECT_EQ(Errors().GetCount(), 1);
}

TEST_F(VideoDebugDlg, BoardCountersShowTheSwatchColourAndALowPBufferCountIsLoggedEveryTick)
{
    m_owner.bBoard = true;
    Click(CVideoDebugDlg::IDC_EXPAND);
    for (int i = 0; i < 30; ++i) m_owner.counters[i] = 100 + i;
    Tick();
    // Counter 5 has no label, so the labels after it are shifted by one: control 2035 shows
    // counter 6, that is 106.
    const int shown[] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Text(m_dlg, 2030 + i), QString::number(100 + shown[i]));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_PBUFFER), QStringLiteral("129"));
    EXPECT_EQ(Lines("PBuff="), 0);

    // Indexed by the buffer count: red at 0, yellow at 3, then the red part falls as 0x20 x (11 -
    // n), so 4 gives E0 and 10 gives 20, down to pure green at 11. A count of 12 stays green.
    const uint32_t colours[] = {0xFF0000, 0xFF8000, 0xFFC000, 0xFFFF00, 0xE0FF00, 0xC0FF00, 0xA0FF00,
                                0x80FF00, 0x60FF00, 0x40FF00, 0x20FF00, 0x00FF00, 0x00FF00};
    for (uint32_t n = 0; n < std::size(colours); ++n) {
        m_owner.counters[29] = n;
        Tick();
        EXPECT_EQ(m_dlg.GetSwatchColour(), colours[n]) << n;
        EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_PBUFFER), QString::number(n));
    }
    // The newline in the prefix ends the number, so a search for PBuff=1 would not also match 10,
    // 11 or 12.
    EXPECT_EQ(Lines("PBuff=0\n"), 1);
    m_debug.clear();
    m_owner.counters[29] = 1;
    Tick();
    Tick();
    Tick();
    EXPECT_EQ(Lines("PBuff=1\n"), 3) << "a count below 2 is written on every tick, changed or not";

    m_owner.bBoard = false; // no board front: the labels keep what they show
    Tick();
    EXPECT_EQ(Text(m_dlg, 2030), QStringLiteral("100"));
}

TEST_F(VideoDebugDlg, MemCheckRefusesWhilePlayingAndNeedsARenderer)
{
    // OA 2 or 9 and out 3 count as playing and bring the refusal; OA 1 with out 4 does not.
    // Without a renderer or an output interface the click ends silently, hence the null box.
    const struct { int nOA, nOut; bool bRender, bOutput; const char16_t* box; } cases[] = {
        {2, 0, true, true, u"素材再生中はテストできません。"},
        {9, 0, true, true, u"素材再生中はテストできません。"},
        {0, 3, true, true, u"素材再生中はテストできません。"},
        {0, 0, false, true, nullptr},
        {0, 0, true, false, nullptr},
        {1, 4, true, true, u"1920×1080×4Byte = 10(79MB)/200 3MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nOA * 10 + c.nOut);
        m_boxes.texts.clear();
        m_render.m_calls.clear();
        m_owner.nOA = c.nOA, m_owner.nOut = c.nOut, m_owner.bOutput = c.bOutput;
        m_owner.pRender = c.bRender ? &m_render : nullptr;
        Click(CVideoDebugDlg::IDC_MEM_CHECK);
        if (c.box) EXPECT_EQ(m_boxes.texts, std::vector<QString>{QString::fromUtf16(c.box)});
        else EXPECT_TRUE(m_boxes.texts.empty());
        // The report starts with the 1 of 1920 and the refusal does not, so the first character
        // tells which rows reach the renderer. The null check comes first for the rows with no
        // box.
        const bool bTested = c.box && c.box[0] == u'1';
        EXPECT_EQ(m_render.m_calls.size(), bTested ? 1u : 0u);
        EXPECT_EQ(m_owner.nAccessDepth, 0);
    }
    EXPECT_EQ(m_render.m_calls, std::vector<std::string>{"CheckGMemory(200,1920,1080)"});
}

TEST_F(VideoDebugDlg, OperatorControlsReachTheEngineAndTheRenderer)
{
    Click(CVideoDebugDlg::IDC_EXPAND);
    Click(CVideoDebugDlg::IDC_CANCEL_TAKE);
    EXPECT_EQ(m_owner.takes, std::vector<int>{2});
    auto* pLevel = static_cast<CComboBox*>(m_dlg.GetDlgItem(CVideoDebugDlg::IDC_LOG_LEVEL));
    pLevel->SetCurSel(3);
    // SetCurSel() does not send a selection notice, as with the MFC control, so the handler is
    // called by hand.
    m_dlg.OnSelchangeLogLevel();
    EXPECT_EQ(m_owner.nLevel, 3);

    static_cast<CComboBox*>(m_dlg.GetDlgItem(CVideoDebugDlg::IDC_STEREO_MODE))->SetCurSel(1);
    m_dlg.OnSelchangeStereo();
    // A click at the right end of the stereo slider moves it to 1000.
    auto* pSlider = static_cast<CSliderCtrl*>(m_dlg.GetDlgItem(CVideoDebugDlg::IDC_STEREO_VALUE));
    QTest::mouseClick(pSlider, Qt::LeftButton, {}, QPoint(pSlider->width() - 1, pSlider->height() / 2));
    EXPECT_EQ(pSlider->GetPos(), 1000);
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_STEREO_VALUE_EDIT), QStringLiteral("1000"));
    auto* pFocal = static_cast<CSliderCtrl*>(m_dlg.GetDlgItem(CVideoDebugDlg::IDC_FOCAL));
    QTest::mouseClick(pFocal, Qt::LeftButton, {}, QPoint(0, pFocal->height() / 2));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_FOCAL_EDIT), QStringLiteral("-5000"));
    // Typing into the focal field moves its slider.
    auto* pEdit = static_cast<CEdit*>(m_dlg.GetDlgItem(CVideoDebugDlg::IDC_FOCAL_EDIT));
    auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetField());
    ASSERT_NE(pLine, nullptr);
    // With the old text selected, the first key replaces -5000 instead of being added to it.
    pLine->selectAll();
    QTest::keyClicks(pLine, QStringLiteral("-12"));
    // The slider runs from 0 and the focal value from -5000, so the position is the value plus
    // 5000: -12 + 5000 = 4988.
    EXPECT_EQ(pFocal->GetPos(), 4988);
    // Each key is applied as it is typed: a lone minus sign reads as 0, then -1, then -12, which
    // gives the last three calls.
    EXPECT_EQ(m_render.m_calls, (std::vector<std::string>{"SetStereo(1,0,0,0.5)", "SetStereo(1,1000,0,0.5)",
                                                          "Focal(-1,-5000)", "Focal(-1,0)", "Focal(-1,-1)",
                                                          "Focal(-1,-12)"}));

    // Without a renderer the stereo controls change nothing.
    m_owner.pRender = nullptr;
    m_render.m_calls.clear();
    QTest::mouseClick(pSlider, Qt::LeftButton, {}, QPoint(0, pSlider->height() / 2));
    EXPECT_EQ(Text(m_dlg, CVideoDebugDlg::IDC_STEREO_VALUE_EDIT), QStringLiteral("1000"));
    EXPECT_TRUE(m_render.m_calls.empty());
}

} // namespace
