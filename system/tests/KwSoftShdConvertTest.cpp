#include "system/output/soft/KwSoftShdConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "board/core/EngineManager.h"
#include "board/core/Kw3DPBuf.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/SessionFixture.h"
#include "platform/FramePasses.h"
#include "raster/KWFrameBuffer.h"
#include "raster/tests/KernelTargets.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/FfmpegV210Decode.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbConvert.h"
#include "outside/vboard/VbPool.h"
#include "outside/vboard/VirtualClock.h"

namespace {

// Whether a picture holds a word that is not zero. The test code runs
// unoptimised, where a search word by word through a 4K picture (eight
// million words, some ten pictures a test) was most of the test's time;
// libc's compare against a block of zeros is optimised.
bool AnyWordSet(const std::vector<uint32_t>& words)
{
    static const uint32_t s_zeros[4096] = {};
    for (size_t i = 0; i < words.size(); i += 4096)
        if (std::memcmp(words.data() + i, s_zeros, std::min<size_t>(4096, words.size() - i) * sizeof(uint32_t)) != 0)
            return true;
    return false;
}

uint32_t Y(uint32_t w) { return w & 0x3FF; }
uint32_t C(uint32_t w) { return (w >> 10) & 0x3FF; }
uint32_t K(uint32_t w) { return (w >> 20) & 0x3FF; }

const uint32_t* Words(void* const* pp) { return pp ? static_cast<const uint32_t*>(pp[0]) : nullptr; }

std::vector<uint32_t> Reference(const std::vector<uint32_t>& px, bool bHlg, float fGain)
{
    std::vector<uint32_t> out(px.size());
    CKwShdConverter::ReferenceRow(px.data(), out.data(), px.size(), bHlg, fGain);
    return out;
}

TEST(KwSoftShdConvert, HlgCurveAndItsInverseMeetAtTheEdges)
{
    EXPECT_FLOAT_EQ(KwShdHlg(1.0f / 12.0f), 0.5f);
    EXPECT_NEAR(KwShdHlg(1.0f), 1.0f, 1e-5f);
    EXPECT_EQ(KwShdHlg(0.0f), 0.0f);
    // The output's level 0.75 is the default gain, which maps full scale back to 0.75.
    const float fGain = KwShdHlgInverse(0.75f);
    EXPECT_NEAR(fGain, 0.265f, 5e-4f);
    EXPECT_NEAR(KwShdHlg(fGain), 0.75f, 1e-4f);
    // Below the knee the inverse is x^2 / 3, meeting the curve's square-root part.
    EXPECT_FLOAT_EQ(KwShdHlgInverse(0.5f), 0.25f / 3.0f);
    EXPECT_NEAR(KwShdHlg(KwShdHlgInverse(0.3f)), 0.3f, 1e-6f);
}

// Pixel pairs and the words they give: the even pixel carries its own Cb,
// the odd one the Cr of the even pixel and its own Y and key.
TEST(KwSoftShdConvert, PairsGiveTheirYChromaAndKey)
{
    const float fGain = KwShdHlgInverse(0.75f);
    struct CCase {
        const char* pszName;
        uint32_t p0, p1;
        bool bHlg;
        uint32_t y0, cb, k0, y1, cr, k1;
    };
    const CCase cases[] = {
        {"white opaque", 0xFFFFFFFF, 0xFFFFFFFF, false, 940, 512, 1023, 940, 512, 1023},
        {"clear black", 0x00000000, 0x00000000, false, 64, 512, 0, 64, 512, 0},
        {"colour under key 0 is none", 0x00FFFFFF, 0x0000FF00, false, 64, 512, 0, 64, 512, 0},
        {"blue then red: the red pixel takes blue's Cr", 0xFF0000FF, 0xFFFF0000, false, 115, 960, 1023, 294, 475, 1023},
        {"red then blue", 0xFFFF0000, 0xFF0000FF, false, 294, 386, 1023, 115, 960, 1023},
        {"half key", 0x80FFFFFF, 0x80000000, false, 940, 512, 513, 64, 512, 513},
        // Level 0.75 maps full scale to just under 0.75 (e taken as 2.71828).
        {"white with HLG at level 0.75", 0xFFFFFFFF, 0xFFFFFFFF, true, 720, 512, 1023, 720, 512, 1023},
        {"HLG leaves black and key alone", 0x80000000, 0x00000000, true, 64, 512, 513, 64, 512, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::vector<uint32_t> w = Reference({c.p0, c.p1}, c.bHlg, fGain);
        EXPECT_EQ(Y(w[0]), c.y0);
        EXPECT_EQ(C(w[0]), c.cb);
        EXPECT_EQ(K(w[0]), c.k0);
        EXPECT_EQ(Y(w[1]), c.y1);
        EXPECT_EQ(C(w[1]), c.cr);
        EXPECT_EQ(K(w[1]), c.k1);
        EXPECT_EQ(w[0] >> 30, 0u);
        EXPECT_EQ(w[1] >> 30, 0u);
    }
    EXPECT_EQ(Reference({0}, false, 0)[0], CKwShdConverter::kClearWord);
    // A lone last pixel is an even one: its own Cb.
    EXPECT_EQ(C(Reference({0xFFFFFFFF, 0xFFFFFFFF, 0xFF0000FF}, false, 0)[2]), 960u);
}

// The vector rows against the reference on each target the processor has,
// with and without HLG: every byte of each channel beside random colours
// and keys (a quarter of them clear), in runs whose ends fall anywhere.
TEST(KwSoftShdConvert, VectorRowsAreTheReferenceOnEveryTarget)
{
    std::vector<uint32_t> px;
    for (uint32_t v = 0; v < 256; ++v)
        for (uint32_t a : {1u, 0x80u, 0xFFu}) px.insert(px.end(), {a << 24 | v << 16, a << 24 | v << 8, a << 24 | v});
    std::mt19937 rng(7);
    while (px.size() < (1u << 18)) {
        uint32_t p = rng();
        if ((p & 3) == 0) p &= 0x00FFFFFF;
        px.push_back(p);
    }
    std::vector<uint32_t> got(px.size());
    ForEachKernelTarget([&] {
        EXPECT_EQ(std::string(KwShdConvertTarget()), KwPixelKernelsTarget());
        for (const bool bHlg : {false, true}) {
            SCOPED_TRACE(bHlg ? "HLG" : "no HLG");
            CKwShdTables t;
            t.Build(bHlg, KwShdHlgInverse(0.75f));
            const std::vector<uint32_t> want = Reference(px, bHlg, t.fGain);
            size_t nFaults = 0;
            // Runs start on even pixels (pairs stay whole) and end anywhere.
            for (size_t x = 0, n = 1; x < px.size(); x += n + (n & 1), n = n % 61 + 1) {
                const size_t m = std::min(n, px.size() - x);
                KwShdYuv10Row(px.data() + x, got.data() + x, m, t);
                for (size_t i = x; i < x + m; ++i)
                    if (got[i] != want[i] && nFaults++ < 5)
                        ADD_FAILURE() << std::hex << i << ": " << px[i] << " gave " << got[i] << " want " << want[i];
            }
            EXPECT_EQ(nFaults, 0u);
        }
    });
}

// Frames converted over their covered spans, one after another into the
// kept buffer, are whole reference conversions of each frame on every
// target: what the last frame wrote and this one does not cover is clear
// again, a span that ends on an even pixel still gives the odd pixel after
// it its chroma, and runs that repeat along a row or down from the row
// above take the words they repeat.
TEST(KwSoftShdConvert, FramesOverTheirCoveredSpansAreWholeConversions)
{
    constexpr int w = 96, h = 8;
    struct CFrame {
        std::vector<uint32_t> px = std::vector<uint32_t>(size_t(w * h), 0);
        CKwShdConverter::CRows covered = CKwShdConverter::CRows(size_t(h));
        void Put(int x, int y, uint32_t p)
        {
            px[size_t(y * w + x)] = p;
            auto& [a, b] = covered[size_t(y)];
            if (a == b) a = x, b = x + 1;
            a = std::min(a, x), b = std::max(b, x + 1);
        }
    };
    CFrame f1, f2, f3;
    for (int x = 3; x < 40; ++x) f1.Put(x, 1, 0xFF10C080 + uint32_t(x));
    f1.Put(8, 2, 0xFF0000FF);   // even and alone: the odd pixel 9 takes its Cr
    f1.Put(63, 5, 0x80FF0000);
    // A flat band, repeated down two rows but for one pixel a row.
    for (int y = 6; y < 8; ++y)
        for (int x = 0; x < w; ++x) f1.Put(x, y, 0xE0203080);
    f1.Put(40, 7, 0xFFFFFFFF);
    for (int x = 0; x < w; ++x) f1.Put(x, 3, 0xFF000000 | uint32_t(x % 7) << 4);
    for (int x = 0; x < w; ++x) f1.Put(x, 4, 0xFF000000 | uint32_t(x % 7) << 4);
    f1.Put(70, 4, 0xFF00FF00);
    f2.Put(20, 1, 0xFFFF0000);  // row 1 narrower: the rest clear again
    f2.Put(9, 4, 0xFFFFFFFF);
    // f3: nothing at all.
    // f4: a run repeated down from a row whose span starts later, with
    // pixels of another picture before the gap, over two full rows.
    CFrame f4;
    for (int x = 0; x < w; ++x) f4.Put(x, 0, 0xFF102030 + uint32_t(x)), f4.Put(x, 1, 0xC0A01000 + uint32_t(x));
    for (int y : {2, 3})
        for (int x = 40; x < w; ++x) f4.Put(x, y, 0xFF30C000 + uint32_t(x / 3));
    for (int x = 2; x < 5; ++x) f4.Put(x, 3, 0xFF0000FF);
    const float fGain = KwShdHlgInverse(0.75f);
    ForEachKernelTarget([&] {
        CKwShdConverter conv;
        conv.Configure(1, true, fGain);
        for (CFrame* f : {&f1, &f2, &f3, &f1, &f4}) {
            const uint32_t* p = Words(conv.Convert(f->px.data(), w, h, &f->covered));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(std::vector<uint32_t>(p, p + w * h), Reference(f->px, true, fGain));
        }
        // The same frames written straight into a reader's frame, which
        // holds the clear word outside the spans it was told.
        std::vector<uint32_t> reader(size_t(w * h), CKwShdConverter::kClearWord);
        CKwShdConverter::CRows held(static_cast<size_t>(h));
        for (CFrame* f : {&f1, &f4, &f2, &f3, &f1, &f4}) {
            ASSERT_NE(conv.Prepare(f->px.data(), w, h, &f->covered), nullptr);
            conv.WriteInto(reader.data(), held);
            EXPECT_EQ(reader, Reference(f->px, true, fGain));
        }
    });
    CKwShdConverter conv;
    conv.Configure(1, true, fGain);
    EXPECT_NE(C(Words(conv.Convert(f1.px.data(), w, h, &f1.covered))[2 * w + 9]), 512u);
    // An unchanged frame is handed again without being read; a new setting
    // converts again.
    std::vector<uint32_t> other(size_t(w * h), 0xFFFFFFFF);
    const uint32_t* p = Words(conv.Convert(other.data(), w, h, nullptr, false));
    EXPECT_EQ(std::vector<uint32_t>(p, p + w * h), Reference(f1.px, true, fGain));
    conv.Configure(1, false, 0);
    p = Words(conv.Convert(other.data(), w, h, nullptr, false));
    EXPECT_EQ(Y(p[0]), 940u);
    // Format 0 is handed as drawn; an empty frame is none.
    conv.Configure(0, false, 0);
    EXPECT_EQ(Words(conv.Convert(f1.px.data(), w, h, nullptr)), f1.px.data());
    conv.Configure(1, false, 0);
    EXPECT_EQ(conv.Convert(f1.px.data(), 0, h, nullptr), nullptr);
    EXPECT_EQ(Words(conv.Convert(nullptr, w, h, nullptr)), nullptr);
    // A covered list shorter than the frame counts as whole rows.
    CKwShdConverter::CRows shortRows(2);
    p = Words(conv.Convert(other.data(), w, h, &shortRows));
    EXPECT_EQ(Y(p[w * h - 1]), 940u);
}

// v210: six pixels in four words (chroma of pixels 0, 2 and 4), the fill
// plane then the key plane (the key's luma, chroma 512), 48 pixels in 32
// words; PA16: the Y plane, the Cb/Cr plane and the key plane of 16-bit
// samples in pixel order.
TEST(KwSoftShdConvert, V210AndPa16PlanesHoldThePixelsInTheirLayouts)
{
    EXPECT_EQ(CKwShdConverter::V210RowWords(3840), 2560u);
    EXPECT_EQ(CKwShdConverter::V210RowWords(1900), 1280u);
    EXPECT_EQ(CKwShdConverter::WordsFor(2, 3840, 2160), 2560u * 2160 * 2);
    EXPECT_EQ(CKwShdConverter::WordsFor(3, 3840, 2160), 3840u * 2160 * 3 / 2);
    EXPECT_EQ(CKwShdConverter::WordsFor(3, 1919, 4), 0u);
    EXPECT_EQ(CKwShdConverter::WordsFor(2, 65536, 65536), 0u) << "over the board's 32-bit byte count";

    // Blue, red, white, clear, white at half key, red: fill and key words.
    const uint32_t row[6] = {0xFF0000FF, 0xFFFF0000, 0xFFFFFFFF, 0, 0x80FFFFFF, 0xFFFF0000};
    const auto v = [](uint32_t hi, uint32_t mid, uint32_t lo) { return hi << 20 | mid << 10 | lo; };
    std::vector<uint32_t> fill(32), key(32);
    CKwShdConverter::ReferenceV210Row(row, 6, fill.data(), key.data(), false, 0);
    EXPECT_EQ(fill[0], v(475, 115, 960));   // Cr, Y, Cb of blue
    EXPECT_EQ(fill[1], v(940, 512, 294));   // Y white, Cb white, Y red
    EXPECT_EQ(fill[2], v(512, 64, 512));    // Cb of pixel 4, Y clear, Cr white
    EXPECT_EQ(fill[3], v(294, 512, 940));   // Y red, Cr of pixel 4, its Y
    EXPECT_EQ(key[0], v(512, 940, 512));
    EXPECT_EQ(key[1], v(940, 512, 940));
    EXPECT_EQ(key[2], v(512, 64, 512));
    EXPECT_EQ(key[3], v(940, 512, 503));     // 876 x 128/255 + 64
    EXPECT_EQ(fill[4], v(512, 64, 512)) << "the block's padding is clear";
    std::vector<uint32_t> y(3), c(3), a(3);
    CKwShdConverter::ReferencePa16Row(row, 6, y.data(), c.data(), a.data(), false, 0);
    EXPECT_EQ(y[1], 4096u << 16 | 60160u) << "white then clear";
    EXPECT_EQ(c[1], 32768u << 16 | 32768u);
    EXPECT_EQ(a[1], 0u << 16 | 65535u);
    EXPECT_EQ(a[2], 65535u << 16 | 32896u);  // 65535 x 128/255
    EXPECT_EQ(c[0] & 0xFFFF, 57344u * 1 / 2 + 32768u) << "Cb of blue";

    // Whole frames on every target against the reference rows: a width
    // that leaves a part group and a part block, rows clear again.
    constexpr int w = 100, h = 4;
    std::vector<uint32_t> px(size_t(w * h));
    std::mt19937 rng(3);
    for (uint32_t& p : px) p = rng() | ((rng() & 1) ? 0xFF000000u : 0u);
    CKwShdConverter::CRows covered(size_t(h), {0, w}), none(size_t(h), {0, 0});
    std::vector<uint32_t> clear(px.size(), 0);
    const float fGain = KwShdHlgInverse(0.75f);
    ForEachKernelTarget([&] {
        CKwShdConverter conv;
        for (const int nFormat : {2, 3}) {
            SCOPED_TRACE(nFormat);
            conv.Configure(nFormat, true, fGain);
            for (const std::vector<uint32_t>* pFrame : {&px, &clear}) {
                void* const* pp = conv.Convert(pFrame->data(), w, h, pFrame == &px ? &covered : &none);
                ASSERT_NE(pp, nullptr);
                const auto* p0 = static_cast<const uint32_t*>(pp[0]);
                const auto* p1 = static_cast<const uint32_t*>(pp[1]);
                if (nFormat == 2) {
                    const size_t n = CKwShdConverter::V210RowWords(w);
                    ASSERT_EQ(p1, p0 + n * h);
                    std::vector<uint32_t> f(n), k(n);
                    for (int r = 0; r < h; ++r) {
                        CKwShdConverter::ReferenceV210Row(pFrame->data() + r * w, w, f.data(), k.data(), true, fGain);
                        EXPECT_TRUE(std::equal(f.begin(), f.end(), p0 + size_t(r) * n)) << r;
                        EXPECT_TRUE(std::equal(k.begin(), k.end(), p1 + size_t(r) * n)) << r;
                    }
                } else {
                    ASSERT_EQ(p1, p0 + w * h);
                    std::vector<uint32_t> yy(w / 2), cc(w / 2), aa(w / 2);
                    for (int r = 0; r < h; ++r) {
                        CKwShdConverter::ReferencePa16Row(pFrame->data() + r * w, w, yy.data(), cc.data(), aa.data(),
                                                          true, fGain);
                        EXPECT_TRUE(std::equal(yy.begin(), yy.end(), p0 + r * w / 2)) << r;
                        EXPECT_TRUE(std::equal(cc.begin(), cc.end(), p0 + w * h / 2 + r * w / 2)) << r;
                        EXPECT_TRUE(std::equal(aa.begin(), aa.end(), p1 + r * w / 2)) << r;
                    }
                }
            }
        }
    });
}

// FFmpeg's v210 decoder reads our fill plane back as the Y of every pixel
// and the chroma of every even pixel that the 4:2:2 word form gives.
TEST(KwSoftShdConvert, FfmpegDecodesTheV210Fill)
{
    constexpr int w = 96, h = 4;
    std::vector<uint32_t> px(size_t(w * h));
    std::mt19937 rng(5);
    for (uint32_t& p : px) p = rng() | 0xFF000000u;
    CKwShdConverter conv;
    conv.Configure(2, true, KwShdHlgInverse(0.75f));
    void* const* pp = conv.Convert(px.data(), w, h, nullptr);
    ASSERT_NE(pp, nullptr);
    const std::vector<uint32_t> want = Reference(px, true, KwShdHlgInverse(0.75f));
    CV210Decoded d;
    ASSERT_TRUE(KwDecodeV210(pp[0], CKwShdConverter::V210RowWords(w) * h * 4, w, h, d));
    int nWrong = 0;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const uint32_t* pW = want.data() + r * w;
            nWrong += d.Y(x, r) != Y(pW[x]);
            if (x % 2 == 0) nWrong += d.Cb(x, r) != C(pW[x]) || d.Cr(x, r) != C(pW[x + 1]);
        }
    EXPECT_EQ(nWrong, 0);
}

// The renderer hands a DeckLink or NDI line's plane pair to the board's
// second output; an X.mio line's words and a BGRA line's frame to its
// first.
struct CPairSink {
    static inline int nOutput = -1;
    static inline std::vector<uint32_t> first, second;
    static inline ptrdiff_t nApart = 0;
    static void Take(CKwVac*, int n, void* const* pp)
    {
        constexpr size_t kPlane = 64 * 4;   // v210 words of the 96 x 4 frame below
        nOutput = n;
        const auto* p0 = static_cast<const uint32_t*>(pp[0]);
        const auto* p1 = static_cast<const uint32_t*>(pp[1]);
        first.assign(p0, p0 + kPlane);
        second.assign(p1 ? p1 : p0, (p1 ? p1 : p0) + kPlane);
        nApart = p1 ? p1 - p0 : -1;
    }
};

TEST(KwSoftShdConvert, TheRendererHandsEachFormatToItsOutput)
{
    constexpr int w = 96, h = 4;
    std::vector<uint32_t> px(size_t(w * h));
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 0x010203u);
    KwSetTR57ImageSink(&CPairSink::Take);
    for (const int nFormat : {0, 1, 2}) {
        SCOPED_TRACE(nFormat);
        CKwSoftRender r;
        r.SetViewport(0, 0, w, h);
        ASSERT_EQ(r.SetBGTexture(px.data(), w, h, 32), 1);
        r.SetBGSwitch(1);
        r.ConnectChannel(0, 0, 0);
        r.SetChannelOutput(0, 1);
        CTR57Simple link(reinterpret_cast<CKwVac*>(intptr_t(16)));
        ASSERT_EQ(r.InstanceSHDRender(&link, nFormat != 0, 0.75f, nFormat), 1);
        CPairSink::nOutput = -1;
        r.RenderTick();
        const float fGain = KwShdHlgInverse(0.75f);
        if (nFormat == 2) {
            EXPECT_EQ(CPairSink::nOutput, 2);
            EXPECT_EQ(CPairSink::nApart, 64 * h);
            std::vector<uint32_t> f(64), k(64);
            CKwShdConverter::ReferenceV210Row(px.data(), w, f.data(), k.data(), true, fGain);
            EXPECT_TRUE(std::equal(f.begin(), f.end(), CPairSink::first.begin()));
            EXPECT_TRUE(std::equal(k.begin(), k.end(), CPairSink::second.begin()));
        } else {
            EXPECT_EQ(CPairSink::nOutput, 0);
            EXPECT_EQ(CPairSink::nApart, -1);
            const std::vector<uint32_t> want = nFormat == 0 ? px : Reference(px, true, fGain);
            EXPECT_TRUE(std::equal(CPairSink::first.begin(), CPairSink::first.end(), want.begin()));
        }
    }
    KwSetTR57ImageSink(nullptr);
}

