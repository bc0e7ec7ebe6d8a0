#include "platform/NamedSegment.h"

#include "platform/CodePage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <limits.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kw {

namespace {

bool IsPrivateFolder(const std::string& strPath)
{
    struct stat st {};
    if (lstat(strPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    if ((st.st_mode & 077) != 0 && chmod(strPath.c_str(), 0700) != 0)
        return false;
    return true;
}

// Windows object names may hold any character but "\"; shm names no "/".
// Escaping keeps distinct names distinct; a namespace escapes its "-" too,
// so that it cannot run into the kind after it.
void AppendEscaped(std::string& strOut, std::string_view str, bool bDash)
{
    for (unsigned char c : str) {
        if (c == '/' || c == '%' || (bDash && c == '-') || c < 0x20) {
            char sz[4];
            std::snprintf(sz, sizeof sz, "%%%02X", c);
            strOut += sz;
        } else {
            strOut += static_cast<char>(c);
        }
    }
}

// Where named objects lived before they had a folder of their own; what
// killed holders left there is still cleared.
std::string LegacyPrefix() { return "kwcaption-" + std::to_string(getuid()) + "-"; }

// The name within the user's folder, within the namespace the environment
// names (tests and their child programs take one of their own, so that they
// never meet an operator's programs or another test run); very long names
// are hashed.
std::string ShmName(std::string_view strKind, std::u16string_view name)
{
    std::string strUtf8 = Utf16ToUtf8(name);
    std::string strOut;
    if (const char* pszSpace = std::getenv(kObjectNamespaceVariable); pszSpace && *pszSpace) {
        strOut += "ns";
        AppendEscaped(strOut, pszSpace, true);
        strOut += "-";
    }
    strOut += std::string(strKind) + "-";
    AppendEscaped(strOut, strUtf8, false);
    // Cut where shm_open's "/"-led form of the name passes 240, so that every
    // program of the user cuts a long name alike.
    if (strOut.size() > 239) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : strUtf8) { h ^= c; h *= 1099511628211ull; }
        char sz[24];
        std::snprintf(sz, sizeof sz, "#%016llx", static_cast<unsigned long long>(h));
        strOut = strOut.substr(0, 199) + sz;
    }
    return strOut;
}

// A file may not reach past the process's file size limit: a length set
// or a reservation past it ends the process by SIGXFSZ. Past it, the
// answer is the full disk's (ENOSPC).
bool WithinFileSizeLimit(uint64_t nEnd)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || nEnd <= limit.rlim_cur)
        return true;
    errno = ENOSPC;
    return false;
}

// The pages of a range are taken before they are written, not at their
// first write: an unreserved range is a hole in its folder, and a full
// folder would then end the process that first touches a page through its
// mapping (SIGBUS) instead of failing here. errno says why (ENOSPC: no
// room, also where the process's file size limit is below the range: the
// reservation would end it by SIGXFSZ).
bool Reserved(int fd, uint64_t nOffset, uint64_t cb)
{
    if (cb == 0) return true;
    if (nOffset > uint64_t(INT64_MAX) || cb > uint64_t(INT64_MAX) - nOffset) {
        errno = EFBIG;
        return false;
    }
    if (!WithinFileSizeLimit(nOffset + cb))
        return false;
    // A signal arriving meanwhile would stop the reservation (EINTR), and
    // the file system gives back what that call took, so a large one under
    // frequent signals might never end: the signals wait the few
    // milliseconds it takes. One that fails for room takes nothing.
    sigset_t all {}, old {};
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    int nError;
    while ((nError = posix_fallocate(fd, static_cast<off_t>(nOffset), static_cast<off_t>(cb))) == EINTR) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (nError != 0) errno = nError;
    return nError == 0;
}

// A new segment of cb zero bytes, its pages taken (bReserve) or only sized,
// for a writer that reserves each range before it writes there.
bool Sized(int fd, uint64_t cb, bool bReserve)
{
    if (bReserve) return Reserved(fd, 0, cb);
    if (cb > uint64_t(INT64_MAX)) {
        errno = EFBIG;
        return false;
    }
    return WithinFileSizeLimit(cb) && ftruncate(fd, static_cast<off_t>(cb)) == 0;
}

bool Zeroed(int fd, uint64_t cb, bool bReserve)
{
    return ftruncate(fd, 0) == 0 && Sized(fd, cb, bReserve);
}

// Named segments are files in a folder of the user's own inside the folder
// where shm_open keeps its segments: any local user may make a file in the
// shared folder, and one made under a name of ours would keep our program
// from starting; nobody else can make one in ours. They are used through
// the folder so that a new one is made whole before its name shows.
constexpr const char* kShmFolder = "/dev/shm";

