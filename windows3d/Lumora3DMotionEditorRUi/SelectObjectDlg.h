#pragma once
// "オブジェクトの選択": the scene's objects as a tree with a check box at
// every item, for applying one motion file to several objects at once. On
// OK the checked objects come back in tree order; the scene root and the
// layers are never among them. GUI thread only.

#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/qt/CommonCtrls.h"
#include "windows3d/uikit/ButtonImage.h"

class CEditorObject;
class CLumora3DCommon;

class CSelectObjectDlg : public CKwTemplateDialog {
public:
    enum : UINT { IDD = 6267, IDC_TREE = 1000 };

    explicit CSelectObjectDlg(QWidget* pParent = nullptr);
    ~CSelectObjectDlg() override;

    CTreeCtrl m_tree;
    CButtonImage m_btnOK;
    CButtonImage m_btnCancel;
    // Set by the caller before the dialog runs; not owned.
    CLumora3DCommon* m_pScene = nullptr;
    // The result of the last OK: the objects (the scene's), kept until the
    // next OK or the dialog's end.
    int m_nSelected = 0;
    std::unique_ptr<CEditorObject*[]> m_pSelected;

    // WM_SHOWWINDOW's work: the tree made again from the scene.
    void Fill();
    void FillTree(HTREEITEM hParent, CEditorObject* pNode);
    int CountChecked();
    void CollectChecked();
    void OnOK() override;

protected:
    BOOL OnInitDialog() override;
    void showEvent(QShowEvent* pEvent) override;

private:
    // The collected objects in tree order, or their count alone.
    int Walk(HTREEITEM hItem, CEditorObject** pOut);
};
