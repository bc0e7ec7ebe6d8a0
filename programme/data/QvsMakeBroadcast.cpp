// One complete broadcast folder of a programme, as the programme
// operations build it on their worker: the area folders, the page lock
// file, both playlist extension files, one item database per page and the
// playlist. A failure is logged and kept as the log error text; what was
// made stays for the caller to remove.

#include "programme/data/QvsScSelectInit.h"

#include <cerrno>

#include "editor/scenestore/KWFileDBAccess.h"
#include "editor/scenestore/QvsScLock.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/data/QvsScData.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr const char16_t* kName = u"CQvsScSelectInit::MakeBroadcast";
constexpr int kLockAttempts = 5;
constexpr DWORD kLockWaitMs = 100;

// Every flag other than 0 and 1 gives 200, also one outside 0 to 2.
int ItemsPerPage(int nPageFlag) { return nPageFlag == 0 ? 50 : nPageFlag == 1 ? 100 : 200; }

// pszText must hold exactly two %s: the first takes the name of the logging function, the second
// strArg.
CString Line(const char16_t* pszName, const char16_t* pszText, const CString& strArg)
{
    CString str;
    str.Format(pszText, pszName, strArg.GetString());
    return str;
}
CString Line(const char16_t* pszText, const CString& strArg) { return Line(kName, pszText, strArg); }

// The lock file's whole size is there: creating it can answer success
// without having written it.
bool IsLockFileWhole(const CString& strPath, ULONGLONG nBytes)
{
    CFileStatus status;
    return !strPath.IsEmpty() && CFile::GetStatus(strPath, status) && static_cast<ULONGLONG>(status.m_size) >= nBytes;
}

} // namespace

