// The grid list's model offscreen: filters, the multi-key sort, selection
// across deletions, columns added to a filled list, cell pictures fitted
// from files written by the test, the image cache and the picture worker.

#include "programme/controls/KWListCtrl.h"

#include "platform/TempFolder.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/tests/QvsControlsTestSupport.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <future>
#include <random>
#include <thread>

// Readable failures.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace {

// Gives each test a list of 400 by 300 pixels, a folder of its own for picture files and a pump
// for pictures that workers post. Tests fill the list through Fill, then set its public fields
// directly and call the method under test. Members are destroyed in reverse order, so the list
// goes first, while the pump and the folder still exist.
class KWListCtrlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // folder.
        ASSERT_TRUE(m_temp.Create(CString(kw::TempFolder() + "/programme_list")));
        m_list.resize(400, 300);
    }
    // One column per title, then one row per line of texts.
    void Fill(std::initializer_list<const char16_t*> titles,
              std::initializer_list<std::initializer_list<const char16_t*>> rows)
    {
        // The index is the current column count, so each title lands to the right of the ones
        // before it.
        for (const char16_t* t : titles) m_list.InsertColumn(static_cast<int>(m_list.m_arrColumn.size()), t, 0, 80);
        for (const auto& row : rows) {
            int64_t n = -1;
            int c = 0;
            for (const char16_t* t : row) {
                // The first text creates the row, at a position past the end so that it is
                // appended. The index returned is then used for the row's other cells, and n stays
                // -1 until that has happened.
                if (c == 0) n = m_list.AddItem(static_cast<int64_t>(m_list.m_arrItem.size()) + 1, t);
                else m_list.SetItemText(n, c, t);
                ++c;
            }
        }
    }
    std::vector<CString> Column(int c) const
    {
        std::vector<CString> v;
        for (size_t r = 0; r < m_list.m_arrItem.size(); ++r) v.push_back(m_list.GetItemText(r, c));
        return v;
    }
    // Hidden rows stay in m_arrItem and keep their indexes; only bVisible tells them apart.
    std::vector<CString> VisibleTexts(int c) const
    {
        std::vector<CString> v;
        for (size_t r = 0; r < m_list.m_arrItem.size(); ++r)
            if (m_list.m_arrItem[r]->bVisible) v.push_back(m_list.GetItemText(r, c));
        return v;
    }
    std::string Png(const char* name, int w, int h, QRgb rgb)
    {
        const std::string strPath = m_temp.GetPath().ToUtf8() + "/" + name;
        qvstest::WritePng(strPath, w, h, [rgb](int, int) { return rgb; });
        return strPath;
    }

    kw::CHeldFolder m_temp;
    CKwQtMessagePump m_pump;   // delivers the workers' pictures
    CKWListCtrl m_list;
};

CString Num(int n)
{
    CString s;
    s.Format(u"%d", n);
    return s;
}

std::vector<CString> Texts(std::initializer_list<const char16_t*> l) { return {l.begin(), l.end()}; }

// Bounding box of the pixels of one colour, as (x, y, w, h).
QRect BoxOf(const QImage& image, QRgb rgb)
{
    // Starts as a null rectangle, which the union ignores, so the first matching pixel sets the
    // box. If nothing matches, the result stays null.
    QRect rc;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) rc |= QRect(x, y, 1, 1);
    return rc;
}

} // namespace

