#include "programme/windows/ProgrammeSelectWindow.h"

#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWGuideCtrl2.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/MakeOaDate.h"
#include "programme/editors/MakeProgram.h"
#include "system/base/VyrLog.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QResizeEvent>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

constexpr UINT kVkReturn = 0x0D, kVkEscape = 0x1B, kVkF5 = 0x74;
constexpr UINT kWmKeyDown = 0x0100, kWmLButtonDown = 0x0201;
constexpr COLORREF kWindowColour = 0x555555;
constexpr COLORREF kFlatTop = 0x4E4E4E, kFlatBottom = 0x2E2E2E;
// The result string of a composition is read into a buffer of this many
// bytes, as the input method hands it over; more is cut off.
constexpr int kImeResultBytes = 512;

const char16_t* const s_lineSuffixes[8] = {u".T1A", u".T2A", u".T3A", u".T4A",
                                           u".T1B", u".T2B", u".T3B", u".T4B"};

const char16_t* const s_guideTexts[6] = {
    u"閲覧のみできます",
    u"番組を選択して下さい",
    u"日付/使い回しを選択して下さい",
    u"開くボタンで、スケジュールを確認できます",
    u"ジャンルを選択して下さい",
    u"日付/使い回しを選択して下さい。※ 紫色で囲まれた放送データは、旧LUMORAのデータです。",
};

// Template items that keep their template place (dialog units); the rest
// are placed by the layout whenever the window is sized.
struct PLACE { int nID; int x, y, cx, cy; };
constexpr PLACE s_places[] = {
    {CProgrammeSelectWindow::IDC_GENRE_CAPTION, 3, 4, 36, 13},
    {CProgrammeSelectWindow::IDC_GENRE_COMBO, 41, 4, 110, 13},
    {CProgrammeSelectWindow::IDC_PLAYLIST_CAPTION, 156, 4, 60, 13},
    // Wide and tall enough for the caption's text area, and left of the
    // search edit the layout places at 496 pixels.
    {CProgrammeSelectWindow::IDC_SEARCH_CAPTION, 240, 4, 70, 20},
    {CProgrammeSelectWindow::IDC_SERVER1, 222, 4, 66, 13},
    {CProgrammeSelectWindow::IDC_SERVER2, 292, 4, 66, 13},
    {CProgrammeSelectWindow::IDC_OPEN2, 540, 330, 80, 26},
    {CProgrammeSelectWindow::IDC_PROG_LIST, 3, 34, 400, 280},
    {CProgrammeSelectWindow::IDC_STATIC_LIST, 420, 210, 210, 140},
    {CProgrammeSelectWindow::IDC_SHOW_ENDED, 3, 21, 110, 11},
};
constexpr int kTemplateWidthDlu = 640, kTemplateHeightDlu = 384;

bool IsFolder(const CString& strPath)
{
    std::error_code ec;
    return std::filesystem::is_directory(kw::LocalPath(strPath), ec);
}

bool HasUsableSecondPath(const CString& strPath) { return strPath.Find(u'\\', 2) >= 2; }

// The painted caption shows its stored text; the window text follows it.
void SetCaption(KWStatic& caption, const CString& strText)
{
    caption.SetWindowText(strText);
    caption.SetText(strText);
}

CString MonthCaption(int nYear, int nMonth)
{
    CString str;
    str.Format(u"%d年%2d月", nYear, nMonth);
    return str;
}

bool LocalParts(int64_t t, tm& parts)
{
    const time_t tt = static_cast<time_t>(t);
    return localtime_r(&tt, &parts) != nullptr;
}

bool IsAncestorOrSelf(const QWidget* pAncestor, const QObject* pObject)
{
    const auto* pWidget = qobject_cast<const QWidget*>(pObject);
    return pWidget != nullptr && (pWidget == pAncestor || pAncestor->isAncestorOf(pWidget));
}

UINT VirtualKeyOf(int nQtKey)
{
    switch (nQtKey) {
    case Qt::Key_Return: case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_F5: return kVkF5;
    default: return 0;
    }
}

} // namespace

bool QvsParseEditDate(const CString& strYear, const CString& strMonth, const CString& strDay, QVS_EDIT_DATE& date)
{
    CString y = strYear, m = strMonth, d = strDay;
    y.Trim(u' ');
    m.Trim(u' ');
    d.Trim(u' ');
    if (y.GetLength() != 4) return false;
    int values[3] = {};
    const CString* texts[3] = {&y, &m, &d};
    for (int i = 0; i < 3; ++i) {
        const CString& s = *texts[i];
        if (s.IsEmpty() || s[0] < u'0' || s[0] > u'9') return false;
        // The leading digits count, as the C library reads a number; a
        // value too long for any date is refused before it can overflow.
        int n = 0, k = 0;
        for (; k < s.GetLength() && s[k] >= u'0' && s[k] <= u'9'; ++k) {
            n = n * 10 + (s[k] - u'0');
            if (n > 9999) return false;
        }
        values[i] = n;
    }
    if (values[1] < 1 || values[1] > 12 || values[2] < 1 || values[2] > 31) return false;
    if (values[0] < 1970 || values[0] > 3000) return false;
    date = {values[0], values[1], values[2]};
    return true;
}

CProgrammeSelectWindow::CProgrammeSelectWindow(UINT nIDTemplate, const QVS_SELECT_TRAITS& traits,
                                               CQvsScSelectInit* pEngine)
    : CKwTemplateDialog(nIDTemplate, CSize(kTemplateWidthDlu, kTemplateHeightDlu), u"MS Shell Dlg", 9, nullptr),
      m_pEngine(pEngine), m_tCurrent(_time64(nullptr)), m_calendar1(this), m_calendar2(this),
      m_staticGenre(this), m_staticPlaylist(this), m_staticCalendar(this), m_staticMonth2(this),
      m_staticDateBack(this), m_staticMonth1(this), m_staticYear(this), m_staticMonth(this), m_staticDay(this),
      m_staticLine(this), m_staticSearch(this), m_editSearch(this), m_editYear(this), m_editMonth(this),
      m_editDay(this), m_btnShowEnded(this), m_btnStaticToggle(this), m_btnProgAdd(this), m_btnProgEdit(this),
      m_btnProgNext(this), m_btnProgCopy(this), m_btnProgDelete(this), m_btnDateAdd(this), m_btnDateEdit(this),
      m_btnDateNext(this), m_btnDateDelete(this), m_btnStaticAdd(this), m_btnStaticEdit(this),
      m_btnStaticNext(this), m_btnStaticDelete(this), m_btnToday(this), m_btnPrevMonth(this), m_btnNextMonth(this),
      m_btnSearchBack(this), m_btnSearchForward(this), m_btnOpen(this), m_btnSearchClear(this), m_btnOpen2(this),
      m_btnServer1(this), m_btnServer2(this), m_placeProgramList(this), m_placeStaticList(this),
      m_placeGenreCombo(this), m_traits(traits)
{
    for (CKWButton& box : m_lineBoxes) box.setParent(this);
    m_pMakeProgram = std::make_unique<CMakeProgram>();
    m_pMakeBroadcast = std::make_unique<CMakeBroadcast>();
    m_pMakeOaDate = std::make_unique<CMakeOaDate>();
    m_pMakeProgram->m_pEngine = m_pMakeBroadcast->m_pEngine = m_pMakeOaDate->m_pEngine = pEngine;
    m_calendar1.m_pEngine = m_calendar2.m_pEngine = pEngine;
    m_bResizableHost = true;
    MakeControls();
}

