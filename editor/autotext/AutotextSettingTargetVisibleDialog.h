#pragma once
// "変更対象設定" of a visibility target, read as a sentence: "条件式" left
// text "が" right text "の時" "表示する" or "表示しない". Data names are put
// into the two texts by dragging them from the list.

#include "editor/autotext/AutotextSettingTargetDialog.h"

#include <QObject>

class CAutotextSettingTargetVisibleDialog : public CKwTemplateDialog {
public:
    explicit CAutotextSettingTargetVisibleDialog(QWidget* pParent = nullptr);
    ~CAutotextSettingTargetVisibleDialog() override;

    CAutotext* m_pAutotext = nullptr;
    const std::vector<AUTOTEXT_TARGET_OBJECT>* m_pTargetObjects = nullptr;
    AUTOTEXT_TARGET_DATA m_target;
    int m_bInitialized = 0;
    // Between a press on an item of the list and the next release.
    int m_bDragging = 0;
    int m_nDragIndex = -1;

    CCptDrawStatic m_stObject;
    CCptDrawComboBox m_cmbObject;
    CCptDrawStatic m_stCondition;
    CCptDrawEdit m_edLeft;
    CCptDrawStatic m_stGa;
    CCptDrawEdit m_edRight;
    CCptDrawStatic m_stNoToki;
    CCptDrawComboBox m_cmbMode;
    CCptDrawStatic m_stInsert;
    CCptDrawListBox m_listInsert;
    CCptDrawStatic m_stResult;
    CCptDrawEdit m_edResult;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

    void OnFieldChange();
    // The messages of the dialog and its controls before they are
    // dispatched: a press and a release in screen coordinates. FALSE
    // always, so the normal processing follows.
    BOOL PreTranslateMouse(bool bPress, QPoint ptGlobal);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    class CDragFilter;
    void EndDrag();
    CDragFilter* m_pDragFilter = nullptr;
};
