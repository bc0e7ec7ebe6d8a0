/*
 * Creates and updates the files of a broadcast on disk: lock file, extension data, item files and
 * playlist, either in a single folder or in one folder per line. RunBranch splits the lines by
 * their flags, makes, restores or updates the folders of the chosen ones and, when editing, sets
 * the others aside by adding an underscore to the folder name. New folders are filled under a
 * working name beside the target and renamed once whole. The values come from m_folder and m_line,
 * which this code only reads; the engine supplies variant, line list and log switch and may be
 * null.
 */
#include "programme/editors/QvsBroadcastWriter.h"

#include <algorithm>
#include <cerrno>

#include "editor/scenestore/KWFileDBAccess.h"
#include "editor/scenestore/QvsScLock.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/ShellFiles.h"
#include "platform/TempFolder.h"
#include "programme/data/QvsBroadcastSwitch.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

// Five attempts with a wait before every one but the first make at most 400 ms of waiting. The
// playlist counts retries after the first attempt instead, so it is given kAttempts - 1.
constexpr int kAttempts = 5;
constexpr DWORD kWaitMs = 100;
constexpr int kAreaFolders = 60;

// Flag 0 gives 50 and flag 1 gives 100; every other value, even one outside 0 to 2, gives 200.
int ItemsPerPage(int nPageFlag) { return nPageFlag == 0 ? 50 : nPageFlag == 1 ? 100 : 200; }
// Both limits are included. Callers use this test to leave a default in place when the value is
// out of range, not to refuse the job.
bool IsItemMaxValid(int n) { return n >= 40 && n <= 600; }
bool IsPageFlagValid(int n) { return n >= 0 && n <= 2; }

// The format must hold exactly one %s here and two in the overload below, since the arguments are
// passed on unchecked.
CString Fmt(const char16_t* pszFormat, const CString& strArg)
{
    CString str;
    str.Format(pszFormat, strArg.GetString());
    return str;
}
CString Fmt(const char16_t* pszFormat, const CString& strArg1, const CString& strArg2)
{
    CString str;
    str.Format(pszFormat, strArg1.GetString(), strArg2.GetString());
    return str;
}

// Takes off all trailing backslashes, so a path with or without them gives the same folder name
// afterwards. A text of backslashes alone becomes empty.
CString WithoutBackslashes(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}
CString WithBackslash(const CString& str) { return WithoutBackslashes(str) + u"\\"; }

// The line part of a folder's path: from its last full stop on.
CString LineText(const CString& strFolder)
{
    // "D:\Prog\Evening.T1\" gives ".T1", with the full stop kept, as the line entries are compared
    // with it included. A path without a full stop gives an empty text.
    const CString str = WithoutBackslashes(strFolder);
    const int n = str.ReverseFind(u'.');
    return n < 0 ? CString() : str.Mid(n);
}

// Reads the last recorded error, so it must be called before any clean-up that could replace that
// error. Callers set the error to 0 before a step so that an old one is not reported.
CString SystemError() { return GetSystemErrorText(QvsGetLastError()); }

// The playlist of folder F is F + "Event.QVS": its location, programme and
// broadcast taken from F's own path.
void SetPlaylistPath(CQvsScData& playlist, const CString& strFolder)
{
    // "D:\Sc\News\Evening.T1" is split into "D:\Sc\", "News" and "Evening.T1". Without any
    // backslash the first two parts are empty and the whole text is the last one.
    const CString str = WithoutBackslashes(strFolder);
    const int nName = str.ReverseFind(u'\\');
    const CString strParent = nName < 0 ? CString() : str.Left(nName);
    const int nProgram = strParent.ReverseFind(u'\\');
    playlist.SetEventPath(strParent.Left(nProgram + 1), strParent.Mid(nProgram + 1), str.Mid(nName + 1));
}

// The lock file is there, a file, at its whole size: creating it can
// answer success without having opened it.
bool IsLockFileWhole(const CString& strPath, ULONGLONG nBytes)
{
    // A file larger than nBytes also passes; only a missing or shorter one fails.
    CFileStatus status;
    return !strPath.IsEmpty() && kw::FileExists(strPath) && CFile::GetStatus(strPath, status) &&
           static_cast<ULONGLONG>(status.m_size) >= nBytes;
}

} // namespace

// The text holds single characters in the order A, B, A, B, with one separator of any kind after
// each. "1,0,1,1" gives nA = 1, 1, 0, 0 and nB = 0, 1, 0, 0. Whatever is not '1' counts as 0, and
// a text that ends early leaves the remaining flags at 0.
void QvsReadNextTitlePairs(const CString& strText, int nA[4], int nB[4])
{
    const std::u16string& s = strText.str();
    size_t i = 0;
    for (int n = 0; n < 4; ++n) nA[n] = nB[n] = 0;
    for (int n = 0; n < 4 && i < s.size(); ++n) {
        nA[n] = s[i++] == u'1';
        if (i < s.size()) ++i;
        if (i < s.size()) {
            nB[n] = s[i++] == u'1';
            if (i < s.size()) ++i;
        }
    }
}

// ---------------------------------------------------------------------------
// Owner's frame

CQvsBroadcastWriter::CQvsBroadcastWriter(const char16_t* pszOwner)
    : m_strOwner(pszOwner), m_bDate(m_strOwner == u"CMakeOaDate")
{
}

// Without an engine the variant is 0, so the branches for variants 2, 4 and 5 are not taken.
int CQvsBroadcastWriter::Variant() const { return m_pEngine ? m_pEngine->GetProgManagementFlag() : 0; }

