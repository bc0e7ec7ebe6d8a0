// The two calendars of the programme selection windows and the date
// broadcasts picked on them: month steps, today, clicks and double clicks,
// the search for the previous or next day with a broadcast, and creating,
// editing, deleting and NEXT-flagging date broadcasts. The first calendar's
// selection always holds the date selection, wherever it was made: a click
// copies the clicked calendar's selection into the other one. GUI thread
// only.

#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/MakeOaDate.h"
#include "programme/editors/NextTitleDlg.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/windows/QvsEngineUi.h"
#include "programme/windows/QvsHistoryCleanup.h"

#include <QGuiApplication>

#include <ctime>

namespace {

// Joined straight onto a broadcast's name to give its line folder: 20240305 with .T1A is
// 20240305.T1A. The variant 4 window uses this list; the others ask the engine.
const char16_t* const s_fixedLines[8] = {u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"};
constexpr const char16_t* kSearchCaption = u"番組選択";
// The current date's time value holds these years only.
constexpr int kFirstYear = 1970, kLastYear = 3000;

// A civil date with the month counted from 1, unlike tm. Zeros mean that no date has been filled
// in.
struct DAY {
    int nYear = 0, nMonth = 0, nDay = 0;
};

// tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3. On false the day is
// left as it was.
bool LocalDay(int64_t t, DAY& day)
{
    const time_t tt = static_cast<time_t>(t);
    tm parts{};
    if (localtime_r(&tt, &parts) == nullptr) return false;
    day = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
    return true;
}

int64_t LocalMidnight(int nYear, int nMonth, int nDay)
{
    tm parts{};
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    // -1 lets mktime work out whether summer time applies on that day; a fixed value could shift
    // the result by an hour.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts));
}

// The civil day before or after: a day of 23 or 25 hours is neither
// repeated nor skipped, as adding 86400 seconds to its midnight would.
DAY StepDay(const DAY& day, int nStep)
{
    tm parts{};
    parts.tm_year = day.nYear - 1900;
    parts.tm_mon = day.nMonth - 1;
    parts.tm_mday = day.nDay + nStep;
    // Noon keeps an hour's clock change from moving the result to a neighbouring day. mktime also
    // brings an out-of-range day into order: 2024/12/31 plus 1 is day 32 of December and comes
    // back as 2025/1/1, and 2024/3/1 minus 1 is day 0 and comes back as 2024/2/29.
    parts.tm_hour = 12;
    parts.tm_isdst = -1;
    mktime(&parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

CString MonthText(int nYear, int nMonth)
{
    // The month is padded with a space to two places, as in "2024年 3月", where the folder keys have
    // a zero.
    CString str;
    str.Format(u"%d年%2d月", nYear, nMonth);
    return str;
}

void SetMonthCaption(KWStatic& caption, int nYear, int nMonth)
{
    const CString str = MonthText(nYear, nMonth);
    caption.SetWindowText(str);
    caption.SetText(str);
}

// The selected days of a calendar, ascending.
std::vector<int> SelectedDays(const CCalendarSelect& calendar)
{
    // m_days[0] is day 1. Going upwards makes front() the lowest selected day, which the callers
    // take as the date to work on.
    std::vector<int> days;
    for (int d = 1; d <= 31; ++d)
        if (calendar.m_selection.m_days[d - 1] != 0) days.push_back(d);
    return days;
}

// Turns the calendar's exception into false, so that a caller can leave the caption alone when the
// month was not accepted.
bool ShowMonth(CCalendarSelect& calendar, int nYear, int nMonth)
{
    try {
        calendar.SetMonth(nYear, nMonth);
        return true;
    } catch (const CQvsDateException&) {
        return false;
    }
}

// Checks the shape only, eight ASCII digits. It does not check that the month or day exists, so
// 20241399 passes too.
bool IsDateKey(const CString& str)
{
    if (str.GetLength() != 8) return false;
    for (int i = 0; i < 8; ++i)
        if (str[i] < u'0' || str[i] > u'9') return false;
    return true;
}

// Does no checking of its own: the text must hold digits only, and few enough for an int. Leading
// zeros drop out, so "03" gives 3.
int Digits(const CString& str)
{
    int n = 0;
    for (int i = 0; i < str.GetLength(); ++i) n = n * 10 + (str[i] - u'0');
    return n;
}

const char16_t* Answer(bool bYes) { return bYes ? u"「ＹＥＳ」を選択しました" : u"「ＮＯ」を選択しました"; }

} // namespace

// ---- shared by the date and the static broadcasts

CString CProgrammeSelectWindow::LowestSelectedDate() const
{
    // The second calendar is asked only when the first has no day selected. The result is
    // therefore the lowest day of one calendar, not the earlier of two, and an empty string when
    // neither has a selection.
    for (const CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        const std::vector<int> days = SelectedDays(*pCalendar);
        if (!days.empty())
            return QvsDateKey(pCalendar->m_selection.m_curYear, pCalendar->m_selection.m_curMonth, days.front());
    }
    return CString();
}

void CProgrammeSelectWindow::GetWindowLineSuffixes(CStringArray& suffixes) const
{
    // Emptied first, so a window that is not variant 4 and has no engine gets an empty list and
    // not the caller's old entries.
    suffixes.clear();
    if (m_traits.nVariant == 4) {
        for (const char16_t* psz : s_fixedLines) suffixes.push_back(CString(psz));
    } else if (m_pEngine != nullptr) {
        for (int i = 0; i < m_pEngine->GetLineCount(); ++i) suffixes.push_back(m_pEngine->GetLineSuffix(i));
    }
}

bool CProgrammeSelectWindow::IsBroadcastGone(const CString& strBroadcast) const
{
    // Two forms have to be missing: the line folders and a path with the bare name. LocationPath
    // must end with its own separator, since nothing is put between it and the programme.
    CStringArray folders;
    CollectLineFolders(m_select.LocationPath, m_select.Program, strBroadcast, folders);
    return folders.empty() && !PathExists(m_select.LocationPath + m_select.Program + u"\\" + strBroadcast);
}

void CProgrammeSelectWindow::AddBroadcastWork(const CString& strBroadcast, std::vector<QVS_ENGINE_ITEM>& work)
{
    // The same broadcast goes into two lists, the window's m_arrWork and the caller's work list
    // for the engine. Location and programme come from m_select, so the selection must still be
    // the one the name belongs to.
    ITEM_INFO item;
    item.Kind = 2;
    item.LocationNo = m_select.LocationNo;
    item.LocationPath = m_select.LocationPath;
    item.LocationName = m_select.LocationName;
    item.Program = m_select.Program;
    item.BroadCast = strBroadcast;
    m_arrWork.push_back(item);
    QVS_ENGINE_ITEM e;
    e.Kind = 2;
    e.LocationNo = static_cast<int32_t>(item.LocationNo);
    e.LocationPath = item.LocationPath;
    e.LocationName = item.LocationName;
    e.Program = item.Program;
    e.BroadCast = strBroadcast;
    work.push_back(e);
}

// names and work must describe the same broadcasts, and names must not be empty, because names[0]
// is read at once. False means that the operator said no or a history step did not succeed. True
// means that the deletion was run, not that each broadcast is gone.
bool CProgrammeSelectWindow::DeleteBroadcasts(const CStringArray& names, const std::vector<QVS_ENGINE_ITEM>& work,
                                              const char16_t* pszMethod, const char16_t* pszCaption, int nAbcKind)
{
    const bool bTx = m_traits.nVariant == 4;
    CString strQuestion;
    if (names.size() == 1) strQuestion.Format(u"'%s'を削除してもよろしいですか？", names[0].GetString());
    else
        strQuestion.Format(u"'%s'以下これらの%d個を削除してもよろしいですか？", names[0].GetString(),
                           static_cast<int>(names.size()));
    const bool bYes = ShowMessageBox(strQuestion, pszCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    Log(1, Named(pszMethod, strQuestion + Answer(bYes)));
    if (!bYes) return false;

    CQvsEngineUi ui(this, m_pEngine);
    CQvsHistoryCleanup history(bTx ? CQvsHistoryCleanup::kTx : CQvsHistoryCleanup::kAbc, ui, m_pEngine);
    // The histories go first. Unless both steps return 1, the function leaves before the folders
    // are touched.
    if (history.DoDeleteCptDrawHistory(work) != 1 || history.DoDeleteWebHistory(work) != 1) return false;
    CQvsCopyDeleteEngine engine(bTx ? QVS_COPY_DELETE_POLICY::Tx() : QVS_COPY_DELETE_POLICY::Abc(), ui, m_pEngine);
    if (bTx) engine.DoDelete(work);
    else engine.DoDelete(nAbcKind, work);

    // Orders follow only the broadcasts that are gone: one kept by a lock
    // or a cancel keeps its orders.
    CQvsOrderDbPasses& db = OrderDb();
    db.UpdateLoginIDList();
    for (const CString& strName : names) {
        // Looks at the disk, since what DoDelete returns is not used here.
        if (!IsBroadcastGone(strName)) continue;
        CStringArray ids;
        // A failed lookup skips this broadcast's orders only; the loop goes on with the next name.
        if (!db.GetOrderByUserDataPtn02(m_select.LocationName, strName, m_select.Program, ids)) continue;
        for (const CString& strId : ids) db.UserDataDeletePtn02(strId, strName, m_select.Program, m_select.LocationName);
    }
    return true;
}

// Returns 1 when the whole run was done, 0 when a copy gave -1, and -1 when the dialog's further
// files could not be written. Each name is combined with each line, so two dates and three lines
// make six copies. Copies made before a stop are not taken back here.
int CProgrammeSelectWindow::CopyFromTemplate(const CStringArray& names, const CStringArray& lines, bool bDates)
{
    const bool bTx = m_traits.nVariant == 4;
    Log(0, CString(u"雛型コピー開始します"));
    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(bTx ? QVS_COPY_DELETE_POLICY::Tx() : QVS_COPY_DELETE_POLICY::Abc(), ui, m_pEngine);
    QVS_ENGINE_ITEM source;
    source.Kind = 2;
    source.LocationNo = static_cast<int32_t>(m_select.LocationNo);
    source.LocationPath = m_select.LocationPath;
    source.LocationName = m_select.LocationName;
    source.Program = m_select.Program;
    source.BroadCast = m_select.Extra;
    // The list is the editor's: a copy is taken, as the copies below may
    // run the editor's own code again.
    const CStringArray suffixes = lines;
    for (const CString& strName : names)
        for (const CString& strLine : suffixes) {
            // Starts as the source, whose broadcast is the template in m_select.Extra, and differs
            // in the broadcast name only. The line suffix is handed to DoCopy separately.
            QVS_ENGINE_ITEM destination = source;
            destination.BroadCast = strName;
            CString str;
            str.Format(bDates ? u"番組:[%s] 日付:[%s] 系統:[%s]にテンプレート:[%s]から雛型コピーします"
                              : u"番組:[%s] 使い回し:[%s] 系統:[%s]にテンプレート:[%s]から雛型コピーします",
                       m_select.Program.GetString(), strName.GetString(), strLine.GetString(),
                       m_select.Extra.GetString());
            Log(0, str);
            // A cancelled or failed copy ends the run in both windows: the
            // lines after it would be filled from a half-copied template.
            const int nCopied = bTx ? engine.DoCopy(source, destination, strLine)
                                    : engine.DoCopy(bDates ? 2 : 3, source, destination, strLine);
            if (nCopied == -1) return 0;
            CString strFolder, strError;
            strFolder.Format(u"%s%s\\%s%s\\", m_select.LocationPath.GetString(), m_select.Program.GetString(),
                             strName.GetString(), strLine.GetString());
            // Runs after the copy, into the same line folder, such as 20240305.T1A. The files come
            // from the dialog that was just confirmed, so its contents must still be there.
            const int nWritten = bDates ? m_pMakeOaDate->MakeOtherFile(strFolder, strError)
                                        : m_pMakeBroadcast->MakeOtherFile(strFolder, strError);
            if (nWritten == 0) {
                QvsMessageBox(strError, CString(), MB_OK);
                return -1;
            }
        }
    return 1;
}

// ---- month steps and today

void CProgrammeSelectWindow::OnCalendarClicked(UINT nID)
{
    const bool bBack = nID == IDC_PREV_MONTH;
    DAY current;
    // The month step counts from m_tCurrent and not from the selected day.
    LocalDay(m_tCurrent, current);
    Log(1, Named(u"OnCalendarClicked", bBack ? u"** [ < ] ** ボタン押下しました" : u"** [ > ] ** ボタン押下しました"));
    // As in the date picker, the arrows stop at the current date's ends.
    if ((bBack && current.nYear <= kFirstYear && current.nMonth == 1) ||
        (!bBack && current.nYear >= kLastYear && current.nMonth == 12))
        return;
    // Forward from December 2024 gives month 13, which becomes January 2025. Back from January
    // gives month 0, which becomes December of the year before.
    int nYear = current.nYear, nMonth = current.nMonth + (bBack ? -1 : 1);
    if (nMonth < 1) {
        nMonth = 12;
        --nYear;
    } else if (nMonth > 12) {
        nMonth = 1;
        ++nYear;
    }
    SetStaticInfo();
    // A month the calendar does not accept ends the step here, with m_tCurrent and the caption
    // still on the old month.
    if (!ShowMonth(m_calendar1, nYear, nMonth)) return;
    SetMonthCaption(m_staticMonth1, nYear, nMonth);
    // The first of the month now shown, so that the next arrow click counts from there.
    m_tCurrent = LocalMidnight(nYear, nMonth, 1);
    const CString strStatic = m_traits.nVariant == 5 ? m_pEngine->GetStaticCaption() : CString(u"使い回し");
    CString str;
    if (m_nStaticMode != 1) {
        int nNextYear = 0, nNextMonth = 0;
        // Without the static list the second calendar shows the month after the first, so the two
        // have to move together.
        if (NextMonth(nYear, nMonth, nNextYear, nNextMonth) == 1 && ShowMonth(m_calendar2, nNextYear, nNextMonth))
            SetMonthCaption(m_staticMonth2, nNextYear, nNextMonth);
        str.Format(u"<< %sは、非表示中です >>", strStatic.GetString());
    } else {
        str.Format(u"<< %sは、表示中です >>", strStatic.GetString());
    }
    Log(0, Named(u"OnCalendarClicked", str));
    JudgeButtonEnable(2);
}

void CProgrammeSelectWindow::OnBnClickedBtnToDay()
{
    Log(1, Named(u"OnBnClickedBtnToDay", u"** [ 今日 ] ** ボタン押下しました"));
    m_tCurrent = _time64(nullptr);
    DAY today;
    if (!LocalDay(m_tCurrent, today)) return;
    SetMonthCaption(m_staticMonth1, today.nYear, today.nMonth);
    m_calendar1.ClearSelection();
    ShowMonth(m_calendar1, today.nYear, today.nMonth);
    // With the static list shown, its rows are deselected. Otherwise the second calendar is
    // cleared and set to the month after today's.
    if (m_nStaticMode == 1) {
        if (m_pStaticList != nullptr) {
            for (size_t r = 0; r < m_pStaticList->m_arrItem.size(); ++r)
                m_pStaticList->SetSelect(static_cast<int64_t>(r), false);
            m_pStaticList->Invalidate();
        }
    } else {
        m_calendar2.ClearSelection();
        int nNextYear = 0, nNextMonth = 0;
        if (NextMonth(today.nYear, today.nMonth, nNextYear, nNextMonth) == 1 &&
            ShowMonth(m_calendar2, nNextYear, nNextMonth))
            SetMonthCaption(m_staticMonth2, nNextYear, nNextMonth);
    }
    m_select.BroadCast.Empty();
    CDaySelection& selection = m_calendar1.m_selection;
    // The selection's month has to be today's before the day flag is set, since a flag holds only
    // the day: the 5th is m_days[4] in whichever month is set.
    selection.ChangeMonth(today.nYear, today.nMonth);
    std::fill(std::begin(selection.m_days), std::end(selection.m_days), 0);
    selection.m_days[today.nDay - 1] = 1;
    m_calendar1.Invalidate();
    m_nActiveCalendar = 1;
    JudgeButtonEnable(2);
    // Written after JudgeButtonEnable, which therefore runs while BroadCast is still empty.
    m_select.BroadCast = QvsDateKey(today.nYear, today.nMonth, today.nDay);
    CString str;
    str.Format(u"[%04d/%02d/%02d] を選択済みにします", today.nYear, today.nMonth, today.nDay);
    Log(1, Named(u"OnBnClickedBtnToDay", str));
}

// ---- clicks

void CProgrammeSelectWindow::OnStnClickedCalendarSelect()
{
    TakeCalendarClick(true, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

void CProgrammeSelectWindow::OnStnClickedCalendarSelect2()
{
    TakeCalendarClick(false, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

// Expects the clicked calendar to hold its new selection already; the add and edit buttons also
// call it directly to spread a selection made in code. bShift says whether BroadCast is left
// alone.
void CProgrammeSelectWindow::TakeCalendarClick(bool bFirst, bool bShift)
{
    const char16_t* pszMethod = bFirst ? u"OnStnClickedCalendarSelect" : u"OnStnClickedCalendarSelect2";
    Log(1, Named(pszMethod, bFirst ? u"上段のカレンダー ---> クリックしました" : u"下段のカレンダー ---> クリックしました"));
    m_nActiveCalendar = bFirst ? 1 : 0;
    CCalendarSelect& clicked = bFirst ? m_calendar1 : m_calendar2;
    CCalendarSelect& other = bFirst ? m_calendar2 : m_calendar1;
    // The other calendar's old selection goes first, then it gets the same year, month, anchor and
    // days as the clicked one. With nothing selected, year and month become 0.
    other.ClearSelection();
    const std::vector<int> days = SelectedDays(clicked);
    const int nYear = days.empty() ? 0 : clicked.m_selection.m_curYear;
    const int nMonth = days.empty() ? 0 : clicked.m_selection.m_curMonth;
    CDaySelection& copy = other.m_selection;
    copy.m_curYear = copy.m_anchorYear = nYear;
    copy.m_curMonth = copy.m_anchorMonth = nMonth;
    std::fill(std::begin(copy.m_days), std::end(copy.m_days), 0);
    for (int d : days) copy.m_days[d - 1] = 1;
    other.Invalidate();
    // A Shift click changes only the day flags: BroadCast keeps the date it had, and the static
    // list keeps its rows.
    if (!bShift) {
        if (days.empty()) {
            m_select.BroadCast.Empty();
        } else {
            m_select.BroadCast = QvsDateKey(nYear, nMonth, days.front());
            CString str;
            str.Format(u"[%s] を選択しました", m_select.BroadCast.GetString());
            Log(1, Named(pszMethod, str));
            // A picked date takes the place of a static broadcast, so no row of the static list
            // may stay selected beside it.
            if (m_pStaticList != nullptr) {
                for (size_t r = 0; r < m_pStaticList->m_arrItem.size(); ++r)
                    m_pStaticList->SetSelect(static_cast<int64_t>(r), false);
                m_pStaticList->Invalidate();
            }
        }
    }
    JudgeButtonEnable(0);
}

void CProgrammeSelectWindow::OnStnDblclickStcCalendar()
{
    Log(1, Named(u"OnStnDblclickStcCalendar", u"上段のカレンダー ---> ダブルクリックしました"));
    const std::vector<int> days = SelectedDays(m_calendar1);
    if (days.empty()) return;
    m_select.BroadCast = QvsDateKey(m_calendar1.m_selection.m_curYear, m_calendar1.m_selection.m_curMonth, days.front());
    CString str;
    str.Format(u"[%s] を選択しました", m_select.BroadCast.GetString());
    Log(1, Named(u"OnStnDblclickStcCalendar", str));
    str.Format(u"%d", days.front());
    // The day is passed as a plain number, "5" and not "05". A day without a mark is selected but
    // not opened.
    if (m_calendar1.IsDayMarked(str)) OnBnClickedBtnOpen();
}

void CProgrammeSelectWindow::OnStnDblclickStcCalendar2()
{
    Log(1, Named(u"OnStnDblclickStcCalendar2", u"下段のカレンダー ---> ダブルクリックしました"));
    const std::vector<int> days = SelectedDays(m_calendar2);
    if (days.empty()) return;
    // Month and year come from this calendar's own selection, so the key does not depend on the
    // month it displays.
    m_select.BroadCast = QvsDateKey(m_calendar2.m_selection.m_curYear, m_calendar2.m_selection.m_curMonth, days.front());
    CString str;
    str.Format(u"[%s] を選択しました", m_select.BroadCast.GetString());
    Log(1, Named(u"OnStnDblclickStcCalendar", str));
    str.Format(u"%d", days.front());
    if (m_calendar2.IsDayMarked(str)) OnBnClickedBtnOpen();
}

// ---- the search

void CProgrammeSelectWindow::OnCalendarSearchClicked(UINT nID)
{
    const bool bForward = nID == IDC_SEARCH_FORWARD;
    // A programme must be selected, because the search builds its folder path from the location
    // and programme.
    std::vector<UINT> rows;
    if (m_pProgramList != nullptr) m_pProgramList->GetSelectedItems(&rows);
    if (rows.empty()) {
        ShowMessageBox(u"番組を選択して下さい", kSearchCaption, MB_OK | MB_ICONQUESTION);
        return;
    }
    Log(1, Named(u"OnCalendarSearchClicked",
                 bForward ? u"** [ >> ] ** ボタン押下しました" : u"** [ << ] ** ボタン押下しました"));
    CString strStart;
    // The start is the first calendar's lowest selected day, then the second calendar's if that
    // one is in use, and otherwise today.
    const std::vector<int> first = SelectedDays(m_calendar1);
    if (!first.empty())
        strStart = QvsDateKey(m_calendar1.m_selection.m_curYear, m_calendar1.m_selection.m_curMonth, first.front());
    else if (m_nStaticMode != 1)
        strStart = LowestSelectedDate();
    // SearchDateFolder takes its start from BroadCast, so both branches have to fill it; the today
    // button's handler does so itself.
    if (!strStart.IsEmpty()) m_select.BroadCast = strStart;
    else OnBnClickedBtnToDay();

    int nYear = 0, nMonth = 0, nDay = 0;
    // When no day was found, the calendars stay as they are and BroadCast keeps the start date.
    if (!SearchDateFolder(bForward, nYear, nMonth, nDay)) return;
    m_calendar1.ClearSelection();
    // Moves the base of the month arrows along with the found day, so that the next arrow click
    // goes on from there.
    m_tCurrent = LocalMidnight(nYear, nMonth, nDay);
    ShowMonth(m_calendar1, nYear, nMonth);
    SetMonthCaption(m_staticMonth1, nYear, nMonth);
    const CString strKey = QvsDateKey(nYear, nMonth, nDay);
    // The day is selected after its month has been shown, and after the old selection was cleared.
    m_calendar1.SelectDate(strKey);
    m_select.BroadCast = strKey;
    if (m_nStaticMode != 1) {
        m_calendar2.ClearSelection();
        int nNextYear = 0, nNextMonth = 0;
        if (NextMonth(nYear, nMonth, nNextYear, nNextMonth) == 1 && ShowMonth(m_calendar2, nNextYear, nNextMonth))
            SetMonthCaption(m_staticMonth2, nNextYear, nNextMonth);
    }
    JudgeButtonEnable(2);
}

// Gives the nearest day before or after BroadCast that has a line folder. On false the three
// outputs are 0: the start was no date key, the operator declined to go on, or an end year was
// reached.
bool CProgrammeSelectWindow::SearchDateFolder(bool bForward, int& nYear, int& nMonth, int& nDay)
{
    nYear = nMonth = nDay = 0;
    CQvsWaitCursor wait;
    const CString& strStart = m_select.BroadCast;
    if (!IsDateKey(strStart)) return false;
    // "20240305" is cut into 2024, 3 and 5.
    DAY current{Digits(strStart.Left(4)), Digits(strStart.Mid(4, 2)), Digits(strStart.Right(2))};
    CString str;
    str.Format(bForward ? u"[%04d/%02d/%02d] より以後の日付フォルダを検索する"
                        : u"[%04d/%02d/%02d] より以前の日付フォルダを検索する",
               current.nYear, current.nMonth, current.nDay);
    Log(0, Named(u"SearchDateFolder", str));
    CString strBase;
    strBase.Format(u"%s%s\\", m_select.LocationPath.GetString(), m_select.Program.GetString());
    CStringArray suffixes;
    GetWindowLineSuffixes(suffixes);
    for (;;) {
        // Steps before it looks, so the start date itself is never the result and repeated clicks
        // move on from one broadcast to the next.
        const DAY next = StepDay(current, bForward ? 1 : -1);
        // Asked before the new year's first day is looked up. Forward from 2024/12/31 the question
        // names 2024 and 2025, and a no ends the search, which keeps a programme without folders
        // from being walked year after year unasked.
        if (next.nYear != current.nYear) {
            CString strQuestion;
            strQuestion.Format(u"[%d年]は、データがありません。[%d年]を検索しますか？", current.nYear, next.nYear);
            const bool bYes = ShowMessageBox(strQuestion, kSearchCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
            Log(1, Named(u"SearchDateFolder", strQuestion + Answer(bYes)));
            if (!bYes) return false;
        }
        const CString strKey = QvsDateKey(next.nYear, next.nMonth, next.nDay);
        // One line folder is enough for the day to count as found.
        for (const CString& strSuffix : suffixes)
            if (PathExists(strBase + strKey + strSuffix)) {
                nYear = next.nYear;
                nMonth = next.nMonth;
                nDay = next.nDay;
                str.Format(u"検索結果 ---> [%04d/%02d/%02d]を見つけました", nYear, nMonth, nDay);
                Log(0, Named(u"SearchDateFolder", str));
                return true;
            }
        // A start on the first day of 1970 (or the last of 3000) must not
        // walk on past the end either.
        if (!bForward && next.nYear <= kFirstYear) {
            Log(0, Named(u"SearchDateFolder", u"<< 1970年以下の検索は、できません >>"));
            ShowMessageBox(u"1970年以下の検索は、できません", kSearchCaption, MB_OK | MB_ICONQUESTION);
            return false;
        }
        if (bForward && next.nYear >= kLastYear) {
            Log(0, Named(u"SearchDateFolder", u"<< 3000年以上の検索は、できません >>"));
            ShowMessageBox(u"3000年以上の検索は、できません", kSearchCaption, MB_OK | MB_ICONQUESTION);
            return false;
        }
        current = next;
    }
}

// ---- create, edit, delete, NEXT

void CProgrammeSelectWindow::OnBnClickedBtnAdd02()
{
    const char16_t* kMethod = u"OnBnClickedBtnAdd02";
    Log(1, Named(kMethod, u"** [ 追加(日付) ] ** ボタン押下しました"));
    CMakeOaDate& dialog = *m_pMakeOaDate;
    // Create mode, with no date in the parameters; the date to offer follows in m_strInitialDate
    // once it is known.
    dialog.m_nCreate = 1;
    dialog.SetParams(m_select.LocationPath, m_select.Program, CString());

    CString strDate = LowestSelectedDate();
    bool bRefuse = false;
    if (strDate.IsEmpty()) {
        DAY today;
        LocalDay(_time64(nullptr), today);
        const CString strToday = QvsDateKey(today.nYear, today.nMonth, today.nDay);
        // With nothing selected, today is offered unless a calendar already has it. A selected
        // date that a calendar already has is refused in the same way.
        if (m_calendar1.HasDateKey(strToday) || m_calendar2.HasDateKey(strToday)) {
            bRefuse = true;
        } else {
            OnBnClickedBtnToDay();
            // The first call copies today into the second calendar, the second copies it back.
            // Both calendars then hold the same day, BroadCast has its key, and m_nActiveCalendar
            // ends at 0.
            TakeCalendarClick(true, false);
            TakeCalendarClick(false, false);
            strDate = m_select.BroadCast;
        }
    } else if (m_calendar1.HasDateKey(strDate) || m_calendar2.HasDateKey(strDate)) {
        bRefuse = true;
    }
    if (bRefuse) {
        Log(1, Named(kMethod, u"未選択なので、継続不可能"));
        QvsMessageBox(u"作成する日付を選択して下さい", CString(), MB_OK);
        return;
    }
    dialog.m_strInitialDate = strDate;
    if (dialog.DoModal() != IDOK) {
        Log(1, Named(kMethod, u"** [ 追加(日付) ] ** キャンセルしました"));
        return;
    }
    if (dialog.GetPage4().m_nTemplateLoad == 1) {
        // Fills each date the dialog returned, not just the one offered. On 0 the window is
        // refreshed but the notice below is left out; on -1 the function leaves at once.
        const int nCopied = CopyFromTemplate(dialog.GetDateList(), dialog.GetTemplateList(), true);
        if (nCopied == -1) return;
        if (nCopied == 0) {
            SetStaticInfo();
            JudgeButtonEnable(0);
            return;
        }
    }
    SetStaticInfo();
    JudgeButtonEnable(0);
    // Sent last, after the new folders were written and the window refreshed, and by the variant 5
    // window only.
    if (m_traits.nVariant == 5) NoticeNewProgBroadCast(m_select.LocationPath, m_select.Program, m_select.BroadCast);
}

void CProgrammeSelectWindow::OnBnClickedBtnUpd02()
{
    const char16_t* kMethod = u"OnBnClickedBtnUpd02";
    Log(1, Named(kMethod, u"** [ 編集(日付) ] ** ボタン押下しました"));
    CString strDate = LowestSelectedDate();
    // With nothing selected, today is edited, put through both calendars as in the add handler so
    // that the display and BroadCast agree.
    if (strDate.IsEmpty()) {
        OnBnClickedBtnToDay();
        TakeCalendarClick(true, false);
        TakeCalendarClick(false, false);
        strDate = m_select.BroadCast;
    }
    // The dialog edits the date it is prepared with: prepared without one it
    // would write line folders named by their suffixes alone.
    CMakeOaDate& dialog = *m_pMakeOaDate;
    dialog.m_nCreate = 0;
    dialog.SetParams(m_select.LocationPath, m_select.Program, strDate);
    dialog.m_strInitialDate = strDate;
    CString str;
    str.Format(u"%s[%s] パス[%s] 番組[%s] 日付[%s]", m_pEngine->GetGenreCaption().GetString(),
               m_select.LocationName.GetString(), m_select.LocationPath.GetString(), m_select.Program.GetString(),
               strDate.GetString());
    Log(0, Named(kMethod, str));
    if (dialog.DoModal() != IDOK) {
        Log(1, Named(kMethod, u"** [ 編集(日付) ] ** キャンセルしました"));
        return;
    }
    // Only -1 leaves early. After 0, a copy that stopped part-way, the window is still refreshed,
    // because some lines may have been filled.
    if (dialog.GetPage4().m_nTemplateLoad == 1 && CopyFromTemplate({strDate}, dialog.GetTemplateList(), true) == -1)
        return;
    SetStaticInfo();
    JudgeButtonEnable(0);
}

void CProgrammeSelectWindow::OnBnClickedBtnDel02()
{
    const char16_t* kMethod = u"OnBnClickedBtnDel02";
    Log(1, Named(kMethod, u"** [ 削除(日付) ] ** ボタン押下しました"));
    // Emptied here as well as at the end, because a refused or failed deletion returns with its
    // entries still in the list.
    m_arrWork.clear();
    // The first calendar is enough here, since a click in the second one has been copied into it.
    const std::vector<int> days = SelectedDays(m_calendar1);
    if (days.empty()) {
        Log(1, Named(kMethod, u"<< 未選択なので、キャンセル扱いです >>"));
        return;
    }
    CStringArray dates;
    std::vector<QVS_ENGINE_ITEM> work;
    for (int d : days) {
        const CString strDate = QvsDateKey(m_calendar1.m_selection.m_curYear, m_calendar1.m_selection.m_curMonth, d);
        AddBroadcastWork(strDate, work);
        dates.push_back(strDate);
        CString str;
        str.Format(u"%s[%s] パス[%s] 番組[%s] 日付[%s]を削除を開始します", m_pEngine->GetGenreCaption().GetString(),
                   m_select.LocationName.GetString(), m_select.LocationPath.GetString(),
                   m_select.Program.GetString(), strDate.GetString());
        Log(0, Named(kMethod, str));
    }
    // On false the selection is kept, so the operator can try again with the same days.
    if (!DeleteBroadcasts(dates, work, kMethod, u"日付放送名削除", 2)) return;

    SetStaticInfo();
    // The deleted days must not stay selected, and BroadCast must not go on naming one of them,
    // before the buttons are judged.
    ClearCalendarDays();
    m_select.BroadCast.Empty();
    JudgeButtonEnable(2);
    m_arrWork.clear();
    Log(1, Named(kMethod, u"処理終了しました"));
}

void CProgrammeSelectWindow::OnBnClickedBtnNext02()
{
    Log(0, Named(u"OnBnClickedBtnNext02", u"日付「ＮＥＸＴ表示」ボタン押下"));
    CNextTitleDlg dlg(this);
    // The dialog is told its engine, location, mode, programme and date before DoModal, so
    // BroadCast must already name the date to flag.
    dlg.m_pEngine = m_pEngine;
    dlg.SetLocation(m_select.LocationPath);
    dlg.m_nMode = 1;
    dlg.m_strProgram = m_select.Program;
    dlg.m_strFolder = m_select.BroadCast;
    // The notice goes out only when the dialog was confirmed, and names the same date that the
    // dialog was given.
    if (dlg.DoModal() == IDOK) NoticeUpdateEventEx(m_select.LocationPath, m_select.Program, m_select.BroadCast);
    Log(0, Named(u"OnBnClickedBtnNext02", u"日付「ＮＥＸＴ表示」ボタン押下 - END"));
}
