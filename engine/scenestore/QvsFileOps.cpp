// The scene store is shared by several workstations at once, so every file
// operation of a save goes through these: the save lock, removal and
// renaming with retries, folder copies (band-limited so a large caption
// does not saturate the network), relative paths and the save's error log.
// Every wait and tick goes through the replaceable clock.

#include "engine/scenestore/QvsFile.h"

#include <cstdarg>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "system/base/QvsFileLock.h"
#include "system/base/VyrEventKind.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kSaveLockFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive;
constexpr uint64_t kSaveLockPatience = 60000;
constexpr DWORD kSaveLockWait = 500;
constexpr int kFileTries = 3;
constexpr DWORD kFileWait = 300;
constexpr int kTempCopyTries = 4;
constexpr DWORD kTempCopyWait = 500;
constexpr int kImageTries = 4;
constexpr size_t kCopyChunk = 64 * 1024;

// One band-limited file copy: the limit and where the copy stands.
struct COPY_CONTEXT {
    int nLimit = 0;             // KiB per second
    uint64_t nStartTick = 0;
    uint64_t nLastTick = 0;
    int64_t nLastBytes = 0;
    std::mutex cs;
};

// Keeps the average rate from the file's start at or below the limit.
void CopyProgress(COPY_CONTEXT& ctx, int64_t nTransferred)
{
    std::unique_lock lock(ctx.cs);
    if (ctx.nLimit <= 0) return;
    const uint64_t nNow = GetTickCount64();
    if (nNow < ctx.nStartTick) return;
    const int64_t nDue = static_cast<int64_t>(ctx.nStartTick) +
                         nTransferred * 1000 / (static_cast<int64_t>(ctx.nLimit) * 1024);
    const int32_t nWait = static_cast<int32_t>(nDue - static_cast<int64_t>(nNow));
    lock.unlock();
    if (nWait > 0) Sleep(static_cast<DWORD>(nWait));
    lock.lock();
    ctx.nLastTick = nNow;
    ctx.nLastBytes = nTransferred;
}

// Copies a file over the target at the context's rate; the target is
// replaced whole or left as it was.
bool CopyFileLimited(const CString& strFrom, const CString& strTo, COPY_CONTEXT& ctx)
{
    CFile in;
    if (!in.Open(strFrom, CFile::modeRead | CFile::shareDenyWrite)) return false;
    kw::CTempBeside out;
    if (kw::CreateTempBeside(strTo, out) != CFileException::none) return false;
    try {
        std::vector<char> buffer(kCopyChunk);
        int64_t nTotal = 0;
        for (;;) {
            const UINT n = in.Read(buffer.data(), static_cast<UINT>(buffer.size()));
            if (n == 0) break;
            out.m_file.Write(buffer.data(), n);
            nTotal += n;
            CopyProgress(ctx, nTotal);
        }
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return kw::CommitTempFile(out) == CFileException::none;
}

bool IsFolder(const CString& strPath)
{
    std::error_code ec;
    return fs::is_directory(kw::LocalPath(strPath), ec);
}

bool HasWildcard(const CString& strName) { return strName.FindOneOf(u"*?") >= 0; }

// Copies a file or a whole folder onto the target, merging into folders
// that exist and overwriting files, as the shell's copy does.
bool CopyEntry(const fs::path& from, const CString& strTo)
{
    std::error_code ec;
    if (fs::is_directory(from, ec)) {
        const int nMade = kw::ShellCreateFolder(strTo);
        if (nMade != 0 && nMade != 183) return false;
        bool bOk = true;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            bOk = CopyEntry(it->path(), strTo + u"\\" + CString(it->path().filename().string())) && bOk;
        return bOk && !ec;
    }
    return kw::ShellCopyFile(CString(from.string()), strTo);
}

// One pair of a shell copy: a source whose name holds a wildcard copies
// every match into the target folder.
bool CopyPair(const CString& strFrom, const CString& strTo, bool bFolderTarget)
{
    CString strName, strExt;
    kw::SplitPath(strFrom, nullptr, nullptr, &strName, &strExt);
    const CString strDir = strFrom.Left(std::max(strFrom.ReverseFind(u'\\'), strFrom.ReverseFind(u'/')) + 1);
    const CString strPattern = strName + strExt;
    CString strTarget = strTo;
    strTarget.TrimRight(u"\\/");
    if (HasWildcard(strPattern)) {
        const int nMade = kw::ShellCreateFolder(strTarget);
        if (nMade != 0 && nMade != 183) return false;
        std::error_code ec;
        fs::directory_iterator it(kw::LocalPath(strDir), ec);
        if (ec) return false;
        bool bOk = true;
        for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            const CString strEntry(it->path().filename().string());
            if (!kw::ShellNameMatches(strEntry.str(), strPattern.str())) continue;
            bOk = CopyEntry(it->path(), strTarget + u"\\" + strEntry) && bOk;
        }
        return bOk && !ec;
    }
    std::error_code ec;
    const fs::path from(kw::LocalPath(strFrom));
    if (!fs::exists(from, ec)) return false;
    if (bFolderTarget && IsFolder(strTarget)) strTarget += u"\\" + strPattern;
    // Missing folders of the target are made, as the shell makes them.
    const int nSep = std::max(strTarget.ReverseFind(u'\\'), strTarget.ReverseFind(u'/'));
    if (nSep > 0 && !IsFolder(strTarget.Left(nSep))) kw::ShellCreateFolder(strTarget.Left(nSep));
    return CopyEntry(from, strTarget);
}