void CQvsBroadcastWriter::Log(int nLevel, int nType, const CString& strMessage) const
{
    if (m_pEngine && m_pEngine->IsLogEnabled()) CVyrLog::AddGlobalLog(nLevel, nType, u"", strMessage, 1);
}

void CQvsBroadcastWriter::Show(const CString& strText) const
{
    ShowMessageBox(strText, m_strCaption, MB_OK | MB_ICONERROR);
}

// ---------------------------------------------------------------------------
// Lines

void CQvsBroadcastWriter::GetLines(CStringArray& lines) const
{
    // Without an engine the list stays empty, so that loops over the lines simply do nothing.
    lines.clear();
    if (!m_pEngine) return;
    m_pEngine->GetLineList(lines);
    // The used-line variant keeps four line flags: a fifth used line has
    // none and takes no part.
    if (Variant() == 5 && lines.size() > 4) lines.resize(4);
}

// The line entry is added straight to strBroadcast, which therefore must not end in a backslash.
// Flags 1, 0, 1 for ".T1", ".T2", ".T3" put the first and third folder in keep and the second in
// aside. Only the value 1 keeps a line, and lines after the eighth are left out because there are
// eight flags.
void CQvsBroadcastWriter::SplitLineFolders(const CString& strBroadcast, CStringArray& keep, CStringArray& aside) const
{
    keep.clear();
    aside.clear();
    CStringArray lines;
    GetLines(lines);
    for (size_t j = 0; j < lines.size() && j < 8; ++j)
        (m_line.nLineFlags[j] == 1 ? keep : aside).push_back(strBroadcast + lines[j]);
}

// Finds the line folders of a template broadcast and adds their endings to m_arrLineFolders,
// without clearing it first. For "D:\P\Evening" the folder "Evening.T1" yields ".T1". A folder set
// aside as "Evening.T1_" yields ".T1_", which FindTemplateLine does not match with ".T1".
void CQvsBroadcastWriter::CollectLineFolders(const CString& strPath)
{
    const CString strBase = WithoutBackslashes(strPath);
    const int nSplit = strBase.ReverseFind(u'\\');
    const CString strParent = strBase.Left(nSplit + 1);
    const std::u16string pattern = (strBase.Mid(nSplit + 1) + u".*").str();
    CStringArray lines, names;
    GetLines(lines);
    ListSubFolderNames(names, strParent);
    for (const CString& strName : names) {
        if (!kw::ShellNameMatches(strName.str(), pattern)) continue;
        for (const CString& strLine : lines) {
            const int n = strName.Find(strLine.GetString());
            if (n >= 0) {
                m_arrLineFolders.push_back(strName.Mid(n));
                // One entry per folder is enough: the ending runs to the end of the name, so ".T1"
                // found in "Evening.T1A" still yields ".T1A".
                break;
            }
        }
    }
}

// Answers 0 when the line is found and 1 when it is not, the reverse of a truth value. Case is
// ignored, and strSuffix gets the spelling of the template's folder; it is empty when nothing
// matches.
int CQvsBroadcastWriter::FindTemplateLine(const CString& strFolder, CString& strSuffix) const
{
    strSuffix.Empty();
    const int n = strFolder.ReverseFind(u'.');
    if (n < 0) return 1;
    const CString strTail = strFolder.Mid(n);
    for (const CString& strEntry : m_arrLineFolders) {
        if (strTail.CompareNoCase(strEntry.GetString()) == 0) {
            strSuffix = strEntry;
            return 0;
        }
    }
    return 1;
}

// Looks at every line from GetLines, whatever its flag. Folders set aside with an underscore do
// not count.
int CQvsBroadcastWriter::ExistsLineFolder(const CString& strBroadcast) const
{
    CStringArray lines;
    GetLines(lines);
    for (const CString& strLine : lines)
        if (PathExists(strBroadcast + strLine)) return 1;
    return 0;
}

// Expects the folder's final path, because the line is read from its name. Without an engine or
// without lines no folder is the first.
bool CQvsBroadcastWriter::IsFirstUsedLine(const CString& strFolder) const
{
    if (!m_pEngine || m_pEngine->GetLineCount() == 0) return false;
    return LineText(strFolder).CompareNoCase(m_pEngine->GetLineEntry(0).GetString()) == 0;
}

// Answers 0 when the folder has to be made, 1 when it is set aside, 3 when it is in place and 2
// when it will come from the template. The set-aside name is tested first and wins if both exist.
// Answer 2 also notes the line in m_arrTemplates, so a repeated call adds it again. strFolder must
// not end in a backslash, or the underscore would land inside the folder.
int CQvsBroadcastWriter::CheckLineFolder(const CString& strFolder)
{
    const CString strAside = strFolder + u"_";
    if (PathExists(strAside)) {
        Log(1, 5, Fmt(Owner(u"::ExecMakeFolder << 既に作成されている >> [%s]"), strAside));
        return 1;
    }
    if (PathExists(strFolder)) {
        Log(1, 5, Fmt(Owner(u"::ExecMakeFolder << 既に作成されている >> [%s]"), strFolder));
        return 3;
    }
    CString strSuffix;
    if (FindTemplateLine(strFolder, strSuffix) == 0) {
        Log(0, 5, Fmt(Owner(u"::ExecMakeFolder << 雛型コピーするので各種データファイルを作成しません >> [%s]"),
                      strFolder));
        m_arrTemplates.push_back(strSuffix);
        return 2;
    }
    return 0;
}

