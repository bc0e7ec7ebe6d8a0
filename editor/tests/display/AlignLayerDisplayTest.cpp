// The full-placement area dialog as an operator meets it on a display of
// the test's own: a radio button clicked in each group, then Enter, which
// runs the default OK. The dialog runs alone (AlignLayerShow).

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class AlignLayerOnDisplay : public CHostOnDisplayTest {};

TEST_F(AlignLayerOnDisplay, ARadioOfEachGroupThenEnterReturnsTheirIndices)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_ALIGN_SHOW_PATH), {u"AlignLayerShow", CString(m_strRoot.c_str())}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("全面配置設定"); })) << Shot("active");
    // Each button is seen checked before the next click.
    for (const char* pszName : {"x1", "y2"}) {
        const QRect rc = dialog[pszName];
        const QImage before = m_x.Grab().copy(rc);
        m_x.Click(rc.center().x(), rc.center().y());
        ASSERT_TRUE(m_x.WaitFor([&] { return m_x.Grab().copy(rc) != before; }, 10000)) << Shot(pszName);
    }
    Shot("chosen");
    m_x.Key("Return");
    std::vector<int> result;
    ASSERT_TRUE(m_x.WaitFor([&] {
        std::ifstream in(File("result.txt"));
        result.clear();
        for (int n; in >> n;) result.push_back(n);
        return result.size() == 3;
    })) << Shot("ok");
    EXPECT_EQ(result, (std::vector<int>{1, 1, 2}));
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("全面配置設定"); })) << Shot("closed");
}

} // namespace
