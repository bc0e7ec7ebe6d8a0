/*
 * Creates broadcasts named by their date, one for each day of a range and optionally limited to
 * ticked weekdays, or edits the line settings of one existing date. SetParams stores the location,
 * programme and date and reloads the line page through LoadProgramSettings, so the engine and the
 * create flag have to be set before it. OnInitDialog then shows either the date range controls or,
 * for an existing date, just the name row above the page. OnOK turns the input into m_arrDates and
 * calls WriteData for one date after another, which checks the page's values, copies them into
 * m_writer and runs its create or edit branch. An empty m_strOldDate is what marks a creation
 * there, and m_strName holds the date being written.
 */
#include "programme/editors/MakeOaDate.h"

#include <algorithm>
#include <ctime>

#include <QEvent>
#include <QPointer>
#include <QTimer>

#include "platform/Clock.h"
#include "platform/qt/Gdi.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/ProgramTabPage4.h"
#include "programme/windows/DateSelectDlg.h"
#include "programme/windows/ProgressDialog.h"
#include "system/base/VyrLog.h"

namespace {

// Monday first, the order of m_weekdays and of the index FilterWeekdays computes.
constexpr const char16_t* s_weekdayTexts[7] = {u" 月", u" 火", u" 水", u" 木", u" 金", u" 土", u" 日"};

// The format must contain exactly one string placeholder.
CString Fmt(const char16_t* pszFormat, const CString& strArg)
{
    CString str;
    str.Format(pszFormat, strArg.GetString());
    return str;
}

// Gives -1 as soon as a character is not a digit, and 0 for empty text; ReadDate's range checks
// turn both away. The callers pass at most four characters, so the int cannot overflow.
int Number(const CString& str)
{
    int n = 0;
    for (int i = 0; i < str.GetLength(); ++i) {
        if (str[i] < u'0' || str[i] > u'9') return -1;
        n = n * 10 + (str[i] - u'0');
    }
    return n;
}

// Local midnight of the day, normalised by the calendar; false when the
// calendar cannot give it as a time from 1970 on.
bool LocalDay(int nYear, int nMonth, int nDay, std::tm& tm)
{
    // mktime rewrites tm in place: day 31 of April comes back as 1 May, and tm_wday is filled in.
    // ReadDate and FilterWeekdays depend on these two effects.
    tm = std::tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    // A negative value lets the library decide whether daylight-saving time applies on that day.
    tm.tm_isdst = -1;
    // mktime reports failure as -1, and a time before the epoch is refused by the same test. In a
    // zone ahead of UTC that includes local midnight of 19700101.
    return std::mktime(&tm) >= 0;
}

// Zero-padded fields of fixed width make text order equal to date order, which MakeDateList's
// comparison with the end date needs.
CString DateText(const std::tm& tm)
{
    CString str;
    str.Format(u"%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return str;
}

} // namespace

CMakeOaDate::CMakeOaDate(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(404, 170), u"ＭＳ Ｐゴシック", 10, pParent),
      m_pPage4(std::make_unique<CProgramTabPage4>()), m_name(this, ES_AUTOHSCROLL), m_start(this, ES_AUTOHSCROLL),
      m_end(this, ES_AUTOHSCROLL), m_ok(this), m_cancel(this), m_weekdayMode(this), m_from(this), m_to(this),
      m_until(this), m_days(this), m_label(this), m_allLabel(this), m_calStart(this), m_calEnd(this), m_allOn(this),
      m_allOff(this), m_pMaster(std::make_unique<CQVSProgramDataEnv>()), m_writer(u"CMakeOaDate")
{
    // Array elements cannot be given the dialog in the initialiser list the way the single
    // controls are, so they get their parent here.
    for (auto& b : m_weekdays) b.setParent(this);
    m_group.setParent(this);
    SetWindowText(CString(u"放送作成"));
    SetDefID(IDOK);
    // Returns at once while no engine is set; SetParams repeats the load with the real paths.
    LoadProgramSettings();
}

CMakeOaDate::~CMakeOaDate() = default;

// Without an engine the variant is 0, so no line page is made and IsTagPage4DataOK finds no line
// to accept.
int CMakeOaDate::Variant() const { return m_pEngine ? m_pEngine->GetProgManagementFlag() : 0; }

void CMakeOaDate::Log(int nLevel, int nType, const CString& strMessage) const
{
    if (m_pEngine && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strMessage, 1);
}

void CMakeOaDate::Fail(const CString& strText) const { ShowMessageBox(strText, m_strCaption, MB_OK | MB_ICONERROR); }

void CMakeOaDate::SetParams(const CString& strLocation, const CString& strProgram, const CString& strDate)
{
    m_strLocation = strLocation;
    m_strProgram = strProgram;
    // m_strOldDate keeps the fact that a date was given, while OnOK overwrites m_strName for each
    // date it writes.
    m_strName = m_strOldDate = strDate;
    m_strCaption = m_nCreate == 1 ? u"日付放送名作成" : u"日付放送名編集";
    LoadProgramSettings();
}

void CMakeOaDate::LoadProgramSettings()
{
    if (!m_pEngine) return;
    CProgramTabPage4& page = *m_pPage4;
    page.m_pEngine = m_pEngine;
    CQVSProgramDataEnv& master = *m_pMaster;
    // The same master object serves every load, so the values of an earlier programme are cleared
    // before the new paths are set and read.
    master.ResetValues();
    master.SetEngine(m_pEngine);
    master.SetPaths(m_strLocation, m_strLocation + m_strProgram);
    master.Load();
    page.m_nPageMaxFlag = master.m_nPageMaxFlag;
    page.m_nItemMax = master.m_nPageMax;
    page.m_strTemplatePath = master.GetTemplate();
    page.m_nHideAfterEnd = master.m_nProgramVisible;
    page.SetNextTitleFlag(master.GetNextTitleFlag());
    // For an existing date the line flags come from the line folders found for it, not from the
    // programme's master values.
    if (m_nCreate == 0) {
        const CString strDate = m_strLocation + m_strProgram + u"\\" + m_strName;
        m_writer.m_pEngine = m_pEngine;
        m_writer.m_arrLineFolders.clear();
        m_writer.CollectLineFolders(strDate);
        CStringArray lines;
        m_writer.GetLines(lines);
        int nFlags[8] = {};
        CString strLast;
        // Entries 0 to 3 of the line list belong to group A and 4 to 7 to group B: a folder
        // matching lines[5] sets nFlags[5] and so m_nLineFlagB[1]. Entries past the eighth are
        // ignored. strLast ends up as the last line in list order that has a folder.
        for (size_t j = 0; j < lines.size() && j < 8; ++j)
            for (const CString& strFound : m_writer.m_arrLineFolders)
                if (strFound == lines[j]) {
                    nFlags[j] = 1;
                    strLast = lines[j];
                    break;
                }
        for (int n = 0; n < 4; ++n) {
            master.m_nLineFlagA[n] = nFlags[n];
            master.m_nLineFlagB[n] = nFlags[4 + n];
        }
        // The list belongs to the writer and is used again by the write, so the folders collected
        // for this lookup must not stay in it.
        m_writer.m_arrLineFolders.clear();
        CQvsScDataEx extension;
        // The line's text is appended to the date without a separator, so it forms part of the
        // folder's name. If no line matched, strLast is empty and the path is that of the date
        // folder itself.
        extension.SetFolder(strDate + strLast + u"\\");
        extension.Load();
        page.SetNextTitleFlag(extension.GetNextTitleFlag());
    }
    for (int n = 0; n < 4; ++n) {
        page.m_nLineA[n] = master.m_nLineFlagA[n];
        page.m_nLineB[n] = master.m_nLineFlagB[n];
    }
}

BOOL CMakeOaDate::OnInitDialog()
{
    const struct {
        CWnd* pWnd;
        int nID;
        RECT rc;
    } places[] = {
        {&m_label, IDC_LABEL, {5, 9, 80, 21}},           {&m_name, IDC_NAME, {82, 8, 240, 21}},
        {&m_ok, IDOK, {290, 7, 342, 22}},                {&m_cancel, IDCANCEL, {346, 7, 398, 22}},
        {&m_from, IDC_FROM_LABEL, {5, 31, 50, 43}},      {&m_start, IDC_START, {52, 30, 110, 43}},
        {&m_calStart, IDC_START_CALENDAR, {112, 30, 126, 43}}, {&m_to, IDC_TO_LABEL, {130, 31, 150, 43}},
        {&m_end, IDC_END, {152, 30, 210, 43}},           {&m_calEnd, IDC_END_CALENDAR, {212, 30, 226, 43}},
        {&m_until, IDC_UNTIL_LABEL, {230, 31, 250, 43}}, {&m_weekdayMode, IDC_WEEKDAY_MODE, {5, 50, 120, 62}},
        {&m_group, IDC_GROUP, {5, 66, 398, 100}},        {&m_days, IDC_DAYS_LABEL, {10, 70, 60, 80}},
        {&m_allLabel, IDC_ALL_LABEL, {250, 84, 290, 96}}, {&m_allOn, IDC_ALL_ON, {292, 83, 330, 96}},
        {&m_allOff, IDC_ALL_OFF, {334, 83, 372, 96}},
    };
    for (const auto& p : places) {
        PlaceItem(p.pWnd, p.rc);
        p.pWnd->SetDlgCtrlID(p.nID);
        p.pWnd->show();
    }
    // The group only carries its enabled state: its face would cover the
    // weekday boxes drawn inside it.
    m_group.hide();
    // Boxes are 31 wide at a pitch of 33, so the seventh runs from 208 to 239 and ends before the
    // label at 250. Their IDs run on from IDC_MONDAY in the same order.
    for (int n = 0; n < 7; ++n) {
        const int x = 10 + 33 * n;
        PlaceItem(&m_weekdays[n], RECT{x, 83, x + 31, 96});
        m_weekdays[n].SetDlgCtrlID(IDC_MONDAY + n);
        m_weekdays[n].show();
    }
    // Each handler captures the control ID by value, so the IDs must have been assigned by the
    // placing loop above. The weekday boxes have no handler here; their ticks are read when the
    // dates are filtered.
    for (CKWButton* p : {&m_ok, &m_cancel, &m_weekdayMode, &m_calStart, &m_calEnd, &m_allOn, &m_allOff}) {
        const UINT nID = static_cast<UINT>(p->GetDlgCtrlID());
        p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    // The edit's own line takes the focus and the clicks.
    for (CKWEdit* p : {&m_start, &m_end}) {
        // The filter goes on the edit and its descendants, because the events arrive at the inner
        // widget; eventFilter climbs back to the edit.
        p->installEventFilter(this);
        for (QWidget* pChild : p->findChildren<QWidget*>()) pChild->installEventFilter(this);
    }

    SetWindowText(m_strCaption);
    setWindowTitle(QString::fromUtf16(m_strCaption.GetString()));
    m_name.SetWindowText(CString());
    // Stays false if the page is not created, which keeps OnOK from reading controls that do not
    // exist.
    m_bPage4Made = false;
    // Taken before the resize below; the page's position is computed from this original height.
    const int H = height();
    if (m_pEngine && (Variant() == 4 || Variant() == 5)) {
        // The name is a date and is shown for information, not typed.
        m_name.EnableWindow(FALSE);
        for (CKWEdit* p : {&m_name, &m_start, &m_end}) p->setFont(m_pEngine->GetFont(0));
        CProgramTabPage4& page = *m_pPage4;
        page.m_nProgramLevel = 0;
        page.m_nCreate = m_nCreate;
        page.m_nLayout = 1;
        if (page.Create(this)) {
            m_bPage4Made = true;
            const int h = page.height();
            const bool bCreate = m_nCreate == 1;
            // With H = 300 and h = 500, creating gives a dialog height of 700 and a page at y =
            // 270 with height min(444, 430) = 430. Editing gives a dialog height of 575 and a page
            // at y = max(30, 145) = 145, again 430 high.
            resize(width(), bCreate ? H + h - 100 : H + h - 225);
            // Editing shows the name row alone above the page.
            const int y = bCreate ? H - 30 : std::max(30, H + h - 655);
            // The dialog's height counts its frame on the platform the
            // sizes come from; here it is the client's, so the page is kept
            // inside it.
            page.setGeometry(0, y, page.width(), std::max(0, std::min(h - 56, height() - y)));
            page.show();
        }
    }

    const struct {
        CWnd* p;
        const char16_t* psz;
    } texts[] = {
        {&m_label, u"日付放送名(&N)"}, {&m_from, u"作成日付"}, {&m_to, u"から"}, {&m_weekdayMode, u" 曜日を指定して作成"},
        {&m_days, u" 放送曜日 "},     {&m_allLabel, u"すべてを"}, {&m_allOn, u"選択"}, {&m_allOff, u"解除"},
        {&m_ok, u"ＯＫ"},             {&m_cancel, u"キャンセル"},
    };
    for (const auto& t : texts) {
        if (auto* pLabel = dynamic_cast<KWStatic*>(t.p)) {
            pLabel->SetText(t.psz);
            // The same colour at top and bottom matches the flat background that OnPaint fills
            // with colour 2.
            if (m_pEngine) pLabel->m_crTop = pLabel->m_crBottom = m_pEngine->GetColor(2);
        } else if (auto* pButton = dynamic_cast<CKWButton*>(t.p)) {
            pButton->m_strText = t.psz;
            pButton->SetWindowText(CString(t.psz));
        }
    }
    m_until.hide();
    const CString strOff = m_pEngine ? m_pEngine->GetCheckSkinPath(0) : CString();
    const CString strOn = m_pEngine ? m_pEngine->GetCheckSkinPath(1) : CString();
    // Index -1 stands for the weekday mode box, so it gets the same check box set-up as the seven
    // days but keeps the text given above.
    for (int n = -1; n < 7; ++n) {
        CKWButton& box = n < 0 ? m_weekdayMode : m_weekdays[n];
        if (n >= 0) {
            box.m_strText = s_weekdayTexts[n];
            box.SetWindowText(CString(s_weekdayTexts[n]));
        }
        box.m_nStyle = 1;
        box.m_bChecked = true;
        box.m_strImage1 = strOn;
        box.m_strImage2 = strOff;
        box.RebuildImages();
    }
    for (const auto& [p, n] : {std::pair{&m_calStart, 0}, std::pair{&m_calEnd, 0}}) {
        (void)n;
        p->m_strImage1 = m_pEngine ? m_pEngine->GetCalendarSkinPath(0) : CString();
        p->m_strImage2 = m_pEngine ? m_pEngine->GetCalendarSkinPath(1) : CString();
        p->RebuildImages();
    }
    EnableWeekdays(true);

    // A name means an existing date: the range and weekday controls have no use and are hidden,
    // leaving the name and the line page.
    if (!m_strName.IsEmpty()) {
        m_name.SetWindowText(m_strName);
        m_start.EnableWindow(FALSE);
        m_end.EnableWindow(FALSE);
        for (CWnd* p : std::initializer_list<CWnd*>{&m_start, &m_end, &m_calStart, &m_calEnd, &m_weekdayMode,
                                                    &m_from, &m_to, &m_until, &m_days, &m_allLabel, &m_allOn,
                                                    &m_allOff})
            p->hide();
        for (auto& b : m_weekdays) b.hide();
    } else {
        CString strDate = m_strInitialDate;
        if (strDate.IsEmpty()) {
            SYSTEMTIME now{};
            GetLocalTime(&now);
            strDate.Format(u"%04d%02d%02d", int(now.wYear), int(now.wMonth), int(now.wDay));
        }
        // Both fields start on the same day and every weekday is ticked, so pressing OK straight
        // away asks for that one date.
        m_start.SetWindowText(strDate);
        m_end.SetWindowText(strDate);
        m_start.m_bLightLook = m_end.m_bLightLook = true;
    }
    return TRUE;
}

void CMakeOaDate::OnPaint()
{
    if (!m_pEngine) {
        CKwTemplateDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_pEngine->GetColor(2));
}

// Disabling also clears the ticks, and enabling does not bring them back. After the mode is
// switched off and on again, no day is ticked until the user chooses some.
void CMakeOaDate::EnableWeekdays(bool bEnable)
{
    for (auto& b : m_weekdays) {
        b.EnableWindow(bEnable ? TRUE : FALSE);
        b.m_nState = bEnable ? 0 : 3;
        if (!bEnable) b.m_bChecked = false;
        b.Invalidate();
    }
    m_allOn.EnableWindow(bEnable ? TRUE : FALSE);
    m_allOff.EnableWindow(bEnable ? TRUE : FALSE);
}

// Reads the state the box has after the click, so the button must have switched m_bChecked before
// it notifies.
void CMakeOaDate::OnBnClickedWeekdayMode()
{
    const bool bOn = m_weekdayMode.m_bChecked;
    m_group.EnableWindow(bOn ? TRUE : FALSE);
    EnableWeekdays(bOn);
    Invalidate();
}

void CMakeOaDate::OnBnClickedAllWeekdays(bool bCheck)
{
    for (auto& b : m_weekdays) {
        // The flag is written directly, so each box has to be told to redraw.
        b.m_bChecked = bCheck;
        b.Invalidate();
    }
}

void CMakeOaDate::OnBnClickedCalendar(int nID)
{
    CDateSelectDlg picker;
    picker.m_pEngine = m_pEngine;
    picker.m_strTitle = nID == IDC_START_CALENDAR ? u"開始日時設定" : u"終了日時設定";
    picker.SetMondayFirst();
    int nYear = -1, nMonth = -1, nDay = -1;
    // Here a result of 0 means go on, unlike the IDOK of this dialog. The field keeps its text
    // unless the picker also delivers a date.
    if (picker.DoModal() != 0 || !picker.GetSelectedDate(nYear, nMonth, nDay)) return;
    CString strDate;
    strDate.Format(u"%04d%02d%02d", nYear, nMonth, nDay);
    (nID == IDC_START_CALENDAR ? m_start : m_end).SetWindowText(strDate);
}

void CMakeOaDate::OnEnSetfocusDate(CKWEdit& edit)
{
    edit.SetSel(0, -1);
    // A click that gave the focus places its caret afterwards: the whole
    // text is selected again once the click is through.
    QPointer<CKWEdit> pEdit(&edit);
    // The timer runs once the pending events are handled. Focus may have moved on by then, so the
    // text is selected only if the edit still has it.
    QTimer::singleShot(0, &edit, [pEdit] {
        if (pEdit && pEdit->hasFocus()) pEdit->SetSel(0, -1);
    });
}

bool CMakeOaDate::eventFilter(QObject* pObject, QEvent* pEvent)
{
    CKWEdit* pEdit = nullptr;
    // Climbs from the object that got the event towards the dialog to find which date edit, if
    // either, contains it.
    for (QObject* p = pObject; p != nullptr && p != this; p = p->parent())
        if (p == &m_start) pEdit = &m_start;
        else if (p == &m_end) pEdit = &m_end;
    if (pEdit != nullptr) {
        if (pEvent->type() == QEvent::FocusIn) {
            OnEnSetfocusDate(*pEdit);
            // Remembers the edit that has just gained focus, so that only the first mouse release
            // in it selects the whole text; later clicks place the caret as usual. Focus gained by
            // keyboard sets this too, so the first click after tabbing in also selects everything.
            m_pClickFocused = pEdit;
        } else if (pEvent->type() == QEvent::MouseButtonRelease && m_pClickFocused == pEdit) {
            // The click that gave the focus ends here: its caret gives way
            // to the whole text.
            m_pClickFocused = nullptr;
            QTimer::singleShot(0, pEdit, [pEdit] { pEdit->SetSel(0, -1); });
        } else if (pEvent->type() == QEvent::FocusOut) {
            m_pClickFocused = nullptr;
        }
    }
    // The event is passed on in every case; the filter only observes it.
    return CKwTemplateDialog::eventFilter(pObject, pEvent);
}

BOOL CMakeOaDate::OnCommand(UINT nID)
{
    switch (nID) {
    case IDOK: OnOK(); return TRUE;
    case IDC_WEEKDAY_MODE: OnBnClickedWeekdayMode(); return TRUE;
    case IDC_ALL_ON: OnBnClickedAllWeekdays(true); return TRUE;
    case IDC_ALL_OFF: OnBnClickedAllWeekdays(false); return TRUE;
    case IDC_START_CALENDAR:
    case IDC_END_CALENDAR: OnBnClickedCalendar(static_cast<int>(nID)); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

// Accepts exactly eight digits that name a real calendar day and returns 1; strDate is left
// untouched on failure.
int CMakeOaDate::ReadDate(const CString& strText, CString& strDate)
{
    // Only the first character is tested here. A non-digit further on makes Number return -1,
    // which the ranges below reject.
    if (strText.GetLength() != 8 || strText[0] < u'0' || strText[0] > u'9') return 0;
    const int nYear = Number(strText.Left(4)), nMonth = Number(strText.Mid(4, 2)), nDay = Number(strText.Right(2));
    if (nYear < 1970 || nYear > 3000 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31) return 0;
    std::tm tm{};
    if (!LocalDay(nYear, nMonth, nDay, tm)) return 0;
    CString strWanted;
    strWanted.Format(u"%04d%02d%02d", nYear, nMonth, nDay);
    // Comparing the normalised day with the input catches days a month does not have: 20230229
    // becomes 20230301 and is refused, while 20240229 comes back unchanged.
    if (DateText(tm) != strWanted) return 0;
    strDate = strWanted;
    return 1;
}

// Fills the list with each day from start to end, both included; it stays empty if the start
// cannot be converted or lies after the end.
void CMakeOaDate::MakeDateList(const CString& strStart, const CString& strEnd, CStringArray& dates)
{
    dates.clear();
    std::tm tm{};
    if (!LocalDay(Number(strStart.Left(4)), Number(strStart.Mid(4, 2)), Number(strStart.Right(2)), tm)) return;
    // Noon steps clear of any daylight-saving change at midnight.
    for (int nDay = tm.tm_mday;; ++nDay) {
        // Each round starts from a fresh copy because mktime rewrites its argument. nDay simply
        // runs past the month's end: from 20240430 to 20240502 it takes 30, 31 and 32, giving
        // 0430, 0501 and 0502, and 33 ends the loop.
        std::tm day = tm;
        day.tm_mday = nDay;
        day.tm_hour = 12;
        day.tm_isdst = -1;
        std::mktime(&day);
        const CString strDate = DateText(day);
        if (strDate > strEnd) break;
        dates.push_back(strDate);
    }
}

void CMakeOaDate::FilterWeekdays(CStringArray& dates) const
{
    CStringArray kept;
    for (const CString& strDate : dates) {
        std::tm tm{};
        if (!LocalDay(Number(strDate.Left(4)), Number(strDate.Mid(4, 2)), Number(strDate.Right(2)), tm)) continue;
        // tm_wday counts from Sunday = 0 while the boxes start on Monday. For 20240401, a Monday,
        // (1 + 6) % 7 = 0; a Sunday gives 6.
        if (m_weekdays[(tm.tm_wday + 6) % 7].m_bChecked) kept.push_back(strDate);
    }
    dates = kept;
}

// Works out the dates, then writes them one by one behind a progress window. An input error leaves
// the dialog open with nothing written; a failed write also leaves it open, but dates finished
// earlier remain.
void CMakeOaDate::OnOK()
{
    if (m_nCreate == 1 && m_strOldDate.IsEmpty()) {
        CString strStart, strEnd;
        const char16_t* pszError = nullptr;
        if (!GetStartDate(strStart)) pszError = u"開始日付が正しくありません";
        else if (!GetEndDate(strEnd)) pszError = u"終了日付が正しくありません";
        else if (!CheckDateOrder(strStart, strEnd)) pszError = u"開始日付<=終了日付になっていません";
        if (!pszError) {
            MakeDateList(strStart, strEnd, m_arrDates);
            // With the mode off the range is taken whole, whatever the weekday boxes hold.
            if (m_weekdayMode.m_bChecked) {
                bool bAny = false;
                for (const auto& b : m_weekdays) bAny = bAny || b.m_bChecked;
                if (!bAny) pszError = u"放送曜日を選択して下さい";
                else {
                    FilterWeekdays(m_arrDates);
                    if (m_arrDates.empty()) pszError = u"作成日付範囲に、放送曜日に該当する日付がありません";
                }
            }
        }
        if (pszError) {
            Fail(pszError);
            return;
        }
    } else {
        // An existing date goes through the same loop as a list of one.
        m_arrDates = {m_strName};
    }
    // Brings the page's controls into its fields before the loop, since PrepareWriter copies the
    // fields and not the controls.
    if (m_bPage4Made) m_pPage4->GetScrData();

    CProgressDialog progress(0);
    progress.TitleText = u"環境構築";
    progress.RangeUpper = static_cast<int>(m_arrDates.size());
    progress.Step = 1;
    progress.Create(this);
    CWnd* pText1 = progress.GetDlgItem(CProgressDialog::kText1Id);
    CWnd* pText2 = progress.GetDlgItem(CProgressDialog::kText2Id);
    if (pText1) pText1->SetWindowText(CString(u"環境作成の準備をしています"));
    if (pText2) pText2->SetWindowText(CString());
    CQvsProgressOfDialog bar(progress);
    // Settled once before the loop. While creating, m_strOldDate has to stay empty, because
    // WriteData chooses its branch by it.
    const bool bEdit = !m_strOldDate.IsEmpty();
    CStringArray written;
    for (size_t i = 0; i < m_arrDates.size(); ++i) {
        const CString strDate = m_arrDates[i];
        bar.PumpMessages();
        bar.SetBarPos(static_cast<int>(i + 1));
        // WriteData builds its path from m_strName, so this has to be set before the call.
        m_strName = strDate;
        if (bEdit) m_strOldDate = strDate;
        if (pText1) pText1->SetWindowText(Fmt(u"[%s]フォルダ作成中。。。", strDate));
        if (pText2) pText2->SetWindowText(CString());
        if (!WriteData(bar)) {
            // Leaves just the dates completed before the failure, so the list never names one
            // whose write did not succeed.
            m_arrDates = written;
            progress.DestroyWindow();
            return;
        }
        // The date's folders exist now: it is reported whatever the answer.
        written.push_back(strDate);
        bar.PumpMessages();
        if (progress.CancelRequested) {
            // Cleared before asking: after a No the loop goes on and asks again only if cancel is
            // requested anew.
            progress.CancelRequested = 0;
            if (ShowMessageBox(u"処理を中断しますか?", u"中断確認", MB_YESNO | MB_ICONQUESTION) == IDYES) break;
        }
    }
    // A confirmed break still ends with IDOK. If five dates were asked for and the user stops
    // after the third, the caller finds those three in m_arrDates.
    m_arrDates = written;
    progress.DestroyWindow();
    EndDialog(IDOK);
}

// Copies the page's current values into the writer, and runs again for each date. The writer's
// folder and template lists are not touched here; WriteData resets them.
void CMakeOaDate::PrepareWriter()
{
    CQvsBroadcastWriter& w = m_writer;
    w.m_pEngine = m_pEngine;
    w.m_strLocation = m_strLocation;
    w.m_strProgram = m_strProgram;
    w.m_strCaption = m_strCaption;
    w.m_nCreate = m_nCreate;
    const CProgramTabPage4& p = *m_pPage4;
    for (int n = 0; n < 4; ++n) {
        // The writer keeps the eight flags in one array, group A in 0 to 3 and group B in 4 to 7,
        // the order LoadProgramSettings uses for the line list.
        w.m_line.nLineFlags[n] = p.m_nLineA[n];
        w.m_line.nLineFlags[4 + n] = p.m_nLineB[n];
    }
    w.m_line.nPageMaxFlag = p.m_nPageMaxFlag;
    w.m_line.nItemMax = p.m_nItemMax;
    w.m_line.strTemplatePath = p.m_strTemplatePath;
    w.m_line.strNextTitleFlag = m_pPage4->GetNextTitleFlag();
}

// Returns 1 if the values can be written; otherwise 0, with the text of the first rule that failed
// in strError.
int CMakeOaDate::IsTagPage4DataOK(CString& strError)
{
    strError.Empty();
    if (m_pEngine && m_pEngine->GetSettings().nSystemShowFlag == 1 && m_bPage4Made) m_pPage4->GetScrData();
    const CProgramTabPage4& p = *m_pPage4;
    // Variant 4 offers both groups and variant 5 only group A. In other variants the count stays
    // 0, so the check ends with the message that no line is chosen.
    int nBoxes = 0;
    if (Variant() == 4) nBoxes = 8;
    else if (Variant() == 5) nBoxes = 4;
    bool bAny = false;
    for (int n = 0; n < nBoxes; ++n) bAny = bAny || (n < 4 ? p.m_nLineA[n] : p.m_nLineB[n - 4]) == 1;
    // The item limit depends on the page flag: 400 items pass the general range of 40 to 600 but
    // are refused when the flag is 2, where 300 is the most.
    if (!bAny) strError = u"系統にチェックがありません。最低１つは、チェックして下さい";
    else if (p.m_nItemMax < 40 || p.m_nItemMax > 600) strError = u"項目MAX値は、40以上、600以下を指定して下さい";
    else if (p.m_nPageMaxFlag == 2 && p.m_nItemMax > 300) strError = u"1項目200の場合は、最大300項目しか作成できません";
    return strError.IsEmpty() ? 1 : 0;
}

// Writes the date in m_strName and returns 1 on success. A failed check is logged and shown from
// here; a failure inside the writer is only passed on as 0.
int CMakeOaDate::WriteData(IQvsBroadcastProgress& progress)
{
    const CString strPath = m_strLocation + m_strProgram + u"\\" + m_strName;
    progress.SetStepText(u"系統設定の内容をチェック");
    CString strError;
    if (!IsTagPage4DataOK(strError)) {
        Log(2, 5, Fmt(u"CMakeOaDate::WriteData [%s]", strError));
        Fail(strError);
        return 0;
    }
    PrepareWriter();
    // The writer is reused for each date, so entries from the previous one must go before new ones
    // are collected.
    m_writer.m_arrLineFolders.clear();
    m_writer.m_arrTemplates.clear();
    // Has to follow the clearing above, or the folders collected from the template would be lost
    // again.
    if (m_pPage4->m_nTemplateLoad == 1) m_writer.CollectLineFolders(m_pPage4->m_strTemplatePath);
    const int nDone = m_strOldDate.IsEmpty() ? m_writer.RunCreateBranch(progress, strPath)
                                             : m_writer.RunEditBranch(progress, strPath);
    if (!nDone) return 0;
    // Reached only after a successful branch, so a failed date gets no closing lines in the log.
    m_writer.LogClosingLines();
    return 1;
}
