/*
 * Tests the logo object: fitting it into a box without distortion, building sample paths, its edge
 * and masks, and image loading that is delayed or fails. Original size, include-edge flag, sample
 * folder and eco mode are static state, so a test that changes them holds a StaticsRestore. Tests
 * that need a picture write the file first, then set path and size, call Create and look at the
 * frame buffer or the graph.
 */
#include "engine/objects/CptDrawLogo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/tests/MediaTestFiles.h"

namespace {

// Counts the pauses instead of taking them.
class CCountingClock : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* p) override { *p = {}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    // A frequency of 1 rather than 0 keeps a division by it defined.
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD dw) override { m_aSleeps.push_back(dw); }
    std::vector<DWORD> m_aSleeps;
};

// The destructor also runs when a failed ASSERT leaves the test early, so changed statics do not
// leak into the next test. Setting the original sizes to 0 brings back their defaults.
struct StaticsRestore {
    ~StaticsRestore()
    {
        CCptDrawLogo::SetOriginalWidth(0);
        CCptDrawLogo::SetOriginalHeight(0);
        CCptDrawLogo::SetIsIncludeEdge(false);
        CCptDrawLogo::SetSampleDir(u"");
        CDrawInfo::SetEcoMode(0);
    }
};

// Rows are taken as exactly GetWidth pixels long and nothing is range checked, so callers must
// pass coordinates inside the buffer.
DWORD Pixel(CKWFrameBuffer* fb, LONG x, LONG y) { return fb->GetBufferDWord()[size_t(y) * fb->GetWidth() + x]; }

TEST(CptDrawLogo, FitLogoKeepsTheLogoAspect)
{
    StaticsRestore restore;
    // The original size is 1050 x 220. Mode 0 fits inside the box and centres: (440 - 220) / 2 =
    // 110. Mode 1 may overflow the box: height 220 needs width 1050, so x is (100 - 1050) / 2 =
    // -475. Mode 3 derives the width from the height, 22 * 1050 / 220 = 105, and mode 4 the height
    // from the width; both keep x and y.
    const struct { int mode; double x, y, w, h; double X, Y, W, H; } cases[] = {
        {0, 0, 0, 1050, 440, 0, 110, 1050, 220},
        {0, 0, 0, 525, 220, 0, 55, 525, 110},
        {0, 0, 0, 2100, 220, 525, 0, 1050, 220},
        {1, 0, 0, 100, 220, -475, 0, 1050, 220},
        {3, 5, 6, 1, 22, 5, 6, 105, 22},
        {4, 5, 6, 105, 1, 5, 6, 105, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.w << "x" << c.h);
        CCptDrawLogo logo;
        logo.FitLogo(c.mode, c.x, c.y, c.w, c.h);
        EXPECT_DOUBLE_EQ(logo.GetLogoX(), c.X);
        EXPECT_DOUBLE_EQ(logo.GetLogoY(), c.Y);
        EXPECT_DOUBLE_EQ(logo.GetLogoW(), c.W);
        EXPECT_DOUBLE_EQ(logo.GetLogoH(), c.H);
    }
    CCptDrawLogo logo;
    logo.FitLogo(0, 0, 0, 0, 100);
    EXPECT_EQ(logo.GetLogoW(), 0);

    CCptDrawLogo::SetOriginalWidth(500);
    EXPECT_EQ(CCptDrawLogo::GetOriginalWidth(), 500);
    // Zero or a negative value selects the default instead of being stored, which keeps the aspect
    // computable.
    CCptDrawLogo::SetOriginalWidth(0);
    EXPECT_EQ(CCptDrawLogo::GetOriginalWidth(), 1050);
    CCptDrawLogo::SetOriginalHeight(-3);
    EXPECT_EQ(CCptDrawLogo::GetOriginalHeight(), 220);
}

