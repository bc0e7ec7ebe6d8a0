// The calendars of both programme selection windows and their date
// broadcasts, over the real engine, the real dialogs and a programme store
// made by each test, offscreen in Tokyo's time zone on a fixed day (Monday
// 9 March 2026): month steps, clicks with and without Shift, double clicks,
// the search, create, edit, delete and NEXT.

#include "programme/windows/FileSelectAbc.h"
#include "programme/windows/FileSelectTx.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/qt/QtMessagePump.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeOaDate.h"
#include "programme/editors/NextTitleDlg.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "programme/tests/QvsSelectWindowFixture.h"
#include "programme/tests/QvsProgrammeStore.h"
#include "programme/tests/QvsWindowTestSupport.h"
#include "programme/windows/QvsSelectWindowFactory.h"
#include "system/base/VyrTextNumber.h"
#include "system/tests/VyrTestClock.h"

namespace fs = std::filesystem;

using qvstest::CAnsweringBoxes;
using qvstest::RowPoint;

namespace {

using qvstest::Settle;

// Gives local midnight of a civil day as a time value; mktime reads the zone in force at the call,
// so a test that changes the zone gets its midnights in the new one. Midnight(2026, 3, 1) fills in
// 126, 2 and 1.
int64_t Midnight(int y, int m, int d)
{
    tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = m - 1;
    parts.tm_mday = d;
    // -1 lets the C library decide whether daylight saving applies on that day; a fixed 0 would
    // come out an hour off midnight on summer dates in a zone such as London's.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts));
}

// The shown month of a calendar as "yyyy/mm".
std::string Shown(const CCalendarSelect& calendar)
{
    // Converted back in the local zone, as Midnight made it; reading it as UTC would show the
    // month before in Tokyo, where midnight on the 1st is still the last day of the previous month
    // in UTC.
    const time_t t = static_cast<time_t>(calendar.m_shownMonth);
    tm parts{};
    localtime_r(&t, &parts);
    char sz[32];
    std::snprintf(sz, sizeof sz, "%04d/%02d", parts.tm_year + 1900, parts.tm_mon + 1);
    return sz;
}

// The selection of a calendar as "yyyy/mm:d,d,...".
std::string Selection(const CCalendarSelect& calendar)
{
    // The month is not padded here, unlike in Shown: March gives "2026/3:", not "2026/03:". With
    // no day selected the text ends at the colon.
    std::string s = std::to_string(calendar.m_selection.m_curYear) + "/" + std::to_string(calendar.m_selection.m_curMonth) + ":";
    // m_days counts from zero, so the 9th is m_days[8].
    for (int d = 1; d <= 31; ++d)
        if (calendar.m_selection.m_days[d - 1]) s += std::to_string(d) + ",";
    return s;
}

// Finds a day by its printed number and returns the middle of its cell, in the calendar's own
// coordinates. The day must belong to the shown month, so bring that month up first.
QPoint DayPoint(const CCalendarSelect& calendar, int nDay)
{
    CString strDay;
    strDay.Format(u"%d", nDay);
    // The two arrays are offset by one row: m_cellTexts holds day rows from 0, while the same rows
    // in m_cellRects start at 1. The text at [c][0] therefore lies in the rectangle [c][1].
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (calendar.m_cellTexts[c][r - 1] == strDay) {
                const CRect& rc = calendar.m_cellRects[c][r];
                return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
            }
    // This marks the test failed but does not stop it. The null point returned next makes QTest
    // click the middle of the widget, so later expectations may fail too; look at this message
    // first.
    ADD_FAILURE() << "day " << nDay << " is not shown";
    return QPoint();
}

// Works out the point afresh at each call, because a step or a click may have changed the layout
// of the month since the last one.
void ClickDay(CCalendarSelect& calendar, int nDay, bool bShift = false)
{
    QTest::mouseClick(&calendar, Qt::LeftButton, bShift ? Qt::ShiftModifier : Qt::KeyboardModifiers(),
                      DayPoint(calendar, nDay));
}

// As the system delivers a double click: a press and release, then the
// double click.
void DoubleClickDay(CCalendarSelect& calendar, int nDay)
{
    // This first click goes through the ordinary selection path, so the day is already selected
    // when the double click arrives.
    ClickDay(calendar, nDay);
    QTest::mouseDClick(&calendar, Qt::LeftButton, {}, DayPoint(calendar, nDay));
}

// Clicks the middle of the widget. Qt drops mouse input to a disabled widget, so a test of a
// handler behind a disabled button has to call that handler directly.
void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

std::string Caption(const KWStatic& caption) { return caption.GetWindowText().ToUtf8(); }

// Adds month positioning to the shared window fixture. GoogleTest builds a new instance for each
// test, but the cases looped over inside one test share its folder and log, which is why some
// tests compare log counts before and after a case.
class ProgrammeSelectDatesTest : public qvstest::CSelectWindowFolder {
protected:
    // Both calendars on the month, the programme's marks kept.
    static void ShowMonth(CProgrammeSelectWindow& w, int nYear, int nMonth)
    {
        // The two calls below take no month, so it has to be stored in the window before them.
        w.m_tCurrent = Midnight(nYear, nMonth, 1);
        w.CalendarDateSet();
        w.SetStaticInfo();
    }
};

} // namespace

