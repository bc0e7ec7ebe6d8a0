// The package registration dialog as an operator meets it: on a display of
// the test's own, typing over the selected first address moves the last
// address with it, a click picks "skip used addresses", and OK returns the
// area, the address and the option. The dialog runs alone (PackageQvsShow).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class PackageQvsOnDisplay : public CHostOnDisplayTest {};

TEST_F(PackageQvsOnDisplay, TypedAddressAndOptionReturnOnOk)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PACKAGE_QVS_SHOW_PATH), {u"PackageQvsShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("一括入力　QVS保存"); })) << Shot("active");
    Shot("opened");

    // The first address opens selected and focused: typing replaces it.
    const QImage lastBefore = m_x.Grab().copy(dialog["last"]);
    m_x.Type("12");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().copy(dialog["last"]) != lastBefore; }, 3000)) << Shot("typed");
    ASSERT_TRUE(ClickChanges(dialog["skip"], dialog["skip"])) << Shot("option");
    Shot("filled");

    const QPoint ok = Centre(dialog["ok"]);
    m_x.Click(ok.x(), ok.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return Result().size() == 5; })) << Shot("ok");
    EXPECT_EQ(Result(), (std::vector<int>{1, 0, 12, 1, 16}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("一括入力　QVS保存"); })) << Shot("closed");
}

} // namespace
