#include "editor/controls/CptDrawSliderCtl.h"

#include "editor/controls/LayoutUnits.h"
#include "platform/qt/Gdi.h"

CCptDrawSliderCtl::~CCptDrawSliderCtl() = default;

COLORREF CCptDrawSliderCtl::CtlColor(CDC* pDC)
{
    pDC->SetBkColor(RGB(85, 85, 85));
    pDC->SetTextColor(RGB(255, 255, 255));
    return GetSharedDarkBrush();
}
