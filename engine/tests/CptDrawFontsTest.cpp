/*
 * Checks how the font list is put together and searched. The list opens with a fixed block of ten
 * names, followed either by the enumerated families or by the lines of a list file, which can also
 * give each font two classes. Families are fed straight into the enumeration callback before Load,
 * so the tests know which ones must appear. The remaining tests cover the list of automatically
 * proportional fonts, the sort, and the registration of font files from a folder.
 */
#include "engine/command/CptDrawFonts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <filesystem>

#include "engine/command/ResourceFont.h"
#include "platform/CodePage.h"
#include "platform/FontSetup.h"

namespace {

// The fixed head of every loaded list. The separator counts as an entry, so the first name after
// the block has index 10, the offset used throughout the tests.
const std::vector<std::u16string> kCanvas = {
    u"TT-JTCウインM8N",    u"TT-JTCウインM8N_P", u"TT-JTCナミキPOP-UN", u"TT-JTCナミキPOP-UN_P",
    u"TT-ｳｲﾝｸｽ-L10-S10N", u"TT-ｳｲﾝｸｽ-L10-S10N_P", u"TT-フォーク B",      u"TTG-常改新丸ゴ M",
    u"TT-UD新ゴ DB",       u"----------",
};

std::vector<std::u16string> Names(const CCptDrawFonts& fonts)
{
    std::vector<std::u16string> out;
    for (int64_t i = 0; i < fonts.GetFontListCount(); ++i) out.push_back(fonts.GetFontListName(i).GetString());
    return out;
}

std::vector<std::u16string> Plain(const CStringArray& arr)
{
    std::vector<std::u16string> out;
    for (const CString& s : arr) out.push_back(s.GetString());
    return out;
}

// Stands in for one step of the system's font enumeration: the list object travels in the LPARAM
// and no text metrics are passed.
void Feed(CCptDrawFonts& fonts, const char16_t* pszFace, BYTE nCharSet, DWORD dwType = 4)
{
    ENUMLOGFONTW elf{};
    std::u16string face(pszFace);
    // At most LF_FACESIZE - 1 units are copied. The structure was zeroed, so the last unit stays
    // as the terminator.
    face.copy(elf.elfLogFont.lfFaceName, LF_FACESIZE - 1);
    elf.elfLogFont.lfCharSet = nCharSet;
    CCptDrawFonts::EnumFontFamiliesExProc(&elf, nullptr, dwType, LPARAM(&fonts));
}

std::string WriteTemp(const std::string& strText)
{
    static int s_n = 0;
    std::string path = ::testing::TempDir();
    if (!path.empty() && path.back() != '/') path += '/';
    // The process id keeps parallel runs apart and the counter keeps the files of one run apart.
    path += "fontlist_" + std::to_string(::getpid()) + "_" + std::to_string(s_n++) + ".txt";
    // Binary mode, so the line ends and the byte order mark reach the reader exactly as written in
    // the test.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(strText.data(), 1, strText.size(), f);
    std::fclose(f);
    return path;
}

TEST(CptDrawFonts, FamiliesFollowTheCanvasFontsSortedWhenAsked)
{
    for (int bSort : {0, 1}) {
        CCptDrawFonts fonts;
        Feed(fonts, u"Zeta Kw", 0);
        Feed(fonts, u"Zeta Kw", 128);  // the same family in a second charset
        Feed(fonts, u"Zeta Kw", 1);
        Feed(fonts, u"@Zeta Kw", 128);
        Feed(fonts, u"Raster Kw", 0, 1);
        Feed(fonts, u"alpha Kw", 0);
        // Load comes after the feeding and keeps the fed families at the front. It may add others,
        // hence only a lower limit on the count.
        fonts.Load(u"", u"", bSort);
        const std::vector<std::u16string> face = Plain(*fonts.GetFaceNameList());
        ASSERT_GE(face.size(), 2u);
        // Three charsets of one family give a single entry. The face list keeps the order of
        // arrival even when sorting is asked for; the sort affects only the names behind the fixed
        // block.
        EXPECT_EQ(face[0], u"Zeta Kw");
        EXPECT_EQ(face[1], u"alpha Kw");
        for (const auto& s : face) {
            EXPECT_NE(s[0], u'@') << bSort;
            EXPECT_NE(s, u"Raster Kw");
        }
        const std::vector<std::u16string> names = Names(fonts);
        ASSERT_EQ(names.size(), kCanvas.size() + face.size());
        EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.begin() + 10), kCanvas);
        std::vector<std::u16string> rest(names.begin() + 10, names.end());
        if (bSort) {
            CStringArray sorted(face.begin(), face.end());
            CCptDrawFonts::StringSort(sorted);
            EXPECT_EQ(rest, Plain(sorted));
        } else {
            EXPECT_EQ(rest, face);
        }
        EXPECT_EQ(fonts.GetFontListClass1(9), u"");
    }
}

