// The grid list driven by real mouse and key events offscreen: selection
// with Shift and Ctrl, the deferred select that lets a press drag every
// selected row, the drop messages, header drops and the sort zone, the
// keys it takes and the notices its owner hears.

#include "programme/controls/KWListCtrl.h"

#include "platform/KeyState.h"
#include "platform/VirtualClock.h"
#include "platform/MessageTarget.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/ImageList.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/tests/QvsControlsTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <tuple>

namespace {

constexpr UINT kWmCommand = 0x0111, kWmKeyDown = 0x0100;
// The recorder keeps numbers from 0x8000 up, so a new notice has to lie in that range, and apart
// from the others, or Heard cannot tell it.
constexpr UINT kSelect = 0x8001, kRowClick = 0x8002, kRClick = 0x8003, kDragStart = 0x8004, kDrop = 0x8005,
               kDropParam = 0x8006, kEdit = 0x8007, kHoverSelect = 0x8008;

// The owner: every message it hears as (message, wParam, lParam).
class CRecorder : public CWnd {
public:
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> m_heard;
    bool Heard(UINT nMessage, WPARAM wParam, LPARAM lParam) const
    {
        // The match is on all three values, at whatever place in the record. WPARAM is unsigned,
        // so a negative code has to be cast the way the tests do it. Where an earlier notice could
        // answer for a later one, the test clears m_heard first.
        return std::find(m_heard.begin(), m_heard.end(), std::make_tuple(nMessage, wParam, lParam)) != m_heard.end();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= 0x8000 || message == kWmKeyDown) m_heard.emplace_back(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A 400 by 300 list with a 22-pixel header, eight 20-pixel rows "r0" to "r7" and three 80-pixel
// columns that start at x 3 and repeat every 82 pixels. Mouse and key events go in, the selection
// is read from m_arrSelect in the order it was made, and notices land in m_owner. The list holds a
// plain pointer to that owner, so it is declared after it and destroyed before it.
class KWListCtrlInputTest : public ::testing::Test {
protected:
    // The widget members need the application object, and they are constructed before SetUp is
    // called.
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        m_list.resize(400, 300);
        m_list.m_nRowHeight = 20;
        m_list.m_pNotifyWnd = &m_owner;
        m_list.m_bNotifySelect = m_list.m_bNotifyRowClick = m_list.m_bNotifyRClick = true;
        m_list.m_nMsgSelect = kSelect;
        m_list.m_nMsgRowClick = kRowClick;
        m_list.m_nMsgRClick = kRClick;
        for (int c = 0; c < 3; ++c) m_list.InsertColumn(c, c == 0 ? u"A" : c == 1 ? u"B" : u"C", 0, 80);
        for (int r = 0; r < 8; ++r) {
            CString s;
            s.Format(u"r%d", r);
            m_list.AddItem(r + 1, s);
        }
        m_list.UpdateScrollMetrics();
    }
    void TearDown() override
    {
        // The key state is kept outside the fixture, so a Shift or Ctrl left down by a click would
        // change the clicks of the next test.
        KwSetKeyState(KW_VK_SHIFT, 0);
        KwSetKeyState(KW_VK_CONTROL, 0);
    }
    static QPoint RowPoint(int nRow) { return QPoint(40, 22 + 20 * nRow + 10); }
    void Click(int nRow, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(&m_list, Qt::LeftButton, mods, RowPoint(nRow));
    }
    std::vector<UINT> Selection() const { return m_list.m_arrSelect; }
    std::vector<UINT> SortedSelection() const
    {
        std::vector<UINT> v = m_list.m_arrSelect;
        std::sort(v.begin(), v.end());
        return v;
    }
    // A paint of the list as the window would do it: it opens a requested
    // editor and keeps an open one over its cell.
    void Paint()
    {
        CDC dc(m_list.width(), m_list.height());
        m_list.DrawList(dc);
    }
    // Left and right are column positions, top and bottom are rows, and both ends belong to the
    // rectangle: one cell at position 1 in row 2 reads {1, 2, 1, 2}.
    std::vector<int> Cursor() const
    {
        const RECT& r = m_list.m_rcCell;
        return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
    }
    // Keys meant for an open editor go to this inner field, because QTest delivers an event to the
    // widget it is given and does not look for the focus.
    QLineEdit* Field() const { return qobject_cast<QLineEdit*>(m_list.GetCellEdit()->GetField()); }
    // The centre of the cell at display position nPos on line nLine.
    static QPoint CellPoint(int nPos, int nLine) { return QPoint(3 + 82 * nPos + 40, 22 + 20 * nLine + 10); }

    CKwQtMessagePump m_pump;
    CRecorder m_owner;
    CKWListCtrl m_list;
};

} // namespace

TEST_F(KWListCtrlInputTest, ShiftClickAddsTheVisibleEnabledRowsFromTheLastSelected)
{
    const struct {
        const char* what;
        int nHidden, nDisabled;
        std::vector<UINT> expected;
    } cases[] = {
        {"all shown", -1, -1, {2, 3, 4, 5}},
        {"hidden and disabled skipped", 3, 4, {2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left a row hidden or disabled.
        for (auto& p : m_list.m_arrItem) p->bVisible = true, p->bDisabled = false;
        if (c.nDisabled >= 0) m_list.m_arrItem[c.nDisabled]->bDisabled = true;
        Click(2);
        ASSERT_EQ(Selection(), std::vector<UINT>{2});
        // The hidden row moves the lines below it up; row 5 is where it is drawn.
        const int nLine = c.nHidden >= 0 ? 4 : 5;
        if (c.nHidden >= 0) {
            m_list.m_arrItem[c.nHidden]->bVisible = false;
            // Writing bVisible directly does not update the count, so the test keeps the two in
            // step by hand: 7 of 8 here, and 8 again at the end of the case.
            m_list.m_nVisibleCount = 7;
        }
        Click(nLine, Qt::ShiftModifier);
        EXPECT_EQ(Selection(), c.expected);
        EXPECT_TRUE(m_owner.Heard(kSelect, static_cast<WPARAM>(-101), 5));
        EXPECT_TRUE(m_owner.Heard(kRowClick, static_cast<WPARAM>(-2), 5));
        m_list.m_nVisibleCount = 8;
    }
}

TEST_F(KWListCtrlInputTest, CtrlClickTogglesAndAPlainClickOnASelectedRowWaitsForTheRelease)
{
    Click(1);
    Click(2, Qt::ControlModifier);
    Click(3, Qt::ControlModifier);
    Click(1, Qt::ControlModifier);
    // Ctrl added rows 2 and 3 to row 1, and the second Ctrl click on row 1 took it out again.
    EXPECT_EQ(Selection(), (std::vector<UINT>{2, 3}));
    // Row 1 comes back at the end of the selection, which gives {2, 3, 1} and not {1, 2, 3}.
    Click(1, Qt::ControlModifier);
    // A press on a row that is already selected could be the start of a drag of the whole
    // selection, so the list cannot reduce it to one row before the button comes up without a
    // drag.
    QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
    EXPECT_EQ(Selection(), (std::vector<UINT>{2, 3, 1}));   // kept while the button is down
    QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
    EXPECT_EQ(Selection(), std::vector<UINT>{2});
}

// The drag runs in steps: a press on a selected row, a move past the threshold that only sets a
// request, the command that starts the drag, and the release that sends the drop messages. The
// notices are told apart by their numbers, so each one gets its own here.
TEST_F(KWListCtrlInputTest, PressOnASelectedRowMovedPastTheThresholdDragsAllOfThem)
{
    m_list.m_bRowDrag = m_list.m_bNotifyDragStart = true;
    m_list.m_nMsgDragStart = kDragStart;
    m_list.m_nMsgDrop = kDrop;
    m_list.m_nMsgDropParam = kDropParam;
    m_list.m_nDropParam = 77;
    Click(1);
    Click(2, Qt::ShiftModifier);
    Click(3, Qt::ShiftModifier);
    ASSERT_EQ(Selection(), (std::vector<UINT>{1, 2, 3}));
    // Row 2 is the middle one of the three, and pressing it must not drop rows 1 and 3.
    QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
    QTest::mouseMove(&m_list, RowPoint(2) + QPoint(4, 4));
    EXPECT_TRUE(m_list.m_bRowDragStartRequest);
    // The paint that sees the request posts the command; it is sent here.
    m_list.m_bRowDragStartRequest = false;
    SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_ROW_DRAG, 0);
    ASSERT_TRUE(m_list.m_bRowDragging);
    EXPECT_TRUE(m_owner.Heard(kDragStart, static_cast<WPARAM>(-310), 0));
    const QPoint end(60, 150);
    QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_FALSE(m_list.m_bRowDragging);
    EXPECT_EQ(Selection(), (std::vector<UINT>{1, 2, 3}));   // the drag keeps the selection
    const QPoint g = m_list.mapToGlobal(end);
    // The plain drop message carries the screen position as x in wParam and y in lParam.
    EXPECT_TRUE(m_owner.Heard(kDrop, static_cast<WPARAM>(g.x()), g.y()));
    // The other drop message has its wParam taken by m_nDropParam, so both coordinates share
    // lParam: x in the upper 32 bits, y in the lower. A drop at (60, 150) packs to 0x3C00000096.
    // The cast to uint32_t comes first because a negative y would otherwise extend its sign over
    // the x half.
    const LPARAM nPacked = static_cast<LPARAM>((static_cast<uint64_t>(static_cast<uint32_t>(g.x())) << 32) |
                                               static_cast<uint32_t>(g.y()));
    EXPECT_TRUE(m_owner.Heard(kDropParam, 77, nPacked));
}

// The drop position names the column the dragged one goes in front of. From 0 to 2 gives {1, 0,
// 2}. From 0 to 1 changes nothing, as column 0 already stands before column 1. A drop of column 1
// on the first position also leaves the order as it was.
TEST_F(KWListCtrlInputTest, HeaderDropMovesAColumnBeforeTheOneItLandsOn)
{
    m_list.m_bColumnMove = true;
    m_list.m_bWholeHeaderSort = false;
    const struct {
        const char* what;
        int nFrom, nTo;
        std::vector<UINT> expected;
    } cases[] = {
        {"on the next column", 0, 1, {0, 1, 2}},
        {"on the first column", 1, 0, {0, 1, 2}},
        {"two columns on", 0, 2, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the plain order, since the drop rewrites this array.
        m_list.m_arrColumnOrder = {0, 1, 2};
        const auto header = [](int nPos) { return QPoint(3 + 82 * nPos + 40, 11); };
        QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, header(c.nFrom));
        QTest::mouseMove(&m_list, header(c.nFrom) + QPoint(3, 0));
        ASSERT_TRUE(m_list.m_bColumnDragStartRequest);
        // As with rows, the move only asks for the drag. The test takes the request back and sends
        // the command itself, so no paint is needed.
        m_list.m_bColumnDragStartRequest = false;
        SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_COLUMN_DRAG, 0);
        QTest::mouseMove(&m_list, header(c.nTo));
        // The target follows the pointer during the drag, before the button is released.
        EXPECT_EQ(m_list.m_nColumnDropPos, c.nTo);
        QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, header(c.nTo));
        EXPECT_EQ(m_list.m_arrColumnOrder, c.expected);
        EXPECT_FALSE(m_list.m_bColumnDragging);
    }
}