// strWork is where the folders are made, strFolder the final path that tells which line it is. The
// two differ while a folder is built under its working name.
bool CQvsBroadcastWriter::MakeAreaFolders(const CString& strWork, const CString& strFolder, CString& strError) const
{
    const CString strFailed = Owner(u"::ExecMakeFolder ディレクトリの作成に失敗しました。[%s]");
    if (!CreateFolderTree(strWork)) {
        strError = Fmt(strFailed, SystemError());
        Log(2, 5, strError);
        return false;
    }
    // In variant 5 only the first used line gets area folders; for the other lines the line folder
    // itself is enough.
    if (Variant() == 5 && !IsFirstUsedLine(strFolder)) return true;
    for (int i = 0; i < kAreaFolders; ++i) {
        CString strArea;
        strArea.Format(u"%s\\%c\\", strWork.GetString(), CVyrFiles::QvsAreaIndexToChar(i, TRUE));
        if (!CreateFolderTree(strArea)) {
            // The error text is fetched before the tree is deleted, since the deletion may set an
            // error of its own.
            strError = Fmt(strFailed, SystemError());
            DeleteFolderTree(strWork);
            return false;
        }
    }
    return true;
}

// Passes on the answers 1 to 3 of CheckLineFolder for a folder that needs no making; otherwise 0
// means made and -1 failed. The folder is made directly under its final name, not by way of a
// working folder.
int CQvsBroadcastWriter::ExecMakeFolder(const CString& strFolder, CString& strError)
{
    const int nFound = CheckLineFolder(strFolder);
    if (nFound != 0) return nFound;
    return MakeAreaFolders(strFolder, strFolder, strError) ? 0 : -1;
}

// Makes a line folder with all its files and answers 1, or 0 with strError filled. Until MoveTo
// succeeds the target does not exist, so a run cut off midway cannot be taken for a finished line
// by CheckLineFolder.
int CQvsBroadcastWriter::MakeLineFolderWhole(IQvsBroadcastProgress& progress, const CString& strFolder,
                                             const CString& strFilesText, CString& strError)
{
    const CString strTarget = WithoutBackslashes(strFolder);
    const CString strFailed = Owner(u"::ExecMakeFolder ディレクトリの作成に失敗しました。[%s]");
    const auto failed = [&] {
        strError = Fmt(strFailed, SystemError());
        Log(2, 5, strError);
        return 0;
    };
    // ReverseFind gives -1 for a path without a backslash; the lower limit of 0 turns that into an
    // empty parent, which is then not created.
    const CString strParent = strTarget.Left(std::max(strTarget.ReverseFind(u'\\'), 0));
    QvsSetLastError(0);
    if (!strParent.IsEmpty() && !CreateFolderTree(strParent)) return failed();
    QvsRemoveAbandonedMaking(strParent);
    kw::CHeldFolder work;
    if (!work.Create(QvsMakingPrefix(strTarget))) {
        // The held folder reports through errno, whereas SystemError reads the last error, so the
        // code is carried over. EIO stands in when errno is 0, so that the message does not speak
        // of success.
        QvsSetLastError(errno != 0 ? errno : EIO);
        return failed();
    }
    // The files go to the working path, but the final path goes along because the line's name
    // decides what is made and what the texts show.
    if (!MakeAreaFolders(work.GetPath(), strTarget, strError)) return 0;
    progress.SetStepText(strFilesText);
    if (!MakeLineFiles(progress, strTarget, work.GetPath(), strError)) return 0;
    if (!work.MoveTo(strTarget)) {
        QvsSetLastError(errno != 0 ? errno : EIO);
        return failed();
    }
    return 1;
}

// Answers 1 when terminals use the folder and 0 when none do; strText is changed only in the first
// case.
int CQvsBroadcastWriter::GetUsingTerminals(const CString& strFolder, CString& strText) const
{
    CString strEntry, strTerminals;
    if (!QvsGetUsingTerminals(m_pEngine, WithBackslash(strFolder), strEntry, strTerminals)) return 0;
    strText = strTerminals;
    return 1;
}

int CQvsBroadcastWriter::RunCreateBranch(IQvsBroadcastProgress& progress, const CString& strBroadcast)
{
    return RunBranch(progress, strBroadcast, false);
}

int CQvsBroadcastWriter::RunEditBranch(IQvsBroadcastProgress& progress, const CString& strBroadcast)
{
    return RunBranch(progress, strBroadcast, true);
}

