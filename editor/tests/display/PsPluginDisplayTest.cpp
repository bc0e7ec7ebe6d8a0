// The filter plug-in list as an operator meets it on a display of the
// test's own: the second line (a filter, shown by its PiPL name) clicked,
// then OK, which hands its path back. The dialog runs alone (PsPluginShow).

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PsPluginOnDisplay : public CHostOnDisplayTest {
protected:
    int Selected() const
    {
        std::ifstream in(File("state.txt"));
        int n = -2;
        in >> n;
        return n;
    }
};

TEST_F(PsPluginOnDisplay, TheFilterClickedThenOkIsChosen)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PSPLUGIN_SHOW_PATH), {u"PsPluginShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("プラグイン選択"); })) << Shot("active");
    Shot("opened");

    // A click the just-activated window lost is given again.
    const QPoint line = Centre(dialog["line2"]);
    bool bSelected = false;
    for (int nTry = 0; nTry < 3 && !bSelected; ++nTry) {
        ASSERT_TRUE(Reactivate("プラグイン選択")) << Shot("reactivate");
        m_x.Click(line.x(), line.y());
        SettleShow();
        bSelected = m_x.WaitFor([&] { return Selected() == 1; }, 3000);
    }
    ASSERT_TRUE(bSelected) << Shot("selected");
    Shot("selected");

    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() >= 2; })) << Shot("ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 1}));   // IDOK, the filter's path
}

} // namespace
