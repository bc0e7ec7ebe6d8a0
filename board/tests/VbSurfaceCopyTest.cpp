/*
 * Checks copies between the virtual board's ARGB, 4:2:2 and 4:2:2:4 surfaces, both in the row
 * converters and through the engine's CopySurface. The first test holds the vector rows to the
 * results of the scalar rows on each listed vector target the processor has. The others fill a
 * source surface, copy it and read words or bytes back, for levels, round trips, fields and
 * rectangles. Their surfaces come from Make, are zeroed there and live until TearDown, which lets
 * go of them before the engine is closed.
 */
#include <hwy/targets.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "board/tests/VirtualBoardFixture.h"
#include "outside/vboard/VbConvert.h"
#include "outside/vboard/VbSurface.h"
#include "raster/KWPixelKernels.h"

namespace {

// Runs the body once on each vector target this processor has (taken
// before the first is forced: a forced target is then all there is).
template <class F>
void ForEachTarget(F&& fnBody)
{
    // The emulated and the scalar target share one entry, as either may be the plain fallback of a
    // build. A mask with no bit in nHave is skipped, so an older processor runs fewer passes
    // instead of failing.
    const int64_t aTargets[] = {HWY_EMU128 | HWY_SCALAR, HWY_SSE4, HWY_AVX2, HWY_AVX3};
    const int64_t nHave = hwy::SupportedTargets();
    for (int64_t targets : aTargets) {
        if ((nHave & targets) == 0) continue;
        hwy::SetSupportedTargetsForTest(targets);
        SCOPED_TRACE(targets);
        // A failed ASSERT in the body returns from the body alone, so the targets after it still
        // run.
        fnBody();
    }
    // Zero lifts the override, so later code picks among the processor's own targets again.
    hwy::SetSupportedTargetsForTest(0);
}

} // namespace

class VbSurfaceCopy : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        OpenEngine();
    }
    // References go in the order surfaces, pools, engine, and all before the base TearDown, which
    // fails the test if a pool still has a buffer out or an engine object is still alive.
    void TearDown() override
    {
        m_surfaces.clear();
        m_pools.clear();
        CloseEngine();
        CVirtualBoardTest::TearDown();
    }

    // A surface of its own pool, held until the end of the test.
    IMvSurface* Make(uint32_t nWidth, uint32_t nHeight, uint32_t eFormat, uint32_t nBits, uint32_t ePolarity,
                     uint32_t eColorimetry = keMvColorimetryITUR_BT_709)
    {
        const auto d = VbSurfaceDescription(nWidth, nHeight, eFormat, nBits, ePolarity, eColorimetry);
        TMvSmartPtr<IMvSurfacePool> pPool;
        EXPECT_EQ(m_pSystem->CreateSurfacePool("test", 1, 1, d, 3, true, &pPool), MV_NOERROR);
        TMvSmartPtr<IMvSurface> pSurface;
        EXPECT_EQ(pPool->GetSurface(0, &pSurface), MV_NOERROR);
        SMvLockSurfaceDescription lock {};
        pSurface->Lock(&lock);
        // Zeroed so that a pixel no copy has written reads as 0; RectanglesAndCompletions counts
        // on this outside its target rectangle.
        std::memset(lock.pBuffer, 0, lock.ulBufferSize);
        pSurface->Unlock();
        m_pools.push_back(pPool);
        m_surfaces.push_back(pSurface);
        // The caller gets a bare pointer and must not release it: the reference in m_surfaces
        // keeps it valid until TearDown.
        return pSurface.p();
    }

    // Reads the whole buffer as 32-bit words, one per pixel for ARGB and for 10-bit 4:2:2:4. The
    // latter holds Y in bits 0-9, Cb or Cr in bits 10-19 and the key in bits 20-29.
    static std::vector<uint32_t> Pixels(IMvSurface* p)
    {
        SMvLockSurfaceDescription lock {};
        p->Lock(&lock);
        std::vector<uint32_t> v(lock.ulBufferSize / 4);
        std::memcpy(v.data(), lock.pBuffer, v.size() * 4);
        p->Unlock();
        return v;
    }
    // For 8-bit 4:2:2:4, whose samples are single bytes: Y and chroma alternate, and the keys
    // follow after the last of them.
    static std::vector<uint8_t> Bytes(IMvSurface* p)
    {
        SMvLockSurfaceDescription lock {};
        p->Lock(&lock);
        std::vector<uint8_t> v(static_cast<uint8_t*>(lock.pBuffer), static_cast<uint8_t*>(lock.pBuffer) + lock.ulBufferSize);
        p->Unlock();
        return v;
    }
    // Copies the smaller of the two sizes, so a short list leaves the rest of the buffer as it was
    // and a long one cannot run past its end.
    static void Fill(IMvSurface* p, const std::vector<uint32_t>& pixels)
    {
        SMvLockSurfaceDescription lock {};
        p->Lock(&lock);
        std::memcpy(lock.pBuffer, pixels.data(), std::min<size_t>(lock.ulBufferSize, pixels.size() * 4));
        p->Unlock();
    }

    std::vector<TMvSmartPtr<IMvSurfacePool>> m_pools;
    std::vector<TMvSmartPtr<IMvSurface>> m_surfaces;
};

