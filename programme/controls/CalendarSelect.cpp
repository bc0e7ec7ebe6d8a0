/*
 * Shows one month as a grid of day cells and keeps the days picked in it. QvsLayMonth works out
 * where the 1st falls; SetMonth turns that into cell texts, and LayoutCells works out the matching
 * rectangles from the client size. Both must have run before painting or hit testing finds cells.
 * A mouse press finds its cell and passes the text to ClickDay or ToggleDay, which update
 * m_selection and request the repaint that OnPaint carries out. Date keys from QvsDateKey link the
 * cells to the owner's date lists.
 */
#include "programme/controls/CalendarSelect.h"

#include <chrono>
#include <ctime>

#include <QFont>
#include <QString>

#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrTextNumber.h"

namespace {

int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }
// One clock pointer serves all the calendars, so replacing it affects them together.
int64_t (*s_pfnNow)() = &SystemNow;

// The calendar's palette entries sit after the engine's window and text
// colours.
COLORREF PaletteEntry(const CQvsScSelectInit* pEngine, int n, COLORREF crDefault)
{
    // The shift by 2 means entry 6 here reads engine colour 8. The default applies only when no
    // engine is attached.
    return pEngine ? pEngine->GetColor(n + 2) : crDefault;
}
COLORREF TextColour(const CQvsScSelectInit* pEngine) { return pEngine ? pEngine->GetColor(1) : 0xFFFFFF; }

// Answers false and leaves the three outputs untouched when the time cannot be converted, so
// callers must test the result before using them.
bool LocalDate(int64_t t, int& nYear, int& nMonth, int& nDay)
{
    const time_t tt = static_cast<time_t>(t);
    tm parts{};
    if (!localtime_r(&tt, &parts)) return false;
    // tm counts years from 1900 and months from 0.
    nYear = parts.tm_year + 1900;
    nMonth = parts.tm_mon + 1;
    nDay = parts.tm_mday;
    return true;
}

constexpr UINT kDayFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

} // namespace

// Zero padding makes the text order of four-digit years equal the date order: 2024, 3, 5 gives
// "20240305". The numbers are not range-checked.
CString QvsDateKey(int nYear, int nMonth, int nDay)
{
    CString str;
    str.Format(u"%04d%02d%02d", nYear, nMonth, nDay);
    return str;
}

// ---- month layout

int QvsSplitWeekNames(const CString& strNames, CString names[7])
{
    int nStart = 0;
    for (int i = 0; i < 7; ++i) {
        const int nComma = strNames.Find(u',', nStart);
        // Without a further comma, the rest of the text becomes the current name and the loop
        // ends. "A,B" fills names[0] and names[1] only; after a seventh comma the remaining text
        // is ignored.
        if (nComma < 0) {
            names[i] = strNames.Mid(nStart);
            break;
        }
        names[i] = strNames.Mid(nStart, nComma - nStart);
        nStart = nComma + 1;
    }
    return names[0].CompareNoCase(u"月") == 0 ? 1 : 0;
}

QVS_MONTH_LAYOUT QvsLayMonth(int nYear, int nMonth, int nMondayFirst)
{
    using namespace std::chrono;
    if (nYear < 1900 || nMonth < 1 || nMonth > 12) throw CQvsDateException(E_FAIL);
    // Beyond the civil calendar's years no 1st can be placed.
    if (nYear > static_cast<int>(year::max())) throw CQvsDateException(E_INVALIDARG);
    tm parts{};
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = 1;
    // A negative value lets mktime decide whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    parts.tm_wday = -1;   // mktime sets it only on success, -1 being a valid time
    const time_t tShown = std::mktime(&parts);
    if (parts.tm_wday < 0) throw CQvsDateException(E_INVALIDARG);
    // The cells come from the civil calendar, never from adding a day's
    // seconds to local time, so a change of daylight saving cannot shift
    // or repeat a day.
    const year_month_day first{year{nYear}, month{static_cast<unsigned>(nMonth)}, day{1}};
    const int nWeekDay = static_cast<int>(weekday{sys_days{first}}.c_encoding());
    const int nDays = static_cast<int>(static_cast<unsigned>(
        year_month_day_last{year{nYear}, month_day_last{month{static_cast<unsigned>(nMonth)}}}.day()));
    // The civil weekday has Sunday as 0, so Monday first moves Sunday to 6 and the others down by
    // one. 1 March 2024 is a Friday, 5: column 5 with Sunday first, column 4 with Monday first.
    const int nFirstColumn = nMondayFirst ? (nWeekDay == 0 ? 6 : nWeekDay - 1) : nWeekDay;
    return QVS_MONTH_LAYOUT{static_cast<int64_t>(tShown), nFirstColumn, nDays};
}

