// The monitor over the real output manager and the built-in render library
// on Mesa: what line 0's preview and waveform present reaches the handles
// the window gives them, as the window's views receive it, on the road
// this machine's renderer choice gives its picture and on each road forced.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/tests/EditorCaptions.h"
#include "platform/MessageTarget.h"
#include "platform/SharedMemory.h"
#include "platform/gl/KwPlatformGL.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/output/soft/KwSoftRender2.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/tests/FlatPictureScene.h"
#include "tools/CptMonitor/CptMonitorCore.h"
#include "tools/CptMonitor/MonitorLibraryMove.h"
#include "tools/CptMonitor/MonitorSoftPicture.h"
#include "tools/CptMonitor/tests/MonitorTestSupport.h"

namespace {

// A handle whose presented pictures (top row first, BGRA) are recorded.
class CPresented {
public:
    CPresented(const char16_t* pszName, int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight)
    {
        m_hWnd = KwCreateMessageTarget(pszName, u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        KwGLSetPresenter(m_hWnd, nWidth, nHeight, [this](const uint8_t* p, int w, int h) {
            // Black all but a few scattered pixels: the picture blanked.
            int nBlack = 0, nAll = 0;
            for (size_t i = 0; i < size_t(w) * size_t(h); i += 7, ++nAll) nBlack += p[i * 4] + p[i * 4 + 1] + p[i * 4 + 2] == 0;
            std::lock_guard lock(m_cs);
            m_nBlack += nAll > 0 && nBlack * 100 >= nAll * 99;
            ++m_nPictures;
            m_nLastWidth = w;
            m_last.assign(p, p + size_t(w) * size_t(h) * 4);
            if (m_fnWatch && w == m_nWidth) m_fnWatch(*this);
            m_cv.notify_all();
        });
    }
    ~CPresented()
    {
        KwGLSetPresenter(m_hWnd, m_nWidth, m_nHeight, nullptr);
        DestroyWindow(m_hWnd);
    }
    HWND Handle() const { return m_hWnd; }
    int Pictures()
    {
        std::lock_guard lock(m_cs);
        return m_nPictures;
    }
    // fnWatch sees each picture of the window's size as it comes (null:
    // none), with the lock held.
    void Watch(std::function<void(const CPresented&)> fnWatch)
    {
        std::lock_guard lock(m_cs);
        m_fnWatch = std::move(fnWatch);
    }
    // The pictures presented black (99 % of their pixels or more).
    int BlackPictures()
    {
        std::lock_guard lock(m_cs);
        return m_nBlack;
    }
    // False when no picture of the window's size met the check within 30 s
    // (llvmpipe beside other builds).
    bool WaitFor(const std::function<bool(const CPresented&)>& fnCheck)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(30), [&] {
            return m_nPictures > 0 && m_nLastWidth == m_nWidth && fnCheck(*this);
        });
    }
    // (red, green, blue) of the last picture at (x, y from the top); the
    // lock is held by WaitFor's check.
    std::array<int, 3> At(int x, int y) const
    {
        const uint8_t* q = &m_last[(size_t(y) * m_nWidth + x) * 4];
        return {q[2], q[1], q[0]};
    }
    // The last picture (the lock is held by WaitFor's check).
    const std::vector<uint8_t>& Last() const { return m_last; }
    std::string Describe(int x, int y)
    {
        std::lock_guard lock(m_cs);
        if (m_last.empty()) return "nothing presented";
        const auto c = At(x, y);
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    }
    const int m_nWidth, m_nHeight;

private:
    HWND m_hWnd = nullptr;
    std::mutex m_cs;
    std::condition_variable m_cv;
    int m_nPictures = 0;         // guarded by m_cs
    int m_nBlack = 0;            // guarded by m_cs
    std::function<void(const CPresented&)> m_fnWatch;  // guarded by m_cs
    int m_nLastWidth = 0;        // guarded by m_cs
    std::vector<uint8_t> m_last; // guarded by m_cs
};

bool Near(const std::array<int, 3>& a, uint32_t argb, int nTolerance)
{
    const int c[3] = {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - c[i]) > nTolerance) return false;
    return true;
}

constexpr int kFrameW = 1920, kFrameH = 1080;
// The picture at a fifth: each picture pixel stands for 5 x 5 frame pixels.
constexpr int kPictureW = 384, kPictureH = 216;

class MonitorRealOutput : public monitortest::CMonitorTest {
protected:
    void SetUp() override
    {
        monitortest::CMonitorTest::SetUp();
        ASSERT_TRUE(KwGLIsAvailable());
        // The built-in renderer, not a test's.
        KwSetLumora3DRender2Library(nullptr, nullptr);
    }
    // The editor's frame, top row first, into the frame memory.
    static void PutFrame(const std::function<uint32_t(int, int)>& fnAt)
    {
        CKwSharedMemory memory;
        ASSERT_TRUE(memory.OpenFileMapping(MONITOR_MEMORY_NAME));
        auto* p = static_cast<uint32_t*>(memory.MapViewOfFile(FILE_MAP_WRITE, 0, size_t(kFrameW) * kFrameH * 4));
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x) p[size_t(y) * kFrameW + x] = fnAt(x, y);
        memory.UnmapViewOfFile(p);
    }
    // Whether every sampled picture pixel shows the frame's colour there;
    // the samples sit in the middle of 20-pixel squares of the frame.
    static bool Shows(const CPresented& picture, const std::function<uint32_t(int, int)>& fnAt, int nTolerance)
    {
        for (int y = 2; y < kPictureH; y += 4)
            for (int x = 2; x < kPictureW; x += 4)
                if (!Near(picture.At(x, y), fnAt(x * 5 + 2, y * 5 + 2), nTolerance)) return false;
        return true;
    }
};

// Squares of 20 frame pixels in two colours the background never has.
uint32_t Checker(int x, int y) { return (x / 20 + y / 20) % 2 == 0 ? 0xFFC83C5Au : 0xFF1EA0DCu; }
uint32_t Background(int x, int y) { return (x / 20 + y / 20) % 2 == 0 ? MONITOR_CHECKER_LIGHT : MONITOR_CHECKER_DARK; }

