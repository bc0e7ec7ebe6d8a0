#include "platform/SafeWrite.h"

#include "platform/FolderSwitch.h"

#include "platform/File.h"
#include "platform/WinPath.h"

#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

// A writer that dies between creating its temporary file and renaming it
// leaves the temporary behind, as large as what it had written. Temporaries
// carry the target's name and a fixed mark, and their writer holds a lock
// on each from creation to rename, so that the next writer of the same
// target can tell an abandoned one (nobody holds it) from one being written
// now, and removes it. The lock goes with the process, also on kill -9.
//
// A remover takes a read lock on the temporary before unlinking it and the
// writer takes a write lock right after creating it: when a remover gets in
// first, the writer's lock fails and it starts again under a new name.
// Where the file system has no locks nothing is removed, since a live
// writer cannot be told from a dead one.
namespace {

constexpr char kTempMark[] = ".kwtmp-";
constexpr size_t kTempRandom = 6;  // the XXXXXX of mkostemp
// Far beyond any real file end and apart from the share-mode bytes.
constexpr off_t kTempLockByte = 0x7FFFFFFE00000000LL;

int LockTemp(int fd, short nType)
{
    struct flock fl {};
    fl.l_type = nType;
    fl.l_whence = SEEK_SET;
    fl.l_start = kTempLockByte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl);
}

// The umask is read from the kernel's report rather than set and restored,
// because umask() changes it for the whole process: a file another thread
// made in between would get no mask at all.
mode_t CurrentUmask()
{
    FILE* f = std::fopen("/proc/self/status", "re");
    if (!f) return 022;
    char line[256];
    unsigned nMask = 022;
    while (std::fgets(line, sizeof(line), f)) {
        if (std::sscanf(line, "Umask: %o", &nMask) == 1) break;
    }
    std::fclose(f);
    return static_cast<mode_t>(nMask & 0777);
}

std::atomic<kw::TempScanObserver> s_scanObserver{nullptr};

// A temporary's name: "." and its target's name, the mark and the random
// part.
bool IsTempName(const char* pszName, size_t nLen)
{
    const size_t nMark = sizeof kTempMark - 1;
    return nLen > 1 + nMark + kTempRandom && pszName[0] == '.' &&
           std::strncmp(pszName + nLen - kTempRandom - nMark, kTempMark, nMark) == 0;
}

// A temporary of a target whose name ends in strEnding, matched without
// regard to ASCII case (".mov" takes ".MOV").
bool IsTempOfEnding(const char* pszName, size_t nLen, const std::string& strEnding)
{
    if (!IsTempName(pszName, nLen)) return false;
    const size_t nTarget = nLen - kTempRandom - (sizeof kTempMark - 1);
    return nTarget >= 1 + strEnding.size() &&
           ::strncasecmp(pszName + nTarget - strEnding.size(), strEnding.c_str(), strEnding.size()) == 0;
}

// How long a temporary of another target lies unchanged before it counts
// as abandoned. A share whose locks are local to each workstation (CIFS
// with nobrl, NFS with local_lock) shows another workstation's writer as
// holding nothing; a live writer changes its file far more often than this.
constexpr time_t kOtherTargetIdleSeconds = 60 * 60;

bool IdleLongEnough(const struct stat& st)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec >= kOtherTargetIdleSeconds;
}

