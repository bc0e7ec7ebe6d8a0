#pragma once
// "移動量設定": the three steps, in pixels, by which the arrow keys move the
// selected objects on the canvas (plain, with Ctrl, with Alt).

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"

class CMoveCountSettingDialog : public CKwTemplateDialog, public CDialogTestHook<CMoveCountSettingDialog> {
public:
    explicit CMoveCountSettingDialog(QWidget* pParent = nullptr);
    ~CMoveCountSettingDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    int m_nMoveCount = 1;
    int m_nMoveCountCtrl = 10;
    int m_nMoveCountAlt = 40;

    CCptDrawStatic m_stLabel[3];
    CCptDrawEdit m_edValue[3];
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

protected:
    BOOL OnInitDialog() override;
    // The three values out of their fields, each a whole number from 0 to
    // 9999; a refused field keeps the dialog open with the focus on it.
    void OnOK() override;
};