// The scalar rows set the expected result once per input, and each target must then match it bit
// for bit: no tolerance is allowed here.
TEST_F(VbSurfaceCopy, VectorRowsMatchTheScalarRule)
{
    std::mt19937 rng(7);
    // 33 leaves one word over after whole vectors of 4, 8 or 16 words. Only 1920 reaches all four
    // phases of the pattern below; 33 stops within the first run of zeros (words 24 to 32).
    for (uint32_t nWidth : {1u, 2u, 7u, 33u, 1920u}) {
        SCOPED_TRACE(nWidth);
        std::vector<uint32_t> argb(nWidth), yuv(nWidth);
        for (auto& v : argb) v = rng();
        // Runs of words of 0, as a cleared frame gives, and of one pair
        // of words over and over, between random ones.
        for (uint32_t x = 0; x < nWidth; ++x)
            yuv[x] = (x / 24) % 4 == 1 ? 0 : (x / 24) % 4 == 3 ? (x % 2 ? 0x2F3A5C71u : 0x0B1E2D3Cu) : rng() & 0x3FFFFFFF;
        for (uint32_t eColorimetry : {1u, 2u}) {
            const CVbMatrix& m = VbMatrixFor(eColorimetry);
            std::vector<uint32_t> want1(nWidth), want2(nWidth);
            VbArgbToYuv10RowScalar(argb.data(), want1.data(), nWidth, m);
            VbYuv10ToArgbRowScalar(yuv.data(), want2.data(), nWidth, m);
            ForEachTarget([&] {
                std::vector<uint32_t> got1(nWidth), got2(nWidth);
                VbArgbToYuv10Row(argb.data(), got1.data(), nWidth, m);
                VbYuv10ToArgbRow(yuv.data(), got2.data(), nWidth, m);
                EXPECT_EQ(got1, want1);
                EXPECT_EQ(got2, want2);
                // Written around the caches into a row at every offset from
                // a vector's alignment (a span of an output row starts
                // anywhere), and only there.
                alignas(64) static uint32_t s_aOut[1920 + 32];
                // Offsets 0 to 16 step through the 16 word positions of a 64-byte line and back to
                // an aligned one. The largest, 16 + 1920 words, still leaves 16 marker words at
                // the end of s_aOut.
                for (uint32_t nOffset = 0; nOffset < 17; ++nOffset) {
                    // The array is static and shared by all passes, so the marker is laid down
                    // again before each row; otherwise words of an earlier row would look like
                    // stray writes.
                    std::fill(std::begin(s_aOut), std::end(s_aOut), 0xA5A5A5A5u);
                    VbYuv10ToArgbStreamRow(yuv.data(), s_aOut + nOffset, nWidth, m);
                    KwStreamFence();
                    const auto outside = [](uint32_t w) { return w == 0xA5A5A5A5u; };
                    // The words on both sides of the row must still hold the marker: a whole
                    // vector stored across either end shows here even when the row itself is
                    // right.
                    ASSERT_TRUE(std::all_of(s_aOut, s_aOut + nOffset, outside)) << "offset " << nOffset;
                    ASSERT_TRUE(std::equal(want2.begin(), want2.end(), s_aOut + nOffset)) << "offset " << nOffset;
                    ASSERT_TRUE(std::all_of(s_aOut + nOffset + nWidth, std::end(s_aOut), outside)) << "offset " << nOffset;
                }
            });
        }
    }
    // Every Y and Cb/Cr in runs of one word, which the vector rows convert
    // once and then repeat: runs of 11 leave vectors of every width that
    // hold one word, two, or the end of one run and a new one.
    const uint32_t aKeys[] = {0, 1, 2, 3, 511, 1023};
    for (uint32_t eColorimetry : {1u, 2u}) {
        const CVbMatrix& m = VbMatrixFor(eColorimetry);
        // 1024 runs of 11 words take c through each of its values, and the last 5 words start over
        // at c = 0, so the row ends in a partial run.
        std::vector<uint32_t> yuv(1024 * 11 + 5), want(yuv.size());
        for (uint32_t y = 0; y < 1024; y += 1) {
            for (size_t i = 0; i < yuv.size(); ++i) {
                const uint32_t c = uint32_t(i / 11) % 1024;
                // The key depends on y and c alone, so the 11 words of a run are equal: for y = 1
                // and c = 2 the key is aKeys[3] = 3, and words 22 to 32 are all 0x00300801. As 11
                // is odd, every second change of run falls inside a chroma pair, which gives pairs
                // of two different values.
                yuv[i] = y | c << 10 | aKeys[(y + c) % std::size(aKeys)] << 20;
            }
            VbYuv10ToArgbRowScalar(yuv.data(), want.data(), uint32_t(yuv.size()), m);
            ForEachTarget([&] {
                std::vector<uint32_t> got(yuv.size());
                VbYuv10ToArgbRow(yuv.data(), got.data(), uint32_t(yuv.size()), m);
                ASSERT_EQ(got, want) << "Y " << y;
            });
        }
    }
    // The whole domain of both key conversions against a closed form. 128 widens to (131456 + 129)
    // >> 8 = 514, and 514 narrows to (524794 + 2041) >> 12 = 128; 0 and 255 go to 0 and 1023 and
    // back.
    for (uint32_t k = 0; k < 1024; ++k) EXPECT_EQ(VbKey10To8(k), (k * 1021 + 2041) >> 12) << k;
    for (uint32_t k = 0; k < 256; ++k) EXPECT_EQ(VbKey8To10(k), (k * 1027 + 129) >> 8) << k;
}

