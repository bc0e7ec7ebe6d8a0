/*
 * Runs a modal month calendar and keeps the day picked in it. ShowMonth fills the day texts for a
 * month, LayoutCells fixes the grid's rectangles, and a click is matched to a cell and stored in
 * m_selection, which OnPaint highlights. The shown month and the selection are separate, so paging
 * leaves the selection alone. The dialog ends with 0 for the set button or a double click and -1
 * for cancel; the caller then reads GetSelectedDate. The engine, title and week order have to be
 * set before DoModal.
 */
#include "programme/windows/DateSelectDlg.h"

#include "platform/Clock.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrTextNumber.h"

#include <QCoreApplication>
#include <QFont>

#include <ctime>

namespace {

constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr COLORREF kFace = 0x535353;

// The palette's day area, selected day and today, as the engine keeps it.
COLORREF Palette(const CQvsScSelectInit* pEngine, int n, COLORREF crDefault)
{
    return pEngine != nullptr ? pEngine->GetColor(n) : crDefault;
}

// tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. On failure the
// outputs stay as they were.
bool LocalDate(int64_t t, int& nYear, int& nMonth, int& nDay)
{
    const time_t tt = static_cast<time_t>(t);
    tm parts{};
    if (localtime_r(&tt, &parts) == nullptr) return false;
    nYear = parts.tm_year + 1900;
    nMonth = parts.tm_mon + 1;
    nDay = parts.tm_mday;
    return true;
}

// The template's items, in dialog units: the month caption between its
// arrows at the top, the three buttons along the bottom.
constexpr int kWidthDlu = 200, kHeightDlu = 180;
constexpr struct { int nID; int x, y, cx, cy; } s_items[] = {
    {CDateSelectDlg::kPrevId, 2, 0, 22, 14},     {CDateSelectDlg::kCaptionId, 26, 0, 148, 14},
    {CDateSelectDlg::kNextId, 176, 0, 22, 14},   {CDateSelectDlg::kTodayId, 2, 165, 44, 14},
    {CDateSelectDlg::kSetId, 108, 165, 44, 14},  {CDateSelectDlg::kCancelId, 154, 165, 44, 14},
};

} // namespace

