#pragma once
// The dialogs the numbered-image output program runs: the output dialog
// (files, movie or frame count), the preview dialog and the operator's
// input dialog. The program installs the real ones; tests script them.

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "tools/CptOutput/CptOutputSettings.h"

class ICptOutputDialogs {
public:
    struct OUTPUT_RESULT {
        int nResult = 0;   // mode 0: 0 success, else the output's error code
        int nTotal = 0;    // mode 2: the total number of frames
        CString strRefusal; // the kind and format refused before the first frame, with the rule
    };
    virtual ~ICptOutputDialogs() = default;
    virtual OUTPUT_RESULT RunOutput(const CCptOutputSettings& settings) = 0;
    virtual void RunPreview(const CString& strSrc, DWORD dwColor) = 0;
    // IDOK with the values taken, or IDCANCEL.
    virtual int RunInput(CCptOutputInputValues& values) = 0;
    // Whether a message box reaches an operator who can answer it.
    virtual bool OperatorCanAnswer() const { return true; }
};
