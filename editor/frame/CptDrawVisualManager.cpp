/*
 * Gives the Qt widgets a dark look by overriding parts of the Fusion style. Qt calls the draw
 * functions at the end; they pick the element, and PaintVia lends a device context to the matching
 * painting method and copies the result to the painter. Colours come from two tables, m_global and
 * m_colors, which the constructor fills through OnUpdateSystemColors. The palette and draw
 * functions ask IsPlain first and leave the work to the base style when it says so, as on a screen
 * of 8 bits or less. Elements without a case of their own go to the base style too.
 */
#include "editor/frame/CptDrawVisualManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>

#include <algorithm>

#include "editor/controls/DrawingManager2.h"
#include "platform/qt/Gdi.h"

namespace {

// Negative means no override; 0 forces the themed look and a positive value the plain one.
int s_nPlainOverride = -1;

// The top byte of the COLORREF is dropped, so the result is opaque, and the marker -1 would come
// out as white.
QColor Q(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

// QRect::right() is the last column inside, while a CRect's right is one past it, so the edge is
// built from the width: left 10 and width 5 give right 15, not 14.
CRect FromQ(const QRect& rc) { return CRect(rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()); }

// Paints with a device context over the rectangle, then puts the result
// on the painter: the drawing rules are the device context's.
template <typename Fn>
void PaintVia(QPainter* p, const QRect& rc, Fn&& fn)
{
    if (rc.width() <= 0 || rc.height() <= 0) return;
    CDC dc(rc.width(), rc.height());
    if (dc.GetWidth() == 0) return;
    // The callback sees a rectangle starting at 0,0. Any other widget rectangle it uses must be
    // shifted to match, as the tab case in drawControl does.
    fn(dc, CRect(0, 0, rc.width(), rc.height()));
    p->drawImage(rc.topLeft(), *dc.GetImage());
}

void Line(CDC& dc, int x1, int y1, int x2, int y2, COLORREF cr) { CDrawingManager2(dc).DrawLine(x1, y1, x2, y2, cr); }

// The small down arrow of the combo and customise buttons.
void DrawArrow(CDC& dc, const CRect& rc, COLORREF cr, bool bDown)
{
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    // Three rows, 5, 3 and 1 pixels wide. Pointing down around 10,10 they cover x 8 to 12 on row
    // 9, 9 to 11 on row 10 and 10 on row 11; pointing up, the widest row is the lowest.
    for (int i = 0; i < 3; ++i) {
        const int y = bDown ? cy - 1 + i : cy + 1 - i;
        dc.FillSolidRect(cx - 2 + i, y, 5 - 2 * i, 1, cr);
    }
}

// Grippers and separators of tool bars keep to the image part of the
// buttons: the strip loses half the button's margin at each end.
void ShortenStrip(CRect& rc, bool bHorz, int nShorten)
{
    if (nShorten <= 0) return;
    if (bHorz) {
        // A value of 4 takes 2 pixels from each end, so a strip 24 high becomes 20. The division
        // drops the odd pixel: 5 also takes 2 from each end.
        rc.top += nShorten / 2;
        rc.bottom -= nShorten / 2;
    } else {
        rc.left += nShorten / 2;
        rc.right -= nShorten / 2;
    }
}

bool DockIsActive(const QWidget* w)
{
    const QWidget* pFocus = QApplication::focusWidget();
    return w != nullptr && pFocus != nullptr && w->isAncestorOf(pFocus);
}

}  // namespace

COLORREF PixelAlpha(COLORREF cr, int nPercentage)
{
    // Scales each channel in whole numbers and caps it at 255: 55 at 122 percent gives 67, and 200
    // at 130 percent gives 255 instead of 260. The marker -1 must be replaced before the call,
    // since it would be scaled like a colour.
    auto scale = [nPercentage](int c) { return static_cast<BYTE>(std::min(255, c * nPercentage / 100)); };
    return RGB(scale(GetRValue(cr)), scale(GetGValue(cr)), scale(GetBValue(cr)));
}

CCptDrawVisualManager::CCptDrawVisualManager() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // Must run in the constructor, because SetDefaultManager reads the palette from m_global
    // straight after creating the style.
    OnUpdateSystemColors();
}

CCptDrawVisualManager::~CCptDrawVisualManager() = default;

