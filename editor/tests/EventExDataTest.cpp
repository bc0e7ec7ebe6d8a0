/*
 * Writes small EventEx.DAT texts into a temporary folder tree, loads them through LoadEventExData
 * and checks what comes back. The fixture owns both the folder and the output variables, so a test
 * first writes the text, then loads it and reads the members. The outputs begin with values that
 * no test expects, which shows whether a load replaced them. Refused input is judged by the FALSE
 * result alone.
 */
#include "editor/app/EventExData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/command/CptSystemIni.h"

namespace {

// The file at root/a/b/c/EventEx.DAT (UTF-8, CR LF); the four parts are
// root, "a", "b" and "c".
class EventExData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        m_root = std::filesystem::temp_directory_path() / ("kw_eventex_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "a" / "b" / "c");
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }
    void Write(const std::string& strText)
    {
        std::ofstream(m_root / "a" / "b" / "c" / "EventEx.DAT", std::ios::binary) << strText;
    }
    BOOL Load()
    {
        // A fresh ini for every load keeps settings of an earlier text from leaking into the next
        // one.
        CCptSystemIni ini;
        ini.Initial();
        return LoadEventExData(ini, CString(m_root.string()), u"a", u"b", u"c", m_nFlag, m_nMax, m_titles, m_order,
                               m_parents);
    }

    std::filesystem::path m_root;
    int m_nFlag = 99;
    int m_nMax = 99;
    CStringArray m_titles;
    std::vector<int> m_order;
    // Starts filled so that a load which should give no parent titles has something to clear.
    CStringArray m_parents{u"stale"};
};

} // namespace

TEST_F(EventExData, FortyPagesWithThreeTitlesAndTheDefaultOrder)
{
    Write("SetPageMaxFlag=1\r\nSetTitle=朝,昼,夜\r\nSetPageMax=40\r\nOther=1\r\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_nFlag, 1);
    EXPECT_EQ(m_nMax, 40);
    ASSERT_EQ(m_titles.size(), 40u);
    EXPECT_EQ(m_titles[0], u"朝");
    EXPECT_EQ(m_titles[2], u"夜");
    // Three titles for 40 pages leave 37 empty strings.
    EXPECT_EQ(std::count(m_titles.begin(), m_titles.end(), CString()), 37);
    ASSERT_EQ(m_order.size(), 40u);
    EXPECT_EQ(m_order[0], 0);
    EXPECT_EQ(m_order[39], 39);
    EXPECT_TRUE(m_parents.empty());
}

TEST_F(EventExData, OrderHidesEmptyEntriesAndLaterLinesWin)
{
    // The second SetSort replaces 9,9 entirely. Its empty middle entry becomes -1, and so do the
    // places after its end, in contrast to the default order 0 to 39.
    Write("SetPageMaxFlag=0\r\nSetPageMax=40\r\nSetSort=9,9\r\nSetSort=2,,0\r\n"
          "SetParentTitle=,G\r\n");
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_order.size(), 40u);
    EXPECT_EQ(m_order[0], 2);
    EXPECT_EQ(m_order[1], -1);
    EXPECT_EQ(m_order[2], 0);
    EXPECT_EQ(m_order[3], -1);
    ASSERT_EQ(m_parents.size(), 40u);
    EXPECT_EQ(m_parents[0], u"");
    EXPECT_EQ(m_parents[1], u"G");
}

TEST_F(EventExData, ParentTitlesAllEmptyAreDropped)
{
    Write("SetPageMaxFlag=2\r\nSetPageMax=41\r\nSetParentTitle=,,\r\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_titles.size(), 41u);
    EXPECT_TRUE(m_parents.empty());
}

TEST_F(EventExData, RefusedCountsModesAndFiles)
{
    // 40 pages pass in the tests above, so 39 is just below the limit.
    const std::vector<std::string> refused = {
        "SetPageMaxFlag=0\r\nSetPageMax=39\r\n",
        "SetPageMaxFlag=3\r\nSetPageMax=40\r\n",
        "SetPageMaxFlag=0\r\nSetPageMax=65536\r\n",
        "SetPageMax=40\r\n",  // the mode stays the system's -1
    };
    for (const std::string& strText : refused) {
        Write(strText);
        EXPECT_FALSE(Load()) << strText;
    }
    // With the folder gone there is no file to open, which must also be refused.
    std::filesystem::remove_all(m_root / "a");
    EXPECT_FALSE(Load());
}