TEST_F(KWListCtrlTest, FilterExpressionsHideTheRowsTheyDescribe)
{
    // An expression describes the rows to hide, so each list holds the rows that do not match. In
    // the precedence case, reading left to right gives (a or b) and contains b, which hides only
    // "b". Were & to bind tighter, "a" would be hidden too. In the last case the texts without
    // digits count as 0 and go together with -3, leaving only 7.
    const struct {
        const char* what;
        const char16_t* filter;
        std::vector<CString> visible;
    } cases[] = {
        {"empty value hides empty cells", u"strEq\"\"", Texts({u"a", u"b", u"7", u"abc", u"-3"})},
        {"or of two values", u"strEq\"a\"|strEq\"b\"", Texts({u"", u"7", u"abc", u"-3"})},
        {"and of two differences", u"strNEq\"a\"&strNEq\"b\"", Texts({u"a", u"b"})},
        {"integers read with sign, 0 without digits", u"intBig\"5\"", Texts({u"a", u"b", u"", u"abc", u"-3"})},
        {"bare operator filters nothing", u"strEq", Texts({u"a", u"b", u"", u"7", u"abc", u"-3"})},
        {"missing closing quote", u"strEq\"a", Texts({u"a", u"b", u"", u"7", u"abc", u"-3"})},
        {"a value followed by x stops", u"strEq\"a\"x|strEq\"b\"", Texts({u"b", u"", u"7", u"abc", u"-3"})},
        {"left to right without precedence", u"strEq\"a\"|strEq\"b\"&strFind\"b\"", Texts({u"a", u"", u"7", u"abc", u"-3"})},
        {"unknown operator changes nothing", u"strEq\"a\"|bogus\"b\"", Texts({u"b", u"", u"7", u"abc", u"-3"})},
        {"starts with", u"strFFind\"a\"", Texts({u"b", u"", u"7", u"-3"})},
        {"does not start with", u"strNFFind\"a\"", Texts({u"a", u"abc"})},
        {"small or equal", u"intESml\"0\"", Texts({u"7"})},
    };
    // The rows are filled once for all cases, so ApplyFilter must judge every row afresh; a row
    // left hidden by one case would fail the next.
    Fill({u"A"}, {{u"a"}, {u"b"}, {u""}, {u"7"}, {u"abc"}, {u"-3"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_list.m_arrColumn[0]->strFilter = c.filter;
        m_list.ApplyFilter();
        EXPECT_EQ(VisibleTexts(0), c.visible);
        EXPECT_EQ(m_list.m_nVisibleCount, static_cast<int64_t>(c.visible.size()));
    }
}

TEST_F(KWListCtrlTest, FiltersOfTwoColumnsCombineAndHiddenRowsLeaveTheSelection)
{
    // Column A hides 4 and column B hides 2 and 4, so a row is hidden as soon as one column's
    // filter matches it.
    Fill({u"A", u"B"}, {{u"1", u"x"}, {u"2", u"y"}, {u"3", u"x"}, {u"4", u"y"}});
    m_list.SetSelect(1, true);
    m_list.SetSelect(2, true);
    m_list.m_arrColumn[0]->strFilter = u"intBig\"3\"";
    m_list.m_arrColumn[1]->strFilter = u"strEq\"y\"";
    m_list.ApplyFilter();
    EXPECT_EQ(VisibleTexts(0), Texts({u"1", u"3"}));
    // Row 1, text "2", was selected and is now hidden, so it leaves the selection. Row 2 keeps its
    // index because hiding moves nothing.
    EXPECT_EQ(m_list.m_arrSelect, std::vector<UINT>({2}));
    // A filter taken away shows every row again.
    m_list.m_arrColumn[0]->strFilter.Empty();
    m_list.m_arrColumn[1]->strFilter.Empty();
    m_list.ApplyFilter();
    EXPECT_EQ(m_list.m_nVisibleCount, 4);
    // Rows added under a filter are filtered as they come.
    m_list.m_arrColumn[0]->strFilter = u"intEq\"9\"";
    m_list.ApplyFilter();
    // ApplyFilter is not called again after these two calls: AddItem itself has to test the new
    // row, hiding "9" and showing "8".
    m_list.AddItem(99, u"9");
    m_list.AddItem(99, u"8");
    EXPECT_EQ(VisibleTexts(0), Texts({u"1", u"2", u"3", u"4", u"8"}));
}

TEST_F(KWListCtrlTest, SortOrdersByTextKeepsEqualRowsAndRestoresInsertionOrder)
{
    Fill({u"N", u"Id"}, {{u"10", u"a"}, {u"9", u"b"}, {u"10", u"c"}});
    // nSort is 1 for ascending, -1 for descending and 0 for insertion order. Cells compare as
    // text, so "10" comes before "9", and the two equal rows stay in the order a, c.
    m_list.m_arrColumn[0]->nSort = 1;
    m_list.m_arrSortKey = {0};
    m_list.SortItems();
    EXPECT_EQ(Column(0), Texts({u"10", u"10", u"9"}));
    EXPECT_EQ(Column(1), Texts({u"a", u"c", u"b"}));

    // As the first of two keys, the equal rows keep the second key's order.
    m_list.m_arrColumn[1]->nSort = -1;
    // The first entry is the strongest key. Column 0 still groups the two "10" rows, and the
    // descending Id turns a, c into c, a within that group.
    m_list.m_arrSortKey = {0, 1};
    m_list.SortItems();
    EXPECT_EQ(Column(1), Texts({u"c", u"a", u"b"}));

    // The selection follows its rows.
    m_list.m_arrSelect = {2};   // "b"
    m_list.m_arrColumn[0]->nSort = 0;
    m_list.m_arrColumn[1]->nSort = 0;
    m_list.m_arrSortKey = {0, 1};
    m_list.SortItems();
    EXPECT_EQ(Column(1), Texts({u"a", u"b", u"c"}));
    EXPECT_EQ(m_list.m_arrSortKey, std::vector<UINT>({0}));   // the unsorted later key is dropped
    // "b" stood at row 2 in the order c, a, b and stands at row 1 in a, b, c, so the stored index
    // has to change with the sort.
    EXPECT_EQ(m_list.m_arrSelect, std::vector<UINT>({1}));
}

TEST_F(KWListCtrlTest, InsertionOrderSurvivesInsertsAndDeletesPastTheRowCountsDigits)
{
    Fill({u"A"}, {});
    for (int i = 0; i < 10; ++i) m_list.AddItem(99, Num(i));
    // The deletion leaves a gap in the insertion indexes, and the insert at 0 then raises the
    // later ones, so row "9" ends with index 10 although the last position is 9. Ordered by
    // leading digits, 10 would fall between 1 and 2 and put "9" right after "0".
    m_list.DeleteItem(5);
    m_list.AddItem(0, u"first");   // insertion indexes now reach 10 with 10 rows
    // The descending sort moves the rows out of insertion order first, so that the second sort has
    // something to restore.
    m_list.m_arrColumn[0]->nSort = -1;
    m_list.m_arrSortKey = {0};
    m_list.SortItems();
    m_list.m_arrColumn[0]->nSort = 0;
    m_list.SortItems();
    EXPECT_EQ(Column(0), Texts({u"first", u"0", u"1", u"2", u"3", u"4", u"6", u"7", u"8", u"9"}));
}

TEST_F(KWListCtrlTest, ThreeKeysOverRandomRowsEqualAStableSort)
{
    Fill({u"A", u"B", u"C", u"Id"}, {});
    // The fixed seed gives the same rows on every run.
    std::mt19937 rng(7);
    const char16_t* words[] = {u"", u"a", u"ab", u"b", u"a b", u"B", u"日本", u"10", u"9"};
    struct ROW { CString k[3]; CString id; };
    std::vector<ROW> rows;
    // Nine words in three columns make 729 combinations, so among 1000 rows some must agree in all
    // three keys. Those rows test stability.
    for (int i = 0; i < 1000; ++i) {
        ROW r;
        for (auto& k : r.k) k = words[rng() % std::size(words)];
        r.id = Num(i);
        const int64_t n = m_list.AddItem(i + 1, r.k[0]);
        m_list.SetItemText(n, 1, r.k[1]);
        m_list.SetItemText(n, 2, r.k[2]);
        m_list.SetItemText(n, 3, r.id);
        rows.push_back(r);
    }
    const int states[3] = {1, -1, 1};
    for (int c = 0; c < 3; ++c) m_list.m_arrColumn[c]->nSort = states[c];
    // Column B is the strongest key and runs descending; A and then C break its ties, both
    // ascending.
    m_list.m_arrSortKey = {1, 0, 2};
    m_list.SortItems();

    // The keys as the list compares them: the text with its closing quote.
    auto key = [](const CString& s) { return std::u16string(s.GetString(), s.GetLength()) + u'"'; };
    std::stable_sort(rows.begin(), rows.end(), [&](const ROW& a, const ROW& b) {
        for (int c : {1, 0, 2}) {
            // The closing quote matters when one text begins another. For "a" and "a b" the quote
            // (0x22) meets the space (0x20), so "a b" sorts first; without the quote "a" would.
            const int n = key(a.k[c]).compare(key(b.k[c]));
            if (n != 0) return states[c] == 1 ? n < 0 : n > 0;
        }
        // Rows equal in all keys compare as equivalent, so the stable sort leaves them in
        // insertion order, as the list must.
        return false;
    });
    std::vector<CString> expected;
    for (const ROW& r : rows) expected.push_back(r.id);
    EXPECT_EQ(Column(3), expected);
}

TEST_F(KWListCtrlTest, SelectionFollowsItsRowsThroughDeletions)
{
    Fill({u"A"}, {{u"r0"}, {u"r1"}, {u"r2"}, {u"r3"}, {u"r4"}, {u"r5"}});
    // Selected out of order on purpose: the items must still be read out ascending, and the single
    // selected item is 1 and not 5, which was chosen first.
    for (int n : {5, 1, 3}) ASSERT_TRUE(m_list.SetSelect(n, true));
    std::vector<UINT> items;
    ASSERT_TRUE(m_list.GetSelectedItems(&items));
    EXPECT_EQ(items, std::vector<UINT>({1, 3, 5}));
    EXPECT_EQ(m_list.GetSelectedItem(), 1);
    EXPECT_FALSE(m_list.GetSelectedItems(nullptr));
    EXPECT_FALSE(m_list.SetSelect(6, true));

    // The deleted row leaves the selection, and each index above it drops by one: 3 becomes 2 and
    // 5 becomes 4.
    ASSERT_TRUE(m_list.DeleteItem(1));
    EXPECT_EQ(m_list.m_arrSelect, std::vector<UINT>({2, 4}));   // r3 and r5
    // Unsorted and with a duplicate. The rows are r0, r2, r3, r4, r5, so exactly r3 and r0 must
    // go. Deleting entry by entry in this order would let the shifting indexes and the second 2
    // remove other rows.
    m_list.m_arrSelect = {2, 0, 2};
    ASSERT_TRUE(m_list.DeleteSelectedItems());
    EXPECT_EQ(Column(0), Texts({u"r2", u"r4", u"r5"}));
    EXPECT_TRUE(m_list.m_arrSelect.empty());
    // An empty selection counts as success, whereas an index one past the last row, as below, is
    // refused.
    EXPECT_TRUE(m_list.DeleteSelectedItems());
    EXPECT_FALSE(m_list.DeleteItem(3));

    m_list.m_bCellCursor = true;
    // The cursor is put on a cell so that the reset to -1 can be seen; left alone it would point
    // into rows that no longer exist.
    m_list.m_rcCell = {0, 0, 0, 1};
    m_list.DeleteAllItems();
    EXPECT_TRUE(m_list.m_arrItem.empty());
    EXPECT_EQ(m_list.m_nVisibleCount, 0);
    EXPECT_EQ(m_list.m_rcCell.left, -1);
    EXPECT_EQ(m_list.m_rcCell.bottom, -1);
}

TEST_F(KWListCtrlTest, ColumnsAndCellsKeepEveryRowPadded)
{
    Fill({u"A", u"B"}, {{u"a0", u"b0"}, {u"a1", u"b1"}});
    // A width of -1 selects the default of 100. Each column adds its width plus 2 to the total,
    // hence 82, 82 and 102.
    EXPECT_EQ(m_list.InsertColumn(0, u"New", 0, -1), 0);
    EXPECT_EQ(m_list.m_arrColumn[0]->strTitle, u"New");
    EXPECT_EQ(m_list.m_arrColumn[0]->nWidth, 100);
    EXPECT_EQ(m_list.m_arrColumnOrder, std::vector<UINT>({0, 1, 2}));
    EXPECT_EQ(m_list.m_nTotalWidth, 82 + 82 + 102);
    // The new cell is appended; existing cells keep their indexes.
    EXPECT_EQ(m_list.GetItemText(0, 0), u"a0");
    EXPECT_EQ(m_list.GetItemText(1, 2), u"");
    // The appended cell must come with its defaults in every existing row: white text and the
    // button enabled.
    for (const auto& pItem : m_list.m_arrItem) {
        EXPECT_EQ(pItem->arrCell.size(), 3u);
        EXPECT_EQ(pItem->arrCell[2].crText, 0xFFFFFFu);
        EXPECT_EQ(pItem->arrCell[2].nButtonEnable, 1u);
    }
    // An index past the end is brought back to the end, so the fourth column gets index 3.
    EXPECT_EQ(m_list.InsertColumn(9, u"End", 0, 50), 3);
    // Two rows and four columns exist, so row 2 and column 4 are each the first index out of
    // range.
    EXPECT_FALSE(m_list.SetItemText(2, 0, u"x"));
    EXPECT_FALSE(m_list.SetItemText(0, 4, u"x"));
    EXPECT_EQ(m_list.GetItemText(0, 9), u"");
    EXPECT_TRUE(m_list.SetCellColor(1, 3, 0x123456));
    EXPECT_EQ(m_list.m_arrItem[1]->arrCell[3].crBack, 0x123456u);
    EXPECT_TRUE(m_list.ResetCellColor(1, 3));
    EXPECT_EQ(m_list.m_arrItem[1]->arrCell[3].crBack, 0u);
    EXPECT_FALSE(m_list.SetCellColor(2, 0, 1));

    // Inserting in the middle renumbers the later rows' insertion indexes.
    m_list.AddItem(1, u"mid");
    EXPECT_EQ(Column(0), Texts({u"a0", u"mid", u"a1"}));
    // "a1" had insertion index 1, which "mid" now takes.
    EXPECT_EQ(m_list.m_arrItem[2]->nInsertIndex, 2);
}

TEST_F(KWListCtrlTest, AutoFitWidensToTheWidestVisibleTextAndNeverNarrows)
{
    Fill({u"A"}, {{u"i"}, {u"a much longer text than the rest"}});
    m_list.m_arrColumn[0]->nWidth = 20;
    // The width was assigned directly, so the total is set by hand to match, 20 + 2. AutoFitColumn
    // must then keep both in step.
    m_list.m_nTotalWidth = 22;
    m_list.AutoFitColumn(0);
    const int nWide = m_list.GetTextWidth(u"a much longer text than the rest") + 10;
    EXPECT_EQ(m_list.m_arrColumn[0]->nWidth, nWide);
    EXPECT_EQ(m_list.m_nTotalWidth, nWide + 2);
    m_list.m_arrColumn[0]->nWidth = 1000;
    m_list.AutoFitColumn(0);
    EXPECT_EQ(m_list.m_arrColumn[0]->nWidth, 1000);
}

TEST_F(KWListCtrlTest, ScrollBarsFollowTheRowsAndTheClientSize)
{
    m_list.resize(300, 200);
    Fill({u"A"}, {{u"0"}, {u"1"}, {u"2"}});
    EXPECT_FALSE(m_list.m_bVScrollShown);   // 200 - 3 - 22 + 1 = 176 is not below 3 x 47
    m_list.AddItem(9, u"3");
    EXPECT_TRUE(m_list.m_bVScrollShown);   // but below 4 x 47
    // Below the header of 22 pixels, 178 remain, which hold three whole rows of 47; the partly
    // shown fourth is not counted.
    EXPECT_EQ(m_list.GetCountPerPage(), (200 - 22) / 47);
    // The first row begins exactly at y 22 and the second at 69. A point within the header belongs
    // to no row and gives -1.
    EXPECT_EQ(m_list.HitTest(CPoint(10, 22)), 0);
    EXPECT_EQ(m_list.HitTest(CPoint(10, 22 + 47)), 1);
    EXPECT_EQ(m_list.HitTest(CPoint(10, 10)), -1);
}

TEST_F(KWListCtrlTest, PicturesAreFittedCentredOnGrey)
{
    const struct {
        const char* what;
        int iw, ih;
        QRect box;
    } cases[] = {
        {"wide", 100, 50, QRect(0, 1, 28, 14)},
        {"tall", 16, 64, QRect(12, 0, 4, 16)},
        {"same shape", 56, 32, QRect(0, 0, 28, 16)},
    };
    Fill({u"A", u"B"}, {{u"r0", u""}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strPath = Png(c.what, c.iw, c.ih, qRgb(255, 0, 0));
        // The target is 28 by 16. The 100 by 50 picture becomes 28 by 14, with (16 - 14) / 2 = 1
        // row of grey above; the 16 by 64 one becomes 4 by 16, with (28 - 4) / 2 = 12 columns of
        // grey at the left.
        ASSERT_TRUE(m_list.SetItemImage(0, 1, CString(strPath), 0, 28, 16));
        const QImage* pImage = m_list.m_arrItem[0]->arrCell[1].pImage.get();
        ASSERT_NE(pImage, nullptr);
        EXPECT_EQ(pImage->size(), QSize(28, 16));
        EXPECT_EQ(BoxOf(*pImage, qRgb(255, 0, 0)), c.box);
        // An exact fit leaves no grey to sample. In the other two cases the sampled pixel lies in
        // the top row, outside the picture.
        if (c.box != QRect(0, 0, 28, 16)) {
            EXPECT_EQ(pImage->pixel(c.box.left() == 0 ? 0 : 1, 0) & 0xFFFFFF, 0x808080u);
        }
        EXPECT_EQ(m_list.m_arrItem[0]->arrCell[1].nImagePlace, 0u);
    }
}

TEST_F(KWListCtrlTest, PictureErrorsAndClearing)
{
    Fill({u"A"}, {{u"r0"}});
    EXPECT_TRUE(m_list.SetItemImage(0, 0, CString(), 0, 20, 20));   // nothing there to clear
    // The file itself is good, so only the missing row, and below it the missing column, can make
    // these calls fail.
    EXPECT_FALSE(m_list.SetItemImage(1, 0, CString(Png("p.png", 4, 4, qRgb(0, 0, 255))), 0, 20, 20));
    EXPECT_FALSE(m_list.SetItemImage(0, 1, CString(Png("p.png", 4, 4, qRgb(0, 0, 255))), 0, 20, 20));

    ASSERT_TRUE(m_list.SetItemImage(0, 0, CString(m_temp.GetPath().ToUtf8() + "/p.png"), 0, 20, 20));
    // Set to 1 by hand so that the failed load below can be seen to put it back to 0. The failure
    // also drops the earlier picture and does not keep it.
    m_list.m_arrItem[0]->arrCell[0].nImagePlace = 1;
    const std::string strBad = m_temp.GetPath().ToUtf8() + "/bad.png";
    { FILE* f = fopen(strBad.c_str(), "wb"); ASSERT_NE(f, nullptr); fputs("not a picture", f); fclose(f); }
    EXPECT_FALSE(m_list.SetItemImage(0, 0, CString(strBad), 0, 20, 20));
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[0].pImage, nullptr);
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[0].nImagePlace, 0u);

    ASSERT_TRUE(m_list.SetItemImage(0, 0, CString(m_temp.GetPath().ToUtf8() + "/p.png"), 0, 20, 20));
    // An empty path must clear a pending request as well as the picture, and it still reports
    // success.
    m_list.m_arrItem[0]->arrCell[0].pRequest = std::make_unique<LISTIMAGEREQUEST>();
    EXPECT_TRUE(m_list.SetItemImage(0, 0, CString(), 0, 20, 20));
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[0].pImage, nullptr);
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[0].pRequest, nullptr);
}

