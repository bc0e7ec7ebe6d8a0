/*
 * Tests a palette page of 100 style cells and the text file it is kept in, along with style
 * objects, the page list in an ini file and thumbnails. Most tests create a page file in the
 * fixture's root folder, load it with ReadFile, change cells, call WriteFile, and compare the raw
 * bytes or what a second object reads back. ReadFile has to come first, because WriteFile takes no
 * path and does nothing on a page that was not loaded. The fixture sets a log hook and the file
 * retry values, which are shared by the whole process, and undoes both after each test.
 */
#include "editor/palettes/StylePaletteData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/app/DefaultDrawInfo.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "editor/tests/MemoryRootTest.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

// Opened as binary so that CR LF and code page bytes arrive unchanged. A file that cannot be
// opened gives an empty string.
std::string PaletteBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The length comes from the string, so NUL bytes inside it are written
// too.
void WriteBytes(const std::string& strPath, const std::string& bytes)
{
    std::ofstream out(strPath, std::ios::binary);
    out << bytes;
}

// Looks only at line starts, so indented object lines don't count as items. An empty start matches
// every line: "a\r\nb\r\n" gives 2, since the final CR LF opens no further line.
size_t CountLinesStarting(const std::string& bytes, const std::string& strStart)
{
    size_t n = 0;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find("\r\n", at);
        if (bytes.compare(at, strStart.size(), strStart) == 0) ++n;
        // Text after the last CR LF has already been counted as a line at this point.
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return n;
}

// The tests expect level 0 for the messages on reading and writing a page, and level 2 for a
// missing file.
struct CLogLine {
    int level;
    std::u16string source, message;
};

class StylePaletteDataTest : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        CMemoryRootTest::SetUp();
        // No retries and no wait while a test runs; several tests work with a file that is missing
        // or held open.
        CVyrFiles::SetRetry(0, 0);
        // The lambda captures nothing so that it can serve as a plain function pointer; the
        // fixture reaches it through p. The texts are copied into m_log at once, so the passed
        // pointers need not outlive the call.
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int, const char16_t* s, const char16_t* m, int) -> int64_t {
                static_cast<StylePaletteDataTest*>(p)->m_log.push_back({level, s, m});
                return 1;
            },
            this);
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it has to go before the fixture does.
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        CVyrFiles::SetRetry(m_nRetryCount, m_nRetryWait);
        CTempRootTest::TearDown();
    }
    std::string PathOf(const char* pszName) const { return Root() + "/" + pszName; }
    // Needs the whole message to match, path included, and the source to be "StylePalette".
    bool Logged(int nLevel, const std::u16string& strMessage) const
    {
        for (const CLogLine& line : m_log)
            if (line.level == nLevel && line.source == u"StylePalette" && line.message == strMessage) return true;
        return false;
    }

    std::vector<CLogLine> m_log;
    // Read when the fixture is constructed, thus before SetUp changes them.
    DWORD m_nRetryCount = CVyrFiles::GetRetryCount(), m_nRetryWait = CVyrFiles::GetRetryWait();
};

// Page files hold their text in code page 932, so expected lines with Japanese text are converted
// before they are compared.
std::string Cp932(const std::u16string& s) { return kw::Utf16ToCp932(s); }

} // namespace

