/*
 * Checks which picture a thumbnail is made from and how it is scaled, keyed and composed. Each
 * test writes small pictures, event records, composite files and environment files into the
 * fixture's folder tree, asks for a thumbnail through Thumb, and reads single pixels back. Every
 * picture has its own colour, so a pixel tells which file was used. Composites name their parts by
 * store, which needs an environment; plain pictures are found beside their ".DAT" path.
 */
#include "system/pictures/VyrThumb.h"

#include <gtest/gtest.h>

#include "system/base/CptSystemEnv.h"
#include "system/tests/StoreTreeSupport.h"

namespace {

constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;
constexpr DWORD kUnchanged = 0x12345678;

// Rows follow each other without padding, so the width is also the stride; x and y are not
// checked.
DWORD At(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[y * fb.GetWidth() + x]; }

// A destination that shows whether a failed call left it alone.
struct CMarked : CKWFrameBuffer {
    CMarked() : CKWFrameBuffer(2, 2, 1) { GetBufferDWord()[0] = kUnchanged; }
    // The width is compared first, so a resized buffer is reported without its pixel being read.
    bool Unchanged() const { return GetWidth() == 2 && GetBufferDWord()[0] == kUnchanged; }
};

class VyrThumb : public CStoreTreeTest {
protected:
    const std::u16string kCap = u"D:\\Sc\\Cap\\N001";
    const std::u16string kComp = u"D:\\Sc\\Comp\\X";
    const std::u16string kBack = u"D:\\Store\\A\\005\\A005";
    const std::u16string kFront = u"D:\\Store\\A\\006\\A006";

    // Makes store 3 lead to D:\Store\, where kBack and kFront lie, for a thumb that has no
    // environment of its own.
    void StoreInProgramFolder() { WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Store\\,,D:\\Sc\\,3\r\n"); }
    bool Thumb(CVyrThumb& thumb, const std::u16string& dat, LONG w, LONG h, int nKeyMode, CKWFrameBuffer& out,
               const VYR_EVENT_INFO* pEvent = nullptr, DWORD dwBack = kBlue)
    {
        return thumb.LoadThumbImage(dat.c_str(), pEvent, w, h, nKeyMode, dwBack, &out);
    }
};

TEST_F(VyrThumb, PictureChosenByKindFormatAndWidth)
{
    WritePicture(kCap + u".tga", 4, 2, kRed, kRed);
    WritePicture(kCap + u"-HD.tga", 4, 2, kGreen, kGreen);
    WritePicture(kCap + u"-Anime.tga", 4, 2, kBlue, kBlue);
    WritePicture(kCap + u"-SD.tga", 4, 2, kGrey, kGrey);
    // Up to width 720 format 2 takes the plain file, and from 721 the "-HD" one. Formats 1 and 4
    // ask for "-SD" and "-4K" at that width, while format 6 stays with the plain file. An ".AND"
    // name, in either case, takes "-Anime" at any width tried here. Colour 0 marks a case that
    // must fail.
    const struct { const char* name; int format; LONG width; DWORD colour; } cases[] = {
        {"N001.tga", 2, 720, kRed}, {"N001.tga", 2, 721, kGreen}, {"N001.tga", 3, 1280, kGreen},
        {"N001.tga", 1, 721, kGrey}, {"N001.tga", 4, 721, 0}, {"N001.tga", 6, 721, kRed},
        {"N001.AND", 2, 16, kBlue}, {"N001.and", 2, 1920, kBlue},
    };
    CVyrThumb thumb;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.format) + " " + std::to_string(c.width));
        const VYR_EVENT_INFO event = Event(c.name, c.format);
        CKWFrameBuffer given, read;
        // "-4K.tga" is missing.
        EXPECT_EQ(Thumb(thumb, kCap + u".DAT", c.width, 2, 1, given, &event), c.colour != 0);
        if (c.colour == 0) continue;
        EXPECT_EQ(given.GetWidth(), static_cast<DWORD>(c.width));
        EXPECT_EQ(At(given, c.width / 2, 1), c.colour);
        // The record is read from the ".DAT" when none is given.
        WriteEvent(kCap + u".DAT", c.name, c.format);
        ASSERT_TRUE(Thumb(thumb, kCap + u".DAT", c.width, 2, 1, read));
        EXPECT_EQ(At(read, c.width / 2, 1), c.colour);
    }
    CMarked out;
    EXPECT_FALSE(Thumb(thumb, u"D:\\Sc\\Cap\\None.DAT", 16, 2, 1, out));
    EXPECT_TRUE(out.Unchanged());
}

