#pragma once
// "プラグインロック確認" (dialog 306): a caption that a video-editor host
// uses through the render library is about to be opened for editing
// (mode 0) or saved over (any other mode); the operator goes on (IDOK),
// stops (IDCANCEL), deletes the lock for every workstation, or, when
// saving, saves the caption as a separate item (m_bInsertSave 1, IDOK).
// CheckRenderLock fills the members. GUI thread only; modal.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CVyrRenderLockDialog : public CKwTemplateDialog, public CDialogTestHook<CVyrRenderLockDialog> {
public:
    explicit CVyrRenderLockDialog(QWidget* pParent = nullptr);
    ~CVyrRenderLockDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    BOOL OnCommand(UINT nID) override;
    void OnDeleteLock();
    void OnInsertSave();

    int m_nMode = 0;
    CString m_strLockFile;
    CString m_strHostName;
    BYTE m_bInsertSave = 0;

protected:
    BOOL OnInitDialog() override;
};
