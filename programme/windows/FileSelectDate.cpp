/*
 * Lets the operator choose a programme by location and by broadcast date, or from the static
 * folder, and hands back its path. A change of tree node, date or check box leads to
 * RefreshProgramList, which records the choice in m_current, loads m_programs and rebuilds the
 * rows. Selecting a row then fills m_current's programme fields, which OK checks and GetSelectPath
 * joins to the location's second path. A row of m_list and an entry of m_programs share one index,
 * so the two must change together. Two timers repeat the refresh while the window is open and are
 * stopped before it ends.
 */
#include "programme/windows/FileSelectDate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTextCharFormat>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/Clock.h"
#include "platform/WinPath.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/ImageList.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/FindProgramDialog.h"
#include "programme/windows/ProgrammeNameSearch.h"
#include "programme/windows/QvsDriveTypes.h"
#include "programme/windows/QvsSelectWindowFactory.h"

namespace {

// The facade's variant 3 asks for this template.
const bool g_bRegistered = (QvsRegisterSelectWindowMaker(IDD_QVS_FILESELECT_DATE,
                                                         [](CQvsScSelectInit* pEngine) -> IQvsSelectWindow* {
                                                             return new CFileSelectDate(pEngine);
                                                         }),
                            true);

constexpr COLORREF kControlBack = 0x3C3C3C;
constexpr COLORREF kWindowBack = 0x555555;
constexpr int kWidthDlu = 474, kHeightDlu = 400;
// Stands where the eight-digit date folder would, so the static programmes load through the same
// path as a day's programmes.
const CString kStaticFolder = u"99999999";
constexpr const char16_t* kCaption = u"プレイリストの選択";
constexpr const char16_t* kSearchCaption = u"番組検索";

// A COLORREF keeps red in its lowest byte, so the channels are taken out one by one instead of
// passing the number on.
QColor ColourOf(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

// Removes every backslash at the end: "D:\data\\" becomes "D:\data", and a text of backslashes
// alone becomes empty.
CString WithoutTrailingSlashes(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

// The local time now, as the clock gives it, in seconds since 1970.
int64_t NowSeconds()
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    tm parts{};
    parts.tm_year = st.wYear - 1900;
    parts.tm_mon = st.wMonth - 1;
    parts.tm_mday = st.wDay;
    parts.tm_hour = st.wHour;
    parts.tm_min = st.wMinute;
    parts.tm_sec = st.wSecond;
    // A negative value lets mktime decide for itself whether daylight saving time applies.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts));
}

// Today's broadcast day: now less the hours the day starts after midnight.
QDate BroadcastDay(int nChangeHours)
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    tm parts{};
    parts.tm_year = st.wYear - 1900;
    parts.tm_mon = st.wMonth - 1;
    parts.tm_mday = st.wDay;
    // The hour may fall below zero, and mktime then moves the date back. With a change at 5, 03:00
    // on 1 March gives hour -2, which becomes 22:00 on the last day of February.
    parts.tm_hour = st.wHour - nChangeHours;
    parts.tm_min = st.wMinute;
    parts.tm_isdst = -1;
    mktime(&parts);
    return QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

// Gives the folder name of a day, padded with zeros: 7 March 2024 becomes "20240307".
CString DateFolder(const QDate& date)
{
    CString str;
    str.Format(u"%04d%02d%02d", date.year(), date.month(), date.day());
    return str;
}

CString Upper(CString str)
{
    str.MakeUpper();
    return str;
}

} // namespace

// ------------------------------------------------------------ the controls

CFileSelectDateList::CFileSelectDateList(CFileSelectDate& owner)
    : CListCtrl(nullptr, LVS_REPORT | LVS_SHOWSELALWAYS), m_owner(owner)
{
    // Mouse events of a scrolling view arrive at its viewport, so the filter has to sit there and
    // not on the list itself.
    GetViewport()->installEventFilter(this);
}

bool CFileSelectDateList::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject != GetViewport() || pEvent->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(pEvent)->button() != Qt::RightButton)
        return CListCtrl::eventFilter(pObject, pEvent);
    // The row under a right click is selected before the menu asks.
    auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    setFocus(Qt::MouseFocusReason);
    const QPoint ptView = pMouse->position().toPoint();
    SelectForRightClick(CPoint(ptView.x(), ptView.y()));
    m_owner.OnListRClick();
    // The press is used up here, so the base list does not handle the same right click a second
    // time.
    return true;
}

void CFileSelectDateList::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on empty space hits no row and leaves the flag false, so moving from there cannot
    // begin a drag.
    m_bPressed = HitTest(point) >= 0;
    m_pressAt = point;
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CFileSelectDateList::OnMouseMove(UINT nFlags, CPoint point)
{
    // A press that moves past the system's drag distance on a row begins
    // the drag of the selected rows.
    if (m_bPressed && (nFlags & MK_LBUTTON) && !m_owner.IsDragging() &&
        (std::abs(point.x - m_pressAt.x) > 4 || std::abs(point.y - m_pressAt.y) > 4)) {
        // Cleared first, so the moves that follow do not begin a second drag. The row comes from
        // the press position, because the pointer may already be over another row: pressed at x
        // 100, the drag begins at 105, not at 104.
        m_bPressed = false;
        m_owner.OnListBeginDrag(HitTest(m_pressAt));
        return;
    }
    CListCtrl::OnMouseMove(nFlags, point);
}