// Answers 1 when all lines are done and 0 at the first failure, after showing it. Lines finished
// before the failure are not rolled back. Creating handles only the flagged lines; editing
// afterwards sets the unflagged ones aside as well.
int CQvsBroadcastWriter::RunBranch(IQvsBroadcastProgress& progress, const CString& strBroadcast, bool bEdit)
{
    const CString strStatic = m_pEngine ? m_pEngine->GetStaticCaption() : CString();
    // The broadcast format takes two texts, the caption and the argument, while the date format
    // takes the argument alone. A new pair of formats must keep to this.
    const auto message = [&](const char16_t* pszBroadcast, const char16_t* pszDate, const CString& strArg) {
        return IsDate() ? Fmt(pszDate, strArg) : Fmt(pszBroadcast, strStatic, strArg);
    };
    // A switch a killed broadcast copy left in the programme is settled
    // before its line folders are looked at.
    const CString strBase = WithoutBackslashes(strBroadcast);
    const int nSplit = strBase.ReverseFind(u'\\');
    if (nSplit > 0) {
        std::vector<CString> held;
        QvsSettleBroadcastCopies(strBase.Left(nSplit + 1), m_pEngine, &held);
        // What could not be settled is only reported; the run goes on.
        for (const CString& strText : held) Show(strText);
    }
    CStringArray keep, aside;
    SplitLineFolders(strBroadcast, keep, aside);
    progress.SetBarPos(0);
    progress.SetBarRange(static_cast<int>(keep.size()));
    CString strError;
    for (size_t i = 0; i < keep.size(); ++i) {
        const CString& strFolder = keep[i];
        if (!bEdit && !IsDate()) {
            progress.PumpMessages();
            progress.SetBarPos(static_cast<int>(i + 1));
        }
        progress.SetLineText(LineText(strFolder));
        progress.SetStepText(Fmt(u"系統\u3000[%s] フォルダ調査と作成。。。", progress.GetLineText()));
        const CString strFilesText = Fmt(u"系統\u3000[%s] 各種ファイル作成中。。。", progress.GetLineText());
        // -1 means that nothing is left to do for this line, 1 that the extension files still need
        // the new flags. Case 0 keeps -1 because its files have just been made, and so does a line
        // that will be copied from the template.
        int nMode = -1;
        switch (CheckLineFolder(strFolder)) {
        case 0:
            if (!MakeLineFolderWhole(progress, strFolder, strFilesText, strError)) {
                Show(strError);
                return 0;
            }
            break;
        case 1:
            // Brings a line that was set aside back under its own name. Its old files stay, hence
            // the update in mode 1 that follows, in creating as well as in editing.
            if (!RenameWithRetry(strFolder + u"_", strFolder)) {
                const CString strText = message(
                    u"CMakeBroadcast::WriteData_TX %s放送名のデータを変更(系統+_T(\"_\")から戻せません)できません。[%s]",
                    u"CMakeOaDate::WriteData 日付放送名のデータを変更(系統+_T(\"_\")から戻せません)できません。[%s]",
                    SystemError());
                Log(2, 5, strText);
                Show(strText);
                return 0;
            }
            nMode = 1;
            break;
        // A folder already in place is updated only when editing. When creating it is left as it
        // is, provided its playlist is there.
        case 3:
            if (bEdit) {
                nMode = 1;
            } else if (!PathExists(WithBackslash(strFolder) + u"Event.QVS")) {
                // A line folder without its playlist was never finished
                // (a copy or a maker cut off): the broadcast is not whole.
                const CString strText = Fmt(u"プレイリストの作成に失敗しました。[%s]", WithBackslash(strFolder) + u"Event.QVS");
                Log(2, 5, strText);
                Show(strText);
                return 0;
            }
            break;
        default:
            break;
        }
        if (nMode < 0) continue;
        progress.SetStepText(strFilesText);
        if (!MakeOtherFile(progress, nMode, strFolder, strError)) {
            Show(strError);
            return 0;
        }
    }
    if (!bEdit) return 1;
    // Only folders that exist are renamed; a line that was never made or is already set aside is
    // passed over.
    for (const CString& strFolder : aside) {
        if (!PathExists(strFolder)) continue;
        CString strTerminals;
        // The use by terminals is checked before the rename, so that a folder on air or open
        // elsewhere keeps its name.
        if (GetUsingTerminals(strFolder, strTerminals)) {
            const CString strText = message(
                u"CMakeBroadcast::WriteData_TX %s放送名のデータを変更(系統から外せません)できません。[%s] で使用中です。",
                u"CMakeOaDate::WriteData 日付放送名のデータを変更(系統から外せません)できません。[%s] で使用中です。",
                strTerminals);
            Log(2, 5, strText);
            Show(strText);
            return 0;
        }
        if (!RenameWithRetry(strFolder, strFolder + u"_")) {
            const CString strText = message(
                u"CMakeBroadcast::WriteData_TX %s放送名のデータを変更(系統+_T(\"_\")にできません)できません。[%s]",
                u"CMakeOaDate::WriteData 日付放送名のデータを変更(系統+_T(\"_\")にできません)できません。[%s]",
                SystemError());
            if (IsDate() || Variant() != 5) Log(2, 5, strText);
            Show(strText);
            return 0;
        }
    }
    return 1;
}

// Writes the settings in use to the log. Variant 4 has two groups, so flags 0 to 3 are logged as A
// and 4 to 7 as B, with both halves of the NEXT title pairs. The other variants log the first four
// flags and the A halves only.
void CQvsBroadcastWriter::LogClosingLines() const
{
    const CString strPrefix = IsDate() ? u"CMakeOaDate::WriteData" : u"CMakeBroadcast::WriteData_TX";
    const CString strNext = IsDate() ? u" NEXTタイトル表示(0:無、1:有)" : u" NEXTタイトル表示(0:表示しない、1:表示する)";
    const CString strPage = IsDate() ? u" 1プレイリスト数(0:50、1:100、2:200)" : u" 1Pプレイリスト数(0:50、1:100、2:200)";
    const int* f = m_line.nLineFlags;
    int nA[4], nB[4];
    QvsReadNextTitlePairs(m_line.strNextTitleFlag, nA, nB);
    // The format must hold exactly four %d, and n must point to at least four values; f + 4 uses
    // the last four of the eight line flags.
    const auto four = [](const CString& strFormat, const int* n) {
        CString str;
        str.Format(strFormat.GetString(), n[0], n[1], n[2], n[3]);
        return str;
    };
    if (Variant() == 4) {
        Log(0, 0, four(strPrefix + u" 系統設定(0:無、1:有) T1A:%d T2A:%d T3A:%d T4A:%d", f));
        Log(0, 0, four(strPrefix + u" 系統設定(0:無、1:有) T1B:%d T2B:%d T3B:%d T4B:%d", f + 4));
        Log(0, 0, four(strPrefix + strNext + u" T1A:%d T2A:%d T3A:%d T4A:%d", nA));
        Log(0, 0, four(strPrefix + strNext + u" T1B:%d T2B:%d T3B:%d T4B:%d", nB));
    } else {
        Log(0, 0, four(strPrefix + u" 系統設定(0:無、1:有) T1:%d T2:%d T3:%d 編集:%d", f));
        Log(0, 0, four(strPrefix + strNext + u" T1:%d T2:%d T3:%d 編集:%d", nA));
    }
    CString str;
    str.Format((strPrefix + strPage + u" :%d 項目MAX :%d").GetString(), m_line.nPageMaxFlag, m_line.nItemMax);
    Log(0, 0, str);
}

