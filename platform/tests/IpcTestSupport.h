#pragma once
// Shared by the tests of messages, shared memory, named locks and
// processes: a private runtime folder for the whole test program, and the
// peer helper program started with pipes to its standard streams.

#include <gtest/gtest.h>

#include "platform/MessageTransport.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/BuiltBeside.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kwtest {

// Set once, before any listener or segment lock uses the folder; the
// peer processes inherit it.
inline const std::string& UseTestRuntimeFolder()
{
    static const std::string s_strFolder = [] {
        std::string sz = ::testing::TempDir() + "kwipc-test-XXXXXX";
        const char* p = mkdtemp(sz.data());
        std::string s = p ? p : "";
        // Message names registered before the switch (by the libraries'
        // start-up) keep their ids: the new folder starts with the list of
        // names handed out so far, as the processes started from here
        // will register the same names again.
        const std::string strOld = kw::IpcFolder();
        if (!s.empty() && !strOld.empty() && mkdir((s + "/kwcaption").c_str(), 0700) == 0) {
            std::error_code ec;
            std::filesystem::copy_file(strOld + "/" + kw::ipc::kMessageNamesFile,
                                       s + "/kwcaption/" + kw::ipc::kMessageNamesFile, ec);
        }
        setenv("XDG_RUNTIME_DIR", s.c_str(), 1);
        // Runs after the message listener (made later) has closed.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::getenv("XDG_RUNTIME_DIR"), ec);
        });
        return s;
    }();
    return s_strFolder;
}

// A helper program built beside the test program.
inline std::string PeerPath(const char* pszProgram = "platform_ipc_peer")
{
    return BuiltBeside(pszProgram);
}

inline CString Wide(const std::string& s) { return CString(s.c_str()); }

class CPeerProcess {
public:
    explicit CPeerProcess(const std::vector<std::string>& args, const char* pszProgram = "platform_ipc_peer")
    {
        UseTestRuntimeFolder();
        int hInRead = -1, hOutWrite = -1;
        KwCreatePipe(&hInRead, &m_hIn);
        KwCreatePipe(&m_hOut, &hOutWrite);
        KW_STARTUPINFO si;
        si.hStdInput = hInRead;
        si.hStdOutput = hOutWrite;
        std::vector<CString> argv {Wide(pszProgram)};
        for (const std::string& s : args)
            argv.push_back(Wide(s));
        m_bStarted = m_process.CreateProcess(Wide(PeerPath(pszProgram)), argv, &si) != FALSE;
        KwClosePipe(hInRead);
        KwClosePipe(hOutWrite);
    }
    ~CPeerProcess()
    {
        CloseInput();
        if (m_process.WaitForSingleObject(5000) != WAIT_OBJECT_0)
            m_process.TerminateProcess(1);
        m_process.WaitForSingleObject(INFINITE);
        KwClosePipe(m_hOut);
    }

    bool Started() const { return m_bStarted; }
    CKwProcess& Process() { return m_process; }
    void WriteLine(const std::string& strLine)
    {
        const std::string s = strLine + "\n";
        (void)!write(m_hIn, s.data(), s.size());
    }
    void CloseInput()
    {
        KwClosePipe(m_hIn);
        m_hIn = -1;
    }
    // One line of the peer's output, waiting at most 5 s; empty when none.
    std::string ReadLine()
    {
        for (;;) {
            const size_t n = m_strBuffer.find('\n');
            if (n != std::string::npos) {
                std::string s = m_strBuffer.substr(0, n);
                m_strBuffer.erase(0, n + 1);
                return s;
            }
            pollfd pfd {m_hOut, POLLIN, 0};
            char sz[512];
            if (poll(&pfd, 1, 5000) <= 0)
                return {};
            const ssize_t cb = read(m_hOut, sz, sizeof sz);
            if (cb <= 0)
                return {};
            m_strBuffer.append(sz, static_cast<size_t>(cb));
        }
    }

private:
    CKwProcess m_process;
    int m_hIn = -1;
    int m_hOut = -1;
    bool m_bStarted = false;
    std::string m_strBuffer;
};

} // namespace kwtest