TEST_F(VyrThumb, FourByThreeFormatStandsBetweenTransparentBars)
{
    WritePicture(kCap + u".tga", 8, 4, 0x80FF0000, 0x80FF0000);
    const VYR_EVENT_INFO event = Event("N001.tga", 0);
    CVyrThumb thumb;
    // Half-transparent red, 0x80FF0000, goes through each key mode. Mode 1 keeps it as it is. Mode
    // 0 lays it over the blue background, so red and blue each end near half, 0x7F, and alpha
    // becomes 0xFF. Mode 2 turns alpha 0x80 into the opaque grey 0xFF808080.
    const struct { int keyMode; DWORD inner; } cases[] = {
        {1, 0x80FF0000},
        {0, 0xFF7F007F},  // laid over the colour before scaling; the bars stay clear
        {2, 0xFF808080},  // every pixel, bars included, becomes its key's grey
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyMode);
        CKWFrameBuffer out;
        ASSERT_TRUE(Thumb(thumb, kCap + u".DAT", 1920, 4, c.keyMode, out, &event));
        ASSERT_EQ(out.GetWidth(), 1920u);
        const DWORD bar = c.keyMode == 2 ? 0xFF000000 : 0;
        // The 4:3 picture takes 1920 * 3 / 4 = 1440 columns, which leaves (1920 - 1440) / 2 = 240
        // on each side. The columns tested lie directly on both sides of the edges at 240 and
        // 1680.
        for (int x : {0, 239, 1680, 1919}) EXPECT_EQ(At(out, x, 2), bar) << x;
        for (int x : {240, 960, 1679}) EXPECT_NEAR(static_cast<double>(At(out, x, 2) & 0xFF), c.inner & 0xFF, 1) << x;
        EXPECT_EQ(At(out, 960, 2) >> 24, c.inner >> 24);
    }
}

TEST_F(VyrThumb, CompositeNeedsThePartTheOrderFlagNames)
{
    StoreInProgramFolder();
    WriteEvent(kComp + u".DAT", "X.COMP", 2);
    WriteEvent(kBack + u".DAT", "A005.tga", 2);
    WriteEvent(kFront + u".DAT", "A006.tga", 2);
    WritePicture(kFront + u"-HD.tga", 8, 4, 0, kGreen);  // the back picture is missing
    CVyrThumb thumb;
    CMarked out;
    // The number after the path is the order flag: 0 requires the back part, 1 the front part, 2
    // neither. The two pairs after it are store and number, so 3, 5 leads to A005 and 3, 6 to
    // A006. With the back picture missing, flag 0 fails and flag 1 succeeds with the front alone.
    WriteComp(kComp + u".COMP", 0, 3, 5, 3, 6);
    EXPECT_FALSE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, out));
    EXPECT_TRUE(out.Unchanged());
    WriteComp(kComp + u".COMP", 1, 3, 5, 3, 6);
    ASSERT_TRUE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, out));
    EXPECT_EQ(At(out, 100, 2), 0u);
    EXPECT_EQ(At(out, 700, 2), kGreen);
    // Neither picture, and neither required.
    std::filesystem::remove(Local(kFront + u"-HD.tga"));
    WriteComp(kComp + u".COMP", 2, 3, 5, 3, 6);
    // A fresh marker, because the successful call above has overwritten the first one.
    CMarked none;
    EXPECT_FALSE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, none));
    EXPECT_TRUE(none.Unchanged());
    // A part in a store that cannot be found.
    WriteComp(kComp + u".COMP", 2, 9, 5, 3, 6);
    EXPECT_FALSE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, none));
}

