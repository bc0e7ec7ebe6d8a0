// The monitor program as a second process: one instance, its names, its
// profile written when it is closed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/frame/MonitorRecords.h"
#include "platform/Registry.h"
#include "platform/SharedMemory.h"
#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/BuiltBeside.h"
#include "platform/tests/IpcTestSupport.h"
#include "platform/tests/SmallFileSystem.h"
#include "tools/CptMonitor/CptMonitorApp.h"
#include "tools/CptMonitor/CptMonitorCore.h"

namespace {

class CptMonitorProgram : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        // Named objects of this test program only: others run beside it.
        SaveEnv(kw::kObjectNamespaceVariable, "cptmonitor-" + std::to_string(::getpid()));
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const std::string strFolder = m_strRoot + "/program";
        std::filesystem::create_directories(strFolder + "/logs");
        std::ofstream(strFolder + "/CptSystem.Env", std::ios::binary)
            << "SETQVSLOGFOLDER=" << strFolder << "/logs\r\nSETQVSLOGTYPE=1\r\n";
        SaveEnv("KW_PROGRAM_DIR", strFolder + "/");
    }
    // The exit code once the process ended within 10 s; 99 when it did not.
    static DWORD ExitCode(CKwProcess& process)
    {
        DWORD dwExit = 99;
        if (process.WaitForSingleObject(10000) == WAIT_OBJECT_0) process.GetExitCodeProcess(&dwExit);
        return dwExit;
    }
    // The running monitor's window, waiting for it to open.
    static HWND WaitForMonitor()
    {
        for (int i = 0; i < 200; ++i) {
            if (HWND h = FindMonitorByProperty()) return h;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return nullptr;
    }
};

TEST_F(CptMonitorProgram, OneInstanceWithItsNamesAndProfileAtClosing)
{
    kwtest::CPeerProcess first({}, "CptMonitor");
    ASSERT_TRUE(first.Started());
    const HWND hMonitor = WaitForMonitor();
    ASSERT_NE(hMonitor, nullptr);
    CKwSharedMemory memory;
    ASSERT_TRUE(memory.OpenFileMapping(MONITOR_MEMORY_NAME));
    EXPECT_EQ(memory.GetSize(), MONITOR_MEMORY_SIZE);
    CKwNamedMutex mutex;
    EXPECT_TRUE(mutex.OpenMutex(MONITOR_MEMORY_MUTEX_NAME));

    {
        kwtest::CPeerProcess second({}, "CptMonitor");
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(ExitCode(second.Process()), 0u);
    }
    EXPECT_EQ(FindMonitorByProperty(), hMonitor);

    PostMessage(hMonitor, WM_CLOSE, 0, 0);
    ASSERT_EQ(ExitCode(first.Process()), 0u);
    const CKwAppProfile profile(MONITOR_PROFILE_KEY);
    EXPECT_NE(profile.GetProfileInt(u"Window", u"show", 0), 0u);
    // Opened at the lower right of the screen (the offscreen platform's is
    // 800 x 800) at its minimum size, the panel hidden.
    EXPECT_EQ(profile.GetProfileInt(u"Window", u"right", -1), 800u);
    EXPECT_EQ(profile.GetProfileInt(u"Window", u"bottom", -1), 800u);
    EXPECT_GE(profile.GetProfileInt(u"Window", u"right", 0) - profile.GetProfileInt(u"Window", u"left", 0), 645u);
    EXPECT_EQ(profile.GetProfileInt(u"Window", u"expansion", -1), 0u);
    EXPECT_EQ(profile.GetProfileInt(u"Expansion", u"bright", 0), 1u);
}

