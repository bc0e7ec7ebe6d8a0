/*
 * Drives CNextImageParam and PutMonoBitmap and reads the outcome back from pixels. Frames start as
 * zeros and both test colours are non-zero, so CountNonZero gives the painted area, while InkOf
 * gives the box of the text's own pixels. Expected positions come from CMeasure, which asks for
 * extents with the face and size handed to the drawing. In the drawing tests the parameters are
 * set first, PrepareFrame then sizes and clears the frame, and only after that is anything drawn.
 */
#include "system/pictures/NextImageParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/CString.h"
#include "platform/GdiText.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWMonoBitmap.h"

namespace {

constexpr DWORD kInk = 0x80FFEE00, kBack = 0x40112233;
const char16_t* const kFace = u"MS Gothic";

// Starts inside out, so the first ink pixel sets all four sides through min and max. Right and
// bottom are exclusive: a single pixel at (7, 2) gives 7, 2, 8, 3. Until a pixel is found right
// stays -1, which is what Empty tests.
struct CInk {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

// The box of the pixels of one colour, and whether every pixel of the
// rectangle is one of the two colours.
CInk InkOf(const CKWFrameBuffer& fb, int x0, int y0, int w, int h, bool* pbTwoColours = nullptr)
{
    CInk ink;
    bool bTwo = true;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            // Nothing is clipped here, so the rectangle must lie within the frame.
            const DWORD px = fb.GetBufferDWord()[y * fb.GetWidth() + x];
            // Judged before the continue below, so that background pixels are checked too. An
            // unpainted pixel is 0 and turns the flag false for good.
            bTwo = bTwo && (px == kInk || px == kBack);
            if (px != kInk) continue;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x + 1);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    if (pbTwoColours) *pbTwoColours = bTwo;
    return ink;
}

int CountNonZero(const CKWFrameBuffer& fb)
{
    return static_cast<int>(std::count_if(fb.GetBufferDWord(), fb.GetBufferDWord() + fb.GetWidth() * fb.GetHeight(),
                                          [](DWORD px) { return px != 0; }));
}

// Extents measured with the font the drawing uses.
struct CMeasure {
    explicit CMeasure(int nSize)
    {
        LOGFONTW lf{};
        lf.lfHeight = nSize;
        lf.lfWeight = FW_NORMAL;
        std::copy_n(kFace, std::char_traits<char16_t>::length(kFace), lf.lfFaceName);
        dc.SelectObject(CreateFontIndirectW(&lf));
    }
    // The font handle is stored nowhere else: deselecting hands it back for deletion.
    ~CMeasure() { DeleteObject(dc.SelectObject(nullptr)); }
    SIZE Extent(const std::u16string& s)
    {
        SIZE size{};
        dc.GetTextExtentPoint32W(s.c_str(), static_cast<int>(s.size()), &size);
        return size;
    }
    CKwTextDC dc;
};

TEST(NextImageParam, ValidityOfTitleAndInfo)
{
    CNextImageParam param;
    EXPECT_FALSE(param.IsNextTitleValid());
    EXPECT_FALSE(param.IsNextInfoValid());
    // Format 2 takes boxes within 1920x1080 and format 3 within 1280x720, and a box may fill the
    // frame exactly. One column further fails, since 1 + 1920 is 1921. The last row guards the sum
    // itself: 0x7FFFFFF0 twice wraps to -32 in 32 bits, which a plain comparison with the width
    // would let through.
    const struct { int format, x, y, w, h; bool valid; } titles[] = {
        {2, 0, 0, 1920, 1080, true}, {3, 0, 0, 1920, 1080, false}, {3, 0, 0, 1280, 720, true},
        {2, 1, 0, 1920, 1080, false}, {2, -1, 0, 100, 100, false}, {2, 0, 0, 0, 100, false},
        {2, 0x7FFFFFF0, 0, 0x7FFFFFF0, 100, false},
    };
    for (const auto& c : titles) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.x << " " << c.w);
        param.SetFormat(c.format);
        param.SetTitleParam(kFace, 40, kInk, c.x, c.y, c.w, c.h, kBack);
        EXPECT_EQ(param.IsNextTitleValid(), c.valid);
    }
    // The info position is an anchor and not a box, so the far edge itself is allowed: 1920 passes
    // and 1921 does not. Alignments run from 0 to 2.
    const struct { int x, y, align; bool valid; } infos[] = {
        {1920, 1080, 0, true}, {1921, 0, 0, false}, {0, -1, 0, false}, {5, 5, 2, true}, {5, 5, 3, false},
    };
    param.SetFormat(2);
    for (const auto& c : infos) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.align);
        param.SetInfoParam(kFace, 30, kInk, c.x, c.y, c.align, kBack);
        EXPECT_EQ(param.IsNextInfoValid(), c.valid);
    }
    param.SetInfoParam(kFace, 0, kInk, 0, 0, 0, kBack);
    EXPECT_FALSE(param.IsNextInfoValid());
}

