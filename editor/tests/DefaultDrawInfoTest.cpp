/*
 * Tests how CDefaultDrawInfo fills its four default objects: text, picture, figure and group. The
 * tests run against a missing file, a file the class saved itself, and a file put together by hand
 * with flags and object kinds that do not match. Each test works on its own file in one shared
 * temporary folder. The hand-made file takes its object lines from the real draw-file writer, so
 * the item lines are the part written by hand.
 */
#include "editor/app/DefaultDrawInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "platform/CodePage.h"
#include "platform/MemFile.h"
#include "platform/TempFolder.h"

namespace {

// One folder for the test program, removed at its end (one a killed run
// left goes at the next run's start).
std::string TempFile(const char* pszName)
{
    static kw::CHeldFolder s_folder;
    // The folder is made on the first call; later calls find the path set and just append the
    // name.
    if (s_folder.GetPath().IsEmpty())
        s_folder.Create(CString((std::filesystem::temp_directory_path() / "kw_drawinfo").string().c_str()));
    return s_folder.GetPath().ToUtf8() + "/" + pszName;
}

std::string ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    // The empty braces stand for the end-of-stream iterator. A file that cannot be opened gives an
    // empty string, so a failed save shows up in the comparisons that follow.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One object in the file's item form, as the draw-file writer gives it.
std::string ItemLines(CCptDrawObject* pObject)
{
    CQvoFile qvo;
    CMemFile mem;
    qvo.SaveItem(&mem, pObject, 0, 1, u"\t", nullptr);
    const size_t n = size_t(mem.GetLength());
    // The length is read first, while the memory file still has its buffer. After Detach the block
    // belongs to this function, which copies it and releases it with free.
    BYTE* p = mem.Detach();
    std::string bytes(reinterpret_cast<const char*>(p), n);
    std::free(p);
    return bytes;
}

// Null gives -1, so an empty slot fails a comparison instead of crashing the test.
LONG KindOf(CCptDrawObject* p) { return p != nullptr ? p->GetType() : -1; }

} // namespace

// Load reports failure here, yet the object stays usable: all four slots are filled and the path
// is kept.
TEST(DefaultDrawInfo, MissingFileKeepsFourEmptyDefaults)
{
    CDefaultDrawInfo info;
    EXPECT_FALSE(info.Load(CString(TempFile("missing.dat")), 0, 1, 1, 0, 0));
    EXPECT_EQ(KindOf(info.GetDefaultText()), 1);
    EXPECT_NE(dynamic_cast<CCptDrawPicture*>(info.GetDefaultPicture()), nullptr);
    EXPECT_NE(info.GetDefaultFigure(), nullptr);
    EXPECT_NE(info.GetDefaultGroup(), nullptr);
    EXPECT_EQ(info.GetPath(), CString(TempFile("missing.dat")));
}

