/*
 * Builds lists of equally sized ARGB pictures and floats one of them over the screen during a
 * drag. Create and Add fill a list; BeginDrag copies a picture and its hotspot into a single drag
 * state, which the static drag calls and the getters share. DragMove and DragShowNolock fail until
 * DragEnter has followed BeginDrag. DragLeave drops the window but keeps the state for another
 * DragEnter, while EndDrag discards both.
 */
#include "platform/qt/ImageList.h"

#include "platform/qt/Wnd.h"

#include <QBitmap>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// The drag image's own window: override-redirect, never focused, never
// hit by the pointer, so the window under the pointer still gets every
// move and the release.
class CDragWindow : public QWidget {
public:
    explicit CDragWindow(const QImage& image)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
          m_image(image)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(image.size());
        // Shaped by the mask, so that no desktop compositor is needed.
        setMask(QBitmap::fromImage(image.createAlphaMask()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

struct DRAGSTATE {
    QImage image;
    CPoint ptHotSpot{0, 0};
    CPoint ptAt{0, 0};      // the hotspot's place on the screen
    QPoint ptOrigin{0, 0};  // the lock window's top-left on the screen
    bool bEntered = false;
    bool bShown = false;
    std::unique_ptr<CDragWindow> pWindow;
};

// A null pointer here means that no drag is running, and the static drag calls below test for it.
// The state belongs to no list, so a drag outlives the list that began it.
std::unique_ptr<DRAGSTATE>& Drag()
{
    static std::unique_ptr<DRAGSTATE> s_pDrag;
    return s_pDrag;
}

// The window's corner is origin plus point minus hotspot: a lock window at (100, 50), a point of
// (30, 20) and a hotspot of (8, 8) put it at (122, 62).
void Place(DRAGSTATE& d)
{
    if (!d.pWindow) return;
    d.pWindow->move(d.ptOrigin.x() + d.ptAt.x - d.ptHotSpot.x, d.ptOrigin.y() + d.ptAt.y - d.ptHotSpot.y);
    d.pWindow->setVisible(d.bShown);
}

const QImage& EmptyImage()
{
    static const QImage s_empty;
    return s_empty;
}

} // namespace

CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int, int)
{
    if (cx <= 0 || cy <= 0) return FALSE;
    m_size = CSize(cx, cy);
    m_nFlags = nFlags;
    m_images.clear();
    return TRUE;
}

BOOL CImageList::Create(const CImageList& list1, int nImage1, const CImageList& list2, int nImage2, int dx, int dy)
{
    if (nImage1 < 0 || nImage1 >= list1.GetImageCount() || nImage2 < 0 || nImage2 >= list2.GetImageCount())
        return FALSE;
    const CSize s1 = list1.m_size, s2 = list2.m_size;
    // x0 and y0 go negative when the second picture sticks out to the left or top, and shift both
    // pictures back into the result. Two 16x16 pictures with dx = -4 and dy = 6 give 20x22, the
    // first drawn at (4, 0) and the second at (0, 6).
    const int x0 = std::min(0, dx), y0 = std::min(0, dy);
    const int w = std::max(s1.cx, dx + s2.cx) - x0, h = std::max(s1.cy, dy + s2.cy) - y0;
    QImage merged(w, h, QImage::Format_ARGB32);
    merged.fill(0u);
    {
        QPainter p(&merged);
        p.drawImage(-x0, -y0, list1.m_images[static_cast<size_t>(nImage1)]);
        p.drawImage(dx - x0, dy - y0, list2.m_images[static_cast<size_t>(nImage2)]);
    }
    // The members change only once the merged picture is complete, so this list may itself be
    // list1 or list2.
    m_size = CSize(w, h);
    m_nFlags = list1.m_nFlags | list2.m_nFlags;
    m_images.assign(1, merged);
    return TRUE;
}

int CImageList::Add(const QImage& bitmap, COLORREF crMask)
{
    if (m_size.cx <= 0 || m_size.cy <= 0) return -1;
    QImage image(m_size.cx, m_size.cy, QImage::Format_ARGB32);
    image.fill(0xFF000000u);
    {
        QPainter p(&image);
        // Source mode copies the bitmap's alpha instead of blending it with the ground. Where the
        // bitmap does not reach, opaque black remains, which a black crMask then keys out as well.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, bitmap.convertToFormat(QImage::Format_ARGB32));
    }
    if (m_nFlags & ILC_MASK) {
        // Alpha is left out of the comparison. Matching pixels become 0 and the others fully
        // opaque, so a picture added with a mask has no partial transparency.
        const QRgb key = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask));
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = (line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu) ? 0u : (line[x] | 0xFF000000u);
        }
    }
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

const QImage& CImageList::GetImage(int nImage) const
{
    if (nImage < 0 || nImage >= GetImageCount()) return EmptyImage();
    return m_images[static_cast<size_t>(nImage)];
}

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    // The index is checked before EndDrag, so a bad one leaves a running drag alone.
    if (nImage < 0 || nImage >= GetImageCount()) return FALSE;
    EndDrag();
    auto pDrag = std::make_unique<DRAGSTATE>();
    pDrag->image = m_images[static_cast<size_t>(nImage)];
    pDrag->ptHotSpot = ptHotSpot;
    Drag() = std::move(pDrag);
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    DRAGSTATE* d = Drag().get();
    if (d == nullptr) return FALSE;
    d->ptOrigin = pWndLock ? pWndLock->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    d->ptAt = point;
    d->bEntered = true;
    d->bShown = true;
    if (!d->pWindow) d->pWindow = std::make_unique<CDragWindow>(d->image);
    Place(*d);
    return TRUE;
}

BOOL CImageList::DragMove(CPoint point)
{
    DRAGSTATE* d = Drag().get();
    if (d == nullptr || !d->bEntered) return FALSE;
    d->ptAt = point;
    Place(*d);
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL bShow)
{
    DRAGSTATE* d = Drag().get();
    if (d == nullptr || !d->bEntered) return FALSE;
    d->bShown = bShow != FALSE;
    Place(*d);
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd*)
{
    DRAGSTATE* d = Drag().get();
    if (d == nullptr) return FALSE;
    d->bEntered = false;
    d->bShown = false;
    d->pWindow.reset();
    return TRUE;
}

void CImageList::EndDrag() { Drag().reset(); }

bool CImageList::IsDragShown()
{
    const DRAGSTATE* d = Drag().get();
    return d != nullptr && d->bShown;
}

// This is the same sum as in Place and has to stay in step with it; it also answers while the
// image is hidden.
CPoint CImageList::GetDragTopLeft()
{
    const DRAGSTATE* d = Drag().get();
    if (d == nullptr) return CPoint(0, 0);
    return CPoint(d->ptOrigin.x() + d->ptAt.x - d->ptHotSpot.x, d->ptOrigin.y() + d->ptAt.y - d->ptHotSpot.y);
}

const QImage* CImageList::GetDragImage()
{
    const DRAGSTATE* d = Drag().get();
    return d ? &d->image : nullptr;
}
