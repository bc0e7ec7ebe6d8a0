// The style editors' common ground: the update records each caller sends,
// and the panels' shells as the style control stacks them (what a show
// keeps, the look, the heights, the title's click).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <set>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/styles/DecorateCtrl.h"
#include "editor/styles/FaceCtrl.h"
#include "editor/styles/FilterCtrl.h"
#include "editor/styles/StyleEditorHost.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/objects/DrawInfo.h"

namespace {

// Reads the record back flag by flag, so comparing the resulting set catches an extra flag as well
// as a missing one.
std::set<int> Flags(const _KWK_UPDATE_STYLE& update)
{
    std::set<int> flags;
    for (int i = 0; i < s_nStyleFlagCount; ++i)
        if (GetStyleFlag(update, i) != 0) flags.insert(i);
    return flags;
}

// Both ends are included: Range(4, 147) holds 144 numbers, and a first above the last gives an
// empty set.
std::set<int> Range(int nFirst, int nLast)
{
    std::set<int> s;
    for (int i = nFirst; i <= nLast; ++i) s.insert(i);
    return s;
}

TEST(StyleUpdate, EachCallerFlagsExactlyItsItems)
{
    using E = EStyleUpdateCaller;
    // Each decoration slot takes 11 flag numbers starting at 4, so slot 11 starts at 4 + 11 * 11 =
    // 125 and the slots' filters follow from 136. For the Filter caller the index is one ahead of
    // the slot: 0 is the face, 1 to 12 are slots 0 to 11, and 99 is the whole filter.
    const struct { const char* what; E eCaller; int nIndex; std::set<int> flags; } cases[] = {
        {"face", E::Face, 0, {1, 2}},
        {"decoration 0", E::Decorate, 0, {4, 5, 6, 7, 8, 9, 11, 12}},
        {"decoration 11", E::Decorate, 11, {125, 126, 127, 128, 129, 130, 132, 133}},
        {"decoration out of range", E::Decorate, 12, {}},
        {"board 2", E::Board, 2, {29, 30, 32, 35, 36}},
        {"whole filter", E::Filter, 99, {0}},
        {"face filter", E::Filter, 0, {3}},
        {"filter of decoration 0", E::Filter, 1, {136}},
        {"filter of decoration 11", E::Filter, 12, {147}},
        {"filter of no slot", E::Filter, 13, {}},
        {"palette on the face", E::PaletteBrush, -1, {1}},
        {"palette on decoration 3", E::PaletteBrush, 3, {StyleDecorateFlag(3, 1)}},
        {"everything", E::AllStyle, 0, Range(0, 147)},
        {"decorations", E::Decorates, 0, Range(4, 147)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Flags(BuildStyleUpdate(c.eCaller, c.nIndex)), c.flags);
    }
    // The engine reads the same items by name.
    const _KWK_UPDATE_STYLE board = BuildStyleUpdate(E::Board, 2);
    EXPECT_EQ(board.decorate[2].nRound, 1);
    EXPECT_EQ(board.decorate[2].nOffsetY, 1);
    EXPECT_EQ(board.decorate[2].nBrush, 0);
    // Filter index 5 means slot 4, the same one-off shift as in the table.
    EXPECT_EQ(BuildStyleUpdate(E::Filter, 5).nFilterDecorate[4], 1);
}

// Applying returns 0 and changes nothing, so what a panel holds comes from the test's own show
// calls. Selected pages are kept in the order they arrive.
class CPageHost : public QWidget, public IStyleEditorHost {
public:
    CDrawInfo& GetStyleDrawInfo() override { return m_info; }
    int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE*) override { return 0; }
    void SelectPage(int nIndex) override { m_pages.push_back(nIndex); }
    void RecalcLayout() override {}
    CDrawInfo m_info;
    std::vector<int> m_pages;
};

// Renders the widget with its children and masks off the alpha byte, so results compare with plain
// 0xRRGGBB values.
QRgb Pixel(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y) & 0xFFFFFFu; }

