#pragma once
// The copy and delete engine's window side: its progress dialogs are
// CProgressDialog (12028 copies, 12029 deletes) over the selection window,
// its overwrite question the copy-conflict box (dialog 515) and its other
// questions the library's message boxes. GUI thread only.

#include <memory>

#include "programme/windows/QvsCopyDeleteEngine.h"

class QWidget;
class CProgressDialog;
class CQvsScSelectInit;

// A progress dialog as the engine drives it; the dialog is the caller's
// (DataCopy) or owned (OpenProgress).
class CQvsDialogProgress final : public IQvsProgress {
public:
    CQvsDialogProgress(CProgressDialog& dialog, const CQvsScSelectInit* pEngine);
    explicit CQvsDialogProgress(std::unique_ptr<CProgressDialog> pOwned, const CQvsScSelectInit* pEngine);
    ~CQvsDialogProgress() override;

    void SetText1(const CString& strText) override;
    void SetText2(const CString& strText) override;
    void SetRange(int nUpper) override;
    void SetPos(int nPos) override;
    int GetPos() override;
    void PumpMessages() override;
    int TakeCancel() override;
    int AskCancel() override;
    int AskOverwrite(const CString& strFolder) override;
    void TakeFocus() override;

    CProgressDialog& Dialog() { return m_dialog; }

private:
    std::unique_ptr<CProgressDialog> m_pOwned;
    CProgressDialog& m_dialog;
    const CQvsScSelectInit* m_pEngine;
};

class CQvsEngineUi final : public IQvsEngineUi {
public:
    // pWindow: the selection window the dialogs belong to.
    CQvsEngineUi(QWidget* pWindow, const CQvsScSelectInit* pEngine);

    std::unique_ptr<IQvsProgress> OpenProgress(int nResourceId) override;
    int MessageBox(const CString& strText, const CString& strCaption, UINT nType) override;
    std::function<void()> KeepFocus() override;

private:
    QWidget* m_pWindow;
    const CQvsScSelectInit* m_pEngine;
};