// Each case puts the first calendar on a month, selects the 3rd, presses one step button and
// compares both captions, the second calendar and the selection. At the two end cases the first
// caption must stay where it was.
TEST_F(ProgrammeSelectDatesTest, MonthStepsWrapTheYearAndStopAtTheEnds)
{
    const struct {
        const char* what;
        int nYear, nMonth;
        bool bBack;
        bool bStatic;
        const char* first;     // caption 1012 afterwards
        const char* second;    // caption 1010 afterwards
        const char* shown2;    // the second calendar's month afterwards
    } cases[] = {
        {"< on January", 2026, 1, true, false, "2025年12月", "2026年 1月", "2026/01"},
        {"> on December", 2026, 12, false, false, "2027年 1月", "2027年 2月", "2027/02"},
        {"< on January 1970", 1970, 1, true, false, "1970年 1月", "1970年 2月", "1970/02"},
        {"> on December 3000", 3000, 12, false, false, "3000年12月", "3001年 1月", "3001/01"},
        // In static mode the second calendar and its caption stay.
        {"> in static mode", 2026, 5, false, true, "2026年 6月", "使い回し", "2026/06"},
    };
    Programme("PRG", {"20260310.T1A"});
    auto pEngine = Make(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            // Every case starts in the two-calendar mode, whatever mode the window opened in; the
            // static case switches over only after the month is shown and the day clicked.
            w.m_nStaticMode = 0;
            w.CalendarModeSet(0);
            ShowMonth(w, c.nYear, c.nMonth);
            ClickDay(w.m_calendar1, 3);
            if (c.bStatic) {
                w.m_nStaticMode = 1;
                w.CalendarModeSet(1);
            }
            // Taken before the step, for example "2026/1:3,". It must read the same once December
            // 2025 is shown: the selection keeps its own year and month and does not follow the
            // shown one.
            const std::string strSelection = Selection(w.m_calendar1);
            Click(c.bBack ? static_cast<QWidget&>(w.m_btnPrevMonth) : w.m_btnNextMonth);
            EXPECT_EQ(Caption(w.m_staticMonth1), c.first);
            EXPECT_EQ(Caption(w.m_staticMonth2), c.second);
            // In the static case the first calendar goes from May to June while the second was
            // already on June and stays there; had it moved along, it would show 2026/07.
            EXPECT_EQ(Shown(w.m_calendar2), c.shown2);
            // The selection and the selected date stay.
            EXPECT_EQ(Selection(w.m_calendar1), strSelection);
            // Only the day is compared because the year and month differ from case to case; each
            // case clicked the 3rd.
            EXPECT_EQ(w.m_select.BroadCast.Right(2), u"03");
            w.m_nStaticMode = 0;
        });
    }
    EXPECT_EQ(Logged(u"CFileSelectTx::OnCalendarClicked << 使い回しは、表示中です >>"), 1);
    // Two of the five cases press "<". The one on January 1970 is counted as well, so the press is
    // logged even when the month cannot go back.
    EXPECT_EQ(Logged(u"CFileSelectTx::OnCalendarClicked ** [ < ] ** ボタン押下しました"), 2);
}

// Runs the today button once beside two ordinary calendars and once beside the static list. Both
// runs start from June 2025, so that reaching March 2026 proves a move.
TEST_F(ProgrammeSelectDatesTest, TodaySelectsTodayAndLeavesTheStaticSide)
{
    Programme("PRG", {"STATIC.T1A"});
    auto pEngine = Make(4);
    for (const bool bStatic : {false, true}) {
        SCOPED_TRACE(bStatic);
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            w.m_nStaticMode = bStatic ? 1 : 0;
            w.CalendarModeSet(w.m_nStaticMode);
            ShowMonth(w, 2025, 6);
            // The mode is applied again after ShowMonth, which has refreshed both calendars and
            // their captions, so that the click meets the window in its static state.
            if (bStatic) w.CalendarModeSet(1);
            // A row is selected beforehand so that there is something to lose: the static run must
            // clear it and the other run must leave it.
            w.m_pStaticList->SetSelect(0, true);
            const std::string strShown2 = Shown(w.m_calendar2);
            Click(w.m_btnToday);
            EXPECT_EQ(Caption(w.m_staticMonth1), "2026年 3月");
            EXPECT_EQ(Selection(w.m_calendar1), "2026/3:9,");
            EXPECT_EQ(w.m_select.BroadCast, u"20260309");
            EXPECT_EQ(w.m_nActiveCalendar, 1);
            EXPECT_EQ(Caption(w.m_staticMonth2), bStatic ? "使い回し" : "2026年 4月");
            EXPECT_EQ(Shown(w.m_calendar2), bStatic ? strShown2 : "2026/04");
            // Only in static mode does today take the static list's place.
            std::vector<UINT> rows;
            w.m_pStaticList->GetSelectedItems(&rows);
            EXPECT_EQ(rows.empty(), bStatic);
            w.m_nStaticMode = 0;
        });
    }
    EXPECT_EQ(Logged(u"CFileSelectTx::OnBnClickedBtnToDay [2026/03/09] を選択済みにします"), 2);
}

