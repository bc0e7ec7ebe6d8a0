#include "platform/NamedSegment.h"

#include "platform/CodePage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

// The user's names, within the namespace the environment names (tests and
// their child programs take one of their own, so that they never meet an
// operator's programs or another test run); very long names are hashed.
std::string ShmName(std::string_view strKind, std::u16string_view name)
{
    std::string strUtf8 = Utf16ToUtf8(name);
    std::string strOut = "/kwcaption-" + std::to_string(getuid()) + "-";
    if (const char* pszSpace = std::getenv(kObjectNamespaceVariable); pszSpace && *pszSpace) {
        strOut += "ns";
        AppendEscaped(strOut, pszSpace, true);
        strOut += "-";
    }
    strOut += std::string(strKind) + "-";
    AppendEscaped(strOut, strUtf8, false);
    if (strOut.size() > 240) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : strUtf8) { h ^= c; h *= 1099511628211ull; }
        char sz[24];
        std::snprintf(sz, sizeof sz, "#%016llx", static_cast<unsigned long long>(h));
        strOut = strOut.substr(0, 200) + sz;
    }
    return strOut;
}

// Create, open and last-close of every segment run under one lock, so that
// "nobody holds it" (no shared flock on the segment) cannot change while a
// process decides to re-make or remove a name.
class CSegmentsLock {
public:
    CSegmentsLock()
    {
        std::string strFolder = IpcFolder();
        if (strFolder.empty())
            return;
        m_fd = open((strFolder + "/segments.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~CSegmentsLock() { if (m_fd >= 0) close(m_fd); }
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

bool Zeroed(int fd, uint64_t cb)
{
    return ftruncate(fd, 0) == 0 && ftruncate(fd, static_cast<off_t>(cb)) == 0;
}

} // namespace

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
                         const std::function<bool(int fd)>& fnInit)
{
    Close();
    // Unnamed objects belong to this process alone.
    if (name.empty()) {
        if (!bCreate || cbCreate == 0)
            return false;
        m_fd = memfd_create("kwcaption", MFD_CLOEXEC);
        if (m_fd < 0 || !Zeroed(m_fd, cbCreate) || (fnInit && !fnInit(m_fd))) {
            Close();
            return false;
        }
        m_cbSize = cbCreate;
        return true;
    }

    CSegmentsLock lock;
    if (!lock.Held())
        return false;
    std::string strShm = ShmName(strKind, name);
    int fd = shm_open(strShm.c_str(), O_RDWR | O_CLOEXEC, 0600);
    bool bFresh = false;
    if (fd >= 0) {
        struct stat st {};
        // A name another user made in our namespace is never trusted.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
            close(fd);
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Left behind by holders that died: the object is gone.
            if (!bCreate || cbCreate == 0) {
                shm_unlink(strShm.c_str());
                close(fd);
                return false;
            }
            if (!Zeroed(fd, cbCreate)) {
                close(fd);
                return false;
            }
            bFresh = true;
            m_cbSize = cbCreate;
        } else {
            m_cbSize = static_cast<uint64_t>(st.st_size);
        }
    } else {
        if (errno != ENOENT || !bCreate || cbCreate == 0)
            return false;
        fd = shm_open(strShm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(cbCreate)) != 0) {
            shm_unlink(strShm.c_str());
            close(fd);
            return false;
        }
        bFresh = true;
        m_cbSize = cbCreate;
    }
    if (bFresh && fnInit && !fnInit(fd)) {
        shm_unlink(strShm.c_str());
        close(fd);
        return false;
    }
    // Every holder keeps a shared lock: the count of holders Windows keeps.
    if (flock(fd, LOCK_SH) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_bExisted = !bFresh;
    m_strShmName = std::move(strShm);
    m_nOwnerPid = getpid();
    return true;
}

void CNamedSegment::Close()
{
    // A child made by fork shares the parent's open description and so its
    // lock: upgrading it there would see "no other holder" and remove the
    // name under the parent. Only the process that opened it may decide.
    if (m_fd >= 0 && !m_strShmName.empty() && m_nOwnerPid == getpid()) {
        CSegmentsLock lock;
        if (lock.Held() && flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            shm_unlink(m_strShmName.c_str());
    }
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_bExisted = false;
    m_cbSize = 0;
    m_strShmName.clear();
    m_nOwnerPid = 0;
}

} // namespace kw
