// The file and folder helpers on a temporary store made by each test; the
// fake clock counts the waits between attempts, so nothing sleeps.

#include "programme/data/QvsFiles.h"

#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/TempFolder.h"
#include "system/tests/VyrTestClock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Exercises the file helpers on real files in a temporary store, and the name, error-text and
// message-box helpers without one. Each store test builds a small tree with std::filesystem, calls
// a helper with a backslash path, then checks the result on disk through the local path. Failures
// are made real, by a held file or an existing target, and the fake clock shows how many waits the
// retries took. The last error is read right after the failing call.
class QvsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_store.Create(CString(kw::TempFolder() + "/programme_files")));
        m_strRoot = m_store.GetPath();
    }

    // Gives std::filesystem the real path, so the case must match the disk; At gives the helpers
    // the backslash form of the same place.
    std::string Local(const CString& strRel) const { return (m_strRoot + u"/" + strRel).ToUtf8(); }
    CString At(const char16_t* pszRel) const { return m_strRoot + u"\\" + pszRel; }
    void MakeFolder(const char* pszRel) const { fs::create_directories(Local(CString(pszRel))); }
    // The stream makes no folders, so the parent must exist already.
    void MakeFile(const char* pszRel) const { std::ofstream(Local(CString(pszRel))) << "x"; }

    // X{f, Y{g}}
    void MakeTree() const
    {
        MakeFolder("X/Y");
        MakeFile("X/f");
        MakeFile("X/Y/g");
    }

    kw::CHeldFolder m_store;
    CString m_strRoot;
    CVyrTestClock m_clock;
};

// An empty entry stands for the base folder itself.
CStringArray Paths(const CString& strBase, std::initializer_list<const char16_t*> rel)
{
    CStringArray r;
    for (const char16_t* p : rel) r.push_back(strBase + p);
    return r;
}

} // namespace

TEST_F(QvsFiles, ListFolderTreeInBothOrders)
{
    MakeTree();
    const CString strX = At(u"X");
    CStringArray aDelete;
    // Delete order puts contents before their folder: subfolder Y with its g, then file f, then X.
    // The trailing separators are dropped from the listed paths.
    EXPECT_EQ(ListFolderTree(strX + u"\\\\", aDelete, 0), 4);
    EXPECT_EQ(aDelete, Paths(strX, {u"\\Y\\g", u"\\Y", u"\\f", u""}));
    CStringArray aFirst{u"kept"};
    // Entries are appended and the result is the array's whole size: "kept" plus the four of X
    // makes 5. Here a folder comes before its files, and those before its subfolders.
    EXPECT_EQ(ListFolderTree(strX, aFirst, 1), 5);
    EXPECT_EQ(aFirst, (CStringArray{u"kept", strX, strX + u"\\f", strX + u"\\Y", strX + u"\\Y\\g"}));

    // A missing folder: folders first still names it, the delete order does not.
    CStringArray aMissingFirst, aMissingDelete;
    EXPECT_EQ(ListFolderTree(At(u"none"), aMissingFirst, 1), 1);
    EXPECT_EQ(ListFolderTree(At(u"none"), aMissingDelete, 0), 0);
    // An empty folder can be listed, so it is named in both orders.
    MakeFolder("E");
    CStringArray aEmpty;
    EXPECT_EQ(ListFolderTree(At(u"E"), aEmpty, 0), 1);
}

TEST_F(QvsFiles, ListingsSortWithoutCaseAndFindNamesWhateverTheirCase)
{
    MakeFolder("S/beta");
    MakeFolder("S/Alpha");
    MakeFile("S/b.txt");
    MakeFile("S/A.txt");
    MakeFile("S/event.qvs");
    CStringArray aNames;
    EXPECT_EQ(ListSubFolderNames(aNames, At(u"S\\")), 2);
    EXPECT_EQ(aNames, (CStringArray{u"Alpha", u"beta"}));
    CStringArray aFiles;
    // The result is the folder itself plus its three files; the subfolders are left out. The base
    // keeps the spelling passed in, "s", though the disk has "S".
    EXPECT_EQ(ListFolderFiles(At(u"s"), aFiles), 4);
    EXPECT_EQ(aFiles, Paths(At(u"s"), {u"", u"\\A.txt", u"\\b.txt", u"\\event.qvs"}));
    CStringArray aMissing;
    EXPECT_EQ(ListFolderFiles(At(u"none\\"), aMissing), 1);
    EXPECT_EQ(aMissing, CStringArray{At(u"none")});

    EXPECT_EQ(PathExists(At(u"S\\Event.QVS")), 1);
    EXPECT_EQ(PathExists(At(u"S\\ALPHA\\")), 1);
    // The whole name has to match; an existing file whose name is just the beginning does not
    // count.
    EXPECT_EQ(PathExists(At(u"S\\Event.QVS.bak")), 0);
}