TEST(DefaultDrawInfo, SavedDefaultsLoadBackIntoTheirSlots)
{
    const std::string strPath = TempFile("defaults.dat");
    // A leftover from an earlier run would make the first Load succeed. That Load is expected to
    // fail, and it is still needed: SaveDefaults takes no path and writes to the one Load was
    // given.
    std::filesystem::remove(strPath);
    {
        CDefaultDrawInfo info;
        ASSERT_TRUE(info.Load(CString(strPath), 0, 1, 1, 0, 0) == FALSE);
        auto* pText = new CCptDrawText;
        pText->AddText(u"既定");
        info.SetDefaultText(pText);
        ASSERT_TRUE(info.SaveDefaults());
    }
    const std::string bytes = ReadBytes(strPath);
    // The file is compared as raw bytes, so the expected text is first converted to code page 932.
    const std::string strHeader = kw::Utf16ToCp932(u"PALETTE_HEADER,\"デフォルト情報\",0,0,0,0,\r\n");
    EXPECT_EQ(bytes.substr(0, strHeader.size()), strHeader);
    // The single 1 marks the slot: second number for text, third for picture, fourth for figure,
    // fifth for group. The object's own lines must follow directly, indented by two tabs.
    for (const char16_t* pszItem : {u"PALETTE_ITEM,0,1,0,0,0,0,0,0,0,\"デフォルトテキスト\"\r\n\t\tITEM_BASE,",
                                    u"PALETTE_ITEM,0,0,1,0,0,0,0,0,0,\"デフォルト画像\"\r\n\t\tITEM_BASE,",
                                    u"PALETTE_ITEM,0,0,0,1,0,0,0,0,0,\"デフォルト図形\"\r\n\t\tITEM_BASE,",
                                    u"PALETTE_ITEM,0,0,0,0,1,0,0,0,0,\"デフォルトグループ\"\r\n\t\tITEM_BASE,"})
        EXPECT_NE(bytes.find(kw::Utf16ToCp932(pszItem)), std::string::npos) << CString(pszItem).ToUtf8();

    CDefaultDrawInfo loaded;
    ASSERT_TRUE(loaded.Load(CString(strPath), 0, 1, 1, 0, 0));
    auto* pText = dynamic_cast<CCptDrawText*>(loaded.GetDefaultText());
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetText(), u"既定");
    // Kinds are compared with those of freshly made objects, so no type numbers are repeated here.
    EXPECT_EQ(KindOf(loaded.GetDefaultPicture()), CCptDrawPicture().GetType());
    EXPECT_EQ(KindOf(loaded.GetDefaultFigure()), CCptDrawObject().GetType());
    EXPECT_EQ(KindOf(loaded.GetDefaultGroup()), CCptDrawGroup().GetType());
    std::filesystem::remove(strPath);
}

TEST(DefaultDrawInfo, ItemsGoToTheSlotTheirFlagsAndKindAllow)
{
    CCptDrawPicture picture;
    CCptDrawText text;
    text.AddText(u"second");
    // A text-flagged picture is dropped; a picture-flagged text is taken
    // as the picture default; a later text item replaces the first.
    const std::string strFile = "PALETTE_HEADER,\"x\",0,0,0,0,\r\n"
                                "PALETTE_ITEM,0,1,0,0,0,0,0,0,0,\"a\"\r\n" + ItemLines(&picture) +
                                "PALETTE_ITEM,0,0,1,0,0,0,0,0,0,\"b\"\r\n" + ItemLines(&text) +
                                "PALETTE_ITEM,0,1,0,0,0,0,0,0,0,\"c\"\r\n"
                                "PALETTE_ITEM,0,1,0,0,0,0,0,0,0,\"d\"\r\n" + ItemLines(&text);
    const std::string strPath = TempFile("flags.dat");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before Load reads it.
    std::ofstream(strPath, std::ios::binary) << strFile;
    CDefaultDrawInfo info;
    // Kept for its address alone, to show that Load put another object into the slot; it is not
    // dereferenced after Load.
    CCptDrawObject* pFirstText = info.GetDefaultText();
    // Item "c" has no object lines after it. Load must get past it and still take "d".
    ASSERT_TRUE(info.Load(CString(strPath), 0, 1, 1, 0, 0));
    EXPECT_EQ(KindOf(info.GetDefaultPicture()), 1);
    auto* pText = dynamic_cast<CCptDrawText*>(info.GetDefaultText());
    ASSERT_NE(pText, nullptr);
    EXPECT_NE(pText, pFirstText);
    EXPECT_EQ(pText->GetText(), u"second");
    // No item in the file carries a figure or group flag, so these two slots still hold their
    // plain defaults.
    EXPECT_EQ(KindOf(info.GetDefaultFigure()), CCptDrawObject().GetType());
    EXPECT_EQ(KindOf(info.GetDefaultGroup()), CCptDrawGroup().GetType());
    std::filesystem::remove(strPath);
}
