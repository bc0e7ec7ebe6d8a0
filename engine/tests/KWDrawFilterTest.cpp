/*
 * Checks a multi-stage filter for pictures and coverage bitmaps, first against small results
 * worked out by hand, then against slow reference code written here. The helpers turn plain
 * vectors into bitmaps and frame buffers and back, so a test builds its input, runs a filter in
 * place and compares vectors. The second half pads the picture and blurs it pixel by pixel, and
 * demands exactly the same bytes from the fast blur on each kernel target. The pseudo-random
 * pictures start from fixed seeds, so a failing case comes back identical on the next run.
 */
#include "engine/primitives/KWDrawFilter.h"

#include <gtest/gtest.h>

#include <utility>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/File.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/tests/KernelTargets.h"

namespace {

// Takes tightly packed rows, w values each, and writes them at the bitmap's own line length, which
// can be larger than w. rows must hold at least w × h values, since nothing here checks its size.
CKWGrayBitmap Gray(int w, int h, const std::vector<BYTE>& rows)
{
    CKWGrayBitmap g;
    EXPECT_EQ(g.Create(w, h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g.m_pData[g.m_dwLineByte * y + x] = rows[size_t(y) * w + x];
    return g;
}

// The reverse of Gray: reads just the visible width of each line, so padding bytes at the line
// ends, whose content means nothing, never enter a comparison.
std::vector<BYTE> Bytes(const CKWGrayBitmap& g)
{
    std::vector<BYTE> out;
    for (int y = 0; y < g.m_nHeight; ++y)
        for (int x = 0; x < g.m_nWidth; ++x) out.push_back(g.m_pData[g.m_dwLineByte * y + x]);
    return out;
}

// Returns void because ASSERT_EQ can only be used in a void function; a failure leaves this helper
// but not the test that called it. The single memcpy relies on the rows lying without gaps, and px
// must not hold more than w × h pixels.
void MakeFB(CKWFrameBuffer& fb, int w, int h, const std::vector<DWORD>& px)
{
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    std::memcpy(fb.GetBufferDWord(), px.data(), px.size() * 4);
}

// Depends on the same gapless rows as MakeFB: pixel (x, y) is element y × width + x of the result.
std::vector<DWORD> Pixels(const CKWFrameBuffer& fb)
{
    return std::vector<DWORD>(fb.GetBufferDWord(), fb.GetBufferDWord() + fb.GetWidth() * fb.GetHeight());
}

// Each triple is a stage's kind followed by its first two parameters, filled in from stage 0.
// Stages beyond the list keep the constructor's defaults, so Stages({}) is the same as a fresh
// filter.
CKWDrawFilter Stages(std::initializer_list<std::array<int, 3>> stages)
{
    CKWDrawFilter f;
    int i = 0;
    for (const auto& s : stages) {
        f.m_nKind[i] = s[0];
        f.m_nParam[i][0] = s[1];
        f.m_nParam[i][1] = s[2];
        ++i;
    }
    return f;
}

} // namespace

TEST(KWDrawFilter, WeightsRiseToTheCentreAndMirror)
{
    // Counted from either end, the k-th weight is k(k + 1) / 2, which gives 1, 3, 6 up to the
    // middle of five. The cumulative form holds the running sums of the same weights, 1, 1 + 3 =
    // 4, 4 + 6 = 10 and so on, so its last entry equals the total.
    const struct { int n, cumulative; std::vector<int64_t> w; int64_t total; } cases[] = {
        {5, 0, {1, 3, 6, 3, 1}, 14},
        {5, 1, {1, 4, 10, 13, 14}, 14},
        {7, 0, {1, 3, 6, 10, 6, 3, 1}, 30},
        {1, 0, {1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // Starts at a value that no case expects, so a call that forgot to set the total would be
        // noticed.
        int64_t nTotal = -1;
        EXPECT_EQ(CKWDrawFilter::CalcWeight(c.n, nTotal, c.cumulative), c.w);
        EXPECT_EQ(nTotal, c.total);
    }
}

TEST(KWDrawFilter, BlurOfCoverageUsesTheWeightsAndRoundsHalfUp)
{
    // One covered pixel of 140: 140 × w / 14, half up: 10, 30, 60, 30, 10.
    const struct { const char* what; int w, h, a, b; std::vector<BYTE> in, out; } cases[] = {
        {"horizontal", 5, 1, 2, 0, {0, 0, 140, 0, 0}, {10, 30, 60, 30, 10}},
        {"vertical only: nothing spreads across", 2, 5, 0, 2,
         {0, 0, 0, 0, 140, 0, 0, 0, 0, 0}, {10, 0, 30, 0, 60, 0, 30, 0, 10, 0}},
        {"borders fade, outside counts as 0", 3, 1, 1, 0, {255, 255, 255}, {204, 255, 204}},
        {"negative amounts count as 0", 3, 1, -1, 0, {0, 90, 0}, {0, 90, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWGrayBitmap g = Gray(c.w, c.h, c.in);
        // Coverage is divided by the full weight total even at the border. With weights 1, 3, 1 an
        // end pixel of the all-255 row gets (3 + 1) × 255 / 5 = 204, while the middle one keeps
        // 255.
        CKWDrawFilter::DoBlurFilterGB(&g, c.a, c.b);
        EXPECT_EQ(g.m_nWidth, c.w);
        EXPECT_EQ(g.m_nHeight, c.h);
        EXPECT_EQ(Bytes(g), c.out);
    }
}

TEST(KWDrawFilter, BlurOfPictureKeepsColourAtSoftEdges)
{
    // Transparent neighbours (white but alpha 0) lower the alpha and leave
    // the colour alone.
    CKWFrameBuffer fb;
    MakeFB(fb, 5, 1, {0x00FFFFFF, 0x00FFFFFF, 0xFFFF0000, 0x00FFFFFF, 0});
    CKWDrawFilter::DoBlurFilterFB(&fb, 2, 0);
    // The alphas are 255 × 1, 3 and 6 over 14, rounded: 18, 55 and 109, or 0x12, 0x37 and 0x6D.
    // The colour stays pure red because it is averaged over the visible weights, not over all 14.
    EXPECT_EQ(Pixels(fb), (std::vector<DWORD>{0x12FF0000, 0x37FF0000, 0x6DFF0000, 0x37FF0000, 0x12FF0000}));

    // Two colours mix over the visible weights only. Centre: weights 1, 3,
    // 1 over blue, red, nothing: alpha (1020 + 2) / 5, red (765 + 2) / 4,
    // blue (255 + 2) / 4.
    CKWFrameBuffer two;
    MakeFB(two, 3, 1, {0xFF0000FF, 0xFFFF0000, 0});
    CKWDrawFilter::DoBlurFilterFB(&two, 1, 0);
    EXPECT_EQ(Pixels(two)[1], 0xCCBF0040u);
}

TEST(KWDrawFilter, NoiseMovesTheSamePixelsInPictureAndCoverage)
{
    const int w = 16, h = 16;
    CKWFrameBuffer fb;
    std::vector<DWORD> px(w * h);
    std::vector<BYTE> cov(w * h);
    for (int i = 0; i < w * h; ++i) {
        // Each pixel carries its own index in the low byte, and the coverage holds the same index.
        // The 256 pixels just fill that byte, so every value is unique and a moved pixel can be
        // traced to its source.
        px[size_t(i)] = 0xFF000000u | DWORD(i);
        cov[size_t(i)] = BYTE(i);
    }
    MakeFB(fb, w, h, px);
    CKWGrayBitmap g = Gray(w, h, cov);
    CKWDrawFilter f = Stages({{CKWDrawFilter::KindNoise, 3, 2}});
    // Picture and coverage go through in one call and must be scattered alike; otherwise the
    // coverage would no longer belong to the pixels it describes.
    f.Do(&g, &fb);

    const std::vector<DWORD> out = Pixels(fb);
    const std::vector<BYTE> outCov = Bytes(g);
    int nMoved = 0;
    for (int i = 0; i < w * h; ++i) {
        EXPECT_EQ(out[size_t(i)] & 0xFF, outCov[size_t(i)]) << i;
        nMoved += out[size_t(i)] != px[size_t(i)];
    }
    EXPECT_GT(nMoved, w * h / 4);
    // px was built in ascending order, so the sorted output equals it only if the noise is a pure
    // permutation, with no pixel duplicated or dropped.
    std::vector<DWORD> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, px);   // scattered, nothing lost

    // Every call starts the sequence afresh.
    CKWFrameBuffer again;
    MakeFB(again, w, h, px);
    // The static call with the same amounts must repeat what Do produced from its stage. A
    // sequence that carried on from the previous call would make the same picture look different
    // each time it is drawn.
    CKWDrawFilter::DoNoiseFilterFB(&again, 3, 2);
    EXPECT_EQ(Pixels(again), out);
}

TEST(KWDrawFilter, MarginsAndPositions)
{
    const struct { const char* what; CKWDrawFilter f; int x, y, reisize, filter; } cases[] = {
        {"no stages", Stages({}), 0, 0, 0, 0},
        {"blur and noise add up", Stages({{3, 5, 3}, {4, 2, 2}}), 7, 5, 1, 1},
        {"bevel adds nothing", Stages({{1, 8, 8}}), 0, 0, 0, 1},
        {"unknown kind adds nothing", Stages({{2, 9, 9}}), 0, 0, 0, 1},
        {"negative amounts count as 0", Stages({{3, -4, 3}}), 0, 3, 1, 1},
        {"absurd amounts count as 0", Stages({{4, 1000000000, 2}, {3, 1000000000, 1000000000}}), 0, 2, 1, 1},
    };
    for (const auto& c : cases) {
        // Amounts are judged one by one, not stage by stage: in the last case the noise stage's
        // width of 1000000000 counts as 0 while its height of 2 still gives a margin. In the
        // second case blur (5, 3) and noise (2, 2) sum to (7, 5).
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.f.GetPos().x, c.x);
        EXPECT_EQ(c.f.GetPos().y, c.y);
        EXPECT_EQ(c.f.IsReisize(), c.reisize);
        EXPECT_EQ(c.f.IsFilter(), c.filter);
        // The two calls in a row have to leave the left and bottom edges as they were, also for
        // stages that do have margins. The margins are reported by GetPos, so a caller cannot
        // expect to find them in this rectangle.
        RECT rc{10, 20, 30, 40};
        c.f.CalcRect(&rc);
        c.f.CalcRect2(&rc);
        EXPECT_EQ(rc.left, 10);
        EXPECT_EQ(rc.bottom, 40);
    }
}

TEST(KWDrawFilter, ResizeGrowsAroundTheOldContentAndShrinksBack)
{
    const CKWDrawFilter f = Stages({{3, 1, 2}});
    CKWGrayBitmap g = Gray(2, 2, {1, 2, 3, 4});
    // The margin is added on both sides: 2 + 2 × 1 wide and 2 + 2 × 2 high. Old pixel (0, 0)
    // therefore lands at (1, 2) and old pixel (1, 1) at (2, 3), and the new border is zero.
    f.ResizeBuffer(&g);
    ASSERT_EQ(g.m_nWidth, 4);
    ASSERT_EQ(g.m_nHeight, 6);
    EXPECT_EQ(g.m_pData[g.m_dwLineByte * 2 + 1], 1);
    EXPECT_EQ(g.m_pData[g.m_dwLineByte * 3 + 2], 4);
    EXPECT_EQ(g.m_pData[0], 0);

    CKWGrayBitmap back;
    // The destination comes first, then the source. This form cuts the margins off again, while
    // ResizeCopyBuffer below adds them, so a round trip needs the same filter settings for both.
    EXPECT_EQ(f.ResizeCopyBuffer2(&back, &g), 1);
    EXPECT_EQ(Bytes(back), (std::vector<BYTE>{1, 2, 3, 4}));

    CKWFrameBuffer fb, fbBig, fbBack;
    MakeFB(fb, 1, 1, {0xFF123456});
    EXPECT_EQ(f.ResizeCopyBuffer(&fbBig, &fb), 1);
    ASSERT_EQ(fbBig.GetWidth(), 3u);
    ASSERT_EQ(fbBig.GetHeight(), 5u);
    EXPECT_EQ(fbBig.GetBufferDWord()[2 * 3 + 1], 0xFF123456u);
    EXPECT_EQ(f.ResizeCopyBuffer2(&fbBack, &fbBig), 1);
    EXPECT_EQ(Pixels(fbBack), std::vector<DWORD>{0xFF123456});

    // Without margins nothing is touched.
    CKWFrameBuffer untouched;
    EXPECT_EQ(CKWDrawFilter().ResizeCopyBuffer(&untouched, &fb), 0);
    // A frame buffer that was never created is expected to give a nonzero IsBuffer, so the result
    // must not be read as a plain yes.
    EXPECT_NE(untouched.IsBuffer(), 0);

    // The pair grows together, or not at all.
    CKWGrayBitmap g2 = Gray(1, 1, {9});
    CKWFrameBuffer empty;
    // The frame buffer has no pixels to grow, so the coverage has to stay at its old size too.
    // Growing just one of the pair would shift it against the other by the margin.
    f.ResizeBuffer(&g2, &empty);
    EXPECT_EQ(g2.m_nWidth, 1);
    f.ResizeBuffer(&g2, &fb);
    EXPECT_EQ(g2.m_nWidth, 3);
    EXPECT_EQ(fb.GetWidth(), 3u);
}

TEST(KWDrawFilter, BevelLightsOneSideAndShadesTheOther)
{
    // A grey square inside a transparent border, light angle 0: the cells
    // that see outside on the right point to 0 degrees (light), on the left
    // to 180 (shadow); top and bottom point to 90 and 270, which is flat.
    const int n = 24;
    CKWFrameBuffer fb;
    std::vector<DWORD> px(n * n, 0);
    std::vector<BYTE> cov(n * n, 0);
    for (int y = 2; y < n - 2; ++y)
        for (int x = 2; x < n - 2; ++x) {
            px[size_t(y) * n + x] = 0xFF808080;
            cov[size_t(y) * n + x] = 255;
        }
    MakeFB(fb, n, n, px);
    CKWGrayBitmap g = Gray(n, n, cov);

    CKWDrawFilter::DoBebelFilter(&g, &fb, 0, 3, 0, 100, 0, 0xFFFFFFFF, 0xFF000000);
    // One zero amount is enough to switch the bevel off, although the other one is 3 here.
    EXPECT_EQ(Pixels(fb), px) << "a width of 0 does nothing";

    CKWDrawFilter::DoBebelFilter(&g, &fb, 3, 3, 0, 100, 0, 0xFFFFFFFF, 0xFF000000);
    const std::vector<DWORD> out = Pixels(fb);
    const int mid = n / 2;
    auto red = [&](int x, int y) { return (out[size_t(y) * n + x] >> 16) & 0xFF; };
    // The square covers columns and rows 2 to 21, so these samples sit on its outermost cells. The
    // middle at (12, 12) is farther than 3 cells from any uncovered cell and must keep its colour
    // exactly.
    EXPECT_GT(red(n - 3, mid), 0x80u);
    EXPECT_LT(red(2, mid), 0x80u);
    EXPECT_EQ(red(mid, 2), 0x80u);
    EXPECT_EQ(out[size_t(mid) * n + mid], 0xFF808080u);
    // The bevel may change colour only: alpha has to survive everywhere, including the transparent
    // border.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i] >> 24, px[i] >> 24);
}

TEST(KWDrawFilter, LightAndShadowArithmetic)
{
    // One pixel, one value: the light adds k >> 16 and takes (k × X) >> 24;
    // the shadow scales by a factor over 2^24, so even the weakest darkens.
    const struct { const char* what; int32_t v; int mode; DWORD in, light, shadow, out; } cases[] = {
        {"full light on black", 255, 0, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFDFDFD},
        {"full light on white caps", 255, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
        {"transparent shadow still darkens", -1, 0, 0xFFFFFFFF, 0, 0x00000000, 0xFFFCFCFC},
        {"strongest shadow", -255, 0, 0xFFFFFFFF, 0, 0xFF000000, 0xFF000000},
        {"mode 2 full light takes its colour", 255, 2, 0x80000000, 0xFF102030, 0, 0x80102030},
        {"no value leaves the pixel", CKWDrawFilter::NoValue, 0, 0xFF404040, 0xFFFFFFFF, 0, 0xFF404040},
    };
    CKWGrayBitmap g = Gray(1, 1, {255});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer fb;
        MakeFB(fb, 1, 1, {c.in});
        // The value array holds one entry per pixel, so a single integer serves this 1 × 1
        // picture. Its sign picks the colour, positive for light and negative for shadow, and
        // NoValue skips the pixel. In mode 2 a full 255 replaces red, green and blue by the
        // light's, while the pixel keeps its own alpha of 0x80.
        CKWDrawFilter::RefProc(&g, &fb, &c.v, c.mode, c.light, c.shadow);
        EXPECT_EQ(fb.GetBufferDWord()[0], c.out);
    }
}

TEST(KWDrawFilter, InsideFilterNeedsBothAmounts)
{
    CKWFrameBuffer fb;
    MakeFB(fb, 8, 8, std::vector<DWORD>(64, 0xFF808080));
    CKWGrayBitmap g = Gray(8, 8, std::vector<BYTE>(64, 255));
    CKWDrawFilter::DoInsideFilter(&g, &fb, 0, 2, 45, 0, 0, 0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(Pixels(fb), std::vector<DWORD>(64, 0xFF808080));
    // The picture is covered throughout, so any change here has to come from its outer border. The
    // check asks only that something was drawn, not what.
    CKWDrawFilter::DoInsideFilter(&g, &fb, 2, 2, 45, 0, 0, 0xFFFFFFFF, 0xFF000000);
    EXPECT_NE(Pixels(fb), std::vector<DWORD>(64, 0xFF808080));
}

TEST(KWDrawFilter, AbsurdAmountsFromRecordsAreHarmless)
{
    CKWFrameBuffer fb;
    MakeFB(fb, 4, 4, std::vector<DWORD>(16, 0xFF808080));
    CKWGrayBitmap g = Gray(4, 4, std::vector<BYTE>(16, 255));
    CKWDrawFilter::DoBlurFilterFB(&fb, 1 << 30, 0);
    CKWDrawFilter::DoNoiseFilterGB(&g, 1 << 30, 1 << 30);
    EXPECT_EQ(Pixels(fb), std::vector<DWORD>(16, 0xFF808080));
    // A bevel wider than the picture only looks as far as the picture.
    CKWFrameBuffer wide;
    MakeFB(wide, 4, 4, std::vector<DWORD>(16, 0xFF808080));
    // Two limits are told apart here. 16000 is accepted and still draws on a 4 × 4 picture, while
    // 2^30 in the next call is treated as no amount at all and leaves the pixels alone.
    CKWDrawFilter::DoBebelFilter(&g, &wide, 16000, 16000, 0, 100, 0, 0xFFFFFFFF, 0xFF000000);
    CKWDrawFilter::DoBebelFilter(&g, &fb, 1 << 30, 1 << 30, 0, 100, 0, 0xFFFFFFFF, 0xFF000000);
    EXPECT_NE(Pixels(wide), std::vector<DWORD>(16, 0xFF808080));
    EXPECT_EQ(Pixels(fb), std::vector<DWORD>(16, 0xFF808080));
}

TEST(KWDrawFilter, UnknownKindDrawsNothing)
{
    CKWFrameBuffer fb;
    MakeFB(fb, 4, 4, std::vector<DWORD>(16, 0xFF112233));
    CKWGrayBitmap g = Gray(4, 4, std::vector<BYTE>(16, 200));
    // IsFilter returns 1 for such a stage, as the margin cases show, so a nonzero IsFilter does
    // not promise that Do will change anything.
    Stages({{2, 3, 3}}).Do(&g, &fb);
    EXPECT_EQ(Pixels(fb), std::vector<DWORD>(16, 0xFF112233));
    EXPECT_EQ(Bytes(g), std::vector<BYTE>(16, 200));
}

TEST(KWDrawFilter, SameComparesOnlyStagesInUse)
{
    CKWDrawFilter a, b;
    EXPECT_EQ(a.m_dwColor[0][0], 0xFFFFFFFFu);
    EXPECT_EQ(a.m_dwColor[4][1], 0xFF000000u);
    // Stage 2 has no kind yet, so differing parameters, values and colours in it must not make the
    // filters unequal. Once both get a kind further down, the same leftovers count.
    b.m_nParam[2][3] = 7;
    b.m_dValue[2][1] = 0.5;
    b.m_dwColor[2][0] = 1;
    EXPECT_EQ(a.IsSame(b), 1);
    a.m_nKind[2] = b.m_nKind[2] = CKWDrawFilter::KindBlur;
    EXPECT_EQ(a.IsSame(b), 0);
    a = b;
    EXPECT_EQ(a.IsSame(b), 1);
    // The doubles are compared exactly, without a tolerance: a difference in the tenth decimal
    // already makes the filters different.
    b.m_dValue[2][1] = 0.5000000001;
    EXPECT_EQ(a.IsSame(b), 0);
}

TEST(KWDrawFilter, ArchiveFormIs360BytesAndRoundTrips)
{
    // A stage takes 72 bytes: kind (4), five integers (20), five doubles (40) and two colours (8).
    // Five stages make 360, and stage i starts at 72 × i. Values are set in stages 1 and 4 so that
    // a wrong stage size would show up in the offsets.
    CKWDrawFilter f;
    f.m_nKind[1] = CKWDrawFilter::KindBevel;
    for (int j = 0; j < 5; ++j) f.m_nParam[1][j] = 10 + j;
    f.m_dValue[1][4] = -2.25;
    f.m_dwColor[1][0] = 0x80FF8040;
    // A kind that no filter handles has to be stored and read back unchanged rather than being
    // reset to none.
    f.m_nKind[4] = 77;

    std::string path = ::testing::TempDir();
    if (!path.empty() && path.back() != '/') path += '/';
    // The process number keeps test processes that run at the same time from writing to each
    // other's file.
    path += "KWDrawFilterTest_" + std::to_string(::getpid()) + ".bin";
    const CString strPath(path.c_str());
    {
        CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        f.Serialize(ar);
        // The archive is closed while the file is still open, so that buffered bytes reach it; the
        // end of the block then closes the file before it is opened for reading.
        ar.Close();
    }
    std::string bytes;
    {
        CFile file(strPath, CFile::modeRead);
        bytes.resize(size_t(file.GetLength()));
        file.Read(bytes.data(), UINT(bytes.size()));
    }
    ASSERT_EQ(bytes.size(), 360u);
    // Copying with memcpy avoids reading an integer or double through a pointer into a character
    // buffer, which would break the aliasing rules.
    auto i32 = [&](size_t at) { int32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
    auto f64 = [&](size_t at) { double v; std::memcpy(&v, bytes.data() + at, 8); return v; };
    EXPECT_EQ(i32(72), 1);             // stage 1 kind
    EXPECT_EQ(i32(72 + 4 * 5), 14);    // its p5
    // Stage 1 starts at 72, its doubles follow 24 bytes later, and the fifth one is another 4 × 8
    // bytes on, at 128.
    EXPECT_EQ(f64(72 + 24 + 32), -2.25);
    EXPECT_EQ(uint32_t(i32(72 + 64)), 0x80FF8040u);
    EXPECT_EQ(uint32_t(i32(68)), 0xFF000000u);   // stage 0 shadow default
    EXPECT_EQ(i32(288), 77);

    CKWDrawFilter read;
    {
        CFile file(strPath, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    std::remove(path.c_str());
    EXPECT_EQ(read.IsSame(f), 1);
    EXPECT_EQ(read.m_dValue[1][4], -2.25);
}

namespace {

// The blur as defined, over a physically padded buffer: each pass writes
// only where its whole window fits, then the inside is cut out.
std::vector<DWORD> DirectBlur32(const std::vector<DWORD>& in, int w, int h, int a, int b)
{
    // The picture is surrounded by transparent black, a cells on the left and right and b above
    // and below, so that no window ever has to be clipped.
    const int W = w + 2 * a, H = h + 2 * b;
    std::vector<DWORD> p(size_t(W) * H, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y + b) * W + x + a] = in[size_t(y) * w + x];
    // Output starts as a copy of the input, and cells whose window would leave the buffer stay as
    // copied. With the padding as wide as the radius these are padding cells only, so each cell
    // cut out at the end has been computed by both passes.
    auto pass = [&](const std::vector<DWORD>& src, bool bHoriz, int r) {
        if (r < 1) return src;
        int64_t S = 0;
        const auto wt = CKWDrawFilter::CalcWeight(2 * r + 1, S, 0);
        std::vector<DWORD> out = src;
        for (int y = bHoriz ? 0 : r; y < (bHoriz ? H : H - r); ++y)
            for (int x = bHoriz ? r : 0; x < (bHoriz ? W - r : W); ++x) {
                int64_t sa = 0, sr = 0, sg = 0, sb = 0, vis = 0;
                for (int k = 0; k <= 2 * r; ++k) {
                    const DWORD q = bHoriz ? src[size_t(y) * W + x - r + k] : src[size_t(y - r + k) * W + x];
                    sa += wt[size_t(k)] * (q >> 24);
                    // A transparent pixel still weighs in the alpha average, as zero, but its
                    // colour is left out of sr, sg, sb and vis. Without this, invisible white
                    // would bleed into the edge of a red shape.
                    if (!(q >> 24)) continue;
                    vis += wt[size_t(k)];
                    sr += wt[size_t(k)] * ((q >> 16) & 0xFF);
                    sg += wt[size_t(k)] * ((q >> 8) & 0xFF);
                    sb += wt[size_t(k)] * (q & 0xFF);
                }
                auto cap = [](int64_t v) { return DWORD(std::min<int64_t>(255, v)); };
                // Alpha is divided by all weights, colour by the visible ones, each with half the
                // divisor added for rounding. When nothing is visible the result is plain 0, which
                // also avoids dividing by zero.
                out[size_t(y) * W + x] = vis ? cap((sa + S / 2) / S) << 24 | cap((sr + vis / 2) / vis) << 16 |
                                                   cap((sg + vis / 2) / vis) << 8 | cap((sb + vis / 2) / vis)
                                             : 0;
            }
        return out;
    };
    // The vertical pass works on results already rounded to bytes, so the order of the passes
    // matters for exact equality. A pixel can drop out in between: alpha 1 at an end weight of
    // radius 2 gives (1 + 7) / 14 = 0, and its colour is then ignored by the second pass.
    p = pass(pass(p, true, a), false, b);
    std::vector<DWORD> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = p[size_t(y + b) * W + x + a];
    return out;
}

// The same two passes for coverage, where no colour has to be protected: padding simply counts as
// 0 and the division is always by the full total.
std::vector<BYTE> DirectBlur8(const std::vector<BYTE>& in, int w, int h, int a, int b)
{
    const int W = w + 2 * a, H = h + 2 * b;
    std::vector<int64_t> p(size_t(W) * H, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y + b) * W + x + a] = in[size_t(y) * w + x];
    auto pass = [&](const std::vector<int64_t>& src, bool bHoriz, int r) {
        if (r < 1) return src;
        int64_t S = 0;
        const auto wt = CKWDrawFilter::CalcWeight(2 * r + 1, S, 0);
        std::vector<int64_t> out = src;
        for (int y = bHoriz ? 0 : r; y < (bHoriz ? H : H - r); ++y)
            for (int x = bHoriz ? r : 0; x < (bHoriz ? W - r : W); ++x) {
                // Starting from half the total makes the truncating division below round half up.
                int64_t s = S / 2;
                for (int k = 0; k <= 2 * r; ++k)
                    s += wt[size_t(k)] * (bHoriz ? src[size_t(y) * W + x - r + k] : src[size_t(y - r + k) * W + x]);
                out[size_t(y) * W + x] = std::min<int64_t>(255, s / S);
            }
        return out;
    };
    p = pass(pass(p, true, a), false, b);
    std::vector<BYTE> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = BYTE(p[size_t(y + b) * W + x + a]);
    return out;
}

} // namespace

TEST(KWDrawFilter, BlurAgreesWithThePaddedForm)
{
    // On every vector target, at widths that end in a partial vector: one
    // narrower than any vector, one of two whole AVX-512 vectors and more,
    // one of several groups of four vectors. The taller pictures take the
    // larger radii, drawn by running sums, both where the window fits the
    // picture and where it does not.
    ForEachKernelTarget([] {
        for (const auto& [w, h] : {std::pair{13, 9}, std::pair{37, 9}, std::pair{133, 9}, std::pair{61, 90}}) {
            // The seed is reset for every size and target, so each target blurs the same picture
            // and a difference between targets cannot come from the input.
            uint32_t seed = 5;
            std::vector<DWORD> px(size_t(w) * h);
            std::vector<BYTE> cov(px.size());
            for (size_t i = 0; i < px.size(); ++i) {
                seed = seed * 214013 + 2531011;
                // A third fully transparent (with colour), the rest of mixed alpha.
                px[i] = (seed % 3 == 0) ? (seed & 0x00FFFFFF) : seed;
                cov[i] = BYTE(seed >> 24);
            }
            // Radii wider than the picture meet only padding on the far
            // side; the largest sum beyond what float holds exactly.
            const struct { int a, b; } radii[] = {{2, 3},  {0, 2},   {3, 0},  {1, 1},  {5, 6},   {20, 1},
                                                  {40, 30}, {60, 2}, {7, 8},  {8, 0},  {0, 12}, {12, 33},
                                                  {33, 9},  {64, 64}, {200, 3}};
            // A radius r has the weight total r(r + 1)(r + 2) / 3 + (r + 1)(r + 2) / 2. For 200
            // that is 2727101, and times 255 it gives 695410755, far above the 2^24 up to which a
            // float holds every whole number.
            for (const auto& r : radii) {
                SCOPED_TRACE(testing::Message() << w << ": " << r.a << "," << r.b);
                CKWFrameBuffer fb;
                MakeFB(fb, w, h, px);
                CKWDrawFilter::DoBlurFilterFB(&fb, r.a, r.b);
                EXPECT_EQ(Pixels(fb), DirectBlur32(px, w, h, r.a, r.b));
                CKWGrayBitmap g = Gray(w, h, cov);
                CKWDrawFilter::DoBlurFilterGB(&g, r.a, r.b);
                EXPECT_EQ(Bytes(g), DirectBlur8(cov, w, h, r.a, r.b));
            }
        }
    });
}

// Every radius a soft shadow takes, 0 to 32 in each direction and the two
// directions apart, for the picture and for the coverage: the weighted
// sums below radius 8, the running sums in float above it, on every target.
TEST(KWDrawFilter, EveryRadiusUpTo32AgreesWithThePaddedForm)
{
    constexpr int w = 70, h = 41;
    uint32_t seed = 9;
    std::vector<DWORD> px(size_t(w) * h);
    std::vector<BYTE> cov(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        seed = seed * 214013 + 2531011;
        // Empty rows and columns around a caption of mixed alpha, as the
        // text blocks blur them.
        const bool bInside = i / w > 5 && i / w < 35 && i % w > 8 && i % w < 60;
        // A quarter of the inside gets alpha 0 but keeps a colour, to prove that hidden colour
        // does not leak. Of the rest, seeds divisible by 3 become opaque and the others keep a
        // random alpha.
        px[i] = !bInside ? 0 : (seed % 4 == 0 ? (seed & 0x00FFFFFF) : (seed | (seed % 3 == 0 ? 0xFF000000u : 0)));
        cov[i] = bInside ? BYTE(seed >> 24) : 0;
    }
    ForEachKernelTarget([&] {
        // The second pair runs the directions against each other, from (0, 32) to (32, 0), so
        // every radius also meets a different one. At 32 the largest weighted sum is 12529 × 255 =
        // 3194895, still exact in a float.
        for (int r = 0; r <= 32; ++r)
            for (const auto& [a, b] : {std::pair{r, r}, std::pair{r, 32 - r}}) {
                SCOPED_TRACE(testing::Message() << a << "," << b);
                CKWFrameBuffer fb;
                MakeFB(fb, w, h, px);
                CKWDrawFilter::DoBlurFilterFB(&fb, a, b);
                ASSERT_EQ(Pixels(fb), DirectBlur32(px, w, h, a, b));
                CKWGrayBitmap g = Gray(w, h, cov);
                CKWDrawFilter::DoBlurFilterGB(&g, a, b);
                ASSERT_EQ(Bytes(g), DirectBlur8(cov, w, h, a, b));
            }
    });
}

// Every radius 0 to 32 again, over narrow pictures whose widths end on
// each side of the vector widths and of the turned blocks (1, odd, one
// under and over 8 and 16, and 33), in three looks of coverage: opaque,
// mixed alpha with coloured transparent pixels, and a few dots on empty
// ground, which the blur crops to and blurs at the picture's stride.
TEST(KWDrawFilter, NarrowPicturesAgreeWithThePaddedFormAtEveryRadius)
{
    constexpr int h = 19;
    for (const int w : {1, 7, 9, 15, 17, 33})
        for (int nLook = 0; nLook < 3; ++nLook) {
            uint32_t seed = uint32_t(w * 3 + nLook);
            std::vector<DWORD> px(size_t(w) * h);
            std::vector<BYTE> cov(px.size());
            for (size_t i = 0; i < px.size(); ++i) {
                seed = seed * 214013 + 2531011;
                // Roughly one pixel in eleven becomes a dot, and the centre is always chosen, so
                // even the 19-pixel picture of width 1 has at least one.
                const bool bDot = (seed >> 8) % 11 == 0 || i == size_t(h / 2) * w + size_t(w / 2);
                switch (nLook) {
                case 0: px[i] = seed | 0xFF000000u; break;
                case 1: px[i] = seed % 3 == 0 ? (seed & 0x00FFFFFF) : seed; break;
                default: px[i] = bDot ? seed : 0; break;
                }
                cov[i] = nLook == 2 && !bDot ? 0 : BYTE(seed >> 24);
            }
            for (int r = 0; r <= 32; ++r)
                for (const auto& ab : {std::pair{r, r}, std::pair{r, 32 - r}}) {
                    // Plain copies: the lambda below cannot capture bindings.
                    const int a = ab.first, b = ab.second;
                    SCOPED_TRACE(testing::Message() << "width " << w << ", look " << nLook << ": " << a << "," << b);
                    // The reference depends on picture and radii but not on the target, so it is
                    // worked out once here instead of once per target.
                    const std::vector<DWORD> want32 = DirectBlur32(px, w, h, a, b);
                    const std::vector<BYTE> want8 = DirectBlur8(cov, w, h, a, b);
                    ForEachKernelTarget([&] {
                        CKWFrameBuffer fb;
                        MakeFB(fb, w, h, px);
                        CKWDrawFilter::DoBlurFilterFB(&fb, a, b);
                        ASSERT_EQ(Pixels(fb), want32);
                        CKWGrayBitmap g = Gray(w, h, cov);
                        CKWDrawFilter::DoBlurFilterGB(&g, a, b);
                        ASSERT_EQ(Bytes(g), want8);
                    });
                    // A failed ASSERT inside the lambda leaves only the lambda. Without this test
                    // the loops would go on and report the same fault for many further radii.
                    if (HasFatalFailure()) return;
                }
        }
}

// A blur asked to be right only inside a rectangle: there every pixel is
// the padded form's, on every target, for rectangles inside the picture,
// along its edges, past them, in its empty margin and of one pixel, at
// radii of both forms and with either direction alone.
TEST(KWDrawFilter, BlurKeptInsideARectangleAgreesWithThePaddedFormThere)
{
    constexpr int w = 83, h = 57;
    uint32_t seed = 17;
    std::vector<DWORD> px(size_t(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
        seed = seed * 214013 + 2531011;
        const bool bInside = i / w > 6 && i / w < 50 && i % w > 4 && i % w < 75;
        px[i] = !bInside ? 0 : (seed % 4 == 0 ? (seed & 0x00FFFFFF) : seed);
    }
    const RECT keeps[] = {{20, 15, 60, 40}, {0, 0, w, h}, {0, 10, 30, h}, {50, 0, w, 20}, {-5, -5, 200, 9},
                          {0, 0, 3, 3},     {40, 28, 41, 29}, {78, 52, 83, 57}, {10, 10, 10, 30}};
    const struct { int a, b; } radii[] = {{32, 32}, {8, 8}, {9, 0}, {0, 20}, {12, 3}, {2, 2}};
    for (const auto& r : radii) {
        const std::vector<DWORD> want = DirectBlur32(px, w, h, r.a, r.b);
        for (const RECT& k : keeps) {
            SCOPED_TRACE(testing::Message() << r.a << "," << r.b << " inside " << k.left << "," << k.top << " - "
                                            << k.right << "," << k.bottom);
            ForEachKernelTarget([&] {
                CKWFrameBuffer fb;
                MakeFB(fb, w, h, px);
                // Pixels outside the rectangle are left unspecified by this call, so the
                // comparison below must not look at them.
                CKWDrawFilter::DoBlurFilterFBIn(&fb, r.a, r.b, k);
                const std::vector<DWORD> got = Pixels(fb);
                int nWrong = 0;
                // Some rectangles reach past the picture, such as the one from -5 to 200, and have
                // to be clamped before indexing. The explicit LONG is needed because std::min and
                // std::max want both arguments of one type, and the bounds are int.
                for (int y = std::max<LONG>(0, k.top); y < std::min<LONG>(h, k.bottom); ++y)
                    for (int x = std::max<LONG>(0, k.left); x < std::min<LONG>(w, k.right); ++x)
                        nWrong += got[size_t(y) * w + x] != want[size_t(y) * w + x];
                EXPECT_EQ(nWrong, 0);
            });
        }
    }
}

TEST(KWDrawFilter, NearestCellsAgreeWithTheWindowScan)
{
    // Random ranks with many ties, and a coverage with holes: the three
    // smallest ranks of the uncovered cells, ties to the first met row by
    // row, averaged.
    const int w = 17, h = 11, a = 3, b = 2, nCols = 2 * a + 1, nCells = nCols * (2 * b + 1);
    uint32_t seed = 9;
    // Takes the upper 16 bits because the low bits of such a generator repeat after very few
    // steps; the two lowest, which % 4 would use, have a period of just 4.
    auto next = [&] { return (seed = seed * 214013 + 2531011) >> 16; };
    std::vector<int> rank(static_cast<size_t>(nCells)), coeff(static_cast<size_t>(nCells));
    for (int i = 0; i < nCells; ++i) {
        rank[size_t(i)] = int(next() % 4) * 100;   // 0 means ignored
        coeff[size_t(i)] = int(next() % 511) - 255;
    }
    std::vector<BYTE> cov(size_t(w) * h);
    for (auto& c : cov) c = next() % 5 ? 200 : 0;
    CKWGrayBitmap g = Gray(w, h, cov);
    std::vector<int32_t> values(cov.size());
    CKWDrawFilter::CalcFilter(&g, a, b, rank.data(), coeff.data(), values.data());

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const int32_t got = values[size_t(y) * w + x];
            // Uncovered pixels must carry the NoValue mark, which differs from a computed 0:
            // RefProc skips the former.
            if (!cov[size_t(y) * w + x]) {
                EXPECT_EQ(got, CKWDrawFilter::NoValue);
                continue;
            }
            int kr[3], kc[3], n = 0;
            for (int dy = -b; dy <= b; ++dy)
                for (int dx = -a; dx <= a; ++dx) {
                    const int i = (dy + b) * nCols + dx + a, nx = x + dx, ny = y + dy;
                    // A ring one cell wide around the picture counts as uncovered and anything
                    // farther out is ignored. At x = 0, for example, dx = -1 is a candidate but dx
                    // = -2 is not.
                    if (!rank[size_t(i)] || nx < -1 || nx > w || ny < -1 || ny > h) continue;
                    if (nx >= 0 && nx < w && ny >= 0 && ny < h && cov[size_t(ny) * w + nx]) continue;
                    // Insertion into a sorted list of at most three. The search stops at an equal
                    // rank, so a later tie goes behind an earlier one, and a place of 3 means the
                    // cell is not among the nearest.
                    int at = n;
                    while (at > 0 && rank[size_t(i)] < kr[at - 1]) --at;
                    if (at >= 3) continue;
                    // Starting at index 2 at most lets the third entry fall off when the list is
                    // full: ranks 100, 200, 200 with a new 100 become 100, 100, 200, the new one
                    // second.
                    for (int j = std::min(n, 2); j > at; --j) { kr[j] = kr[j - 1]; kc[j] = kc[j - 1]; }
                    kr[at] = rank[size_t(i)];
                    kc[at] = coeff[size_t(i)];
                    n = std::min(n + 1, 3);
                }
            int sum = 0;
            for (int j = 0; j < n; ++j) sum += kc[j];
            // Fewer than three cells are averaged over their own number, and a covered pixel that
            // sees none gets 0. The division truncates toward zero, so a sum of -5 over 3 cells
            // gives -1.
            EXPECT_EQ(got, n ? sum / n : 0);
        }
}
