// The folder listers of the programme operations over a programme folder
// "D:\DATA\P1" under a private drive map.

#include "programme/windows/ProgrammeSelectWindow.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "programme/tests/QvsEngineFixture.h"

namespace {

namespace fs = std::filesystem;

// Folder enumeration has no promised order, so the names are sorted before comparing. The order is
// by byte value, which puts "news.t3b" behind "Z.T".
std::vector<std::string> Sorted(const CStringArray& names)
{
    std::vector<std::string> out;
    for (const CString& s : names) out.push_back(s.ToUtf8());
    std::sort(out.begin(), out.end());
    return out;
}

class ProgrammeFolderListersTest : public qvstest::CEngineFolder {
protected:
    void SetUp() override
    {
        CEngineFolder::SetUp();
        m_strP1 = m_strTemp + "/root/D/DATA/P1/";
        // An extension of one to three characters makes a line folder: "Z.T" counts, while "OLD",
        // "X.T1AB" and "Y." do not.
        for (const char* psz : {"A.B.T1A", "A.T2B", "NEWS.T1A", "news.t3b", "OLD", "X.T1AB", "Y.", "Z.T"})
            fs::create_directories(m_strP1 + psz);
        // A file named as a line folder is none.
        std::ofstream(m_strP1 + "X.T1A") << "x";
        std::ofstream(m_strP1 + "QVS.MST") << "m";
    }
    std::string m_strP1;
};

TEST_F(ProgrammeFolderListersTest, ListsLineFoldersAndTheirBroadcastsOnce)
{
    // The old entry shows that the lister empties the array first.
    CStringArray names{u"stale"};
    CProgrammeSelectWindow::GetLineFolderList(u"D:\\DATA", u"P1", names);
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"A.B.T1A", "A.T2B", "NEWS.T1A", "Z.T", "news.t3b"}));
    // Trailing backslashes make no difference. The array still holds five names here, so a lister
    // that appended would give ten.
    CProgrammeSelectWindow::GetLineFolderList(u"D:\\DATA\\", u"P1\\", names);
    EXPECT_EQ(names.size(), 5u);

    names = {u"stale"};
    CProgrammeSelectWindow::GetBroadcastNameList(u"D:\\DATA\\P1", names);
    // "A.B.T1A" gives the text before its first dot; names differing in
    // case are different folders' broadcasts.
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"A", "NEWS", "Z", "news"}));

    // All eight folders count here whatever their extension; the two plain files do not.
    names = {u"stale"};
    CProgrammeSelectWindow::GetSubFolderList(u"D:\\DATA\\P1", names);
    EXPECT_EQ(names.size(), 8u);
}

TEST_F(ProgrammeFolderListersTest, MissingFolderListsNothing)
{
    CStringArray names{u"stale"};
    CProgrammeSelectWindow::GetLineFolderList(u"D:\\DATA\\", u"NONE", names);
    EXPECT_TRUE(names.empty());
    // Filled again before each call, since the call before has already left the array empty and
    // would hide a lister that returns early without clearing.
    names = {u"stale"};
    CProgrammeSelectWindow::GetBroadcastNameList(u"D:\\DATA\\NONE", names);
    EXPECT_TRUE(names.empty());
    names = {u"stale"};
    CProgrammeSelectWindow::GetSubFolderList(u"D:\\NONE", names);
    EXPECT_TRUE(names.empty());
}

} // namespace