CProgrammeSelectWindow::~CProgrammeSelectWindow()
{
    OnDestroy();
}

struct CProgrammeSelectWindow::TEMPLATE_ITEM {
    CWnd* pWnd;
    int nID;
};

void CProgrammeSelectWindow::MakeControls()
{
    const TEMPLATE_ITEM items[] = {
        {&m_staticGenre, IDC_GENRE_CAPTION}, {&m_staticPlaylist, IDC_PLAYLIST_CAPTION},
        {&m_staticCalendar, IDC_CALENDAR_CAPTION}, {&m_staticMonth2, IDC_MONTH2_CAPTION},
        {&m_staticDateBack, IDC_DATE_BACK}, {&m_staticMonth1, IDC_MONTH1_CAPTION},
        {&m_staticYear, IDC_YEAR_LABEL}, {&m_staticMonth, IDC_MONTH_LABEL}, {&m_staticDay, IDC_DAY_LABEL},
        {&m_staticLine, IDC_LINE_CAPTION}, {&m_staticSearch, IDC_SEARCH_CAPTION}, {&m_editSearch, IDC_SEARCH_EDIT},
        {&m_editYear, IDC_YEAR}, {&m_editMonth, IDC_MONTH}, {&m_editDay, IDC_DAY},
        {&m_btnShowEnded, IDC_SHOW_ENDED}, {&m_btnStaticToggle, IDC_STATIC_TOGGLE}, {&m_btnProgAdd, IDC_PROG_ADD},
        {&m_btnProgEdit, IDC_PROG_EDIT}, {&m_btnProgNext, IDC_PROG_NEXT}, {&m_btnProgCopy, IDC_PROG_COPY},
        {&m_btnProgDelete, IDC_PROG_DELETE}, {&m_btnDateAdd, IDC_DATE_ADD}, {&m_btnDateEdit, IDC_DATE_EDIT},
        {&m_btnDateNext, IDC_DATE_NEXT}, {&m_btnDateDelete, IDC_DATE_DELETE}, {&m_btnStaticAdd, IDC_STATIC_ADD},
        {&m_btnStaticEdit, IDC_STATIC_EDIT}, {&m_btnStaticNext, IDC_STATIC_NEXT},
        {&m_btnStaticDelete, IDC_STATIC_DELETE}, {&m_btnToday, IDC_TODAY}, {&m_btnPrevMonth, IDC_PREV_MONTH},
        {&m_btnNextMonth, IDC_NEXT_MONTH}, {&m_btnSearchBack, IDC_SEARCH_BACK},
        {&m_btnSearchForward, IDC_SEARCH_FORWARD}, {&m_btnOpen, IDC_OPEN}, {&m_btnSearchClear, IDC_SEARCH_CLEAR},
        {&m_btnOpen2, IDC_OPEN2}, {&m_btnServer1, IDC_SERVER1}, {&m_btnServer2, IDC_SERVER2},
        {&m_calendar1, IDC_CALENDAR1}, {&m_calendar2, IDC_CALENDAR2}, {&m_placeProgramList, IDC_PROG_LIST},
        {&m_placeStaticList, IDC_STATIC_LIST}, {&m_placeGenreCombo, IDC_GENRE_COMBO},
    };
    for (const TEMPLATE_ITEM& item : items) {
        item.pWnd->SetDlgCtrlID(item.nID);
        // The statics of the templates carry a static edge that the
        // initialisation removes.
        if (dynamic_cast<CStatic*>(item.pWnd) != nullptr) item.pWnd->ModifyStyleEx(0, WS_EX_STATICEDGE);
    }
    for (int i = 0; i < 8; ++i) m_lineBoxes[i].SetDlgCtrlID(IDC_LINE_FIRST + i);
    // The controls a twin lacks stay out of its window.
    const bool bSearch = m_traits.bNameSearch, bServers = m_traits.bServers;
    m_staticSearch.setVisible(bSearch);
    m_editSearch.setVisible(bSearch);
    m_btnSearchClear.setVisible(bSearch);
    m_btnServer1.setVisible(bServers);
    m_btnServer2.setVisible(bServers);
    m_btnOpen2.hide();
    for (int i = m_traits.nLineBoxes; i < 8; ++i) m_lineBoxes[i].hide();
    // EN_CHANGE of the search edit: every change of its text, typed or set.
    if (auto* pField = qobject_cast<QLineEdit*>(m_editSearch.GetField()); pField != nullptr && bSearch)
        QObject::connect(pField, &QLineEdit::textChanged, this, [this] {
            if (m_pProgramList != nullptr) OnEnChangeEdtSearch();
        });
    // The platform's classes carry no meta-object of their own, so the
    // buttons are told apart by their C++ type: a typed findChildren would
    // take every child widget for a button, the calendars too.
    for (QObject* pChild : children()) {
        auto* pButton = dynamic_cast<CKWButton*>(pChild);
        if (pButton == nullptr) continue;
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    // STN_CLICKED and STN_DBLCLK of the two calendars.
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->ModifyStyle(0, SS_NOTIFY);
        const bool bFirst = pCalendar == &m_calendar1;
        pCalendar->SetNotifyHandler([this, bFirst](CWnd*, UINT nCode) {
            if (nCode == STN_CLICKED) bFirst ? OnStnClickedCalendarSelect() : OnStnClickedCalendarSelect2();
            else if (nCode == STN_DBLCLK) bFirst ? OnStnDblclickStcCalendar() : OnStnDblclickStcCalendar2();
        });
    }
}

void CProgrammeSelectWindow::AddLocation(const CString& strFolder, const CString& strScFolder,
                                         const CString& strName, UINT nNumber)
{
    m_arrFolder.push_back(strFolder);
    m_arrScFolder.push_back(strScFolder);
    m_arrName.push_back(strName);
    m_arrNumber.push_back(nNumber);
}

void CProgrammeSelectWindow::SetDefaultPath(int nValue)
{
    m_select.LocationNo = static_cast<uint32_t>(nValue);
    m_select.Program.Empty();
    m_select.BroadCast.Empty();
    m_select.Kind = 0;
    if (nValue == -1 ||
        std::find(m_arrNumber.begin(), m_arrNumber.end(), static_cast<UINT>(nValue)) == m_arrNumber.end())
        m_select.LocationNo = static_cast<uint32_t>(-1);
    CString str;
    str.Format(u"DBPos[%d] 番組[%s] 日付/使い回し[%s] レベル[%d] を設定します", static_cast<int>(m_select.LocationNo),
               m_select.Program.GetString(), m_select.BroadCast.GetString(), 0);
    Log(0, Named(u"SetDefaultPath", str));
}

int CProgrammeSelectWindow::DoModal()
{
    const int nResult = CKwTemplateDialog::DoModal();
    OnDestroy();
    return nResult;
}

