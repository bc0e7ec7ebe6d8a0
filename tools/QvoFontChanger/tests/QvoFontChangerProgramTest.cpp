// The program as a second process: it starts on the folder it is given,
// with its log under the system environment's log folder, and reads its
// server folder settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"

namespace {

class QvoFontChangerProgram : public CTempRootTest {
protected:
    std::string LogText() const
    {
        std::string text;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_strRoot + "/log", ec)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string wide(bytes.size() / 2, u'\0');
            std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
            text += entry.path().filename().string() + "\n" + CString(wide).ToUtf8();
        }
        return text;
    }
};

} // namespace

TEST_F(QvoFontChangerProgram, StartsOnTheGivenFolderWithItsLog)
{
    kwtest::UseTestRuntimeFolder();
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
    for (int i = 0; i < 400; ++i) {
        text = LogText();
        if (text.find("CptWebConv2Path = \"/srv/cwc\"") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    program.TerminateProcess(1);
    EXPECT_NE(text.find("QvoFontChanger-"), std::string::npos) << text;   // the file's name
    EXPECT_NE(text.find("QvoFontChanger 起動. [Version 5.0.0.1]"), std::string::npos) << text;
    EXPECT_NE(text.find("Setting [CaptoInProgram] CptWebConv2Path = \"\""), std::string::npos) << text;
    EXPECT_NE(text.find("Setting [TemplateQvo] CptWebConv2Path = \"/srv/cwc\""), std::string::npos) << text;
}
