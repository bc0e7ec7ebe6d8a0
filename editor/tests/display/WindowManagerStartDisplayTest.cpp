// A program started as soon as the display is ready shows its window: the
// window manager still reading a long menu when it has named itself on the
// screen widens the time in which its start swallows a window's map, which
// a busy two-core machine otherwise hits now and then. The host is the
// package output dialog's (PackageOutputShow).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class WindowManagerStartOnDisplay : public CHostOnDisplayTest {
protected:
    // openbox reads the menu of the configuration folder the test set
    // (XDG_CONFIG_HOME) after it has named itself; 25 000 items keep it
    // reading for a second or more.
    void BeforeDisplay() override
    {
        const std::string strFolder = m_strRoot + "/config/openbox";
        std::filesystem::create_directories(strFolder);
        std::ofstream menu(strFolder + "/menu.xml");
        menu << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<openbox_menu xmlns=\"http://openbox.org/3.4/menu\">\n<menu id=\"root-menu\" label=\"Menu\">\n";
        for (int i = 0; i < 25000; ++i)
            menu << "<item label=\"item " << i << "\"><action name=\"Execute\"><command>true</command></action></item>\n";
        menu << "</menu>\n</openbox_menu>\n";
    }
};

} // namespace

TEST_F(WindowManagerStartOnDisplay, AProgramStartedAtOnceShowsItsWindowManaged)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PACKAGE_OUTPUT_SHOW_PATH),
                                     {u"PackageOutputShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("no dialog");
    EXPECT_TRUE(m_x.WaitFor([&] { return IsActive("一括入力　外部出力"); })) << Shot("not active");
}
