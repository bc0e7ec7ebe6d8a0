/*
 * Feeds one widget from messages posted to its own target: pictures swapped in from GL, frames
 * fetched from the source renderer, and pictures handed over whole. OnMessage puts each into
 * m_frame, Show wraps that in m_image and asks for a repaint, and paintEvent scales it to the
 * widget. Present runs on the swapping thread and shares only m_presented, under its lock, and the
 * posted flag with the GUI side.
 */
#include "system/output/ui/KwRenderView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <cstring>

#include "platform/MessageTarget.h"
#include "platform/gl/KwPlatformGL.h"
#include "system/output/NextPictureMessage.h"
#include "system/output/soft/KwSoftRender.h"

CKwRenderView::CKwRenderView(QWidget* pParent) : QWidget(pParent)
{
    // Qt then skips erasing the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hTarget = KwCreateMessageTarget(u"KwRenderView", u"", [this](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) {
        return OnMessage(nMsg, wParam, lParam);
    });
    InstallPresenter();
}

CKwRenderView::~CKwRenderView()
{
    if (!m_hTarget) return;
    // Once this returns no swap runs the presenter any more.
    KwGLSetPresenter(m_hTarget, 1, 1, {});
    // Comes last because the presenter posts to this handle.
    DestroyWindow(m_hTarget);
}

void CKwRenderView::InstallPresenter()
{
    if (!m_hTarget) return;
    KwGLSetPresenter(m_hTarget, width(), height(),
                     [this](const uint8_t* pBGRA, int nWidth, int nHeight) { Present(pBGRA, nWidth, nHeight); });
}

void CKwRenderView::resizeEvent(QResizeEvent*)
{
    // The GL surface takes the new size at its owner's next round.
    InstallPresenter();
}

void CKwRenderView::Present(const uint8_t* pBGRA, int nWidth, int nHeight)
{
    {
        std::lock_guard lock(m_csPresented);
        // Buffers are made anew only when the size changes, not for each swap.
        if (LONG(m_presented.GetWidth()) != nWidth || LONG(m_presented.GetHeight()) != nHeight) {
            m_presented.DeleteFrameBuffer();
            m_presented.CreateFrameBuffer(nWidth, nHeight, 0);
        }
        // IsBuffer is true when there are no pixels, so a failed creation drops the picture here.
        if (m_presented.IsBuffer()) return;
        std::memcpy(m_presented.GetBufferByte(), pBGRA, size_t(nWidth) * size_t(nHeight) * 4);
    }
    // One frame message waits at a time; the GUI thread takes the newest.
    if (!m_bPresentPosted.exchange(true)) PostMessage(m_hTarget, CKwSoftRender::FrameMessage(), kPresentedSlot, 0);
}

// Slot 0x100 takes the swapped picture from m_presented; another slot, say 2, is asked of the
// source renderer as window frame 2.
LRESULT CKwRenderView::OnMessage(UINT nMsg, WPARAM wParam, LPARAM)
{
    if (nMsg == CKwSoftRender::FrameMessage() && wParam == kPresentedSlot) {
        // Cleared before the copy: a picture arriving later then posts a new message. Cleared
        // afterwards, one that came in between would wait unseen until the next swap.
        m_bPresentPosted = false;
        bool bTaken = false;
        {
            std::lock_guard lock(m_csPresented);
            if (!m_presented.IsBuffer()) {
                m_frame = m_presented;
                bTaken = !m_frame.IsBuffer();
            }
        }
        if (bTaken) Show();
    } else if (nMsg == CKwSoftRender::FrameMessage()) {
        if (m_pSource && m_pSource->GetWindowFrame(int(wParam), &m_frame)) Show();
    } else if (nMsg == KwNextPictureMessage()) {
        // The picture is the handler's once taken from the queue.
        const auto* pPicture = reinterpret_cast<const CKWFrameBuffer*>(wParam);
        if (pPicture) {
            m_frame = *pPicture;
            delete pPicture;
            Show();
        }
    }
    return 0;
}

void CKwRenderView::Show()
{
    if (!m_frame.GetBufferDWord()) return;
    m_image = QImage(m_frame.GetBufferByte(), int(m_frame.GetWidth()), int(m_frame.GetHeight()),
                     int(m_frame.GetLineByte()), QImage::Format_ARGB32);
    update();
}

void CKwRenderView::paintEvent(QPaintEvent*)
{
    ++m_nPaints;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++m_nForeignPaints;
    QPainter painter(this);
    // Transparent parts of a caption show black.
    painter.fillRect(rect(), Qt::black);
    if (!m_image.isNull()) painter.drawImage(rect(), m_image);
}
