#pragma once
// The two dialogs of a package's registration into the scene store: where
// the run goes (area, first address, what to do with used addresses), and
// the question for one used or protected address on the way. Both only
// read the store; the opener reads the members after IDOK.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CCptDrawComboBox;
class CCptDrawEdit;
class CCptDrawSpinButtonCtrl;
class CCptDrawStatic;
class CImageStatic;

// "一括入力　QVS保存" (template 276).
class CPackageQvsDialog : public CKwTemplateDialog, public CDialogTestHook<CPackageQvsDialog> {
public:
    explicit CPackageQvsDialog(QWidget* pParent = nullptr);
    ~CPackageQvsDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Ends with a path separator: the area letter follows directly.
    CString m_strQvsFolder;
    CString m_strDatabase;
    int m_nAreaIndex = -1;
    int m_nAddress = -1;
    int m_nCount = 0;
    // 0 ask, 1 skip used addresses, 2 overwrite them.
    int m_nOption = 0;
    // Set until the dialog is filled; the change handlers wait for it.
    int m_bUpdating = 1;

    CCptDrawComboBox& AreaList() const;
    CCptDrawEdit& Box(UINT nID) const;
    CCptDrawStatic& KindIcon() const;
    CCptDrawSpinButtonCtrl& Spin() const { return *m_pSpin; }
    CImageStatic& Preview() const { return *m_pPreview; }
    // The picture id the kind icon shows; 0 for none.
    UINT GetKindIcon() const { return m_nKindIcon; }

    void UpdatePreview();
    void OnSelchangeArea();
    void OnChangeAddress();
    void OnBrowseAddress();
    BOOL OnCommand(UINT nID) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowLastAddress();

    CImageStatic* m_pPreview = nullptr;
    CCptDrawSpinButtonCtrl* m_pSpin = nullptr;
    UINT m_nKindIcon = 0;
};

// "一括入力" (template 277): skip, skip all, overwrite or stop at one address.
class CPackageSkipDialog : public CKwTemplateDialog, public CDialogTestHook<CPackageSkipDialog> {
public:
    explicit CPackageSkipDialog(QWidget* pParent = nullptr);
    ~CPackageSkipDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    CString m_strQvsFolder;
    int m_nAreaIndex = -1;
    int m_nAddress = -1;
    int m_bProtected = 0;
    // 0 "はい", 1 "全てスキップ", 2 "上書き".
    int m_nAnswer = 0;

    CImageStatic& Preview() const { return *m_pPreview; }

    void OnSkipAll();
    void OnOverwrite();
    BOOL OnCommand(UINT nID) override;

protected:
    BOOL OnInitDialog() override;

private:
    CImageStatic* m_pPreview = nullptr;
};

// The stored caption at an address into a picture control: the event
// record's kind (0 when it cannot be read) picks the picture file and the
// record's size mode its shape. Returns the data file's path.
CString ShowStoredCaption(CImageStatic& picture, const CString& strFolder, int nArea, int nAddress, int* pnKind);
