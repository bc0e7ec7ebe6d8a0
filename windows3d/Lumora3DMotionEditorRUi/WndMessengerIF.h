#pragma once
// How the editor's windows reach one another without holding pointers: a
// window class that receives editor messages adds CWndMessengerIF to its
// bases with its role, and a sender walks up from itself through the
// parent windows to the first window of the role it needs. The message is
// WM_USER+1 with the code in wParam; it travels through the receiver's
// message target, sent when the sender needs the effect before it goes
// on, posted otherwise. Codes 1001 to 1005 are the immediate parent's and
// go straight to it. GUI thread only.

#include "platform/WinTypes.h"

class QWidget;

class CWndMessengerIF {
public:
    enum { kRoleMainDialog = 0, kRolePropBase = 1, kRoleEditMotion = 2, kRoleUnderBase = 3 };
    explicit CWndMessengerIF(int nRole) : m_nRole(nRole) {}
    virtual ~CWndMessengerIF() = default;

    int m_nRole;
};

// The first window from pFrom (itself included) up its parents that is a
// messenger of the role and a CWnd; null when there is none.
QWidget* FindEditorMessenger(QWidget* pFrom, int nRole);
// The receiver's answer, or 0 when there is no receiver. Codes 1001 to
// 1005 go to pFrom's parent window whatever the role.
LRESULT SendEditorMessage(QWidget* pFrom, int nRole, int nCode, LPARAM lParam);
// FALSE when there is no receiver or the post fails.
BOOL PostEditorMessage(QWidget* pFrom, int nRole, int nCode, LPARAM lParam);
