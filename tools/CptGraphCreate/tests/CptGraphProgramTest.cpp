// The graph maker as a second process, started as the editor or another
// program starts it, with its settings in a program folder of the test's
// own: its exit code, its boxes (the scripted build prints them) and its
// log file. GUI runs are driven through the frame's message target, found
// by its property as a second start finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "editor/tests/FakeToolSupport.h"
#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "system/base/KwTextFile.h"
#include "tools/CptGraphCreate/CptGraphCreateApp.h"
#include "tools/CptGraphCreate/tests/ChartTemplates.h"
#include "platform/tests/BuiltBeside.h"
#include "platform/tests/SmallFileSystem.h"

namespace {

constexpr UINT kWmCommand = 0x0111;

// A started program with its standard output on a pipe.
class CRun {
public:
    CRun(const char* pszProgram, const std::vector<CString>& args)
    {
        EXPECT_TRUE(KwCreatePipe(&m_hRead, &m_hWrite));
        KW_STARTUPINFO startup;
        startup.hStdOutput = m_hWrite;
        std::vector<CString> argv{CString(pszProgram)};
        argv.insert(argv.end(), args.begin(), args.end());
        m_bStarted = m_process.CreateProcess(CString(pszProgram), argv, &startup);
        EXPECT_TRUE(m_bStarted);
        KwClosePipe(m_hWrite);
    }
    ~CRun()
    {
        if (m_bStarted && m_process.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_process.TerminateProcess(9);
            m_process.WaitForSingleObject(INFINITE);
        }
        KwClosePipe(m_hRead);
    }
    // The exit code once it ended; 0xFFFF when it runs on past 30 s.
    DWORD Exit()
    {
        if (m_process.WaitForSingleObject(30000) != WAIT_OBJECT_0) return 0xFFFF;
        DWORD dwExit = 0;
        m_process.GetExitCodeProcess(&dwExit);
        return dwExit;
    }
    // The next line of its standard output; empty at the end.
    std::string Line()
    {
        std::string line;
        char ch = 0;
        DWORD cb = 0;
        while (KwReadPipe(m_hRead, &ch, 1, &cb) && cb == 1 && ch != '\n') line += ch;
        return line;
    }
    // Its frame, once the frame carries the program's property.
    HWND Frame()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && m_process.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            struct CSearch {
                DWORD pid;
                HWND hFound = nullptr;
            } search{m_process.GetProcessId()};
            EnumWindows(
                [](HWND h, LPARAM l) -> BOOL {
                    auto* p = reinterpret_cast<CSearch*>(l);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(h, &pid);
                    if (pid != p->pid || GetProp(h, CCptGraphCreateApp::kInstanceName) == 0) return TRUE;
                    p->hFound = h;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            if (search.hFound != nullptr) return search.hFound;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return nullptr;
    }

private:
    CKwProcess m_process;
    int m_hRead = -1;
    int m_hWrite = -1;
    BOOL m_bStarted = FALSE;
};

} // namespace

class CGraphProgramTest : public charttest::CChartTest {
protected:
    void SetUp() override
    {
        CChartTest::SetUp();
        SaveEnv("QT_QPA_PLATFORM", "offscreen");
        const std::string strRun = m_strRoot + "/run";
        std::filesystem::create_directories(strRun);
        SaveEnv("XDG_RUNTIME_DIR", strRun);
        SaveEnv(kw::kObjectNamespaceVariable, "cptgraph-" + std::to_string(::getpid()));
        SaveEnv("KW_SCRIPT_ANSWER", "no");
        std::filesystem::create_directories(m_dir.PathOf("logs"));
        Write("CptSystem.Env", u"SetQvsLogFolder=" + kw::Utf8ToUtf16(m_dir.PathOf("logs")) + u"\r\nSetQvsLogType=1\r\n");
        Write("CptGraphCreate.ini", u"[Template]\r\nPath=" + kw::Utf8ToUtf16(m_strRoot) + u"\r\n");
        Write("CptDraw.Env", u"SetCptDrawGrafFile=" + Path("graph.qvo").str() + u"\r\n");
    }
    void Write(const char* pszName, const std::u16string& text)
    {
        std::ofstream(m_dir.PathOf(pszName), std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
    }
    // A kind-3 template and the data file the document writes for it.
    void Inputs()
    {
        Load(3, 3, 1);
        Cells({u"a\t10", u"b\t20", u"c\t30"});
        ASSERT_EQ(m_doc.SaveDataFile(), 1);
    }
    bool LoggedLine(const std::u16string& message) const { return m_dir.SystemLogged(message); }
    std::vector<std::u16string> LogMessages() const { return m_dir.SystemLogMessages(); }

    CFakeProgramDir m_dir;
};

TEST_F(CGraphProgramTest, CommandLineRunsEndInTheirExitCodes)
{
    Inputs();
    const CString strTemplate = Path("template.qvo");
    const CString strData = Path("out-Data.txt");
    const struct {
        const char* what;
        CString line;
        DWORD exit;
        const char16_t* failure;
    } cases[] = {
        {"kind 3", Path("a.qvo") + u"," + strTemplate + u",3," + strData, 0, nullptr},
        {"two-digit kind", Path("b.qvo") + u"," + strTemplate + u",03," + strData, 0, nullptr},
        {"three characters", Path("c.qvo") + u"," + strTemplate + u",010," + strData, 1, u"テンプレート種別が不正です"},
        {"not a kind", Path("d.qvo") + u"," + strTemplate + u",11," + strData, 1, u"テンプレート種別が不正です"},
        {"empty template field", Path("e.qvo") + u",", 1, u"テンプレートファイルが見つかりません"},
        {"no data file", Path("f.qvo") + u"," + strTemplate + u",3," + Path("none.txt"), 1,
         u"データファイルが見つかりません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRun run(kwtest::BuiltBeside("cptgraphcreate_scripted").c_str(), {c.line});
        EXPECT_EQ(run.Line(), "") << "no box in command-line mode";
        EXPECT_EQ(run.Exit(), c.exit);
        EXPECT_TRUE(LoggedLine(u"起動モード：[コマンドライン]"));
        CString strOut;
        ASSERT_TRUE(CKwTextFile::GetCsvData(c.line, 0, strOut));
        EXPECT_EQ(std::filesystem::exists(strOut.ToUtf8()), c.exit == 0) << "the chart file";
        if (c.failure != nullptr) { EXPECT_TRUE(LoggedLine(c.failure)); }
        CString strEnd;
        strEnd.Format(u"----- プログラム終了 : 戻り値[%d] -----", static_cast<int>(c.exit));
        EXPECT_EQ(LogMessages().back(), strEnd.str());
        std::filesystem::remove_all(m_dir.PathOf("logs"));
        std::filesystem::create_directories(m_dir.PathOf("logs"));
    }
    CQvoConvert qvo;
    ASSERT_EQ(qvo.Load(Path("a.qvo")), 1);
    EXPECT_EQ(charttest::Placed(qvo, u"要素名2").text, u"b") << "the built chart";
}

TEST_F(CGraphProgramTest, LogFileGoesInsideTheLogFolderWithTheStartLines)
{
    CRun run(kwtest::BuiltBeside("CptGraphCreate").c_str(), {Path("x.qvo") + u","});
    EXPECT_EQ(run.Exit(), 1u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.PathOf("logs")))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    // Daily files carry the date before the extension.
    EXPECT_EQ(names[0].rfind("CptGraphCreate-" + KwGetComputerName().ToUtf8() + "_", 0), 0u) << names[0];
    const std::vector<std::u16string> messages = LogMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], u"----- プログラム起動 CptGraphCreate 5.0.0.1 -----") << "logged before the path was known";
    EXPECT_EQ(messages[1], u"起動モード：[コマンドライン]");
}

