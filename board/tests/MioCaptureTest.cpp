/*
 * Grabs frames from two virtual inputs and checks the picture that CaptureFrame builds: colour
 * from input 0, alpha from the brightness of input 1. SetUp writes the ramp picture and names both
 * sources before a test opens its session. A session is tried with no capture, with one keyed
 * capture and with two fill-only captures, and the merge of fill and key is also tested on raw
 * bytes.
 */
#include "board/core/MioThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/core/MioSession.h"
#include "board/core/MioTpInputOutput.h"
#include "board/tests/SessionFixture.h"
#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"

namespace {

// Alpha is in the top byte, then red, green and blue. The coordinates are not checked and must lie
// inside the picture.
uint32_t Pixel(const CKWFrameBuffer& fb, uint32_t x, uint32_t y)
{
    uint32_t p = 0;
    std::memcpy(&p, fb.GetBufferByte() + (size_t(y) * fb.GetWidth() + x) * 4, 4);
    return p;
}

} // namespace

// Input 0 shows colour bars whose line 0 codes the unit; input 1 a still
// whose grey ramps from black on the left to white on the right.
class MioCapture : public CSessionTest {
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        // A 256 x 16 24-bit BMP, rows bottom-up.
        std::vector<uint8_t> bmp(54 + 256 * 3 * 16);
        // Writes the low n bytes of v, lowest first, as BMP headers need on any host: put(10, 54,
        // 4) stores 54, 0, 0, 0.
        const auto put = [&](size_t at, uint32_t v, int n) {
            for (int i = 0; i < n; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        bmp[0] = 'B';
        bmp[1] = 'M';
        put(2, static_cast<uint32_t>(bmp.size()), 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, 256, 4);
        put(22, 16, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        // A row is 256 * 3 = 768 bytes, a multiple of 4, so it needs no padding; another width
        // might. Column x holds grey x in all three bytes.
        for (size_t y = 0; y < 16; ++y)
            for (size_t x = 0; x < 256; ++x) std::memset(&bmp[54 + (y * 256 + x) * 3], static_cast<int>(x), 3);
        const std::string strRamp = (m_folder / "ramp.bmp").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a session reads it.
        std::ofstream(strRamp, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                        static_cast<std::streamsize>(bmp.size()));
        UseMachineFile("[Card0]\nInputSources=bars,still:" + strRamp + "\n");
    }
    void TearDown() override
    {
        // The captures' own writes complete when the clock reaches them.
        Clock()->StepUnits(8);
        CSessionTest::TearDown();
    }
    // The alpha follows the ramp of input 1 across the picture.
    void ExpectRampKey(const CKWFrameBuffer& fb)
    {
        const uint32_t w = fb.GetWidth();
        for (const uint32_t x : {w / 4, w / 2, 3 * w / 4}) {
            SCOPED_TRACE(x);
            // At width 1280, x = 320 gives 320 * 255 / 1279 = 63. The quarter points matter
            // because a reversed ramp would still pass in the middle.
            const int nExpected = static_cast<int>(x * 255 / (w - 1));
            EXPECT_NEAR(static_cast<int>(Pixel(fb, x, fb.GetHeight() / 2) >> 24), nExpected, 4);
        }
    }
    // Two fill-only captures: input 0 as capture 0, input 1 as capture 1.
    void SplitCaptures(CMioSession& s, const SMvResolutionInfo& r)
    {
        CMioTpInputOutput& io = *s.m_pInputOutput;
        IMvSdiVideoInputConnector* pIn[2] = {nullptr, nullptr};
        ASSERT_EQ(io.GetSdiInputConnectorByBit(1, &pIn[0]), MV_NOERROR);
        ASSERT_EQ(io.GetSdiInputConnectorByBit(2, &pIn[1]), MV_NOERROR);
        // The null key connector makes the capture fill-only, so the key has to come from the
        // second capture.
        ASSERT_EQ(io.CreateCapture(s.m_nCaptureIndex[0], r, pIn[0], nullptr, keMvSurfaceFormatYUYV422), MV_NOERROR);
        ASSERT_EQ(io.CreateCapture(s.m_nCaptureIndex[1], r, pIn[1], nullptr, keMvSurfaceFormatYUYV422), MV_NOERROR);
        ASSERT_EQ(io.GetCaptureCount(), 2);
    }
};

TEST_F(MioCapture, ASessionWithoutACaptureFailsAtOnce)
{
    // Only the on-air channel has captures.
    CMioSession* pNext = Session(1);
    ASSERT_NE(pNext, nullptr);
    ASSERT_EQ(pNext->m_pInputOutput->GetCaptureCount(), 0);
    CKWFrameBuffer fb;
    EXPECT_FALSE(pNext->CaptureFrame(&fb));
    EXPECT_EQ(fb.GetBufferByte(), nullptr);
}

TEST_F(MioCapture, TwoFillOnlyCapturesTakeTheKeyFromInputOne)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioSession* s = Session(0, r);
    ASSERT_NE(s, nullptr);
    SplitCaptures(*s, r);
    CMioThread& t = *s->GetMioThread();
    t.SetLiveInputChannel(1);
    CKWFrameBuffer fb;
    ASSERT_TRUE(s->CaptureFrame(&fb));
    EXPECT_EQ(t.GetLiveInputChannel(), 1);
    ASSERT_EQ(fb.GetWidth(), 1280u);
    ASSERT_EQ(fb.GetHeight(), 720u);
    ExpectRampKey(fb);
    // The fill is input 0's bars: the second is yellow.
    const uint32_t p = Pixel(fb, 1280 / 8 + 80, 400);
    // x is 160 + 80 = 240, the middle of the second of eight bars 160 pixels wide. Yellow at 75 %
    // is 191 in red and green and 0 in blue.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 191, 4);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 191, 4);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0, 4);
}

TEST_F(MioCapture, TwoFieldsOfAKeyedCaptureFillACallerBufferOfAnotherSize)
{
    CMioSession* s = Session(0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->m_pInputOutput->GetCaptureCount(), 1);
    ASSERT_EQ(s->m_pInputOutput->HasCaptureKeyConnector(s->m_nCaptureIndex[0]), 1);
    CKWFrameBuffer fb(100, 100, 1);
    ASSERT_TRUE(s->CaptureFrame(&fb));
    EXPECT_EQ(fb.GetWidth(), 1920u);
    EXPECT_EQ(fb.GetHeight(), 1080u);
    ExpectRampKey(fb);
    for (const char* psz : {"_CaptureSequenceTreeFields Start out_pJCapture0,1 END", "InputFromMonitorFields END",
                            "CopySurface out_pJCapture0,1 END"})
        EXPECT_TRUE(m_debug.Has(psz)) << psz;
}

TEST_F(MioCapture, AMissingSecondCaptureFailsTheTwoChannelGrab)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioSession* s = Session(0, r);
    ASSERT_NE(s, nullptr);
    SplitCaptures(*s, r);
    // Capture 1 loses its input: the key picture cannot be read.
    s->m_pInputOutput->CreateCapture(s->m_nCaptureIndex[1], r, nullptr, nullptr, keMvSurfaceFormatYUYV422);
    CKWFrameBuffer fb;
    EXPECT_FALSE(s->CaptureFrame(&fb));
    // A failed grab leaves the live channel at 0 and the caller's buffer unallocated, not holding
    // a fill without its key.
    EXPECT_EQ(s->GetMioThread()->GetLiveInputChannel(), 0);
    EXPECT_EQ(fb.GetBufferByte(), nullptr);
}