// bByEnding: strMatch is the ending of the targets whose temporaries go
// (those of strOwnPrefix's target, this writer's own, by the lock alone;
// those of others also only once idle), else the whole prefix of one
// target's temporaries.
void RemoveAbandonedTemps(const std::string& strDir, const std::string& strMatch, bool bByEnding = false,
                          const std::string& strOwnPrefix = std::string())
{
    if (const kw::TempScanObserver pObserver = s_scanObserver.load(std::memory_order_acquire)) pObserver(strDir);
    DIR* pDir = ::opendir(strDir.empty() ? "." : strDir.c_str());
    if (!pDir) return;
    int fdDir = ::dirfd(pDir);
    while (dirent* pEnt = ::readdir(pDir)) {
        const char* pszName = pEnt->d_name;
        size_t nLen = std::strlen(pszName);
        if (bByEnding ? !IsTempOfEnding(pszName, nLen, strMatch)
                      : nLen != strMatch.size() + kTempRandom || std::strncmp(pszName, strMatch.c_str(), strMatch.size()) != 0)
            continue;
        int fd = ::openat(fdDir, pszName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat stOpen {}, stName {};
        // Only a regular file that is still the one under this name, and
        // that no writer holds.
        const bool bOwn = nLen == strOwnPrefix.size() + kTempRandom &&
                          std::strncmp(pszName, strOwnPrefix.c_str(), strOwnPrefix.size()) == 0;
        if (::fstat(fd, &stOpen) == 0 && S_ISREG(stOpen.st_mode) && (!bByEnding || bOwn || IdleLongEnough(stOpen)) &&
            LockTemp(fd, F_RDLCK) == 0 &&
            ::fstatat(fdDir, pszName, &stName, AT_SYMLINK_NOFOLLOW) == 0 && stName.st_dev == stOpen.st_dev &&
            stName.st_ino == stOpen.st_ino) {
            ::unlinkat(fdDir, pszName, 0);
        }
        ::close(fd);
    }
    ::closedir(pDir);
}

// A file without any write permission is what Windows marks read-only.
// The mode is checked itself, because root passes every access test.
bool IsReadOnly(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

std::atomic<kw::FileSyncObserver> s_syncObserver{nullptr};

int SyncNoted(int fd, const std::string& strLocalPath)
{
    kw::NoteFileSync(strLocalPath);
    return ::fsync(fd);
}

} // namespace

namespace kw {

void ObserveTempScans(TempScanObserver pObserver)
{
    s_scanObserver = pObserver;
}

void ObserveFileSyncs(FileSyncObserver pObserver)
{
    s_syncObserver = pObserver;
}

void NoteFileSync(const std::string& strLocalPath)
{
    if (const FileSyncObserver pObserver = s_syncObserver.load(std::memory_order_acquire)) pObserver(strLocalPath);
}

CTempBeside::~CTempBeside()
{
    DiscardTempFile(*this);
}

void DiscardTempFile(CTempBeside& temp)
{
    temp.m_file.Abort();
    if (temp.m_fdLock >= 0) {
        ::unlink(temp.m_strTemp.c_str());
        ::close(temp.m_fdLock);
        temp.m_fdLock = -1;
    }
}

void StartTempWriteBack(CTempBeside& temp)
{
    if (temp.m_fdLock >= 0) ::sync_file_range(temp.m_fdLock, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int CreateTempBesideLocal(const std::string& strLocalPath, CTempBeside& temp)
{
    DiscardTempFile(temp);
    if (strLocalPath.empty()) return CFileException::badPath;
    mode_t nMode = 0;
    int fdOld = ::open(strLocalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fdOld >= 0) {
        struct stat st {};
        bool bHeld = IsShareLockedByOther(fdOld);
        bool bStat = ::fstat(fdOld, &st) == 0;
        ::close(fdOld);
        if (bHeld) return CFileException::sharingViolation;
        if (bStat) {
            if (IsReadOnly(st)) return CFileException::accessDenied;
            nMode = st.st_mode & 07777;
        }
    } else {
        nMode = 0666 & ~CurrentUmask();
    }
    size_t nSlash = strLocalPath.rfind('/');
    std::string strDir = nSlash == std::string::npos ? std::string() : strLocalPath.substr(0, nSlash + 1);
    std::string strName = nSlash == std::string::npos ? strLocalPath : strLocalPath.substr(nSlash + 1);
    std::string strPrefix = "." + strName + kTempMark;
    // A folder this thread is staging was made by its switch moments ago
    // and is written by no other writer: a temporary in it is one of this
    // thread's own, discarded when its write fails, and a writer killed
    // there takes the whole staging folder with it (the next switch of the
    // folder removes it). A save writes a dozen files there, and looking
    // through the folder for each of them found nothing every time.
    if (!IsBeingStagedOnThisThread(strLocalPath)) RemoveAbandonedTemps(strDir, strPrefix);

    std::vector<char> tmpl;
    int fd = -1;
    for (int nTry = 0; nTry < 16 && fd < 0; ++nTry) {
        std::string strTemplate = strDir + strPrefix + std::string(kTempRandom, 'X');
        tmpl.assign(strTemplate.begin(), strTemplate.end());
        tmpl.push_back('\0');
        fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0) {
            int nErr = errno;
            return nErr == ENOENT ? CFileException::badPath : CFileException::OsErrorToException(nErr);
        }
        // Refused only while another writer's remover holds it: that one
        // unlinks it, so take another name. A remover that got in between
        // the make and the lock and is done already has left it nameless.
        struct stat stMade {};
        if ((LockTemp(fd, F_WRLCK) != 0 && (errno == EAGAIN || errno == EACCES)) ||
            (::fstat(fd, &stMade) == 0 && stMade.st_nlink == 0)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return CFileException::sharingViolation;
    temp.m_fdLock = fd;
    temp.m_nMode = nMode;
    temp.m_strTemp.assign(tmpl.data());
    temp.m_strTarget = strLocalPath;
    CFileException error;
    if (!temp.m_file.Open(CString(temp.m_strTemp).GetString(),
                          CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary, &error)) {
        DiscardTempFile(temp);
        return error.m_cause == CFileException::none ? CFileException::genericException : error.m_cause;
    }
    return CFileException::none;
}

int CreateTempBeside(const CString& strPath, CTempBeside& temp)
{
    return CreateTempBesideLocal(LocalPath(strPath), temp);
}

int CommitTempFile(CTempBeside& temp)
{
    if (temp.m_fdLock < 0) return CFileException::invalidFile;
    auto failWith = [&](int nErr) {
        DiscardTempFile(temp);
        return CFileException::OsErrorToException(nErr);
    };
    temp.m_file.Abort();
    int fdOld = ::open(temp.m_strTarget.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fdOld >= 0) {
        bool bHeld = IsShareLockedByOther(fdOld);
        ::close(fdOld);
        if (bHeld) {
            DiscardTempFile(temp);
            return CFileException::sharingViolation;
        }
    }
    // This is a lone file's one flush: its writers leave it to here, so
    // that it is taken once, after the last byte. A file of a set being
    // staged reaches the disk with the whole set before the set is
    // switched in (FolderSwitch.h); syncing it here too cost a flush of
    // the disk's cache per file.
    const bool bSync = !IsBeingStagedOnThisThread(temp.m_strTarget);
    if (::fchmod(temp.m_fdLock, temp.m_nMode) != 0 || (bSync && SyncNoted(temp.m_fdLock, temp.m_strTemp) != 0))
        return failWith(errno);
    // Renamed while its lock is held, so that no remover takes it between.
    // The data is on the disk already (or goes with its set): closing has
    // nothing left to report.
    if (::rename(temp.m_strTemp.c_str(), temp.m_strTarget.c_str()) != 0) return failWith(errno);
    ::close(temp.m_fdLock);
    temp.m_fdLock = -1;
    return CFileException::none;
}

int SafeWriteLocalFile(const std::string& strLocalPath, const void* pData, size_t cbData)
{
    if (strLocalPath.empty() || (!pData && cbData)) return CFileException::badPath;
    CTempBeside temp;
    int nCause = CreateTempBesideLocal(strLocalPath, temp);
    if (nCause != CFileException::none) return nCause;
    const char* p = static_cast<const char*>(pData);
    size_t nLeft = cbData;
    try {
        while (nLeft) {
            const UINT n = static_cast<UINT>(nLeft < 0x40000000u ? nLeft : 0x40000000u);
            temp.m_file.Write(p, n);
            p += n;
            nLeft -= n;
        }
    } catch (CFileException* e) {
        nCause = e->m_cause;
        e->Delete();
        DiscardTempFile(temp);
        return nCause;
    }
    return CommitTempFile(temp);
}

void RemoveAbandonedTempFiles(const CString& strPath)
{
    const std::string strLocal = LocalPath(strPath);
    if (strLocal.empty()) return;
    const size_t nSlash = strLocal.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? std::string() : strLocal.substr(0, nSlash + 1);
    const std::string strName = nSlash == std::string::npos ? strLocal : strLocal.substr(nSlash + 1);
    RemoveAbandonedTemps(strDir, "." + strName + kTempMark);
}

void RemoveAbandonedTempFilesOfKind(const CString& strPath)
{
    const std::string strLocal = LocalPath(strPath);
    const size_t nSlash = strLocal.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? std::string() : strLocal.substr(0, nSlash + 1);
    const std::string strName = nSlash == std::string::npos ? strLocal : strLocal.substr(nSlash + 1);
    const size_t nDot = strName.rfind('.');
    if (strLocal.empty() || nDot == std::string::npos || nDot == 0 || nDot + 1 == strName.size()) {
        if (!strLocal.empty()) RemoveAbandonedTempFiles(strPath);
        return;
    }
    RemoveAbandonedTemps(strDir, strName.substr(nDot), true, "." + strName + kTempMark);
}

int SafeWriteFile(const CString& strPath, const void* pData, size_t cbData)
{
    return SafeWriteLocalFile(LocalPath(strPath), pData, cbData);
}

} // namespace kw
