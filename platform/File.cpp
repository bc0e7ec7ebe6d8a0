#include "platform/File.h"

#include "platform/CodePage.h"
#include "platform/LocalPathScope.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Share modes between openers.
//
// Windows lets a second open succeed only when its access is allowed by the
// share mode of every earlier open and its own share mode allows the access
// of every earlier open. Open-file-description locks express this exactly
// when each property of an open is a separate lock byte, far beyond any
// real file end: every open takes a read lock on the bytes of what it does
// (access read, access write) and of what it denies (deny read, deny
// write), and then tests for read locks of other openers on the opposite
// bytes (a reader tests "deny read", a denier of writes tests "access
// write", ...). Read locks never conflict with one another, so openers that
// agree coexist; the test sees locks of other open descriptions only, also
// in this process and on other machines of an NFS folder.
//
// What the locks cannot express exactly:
// - Two conflicting openers racing through "lock, then test" may both see
//   each other and both fail with a sharing violation; never both succeed.
//   Callers retry sharing violations, so the race only costs a retry.
// - A read lock needs a readable descriptor, so every open is made
//   read-write or read-only underneath and the access is checked by Read
//   and Write. A file that is writable but not readable for this user is
//   opened write-only and takes no share locks.
// - On a file system without locks the open succeeds without share modes.
namespace {

constexpr off_t kShareBase = 0x7FFFFFFF00000000LL;
// The bytes' places are what every program sharing a store agrees on (a
// build with other places would miss the others' denials), so they stay as
// they were; neighbouring bytes an open takes or tests go in one call.
enum { kAccessRead = 0, kAccessWrite = 1, kDenyRead = 2, kDenyWrite = 3, kShareBytes = 4 };

int LockBytes(int fd, short nType, off_t nFirst, off_t nCount)
{
    struct flock fl {};
    fl.l_type = nType;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareBase + nFirst;
    fl.l_len = nCount;
    return ::fcntl(fd, F_OFD_SETLK, &fl);
}

// True when another open description holds a lock within the bytes.
bool HeldByOther(int fd, off_t nFirst, off_t nCount)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareBase + nFirst;
    fl.l_len = nCount;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

// A byte-range lock of the file's own bytes: 0 or the errno. The share
// locks sit at kShareBase, far past any real range; a range that would
// reach them is refused (EINVAL) rather than allowed to disturb them, and
// so is an empty one, which fcntl would take as "to the end and beyond".
int LockRealRange(int fd, short nType, ULONGLONG dwPos, ULONGLONG dwCount)
{
    const auto nLimit = static_cast<ULONGLONG>(kShareBase);
    if (dwCount == 0 || dwPos >= nLimit || dwCount > nLimit - dwPos) return EINVAL;
    struct flock fl {};
    fl.l_type = nType;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(dwPos);
    fl.l_len = static_cast<off_t>(dwCount);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

// The causes callers branch on; anything unlisted is a generic failure.
constexpr struct { int nErrno; int nCause; } s_errnoCauses[] = {
    {ENOENT, CFileException::fileNotFound},     {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},    {ELOOP, CFileException::badPath},
    {EACCES, CFileException::accessDenied},     {EPERM, CFileException::accessDenied},
    {EROFS, CFileException::accessDenied},      {EISDIR, CFileException::accessDenied},
    {ETXTBSY, CFileException::accessDenied},    {EEXIST, CFileException::accessDenied},
    {EMFILE, CFileException::tooManyOpenFiles}, {ENFILE, CFileException::tooManyOpenFiles},
    {EBADF, CFileException::invalidFile},       {ENOTEMPTY, CFileException::removeCurrentDir},
    {ESPIPE, CFileException::badSeek},          {EIO, CFileException::hardIO},
    {EAGAIN, CFileException::sharingViolation}, {EDEADLK, CFileException::lockViolation},
    {ENOLCK, CFileException::lockViolation},    {ENOSPC, CFileException::diskFull},
    {EDQUOT, CFileException::diskFull},         {EFBIG, CFileException::diskFull},
};

// The operating system's texts for the causes, as callers log them.
constexpr const char16_t* s_causeTexts[] = {
    u"No error occurred.",
    u"An unspecified error occurred.",
    u"The system cannot find the file specified.",
    u"The system cannot find the path specified.",
    u"The system cannot open the file.",
    u"Access is denied.",
    u"The handle is invalid.",
    u"The directory cannot be removed.",
    u"The directory or file cannot be created.",
    u"An attempt was made to move the file pointer before the beginning of the file.",
    u"The request could not be performed because of an I/O device error.",
    u"The process cannot access the file because it is being used by another process.",
    u"The process cannot access the file because another process has locked a portion of the file.",
    u"There is not enough space on the disk.",
    u"Reached the end of the file.",
};

// A missing folder on the way is a bad path, as Windows reports it.
int CauseForOpen(int nErrno, const std::string& strLocal)
{
    if (nErrno == ENOENT) {
        size_t nSlash = strLocal.rfind('/');
        if (nSlash != std::string::npos && nSlash > 0) {
            struct stat st {};
            std::string strParent = strLocal.substr(0, nSlash);
            if (::stat(strParent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return CFileException::badPath;
        }
    }
    return CFileException::OsErrorToException(nErrno);
}

int64_t BirthOrZero(const char* pszPath, int fd)
{
    struct statx sx {};
    int rc = -1;
    if (fd >= 0)
        rc = ::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx);
    else if (pszPath)
        rc = ::statx(AT_FDCWD, pszPath, 0, STATX_BTIME, &sx);
    if (rc == 0 && (sx.stx_mask & STATX_BTIME)) return sx.stx_btime.tv_sec;
    return 0;
}

void FillStatus(CFileStatus& rStatus, const struct stat& st, int64_t nBirth, const CString& strName, bool bWritable)
{
    rStatus = CFileStatus();
    rStatus.m_mtime = st.st_mtim.tv_sec;
    rStatus.m_atime = st.st_atim.tv_sec ? st.st_atim.tv_sec : rStatus.m_mtime;
    rStatus.m_ctime = nBirth ? nBirth : rStatus.m_mtime;
    rStatus.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    if (S_ISDIR(st.st_mode)) rStatus.m_attribute |= CFile::directory;
    if (!bWritable) rStatus.m_attribute |= CFile::readOnly;
    size_t n = std::min<size_t>(strName.GetLength(), std::size(rStatus.m_szFullName) - 1);
    std::memcpy(rStatus.m_szFullName, strName.GetString(), n * sizeof(char16_t));
    rStatus.m_szFullName[n] = 0;
}

// Open descriptions that a sharing check must see are those of the file
// itself; a failed open for the check is no evidence of a holder.
bool LocalFileHeldByOther(const std::string& strLocal)
{
    int fd = ::open(strLocal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bool bHeld = kw::IsShareLockedByOther(fd);
    ::close(fd);
    return bHeld;
}

int CheckTruncateShare(int fd, bool bHoldsWrite)
{
    // Emptying a file writes it, whatever access the open asked for, so an
    // opener that denies writes refuses it. The write byte is held across
    // the test, as every opener does, so that a deny-write opener racing
    // with the truncation sees one or the other; a descriptor that can take
    // no lock (write-only) is still tested.
    bool bTemporary = false;
    if (!bHoldsWrite) bTemporary = LockBytes(fd, F_RDLCK, kAccessWrite, 1) == 0;
    int cause = HeldByOther(fd, kDenyWrite, 1) ? CFileException::sharingViolation : CFileException::none;
    if (bTemporary) LockBytes(fd, F_UNLCK, kAccessWrite, 1);
    return cause;
}

} // namespace

namespace kw {

int AcquireShareLock(int fd, bool bRead, bool bWrite, UINT nShareFlags)
{
    bool bDenyRead = true, bDenyWrite = true;  // shareCompat and shareExclusive
    switch (nShareFlags & 0x70) {
    case CFile::shareDenyWrite: bDenyRead = false; break;
    case CFile::shareDenyRead: bDenyWrite = false; break;
    case CFile::shareDenyNone: bDenyRead = bDenyWrite = false; break;
    default: break;
    }
    bool mine[kShareBytes] = {};
    mine[kAccessRead] = bRead;
    mine[kAccessWrite] = bWrite;
    mine[kDenyRead] = bDenyRead;
    mine[kDenyWrite] = bDenyWrite;
    for (int i = 0; i < kShareBytes; ++i) {
        if (!mine[i]) continue;
        int n = 1;
        while (i + n < kShareBytes && mine[i + n]) ++n;
        if (LockBytes(fd, F_RDLCK, i, n) != 0) {
            int nErr = errno;
            LockBytes(fd, F_UNLCK, 0, kShareBytes);
            if (nErr == EAGAIN || nErr == EACCES) return CFileException::sharingViolation;
            return CFileException::none;  // no locks here: see above
        }
        i += n - 1;
    }
    // The bytes whose holders this open conflicts with, looked at a run of
    // neighbours at a time: any holder within a run is a conflict, and a
    // read with others' writes denied (the common open) then takes one look.
    bool probe[kShareBytes] = {};
    probe[kDenyRead] = bRead;
    probe[kDenyWrite] = bWrite;
    probe[kAccessRead] = bDenyRead;
    probe[kAccessWrite] = bDenyWrite;
    bool bConflict = false;
    for (int i = 0; i < kShareBytes && !bConflict; ++i) {
        if (!probe[i]) continue;
        int n = 1;
        while (i + n < kShareBytes && probe[i + n]) ++n;
        bConflict = HeldByOther(fd, i, n);
        i += n - 1;
    }
    if (bConflict) {
        LockBytes(fd, F_UNLCK, 0, kShareBytes);
        return CFileException::sharingViolation;
    }
    return CFileException::none;
}

bool IsShareLockedByOther(int fd)
{
    return HeldByOther(fd, 0, kShareBytes);
}

} // namespace kw

// ---- CFileException ----

int CFileException::OsErrorToException(int32_t lOsError)
{
    for (const auto& e : s_errnoCauses)
        if (e.nErrno == lOsError) return e.nCause;
    return genericException;
}

void CFileException::ThrowOsError(int32_t lOsError, const char16_t* pszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, pszFileName);
}

void CFileException::ThrowErrno(int cause, int32_t lOsError, const char16_t* pszFileName)
{
    throw new CFileException(cause, lOsError, pszFileName);
}

BOOL CFileException::GetErrorMessage(char16_t* pszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext) *pnHelpContext = 0;
    if (!pszError || nMaxError == 0) return FALSE;
    const char16_t* pszText = (m_cause >= 0 && m_cause < static_cast<int>(std::size(s_causeTexts)))
                                  ? s_causeTexts[m_cause]
                                  : s_causeTexts[genericException];
    size_t n = std::min<size_t>(std::char_traits<char16_t>::length(pszText), nMaxError - 1);
    std::memcpy(pszError, pszText, n * sizeof(char16_t));
    pszError[n] = 0;
    return TRUE;
}

// ---- CFile ----

CFile::CFile(const char16_t* pszFileName, UINT nOpenFlags)
{
    CFileException e;
    if (!Open(pszFileName, nOpenFlags, &e)) throw new CFileException(e);
}

CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(const char16_t* pszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto fail = [&](int cause, int nErrno) {
        if (pError) {
            pError->m_cause = cause;
            pError->m_lOsError = nErrno;
            pError->m_strFileName = pszFileName;
        }
        return FALSE;
    };
    if (m_hFile != hFileNull) Abort();
    if (!pszFileName || !*pszFileName) return fail(CFileException::badPath, ENOENT);
    UINT nAccess = nOpenFlags & 3;
    if (nAccess == 3) return fail(CFileException::genericException, EINVAL);
    const bool bRead = nAccess != modeWrite;
    const bool bWrite = nAccess != modeRead;
    const bool bCreate = (nOpenFlags & modeCreate) != 0;
    const bool bTruncate = bCreate && !(nOpenFlags & modeNoTruncate);

    const CString strPath(pszFileName);
    std::string strLocal = kw::LocalPath(strPath);
    // A file just looked at for reading is already open: a read-only open
    // takes its descriptor (a regular file's) instead of opening it again.
    int fd = !bWrite && !bCreate ? kw::TakeScopeFile(strPath) : -1;
    const bool bTaken = fd >= 0;
    // Truncation waits until the share check passed: Windows refuses a
    // held file before touching its content.
    int nFlags = O_CLOEXEC | (bCreate ? O_CREAT : 0);
    if (!bTaken) fd = ::open(strLocal.c_str(), nFlags | ((bWrite || bTruncate) ? O_RDWR : O_RDONLY), 0666);
    bool bWriteOnly = false;  // a descriptor that takes no share lock
    if (fd < 0 && errno == EACCES && bWrite && !bRead) {
        fd = ::open(strLocal.c_str(), nFlags | O_WRONLY, 0666);
        bWriteOnly = true;
    }
    if (fd < 0) {
        int nErr = errno;
        return fail(CauseForOpen(nErr, strLocal), nErr);
    }
    struct stat st {};
    const bool bStat = !bTaken && ::fstat(fd, &st) == 0;
    if (bStat && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(CFileException::accessDenied, EISDIR);
    }
    int cause = kw::AcquireShareLock(fd, bRead, bWrite, nOpenFlags);
    if (cause != CFileException::none) {
        ::close(fd);
        return fail(cause, EAGAIN);
    }
    if (bTruncate) {
        // An open that holds the write byte has just looked for deniers of
        // writes.
        cause = bWrite && !bWriteOnly ? CFileException::none : CheckTruncateShare(fd, bWrite);
        if (cause != CFileException::none) {
            ::close(fd);
            return fail(cause, EAGAIN);
        }
        // An empty file, as every new one is, only has its times renewed:
        // ext4 flushes a file truncated to nothing when it is closed, which
        // made writing many small new files cost a disk write each.
        const bool bEmpty = bStat && st.st_size == 0;
        if (bEmpty ? ::futimens(fd, nullptr) != 0 : ::ftruncate(fd, 0) != 0) {
            int nErr = errno;
            ::close(fd);
            return fail(CFileException::OsErrorToException(nErr), nErr);
        }
    }
    m_hFile = fd;
    m_strFileName = pszFileName;
    m_strLocalPath = strLocal;
    m_nOpenFlags = nOpenFlags;
    return TRUE;
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    const int nErr = LockRealRange(m_hFile, F_WRLCK, dwPos, dwCount);
    if (nErr == 0) return;
    if (nErr == EAGAIN || nErr == EACCES) CFileException::ThrowErrno(CFileException::lockViolation, nErr, m_strFileName);
    if (nErr == EBADF) CFileException::ThrowErrno(CFileException::accessDenied, nErr, m_strFileName);
    ThrowErrno(nErr);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    const int nErr = LockRealRange(m_hFile, F_UNLCK, dwPos, dwCount);
    if (nErr != 0) ThrowErrno(nErr);
}

void CFile::ThrowErrno(int nErrno) const
{
    CFileException::ThrowOsError(nErrno, m_strFileName);
}

UINT CFile::Read(void* pBuf, UINT nCount)
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    if (nCount == 0) return 0;
    if (!pBuf) CFileException::ThrowErrno(CFileException::genericException, EINVAL, m_strFileName);
    if ((m_nOpenFlags & 3) == modeWrite) CFileException::ThrowErrno(CFileException::accessDenied, EBADF, m_strFileName);
    UINT nDone = 0;
    while (nDone < nCount) {
        ssize_t n = ::read(m_hFile, static_cast<char*>(pBuf) + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        nDone += static_cast<UINT>(n);
    }
    return nDone;
}

void CFile::Write(const void* pBuf, UINT nCount)
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    if (nCount == 0) return;
    if (!pBuf) CFileException::ThrowErrno(CFileException::genericException, EINVAL, m_strFileName);
    if ((m_nOpenFlags & 3) == modeRead) CFileException::ThrowErrno(CFileException::accessDenied, EBADF, m_strFileName);
    UINT nDone = 0;
    while (nDone < nCount) {
        ssize_t n = ::write(m_hFile, static_cast<const char*>(pBuf) + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) CFileException::ThrowErrno(CFileException::diskFull, ENOSPC, m_strFileName);
        nDone += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    int nWhence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (nWhence < 0) CFileException::ThrowErrno(CFileException::badSeek, EINVAL, m_strFileName);
    off_t pos = ::lseek(m_hFile, lOff, nWhence);
    if (pos < 0) {
        int nErr = errno;
        CFileException::ThrowErrno(nErr == EINVAL ? CFileException::badSeek : CFileException::OsErrorToException(nErr),
                                   nErr, m_strFileName);
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0) ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_hFile == hFileNull) CFileException::ThrowErrno(CFileException::invalidFile, EBADF, m_strFileName);
    if (dwNewLen > static_cast<ULONGLONG>(INT64_MAX)) CFileException::ThrowErrno(CFileException::badSeek, EINVAL, m_strFileName);
    if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull) return;
    kw::NoteFileSync(m_strLocalPath);
    if (::fsync(m_hFile) != 0 && errno != EINVAL) ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull) return;
    int fd = m_hFile;
    m_hFile = hFileNull;
    m_nOpenFlags = 0;
    // The descriptor is gone after close() even when it reports an error.
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_hFile == hFileNull) return;
    ::close(m_hFile);
    m_hFile = hFileNull;
    m_nOpenFlags = 0;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    if (m_hFile == hFileNull) return FALSE;
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0) return FALSE;
    FillStatus(rStatus, st, BirthOrZero(nullptr, m_hFile), m_strFileName, ::access(m_strLocalPath.c_str(), W_OK) == 0);
    return TRUE;
}

