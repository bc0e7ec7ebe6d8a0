/*
 * Draws small known pictures through the waveform monitor and checks the picture its window
 * receives pixel by pixel. The fixture makes a texture in its own 16 x 16 context, hands it over
 * with FeedSource, draws with DrawMonitor and reads the result from a presenter callback that
 * keeps the last picture under a lock. Expected positions come from CodesOf, which does the colour
 * arithmetic in C++, and expected brightness from sample counts. The last two tests do without the
 * fixture and use a 4 x 4 context.
 */
#include "scene3d/Lumora3DRender2/kit/WaveformMonitor.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/kit/RenderGL.h"
#include "scene3d/tests/Lm3dTestSupport.h"

namespace {

constexpr int kSize = CWaveformMonitor::kSize;

// The 8-bit codes the monitor gives a colour (bytes 0-255).
struct CCodes {
    int y8, cb8, cr8;
};
// Full red has Y 0.2126, so y8 is 219 * 0.2126 + 16.5 cut to 63; cb8 comes to 109 and cr8 to 249,
// the one cell a red picture may light on the vectorscope.
CCodes CodesOf(int r, int g, int b)
{
    const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
    const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double Cb = 0.5389 * (B - Y), Cr = 0.6350 * (R - Y);
    // The half is added for Y and Cb but taken off for Cr. A pure grey therefore gets cb8 128 and
    // cr8 127 (127.5 cut), one cell below (128, 128).
    return {int(219 * Y + 16 + 0.5), int(166 * Cb + 128 + 0.5), int(244 * Cr + 128 - 0.5)};
}

// The monitor on a window whose pictures the test records, beside a
// 16 x 16 context playing the preview's.
class WaveformMonitorTest : public ::testing::Test {
protected:
    // The window and its presenter stand before InitMonitor, and the switch is on by then. The
    // test's context is made current again at the end because the picture textures are made in it.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        m_hWnd = KwCreateMessageTarget(lm3dtest::RunName(u"WaveformMonitor").c_str(), u"",
                                       [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        // The pixels are copied inside the callback, four bytes each with the top row first, so At
        // and Lit can read them after the draw has returned.
        KwGLSetPresenter(m_hWnd, kSize, kSize, [this](const uint8_t* p, int w, int h) {
            std::lock_guard lock(m_cs);
            ++m_nPresented;
            m_last.assign(p, p + size_t(w) * h * 4);
        });
        m_monitor.m_bSwitch = 1;
        m_monitor.InitMonitor(m_gl.Context(), m_hWnd);
        ASSERT_NE(m_monitor.m_hRC, nullptr);
        // If one of the three programs did not build, the fixture stops here and the test body is
        // not run; TearDown still is.
        ASSERT_NE(m_monitor.m_nYCbCrProgram, 0u);
        ASSERT_NE(m_monitor.m_nCountProgram, 0u);
        ASSERT_NE(m_monitor.m_nDisplayProgram, 0u);
        KwGLMakeCurrent(m_gl.Surface(), m_gl.Context());
    }
    // The texture goes first, while the test's context is current, and the monitor is released
    // while its window still exists.
    void TearDown() override
    {
        if (m_nPicture) glDeleteTextures(1, &m_nPicture);
        m_monitor.ReleaseMonitor();
        KwGLSetPresenter(m_hWnd, kSize, kSize, nullptr);
        DestroyWindow(m_hWnd);
    }

