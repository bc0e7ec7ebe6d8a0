/*
 * Picks white text and one of a few dark backgrounds by the kind of control, and hands the result
 * out in two ways: set on a device context with a brush colour returned, or written into a Qt
 * palette. Both go through the same choice of brush, so the two kinds of control match.
 */
#include "windows3d/uikit/EditorCtlColor.h"

#include <QPalette>
#include <QWidget>

#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"

namespace {

bool IsEditKind(QWidget* pWidget)
{
    return dynamic_cast<CEdit*>(pWidget) || dynamic_cast<CComboBox*>(pWidget);
}

// The low byte is red: 0x00BBGGRR gives red from bits 0 to 7 and blue from bits 16 to 23.
QColor ToQColor(COLORREF cr)
{
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF), static_cast<int>((cr >> 16) & 0xFF));
}

COLORREF BackOf(QWidget* pWidget) { return IsEditKind(pWidget) ? kEditorEditBack : kEditorControlBack; }

COLORREF BrushOf(QWidget* pWidget, UINT nCtlColor)
{
    if (IsEditKind(pWidget)) return kEditorEditBack;
    return nCtlColor == CTLCOLOR_SCROLLBAR ? kEditorScrollBrush : kEditorControlBack;
}

} // namespace

COLORREF EditorCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pDC) {
        pDC->SetTextColor(kEditorTextColor);
        // For a scroll bar this differs from the brush returned below: 0x4B4B4B behind text,
        // 0x282828 for the brush.
        pDC->SetBkColor(BackOf(pWnd));
    }
    return BrushOf(pWnd, nCtlColor);
}

void ApplyEditorPalette(QWidget* pWidget, UINT nCtlColor)
{
    if (!pWidget) return;
    QPalette palette = pWidget->palette();
    const QColor text = ToQColor(kEditorTextColor);
    const QColor back = ToQColor(BrushOf(pWidget, nCtlColor));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, back);
    pWidget->setPalette(palette);
    // Without this Qt would not fill a plain child widget with its Window colour.
    pWidget->setAutoFillBackground(true);
}
