#include "platform/FolderSwitch.h"

#include "FilesTestSupport.h"
#include "SyncRecorder.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/File.h"
#include "platform/SafeWrite.h"

namespace {

class FolderSwitch : public CTempRootTest {
protected:
    void TearDown() override
    {
        kw::UseFolderExchange(true);
        CTempRootTest::TearDown();
    }
    std::string Folder() const { return Root() + "/A/001"; }
    void Write(const std::string& strPath, const std::string& strText) const
    {
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        std::ofstream(strPath, std::ios::binary) << strText;
    }
    // Every entry under the folder (sub-folders as "sub/") with its text.
    std::map<std::string, std::string> Contents(const std::string& strFolder) const
    {
        std::map<std::string, std::string> m;
        for (const auto& e : std::filesystem::recursive_directory_iterator(strFolder)) {
            const std::string strRel = std::filesystem::relative(e.path(), strFolder).string();
            if (e.is_directory()) {
                m[strRel + "/"] = "";
                continue;
            }
            std::ifstream in(e.path(), std::ios::binary);
            m[strRel] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return m;
    }
    std::set<std::string> AreaNames() const
    {
        std::set<std::string> s;
        for (const auto& e : std::filesystem::directory_iterator(Root() + "/A")) s.insert(e.path().filename().string());
        return s;
    }
};

// The new set replaces the old whole; entries the keeper accepts come
// along as the same file, so a lock held on one stays held.
TEST_F(FolderSwitch, SwitchesTheNewSetInWithTheKeptEntries)
{
    for (const bool bExchange : {true, false}) {
        SCOPED_TRACE(bExchange ? "exchange" : "two renames");
        kw::UseFolderExchange(bExchange);
        std::filesystem::remove_all(Root() + "/A");
        Write(Folder() + "/a.dat", "old record");
        Write(Folder() + "/a.tga", "old picture");
        Write(Folder() + "/keep.txt", "kept");
        Write(Folder() + "/sub/old.txt", "old sub");
        Write(Folder() + "/TimerParts/t.tga", "dropped");
        ::chmod(Folder().c_str(), 0750);
        CFile held;
        ASSERT_TRUE(held.Open(CString(Folder() + "/keep.txt"), CFile::modeReadWrite | CFile::shareExclusive));

        kw::CFolderSwitch sw;
        ASSERT_TRUE(sw.Begin(CString(Folder())));
        const std::string strStaging = sw.GetStaging().ToUtf8();
        Write(strStaging + "a.dat", "new record");
        Write(strStaging + "sub/new.txt", "new sub");
        Write(strStaging + "TimerParts/new.tga", "new part");
        EXPECT_TRUE(sw.KeepOthers([](const std::u16string& s, bool bFolder) {
            return bFolder ? s != u"TimerParts" : s != u"a.tga";
        }));
        ASSERT_EQ(sw.Commit(), CFileException::none);

        EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {
                                          {"TimerParts/", ""}, {"TimerParts/new.tga", "new part"},
                                          {"a.dat", "new record"}, {"keep.txt", "kept"}, {"sub/", ""},
                                          {"sub/new.txt", "new sub"}, {"sub/old.txt", "old sub"}}));
        EXPECT_EQ(AreaNames(), std::set<std::string> {"001"});
        struct stat st {};
        ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0750u);
        CFile other;
        EXPECT_FALSE(other.Open(CString(Folder() + "/keep.txt"), CFile::modeRead | CFile::shareDenyNone));
    }
}

