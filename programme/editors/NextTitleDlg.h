#pragma once
// "NEXTタイトル表示": on which of the eight output lines the NEXT title
// shows, for a programme (mode 0: the programme master and, outside the
// fixed eight-line variant, its template's line folders), a broadcast date
// (mode 1) or an entry of the static list (mode 2: the extension files of
// its line folders). The owner makes it on its stack, sets the engine, the
// paths and the mode and runs it modally: 1 when the flags were written,
// 0 otherwise (Cancel, Escape, the close box). GUI thread only.

#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"

class CQVSProgramDataEnv;
class CQvsScDataEx;
class CQvsScSelectInit;

class CNextTitleDlg : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 532;
    enum : int {
        IDC_LABEL = 1007, IDC_NAME = 1048, IDC_GROUP = 1014,
        IDC_NEXT_A = 1116,   // 1116..1119 T1A..T4A
        IDC_NEXT_B = 1120,   // 1120..1123 T1B..T4B
    };

    explicit CNextTitleDlg(QWidget* pParent = nullptr);
    ~CNextTitleDlg() override;

    // A missing trailing backslash is added.
    void SetLocation(const CString& strLocation);

    // The eight boxes from a flag text, read pair by pair (T1A, T1B, ...).
    void SetNextTitleChecks(const CString& strText);
    // "1" or "0" for each line, T1A, T1B, T2A, ..., T4B, with commas.
    CString GetNextTitleChecks() const;
    // An unavailable box is unchecked and disabled; an available one
    // enabled, whatever the rights.
    void EnableLineChecks(const int bAvailA[4], const int bAvailB[4]);
    int SaveNextTitle();
    int WriteEventExNextTitle(const CString& strFile, const CString& strText);

    void OnBnClickedBtnOk();
    void OnBnClickedBtnCan();
    BOOL OnCommand(UINT nID) override;

    // Box k: 0..3 the A boxes, 4..7 the B boxes.
    CKWButton& GetCheck(int k) { return k < 4 ? m_checkA[k] : m_checkB[k - 4]; }
    CKWButton& GetOkButton() { return m_ok; }
    CKWButton& GetCancelButton() { return m_cancel; }
    CKWEdit& GetNameEdit() { return m_edit; }
    KWStatic& GetLabel() { return m_label; }
    KWStatic* GetCaption() const { return m_pCaption.get(); }

    // ---- set by the owner before DoModal
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned
    CString m_strLocation;                   // with a trailing backslash
    CString m_strProgram;
    CString m_strFolder;                     // the date or list folder (modes 1, 2)
    int m_nMode = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The erase-background painting: the top band, the panel and its frame.
    void OnPaint() override;

private:
    void InitControls();
    void LoadNextTitle();
    void Log(int nLevel, const CString& strMessage) const;
    void Tell(const CString& strText) const;
    CString ProgramFolder() const;
    CString BroadcastBase() const;
    void GetLines(CStringArray& lines) const;
    int Variant() const;
    // Reads the programme master; 0 (told and logged) when it is missing
    // or unreadable.
    int LoadMaster();

    CKWButton m_ok;
    CKWButton m_cancel;
    CKWButton m_checkA[4];
    CKWButton m_checkB[4];
    std::unique_ptr<KWStatic> m_pCaption;
    KWStatic m_label;
    CKWEdit m_edit;
    std::unique_ptr<CQVSProgramDataEnv> m_pMaster;
    std::unique_ptr<CQvsScDataEx> m_pData;
};
