// The object palette pane as an operator meets it: on a display of the
// test's own, the stored cell of the page is dragged with the mouse from
// the pane onto the caption's canvas and lands there as a new object; a
// drag that ends off the canvas adds nothing. The pane runs on the
// editor's frame over a caption of one rectangle (ObjectPalettePaneShow), which
// reports where its parts are and how many objects the caption holds.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ObjectPalettePaneOnDisplay : public CHostOnDisplayTest {
protected:
    std::string State(const char* pszName) const
    {
        std::ifstream in(File("state.txt"));
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.rfind(std::string(pszName) + ' ', 0) == 0) return strLine.substr(std::strlen(pszName) + 1);
        return {};
    }
    bool WaitState(const char* pszName, const std::string& strValue, int nMs = 10000)
    {
        return m_x.WaitFor([&] { return State(pszName) == strValue; }, nMs);
    }
    // A drag by the mouse from one point to another in steps.
    void DragTo(QPoint from, QPoint to)
    {
        m_x.Press(from.x(), from.y());
        constexpr int nSteps = 10;
        for (int i = 1; i <= nSteps; ++i)
            m_x.MoveTo(from.x() + (to.x() - from.x()) * i / nSteps, from.y() + (to.y() - from.y()) * i / nSteps);
        m_x.Release();
    }
};

TEST_F(ObjectPalettePaneOnDisplay, CellDraggedOntoTheCanvasBecomesAnObject)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_OBJECT_PALETTE_PANE_SHOW_PATH),
                                     {u"ObjectPalettePaneShow", CString(m_strRoot.c_str())}));
    CHostRects parts;
    ASSERT_TRUE(WaitForRects("state.txt", "canvas", parts)) << Shot("pane");
    ASSERT_TRUE(WaitState("tabs", "1")) << Shot("tabs");
    ASSERT_TRUE(WaitState("objects", "1")) << Shot("start");
    Shot("opened");

    const QPoint cell = Centre(parts["image0"]);
    // Off the canvas: above the frame's client area, in the pane's column.
    const QPoint off(cell.x(), parts["image0"].bottom() + 150);
    DragTo(cell, off);
    EXPECT_FALSE(WaitState("objects", "2", 1500)) << Shot("off");

    // A drag the just-activated pane lost is given again.
    const QPoint on = Centre(parts["canvas"]);
    bool bDropped = false;
    for (int nTry = 0; nTry < 3 && !bDropped; ++nTry) {
        DragTo(cell, on);
        bDropped = WaitState("objects", "2", 3000);
    }
    ASSERT_TRUE(bDropped) << Shot("dropped");
    Shot("dropped");
}

} // namespace
