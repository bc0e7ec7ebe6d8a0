// The movie-player engine over a recording plug-in made by the test (its
// frames load at once, each filled with its own number) and over the real
// still plug-in with small PNG files; uploads on a test GL context.

#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/DebugOutput.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2PlayerFixtures.h"
#include "system/tests/HqTestMovie.h"

namespace {

class CFakePlugin final : public CMPLibPlugin {
public:
    CFakePlugin(int nFrames, int w, int h) : m_nFrames(nFrames), m_nW(w), m_nH(h) {}
    int GetPluginType() override { return 1; }
    void SetLoadThreadCount(int) override {}
    void SetLoadThreadPriority(int) override {}
    int SetPath(const CStringArray&) override { return 1; }
    int SetPath(const char16_t*) override { return 1; }
    int GetFrameCount() override { return m_nFrames; }
    int GetPixelFormat() override { return 2; }
    int GetWidth() override { return m_nW; }
    int GetHeight() override { return m_nH; }
    float Reserved9() override { return 0; }
    int GetBufferCount(int) override { return 0; }
    float Reserved11() override { return 0; }
    int GetLoadedCount() override { return 0; }
    int Reserved13() override { return 0; }
    void ReleaseGLResource() override {}
    int Reserved15(int n) override { return n; }
    int RequestFrame(int n) override
    {
        if (m_fnOnRequest) m_fnOnRequest();
        std::lock_guard lock(m_cs);
        m_requests.push_back(n);
        return 0;
    }
    int IdleLoad() override { return 1; }
    int WaitFrameLoaded(int, int) override { return 0; }
    // Each frame's pixels are made once and stay, as a real plug-in's stay
    // while the frame is held: the loader thread reads them while the
    // render thread may ask for another frame.
    void* GetFrameBuffer(int n, int) override
    {
        std::lock_guard lock(m_cs);
        if (m_missing.count(n)) return nullptr;
        std::vector<uint32_t>& v = m_pixels[n];
        if (v.empty()) {
            v.resize(size_t(m_nW) * m_nH);
            if (m_fnPixel)
                for (int y = 0; y < m_nH; ++y)
                    for (int x = 0; x < m_nW; ++x) v[size_t(y) * m_nW + x] = m_fnPixel(n, x, y);
            else
                std::fill(v.begin(), v.end(), 0xFF000000u | uint32_t(n + 1));
        }
        return v.data();
    }
    int IsRequested(int) override { return 1; }
    void ReleaseFrame(int) override {}
    void StopAll() override {}
    void SetTempFolder(const char16_t*) override {}
    void CancelConvert(const CStringArray&) override {}
    float GetConvertProgress() override { return 1; }
    int GetBufferLength() override { return 8; }
    void SetErrorRecoder(CErrorRecoder*) override {}

