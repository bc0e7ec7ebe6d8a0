#pragma once
// The copy and delete engine of the four selection windows. One engine
// copies and deletes programme and broadcast folders for every window; a
// policy names what the windows do differently (attempts, which lock files
// stay behind, folder forms, how a broadcast expands into line folders,
// the lock messages, whether a failure ends the run, the log lines). The
// windows' members of the same names forward to it, converting their own
// item records to QVS_ENGINE_ITEM.
//
// A run is one synchronous call on the window's thread: it opens its
// progress through the UI interface, works, and closes the progress before
// it returns, on every path. Cancel is honoured only at the checks between
// items and paths; nothing finished is undone. Runs nest once: a copy that
// clears its destination runs a delete with its own progress.
//
// The engine includes no widget header: the windows pass CQvsEngineUi
// (QvsEngineUi.h), tests a fake.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CQvsScSelectInit;

// The union of the windows' item records. LocationPath is the folder the
// window browses for the item's location, ending in "\": the location path
// of the programme selection windows, the second path of the playlist and
// date-style windows. Kind 1 is a programme, 2 a broadcast.
struct QVS_ENGINE_ITEM {
    int32_t Kind = 0;
    int32_t LocationNo = 0;
    CString LocationPath;
    CString LocationName;
    CString Program;
    CString BroadCast;
    CString Extra;
    CString OaDate;        // date-style window: the date folder or "99999999"
    CString Title;
    CString ProgramPath;
    int32_t HideUncreated = 0;
};

// The node a drag was dropped on. Below the location level the node names
// a programme, which becomes the destination programme.
struct QVS_DROP_TARGET {
    int32_t LocationNo = 0;
    CString LocationPath;   // ends in "\"
    bool bBelowLocation = false;
    CString Program;        // the node's text when bBelowLocation
};

// What the windows' engines do differently.
struct QVS_COPY_DELETE_POLICY {
    // Log prefix of the copies ("CFileSelectTx") and the delete member
    // named in its lines ("DoDelete", "ExecDoDelete"); null writes no lines.
    const char16_t* pszWindow = nullptr;
    const char16_t* pszDeleteMember = nullptr;
    int nAttempts = 1;                 // per path: 5 (100 ms apart) or 1
    bool bSkipLck = false;             // ".LCK" stays behind beside ".LOC"
    bool bSkipLocksEverywhere = false; // lock files left out of every element, not only broadcasts
    bool bTestSource = false;          // a missing source line folder ends the copy with 1
    enum FOLDERS { kLocationFolders, kDateFolders } nFolders = kLocationFolders;
    enum LINES { kFixedLines, kConfiguredLines, kNoLines } nLines = kNoLines;
    bool bLockWordingByCounts = true;  // the three lock wordings, else always the one with the name
    bool bGoOnAfterItem = false;       // after a lock or failed removal: next input item
    bool bDeleteFirstPass = false;     // a first pass of cancel checks over a broadcast's paths
    bool bCancelBetweenPaths = true;   // delete cancel checks between paths, not only between items
    bool bSummaryAlways = false;       // the copy's summary line also after a cancel or failure
    bool bCancelLine = false;          // "キャンセルボタンが押下されました。" after a cancelled copy

    static QVS_COPY_DELETE_POLICY Tx();         // CFileSelectTx
    static QVS_COPY_DELETE_POLICY Abc();        // CFileSelectAbc
    static QVS_COPY_DELETE_POLICY Playlist();   // CFileSelect
    static QVS_COPY_DELETE_POLICY Date();       // CFileSelectDate
};

