// The output program as a second process, started the way the editor
// starts it: its exit status, its standard output and the lines of its log
// file, with its settings in a program folder of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/tests/FakeToolSupport.h"
#include "engine/scenestore/Csv.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "system/base/VyrFiles.h"
#include "platform/tests/BuiltBeside.h"
#include "platform/tests/SmallFileSystem.h"

namespace {

class CptOutputProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        std::filesystem::create_directories(m_dir.PathOf("logs"));
        std::ofstream(m_dir.PathOf("CptSystem.Env"), std::ios::binary)
            << "SETQVSLOGFOLDER=" << m_dir.PathOf("logs") << "\r\nSETQVSLOGTYPE=1\r\n";
    }
    void TearDown() override
    {
        for (const char* pszName : {"KW_SCRIPT_RESULT", "KW_SCRIPT_TOTAL", "KW_SCRIPT_INPUT"}) unsetenv(pszName);
    }
    // Runs the program with one argument, as the editor does; the exit
    // status, with standard output in *pOut.
    DWORD Run(const std::string& strProgram, const CString& strLine, std::string* pOut = nullptr)
    {
        int hRead = -1, hWrite = -1;
        EXPECT_TRUE(KwCreatePipe(&hRead, &hWrite));
        KW_STARTUPINFO startup;
        startup.hStdOutput = hWrite;
        CKwProcess process;
        const CString strPath(strProgram);
        EXPECT_TRUE(process.CreateProcess(strPath, {strPath, strLine}, &startup));
        KwClosePipe(hWrite);
        std::string out;
        char buffer[256];
        DWORD cb = 0;
        while (KwReadPipe(hRead, buffer, sizeof buffer, &cb) && cb > 0) out.append(buffer, cb);
        KwClosePipe(hRead);
        EXPECT_EQ(process.WaitForSingleObject(30000), WAIT_OBJECT_0);
        DWORD dwExit = 0;
        process.GetExitCodeProcess(&dwExit);
        if (pOut) *pOut = out;
        return dwExit;
    }
    bool Logged(const std::u16string& message) const { return m_dir.SystemLogged(message); }
    std::vector<std::u16string> LogMessages() const { return m_dir.SystemLogMessages(); }

    CFakeProgramDir m_dir;
};

// A field of the editor's line: quoted only when a comma or a quote in it
// would move the fields after it.
CString EditorField(const CString& str)
{
    return str.Find(u',') < 0 && str.Find(u'"') < 0 ? str : CCsv::CnvString(str);
}

} // namespace

TEST_F(CptOutputProgram, TheEditorsLineIsReadFieldByField)
{
    // The program in a folder with a comma, and an output folder with one:
    // the path stays field 0 and the output path one field.
    const std::string strBin = m_dir.PathOf("a,b");
    std::filesystem::create_directories(strBin);
    std::filesystem::create_symlink(kwtest::BuiltBeside("CptOutput"), strBin + "/CptOutput");
    const CString strSrc(m_dir.PathOf("temp\\temp.dat"));
    const CString strDst(m_dir.PathOf("out,1\\t.MOV"));
    CString strLine;
    strLine.Format(u",%d,%d,%s,%s,%d,0x%08X,%d,%d,%d,%d,%d,%d,%d,%d,%s,", 3, 0, EditorField(strSrc).GetString(),
                   EditorField(strDst).GetString(), 0, 0xFF000000u, 1, 1, 640, 360, 0, 1, 2, 3, u"01:02:03.04");
    // The line is sound; the source it names was never written, so the
    // output answers that the caption could not be loaded.
    EXPECT_EQ(Run(strBin + "/CptOutput", strLine), 2u);
    const std::vector<std::u16string> messages = LogMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), u"CptOutput起動");
    EXPECT_EQ(messages.back(), u"CptOutput終了");
    EXPECT_TRUE(Logged(u"CommandLine=" + CCsv::CnvString(CString(strBin + "/CptOutput")).str() + strLine.str()));
    for (const char16_t* m : {u"window=3", u"mode=0", u"optTopBlank=1", u"optBottomBlank=2", u"optWait=3",
                                    u"timeCode=01:02:03.04", u"widthScale=640", u"sizeMode=1"})
        EXPECT_TRUE(Logged(m)) << CString(m).ToUtf8();
    EXPECT_TRUE(Logged(u"src=" + strSrc.str()));
    EXPECT_TRUE(Logged(u"dst=" + strDst.str()));
    // The comma is a character a file name cannot hold: the folder gets
    // its full-width form.
    EXPECT_TRUE(Logged(kw::Utf8ToUtf16("outputFolder=" + m_dir.PathOf("out，1"))));
    EXPECT_TRUE(Logged(u"outputFName=t"));
    EXPECT_TRUE(Logged(u"2:素材のロードに失敗しました。"));
}