// Greys only (R = G = B), so both colour matrices must give the same luma and the neutral chroma
// 512. Each level fills two pixels because a pair shares its chroma.
TEST_F(VbSurfaceCopy, LevelsOfBlackWhiteAndKey)
{
    // Pixels: black with no key, white with full key, mid grey half key.
    const std::vector<uint32_t> argb = {0x00000000, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF,
                                        0x80808080, 0x80808080, 0xFF000000, 0xFF000000};
    for (uint32_t eColorimetry : {1u, 2u}) {
        SCOPED_TRACE(eColorimetry);
        IMvSurface* pSrc = Make(8, 1, keMvSurfaceFormatARGBGraphic, 8, keMvPolarityProgressiveFrame, eColorimetry);
        IMvSurface* p10 = Make(8, 1, keMvSurfaceFormatYUAYVA4224, 10, keMvPolarityProgressiveFrame, eColorimetry);
        IMvSurface* p8 = Make(8, 1, keMvSurfaceFormatYUAYVA4224, 8, keMvPolarityProgressiveFrame, eColorimetry);
        Fill(pSrc, argb);
        ASSERT_EQ(m_pEngine->CopySurface(pSrc, p10), MV_NOERROR);
        ASSERT_EQ(m_pEngine->CopySurface(pSrc, p8), MV_NOERROR);
        const auto w = Pixels(p10);
        const auto b = Bytes(p8);
        // Luma runs from 64 to 940, so grey 128 lands at 64 + 876 * 128 / 255 = 503.7. Integer
        // division cuts that to 503, and the + 1 makes it the rounded 504. Key 128 widens to 514.
        const struct { int i; uint32_t y10, c10, k10; } cases[] = {
            {0, 64, 512, 0}, {2, 940, 512, 1023}, {4, 64 + 876 * 128 / 255 + 1, 512, 514}, {6, 64, 512, 1023},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.i);
            EXPECT_EQ(w[c.i] & 0x3FF, c.y10);
            EXPECT_EQ((w[c.i] >> 10) & 0x3FF, c.c10);
            // The second word of the pair holds the other colour difference, which is neutral too.
            EXPECT_EQ((w[c.i + 1] >> 10) & 0x3FF, c.c10);
            // Shifted without a mask: the two bits above the key have to be zero as well.
            EXPECT_EQ(w[c.i] >> 20, c.k10);
            // The 8-bit samples are the 10-bit ones rounded: 504 gives 506 >> 2 = 126, 940 gives
            // 235 and 512 gives 128.
            EXPECT_EQ(b[2 * c.i], (c.y10 + 2) >> 2);
            EXPECT_EQ(b[2 * c.i + 1], (c.c10 + 2) >> 2);
            // The key bytes begin at 16, after 8 pixels of 2 bytes, and carry the source alpha
            // unchanged.
            EXPECT_EQ(b[16 + c.i], argb[c.i] >> 24);
        }
    }
}

