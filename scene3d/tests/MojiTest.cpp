/*
 * Checks the glyph outlines TdMoji produces and the contours it builds from them, with fonts
 * loaded once for the suite. Glyph makes an object with defaults and a code; a test then either
 * takes the raw outline bytes through Outline or calls Build and looks at m_pGeometry. The bytes
 * are compared with those a text DC gives for the same font, so the two paths must agree on font,
 * height and matrix. The other tests cover defaults, glyphs with nothing to draw, and the
 * direction of contour offsets.
 */
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/FontSetup.h"
#include "platform/GdiText.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"
#include "scene3d/tests/Lm3dOutlineSupport.h"

namespace {

class Moji : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR)); }
};

// SetDefault leaves nCode and nGlyphIndex alone, so both are assigned here for every object.
std::unique_ptr<TdMoji> Glyph(uint32_t nCode, int32_t nIndexFlag = 0)
{
    auto m = std::make_unique<TdMoji>();
    m->SetDefault();
    m->m_glyph.nCode = nCode;
    m->m_glyph.nGlyphIndex = nIndexFlag;
    return m;
}

// GetOutline hands over an array the caller must free, held here by the unique_ptr. A null result
// becomes an empty vector.
std::vector<uint8_t> Outline(TdMoji& m, int32_t* pnSize)
{
    std::unique_ptr<uint8_t[]> p(m.GetOutline(pnSize));
    return p ? std::vector<uint8_t>(p.get(), p.get() + *pnSize) : std::vector<uint8_t>{};
}

} // namespace

TEST_F(Moji, DefaultsSetTheFontAndLeaveTheCode)
{
    TdMoji m;
    // Garbage in the whole record first: a field SetDefault forgot would keep 0x5A bytes and fail
    // below.
    std::memset(&m.m_glyph, 0x5A, sizeof m.m_glyph);
    m.m_glyph.nCode = u'字';
    m.m_glyph.nGlyphIndex = 7;
    m.m_fDepth = 1;
    m.SetDefault();
    EXPECT_EQ(m.m_fDepth, 30.0f);
    EXPECT_EQ(m.m_glyph.nCode, uint32_t{u'字'});
    EXPECT_EQ(m.m_glyph.nGlyphIndex, 7);
    const LOGFONTW& lf = m.m_glyph.lf;
    EXPECT_EQ(lf.lfHeight, 240);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfQuality, 0);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS ゴシック");
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    EXPECT_EQ(std::memcmp(&m.m_glyph.mat, &identity, sizeof identity), 0);
    // SetParam takes the whole record, the owner's carried bytes included.
    TdMojiGlyph g{};
    g.nCode = 0x41;
    g.extra[123] = 0xEE;
    m.SetParam(&g);
    EXPECT_EQ(m.m_glyph.nCode, 0x41u);
    EXPECT_EQ(m.m_glyph.extra[123], 0xEE);
    // The zeroed record replaces the defaults as well: the height drops from 240 to 0, nothing is
    // merged.
    EXPECT_EQ(m.m_glyph.lf.lfHeight, 0);
}

TEST_F(Moji, OutlineIsTheFontsNativeOutline)
{
    // The same glyph asked of a text DC directly, at the height 240 the
    // half-width face name selects.
    LOGFONTW lf = Glyph(0)->m_glyph.lf;
    HFONT hFont = CreateFontIndirectW(&lf);
    ASSERT_NE(hFont, nullptr);
    CKwTextDC dc;
    dc.SelectObject(hFont);
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    // Called with no buffer, this returns the byte count; the second call fills a buffer of that
    // size.
    const DWORD nDirect = dc.GetGlyphOutlineW(u'I', GGO_NATIVE, &gm, 0, nullptr, &identity);
    std::vector<uint8_t> direct(nDirect);
    dc.GetGlyphOutlineW(u'I', GGO_NATIVE, &gm, nDirect, direct.data(), &identity);
    const WORD nIndex = dc.GetFirstGlyphIndex(u"O", 1);
    DeleteObject(dc.SelectObject(nullptr));

    int32_t nSize = -1;
    const std::vector<uint8_t> i = Outline(*Glyph(u'I'), &nSize);
    EXPECT_EQ(static_cast<DWORD>(nSize), nDirect);
    EXPECT_EQ(i, direct);
    std::vector<lm3dtest::COutlinePolygon> polys;
    ASSERT_TRUE(lm3dtest::ReadOutline(i.data(), i.size(), &polys));
    ASSERT_EQ(polys.size(), 1u);
    for (const auto& r : polys[0].records) EXPECT_EQ(r.nType, 1);

    const std::vector<uint8_t> o = Outline(*Glyph(u'O'), &nSize);
    polys.clear();
    ASSERT_TRUE(lm3dtest::ReadOutline(o.data(), o.size(), &polys));
    EXPECT_EQ(polys.size(), 2u);
    // Flag 1 takes the code as a glyph index; any other value as a character.
    EXPECT_EQ(Outline(*Glyph(nIndex, 1), &nSize), o);
    EXPECT_EQ(Outline(*Glyph(u'O', 2), &nSize), o);
    // With flag 1 the code of the letter, 0x4F, is read as glyph index 79, which is a different
    // glyph.
    EXPECT_NE(Outline(*Glyph(u'O', 1), &nSize), o);
}

TEST_F(Moji, GlyphsWithoutOutlineGiveSizeZero)
{
    const struct { const char* what; uint32_t nCode; bool bSingular; } cases[] = {
        {"space", u' ', false},
        {"singular matrix", u'O', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = Glyph(c.nCode);
        // An all-zero matrix collapses the glyph, so even a letter that has an outline yields
        // none.
        if (c.bSingular) std::memset(&m->m_glyph.mat, 0, sizeof m->m_glyph.mat);
        int32_t nSize = -1;
        EXPECT_EQ(m->GetOutline(&nSize), nullptr);
        EXPECT_EQ(nSize, 0);
        EXPECT_EQ(m->Build(nullptr, 0), -1);
    }
}

TEST_F(Moji, HoleOffsetsMoveIntoTheHole)
{
    auto m = Glyph(u'O');
    ASSERT_EQ(m->Build(nullptr, 0), 1);
    const Lm3dOutlineGeometry& g = *m->m_pGeometry;
    ASSERT_EQ(g.contours.size(), 2u);
    // Even-odd inside test against one contour.
    auto inside = [](const Lm3dContour& c, const Lm3dPoint& q) {
        bool bIn = false;
        // j trails i and starts at the last point, so the closing edge is tested too.
        for (size_t i = 0, j = c.points.size() - 1; i < c.points.size(); j = i++) {
            const Lm3dPoint& a = c.points[i];
            const Lm3dPoint& b = c.points[j];
            // An edge counts only if its ends lie on opposite sides of q.y, which also keeps
            // horizontal edges out of the division. For a (0,0), b (0,10) and q (-5,5) the
            // crossing is at x 0, right of q, so bIn flips.
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) bIn = !bIn;
        }
        return bIn;
    };
    // The outer contour holds the other one.
    const int nOuter = inside(g.contours[0], g.contours[1].points[0]) ? 0 : 1;
    const Lm3dContour& outer = g.contours[nOuter];
    const Lm3dContour& hole = g.contours[1 - nOuter];
    // Offsets leave the inked stroke on both contours: outside the outer one, inside the hole.
    for (const Lm3dPoint& q : outer.offsets) EXPECT_FALSE(inside(outer, q)) << q.x << ", " << q.y;
    for (const Lm3dPoint& q : hole.offsets) EXPECT_TRUE(inside(hole, q)) << q.x << ", " << q.y;
}
