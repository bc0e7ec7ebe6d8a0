// The SHD output: read-back sizes, the light sweep's clock, the six-place
// ring handing each frame four frames after it was read (nothing before
// the first fill), the v210 plane pair and the HD repeat pass; then the
// renderer's SHD loop handing frames on its own.

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender/Lumora3DRenderExports.h"
#include "scene3d/Lumora3DRender/ShdOutput.h"
#include "scene3d/Lumora3DRender/Vyr3DRender.h"

#include <GL/gl.h>

#include "platform/gl/KwGLTestContext.h"
#include "platform/gl/KwPlatformGL.h"

namespace {

struct HANDED {
    int nChannel = 0;
    int bHd = 0;
    bool bPair = false;
    size_t nBytes = 0;
    std::vector<uint8_t> first, second;
};

// Every frame the SHD output hands, copied.
class CShdObserver {
public:
    CShdObserver()
    {
        CRender_SHD::SetFrameObserverForTest(
            [this](int nChannel, const uint8_t* pData, const uint8_t* pSecond, size_t nBytes, int bHd) {
                HANDED h;
                h.nChannel = nChannel;
                h.bHd = bHd;
                h.bPair = pSecond != nullptr;
                h.nBytes = nBytes;
                h.first.assign(pData, pData + std::min<size_t>(nBytes, 64 * 1024));
                if (pSecond) {
                    EXPECT_EQ(pSecond, pData + nBytes);
                    h.second.assign(pSecond, pSecond + 64);
                }
                std::lock_guard lock(m_cs);
                m_frames.push_back(std::move(h));
                m_cv.notify_all();
            });
    }
    ~CShdObserver() { CRender_SHD::SetFrameObserverForTest(nullptr); }
    std::vector<HANDED> Frames()
    {
        std::lock_guard lock(m_cs);
        return m_frames;
    }
    bool WaitFor(size_t n)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(60), [&] { return m_frames.size() >= n; });
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    std::vector<HANDED> m_frames;
};

uint32_t WordAt(const std::vector<uint8_t>& v, size_t i)
{
    uint32_t w = 0;
    std::memcpy(&w, v.data() + i * 4, 4);
    return w;
}

// One frame of the SHD output whose picture is the clear colour.
void Frame(CRender_SHD& shd, float r, float g, float b)
{
    shd.BeginFrame(0);
    glViewport(0, 0, shd.m_nWidth, shd.m_nHeight);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shd.EndFrame(1);
}

// A 64 x 8 SHD output on the test's context.
bool CreateSmall(CRender_SHD& shd, bool bThreaded = false)
{
    shd.m_nWidth = 64;
    shd.m_nHeight = 8;
    shd.m_bThreaded = bThreaded;
    return shd.Create(0);
}

} // namespace

TEST(ShdOutput, ReadBackSizesPerFormat)
{
    struct {
        int nFormat;
        bool bHd;
        int w, h;
        size_t nBytes;
    } cases[] = {
        {0, false, 3840, 2160, size_t(3840) * 2160 * 4},
        {1, false, 3840, 2160, size_t(3840) * 2160 * 4},
        {2, false, 2560, 4320, size_t(2560) * 2160 * 4},
        {3, false, 3840, 3240, size_t(3840) * 2160 * 4},
        {2, true, 1920, 1080, size_t(1920) * 1080 * 4},
    };
    for (const auto& c : cases) {
        const SHD_READ_SIZE s = ShdReadSize(c.nFormat, 3840, 2160, c.bHd);
        EXPECT_EQ(s.nWidth, c.w) << c.nFormat;
        EXPECT_EQ(s.nHeight, c.h) << c.nFormat;
        EXPECT_EQ(s.nBytes, c.nBytes) << c.nFormat;
    }
    // v210 rounds the width up to whole groups of 48 pixels.
    EXPECT_EQ(ShdReadSize(2, 1920, 1080, false).nWidth, 1280);
    EXPECT_EQ(ShdReadSize(2, 49, 2, false).nWidth, 64);
}

