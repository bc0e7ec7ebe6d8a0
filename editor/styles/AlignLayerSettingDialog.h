#pragma once
// "全面配置設定": which area the "全面配置" command fits the selected objects
// to, horizontally and vertically: 0 the safety frame, 1 the guide lines,
// 2 the whole screen. The dialog only edits the two values; its openers
// store them. GUI thread only; modal on the opener's stack.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"

class CAlignLayerSettingDialog : public CKwTemplateDialog, public CDialogTestHook<CAlignLayerSettingDialog> {
public:
    explicit CAlignLayerSettingDialog(QWidget* pParent = nullptr);
    ~CAlignLayerSettingDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // The radio groups and the two values: into the buttons, or (with
    // bSaveAndValidate) out of them, -1 for a group with none checked.
    void DoDataExchange(BOOL bSaveAndValidate);

    int m_nAlignLayerX = 0;
    int m_nAlignLayerY = 0;

    CCptDrawStatic m_stX;          // 3201
    CCptDrawButton m_rdX[3];       // 3202-3204
    CCptDrawStatic m_stY;          // 3205
    CCptDrawButton m_rdY[3];       // 3206-3208
    CCptDrawButton m_btOK;         // 1
    CCptDrawButton m_btCancel;     // 2

protected:
    // The framework's own: the items made and the values exchanged in, and
    // on OK exchanged out.
    BOOL OnInitDialog() override;
    void OnOK() override;
};