TEST_F(MonitorRealOutput, PictureAndScopeShowTheEditorsFramesUntilClearAndClose)
{
    std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput();
    CPresented picture(u"MonitorPicture", kPictureW, kPictureH);
    CPresented scope(u"MonitorScope", 256, 256);
    const HWND hMain = KwCreateMessageTarget(u"MonitorMain", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    const HWND hRender = KwCreateMessageTarget(u"MonitorStop", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    {
        CCptMonitorCore core(*pOutput, CString(m_strFolder.c_str()));
        ASSERT_TRUE(core.CreateFrameMemory());
        core.ReadSettings();
        core.SetUpOutput(hMain, hRender, picture.Handle(), scope.Handle());
        ASSERT_TRUE(core.HasOutput());
        core.ApplyStartPictures();
        core.ShowWaveform(true);

        // Before anything was drawn: the start's checkerboard.
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Background, 1); }))
            << picture.Describe(2, 2);

        // The editor's frame, shown within 1 per channel.
        PutFrame(Checker);
        ASSERT_TRUE(core.ShowFrameImage(kFrameW, kFrameH));
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Checker, 1); })) << picture.Describe(2, 2);

        // A flat grey: the waveform lights the grey's luma row, and only
        // that, in every column.
        PutFrame([](int, int) { return 0xFF808080u; });
        ASSERT_TRUE(core.ShowFrameImage(kFrameW, kFrameH));
        const int y8 = int(219 * (128 / 255.0) + 16 + 0.5);
        const auto lit = [](const std::array<int, 3>& c) { return c[1] == 255; };
        EXPECT_TRUE(scope.WaitFor([&](const CPresented& s) {
            for (int x : {0, 64, 128, 200, 255}) {
                if (!lit(s.At(x, 255 - y8))) return false;
                int nRows = 0;
                for (int y = 0; y < 256; ++y) nRows += lit(s.At(x, y));
                if (nRows != 1) return false;
            }
            return true;
        })) << scope.Describe(128, 255 - y8);

        // CLEAR: the frame goes and the background shows again.
        core.OnCommand(IDC_MONITOR_CLEAR);
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Background, 1); }))
            << picture.Describe(2, 2);

        core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
        EXPECT_FALSE(core.HasOutput());
        // Closed, the output's threads have ended: nothing more is
        // presented, and a frame is refused.
        const int nPictures = picture.Pictures(), nScopes = scope.Pictures();
        PutFrame(Checker);
        EXPECT_FALSE(core.ShowFrameImage(kFrameW, kFrameH));
        EXPECT_EQ(picture.Pictures(), nPictures);
        EXPECT_EQ(scope.Pictures(), nScopes);
    }
    pOutput.reset();
    DestroyWindow(hMain);
    DestroyWindow(hRender);
}

