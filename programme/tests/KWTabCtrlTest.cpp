// The tab strip with real clicks through QTest: tab widths in the tab font,
// when a release selects and notifies, the arrow boxes of a row that does
// not fit; and the tree's item colouring.

#include "programme/controls/KWTabCtrl.h"

#include <vector>

#include <QtTest/QTest>

#include "platform/qt/Gdi.h"
#include "programme/controls/QvsPaint.h"
#include "programme/tests/QvsControlsTestSupport.h"

namespace {

constexpr UINT kNotify = 1135;

class COwner : public CWnd {
public:
    std::vector<WPARAM> m_selected;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kNotify) {
            m_selected.push_back(wParam);
            EXPECT_EQ(lParam, 0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class KWTabCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        m_owner.resize(600, 100);
        m_pTabs = new CKWTabCtrl(&m_owner);
        m_pTabs->m_nNotifyMessage = kNotify;
        m_pTabs->resize(500, 40);
    }
    void Click(QPoint press, QPoint release)
    {
        QTest::mousePress(m_pTabs, Qt::LeftButton, {}, press);
        QTest::mouseRelease(m_pTabs, Qt::LeftButton, {}, release);
    }

    COwner m_owner;
    CKWTabCtrl* m_pTabs = nullptr;   // owned by the owner window
};

int MeasuredWidth(const CString& str)
{
    CDC dc(1, 1);
    dc.SelectFont(QvsPointFont(120));
    RECT rc{0, 0, 0, 0};
    dc.DrawText(str, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return rc.right - rc.left;
}

} // namespace

TEST_F(KWTabCtrlTest, WidthIsTheTextPlusTwentyAtLeastHundred)
{
    const CString strShort = u"番組", strLong = u"スケジュール番組リスト一覧";
    ASSERT_LT(MeasuredWidth(strShort), 80);
    ASSERT_GT(MeasuredWidth(strLong), 80);
    EXPECT_EQ(m_pTabs->AddTab(strShort), 0);
    EXPECT_EQ(m_pTabs->AddTab(strLong), 1);
    EXPECT_EQ(m_pTabs->m_tabs[0]->nWidth, 100);
    EXPECT_EQ(m_pTabs->m_tabs[1]->nWidth, MeasuredWidth(strLong) + 20);
    EXPECT_EQ(m_pTabs->GetTabText(1), strLong);
    EXPECT_TRUE(m_pTabs->GetTabText(2).IsEmpty());
    EXPECT_TRUE(m_pTabs->GetTabText(-1).IsEmpty());
    EXPECT_EQ(m_pTabs->m_tabs[0]->nDotKind, 3);
}

TEST_F(KWTabCtrlTest, OnlyAReleaseOverThePressedUnselectedTabSelects)
{
    for (const char16_t* s : {u"A", u"B", u"C"}) m_pTabs->AddTab(s);
    RenderWidget(*m_pTabs);
    const int y = 25;   // in the strip: the bottom 30 of 40 pixels
    Click({150, y}, {250, y});   // pressed on one, released on another
    Click({50, y}, {50, y});     // the selected tab
    Click({150, 5}, {150, 5});   // above the strip
    EXPECT_TRUE(m_owner.m_selected.empty());
    EXPECT_EQ(m_pTabs->m_nSelected, 0);
    Click({250, y}, {250, y});
    EXPECT_EQ(m_owner.m_selected, std::vector<WPARAM>({2}));
    EXPECT_EQ(m_pTabs->m_nSelected, 2);
    // The selected tab is blue, the others grey.
    const QImage image = RenderWidget(*m_pTabs);
    EXPECT_GT(GetBValue(PixelAt(image, 250, 20)), 0xA0);
    EXPECT_EQ(GetBValue(PixelAt(image, 50, 20)), GetRValue(PixelAt(image, 50, 20)));
}

TEST_F(KWTabCtrlTest, OverflowingRowScrollsByTheFirstTab)
{
    m_pTabs->resize(250, 30);
    for (const char16_t* s : {u"A", u"B", u"C"}) m_pTabs->AddTab(s);
    QImage image = RenderWidget(*m_pTabs);
    ASSERT_TRUE(m_pTabs->m_bArrows);
    EXPECT_EQ(PixelAt(image, 15, 15), 0x787878u);    // nothing to the left
    EXPECT_EQ(PixelAt(image, 235, 15), 0xFFFFFFu);   // more to the right
    Click({240, 15}, {240, 15});
    EXPECT_EQ(m_pTabs->m_nScrollOffset, 100);
    EXPECT_EQ(m_pTabs->m_nFirstVisible, 1);
    image = RenderWidget(*m_pTabs);
    EXPECT_EQ(PixelAt(image, 15, 15), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 235, 15), 0x787878u);
    Click({240, 15}, {240, 15});   // the end is shown: no further
    EXPECT_EQ(m_pTabs->m_nScrollOffset, 100);
    Click({10, 15}, {10, 15});
    EXPECT_EQ(m_pTabs->m_nScrollOffset, 0);
    EXPECT_EQ(m_pTabs->m_nFirstVisible, 0);
    EXPECT_TRUE(m_owner.m_selected.empty());
}

TEST(TreeCtrlEx, ItemWithAnyStateIsHighlighted)
{
    qvstest::EnsureControlsApplication();
    CTreeCtrlEx tree;
    tree.resize(200, 100);
    const HTREEITEM hFocused = tree.InsertItem(u"focused", -1, -1);
    tree.InsertItem(u"plain", -1, -1);
    tree.SelectItem(hFocused);
    tree.SetItemState(hFocused, 0, TVIS_SELECTED);   // the caret stays: focused only
    ASSERT_EQ(tree.GetItemState(hFocused, TVIS_SELECTED), 0u);
    const QImage image = RenderWidget(tree);
    const int h = tree.GetItemHeight();
    EXPECT_GT(CountColour(image, QRect(0, 0, 200, h), 0xB56F35), 0);
    EXPECT_EQ(CountColour(image, QRect(0, h, 200, h), 0xB56F35), 0);
    EXPECT_GT(CountColour(image, QRect(0, h, 200, h), 0x3C3C3C), 0);
}