// A caption on the 4K line of the board's 4:2:2:4 mode, through the
// renderer's SHD output into the board's frame queue and out of its OA
// fill: the ring holds the caption's colours, as the board reads our words.
class ShdOnBoard : public CBoardSetupTest {
protected:
    static constexpr int kW = 3840, kH = 2160;
    static inline CMioBase* s_pBoard = nullptr;
    static inline std::vector<uint32_t> s_handed;
    static void ToBoard(CKwVac*, int nOutput, void* const* pp)
    {
        const auto* p = static_cast<const uint32_t*>(pp[0]);
        s_handed.assign(p, p + size_t(kW) * kH);
        s_pBoard->SetImageBuffer(nOutput, static_cast<const unsigned char*>(pp[0]), size_t(kW) * kH * 4);
    }
    // The 4K board's first line on air with the SHD output's frames
    // handed to it, its surfaces of the kind given.
    CMioSession& StartBoard(int nSurfaceKind)
    {
        CMioBase& board = Board(Resolution2160p());
        board.m_b4K = 1;
        board.Set3DPBufFrameMode(true);
        EXPECT_TRUE(board.SetPBuf2SurfaceKind(nSurfaceKind));
        SetUpBoard(false, 4);
        const int32_t codes[4] = {21, 0, 0, 0};
        EXPECT_TRUE(board.SetComposeLayer(0, codes));
        EXPECT_TRUE(board.Play(0, 0));
        s_pBoard = &board;
        KwSetTR57ImageSink(&ToBoard);
        return *board.GetSession(0);
    }
    void TearDown() override
    {
        KwSetTR57ImageSink(nullptr);
        s_pBoard = nullptr;
        s_handed.clear();
        CBoardSetupTest::TearDown();
    }
    // Plays a caption on the line for a few ticks with the SHD output in
    // nFormat; the frame drawn, and the first picture of the fill ring that
    // is not black.
    std::shared_ptr<const CVbPicture> Play(int nFormat, int bHlg, std::vector<uint32_t>& drawnPixels)
    {
        CMioSession& session = StartBoard(nFormat == 1 ? 1 : 0);

        CKwSoftRender r;
        r.SetViewport(0, 0, kW, kH);
        // A lower third: a band of colours with a soft-keyed top edge.
        CKWFrameBuffer pic(480, 60, 0);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 480; ++x)
                pic.GetBufferDWord()[y * 480 + x] = uint32_t(y < 4 ? 0x40 : 0xFF) << 24 | uint32_t(x / 2) << 16 |
                                                    uint32_t(255 - x / 2) << 8 | uint32_t(y * 4);
        CLumora3DCommon& s = *r.Get3DCommon();
        s.MakeNewScene();
        const int nId = s.AddObject(s.GetLayer(0), u"Object_Plain_2DEffect", u"p");
        VYR3D_TEXTURE_HEADER th {};
        th.nBits = 32, th.nCount = 1, th.nWidth = 480, th.nHeight = 60;
        EXPECT_EQ(s.SetTexture(nId, &th, pic.GetBufferByte(), MemReleaseMode_Copy), 1);
        s.Set2DEffectBoundingBox(nId, -240.0f, -400.0f, 240.0f, -340.0f);
        s.Set2DEffectInfo(nId, VYR3D_2DEffect_Type(0), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0));
        r.Switch3DScene(1);
        r.ConnectChannel(0, 0, 0);
        r.SetChannelOutput(0, 1);
        CTR57Simple link(reinterpret_cast<CKwVac*>(intptr_t(16)));
        EXPECT_EQ(r.InstanceSHDRender(&link, bHlg, 0.75f, nFormat), 1);
        CKWFrameBuffer drawn(kW, kH, 1);
        EXPECT_EQ(r.DoCapture(drawn.GetBufferDWord(), kW, kH, -1, 1, 0), 1);
        drawnPixels.assign(drawn.GetBufferDWord(), drawn.GetBufferDWord() + size_t(kW) * kH);
        constexpr int kTicks = 6;
        for (int n = 0; n < kTicks; ++n) {
            r.RenderTick();
            session.CopyStep();
            Clock()->StepUnits(1);
        }
        IMvSdiVideoOutputConnector* pFill = nullptr;
        EXPECT_EQ(session.m_pInputOutput->GetSdiOutputConnectorByBit(session.m_nFillOutput, &pFill), MV_NOERROR);
        std::shared_ptr<const CVbPicture> pShown;
        for (uint64_t u = 0; u < kTicks + 4 && !pShown; ++u) {
            CVbOutputFrame frame;
            if (VbGetOutputFrame(pFill, CVirtualClock::UnitStart(u, 60000, 1001), &frame, 200) != MV_NOERROR) continue;
            const auto& v = frame.pPicture->pixels;
            if (AnyWordSet(v)) pShown = frame.pPicture;
        }
        Clock()->StepUnits(4);
        return pShown;
    }
};

