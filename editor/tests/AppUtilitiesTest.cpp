/*
 * Runs the application layer's helpers against real files, child processes and dialogs. A fake
 * tool logs its arguments and is steered through environment variables, which set its exit code or
 * make it wait for a release file; that shows whether ShellExe waited. Dialogs are answered by
 * zero-delay timers or by global hooks, which the tests clear after use. The file tests each work
 * in a folder named after the process and remove it at the end.
 */
#include "editor/app/AppUtilities.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "editor/app/NeighbourSeams.h"
#include "editor/tests/FakeToolSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"
#include "platform/tests/BuiltBeside.h"

namespace {

// Keeps the lines the application layer logs under "APP".
class CAppLogCatcher {
public:
    // The hook is a plain function, so the object passes itself along as the value that Hook casts
    // back. The destructor unhooks it before the pointer goes stale.
    CAppLogCatcher() { CVyrLog::SetHookFuncInfo(&CAppLogCatcher::Hook, this); }
    ~CAppLogCatcher() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<CString> m_lines;

private:
    static int64_t Hook(void* pValue, SYSTEMTIME, int, int, const char16_t* pszSource, const char16_t* pszMessage, int)
    {
        if (CString(pszSource) == u"APP") static_cast<CAppLogCatcher*>(pValue)->m_lines.emplace_back(pszMessage);
        return 0;
    }
};

std::string TempDir(const char* pszName)
{
    const auto dir = std::filesystem::temp_directory_path() / (std::string("kw_app_") + pszName + "_" +
                                                                std::to_string(getpid()));
    // A folder left by an earlier run with the same process id would falsify the checks for
    // missing files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream(strPath, std::ios::binary) << strText;
}

std::string ReadText(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fake tool logs this line when its release file does not appear in time, so it tells a tool
// that was released from one that gave up.
bool HasTimedOut(const std::vector<std::string>& lines)
{
    return std::find(lines.begin(), lines.end(), "KW_FAKE_TOOL_HOLD timed out") != lines.end();
}

} // namespace

TEST(AppShellExe, WaitsForTheProgramAndGivesItsExitCodeAndArguments)
{
    CFakeProgramDir dir({"CptOutput"});
    // The child inherits the variable. It is removed right after the call so that later fake tools
    // end normally.
    setenv("KW_FAKE_TOOL_EXIT", "7", 1);
    CAppLogCatcher log;
    DWORD dwExit = 0;
    const CString strProgram(dir.PathOf("CptOutput"));
    ASSERT_TRUE(ShellExe(strProgram, {u"a \"b\"", u"two\nlines"}, TRUE, u"note", &dwExit));
    unsetenv("KW_FAKE_TOOL_EXIT");
    EXPECT_EQ(dwExit, 7u);
    // One argument holding a blank and quotes arrives as one argument.
    EXPECT_EQ(dir.LogLines(), (std::vector<std::string>{"a \"b\"", "two", "lines"}));
    ASSERT_FALSE(log.m_lines.empty());
    // For the log the arguments are joined by blanks, the line break becomes a blank too, and TRUE
    // appears as 1.
    EXPECT_EQ(log.m_lines.front(), u"ShellExe( " + strProgram + u", a \"b\" two lines, 1, note )");
}

TEST(AppShellExe, WithoutWaitReturnsWhileTheProgramRuns)
{
    CFakeProgramDir dir({"CptGraphCreate"});
    const std::string strHold = dir.PathOf("release");
    setenv("KW_FAKE_TOOL_HOLD", strHold.c_str(), 1);
    // An arbitrary value that must survive: without a wait there is no exit code to hand back.
    DWORD dwExit = 12345;
    const BOOL bStarted = ShellExe(CString(dir.PathOf("CptGraphCreate")), {u"x"}, FALSE, u"", &dwExit);
    // Had the call waited, the tool would have given up its hold by now.
    const bool bTimedOut = HasTimedOut(dir.LogLines());
    // The tool is released before the expectations are checked, so it ends even if one of them
    // fails.
    WriteText(strHold, "");
    unsetenv("KW_FAKE_TOOL_HOLD");
    EXPECT_TRUE(bStarted);
    EXPECT_FALSE(bTimedOut);
    EXPECT_EQ(dwExit, 12345u);
}

TEST(AppShellExe, TheEditorKeepsHandlingEventsWhileItWaits)
{
    EnsureKitApplication();
    CFakeProgramDir dir({"Reelhouse"});
    const std::string strHold = dir.PathOf("release");
    setenv("KW_FAKE_TOOL_HOLD", strHold.c_str(), 1);
    // Only an event handled during the wait releases the program.
    QTimer::singleShot(0, [strHold] { WriteText(strHold, ""); });
    // Starts at 1, so the 0 below has to come from the finished program.
    DWORD dwExit = 1;
    EXPECT_TRUE(ShellExe(CString(dir.PathOf("Reelhouse")), {}, TRUE, u"", &dwExit));
    unsetenv("KW_FAKE_TOOL_HOLD");
    EXPECT_EQ(dwExit, 0u);
    EXPECT_FALSE(HasTimedOut(dir.LogLines()));
}

TEST(AppShellExe, RefusesMissingAndRelativePrograms)
{
    CFakeProgramDir dir({"CptOutput"});
    DWORD dwExit = 0;
    EXPECT_FALSE(ShellExe(CString(dir.PathOf("NoSuchProgram")), {}, TRUE, u"", &dwExit));
    // The bare name is refused although a tool of that name exists in the program folder. The
    // empty log confirms that neither call started anything.
    EXPECT_FALSE(ShellExe(u"CptOutput", {}, TRUE, u"", &dwExit));
    EXPECT_TRUE(dir.LogLines().empty());
}

TEST(AppUtilities, ModuleFolderIsTheProgramFolderWithASeparator)
{
    CFakeProgramDir dir;
    EXPECT_EQ(GetModuleFolder(), CString(dir.Dir() + "/"));
}

TEST(AppUtilities, SortStringArrayCollatesWithoutCaseAndKeepsEqualTextsInOrder)
{
    // Case decides nothing between equal letters; the input order does. From b, A, a comes A, a,
    // b, while b, a, B, A gives a, A, b, B.
    const std::vector<std::pair<CStringArray, CStringArray>> cases = {
        {{u"b", u"A", u"a"}, {u"A", u"a", u"b"}},
        {{u"b", u"a", u"B", u"A"}, {u"a", u"A", u"b", u"B"}},
        {{u"c", u"b", u"a", u"B"}, {u"a", u"b", u"B", u"c"}},
        {{}, {}},
    };
    for (const auto& [in, expected] : cases) {
        CStringArray arr = in;
        SortStringArray(arr);
        EXPECT_EQ(arr, expected);
    }
}

TEST(AppUtilities, EffectKindNames)
{
    // 0 and -1 are no known kinds and fall back to the same name as kind 11.
    const std::vector<std::pair<int, CString>> cases = {
        {1, u"カット"}, {7, u"２ＤＤＶＥ"}, {8, u"３ＤＤＶＥ"}, {10, u"カスタム３Ｄ"},
        {11, u"なし"},  {12, u"レイヤー"},  {0, u"なし"},        {-1, u"なし"},
    };
    for (const auto& [nKind, strName] : cases) EXPECT_EQ(EffectKindName(nKind), strName) << nKind;
}

TEST(AppUtilities, VersionTextsComeFromTheBuild)
{
    // The dashes show afterwards whether each text was really written.
    CString strVersion = u"-", strName = u"-", strLegal = u"-";
    GetVersionInfo(strVersion, strName, strLegal);
    EXPECT_EQ(strName, u"CptBoard");
    EXPECT_FALSE(strVersion.IsEmpty());
    EXPECT_NE(strVersion, u"-");
    EXPECT_FALSE(strLegal.IsEmpty());
    EXPECT_EQ(FormatString(u"%s Version %s", strName.GetString(), u"1.2"), u"CptBoard Version 1.2");
}

TEST(AppUtilities, CopyFilesShellCopiesPairsAndRefusesUnequalLists)
{
    const std::string strDir = TempDir("copy");
    WriteText(strDir + "/a.txt", "A");
    WriteText(strDir + "/b.txt", "B");
    std::filesystem::create_directories(strDir + "/into");
    const CString strA(strDir + "/a.txt"), strB(strDir + "/b.txt");

    // Two sources and one target: the call is refused before the first pair is copied, so not even
    // one.txt appears.
    EXPECT_FALSE(CopyFilesShell(nullptr, u"", {strA, strB}, {CString(strDir + "/one.txt")}));
    EXPECT_FALSE(std::filesystem::exists(strDir + "/one.txt"));
    EXPECT_FALSE(CopyFilesShell(nullptr, u"", {}, {}));

    // Sources and targets pair up by position. The first target's folders do not exist yet and are
    // created; the second target is an existing folder, so the file goes into it under its own
    // name.
    EXPECT_TRUE(CopyFilesShell(nullptr, u"", {strA, strB}, {CString(strDir + "/new/sub/x.txt"), CString(strDir + "/into")}));
    EXPECT_EQ(ReadText(strDir + "/new/sub/x.txt"), "A");
    EXPECT_EQ(ReadText(strDir + "/into/b.txt"), "B");

    EXPECT_FALSE(CopyFilesShell(nullptr, u"", {CString(strDir + "/missing.txt")}, {CString(strDir + "/m.txt")}));
    std::filesystem::remove_all(strDir);
}

TEST(AppUtilities, DeleteFilesShellMovesToTheTrash)
{
    EXPECT_FALSE(DeleteFilesShell(nullptr, u"", {}));
    const std::string strDir = TempDir("trash");
    // The trash of this test stays inside its own folder.
    const char* pszOld = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer hold the old text after
    // setenv.
    const std::string strOld = pszOld != nullptr ? pszOld : "";
    setenv("XDG_DATA_HOME", (strDir + "/data").c_str(), 1);
    std::filesystem::create_directories(strDir + "/data");
    WriteText(strDir + "/gone.txt", "x");
    const BOOL bResult = DeleteFilesShell(nullptr, u"", {CString(strDir + "/gone.txt")});
    if (pszOld != nullptr) setenv("XDG_DATA_HOME", strOld.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(bResult);
    EXPECT_FALSE(std::filesystem::exists(strDir + "/gone.txt"));
    // The file is already gone, so a second deletion fails and does not count as done.
    EXPECT_FALSE(DeleteFilesShell(nullptr, u"", {CString(strDir + "/gone.txt")}));
    std::filesystem::remove_all(strDir);
}

TEST(AppUtilities, BrowseForFolderGivesTheChosenFolderOnOkOnly)
{
    EnsureKitApplication();
    const std::string strDir = TempDir("browse");
    std::filesystem::create_directories(strDir + "/inner");
    CString strFolder(strDir + "/inner");
    for (const bool bAccept : {false, true}) {
        // A zero-delay timer fires once the dialog's own event loop runs, which is when the dialog
        // is the active modal widget.
        QTimer::singleShot(0, [bAccept] {
            if (auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                if (bAccept) pDlg->accept();
                else pDlg->reject();
            }
        });
        CString strChosen = u"unchanged";
        // For OK the dialog starts on an existing folder, which accepting gives back; for Cancel
        // the text must come back untouched.
        if (bAccept) strChosen = strFolder;
        const BOOL bResult = BrowseForFolder(nullptr, u"フォルダ", strChosen);
        EXPECT_EQ(bResult, bAccept ? TRUE : FALSE);
        EXPECT_EQ(strChosen, bAccept ? strFolder : CString(u"unchanged"));
    }
    std::filesystem::remove_all(strDir);
}

TEST(AppUtilities, DragFilesOutNeedsFiles)
{
    EXPECT_FALSE(DragFilesOut({}));
}

TEST(AppUtilities, MarkUsedImagesMarksFillAndPictureImagesOnly)
{
    const std::string strDir = TempDir("cash");
    CCashCollection cash;
    ASSERT_EQ(cash.SetCashFolder(CString(strDir + "/cache")), 1);
    std::vector<CString> ids;
    for (int i = 0; i < 5; ++i) {
        const std::string strSource = strDir + "/p" + std::to_string(i) + ".png";
        WriteText(strSource, "picture " + std::to_string(i));
        ids.push_back(cash.AppendFile(CString(strSource)));
        ASSERT_FALSE(ids.back().IsEmpty());
    }
    auto id = [&](int i) { return ids[size_t(i)].ToUtf8(); };
    // The name and fifteen zeros make fields 0 to 15, so the id appended below becomes field 16.
    std::string strEx16 = "ITEM_EX";
    for (int i = 1; i < 16; ++i) strEx16 += ",0";
    // An image fill (kind 1), a picture (ITEM_EX right after its ITEM_BASE),
    // and three that must not count: a fill of another kind, an ITEM_EX of
    // a figure, and one separated from its picture's ITEM_BASE.
    const std::string strFile = "QVO4,0\r\n"
                                "ITEM_BASE,9,0\r\n\t" + strEx16 + "," + id(0) + "\r\n"
                                "\tITEM_FILL,1,0,0," + id(1) + "\r\n"
                                "\tITEM_FILL,2,0,0," + id(2) + "\r\n"
                                "ITEM_BASE,3,0\r\n\t" + strEx16 + "," + id(3) + "\r\n"
                                "ITEM_BASE,9,0\r\n\tITEM_FILL,0,0,0,x\r\n\t" + strEx16 + "," + id(4) + "\r\n";
    CMemFile file(reinterpret_cast<const BYTE*>(strFile.data()), UINT(strFile.size()));
    // Leaves the position where writing a file would leave it; marking has to go back to the start
    // by itself or it would find nothing.
    file.SeekToEnd();
    // Marking only counts between these two calls: the start opens a round of checking, and the
    // end drops the pictures that were not marked, here three of five.
    ASSERT_EQ(cash.StartCheckUsed(), 1);
    MarkUsedImages(&cash, &file);
    ASSERT_EQ(cash.EndCheckUsed(), 1);
    ASSERT_EQ(cash.CashArrayGetSize(), 2);
    // The pictures that stay close up and keep the order in which they were added.
    EXPECT_EQ(cash.CashArrayGetAtID(0), ids[0]);
    EXPECT_EQ(cash.CashArrayGetAtID(1), ids[1]);
    std::filesystem::remove_all(strDir);
}

namespace {

// Takes the place of message boxes while it lives: it keeps the text and answers OK, so a failure
// message cannot stop the test.
class CCaughtBox : public IKwMessageBoxHost {
public:
    CCaughtBox() { KwSetMessageBoxHost(this); }
    ~CCaughtBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT) override
    {
        m_texts.push_back(strText);
        return IDOK;
    }
    std::vector<CString> m_texts;
};

} // namespace

TEST(AppFilterPlugin, CancelledOrUnloadablePluginsGiveFalse)
{
    EnsureKitApplication();
    CCaughtBox box;
    CPsPluginSelectDialog::SetDoModalHook([](CPsPluginSelectDialog&) { return IDCANCEL; });
    EXPECT_FALSE(RunPsFilterPlugin(nullptr));
    EXPECT_TRUE(box.m_texts.empty());

    const std::string strDir = TempDir("plugin");
    WriteText(strDir + "/Broken.8bf", "not a library");
    // Two ways to fail: a file that exists but is no library, and a path that is not absolute.
    // Each gives one message, hence the two equal texts expected below.
    for (const std::string& strPath : {strDir + "/Broken.8bf", std::string("Relative.so")}) {
        CPsPluginSelectDialog::SetDoModalHook([strPath](CPsPluginSelectDialog& dlg) {
            dlg.m_strPluginPath = CString(strPath);
            return IDOK;
        });
        EXPECT_FALSE(RunPsFilterPlugin(nullptr)) << strPath;
    }
    CPsPluginSelectDialog::SetDoModalHook(nullptr);
    EXPECT_EQ(box.m_texts, (std::vector<CString>(2, u"プラグインの読み込みに失敗しました。")));
    std::filesystem::remove_all(strDir);
}

TEST(AppFilterPlugin, ALoadedPluginRunsThroughTheHostWithItsFolder)
{
    EnsureKitApplication();
    const std::string strPath = kwtest::BuiltBeside("libeditor_test_psplugin.so");
    // Remembered because the working folder belongs to the whole process and must be the same
    // after the run.
    const auto cwd = std::filesystem::current_path();
    CPsPluginSelectDialog::SetDoModalHook([strPath](CPsPluginSelectDialog& dlg) {
        dlg.m_strPluginPath = CString(strPath);
        return IDOK;
    });
    CString strSeenPath, strSeenFolder;
    bool bEntry = false;
    // Called in place of the plug-in's run. The host's fields are copied here because they are
    // filled only during the run; afterwards they are empty again, as the last checks show.
    CKwPSPlugin::SetRunHook([&](CKwPSPlugin& host, CKWFrameBuffer*) {
        strSeenPath = host.m_strPath;
        strSeenFolder = host.m_strFolder;
        bEntry = host.m_pPluginMain != nullptr;
        return 1;
    });
    EXPECT_TRUE(RunPsFilterPlugin(nullptr));
    // The hook refers to local variables of this test, so it must not outlive them.
    CKwPSPlugin::SetRunHook(nullptr);
    CPsPluginSelectDialog::SetDoModalHook(nullptr);
    EXPECT_EQ(strSeenPath, CString(strPath));
    EXPECT_EQ(strSeenFolder, CString(std::filesystem::path(strPath).parent_path().string()));
    EXPECT_TRUE(bEntry);
    EXPECT_TRUE(CKwPSPlugin::Get().m_strPath.IsEmpty());
    // The entry point is cleared along with the path, so no later run can start from this
    // library's address.
    EXPECT_EQ(CKwPSPlugin::Get().m_pPluginMain, nullptr);
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}
