// The NEXT title dialog on a display, driven with the mouse as an operator
// does: two line boxes checked and "ＯＫ" pressed write the programme
// master's NEXT flags and end the dialog with 1. The host
// (NextTitleDlgShow) reports the places and the result.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class NextTitleDlgOnDisplay : public CHostOnDisplayTest {
protected:
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
    // The box's picture, at its left end: the skin's blue once checked.
    bool LooksChecked(const QRect& rc)
    {
        const QRgb c = ScreenAt(QPoint(rc.left() + rc.height() / 2, rc.center().y()));
        return qBlue(c) > 150 && qRed(c) < 60;
    }
    std::string Master() const
    {
        std::ifstream in(m_strRoot + "/root/D/DATA/P1/QVS.MST", std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

} // namespace

TEST_F(NextTitleDlgOnDisplay, CheckedLinesAreWrittenToTheMaster)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_NEXT_TITLE_DLG_SHOW_PATH),
                                     {u"NextTitleDlgShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("next title");
    Shot("before");
    for (const char* pszBox : {"t2a", "t3b"}) {
        EXPECT_FALSE(LooksChecked(dialog[pszBox])) << pszBox;
        ClickAt(dialog[pszBox]);
        ASSERT_TRUE(m_x.WaitFor([&] { return LooksChecked(dialog[pszBox]); }, 10000)) << Shot(pszBox);
    }
    Shot("checked");
    ClickAt(dialog["ok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 1; }, 10000)) << Shot("after ok");
    EXPECT_EQ(Result(), std::vector<int>{1});
    // T1A, T1B, T2A, T2B, T3A, T3B, T4A, T4B.
    EXPECT_NE(Master().find("NextTitleFlag=1,0,1,0,0,1,0,0"), std::string::npos) << Master();
}
