/*
 * Exercises the window and DVI outputs against a recording renderer and a clock that adds up
 * sleeps, so draws, steps, captures and waits can be checked without a screen or real time. The
 * tests register a create/release pair, open an output, which makes its renderer through that
 * pair, and then read back what the renderer, the log and the frame counter recorded. The file
 * output tests cover both passes, counting and writing; the last two write stills to a temporary
 * folder and decode them again. Renderer library, clock and Matrox hook are process-wide, so tests
 * put them back, and an output has to be closed while its renderer library is still registered.
 */
#include "system/output/KwOutputInterfaceWnd.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "raster/ImgFile.h"
#include "scene3d/Lumora3DCommon/MatroxHook.h"
#include "system/base/Render3DService.h"
#include "system/output/MovieHostUse.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using outputtest::CChannelRender;
using outputtest::CLogLines;

// The renderer the window output makes: records its creation block and
// what the output asks of it; each capture fills the picture with the
// next value of a count.
class CWndRender : public CChannelRender {
public:
    // Answer given by Init; 0 makes the renderer fail to start. It is static because the renderer
    // does not exist until Open creates it, so a test has to choose the answer beforehand.
    static inline int s_nInit = 1;
    static inline int s_nReleased = 0;
    static inline RenderCreateInfo s_info {};
    // Renderer made last, null once that one is released. Tests reach it through this pointer, so
    // it is usable only between a successful Open and Close.
    static inline CWndRender* s_pLast = nullptr;
    static CLumora3DRender* Create(const RenderCreateInfo* p)
    {
        // Copies the block, so a test can still examine it after Open has returned.
        s_info = *p;
        return s_pLast = new CWndRender;
    }
    static int Release(CLumora3DRender* p)
    {
        ++s_nReleased;
        // Cleared only if the released renderer is the latest one, so releasing an older renderer
        // does not lose the pointer to a newer one.
        if (p == s_pLast) s_pLast = nullptr;
        delete p;
        return 1;
    }

    int Init() override { return s_nInit; }
    void ChangeBGColor(float r, float g, float b, float a) override
    {
        std::lock_guard lock(m_m);
        bg.push_back({r, g, b, a});
    }
    // Records the size as one number, w * 10000 + h, so 1280 x 720 becomes 12800720. The fill
    // colour follows the count: the first successful capture gives 0xFF102030, the second
    // 0xFF204060, which lets a test tell from a pixel which capture it came from.
    int DoCapture(void* p, int w, int h, int, int bBack, int) override
    {
        std::lock_guard lock(m_m);
        captures.push_back(w * 10000 + h);
        events.push_back("capture");
        backFlags.push_back(bBack);
        // A refused capture is still recorded above, but the picture stays unfilled and the count
        // does not move.
        if (!nCaptureAnswer) return 0;
        auto* px = static_cast<DWORD*>(p);
        ++nNextValue;
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) px[i] = 0xFF000000u | (nNextValue * 0x102030u);
        return 1;
    }
    // Notes the step in the same list as captures and advances, so their relative order can be
    // compared. The inner scope frees the mutex before the base class runs.
    int DoRequestStep(int n, int ms) override
    {
        {
            std::lock_guard lock(m_m);
            events.push_back("step");
        }
        return CChannelRender::DoRequestStep(n, ms);
    }
    void SetRenderValue1(int n) override { Setting("SetRenderValue1", n); }
    void SetFrameInterval(int n) override { Setting("SetFrameInterval", n); }
    void SetRenderValue3(int n) override { Setting("SetRenderValue3", n); }
    int SetPreviewWindow(HWND h, int c, int i) override
    {
        // The comma expression records the call and then returns 1. Handle and both numbers are
        // added into one value, so the recorded text shows only their sum.
        return Setting("SetPreviewWindow", int(reinterpret_cast<intptr_t>(h)) + c + i), 1;
    }
    void StepMotionFrame(int n) override
    {
        {
            std::lock_guard lock(m_m);
            events.push_back("advance");
        }
        CChannelRender::StepMotionFrame(n);
    }
    // Counts recorded calls that begin with the prefix; rfind with position 0 matches at the start
    // only. "SwapCurrentScene(19)" thus matches whatever follows the closing bracket, and a bare
    // name matches the call with whatever arguments it had.
    int Count(const std::string& prefix)
    {
        int n = 0;
        for (const auto& c : Calls())
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    // Takes m_m itself. The mutex is not recursive, so a caller must not already hold it.
    void Setting(const char* psz, int n)
    {
        std::lock_guard lock(m_m);
        settings.push_back(std::string(psz) + "(" + std::to_string(n) + ")");
    }

    std::vector<std::string> settings;
    std::vector<std::array<float, 4>> bg;
    std::vector<int> captures, backFlags;
    // Steps, advances and captures in the order they happened.
    std::vector<std::string> events;
    int nCaptureAnswer = 1;
    DWORD nNextValue = 0;

private:
    std::mutex m_m;
};