// One progress dialog of a run (or the caller's, for DataCopy).
class IQvsProgress {
public:
    virtual ~IQvsProgress() = default;
    virtual void SetText1(const CString& strText) = 0;
    virtual void SetText2(const CString& strText) = 0;
    // Range 0 .. nUpper, position 0, step 1.
    virtual void SetRange(int nUpper) = 0;
    virtual void SetPos(int nPos) = 0;
    virtual int GetPos() = 0;
    virtual void PumpMessages() = 0;
    // Reads and clears the Cancel flag.
    virtual int TakeCancel() = 0;
    // "処理を中断しますか?" / "中断確認", Yes and No, over this dialog.
    virtual int AskCancel() = 0;
    // The overwrite question (dialog 515) for an existing destination
    // folder, over this dialog: 6, 7, 1186, 1187 or 2.
    virtual int AskOverwrite(const CString& strFolder) = 0;
    // The focus back to this dialog after a nested run.
    virtual void TakeFocus() = 0;
};

// What a run needs of its window.
class IQvsEngineUi {
public:
    virtual ~IQvsEngineUi() = default;
    // A progress dialog with resource id 12028 (copy) or 12029 (delete)
    // over the window, its owner disabled while it is up; null when it
    // cannot be made (the run then goes on unshown).
    virtual std::unique_ptr<IQvsProgress> OpenProgress(int nResourceId) = 0;
    // The library's message box.
    virtual int MessageBox(const CString& strText, const CString& strCaption, UINT nType) = 0;
    // Remembers the window with the keyboard focus; the function given
    // back returns the focus to it.
    virtual std::function<void()> KeepFocus() = 0;
};

class CQvsCopyDeleteEngine {
public:
    static constexpr int kCopyProgressId = 12028;
    static constexpr int kDeleteProgressId = 12029;
    enum : int { kAnswerClear = 6, kAnswerOverwrite = 7, kAnswerClearAll = 1186, kAnswerOverwriteAll = 1187,
                 kAnswerSkip = 2 };

    // pEngine (may be null) gives the log switch, the configured lines and
    // the terminals' names.
    CQvsCopyDeleteEngine(const QVS_COPY_DELETE_POLICY& policy, IQvsEngineUi& ui, const CQvsScSelectInit* pEngine);

    // Programme selection windows: one broadcast's line folder. Tx: 1 done
    // (also when the source line folder is missing), -1 cancelled or
    // failed. Abc (the lock-check mode 2 or 3 goes to its clear): the same
    // results.
    int DoCopy(const QVS_ENGINE_ITEM& source, const QVS_ENGINE_ITEM& destination, const CString& strLine);
    int DoCopy(int nMode, const QVS_ENGINE_ITEM& source, const QVS_ENGINE_ITEM& destination, const CString& strLine);
    // Tx, playlist and date-style windows: 1 completed; 0 cancelled,
    // refused because of a lock, or a removal failed.
    int DoDelete(const std::vector<QVS_ENGINE_ITEM>& items);
    // Abc (lock-check mode 1, 2 or 3): 1 completed, 0 cancelled; a lock or
    // a failed removal drops that input item and the run goes on.
    int DoDelete(int nMode, const std::vector<QVS_ENGINE_ITEM>& items);
    // Tx: the delete's check of the items' line folders for a terminal
    // that has one open, with its message, and nothing deleted: 1 none in
    // use, 0 one is (the message was shown). pFolders, when given, gets the
    // names of the line folders the walk found (their BroadCast).
    int CheckNotInUse(const std::vector<QVS_ENGINE_ITEM>& items, std::vector<CString>* pFolders = nullptr);
    // One input item's expanded list in the Abc run's progress: 0 cancelled.
    int ExecDoDelete(int nMode, const std::vector<QVS_ENGINE_ITEM>& list, IQvsProgress& progress);
    // Playlist and date-style windows: the dragged items copied onto the
    // node; the number of elements worked on (the playlist window refreshes
    // after a drop that worked on any).
    int DropCopy(const QVS_DROP_TARGET& target, const std::vector<QVS_ENGINE_ITEM>& dragged);
    // Playlist window: 1 done, -1 cancelled or failed.
    int CopyAs(const QVS_ENGINE_ITEM& source, const QVS_ENGINE_ITEM& destination);
    // The one-item delete of the playlist and date-style windows.
    int DeleteItem(const QVS_ENGINE_ITEM& item);

