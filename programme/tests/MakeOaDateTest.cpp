// The date-broadcast dialog offscreen on a private store "D:\DATA\P1" in
// Tokyo's time zone: the date rule, the range and weekday choice of OK,
// the line checks, the progress with its interruption, editing one date,
// and the calendar buttons over the real date picker.

#include "programme/editors/MakeOaDate.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/windows/DateSelectDlg.h"
#include "programme/windows/ProgressDialog.h"

#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/Clock.h"
#include "platform/tests/TestThreadSettleClock.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "programme/tests/QvsProgrammeStore.h"

namespace {

namespace fs = std::filesystem;

// Answers Yes to questions and OK to notices, and records each box under the same index in all
// three lists. It is the message box host from construction to destruction, so only one should
// exist at a time.
class CScriptedBoxes : public IKwMessageBoxHost {
public:
    CScriptedBoxes() { KwSetMessageBoxHost(this); }
    ~CScriptedBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_texts.push_back(strText);
        m_captions.push_back(strCaption);
        m_types.push_back(nType);
        return (nType & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    std::vector<CString> m_texts, m_captions;
    std::vector<UINT> m_types;
};

// The real clock with a fixed local date.
class CTodayClock final : public IKwClock {
public:
    // Takes the clock in force at construction as the one to forward to. Build the object before
    // passing it to KwSetClock; otherwise it would forward to itself and recurse without end.
    explicit CTodayClock(const SYSTEMTIME& today) : m_real(KwClock()), m_today(today) {}
    // The whole local time stands still, hour included. Tick counts, the performance counter and
    // Sleep go to the real clock, so waits and timeouts still run out.
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = m_today; }
    DWORD GetTickCount() override { return m_real.GetTickCount(); }
    uint64_t GetTickCount64() override { return m_real.GetTickCount64(); }
    int64_t QueryPerformanceCounter() override { return m_real.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_real.QueryPerformanceFrequency(); }
    void Sleep(DWORD dwMilliseconds) override { m_real.Sleep(dwMilliseconds); }

private:
    // Held by reference and not owned, so the forwarded clock must outlive this object.
    IKwClock& m_real;
    SYSTEMTIME m_today;
};

// Setup makes the engine, the master and the dialog; Create then gives the dialog its parameters
// for creating, and Run drives it. Create and Run use m_pDlg, which is null before Setup.
class MakeOaDateTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        m_pTz = std::make_unique<qvstest::CEnvVar>("TZ", "Asia/Tokyo");
        // Changing TZ alone is not enough: tzset makes the C library read it again. TearDown
        // repeats the call after putting the variable back, so later tests do not stay on Tokyo
        // time.
        tzset();
        m_pBoxes = std::make_unique<CScriptedBoxes>();
    }
    void TearDown() override
    {
        // The dialog is destroyed while the engine it points to and the box host are still there.
        m_pDlg.reset();
        m_pBoxes.reset();
        m_pTz.reset();
        tzset();
        CPageEngineFolder::TearDown();
    }
    // Variant 4 (or 5 with lines T1A, T1B, T2A) and a master whose lines
    // are pszLines (pairwise T1A, T1B, T2A, ...).
    CMakeOaDate& Setup(int nVariant = 4, const char* pszLines = "1,0,0,1,0,0,0,0")
    {
        // The inner conditional needs its brackets because + binds tighter than the conditional
        // operator.
        Engine("[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) +
               "\r\n[QvsPrgMent]\r\nUsedFlag=" + (nVariant == 5 ? "1,1,1,0,0,0,0,0" : "1,1,1,1,1,1,1,1") +
               "\r\nSystemShowFlag=1\r\n");
        // The default flags 1,0,0,1 switch on T1A and T2B, which is why the tests look for those
        // two folders.
        WriteD("DATA/P1/QVS.MST", std::string("QvsProgramTitle=\"P1\"\r\nProgSystemFlag=") + pszLines +
                                      "\r\nSetPageMaxFlag=0\r\nSetPageMax=100\r\n");
        m_pDlg = std::make_unique<CMakeOaDate>();
        m_pDlg->m_pEngine = m_pEngine.get();
        return *m_pDlg;
    }
    // Can be called again on the same dialog for another run, as the range test does. An empty
    // pszInitial makes the range start from today's date.
    CMakeOaDate& Create(const char16_t* pszInitial = u"20240101")
    {
        CMakeOaDate& dlg = *m_pDlg;
        dlg.m_nCreate = 1;
        dlg.m_strInitialDate = pszInitial;
        dlg.SetParams(u"D:\\DATA\\", u"P1", u"");
        return dlg;
    }
    // Runs the dialog: fnAct once it is up, then OK; a dialog still up is
    // ended with 5.
    int Run(const CString& strStart, const CString& strEnd, std::function<void(CMakeOaDate&)> fnAct = {})
    {
        CMakeOaDate& dlg = *m_pDlg;
        QTimer::singleShot(0, [&dlg, strStart, strEnd, fnAct] {
            if (!strStart.IsEmpty()) dlg.GetStartEdit().SetWindowText(strStart);
            if (!strEnd.IsEmpty()) dlg.GetEndEdit().SetWindowText(strEnd);
            if (fnAct) fnAct(dlg);
            Click(dlg.GetOkButton());
            QApplication::processEvents();
            // 5 is neither IDOK nor IDCANCEL and so marks a run in which OK left the dialog open.
            if (dlg.isVisible()) dlg.EndDialog(5);
        });
        return dlg.DoModal();
    }
    static void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }
    // True for a folder alone; a plain file of that name does not count.
    bool Line(const std::string& strFolder) const { return fs::is_directory(LocalD("DATA/P1/" + strFolder)); }

    std::unique_ptr<qvstest::CEnvVar> m_pTz;
    std::unique_ptr<CScriptedBoxes> m_pBoxes;
    std::unique_ptr<CMakeOaDate> m_pDlg;
};

} // namespace

