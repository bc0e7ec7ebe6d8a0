/*
 * Checks COutputCapto's static helpers, which turn a file name, a format number or a caption's
 * folder and number into a kind, a frame size or a path. The tests walk tables of inputs and
 * expected answers, with SCOPED_TRACE naming the row that fails. The fixture tests write
 * SETQVSFOLDER lines into an environment file first, because the folder lookups take their roots
 * from there. With a null environment the file in m_strProgram is the source, so it has to be
 * written before the call.
 */
#include "system/output/OutputCapto.h"

#include <gtest/gtest.h>

#include <cstring>

#include "system/base/CptSystemEnv.h"
#include "system/tests/StoreTreeSupport.h"

namespace {

TEST(OutputCapto, KindByExtensionOfTheFileName)
{
    const struct { const char* name; int kind; } cases[] = {
        {"A001.SCD", 1}, {"a.zoom", 2}, {"A.And", 3}, {"m.LIK", 4}, {"s.LM3D", 5}, {"x.lay", 6},
        {"x.RCD", 0},  // recorder material is a still picture here
        {"x.comp", 8}, {"x.tga", 0}, {"COMP", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VYR_EVENT_INFO event{};
        std::strcpy(event.FileName, c.name);
        EXPECT_EQ(COutputCapto::GetCaptoType(&event), c.kind);
    }
    // A name filling all 40 bytes is read whole and no further.
    VYR_EVENT_INFO full{};
    std::memset(full.FileName, 'n', sizeof(full.FileName));
    // Offset 35 plus five characters ends at byte 40, so the array holds no terminator and the
    // length has to stop the reading.
    std::memcpy(full.FileName + 35, ".COMP", 5);
    full.SaveDate = 0x41414141;
    EXPECT_EQ(COutputCapto::GetCaptoType(&full), 8);
    std::memcpy(full.FileName + 35, ".COM", 4);
    full.FileName[39] = 'n';
    // The last five bytes of the name now read ".COMn", which is no known ending, so the kind
    // falls back to 0 whatever SaveDate holds.
    std::memcpy(&full.SaveDate, "P\0\0\0", 4);
    EXPECT_EQ(COutputCapto::GetCaptoType(&full), 0);
}

TEST(OutputCapto, FrameSizeByFormat)
{
    // Formats outside 0 to 5 fall back to a square of 720 by 720, below as well as above the
    // range.
    const struct { int format; long width, height; } cases[] = {
        {0, 720, 486}, {1, 864, 486}, {2, 1920, 1080}, {3, 1280, 720},
        {4, 3840, 2160}, {5, 7680, 4320}, {6, 720, 720}, {-1, 720, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(COutputCapto::GetFrameWidth(c.format), c.width);
        EXPECT_EQ(COutputCapto::GetFrameHeight(c.format), c.height);
    }
}

TEST(OutputCapto, LocalFolderOfACaptionAtAStoreAddress)
{
    const struct { const char16_t* folder; const char16_t* name; const char16_t* root; } cases[] = {
        {u"D:\\Store\\A\\005\\", u"A005", u"d:\\store\\"},
        {u"D:\\Store\\A\\005", u"a005", u"d:\\store\\"},
        {u"D:\\Store\\A\\006\\", u"A005", u""},   // the address differs
        {u"\\A\\005\\", u"A005", u""},            // too short to hold a root
        {u"D:\\Store\\A\\005\\", u"A05", u""},
        {u"D:\\Store\\A\\005\\", u"A0055", u""},
        {u"D:\\Store\\A\\0x5\\", u"A0x5", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.folder).ToUtf8() + "|" + CString(c.name).ToUtf8());
        EXPECT_EQ(COutputCapto::ParseCompLocalFolder(c.folder, c.name), CString(c.root));
    }
}

class OutputCaptoStore : public CStoreTreeTest {};

TEST_F(OutputCaptoStore, GlobalFolderByNumberCaptionFolderOrStoreFolder)
{
    WriteEnv(m_strRoot, u"SETQVSFOLDER=D:\\One\\,,D:\\ScOne\\,3\r\nSETQVSFOLDER=D:\\Two\\,,D:\\ScTwo\\,7\r\n");
    CCptSystemEnv env;
    ASSERT_EQ(env.Initial(kw::Utf8ToUtf16(m_strRoot).c_str()), 1);
    const struct { const char16_t* folder; int store; const char16_t* root; } cases[] = {
        {u"X:\\", 7, u"D:\\Two\\"},
        {u"X:\\", 4, u""},
        {u"d:\\sctwo\\Comp\\", 0, u"D:\\Two\\"},      // caption folder, any case
        {u"D:\\Two\\A\\005\\", 0, u"D:\\Two\\"},      // the store's own folder
        {u"D:\\Three\\", 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.folder).ToUtf8());
        EXPECT_EQ(COutputCapto::ParseCompGlobalFolder(&env, c.folder, c.store), CString(c.root));
    }
    // Without an environment the program folder's is read.
    EXPECT_EQ(COutputCapto::ParseCompGlobalFolder(nullptr, u"X:\\", 7), CString());
    // The same call gave an empty root a moment ago, so an earlier miss must not be remembered.
    WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Prog\\,,D:\\Sc\\,7\r\n");
    EXPECT_EQ(COutputCapto::ParseCompGlobalFolder(nullptr, u"X:\\", 7), CString(u"D:\\Prog\\"));
}

TEST_F(OutputCaptoStore, CompPathByArea)
{
    WriteEnv(m_strProgram, u"SETQVSFOLDER=D:\\Store\\,,D:\\Sc\\,3\r\n");
    // The code splits into area and number by thousands: 1999 is area 1, letter B, number 999. An
    // unknown store or an area without a letter gives an empty path.
    const struct { int store, code; const char16_t* path; } cases[] = {
        {3, 5, u"D:\\Store\\A\\005\\A005.DAT"},
        {0, 1999, u"D:\\Store\\B\\999\\B999.DAT"},
        {9, 5, u""},
        {3, 1000000, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(COutputCapto::ParseCompPath(nullptr, u"D:\\Sc\\Comp\\", u"X", c.store, c.code), CString(c.path));
    }
    // A local area's part lies in the store that holds the caption itself.
    const char16_t chLocal = CVyrFiles::QvsAreaNoToChar(32);
    ASSERT_NE(chLocal, 0);
    CString strFolder, strName, strWant;
    strFolder.Format(u"E:\\Other\\%c\\012\\", static_cast<int>(chLocal));
    strName.Format(u"%c012", static_cast<int>(chLocal));
    // 32004 is area 32, number 4. The root comes from the caption's own folder in lower case, and
    // store number 3 plays no part.
    strWant.Format(u"e:\\other\\%c\\004\\%c004.DAT", static_cast<int>(chLocal), static_cast<int>(chLocal));
    EXPECT_EQ(COutputCapto::ParseCompPath(nullptr, strFolder.GetString(), strName.GetString(), 3, 32004), strWant);
}

} // namespace
