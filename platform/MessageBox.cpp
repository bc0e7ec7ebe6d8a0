#include "platform/MessageBox.h"

#include "platform/DebugOutput.h"
#include "platform/MessageBoxHost.h"

#include <atomic>

namespace {

std::atomic<IKwMessageBoxHost*> s_pHost{nullptr};

int FirstButton(UINT nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

} // namespace

void KwSetMessageBoxHost(IKwMessageBoxHost* pHost)
{
    s_pHost.store(pHost);
}

IKwMessageBoxHost* KwGetMessageBoxHost() { return s_pHost.load(); }

int KwMessageBox(const CString& strText, const CString& strCaption, UINT nType)
{
    if (IKwMessageBoxHost* pHost = s_pHost.load()) return pHost->Show(strText, strCaption, nType);
    CString strLine;
    strLine.Format(u"[message box] %s: %s\n", static_cast<const char16_t*>(strCaption),
                   static_cast<const char16_t*>(strText));
    OutputDebugStringW(strLine);
    return FirstButton(nType);
}
