// The package output dialog as an operator meets it: on a display of the
// test's own, "一括データ名追加" adds the package's name to the folder, a
// click checks "QVOファイルも出力", and OK returns the folder and the
// options. The dialog runs alone (PackageOutputShow), which reports where
// its controls are and what it returned.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PackageOutputOnDisplay : public CHostOnDisplayTest {
protected:
    std::string Folder() const
    {
        std::ifstream in(File("folder.txt"));
        std::string s;
        std::getline(in, s);
        return s;
    }
};

TEST_F(PackageOutputOnDisplay, BatchNameAndOptionReturnOnOk)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PACKAGE_OUTPUT_SHOW_PATH),
                                     {u"PackageOutputShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("一括入力　外部出力"); })) << Shot("active");
    Shot("opened");

    ASSERT_TRUE(ClickChanges(dialog["addname"], dialog["folder"])) << Shot("add name");
    ASSERT_TRUE(ClickChanges(dialog["qvo"], dialog["qvo"])) << Shot("check");
    Shot("filled");

    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 3; })) << Shot("ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(Folder(), "D:\\Out\\Pkg");
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("一括入力　外部出力"); })) << Shot("closed");
}

} // namespace
