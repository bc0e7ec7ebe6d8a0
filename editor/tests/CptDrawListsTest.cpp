/*
 * Draws the list box, the report list and its header into images and checks single pixels, colour
 * counts and colour spans against the expected skin. Item rectangles are relative to the client
 * area while the image holds the whole widget, so the tests add the offset from
 * GetClientInWindow() before they look at a pixel. The columns, rows and selection have to be set
 * before the image is rendered, as it does not follow later changes. The last two tests send mouse
 * and wheel events instead and read back selection, change notices and scroll position.
 */
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

// Compared exactly, so blended pixels at the edges of letters do not count as selection.
constexpr COLORREF s_crSelected = RGB(50, 110, 180);

class CptDrawListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        // The units are not tied to any list, so they are set anew before each test; the pixel
        // positions below must not depend on what ran earlier.
        SetLayoutUnits(96, 96);
    }
};

// A list made in code, 200 pixels wide inside, two columns and two rows.
void MakeList(CCptDrawListCtrl& list, int nFirstWidth, int nSecondWidth)
{
    // ASSERT_TRUE returns from this function only, which is why it is void; after a failure the
    // calling test still runs on.
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 200, 120}, nullptr, 1100));
    // Both columns go in before the rows, so that SetItemText has a second column to fill.
    list.InsertColumn(0, CString(u"Name"), LVCFMT_LEFT, nFirstWidth);
    list.InsertColumn(1, CString(u"Value"), LVCFMT_RIGHT, nSecondWidth);
    list.InsertItem(0, CString(u"first"));
    list.SetItemText(0, 1, CString(u"1"));
    list.InsertItem(1, CString(u"second"));
    list.SetItemText(1, 1, CString(u"2"));
}

// The columns at which a colour appears in a row band of the image.
std::pair<int, int> Span(const QImage& image, const RECT& rc, COLORREF cr)
{
    // Both stay -1 when the colour does not occur, so a caller can tell "absent" from column 0.
    // Right and bottom of rc are exclusive, as usual for a RECT.
    int nFirst = -1, nLast = -1;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (PixelAt(image, x, y) == cr) {
                // Keeps the leftmost and rightmost hit over all rows of the band. The colour need
                // not fill the space between them: for text it is the outer edges of the letters.
                if (nFirst < 0 || x < nFirst)
                    nFirst = x;
                nLast = std::max(nLast, x);
            }
    return {nFirst, nLast};
}

} // namespace

TEST_F(CptDrawListsTest, ListBoxRowsKeepTheirOwnTextCopies)
{
    CCptDrawListBox box;
    box.Create(LBS_NOTIFY, RECT{0, 0, 120, 80}, nullptr, 1000);
    // Create was given LBS_NOTIFY alone, so the list box must have added the owner-draw style
    // itself.
    EXPECT_TRUE(box.GetStyle() & LBS_OWNERDRAWFIXED);
    {
        // The buffer is overwritten and then destroyed before the row is read or drawn. A row that
        // held just the pointer would no longer give "kept".
        std::u16string text = u"kept";
        box.AddString(text.c_str());
        text.assign(u"gone");
    }
    // A null text still takes up a row, with item data 0, so "third" lands at index 2.
    box.AddString(nullptr);
    box.AddString(u"third");
    box.SetCurSel(2);
    CString str;
    box.GetText(0, str);
    EXPECT_EQ(str, CString(u"kept"));
    EXPECT_EQ(box.GetItemData(1), 0u);

    const QImage image = RenderWidget(box);
    const CRect c = box.GetClientInWindow();
    RECT rc0, rc1, rc2;
    box.GetItemRect(0, &rc0);
    box.GetItemRect(1, &rc1);
    box.GetItemRect(2, &rc2);
    const QRect nullRow(c.left + rc1.left, c.top + rc1.top, rc1.right - rc1.left, rc1.bottom - rc1.top);
    // Each pixel of the null row must be background: no text, no selection and no separator line.
    EXPECT_EQ(CountColour(image, nullRow, RGB(60, 60, 60)), nullRow.width() * nullRow.height());
    EXPECT_GT(CountColour(image, QRect(c.left, c.top + rc0.top, c.Width(), rc0.bottom - rc0.top), RGB(255, 255, 255)), 0);
    // Two pixels from the right edge, far from the text: the selection has to fill the whole width
    // of the row.
    EXPECT_EQ(PixelAt(image, c.right - 2, c.top + rc2.top + 1), s_crSelected);
}

