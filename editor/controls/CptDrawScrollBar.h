#pragma once
// The skinned scroll bar and its two painters, which the edits and lists
// also use for their own scroll bars.

#include "platform/qt/Wnd.h"

class CDC;

void DrawSkinScrollBarV(CDC* pDC, const CRect& rc, const SCROLLINFO& si, BOOL bEnabled);
void DrawSkinScrollBarH(CDC* pDC, const CRect& rc, const SCROLLINFO& si, BOOL bEnabled);

class CCptDrawScrollBar : public CScrollBar {
public:
    explicit CCptDrawScrollBar(QWidget* pParent = nullptr, DWORD dwStyle = SBS_HORZ) : CScrollBar(pParent, dwStyle) {}
    ~CCptDrawScrollBar() override;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
};
