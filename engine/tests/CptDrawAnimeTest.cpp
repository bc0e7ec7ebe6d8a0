/*
 * Checks the numbered-frame animation object, from file names up to rendered pixels. The name
 * helpers turn a path such as pic0012.tga into a pattern plus a start number and expand it back;
 * Load relies on that pair to count frames, and Create to find the frame to show. The first tests
 * need no files and use plain objects. The fixture tests write small images first, because Load,
 * Create and the strip writer read real frames. Several calls answer 1 even when a frame could not
 * be read, so the tests look at sizes and buffers as well as at the answer.
 */
#include "engine/objects/CptDrawAnime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/tests/MediaTestFiles.h"

namespace {

// A field is a percent sign, a 0, at least one more digit and a d; the rows %0d and %4d miss one
// of these and stay literal. With two fields only the last is expanded, so a folder may contain
// something that looks like one. The width is a minimum that counts the minus sign: 123 in %02d
// stays 123, and -5 in %04d gives -005.
TEST(CptDrawAnime, FormatExpandsOnlyTheNumberingField)
{
    const struct { const char16_t* pattern; LONG n; const char16_t* result; } cases[] = {
        {u"C:\\x\\pic%04d.tga", 12, u"C:\\x\\pic0012.tga"},
        {u"C:\\50%s\\a%04d.tga", 3, u"C:\\50%s\\a0003.tga"},
        {u"C:\\%n%x%p\\%%\\b%02d.png", 123, u"C:\\%n%x%p\\%%\\b123.png"},
        {u"C:\\a%04d\\b%03d.tga", 7, u"C:\\a%04d\\b007.tga"},
        {u"name%00d.tga", 7, u"name7.tga"},
        {u"%04d", -5, u"-005"},
        {u"%010d.png", 42, u"0000000042.png"},
        {u"no field.tga", 3, u"no field.tga"},
        {u"x%0d.tga", 3, u"x%0d.tga"},
        {u"x%4d.tga", 3, u"x%4d.tga"},
        {u"x%04d", 0, u"x0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.pattern).str().size());
        EXPECT_EQ(CCptDrawAnime::FormatAnimeFileName(c.pattern, c.n), CString(c.result));
    }
    // A width no path can hold is cut to the longest path.
    EXPECT_EQ(CCptDrawAnime::FormatAnimeFileName(u"%099999999999999999999d", 1).GetLength(), _MAX_PATH);
}

// Only digits at the very end of the name count, so a1b22 gives a1b%02d and 22, and the full-width
// digit U+FF11 is not taken as a number. The field width records the digit count, which keeps
// leading zeros when the pattern is expanded again.
TEST(CptDrawAnime, NameAnalysis)
{
    const struct { const char16_t* name; int result; const char16_t* pattern; LONG n; int any; } cases[] = {
        {u"pic0012", 1, u"pic%04d", 12, 1},
        {u"0007", 1, u"%04d", 7, 1},
        {u"a1b22", 1, u"a1b%02d", 22, 1},
        {u"pic", 0, u"pic%00d", 0, 1},
        {u"", 0, u"%00d", 0, 1},
        {u"pic\uFF11", 0, u"pic\uFF11%00d", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.name).GetLength());
        // Start values that no row produces, so an output that was left alone can be told from one
        // that was written.
        CString pattern(u"unchanged");
        LONG n = -1;
        EXPECT_EQ(CCptDrawAnime::AnalysisAnimeFileName(c.name, pattern, n), c.result);
        if (c.result) {
            EXPECT_EQ(pattern, CString(c.pattern));
            EXPECT_EQ(n, c.n);
        } else {
            EXPECT_EQ(pattern, CString(u"unchanged"));
        }
        CString buffer;
        LONG m = -1;
        // Unlike AnalysisAnimeFileName, this one also answers 1 for a name without a number: it
        // appends %00d and sets the number to 0. A zero width pads nothing when it is expanded.
        EXPECT_EQ(CCptDrawAnime::AnaAniFileName(c.name, buffer, m), c.any);
        EXPECT_EQ(buffer, CString(c.pattern));
        EXPECT_EQ(m, c.n);
    }

    CString pattern;
    LONG n = 0;
    EXPECT_EQ(CCptDrawAnime::CheckNumberFile(u"C:\\x\\pic0012.tga", pattern, n), 1);
    EXPECT_EQ(pattern, CString(u"C:\\x\\pic%04d.tga"));
    EXPECT_EQ(n, 12);
    // The 9 belongs to the folder, not to the file name, so the path has no numbering.
    EXPECT_EQ(CCptDrawAnime::CheckNumberFile(u"C:\\x9\\pic.tga", pattern, n), 0);
}

TEST(CptDrawAnime, ReadModeAndShownScene)
{
    CCptDrawAnime a;
    EXPECT_EQ(a.GetType(), 12);
    EXPECT_EQ(a.GetPointCnt(), 8);
    EXPECT_EQ(a.GetReadMode2(), 1);
    a.SetReadMode2(3);
    EXPECT_EQ(a.GetReadMode2(), 3);
    // SetReadMode2 sets two other values at once: 3 reads back as read mode 0 with comps mode 1,
    // while 2 switches comps mode off.
    EXPECT_EQ(a.GetReadMode(), 0);
    EXPECT_EQ(a.GetCompsMode(), 1);
    a.SetReadMode2(2);
    EXPECT_EQ(a.GetReadMode2(), 2);
    EXPECT_EQ(a.GetCompsMode(), 0);

    a.SetSceneCnt(4);
    // With four scenes the valid indexes are 0 to 3. A negative index selects the last scene, and
    // one at or past the count falls back to 0.
    const struct { LONG n, shown; } cases[] = {{-1, 3}, {2, 2}, {3, 3}, {4, 0}, {99, 0}};
    for (const auto& c : cases) {
        // Starting from scene 1, which no row expects, shows that an out-of-range index really
        // changes the scene instead of being ignored.
        a.SetDispScene(1);
        a.SetDispScene(c.n);
        EXPECT_EQ(a.GetDispScene(), c.shown) << c.n;
    }
}

// Mode 1 scales by width: 100 / 40 = 2.5, so the height becomes 50. Mode 2 scales by height: 100 /
// 20 = 5, so the width becomes 200. The base then says what stays put: 0 the centre (y = 10 + 50 /
// 2 = 35), 1 the top, 2 the left, 3 the right (x = 110 - 200 = -90), 4 the bottom (y = 110 - 50 =
// 60).
TEST(CptDrawAnime, FitKeepsTheAnchor)
{
    // Base 40 x 20 in a 100 x 100 rectangle at (10, 10).
    const struct { int mode, base; double x, y, w, h; } cases[] = {
        {5, 0, 10, 10, 100, 100}, // mode 5 keeps the current size
        {1, 5, 10, 10, 100, 100}, // base outside 0..4: refused
        {0, 0, 10, 10, 100, 100}, // mode outside 1..5: refused
        {1, 0, 10, 35, 100, 50},
        {1, 4, 10, 60, 100, 50},
        {2, 3, -90, 10, 200, 100},
        {3, 1, 10, 10, 100, 50},  // inside: by width
        {4, 2, 10, 10, 200, 100}, // fill: by height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.base);
        CCptDrawAnime a;
        a.SetAnimeBaseWidth(40);
        a.SetAnimeBaseHeight(20);
        a.SetAnimeX(10), a.SetAnimeY(10), a.SetAnimeWidth(100), a.SetAnimeHeight(100);
        // The answer is 0 for refused and for applied rows alike, so only the rectangle shows what
        // happened.
        EXPECT_EQ(a.Fit(c.mode, c.base), 0);
        EXPECT_DOUBLE_EQ(a.GetAnimeX(), c.x);
        EXPECT_DOUBLE_EQ(a.GetAnimeY(), c.y);
        EXPECT_DOUBLE_EQ(a.GetAnimeWidth(), c.w);
        EXPECT_DOUBLE_EQ(a.GetAnimeHeight(), c.h);
    }
    // No base size after a failed load: nothing to scale by.
    CCptDrawAnime empty;
    empty.SetAnimeWidth(100), empty.SetAnimeHeight(50);
    empty.Fit(1, 0);
    EXPECT_DOUBLE_EQ(empty.GetAnimeWidth(), 100);
    EXPECT_DOUBLE_EQ(empty.GetAnimeHeight(), 50);
}

// A separate suite name is needed because googletest does not let TEST and TEST_F with a fixture
// share one suite.
class CptDrawAnimeFiles : public CMediaFilesTest {};

TEST_F(CptDrawAnimeFiles, LoadFindsTheNumberingAndCountsFrames)
{
    for (int i = 12; i <= 15; ++i) {
        CString path;
        path.Format(u"C:\\x\\pic%04d.tga", i);
        WriteImage(path, 8, 6);
    }
    WriteImage(u"C:\\x\\pic0017.tga", 8, 6); // after a gap: not counted
    WriteImage(u"C:\\y\\0007.png", 5, 4);

    CCptDrawAnime a;
    // The position is set before Load to show that Load keeps it, while the size is taken from the
    // frame.
    a.SetAnimeX(30), a.SetAnimeY(40);
    EXPECT_EQ(a.Load(u"C:\\x\\pic0012.tga"), 1);
    EXPECT_EQ(a.GetFilePath(), CString(u"C:\\x\\pic%04d.tga"));
    EXPECT_EQ(a.GetStartNo(), 12);
    EXPECT_EQ(a.GetSceneCnt(), 4);
    // Load leaves the last counted frame on show: four frames, index 3.
    EXPECT_EQ(a.GetDispScene(), 3);
    EXPECT_EQ(a.GetAnimeBaseWidth(), 8);
    EXPECT_EQ(a.GetAnimeBaseHeight(), 6);
    EXPECT_DOUBLE_EQ(a.GetAnimeWidth(), 8);
    EXPECT_DOUBLE_EQ(a.GetAnimeX(), 30);
    EXPECT_EQ(a.GetSampleText(), CString(u"pic0012.tga"));

    CCptDrawAnime b;
    EXPECT_EQ(b.Load(u"C:\\y\\0007.png"), 1);
    EXPECT_EQ(b.GetFilePath(), CString(u"C:\\y\\%04d.png"));
    EXPECT_EQ(b.GetStartNo(), 7);
    EXPECT_EQ(b.GetSceneCnt(), 1);
    // Counting starts at the given number and ends at the first missing file: 13, 14 and 15 exist,
    // 16 does not.
    EXPECT_EQ(CCptDrawAnime::GetSceneCount(u"C:\\x\\pic%04d.tga", 13), 3);

    // An unreadable first frame leaves the sizes at 0 and still answers 1.
    CCptDrawAnime c;
    EXPECT_EQ(c.Load(u"C:\\x\\missing0001.tga"), 1);
    EXPECT_EQ(c.GetAnimeBaseWidth(), 0);
    EXPECT_DOUBLE_EQ(c.GetAnimeWidth(), 0);
    EXPECT_EQ(c.GetSceneCnt(), 0);
}

TEST_F(CptDrawAnimeFiles, FolderWithPercentSignsLoadsAndShows)
{
    WriteImage(u"C:\\50%s\\%n\\a0001.tga", 4, 4, 0xFF00FF00);
    WriteImage(u"C:\\50%s\\%n\\a0002.tga", 4, 4, 0x80FF0000);
    CCptDrawAnime a;
    ASSERT_EQ(a.Load(u"C:\\50%s\\%n\\a0001.tga"), 1);
    EXPECT_EQ(a.GetFilePath(), CString(u"C:\\50%s\\%n\\a%04d.tga"));
    EXPECT_EQ(a.GetSceneCnt(), 2);
    // The 4 x 4 frame is scaled to 8 x 6, and the position is rounded to whole pixels: 2.4 becomes
    // 2 and -3.5 becomes -4.
    a.SetAnimeWidth(8), a.SetAnimeHeight(6), a.SetAnimeX(2.4), a.SetAnimeY(-3.5);
    ASSERT_EQ(a.Create(), 1);
    EXPECT_EQ(a.GetFrameBuffer()->GetWidth(), 8u);
    EXPECT_EQ(a.GetFrameBuffer()->GetHeight(), 6u);
    EXPECT_EQ(a.GetX(), 2);
    EXPECT_EQ(a.GetY(), -4);
    EXPECT_EQ(a.GetWidth(), 8);
    // The key of the shown frame (the second) as plain alpha bytes.
    CKWGrayBitmap* pGray = a.GetWholeGray();
    ASSERT_NE(pGray->m_pBuffer, nullptr);
    EXPECT_EQ(pGray->m_pBuffer[0], 0x80);

    // A copy holds a grey bitmap of its own with the same bytes.
    CCptDrawAnime copy(a);
    ASSERT_NE(copy.GetWholeGray()->m_pBuffer, nullptr);
    EXPECT_NE(copy.GetWholeGray()->m_pBuffer, pGray->m_pBuffer);
    EXPECT_EQ(copy.GetWholeGray()->m_pBuffer[0], 0x80);
    EXPECT_EQ(copy.GetFilePath(), a.GetFilePath());

    // A frame that cannot be read leaves the buffer empty.
    a.SetDispScene(0);
    // Scene 0 with start number 40 asks for a0040.tga, which was never written.
    a.SetStartNo(40);
    ASSERT_EQ(a.Create(), 1);
    // IsBuffer answers true here for a buffer that holds no image.
    EXPECT_TRUE(a.GetFrameBuffer()->IsBuffer());
    EXPECT_EQ(a.GetWidth(), 0);
}

TEST_F(CptDrawAnimeFiles, StripIsWrittenWhenMissingOrStale)
{
    const DWORD colors[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    for (int i = 0; i < 3; ++i) {
        CString path;
        path.Format(u"C:\\s\\f%02d.tga", i + 1);
        WriteImage(path, 3, 2, colors[i]);
    }
    CCptDrawAnime a;
    ASSERT_EQ(a.Load(u"C:\\s\\f01.tga"), 1);
    ASSERT_EQ(a.GetSceneCnt(), 3);

    EXPECT_EQ(a.CreateAllAnimeFile(), 1);
    CKWFrameBuffer strip;
    ASSERT_EQ(CImgFile::LoadImg(u"C:\\s\\f01-All.tga", &strip, nullptr), 0);
    ASSERT_EQ(strip.GetWidth(), 3u);
    ASSERT_EQ(strip.GetHeight(), 6u);
    // Frames are stacked from top to bottom, 3 pixels wide and 2 lines high, so frame i starts at
    // pixel i * 2 * 3; frame 2 starts at pixel 12.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(strip.GetBufferDWord()[i * 2 * 3], colors[i]) << i;

    // Up to date: left alone.
    EXPECT_EQ(a.CreateAllAnimeFile(), 0);
    // Older than its first frame: rebuilt.
    const std::string strStrip = kw::MapPath(u"C:\\s\\f01-All.tga");
    const auto tFirst = std::filesystem::last_write_time(kw::MapPath(u"C:\\s\\f01.tga"));
    std::filesystem::last_write_time(strStrip, tFirst - std::chrono::hours(1));
    EXPECT_EQ(a.CreateAllAnimeFile(), 1);

    // Refusals: no pattern, and more than 30000 lines.
    CCptDrawAnime empty;
    EXPECT_EQ(empty.CreateAllAnimeFile(), 0);
    a.SetAnimeBaseHeight(100);
    // The limit is base height times scene count: 100 * 301 = 30100 lines is refused before any
    // file matters.
    a.SetSceneCnt(301);
    EXPECT_EQ(a.CreateAllAnimeFile(), 0);
    a.SetSceneCnt(300);
    // The strip rebuilt above is up to date and would make the next call answer 0, so it has to go
    // first.
    std::filesystem::remove(strStrip);
    EXPECT_EQ(a.CreateAllAnimeFile(), 1); // 30000 lines are allowed
}

} // namespace
