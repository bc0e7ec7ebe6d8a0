#include "system/playout/ui/ImageStatic.h"

#include <QIcon>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cstdint>

#include "platform/CodePage.h"
#include "platform/ThreadName.h"
#include "raster/ImgFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrSystemW64.h"
#include "system/pictures/KwImgFillter.h"

namespace {

std::function<void(CImageStatic::ELoadStep, CImageStatic::LOAD_PARAM&)> s_fnLoadHook;

void RunHook(CImageStatic::ELoadStep nStep, CImageStatic::LOAD_PARAM& param)
{
    if (s_fnLoadHook) s_fnLoadHook(nStep, param);
}

void LogLoad(const char16_t* pszFormat, const CString& strPath)
{
    CString strMsg;
    strMsg.Format(pszFormat, strPath.GetString());
    CVyrLog::AddGlobalLog(1, 0, u"CImageStatic", strMsg, 1);
}

QColor FromColorRef(COLORREF cr) { return QColor(int(cr & 0xFF), int((cr >> 8) & 0xFF), int((cr >> 16) & 0xFF)); }

} // namespace

CImageStatic::CImageStatic(QWidget* pParent) : CStatic(pParent, SS_LEFT)
{
    m_LoadParam.pbImageReady = &m_bImageReady;
    m_LoadParam.pfbImage = &m_fbImage;
    m_LoadParam.hWnd = this;
    m_LoadParam.pcs = &m_cs;
    // The cached picture covers the whole client; nothing shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CImageStatic::~CImageStatic()
{
    if (m_pLoadThread.joinable()) {
        m_LoadParam.nStop = 1;
        m_pLoadThread.join();
    }
}

void CImageStatic::SetLoadHook(std::function<void(ELoadStep, LOAD_PARAM&)> fnHook) { s_fnLoadHook = std::move(fnHook); }

void CImageStatic::StopLoadThread(std::unique_lock<std::mutex>& lock)
{
    if (!m_pLoadThread.joinable()) return;
    m_LoadParam.nStop = 1;
    m_LoadParam.nStop.notify_all();
    // A loader past its stop check waits for this lock; holding it while
    // waiting for that loader would stop both threads for good.
    lock.unlock();
    m_pLoadThread.join();
    lock.lock();
}

void CImageStatic::InvalidateNoErase()
{
    ++m_nInvalidates;
    update();
}

void CImageStatic::LoadImg(const char16_t* pszPath, int nDispMode)
{
    std::unique_lock lock(m_cs);
    StopLoadThread(lock);
    m_nImageType = 0;
    m_strImagePath = pszPath != nullptr ? pszPath : u"";
    m_nDispMode = nDispMode;
    m_bImageReady = 0;
    m_fbImage.DeleteFrameBuffer();
    m_bViewHasImage = false;

    m_LoadParam.strPath = m_strImagePath;
    m_LoadParam.nStop = 0;
    m_LoadParam.nDone = 0;
    m_LoadParam.nGeneration = ++m_nGeneration;
    try {
        m_pLoadThread = std::thread(&CImageStatic::ThreadLoadImage, &m_LoadParam);
    } catch (...) {
        // No loader, no notice: the next composing paint tries again.
        m_LoadParam.nDone = 1;
    }
}

void CImageStatic::LoadImg(const char* pszPath, int nDispMode)
{
    const std::u16string strPath = kw::Cp932ToUtf16(pszPath != nullptr ? pszPath : "");
    LoadImg(strPath.c_str(), nDispMode);
}

void CImageStatic::SetFrameBuffer(CKWFrameBuffer* pFb, int nDispMode)
{
    {
        std::unique_lock lock(m_cs);
        StopLoadThread(lock);
        m_nImageType = 1;
        m_bImageReady = 1;
        if (pFb != nullptr)
            m_fbImage = *pFb;
        else
            m_fbImage.DeleteFrameBuffer();
        m_nDispMode = nDispMode;
    }
    m_bRedraw = 1;
    InvalidateNoErase();
}

int CImageStatic::ClearImage()
{
    {
        std::unique_lock lock(m_cs);
        StopLoadThread(lock);
        m_nImageType = -1;
        m_strImagePath.Empty();
        m_nDispMode = 0;
        m_bImageReady = 0;
        m_fbImage.DeleteFrameBuffer();
        m_bViewHasImage = false;
    }
    m_bRedraw = 1;
    InvalidateNoErase();
    return 1;
}

void CImageStatic::AddImage(const QIcon* hIcon, int x, int y) { Append(APPEND_IMAGE{1, nullptr, hIcon, x, y, 0}); }

void CImageStatic::AddImage(const QPixmap* hBitmap, int x, int y, DWORD dwMaskColor)
{
    Append(APPEND_IMAGE{0, hBitmap, nullptr, x, y, dwMaskColor});
}

void CImageStatic::Append(const APPEND_IMAGE& item)
{
    m_arrAppend.push_back(item);
    m_bRedraw = 1;
    InvalidateNoErase();
}

void CImageStatic::ClearAppendImage()
{
    m_arrAppend.clear();
    m_bRedraw = 1;
    InvalidateNoErase();
}

void CImageStatic::SetKeyColor(DWORD dwColor)
{
    if (dwColor == m_dwKeyColor) return;
    m_dwKeyColor = dwColor;
    m_bRedraw = 1;
    InvalidateNoErase();
}

void CImageStatic::SetKeyMode(int nMode)
{
    if (nMode == m_nKeyMode) return;
    m_nKeyMode = nMode;
    m_bRedraw = 1;
    InvalidateNoErase();
}

void CImageStatic::SetBackground(COLORREF crBackground)
{
    m_crBackground = crBackground;
    m_bRedraw = 1;
    InvalidateNoErase();
}

void CImageStatic::SetHoldOption(int nHoldBitmap, int nHoldImage)
{
    m_nHoldBitmap = nHoldBitmap;
    m_nHoldImage = nHoldImage;
    InvalidateNoErase();
}

bool CImageStatic::HasImage() const
{
    if (m_bViewHasImage) return true;
    return m_bImageReady == 1 && m_fbImage.GetWidth() > 0 && m_fbImage.GetHeight() > 0;
}

void CImageStatic::WaitLoad()
{
    if (m_pLoadThread.joinable()) m_pLoadThread.join();
}

LRESULT CImageStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_IMGSTC_LOADED) return OnImgStcLoaded(wParam, lParam);
    return CStatic::WindowProc(message, wParam, lParam);
}