TEST(CptDrawFonts, AListFileGivesClassesAndKeepsItsLines)
{
    // A line in dashes opens a first class and one in equal signs a second class. A new first
    // class clears the second, so Font B has none. Headings are not fonts: 10 + 2 gives 12 names,
    // while the raw list keeps all five lines that are not blank, 10 + 5 = 15.
    const std::string path =
        WriteTemp("\xEF\xBB\xBF---ゴシック---\r\n===太字===\r\nFont A\r\n\r\n---明朝---\r\nFont B\r\n");
    CCptDrawFonts fonts;
    // The second file does not exist, and the load must still succeed.
    fonts.Load(CString(path.c_str()), u"/nonexistent/auto.txt", 1);
    std::remove(path.c_str());
    ASSERT_EQ(fonts.GetFontListCount(), 12);
    EXPECT_EQ(fonts.GetFontListName(10), u"Font A");
    EXPECT_EQ(fonts.GetFontListClass1(10), u"ゴシック");
    EXPECT_EQ(fonts.GetFontListClass2(10), u"太字");
    EXPECT_EQ(fonts.GetFontListName(11), u"Font B");
    EXPECT_EQ(fonts.GetFontListClass1(11), u"明朝");
    EXPECT_EQ(fonts.GetFontListClass2(11), u"");
    std::vector<std::u16string> lines = Plain(*fonts.GetFontList());
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin() + 10, lines.end()),
              (std::vector<std::u16string>{u"---ゴシック---", u"===太字===", u"Font A", u"---明朝---", u"Font B"}));
    // The last index does not fit in 32 bits. Cut down to an int it would become 0 and wrongly
    // return the first fixed name.
    for (int64_t n : {int64_t(-1), int64_t(12), int64_t(1) << 40}) {
        EXPECT_EQ(fonts.GetFontListName(n), u"");
        EXPECT_EQ(fonts.GetFontListClass1(n), u"");
        EXPECT_EQ(fonts.GetFontListClass2(n), u"");
    }
}

TEST(CptDrawFonts, AutoPropIsExactAndCaseSensitive)
{
    const std::string path = WriteTemp("Font Prop\r\n\r\nOther\r\n");
    CCptDrawFonts fonts;
    fonts.LoadAutoPropFontList(CString(path.c_str()));
    std::remove(path.c_str());
    EXPECT_EQ(fonts.CheckAutoProp(u"Font Prop"), 1);
    EXPECT_EQ(fonts.CheckAutoProp(u"font prop"), 0);
    // The beginning of a listed name is not a match.
    EXPECT_EQ(fonts.CheckAutoProp(u"Font"), 0);
    EXPECT_EQ(fonts.CheckAutoProp(u""), 0);
}

TEST(CptDrawFonts, StringSortIgnoresCaseAndSwapsTheFirstOfEqualsIn)
{
    CStringArray arr = {u"b", u"A", u"a", u"C", u"B"};
    // Traced by swapping the smallest remaining entry into place: b A a C B, then A b a C B, then
    // A a b C B, and last A a b B C.
    CCptDrawFonts::StringSort(arr);
    // "A" and "a" compare equal: "A" comes first and "a" is then the first
    // of the rest; "b" before "B" likewise.
    EXPECT_EQ(Plain(arr), (std::vector<std::u16string>{u"A", u"a", u"b", u"B", u"C"}));
}

TEST(CptDrawFonts, ProgramFontsAreRegisteredFromTheFolderBesideTheProgram)
{
    namespace fs = std::filesystem;
    KwFontSetup();
    const fs::path root = fs::path(::testing::TempDir()) / ("rfont_" + std::to_string(::getpid()));
    fs::create_directories(root / "none");
    // No "R_FONT" folder: nothing to add, and the lists come all the same.
    EXPECT_EQ(CResourceFont::GetInstance().RegisterFonts(CString((root / "none").string().c_str())), 0);
    CCptDrawFonts fonts;
    fonts.Load(u"", u"", 0);
    EXPECT_EQ(fonts.GetFontListName(0), u"TT-JTCウインM8N");
    // An empty file is skipped; a real font file under a resource name is
    // added.
    fs::create_directories(root / "R_FONT");
    { FILE* f = std::fopen((root / "R_FONT" / "IDF_NIS_M8.ttf").c_str(), "wb"); std::fclose(f); }
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (fs::exists(font)) {
        fs::copy_file(font, root / "R_FONT" / "IDF_MORI_FOLKB.otf", fs::copy_options::overwrite_existing);
        // The result counts the fonts that were added, so the empty file beside it does not raise
        // it to 2. Where the system has no such font to copy, the other branch expects 0.
        EXPECT_EQ(CResourceFont::GetInstance().RegisterFonts(CString(root.string().c_str())), 1);
    } else {
        EXPECT_EQ(CResourceFont::GetInstance().RegisterFonts(CString(root.string().c_str())), 0);
    }
    fs::remove_all(root);
}

} // namespace