TEST_F(StylePaletteDataTest, WrittenPageHasItsLinesAndReadsBackEqual)
{
    const std::string strPath = PathOf("page.cdp");
    CStylePaletteData::CreateEmptyPageFile(CString(strPath), u"x", 0, 0);
    // A new page file is only the header line; the item lines first appear when the page is loaded
    // and written.
    EXPECT_EQ(PaletteBytes(strPath), "PALETTE_HEADER,\"x\",0,0,0,0,\r\n");

    CStylePaletteData data;
    ASSERT_TRUE(data.ReadFile(CString(strPath)));
    data.m_strTitle = u"見出し";
    data.m_nIcon = 3;
    data.m_nPageLock = 1;
    CCptDrawText text;
    text.AddText(u"字");
    // SetCell clears the lock and title of its cell, so both are set after it.
    ASSERT_EQ(data.SetCell(0, &text, 0), 1);
    data.m_strCellTitle[0] = u"赤い縁";
    data.m_nLock[0] = 1;
    CCptDrawObject figure;
    // Cell 99 is the last one. The third argument of 1 sets the cell's 3D flag and shows up as 3D
    // id 1 on the object read back.
    ASSERT_EQ(data.SetCell(99, &figure, 1), 1);
    data.m_strCellTitle[99] = u"a,\"b\"";
    // Cell 50 gets extreme numbers but no object, to show that they are written and that a cell
    // needs no object to keep its values.
    data.m_nLock[50] = INT_MIN;
    data.m_nGroup[50] = INT_MAX;
    ASSERT_EQ(data.WriteFile(), 1);
    EXPECT_TRUE(Logged(0, u"スタイルパレットファイル書き込み( " + CString(strPath).str() + u" )"));

    const std::string bytes = PaletteBytes(strPath);
    EXPECT_EQ(bytes.rfind(Cp932(u"PALETTE_HEADER,\"見出し\",3,1,0,0,\r\n"), 0), 0u);
    EXPECT_EQ(CountLinesStarting(bytes, "PALETTE_ITEM,"), 100u);
    // In an item line the lock comes first, then text second, figure fourth, group fifth and 3D
    // sixth. A cell with an object has the object's ITEM_BASE line, indented by two tabs, right
    // after its item line.
    EXPECT_NE(bytes.find(Cp932(u"PALETTE_ITEM,1,1,0,0,0,0,0,0,0,\"赤い縁\"\r\n\t\tITEM_BASE,")), std::string::npos);
    EXPECT_NE(bytes.find("PALETTE_ITEM,0,0,0,1,0,1,0,0,0,\"a,\"\"b\"\"\"\r\n\t\tITEM_BASE,"), std::string::npos);
    // One item line directly after another is a cell without an object.
    EXPECT_NE(bytes.find("PALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"\"\r\nPALETTE_ITEM,"), std::string::npos);
    EXPECT_NE(bytes.find("\nPALETTE_ITEM,-2147483648,0,0,0,2147483647,0,0,0,0,\"\"\r\n"), std::string::npos);

    CStylePaletteData back;
    ASSERT_TRUE(back.ReadFile(CString(strPath)));
    EXPECT_EQ(back.m_bLoaded, 1);
    EXPECT_NE(back.m_FileTime, 0);
    EXPECT_EQ(back.m_strTitle, CString(u"見出し"));
    EXPECT_EQ(back.m_nIcon, 3);
    EXPECT_EQ(back.m_nPageLock, 1);
    EXPECT_EQ(back.m_strCellTitle[0], CString(u"赤い縁"));
    EXPECT_EQ(back.m_nLock[0], 1);
    EXPECT_EQ(back.m_nText[0], 1);
    ASSERT_NE(back.m_pObject[0], nullptr);
    EXPECT_EQ(back.m_pObject[0]->GetType(), 1);
    EXPECT_EQ(back.m_strCellTitle[99], CString(u"a,\"b\""));
    EXPECT_EQ(back.m_nFigure[99], 1);
    EXPECT_EQ(back.m_n3D[99], 1);
    ASSERT_NE(back.m_pObject[99], nullptr);
    EXPECT_EQ(back.m_pObject[99]->Get3DID(), 1u);
    // Cell 50 is among these: its lock and group are set, yet only object lines in the file make
    // an object.
    for (int i = 1; i < 99; ++i) EXPECT_EQ(back.m_pObject[i], nullptr) << i;

    // A page that was read back can be written again from the path it was read from, with one line
    // for each cell.
    ASSERT_EQ(back.WriteFile(), 1);
    EXPECT_EQ(CountLinesStarting(PaletteBytes(strPath), "PALETTE_ITEM,"), 100u);
}

TEST_F(StylePaletteDataTest, EmptyPageStillWritesEveryItemLine)
{
    const std::string strPath = PathOf("empty.cdp");
    ASSERT_EQ(CStylePaletteData::CreateEmptyPageFile(CString(strPath), u"空", 0, 0), 1);
    CStylePaletteData data;
    ASSERT_TRUE(data.ReadFile(CString(strPath)));
    ASSERT_EQ(data.WriteFile(), 1);
    const std::string bytes = PaletteBytes(strPath);
    // One header line and 100 item lines; cells without an object add no further lines.
    EXPECT_EQ(CountLinesStarting(bytes, ""), 101u);
    EXPECT_EQ(CountLinesStarting(bytes, "PALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"\""), 100u);
}

