// The monitor's settings, profile, frame memory, output set-up and closing,
// with a recording output and a private profile store and program folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/WinPath.h"
#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "tools/CptMonitor/CptMonitorCore.h"
#include "tools/CptMonitor/tests/MonitorTestSupport.h"

namespace {

// Drives the monitor's core without its window: each fixture test builds a core over an output and
// the test's program folder, then checks the core's fields, the calls the output recorded, or what
// is left on disk and in the profile. Control follows the order of a real run: profile entries and
// settings files are written first, ReadSettings takes them in, SetUpOutput connects,
// ApplyStartPictures and the commands use the connection, and Close stores the profile and
// disconnects. Tests that look at calls or log lines clear the record just before the step they
// judge, so earlier steps do not count. Stored values reach the core only through ReadSettings, so
// they have to be written before it.
class CptMonitorCore : public monitortest::CMonitorTest {
protected:
    // The profile object goes out of scope on return, so it is closed before a core reads the same
    // key. Entries that are not listed keep what an earlier call stored, which is why a looping
    // test writes the same set of entries for every case.
    void WriteProfile(std::initializer_list<std::tuple<const char16_t*, const char16_t*, int>> values)
    {
        CKwAppProfile profile(MONITOR_PROFILE_KEY);
        for (const auto& [pszSection, pszEntry, n] : values) profile.WriteProfileInt(pszSection, pszEntry, n);
    }
    CString Folder() const { return CString(m_strFolder.c_str()); }
};

TEST_F(CptMonitorCore, ProfileDefaultsAndBrightnessClamps)
{
    {
        CCptMonitorCore core(m_output, Folder());
        core.ReadSettings();  // nothing stored, no settings files
        EXPECT_EQ(core.m_profile.placement.nShow, 0);
        EXPECT_EQ(core.m_profile.nScopeType, 0);
        EXPECT_EQ(core.m_profile.nBright, 1);
        EXPECT_FALSE(core.m_profile.bExpansion);
        EXPECT_EQ(core.m_nStageFlag, 0);
        EXPECT_TRUE(core.m_strTempFolder.IsEmpty());
    }
    // Brightness is held to 1..255, and the ends themselves pass unchanged: 0 and -5 both come
    // back as 1, 300 as 255.
    const struct {
        int nStored, nBright;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {192, 192}, {255, 255}, {300, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStored);
        WriteProfile({{u"Window", u"show", 1}, {u"Expansion", u"bright", c.nStored}, {u"Expansion", u"type", 1},
                      {u"Window", u"left", 10}, {u"Window", u"expansion", 1}});
        // A fresh core per case starts from default fields, so no value read for the previous case
        // can satisfy the checks.
        CCptMonitorCore core(m_output, Folder());
        core.ReadSettings();
        EXPECT_EQ(core.m_profile.nBright, c.nBright);
        EXPECT_EQ(core.m_profile.nScopeType, 1);
        EXPECT_EQ(core.m_profile.placement.rcNormal.left, 10);
        EXPECT_TRUE(core.m_profile.bExpansion);
    }
}

// A stored place larger than the screen, off it or at the ends of the int
// range opens on the screen at no more than its size; one that fits stays
// as stored, and none stored stays none.
TEST_F(CptMonitorCore, StoredWindowPlaceIsFittedToTheScreen)
{
    const RECT rcScreen{0, 0, 1920, 1080};
    const SIZE sizeMin{700, 500};
    // The size is limited first, to between the minimum and the screen, then the window is moved
    // inside. Off the right and bottom, 5000..5800 by 4000..4600 is 800 x 600 and ends at 1920 and
    // 1080, so it starts at 1120 and 480. The 10 x 10 place keeps its corner and grows to 700 x
    // 500, giving 710 and 510. For the int range, right minus left is 4294967295, which a 32-bit
    // int cannot hold, so the sizes need wider arithmetic. A show value of 0 means no place is
    // stored, whatever the edges say.
    const struct { const char* what; int nShow; RECT stored, fitted; bool bLogged; } cases[] = {
        {"fits", 1, {100, 50, 900, 650}, {100, 50, 900, 650}, false},
        {"30000 square", 1, {0, 0, 30000, 30000}, {0, 0, 1920, 1080}, true},
        {"off the right and bottom", 1, {5000, 4000, 5800, 4600}, {1120, 480, 1920, 1080}, true},
        {"left of the screen", 1, {-900, 10, -100, 610}, {0, 10, 800, 610}, true},
        {"smaller than the layout", 3, {10, 10, 20, 20}, {10, 10, 710, 510}, true},
        {"int range", 1, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 1920, 1080}, true},
        {"none stored", 0, {0, 0, 30000, 30000}, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile({{u"Window", u"show", c.nShow}, {u"Window", u"left", int(c.stored.left)},
                      {u"Window", u"top", int(c.stored.top)}, {u"Window", u"right", int(c.stored.right)},
                      {u"Window", u"bottom", int(c.stored.bottom)}});
        CCptMonitorCore core(m_output, Folder());
        core.ReadSettings();
        // ReadSettings may log lines of its own; emptying the list here leaves just what
        // FitPlacement writes.
        m_lines.clear();
        core.FitPlacement(rcScreen, sizeMin);
        const RECT& rc = core.m_profile.placement.rcNormal;
        EXPECT_EQ(core.m_profile.placement.nShow, c.nShow);
        EXPECT_EQ(std::vector<LONG>({rc.left, rc.top, rc.right, rc.bottom}),
                  std::vector<LONG>({c.fitted.left, c.fitted.top, c.fitted.right, c.fitted.bottom}));
        EXPECT_EQ(!m_lines.empty(), c.bLogged);
        if (c.bLogged) { EXPECT_NE(m_lines.back().find("CCptMonitorCore 1 ReadSettings: window"), std::string::npos); }
    }
}

TEST_F(CptMonitorCore, SettingsFilesOfTheProgramFolder)
{
    WriteFile("CptSystem.ini", "[CptQvs]\r\nOAStageFlag=2\r\n[Audio]\r\nAudioPath=C:\\snd\\table.txt\r\n");
    // The entry name must be spelled exactly as the core looks it up; with another spelling the
    // temporary folder would stay unset and the checks below would fail.
    WriteFile("CptMonitor.ini", "[File]\r\nTempLoacalFolder=" + m_strRoot + "/temp\r\n");
    CCptMonitorCore core(m_output, Folder());
    core.ReadSettings();
    EXPECT_EQ(core.m_nStageFlag, 2);
    EXPECT_EQ(core.m_strAudioPath, CString(u"C:\\snd\\table.txt"));
    EXPECT_EQ(core.m_strConfiguredTempFolder, CString((m_strRoot + "/temp").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(kw::LocalPath(core.m_strTempFolder)));
    // The core works in a folder of its own directly under the configured one, and ReadSettings
    // has already created it. Closing can then delete that folder without touching the operator's.
    EXPECT_EQ(std::filesystem::path(kw::LocalPath(core.m_strTempFolder)).parent_path(), m_strRoot + "/temp");
}

TEST_F(CptMonitorCore, OutputSetUpInOrder)
{
    WriteProfile({{u"Preview", u"skip", 1}});
    CCptMonitorCore core(m_output, Folder());
    core.ReadSettings();
    // The handles are made-up non-null numbers that stand for no window. The recording output just
    // notes them as "wnd", so they must not be passed to anything that would use them.
    HWND hMain = reinterpret_cast<HWND>(1), hStop = reinterpret_cast<HWND>(2);
    core.SetUpOutput(hMain, hStop, reinterpret_cast<HWND>(3), reinterpret_cast<HWND>(4));
    // The whole list is compared, so an added, missing or moved call fails. The windows, line
    // modes and temporary folder are set before Connect, while the speed change and the fetch of
    // the output control come after it. The folder argument is empty because this test configures
    // none.
    const std::vector<std::string> expected = {
        "SetMainWnd wnd", "SetQglWnd wnd", "SetMaxLine 1", "SetMaxLayer 1", "SetHwNext 0", "SetLineHwMode 0, 0",
        "SetLinePvWnd 0, wnd", "SetLinePvWaveformWnd 0, wnd", "SetTempLocalFolder ", "Connect", "ChangeFixedSpeed 0, 1",
        "GetOutputCtrl 0"};
    EXPECT_EQ(m_output.calls, expected);
    EXPECT_TRUE(m_output.HasOutputCtrl());

    m_output.calls.clear();
    core.ApplyStartPictures();
    ASSERT_GE(m_output.calls.size(), 1u);
    // The background has to be the first picture call, and the count below shows that it is made
    // just once.
    EXPECT_EQ(m_output.calls[0], "ChangeBackground 0, 0, 5, 0, 1920x1080");
    EXPECT_EQ(std::count_if(m_output.calls.begin(), m_output.calls.end(),
                            [](const std::string& s) { return s.starts_with("ChangeBackground"); }),
              1);
    EXPECT_NE(std::find(m_output.calls.begin(), m_output.calls.end(), "ChangePvForeground 0, 0, none"), m_output.calls.end());
    EXPECT_NE(std::find(m_output.calls.begin(), m_output.calls.end(), "ChangePvWaveformInfo 0, 0, 1, 1920x1080"),
              m_output.calls.end());
    // The checkerboard's 20-pixel squares.
    const auto& px = m_output.lastBackground;
    ASSERT_EQ(px.size(), 1920u * 1080u);
    // A square is light when x / 20 + y / 20, in whole numbers, is even. At 1919,1079 that is 95 +
    // 53 = 148, light; at 1899,1079 it is 94 + 53 = 147, dark. The samples sit on both sides of
    // the square edges and in the last row and column, where an off-by-one would show.
    const struct {
        int x, y;
        uint32_t c;
    } samples[] = {{0, 0, MONITOR_CHECKER_LIGHT},   {19, 19, MONITOR_CHECKER_LIGHT}, {20, 0, MONITOR_CHECKER_DARK},
                   {0, 20, MONITOR_CHECKER_DARK},   {20, 20, MONITOR_CHECKER_LIGHT}, {1919, 1079, MONITOR_CHECKER_LIGHT},
                   {1900, 1079, MONITOR_CHECKER_LIGHT}, {1899, 1079, MONITOR_CHECKER_DARK}};
    for (const auto& s : samples) EXPECT_EQ(px[static_cast<size_t>(s.y) * 1920 + s.x], s.c) << s.x << "," << s.y;
}

TEST_F(CptMonitorCore, FailedConnectionLeavesOutputCommandsIdle)
{
    m_output.nConnectResult = 0x10006;
    CCptMonitorCore core(m_output, Folder());
    // With the frame memory in place, the refusal of ShowFrameImage further down comes from the
    // failed connection and not from absent memory.
    ASSERT_TRUE(core.CreateFrameMemory());
    core.ReadSettings();
    core.SetUpOutput(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(core.HasOutput());
    // The set-up calls made before and during the failed connection are dropped, so the final
    // check sees only calls made after it.
    m_output.calls.clear();
    core.ShowWaveform(true);
    // The editor's frame is refused and no command reaches the output.
    EXPECT_FALSE(core.ShowFrameImage(64, 36));
    for (int nId : {IDC_MONITOR_TAKE, IDC_MONITOR_CLEAR, IDC_MONITOR_PAUSE}) core.OnCommand(nId);
    core.RefreshOutputState();
    EXPECT_TRUE(m_output.calls.empty());
}

TEST_F(CptMonitorCore, RealManagerConnectsOverTheRecordingRenderer)
{
    // These functions are set for the whole process, so they are reset at the end. The inner scope
    // destroys the core first and then the output it refers to, both while the fake renderer's
    // release function is still installed.
    KwSetLumora3DRender2Library(&render2test::CFakeRender2::Create, &render2test::CFakeRender2::Release);
    {
        std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput();
        CCptMonitorCore core(*pOutput, Folder());
        core.ReadSettings();
        core.SetUpOutput(reinterpret_cast<HWND>(0x10), reinterpret_cast<HWND>(0x20), reinterpret_cast<HWND>(0x30),
                         reinterpret_cast<HWND>(0x40));
        EXPECT_TRUE(pOutput->HasOutputCtrl());
        core.ApplyStartPictures();
        core.ShowWaveform(true);
        core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
        EXPECT_FALSE(pOutput->HasOutputCtrl());
    }
    KwSetLumora3DRender2Library(nullptr, nullptr);
}

TEST_F(CptMonitorCore, FrameMemoryByItsNames)
{
    CCptMonitorCore core(m_output, Folder());
    ASSERT_TRUE(core.CreateFrameMemory());
    // Opening by name goes the way another process would, so this checks the shared names and the
    // size as well as the creation.
    CKwSharedMemory opened;
    ASSERT_TRUE(opened.OpenFileMapping(MONITOR_MEMORY_NAME));
    EXPECT_EQ(opened.GetSize(), MONITOR_MEMORY_SIZE);
    CKwNamedMutex mutex;
    ASSERT_TRUE(mutex.OpenMutex(MONITOR_MEMORY_MUTEX_NAME));
    // Created not owned: another opener takes it at once.
    EXPECT_EQ(mutex.WaitForSingleObject(0), WAIT_OBJECT_0);
    // The successful wait made this thread the owner, so the mutex has to be given back.
    mutex.ReleaseMutex();
}

TEST_F(CptMonitorCore, ClosingWritesTheProfileTellsEditorsAndDeletesOnlyItsFolder)
{
    const std::string strConfigured = m_strRoot + "/temp";
    std::filesystem::create_directories(strConfigured);
    std::ofstream(strConfigured + "/keep.txt") << "operator's file";
    WriteFile("CptMonitor.ini", "[File]\r\nTempLoacalFolder=" + strConfigured + "\r\n");

    // Registering the same text again yields the same message number, so the windows here can
    // recognise what the core sends.
    const UINT nQuit = RegisterWindowMessage(MONITOR_QUIT_MESSAGE);
    int nQuits[2] = {0, 0};
    HWND hEditors[2];
    // The index is captured by value because the loop variable is gone by the time messages
    // arrive. The counters are captured by reference, so the windows must be destroyed before the
    // test returns.
    for (int i = 0; i < 2; ++i)
        hEditors[i] = KwCreateMessageTarget(u"Editor", u"Editor", [&, i](HWND, UINT nMsg, WPARAM, LPARAM) -> LRESULT {
            if (nMsg == nQuit) ++nQuits[i];
            return 0;
        });

    CCptMonitorCore core(m_output, Folder());
    core.ReadSettings();
    const std::string strOwn = kw::LocalPath(core.m_strTempFolder);
    // A file inside makes the folder non-empty, so closing has to remove the contents too.
    std::ofstream(strOwn + "/work.tmp") << "x";
    core.m_profile.bSkip = true;
    core.m_profile.nScopeType = 1;
    core.m_profile.nBright = 77;
    COPYDATASTRUCT cds{3, 0, nullptr};
    core.OnCopyData(hEditors[0], cds);
    core.OnCopyData(hEditors[1], cds);
    // The first editor sends again and the list still holds two: a known sender is not added
    // twice, and so it gets one quit message, not two.
    core.OnCopyData(hEditors[0], cds);
    EXPECT_EQ(core.m_attached.size(), 2u);
    core.Close(CMonitorPlacement{1, RECT{5, 6, 705, 506}});

    // The quit messages are posted, so the counters stay at 0 until this loop dispatches them.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(nQuits[0], 1);
    EXPECT_EQ(nQuits[1], 1);
    EXPECT_FALSE(std::filesystem::exists(strOwn));
    EXPECT_TRUE(std::filesystem::exists(strConfigured + "/keep.txt"));
    EXPECT_EQ(m_output.calls.back(), "Disconnect");

    const CKwAppProfile profile(MONITOR_PROFILE_KEY);
    const struct {
        const char16_t* pszSection;
        const char16_t* pszEntry;
        int n;
    } stored[] = {{u"Window", u"left", 5},      {u"Window", u"top", 6},         {u"Window", u"right", 705},
                  {u"Window", u"bottom", 506},  {u"Window", u"show", 1},        {u"Window", u"expansion", 0},
                  {u"Preview", u"skip", 1},     {u"Expansion", u"type", 1},     {u"Expansion", u"bright", 77}};
    // The default of -1 matches none of the expected values, so an entry that Close did not write
    // fails, even where 0 is expected.
    for (const auto& s : stored)
        EXPECT_EQ(static_cast<int>(profile.GetProfileInt(s.pszSection, s.pszEntry, -1)), s.n) << CString(s.pszEntry).str().size();
    for (HWND h : hEditors) DestroyWindow(h);
}

TEST_F(CptMonitorCore, ClosingWithoutEditorOrFolderTellsAndDeletesNothing)
{
    const UINT nQuit = RegisterWindowMessage(MONITOR_QUIT_MESSAGE);
    int nQuits = 0;
    HWND hEditor = KwCreateMessageTarget(u"Editor", u"Editor", [&](HWND, UINT nMsg, WPARAM, LPARAM) -> LRESULT {
        if (nMsg == nQuit) ++nQuits;
        return 0;
    });
    const std::string strBefore = m_strFolder;
    CCptMonitorCore core(m_output, Folder());
    core.ReadSettings();
    // Filling the list directly bypasses OnCopyData, so no editor becomes the current one, and
    // Close then sends no quit even to a listed window.
    core.m_attached.push_back(hEditor);  // attached but no current editor
    core.Close(CMonitorPlacement{});
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(nQuits, 0);
    // With no temporary folder configured the core's own folder path is empty, and closing must
    // not take that for the program folder or delete anything there.
    EXPECT_TRUE(std::filesystem::exists(strBefore));
    DestroyWindow(hEditor);
}

TEST(MonitorTitle, WithAndWithoutCaption)
{
    // An empty caption leaves out the brackets and the space before them, not just the text
    // between them.
    EXPECT_EQ(MonitorTitle(u"1.2", u""), CString(u"プレビューモニター Ver.1.2"));
    EXPECT_EQ(MonitorTitle(u"1.2", u"News"), CString(u"プレビューモニター Ver.1.2 [ News ]"));
}

} // namespace