TEST_F(KWListCtrlTest, TheFirstTenFilesAreDecodedOnceTheEleventhEveryTime)
{
    Fill({u"A"}, {{u"r0"}});
    std::vector<CString> paths;
    for (int i = 0; i < 11; ++i)
        paths.emplace_back(Png(("f" + std::to_string(i) + ".png").c_str(), 8, 8, qRgb(i * 20, 0, 0)));
    // The counter is static and carries the decodes of other tests, so only the difference is
    // compared.
    const int nBefore = CKWListCtrl::s_nDecodeCount;
    for (int pass = 0; pass < 3; ++pass)
        for (const CString& p : paths) ASSERT_TRUE(m_list.SetItemImage(0, 0, p, 0, 8, 8));
    // Ten files are decoded in the first pass and then served from the cache; the eleventh finds
    // no place there and is decoded in each of the three passes, 13 in all.
    EXPECT_EQ(CKWListCtrl::s_nDecodeCount.load() - nBefore, 10 + 3);
}

TEST_F(KWListCtrlTest, IconsAreDrawnWithAWhiteClearedMask)
{
    Fill({u"A"}, {{u"r0"}});
    CKwImageList images;
    QImage icon(16, 16, QImage::Format_ARGB32);
    // Fully transparent, so only the green square set below is opaque.
    icon.fill(0);
    for (int y = 4; y < 8; ++y)
        for (int x = 2; x < 6; ++x) icon.setPixel(x, y, qRgb(0, 255, 0));
    images.images.push_back(icon);
    EXPECT_FALSE(m_list.SetItemIcon(1, &images, 0));
    ASSERT_TRUE(m_list.SetItemIcon(0, &images, 0));
    const QImage& picture = *m_list.m_arrItem[0]->arrCell[0].pImage;
    const QImage& mask = *m_list.m_arrItem[0]->arrCell[0].pMask;
    EXPECT_EQ(picture.size(), QSize(39, 39));
    EXPECT_EQ(BoxOf(picture, qRgb(0, 255, 0)), QRect(2, 4, 4, 4));
    EXPECT_EQ(BoxOf(mask, qRgb(0, 0, 0)), QRect(2, 4, 4, 4));
    // This point lies outside the 16 by 16 icon but inside the 39 by 39 picture, so the mask must
    // be white there too.
    EXPECT_EQ(mask.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(KWListCtrlTest, WorkerHandsItsPictureToTheWindowThread)
{
    Fill({u"A", u"B"}, {{u"r0"}, {u"r1"}});
    const CString strGood(Png("w.png", 30, 30, qRgb(0, 0, 255)));
    auto request = [&](int64_t nRow, const CString& strPath) {
        auto p = std::make_unique<LISTIMAGEREQUEST>();
        p->pList = &m_list;
        p->nRow = nRow;
        p->nColumn = 1;
        p->nImagePlace = 1;
        p->nWidth = 20;
        p->nHeight = 20;
        p->strPath = strPath;
        return p;
    };
    // The worker's function is called directly, without a thread, which makes the order certain:
    // the cell stays empty until processEvents delivers the posted result.
    EXPECT_EQ(m_list.LoadImageThread(request(1, strGood)), 1u);
    EXPECT_EQ(m_list.m_arrItem[1]->arrCell[1].pImage, nullptr);   // made on the window's thread
    QCoreApplication::processEvents();
    ASSERT_NE(m_list.m_arrItem[1]->arrCell[1].pImage, nullptr);
    EXPECT_EQ(m_list.m_arrItem[1]->arrCell[1].pImage->size(), QSize(20, 20));
    EXPECT_EQ(m_list.m_arrItem[1]->arrCell[1].nImagePlace, 1u);

    // A file that cannot be read: no picture, the request's place.
    m_list.m_arrItem[0]->arrCell[1].nImagePlace = 0;
    // The result 0 means no picture, yet something is still posted: the cell's place changes from
    // 0 to the request's 1 only once events are processed.
    EXPECT_EQ(m_list.LoadImageThread(request(0, CString(m_temp.GetPath().ToUtf8() + "/none.png"))), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[1].pImage, nullptr);
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[1].nImagePlace, 1u);

    // A request whose row went away is dropped before anything is decoded.
    const int nDecoded = CKWListCtrl::s_nDecodeCount;
    // One row is left, so row 1 no longer exists. The file is still readable, so an unchanged
    // count shows that the row is checked before decoding.
    m_list.DeleteItem(1);
    EXPECT_EQ(m_list.LoadImageThread(request(1, strGood)), 0u);
    EXPECT_EQ(CKWListCtrl::s_nDecodeCount.load(), nDecoded);
}

TEST_F(KWListCtrlTest, DestroyingTheListWaitsForAWorkerBlockedOnTheListLock)
{
    // The lock is let go only once destruction has begun, so the worker can
    // decode only while the list is being destroyed.
    struct CWatchedList : CKWListCtrl {
        std::promise<void> destroying;
        // A derived destructor's body runs before the base destructor, so the signal is given
        // while the base, with its lock and worker, is still whole.
        ~CWatchedList() override { destroying.set_value(); }
    };
    auto pList = std::make_unique<CWatchedList>();
    pList->InsertColumn(0, u"A", 0, 80);
    pList->AddItem(1, u"r0");
    // Taken now because the promise dies with the list; the future keeps the shared state alive
    // for the holder thread.
    std::future<void> destroying = pList->destroying.get_future();
    std::promise<void> locked;
    std::thread holder([&] {
        std::lock_guard lock(pList->ListLock());
        locked.set_value();
        destroying.wait();
    });
    // Without this wait the worker could take the lock before the holder does and decode before
    // destruction begins.
    locked.get_future().wait();
    auto p = std::make_unique<LISTIMAGEREQUEST>();
    p->pList = pList.get();
    p->nWidth = p->nHeight = 20;
    p->strPath = CString(Png("d.png", 10, 10, qRgb(1, 2, 3)));
    const int nBefore = CKWListCtrl::s_nDecodeCount;
    pList->StartImageWorker(std::move(p));
    // Sets off the whole chain: the destructor signals, the holder lets go of the lock, the worker
    // decodes, and reset returns only once the worker is done. The count on the next line
    // therefore needs no further waiting.
    pList.reset();
    EXPECT_EQ(CKWListCtrl::s_nDecodeCount.load(), nBefore + 1);
    holder.join();
    QCoreApplication::processEvents();   // the picture posted to the gone list is freed, not delivered
}
