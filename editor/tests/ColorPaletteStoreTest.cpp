// The colour palette's records, its data lines and its two stores: ".ccp"
// table files written by the store itself and the registry profile in a
// private configuration folder.

#include <gtest/gtest.h>

#include <QPixmap>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/palettes/ColorPaletteData.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/CodePage.h"
#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "platform/tests/BoundedChild.h"
#include "editor/tests/MemoryRootTest.h"

namespace {

constexpr const char16_t* kKey = u"Software\\Korrin\\PaletteTest";

_CPP_DATA TwoPointGradient()
{
    _CPP_DATA e = _CPP_DATA::NewGradient(u"Name");
    e.gradient.nCount = 2;
    e.gradient.point[0] = {0, 255, 255, 255, 0};
    e.gradient.point[1] = {0, 0, 0, 0, 100};
    return e;
}

_CPP_DATA Texture(const char16_t* pszName, const char16_t* pszPath)
{
    _CPP_DATA e = _CPP_DATA::NewTexture(pszName);
    e.texture.nPlacement = 2;
    std::u16string(pszPath).copy(e.texture.szPath, 260);
    return e;
}

_CPP_DATA KeyGradient()
{
    _CPP_DATA e = _CPP_DATA::NewKeyGradient(u"K");
    e.keyGradient.nCount = 2;
    e.keyGradient.point[1] = {0, 100};
    e.keyGradient.nCenterMode = 1;
    e.keyGradient.nCenterX = 20;
    e.keyGradient.nGradationKind = 3;
    return e;
}

// A page of two groups, a second page with no entries at all.
CColorPalettePages Palette()
{
    CColorPalettePages pages(2);
    pages[0].SetName(u"基本");
    pages[0].nDisp = 1;
    pages[0].cx = 24;
    pages[0].cy = 16;
    pages[0].groups.resize(2);
    pages[0].groups[0].entries.push_back(_CPP_DATA::NewColor(u"Red", RGB(255, 0, 0)));
    pages[0].groups[0].entries.push_back(_CPP_DATA::NewKey(u"半透明", 128));
    pages[0].groups[1].entries.push_back(TwoPointGradient());
    pages[0].groups[1].entries.push_back(KeyGradient());
    pages[0].groups[1].entries.push_back(Texture(u"a,b", u"C:\\a,b.png"));
    pages[1].SetName(u"empty");
    pages[1].groups.resize(1);
    return pages;
}

// What a load gives back: every page ends with one empty group.
CColorPalettePages Reloaded(CColorPalettePages pages)
{
    for (_CPP_PAGE& page : pages)
        if (page.groups.empty() || !page.groups.back().entries.empty()) page.groups.emplace_back();
    return pages;
}

std::string Describe(const CColorPalettePages& pages)
{
    std::ostringstream out;
    for (const _CPP_PAGE& page : pages) {
        out << "page " << CString(page.szName).ToUtf8() << ' ' << page.nDisp << ' ' << page.cx << ' ' << page.cy
            << '\n';
        for (const _CPP_GROUP_DATA& group : page.groups) {
            out << " group\n";
            for (const _CPP_DATA& e : group.entries)
                out << "  " << FormatColorPaletteLine(e).ToUtf8() << '\n';
        }
    }
    return out.str();
}

std::string ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

CString Local(const std::string& str) { return CString(str.c_str()); }

} // namespace