CString WithoutTrailingSeparators(CString str)
{
    while (!str.IsEmpty() && (str.Right(1) == u"\\" || str.Right(1) == u"/")) str = str.Left(str.GetLength() - 1);
    return str;
}

} // namespace

// ---- Save lock ----

int CQvsFile::Lock(CFile& file, const CString& strFolder, const CString& strName)
{
    CString strPath;
    strPath.Format(u"%s\\%s.iolock", strFolder.GetString(), strName.GetString());
    const uint64_t nStart = GetTickCount64();
    for (;;) {
        // A path that no longer names the file locked (its holder deleted
        // it meanwhile) is opened again at once.
        int nCause = CFileException::none;
        if (CQvsFileLock::OpenNamed(file, strPath, kSaveLockFlags, &nCause)) return 1;
        // Only another holder goes away: a lock file that cannot be made
        // at all (a name past the file system's length, a folder gone) would
        // keep the caller waiting the whole patience for nothing.
        if (nCause != CFileException::sharingViolation && nCause != CFileException::lockViolation) return 0;
        Sleep(kSaveLockWait);
        if (GetTickCount64() - nStart >= kSaveLockPatience) return 0;
    }
}

void CQvsFile::Unlock(CFile& file)
{
    // The name goes while the lock is still held: closed first, a waiting
    // save could take the file in between and then hold a file without a
    // name while a third save makes and locks a new one.
    if (file.m_hFile != CFile::hFileNull && !file.GetLocalPath().empty() && file.IsNamedByPath()) {
        std::error_code ec;
        fs::remove(file.GetLocalPath(), ec);
    }
    file.Abort();
}

// ---- Removal, renaming, copies ----

