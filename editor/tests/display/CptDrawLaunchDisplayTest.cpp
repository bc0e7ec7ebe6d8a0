// The draw control library's editor launcher between real programs: the
// first call starts the editor, which minimises itself; a second call with
// no argument restores and raises that window and sends nothing; a third
// with an argument hands it over in the profile and message 32801
// (CptDrawLaunchShow plays both programs).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <csignal>
#include <unistd.h>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class CptDrawLaunchOnDisplay : public CHostOnDisplayTest {
protected:
    void SetUp() override
    {
        CHostOnDisplayTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        SaveEnv("KW_LAUNCH_FOLDER", m_strRoot);
        // The editor's instance name is its file name: one of this run's
        // own, so that no other run's mutex or window answers.
        m_strEditor = File(("LaunchEd" + std::to_string(getpid())).c_str());
        std::filesystem::create_symlink(KW_LAUNCH_SHOW_PATH, m_strEditor);
    }
    void TearDown() override
    {
        if (m_editorPid > 0) ::kill(m_editorPid, SIGKILL);
        CHostOnDisplayTest::TearDown();
    }
    // One OpenCptDraw call in a program of its own; its result.
    int Open(const char* pszArgument)
    {
        CKwProcess process;
        if (!process.CreateProcess(CString(KW_LAUNCH_SHOW_PATH),
                                   {u"CptDrawLaunchShow", u"open", CString(m_strRoot.c_str()),
                                    CString(m_strEditor.c_str()), CString(pszArgument)}))
            return -1;
        if (process.WaitForSingleObject(30000) != WAIT_OBJECT_0) return -2;
        std::ifstream in(File("open.txt"));
        int n = -3;
        for (int k; in >> k;) n = k;
        return n;
    }
    std::optional<CXWindow> Editor()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == "launch editor") return w;
        return std::nullopt;
    }
    std::string m_strEditor;
    int m_editorPid = 0;
};

} // namespace

TEST_F(CptDrawLaunchOnDisplay, ASecondCallRestoresAndRaisesTheRunningEditorAndAnArgumentIsHandedOver)
{
    ASSERT_EQ(Open("first"), 1);
    // Started with the argument, it minimises itself.
    std::optional<CXWindow> editor;
    ASSERT_TRUE(m_x.WaitFor([&] { return (editor = Editor()) && editor->hidden; })) << Shot("no minimised editor");
    m_editorPid = editor->pid;
    EXPECT_NE(FirstLine("started.txt").find("first"), std::string::npos) << FirstLine("started.txt");

    // No argument: the window comes back and has the keyboard; nothing is
    // sent or written.
    ASSERT_EQ(Open("-"), 1);
    EXPECT_TRUE(m_x.WaitFor([&] {
        editor = Editor();
        return editor && !editor->hidden && m_x.ActiveWindow() == editor->id;
    }, 10000)) << Shot("not restored") << " editor " << (editor ? std::to_string(editor->id) : "none") << " hidden "
                   << (editor && editor->hidden) << " active " << m_x.ActiveWindow() << " open.txt "
                   << FirstLine("open.txt") << " started " << FirstLine("started.txt");
    ASSERT_TRUE(m_x.Settle(editor->id));
    EXPECT_FALSE(std::filesystem::exists(File("messages.txt")));
    Shot("restored");

    // An argument: the command line in the profile, then message 32801
    // with wParam 2 and the caller's window (it has none).
    ASSERT_EQ(Open("second"), 1);
    ASSERT_TRUE(m_x.WaitFor([&] { return !FirstLine("messages.txt").empty(); }, 15000));
    const std::string strLine = FirstLine("messages.txt");
    EXPECT_EQ(strLine.rfind("2 0 \"", 0), 0u) << strLine;
    EXPECT_NE(strLine.find(m_strEditor + "\" "), std::string::npos) << strLine;
    EXPECT_NE(strLine.find("/second"), std::string::npos) << strLine;
    // Only one editor ever ran.
    int nEditors = 0;
    for (const CXWindow& w : m_x.Clients()) nEditors += w.title == "launch editor" ? 1 : 0;
    EXPECT_EQ(nEditors, 1);
}