TEST(ShdOutput, TheLightSweepRisesOverItsSweepTimeOvershootsInThePauseAndRestarts)
{
    SHD_LIGHT_SWEEP s;
    std::vector<float> points;
    for (int i = 0; i < 340; ++i) points.push_back(AdvanceLightSweep(s));
    EXPECT_NEAR(points[0], 30.0f / 5000.0f, 1e-6f);
    // About 167 frames of 30 ms reach 1.
    EXPECT_LT(points[165], 1.0f);
    EXPECT_GE(points[166], 1.0f);
    // The pause keeps rising towards 2, outside the picture.
    EXPECT_GT(points[300], 1.7f);
    EXPECT_LT(points[331], 2.0f);
    // 334 x 30 = 10020: the next period starts at 0.
    EXPECT_NEAR(points[333], 20.0f / 5000.0f, 1e-6f);
    // Directions 1 and 3 run backwards; a repeat count ends the sweep at 0.
    SHD_LIGHT_SWEEP back;
    back.nDirection = 3;
    EXPECT_NEAR(AdvanceLightSweep(back), 1.0f - 30.0f / 5000.0f, 1e-6f);
    SHD_LIGHT_SWEEP once;
    once.nRepeat = 1;
    once.fTime = 9990.0f;
    EXPECT_EQ(AdvanceLightSweep(once), 0.0f);
}

TEST(ShdOutput, EachFrameIsHandedFourFramesAfterItsReadAndNothingBeforeTheFirstFill)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CShdObserver seen;
    CRender_SHD shd(nullptr);
    ASSERT_TRUE(CreateSmall(shd));
    for (int k = 0; k < 10; ++k) {
        Frame(shd, float(10 + k) / 255.0f, 0.0f, 0.0f);
        // The first four frames have no older frame to hand.
        EXPECT_EQ(seen.Frames().size(), size_t(std::max(0, k - 3))) << k;
    }
    const std::vector<HANDED> frames = seen.Frames();
    ASSERT_EQ(frames.size(), 6u);
    for (size_t j = 0; j < frames.size(); ++j) {
        EXPECT_EQ(frames[j].nChannel, 0);
        EXPECT_FALSE(frames[j].bPair);
        EXPECT_EQ(frames[j].nBytes, 64u * 8 * 4);
        // Frame j carries the picture of frame j (red 10 + j), BGRA.
        EXPECT_EQ(frames[j].first[2], 10 + j) << j;
        EXPECT_EQ(frames[j].first[3], 255) << j;
    }
    EXPECT_EQ(shd.Queued(), 10u);
    // Lighting off: the sweep's clock stands.
    EXPECT_EQ(shd.m_light.fTime, 0.0f);
    shd.m_light.bOn = 1;
    Frame(shd, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shd.m_light.fTime, 30.0f);
    shd.Destroy();
}

// Threaded mode: the render side holds the SHD lock from BeginFrame to
// the end of EndFrame, so the output thread counts no frame meanwhile; it
// asks for the context and counts once the lock is free again.
TEST(ShdOutput, InThreadedModeTheOutputThreadCountsNoFrameWhileTheRenderSideHoldsTheLock)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CRender_SHD shd(nullptr);
    ASSERT_TRUE(CreateSmall(shd, true));
    shd.SetState(2);
    for (int k = 0; k < 3; ++k) Frame(shd, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shd.Queued(), 3u);
    EXPECT_EQ(shd.Sent(), 0u);
    shd.StartOutputThread();
    shd.BeginFrame(0);
    shd.Go();
    for (int i = 0; i < 100000 && !shd.YieldRequestedForTest(); ++i) std::this_thread::yield();
    ASSERT_TRUE(shd.YieldRequestedForTest());
    // Three frames wait to be counted, and none is while the lock is held.
    EXPECT_NE(shd.CountedEventForTest().Wait(200), WAIT_OBJECT_0);
    EXPECT_EQ(shd.Sent(), 0u);
    // Lending the context keeps it current on this side.
    const HGLRC hContext = KwGLGetCurrentContext();
    EXPECT_EQ(shd.Wait(), 1);
    EXPECT_EQ(KwGLGetCurrentContext(), hContext);
    glClear(GL_COLOR_BUFFER_BIT);
    shd.EndFrame(1);
    EXPECT_EQ(shd.CountedEventForTest().Wait(10000), WAIT_OBJECT_0);
    EXPECT_GE(shd.Sent(), 1u);
    shd.StopOutputThread();
    EXPECT_LE(shd.Sent(), shd.Queued());
    shd.Destroy();
}

