/*
 * Draws a button in seven styles and tracks its look through the mouse. The handlers and
 * EnableButton move m_nState between 0 normal, 1 hover, 2 pressed and 3 disabled and ask for a
 * repaint. OnPaint then chooses a painter by m_nStyle, and the painters take colours, picture and
 * key colour from the Look methods, so a state is interpreted in one place. Pictures are decoded
 * beforehand by RebuildImages, and faces are composed in a memory context before being copied to
 * the window.
 */
#include "programme/controls/KWButton.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"

#include <QFont>

namespace {

// Schemes 0 grey (blue when pressed), 1 orange, 2 red, 3 blue, 4 green,
// in the order of CKWButton::EColor up to the key of the first image.
constexpr COLORREF s_schemes[5][18] = {
    {0x969696, 0x696969, 0x3C3C3C, 0xE1AA4B, 0xD28200, 0xAA6400, 0xA5A5A5, 0x7D7D7D, 0x464646, 0x8C8C8C, 0x787878,
     0x5F5F5F, 0x464646, 0x1B1B1B, 0x7C4E09, 0xA0A0A0, 0x141414, 0xC87800},
    {0x64BEF5, 0x23A5F0, 0x0573B9, 0x464646, 0x464646, 0x282828, 0x7DC8F5, 0x41AFF0, 0x057DC8, 0x7D919B, 0x697D87,
     0x55646E, 0x0A5F91, 0x1E374B, 0x262626, 0x96A0A5, 0x148CD7, 0x505050},
    {0x6464D7, 0x3232CD, 0x2323A0, 0x464646, 0x464646, 0x282828, 0x8282E1, 0x4B4BD2, 0x2828AF, 0x7D7D9B, 0x696987,
     0x55556E, 0x1E1E7D, 0x23234B, 0x262626, 0x9696A0, 0x2D2DB9, 0x505050},
    {0xE1AA4B, 0xD28200, 0xAA6400, 0x464646, 0x464646, 0x282828, 0xF0B44B, 0xEB9100, 0xB46E00, 0x9B917D, 0x877D69,
     0x6E6455, 0x7D4B05, 0x46371E, 0x262626, 0xA5A096, 0xBE7300, 0x505050},
    {0x55BE55, 0x0FA50F, 0x0A730A, 0x464646, 0x464646, 0x282828, 0x55CD55, 0x0FB90F, 0x0A870A, 0x7D9B7D, 0x698769,
     0x556E55, 0x0F5F0F, 0x1E371E, 0x262626, 0x96A596, 0x0F8C0F, 0x505050},
};

constexpr COLORREF kShade = 0x757575;
// Horizontal centring is left out; callers add DT_CENTER where they want it.
constexpr UINT kLabelFormat = DT_SINGLELINE | DT_VCENTER;

// nScheme indexes the table unchecked, so callers must keep it within 0 to 4. The three colours
// set after the copy are the same in each scheme.
void LoadScheme(COLORREF* pColors, int nScheme)
{
    std::copy(std::begin(s_schemes[nScheme]), std::end(s_schemes[nScheme]), pColors);
    pColors[CKWButton::crOuterFrame] = 0x141414;
    pColors[CKWButton::crText] = 0xFFFFFF;
    pColors[CKWButton::crShadow] = 0x141414;
}

// A buffer holds pixels once it has a size.
bool Loaded(const std::unique_ptr<CKWFrameBuffer>& p) { return p && p->GetWidth() > 0 && p->GetHeight() > 0; }

// Answers null for an empty path, a failed load, a picture without size or a failed allocation.
// The painters treat null as no picture.
std::unique_ptr<CKWFrameBuffer> Decode(const CString& strPath)
{
    if (strPath.IsEmpty()) return nullptr;
    CImgFileLT loader;
    if (loader.LoadImg(strPath) != 0) return nullptr;
    CKWFrameBuffer* pSrc = loader.GetImg();
    if (pSrc == nullptr || pSrc->GetWidth() == 0 || pSrc->GetHeight() == 0) return nullptr;
    auto pFb = std::make_unique<CKWFrameBuffer>();
    const LONG w = static_cast<LONG>(pSrc->GetWidth()), h = static_cast<LONG>(pSrc->GetHeight());
    if (pFb->CreateFrameBuffer(w, h, 1) != 0) return nullptr;
    // The pixels are copied into a buffer of our own because the loader is local to this function;
    // the copy must come before ReleaseImage.
    pFb->FbCopy(pSrc, 0, 0, w, h, 0, 0, 0);
    loader.ReleaseImage();
    return pFb;
}

// The 64-bit product cannot overflow, and adding c / 2 rounds non-negative values to the nearest:
// 9 * 96 / 72 is (864 + 36) / 72 = 12. c must not be 0.
int MulDiv(int a, int b, int c) { return static_cast<int>((static_cast<int64_t>(a) * b + c / 2) / c); }

} // namespace