TEST_F(CGraphProgramTest, MissingSystemEnvironmentEndsTheRunByMode)
{
    std::filesystem::remove(m_dir.PathOf("CptSystem.Env"));
    {
        CRun run(kwtest::BuiltBeside("cptgraphcreate_scripted").c_str(), {Path("x.qvo") + u"," + Path("template.qvo") + u",3,d.txt"});
        EXPECT_EQ(run.Line(), "");
        EXPECT_EQ(run.Exit(), 1u);
    }
    CRun run(kwtest::BuiltBeside("cptgraphcreate_scripted").c_str(), {Path("x.qvo")});
    EXPECT_EQ(run.Line(), "box:CptSystem.Envの読込に失敗しました");
    EXPECT_EQ(run.Exit(), 0u);
}

// A GUI start whose name finds no room in the folder of named objects
// says so on standard error, in its log and in a box, and ends with a
// failure code of its own: never 1, which the editor takes for a chart
// made, nor the 0 of a second start.
TEST_F(CGraphProgramTest, AFullRuntimeFolderEndsTheGuiStartWithItsMessage)
{
    const std::string strFull = m_strRoot + "/full";
    const kwtest::CFullFolderRun run = kwtest::RunOnAFullRuntimeFolder(kwtest::BuiltBeside("cptgraphcreate_scripted"),
                                                                       {Path("x.qvo").ToUtf8()}, strFull);
    if (run.bSkipped) GTEST_SKIP() << "no mount namespace here";
    ASSERT_FALSE(run.bHung) << run.strErr;
    ASSERT_EQ(run.nSignal, 0) << "ended by signal " << run.nSignal;
    EXPECT_EQ(run.nExit, CCptGraphCreateApp::kExitNoRoomForName);
    const std::string strMessage =
        "CptGraphCreateの起動に使う名前を置くフォルダに空きがありません。(" + strFull + "/runtime";
    EXPECT_NE(run.strErr.find(strMessage), std::string::npos) << run.strErr;
    const std::vector<std::u16string> messages = LogMessages();
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [&](const std::u16string& m) { return m.rfind(kw::Utf8ToUtf16(strMessage), 0) == 0; }),
              messages.end());
    EXPECT_TRUE(LoggedLine(u"----- プログラム終了 : 戻り値[2] -----"));
}

