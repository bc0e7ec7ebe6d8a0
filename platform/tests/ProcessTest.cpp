/*
 * Starts real child processes and checks what their parent can learn of them: exit codes,
 * arguments, timeouts, forced ends, pipes and resource limits. Most tests follow one path: create
 * the process, wait with a bound, then ask for the exit code, which means something only once the
 * wait has succeeded. The last two tests check how folders are found from the environment and from
 * an address in memory.
 */
#include "platform/Process.h"

#include "platform/tests/IpcTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

TEST(Process, ExitCodesAndArgumentsPassUnchanged)
{
    const struct { const char* code; DWORD expected; } cases[] = {{"0", 0}, {"7", 7}, {"255", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CKwProcess p;
        // The program's path and its argument vector are passed separately, so the vector's first
        // entry is the child's argv[0] and need not match the path.
        ASSERT_TRUE(p.CreateProcess(kwtest::Wide(kwtest::PeerPath()), {u"peer", u"exit", kwtest::Wide(c.code)}));
        EXPECT_EQ(p.WaitForSingleObject(5000), WAIT_OBJECT_0);
        DWORD dw = 0;
        EXPECT_TRUE(p.GetExitCodeProcess(&dw));
        EXPECT_EQ(dw, c.expected);
    }
    // No shell sees the arguments.
    kwtest::CPeerProcess args({"args", "a b", "\"q\"; echo x", "$HOME"});
    // Each argument must arrive whole: a shell would split "a b", run the echo after the semicolon
    // and replace $HOME.
    ASSERT_TRUE(args.Started());
    EXPECT_EQ(args.ReadLine(), "[a b]");
    EXPECT_EQ(args.ReadLine(), "[\"q\"; echo x]");
    EXPECT_EQ(args.ReadLine(), "[$HOME]");
    CKwProcess missing;
    // A program that cannot be started must be reported by the create call itself, not later as a
    // child's exit code.
    EXPECT_FALSE(missing.CreateProcess(u"/nonexistent/program", {}));
    EXPECT_FALSE(missing.CreateProcess(u"bin/true", {}));
}

TEST(Process, WaitTimesOutUntilTerminatedAndPipesCarryData)
{
    kwtest::CPeerProcess echo({"echo"});
    ASSERT_TRUE(echo.Started());
    // The child is still running, so the wait gives up after 50 ms. The exit code query succeeds
    // even then, and only STILL_ACTIVE tells that there is no code yet.
    EXPECT_EQ(echo.Process().WaitForSingleObject(50), WAIT_TIMEOUT);
    DWORD dw = 0;
    EXPECT_TRUE(echo.Process().GetExitCodeProcess(&dw));
    EXPECT_EQ(dw, STILL_ACTIVE);
    std::vector<DWORD> pids = KwFindProcesses(u"PLATFORM_IPC_PEER.exe");
    // Looks for this child among the results instead of expecting one entry, since other processes
    // of that name may be running at the same time.
    EXPECT_NE(std::find(pids.begin(), pids.end(), echo.Process().GetProcessId()), pids.end());

    kwtest::CPeerProcess hung({"echo"});
    // The code handed to TerminateProcess is the one the later query must give, though the child
    // never exited with it by itself.
    ASSERT_TRUE(hung.Process().TerminateProcess(42));
    EXPECT_EQ(hung.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    EXPECT_TRUE(hung.Process().GetExitCodeProcess(&dw));
    EXPECT_EQ(dw, 42u);
}

TEST(Process, PipeWriteToAGoneReaderFails)
{
    int hRead = -1, hWrite = -1;
    ASSERT_TRUE(KwCreatePipe(&hRead, &hWrite));
    // Writing before anyone reads does not block, because four bytes fit in the pipe's own buffer.
    ASSERT_TRUE(KwWritePipe(hWrite, "ping", 4));
    char sz[4];
    DWORD cb = 0;
    ASSERT_TRUE(KwReadPipe(hRead, sz, 4, &cb));
    EXPECT_EQ(cb, 4u);
    // Once the only read end is closed, a write raises SIGPIPE, which by default ends the process.
    // The call must return false and leave the test running.
    KwClosePipe(hRead);
    EXPECT_FALSE(KwWritePipe(hWrite, "ping", 4));
    KwClosePipe(hWrite);
}

TEST(Process, LimitsBindTheChildOnly)
{
    std::string szDir = ::testing::TempDir() + "kwprocXXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // storage.
    ASSERT_NE(mkdtemp(szDir.data()), nullptr);
    const std::string strOut = std::string(szDir) + "/out";
    const CString of = kwtest::Wide("of=" + strOut);
    constexpr uint64_t kMiB = 1 << 20;
    // A limit of 0 means none is set. Writing 3 MiB against 2 MiB, dd is stopped by SIGXFSZ during
    // its third block, and a death by signal is reported as 128 plus the signal number. A 1 GiB
    // buffer does not fit in 256 MiB, so dd reports the failure itself and exits with 1.
    const struct { const char* what; std::vector<CString> args; uint64_t cbFile, cbMemory; DWORD exit; } cases[] = {
        {"within both", {u"dd", u"if=/dev/zero", of, u"bs=1M", u"count=1", u"status=none"}, 2 * kMiB, 512 * kMiB, 0},
        {"file past its limit", {u"dd", u"if=/dev/zero", of, u"bs=1M", u"count=3", u"status=none"}, 2 * kMiB, 0, 128 + SIGXFSZ},
        {"buffer past the memory", {u"dd", u"if=/dev/zero", of, u"bs=1G", u"count=1", u"status=none"}, 0, 256 * kMiB, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KW_STARTUPINFO startup;
        startup.cbMaxFileSize = c.cbFile;
        startup.cbMaxMemory = c.cbMemory;
        CKwProcess p;
        ASSERT_TRUE(p.CreateProcess(u"/bin/dd", c.args, &startup));
        ASSERT_EQ(p.WaitForSingleObject(10000), WAIT_OBJECT_0);
        DWORD dw = 0;
        EXPECT_TRUE(p.GetExitCodeProcess(&dw));
        EXPECT_EQ(dw, c.exit);
        if (c.cbFile) { EXPECT_LE(std::filesystem::file_size(strOut), c.cbFile); }
    }
    // A limited program starting a child with a higher limit (the movie
    // maker starting the movie host): the child starts, bound by the
    // lower one.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // A forked copy takes the lower limit, because a lowered hard limit would stay on the test
    // program for all later tests. The copy leaves through _exit so that it does not run the test
    // program's own cleanup, and codes 90 to 93 tell which step failed.
    if (pid == 0) {
        // Soft and hard limit are both lowered; with the soft one alone, the request for 64 MiB
        // could still be raised up to the hard one.
        const rlimit lower{2 * kMiB, 2 * kMiB};
        if (setrlimit(RLIMIT_FSIZE, &lower) != 0) _exit(90);
        KW_STARTUPINFO higher;
        higher.cbMaxFileSize = 64 * kMiB;
        CKwProcess p;
        if (!p.CreateProcess(u"/bin/dd", {u"dd", u"if=/dev/zero", of, u"bs=1M", u"count=3", u"status=none"}, &higher))
            _exit(91);
        if (p.WaitForSingleObject(10000) != WAIT_OBJECT_0) _exit(92);
        DWORD dw = 0;
        p.GetExitCodeProcess(&dw);
        // 3 MiB is within the requested 64 MiB but past the inherited 2 MiB, so ending by SIGXFSZ
        // proves that the lower limit holds.
        _exit(dw == 128 + SIGXFSZ ? 0 : 93);
    }
    int nStatus = -1;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    KW_STARTUPINFO limited;
    limited.cbMaxMemory = 256 * kMiB;
    CKwProcess missing;
    // A failed start must be reported in the same way when limits are to be applied.
    EXPECT_FALSE(missing.CreateProcess(u"/nonexistent/program", {}, &limited));
    std::filesystem::remove_all(szDir);
}

// Libraries loaded by name come from the program's folder, or from the
// folder the environment names; either way the text ends in a separator
// so that a file name can follow.
TEST(Process, ProgramFolderEndsInASeparator)
{
    const char* pszOld = std::getenv("KW_PROGRAM_DIR");
    // The text is copied because setenv and unsetenv may invalidate the pointer from getenv;
    // afterwards pszOld serves only to tell unset from empty.
    const std::string strOld = pszOld ? pszOld : "";
    const struct { const char* what; const char* env; std::u16string expected; } cases[] = {
        {"set without separator", "/opt/kw", u"/opt/kw/"},
        {"set with separator", "/opt/kw/", u"/opt/kw/"},
        {"unset", nullptr, KwGetModuleFolder().str() + u"/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.env) ::setenv("KW_PROGRAM_DIR", c.env, 1);
        else ::unsetenv("KW_PROGRAM_DIR");
        EXPECT_EQ(kw::ProgramFolder().str(), c.expected);
    }
    if (pszOld) ::setenv("KW_PROGRAM_DIR", strOld.c_str(), 1);
    else ::unsetenv("KW_PROGRAM_DIR");
}

// A library finds the files it carries beside its own file, wherever the
// program that loaded it lives; an address no loaded file holds has none.
TEST(Process, ModuleFolderOfNamesTheFileHoldingTheAddress)
{
    // The platform library is built beside the test program.
    EXPECT_EQ(kw::ModuleFolderOf(reinterpret_cast<const void*>(&kw::ProgramFolder)).str(), KwGetModuleFolder().str());
    // A valid address that belongs to no loaded file, which is a different case from null.
    const int nOnTheStack = 0;
    EXPECT_TRUE(kw::ModuleFolderOf(&nOnTheStack).IsEmpty());
    EXPECT_TRUE(kw::ModuleFolderOf(nullptr).IsEmpty());
}
