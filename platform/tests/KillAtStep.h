#pragma once
// A writer killed at a chosen step, with no hook in the code under test:
// the work runs in a child process traced by the test, and the child gets
// SIGKILL on entering its n-th system call that changes files (an open
// that may write or create, a write, rename, link, unlink, folder made or
// removed, length set). The call itself never runs, so every step of the
// work, in the code's own order, can be where it dies. Threads of the
// child are traced too. A seccomp filter stops the child only at the calls
// that may count, so the other calls run at full speed.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <vector>

struct KILL_AT_STEP {
    bool bTraced = false;     // tracing was possible
    bool bKilled = false;     // the child was killed at the step
    bool bFinished = false;   // the work ran to its end
    int nSteps = 0;           // steps the child entered before it ended
    std::vector<long> calls;  // the system call of each step
};

inline const std::vector<long>& KillAtStepCalls()
{
    static const std::vector<long> calls = {
        SYS_openat, SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_renameat, SYS_renameat2, SYS_linkat,
        SYS_unlinkat, SYS_mkdirat, SYS_symlinkat, SYS_truncate, SYS_ftruncate, SYS_fallocate, SYS_copy_file_range,
        SYS_sendfile,
#ifdef SYS_open
        SYS_open, SYS_creat, SYS_rename, SYS_link, SYS_unlink, SYS_mkdir, SYS_rmdir, SYS_symlink,
#endif
    };
    return calls;
}

inline bool KillAtStepChangesFiles(const __ptrace_syscall_info& info)
{
    const auto nr = static_cast<long>(info.entry.nr);
    const auto writeOpen = [](uint64_t nFlags) { return (nFlags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; };
    if (nr == SYS_openat) return writeOpen(info.entry.args[2]);
#ifdef SYS_open
    if (nr == SYS_open) return writeOpen(info.entry.args[1]);
#endif
    for (long n : KillAtStepCalls())
        if (n == nr) return true;
    return false;
}

// In the child: every listed call stops for the tracer, the rest run.
inline bool KillAtStepFilter()
{
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (long n : KillAtStepCalls()) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(n), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog prog{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &prog) == 0;
}

// nKill < 0 lets the work finish and counts its steps.
inline KILL_AT_STEP RunKilledAtStep(const std::function<void()>& work, int nKill)
{
    KILL_AT_STEP result;
    const pid_t pid = ::fork();
    if (pid < 0) return result;
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        if (!KillAtStepFilter()) ::_exit(4);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return result;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE));
    result.bTraced = true;
    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    for (;;) {
        const pid_t t = ::waitpid(-1, &status, __WALL);
        if (t < 0) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (t != pid) continue;
            result.bFinished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !result.bKilled;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 4) result.bTraced = false;
            break;
        }
        if (!WIFSTOPPED(status)) continue;
        const int nSig = WSTOPSIG(status);
        int nDeliver = 0;
        if (nSig == SIGTRAP && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
            __ptrace_syscall_info info {};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, t, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
                info.op == PTRACE_SYSCALL_INFO_SECCOMP && KillAtStepChangesFiles(info) && !result.bKilled) {
                if (result.nSteps == nKill) {
                    result.bKilled = true;
                    ::kill(pid, SIGKILL);
                    continue;
                }
                ++result.nSteps;
                result.calls.push_back(static_cast<long>(info.entry.nr));
            }
        } else if (nSig != SIGSTOP && !(nSig == SIGTRAP && (status >> 16) != 0)) {
            nDeliver = nSig;   // the child's own signals go on to it
        }
        ::ptrace(PTRACE_CONT, t, nullptr, reinterpret_cast<void*>(static_cast<long>(nDeliver)));
    }
    return result;
}