TEST_F(KWListCtrlInputTest, SortZoneCyclesAndDescendingBackToNoneRestoresInsertionOrder)
{
    // Column 0 is marked as sorted ascending without running a sort. That is consistent, because
    // the rows were added as r0 to r7 and stand in that order already.
    m_list.m_arrColumn[0]->nSort = 1;
    m_list.m_arrSortKey = {0};
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, QPoint(40, 11));
    EXPECT_EQ(m_list.m_arrColumn[0]->nSort, -1);
    // The click went from ascending, 1, to descending, -1, so the last text comes first.
    EXPECT_EQ(m_list.GetItemText(0, 0), CString(u"r7"));
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, QPoint(40, 11));
    EXPECT_EQ(m_list.m_arrColumn[0]->nSort, 0);
    // The column stays in the key list although its direction is 0, so an entry there does not by
    // itself mean that the rows are sorted.
    EXPECT_EQ(m_list.m_arrSortKey, std::vector<UINT>{0});
    for (int r = 0; r < 8; ++r) {
        CString s;
        s.Format(u"r%d", r);
        EXPECT_EQ(m_list.GetItemText(r, 0), s);
    }
}

TEST_F(KWListCtrlInputTest, KeysMoveTheSelectionAndForwardTheOwnersKeys)
{
    // Nothing is selected yet. The step counts from row 0, so the first Down lands on row 1.
    QTest::keyClick(&m_list, Qt::Key_Down);
    EXPECT_EQ(Selection(), std::vector<UINT>{1});   // from row 0 as the last entry
    QTest::keyClick(&m_list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<UINT>{1, 2}));
    // Without Shift the selection shrinks to one row, counted from the last entry: from 2 up to 1.
    QTest::keyClick(&m_list, Qt::Key_Up);
    EXPECT_EQ(Selection(), std::vector<UINT>{1});

    m_list.m_bSingleSelect = true;
    // Selecting all is ignored in a single-selection list, so the earlier row stays.
    QTest::keyClick(&m_list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selection(), std::vector<UINT>{1});
    m_list.m_bSingleSelect = false;
    m_list.m_arrItem[5]->bDisabled = true;
    QTest::keyClick(&m_list, Qt::Key_A, Qt::ControlModifier);
    // The disabled row 5 is left out.
    EXPECT_EQ(Selection(), (std::vector<UINT>{0, 1, 2, 3, 4, 6, 7}));

    // 116 is the Windows virtual key code of F5. A key in this list is passed to the owner as an
    // ordinary key message.
    m_list.m_arrForwardKey = {116};
    QTest::keyClick(&m_list, Qt::Key_F5);
    EXPECT_TRUE(m_owner.Heard(kWmKeyDown, 116, 1));
}