// A start while the last monitor is still ending (its window gone, its
// name still held, as the editor's プレビュー停止 and プレビュー開始 at once
// leave it) waits for the name and then opens its window.
TEST_F(CptMonitorProgram, AStartWhileTheLastMonitorEndsOpensOnceItHasEnded)
{
    CKwNamedMutex ending;
    ASSERT_TRUE(ending.CreateMutex(TRUE, MONITOR_MUTEX_NAME));
    ASSERT_FALSE(ending.AlreadyExisted());
    kwtest::CPeerProcess next({}, "CptMonitor");
    ASSERT_TRUE(next.Started());
    // It neither leaves nor opens while the name is held.
    EXPECT_EQ(next.Process().WaitForSingleObject(1000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(FindMonitorByProperty(), nullptr);
    ASSERT_TRUE(ending.ReleaseMutex());
    ending.Close();
    const HWND hMonitor = WaitForMonitor();
    ASSERT_NE(hMonitor, nullptr);
    PostMessage(hMonitor, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCode(next.Process()), 0u);
}

// A stored place far larger than the screen opens on the screen: the
// window, and the pictures made for it, take no more than the screen
// gives, and the place written at closing is the fitted one.
TEST_F(CptMonitorProgram, AStoredPlaceLargerThanTheScreenOpensOnIt)
{
    {
        CKwAppProfile profile(MONITOR_PROFILE_KEY);
        profile.WriteProfileInt(u"Window", u"show", 1);
        profile.WriteProfileInt(u"Window", u"left", 100);
        profile.WriteProfileInt(u"Window", u"top", 100);
        profile.WriteProfileInt(u"Window", u"right", 30100);
        profile.WriteProfileInt(u"Window", u"bottom", 30100);
    }
    kwtest::CPeerProcess monitor({}, "CptMonitor");
    ASSERT_TRUE(monitor.Started());
    const HWND hMonitor = WaitForMonitor();
    ASSERT_NE(hMonitor, nullptr);
    PostMessage(hMonitor, WM_CLOSE, 0, 0);
    ASSERT_EQ(ExitCode(monitor.Process()), 0u);
    const CKwAppProfile profile(MONITOR_PROFILE_KEY);
    const int nLeft = static_cast<int>(profile.GetProfileInt(u"Window", u"left", 0));
    const int nTop = static_cast<int>(profile.GetProfileInt(u"Window", u"top", 0));
    const int nRight = static_cast<int>(profile.GetProfileInt(u"Window", u"right", 0));
    const int nBottom = static_cast<int>(profile.GetProfileInt(u"Window", u"bottom", 0));
    // The offscreen platform's screen is 800 x 600; the window keeps at
    // least the layout's minimum, and none of the stored 30000.
    EXPECT_GE(nLeft, 0);
    EXPECT_GE(nTop, 0);
    EXPECT_LT(nRight - nLeft, 2000);
    EXPECT_LT(nBottom - nTop, 2000);
}

// Detached by the last of its editors, the monitor ends by its closing
// steps: the profile written and its own temporary folder gone.
TEST_F(CptMonitorProgram, TheLastEditorToDetachEndsItWithItsClosingSteps)
{
    const std::string strTemp = m_strRoot + "/temp";
    std::filesystem::create_directories(strTemp);
    std::ofstream(m_strRoot + "/program/CptMonitor.ini", std::ios::binary) << "[File]\r\nTempLoacalFolder=" << strTemp << "\r\n";
    SaveEnv("KW_MONITOR_OUTPUT_JOURNAL", m_strRoot + "/journal.txt");
    kwtest::CPeerProcess monitor({}, "CptMonitor");
    ASSERT_TRUE(monitor.Started());
    const HWND hMonitor = WaitForMonitor();
    ASSERT_NE(hMonitor, nullptr);
    const std::string strOwn = strTemp + "/CptMonitor-" + std::to_string(monitor.Process().GetProcessId());
    EXPECT_TRUE(std::filesystem::is_directory(strOwn));

    HWND hEditors[2];
    for (HWND& h : hEditors)
        h = KwCreateMessageTarget(u"Editor", u"Editor", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, KWMT_TOPLEVEL);
    auto send = [&](HWND hEditor, uint32_t nKind) {
        MONITOR_FILE_RECORD record{};
        COPYDATASTRUCT cds{nKind, nKind == COPYDATA_MONITOR_RESET ? 0u : static_cast<DWORD>(sizeof record), &record};
        DWORD_PTR dwResult = 0;
        return SendMessageTimeout(hMonitor, WM_COPYDATA, reinterpret_cast<WPARAM>(hEditor), reinterpret_cast<LPARAM>(&cds),
                                  SMTO_NORMAL, 5000, &dwResult) != 0;
    };
    ASSERT_TRUE(send(hEditors[0], COPYDATA_MONITOR_FILE));
    ASSERT_TRUE(send(hEditors[1], COPYDATA_MONITOR_FILE));
    ASSERT_TRUE(send(hEditors[0], COPYDATA_MONITOR_RESET));
    // Still there for the other editor: it answers the next request.
    EXPECT_TRUE(send(hEditors[1], COPYDATA_MONITOR_FILE));
    EXPECT_EQ(monitor.Process().WaitForSingleObject(0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(send(hEditors[1], COPYDATA_MONITOR_RESET));
    ASSERT_EQ(ExitCode(monitor.Process()), 0u);
    const CKwAppProfile profile(MONITOR_PROFILE_KEY);
    EXPECT_NE(profile.GetProfileInt(u"Window", u"show", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(strOwn));
    EXPECT_TRUE(std::filesystem::is_directory(strTemp));
    for (HWND h : hEditors) DestroyWindow(h);
}

} // namespace

// Started with its runtime folder on a full file system of its own, the
// monitor ends with its message on standard error and its exit code, not
// by the signal its first named object's write once raised.
TEST_F(CptMonitorProgram, AFullRuntimeFolderEndsTheStartWithItsMessage)
{
    const kwtest::CFullFolderRun run =
        kwtest::RunOnAFullRuntimeFolder(kwtest::BuiltBeside("CptMonitor"), {}, m_strRoot);
    if (run.bSkipped) GTEST_SKIP() << "no mount namespace here";
    ASSERT_FALSE(run.bHung) << run.strErr;
    ASSERT_EQ(run.nSignal, 0) << "ended by signal " << run.nSignal;
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strErr.find("を置くフォルダに空きがありません"), std::string::npos) << run.strErr;
    EXPECT_NE(run.strErr.find(m_strRoot + "/runtime"), std::string::npos) << run.strErr;
}

// Where the frame memory the editor writes into cannot be made (here a
// file size limit below its 128 MiB, which its small names fit), the
// monitor says so and ends with its failing code, instead of running
// without the editor's frames or ending by the limit's signal.
TEST_F(CptMonitorProgram, AFrameMemoryThatCannotBeMadeEndsTheStartWithItsMessage)
{
    const std::string strProgram = kwtest::BuiltBeside("CptMonitor"), strErr = m_strRoot + "/stderr.txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 << 20;
        const int fd = ::open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || fd < 0 || ::dup2(fd, 2) < 0) ::_exit(91);
        ::execl(strProgram.c_str(), strProgram.c_str(), static_cast<char*>(nullptr));
        ::_exit(92);
    }
    int nStatus = 0;
    pid_t got = 0;
    for (int i = 0; i < 3000 && (got = ::waitpid(pid, &nStatus, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (got == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &nStatus, 0);
        FAIL() << "still running after 30 s";
    }
    std::ifstream in(strErr);
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), 1);
    EXPECT_NE(strText.find("画像を受け取る共有メモリを作れませんでした"), std::string::npos) << strText;
}