// A file written into a set being staged waits for the disk only with the
// set, when it is committed: only on the thread that began the switch,
// only inside its staging folder and only until it is committed or
// discarded. What is switched in is what was written.
TEST_F(FolderSwitch, FilesOfASetBeingStagedGoToTheDiskWithTheSet)
{
    Write(Folder() + "/a.dat", "old");
    for (const bool bCommit : {true, false}) {
        SCOPED_TRACE(bCommit ? "committed" : "discarded");
        kw::CFolderSwitch sw;
        ASSERT_TRUE(sw.Begin(CString(Folder())));
        const std::string strStaging = sw.GetStaging().ToUtf8();
        const std::string strFile = strStaging + "a.dat";
        CSyncRecorder recorder(Folder() + "/a.dat");
        ASSERT_EQ(kw::SafeWriteLocalFile(strFile, "new", 3), CFileException::none);
        EXPECT_TRUE(recorder.Syncs().empty());
        EXPECT_TRUE(kw::IsBeingStagedOnThisThread(strFile));
        EXPECT_TRUE(kw::IsBeingStagedOnThisThread(strStaging + "sub/b.tga"));
        EXPECT_FALSE(kw::IsBeingStagedOnThisThread(strStaging.substr(0, strStaging.size() - 1)));
        EXPECT_FALSE(kw::IsBeingStagedOnThisThread(strStaging.substr(0, strStaging.size() - 1) + "x/a.dat"));
        EXPECT_FALSE(kw::IsBeingStagedOnThisThread(Folder() + "/a.dat"));
        bool bOnOther = true;
        std::thread([&] { bOnOther = kw::IsBeingStagedOnThisThread(strFile); }).join();
        EXPECT_FALSE(bOnOther);
        if (bCommit) {
            ASSERT_EQ(sw.Commit(), CFileException::none);
            // The set's commit is the file's flush, before the switch.
            const auto syncs = recorder.Of("a.dat");
            ASSERT_EQ(syncs.size(), 1u);
            EXPECT_EQ(syncs[0].strPath, strFile);
            EXPECT_EQ(syncs[0].strWatched, "old");
        } else {
            sw.Discard();
            EXPECT_TRUE(recorder.Syncs().empty());
        }
        EXPECT_FALSE(kw::IsBeingStagedOnThisThread(strFile));
        EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {{"a.dat", bCommit ? "new" : "old"}}));
        Write(Folder() + "/a.dat", "old");
    }
}

// While another opener holds a file that the new set replaces, nothing
// changes; a staging folder not switched in goes with its object, and
// what a killed switch left is removed by the next one.
TEST_F(FolderSwitch, HeldFileOrDropLeavesTheOldSet)
{
    Write(Folder() + "/a.dat", "old");
    Write(Root() + "/A/.001.kwnew-abcdef/a.dat", "left by a killed save");
    Write(Root() + "/A/.001.kwready-ghijkl/a.dat", "left by a killed save");
    CFile reader;
    ASSERT_TRUE(reader.Open(CString(Folder() + "/a.dat"), CFile::modeRead | CFile::shareDenyWrite));
    {
        kw::CFolderSwitch sw;
        ASSERT_TRUE(sw.Begin(CString(Folder())));
        EXPECT_EQ(AreaNames().size(), 2u);
        Write(sw.GetStaging().ToUtf8() + "a.dat", "new");
        EXPECT_EQ(sw.Commit(), CFileException::sharingViolation);
        EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {{"a.dat", "old"}}));
        reader.Close();
        EXPECT_EQ(sw.Commit(), CFileException::none);
        EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {{"a.dat", "new"}}));
    }
    {
        kw::CFolderSwitch sw;
        ASSERT_TRUE(sw.Begin(CString(Folder())));
        Write(sw.GetStaging().ToUtf8() + "a.dat", "dropped");
    }
    EXPECT_EQ(AreaNames(), std::set<std::string> {"001"});
    EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {{"a.dat", "new"}}));
}

// A switch cut off after the old set went aside and before the new one
// took its name: the finished set is put in place, by the address and by
// the area; a folder that is there is never replaced by a recovery.
TEST_F(FolderSwitch, RecoveryPutsAFinishedSetInPlace)
{
    for (const bool bWholeArea : {false, true}) {
        SCOPED_TRACE(bWholeArea ? "area" : "address");
        std::filesystem::remove_all(Root() + "/A");
        Write(Root() + "/A/.001.kwready-abcdef/a.dat", "new");
        Write(Root() + "/A/.001.kwold-abcdef/a.dat", "old");
        Write(Root() + "/A/002/a.dat", "there");
        Write(Root() + "/A/.002.kwready-ghijkl/a.dat", "not finished in time");
        if (bWholeArea) kw::RecoverFolderSwitches(CString(Root() + "/A"));
        else kw::RecoverFolderSwitch(CString(Root() + "/A/001"));
        EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {{"a.dat", "new"}}));
        EXPECT_EQ(Contents(Root() + "/A/002"), (std::map<std::string, std::string> {{"a.dat", "there"}}));
    }
}

