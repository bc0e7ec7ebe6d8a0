#pragma once
// A small file system of the calling process's own, for tests of a full
// disk: a tmpfs of nMiB mebibytes (and, when nInodes is given, of that
// many files and folders) mounted on strFolder in a mount
// namespace of the process (inside a user namespace where it is not root),
// so nothing outside the process sees it. Call it in a child of the test.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

// How a program started with its runtime folder on a full file system of
// its own ended: skipped (no mount namespace here), its exit code, or the
// signal that ended it; a program still running after nWaitSeconds is
// killed and told as hung. Its standard error in strErr.
struct CFullFolderRun {
    bool bSkipped = false;
    bool bHung = false;
    int nSignal = 0;
    int nExit = -1;
    std::string strErr;
};

inline CFullFolderRun RunOnAFullRuntimeFolder(const std::string& strProgram, const std::vector<std::string>& args,
                                              const std::string& strRoot, int nWaitSeconds = 60)
{
    const std::string strRuntime = strRoot + "/runtime", strErr = strRoot + "/stderr.txt";
    CFullFolderRun run;
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        if (!MountSmallFileSystem(strRuntime, 1)) ::_exit(90);
        ::chmod(strRuntime.c_str(), 0700);
        {
            std::ofstream out(strRuntime + "/filler", std::ios::binary);
            const std::string block(64 * 1024, 'f');
            while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        }
        ::setenv("XDG_RUNTIME_DIR", strRuntime.c_str(), 1);
        ::unsetenv("KW_NAMED_OBJECT_FOLDER");
        const int fd = ::open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(91);
        std::vector<char*> argv{const_cast<char*>(strProgram.c_str())};
        for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
        argv.push_back(nullptr);
        ::execv(strProgram.c_str(), argv.data());
        ::_exit(92);
    }
    int nStatus = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(nWaitSeconds);
    pid_t got = 0;
    while ((got = ::waitpid(pid, &nStatus, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (got == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &nStatus, 0);
        run.bHung = true;
    } else if (WIFSIGNALED(nStatus)) {
        run.nSignal = WTERMSIG(nStatus);
    } else if (WIFEXITED(nStatus)) {
        run.nExit = WEXITSTATUS(nStatus);
        run.bSkipped = run.nExit == 90;
    }
    std::ifstream in(strErr);
    run.strErr.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

} // namespace kwtest
