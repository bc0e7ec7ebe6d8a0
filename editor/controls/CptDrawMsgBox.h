#pragma once
// The editor's own message box: dark skin, the window system's style bits
// (button set, icon, default button) and answer codes.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/MessageBox.h"

#include <memory>

constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr int IDABORT = 3;
constexpr int IDIGNORE = 5;
constexpr int IDTRYAGAIN_KIT = 11;

class CCptDrawMsgBox : public CKwTemplateDialog {
public:
    explicit CCptDrawMsgBox(QWidget* pParent = nullptr);
    ~CCptDrawMsgBox() override;

    // The buttons (id, text) of a button set, left to right; empty for
    // sets 7 to 15.
    struct ButtonDef {
        int nID;
        const char16_t* pszText;
    };
    static std::vector<ButtonDef> ButtonsOfSet(UINT nSet);

    // Creation of the controls (text, icon, separator, buttons) and the
    // layout; FALSE when the window cannot be made.
    BOOL Create();
    BOOL OnCommand(UINT nID) override;

    CCptDrawStatic m_stText;
    std::unique_ptr<CCptDrawStatic> m_pIcon;
    CCptDrawStatic m_stSeparator;
    std::unique_ptr<CCptDrawButton> m_pButtons[3];
    CString m_strText;
    CString m_strCaption;
    UINT m_nStyle = 0;
    int m_nResult = IDCANCEL;

    // The system icon size the layout used (iw × ih).
    CSize m_sizeIcon;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    int m_nButtons = 0;
};

// Shows the box modally with the active window as parent and answers
// m_nResult.
int ShowCptDrawMsgBox(const CString& strText, const CString& strCaption, UINT nStyle);

// A framework message box: without icon bits the warning icon for the sets
// 0 and 1 and the question icon for 3 and 4, the application's name as the
// caption (KwSetApplicationName). Sets 7 and above go to the platform box.
int KwFrameworkMessageBox(const CString& strText, UINT nStyle);
void KwSetApplicationName(const CString& strName);
// The style the framework box shows (icon added as above).
UINT KwFrameworkMessageBoxStyle(UINT nStyle);