void CCptDrawVisualManager::SetDefaultManager()
{
    auto* pStyle = new CCptDrawVisualManager;
    // The application takes ownership of the style, so it is not deleted here and pStyle is still
    // valid on the next line.
    QApplication::setStyle(pStyle);
    QApplication::setPalette(pStyle->standardPalette());
}

bool CCptDrawVisualManager::IsPlain()
{
    // The override wins over the screen. Both are looked up on each call, so a new override counts
    // from the next paint.
    if (s_nPlainOverride >= 0) return s_nPlainOverride != 0;
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    // Without a primary screen the themed look is used.
    return pScreen != nullptr && pScreen->depth() <= 8;
}

void CCptDrawVisualManager::SetPlainOverride(int nPlain) { s_nPlainOverride = nPlain; }

void CCptDrawVisualManager::ModifyGlobalColors(CGlobalColors& c)
{
    const COLORREF yellow = RGB(255, 255, 0);
    c.clrBtnFace = RGB(85, 85, 85);
    c.clrBtnShadow = RGB(20, 20, 20);
    c.clrBtnHilite = RGB(150, 150, 150);
    c.clrBtnText = RGB(255, 255, 255);
    c.clrWindowFrame = c.clrBtnDkShadow = c.clrBtnLight = yellow;
    c.clrGrayedText = RGB(140, 140, 140);
    c.clrHilite = RGB(50, 110, 180);
    c.clrTextHilite = RGB(255, 255, 255);
    c.clrHotLinkNormalText = c.clrHotLinkHoveredText = c.clrHotLinkPressedText = yellow;
    // Must come before the four shades below, which are computed from clrBarFace. A base channel
    // of 100 would give shadow 70, highlight 130, dark shadow 50 and light 110.
    c.clrBarWindow = c.clrBarFace = c.clrWindow = GetBaseThemeColor();
    c.clrBarShadow = PixelAlpha(c.clrBarFace, 70);
    c.clrBarHilite = PixelAlpha(c.clrBarFace, 130);
    c.clrBarDkShadow = PixelAlpha(c.clrBarFace, 50);
    c.clrBarLight = PixelAlpha(c.clrBarFace, 110);
    c.clrBarText = c.clrWindowText = c.clrCaptionText = RGB(255, 255, 255);
    c.clrMenuText = yellow;
    c.clrActiveCaption = RGB(55, 110, 180);
    c.clrInactiveCaption = yellow;
    c.clrInactiveCaptionText = RGB(60, 60, 60);
    c.clrActiveCaptionGradient = c.clrInactiveCaptionGradient = c.clrActiveBorder = c.clrInactiveBorder = yellow;
}

void CCptDrawVisualManager::OnUpdateSystemColors()
{
    // Fills m_global first, because the gripper, caption bar and separator colours below are
    // copied from it.
    ModifyGlobalColors(m_global);
    CManagerColors& c = m_colors;
    const COLORREF blue = RGB(50, 110, 180), yellow = RGB(255, 255, 0);
    c.clrBarBkgnd = RGB(40, 40, 40);
    c.clrMenuLight = RGB(85, 85, 85);
    c.clrInactiveTabText = RGB(140, 140, 140);
    c.clrHighlight = c.clrHighlightDn = c.clrHighlightChecked = blue;
    // -1 stands for "no colour", the same marker that OnFillCommandsListBackground and OnDrawTab
    // test for.
    c.clrPressedButtonBorder = static_cast<COLORREF>(-1);
    // clrSeparator gets its final value further down, so the order of the two assignments matters.
    c.clrSeparator = c.clrPaneBorder = yellow;
    c.clrMenuBorder = c.clrMenuItemBorder = RGB(40, 40, 40);
    c.clrBarGradientDark = c.clrBarGradientLight = RGB(70, 70, 70);
    c.clrToolBarGradientDark = RGB(55, 55, 55);
    c.clrToolBarGradientLight = RGB(65, 65, 65);
    c.clrToolbarDisabled = RGB(140, 140, 140);
    c.clrToolBarGradientVertLight = RGB(55, 55, 55);
    c.clrToolBarGradientVertDark = RGB(65, 65, 65);
    c.clrCustomizeButtonGradientDark = RGB(55, 55, 55);
    c.clrCustomizeButtonGradientLight = RGB(65, 65, 65);
    c.clrToolBarBottomLine = RGB(40, 40, 40);
    c.clrToolBarCornerTop = yellow;
    c.clrToolBarCornerBottom = RGB(55, 55, 55);
    c.clrMenuItemHighlight = blue;
    c.clrHighlightGradientLight = c.clrHighlightGradientDark = blue;
    c.clrHighlightDnGradientLight = c.clrHighlightDnGradientDark = blue;
    c.clrHighlightCheckedGradientLight = c.clrHighlightCheckedGradientDark = blue;
    c.clrGripper = m_global.clrBarShadow;
    c.clrCaptionBarGradientLight = m_global.clrBarShadow;
    c.clrCaptionBarGradientDark = m_global.clrBarDkShadow;
    // The separator pen takes the bar shadow colour, not the separator's.
    c.clrSeparator = m_global.clrBarShadow;
    c.clrSeparatorLight = m_global.clrBarHilite;
    c.clrFace = RGB(65, 65, 65);
}