// ---- CDaySelection

void CDaySelection::ChangeMonth(int nYear, int nMonth)
{
    // Staying in the same month must return early, or the days already gathered by Shift-clicks
    // would be lost.
    if (nYear == m_curYear && nMonth == m_curMonth) return;
    m_anchorYear = nYear;
    m_anchorMonth = nMonth;
    for (int& d : m_days) d = 0;
    m_curYear = nYear;
    m_curMonth = nMonth;
}

// Works on the current month, so callers run ChangeMonth first when the shown month may differ.
void CDaySelection::SelectDay(int nDay)
{
    if (nDay < 1 || nDay > 31) return;
    for (int i = 0; i < 31; ++i) m_days[i] = i == nDay - 1 ? 1 : 0;
    m_anchorYear = m_curYear;
    m_anchorMonth = m_curMonth;
}

int CDaySelection::IsSelected(int nYear, int nMonth, int nDay) const
{
    // The range test also guards the array index, so an out-of-range day simply counts as not
    // selected.
    if (nDay < 1 || nDay > 31) return 0;
    return nYear == m_curYear && nMonth == m_curMonth && m_days[nDay - 1] == 1 ? 1 : 0;
}

// ---- CCalendarSelect

CCalendarSelect::CCalendarSelect(QWidget* pParent) : CStatic(pParent), m_today(s_pfnNow())
{
    // These defaults start on Sunday, in step with m_mondayFirst being 0.
    static const char16_t* const s_names[7] = {u"S", u"M", u"T", u"W", u"T", u"F", u"Sa"};
    for (int i = 0; i < 7; ++i) m_weekNames[i] = s_names[i];
}

CCalendarSelect::~CCalendarSelect() = default;

// Null restores the system clock. Existing calendars keep their stored m_today until their next
// mouse press.
void CCalendarSelect::SetClock(int64_t (*pfnNow)()) { s_pfnNow = pfnNow ? pfnNow : &SystemNow; }

// Changes the names and the first weekday but not the cell texts; SetMonth must follow for the
// days to move to their new columns.
void CCalendarSelect::SetWeekNames(const CString& strNames)
{
    m_mondayFirst = QvsSplitWeekNames(strNames, m_weekNames);
}

void CCalendarSelect::LayoutCells()
{
    RECT rcClient;
    GetClientRect(&rcClient);
    const int W = rcClient.right - rcClient.left, H = rcClient.bottom - rcClient.top;
    // Seven columns with 6 pixel gaps and margins use 8 * 6 = 48 pixels. A client 258 wide gives
    // cells of 30, and column 1 starts at 6 + 36 = 42. Division remainders stay unused at the
    // right and bottom, and a resize needs another call.
    const int w = (W - 48) / 7, h = (H - 42) / 7;
    for (int c = 0; c < 7; ++c) {
        const int left = 6 + c * (w + 6);
        m_cellRects[c][0] = CRect(left, 2, left + w, 2 + h);
        for (int r = 1; r < 7; ++r) {
            const int top = 6 + r * (h + 6);
            m_cellRects[c][r] = CRect(left, top, left + w, top + h);
        }
    }
    m_areaRect = CRect(rcClient.left, m_cellRects[0][0].bottom + 1, rcClient.right, rcClient.bottom);
}

void CCalendarSelect::SetMonth(int nYear, int nMonth)
{
    // The layout comes first because it may throw; the shown month and texts are then still
    // intact.
    const QVS_MONTH_LAYOUT layout = QvsLayMonth(nYear, nMonth, m_mondayFirst);
    m_shownMonth = layout.tFirst;
    m_nShownYear = nYear;
    m_nShownMonth = nMonth;
    for (int i = 0; i < 42; ++i) {
        // With the 1st in column 4, index 4 gives day 1 and index 34 gives day 31, in column 6 of
        // week row 4. At most 6 + 31 = 37 cells are needed, so 42 suffice.
        const int nDay = i - layout.nFirstColumn + 1;
        CString& str = m_cellTexts[i % 7][i / 7];
        if (nDay >= 1 && nDay <= layout.nDays) str.Format(u"%d", nDay);
        else str.Empty();
    }
    Invalidate(FALSE);
}

int CCalendarSelect::HasDateKey(const CString& strKey) const
{
    for (const CString& str : m_markedDates)
        if (str.CompareNoCase(strKey) == 0) return 1;
    return 0;
}

