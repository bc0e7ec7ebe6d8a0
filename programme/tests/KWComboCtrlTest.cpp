// The drop-down list popup offscreen: the list's place by the room it has
// and the expand setting, items refused while open, the current choice
// shown and matched, and the codes its owner hears for real clicks on the
// drop button, the label, a row and the popup's own surface.

#include "programme/controls/KWComboCtrl.h"

#include "platform/qt/QtMessagePump.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/KWStatic.h"
#include "programme/tests/QvsControlsTestSupport.h"

#include <QTest>

namespace {

// The combo is told to notify with this number and COwner filters on the same constant, so the two
// have to stay equal or the tests hear nothing.
constexpr UINT kNotify = 1137;

// The window the combo sits in: the codes it hears, in order.
class COwner : public CWnd {
public:
    std::vector<LPARAM> m_codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The code travels in lParam. A notice with a nonzero wParam is not recorded, so the
        // expected lists below speak of wParam 0 only.
        if (message == kNotify && wParam == 0) m_codes.push_back(lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// SetUp leaves a closed 200 by 24 combo at size step 1, where a row is 24 pixels high. The combo
// tells m_owner what happens and the tests compare the recorded codes in order. Members are
// destroyed in reverse, so the combo goes first, then the owner it was given, then the pump.
class KWComboCtrlTest : public ::testing::Test {
protected:
    // Qt needs its application object before a widget is constructed, and the widget members are
    // constructed before SetUp runs, so SetUp would be too late for this.
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        m_owner.resize(400, 400);
        m_combo.CreateDlg(&m_owner);
        m_combo.SetFontSize(1);
        m_combo.m_bListOnly = true;
        m_combo.m_nNotifyMessage = kNotify;
        m_combo.m_nListHeight = 200;
        m_combo.setGeometry(10, 10, 200, 24);
        m_combo.show();
    }
    // SetUp's combo is exactly one row high, which leaves a list no room. With expansion on,
    // opening grows the combo from this base rectangle to 24 + 200 = 224 pixels, and closing
    // brings it back to the rectangle. Call it first in a test that clicks rows.
    void Expand()
    {
        m_combo.m_nExpand = 1;
        m_combo.m_rcBase = CRect(10, 10, 210, 34);
    }
    void Add(std::initializer_list<const char16_t*> items)
    {
        // A failing ASSERT leaves this helper but not the test that called it, which goes on with
        // fewer items.
        for (const char16_t* p : items) ASSERT_TRUE(m_combo.AddString(p));
    }
    void ClickDrop() { QTest::mouseClick(m_combo.m_pDropButton, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12)); }
    // The centre of line k of the open list (header 1 pixel, rows 24).
    void ClickRow(int k)
    {
        QTest::mouseClick(m_combo.m_pList, Qt::LeftButton, Qt::NoModifier, QPoint(40, 1 + 24 * k + 12));
    }
    // -1 means that no list was made yet, as before the first opening. A closed list still exists
    // and has height 0.
    int ListHeight() const { return m_combo.m_pList ? m_combo.m_pList->height() : -1; }

    CKwQtMessagePump m_pump;
    COwner m_owner;
    CKWComboCtrl m_combo{&m_owner};
};

} // namespace