// ---- Painting on a device context ----

int CCptDrawVisualManager::OnDrawBarGripper(CDC& dc, CRect rc, bool bHorz, int nShorten)
{
    // A horizontal bar has a column at the gripper's right side, boxes
    // downwards; a vertical one a row at its bottom, boxes side by side.
    ShortenStrip(rc, bHorz, nShorten);
    const int nLength = bHorz ? rc.Height() : rc.Width();
    // Each box takes 4 pixels and 4 are kept free in all: a length of 20 gives 4 boxes, and
    // anything under 8 gives none.
    const int nBoxes = (nLength - 4) / 4;
    if (nBoxes < 1) return 0;
    // Centres the row of boxes; with length 20 and 4 boxes the first starts at 2.
    int nPos = (nLength - 4 * nBoxes) / 2;
    for (int i = 0; i < nBoxes; ++i, nPos += 4) {
        const int x = bHorz ? rc.right - 4 : rc.left + nPos;
        const int y = bHorz ? rc.top + nPos : rc.bottom - 4;
        // The light square goes first, one pixel down and right; the dark one then covers most of
        // it and leaves a light edge at the lower right. Swapping the two calls would spoil the
        // raised look.
        dc.FillSolidRect(x + 1, y + 1, 2, 2, m_global.clrBtnHilite);
        dc.FillSolidRect(x, y, 2, 2, m_colors.clrGripper);
    }
    return nBoxes;
}

void CCptDrawVisualManager::OnDrawSeparator(CDC& dc, CRect rc, bool bHorz, int nShorten)
{
    // bHorz: a separator between buttons of a horizontal bar (a vertical
    // line).
    ShortenStrip(rc, bHorz, nShorten);
    if (bHorz) {
        // The dark line lies in the middle with the light one beside it, starting one pixel later,
        // which together look like a groove. A strip from 0 to 6 has them at x 3 and 4.
        const int x = (rc.left + rc.right) / 2;
        Line(dc, x, rc.top, x, rc.bottom, m_colors.clrSeparator);
        Line(dc, x + 1, rc.top + 1, x + 1, rc.bottom, m_colors.clrSeparatorLight);
    } else {
        const int y = (rc.top + rc.bottom) / 2;
        Line(dc, rc.left, y, rc.right, y, m_colors.clrSeparator);
        Line(dc, rc.left + 1, y + 1, rc.right, y + 1, m_colors.clrSeparatorLight);
    }
}

void CCptDrawVisualManager::FillToolBarBackground(CDC& dc, CRect rc, bool bHorz, int nLineEnd)
{
    CDrawingManager2 dm(dc);
    // The vertical pair is passed light first, yet its "light" is 55 and its "dark" 65, so both
    // directions run from 55 to 65 as the horizontal pair does.
    if (bHorz)
        dm.FillGradient(rc, m_colors.clrToolBarGradientDark, m_colors.clrToolBarGradientLight, TRUE, 25);
    else
        dm.FillGradient(rc, m_colors.clrToolBarGradientVertLight, m_colors.clrToolBarGradientVertDark, FALSE, 25);
    // The edge line follows the bar's long side: the bottom for a horizontal bar, the right side
    // for a vertical one. nLineEnd is therefore an x in the first case and a y in the second.
    if (bHorz)
        Line(dc, rc.left + 2, rc.bottom - 1, nLineEnd, rc.bottom - 1, m_colors.clrToolBarBottomLine);
    else
        Line(dc, rc.right - 1, rc.top + 2, rc.right - 1, nLineEnd, m_colors.clrToolBarBottomLine);
}