int CCalendarSelect::IsDayMarked(const CString& strDay) const
{
    return HasDateKey(QvsDateKey(m_nShownYear, m_nShownMonth, VyrTextToInt(strDay)));
}

// Reads the clock afresh instead of m_today, so the answer follows midnight even without a mouse
// press.
int CCalendarSelect::IsTodayMarked() const
{
    int y = 0, m = 0, d = 0;
    if (!LocalDate(s_pfnNow(), y, m, d)) return 0;
    return HasDateKey(QvsDateKey(y, m, d));
}

// The current month and the anchor stay, and the parent gets no notice.
void CCalendarSelect::ClearSelection()
{
    for (int& d : m_selection.m_days) d = 0;
    m_clickedDay = -1;
    Invalidate(FALSE);
}

// The key's year and month are ignored. A day the shown month lacks, such as 31 in April, matches
// no cell and changes nothing.
void CCalendarSelect::SelectDate(const CString& strKey)
{
    const CString strTail = strKey.Right(2);
    const int nDay = VyrTextToInt(strTail);
    if (nDay == 0) {
        // Day 0 goes on as an empty cell, which resets m_clickedDay but keeps the selected days.
        ClickDay(CString());
        return;
    }
    CString strDay;
    // Formatting again drops the leading zero: "05" becomes "5", as the cells hold it.
    strDay.Format(u"%d", nDay);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (m_cellTexts[c][r] == strDay) {
                ClickDay(strDay);
                return;
            }
}

void CCalendarSelect::ClickDay(const CString& strCell)
{
    if (strCell.IsEmpty()) {
        m_clickedDay = -1;
        Invalidate(FALSE);
        return;
    }
    int nSet = 0;
    for (int d : m_selection.m_days) nSet += d != 0;
    if (nSet >= 2) {
        // SetMonth accepts no month 0, so ChangeMonth below sees a change of month and starts
        // afresh.
        m_selection.m_curYear = 0;
        m_selection.m_curMonth = 0;
        for (int& d : m_selection.m_days) d = 0;
    }
    const int nDay = VyrTextToInt(strCell);
    // The month must be current before SelectDay runs, since that sets both the flag and the
    // anchor for the current month.
    m_selection.ChangeMonth(m_nShownYear, m_nShownMonth);
    m_selection.SelectDay(nDay);
    m_clickedDay = nDay;
    PostNotice(nDay);
    Invalidate(FALSE);
}

// Unlike ClickDay, this posts no notice. Toggling in another month first drops the days of the old
// one, and m_clickedDay becomes the toggled day even when it was just removed.
void CCalendarSelect::ToggleDay(const CString& strCell)
{
    if (strCell.IsEmpty()) {
        m_clickedDay = -1;
        Invalidate(FALSE);
        return;
    }
    const int nDay = VyrTextToInt(strCell);
    m_selection.ChangeMonth(m_nShownYear, m_nShownMonth);
    if (nDay >= 1 && nDay <= 31) m_selection.m_days[nDay - 1] = m_selection.m_days[nDay - 1] ? 0 : 1;
    m_clickedDay = nDay;
    Invalidate(FALSE);
}

void CCalendarSelect::PostNotice(int nDay)
{
    CString strDay;
    strDay.Format(u"%d", nDay);
    WPARAM wCode = 2;
    // Without an engine the code is 2 or 3, as in edit mode. The message carries no day, so the
    // parent has to read it from the calendar.
    if (m_pEngine && m_pEngine->IsEditMode() == 0) wCode = 0;
    else if (IsDayMarked(strDay)) wCode = 3;
    if (auto* pParent = dynamic_cast<CWnd*>(parentWidget())) PostMessage(pParent->GetSafeHwnd(), WM_QVS_CALENDAR_CLICK, wCode, 0);
}

int CCalendarSelect::DrawDayText(CDC& dc, const RECT& rc, const CString& strText, COLORREF crBack, COLORREF crText,
                                 int nFontSize, const CString& strFace)
{
    const COLORREF crOldText = dc.GetTextColor(), crOldBack = dc.GetBkColor();
    const QFont oldFont = dc.GetFont();
    const int nOldMode = dc.SetBkMode(crBack == crText ? TRANSPARENT : OPAQUE);
    QFont font = QvsPointFont(nFontSize);
    font.setFamily(QString::fromUtf16(strFace.GetString()));
    dc.SelectFont(font);
    dc.SetTextColor(crText);
    dc.SetBkColor(crBack);
    RECT r = rc;
    r.top += 2;
    // DT_CALCRECT changes the rectangle it is given, so the measuring works on a copy.
    RECT rcCalc = r;
    dc.DrawText(strText, &rcCalc, kDayFormat | DT_CALCRECT);
    dc.DrawText(strText, &r, kDayFormat);
    // The caller's colours, font and mode are put back, so drawing a cell leaves the device
    // context as it was.
    dc.SetTextColor(crOldText);
    dc.SetBkColor(crOldBack);
    dc.SelectFont(oldFont);
    dc.SetBkMode(nOldMode);
    return rcCalc.right - rcCalc.left;
}

