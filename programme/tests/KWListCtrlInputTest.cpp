// The grid list driven by real mouse and key events offscreen: selection
// with Shift and Ctrl, the deferred select that lets a press drag every
// selected row, the drop messages, header drops and the sort zone, the
// keys it takes and the notices its owner hears.

#include "programme/controls/KWListCtrl.h"

#include "platform/KeyState.h"
#include "platform/MessageTarget.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/tests/QvsControlsTestSupport.h"

#include <QTest>

#include <tuple>

namespace {

constexpr UINT kWmCommand = 0x0111, kWmKeyDown = 0x0100;
constexpr UINT kSelect = 0x8001, kRowClick = 0x8002, kRClick = 0x8003, kDragStart = 0x8004, kDrop = 0x8005,
               kDropParam = 0x8006;

// The owner: every message it hears as (message, wParam, lParam).
class CRecorder : public CWnd {
public:
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> m_heard;
    bool Heard(UINT nMessage, WPARAM wParam, LPARAM lParam) const
    {
        return std::find(m_heard.begin(), m_heard.end(), std::make_tuple(nMessage, wParam, lParam)) != m_heard.end();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= 0x8000 || message == kWmKeyDown) m_heard.emplace_back(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class KWListCtrlInputTest : public ::testing::Test {
protected:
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
        KwSetKeyState(KW_VK_SHIFT, 0);
        KwSetKeyState(KW_VK_CONTROL, 0);
    }
    static QPoint RowPoint(int nRow) { return QPoint(40, 22 + 20 * nRow + 10); }
    void Click(int nRow, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(&m_list, Qt::LeftButton, mods, RowPoint(nRow));
    }
    std::vector<UINT> Selection() const { return m_list.m_arrSelect; }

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
        for (auto& p : m_list.m_arrItem) p->bVisible = true, p->bDisabled = false;
        if (c.nDisabled >= 0) m_list.m_arrItem[c.nDisabled]->bDisabled = true;
        Click(2);
        ASSERT_EQ(Selection(), std::vector<UINT>{2});
        // The hidden row moves the lines below it up; row 5 is where it is drawn.
        const int nLine = c.nHidden >= 0 ? 4 : 5;
        if (c.nHidden >= 0) {
            m_list.m_arrItem[c.nHidden]->bVisible = false;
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
    EXPECT_EQ(Selection(), (std::vector<UINT>{2, 3}));
    Click(1, Qt::ControlModifier);
    QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
    EXPECT_EQ(Selection(), (std::vector<UINT>{2, 3, 1}));   // kept while the button is down
    QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, RowPoint(2));
    EXPECT_EQ(Selection(), std::vector<UINT>{2});
}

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
    EXPECT_TRUE(m_owner.Heard(kDrop, static_cast<WPARAM>(g.x()), g.y()));
    const LPARAM nPacked = static_cast<LPARAM>((static_cast<uint64_t>(static_cast<uint32_t>(g.x())) << 32) |
                                               static_cast<uint32_t>(g.y()));
    EXPECT_TRUE(m_owner.Heard(kDropParam, 77, nPacked));
}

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
        m_list.m_arrColumnOrder = {0, 1, 2};
        const auto header = [](int nPos) { return QPoint(3 + 82 * nPos + 40, 11); };
        QTest::mousePress(&m_list, Qt::LeftButton, Qt::NoModifier, header(c.nFrom));
        QTest::mouseMove(&m_list, header(c.nFrom) + QPoint(3, 0));
        ASSERT_TRUE(m_list.m_bColumnDragStartRequest);
        m_list.m_bColumnDragStartRequest = false;
        SendMessage(m_list.GetSafeHwnd(), kWmCommand, CKWListCtrl::IDC_COLUMN_DRAG, 0);
        QTest::mouseMove(&m_list, header(c.nTo));
        EXPECT_EQ(m_list.m_nColumnDropPos, c.nTo);
        QTest::mouseRelease(&m_list, Qt::LeftButton, Qt::NoModifier, header(c.nTo));
        EXPECT_EQ(m_list.m_arrColumnOrder, c.expected);
        EXPECT_FALSE(m_list.m_bColumnDragging);
    }
}

TEST_F(KWListCtrlInputTest, SortZoneCyclesAndDescendingBackToNoneRestoresInsertionOrder)
{
    m_list.m_arrColumn[0]->nSort = 1;
    m_list.m_arrSortKey = {0};
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, QPoint(40, 11));
    EXPECT_EQ(m_list.m_arrColumn[0]->nSort, -1);
    EXPECT_EQ(m_list.GetItemText(0, 0), CString(u"r7"));
    QTest::mouseClick(&m_list, Qt::LeftButton, Qt::NoModifier, QPoint(40, 11));
    EXPECT_EQ(m_list.m_arrColumn[0]->nSort, 0);
    EXPECT_EQ(m_list.m_arrSortKey, std::vector<UINT>{0});
    for (int r = 0; r < 8; ++r) {
        CString s;
        s.Format(u"r%d", r);
        EXPECT_EQ(m_list.GetItemText(r, 0), s);
    }
}