TEST(MioCaptureMerge, KeyFromTheKeyPicturesLuma)
{
    // 8-bit: one group of eight pixels; luma at the even bytes.
    const struct { uint8_t y, key; } bytes[] = {{0, 0}, {16, 0}, {17, 1}, {125, 127}, {126, 128}, {235, 255}, {250, 255}};
    uint8_t fill[24], key[24] = {}, target[24] = {};
    for (int i = 0; i < 24; ++i) fill[i] = static_cast<uint8_t>(i + 1);
    for (const auto& c : bytes) {
        SCOPED_TRACE(int(c.y));
        // Byte 6 is the luma of pixel 3, so its key appears at 16 + 3, behind the 16 fill bytes.
        // Luma 16 to 235 stretches to 0 to 255 and is clamped outside: 125 gives 109 * 255 / 219 =
        // 126.9, stored as 127.
        key[2 * 3] = c.y;
        CMioThread::MergeFillKey(fill, key, target, sizeof target, 8);
        EXPECT_EQ(std::memcmp(target, fill, 16), 0);
        EXPECT_EQ(target[16 + 3], c.key);
    }
    // 10-bit: words with the luma in bits 0-9.
    const struct { uint32_t v, key; } words[] = {{0, 0}, {64, 0}, {502, 511}, {940, 1023}, {1023, 1023}};
    for (const auto& c : words) {
        SCOPED_TRACE(c.v);
        // The set high bits in the first fill and key words must not reach the result. It keeps
        // the fill's low 20 bits and puts the key above them: 502 gives 511, so the second word
        // becomes 0x1FF12345.
        const uint32_t f[2] = {0xFFFFFFFFu, 0x00012345u}, k[2] = {0xFFFFFC00u | c.v, c.v};
        uint32_t out[2] = {};
        CMioThread::MergeFillKey(reinterpret_cast<const uint8_t*>(f), reinterpret_cast<const uint8_t*>(k),
                                 reinterpret_cast<uint8_t*>(out), sizeof out, 10);
        EXPECT_EQ(out[0], 0xFFFFFu | c.key << 20);
        EXPECT_EQ(out[1], 0x12345u | c.key << 20);
    }
}
