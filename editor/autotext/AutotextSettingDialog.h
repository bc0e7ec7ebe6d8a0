#pragma once
// "リアルタイム設定": the caption's autotext as one editable copy — its
// external data items, its targets and what happens when the caption is
// opened. Items and targets are edited in their own dialogs; the opener
// copies the result back only after OK.

#include "editor/autotext/AutotextTargetObject.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "engine/scenestore/Autotext.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCptDrawObject;

// The two lists, which tell their dialog of a double click: the row hit,
// -1 on empty space.
class CAutotextSettingListCtrl : public CCptDrawListCtrl {
public:
    explicit CAutotextSettingListCtrl(QWidget* pParent = nullptr);
    std::function<void(int nItem)> m_fnDoubleClick;

protected:
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

class CAutotextSettingDialog : public CKwTemplateDialog, public CDialogTestHook<CAutotextSettingDialog> {
public:
    explicit CAutotextSettingDialog(QWidget* pParent = nullptr);
    ~CAutotextSettingDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // The objects a target can name, in the caption's order: the three
    // arrays run in parallel (the title's object is null).
    CStringArray m_arrItemName;
    std::vector<CCptDrawObject*> m_arrItemObject;
    std::vector<AUTOTEXT_TARGET_OBJECT> m_arrTargetObject;
    // The opener's copy of the caption's autotext, edited in place.
    CAutotext* m_pAutotext = nullptr;
    int64_t m_tmReference = 0;

    // The caption-title entry, which a text target can name to set the
    // caption's title.
    void AddCaptionTitle();
    // Groups are descended member by member and never offered themselves;
    // other objects are offered when they have a tag name. A name may come
    // more than once.
    void AddTargetObject(CCptDrawObject* pObject);

    CCptDrawStatic m_stExdata;
    CCptDrawButton m_btnAddExdata;
    CCptDrawButton m_btnDeleteExdata;
    CAutotextSettingListCtrl m_listExdata;
    CCptDrawStatic m_stTarget;
    CCptDrawButton m_btnAddTarget;
    CCptDrawButton m_btnDeleteTarget;
    CAutotextSettingListCtrl m_listTarget;
    CCptDrawStatic m_stOpenMode;
    CCptDrawComboBox m_cmbOpenMode;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

    void OnAddExdata();
    void OnEditExdata(int nItem);
    void OnDeleteExdata();
    // Shows menu 175 at the cursor; the chosen command comes back here.
    void OnAddTargetMenu();
    // 41111 text, 41110 picture, 41112 visibility.
    void OnAddTarget(UINT nCommand);
    void OnEditTarget(int nItem);
    void OnDeleteTarget();
    void OnOpenModeChange();
    BOOL OnCommand(UINT nID) override;

    void FillExdataList();
    void FillTargetList();
    // The data names a target refers to, joined by ", ".
    CString ReferencedNames(const AUTOTEXT_TARGET_DATA& target) const;

protected:
    BOOL OnInitDialog() override;

private:
    void ReloadAndRefill();
    void RecomputeAndRefill();
};
