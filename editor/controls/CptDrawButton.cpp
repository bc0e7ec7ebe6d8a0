/*
 * Paints the button in whichever of eight ways its style bits and the two picture flags ask for.
 * OnPaint picks the painter through ChoosePainter and runs it on a memory context, except for the
 * group box, which draws straight to the window. The painters on the memory context fill the whole
 * rectangle and choose colours from the enabled, checked and hover state, read afresh at each
 * paint. A change of picture or of the enabled state therefore only has to invalidate the window.
 * Captions share one layout, DrawCaption, which can hand back the text's extent for the focus
 * rectangle.
 */
#include "editor/controls/CptDrawButton.h"

#include "editor/controls/DrawingManager2.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"

#include <QFont>

namespace {

constexpr COLORREF s_crButtonFace = RGB(85, 85, 85);
constexpr COLORREF s_crDark = RGB(20, 20, 20);
constexpr COLORREF s_crLight = RGB(117, 117, 117);

struct CCheckColors {
    COLORREF crTop, crBottom, crText, crMark;
};

// The row order is fixed by PaintCheckBox: 0 idle, 1 hovered, 2 checked, 3 indeterminate, 4
// disabled. CLR_NONE_SKIN as the mark colour means that no tick is drawn.
constexpr CCheckColors s_checkColors[5] = {
    {RGB(105, 105, 105), RGB(60, 60, 60), RGB(255, 255, 255), CLR_NONE_SKIN},
    {RGB(125, 125, 125), RGB(70, 70, 70), RGB(255, 255, 255), RGB(160, 160, 160)},
    {RGB(0, 130, 210), RGB(0, 100, 170), RGB(255, 255, 255), RGB(255, 255, 255)},
    {RGB(0, 130, 210), RGB(0, 100, 170), RGB(255, 255, 255), RGB(160, 160, 160)},
    {RGB(120, 120, 120), RGB(95, 95, 95), RGB(160, 160, 160), CLR_NONE_SKIN},
};

struct CRadioColors {
    COLORREF crFill, crText, crDot;
};

constexpr CRadioColors s_radioColors[4] = {
    {RGB(85, 85, 85), RGB(255, 255, 255), RGB(120, 120, 120)},
    {RGB(100, 100, 100), RGB(255, 255, 255), RGB(120, 120, 120)},
    {RGB(0, 120, 200), RGB(255, 255, 255), RGB(255, 255, 255)},
    {RGB(110, 110, 110), RGB(160, 160, 160), RGB(120, 120, 120)},
};

bool IsOneOf(DWORD dwType, std::initializer_list<DWORD> types)
{
    for (DWORD t : types)
        if (t == dwType)
            return true;
    return false;
}

// Measures the font the context holds at the moment of the call, so the result follows whatever
// was selected last.
int TextHeight(const CDC& dc)
{
    TEXTMETRICW tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
}

} // namespace

