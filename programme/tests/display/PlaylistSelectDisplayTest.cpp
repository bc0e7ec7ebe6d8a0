// The playlist selection window on a display, opened by the engine and
// driven with the mouse as an operator does: a programme folder opened in
// the tree, dragged onto the other location's root (copied there), then a
// broadcast chosen with a double click in the list; the engine hands back
// its path. The host (PlaylistSelectShow) reports the places and the path.

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PlaylistSelectOnDisplay : public CHostOnDisplayTest {
protected:
    // The rows as the host last wrote them, once the key is among them.
    bool WaitForRow(const char* pszKey, CHostRects& rects) { return WaitForRects("dialog.txt", pszKey, rects); }
    QPoint TextOf(const QRect& rc) const { return QPoint(rc.left() + 60, rc.center().y()); }
};

} // namespace

TEST_F(PlaylistSelectOnDisplay, DragsAProgrammeAndChoosesABroadcast)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PLAYLIST_SELECT_SHOW_PATH),
                                     {u"PlaylistSelectShow", CString(m_strRoot.c_str())}));
    CHostRects rows;
    ASSERT_TRUE(WaitForRow("Main", rows)) << Shot("window");
    Shot("opened");
    // A double click on the location opens it.
    const QPoint ptMain = TextOf(rows["Main"]);
    m_x.Click(ptMain.x(), ptMain.y());
    m_x.Click(ptMain.x(), ptMain.y());
    ASSERT_TRUE(WaitForRow("Main/P1", rows)) << Shot("main opened");
    ASSERT_TRUE(rows.count("Sub"));
    // P1 dragged onto the other location's root.
    const QPoint ptP1 = TextOf(rows["Main/P1"]), ptSub = TextOf(rows["Sub"]);
    m_x.Press(ptP1.x(), ptP1.y());
    for (int i = 1; i <= 10; ++i)
        m_x.MoveTo(ptP1.x() + (ptSub.x() - ptP1.x()) * i / 10, ptP1.y() + (ptSub.y() - ptP1.y()) * i / 10);
    Shot("dragging");
    m_x.Release();
    ASSERT_TRUE(m_x.WaitFor([&] { return std::filesystem::exists(m_strRoot + "/root/D/SUB/P1/B1/EventEx.Dat"); },
                            20000))
        << Shot("after drop");
    // P1 selected: its broadcast is chosen with a double click in the list.
    ASSERT_TRUE(WaitForRow("Main/P1", rows));
    m_x.Click(TextOf(rows["Main/P1"]).x(), TextOf(rows["Main/P1"]).y());
    ASSERT_TRUE(WaitForRow("row0", rows)) << Shot("programme selected");
    Shot("broadcasts");
    const QPoint ptRow = TextOf(rows["row0"]);
    m_x.Click(ptRow.x(), ptRow.y());
    m_x.Click(ptRow.x(), ptRow.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 1; }, 20000)) << Shot("after double click");
    EXPECT_EQ(Result(), std::vector<int>{1});
    EXPECT_EQ(FirstLine("path.txt"), "D:\\DATA\\P1\\B1\\");
}
