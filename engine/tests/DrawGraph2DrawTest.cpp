#include "engine/primitives/DrawGraph2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "raster/KWMonoBitmap.h"

namespace {

class CTestGraph : public CDrawGraph2 {
public:
    using CDrawGraph2::CutGrayMargin;
};

BYTE& At(CKWGrayBitmap& g, int x, int y) { return g.m_pData[size_t(y) * g.m_dwLineByte + size_t(x)]; }
DWORD Px(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)]; }

CKWGrayBitmap Gray(int w, int h, BYTE v)
{
    CKWGrayBitmap g;
    g.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) At(g, x, y) = v;
    return g;
}

// A figure of the caller's coverage: a w x h square of 255 at (x, y).
void SetSquare(CDrawGraph2& g, CKWGrayBitmap& gray, CBox& box, int x, int y, int w, int h, DWORD dwBody)
{
    gray = Gray(w, h, 255);
    box = CBox(x, y, w, h);
    g.SetGrayBmp(&gray, &box);
    CKWFillMap body(dwBody);
    g.SetBodyFillMap(body);
}

CKWEdge Edge(int n, DWORD dwColor, int nSort, int nSrc = 0)
{
    CKWEdge e;
    e.SetEdge(0, n, n, 1);
    CKWFillMap fill(dwColor);
    e.SetFillMap(&fill);
    e.SetSort(nSort);
    e.SetSrc(nSrc);
    return e;
}

CKWDrawFilter Blur(int a, int b)
{
    CKWDrawFilter filter;
    filter.m_nKind[0] = CKWDrawFilter::KindBlur;
    filter.m_nParam[0][0] = a;
    filter.m_nParam[0][1] = b;
    return filter;
}

bool SameBox(const CBox& a, const CBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

TEST(DrawGraph2Gray, ReductionsCountSamplesByTheTable)
{
    // Every scale against a direct count of a random raster; widths that
    // leave a partial word at the row end are included.
    std::mt19937 rng(7);
    for (int s : {1, 4, 8, 16}) {
        for (int w : {1, 5, 13, 40}) {
            SCOPED_TRACE(testing::Message() << "scale " << s << " width " << w);
            CKWMonoBitmap mono;
            ASSERT_EQ(mono.Create(w * s, 3 * s), 0);
            for (DWORD i = 0; i < mono.m_dwSize; ++i) mono.m_pData[i] = BYTE(rng() & (rng() | rng()));
            CKWGrayBitmap gray;
            ASSERT_EQ(CDrawGraph2::MakeAntiGray(s, &mono, &gray), 0);
            ASSERT_EQ(gray.m_nWidth, w);
            ASSERT_EQ(gray.m_nHeight, 3);
            const int nStep = s == 1 ? 255 : 256 / (s * s);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) {
                    int n = 0;
                    for (int r = 0; r < s; ++r)
                        for (int c = 0; c < s; ++c) {
                            const int px = x * s + c;
                            n += (mono.m_pData[size_t(y * s + r) * mono.m_dwLineByte + size_t(px / 8)] >> (7 - px % 8)) & 1;
                        }
                    ASSERT_EQ(At(gray, x, y), std::min(n * nStep, 255)) << x << "," << y;
                }
        }
    }

    // A scale the table does not know leaves nothing.
    CKWMonoBitmap mono;
    mono.Create(16, 16);
    CKWGrayBitmap gray = Gray(2, 2, 9);
    EXPECT_EQ(CDrawGraph2::MakeAntiGray(3, &mono, &gray), -1);
    EXPECT_EQ(gray.m_pData, nullptr);
}

