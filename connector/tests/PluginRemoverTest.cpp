#include "connector/PluginRemover/PluginRemover.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/Registry.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

namespace fs = std::filesystem;
using PluginRemover::g_pszInstallationKeys;

const char* const s_pszFailure = "プラグインのアンインストールに失敗しました\n";

// Drive C is a folder of the test's own, and HKEY_LOCAL_MACHINE the
// test's private store.
class PluginRemoverTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        fs::create_directories(DriveC());
        std::ofstream(Root() + "/PathMap.ini") << "[Drives]\r\nC=" << DriveC() << "\r\n";
    }
    std::string DriveC() const { return Root() + "/c"; }
    // A string value of the installation key nKey (0 to 7).
    static void SetValue(int nKey, const std::u16string& strName, const std::u16string& strData)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, g_pszInstallationKeys[nKey], 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(h, strName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(strData.c_str()),
                                static_cast<DWORD>((strData.size() + 1) * sizeof(char16_t))),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    // The plug-in file in C:\<folder>, made with its folders.
    std::string PlugIn(const std::string& strFolder) const
    {
        return DriveC() + "/" + strFolder + "/OVRINCaptoConnector.tpi";
    }
    void MakePlugIn(const std::string& strFolder) const
    {
        fs::create_directories(DriveC() + "/" + strFolder);
        std::ofstream(PlugIn(strFolder)) << "tpi";
    }
};

std::u16string Wide(const std::string& s) { return CString(s).str(); }

