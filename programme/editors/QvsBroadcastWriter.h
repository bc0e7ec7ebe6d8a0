#pragma once
// What the broadcast dialog (CMakeBroadcast) and the date-broadcast dialog
// (CMakeOaDate) write on disk, built once for both: the file set of one
// broadcast folder (lock file, extension files, second extension
// database, item databases, playlist) and, in the line variants 4 and 5,
// the line folders of a broadcast: which lines are kept or set aside,
// making one line folder with its 60 area folders, the lines a template
// broadcast brings, the terminals that hold a folder, and the create and
// edit passes with their closing log lines.
//
// No Qt: the dialogs hand over their pages' values as plain values and
// their progress dialog through IQvsBroadcastProgress. The owner's name
// picks the owner's texts; every operation reports 1 for success and 0 for
// failure, and shows its failure itself where the dialogs would. Window
// thread only.

#include "platform/CString.h"

class CQvsScSelectInit;
class CProgressDialog;

// The part of a progress dialog the writer drives.
class IQvsBroadcastProgress {
public:
    virtual ~IQvsBroadcastProgress() = default;
    // The line being worked on (".T1A"), kept by the dialog.
    virtual CString GetLineText() const = 0;
    virtual void SetLineText(const CString& strText) = 0;
    // The dialog's second text line (control 1044).
    virtual void SetStepText(const CString& strText) = 0;
    // The bar: its range from 0, its position.
    virtual void SetBarRange(int nUpper) = 0;
    virtual void SetBarPos(int nPos) = 0;
    // Hands on what waits for the windows, so they stay responsive.
    virtual void PumpMessages() = 0;
};

// CProgressDialog seen through IQvsBroadcastProgress.
class CQvsProgressOfDialog final : public IQvsBroadcastProgress {
public:
    explicit CQvsProgressOfDialog(CProgressDialog& dialog) : m_dialog(dialog) {}
    CString GetLineText() const override;
    void SetLineText(const CString& strText) override;
    void SetStepText(const CString& strText) override;
    void SetBarRange(int nUpper) override;
    void SetBarPos(int nPos) override;
    void PumpMessages() override;

private:
    CProgressDialog& m_dialog;
};

// Page 4's values: the lines, the page layout, the template and the NEXT
// title flags of the line folders.
struct QVS_LINE_VALUES {
    int nLineFlags[8] = {};        // T1A, T2A, T3A, T4A, T1B, T2B, T3B, T4B
    int nPageMaxFlag = 0;          // items per page: 0 50, 1 100, other 200
    int nItemMax = 40;
    CString strTemplatePath;       // the template broadcast's path
    // "%d,%d,%d,%d,%d,%d,%d,%d" for T1A, T1B, T2A, T2B, T3A, T3B, T4A, T4B
    CString strNextTitleFlag;
};

// Page 6's values, for a single broadcast folder; as the page stands when
// it was never shown.
struct QVS_FOLDER_VALUES {
    int nPageMaxFlag = 0;
    int nItemMax = 40;
    CString strNextTitleFlag = u"1";
};

// A NEXT title flag text read pair by pair (T1A, T1B, T2A, ...): each flag
// 1 when its character is "1", one separator skipped after each; reading
// stops when the text ends or after four pairs. The rest stays 0.
void QvsReadNextTitlePairs(const CString& strText, int nA[4], int nB[4]);

class CQvsBroadcastWriter {
public:
    // pszOwner: "CMakeBroadcast" or "CMakeOaDate"; the date texts for the
    // second, the broadcast texts otherwise.
    explicit CQvsBroadcastWriter(const char16_t* pszOwner);