// The folder comes first, as everything else is written into it, and the playlist last. The first
// step that fails ends the build with false, and the later ones are not tried.
bool CQvsScSelectInit::MakeBroadcast(const CString& strLocation, const CString& strDate, const CString& strCode,
                                     const CString& strBroadcast, int nPageFlag, int nPages,
                                     const CString& strNextTitle)
{
    JobLog(0, 0, CString(kName) + u" 放送関連作成 - 開始");
    CString strFolder;
    strFolder.Format(u"%s\\%s\\%s\\%s", strLocation.GetString(), strDate.GetString(), strCode.GetString(),
                     strBroadcast.GetString());

    if (!CreateFolderTree(strFolder)) {
        JobFail(Line(u"%s ディレクトリ作成失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
        return false;
    }
    JobLog(0, 0, Line(u"%s ディレクトリ作成(放送) %s", strFolder));
    // Makes the 26 area folders A to Z. CreateFolderTree drops the trailing backslash, which also
    // appears in the log line.
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        CString strArea;
        strArea.Format(u"%s\\%c\\", strFolder.GetString(), c);
        if (!CreateFolderTree(strArea)) {
            JobFail(Line(u"%s ディレクトリ作成失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
            return false;
        }
        JobLog(0, 0, Line(u"%s データディレクトリ作成 %s", strArea));
    }

    if (!MakeLockFile(kName, strFolder, nPageFlag, nPages)) return false;

    CQvsScDataEx extension;
    extension.Reset();
    // A page count outside 40 to 600 or a flag outside 0 to 2 is not stored; the extension then
    // keeps what Reset gave it.
    if (nPages >= 40 && nPages <= 600) extension.m_nPageMax = nPages;
    if (nPageFlag >= 0 && nPageFlag <= 2) extension.m_nPageMaxFlag = nPageFlag;
    extension.m_strNextTitleFlag = strNextTitle;
    extension.SetFolder(strFolder + u"\\");
    // Cleared so that a failing Save cannot be reported with the cause of an earlier step.
    QvsSetLastError(0);
    if (!extension.Save()) {
        JobFail(Line(u"%s プレイリスト拡張データの作成に失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
        return false;
    }
    JobLog(0, 5, Line(u"%s << プレイリスト拡張データ(EventEx.DAT)を作成しました >> [%s]", extension.GetFilePath()));

    if (!MakeRecordFiles(kName, strFolder, nPages)) return false;

    CQvsScData playlist;
    // Set from the lock file's constants: 5 - 1 = 4 retries with a wait of 100 ms.
    playlist.m_nRetryCount = kLockAttempts - 1;
    playlist.m_nRetryWait = static_cast<int>(kLockWaitMs);
    // The three parts together must name the same folder as strFolder; the first one ends in a
    // backslash.
    playlist.SetEventPath(strLocation + u"\\" + strDate + u"\\", strCode, strBroadcast);
    playlist.m_nEntriesPerPage = ItemsPerPage(nPageFlag);
    // The playlist gets at least 100 pages: 60 becomes 100, 250 stays 250.
    playlist.m_nPageCount = nPages > 100 ? nPages : 100;
    QvsSetLastError(0);
    // Save is reached only when the items could be allocated; both failures give the same message.
    if (!playlist.AllocItems() || !playlist.Save()) {
        JobFail(Line(u"%s プレイリストの作成に失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
        return false;
    }
    JobLog(0, 5, Line(u"%s << プレイリストデータ(Event.QVS)を作成しました >> [%s]", playlist.GetEventPath()));
    JobLog(0, 0, CString(kName) + u" 放送関連作成 - 終了");
    return true;
}

// Shared by both builders; pszName puts the caller's own name into the log lines. A page count
// outside 40 to 600 leaves the one the lock was constructed with.
bool CQvsScSelectInit::MakeLockFile(const char16_t* pszName, const CString& strFolder, int nPageFlag, int nPages)
{
    CQvsScLock lock(CQvsScLock::kProgrammePageCount);
    if (nPages >= 40 && nPages <= 600) lock.m_nPageCount = nPages;
    lock.m_nPageSize = ItemsPerPage(nPageFlag);
    lock.SetFolder(strFolder.GetString());
    // Two bytes for each item of each page: 100 pages of 50 items need 2 x 100 x 50 = 10,000
    // bytes. The product is 64 bits wide, like the file size it is compared with.
    const ULONGLONG nLockBytes = 2ULL * static_cast<ULONGLONG>(lock.m_nPageCount) * lock.m_nPageSize;
    bool bLocked = false;
    // An attempt counts only when the file was created and has its full size. The wait comes
    // before every attempt but the first, so five failures wait 4 x 100 ms.
    for (int i = 0; i < kLockAttempts && !bLocked; ++i) {
        if (i > 0) Sleep(kLockWaitMs);
        bLocked = lock.CreateLockFile() && IsLockFileWhole(lock.GetPath(), nLockBytes);
    }
    if (!bLocked) {
        // The cause is worked out from what is found afterwards: no path at all is an invalid
        // argument, a file that is there but failed or is too short is an I/O error, and no file
        // is "not found".
        const int nError = lock.GetPath().IsEmpty() ? EINVAL : PathExists(lock.GetPath()) ? EIO : ENOENT;
        JobFail(Line(pszName, u"%s ロックファイルの作成に失敗しました [%s]", GetSystemErrorText(nError)));
        return false;
    }
    JobLog(0, 5, Line(pszName, u"%s << ロックファイル(Event.PRO)を作成しました >> [%s]", lock.GetPath()));
    return true;
}

// Takes nPages as given, without the range check of the lock and extension files. It is both the
// block limit of the events file and the number of item databases.
bool CQvsScSelectInit::MakeRecordFiles(const char16_t* pszName, const CString& strFolder, int nPages)
{
    CKWFileDBAccess events(CKWFileDBAccess::programmeBuild);
    events.SetKind(u"EE2");
    events.m_nBlockLimit = nPages;
    const CString strEvents = strFolder + u"\\EventEx2.dat2";
    if (!events.CreateDBFile(strEvents.GetString())) {
        JobFail(Line(pszName, u"%s プレイリスト拡張2データの書き込みオープンに失敗しました [%s]", events.GetErrorText()));
        return false;
    }
    events.CloseFile();
    JobLog(0, 5, Line(pszName, u"%s << プレイリスト拡張データ2(EventEx2.DAT)を作成しました >> [%s]", strEvents));

    // One object writes all the item files in turn, so each file is closed before the next is
    // created. A failed close ends the build like a failed create.
    CKWFileDBAccess items(CKWFileDBAccess::programmeBuild);
    items.SetKind(u"IDB");
    for (int i = 0; i < nPages; ++i) {
        CString strItem;
        // Numbers start at 0 and have at least three digits: 100 pages give ItemData_000.dat to
        // ItemData_099.dat.
        strItem.Format(u"%s\\ItemData\\ItemData_%03d.dat", strFolder.GetString(), i);
        if (!items.CreateDBFile(strItem.GetString())) {
            JobFail(Line(pszName, u"%s WriteOpenDBFile()エラー : [%s]", items.GetErrorText()), 5);
            return false;
        }
        if (!items.CloseFile()) {
            JobFail(Line(pszName, u"%s CloseDBFile()エラー : [%s]", items.GetErrorText()), 5);
            return false;
        }
    }
    JobLog(0, 5, CString(pszName) + u" << 素材ＤＢ(ItemDataxxx.DAT)を作成しました >>");
    return true;
}

// Answers 0 when the broadcast was built, 1 when the programme master could not be loaded, 2 when
// mode 0 finds a playlist already there, and 3 when a step of the build failed. After 3, what was
// made stays on disk.
int CQvsScSelectInit::MakeAutoBroadCast(int nMode, const CString& strProgramPath, const CString& strDateText,
                                        const CString& strLine)
{
    constexpr const char16_t* kAuto = u"CQvsScSelectInit::MakeAutoBroadCast";
    JobLog(0, 0, CString(kAuto) + u" 放送関連作成 - 開始");
    const CString strProgram = qvsjob::WithoutOneBackslash(strProgramPath);

    // A programme without its master takes the configuration's pages.
    CQVSProgramDataEnv master;
    master.SetEngine(this);
    master.SetPaths(CString(), strProgram);
    if (!master.Load()) {
        JobFail(Line(kAuto, u"%s 番組マスタの読込に失敗しました [%s]", master.GetErrorText()));
        return 1;
    }
    // The two texts are joined without a separator: "NEWS" and "A" under "D:\DATA\P1" give
    // "D:\DATA\P1\NEWSA".
    const CString strFolder = strProgram + u"\\" + strDateText + strLine;
    // Asked before anything is created, so with mode 0 an existing broadcast is left untouched.
    // The playlist is the last file written, so a folder whose build failed before that step does
    // not block another attempt. Other modes build into the existing folder.
    if (nMode == 0 && PathExists(strFolder + u"\\Event.QVS")) return 2;

    if (!CreateFolderTree(strFolder)) {
        JobFail(Line(kAuto, u"%s ディレクトリ作成失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
        return 3;
    }
    JobLog(0, 0, Line(kAuto, u"%s ディレクトリ作成(放送) %s", strFolder));
    // Makes 60 area folders, where MakeBroadcast makes 26; the character for each index comes from
    // QvsAreaIndexToChar.
    for (int i = 0; i < 60; ++i) {
        CString strArea;
        strArea.Format(u"%s\\%c\\", strFolder.GetString(), CVyrFiles::QvsAreaIndexToChar(i, TRUE));
        if (!CreateFolderTree(strArea)) {
            JobFail(Line(kAuto, u"%s ディレクトリ作成失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
            return 3;
        }
        JobLog(0, 0, Line(kAuto, u"%s データディレクトリ作成 %s", strArea));
    }
    // Page flag and count come from the loaded master here, not from the caller, and go into all
    // the files below.
    const int nPageFlag = master.m_nPageMaxFlag;
    const int nPages = master.m_nPageMax;
    if (!MakeLockFile(kAuto, strFolder, nPageFlag, nPages)) return 3;

    CQvsScDataEx extension;
    extension.Reset();
    if (nPages >= 40 && nPages <= 600) extension.m_nPageMax = nPages;
    if (nPageFlag >= 0 && nPageFlag <= 2) extension.m_nPageMaxFlag = nPageFlag;
    extension.m_strNextTitleFlag = master.GetNextTitleFlag();
    extension.SetFolder(strFolder + u"\\");
    // Taken before SetFolderLine changes the object's target, so that the log line at the end
    // names the first extension file.
    const CString strExtension = extension.GetFilePath();
    // A broadcast whose first extension file failed would show no page
    // layout; it fails as the line's file does.
    QvsSetLastError(0);
    bool bWritten = extension.Save() != 0;
    if (bWritten) {
        // The same values are saved a second time, now for line "A". This happens only after the
        // first save succeeded, and either failure ends the build.
        extension.SetFolderLine(strFolder + u"\\", u"A");
        bWritten = extension.Save() != 0;
    }
    if (!bWritten) {
        JobFail(Line(kAuto, u"%s プレイリスト拡張データの作成に失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
        return 3;
    }
    JobLog(0, 5, Line(kAuto, u"%s << プレイリスト拡張データ(EventEx.DAT)を作成しました >> [%s]", strExtension));

    if (!MakeRecordFiles(kAuto, strFolder, nPages)) return 3;

    // Splits the programme path into its parent and its own name: "D:\DATA\P1" gives "D:\DATA\"
    // and "P1". A trailing backslash would leave the name empty, which is why one was removed at
    // the start.
    const int nSplit = strProgram.ReverseFind(u'\\');
    CQvsScData playlist;
    playlist.m_nRetryCount = kLockAttempts - 1;
    playlist.m_nRetryWait = static_cast<int>(kLockWaitMs);
    playlist.SetEventPath(strProgram.Left(nSplit + 1), strProgram.Mid(nSplit + 1), strDateText + strLine);
    playlist.m_nEntriesPerPage = ItemsPerPage(nPageFlag);
    // The lower limit here is 40 pages, not the 100 of MakeBroadcast: 30 becomes 40, 60 stays 60.
    playlist.m_nPageCount = nPages > 40 ? nPages : 40;
    QvsSetLastError(0);
    if (!playlist.AllocItems() || !playlist.Save()) {
        JobFail(Line(kAuto, u"%s プレイリストの作成に失敗しました [%s]", GetSystemErrorText(QvsGetLastError())));
        return 3;
    }
    JobLog(0, 5, Line(kAuto, u"%s << プレイリストデータ(Event.QVS)を作成しました >> [%s]", playlist.GetEventPath()));
    JobLog(0, 0, CString(kAuto) + u" 放送関連作成 - 終了");
    return 0;
}