// The road of an editor frame's picture: the software path for flat work
// where GL is a software rasteriser or missing, the library elsewhere,
// and the setting forcing either.
TEST(MonitorSoftPicture, TheRendererChoiceGivesEditorFramesTheSoftwarePathOnASoftwareRasteriser)
{
    const struct {
        const char16_t* pszSetting;
        const char* pszGl;
        bool bSoft;
    } rows[] = {
        {nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {u"auto", "softpipe", true},
        {nullptr, nullptr, true},
        {nullptr, "AMD Radeon RX 6600 (radeonsi, navi23)", false},
        {u"soft", "AMD Radeon RX 6600 (radeonsi, navi23)", true},
        {u"libLumora3DRender.so", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
    };
    for (const auto& row : rows) {
        CString strWhy;
        EXPECT_EQ(ChooseMonitorSoftPicture(row.pszSetting, row.pszGl, &strWhy), row.bSoft)
            << (row.pszGl ? row.pszGl : "no GL");
        EXPECT_FALSE(strWhy.IsEmpty());
    }
}

// Half-transparent orange, and what it gives over a colour.
constexpr uint32_t kHalfOrange = 0x80FF8000u;
uint32_t Over(uint32_t nFront, uint32_t nBack)
{
    const uint32_t a = nFront >> 24;
    uint32_t n = 0xFF000000u;
    for (int nShift : {0, 8, 16})
        n |= (((nFront >> nShift & 255) * a + (nBack >> nShift & 255) * (255 - a) + 127) / 255) << nShift;
    return n;
}

// An editor frame whose lower half is half transparent, on each road: the
// upper half shows the frame, the lower half the frame over the
// background; a new background
// and the next frame over it; CLEAR brings the background back. The road
// serving it is logged.
TEST_F(MonitorRealOutput, EachRoadShowsTheFrameOverTheBackgroundAndLogsWhichServes)
{
    const bool bSoftRasteriser = KwIsSoftwareRasteriser(KwGLRendererName().empty() ? nullptr : KwGLRendererName().c_str());
    const struct {
        const char16_t* pszSetting;
        bool bSoft;
    } rows[] = {
        {nullptr, bSoftRasteriser},
        {u"soft", true},
        {u"libLumora3DRender.so", false},
    };
    const auto halfFrame = [](int x, int y) { return y < kFrameH / 2 ? Checker(x, y) : kHalfOrange; };
    // The next frame: the squares swapped, so that only it passes.
    const auto nextFrame = [](int x, int y) { return y < kFrameH / 2 ? Checker(x + 20, y) : kHalfOrange; };
    for (const auto& row : rows) {
        m_lines.clear();
        std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput(row.pszSetting);
        CPresented picture(u"MonitorPicture", kPictureW, kPictureH);
        CPresented scope(u"MonitorScope", 256, 256);
        const HWND hMain = KwCreateMessageTarget(u"MonitorMain", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        {
            CCptMonitorCore core(*pOutput, CString(m_strFolder.c_str()));
            ASSERT_TRUE(core.CreateFrameMemory());
            core.ReadSettings();
            core.SetUpOutput(hMain, hMain, picture.Handle(), scope.Handle());
            ASSERT_TRUE(core.HasOutput());
            core.ApplyStartPictures();

            PutFrame(halfFrame);
            ASSERT_TRUE(core.ShowFrameImage(kFrameW, kFrameH));
            const auto shows = [](const std::function<uint32_t(int, int)>& fnFrame, uint32_t (*fnUnder)(int, int)) {
                return [=](const CPresented& p) {
                    return Shows(p, [&](int x, int y) { return y < kFrameH / 2 ? fnFrame(x, y) : Over(kHalfOrange, fnUnder(x, y)); }, 1);
                };
            };
            EXPECT_TRUE(picture.WaitFor(shows(halfFrame, Background)))
                << picture.Describe(2, 2) << " / " << picture.Describe(2, 200);

            // A colour behind the frame, then the next frame over it: a
            // picture composed over the old background would hold the view.
            core.ApplyBackground(4, 0xFF3C78B4, CString());
            PutFrame(nextFrame);
            ASSERT_TRUE(core.ShowFrameImage(kFrameW, kFrameH));
            EXPECT_TRUE(picture.WaitFor(shows(nextFrame, [](int, int) { return 0xFF3C78B4u; })))
                << picture.Describe(2, 2) << " / " << picture.Describe(2, 200);

            core.OnCommand(IDC_MONITOR_CLEAR);
            EXPECT_TRUE(picture.WaitFor([](const CPresented& p) {
                return Shows(p, [](int, int) { return 0xFF3C78B4u; }, 1);
            })) << picture.Describe(2, 2);
            core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
        }
        pOutput.reset();
        DestroyWindow(hMain);
        const std::string strRoad = row.bSoft ? "monitor picture: the software path" : "monitor picture: the render library";
        // The stood-by captions' road, the same.
        const std::string strCaptions =
            row.bSoft ? "monitor captions: the software render library 2" : "monitor captions: the render library (";
        for (const std::string& strLine : {strRoad, strCaptions})
            EXPECT_EQ(std::count_if(m_lines.begin(), m_lines.end(),
                                    [&](const std::string& s) { return s.find(strLine) != std::string::npos; }),
                      1)
                << strLine;
    }
}

// The editor's frame a caption from another program took off at its
// stand-by shows again when the operator clears that caption, though the
// editor sent nothing meanwhile.
TEST_F(MonitorRealOutput, TheFrameACaptionTookOffShowsAgainWhenItIsCleared)
{
    // The caption: one opaque colour over the whole 1920 frame, a 32-bit
    // Targa stored bottom row first.
    constexpr uint32_t kCaption = 0xFFB4503Cu;
    const std::string strCaptions = m_strRoot + "/captions/";
    std::filesystem::create_directories(strCaptions);
    std::vector<uint8_t> tga(18 + size_t(kFrameW) * kFrameH * 4);
    tga[2] = 2, tga[12] = kFrameW & 0xFF, tga[13] = kFrameW >> 8, tga[14] = kFrameH & 0xFF, tga[15] = kFrameH >> 8;
    tga[16] = 32, tga[17] = 8;
    for (size_t i = 18; i < tga.size(); i += 4) std::memcpy(&tga[i], &kCaption, 4);
    std::ofstream(strCaptions + "A001-HD.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));

    std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput();
    CPresented picture(u"MonitorPicture", kPictureW, kPictureH);
    CPresented scope(u"MonitorScope", 256, 256);
    const HWND hMain = KwCreateMessageTarget(u"MonitorMain", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    const HWND hPlayout = KwCreateMessageTarget(u"Playout", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    {
        CCptMonitorCore core(*pOutput, CString(m_strFolder.c_str()));
        ASSERT_TRUE(core.CreateFrameMemory());
        core.ReadSettings();
        core.SetUpOutput(hMain, hMain, picture.Handle(), scope.Handle());
        ASSERT_TRUE(core.HasOutput());
        core.ApplyStartPictures();
        // The refresh timer's work, until the state is reached (30 s).
        const auto refreshUntil = [&](int nState) {
            for (int i = 0; i < 1500 && core.m_caption.nState != nState; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                core.RefreshOutputState();
            }
            return core.m_caption.nState == nState;
        };

        PutFrame(Checker);
        ASSERT_TRUE(core.ShowFrameImage(kFrameW, kFrameH));
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Checker, 1); })) << picture.Describe(2, 2);

        VYR_EVENT_INFO event = monitortest::Event(monitortest::Caption{});
        event.SizeCode = 2;
        MONITOR_DRAW_PREVIEW_RECORD record{};
        std::memcpy(record.EventInfo, &event, sizeof event);
        KwCopyMonitorText(record.szPath, CString((strCaptions + "A001.DAT").c_str()).GetString());
        KwCopyMonitorText(record.szTitle, u"News");
        core.OnCopyData(hPlayout, COPYDATASTRUCT{COPYDATA_MONITOR_CAPTO, sizeof record, &record});
        ASSERT_TRUE(refreshUntil(MonitorStateReady));
        // Stood by: the frame is off and the background shows.
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Background, 1); }))
            << picture.Describe(2, 2);
        core.OnCommand(IDC_MONITOR_TAKE);
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, [](int, int) { return kCaption; }, 1); }))
            << picture.Describe(2, 2);
        ASSERT_TRUE(refreshUntil(MonitorStateWait));

        // CLEAR: the caption goes, and the frame shows again (the output
        // holds it as it holds every editor frame).
        core.OnCommand(IDC_MONITOR_CLEAR);
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Checker, 1); })) << picture.Describe(2, 2);
        core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
    }
    pOutput.reset();
    DestroyWindow(hMain);
    DestroyWindow(hPlayout);
}

// Whether the middle row shows the caption on some columns and the
// background on others: a wipe on its way.
bool PartlyWiped(const CPresented& p, uint32_t nCaption)
{
    int nCaptionColumns = 0, nOther = 0;
    for (int x = 2; x < kPictureW; x += 4) {
        const bool bCaption = Near(p.At(x, kPictureH / 2), nCaption, 1);
        nCaptionColumns += bCaption;
        nOther += !bCaption && Near(p.At(x, kPictureH / 2), Background(x * 5 + 2, kPictureH / 2 * 5 + 2), 1);
    }
    return nCaptionColumns > 0 && nOther > 0;
}

// A waveform of one flat colour: a single row lit (full green) in each
// sampled column.
bool ScopeLightsOneRow(const CPresented& s)
{
    for (int x : {0, 64, 128, 200, 255}) {
        int nRows = 0;
        for (int y = 0; y < 256; ++y) nRows += s.At(x, y)[1] == 255;
        if (nRows != 1) return false;
    }
    return true;
}

