#include "platform/GdiText.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FontSetup.h"
#include "platform/tests/GdiTextTestSupport.h"
#include "platform/GdiTextInternal.h"

namespace {

class GdiTextOutline : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

using kwgditest::CFontDC;
using kwgditest::Font;

constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The buffer read back by its own lengths, the way the outline builder
// walks it; any length that does not fit fails the test.
struct CRecord {
    WORD wType;
    std::vector<std::pair<int32_t, int32_t>> points;
};
struct CPolygon {
    int32_t x, y;
    std::vector<CRecord> records;
};

uint32_t Get32(const std::vector<BYTE>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<CPolygon> Parse(const std::vector<BYTE>& b)
{
    std::vector<CPolygon> polys;
    size_t at = 0;
    while (at < b.size()) {
        EXPECT_LE(at + 16, b.size());
        if (at + 16 > b.size()) break;
        const uint32_t cb = Get32(b, at);
        EXPECT_EQ(Get32(b, at + 4), TT_POLYGON_TYPE);
        EXPECT_GE(cb, 16u);
        EXPECT_LE(at + cb, b.size());
        if (cb < 16 || at + cb > b.size()) break;
        CPolygon p{static_cast<int32_t>(Get32(b, at + 8)), static_cast<int32_t>(Get32(b, at + 12)), {}};
        size_t r = at + 16;
        while (r < at + cb) {
            EXPECT_LE(r + 4, at + cb);
            if (r + 4 > at + cb) break;
            CRecord rec{static_cast<WORD>(b[r] | b[r + 1] << 8), {}};
            const size_t n = b[r + 2] | b[r + 3] << 8;
            EXPECT_LE(r + 4 + 8 * n, at + cb);
            if (r + 4 + 8 * n > at + cb) break;
            for (size_t k = 0; k < n; ++k) {
                rec.points.emplace_back(Get32(b, r + 4 + 8 * k), Get32(b, r + 8 + 8 * k));
            }
            p.records.push_back(std::move(rec));
            r += 4 + 8 * n;
        }
        polys.push_back(std::move(p));
        at += cb;
    }
    return polys;
}

// Twice the signed area of the polygon through the buffer's points (controls
// included, which keeps the sign of any sensible outline).
double Area2(const CPolygon& p)
{
    std::vector<std::pair<double, double>> v{{p.x / 65536.0, p.y / 65536.0}};
    for (const CRecord& r : p.records) {
        for (auto [x, y] : r.points) v.emplace_back(x / 65536.0, y / 65536.0);
    }
    double a = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const auto& [x0, y0] = v[i];
        const auto& [x1, y1] = v[(i + 1) % v.size()];
        a += x0 * y1 - x1 * y0;
    }
    return a;
}

std::vector<BYTE> Native(CFontDC& f, UINT uChar, UINT uFormat = GGO_NATIVE, const MAT2& m = kIdentity)
{
    GLYPHMETRICS gm{};
    const DWORD nSize = f.dc.GetGlyphOutlineW(uChar, uFormat, &gm, 0, nullptr, &m);
    EXPECT_NE(nSize, GDI_ERROR);
    if (nSize == GDI_ERROR || nSize == 0) return {};
    std::vector<BYTE> buffer(nSize + 8, 0xCD);
    EXPECT_EQ(f.dc.GetGlyphOutlineW(uChar, uFormat, &gm, nSize + 8, buffer.data(), &m), nSize);
    EXPECT_EQ(f.dc.GetGlyphOutlineW(uChar, uFormat, &gm, nSize - 1, buffer.data(), &m), GDI_ERROR);
    // Nothing past the size is touched.
    for (size_t i = nSize; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xCD);
    buffer.resize(nSize);
    return buffer;
}

TEST_F(GdiTextOutline, LettersGiveOnePolygonPerContourInTheTrueTypeForm)
{
    CFontDC f(Font(u"ＭＳ ゴシック", -240));
    // "I" is straight edges only; "O" an outer and an inner contour wound
    // the opposite ways; "S" a single curved contour.
    const struct { char16_t ch; size_t nPolygons; bool bCurves; } cases[] = {
        {u'I', 1, false},
        {u'O', 2, true},
        {u'S', 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.ch));
        const std::vector<CPolygon> polys = Parse(Native(f, c.ch));
        ASSERT_EQ(polys.size(), c.nPolygons);
        bool bCurves = false;
        double box[4] = {1e9, 1e9, -1e9, -1e9};
        for (const CPolygon& p : polys) {
            for (const CRecord& r : p.records) {
                EXPECT_TRUE(r.wType == TT_PRIM_LINE || r.wType == TT_PRIM_QSPLINE) << r.wType;
                EXPECT_FALSE(r.points.empty());
                bCurves |= r.wType == TT_PRIM_QSPLINE;
                for (auto [x, y] : r.points) {
                    box[0] = std::min(box[0], x / 65536.0), box[1] = std::min(box[1], y / 65536.0);
                    box[2] = std::max(box[2], x / 65536.0), box[3] = std::max(box[3], y / 65536.0);
                }
            }
        }
        EXPECT_EQ(bCurves, c.bCurves);
        // In pixels, y up from the baseline: the outline's box is the black
        // box of the glyph's bitmap (controls of a curve lie a little
        // outside it at most).
        GLYPHMETRICS gm{};
        ASSERT_NE(f.dc.GetGlyphOutlineW(c.ch, GGO_METRICS, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
        const double bm[4] = {double(gm.gmptGlyphOrigin.x), double(gm.gmptGlyphOrigin.y) - gm.gmBlackBoxY,
                              double(gm.gmptGlyphOrigin.x) + gm.gmBlackBoxX, double(gm.gmptGlyphOrigin.y)};
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], bm[k], 1.5) << k;
        EXPECT_GT(box[3] - box[1], 140);
        if (c.nPolygons == 2) {
            EXPECT_LT(Area2(polys[0]) * Area2(polys[1]), 0);
        }
    }
}

