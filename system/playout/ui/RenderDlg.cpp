/*
 * Sets up a frameless topmost window with a fixed starting place and size, and swallows key
 * presses on two paths, the message filter and Qt's event handler.
 */
#include "system/playout/ui/RenderDlg.h"

#include <QEvent>

#include "platform/qt/DocView.h"

CRenderDlg::CRenderDlg(QWidget* pParent) : CDialogEx(2006, CSize(182, 86), u"MS Shell Dlg", 8, pParent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

CRenderDlg::~CRenderDlg() = default;

BOOL CRenderDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    move(0, 0);
    resize(480, 270);
    setCursor(Qt::BlankCursor);
    return TRUE;
}

BOOL CRenderDlg::PreTranslateMessage(MSG* pMsg)
{
    // TRUE marks the key as handled; key releases still go on to the base class.
    if (pMsg != nullptr && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)) return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

bool CRenderDlg::event(QEvent* pEvent)
{
    // Keys with or without Alt: none reaches a shortcut or the window
    // behind.
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) {
        // An accepted ShortcutOverride makes Qt deliver the key as a plain KeyPress, which then
        // ends here too.
        pEvent->accept();
        return true;
    }
    return CDialogEx::event(pEvent);
}