CString CProgrammeSelectWindow::GetSelectPath()
{
    const CString strBase = m_select.LocationPath + m_select.Program + u"\\" + m_select.BroadCast;
    if (m_traits.nVariant == 5) {
        CString strSuffix;
        for (int i = 0; i < 4 && strSuffix.IsEmpty(); ++i)
            if (IsLineBoxChecked(i)) strSuffix = s_lineSuffixes[i];
        return strBase + strSuffix + u"\\";
    }
    const int nOpenSelectSystem = m_pEngine != nullptr ? m_pEngine->GetSettings().nOpenSelectSystem : 0;
    if (nOpenSelectSystem != 0) {
        CString strSuffix;
        for (int i = 0; i < 4 && strSuffix.IsEmpty(); ++i)
            if (IsLineBoxChecked(i)) strSuffix = s_lineSuffixes[i];
        for (int i = 4; i < 8; ++i)
            if (IsLineBoxChecked(i)) {
                strSuffix = s_lineSuffixes[i];
                break;
            }
        CString str;
        str.Format(u"系統Ａ[%d,%d,%d,%d] 系統Ｂ[%d,%d,%d,%d]", IsLineBoxChecked(0), IsLineBoxChecked(1),
                   IsLineBoxChecked(2), IsLineBoxChecked(3), IsLineBoxChecked(4), IsLineBoxChecked(5),
                   IsLineBoxChecked(6), IsLineBoxChecked(7));
        Log(0, Named(u"GetSelectPath", str));
        return strBase + strSuffix + u"\\";
    }
    // Probing: the line folder the open command accepts (the one holding
    // the playlist) wins over one that merely exists, so the host gets the
    // folder that was checked before the window closed.
    CString strExisting;
    for (const char16_t* pszSuffix : s_lineSuffixes) {
        const CString strFolder = strBase + pszSuffix + u"\\";
        if (!IsFolder(strFolder)) continue;
        std::error_code ec;
        if (std::filesystem::is_regular_file(kw::LocalPath(strFolder + u"Event.QVS"), ec)) return strFolder;
        if (strExisting.IsEmpty()) strExisting = strFolder;
    }
    return strExisting.IsEmpty() ? strBase : strExisting;
}

CString CProgrammeSelectWindow::GetSelectSystem()
{
    // T1A is the answer when nothing else is checked, so it is not looked at.
    for (int i = 1; i < m_traits.nLineBoxes; ++i)
        if (IsLineBoxChecked(i)) return s_lineSuffixes[i];
    return u".T1A";
}

void CProgrammeSelectWindow::CheckLineBox(int i)
{
    if (i < 0 || i >= m_traits.nLineBoxes) return;
    for (int k = 0; k < m_traits.nLineBoxes; ++k) {
        m_lineBoxes[k].m_bChecked = k == i;
        m_lineBoxes[k].Invalidate();
    }
}

void CProgrammeSelectWindow::OnLineBoxClicked(int i) { CheckLineBox(i); }

void CProgrammeSelectWindow::Log(int nType, const CString& strText) const { Log(0, nType, strText); }

void CProgrammeSelectWindow::Log(int nLevel, int nType, const CString& strText) const
{
    if (m_pEngine != nullptr && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strText, 1);
}

CString CProgrammeSelectWindow::Named(const char16_t* pszMethod, const CString& strText) const
{
    CString str;
    str.Format(u"%s::%s %s", m_traits.pszClass, pszMethod, strText.GetString());
    return str;
}

CString CProgrammeSelectWindow::GuideText(int n) const
{
    if (n < 0 || n >= 6) return CString();
    CString str = s_guideTexts[n];
    if (m_pEngine != nullptr) {
        str.Replace(u"プレイリスト", m_pEngine->GetPlaylistCaption());
        str.Replace(u"使い回し", m_pEngine->GetStaticCaption());
        str.Replace(u"ジャンル", m_pEngine->GetGenreCaption());
    }
    return str;
}

void CProgrammeSelectWindow::PostGuide(int nNumber)
{
    if (m_pGuide != nullptr) PostMessage(m_pGuide->GetSafeHwnd(), WM_KWGUIDE_SELECT, nNumber, 0);
}

void CProgrammeSelectWindow::EnableButton(CKWButton& button, bool bEnable) { button.EnableButton(bEnable); }

BOOL CProgrammeSelectWindow::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    if (m_pEngine == nullptr) return TRUE;
    CQvsWaitCursor wait;
    m_nInitialized = 0;
    for (const PLACE& place : s_places)
        if (CWnd* pItem = GetDlgItem(place.nID))
            PlaceItem(pItem, RECT{place.x, place.y, place.x + place.cx, place.y + place.cy});
    ControlInit();
    DataSet();
    DefaultProgramSelect();
    m_nInitialized = 1;
    move(0, 0);
    resize(1050, 768);
    if (m_pModalHost != nullptr) m_pModalHost->resize(1050, 768);
    OnSize(width(), height());
    SetProgramListTopRow(m_nSavedTopRow);
    JudgeButtonEnable(0);
    if (!m_bFilterInstalled) {
        qApp->installEventFilter(this);
        m_bFilterInstalled = true;
    }
    return TRUE;
}

void CProgrammeSelectWindow::ControlInit()
{
    InitServerBoxes();
    m_rcDialog = CRect(x(), y(), x() + width(), y() + height());
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->m_fontSize = 130;
        pCalendar->ModifyStyleEx(WS_EX_STATICEDGE, 0);
    }
    CreateCreatedControls();
    FormatControls();
    if (m_nStaticMode == -1) m_nStaticMode = m_pEngine->GetSettings().nStaticProgramFlag != 0 ? 1 : 0;
    m_btnStaticToggle.m_bChecked = m_nStaticMode == 1;
    const QFont font9 = m_pEngine->GetFont(0);
    for (CKWEdit* pEdit : {&m_editYear, &m_editMonth, &m_editDay, &m_editSearch}) {
        if (pEdit == &m_editSearch && !m_traits.bNameSearch) continue;
        pEdit->setFont(font9);
        pEdit->m_bLightLook = true;
    }
    CalendarModeSet(m_nStaticMode);
    CalendarDateSet();
    m_btnShowEnded.m_bChecked = m_nShowEnded == 1;
    if (m_pGuide == nullptr) {
        m_pGuide = new CKWGuideCtrl2(this);
        m_pGuide->CreateDlg(this);
        m_pGuide->setGeometry(0, height() - 29, width(), 29);
        m_pGuide->show();
        for (int n = 0; n < 6; ++n) m_pGuide->AddGuide(n, GuideText(n), 0);
    }
    if (m_traits.nVariant == 4) {
        m_nMinTrackWidth = kMinTrackX;
        m_nMinTrackHeight = kMinTrackY;
    }
    ApplyMinimumSize();
    const int64_t tNow = _time64(nullptr);
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->m_markedDates.clear();
        pCalendar->m_oldDataDates.clear();
        std::fill(std::begin(pCalendar->m_selection.m_days), std::end(pCalendar->m_selection.m_days), 0);
        pCalendar->m_clickedDay = -1;
        pCalendar->m_today = tNow;
        pCalendar->Invalidate();
    }
    InitLineBoxes();
    CString strCaption;
    strCaption.Format(u"%s選択(番組管理:%d)", m_pEngine->GetPlaylistCaption().GetString(), m_traits.nVariant);
    SetWindowText(strCaption);
    setWindowTitle(QString::fromStdString(strCaption.ToUtf8()));
    if (m_pModalHost != nullptr) m_pModalHost->setWindowTitle(windowTitle());
}

