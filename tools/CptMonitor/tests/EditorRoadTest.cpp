// The editor's own monitor link meeting the real program: started from the
// program folder, found by its property, its frame memory opened and
// written by the names both sides share.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/frame/MonitorLink.h"
#include "editor/frame/MonitorRecords.h"
#include "platform/SharedMemory.h"
#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/BoundedChild.h"
#include "platform/tests/IpcTestSupport.h"
#include "platform/tests/SmallFileSystem.h"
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

// The editor's frame and caption reach the real program's output: its
// journal shows what the program asked of it.
TEST_F(EditorRoad, EditorsFrameAndCaptionReachTheMonitorsOutput)
{
    const std::string strJournal = m_strRoot + "/journal.txt";
    SaveEnv("KW_MONITOR_OUTPUT_JOURNAL", strJournal);
    ASSERT_TRUE(StartMonitorProgram());
    const HWND hMonitor = FindMonitorWindow();
    ASSERT_NE(hMonitor, nullptr);
    MonitorLink link;
    link.hOwner = KwCreateMessageTarget(u"Editor", u"Editor", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; },
                                        KWMT_TOPLEVEL);
    ASSERT_TRUE(link.mutex.CreateMutex(FALSE, MONITOR_MEMORY_MUTEX_NAME));
    CKWFrameBuffer frame(64, 36, 1);
    uint32_t nHash = 2166136261u;
    for (DWORD i = 0; i < frame.GetSize(); ++i) {
        frame.GetBufferByte()[i] = static_cast<BYTE>(i * 11 + 3);
        nHash = (nHash ^ frame.GetBufferByte()[i]) * 16777619u;
    }
    ASSERT_TRUE(link.SendFrame(&frame));
    MONITOR_DRAW_PREVIEW_RECORD record{};
    std::memcpy(record.EventInfo + 80, "temp.dat", 8);
    KwCopyMonitorText(record.szPath, u"/preview/temp.dat");
    KwCopyMonitorText(record.szTitle, u"作画プレビュー");
    ASSERT_TRUE(SendMonitorRecord(hMonitor, link.hOwner, COPYDATA_DRAW_PREVIEW, &record, sizeof record));

    char szHash[16];
    std::snprintf(szHash, sizeof szHash, "%08x", nHash);
    // Both were handled before their sends returned.
    std::vector<std::string> lines;
    std::ifstream in(strJournal);
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    const auto has = [&](const std::string& strLine) { return std::find(lines.begin(), lines.end(), strLine) != lines.end(); };
    EXPECT_TRUE(has(std::string("Draw 0, 64x36, ") + szHash));
    EXPECT_TRUE(has("Standby /preview/temp.dat"));
    link.frameMemory.Release();
    DestroyWindow(link.hOwner);
}

