#include "scene3d/Lumora3DCommon/Lumora3DCapture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"

namespace {

// One layer holding one 2D effect whose picture of w x h texels, k units
// each, has its lower left corner at (left, bottom) in scene units (1080
// of them from the bottom of any picture to its top, 0 in the middle):
// B the row, G and R the column (high and low byte), A 255.
struct CCaptureScene {
    CLumora3DScene scene {1};
    int nEffect = 0;
    int nTexWidth = 0, nTexHeight = 0;
    float fTexel = 1.0f;
    std::vector<uint8_t> texture;
    float box[4] = {};

    CCaptureScene(float left, float bottom, int w, int h, float k = 1.0f)
        : nTexWidth(w), nTexHeight(h), fTexel(k), texture(static_cast<size_t>(w) * h * 4),
          box {left, bottom, left + k * static_cast<float>(w), bottom + k * static_cast<float>(h)}
    {
        scene.MakeNewScene();
        const int nLayer = scene.GetLayer(0);
        nEffect = scene.AddObject(nLayer, u"Object_Plain_2DEffect", u"picture");
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* q = &texture[(static_cast<size_t>(y) * w + x) * 4];
                const uint8_t* c = Code(x, y);
                std::copy(c, c + 4, q);
            }
        VYR3D_TEXTURE_HEADER header {};
        header.nBits = 32;
        header.nCount = 1;
        header.nWidth = w;
        header.nHeight = h;
        header.fTexRect[2] = header.fTexRect[3] = 1.0f;
        header.nLoopCount = 1;
        header.nNearest = 1;
        scene.SetTexture(nEffect, &header, texture.data(), MemReleaseMode_Copy);
        scene.Set2DEffectBoundingBox(nEffect, box[0], box[1], box[2], box[3]);
    }
    static const uint8_t* Code(int x, int y)
    {
        static thread_local uint8_t c[4];
        c[0] = static_cast<uint8_t>(y);
        c[1] = static_cast<uint8_t>(x >> 8);
        c[2] = static_cast<uint8_t>(x);
        c[3] = 255;
        return c;
    }
};

struct Picture {
    int nWidth = 0, nHeight = 0;
    std::vector<uint8_t> bgra;
    const uint8_t* At(int x, int y) const { return &bgra[(static_cast<size_t>(y) * nWidth + x) * 4]; }
};

// What the pixel's centre shows: the texel under it, else the background.
const uint8_t* Expected(const Picture& p, const CCaptureScene& s, int x, int y, const uint8_t* background)
{
    const double fUnits = 1080.0 / p.nHeight;
    const double ux = (x + 0.5 - p.nWidth / 2.0) * fUnits, uy = (p.nHeight / 2.0 - y - 0.5) * fUnits;
    const int tx = static_cast<int>(std::floor((ux - s.box[0]) / s.fTexel));
    const int ty = static_cast<int>(std::floor((s.box[3] - uy) / s.fTexel));
    const bool bInside = ux >= s.box[0] && uy <= s.box[3] && tx < s.nTexWidth && ty < s.nTexHeight && uy >= s.box[1];
    return bInside ? CCaptureScene::Code(tx, ty) : background;
}

int Capture(CLumora3DScene& scene, Picture& out, int w, int h, uint32_t nBackground = 0, int nMode = 0,
            int nSamples = 0)
{
    out.nWidth = w;
    out.nHeight = h;
    out.bgra.assign(static_cast<size_t>(w) * h * 4, 0xCD);
    return scene.DoCapture(out.bgra.data(), nullptr, w, h, 0, static_cast<int>(nBackground), -1, nMode, nSamples);
}

std::vector<int> Bytes(const uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

// Every pixel of the capture against the scene's picture over the
// background: the count of pixels off by more than 1 in a channel, with
// the first of them described.
int CountWrong(const Picture& p, const CCaptureScene& s, const uint8_t* background, std::string& first)
{
    int nWrong = 0;
    for (int y = 0; y < p.nHeight; ++y)
        for (int x = 0; x < p.nWidth; ++x) {
            const uint8_t* want = Expected(p, s, x, y, background);
            const uint8_t* got = p.At(x, y);
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(want[c]) - int(got[c])) > 1) {
                    if (nWrong++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c) +
                                ": " + std::to_string(got[c]) + " for " + std::to_string(want[c]);
                    break;
                }
        }
    return nWrong;
}

void SaveOnFailure(const Picture& p, const char* pszName)
{
    if (!::testing::Test::HasFailure()) return;
    CKwGLTestContext::SavePng(std::string(pszName) + ".png", p.bgra, p.nWidth, p.nHeight);
}

const uint8_t kClear[4] = {0, 0, 0, 0};

} // namespace