TEST_F(PluginRemoverTest, RemovesThePlugInOfEveryInstallation)
{
    // A folder of 400 characters with its "C:\" (eight components of up to
    // 49 and their separators). Cut at 260 bytes it would name the folder of its first
    // 126 characters, which holds a plug-in of its own that must stay.
    std::string strLong;
    for (int i = 0; i < 8; ++i) strLong += (i ? "/" : "") + std::string(i < 7 ? 49 : 47, static_cast<char>('a' + i));
    std::string strLongWindows = strLong;
    for (char& c : strLongWindows)
        if (c == '/') c = '\\';
    ASSERT_EQ(strLongWindows.size() + 3, 400u);

    struct CValue { int nKey; const char16_t* pszName; std::string strData; };
    const struct {
        const char* what;
        std::vector<CValue> values;
        std::vector<std::string> present;  // folders under C that hold the plug-in
        std::vector<std::string> deleted;  // of those, the ones that must be gone
        int nExit;
    } cases[] = {
        {"no installation", {}, {"E6/Plugins"}, {}, 0},
        {"a key without the folder value",
         {{4, u"Version", "9.00"}, {4, u"PlugInPath", "C:\\E9\\Plugins"}},
         {"E9/Plugins"}, {}, 0},
        {"the value's name in another case", {{5, u"plugindir", "C:\\E10\\Plugins"}}, {"E10/Plugins"}, {}, 0},
        {"a folder whose plug-in is gone", {{0, u"PlugInDir", "C:\\E6\\Plugins"}}, {}, {}, 0},
        {"a folder that is not there", {{1, u"PlugInDir", "C:\\Missing\\Plugins"}}, {}, {}, 0},
        {"an empty folder value", {{1, u"PlugInDir", ""}}, {}, {}, 0},
        {"three versions, the value after others",
         {{0, u"PlugInDir", "C:\\E6\\Plugins"},
          {3, u"Version", "8.00"},
          {3, u"PlugInDir", "C:\\E8\\Plugins"},
          {7, u"PlugInDir", "C:\\E12\\Plugins\\"}},
         {"E6/Plugins", "E8/Plugins", "E12/Plugins", "E7/Plugins"},
         {"E6/Plugins", "E8/Plugins", "E12/Plugins"}, 0},
        {"a folder value of 400 characters", {{6, u"PlugInDir", "C:\\" + strLongWindows}},
         {strLong, strLong.substr(0, 126)}, {strLong}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTree(HKEY_LOCAL_MACHINE, u"SOFTWARE");
        fs::remove_all(DriveC());
        fs::create_directories(DriveC());
        for (const auto& v : c.values) SetValue(v.nKey, v.pszName, Wide(v.strData));
        for (const auto& f : c.present) MakePlugIn(f);
        std::ostringstream err;
        EXPECT_EQ(PluginRemover::RemovePlugIns(err), c.nExit);
        EXPECT_EQ(err.str(), "");
        for (const auto& f : c.present) {
            const bool bDeleted = std::find(c.deleted.begin(), c.deleted.end(), f) != c.deleted.end();
            EXPECT_EQ(fs::exists(fs::symlink_status(PlugIn(f))), !bDeleted) << f;
            // The folder itself always stays.
            EXPECT_TRUE(fs::is_directory(DriveC() + "/" + f)) << f;
        }
    }
}

TEST_F(PluginRemoverTest, OnlyAFileOrALinkGoesAndAnyOtherFailureEndsWithTheMessage)
{
    // A link goes as a link: what it points to stays.
    fs::create_directories(DriveC() + "/E7/Plugins");
    std::ofstream(DriveC() + "/target.tpi") << "kept";
    fs::create_symlink(DriveC() + "/target.tpi", PlugIn("E7/Plugins"));
    SetValue(1, u"PlugInDir", u"C:\\E7\\Plugins");
    // A folder of the plug-in's name is never removed, and counts as a
    // deletion that failed; the versions after it are still visited.
    fs::create_directories(PlugIn("E8/Plugins") + "/inside");
    SetValue(3, u"PlugInDir", u"C:\\E8\\Plugins");
    MakePlugIn("E9/Plugins");
    SetValue(4, u"PlugInDir", u"C:\\E9\\Plugins");

    std::ostringstream err;
    EXPECT_EQ(PluginRemover::RemovePlugIns(err), 1);
    EXPECT_EQ(err.str(), s_pszFailure);
    EXPECT_FALSE(fs::exists(fs::symlink_status(PlugIn("E7/Plugins"))));
    EXPECT_TRUE(fs::exists(DriveC() + "/target.tpi"));
    EXPECT_TRUE(fs::is_directory(PlugIn("E8/Plugins") + "/inside"));
    EXPECT_FALSE(fs::exists(PlugIn("E9/Plugins")));
}

TEST_F(PluginRemoverTest, AFolderThatRefusesTheDeletionEndsTheProgramWithOne)
{
    // The permission is the refusal; a superuser passes it.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser deletes from a read-only folder";
    MakePlugIn("E10/Plugins");
    SetValue(5, u"PlugInDir", u"C:\\E10\\Plugins");
    fs::permissions(DriveC() + "/E10/Plugins", fs::perms::owner_read | fs::perms::owner_exec);
    std::ostringstream err;
    EXPECT_EQ(PluginRemover::RemovePlugIns(err), 1);
    EXPECT_EQ(err.str(), s_pszFailure);
    EXPECT_TRUE(fs::exists(PlugIn("E10/Plugins")));
    fs::permissions(DriveC() + "/E10/Plugins", fs::perms::owner_all);
}

// The program itself: its exit code and what it writes on each stream.
TEST_F(PluginRemoverTest, TheProgramPrintsOnlyTheFailureOnStandardError)
{
    struct CRun { int nExit = -1; std::string out, err; };
    auto run = [] {
        CRun r;
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return r;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::execl(KW_PLUGIN_REMOVER_PATH, "PluginRemover", "ignored", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        char buf[256];
        ssize_t n;
        while ((n = ::read(err[0], buf, sizeof(buf))) > 0) r.err.append(buf, static_cast<size_t>(n));
        while ((n = ::read(out[0], buf, sizeof(buf))) > 0) r.out.append(buf, static_cast<size_t>(n));
        ::close(out[0]);
        ::close(err[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    };
    MakePlugIn("E11/Plugins");
    SetValue(6, u"PlugInDir", u"C:\\E11\\Plugins");
    CRun r = run();
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_FALSE(fs::exists(PlugIn("E11/Plugins")));

    fs::create_directories(PlugIn("E11/Plugins"));
    r = run();
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, s_pszFailure);
}

}  // namespace
