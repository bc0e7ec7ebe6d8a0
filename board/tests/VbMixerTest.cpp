#include "outside/vboard/VbMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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
    // come back to it, with its rows' spans: what a row held outside its
    // new span must be cleared.
    std::vector<uint32_t> reused(size_t(W) * H, 0);
    std::vector<IMvSurfaceClearRows::CSpan> rowSpans(H, {0, 0});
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
        VbMixRows(job, reused.data(), 0, 3, rowSpans.data());
        VbMixRows(job, reused.data(), 3, H, rowSpans.data());
        EXPECT_EQ(reused, want);
        // Each row's span holds every word of it that is not 0.
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x)
                if (x < rowSpans[y].nFirst || x >= rowSpans[y].nEnd) { EXPECT_EQ(want[size_t(y) * W + x], 0u) << y << "," << x; }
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

namespace {

// A caption layer of a word a pixel (ARGB, or 10-bit 4:2:2:4): its clear
// word but on some lines, and what its writer tells of them: lines wholly
// clear, spans fitting a drawn run (odd ends among them, clear words inside
// it), spans wider than the run, whole lines.
struct CToldLayer {
    uint32_t nWidth, nHeight;
    bool bYuv;
    std::vector<uint32_t> words;
    std::shared_ptr<CVbClearRows> pTold = std::make_shared<CVbClearRows>();

    CToldLayer(uint32_t w, uint32_t h, bool bYuvLayer, uint32_t nWord, std::mt19937& rng)
        : nWidth(w), nHeight(h), bYuv(bYuvLayer), words(size_t(w) * h, nWord)
    {
        pTold->nWord = nWord;
        for (uint32_t y = 0; y < h; ++y) {
            const uint32_t nShape = rng() % 5;
            if (nShape == 0) {
                pTold->spans.push_back({0, 0});
                continue;
            }
            const uint32_t x0 = uint32_t(rng() % w), x1 = std::min<uint32_t>(w, x0 + 1 + uint32_t(rng() % (w / 2)));
            for (uint32_t x = x0; x < x1; ++x) {
                uint32_t& p = words[size_t(y) * w + x];
                if (rng() % 6 == 0) continue;   // the clear word inside the run
                p = bYuv ? (rng() % 3 == 0 ? 0x3FF00000u : 0u) | (rng() & 0x3FFFFFFF) : RandomPixel(rng);
            }
            if (nShape == 1) pTold->spans.push_back({x0, x1});
            else if (nShape == 2) pTold->spans.push_back({x0 > 3 ? x0 - 3 : 0, std::min(w, x1 + 2)});
            else if (nShape == 3) pTold->spans.push_back({0, w});
            else pTold->spans.push_back({x0, w});
        }
    }
    CVbSurface::CView View(uint32_t ePolarity)
    {
        return {reinterpret_cast<uint8_t*>(words.data()), nWidth, nHeight, nWidth * 4, bYuv ? 10u : 8u,
                bYuv ? keMvSurfaceFormatYUAYVA4224 : keMvSurfaceFormatARGBGraphic, ePolarity,
                keMvColorimetryITUR_BT_709, true};
    }
};

} // namespace