// ---------------------------------------------------------------------------
// The file set

bool CQvsBroadcastWriter::MakeLockFile(const CString& strFolder, int nPageFlag, int nItemMax, CString& strPath) const
{
    // An item maximum outside 40 to 600 leaves the page count given by the constructor. strPath is
    // set before the first attempt, so that the caller can name the file even after a failure.
    CQvsScLock lock(CQvsScLock::kProgrammePageCount);
    if (IsItemMaxValid(nItemMax)) lock.m_nPageCount = nItemMax;
    lock.m_nPageSize = ItemsPerPage(nPageFlag);
    lock.SetFolder(WithoutBackslashes(strFolder).GetString());
    strPath = lock.GetPath();
    // Two bytes for each entry of each page: a maximum of 40 with 50 entries per page asks for
    // 4000 bytes.
    const ULONGLONG nBytes = 2ULL * static_cast<ULONGLONG>(lock.m_nPageCount) * lock.m_nPageSize;
    for (int i = 0; i < kAttempts; ++i) {
        if (i > 0) Sleep(kWaitMs);
        // Success of the call alone does not end the loop; the file must also be there at full
        // size, otherwise another attempt follows.
        if (lock.CreateLockFile() && IsLockFileWhole(lock.GetPath(), nBytes)) return true;
    }
    return false;
}

bool CQvsBroadcastWriter::MakeItemFiles(const CString& strFolder, int nItemMax, const CString& strLogName,
                                        CString& strError) const
{
    // strFolder must end in a backslash, as the subfolder name is added directly. The numbers
    // start at 0, so a maximum of 40 makes ItemData_000.dat to ItemData_039.dat; with 0 no file is
    // made and the answer is still true. The first failure ends the loop and leaves the files made
    // so far to the caller's clean-up.
    CKWFileDBAccess items(CKWFileDBAccess::programmeBuild);
    items.SetKind(u"IDB");
    for (int i = 0; i < nItemMax; ++i) {
        CString strItem;
        strItem.Format(u"%sItemData\\ItemData_%03d.dat", strFolder.GetString(), i);
        if (!items.CreateDBFile(strItem.GetString())) {
            strError = Fmt(strLogName + u" WriteOpenDBFile()エラー : [%s]", items.GetErrorText());
            return false;
        }
        if (!items.CloseFile()) {
            strError = Fmt(strLogName + u" CloseDBFile()エラー : [%s]", items.GetErrorText());
            return false;
        }
    }
    return true;
}

