#include "system/playout/ui/VideoPreviewDlg.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include "platform/qt/DocView.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/ui/PlayoutWindowOwner.h"

namespace {

constexpr WPARAM s_vkReturn = 13;
constexpr WPARAM s_vkEscape = 27;
constexpr int s_nSettleMs = 100;
constexpr int s_nSettleTries = 10;

bool IsEnterOrEscape(const QKeyEvent* pKey)
{
    const int nKey = pKey->key();
    return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape;
}

} // namespace

CVideoPreviewDlg::CVideoPreviewDlg(QWidget* pParent)
    : CDialogEx(2003, CSize(480, 270), u"MS Shell Dlg", 8, pParent)
{
    // A popup window with a caption and a sizing frame, owned by the parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("Lumora Preview"));
    m_pView = new CKwRenderView(this);
    m_pView->setGeometry(rect());
    m_pSettle = new QTimer(this);
    m_pSettle->setSingleShot(true);
    QObject::connect(m_pSettle, &QTimer::timeout, m_pSettle, [this] { Settle(); });
}

CVideoPreviewDlg::~CVideoPreviewDlg()
{
    if (QWindow* pWindow = windowHandle(); pWindow != nullptr && m_bWatchingExpose) pWindow->removeEventFilter(this);
}

BOOL CVideoPreviewDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && (pMsg->wParam == s_vkReturn || pMsg->wParam == s_vkEscape))
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

bool CVideoPreviewDlg::event(QEvent* pEvent)
{
    // Neither key ends the window, nor reaches a shortcut of the program.
    if ((pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride)
        && IsEnterOrEscape(static_cast<QKeyEvent*>(pEvent))) {
        pEvent->accept();
        return true;
    }
    return CDialogEx::event(pEvent);
}

void CVideoPreviewDlg::showEvent(QShowEvent* pEvent)
{
    CDialogEx::showEvent(pEvent);
    if (!m_bWatchingExpose && windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
        m_bWatchingExpose = true;
    }
}

bool CVideoPreviewDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The window system asks for the client to be drawn (shown, uncovered,
    // resized). The view's own repaints of new frames do not count: the
    // redraw they would ask for brings the next frame, and so on forever.
    if (pWatched == windowHandle() && pEvent->type() == QEvent::Expose && m_pOwner != nullptr)
        m_pOwner->PreviewRedraw();
    return CDialogEx::eventFilter(pWatched, pEvent);
}

void CVideoPreviewDlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    m_pView->setGeometry(rect());
    if (m_pOwner != nullptr) m_pOwner->ChangeWindowSize(RECT{0, 0, width(), height()});
    if (size() == Target()) {
        m_sizeSettled = size();
        m_pSettle->stop();
        return;
    }
    // The correction waits until the size has stopped changing: an X11
    // window manager drops or overrides a window's own resize while the
    // operator still drags its edge.
    m_nSettleTries = 0;
    m_pSettle->start(s_nSettleMs);
}

QSize CVideoPreviewDlg::Target() const
{
    // Qt tells no dragged edge: a change of the height alone is a drag of
    // the top or bottom edge, which leads the width; anything else lets the
    // width lead. The height then always follows the width, so the window
    // settles at once.
    const QSize now = size();
    int nWidth = now.width();
    if (m_sizeSettled.isValid() && m_sizeSettled.width() == now.width() && m_sizeSettled.height() != now.height())
        nWidth = now.height() * 16 / 9;
    return QSize(nWidth, nWidth * 9 / 16);
}

void CVideoPreviewDlg::Settle()
{
    const QSize target = Target();
    if (size() == target) {
        m_sizeSettled = size();
        return;
    }
    // Asked again, a few times, should the window manager drop it.
    if (target.width() <= 0 || target.height() <= 0 || ++m_nSettleTries > s_nSettleTries) return;
    resize(target);
    update();
    m_pSettle->start(s_nSettleMs);
}
