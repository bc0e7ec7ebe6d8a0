/*
 * Exercises the memory picture CDC from two sides. Fills, blends, blits and the focus frame are
 * compared with exact pixel values, while text is judged by how measured sizes and drawn pixels
 * relate, because glyph shapes depend on the installed fonts. Each test builds its own pictures,
 * so none are shared. The text tests call EnsureGuiApplication first, since Qt needs a
 * QGuiApplication before fonts work; that object is the one thing here that outlives a test.
 */
#include "platform/qt/Gdi.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include <vector>

namespace {

// Creates the application at most once per process and never deletes it, so a text test can run
// alone or after others; later calls return at once.
void EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // must be static; locals would dangle after the return.
    static int s_argc = 1;
    static char s_szName[] = "platform_qt_tests";
    static char* s_argv[] = {s_szName, nullptr};
    new QGuiApplication(s_argc, s_argv);
}

} // namespace

TEST(Gdi, AlphaBlendComposesPremultipliedPixelsOverTheTarget)
{
    // Source pixels are 0xAARRGGBB with colour already multiplied by alpha. In the half case alpha
    // and red are both 0x80, and each channel becomes source + target * (255 - 128) / 255: red is
    // 128 + 127 = 255, green and blue are 0 + 127.
    const struct { const char* what; DWORD src; COLORREF dst, result; } cases[] = {
        {"transparent keeps the target", 0x00000000u, RGB(10, 20, 30), RGB(10, 20, 30)},
        {"opaque replaces it", 0xFF0000FFu, RGB(10, 20, 30), RGB(0, 0, 255)},
        {"half over white", 0x80800000u, RGB(255, 255, 255), RGB(255, 127, 127)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDC src(1, 1);
        *src.GetPixelAddress(0, 0) = c.src;
        // Larger than the one blended pixel, so the check of the corner can show that the blend
        // stays inside its rectangle.
        CDC dst(3, 3);
        dst.FillSolidRect(0, 0, 3, 3, c.dst);
        ASSERT_TRUE(dst.AlphaBlend(1, 1, 1, 1, &src, 0, 0, 1, 1));
        EXPECT_EQ(dst.GetPixel(1, 1), c.result);
        EXPECT_EQ(dst.GetPixel(0, 0), c.dst);
    }
}

TEST(Gdi, ClippedFillsBlitsAndTheFocusFrame)
{
    CDC dc(10, 10);
    dc.FillSolidRect(-5, -5, 8, 8, RGB(1, 2, 3));   // clipped at the edges
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(1, 2, 3));
    // Starting at -5, a width of 8 ends before 3: (2, 2) is the last filled pixel and (3, 3) the
    // first untouched one.
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 0, 0));
    // Column 10 is one past the edge. Reading there gives 0xFFFFFFFF, which no RGB value equals,
    // as their top byte is zero.
    EXPECT_EQ(dc.GetPixel(10, 0), 0xFFFFFFFFu);

    CDC copy(10, 10);
    // From (5, 5) there is room for 5 by 5 pixels, so the 10 by 10 request is cut at the target's
    // edge.
    copy.BitBlt(5, 5, 10, 10, &dc, 0, 0);
    EXPECT_EQ(copy.GetPixel(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(copy.GetPixel(4, 4), RGB(0, 0, 0));

    // The focus frame flips every other pixel of the border; twice undoes it.
    dc.DrawFocusRect(CRect(0, 0, 10, 10));
    // Flipping takes each channel from 255: 1, 2, 3 become 254, 253, 252.
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(254, 253, 252));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0));
    dc.DrawFocusRect(CRect(0, 0, 10, 10));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(1, 2, 3));
}