// Creates the whole set for a broadcast without line folders, using m_folder. Answers 1 when the
// folder stands under its final name and 0 otherwise.
int CQvsBroadcastWriter::MakeSingleFolder(const CString& strFolder)
{
    const CString strName = Owner(u"::WriteData");
    const CString strTarget = WithoutBackslashes(strFolder);
    const CString strShownDir = WithBackslash(strTarget);
    const QVS_FOLDER_VALUES& v = m_folder;
    const auto folderFailed = [&] {
        Show(Fmt(u"ディレクトリの作成に失敗しました。\n\n%s", SystemError()));
        return 0;
    };
    // The set is made in a folder of its own beside the target and renamed
    // into place once whole, so that the programme's tree never shows a
    // broadcast cut off half-way. What a killed maker left is cleared here.
    const CString strParent = strTarget.Left(std::max(strTarget.ReverseFind(u'\\'), 0));
    QvsSetLastError(0);
    if (!strParent.IsEmpty() && !CreateFolderTree(strParent + u"\\")) return folderFailed();
    QvsRemoveAbandonedMaking(strParent);
    if (!strParent.IsEmpty()) {
        std::vector<CString> held;
        QvsSettleBroadcastCopies(strParent + u"\\", m_pEngine, &held);
        for (const CString& strText : held) Show(strText);
    }
    kw::CHeldFolder work;
    if (!work.Create(QvsMakingPrefix(strTarget))) {
        QvsSetLastError(errno != 0 ? errno : EIO);
        return folderFailed();
    }
    const CString strDir = WithBackslash(work.GetPath());
    // Turns a path in the working folder into the one the file will have after the move, for
    // example "<work>\Event.PRO" into "<target>\Event.PRO". A path from elsewhere is returned
    // unchanged.
    const auto shown = [&](const CString& strPath) {
        return strPath.Left(strDir.GetLength()).CompareNoCase(strDir.GetString()) == 0
                   ? strShownDir + strPath.Mid(strDir.GetLength())
                   : strPath;
    };
    // A failure leaves nothing: the folder goes with `work`.
    const auto fail = [&](const CString& strText) {
        Show(strText);
        return 0;
    };
    // From variant 2 on the folder gets 26 subfolders, A to Z.
    if (Variant() >= 2) {
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
            CString strArea;
            strArea.Format(u"%s%c\\", strDir.GetString(), c);
            if (!CreateFolderTree(strArea)) return fail(Fmt(u"ディレクトリの作成に失敗しました。\n\n%s", SystemError()));
        }
    }

    if (m_pEngine) m_pEngine->SetWorkScPageMaxFlag(v.nPageMaxFlag);
    CString strLock;
    if (!MakeLockFile(work.GetPath(), v.nPageMaxFlag, v.nItemMax, strLock)) return fail(u"ロックファイルの作成に失敗しました。");
    Log(0, 5, Fmt(strName + u" << ロックファイル(Event.PRO)を作成しました >> [%s]", shown(strLock)));

    CQvsScDataEx extension;
    extension.Reset();
    // Values out of range are not written; what Reset has set stays in the file.
    if (IsItemMaxValid(v.nItemMax)) extension.m_nPageMax = v.nItemMax;
    if (IsPageFlagValid(v.nPageMaxFlag)) extension.m_nPageMaxFlag = v.nPageMaxFlag;
    extension.m_strNextTitleFlag = v.strNextTitleFlag;
    extension.SetFolder(strDir);
    QvsSetLastError(0);
    if (!extension.Save()) {
        Log(2, 0, Fmt(u"プレイリスト拡張データの作成に失敗しました。[%s][%s]", shown(extension.GetFilePath()), SystemError()));
        return fail(u"プレイリスト拡張データの書き込みに失敗しました。");
    }
    Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ(EventEx.DAT)を作成しました >> [%s]", shown(extension.GetFilePath())));

    CKWFileDBAccess events(CKWFileDBAccess::programmeBuild);
    events.SetKind(u"EE2");
    events.m_nBlockLimit = v.nItemMax;
    const CString strEvents = strDir + u"EventEx2.dat2";
    if (!events.CreateDBFile(strEvents.GetString()))
        return fail(Fmt(u"プレイリスト拡張2データの書き込みオープンに失敗しました。\n%s", events.GetErrorText()));
    events.CloseFile();
    Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ2(EventEx2.DAT)を作成しました >> [%s]", shown(strEvents)));

    CString strError;
    if (!MakeItemFiles(strDir, v.nItemMax, strName, strError)) {
        Log(2, 5, strError);
        return 0;
    }
    Log(0, 5, strName + u" << 素材ＤＢ(ItemDataxxx.DAT)を作成しました >>");

    CQvsScData playlist;
    playlist.m_nRetryCount = kAttempts - 1;
    playlist.m_nRetryWait = static_cast<int>(kWaitMs);
    SetPlaylistPath(playlist, work.GetPath());
    playlist.m_nEntriesPerPage = ItemsPerPage(v.nPageMaxFlag);
    // The playlist has at least 40 pages, even if the item maximum is smaller: 30 gives 40, while
    // 100 stays 100.
    playlist.m_nPageCount = v.nItemMax > 40 ? v.nItemMax : 40;
    if (!playlist.AllocItems() || !playlist.Save()) return fail(u"プレイリストの作成に失敗しました。");
    // The move comes after the last file is saved, since from then on the programme's tree shows
    // the broadcast.
    if (!work.MoveTo(strTarget)) {
        QvsSetLastError(errno != 0 ? errno : EIO);
        return folderFailed();
    }
    Log(0, 5, Fmt(strName + u" << プレイリストデータ(Event.QVS)を作成しました >> [%s]", shown(playlist.GetFileName())));
    return 1;
}

// Changes only the NEXT title flags of an existing broadcast. The page values are handed over as
// defaults for a file that lacks them and do not replace what it holds.
int CQvsBroadcastWriter::UpdateSingleFolder(const CString& strFolder)
{
    CQvsScDataEx extension;
    if (IsItemMaxValid(m_folder.nItemMax)) extension.m_nDefaultPageMax = m_folder.nItemMax;
    if (IsPageFlagValid(m_folder.nPageMaxFlag)) extension.m_nDefaultPageMaxFlag = m_folder.nPageMaxFlag;
    const CString strDir = WithBackslash(strFolder);
    extension.SetFolder(strDir);
    const CString strPath = extension.GetFilePath();
    QvsSetLastError(0);
    // Saving depends on a successful load, so a file that could not be read is not overwritten
    // with defaults.
    bool bDone = extension.Load() != 0;
    if (bDone) {
        extension.m_strNextTitleFlag = m_folder.strNextTitleFlag;
        extension.SetFolder(strDir);
        bDone = extension.Save() != 0;
    }
    if (!bDone) {
        Log(2, 0, Fmt(u"プレイリスト拡張データの更新に失敗しました。[%s][%s]", strPath, SystemError()));
        Show(u"プレイリスト拡張データの書き込みに失敗しました。");
        return 0;
    }
    Log(0, 5, Fmt(Owner(u"::WriteData << プレイリスト拡張データ(EventEx.DAT)を作成しました >> [%s]"), strPath));
    return 1;
}

// Loads one extension file of the line folder (pszLetter null: "EventEx.Dat",
// else that pattern file) with page 4's values for what the file lacks,
// sets page 4's NEXT title flags and saves it.
int CQvsBroadcastWriter::UpdateExtension(const CString& strFolder, const char16_t* pszLetter, CString& strPath) const
{
    CQvsScDataEx extension;
    if (IsItemMaxValid(m_line.nItemMax)) extension.m_nDefaultPageMax = m_line.nItemMax;
    if (IsPageFlagValid(m_line.nPageMaxFlag)) extension.m_nDefaultPageMaxFlag = m_line.nPageMaxFlag;
    // The target is set once before loading and again before saving, both times through the same
    // choice, so that the pattern file read is also the one written.
    const auto point = [&] {
        if (pszLetter) extension.SetFolderLine(strFolder, pszLetter);
        else extension.SetFolder(strFolder);
    };
    point();
    // The path is handed out before the load, so that the caller's message can name the file when
    // loading fails.
    strPath = extension.GetFilePath();
    QvsSetLastError(0);
    if (!extension.Load()) return 0;
    extension.m_strNextTitleFlag = m_line.strNextTitleFlag;
    point();
    return extension.Save();
}