    std::vector<int> Requests()
    {
        std::lock_guard lock(m_cs);
        return m_requests;
    }
    std::mutex m_cs;
    std::vector<int> m_requests;
    std::set<int> m_missing;
    std::function<void()> m_fnOnRequest;   // set before the loader runs
    // Frame n's pixel at x, y (else every pixel n + 1); set before the loader runs.
    std::function<uint32_t(int n, int x, int y)> m_fnPixel;
    std::map<int, std::vector<uint32_t>> m_pixels;
    int m_nFrames, m_nW, m_nH;
};

struct MADE {
    bool bMovie = false;
    int nBuffers = 0, nFrames = 0, nCalls = 0;
};

class MPlayerEngeneTest : public ::testing::Test {
protected:
    std::string Path(const char* psz) const { return (m_folder.Path() / psz).string(); }
    CStringArray List(std::initializer_list<const char*> names)
    {
        CStringArray a;
        for (const char* p : names) a.emplace_back(Path(p));
        return a;
    }
    // The engine makes a recording plug-in of nFrames frames w x h.
    void UseFake(CMPlayerEngene_Entity& engine, int nFrames, int w = 4, int h = 4)
    {
        engine.SetPluginMakerForTest([this, nFrames, w, h](bool bMovie, int nBuffers, int nLimit) {
            m_made = {bMovie, nBuffers, nLimit, m_made.nCalls + 1};
            m_pFake = new CFakePlugin(nFrames, w, h);
            return m_pFake;
        });
    }
    // Requests recorded once the loader made at least n of them.
    std::vector<int> WaitRequests(size_t n)
    {
        for (int i = 0; i < 4000 && m_pFake->Requests().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto v = m_pFake->Requests();
        if (v.size() > n) v.resize(n);
        return v;
    }

    lm3dtest::CTempFolder m_folder {"mplayer"};
    CErrorRecoder m_recoder;
    MADE m_made;
    CFakePlugin* m_pFake = nullptr;
};

TEST_F(MPlayerEngeneTest, ChoosesThePlugInByExtensionAnyCase)
{
    std::ofstream(Path("clip.AVI")) << "avi";
    ASSERT_TRUE(r2player::WriteSolidPng(Path("a.PNG"), 4, 2, 0xFF0000FFu));
    std::ofstream(Path("x.bmp")) << "bmp";
    std::ofstream(Path("noext")) << "none";
    const struct { const char* pszName; int nPlugin; } cases[] = {
        {"clip.AVI", 1}, {"a.PNG", 0}, {"x.bmp", -1}, {"noext", -1}, {"absent.png", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CMPlayerEngene_Entity engine(nullptr, &m_recoder);
        UseFake(engine, 5);
        const int nErrors = m_recoder.GetCount();
        const CStringArray list = List({c.pszName});
        EXPECT_EQ(engine.OpenFiles(&list), c.nPlugin >= 0 ? 1 : 0);
        EXPECT_EQ(engine.GetPluginForTest() != nullptr, c.nPlugin >= 0);
        if (c.nPlugin >= 0) {
            EXPECT_EQ(m_made.bMovie, c.nPlugin == 1);
        }
        EXPECT_EQ(m_recoder.GetCount(), nErrors + (c.nPlugin >= 0 ? 0 : 1));
    }
}

TEST_F(MPlayerEngeneTest, AFullHdStillSequenceGetsTheDefaultBudgetsFramesAndARingOfItsFiles)
{
    ASSERT_TRUE(r2player::WriteSolidPng(Path("f0.png"), 1920, 1080, 0xFF0000FFu));
    const struct { std::initializer_list<const char*> names; int nRing; } cases[] = {
        {{"f0.png"}, 2}, {{"f0.png", "f0.png", "f0.png"}, 3},
    };
    for (const auto& c : cases) {
        CMPlayerEngene_Entity engine(nullptr, &m_recoder);
        UseFake(engine, static_cast<int>(c.names.size()));
        const CStringArray list = List(c.names);
        ASSERT_EQ(engine.OpenFiles(&list), 1);
        EXPECT_EQ(m_made.nFrames, 1026);
        EXPECT_EQ(m_made.nBuffers, 32);   // at 518,400 pixels and above the whole buffer count
        EXPECT_EQ(engine.GetRingSize(), c.nRing);
    }
}

TEST_F(MPlayerEngeneTest, StoppedOnlyOperationsBudgetFloorAndEmptyOpenCloses)
{
    std::ofstream(Path("clip.avi")) << "avi";
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    UseFake(engine, 30);
    const CStringArray list = List({"clip.avi"});
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    EXPECT_EQ(engine.Pause(), 0);
    EXPECT_EQ(engine.SetMemoryBudget(1000), 1);
    EXPECT_EQ(engine.GetBudgetForTest(), CMPlayerEngene_Entity::kDefaultBudget);
    EXPECT_EQ(m_made.nCalls, 2) << "a budget change with files open opens them again";
    EXPECT_EQ(engine.SetMemoryBudget(66355200), 1);
    EXPECT_EQ(engine.GetBudgetForTest(), 66355200);
    EXPECT_EQ(m_made.nFrames, 8);
    EXPECT_EQ(engine.SetBufferCount(7), 1);
    EXPECT_EQ(m_made.nCalls, 4);
    EXPECT_EQ(m_made.nBuffers, 7);
    ASSERT_EQ(*engine.GetPathList(), list);

    EXPECT_EQ(engine.Seek(30, 0), 0);
    EXPECT_EQ(engine.Seek(-1, 0), 0);
    EXPECT_EQ(engine.Seek(5, 1), 1);
    EXPECT_EQ(engine.GetSeekRequestForTest(), 5);

    int* pPoints = engine.SetPausePointCount(2);
    ASSERT_NE(pPoints, nullptr);
    engine.SetHoldPoint(1);
    engine.SetPausePointCount(3);
    EXPECT_EQ(engine.SetHoldPoint(-1), 1);

    EXPECT_EQ(engine.Play(0), 1);
    EXPECT_EQ(engine.Play(0), 1);
    EXPECT_EQ(engine.GetStateForTest(), 1);
    EXPECT_EQ(engine.Seek(1, 0), 0);
    EXPECT_EQ(engine.SetBufferCount(3), 0);
    EXPECT_EQ(engine.SetMemoryBudget(1 << 30), 0);
    EXPECT_EQ(engine.Pause(), 1);
    EXPECT_EQ(engine.IsPaused(), 1);
    EXPECT_EQ(engine.Stop(), 1);

    const int nErrors = m_recoder.GetCount();
    EXPECT_EQ(engine.OpenFiles(nullptr), 0);
    EXPECT_EQ(engine.GetPluginForTest(), nullptr);
    EXPECT_EQ(m_recoder.GetCount(), nErrors);
    const CStringArray empty;
    EXPECT_EQ(engine.OpenFiles(&empty), 0);
    EXPECT_EQ(engine.Play(1), 0);
}

TEST_F(MPlayerEngeneTest, TheLoaderStepsByTheRateAndFollowsTheLoops)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    const struct { float fSpeed; int nSkip; MPLAYER_RANGE range; std::vector<int> want; } cases[] = {
        {2.0f, 0, {0, 0, 0, 30, 1}, {0, 2, 4, 6, 8, 10}},
        {2.0f, 1, {0, 0, 0, 30, 1}, {0, 4, 8, 12, 16, 20}},
        {1.0f, 0, {0, 10, 20, 30, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        CMPlayerEngene_Entity engine(nullptr, &m_recoder);
        UseFake(engine, 30);
        engine.Initialize(8, int64_t(1) << 30);
        ASSERT_EQ(engine.OpenFiles(&list), 1);
        engine.SetRange(&c.range);
        engine.SetSkipMode(c.nSkip);
        engine.SetSpeed(c.fSpeed, 1.0f);
        ASSERT_EQ(engine.SetRingSize(200), 1);
        engine.Play(0);
        std::vector<int> want = c.want;
        if (want.empty()) {
            for (int f = 0; f <= 20; ++f) want.push_back(f);
            for (int f = 10; f <= 20; ++f) want.push_back(f);
            for (int f = 10; f <= 29; ++f) want.push_back(f);
            for (int i = 0; i < 5; ++i) want.push_back(29);
        }
        EXPECT_EQ(WaitRequests(want.size()), want);
        engine.Stop();
        engine.Terminate(nullptr);
    }
}

TEST_F(MPlayerEngeneTest, NoLoaderPassRunsBetweenStopAndTheNextPlay)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    UseFake(engine, 1000, 0, 0);   // no size: batches of 6
    engine.Initialize(8, int64_t(1) << 30);
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    engine.SetRingSize(500);
    std::atomic<bool> bStopped {false};
    std::atomic<int> nLate {0};
    m_pFake->m_fnOnRequest = [&] {
        if (bStopped) ++nLate;
        std::this_thread::yield();
    };
    for (int i = 0; i < 200; ++i) {
        bStopped = false;
        engine.Play(0);
        const size_t n = m_pFake->Requests().size();
        while (m_pFake->Requests().size() < n + 2) std::this_thread::yield();
        engine.Stop();
        bStopped = true;
        // A pass still running would ask for frames of the reset position.
        for (int k = 0; k < 50; ++k) std::this_thread::yield();
    }
    EXPECT_EQ(nLate.load(), 0);
    engine.Terminate(nullptr);
}

TEST_F(MPlayerEngeneTest, ExportsMakeAndReleaseAnEngine)
{
    void* record[1] = {this};
    CMPlayerEngene* p = mplCreateMPlayerEngene(record, &m_recoder);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetBufferCount(), 32);
    EXPECT_EQ(p->IsStopped(), 1);
    EXPECT_EQ(mplReleaseMPlayerEngene(p), 1);
}

// The clock and the upload need a context; the loader fills the queue
// while the test stands in for the render thread.
class MPlayerEngeneGlTest : public MPlayerEngeneTest {
protected:
    void SetUp() override
    {
        if (!m_gl.IsValid()) GTEST_SKIP() << "no GL context";
    }
    // Waits until the loader has queued n frames past the consumed ones.
    static void WaitReady(CMPlayerEngene_Entity& e, int n)
    {
        for (int i = 0; i < 4000 && e.GetReadyForTest() - e.GetConsumedForTest() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static uint32_t TexturePixel(GLuint n)
    {
        uint32_t v = 0;
        std::vector<uint32_t> pixels(64 * 64);
        glBindTexture(GL_TEXTURE_2D, n);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        v = pixels[0];
        return v;
    }
    CKwGLTestContext m_gl {16, 16};
};

TEST_F(MPlayerEngeneGlTest, HalfRateClockTakesAFrameEverySecondOutputFrame)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    UseFake(engine, 100);
    engine.Initialize(8, int64_t(1) << 30);
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    engine.SetRingSize(8);
    engine.SetSpeed(0.5f, 1.0f);
    engine.Play(1);
    std::vector<int> taken;
    for (int i = 0; i < 12; ++i) {
        WaitReady(engine, 4);
        taken.push_back(engine.Update(1));
        engine.AdvanceClock();
    }
    // The clock starts a frame ahead; after the first frames one on every
    // second output frame.
    const std::vector<int> want = {1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(taken, want);
    engine.Terminate(nullptr);
}

TEST_F(MPlayerEngeneGlTest, ADryQueueCountsAndSaysNotLoadOncePerFrame)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    UseFake(engine, 10);
    // No loader thread: the queue stays empty.
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    std::vector<std::string> lines;
    std::mutex cs;
    KwSetDebugOutputSink([&](const std::string& s) {
        std::lock_guard lock(cs);
        if (s.rfind("Not load", 0) == 0) lines.push_back(s);
    });
    engine.Play(0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.Update(0), 0);
    KwSetDebugOutputSink({});
    EXPECT_EQ(lines.size(), 3u);
    if (!lines.empty()) {
        EXPECT_EQ(lines.back(), "Not load  TexAnim frame:000, cnt:3\n");
    }
    EXPECT_EQ(engine.GetQueueStats()[engine.GetRingSize() - 1], 3);
}

TEST_F(MPlayerEngeneGlTest, AMissingFrameShowsThePreviousTextureAndAHoldPointHolds)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    UseFake(engine, 50, 8, 8);
    engine.Initialize(8, int64_t(1) << 30);
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    m_pFake->m_missing.insert(2);
    engine.SetRingSize(8);
    int* pPoints = engine.SetPausePointCount(1);
    pPoints[0] = 4;
    engine.Play(0);
    std::vector<uint32_t> shown;
    for (int i = 0; i < 3; ++i) {
        WaitReady(engine, 3);
        ASSERT_EQ(engine.Update(1), 1);
        shown.push_back(TexturePixel(engine.GetTexture(0)) & 0xFFFFFF);
    }
    // Frames 0, 1, then 2 is missing: the texture of frame 1 is answered.
    EXPECT_EQ(shown, (std::vector<uint32_t> {1, 2, 2}));