LRESULT CImageStatic::OnImgStcLoaded(WPARAM wParam, LPARAM)
{
    std::unique_lock lock(m_cs);
    // The notice of a load that a later LoadImg replaced: the thread now
    // running is that later load's, which must go on.
    if (static_cast<unsigned>(wParam) != m_nGeneration) return 0;
    StopLoadThread(lock);
    if (m_bImageReady == 1) {
        m_bmpView = QImage();
        lock.unlock();
        InvalidateNoErase();
    }
    return 0;
}

unsigned CImageStatic::ThreadLoadImage(LOAD_PARAM* pParam)
{
    KwNameThisThread("KwImageLoad");
    LOAD_PARAM& param = *pParam;
    RunHook(loadStarted, param);
    std::unique_lock global(VyrSystemObjects().m_csGlobalFileLoad);
    if (param.nStop != 0) {
        global.unlock();
        param.nDone = 1;
        return 0;
    }
    RunHook(loadBeforeLock, param);
    std::unique_lock lock(*param.pcs);
    // A stop that came while this loader waited for the control: the
    // stopper is waiting for this thread to end.
    if (param.nStop != 0) {
        lock.unlock();
        global.unlock();
        param.nDone = 1;
        return 0;
    }
    RunHook(loadDecode, param);
    if (!CVyrFiles::FileStat(param.strPath.GetString())) {
        LogLoad(u"Image Not Found ! %s", param.strPath);
    } else if (CImgFile::LoadImg(param.strPath.GetString(), param.pfbImage, nullptr) == 0) {
        *param.pbImageReady = 1;
    } else {
        LogLoad(u"ImageLoad Error ! %s", param.strPath);
    }
    RunHook(loadDecoded, param);
    lock.unlock();
    global.unlock();
    CImageStatic* pWnd = param.hWnd;
    const unsigned nGeneration = param.nGeneration;
    param.nDone = 1;
    // The control joins this thread before it is destroyed, so it is still
    // there to queue the notice to.
    QMetaObject::invokeMethod(
        pWnd, [pWnd, nGeneration] { pWnd->WindowProc(WM_IMGSTC_LOADED, nGeneration, 0); }, Qt::QueuedConnection);
    return 0;
}