BOOL CFile::GetStatus(const char16_t* pszFileName, CFileStatus& rStatus)
{
    if (!pszFileName || !*pszFileName) return FALSE;
    std::string strLocal = kw::LocalPath(CString(pszFileName));
    struct stat st {};
    if (::stat(strLocal.c_str(), &st) != 0) return FALSE;
    FillStatus(rStatus, st, BirthOrZero(strLocal.c_str(), -1), CString(pszFileName),
               ::access(strLocal.c_str(), W_OK) == 0);
    return TRUE;
}

void CFile::Remove(const char16_t* pszFileName)
{
    if (!pszFileName) CFileException::ThrowErrno(CFileException::badPath, ENOENT, pszFileName);
    std::string strLocal = kw::LocalPath(CString(pszFileName));
    if (LocalFileHeldByOther(strLocal)) CFileException::ThrowErrno(CFileException::sharingViolation, EBUSY, pszFileName);
    if (::unlink(strLocal.c_str()) != 0) {
        int nErr = errno;
        CFileException::ThrowErrno(CauseForOpen(nErr, strLocal), nErr, pszFileName);
    }
}

void CFile::Rename(const char16_t* pszOldName, const char16_t* pszNewName)
{
    if (!pszOldName || !pszNewName) CFileException::ThrowErrno(CFileException::badPath, ENOENT, pszOldName);
    std::string strOld = kw::LocalPath(CString(pszOldName));
    std::string strNew = kw::LocalPath(CString(pszNewName));
    if (LocalFileHeldByOther(strOld)) CFileException::ThrowErrno(CFileException::sharingViolation, EBUSY, pszOldName);
    // Windows never replaces an existing target here.
    if (::renameat2(AT_FDCWD, strOld.c_str(), AT_FDCWD, strNew.c_str(), RENAME_NOREPLACE) != 0) {
        int nErr = errno;
        CFileException::ThrowErrno(CauseForOpen(nErr, strOld), nErr, pszOldName);
    }
}

BOOL CFile::IsNamedByPath() const
{
    if (m_hFile == hFileNull) return FALSE;
    struct stat held {}, named {};
    if (::fstat(m_hFile, &held) != 0 || ::stat(m_strLocalPath.c_str(), &named) != 0) return FALSE;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? TRUE : FALSE;
}

CString CFile::GetFileName() const
{
    int nSep = std::max(m_strFileName.ReverseFind(u'\\'), m_strFileName.ReverseFind(u'/'));
    return m_strFileName.Mid(nSep + 1);
}

CString CFile::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind(u'.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}
