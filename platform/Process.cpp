/*
 * Starts, waits for, ends and finds processes in the manner of the Windows calls, and adds memory
 * limits, pipes, program folders and a nameless file for a child's output. A CKwProcess starts one
 * child at most: CreateProcess spawns it, or forks it when limits are asked for, and from then on
 * Reap alone collects its status. The waits, the exit code query and the destructor go through
 * Reap, because a child's status can be collected only once. A child still running when its object
 * goes is put on a shared list that the next start looks through.
 */
#include "platform/Process.h"

#include "platform/CodePage.h"
#include "platform/TempFolder.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

extern char** environ;

namespace {

// Children let go of while still running; reaped whenever a later child
// starts, so no zombie outlives the next start.
std::mutex s_orphansLock;
std::vector<int> s_orphans;

void ReapOrphans()
{
    std::lock_guard lock(s_orphansLock);
    // waitpid gives 0 only for a child still running; one just reaped and one that can't be waited
    // for both leave the list.
    std::erase_if(s_orphans, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// A death by signal becomes 128 plus its number, as in shells: SIGSEGV (11) gives 139.
DWORD ExitCodeOf(int nStatus)
{
    if (WIFEXITED(nStatus))
        return static_cast<DWORD>(WEXITSTATUS(nStatus));
    if (WIFSIGNALED(nStatus))
        return 128 + static_cast<DWORD>(WTERMSIG(nStatus));
    return 0;
}

// Only ASCII letters are folded; the other bytes of a UTF-8 name must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view WithoutExe(std::string_view s)
{
    // The length test keeps a name that is nothing but ".exe" from becoming empty.
    if (s.size() > 4 && EqualsNoCase(s.substr(s.size() - 4), ".exe"))
        s.remove_suffix(4);
    return s;
}

} // namespace

// Destroying the object doesn't end the child. One that has already ended is reaped here and needs
// no place on the list.
CKwProcess::~CKwProcess()
{
    if (m_pid > 0 && !m_bEnded && !Reap(false)) {
        std::lock_guard lock(s_orphansLock);
        s_orphans.push_back(m_pid);
    }
    if (m_pidfd >= 0)
        close(m_pidfd);
}

// An object serves for one successful start: m_pid isn't reset when the child ends, so a further
// call gives FALSE.
BOOL CKwProcess::CreateProcess(const CString& strPath, const std::vector<CString>& args, const KW_STARTUPINFO* pStartup)
{
    // Programs by absolute path only: a relative one would be found through
    // whatever folder the process or the child happens to stand in.
    if (m_pid > 0 || strPath.IsEmpty() || strPath[0] != u'/')
        return FALSE;
    ReapOrphans();
    const std::string strFile = kw::Utf16ToUtf8(strPath.str());
    std::vector<std::string> argStore;
    for (const CString& s : args)
        argStore.push_back(kw::Utf16ToUtf8(s.str()));
    // args is the whole argv, program name included; only an empty list gets the path put in.
    if (argStore.empty())
        argStore.push_back(strFile);
    std::vector<char*> argv;
    // The pointers are taken after the last push_back, since a growing argStore would move its
    // strings.
    for (std::string& s : argStore)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    if (pStartup && (pStartup->cbMaxFileSize || pStartup->cbMaxMemory))
        return SpawnWithLimits(strFile, argv, *pStartup);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string strDir;
    if (pStartup) {
        const int fds[3] = {pStartup->hStdInput, pStartup->hStdOutput, pStartup->hStdError};
        for (int i = 0; i < 3; ++i) {
            // A negative handle leaves the child with this process's own stream.
            if (fds[i] >= 0)
                posix_spawn_file_actions_adddup2(&actions, fds[i], i);
        }
        if (!pStartup->strCurrentDirectory.IsEmpty()) {
            strDir = kw::Utf16ToUtf8(pStartup->strCurrentDirectory.str());
            posix_spawn_file_actions_addchdir_np(&actions, strDir.c_str());
        }
    }
    pid_t pid = 0;
    const int r = posix_spawn(&pid, strFile.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0)
        return FALSE;
    m_pid = pid;
    // The pid can't have passed to another process yet, as nothing has reaped the child. Without a
    // descriptor only waits with a finite time-out fail.
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    m_bEnded = false;
    m_dwExitCode = STILL_ACTIVE;
    return TRUE;
}

// posix_spawn cannot set a child's resource limits, and setting them on
// this process would bind every thread, so a limited child is forked and
// sets them itself before exec. Between fork and exec the child makes only
// async-signal-safe calls. A failed exec comes back through a pipe that
// the exec closes, so a missing program fails here as it does with
// posix_spawn.
BOOL CKwProcess::SpawnWithLimits(const std::string& strFile, std::vector<char*>& argv, const KW_STARTUPINFO& startup)
{
    // Converted before the fork, because the child may not allocate memory in a process that has
    // other threads.
    const std::string strDir =
        startup.strCurrentDirectory.IsEmpty() ? std::string() : kw::Utf16ToUtf8(startup.strCurrentDirectory.str());
    int fdsReport[2];
    // Close-on-exec is what makes success visible: a working exec closes the child's write end and
    // the parent reads end of file.
    if (pipe2(fdsReport, O_CLOEXEC) != 0)
        return FALSE;
    const int fds[3] = {startup.hStdInput, startup.hStdOutput, startup.hStdError};
    const pid_t pid = fork();
    if (pid == 0) {
        for (int i = 0; i < 3; ++i) {
            if (fds[i] >= 0 && dup2(fds[i], i) < 0)
                _exit(127);
        }
        if (!strDir.empty() && chdir(strDir.c_str()) != 0)
            _exit(127);
        // A limit above the one this process is bound by keeps ours: only
        // a privileged process may raise it, and the child stays bounded.
        const auto bound = [](int nResource, uint64_t cb) {
            rlimit now{};
            if (getrlimit(nResource, &now) != 0) return false;
            const rlim_t n = (now.rlim_max != RLIM_INFINITY && now.rlim_max < cb) ? now.rlim_max : rlim_t(cb);
            // Soft and hard limit are set alike, so an unprivileged child can't raise its bound
            // again.
            const rlimit next{n, n};
            return setrlimit(nResource, &next) == 0;
        };
        // A limit of 0 means none of that kind.
        if ((startup.cbMaxFileSize && !bound(RLIMIT_FSIZE, startup.cbMaxFileSize)) ||
            (startup.cbMaxMemory && !bound(RLIMIT_AS, startup.cbMaxMemory)))
            _exit(127);
        execve(strFile.c_str(), argv.data(), environ);
        const int nError = errno;
        (void)!write(fdsReport[1], &nError, sizeof(nError));
        // _exit skips the exit handlers and stdio buffers copied from the parent, which must not
        // run or be flushed twice.
        _exit(127);
    }
    // With this end left open the read below would never see end of file.
    close(fdsReport[1]);
    if (pid < 0) {
        close(fdsReport[0]);
        return FALSE;
    }
    int nError = 0;
    ssize_t n;
    do {
        n = read(fdsReport[0], &nError, sizeof(nError));
    } while (n < 0 && errno == EINTR);
    close(fdsReport[0]);
    // Bytes in the pipe are the errno of a failed exec. The child is then waited for, so no zombie
    // stays, and m_pid is left unset, so the object can try again.
    if (n > 0) {
        int nStatus = 0;
        while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
        }
        return FALSE;
    }
    m_pid = pid;
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    m_bEnded = false;
    m_dwExitCode = STILL_ACTIVE;
    return TRUE;
}

// True once the child has been collected, and on each later call from m_bEnded alone. False means
// that it still runs or that waitpid failed.
bool CKwProcess::Reap(bool bBlock)
{
    if (m_bEnded)
        return true;
    int nStatus = 0;
    pid_t r;
    do {
        r = waitpid(m_pid, &nStatus, bBlock ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != m_pid)
        return false;
    m_bEnded = true;
    // The code given to TerminateProcess counts only when SIGKILL did end the child; one that
    // exited by itself first keeps its own code.
    m_dwExitCode = (m_bTerminated && WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL)
        ? m_uTerminateCode : ExitCodeOf(nStatus);
    return true;
}

DWORD CKwProcess::WaitForSingleObject(DWORD dwMilliseconds)
{
    if (m_pid <= 0)
        return WAIT_FAILED;
    if (Reap(false))
        return WAIT_OBJECT_0;
    if (dwMilliseconds == INFINITE)
        return Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    if (m_pidfd < 0)
        return WAIT_FAILED;
    // The pid file descriptor becomes readable when the child ends.
    pollfd pfd {m_pidfd, POLLIN, 0};
    int r;
    do {
        // poll takes an int, so longer waits are cut to 0x7FFFFFFF ms, about 24 days.
        r = poll(&pfd, 1, static_cast<int>(dwMilliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : dwMilliseconds));
    } while (r < 0 && errno == EINTR);
    if (r > 0 && Reap(true))
        return WAIT_OBJECT_0;
    return r == 0 ? WAIT_TIMEOUT : WAIT_FAILED;
}

BOOL CKwProcess::GetExitCodeProcess(DWORD* pdwExitCode)
{
    if (m_pid <= 0 || !pdwExitCode)
        return FALSE;
    // Looks without blocking, so a caller that only polls the exit code still sees the child end.
    Reap(false);
    *pdwExitCode = m_bEnded ? m_dwExitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL CKwProcess::TerminateProcess(UINT uExitCode)
{
    // A collected child's pid may already belong to another process, so it must not be signalled.
    if (m_pid <= 0 || m_bEnded)
        return FALSE;
    m_bTerminated = true;
    m_uTerminateCode = uExitCode;
    // This only sends the signal; the child still has to be collected by a wait, an exit code
    // query or the destructor.
    return kill(m_pid, SIGKILL) == 0 ? TRUE : FALSE;
}

bool KwBoundOwnMemory(uint64_t cb)
{
    rlimit now{};
    if (getrlimit(RLIMIT_AS, &now) != 0) return false;
    // A bound at or below cb is kept, so this call never loosens one.
    if (now.rlim_cur != RLIM_INFINITY && now.rlim_cur <= cb) return true;
    const rlim_t n = now.rlim_max != RLIM_INFINITY && now.rlim_max < cb ? now.rlim_max : rlim_t(cb);
    // The hard limit goes down too, so without privilege the bound can't be raised again.
    const rlimit next{n, n};
    return setrlimit(RLIMIT_AS, &next) == 0;
}

// Allows cb bytes beyond the address space in use now: 50000 pages of 4096 bytes and a cb of
// 100000000 give a limit of 304800000. Only the soft limit moves, so a later call can raise it up
// to the hard one, and UINT64_MAX asks for no bound of its own.
bool KwBoundOwnMemoryGrowth(uint64_t cb)
{
    rlimit now{};
    if (getrlimit(RLIMIT_AS, &now) != 0) return false;
    uint64_t cbSpan = 0;
    if (cb != UINT64_MAX) {
        // The first field of statm: the address space in pages.
        FILE* pStatm = std::fopen("/proc/self/statm", "r");
        unsigned long long nPages = 0;
        const bool bRead = pStatm && std::fscanf(pStatm, "%llu", &nPages) == 1;
        if (pStatm) std::fclose(pStatm);
        if (!bRead) return false;
        cbSpan = uint64_t(nPages) * uint64_t(sysconf(_SC_PAGESIZE));
    }
    // The sum is held at UINT64_MAX, as a wrapped one would give a tiny limit.
    const uint64_t cbWanted = cb > UINT64_MAX - cbSpan ? UINT64_MAX : cbSpan + cb;
    now.rlim_cur = now.rlim_max != RLIM_INFINITY && now.rlim_max < cbWanted ? now.rlim_max
                   : cbWanted == UINT64_MAX                                  ? RLIM_INFINITY
                                                                             : rlim_t(cbWanted);
    return setrlimit(RLIMIT_AS, &now) == 0;
}

BOOL KwCreatePipe(int* phReadPipe, int* phWritePipe)
{
    int fds[2];
    // Both ends close on exec, so a child gets only the end that is duplicated onto one of its
    // standard streams.
    if (!phReadPipe || !phWritePipe || pipe2(fds, O_CLOEXEC) != 0)
        return FALSE;
    *phReadPipe = fds[0];
    *phWritePipe = fds[1];
    return TRUE;
}

// Reads until cb bytes are there or the writers have closed. The latter also gives TRUE, so a
// short *pcbRead is how the caller sees the end; an error gives FALSE with the count so far.
BOOL KwReadPipe(int hPipe, void* pBuffer, DWORD cb, DWORD* pcbRead)
{
    DWORD cbDone = 0;
    while (cbDone < cb) {
        ssize_t n = read(hPipe, static_cast<char*>(pBuffer) + cbDone, cb - cbDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (pcbRead)
                *pcbRead = cbDone;
            return FALSE;
        }
        if (n == 0)
            break;
        cbDone += static_cast<DWORD>(n);
    }
    if (pcbRead)
        *pcbRead = cbDone;
    return TRUE;
}

BOOL KwWritePipe(int hPipe, const void* pBuffer, DWORD cb)
{
    // A reader that has gone must give FALSE, not end this process.
    sigset_t pipeSet, oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    // The mask belongs to the calling thread, which is also where a failed write raises SIGPIPE,
    // so other threads keep their handling.
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    DWORD cbDone = 0;
    bool bOk = true;
    while (cbDone < cb) {
        ssize_t n = write(hPipe, static_cast<const char*>(pBuffer) + cbDone, cb - cbDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bOk = false;
            break;
        }
        cbDone += static_cast<DWORD>(n);
    }
    if (!bOk && errno == EPIPE) {
        // Drop the SIGPIPE this thread now has pending before unblocking.
        timespec zero {};
        // The zero time-out keeps this from blocking when no signal is pending.
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    return bOk ? TRUE : FALSE;
}

void KwClosePipe(int hPipe)
{
    if (hPipe >= 0)
        close(hPipe);
}

// Compares file names without folder, ".exe" or ASCII case; the calling process is listed too when
// it matches.
std::vector<DWORD> KwFindProcesses(const char16_t* pszProgramName)
{
    std::vector<DWORD> pids;
    if (!pszProgramName || !*pszProgramName)
        return pids;
    const std::string strWanted = kw::Utf16ToUtf8(pszProgramName);
    const std::string_view wanted = WithoutExe(strWanted);
    DIR* pDir = opendir("/proc");
    if (!pDir)
        return pids;
    while (dirent* pEnt = readdir(pDir)) {
        char* pEnd = nullptr;
        const long nPid = strtol(pEnt->d_name, &pEnd, 10);
        // Passes over entries that aren't process ids, such as "self".
        if (nPid <= 0 || *pEnd != '\0')
            continue;
        const std::string strProc = std::string("/proc/") + pEnt->d_name;
        struct stat st {};
        // Other users' processes are left out, and so is one that ended since readdir.
        if (stat(strProc.c_str(), &st) != 0 || st.st_uid != getuid())
            continue;
        char szExe[4096];
        const ssize_t n = readlink((strProc + "/exe").c_str(), szExe, sizeof szExe - 1);
        if (n <= 0)
            continue;
        std::string_view exe(szExe, static_cast<size_t>(n));
        // The kernel adds this to the link when the running file was removed or replaced:
        // "/a/Player.exe (deleted)" still counts as "Player".
        if (exe.ends_with(" (deleted)"))
            exe.remove_suffix(10);
        const size_t nSlash = exe.rfind('/');
        if (nSlash != std::string_view::npos)
            exe.remove_prefix(nSlash + 1);
        if (EqualsNoCase(WithoutExe(exe), wanted))
            pids.push_back(static_cast<DWORD>(nPid));
    }
    closedir(pDir);
    return pids;
}

CString KwGetModuleFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return CString();
    return CString(exe.parent_path().string());
}

CString kw::ProgramFolder()
{
    const char* pszDir = std::getenv("KW_PROGRAM_DIR");
    CString strFolder = (pszDir && *pszDir) ? CString(pszDir) : KwGetModuleFolder();
    // A non-empty result ends in a slash, so a file name can be appended directly.
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != u'/') strFolder += u"/";
    return strFolder;
}

CString kw::ModuleFolderOf(const void* pAddress)
{
    Dl_info info{};
    if (pAddress == nullptr || !dladdr(pAddress, &info) || info.dli_fname == nullptr) return CString();
    std::string strPath = info.dli_fname;
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) return CString();
    // "/a/b/x.so" gives "/a/b", and "/x.so" gives "/" rather than an empty path.
    strPath.resize(nSlash == 0 ? 1 : nSlash);
    return CString(kw::Utf8ToUtf16(strPath));
}

CKwChildOutputFile::CKwChildOutputFile()
{
    std::string strName = kw::TempFolder() + "/kwchildoutXXXXXX";
    // Closed on exec: only the child it is handed to gets it.
    m_fd = ::mkostemp(strName.data(), O_CLOEXEC);
    // The nameless file lasts until its last descriptor closes, so nothing stays in the folder
    // even after a crash.
    if (m_fd >= 0) ::unlink(strName.c_str());
}

CKwChildOutputFile::~CKwChildOutputFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::string CKwChildOutputFile::Read(size_t cbMax) const
{
    if (m_fd < 0) return std::string();
    std::string str(cbMax, '\0');
    // pread leaves alone the file offset shared with the child, so reading doesn't shift where the
    // child writes next.
    const ssize_t n = ::pread(m_fd, str.data(), cbMax, 0);
    str.resize(n > 0 ? size_t(n) : 0);
    return str;
}