void CCptDrawVisualManager::FillMenuBarBackground(CDC& dc, CRect rc)
{
    // Both ends are set to the same grey, so the bar looks flat until OnUpdateSystemColors gives
    // them different values.
    CDrawingManager2(dc).FillGradient(rc, m_colors.clrBarGradientDark, m_colors.clrBarGradientLight, FALSE, 0);
}

void CCptDrawVisualManager::OnDrawPaneCaption(CDC& dc, CRect rc, bool bActive)
{
    CDrawingManager2 dm(dc);
    // The active caption's two colours are the same blue, giving a flat fill; an inactive caption
    // runs from grey 55 to 65.
    if (bActive)
        dm.FillGradient(rc, m_colors.clrHighlightGradientDark, m_colors.clrHighlightGradientLight, TRUE);
    else
        dm.FillGradient(rc, m_colors.clrToolBarGradientDark, m_colors.clrToolBarGradientLight, TRUE);
}

void CCptDrawVisualManager::OnDrawComboDropButton(CDC& dc, CRect rc, bool bDisabled, bool bDropped, bool bHighlighted)
{
    CDrawingManager2 dm(dc);
    COLORREF crArrow = RGB(0, 0, 0);
    // A disabled button gets no background here, just a grey arrow.
    if (bDisabled) {
        crArrow = m_global.clrGrayedText;
    } else if (bDropped || bHighlighted) {
        // Dropped wins over highlighted when both are set.
        dc.FillSolidRect(rc, bDropped ? m_colors.clrHighlightDn : m_colors.clrHighlight);
        Line(dc, rc.left, rc.top, rc.left, rc.bottom, m_colors.clrMenuItemBorder);
        // The arrow turns white for a button that is both open and under the mouse; either state
        // alone keeps it black.
        crArrow = bDropped && bHighlighted ? RGB(255, 255, 255) : RGB(0, 0, 0);
    } else {
        dm.FillGradient(rc, m_colors.clrToolBarGradientDark, m_colors.clrToolBarGradientLight, TRUE);
        // The fill colour -1 leaves the gradient in place and draws the frame alone.
        dm.DrawRect(rc, static_cast<COLORREF>(-1), m_global.clrWindow);
    }
    DrawArrow(dc, rc, crArrow, true);
}