TEST_F(KWListCtrlInputTest, RightClickBelowTheLastRowReportsNoRow)
{
    const struct {
        const char* what;
        bool bColumn;
        WPARAM expected;
    } cases[] = {
        {"column reported", true, static_cast<WPARAM>(-1)},
        {"column not reported", false, static_cast<WPARAM>(-5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_owner.m_heard.clear();
        m_list.m_bRClickColumn = c.bColumn;
        // Eight rows end at y 22 + 160 = 182, so y 212 is empty ground below them. The row is then
        // reported as -1.
        QTest::mouseClick(&m_list, Qt::RightButton, Qt::NoModifier, QPoint(40, 22 + 20 * 8 + 30));
        EXPECT_TRUE(m_owner.Heard(kRClick, c.expected, -1));
        QTest::mouseClick(&m_list, Qt::RightButton, Qt::NoModifier, RowPoint(3));
        // On a row the column position is told if the list is set to do so, 0 here, and -5 stands
        // in its place if not. The right click also selects the row.
        EXPECT_TRUE(m_owner.Heard(kRClick, c.bColumn ? 0 : static_cast<WPARAM>(-5), 3));
        EXPECT_EQ(Selection(), std::vector<UINT>{3});
    }
}

// Opening an editor takes two steps: a key sets m_bEditStartRequest and the next paint puts the
// editor over the cell. The test therefore paints after each request, and leaves the paint out
// where it wants the state between the two.
TEST_F(KWListCtrlInputTest, CellCursorKeysMoveEmptyAndEditWithTheCellEditor)
{
    m_list.m_bCellCursor = true;
    m_list.m_bNotifyEdit = true;
    m_list.m_nMsgEdit = kEdit;
    m_list.show();
    for (int r = 0; r < 8; ++r)
        for (int c = 1; c < 3; ++c) m_list.SetItemText(r, c, u"old");
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
    EXPECT_EQ(Cursor(), (std::vector<int>{1, 2, 1, 2}));

    // Enter moves down without editing; F2 opens the editor there.
    QTest::keyClick(&m_list, Qt::Key_Return);
    EXPECT_EQ(Cursor(), (std::vector<int>{1, 3, 1, 3}));
    EXPECT_FALSE(m_list.m_bEditStartRequest);
    QTest::keyClick(&m_list, Qt::Key_F2);
    ASSERT_TRUE(m_list.m_bEditStartRequest);
    Paint();
    ASSERT_TRUE(m_list.m_bEditing);
    CEdit& edit = *m_list.GetCellEdit();
    EXPECT_FALSE(edit.isHidden());
    EXPECT_EQ(edit.geometry(), QRect(3 + 82 + 1, 22 + 20 * 3, 81, 19));
    EXPECT_EQ(edit.GetWindowText(), CString(u"old"));

    // Typed text replaces the selected text; Tab commits and edits the
    // next cell to the right.
    QTest::keyClicks(Field(), "new");
    // Tab does three things at once: it writes the text, tells the owner the column and row, and
    // asks for an editor at position 2. That next editor is again only a request until the
    // following paint.
    QTest::keyClick(Field(), Qt::Key_Tab);
    EXPECT_EQ(m_list.GetItemText(3, 1), CString(u"new"));
    EXPECT_TRUE(m_owner.Heard(kEdit, 1, 3));
    EXPECT_EQ(Cursor(), (std::vector<int>{2, 3, 2, 3}));
    ASSERT_TRUE(m_list.m_bEditStartRequest);
    Paint();
    EXPECT_EQ(edit.geometry().left(), 3 + 82 * 2 + 1);

    // Escape drops the edit.
    QTest::keyClicks(Field(), "lost");
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_FALSE(m_list.m_bEditing);
    EXPECT_TRUE(edit.isHidden());
    // The typed "lost" never reaches the cell.
    EXPECT_EQ(m_list.GetItemText(3, 2), CString(u"old"));
    EXPECT_EQ(m_list.m_nEditPos, -1);

    // Enter in the editor commits and goes on editing one row down.
    QTest::keyClick(&m_list, Qt::Key_F2);
    Paint();
    QTest::keyClicks(Field(), "down");
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(m_list.GetItemText(3, 2), CString(u"down"));
    EXPECT_EQ(Cursor(), (std::vector<int>{2, 4, 2, 4}));
    EXPECT_EQ(m_list.m_nEditRow, 4);
    EXPECT_TRUE(m_list.m_bEditStartRequest);
    // Escape before the paint that would open that editor drops it too.
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_FALSE(m_list.m_bEditStartRequest);
    Paint();
    EXPECT_FALSE(m_list.m_bEditing);
    EXPECT_TRUE(edit.isHidden());
    EXPECT_EQ(m_list.GetItemText(4, 2), CString(u"old"));

    // Delete empties every cell of the rectangle, either corner first.
    m_list.m_rcCell = {2, 6, 1, 5};
    QTest::keyClick(&m_list, Qt::Key_Delete);
    for (int r = 5; r <= 6; ++r)
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(m_list.GetItemText(r, c), CString()) << r << ',' << c;
    // Rows 7 and 4 border the rectangle on either side and keep their text.
    EXPECT_EQ(m_list.GetItemText(7, 1), CString(u"old"));
    EXPECT_EQ(m_list.GetItemText(4, 1), CString(u"old"));
}

// Between the request and the paint that opens the editor, the keys still arrive at the list. They
// go to the list here and not to Field(), and none may be lost, reordered or put into another
// cell.
TEST_F(KWListCtrlInputTest, CharactersTypedBeforeTheEditorOpensLandInItInOrder)
{
    m_list.m_bCellCursor = true;
    m_list.show();
    for (int r = 0; r < 8; ++r) m_list.SetItemText(r, 1, u"old");
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
    // Asked for by F2, opened by a paint; the burst comes before any paint
    // and the Enter after it commits.
    QTest::keyClick(&m_list, Qt::Key_F2);
    QTest::keyClicks(&m_list, "12345678");
    // No paint was made by the test since F2, and Enter still has to commit all eight characters
    // to row 2.
    QTest::keyClick(&m_list, Qt::Key_Return);
    EXPECT_EQ(m_list.GetItemText(2, 1), CString(u"12345678"));
    // That Enter asked for the cell below's editor: the next burst and its
    // Enter are that cell's.
    QTest::keyClicks(&m_list, "8765");
    QTest::keyClick(&m_list, Qt::Key_Return);
    EXPECT_EQ(m_list.GetItemText(3, 1), CString(u"8765"));
    // A list not shown yet gives the characters to the editor when it opens.
    m_list.hide();
    // The Enter before asked for an editor in row 4. The list is hidden, so "43" has to be kept
    // until the paint that opens it.
    QTest::keyClicks(&m_list, "43");
    m_list.show();
    Paint();
    // The kept characters replace the cell's old text as if they had been typed over the
    // selection.
    EXPECT_EQ(m_list.GetCellEdit()->GetWindowText(), CString(u"43"));
    QTest::keyClick(Field(), Qt::Key_Escape);
    QTest::keyClick(&m_list, Qt::Key_F2);
    Paint();
    // Nothing of "43" may be left over for the next opening. That starts with the cell's own text,
    // fully selected, so that typing replaces it.
    EXPECT_EQ(m_list.GetCellEdit()->GetWindowText(), CString(u"old"));
    EXPECT_EQ(Field()->selectedText(), QString("old"));
    // Escape drops the asked-for editor and what was typed for it.
    QTest::keyClick(Field(), Qt::Key_Escape);
    QTest::keyClick(&m_list, Qt::Key_F2);
    QTest::keyClicks(&m_list, "9");
    QTest::keyClick(&m_list, Qt::Key_Escape);
    // Had Escape kept the "9", this second opening would show it instead of "old".
    QTest::keyClick(&m_list, Qt::Key_F2);
    Paint();
    EXPECT_EQ(m_list.GetCellEdit()->GetWindowText(), CString(u"old"));
}

TEST_F(KWListCtrlInputTest, AnOpenEditorTakesTheFocusBackFromTheListOnlyNotFromAnotherControl)
{
    // The list beside an edit of its window, as a form lays them out.
    struct CHost {
        CKWListCtrl& list;
        QWidget window{nullptr};
        QLineEdit other{&window};
        // A Qt parent deletes its children, but the list is a member of the fixture. The
        // destructor body runs before the window member is destroyed, so the list is detached in
        // time, and this holds too when a failing ASSERT leaves the test early.
        ~CHost() { list.setParent(nullptr); }
    } host{m_list};
    m_list.setParent(&host.window);
    m_list.setGeometry(0, 0, 400, 300);
    m_list.show();
    host.other.setGeometry(0, 310, 200, 20);
    host.window.resize(400, 340);
    host.window.show();
    host.window.activateWindow();
    // A widget has the focus in Qt only while its window is the active one, so without this wait
    // the focus checks below would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));

    m_list.m_bCellCursor = true;
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
    QTest::keyClick(&m_list, Qt::Key_F2);
    Paint();
    ASSERT_TRUE(m_list.m_bEditing);
    ASSERT_TRUE(m_list.GetCellEdit()->isVisible());
    ASSERT_TRUE(Field()->hasFocus());

    // The list's own focus (its scroll bars and clicks take it) goes back
    // to the editor at the next paint.
    m_list.setFocus();
    Paint();
    EXPECT_TRUE(Field()->hasFocus());

    // The other edit clicked: later paints leave it the focus and its keys.
    QTest::mouseClick(&host.other, Qt::LeftButton);
    ASSERT_TRUE(host.other.hasFocus());
    Paint();
    // Two paints, since taking the focus back is done by the paint and has to be refused again on
    // later ones.
    Paint();
    EXPECT_TRUE(host.other.hasFocus());
    // The keys go to whatever widget holds the focus and not to host.other by name, so an editor
    // that had taken the focus would receive "Sales" and fail the checks.
    QTest::keyClicks(QApplication::focusWidget(), "Sales");
    EXPECT_EQ(host.other.text(), QString("Sales"));
    // Losing the focus does not end the edit.
    EXPECT_TRUE(m_list.m_bEditing);
    EXPECT_FALSE(Field()->text().contains("Sales"));
}

TEST_F(KWListCtrlInputTest, DoubleClickEditsATextCellAndTheNextClickClosesIt)
{
    m_list.m_arrColumn[1]->nKind = 2;
    m_list.m_arrColumn[2]->nKind = 2;
    m_list.m_arrColumn[2]->bPassword = true;
    m_list.show();
    const struct {
        const char* what;
        bool bCommitOnClick;
        int nPos;
        const char16_t* expected;
        const char16_t* shown;   // what the editor's field shows of "abc"
    } cases[] = {
        {"commit on click", true, 1, u"typed", u"abc"},
        {"dropped on click", false, 1, u"abc", u"abc"},
        {"password column", true, 2, u"typed", u"●●●"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_list.SetItemText(4, c.nPos, u"abc");
        // The filter hides every row but the one reading "abc": a commit
        // must not re-filter it away under the operator.
        m_list.m_arrColumn[c.nPos]->strFilter = u"strNEq\"abc\"";
        m_list.ApplyFilter();
        ASSERT_EQ(m_list.m_nVisibleCount, 1);
        m_list.m_bClickCommitEdit = c.bCommitOnClick;
        QTest::mouseDClick(&m_list, Qt::LeftButton, Qt::NoModifier, CellPoint(c.nPos, 0));
        ASSERT_TRUE(m_list.m_bEditStartRequest);
        EXPECT_EQ(m_list.m_nEditPos, c.nPos);
        EXPECT_EQ(m_list.m_nEditRow, 4);
        Paint();
        ASSERT_TRUE(m_list.m_bEditing);
        EXPECT_EQ(Field()->displayText(), QString::fromUtf16(c.shown));
        // The password column masks what is displayed, but the field holds and selects the real
        // text.
        EXPECT_EQ(Field()->selectedText(), QString("abc"));
        QTest::keyClicks(Field(), "typed");
        // A click on another cell ends the edit. m_bClickCommitEdit decides whether the typed text
        // is written or dropped.
        QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
        EXPECT_FALSE(m_list.m_bEditing);
        EXPECT_TRUE(m_list.GetCellEdit()->isHidden());
        EXPECT_EQ(m_list.GetItemText(4, c.nPos), CString(c.expected));
        // After a commit the cell reads "typed" and no longer meets the filter, yet the row stays
        // until the filter is applied again.
        EXPECT_TRUE(m_list.m_arrItem[4]->bVisible);
        // Column 1's filter would otherwise still be in force in the password case, which works on
        // column 2.
        m_list.m_arrColumn[c.nPos]->strFilter = CString();
        m_list.ApplyFilter();
    }
}

TEST_F(KWListCtrlInputTest, GroupLineClickSelectsItsRun)
{
    // Groups A (rows 0, 1), B (2 to 4), C (5 to 7): B's line is the fourth.
    const char16_t* keys[8] = {u"A", u"A", u"B", u"B", u"B", u"C", u"C", u"C"};
    // Shift starts from the lowest selected row, not from the latest: {6, 0} becomes rows 0 to 4
    // and row 6 is dropped. With row 3's key empty, B's run is cut after row 2, unless empty keys
    // are passed over, which gives {2, 4}.
    const struct {
        const char* what;
        Qt::KeyboardModifiers mods;
        bool bSingle, bSkipEmpty;
        int nHidden;
        bool bEmptyKey;   // row 3's key empty
        std::vector<UINT> before, expected;
    } cases[] = {
        {"plain", Qt::NoModifier, false, false, -1, false, {0}, {2, 3, 4}},
        {"ctrl adds the group", Qt::ControlModifier, false, false, -1, false, {0}, {0, 2, 3, 4}},
        {"shift from the lowest selected row", Qt::ShiftModifier, false, false, -1, false, {6, 0}, {0, 1, 2, 3, 4}},
        {"single selection: untouched", Qt::NoModifier, true, false, -1, false, {0}, {0}},
        {"hidden row left out", Qt::NoModifier, false, false, 3, false, {0}, {2, 4}},
        {"empty key ends the run", Qt::NoModifier, false, false, -1, true, {0}, {2}},
        {"empty key passed over", Qt::NoModifier, false, true, -1, true, {0}, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_owner.m_heard.clear();
        m_list.m_bGroup = true;
        m_list.m_bSingleSelect = c.bSingle;
        m_list.m_bGroupClickSkipEmpty = c.bSkipEmpty;
        for (int r = 0; r < 8; ++r) {
            m_list.m_arrItem[r]->strGroup = keys[r];
            m_list.m_arrItem[r]->bVisible = r != c.nHidden;
        }
        if (c.bEmptyKey) m_list.m_arrItem[3]->strGroup = CString();
        // The visibility flags were written directly, so the count has to follow by hand.
        m_list.m_nVisibleCount = c.nHidden >= 0 ? 7 : 8;
        m_list.m_arrSelect = c.before;
        QTest::mouseClick(&m_list, Qt::LeftButton, c.mods, QPoint(40, 22 + 20 * 3 + 10));
        EXPECT_EQ(SortedSelection(), c.expected);
        // Both notices name the group's first row, 2, and they are sent even in the
        // single-selection case where nothing changes.
        EXPECT_TRUE(m_owner.Heard(kSelect, static_cast<WPARAM>(-101), 2));
        EXPECT_TRUE(m_owner.Heard(kRowClick, static_cast<WPARAM>(-2), 2));
        // The line under it is row 2's own.
        m_owner.m_heard.clear();
        QTest::mouseClick(&m_list, Qt::RightButton, Qt::NoModifier, QPoint(40, 22 + 20 * 3 + 10));
        EXPECT_TRUE(m_owner.Heard(kRClick, static_cast<WPARAM>(-5), 2));
        // A right click on the group line is reported with the same row but tells of no selection.
        EXPECT_FALSE(m_owner.Heard(kSelect, static_cast<WPARAM>(-101), 2));
        // The modifier of this case would still count as held in the next one.
        KwSetKeyState(KW_VK_SHIFT, 0);
        KwSetKeyState(KW_VK_CONTROL, 0);
    }
    m_list.m_bSingleSelect = false;
    m_list.m_arrSelect.clear();
    // The line right under the group line belongs to row 2 alone, so a plain click there selects
    // one row and not the run.
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, QPoint(40, 22 + 20 * 4 + 10));
    EXPECT_EQ(Selection(), std::vector<UINT>{2});
}

namespace {

// A row drag under way on a list of 30 rows, with time standing still
// until the test moves it; the watch's ticks are called directly.
class KWListCtrlDragWatchTest : public KWListCtrlInputTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the loop below adds to its eight rows. Thirty rows of 20
        // pixels need 600, more than the list's height, so there is something to scroll.
        KWListCtrlInputTest::SetUp();
        // The clock is a member of this fixture but is installed for the program, so TearDown has
        // to take it out again before the member is destroyed.
        KwSetClock(&m_clock);
        for (int r = 8; r < 30; ++r) m_list.AddItem(r + 1, u"more");
        m_list.UpdateScrollBars();
        m_list.UpdateScrollMetrics();
        m_list.m_bRowDrag = true;
        m_list.m_bRowDragScroll = true;
        m_list.m_nMsgHoverSelect = kHoverSelect;
    }
    void TearDown() override
    {
        KwSetClock(nullptr);
        KWListCtrlInputTest::TearDown();
    }
    // The press on row 1 selects it, and the 3-pixel move is enough to ask for a drag. A failing
    // ASSERT in here ends the helper, not the test.
    void StartDrag()
    {
        QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(1));
        QTest::mouseMove(&m_list, RowPoint(1) + QPoint(3, 3));
        ASSERT_TRUE(m_list.m_bRowDragStartRequest);
        m_list.m_bRowDragStartRequest = false;
        SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_ROW_DRAG, 0);
        ASSERT_TRUE(m_list.m_bRowDragging);
    }
    // The pointer comes to rest at pt; nMs later the watch ticks.
    void RestAndTick(QPoint pt, DWORD nMs)
    {
        // The move comes first because the rest is measured from it. Timer 200 is the watch: its
        // tick compares the time rested with the delays and decides whether to scroll or select.
        QTest::mouseMove(&m_list, pt);
        m_clock.RunFor(nMs);
        m_list.OnTimer(200);
    }

    CKwVirtualClock m_clock;
};

} // namespace

