// The motion editor's main dialog as a caption's run gives it, on a display
// of the test's own (MotionEditorShow FOLDER caption): the caption's scene
// layers offer no motion rows of their own, and once the dialog is
// maximised every object row that the larger tree has room for is there
// without a turn of the wheel.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class MotionEditorCaptionOnDisplay : public CHostOnDisplayTest {
protected:
    int ScreenWidth() const override { return 1600; }
    int ScreenHeight() const override { return 1000; }
    // shown, objects, layer rows, bottom of the lowest shown row, height
    std::vector<int> Rows() const
    {
        std::ifstream in(File("rows.txt"));
        std::vector<int> v;
        for (int n; in >> n;) v.push_back(n);
        return v;
    }
};

TEST_F(MotionEditorCaptionOnDisplay, NoLayerRowsAndEveryRowInViewOnceMaximised)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_MEDITOR_SHOW_PATH),
                                     {u"MotionEditorShow", CString(m_strRoot.c_str()), u"caption"}));
    CHostRects dialog;
    ASSERT_TRUE(WaitForRects("dialog.txt", "ok", dialog)) << Shot("caption");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("モーション設定"); })) << Shot("caption-active");
    SettleShow();
    ASSERT_TRUE(m_x.WaitFor([&] { return Rows().size() == 5 && Rows()[0] > 0; })) << Shot("caption-rows");
    const std::vector<int> before = Rows();
    Shot("caption-opened");
    EXPECT_EQ(before[2], 0) << "rows of the scene layers' own motions";
    ASSERT_LT(before[0], before[1]) << "the first size shows every object: the test proves nothing";

    // openbox maximises on a double click on the title bar.
    CXWindow w;
    ASSERT_TRUE(Window("モーション設定", w));
    m_x.DoubleClick(w.client.center().x(), (w.frame.top() + w.client.top()) / 2);
    SettleShow();
    ASSERT_TRUE(m_x.WaitFor([&] {
        const std::vector<int> r = Rows();
        return r.size() == 5 && r[4] > before[4];
    })) << Shot("caption-maximised");
    SettleShow();
    // Every object the taller tree has room for has its row: all of them,
    // or rows down to the tree's last line.
    const bool bFilled = m_x.WaitFor([&] {
        const std::vector<int> r = Rows();
        return r.size() == 5 && (r[0] == r[1] || r[3] > r[4] - 60);
    }, 5000);
    const std::vector<int> after = Rows();
    EXPECT_TRUE(bFilled) << after[0] << " rows down to " << after[3] << " of " << after[4] << "; "
                         << Shot("caption-maximised-rows");
    EXPECT_GT(after[0], before[0]);
    Shot("caption-maximised");
}

} // namespace