// Runs the painting code on a made-up item notice, so the colours reported are those the row is
// painted with.
std::pair<COLORREF, COLORREF> CFileSelectDateList::RowColours(int nRow)
{
    NMLVCUSTOMDRAW cd{};
    cd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.dwItemSpec = static_cast<DWORD_PTR>(nRow);
    OnCustomDraw(&cd);
    return {cd.clrText, cd.clrTextBk};
}

LRESULT CFileSelectDateList::OnCustomDraw(NMLVCUSTOMDRAW* pCD)
{
    // Asks for a notice per row; without this answer the branch below would not be reached.
    if (pCD->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (pCD->dwDrawStage == CDDS_ITEMPREPAINT) {
        const int nRow = static_cast<int>(pCD->dwItemSpec);
        // White text marks a programme whose folder was found, grey one without a folder. The
        // background alternates between odd and even rows.
        pCD->clrText = m_owner.GetProgramList().GetFindFolder(nRow) != 0 ? 0xFFFFFF : 0x808080;
        pCD->clrTextBk = (pCD->dwItemSpec % 2) != 0 ? 0x4D4D4D : 0x535353;
        return CDRF_NOTIFYITEMDRAW;
    }
    return CDRF_DODEFAULT;
}

// A double click beside the rows passes a negative index, which OnListDblClk turns away.
void CFileSelectDateList::OnLButtonDblClk(UINT, CPoint point) { m_owner.OnListDblClk(HitTest(point)); }

CFileSelectDateCalendar::CFileSelectDateCalendar()
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Only the broadcast day is marked: the weekend's own colours go.
    QTextCharFormat plain;
    setWeekdayTextFormat(Qt::Saturday, plain);
    setWeekdayTextFormat(Qt::Sunday, plain);
}

void CFileSelectDateCalendar::SetToday(const QDate& date)
{
    m_today = date;
    update();
}

void CFileSelectDateCalendar::SetColours(const COLOURS& colours)
{
    m_colours = colours;
    // Starts from the present palette, so the roles not set below keep their colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colours.back);
    pal.setColor(QPalette::Base, colours.monthBack);
    pal.setColor(QPalette::AlternateBase, colours.monthBack);
    pal.setColor(QPalette::Text, colours.text);
    pal.setColor(QPalette::WindowText, colours.text);
    pal.setColor(QPalette::Highlight, colours.titleBack);
    pal.setColor(QPalette::HighlightedText, colours.titleText);
    pal.setColor(QPalette::Button, colours.titleBack);
    pal.setColor(QPalette::ButtonText, colours.titleText);
    setPalette(pal);
    update();
}

void CFileSelectDateCalendar::paintCell(QPainter* pPainter, const QRect& rect, QDate date) const
{
    // The normal cell is painted first and the ring drawn over it; the other way round the cell
    // would cover the ring.
    QCalendarWidget::paintCell(pPainter, rect, date);
    if (date != m_today) return;
    pPainter->save();
    pPainter->setRenderHint(QPainter::Antialiasing);
    pPainter->setPen(QPen(QColor(255, 0, 0), 1));
    pPainter->setBrush(Qt::NoBrush);
    // The inset of 1.5 keeps the one-pixel ring inside the cell, clear of its neighbours.
    pPainter->drawEllipse(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5));
    pPainter->restore();
}

// ------------------------------------------------------------ the window

CFileSelectDate::CFileSelectDate(CQvsScSelectInit* pEngine)
    : CKwTemplateDialog(IDD, CSize(kWidthDlu, kHeightDlu), u"MS Shell Dlg", 9, nullptr), m_pEngine(pEngine),
      m_tree(nullptr), m_list(*this), m_nLastRefresh(NowSeconds()), m_pDriveTypes(&CQvsSystemDriveTypes::Instance())
{
    // The editors and the sort dialog work with the same engine as this window, so they get the
    // pointer before any of them can open.
    m_dlgProgram.m_pEngine = pEngine;
    m_dlgBroadcast.m_pEngine = pEngine;
    m_dlgSort.m_pEngine = pEngine;
    m_tree.setParent(this);
    m_list.setParent(this);
    m_calendar.setParent(this);
    m_path.setParent(this);
    for (CKWButton& b : m_buttons) b.setParent(this);
    setWindowTitle(QString::fromUtf16(kCaption));
    SetWindowText(CString(kCaption));
    m_timerReload.setInterval(1000);
    m_timerPending.setInterval(100);
    // The connections are made here and not in OnInitDialog, because the controls live as long as
    // the window object and a second opening would connect them twice.
    QObject::connect(&m_timerReload, &QTimer::timeout, this, [this] { OnTimer(TIMER_RELOAD); });
    QObject::connect(&m_timerPending, &QTimer::timeout, this, [this] { OnTimer(TIMER_PENDING); });
    // Fires for dates set by code as well as by the operator, so code that sets a date blocks the
    // calendar's signals first.
    QObject::connect(&m_calendar, &QCalendarWidget::selectionChanged, this, [this] { RefreshProgramList(0); });
}