TEST_F(KWListCtrlDragWatchTest, ARestingDragScrollsInTheBandsAfterTheDelay)
{
    // The list is 300 high with a horizontal bar hidden: the bottom band
    // lies round y 300, the top band round header + 3 = 25.
    const struct {
        const char* what;
        int y;
        DWORD nRest;
        UINT nTimer;   // 0: none
    } cases[] = {
        {"top band", 25 + 11, 301, 160},
        {"top band, not long enough", 25 - 2, 300, 0},
        {"bottom band", 300 - 11, 301, 170},
        {"between the bands", 150, 301, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartDrag();
        RestAndTick(QPoint(60, c.y), c.nRest);
        // The watch keeps running while the list scrolls. Only the release ends it.
        EXPECT_TRUE(m_list.IsTimerRunning(200));
        EXPECT_EQ(m_list.IsTimerRunning(160), c.nTimer == 160);
        EXPECT_EQ(m_list.IsTimerRunning(170), c.nTimer == 170);
        EXPECT_EQ(m_list.m_bAutoScrolling, c.nTimer != 0);
        // A move stops the scrolling and starts the watch again.
        QTest::mouseMove(&m_list, QPoint(61, c.y));
        EXPECT_FALSE(m_list.IsTimerRunning(160) || m_list.IsTimerRunning(170));
        EXPECT_FALSE(m_list.m_bAutoScrolling);
        QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, QPoint(61, c.y));
        EXPECT_FALSE(m_list.IsTimerRunning(200));
    }
}