// m_createdAt fixes the day OnPaint marks as today; it does not move on if midnight passes while
// the dialog is open, whereas OnToday reads the clock anew.
CDateSelectDlg::CDateSelectDlg()
    : CKwTemplateDialog(IDD, CSize(kWidthDlu, kHeightDlu), u"MS Shell Dlg", 9, nullptr), m_btnPrev(this),
      m_btnNext(this), m_btnSet(this), m_btnCancel(this), m_btnToday(this), m_staticCaption(this),
      m_createdAt(_time64(nullptr))
{
    static const char16_t* const s_names[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    for (int i = 0; i < 7; ++i) m_weekNames[i] = s_names[i];
}

CDateSelectDlg::~CDateSelectDlg() = default;

int CDateSelectDlg::DoModal() { return CKwTemplateDialog::DoModal(); }

// One call sets both the headings and the flag ShowMonth uses to place day 1, so the two agree. It
// redraws nothing itself.
void CDateSelectDlg::SetMondayFirst() { m_nMondayFirst = QvsSplitWeekNames(CString(u"月,火,水,木,金,土,日"), m_weekNames); }

BOOL CDateSelectDlg::OnInitDialog()
{
    CKWButton* const buttons[] = {&m_btnPrev, &m_btnNext, &m_btnSet, &m_btnCancel, &m_btnToday};
    const int ids[] = {kPrevId, kNextId, kSetId, kCancelId, kTodayId};
    const char16_t* const texts[] = {u"", u"", u"設定", u"キャンセル", u"今日"};
    for (int i = 0; i < 5; ++i) {
        CKWButton& b = *buttons[i];
        b.SetDlgCtrlID(ids[i]);
        b.m_nStyle = 0;
        b.m_nFontSize = 100;
        b.m_strText = texts[i];
        b.SetWindowText(CString(texts[i]));
        b.SetColorType(ids[i] == kTodayId ? 2 : 0);
        const UINT nID = static_cast<UINT>(ids[i]);
        b.SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    if (m_pEngine != nullptr) {
        m_btnPrev.SetTexts(m_pEngine->GetLeftSkinPath(0), m_pEngine->GetLeftSkinPath(1));
        m_btnNext.SetTexts(m_pEngine->GetRightSkinPath(0), m_pEngine->GetRightSkinPath(1));
    }
    m_staticCaption.SetDlgCtrlID(kCaptionId);
    m_staticCaption.ModifyStyleEx(WS_EX_STATICEDGE, 0);
    m_staticCaption.m_nFontSize = 120;
    m_staticCaption.m_crTop = m_staticCaption.m_crBottom = kFace;
    m_staticCaption.m_crFrame = kFace;
    for (const auto& item : s_items) {
        // GetDlgItem finds the controls by the ids given above, so this loop has to follow them.
        // LayoutCells in turn needs the caption's placed height.
        CWnd* pItem = GetDlgItem(item.nID);
        PlaceItem(pItem, RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
        pItem->show();
    }
    LayoutCells();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    ShowMonth(now.wYear, now.wMonth);
    SetCaption();
    SetWindowText(m_strTitle);
    setWindowTitle(QString::fromUtf16(m_strTitle.GetString()));
    return TRUE;
}

// Cells are stored by column, m_cells[7 * c + r], with row 0 for the weekday names. With a client
// of 400 by 360 and a caption height of 28, w is 50 and h is 36: columns start at 6, 62 and so on
// to 342, names at 30, day rows at 76, 118 and so on to 286, and the day area ends at 327.
void CDateSelectDlg::LayoutCells()
{
    RECT rcClient;
    GetClientRect(&rcClient);
    const int cw = rcClient.right - rcClient.left, ch = rcClient.bottom - rcClient.top;
    const int H = m_staticCaption.height();
    const int w = (cw - 48) / 7, h = (ch - 2 * H - 47) / 7;
    for (int c = 0; c < 7; ++c) {
        const int left = 6 + c * (w + 6);
        m_cells[7 * c] = CRect(left, H + 2, left + w, H + 2 + h);
        for (int r = 1; r < 7; ++r) {
            const int top = H + 6 + r * (h + 6);
            m_cells[7 * c + r] = CRect(left, top, left + w, top + h);
        }
    }
    m_nAreaLeft = rcClient.left;
    m_nAreaTop = m_cells[0].bottom + 1;
    m_nAreaRight = rcClient.right;
    m_nAreaBottom = ch - 5 - H;
}

void CDateSelectDlg::ShowMonth(int nYear, int nMonth)
{
    const QVS_MONTH_LAYOUT layout = QvsLayMonth(nYear, nMonth, m_nMondayFirst);
    m_shownMonth = layout.tFirst;
    m_nShownYear = nYear;
    m_nShownMonth = nMonth;
    // i runs through 42 cells row by row, enough for 31 days after up to six blanks. With
    // nFirstColumn 3, i = 3 is day 1 and i = 33 is day 31, in column 5 and row 5. m_dayTexts has
    // no row for names, so that text is at 6 * 5 + 4 = 34. Blank cells get an empty text, by which
    // painting and clicks skip them.
    for (int i = 0; i < 42; ++i) {
        const int c = i % 7, r = i / 7 + 1;
        const int nDay = i - layout.nFirstColumn + 1;
        CString& str = m_dayTexts[6 * c + r - 1];
        if (nDay >= 1 && nDay <= layout.nDays) str.Format(u"%d", nDay);
        else str.Empty();
    }
    Invalidate(FALSE);
}

void CDateSelectDlg::SetCaption()
{
    CString str;
    str.Format(u"%04d年%02d月", m_nShownYear, m_nShownMonth);
    m_staticCaption.SetWindowText(str);
    m_staticCaption.Invalidate(FALSE);
}

void CDateSelectDlg::OnPrevMonth()
{
    // January 1970 is the earliest month paging reaches; OnNextMonth stops at December 3000.
    if (m_nShownYear < 1970 || (m_nShownYear == 1970 && m_nShownMonth <= 1)) return;
    if (m_nShownMonth == 1) ShowMonth(m_nShownYear - 1, 12);
    else ShowMonth(m_nShownYear, m_nShownMonth - 1);
    SetCaption();
}

void CDateSelectDlg::OnNextMonth()
{
    if (m_nShownYear > 3000 || (m_nShownYear == 3000 && m_nShownMonth >= 12)) return;
    if (m_nShownMonth == 12) ShowMonth(m_nShownYear + 1, 1);
    else ShowMonth(m_nShownYear, m_nShownMonth + 1);
    SetCaption();
}

void CDateSelectDlg::OnToday()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    ShowMonth(now.wYear, now.wMonth);
    SetCaption();
    // The new month is painted before the day is picked in it.
    QCoreApplication::processEvents();
    SelectShownDay(now.wDay);
}

BOOL CDateSelectDlg::OnCommand(UINT nID)
{
    switch (nID) {
    case kPrevId: OnPrevMonth(); return TRUE;
    case kNextId: OnNextMonth(); return TRUE;
    case kTodayId: OnToday(); return TRUE;
    case kSetId: EndDialog(0); return TRUE;
    case kCancelId: EndDialog(-1); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

// Year and month come from the selection, since another month may be shown by now. m_days[14] set
// to 1 gives day 15. Without a selection, possible as the set button does not ask for one, the
// outputs are -1 and the result 0.
int CDateSelectDlg::GetSelectedDate(int& nYear, int& nMonth, int& nDay) const
{
    for (int i = 0; i < 31; ++i) {
        if (m_selection.m_days[i] != 1) continue;
        nYear = m_selection.m_curYear;
        nMonth = m_selection.m_curMonth;
        nDay = i + 1;
        return 1;
    }
    nYear = nMonth = nDay = -1;
    return 0;
}

// The outputs serve as loop counters: on a hit they name the cell, on a miss both are 7 and must
// not be used as one. Row 0 is left out, so weekday names, like the gaps, never match.
bool CDateSelectDlg::WeekCellAt(const CPoint& point, int& c, int& r) const
{
    for (c = 0; c < 7; ++c)
        for (r = 1; r < 7; ++r)
            if (Cell(c, r).PtInRect(point)) return true;
    return false;
}

void CDateSelectDlg::SelectShownDay(int nDay)
{
    m_selection.ChangeMonth(m_nShownYear, m_nShownMonth);
    m_selection.SelectDay(nDay);
    Invalidate(FALSE);
}

void CDateSelectDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    int c = 0, r = 0;
    if (WeekCellAt(point, c, r) && !DayText(c, r).IsEmpty()) SelectShownDay(VyrTextToInt(DayText(c, r)));
    CKwTemplateDialog::OnLButtonDown(nFlags, point);
}

// On a blank day cell the selection stays as it was, yet the dialog still ends with 0.
void CDateSelectDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int c = 0, r = 0;
    if (!WeekCellAt(point, c, r)) {
        CKwTemplateDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (!DayText(c, r).IsEmpty()) SelectShownDay(VyrTextToInt(DayText(c, r)));
    EndDialog(0);
}

void CDateSelectDlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(rcClient, kFace);
    dc.FillSolidRect(CRect(m_nAreaLeft, m_nAreaTop, m_nAreaRight, m_nAreaBottom), Palette(m_pEngine, 4, 0x3C3C3C));
    dc.SelectFont(QvsPointFont(m_nTextPointSize));
    int ty = 0, tm = 0, td = 0;
    const bool bToday = LocalDate(m_createdAt, ty, tm, td);
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 7; ++r) {
            const CRect& rc = Cell(c, r);
            CString strText;
            if (r == 0) {
                strText = m_weekNames[c];
            } else {
                strText = DayText(c, r);
                const int d = VyrTextToInt(strText);
                // The selection wins over today when both fall on one cell. COLORREF holds red in
                // the low byte, so the fallbacks are a blue and a red.
                if (!strText.IsEmpty() && m_selection.IsSelected(m_nShownYear, m_nShownMonth, d) == 1)
                    dc.FillSolidRect(rc, Palette(m_pEngine, 8, 0xB46E37));
                else if (!strText.IsEmpty() && bToday && ty == m_nShownYear && tm == m_nShownMonth && td == d)
                    dc.FillSolidRect(rc, Palette(m_pEngine, 3, 0x4646CD));
            }
            // The shadow's rectangle sits one pixel higher than the text's and has the same
            // height.
            QvsShadowText(dc, strText, CRect(rc.left, rc.top - 1, rc.right, rc.bottom - 4), m_crShadow,
                          CRect(rc.left, rc.top, rc.right, rc.bottom - 3), m_crText, kTextFormat);
        }
}
