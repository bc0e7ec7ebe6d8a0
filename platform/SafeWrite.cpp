#include "platform/SafeWrite.h"

#include "platform/File.h"
#include "platform/WinPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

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

} // namespace

namespace kw {

int SafeWriteLocalFile(const std::string& strLocalPath, const void* pData, size_t cbData)
{
    if (strLocalPath.empty() || (!pData && cbData)) return CFileException::badPath;
    mode_t nMode = 0;
    int fdOld = ::open(strLocalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fdOld >= 0) {
        struct stat st {};
        bool bHeld = IsShareLockedByOther(fdOld);
        if (::fstat(fdOld, &st) == 0) nMode = st.st_mode & 07777;
        ::close(fdOld);
        if (bHeld) return CFileException::sharingViolation;
    } else {
        nMode = 0666 & ~CurrentUmask();
    }
    size_t nSlash = strLocalPath.rfind('/');
    std::string strDir = nSlash == std::string::npos ? std::string() : strLocalPath.substr(0, nSlash + 1);
    std::string strName = nSlash == std::string::npos ? strLocalPath : strLocalPath.substr(nSlash + 1);
    std::string strTemplate = strDir + "." + strName + ".XXXXXX";
    std::vector<char> tmpl(strTemplate.begin(), strTemplate.end());
    tmpl.push_back('\0');
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        int nErr = errno;
        return nErr == ENOENT ? CFileException::badPath : CFileException::OsErrorToException(nErr);
    }
    auto failWith = [&](int nErr) {
        ::close(fd);
        ::unlink(tmpl.data());
        return CFileException::OsErrorToException(nErr);
    };
    const char* p = static_cast<const char*>(pData);
    size_t nLeft = cbData;
    while (nLeft) {
        ssize_t n = ::write(fd, p, nLeft);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWith(n < 0 ? errno : ENOSPC);
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
    if (::fchmod(fd, nMode) != 0 || ::fsync(fd) != 0) return failWith(errno);
    if (::close(fd) != 0) {
        int nErr = errno;
        ::unlink(tmpl.data());
        return CFileException::OsErrorToException(nErr);
    }
    if (::rename(tmpl.data(), strLocalPath.c_str()) != 0) {
        int nErr = errno;
        ::unlink(tmpl.data());
        return CFileException::OsErrorToException(nErr);
    }
    return CFileException::none;
}

int SafeWriteFile(const CString& strPath, const void* pData, size_t cbData)
{
    return SafeWriteLocalFile(LocalPath(strPath), pData, cbData);
}

} // namespace kw
