// The editor launcher: the hand-over to a running editor (a message target
// of this test carrying the instance property while the test holds the
// instance mutex) and the start of a fake editor that reports its
// arguments and working folder.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSync.h"
#include "platform/Registry.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlExports.h"
#include "platform/tests/BuiltBeside.h"

namespace fs = std::filesystem;

namespace {

class CroppingLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kw-launcher-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // The registry store of this test alone.
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static CString CommandLine()
    {
        return CKwAppProfile(u"Software\\Korrin\\CptBoard").GetProfileString(u"ReStart", u"CommandLine", u"");
    }

    fs::path m_dir;
};

struct Received {
    UINT nMsg;
    WPARAM wParam;
};

}   // namespace

TEST_F(CroppingLauncher, ARunningEditorGetsTheCommandLineAndMessageOnlyWithAnArgument)
{
    const std::string strName = "KwFakeEditor" + std::to_string(::getpid());
    const CString strEditor(std::string("/nowhere/") + strName);
    CKwNamedMutex instance;
    ASSERT_TRUE(instance.CreateMutex(TRUE, CString(strName)));
    // Running, but its window not yet there: nothing is handed over.
    EXPECT_EQ(OpenCptDraw(strEditor, u"a.qvo"), 0);

    std::vector<Received> received;
    HWND hEditor = KwCreateMessageTarget(u"FakeEditor", u"", [&](HWND, UINT nMsg, WPARAM w, LPARAM) -> LRESULT {
        received.push_back({nMsg, w});
        return 1;
    }, KWMT_TOPLEVEL);
    ASSERT_NE(hEditor, nullptr);
    SetProp(hEditor, CString(strName), 1);

    EXPECT_EQ(OpenCptDraw(strEditor, u""), 1);
    EXPECT_EQ(OpenCptDraw(strEditor, nullptr), 1);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(CommandLine().IsEmpty());

    EXPECT_EQ(OpenCptDrawWyl(strEditor, u"A", u"B", 3), 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].nMsg, 32801u);
    EXPECT_EQ(received[0].wParam, 2u);
    const std::u16string strLine = CommandLine().str();
    const std::u16string strWant = u"\"" + strEditor.str() + u"\" " + CString(fs::current_path().string()).str();
    EXPECT_EQ(strLine.substr(0, strWant.size()), strWant);
    const std::u16string strTail = strLine.substr(strWant.size());
    EXPECT_TRUE(strTail == u"/,A,B,3," || strTail == u"\\,A,B,3,") << CString(strLine.c_str()).ToUtf8();
    DestroyWindow(hEditor);
}

// The running editor's own parser takes the handed-over file whole, blanks,
// tabs, quotes and Japanese included, at the moment its message comes (a
// backslash is a separator of the editor's paths, never in a name).
TEST_F(CroppingLauncher, TheRunningEditorParsesTheHandedOverPathWhole)
{
    const std::string strName = "KwFakeEditor" + std::to_string(::getpid());
    const CString strEditor(std::string("/nowhere/") + strName);
    CKwNamedMutex instance;
    ASSERT_TRUE(instance.CreateMutex(TRUE, CString(strName)));
    std::vector<CString> parsed;
    HWND hEditor = KwCreateMessageTarget(u"FakeEditor", u"", [&](HWND, UINT nMsg, WPARAM, LPARAM) -> LRESULT {
        CString strPath, strProp;
        if (nMsg == 32801 && CCptDrawAppMain::ParseOpenRequest(CommandLine(), strPath, strProp))
            parsed.push_back(strPath);
        return 1;
    }, KWMT_TOPLEVEL);
    ASSERT_NE(hEditor, nullptr);
    SetProp(hEditor, CString(strName), 1);
    const char* const names[] = {
        "plain.qvo",
        "a b.qvo",
        "新しい 字幕.qvo",
        "tab\there.qvo",
        "say \"hi\".qvo",
        "新規 フォルダ",
    };
    for (const char* pszName : names) {
        SCOPED_TRACE(pszName);
        const fs::path path = m_dir / pszName;
        if (std::string(pszName).find('.') == std::string::npos) fs::create_directory(path);
        else std::ofstream(path) << "x";
        parsed.clear();
        EXPECT_EQ(OpenCptDraw(strEditor, CString(path.string())), 1);
        ASSERT_EQ(parsed.size(), 1u) << CommandLine().ToUtf8();
        EXPECT_EQ(parsed[0].ToUtf8(), path.string());
    }
    DestroyWindow(hEditor);
}

TEST_F(CroppingLauncher, AnEditorNotRunningIsStartedWithTheArgumentAsOneElementInTheCallersFolder)
{
    const fs::path fifo = m_dir / "editor.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv("KW_FAKE_EDITOR_FIFO", fifo.c_str(), 1);
    // A space and a quote stay inside the one argument.
    ASSERT_EQ(OpenCptDraw(CString(kwtest::BuiltBeside("cropping_fake_editor/CroppingFakeEditor").c_str()), u"my \"clip\".qvo"), 1);
    std::ifstream in(fifo);
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    ::unsetenv("KW_FAKE_EDITOR_FIFO");
    const std::string cwd = fs::current_path().string();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], cwd);
    EXPECT_EQ(lines[1], kwtest::BuiltBeside("cropping_fake_editor/CroppingFakeEditor"));
    EXPECT_EQ(lines[2], cwd + "/my \"clip\".qvo");
    EXPECT_TRUE(CommandLine().IsEmpty());
    EXPECT_EQ(OpenCptDraw(u"/nowhere/KwNoSuchEditor", u"x"), 0);
}