// The output thread runs at the highest priority; while nothing is queued,
// idle or on air, it waits instead of spinning, and still counts at once
// the frame that comes.
TEST(ShdOutput, TheOutputThreadWaitsWhileNothingIsQueued)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CRender_SHD shd(nullptr);
    ASSERT_TRUE(CreateSmall(shd));
    shd.StartOutputThread();
    shd.Go();
    const auto processorMs = [] {
        timespec t {};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    for (int nState : {0, 2}) {
        SCOPED_TRACE(nState);
        shd.SetState(nState);
        const double dStart = processorMs();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // A spinning thread takes the whole 150 ms.
        EXPECT_LT(processorMs() - dStart, 40.0);
    }
    shd.CountedEventForTest().ResetEvent();
    Frame(shd, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(shd.CountedEventForTest().Wait(10000), WAIT_OBJECT_0);
    EXPECT_EQ(shd.Sent(), 1u);
    shd.StopOutputThread();
    shd.Destroy();
}

TEST(ShdOutput, V210HandsTheFillPlaneThenTheKeyPlaneAsAPairOnChannelTwo)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CShdObserver seen;
    CRender_SHD shd(nullptr);
    shd.m_nWidth = 96;
    shd.m_nHeight = 8;
    shd.m_nFormat = 2;
    ASSERT_TRUE(shd.Create(0));
    for (int k = 0; k < 5; ++k) Frame(shd, 0.0f, 0.0f, 0.0f);
    const std::vector<HANDED> frames = seen.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].nChannel, 2);
    ASSERT_TRUE(frames[0].bPair);
    EXPECT_EQ(frames[0].nBytes, 64u * 8 * 4);
    // Opaque black: the fill plane's first word has luma 64, the key
    // plane's the full key 940; both chroma words 512.
    EXPECT_EQ(WordAt(frames[0].first, 0), 512u << 20 | 64u << 10 | 512u);
    EXPECT_EQ(WordAt(frames[0].second, 0), 512u << 20 | 940u << 10 | 512u);
    shd.Destroy();
}

TEST(ShdOutput, RepeatMakesEverySecondHdPassAnInterlacedFrameOfTheLastTwoPictures)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CShdObserver seen;
    CRender_SHD shd(nullptr, true);
    shd.m_bRepeat = 1;
    ASSERT_TRUE(shd.Create(0));
    // Frames 0..7; the HD passes after frames 1, 3, 5, 7 are read back.
    for (int k = 0; k < 8; ++k) Frame(shd, float(20 + k) / 255.0f, 0.0f, 0.0f);
    const std::vector<HANDED> frames = seen.Frames();
    // 8 pictures and 4 HD frames were read; all but the last four handed.
    ASSERT_EQ(frames.size(), 8u);
    int nHd = 0;
    for (const HANDED& h : frames) {
        if (!h.bHd) {
            EXPECT_EQ(h.nChannel, 0);
            continue;
        }
        ++nHd;
        EXPECT_EQ(h.nChannel, 2);
        EXPECT_EQ(h.nBytes, 1920u * 1080 * 4);
        // Rows 0 and 1 come from the two pictures of one pair.
        const int a = h.first[2], b = h.first[1920 * 4 + 2];
        EXPECT_EQ(std::abs(a - b), 1) << a << " " << b;
    }
    EXPECT_EQ(nHd, 2);
    // The order in which places were read: 4K, 4K, HD, 4K, 4K, HD, ...
    EXPECT_FALSE(frames[0].bHd);
    EXPECT_FALSE(frames[1].bHd);
    EXPECT_TRUE(frames[2].bHd);
    shd.Destroy();
}

TEST(ShdOutput, TheRenderersShdLoopHandsFramesOfItsChannels)
{
    CShdObserver seen;
    KwGLSetPresenter(reinterpret_cast<HWND>(0x5301), 64, 64, {});
    RenderCreateInfo info {};
    info.hMainWnd = reinterpret_cast<HWND>(0x5301);
    info.bg = {0.0f, 1.0f, 0.0f, 1.0f};
    auto* p = static_cast<CVyr3DRender*>(CreateLumora3DRender(&info));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->InstanceHDRender(nullptr, 0, 0.5f, 0), 1);
    ASSERT_EQ(p->Init(), 1);
    ASSERT_TRUE(seen.WaitFor(4));
    ReleaseLumora3DRender(p);
    KwGLSetPresenter(reinterpret_cast<HWND>(0x5301), 1, 1, {});
    const std::vector<HANDED> frames = seen.Frames();
    ASSERT_GE(frames.size(), 4u);
    // The background colour, premultiplied green, on board channel 0.
    EXPECT_EQ(frames[3].nChannel, 0);
    EXPECT_EQ(frames[3].first[1], 255);
    EXPECT_EQ(frames[3].first[0], 0);
}
