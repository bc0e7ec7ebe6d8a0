/*
 * Paints a static control in one of three faces. SetIcon and SetImage each turn an image-list
 * entry into a picture on black plus a mask, and OnPaint picks the face from what is stored: the
 * icon first, then the image, then the plain gradient. The icon and image faces are put together
 * in a memory DC by MaskedCombine and then copied to the window, while the plain face is drawn
 * straight onto it.
 */
#include "programme/controls/KWStatic.h"

#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace {

constexpr DWORD kOpaque = 0xFF000000u;

// COLORREF keeps red in its low byte, an ARGB32 pixel in its third, so red and blue change places:
// 0x0000FF becomes 0xFFFF0000.
DWORD Word(COLORREF cr) { return kOpaque | (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr); }

// An image of the list drawn normally onto a background, as the image
// list draws an image: its transparent parts show the background.
QImage DrawnOn(const QImage& image, int w, int h, COLORREF crBack)
{
    // The image is not scaled here: a larger one is cut off at w x h, a smaller one leaves
    // background to its right and below.
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(Word(crBack));
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

// The image's mask ANDed onto a background: black where the image covers
// it, the background elsewhere.
QImage MaskOn(const QImage& image, int w, int h, COLORREF crBack)
{
    QImage out(w, h, QImage::Format_ARGB32);
    out.fill(Word(crBack));
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha of 128 or more counts as covered, so soft edges turn hard in the mask. Pixels beyond
    // the source keep the background.
    for (int y = 0; y < std::min(h, src.height()); ++y)
        for (int x = 0; x < std::min(w, src.width()); ++x)
            if (qAlpha(src.pixel(x, y)) >= 128) out.setPixel(x, y, kOpaque);
    return out;
}

// dst = (dst AND mask) OR image, or (dst OR mask) OR image, over the
// rectangle, each source stretched to the rectangle's size.
void MaskedCombine(CDC& dc, const QRect& rc, const QImage& mask, const QImage& image, bool bAndMask)
{
    const QImage m = mask.scaled(rc.size()), im = image.scaled(rc.size());
    for (int y = 0; y < rc.height(); ++y) {
        for (int x = 0; x < rc.width(); ++x) {
            DWORD* p = dc.GetPixelAddress(rc.left() + x, rc.top() + y);
            if (p == nullptr) continue;
            // With bAndMask a covered pixel gives (d & 0) | di = di, and a bare one (d & 0xFFFFFF)
            // | 0 = d. The alpha byte is left out of the sum and set again on writing.
            const DWORD dm = m.pixel(x, y) & 0xFFFFFF, di = im.pixel(x, y) & 0xFFFFFF;
            const DWORD d = *p & 0xFFFFFF;
            *p = kOpaque | ((bAndMask ? (d & dm) : (d | dm)) | di);
        }
    }
}

} // namespace

KWStatic::KWStatic(QWidget* pParent) : CStatic(pParent, SS_LEFT) {}

KWStatic::~KWStatic() = default;

void KWStatic::SetText(const CString& strText)
{
    m_strText = strText;
    Invalidate(FALSE);
}

void KWStatic::SetImage(const CKwImageList* pList, int nIndex, int nWidth, int nHeight, const CString& strText)
{
    m_pImage.reset();
    m_pImageMask.reset();
    // A null list, an index out of range or a size below 1 leaves both pointers null, and OnPaint
    // then uses the plain face unless an icon is set.
    if (pList && nIndex >= 0 && nIndex < static_cast<int>(pList->images.size()) && nWidth > 0 && nHeight > 0) {
        const QImage& image = pList->images[nIndex];
        m_pImage = std::make_unique<QImage>(DrawnOn(image, nWidth, nHeight, 0));
        m_pImageMask = std::make_unique<QImage>(MaskOn(image, nWidth, nHeight, 0xFFFFFF));
    }
    m_nImageWidth = nWidth;
    m_nImageHeight = nHeight;
    m_strText = strText;
    Invalidate();
}

void KWStatic::SetIcon(const CKwImageList* pList)
{
    m_pIcon.reset();
    m_pIconMask.reset();
    if (pList == nullptr || pList->images.empty()) return;
    m_pIcon = std::make_unique<QImage>(DrawnOn(pList->images[0], 32, 32, 0));
    // The mask's background is the colour seen around the icon: PaintIcon ORs it onto black, and 0
    // | 0x636363 | 0 = 0x636363.
    m_pIconMask = std::make_unique<QImage>(MaskOn(pList->images[0], 32, 32, 0x636363));
}

BOOL KWStatic::Create(const CString& strText, DWORD dwStyle, const RECT& rect, QWidget* pParent, UINT nID)
{
    SetWindowText(strText);
    return CWnd::Create(dwStyle, rect, pParent, nID);
}

