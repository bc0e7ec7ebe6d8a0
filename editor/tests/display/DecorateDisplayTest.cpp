// The decoration editor as an operator meets it: on a display of the
// test's own with a window manager, a size typed and entered, the kind
// chosen from its menu, the board panel opened with the gear and a board
// value entered there, by real mouse and keys. The editor's host reports
// the slot it holds through a file; a failing step leaves its screen in
// the test's output folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "editor/tests/display/DisplayShot.h"
#include "editor/tests/display/XSession.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

class DecorateOnDisplay : public CTempRootTest {
protected:
    // The files on the memory file system: the programs' flushes cost nothing there.
    DecorateOnDisplay() { m_bInMemory = true; }
    void SetUp() override
    {
        CTempRootTest::SetUp();
        for (const char* pszFolder : {"program", "run"}) std::filesystem::create_directories(m_strRoot + "/" + pszFolder);
        std::filesystem::permissions(m_strRoot + "/run", std::filesystem::perms::owner_all);
        SaveEnv("KW_PROGRAM_DIR", m_strRoot + "/program");
        SaveEnv("XDG_RUNTIME_DIR", m_strRoot + "/run");
        SaveEnv("QT_QPA_PLATFORM", "xcb");
        const char* pszDisplay = std::getenv("DISPLAY");
        SaveEnv("DISPLAY", pszDisplay ? pszDisplay : "");
        if (!m_x.Start(1000, 600)) {
            if (m_x.XvfbMissing()) GTEST_SKIP() << "no display for the test: " << m_x.Why();
            FAIL() << m_x.Why();
        }
    }
    void TearDown() override
    {
        if (m_host.WaitForSingleObject(0) == WAIT_TIMEOUT) {
            m_host.TerminateProcess(9);
            m_host.WaitForSingleObject(10000);
        }
        CTempRootTest::TearDown();
    }

    std::string Shot(const std::string& strStep) { return SaveDisplayShot(m_x, KW_DISPLAY_OUTPUT_DIR, strStep); }

    // The host's last report: each line a name and its numbers.
    std::map<std::string, std::vector<int>> State() const
    {
        std::map<std::string, std::vector<int>> state;
        std::ifstream in(m_strState);
        std::string strLine;
        while (std::getline(in, strLine)) {
            std::istringstream line(strLine);
            std::string strName;
            line >> strName;
            for (int n; line >> n;) state[strName].push_back(n);
        }
        return state;
    }
    bool WaitForState(const std::string& strName, const std::vector<int>& values, int nMs = 10000)
    {
        return m_x.WaitFor([&] { return State()[strName] == values; }, nMs);
    }
    // The centre of a control the host placed on the screen.
    QPoint Centre(const std::string& strName)
    {
        const std::vector<int> r = State()[strName];
        if (r.size() != 4) return {};
        return QPoint(r[0] + r[2] / 2, r[1] + r[3] / 2);
    }
    void ClickOn(const std::string& strName)
    {
        const QPoint pt = Centre(strName);
        m_x.Click(pt.x(), pt.y());
    }
    // Clicks into a field until it has the keys, as reported by the host's
    // "focus" line: keys sent before the window manager makes the window
    // active are lost, and a panel lays its rows out only as it first
    // shows, so the field's place is read again for each click.
    bool ClickInto(const std::string& strName, const std::vector<int>& focus, const std::string& strFocus = "focus")
    {
        for (int i = 0; i < 3; ++i) {
            ClickOn(strName);
            if (WaitForState(strFocus, focus)) return true;
        }
        return false;
    }
    void StartHost()
    {
        m_strState = m_strRoot + "/state.txt";
        KW_STARTUPINFO startup;
        startup.strCurrentDirectory = CString(m_strRoot.c_str());
        ASSERT_TRUE(m_host.CreateProcess(CString(KW_DECORATE_HOST_PATH),
                                         {u"editor_decorate_host", CString(m_strState.c_str())}, &startup));
        ASSERT_TRUE(WaitForWindow("装飾エディタ")) << Shot("no window");
        ASSERT_TRUE(WaitForState("slot", {1, 0, 5, 0, 0, 0, 0})) << Shot("no report");
    }
    bool WaitForWindow(const std::string& strTitle)
    {
        return m_x.WaitFor([&] {
            for (const CXWindow& w : m_x.Clients())
                if (w.title == strTitle && !w.client.isEmpty()) return true;
            return false;
        });
    }

    CXSession m_x;
    CKwProcess m_host;
    std::string m_strState;
};

TEST_F(DecorateOnDisplay, AnEdgeBecomesABoardWhosePanelTakesAnOffset)
{
    ASSERT_NO_FATAL_FAILURE(StartHost());

    // A width typed and entered.
    ASSERT_TRUE(ClickInto("size", {1, 0})) << Shot("width field");
    m_x.Key("End");
    m_x.Key("BackSpace");
    m_x.Type("12");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForState("slot", {1, 0, 12, 0, 0, 0, 0})) << Shot("width entered");
    EXPECT_EQ(State()["applies"], std::vector<int>{1});

    // "ボード", the last item of the kind menu under the title.
    ClickOn("kind");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.PopupShown(); }, 10000)) << Shot("kind menu");
    Shot("kind menu");
    m_x.Key("Up");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForState("slot", {3, 0, 12, 12, 0, 0, 0})) << Shot("made a board");

    // The gear opens the board panel over the editor's right part.
    EXPECT_EQ(State()["board"], std::vector<int>{0});
    ClickOn("gear");
    ASSERT_TRUE(WaitForState("board", {1})) << Shot("board panel");
    ASSERT_TRUE(ClickInto("offsetx", {0, 1})) << Shot("offset field");
    m_x.Key("End");
    m_x.Key("BackSpace");
    m_x.Type("-7");
    m_x.Key("Return");
    ASSERT_TRUE(WaitForState("slot", {3, 0, 12, 12, 0, -7, 0})) << Shot("offset entered");
    EXPECT_EQ(State()["board"], std::vector<int>{1});
    Shot("offset entered");
}

