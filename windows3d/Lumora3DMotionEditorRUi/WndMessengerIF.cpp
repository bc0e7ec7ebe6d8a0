/*
 * Finds the window an editor message is meant for by walking the widget tree, then sends or posts
 * WM_MEDITOR_MESSAGE to it. Both entry points share Receiver, so the same sender, role and code
 * reach the same window either way.
 */
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"

#include <QWidget>

#include "platform/MessageTarget.h"
#include "platform/qt/Wnd.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"

namespace {

CWnd* Receiver(QWidget* pFrom, int nRole, int nCode)
{
    if (!pFrom) return nullptr;
    if (MEditorIsParentCode(nCode)) return dynamic_cast<CWnd*>(pFrom->parentWidget());
    return dynamic_cast<CWnd*>(FindEditorMessenger(pFrom, nRole));
}

} // namespace

QWidget* FindEditorMessenger(QWidget* pFrom, int nRole)
{
    for (QWidget* p = pFrom; p; p = p->parentWidget()) {
        auto* pMessenger = dynamic_cast<CWndMessengerIF*>(p);
        // A widget of the right role that is not a CWnd is passed over and the walk goes on, so
        // Receiver's cast of the result succeeds.
        if (pMessenger && pMessenger->m_nRole == nRole && dynamic_cast<CWnd*>(p)) return p;
    }
    return nullptr;
}

LRESULT SendEditorMessage(QWidget* pFrom, int nRole, int nCode, LPARAM lParam)
{
    CWnd* pTo = Receiver(pFrom, nRole, nCode);
    if (!pTo) return 0;
    return SendMessage(pTo->GetSafeHwnd(), WM_MEDITOR_MESSAGE, static_cast<WPARAM>(nCode), lParam);
}

BOOL PostEditorMessage(QWidget* pFrom, int nRole, int nCode, LPARAM lParam)
{
    CWnd* pTo = Receiver(pFrom, nRole, nCode);
    if (!pTo) return FALSE;
    return PostMessage(pTo->GetSafeHwnd(), WM_MEDITOR_MESSAGE, static_cast<WPARAM>(nCode), lParam);
}
