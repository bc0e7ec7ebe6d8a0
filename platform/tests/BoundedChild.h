#pragma once
// Runs a piece of a test in a child process whose address space is capped,
// so a reader that asks for gigabytes fails there (a refused allocation, or
// the signal that ended the child) instead of taking the machine's memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Sanitizers.h"

namespace kwtest {

inline uint64_t AddressSpaceInUse()
{
    unsigned long long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Runs fn in a child whose address space is capped at what the process
// already uses plus headroom bytes, and returns what fn returned; a crash
// or an escaped exception (std::bad_alloc among them) shows as the signal
// that ended the child. Under the address sanitizer the child runs without
// the cap: the sanitizer's own allocator would fail past it and hang in its
// report, and the plain build proves the bound.
inline std::string RunInBoundedChild(uint64_t headroom, const std::function<std::string()>& fn)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const uint64_t cap = AddressSpaceInUse() + headroom;
        const rlimit rl{cap, cap};
        std::string report = "no limit";
        if (kw::kAddressSanitizer || ::setrlimit(RLIMIT_AS, &rl) == 0)
            report = fn();
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return report;
}

} // namespace kwtest