// Three clicks on the first calendar, two of them with Shift, then a plain click on the second,
// run in both windows. The selection is checked on both calendars after each stage, since one set
// of days serves them both.
TEST_F(ProgrammeSelectDatesTest, ClicksShareOneSelectionAndShiftKeepsTheSelectedDate)
{
    Programme("PRG", {"20260305.T1A", "STATIC.T1A"});
    // Variant 4 is the window that logs as CFileSelectTx and variant 5 the one that logs as
    // CFileSelectAbc, as the two counts at the end show.
    for (const int nVariant : {4, 5}) {
        SCOPED_TRACE(nVariant);
        auto pEngine = Make(nVariant);
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            ShowMonth(w, 2026, 3);
            w.m_pStaticList->SetSelect(0, true);
            ClickDay(w.m_calendar1, 5);
            ClickDay(w.m_calendar1, 7, true);
            ClickDay(w.m_calendar1, 9, true);
            EXPECT_EQ(Selection(w.m_calendar1), "2026/3:5,7,9,");
            // The second calendar shows April, yet it reports the March days: it holds the same
            // selection, not one for its own month.
            EXPECT_EQ(Selection(w.m_calendar2), "2026/3:5,7,9,");
            // The plain click on the 5th set this date. The Shift clicks on the 7th and 9th added
            // days to the selection without moving it.
            EXPECT_EQ(w.m_select.BroadCast, u"20260305");
            EXPECT_EQ(w.m_nActiveCalendar, 1);
            std::vector<UINT> rows;
            w.m_pStaticList->GetSelectedItems(&rows);
            EXPECT_TRUE(rows.empty());
            // A click on the second calendar moves the one selection.
            ClickDay(w.m_calendar2, 10);
            // The selection has a single year and month, so choosing 10 April drops 5, 7 and 9
            // March altogether.
            EXPECT_EQ(Selection(w.m_calendar1), "2026/4:10,");
            EXPECT_EQ(w.m_calendar1.m_clickedDay, -1);
            EXPECT_EQ(w.m_select.BroadCast, u"20260410");
            // The flag is 1 after a click on the first calendar and 0 after one on the second.
            EXPECT_EQ(w.m_nActiveCalendar, 0);
        });
    }
    // One line for three clicks on the first calendar: the Shift clicks did not log the kept date
    // again.
    EXPECT_EQ(Logged(u"CFileSelectTx::OnStnClickedCalendarSelect [20260305] を選択しました"), 1);
    EXPECT_EQ(Logged(u"CFileSelectAbc::OnStnClickedCalendarSelect2 [20260410] を選択しました"), 1);
}

// Double-clicks an unmarked day, which must leave the window open, then a marked one, which must
// close it and give back a programme path.
TEST_F(ProgrammeSelectDatesTest, DoubleClickOpensAMarkedDayOnly)
{
    Programme("PRG", {"20260312.T1A", "20260312.T2B"});
    WriteD("SC1/PRG/20260312.T2B/Event.QVS", "x");
    auto pEngine = Make(4);
    // Starts as true so that the false expected below has to come from the double click closing
    // the window.
    bool bOpen = true;
    CString strPath = qvstest::OpenSelectWindow(
        *pEngine,
        [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            ShowMonth(w, 2026, 3);
            // Two line folders of one date mark it once.
            EXPECT_EQ(std::count(w.m_calendar1.m_markedDates.begin(), w.m_calendar1.m_markedDates.end(),
                                 CString(u"20260312")),
                      1);
            DoubleClickDay(w.m_calendar1, 11);
            EXPECT_TRUE(w.window()->isVisible());
            DoubleClickDay(w.m_calendar1, 12);
        },
        &bOpen);
    EXPECT_FALSE(bOpen);
    // The date has two line folders. The path expected is that of T2B, the one this test gave an
    // Event.QVS.
    EXPECT_NE(strPath.Find(u"\\PRG\\20260312.T2B\\"), -1) << strPath.ToUtf8();
    // The 11th is logged as selected although it opened nothing.
    EXPECT_EQ(Logged(u"CFileSelectTx::OnStnDblclickStcCalendar [20260311] を選択しました"), 1);
}