CFileSelectDate::~CFileSelectDate() { StopTimers(); }

void CFileSelectDate::AddLocation(const CString& strFolder, const CString& strScFolder, const CString& strName,
                                  UINT)
{
    CString strSecond = strScFolder;
    // Every stored second path ends in a backslash, so a relative programme path can be appended
    // directly. "D:\data" is kept as "D:\data\".
    if (strSecond.IsEmpty() || strSecond[strSecond.GetLength() - 1] != u'\\') strSecond += u"\\";
    // The three arrays grow together; their common index is the LocationNo used throughout the
    // window.
    m_arrLocationPaths.push_back(strFolder);
    m_arrSecondPaths.push_back(strSecond);
    m_arrNames.push_back(strName);
}

void CFileSelectDate::SetDefaultPath(int nPosition)
{
    // Only the location is preset. Date and programme are emptied, so the relative path is empty
    // too and OK will ask for a programme until a row is selected.
    m_current.LocationNo = nPosition;
    m_current.OaDate.Empty();
    m_current.Program.Empty();
    m_current.ProgramPath = !m_current.OaDate.IsEmpty() && !m_current.Program.IsEmpty()
                                ? m_current.OaDate + u"\\" + m_current.Program
                                : CString();
}

int CFileSelectDate::DoModal() { return CKwTemplateDialog::DoModal() == IDOK ? 1 : 0; }

// The second path brings its own backslash. A location outside the array adds nothing, which
// leaves the relative path alone.
CString CFileSelectDate::GetSelectPath() { return SecondPath(m_current.LocationNo) + m_current.ProgramPath; }

CString CFileSelectDate::SecondPath(int nPosition) const
{
    return nPosition >= 0 && nPosition < static_cast<int>(m_arrSecondPaths.size())
               ? m_arrSecondPaths[static_cast<size_t>(nPosition)]
               : CString();
}

CKWButton& CFileSelectDate::GetButton(int nID)
{
    // The order must match the s_buttons table in OnInitDialog, since both use the same index into
    // m_buttons. An unknown ID falls through to index 1, the Cancel button.
    static const int s_ids[11] = {IDOK,   IDCANCEL,  IDC_STATIC_VIEW, IDC_SHOW_UNCREATED, IDC_MAKE_FOLDER, IDC_NEW,
                                  IDC_MODIFY, IDC_DELETE, IDC_ORDER, IDC_FIND, IDC_TODAY};
    for (int i = 0; i < 11; ++i)
        if (s_ids[i] == nID) return m_buttons[i];
    return m_buttons[1];
}

bool CFileSelectDate::IsEdit() const { return m_pEngine != nullptr && m_pEngine->IsEditMode() != 0; }
// The lock takes away creating, deleting, ordering and making folders, while modifying stays
// possible in edit mode.
bool CFileSelectDate::IsLocked() const { return m_pEngine != nullptr && m_pEngine->GetSettings().nQvsScSelect == 1; }

void CFileSelectDate::EnableButton(CKWButton& button, bool bEnable)
{
    button.EnableButton(bEnable);
    button.Invalidate(FALSE);
}

