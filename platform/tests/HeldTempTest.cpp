#include "platform/TempFolder.h"

#include "FilesTestSupport.h"
#include "KillAtStep.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

class HeldTemp : public CTempRootTest {
protected:
    std::set<std::string> Names(const std::string& strFolder) const
    {
        std::set<std::string> s;
        for (const auto& e : std::filesystem::directory_iterator(strFolder)) s.insert(e.path().filename().string());
        return s;
    }
};

// Each holder of one prefix gets a folder of its own; one whose holder was
// killed goes at the next Create or RemoveAbandoned, one held stays.
TEST_F(HeldTemp, FoldersOfOnePrefixAreApartAndAbandonedOnesGo)
{
    const CString strPrefix(Root() + "/OVRIN/CptBoard/Save");
    ASSERT_EQ(RunInChild([&] {
                  kw::CHeldFolder folder;
                  if (!folder.Create(strPrefix)) return 1;
                  std::ofstream(folder.GetPath().ToUtf8() + "/A001.qvo") << "x";
                  ::_exit(0);   // killed: nothing removes it
                  return 0;
              }),
              -1000);
    ASSERT_EQ(Names(Root() + "/OVRIN/CptBoard").size(), 1u);
    kw::CHeldFolder a, b;
    ASSERT_TRUE(a.Create(strPrefix));
    ASSERT_TRUE(b.Create(strPrefix));
    EXPECT_NE(a.GetPath(), b.GetPath());
    EXPECT_EQ(Names(Root() + "/OVRIN/CptBoard").size(), 2u) << "the killed holder's folder went";
    kw::CHeldFolder::RemoveAbandoned(strPrefix);
    EXPECT_EQ(Names(Root() + "/OVRIN/CptBoard").size(), 2u) << "held folders stay";
    b.Remove();
    EXPECT_EQ(Names(Root() + "/OVRIN/CptBoard"), std::set<std::string> {std::filesystem::path(a.GetPath().ToUtf8()).filename().string()});
}

// A set is put in place under the target's names; one that is not
// committed, or whose writer was killed, leaves nothing beside them.
TEST_F(HeldTemp, FileSetsArePutInPlaceOrLeaveNothing)
{
    const std::string strDoc = Root() + "/doc";
    std::filesystem::create_directories(strDoc);
    std::ofstream(strDoc + "/A001.qvo") << "old";
    std::ofstream(strDoc + "/other.txt") << "other";
    ASSERT_EQ(RunInChild([&] {
                  kw::CHeldFileSet set;
                  if (!set.Begin(CString(strDoc + "/A001"))) return 1;
                  std::ofstream(set.GetPrefix().ToUtf8() + ".qvo") << "killed";
                  std::ofstream(strDoc + "/." + set.GetPrefix().ToUtf8().substr(strDoc.size() + 1) + ".tga.kwtmp-abcdef");
                  ::_exit(0);
                  return 0;
              }),
              -1000);
    {
        kw::CHeldFileSet set;
        ASSERT_TRUE(set.Begin(CString(strDoc + "/A001")));
        std::ofstream(set.GetPrefix().ToUtf8() + ".qvo") << "not committed";
    }
    EXPECT_EQ(Names(strDoc), (std::set<std::string> {"A001.qvo", "other.txt"}));

    kw::CHeldFileSet set;
    ASSERT_TRUE(set.Begin(CString(strDoc + "/A001")));
    std::ofstream(set.GetPrefix().ToUtf8() + ".qvo") << "new";
    std::ofstream(set.GetPrefix().ToUtf8() + "-SD.tga") << "picture";
    std::filesystem::create_directories(strDoc + "/A001.bmp");   // in the way
    std::ofstream(set.GetPrefix().ToUtf8() + ".bmp") << "thumbnail";
    EXPECT_EQ(set.Commit(u".qvo"), std::vector<CString> {u".bmp"});
    EXPECT_EQ(Names(strDoc), (std::set<std::string> {"A001-SD.tga", "A001.bmp", "A001.qvo", "other.txt"}));
    std::ifstream in(strDoc + "/A001.qvo");
    std::string strText;
    std::getline(in, strText);
    EXPECT_EQ(strText, "new");
}

// The set's files by name with their bytes.
std::map<std::string, std::string> Contents(const std::string& strFolder)
{
    std::map<std::string, std::string> m;
    for (const auto& e : std::filesystem::directory_iterator(strFolder)) {
        std::ifstream in(e.path(), std::ios::binary);
        m[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return m;
}

// A writer killed at any step, the renames of Commit included, leaves the
// old set or, once a reader or the next writer has looked, the whole new
// one: never a draw file with the pictures of another save.
TEST_F(HeldTemp, KilledCommitLeavesTheOldSetOrTheNewWhole)
{
    const std::string strDoc = Root() + "/doc";
    const std::map<std::string, std::string> setA {{"A001.qvo", "old draw"}, {"A001.qvd", "old pack"}, {"A001.tga", "old picture"}};
    const auto reset = [&] {
        std::filesystem::remove_all(strDoc);
        std::filesystem::create_directories(strDoc);
        for (const auto& [name, bytes] : setA) std::ofstream(strDoc + "/" + name, std::ios::binary) << bytes;
    };
    const auto saveB = [&] {
        kw::CHeldFileSet set;
        if (!set.Begin(CString(strDoc + "/A001"))) ::_exit(1);
        for (const char* pszEnding : {".tga", ".qvd", ".qvo"})
            std::ofstream(set.GetPrefix().ToUtf8() + pszEnding, std::ios::binary) << "new " << pszEnding;
        ::_exit(set.Commit(u".qvo").empty() ? 0 : 1);
    };
    reset();
    const KILL_AT_STEP whole = RunKilledAtStep(saveB, -1);
    if (!whole.bTraced) GTEST_SKIP() << "the test cannot trace a child here";
    ASSERT_TRUE(whole.bFinished);
    const auto setB = Contents(strDoc);
    ASSERT_EQ(setB.size(), 3u);
    ASSERT_NE(setA, setB);
    for (int k = 0; k < whole.nSteps; ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(whole.nSteps));
        reset();
        ASSERT_TRUE(RunKilledAtStep(saveB, k).bKilled);
        kw::CHeldFileSet::RecoverCommitted(CString(strDoc + "/A001"));
        const auto now = Contents(strDoc);
        EXPECT_TRUE(now == setA || now == setB) << now.size() << " files";
    }
}

} // namespace
