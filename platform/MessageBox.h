#pragma once
// Questions and notices for the operator. Libraries below the editor do not
// link a widget toolkit, so they ask through this one entry; the program
// installs the host that shows a real box (the editor a Qt one). Without a
// host the text goes to the debug output and the box answers as if the
// operator pressed its first button, so batch tools and tests never block.
//
// The style bits and answers keep the window system's numbers, because
// callers branch on them as they always have.

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_TYPEMASK = 0x0000000F;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// What the program installs. Called on the thread that asks; a host whose
// widgets live on another thread hands the question over itself.
class IKwMessageBoxHost {
public:
    virtual ~IKwMessageBoxHost() = default;
    virtual int Show(const CString& strText, const CString& strCaption, UINT nType) = 0;
};

// Installs the host (null puts the built-in answer back); the caller keeps
// ownership and uninstalls it before destroying it.
void KwSetMessageBoxHost(IKwMessageBoxHost* pHost);

// Shows the box through the installed host. Without one: logs the text and
// answers the first button of nType (IDOK, IDYES or IDRETRY).
int KwMessageBox(const CString& strText, const CString& strCaption = CString(), UINT nType = MB_OK);
