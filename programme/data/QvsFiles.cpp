/*
 * Walks and changes the scene store's folder trees and passes the cause of a failure through one
 * per-thread error value. Listings, the tree functions and DeleteFolderTree all rest on
 * ListFolder, which separates real folders from everything else. Deletion goes down the tree, and
 * RemoveWithRetry calls RemovePath for each entry. std::filesystem gets paths mapped by
 * kw::LocalPath, while file removal and renames go through CFile. The error value must be read on
 * the same thread, before another helper overwrites it. Message boxes go to the installed host or,
 * without one, first to a registered box function.
 */
#include "programme/data/QvsFiles.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxHost.h"
#include "platform/TempFolder.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One value per thread, so a worker's failure cannot replace the cause that another thread is
// about to report.
thread_local int t_nLastError = 0;

// The two retry loops wait after every failed attempt, the last included, so an operation that
// keeps failing blocks its thread for about 5 x 100 ms = 500 ms.
constexpr int kAttempts = 5;
constexpr char16_t kMakingMark[] = u".kwmake.";
constexpr char16_t kCopyingMark[] = u".kwcopy.";
constexpr DWORD kRetryWaitMs = 100;

bool IsSeparator(char16_t ch) { return ch == u'\\' || ch == u'/'; }

// Removes every trailing backslash but no trailing slash. A drive root "D:\" becomes "D:", and a
// path of backslashes alone becomes empty.
CString WithoutTrailingBackslashes(const CString& strPath)
{
    CString s(strPath);
    s.TrimRight(u'\\');
    return s;
}

struct CListing {
    bool bListed = false;          // the folder could be opened
    CStringArray aFolders;         // full paths
    CStringArray aFiles;           // full paths; links count as files
    CStringArray aFolderNames;
};

// One folder's entries, sorted without regard to case (exact order breaks
// ties, so the result never depends on the file system's order).
CListing ListFolder(const CString& strFolder)
{
    // A folder that cannot be opened gives an empty result with bListed false and the cause
    // stored, so callers can tell it from an empty folder.
    CListing r;
    std::error_code ec;
    fs::directory_iterator it(kw::LocalPath(strFolder), ec);
    if (ec) { QvsSetLastError(ec.value()); return r; }
    r.bListed = true;
    struct CEntry { CString strName; bool bFolder; };
    std::vector<CEntry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code ecType;
        // symlink_status looks at the link itself. A link to a folder therefore counts as a file,
        // and the recursive callers never descend through it.
        const bool bFolder = it->symlink_status(ecType).type() == fs::file_type::directory;
        entries.push_back({CString(it->path().filename().string()), bFolder});
    }
    std::sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) {
        const int n = a.strName.CompareNoCase(b.strName);
        return n != 0 ? n < 0 : a.strName < b.strName;
    });
    // strFolder must come without a trailing backslash, because one is put in front of every name
    // here.
    for (const CEntry& e : entries) {
        const CString strPath = strFolder + u"\\" + e.strName;
        if (e.bFolder) {
            r.aFolders.push_back(strPath);
            r.aFolderNames.push_back(e.strName);
        } else {
            r.aFiles.push_back(strPath);
        }
    }
    return r;
}

void Append(CStringArray& to, const CStringArray& from) { to.insert(to.end(), from.begin(), from.end()); }

// Linux needs the folder's search bit to reach its entries; a link's own
// permissions mean nothing, and changing them would change its target.
bool MakeWritable(const std::string& strLocal, fs::file_type type)
{
    if (type == fs::file_type::symlink) return true;
    // The bits are added to those already set; nothing is taken away from the entry's permissions.
    fs::perms add = fs::perms::owner_read | fs::perms::owner_write;
    if (type == fs::file_type::directory) add |= fs::perms::owner_exec;
    std::error_code ec;
    fs::permissions(strLocal, add, fs::perm_options::add, ec);
    if (ec) { QvsSetLastError(ec.value()); return false; }
    return true;
}

// The error is cleared before each attempt, so after a failure it holds the cause of the fifth
// attempt and not of an earlier one.
int RemoveWithRetry(const CString& strPath)
{
    for (int i = 0; i < kAttempts; ++i) {
        QvsSetLastError(0);
        if (RemovePath(strPath)) return 1;
        Sleep(kRetryWaitMs);
    }
    return 0;
}

