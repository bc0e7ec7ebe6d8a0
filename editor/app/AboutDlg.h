#pragma once
// The About box (command 57664): the program's name and version, its legal
// text and the libraries this build uses, white on the editor's dark
// colour.

#include "editor/controls/KwTemplateDialog.h"

class CAboutDlg : public CKwTemplateDialog {
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
    ~CAboutDlg() override;

    enum { IDD = 200 };
    // The attribution of the libraries this build is made with.
    static const char16_t* const kAttribution;

protected:
    BOOL OnInitDialog() override;
};