CKWButton::CKWButton(QWidget* pParent) : CButton(pParent, 0xB /* BS_OWNERDRAW */)
{
    LoadScheme(m_colors, 0);
    // Without tracking, Qt reports moves only while a button is held, and the hover look would not
    // appear.
    setMouseTracking(true);
}

CKWButton::~CKWButton() = default;

// An unknown scheme keeps the present colours.
void CKWButton::SetColorType(int nScheme)
{
    if (nScheme >= 0 && nScheme <= 4) LoadScheme(m_colors, nScheme);
    Invalidate();
}

// Needed after a path is changed directly, m_strImage3 above all, as SetTexts sets only the first
// two. A path that fails leaves its picture null.
void CKWButton::RebuildImages()
{
    m_pImage1 = Decode(m_strImage1);
    m_pImage2 = Decode(m_strImage2);
    m_pImage3 = Decode(m_strImage3);
}

// Both strings are picture paths, despite the name; the label is m_strText.
void CKWButton::SetTexts(const CString& strFirst, const CString& strSecond)
{
    m_strImage1 = strFirst;
    m_strImage2 = strSecond;
    RebuildImages();
    Invalidate();
}

void CKWButton::EnableButton(bool bEnable)
{
    if (bEnable) {
        // Only the disabled state is reset, so enabling an already enabled button does not break
        // off a hover or a press.
        if (m_nState == 3) m_nState = 0;
    } else {
        m_nState = 3;
    }
    EnableWindow(bEnable ? TRUE : FALSE);
    Invalidate();
}

bool CKWButton::IsPressedLook() const
{
    // Style 6 keeps its lasting state in m_nToggle, where 2 selects the third picture and does not
    // count as pressed. The other styles use m_bChecked.
    if (m_nStyle == 6) return m_nToggle == 1 || m_nState == 2;
    return m_bChecked || m_nState == 2;
}

void CKWButton::LookColors(COLORREF& crLine, COLORREF& crTop, COLORREF& crBottom) const
{
    int n = crNormalLine;
    // Pressed wins over hover and disabled, so a checked button keeps its pressed colours while
    // disabled.
    if (IsPressedLook()) n = crPressedLine;
    else if (m_nState == 1) n = crHoverLine;
    else if (m_nState == 3) n = crDisabledLine;
    // Each look has its line, top and bottom colours next to each other in the enum; reordering it
    // would break n + 1 and n + 2.
    crLine = m_colors[n];
    crTop = m_colors[n + 1];
    crBottom = m_colors[n + 2];
}

// May answer null, which callers must test. For style 6 with toggle 2 the third picture shows even
// during a press.
const CKWFrameBuffer* CKWButton::LookImage() const
{
    const bool bPressed = IsPressedLook();
    if (m_nStyle == 6 && m_nToggle == 2) return m_pImage3.get();
    return bPressed ? m_pImage1.get() : m_pImage2.get();
}

COLORREF CKWButton::LookKey() const
{
    if (m_nStyle == 1 || m_nStyle == 6) return IsPressedLook() ? m_colors[crKey1] : m_colors[crKey2];
    // A checked push button shows the first picture with the second's key.
    return m_nState == 2 ? m_colors[crKey1] : m_colors[crKey2];
}

// The size is in tenths of a point and loses its fraction: 95 counts as 9 points, or 12 pixels at
// 96 dpi. Clients of 40 pixels or more get bold text.
QFont CKWButton::LabelFont(int nFontSize, int nClientHeight)
{
    return QvsFontPixels(MulDiv(nFontSize / 10, QvsScreenDpi(), 72), nClientHeight >= 40 ? 700 : 400);
}

// The height comes from the window, not from dc, so a memory context gets the same font.
void CKWButton::SelectLabelFont(CDC& dc) const
{
    RECT rc;
    GetClientRect(&rc);
    dc.SelectFont(LabelFont(m_nFontSize, rc.bottom - rc.top));
}