TEST_F(MonitorRealOutput, AStoodByWipeOnTheSoftwareRenderLibraryPlaysAndRestsAsOnTheLibrary)
{
    constexpr uint32_t kCaption = 0xFF3CB450u;
    const std::string strCaptions = m_strRoot + "/captions/";
    std::filesystem::create_directories(strCaptions);
    std::vector<uint8_t> tga(18 + size_t(kFrameW) * kFrameH * 4);
    tga[2] = 2, tga[12] = kFrameW & 0xFF, tga[13] = kFrameW >> 8, tga[14] = kFrameH & 0xFF, tga[15] = kFrameH >> 8;
    tga[16] = 32, tga[17] = 8;
    for (size_t i = 18; i < tga.size(); i += 4) std::memcpy(&tga[i], &kCaption, 4);
    std::ofstream(strCaptions + "A001-HD.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));

    // The scope of the caption at rest on the library's road, which the
    // software road's must match.
    std::vector<uint8_t> libraryScope;
    // The library forced, then the software path forced: the software
    // render library 2 in the library's place.
    for (const bool bSoft : {false, true}) {
        SCOPED_TRACE(bSoft ? "software render library 2" : "render library");
        const int nMadeBefore = MonitorSoftRenderersMade();
        std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput(bSoft ? u"soft" : u"libLumora3DRender.so");
        CPresented picture(u"MonitorPicture", kPictureW, kPictureH);
        CPresented scope(u"MonitorScope", 256, 256);
        const HWND hMain = KwCreateMessageTarget(u"MonitorMain", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        const HWND hPlayout = KwCreateMessageTarget(u"Playout", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        {
            CCptMonitorCore core(*pOutput, CString(m_strFolder.c_str()));
            ASSERT_TRUE(core.CreateFrameMemory());
            core.ReadSettings();
            core.SetUpOutput(hMain, hMain, picture.Handle(), scope.Handle());
            ASSERT_TRUE(core.HasOutput());
            // The manager's renderers are the software ones, or none is.
            EXPECT_EQ(MonitorSoftRenderersMade() > nMadeBefore, bSoft);
            core.ApplyStartPictures();
            core.ShowWaveform(true);
            const auto refreshUntil = [&](int nState) {
                for (int i = 0; i < 1500 && core.m_caption.nState != nState; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    core.RefreshOutputState();
                }
                return core.m_caption.nState == nState;
            };
            EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Background, 1); }))
                << picture.Describe(2, 2);

            // Another program's caption stood by with a wipe from the left
            // of half a second, then taken.
            monitortest::Caption caption;
            caption.nInEffect = 5;
            VYR_EVENT_INFO event = monitortest::Event(caption);
            event.SizeCode = 2;
            event.InEffect.Pattern = 1;
            event.InEffect.Speed = 30;
            MONITOR_DRAW_PREVIEW_RECORD record{};
            std::memcpy(record.EventInfo, &event, sizeof event);
            KwCopyMonitorText(record.szPath, CString((strCaptions + "A001.DAT").c_str()).GetString());
            KwCopyMonitorText(record.szTitle, u"News");
            core.OnCopyData(hPlayout, COPYDATASTRUCT{COPYDATA_MONITOR_CAPTO, sizeof record, &record});
            ASSERT_TRUE(refreshUntil(MonitorStateReady));
            core.OnCommand(IDC_MONITOR_TAKE);
            if (bSoft) {
                // Drawn on the processor at every field, the wipe is seen on
                // its way.
                EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return PartlyWiped(p, kCaption); }))
                    << picture.Describe(2, kPictureH / 2);
            }
            // It ends over the whole picture and the caption rests, held.
            EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, [](int, int) { return kCaption; }, 1); }))
                << picture.Describe(2, 2);
            ASSERT_TRUE(refreshUntil(MonitorStateWait));
            // The waveform over its graticule: the caption's one luma row lit
            // in every column, the rest the graticule's, as on the library.
            if (!bSoft) {
                EXPECT_TRUE(scope.WaitFor([&](const CPresented& s) {
                    if (!ScopeLightsOneRow(s)) return false;
                    libraryScope = s.Last();
                    return true;
                })) << scope.Describe(128, 128);
            } else {
                ASSERT_FALSE(libraryScope.empty());
                int nWorst = 0;
                EXPECT_TRUE(scope.WaitFor([&](const CPresented& s) {
                    nWorst = 0;
                    for (size_t i = 0; i < libraryScope.size(); ++i)
                        nWorst = std::max(nWorst, std::abs(int(s.Last()[i]) - int(libraryScope[i])));
                    return nWorst <= 1;
                })) << scope.Pictures() << " pictures, worst channel difference " << nWorst;
            }
            core.OnCommand(IDC_MONITOR_CLEAR);
            EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Background, 1); }))
                << picture.Describe(2, 2);
            core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
        }
        pOutput.reset();
        KwSetLumora3DRender2Library(nullptr, nullptr);
        DestroyWindow(hMain);
        DestroyWindow(hPlayout);
    }
}

// A caption's flat picture of one colour all over (0: transparent), a
// 1920 x 1080 32-bit Targa.
void WriteFlatCaptionPicture(const std::string& strPath, uint32_t argb)
{
    std::vector<uint8_t> tga(18 + size_t(kFrameW) * kFrameH * 4);
    tga[2] = 2, tga[12] = kFrameW & 0xFF, tga[13] = kFrameW >> 8, tga[14] = kFrameH & 0xFF, tga[15] = kFrameH >> 8;
    tga[16] = 32, tga[17] = 8;
    for (size_t i = 18; i < tga.size(); i += 4) std::memcpy(&tga[i], &argb, 4);
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
}

// A ".lm3d" caption (named "B001" unless told) of one red picture over the
// middle 640 x 360 of the frame in the folder, with its flat picture
// transparent (what shows is the scene's); its path, empty when it could
// not be made.
std::string WriteRedSceneCaption(const std::string& strCaptions, const std::string& strName = "B001")
{
    std::filesystem::create_directories(strCaptions);
    const std::string strScene = strCaptions + strName + ".lm3d";
    if (!SaveFlatPictureScene(strScene, 0xFFFF0000u, -320.0f, -180.0f, 320.0f, 180.0f)) return {};
    WriteFlatCaptionPicture(strCaptions + strName + "-HD.tga", 0);
    return strScene;
}

