#pragma once
// A slider on the dark background. The operator's moves (a press or drag
// on the track, the arrow, page, Home and End keys) set the position and
// then tell the parent through the notify handler with the trackbar's
// scroll code (TB_LINEUP ... TB_ENDTRACK), as WM_HSCROLL does; positions set
// by code tell nobody.

#include "platform/qt/Wnd.h"

constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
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
    // TBM_SETPAGESIZE: the step of Page Up and Page Down.
    void SetPageSize(int nSize) { m_nPageSize = nSize; }
    int GetPageSize() const { return m_nPageSize; }
    // TBM_SETTICFREQ: one tick mark every nFreq positions from the minimum;
    // kept for the owner, no tick marks are drawn.
    void SetTicFreq(int nFreq) { m_nTicFreq = nFreq; }
    int GetTicFreq() const { return m_nTicFreq; }

protected:
    COLORREF CtlColor(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    // The position under x on the track.
    int PosAt(int x) const;
    // Moves to the position (held in the range) and tells the parent.
    void MoveTo(int nPos, UINT nCode);

    int m_nRangeMin = 0;
    int m_nRangeMax = 100;
    int m_nPageSize = 20;
    int m_nTicFreq = 1;
    bool m_bTracking = false;
};