CRect CKWButton::ImageBox(int w, int h) const
{
    // Later choices override earlier ones: a square at the left, nothing unless both pictures are
    // loaded, centred when there is no label, and m_pImageRect above these. For 100 by 40 the
    // square is 3, 3, 34, 37; centred, nLeft is 33 and the box runs from 33 to 67.
    CRect rcImage(3, 3, h - 6, h - 3);
    if (!Loaded(m_pImage1) || !Loaded(m_pImage2)) rcImage = CRect(0, 0, 0, 0);
    if (m_strText.IsEmpty()) {
        const int nLeft = (w - h + 6) / 2;
        rcImage = CRect(nLeft, 2, w - nLeft, h - 2);
    }
    if (m_pImageRect) rcImage = *m_pImageRect;
    return rcImage;
}

void CKWButton::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A window without area has nothing to draw, and the painters would otherwise create memory
    // contexts of no size.
    if (w <= 0 || h <= 0) return;
    switch (m_nStyle) {
    case 0: case 3: PaintPush(dc, w, h); break;
    case 1: case 2: case 5: case 6: PaintBoxed(dc, w, h); break;
    case 4: PaintPicture(dc, w, h); break;
    default: break;
    }
}

void CKWButton::PaintPush(CDC& dc, int w, int h)
{
    COLORREF crLine, crTop, crBottom;
    LookColors(crLine, crTop, crBottom);
    // The face is copied one row down, so its row y becomes row y + 1 of the button. At height 40,
    // face rows 0 to 37 fill rows 1 to 38, leaving rows 0 and 39 to the lines drawn afterwards.
    CDC face(w, h - 1);
    QvsGradientV(face, CRect(0, 0, w, h - 1), crTop, crBottom);
    QvsLine(face, 1, 0, w, 0, crLine);
    QvsLine(face, 0, h - 3, w, h - 3, kShade);

    const CRect rcImage = ImageBox(w, h);
    // The label starts right of the picture square, and style 3 keeps 33 pixels free at the right
    // for its arrow. Without both pictures it takes nearly the full width; m_pTextRect overrides
    // either.
    CRect rcLabel(h - 3, 3, m_nStyle == 3 ? w - 33 : w - 3, h - 3);
    if (!Loaded(m_pImage1) || !Loaded(m_pImage2)) rcLabel = CRect(3, 2, w - 3, h - 2);
    if (m_pTextRect) rcLabel = *m_pTextRect;

    if (const CKWFrameBuffer* pImage = LookImage()) QvsKeyedBlt(face, rcImage.left, rcImage.top, *pImage, LookKey());
    SelectLabelFont(face);
    if (!m_strText.IsEmpty()) {
        // Style 0 centres its label; style 3 leaves it at the left.
        const UINT nFormat = kLabelFormat | (m_nStyle == 0 ? DT_CENTER : 0);
        QvsShadowText(face, m_strText, CRect(rcLabel.left, rcLabel.top - 1, rcLabel.right, rcLabel.bottom - 4), 0,
                      CRect(rcLabel.left, rcLabel.top, rcLabel.right, rcLabel.bottom - 3),
                      m_nState == 3 ? m_colors[crDisabledText] : 0xFFFFFF, nFormat);
    }
    if (m_nStyle == 3)
        QvsShadowText(face, u"▼", CRect(w - 30, 2, w, h - 7), 0, CRect(w - 30, 3, w, h - 6), 0xFFFFFF,
                      kLabelFormat | DT_CENTER);
    // Drawn after picture and text so that it dims them too, but before the frame, which keeps its
    // full colour. It follows the window's enabled flag rather than m_nState.
    if (!IsWindowEnabled()) QvsWash(face, CRect(0, 0, w, h - 1), 0xFFFFFF, 70);

    dc.BitBlt(0, 1, w, h - 2, &face, 0, 0);
    QvsLine(dc, 1, h - 1, w - 1, h - 1, kShade);
    const COLORREF crFrame = m_colors[crOuterFrame];
    // The straight edges stop short of the corners, which the slanted lines below close.
    QvsLine(dc, 0, 3, 0, h - 3, crFrame);
    QvsLine(dc, w - 1, 3, w - 1, h - 3, crFrame);
    QvsLine(dc, 3, 0, w - 3, 0, crFrame);
    QvsLine(dc, 2, h - 2, w - 2, h - 2, crFrame);
    // Tests the held press alone, so a checked button that is not being pressed keeps the normal
    // corner colours.
    const COLORREF crA = m_nState == 2 ? m_colors[crPressedCorner] : m_colors[crCornerA];
    const COLORREF crB = m_nState == 2 ? m_colors[crPressedCorner] : m_colors[crCornerB];
    // Each row holds a shared start, the end of the wide line and the end of the thin line, which
    // runs one step further and is drawn on top.
    const struct { int x0, y0, x1, y1, x2, y2; } corners[] = {
        {0, 2, 2, 0, 3, -1},
        {w - 1, 2, w - 3, 0, w - 4, -1},
        {0, h - 4, 2, h - 2, 3, h - 1},
        {w - 1, h - 4, w - 3, h - 2, w - 4, h - 1},
    };
    for (const auto& c : corners) {
        QvsWideLine(dc, c.x0, c.y0, c.x1, c.y1, crA, 2);
        QvsLine(dc, c.x0, c.y0, c.x2, c.y2, crB);
    }
}

