#pragma once
// "変更対象設定" of a picture target: the picture object whose file the
// autotext chooses, and the path format in which "[name]" references are
// replaced by external data values.

#include "editor/autotext/AutotextSettingTargetDialog.h"

class CAutotextSettingTargetPixDialog : public CKwTemplateDialog {
public:
    explicit CAutotextSettingTargetPixDialog(QWidget* pParent = nullptr);
    ~CAutotextSettingTargetPixDialog() override;

    CAutotext* m_pAutotext = nullptr;
    const std::vector<AUTOTEXT_TARGET_OBJECT>* m_pTargetObjects = nullptr;
    AUTOTEXT_TARGET_DATA m_target;
    int m_bInitialized = 0;

    CCptDrawStatic m_stObject;
    CCptDrawComboBox m_cmbObject;
    CCptDrawStatic m_stFormat;
    CCptDrawEdit m_edFormat;
    CCptDrawStatic m_stInsert;
    CAutotextInsertListBox m_listInsert;
    CCptDrawStatic m_stResult;
    CCptDrawEdit m_edResult;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

    void OnFormatChange();
    void OnInsert();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Recompute();
};