// Each case clicks a start day, presses one search button, and compares the boxes shown, the date
// reached and both captions. The search asks before it enters another year; from 2 January 2026
// going back, Yes leads on to 30 December 2025, while No leaves the 2nd selected.
TEST_F(ProgrammeSelectDatesTest, SearchWalksDayByDayAcrossAskedYears)
{
    const struct {
        const char* what;
        int nVariant;
        bool bProgramme;
        int nYear, nMonth, nDay;    // the start clicked; 0: none
        bool bForward;
        std::vector<int> answers;
        std::vector<std::string> boxes;
        const char16_t* selected;   // the selected date afterwards
        const char* first;          // caption 1012 afterwards
        const char* second;
    } cases[] = {
        {"<< into the year before, Yes", 4, true, 2026, 1, 2, false, {IDYES},
         {"[2026年]は、データがありません。[2025年]を検索しますか？"}, u"20251230", "2025年12月", "2026年 1月"},
        {"<< into the year before, No", 4, true, 2026, 1, 2, false, {IDNO},
         {"[2026年]は、データがありません。[2025年]を検索しますか？"}, u"20260102", "2026年 1月", "2026年 2月"},
        {">> without a date starts today", 4, true, 0, 0, 0, true, {}, {}, u"20260320", "2026年 3月", "2026年 4月"},
        // Abc looks at its configured lines only: T3B is none of them.
        {"Abc, configured lines", 5, true, 2026, 1, 2, false, {IDYES},
         {"[2026年]は、データがありません。[2025年]を検索しますか？"}, u"20251228", "2025年12月", "2026年 1月"},
        {"<< into 1970", 4, true, 1971, 1, 3, false, {IDYES},
         {"[1971年]は、データがありません。[1970年]を検索しますか？", "1970年以下の検索は、できません"}, u"19710103",
         "1971年 1月", "1971年 2月"},
        {"no programme", 4, false, 2026, 1, 2, false, {}, {"番組を選択して下さい"}, u"20260102", "2026年 1月", "2026年 2月"},
    };
    // The last folder has no line suffix and must not count as a hit: the search forward from 9
    // March passes the 10th and stops at the 20th. The first has a line that variant 5 does not
    // look at, so that window goes on from the 30th to the 28th.
    Programme("PRG", {"20251230.T3B", "20251228.T2A", "20260320.T1A", "20260310"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(c.nVariant);
        CAnsweringBoxes boxes;
        boxes.m_answers = c.answers;
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            if (c.bProgramme) qvstest::SelectProgrammeRow(w, u"PRG");
            // A case without a start day uses March 2026, the month of the fixed today, and clicks
            // nothing, so the search has no selected date to start from.
            ShowMonth(w, c.nYear ? c.nYear : 2026, c.nMonth ? c.nMonth : 3);
            if (c.nDay) ClickDay(w.m_calendar1, c.nDay);
            // Drops the texts of boxes raised while the window was being set up, so that the
            // comparison below covers the search alone.
            boxes.m_texts.clear();
            Click(c.bForward ? static_cast<QWidget&>(w.m_btnSearchForward) : w.m_btnSearchBack);
            std::vector<std::string> texts;
            for (const CString& s : boxes.m_texts) texts.push_back(s.ToUtf8());
            EXPECT_EQ(texts, c.boxes);
            for (const CString& s : boxes.m_captions) EXPECT_EQ(s, u"番組選択");
            EXPECT_EQ(w.m_select.BroadCast, CString(c.selected));
            EXPECT_EQ(Caption(w.m_staticMonth1), c.first);
            EXPECT_EQ(Caption(w.m_staticMonth2), c.second);
            // The date text is cut into its parts: "20251230" gives 2025, 12 and 30, and that day
            // has to be selected on the calendar as well as named as the broadcast.
            if (c.selected[0] != 0 && c.answers != std::vector<int>{IDNO}) {
                const CString strDay = CString(c.selected).Right(2);
                EXPECT_TRUE(w.m_calendar1.m_selection.IsSelected(VyrTextToInt(CString(c.selected).Left(4)),
                                                                 VyrTextToInt(CString(c.selected).Mid(4, 2)),
                                                                 VyrTextToInt(strDay)));
            }
        });
    }
    EXPECT_EQ(Logged(u"CFileSelectTx::SearchDateFolder [2026/03/09] より以後の日付フォルダを検索する"), 1);
    EXPECT_EQ(Logged(u"CFileSelectTx::SearchDateFolder 検索結果 ---> [2025/12/30]を見つけました"), 1);
    // A refusal is logged as the whole question followed by the answer, so a change to the
    // question's wording has to be made here too.
    EXPECT_EQ(Logged(u"CFileSelectTx::SearchDateFolder [2026年]は、データがありません。[2025年]を検索しますか？「ＮＯ」を選択しました"), 1);
}