// The row at the top takes 24 pixels and the drop button the last 24 columns, so the list sits at
// (0, 24) and is 200 - 24 = 176 wide. With 20 items in a 250-pixel combo it gets what is left
// under the row, 250 - 24 = 226.
TEST_F(KWComboCtrlTest, OpeningPlacesTheListByItsRoomAndTheExpandSetting)
{
    const struct {
        const char* what;
        bool bExpand;
        int h;   // combo height outside expand mode
        int nItems;
        QSize dialog;
        int nList;
    } cases[] = {
        {"24-pixel combo: no room under the row", false, 24, 3, {200, 24}, 0},
        {"expanded from the base rectangle", true, 24, 3, {200, 224}, 203},
        {"tall combo, the rows fit", false, 250, 3, {200, 250}, 203},
        {"tall combo, too many rows", false, 250, 20, {200, 250}, 226},
        {"lower than its row: the negative room counts as large", false, 10, 3, {200, 10}, 203},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new combo for each case, because the list is made at the first opening and then kept;
        // a shared one would carry its size and items into the next case.
        CKWComboCtrl combo(&m_owner);
        combo.CreateDlg(&m_owner);
        combo.SetFontSize(1);
        combo.m_nNotifyMessage = kNotify;
        combo.m_nListHeight = 200;
        combo.setGeometry(10, 10, 200, c.h);
        if (c.bExpand) {
            combo.m_nExpand = 1;
            combo.m_rcBase = CRect(10, 10, 210, 34);
        }
        for (int i = 0; i < c.nItems; ++i) combo.AddString(u"item");
        // The case before left {0, 2} in the owner.
        m_owner.m_codes.clear();
        combo.ToggleList();
        ASSERT_NE(combo.m_pList, nullptr);
        EXPECT_EQ(combo.size(), c.dialog);
        EXPECT_EQ(combo.m_pList->geometry(), QRect(0, 24, 176, c.nList));
        // Code 0 tells of the opening, even in the first case where the list gets no height. Code
        // 2 below tells of the closing.
        EXPECT_EQ(m_owner.m_codes, std::vector<LPARAM>{0});
        combo.ToggleList();
        EXPECT_EQ(combo.m_pList->height(), 0);
        EXPECT_EQ(m_owner.m_codes, (std::vector<LPARAM>{0, 2}));
        if (c.bExpand) {
            EXPECT_EQ(combo.geometry(), QRect(10, 10, 200, 24));
        }
    }
}

