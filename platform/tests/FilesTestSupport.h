#pragma once
// A private $KW_ROOT and $XDG_CONFIG_HOME per test, so that tests never
// touch the real home, and a child process that runs one step and answers
// through a pipe.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

class CTempRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/kwfilestest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_strRoot = tmpl;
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
        std::filesystem::remove_all(m_strRoot);
    }
    void SaveEnv(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.push_back({name, {old != nullptr, old ? old : ""}});
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::string Root() const { return m_strRoot + "/root"; }

    std::string m_strRoot;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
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