    // ---- lines
    // The lines that take part: the engine's line list, in variant 5 its
    // first four entries (line j goes with A flag j).
    void GetLines(CStringArray& lines) const;
    void SplitLineFolders(const CString& strBroadcast, CStringArray& keep, CStringArray& aside) const;
    // Appends to m_arrLineFolders the line part of every folder
    // strPath + ".*".
    void CollectLineFolders(const CString& strPath);
    // 0 with the suffix when the folder's line is one of m_arrLineFolders.
    int FindTemplateLine(const CString& strFolder, CString& strSuffix) const;
    int ExistsLineFolder(const CString& strBroadcast) const;
    // 1 set aside, 3 present, 2 left to the template copy, 0 made, -1
    // failed (strError then says why).
    int ExecMakeFolder(const CString& strFolder, CString& strError);
    // 1 with the terminals' text when another terminal holds a lock file
    // in the folder; 0 leaves the text as it was.
    int GetUsingTerminals(const CString& strFolder, CString& strText) const;
    int RunCreateBranch(IQvsBroadcastProgress& progress, const CString& strBroadcast);
    int RunEditBranch(IQvsBroadcastProgress& progress, const CString& strBroadcast);
    void LogClosingLines() const;

    // ---- the file set
    // A new single broadcast folder (no trailing backslash) from page 6.
    int MakeSingleFolder(const CString& strFolder);
    // Its extension file's NEXT title flag from page 6; the page values of
    // the file stay, a file without them takes page 6's.
    int UpdateSingleFolder(const CString& strFolder);
    // Mode 0 makes the file set of a line folder, 1 updates its extension
    // files, any other mode does nothing.
    int MakeOtherFile(IQvsBroadcastProgress& progress, int nMode, const CString& strFolder, CString& strError);
    // The extension files of a line folder copied from a template.
    int MakeOtherFile(const CString& strFolder, CString& strError);

    // ---- set by the owner
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned
    CString m_strLocation;                   // with its trailing backslash
    CString m_strProgram;                    // the programme folder's name
    CString m_strCaption;                    // the owner dialog's caption
    int m_nCreate = 0;                       // a new broadcast
    QVS_LINE_VALUES m_line;
    QVS_FOLDER_VALUES m_folder;
    // Line suffixes found by CollectLineFolders, and those ExecMakeFolder
    // left to the template copy; the owner empties both.
    CStringArray m_arrLineFolders;
    CStringArray m_arrTemplates;

private:
    bool IsDate() const { return m_bDate; }
    int Variant() const;
    void Log(int nLevel, int nType, const CString& strMessage) const;
    void Show(const CString& strText) const;
    CString Owner(const char16_t* pszRest) const { return m_strOwner + pszRest; }
    bool IsFirstUsedLine(const CString& strFolder) const;
    // The lock file of the folder, whole afterwards; 5 attempts.
    bool MakeLockFile(const CString& strFolder, int nPageFlag, int nItemMax, CString& strPath) const;
    // The item databases of the folder (with its trailing backslash).
    bool MakeItemFiles(const CString& strFolder, int nItemMax, const CString& strLogName, CString& strError) const;
    int UpdateExtension(const CString& strFolder, const char16_t* pszLetter, CString& strPath) const;
    // The file set of line folder strFolder, written in strWork (the folder
    // itself, or the one it is made in before it is renamed into place).
    int MakeLineFiles(IQvsBroadcastProgress& progress, const CString& strFolder, const CString& strWork,
                      CString& strError);
    // ExecMakeFolder's checks: 1, 3 or 2 as it answers, 0 when the folder
    // is to be made.
    int CheckLineFolder(const CString& strFolder);
    // The folder strWork and, as line folder strFolder needs them, its area
    // folders; a failure says why in strError and removes strWork.
    bool MakeAreaFolders(const CString& strWork, const CString& strFolder, CString& strError) const;
    // A new line folder made whole beside its place and renamed into it.
    int MakeLineFolderWhole(IQvsBroadcastProgress& progress, const CString& strFolder, const CString& strFilesText,
                            CString& strError);
    int UpdateLineFiles(IQvsBroadcastProgress& progress, const CString& strFolder, CString& strError);
    int RunBranch(IQvsBroadcastProgress& progress, const CString& strBroadcast, bool bEdit);

    CString m_strOwner;
    bool m_bDate = false;
};
