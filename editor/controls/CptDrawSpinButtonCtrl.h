#pragma once
// Up-down arrows drawn as two raised halves.

#include "platform/qt/Wnd.h"

class CCptDrawSpinButtonCtrl : public CSpinButtonCtrl {
public:
    explicit CCptDrawSpinButtonCtrl(QWidget* pParent = nullptr, DWORD dwStyle = 0)
        : CSpinButtonCtrl(pParent, dwStyle) {}
    ~CCptDrawSpinButtonCtrl() override;

    // 0 none, 1 the first half (up, or left with UDS_HORZ), 2 the second.
    int m_nPressed = 0;

    void GetHalves(CRect& rcFirst, CRect& rcSecond) const;
    // The state index of each half as it would be painted now.
    void GetHalfStates(int& nFirst, int& nSecond) const;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnPaint() override;

private:
    // Where the cursor was last seen over the control; stands in for asking
    // the system for the cursor position while painting.
    CPoint m_ptCursor{-1, -1};
    bool m_bCursorIn = false;
};
