// The style palette page as an operator meets it on a display of the
// test's own: a click selects a cell (its parts turn the selection blue),
// a double click on its lock mark locks it and the page file says so.
// The page runs alone (StylePaletteShow).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class StylePaletteOnDisplay : public CHostOnDisplayTest {
protected:
    // The item line of a cell in the page file, as last written.
    std::string ItemLine(int nCell)
    {
        std::ifstream in(File("page.cdp"), std::ios::binary);
        int nItem = -1;
        for (std::string strLine; std::getline(in, strLine);)
            if (strLine.rfind("PALETTE_ITEM,", 0) == 0 && ++nItem == nCell) return strLine;
        return {};
    }
};

// The selected cell's background, RGB(50, 110, 180).
bool IsSelectedBlue(QRgb c) { return qRed(c) < 70 && qGreen(c) > 95 && qGreen(c) < 125 && qBlue(c) > 165; }

TEST_F(StylePaletteOnDisplay, ClickSelectsACellAndALockMarkDoubleClickLocksIt)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_STYLE_PALETTE_SHOW_PATH),
                                     {u"StylePaletteShow", CString(m_strRoot.c_str())}));
    CHostRects page;
    ASSERT_TRUE(WaitForRects("dialog.txt", "title1", page)) << Shot("page");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("スタイルパレット"); })) << Shot("active");
    Shot("opened");

    // The title's corner shows the selection once the click took; a click
    // the just-activated window lost is given again.
    const QRect title = page["title1"];
    const auto selected = [&] { return IsSelectedBlue(m_x.Grab().pixel(title.left() + 2, title.top() + 2)); };
    bool bSelected = false;
    for (int nTry = 0; nTry < 3 && !bSelected; ++nTry) {
        m_x.Click(title.center().x(), title.center().y());
        SettleShow();
        bSelected = m_x.WaitFor(selected, 3000);
    }
    ASSERT_TRUE(bSelected) << Shot("selected");
    Shot("selected");

    ASSERT_EQ(ItemLine(1).rfind("PALETTE_ITEM,0,", 0), 0u);
    EXPECT_EQ(ItemLine(2).rfind("PALETTE_ITEM,1,", 0), 0u);
    const QRect lock = page["lock1"];
    // Two clicks in a row; a loaded machine that spaced them apart gets
    // them again while the cell is still open.
    const auto locked = [&] { return ItemLine(1).rfind("PALETTE_ITEM,1,", 0) == 0; };
    bool bLocked = false;
    for (int nTry = 0; nTry < 3 && !bLocked; ++nTry) {
        m_x.Click(lock.center().x(), lock.center().y());
        m_x.Click(lock.center().x(), lock.center().y());
        SettleShow();
        bLocked = m_x.WaitFor(locked, 3000);
    }
    ASSERT_TRUE(bLocked) << Shot("locked");
    // The padlock shows on the cell.
    const auto padlock = [&] {
        const QImage screen = m_x.Grab();
        for (int y = lock.top(); y <= lock.bottom(); ++y)
            for (int x = lock.left(); x <= lock.right(); ++x)
                if (qRed(screen.pixel(x, y)) > 200 && qGreen(screen.pixel(x, y)) > 200) return true;
        return false;
    };
    ASSERT_TRUE(m_x.WaitFor(padlock, 5000)) << Shot("padlock");
    Shot("locked");
}

} // namespace
