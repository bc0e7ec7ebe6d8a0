// The editor's own monitor link meeting the real program: started from the
// program folder, found by its property, its frame memory opened and
// written by the names both sides share.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "editor/frame/MonitorLink.h"
#include "editor/frame/MonitorRecords.h"
#include "platform/SharedMemory.h"
#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "raster/KWFrameBuffer.h"

namespace {

class EditorRoad : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        // Named objects of this test program only: others run beside it.
        SaveEnv(kw::kObjectNamespaceVariable, "cptmonitor-" + std::to_string(::getpid()));
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const std::string strFolder = m_strRoot + "/program";
        std::filesystem::create_directories(strFolder);
        std::filesystem::create_symlink(kwtest::PeerPath("CptMonitor"), strFolder + "/CptMonitor");
        SaveEnv("KW_PROGRAM_DIR", strFolder + "/");
    }
    void TearDown() override
    {
        if (const HWND h = FindMonitorWindow()) {
            PostMessage(h, WM_CLOSE, 0, 0);
            for (int i = 0; i < 100 && FindMonitorWindow() != nullptr; ++i) usleep(50000);
        }
        CTempRootTest::TearDown();
    }
};

TEST_F(EditorRoad, EditorStartsFindsAndFillsTheRealMonitor)
{
    ASSERT_EQ(FindMonitorWindow(), nullptr);
    ASSERT_TRUE(StartMonitorProgram());
    const HWND hMonitor = FindMonitorWindow();
    ASSERT_NE(hMonitor, nullptr);

    CKWFrameBuffer frame(64, 36, 1);
    ASSERT_FALSE(frame.IsBuffer());
    for (DWORD i = 0; i < frame.GetSize(); ++i) frame.GetBufferByte()[i] = static_cast<BYTE>(i * 7);
    CKwNamedMutex mutex;
    ASSERT_TRUE(mutex.CreateMutex(FALSE, MONITOR_MEMORY_MUTEX_NAME));
    CMonitorFrameMemory memory;
    ASSERT_TRUE(memory.CopyFrame(MONITOR_MEMORY_NAME, mutex, frame));
    // The bytes are in the monitor's section for it to copy out.
    CKwSharedMemory opened;
    ASSERT_TRUE(opened.OpenFileMapping(MONITOR_MEMORY_NAME));
    const auto* pView = static_cast<const BYTE*>(opened.MapViewOfFile(FILE_MAP_READ, 0, frame.GetSize()));
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(std::memcmp(pView, frame.GetBufferByte(), frame.GetSize()), 0);
    opened.UnmapViewOfFile(pView);
}

} // namespace