namespace {

// The dialog of the type when one is up, else null.
template <class TDialog>
TDialog* OpenDialog()
{
    // allWidgets also lists hidden widgets, so the visibility test is what tells a dialog that is
    // up from one already closed. The pointer stays owned by the code that opened the dialog.
    for (QWidget* p : QApplication::allWidgets())
        if (auto* pDialog = dynamic_cast<TDialog*>(p); pDialog != nullptr && pDialog->isVisible()) return pDialog;
    return nullptr;
}

std::string Text(const std::string& strPath) { return qvstest::ReadAll(strPath); }

} // namespace

// Each case rebuilds the store, opens the window, presses the add button and accepts the dialog if
// one comes up. It then checks the refusal text, the start date offered, the mark on the calendar,
// the folders on disk and the notices sent to the host.
TEST_F(ProgrammeSelectDatesTest, CreateMakesTheChosenDatesAndFillsTemplateLines)
{
    const struct {
        const char* what;
        int nVariant;
        int nClickDay;                         // 0: nothing selected
        bool bTodayMarked;
        bool bTemplate;
        bool bReadOnlyExtension;               // the template's extension file cannot be rewritten
        const char* refusal;                   // "" when the dialog opens
        const char16_t* start;                 // the dialog's start date
        std::vector<const char*> made;         // folders afterwards
        bool bMarked;                          // the new date marked afterwards
        int nNotices;
    } cases[] = {
        {"Tx, nothing selected, today free", 4, 0, false, false, false, "", u"20260309",
         {"20260309.T1A", "20260309.T2A"}, true, 0},
        {"Abc tells the host", 5, 0, false, false, false, "", u"20260309", {"20260309.T1A", "20260309.T2A"}, true, 1},
        {"today already has one", 4, 0, true, false, false, "作成する日付を選択して下さい", u"", {}, false, 0},
        {"the selected date has one", 4, 10, false, false, false, "作成する日付を選択して下さい", u"", {}, false, 0},
        {"template line copied", 4, 12, false, true, false, "", u"20260312", {"20260312.T1A", "20260312.T2A"}, true, 0},
        {"Abc template line copied", 5, 12, false, true, false, "", u"20260312", {"20260312.T1A", "20260312.T2A"},
         true, 1},
        {"extension file not writable", 4, 12, false, true, true, "プレイリスト拡張データの更新に失敗しました", u"20260312",
         {"20260312.T2A"}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tree goes before each case because a date folder left by an earlier one would mark
        // its day and turn an expected creation into a refusal.
        fs::remove_all(LocalD("SC1"));
        // SetTemplate names the template without a line. The folders carry the line as a suffix,
        // TEMPL.T1A here, and as there is no TEMPL.T2A the second line has nothing to copy.
        Programme("PRG", {"20260310.T1A"}, c.bTemplate ? "SetTemplate=D:\\SC1\\PRG\\TEMPL\r\n" : "");
        if (c.bTodayMarked) fs::create_directories(LocalD("SC1/PRG/20260309.T2A"));
        if (c.bTemplate) {
            WriteD("SC1/PRG/TEMPL.T1A/Event.QVS", "template");
            WriteD("SC1/PRG/TEMPL.T1A/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
            if (c.bReadOnlyExtension)
                fs::permissions(LocalD("SC1/PRG/TEMPL.T1A/EventEx.Dat"), fs::perms::owner_read | fs::perms::group_read |
                                                                            fs::perms::others_read);
        }
        auto pEngine = Make(c.nVariant);
        CAnsweringBoxes boxes;
        // The log runs on through the cases, so the notices of this one are counted from here.
        const int nNotices = Logged(u"CQvsScSelectInit::NoticeNewProgBroadCast");
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            ShowMonth(w, 2026, 3);
            if (c.nClickDay) ClickDay(w.m_calendar1, c.nClickDay);
            bool bShown = false;
            CString strStart;
            // Queued before the click because the dialog runs its own event loop and the click
            // returns only after it closes; the timer fires inside that loop. When the window
            // refuses, no dialog comes up and the timer may run after these locals are gone, so
            // the null check must stay ahead of any use of them.
            QTimer::singleShot(0, [&] {
                CMakeOaDate* pDialog = OpenDialog<CMakeOaDate>();
                if (pDialog == nullptr) return;
                bShown = true;
                strStart = pDialog->GetStartEdit().GetWindowText();
                Click(pDialog->GetOkButton());
                QApplication::processEvents();
                // If OK did not close the dialog, cancelling ends its loop; otherwise the click
                // that opened it would never return and the test would hang.
                if (pDialog->isVisible()) pDialog->EndDialog(IDCANCEL);
            });
            // A marked selected day leaves 追加 disabled: the handler's own
            // check is run directly there.
            if (c.nClickDay == 10) {
                EXPECT_FALSE(w.m_btnDateAdd.isEnabled());
                w.OnBnClickedBtnAdd02();
            } else {
                Click(w.m_btnDateAdd);
            }
            // Two kinds of refusal are told apart by their first characters: the one that asks for
            // a date comes instead of the dialog, the one about the extension data comes after the
            // dialog was accepted.
            EXPECT_EQ(bShown, *c.refusal == 0 || !std::string(c.refusal).starts_with("作成"));
            EXPECT_EQ(strStart, CString(c.start));
            if (*c.refusal) {
                ASSERT_FALSE(boxes.m_texts.empty());
                // Position 0 means that the last box begins with the expected text; more may
                // follow it.
                EXPECT_EQ(boxes.m_texts.back().Find(CString(c.refusal)), 0) << boxes.m_texts.back().ToUtf8();
            } else {
                EXPECT_TRUE(boxes.m_texts.empty());
            }
            // Checked while the window is still open, so the mark must have been brought up to
            // date by the operation itself. In the extension file case the day stays unmarked even
            // though its T2A folder was made.
            EXPECT_EQ(w.m_calendar1.HasDateKey(c.start) != 0, c.bMarked);
        });
        for (const char* psz : c.made) EXPECT_TRUE(Exists(std::string("SC1/PRG/") + psz)) << psz;
        if (c.bTemplate && !c.bReadOnlyExtension) {
            // The template's line came over; its NEXT flags are now this
            // broadcast's; the line the template lacks was made afresh.
            EXPECT_EQ(Text(LocalD("SC1/PRG/20260312.T1A/Event.QVS")), "template");
            EXPECT_EQ(Text(LocalD("SC1/PRG/20260312.T1A/EventEx.Dat")).find("NextTitleFlag=0,0,0,0,0,0,0,0"),
                      std::string::npos);
            EXPECT_NE(Text(LocalD("SC1/PRG/20260312.T2A/Event.QVS")), "template");
        }
        // A line whose extension data could not be rewritten does not stay behind half made, while
        // T2A from the same request does.
        if (c.bReadOnlyExtension) { EXPECT_FALSE(Exists("SC1/PRG/20260312.T1A")); }
        EXPECT_EQ(Logged(u"CQvsScSelectInit::NoticeNewProgBroadCast") - nNotices, c.nNotices);
    }
}

