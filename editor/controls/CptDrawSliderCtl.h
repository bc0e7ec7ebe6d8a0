#pragma once
// A slider on the dark background.

#include "platform/qt/Wnd.h"

class CCptDrawSliderCtl : public CSliderCtrl {
public:
    explicit CCptDrawSliderCtl(QWidget* pParent = nullptr, DWORD dwStyle = 0) : CSliderCtrl(pParent, dwStyle) {}
    ~CCptDrawSliderCtl() override;

protected:
    COLORREF CtlColor(CDC* pDC) override;
};