// Prepares the controls for each opening. The order matters: handlers are set before the tree is
// filled, and the date and static check are settled before a root is selected, because that
// selection loads the list from them.
BOOL CFileSelectDate::OnInitDialog()
{
    // 1.
    CQvsWaitCursor wait;
    // 2. the painted controls
    static const struct { int nID; const char16_t* pszText; int nStyle; RECT rc; } s_buttons[] = {
        {IDOK, u"ＯＫ", 0, {420, 4, 470, 18}},
        {IDCANCEL, u"キャンセル", 0, {420, 22, 470, 36}},
        {IDC_STATIC_VIEW, u"スタティック番組", 1, {4, 246, 148, 258}},
        {IDC_SHOW_UNCREATED, u"未作成を表示", 1, {4, 260, 148, 272}},
        {IDC_MAKE_FOLDER, u"フォルダ作成", 0, {420, 52, 470, 66}},
        {IDC_NEW, u"新規作成", 0, {420, 70, 470, 84}},
        {IDC_MODIFY, u"修　正", 0, {420, 88, 470, 102}},
        {IDC_DELETE, u"削　除", 0, {420, 106, 470, 120}},
        {IDC_ORDER, u"表示順設定", 0, {420, 136, 470, 150}},
        {IDC_FIND, u"番組検索", 0, {420, 154, 470, 168}},
        {IDC_TODAY, u"当日リセット", 0, {4, 276, 60, 290}},
    };
    const CString strCheck0 = m_pEngine != nullptr ? m_pEngine->GetCheckSkinPath(0) : CString();
    const CString strCheck1 = m_pEngine != nullptr ? m_pEngine->GetCheckSkinPath(1) : CString();
    for (size_t i = 0; i < 11; ++i) {
        CKWButton& b = m_buttons[i];
        const UINT nID = static_cast<UINT>(s_buttons[i].nID);
        b.SetDlgCtrlID(static_cast<int>(nID));
        b.m_nStyle = s_buttons[i].nStyle;
        b.m_nFontSize = 90;
        b.m_strText = s_buttons[i].pszText;
        b.SetWindowText(CString(s_buttons[i].pszText));
        if (b.m_nStyle == 1) {
            // First the checked picture, then the unchecked one.
            b.SetTexts(strCheck1, strCheck0);
        } else {
            b.SetColorType(0);
        }
        // The handler copies the ID, as the loop variable is gone by the time of a click. Only
        // clicks are passed on to OnCommand.
        b.SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
        PlaceItem(&b, s_buttons[i].rc);
        b.show();
    }
    m_path.SetDlgCtrlID(IDC_PATH);
    m_path.SetWindowText(CString(u" "));
    m_path.m_strText = u" ";
    m_path.m_nFontSize = 90;
    m_path.ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 0);
    PlaceItem(&m_path, RECT{152, 4, 152 + 264, 4 + 15});
    m_path.show();
    // 3. images, colours, columns, the calendar's step, the static check
    const CKwImageList* pImages = m_pEngine != nullptr ? m_pEngine->GetImageList() : nullptr;
    m_tree.SetDlgCtrlID(IDC_TREE);
    m_tree.SetImageList(pImages);
    m_tree.SetBkColor(kControlBack);
    m_tree.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == TVN_SELCHANGEDW) RefreshProgramList(1);
    });
    PlaceItem(&m_tree, RECT{4, 4, 4 + 144, 4 + 110});
    m_tree.show();
    m_list.SetDlgCtrlID(IDC_LIST);
    m_list.SetImageList(pImages, LVSIL_SMALL);
    m_list.SetBkColor(kControlBack);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The list keeps its columns between openings, so they are inserted only the first time.
    if (!m_bColumns) {
        m_list.InsertColumn(0, CString(u"ID"), LVCFMT_LEFT, 70);
        m_list.InsertColumn(1, CString(u"番組名"), LVCFMT_LEFT, 350);
        m_list.InsertColumn(2, CString(u"フォルダ名"), LVCFMT_LEFT, 0);
        m_bColumns = true;
    }
    m_list.DeleteAllItems();
    m_list.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == LVN_ITEMCHANGED) OnListItemChanged(m_list.GetItemChange());
    });
    PlaceItem(&m_list, RECT{152, 22, 152 + 264, 22 + 374});
    m_list.show();
    m_calendar.setObjectName(QStringLiteral("calendar1003"));
    PlaceItem(&m_calendar, RECT{4, 118, 4 + 144, 118 + 124});
    m_calendar.show();
    GetButton(IDC_STATIC_VIEW).m_bChecked = false;
    m_nDragging = 0;
    m_workList.clear();
    // 4.
    FillLocationTree();
    // 5. the broadcast day as the calendar's today; the stored date back
    const int nChange = m_pEngine != nullptr ? m_pEngine->GetSettings().nChangeDateTime : 0;
    m_calendar.SetToday(BroadcastDay(nChange));
    {
        // Setting the date would otherwise start a refresh before the location is selected.
        const QSignalBlocker block(&m_calendar);
        // A year of 0 means that no refresh has stored a date yet; the calendar then opens on the
        // clock's date.
        if (m_calendarDate.wYear != 0) {
            m_calendar.setSelectedDate(QDate(m_calendarDate.wYear, m_calendarDate.wMonth, m_calendarDate.wDay));
        } else {
            SYSTEMTIME st{};
            GetLocalTime(&st);
            m_calendar.setSelectedDate(QDate(st.wYear, st.wMonth, st.wDay));
        }
    }
    // 6.
    if (m_current.OaDate == kStaticFolder) GetButton(IDC_STATIC_VIEW).m_bChecked = true;
    // Brings the calendar's state and colours in line with the check, which therefore has to be
    // restored first.
    OnStaticView();
    // 7. the root of the current location; its selection refreshes
    for (HTREEITEM h = m_tree.GetRootItem(); h != nullptr; h = m_tree.GetNextSiblingItem(h)) {
        if (static_cast<int>(m_tree.GetItemData(h)) == m_current.LocationNo) {
            // The tree's selection notice calls RefreshProgramList(1), so the list is loaded here
            // without a call of its own.
            m_tree.SelectItem(h);
            break;
        }
    }
    // 8.
    ApplySelectMode();
    // 9.
    if (m_pEngine != nullptr && m_pEngine->GetSettings().nFileSelectReloadTime > 0) m_timerReload.start();
    m_timerPending.start();
    return TRUE;
}

void CFileSelectDate::FillLocationTree()
{
    if (m_pEngine != nullptr) m_pEngine->LoadScheduleLinks();
    m_tree.DeleteAllItems();
    // The array position travels with each root as item data. A root can be left out, so a node's
    // place in the tree need not equal its location number.
    for (size_t i = 0; i < m_arrSecondPaths.size(); ++i)
        AddLocationRoot(QvsLocationRootOf(m_arrSecondPaths[i]), static_cast<int>(i));
}