void CCptDrawVisualManager::DrawCustomizeButton(CDC& dc, CRect rc, bool bHorz, int nState, bool bCustomizeCmd,
                                                bool bHiddenButtons)
{
    // The background is built in a bitmap of its own, so that the pixels outside the clipped shape
    // can be left out of the copy to dc.
    CDC mem(rc.Width(), rc.Height());
    if (mem.GetWidth() == 0) return;
    const CRect local(0, 0, rc.Width(), rc.Height());
    CDrawingManager2 dm(mem);
    // State 0 is the resting look; any other value uses the highlight colours.
    if (nState == 0)
        dm.FillGradient(local, m_colors.clrCustomizeButtonGradientDark, m_colors.clrCustomizeButtonGradientLight, bHorz);
    else
        dm.FillGradient(local, m_colors.clrHighlightGradientDark, m_colors.clrHighlightGradientLight, bHorz);
    // Clipped to a six-point region: a notch at the near end where the
    // bar's rounded corner meets the button; pixels outside stay.
    CDC mask(rc.Width(), rc.Height());
    const int l = 0, t = 0, r = rc.Width(), b = rc.Height();
    // The near end is the left edge of a horizontal bar and the top edge of a vertical one.
    // Horizontally the edge runs from 0,0 by 2,1 and 3,b-3 to 0,b, so it cuts in by up to 3
    // pixels.
    const POINT region[6] = {
        bHorz ? POINT{l, t} : POINT{l, t},         bHorz ? POINT{l + 2, t + 1} : POINT{l + 3, t + 2},
        bHorz ? POINT{l + 3, b - 3} : POINT{r - 3, t + 3}, bHorz ? POINT{l, b} : POINT{r, t},
        bHorz ? POINT{r, b} : POINT{r, b},         bHorz ? POINT{r, t} : POINT{l, b},
    };
    mask.FillPolygon(region, 6, RGB(255, 255, 255));
    // The mask's top byte is nonzero where the polygon was filled, and just those pixels are
    // copied. The mask and mem start at 0,0, hence the offset by rc.left and rc.top for dc.
    for (int y = 0; y < b; ++y)
        for (int x = 0; x < r; ++x)
            if ((*mask.GetPixelAddress(x, y) >> 24) != 0) dc.SetPixel(rc.left + x, rc.top + y, mem.GetPixel(x, y));
    // Keeps the marks 2 pixels off the two long sides and off the notched end.
    CRect inner = rc;
    if (bHorz) {
        inner.DeflateRect(0, 2);
        inner.left += 2;
    } else {
        inner.DeflateRect(2, 0);
        inner.top += 2;
    }
    auto image = [&](const CRect& cell, bool bChevron) {
        // Shadow first, one pixel down and right, in white; then black.
        for (int pass = 0; pass < 2; ++pass) {
            CRect c = cell;
            if (pass == 0) c.OffsetRect(1, 1);
            const COLORREF cr = pass == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            if (bChevron) {
                const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
                // Draws two ">" shapes side by side, the first in columns cx-3 to cx-1, the second
                // in cx to cx+2. The upper and lower arms start two rows from the centre and meet
                // on row cy when i is 2.
                for (int i = 0; i < 3; ++i) {
                    dc.FillSolidRect(cx - 3 + i, cy - 2 + i, 1, 1, cr);
                    dc.FillSolidRect(cx - 3 + i, cy + 2 - i, 1, 1, cr);
                    dc.FillSolidRect(cx + i, cy - 2 + i, 1, 1, cr);
                    dc.FillSolidRect(cx + i, cy + 2 - i, 1, 1, cr);
                }
            } else {
                DrawArrow(dc, c, cr, true);
                // The bar sits 3 rows above the centre and the arrow starts 1 above it, so one
                // empty row separates them.
                dc.FillSolidRect((c.left + c.right) / 2 - 2, (c.top + c.bottom) / 2 - 3, 5, 1, cr);
            }
        }
    };
    if (bCustomizeCmd) {
        // The arrow takes 8 pixels at the far end and the chevron 8 at the near end, so one button
        // can show both.
        const CRect cell = bHorz ? CRect(inner.left, inner.bottom - 2 - 8, inner.right, inner.bottom - 2)
                                 : CRect(inner.right - 2 - 8, inner.top, inner.right - 2, inner.bottom);
        image(cell, false);
    }
    if (bHiddenButtons) {
        const CRect cell = bHorz ? CRect(inner.left, inner.top, inner.right, inner.top + 8)
                                 : CRect(inner.left, inner.top, inner.left + 8, inner.bottom);
        image(cell, true);
    }
}

void CCptDrawVisualManager::FillToolTip(CDC& dc, CRect rc)
{
    CDrawingManager2 dm(dc);
    dm.FillGradient(rc, m_global.clrBarHilite, m_global.clrBarFace, TRUE);
    // Framed after the gradient, which would otherwise paint over the border.
    dm.DrawRect(rc, static_cast<COLORREF>(-1), m_global.clrBarShadow);
}

COLORREF CCptDrawVisualManager::OnFillCommandsListBackground(CDC& dc, CRect rc, bool bSelected)
{
    if (bSelected) {
        // Falls back to the general highlight colour when the menu has none of its own.
        const COLORREF cr = m_colors.clrMenuItemHighlight != static_cast<COLORREF>(-1) ? m_colors.clrMenuItemHighlight
                                                                                       : m_global.clrHilite;
        CDrawingManager2(dc).DrawRect(rc, cr, m_colors.clrMenuItemBorder);
        // The caller gets a text colour that suits the background: black if all three channels are
        // above 128, else white. The blue 50,110,180 gives white.
        return GetRValue(cr) > 128 && GetGValue(cr) > 128 && GetBValue(cr) > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }
    dc.FillSolidRect(rc, m_colors.clrMenuLight);
    // The left 21 pixels (16 + 3 + 2) become a shaded column; it is painted after the plain fill,
    // which covers the full row.
    const CRect image(rc.left, rc.top, rc.left + 16 + 3 + 2, rc.bottom);
    CDrawingManager2(dc).FillGradient(image, m_colors.clrToolBarGradientLight, m_colors.clrToolBarGradientDark, FALSE);
    return m_global.clrBarText;
}