// The date already has T1A and the dialog adds T2A. The two file contents, "own" and "template",
// show afterwards which line was copied over.
TEST_F(ProgrammeSelectDatesTest, EditCopiesOnlyTheLineItAdded)
{
    Programme("PRG", {"20260312.T1A"}, "SetTemplate=D:\\SC1\\PRG\\TEMPL\r\n");
    WriteD("SC1/PRG/20260312.T1A/Event.QVS", "own");
    WriteD("SC1/PRG/20260312.T1A/EventEx.Dat", "NextTitleFlag=1,0,0,0,0,0,0,0\r\n");
    // Both lines get a template, so T1A keeping its contents cannot be put down to there being
    // nothing to copy.
    for (const char* pszLine : {"T1A", "T2A"}) {
        WriteD(std::string("SC1/PRG/TEMPL.") + pszLine + "/Event.QVS", "template");
        WriteD(std::string("SC1/PRG/TEMPL.") + pszLine + "/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    }
    auto pEngine = Make(4);
    qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
        qvstest::SelectProgrammeRow(w, u"PRG");
        ShowMonth(w, 2026, 3);
        ClickDay(w.m_calendar1, 12);
        QTimer::singleShot(0, [&] {
            CMakeOaDate* pDialog = OpenDialog<CMakeOaDate>();
            // A failed ASSERT inside this lambda leaves the lambda only, not the test.
            ASSERT_NE(pDialog, nullptr);
            EXPECT_EQ(pDialog->GetCaptionText(), u"日付放送名編集");
            Click(*pDialog->GetPage4().GetButton(CProgramTabPage4Model::IDC_LOCK));
            // The offset counts lines from zero, so + 1 is the second line, T2A.
            Click(*pDialog->GetPage4().GetButton(CProgramTabPage4Model::IDC_LINE_A + 1));
            Click(pDialog->GetOkButton());
            QApplication::processEvents();
            if (pDialog->isVisible()) pDialog->EndDialog(IDCANCEL);
        });
        Click(w.m_btnDateEdit);
    });
    EXPECT_EQ(Text(LocalD("SC1/PRG/20260312.T1A/Event.QVS")), "own");
    EXPECT_EQ(Text(LocalD("SC1/PRG/20260312.T2A/Event.QVS")), "template");
    EXPECT_EQ(Logged(u"番組:[PRG] 日付:[20260312] 系統:[.T2A]にテンプレート:[TEMPL]から雛型コピーします"), 1);
    EXPECT_EQ(Logged(u"系統:[.T1A]にテンプレート"), 0);
}

using qvstest::OrderRecord;

