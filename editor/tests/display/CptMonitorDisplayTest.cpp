// The preview monitor on a display of the test's own: openbox places it,
// an edge dragged by the mouse keeps its picture 16:9, a second start ends
// at once, and closing it by the keyboard stores its window in the
// operator's profile.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/NamedSegment.h"
#include "platform/Registry.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

// The picture's frame and the button row around it, at 96 dpi.
constexpr int s_nFrameWidth = 2 * 28;
constexpr int s_nFrameHeight = 2 * 26 + 97;

class CptMonitorOnDisplay : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run"}) std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        SaveEnv("KW_PROGRAM_DIR", m_strRoot + "/program/");
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv(kw::kObjectNamespaceVariable, "display-" + std::to_string(::getpid()));
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1600, 1000)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
        SaveEnv("DISPLAY", m_x.DisplayName());
    }
    void TearDown() override
    {
        if (m_monitor.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_monitor.TerminateProcess(9);
            m_monitor.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }
    std::optional<CXWindow> Monitor()
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.pid == static_cast<int>(m_monitor.GetProcessId()) && w.title.find("プレビューモニター") == 0) return w;
        return std::nullopt;
    }
    // The client leaves the 16:9 picture no more than the window manager's
    // rounding of its aspect unused.
    static bool SixteenByNine(const QRect& client)
    {
        const int a = client.width() - s_nFrameWidth, b = client.height() - s_nFrameHeight;
        const int pw = std::min(a, b * 16 / 9), ph = std::min(a * 9 / 16, b);
        return std::abs(pw - a) <= 2 && std::abs(ph - b) <= 2 && std::abs(pw * 9 - ph * 16) <= 16;
    }
    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    CXSession m_x;
    CKwProcess m_monitor;
};

TEST_F(CptMonitorOnDisplay, EdgeDragKeepsSixteenByNineAndClosingStoresTheWindow)
{
    ASSERT_TRUE(m_monitor.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_TRUE(m_x.WaitFor([&] { return Monitor().has_value(); })) << Shot("start");
    // A first start: the minimum size, the picture 16:9.
    ASSERT_TRUE(m_x.WaitFor([&] { return Monitor()->client.width() == 645; })) << Shot("minimum");
    const CXWindow first = *Monitor();
    EXPECT_EQ(first.client.height(), 480) << Shot("minimum");
    EXPECT_TRUE(SixteenByNine(first.client));

    // At (0, 0), where a first start puts it.
    EXPECT_EQ(first.frame.topLeft(), QPoint(0, 0)) << Shot("minimum");

    // The window manager's corner grip dragged to the right: the width
    // grows and the height follows it to 16:9.
    for (int nTry = 0; nTry < 3 && Monitor()->client.width() <= first.client.width() + 100; ++nTry) {
        const CXWindow now = *Monitor();
        const QPoint from(now.frame.right() - 5, now.frame.bottom() - 1);
        m_x.Press(from.x(), from.y());
        for (int i = 1; i <= 4; ++i) {
            const QRect before = Monitor()->client;
            m_x.MoveTo(from.x() + 50 * i, from.y());
            m_x.WaitFor([&] { return Monitor()->client != before; }, 2000);
        }
        m_x.Release();
        m_x.WaitFor([&] { return Monitor()->client.width() > first.client.width() + 100; }, 3000);
    }
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QRect c = Monitor()->client;
        return c.width() > first.client.width() + 100 && SixteenByNine(c);
    }, 10000)) << Shot("dragged") << " client " << Monitor()->client.width() << " x " << Monitor()->client.height();
    const CXWindow dragged = *Monitor();
    EXPECT_GT(dragged.client.height(), first.client.height()) << Shot("dragged");
    Shot("corner dragged");

    // A second start ends at once and leaves the first.
    CKwProcess second;
    ASSERT_TRUE(second.CreateProcess(CString(KW_CPTMONITOR_PATH), {CString(u"CptMonitor")}));
    ASSERT_EQ(second.WaitForSingleObject(10000), WAIT_OBJECT_0);
    DWORD dwSecondExit = 99;
    second.GetExitCodeProcess(&dwSecondExit);
    EXPECT_EQ(dwSecondExit, 0u);
    EXPECT_TRUE(Monitor().has_value());

    // Alt+F4 on the monitor: it closes and stores where it was.
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Click(dragged.client.left() + 10, dragged.client.top() + 10);
        return m_x.ActiveWindow() == Monitor()->id;
    }, 10000)) << Shot("focus");
    // A key pressed while the window manager still moves the focus is
    // lost: pressed again until the monitor has gone.
    ASSERT_TRUE(m_x.WaitFor([&] {
        m_x.Key("F4", {"Alt_L"});
        return m_monitor.WaitForSingleObject(2000) == WAIT_OBJECT_0;
    }, 12000)) << Shot("closing");
    DWORD dwExit = 99;
    m_monitor.GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);
    const CKwAppProfile profile(u"Software\\OVRIN\\CptMonitor");
    EXPECT_NE(profile.GetProfileInt(u"Window", u"show", 0), 0u);
    const int nStoredWidth = static_cast<int>(profile.GetProfileInt(u"Window", u"right", 0)) -
                             static_cast<int>(profile.GetProfileInt(u"Window", u"left", 0));
    EXPECT_GE(nStoredWidth, dragged.client.width());
}

} // namespace
