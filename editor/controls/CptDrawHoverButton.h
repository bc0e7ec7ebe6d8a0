#pragma once
// The hover tracking both skinned buttons share: the pointer entering the
// button lights it, leaving puts it out, each with an immediate repaint.

#include "platform/qt/Wnd.h"

class CCptDrawHoverButton : public CButton {
public:
    explicit CCptDrawHoverButton(QWidget* pParent = nullptr, DWORD dwStyle = BS_PUSHBUTTON) : CButton(pParent, dwStyle) {}

    int m_nHover = 0;

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
};