TEST(CptDrawLogo, SamplePathTakesTheFolderAsText)
{
    StaticsRestore restore;
    CCptDrawLogo::SetSampleDir(u"D:\\logo");
    EXPECT_EQ(CCptDrawLogo::MakeSampleLogoPath(3), CString(u"D:\\logo\\3.tga"));
    // A folder name may contain a percent sign. If it became part of a format string, the %d would
    // be replaced by the logo number.
    CCptDrawLogo::SetSampleDir(u"D:\\100%d");
    EXPECT_EQ(CCptDrawLogo::MakeSampleLogoPath(12), CString(u"D:\\100%d\\12.tga"));
}

TEST(CptDrawLogo, EdgeAndGeometry)
{
    CCptDrawLogo logo;
    EXPECT_EQ(logo.GetType(), 81);
    logo.ChangeLogoEdge(10, CDrawInfo::GetMonoBrush(0xFFFF0000));
    EXPECT_EQ(logo.GetDecorate(0).nKind, 1);
    EXPECT_EQ(logo.GetDecorate(0).nSizeX, 10);
    EXPECT_EQ(logo.GetDecorate(1).nKind, 0);
    int x = 5, y = 5;
    logo.CalcLogoEdgeOffset(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    logo.FitLogo(3, 0, 0, 1, 220);
    EXPECT_EQ(logo.GetPointCnt(), 4);
    EXPECT_EQ(logo.GetPoint(4).x, 1050);
    // Handles count from 1 to 4; a number past the end yields a zero coordinate rather than an
    // error.
    EXPECT_EQ(logo.GetPoint(5).x, 0);
    EXPECT_EQ(logo.GetPointCursor(4), KwCursorSizeNWSE);
    EXPECT_EQ(logo.GetPointCursor(7), KwCursorArrow);
    // A drag keeps the aspect inside the dragged box.
    EXPECT_EQ(logo.MovePoint(4, {525, 440}, 0), 1);
    EXPECT_DOUBLE_EQ(logo.GetLogoW(), 525);
    EXPECT_DOUBLE_EQ(logo.GetLogoH(), 110);
    logo.SetLock(1);
    EXPECT_EQ(logo.GetPointCnt(), 0);
    EXPECT_EQ(logo.MovePoint(4, {1, 1}, 0), 0);
}

class CptDrawLogoFiles : public CMediaFilesTest {};

TEST_F(CptDrawLogoFiles, IncludeEdgeShrinksTheFittingBox)
{
    StaticsRestore restore;
    WriteImage(u"C:\\logo\\a.png", 190, 24, 0xFF0000FF);
    // With the edge included, the 210 x 44 logo loses 10 on each side, and the 190 x 24 image fits
    // exactly at (10, 10). Without it the image takes the full width: 210 * 24 / 190 is about
    // 26.5, stored as 27, and the centring offset of about 8.7 becomes 8.
    const struct { bool bInclude; CBox box; } cases[] = {
        {true, CBox(10, 10, 190, 24)},
        {false, CBox(0, 8, 210, 27)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bInclude);
        CCptDrawLogo::SetIsIncludeEdge(c.bInclude);
        CCptDrawLogo logo;
        logo.SetLogoPath(u"C:\\logo\\a.png");
        logo.SetLogoW(210), logo.SetLogoH(44);
        logo.ChangeLogoEdge(10, CDrawInfo::GetMonoBrush(0xFFFF0000));
        ASSERT_EQ(logo.Create(), 1);
        const CBox box = logo.GetDrawGraph2()->GetGrayBmpEria();
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
        EXPECT_GT(logo.CalKeyPixel(), 0);
    }
}

TEST_F(CptDrawLogoFiles, RectangleMaskKeepsTheImageAndDropsTheEdge)
{
    StaticsRestore restore;
    WriteImage(u"C:\\logo\\b.png", 210, 44, 0xFF0000FF);
    CCptDrawLogo logo;
    logo.SetLogoPath(u"C:\\logo\\b.png");
    logo.SetIsMono(false);
    logo.SetLogoW(210), logo.SetLogoH(44);
    logo.ChangeLogoEdge(4, CDrawInfo::GetMonoBrush(0xFFFF0000));
    LOGO_MASK_AREA area{};
    // For this kind only two opposite corners are filled in, pt[0] and pt[2]; they span (0, 0) to
    // (50, 20).
    area.nKind = 1;
    area.pt[0] = {0, 0};
    area.pt[2] = {50, 20};
    logo.GetLogoMask().push_back(area);
    LOGO_MASK_AREA ignored{};
    ignored.nKind = 3;
    logo.GetLogoMask().push_back(ignored);
    ASSERT_EQ(logo.Create(), 1);
    CDrawGraph2* pDG2 = logo.GetDrawGraph2();
    // The frame buffer starts at the display area, which reaches beyond the body to hold the edge.
    // Body coordinates therefore need this offset before they can index pixels. The asserts below
    // keep oy - 2 inside the buffer.
    const LONG ox = pDG2->GetBodyEria().x - pDG2->GetDispEria().x;
    const LONG oy = pDG2->GetBodyEria().y - pDG2->GetDispEria().y;
    ASSERT_GE(ox, 3);
    ASSERT_GE(oy, 3);
    CKWFrameBuffer* pFb = logo.GetFrameBuffer();
    // Inside the area and elsewhere the image shows.
    EXPECT_EQ(Pixel(pFb, ox + 10, oy + 10), 0xFF0000FFu);
    EXPECT_EQ(Pixel(pFb, ox + 150, oy + 30), 0xFF0000FFu);
    // The edge runs above the image except over the area.
    EXPECT_GT(Pixel(pFb, ox + 150, oy - 2) >> 24, 0u);
    // Column 20 lies within the area's 0 to 50 span, so the edge is missing there, while column
    // 150 still has it. The shift by 24 leaves just the alpha.
    EXPECT_EQ(Pixel(pFb, ox + 20, oy - 2) >> 24, 0u);
}

TEST_F(CptDrawLogoFiles, LogoCreatedInEcoModeIsBuiltWhenDrawn)
{
    StaticsRestore restore;
    WriteImage(u"C:\\logo\\c.png", 105, 22);
    CCptDrawLogo logo;
    logo.SetLogoPath(u"C:\\logo\\c.png");
    logo.SetLogoW(105), logo.SetLogoH(22);
    CDrawInfo::SetEcoMode(1);
    logo.SetEnableCreate(0);
    // Create reports success although nothing is built, so callers must ask IsCreated to learn
    // whether a picture exists.
    EXPECT_EQ(logo.Create(), 1);
    EXPECT_EQ(logo.IsCreated(), 0);
    CDrawInfo::SetEcoMode(0);
    CKWFrameBuffer target(120, 30, 1);
    logo.Draw(&target, 0, 0);
    EXPECT_EQ(logo.IsCreated(), 1);
    EXPECT_EQ(Pixel(&target, 50, 10) >> 24, 0xFFu);
}

TEST_F(CptDrawLogoFiles, UnreadableImageIsTriedTwiceThenKeptUntilThePathChanges)
{
    StaticsRestore restore;
    const CString strPath = u"C:\\logo\\broken.png";
    std::filesystem::create_directories(std::filesystem::path(kw::MapPath(strPath)).parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Create opens it.
    std::ofstream(kw::MapPath(strPath)) << "not an image";
    CCountingClock clock;
    KwSetClock(&clock);
    CCptDrawLogo logo;
    logo.SetLogoPath(strPath);
    logo.SetLogoW(30), logo.SetLogoH(10);
    // The first Create tries twice with one pause of 100 between the tries. The second Create adds
    // no pause, because the failure is remembered.
    logo.Create();
    logo.Create();
    const std::vector<DWORD> once = clock.m_aSleeps;
    // Setting the path drops the remembered failure even if the text is the same, so the next
    // Create pauses once more.
    logo.SetLogoPath(strPath);
    logo.Create();
    // The clock is a local object, so the global pointer to it must be cleared before the test
    // ends.
    KwSetClock(nullptr);
    EXPECT_EQ(once, std::vector<DWORD>{100});
    EXPECT_EQ(clock.m_aSleeps.size(), 2u);
    // An empty, cleared rectangle of the logo size.
    EXPECT_EQ(logo.GetWidth(), 30);
    EXPECT_EQ(logo.GetFrameBuffer()->GetWidth(), 30u);
    EXPECT_EQ(logo.CalKeyPixel(), 0);
}

} // namespace
