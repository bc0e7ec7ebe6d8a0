// The application's message boxes, apart from the start-up code: the
// control kit's box and the engine's text layer both define the text
// drawing flags, so no file includes both.

#include "editor/app/CptDrawAppMain.h"

#include "editor/controls/CptDrawMsgBox.h"
#include "platform/MessageBox.h"

namespace {

// The boxes of the libraries below the editor show as the program's own.
class CAppMessageBoxHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        const CString strTitle = strCaption.IsEmpty() ? CString(CCptDrawApp::m_pszAppName) : strCaption;
        return ShowCptDrawMsgBox(strText, strTitle, KwFrameworkMessageBoxStyle(nType));
    }
};
CAppMessageBoxHost s_messageBoxHost;

}  // namespace

void InstallAppMessageBoxes(const CString& strAppName)
{
    KwSetApplicationName(strAppName);
    KwSetMessageBoxHost(strAppName.IsEmpty() ? nullptr : &s_messageBoxHost);
}

int CCptDrawAppMain::DoMessageBox(const char16_t* pszPrompt, UINT nType, UINT)
{
    return KwFrameworkMessageBox(CString(pszPrompt), nType);
}

