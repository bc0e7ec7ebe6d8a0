#include "system/playout/ui/VideoPreviewDlg.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QWindow>

#include "platform/qt/DocView.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/ui/PlayoutWindowOwner.h"

namespace {

constexpr WPARAM s_vkReturn = 13;
constexpr WPARAM s_vkEscape = 27;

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
    const QSize now = pEvent->size();
    const QSize old = pEvent->oldSize();
    m_pView->setGeometry(0, 0, now.width(), now.height());
    // Qt tells no dragged edge: a change of the height alone is a drag of
    // the top or bottom edge, which leads the width; anything else lets the
    // width lead. The height then always follows the width, so the window
    // settles at once.
    int nWidth = now.width();
    if (old.isValid() && old.width() == now.width() && old.height() != now.height()) nWidth = now.height() * 16 / 9;
    const QSize target(nWidth, nWidth * 9 / 16);
    if (target != now && target.width() > 0 && target.height() > 0) {
        resize(target);
        update();
    }
    if (m_pOwner != nullptr) m_pOwner->ChangeWindowSize(RECT{0, 0, width(), height()});
}