struct CErrorText { int nError; const char16_t* pszText; };
constexpr CErrorText s_errorTexts[] = {
    {ENOENT, u"ファイルが見つかりません。"},
    {ENOTDIR, u"パスが見つかりません。"},
    {EACCES, u"アクセスが拒否されました。"},
    {EPERM, u"アクセスが拒否されました。"},
    {EROFS, u"アクセスが拒否されました。"},
    {EBUSY, u"ほかのプロセスが使用中のため、アクセスできません。"},
    {EAGAIN, u"ファイルがロックされているため、アクセスできません。"},
    {EEXIST, u"同じ名前のファイルまたはフォルダが既に存在します。"},
    {ENOTEMPTY, u"フォルダが空ではありません。"},
    {ENOSPC, u"ディスクの空き領域が不足しています。"},
    {EDQUOT, u"ディスクの空き領域が不足しています。"},
};

} // namespace

int QvsGetLastError() { return t_nLastError; }
void QvsSetLastError(int nError) { t_nLastError = nError; }

int ListSubFolderNames(CStringArray& array, const CString& strFolder)
{
    // Only a mark at the very start of a name hides the folder: ".kwcopy.NEWS.x" is left out,
    // "NEWS.kwcopy.x" is listed. Names already in the array stay and count in the result.
    for (const CString& strName : ListFolder(WithoutTrailingBackslashes(strFolder)).aFolderNames)
        if (strName.Find(kMakingMark) != 0 && strName.Find(kCopyingMark) != 0) array.push_back(strName);
    return static_cast<int>(array.size());
}

CString QvsMakingPrefix(const CString& strFolder)
{
    const CString strPath = WithoutTrailingBackslashes(strFolder);
    // Finds the last separator of either kind. Without one nSplit ends at -1, so Left(0) is empty
    // and "NEWS" gives ".kwmake.NEWS".
    int nSplit = strPath.GetLength() - 1;
    while (nSplit >= 0 && !IsSeparator(strPath[nSplit])) --nSplit;
    return strPath.Left(nSplit + 1) + kMakingMark + strPath.Mid(nSplit + 1);
}

CString QvsCopyingPrefix(const CString& strFolder)
{
    const CString strPath = WithoutTrailingBackslashes(strFolder);
    int nSplit = strPath.GetLength() - 1;
    while (nSplit >= 0 && !IsSeparator(strPath[nSplit])) --nSplit;
    return strPath.Left(nSplit + 1) + kCopyingMark + strPath.Mid(nSplit + 1);
}

const char16_t* QvsCopyingMark() { return kCopyingMark; }

void QvsRemoveAbandonedMaking(const CString& strFolder)
{
    kw::CHeldFolder::RemoveAbandonedUnder(strFolder, CString(kMakingMark).ToUtf8().c_str());
}

int ListFolderFiles(const CString& strFolder, CStringArray& array)
{
    const CString strF = WithoutTrailingBackslashes(strFolder);
    array.push_back(strF);
    Append(array, ListFolder(strF).aFiles);
    return static_cast<int>(array.size());
}

// For a folder X with a file f and a subfolder S, folders first gives X, X\f, X\S; the other order
// gives X\S, X\f, X.
int ListFolderTree(const CString& strFolder, CStringArray& array, int bFoldersFirst)
{
    const CString strF = WithoutTrailingBackslashes(strFolder);
    const CListing listing = ListFolder(strF);
    CStringArray aSub;
    // The subtrees are gathered in an array of their own, since in one of the two orders they must
    // follow this folder's files.
    for (const CString& strSub : listing.aFolders) ListFolderTree(strSub, aSub, bFoldersFirst);
    if (bFoldersFirst) {
        array.push_back(strF);
        Append(array, listing.aFiles);
        Append(array, aSub);
    } else {
        Append(array, aSub);
        Append(array, listing.aFiles);
        // A folder that could not be opened may still hold entries missing from the list, so it is
        // not offered for deletion. The folders-first order names it all the same.
        if (listing.bListed) array.push_back(strF);
    }
    return static_cast<int>(array.size());
}