// Blits copy rows, and give exactly what copying pixel by pixel where both
// pictures have one gives: clipped at every edge of either, empty, and
// within one picture, where overlapping rectangles read what the copy has
// already written.
TEST(Gdi, BlitsMatchThePixelByPixelCopy)
{
    // A number sequence that wraps in 32 bits gives neighbouring pixels unrelated values, so a
    // copy shifted by a row or column shows up.
    const auto fill = [](CDC& dc, DWORD seed) {
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x) *dc.GetPixelAddress(x, y) = seed = seed * 214013 + 2531011;
    };
    const auto pixels = [](const CDC& dc) {
        std::vector<DWORD> v;
        for (int y = 0; y < dc.GetHeight(); ++y)
            for (int x = 0; x < dc.GetWidth(); ++x) v.push_back(*dc.GetPixelAddress(x, y));
        return v;
    };
    const struct { const char* what; bool bSelf; int x, y, w, h, xs, ys; } cases[] = {
        {"inside both", false, 3, 2, 9, 5, 1, 4},
        {"past the target's right and bottom", false, 14, 10, 9, 9, 0, 0},
        {"from before the source's left and top", false, 2, 2, 8, 8, -3, -5},
        {"to before the target's left and top", false, -4, -2, 10, 10, 3, 3},
        {"past the source's edges", false, 0, 0, 20, 20, 10, 8},
        {"nothing wide", false, 1, 1, 0, 5, 0, 0},
        {"a negative height", false, 1, 1, 5, -3, 0, 0},
        {"wholly outside", false, 40, 1, 5, 5, 0, 0},
        {"one picture, apart", true, 10, 0, 5, 5, 0, 8},
        {"one picture, right and down over itself", true, 3, 2, 8, 6, 1, 1},
        {"one picture, left and up over itself", true, 0, 0, 8, 6, 2, 3},
        {"one picture, onto itself", true, 2, 2, 6, 6, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pictures differ in both dimensions, so clipping against the wrong one is noticed.
        // want starts out equal to dst and receives the model copy.
        CDC src(13, 11), dst(17, 13), want(17, 13);
        fill(src, 1);
        fill(dst, 2);
        fill(want, 2);
        // For one picture the model reads want while changing it, in rising rows and columns.
        // Copying (1, 1) to (3, 2), the pixel written at (3, 2) is read again later as the source
        // of (5, 3).
        const CDC* pSrc = c.bSelf ? &want : &src;
        // A zero or negative size skips the loops, so the expected picture stays as filled.
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i) {
                const DWORD* s = pSrc->GetPixelAddress(c.xs + i, c.ys + j);
                DWORD* d = want.GetPixelAddress(c.x + i, c.y + j);
                // The address is null outside a picture, which makes this condition the whole
                // clipping rule.
                if (s != nullptr && d != nullptr) *d = *s;
            }
        // Success is expected even where nothing is copied; the null source after the loop is the
        // case that returns false.
        EXPECT_TRUE(dst.BitBlt(c.x, c.y, c.w, c.h, c.bSelf ? &dst : &src, c.xs, c.ys));
        EXPECT_EQ(pixels(dst), pixels(want));
    }
    CDC dc(2, 2);
    EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0));
}

TEST(Gdi, DrawTextMeasuresAndDrawsInsideItsRectangle)
{
    EnsureGuiApplication();
    CDC dc(200, 40);
    RECT rc{10, 5, 190, 35};
    // DT_CALCRECT rewrites rc to the text's size and returns its height. The left edge stays at
    // 10, so DT_CENTER does not shift the measured box.
    const int h = dc.DrawText(u"Wide text", &rc, DT_SINGLELINE | DT_CENTER | DT_CALCRECT);
    EXPECT_GT(h, 0);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.bottom - rc.top, h);
    EXPECT_GT(rc.right - rc.left, 20);
    EXPECT_LT(rc.right - rc.left, 180);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), RGB(0, 0, 0));   // measuring draws nothing

    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    // Ten pixels are much too narrow for the text, so the drawing has to be cut at the box.
    RECT box{50, 10, 60, 30};
    dc.DrawText(u"Wide text", &box, DT_SINGLELINE | DT_LEFT);
    int nInside = 0, nOutside = 0;
    // Counts pure white alone; partly covered pixels at smoothed glyph edges are in neither count.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (dc.GetPixel(x, y) == RGB(255, 255, 255))
                (CRect(box).PtInRect(CPoint(x, y)) ? nInside : nOutside)++;
    EXPECT_GT(nInside, 0);
    EXPECT_EQ(nOutside, 0);
}