// The tab is clipped to rcArea and painted row by row through a polygon mask, then outlined. Both
// rectangles must be in dc's coordinates. A clrTab of -1 means that the state of the tab decides
// the colour.
void CCptDrawVisualManager::OnDrawTab(CDC& dc, CRect rcTab, CRect rcArea, bool bActive, bool bFirst, bool bTop,
                                      COLORREF clrTab)
{
    // Slant equals height, so the leading edge rises at 45 degrees.
    const int nSlant = rcTab.Height();
    // The slanted part of an inactive tab that is not the first does not count as visible. Such a
    // tab from 100 to 130, 20 high, has 10 pixels left and is skipped below; as the active tab it
    // has 30 and is drawn.
    const int nVisibleFrom = std::max(rcTab.left + (bActive || bFirst ? 0 : nSlant), rcArea.left);
    const int nVisibleTo = std::min(rcTab.right, rcArea.right);
    if (nVisibleTo - nVisibleFrom <= 10) return;
    if (!bTop) rcTab.OffsetRect(0, -1);
    COLORREF c = clrTab;
    COLORREF c2;
    // A given colour wins, then the window colour for the active tab; any other tab takes the two
    // toolbar greys below.
    if (c == static_cast<COLORREF>(-1) && bActive) c = m_global.clrWindow;
    if (c == static_cast<COLORREF>(-1)) {
        c = m_colors.clrToolBarGradientDark;
        c2 = m_colors.clrToolBarGradientLight;
    } else {
        // The second shade is 22 percent brighter: 100 becomes 122.
        c2 = PixelAlpha(c, 122);
    }
    // Outline: rising leading edge, the top, a 2-pixel corner, the right
    // side; mirrored for tabs at the bottom.
    const int l = rcTab.left, r = std::min(rcTab.right, rcArea.right);
    // yBase is the side towards the content and yFar the outer edge. d turns the corner's 2-pixel
    // step towards the base in both layouts.
    const int yBase = bTop ? rcTab.bottom : rcTab.top, yFar = bTop ? rcTab.top : rcTab.bottom - 1;
    const int d = bTop ? 1 : -1;
    // The points run from the base over the outer edge and back. The mask and the outline share
    // them, so fill and border stay in step.
    POINT pts[5] = {{l, yBase}, {l + nSlant, yFar}, {r - 2, yFar}, {r, yFar + 2 * d}, {r, yBase}};
    // As large as dc, so that the same x and y address both bitmaps.
    CDC mask(dc.GetWidth(), dc.GetHeight());
    mask.FillPolygon(pts, 5, RGB(255, 255, 255));
    const int yMid = (rcTab.top + rcTab.bottom) / 2;
    for (int y = rcTab.top; y < rcTab.bottom; ++y) {
        COLORREF cr;
        if (y < yMid - 1) cr = c2;
        else if (y < yMid + 2) {
            const int i = y - (yMid - 1);
            // Three rows blend from c2 to c: with 122 and 100 they are 122, 111 and 100. The
            // channels are promoted to int, so a negative difference works too.
            cr = RGB(GetRValue(c) + (GetRValue(c2) - GetRValue(c)) * (2 - i) / 2,
                     GetGValue(c) + (GetGValue(c2) - GetGValue(c)) * (2 - i) / 2,
                     GetBValue(c) + (GetBValue(c2) - GetBValue(c)) * (2 - i) / 2);
        } else cr = c;
        // The left side is clipped here; r was already limited to the area's right edge.
        for (int x = std::max(l, rcArea.left); x < r; ++x) {
            const DWORD* pm = mask.GetPixelAddress(x, y);
            // Skips points outside the mask bitmap as well as those outside the polygon.
            if (pm != nullptr && (*pm >> 24) != 0) dc.SetPixel(x, y, cr);
        }
    }
    // Five points give four segments; the base is not among them and stays open towards the
    // content.
    for (int i = 0; i < 4; ++i) Line(dc, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, m_global.clrBarDkShadow);
    // Tabs at the top also get a light line just inside the slant and the upper edge.
    if (bTop) {
        Line(dc, l + 1, yBase, l + nSlant + 1, yFar + 1, m_global.clrBarHilite);
        Line(dc, l + nSlant + 1, yFar + 1, r - 2, yFar + 1, m_global.clrBarHilite);
    }
    if (bActive) Line(dc, l + 2, yBase, std::min(r + 1, rcArea.right), yBase, c);
}

// ---- QStyle ----