void CKWButton::PaintBoxed(CDC& dc, int w, int h)
{
    COLORREF crLine, crTop, crBottom;
    LookColors(crLine, crTop, crBottom);
    const bool bPressed = IsPressedLook();
    // Style 2's image rectangle replaces its box.
    const CRect rcBox = m_nStyle == 2 && m_pImageRect ? *m_pImageRect : CRect(0, 0, h, h);
    CDC box(rcBox.Width(), rcBox.Height());
    switch (m_nStyle) {
    case 1: case 6: {
        QvsGradientV(box, CRect(0, 0, h, h), crTop, crBottom);
        if (!bPressed) {
            QvsLine(box, 2, 1, h - 2, 1, crLine);
        } else {
            // COLORREF keeps blue in the high byte, so 0xC87800 is a blue.
            QvsLine(box, 1, 0, 1, h, 0xC87800);
            QvsLine(box, h - 2, 0, h - 2, h, 0xC87800);
            // Drawn after the side lines, so it covers their top five rows.
            QvsGradientV(box, CRect(0, 0, h, 5), 0x744700, 0xC87800);
        }
        if (const CKWFrameBuffer* pImage = LookImage()) {
            // The cast keeps the subtraction signed, so a picture wider than the box gets a
            // negative offset and stays centred: 30 less 40 gives -5.
            const int x = (h - static_cast<int>(pImage->GetWidth())) / 2;
            const int y = (h - static_cast<int>(pImage->GetHeight())) / 2;
            QvsKeyedBlt(box, x, y, *pImage, LookKey());
        }
        break;
    }
    case 2: {
        // The fill must come first, as the alpha blend lets it show through the picture's
        // transparent parts.
        box.FillSolidRect(0, 0, rcBox.Width(), rcBox.Height(), m_crBack);
        if (const CKWFrameBuffer* pImage = bPressed ? m_pImage1.get() : m_pImage2.get()) {
            const int x = (rcBox.Width() - static_cast<int>(pImage->GetWidth())) / 2;
            const int y = (rcBox.Height() - static_cast<int>(pImage->GetHeight())) / 2;
            QvsAlphaBlt(box, x, y, *pImage);
        }
        break;
    }
    case 5: {
        box.FillSolidRect(0, 0, h, h, m_crRadioBack);
        // The rings go from the outside in, each covering the middle of the one before. This first
        // one sits a pixel lower, which leaves a lighter rim at the bottom.
        QvsEllipse(box, CRect(2, 3, h - 2, h - 1), 0x777777, 2, 0x777777);
        QvsEllipse(box, CRect(2, 2, h - 2, h - 2), 0x434343, 2, 0x434343);
        QvsEllipse(box, CRect(2, 2, h - 2, h - 2), 0x141414, 1, 0x141414);
        const CRect rcInner(3, 3, h - 3, h - 3);
        QvsEllipse(box, rcInner, 0, 0, bPressed ? 0xB76F01 : 0x3C3C3C);
        if (bPressed) {
            // The dot takes three fifths of the inner circle: at h = 26 the circle is 20 wide, the
            // dot 12, and it starts at 7. Its dark copy sits one pixel higher as a shadow.
            const int d = rcInner.Width() * 3 / 5;
            const int x = rcInner.left + (rcInner.Width() - d) / 2, y = rcInner.top + (rcInner.Height() - d) / 2;
            QvsEllipse(box, CRect(x, y - 1, x + d, y - 1 + d), 0, 0, 0x141414);
            QvsEllipse(box, CRect(x, y, x + d, y + d), 0, 0, 0xFFFFFF);
        }
        break;
    }
    default: break;
    }
    dc.BitBlt(rcBox.left, rcBox.top, rcBox.Width(), rcBox.Height(), &box, 0, 0);

    const COLORREF crFrame = m_colors[crOuterFrame];
    if (m_nStyle == 1 || m_nStyle == 6) {
        QvsLine(dc, 0, h - 2, h, h - 2, kShade);
        // The frame goes straight onto the window after the box has been copied, which would
        // otherwise paint over it.
        QvsLine(dc, 0, 1, 0, h - 2, crFrame);
        QvsLine(dc, h - 1, 1, h - 1, h - 2, crFrame);
        QvsLine(dc, 1, 0, h - 1, 0, crFrame);
        QvsLine(dc, 1, h - 2, h - 1, h - 2, crFrame);
        QvsLine(dc, 1, h - 1, h - 1, h - 1, kShade);
    }
    SelectLabelFont(dc);
    // The label starts 3 pixels right of a square of the button's height, even where m_pImageRect
    // places the box elsewhere.
    if (!m_strText.IsEmpty())
        QvsShadowText(dc, m_strText, CRect(h + 3, 0, w, h - 2), m_colors[crShadow], CRect(h + 3, 1, w, h - 1),
                      m_nState == 3 ? m_colors[crDisabledText] : m_colors[crText], kLabelFormat);
    // Comes last so that the tint covers box, frame and label alike.
    if (m_nStyle == 1 && m_nOverlay) QvsWash(dc, CRect(0, 0, w, h), m_crOverlay, 128);
}