TEST_F(ShdOnBoard, ACaptionReachesTheFillInItsColours)
{
    std::vector<uint32_t> px;
    const std::shared_ptr<const CVbPicture> pShown = Play(1, 1, px);
    // The SHD output hands the reference conversion of the frame drawn.
    const std::vector<uint32_t> want = Reference(px, true, KwShdHlgInverse(0.75f));
    EXPECT_TRUE(s_handed == want);
    ASSERT_TRUE(pShown);
    ASSERT_EQ(pShown->nWidth, uint32_t(kW));
    // The board reads the words back into colour with its own matrix; its
    // fill shows every caption row as that reading of our words.
    std::vector<uint32_t> back(kW);
    int nRows = 0;
    for (uint32_t y = 0; y < uint32_t(kH); ++y) {
        const uint32_t* pRow = px.data() + size_t(y) * kW;
        if (std::all_of(pRow, pRow + kW, [](uint32_t p) { return p == 0; })) continue;
        ++nRows;
        VbYuv10ToArgbRowScalar(want.data() + size_t(y) * kW, back.data(), kW, VbMatrixFor(0));
        ASSERT_TRUE(std::equal(back.begin(), back.end(), pShown->Row(y))) << "row " << y;
    }
    EXPECT_GT(nRows, 100);
}