QPalette CCptDrawVisualManager::standardPalette() const
{
    // In plain mode the colours must match the drawing, which the base style then does.
    if (IsPlain()) return baseStyle()->standardPalette();
    const CGlobalColors& g = m_global;
    QPalette pal;
    // The groups differ in the three text roles alone, which turn grey when disabled; the other
    // roles are the same in all three.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, Q(g.clrBarFace));
        pal.setColor(group, QPalette::WindowText, Q(group == QPalette::Disabled ? g.clrGrayedText : g.clrWindowText));
        pal.setColor(group, QPalette::Base, Q(g.clrWindow));
        pal.setColor(group, QPalette::AlternateBase, Q(g.clrBarLight));
        pal.setColor(group, QPalette::Text, Q(group == QPalette::Disabled ? g.clrGrayedText : g.clrWindowText));
        pal.setColor(group, QPalette::Button, Q(g.clrBtnFace));
        pal.setColor(group, QPalette::ButtonText, Q(group == QPalette::Disabled ? g.clrGrayedText : g.clrBtnText));
        pal.setColor(group, QPalette::Highlight, Q(g.clrHilite));
        pal.setColor(group, QPalette::HighlightedText, Q(g.clrTextHilite));
        pal.setColor(group, QPalette::Light, Q(g.clrBarHilite));
        pal.setColor(group, QPalette::Midlight, Q(g.clrBarLight));
        pal.setColor(group, QPalette::Mid, Q(g.clrBarShadow));
        pal.setColor(group, QPalette::Dark, Q(g.clrBarDkShadow));
        pal.setColor(group, QPalette::Shadow, Q(g.clrBtnShadow));
        pal.setColor(group, QPalette::ToolTipBase, Q(g.clrBarFace));
        pal.setColor(group, QPalette::ToolTipText, Q(g.clrBarText));
        pal.setColor(group, QPalette::Link, Q(g.clrHotLinkNormalText));
    }
    return pal;
}

void CCptDrawVisualManager::polish(QPalette& palette)
{
    if (IsPlain()) {
        QProxyStyle::polish(palette);
        return;
    }
    // Replaces the incoming palette completely, so colours set in it before are lost.
    palette = standardPalette();
}

void CCptDrawVisualManager::drawPrimitive(PrimitiveElement pe, const QStyleOption* pOpt, QPainter* p,
                                          const QWidget* w) const
{
    // Qt declares the draw functions const while the painting methods are not. The ones reached
    // from here just read the colour tables, and must go on doing so for the cast to hold.
    auto* self = const_cast<CCptDrawVisualManager*>(this);
    if (IsPlain() || pOpt == nullptr || p == nullptr) {
        QProxyStyle::drawPrimitive(pe, pOpt, p, w);
        return;
    }
    switch (pe) {
    case PE_PanelToolBar:
        return;   // the bar's background is painted with CE_ToolBar
    case PE_IndicatorToolBarHandle: {
        // The flag gives the direction of the bar, not of the handle: a horizontal bar has its
        // boxes one below the other.
        const bool bHorz = (pOpt->state & State_Horizontal) != 0;
        // Comes to 4, the value the separators use, so handle and separators lose the same 2
        // pixels at each end.
        const int nShorten = 24 - 20;
        PaintVia(p, pOpt->rect, [&](CDC& dc, CRect rc) { self->OnDrawBarGripper(dc, rc, bHorz, nShorten); });
        return;
    }
    case PE_IndicatorToolBarSeparator: {
        const bool bHorz = (pOpt->state & State_Horizontal) != 0;
        PaintVia(p, pOpt->rect, [&](CDC& dc, CRect rc) { self->OnDrawSeparator(dc, rc, bHorz, 4); });
        return;
    }
    case PE_PanelTipLabel:
        PaintVia(p, pOpt->rect, [&](CDC& dc, CRect rc) { self->FillToolTip(dc, rc); });
        return;
    case PE_PanelMenuBar:
        // Left out because the menu bar cases in drawControl paint the background.
        return;
    case PE_FrameDockWidget:
        return;   // panes have no border
    default:
        QProxyStyle::drawPrimitive(pe, pOpt, p, w);
    }
}

