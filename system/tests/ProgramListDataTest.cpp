#include "system/base/ProgramListData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrFiles.h"

namespace {

const CString kFolder = u"D:\\Prog\\";

struct Programme {
    const char16_t* code;
    const char16_t* title;
    const char16_t* from;
    const char16_t* to;
    const char16_t* week;
};

class CProgramListDataTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
        std::filesystem::create_directories(kw::MapPath(kFolder));
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    static void WritePrograms(const CString& strPath, const std::vector<Programme>& programmes)
    {
        std::vector<VYR_PROGRAM_INFO_W> recs;
        for (const Programme& p : programmes) {
            VYR_PROGRAM_INFO_W r {};
            r.setCode(p.code);
            r.setTitle(p.title);
            r.setOaDateFROM(p.from);
            r.setOaDateTO(p.to);
            r.setOaWeekFlag(p.week);
            recs.push_back(r);
        }
        ASSERT_EQ(CVyrFiles::SaveProgramInfo(strPath, recs.data(), static_cast<int>(recs.size())), 1);
    }
    // A programme folder with its "QVS.MST".
    static void AddFolder(const CString& strPath, const std::u16string& title, int nCalendar = 0, int nTouch = 0)
    {
        const std::string dir = kw::MapPath(kFolder + strPath);
        std::filesystem::create_directories(dir);
        std::u16string text = u"QvsProgramTitle=" + title + u"\r\nCURRENDERFLAG=" +
                              (nCalendar ? u"1" : u"0") + u"\r\ntouchconnectflag=" + (nTouch ? u"1" : u"0") + u"\r\n";
        std::ofstream(dir + "/QVS.MST", std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
    }
    // "type:display name" of every entry.
    static std::vector<std::string> Names(const CProgramListData& list)
    {
        std::vector<std::string> v;
        for (int i = 0; i < list.GetProgramListCount(); ++i)
            v.push_back((CString(std::u16string(1, list.GetProgramType(i))) + u":" + list.GetProgram(i)).ToUtf8());
        return v;
    }
};

} // namespace

TEST_F(CProgramListDataTest, DatedListOrderAndOnAirRules)
{
    WritePrograms(kFolder + u"PROGRAM.MST", {
        {u"0003", u"Three", u"19000101", u"99999999", u"1111111"},
        {u"0001", u"One", u"19000101", u"99999999", u"1111111"},
        {u"0002", u"Two", u"19000101", u"99999999", u"1111111"},
        {u"0004", u"Weekdays", u"19000101", u"99999999", u"1111100"},
        {u"0005", u"Weekdays and Saturday", u"19000101", u"99999999", u"1111110"},
        {u"0006", u"From June", u"20240601", u"99999999", u"1111111"},
        {u"0007", u"Ended in May", u"19000101", u"20240531", u"1111111"},
    });
    AddFolder(u"20240601\\0001", u"Folder title of One");
    AddFolder(u"20240601\\0099", u"No such programme");
    AddFolder(u"20240601\\@Special", u"Special");
    AddFolder(u"20240601\\LongFolderName", u"Long");
    AddFolder(u"99999999\\Daily", u"Daily", 1, 0);
    AddFolder(u"99999999\\Archive", u"Archive", 0, 0);
    AddFolder(u"99999999\\Touch", u"Touch", 1, 1);

    CProgramListData list;
    // 1 June 2024 is a Saturday.
    ASSERT_EQ(list.LoadProgramList(u"D:\\Prog", u"20240601", 0, 0), 10);
    EXPECT_EQ(Names(list), (std::vector<std::string> {"1:@Special", "2:0003", "2:0001", "2:0002", "2:0005",
                                                   "2:0006", "3:0099", "3:LongFolderName", "4:Daily",
                                                   "5:Touch"}));
    EXPECT_EQ(list.GetCode(0), CString(u"@Special"));
    EXPECT_EQ(list.GetCode(6), CString(u"--------"));
    EXPECT_EQ(list.GetProgram(6), CString(u"0099"));
    // The date folder of an on-air programme marks its entry and titles it.
    EXPECT_EQ(list.GetFindFolder(2), 1);
    EXPECT_EQ(list.GetTitle(2), CString(u"Folder title of One"));
    EXPECT_EQ(list.GetFindFolder(1), 0);
    EXPECT_EQ(list.GetProgramPath(2), CString(u"20240601\\0001"));
    EXPECT_EQ(list.GetProgramPath(8), CString(u"99999999\\Daily"));
    EXPECT_EQ(list.GetOaDate(8), CString(u"99999999"));
    EXPECT_EQ(list.GetOaDate(0), CString(u"20240601"));
    EXPECT_EQ(list.SearchProgram(u"0002"), 3);
    EXPECT_EQ(list.SearchProgram(u"Daily"), -1); // undated entries are found only on the undated list
    EXPECT_EQ(list.SearchProgram(u""), -1);

    // Outside the list.
    EXPECT_EQ(list.GetProgramType(list.GetProgramListCount()), u'9');
    EXPECT_EQ(list.GetProgram(-1), CString());
    EXPECT_EQ(list.GetFindFolder(99), 0);
    EXPECT_EQ(list.GetOaDate(-1), CString());

    // The day before: the June programme is not yet on air, the May one is;
    // Friday lists the weekday programme.
    ASSERT_GT(list.LoadProgramList(u"D:\\Prog\\", u"20240531", 0, 0), 0);
    std::vector<std::string> names = Names(list);
    EXPECT_NE(std::find(names.begin(), names.end(), std::string("2:0007")), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), std::string("2:0004")), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), std::string("2:0006")), names.end());
    // Folder titles of another date do not show here.
    EXPECT_EQ(list.GetTitle(1), CString(u"One"));

    // Not a date: weekday index 0 (Monday), so the weekday programme shows.
    for (const char16_t* pszDate : {u"2024AB01", u"20241301"}) {
        list.LoadProgramList(kFolder, pszDate, 0, 0);
        names = Names(list);
        EXPECT_NE(std::find(names.begin(), names.end(), std::string("2:0004")), names.end()) << CString(pszDate).ToUtf8();
    }

    ASSERT_EQ(list.LoadProgramList(kFolder, u"99999999", 0, 0), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string> {"4:Archive", "4:Daily", "5:Touch"}));
    EXPECT_EQ(list.SearchProgram(u"Daily"), 1);
}

