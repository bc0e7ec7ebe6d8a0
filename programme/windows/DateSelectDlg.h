#pragma once
// The date picker: a painted month in which the operator picks one day.
// The days are painted by the dialog itself, seven columns of a weekday
// header over six week rows; the arrows step the month between January
// 1970 and December 3000. The run answers 0 when the operator accepted
// ("設定" or a double click in a week row), -1 for "キャンセル", and 1 or 2
// for Enter or Esc (no choice). GUI thread only.

#include <cstdint>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "platform/Geometry.h"
#include "programme/controls/CalendarSelect.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWStatic.h"

class CQvsScSelectInit;

class CDateSelectDlg : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 531;
    static constexpr int kPrevId = 1030, kNextId = 1031, kCaptionId = 1007;
    static constexpr int kSetId = 1183, kCancelId = 1184, kTodayId = 1185;

    CDateSelectDlg();
    ~CDateSelectDlg() override;

    // The weekday names "月" to "日": Monday first.
    void SetMondayFirst();
    int DoModal();
    // 1 with the selected day; 0 with all three -1 when none is.
    int GetSelectedDate(int& nYear, int& nMonth, int& nDay) const;

    // Throws CQvsDateException for a month the dialog cannot show.
    void ShowMonth(int nYear, int nMonth);
    void OnPrevMonth();
    void OnNextMonth();
    void OnToday();
    int ShownYear() const { return m_nShownYear; }
    int ShownMonth() const { return m_nShownMonth; }
    // The cell of column c (0..6) and row r (0 the header, 1..6 the weeks).
    const CRect& Cell(int c, int r) const { return m_cells[7 * c + r]; }
    const CString& DayText(int c, int r) const { return m_dayTexts[6 * c + r - 1]; }

    CQvsScSelectInit* m_pEngine = nullptr;   // not owned
    CKWButton m_btnPrev;
    CKWButton m_btnNext;
    CKWButton m_btnSet;
    CKWButton m_btnCancel;
    CKWButton m_btnToday;
    KWStatic m_staticCaption;
    CString m_weekNames[7];
    CString m_dayTexts[42];       // column by column: entry 6c + r - 1
    CString m_strTitle;
    int m_nAreaLeft = 0, m_nAreaTop = 0, m_nAreaRight = 0, m_nAreaBottom = 0;
    CRect m_cells[49];            // column by column: entry 7c + r
    int64_t m_shownMonth = 0;     // local midnight of the shown 1st
    CDaySelection m_selection;
    int64_t m_createdAt = 0;      // the today of the painting
    COLORREF m_crText = 0xFFFFFF;
    COLORREF m_crShadow = 0x141414;
    int m_nTextPointSize = 120;   // tenths of a point
    int m_nMondayFirst = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void LayoutCells();
    void SetCaption();
    // The week-row cell under the point as (column, row); false elsewhere.
    bool WeekCellAt(const CPoint& point, int& c, int& r) const;
    void SelectShownDay(int nDay);

    int m_nShownYear = 0, m_nShownMonth = 0;
};