bool CImageStatic::DrawImage(QImage& view, int W, int H)
{
    const int nImageW = static_cast<int>(m_fbImage.GetWidth());
    const int nImageH = static_cast<int>(m_fbImage.GetHeight());
    if (nImageW <= 0 || nImageH <= 0) return false;
    int64_t a = nImageW, b = nImageH;
    if (m_nDispMode == 1) {
        a = 16;
        b = 9;
    } else if (m_nDispMode == 2) {
        a = 4;
        b = 3;
    }
    int w = W;
    int h = static_cast<int>(W * b / a);
    if (h > H) {
        w = static_cast<int>(H * a / b);
        h = H;
    }
    if (w <= 0 || h <= 0) return false;
    CKWFrameBuffer fit;
    if (m_fbImage.SizeChange(&fit, w, h) != 0 || fit.IsBuffer()) return false;
    const DWORD dwCount = static_cast<DWORD>(w) * static_cast<DWORD>(h);
    switch (m_nKeyMode) {
    case 0: CKwImgFillter::ConvertSelfKey(fit.GetBufferDWord(), dwCount); break;
    case 2: CKwImgFillter::ConvertKeyImage(fit.GetBufferDWord(), dwCount); break;
    case 3: CKwImgFillter::ConvertSelfKeyCol(fit.GetBufferDWord(), dwCount, m_dwKeyColor); break;
    default: break;   // the colour channels as stored
    }
    // The key byte is not shown: the colours go onto the view as they are.
    const QImage picture(fit.GetBufferByte(), w, h, static_cast<int>(fit.GetLineByte()), QImage::Format_RGB32);
    QPainter painter(&view);
    painter.drawImage((W - w) / 2, (H - h) / 2, picture);
    return true;
}

void CImageStatic::DrawAppended(QImage& view) const
{
    QPainter painter(&view);
    for (const APPEND_IMAGE& item : m_arrAppend) {
        if (item.nType == 0 && item.hBitmap != nullptr) {
            QImage copy = item.hBitmap->toImage().convertToFormat(QImage::Format_ARGB32);
            const QRgb mask = qRgb(int(item.dwMaskColor & 0xFF), int((item.dwMaskColor >> 8) & 0xFF),
                                   int((item.dwMaskColor >> 16) & 0xFF));
            for (int y = 0; y < copy.height(); ++y) {
                auto* pRow = reinterpret_cast<QRgb*>(copy.scanLine(y));
                for (int x = 0; x < copy.width(); ++x)
                    if ((pRow[x] & 0xFFFFFF) == (mask & 0xFFFFFF)) pRow[x] = 0;
            }
            painter.drawImage(item.x, item.y, copy);
        } else if (item.nType == 1 && item.hIcon != nullptr) {
            const QList<QSize> sizes = item.hIcon->availableSizes();
            if (sizes.isEmpty()) continue;
            painter.drawPixmap(item.x, item.y, item.hIcon->pixmap(sizes.front()));
        }
    }
}

void CImageStatic::OnPaint()
{
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    bool bCompose = m_bRedraw != 0;
    m_bRedraw = 0;
    if (m_bmpView.isNull() || m_bmpView.width() != W || m_bmpView.height() != H) {
        m_bmpView = QImage(W, H, QImage::Format_RGB32);
        bCompose = true;
    }
    std::unique_lock lock(m_cs, std::defer_lock);
    bool bDrawn = false;
    if (bCompose) {
        ++m_nComposes;
        const QColor back =
            m_crBackground == 0xFFFFFFFF ? palette().color(QPalette::Button) : FromColorRef(m_crBackground);
        m_bmpView.fill(back);
        // A file image released after drawing, or one that never came.
        if (m_bImageReady == 0 && m_LoadParam.nDone == 1 && m_nImageType == 0) LoadImg(m_strImagePath, m_nDispMode);
        lock.lock();
        if (m_bImageReady == 1) bDrawn = DrawImage(m_bmpView, W, H);
        DrawAppended(m_bmpView);
        m_bViewHasImage = bDrawn;
    } else {
        lock.lock();
    }
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_bmpView);
    }
    if (m_nHoldBitmap == 0) m_bmpView = QImage();
    if (m_nHoldImage == 0 && m_nImageType == 0 && m_LoadParam.nDone == 1 && bDrawn) {
        m_bImageReady = 0;
        m_fbImage.DeleteFrameBuffer();
    }
}