    engine.SetHoldPoint(0);
    for (int i = 0; i < 8 && engine.GetStateForTest() != 3; ++i) {
        WaitReady(engine, 3);
        engine.Update(1);
    }
    EXPECT_EQ(engine.GetStateForTest(), 3);
    EXPECT_EQ(engine.IsPlaying(), 1);
    engine.SetHoldPoint(-1);
    engine.Update(1);
    EXPECT_EQ(engine.GetStateForTest(), 1);
    engine.Terminate(nullptr);
}

// Frames above 518,400 pixels go through the unpack buffer, which is
// mapped for every frame: each texture holds the whole of its own frame,
// never a part of the frame the buffer held before.
TEST_F(MPlayerEngeneGlTest, LargeFramesUploadWholeThroughTheUnpackBuffer)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    const int w = 1024, h = 576;   // 589,824 pixels
    LoadGlExtensions();            // the buffer entries, as the renderer loads them
    ASSERT_NE(Lm3dGl().glMapBufferARB, nullptr);
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    UseFake(engine, 50, w, h);
    engine.Initialize(8, int64_t(1) << 30);
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    engine.SetRingSize(8);
    engine.Play(0);
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int i = 0; i < 5; ++i) {
        WaitReady(engine, 3);
        ASSERT_EQ(engine.Update(1), 1);
        std::fill(pixels.begin(), pixels.end(), 0u);
        glBindTexture(GL_TEXTURE_2D, engine.GetTexture(0));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        const uint32_t want = 0xFF000000u | uint32_t(i + 1);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), want), std::ptrdiff_t(pixels.size())) << "frame " << i;
    }
    engine.Terminate(nullptr);
}

