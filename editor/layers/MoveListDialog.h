#pragma once
// "オブジェクト移動リスト": the operator keeps named placements in one list
// file, edits them here and applies the selected one with OK. The dialog's
// list holds the entries as column texts and is the only copy while it is
// open; the file is rewritten whole after every change to the list.

#include <functional>
#include <vector>

#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CCptDrawButton;
class CCptDrawComboBox;
class CCptDrawEdit;

class CMoveListDialog : public CKwTemplateDialog, public CDialogTestHook<CMoveListDialog> {
public:
    explicit CMoveListDialog(QWidget* pParent = nullptr);
    ~CMoveListDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Path of the list file, set by the caller.
    CString m_strListPath;
    CString& m_strPath = m_strListPath;
    // The chosen entry after OK.
    CString m_strTitle;
    int m_nTarget = 0;
    int m_nCoordinate = 0;
    int m_nBase = 0;
    int m_bXPos = 0;
    int m_nXPos = 0;
    int m_bYPos = 0;
    int m_nYPos = 0;
    // The same seven values in the order CCptDrawCommand::MoveObject takes
    // them: target, coordinate, base, X set, X, Y set, Y.
    int m_nValue[7] = {0, 0, 0, 0, 0, 0, 0};

    CCptDrawListCtrl m_list;
    CCptDrawSpinButtonCtrl m_spinX;
    CCptDrawSpinButtonCtrl m_spinY;

    BOOL OnCommand(UINT nID) override;
    // 更新: the controls into the selected row.
    void OnClickedUpdate();
    // 新規: a row of the controls, appended and selected.
    void OnClickedNew();
    // 削除: the selected row, after two questions; the list saved.
    void OnClickedDelete();
    // ▲ and ▼: the selected row one place up or down; the list saved.
    void OnClickedUp();
    void OnClickedDown();
    // The list's LVN_ITEMCHANGED for a change to selected: the row's
    // columns into the controls.
    void OnItemChangedList();
    void OnDeltaposX() { OnDeltapos(8315, m_spinX); }
    void OnDeltaposY() { OnDeltapos(8318, m_spinY); }
    void OnKillfocusX() { OnKillfocus(8315, m_spinX); }
    void OnKillfocusY() { OnKillfocus(8318, m_spinY); }
    // The list's rows as column texts.
    std::vector<std::vector<CString>> Rows() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnDeltapos(UINT nEdit, CCptDrawSpinButtonCtrl& spin);
    void OnKillfocus(UINT nEdit, CCptDrawSpinButtonCtrl& spin);
    void SetNumber(UINT nEdit, CCptDrawSpinButtonCtrl& spin, int nValue);
    int EditNumber(UINT nEdit) const;
    void StoreControlsToRow(int nRow);
    void SwapRows(int nRow1, int nRow2);
    void SelectRow(int nRow);
    void SaveList();
    void AppendRow(const std::vector<CString>& columns);
    void DeleteRow(int nRow);
    int SelectedRow() const;
    CCptDrawEdit& Edit(UINT nID) const;
    CCptDrawButton& Button(UINT nID) const;
    CCptDrawComboBox& Combo() const;
};
