// The preview picture of the file dialog. A load runs in a worker thread;
// the finished frame buffer comes back to the GUI thread as a posted
// message, and a load that a newer one replaced is dropped on arrival.

#include "editor/controls/CptDrawFileDialog.h"

#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "raster/ImgFile.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr UINT WM_KW_PREVIEWLOADED = WM_APP + 0x120;

// The buffer travels as an LPARAM, so the cast must name the type LoadImg allocated.
void FreeFrameBuffer(WPARAM, LPARAM lParam) { delete reinterpret_cast<CKWFrameBuffer*>(lParam); }

} // namespace

CImageStatic::CImageStatic(QWidget* pParent) : CWnd(pParent, 0) {}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined here;
// closing can block until a running load has finished.
CImageStatic::~CImageStatic() { StopLoad(); }

void CImageStatic::StopLoad()
{
    // Counted up before the join: a result posted while we wait, or already queued, carries the
    // old number and WindowProc drops it.
    ++m_nGeneration;
    if (m_thread.joinable())
        m_thread.join();
}

void CImageStatic::LoadImg(const CString& strPath, int nDispOption)
{
    StopLoad();
    m_strLoadPath = strPath;
    m_nDispOption = nDispOption;
    const int nGeneration = m_nGeneration.load();
    HWND hWnd = GetSafeHwnd();
    // Handle, path and number are captured by value, so the worker touches no member of the
    // control.
    m_thread = std::thread([hWnd, strPath, nGeneration] {
        auto* pFb = new CKWFrameBuffer;
        if (CImgFile::LoadImg(strPath.GetString(), pFb, nullptr) != 0) {
            delete pFb;
            pFb = nullptr;
        }
        // A failed load is posted too, as null, so that WindowProc takes the old picture away. A
        // refused post leaves the buffer with the worker.
        if (!KwPostMessageOwned(hWnd, WM_KW_PREVIEWLOADED, static_cast<WPARAM>(nGeneration),
                                reinterpret_cast<LPARAM>(pFb), FreeFrameBuffer))
            delete pFb;
    });
}

void CImageStatic::WaitLoad()
{
    // The number isn't raised, so the result still counts, but it is shown only once its message
    // has been handled.
    if (m_thread.joinable())
        m_thread.join();
}

LRESULT CImageStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_KW_PREVIEWLOADED)
        return CWnd::WindowProc(message, wParam, lParam);
    // Taken over before the number is tested, so a stale buffer is freed on the early return as
    // well.
    std::unique_ptr<CKWFrameBuffer> pFb(reinterpret_cast<CKWFrameBuffer*>(lParam));
    if (static_cast<int>(wParam) != m_nGeneration.load())
        return 0;
    m_bHasImage = pFb != nullptr;
    if (pFb)
        m_fb = *pFb;
    Invalidate();
    return 0;
}

void CImageStatic::SetFrameBuffer(CKWFrameBuffer* pFb, int nDispOption)
{
    // Without this, a load still running could replace the given picture later. pFb remains the
    // caller's to delete.
    StopLoad();
    m_nDispOption = nDispOption;
    m_bHasImage = pFb != nullptr;
    if (pFb != nullptr)
        m_fb = *pFb;
    Invalidate();
}

void CImageStatic::ClearImage()
{
    StopLoad();
    m_strLoadPath.Empty();
    m_bHasImage = false;
    m_fb = CKWFrameBuffer();
    Invalidate();
}

void CImageStatic::SetKeyMode(int nMode)
{
    if (nMode == m_nKeyMode)
        return;
    m_nKeyMode = nMode;
    Invalidate();
}

void CImageStatic::SetKeyColor(DWORD dwColor)
{
    if (dwColor == m_dwKeyColor)
        return;
    m_dwKeyColor = dwColor;
    Invalidate();
}

void CImageStatic::SetBackground(COLORREF crBack)
{
    m_crBack = crBack;
    Invalidate();
}

void CImageStatic::SetHoldOption(int nHoldBitmap, int nHoldImage)
{
    m_nHoldBitmap = nHoldBitmap;
    m_nHoldImage = nHoldImage;
    Invalidate();
}

void CImageStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, m_crBack);
    if (!m_bHasImage || m_fb.GetWidth() == 0 || m_fb.GetHeight() == 0)
        return;
    // Keyed over the key colour in mode 3; otherwise the colours as stored.
    const int w = static_cast<int>(m_fb.GetWidth());
    const int h = static_cast<int>(m_fb.GetHeight());
    QImage image(w, h, QImage::Format_ARGB32);
    const DWORD* pSrc = m_fb.GetBufferDWord();
    const DWORD key = m_dwKeyColor;
    for (int y = 0; y < h; ++y) {
        auto* pDst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const DWORD px = pSrc[static_cast<size_t>(y) * w + x];
            if (m_nKeyMode == 3) {
                const DWORD a = px >> 24;
                // Adding 127 rounds to the nearest value: s 200 over d 0 at a 128 gives 25727 /
                // 255 = 100. At a 0 the key colour remains, at 255 the picture's.
                auto mix = [a](DWORD s, DWORD d) { return (s * a + d * (255 - a) + 127) / 255; };
                const DWORD r = mix((px >> 16) & 0xFF, (key >> 16) & 0xFF);
                const DWORD g = mix((px >> 8) & 0xFF, (key >> 8) & 0xFF);
                const DWORD b = mix(px & 0xFF, key & 0xFF);
                pDst[x] = qRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
            } else {
                pDst[x] = px | 0xFF000000u;
            }
        }
    }
    // Fitted into the control with its aspect kept.
    const QImage scaled = image.scaled(rc.Width(), rc.Height(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // One side fills the control and the other is centred: 1600 × 800 in 200 × 200 becomes 200 ×
    // 100, drawn at (0, 50).
    QPainter painter(dc.GetImage());
    painter.drawImage((rc.Width() - scaled.width()) / 2, (rc.Height() - scaled.height()) / 2, scaled);
}