TEST_F(StylePaletteDataTest, ReaderTakesWhatTheLinesHold)
{
    // 120 items for 100 cells: cell 99 must hold "c99", and the lines from "c100" on must not
    // overwrite anything.
    std::string strLong = "PALETTE_HEADER,\"long\",0,0,0,0,\r\n";
    for (int i = 0; i < 120; ++i) strLong += "PALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"c" + std::to_string(i) + "\"\r\n";

    // Each row names one cell and what it must hold after reading. "PALETTE_ITEM,1,1" gives lock 1
    // and text 1, and 0 for the fields it lacks. Without a header the items are ignored, but the
    // page counts as loaded and takes its title from the file name. The last row puts a line of 17
    // * 1,048,576 = 17,825,792 characters before the header, so the header has to be found far
    // into the file.
    const struct {
        const char* what;
        std::string bytes;
        CString title;
        int cell;
        CString cellTitle;
        int lock, text, figure, d3;
    } cases[] = {
        {"items past 100 are not read", strLong, u"long", 99, u"c99", 0, 0, 0, 0},
        {"item followed by an item keeps flags and title",
         "PALETTE_HEADER,\"t\",1,0,0,0,\r\nPALETTE_ITEM,1,1,0,1,0,1,0,0,0,\"kept\"\r\nPALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"\"\r\n",
         u"t", 0, u"kept", 1, 1, 1, 1},
        {"CR line ends, leading blanks and empty lines",
         "junk\r\r  PALETTE_HEADER,\"cr\",0,0,0,0,\r\r \t PALETTE_ITEM,0,0,0,1,0,0,0,0,0,\"one\"\r", u"cr", 0, u"one",
         0, 0, 1, 0},
        {"no header: loaded, no cells, the base name as title", "PALETTE_ITEM,1,1,1,1,1,1,0,0,0,\"x\"\n", u"page", 0,
         u"", 0, 0, 0, 0},
        {"an item line that ends early: the fields it lacks are 0 and no title",
         "PALETTE_HEADER,\"s\",0,0,0,0,\r\nPALETTE_ITEM,1,1\r\nPALETTE_ITEM,0,0,0,1,0,0,\r\n", u"s", 0, u"", 1, 1, 0,
         0},
        {"a quoted title with commas and doubled quotes",
         "PALETTE_HEADER,\"q\",0,0,0,0,\r\nPALETTE_ITEM,0,1,0,0,0,1,0,0,0,\"a,\"\"b\"\",c\",9\r\n", u"q", 0,
         u"a,\"b\",c", 0, 1, 0, 1},
        {"a NUL ends the text a tag is taken from",
         std::string("PALETTE_HEADER") + '\0' + "x,\"n\",0,0,0,0,\r\nPALETTE_ITEM" + '\0' + ",1,1,0,0,0,0,0,0,0,\"z\"\r\n",
         u"n", 0, u"z", 1, 1, 0, 0},
        {"a page too large to take in one read is read from the file alike",
         std::string(17 << 20, 'x') + "\r\nPALETTE_HEADER,\"big\",0,0,0,0,\r\nPALETTE_ITEM,1,0,0,1,0,1,0,0,0,\"far\"\r\n",
         u"big", 0, u"far", 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The name matters: the row without a header expects "page" as its title.
        const std::string strPath = PathOf("page.cdp");
        WriteBytes(strPath, c.bytes);
        CStylePaletteData data;
        ASSERT_TRUE(data.ReadFile(CString(strPath)));
        EXPECT_EQ(data.m_bLoaded, 1);
        EXPECT_EQ(data.m_strTitle, c.title);
        EXPECT_EQ(data.m_strCellTitle[c.cell], c.cellTitle);
        EXPECT_EQ(data.m_nLock[c.cell], c.lock);
        EXPECT_EQ(data.m_nText[c.cell], c.text);
        EXPECT_EQ(data.m_nFigure[c.cell], c.figure);
        EXPECT_EQ(data.m_n3D[c.cell], c.d3);
        // None of the inputs has object lines, so a cell has no object even where its text or
        // figure flag is 1.
        EXPECT_EQ(data.m_pObject[c.cell], nullptr);
    }
}

// Cells alike and unlike their neighbours, one with an object between two
// alike: each writes its own line and reads back as itself.
TEST_F(StylePaletteDataTest, CellsLikeTheOneBeforeWriteAndReadTheirOwnLines)
{
    // Neighbouring rows differ in one value, in several or in none, so a line wrongly taken over
    // from the cell before would show up in the comparison.
    const struct {
        int lock, figure, d3;
        const char16_t* title;
        bool object;
        const char* line;
    } cells[] = {
        {0, 0, 0, u"", false, "PALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"\""},
        {1, 1, 0, u"a", false, "PALETTE_ITEM,1,0,0,1,0,0,0,0,0,\"a\""},
        {1, 1, 0, u"a", true, "PALETTE_ITEM,1,0,0,1,0,0,0,0,0,\"a\""},
        {1, 1, 0, u"a", false, "PALETTE_ITEM,1,0,0,1,0,0,0,0,0,\"a\""},
        {1, 1, 0, u"b", false, "PALETTE_ITEM,1,0,0,1,0,0,0,0,0,\"b\""},
        {1, 1, 1, u"b", false, "PALETTE_ITEM,1,0,0,1,0,1,0,0,0,\"b\""},
        {0, 0, 0, u"", false, "PALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"\""},
        {0, 0, 0, u"b", false, "PALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"b\""},
    };
    const int nCells = int(std::size(cells));
    CStylePaletteData data;
    CCptDrawObject figure;
    for (int i = 0; i < nCells; ++i) {
        ASSERT_EQ(data.SetCell(i, cells[i].object ? &figure : nullptr, cells[i].d3), 1);
        data.m_nLock[i] = cells[i].lock;
        // Has to follow SetCell, which sets the figure flag even for a cell given no source. The
        // first row would otherwise be written with figure 1 instead of 0.
        data.m_nFigure[i] = cells[i].figure;
        data.m_strCellTitle[i] = cells[i].title;
    }
    CMemFile mem;
    // Success is -1 here, unlike the 1 that WriteFile returns.
    ASSERT_EQ(data.WritePage(&mem), -1);
    // The length is taken before Detach, which hands the buffer over to the caller; from then on
    // the test owns it and has to free it.
    const size_t n = size_t(mem.GetLength());
    BYTE* p = mem.Detach();
    const std::string bytes(reinterpret_cast<const char*>(p), n);
    std::free(p);

    std::vector<std::string> items;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        // 13 is the length of "PALETTE_ITEM,". The header and the object's own lines don't match
        // and are left out, so items[i] is the line of cell i.
        if (bytes.compare(at, 13, "PALETTE_ITEM,") == 0) items.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(items.size(), size_t(CStylePaletteData::kCellCount));
    // Cells past the table were never set and must have the plain default line.
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i)
        EXPECT_EQ(items[i], i < nCells ? cells[i].line : "PALETTE_ITEM,0,0,0,0,0,0,0,0,0,\"\"") << i;

    const std::string strPath = PathOf("alike.cdp");
    // Reads exactly the bytes WritePage produced, so both directions are checked on the same text.
    WriteBytes(strPath, bytes);
    CStylePaletteData back;
    ASSERT_TRUE(back.ReadFile(CString(strPath)));
    for (int i = 0; i < nCells; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.m_nLock[i], cells[i].lock);
        EXPECT_EQ(back.m_nFigure[i], cells[i].figure);
        EXPECT_EQ(back.m_n3D[i], cells[i].d3);
        EXPECT_EQ(back.m_nText[i], 0);
        EXPECT_EQ(back.m_strCellTitle[i], CString(cells[i].title));
        EXPECT_EQ(back.m_pObject[i] != nullptr, cells[i].object);
    }
    // The first cell after the table must not take over title "b" from the cell before it.
    EXPECT_EQ(back.m_strCellTitle[nCells], CString(u""));
    EXPECT_EQ(back.m_nLock[nCells], 0);
}