// Mode 0 makes the files directly in the final folder, which is why strFolder is passed twice;
// mode 1 updates existing ones. Any other mode does nothing and counts as success.
int CQvsBroadcastWriter::MakeOtherFile(IQvsBroadcastProgress& progress, int nMode, const CString& strFolder,
                                       CString& strError)
{
    if (nMode == 0) return MakeLineFiles(progress, strFolder, strFolder, strError);
    if (nMode == 1) return UpdateLineFiles(progress, strFolder, strError);
    return 1;
}

// Writes the files of one line into strWork. strFolder is the final path and serves the texts and
// the question which line this is. A failure fills strError and leaves the message box to the
// caller.
int CQvsBroadcastWriter::MakeLineFiles(IQvsBroadcastProgress& progress, const CString& strFolder,
                                       const CString& strWork, CString& strError)
{
    const CString strName = Owner(u"::MakeOtherFile");
    const CString strDir = WithBackslash(strWork);
    const CString strShownDir = WithBackslash(strFolder);
    // Texts name the files where they will stand, whatever folder they are
    // written in first.
    const auto shown = [&](const CString& strPath) {
        return strPath.Left(strDir.GetLength()).CompareNoCase(strDir.GetString()) == 0
                   ? strShownDir + strPath.Mid(strDir.GetLength())
                   : strPath;
    };
    const QVS_LINE_VALUES& v = m_line;
    const auto step = [&](const char16_t* pszFormat) {
        progress.SetStepText(Fmt(pszFormat, progress.GetLineText()));
        progress.PumpMessages();
    };
    // Every failure of a creation removes the folder, so that the next
    // attempt finds it missing and starts again.
    const auto fail = [&](const CString& strText, const CString& strLog) {
        // The log text arrives here already formatted, with the system error in it, so deleting
        // the tree cannot change the error reported.
        strError = strText;
        Log(2, 5, strLog);
        DeleteFolderTree(WithoutBackslashes(strWork));
        return 0;
    };

    step(u"系統\u3000[%s] ロックファイルの作成(Event.PRO)中");
    if (m_pEngine) m_pEngine->SetWorkScPageMaxFlag(v.nPageMaxFlag);
    CString strLock;
    if (!MakeLockFile(strWork, v.nPageMaxFlag, v.nItemMax, strLock)) {
        const CString strText = Fmt(u"ロックファイルの作成に失敗しました。[%s]", shown(strLock));
        return fail(strText, strText);
    }
    Log(0, 5, Fmt(strName + u" << ロックファイル(Event.PRO)を作成しました >> [%s]", shown(strLock)));

    step(u"系統\u3000[%s] プレイリスト拡張データの作成(EventEx.DAT)中");
    CQvsScDataEx extension;
    extension.Reset();
    if (IsItemMaxValid(v.nItemMax)) extension.m_nPageMax = v.nItemMax;
    if (IsPageFlagValid(v.nPageMaxFlag)) extension.m_nPageMaxFlag = v.nPageMaxFlag;
    extension.m_strNextTitleFlag = v.strNextTitleFlag;
    extension.SetFolder(strDir);
    const CString strExtension = extension.GetFilePath();
    QvsSetLastError(0);
    if (!extension.Save())
        return fail(Fmt(u"プレイリスト拡張データの作成に失敗しました。[%s]", shown(strExtension)),
                    Fmt(u"プレイリスト拡張データの作成に失敗しました。[%s][%s]", shown(strExtension), SystemError()));
    Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ(EventEx.DAT)を作成しました >> [%s]", shown(strExtension)));

    // Variant 4 also keeps pattern files. A new line starts with pattern A alone, as an exact copy
    // of the extension file just saved, so that file must be complete by now.
    if (Variant() == 4) {
        step(u"系統\u3000[%s] プレイリスト拡張データの作成(EventEx-A.DAT)中");
        const CString strPattern = strDir + u"EventEx-A.DAT";
        bool bCopied = false;
        int nError = 0;
        for (int i = 0; i < kAttempts && !bCopied; ++i) {
            if (i > 0) Sleep(kWaitMs);
            // errno is cleared before the copy and saved right after it, because the Sleep or the
            // next attempt could change it. Only the error of the last attempt is reported.
            errno = 0;
            bCopied = kw::ShellCopyFile(strExtension, strPattern);
            nError = errno != 0 ? errno : EIO;
        }
        if (!bCopied) {
            const CString strText =
                Fmt(u"プレイリスト拡張データのパターンAファイル作成に失敗しました。[%s]", GetSystemErrorText(nError));
            return fail(strText, strText);
        }
        Log(0, 5, Fmt(strName + u" << プレイリスト拡張データのパターンAファイル(EventEx-A.DAT)を作成しました >> [%s]",
                      shown(strPattern)));
    }

    step(u"系統\u3000[%s] プレイリスト拡張データの作成(EventEx2.DAT2)中");
    CKWFileDBAccess events(CKWFileDBAccess::programmeBuild);
    events.SetKind(u"EE2");
    events.m_nBlockLimit = v.nItemMax;
    const CString strEvents = strDir + u"EventEx2.dat2";
    if (!events.CreateDBFile(strEvents.GetString())) {
        const CString strText = Fmt(u"プレイリスト拡張2データの作成に失敗しました。[%s]", events.GetErrorText());
        return fail(strText, strText);
    }
    events.CloseFile();
    Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ2(EventEx2.DAT2)を作成しました >> [%s]", shown(strEvents)));

    // In variant 5 the lines share the item files of the first used line, so the others get none.
    // The test needs strFolder, as the line is read from the final name.
    if (Variant() != 5 || IsFirstUsedLine(strFolder)) {
        step(u"系統\u3000[%s] 素材DBの作成(ItemDataxxx.DAT)中");
        CString strText;
        if (!MakeItemFiles(strDir, v.nItemMax, strName, strText)) return fail(strText, strText);
        Log(0, 5, strName + u" << 素材ＤＢ(ItemDataxxx.DAT)を作成しました >>");
    }

    step(u"系統\u3000[%s] プレイリストデータの作成(Event.QVS)中");
    CQvsScData playlist;
    playlist.m_nRetryCount = kAttempts - 1;
    playlist.m_nRetryWait = static_cast<int>(kWaitMs);
    SetPlaylistPath(playlist, strWork);
    playlist.m_nEntriesPerPage = ItemsPerPage(v.nPageMaxFlag);
    playlist.m_nPageCount = v.nItemMax;
    if (m_pEngine) {
        m_pEngine->SetWorkScPageMaxFlag(v.nPageMaxFlag);
        m_pEngine->SetWorkDivMax(v.nItemMax);
    }
    // The playlist is saved last on purpose: RunBranch takes a line folder without Event.QVS as
    // unfinished, so the file must not appear before the others are done.
    if (!playlist.AllocItems() || !playlist.Save()) {
        const CString strText = Fmt(u"プレイリストの作成に失敗しました。[%s]", shown(playlist.GetFileName()));
        return fail(strText, strText);
    }
    Log(0, 5, Fmt(strName + u" << プレイリストデータ(Event.QVS)を作成しました >> [%s]", shown(playlist.GetFileName())));
    return 1;
}