TEST_F(KWListCtrlDragWatchTest, HoverSelectNeedsTheButtonHeldFor800ms)
{
    m_list.m_arrItem[6]->bDisabled = true;
    StartDrag();
    ASSERT_EQ(Selection(), std::vector<UINT>{1});
    // Exactly 800 ms is still too short. The one millisecond more and the second tick below select
    // the row.
    RestAndTick(RowPoint(4), 800);
    EXPECT_EQ(Selection(), std::vector<UINT>{1});
    m_clock.RunFor(1);
    m_list.OnTimer(200);
    EXPECT_EQ(Selection(), std::vector<UINT>{4});
    EXPECT_TRUE(m_owner.Heard(kHoverSelect, static_cast<WPARAM>(-310), 4));
    // A successful hover selection ends the watch, so resting longer on the row does not report it
    // again.
    EXPECT_FALSE(m_list.IsTimerRunning(200));

    // Over a disabled row the watch goes on, selecting nothing.
    RestAndTick(RowPoint(6), 801);
    EXPECT_EQ(Selection(), std::vector<UINT>{4});
    EXPECT_TRUE(m_list.IsTimerRunning(200));
    QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(6));

    // Something dragged in from outside with the button up: the watch
    // runs out without a selection.
    m_list.m_bOuterDragScroll = true;
    m_owner.m_heard.clear();
    // No press is made here, so the button is up. The hit test takes screen coordinates, and with
    // m_bOuterDragScroll set it is what starts the watch.
    m_list.OnNcHitTest(CPoint(m_list.mapToGlobal(RowPoint(2)).x(), m_list.mapToGlobal(RowPoint(2)).y()));
    ASSERT_TRUE(m_list.IsTimerRunning(200));
    m_clock.RunFor(801);
    m_list.OnTimer(200);
    EXPECT_EQ(Selection(), std::vector<UINT>{4});
    EXPECT_FALSE(m_owner.Heard(kHoverSelect, static_cast<WPARAM>(-310), 2));
    EXPECT_FALSE(m_list.IsTimerRunning(200));
}

