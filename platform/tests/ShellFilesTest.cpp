/*
 * Checks the kw shell-folder and file functions by calling them on real files and then reading the
 * disk back through std::filesystem, stat and streams. The fixture's temporary root separates the
 * tests, and most of the work happens in its "c" folder, which each test makes before filling it.
 * Environment changes go through SaveEnv, and they steer where the user folders are looked for.
 * Expected refusals are followed by a look at the files, so a call that fails but still changes
 * something is caught too.
 */
#include "platform/ShellFiles.h"

#include "FilesTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <set>

namespace {

class ShellFiles : public CTempRootTest {
protected:
    // Each file holds its own name, so a later read tells which file the bytes came from. The
    // folder "c" must exist first, because a stream that cannot open reports nothing here.
    void Touch(const std::string& strName) const { std::ofstream(Root() + "/c/" + strName) << strName; }
    // A set, so the order in which the directory is listed does not matter; sub-folders are
    // included.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Root() + "/c")) names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(ShellFiles, RoamingFolderFollowsTheRoot)
{
    EXPECT_EQ(kw::RoamingAppDataFolder().ToUtf8(), Root() + "/AppData/Roaming");
    EXPECT_EQ(kw::PersonalFolder().ToUtf8(), Root() + "/Documents");
    SaveEnv("KW_ROOT", "");
    const std::string strHome = m_strRoot + "/home/somebody";
    SaveEnv("HOME", strHome);
    // The expected paths now hang off HOME, no longer off the root.
    EXPECT_EQ(kw::RoamingAppDataFolder().ToUtf8(), strHome + "/.local/share/kwcaption/AppData/Roaming");
    EXPECT_EQ(kw::PersonalFolder().ToUtf8(), strHome + "/.local/share/kwcaption/Documents");
    ::unsetenv("HOME");
    // With no base folder left the answer is empty, not a path relative to the working directory.
    EXPECT_TRUE(kw::RoamingAppDataFolder().IsEmpty());
    EXPECT_TRUE(kw::PersonalFolder().IsEmpty());
}

// A new user's root holds nothing yet; the folders exist once handed out,
// made for this user alone, and a folder already there keeps its mode.
TEST_F(ShellFiles, UserFoldersExistWhenHandedOut)
{
    // Gives -1 for a missing path or a non-folder, so comparing a mode also proves that the folder
    // exists.
    const auto Mode = [](const std::string& strPath) {
        struct stat st {};
        return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? int(st.st_mode & 07777) : -1;
    };
    const std::string strFresh = m_strRoot + "/fresh";
    SaveEnv("KW_ROOT", strFresh);
    std::filesystem::create_directories(strFresh + "/AppData");
    ::chmod((strFresh + "/AppData").c_str(), 0755);
    // With no mask, 0700 can only come from the code under test; a mask of 077 would turn even
    // 0777 into 0700.
    const mode_t oldMask = ::umask(0);
    const CString strDocuments = kw::PersonalFolder();
    const CString strRoaming = kw::RoamingAppDataFolder();
    ::umask(oldMask);
    EXPECT_EQ(strDocuments.ToUtf8(), strFresh + "/Documents");
    EXPECT_EQ(strRoaming.ToUtf8(), strFresh + "/AppData/Roaming");
    EXPECT_EQ(Mode(strFresh + "/Documents"), 0700);
    EXPECT_EQ(Mode(strFresh + "/AppData/Roaming"), 0700);
    EXPECT_EQ(Mode(strFresh + "/AppData"), 0755);
    // Asked again, nothing changes; a file in the way still gives the name.
    EXPECT_EQ(kw::PersonalFolder().ToUtf8(), strFresh + "/Documents");
    std::filesystem::remove_all(strFresh);
    std::filesystem::create_directories(m_strRoot + "/blocked");
    // A plain file holds the name, so the folder cannot be made.
    std::ofstream(m_strRoot + "/blocked/Documents") << "x";
    SaveEnv("KW_ROOT", m_strRoot + "/blocked");
    EXPECT_EQ(kw::PersonalFolder().ToUtf8(), m_strRoot + "/blocked/Documents");
}

TEST_F(ShellFiles, CreateFolderAnswersAsTheShell)
{
    const CString strFolder(Root() + "/a/b/c");
    EXPECT_EQ(kw::ShellCreateFolder(strFolder), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Root() + "/a/b/c"));
    // A folder already there answers 183 instead of 0, so a caller can tell it from a new one.
    EXPECT_EQ(kw::ShellCreateFolder(strFolder), 183);
    std::ofstream(Root() + "/file") << "x";
    EXPECT_NE(kw::ShellCreateFolder(CString(Root() + "/file/sub")), 0);
}

// Deletion by pattern stays inside the folder, spares sub-folders, and a
// final ".*" also takes the bare name, as the shell does.
TEST_F(ShellFiles, DeleteFilesByPattern)
{
    // "left" is what must remain. ID1.* spares ID10.tga because the dot must follow ID1 directly,
    // while ID?.* takes id2.cb but not ID10.tga, which has two characters after ID.
    const struct { const char* what; const char16_t* pattern; std::set<std::string> left; } cases[] = {
        {"one id",            u"ID1.*", {"ID10.tga", "id2.cb", "sub", "x.txt"}},
        {"any case",          u"id1.*", {"ID10.tga", "id2.cb", "sub", "x.txt"}},
        {"question mark",     u"ID?.*", {"ID10.tga", "sub", "x.txt"}},
        {"every file",        u"*.*",   {"sub"}},
        {"outside the folder", u"..\\x.*", {"ID1", "ID1.01", "ID1.cb", "ID10.tga", "id2.cb", "sub", "x.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each row, since the row before deleted from it.
        std::filesystem::remove_all(Root() + "/c");
        std::filesystem::create_directories(Root() + "/c/sub");
        for (const char* name : {"ID1", "ID1.01", "ID1.cb", "ID10.tga", "id2.cb", "x.txt"}) Touch(name);
        std::ofstream(Root() + "/x.txt") << "outside";
        // True even for the row where nothing is deleted; only the missing folder below gives
        // false.
        EXPECT_TRUE(kw::ShellDeleteFiles(CString(Root() + "/c"), c.pattern));
        EXPECT_EQ(Names(), c.left);
        EXPECT_TRUE(std::filesystem::exists(Root() + "/x.txt"));
    }
    EXPECT_FALSE(kw::ShellDeleteFiles(CString(Root() + "/missing"), u"*.*"));
}

TEST_F(ShellFiles, CopyReplacesTheTarget)
{
    std::filesystem::create_directories(Root() + "/c");
    Touch("a");
    // Longer than the new content, so a copy that did not truncate would read back as "alder and
    // longer".
    std::ofstream(Root() + "/c/b") << "older and longer";
    EXPECT_TRUE(kw::ShellCopyFile(CString(Root() + "/c/a"), CString(Root() + "/c/b")));
    std::ifstream in(Root() + "/c/b");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "a");
    EXPECT_FALSE(kw::ShellCopyFile(CString(Root() + "/c/none"), CString(Root() + "/c/b")));
}

// A move never replaces a file that is there, on one file system or
// between two (the shared-memory folder is another one where it exists).
TEST_F(ShellFiles, MoveNeverReplacesTheTarget)
{
    std::filesystem::create_directories(Root() + "/c");
    Touch("a");
    Touch("b");
    EXPECT_FALSE(kw::ShellMoveFile(CString(Root() + "/c/a"), CString(Root() + "/c/b")));
    EXPECT_EQ(Names(), (std::set<std::string> {"a", "b"}));
    EXPECT_TRUE(kw::ShellMoveFile(CString(Root() + "/c/a"), CString(Root() + "/c/d")));
    EXPECT_EQ(Names(), (std::set<std::string> {"b", "d"}));

    // A writable array, because mkdtemp fills in the X characters in place.
    char sz[] = "/dev/shm/kwmove-XXXXXX";
    if (::mkdtemp(sz) == nullptr) GTEST_SKIP() << "no shared-memory folder";
    const std::string strOther = sz;
    std::ofstream(strOther + "/b") << "other";
    std::ofstream(strOther + "/e") << "moved";
    EXPECT_FALSE(kw::ShellMoveFile(CString(strOther + "/b"), CString(Root() + "/c/b")));
    EXPECT_TRUE(kw::ShellMoveFile(CString(strOther + "/e"), CString(Root() + "/c/e")));
    std::ifstream in(Root() + "/c/b");
    std::string text;
    std::getline(in, text);
    // Still its own text, not "other", so the refused move wrote nothing.
    EXPECT_EQ(text, "b");
    EXPECT_EQ(Names(), (std::set<std::string> {"b", "d", "e"}));
    EXPECT_TRUE(std::filesystem::exists(strOther + "/b"));
    EXPECT_FALSE(std::filesystem::exists(strOther + "/e"));
    std::filesystem::remove_all(strOther);
}

} // namespace