int PathExists(const CString& strPath)
{
    // The link itself is asked, so a link whose target is gone still exists. An entry whose status
    // cannot be read counts as missing.
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(kw::LocalPath(WithoutTrailingBackslashes(strPath)), ec);
    return fs::exists(st) ? 1 : 0;
}

int CreateFolderTree(const CString& strPath)
{
    // The added backslash ends the last level, so the loop, which acts only at separators, creates
    // that one too.
    const CString strP = WithoutTrailingBackslashes(strPath) + u"\\";
    int nStart = 0;
    // Starts behind the server name, so that the first separator met is the one after the share.
    // For "\\server\share\x" the loop skips "\\server\share" and creates only "\\server\share\x".
    if (strP.GetLength() >= 2 && strP[0] == u'\\' && strP[1] == u'\\') {
        nStart = strP.Find(u'\\', 2);
        if (nStart < 0) return 1;
        ++nStart;
    }
    bool bFirst = true;
    for (int i = nStart; i < strP.GetLength(); ++i) {
        if (!IsSeparator(strP[i])) continue;
        if (bFirst) { bFirst = false; continue; }
        const CString strLevel = strP.Left(i);
        // A level ending in a separator comes from a doubled one, as in "D:\a\\b", and names
        // nothing new.
        if (IsSeparator(strLevel[strLevel.GetLength() - 1]) || PathExists(strLevel)) continue;
        std::error_code ec;
        QvsSetLastError(0);
        // create_directory answers false without an error when the folder is already there, for
        // example when another process made it after the check. Only a set ec is a failure.
        if (!fs::create_directory(kw::LocalPath(strLevel), ec) && ec) {
            QvsSetLastError(ec.value());
            return 0;
        }
    }
    return 1;
}

int RemovePath(const CString& strPath)
{
    const std::string strLocal = kw::LocalPath(strPath);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(strLocal, ec).type();
    // Tested before ec, because the status of a missing entry can come with an error code as well,
    // and missing counts as removed.
    if (type == fs::file_type::not_found) return 1;
    if (ec) { QvsSetLastError(ec.value()); return 0; }
    if (!MakeWritable(strLocal, type)) return 0;
    if (type == fs::file_type::directory) {
        // Removes an empty folder only; one with entries fails here. False without an error means
        // that the folder had already gone.
        if (!fs::remove(strLocal, ec) && ec) { QvsSetLastError(ec.value()); return 0; }
        return 1;
    }
    // Through CFile, so a file another opener holds stays, as on a share.
    try {
        CFile::Remove(CString(strLocal));
    } catch (CFileException* e) {
        // An exception without a system error is stored as EIO, so a failure never leaves 0, which
        // stands for no error.
        QvsSetLastError(e->m_lOsError > 0 ? e->m_lOsError : EIO);
        e->Delete();
        return 0;
    }
    return 1;
}

// Works from the bottom up, since a folder can go only when it is empty. The first entry that
// stays ends the whole run, and what was deleted before it is not restored.
int DeleteFolderTree(const CString& strPath)
{
    const CString strP = WithoutTrailingBackslashes(strPath);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(kw::LocalPath(strP), ec).type();
    if (type == fs::file_type::not_found) return 1;
    // A link named as the tree goes itself; its target is not this tree.
    if (type == fs::file_type::symlink) return RemoveWithRetry(strP);
    if (type != fs::file_type::directory) { QvsSetLastError(ENOTDIR); return 0; }
    const CListing listing = ListFolder(strP);
    for (const CString& strSub : listing.aFolders)
        if (!DeleteFolderTree(strSub)) return 0;
    // A file that could not be removed but is no longer there was deleted by someone else, which
    // serves as well.
    for (const CString& strFile : listing.aFiles)
        if (!RemoveWithRetry(strFile) && PathExists(strFile)) return 0;
    if (PathExists(strP) && !RemoveWithRetry(strP)) return 0;
    return 1;
}

