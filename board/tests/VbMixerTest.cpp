#include "outside/vboard/VbMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "raster/KWPixelKernels.h"
#include "raster/tests/KernelTargets.h"
#include "outside/vboard/VbConvert.h"

namespace {

// Pixels whose keys hit every branch of the rules.
uint32_t RandomPixel(std::mt19937& rng)
{
    static constexpr uint32_t aAlpha[] = {0, 0, 1, 2, 127, 128, 200, 254, 255, 255};
    const uint32_t a = rng() % 3 == 0 ? rng() & 0xFF : aAlpha[rng() % std::size(aAlpha)];
    return a << 24 | (rng() % 8 == 0 ? 0 : rng() & 0xFFFFFF);
}

// An ARGB surface the test owns.
struct CLayer {
    uint32_t nWidth = 0, nHeight = 0;
    std::vector<uint32_t> pixels;
    CLayer(uint32_t w, uint32_t h, std::mt19937& rng) : nWidth(w), nHeight(h), pixels(size_t(w) * h)
    {
        for (auto& p : pixels) p = RandomPixel(rng);
    }
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * nWidth + x]; }
    CVbSurface::CView View(uint32_t ePolarity)
    {
        if (bYuv)
            return {reinterpret_cast<uint8_t*>(pixels.data()), nWidth, nHeight, nWidth * 4, 10,
                    keMvSurfaceFormatYUAYVA4224, ePolarity, keMvColorimetryITUR_BT_709, true};
        return {reinterpret_cast<uint8_t*>(pixels.data()), nWidth, nHeight, nWidth * 4, 8,
                keMvSurfaceFormatARGBGraphic, ePolarity, keMvColorimetryITUR_BT_709, true};
    }
    // 10-bit 4:2:2:4 words instead, with runs of 0 as a cleared frame has.
    void MakeYuv(std::mt19937& rng)
    {
        bYuv = true;
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i / 20) % 2 ? 0 : rng() & 0x3FFFFFFF;
    }
    // The row as ARGB pixels.
    std::vector<uint32_t> Row(uint32_t y) const
    {
        std::vector<uint32_t> row(pixels.begin() + ptrdiff_t(y) * nWidth, pixels.begin() + ptrdiff_t(y + 1) * nWidth);
        if (bYuv) {
            std::vector<uint32_t> argb(nWidth);
            VbYuv10ToArgbRowScalar(row.data(), argb.data(), nWidth, VbMatrixFor(keMvColorimetryITUR_BT_709));
            return argb;
        }
        return row;
    }
    bool bYuv = false;
};

// The mixer's rules one pixel at a time.
uint32_t Keyed(uint32_t p, const CVbMixInput& in)
{
    if (!in.bAlpha) return p | 0xFF000000u;
    const uint32_t a = p >> 24;
    if (in.bShaped && a != 0 && a != 255) {
        uint32_t out = a << 24;
        for (int sh = 0; sh < 24; sh += 8) out |= std::min<uint32_t>(255, (((p >> sh) & 0xFF) * 255 + a / 2) / a) << sh;
        p = out;
    }
    const double d = std::clamp(std::isnan(in.dLevel) ? 0.0 : in.dLevel, 0.0, 1.0);
    return (p & 0xFFFFFF) | static_cast<uint32_t>(std::floor(a * d + 0.5)) << 24;
}

// The input's pixel under output pixel (x, y), false where it has none.
bool InputPixel(const CVbMixInput& in, const std::vector<CLayer*>& views, const CLayer* pPicture, uint32_t x,
                uint32_t y, uint32_t& p)
{
    const CLayer* pLayer = pPicture;
    uint32_t nLine = y;
    if (!pLayer) {
        pLayer = views[in.nViews == 2 ? y & 1 : 0];
        if (in.nViews == 2 || in.aView[0].ePolarity == keMvPolarityFirstField) nLine = y >> 1;
    }
    if (x >= pLayer->nWidth || nLine >= pLayer->nHeight) return false;
    p = pLayer->Row(nLine)[x];
    return true;
}

uint32_t Lerp(uint32_t p, uint32_t q, uint32_t f)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= ((((p >> sh) & 0xFF) * (256 - f) + ((q >> sh) & 0xFF) * f + 128) >> 8) << sh;
    return out;
}

// Sample centres mapped onto each other, edges held.
void Taps(uint32_t d, uint32_t nFrom, uint32_t nTo, uint32_t& n0, uint32_t& n1, uint32_t& f)
{
    const double c = std::clamp((d + 0.5) * nFrom / nTo - 0.5, 0.0, nFrom - 1.0);
    n0 = static_cast<uint32_t>(c);
    n1 = std::min(n0 + 1, nFrom - 1);
    f = static_cast<uint32_t>(std::lround((c - n0) * 256.0));
}

} // namespace

