#pragma once
// Test helper: a file this user may not write, even as the superuser.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

// Marks a file immutable where the user's write permission is not enough
// to refuse a write (the superuser), and clears the mark again.
class CImmutableFile {
public:
    explicit CImmutableFile(const std::string& strPath)
    {
        if (::access(strPath.c_str(), W_OK) != 0) return;
        m_fd = ::open(strPath.c_str(), O_RDONLY);
        int nFlags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &nFlags) == 0) {
            nFlags |= FS_IMMUTABLE_FL;
            m_bSet = ::ioctl(m_fd, FS_IOC_SETFLAGS, &nFlags) == 0;
        }
    }
    ~CImmutableFile()
    {
        int nFlags = 0;
        if (m_bSet && ::ioctl(m_fd, FS_IOC_GETFLAGS, &nFlags) == 0) {
            nFlags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &nFlags);
        }
        if (m_fd >= 0) ::close(m_fd);
    }
    CImmutableFile(const CImmutableFile&) = delete;
    CImmutableFile& operator=(const CImmutableFile&) = delete;

private:
    int m_fd = -1;
    bool m_bSet = false;
};