UINT ButtonCaptionFormat(DWORD dwStyle)
{
    // The two horizontal bits are read together: with neither or both set (0x300) the caption is
    // centred.
    const DWORD dwAlign = dwStyle & 0x300;
    UINT nFormat = dwAlign == BS_LEFT ? DT_LEFT : dwAlign == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    nFormat |= (dwStyle & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    return nFormat;
}

// Gives the caption a rectangle as high as its text and as wide as rc; the horizontal place is
// left to the draw format. The font has to be selected before the call, since the height is
// measured with it.
CRect ButtonCaptionRect(CDC& dc, const CString& str, const CRect& rc, DWORD dwStyle)
{
    const UINT nFormat = ButtonCaptionFormat(dwStyle);
    CRect rcCalc = rc;
    dc.DrawText(str, &rcCalc, nFormat | DT_CALCRECT);
    const int nTextHeight = rcCalc.Height();
    CRect rcText = rc;
    switch (dwStyle & 0xC00) {
    case BS_TOP:
        break;
    case BS_BOTTOM:
        rcText.top = rc.bottom - nTextHeight;
        break;
    default:
        // With rc 30 high and text 16 high the top lies 7 below rc.top. Text higher than rc gives
        // a negative offset and sticks out equally above and below.
        rcText.top = rc.top + (rc.Height() - nTextHeight) / 2;
        break;
    }
    rcText.bottom = rcText.top + nTextHeight;
    return rcText;
}

// The order of the tests decides: a group box wins over the picture flags, and picture only wins
// over picture with caption. BS_PUSHLIKE sends check boxes and radio buttons to the push painters,
// so BS_AUTOCHECKBOX gives CheckBox but PushButton once that bit is added.
CCptDrawButton::EPainter CCptDrawButton::ChoosePainter(DWORD dwStyle, int nPictureOnly, int nPictureWithCaption)
{
    const DWORD dwType = dwStyle & 0xF;
    const bool bPushLike = (dwStyle & BS_PUSHLIKE) != 0;
    if (dwType == BS_GROUPBOX)
        return EPainter::GroupBox;
    if (nPictureOnly)
        return (!bPushLike && IsOneOf(dwType, {2, 3, 4, 5, 6, 9})) ? EPainter::PictureToggle
                                                                   : EPainter::PicturePushButton;
    if (nPictureWithCaption) {
        // Two-state check boxes are kept apart from the other toggles, because PaintPictureToggle
        // picks its picture for them by a different rule.
        if (!bPushLike && IsOneOf(dwType, {2, 3}))
            return EPainter::PictureCheckBox;
        if (!bPushLike && IsOneOf(dwType, {4, 5, 6, 9}))
            return EPainter::PictureToggle;
        return EPainter::PictureAndCaption;
    }
    if (!bPushLike && IsOneOf(dwType, {2, 3, 5, 6}))
        return EPainter::CheckBox;
    if (!bPushLike && IsOneOf(dwType, {4, 9}))
        return EPainter::RadioButton;
    return EPainter::PushButton;
}

CCptDrawButton::CCptDrawButton(QWidget* pParent, DWORD dwStyle) : CCptDrawHoverButton(pParent, dwStyle) {}

CCptDrawButton::~CCptDrawButton()
{
    m_image1.Destroy();
    m_image2.Destroy();
}

void CCptDrawButton::LoadImages(UINT nFirstID, UINT nSecondID)
{
    // The pair held so far is freed first, so a button can be given new pictures while it is in
    // use.
    m_image1.Destroy();
    m_image2.Destroy();
    LoadPngResource(nFirstID, &m_image1);
    LoadPngResource(nSecondID, &m_image2);
    Invalidate(FALSE);
}

void CCptDrawButton::SetImages(UINT nFirstID, UINT nSecondID)
{
    // The two flags are kept exclusive here and in SetImagesWithText; ChoosePainter would let
    // picture only win if both were set.
    m_nPictureOnly = 1;
    m_nPictureWithCaption = 0;
    LoadImages(nFirstID, nSecondID);
}

void CCptDrawButton::SetImagesWithText(UINT nFirstID, UINT nSecondID)
{
    m_nPictureOnly = 0;
    m_nPictureWithCaption = 1;
    LoadImages(nFirstID, nSecondID);
}

void CCptDrawButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // The disabled look is chosen at paint time, so a repaint is what makes it appear.
    Invalidate(FALSE);
}

void CCptDrawButton::OnPaint()
{
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    const CRect rc(r);
    const EPainter painter = ChoosePainter(GetStyle(), m_nPictureOnly, m_nPictureWithCaption);
    // The group box draws only lines and text and fills no background, so what lies inside the
    // frame stays visible. A buffer copied over the window would cover it.
    if (painter == EPainter::GroupBox) {
        PaintGroupBox(dc, rc);
        return;
    }
    CMemDC memDC(dc, this);
    CDC& mem = memDC.GetDC();
    switch (painter) {
    case EPainter::PushButton: PaintPushButton(mem, rc); break;
    case EPainter::CheckBox: PaintCheckBox(mem, rc); break;
    case EPainter::RadioButton: PaintRadioButton(mem, rc); break;
    case EPainter::PicturePushButton: PaintPicturePushButton(mem, rc); break;
    case EPainter::PictureAndCaption: PaintPictureAndCaption(mem, rc); break;
    case EPainter::PictureToggle: PaintPictureToggle(mem, rc, false); break;
    case EPainter::PictureCheckBox: PaintPictureToggle(mem, rc, true); break;
    case EPainter::GroupBox: break;
    }
}