void CCptDrawVisualManager::drawControl(ControlElement ce, const QStyleOption* pOpt, QPainter* p,
                                        const QWidget* w) const
{
    auto* self = const_cast<CCptDrawVisualManager*>(this);
    if (IsPlain() || pOpt == nullptr || p == nullptr) {
        QProxyStyle::drawControl(ce, pOpt, p, w);
        return;
    }
    switch (ce) {
    case CE_ToolBar: {
        const auto* pBar = qobject_cast<const QToolBar*>(w);
        // Without a QToolBar to ask, the bar counts as horizontal.
        const bool bHorz = pBar == nullptr || pBar->orientation() == Qt::Horizontal;
        const QRect rc = pOpt->rect;
        PaintVia(p, rc, [&](CDC& dc, CRect r) {
            self->FillToolBarBackground(dc, r, bHorz, bHorz ? r.right : r.bottom);
        });
        return;
    }
    case CE_MenuBarEmptyArea:
        PaintVia(p, pOpt->rect, [&](CDC& dc, CRect rc) { self->FillMenuBarBackground(dc, rc); });
        return;
    case CE_MenuBarItem: {
        // Selected or pressed highlights the item while it is enabled; a disabled one keeps the
        // bar's background.
        const bool bHot = (pOpt->state & (State_Selected | State_Sunken)) != 0 && (pOpt->state & State_Enabled);
        if (bHot)
            p->fillRect(pOpt->rect, Q(m_colors.clrMenuItemHighlight));
        else
            PaintVia(p, pOpt->rect, [&](CDC& dc, CRect rc) { self->FillMenuBarBackground(dc, rc); });
        // The case returns without calling the base style, so the text must be drawn here.
        // TextShowMnemonic turns the "&" of the label into an underline.
        if (const auto* pItem = qstyleoption_cast<const QStyleOptionMenuItem*>(pOpt)) {
            p->setPen(Q(m_global.clrBarText));
            p->drawText(pOpt->rect, Qt::AlignCenter | Qt::TextShowMnemonic, pItem->text);
        }
        return;
    }
    case CE_DockWidgetTitle: {
        const QDockWidget* pDock = qobject_cast<const QDockWidget*>(w);
        // A pane is active when the widget with the keyboard focus lies inside it; a null pDock
        // gives false.
        const bool bActive = DockIsActive(pDock);
        PaintVia(p, pOpt->rect, [&](CDC& dc, CRect rc) { self->OnDrawPaneCaption(dc, rc, bActive); });
        if (const auto* pTitle = qstyleoption_cast<const QStyleOptionDockWidget*>(pOpt)) {
            p->setPen(Q(m_global.clrBarText));
            p->drawText(pOpt->rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, pTitle->title);
        }
        return;
    }
    case CE_TabBarTabShape: {
        const auto* pTab = qstyleoption_cast<const QStyleOptionTab*>(pOpt);
        // Breaks out to the base call after the switch, so an option of another type is still
        // drawn.
        if (pTab == nullptr) break;
        const bool bTop = pTab->shape == QTabBar::RoundedNorth || pTab->shape == QTabBar::TriangularNorth;
        const bool bActive = (pOpt->state & State_Selected) != 0;
        // A lone tab counts as first too: no neighbour covers its slant.
        const bool bFirst = pTab->position == QStyleOptionTab::Beginning || pTab->position == QStyleOptionTab::OnlyOneTab;
        const QRect area = w != nullptr ? w->rect() : pOpt->rect;
        const QRect rc = pOpt->rect;
        PaintVia(p, rc, [&](CDC& dc, CRect r) {
            CRect a = FromQ(area);
            // Moves the tab bar's rectangle into the bitmap's coordinates: for a tab at x 100 in a
            // bar 500 wide it runs from -100 to 400.
            a.OffsetRect(-rc.left(), -rc.top());
            self->OnDrawTab(dc, r, a, bActive, bFirst, bTop, static_cast<COLORREF>(-1));
        });
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(ce, pOpt, p, w);
}

void CCptDrawVisualManager::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* pOpt, QPainter* p,
                                               const QWidget* w) const
{
    if (IsPlain() || cc != CC_ComboBox || pOpt == nullptr) {
        QProxyStyle::drawComplexControl(cc, pOpt, p, w);
        return;
    }
    // The base style draws the whole combo box first and the arrow button goes over it; in the
    // other order the button would be covered.
    QProxyStyle::drawComplexControl(cc, pOpt, p, w);
    auto* self = const_cast<CCptDrawVisualManager*>(this);
    const QRect rcArrow = subControlRect(cc, pOpt, SC_ComboBoxArrow, w);
    const bool bDisabled = (pOpt->state & State_Enabled) == 0;
    const bool bDropped = (pOpt->state & State_On) != 0;
    const bool bHot = (pOpt->state & State_MouseOver) != 0;
    PaintVia(p, rcArrow, [&](CDC& dc, CRect rc) { self->OnDrawComboDropButton(dc, rc, bDisabled, bDropped, bHot); });
}