// With room in its folder of named objects for the editor's frames but not
// for the 128 MiB of the whole section (a small file system of the test's
// own there), the real program still shows what the editor sends: an HD
// frame reaches its output. A frame larger than the room is refused by the
// editor's copy, and neither side ends by a signal.
TEST_F(EditorRoad, AFolderWithRoomForAFrameButNotTheWholeSectionShowsTheFrames)
{
    const std::string strJournal = m_strRoot + "/journal.txt";
    SaveEnv("KW_MONITOR_OUTPUT_JOURNAL", strJournal);
    const std::string strReport = kwtest::RunInBoundedChild(uint64_t{1} << 36, [&]() -> std::string {
        // The folder this process and the monitor it starts meet in.
        kw::ForgetNamedObjectFolder();
        const std::string strObjects = kw::NamedObjectFolder();
        if (strObjects.empty()) return "no folder of named objects";
        if (!kwtest::MountSmallFileSystem(strObjects, 24)) return "skip";
        ::chmod(strObjects.c_str(), 0700);
        kw::ForgetNamedObjectFolder();
        if (kw::NamedObjectFolder() != strObjects) return "another folder of named objects";
        if (!StartMonitorProgram()) return "the monitor did not start";
        const HWND hMonitor = FindMonitorWindow();
        MonitorLink link;
        link.hOwner = KwCreateMessageTarget(u"Editor", u"Editor",
                                            [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, KWMT_TOPLEVEL);
        std::string strReport;
        if (!link.mutex.CreateMutex(FALSE, MONITOR_MEMORY_MUTEX_NAME)) strReport += "no mutex; ";
        CKWFrameBuffer frame(1920, 1080, 1);
        uint32_t nHash = 2166136261u;
        for (DWORD i = 0; i < frame.GetSize(); ++i) {
            frame.GetBufferByte()[i] = static_cast<BYTE>(i * 13 + 5);
            nHash = (nHash ^ frame.GetBufferByte()[i]) * 16777619u;
        }
        if (!link.SendFrame(&frame)) strReport += "the HD frame was not sent; ";
        CKWFrameBuffer large(3840, 2160, 1);
        if (link.SendFrame(&large)) strReport += "the 4K frame was sent; ";
        // After the refusal the folder has its room again for the next frame.
        if (!link.SendFrame(&frame, true)) strReport += "the HD frame was not sent again; ";
        char szHash[16];
        std::snprintf(szHash, sizeof szHash, "%08x", nHash);
        int nDrawn = 0;
        std::ifstream in(strJournal);
        for (std::string s; std::getline(in, s);) nDrawn += s == std::string("Draw 0, 1920x1080, ") + szHash ? 1 : 0;
        if (nDrawn != 2) strReport += "drawn " + std::to_string(nDrawn) + " times; ";
        PostMessage(hMonitor, WM_CLOSE, 0, 0);
        for (int i = 0; i < 100 && FindMonitorWindow() != nullptr; ++i) usleep(50000);
        if (FindMonitorWindow() != nullptr) strReport += "the monitor did not close; ";
        link.frameMemory.Release();
        DestroyWindow(link.hOwner);
        return strReport;
    });
    if (strReport == "skip") GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(strReport, "");
}

// プレビュー停止 and at once プレビュー開始, as the editor's frame does them:
// the monitor its last editor let go of is no longer found once the request
// has returned, so the start that follows is not taken for done, and it
// brings up a monitor of its own.
TEST_F(EditorRoad, AStartRightAfterTheLastEditorLetTheMonitorGoBringsUpANewOne)
{
    ASSERT_TRUE(StartMonitorProgram());
    const HWND hFirst = FindMonitorWindow();
    ASSERT_NE(hFirst, nullptr);
    DWORD dwFirst = 0;
    GetWindowThreadProcessId(hFirst, &dwFirst);
    const HWND hEditor = KwCreateMessageTarget(u"Editor", u"Editor", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; },
                                               KWMT_TOPLEVEL);
    ASSERT_TRUE(SendMonitorRecord(hFirst, hEditor, COPYDATA_MONITOR_RESET, nullptr, 0));
    EXPECT_EQ(FindMonitorWindow(), nullptr) << "the ending monitor is taken for a running one";
    if (FindMonitorWindow() == nullptr) { EXPECT_TRUE(StartMonitorProgram()); }
    const HWND hSecond = FindMonitorWindow();
    ASSERT_NE(hSecond, nullptr);
    DWORD dwSecond = 0;
    GetWindowThreadProcessId(hSecond, &dwSecond);
    EXPECT_NE(dwSecond, dwFirst);
    EXPECT_EQ(dwSecond, StartedMonitorProcessId());
    DestroyWindow(hEditor);
}

// A monitor that ends slowly holds its name for nearly as long as a new
// start waits for it: the new one opens after that, and the editor's start
// still finds it rather than saying it could not start.
TEST_F(EditorRoad, AStartAfterASlowlyEndingMonitorWaitsForTheNewOne)
{
    std::thread ending([] {
        CKwNamedMutex name;
        if (!name.CreateMutex(TRUE, MONITOR_MUTEX_NAME)) return;
        // Just within the new monitor's wait for the name.
        std::this_thread::sleep_for(std::chrono::milliseconds(MONITOR_PREDECESSOR_WAIT_MS - 200));
        name.ReleaseMutex();
    });
    // The name is held before the start begins.
    for (int i = 0; i < 100; ++i) {
        CKwNamedMutex probe;
        if (probe.OpenMutex(MONITOR_MUTEX_NAME)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const BOOL bStarted = StartMonitorProgram();
    ending.join();
    EXPECT_TRUE(bStarted);
    EXPECT_NE(FindMonitorWindow(), nullptr);
}

} // namespace