// The source may be held only for a moment, hence the attempts. Each starts with a cleared error,
// so the cause left after a failure is the last attempt's.
int RenameWithRetry(const CString& strFrom, const CString& strTo)
{
    for (int i = 0; i < kAttempts; ++i) {
        QvsSetLastError(0);
        try {
            CFile::Rename(strFrom, strTo);
            return 1;
        } catch (CFileException* e) {
            QvsSetLastError(e->m_lOsError > 0 ? e->m_lOsError : EIO);
            e->Delete();
        }
        Sleep(kRetryWaitMs);
    }
    return 0;
}

CString GetFileNamePart(const CString& strPath)
{
    CString strName, strExt;
    kw::SplitPath(strPath, nullptr, nullptr, &strName, &strExt);
    return strName + strExt;
}

CString GetFolderPart(const CString& strPath)
{
    // For "D:\P1\NEWS\Event.QVS" the folder part loses its last separator, and splitting it again
    // as if it were a file path gives "NEWS". For "D:\Event.QVS" nothing is left of it, and the
    // drive is the answer.
    CString strDrive, strDir;
    kw::SplitPath(strPath, &strDrive, &strDir, nullptr, nullptr);
    while (!strDir.IsEmpty() && IsSeparator(strDir[strDir.GetLength() - 1])) strDir.Delete(strDir.GetLength() - 1);
    if (strDir.IsEmpty()) return strDrive;
    CString strName;
    kw::SplitPath(strDir, nullptr, nullptr, &strName, nullptr);
    return strName;
}

CString GetSystemErrorText(int nError)
{
    for (const CErrorText& e : s_errorTexts)
        if (e.nError == nError) return CString(e.pszText);
    // The C locale's text, whatever locale the program set for its windows.
    static const locale_t s_cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // If the C locale could not be created, the text is empty.
    CString strText(std::string(s_cLocale ? ::strerror_l(nError, s_cLocale) : ""));
    strText.Remove(u'\r');
    strText.Remove(u'\n');
    return strText;
}

int ShowMessageBox(const CString& strText, const CString& strCaption, UINT nType)
{
    // The host shows the box over the program's active window and keeps the
    // other windows from input meanwhile.
    if ((nType & 0xF0) == 0) {
        const UINT nButtons = nType & MB_TYPEMASK;
        // Other button sets, such as Abort/Retry/Ignore, go on without an icon.
        if (nButtons == MB_OK || nButtons == MB_OKCANCEL) nType |= MB_ICONWARNING;
        else if (nButtons == MB_YESNOCANCEL || nButtons == MB_YESNO) nType |= MB_ICONQUESTION;
    }
    return QvsMessageBox(strText, strCaption, nType);
}

namespace {
// Atomic, because the box may be registered on one thread while a worker shows a message.
// QvsMessageBox loads it once, so the pointer it tests is the one it calls.
std::atomic<QvsOwnMessageBox> s_pfnOwnBox{nullptr};
} // namespace

void QvsSetOwnMessageBox(QvsOwnMessageBox pfnBox) { s_pfnOwnBox.store(pfnBox); }

int QvsMessageBox(const CString& strText, const CString& strCaption, UINT nType)
{
    if (KwGetMessageBoxHost() == nullptr)
        if (const QvsOwnMessageBox pfnBox = s_pfnOwnBox.load(); pfnBox != nullptr) {
            const int nAnswer = pfnBox(strText, strCaption, nType);
            if (nAnswer >= 0) return nAnswer;
        }
    return KwMessageBox(strText, strCaption, nType);
}

// The return value decides; an empty strOut does not mean that the text can be stored.
bool CollectNonAnsiChars(const CString& strText, CString& strOut)
{
    strOut.Empty();
    const std::u16string back = kw::Cp932ToUtf16(kw::Utf16ToCp932(strText.str()));
    if (back == strText.str()) return true;
    // With different lengths the positions no longer correspond, so no character can be named and
    // strOut stays empty. The comparison goes by UTF-16 units.
    if (back.size() == strText.str().size()) {
        for (size_t i = 0; i < back.size(); ++i) {
            const char16_t ch = strText.str()[i];
            if (back[i] != ch && strOut.Find(ch) < 0) strOut.AppendChar(ch);
        }
    }
    return false;
}
