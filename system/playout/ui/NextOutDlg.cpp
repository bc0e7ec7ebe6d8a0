#include "system/playout/ui/NextOutDlg.h"

#include <QImage>
#include <QPainter>

namespace {

// Process-wide, as every such window shares where the next click sends it.
bool s_bNextOnTop = false;

} // namespace

CNextOutDlg::CNextOutDlg(QWidget* pParent) : CDialogEx(IDD, CSize(185, 101), u"MS Shell Dlg", 8, pParent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

CNextOutDlg::~CNextOutDlg() = default;

bool CNextOutDlg::GetNextOnTop() { return s_bNextOnTop; }

BOOL CNextOutDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    move(1920, 0);
    return TRUE;
}

void CNextOutDlg::OnPaint()
{
    QPainter painter(this);
    if (m_fbImage.IsBuffer()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QImage picture(m_fbImage.GetBufferByte(), static_cast<int>(m_fbImage.GetWidth()),
                         static_cast<int>(m_fbImage.GetHeight()), static_cast<int>(m_fbImage.GetLineByte()),
                         QImage::Format_RGB32);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture);
}

void CNextOutDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Changing the always-on-top flag hides a window; it comes back where
    // it was, at its size.
    const QRect rcKeep = geometry();
    const bool bVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, s_bNextOnTop);
    setGeometry(rcKeep);
    if (bVisible) show();
    if (s_bNextOnTop)
        raise();
    else
        lower();
    s_bNextOnTop = !s_bNextOnTop;
    CDialogEx::OnLButtonDblClk(nFlags, point);
}
