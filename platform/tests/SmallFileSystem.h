#pragma once
// A small file system of the calling process's own, for tests of a full
// disk: a tmpfs of nMiB mebibytes (and, when nInodes is given, of that
// many files and folders) mounted on strFolder in a mount
// namespace of the process (inside a user namespace where it is not root),
// so nothing outside the process sees it. Call it in a child of the test.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kwtest {

inline bool MountSmallFileSystem(const std::string& strFolder, int nMiB, int nInodes = 0)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::filesystem::create_directories(strFolder);
    std::string strOptions = "size=" + std::to_string(nMiB) + "m";
    if (nInodes > 0) strOptions += ",nr_inodes=" + std::to_string(nInodes);
    return ::mount("tmpfs", strFolder.c_str(), "tmpfs", 0, strOptions.c_str()) == 0;
}

} // namespace kwtest