// Sleeps are summed, not slept.
class CSumClock : public IKwClock {
public:
    // Installs itself as the process clock and takes itself out again when destroyed, so it has to
    // outlive the outputs that use it.
    CSumClock() { KwSetClock(this); }
    ~CSumClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = {}; }
    DWORD GetTickCount() override { return DWORD(nSlept); }
    int64_t QueryPerformanceCounter() override { return nSlept; }
    // At 1000 counts a second, one slept millisecond is one count, so the tick count and the
    // performance counter advance together.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD n) override { nSlept += n; }
    // Sum of requested sleeps in milliseconds. It is atomic so that sleeps from several threads
    // add up correctly; tests set it to 0 before measuring a wait.
    std::atomic<int64_t> nSlept = 0;
};

// Makes a handle from a plain number. No window stands behind it; it only has to be recognisable
// when it comes back in the creation block.
HWND Wnd(intptr_t n) { return reinterpret_cast<HWND>(n); }

// Registers the recording renderer for each test. The statics of CWndRender survive from one test
// to the next, so SetUp puts back the start answer and the release count.
class WndOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        CWndRender::s_nInit = 1;
        CWndRender::s_nReleased = 0;
        KwSetLumora3DRenderLibrary(&CWndRender::Create, &CWndRender::Release);
    }
    void TearDown() override { KwSetLumora3DRenderLibrary(nullptr, nullptr); }
    CWndRender* Render() { return CWndRender::s_pLast; }

    // Declared in the base fixture, so the clock is in place before an output that a derived
    // fixture holds as a member is constructed, and is removed only after that output is
    // destroyed.
    CSumClock m_clock;
    CLogLines m_log;
    int m_nLevel = 3, m_nFlush = 0;
};

// Gives the handles distinct numbers, so a swapped argument shows: 0x11 must arrive as capture and
// render control window, 0x22 as main and level source window, 0x44 as level monitor.
TEST_F(WndOutput, OpenFillsTheRendererBlockAndTracesIt)
{
    CKwOutputInterfaceWnd out(m_nLevel, m_nFlush);
    ASSERT_EQ(out.Open(0x12, 0, Wnd(0x11), Wnd(0x22), Wnd(0x33), Wnd(0x44)), 0);
    const RenderCreateInfo& i = CWndRender::s_info;
    EXPECT_EQ(i.hMainWnd, Wnd(0x22));
    EXPECT_EQ(i.hCaptureWnd, Wnd(0x11));
    EXPECT_EQ(i.hRenderCtrlWnd, Wnd(0x11));
    EXPECT_EQ(i.hLevelMonitorWnd, Wnd(0x44));
    EXPECT_EQ(i.hLevelSourceWnd, Wnd(0x22));
    // Compares the bits of the float: 0x3FE38E39 is 16.f / 9.f, about 1.7777778, so a rounded
    // constant such as 1.78f would fail.
    EXPECT_EQ(std::bit_cast<uint32_t>(i.aspect), 0x3FE38E39u);
    EXPECT_EQ(i.antiAliasing, 0);   // 0x10 in bits 4-7
    // 30 pictures of 1920 x 1080 at 4 bytes a pixel: 30 * 8294400 = 248832000, the product the
    // trace spells out.
    EXPECT_EQ(i.vramLimiter, 248832000);
    EXPECT_EQ(i.loadThreadCount, 4);
    EXPECT_EQ(i.texLoadBufferSize, 0x20000000);
    EXPECT_EQ(i.bg.r + i.bg.g + i.bg.b + i.bg.a, 0.f);

    const std::vector<std::string> lines = m_log.Of("CKwOIf");
    // Only the first 11 lines are compared, as Open may log more. The min keeps the end iterator
    // inside the list when fewer were logged, which then shows as an ordinary mismatch.
    const std::vector<std::string> head(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 11));
    EXPECT_EQ(head, (std::vector<std::string> {
                        "0| CreateLumora3DRender(&render_info)",
                        "0|  render_info.hMainWnd=0x00000022",
                        "0|  render_info.hCaptureWnd=0x00000011",
                        "0|  render_info.aspect=16.f/9.f",
                        "0|  render_info.bg=0.0, 0.0, 0.0, 0.0",
                        "0|  render_info.vramLimiter=30 * 1920 * 1080 * 4",
                        "0|  render_info.texLoadBufferSize= 512 * 1024 * 1024",
                        "0|  render_info.antiAliasing=0",
                        "0| CLumora3DRender::Init(TRUE)",
                        "0| CLumora3DRender::Init(TRUE) = END",
                        "0| CLumora3DRender::SetAudioCtrl()",
                    }));
    // Window mode draws on request no longer once open.
    const std::vector<std::string> calls = Render()->Calls();
    EXPECT_EQ(calls.back(), "SetMode_RequestDraw(0)@0");
    EXPECT_EQ(out.GetAudioCtrl() != nullptr, true);
    // The bridge use is held from Open to Close: one here, none after Close.
    EXPECT_EQ(GetMovieHostUseCount(), 1u);
    out.Close();
    EXPECT_EQ(GetMovieHostUseCount(), 0u);
    EXPECT_EQ(CWndRender::s_nReleased, 1);
}