TEST_F(CptDrawListsTest, SelectionCoversTheRowOrOnlyTheFirstText)
{
    for (bool bFullRow : {false, true}) {
        SCOPED_TRACE(bFullRow ? "full row" : "first column");
        CCptDrawListCtrl list;
        MakeList(list, 80, 60);
        if (bFullRow)
            list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        // Row 1 is chosen because odd rows have a grey of their own, which must show through where
        // the selection does not reach.
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        const QImage image = RenderWidget(list);
        const CRect c = list.GetClientInWindow();
        RECT r1;
        list.GetItemRect(1, &r1);
        CRect rc(r1);
        rc.OffsetRect(c.left, c.top);
        // Leaves out the last pixel line of the row, where the separator is drawn.
        const auto span = Span(image, RECT{rc.left, rc.top, rc.right, rc.bottom - 1}, s_crSelected);
        if (bFullRow) {
            EXPECT_EQ(span.first, rc.left);
        } else {
            // The odd row keeps its grey; the blue is the measured text of
            // the first column only.
            EXPECT_EQ(PixelAt(image, rc.left + 1, rc.top + 1), RGB(75, 75, 75));
            // The blue has to start inside the cell and end before the first column does, at 80.
            // The check that the span is wider than one pixel also fails if no blue was found, as
            // both ends are then -1.
            EXPECT_GE(span.first, rc.left + 2);
            EXPECT_LT(span.second, rc.left + 80);
            EXPECT_GT(span.second, span.first);
        }
        RECT r0;
        list.GetItemRect(0, &r0);
        // Row 0 is not selected and keeps the even grey, 85 against the 75 of odd rows.
        EXPECT_EQ(PixelAt(image, c.left + 70, c.top + r0.top + 1), RGB(85, 85, 85));
    }
}

TEST_F(CptDrawListsTest, SeparatorsStopAtTheClientEdge)
{
    CCptDrawListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 200, 120}, nullptr, 1100));
    const CRect c = list.GetClientInWindow();
    list.InsertColumn(0, CString(u"A"), LVCFMT_LEFT, 50);
    // Makes the columns end one pixel short of the client. With a client 196 wide the second
    // column gets 145 and ends at 195, so its separator would fall on pixel 194, the c.Width() - 2
    // checked below.
    list.InsertColumn(1, CString(u"B"), LVCFMT_LEFT, c.Width() - 50 - 1);
    list.InsertItem(0, CString(u"x"));
    const QImage image = RenderWidget(list);
    RECT rc;
    list.GetItemRect(0, &rc);
    const int y = c.top + rc.top + 2;
    // A separator takes the last pixel of its column: 49 for a width of 50.
    EXPECT_EQ(PixelAt(image, c.left + 49, y), RGB(20, 20, 20));
    // Row grey instead of the separator's 20: the line of a column that reaches the client's edge
    // is left out.
    EXPECT_EQ(PixelAt(image, c.left + c.Width() - 2, y), RGB(85, 85, 85));
    EXPECT_EQ(PixelAt(image, c.left + 20, c.top + rc.bottom - 1), RGB(20, 20, 20));
}

TEST_F(CptDrawListsTest, LineFeedTextTakesSeveralLines)
{
    CKwImageList tall;
    // A report row grows to the height of the small image list, so an image 60 high makes room for
    // two lines of text while a width of 1 takes almost none from the cell.
    tall.nWidth = 1;
    tall.nHeight = 60;
    // Declared after tall, so the list is destroyed first and its image list outlives it.
    CCptDrawListCtrl list;
    MakeList(list, 60, 120);
    list.SetImageList(&tall, LVSIL_SMALL);
    list.SetItemText(0, 1, CString(u"W\nW"));
    const QImage image = RenderWidget(list);
    const CRect c = list.GetClientInWindow();
    RECT rc;
    list.GetItemRect(0, &rc);
    // White rows of the second cell: two separate bands.
    int nBands = 0;
    bool bIn = false;
    for (int y = c.top + rc.top; y < c.top + rc.bottom; ++y) {
        // Looks at x from 60 to 179 only, the second cell, so the white text of the first column
        // is not counted.
        const bool bWhite = CountColour(image, QRect(c.left + 60, y, 120, 1), RGB(255, 255, 255)) > 0;
        // A band starts at a white line that follows one without white. Two lines of text give 2,
        // while "WW" drawn on a single line would give 1.
        if (bWhite && !bIn)
            ++nBands;
        bIn = bWhite;
    }
    EXPECT_EQ(nBands, 2);
}

