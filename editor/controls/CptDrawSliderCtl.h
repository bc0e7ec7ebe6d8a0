#pragma once
// A slider on the dark background. The operator's moves tell the owner
// through the notify handler with the trackbar's scroll code, as
// WM_HSCROLL does: a press on the thumb drags it, a press beside it moves
// it by a page, the arrow, page, Home and End keys step it. Positions set
// by code tell nobody.

#include "platform/qt/Wnd.h"

constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;
constexpr DWORD TBS_BOTH = 0x8;
constexpr DWORD TBS_NOTICKS = 0x10;

class CCptDrawSliderCtl : public CSliderCtrl {
public:
    explicit CCptDrawSliderCtl(QWidget* pParent = nullptr, DWORD dwStyle = 0);
    ~CCptDrawSliderCtl() override;

    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const { return m_nRangeMin; }
    int GetRangeMax() const { return m_nRangeMax; }
    void SetPageSize(int nSize) { m_nPageSize = nSize; }
    int GetPageSize() const { return m_nPageSize; }
    // The step of the arrow keys.
    void SetLineSize(int nSize) { m_nLineSize = nSize; }
    int GetLineSize() const { return m_nLineSize; }
    // Tick marks every nFreq positions from the minimum; 0, or the style
    // TBS_NOTICKS, draws none.
    void SetTicFreq(int nFreq);
    int GetTicFreq() const { return m_nTicFreq; }

protected:
    COLORREF CtlColor(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    int ThumbX() const;
    int PosAt(int x) const;
    // Moves to the position (held in the range) and tells the owner.
    void MoveTo(int nPos, UINT nCode);

    int m_nRangeMin = 0;
    int m_nRangeMax = 100;
    int m_nPageSize = 20;
    int m_nLineSize = 1;
    int m_nTicFreq = 1;
    bool m_bDragging = false;
};
