#pragma once
// "セーフティ設定" (dialog 228): the safe-area frame the canvas draws over a
// caption, four margins and two guide lines in percent, with the overall
// size, width and height derived from them and editable too. The opener
// fills m_dValue (left, top, right, bottom, vertical line, horizontal
// line, each × 100) before DoModal and reads it back after IDOK. The rules
// live in CSafetySettingRules. GUI thread only; modal on the opener's stack.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/tools/SafetySettingRules.h"

class CCptDrawEdit;

class CSafetySettingDialog : public CKwTemplateDialog, public CDialogTestHook<CSafetySettingDialog> {
public:
    explicit CSafetySettingDialog(QWidget* pParent = nullptr);
    ~CSafetySettingDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // A box's text changed; ignored while the dialog writes its own boxes.
    void OnChangeBox(CSafetySettingRules::Box b);
    // A box lost the focus: it shows the member's final value.
    void OnKillFocusBox(CSafetySettingRules::Box b);

    CCptDrawEdit& BoxEdit(CSafetySettingRules::Box b) const;

    double m_dValue[CSafetySettingRules::ValueCount] = {};
    int m_bUpdating = 0;

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Rewrites the boxes an answer of the rules names.
    void ShowBoxes(unsigned nBoxes);

    CSafetySettingRules m_rules;
};