TEST_F(StylePaletteDataTest, MissingFileLeavesAnUnloadedPageThatIsNeverWritten)
{
    const std::string strPath = PathOf("gone.cdp");
    CStylePaletteData data;
    // The read fails, but the title is still set from the file name without its extension.
    EXPECT_FALSE(data.ReadFile(CString(strPath)));
    EXPECT_EQ(data.m_bLoaded, 0);
    EXPECT_EQ(data.m_strTitle, CString(u"gone"));
    const std::u16string strWide = CString(strPath).str();
    EXPECT_TRUE(Logged(0, u"スタイルパレットファイル読み込み( " + strWide + u" )"));
    EXPECT_TRUE(Logged(2, u"スタイルパレットファイルが存在しません。( " + strWide + u" )"));
    // Emptied so that the check below sees only what WriteFile logs.
    m_log.clear();
    // A page that was not loaded gives 0 before anything is logged or created, so a missing file
    // is not replaced by an empty page.
    EXPECT_EQ(data.WriteFile(), 0);
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(std::filesystem::exists(strPath));
}

TEST_F(StylePaletteDataTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string strPath = PathOf("held.cdp");
    ASSERT_EQ(CStylePaletteData::CreateEmptyPageFile(CString(strPath), u"old", 0, 0), 1);
    CStylePaletteData data;
    ASSERT_TRUE(data.ReadFile(CString(strPath)));
    const std::string before = PaletteBytes(strPath);
    // Kept to show that a failed write leaves the page's remembered file time alone.
    const int64_t nTime = data.m_FileTime;
    CCptDrawObject figure;
    data.SetCell(5, &figure, 0);

    // Another workstation holds the page open: Windows refuses to replace it.
    CFile other;
    ASSERT_TRUE(other.Open(CString(strPath), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(data.WriteFile(), 0);
    other.Close();
    EXPECT_EQ(PaletteBytes(strPath), before);
    EXPECT_EQ(data.m_FileTime, nTime);
    // The change stays in memory after the failure, which is what lets the second WriteFile store
    // it.
    EXPECT_NE(data.m_pObject[5], nullptr);
    // Only held.cdp is in the folder: the failed write left no other file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root()), {}), 1);
    // The next change writes the page.
    EXPECT_EQ(data.WriteFile(), 1);
    EXPECT_NE(PaletteBytes(strPath), before);
}

TEST_F(StylePaletteDataTest, NoThreeDFlagClearsTheObjectsThreeDId)
{
    const std::string strPath = PathOf("3d.cdp");
    ASSERT_EQ(CStylePaletteData::CreateEmptyPageFile(CString(strPath), u"3d", 0, 0), 1);
    CStylePaletteData data;
    ASSERT_TRUE(data.ReadFile(CString(strPath)));
    CCptDrawObject figure;
    data.SetCell(0, &figure, 0);
    // Set on the object behind the cell's back: the cell's 3D flag is still 0 from SetCell, so the
    // two now disagree.
    data.m_pObject[0]->Set3DID(7);
    ASSERT_EQ(data.m_pObject[0]->Get3DID(), 7u);
    ASSERT_EQ(data.WriteFile(), 1);
    // WriteFile settles it by the flag and clears the id on the object in memory, not just in the
    // file.
    EXPECT_EQ(data.m_pObject[0]->Get3DID(), 0u);
    CStylePaletteData back;
    ASSERT_TRUE(back.ReadFile(CString(strPath)));
    ASSERT_NE(back.m_pObject[0], nullptr);
    EXPECT_EQ(back.m_pObject[0]->Get3DID(), 0u);
}

TEST_F(StylePaletteDataTest, HeaderAndItemLinesAreThoseOfTheDefaultsFile)
{
    const std::string strDefaults = PathOf("DrawInfo.dat");
    CDefaultDrawInfo defaults;
    defaults.Load(CString(strDefaults), 0, 1, 1, 1, 1);
    // Writes the defaults file that the palette functions are compared with below.
    ASSERT_TRUE(defaults.SaveDefaults());
    const std::string bytes = PaletteBytes(strDefaults);

    CQvoFile qvo;
    CMemFile mem;
    CStylePaletteData::WritePaletteHeader(&qvo, &mem, u"デフォルト情報", 0, 0);
    // Header and first item are written to memory with the values that the defaults file uses for
    // its default text.
    ASSERT_TRUE(CStylePaletteData::WritePaletteItem(&qvo, &mem, u"デフォルトテキスト", 0, 1, 0, 0, 0, 0,
                                                    defaults.GetDefaultText()));
    const size_t n = size_t(mem.GetLength());
    BYTE* p = mem.Detach();
    const std::string mine(reinterpret_cast<const char*>(p), n);
    std::free(p);
    // Compares only as many bytes as were written here; what follows the first item in the
    // defaults file is not looked at.
    EXPECT_EQ(bytes.substr(0, mine.size()), mine);
}

TEST_F(StylePaletteDataTest, SetCellFlagsAndIndexLimit)
{
    CCptDrawText text;
    CCptDrawPicture picture;
    CCptDrawGroup group;
    CCptDrawRect rect;
    // The source's kind decides which one flag is set. Kinds other than text, picture and group
    // count as a figure, and so does no source at all.
    const struct {
        const char* what;
        CCptDrawObject* source;
        int text, picture, figure, group;
    } cases[] = {
        {"text", &text, 1, 0, 0, 0},
        {"picture", &picture, 0, 1, 0, 0},
        {"group", &group, 0, 0, 0, 1},
        {"other kind", &rect, 0, 0, 1, 0},
        {"no source", nullptr, 0, 0, 1, 0},
    };
    // All rounds share one page and one cell, so each also proves that the flag of the round
    // before was cleared: the picture round needs m_nText back at 0.
    CStylePaletteData data;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Old values that SetCell has to wipe.
        data.m_nLock[42] = 1;
        data.m_strCellTitle[42] = u"old";
        // The third argument is 2, yet the 3D flag below must be 1: anything but 0 is not stored
        // as given.
        ASSERT_EQ(data.SetCell(42, c.source, 2), 1);
        EXPECT_EQ(data.m_nText[42], c.text);
        EXPECT_EQ(data.m_nPicture[42], c.picture);
        EXPECT_EQ(data.m_nFigure[42], c.figure);
        EXPECT_EQ(data.m_nGroup[42], c.group);
        EXPECT_EQ(data.m_n3D[42], 1);
        EXPECT_EQ(data.m_nLock[42], 0);
        EXPECT_TRUE(data.m_strCellTitle[42].IsEmpty());
        EXPECT_EQ(data.m_pObject[42] != nullptr, c.source != nullptr);
    }
    // Valid indexes are 0 to 99. 100 is refused with 0, and cell 42 keeps the figure flag of the
    // last round.
    EXPECT_EQ(data.SetCell(100, &text, 0), 0);
    EXPECT_EQ(data.m_nFigure[42], 1);
}

TEST_F(StylePaletteDataTest, MakeStyleObjectByKind)
{
    CCptDrawText text;
    CCptDrawPolyline line;
    CCptDrawSplineCurve closedSpline;
    // This option is the only difference between the two splines, and it decides whether the fill
    // survives.
    closedSpline.SetOption1(1);
    CCptDrawSplineCurve openSpline;
    CCptDrawRect rect;
    // Type, pen size and fill mode expected after every source was given pen 4 and fill 1. Text
    // ends with pen -1, while the polyline and the open spline lose their fill.
    const struct {
        const char* what;
        CCptDrawObject* source;
        LONG type, pen, fill;
    } cases[] = {
        {"text keeps no pen", &text, 1, -1, 1},
        {"polyline is not filled", &line, 0, 4, 0},
        {"open spline is not filled", &openSpline, 0, 4, 0},
        {"closed spline unchanged", &closedSpline, 0, 4, 1},
        {"rectangle unchanged", &rect, 0, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.source->SetPenSize(4);
        c.source->SetFillMode(1);
        // Aspect mode, visibility and lock are set to the opposite of what the style object must
        // have, so the checks below can't pass on values merely carried over.
        c.source->SetAspectMode(0);
        c.source->SetVisible(0);
        c.source->SetLock(1);
        // The caller owns the returned object.
        std::unique_ptr<CCptDrawObject> p(CStylePaletteData::MakeStyleObject(c.source));
        EXPECT_EQ(p->GetType(), c.type);
        EXPECT_EQ(p->GetPenSize(), c.pen);
        EXPECT_EQ(p->GetFillMode(), c.fill);
        EXPECT_EQ(p->GetAspectMode(), 1);
        EXPECT_EQ(p->GetVisible(), 1);
        EXPECT_EQ(p->GetLock(), 0);
    }
}

TEST_F(StylePaletteDataTest, PaletteListSkipsEmptyKeysAndLeavesStaleOnes)
{
    const std::string strIni = PathOf("list.ini");
    // The count limits the keys that are read: 01 to 03 are looked at, the empty 02 is skipped
    // without leaving a gap, and 04 lies past the count.
    WriteBytes(strIni, "[Palette]\r\nPaletteCount=3\r\nPalette01=/a/one.cdp\r\nPalette02=\r\nPalette03=/a/three.cdp\r\n"
                       "Palette04=/a/stale.cdp\r\n");
    std::vector<CString> arrPaths;
    CStylePaletteData::LoadPaletteList(CString(strIni), arrPaths);
    ASSERT_EQ(arrPaths.size(), 2u);
    EXPECT_EQ(arrPaths[0], CString(u"/a/one.cdp"));
    EXPECT_EQ(arrPaths[1], CString(u"/a/three.cdp"));

    CStylePaletteData::SavePaletteList(CString(strIni), {CString(u"/b/only.cdp")});
    // arrPaths still holds two paths from the first load; one entry afterwards shows that loading
    // replaces the list.
    CStylePaletteData::LoadPaletteList(CString(strIni), arrPaths);
    ASSERT_EQ(arrPaths.size(), 1u);
    EXPECT_EQ(arrPaths[0], CString(u"/b/only.cdp"));
    // Saving a shorter list does not delete the old higher keys. They do no harm to the list
    // because the new count of 1 stops the reader before them.
    EXPECT_NE(PaletteBytes(strIni).find("Palette04=/a/stale.cdp"), std::string::npos);
    EXPECT_EQ(CStylePaletteData::MakePagePath(u"D:\\Pal", u"赤"), CString(u"D:\\Pal\\赤.cdp"));
}

TEST_F(StylePaletteDataTest, ThumbnailSampleFollowsTheCaretFont)
{
    // The sample depends on the caret font: a Latin face gets "Aj", a Japanese one "あ", and a face
    // that cannot be found is treated like a Japanese one. The result therefore rests on the fonts
    // installed where the test runs.
    const struct {
        const char16_t* face;
        const char16_t* sample;
    } cases[] = {{u"DejaVu Sans", u"Aj"}, {u"IPAGothic", u"あ"}, {u"no such face", u"あ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(c.face));
        CCptDrawText text;
        text.SetCaretFontName(c.face);
        EXPECT_EQ(std::u16string(CStylePaletteData::ThumbnailSampleText(&text)), c.sample);
    }
}

TEST_F(StylePaletteDataTest, ThumbnailCentresSmallStylesAndScalesLargeOnesDown)
{
    // Pixels are stored row by row, so (x, y) is at y * width + x.
    auto pixel = [](CKWFrameBuffer& fb, LONG x, LONG y) { return fb.GetBufferDWord()[y * LONG(fb.GetWidth()) + x]; };

    // A figure style is shown as a rounded square half the thumbnail high.
    CCptDrawRect figure;
    CKWFrameBuffer thumb;
    // The same buffer is used again for a 32 by 32 thumbnail below, so rendering has to set the
    // size itself.
    CStylePaletteData::RenderThumbnail(&figure, &thumb, 64, 40);
    ASSERT_EQ(thumb.GetWidth(), 64u);
    ASSERT_EQ(thumb.GetHeight(), 40u);
    // At 64 by 40 the square is 20 high and centred, covering about x 22 to 42 and y 10 to 30.
    // This point and the next lie outside it and show two different greys of the background.
    EXPECT_EQ(pixel(thumb, 0, 0), 0xFF8C8C8Cu);
    EXPECT_EQ(pixel(thumb, 10, 0), 0xFF5A5A5Au);
    EXPECT_EQ(pixel(thumb, 32, 20), 0xFFFFFFFFu);   // the white face at the centre

    // A text larger than the thumbnail is drawn whole at a smaller scale.
    CCptDrawText text;
    text.SetCaretFontName(u"IPAGothic");
    // Far larger than the 32 pixels of the thumbnail, so the text can only fit if it is scaled
    // down.
    text.SetCaretFontSize(200, 0);
    CStylePaletteData::RenderThumbnail(&text, &thumb, 32, 32);
    ASSERT_EQ(thumb.GetWidth(), 32u);
    ASSERT_EQ(thumb.GetHeight(), 32u);
    // Counts pixels whose lowest byte is above 0xC0 (192). The background greys 0x8C (140) and
    // 0x5A (90) stay below that, so only light parts of the glyph are counted.
    int nLight = 0;
    for (LONG y = 0; y < 32; ++y)
        for (LONG x = 0; x < 32; ++x) nLight += (pixel(thumb, x, y) & 0xFF) > 0xC0 ? 1 : 0;
    EXPECT_GT(nLight, 16);   // the glyph's white strokes survive the scaling
}