TEST_F(CptOutputProgram, RefusedArgumentsExitWithSeven)
{
    EXPECT_EQ(Run(kwtest::BuiltBeside("CptOutput"), u",3,0,,D:\\out\\cap00010.tga,0,0xFF000000,1,1,1920,1080,0,0,0,0,"), 7u);
    EXPECT_TRUE(Logged(u"7:無効な引数"));
}

TEST_F(CptOutputProgram, ExitStatusAndTotalByOutcome)
{
    const struct { const char* what; const char16_t* head; const char* result; const char* total; DWORD exit; const char* out; } cases[] = {
        {"output done", u",3,0", "0", "0", 99, ""},
        {"output error", u",3,0", "5", "0", 5, ""},
        {"count", u",3,2", "0", "420", 255, "total=420\n"},
        {"small count", u",3,2", "0", "12", 12, "total=12\n"},
        {"operator cancels", u",0,0", "0", "0", 6, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("KW_SCRIPT_RESULT", c.result, 1);
        setenv("KW_SCRIPT_TOTAL", c.total, 1);
        std::string out;
        EXPECT_EQ(Run(kwtest::BuiltBeside("cptoutput_scripted"),
                      CString(c.head) + u",C:\\a\\b.dat,D:\\out\\cap00010.tga,0,0xFF000000,1,1,1920,1080,0,0,0,0,", &out),
                  c.exit);
        EXPECT_EQ(out, c.out);
    }
    EXPECT_TRUE(Logged(u"total=420"));
}

TEST_F(CptOutputProgram, KindThatCannotWriteTheFormatExitsBeforeAnyFrameWithItsRule)
{
    // The MXF kind writes 30i top field first only; asked for progressive
    // it is refused before the caption is counted, and the log names the
    // extension and the rule rather than a rendering failure.
    VYR_EVENT_INFO_W event;
    std::memset(&event, 0, sizeof event);
    const std::u16string name = u"A001.TGA";
    std::copy(name.begin(), name.end(), event.FileName);
    event.Use = 1;
    event.SizeCode = 2;
    const CString strSrc(m_dir.PathOf("cap.dat"));
    ASSERT_EQ(CVyrFiles::SaveEventInfo(strSrc.GetString(), &event), 1);
    const CString strDst(m_dir.PathOf("out\\clip.mxf"));
    CString strLine;
    strLine.Format(u",%d,%d,%s,%s,%d,0x%08X,%d,%d,%d,%d,%d,%d,%d,%d,,", 3, 0, strSrc.GetString(), strDst.GetString(), 0,
                   0xFF000000u, 1, 1, 1920, 1080, 0, 0, 0, 0);
    EXPECT_EQ(Run(kwtest::BuiltBeside("CptOutput"), strLine), 4u);
    const std::vector<std::u16string> messages = LogMessages();
    const auto refused = std::find_if(messages.begin(), messages.end(), [](const std::u16string& m) {
        return m.rfind(u"4:この出力形式では書き出せない設定です。 .mxf: ", 0) == 0 &&
               m.find(u"30i top field first only") != std::u16string::npos;
    });
    EXPECT_NE(refused, messages.end());
    EXPECT_FALSE(Logged(u"4:レンダリング中にエラーが発生しました。"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.PathOf("out"))) << "nothing written, no folder made";
}

// Started with its runtime folder on a full file system of its own, the
// output ends at once with its message on standard error and in its log
// and a failing exit code: the editor's start as well as the operator's,
// whose box is not shown where no one can answer it (offscreen here).
TEST_F(CptOutputProgram, AFullRuntimeFolderEndsTheStartWithItsMessage)
{
    const std::string strLine = ",3,0," + m_dir.PathOf("cap.dat") + "," + m_dir.PathOf("out\\clip.mov") +
                                ",0,0xFF000000,1,1,1920,1080,0,0,0,0,00:00:00.00,";
    const struct {
        const char* pszStart;
        std::vector<std::string> args;
    } cases[] = {{"the editor's line", {strLine}}, {"the operator's start", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszStart);
        const kwtest::CFullFolderRun run =
            kwtest::RunOnAFullRuntimeFolder(kwtest::BuiltBeside("CptOutput"), c.args, m_dir.PathOf("full"));
        if (run.bSkipped) GTEST_SKIP() << "no mount namespace here";
        ASSERT_FALSE(run.bHung) << "still running: " << run.strErr;
        ASSERT_EQ(run.nSignal, 0) << "ended by signal " << run.nSignal;
        EXPECT_EQ(run.nExit, 1);
        const std::string strFolder = m_dir.PathOf("full") + "/runtime";
        EXPECT_NE(run.strErr.find("を置くフォルダに空きがありません。(" + strFolder), std::string::npos) << run.strErr;
        const std::vector<std::u16string> messages = LogMessages();
        EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                               [](const std::u16string& m) {
                                   return m.rfind(u"1:CptOutputの起動に使う名前を置くフォルダに空きがありません", 0) == 0;
                               }),
                  messages.end());
        EXPECT_FALSE(std::filesystem::exists(m_dir.PathOf("out"))) << "nothing written";
    }
}