// A monitor on the software path (forced, as "auto" gives it on this
// machine) over the real output, its picture and scope recorded, and the
// window of another program that stands its captions by.
struct CSoftPathMonitor {
    std::unique_ptr<IMonitorOutput> pOutput = MakeVacMonitorOutput(u"soft");
    CPresented picture {u"MonitorPicture", kPictureW, kPictureH};
    CPresented scope {u"MonitorScope", 256, 256};
    HWND hMain = KwCreateMessageTarget(u"MonitorMain", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    HWND hPlayout = KwCreateMessageTarget(u"Playout", u"", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ~CSoftPathMonitor()
    {
        pOutput.reset();
        KwSetLumora3DRender2Library(nullptr, nullptr);
        DestroyWindow(hMain);
        DestroyWindow(hPlayout);
    }
    // The core set up over it as the window sets it up; false when the
    // output did not connect.
    bool SetUp(CCptMonitorCore& core) const
    {
        if (!core.CreateFrameMemory()) return false;
        core.ReadSettings();
        core.SetUpOutput(hMain, hMain, picture.Handle(), scope.Handle());
        if (!core.HasOutput()) return false;
        core.ApplyStartPictures();
        return true;
    }
    // A caption stood by as the other program stands it by, with a wipe
    // from the left of nSpeed fields (two seconds unless told) when its
    // in-effect type is 5.
    void StandBy(CCptMonitorCore& core, const char* pszFile, const std::string& strPath, int nInEffect,
                 int nSpeed = 120) const
    {
        monitortest::Caption caption;
        caption.pszFile = pszFile;
        caption.nInEffect = nInEffect;
        VYR_EVENT_INFO event = monitortest::Event(caption);
        event.SizeCode = 2;
        event.InEffect.Pattern = 1;
        event.InEffect.Speed = nSpeed;
        MONITOR_DRAW_PREVIEW_RECORD record{};
        std::memcpy(record.EventInfo, &event, sizeof event);
        KwCopyMonitorText(record.szPath, CString(strPath.c_str()).GetString());
        KwCopyMonitorText(record.szTitle, u"Caption");
        core.OnCopyData(hPlayout, COPYDATASTRUCT{COPYDATA_MONITOR_CAPTO, sizeof record, &record});
    }
};

// The refresh every 20 ms, as the window's timer runs it, until fnDone (at
// most 30 s); fnEach around each.
bool RefreshUntil(CCptMonitorCore& core, const std::function<bool()>& fnDone,
                  const std::function<void(const std::function<void()>&)>& fnEach = nullptr)
{
    for (int i = 0; i < 1500 && !fnDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (fnEach) fnEach([&] { core.RefreshOutputState(); });
        else core.RefreshOutputState();
    }
    return fnDone();
}

// The refresh every 20 ms until fnDone, for as long as fnMark's value keeps
// changing: a motion on the monitor is drawn picture by picture (skip when
// late is off), so a slow machine stretches it over as many seconds as its
// pictures take. It gives up once the mark has stood for 30 s.
bool RefreshWhileMoving(CCptMonitorCore& core, const std::function<bool()>& fnDone, const std::function<int()>& fnMark)
{
    using Clock = std::chrono::steady_clock;
    int nMark = fnMark();
    auto moved = Clock::now();
    while (!fnDone()) {
        if (const int n = fnMark(); n != nMark) nMark = n, moved = Clock::now();
        else if (Clock::now() - moved > std::chrono::seconds(30)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        core.RefreshOutputState();
    }
    return true;
}

// On the software path (forced, as "auto" gives it on this machine) a 3D
// caption stood by moves the output to the library, once, and is drawn
// there; the move is logged once. The move runs beside the window: every
// call of the window meanwhile returns at once. The stand-by took the
// editor's frame off and the move does not draw it again: the caption
// stands ready over the background given before the move, cut in by TAKE
// or its wipe seen on its way from its first picture, and CLEAR brings the
// frame back. A CLEAR pressed during the move clears the caption then and
// there, and nothing of it plays in after the move. Each row a fresh
// monitor showing the editor's frame.
TEST_F(MonitorRealOutput, A3DCaptionStoodByOnTheSoftwarePathIsDrawnByTheLibraryAfterOneMove)
{
    const std::string strScene = WriteRedSceneCaption(m_strRoot + "/captions/");
    ASSERT_FALSE(strScene.empty());
    const auto red = [](const std::array<int, 3>& c) { return Near(c, 0xFFFF0000u, 1); };
    // The red picture's middle row partly drawn: covered columns beside
    // the background's.
    const auto partlyRed = [&](const CPresented& p) {
        int nRed = 0, nBackground = 0;
        for (int x = kPictureW / 2 - 60; x <= kPictureW / 2 + 60; x += 4) {
            nRed += red(p.At(x, kPictureH / 2));
            nBackground += Near(p.At(x, kPictureH / 2), Background(x * 5 + 2, kPictureH / 2 * 5 + 2), 1);
        }
        return nRed > 0 && nBackground > 0;
    };
    // The caption whole, the background given before the move around it.
    const auto wholeRed = [&](const CPresented& p) {
        for (int y = kPictureH / 2 - 30; y <= kPictureH / 2 + 30; y += 10)
            for (int x = kPictureW / 2 - 60; x <= kPictureW / 2 + 60; x += 20)
                if (!red(p.At(x, y))) return false;
        for (int y = 2; y < 30; y += 4)
            for (int x = 2; x < kPictureW; x += 4)
                if (!Near(p.At(x, y), Background(x * 5 + 2, y * 5 + 2), 1)) return false;
        return true;
    };
    enum class Row { Cut, Wipe, ClearDuringTheMove };
    for (const Row row : {Row::Cut, Row::Wipe, Row::ClearDuringTheMove}) {
        SCOPED_TRACE(row == Row::Cut ? "cut" : row == Row::Wipe ? "wipe" : "CLEAR during the move");
        m_lines.clear();
        const int nMadeBefore = MonitorSoftRenderersMade();
        const int nMovesBefore = MonitorOutputMovesDone(), nBegunBefore = MonitorOutputMovesBegun();
        {
            CSoftPathMonitor monitor;
            CPresented& picture = monitor.picture;
            CCptMonitorCore core(*monitor.pOutput, CString(m_strFolder.c_str()));
            ASSERT_TRUE(monitor.SetUp(core));
            EXPECT_GT(MonitorSoftRenderersMade(), nMadeBefore);
            EXPECT_GT(MonitorSoftRenderersAlive(), 0);
            PutFrame(Checker);
            ASSERT_TRUE(core.ShowFrameImage(kFrameW, kFrameH));
            ASSERT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Checker, 1); })) << picture.Describe(2, 2);

            const auto moved = [&] { return MonitorOutputMovesDone() > nMovesBefore; };
            // The window's calls until the move is done, timed: the longest
            // of them.
            std::chrono::steady_clock::duration longest {};
            const auto timed = [&](const std::function<void()>& fn) {
                const bool bMoving = !moved();
                const auto t0 = std::chrono::steady_clock::now();
                fn();
                if (bMoving) longest = std::max(longest, std::chrono::steady_clock::now() - t0);
            };
            const auto refreshUntil = [&](const std::function<bool()>& fnDone) { return RefreshUntil(core, fnDone, timed); };
            const auto inState = [&](int nState) { return [&core, nState] { return core.m_caption.nState == nState; }; };
            // A wipe of a second: the library draws every picture of it,
            // each a sliver further, however long llvmpipe takes.
            timed([&] { monitor.StandBy(core, "B001.lm3d", strScene, row == Row::Cut ? 0 : 5, 60); });
            if (row == Row::ClearDuringTheMove) {
                // The refresh stands the caption by once the downloader lets
                // it, which starts the move.
                ASSERT_TRUE(refreshUntil([&] { return MonitorOutputMovesBegun() > nBegunBefore; }));
                ASSERT_FALSE(moved()) << "the move ran inside the window's call";
                timed([&] { core.OnCommand(IDC_MONITOR_CLEAR); });
                // Gone at once: the editor's frame, which the refresh puts
                // back, is what plays.
                EXPECT_NE(core.m_caption.nState, MonitorStateLoading);
                EXPECT_NE(core.m_caption.nState, MonitorStateReady);
                ASSERT_TRUE(refreshUntil(moved));
                // The editor's frame is back, and the caption never shows.
                EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Checker, 1); })) << picture.Describe(2, 2);
                bool bRed = false;
                for (int i = 0; i < 50; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    core.RefreshOutputState();
                    picture.WaitFor([&](const CPresented& p) {
                        bRed = bRed || wholeRed(p) || partlyRed(p);
                        return true;
                    });
                }
                EXPECT_FALSE(bRed);
                // The editor's frame at rest, as before the caption came.
                EXPECT_EQ(core.m_caption.nState, MonitorStateWait);
            } else {
                ASSERT_TRUE(refreshUntil(inState(MonitorStateReady)));
                EXPECT_TRUE(moved());
                // On the library now: no software renderer is left.
                EXPECT_EQ(MonitorSoftRenderersAlive(), 0);
                // Stood by, the caption starts from the background: the
                // editor's frame is off and nothing plays in, so the TAKE
                // below is the caption's.
                EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Background, 1); })) << picture.Describe(2, 2);
                const ovrin::plumo::PlayStatus nRest = monitor.pOutput->GetPlayStatus();
                EXPECT_TRUE(nRest != ovrin::plumo::PlayStatus::Effect && nRest != ovrin::plumo::PlayStatus::Action)
                    << "play status " << int(nRest);
                core.OnCommand(IDC_MONITOR_TAKE);
                if (row == Row::Wipe) EXPECT_TRUE(picture.WaitFor(partlyRed)) << picture.Describe(kPictureW / 2, kPictureH / 2);
                EXPECT_TRUE(picture.WaitFor(wholeRed)) << picture.Describe(kPictureW / 2, kPictureH / 2) << " / "
                                                       << picture.Describe(2, 2);
                ASSERT_TRUE(refreshUntil(inState(MonitorStateWait)));
                core.OnCommand(IDC_MONITOR_CLEAR);
                EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Checker, 1); })) << picture.Describe(2, 2);
            }
            // Under a tenth of a second while llvmpipe connects and stands
            // the caption by, seconds long.
            EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 100);
            EXPECT_FALSE(core.OutputLost());
            core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
        }
        EXPECT_EQ(std::count_if(m_lines.begin(), m_lines.end(),
                                [](const std::string& s) { return s.find("a caption needs the render library") != std::string::npos; }),
                  1);
    }
}

} // namespace

