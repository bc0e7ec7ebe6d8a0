#pragma once
// The month calendar of the selection windows: a header row of weekday
// names over six week rows of day numbers, painted in the engine's palette.
// A plain click selects one day and tells the parent (message 1424) which
// guide line to show; a Shift-click adds or removes a day, so up to 31 days
// of one month can be selected. The owners fill the date lists and read the
// selection directly.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "platform/qt/Wnd.h"

class CDC;
class CQvsScSelectInit;

constexpr UINT WM_QVS_CALENDAR_CLICK = 1424;   // wParam: 0 view only, 2 a day, 3 a day with data
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// A month the calendar cannot show; nothing was changed.
class CQvsDateException {
public:
    explicit CQvsDateException(HRESULT hr) : m_sc(hr) {}
    HRESULT m_sc;
};

// Date keys in their text order (CString's pointer conversion must not
// decide a map's order).
struct CQvsTextLess {
    bool operator()(const CString& a, const CString& b) const { return a.Compare(b) < 0; }
};

// The days picked in one month; the date picker embeds it as well.
struct CDaySelection {
    int m_curYear = 0;
    int m_anchorYear = -1;
    int m_curMonth = 0;
    int m_anchorMonth = -1;
    int m_days[31] = {};

    // Another month clears the flags and becomes current and anchor.
    void ChangeMonth(int nYear, int nMonth);
    // Only this day of the current month; 1..31, else ignored.
    void SelectDay(int nDay);
    int IsSelected(int nYear, int nMonth, int nDay) const;
};

class CCalendarSelect : public CStatic {
public:
    explicit CCalendarSelect(QWidget* pParent = nullptr);
    ~CCalendarSelect() override;

    // "月,火,水,木,金,土,日": Monday first when the first name is "月".
    void SetWeekNames(const CString& strNames);
    void LayoutCells();
    // Throws CQvsDateException for a year before 1900, a month outside
    // 1..12 or a 1st the platform's time cannot hold.
    void SetMonth(int nYear, int nMonth);
    int IsDayMarked(const CString& strDay) const;
    int IsTodayMarked() const;
    int HasDateKey(const CString& strKey) const;
    void ClearSelection();
    // The last two characters as the day of the shown month.
    void SelectDate(const CString& strKey);
    void ClickDay(const CString& strCell);
    void ToggleDay(const CString& strCell);
    // One centred line from the top + 2; transparent when both colours are
    // equal. Answers the measured width.
    int DrawDayText(CDC& dc, const RECT& rc, const CString& strText, COLORREF crBack, COLORREF crText, int nFontSize,
                    const CString& strFace);

    // The clock the calendar reads for today; tests fix it.
    static void SetClock(int64_t (*pfnNow)());

    CQvsScSelectInit* m_pEngine = nullptr;   // not owned
    CString m_weekNames[7];
    CString m_cellTexts[7][6];                // [column][week row]
    CRect m_areaRect;
    CRect m_cellRects[7][7];                  // [column][row]; row 0 the header
    int64_t m_shownMonth = 0;                 // local midnight of the shown 1st
    CDaySelection m_selection;
    int64_t m_today = 0;
    std::vector<CString> m_markedDates;       // "%04d%02d%02d"
    std::map<CString, CString, CQvsTextLess> m_oldDataDates;
    int m_clickedDay = -1;
    COLORREF m_faceColour = 0xFFFFFF;
    COLORREF m_shadowColour = 0x141414;
    int m_fontSize = 90;                      // tenths of a point
    int m_mondayFirst = 0;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    int ShownYear() const { return m_nShownYear; }
    int ShownMonth() const { return m_nShownMonth; }
    void DrawShadowed(CDC& dc, const CRect& rc, const CString& strText);
    void PostNotice(int nDay);

    int m_nShownYear = 0, m_nShownMonth = 0;
};

// The date key "%04d%02d%02d".
CString QvsDateKey(int nYear, int nMonth, int nDay);

// Up to seven weekday names split at the commas; answers 1 (Monday first)
// when the first name is "月". Names past the text keep their values.
int QvsSplitWeekNames(const CString& strNames, CString names[7]);

// A month as the calendars lay it out: local midnight of its 1st, the
// column of the 1st (Sunday 0, or with Monday first Sunday 6) and its days,
// taken from the civil calendar. Throws CQvsDateException for a year before
// 1900, a month outside 1..12 or a 1st the platform's time cannot hold.
struct QVS_MONTH_LAYOUT {
    int64_t tFirst;
    int nFirstColumn;
    int nDays;
};
QVS_MONTH_LAYOUT QvsLayMonth(int nYear, int nMonth, int nMondayFirst);
