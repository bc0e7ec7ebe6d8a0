/*
 * Paints a push button as one solid face with its caption, plus a single-colour frame while it is
 * hot. Each paint reads the enabled, pressed and hover state afresh, so a state change needs only
 * a repaint to show.
 */
#include "editor/controls/CptDrawFlatButton.h"

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"

CCptDrawFlatButton::CCptDrawFlatButton(QWidget* pParent, DWORD dwStyle) : CCptDrawHoverButton(pParent, dwStyle) {}
CCptDrawFlatButton::~CCptDrawFlatButton() = default;

void CCptDrawFlatButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // No background erase is needed because OnPaint fills the whole client area.
    Invalidate(FALSE);
    UpdateWindow();
}

void CCptDrawFlatButton::OnPaint()
{
    CPaintDC dc(this);
    CMemDC memDC(dc, this);
    CDC& mem = memDC.GetDC();
    RECT r;
    GetClientRect(&r);
    const CRect rc(r);
    const bool bEnabled = isEnabled();
    // Disabled is tested first, so a checked button that is disabled shows the disabled face.
    mem.FillSolidRect(rc, !bEnabled ? m_crDisabledFace
                                    : (GetState() & (BST_CHECKED | BST_PUSHED)) ? m_crPressedFace : m_crFace);
    if (m_nHover) {
        CDrawingManager2 dm(mem);
        dm.DrawLine(rc.left, rc.top, rc.left, rc.bottom - 1, m_crHoverFrame);
        dm.DrawLine(rc.left, rc.top, rc.right - 1, rc.top, m_crHoverFrame);
        dm.DrawLine(rc.right - 1, rc.top, rc.right - 1, rc.bottom - 1, m_crHoverFrame);
        dm.DrawLine(rc.left, rc.bottom - 1, rc.right - 1, rc.bottom - 1, m_crHoverFrame);
    }
    const CString str = GetWindowText();
    // The face and frame are already drawn here, so a button without a caption still shows its
    // state.
    if (str.IsEmpty())
        return;
    mem.SelectFont(font());
    CRect rcText = ButtonCaptionRect(mem, str, CRect(rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3), GetStyle());
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(bEnabled ? m_crText : m_crDisabledText);
    mem.DrawText(str, &rcText, ButtonCaptionFormat(GetStyle()));
}