    // Programme tree copy of the programme selection windows: one folder
    // under the source programme copied under the destination programme,
    // in the caller's progress. 0 done, 1 cancelled, -1 failed.
    int DataCopy(IQvsProgress& progress, const CString& strLocation, const CString& strSourceProgram,
                 const CString& strFolder, const CString& strDestinationProgram);
    // Appends the folder's contents (each entry after its own contents,
    // lock files and "OANEXT.DAT" left out): 1, or 0 once cancelled (the
    // enclosing levels stop too).
    int MakeAllCopyList(IQvsProgress& progress, const CString& strFolder, CStringArray& list);

private:
    struct CCopyElement {
        QVS_ENGINE_ITEM item;
        QVS_ENGINE_ITEM destination;
        bool bAsk = false;            // the overwrite question applies
        CString strSourceFolder, strDestinationFolder;
        CString strText1;
        bool bList = true;            // its paths are copied
        bool bListFilesOnly = false;  // the folder and its files, no sub-folders
    };
    enum class CopyEnd { kDone, kCancelled, kSourceMissing };
    enum class ItemEnd { kDone, kCancelled, kLocked, kRemoveFailed, kWritableFailed };
    struct CDeleteCounts { int nPrograms = 0; int nBroadcasts = 0; };

    CopyEnd RunCopy(IQvsProgress& progress, std::vector<CCopyElement>& elements, int nClearMode,
                    const CString& strLine, bool bAskManagementFile, int& nWorked);
    // Clears an existing destination: 1 cleared, 0 the copy must end.
    int ClearDestination(int nClearMode, const QVS_ENGINE_ITEM& destination, const CString& strLine);
    // Local paths are given when the destination is new (empty: looked up).
    int CopyPath(const CString& strSource, const CString& strDestination, const std::string& strLocalSource,
                 const std::string& strLocalDestination, bool bFolder, int& nError);
    int RunDelete(const std::vector<QVS_ENGINE_ITEM>& work, const CDeleteCounts& counts);
    // Shows and logs the lock message when a terminal has the item's
    // folder open.
    bool ShowIfInUse(const QVS_ENGINE_ITEM& item, const CDeleteCounts& counts);
    ItemEnd DeleteWorkItem(IQvsProgress& progress, const QVS_ENGINE_ITEM& item, int j, const CDeleteCounts& counts);
    // A switch a killed broadcast copy left in an item's programme folder
    // is settled before the folder is worked on.
    void SettleCopies(const std::vector<QVS_ENGINE_ITEM>& items) const;
    void ExpandForDelete(const QVS_ENGINE_ITEM& item, std::vector<QVS_ENGINE_ITEM>& work, CDeleteCounts& counts) const;
    void AppendLineFolders(const QVS_ENGINE_ITEM& item, const CString& strSuffix, std::vector<QVS_ENGINE_ITEM>& work,
                           CDeleteCounts& counts) const;
    CString ProgramFolder(const QVS_ENGINE_ITEM& item) const;
    CString ItemFolder(const QVS_ENGINE_ITEM& item) const;
    bool CancelCheck(IQvsProgress& progress);
    bool IsLeftOut(const CString& strPath, int nKind) const;
    void Log(int nLevel, int nType, const CString& strMessage) const;
    CString CopyName() const;
    CString DeleteName() const;
    std::unique_ptr<IQvsProgress> Open(int nResourceId);

    QVS_COPY_DELETE_POLICY m_policy;
    IQvsEngineUi& m_ui;
    const CQvsScSelectInit* m_pEngine;
    // Per copy run.
    int m_nAnswer = kAnswerClear;
    int m_nCopied = 0;
    int m_nFailed = 0;
};

// The progress of a run that no dialog shows (none could be made): nothing
// is asked, Cancel is never pressed and an existing folder is skipped.
std::unique_ptr<IQvsProgress> MakeUnshownQvsProgress();