namespace {

// After a 3D caption moved the output to the library and went off air, a
// flat caption stood by takes it back to the software road, and its wipe
// plays there, seen on its way; the 3D caption stood by again moves it to
// the library again. Each move is logged once, with its direction. All
// three are stood by under one path, as the editor's effect preview
// stands every caption by under its temp.dat: what decides the road is
// what the caption holds.
TEST_F(MonitorRealOutput, AFlatCaptionAfterA3DOneTakesTheOutputBackToTheSoftwareRoad)
{
    constexpr uint32_t kFlat = 0xFF3CB450u;
    const std::string strCaptions = m_strRoot + "/captions/";
    const std::string strTemp = strCaptions + "temp.dat";
    // Each caption saved over the one before, as the editor saves it.
    const auto saveScene = [&] { return !WriteRedSceneCaption(strCaptions, "temp").empty(); };
    const auto saveFlat = [&] { WriteFlatCaptionPicture(strCaptions + "temp-HD.tga", kFlat); };
    m_lines.clear();
    const int nMovesBefore = MonitorOutputMovesDone();
    {
        CSoftPathMonitor monitor;
        CPresented& picture = monitor.picture;
        CCptMonitorCore core(*monitor.pOutput, CString(m_strFolder.c_str()));
        ASSERT_TRUE(monitor.SetUp(core));
        const auto inState = [&](int nState) { return [&core, nState] { return core.m_caption.nState == nState; }; };
        const auto redInTheMiddle = [](const CPresented& p) { return Near(p.At(kPictureW / 2, kPictureH / 2), 0xFFFF0000u, 1); };
        // TAKE once ready: the caption seen on its way (when asked) and
        // whole, then cleared; the pictures and seconds until it was whole.
        std::pair<int, double> taken;
        const auto takeAndClear = [&](const std::function<bool(const CPresented&)>& fnOnItsWay,
                                      const std::function<bool(const CPresented&)>& fnShown) {
            ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateReady)));
            const int nBefore = picture.Pictures();
            const auto t0 = std::chrono::steady_clock::now();
            core.OnCommand(IDC_MONITOR_TAKE);
            if (fnOnItsWay) EXPECT_TRUE(picture.WaitFor(fnOnItsWay)) << picture.Describe(2, kPictureH / 2);
            EXPECT_TRUE(picture.WaitFor(fnShown)) << picture.Describe(kPictureW / 2, kPictureH / 2);
            taken = {picture.Pictures() - nBefore, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()};
            ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateWait)));
            core.OnCommand(IDC_MONITOR_CLEAR);
            ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateIdle)));
        };

        ASSERT_TRUE(saveScene());
        monitor.StandBy(core, "temp.lm3d", strTemp, 0);
        takeAndClear(nullptr, redInTheMiddle);
        EXPECT_EQ(MonitorOutputMovesDone(), nMovesBefore + 1);
        EXPECT_EQ(MonitorSoftRenderersAlive(), 0);

        saveFlat();
        monitor.StandBy(core, "temp-HD.tga", strTemp, 5);
        ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateReady)));
        EXPECT_EQ(MonitorOutputMovesDone(), nMovesBefore + 2);
        EXPECT_GT(MonitorSoftRenderersAlive(), 0);
        takeAndClear([](const CPresented& p) { return PartlyWiped(p, kFlat); },
                     [](const CPresented& p) { return Shows(p, [](int, int) { return kFlat; }, 1); });
        std::printf("the flat wipe on the software road: %d pictures in %.2f s\n", taken.first, taken.second);

        // The 3D caption again: on the library again, drawn there.
        ASSERT_TRUE(saveScene());
        monitor.StandBy(core, "temp.lm3d", strTemp, 0);
        takeAndClear(nullptr, redInTheMiddle);
        EXPECT_EQ(MonitorOutputMovesDone(), nMovesBefore + 3);
        core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
    }
    const auto count = [&](const char* pszText) {
        return std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& s) { return s.find(pszText) != std::string::npos; });
    };
    EXPECT_EQ(count("a caption needs the render library"), 2);
    EXPECT_EQ(count("moves back to it"), 1);
}