TEST_F(QvsFiles, CreateFolderTreeMakesOnlyMissingLevelsAfterTheFirst)
{
    MakeFolder("a/b");
    // Making an entry in a folder changes its write time, so an unchanged time shows nothing was
    // made directly in "a".
    const auto before = fs::last_write_time(Local(u"a"));
    EXPECT_EQ(CreateFolderTree(At(u"a\\b\\")), 1);
    EXPECT_EQ(fs::last_write_time(Local(u"a")), before);
    EXPECT_EQ(CreateFolderTree(At(u"a\\c\\d")), 1);
    EXPECT_TRUE(fs::is_directory(Local(u"a/c/d")));

    // The first level is taken as existing: a relative path's first name
    // and a share's "\\server\share" are never made.
    MakeFile("a/file");
    // Cleared first, so the error read below comes from this call. It fails because a plain file
    // stands where a folder level is needed.
    QvsSetLastError(0);
    EXPECT_EQ(CreateFolderTree(At(u"a\\file\\sub")), 0);
    EXPECT_NE(QvsGetLastError(), 0);

    const char* pszRoot = std::getenv("KW_ROOT");
    const bool bHadRoot = pszRoot != nullptr;
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string strOldRoot = bHadRoot ? pszRoot : "";
    ::setenv("KW_ROOT", m_strRoot.ToUtf8().c_str(), 1);
    // With KW_ROOT at the store, \\SRV\SHR\a\b maps to unc/SRV/SHR/a/b. The same call succeeds
    // below once the share's folder exists.
    EXPECT_EQ(CreateFolderTree(u"\\\\SRV\\SHR\\a\\b"), 0) << "the share itself is not made";
    EXPECT_FALSE(fs::exists(Local(u"unc/SRV/SHR")));
    fs::create_directories(Local(u"unc/SRV/SHR"));
    EXPECT_EQ(CreateFolderTree(u"\\\\SRV\\SHR\\a\\b"), 1);
    EXPECT_TRUE(fs::is_directory(Local(u"unc/SRV/SHR/a/b")));
    if (bHadRoot) ::setenv("KW_ROOT", strOldRoot.c_str(), 1);
    else ::unsetenv("KW_ROOT");
}

TEST_F(QvsFiles, DeleteFolderTreeRemovesReadOnlyFilesAndLinksNotTheirTargets)
{
    MakeTree();
    fs::permissions(Local(u"X/Y/g"), fs::perms::owner_read);
    // Removing g needs write permission on its folder, not on g, so for an ordinary user the
    // helper has to make Y writable first.
    fs::permissions(Local(u"X/Y"), fs::perms::owner_read | fs::perms::owner_exec);
    MakeFolder("outside");
    MakeFile("outside/keep");
    // Read-only, so a permission change that followed a link would show in the check below.
    fs::permissions(Local(u"outside/keep"), fs::perms::owner_read);
    fs::create_directory_symlink(Local(u"outside"), Local(u"X/link"));
    fs::create_symlink(Local(u"outside/keep"), Local(u"X/filelink"));

    EXPECT_EQ(DeleteFolderTree(At(u"X\\")), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Local(u"X"))));
    EXPECT_TRUE(fs::exists(Local(u"outside/keep")));
    EXPECT_EQ(fs::status(Local(u"outside/keep")).permissions() & fs::perms::all, fs::perms::owner_read)
        << "the link's target was made writable";
    // A first attempt that succeeds costs no wait, even with read-only entries in the tree.
    EXPECT_EQ(m_clock.m_nSleeps, 0);

    // A missing tree counts as deleted.
    EXPECT_EQ(DeleteFolderTree(At(u"none")), 1);
    // A link named as the tree goes itself.
    fs::create_directory_symlink(Local(u"outside"), Local(u"L"));
    EXPECT_EQ(DeleteFolderTree(At(u"L")), 1);
    EXPECT_TRUE(fs::exists(Local(u"outside/keep")));
}

TEST_F(QvsFiles, DeleteFolderTreeStopsAtAHeldFileAfterFiveAttempts)
{
    MakeTree();
    // The open handle blocks the deletion of f until Close, which gives the EBUSY below.
    CFile held(At(u"X\\f"), CFile::modeRead | CFile::shareDenyWrite);
    EXPECT_EQ(DeleteFolderTree(At(u"X")), 0);
    EXPECT_EQ(m_clock.m_nSleeps, 5);
    // Five waits adding up to 500, so 100 each on average.
    EXPECT_EQ(m_clock.m_dwSlept, 500u);
    EXPECT_EQ(QvsGetLastError(), EBUSY);
    EXPECT_FALSE(GetSystemErrorText(QvsGetLastError()).IsEmpty());
    // Subfolders went first; the held file and its folder stay.
    EXPECT_FALSE(fs::exists(Local(u"X/Y")));
    EXPECT_TRUE(fs::exists(Local(u"X/f")));
    // Removes a single path, not a tree, so X fails while f is inside it and succeeds at the end
    // once empty.
    EXPECT_EQ(RemovePath(At(u"X")), 0);
    held.Close();
    EXPECT_EQ(RemovePath(At(u"X\\f")), 1);
    EXPECT_EQ(RemovePath(At(u"X\\f")), 1) << "a missing path counts as removed";
    EXPECT_EQ(RemovePath(At(u"X")), 1);
}