// A caption that stays, one that moves and then shrinks to nothing, and
// frames with nothing, through the SHD output's told rows into the board:
// the line's fill and key (every word of its picture) show each frame as
// the whole copy of every frame shows it, while the board writes fewer
// than half the words. The same ticks run three times: the conversion
// written straight into the board's surfaces (no copy made), the
// converter's words copied over their told rows, then whole copies; the
// empty ticks around each run make their starts alike. The board's mixer
// is not told the rows, so that it reads every word the surfaces hold.
TEST_F(ShdOnBoard, ToldRowsGiveTheLineTheFramesOfWholeCopies)
{
    CMioSession& session = StartBoard(1);
    CKw3DPBuf2& ring = *session.GetMioThread()->Get3DPBuf2();

    CKwSoftRender r;
    r.SetViewport(0, 0, kW, kH);
    r.ConnectChannel(0, 0, 0);
    r.SetChannelOutput(0, 1);
    CTR57Simple link(reinterpret_cast<CKwVac*>(intptr_t(16)));
    ASSERT_EQ(r.InstanceSHDRender(&link, 0, 0.75f, 1), 1);
    // Keys of every kind, a clear column inside the caption.
    CKWFrameBuffer still(480, 60, 0), moving(300, 200, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 480; ++x)
            still.GetBufferDWord()[y * 480 + x] = uint32_t(y < 4 ? 0x40 : 0xFF) << 24 | uint32_t(x / 2) << 16 | uint32_t(y * 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            moving.GetBufferDWord()[y * 300 + x] = x == 150 ? 0u : uint32_t((x + y) & 0xFF) << 24 | uint32_t(x) << 8 | uint32_t(y);
    CLumora3DCommon& s = *r.Get3DCommon();
    const auto put = [&](CKWFrameBuffer& fb, float x0, float y0, float x1, float y1) {
        const int nId = s.AddObject(s.GetLayer(0), u"Object_Plain_2DEffect", u"p");
        VYR3D_TEXTURE_HEADER th {};
        th.nBits = 32, th.nCount = 1, th.nWidth = int32_t(fb.GetWidth()), th.nHeight = int32_t(fb.GetHeight());
        EXPECT_EQ(s.SetTexture(nId, &th, fb.GetBufferByte(), MemReleaseMode_Copy), 1);
        s.Set2DEffectBoundingBox(nId, x0, y0, x1, y1);
        s.Set2DEffectInfo(nId, VYR3D_2DEffect_Type(0), VYR3D_2DEffect_Direction(0), VYR3D_2DEffect_Take(0));
    };
    constexpr int kEmpty = 5, kCaption = 14, kPass = kEmpty + kCaption + 8;
    IMvSdiVideoOutputConnector* pFill = nullptr;
    IMvSdiVideoOutputConnector* pKey = nullptr;
    ASSERT_EQ(session.m_pInputOutput->GetSdiOutputConnectorByBit(session.m_nFillOutput, &pFill), MV_NOERROR);
    if (session.m_nKeyOutput != 0) session.m_pInputOutput->GetSdiOutputConnectorByBit(session.m_nKeyOutput, &pKey);
    // Each unit's pictures as they leave, hashed over every word (by the
    // standard library's optimised hash: this file builds unoptimised, and
    // a word-by-word loop here was most of the case's time).
    std::vector<uint64_t> seen;
    uint64_t nUnit = 0;
    const auto read = [&](uint64_t nUpTo) {
        for (; nUnit < nUpTo; ++nUnit)
            for (IMvSdiVideoOutputConnector* pRing : {pFill, pKey}) {
                if (!pRing) continue;
                CVbOutputFrame frame;
                uint64_t h = 0;
                if (VbGetOutputFrame(pRing, CVirtualClock::UnitStart(nUnit, 60000, 1001), &frame, 200) == MV_NOERROR
                    && frame.pPicture) {
                    const std::vector<uint32_t>& v = frame.pPicture->pixels;
                    h = std::hash<std::string_view>()(
                            std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(uint32_t))) | 1;
                }
                seen.push_back(h);
            }
    };
    ring.SetRowsUntoldForTest(true);
    constexpr int kPasses = 3;
    uint64_t nWords[kPasses] = {}, nCopied[kPasses] = {};
    for (int nPass = 0; nPass < kPasses; ++nPass) {
        ring.SetWritersRefusedForTest(nPass == 1);
        ring.SetWholeCopiesForTest(nPass == 2);
        const uint64_t nBefore = ring.WordsWrittenForTest();
        const uint64_t nCopiedBefore = KwFramePassBytes(kKwPassQueueCopy) + KwFramePassBytes(kKwPassQueueWhole);
        for (int n = 0; n < kPass; ++n) {
            s.MakeNewScene();
            const int k = n - kEmpty;
            if (k >= 0 && k < kCaption) {
                put(still, -240.0f, -400.0f, 240.0f, -340.0f);
                // Moves for half the run, then shrinks until it is gone.
                const float x = -1500.0f + 97.0f * float(k), y = 600.0f - 53.0f * float(k);
                const float fSize = k < kCaption / 2 ? 1.0f : float(kCaption - 2 - k) / float(kCaption / 2);
                if (fSize > 0) put(moving, x, y - 400.0f * fSize, x + 600.0f * fSize, y);
            }
            r.Switch3DScene(1);
            r.RenderTick();
            session.CopyStep();
            Clock()->StepUnits(1);
            read(uint64_t(nPass * kPass + n) - std::min<uint64_t>(uint64_t(nPass * kPass + n), 3));
        }
        nWords[nPass] = ring.WordsWrittenForTest() - nBefore;
        nCopied[nPass] = KwFramePassBytes(kKwPassQueueCopy) + KwFramePassBytes(kKwPassQueueWhole) - nCopiedBefore;
    }
    ring.SetWritersRefusedForTest(false);
    ring.SetWholeCopiesForTest(false);
    ring.SetRowsUntoldForTest(false);
    Clock()->StepUnits(4);
    read(kPasses * kPass);
    Clock()->StepUnits(4);
    // The first unit comes before any frame, the last few before the
    // tail's empty frames are taken.
    const size_t nPerUnit = pKey ? 2 : 1;
    ASSERT_EQ(seen.size(), size_t(kPasses * kPass) * nPerUnit);
    const auto units = [&](int nFrom, int nTo) {
        return std::vector<uint64_t>(seen.begin() + ptrdiff_t(size_t(nFrom) * nPerUnit),
                                     seen.begin() + ptrdiff_t(size_t(nTo) * nPerUnit));
    };
    const std::vector<uint64_t> whole = units(2 * kPass + 1, 3 * kPass - 4);
    EXPECT_EQ(units(1, kPass - 4), whole) << "written into the surfaces";
    EXPECT_EQ(units(kPass + 1, 2 * kPass - 4), whole) << "copied over the told rows";
    EXPECT_EQ(std::count(whole.begin(), whole.end(), 0u), 0) << "a unit left no picture";
    std::vector<uint64_t> distinct = whole;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_GE(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), ptrdiff_t(kCaption));
    EXPECT_LT(nWords[0], nWords[2] / 2);
    EXPECT_LT(nWords[1], nWords[2] / 2);
    EXPECT_EQ(nCopied[0], 0u) << "the board copied a frame the converter could write in place";
    EXPECT_GT(nCopied[1], 0u);
}