void CProgrammeSelectWindow::CreateCreatedControls()
{
    if (m_pProgramList == nullptr) {
        m_pProgramList = new CKWListCtrl(this);
        m_pProgramList->CreateDlg(this);
        m_placeProgramList.hide();
        m_pProgramList->setGeometry(5, 67, m_placeProgramList.width() + 3, m_placeProgramList.height() + 3);
        m_pProgramList->show();
        struct COLUMN { const char16_t* pszTitle; int nAlign; int nWidth; bool bSeparator; };
        std::vector<COLUMN> columns = {{u"終了", 2, 30, true},
                                       {u"番組", 0, m_traits.nLineBoxes == 8 ? 238 : 385, true}};
        const int nPerSide = m_traits.nLineBoxes == 8 ? 4 : 2;
        // The line columns read as one group: only the last one is titled
        // and separated; "系統" sits over the middle of the row.
        for (int i = 0; i < m_traits.nLineBoxes; ++i) {
            const bool bTitled = i == nPerSide - 1;
            const bool bLast = i == m_traits.nLineBoxes - 1;
            columns.push_back({bTitled ? u"系統" : u"", 0, 35, bLast});
        }
        columns.push_back({u"連携ID", 2, 90, true});
        for (size_t c = 0; c < columns.size(); ++c)
            m_pProgramList->InsertColumn(static_cast<int>(c), columns[c].pszTitle, columns[c].nAlign,
                                         columns[c].nWidth, 0, columns[c].bSeparator);
        m_pProgramList->m_pNotifyWnd = this;
        m_pProgramList->m_bNotifyRowClick = true;
        m_pProgramList->m_nMsgRowClick = WM_PROG_CLICK;
        m_pProgramList->m_bNotifyRClick = true;
        m_pProgramList->m_nMsgRClick = WM_PROG_RCLICK;
        m_pProgramList->m_bKeyMove = true;
        m_pProgramList->m_bNotifyKeyMove = true;
        m_pProgramList->m_nMsgKeyMove = WM_PROG_KEYMOVE;
        m_pProgramList->m_arrForwardKey.push_back(kVkF5);
    }
    if (m_pStaticList == nullptr) {
        m_pStaticList = new CKWListCtrl(this);
        m_pStaticList->CreateDlg(this);
        m_placeStaticList.hide();
        m_pStaticList->setGeometry(m_placeStaticList.x() - 7, m_placeStaticList.y() - 30, m_placeStaticList.width(),
                                   m_placeStaticList.height());
        m_pStaticList->show();
        m_pStaticList->m_bShowHeader = false;
        m_pStaticList->m_nHeaderHeight = 1;
        m_pStaticList->InsertColumn(0, u"雛", 0, 30, WM_STATIC_DBLCLK, true);
        m_pStaticList->InsertColumn(1, u"放送", 0, 333, WM_STATIC_DBLCLK, true);
        m_pStaticList->m_pNotifyWnd = this;
        m_pStaticList->m_bNotifyRowClick = true;
        m_pStaticList->m_nMsgRowClick = WM_STATIC_CLICK;
        m_pStaticList->m_bNotifyRClick = true;
        m_pStaticList->m_nMsgRClick = WM_STATIC_RCLICK;
    }
    if (m_pGenreCombo != nullptr) {
        m_pGenreCombo->ResetContent();
    } else {
        m_placeGenreCombo.hide();
        // The template's combo is one line high plus its frame; the painted
        // combo takes the same row, a little taller.
        const QRect rc = m_placeGenreCombo.geometry();
        m_pGenreCombo = new CKWComboCtrl(this);
        m_pGenreCombo->m_bListOnly = true;
        m_pGenreCombo->CreateDlg(this);
        m_pGenreCombo->m_rcBase = CRect(rc.left(), rc.top() - 2, rc.left() + rc.width(), rc.bottom() + 4);
        m_pGenreCombo->setGeometry(m_pGenreCombo->m_rcBase.left, m_pGenreCombo->m_rcBase.top,
                                   m_pGenreCombo->m_rcBase.Width(), m_pGenreCombo->m_rcBase.Height());
        m_pGenreCombo->SetFontSize(1);
        m_pGenreCombo->m_nExpand = 1;
        m_pGenreCombo->m_nListHeight = 200;
        m_pGenreCombo->m_nNotifyMessage = WM_GENRE_SELECT;
        const RECT rcImage{2, 0, 20, 20};
        m_pGenreCombo->SetButtonTexts(m_pEngine->GetDropDownSkinPath(0), m_pEngine->GetDropDownSkinPath(1), &rcImage);
        m_pGenreCombo->show();
    }
}

void CProgrammeSelectWindow::FormatControls()
{
    for (KWStatic* pStatic : {&m_staticGenre, &m_staticPlaylist, &m_staticCalendar, &m_staticMonth2,
                              &m_staticDateBack, &m_staticMonth1, &m_staticYear, &m_staticMonth, &m_staticDay,
                              &m_staticLine, &m_staticSearch})
        pStatic->ModifyStyleEx(WS_EX_STATICEDGE, 0);
    const auto caption = [](KWStatic& s, const CString& strText, int nFont) {
        s.SetWindowText(strText);
        s.m_strText = strText;
        s.m_nFontSize = nFont;
        s.m_crTop = s.m_crBottom = kWindowColour;
    };
    const auto flat = [](KWStatic& s, const CString& strText, int nFont) {
        if (!strText.IsEmpty()) s.SetWindowText(strText);
        s.m_nFontSize = nFont;
        s.m_bFlat = true;
        s.m_crTop = kFlatTop;
        s.m_crBottom = kFlatBottom;
    };
    caption(m_staticGenre, m_pEngine->GetGenreCaption(), 120);
    caption(m_staticPlaylist, m_pEngine->GetPlaylistCaption(), 120);
    caption(m_staticCalendar, u"カレンダ―", 120);
    flat(m_staticMonth2, u" ", 160);
    m_staticMonth2.m_pTextRect = std::make_unique<CRect>(50, 8, 300, 40);
    flat(m_staticDateBack, u" ", 180);
    flat(m_staticMonth1, u" ", 160);
    m_staticMonth1.m_pTextRect = std::make_unique<CRect>(50, 8, 300, 40);
    flat(m_staticYear, u"年", 100);
    flat(m_staticMonth, u"月", 100);
    flat(m_staticDay, u"日", 100);
    caption(m_staticLine, u"系統を選択 >> ", 110);
    if (m_traits.bNameSearch) {
        caption(m_staticSearch, u"番組名検索", 120);
        m_staticSearch.m_pTextRect = std::make_unique<CRect>(10, 2, 100, 34);
    }
    const CString strCheck0 = m_pEngine->GetCheckSkinPath(0), strCheck1 = m_pEngine->GetCheckSkinPath(1);
    const auto checkBox = [&](CKWButton& b, const CString& strText, int nFont) {
        b.m_nStyle = 1;
        b.m_strText = strText;
        b.SetWindowText(strText);
        b.m_nFontSize = nFont;
        // First the checked picture, then the unchecked one.
        b.SetTexts(strCheck1, strCheck0);
    };
    checkBox(m_btnShowEnded, u" 終了した番組も表示する", 115);
    m_btnShowEnded.move(5, 42);
    checkBox(m_btnStaticToggle, u" " + m_pEngine->GetStaticCaption(), 105);
    const struct { CKWButton* pButton; const char16_t* pszText; int nFont; int nScheme; } pushes[] = {
        {&m_btnProgAdd, u"番組追加", 90, 1},   {&m_btnProgEdit, u"番組編集", 90, 1},
        {&m_btnProgCopy, u"番組複写", 90, 1},  {&m_btnProgNext, u"NEXT表示", 90, 4},
        {&m_btnProgDelete, u"番組削除", 90, 3}, {&m_btnDateAdd, u"追加", 90, 1},
        {&m_btnDateEdit, u"編集", 90, 1},      {&m_btnDateNext, u"NEXT表示", 90, 4},
        {&m_btnDateDelete, u"削除", 90, 3},    {&m_btnStaticAdd, u"追加", 90, 1},
        {&m_btnStaticEdit, u"編集", 90, 1},    {&m_btnStaticNext, u"NEXT表示", 90, 4},
        {&m_btnStaticDelete, u"削除", 90, 3},  {&m_btnToday, u"今日", 90, 2},
        {&m_btnOpen, u"開く", 180, 1},         {&m_btnSearchClear, u"クリア", 90, 0},
        {&m_btnOpen2, u"系統選択", 170, 1},
    };
    for (const auto& p : pushes) {
        p.pButton->m_nStyle = 0;
        p.pButton->m_strText = p.pszText;
        p.pButton->SetWindowText(p.pszText);
        p.pButton->m_nFontSize = p.nFont;
        p.pButton->SetColorType(p.nScheme);
    }
    const struct { CKWButton* pButton; int nPicture; } arrows[] = {
        {&m_btnPrevMonth, 10}, {&m_btnNextMonth, 14}, {&m_btnSearchBack, 12}, {&m_btnSearchForward, 16}};
    for (const auto& a : arrows) {
        a.pButton->m_nStyle = 0;
        a.pButton->SetColorType(0);
        a.pButton->m_strText.Empty();
        a.pButton->SetTexts(m_pEngine->GetSkinPath(a.nPicture), m_pEngine->GetSkinPath(a.nPicture + 1));
    }
    m_btnOpen2.hide();
}