void CFileSelectDate::AddLocationRoot(const CString& strRoot, int nPosition)
{
    // A root is skipped only when its drive type gives no picture and its folder does not exist
    // either. The trailing backslashes are cut before that test.
    const UINT nType = m_pDriveTypes != nullptr ? m_pDriveTypes->GetDriveType(strRoot) : DRIVE_UNKNOWN;
    int nImage = 4;
    bool bMarker = false;
    if (!QvsLocationRootPicture(nType, nImage, bMarker) && !PathExists(WithoutTrailingSlashes(SecondPath(nPosition))))
        return;
    const CString strName = nPosition < static_cast<int>(m_arrNames.size()) ? m_arrNames[static_cast<size_t>(nPosition)]
                                                                             : CString();
    HTREEITEM hItem = m_tree.InsertItem(strName, nImage, nImage, TVI_ROOT, TVI_LAST);
    m_tree.SetItemData(hItem, static_cast<DWORD_PTR>(nPosition));
    // The nameless child gives the root something to expand.
    if (bMarker) m_tree.InsertItem(CString(), 5, 5, hItem, TVI_LAST);
}

// Climbs from the node to its root and puts each part in front. A node "A" under the root
// "D:\data\" gives first "A\", then "D:\data\A\". The result ends in a backslash, or is empty for
// a null node.
CString CFileSelectDate::GetItemFolder(HTREEITEM hItem) const
{
    CString strPath;
    for (HTREEITEM h = hItem; h != nullptr; h = m_tree.GetParentItem(h)) {
        const bool bRoot = m_tree.GetParentItem(h) == nullptr;
        const CString strPart = bRoot ? SecondPath(static_cast<int>(m_tree.GetItemData(h))) : m_tree.GetItemText(h);
        strPath = WithoutTrailingSlashes(strPart) + u"\\" + strPath;
    }
    return strPath;
}

int CFileSelectDate::IsOtherLocation(HTREEITEM hItem, const ITEM_INFO& item) const
{
    const CString strFolder = GetItemFolder(hItem);
    const CString strSecond = SecondPath(item.LocationNo);
    // Answers 0 when the item's second path begins with the node's folder, case included,
    // otherwise 1. The closing backslash keeps "D:\data\" from matching "D:\data2\".
    return strSecond.Left(strFolder.GetLength()) == strFolder && strFolder.GetLength() <= strSecond.GetLength() ? 0 : 1;
}

// Reads the choice from the controls, loads the programmes and rebuilds the rows, keeping the
// selection where it can. Returns the row count; without a selected tree node the list stays as it
// is and its present count is returned.
int CFileSelectDate::RefreshProgramList(int nForce)
{
    // 1.
    CQvsWaitCursor wait;
    // A call that comes in while another is running leaves this mark and still goes on; the
    // pending timer then refreshes once more.
    if (m_nRefreshBusy != 0) m_nRefreshPending = 1;
    // 2.
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == nullptr) return m_list.GetItemCount();
    // 3.
    m_nLastRefresh = NowSeconds();
    m_nRefreshBusy = 1;
    // Kept before m_current is overwritten, since step 5 needs to know whether the location has
    // changed.
    const int nPreviousLocation = m_current.LocationNo;
    // 4.
    m_current.Kind = 0;
    m_current.LocationNo = static_cast<int>(m_tree.GetItemData(hItem));
    if (GetButton(IDC_STATIC_VIEW).m_bChecked) {
        m_current.OaDate = kStaticFolder;
    } else {
        const QDate date = m_calendar.selectedDate();
        // Qt numbers the days from Monday 1 to Sunday 7, while SYSTEMTIME starts with Sunday 0, so
        // the remainder turns 7 into 0. The day of the week stands before the day in the
        // structure.
        m_calendarDate = SYSTEMTIME{static_cast<WORD>(date.year()), static_cast<WORD>(date.month()),
                                    static_cast<WORD>(date.dayOfWeek() % 7), static_cast<WORD>(date.day()), 0, 0, 0, 0};
        m_current.OaDate = DateFolder(date);
    }
    m_current.HideUncreated = GetButton(IDC_SHOW_UNCREATED).m_bChecked ? 0 : 1;
    // 5. the rows to select again, by their relative paths, case aside
    std::vector<CString> collected;
    CString strFocused;
    // Rows are remembered only within one location; after a change of location nothing is selected
    // again.
    if (m_current.LocationNo == nPreviousLocation) {
        for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
            // m_programs still holds the old list here. After LoadProgramList the same row could
            // stand for another programme.
            collected.push_back(Upper(m_programs.GetProgramPath(i)));
            if (m_list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED) strFocused = collected.back();
        }
    }
    // 6.
    const CString strFolder = GetItemFolder(hItem);
    m_path.SetWindowText(strFolder + m_current.OaDate);
    m_path.SetText(strFolder + m_current.OaDate);
    // 7.
    const int nCount = m_programs.LoadProgramList(strFolder, m_current.OaDate, m_current.HideUncreated, nForce);
    // 8. the rows; the selection is reported anew as it is set
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    // The old rows are gone, so their programme must not stay acceptable to OK. A row selected
    // again in step 9 fills these fields through OnListItemChanged.
    m_current.Program.Empty();
    m_current.ProgramPath.Empty();
    m_current.Title.Empty();
    for (int i = 0; i < nCount; ++i) {
        const int nRow = m_list.InsertItem(i, GetRowId(i), GetRowImage(i));
        m_list.SetItemText(nRow, 1, m_programs.GetTitle(i));
        m_list.SetItemText(nRow, 2, m_programs.GetProgramPath(i));
    }
    // 9.
    bool bExists = false;
    if (!collected.empty()) {
        int nFocusRow = -1;
        for (int i = 0; i < nCount; ++i) {
            const CString strPath = Upper(m_programs.GetProgramPath(i));
            if (std::find(collected.begin(), collected.end(), strPath) == collected.end()) continue;
            const bool bFocus = !strFocused.IsEmpty() && strPath == strFocused;
            m_list.SetItemState(i, LVIS_SELECTED | (bFocus ? LVIS_FOCUSED : 0), LVIS_SELECTED | LVIS_FOCUSED);
            if (bFocus) nFocusRow = i;
            // One reselected row with a folder is enough; ApplyEnabling combines this with the
            // number of selected rows.
            if (m_programs.GetFindFolder(i) != 0) bExists = true;
        }
        if (nFocusRow >= 0) m_list.EnsureVisible(nFocusRow, FALSE);
    }
    // 10.
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
    m_list.UpdateWindow();
    // 11.
    m_strLocationName = m_tree.GetItemText(hItem);
    if (m_pEngine != nullptr) m_pEngine->SetCurrentLocation(m_pEngine->GetLocationIndex(m_strLocationName));
    // 12.
    ApplyEnabling(bExists);
    // Searching needs at least one row. ApplyWbxMode has to run after this line, as it may switch
    // the button off again.
    EnableButton(GetButton(IDC_FIND), m_list.GetItemCount() > 0);
    // 13.
    m_nLastRefresh = NowSeconds();
    m_nRefreshBusy = 0;
    // 14.
    EnableButton(GetButton(IDC_NEW), IsEdit() && !IsLocked());
    // 15.
    ApplyWbxMode();
    // 16.
    return nCount;
}

