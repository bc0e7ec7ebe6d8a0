/*
 * Draws into 32-bit QImage pixels: solid fills, polygons, single pixels, copies, alpha blends,
 * focus frames and text. Each drawing context holds a pointer to its target picture, which is
 * either borrowed from the caller or held by the context itself, and its methods clip to that
 * picture. The paint and memory contexts collect drawing in a buffer and hand it on in their
 * destructors, so the order in which they go out of scope is the order in which pixels reach the
 * widget. Loaded pictures reach a context through the same blend routine, after their words are
 * made opaque or taken as premultiplied.
 */
#include "platform/qt/Gdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// A COLORREF keeps red in the low byte, while the picture's word keeps it in bits 16 to 23, so red
// and blue trade places. RGB(0x12, 0x34, 0x56) is 0x00563412 and becomes 0xFF123456.
DWORD OpaqueWord(COLORREF cr)
{
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(cr)) << 16) | (static_cast<DWORD>(GetGValue(cr)) << 8) |
           GetBValue(cr);
}

QColor ToQColor(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

QString ToQString(const CString& str)
{
    return QString::fromUtf16(str.GetString(), str.GetLength());
}

// Clips a rectangle to an image; false when nothing is left.
bool Clip(const QImage* p, int& x, int& y, int& cx, int& cy)
{
    if (p == nullptr || p->isNull())
        return false;
    // The far edges are taken before x and y move, so what is cut off at the left or top also
    // shortens the size. With x = -3, cx = 10 and a picture 5 wide, r is 5, x becomes 0 and cx 5.
    int r = std::min(x + cx, p->width()), b = std::min(y + cy, p->height());
    x = std::max(x, 0);
    y = std::max(y, 0);
    cx = r - x;
    cy = b - y;
    return cx > 0 && cy > 0;
}

// Centring wins over right alignment when both bits are set. Vertical alignment counts for
// single-line text only; other text starts at the top.
int TextFlags(UINT nFormat)
{
    int f = (nFormat & DT_CENTER) ? Qt::AlignHCenter : (nFormat & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (nFormat & DT_SINGLELINE) {
        f |= Qt::TextSingleLine;
        f |= (nFormat & DT_VCENTER) ? Qt::AlignVCenter : (nFormat & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        f |= Qt::AlignTop;
        if (nFormat & DT_WORDBREAK)
            f |= Qt::TextWordWrap;
    }
    // "&x" shows as x underlined and "&&" as one ampersand, as the platform
    // draws every text that does not ask otherwise.
    if ((nFormat & DT_NOPREFIX) == 0)
        f |= Qt::TextShowMnemonic;
    return f;
}

// Whole words dropped from the end until the rest and "..." fit; a first
// word too wide alone is cut by characters.
QString WordElided(const QFontMetrics& fm, const QString& text, int nWidth)
{
    // A word is dropped before the first measurement, so the caller must have found the whole text
    // too wide already. "one two three" is tried as "one two..." and then as "one...".
    const QString ellipsis = QStringLiteral("...");
    QString kept = text;
    for (;;) {
        while (kept.endsWith(u' '))
            kept.chop(1);
        const qsizetype nSpace = kept.lastIndexOf(u' ');
        if (nSpace <= 0)
            break;
        kept = kept.left(nSpace);
        if (fm.horizontalAdvance(kept + ellipsis) <= nWidth)
            return kept + ellipsis;
    }
    return fm.elidedText(kept, Qt::ElideRight, nWidth);
}

// The text a line shows for a text with mnemonics: "&&" as "&", "&x" as x.
QString WithoutMnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The extra step lands on the character after the ampersand, which is then added even if
        // it is an ampersand itself: "a&&b" gives "a&b". A lone ampersand at the end is dropped.
        if (text[i] == u'&' && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

// The font text is drawn with: the selected one without smoothing, as the
// platform's 1-bit text. Text is measured with it too, so that a box made
// to the measure holds what is drawn in it.
QFont PaintFont(const QFont& font)
{
    QFont f = font;
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The source is premultiplied, so its channel is added unscaled and only the target is weighted by
// 255 - sa; the 127 rounds to nearest. With cs = 128, sa = 128 and cd = 255 the target adds 32512
// / 255 = 127, giving 255. The cap stops a source channel larger than its alpha from wrapping
// round.
BYTE BlendChannel(DWORD s, DWORD d, DWORD sa, int shift)
{
    DWORD cs = (s >> shift) & 0xFF, cd = (d >> shift) & 0xFF;
    return static_cast<BYTE>(std::min<DWORD>(255, cs + (cd * (255 - sa) + 127) / 255));
}

} // namespace

// Sizes are held for 96 dpi and scaled by the primary screen, rounded to nearest: 17 becomes 21 at
// 120 dpi. Without a GUI application or a screen the scale stays 1, and an index not listed gives
// 0.
int GetSystemMetrics(int nIndex)
{
    int nBase = 0;
    switch (nIndex) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB:
    case SM_CYVSCROLL: case SM_CXHSCROLL:
        nBase = 17;
        break;
    case SM_CXBORDER: case SM_CYBORDER:
        nBase = 1;
        break;
    case SM_CXICON: case SM_CYICON:
        nBase = 32;
        break;
    default:
        return 0;
    }
    double dScale = 1.0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (const QScreen* pScreen = QGuiApplication::primaryScreen())
            dScale = pScreen->logicalDotsPerInchX() / 96.0;
    }
    return static_cast<int>(nBase * dScale + 0.5);
}

// The picture stays null in a context that draws into someone else's image; the font is used by
// both kinds.
struct CDC::CImpl {
    QImage own;
    QFont font;
};

// The picture is borrowed, so it must outlive every use of this context.
CDC::CDC(QImage* pTarget) : m_pImpl(std::make_unique<CImpl>()), m_pImage(pTarget) {}

// A size of zero or less leaves a null picture that m_pImage still points to, so the pointer alone
// does not tell whether there is anything to draw on. The fill is needed because a new QImage has
// undefined pixels; zero is fully transparent.
CDC::CDC(int nWidth, int nHeight) : m_pImpl(std::make_unique<CImpl>())
{
    if (nWidth > 0 && nHeight > 0) {
        m_pImpl->own = QImage(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
        if (!m_pImpl->own.isNull())
            m_pImpl->own.fill(0u);
    }
    m_pImage = &m_pImpl->own;
}

CDC::~CDC() = default;

int CDC::GetWidth() const { return m_pImage ? m_pImage->width() : 0; }
int CDC::GetHeight() const { return m_pImage ? m_pImage->height() : 0; }

DWORD* CDC::GetPixelAddress(int x, int y) const
{
    if (m_pImage == nullptr || x < 0 || y < 0 || x >= m_pImage->width() || y >= m_pImage->height())
        return nullptr;
    // The arithmetic relies on four bytes per pixel. scanLine() detaches a picture that shares its
    // pixels, so a write through the address does not reach other copies.
    return reinterpret_cast<DWORD*>(m_pImage->scanLine(y)) + x;
}

void CDC::FillSolidRect(const RECT& rc, COLORREF cr)
{
    FillSolidRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, cr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF cr)
{
    if (!Clip(m_pImage, x, y, cx, cy))
        return;
    const DWORD w = OpaqueWord(cr);
    for (int j = y; j < y + cy; ++j)
        std::fill_n(reinterpret_cast<DWORD*>(m_pImage->scanLine(j)) + x, cx, w);
}

void CDC::FillPolygon(const POINT* pts, int nCount, COLORREF cr)
{
    if (m_pImage == nullptr || m_pImage->isNull() || nCount < 3)
        return;
    QPolygon poly;
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(pts[i].x, pts[i].y);
    QPainter p(m_pImage);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A pen would add an outline and make the shape larger than its fill.
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(cr));
    p.drawPolygon(poly);
}

// The alpha byte is dropped and the colour returned as stored, without undoing premultiplication.
// Outside the picture the result is 0xFFFFFFFF, which RGB never yields because it leaves the top
// byte 0.
COLORREF CDC::GetPixel(int x, int y) const
{
    const DWORD* p = GetPixelAddress(x, y);
    if (p == nullptr)
        return 0xFFFFFFFF;
    return RGB(static_cast<BYTE>(*p >> 16), static_cast<BYTE>(*p >> 8), static_cast<BYTE>(*p));
}

// Returns the colour set, not the one it replaced, or 0xFFFFFFFF outside the picture. The pixel
// becomes opaque.
COLORREF CDC::SetPixel(int x, int y, COLORREF cr)
{
    DWORD* p = GetPixelAddress(x, y);
    if (p == nullptr)
        return 0xFFFFFFFF;
    *p = OpaqueWord(cr);
    return cr;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrc, int xSrc, int ySrc)
{
    if (pSrc == nullptr)
        return FALSE;
    QImage* pIn = pSrc->m_pImage;
    if (pIn == nullptr || m_pImage == nullptr)
        return TRUE;
    // The pixels copied are those inside both pictures; in 64 bits, so
    // that no position wraps.
    const int64_t i0 = std::max<int64_t>({0, -int64_t(xSrc), -int64_t(x)});
    const int64_t i1 = std::min<int64_t>({nWidth, int64_t(pIn->width()) - xSrc, int64_t(m_pImage->width()) - x});
    const int64_t j0 = std::max<int64_t>({0, -int64_t(ySrc), -int64_t(y)});
    const int64_t j1 = std::min<int64_t>({nHeight, int64_t(pIn->height()) - ySrc, int64_t(m_pImage->height()) - y});
    // The bounds are offsets within the rectangle. With x = -2, xSrc = 1, width 10, a source 8
    // wide and a target 20 wide, they are 2 and 7: source columns 3 to 7 land in target columns 0
    // to 4. An empty range counts as success.
    if (i0 >= i1 || j0 >= j1)
        return TRUE;
    // Within one picture the copy has always gone pixel by pixel, rows
    // top to bottom and each left to right, reading what it had already
    // written where the rectangles overlap; that picture is kept.
    const int64_t dx = int64_t(xSrc) - x, dy = int64_t(ySrc) - y;
    // Two rectangles of one size overlap when their distance is below that size on both axes. The
    // pictures are compared, not the contexts, so two contexts over one image count too. Copying
    // one row down makes each row read the one just written, so the first row repeats.
    if (pIn == m_pImage && dx < nWidth && -dx < nWidth && dy < nHeight && -dy < nHeight) {
        for (int64_t j = j0; j < j1; ++j)
            for (int64_t i = i0; i < i1; ++i)
                *GetPixelAddress(int(x + i), int(y + j)) = *pSrc->GetPixelAddress(int(xSrc + i), int(ySrc + j));
        return TRUE;
    }
    // Whole words are copied, alpha included; nothing is blended.
    const size_t nBytes = size_t(i1 - i0) * 4;
    for (int64_t j = j0; j < j1; ++j)
        std::memcpy(reinterpret_cast<DWORD*>(m_pImage->scanLine(int(y + j))) + (x + i0),
                    reinterpret_cast<const DWORD*>(pIn->constScanLine(int(ySrc + j))) + (xSrc + i0), nBytes);
    return TRUE;
}

BOOL CDC::AlphaBlend(int x, int y, int nWidth, int nHeight, const CDC* pSrc, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight)
{
    if (pSrc == nullptr || pSrc->m_pImage == nullptr || nWidth <= 0 || nHeight <= 0 || nSrcWidth <= 0 ||
        nSrcHeight <= 0)
        return FALSE;
    // Converting before scaling makes the smoothing work on premultiplied colours, so transparent
    // pixels do not bleed their colour into the edges.
    QImage part = pSrc->m_pImage->copy(xSrc, ySrc, nSrcWidth, nSrcHeight)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (nWidth != nSrcWidth || nHeight != nSrcHeight)
        part = part.scaled(nWidth, nHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int j = 0; j < nHeight; ++j) {
        const DWORD* row = reinterpret_cast<const DWORD*>(part.constScanLine(j));
        for (int i = 0; i < nWidth; ++i) {
            DWORD* d = GetPixelAddress(x + i, y + j);
            // Clipping to the target happens here, pixel by pixel.
            if (d == nullptr)
                continue;
            // An opaque word replaces the target and an all-zero word leaves it alone; the rest is
            // mixed, the alpha channel by the same formula as the colours.
            const DWORD s = row[i], sa = s >> 24;
            if (sa == 255) {
                *d = s;
            } else if (s != 0) {
                *d = (static_cast<DWORD>(BlendChannel(s, *d, sa, 24)) << 24) |
                     (static_cast<DWORD>(BlendChannel(s, *d, sa, 16)) << 16) |
                     (static_cast<DWORD>(BlendChannel(s, *d, sa, 8)) << 8) | BlendChannel(s, *d, sa, 0);
            }
        }
    }
    return TRUE;
}

// Inverts every second pixel of the border, so a second call with the same rectangle restores the
// picture. The pattern follows x + y in picture coordinates, not the rectangle's corner, and the
// alpha byte is untouched.
void CDC::DrawFocusRect(const RECT& rc)
{
    auto flip = [this](int x, int y) {
        if (((x + y) & 1) == 0)
            if (DWORD* p = GetPixelAddress(x, y))
                *p ^= 0x00FFFFFFu;
    };
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    for (int x = rc.left; x < rc.right; ++x) {
        flip(x, rc.top);
        // In a rectangle one pixel high both edges are the same row, and flipping it twice would
        // erase it. The side loop below leaves out the corners and guards a width of one for the
        // same reason.
        if (rc.bottom - 1 != rc.top)
            flip(x, rc.bottom - 1);
    }
    for (int y = rc.top + 1; y < rc.bottom - 1; ++y) {
        flip(rc.left, y);
        if (rc.right - 1 != rc.left)
            flip(rc.right - 1, y);
    }
}

// These setters return the previous value, so a caller can put it back afterwards.
COLORREF CDC::SetTextColor(COLORREF cr) { return std::exchange(m_crText, cr); }
COLORREF CDC::SetBkColor(COLORREF cr) { return std::exchange(m_crBack, cr); }
int CDC::SetBkMode(int nMode) { return std::exchange(m_nBkMode, nMode); }
void CDC::SelectFont(const QFont& font) { m_pImpl->font = font; }
QFont CDC::GetFont() const { return m_pImpl->font; }

BOOL CDC::GetTextMetrics(TEXTMETRICW* ptm) const
{
    if (ptm == nullptr)
        return FALSE;
    *ptm = TEXTMETRICW{};
    QFontMetrics fm(m_pImpl->font);
    ptm->tmHeight = fm.height();
    ptm->tmAscent = fm.ascent();
    ptm->tmDescent = fm.descent();
    ptm->tmAveCharWidth = fm.averageCharWidth();
    ptm->tmMaxCharWidth = fm.maxWidth();
    // Only two weights are reported, whatever finer weight the font has.
    ptm->tmWeight = m_pImpl->font.bold() ? 700 : 400;
    return TRUE;
}

bool CDC::HasGlyph(char16_t ch) const { return QFontMetrics(m_pImpl->font).inFont(QChar(ch)); }

// With DT_CALCRECT nothing is drawn and only the right and bottom of prc change; otherwise prc is
// left as it is and the text is drawn clipped to it. The result is a height in both cases.
int CDC::DrawText(const CString& str, RECT* prc, UINT nFormat)
{
    if (prc == nullptr)
        return 0;
    const QFont font = PaintFont(m_pImpl->font);
    const bool bImage = m_pImage != nullptr && !m_pImage->isNull();
    // Measuring for the picture keeps the metrics at the resolution the painter will use.
    const QFontMetrics fm = bImage ? QFontMetrics(font, m_pImage) : QFontMetrics(font);
    QString text = ToQString(str);
    const int nFlags = TextFlags(nFormat);
    const QRect box(prc->left, prc->top, std::max<LONG>(0, prc->right - prc->left),
                    std::max<LONG>(0, prc->bottom - prc->top));
    if (nFormat & DT_CALCRECT) {
        // Only the size is wanted, so alignment is taken out. A single line is measured without
        // its mnemonic marks, "&Open" as "Open"; other text gets the box's width as its wrapping
        // limit and a height too large to matter.
        const int nMeasure = nFlags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
        QRect r = (nFormat & DT_SINGLELINE)
                      ? QRect(0, 0,
                              fm.horizontalAdvance((nFlags & Qt::TextShowMnemonic) ? WithoutMnemonics(text) : text),
                              fm.height())
                      : fm.boundingRect(QRect(0, 0, std::max(1, box.width()), 1 << 20), nMeasure, text);
        prc->right = prc->left + r.width();
        prc->bottom = prc->top + r.height();
        return r.height();
    }
    // DT_END_ELLIPSIS wins when both bits are set.
    if (nFormat & DT_END_ELLIPSIS)
        text = fm.elidedText(text, Qt::ElideRight, box.width(), nFlags & Qt::TextShowMnemonic);
    else if ((nFormat & DT_WORD_ELLIPSIS) && fm.horizontalAdvance(text) > box.width())
        text = WordElided(fm, text, box.width());
    if (!bImage)
        return fm.height();
    QPainter p(m_pImage);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setClipRect(box);
    QRect bound = p.boundingRect(box, nFlags, text);
    // The background is filled behind the text only, not across the whole box.
    if (m_nBkMode == OPAQUE)
        p.fillRect(bound.intersected(box), ToQColor(m_crBack));
    p.setPen(ToQColor(m_crText));
    p.drawText(box, nFlags, text);
    return bound.height();
}

// The base starts without a picture because the buffer, a member, is built after it; Attach then
// supplies it. The buffer starts transparent, so pixels never drawn let the widget's existing
// content show.
CPaintDC::CPaintDC(QWidget* pWnd)
    : CDC(static_cast<QImage*>(nullptr)), m_pWnd(pWnd),
      m_pOwn(std::make_unique<QImage>(pWnd->width(), pWnd->height(), QImage::Format_ARGB32_Premultiplied))
{
    m_pOwn->fill(0u);
    Attach(m_pOwn.get());
}

// Qt allows painting on a widget only during its paint event, so this object must be destroyed
// before that event handler returns.
CPaintDC::~CPaintDC()
{
    QPainter p(m_pWnd);
    p.drawImage(0, 0, *m_pOwn);
}

// The buffer takes over the font but not the text colours or background mode.
CMemDC::CMemDC(CDC& dc, QWidget* pWnd) : m_dc(dc), m_pMem(std::make_unique<CDC>(pWnd->width(), pWnd->height()))
{
    m_pMem->SelectFont(dc.GetFont());
}

// This copies rather than blends, so pixels never drawn in the buffer overwrite the target as
// transparent ones. The target must still exist here: declared before this object, it is destroyed
// after it.
CMemDC::~CMemDC() { m_dc.BitBlt(0, 0, m_pMem->GetWidth(), m_pMem->GetHeight(), m_pMem.get(), 0, 0); }

CImage::CImage() = default;
CImage::~CImage() = default;

// Returns 0 on success and -1 on failure. The old picture goes first, so a failed load leaves the
// image empty.
int CImage::Load(const BYTE* pData, size_t cbData)
{
    Destroy();
    if (pData == nullptr || cbData == 0 || cbData > static_cast<size_t>(INT32_MAX))
        return -1;
    QImage img;
    if (!img.loadFromData(pData, static_cast<int>(cbData)) || img.isNull())
        return -1;
    // Both formats have 32 bits per pixel, which GetPixelAddress and GetBPP rely on. The colours
    // are not premultiplied here and the alpha flag stays false.
    img = img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_ARGB32)
                                : img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return -1;
    m_pImage = std::make_unique<QImage>(std::move(img));
    return 0;
}

void CImage::Destroy()
{
    m_pImage.reset();
    m_bHasAlpha = false;
}

void CImage::CopyFrom(const CImage& other)
{
    if (&other == this)
        return;
    // QImage shares its pixels and detaches in scanLine(), which
    // GetPixelAddress calls; Draw reads through constBits().
    m_pImage = other.m_pImage ? std::make_unique<QImage>(*other.m_pImage) : nullptr;
    m_bHasAlpha = other.m_bHasAlpha;
}

bool CImage::IsNull() const { return m_pImage == nullptr; }
int CImage::GetWidth() const { return m_pImage ? m_pImage->width() : 0; }
int CImage::GetHeight() const { return m_pImage ? m_pImage->height() : 0; }
int CImage::GetBPP() const { return m_pImage ? 32 : 0; }

DWORD* CImage::GetPixelAddress(int x, int y) const
{
    if (!m_pImage || x < 0 || y < 0 || x >= m_pImage->width() || y >= m_pImage->height())
        return nullptr;
    return reinterpret_cast<DWORD*>(m_pImage->scanLine(y)) + x;
}

BOOL CImage::Draw(CDC& dc, int xDest, int yDest, int nDestWidth, int nDestHeight) const
{
    if (!m_pImage || nDestWidth <= 0 || nDestHeight <= 0)
        return FALSE;
    // The words are handed over as they are: premultiplied by the owner when
    // the alpha flag is set, opaque otherwise.
    QImage view(m_pImage->constBits(), m_pImage->width(), m_pImage->height(), m_pImage->bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
    if (!m_bHasAlpha) {
        // The view borrows the image's own pixels, so it is copied before the alpha bytes are
        // forced to 255; the stored words stay unchanged.
        view = view.copy();
        for (int y = 0; y < view.height(); ++y) {
            DWORD* row = reinterpret_cast<DWORD*>(view.scanLine(y));
            for (int x = 0; x < view.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
    // The context borrows the local view, which lasts until the blend is done. The whole picture
    // is stretched to the destination size.
    CDC src(&view);
    return dc.AlphaBlend(xDest, yDest, nDestWidth, nDestHeight, &src, 0, 0, view.width(), view.height());
}