void CProgrammeSelectWindow::FormatLineBox(CKWButton& box, const CString& strText, int nFontSize)
{
    box.m_nStyle = 5;
    box.m_strText = strText;
    box.SetWindowText(strText);
    box.m_nFontSize = nFontSize;
    box.SetTexts(m_pEngine->GetCheckSkinPath(1), m_pEngine->GetCheckSkinPath(0));
    box.EnableButton(true);
    box.m_bChecked = false;
    box.m_bAvailable = true;
}

void CProgrammeSelectWindow::ApplyMinimumSize()
{
    const int w = m_traits.nVariant == 4 ? m_nMinTrackWidth : kMinTrackX;
    const int h = m_traits.nVariant == 4 ? m_nMinTrackHeight : kMinTrackY;
    setMinimumSize(w, h);
    if (m_pModalHost != nullptr) m_pModalHost->setMinimumSize(w, h);
}

void CProgrammeSelectWindow::PrepareHost(QWidget& host)
{
    m_pModalHost = &host;
    ApplyMinimumSize();
    host.resize(width(), height());
}

void CProgrammeSelectWindow::CalendarDateSet()
{
    m_calendar1.m_markedDates.clear();
    tm parts{};
    if (!LocalParts(m_tCurrent, parts)) return;
    const int nYear = parts.tm_year + 1900, nMonth = parts.tm_mon + 1, nDay = parts.tm_mday;
    SetCaption(m_staticMonth1, MonthCaption(nYear, nMonth));
    CString str;
    str.Format(u"%d", nYear);
    m_editYear.SetWindowText(str);
    str.Format(u"%d", nMonth);
    m_editMonth.SetWindowText(str);
    str.Format(u"%d", nDay);
    m_editDay.SetWindowText(str);
    for (CCalendarSelect* pCalendar : {&m_calendar1, &m_calendar2}) {
        pCalendar->SetWeekNames(u"日,月,火,水,木,金,土");
        pCalendar->LayoutCells();
    }
    m_calendar1.SetMonth(nYear, nMonth);
    m_calendar2.m_markedDates.clear();
    const int nNextYear = nMonth == 12 ? nYear + 1 : nYear, nNextMonth = nMonth == 12 ? 1 : nMonth + 1;
    if (m_nStaticMode != 1) SetCaption(m_staticMonth2, MonthCaption(nNextYear, nNextMonth));
    m_calendar2.SetMonth(nNextYear, nNextMonth);
}

void CProgrammeSelectWindow::DefaultProgramSelect()
{
    if (m_pProgramList != nullptr) {
        for (size_t r = 0; r < m_pProgramList->m_arrItem.size(); ++r) {
            if (m_pProgramList->GetItemText(static_cast<int64_t>(r), 1).CompareNoCase(m_select.Program) != 0)
                continue;
            m_pProgramList->SetSelect(static_cast<int64_t>(r), true);
            m_pProgramList->Invalidate();
            OnProgramListClick(0, 0);
            m_select.BroadCast.Empty();
            OnBnClickedChkStatic();
            return;
        }
    }
    PostGuide(m_pEngine->IsEditMode() ? 1 : 0);
}

void CProgrammeSelectWindow::OnSize(int cx, int cy)
{
    if (m_nInitialized != 1) return;
    const auto place = [](QWidget& w, int x, int y, int cw, int ch) { w.setGeometry(x, y, cw, ch); };
    if (m_traits.bNameSearch) {
        place(m_editSearch, 496, 12, cx - 866, 20);
        place(m_btnSearchClear, cx - 365, 10, 50, 26);
    }
    CKWButton* const progButtons[] = {&m_btnProgAdd, &m_btnProgEdit, &m_btnProgNext, &m_btnProgCopy, &m_btnProgDelete};
    const int progLefts[] = {714, 648, 582, 516, 430};
    for (int i = 0; i < 5; ++i) place(*progButtons[i], cx - progLefts[i], 41, 63, 26);
    place(m_staticCalendar, cx - 320, 40, 70, 26);
    const struct { int nLeft, nWidth; } rowButtons[] = {{218, 34}, {180, 34}, {142, 63}, {45, 34}};
    CKWButton* const dateButtons[] = {&m_btnDateAdd, &m_btnDateEdit, &m_btnDateNext, &m_btnDateDelete};
    CKWButton* const staticButtons[] = {&m_btnStaticAdd, &m_btnStaticEdit, &m_btnStaticNext, &m_btnStaticDelete};
    for (int i = 0; i < 4; ++i) {
        place(*dateButtons[i], cx - rowButtons[i].nLeft, 41, rowButtons[i].nWidth, 26);
        place(*staticButtons[i], cx - rowButtons[i].nLeft, 373, rowButtons[i].nWidth, 26);
    }
    if (m_pProgramList != nullptr) place(*m_pProgramList, 5, 68, cx - 370, cy - 158);
    place(m_staticDateBack, cx - 357, 68, 350, 27);
    place(m_editYear, cx - 354, 72, 42, 20);
    place(m_staticYear, cx - 314, 72, 21, 22);
    place(m_editMonth, cx - 296, 72, 28, 20);
    place(m_staticMonth, cx - 268, 72, 21, 22);
    place(m_editDay, cx - 249, 72, 28, 20);
    place(m_staticDay, cx - 220, 72, 21, 22);
    place(m_btnStaticToggle, cx - 95, 72, 120, 20);
    place(m_staticMonth1, cx - 357, 96, 350, 40);
    place(m_btnPrevMonth, cx - 350, 102, 20, 25);
    place(m_btnSearchBack, cx - 325, 102, 20, 25);
    place(m_btnToday, cx - 105, 104, 30, 22);
    place(m_btnSearchForward, cx - 58, 102, 20, 25);
    place(m_btnNextMonth, cx - 33, 102, 20, 25);
    place(m_calendar1, cx - 357, 140, 350, 225);
    m_calendar1.LayoutCells();
    place(m_staticMonth2, cx - 357, 367, 350, 40);
    place(m_calendar2, cx - 357, 411, 350, 225);
    m_calendar2.LayoutCells();
    if (m_pStaticList != nullptr) place(*m_pStaticList, cx - 357, 406, 350, cy - 496);
    place(m_btnOpen, cx - 148, cy - 85, 138, 52);
    place(m_staticLine, -6, cy - 73, 138, 52);
    for (int i = 0; i < m_traits.nLineBoxes; ++i) place(m_lineBoxes[i], 130 + 80 * i, cy - 71, 80, 25);
    if (m_pGuide != nullptr) place(*m_pGuide, 0, cy - 29, cx, 29);
    Invalidate();
}

