#pragma once
// The dark theme of the 3D editors' child controls: white text; edits and
// combo boxes on RGB(65,65,65), every other control on RGB(75,75,75), and
// scroll bars painted with RGB(40,40,40). A window's colour handler first
// lets the control take its default colours, then answers this.

#include "platform/WinTypes.h"

class CDC;
class CWnd;
class QWidget;

constexpr UINT CTLCOLOR_SCROLLBAR = 5;

constexpr COLORREF kEditorTextColor = 0x00FFFFFF;
constexpr COLORREF kEditorEditBack = 0x00414141;     // RGB(65,65,65)
constexpr COLORREF kEditorControlBack = 0x004B4B4B;  // RGB(75,75,75)
constexpr COLORREF kEditorScrollBrush = 0x00282828;  // RGB(40,40,40)

// Sets the text and background colours on the device context (when given)
// and answers the colour of the brush to paint with.
COLORREF EditorCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
// The same rule as a widget palette, for controls that paint themselves
// with Qt: text white, base and window the control's background.
void ApplyEditorPalette(QWidget* pWidget, UINT nCtlColor);
