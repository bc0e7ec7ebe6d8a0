// A playout engine's own windows on a display of the test's own: the
// engine connected to the window device without a window shows "Lumora
// Preview" painting its output, and renders at the size the preview's
// corner is dragged to; the file device's host stays hidden; the debug
// window shows; the disconnect takes the windows away (PlayoutEngineShow).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PlayoutEngineOnDisplay : public CHostOnDisplayTest {
protected:
    // The renderer's newest frame and the file engine's host window.
    struct CState {
        QSize frame;
        int nRender = -1, nRenderShown = -1;
    };
    CState State() const
    {
        std::istringstream in(FirstLine("state.txt"));
        std::string strFrame, strRender;
        CState s;
        int w = 0, h = 0;
        if (in >> strFrame >> w >> h >> strRender >> s.nRender >> s.nRenderShown) s.frame = QSize(w, h);
        return s;
    }
    // The client's picture scaled to it: blue left of the middle, grey right.
    bool ShowsThePicture(const QRect& client)
    {
        const QImage screen = m_x.Grab();
        const QPoint left(client.left() + client.width() / 4, client.center().y());
        const QPoint right(client.left() + client.width() * 3 / 4, client.center().y());
        return (screen.pixel(left) & 0xFFFFFF) == 0x2040E0 && (screen.pixel(right) & 0xFFFFFF) == 0x808080;
    }
};

TEST_F(PlayoutEngineOnDisplay, WindowDevicePreviewPaintsTheOutputAndTheDisconnectTakesItAway)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PLAYOUT_ENGINE_SHOW_PATH),
                                     {u"PlayoutEngineShow", CString(m_strRoot.c_str())}));
    CXWindow preview, debug;
    ASSERT_TRUE(m_x.WaitFor([&] { return Window("Lumora Preview", preview) && State().nRender == 1; }))
        << Shot("shown");
    ASSERT_TRUE(m_x.WaitFor([&] { return Window("出力デバッグ", debug); })) << Shot("debug");
    EXPECT_TRUE(m_x.WaitFor([&] { return Window("Lumora Preview", preview) && ShowsThePicture(preview.client); }, 5000))
        << Shot("picture");
    Shot("preview and debug window");
    EXPECT_EQ(State().nRenderShown, 0) << "the file output's host is never shown";

    // The corner's grip dragged to the right: the engine renders at the new
    // 16:9 client, which shows the picture scaled to it.
    const QRect before = preview.client;
    QRect client;
    for (int nTry = 0; nTry < 3 && client.width() <= before.width(); ++nTry) {
        Reactivate("Lumora Preview");
        ASSERT_TRUE(Window("Lumora Preview", preview));
        const QPoint from(preview.frame.right() - 5, preview.frame.bottom() - 1);
        m_x.Press(from.x(), from.y());
        for (int i = 1; i <= 4; ++i) {
            const QSize frame = State().frame;
            CXWindow was, moved;
            Window("Lumora Preview", was);
            m_x.MoveTo(from.x() + 40 * i, from.y());
            // The window manager's first motion of a drag starts the resize
            // and resizes nothing.
            if (m_x.SettleWindowManager() && Window("Lumora Preview", moved) && moved.client == was.client) continue;
            m_x.WaitFor([&] { return State().frame != frame; }, 2000);
        }
        m_x.Release();
        CXWindow w;
        if (m_x.WaitFor([&] {
                return Window("Lumora Preview", w) && w.client.width() > before.width() &&
                       w.client.height() == w.client.width() * 9 / 16 && State().frame == w.client.size();
            }, 8000))
            client = w.client;
    }
    ASSERT_GT(client.width(), before.width()) << Shot("dragged");
    EXPECT_TRUE(m_x.WaitFor([&] { return ShowsThePicture(client); }, 5000)) << Shot("scaled");
    Shot("corner dragged");

    { std::ofstream(File("disconnect.txt")) << "1\n"; }
    ASSERT_TRUE(m_x.WaitFor([&] { return !Result().empty(); }, 10000)) << Shot("disconnect");
    EXPECT_EQ(Result(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("Lumora Preview") && IsGone("出力デバッグ"); }, 5000))
        << Shot("gone");
    Shot("disconnected");
}

} // namespace