void CProgrammeSelectWindow::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    OnSize(pEvent->size().width(), pEvent->size().height());
}

void CProgrammeSelectWindow::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, kWindowColour);
}

int CProgrammeSelectWindow::GetProgramListTopRow() const
{
    if (m_pProgramList == nullptr) return 0;
    return std::max(0, m_pProgramList->GetTopIndex());
}

void CProgrammeSelectWindow::SetProgramListTopRow(int nRow)
{
    if (m_pProgramList == nullptr) return;
    CKWListCtrl& list = *m_pProgramList;
    // The list may not have been shown at its size yet: its bars are
    // worked out for that size first.
    list.UpdateScrollBars();
    list.UpdateScrollMetrics();
    list.m_nVThumbPos = 0;
    list.m_nVRemainder = 0;
    // Scrolling row by row stops at the list's largest first row by itself.
    while (list.GetTopIndex() < nRow && list.ScrollDown()) {
    }
    list.Invalidate();
}

void CProgrammeSelectWindow::OnClose()
{
    Log(1, Named(u"OnClose", u"** [ × ] ** ボタン押下しました"));
    m_nSavedTopRow = GetProgramListTopRow();
    EndDialog(IDCANCEL);
}

void CProgrammeSelectWindow::OnDestroy()
{
    if (m_bFilterInstalled) {
        qApp->removeEventFilter(this);
        m_bFilterInstalled = false;
    }
    delete m_pProgramList;
    m_pProgramList = nullptr;
    delete m_pStaticList;
    m_pStaticList = nullptr;
    delete m_pGenreCombo;
    m_pGenreCombo = nullptr;
    delete m_pGuide;
    m_pGuide = nullptr;
    delete m_pItemLink;
    m_pItemLink = nullptr;
    m_nInitialized = 0;
    m_pModalHost = nullptr;
}

LRESULT CProgrammeSelectWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GENRE_SELECT:
        OnCbnSelchangeCombType(wParam, lParam);
        return 0;
    case WM_PROG_CLICK: OnProgramListClick(wParam, lParam); return 0;
    case WM_PROG_KEYMOVE: OnProgramListClick(0, 0); return 0;
    case WM_PROG_RCLICK: OnProgramListRClick(wParam, lParam); return 0;
    case WM_STATIC_CLICK: OnStaticListClick(wParam, lParam); return 0;
    case WM_STATIC_RCLICK: OnStaticListRClick(wParam, lParam); return 0;
    case WM_STATIC_DBLCLK: OnStaticListDblClk(wParam, lParam); return 0;
    case WM_GUIDE_REQUEST:
        if (m_pGuide != nullptr) PostMessage(m_pGuide->GetSafeHwnd(), WM_KWGUIDE_SELECT, wParam, lParam);
        return 0;
    default: return CKwTemplateDialog::WindowProc(message, wParam, lParam);
    }
}