void CCalendarSelect::DrawShadowed(CDC& dc, const CRect& rc, const CString& strText)
{
    // The shadow goes first and one pixel higher, so the face text covers it except along the top
    // edge. Equal colours make DrawDayText leave the cell's fill visible.
    DrawDayText(dc, CRect(rc.left, rc.top - 1, rc.right, rc.bottom - 4), strText, m_shadowColour, m_shadowColour,
                m_fontSize, u"Meiryo UI");
    DrawDayText(dc, CRect(rc.left, rc.top, rc.right, rc.bottom - 3), strText, m_faceColour, m_faceColour, m_fontSize,
                u"Meiryo UI");
}

void CCalendarSelect::OnPaint()
{
    // The header row is left unfilled: the window's own background shows.
    CPaintDC dc(this);
    dc.FillSolidRect(m_areaRect, PaletteEntry(m_pEngine, 2, 0x3C3C3C));
    for (int c = 0; c < 7; ++c) DrawShadowed(dc, m_cellRects[c][0], m_weekNames[c]);

    const bool bOldData = m_pEngine && m_pEngine->GetSettings().nUsedOldLumoraData == 1;
    int ty = 0, tm = 0, td = 0;
    // m_today dates from construction or the last mouse press, so the highlight moves on at the
    // first press after midnight.
    const bool bToday = LocalDate(m_today, ty, tm, td);
    const int y = m_nShownYear, m = m_nShownMonth;
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            // The rectangles have a header row that the texts lack, hence r - 1.
            const CString& strCell = m_cellTexts[c][r - 1];
            const CRect& rc = m_cellRects[c][r];
            const int d = VyrTextToInt(strCell);
            bool bColoured = false;
            // One fill is chosen in this order: selected, old data, today. The first two set
            // bColoured, which keeps the grey of a marked day from covering them; today's colour
            // does not.
            if (m_selection.IsSelected(y, m, d) == 1) {
                dc.FillSolidRect(rc, PaletteEntry(m_pEngine, 6, 0xB46E37));
                bColoured = true;
            } else if (bOldData && m_oldDataDates.count(QvsDateKey(y, m, d))) {
                dc.FillSolidRect(rc, PaletteEntry(m_pEngine, 7, 0x710071));
                bColoured = true;
            } else if (d >= 1 && d <= 31 && bToday && y == ty && m == tm && d == td) {
                dc.FillSolidRect(rc, PaletteEntry(m_pEngine, 1, 0x4646CD));
            }
            if (!strCell.IsEmpty() && IsDayMarked(strCell) == 1) {
                if (!bColoured) dc.FillSolidRect(rc, PaletteEntry(m_pEngine, 5, 0x5A5A5A));
                const COLORREF crFrame = TextColour(m_pEngine);
                // The frame is four strips one pixel thick, set one pixel inside the cell. For a
                // cell from 42 to 72 the right strip covers 70 to 71.
                const int l = rc.left + 1, t = rc.top + 1, rr = rc.right - 1, b = rc.bottom - 1;
                dc.FillSolidRect(CRect(l, t, rr, t + 1), crFrame);
                dc.FillSolidRect(CRect(l, b - 1, rr, b), crFrame);
                dc.FillSolidRect(CRect(l, t, l + 1, b), crFrame);
                dc.FillSolidRect(CRect(rr - 1, t, rr, b), crFrame);
            }
            DrawShadowed(dc, rc, strCell);
        }
}

void CCalendarSelect::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Refreshed before the click is handled, so the repaint that follows uses the present date.
    m_today = s_pfnNow();
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            const CRect& rc = m_cellRects[c][r];
            // Bounds included, as the hit test of the cells always was.
            if (point.x < rc.left || point.x > rc.right || point.y < rc.top || point.y > rc.bottom) continue;
            // An empty cell is passed on too; both methods then only reset m_clickedDay and
            // repaint.
            if (nFlags & MK_SHIFT) ToggleDay(m_cellTexts[c][r - 1]);
            else ClickDay(m_cellTexts[c][r - 1]);
            CStatic::OnLButtonDown(nFlags, point);
            return;
        }
    CStatic::OnLButtonDown(nFlags, point);
}