TEST(StylePanels, ShellsKeepWhatTheyShowAndLookIt)
{
    EnsureKitApplication();
    // The pixel heights expected below, a row of 25 and a gap of 2, depend on these units.
    SetLayoutUnits(96, 96);
    // Declared before the panels so that it is destroyed after them; a parent widget going first
    // would try to delete children that live on the stack.
    CPageHost host;
    host.resize(400, 400);
    CDecorateCtrl decorate(nullptr, &host);
    ASSERT_TRUE(decorate.CreateDlg(&host));
    decorate.setGeometry(0, 0, 300, decorate.GetPanelHeight());
    decorate.show();
    // Qt reports a child as visible only when its ancestors are shown too, so this must come
    // before the visibility checks.
    host.show();
    EXPECT_EQ(decorate.m_bEmpty, 1);
    EXPECT_EQ(decorate.m_nIndex, -1);
    EXPECT_FALSE(decorate.m_stTitle.isVisible());
    EXPECT_EQ(decorate.GetPanelHeight(), 3 * 25 + 4 * 2 + 2);

    // An empty slot with its index: its title selects the slot.
    decorate.SelectDecorate(3);
    EXPECT_TRUE(decorate.m_stTitle.isVisible());
    decorate.m_stTitle.setGeometry(0, 0, 100, 20);
    QTest::mouseClick(&decorate.m_stTitle, Qt::LeftButton, {}, QPoint(5, 5));
    // The host receives the zero-based slot index itself, not a page number counted from one.
    EXPECT_EQ(host.m_pages, std::vector<int>{3});
    EXPECT_EQ(Pixel(decorate, 0, 0), 0x141414u);
    // Samples the body three rows above the bottom edge; the same spot turns to 0x555555 once the
    // slot holds a decoration.
    EXPECT_EQ(Pixel(decorate, 150, decorate.height() - 3), 0x464646u);

    _KWK_DECORATE board;
    CDrawInfo::InitDecorate(&board);
    board.nKind = 3;
    board.nSizeX = 40;
    decorate.ShowDecorate(2, board);
    EXPECT_EQ(decorate.m_bEmpty, 0);
    EXPECT_EQ(decorate.m_nIndex, 2);
    EXPECT_EQ(decorate.m_decorate.nSizeX, 40);
    EXPECT_EQ(Pixel(decorate, 150, decorate.height() - 3), 0x555555u);
    // The page highlight repaints only on a change.
    decorate.SetTitleSelected(TRUE);
    EXPECT_EQ(decorate.m_stTitle.m_crBack, RGB(50, 110, 180));
    decorate.SetTitleSelected(FALSE);
    EXPECT_EQ(decorate.m_stTitle.m_crBack, RGB(60, 60, 60));

    // The board panel keeps a board and clears for anything else.
    decorate.m_wndBoard.ShowBoard(2, board);
    EXPECT_EQ(decorate.m_wndBoard.m_nIndex, 2);
    board.nKind = 1;
    // The index passed is still 2, so only the kind going from 3 to 1 can account for the reset to
    // -1.
    decorate.m_wndBoard.ShowBoard(2, board);
    EXPECT_EQ(decorate.m_wndBoard.m_nIndex, -1);
    EXPECT_EQ(decorate.m_wndBoard.m_decorate.brush.nKind, 3);

    // Filters: the title by slot id, the height by the leading stages.
    CFilterCtrl filter(nullptr, &host);
    ASSERT_TRUE(filter.CreateDlg(&host));
    EXPECT_EQ(filter.GetPanelHeight(), 25 + 2);
    _KWK_FILTER set;
    CDrawInfo::InitFilter(&set);
    set.data[0].nKind = 1;
    set.data[1].nKind = 3;
    set.data[3].nKind = 4;   // behind the end of the list
    filter.ShowFilter(99, set);
    EXPECT_EQ(filter.m_stTitle.GetWindowText().str(), u" 全体フィルタ");
    // Stage 2 is still as InitFilter left it and ends the list, so stage 3 is not counted and the
    // height is 25 + 2 * 25 + 2 = 77.
    EXPECT_EQ(filter.GetStageCount(), 2);
    EXPECT_EQ(filter.GetPanelHeight(), 25 + 2 * 25 + 2);
    filter.ShowFilter(4, set);
    EXPECT_EQ(filter.m_stTitle.GetWindowText().str(), u" フィルタ");
    filter.ClearFilter();
    EXPECT_EQ(filter.m_bEmpty, 1);
    EXPECT_EQ(filter.GetStageCount(), 0);
    EXPECT_FALSE(filter.m_stTitle.isVisible());

    // The face editor's title selects the face; emptied it hides all.
    CFaceCtrl face(&host, &host);
    ASSERT_TRUE(face.CreateDlg(&host));
    face.setGeometry(0, 0, 300, face.GetPanelHeight());
    face.show();
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    face.ShowFace(brush, 0, 0, brush);
    QTest::mouseClick(&face.m_stTitle, Qt::LeftButton, {}, QPoint(5, 5));
    // The list still holds the 3 from the decoration's title; the face reports itself as -1.
    EXPECT_EQ(host.m_pages, (std::vector<int>{3, -1}));
    EXPECT_EQ(Pixel(face, 0, 0), 0x141414u);
    face.DisableAll();
    EXPECT_FALSE(face.m_stTitle.isVisible());
    EXPECT_FALSE(face.m_fill[0].pvPreview.isVisible());
    EXPECT_FALSE(face.m_fill[0].pvPreview.IsWindowEnabled());
    EXPECT_EQ(face.m_bLayered, 0);
}

// A box given its dropped height (the face editor's lists) opens a list no
// taller than that height less the closed box's; without one the list
// fits its items.
TEST(StylePanels, DroppedHeightBoundsTheList)
{
    EnsureKitApplication();
    QWidget parent;
    parent.resize(200, 100);
    CCptDrawComboBox combo(&parent, CBS_DROPDOWNLIST);
    // Enough items that the unbounded list is taller than the 100 pixels tested below.
    for (int i = 0; i < 20; ++i) combo.AddString(u"item");
    combo.setGeometry(0, 0, 100, 25);
    parent.show();
    // The open list is a top-level window of its own, so it is searched for among those. The
    // result is -1 if none is visible, and the list is closed again so that the next call measures
    // a newly opened one.
    auto listHeight = [&combo] {
        combo.ShowDropDown(TRUE);
        int cy = -1;
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* pList = dynamic_cast<CListBox*>(p); pList != nullptr && pList->isVisible()) cy = pList->height();
        combo.ShowDropDown(FALSE);
        return cy;
    };
    const int cyItems = listHeight();
    // With a shorter natural list the 100 expected below could not show that the bound took
    // effect.
    ASSERT_GT(cyItems, 100);
    combo.SetDroppedHeight(125);
    // 125 less the closed box's 25 leaves 100.
    EXPECT_EQ(listHeight(), 100);
    combo.SetDroppedHeight(2000);
    // The bound of 2000 - 25 = 1975 exceeds the items' height, so it acts as a maximum and does
    // not stretch the list.
    EXPECT_EQ(listHeight(), cyItems);
}

} // namespace