TEST_F(KWListCtrlInputTest, KeysMoveTheSelectionAndForwardTheOwnersKeys)
{
    QTest::keyClick(&m_list, Qt::Key_Down);
    EXPECT_EQ(Selection(), std::vector<UINT>{1});   // from row 0 as the last entry
    QTest::keyClick(&m_list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<UINT>{1, 2}));
    QTest::keyClick(&m_list, Qt::Key_Up);
    EXPECT_EQ(Selection(), std::vector<UINT>{1});

    m_list.m_bSingleSelect = true;
    QTest::keyClick(&m_list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selection(), std::vector<UINT>{1});
    m_list.m_bSingleSelect = false;
    m_list.m_arrItem[5]->bDisabled = true;
    QTest::keyClick(&m_list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selection(), (std::vector<UINT>{0, 1, 2, 3, 4, 6, 7}));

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
        QTest::mouseClick(&m_list, Qt::RightButton, Qt::NoModifier, QPoint(40, 22 + 20 * 8 + 30));
        EXPECT_TRUE(m_owner.Heard(kRClick, c.expected, -1));
        QTest::mouseClick(&m_list, Qt::RightButton, Qt::NoModifier, RowPoint(3));
        EXPECT_TRUE(m_owner.Heard(kRClick, c.bColumn ? 0 : static_cast<WPARAM>(-5), 3));
        EXPECT_EQ(Selection(), std::vector<UINT>{3});
    }
}

TEST_F(KWListCtrlInputTest, InPlaceEditorOpensByDoubleClickOrF2AndCommitsByEnter)
{
    constexpr UINT kEdit = 0x8010;
    for (auto& p : m_list.m_arrColumn) p->nKind = 2;
    m_list.m_bCellCursor = true;
    m_list.m_bNotifyEdit = true;
    m_list.m_nMsgEdit = kEdit;
    m_list.SetItemText(2, 1, u"old");
    m_list.show();
    QWidget* pField = m_list.GetCellEditor()->GetField();
    // The widget test sends a double click alone: the click before it comes
    // from the test, as the window system sends it.
    const QPoint cell(120, RowPoint(2).y());
    QTest::mouseClick(&m_list, Qt::LeftButton, {}, cell);
    QTest::mouseDClick(&m_list, Qt::LeftButton, {}, cell);
    EXPECT_FALSE(m_list.m_bEditing) << "the paint opens it";
    m_list.repaint();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_list.m_bEditing);
    EXPECT_TRUE(m_list.GetCellEditor()->isVisible());
    EXPECT_EQ(m_list.GetCellEditor()->GetWindowText(), CString(u"old"));
    EXPECT_EQ(m_list.GetCellEditor()->geometry(), QRect(86, 22 + 40, 81, 19)) << "over the cell";
    QTest::keyClicks(pField, QStringLiteral("new"));
    QTest::keyClick(pField, Qt::Key_Return);
    EXPECT_EQ(m_list.GetItemText(2, 1), CString(u"new")) << "the whole text was selected";
    EXPECT_TRUE(m_owner.Heard(kEdit, 1, 2));
    // Enter goes on editing the cell below; Escape drops what was typed.
    m_list.repaint();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_list.m_bEditing);
    EXPECT_EQ(m_list.m_ptEditCell, CPoint(1, 3));
    QTest::keyClicks(pField, QStringLiteral("x"));
    QTest::keyClick(pField, Qt::Key_Escape);
    EXPECT_FALSE(m_list.m_bEditing);
    EXPECT_FALSE(m_list.GetCellEditor()->isVisible());
    EXPECT_EQ(m_list.GetItemText(3, 1), CString());
    EXPECT_FALSE(m_owner.Heard(kEdit, 1, 3));

    // F2 edits the first corner of the cursor; Tab commits and moves right.
    m_list.m_rcCell = {2, 5, 0, 4};
    QTest::keyClick(&m_list, Qt::Key_F2);
    m_list.repaint();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_list.m_bEditing);
    EXPECT_EQ(m_list.m_ptEditCell, CPoint(0, 4));
    QTest::keyClicks(pField, QStringLiteral("z"));
    QTest::keyClick(pField, Qt::Key_Tab);
    EXPECT_EQ(m_list.GetItemText(4, 0), CString(u"z"));
    EXPECT_TRUE(m_owner.Heard(kEdit, 0, 4));
    // A single click elsewhere closes the next editor without taking it.
    m_list.repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_list.m_bEditing);
    QTest::mouseClick(&m_list, Qt::LeftButton, {}, RowPoint(7));
    EXPECT_FALSE(m_list.m_bEditing);
}