// Selects three dates, answers the question and compares what is left of the folders, the orders,
// the users' copies and the histories. The middle date is the one held, since that separates an
// engine that stops there from one that goes on to the 3rd.
TEST_F(ProgrammeSelectDatesTest, DeleteTakesOrdersOnlyOfTheDatesThatWent)
{
    // The Tx engine stops at the held line; Abc's goes on to the 3rd.
    const struct {
        const char* what;
        int nVariant;
        bool bHeld;
        int nAnswer;
        std::vector<bool> gone;   // the 1st, 2nd and 3rd afterwards
    } cases[] = {
        {"Tx, Yes", 4, false, IDYES, {true, true, true}},
        {"Tx, No", 4, false, IDNO, {false, false, false}},
        {"Tx, the 2nd held", 4, true, IDYES, {true, false, false}},
        {"Abc, the 2nd held", 5, true, IDYES, {true, false, true}},
    };
    // The address here is the one the peer is given below as 0A010203, and OTHER is the name
    // expected in the in-use message. Change them together.
    Write("CptSystem.Env", qvstest::OneLocationEnv() + "SETHARDINFORMATION=0A.01.02.03,,OTHER\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All five trees are cleared because the No case and the held cases leave files behind
        // that would falsify the next one.
        for (const char* psz : {"SC1", "ORDER", "USER", "BACKUP", "WEB"}) fs::remove_all(LocalD(psz));
        Programme("PRG", {"20260101.T1A", "20260102.T1A", "20260103.T1A"});
        for (int d = 1; d <= 3; ++d) {
            const std::string strDate = "2026010" + std::to_string(d);
            const std::string strKey = "Main\\PRG\\" + strDate + ".T1A\\";
            WriteD("SC1/PRG/" + strDate + ".T1A/Event.QVS", "x");
            // The order names the user "U", and the next line puts that user's own copy under
            // USER/U; the deletion has to find both.
            WriteD("ORDER/Main/" + strDate + "/PRG.dat", OrderRecord(strKey, "U"));
            WriteD("USER/U/Order/" + strDate + "/PRG.dat", OrderRecord(strKey, ""));
            WriteD("BACKUP/D__SC1/PRG/" + strDate + ".T1A/a.qvo", "h");
            WriteD("WEB/SC1/PRG/" + strDate + ".T1A/a.htm", "h");
        }
        std::unique_ptr<kwtest::CPeerProcess> pPeer;
        if (c.bHeld) {
            pPeer = std::make_unique<kwtest::CPeerProcess>(
                std::vector<std::string>{"hold", "D:\\SC1\\PRG\\20260102.T1A\\", "0A010203", "1"}, "ProgrammePeer");
            ASSERT_TRUE(pPeer->Started());
            // Waiting for this answer makes sure that the lock is in place before the engine tries
            // to delete; without it the case would depend on timing.
            ASSERT_EQ(pPeer->ReadLine(), "held");
        }
        auto pEngine = Make(c.nVariant);
        CAnsweringBoxes boxes;
        boxes.m_answers = {c.nAnswer};
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            ShowMonth(w, 2026, 1);
            ClickDay(w.m_calendar1, 1);
            ClickDay(w.m_calendar1, 2, true);
            ClickDay(w.m_calendar1, 3, true);
            Click(w.m_btnDateDelete);
            ASSERT_FALSE(boxes.m_texts.empty());
            // The question names the earliest selected date and the count: 1, 2 and 3 January give
            // '20260101' and 3.
            EXPECT_EQ(boxes.m_texts[0], u"'20260101'以下これらの3個を削除してもよろしいですか？");
            EXPECT_EQ(boxes.m_captions[0], u"日付放送名削除");
            EXPECT_EQ(boxes.m_types[0], UINT(MB_YESNO | MB_ICONQUESTION));
            if (c.nAnswer == IDYES) {
                if (c.bHeld) { EXPECT_NE(boxes.m_texts.back().Find(u"OTHER で使用中です"), -1); }
                // Cleared and repainted whatever the engine did.
                EXPECT_EQ(Selection(w.m_calendar1).substr(Selection(w.m_calendar1).find(':')), ":");
                EXPECT_TRUE(w.m_select.BroadCast.IsEmpty());
                // After Yes the 2nd is still marked just where the peer held it, so the marks
                // follow the folders that are left.
                EXPECT_EQ(w.m_calendar1.HasDateKey(u"20260102") != 0, c.bHeld);
            } else {
                EXPECT_EQ(boxes.m_texts.size(), 1u);
            }
        });
        for (int d = 1; d <= 3; ++d) {
            SCOPED_TRACE(d);
            const std::string strDate = "2026010" + std::to_string(d);
            const bool bGone = c.gone[d - 1];
            // Folder and orders must agree for each date. With the 2nd held, variant 4 gives gone,
            // kept, kept and variant 5 gives gone, kept, gone.
            EXPECT_EQ(Exists("SC1/PRG/" + strDate + ".T1A/Event.QVS"), !bGone);
            EXPECT_EQ(Exists("ORDER/Main/" + strDate + "/PRG.dat"), !bGone);
            // The date folder itself is tested, not the file in it, so it must go along with its
            // one order.
            EXPECT_EQ(Exists("USER/U/Order/" + strDate), !bGone);
            // The histories go before the folders, for every date asked.
            EXPECT_EQ(Exists("BACKUP/D__SC1/PRG/" + strDate + ".T1A"), c.nAnswer != IDYES);
            EXPECT_EQ(Exists("WEB/SC1/PRG/" + strDate + ".T1A"), c.nAnswer != IDYES);
        }
    }
    EXPECT_EQ(Logged(u"CFileSelectTx::OnBnClickedBtnDel02 '20260101'以下これらの3個を削除してもよろしいですか？「ＮＯ」を選択しました"), 1);
    EXPECT_EQ(Logged(u"CFileSelectAbc::OnBnClickedBtnDel02 処理終了しました"), 1);
}

