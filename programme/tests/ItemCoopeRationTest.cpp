// The item-link file, the sortable string list and the schedule links, in
// a program folder and store made by each test: the line form under each
// interface type, reading back what a save wrote, the location queries,
// the refused names, and saves that die at any step.

#include "programme/data/ItemCoopeRation.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/tests/KillAtStep.h"
#include "programme/data/SchLinkData.h"
#include "programme/data/SortStringArray.h"
#include "programme/tests/QvsEngineFixture.h"
#include "system/tests/VyrTestClock.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF pair, so expectations can compare the file byte for byte. A file
// that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& strLocal)
{
    std::ifstream in(strLocal, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ItemCoopeRation : public qvstest::CEngineFolder {
protected:
    // Can be called again within one test, as the loops do. That destroys the former engine, so a
    // table is made and given its engine after this call. The ini files come first because
    // Initialize is what takes up the settings.
    void MakeEngine(int nInterfaceType, const std::string& strIni = "")
    {
        WriteIni("CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=" + std::to_string(nInterfaceType) + "\r\n");
        WriteIni("CptSystem.ini", strIni);
        m_pEngine = std::make_unique<CQvsScSelectInit>();
        m_pEngine->Initialize(u"TestLog");
        ASSERT_EQ(m_pEngine->IsInitFailed(), 0);
    }
    void Prepare(CItemCoopeRation& link) const
    {
        // The table gets a plain pointer; m_pEngine keeps the ownership.
        link.SetEngine(m_pEngine.get());
        link.m_strItemLinkFolder = u"D:\\LINK\\";
    }
    std::string File() const { return ReadBytes(LocalD("LINK/ITEMLINK.DAT")); }

    std::unique_ptr<CQvsScSelectInit> m_pEngine;
};

} // namespace

TEST_F(ItemCoopeRation, LinesTakeTheInterfaceTypesForm)
{
    // The code is padded with zeros to five digits for type 0, six for type 2 and two for type 9,
    // and a longer code is not cut. The branch "7" becomes "0007", an empty flag is written as 0,
    // and "D:\Store\A\" loses its last backslash.
    const struct { const char* what; int type; const char16_t* code; const char16_t* location; const char* line; } cases[] = {
        {"type 0", 0, u"123", u"D:\\Store\\A\\", "00123,0007,\"P1\",3,1,0,0,1,0,0,0,0,D:\\Store\\A\r\n"},
        {"type 2", 2, u"12", u"D:\\Store\\A", "000012,0007,\"P1\",3,1,0,0,1,0,0,0,0,D:\\Store\\A\r\n"},
        {"type 9", 9, u"7", u"X", "07,0007,\"P1\",3,1,0,0,1,0,0,0,0,X\r\n"},
        {"other type, longer code whole", 4, u"12345", u"", "12345,0007,\"P1\",3,1,0,0,1,0,0,0,0,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeEngine(c.type);
        CItemCoopeRation link;
        Prepare(link);
        ASSERT_EQ(link.AddEntry(u"P1", c.code, u"7", 3, u"1", u"", u"0", u"1", u"", u"", u"", u"", c.location), 1);
        // Save does not make the folder itself; without it the save would fail.
        fs::create_directories(LocalD("LINK"));
        ASSERT_EQ(link.Save(), 1) << link.GetErrorText().ToUtf8();
        EXPECT_EQ(File(), c.line);
    }
}

TEST_F(ItemCoopeRation, FileReadsBackAndWritesSorted)
{
    MakeEngine(0);
    // The rows are out of order on purpose and cover a line with only three fields, a line with
    // two fields too many, and two rows sharing code and branch.
    WriteD("LINK/ITEMLINK.DAT", "/ a comment\r\n"
                                "00002,0001,\"Two\",5,1,1,1,1,1,1,1,1,D:\\S\\\r\n"
                                "\r\n"
                                "A,B,C\r\n"
                                "1234567,0001,\"Long\",1,,,,,,,,,D:\\S\\,dropped,x\r\n"
                                "00001,0002,\"first\",2,0,0,0,0,0,0,0,0,D:\\S\\\r\n"
                                "00001,0002,\"second\",2,0,0,0,0,0,0,0,0,D:\\S\\\r\n");
    CItemCoopeRation link;
    Prepare(link);
    ASSERT_EQ(link.FileExists(), 1);
    ASSERT_EQ(link.Load(), 1);
    ASSERT_EQ(link.GetCount(), 5);   // the comment and the blank line are no entries
    // Rows keep the file's order until a save, so row 1 is "A,B,C". Its third field is the name
    // even without quotes, and its missing count reads as empty text.
    EXPECT_EQ(link.GetProgramName(1), u"C");
    EXPECT_EQ(link.GetEntry(1), u"");
    // The column index comes first, then the row. Column 12 is the location, the last field kept;
    // "dropped" and "x" after it are ignored.
    EXPECT_EQ(link.m_arrColumns[12][2], u"D:\\S\\");
    // Only the last five characters of "1234567" are shown here, while Save below still writes the
    // code whole.
    EXPECT_EQ(link.GetFormattedId(2), u"34567");
    ASSERT_EQ(link.Save(), 1);
    // The order is that of text, not of numbers: "00002" comes before "0000A", and "1234567" comes
    // last. Short codes are padded, and missing counts and flags become 0.
    EXPECT_EQ(File(), "00001,0002,\"first\",2,0,0,0,0,0,0,0,0,D:\\S\r\n"
                      "00001,0002,\"second\",2,0,0,0,0,0,0,0,0,D:\\S\r\n"
                      "00002,0001,\"Two\",5,1,1,1,1,1,1,1,1,D:\\S\r\n"
                      "0000A,000B,\"C\",0,0,0,0,0,0,0,0,0,\r\n"
                      "1234567,0001,\"Long\",1,0,0,0,0,0,0,0,0,D:\\S\r\n");

    fs::remove(LocalD("LINK/ITEMLINK.DAT"));
    // A missing file counts as an empty table: Load succeeds and drops the five rows held before.
    EXPECT_EQ(link.Load(), 1);
    EXPECT_EQ(link.GetCount(), 0);
    // The slash and the line end take the file three bytes over the limit. It is refused for its
    // size, although its one line is only a comment.
    WriteD("LINK/ITEMLINK.DAT", "/" + std::string(CItemCoopeRation::kMaxFileBytes, 'x') + "\r\n");
    EXPECT_EQ(link.Load(), 0);
}

TEST_F(ItemCoopeRation, QueriesKeepToTheLocation)
{
    MakeEngine(0);
    CItemCoopeRation link;
    Prepare(link);
    // The eight flags alternate between A and B, from "a" as A 0 and "b" as B 0 to "h" as B 3.
    // Hence A 1 is "c" below, and index 4 is past the end.
    link.AddEntry(u"Prog", u"00001", u"0001", 4, u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"D:\\SC3\\");
    link.AddEntry(u"Other", u"00002", u"0002", 1, u"", u"", u"", u"", u"", u"", u"", u"", u"D:\\SC1\\");
    link.m_strLocationPath = u"d:\\sc3";   // matched to the entries' trailing backslash, case aside
    EXPECT_EQ(link.NormalizeLocationPath(), u"d:\\sc3\\");
    EXPECT_EQ(link.FindProgram(u"PROG"), 0);
    // "Other" exists, but under D:\SC1\, so a search by name does not see it from D:\SC3\.
    EXPECT_EQ(link.FindProgram(u"Other"), -1);
    EXPECT_EQ(link.FindEntry(u"00002", u"0002"), 1);   // every location
    // The formatted code and the item name are empty for a row of another location, whereas
    // GetEntry still returns that row's count.
    EXPECT_EQ(link.GetFormattedId(1), u"");
    EXPECT_EQ(link.GetItemName(0), u"0001");
    EXPECT_EQ(link.GetItemName(1), u"");
    EXPECT_EQ(link.GetEntry(1), u"1");
    EXPECT_EQ(link.GetLineFlagA(1, 0), u"c");
    EXPECT_EQ(link.GetLineFlagB(3, 0), u"h");
    EXPECT_EQ(link.GetLineFlagA(4, 0), u"");
    EXPECT_EQ(link.GetProgramName(2), u"");
    EXPECT_EQ(link.GetLocationName(u"00001", u"0001"), u"Third");
    EXPECT_EQ(link.GetLocationName(u"9", u"9"), u"");

    // Names that would shift the columns when read back are refused.
    EXPECT_EQ(link.AddEntry(u"a,b", u"3", u"3", 0, u"", u"", u"", u"", u"", u"", u"", u"", u""), 0);
    EXPECT_EQ(link.AddEntry(u"a\"b", u"3", u"3", 0, u"", u"", u"", u"", u"", u"", u"", u"", u""), 0);
    EXPECT_EQ(link.UpdateEntry(u"prog", u"x,y", u"1", u"1", 0, u"", u"", u"", u"", u"", u"", u"", u"", u""), 0);
    // None of the three refused calls left a row behind. The "prog" row exists, so its update was
    // refused for the comma in the new name.
    EXPECT_EQ(link.GetCount(), 2);
    // The old name is matched without regard to case, and the row is rewritten in place: row 0 now
    // has the count 7 instead of 4.
    EXPECT_EQ(link.UpdateEntry(u"prog", u"New", u"00009", u"0009", 7, u"1", u"", u"", u"", u"", u"", u"", u"",
                               u"D:\\SC3\\"),
              1);
    EXPECT_EQ(link.GetEntry(0), u"7");
    EXPECT_EQ(link.UpdateEntry(u"absent", u"New", u"1", u"1", 0, u"", u"", u"", u"", u"", u"", u"", u"", u""), 0);
    EXPECT_EQ(link.RemoveEntry(u"00009", u"0009"), 1);
    EXPECT_EQ(link.RemoveEntry(u"00009", u"0009"), 0);
    // Removing row 0 moves the next row up into its place.
    EXPECT_EQ(link.GetProgramName(0), u"Other");
}

TEST_F(ItemCoopeRation, SaveReplacesTheFileWhole)
{
    MakeEngine(0);
    WriteD("LINK/ITEMLINK.DAT", "00001,0001,\"old\",1,0,0,0,0,0,0,0,0,\r\n");
    const std::string strOld = File();
    CItemCoopeRation link;
    Prepare(link);
    // With 200 rows the new file is far longer than the old one, so a half-written file would
    // match neither.
    for (int i = 0; i < 200; ++i)
        link.AddEntry(u"番組", CString(std::to_string(i)), u"1", i, u"1", u"", u"", u"", u"", u"", u"", u"", u"D:\\S\\");
    // With -1 the save runs to its end. This gives the number of steps to try and the content of a
    // complete new file.
    const KILL_AT_STEP whole = RunKilledAtStep([&] { link.Save(); }, -1);
    if (!whole.bTraced) GTEST_SKIP() << "no tracing here";
    ASSERT_TRUE(whole.bFinished);
    const std::string strNew = File();
    // If both contents were equal, the either-or check in the loop would prove nothing.
    ASSERT_NE(strNew, strOld);
    for (int n = 0; n < whole.nSteps; ++n) {
        SCOPED_TRACE(n);
        // An earlier round may have ended with the new file in place, so each round starts from
        // the old one.
        WriteD("LINK/ITEMLINK.DAT", strOld);
        ASSERT_TRUE(RunKilledAtStep([&] { link.Save(); }, n).bKilled);
        const std::string strNow = File();
        EXPECT_TRUE(strNow == strOld || strNow == strNew);
    }
    // The folder is missing: five attempts, the error text.
    CVyrTestClock clock;
    link.m_strItemLinkFolder = u"D:\\NONE\\";
    EXPECT_EQ(link.Save(), 0);
    // Pauses fall only between attempts, so five attempts make four.
    EXPECT_EQ(clock.m_nSleeps, 4);
    EXPECT_EQ(link.GetErrorText(), u"パスが見つかりません。");
}

TEST(SortStringArray, CompareAndSwapFoldsOnlyAsciiLetters)
{
    const CString strTrailUpper(u"ア");   // 83 41: a trail byte "A"
    const CString strTrailLower(u"ヂ");   // 83 61: a trail byte "a"
    // A length of 0 takes the whole text as the key. With length 3, "ABCx" and "abcy" have equal
    // keys and stay. "ヂ" before "ア" is exchanged because 61 is greater than 41; folding the trail
    // bytes would make the two equal. A start beyond the end gives two empty keys, which are equal
    // in either direction.
    const struct { const char* what; CString a, b; int descending, start, length; bool swapped; } cases[] = {
        {"folded equal prefix, ascending", u"abc", u"ABD", 0, 0, 10, false},
        {"descending", u"abc", u"ABD", 1, 0, 10, true},
        {"equal keys stay", u"ABCx", u"abcy", 0, 0, 3, false},
        {"whole text", u"ABCy", u"abcx", 0, 0, 0, true},
        {"trail bytes not folded", strTrailLower, strTrailUpper, 0, 0, 0, true},
        {"key from byte 2", u"zzb", u"aaa", 0, 2, 1, true},
        // The key's start falls inside "ア": the character is not halved.
        {"start inside a character", u"アb", u"xa", 0, 1, 2, true},
        {"start beyond the end", u"a", u"b", 1, 5, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSortStringArray list;
        list.push_back(c.a);
        list.push_back(c.b);
        list.m_nDescending = c.descending;
        list.m_nKeyStart = c.start;
        list.m_nKeyLength = c.length;
        EXPECT_EQ(list.CompareAndSwap(0), c.swapped);
        EXPECT_EQ(list[0], c.swapped ? c.b : c.a);
        // Index 1 is the last text and has no neighbour to compare with, so the call must return
        // false.
        EXPECT_FALSE(list.CompareAndSwap(1));
    }
    CSortStringArray cut;
    // The length counts bytes: "a" takes one and "ア" two, so the second character does not fit
    // into 2.
    cut.m_nKeyLength = 2;
    EXPECT_EQ(cut.MakeKey(u"aア"), "a");   // never half of "ア"
}

// One sort gives the order the passes of exchanges give, equal keys in
// their order.
TEST(SortStringArray, SortEqualsThePasses)
{
    // Several texts share a key once case is folded or the key is cut. With length 1, "b1", "B4"
    // and "b" all have the key "B" and must keep this order.
    const char16_t* const texts[] = {u"b1", u"A2", u"a3", u"漢x", u"B4", u"ア", u"", u"a", u"漢X", u"C", u"b"};
    for (const int nDescending : {0, 1}) {
        for (const int nLength : {0, 1, 2}) {
            SCOPED_TRACE(nDescending * 10 + nLength);
            CSortStringArray passes, once;
            for (const char16_t* p : texts) passes.push_back(p), once.push_back(p);
            for (CSortStringArray* l : {&passes, &once}) l->m_nDescending = nDescending, l->m_nKeyLength = nLength;
            // Passes repeat until one makes no exchange. This ends only because equal keys are
            // never exchanged.
            for (bool bSwapped = true; bSwapped;) {
                bSwapped = false;
                for (int i = 0; i + 1 < static_cast<int>(passes.size()); ++i) bSwapped |= passes.CompareAndSwap(i);
            }
            once.Sort();
            EXPECT_EQ(static_cast<CStringArray&>(once), static_cast<CStringArray&>(passes));
        }
    }
}

TEST_F(ItemCoopeRation, ScheduleLinkFileFillsRows)
{
    // The row numbers in the file start at 1, those of GetCell at 0. The lines numbered 100, 0 and
    // " x1" fill no row. Quotes may enclose the number as well as a cell, and they keep the comma
    // in "a,b".
    WriteD("SC1/links.DAT", "3,PROG\\BC1,,x,,,,\r\n"
                            "100,A\\B\r\n0,A\\B\r\n x1,A\\B\r\n"
                            "\"4\",\" q\\r \",\"a,b\"\r\n"
                            "5,A\\B,,z\r\n5,C\\D\r\n");
    CSchLinkData data;
    EXPECT_EQ(data.Load(), 0);   // no folder, no name
    data.m_strFolder = u"D:\\SC1\\";
    data.m_strName = u"links";
    ASSERT_EQ(data.Load(), 1);
    EXPECT_EQ(data.GetCell(2, 0), u"PROG\\BC1");
    EXPECT_EQ(data.GetCellHead(2, 0), u"PROG");
    EXPECT_EQ(data.GetCellTail(2, 0), u"BC1");
    EXPECT_EQ(data.GetCell(2, 1), u"");
    EXPECT_EQ(data.GetCell(2, 2), u"x");
    // A later line of a row replaces only the cells it carries.
    EXPECT_EQ(data.GetCell(4, 0), u"C\\D");
    // The second line for row 5 carries one cell only, so "z" from the first line stays.
    EXPECT_EQ(data.GetCell(4, 2), u"z");
    EXPECT_EQ(data.GetCell(3, 0), u"q\\r");
    // Head and tail come back in upper case, while GetCell keeps the case of the file. A cell
    // without a backslash is all head.
    EXPECT_EQ(data.GetCellTail(3, 0), u"R");
    EXPECT_EQ(data.GetCell(3, 1), u"a,b");
    EXPECT_EQ(data.GetCellHead(3, 1), u"A,B");
    for (int nRow : {0, 98, 99, 100, -1}) EXPECT_EQ(data.GetCell(nRow, 0), u"") << nRow;
    // The line for row 3 carries seven cells, 0 to 6, so column 7 is the first one past them.
    EXPECT_EQ(data.GetCell(2, 7), u"");
    data.m_strName = u"missing";
    // A missing file is no failure, unlike a missing folder or name, and it clears the rows loaded
    // before.
    EXPECT_EQ(data.Load(), 1);
    EXPECT_EQ(data.GetCell(2, 0), u"");
}

TEST_F(ItemCoopeRation, EngineGathersScheduleLinks)
{
    // Links are stored in upper case. "NOSLASH" serves as both head and tail, and "\B9" is left
    // out because it has no head.
    WriteD("SC1/a.dat", "1,P1\\B1,p2\\b2,NOSLASH,\\B9\r\n");
    WriteD("SC1/note.txt", "1,P8\\B8\r\n");
    WriteD("SC3/Mark.DAT", "1,P1\\B1,P3\\B3,p3\\b3\r\n");
    WriteD("SC3/z.DAT", "2,P1\\B1\r\n");
    for (const int nVariant : {2, 4}) {
        SCOPED_TRACE(nVariant);
        // "mark" names Mark.DAT without regard to case, so the links of that file go to the marked
        // list.
        MakeEngine(0, "[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) +
                          "\r\n[QvsPrgMent]\r\nUxlDivColorChange=mark\r\n");
        m_pEngine->LoadScheduleLinks();
        EXPECT_EQ(m_pEngine->GetScheduleLinks(),
                  (CStringArray{u"D:\\SC1\\P1\\B1", u"D:\\SC1\\P2\\B2", u"D:\\SC1\\NOSLASH\\NOSLASH", u"D:\\SC3\\P1\\B1"}));
        EXPECT_EQ(m_pEngine->GetMarkedScheduleLinks(), (CStringArray{u"D:\\SC3\\P1\\B1", u"D:\\SC3\\P3\\B3"}));
        // Variant 4 gathers the same lists but reports state 0 for every link asked about.
        const int nOn = nVariant == 4 ? 0 : 1;
        EXPECT_EQ(m_pEngine->GetScheduleLinkState(u"d:\\sc1\\p2\\b2\\"), nOn);
        // This link is in both lists, through z.DAT and Mark.DAT, and the plain state 1 wins over
        // the marked state 2.
        EXPECT_EQ(m_pEngine->GetScheduleLinkState(u"D:\\SC3\\P1\\B1"), nOn);
        EXPECT_EQ(m_pEngine->GetScheduleLinkState(u"D:\\SC3\\P3\\B3"), 2 * nOn);
        // P8\B8 stands only in note.txt, and files with that extension are not read.
        EXPECT_EQ(m_pEngine->GetScheduleLinkState(u"D:\\SC1\\P8\\B8"), 0);
    }
}