// How a name lives and dies, across processes and without a common lock:
// every handle keeps a shared flock on its segment, so the kernel keeps
// the count of holders that Windows keeps and drops a dead process's part
// of it. A segment gets its name only once it is whole and its maker holds
// it, so a named segment that nobody holds has lost its last holder for
// good, and whoever takes the exclusive lock on it may remove the name.
// While one process has that exclusive lock, no other can remove or
// replace the name, so "the name is still this segment: unlink it" cannot
// hit a newer segment. An opener that met a remover finds, once its
// shared lock is granted, a segment without a name, and starts again.

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Call with the exclusive lock on fd held.
void UnlinkIfStill(int nDirFd, const char* pszName, int fd)
{
    struct stat stFd {}, stName {};
    if (fstat(fd, &stFd) == 0 && fstatat(nDirFd, pszName, &stName, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(stFd, stName))
        unlinkat(nDirFd, pszName, 0);
}

int LockRetrying(int fd, int nOperation)
{
    int r;
    while ((r = flock(fd, nOperation)) != 0 && errno == EINTR) {
    }
    return r;
}

// Holders killed or gone without closing leave their names behind, and
// per-run names are never opened again to notice; Windows frees them with
// the dead process's handles. Each process clears them once, before its
// first named object.
void RemoveAbandonedIn(const std::string& strFolder, const std::string& strPrefix)
{
    DIR* pDir = opendir(strFolder.c_str());
    if (!pDir)
        return;
    const int nDirFd = dirfd(pDir);
    while (const dirent* pEntry = readdir(pDir)) {
        if (pEntry->d_name[0] == '.' || std::strncmp(pEntry->d_name, strPrefix.c_str(), strPrefix.size()) != 0)
            continue;
        const int fd = openat(nDirFd, pEntry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            UnlinkIfStill(nDirFd, pEntry->d_name, fd);
        close(fd);
    }
    closedir(pDir);
}

void RemoveAbandonedSegments(const std::string& strFolder)
{
    RemoveAbandonedIn(strFolder, "");
    RemoveAbandonedIn(kShmFolder, LegacyPrefix());
}

enum class EPublish { made, beaten, failed };

// Makes the segment nameless, initialises and holds it, then names it.
EPublish Publish(const std::string& strFolder, const std::string& strName, uint64_t cb, bool bReserve,
                 const std::function<bool(int fd)>& fnInit, int& fdOut)
{
    const int fd = open(strFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return EPublish::failed;
    if (fchmod(fd, 0600) == 0 && Sized(fd, cb, bReserve) && (!fnInit || fnInit(fd)) && LockRetrying(fd, LOCK_SH) == 0) {
        const std::string strSelf = "/proc/self/fd/" + std::to_string(fd);
        const std::string strPath = strFolder + "/" + strName;
        if (linkat(AT_FDCWD, strSelf.c_str(), AT_FDCWD, strPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            fdOut = fd;
            return EPublish::made;
        }
        if (errno == EEXIST) {
            close(fd);
            return EPublish::beaten;
        }
    }
    const int nError = errno;
    close(fd);
    errno = nError;
    return EPublish::failed;
}

} // namespace

namespace {

// Where a folder of names made under an unpredictable name is published
// for the user's other programs: a link in the user's own cache folder.
constexpr const char* kPublishedLink = "named-objects";

std::string UserHome()
{
    if (const char* psz = std::getenv("HOME"); psz && *psz == '/')
        return psz;
    struct passwd pw {}, *pResult = nullptr;
    char sz[4096];
    if (getpwuid_r(getuid(), &pw, sz, sizeof sz, &pResult) == 0 && pResult && pResult->pw_dir && *pResult->pw_dir == '/')
        return pResult->pw_dir;
    return {};
}

// The user's own cache folder of the system, made 0700 level by level;
// empty when there is none that is private.
std::string PublishFolder()
{
    std::string strBase;
    if (const char* psz = std::getenv("XDG_CACHE_HOME"); psz && *psz == '/')
        strBase = psz;
    else if (const std::string strHome = UserHome(); !strHome.empty())
        strBase = strHome + "/.cache";
    else
        return {};
    mkdir(strBase.c_str(), 0700);
    const std::string strFolder = strBase + "/kwcaption";
    if (mkdir(strFolder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(strFolder) ? strFolder : std::string();
}

// A folder that holds names: ours, 0700, not a link, in a folder where no
// other user can rename entries (ours alone, or sticky like /dev/shm).
bool IsNameFolder(const std::string& strFolder)
{
    if (strFolder.empty() || strFolder[0] != '/' || !IsPrivateFolder(strFolder))
        return false;
    const size_t nSlash = strFolder.find_last_of('/');
    const std::string strParent = nSlash == 0 ? std::string("/") : strFolder.substr(0, nSlash);
    struct stat st {};
    if (lstat(strParent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_mode & S_ISVTX) != 0 || (st.st_uid == getuid() && (st.st_mode & 022) == 0);
}

// The runtime folder's folder of names, when the runtime folder is set and
// private (the system makes it so).
std::string RuntimeObjectFolder()
{
    const char* psz = std::getenv("XDG_RUNTIME_DIR");
    if (!psz || *psz != '/')
        return {};
    const std::string strRuntime = psz;
    struct stat st {};
    if (lstat(strRuntime.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return {};
    const std::string strFolder = strRuntime + "/kwcaption-objects";
    if (mkdir(strFolder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsNameFolder(strFolder) ? strFolder : std::string();
}

// Without a runtime folder, the user's programs meet in the folder the
// link in the user's own cache folder names; the first that finds no
// usable one there makes one in the shared-memory folder under a name
// nobody else can foresee, so that no other user can make it first, and
// publishes it.
std::string PublishedObjectFolder()
{
    const std::string strPublish = PublishFolder();
    if (strPublish.empty())
        return {};
    // The user's programs starting at once agree on one folder: the check
    // and the publishing run under a lock on the publishing folder.
    const int nLockFd = open(strPublish.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (nLockFd < 0)
        return {};
    LockRetrying(nLockFd, LOCK_EX);
    const std::string strLink = strPublish + "/" + kPublishedLink;
    const std::string strStem = std::string(kShmFolder) + "/kwcaption." + std::to_string(getuid()) + ".";
    std::string strFolder;
    char sz[PATH_MAX];
    const ssize_t cb = readlink(strLink.c_str(), sz, sizeof sz - 1);
    if (cb > 0) {
        const std::string strNamed(sz, static_cast<size_t>(cb));
        if (strNamed.compare(0, strStem.size(), strStem) == 0 && IsNameFolder(strNamed))
            strFolder = strNamed;
    }
    if (strFolder.empty()) {
        std::string strTemplate = strStem + "XXXXXX";
        if (mkdtemp(strTemplate.data()) && IsNameFolder(strTemplate)) {
            const std::string strNew = strLink + ".new." + std::to_string(getpid());
            unlink(strNew.c_str());
            if (symlink(strTemplate.c_str(), strNew.c_str()) == 0 && rename(strNew.c_str(), strLink.c_str()) == 0) {
                strFolder = strTemplate;
            } else {
                unlink(strNew.c_str());
                rmdir(strTemplate.c_str());
            }
        }
    }
    close(nLockFd);
    return strFolder;
}

// One folder for the whole process, chosen at its first named object (a
// change of the environment later, as tests make, moves nothing), and
// handed to the programs it starts through the environment.
std::mutex s_folderMutex;
std::string s_strFolder;

} // namespace

void ForgetNamedObjectFolder()
{
    std::lock_guard lock(s_folderMutex);
    s_strFolder.clear();
    unsetenv(kNamedObjectFolderVariable);
}

std::string NamedObjectFolder(bool* pbOthers)
{
    if (pbOthers)
        *pbOthers = false;
    std::lock_guard lock(s_folderMutex);
    if (!s_strFolder.empty() && IsNameFolder(s_strFolder))
        return s_strFolder;
    std::string strFolder;
    if (const char* psz = std::getenv(kNamedObjectFolderVariable); psz && IsNameFolder(psz))
        strFolder = psz;
    if (strFolder.empty())
        strFolder = RuntimeObjectFolder();
    if (strFolder.empty())
        strFolder = PublishedObjectFolder();
    if (!strFolder.empty() && strFolder != s_strFolder) {
        s_strFolder = strFolder;
        setenv(kNamedObjectFolderVariable, strFolder.c_str(), 1);
    }
    return strFolder;
}

std::string NamedObjectFolderPath()
{
    const std::string strFolder = NamedObjectFolder();
    if (!strFolder.empty())
        return strFolder;
    if (const char* psz = std::getenv("XDG_RUNTIME_DIR"); psz && *psz == '/')
        return std::string(psz) + "/kwcaption-objects";
    return std::string(kShmFolder) + "/kwcaption.<uid>.*";
}

std::string IpcFolder()
{
    std::string strBase;
    if (const char* psz = std::getenv("XDG_RUNTIME_DIR"); psz && *psz == '/')
        strBase = std::string(psz) + "/kwcaption";
    else
        strBase = "/tmp/kwcaption-" + std::to_string(getuid());
    if (mkdir(strBase.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(strBase) ? strBase : std::string();
}


bool CNamedSegment::Open(std::string_view strKind, std::u16string_view name, uint64_t cbCreate, bool bCreate,
                         const std::function<bool(int fd)>& fnInit, bool bReserve)
{
    Close();
    m_bOthers = false;
    m_bNoRoom = false;
    // Unnamed objects belong to this process alone.
    if (name.empty()) {
        if (!bCreate || cbCreate == 0)
            return false;
        m_fd = memfd_create("kwcaption", MFD_CLOEXEC);
        if (m_fd < 0 || !Zeroed(m_fd, cbCreate, bReserve) || (fnInit && !fnInit(m_fd))) {
            const bool bNoRoom = m_fd >= 0 && errno == ENOSPC;
            Close();
            m_bNoRoom = bNoRoom;
            return false;
        }
        m_cbSize = cbCreate;
        m_cbReservedStart = bReserve ? cbCreate : 0;
        return true;
    }

    const std::string strFolder = NamedObjectFolder(&m_bOthers);
    if (strFolder.empty())
        return false;
    static std::once_flag s_cleared;
    std::call_once(s_cleared, RemoveAbandonedSegments, strFolder);
    const std::string strName = ShmName(strKind, name);
    const std::string strPath = strFolder + "/" + strName;
    // Each turn ends or follows another process's change of the name (made
    // or removed meanwhile). Processes that make and close one name in a
    // tight loop on a loaded machine took up to 80 turns, so after a few the
    // turn gives the others the processor, and the bound is one of time: it
    // only keeps a livelock finite, and an open must not fail under load.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int nTurn = 0; nTurn < 16 || std::chrono::steady_clock::now() < deadline; ++nTurn) {
        if (nTurn >= 16)
            sched_yield();
        int fd = open(strPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            if (errno != ENOENT || !bCreate || cbCreate == 0)
                return false;
            const EPublish result = Publish(strFolder, strName, cbCreate, bReserve, fnInit, fd);
            if (result == EPublish::failed) {
                m_bNoRoom = errno == ENOSPC;
                return false;
            }
            if (result == EPublish::beaten)
                continue;
            m_cbSize = cbCreate;
            m_cbReservedStart = bReserve ? cbCreate : 0;
            m_bExisted = false;
        } else {
            struct stat st {};
            // A name another user made in our namespace is never trusted.
            if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
                m_bOthers = st.st_uid != getuid();
                close(fd);
                return false;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                // Nobody holds it: left behind by holders that died.
                UnlinkIfStill(AT_FDCWD, strPath.c_str(), fd);
                close(fd);
                continue;
            }
            if (LockRetrying(fd, LOCK_SH) != 0 || fstat(fd, &st) != 0) {
                close(fd);
                return false;
            }
            if (st.st_nlink == 0) {
                // Its last holder removed it while this one waited.
                close(fd);
                continue;
            }
            m_cbSize = static_cast<uint64_t>(st.st_size);
            m_bExisted = true;
        }
        m_fd = fd;
        m_strShmName = strPath;
        m_nOwnerPid = getpid();
        return true;
    }
    return false;
}

bool CNamedSegment::Reserve(uint64_t nOffset, uint64_t cb)
{
    m_bNoRoom = false;
    if (m_fd < 0 || nOffset > m_cbSize || cb > m_cbSize - nOffset) {
        errno = EINVAL;
        return false;
    }
    // Pages taken stay with the segment: a frame written again and again
    // asks the folder once.
    if (nOffset + cb <= m_cbReservedStart)
        return true;
    if (Reserved(m_fd, nOffset, cb)) {
        if (nOffset <= m_cbReservedStart)
            m_cbReservedStart = nOffset + cb;
        return true;
    }
    m_bNoRoom = errno == ENOSPC;
    return false;
}

void CNamedSegment::Close()
{
    // A child made by fork shares the parent's open description and so its
    // lock: upgrading it there would see "no other holder" and remove the
    // name under the parent. Only the process that opened it may decide.
    // A failed upgrade drops the shared lock, which closing drops anyway.
    if (m_fd >= 0 && !m_strShmName.empty() && m_nOwnerPid == getpid() && flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        UnlinkIfStill(AT_FDCWD, m_strShmName.c_str(), m_fd);
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_bExisted = false;
    m_cbSize = 0;
    m_cbReservedStart = 0;
    m_strShmName.clear();
    m_nOwnerPid = 0;
}

} // namespace kw