TEST(DrawGraph2Gray, PlacementsClipAndCombine)
{
    // ApendGrayBitmap at x = -3 places only the source's columns from the
    // fourth on.
    CKWGrayBitmap src = Gray(6, 2, 0);
    for (int x = 0; x < 6; ++x) At(src, x, 0) = At(src, x, 1) = BYTE(10 * (x + 1));
    CKWGrayBitmap dst = Gray(4, 2, 250);
    EXPECT_EQ(CDrawGraph2::ApendGrayBitmap(&dst, &src, -3, 0, 0), 1);
    EXPECT_EQ(At(dst, 0, 0), 255);   // 250 + 40, saturated
    EXPECT_EQ(At(dst, 2, 1), 255);
    dst = Gray(4, 2, 45);
    EXPECT_EQ(CDrawGraph2::ApendGrayBitmap(&dst, &src, -3, 0, 1), 1);
    EXPECT_EQ(At(dst, 0, 0), 45);
    EXPECT_EQ(At(dst, 1, 0), 50);
    EXPECT_EQ(At(dst, 3, 0), 45);
    // A source reaching past the right or bottom edge is refused.
    EXPECT_EQ(CDrawGraph2::ApendGrayBitmap(&dst, &src, 0, 0, 0), 0);
    EXPECT_EQ(CDrawGraph2::ApendGrayBitmap(&dst, &src, -3, 1, 0), 0);

    // The screen union: 0 or 255 replace, others add what is left.
    const struct { BYTE d, s, want; } screen[] = {{0, 100, 100}, {100, 255, 255}, {100, 100, 161}, {200, 0, 200}};
    for (const auto& c : screen) {
        CKWGrayBitmap a = Gray(2, 1, c.d), b = Gray(1, 1, c.s);
        EXPECT_EQ(CDrawGraph2::ApendGrayBitmap2(&a, &b, 1, 0), 1);
        EXPECT_EQ(At(a, 1, 0), c.want) << int(c.d) << " " << int(c.s);
        EXPECT_EQ(At(a, 0, 0), c.d);
    }
    CKWGrayBitmap a = Gray(2, 2, 0), b = Gray(2, 2, 1);
    EXPECT_EQ(CDrawGraph2::ApendGrayBitmap2(&a, &b, 1, 0), 0);

    // Knock-out, mask and copy at an offset that leaves part of src out.
    CKWGrayBitmap cut = Gray(2, 1, 0);
    At(cut, 0, 0) = 255;
    At(cut, 1, 0) = 51;
    CKWGrayBitmap k = Gray(3, 2, 200);
    EXPECT_EQ(CDrawGraph2::KnockOutGrayAt(&k, 1, 1, &cut, 2, 1), 1);
    EXPECT_EQ(At(k, 1, 1), 0);
    EXPECT_EQ(At(k, 2, 1), 160);   // (255 - 51) x 200 / 255
    EXPECT_EQ(At(k, 1, 0), 200);
    CKWGrayBitmap m = Gray(3, 2, 200);
    EXPECT_EQ(CDrawGraph2::MaskGrayAt(&m, 1, 1, &cut, 2, 1), 1);
    EXPECT_EQ(At(m, 1, 1), 200);
    EXPECT_EQ(At(m, 2, 1), 40);
    EXPECT_EQ(At(m, 0, 1), 0);
    EXPECT_EQ(At(m, 1, 0), 0);
    CKWGrayBitmap c = Gray(3, 2, 7);
    EXPECT_EQ(CDrawGraph2::CopyGrayAt(&c, 2, -1, &cut, 2, 1), 0);
    EXPECT_EQ(CDrawGraph2::CopyGrayAt(&c, 2, 1, &cut, 2, 1), 1);
    EXPECT_EQ(At(c, 2, 1), 255);
    EXPECT_EQ(At(c, 1, 1), 7);
    EXPECT_EQ(CDrawGraph2::KnockOutGrayAt(&c, 3, 0, &cut, 2, 1), 0);
}