// Every kind of input over every base, on each vector target: levels whose
// key a multiply gives and ones that need the table, levels out of range,
// keyless and shaped inputs, inputs narrower and shorter than the output,
// field pairs and pictures. The width ends inside a vector.
TEST(VbMixer, MixedRowsFollowThePixelRules)
{
    constexpr uint32_t W = 37, H = 6;
    std::mt19937 rng(29);
    CLayer a(W, H, rng), b(W, H, rng), c(20, H, rng), d(W, 4, rng), top(W, H / 2, rng), bottom(W, H / 2, rng);
    CLayer background(30, 5, rng), shaped(W, H, rng), field(W + 3, H / 2, rng), pictureLayer(33, H, rng);
    CLayer yuv(W, H, rng), yuvNarrow(26, H, rng);
    yuv.MakeYuv(rng);
    yuvNarrow.MakeYuv(rng);
    // 4:2:2:4 caption rows: each row one word throughout, words that read
    // as pixels of 0 (key 0 or 2 on black, a Cb/Cr of 511) and ones that
    // do not (0, key 3), and clear rows but for their first or last word
    // (the widths are odd: the last pixel is a lone one).
    constexpr uint32_t kClear = 512u << 10 | 64u, kWhite = 0x3FF00000u | 512u << 10 | 940u;
    CLayer yuvRuns(W, H, rng), yuvRunsNarrow(25, H, rng);
    for (CLayer* p : {&yuvRuns, &yuvRunsNarrow}) {
        p->MakeYuv(rng);
        const uint32_t aRows[H] = {kClear, kClear | 2u << 20, 0, 511u << 10 | 64u, kClear | 3u << 20, kClear};
        for (uint32_t y = 0; y < H; ++y) std::fill_n(p->pixels.begin() + ptrdiff_t(y) * p->nWidth, p->nWidth, aRows[y]);
    }
    yuvRuns.pixels[0] = kWhite;
    yuvRunsNarrow.pixels[size_t(5) * 25 + 24] = kWhite;
    // Caption layers: rows of nothing among drawn ones, and rows empty but
    // for one pixel in a block or in the tail of the row.
    CLayer sparse(W, H, rng), sparseNarrow(20, H, rng);
    for (CLayer* p : {&sparse, &sparseNarrow})
        for (uint32_t y : {0u, 2u, 4u, 5u}) std::fill_n(p->pixels.begin() + ptrdiff_t(y) * p->nWidth, p->nWidth, 0u);
    sparse.pixels[4 * W + W - 1] = 0x00000001u;
    sparse.pixels[5 * W + 20] = 0x80FF0000u;
    auto asPicture = [](const CLayer& layer) {
        CVbPicture picture;
        picture.nWidth = layer.nWidth;
        picture.nHeight = layer.nHeight;
        picture.pixels = layer.pixels;
        return picture;
    };
    const CVbPicture picture = asPicture(pictureLayer), backgroundPicture = asPicture(background);

    struct CIn {
        std::vector<CLayer*> views;
        uint32_t ePolarity;
        double dLevel;
        bool bAlpha, bShaped, bPicture;
    };
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        EVbMixBase eBase;
        std::vector<CIn> inputs;
    } cases[] = {
        {"levels over black", EVbMixBase::Black,
         {{{&a}, keMvPolarityProgressiveFrame, 1.0, true, false, false},
          {{&b}, keMvPolarityProgressiveFrame, 0.5, true, false, false},
          {{&a}, keMvPolarityProgressiveFrame, 0.0021, true, false, false},   // a level the table gives
          {{&b}, keMvPolarityProgressiveFrame, 0.7, true, false, false}}},
        {"levels out of range over transparent", EVbMixBase::Transparent,
         {{{&a}, keMvPolarityProgressiveFrame, 1.5, true, false, false},
          {{&b}, keMvPolarityProgressiveFrame, -0.25, true, false, false},
          {{&d}, keMvPolarityProgressiveFrame, kNan, true, false, false},
          {{&c}, keMvPolarityProgressiveFrame, 0.25, true, false, false}}},
        {"keyless and shaped inputs", EVbMixBase::Transparent,
         {{{&c}, keMvPolarityProgressiveFrame, 0.5, false, false, false},
          {{&shaped}, keMvPolarityProgressiveFrame, 1.0, true, true, false},
          {{&shaped}, keMvPolarityProgressiveFrame, 0.3, true, true, false},
          {{&d}, keMvPolarityProgressiveFrame, 1.0, false, true, false}}},
        // The first input over a transparent row is made in the row itself.
        {"shaped, table-keyed and 4:2:2:4 inputs first over transparent", EVbMixBase::Transparent,
         {{{&shaped}, keMvPolarityProgressiveFrame, 1.0, true, true, false},
          {{&yuv}, keMvPolarityProgressiveFrame, 1.0, true, false, false}}},
        {"shorter and narrower inputs first over transparent", EVbMixBase::Transparent,
         {{{&d}, keMvPolarityProgressiveFrame, 0.5, true, false, false},
          {{&d}, keMvPolarityProgressiveFrame, 0.7, true, false, false},
          {{&yuvNarrow}, keMvPolarityProgressiveFrame, 1.0, true, true, false},
          {{&c}, keMvPolarityProgressiveFrame, 0.7, true, false, false},
          {{&a}, keMvPolarityProgressiveFrame, 0.5, true, false, false}}},
        // A row that is one input's own goes out from the input's memory.
        {"an input alone over transparent", EVbMixBase::Transparent,
         {{{&sparse}, keMvPolarityProgressiveFrame, 1.0, true, false, false}}},
        {"a narrower keyless input over an input's own row", EVbMixBase::Transparent,
         {{{&a}, keMvPolarityProgressiveFrame, 1.0, true, false, false},
          {{&c}, keMvPolarityProgressiveFrame, 0.5, false, false, false}}},
        {"a 4:2:2:4 input alone over transparent", EVbMixBase::Transparent,
         {{{&yuvNarrow}, keMvPolarityProgressiveFrame, 1.0, true, false, false}}},
        {"rows of nothing first and later over transparent", EVbMixBase::Transparent,
         {{{&sparse}, keMvPolarityProgressiveFrame, 1.0, true, false, false},
          {{&sparseNarrow}, keMvPolarityProgressiveFrame, 0.0021, true, false, false},
          {{&sparse}, keMvPolarityProgressiveFrame, 0.5, true, true, false},
          {{&sparseNarrow}, keMvPolarityProgressiveFrame, 1.0, false, false, false},
          {{&sparse}, keMvPolarityProgressiveFrame, 0.7, true, false, false}}},
        {"rows of nothing at a level first over transparent", EVbMixBase::Transparent,
         {{{&sparseNarrow}, keMvPolarityProgressiveFrame, 0.5, true, false, false},
          {{&sparse}, keMvPolarityProgressiveFrame, 1.0, true, true, false}}},
        {"rows of nothing over black", EVbMixBase::Black,
         {{{&sparse}, keMvPolarityProgressiveFrame, 1.0, true, false, false},
          {{&sparseNarrow}, keMvPolarityProgressiveFrame, 0.5, true, true, false}}},
        // A row of a word that reads as 0 is a row of nothing.
        {"4:2:2:4 rows of one word alone over transparent", EVbMixBase::Transparent,
         {{{&yuvRunsNarrow}, keMvPolarityProgressiveFrame, 1.0, true, false, false}}},
        {"4:2:2:4 rows of one word first and later over transparent", EVbMixBase::Transparent,
         {{{&yuvRuns}, keMvPolarityProgressiveFrame, 1.0, true, false, false},
          {{&yuvRunsNarrow}, keMvPolarityProgressiveFrame, 0.5, true, true, false},
          {{&yuvRuns}, keMvPolarityProgressiveFrame, 0.0021, true, false, false}}},
        {"4:2:2:4 rows of one word alone and keyless over black", EVbMixBase::Black,
         {{{&yuvRunsNarrow}, keMvPolarityProgressiveFrame, 1.0, true, false, false},
          {{&yuvRuns}, keMvPolarityProgressiveFrame, 1.0, false, false, false}}},
        {"4:2:2:4 rows of one word over a picture", EVbMixBase::Picture,
         {{{&yuvRuns}, keMvPolarityProgressiveFrame, 0.7, true, false, false}}},
        {"fields and pictures over a smaller picture", EVbMixBase::Picture,
         {{{&top, &bottom}, keMvPolarityFirstField, 0.5, true, false, false},
          {{&field}, keMvPolarityFirstField, 1.0, true, false, false},
          {{}, 0, 0.75, true, false, true}}},
    };
    // One output picture through all the cases, as the mixer's pictures
    // come back to it, with its rows' clear flags: a row that held a
    // picture must be cleared when it mixes to nothing.
    std::vector<uint32_t> reused(size_t(W) * H, 0);
    std::vector<uint8_t> clearRows(H, 1);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        CVbMixJob job;
        job.nWidth = W;
        job.nHeight = H;
        job.eBase = tc.eBase;
        job.background.pPicture = &backgroundPicture;
        for (const CIn& in : tc.inputs) {
            CVbMixInput mix;
            mix.dLevel = in.dLevel;
            mix.bAlpha = in.bAlpha;
            mix.bShaped = in.bShaped;
            if (in.bPicture) mix.pPicture = &picture;
            mix.nViews = static_cast<int>(in.views.size());
            for (size_t k = 0; k < in.views.size(); ++k) mix.aView[k] = in.views[k]->View(in.ePolarity);
            job.inputs.push_back(mix);
        }
        std::vector<uint32_t> want(size_t(W) * H);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                uint32_t out = tc.eBase == EVbMixBase::Transparent ? 0 : 0xFF000000u;
                if (tc.eBase == EVbMixBase::Picture && x < background.nWidth && y < background.nHeight)
                    out = background.At(x, y);
                for (size_t i = 0; i < job.inputs.size(); ++i) {
                    uint32_t p = 0;
                    if (InputPixel(job.inputs[i], tc.inputs[i].views, tc.inputs[i].bPicture ? &pictureLayer : nullptr, x,
                                   y, p))
                        out = KwCompositePixel(Keyed(p, job.inputs[i]), out);
                }
                want[size_t(y) * W + x] = out;
            }
        ForEachKernelTarget([&] {
            std::vector<uint32_t> out(size_t(W) * H, 0x12345678u);
            VbMixRows(job, out.data(), 0, 2);
            VbMixRows(job, out.data(), 2, H);
            ASSERT_EQ(out, want);
        });
        VbMixRows(job, reused.data(), 0, 3, clearRows.data());
        VbMixRows(job, reused.data(), 3, H, clearRows.data());
        EXPECT_EQ(reused, want);
        for (uint32_t y = 0; y < H; ++y) {
            const bool bClear = std::all_of(want.begin() + ptrdiff_t(y) * W, want.begin() + ptrdiff_t(y + 1) * W,
                                            [](uint32_t p) { return p == 0; });
            EXPECT_EQ(clearRows[y] != 0, bClear) << "row " << y;
        }
    }
}