// The file is written once, before the loop, so the cancelled run has to come first: it needs the
// flags still all zero, and the run with OK then changes them.
TEST_F(ProgrammeSelectDatesTest, NextWritesTheFlagsAndTellsTheHostOnOkOnly)
{
    Programme("PRG", {"20260312.T1A"});
    WriteD("SC1/PRG/20260312.T1A/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    for (const bool bOk : {false, true}) {
        SCOPED_TRACE(bOk);
        auto pEngine = Make(4);
        CAnsweringBoxes boxes;
        boxes.m_answers = {IDYES};
        const int nNotices = Logged(u"CQvsScSelectInit::NoticeUpdateEventEx");
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            ShowMonth(w, 2026, 3);
            ClickDay(w.m_calendar1, 12);
            QTimer::singleShot(0, [&] {
                CNextTitleDlg* pDialog = OpenDialog<CNextTitleDlg>();
                ASSERT_NE(pDialog, nullptr);
                EXPECT_EQ(pDialog->m_nMode, 1);
                EXPECT_EQ(pDialog->m_strFolder, u"20260312");
                // Ticked in both runs, so the cancelled one proves that a changed box is
                // discarded.
                Click(pDialog->GetCheck(0));
                Click(bOk ? pDialog->GetOkButton() : pDialog->GetCancelButton());
                QApplication::processEvents();
                if (pDialog->isVisible()) pDialog->EndDialog(IDCANCEL);
            });
            Click(w.m_btnDateNext);
        });
        EXPECT_EQ(Logged(u"CQvsScSelectInit::NoticeUpdateEventEx") - nNotices, bOk ? 1 : 0);
        // The engine is new in each run, so its list holds what this window added: one path after
        // OK and nothing after Cancel.
        EXPECT_EQ(pEngine->GetEventExDatUpdatePath(),
                  bOk ? CStringArray{u"D:\\SC1\\PRG\\20260312.T1A\\"} : CStringArray{});
        // Both sides are truth values: the line of zeros has to be missing after OK and still
        // there after Cancel.
        EXPECT_EQ(Text(LocalD("SC1/PRG/20260312.T1A/EventEx.Dat")).find("NextTitleFlag=0,0,0,0,0,0,0,0") ==
                      std::string::npos,
                  bOk);
    }
    EXPECT_EQ(Logged(u"CFileSelectTx::OnBnClickedBtnNext02 日付「ＮＥＸＴ表示」ボタン押下 - END"), 2);
}

// Runs one search forward over the 25-hour day and one back over the 23-hour day, each with a
// folder beyond or on the day where adding seconds would go wrong.
TEST_F(ProgrammeSelectDatesTest, SearchStepsCivilDaysAcrossADaylightSavingChange)
{
    // 25 October 2026 has 25 hours in London: its midnight plus a day's
    // seconds is still the 25th.
    qvstest::CEnvVar tz("TZ", "Europe/London");
    // Makes the C library take up the new zone before any midnight is worked out; localtime_r is
    // not bound to reread TZ by itself.
    tzset();
    Programme("PRG", {"20261027.T1A", "20260329.T1A"});
    auto pEngine = Make(4);
    qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
        qvstest::SelectProgrammeRow(w, u"PRG");
        ShowMonth(w, 2026, 10);
        // From the 24th the search needs three steps. Adding 86400 seconds to midnight on the 25th
        // gives 23:00 on the same day, so a search that counted seconds would look at the 25th
        // again.
        ClickDay(w.m_calendar1, 24);
        Click(w.m_btnSearchForward);
        EXPECT_EQ(w.m_select.BroadCast, u"20261027");
        // 29 March has 23 hours: going back from the 30th finds it.
        ShowMonth(w, 2026, 3);
        // This click replaces the October date the first search selected. Midnight on 30 March
        // less 86400 seconds is 23:00 on the 28th, which would step over the 29th and miss its
        // folder.
        ClickDay(w.m_calendar1, 30);
        Click(w.m_btnSearchBack);
        EXPECT_EQ(w.m_select.BroadCast, u"20260329");
    });
}