CString CFileSelectDate::GetRowId(int nRow) const
{
    switch (m_programs.GetProgramType(nRow)) {
    // Type 1 shows its code without the first character, so "A123" appears as "123"; type 2 shows
    // the code whole.
    case u'1': return m_programs.GetCode(nRow).Mid(1);
    case u'2': return m_programs.GetCode(nRow);
    case u'3': return CString(u"------");
    case u'4': return CString(u"(static)");
    case u'5': return m_programs.GetProgram(nRow);
    default: return CString();
    }
}

int CFileSelectDate::GetRowImage(int nRow) const
{
    switch (m_programs.GetProgramType(nRow)) {
    case u'1': return 12;
    // Only this type changes its picture with the folder. An unknown type gets -1, no picture.
    case u'2': return m_programs.GetFindFolder(nRow) != 0 ? 5 : 14;
    case u'3': return 5;
    case u'4': return 7;
    case u'5': return 9;
    default: return -1;
    }
}

bool CFileSelectDate::AnySelectedHasFolder() const
{
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        if (m_programs.GetFindFolder(i) != 0) return true;
    return false;
}

// Sets the buttons from the selection. One row with a folder allows OK, modify and delete; one
// without allows only making the folder; two rows, one of them with a folder, allow only delete. A
// select mode other than 0 leaves OK alone, and edit mode and the lock narrow the rest.
void CFileSelectDate::ApplyEnabling(bool bExists)
{
    const bool bEdit = IsEdit(), bLocked = IsLocked(), bTemplate = m_nSelectMode != 0;
    const bool bOne = m_list.GetSelectedCount() == 1;
    EnableButton(GetButton(IDOK), bOne && bExists);
    EnableButton(GetButton(IDC_MAKE_FOLDER), bEdit && !bLocked && bOne && !bExists && !bTemplate);
    EnableButton(GetButton(IDC_MODIFY), bEdit && bOne && bExists && !bTemplate);
    EnableButton(GetButton(IDC_DELETE), bEdit && !bLocked && bExists && !bTemplate);
    ApplyWbxMode();
}

// Can only switch buttons off, so it has to follow any code that enables them.
void CFileSelectDate::ApplyWbxMode()
{
    if (m_pEngine == nullptr || m_pEngine->GetSettings().nWbxMode != 1) return;
    for (int nID : {static_cast<int>(IDC_FIND), static_cast<int>(IDC_SHOW_UNCREATED), static_cast<int>(IDC_MODIFY)})
        EnableButton(GetButton(nID), false);
}