// Selects the window's font itself, so callers may leave another font in the context. With an
// empty caption it returns early and pDrawn keeps its old value, which is why callers that need
// the extent test for text first.
void CCptDrawButton::DrawCaption(CDC& dc, const CRect& rc, COLORREF crShadow, COLORREF crText, bool bEngraved,
                                 CRect* pDrawn, int nShift)
{
    const CString str = GetWindowText();
    if (str.IsEmpty())
        return;
    dc.SelectFont(font());
    CRect rcText = ButtonCaptionRect(dc, str, rc, GetStyle());
    rcText.OffsetRect(nShift, 0);
    const UINT nFormat = ButtonCaptionFormat(GetStyle());
    if (bEngraved) {
        DrawEngravedText(dc, str, rcText, nFormat, crShadow, crText);
    } else {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(crText);
        CRect rcDraw = rcText;
        dc.DrawText(str, &rcDraw, nFormat);
    }
    if (pDrawn != nullptr) {
        // The text's own extent, placed as its alignment puts it.
        CRect rcCalc = rcText;
        dc.DrawText(str, &rcCalc, nFormat | DT_CALCRECT);
        // A text 40 wide in a rectangle 100 wide leaves 60 free: it starts at 0 when left aligned,
        // at 60 when right aligned and at 30 when centred.
        const int nFree = rcText.Width() - rcCalc.Width();
        const DWORD dwAlign = GetStyle() & 0x300;
        const int dx = dwAlign == BS_LEFT ? 0 : dwAlign == BS_RIGHT ? nFree : nFree / 2;
        *pDrawn = CRect(rcText.left + dx, rcText.top, rcText.left + dx + rcCalc.Width(), rcText.bottom);
    }
}

void CCptDrawButton::PaintPushButton(CDC& dc, const CRect& rc)
{
    const UINT nState = GetState();
    // Checked and pushed count as the same state, so a push-like check box stays drawn as pressed
    // while it is checked.
    const int nIndex = SkinStateIndex(!isEnabled(), (nState & (BST_CHECKED | BST_PUSHED)) != 0, m_nHover != 0);
    const CSkinStateColors& c = SkinStateColors(nIndex);
    dc.FillSolidRect(rc, s_crButtonFace);
    // A flat button shows its face only in states 1 and 2; in states 0 and 3 the focus rectangle
    // is left out together with the face.
    if (!((GetStyle() & BS_FLAT) && (nIndex == 0 || nIndex == 3))) {
        DrawRaisedFace(dc, rc, c.crHighlight, c.crTop, c.crBottom);
        if (nState & BST_FOCUS)
            dc.DrawFocusRect(CRect(rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 3));
    }
    DrawCaption(dc, CRect(rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 4), s_crLight, c.crText, true);
}

void CCptDrawButton::PaintCheckBox(CDC& dc, const CRect& rc)
{
    const UINT nState = GetState();
    const UINT nCheck = nState & 3;
    // Disabled comes before the check state, and the check state before hover, so hovering changes
    // only an enabled, unchecked box.
    const int nIndex = !isEnabled() ? 4 : nCheck == BST_CHECKED ? 2 : nCheck == BST_INDETERMINATE ? 3 : m_nHover ? 1 : 0;
    const CCheckColors& c = s_checkColors[nIndex];
    dc.FillSolidRect(rc, m_crCheckBack);
    const int h = TextHeight(dc);
    // The box is h - 1 wide and high, and its frame is drawn one pixel outside it. Hence the start
    // at rc.left + 1: the frame's left line then falls on rc.left.
    CRect box(rc.left + 1, 0, rc.left + h, 0);
    switch (GetStyle() & 0xC00) {
    case BS_TOP: box.top = rc.top + 1; break;
    case BS_BOTTOM: box.top = rc.bottom - h; break;
    // With rc 20 high and h 14 the top is (20 - 14 - 2) / 2 + 1 = 3, so the box covers rows 3 to
    // 15 and the frame lies on rows 2 and 16.
    default: box.top = rc.top + (rc.Height() - h - 2) / 2 + 1; break;
    }
    box.bottom = box.top + h - 1;
    CDrawingManager2 dm(dc);
    dm.FillGradient(box, c.crBottom, c.crTop, 1, 0);
    dm.DrawLine(box.left - 1, box.top - 1, box.left - 1, box.bottom, s_crDark);
    dm.DrawLine(box.right, box.top - 1, box.right, box.bottom, s_crDark);
    dm.DrawLine(box.left - 1, box.top - 1, box.right, box.top - 1, s_crDark);
    dm.DrawLine(box.left - 1, box.bottom, box.right, box.bottom, s_crDark);
    if (c.crMark != CLR_NONE_SKIN) {
        QFont mark = font();
        // The tick is a character scaled to the box. QFont accepts only pixel sizes above zero,
        // hence the lower bound of 1.
        mark.setPixelSize(std::max(1L, static_cast<long>(box.Height())));
        mark.setWeight(QFont::Bold);
        dc.SelectFont(mark);
        DrawEngravedText(dc, CString(u"\u2714"), box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, s_crDark, c.crMark);
    }
    CRect rcDrawn;
    // Without a caption there is no extent to frame, so the focus rectangle is left out too.
    if (GetWindowText().IsEmpty())
        return;
    DrawCaption(dc, CRect(rc.left + h + 1, rc.top + 1, rc.right - 1, rc.bottom - 1), 0, c.crText, false, &rcDrawn, 2);
    if (nState & BST_FOCUS) {
        rcDrawn.InflateRect(1, 1);
        dc.DrawFocusRect(rcDrawn);
    }
}

