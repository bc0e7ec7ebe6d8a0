#pragma once
// A flat button: one face colour per state and a frame while hot.

#include "editor/controls/CptDrawHoverButton.h"
#include "platform/qt/Wnd.h"

class CCptDrawFlatButton : public CCptDrawHoverButton {
public:
    explicit CCptDrawFlatButton(QWidget* pParent = nullptr, DWORD dwStyle = BS_PUSHBUTTON);
    ~CCptDrawFlatButton() override;

    COLORREF m_crDisabledFace = RGB(85, 85, 85);
    COLORREF m_crFace = RGB(60, 60, 60);
    COLORREF m_crHoverFrame = RGB(20, 20, 20);
    COLORREF m_crPressedFace = RGB(50, 110, 180);
    COLORREF m_crText = RGB(255, 255, 255);
    COLORREF m_crDisabledText = RGB(160, 160, 160);

protected:
    void OnEnable(BOOL bEnable) override;
    void OnPaint() override;
};