bool CQvsFile::_remove_retry(const CString& strPath)
{
    std::error_code ec;
    const std::string strLocal = kw::LocalPath(strPath);
    if (!fs::exists(fs::symlink_status(strLocal, ec))) return true;
    WriteLogFormat(0, u"ファイル(%s)の削除", strPath.GetString());
    for (int i = 0; i < kFileTries; ++i) {
        if (i > 0) Sleep(kFileWait);
        try {
            CFile::Remove(strPath);
            return true;
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    WriteLogFormat(2, u"ファイル(%s)の削除失敗", strPath.GetString());
    return false;
}

bool CQvsFile::_rename_retry(const CString& strOld, const CString& strNew)
{
    WriteLogFormat(0, u"ファイル(%s)のリネーム(%s)", strOld.GetString(), strNew.GetString());
    for (int i = 0; i < kFileTries; ++i) {
        if (i > 0) Sleep(kFileWait);
        try {
            CFile::Rename(strOld, strNew);
            return true;
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    WriteLogFormat(2, u"ファイル(%s)のリネーム失敗(%s)", strOld.GetString(), strNew.GetString());
    return false;
}

int CQvsFile::CopyFiles(const CStringArray& arrFrom, const CStringArray& arrTo)
{
    if (arrFrom.size() != arrTo.size() || arrFrom.empty()) return 0;
    const bool bFolderTarget = arrTo.size() == 1;
    bool bOk = true;
    for (size_t i = 0; i < arrFrom.size(); ++i) bOk = CopyPair(arrFrom[i], arrTo[i], bFolderTarget) && bOk;
    return bOk ? 1 : 0;
}

int CQvsFile::DeleteFolder(const CString& strFolder)
{
    const CString strPath = WithoutTrailingSeparators(strFolder);
    if (strPath.IsEmpty() || strPath.GetLength() >= MAX_PATH) return 0;
    const std::string strLocal = kw::LocalPath(strPath);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(strLocal, ec))) return 0;
    fs::remove_all(strLocal, ec);
    return ec ? 0 : 1;
}

bool CQvsFile::CreateTempFolder()
{
    if (IsFolder(m_strTempFolder)) DeleteFolder(m_strTempFolder);
    return kw::ShellCreateFolder(WithoutTrailingSeparators(m_strTempFolder)) == 0;
}

void CQvsFile::DeleteTempFolder()
{
    if (!m_strTempFolder.IsEmpty() && IsFolder(m_strTempFolder)) DeleteFolder(m_strTempFolder);
}

bool CQvsFile::CopyFolderFromTemp(const CString& strFrom, const CString& strTo)
{
    for (int n = 1; n <= kTempCopyTries; ++n) {
        const bool bOk = m_nBandLimit == 0 ? CopyFiles({strFrom + u"*"}, {strTo}) != 0
                                           : CopyFolderBandLimit(strFrom, strTo);
        if (bOk) return true;
        WriteLogFormat(1, u"テンポラリからのコピー(%s → %s) リトライ%d", strFrom.GetString(), strTo.GetString(), n);
        Sleep(kTempCopyWait);
    }
    return false;
}

bool CQvsFile::CopyFolderBandLimit(const CString& strFrom, const CString& strTo)
{
    std::error_code ec;
    fs::directory_iterator it(kw::LocalPath(strFrom), ec);
    if (ec) return true;
    CStringArray arrFolders;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const CString strEntry(it->path().filename().string());
        const CString strTarget = strTo + strEntry;
        if (it->is_directory(ec)) {
            if (!IsFolder(strTarget)) kw::ShellCreateFolder(strTarget);
            if (!IsFolder(strTarget)) return false;
            // An existing target folder is copied into too, as the plain
            // shell copy merges into it: both paths leave the same store.
            arrFolders.push_back(strEntry);
            continue;
        }
        COPY_CONTEXT ctx;
        ctx.nLimit = m_nBandLimit;
        ctx.nStartTick = ctx.nLastTick = GetTickCount64();
        if (!CopyFileLimited(strFrom + strEntry, strTarget, ctx)) return false;
    }
    for (const CString& strName : arrFolders)
        if (!CopyFolderBandLimit(strFrom + strName + u"\\", strTo + strName + u"\\")) return false;
    return true;
}

// ---- Paths ----

CString CQvsFile::AbsoluteToRelativePath(const CString& strPath, const CString& strBase)
{
    if (strBase.IsEmpty() || strPath.Left(strBase.GetLength()).CompareNoCase(strBase) != 0) return strPath;
    char16_t szRelative[MAX_PATH] = {};
    if (PathRelativePathToW(szRelative, strBase, FILE_ATTRIBUTE_DIRECTORY, strPath, FILE_ATTRIBUTE_NORMAL))
        return CString(szRelative);
    return strPath;
}

CString CQvsFile::MakePath(const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszName,
                           const char16_t* pszExt)
{
    char16_t szPath[_MAX_PATH] = {};
    if (_wmakepath_s(szPath, _MAX_PATH, pszDrive, pszDir, pszName, pszExt) != 0) return CString();
    return CString(szPath);
}

CString CQvsFile::PathRenameExt(const CString& strPath, const char16_t* pszExt)
{
    CString strDrive, strDir, strName;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
    return MakePath(strDrive, strDir, strName, pszExt);
}

int CQvsFile::GetEventPathType(const VYR_EVENT_INFO_W& info) { return VyrEventFileKind(info); }

// ---- Pictures and the save log ----

int CQvsFile::SaveImageFile(const CString& strPath, CKWFrameBuffer* pFb)
{
    WriteLogFormat(0, u"画像ファイル(%s)の保存", strPath.GetString());
    for (int i = 0; i < kImageTries; ++i) {
        if (CImgFile().SaveImage(pFb, strPath.GetString()) == 0) return 1;
        Sleep(kFileWait);
    }
    AddErrorLog(strPath, u"画像ファイル(%s)の保存に失敗しました。");
    return 0;
}

void CQvsFile::AddErrorLog(const CString& strPath, const char16_t* pszFormat)
{
    const CString strTrimmed = WithoutTrailingSeparators(strPath);
    const int nSep = std::max(strTrimmed.ReverseFind(u'\\'), strTrimmed.ReverseFind(u'/'));
    const CString strName = strTrimmed.Mid(nSep + 1);
    CString strMsg;
    strMsg.Format(pszFormat, strName.GetString());
    m_arrErrorPath.push_back(strPath);
    m_arrErrorMsg.push_back(strMsg);
    CVyrLog::AddGlobalLog(2, 0, u"SAVE", strMsg, 1);
}

void CQvsFile::WriteLog(int nLevel, const CString& strText)
{
    CString str = strText;
    str.Replace(u"\n", u"");
    CVyrLog::AddGlobalLog(nLevel, 0, u"FILE", str, 1);
}

void CQvsFile::WriteLogFormat(int nLevel, const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString str;
    str.FormatV(pszFormat, args);
    va_end(args);
    CVyrLog::AddGlobalLog(nLevel, 0, u"FILE", str, 0);
}
