// The font replacer on a display of the test's own, as the editor's
// template pane starts it: the folder it was given stands in the folder
// edit, programme mode is hidden, and the window manager's close ends it
// with its end line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/CodePage.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

constexpr const char* s_pszTitle = "フォント置換ツール";

} // namespace

class QvoFontChangerOnDisplay : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run", "logs", "tmpl"})
            std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        const std::string strProgram = m_strRoot + "/program/";
        std::ofstream(strProgram + "CptSystem.Env", std::ios::binary)
            << "SetQvsLogFolder=" << m_strRoot << "/logs\r\nSetQvsLogType=1\r\n";
        SaveEnv("KW_PROGRAM_DIR", strProgram);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "qvodisplay-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1280, 1024)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        if (m_program.GetProcessId() != 0 && m_program.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_program.TerminateProcess(9);
            m_program.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }
    std::optional<CXWindow> Dialog()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_program.GetProcessId()) && w.title == s_pszTitle) return w;
        return std::nullopt;
    }

    CXSession m_x;
    CKwProcess m_program;
};

TEST_F(QvoFontChangerOnDisplay, StartsOnTheTemplateFolderAndClosesByTheWindowManager)
{
    const CString strFolder((m_strRoot + "/tmpl/").c_str());
    ASSERT_TRUE(m_program.CreateProcess(CString(KW_QVOFONTCHANGER_PATH), {u"QvoFontChanger", strFolder}));
    ASSERT_TRUE(m_x.WaitFor([&] { return Dialog().has_value(); })) << Shot("dialog");
    Shot("qvofontchanger-folder");
    m_x.CloseWindow(Dialog()->id);
    ASSERT_EQ(m_program.WaitForSingleObject(30000), WAIT_OBJECT_0) << Shot("close");
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(m_strRoot + "/logs")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::u16string wide(bytes.size() / 2, u'\0');
        std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
        text += CString(wide).ToUtf8();
    }
    EXPECT_NE(text.find("メインダイアログを閉じました。"), std::string::npos) << text;
}