namespace {

// Pixels of an image as COLORREF, see-through ones as -1.
int64_t Colour(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    // The result is wider than a COLORREF so that -1 cannot be mistaken for a colour.
    if (qAlpha(p) == 0) return -1;
    // COLORREF has red in its lowest byte, the reverse of QRgb: an image pixel 0xFFFF0000 is read
    // here as 0x0000FF.
    return static_cast<int64_t>(RGB(qRed(p), qGreen(p), qBlue(p)));
}

// The near-white pixels of the badge's corner of a row drag image.
std::vector<QPoint> BadgeText(const QImage& image)
{
    // The points are counted from the left edge of the 20 by 20 corner, not from the image's.
    // Images of different width can then be compared by their badge alone.
    std::vector<QPoint> v;
    for (int y = 0; y < 20; ++y)
        for (int x = image.width() - 20; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0 && qRed(image.pixel(x, y)) > 0xC0) v.emplace_back(x - image.width() + 20, y);
    return v;
}

} // namespace

// One face is 83 by 56 pixels and each further one adds 10 both ways, up to three faces: 83 + 20 =
// 103 by 56 + 20 = 76. From there on only the number in the badge tells how many rows are dragged.
TEST_F(KWListCtrlInputTest, RowDragImageStacksAFacePerSelectedRowUpToThreeWithTheCount)
{
    m_list.m_bRowDrag = true;
    const struct {
        const char* what;
        std::vector<UINT> selection;
        int w, h, nMerges;
    } cases[] = {
        {"one row", {1}, 83, 56, 0},
        {"two rows", {1, 2}, 93, 66, 1},
        {"three rows", {1, 2, 3}, 103, 76, 2},
        {"four rows: still three faces", {0, 1, 2, 3}, 103, 76, 2},
    };
    std::vector<std::vector<QPoint>> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_list.m_arrSelect = c.selection;
        QTest::mousePress(&m_list, Qt::LeftButton, Qt::ControlModifier, RowPoint(5));
        KwSetKeyState(KW_VK_CONTROL, 0);
        // The Ctrl press toggled row 5, so the selection is put back to the case's rows before the
        // drag starts.
        m_list.m_arrSelect = c.selection;
        const QPoint at = RowPoint(5) + QPoint(4, 4);
        QTest::mouseMove(&m_list, at);
        SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_ROW_DRAG, 0);
        ASSERT_NE(m_list.GetRowDragImage(), nullptr);
        const QImage& image = m_list.GetRowDragImage()->GetImage(0);
        EXPECT_EQ(image.size(), QSize(c.w, c.h));
        // The front face at the bottom left, each further one 10 pixels
        // right and up; their black frames are see-through.
        for (int k = 0; k <= c.nMerges; ++k) {
            // k counts from the top right face down to the front one. With three faces they start
            // at (20, 0), (10, 10) and (0, 20).
            const int x0 = 10 * (c.nMerges - k), y0 = 10 * k;
            EXPECT_EQ(Colour(image, x0 + 40, y0 + 50), 0xB56F35) << k;
        }
        // The frame is one pixel wide: the top face's first column is clear and the next one has
        // the face's colour.
        EXPECT_EQ(Colour(image, 10 * c.nMerges, 5), -1);
        EXPECT_EQ(Colour(image, 10 * c.nMerges + 1, 5), 0xB56F35);
        EXPECT_EQ(Colour(image, 0, 5), -1);
        EXPECT_EQ(Colour(image, 0, c.h - 1), -1);
        // The badge in the top face's top-right corner, the face showing
        // through its frame.
        EXPECT_EQ(Colour(image, c.w - 20, 10), 0xB56F35);
        EXPECT_EQ(Colour(image, c.w - 19, 1), 0x424242);
        EXPECT_EQ(Colour(image, c.w - 19, 18), 0x383838);
        texts.push_back(BadgeText(image));
        EXPECT_FALSE(texts.back().empty());
        // The front face's top-left corner stays at the pointer.
        ASSERT_TRUE(CImageList::IsDragShown());
        const QPoint g = m_list.mapToGlobal(at);
        EXPECT_EQ(CImageList::GetDragTopLeft(), CPoint(g.x() - 5 * c.nMerges, g.y() - 5 * c.nMerges));
        QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, at);
        // The release frees the picture, so the image reference taken above must not be used after
        // it.
        EXPECT_EQ(m_list.GetRowDragImage(), nullptr);
        EXPECT_EQ(CImageList::GetDragImage(), nullptr);
    }
    EXPECT_NE(texts[0], texts[2]);   // "1" and "3"
    EXPECT_EQ(texts[2] == texts[3], false);   // "3" and "4"

    // A drag face bitmap stands in for the plain face.
    m_list.m_pDragFace = std::make_unique<QImage>(83, 56, QImage::Format_ARGB32);
    m_list.m_pDragFace->fill(0xFFFF0000u);
    // Row 5 alone, so the picture is a single face. The pixel checked lies in column 0, which is
    // see-through on the plain face and red with the bitmap.
    m_list.m_arrSelect = {5};
    QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(5));
    QTest::mouseMove(&m_list, RowPoint(5) + QPoint(4, 4));
    SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_ROW_DRAG, 0);
    ASSERT_NE(m_list.GetRowDragImage(), nullptr);
    EXPECT_EQ(Colour(m_list.GetRowDragImage()->GetImage(0), 0, 40), 0x0000FF);
    QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(5));
}