TEST_F(CptDrawListsTest, CodeListsGetTheSkinnedHeaderTemplateListsAlsoOwnerDrawnItems)
{
    CCptDrawListCtrl made;
    MakeList(made, 80, 60);
    EXPECT_EQ(made.GetBkColor(), RGB(85, 85, 85));
    EXPECT_EQ(made.GetHeaderCtrl(), &made.m_header);
    // With HDI_FORMAT as the mask, GetItem is asked for fmt alone; the same struct serves both
    // lists.
    HDITEMW hdi{HDI_FORMAT, 0, nullptr, 0, 0};
    made.m_header.GetItem(0, &hdi);
    EXPECT_FALSE(hdi.fmt & HDF_OWNERDRAW);

    CCptDrawListCtrl bound(nullptr, LVS_REPORT | LVS_OWNERDRAWFIXED);
    // Inserted before the control is bound, so the header already holds an item when
    // SubclassDlgItem runs and that item must come out owner-drawn.
    bound.InsertColumn(0, CString(u"A"), LVCFMT_LEFT, 50);
    bound.SubclassDlgItem(1101, nullptr);
    EXPECT_EQ(bound.GetHeaderCtrl(), &bound.m_header);
    EXPECT_EQ(bound.GetBkColor(), RGB(85, 85, 85));
    bound.m_header.GetItem(0, &hdi);
    EXPECT_TRUE(hdi.fmt & HDF_OWNERDRAW);
}

TEST_F(CptDrawListsTest, HeaderGradientSeparatorsAndCentredText)
{
    CCptDrawHeaderCtrl header;
    header.resize(150, 20);
    // Named strings rather than literals, because pszText is a pointer to writable characters.
    std::u16string a = u"Name", b = u"Value";
    HDITEMW hdi{HDI_TEXT | HDI_WIDTH, 60, a.data(), 0, HDF_LEFT};
    header.InsertItem(0, &hdi);
    // Only the text changes; width 60 and HDF_LEFT carry over from the first item, so the items
    // end at pixels 59 and 119.
    hdi.pszText = b.data();
    header.InsertItem(1, &hdi);
    const QImage image = RenderWidget(header);
    EXPECT_EQ(PixelAt(image, 5, 19), RGB(20, 20, 20));
    EXPECT_EQ(PixelAt(image, 59, 5), RGB(20, 20, 20));
    EXPECT_EQ(PixelAt(image, 119, 5), RGB(20, 20, 20));
    // Sampled close to the left edge, away from the centred text, and above the dark line at y =
    // 19. The gradient must run from lighter at the top to darker at the bottom, within 55 to 65.
    const COLORREF top = PixelAt(image, 2, 1), bottom = PixelAt(image, 2, 17);
    EXPECT_GT(GetRValue(top), GetRValue(bottom));
    EXPECT_GE(GetRValue(bottom), 55);
    EXPECT_LE(GetRValue(top), 65);
    // Left-aligned items are still centred.
    const auto span = Span(image, RECT{0, 0, 59, 19}, RGB(255, 255, 255));
    ASSERT_GE(span.first, 0);
    // The middle of the text must lie near 30, half the item's width; the 3 pixels allow for
    // uneven space around the letters.
    EXPECT_NEAR((span.first + span.second) / 2, 30, 3);
}

