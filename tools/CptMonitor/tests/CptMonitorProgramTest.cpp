// The monitor program as a second process: one instance, its names, its
// profile written when it is closed.
#include <gtest/gtest.h>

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
#include "platform/tests/IpcTestSupport.h"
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
        ASSERT_EQ(second.Process().WaitForSingleObject(10000), WAIT_OBJECT_0);
        DWORD dwExit = 99;
        second.Process().GetExitCodeProcess(&dwExit);
        EXPECT_EQ(dwExit, 0u);
    }
    EXPECT_EQ(FindMonitorByProperty(), hMonitor);

    PostMessage(hMonitor, WM_CLOSE, 0, 0);
    ASSERT_EQ(first.Process().WaitForSingleObject(10000), WAIT_OBJECT_0);
    DWORD dwExit = 99;
    first.Process().GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);
    const CKwAppProfile profile(MONITOR_PROFILE_KEY);
    EXPECT_NE(profile.GetProfileInt(u"Window", u"show", 0), 0u);
    // Opened at (0, 0) at its minimum size, the panel hidden.
    EXPECT_EQ(profile.GetProfileInt(u"Window", u"left", -1), 0u);
    EXPECT_EQ(profile.GetProfileInt(u"Window", u"expansion", -1), 0u);
    EXPECT_EQ(profile.GetProfileInt(u"Expansion", u"bright", 0), 1u);
}

} // namespace