TEST(Lumora3DCapture, OneTilePictureIsTheTexturePlacedByItsBoxTopLineFirst)
{
    CCaptureScene s(-300.0f, -100.0f, 400, 300);
    Picture p;
    ASSERT_EQ(Capture(s.scene, p, 1920, 1080), 1);
    std::string first;
    EXPECT_EQ(CountWrong(p, s, kClear, first), 0) << first;
    SaveOnFailure(p, "Lumora3DCapture_OneTile");
}

TEST(Lumora3DCapture, WidePictureJoinsTwoTilesAndTakesTheSecondTilesFirstColumns)
{
    // 8000 wide: tiles of 7680; the picture straddles the seam at 7680
    // (3680 from the middle), so each side shows where its columns came from.
    CCaptureScene s(3480.0f, -60.0f, 400, 120);
    Picture p;
    ASSERT_EQ(Capture(s.scene, p, 8000, 1080), 1);
    std::string first;
    EXPECT_EQ(CountWrong(p, s, kClear, first), 0) << first;
    const Lm3dCaptureInfo info = Lm3dGetCaptureInfoForTest(s.scene);
    EXPECT_EQ(info.nBufferWidth, 7680);
    EXPECT_EQ(info.nBufferHeight, 1080);
    SaveOnFailure(p, "Lumora3DCapture_TwoTiles");
}

TEST(Lumora3DCapture, BackgroundWordIsPremultipliedAndModeOneTakesItBack)
{
    // Alpha 0x80, blue 0xFF.
    const uint32_t nBackground = 0x80FF0000u;
    const struct {
        int nMode;
        uint8_t want[4];
    } cases[] = {{0, {0x80, 0x00, 0x00, 0x80}}, {1, {0xFF, 0x00, 0x00, 0x80}}, {2, {0x80, 0x00, 0x00, 0x80}}};
    // One texel a pixel of the 320 x 180 picture.
    CCaptureScene s(-300.0f, -150.0f, 100, 50, 6.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        Picture p;
        ASSERT_EQ(Capture(s.scene, p, 320, 180, nBackground, c.nMode), 1);
        // The opaque picture is the same in every mode.
        std::string first;
        EXPECT_EQ(CountWrong(p, s, c.want, first), 0) << first;
    }
}

TEST(Lumora3DCapture, SampleArgumentChoosesTheBufferSamplesUpToTheContextMaximum)
{
    GLint nMax = 0;
    {
        CKwGLTestContext gl(4, 4);
        ASSERT_TRUE(gl.IsValid());
        glGetIntegerv(GL_MAX_SAMPLES, &nMax);
    }
    // The buffer has the asked count limited to the maximum, or the next
    // count the driver has above it (llvmpipe rounds 2 up to 4).
    const struct {
        int nArgument, nRequest, nLeast;
    } cases[] = {
        {0, -1, 0}, {3, 2, std::min(2, nMax)}, {5, 0, 0}, {9, 8, std::min(8, nMax)}, {16, 16, std::min(16, nMax)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nArgument);
        CCaptureScene s(-600.0f, -300.0f, 40, 20, 30.0f);
        Picture p;
        ASSERT_EQ(Capture(s.scene, p, 64, 36, 0, 0, c.nArgument), 1);
        const Lm3dCaptureInfo info = Lm3dGetCaptureInfoForTest(s.scene);
        EXPECT_EQ(info.nSampleRequest, c.nRequest);
        EXPECT_GE(info.nBufferSamples, c.nLeast);
        EXPECT_LE(info.nBufferSamples, c.nLeast == 0 ? 0 : nMax);
        // Multisampled or not, the inside of the picture is exact.
        EXPECT_EQ(Bytes(p.At(32, 18)), Bytes(Expected(p, s, 32, 18, kClear)));
        EXPECT_EQ(Bytes(p.At(15, 12)), Bytes(Expected(p, s, 15, 12, kClear)));
    }
}