TEST(ColorPaletteLineTest, LinesAreWrittenInTheirExactFormats)
{
    const struct {
        _CPP_DATA entry;
        const char16_t* pszLine;
    } cases[] = {
        {_CPP_DATA::NewColor(u"Red", RGB(255, 0, 0)), u"0,Red,255,0,0,"},
        {_CPP_DATA::NewKey(u"K", 200), u"1,K,200,"},
        {TwoPointGradient(), u"2,Name,0,50,50,0,2,0,255,255,255,100,0,0,0,"},
        {KeyGradient(), u"3,K,1,20,50,3,2,0,255,100,0,"},
        {Texture(u"Name", u"C:\\a.png"), u"8,Name,2,C:\\a.png,0,0,0,0"},
        // Text the reader would split or unquote goes out as one quoted field.
        {Texture(u"a,b", u"C:\\a,b.png"), u"8,\"a,b\",2,\"C:\\a,b.png\",0,0,0,0"},
        {_CPP_DATA::NewColor(u"say \"hi\"", 0), u"0,\"say \"\"hi\"\"\",0,0,0,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatColorPaletteLine(c.entry), CString(c.pszLine));
        const _CPP_DATA back = ParseColorPaletteLine(c.pszLine);
        EXPECT_EQ(FormatColorPaletteLine(back), CString(c.pszLine)) << CString(c.pszLine).ToUtf8();
    }
}

TEST(ColorPaletteLineTest, ReaderTakesFieldsByTheCRules)
{
    const struct {
        const char16_t* pszLine;
        const char16_t* pszAsWritten;
    } cases[] = {
        {u"x,Name,1,2,3,", u"0,Name,1,2,3,"},                    // no number as kind: kind 0
        {u"0,Red,300,-1,0,", u"0,Red,44,255,0,"},                // bytes keep their low 8 bits
        {u"0,  padded  ,1,2,3,", u"0,padded,1,2,3,"},            // the name loses its blanks
        {u"0,Short", u"0,Short,0,0,0,"},                         // absent fields read as 0
        {u"1,K,12abc,", u"1,K,12,"},                             // the leading number
        {u"2,G,0,50,50,0,0,7,1,2,3,", u"2,G,0,50,50,0,1,7,1,2,3,"},   // a count below 1 reads as 1
        {u"3,K,0,50,50,0,2,0,9,", u"3,K,0,50,50,0,2,0,9,0,0,"},      // missing points read as 0
        {u"8,T,1,C:\\t.png,-5,6,7,-100", u"8,T,1,C:\\t.png,-5,6,7,-100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatColorPaletteLine(ParseColorPaletteLine(c.pszLine)), CString(c.pszAsWritten))
            << CString(c.pszLine).ToUtf8();

    // A stored count above the 16 points the record holds.
    std::u16string strLine = u"2,G,0,50,50,0,40,";
    for (int i = 0; i < 40; ++i) strLine += u"1,2,3,4,";
    EXPECT_EQ(ParseColorPaletteLine(strLine.c_str()).gradient.nCount, 16);
    strLine = u"3,K,0,50,50,0,40,";
    for (int i = 0; i < 40; ++i) strLine += u"5,6,";
    const _CPP_DATA key = ParseColorPaletteLine(strLine.c_str());
    EXPECT_EQ(key.keyGradient.nCount, 16);
    EXPECT_EQ(key.keyGradient.point[15].nLevel, 6);

    // An unknown kind keeps its name and kind only; a long name is cut.
    const _CPP_DATA odd = ParseColorPaletteLine(u"5,Odd,1,2,3");
    EXPECT_EQ(odd.nKind, 5);
    EXPECT_EQ(CString(odd.szName), CString(u"Odd"));
    const std::u16string strLong(400, u'n');
    EXPECT_EQ(CString(ParseColorPaletteLine((u"0," + strLong).c_str()).szName).GetLength(), 259);
}

TEST(ColorPaletteRecordTest, ACopyDrawsItsOwnSwatch)
{
    EnsureKitApplication();
    CColorPalettePages pages = Palette();
    _CPP_DATA& e = pages[0].groups[1].entries[0];
    e.pSwatch = std::make_unique<QPixmap>(4, 4);
    const _CPP_DATA copy = e;
    EXPECT_EQ(copy.pSwatch, nullptr);
    EXPECT_EQ(FormatColorPaletteLine(copy), FormatColorPaletteLine(e));

    EXPECT_EQ(SetColorPalettePageView(pages, 2, 1, 0, 0), 0);
    EXPECT_EQ(SetColorPalettePageView(pages, -1, 1, 0, 0), 0);
    EXPECT_EQ(SetColorPalettePageView(pages, 0, 1, 0, 40), 1);
    EXPECT_EQ(pages[0].nDisp, 0);
    EXPECT_EQ(pages[0].cx, 24);
    EXPECT_EQ(pages[0].cy, 40);
    EXPECT_EQ(e.pSwatch, nullptr);

    SwapColorPalettePages(pages, 0, 1);
    EXPECT_EQ(CString(pages[0].szName), CString(u"empty"));
    EXPECT_EQ(AddColorPaletteGroup(pages[0]), 1);
    RemoveColorPaletteEntry(pages[1].groups[0], 0);
    EXPECT_EQ(CString(pages[1].groups[0].entries[0].szName), CString(u"半透明"));
}

class ColorPaletteStoreTest : public CMemoryRootTest {};

TEST_F(ColorPaletteStoreTest, TableFileHoldsTheLinesAndReadsBackEqual)
{
    const std::string strFile = m_strRoot + "/table.ccp";
    SaveColorPaletteTable(Palette(), Local(strFile).GetString());

    const kw::CProfileText text(Local(strFile));
    EXPECT_EQ(text.GetInt(u"cp_manage", u"page", -1), 2u);
    EXPECT_EQ(text.GetInt(u"cp_page00", u"data", -1), 7u);   // five entries, two group ends
    const char16_t* const lines[] = {u"0,Red,255,0,0,", u"1,半透明,128,", u"99",
                                     u"2,Name,0,50,50,0,2,0,255,255,255,100,0,0,0,", u"3,K,1,20,50,3,2,0,255,100,0,",
                                     u"8,\"a,b\",2,\"C:\\a,b.png\",0,0,0,0", u"99"};
    for (int i = 0; i < 7; ++i) {
        CString strKey;
        strKey.Format(u"data%03d", i);
        EXPECT_EQ(text.GetString(u"cp_page00", strKey, u"", 1000), CString(lines[i])) << i;
    }
    EXPECT_EQ(text.GetInt(u"cp_page01", u"data", -1), 1u);
    EXPECT_EQ(text.GetString(u"cp_page01", u"data000", u"", 100), CString(u"99"));
    // A new table file is ANSI text, its keys in the order they were written.
    std::u16string strExpected = u"[cp_manage]\r\npage=2\r\n[cp_page00]\r\nname=基本\r\ndisp=1\r\ncx=24\r\ncy=16\r\n";
    for (int i = 0; i < 7; ++i) strExpected += u"data00" + std::u16string(1, char16_t(u'0' + i)) + u"=" + lines[i] + u"\r\n";
    strExpected += u"data=7\r\n[cp_page01]\r\nname=empty\r\ndisp=0\r\ncx=36\r\ncy=36\r\ndata000=99\r\ndata=1\r\n";
    EXPECT_EQ(ReadBytes(strFile), kw::Utf16ToCp932(strExpected));

    CColorPalettePages back;
    LoadColorPaletteTable(back, Local(strFile).GetString());
    EXPECT_EQ(Describe(back), Describe(Reloaded(Palette())));
    ASSERT_EQ(back[0].groups.size(), 3u);
    EXPECT_TRUE(back[0].groups[2].entries.empty());

    // Saved and loaded again, the shape stays.
    SaveColorPaletteTable(back, Local(strFile).GetString());
    CColorPalettePages again;
    LoadColorPaletteTable(again, Local(strFile).GetString());
    EXPECT_EQ(Describe(again), Describe(back));
}

TEST_F(ColorPaletteStoreTest, RegistryHoldsThePaletteBelowItsPrefixWithTheFlag)
{
    CColorPaletteRegistryStore store(kKey);
    EXPECT_EQ(store.IsSaved(), 0);
    SaveColorPaletteTable(Palette(), store);
    EXPECT_EQ(store.IsSaved(), 1);
    const CKwAppProfile profile(kKey);
    EXPECT_EQ(profile.GetProfileInt(u"ColorPalette\\cp_manage", u"page", 0), 2u);
    EXPECT_EQ(profile.GetProfileString(u"ColorPalette\\cp_page00", u"data003"),
              CString(u"2,Name,0,50,50,0,2,0,255,255,255,100,0,0,0,"));
    EXPECT_EQ(profile.GetProfileInt(u"cp_manage", u"page", 0), 0u);

    CColorPalettePages back;
    LoadColorPaletteTable(back, store);
    EXPECT_EQ(Describe(back), Describe(Reloaded(Palette())));

    // Five pages then three: the old sections stay, three are read.
    CColorPalettePages five(5, Palette()[0]);
    SaveColorPaletteTable(five, store);
    SaveColorPaletteTable(CColorPalettePages(3, Palette()[1]), store);
    EXPECT_EQ(profile.GetProfileInt(u"ColorPalette\\cp_page04", u"data", 0), 7u);
    EXPECT_EQ(profile.GetProfileString(u"ColorPalette\\cp_page00", u"data003"),
              CString(u"2,Name,0,50,50,0,2,0,255,255,255,100,0,0,0,"));
    LoadColorPaletteTable(back, store);
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(Describe(back), Describe(CColorPalettePages(3, Palette()[1])));
}

TEST_F(ColorPaletteStoreTest, AbsentValuesGiveTheDefaults)
{
    CColorPalettePages pages = Palette();
    LoadColorPaletteTable(pages, Local(m_strRoot + "/missing.ccp").GetString());
    EXPECT_TRUE(pages.empty());

    const std::string strFile = m_strRoot + "/hand.ccp";
    std::ofstream(strFile, std::ios::binary) << "[cp_manage]\r\npage=2\r\n[cp_page00]\r\nname=Hand\r\ndata=4\r\n"
                                                "data000=99\r\ndata001=0,A,1,2,3,\r\ndata003=99\r\n"
                                                "[cp_page01]\r\ndata=100000000\r\n";
    LoadColorPaletteTable(pages, Local(strFile).GetString());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].cx, 36);
    EXPECT_EQ(pages[0].cy, 36);
    EXPECT_EQ(pages[0].nDisp, 0);
    // A leading group end opens nothing; the missing line is an empty entry.
    EXPECT_EQ(Describe({pages[0]}), "page Hand 0 36 36\n group\n  0,A,1,2,3,\n  0,,0,0,0,\n group\n");
    // A line count beyond anything the file can hold is cut to what it could.
    size_t nEntries = 0;
    for (const _CPP_GROUP_DATA& group : pages[1].groups) nEntries += group.entries.size();
    EXPECT_LE(nEntries, ReadBytes(strFile).size());
}

// A hundred pages that each claim a hundred thousand lines in a file of a
// hundred kilobytes: the claims together are held to what the bytes could
// hold, within a memory cap that the claims would pass many times over, and
// the pages and the lines the file does hold read as written.
TEST_F(ColorPaletteStoreTest, LinesOfAllPagesTogetherAreBoundedByTheFile)
{
    std::string bytes = "[cp_manage]\r\npage=100\r\n";
    for (int p = 0; p < 100; ++p) {
        char szPage[96];
        std::snprintf(szPage, sizeof szPage, "[cp_page%02d]\r\nname=P%d\r\ndata=100000\r\ndata000=0,Red,255,0,0,\r\n", p, p);
        bytes += szPage;
    }
    bytes += "; " + std::string(100000, 'x') + "\r\n";
    const std::string strReport = kwtest::RunInBoundedChild(100u << 20, [&] {
        CColorPalettePages pages;
        LoadColorPaletteTable(pages, CColorPaletteFileStore(kw::CProfileText::FromBytes(bytes)));
        size_t nEntries = 0;
        for (const _CPP_PAGE& page : pages)
            for (const _CPP_GROUP_DATA& group : page.groups) nEntries += group.entries.size();
        if (pages.size() != 100 || CString(pages[99].szName) != CString(u"P99")) return std::string("pages lost");
        if (nEntries > bytes.size() / 8) return "entries " + std::to_string(nEntries);
        return FormatColorPaletteLine(pages[0].groups[0].entries.at(0)).ToUtf8();
    });
    EXPECT_EQ(strReport, "0,Red,255,0,0,");
}
