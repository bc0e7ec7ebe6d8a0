// The programme dialog on a display, driven as an operator does: clicks
// on the tab strip switch the pages, a typed name and "ＯＫ" end the
// dialog with the programme saved on disk; the window shows the dialog's
// caption. The host (ProgrammeDialogShow) reports places, the shown page
// and the result.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ProgrammeDialogOnDisplay : public CHostOnDisplayTest {
protected:
    bool WaitForState(const std::string& strState)
    {
        return m_x.WaitFor([&] { return FirstLine("state.txt") == strState; }, 10000);
    }
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
};

} // namespace

TEST_F(ProgrammeDialogOnDisplay, TabsSwitchPagesAndTheTypedNameIsSaved)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PROGRAMME_DIALOG_SHOW_PATH),
                                     {u"ProgrammeDialogShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("start");
    // The window text is the dialog's own caption, not the program's name.
    CXWindow window{};
    EXPECT_TRUE(m_x.WaitFor([&] { return Window("番組作成", window); }, 5000)) << Shot("caption");
    ASSERT_TRUE(dialog.count("tab2")) << Shot("start");
    // Sound, line settings, data management: a new programme of the plain
    // window opens on data management.
    ASSERT_TRUE(WaitForState("tab 2 6")) << Shot("start") << FirstLine("state.txt");
    Shot("data management");
    ClickAt(dialog["tab0"]);
    ASSERT_TRUE(WaitForState("tab 0 3")) << Shot("sound") << FirstLine("state.txt");
    Shot("sound");
    ClickAt(dialog["tab1"]);
    ASSERT_TRUE(WaitForState("tab 1 4")) << Shot("line settings") << FirstLine("state.txt");
    Shot("line settings");

    ClickAt(dialog["name"]);
    const QImage blank = m_x.Grab().copy(dialog["name"]);
    m_x.Type("Show1");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().copy(dialog["name"]) != blank; }, 10000)) << Shot("named");
    Shot("named");
    ClickAt(dialog["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 2; }, 20000)) << Shot("saved");
    EXPECT_EQ(Result(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/root/D/DATA/Show1/QVS.MST"));
}
