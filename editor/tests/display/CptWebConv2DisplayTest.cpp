// The command server on a display of the test's own: it comes up
// minimised, answers a WM_COPYDATA request with its journal line in the
// list, comes to the front with Alt+Tab and is closed by Alt+F4, ending
// its process.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"

namespace {

BOOL StopAtServer(HWND hWnd, LPARAM lParam)
{
    if (GetProp(hWnd, u"CptWebConv2") == 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

class CptWebConv2OnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    CptWebConv2OnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        // The test and the server reach each other's message targets here.
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        std::filesystem::create_directories(m_strRoot + "/program");
        SaveEnv("KW_PROGRAM_DIR", m_strRoot + "/program/");
        SaveEnv(kw::kObjectNamespaceVariable, "display-webconv2-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1280, 800)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        if (m_server.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_server.TerminateProcess(9);
            m_server.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }
    std::optional<CXWindow> Server()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_server.GetProcessId()) && w.title.find("ＱＶＯ変換 Ver.") == 0) return w;
        return std::nullopt;
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    CXSession m_x;
    CKwProcess m_server;
};

TEST_F(CptWebConv2OnDisplay, MinimisedAnswersARequestAndClosesByTheKeyboard)
{
    ASSERT_TRUE(m_server.CreateProcess(CString(KW_CPTWEBCONV2_PATH), {CString(u"CptWebConv2")}));
    ASSERT_TRUE(m_x.WaitFor([&] { return Server().has_value(); })) << Shot("start");
    // Minimised after start-up: every channel thread runs.
    EXPECT_TRUE(m_x.WaitFor([&] { return Server()->hidden; }, 10000)) << Shot("minimised");

    HWND hServer = nullptr;
    ASSERT_TRUE(m_x.WaitFor([&] {
        EnumWindows(StopAtServer, reinterpret_cast<LPARAM>(&hServer));
        return hServer != nullptr;
    }, 10000));
    COPYDATASTRUCT data{99, 0, nullptr};
    DWORD_PTR nResult = 7;
    ASSERT_NE(SendMessageTimeout(hServer, WM_COPYDATA, 0x2001, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 20000,
                                 &nResult), 0);
    EXPECT_EQ(nResult, 0u);   // not a request it serves

    // Alt+Tab brings it back; its list shows the request's line on grey.
    // Pressed again when the window manager, having handled it, left the
    // window minimised.
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Key("Tab", {"Alt_L"});
        if (m_x.SettleWindowManager() && Server()->hidden) return false;
        return m_x.WaitFor([&] { return !Server()->hidden; }, 2000);
    }, 15000)) << Shot("restore");
    ASSERT_TRUE(m_x.WaitFor([&] {
        const QRect client = Server()->client;
        const QImage screen = m_x.Grab();
        // The first row holds the line; below the rows, the list's grey.
        const QPoint row = client.topLeft() + QPoint(client.width() * 9 / 10, 7);
        const QPoint below = client.topLeft() + QPoint(client.width() / 2, client.height() * 3 / 5);
        return (screen.pixel(row) & 0xFFFFFFu) == 0x3C3C3Cu && (screen.pixel(below) & 0xFFFFFFu) == 0x555555u;
    }, 10000)) << Shot("grey");
    Shot("restored");
    const CXWindow shown = *Server();
    EXPECT_GT(shown.client.width(), 300);

    // Enter and Escape leave it open; Alt+F4 ends the server.
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(shown.client.left() + 20, shown.client.top() + 20);
        return m_x.ActiveWindow() == Server()->id;
    }, 10000)) << Shot("focus");
    m_x.Key("Escape");
    m_x.Key("Return");
    EXPECT_EQ(m_server.WaitForSingleObject(1000), WAIT_TIMEOUT) << Shot("after escape");
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Key("F4", {"Alt_L"});
        return m_server.WaitForSingleObject(2000) == WAIT_OBJECT_0;
    }, 12000)) << Shot("closing");
    DWORD dwExit = 99;
    m_server.GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);
}

} // namespace