// Scaling down, up, to odd sizes and from rectangles reaching past the
// source, on one thread and on two, gives the blend of the four nearest
// samples and transparent black around the rectangle.
TEST(VbMixer, TransformedPicturesBlendTheNearestSamples)
{
    std::mt19937 rng(31);
    CVbPicture source, destination;
    source.nWidth = 41;
    source.nHeight = 23;
    source.pixels = CLayer(41, 23, rng).pixels;
    destination.nWidth = 50;
    destination.nHeight = 30;
    const struct { SMvRectangle rSource, rDestination; } cases[] = {
        {{0, 0, 41, 23}, {5, 3, 25, 14}},     // about half size
        {{3, 2, 13, 9}, {0, 0, 50, 30}},      // enlarged
        {{-4, 1, 45, 20}, {7, 2, 44, 29}},    // clipped to the source
        {{0, 0, 41, 23}, {30, 20, 60, 40}},   // clipped to the destination
        {{1, 1, 2, 2}, {2, 2, 19, 5}},        // one sample
    };
    CKwRowSplitter splitter("test-dve");
    for (const auto& tc : cases) {
        SMvRectangle rs = tc.rSource, rd = tc.rDestination;
        ASSERT_TRUE(VbClipRectangle(rs, source.nWidth, source.nHeight));
        ASSERT_TRUE(VbClipRectangle(rd, destination.nWidth, destination.nHeight));
        const uint32_t sw = rs.right - rs.left, sh = rs.bottom - rs.top;
        const uint32_t dw = rd.right - rd.left, dh = rd.bottom - rd.top;
        std::vector<uint32_t> want(size_t(50) * 30, 0);
        for (uint32_t y = 0; y < dh; ++y)
            for (uint32_t x = 0; x < dw; ++x) {
                uint32_t x0, x1, fx, y0, y1, fy;
                Taps(x, sw, dw, x0, x1, fx);
                Taps(y, sh, dh, y0, y1, fy);
                const uint32_t* p0 = source.Row(rs.top + y0) + rs.left;
                const uint32_t* p1 = source.Row(rs.top + y1) + rs.left;
                want[size_t(rd.top + y) * 50 + rd.left + x] = Lerp(Lerp(p0[x0], p0[x1], fx), Lerp(p1[x0], p1[x1], fx), fy);
            }
        ForEachKernelTarget([&] {
            for (bool bSplit : {false, true}) {
                SCOPED_TRACE(bSplit ? "two threads" : "one thread");
                destination.pixels.assign(want.size(), 0xABCDEF01u);
                VbTransformPicture(source, tc.rSource, destination, tc.rDestination, splitter, bSplit);
                ASSERT_EQ(destination.pixels, want);
            }
        });
    }
}
