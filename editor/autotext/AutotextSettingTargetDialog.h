#pragma once
// "変更対象設定" of a text target: the object whose text the autotext
// replaces, the kind of data (text, number, date and time, period), the
// format with the pieces that can be inserted into it, the number settings
// and the date sources; the result the engine computes is shown after every
// change.

#include "editor/autotext/AutotextTargetObject.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"
#include "engine/scenestore/Autotext.h"

#include <functional>
#include <memory>
#include <vector>

// The list of insertable pieces, which tells its dialog of a double click
// (LBN_DBLCLK).
class CAutotextInsertListBox : public CCptDrawListBox {
public:
    explicit CAutotextInsertListBox(QWidget* pParent = nullptr) : CCptDrawListBox(pParent) {}
    std::function<void()> m_fnDoubleClick;

protected:
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

// Gives a control of a dialog its id, text and font and places it in
// dialog units.
void AutotextPlaceItem(CKwTemplateDialog& dlg, CWnd& wnd, UINT nID, const char16_t* pszText, int x, int y, int cx,
                       int cy);
// Replaces the edit's selection with the text as typing would, so that the
// edit's undo takes it back.
void AutotextInsertIntoEdit(CCptDrawEdit& edit, const CString& strText);
// The names of the objects in order, each name once (exact comparison);
// with pOnlyType only objects of that code, with pNotType every code but it.
void AutotextFillObjectNames(CComboBox& combo, const std::vector<AUTOTEXT_TARGET_OBJECT>* pObjects,
                             const int* pOnlyType, const int* pNotType);
// Clears the target's result and, with an autotext, has the engine compute
// it again; shows it in the result edit.
void AutotextRecomputeResult(CAutotext* pAutotext, AUTOTEXT_TARGET_DATA& target, CEdit& editResult);
// The OK checks the target dialogs share. The object's name is read from
// its box first. A failure shows its message and focuses the control.
BOOL AutotextCheckObjectName(CComboBox& comboObject, AUTOTEXT_TARGET_DATA& target);
BOOL AutotextCheckFormat(const AUTOTEXT_TARGET_DATA& target, CWnd& editFormat);
// The data names of the autotext's external data items, in order.
void AutotextFillDataNames(CListBox& list, CAutotext* pAutotext);

class CAutotextSettingTargetDialog : public CKwTemplateDialog {
public:
    explicit CAutotextSettingTargetDialog(QWidget* pParent = nullptr);
    ~CAutotextSettingTargetDialog() override;

    CAutotext* m_pAutotext = nullptr;
    const std::vector<AUTOTEXT_TARGET_OBJECT>* m_pTargetObjects = nullptr;
    AUTOTEXT_TARGET_DATA m_target;
    int m_bInitialized = 0;

    // Every control by id, for the layout by type and for tests.
    CWnd* GetControl(UINT nID) const;

    CCptDrawComboBox m_cmbObject;
    CCptDrawComboBox m_cmbType;
    CCptDrawEdit m_edFormat;
    CAutotextInsertListBox m_listInsert;
    CCptDrawEdit m_edResult;
    CCptDrawEdit m_edRoundDigits;
    CCptDrawSpinButtonCtrl m_spinRoundDigits;
    CCptDrawComboBox m_cmbRoundMode;
    CCptDrawEdit m_edIntDigits;
    CCptDrawSpinButtonCtrl m_spinIntDigits;
    CCptDrawEdit m_edDecimals;
    CCptDrawSpinButtonCtrl m_spinDecimals;
    CCptDrawEdit m_edGroupSize;
    CCptDrawSpinButtonCtrl m_spinGroupSize;
    CCptDrawEdit m_edGroupSeparator;
    CCptDrawEdit m_edPrefix;
    CCptDrawEdit m_edSuffix;
    CCptDrawComboBox m_cmbSource;
    CCptDrawEdit m_edSource;
    CCptDrawEdit m_edDayOffset;
    CCptDrawEdit m_edHourOffset;
    CCptDrawEdit m_edMinuteOffset;
    CCptDrawEdit m_edSecondOffset;
    CCptDrawComboBox m_cmbSource2;
    CCptDrawEdit m_edSource2;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

    void OnTypeChange();
    void OnFieldChange();
    void OnInsert();
    void OnSourceChange(int nWhich);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void MakeControls();
    void LayoutForType();
    void FillInsertList();
    void Recompute();
    void RefreshSourceDisplay(int nWhich);

    std::vector<std::unique_ptr<CCptDrawStatic>> m_statics;
    std::vector<std::pair<UINT, CWnd*>> m_controls;
};