// A mix whose inputs' lines were told equals, word for word, the mix that
// reads every line: random jobs of one to four caption layers over every
// base, at levels a multiply gives and ones the table does, shaped, fully
// keyed (whose nothing is opaque black, so that its spans must not serve),
// frames, fields and field pairs, inputs narrower and shorter than the
// output, and layers whose clear word is not nothing (a key of 0 on
// white) or whose spans are of another count, and layers without a
// surface. A span told narrower than what was drawn shows in the mix: the
// spans are what is read.
TEST(VbMixer, ToldLinesMixAsEveryLineRead)
{
    constexpr uint32_t W = 83, H = 12;
    constexpr uint32_t kYuvClear = 512u << 10 | 64u;
    std::mt19937 rng(41);
    std::vector<std::unique_ptr<CToldLayer>> layers;
    const auto layer = [&](uint32_t w, uint32_t h, bool bYuv, uint32_t nWord) {
        layers.push_back(std::make_unique<CToldLayer>(w, h, bYuv, nWord, rng));
        return layers.back().get();
    };
    CToldLayer* pArgb = layer(W, H, false, 0);
    CToldLayer* pArgb2 = layer(W, H, false, 0);
    CToldLayer* pArgbNarrow = layer(W - 9, H - 3, false, 0);
    CToldLayer* pYuv = layer(W, H, true, kYuvClear);
    CToldLayer* pYuvNarrow = layer(W - 10, H, true, kYuvClear);   // odd: a lone last pixel
    CToldLayer* pTop = layer(W, H / 2, false, 0);
    CToldLayer* pBottom = layer(W, H / 2, true, kYuvClear);
    CToldLayer* pField = layer(W, H / 2, true, kYuvClear);
    CToldLayer* pWhiteClear = layer(W, H, false, 0x00FFFFFFu);
    CToldLayer* pBlackClear = layer(W, H, true, 0);
    CToldLayer* pShortTold = layer(W, H, false, 0);
    pShortTold->pTold->spans.pop_back();
    CVbPicture background;
    background.nWidth = W - 20;
    background.nHeight = H - 2;
    background.pixels = CLayer(background.nWidth, background.nHeight, rng).pixels;

    struct CShape {
        std::vector<CToldLayer*> views;
        uint32_t ePolarity;
    };
    const CShape shapes[] = {
        {{pArgb}, keMvPolarityProgressiveFrame},      {{pArgb2}, keMvPolarityProgressiveFrame},
        {{pArgbNarrow}, keMvPolarityProgressiveFrame}, {{pYuv}, keMvPolarityProgressiveFrame},
        {{pYuvNarrow}, keMvPolarityProgressiveFrame},  {{pTop, pBottom}, keMvPolarityFirstField},
        {{pField}, keMvPolarityFirstField},            {{pWhiteClear}, keMvPolarityProgressiveFrame},
        {{pBlackClear}, keMvPolarityProgressiveFrame}, {{pShortTold}, keMvPolarityProgressiveFrame},
        {{}, keMvPolarityProgressiveFrame},   // a layer with nothing on it yet
    };
    const double aLevels[] = {1.0, 1.0, 0.5, 0.25, 0.0021, 0.7};
    std::vector<uint32_t> reused(size_t(W) * H, 0);
    std::vector<IMvSurfaceClearRows::CSpan> rowSpans(H, {0, 0});
    for (int nJob = 0; nJob < 400; ++nJob) {
        SCOPED_TRACE(nJob);
        CVbMixJob told, whole;
        told.nWidth = whole.nWidth = W;
        told.nHeight = whole.nHeight = H;
        told.eBase = whole.eBase = static_cast<EVbMixBase>(nJob % 3);
        told.background.pPicture = whole.background.pPicture = &background;
        const int nInputs = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < nInputs; ++i) {
            const CShape& shape = shapes[rng() % std::size(shapes)];
            CVbMixInput in;
            in.dLevel = aLevels[rng() % std::size(aLevels)];
            in.bAlpha = rng() % 6 != 0;
            in.bShaped = rng() % 4 == 0;
            in.nViews = static_cast<int>(shape.views.size());
            for (size_t k = 0; k < shape.views.size(); ++k) in.aView[k] = shape.views[k]->View(shape.ePolarity);
            whole.inputs.push_back(in);
            for (size_t k = 0; k < shape.views.size(); ++k) in.aClearRows[k] = shape.views[k]->pTold;
            told.inputs.push_back(in);
        }
        std::vector<uint32_t> want(size_t(W) * H, 0x12345678u);
        VbMixRows(whole, want.data(), 0, H);
        ForEachKernelTarget([&] {
            std::vector<uint32_t> out(size_t(W) * H, 0x12345678u);
            VbMixRows(told, out.data(), 0, 5);
            VbMixRows(told, out.data(), 5, H);
            ASSERT_EQ(out, want);
        });
        VbMixRows(told, reused.data(), 0, H, rowSpans.data());
        ASSERT_EQ(reused, want);
    }

    // A lie: one drawn pixel left out of its line's span, over nothing.
    CToldLayer& lied = *pArgb;
    uint32_t nLine = 0;
    while (nLine < H && (lied.pTold->spans[nLine].nFirst >= lied.pTold->spans[nLine].nEnd
                         || lied.words[size_t(nLine) * W + lied.pTold->spans[nLine].nFirst] == 0))
        ++nLine;
    ASSERT_LT(nLine, H);
    CVbMixJob job;
    job.nWidth = W;
    job.nHeight = H;
    CVbMixInput in;
    in.nViews = 1;
    in.aView[0] = lied.View(keMvPolarityProgressiveFrame);
    job.inputs.push_back(in);
    std::vector<uint32_t> truth(size_t(W) * H), lie(size_t(W) * H);
    VbMixRows(job, truth.data(), 0, H);
    auto pLie = std::make_shared<CVbClearRows>(*lied.pTold);
    ++pLie->spans[nLine].nFirst;
    job.inputs[0].aClearRows[0] = pLie;
    VbMixRows(job, lie.data(), 0, H);
    EXPECT_NE(lie, truth);
}