void KWStatic::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return;
    // Text passed to Create reaches the painting here. Once m_strText holds a copy, later paints
    // use that and no longer ask the window.
    if (m_strText.IsEmpty()) m_strText = GetWindowText();
    m_crText = m_nEnableLook == 1 ? 0xFFFFFF : 0xA0A0A0;
    m_crShadow = 0x141414;
    if (m_pIcon && m_pIconMask)
        PaintIcon(dc, w, h);
    else if (m_pImage && m_pImageMask)
        PaintImage(dc, w, h);
    else
        PaintPlain(dc, w, h);
}

void KWStatic::PaintIcon(CDC& dc, int w, int h)
{
    CDC off(w, h - 1);
    off.FillSolidRect(0, 0, w, h - 1, 0);
    MaskedCombine(off, QRect(0, 0, 32, 32), *m_pIconMask, *m_pIcon, false);
    // The copy is smaller than the control: at 40 x 40 it is 37 x 36 and shows the whole icon, at
    // 32 x 32 it is 29 x 28 and crops it.
    dc.BitBlt(0, 1, w - 3, h - 4, &off, 0, 0);
}

void KWStatic::PaintImage(CDC& dc, int w, int h)
{
    CDC off(w, h);
    QvsGradientV(off, CRect(0, 0, w, h), 0x696969, 0x3C3C3C);
    const bool bText = !m_strText.IsEmpty();
    const int nLeft = bText ? 7 : (w - h + 6) / 2 + 2;
    const int nBandTop = bText ? 0 : 2, nBandBottom = bText ? h : h - 2;
    const int nBand = nBandBottom - nBandTop;
    int nDrawW = m_nImageWidth, nDrawH = m_nImageHeight, nTop = nBandTop + (nBand - m_nImageHeight) / 2;
    // A picture taller than the band shrinks in proportion: 48 x 32 in a band of 24 becomes 48 *
    // 24 / 32 = 36 wide and 24 high.
    if (m_nImageHeight > nBand && m_nImageHeight > 0) {
        nDrawH = nBand;
        nDrawW = m_nImageWidth * nBand / m_nImageHeight;
        nTop = nBandTop;
    }
    const QRect rcPicture(nLeft, nTop, std::max(0, nDrawW), std::max(0, nDrawH));
    // The mask is ANDed in first, then the picture ORed over it.
    if (!rcPicture.isEmpty()) MaskedCombine(off, rcPicture, *m_pImageMask, *m_pImage, true);
    CRect rcText(m_nImageWidth + 10, 1, w, h);
    if (nLeft + nDrawW + 2 > rcText.left) rcText.left = nLeft + nDrawW + 2;
    if (bText) {
        off.SelectFont(QvsPointFont(m_nFontSize));
        QvsShadowText(off, m_strText, CRect(rcText.left, rcText.top - 1, rcText.right, h - 4), 0,
                      CRect(rcText.left, rcText.top, rcText.right, h - 3), 0xFFFFFF, 0);
    }
    // The copy fills rows 1 to h - 2. Row 0 is left to PaintFrame, and the last row gets the light
    // line, which a frame then covers.
    dc.BitBlt(0, 1, w, h - 2, &off, 0, 0);
    QvsLine(dc, 1, h - 1, w - 1, h - 1, 0x757575);
    PaintFrame(dc, w, h);
}

void KWStatic::PaintPlain(CDC& dc, int w, int h)
{
    QvsGradientV(dc, CRect(0, 0, w, h), m_bFlat ? 0x3C3C3C : m_crTop, m_bFlat ? 0x3C3C3C : m_crBottom);
    if (!m_strText.IsEmpty()) {
        const CRect rc = m_pTextRect ? *m_pTextRect : CRect(3, 3, w - 3, h - 3);
        const UINT nFormat = m_nFormat | (m_nMultiLine == 1 ? DT_WORDBREAK : DT_SINGLELINE);
        dc.SelectFont(QvsPointFont(m_nFontSize));
        QvsShadowText(dc, m_strText, CRect(rc.left, rc.top - 1, rc.right, rc.bottom - 2), m_crShadow,
                      CRect(rc.left, rc.top, rc.right, rc.bottom - 1), m_crText, nFormat);
    }
    PaintFrame(dc, w, h);
}

void KWStatic::PaintFrame(CDC& dc, int w, int h)
{
    if (m_nFrame != 1) return;
    dc.FillSolidRect(0, 0, w, 1, m_crFrame);
    dc.FillSolidRect(0, h - 1, w, 1, m_crFrame);
    dc.FillSolidRect(0, 0, 1, h, m_crFrame);
    dc.FillSolidRect(w - 1, 0, 1, h, m_crFrame);
}