TEST_F(CGraphProgramTest, GuiRunsEndInTheResultFlag)
{
    // The editor's start: the graph file alone, its path with blanks kept
    // whole.
    const CString strGraph = Path("my graphs/graph 1.qvo");
    // The run starts in its first template selection; the frame's OK and
    // Cancel end it from there, and so does closing the frame, which asks
    // nothing before a template is loaded.
    const struct {
        const char* what;
        UINT nMessage;
        WPARAM wParam;
        DWORD exit;
    } cases[] = {
        {"OK", kWmCommand, IDOK, 1},
        {"Cancel", kWmCommand, IDCANCEL, 0},
        {"closed before a template", WM_CLOSE, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRun run(kwtest::BuiltBeside("cptgraphcreate_scripted").c_str(), {strGraph});
        const HWND hFrame = run.Frame();
        ASSERT_NE(hFrame, nullptr);
        PostMessage(hFrame, c.nMessage, c.wParam, 0);
        EXPECT_EQ(run.Line(), "") << "no question";
        EXPECT_EQ(run.Exit(), c.exit);
    }
    EXPECT_TRUE(LoggedLine(u"起動モード：[GUI]"));
    EXPECT_TRUE(LoggedLine(u"保存ＱＶＯファイル名：[" + strGraph.str() + u"]"));
    EXPECT_TRUE(LoggedLine(u"データファイル名：[" + Path("my graphs/graph 1-Data.txt").str() + u"]"));
}

TEST_F(CGraphProgramTest, GuiRunWithoutAGraphFileTakesTheEditorsAndEndsByOk)
{
    // The question on closing after a template load is the form's, shown
    // in the view's tests and on the display.
    CRun run(kwtest::BuiltBeside("cptgraphcreate_scripted").c_str(), {});
    const HWND hFrame = run.Frame();
    ASSERT_NE(hFrame, nullptr);
    PostMessage(hFrame, kWmCommand, IDOK, 0);
    EXPECT_EQ(run.Line(), "") << "no question";
    EXPECT_EQ(run.Exit(), 1u);
    EXPECT_TRUE(LoggedLine(u"保存ＱＶＯファイル名：[" + Path("graph.qvo").str() + u"]")) << "from CptDraw.Env";
    EXPECT_TRUE(LoggedLine(u"テンプレート選択ダイアログオープン"));
}

TEST_F(CGraphProgramTest, SecondGuiStartLeavesTheFirstRunning)
{
    CRun first(kwtest::BuiltBeside("cptgraphcreate_scripted").c_str(), {Path("one.qvo")});
    const HWND hFrame = first.Frame();
    ASSERT_NE(hFrame, nullptr);
    {
        CRun second(kwtest::BuiltBeside("CptGraphCreate").c_str(), {Path("two.qvo")});
        EXPECT_EQ(second.Exit(), 0u);
    }
    EXPECT_FALSE(LoggedLine(u"保存ＱＶＯファイル名：[" + Path("two.qvo").str() + u"]")) << "the second run ends at once";
    // Command-line runs do not take part.
    {
        CRun build(kwtest::BuiltBeside("CptGraphCreate").c_str(), {Path("three.qvo") + u","});
        EXPECT_EQ(build.Exit(), 1u);
        EXPECT_TRUE(LoggedLine(u"テンプレートファイルが見つかりません"));
    }
    PostMessage(hFrame, kWmCommand, IDCANCEL, 0);
    EXPECT_EQ(first.Exit(), 0u);
}
