#pragma once
// A private $KW_ROOT and $XDG_CONFIG_HOME per test, so that tests never
// touch the real home, and a child process that runs one step and answers
// through a pipe.

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/TempFolder.h"

namespace kwtest {

// Where a test's private folder goes: the memory file system when asked
// for and it serves, otherwise $TMPDIR (a runner's own folder, which it
// clears and measures) or /tmp without it. The program's safe writes
// flush every file to the disk; on tmpfs the writes, renames, links and locks behave
// as on a disk and only the flush returns at once. It serves when it runs
// programs (a test loads a library copied into its program folder) and
// has room for a test's files (a container's may be as small as 64 MiB).
inline std::string TestFolderParent(bool bInMemory)
{
    constexpr unsigned long long kNeeded = 2ull << 30;
    struct statvfs st {};
    if (bInMemory && ::statvfs("/dev/shm", &st) == 0 && (st.f_flag & ST_NOEXEC) == 0 &&
        static_cast<unsigned long long>(st.f_bavail) * st.f_frsize >= kNeeded)
        return "/dev/shm/";
    return ::testing::TempDir();
}

// A new folder "<prefix>XXXXXX" there; empty when it cannot be made.
inline std::string MakeTestFolder(const std::string& strPrefix, bool bInMemory = true)
{
    std::string strTemplate = TestFolderParent(bInMemory) + strPrefix + "XXXXXX";
    return ::mkdtemp(strTemplate.data()) != nullptr ? strTemplate : std::string();
}

} // namespace kwtest

// The folder is held (kw::CHeldFolder): the folder of a test run again in
// a fresh process (gtest's threadsafe death tests end it without a
// TearDown) or of one killed at its timeout is removed at the next
// TearDown or SetUp, where a folder still held stays.
class CTempRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_held.Create(CString(Prefix().c_str())));
        m_strRoot = m_held.GetPath().ToUtf8();
        SaveEnv("KW_ROOT", m_strRoot + "/root");
        SaveEnv("XDG_CONFIG_HOME", m_strRoot + "/config");
        std::filesystem::create_directories(m_strRoot + "/root");
    }
    void TearDown() override
    {
        for (auto& [name, value] : m_saved) {
            if (value.first) ::setenv(name.c_str(), value.second.c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        m_held.Remove();
        kw::CHeldFolder::RemoveAbandoned(CString(Prefix().c_str()));
    }
    std::string Prefix() const { return kwtest::TestFolderParent(m_bInMemory) + "kwtestroot"; }
    void SaveEnv(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.push_back({name, {old != nullptr, old ? old : ""}});
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::string Root() const { return m_strRoot + "/root"; }

    kw::CHeldFolder m_held;
    std::string m_strRoot;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
    // Set before SetUp: the folder on the memory file system where it serves.
    bool m_bInMemory = false;
};

// Runs fn in a child process and returns the int it produced; -1000 when
// the child died without answering.
inline int RunInChild(const std::function<int()>& fn)
{
    int fds[2];
    if (::pipe(fds) != 0) return -1000;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int r = fn();
        (void)!::write(fds[1], &r, sizeof(r));
        ::_exit(0);
    }
    ::close(fds[1]);
    int r = -1000;
    if (::read(fds[0], &r, sizeof(r)) != sizeof(r)) r = -1000;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return r;
}

// A child that runs hold() and then keeps running until released: for
// state such as a lock that must live in another process.
class CHeldChild {
public:
    explicit CHeldChild(const std::function<int()>& hold)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            int r = hold();
            (void)!::write(up[1], &r, sizeof(r));
            char c;
            (void)!::read(down[0], &c, 1);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        m_fdUp = up[0];
        m_fdDown = down[1];
        if (::read(m_fdUp, &m_nResult, sizeof(m_nResult)) != sizeof(m_nResult)) m_nResult = -1000;
    }
    ~CHeldChild() { Release(); }
    int Result() const { return m_nResult; }
    void Release()
    {
        if (m_pid <= 0) return;
        char c = 'x';
        (void)!::write(m_fdDown, &c, 1);
        ::close(m_fdDown);
        ::close(m_fdUp);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_fdUp = -1, m_fdDown = -1;
    int m_nResult = -1000;
};