TEST_F(MakeOaDateTest, DatesFollowTheLocalCalendar)
{
    // Midnight of 1 January 1970 in Tokyo is 15:00 of the day before in UTC, a negative time, so
    // 19700102 is the first valid date. The last is 30001231. 20240229 passes because 2024 is a
    // leap year, and 20230229 fails.
    const struct { const char16_t* text; bool valid; } cases[] = {
        {u"19691231", false}, {u"30010101", false}, {u"20241301", false}, {u"20240100", false},
        {u"20240431", false}, {u"2024022", false},  {u"a0240101", false}, {u"20240132", false},
        {u"2024 101", false}, {u"19700101", false},    // before 1970 in UTC east of Greenwich
        {u"19700102", true},  {u"20240229", true},  {u"20230229", false}, {u"30001231", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        // The marker shows that a refused text leaves the output as it was and that an accepted
        // one replaces it.
        CString strDate = u"kept";
        EXPECT_EQ(CMakeOaDate::ReadDate(c.text, strDate), c.valid ? 1 : 0);
        EXPECT_EQ(strDate, c.valid ? CString(c.text) : CString(u"kept"));
    }
    CStringArray dates;
    // Both ends belong to the list, and the steps follow the calendar across 29 February.
    CMakeOaDate::MakeDateList(u"20240228", u"20240301", dates);
    EXPECT_EQ(dates, (CStringArray{u"20240228", u"20240229", u"20240301"}));
    // The same array is passed again and two entries are expected, so the call must empty it
    // first.
    CMakeOaDate::MakeDateList(u"20241231", u"20250101", dates);
    EXPECT_EQ(dates, (CStringArray{u"20241231", u"20250101"}));
}

TEST_F(MakeOaDateTest, OkRefusesBadInputAndWritesNothing)
{
    // Each row breaks one rule and expects that rule's message alone. 1 January 2024 is a Monday,
    // weekday index 0, so unchecking it leaves a one-day range with no date to make. In the
    // variant 5 row the one flag set is the second, and it does not count as a line.
    const struct {
        const char* what;
        int variant;
        const char* lines;
        const char16_t *start, *end;
        std::function<void(CMakeOaDate&)> act;
        const char16_t* message;
    } cases[] = {
        {"start", 4, "1,0,0,0,0,0,0,0", u"20241301", u"20241231", {}, u"開始日付が正しくありません"},
        {"end", 4, "1,0,0,0,0,0,0,0", u"20240101", u"20240431", {}, u"終了日付が正しくありません"},
        {"order", 4, "1,0,0,0,0,0,0,0", u"20240102", u"20240101", {}, u"開始日付<=終了日付になっていません"},
        {"no weekday", 4, "1,0,0,0,0,0,0,0", u"20240101", u"20240107",
         [](CMakeOaDate& d) { Click(*d.GetDlgItem(CMakeOaDate::IDC_ALL_OFF)); }, u"放送曜日を選択して下さい"},
        {"Monday unchecked, a Monday", 4, "1,0,0,0,0,0,0,0", u"20240101", u"20240101",
         [](CMakeOaDate& d) { Click(d.GetWeekday(0)); }, u"作成日付範囲に、放送曜日に該当する日付がありません"},
        {"no line", 4, "0,0,0,0,0,0,0,0", u"20240101", u"20240101", {},
         u"系統にチェックがありません。最低１つは、チェックして下さい"},
        {"variant 5 counts the first four", 5, "0,1,0,0,0,0,0,0", u"20240101", u"20240101", {},
         u"系統にチェックがありません。最低１つは、チェックして下さい"},
        {"item maximum", 4, "1,0,0,0,0,0,0,0", u"20240101", u"20240101",
         [](CMakeOaDate& d) { d.GetPage4().GetEdit(CProgramTabPage4Model::IDC_ITEM_MAX)->SetWindowText(u"601"); },
         u"項目MAX値は、40以上、600以下を指定して下さい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Setup(c.variant, c.lines);
        Create();
        // Cleared after Create, so the single box expected below comes from the run itself.
        m_pBoxes->m_texts.clear();
        m_pBoxes->m_types.clear();
        EXPECT_EQ(Run(c.start, c.end, c.act), 5);
        ASSERT_EQ(m_pBoxes->m_texts.size(), 1u);
        EXPECT_EQ(m_pBoxes->m_texts[0], c.message);
        EXPECT_EQ(m_pBoxes->m_types[0], MB_OK | MB_ICONERROR);
        EXPECT_FALSE(Line("20240101.T1A"));
    }
}

TEST_F(MakeOaDateTest, RangeOnChosenWeekdaysOrEveryDay)
{
    Setup();
    Create();
    // 2024-03-04 is a Monday: only Monday and Wednesday of that week.
    ASSERT_EQ(Run(u"20240304", u"20240310",
                  [](CMakeOaDate& d) {
                      // All days are switched off first, so the two clicks that follow check
                      // Monday and Wednesday. In the range from 4 to 10 March that leaves the 4th
                      // and the 6th.
                      Click(*d.GetDlgItem(CMakeOaDate::IDC_ALL_OFF));
                      Click(d.GetWeekday(0));
                      Click(d.GetWeekday(2));
                  }),
              IDOK);
    EXPECT_EQ(m_pDlg->GetDateList(), (CStringArray{u"20240304", u"20240306"}));
    EXPECT_TRUE(Line("20240304.T1A") && Line("20240304.T2B") && Line("20240306.T1A"));
    EXPECT_FALSE(Line("20240305.T1A") || Line("20240304.T2A"));

    // Without the weekday choice every date; its boxes are off and unchecked.
    Create();
    bool bBoxesOff = false;
    ASSERT_EQ(Run(u"20240228", u"20240301",
                  [&bBoxesOff](CMakeOaDate& d) {
                      // This click takes the weekday choice off, and OK then uses each date of the
                      // range.
                      Click(d.GetWeekdayMode());
                      bBoxesOff = true;
                      for (int n = 0; n < 7; ++n)
                          bBoxesOff = bBoxesOff && !d.GetWeekday(n).m_bChecked && !d.GetWeekday(n).IsWindowEnabled();
                  }),
              IDOK);
    // The flag starts as false and is set inside the callback, so this also fails if the callback
    // never ran.
    EXPECT_TRUE(bBoxesOff);
    EXPECT_EQ(m_pDlg->GetDateList(), (CStringArray{u"20240228", u"20240229", u"20240301"}));
    EXPECT_TRUE(Line("20240229.T1A"));
    EXPECT_TRUE(m_pBoxes->m_texts.empty());
}

// Cancel does not cut a date short: the second date stays in the list, the third is not begun, and
// the dialog still ends with IDOK so that the caller gets the dates written so far.
TEST_F(MakeOaDateTest, InterruptionKeepsEveryWrittenDateInTheList)
{
    Setup();
    Create();
    // Cancel is pressed once the second date's folders are there.
    std::function<void()> watch;
    // Polls by queuing itself again with a zero timer, so it runs whenever the dialog handles
    // events while writing. It captures itself by reference, so the variable must stay alive until
    // the run has ended.
    watch = [this, &watch] {
        // T2B is the second of the master's two lines, so waiting for it lets the date get past
        // its first folder.
        if (Line("20240102.T2B")) {
            for (QWidget* p : QApplication::topLevelWidgets())
                if (auto* pProgress = dynamic_cast<CProgressDialog*>(p); pProgress && pProgress->isVisible())
                    Click(*pProgress->GetDlgItem(IDCANCEL));
            // Leaves without queuing another round, so Cancel is pressed in one round only, in
            // line with the one question expected below.
            return;
        }
        QTimer::singleShot(0, watch);
    };
    QTimer::singleShot(0, watch);
    ASSERT_EQ(Run(u"20240101", u"20240104"), IDOK);
    EXPECT_EQ(m_pDlg->GetDateList(), (CStringArray{u"20240101", u"20240102"}));
    EXPECT_FALSE(Line("20240103.T1A"));
    ASSERT_EQ(m_pBoxes->m_texts.size(), 1u);
    EXPECT_EQ(m_pBoxes->m_texts[0], u"処理を中断しますか?");
    EXPECT_EQ(m_pBoxes->m_captions[0], u"中断確認");
    EXPECT_EQ(m_pBoxes->m_types[0], MB_YESNO | MB_ICONQUESTION);
}

TEST_F(MakeOaDateTest, FailedDateStopsTheRangeWithTheDialogOpen)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    Setup();
    Create();
    // The third date's line cannot come back: both it and its twin exist.
    fs::create_directories(LocalD("DATA/P1/20240103.T1A"));
    fs::create_directories(LocalD("DATA/P1/20240103.T1A_"));
    // The range stops at the failing third date. The two before it stay in the list, the fourth is
    // not tried, and one notice is shown.
    EXPECT_EQ(Run(u"20240101", u"20240104"), 5);
    EXPECT_EQ(m_pDlg->GetDateList(), (CStringArray{u"20240101", u"20240102"}));
    EXPECT_FALSE(Line("20240104.T1A"));
    ASSERT_EQ(m_pBoxes->m_texts.size(), 1u);
}

// The second date starts with one line present and the other set aside as a twin. Creating must
// leave the first alone and bring the second back, and the edit that follows sets it aside again.
TEST_F(MakeOaDateTest, ExistingDatesGetOnlyTheirMissingLines)
{
    Setup();
    fs::create_directories(LocalD("DATA/P1/20240102.T1A"));
    WriteD("DATA/P1/20240102.T1A/EventEx.Dat", "SetPageMaxFlag=0\r\nSetPageMax=40\r\nNextTitleFlag=0\r\n");
    WriteD("DATA/P1/20240102.T1A/Event.QVS", "");   // a whole line folder: its playlist is there
    WriteD("DATA/P1/20240102.T2B_/EventEx.Dat", "SetPageMaxFlag=0\r\nSetPageMax=40\r\nNextTitleFlag=0\r\n");
    Create();
    ASSERT_EQ(Run(u"20240101", u"20240102"), IDOK);
    EXPECT_EQ(m_pDlg->GetDateList(), (CStringArray{u"20240101", u"20240102"}));
    // The test put no Event.Pro into this folder, so its absence shows that the folder was not
    // filled anew.
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/20240102.T1A/Event.Pro")));   // left as it was
    EXPECT_TRUE(Line("20240102.T2B"));
    // The twin was renamed back and not copied, so the name with the underscore is gone.
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/20240102.T2B_")));

    // Editing one date: its lines from its folders; T2B taken off sets it aside.
    m_pDlg->m_nCreate = 0;
    // The third argument is the date to edit; with creating off the lines come from its folders
    // and not from the master.
    m_pDlg->SetParams(u"D:\\DATA\\", u"P1", u"20240102");
    EXPECT_EQ(m_pDlg->GetCaptionText(), u"日付放送名編集");
    EXPECT_EQ(m_pDlg->GetPage4().m_nLineB[1], 1);
    bool bDatesHidden = false;
    // Both dates are empty so that Run leaves the hidden fields alone.
    ASSERT_EQ(Run(u"", u"",
                  [&bDatesHidden](CMakeOaDate& d) {
                      bDatesHidden = !d.GetStartEdit().isVisibleTo(&d) && !d.GetWeekdayMode().isVisibleTo(&d) &&
                                     d.GetNameEdit().GetWindowText() == u"20240102";
                      Click(*d.GetPage4().GetButton(CProgramTabPage4Model::IDC_LOCK));
                      // The offset 1 is the second line's B button, which is T2B. It was on, so
                      // the click takes it off.
                      Click(*d.GetPage4().GetButton(CProgramTabPage4Model::IDC_LINE_B + 1));
                  }),
              IDOK);
    EXPECT_TRUE(bDatesHidden);
    EXPECT_EQ(m_pDlg->GetDateList(), (CStringArray{u"20240102"}));
    EXPECT_TRUE(Line("20240102.T2B_"));
    // The edit touches its own date alone; the same line of the day before stays in place.
    EXPECT_TRUE(Line("20240101.T2B"));
}

TEST_F(MakeOaDateTest, CalendarButtonsWriteThePickedDayAndTodayStartsTheRange)
{
    SYSTEMTIME today{};
    today.wYear = 2025;
    today.wMonth = 6;
    today.wDay = 9;
    today.wHour = 10;
    CTodayClock clock(today);
    // Must come before Create, which is given an empty initial date here and so takes the day from
    // this clock.
    KwSetClock(&clock);
    Setup();
    Create(u"");
    CString strStart, strEnd, strTitle;
    // Has to be called before the click on a calendar button. That click blocks until the picker
    // closes, and the timer queued here then runs inside the picker's own loop.
    const auto pick = [&strTitle](bool bAccept) {
        QTimer::singleShot(0, [&strTitle, bAccept] {
            for (QWidget* p : QApplication::allWidgets()) {
                auto* pPicker = dynamic_cast<CDateSelectDlg*>(p);
                // Skips a picker that exists but is not running, so the clicks reach the one just
                // opened.
                if (!pPicker || !pPicker->IsModalRunning()) continue;
                strTitle = pPicker->m_strTitle;
                // Shows May 2024 and looks for the cell with the text 15. A grid of six weeks has
                // room for only a few days of the neighbouring months, so 15 appears once and the
                // picked date is 20240515.
                pPicker->ShowMonth(2024, 5);
                for (int c = 0; c < 7; ++c)
                    for (int r = 1; r <= 6; ++r)
                        if (pPicker->DayText(c, r) == u"15")
                            QTest::mouseClick(pPicker, Qt::LeftButton, {}, QPoint(pPicker->Cell(c, r).CenterPoint().x,
                                                                                   pPicker->Cell(c, r).CenterPoint().y));
                // The 15th is clicked in both cases, so when the picker is cancelled the picked
                // day must be dropped and the end field keeps its 20250609.
                Click(bAccept ? static_cast<QWidget&>(pPicker->m_btnSet) : pPicker->m_btnCancel);
            }
        });
    };
    // The result of Run is not checked; the values are copied out inside the callback, because the
    // start field is overwritten before OK is clicked.
    Run(u"", u"", [&](CMakeOaDate& d) {
        EXPECT_EQ(d.GetStartEdit().GetWindowText(), u"20250609");
        pick(true);
        Click(d.GetCalendar(0));
        strStart = d.GetStartEdit().GetWindowText();
        EXPECT_EQ(strTitle, u"開始日時設定");
        pick(false);
        Click(d.GetCalendar(1));
        strEnd = d.GetEndEdit().GetWindowText();
        EXPECT_EQ(strTitle, u"終了日時設定");
        d.GetStartEdit().SetWindowText(u"x");   // OK refuses: nothing is written
    });
    // The clock is a local object, so it has to be taken out before the function returns.
    KwSetClock(nullptr);
    EXPECT_EQ(strStart, u"20240515");
    EXPECT_EQ(strEnd, u"20250609");
}