void CCptDrawButton::PaintRadioButton(CDC& dc, const CRect& rc)
{
    const UINT nState = GetState();
    const int nIndex = SkinStateIndex(!isEnabled(), (nState & (BST_CHECKED | BST_PUSHED)) != 0, m_nHover != 0);
    const CRadioColors& c = s_radioColors[nIndex];
    dc.FillSolidRect(rc, s_crButtonFace);
    const int h = TextHeight(dc);
    CRect circle(rc.left, 0, rc.left + h, 0);
    switch (GetStyle() & 0xC00) {
    case BS_TOP: circle.top = rc.top; break;
    case BS_BOTTOM: circle.top = rc.bottom - h; break;
    default: circle.top = rc.top + (rc.Height() - h) / 2; break;
    }
    circle.bottom = circle.top + h;
    CDrawingManager2 dm(dc);
    dm.DrawEllipse(circle, c.crFill, s_crDark);
    // A third is taken off each side: with h = 15 a dot 5 pixels across remains. The dot is drawn
    // in each state, and its colour alone tells them apart.
    circle.DeflateRect(h / 3, h / 3);
    // The dark ellipse goes one pixel higher and is drawn first, so only a thin dark edge shows
    // above the dot.
    CRect raised = circle;
    raised.OffsetRect(0, -1);
    dm.DrawEllipse(raised, s_crDark, s_crDark);
    dm.DrawEllipse(circle, c.crDot, c.crDot);
    if (GetWindowText().IsEmpty())
        return;
    CRect rcDrawn;
    DrawCaption(dc, CRect(rc.left + h + 1, rc.top + 1, rc.right - 1, rc.bottom - 1), 0, c.crText, false, &rcDrawn, 1);
    if (nState & BST_FOCUS) {
        rcDrawn.InflateRect(1, 1);
        dc.DrawFocusRect(rcDrawn);
    }
}