// The title gets a name that just fits and the info line one of 40 characters, which must be cut
// to its first 31 and still be terminated.
TEST(NextImageParam, FaceNamesKeepAtMost31Characters)
{
    const std::u16string f31(31, u'f'), f40(40, u'g');
    CNextImageParam param;
    param.SetTitleParam(f31.c_str(), 1, 0, 0, 0, 1, 1, 0);
    param.SetInfoParam(f40.c_str(), 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(std::u16string(param.m_szTitleFace), f31);
    EXPECT_EQ(std::u16string(param.m_szInfoFace), f40.substr(0, 31));
}

TEST(NextImageParam, PrepareFrameKeepsOrRecreates)
{
    CNextImageParam param;
    param.SetFormat(3);
    CKWFrameBuffer same(1280, 720, 1);
    // Non-zero pixels make the clearing visible; the unchanged block address then shows that a
    // frame of the right size is reused.
    std::fill_n(same.GetBufferDWord(), 1280 * 720, 0xFFFFFFFF);
    const BYTE* pBlock = same.GetBufferByte();
    param.PrepareFrame(&same);
    EXPECT_EQ(same.GetBufferByte(), pBlock);
    EXPECT_EQ(CountNonZero(same), 0);
    for (CKWFrameBuffer* pOther : {new CKWFrameBuffer(1920, 1080, 1), new CKWFrameBuffer()}) {
        param.PrepareFrame(pOther);
        EXPECT_EQ(pOther->GetWidth(), 1280u);
        EXPECT_EQ(pOther->GetHeight(), 720u);
        EXPECT_EQ(CountNonZero(*pOther), 0);
        delete pOther;
    }
}

TEST(NextImageParam, MonoBitmapPaintedWholeOrNotAtAll)
{
    CKWMonoBitmap bitmap;
    ASSERT_EQ(bitmap.Create(10, 2), 0);
    bitmap.m_pData[0] = 0x81;  // pixels 0 and 7 of the top row
    bitmap.m_pData[1] = 0x40;  // pixel 9
    // Rows start m_dwLineByte bytes apart, whatever the width needs. The highest bit is the
    // leftmost pixel, so 0x80 is pixel 0 of the second row.
    bitmap.m_pData[bitmap.m_dwLineByte] = 0x80;
    // In the 12x5 frame the 10x2 bitmap just fits at (2, 3), as 2 + 10 = 12 and 3 + 2 = 5. One
    // step further right or down must leave the frame untouched.
    const struct { int x, y; bool painted; } cases[] = {
        {0, 0, true}, {2, 3, true}, {-1, 0, false}, {0, -1, false}, {3, 3, false}, {2, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CKWFrameBuffer fb(12, 5, 1);
        PutMonoBitmap(&fb, &bitmap, c.x, c.y, kBack, kInk);
        EXPECT_EQ(CountNonZero(fb), c.painted ? 20 : 0);
        if (!c.painted) continue;
        auto px = [&](int x, int y) { return fb.GetBufferDWord()[(c.y + y) * 12 + c.x + x]; };
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(px(x, 0), (x == 0 || x == 7 || x == 9) ? kInk : kBack) << x;
            EXPECT_EQ(px(x, 1), x == 0 ? kInk : kBack) << x;
        }
    }
    CKWFrameBuffer empty;
    PutMonoBitmap(&empty, &bitmap, 0, 0, kBack, kInk);
    EXPECT_TRUE(empty.IsBuffer());
}

TEST(NextImageParam, InfoLinePlacedByAlignmentAndNeverClipped)
{
    CMeasure measure(30);
    const SIZE line = measure.Extent(u"C3/5");
    CNextImageParam param;
    param.SetFormat(3);
    // Alignment 0 puts the line's top left corner on the point, 1 its bottom right corner and 2
    // its centre. At (1280, 720) only alignment 1 stays inside the frame; the other two would run
    // over the edge, and then nothing at all is drawn.
    const struct { int x, y, align; bool drawn; int left, top; } cases[] = {
        {1280, 720, 1, true, 1280 - line.cx, 720 - line.cy},
        {1280, 720, 0, false, 0, 0},
        {1280, 720, 2, false, 0, 0},
        {100, 50, 0, true, 100, 50},
        {100, 50, 2, true, 100 - line.cx / 2, 50 - line.cy / 2},
        {1280 - line.cx + 1, 0, 0, false, 0, 0},  // one column over the edge
        {1280 - line.cx, 0, 0, true, 1280 - line.cx, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " align " << c.align);
        param.SetInfoParam(kFace, 30, kInk, c.x, c.y, c.align, kBack);
        CKWFrameBuffer fb;
        param.PrepareFrame(&fb);
        param.DrawNextInfo(FALSE, u"C", 3, 5, &fb);
        // Area and colours together prove the place: with as many painted pixels as the block
        // holds, and no unpainted one inside it, none can lie outside.
        EXPECT_EQ(CountNonZero(fb), c.drawn ? line.cx * line.cy : 0);
        if (!c.drawn) continue;
        bool bTwo = false;
        const CInk ink = InkOf(fb, c.left, c.top, line.cx, line.cy, &bTwo);
        EXPECT_TRUE(bTwo);
        EXPECT_FALSE(ink.Empty());
    }
}

TEST(NextImageParam, MarkDrawnLeftOfTheTake)
{
    CMeasure measure(30);
    const LONG nMark = measure.Extent(u"\u266A").cx;
    const SIZE whole = measure.Extent(u"\u266AC3/5");
    ASSERT_GT(nMark, 0);
    CNextImageParam param;
    param.SetInfoParam(kFace, 30, kInk, 10, 10, 0, kBack);
    CKWFrameBuffer marked, plain;
    param.PrepareFrame(&marked);
    param.PrepareFrame(&plain);
    param.DrawNextInfo(TRUE, u"C", 3, 5, &marked);
    param.DrawNextInfo(FALSE, u"C", 3, 5, &plain);
    EXPECT_EQ(CountNonZero(marked), whole.cx * whole.cy);
    EXPECT_FALSE(InkOf(marked, 10, 10, nMark, whole.cy).Empty());
    // Right of the mark stands the line drawn without it.
    const CInk rest = InkOf(marked, 10 + nMark, 10, whole.cx - nMark, whole.cy);
    // Both regions are equally wide and differ only by the mark's width: with a mark 30 wide,
    // column 40 of the marked frame answers to column 10 of the plain one.
    const CInk bare = InkOf(plain, 10, 10, whole.cx - nMark, whole.cy);
    EXPECT_EQ(rest.left - nMark, bare.left);
    EXPECT_EQ(rest.right - nMark, bare.right);
    EXPECT_EQ(rest.top, bare.top);
}

TEST(NextImageParam, TitleCentredInItsBoxAndWrapped)
{
    const int nSize = 40;
    CMeasure measure(nSize);
    CNextImageParam param;
    param.SetFormat(2);
    const struct { const char16_t* title; int boxWidth; int lines; } cases[] = {
        {u"Title", 600, 1},
        {u"one two three four five six seven", 300, 0},  // several lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.title).ToUtf8());
        const int bx = 100, by = 60, bh = 400;
        param.SetTitleParam(kFace, nSize, kInk, bx, by, c.boxWidth, bh, kBack);
        ASSERT_TRUE(param.IsNextTitleValid());
        CKWFrameBuffer fb;
        param.PrepareFrame(&fb);
        param.DrawNextTitle(c.title, &fb);
        EXPECT_EQ(CountNonZero(fb), c.boxWidth * bh);
        bool bTwo = false;
        const CInk ink = InkOf(fb, bx, by, c.boxWidth, bh, &bTwo);
        EXPECT_TRUE(bTwo);
        ASSERT_FALSE(ink.Empty());
        // Where the same text's ink lies in its own block drawn at (0, 0).
        RECT rc{0, 0, c.boxWidth, bh};
        // DT_CALCRECT draws nothing; it replaces rc by the extent of the wrapped text.
        DrawTextW(&measure.dc, c.title, -1, &rc, DT_CALCRECT | DT_WORDBREAK);
        const int nLines = rc.bottom / measure.Extent(u"x").cy;
        // A 0 in the table stands for an open count, of which only the minimum of three is
        // checked.
        if (c.lines) EXPECT_EQ(nLines, c.lines);
        else EXPECT_GE(nLines, 3);
        CKWMonoBitmap block;
        ASSERT_EQ(block.Create(rc.right, rc.bottom), 0);
        measure.dc.SelectBitmap(block.m_pData, block.m_nWidth, block.m_nHeight, static_cast<LONG>(block.m_dwLineByte));
        DrawTextW(&measure.dc, c.title, -1, &rc, DT_WORDBREAK);
        CKWFrameBuffer alone(rc.right, rc.bottom, 1);
        PutMonoBitmap(&alone, &block, 0, 0, kBack, kInk);
        const CInk own = InkOf(alone, 0, 0, rc.right, rc.bottom);
        // Halves round down: a block 101 wide in a box of 600 starts at 100 + 499 / 2 = 349.
        // Drawing that rounded the other way would be one pixel off and fail below.
        const int dx = bx + (c.boxWidth - rc.right) / 2, dy = by + (bh - rc.bottom) / 2;
        EXPECT_EQ(ink.left, own.left + dx);
        EXPECT_EQ(ink.right, own.right + dx);
        EXPECT_EQ(ink.top, own.top + dy);
        EXPECT_EQ(ink.bottom, own.bottom + dy);
    }
}

} // namespace