// When Init answers 0, Open returns 9 and undoes its work: the renderer is released once, no
// bridge use stays behind, and opening a sub channel on this output is refused with 0xFFFFFF.
TEST_F(WndOutput, OpenFailsWhenTheRendererDoesNotStart)
{
    CWndRender::s_nInit = 0;
    CKwOutputInterfaceWnd out(m_nLevel, m_nFlush);
    EXPECT_EQ(out.Open(0x02, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 9);
    EXPECT_EQ(CWndRender::s_nReleased, 1);
    EXPECT_EQ(out.Has3DRender(), 0);
    EXPECT_EQ(GetMovieHostUseCount(), 0u);
    EXPECT_EQ(out.OpenMultiChannelSub(0x02, 0, &out), 0xFFFFFF);
}

// File mode is set before Open, because Open decides by it whether to turn request drawing off at
// its end. Format 0x202 is 0x02 with bit 0x200 added, the form that brings in the Matrox start.
TEST_F(WndOutput, FileModeKeepsRequestDrawAndMatroxFormatIsTraced)
{
    CKwOutputInterfaceWnd out(m_nLevel, m_nFlush);
    out.SetFileOutputMode(1);
    ASSERT_EQ(out.Open(0x202, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 0);
    EXPECT_EQ(Render()->Count("SetMode_RequestDraw(0)"), 0);
    // No draws are asked for in file mode.
    EXPECT_EQ(Render()->Count("DoRequestDraw"), 0);
    const std::vector<std::string> lines = m_log.Of("CKwOIf");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0| Matrox_Initialize()"), lines.end());
    out.Close();
}

// Compares the whole list of settings, so their order counts too. Each round opens a new output
// with a new renderer, so the list starts empty.
TEST_F(WndOutput, OpenSetsTheRenderSettingsAndTheReduction)
{
    struct Case {
        uint32_t dwFormat;
        std::vector<std::string> reduce;
    };
    // The reductions bring both large formats down to 1920 x 1080: 3840 / 2 and 7680 / 4. Formats
    // already in no need of one must make no SetMoniterMode call.
    const Case cases[] = {
        {0x02, {}},
        {0x07, {"SetMoniterMode(1)"}},   // 3840 x 2160: half size
        {0x18, {"SetMoniterMode(2)"}},   // 7680 x 4320: quarter size
        {0x0F, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwFormat);
        CKwOutputInterfaceWnd out(m_nLevel, m_nFlush);
        ASSERT_EQ(out.Open(c.dwFormat, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 0);
        EXPECT_EQ(Render()->settings, (std::vector<std::string> {"SetPreviewWindow(2)", "SetRenderValue1(0)",
                                                                 "SetFrameInterval(2)", "SetRenderValue3(128)"}));
        EXPECT_EQ(Render()->scenes[0].With("SetMoniterMode"), c.reduce);
        out.Close();
    }
}

TEST_F(WndOutput, OpenFailsWhenTheMatroxLibraryDoesNotStart)
{
    // Makes the Matrox start report failure, which Open passes on as 19.
    KwSetMatroxInitialize([] { return 0; });
    CKwOutputInterfaceWnd out(m_nLevel, m_nFlush);
    EXPECT_EQ(out.Open(0x202, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 19);
    // Restored before the assertions that can leave the test, so a failure below does not carry
    // the hook into later tests.
    KwSetMatroxInitialize(nullptr);
    const std::vector<std::string> lines = m_log.Of("CKwOIf");
    const auto it = std::find(lines.begin(), lines.end(), "0| Matrox_Initialize()");
    ASSERT_NE(it, lines.end());
    // Makes sure a line follows the start trace before it[1] reads it.
    ASSERT_NE(it + 1, lines.end());
    EXPECT_NE(it[1].find(" Matrox_Initialize() Error !"), std::string::npos) << it[1];
    // The failure comes before the bridge use is taken.
    EXPECT_EQ(GetMovieHostUseCount(), 0u);
    out.Close();
}

// Where a picture of each line goes, on a window and on a DVI output.
TEST_F(WndOutput, InstantPutLines)
{
    struct Case {
        bool bDvi;
        int nLine;
        bool bPicture;
        bool bToNext;
    } cases[] = {
        {false, 1, false, true}, {false, 0, true, false}, {false, 2, true, false},
        {true, 0, true, false},  {true, 1, true, true},   {true, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dvi " << c.bDvi << " line " << c.nLine);
        std::unique_ptr<CKwOutputInterfaceWnd> out = c.bDvi ? std::make_unique<CKwOutputInterfaceDvi>(m_nLevel, m_nFlush)
                                                            : std::make_unique<CKwOutputInterfaceWnd>(m_nLevel, m_nFlush);
        ASSERT_EQ(out->Open(0x02, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 0);
        // A known fill, so pixels that InstantPut did not touch can be told from those it wrote.
        out->GetNextImage()->ClearCol(0x11111111);
        // Smaller than the 1920 x 1080 output on purpose: the picture must land in the top left
        // corner without replacing or resizing the buffer.
        CKWFrameBuffer pic(320, 180, 0);
        pic.ClearCol(0xFF204060);
        const int nSwaps = Render()->Count("SwapCurrentScene(19)");
        EXPECT_EQ(out->InstantPut(c.nLine, c.bPicture ? &pic : nullptr), 1);
        CKWFrameBuffer* pNext = out->GetNextImage();
        CKWFrameBuffer* pOut = out->ReadOutputImage();
        if (c.bToNext) {
            EXPECT_EQ(pNext->GetWidth(), 1920u);
            EXPECT_EQ(pNext->GetBufferDWord()[0], c.bPicture ? 0xFF204060u : 0u);
            // The last pixel lies outside the 320 x 180 picture, so it keeps the fill. With a null
            // picture it is 0 like the first, showing that the clear reaches the end of the image.
            EXPECT_EQ(pNext->GetBufferDWord()[1920 * 1080 - 1], c.bPicture ? 0x11111111u : 0u);
            EXPECT_EQ(Render()->Count("SwapCurrentScene(19)"), nSwaps);
        } else {
            EXPECT_EQ(pOut->GetBufferDWord()[0], 0xFF204060u);
            // A picture shown at once must leave the prepared next image as it was.
            EXPECT_EQ(pNext->GetBufferDWord()[0], 0x11111111u);
            // Exchanged in and back, three draws.
            EXPECT_EQ(Render()->Count("SwapCurrentScene(19)"), nSwaps + 2);
        }
        out->Close();
    }
}

TEST_F(WndOutput, BackgroundColourAndFramePacing)
{
    CKwOutputInterfaceWnd out(m_nLevel, m_nFlush);
    EXPECT_EQ(out.SetBackground(2, 0x80FF0000, nullptr), 0);   // no renderer
    ASSERT_EQ(out.Open(0x02, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 0);
    // Drops colours recorded during Open, so the size check below sees this call alone.
    Render()->bg.clear();
    m_clock.nSlept = 0;
    EXPECT_EQ(out.SetBackground(2, 0x80FF0000, nullptr), 1);
    ASSERT_EQ(Render()->bg.size(), 1u);
    // 0x80FF0000 is read as alpha, red, green, blue: 0x80 is 128, giving 128 / 255 for alpha, and
    // 0xFF gives 1 for red.
    EXPECT_EQ(Render()->bg[0], (std::array<float, 4> {1.f, 0.f, 0.f, 128.f / 255.f}));
    // Setting the colour waits one frame, 33 ms in this format; three frames below are 3 * 33 =
    // 99, with no remainder carried over.
    EXPECT_EQ(m_clock.nSlept, 33);
    m_clock.nSlept = 0;
    out.WaitFrames(3);
    EXPECT_EQ(m_clock.nSlept, 99);
    out.Close();
}

// In window mode the wait also runs the message loop of the calling thread. The message is posted,
// not sent, so it stays queued until WaitNextFrame dispatches it.
TEST_F(WndOutput, WindowModeWaitDispatchesTheThreadsMessages)
{
    CKwOutputInterfaceWnd out(m_nLevel, m_nFlush);
    ASSERT_EQ(out.Open(0x02, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 0);
    std::vector<UINT> got;
    HWND h = KwCreateMessageTarget(u"WndOutputTest", u"", [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        got.push_back(m);
        return 0;
    });
    ASSERT_TRUE(PostMessage(h, 0x8123, 5, 6));
    m_log.Clear();
    EXPECT_EQ(out.WaitNextFrame(1), 0);
    EXPECT_EQ(got, std::vector<UINT> {0x8123});
    const std::vector<std::string> lines = m_log.Of("CKwOIf");
    // The trace prints the message number in decimal: 0x8123 is 33059.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0|msg=33059 wParam=5 lParam=6"), lines.end());
    EXPECT_EQ(Render()->Count("WaitRendering(2,200)"), 1);
    DestroyWindow(h);
    out.Close();
}

// Holds one output in file mode. TearDown closes it before the base class removes the renderer
// library, because closing hands the renderer back through that library.
class FileOutput : public WndOutput {
protected:
    // bActive 0 selects the counting pass, 1 the writing pass. The output counts frames through
    // the pointer to m_nCounter, and the lists are emptied last so that tests see only what
    // follows Open.
    void Open(int64_t nOption, int bActive)
    {
        m_out.SetFileOutputMode(1);
        ASSERT_EQ(m_out.Open(0x02, 0, Wnd(1), Wnd(2), Wnd(3), Wnd(4)), 0);
        m_out.SetOutputFileCounterPtr(&m_nCounter);
        m_out.SetOutputFileOption(nOption);
        m_out.SetOutputFileActive(bActive);
        Render()->events.clear();
        Render()->captures.clear();
    }
    void TearDown() override
    {
        m_out.Close();
        WndOutput::TearDown();
    }
    CKwOutputInterfaceWnd m_out {m_nLevel, m_nFlush};
    int64_t m_nCounter = 0;
};

// The counting pass moves the motion on without stepping or capturing, and leaves the file
// unopened.
TEST_F(FileOutput, CountingPassAdvancesAndCounts)
{
    Open(0, 0);
    // The answer is the reverse of what was set: 1 while counting after SetOutputFileActive(0),
    // and 0 in the writing pass.
    EXPECT_EQ(m_out.IsOutputFileActive(), 1);
    m_out.SetStepSkip(1);
    EXPECT_EQ(m_out.WaitNextFrame(1), 0);   // the skip takes the first advance
    EXPECT_EQ(m_out.WaitNextFrame(1), 0);
    EXPECT_EQ(m_out.WaitNextFrame(0), 0);   // counted, not advanced
    // With option 0 a frame takes two advances. The first wait loses one to the skip, the second
    // makes both and the third makes none: 1 + 2 + 0 = 3, while the counter goes up by one for
    // each wait.
    EXPECT_EQ(Render()->events, (std::vector<std::string> {"advance", "advance", "advance"}));
    EXPECT_EQ(m_nCounter, 3);
    avitest::CTempFolder temp;
    m_out.SetOutputFilePath(kw::Utf8ToUtf16(temp / "count%04d.tga").c_str());
    EXPECT_EQ(m_out.OpenOutputFile(), 0);    // nothing opened while counting
    m_out.SetOutputFileTotalFrames(3);
    // The counter has reached the total of 3, so the wait reports the end with 0x100003 and counts
    // nothing more.
    EXPECT_EQ(m_out.WaitNextFrame(1), 0x100003);
    EXPECT_EQ(m_nCounter, 3);
}

// A kind that cannot write the settings is refused when the counting pass
// starts, a folder that takes no new file when writing starts, each with a
// line that names the path and the rule it breaks; one that can is left as
// it was.
TEST_F(FileOutput, CountingPassChecksTheTarget)
{
    avitest::CTempFolder temp;
    const struct {
        const char* what;
        std::string path;
        int64_t nOption;
        const char* pszRule;   // null: accepted
    } cases[] = {
        {"stills into a writable folder", temp / "cap%04d.png", 0, nullptr},
        {"MXF at 30i top field first", temp / "clip.toshibamxf", 0x200, nullptr},
        {"a missing folder, made before writing", temp / "missing/cap%04d.png", 0, nullptr},
        {"an unknown kind", temp / "clip.webm", 0, "no file kind has the extension \".webm\""},
        {"MXF at 30p", temp / "clip.toshibamxf", 0, "at 30i top field first only (1920 x 1080, channels 0, rate bits 0x000)"},
        {"MXF at 60p", temp / "clip.toshibamxf", 0x100, "rate bits 0x100)"},
        {"MXF fill and key", temp / "clip.toshibamxf", 0x202, "channels 2, rate bits 0x200)"},
    };
    // Opened for the counting pass, so the table tests the check made before anything is written.
    // Path and option are replaced for each case on the same output.
    Open(0, 0);
    m_out.SetOutputFileWidth(1920);
    m_out.SetOutputFileHeight(1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_out.SetOutputFilePath(kw::Utf8ToUtf16(c.path).c_str());
        m_out.SetOutputFileOption(c.nOption);
        m_log.Clear();
        EXPECT_EQ(m_out.OpenOutputFile(), c.pszRule ? 0x100002 : 0);
        const std::vector<std::string> lines = m_log.Of("CKwOIf");
        if (!c.pszRule) {
            // The streamed text is evaluated only when the expectation fails, and then the list is
            // not empty, so front() is valid.
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        // Error lines begin with "1|", where the traces in the other tests begin with "0|". The
        // path has to appear exactly as it was set, including the %04d pattern.
        EXPECT_EQ(line.rfind("1|CKwOutputSaveImage::CheckTarget(" + c.path + ") Error ", 0), 0u) << line;
        EXPECT_NE(line.find(c.pszRule), std::string::npos) << line;
    }
    // Writing into a folder that is still missing.
    const std::string strMissing = temp / "missing/cap%04d.png";
    m_out.SetOutputFilePath(kw::Utf8ToUtf16(strMissing).c_str());
    m_out.SetOutputFileOption(0);
    // Switches the same output to the writing pass. The missing folder that was accepted while
    // counting is now refused with 0x100002.
    m_out.SetOutputFileActive(1);
    m_log.Clear();
    EXPECT_EQ(m_out.OpenOutputFile(), 0x100002);
    const std::vector<std::string> lines = m_log.Of("CKwOIf");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("1|CKwOutputSaveImage::CheckTarget(" + strMissing + ") Error ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("The system cannot find the path specified."), std::string::npos) << lines[0];
    // The parent of a name inside the temporary folder is the folder itself. No entry may be left
    // in it: neither a trial file nor the "missing" folder.
    const std::filesystem::path folder = std::filesystem::path(temp / "x").parent_path();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0) << "the probe was left";
}

// The option decides how steps and captures alternate. Option 0 makes two steps and one capture,
// 0x200 a step before each of its two captures, and a flag of 0 leaves the steps out. A skip takes
// one step from option 0, while 0x100 still shows one step with the skip set.
TEST_F(FileOutput, WritingPassStepsAndCaptures)
{
    struct Case {
        int64_t nOption;
        int bFlag, bSkip;
        std::vector<std::string> events;
    } cases[] = {
        {0x000, 1, 0, {"step", "step", "capture"}},
        {0x000, 1, 1, {"step", "capture"}},
        {0x100, 1, 1, {"step", "capture"}},
        {0x200, 1, 0, {"step", "capture", "step", "capture"}},
        {0x400, 0, 0, {"capture"}},
    };
    Open(0, 1);
    EXPECT_EQ(m_out.IsOutputFileActive(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.nOption << " flag " << c.bFlag);
        m_out.SetOutputFileOption(c.nOption);
        m_out.SetStepSkip(c.bSkip);
        Render()->events.clear();
        const int64_t nBefore = m_nCounter;
        // The writer was never opened: its error is reported, the frame counted.
        EXPECT_EQ(m_out.WaitNextFrame(c.bFlag), 0xFFFFFF);
        EXPECT_EQ(Render()->events, c.events);
        EXPECT_EQ(m_nCounter, nBefore + 1);
    }
    // If the capture fails, the wait returns 18 and the frame is not counted, unlike the missing
    // writer above, where the counter still moves.
    Render()->nCaptureAnswer = 0;
    const int64_t nBefore = m_nCounter;
    EXPECT_EQ(m_out.WaitNextFrame(1), 18);
    EXPECT_EQ(m_nCounter, nBefore);
}

// Aspect smart: the capture size for an output inside a file of another shape.
TEST_F(FileOutput, AspectSmartCaptureSize)
{
    struct Case {
        uint32_t dwFormat;
        int nFileWidth, nFileHeight;
        int nCapture;
    } cases[] = {
        {0x02, 1280, 720, 1280 * 10000 + 720},
        {0x02, 720, 486, 720 * 10000 + 405},
    };
    for (const Case& c : cases) {
        Open(0x1000, 1);
        m_out.SetOutputFileWidth(c.nFileWidth);
        m_out.SetOutputFileHeight(c.nFileHeight);
        m_out.WaitNextFrame(0);
        ASSERT_EQ(Render()->captures.size(), 1u);
        EXPECT_EQ(Render()->captures[0], c.nCapture);
        // Closed in every round because Open is called again on the same output; TearDown then
        // closes it once more.
        m_out.Close();
    }
}

// A caption through the software renderer into numbered Targa stills.
TEST(FileOutputSoft, CaptionWrittenFramesReadBack)
{
    // Removes a registered renderer library first, so that the output draws with the software
    // renderer registered next.
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    avitest::CTempFolder temp;
    int nLevel = 0, nFlush = 0;
    int64_t nCounter = 0;
    {
        CKwOutputInterfaceWnd out(nLevel, nFlush);
        out.SetFileOutputMode(1);
        ASSERT_EQ(out.Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
        CKWFrameBuffer caption(1920, 1080, 1);
        // An opaque block covering columns 300 to 899 and rows 400 to 599; the rest of the caption
        // stays outside it for the second pixel check.
        for (int y = 400; y < 600; ++y)
            for (int x = 300; x < 900; ++x) caption.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = 0xFFC02040;
        out.SetOutputFileActive(1);
        out.SetOutputFileCounterPtr(&nCounter);
        // The path ends in "tga0", but the stills are read back below as "tga": the last character
        // does not become part of the file name.
        out.SetOutputFilePath(kw::Utf8ToUtf16(temp / "cap%04d.tga0").c_str());
        // The caption is put up once, before the file is opened, and has to stay in all three
        // frames that follow.
        ASSERT_EQ(out.InstantPut(0, &caption), 1);
        ASSERT_EQ(out.OpenOutputFile(), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out.WaitNextFrame(1), 0);
        EXPECT_EQ(out.CloseOutputFile(), 0);
        out.Close();
    }
    // Done after the block has destroyed the output, so the renderer is not removed while still in
    // use.
    KwSetSoftOutputRenderer(nullptr);
    EXPECT_EQ(nCounter, 3);
    for (int i = 0; i < 3; ++i) {
        char sz[32];
        std::snprintf(sz, sizeof(sz), "cap%04d.tga", i);
        CKWFrameBuffer fb;
        ASSERT_GE(CImgFile::LoadImg(CString((temp / sz).c_str()).GetString(), &fb, nullptr), 0) << sz;
        ASSERT_EQ(fb.GetWidth(), 1920u);
        // Pixel (500, 500) lies inside the block and (100, 100) outside. The mask drops alpha, so
        // only the colour is compared.
        EXPECT_EQ(fb.GetBufferDWord()[size_t(500) * 1920 + 500] & 0xFFFFFF, 0xC02040u) << sz;
        EXPECT_EQ(fb.GetBufferDWord()[size_t(100) * 1920 + 100] & 0xFFFFFF, 0u) << sz;
    }
}

// Frames of the recording renderer written to stills and read back: the
// fields woven, a letterboxed frame centred with transparent bands.
TEST(FileOutputStill, WeaveAndLetterbox)
{
    struct Case {
        int64_t nOption;
        int nFileWidth, nFileHeight;
        int nTop;                    // first row of the picture
        DWORD nRow0, nRow1;          // the colours of its first two rows
    } cases[] = {
        {0x200, 1920, 1080, 0, 0x102030, 0x204060},
        {0x400, 1920, 1080, 0, 0x204060, 0x102030},
        {0x1000, 720, 486, 40, 0x102030, 0x102030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.nOption);
        // This test has no fixture to reset the static answer, and an earlier test may have left
        // it at 0.
        CWndRender::s_nInit = 1;
        // The output opened below creates a new renderer whose count starts at 0, so the colours
        // in the table hold for each case.
        KwSetLumora3DRenderLibrary(&CWndRender::Create, &CWndRender::Release);
        avitest::CTempFolder temp;
        int nLevel = 0, nFlush = 0;
        int64_t nCounter = 0;
        {
            CKwOutputInterfaceWnd out(nLevel, nFlush);
            out.SetFileOutputMode(1);
            ASSERT_EQ(out.Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
            out.SetOutputFileActive(1);
            out.SetOutputFileCounterPtr(&nCounter);
            out.SetOutputFileOption(c.nOption);
            out.SetOutputFileWidth(c.nFileWidth);
            out.SetOutputFileHeight(c.nFileHeight);
            out.SetOutputFilePath(kw::Utf8ToUtf16(temp / "f%02d.tga0").c_str());
            ASSERT_EQ(out.OpenOutputFile(), 0);
            EXPECT_EQ(out.WaitNextFrame(1), 0);
            EXPECT_EQ(out.CloseOutputFile(), 0);
            out.Close();
        }
        // Comes after the output has released its renderer and before the assertions below, which
        // could otherwise leave the library registered.
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKWFrameBuffer fb;
        ASSERT_GE(CImgFile::LoadImg(CString((temp / "f00.tga").c_str()).GetString(), &fb, nullptr), 0);
        ASSERT_EQ(int(fb.GetWidth()), c.nFileWidth);
        ASSERT_EQ(int(fb.GetHeight()), c.nFileHeight);
        const auto at = [&](int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)]; };
        EXPECT_EQ(at(10, c.nTop) & 0xFFFFFF, c.nRow0);
        EXPECT_EQ(at(10, c.nTop + 1) & 0xFFFFFF, c.nRow1);
        if (c.nTop == 0) {
            // Every row of a woven frame from its field, the last included.
            int nWrong = 0;
            // Columns 0, 10 and the last are sampled on every row, which also catches a weave that
            // misses the edges. Mismatches are summed, so a bad frame gives one failure instead of
            // thousands.
            for (int y = 0; y < c.nFileHeight; ++y)
                for (int x : {0, 10, c.nFileWidth - 1})
                    nWrong += (at(x, y) & 0xFFFFFF) != (y % 2 == 0 ? c.nRow0 : c.nRow1) ? 1 : 0;
            EXPECT_EQ(nWrong, 0);
        }
        // The picture covers rows 40 to 444. Rows 39 and 445 belong to the bands, so checking them
        // and row 444 fixes both edges exactly.
        if (c.nTop > 0) {
            EXPECT_EQ(at(10, c.nTop - 1) & 0xFFFFFF, 0u);
            EXPECT_EQ(at(10, c.nTop + 405) & 0xFFFFFF, 0u);
            EXPECT_EQ(at(10, c.nTop + 404) & 0xFFFFFF, c.nRow0);
        }
    }
}

} // namespace