TEST(Lumora3DCapture, BuffersAreKeptAtBroadcastSizesRemadeWhenShortAndDroppedWhenLarge)
{
    CLumora3DScene none(1);
    const Lm3dCaptureCounts before = Lm3dGetCaptureCountsForTest();
    std::vector<uint8_t> pixels(64 * 36 * 4);
    EXPECT_EQ(none.DoCapture(pixels.data(), nullptr, 64, 36, 0, 0, -1, 0, 0), 0);
    const Lm3dCaptureCounts afterNone = Lm3dGetCaptureCountsForTest();
    EXPECT_EQ(afterNone.nLockEntries, before.nLockEntries) << "no scene: the lock is not taken";
    EXPECT_EQ(afterNone.nContextsMade, before.nContextsMade);
    EXPECT_FALSE(Lm3dGetCaptureInfoForTest(none).bWindowContext);

    // Texels of 4 units: the middle pixel shows texel (20, 20) at every size.
    CCaptureScene s(-80.0f, -80.0f, 40, 40, 4.0f);
    Picture p;
    const struct {
        int w, h;
        int nNewContexts, nNewBuffers;
        bool bKept;
        int nBufferWidth, nBufferHeight;
    } steps[] = {
        {1920, 1080, 2, 1, true, 1920, 1080},
        {1920, 1080, 0, 0, true, 1920, 1080},
        {640, 360, 0, 0, true, 1920, 1080},
        {3840, 2160, 2, 1, false, 0, 0},
        {2000, 1000, 2, 1, true, 2000, 1000},
        // Short in height only: the buffer is made again at the tile's size.
        {1920, 2000, 2, 1, true, 1920, 2000},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.w) + " x " + std::to_string(step.h));
        const Lm3dCaptureCounts was = Lm3dGetCaptureCountsForTest();
        ASSERT_EQ(Capture(s.scene, p, step.w, step.h), 1);
        const Lm3dCaptureCounts now = Lm3dGetCaptureCountsForTest();
        EXPECT_EQ(now.nContextsMade - was.nContextsMade, step.nNewContexts);
        EXPECT_EQ(now.nBuffersMade - was.nBuffersMade, step.nNewBuffers);
        const Lm3dCaptureInfo info = Lm3dGetCaptureInfoForTest(s.scene);
        EXPECT_EQ(info.bWindowContext, step.bKept);
        EXPECT_EQ(info.bBufferContext, step.bKept);
        EXPECT_EQ(info.nBufferWidth, step.nBufferWidth);
        EXPECT_EQ(info.nBufferHeight, step.nBufferHeight);
        // The picture is whole at every size.
        EXPECT_EQ(Bytes(p.At(step.w / 2, step.h / 2)), Bytes(CCaptureScene::Code(20, 20)));
    }
    // No GL context is left current on the caller's thread.
    EXPECT_EQ(KwGLGetCurrentContext(), nullptr);
}

TEST(Lumora3DCapture, CallersCurrentContextIsPutBack)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    CCaptureScene s(-20.0f, -20.0f, 40, 40);
    Picture p;
    ASSERT_EQ(Capture(s.scene, p, 64, 36), 1);
    EXPECT_EQ(KwGLGetCurrentContext(), gl.Context());
    EXPECT_EQ(KwGLGetCurrentSurface(), gl.Surface());
}

TEST(Lumora3DCapture, CapturesOfTwoSceneObjectsRunOneAfterTheOther)
{
    CCaptureScene a(-600.0f, -300.0f, 40, 20, 30.0f), b(-300.0f, -150.0f, 20, 10, 30.0f);
    std::mutex cs;
    std::condition_variable cv;
    int nEntered = 0, nInside = 0, nMostInside = 0;
    bool bRelease = false;
    Lm3dSetCaptureLockHookForTest([&](bool bTaken) {
        std::unique_lock lock(cs);
        if (!bTaken) {
            --nInside;
            return;
        }
        nMostInside = std::max(nMostInside, ++nInside);
        if (++nEntered == 1) {
            cv.notify_all();
            cv.wait(lock, [&] { return bRelease; });
        }
    });
    Picture pa, pb;
    int nResultA = 0, nResultB = 0;
    std::thread first([&] { nResultA = Capture(a.scene, pa, 64, 36); });
    {
        std::unique_lock lock(cs);
        cv.wait(lock, [&] { return nEntered == 1; });
    }
    std::thread second([&] { nResultB = Capture(b.scene, pb, 64, 36); });
    // The second capture either waits at the lock or, were the lock
    // broken, gets in beside the first.
    for (;;) {
        {
            std::lock_guard lock(cs);
            if (nEntered > 1) break;
        }
        if (Lm3dGetCaptureWaitersForTest() == 1) break;
        std::this_thread::yield();
    }
    {
        std::lock_guard lock(cs);
        EXPECT_EQ(nEntered, 1);
        bRelease = true;
    }
    cv.notify_all();
    first.join();
    second.join();
    Lm3dSetCaptureLockHookForTest({});
    EXPECT_EQ(nResultA, 1);
    EXPECT_EQ(nResultB, 1);
    EXPECT_EQ(nEntered, 2);
    EXPECT_EQ(nMostInside, 1);
    EXPECT_EQ(Bytes(pa.At(32, 18)), Bytes(CCaptureScene::Code(20, 10)));
    EXPECT_EQ(Bytes(pb.At(32, 18)), Bytes(CCaptureScene::Code(10, 5)));
}