TEST_F(GdiTextOutline, MatrixIndexAndBlankGlyphs)
{
    CFontDC f(Font(u"ＭＳ ゴシック", -240));
    const std::vector<CPolygon> plain = Parse(Native(f, u'あ'));
    ASSERT_FALSE(plain.empty());

    // A doubled matrix doubles every coordinate, exactly.
    const MAT2 twice{{0, 2}, {0, 0}, {0, 0}, {0, 2}};
    const std::vector<CPolygon> doubled = Parse(Native(f, u'あ', GGO_NATIVE, twice));
    ASSERT_EQ(doubled.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(doubled[i].x, 2 * plain[i].x);
        EXPECT_EQ(doubled[i].y, 2 * plain[i].y);
        ASSERT_EQ(doubled[i].records.size(), plain[i].records.size());
        for (size_t r = 0; r < plain[i].records.size(); ++r) {
            ASSERT_EQ(doubled[i].records[r].points.size(), plain[i].records[r].points.size());
            for (size_t k = 0; k < plain[i].records[r].points.size(); ++k) {
                EXPECT_EQ(doubled[i].records[r].points[k].first, 2 * plain[i].records[r].points[k].first);
                EXPECT_EQ(doubled[i].records[r].points[k].second, 2 * plain[i].records[r].points[k].second);
            }
        }
    }

    // The glyph-index form takes the code as the glyph.
    const WORD nIndex = f.dc.GetFirstGlyphIndex(u"あ", 1);
    ASSERT_NE(nIndex, 0xFFFF);
    EXPECT_EQ(Native(f, nIndex, GGO_NATIVE | GGO_GLYPH_INDEX), Native(f, u'あ'));
    EXPECT_NE(Native(f, u'あ', GGO_NATIVE | GGO_GLYPH_INDEX), Native(f, u'あ'));

    GLYPHMETRICS gm{};
    EXPECT_EQ(f.dc.GetGlyphOutlineW(u' ', GGO_NATIVE, &gm, 0, nullptr, &kIdentity), 0u);
    const MAT2 singular{{0, 1}, {0, 1}, {0, 1}, {0, 1}};
    EXPECT_EQ(f.dc.GetGlyphOutlineW(u'あ', GGO_NATIVE, &gm, 0, nullptr, &singular), GDI_ERROR);
    // The native form renders no bitmap, so a glyph of a size no bitmap
    // could hold costs no more than any other; its box is the outline's.
    const uint64_t nLoads = KwGdiTextGetStats().nGlyphLoads;
    CFontDC huge(Font(u"ＭＳ ゴシック", -60000));
    const DWORD nHuge = huge.dc.GetGlyphOutlineW(u'あ', GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    ASSERT_NE(nHuge, GDI_ERROR);
    EXPECT_GT(nHuge, 0u);
    EXPECT_GT(gm.gmBlackBoxX, 30000u);
    EXPECT_EQ(KwGdiTextGetStats().nGlyphLoads, nLoads);
    CKwTextDC bare;
    EXPECT_EQ(bare.GetGlyphOutlineW(u'あ', GGO_NATIVE, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
}

TEST(GdiTextOutlineForm, ContoursBecomeNativeRecords)
{
    using kwgdi::EOutlinePoint;
    const EOutlinePoint On = EOutlinePoint::On, Qc = EOutlinePoint::Conic, Cu = EOutlinePoint::Cubic;
    const struct {
        const char* what;
        std::vector<kwgdi::COutlinePoint> contour;
        std::vector<std::pair<WORD, size_t>> records;   // type and point count
        std::pair<double, double> start;
    } cases[] = {
        // The closing edge back to the start is implied.
        {"square", {{0, 0, On}, {10, 0, On}, {10, 10, On}, {0, 10, On}}, {{1, 3}}, {0, 0}},
        // Starts at the first on-curve point; a curve back to the start is written.
        {"controls first", {{5, 0, Qc}, {10, 0, On}, {10, 10, On}, {0, 10, On}}, {{1, 2}, {2, 2}}, {10, 0}},
        // Two controls in a row imply their midpoint; the run is one record.
        {"run", {{0, 0, On}, {5, -5, Qc}, {10, 0, Qc}, {15, 5, On}}, {{2, 3}}, {0, 0}},
        // Controls alone start at the midpoint of the last and the first.
        {"controls only", {{0, 0, Qc}, {10, 0, Qc}, {10, 10, Qc}, {0, 10, Qc}}, {{2, 5}}, {0, 5}},
        // A cubic comes as quadratic pieces, each a record of its own.
        {"cubic", {{0, 0, On}, {0, 200, Cu}, {200, 200, Cu}, {200, 0, On}}, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> native;
        ASSERT_TRUE(kwgdi::NativeOutline({c.contour}, 0, 0, &native));
        const std::vector<CPolygon> polys = Parse(native);
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(polys[0].x, static_cast<int32_t>(c.start.first * 65536));
        EXPECT_EQ(polys[0].y, static_cast<int32_t>(c.start.second * 65536));
        if (c.records.empty()) {
            ASSERT_GT(polys[0].records.size(), 2u);
            for (const CRecord& r : polys[0].records) {
                EXPECT_EQ(r.wType, TT_PRIM_QSPLINE);
                EXPECT_EQ(r.points.size(), 2u);
            }
            EXPECT_EQ(polys[0].records.back().points.back(), std::make_pair(200 << 16, 0));
            continue;
        }
        ASSERT_EQ(polys[0].records.size(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(polys[0].records[i].wType, c.records[i].first);
            EXPECT_EQ(polys[0].records[i].points.size(), c.records[i].second);
        }
    }
    std::vector<BYTE> none{1, 2};
    EXPECT_TRUE(kwgdi::NativeOutline({}, 0, 0, &none));
    EXPECT_TRUE(none.empty());
    // A font's glyph of more points than any outline needs is refused.
    kwgdi::CGlyphContours many(1);
    many[0].assign(2100000, {0, 0, kwgdi::EOutlinePoint::On});
    EXPECT_FALSE(kwgdi::NativeOutline(many, 0, 0, &none));
    EXPECT_TRUE(none.empty());
}

TEST(GdiTextOutlineForm, CubicPiecesStayWithinASixteenthPixel)
{
    const struct { const char* what; double p[8]; } cases[] = {
        {"arch", {0, 0, 0, 200, 200, 200, 200, 0}},
        {"s-bend", {0, 0, 300, 100, -100, 100, 200, 0}},
        {"loop", {0, 0, 400, 300, -200, 300, 200, 0}},
        {"cusp", {0, 0, 300, 300, 0, 300, 300, 0}},
        {"nearly straight", {0, 0, 33, 0.01, 66, -0.01, 100, 0}},
        {"small", {0, 0, 0.5, 1, 1.5, 1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> q;
        kwgdi::SplitCubic(c.p, 1.0 / 16.0, &q);
        ASSERT_FALSE(q.empty());
        ASSERT_EQ(q.size() % 4, 0u);
        const size_t n = q.size() / 4;
        EXPECT_EQ(q[q.size() - 2], c.p[6]);
        EXPECT_EQ(q.back(), c.p[7]);
        // Each piece covers an equal step of the cubic's parameter; compare
        // at 100 points spread over the whole cubic.
        for (int s = 0; s <= 99; ++s) {
            const double t = s / 99.0;
            const double u = 1 - t;
            const double cx = u * u * u * c.p[0] + 3 * u * u * t * c.p[2] + 3 * u * t * t * c.p[4] + t * t * t * c.p[6];
            const double cy = u * u * u * c.p[1] + 3 * u * u * t * c.p[3] + 3 * u * t * t * c.p[5] + t * t * t * c.p[7];
            const size_t k = std::min(n - 1, static_cast<size_t>(t * n));
            const double lt = t * n - k, lu = 1 - lt;
            const double x0 = k == 0 ? c.p[0] : q[4 * k - 2], y0 = k == 0 ? c.p[1] : q[4 * k - 1];
            const double qx = lu * lu * x0 + 2 * lu * lt * q[4 * k] + lt * lt * q[4 * k + 2];
            const double qy = lu * lu * y0 + 2 * lu * lt * q[4 * k + 1] + lt * lt * q[4 * k + 3];
            EXPECT_LE(std::hypot(qx - cx, qy - cy), 1.0 / 16.0) << "t " << t;
        }
    }
}

} // namespace
