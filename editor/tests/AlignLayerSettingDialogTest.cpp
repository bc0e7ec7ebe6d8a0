// The full-placement area dialog run modally offscreen: the two radio
// groups against the two values, in and out.

#include "editor/styles/AlignLayerSettingDialog.h"

#include <QTest>

#include <gtest/gtest.h>

#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

namespace {

// A click at the widget's centre, so the tests change a radio group by mouse and not by setting
// its members.
void AlignClick(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

} // namespace

TEST(AlignLayerSettingDialog, EachRadioGivesItsIndexAndNoneGivesMinusOne)
{
    EnsureKitApplication();
    const struct { const char* what; int nX, nY; } cases[] = {
        {"safety frame", 0, 0}, {"guide lines", 1, 1}, {"whole screen", 2, 2}, {"mixed", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAlignLayerSettingDialog dlg;
        // The start index differs from the one clicked: 0 when nX is 1, otherwise 1. A click that
        // did nothing would therefore fail the check.
        dlg.m_nAlignLayerX = 1 - (c.nX == 1);   // another button to start from
        const int nResult = RunBox(dlg, [&] {
            EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"全面配置設定"));
            AlignClick(dlg.m_rdX[c.nX]);
            AlignClick(dlg.m_rdY[c.nY]);
            // Every button of both groups is looked at, so the mixed case (2, 0) also shows that a
            // click in one group leaves the other alone.
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(dlg.m_rdX[i].GetCheck(), i == c.nX ? BST_CHECKED : BST_UNCHECKED) << i;
                EXPECT_EQ(dlg.m_rdY[i].GetCheck(), i == c.nY ? BST_CHECKED : BST_UNCHECKED) << i;
            }
            AlignClick(dlg.m_btOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_nAlignLayerX, c.nX);
        EXPECT_EQ(dlg.m_nAlignLayerY, c.nY);
    }

    // Values the groups do not hold check nothing and come back as -1.
    CAlignLayerSettingDialog dlg;
    // 7 lies outside the indexes 0 to 2 and 2 lies inside, so one run shows that an unknown value
    // in one group does not disturb the other.
    dlg.m_nAlignLayerX = 7;
    dlg.m_nAlignLayerY = 2;
    RunBox(dlg, [&] {
        EXPECT_EQ(dlg.m_rdY[2].GetCheck(), BST_CHECKED);
        for (const CCptDrawButton& b : dlg.m_rdX) EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(dlg.m_rdX[1].GetWindowText().str(), u"横ライン");
        EXPECT_EQ(dlg.m_rdY[1].GetWindowText().str(), u"縦ライン");
        AlignClick(dlg.m_btOK);
    });
    EXPECT_EQ(dlg.m_nAlignLayerX, -1);
    EXPECT_EQ(dlg.m_nAlignLayerY, 2);
}

TEST(AlignLayerSettingDialog, CancelLeavesTheValues)
{
    EnsureKitApplication();
    CAlignLayerSettingDialog dlg;
    dlg.m_nAlignLayerX = 1;
    dlg.m_nAlignLayerY = 0;
    const int nResult = RunBox(dlg, [&] {
        // Both clicks move away from the starting 1 and 0; unchanged members afterwards mean that
        // the choice was dropped on Cancel.
        AlignClick(dlg.m_rdX[2]);
        AlignClick(dlg.m_rdY[2]);
        AlignClick(dlg.m_btCancel);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(dlg.m_nAlignLayerX, 1);
    EXPECT_EQ(dlg.m_nAlignLayerY, 0);
}