// Frames of this size take the unpack buffer and the staging buffers.
constexpr int kStagedW = 1024, kStagedH = 520;   // 532,480 pixels

// Every pixel its own value in every frame: a torn, shifted or stale copy
// shows.
uint32_t FramePixel(int n, int x, int y)
{
    return 0xFF000000u | (((uint32_t(n) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ uint32_t(x) * 7u) & 0xFFFFFFu);
}

std::vector<uint32_t> TexturePixels(GLuint n, int w, int h)
{
    std::vector<uint32_t> pixels(size_t(w) * h, 0);
    glBindTexture(GL_TEXTURE_2D, n);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// How many pixels of the texture differ from frame n's.
size_t PixelsNotOfFrame(GLuint nTexture, int n)
{
    const std::vector<uint32_t> pixels = TexturePixels(nTexture, kStagedW, kStagedH);
    size_t nWrong = 0;
    for (int y = 0; y < kStagedH; ++y)
        for (int x = 0; x < kStagedW; ++x) nWrong += pixels[size_t(y) * kStagedW + x] != FramePixel(n, x, y);
    return nWrong;
}

// Both texture paths, the loader's staging buffers on and off: each upload
// leaves in the newest texture exactly the pixels of its frame, and with
// staging on the render thread uploads frames the loader copied.
TEST_F(MPlayerEngeneGlTest, EveryUploadedTextureHoldsItsWholeSourceFrameStagedOrNot)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    LoadGlExtensions();
    struct CASE {
        const char* pszName;
        bool bRender1;   // the 3D render library's texture step, else Update
        bool bStaging;
    };
    const CASE cases[] = {
        {"Update, staged", false, true},
        {"Update, unstaged", false, false},
        {"TextureStep, staged", true, true},
        {"TextureStep, unstaged", true, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        const MPLAYER_REVISION revision = c.bRender1 ? MPLAYER_REVISION::Render1() : MPLAYER_REVISION {};
        CMPlayerEngene_Entity engine(nullptr, &m_recoder, revision);
        UseFake(engine, 50, kStagedW, kStagedH);
        engine.SetStagingForTest(c.bStaging);
        engine.Initialize(8, int64_t(1) << 30);
        ASSERT_EQ(engine.OpenFiles(&list), 1);
        m_pFake->m_fnPixel = FramePixel;
        engine.SetRingSize(8);
        engine.Play(0);
        for (int i = 0; i < 10; ++i) {
            WaitReady(engine, 3);
            ASSERT_EQ(c.bRender1 ? engine.TextureStep() : engine.Update(1), 1);
            EXPECT_EQ(PixelsNotOfFrame(engine.GetTexture(0), i), 0u) << "frame " << i;
        }
        if (c.bStaging) {
            EXPECT_TRUE(engine.IsStagingForTest());
            EXPECT_GT(engine.GetStagedUploadsForTest(), 0);
        } else {
            EXPECT_EQ(engine.GetStagedUploadsForTest(), 0);
        }
        engine.Terminate(nullptr);
        engine.ReleaseGL();
    }
}

// The loader's copy into a staging buffer is held half done. A frame is
// counted ready only once its copy is whole, and a frame already ready
// whose copy is under way is uploaded by the render thread from the
// plug-in's pixels instead: no texture ever holds half a frame.
TEST_F(MPlayerEngeneGlTest, AFrameIsNeverUploadedFromAStagingBufferItsCopyHasNotFinished)
{
    std::ofstream(Path("clip.avi")) << "avi";
    const CStringArray list = List({"clip.avi"});
    LoadGlExtensions();
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    UseFake(engine, 50, kStagedW, kStagedH);
    r2player::CGate gates[2];
    std::atomic<int> nCopies {0};
    // Copies 1 (frame 0, written with its entry) and 5 (frame 4, staged
    // later, once the first upload has freed a buffer) stop halfway.
    engine.SetStageCopyForTest([&](void* pDst, const void* pSrc, size_t cb) {
        const int nCopy = ++nCopies;
        std::memcpy(pDst, pSrc, cb / 2);
        if (nCopy == 1) gates[0].Enter();
        if (nCopy == 5) gates[1].Enter();
        std::memcpy(static_cast<uint8_t*>(pDst) + cb / 2, static_cast<const uint8_t*>(pSrc) + cb / 2, cb - cb / 2);
    });
    engine.Initialize(8, int64_t(1) << 30);
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    m_pFake->m_fnPixel = FramePixel;
    engine.SetRingSize(8);
    // A stopped update makes the textures and the staging buffers.
    ASSERT_EQ(engine.Update(1), 1);
    ASSERT_TRUE(engine.IsStagingForTest());
    engine.Play(0);

    ASSERT_TRUE(gates[0].WaitEntered(1, 4000));
    EXPECT_EQ(engine.GetReadyForTest(), 0);
    EXPECT_EQ(engine.Update(1), 0);
    gates[0].Open();

    // Frames 0 to 3 were staged with their entries, 4 to 7 found no buffer.
    WaitReady(engine, 8);
    ASSERT_EQ(engine.Update(1), 1);
    EXPECT_EQ(PixelsNotOfFrame(engine.GetTexture(0), 0), 0u);
    ASSERT_TRUE(gates[1].WaitEntered(1, 4000));
    for (int i = 1; i < 5; ++i) {
        ASSERT_EQ(engine.Update(1), 1);
        EXPECT_EQ(PixelsNotOfFrame(engine.GetTexture(0), i), 0u) << "frame " << i;
    }
    EXPECT_EQ(engine.GetStagedUploadsForTest(), 4);
    gates[1].Open();
    for (int i = 5; i < 12; ++i) {
        WaitReady(engine, 3);
        ASSERT_EQ(engine.Update(1), 1);
        EXPECT_EQ(PixelsNotOfFrame(engine.GetTexture(0), i), 0u) << "frame " << i;
    }
    engine.Terminate(nullptr);
    engine.ReleaseGL();
}

TEST_F(MPlayerEngeneGlTest, APngSequencePlaysInOrder)
{
    const uint32_t colours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(r2player::WriteSolidPng(Path(("s" + std::to_string(i) + ".png").c_str()), 8, 8, colours[i]));
    const CStringArray list = List({"s0.png", "s1.png", "s2.png"});
    CMPlayerEngene_Entity engine(nullptr, &m_recoder);
    engine.Initialize(4, int64_t(1) << 30);
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    EXPECT_EQ(engine.GetFrameCount(), 3);
    EXPECT_EQ(engine.Cue(1, 1, 5000), 1);
    engine.Play(0);
    std::vector<uint32_t> shown;
    for (int i = 0; i < 3; ++i) {
        WaitReady(engine, 2);
        if (engine.Update(1)) shown.push_back(TexturePixel(engine.GetTexture(0)));
        engine.AdvanceClock();
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>(std::begin(colours), std::end(colours))));
    engine.Terminate(nullptr);
}

// The 3D render library's revision opens an HQ movie of the system
// library's writer through the HQ reader and the codec library: a new
// source shows its frame 0 while stopped, a seek its last frame.
TEST_F(MPlayerEngeneGlTest, TheRenderLibrarysRevisionShowsAFourFrameHqAviOfTheWriter)
{
    const uint32_t colours[] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
    ASSERT_TRUE(hqtest::WriteHqMovieWithCodecLibrary(Path("four.avi"), 8, 8,
                                                     std::vector<uint32_t>(std::begin(colours), std::end(colours))));
    const CStringArray list = List({"four.avi"});
    CMPlayerEngene_Entity engine(nullptr, &m_recoder, MPLAYER_REVISION::Render1());
    engine.SetUploadContext(nullptr, nullptr);
    engine.Initialize(4, int64_t(1) << 30);
    ASSERT_EQ(engine.OpenFiles(&list), 1);
    EXPECT_EQ(engine.GetFrameCount(), 4);
    EXPECT_EQ(engine.GetWidth(), 8);
    EXPECT_EQ(engine.UpdateTextures(), 1);
    EXPECT_EQ(TexturePixel(engine.GetTexture(0)), colours[0]);
    EXPECT_EQ(TexturePixel(engine.GetTexture(1)), colours[0]);
    engine.Seek(3, 0);
    EXPECT_EQ(engine.UpdateTextures(), 1);
    EXPECT_EQ(TexturePixel(engine.GetTexture(0)), colours[3]);
    EXPECT_EQ(m_recoder.GetCount(), 0);
    engine.Terminate(nullptr);
}

} // namespace
