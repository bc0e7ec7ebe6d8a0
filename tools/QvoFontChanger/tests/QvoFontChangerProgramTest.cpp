// The program as a second process: it starts on the folder it is given,
// with its log under the system environment's log folder, and reads its
// server folder settings; its programme picker opens the programme
// library's selection window of the site's variant.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ComputerName.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"

namespace {

// Both tests start a program as a child process and judge it from outside, by the files it leaves
// under m_strRoot. The fixture has the two readers they share: one for the log folder and one for
// a plain text file.
class QvoFontChangerProgram : public CTempRootTest {
protected:
    // Joins the files in the log folder as UTF-8, each one's name on a line before its text, so
    // that a test can search for names and contents alike. A folder that cannot be opened gives an
    // empty text, as the error code keeps the iterator from throwing.
    std::string LogText() const
    {
        std::string text;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_strRoot + "/log", ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The bytes are taken as UTF-16 units in the machine's own order. The log may be read
            // while it is being written: of 7 bytes, 3 units are made and the odd byte is dropped.
            std::u16string wide(bytes.size() / 2, u'\0');
            std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
            text += entry.path().filename().string() + "\n" + CString(wide).ToUtf8();
        }
        return text;
    }
    static std::string ReadText(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(QvoFontChangerProgram, StartsOnTheGivenFolderWithItsLog)
{
    kwtest::UseTestRuntimeFolder();
    // The process id keeps the value apart from that of another test process running at the same
    // time.
    SaveEnv(kw::kObjectNamespaceVariable, "qvofontchanger-" + std::to_string(::getpid()));
    SaveEnv("QT_QPA_PLATFORM", "offscreen");
    const std::string strFolder = m_strRoot + "/program";
    std::filesystem::create_directories(strFolder);
    std::filesystem::create_directories(m_strRoot + "/log");
    std::ofstream(strFolder + "/CptSystem.Env", std::ios::binary)
        << "SETQVSLOGFOLDER=" << m_strRoot << "/log\r\nSETQVSLOGTYPE=0\r\n";
    std::ofstream(strFolder + "/QvoFontChanger.ini", std::ios::binary)
        << "[TemplateQvo]\r\nCptWebConv2Path=/srv/cwc\r\n";
    SaveEnv("KW_PROGRAM_DIR", strFolder + "/");

    CKwProcess program;
    ASSERT_TRUE(program.CreateProcess(KW_QVOFONTCHANGER_PATH, {KW_QVOFONTCHANGER_PATH, u"/data/tmpl/"}));
    std::string text;
    // At most 400 waits of 50 ms, about 20 seconds. The loop ends on the [TemplateQvo] line, so
    // the other expected lines must be in the log by then.
    for (int i = 0; i < 400; ++i) {
        text = LogText();
        if (text.find("CptWebConv2Path = \"/srv/cwc\"") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Nobody closes the dialog in this test, so the process is ended here. The checks below use
    // the text of the last poll.
    program.TerminateProcess(1);
    EXPECT_NE(text.find("QvoFontChanger-"), std::string::npos) << text;   // the file's name
    EXPECT_NE(text.find("QvoFontChanger 起動. [Version 5.0.0.1]"), std::string::npos) << text;
    // The ini file above has no [CaptoInProgram] section, so its value is logged as empty.
    EXPECT_NE(text.find("Setting [CaptoInProgram] CptWebConv2Path = \"\""), std::string::npos) << text;
    EXPECT_NE(text.find("Setting [TemplateQvo] CptWebConv2Path = \"/srv/cwc\""), std::string::npos) << text;
}

#ifdef KW_PICKER_HOST_PATH
// The program's start-up path, in a host that presses "…" once the dialog
// shows and closes what opens: the window of the configured variant, made
// by the library's window factory over the site's locations, both modes 0.
// A site without programme settings answers "" with the library's reason in
// the log, after its box.
TEST_F(QvoFontChangerProgram, ThePickerOpensTheSelectionWindowOfTheSiteVariant)
{
    kwtest::UseTestRuntimeFolder();
    SaveEnv(kw::kObjectNamespaceVariable, "qvopicker-" + std::to_string(::getpid()));
    SaveEnv("QT_QPA_PLATFORM", "offscreen");
    const std::string strFolder = m_strRoot + "/program";
    SaveEnv("KW_PROGRAM_DIR", strFolder + "/");
    SaveEnv("KW_PICKER_REPORT", m_strRoot + "/report.txt");
    const std::string strLog = "SETQVSLOGFOLDER=" + m_strRoot + "/log\r\nSETQVSLOGTYPE=1\r\n";
    const std::string strSite = strLog + "SETQVSFOLDER=D:\\DATA\\,Main,D:\\SC\\,0,t0,0\r\n"
                                         "SETQVSFOLDER=D:\\BACK\\,Backup,D:\\SCB\\,1,t1,1\r\n"
                                         "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n";
    // The report's fields after the template: mode 0, 1 for a window the engine knows, then the
    // two locations in the order of the SETQVSFOLDER lines.
    const std::string strWindow = "0 1 D:\\DATA\\ D:\\BACK\\";
    const struct {
        const char* what;
        // A reference to strSite or strLog, which both outlive the table.
        const std::string& env;
        const char* variant;
        std::string report;   // without the last line, "edit" and the unchanged empty edit
        const char* logged;
    } cases[] = {
        {"playlist", strSite, "2", "window 510 " + strWindow + "\n", nullptr},
        {"programme Tx", strSite, "4", "window 512 " + strWindow + "\n", nullptr},
        {"programme Abc", strSite, "5", "window 513 " + strWindow + "\n", nullptr},
        {"date window", strSite, "3", "window 511 " + strWindow + "\n", nullptr},
        {"no programme settings", strLog, "4", "box 端末情報の取得に失敗しました\n",
         "CQvsScSelectInit::ScSelectOpen : 環境ファイルの読み込み失敗の為、処理継続不可"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(strFolder);
        // LogText reads every file in the folder, so a log left by the case before could satisfy
        // this case's checks. The report has to go as well, because the host appends to it.
        std::filesystem::remove_all(m_strRoot + "/log");
        std::filesystem::remove(m_strRoot + "/report.txt");
        std::filesystem::create_directories(strFolder);
        std::filesystem::create_directories(m_strRoot + "/log");
        const auto write = [&](const char* pszName, const std::string& strText) {
            std::ofstream(strFolder + "/" + pszName, std::ios::binary) << strText;
        };
        write("CptSystem.Env", c.env);
        // The variant picks the window: 2 gives 510, 3 gives 511, 4 gives 512 and 5 gives 513. The
        // file starts with the UTF-8 byte order mark.
        write("CptSystem.ini", std::string("\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=") + c.variant +
                                   "\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n");
        write("CptItemLink.ini", "");
        write("SKIN.INI", "");
        write("CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");

        CKwProcess program;
        ASSERT_TRUE(program.CreateProcess(KW_PICKER_HOST_PATH, {KW_PICKER_HOST_PATH}));
        // The host closes its own dialog, so the process should end by itself. One that hangs is
        // ended after 60 seconds and fails the case, but its log is still read and printed.
        const bool bEnded = program.WaitForSingleObject(60000) == WAIT_OBJECT_0;
        if (!bEnded) program.TerminateProcess(1);
        EXPECT_TRUE(bEnded);
        const std::string text = LogText();
        // The whole report is compared, so a second box or window fails too. Nothing was chosen,
        // so the edit's line has no text after the blank.
        EXPECT_EQ(ReadText(m_strRoot + "/report.txt"), c.report + "edit \n") << text;
        EXPECT_NE(text.find("Open QvsScSelect Dialog ..."), std::string::npos) << text;
        EXPECT_NE(text.find("Selected Program Path: \"\""), std::string::npos) << text;
        if (c.logged) { EXPECT_NE(text.find(c.logged), std::string::npos) << text; }
        EXPECT_NE(text.find("メインダイアログを閉じました。"), std::string::npos) << text;
    }
}
#endif