TEST_F(CProgramListDataTest, FoldersOnlyListKeepsTheMasterTitles)
{
    WritePrograms(kFolder + u"PROGRAM.MST", {
        {u"0001", u"One", u"19000101", u"99999999", u"1111111"},
        {u"0002", u"Two", u"19000101", u"99999999", u"1111111"},
    });
    AddFolder(u"20240601\\0002", u"Special edition");
    CProgramListData list;
    ASSERT_EQ(list.LoadProgramList(kFolder, u"20240601", 1, 0), 1);
    EXPECT_EQ(list.GetProgram(0), CString(u"0002"));
    EXPECT_EQ(list.GetProgramType(0), u'2');
    EXPECT_EQ(list.GetFindFolder(0), 1);
    EXPECT_EQ(list.GetTitle(0), CString(u"Special edition"));

    ASSERT_EQ(list.LoadProgramList(kFolder, u"20240602", 0, 0), 2);
    EXPECT_EQ(list.GetTitle(1), CString(u"Two"));
}

TEST_F(CProgramListDataTest, DayFileTakesMasterOrderAndDates)
{
    WritePrograms(kFolder + u"PROGRAM.MST", {
        {u"0002", u"Two", u"19000101", u"99999999", u"1111111"},
        {u"0001", u"One", u"19000101", u"99999999", u"1111111"},
    });
    // The day file's own dates and flags give way to the master's; a code
    // the master lacks keeps its own and comes after the master's.
    std::filesystem::create_directories(kw::MapPath(kFolder + u"20240601"));
    WritePrograms(kFolder + u"20240601\\PROGRAM.LST", {
        {u"0009", u"Extra", u"19000101", u"99999999", u"1111111"},
        {u"0001", u"One today", u"20990101", u"20990101", u"0000000"},
        {u"0002", u"Two today　　", u"19000101", u"99999999", u"1111111"},
    });
    CProgramListData list;
    ASSERT_EQ(list.LoadProgramList(kFolder, u"20240601", 0, 0), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string> {"2:0002", "2:0001", "2:0009"}));
    EXPECT_EQ(list.GetTitle(0), CString(u"Two today"));
    EXPECT_EQ(list.GetTitle(1), CString(u"One today"));

    // A rewritten master is read again on the next load.
    WritePrograms(kFolder + u"PROGRAM.MST", {{u"0001", u"One", u"19000101", u"99999999", u"1111111"}});
    ASSERT_EQ(list.LoadProgramList(kFolder, u"20240601", 0, 1), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string> {"2:0001", "2:0002", "2:0009"}));
}

// The master stays cached while its file's time stands still, and is read
// again, without a reload being asked for, once the time moves either way.
TEST_F(CProgramListDataTest, MasterIsReadAgainWhenItsTimeChanges)
{
    const std::string strMaster = kw::MapPath(kFolder + u"PROGRAM.MST");
    WritePrograms(kFolder + u"PROGRAM.MST", {{u"0001", u"One", u"19000101", u"99999999", u"1111111"}});
    const auto tFirst = std::filesystem::last_write_time(strMaster);
    CProgramListData list;
    ASSERT_EQ(list.LoadProgramList(kFolder, u"20240602", 0, 0), 1);
    ASSERT_EQ(list.GetTitle(0), CString(u"One"));

    // Steps in order: an optional new title written, the time the file is
    // then given, and the title the next load shows.
    const struct { const char16_t* pszWrite; int nSeconds; const char16_t* pszTitle; } steps[] = {
        {u"Uno", 0, u"One"},       // rewritten, same time: the cached master
        {nullptr, 10, u"Uno"},     // the time moves on
        {u"Tres", 10, u"Uno"},     // rewritten at the time already seen
        {nullptr, 0, u"Tres"},     // the time moves back
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.nSeconds);
        if (c.pszWrite) WritePrograms(kFolder + u"PROGRAM.MST", {{u"0001", c.pszWrite, u"19000101", u"99999999", u"1111111"}});
        std::filesystem::last_write_time(strMaster, tFirst + std::chrono::seconds(c.nSeconds));
        ASSERT_EQ(list.LoadProgramList(kFolder, u"20240602", 0, 0), 1);
        EXPECT_EQ(list.GetTitle(0), CString(c.pszTitle));
    }
}
