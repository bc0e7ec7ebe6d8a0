/*
 * Checks the image object that keeps a list of files and shows one of them at a time. The first
 * test works on the list alone; the second loads small images written by the media fixture. Create
 * brings the entry chosen with SetDispFrame into the frame buffer, so each step sets the entry,
 * calls Create and then reads the first pixel to see which file arrived. The steps share one
 * object and depend on the list and rectangle set before them.
 */
#include "engine/objects/CptDrawContImage.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/tests/MediaTestFiles.h"

namespace {

TEST(CptDrawContImage, FileList)
{
    CCptDrawContImage c;
    EXPECT_EQ(c.GetType(), 18);
    EXPECT_EQ(c.GetLoopCount(), 1);
    EXPECT_EQ(c.GetSampleText(), CString());
    // The result is the index of the new entry, not the new count.
    EXPECT_EQ(c.AddFileList(u"C:\\a\\one.png"), 0);
    EXPECT_EQ(c.AddFileList(u"C:\\a\\two.png"), 1);
    EXPECT_EQ(c.GetFileListSize(), 2);
    // Reading at -1 or 2 of a two-entry list is allowed, while writing at the same places throws.
    const struct { int i; const char16_t* path; } cases[] = {
        {-1, u""}, {0, u"C:\\a\\one.png"}, {1, u"C:\\a\\two.png"}, {2, u""}};
    for (const auto& k : cases) EXPECT_EQ(c.GetFileListData(k.i), CString(k.path)) << k.i;
    c.SetFileListData(1, u"C:\\a\\three.png");
    EXPECT_EQ(c.GetFileListData(1), CString(u"C:\\a\\three.png"));
    EXPECT_THROW(c.SetFileListData(2, u"x"), std::invalid_argument);
    EXPECT_THROW(c.SetFileListData(-1, u"x"), std::invalid_argument);
    EXPECT_EQ(c.GetSampleText(), CString(u"one.png"));
    EXPECT_EQ(c.Load({}), 0);
}

class CptDrawContImageFiles : public CMediaFilesTest {};

TEST_F(CptDrawContImageFiles, LoadAndShowAnEntry)
{
    WriteImage(u"C:\\c\\a.tga", 6, 4, 0xFF112233);
    WriteImage(u"C:\\c\\b.tga", 2, 2, 0xFF445566);

    CCptDrawContImage c;
    c.AddFileList(u"C:\\old.tga");
    // An unreadable first file changes nothing.
    EXPECT_EQ(c.Load({CString(u"C:\\c\\none.tga"), CString(u"C:\\c\\a.tga")}), 0);
    EXPECT_EQ(c.GetFileListSize(), 1);

    // Only the first file must be readable. The missing third one stays in the list, and the
    // earlier entry is replaced, so the size is 3.
    ASSERT_EQ(c.Load({CString(u"C:\\c\\a.tga"), CString(u"C:\\c\\b.tga"), CString(u"C:\\c\\gone.tga")}), 1);
    EXPECT_EQ(c.GetFileListSize(), 3);
    EXPECT_EQ(c.GetImageBaseW(), 6);
    EXPECT_EQ(c.GetImageBaseH(), 4);
    EXPECT_EQ(c.GetFrameBuffer()->GetWidth(), 6u);
    EXPECT_DOUBLE_EQ(c.GetImageW(), 0); // the rectangle is not changed

    // Shown entry 5 of 3: entry 0 is shown and stored.
    c.SetImageX(1.5), c.SetImageY(2), c.SetImageW(10), c.SetImageH(8);
    c.SetDispFrame(5);
    ASSERT_EQ(c.Create(), 1);
    EXPECT_EQ(c.GetDispFrame(), 0);
    // The position is rounded to whole units: 1.5 becomes 2.
    EXPECT_EQ(c.GetX(), 2);
    EXPECT_EQ(c.GetWidth(), 10);
    EXPECT_EQ(c.GetHeight(), 8);
    EXPECT_EQ(c.GetFrameBuffer()->GetBufferDWord()[0], 0xFF112233u);

    c.SetDispFrame(1);
    ASSERT_EQ(c.Create(), 1);
    EXPECT_EQ(c.GetFrameBuffer()->GetBufferDWord()[0], 0xFF445566u);

    // A missing entry: a cleared rectangle of the object's size.
    c.SetDispFrame(2);
    ASSERT_EQ(c.Create(), 1);
    // The pixels are read next, and IsBuffer returns false while they are available.
    ASSERT_FALSE(c.GetFrameBuffer()->IsBuffer());
    EXPECT_EQ(c.GetWidth(), 10);
    EXPECT_EQ(c.GetFrameBuffer()->GetBufferDWord()[0], 0u);
    // With no file to take a size from, the base width follows the object's width of 10 and no
    // longer the loaded 6.
    EXPECT_EQ(c.GetImageBaseW(), 10);

    // An empty list: a cleared rectangle too.
    CCptDrawContImage empty;
    empty.SetImageW(5), empty.SetImageH(3);
    ASSERT_EQ(empty.Create(), 1);
    EXPECT_EQ(empty.GetWidth(), 5);
    EXPECT_EQ(empty.GetHeight(), 3);
    EXPECT_EQ(empty.GetFrameBuffer()->GetBufferDWord()[0], 0u);
}

} // namespace