void CFileSelectDate::OnListItemChanged(const NMLISTVIEW& change)
{
    if (change.iItem < 0) return;
    // Only the selected bit counts. A change of focus alone has the same bit on both sides and
    // ends at the return below.
    const bool bWas = (change.uOldState & LVIS_SELECTED) != 0, bIs = (change.uNewState & LVIS_SELECTED) != 0;
    // With several rows selected, m_current describes the one reported last.
    if (bIs && !bWas) {
        m_current.Kind = 1;
        m_current.Program = m_programs.GetProgram(change.iItem);
        m_current.ProgramPath = m_programs.GetProgramPath(change.iItem);
        m_current.Title = m_programs.GetTitle(change.iItem);
    } else if (bWas && !bIs && m_list.GetSelectedCount() == 0) {
        m_current.Kind = 0;
        m_current.Program.Empty();
        m_current.ProgramPath.Empty();
        m_current.Title.Empty();
    } else {
        return;
    }
    ApplyEnabling(AnySelectedHasFolder());
}

void CFileSelectDate::OnListDblClk(int nItem)
{
    if (nItem < 0 || nItem >= m_list.GetItemCount()) return;
    // Goes through the state of the OK button, so a double click accepts nothing that the button
    // itself would refuse.
    if (GetButton(IDOK).IsWindowEnabled()) OnOK();
}

void CFileSelectDate::SetCalendarColours(bool bStatic)
{
    const QPalette pal = QApplication::palette();
    CFileSelectDateCalendar::COLOURS colours;
    // In static view the date has no effect, so the calendar takes the button background and the
    // disabled text colour to look switched off.
    if (bStatic) {
        colours.back = colours.monthBack = pal.color(QPalette::Button);
        colours.text = colours.titleText = pal.color(QPalette::Disabled, QPalette::WindowText);
        colours.titleBack = pal.color(QPalette::Highlight);
    } else {
        colours.back = ColourOf(kControlBack);
        colours.monthBack = pal.color(QPalette::Shadow);
        colours.text = pal.color(QPalette::WindowText);
        colours.titleBack = pal.color(QPalette::Highlight);
        colours.titleText = pal.color(QPalette::HighlightedText);
    }
    m_calendar.SetColours(colours);
}

void CFileSelectDate::OnStaticView()
{
    const bool bStatic = GetButton(IDC_STATIC_VIEW).m_bChecked;
    m_calendar.setEnabled(!bStatic);
    SetCalendarColours(bStatic);
    // The check decides whether the date or the static folder is read, so every change of it needs
    // the list again.
    RefreshProgramList(0);
}

void CFileSelectDate::OnTodayReset()
{
    const int nChange = m_pEngine != nullptr ? m_pEngine->GetSettings().nChangeDateTime : 0;
    const QDate today = BroadcastDay(nChange);
    m_current.OaDate = DateFolder(today);
    {
        // With signals on, the new date would refresh at once, while the static check may still be
        // set. Blocked, the list is loaded once, by OnStaticView after the check is cleared.
        const QSignalBlocker block(&m_calendar);
        m_calendar.setSelectedDate(today);
    }
    CKWButton& check = GetButton(IDC_STATIC_VIEW);
    check.m_bChecked = false;
    check.Invalidate();
    OnStaticView();
    ApplySelectMode();
}

void CFileSelectDate::ApplySelectMode()
{
    // Any mode other than 0 is for choosing template data: the six editing controls disappear and
    // the caption says so.
    const bool bShow = m_nSelectMode == 0;
    for (int nID : {static_cast<int>(IDC_SHOW_UNCREATED), static_cast<int>(IDC_NEW), static_cast<int>(IDC_ORDER),
                    static_cast<int>(IDC_MAKE_FOLDER), static_cast<int>(IDC_MODIFY), static_cast<int>(IDC_DELETE)})
        GetButton(nID).setVisible(bShow);
    EnableButton(GetButton(IDC_ORDER), IsEdit() && !IsLocked());
    CString strCaption = kCaption;
    if (!bShow) strCaption += u" - 定型データ選択";
    SetWindowText(strCaption);
    setWindowTitle(QString::fromStdU16String(strCaption.str()));
    // The window may sit inside another top-level widget, whose title bar is then the one the
    // operator sees.
    if (QWidget* pTop = window(); pTop != this) pTop->setWindowTitle(QString::fromStdU16String(strCaption.str()));
}

void CFileSelectDate::OnTimer(UINT nID)
{
    if (nID == TIMER_RELOAD) {
        const int nReload = m_pEngine != nullptr ? m_pEngine->GetSettings().nFileSelectReloadTime : 0;
        // Every completed refresh moves m_nLastRefresh, so one made by hand also puts off the next
        // reload. With a reload time of 30 and a refresh at second 1000, the next is due at 1030.
        if (nReload > 0 && NowSeconds() - m_nLastRefresh >= nReload) RefreshProgramList(0);
    } else if (nID == TIMER_PENDING) {
        if (m_nRefreshPending != 0) {
            // Cleared before the refresh, so a request that arrives during it is kept for the next
            // tick.
            m_nRefreshPending = 0;
            RefreshProgramList(0);
        }
    }
}

CFindProgramDialog& CFileSelectDate::SearchDialog()
{
    // Made at the first search and then kept, so the search text is still there for
    // FindNextProgram, which does nothing until the dialog exists.
    if (!m_pFindDialog) {
        CQvsWaitCursor wait;
        m_pFindDialog = std::make_unique<CFindProgramDialog>(this);
        m_pFindDialog->m_pEngine = m_pEngine;
    }
    return *m_pFindDialog;
}

