// A window output's picture on a display of the test's own: the view
// shows the caption scaled into its rectangle, its transparent part black.
// The view runs alone (RenderViewShow).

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

} // namespace