BOOL CProgrammeSelectWindow::OnCommand(UINT nID)
{
    const int n = static_cast<int>(nID);
    if (n >= IDC_LINE_FIRST && n < IDC_LINE_FIRST + m_traits.nLineBoxes) {
        OnLineBoxClicked(n - IDC_LINE_FIRST);
        return TRUE;
    }
    switch (n) {
    case IDC_SERVER1: case IDC_SERVER2:
        if (m_traits.bServers) OnServerCommand(nID);
        return TRUE;
    case IDC_OPEN2:
        if (m_traits.bServers) OnOpen2Command();
        return TRUE;
    case IDC_OPEN: OnBnClickedBtnOpen(); return TRUE;
    case ID_SET_TEMPLATE: OnSetTemplate(); return TRUE;
    case ID_RESET_TEMPLATE: OnReSetTemplate(); return TRUE;
    case IDC_STATIC_TOGGLE: OnBnClickedChkStatic(); return TRUE;
    case IDC_SHOW_ENDED: OnBnClickedChkEnd(); return TRUE;
    case ID_END_PROGRAM: case ID_RELEASE_END: OnSetEndProg(nID); return TRUE;
    case IDC_PROG_ADD: OnBnClickedBtnAdd01(); return TRUE;
    case IDC_PROG_NEXT: OnBnClickedBtnNext01(); return TRUE;
    case IDC_PROG_EDIT: OnBnClickedBtnUpd01(); return TRUE;
    case IDC_PROG_DELETE: OnBnClickedBtnDel01(); return TRUE;
    case IDC_PROG_COPY: OnBnClickedBtnCpy(); return TRUE;
    case IDC_PREV_MONTH: case IDC_NEXT_MONTH: OnCalendarClicked(nID); return TRUE;
    case IDC_SEARCH_BACK: case IDC_SEARCH_FORWARD: OnCalendarSearchClicked(nID); return TRUE;
    case IDC_TODAY: OnBnClickedBtnToDay(); return TRUE;
    case IDC_DATE_ADD: OnBnClickedBtnAdd02(); return TRUE;
    case IDC_DATE_EDIT: OnBnClickedBtnUpd02(); return TRUE;
    case IDC_DATE_DELETE: OnBnClickedBtnDel02(); return TRUE;
    case IDC_DATE_NEXT: OnBnClickedBtnNext02(); return TRUE;
    case IDC_STATIC_ADD: OnBnClickedBtnAdd03(); return TRUE;
    case IDC_STATIC_EDIT: OnBnClickedBtnUpd03(); return TRUE;
    case IDC_STATIC_DELETE: OnBnClickedBtnDel03(); return TRUE;
    case IDC_STATIC_NEXT: OnBnClickedBtnNext03(); return TRUE;
    case IDC_SEARCH_CLEAR:
        if (m_traits.bNameSearch) OnBnClickedBtnClr();
        return TRUE;
    case ID_CONVERT_LINE:
        if (m_traits.nVariant == 4) OnConvertSystemFolder();
        return TRUE;
    case IDOK: return TRUE;   // the window ends with OK only through its open commands
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CProgrammeSelectWindow::keyPressEvent(QKeyEvent* pEvent)
{
    // Whatever the filter let through: Enter and Escape end nothing here.
    if (VirtualKeyOf(pEvent->key()) != 0) {
        pEvent->accept();
        return;
    }
    CKwTemplateDialog::keyPressEvent(pEvent);
}

// ---- operations the list, calendar and broadcast code completes

void CProgrammeSelectWindow::DataSet()
{
    m_select.BroadCast.Empty();
    m_select.Extra.Empty();
    if (m_pGenreCombo != nullptr) m_pGenreCombo->ResetContent();
    UINT nServer = 0;
    if (m_traits.bServers) {
        nServer = m_pEngine->IsBackupMode() != 0 ? 1 : 0;
        m_btnServer1.m_bChecked = nServer == 0;
        m_btnServer2.m_bChecked = nServer == 1;
        m_btnServer1.Invalidate();
        m_btnServer2.Invalidate();
    }
    const size_t nCount = std::min({m_arrName.size(), m_arrScFolder.size(), m_arrNumber.size()});
    for (size_t i = 0; i < nCount; ++i) {
        if (m_traits.bServers && m_arrNumber[i] != nServer) continue;
        if (HasUsableSecondPath(m_arrScFolder[i]) && m_pGenreCombo != nullptr) m_pGenreCombo->AddString(m_arrName[i]);
    }
    if (nCount > 0) {
        CString strName = m_arrName[0];
        if (m_traits.bServers) {
            if (m_select.LocationNo < nCount) strName = m_arrName[m_select.LocationNo];
        } else {
            for (size_t i = 0; i < nCount; ++i)
                if (m_arrNumber[i] == m_select.LocationNo) {
                    strName = m_arrName[i];
                    break;
                }
        }
        m_select.LocationName = strName;
    }
    if (m_pGenreCombo != nullptr) {
        int nEntry = -1;
        for (int i = 0; i < m_pGenreCombo->GetItemCount(); ++i) {
            m_pGenreCombo->SetCurSel(i);
            if (m_pGenreCombo->GetText().CompareNoCase(m_select.LocationName) == 0) {
                nEntry = i;
                break;
            }
        }
        if (nEntry < 0 && m_traits.bServers && m_pGenreCombo->GetItemCount() > 0) {
            m_pGenreCombo->SetCurSel(0);
            m_select.LocationName = m_pGenreCombo->GetText();
        } else if (nEntry < 0) {
            m_pGenreCombo->SetCurSel(-1);
        }
    }
    LocateLocationName();
    CString str;
    str.Format(u"%sは、[%s][%s]を選択しています", m_pEngine->GetGenreCaption().GetString(),
               m_select.LocationName.GetString(), m_select.LocationPath.GetString());
    Log(0, Named(u"DataSet", str));
    if (m_traits.nVariant == 4) {
        str.Format(u"デフォルト系統は、[%s]を設定しています", m_pEngine->GetDefaultLine().GetString());
        Log(0, Named(u"DataSet", str));
    }
    m_pEngine->SetCurrentLocation(m_pEngine->GetLocationIndex(m_select.LocationName));
    SetProgramInfo(CString());
    PickDefaultLineBox();
}

void CProgrammeSelectWindow::LocateLocationName()
{
    m_select.LocationPath.Empty();
    const size_t nCount = std::min({m_arrName.size(), m_arrScFolder.size(), m_arrNumber.size()});
    for (size_t i = 0; i < nCount; ++i)
        if (m_arrName[i].CompareNoCase(m_select.LocationName) == 0) {
            m_select.LocationPath = m_arrScFolder[i];
            m_select.LocationNo = m_traits.bServers ? static_cast<uint32_t>(i) : m_arrNumber[i];
            break;
        }
}

// ---- button states

void CProgrammeSelectWindow::JudgeButtonEnable(int nMode)
{
    if (m_nInitialized == 0 || m_pEngine == nullptr) return;
    if (nMode != 0)
        for (CKWButton* p : {&m_btnPrevMonth, &m_btnNextMonth, &m_btnSearchBack, &m_btnSearchForward, &m_btnToday})
            p->Invalidate();
    CKWButton* const operations[] = {&m_btnProgAdd,   &m_btnProgEdit,   &m_btnProgNext,   &m_btnProgCopy,
                                     &m_btnProgDelete, &m_btnDateDelete, &m_btnDateEdit,   &m_btnDateNext,
                                     &m_btnDateAdd,    &m_btnStaticAdd,  &m_btnStaticEdit, &m_btnStaticNext,
                                     &m_btnStaticDelete};
    if (m_pEngine->IsEditMode() == 0) {
        Log(0, Named(u"JudgeButtonEnable", u"<< 閲覧モードの設定します >>"));
        for (CKWButton* p : operations) EnableButton(*p, false);
        EnableButton(m_btnShowEnded, false);
        return;
    }
    Log(0, Named(u"SetJudgeButtonEnable", u"<< 編集可能モードの設定します >>"));
    for (CKWButton* p : operations) EnableButton(*p, p == &m_btnProgAdd);
    std::vector<UINT> rows;
    if (m_pProgramList != nullptr) m_pProgramList->GetSelectedItems(&rows);
    if (rows.empty()) return;
    if (rows.size() >= 2) {
        EnableButton(m_btnProgDelete, true);
        return;
    }
    for (CKWButton* p : {&m_btnProgEdit, &m_btnProgNext, &m_btnProgCopy, &m_btnProgDelete}) EnableButton(*p, true);
    if (m_nStaticMode == 1) {
        std::vector<UINT> statics;
        if (m_pStaticList != nullptr) m_pStaticList->GetSelectedItems(&statics);
        EnableButton(m_btnStaticAdd, true);
        if (statics.size() == 1)
            for (CKWButton* p : {&m_btnStaticEdit, &m_btnStaticNext, &m_btnStaticDelete}) EnableButton(*p, true);
        else if (statics.size() >= 2)
            EnableButton(m_btnStaticDelete, true);
    }
    const bool bFirst = m_nActiveCalendar == 1;
    CCalendarSelect& active = bFirst ? m_calendar1 : m_calendar2;
    int nMarked = 0;
    for (int d = 1; d <= 31; ++d) {
        if (active.m_selection.m_days[d - 1] != 1) continue;
        CString strDay;
        strDay.Format(u"%02d", d);
        if (active.IsDayMarked(strDay)) ++nMarked;
    }
    const int F = bFirst ? nMarked : 0, G = bFirst ? 0 : nMarked;
    const auto enableEditing = [&] {
        for (CKWButton* p : {&m_btnDateEdit, &m_btnDateNext, &m_btnDateDelete}) EnableButton(*p, true);
    };
    if (nMode == 1) {
        tm parts{};
        CString strDay;
        if (LocalParts(m_tCurrent, parts)) strDay.Format(u"%02d", parts.tm_mday);
        if (!strDay.IsEmpty() && m_calendar1.IsDayMarked(strDay)) enableEditing();
        else EnableButton(m_btnDateAdd, true);
        return;
    }
    if (m_nStaticMode == 1) {
        if (F == 0) EnableButton(m_btnDateAdd, true);
        else if (F == 1) enableEditing();
        else EnableButton(m_btnDateDelete, true);
        return;
    }
    if (F == 0 && G == 0) EnableButton(m_btnDateAdd, true);
    else if (F >= 2 || G >= 2) EnableButton(m_btnDateDelete, true);
    else enableEditing();
}

// ---- keys

void CProgrammeSelectWindow::OnDateEditSetFocus(CKWEdit& edit)
{
    edit.SetSel(0, -1);
    edit.ScrollCaret();
    QPointer<CKWEdit> pEdit(&edit);
    QTimer::singleShot(0, &edit, [pEdit] {
        if (pEdit && pEdit->GetField()->hasFocus()) pEdit->SetSel(0, -1);
    });
}

CKWEdit* CProgrammeSelectWindow::DateEditOf(const QWidget* pWidget)
{
    for (CKWEdit* pEdit : {&m_editYear, &m_editMonth, &m_editDay})
        if (pWidget != nullptr && (pWidget == pEdit || pEdit->isAncestorOf(pWidget))) return pEdit;
    return nullptr;
}

BOOL CProgrammeSelectWindow::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr) return FALSE;
    if (pMsg->message == kWmKeyDown && pMsg->wParam == kVkEscape) return TRUE;
    if (pMsg->message == kWmKeyDown && pMsg->wParam == kVkF5) {
        Log(1, Named(u"PreTranslateMessage", u"** [ VK_F5 ] ** 押下しました"));
        CQvsWaitCursor wait;
        DataSet();
        return TRUE;
    }
    if (pMsg->message == kWmKeyDown && pMsg->wParam == kVkReturn) {
        Log(1, Named(u"PreTranslateMessage", u"** [ VK_RETURN ] ** 押下しました"));
        QWidget* pFocus = QApplication::focusWidget();
        if (DateEditOf(pFocus) == nullptr) return TRUE;
        QVS_EDIT_DATE date{};
        if (QvsParseEditDate(m_editYear.GetWindowText(), m_editMonth.GetWindowText(), m_editDay.GetWindowText(), date))
            TakeEditDate(date, pFocus);
        return TRUE;
    }
    if (pMsg->message == kWmLButtonDown && m_pGenreCombo != nullptr && m_pGenreCombo->IsListOpen()) {
        m_pGenreCombo->CloseList();
        Invalidate(TRUE);
    }
    return FALSE;
}