// The first opening builds the list from the items and settings the combo has by then, so
// pictures, index and strings are all set before ToggleList.
TEST_F(KWComboCtrlTest, FirstOpeningMakesAHeaderlessListOfTheItems)
{
    const struct {
        const char* what;
        int nStep;
        std::vector<int> widths;
        int nTextColumn;
    } cases[] = {
        {"plain: one column", 1, {200 - 24 - 22}, 0},
        {"picture mode: a picture column and the texts", 3, {35, 200 - 28 - 57}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWComboCtrl combo(&m_owner);
        combo.CreateDlg(&m_owner);
        combo.SetFontSize(c.nStep);
        combo.setGeometry(10, 10, 200, 300);
        CKwImageList images;
        images.nWidth = images.nHeight = 16;
        images.images.assign(2, QImage(16, 16, QImage::Format_ARGB32));
        images.images[1].fill(0xFFFF0000u);
        combo.m_pImageList = &images;
        // Item 0 takes picture 1 and item 1 takes picture 0. Only picture 1 is filled red, so the
        // pixel check at the end shows that the index is followed and not the item's own number.
        if (c.nStep == 3) combo.m_arrImageIndex = {1, 0};
        combo.AddString(u"朝");
        combo.AddString(u"夜");
        combo.ToggleList();
        CKWListCtrl& list = *combo.m_pList;
        EXPECT_FALSE(list.m_bShowHeader);
        EXPECT_EQ(list.m_nHeaderHeight, 1);
        EXPECT_EQ(list.m_nRowHeight, combo.RowHeight());
        EXPECT_EQ(list.m_nItemFontSize, 100);
        EXPECT_EQ(list.m_strItemFontFace, CString(u"Meiryo UI"));
        EXPECT_TRUE(list.m_bNotifyRowClick);
        EXPECT_EQ(list.m_nMsgRowClick, 1054u);
        ASSERT_EQ(list.m_arrColumn.size(), c.widths.size());
        for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_EQ(list.m_arrColumn[i]->nWidth, c.widths[i]) << i;
        EXPECT_EQ(list.m_arrColumn[0]->strTitle, CString(u"Data"));
        ASSERT_EQ(list.m_arrItem.size(), 2u);
        EXPECT_EQ(list.GetItemText(1, c.nTextColumn), CString(u"夜"));
        EXPECT_EQ(list.m_arrItem[0]->arrCell[0].pImage != nullptr, c.nStep == 3);
        if (c.nStep == 3) {
            EXPECT_EQ(list.m_arrItem[0]->arrCell[0].pImage->pixel(3, 3), 0xFFFF0000u);
        }
    }
}

TEST_F(KWComboCtrlTest, ItemsAndTheSizeStayWhileTheListIsOpen)
{
    Add({u"a", u"b", u"c"});
    m_combo.SetCurSel(1);
    m_combo.ToggleList();
    ASSERT_TRUE(m_combo.IsListOpen());
    // Refusals show in the return value here, but SetFontSize drops the request silently, which is
    // why the step is read back.
    EXPECT_FALSE(m_combo.AddString(u"d"));
    EXPECT_FALSE(m_combo.ResetContent());
    m_combo.SetFontSize(2);
    EXPECT_EQ(m_combo.GetSizeStep(), 1);
    EXPECT_EQ(m_combo.GetItemCount(), 3);
    EXPECT_EQ(m_combo.m_pList->m_arrItem.size(), 3u);
    EXPECT_EQ(m_combo.GetText(), CString(u"b"));

    ASSERT_TRUE(m_combo.CloseList());
    // CloseList answers true only when it had an open list to close.
    EXPECT_FALSE(m_combo.CloseList());
    EXPECT_TRUE(m_combo.AddString(u"d"));
    EXPECT_EQ(m_combo.GetItemCount(), 4);
    // The list outlives the closing, so a string added afterwards has to reach it at once and not
    // wait for the next opening.
    EXPECT_EQ(m_combo.m_pList->GetItemText(3, 0), CString(u"d"));
    m_combo.SetFontSize(2);
    EXPECT_EQ(m_combo.m_pDropButton->geometry(), QRect(200 - 40, 0, 40, 40));
    EXPECT_EQ(m_combo.m_pStatic->m_nFontSize, 120);
    EXPECT_EQ(m_combo.m_pList->m_nItemFontSize, 130);
    EXPECT_TRUE(m_combo.ResetContent());
    EXPECT_EQ(m_combo.GetItemCount(), 0);
    EXPECT_TRUE(m_combo.m_pList->m_arrItem.empty());
    EXPECT_EQ(m_combo.GetText(), CString());
    // With nothing chosen the label holds a single space while GetText is empty, so the label's
    // text is no test for a choice.
    EXPECT_EQ(m_combo.m_pStatic->m_strText, CString(u" "));
}

TEST_F(KWComboCtrlTest, TheChoiceIsShownAndMatchedIgnoringCase)
{
    // The first two items differ in case only. A match ignores case and takes the first hit, so
    // the text "ABC" gives index 0 although item 1 is spelled that way.
    Add({u"abc", u"ABC", u"xyz"});
    m_combo.SetCurSel(2);
    EXPECT_EQ(m_combo.GetText(), CString(u"xyz"));
    EXPECT_EQ(m_combo.m_pStatic->m_strText, CString(u"xyz"));
    // Index -1 blanks the label but leaves the text of the last choice. Index 3, one past the end,
    // leaves the text too.
    m_combo.SetCurSel(-1);
    EXPECT_EQ(m_combo.m_pStatic->m_strText, CString(u" "));
    EXPECT_EQ(m_combo.GetText(), CString(u"xyz"));
    m_combo.SetCurSel(3);
    EXPECT_EQ(m_combo.GetText(), CString(u"xyz"));

    const struct { const char16_t* text; int expected; } cases[] = {
        {u"ABC", 0}, {u"Xyz", 2}, {u"ab", -1}, {u"", -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // GetCurSel searches for the edit's text, so writing to the edit is enough to change its
        // answer. The whole text has to match: "ab" finds nothing, and neither does the empty
        // text.
        m_combo.m_pEdit->SetWindowText(cases[i].text);
        EXPECT_EQ(m_combo.GetCurSel(), cases[i].expected) << i;
    }

    // Picture mode shows the item's picture beside its text.
    CKwImageList images;
    images.nWidth = images.nHeight = 16;
    images.images.assign(3, QImage(16, 16, QImage::Format_ARGB32));
    for (QImage& image : images.images) image.fill(0xFF00FF00u);
    m_combo.m_pImageList = &images;
    m_combo.m_nImageWidth = m_combo.m_nImageHeight = 16;
    m_combo.SetFontSize(3);
    m_combo.SetCurSel(1);
    ASSERT_NE(m_combo.m_pStatic->m_pImage, nullptr);
    EXPECT_EQ(m_combo.m_pStatic->m_strText, CString(u"ABC"));
}

TEST_F(KWComboCtrlTest, ClicksOpenChooseAndCloseWithTheirCodes)
{
    Expand();
    Add({u"朝のニュース", u"昼のニュース", u"夜のニュース"});
    ClickDrop();
    ASSERT_TRUE(m_combo.IsListOpen());
    ASSERT_EQ(m_owner.m_codes, std::vector<LPARAM>{0});
    ClickRow(1);
    // A choice is told as code 1 and closes the list without a code 2 of its own.
    EXPECT_EQ(m_owner.m_codes, (std::vector<LPARAM>{0, 1}));
    EXPECT_FALSE(m_combo.IsListOpen());
    EXPECT_EQ(m_combo.GetText(), CString(u"昼のニュース"));
    EXPECT_EQ(m_combo.m_pStatic->m_strText, CString(u"昼のニュース"));
    EXPECT_EQ(m_combo.GetCurSel(), 1);
    EXPECT_EQ(ListHeight(), 0);
    EXPECT_EQ(m_combo.geometry(), QRect(10, 10, 200, 24));

    // The label opens it too; a click on the popup's own surface, right
    // of the list, closes it and is told twice.
    m_owner.m_codes.clear();
    QTest::mouseClick(m_combo.m_pStatic, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_TRUE(m_combo.IsListOpen());
    // x 190 lies beyond the 176-pixel list and y 100 below the button, so the click hits bare
    // popup.
    QTest::mouseClick(&m_combo, Qt::LeftButton, Qt::NoModifier, QPoint(190, 100));
    EXPECT_EQ(m_owner.m_codes, (std::vector<LPARAM>{0, 2, 2}));
    EXPECT_FALSE(m_combo.IsListOpen());
    EXPECT_EQ(m_combo.GetText(), CString(u"昼のニュース"));

    // Closed: the surface click is told once; a second drop click closes.
    m_owner.m_codes.clear();
    // QTest hands the event straight to the widget named, so the combo gets this click although
    // the drop button covers the point.
    QTest::mouseClick(&m_combo, Qt::LeftButton, Qt::NoModifier, QPoint(190, 12));
    ClickDrop();
    ClickDrop();
    EXPECT_EQ(m_owner.m_codes, (std::vector<LPARAM>{2, 0, 2}));

    // A row click that arrives while closed, and a click on the line of
    // an empty list.
    m_owner.m_codes.clear();
    // The handler is called directly, since a closed list has no row to click. ResetContent
    // answering true afterwards shows that the call did not open the list.
    m_combo.OnListSelect(0);
    ASSERT_TRUE(m_combo.ResetContent());
    ClickDrop();
    ClickRow(0);
    EXPECT_EQ(m_owner.m_codes, (std::vector<LPARAM>{0, 0, 2}));
    // With no items there is nothing to choose, so the row click leaves the list open.
    EXPECT_TRUE(m_combo.IsListOpen());
}
