#include "system/output/ui/KwRenderView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include "platform/MessageTarget.h"
#include "system/output/NextPictureMessage.h"
#include "system/output/soft/KwSoftRender.h"

CKwRenderView::CKwRenderView(QWidget* pParent) : QWidget(pParent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hTarget = KwCreateMessageTarget(u"KwRenderView", u"", [this](HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) {
        return OnMessage(nMsg, wParam, lParam);
    });
}

CKwRenderView::~CKwRenderView()
{
    if (m_hTarget) DestroyWindow(m_hTarget);
}

LRESULT CKwRenderView::OnMessage(UINT nMsg, WPARAM wParam, LPARAM)
{
    if (nMsg == CKwSoftRender::FrameMessage()) {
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