// A 4K line's queue prepared as its output opens: the surfaces its frames
// go through are all made then, and none while the line's first frames go
// out (the renderer hands them over on its real-time thread).
TEST_F(ShdOnBoard, APreparedQueueMakesNoSurfaceOnAir)
{
    CMioSession& session = StartBoard(1);
    uint32_t nFree = 0, nInUse = 0, nMaximum = 0;
    ASSERT_EQ(session.m_pEngineManager->GetSurfacePool(CEngineManager::k4224P)->GetCounts(&nFree, &nInUse, &nMaximum),
              MV_NOERROR);
    ASSERT_GT(nMaximum, 1u);
    const uint32_t nBefore = VbPoolBuffersMade();
    s_pBoard->Prepare3dBuffer(0);
    const uint32_t nPrepared = VbPoolBuffersMade();
    EXPECT_EQ(nPrepared - nBefore, nMaximum);
    // A frame of words each tick, more ticks than the queue holds.
    std::vector<uint32_t> frame(size_t(kW) * kH, CKw3DPBuf2::ClearWord(1));
    for (int n = 0; n < 8; ++n) {
        frame[size_t(n) * kW] = 0x12345u + uint32_t(n);
        ASSERT_EQ(s_pBoard->SetImageBuffer(0, reinterpret_cast<const unsigned char*>(frame.data()), frame.size() * 4), 0);
        session.CopyStep();
        Clock()->StepUnits(1);
    }
    EXPECT_EQ(VbPoolBuffersMade(), nPrepared);
    Clock()->StepUnits(4);
}

// Lines in the board's BGRA mode take the frames as drawn.
TEST_F(ShdOnBoard, FormatZeroHandsTheFrameAsDrawn)
{
    std::vector<uint32_t> px;
    EXPECT_TRUE(Play(0, 0, px));
    EXPECT_TRUE(s_handed == px);
}

} // namespace