TEST_F(VbSurfaceCopy, RoundTripsThroughEveryFormat)
{
    // Pairs share their colour (4:2:2 keeps one chroma per pair).
    std::mt19937 rng(3);
    // 34 is even, so no pair straddles two rows, yet it leaves 2 pixels over after whole vectors
    // of 4, 8 or 16.
    constexpr uint32_t W = 34, H = 6;
    std::vector<uint32_t> argb(W * H);
    for (size_t i = 0; i < argb.size(); i += 2) {
        const uint32_t c = rng() & 0xFFFFFF;
        argb[i] = c | (rng() & 0xFF) << 24;
        argb[i + 1] = c | (rng() & 0xFF) << 24;
    }
    // nTolerance is the largest error allowed in a colour channel, in 8-bit steps: 1 for 10-bit
    // samples, 3 for the coarser 8-bit ones.
    const struct { const char* what; uint32_t eFormat, nBits, eColorimetry; int nTolerance; bool bKey; } cases[] = {
        {"4:2:2:4 10-bit BT.709", keMvSurfaceFormatYUAYVA4224, 10, 2, 1, true},
        {"4:2:2:4 10-bit BT.601", keMvSurfaceFormatYUAYVA4224, 10, 1, 1, true},
        {"4:2:2:4 node format", keMvSurfaceFormatNodeYUAYVA4224, 10, 5, 1, true},
        {"4:2:2:4 8-bit", keMvSurfaceFormatYUAYVA4224, 8, 2, 3, true},
        {"4:2:2 8-bit, fill only", keMvSurfaceFormatYUYV422, 8, 2, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForEachTarget([&] {
            // New surfaces for each target start zeroed, so the pixels of the previous target
            // cannot hide a copy that wrote nothing.
            IMvSurface* pSrc = Make(W, H, keMvSurfaceFormatARGBGraphic, 8, keMvPolarityProgressiveFrame, c.eColorimetry);
            IMvSurface* pMid = Make(W, H, c.eFormat, c.nBits, keMvPolarityProgressiveFrame, c.eColorimetry);
            IMvSurface* pBack = Make(W, H, keMvSurfaceFormatARGBGraphic, 8, keMvPolarityProgressiveFrame, c.eColorimetry);
            Fill(pSrc, argb);
            ASSERT_EQ(m_pEngine->CopySurface(pSrc, pMid), MV_NOERROR);
            ASSERT_EQ(m_pEngine->CopySurface(pMid, pBack), MV_NOERROR);
            const auto back = Pixels(pBack);
            int nWorst = 0;
            for (size_t i = 0; i < argb.size(); ++i) {
                // Shifts 0, 8 and 16 cover the three colour channels; the top byte is compared on
                // its own.
                for (int s = 0; s < 24; s += 8)
                    nWorst = std::max(nWorst, std::abs(static_cast<int>((argb[i] >> s) & 0xFF) - static_cast<int>((back[i] >> s) & 0xFF)));
                // The key is exact; a format without one reads back opaque.
                ASSERT_EQ(back[i] >> 24, c.bKey ? argb[i] >> 24 : 0xFFu) << i;
            }
            EXPECT_LE(nWorst, c.nTolerance);
        });
    }
}

// The polarities select the rows: a copy from a full frame into a field surface takes every second
// row, and one from a field into an interlaced frame writes that field's rows only.
TEST_F(VbSurfaceCopy, FieldSplitAndWeaveRoundTrip)
{
    constexpr uint32_t W = 16, H = 7;   // an odd height: the first field has the extra row
    std::vector<uint32_t> frame(W * H);
    // The product wraps at 32 bits and the shift leaves 24 bits below the 0xFF. For the 10-bit
    // format these are raw words with the two bits above the key set, and a copy between equal
    // formats must keep even those.
    for (uint32_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | i * 2654435761u >> 8;
    for (uint32_t eFormat : {uint32_t(keMvSurfaceFormatARGBGraphic), uint32_t(keMvSurfaceFormatYUAYVA4224)}) {
        SCOPED_TRACE(eFormat);
        const uint32_t nBits = eFormat == keMvSurfaceFormatARGBGraphic ? 8 : 10;
        IMvSurface* pFrame = Make(W, H, eFormat, nBits, keMvPolarityProgressiveFrame);
        IMvSurface* pFirst = Make(W, 4, eFormat, nBits, keMvPolarityFirstField);
        IMvSurface* pSecond = Make(W, 3, eFormat, nBits, keMvPolaritySecondField);
        IMvSurface* pWoven = Make(W, H, eFormat, nBits, keMvPolarityInterlacedFrame);
        Fill(pFrame, frame);
        ASSERT_EQ(m_pEngine->CopySurface(pFrame, pFirst), MV_NOERROR);
        ASSERT_EQ(m_pEngine->CopySurface(pFrame, pSecond), MV_NOERROR);
        const auto first = Pixels(pFirst);
        const auto second = Pixels(pSecond);
        // The first field holds frame rows 0, 2, 4 and 6, so its row 2 is frame row 4; the second
        // holds rows 1, 3 and 5, so its row 2 is frame row 5.
        EXPECT_TRUE(std::equal(first.begin() + 2 * W, first.begin() + 3 * W, frame.begin() + 4 * W));
        EXPECT_TRUE(std::equal(second.begin() + 2 * W, second.begin() + 3 * W, frame.begin() + 5 * W));
        ASSERT_EQ(m_pEngine->CopySurface(pFirst, pWoven), MV_NOERROR);
        ASSERT_EQ(m_pEngine->CopySurface(pSecond, pWoven), MV_NOERROR);
        // Equal only if the second copy left the first field's rows alone. The sizes are compared
        // too, so the buffer has to be exactly W * H words.
        EXPECT_EQ(Pixels(pWoven), frame);
    }
}

TEST_F(VbSurfaceCopy, RectanglesAndCompletions)
{
    IMvSurface* pSrc = Make(8, 4, keMvSurfaceFormatARGBGraphic, 8, keMvPolarityProgressiveFrame);
    IMvSurface* pDst = Make(8, 6, keMvSurfaceFormatARGBGraphic, 8, keMvPolarityProgressiveFrame);
    std::vector<uint32_t> src(32);
    // Values run from 0x01010101 to 0x20202020: no two are equal and none is 0, so a wrong source
    // position or a missed pixel shows.
    for (uint32_t i = 0; i < 32; ++i) src[i] = 0x01010101u * (i + 1);
    Fill(pSrc, src);
    // Both counts are raised as for a copy still to come; a successful CopySurface must bring them
    // back to 0 itself.
    pSrc->IncrementReadCount();
    pDst->IncrementWriteCount();
    // Rectangles are x, y, width, height. The target has 8 - 3 = 5 columns and 6 - 4 = 2 rows left
    // and the source gives 4 x 2, so the smaller of each wins.
    const SMvRect from {2, 1, 4, 2}, to {3, 4, 10, 10};   // clipped to 4 x 2
    ASSERT_EQ(m_pEngine->CopySurface(pSrc, pDst, &from, &to), MV_NOERROR);
    const auto dst = Pixels(pDst);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const bool bInside = x >= 3 && x < 7 && y >= 4;
            // Target (3, 4) comes from source (2, 1): index (4 - 3) * 8 + 3 - 1 = 10, which holds
            // 0x0B0B0B0B.
            EXPECT_EQ(dst[y * 8 + x], bInside ? src[(y - 3) * 8 + x - 1] : 0u) << x << "," << y;
        }
    // 9 and not 0, so that a getter which leaves its argument untouched cannot pass.
    uint32_t nRead = 9, nWrite = 9;
    pSrc->GetReadCount(&nRead);
    pDst->GetWriteCount(&nWrite);
    EXPECT_EQ(nRead, 0u);
    EXPECT_EQ(nWrite, 0u);
    // With a wait of 0 this succeeds only if the write is already complete.
    EXPECT_EQ(pDst->WaitForWriteCompletion(0), MV_NOERROR);

    // A failure completes nothing: the caller gives the buffers back.
    pSrc->IncrementReadCount();
    pDst->IncrementWriteCount();
    VbInjectFault("engine.copy", 1, MV_E_FAIL);
    EXPECT_EQ(m_pEngine->CopySurface(pSrc, pDst), MV_E_FAIL);
    // The write count is still raised, so a wait of 0 has to time out.
    EXPECT_EQ(pDst->WaitForWriteCompletion(0), MV_E_TIME_OUT);
    // x = 8 is one past the last column of the source. Nothing is left after clipping, and that is
    // an error, not an empty copy.
    const SMvRect outside {8, 0, 1, 1};
    EXPECT_EQ(m_pEngine->CopySurface(pSrc, pDst, &outside, nullptr), MV_E_INVALID_PARAMETER);
    IMvSurface* pField = Make(8, 2, keMvSurfaceFormatARGBGraphic, 8, keMvPolarityFirstField);
    // The same source rectangle was accepted above between two frames; with a field as the target
    // it is refused.
    EXPECT_EQ(m_pEngine->CopySurface(pSrc, pField, &from, nullptr), MV_E_NOT_SUPPORTED);
    // Gives back by hand the counts raised before the injected fault, as the caller of a failed
    // copy must.
    pSrc->SignalReadCompletion();
    pDst->SignalWriteCompletion();
}
