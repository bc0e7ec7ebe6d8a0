// The movie maker on a display of the test's own, over the real render
// library: its window shows the write's progress, and Cancel pressed by
// the mouse asks first; confirmed by the keyboard, the write stops and the
// program ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"
#include "tools/smalltools/tests/WipeCaption.h"

namespace {

class VyrMovieMakerOnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    VyrMovieMakerOnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        CTempRootTest::SetUp();
        std::filesystem::create_directories(m_strRoot + "/run");
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        // The library beside the program, as the render library starts it.
        ::unsetenv("KW_PROGRAM_DIR");
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "display-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        SaveEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_strRoot + "/no-bus");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1000, 700)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        if (m_maker.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_maker.TerminateProcess(9);
            m_maker.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }
    std::vector<CXWindow> Windows()
    {
        std::vector<CXWindow> mine;
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_maker.GetProcessId()) && w.title == "VyrMovieMaker" && !w.hidden)
                mine.push_back(w);
        return mine;
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    CXSession m_x;
    CKwProcess m_maker;
};

TEST_F(VyrMovieMakerOnDisplay, TheProgressRunsAndCancelAsksFirst)
{
    const std::string strQvo = WriteWipeCaption(Root());
    ASSERT_FALSE(strQvo.empty());
    const std::string strMovie = Root() + "/long.mov";
    std::vector<CString> args{CString(KW_VYRMOVIEMAKER_PATH), CString(strQvo.c_str()), CString(strMovie.c_str()),
                              CString(u"20000")};
    for (int i = 0; i < 10; ++i) args.emplace_back(u"0");
    args.emplace_back(u"0");
    ASSERT_TRUE(m_maker.CreateProcess(CString(KW_VYRMOVIEMAKER_PATH), args));
    ASSERT_TRUE(m_x.WaitFor([&] { return Windows().size() == 1; })) << Shot("start");
    const CXWindow dialog = Windows().front();
    // The writer writes: the movie grows on the disk, beside its name
    // until it is whole.
    ASSERT_TRUE(m_x.WaitFor([&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Root(), ec))
            if (e.path().filename().string().rfind(".long.mov.kwtmp-", 0) == 0 &&
                std::filesystem::file_size(e.path(), ec) > 100000 && !ec)
                return true;
        return false;
    }, 60000)) << Shot("writing");
    Shot("writing");

    // Cancel, the button's middle in the dialog's lower row: the question
    // comes, and the program goes on until it is answered.
    const QPoint cancel(dialog.client.left() + dialog.client.width() / 2,
                        dialog.client.top() + dialog.client.height() * 40 / 52);
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(cancel.x(), cancel.y());
        return m_x.WaitFor([&] { return Windows().size() == 2; }, 2000);
    }, 20000)) << Shot("cancel");
    Shot("question");
    EXPECT_EQ(m_maker.WaitForSingleObject(0), DWORD(WAIT_TIMEOUT));
    // The question leaves the counter in sight, and its frame is as wide
    // as the dialog's, whose title shows whole.
    for (const CXWindow& w : Windows()) {
        if (w.id == dialog.id) continue;
        const QRect counter(dialog.client.left(), dialog.client.top(), dialog.client.width(),
                            dialog.client.height() * 18 / 52);
        EXPECT_FALSE(w.frame.intersects(counter)) << Shot("question-covers");
        EXPECT_GE(w.frame.width(), dialog.frame.width()) << Shot("question-narrow");
    }

    // Enter takes the question's OK: the write stops, the cancelled movie
    // is deleted, and the program ends with 0.
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Key("Return");
        return m_maker.WaitForSingleObject(2000) == WAIT_OBJECT_0;
    }, 30000)) << Shot("confirm");
    DWORD dwExit = 99;
    m_maker.GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);
    EXPECT_FALSE(std::filesystem::exists(strMovie));
    for (const auto& e : std::filesystem::directory_iterator(Root()))
        EXPECT_EQ(e.path().filename().string().find(".kwtmp-"), std::string::npos) << e.path();
}

} // namespace
