// The object palette page as an operator meets it on a display of the
// test's own: a click selects the stored cell (its parts turn the selection
// blue), a double click on its lock protects it, the cell's line file says
// so and the bright padlock shows. The page runs alone (ObjectPaletteShow).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ObjectPaletteOnDisplay : public CHostOnDisplayTest {
protected:
    // The cell's line (UTF-16LE) with its zero bytes dropped.
    std::string CellLine()
    {
        std::ifstream in(File("page/000.sta"), std::ios::binary);
        std::string strLine;
        for (char c : std::string(std::istreambuf_iterator<char>(in), {}))
            if (c != 0 && c != '\r' && c != '\n') strLine.push_back(c);
        return strLine;
    }
};

bool IsSelectedBlue(QRgb c) { return qRed(c) < 70 && qGreen(c) > 95 && qGreen(c) < 125 && qBlue(c) > 165; }

TEST_F(ObjectPaletteOnDisplay, ClickSelectsTheCellAndALockDoubleClickProtectsIt)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_OBJECT_PALETTE_SHOW_PATH),
                                     {u"ObjectPaletteShow", CString(m_strRoot.c_str())}));
    CHostRects page;
    ASSERT_TRUE(WaitForRects("dialog.txt", "title0", page)) << Shot("page");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("オブジェクトパレット"); })) << Shot("active");
    Shot("opened");

    const QRect title = page["title0"];
    const auto selected = [&] { return IsSelectedBlue(m_x.Grab().pixel(title.left() + 2, title.top() + 2)); };
    bool bSelected = false;
    for (int nTry = 0; nTry < 3 && !bSelected; ++nTry) {
        m_x.Click(title.center().x(), title.center().y());
        SettleShow();
        bSelected = m_x.WaitFor(selected, 3000);
    }
    ASSERT_TRUE(bSelected) << Shot("selected");
    Shot("selected");

    ASSERT_EQ(CellLine().substr(CellLine().size() - 2), ",0") << CellLine();
    const QRect lock = page["lock0"];
    const auto protectedCell = [&] {
        const std::string s = CellLine();
        return s.size() > 2 && s.substr(s.size() - 2) == ",1";
    };
    bool bProtected = false;
    for (int nTry = 0; nTry < 3 && !bProtected; ++nTry) {
        m_x.Click(lock.center().x(), lock.center().y());
        m_x.Click(lock.center().x(), lock.center().y());
        SettleShow();
        bProtected = m_x.WaitFor(protectedCell, 3000);
    }
    ASSERT_TRUE(bProtected) << Shot("protected");
    const auto padlock = [&] {
        const QImage screen = m_x.Grab();
        for (int y = lock.top(); y <= lock.bottom(); ++y)
            for (int x = lock.left(); x <= lock.right(); ++x)
                if (qRed(screen.pixel(x, y)) > 200 && qGreen(screen.pixel(x, y)) > 200) return true;
        return false;
    };
    ASSERT_TRUE(m_x.WaitFor(padlock, 5000)) << Shot("padlock");
    Shot("protected");
}

} // namespace