TEST_F(KWListCtrlInputTest, RowDragImageHidesOutsideTheClippingArea)
{
    QWidget frame;
    frame.resize(600, 500);
    m_list.setParent(&frame);
    m_list.move(100, 100);
    m_list.m_bRowDrag = true;
    // The setting picks the area that hides the picture: 0 the list, 1 its parent, 2 none. The
    // list stands at (100, 100) in the frame, so x -20 is frame x 80, still inside, and x -150 is
    // frame x -50, outside.
    const struct {
        const char* what;
        int nClip;
        QPoint at;   // list coordinates
        bool bShown;
    } cases[] = {
        {"inside the list", 0, {50, 100}, true},
        {"outside the list", 0, {-20, 100}, false},
        {"outside the list, inside the frame", 1, {-20, 100}, true},
        {"outside the frame", 1, {-150, 100}, false},
        {"never clipped", 2, {-150, 100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_list.m_nDragImageClip = c.nClip;
        QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
        QTest::mouseMove(&m_list, RowPoint(2) + QPoint(3, 3));
        SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_ROW_DRAG, 0);
        ASSERT_TRUE(CImageList::IsDragShown());
        QTest::mouseMove(&m_list, c.at);
        EXPECT_EQ(CImageList::IsDragShown(), c.bShown);
        const QPoint g = m_list.mapToGlobal(c.at);
        // The position goes on following the pointer while the picture is hidden, so it reappears
        // in the right place.
        EXPECT_EQ(CImageList::GetDragTopLeft(), CPoint(g.x(), g.y()));
        QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(CImageList::GetDragImage(), nullptr);
    }
    // The local frame would delete the list as its child at the end of the scope, but the fixture
    // owns it.
    m_list.setParent(nullptr);
}

TEST_F(KWListCtrlInputTest, ColumnDragImageIsTheColumnWithItsTitleAndShowsOverTheHeader)
{
    m_list.m_bColumnMove = true;
    m_list.m_bWholeHeaderSort = false;
    m_list.m_arrColumn[1]->strTitle = u"番組名";
    const QPoint header(3 + 82 + 40, 11);
    QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, header);
    QTest::mouseMove(&m_list, header + QPoint(3, 0));
    SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_COLUMN_DRAG, 0);
    ASSERT_NE(m_list.GetColumnDragImage(), nullptr);
    const QImage& image = m_list.GetColumnDragImage()->GetImage(0);
    // The column's width and the list's height less the bar's.
    EXPECT_EQ(image.size(), QSize(80, 300 - 22));
    EXPECT_EQ(Colour(image, 5, 100), 0xFFC896);
    int nWhite = 0, nClear = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 80; ++x) {
            // A true comparison adds 1, so both sums are pixel counts over the 22 title rows.
            nWhite += Colour(image, x, y) == 0xFFFFFF;
            nClear += Colour(image, x, y) == -1;
        }
    // The white title shows; the black one over it is see-through.
    EXPECT_GT(nWhite, 10);
    EXPECT_GT(nClear, 10);
    const QPoint g = m_list.mapToGlobal(header + QPoint(3, 0));
    // The picture hangs from the point where the column was pressed. That was 125 - 85 = 40 pixels
    // into the column and 11 down, and the offset stays while the pointer moves.
    EXPECT_EQ(CImageList::GetDragTopLeft(), CPoint(g.x() - 40, g.y() - 11));
    EXPECT_TRUE(CImageList::IsDragShown());
    // y 100 is below the 22-pixel header, so the picture hides. Back at y 10 it shows again
    // without a new drag.
    QTest::mouseMove(&m_list, QPoint(200, 100));
    EXPECT_FALSE(CImageList::IsDragShown());
    QTest::mouseMove(&m_list, QPoint(200, 10));
    EXPECT_TRUE(CImageList::IsDragShown());
    QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(m_list.GetColumnDragImage(), nullptr);
    EXPECT_EQ(CImageList::GetDragImage(), nullptr);
}

TEST_F(KWListCtrlInputTest, FrozenTopRowsTakeTheFirstLinesOfAScrolledList)
{
    for (int r = 8; r < 30; ++r) m_list.AddItem(r + 1, u"more");
    m_list.m_nFrozenRows = 2;
    m_list.UpdateScrollBars();
    m_list.UpdateScrollMetrics();
    for (int i = 0; i < 5; ++i) m_list.ScrollDown();
    const int nTop = m_list.GetTopIndex();
    ASSERT_GT(nTop, 2);
    const struct { int nLine; int nRow; } cases[] = {{0, 0}, {1, 1}, {2, nTop + 2}};
    for (const auto& c : cases) {
        Click(c.nLine);
        EXPECT_EQ(Selection(), std::vector<UINT>{static_cast<UINT>(c.nRow)}) << c.nLine;
    }
}