TEST(DrawGraph2Gray, MaskByKeyAndMargins)
{
    // Where the frame buffer has a key the source adds, elsewhere it takes.
    CKWFrameBuffer fb(2, 1, 1);
    fb.GetBufferDWord()[0] = 0x01000000;
    CKWGrayBitmap src = Gray(2, 1, 100), dst = Gray(3, 1, 180);
    EXPECT_EQ(CDrawGraph2::ApendGrayBitmapMaskFb(&dst, &src, &fb, 1, 0), 1);
    EXPECT_EQ(At(dst, 0, 0), 180);
    EXPECT_EQ(At(dst, 1, 0), 255);
    EXPECT_EQ(At(dst, 2, 0), 80);
    CKWFrameBuffer small(1, 1, 1);
    EXPECT_EQ(CDrawGraph2::ApendGrayBitmapMaskFb(&dst, &src, &small, 0, 0), 0);

    // Trimming to the ink moves the box with it; no ink changes nothing.
    CKWGrayBitmap g = Gray(6, 5, 0);
    At(g, 2, 1) = 5;
    At(g, 3, 3) = 9;
    CBox box(100, 200, 6, 5);
    CBox calc = box;
    EXPECT_EQ(CDrawGraph2::CalcCutGrayMargin(&g, calc), 1);
    EXPECT_EQ(CTestGraph::CutGrayMargin(&g, &g, box), 1);
    EXPECT_TRUE(SameBox(box, CBox(102, 201, 2, 3)));
    EXPECT_TRUE(SameBox(calc, box));
    EXPECT_EQ(g.m_nWidth, 2);
    EXPECT_EQ(At(g, 0, 0), 5);
    EXPECT_EQ(At(g, 1, 2), 9);
    CKWGrayBitmap empty = Gray(3, 3, 0), out;
    EXPECT_EQ(CTestGraph::CutGrayMargin(&empty, &out, box), 0);
    EXPECT_TRUE(SameBox(box, CBox(102, 201, 2, 3)));
    EXPECT_EQ(out.m_pData, nullptr);
}