void CFileSelectDate::OpenSearchDialog() { SearchDialog().DoModal(); }

void CFileSelectDate::FindNextProgram()
{
    if (!m_pFindDialog) return;
    // 1. Titles and the text meet with Latin letters of either width and
    // case folded, so a text typed in lower case finds its programme.
    const CString strText = m_pFindDialog->GetSearchText();
    // The message box takes the focus, so it is given back to the search field and the operator
    // can type on.
    const auto giveFocusBack = [this] {
        m_pFindDialog->activateWindow();
        m_pFindDialog->GetEdit().setFocus();
    };
    // 2.
    if (m_list.GetItemCount() == 0) {
        ShowMessageBox(CString(u"検索対象の番組がありません"), CString(kSearchCaption), MB_OK | MB_ICONINFORMATION);
        giveFocusBack();
        return;
    }
    // 3.
    const int nFirst = m_list.GetNextItem(-1, LVNI_SELECTED);
    const int nCount = m_programs.GetProgramListCount();
    int nStart = nFirst >= 0 ? nFirst + 1 : 0;
    // While this is set, a refresh that comes in leaves a pending mark, so the list is loaded
    // again after the search.
    m_nRefreshBusy = 1;
    int nMatch = -1;
    {
        CQvsWaitCursor wait;
        // 4.
        const std::u16string search = FoldSearchCase(strText).str();
        for (int n = 0; n < nCount; ++n) {
            // Runs once round the list, beginning after the first selected row. With five rows and
            // row 3 selected, the order is 4, 0, 1, 2, 3, so the selected row is tried last. The
            // remainder also brings a start past the last row back to 0.
            const int i = (nStart + n) % nCount;
            if (FoldSearchCase(m_programs.GetTitle(i)).str().find(search) != std::u16string::npos) {
                nMatch = i;
                break;
            }
        }
        // 5.
        if (nMatch >= 0) {
            // The old rows are released before the match is selected: OK needs exactly one
            // selected row, and releasing the last one empties m_current, which the new selection
            // then fills.
            for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
                m_list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.SetItemState(nMatch, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.EnsureVisible(nMatch, FALSE);
        }
    }
    // 6.
    m_nRefreshBusy = 0;
    if (nMatch < 0) {
        CString strMessage;
        strMessage.Format(u"\"%s\" が見つかりません。", strText.GetString());
        ShowMessageBox(strMessage, CString(kSearchCaption), MB_OK | MB_ICONINFORMATION);
        giveFocusBack();
    }
}

void CFileSelectDate::StopTimers()
{
    m_timerReload.stop();
    m_timerPending.stop();
}

void CFileSelectDate::OnOK()
{
    CString strMessage;
    if (m_current.LocationNo < 0 || m_current.LocationNo >= static_cast<int>(m_arrSecondPaths.size()))
        strMessage = u"プレイリストパスを選択してください";
    // Checked second, so a missing programme replaces the message about the location when both are
    // missing.
    if (m_current.ProgramPath.IsEmpty()) strMessage = u"番組を選択してください";
    if (!strMessage.IsEmpty()) {
        ShowMessageBox(strMessage, CString(u"プレイリスト選択"), MB_OK | MB_ICONWARNING);
        return;
    }
    // No timer may refresh after this point, since that would rewrite the m_current just accepted,
    // which GetSelectPath reads after the window has closed.
    StopTimers();
    EndDialog(IDOK);
}

void CFileSelectDate::OnCancel()
{
    // The window object lives on after a cancel, so its timers would go on refreshing if they were
    // not stopped.
    StopTimers();
    CKwTemplateDialog::OnCancel();
}

BOOL CFileSelectDate::OnCommand(UINT nID)
{
    // Clicks of the painted buttons arrive here through their notify handlers. OK and Cancel have
    // no case of their own and go to the base dialog.
    switch (nID) {
    case IDC_STATIC_VIEW: OnStaticView(); return TRUE;
    case IDC_SHOW_UNCREATED: RefreshProgramList(0); return TRUE;
    case IDC_TODAY: OnTodayReset(); return TRUE;
    case IDC_FIND: OpenSearchDialog(); return TRUE;
    case IDC_MAKE_FOLDER: OnMakeFolder(); return TRUE;
    case IDC_NEW: OnNewProgram(); return TRUE;
    case IDC_MODIFY: OnModifyProgram(); return TRUE;
    case IDC_DELETE: OnDeletePrograms(); return TRUE;
    case IDC_ORDER: OpenDisplayOrder(m_current.LocationNo); return TRUE;
    case ID_PLAYLIST_EXTEND: OnExtendCommand(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

void CFileSelectDate::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, kWindowBack);
}

LRESULT CFileSelectDate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The request to search on arrives as a message and is answered here with 0; all other
    // messages go to the base.
    if (message == WM_FIND_NEXT_PROGRAM) {
        FindNextProgram();
        return 0;
    }
    return CKwTemplateDialog::WindowProc(message, wParam, lParam);
}