TEST_F(VyrThumb, FrontPartShowsTheBackThroughItsTransparentHalf)
{
    StoreInProgramFolder();
    WriteEvent(kComp + u".DAT", "X.COMP", 2);
    WriteComp(kComp + u".COMP", 0, 3, 5, 3, 6);
    WritePicture(kFront + u"-HD.tga", 8, 4, 0, kGreen);
    const struct { const char* what; int backW, backH, backFormat; } cases[] = {
        {"same size and format", 8, 4, 2},
        {"other size", 16, 8, 2},
        {"other format", 8, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteEvent(kBack + u".DAT", "A005.tga", c.backFormat);
        WriteEvent(kFront + u".DAT", "A006.tga", 2);
        WritePicture(kBack + u"-HD.tga", c.backW, c.backH, kRed, kRed);
        CVyrThumb thumb;
        for (int nKeyMode : {1, 2}) {
            CKWFrameBuffer out;
            ASSERT_TRUE(Thumb(thumb, kComp + u".DAT", 800, 4, nKeyMode, out));
            ASSERT_EQ(out.GetWidth(), 800u);
            // In key mode 2 both halves must be white. The front's left half has alpha 0, so white
            // there shows that the key is made from the composed picture, where the opaque back
            // fills that half, and not from the front alone.
            EXPECT_EQ(At(out, 100, 2), nKeyMode == 1 ? kRed : 0xFFFFFFFF);
            EXPECT_EQ(At(out, 700, 2), nKeyMode == 1 ? kGreen : 0xFFFFFFFF);
        }
    }
}

TEST_F(VyrThumb, EnvironmentOwnedBorrowedOrTheProgramFolders)
{
    WriteEvent(kComp + u".DAT", "X.COMP", 2);
    // Flag 1 needs only the front part, so no back picture is written and success depends on store
    // 3 alone.
    WriteComp(kComp + u".COMP", 1, 3, 5, 3, 6);
    WriteEvent(kFront + u".DAT", "A006.tga", 2);
    WritePicture(kFront + u"-HD.tga", 8, 4, kGreen, kGreen);
    CVyrThumb thumb;
    CKWFrameBuffer out;
    // No environment anywhere: no store.
    EXPECT_FALSE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, out));
    const std::string strOwn = m_strRoot + "/own";
    std::filesystem::create_directories(strOwn);
    EXPECT_FALSE(thumb.LoadSysEnv(kw::Utf8ToUtf16(strOwn).c_str()));
    EXPECT_FALSE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, out));
    WriteEnv(strOwn, u"SETQVSFOLDER=D:\\Store\\,,D:\\Sc\\,3\r\n");
    ASSERT_TRUE(thumb.LoadSysEnv(kw::Utf8ToUtf16(strOwn).c_str()));
    EXPECT_TRUE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, out));
    // A borrowed environment replaces the owned one; its store 3 is elsewhere.
    CCptSystemEnv other;
    WriteEnv(m_strRoot, u"SETQVSFOLDER=D:\\Elsewhere\\,,D:\\Sc\\,3\r\n");
    ASSERT_EQ(other.Initial(kw::Utf8ToUtf16(m_strRoot).c_str()), 1);
    thumb.SetSysEnv(&other);
    EXPECT_FALSE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, out));
    {
        CVyrThumb copy(thumb);  // a copy never releases the environment
    }
    // Must come before the end of the test: other is declared after thumb and so is destroyed
    // first. The lookup below succeeds only if the borrowed environment, whose store 3 is
    // D:\Elsewhere\, is no longer used.
    thumb.UnloadSysEnv();
    // Without one, the program folder's is read for each lookup.
    StoreInProgramFolder();
    EXPECT_TRUE(Thumb(thumb, kComp + u".DAT", 800, 4, 1, out));
    EXPECT_EQ(At(out, 400, 2), kGreen);
}

} // namespace