void CCptDrawButton::PaintGroupBox(CDC& dc, const CRect& rc)
{
    CDrawingManager2 dm(dc);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const COLORREF cr = m_crGroupFrame;
    const CString str = GetWindowText();
    if (str.IsEmpty()) {
        dm.DrawLine(l, t, l, b - 1, cr);
        dm.DrawLine(r - 1, t, r - 1, b - 1, cr);
        dm.DrawLine(l, t, r - 1, t, cr);
        dm.DrawLine(l, b - 1, r - 1, b - 1, cr);
        return;
    }
    dc.SelectFont(font());
    // DT_CALCRECT shrinks this rectangle to the text, and the gap in the top line is taken from
    // the result.
    CRect rcText(l + 4, t, r, b);
    dc.DrawText(str, &rcText, DT_SINGLELINE | DT_CALCRECT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect rcDraw = rcText;
    dc.DrawText(str, &rcDraw, DT_SINGLELINE);
    // The top line runs at half the caption's height, so a caption 16 high puts it 8 below the
    // top. It stops 2 pixels short of the text on both sides, and the side lines start at the same
    // height.
    const int m = rcText.top + (rcText.bottom - rcText.top) / 2;
    dm.DrawLine(l, m, rcText.left - 2, m, cr);
    dm.DrawLine(r - 1, m, rcText.right + 2, m, cr);
    dm.DrawLine(l, m, l, b - 1, cr);
    dm.DrawLine(r - 1, m, r - 1, b - 1, cr);
    dm.DrawLine(l, b - 1, r - 1, b - 1, cr);
}

void CCptDrawButton::PaintPicturePushButton(CDC& dc, const CRect& rc)
{
    const UINT nState = GetState();
    const int nIndex = SkinStateIndex(!isEnabled(), (nState & (BST_CHECKED | BST_PUSHED)) != 0, m_nHover != 0);
    const CSkinStateColors& c = SkinStateColors(nIndex);
    dc.FillSolidRect(rc, s_crButtonFace);
    // Flat hides the face in state 0 only; unlike PaintPushButton, state 3 still gets one.
    if (!((GetStyle() & BS_FLAT) && nIndex == 0))
        DrawRaisedFace(dc, rc, c.crHighlight, c.crTop, c.crBottom);
    if ((nState & BST_FOCUS) && m_nToolProfile == 0)
        dc.DrawFocusRect(CRect(rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 3));
    DrawPictureCentred(dc, nIndex == 3 ? m_image2 : m_image1, rc);
}

void CCptDrawButton::PaintPictureAndCaption(CDC& dc, const CRect& rc)
{
    const UINT nState = GetState();
    const int nIndex = SkinStateIndex(!isEnabled(), (nState & (BST_CHECKED | BST_PUSHED)) != 0, m_nHover != 0);
    const CSkinStateColors& c = SkinStateColors(nIndex);
    dc.FillSolidRect(rc, s_crButtonFace);
    DrawRaisedFace(dc, rc, c.crHighlight, c.crTop, c.crBottom);
    if (nState & BST_FOCUS)
        dc.DrawFocusRect(CRect(rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 3));
    const CRect rcCaption(rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 4);
    const CImage& picture = nIndex == 3 ? m_image2 : m_image1;
    const CString str = GetWindowText();
    if (str.IsEmpty()) {
        DrawPictureCentred(dc, picture, rcCaption);
        return;
    }
    dc.SelectFont(font());
    CRect rcCalc = rcCaption;
    // Measured before the picture is drawn, because the picture is centred on the height of the
    // caption and not on that of the button.
    dc.DrawText(str, &rcCalc, ButtonCaptionFormat(GetStyle()) | DT_CALCRECT);
    // The first picture's width sets the caption's offset even when the second is drawn, so the
    // text does not move when the state changes. A second picture 16 wide beside a first of 20 is
    // set in by 2.
    const int W1 = m_image1.GetWidth();
    if (!picture.IsNull()) {
        const CSize size = ScaledPictureSize(picture, g_dScaleX, g_dScaleY);
        picture.Draw(dc, rc.left + 3 + (W1 - size.cx) / 2, rc.top + 3 + (rcCalc.Height() - size.cy) / 2, size.cx,
                     size.cy);
    }
    CRect rcText = rcCaption;
    rcText.OffsetRect(W1, 0);
    DrawCaption(dc, rcText, s_crLight, c.crText, true);
}

void CCptDrawButton::PaintPictureToggle(CDC& dc, const CRect& rc, bool bCheckBox)
{
    dc.FillSolidRect(rc, m_crPictureBack);
    // Tested first: a disabled toggle shows the second picture whatever its check state, and
    // without a face.
    if (!isEnabled()) {
        DrawPictureCentred(dc, m_image2, rc);
        return;
    }
    const UINT nCheck = GetState() & 3;
    COLORREF crBottom = 0, crTop = 0;
    if (nCheck == BST_CHECKED || nCheck == BST_INDETERMINATE) {
        crBottom = RGB(60, 60, 60);
        crTop = RGB(105, 105, 105);
    } else if (m_nHover) {
        crBottom = RGB(70, 70, 70);
        crTop = RGB(125, 125, 125);
    } else {
        // Idle and unchecked, a check box shows its second picture, while the other toggles show
        // their first.
        DrawPictureCentred(dc, bCheckBox ? m_image2 : m_image1, rc);
        return;
    }
    DrawRaisedFace(dc, rc, crBottom, crTop, crBottom);
    // For a check box the first picture means checked, so hovering over an unchecked one still
    // shows the second. The other toggles leave the first only for the indeterminate state.
    const bool bFirst = bCheckBox ? nCheck == BST_CHECKED : nCheck != BST_INDETERMINATE;
    DrawPictureCentred(dc, bFirst ? m_image1 : m_image2, CRect(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 2));
}