// Plain, control and shift clicks on a list of several selectable rows,
// and a selection made by the program: each row whose selection changes
// reports itself.
TEST_F(CptDrawListsTest, ClicksSelectRowsAndEveryChangeIsReported)
{
    CCptDrawListCtrl list;
    MakeList(list, 80, 60);
    list.InsertItem(2, CString(u"third"));
    list.InsertItem(3, CString(u"fourth"));
    // Row and new selection of each notice that changed a selection (a
    // notice may also move only the focus).
    std::vector<std::pair<int, bool>> changes;
    // Installed after the rows are in, so notices from filling the list are not recorded.
    list.SetNotifyHandler([&](CWnd*, UINT nCode) {
        const NMLISTVIEW& n = list.GetItemChange();
        // The XOR leaves the bits that differ between the old and the new state. A row going from
        // focused to focused and selected counts; one that merely gains the focus does not.
        if (nCode == LVN_ITEMCHANGED && ((n.uNewState ^ n.uOldState) & LVIS_SELECTED) != 0)
            changes.emplace_back(n.iItem, (n.uNewState & LVIS_SELECTED) != 0);
    });
    const auto selected = [&list] {
        std::vector<int> rows;
        // Starting from -1 includes row 0 in the search, and a negative result ends it, so the
        // rows come out in ascending order.
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            rows.push_back(i);
        return rows;
    };
    const auto click = [&list](int nRow, Qt::KeyboardModifiers mods) {
        RECT rc;
        list.GetItemRect(nRow, &rc);
        // Clicks 10 pixels in, within the first column, at half the height of the row.
        QTest::mouseClick(list.GetViewport(), Qt::LeftButton, mods, QPoint(10, (rc.top + rc.bottom) / 2));
    };
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<int> selection;
        std::vector<std::pair<int, bool>> changes;
    } steps[] = {
        {"plain click", [&] { click(1, {}); }, {1}, {{1, true}}},
        {"control adds", [&] { click(3, Qt::ControlModifier); }, {1, 3}, {{3, true}}},
        {"control removes", [&] { click(1, Qt::ControlModifier); }, {3}, {{1, false}}},
        {"shift spans from the last click", [&] { click(0, Qt::ShiftModifier); }, {0, 1}, {{1, true}, {3, false}, {0, true}}},
        {"plain click again", [&] { click(2, {}); }, {2}, {{0, false}, {1, false}, {2, true}}},
        {"by the program", [&] { list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); }, {0, 2}, {{0, true}}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared before the action so that the comparison sees this step's notices alone.
        changes.clear();
        s.act();
        EXPECT_EQ(selected(), s.selection);
        EXPECT_EQ(list.GetSelectedCount(), s.selection.size());
        EXPECT_EQ(changes, s.changes);
    }
}

// A list with a horizontal bar and an extent wider than its client shows
// the bar's range and scrolls its items sideways by the wheel with Shift
// (or a sideways wheel), never past either end; without WS_HSCROLL the
// extent changes nothing.
TEST_F(CptDrawListsTest, HorizontalExtentScrollsTheItemsSideways)
{
    CCptDrawListBox box;
    box.Create(LBS_NOTIFY | WS_HSCROLL | WS_VSCROLL, RECT{0, 0, 300, 120}, nullptr, 1000);
    box.AddString(u"a line much longer than the list is wide, as the journal holds them");
    box.SetHorizontalExtent(1500);
    const int cw = box.GetClientInWindow().Width();
    SCROLLINFO si{};
    ASSERT_TRUE(box.GetScrollInfo(SB_HORZ, &si));
    // nMax is inclusive, so an extent of 1500 gives 1499.
    EXPECT_EQ(si.nMax, 1499);
    EXPECT_EQ(si.nPage, UINT(cw));
    EXPECT_EQ(si.nPos, 0);
    RECT rc;
    box.GetItemRect(0, &rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 1500);

    const auto wheel = [&](QPoint delta, Qt::KeyboardModifiers mods) {
        // A delta of 120 is one wheel notch. sendEvent delivers at once, so the position can be
        // read straight after it.
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &e);
        box.GetScrollInfo(SB_HORZ, &si);
        return si.nPos;
    };
    // The size of a step is not fixed here; it is measured once and the later positions are stated
    // as multiples of it.
    const int nStep = wheel(QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_GT(nStep, 0);
    EXPECT_EQ(wheel(QPoint(-120, 0), Qt::NoModifier), 2 * nStep);
    box.GetItemRect(0, &rc);
    // The item rectangle moves with the scrolling, so a hit test or drawing that uses it stays in
    // line with the bar.
    EXPECT_EQ(rc.left, -2 * nStep);
    EXPECT_EQ(wheel(QPoint(0, 120), Qt::ShiftModifier), nStep);
    for (int i = 0; i < 200; ++i) wheel(QPoint(0, -120), Qt::ShiftModifier);
    // The last position is the extent less one page: with a client 280 wide, 1500 - 280 = 1220.
    // The loop's final wheel call left si filled, so it can be read here directly.
    EXPECT_EQ(si.nPos, 1500 - cw);
    for (int i = 0; i < 200; ++i) wheel(QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(si.nPos, 0);

    CCptDrawListBox plain;
    plain.Create(LBS_NOTIFY, RECT{0, 0, 300, 120}, nullptr, 1001);
    plain.AddString(u"x");
    plain.SetHorizontalExtent(1500);
    plain.GetItemRect(0, &rc);
    // Without WS_HSCROLL the row ends at the client's width and not at 1500.
    EXPECT_EQ(rc.right, plain.GetClientInWindow().Width());
}
