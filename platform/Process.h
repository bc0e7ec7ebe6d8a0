#pragma once
// Child processes: started from a program path with an argument vector
// (posix_spawn; never a shell string, never a search along PATH), waited
// for with a time-out, with their exit code; anonymous pipes to a child;
// and the running processes of a program name.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Wait.h"
#include "platform/WinTypes.h"

constexpr DWORD STILL_ACTIVE = 259;

// Handles a child gets as its standard streams (-1: inherit ours), the
// folder it starts in (empty: ours), and limits on what it may take: the
// largest file it may write and its address space, in bytes (0: no limit).
// A child that passes the file limit is ended by SIGXFSZ; one that passes
// the memory limit sees its allocations fail.
struct KW_STARTUPINFO {
    int hStdInput = -1;
    int hStdOutput = -1;
    int hStdError = -1;
    CString strCurrentDirectory;
    uint64_t cbMaxFileSize = 0;
    uint64_t cbMaxMemory = 0;
};

class CKwProcess {
public:
    CKwProcess() = default;
    CKwProcess(const CKwProcess&) = delete;
    CKwProcess& operator=(const CKwProcess&) = delete;
    // Lets go of the child without ending it, as closing a process handle
    // does; a child that ends later is still reaped.
    ~CKwProcess();

    // strPath is the program file itself (an absolute local path; any other
    // is refused); args is the whole
    // argument vector, args[0] included (empty: the path alone).
    BOOL CreateProcess(const CString& strPath, const std::vector<CString>& args,
                       const KW_STARTUPINFO* pStartup = nullptr);
    // WAIT_OBJECT_0 once the child has ended, else WAIT_TIMEOUT (or
    // WAIT_FAILED without a child).
    DWORD WaitForSingleObject(DWORD dwMilliseconds);
    // STILL_ACTIVE while running; the exit status, or 128 + the signal
    // number for a child ended by a signal (the code given to
    // TerminateProcess when it was that).
    BOOL GetExitCodeProcess(DWORD* pdwExitCode);
    BOOL TerminateProcess(UINT uExitCode);
    DWORD GetProcessId() const { return static_cast<DWORD>(m_pid); }

private:
    bool Reap(bool bBlock);
    BOOL SpawnWithLimits(const std::string& strFile, std::vector<char*>& argv, const KW_STARTUPINFO& startup);
    int m_pid = 0;
    int m_pidfd = -1;
    bool m_bEnded = false;
    DWORD m_dwExitCode = STILL_ACTIVE;
    bool m_bTerminated = false;
    UINT m_uTerminateCode = 0;
};

// Both ends close on exec; hand an end to a child through KW_STARTUPINFO.
// Bounds this process's own address space to cb bytes, as cbMaxMemory
// bounds a child's; a bound already lower stays. False when refused.
bool KwBoundOwnMemory(uint64_t cb);
// Bounds how far this process's address space may grow from what it spans
// now, to cb bytes more (never past the hard bound KwBoundOwnMemory set),
// replacing the bound of an earlier call: the bound of one piece of work,
// moved for the next. UINT64_MAX lifts it to the hard bound. False when
// refused.
bool KwBoundOwnMemoryGrowth(uint64_t cb);

BOOL KwCreatePipe(int* phReadPipe, int* phWritePipe);
// Reads up to cb bytes (fewer at the end of the pipe; 0 when the writer
// closed). FALSE on an error.
BOOL KwReadPipe(int hPipe, void* pBuffer, DWORD cb, DWORD* pcbRead);
// Writes all cb bytes; FALSE when the reader has gone.
BOOL KwWritePipe(int hPipe, const void* pBuffer, DWORD cb);
void KwClosePipe(int hPipe);

// A file for a child's standard output or error that only this process
// and the child it is handed to hold: made in the user's own temporary
// folder and gone from it at once, so a child that writes much fills no
// pipe nobody reads while the parent waits. Read back from its start once
// the child has ended, at most cbMax bytes.
class CKwChildOutputFile {
public:
    CKwChildOutputFile();
    ~CKwChildOutputFile();
    CKwChildOutputFile(const CKwChildOutputFile&) = delete;
    CKwChildOutputFile& operator=(const CKwChildOutputFile&) = delete;
    // The handle for KW_STARTUPINFO; -1 when it could not be made.
    int Handle() const { return m_fd; }
    std::string Read(size_t cbMax) const;

private:
    int m_fd = -1;
};

// Ids of this user's running processes whose program file is named
// pszProgramName (without regard to case, with or without ".exe").
std::vector<DWORD> KwFindProcesses(const char16_t* pszProgramName);

// The folder of the running program's file, without a closing separator;
// empty when it cannot be had.
CString KwGetModuleFolder();

namespace kw {

// The folder that libraries and helper programs loaded by name come from,
// ending in a separator: $KW_PROGRAM_DIR when set (tests, relocated
// installs), else the running program's folder; empty when neither can be
// had.
CString ProgramFolder();

// The folder of the loaded file (program or shared library) that holds
// pAddress, without a closing separator, as the file was loaded (dladdr);
// empty when no loaded file holds it.
CString ModuleFolderOf(const void* pAddress);

} // namespace kw