// Brings the extension files of an existing line to the NEXT title flags in m_line. Unlike in
// MakeLineFiles, a failure does not delete the folder, since it holds a broadcast's existing data.
int CQvsBroadcastWriter::UpdateLineFiles(IQvsBroadcastProgress& progress, const CString& strFolder,
                                         CString& strError)
{
    const CString strName = Owner(u"::MakeOtherFile");
    const CString strDir = WithBackslash(strFolder);
    const auto step = [&](const char16_t* pszFormat) {
        progress.SetStepText(Fmt(pszFormat, progress.GetLineText()));
        progress.PumpMessages();
    };
    const auto fail = [&](const CString& strPath) {
        strError = Fmt(u"プレイリスト拡張データの更新に失敗しました。[%s]", strPath);
        Log(2, 5, Fmt(u"プレイリスト拡張データの更新に失敗しました。[%s][%s]", strPath, SystemError()));
        return 0;
    };
    step(u"系統\u3000[%s] プレイリスト拡張データの更新(EventEx.DAT)中");
    CString strPath;
    if (!UpdateExtension(strDir, nullptr, strPath)) return fail(strPath);
    Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ(EventEx.DAT)を更新しました >> [%s]", strPath));
    if (Variant() != 4) return 1;
    for (const char16_t* pszLetter : {u"A", u"B", u"C"}) {
        step(u"系統\u3000[%s] プレイリスト拡張データの更新(EventEx-xx.DAT)中");
        // Pattern files are optional: one that is missing is skipped and not created, so a line
        // with only pattern A gets two files updated, EventEx.Dat and that one.
        if (!PathExists(strDir + u"EventEx-" + pszLetter + u".Dat")) continue;
        if (!UpdateExtension(strDir, pszLetter, strPath)) return fail(strPath);
        Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ(EventEx-xx.DAT)を更新しました >> [%s]", strPath));
    }
    return 1;
}

// Does the work of UpdateLineFiles without progress texts, for a line folder that was copied.
// strError is emptied first and stays empty on success.
int CQvsBroadcastWriter::MakeOtherFile(const CString& strFolder, CString& strError)
{
    strError.Empty();
    const CString strName = Owner(u"::MakeOtherFile");
    const CString strDir = WithBackslash(strFolder);
    // A line folder copied for a new broadcast goes again when its files
    // cannot be brought to this broadcast's flags.
    const auto fail = [&](const char16_t* pszText, const char16_t* pszLog, const CString& strPath) {
        strError = Fmt(pszText, strPath);
        // Logged before the folder is deleted, because SystemError must still find the error of
        // the failed update.
        Log(2, 5, Fmt(pszLog, strPath, SystemError()));
        // Only a newly created broadcast loses the folder; with any other value of m_nCreate it
        // stays as it is.
        if (m_nCreate == 1) DeleteFolderTree(WithoutBackslashes(strFolder));
        return 0;
    };
    CString strPath;
    if (!UpdateExtension(strDir, nullptr, strPath))
        return fail(u"プレイリスト拡張データの更新に失敗しました。[%s]", u"プレイリスト拡張データの更新に失敗しました。[%s][%s]",
                    strPath);
    Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ(EventEx.DAT)を更新しました >> [%s]", strPath));
    if (Variant() != 4) return 1;
    for (const char16_t* pszLetter : {u"A", u"B", u"C"}) {
        if (!PathExists(strDir + u"EventEx-" + pszLetter + u".Dat")) continue;
        if (!UpdateExtension(strDir, pszLetter, strPath))
            return fail(u"プレイリスト拡張データの作成に失敗しました。[%s]",
                        u"プレイリスト拡張データの作成に失敗しました。[%s][%s]", strPath);
        Log(0, 5, Fmt(strName + u" << プレイリスト拡張データ(EventEx-xx.DAT)を作成しました >> [%s]", strPath));
    }
    return 1;
}