// A flat caption stood by while the 3D caption the library drew is still
// on air (under the editor's one path) leaves that picture untouched until
// its TAKE; the TAKE then shows the flat caption's wipe from its first
// pictures, on the software road, in the wipe's time, and the move back is
// logged once.
TEST_F(MonitorRealOutput, AFlatCaptionTakenOverA3DOneOnAirWipesInOnTheSoftwareRoad)
{
    constexpr uint32_t kFlat = 0xFF3CB450u;
    const std::string strCaptions = m_strRoot + "/captions/";
    const std::string strTemp = strCaptions + "temp.dat";
    ASSERT_FALSE(WriteRedSceneCaption(strCaptions, "temp").empty());
    m_lines.clear();
    CSoftPathMonitor monitor;
    CPresented& picture = monitor.picture;
    CCptMonitorCore core(*monitor.pOutput, CString(m_strFolder.c_str()));
    ASSERT_TRUE(monitor.SetUp(core));
    const auto inState = [&](int nState) { return [&core, nState] { return core.m_caption.nState == nState; }; };
    // The 3D caption as the library draws it: red in the middle, the
    // background at the top.
    const auto threeD = [](const CPresented& p) {
        return Near(p.At(kPictureW / 2, kPictureH / 2), 0xFFFF0000u, 1) && Near(p.At(2, 2), Background(12, 12), 1);
    };
    monitor.StandBy(core, "temp.lm3d", strTemp, 0);
    ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateReady)));
    core.OnCommand(IDC_MONITOR_TAKE);
    ASSERT_TRUE(picture.WaitFor(threeD)) << picture.Describe(kPictureW / 2, kPictureH / 2);
    ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateWait)));
    EXPECT_EQ(MonitorSoftRenderersAlive(), 0);

    // Every picture from the stand-by to the TAKE, and the times of the
    // flat caption's first and whole pictures after it; a picture of the
    // library's after the flat caption's first is the library's output
    // still reaching the view.
    std::atomic<int> nOther {0}, nWipe {0}, nLibraryAfter {0};
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> bTaken {false};
    Clock::time_point tFirst {}, tWhole {};
    picture.Watch([&](const CPresented& p) {
        if (!bTaken) {
            nOther += !threeD(p);
            return;
        }
        const bool bWhole = Shows(p, [](int, int) { return kFlat; }, 1);
        nLibraryAfter += tFirst != Clock::time_point {} && threeD(p);
        if (tFirst == Clock::time_point {} && (bWhole || PartlyWiped(p, kFlat))) tFirst = Clock::now();
        if (!bWhole && PartlyWiped(p, kFlat)) ++nWipe;
        if (bWhole && tWhole == Clock::time_point {}) tWhole = Clock::now();
    });
    WriteFlatCaptionPicture(strCaptions + "temp-HD.tga", kFlat);
    monitor.StandBy(core, "temp-HD.tga", strTemp, 5);
    ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateReady)));
    // Ready on the software road, and the library's caption still on air.
    EXPECT_GT(MonitorSoftRenderersAlive(), 0);
    EXPECT_TRUE(picture.WaitFor(threeD));
    const int nPicturesBefore = picture.Pictures();
    const auto t0 = Clock::now();
    bTaken = true;
    core.OnCommand(IDC_MONITOR_TAKE);
    EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, [](int, int) { return kFlat; }, 1); }))
        << picture.Describe(kPictureW / 2, kPictureH / 2);
    picture.Watch(nullptr);
    EXPECT_EQ(nOther, 0) << "the picture on air changed before the TAKE (" << nPicturesBefore << " pictures)";
    EXPECT_GT(nWipe, 10) << "the wipe was not seen on its way";
    EXPECT_EQ(nLibraryAfter, 0) << "the library's picture came back during the wipe";
    const auto ms = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - t0).count(); };
    std::printf("the flat caption over the 3D one: first picture %.0f ms after TAKE, whole after %.0f ms, %d between\n",
                ms(tFirst), ms(tWhole), int(nWipe));
    ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateWait)));
    core.OnCommand(IDC_MONITOR_CLEAR);
    ASSERT_TRUE(RefreshUntil(core, inState(MonitorStateIdle)));
    core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
    EXPECT_EQ(std::count_if(m_lines.begin(), m_lines.end(),
                            [](const std::string& s) { return s.find("moves back to it") != std::string::npos; }),
              1);
}

