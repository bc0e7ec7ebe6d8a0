#pragma once
// The program's real dialogs behind the application's seam, and its
// message boxes on Qt. GUI thread only.

#include "platform/MessageBox.h"
#include "tools/CptOutput/CptOutputDialogs.h"

// MB_DEFBUTTON2: the box's second button is the default.
constexpr UINT kMbDefButton2 = 0x00000100;

class CCptOutputQtDialogs : public ICptOutputDialogs {
public:
    OUTPUT_RESULT RunOutput(const CCptOutputSettings& settings) override;
    void RunPreview(const CString& strSrc, DWORD dwColor) override;
    int RunInput(CCptOutputInputValues& values) override;
    bool OperatorCanAnswer() const override;
};

// OK, OK and Cancel, Yes and No boxes with the default button the style
// names.
class CCptOutputBoxHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString& strCaption, UINT nType) override;
};
