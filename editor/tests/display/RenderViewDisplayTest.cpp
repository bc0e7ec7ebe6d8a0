// A window output's picture on a display of the test's own: the view
// shows the caption scaled into its rectangle, its transparent part black.
// The view runs alone (RenderViewShow), showing the software renderer's
// frames or the 3D renderer's preview.

#include <gtest/gtest.h>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class RenderViewOnDisplay : public CHostOnDisplayTest {};

TEST_F(RenderViewOnDisplay, ShowsTheCaptionScaled)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_RENDER_VIEW_SHOW_PATH), {u"RenderViewShow", CString(m_strRoot.c_str())}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("view.txt", "view", rects)) << Shot("view");
    const QRect view = rects["view"];
    // The box covers x 1/8 to 1/2 and y 1/2 to 5/6 of the frame.
    const auto shown = [&] {
        const QImage screen = m_x.Grab();
        const QRgb box = screen.pixel(view.left() + view.width() * 5 / 16, view.top() + view.height() * 2 / 3);
        const QRgb clear = screen.pixel(view.left() + view.width() * 3 / 4, view.top() + view.height() / 4);
        return (box & 0xFFFFFF) == 0x2060E0 && (clear & 0xFFFFFF) == 0;
    };
    EXPECT_TRUE(m_x.WaitFor(shown, 10000)) << Shot("caption");
    Shot("caption");
}

// The 3D renderer's preview draws the caption into the view's GL surface
// from its own thread; the view shows it with the green safe-area guide.
TEST_F(RenderViewOnDisplay, ShowsTheGLPreviewFrame)
{
    ASSERT_TRUE(
        m_show.CreateProcess(CString(KW_RENDER_VIEW_SHOW_PATH), {u"RenderViewShow", CString(m_strRoot.c_str()), u"gl"}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("view.txt", "view", rects)) << Shot("view");
    const QRect view = rects["view"];
    const auto shown = [&] {
        const QImage screen = m_x.Grab();
        const QRgb box = screen.pixel(view.left() + view.width() * 5 / 16, view.top() + view.height() * 2 / 3);
        const QRgb clear = screen.pixel(view.left() + view.width() * 3 / 4, view.top() + view.height() / 4);
        // The guide's left edge, 154 of 1920 columns in, halfway down.
        bool bGuide = false;
        const int x = view.left() + view.width() * 154 / 1920;
        for (int dx = -2; dx <= 2; ++dx)
            bGuide = bGuide || (screen.pixel(x + dx, view.top() + view.height() / 2) & 0xFFFFFF) == 0x00FF00;
        return (box & 0xFFFFFF) == 0x2060E0 && (clear & 0xFFFFFF) == 0 && bGuide;
    };
    EXPECT_TRUE(m_x.WaitFor(shown, 10000)) << Shot("preview");
    Shot("preview");
}

// Render library 1's preview loop draws its channel's underlay (the
// caption) and the guide straight into the view's surface.
TEST_F(RenderViewOnDisplay, ShowsRenderLibraryOnesPreviewFrame)
{
    ASSERT_TRUE(
        m_show.CreateProcess(CString(KW_RENDER_VIEW_SHOW_PATH), {u"RenderViewShow", CString(m_strRoot.c_str()), u"gl1"}));
    CHostRects rects;
    ASSERT_TRUE(WaitForRects("view.txt", "view", rects)) << Shot("view");
    const QRect view = rects["view"];
    const auto shown = [&] {
        const QImage screen = m_x.Grab();
        const QRgb box = screen.pixel(view.left() + view.width() * 5 / 16, view.top() + view.height() * 2 / 3);
        const QRgb clear = screen.pixel(view.left() + view.width() * 3 / 4, view.top() + view.height() / 4);
        bool bGuide = false;
        const int x = view.left() + view.width() * 154 / 1920;
        for (int dx = -2; dx <= 2; ++dx)
            bGuide = bGuide || (screen.pixel(x + dx, view.top() + view.height() / 2) & 0xFFFFFF) == 0x00FF00;
        return (box & 0xFFFFFF) == 0x2060E0 && (clear & 0xFFFFFF) == 0 && bGuide;
    };
    EXPECT_TRUE(m_x.WaitFor(shown, 10000)) << Shot("preview1");
    Shot("preview1");
}

} // namespace