// A word ellipsis drops whole words before the "..."; a first word that
// alone is too wide is cut by characters.
TEST(Gdi, WordEllipsisDropsWholeWords)
{
    EnsureGuiApplication();
    // The picture size is fixed whatever nWidth is, so results compare as whole images. copy()
    // gives an image with its own pixels, as dc is gone after the return.
    auto draw = [](const char16_t* psz, int nWidth, UINT nFormat) {
        CDC dc(300, 30);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        RECT rc{0, 0, nWidth, 30};
        dc.DrawText(psz, &rc, DT_SINGLELINE | DT_NOPREFIX | nFormat);
        return dc.GetImage()->copy();
    };
    CDC measure(1, 1);
    RECT rc{0, 0, 0, 0};
    measure.DrawText(u"alpha beta...", &rc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // Two pixels more than the shortened text needs, yet too few for "alpha beta gamma", so just
    // the last word gives way.
    const int nFits = rc.right + 2;
    EXPECT_EQ(draw(u"alpha beta gamma", nFits, DT_WORD_ELLIPSIS), draw(u"alpha beta...", nFits, 0));
    EXPECT_EQ(draw(u"alpha beta", 300, DT_WORD_ELLIPSIS), draw(u"alpha beta", 300, 0));
    EXPECT_NE(draw(u"alphabetagamma", 30, DT_WORD_ELLIPSIS), draw(u"alphabetagamma", 30, 0));
}

// What a box measured for a text shows: every line the measure counted and
// no more, in the face, size and smoothing the text is drawn with.
TEST(Gdi, TextDrawnIntoItsMeasureShowsWhole)
{
    EnsureGuiApplication();
    const struct { const char* what; const char16_t* text; int nPoints; } cases[] = {
        {"save question", u"/home/operator/captions/2026/12/28/news/caption1.qvo への変更を保存しますか?", 9},
        {"script error", u"Pythonがインストールされていません", 9},
        {"latin at a large size", u"The quick brown fox jumps over the lazy dog", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFont font(QStringLiteral("Sans"));
        font.setPointSize(c.nPoints);
        // The picture is as wide as the box, so ink that wrapping or clipping loses lowers the
        // count.
        auto ink = [&](int nWidth) {
            CDC dc(nWidth, 200);
            dc.SelectFont(font);
            dc.SetTextColor(RGB(255, 255, 255));
            dc.SetBkMode(TRANSPARENT);
            RECT box{0, 0, nWidth, 200};
            dc.DrawText(c.text, &box, DT_LEFT | DT_WORDBREAK);
            int n = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < nWidth; ++x) n += dc.GetPixel(x, y) == RGB(255, 255, 255);
            return n;
        };
        CDC measure(1, 1);
        measure.SelectFont(font);
        RECT rc{0, 0, 0, 0};
        const int h = measure.DrawText(c.text, &rc, DT_CALCRECT);
        ASSERT_GT(rc.right, 0);
        // Drawn into the measured width it wraps nowhere: the same ink as
        // drawn with room to spare, and on one line of the measured height.
        EXPECT_EQ(ink(rc.right), ink(4 * rc.right));
        RECT wrapped{0, 0, rc.right, 0};
        EXPECT_EQ(measure.DrawText(c.text, &wrapped, DT_CALCRECT | DT_WORDBREAK), h);
    }
}

// "&x" is the platform's mnemonic: measured and drawn without the
// ampersand, "&&" as one; DT_NOPREFIX keeps the text as it is.
TEST(Gdi, AmpersandsAreMnemonicsUnlessNoPrefix)
{
    EnsureGuiApplication();
    auto width = [](const char16_t* psz, UINT nFormat) {
        CDC dc(1, 1);
        RECT rc{0, 0, 0, 0};
        dc.DrawText(psz, &rc, nFormat | DT_CALCRECT);
        return rc.right;
    };
    // Runs with and without DT_SINGLELINE, so single-line and multi-line layout must agree.
    for (const UINT nFormat : {UINT(DT_SINGLELINE), UINT(0)}) {
        SCOPED_TRACE(nFormat);
        EXPECT_EQ(width(u"はい(&Y)", nFormat), width(u"はい(Y)", nFormat));
        // The right side needs DT_NOPREFIX, or its single ampersand would be taken as a mnemonic
        // too.
        EXPECT_EQ(width(u"A&&B", nFormat), width(u"A&B", nFormat | DT_NOPREFIX));
        EXPECT_GT(width(u"はい(&Y)", nFormat | DT_NOPREFIX), width(u"はい(Y)", nFormat));
    }
}