TEST(DrawGraph2Draw, BoxesOfBodyDecorationsAndFilters)
{
    CKWGrayBitmap gray;
    CBox box;
    const struct {
        const char* what;
        int nEdge;          // hard edge widening, 0 none
        int nShadow;        // drop shadow length toward 135 degrees, 0 none
        int nBodyBlur;      // blur of the body fill's filter
        CBox body, disp;
    } cases[] = {
        {"plain", 0, 0, 0, CBox(10, 20, 8, 6), CBox(10, 20, 8, 6)},
        {"edge", 2, 0, 0, CBox(10, 20, 8, 6), CBox(8, 18, 12, 10)},
        // 135 degrees lies right and down: 7 and 7 for a length of 10.
        {"edge and shadow", 2, 10, 0, CBox(10, 20, 8, 6), CBox(8, 18, 19, 17)},
        {"body blur", 0, 0, 3, CBox(7, 17, 14, 12), CBox(7, 17, 14, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawGraph2 g;
        SetSquare(g, gray, box, 10, 20, 8, 6, 0xFFFF0000);
        if (c.nBodyBlur) {
            CKWFillMap body(0xFFFF0000);
            body.SetFilter(Blur(c.nBodyBlur, c.nBodyBlur));
            g.SetBodyFillMap(body);
        }
        if (c.nEdge) g.DecorateAdd(Edge(c.nEdge, 0xFF0000FF, 1));
        if (c.nShadow) {
            CKWShadow shadow;
            shadow.SetShadow(0, 135, c.nShadow, 0, 100);
            shadow.SetSort(1);
            g.DecorateAdd(shadow);
        }
        CKWFrameBuffer fb;
        CBox disp, body;
        ASSERT_EQ(g.DrawFrameEria(&fb, disp, body), 1);
        EXPECT_TRUE(SameBox(body, c.body)) << body.x << "," << body.y << " " << body.width << "x" << body.height;
        EXPECT_TRUE(SameBox(disp, c.disp)) << disp.x << "," << disp.y << " " << disp.width << "x" << disp.height;
        EXPECT_EQ(LONG(fb.GetWidth()), c.disp.width);
        EXPECT_EQ(LONG(fb.GetHeight()), c.disp.height);
        // The caller's coverage is never grown or changed.
        EXPECT_EQ(gray.m_nWidth, 8);
        EXPECT_EQ(At(gray, 0, 0), 255);
    }

    // Nothing to draw: no kind, or a coverage figure without its bitmap.
    CDrawGraph2 none;
    CKWFrameBuffer fb(3, 3, 1);
    EXPECT_EQ(none.DrawFrame(&fb), 0);
    EXPECT_EQ(fb.GetWidth(), 3u);
    none.SetGrayBmp(nullptr, &box);
    EXPECT_EQ(none.DrawFrame(&fb), 0);
    EXPECT_EQ(none.Create(), 0);
    EXPECT_EQ(none.IsChanged(), 1);
}

TEST(DrawGraph2Draw, StackingOrder)
{
    CKWGrayBitmap gray;
    CBox box;
    // Two edges of one phase from the body alone: the first ends on top.
    {
        CDrawGraph2 g;
        SetSquare(g, gray, box, 0, 0, 4, 4, 0xFFFF0000);
        g.DecorateAdd(Edge(1, 0xFF00FF00, 1, 2));
        g.DecorateAdd(Edge(3, 0xFF0000FF, 1, 2));
        CKWFrameBuffer fb;
        ASSERT_EQ(g.DrawFrame(&fb), 1);
        ASSERT_EQ(fb.GetWidth(), 10u);
        EXPECT_EQ(Px(fb, 5, 5), 0xFFFF0000u);   // body
        EXPECT_EQ(Px(fb, 2, 3), 0xFF00FF00u);   // both edges: the first
        EXPECT_EQ(Px(fb, 0, 5), 0xFF0000FFu);   // the wide one alone
    }
    // BodySort 1 fills the body with a hard mask under the edge: a faint
    // body pixel becomes opaque. With BodySort 0 it stays faint, over the
    // edge it grew.
    for (int nBodySort : {0, 1}) {
        SCOPED_TRACE(nBodySort);
        CDrawGraph2 g;
        SetSquare(g, gray, box, 0, 0, 1, 1, 0xFFFF0000);
        At(gray, 0, 0) = 128;
        g.SetBodySort(nBodySort);
        g.DecorateAdd(Edge(1, 0xFF0000FF, 0));
        CKWFrameBuffer fb;
        ASSERT_EQ(g.DrawFrame(&fb), 1);
        // The edge widens the source's padded row: 2 + 2 columns.
        ASSERT_EQ(fb.GetWidth(), 4u);
        const DWORD c = Px(fb, 1, 1);
        if (nBodySort == 1) EXPECT_EQ(c >> 24, 255u);
        else EXPECT_LT(c >> 24, 255u);
        EXPECT_GT((c >> 16) & 0xFF, c & 0xFF);   // the body's red dominates
        EXPECT_NE(Px(fb, 0, 0) >> 24, 0u);       // the edge around it
    }
    // An edge drawn inside the shape (Sort 2) stays within it.
    {
        CDrawGraph2 g;
        SetSquare(g, gray, box, 0, 0, 10, 10, 0xFFFF0000);
        g.DecorateAdd(Edge(2, 0xFF0000FF, 2));
        CKWFrameBuffer fb;
        ASSERT_EQ(g.DrawFrame(&fb), 1);
        ASSERT_EQ(fb.GetWidth(), 10u);
        EXPECT_EQ(Px(fb, 0, 5), 0xFF0000FFu);
        EXPECT_EQ(Px(fb, 1, 1), 0xFF0000FFu);
        EXPECT_EQ(Px(fb, 5, 5), 0xFFFF0000u);
    }
}

TEST(DrawGraph2Draw, WholeCoverageKeptOnlyWhenAsked)
{
    CKWGrayBitmap gray;
    CBox box;
    for (int nMode : {0, 1}) {
        SCOPED_TRACE(nMode);
        CDrawGraph2 g;
        SetSquare(g, gray, box, 5, 5, 4, 4, 0xFFFF0000);
        g.SetWholeGrayMode(nMode);
        g.DecorateAdd(Edge(2, 0xFF0000FF, 1));
        CKWFrameBuffer fb;
        ASSERT_EQ(g.DrawFrame(&fb), 1);
        CKWGrayBitmap* pEdge = g.DecorateGetAt(0)->GetGrayBitmap();
        if (nMode == 0) {
            EXPECT_EQ(g.GetWholeGray(), nullptr);
            EXPECT_EQ(pEdge->m_pData, nullptr);
        } else {
            ASSERT_NE(g.GetWholeGray(), nullptr);
            EXPECT_EQ(g.GetWholeGray()->m_nWidth, 8);
            EXPECT_EQ(At(*g.GetWholeGray(), 0, 0), 255);
            // Added into a target at the display box's place.
            CKWGrayBitmap target = Gray(20, 20, 0);
            EXPECT_EQ(g.DrawWholeGray(&target, 0, 0), 1);
            EXPECT_EQ(At(target, 3, 3), 255);
            EXPECT_EQ(At(target, 2, 2), 0);
            // Removing the decoration that holds it forgets the pointer.
            g.DecorateRemoveAll();
            EXPECT_NE(g.GetWholeGray(), pEdge);
        }
        g.Delete();
        EXPECT_EQ(g.GetWholeGray(), nullptr);
    }
}