// A thread that answers first keeps the replaced set under its hidden name
// until it removes it, the new set already in place; a hidden folder that
// the folder's next switch put there meanwhile is not its own and stays.
TEST_F(FolderSwitch, AThreadThatAnswersFirstRemovesTheReplacedSetAfterwards)
{
    for (const bool bExchange : {true, false}) {
        SCOPED_TRACE(bExchange ? "exchange" : "two renames");
        kw::UseFolderExchange(bExchange);
        std::filesystem::remove_all(Root() + "/A");
        Write(Folder() + "/a.dat", "old");
        kw::CReplacedSetsLater later;
        for (const char* pszNew : {"new", "newer"}) {
            kw::CFolderSwitch sw;
            ASSERT_TRUE(sw.Begin(CString(Folder())));
            Write(sw.GetStaging().ToUtf8() + "a.dat", pszNew);
            ASSERT_EQ(sw.Commit(), CFileException::none);
            EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {{"a.dat", pszNew}}));
        }
        // The second switch's Begin removed what the first left.
        const std::set<std::string> names = AreaNames();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(later.Waiting(), 2u);
        const std::string strHidden = Root() + "/A/" + *names.begin();
        EXPECT_EQ(Contents(strHidden), (std::map<std::string, std::string> {{"a.dat", "new"}}));
        later.RemoveNow();
        EXPECT_EQ(AreaNames(), std::set<std::string> {"001"});
        EXPECT_EQ(later.Waiting(), 0u);

        // Removed by the next switch, which drew the same name.
        {
            kw::CFolderSwitch sw;
            ASSERT_TRUE(sw.Begin(CString(Folder())));
            Write(sw.GetStaging().ToUtf8() + "a.dat", "newest");
            ASSERT_EQ(sw.Commit(), CFileException::none);
        }
        const std::string strOther = Root() + "/A/" + *AreaNames().begin();
        std::filesystem::remove_all(strOther);
        Write(strOther + "/a.dat", "another switch's");
        later.RemoveNow();
        EXPECT_EQ(Contents(strOther), (std::map<std::string, std::string> {{"a.dat", "another switch's"}}));
    }
}

// What the set shares with the old one as the same file is not flushed
// again; a carried name the set then replaced with a file of its own is.
TEST_F(FolderSwitch, OnlyFilesWrittenIntoTheSetAreFlushedWithIt)
{
    Write(Folder() + "/a.dat", "old");
    Write(Folder() + "/keep.txt", "kept");
    Write(Folder() + "/redone.txt", "old redone");
    Write(Folder() + "/sub/kept.tga", "kept too");
    kw::CFolderSwitch sw;
    ASSERT_TRUE(sw.Begin(CString(Folder())));
    const std::string strStaging = sw.GetStaging().ToUtf8();
    Write(strStaging + "a.dat", "new");
    ASSERT_TRUE(sw.KeepOthers([](const std::u16string&, bool) { return true; }));
    Write(strStaging + ".redone.tmp", "new redone");
    ASSERT_EQ(std::rename((strStaging + ".redone.tmp").c_str(), (strStaging + "redone.txt").c_str()), 0);
    CSyncRecorder recorder;
    ASSERT_EQ(sw.Commit(), CFileException::none);
    EXPECT_EQ(recorder.Of("a.dat").size(), 1u);
    EXPECT_EQ(recorder.Of("redone.txt").size(), 1u);
    EXPECT_TRUE(recorder.Of("keep.txt").empty());
    EXPECT_TRUE(recorder.Of("kept.tga").empty());
    EXPECT_EQ(Contents(Folder()), (std::map<std::string, std::string> {{"a.dat", "new"}, {"keep.txt", "kept"},
                                                                        {"redone.txt", "new redone"}, {"sub/", ""},
                                                                        {"sub/kept.tga", "kept too"}}));
}

} // namespace