void CProgrammeSelectWindow::TakeEditDate(const QVS_EDIT_DATE& date, QWidget* pFocus)
{
    tm parts{};
    parts.tm_year = date.nYear - 1900;
    parts.tm_mon = date.nMonth - 1;
    parts.tm_mday = date.nDay;
    parts.tm_isdst = -1;
    const time_t t = mktime(&parts);   // a day past the month's end rolls over
    if (t == static_cast<time_t>(-1)) return;
    m_tCurrent = static_cast<int64_t>(t);
    const int nYear = parts.tm_year + 1900, nMonth = parts.tm_mon + 1, nDay = parts.tm_mday;
    m_calendar1.ClearSelection();
    m_calendar1.SetMonth(nYear, nMonth);
    SetCaption(m_staticMonth1, MonthCaption(nYear, nMonth));
    CString str;
    str.Format(u"%d", nYear);
    m_editYear.SetWindowText(str);
    str.Format(u"%d", nMonth);
    m_editMonth.SetWindowText(str);
    str.Format(u"%d", nDay);
    m_editDay.SetWindowText(str);
    CKWEdit* pFrom = DateEditOf(pFocus);
    if (pFrom == &m_editYear) m_editMonth.GetField()->setFocus(Qt::OtherFocusReason);
    else if (pFrom == &m_editMonth) m_editDay.GetField()->setFocus(Qt::OtherFocusReason);
    else m_calendar1.setFocus(Qt::OtherFocusReason);
    const CString strKey = QvsDateKey(nYear, nMonth, nDay);
    m_calendar1.SelectDate(strKey);
    m_select.BroadCast = strKey;
    m_calendar2.ClearSelection();
    m_calendar2.m_selection.ChangeMonth(nYear, nMonth);
    m_calendar2.m_selection.SelectDay(nDay);
    if (m_nStaticMode != 1) {
        const int nNextYear = nMonth == 12 ? nYear + 1 : nYear, nNextMonth = nMonth == 12 ? 1 : nMonth + 1;
        m_calendar2.SetMonth(nNextYear, nNextMonth);
        SetCaption(m_staticMonth2, MonthCaption(nNextYear, nNextMonth));
    }
    if (m_pStaticList != nullptr)
        for (size_t r = 0; r < m_pStaticList->m_arrItem.size(); ++r) m_pStaticList->SetSelect(static_cast<int64_t>(r), false);
    m_calendar1.m_selection.ChangeMonth(nYear, nMonth);
    std::fill(std::begin(m_calendar1.m_selection.m_days), std::end(m_calendar1.m_selection.m_days), 0);
    m_calendar1.m_selection.m_days[nDay - 1] = 1;
    m_nActiveCalendar = 1;
    JudgeButtonEnable(1);
}

void CProgrammeSelectWindow::OnSearchInputMethod(QEvent* pEvent)
{
    auto* pIme = static_cast<QInputMethodEvent*>(pEvent);
    // An event with neither a pre-edit nor a result ends the composition.
    if (pIme->preeditString().isEmpty() && pIme->commitString().isEmpty()) {
        Log(0, u"WM_IME_ENDCOMPOSITION");
        return;
    }
    Log(0, u"WM_IME_COMPOSITION");
    m_nComposing = 1;
    if (!pIme->commitString().isEmpty()) {
        QString strResult = pIme->commitString();
        if (strResult.size() * 2 > kImeResultBytes) strResult.truncate(kImeResultBytes / 2);
        const CString strText(reinterpret_cast<const char16_t*>(strResult.utf16()));
        CString str;
        str.Format(u"PreTranslateMessage len >>>>> %d", strText.GetLength() * 2);
        Log(0, str);
        str.Format(u"PreTranslateMessage >>>>> %s", strText.GetString());
        Log(0, str);
        m_strCheck_IME = strText;
        str.Format(u"m_strCheck_IME [%s]", m_strCheck_IME.GetString());
        Log(0, str);
        m_strCheck_IME = m_editSearch.GetWindowText() + strText;
        str.Format(u"strSetText1 [%s]", m_strCheck_IME.GetString());
        Log(0, str);
        m_nComposing = 0;
        Log(0, u"WM_IME_COMPOSITION ---> SetProgramInfo...END");
    }
}

bool CProgrammeSelectWindow::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_nInitialized != 1 || !IsAncestorOrSelf(this, pWatched)) return false;
    switch (pEvent->type()) {
    case QEvent::KeyPress: {
        const UINT nKey = VirtualKeyOf(static_cast<QKeyEvent*>(pEvent)->key());
        if (nKey == 0) return false;
        MSG msg{};
        msg.message = kWmKeyDown;
        msg.wParam = nKey;
        return PreTranslateMessage(&msg) != FALSE;
    }
    case QEvent::MouseButtonPress: {
        if (static_cast<QMouseEvent*>(pEvent)->button() != Qt::LeftButton) return false;
        // A press inside the open list is the list's own choice.
        if (m_pGenreCombo != nullptr && IsAncestorOrSelf(m_pGenreCombo, pWatched)) return false;
        MSG msg{};
        msg.message = kWmLButtonDown;
        return PreTranslateMessage(&msg) != FALSE;
    }
    case QEvent::InputMethod:
        if (m_traits.bNameSearch && IsAncestorOrSelf(&m_editSearch, pWatched)) OnSearchInputMethod(pEvent);
        return false;
    case QEvent::FocusIn:
        // EN_SETFOCUS of a date edit: typing replaces the whole value.
        if (CKWEdit* pEdit = DateEditOf(qobject_cast<QWidget*>(pWatched))) {
            OnDateEditSetFocus(*pEdit);
            m_pClickFocused = pEdit;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // The click that gave the focus placed its caret: the whole text
        // is selected again once the click is through.
        if (CKWEdit* pEdit = DateEditOf(qobject_cast<QWidget*>(pWatched)); pEdit != nullptr && pEdit == m_pClickFocused) {
            m_pClickFocused = nullptr;
            OnDateEditSetFocus(*pEdit);
        }
        return false;
    case QEvent::FocusOut:
        if (DateEditOf(qobject_cast<QWidget*>(pWatched)) != nullptr) m_pClickFocused = nullptr;
        return false;
    default: return false;
    }
}