TEST_F(DecorateOnDisplay, TheGradationEditorGivesTheEdgeAGradientWithACentre)
{
    ASSERT_NO_FATAL_FAILURE(StartHost());
    // "G" makes the edge's fill a gradation; its preview opens the editor.
    ClickOn("gradbutton");
    ASSERT_TRUE(WaitForState("fill", {2, 1, 0, 50, 50})) << Shot("gradation fill");
    ClickOn("preview");
    ASSERT_TRUE(WaitForState("gradation", {1})) << Shot("gradation editor");
    ASSERT_TRUE(WaitForWindow("グラデーションエディター")) << Shot("gradation window");
    ASSERT_TRUE(WaitForState("gwork", {2, 1, 0, 50, 50})) << Shot("gradation record");

    // A second entry, then the centre dragged to a quarter of the preview.
    ClickOn("gadd");
    ASSERT_TRUE(WaitForState("gwork", {2, 2, 0, 50, 50})) << Shot("entry added");
    const std::vector<int> r = State()["gpreview"];
    ASSERT_EQ(r.size(), 4u);
    const int w = r[2] - 3, h = r[3] - 3;
    const int x = r[0] + 1 + w / 4, y = r[1] + 1 + h * 3 / 4;
    m_x.Drag(r[0] + r[2] / 2, r[1] + r[3] / 2, x, y);
    const int X = (w / 4) * 100 / w, Y = (h * 3 / 4) * 100 / h;
    ASSERT_TRUE(WaitForState("gwork", {2, 2, 1, X, Y})) << Shot("centre dragged");

    // The centre's X typed.
    ASSERT_TRUE(ClickInto("gcentrex", {1}, "gfocus")) << Shot("centre field");
    m_x.Key("End");
    for (int i = 0; i < 4; ++i) m_x.Key("BackSpace");
    m_x.Type("30");
    ASSERT_TRUE(WaitForState("gwork", {2, 2, 1, 30, Y})) << Shot("centre typed");
    Shot("gradation editor");

    // "適用" hands the record over and the editor stays; OK closes it.
    const int nApplies = State()["applies"].at(0);
    ClickOn("gapply");
    ASSERT_TRUE(WaitForState("fill", {2, 2, 1, 30, Y})) << Shot("applied");
    EXPECT_EQ(State()["applies"], std::vector<int>{nApplies + 1});
    EXPECT_EQ(State()["gradation"], std::vector<int>{1});
    ClickOn("gok");
    ASSERT_TRUE(WaitForState("gradation", {0})) << Shot("closed");
    ASSERT_TRUE(WaitForState("applies", {nApplies + 2})) << Shot("closed");
    EXPECT_EQ(State()["fill"], (std::vector<int>{2, 2, 1, 30, Y}));
}

TEST_F(DecorateOnDisplay, TheGradationMarkersInsertDeleteAndThePresetCellSelects)
{
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ClickOn("gradbutton");
    ASSERT_TRUE(WaitForState("fill", {2, 1, 0, 50, 50})) << Shot("gradation fill");
    ClickOn("preview");
    ASSERT_TRUE(WaitForState("gradation", {1})) << Shot("gradation editor");
    ASSERT_TRUE(WaitForWindow("グラデーションエディター")) << Shot("gradation window");
    ASSERT_TRUE(WaitForState("gwork", {2, 1, 0, 50, 50})) << Shot("gradation record");
    ClickOn("gadd");
    ASSERT_TRUE(WaitForState("gpositions", {0, 100})) << Shot("two markers");

    // A double click between the markers, below their boxes, inserts an
    // entry there.
    const std::vector<int> line = State()["gcolorline"], range = State()["glinerange"];
    ASSERT_EQ(line.size(), 4u);
    ASSERT_EQ(range.size(), 2u);
    const auto xAt = [&](int nPos) { return line[0] + range[0] + (range[1] - range[0]) * nPos / 100; };
    const int yFree = line[1] + line[3] - 2;
    // Two clicks a loaded machine spaces too far apart make no double
    // click: they are given again.
    bool bInserted = false;
    for (int nTry = 0; nTry < 3 && !bInserted; ++nTry) {
        m_x.Click(xAt(40), yFree);
        m_x.Click(xAt(40), yFree);
        m_x.SettleClients();
        bInserted = WaitForState("gpositions", {0, 40, 100}, 3000);
    }
    ASSERT_TRUE(bInserted) << Shot("inserted");
    Shot("marker inserted");

    // The new marker dragged below the line is deleted where it is let go.
    const int yMarker = line[1] + line[3] / 2;
    m_x.Drag(xAt(40), yMarker, xAt(40), line[1] + line[3] + 40);
    ASSERT_TRUE(WaitForState("gpositions", {0, 100})) << Shot("dragged away");

    // A preset cell takes the selection.
    ClickOn("gcell3");
    ASSERT_TRUE(WaitForState("gselected", {3})) << Shot("cell selected");
    Shot("preset selected");
    ClickOn("gok");
    ASSERT_TRUE(WaitForState("gradation", {0})) << Shot("closed");
}

} // namespace