// No gradient, frame or label here, yet m_strText still matters: ImageBox centres the picture only
// when it is empty.
void CKWButton::PaintPicture(CDC& dc, int w, int h)
{
    CDC face(w, h);
    face.FillSolidRect(0, 0, w, h, m_crBack);
    const CRect rcImage = ImageBox(w, h);
    face.FillSolidRect(rcImage, m_crBack);
    if (const CKWFrameBuffer* pImage = LookImage()) QvsKeyedBlt(face, rcImage.left, rcImage.top, *pImage, LookKey());
    dc.BitBlt(0, 0, w, h, &face, 0, 0);
}

void CKWButton::OnMouseMove(UINT nFlags, CPoint point)
{
    RECT rc;
    GetClientRect(&rc);
    const bool bInside = CRect(rc).PtInRect(point);
    // Qt keeps the pointer's events for the pressed widget itself; the flag
    // only follows what the button would hold.
    if (bInside && !m_bCapture) m_bCapture = true;
    else if (!bInside && m_bCapture && m_nState != 2) m_bCapture = false;
    // While pressed or disabled the hover flag stays as it is, so dragging out of a held button
    // keeps the pressed look until the release.
    if (m_nState == 0 || m_nState == 1) {
        if (bInside && !m_bHover) {
            m_bHover = true;
            // Entering with the left button already down, as in a drag begun elsewhere, sets the
            // flag but shows no hover look.
            if ((nFlags & MK_LBUTTON) == 0) m_nState = 1;
            Invalidate();
        } else if (!bInside && m_bHover) {
            m_bHover = false;
            if (m_nState == 1) m_nState = 0;
            Invalidate();
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

// Without a held button Qt tells of the pointer leaving instead of moving
// outside.
void CKWButton::OnMouseLeave() { OnMouseMove(0, CPoint(-1, -1)); }

void CKWButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A disabled button, state 3, must not become pressed.
    if (m_nState == 0 || m_nState == 1) {
        m_nState = 2;
        Invalidate();
    }
    CButton::OnLButtonDown(nFlags, point);
}

void CKWButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!IsWindowEnabled() || m_nState == 3) {
        CButton::OnLButtonUp(nFlags, point);
        return;
    }
    RECT rc;
    GetClientRect(&rc);
    // Releasing outside gives up the press: the look returns to normal and no check state changes.
    if (!CRect(rc).PtInRect(point)) {
        m_bHover = false;
        if (m_nState == 2) m_nState = 0;
    } else if (m_nState == 2) {
        // Only a press that began on this button switches anything. The switch comes before the
        // base handler, so code called from there sees the new state. Style 6 goes from 0 to 1,
        // and from 1 or 2 back to 0.
        if (m_nStyle == 1 || m_nStyle == 5) m_bChecked = !m_bChecked;
        else if (m_nStyle == 6) m_nToggle = m_nToggle == 0 ? 1 : 0;
        // The pointer is still over the button, so it returns to hover rather than normal.
        m_nState = 1;
    }
    Invalidate();
    CButton::OnLButtonUp(nFlags, point);
    m_bCapture = false;
}