TEST_F(QvsFiles, RenameWithRetryNeverReplacesATarget)
{
    MakeFile("from");
    MakeFile("to");
    // Even an existing target goes through all five waits before the call gives up, and both files
    // stay.
    EXPECT_EQ(RenameWithRetry(At(u"from"), At(u"to")), 0);
    EXPECT_EQ(m_clock.m_nSleeps, 5);
    EXPECT_EQ(QvsGetLastError(), EEXIST);
    EXPECT_TRUE(fs::exists(Local(u"from")));
    EXPECT_TRUE(fs::exists(Local(u"to")));
    MakeTree();
    // The source is found as "X" though named "x", and the folder moves with its contents.
    EXPECT_EQ(RenameWithRetry(At(u"x"), At(u"Z")), 1);
    EXPECT_TRUE(fs::exists(Local(u"Z/Y/g")));
    // The count runs over the whole test: still 5 means this rename needed no wait.
    EXPECT_EQ(m_clock.m_nSleeps, 5);
}

TEST(QvsFileNames, FolderAndFileParts)
{
    // The folder part is just the last folder's name, not its path, and loses its extension:
    // "prog.v2" gives "prog". A trailing separator leaves the file part empty; a bare file name
    // leaves the folder part empty.
    const struct { const char16_t* path; const char16_t* folder; const char16_t* file; } cases[] = {
        {u"D:\\data\\prog\\file.txt", u"prog", u"file.txt"},
        {u"C:\\file.txt", u"C:", u"file.txt"},
        {u"D:\\data\\prog.v2\\file", u"prog", u"file"},   // the folder is read as a file name
        {u"\\\\srv\\shr\\0001\\Event.QVS", u"0001", u"Event.QVS"},
        {u"D:/data/prog/", u"prog", u""},
        {u"file.txt", u"", u"file.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        EXPECT_EQ(GetFolderPart(c.path), CString(c.folder));
        EXPECT_EQ(GetFileNamePart(c.path), CString(c.file));
    }
}

TEST(QvsFileNames, SystemErrorTextsHaveNoLineBreaks)
{
    EXPECT_EQ(GetSystemErrorText(ENOENT), CString(u"ファイルが見つかりません。"));
    EXPECT_EQ(GetSystemErrorText(EXDEV), CString(u"Invalid cross-device link"));
    // Linux error numbers end at 133, so the range also covers 0 and unknown numbers, which must
    // still give some text.
    for (int n = 0; n < 140; ++n) {
        const CString s = GetSystemErrorText(n);
        EXPECT_FALSE(s.IsEmpty()) << n;
        EXPECT_LT(s.Find(u'\n'), 0) << n;
    }
}

TEST(QvsFileNames, CollectNonAnsiChars)
{
    // In "€xä€" the x is skipped and the second € is not repeated, giving "€ä". The surrogate pair
    // fails with nothing collected, so callers must test the result, not whether the output is
    // empty.
    const struct { const char* what; const char16_t* text; bool ok; const char16_t* out; } cases[] = {
        {"code page 932 text", u"番組ｶﾅ０1", true, u""},
        {"a character twice, collected once", u"a€b€", false, u"€"},
        {"two kinds in order of first appearance", u"€xä€", false, u"€ä"},
        {"a surrogate pair changes the length", u"a\U00020B9F", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Text already in the output must be replaced, also when there is nothing to collect.
        CString strOut(u"stale");
        EXPECT_EQ(CollectNonAnsiChars(c.text, strOut), c.ok);
        EXPECT_EQ(strOut.ToUtf8(), CString(c.out).ToUtf8());
    }
}

namespace {
class CAnsweringHost : public IKwMessageBoxHost {
public:
    int Show(const CString&, const CString&, UINT nType) override { m_nType = nType; return IDNO; }
    UINT m_nType = 0xFFFF;
};
} // namespace

TEST(QvsFileNames, ShowMessageBoxAddsTheIconOfItsButtons)
{
    // The icon follows the button bits, and other bits pass through: MB_YESNO | 0x100 keeps its
    // 0x100 and gains the question icon.
    const struct { UINT type; UINT shown; } cases[] = {
        {MB_OK, MB_OK | MB_ICONWARNING},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONWARNING},
        {2, 2},                                            // abort/retry/ignore: none
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION},
        {MB_YESNO | 0x100, MB_YESNO | 0x100 | MB_ICONQUESTION},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_ICONERROR, MB_ICONERROR},                      // an icon given: nothing added
        {MB_YESNO | MB_ICONINFORMATION, MB_YESNO | MB_ICONINFORMATION},
    };
    CAnsweringHost host;
    KwSetMessageBoxHost(&host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The host's answer comes back unchanged, even IDNO for a box with just an OK button.
        EXPECT_EQ(ShowMessageBox(u"text", u"caption", c.type), IDNO);
        EXPECT_EQ(host.m_nType, c.shown);
    }
    // The host is a local without a destructor that unregisters it, so the pointer has to be
    // cleared before it goes out of scope.
    KwSetMessageBoxHost(nullptr);
}
