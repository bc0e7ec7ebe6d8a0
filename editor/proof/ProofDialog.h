#pragma once
// "校閲": the findings of a document's last proofreading run over the text
// the program saw. The operator steps through them, corrects the caption
// with an alternative, accepts a word until the document is reset, or
// copies an alternative and goes back to editing. Modal in modes 1 and 2,
// modeless in mode 0. GUI thread only.

#include <QFont>
#include <QTextEdit>

#include <functional>
#include <memory>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/proof/ProofBridge.h"
#include "platform/Geometry.h"

class CCptDrawDoc;

constexpr UINT IDD_PROOF = 224;
constexpr UINT IDS_UNDO_PROOF = 19999;

// The proofread text; a click picks the finding under the caret.
class CProofBodyTextCtrl : public QTextEdit {
public:
    explicit CProofBodyTextCtrl(QWidget* pParent = nullptr);
    // Called with the caret after the control's own handling of a click.
    std::function<void(int)> m_fnClicked;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
};

class CProofDialog : public CKwTemplateDialog {
public:
    explicit CProofDialog(QWidget* pParent = nullptr);
    ~CProofDialog() override;

    // Closes every modeless window that shows the document's findings.
    static void CloseForDocument(CCptDrawDoc* pDoc);

    BOOL OnCommand(UINT nID) override;

    void ShowCurrentProof();
    void SelectCurrentAlt();
    void OnPrevProof();
    void OnNextProof();
    // The caret of a click in the proofread text.
    void OnBodyClicked(int nCaret);
    // One finding with the current alternative; TRUE when done.
    BOOL CorrectCurrent();
    // The current finding's word into the exclusion list; TRUE when done.
    BOOL AcceptCurrent();
    void OnCorrect();
    void OnAccept();
    void OnApplyAll();
    void OnCopyAlt();

    CCptDrawDoc* m_pDoc = nullptr;
    CJustRight* m_pResult = nullptr;
    int m_nCurProof = -1;
    int m_nCurAlt = -1;
    int m_nMode = 0;
    int m_bApplyAll = 0;
    CRect m_rcSaved;
    int m_bReEdit = 0;
    // What the dialog ended with (IDOK, IDCANCEL), also when modeless.
    int m_nResult = 0;

    CCptDrawStatic m_stCount;        // 3002
    CCptDrawStatic m_stTextHead;     // 3006
    CProofBodyTextCtrl m_reBody;     // 3007
    CCptDrawEdit m_edReason;         // 3009
    CCptDrawStatic m_stAltHead;      // 3010
    CCptDrawListBox m_lbAlt;         // 3011

protected:
    BOOL OnInitDialog() override;

private:
    void FillBodyText();
    void ShowCount();
    void SetApplyAllTexts();
    // After a finding went: count, text, finding, list; ends with IDOK when
    // none is left.
    void RefreshAfterChange();
    void Finish(int nResult);
    bool ValidProof() const;

    QFont m_fontCount;
};

// The result dialog as the main frame holds it: one window at a time, the
// apply-to-all flag kept from one showing to the next.
class CProofSubWindow {
public:
    CProofSubWindow();
    ~CProofSubWindow();
    CProofSubWindow(const CProofSubWindow&) = delete;
    CProofSubWindow& operator=(const CProofSubWindow&) = delete;

    // Mode 1 or 2: modal, at the first finding; 1 unless it ended with
    // IDCANCEL. After a re-edit request the window comes back modeless in
    // mode 0 at its place, on the same finding.
    int Show(QWidget* pParent, int nMode, CCptDrawDoc* pDoc, CJustRight* pResult);
    // The window now shown or last shown; null before the first.
    CProofDialog* GetWindow() const { return m_pDialog.get(); }
    int m_bApplyAll = 0;

private:
    void MakeWindow(QWidget* pParent, int nMode, CCptDrawDoc* pDoc, CJustRight* pResult, int nCurProof, int nCurAlt);
    std::unique_ptr<CProofDialog> m_pDialog;
};

// The one a document uses when no main frame runs (tools, tests).
CProofSubWindow& ProofSubWindowWithoutFrame();
