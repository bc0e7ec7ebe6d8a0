// The playout engine's preview window on a display of the test's own: a
// drag of its bottom edge makes it wider, a drag of its corner to the side
// taller,
// the client always 16:9 and its owner told each new client
// (VideoPreviewShow).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class VideoPreviewOnDisplay : public CHostOnDisplayTest {
protected:
    bool Window(CXWindow& found)
    {
        for (const CXWindow& w : m_x.Clients())
            if (w.title == "Lumora Preview") {
                found = w;
                return true;
            }
        return false;
    }
    // The client the owner was told last.
    QSize Told() const
    {
        std::ifstream in(File("state.txt"));
        std::string strKey;
        int w = 0, h = 0;
        in >> strKey >> w >> h;
        return strKey == "client" ? QSize(w, h) : QSize();
    }
    // Drags from a point of the frame by an offset in four steps, each
    // waited on until the owner hears of a new client, as a hand moves
    // slower than the window follows; given again only while the client
    // keeps its size (a press the window manager lost). The client once
    // settled.
    bool DragTo(const std::function<QPoint(const QRect&)>& fnFrom, const QPoint& by,
                const std::function<bool(const QRect&)>& fnDone, QRect& client)
    {
        for (int nTry = 0; nTry < 3; ++nTry) {
            // Where the window is now: the window manager may have placed
            // it anew since it was last read.
            CXWindow now;
            if (!Window(now)) return false;
            Reactivate("Lumora Preview");
            const QPoint from = fnFrom(now.frame);
            m_x.Press(from.x(), from.y());
            for (int i = 1; i <= 4; ++i) {
                const QSize told = Told();
                CXWindow was, moved;
                Window(was);
                m_x.MoveTo(from.x() + by.x() * i / 4, from.y() + by.y() * i / 4);
                // The window manager's first motion of a drag starts the
                // resize and resizes nothing.
                if (m_x.SettleWindowManager() && Window(moved) && moved.client == was.client) continue;
                m_x.WaitFor([&] { return Told() != told; }, 2000);
            }
            m_x.Release();
            CXWindow w;
            if (m_x.WaitFor([&] { return Window(w) && fnDone(w.client) && Told() == w.client.size(); }, 8000)) {
                client = w.client;
                return true;
            }
            // A drag that moved the edge is not given again.
            if (Window(w) && w.client.size() != now.client.size()) return false;
        }
        return false;
    }
};

bool IsSixteenByNine(const QRect& rc) { return rc.height() == rc.width() * 9 / 16; }

// The client's picture scaled to it: blue left of the middle, grey right.
bool ShowsThePicture(const QImage& screen, const QRect& client)
{
    const QPoint left(client.left() + client.width() / 4, client.center().y());
    const QPoint right(client.left() + client.width() * 3 / 4, client.center().y());
    return (screen.pixel(left) & 0xFFFFFF) == 0x2040E0 && (screen.pixel(right) & 0xFFFFFF) == 0x808080;
}

TEST_F(VideoPreviewOnDisplay, DraggedEdgesKeepTheClientSixteenByNine)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_VIDEO_PREVIEW_SHOW_PATH), {u"VideoPreviewShow", CString(m_strRoot.c_str())}));
    CXWindow w;
    ASSERT_TRUE(m_x.WaitFor([&] { return Window(w) && Told() == QSize(480, 270); })) << Shot("shown");
    Shot("shown");
    const QRect start = w.client;
    ASSERT_EQ(start.size(), QSize(480, 270));

    // The bottom edge, 90 pixels down: the width follows the height.
    QRect client;
    ASSERT_TRUE(DragTo([](const QRect& rc) { return QPoint(rc.center().x(), rc.bottom() - 1); }, QPoint(0, 90),
                       [&](const QRect& rc) { return rc.height() > start.height() && IsSixteenByNine(rc); }, client))
        << Shot("bottom");
    EXPECT_TRUE(m_x.WaitFor([&] { return ShowsThePicture(m_x.Grab(), client); }, 5000)) << Shot("scaled");
    Shot("bottom edge dragged");
    EXPECT_GT(client.width(), start.width());
    EXPECT_NEAR(client.height(), start.height() + 90, 2);

    // The bottom right corner's grip, 160 pixels to the right: the height
    // follows the width.
    ASSERT_TRUE(Window(w));
    const QRect before = w.client;
    ASSERT_TRUE(DragTo([](const QRect& rc) { return QPoint(rc.right() - 5, rc.bottom() - 1); }, QPoint(160, 0),
                       [&](const QRect& rc) { return rc.width() > before.width() && IsSixteenByNine(rc); }, client))
        << Shot("corner");
    EXPECT_TRUE(m_x.WaitFor([&] { return ShowsThePicture(m_x.Grab(), client); }, 5000)) << Shot("scaled");
    Shot("corner dragged");
    EXPECT_NEAR(client.width(), before.width() + 160, 2);
    EXPECT_GT(client.height(), before.height());
}

} // namespace
