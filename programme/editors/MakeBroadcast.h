#pragma once
// "放送作成" (dialog 526): creates a broadcast under a programme, renames or
// edits an existing one, or checks a new name for a copy. A single
// broadcast folder outside the line variants (its data-management page),
// one line folder per chosen line in variants 4 and 5 (its line-settings
// page). Every selection window owns one and reuses it: the caller sets the
// create flag (and the eight-digit check flag), calls SetParams and runs
// DoModal; IDOK only after a successful write. GUI thread only.

#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/editors/QvsBroadcastWriter.h"

class CProgramTabPage4;
class CProgramTabPage6;
class CQVSProgramDataEnv;
class CQvsScSelectInit;

class CMakeBroadcast : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 526;
    enum : int { IDC_LABEL = 1007, IDC_NAME = 1168 };

    explicit CMakeBroadcast(QWidget* pParent = nullptr);
    ~CMakeBroadcast() override;

    // The location (with its trailing backslash), the programme folder, the
    // broadcast's name (empty for a new one) and the copy mode; builds the
    // caption and reloads the pages' values.
    void SetParams(const CString& strLocation, const CString& strProgram, const CString& strName, int nCopyMode);
    CString GetBroadcastName() const { return m_strName; }
    // Programme folder + "\" + broadcast name: what follows the location.
    CString GetFolderText() const;
    CString GetCaptionText() const { return m_strCaption; }
    void LoadProgramSettings();

    int GetUsingTerminals(const CString& strFolder, CString& strText) const;
    // The write outside the line variants; 1 on success.
    int WriteData();
    // The write of the line variants; 1 on success.
    int WriteData_TX(IQvsBroadcastProgress& progress);
    int IsTagPage4DataOK(const CString& strPath, CString& strError);
    // 0 with the question's text when another terminal holds a line of the
    // broadcast at strPath.
    int CheckLinesInUse(const CString& strPath, CString& strText) const;
    // strBase: location + programme + "\".
    int RenameLineFolders(const CString& strBase, const CString& strOld, const CString& strNew, CString& strError);
    int DirectoryReName(const CString& strSuffix);
    // The template copy's extension files of a line folder.
    int MakeOtherFile(const CString& strFolder, CString& strError) { return m_writer.MakeOtherFile(strFolder, strError); }

    BOOL OnCommand(UINT nID) override;

    CProgramTabPage4& GetPage4() { return *m_pPage4; }
    CProgramTabPage6& GetPage6() { return *m_pPage6; }
    CKWEdit& GetNameEdit() { return m_edit; }
    KWStatic& GetLabel() { return m_label; }
    CKWButton& GetOkButton() { return m_ok; }
    CKWButton& GetCancelButton() { return m_cancel; }
    // The line suffixes a write left to the caller's template copy.
    const CStringArray& GetTemplateList() const { return m_writer.m_arrTemplates; }

    // ---- set by the caller
    int m_nCreate = 0;              // 1: a new broadcast, from the master
    int m_nEightDigitCheck = 0;     // the programme windows' checks
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The erase-background painting: the engine's panel colour.
    void OnPaint() override;

private:
    int Variant() const;
    bool IsLineVariant() const { return Variant() == 4 || Variant() == 5; }
    bool IsPage4Enabled() const;
    bool IsPage6Enabled() const;
    CString StaticCaption() const;
    CString ProgramPath() const { return m_strLocation + m_strProgram + u"\\"; }
    void Log(int nLevel, int nType, const CString& strMessage) const;
    void Fail(const CString& strText) const;
    void FocusName();
    // The pages' values handed to the writer.
    void PrepareWriter();

    CString m_strCaption;
    CString m_strLocation;
    CString m_strProgram;
    CString m_strName;
    CString m_strOldName;
    int m_nCopyMode = 0;
    std::unique_ptr<CProgramTabPage4> m_pPage4;
    std::unique_ptr<CProgramTabPage6> m_pPage6;
    int m_nEightDigit = 0;
    bool m_bPage4Made = false, m_bPage6Made = false;

    CKWButton m_ok;
    CKWButton m_cancel;
    KWStatic m_label;
    CKWEdit m_edit;
    std::unique_ptr<CQVSProgramDataEnv> m_pMaster;
    CQvsBroadcastWriter m_writer;
};
