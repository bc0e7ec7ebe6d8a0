// The arrow pad as an operator meets it over a caption in the editor's
// frame: arrow keys typed in the pad turn the text by the small and (with
// Ctrl) the large step, Ctrl+Z typed there undoes through the frame, a
// button steps too; clicking the canvas hides the pad, and the next run
// of the program opens it where it was left. The host (ArrowPadShow)
// opens and moves the pad on request and reports what it shows.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ArrowPadOnDisplay : public CHostOnDisplayTest {
protected:
    std::map<std::string, std::vector<int>> State() const { return ReadHostValues(File("state.txt")); }
    bool WaitForValue(const char* pszName, int nValue)
    {
        return m_x.WaitFor([&] {
            const auto state = State();
            return state.count(pszName) != 0 && state.at(pszName).front() == nValue;
        }, 10000);
    }
    bool Start(CKwProcess& process)
    {
        return process.CreateProcess(CString(KW_ARROW_SHOW_PATH), {u"ArrowPadShow", CString(m_strRoot.c_str())}) &&
               m_x.WaitFor([&] { return State().count("canvas") != 0; });
    }
    // Asks the host to open the pad, as the view's command does.
    bool Open()
    {
        std::ofstream(File("open")).put('1');
        return WaitForValue("pad", 1) &&
               m_x.WaitFor([&] { return State().count("up") != 0 && IsActive("文字列回転・歪み"); });
    }
    QRect PadFrame() const
    {
        const std::vector<int> v = State()["pad"];
        return v.size() == 5 ? QRect(v[1], v[2], v[3], v[4]) : QRect();
    }
};

TEST_F(ArrowPadOnDisplay, KeysAndButtonsStepUndoReachesTheFrameAndThePadReopensWhereItWasLeft)
{
    // The first run ends inside the test; the fixture ends the second.
    CKwProcess first;
    struct CEnd {
        CKwProcess& p;
        ~CEnd()
        {
            if (p.WaitForSingleObject(0) == WAIT_TIMEOUT) {
                p.TerminateProcess(9);
                p.WaitForSingleObject(10000);
            }
        }
    } end{first};
    ASSERT_TRUE(Start(first)) << Shot("start");
    ASSERT_TRUE(Open()) << Shot("open");

    // Mode 0 on a horizontal text: up turns it by the step.
    m_x.Key("Up");
    EXPECT_TRUE(WaitForValue("rotation", 1)) << Shot("up");
    m_x.Key("Up", {"Control_L"});
    EXPECT_TRUE(WaitForValue("rotation", 11)) << Shot("ctrl-up");
    m_x.Key("z", {"Control_L"});
    EXPECT_TRUE(WaitForValue("rotation", 1)) << Shot("undo");
    const std::vector<int> up = State()["up"];
    ASSERT_EQ(up.size(), 4u);
    m_x.Click(up[0] + up[2] / 2, up[1] + up[3] / 2);
    EXPECT_TRUE(WaitForValue("rotation", 2)) << Shot("button");
    Shot("pad");

    // Put elsewhere (the host moves it, as a drag by its title bar would),
    // then left for the canvas: the pad hides.
    const QRect before = PadFrame();
    std::ofstream(File("move")) << before.x() + 200 << ' ' << before.y() + 100;
    ASSERT_TRUE(m_x.WaitFor([&] { return PadFrame().x() >= before.x() + 150; }, 10000)) << Shot("moved");
    const QRect moved = PadFrame();
    const std::vector<int> canvas = State()["canvas"];
    ASSERT_EQ(canvas.size(), 4u);
    m_x.Click(canvas[0] + canvas[2] / 2, canvas[1] + canvas[3] / 2);
    EXPECT_TRUE(WaitForValue("pad", 0)) << Shot("hidden");

    // The next run opens it at the stored place.
    first.TerminateProcess(9);
    first.WaitForSingleObject(10000);
    std::filesystem::remove(File("state.txt"));
    ASSERT_TRUE(Start(m_show)) << Shot("restart");
    ASSERT_TRUE(Open()) << Shot("reopen");
    const QRect again = PadFrame();
    // Qt places a window restored before the window manager framed it by
    // its client corner, so on X11 it may come back lower by at most the
    // title bar.
    EXPECT_NEAR(again.x(), moved.x(), 4) << Shot("reopened");
    EXPECT_GE(again.y(), moved.y() - 4) << Shot("reopened");
    EXPECT_LE(again.y(), moved.y() + 30) << Shot("reopened");
    EXPECT_GT(again.x(), before.x() + 150) << Shot("reopened");
}

} // namespace