    // An 8 x 8 picture, pixel (x, y from the top) coloured by the function.
    template <class F> void MakePicture(F colourAt)
    {
        std::vector<uint8_t> px(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // The function returns a pointer to four bytes in the order blue, green, red,
                // alpha, matching the GL_BGRA upload below.
                const uint8_t* c = colourAt(x, y);
                std::copy(c, c + 4, &px[(y * 8 + x) * 4]);
            }
        if (m_nPicture) glDeleteTextures(1, &m_nPicture);
        glGenTextures(1, &m_nPicture);
        glBindTexture(GL_TEXTURE_2D, m_nPicture);
        // Nearest sampling keeps the edge between two colours sharp. Blended samples would light
        // further rows or cells and break the Lit counts.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        TexImage2DFitRGBA(8, 8, GL_BGRA, px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    void MakeFlat(const uint8_t* c)
    {
        MakePicture([c](int, int) { return c; });
    }
    // One previewed frame as the preview thread gives it.
    void Frame()
    {
        // Feeding comes before drawing, and the test's context is taken back afterwards so that
        // the next MakePicture works on its own textures.
        m_monitor.FeedSource(m_nPicture);
        m_monitor.DrawMonitor();
        KwGLMakeCurrent(m_gl.Surface(), m_gl.Context());
    }
    int Presented()
    {
        std::lock_guard lock(m_cs);
        return m_nPresented;
    }
    // The window's picture at (x, y from the bottom): the green byte.
    int At(int x, int yFromBottom)
    {
        std::lock_guard lock(m_cs);
        // Stored rows run from the top, so height 0 is stored row 255. The + 1 picks green out of
        // blue, green, red, alpha.
        return m_last[(size_t(kSize - 1 - yFromBottom) * kSize + x) * 4 + 1];
    }
    // Pixels of the window's picture that are not black.
    int Lit()
    {
        std::lock_guard lock(m_cs);
        int n = 0;
        // Only green is looked at, so a pixel lit in blue or red alone does not count.
        for (size_t i = 0; i < m_last.size(); i += 4) n += m_last[i + 1] != 0;
        return n;
    }

    CKwGLTestContext m_gl {16, 16};
    HWND m_hWnd = nullptr;
    CWaveformMonitor m_monitor;
    GLuint m_nPicture = 0;
    std::mutex m_cs;
    int m_nPresented = 0;         // guarded by m_cs
    std::vector<uint8_t> m_last;  // guarded by m_cs
};

TEST_F(WaveformMonitorTest, FlatColourFillsOneRowPerColumnAndOneVectorscopeCell)
{
    const struct {
        const char* what;
        uint8_t bgra[4];
        int pattern, bright;
    } cases[] = {
        {"red waveform", {0, 0, 255, 255}, 0, 0},
        {"grey waveform", {128, 128, 128, 255}, 0, 8},
        {"white waveform", {255, 255, 255, 255}, 0, 0},
        {"red vectorscope", {0, 0, 255, 255}, 1, 1},
        {"blue vectorscope", {255, 0, 0, 255}, 1, 16},
        // Decided: brightness 0 counts as 1 and draws without a fault.
        {"green vectorscope, brightness 0", {0, 255, 0, 255}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFlat(c.bgra);
        m_monitor.m_nPattern = c.pattern;
        m_monitor.m_nBright = c.bright;
        const int nBefore = Presented();
        Frame();
        ASSERT_EQ(Presented(), nBefore + 1);
        const CCodes k = CodesOf(c.bgra[2], c.bgra[1], c.bgra[0]);
        // In a flat picture a column's samples all fall into one row, so their count is the peak
        // itself and shows 255 whatever the brightness.
        if (c.pattern == 0) {
            for (int x : {0, 100, 255}) EXPECT_EQ(At(x, k.y8), 255) << "column " << x;
            EXPECT_EQ(Lit(), kSize) << "one row of 256 columns";
        } else {
            EXPECT_EQ(At(k.cb8, k.cr8), 255);
            EXPECT_EQ(Lit(), 1);
        }
    }
}

TEST_F(WaveformMonitorTest, WaveformScalesToThePeakAndBrightnessLiftsSmallCounts)
{
    // Each column: 192 samples of grey above 64 of white; the peak is 192.
    const uint8_t grey[4] = {100, 100, 100, 255}, white[4] = {255, 255, 255, 255};
    MakePicture([&](int, int y) { return y < 6 ? grey : white; });
    m_monitor.m_nPattern = 0;
    const struct {
        int bright, white;
    } cases[] = {{0, 85}, {51, 136}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bright);
        m_monitor.m_nBright = c.bright;
        Frame();
        EXPECT_EQ(At(7, CodesOf(100, 100, 100).y8), 255);
        // 64 samples against the peak of 192 give 255 / 3 = 85, and a brightness of 51 lifts that
        // to 136. One step of tolerance covers rounding.
        EXPECT_NEAR(At(7, CodesOf(255, 255, 255).y8), c.white, 1);
        // Rows without samples stay black even with brightness added: two lit rows, not a grey
        // field.
        EXPECT_EQ(Lit(), 2 * kSize);
    }
}

TEST_F(WaveformMonitorTest, VectorscopePeakLeavesTheCentreCellOut)
{
    // Three quarters of the picture in the centre cell (128, 128), a
    // quarter red: red alone sets the peak and shows at full value.
    const uint8_t centre[4] = {128, 128, 130, 255}, red[4] = {0, 0, 255, 255};
    // The red of 130 is what moves cr8 from 127 to 128. These two checks make sure the picture
    // really lies in the centre cell before the test relies on it.
    ASSERT_EQ(CodesOf(130, 128, 128).cb8, 128);
    ASSERT_EQ(CodesOf(130, 128, 128).cr8, 128);
    MakePicture([&](int x, int) { return x < 6 ? centre : red; });
    m_monitor.m_nPattern = 1;
    m_monitor.m_nBright = 1;
    Frame();
    const CCodes k = CodesOf(255, 0, 0);
    // The centre holds three times as many samples as red. Were it counted for the peak, red would
    // come out near 85 instead of 255.
    EXPECT_EQ(At(k.cb8, k.cr8), 255);
    EXPECT_EQ(At(128, 128), 255);
    EXPECT_EQ(Lit(), 2);
}

TEST_F(WaveformMonitorTest, DrawStepAndSwitchDecideWhichFramesAreDrawn)
{
    const uint8_t red[4] = {0, 0, 255, 255};
    MakeFlat(red);
    const struct {
        const char* what;
        int step, on;
        std::vector<int> drawn;
        uint64_t counter;
    } cases[] = {
        {"step 3", 3, 1, {3, 6, 9}, 9},
        {"step 0: every frame", 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
        {"step 1: every frame", 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
        {"switched off: nothing, the counter stands", 3, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter starts at 0 for each case, so frame f leaves it at f and a step of 3 draws
        // on 3, 6 and 9.
        m_monitor.m_nFrameCount = 0;
        m_monitor.m_nDrawStep = c.step;
        m_monitor.m_bSwitch = c.on;
        std::vector<int> drawn;
        for (int f = 1; f <= 9; ++f) {
            const int n = Presented();
            Frame();
            if (Presented() != n) drawn.push_back(f);
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(m_monitor.m_nFrameCount.load(), c.counter);
    }
}

TEST_F(WaveformMonitorTest, BackgroundHandOverReturnsOnlyOnceTheDrawingThreadMadeIt)
{
    // Opaque dark blue everywhere the scope draws nothing.
    std::vector<uint8_t> bg(4 * 4 * 4);
    for (size_t i = 0; i < bg.size(); i += 4) bg[i] = 90, bg[i + 3] = 255;
    // SetBackground blocks until the texture is made, so it runs on a second thread while this one
    // keeps the GL context.
    auto handed = std::async(std::launch::async, [&] { m_monitor.SetBackground(bg.data(), 4, 4); });
    for (;;) {
        // The lock is taken anew on each round, which lets the handing thread in to set the
        // pointer.
        std::lock_guard lock(m_monitor.m_csBG);
        if (m_monitor.m_pBGData) break;
    }
    // The data is already handed over here, yet the call must still be waiting, since
    // MakeBackground has not run.
    EXPECT_EQ(handed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    m_monitor.MakeBackground();
    handed.get();
    EXPECT_NE(m_monitor.m_nBGTexture, 0u);
    const uint8_t red[4] = {0, 0, 255, 255};
    MakeFlat(red);
    Frame();
    std::lock_guard lock(m_cs);
    EXPECT_EQ(m_last[0], 90) << "background blue where nothing is drawn";
}

TEST(WaveformMonitor, WithoutAWindowNothingIsMadeAndTheBackgroundDoesNotWait)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    CWaveformMonitor monitor;
    monitor.m_bSwitch = 1;
    monitor.InitMonitor(gl.Context(), nullptr);
    EXPECT_EQ(monitor.m_hRC, nullptr);
    // With no window there is no context either: a feed is refused, and a draw leaves the frame
    // counter at 0.
    EXPECT_FALSE(monitor.FeedSource(1));
    monitor.DrawMonitor();
    EXPECT_EQ(monitor.m_nFrameCount.load(), 0u);
    uint8_t px[4] = {};
    auto handed = std::async(std::launch::async, [&] { monitor.SetBackground(px, 1, 1); });
    for (;;) {
        std::lock_guard lock(monitor.m_csBG);
        if (monitor.m_pBGData) break;
    }
    // MakeBackground must let the waiting thread go even without a window, or the get below would
    // never return.
    monitor.MakeBackground();
    handed.get();
    monitor.ReleaseMonitor();
}

TEST(WaveformMonitor, ScopeProgramsBuildForTheirKindsOnly)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    for (int kind : {0, 1, 3}) {
        const GLuint n = CWaveformMonitor::BuildScopeProgram(kind);
        EXPECT_NE(n, 0u) << kind;
        if (n) Lm3dGl().glDeleteProgram(n);
    }
    // Kind 2 is answered with program 0.
    EXPECT_EQ(CWaveformMonitor::BuildScopeProgram(2), 0u);
}

} // namespace
