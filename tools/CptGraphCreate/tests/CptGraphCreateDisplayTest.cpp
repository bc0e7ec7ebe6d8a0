// The graph maker on a display of the test's own, as the editor starts it
// (the graph file alone): the fixed frame, a second start raising the
// minimised first, the version dialog from the menu, and closing by the window manager, which asks first
// only once a template was loaded.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/Process.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

constexpr int s_nScreenWidth = 1600;
constexpr int s_nScreenHeight = 1200;
constexpr const char* s_pszTitle = "CptGraphCreate 5.0.0.1";
constexpr UINT s_nTemplateLoaded = 0x8000 + 0x42;

void WriteUtf16(const std::string& strPath, const std::u16string& text)
{
    std::ofstream(strPath, std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
}

} // namespace

class CptGraphCreateOnDisplay : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run", "logs"})
            std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        const std::string strProgram = m_strRoot + "/program/";
        WriteUtf16(strProgram + "CptSystem.Env",
                   u"SetQvsLogFolder=" + kw::Utf8ToUtf16(m_strRoot + "/logs") + u"\r\nSetQvsLogType=1\r\n");
        WriteUtf16(strProgram + "CptDraw.Env", u"SetCptDrawGrafFile=\r\n");
        SaveEnv("KW_PROGRAM_DIR", strProgram);
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "graphdisplay-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(s_nScreenWidth, s_nScreenHeight)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        for (CKwProcess* p : {&m_first, &m_second}) {
            if (p->GetProcessId() != 0 && p->WaitForSingleObject(0) == WAIT_TIMEOUT) {
                p->TerminateProcess(9);
                p->WaitForSingleObject(10000);
            }
        }
        CTempRootTest::TearDown();
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    bool Start(CKwProcess& process)
    {
        const CString strGraph(m_strRoot + "/graph.qvo");
        return process.CreateProcess(CString(KW_CPTGRAPHCREATE_PATH), {u"CptGraphCreate", strGraph}) != FALSE;
    }
    std::optional<CXWindow> Frame()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_first.GetProcessId()) && w.title == s_pszTitle) return w;
        return std::nullopt;
    }
    std::optional<CXWindow> Question()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_first.GetProcessId()) && w.title != s_pszTitle) return w;
        return std::nullopt;
    }
    // The frame's message target, for the template load the view will
    // report once it lands.
    HWND Target()
    {
        HWND hFound = nullptr;
        m_x.WaitFor([&] {
            hFound = KwFirstWindowOfProcess(m_first.GetProcessId());
            return hFound != nullptr && GetProp(hFound, u"CptGraphCreate") != 0;
        });
        return hFound;
    }
    DWORD ExitOf(CKwProcess& process)
    {
        if (process.WaitForSingleObject(30000) != WAIT_OBJECT_0) return 0xFFFF;
        DWORD dwExit = 0;
        process.GetExitCodeProcess(&dwExit);
        return dwExit;
    }
    void Iconify(unsigned long id)
    {
        Display* pDisplay = XOpenDisplay(m_x.DisplayName().c_str());
        ASSERT_NE(pDisplay, nullptr);
        XIconifyWindow(pDisplay, id, DefaultScreen(pDisplay));
        XCloseDisplay(pDisplay);
    }

    CXSession m_x;
    CKwProcess m_first;
    CKwProcess m_second;
};

TEST_F(CptGraphCreateOnDisplay, FixedFrameIsRaisedBySecondStartAndAsksOnlyAfterATemplate)
{
    ASSERT_TRUE(Start(m_first));
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame().has_value(); })) << Shot("frame");
    const CXWindow frame = *Frame();
    EXPECT_EQ(frame.client.size(), QSize(1280, 1024)) << Shot("size");
    ASSERT_NE(Target(), nullptr);

    // Minimised, it comes back at a second start, which ends at once.
    Iconify(frame.id);
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame() && Frame()->hidden; })) << Shot("iconic");
    ASSERT_TRUE(Start(m_second));
    EXPECT_EQ(ExitOf(m_second), 0u);
    EXPECT_TRUE(m_x.WaitFor([&] { return Frame() && !Frame()->hidden && m_x.ActiveWindow() == frame.id; }))
        << Shot("raised");

    // The version dialog from the Help menu by its keys.
    m_x.Key("h", {"Alt_L"});
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); })) << Shot("help menu");
    m_x.Key("a");
    ASSERT_TRUE(m_x.WaitFor([&] { return Question() && Question()->title == "バージョン情報"; })) << Shot("about");
    m_x.Key("Escape");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Question().has_value(); })) << Shot("about closed");

    // A template loaded: closing asks, and No keeps the frame.
    PostMessage(Target(), s_nTemplateLoaded, 0, 0);
    m_x.CloseWindow(frame.id);
    ASSERT_TRUE(m_x.WaitFor([&] { return Question().has_value(); })) << Shot("question");
    m_x.Key("Escape");
    ASSERT_TRUE(m_x.WaitFor([&] { return !Question().has_value(); })) << Shot("answered no");
    EXPECT_TRUE(Frame().has_value());
    EXPECT_EQ(m_first.WaitForSingleObject(0), static_cast<DWORD>(WAIT_TIMEOUT));
    m_x.CloseWindow(frame.id);
    ASSERT_TRUE(m_x.WaitFor([&] { return Question().has_value(); })) << Shot("question again");
    m_x.Key("Return");
    EXPECT_EQ(ExitOf(m_first), 0u) << Shot("closed");
}

TEST_F(CptGraphCreateOnDisplay, ClosingBeforeATemplateDoesNotAsk)
{
    ASSERT_TRUE(Start(m_first));
    ASSERT_TRUE(m_x.WaitFor([&] { return Frame().has_value(); })) << Shot("frame");
    m_x.CloseWindow(Frame()->id);
    EXPECT_EQ(ExitOf(m_first), 0u) << Shot("closed");
}