// A move to the library never takes the picture off: the background shown
// before it stays until the library's first picture replaces it, and no
// picture presented meanwhile is black. Ten fresh monitors, each moved by
// a 3D caption stood by, each picture traced from before the stand-by
// until the library shows the caption taken.
TEST_F(MonitorRealOutput, AMoveToTheLibraryNeverBlanksThePicture)
{
    const std::string strScene = WriteRedSceneCaption(m_strRoot + "/captions/");
    ASSERT_FALSE(strScene.empty());
    for (int nMove = 0; nMove < 10; ++nMove) {
        SCOPED_TRACE("move " + std::to_string(nMove + 1));
        const int nMovesBefore = MonitorOutputMovesDone();
        CSoftPathMonitor monitor;
        CPresented& picture = monitor.picture;
        CCptMonitorCore core(*monitor.pOutput, CString(m_strFolder.c_str()));
        ASSERT_TRUE(monitor.SetUp(core));
        ASSERT_TRUE(picture.WaitFor([](const CPresented& p) { return Shows(p, Background, 1); })) << picture.Describe(2, 2);
        const int nBlackBefore = picture.BlackPictures();
        monitor.StandBy(core, "B001.lm3d", strScene, 0);
        ASSERT_TRUE(RefreshUntil(core, [&] { return core.m_caption.nState == MonitorStateReady; }));
        EXPECT_EQ(MonitorOutputMovesDone(), nMovesBefore + 1);
        core.OnCommand(IDC_MONITOR_TAKE);
        EXPECT_TRUE(picture.WaitFor([](const CPresented& p) { return Near(p.At(kPictureW / 2, kPictureH / 2), 0xFFFF0000u, 1); }))
            << picture.Describe(kPictureW / 2, kPictureH / 2);
        EXPECT_EQ(picture.BlackPictures(), nBlackBefore) << picture.Pictures() << " pictures";
        core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
    }
}

} // namespace

namespace {

// Captions saved as the editor saves them, stood by and taken on the
// monitor: a box that wipes in on a 3D layer is seen on its way and then
// whole, whether it stands alone, under a text timer on its layer (a
// looping texture: the timer's pages never end) or on a two-layer caption
// over a band; a timer's digits show in the picture and count on, a second
// later other than before (its still stand-in would never change); and
// the caption comes to rest, which on a layer caption pauses every motion.
TEST_F(MonitorRealOutput, ABoxWipesInAndATimerCountsOnEachCaptionsRoad)
{
    const struct {
        const char* pszName;
        bool bBand, bTimer;
        int nWipe;   // fields
    } cases[] = {
        {"the band and the box", true, false, 60},
        {"the band and the box with a timer", true, true, 120},
        {"one 3D layer: the box and a timer", false, true, 120},
    };
    // The box's area (frame 200-1000 x 100-500, inside a margin): how many
    // of its sampled pixels are red and how many the background.
    const auto boxCounts = [](const CPresented& p) {
        std::pair<int, int> counts;
        for (int y = 24; y < 96; y += 4)
            for (int x = 44; x < 196; x += 4) {
                const auto c = p.At(x, y);
                counts.first += Near(c, 0xFFFF0000u, 8);
                counts.second += Near(c, Background(x * 5 + 2, y * 5 + 2), 8);
            }
        return counts;
    };
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        editorcaptions::CDocument document;
        RECT rc {};
        if (c.bBand) {
            document.MakeBandAndBox(10, c.nWipe);
            if (c.bTimer) editorcaptions::CDocument::AddTimer(document.Doc().GetLayer(1), &rc);
        } else {
            document.MakeBoxAndTimer(c.nWipe, &rc);
        }
        const CString strFolder = CString(u"C:\\bt") + CString(std::to_string(nCase++).c_str()) + u"\\";
        ASSERT_EQ(document.Save(strFolder), 1);
        VYR_EVENT_INFO event {};
        ASSERT_TRUE(CVyrFiles::LoadEventInfo(strFolder + u"temp.dat", &event));
        CSoftPathMonitor monitor;
        CPresented& picture = monitor.picture;
        CCptMonitorCore core(*monitor.pOutput, CString(m_strFolder.c_str()));
        ASSERT_TRUE(monitor.SetUp(core));
        MONITOR_DRAW_PREVIEW_RECORD record {};
        std::memcpy(record.EventInfo, &event, sizeof event);
        KwCopyMonitorText(record.szPath, strFolder + u"temp.dat");
        KwCopyMonitorText(record.szTitle, u"Caption");
        core.OnCopyData(monitor.hPlayout, COPYDATASTRUCT {COPYDATA_MONITOR_CAPTO, sizeof record, &record});
        ASSERT_TRUE(RefreshUntil(core, [&core] { return core.m_caption.nState == MonitorStateReady; }));
        core.OnCommand(IDC_MONITOR_TAKE);
        // The timer's picture pixels, and whether any is not the background.
        struct CSample {
            std::vector<uint8_t> pixels;
            bool bDrawn = false;
        };
        const auto sample = [&] {
            CSample s;
            picture.WaitFor([&](const CPresented& p) {
                s = CSample {};
                for (int y = int(rc.top) / 5; y < int(rc.bottom) / 5; ++y)
                    for (int x = int(rc.left) / 5; x < int(rc.right) / 5; ++x) {
                        const auto px = p.At(x, y);
                        s.pixels.insert(s.pixels.end(), px.begin(), px.end());
                        s.bDrawn = s.bDrawn || !Near(px, Background(x * 5 + 2, y * 5 + 2), 8);
                    }
                return true;
            });
            return s;
        };
        bool bPartly = false, bWhole = false;
        int nLastRed = 0;
        CSample duringWipe;
        RefreshWhileMoving(core, [&] {
            const std::pair<int, int> counts = [&] {
                std::pair<int, int> n;
                picture.WaitFor([&](const CPresented& p) { return n = boxCounts(p), true; });
                return n;
            }();
            if (counts.first > 0 && counts.second > 0 && !bPartly) {
                bPartly = true;
                if (c.bTimer) duringWipe = sample();
            }
            nLastRed = counts.first;
            bWhole = counts.first == 18 * 38;
            return bWhole;
        }, [&] { return nLastRed; });
        EXPECT_TRUE(bPartly) << "the box on its way, at its middle " << picture.Describe(120, 60);
        EXPECT_TRUE(bWhole) << "the box whole, at its middle " << picture.Describe(120, 60) << " red "
                            << nLastRed << " of " << 18 * 38 << ", state " << core.m_caption.nState;
        if (c.bTimer) {
            ASSERT_GT(rc.right - rc.left, 50);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
            RefreshUntil(core, [&] { return std::chrono::steady_clock::now() >= until; });
            const CSample later = sample();
            EXPECT_TRUE(later.bDrawn) << "the timer is drawn";
            if (bPartly) EXPECT_NE(duringWipe.pixels, later.pixels) << "the digits a second apart";
        }
        EXPECT_TRUE(RefreshUntil(core, [&core] { return core.m_caption.nState == MonitorStateWait; }))
            << "the caption at rest: state " << core.m_caption.nState;
        core.OnCommand(IDC_MONITOR_CLEAR);
        core.Close(CMonitorPlacement {1, RECT {0, 0, 700, 500}});
    }
}

} // namespace
