// The layer control pane on the program's frame: its rows, clicks, drags,
// buttons and painted rows, against captions made through the engine; the
// journal, the undo labels and the hints prove what each action did.

#include "editor/layers/LayerCtrlPane.h"

#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <QTimer>

#include "editor/tests/DocTextBoxOperator.h"
#include "editor/tests/PropertyTestSupport.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"

class CLayerPaneTest : public CPropertyTest {
public:
    CLayerCtrlPane& LPane() { return m_frame->m_wndLayerCtrlPane; }
    CLayerObjectListCtrl& List() { return LPane().m_wndList; }
    // Three layers; objects on layer 0, which is active.
    void ThreeLayers()
    {
        ASSERT_EQ(Engine().AddLayer(0, u""), 1);
        ASSERT_EQ(Engine().AddLayer(0, u""), 1);
        ASSERT_EQ(Engine().SelectLayer(Ctrl().GetLayer(0)), 1);
    }
    void Refresh()
    {
        // Room for every row, so none scrolls out of sight.
        List().resize(300, 600);
        LPane().OnDocumentUpdate(HINT_DRAWING_REPLACED);
    }
    std::vector<std::u16string> Rows()
    {
        std::vector<std::u16string> rows;
        for (int i = 0; i < List().GetItemCount(); ++i) rows.push_back(List().GetItemText(i, 0).str());
        return rows;
    }
    int RowOf(const std::u16string& strPath)
    {
        const auto rows = Rows();
        const auto it = std::find(rows.begin(), rows.end(), strPath);
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    int Cell() { return List().GetItemHeight() - 1; }
    QPoint At(int nRow, int x, bool bUpper = false)
    {
        RECT rc;
        EXPECT_TRUE(List().GetItemRect(nRow, &rc));
        return QPoint(x, bUpper ? rc.top + 2 : rc.bottom - 3);
    }
    // The operator clicks a row at x.
    void ClickRow(const std::u16string& strPath, int x, Qt::KeyboardModifiers mods = {})
    {
        const int nRow = RowOf(strPath);
        ASSERT_GE(nRow, 0) << std::string(strPath.begin(), strPath.end());
        Mouse(QEvent::MouseButtonPress, At(nRow, x), mods);
        Mouse(QEvent::MouseButtonRelease, At(nRow, x), mods);
    }
    // One mouse event as the window system gives it; sent one by one, two
    // clicks never make a double click.
    void Mouse(QEvent::Type type, QPoint pt, Qt::KeyboardModifiers mods = {})
    {
        QWidget* pPort = List().GetViewport();
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(pt), pPort->mapToGlobal(QPointF(pt)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(pPort, &e);
    }
    // The operator drags one row onto a half of another.
    void DragRow(const std::u16string& strFrom, const std::u16string& strTo, bool bUpper)
    {
        const QPoint from = At(RowOf(strFrom), 5 * Cell());
        const int nTo = RowOf(strTo);
        ASSERT_GE(nTo, 0);
        const QPoint to = At(nTo, 5 * Cell(), bUpper);
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    CLayer* LayerAt(int i) { return Ctrl().GetLayer(i); }
};

// The pane's list is taken as a dialog control of the skin: its ground is
// the dark grey, not the plain list's white.
TEST_F(CLayerPaneTest, TheListDrawsOnTheSkinsDarkGround)
{
    EXPECT_EQ(List().GetBkColor(), RGB(85, 85, 85));
}

TEST_F(CLayerPaneTest, RowsRunInTheListDirection)
{
    const struct {
        const char* what;
        const char16_t* ini;
        std::vector<std::u16string> rows;
    } cases[] = {
        {"highest layer first, arrays from in-slide", u"",
         {u"0002", u"0001", u"0000", u"00001000", u"00005000", u"00005001", u"000050010000", u"000050010001"}},
        {"layer 0 first, arrays from out-slide", u"LayerCtrlObjectSort=1\r\n",
         {u"0000", u"000050010000", u"00005001", u"000050010001", u"00005000", u"00001000", u"0001", u"0002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.ini);
        CCptDrawObject* pSlide = SlidePiece();
        Rect();
        CCptDrawObject* pA = Ellipse();
        CCptDrawObject* pB = Rect();
        Select({pA, pB});
        ASSERT_EQ(Engine().GroupActiveObject(0), 1);
        static_cast<CCptDrawGroup*>(Layer().GetObjectW(5001))->SetOpen(1);
        (void)pSlide;
        ThreeLayers();
        Refresh();
        if (c.ini[0] == 0) EXPECT_EQ(Rows(), c.rows);
        else {
            // Members from the highest index down, right after their group.
            std::vector<std::u16string> expected = {u"0000", u"00005001", u"000050010001", u"000050010000",
                                                    u"00005000", u"00001000", u"0001", u"0002"};
            EXPECT_EQ(Rows(), expected);
        }
    }
}

TEST_F(CLayerPaneTest, LayerOpenCellStepsThroughItsThreeStates)
{
    Rect();
    ThreeLayers();
    ASSERT_EQ(Engine().SelectLayer(LayerAt(2)), 1);
    Refresh();
    // A layer that is not active, with state 0, shows no objects. The click
    // makes it active, so back at state 0 its objects show again.
    EXPECT_EQ(RowOf(u"00005000"), -1);
    const struct { int nOpen; bool bObjects; } steps[] = {{1, true}, {2, false}, {0, true}};
    for (const auto& s : steps) {
        Mark();
        ClickRow(u"0000", 3 * Cell() + Cell() / 2);
        EXPECT_EQ(LayerAt(0)->GetOpen(), s.nOpen);
        EXPECT_EQ(RowOf(u"00005000") >= 0, s.bObjects);
        EXPECT_EQ(Label(), u"レイヤーの開閉");
        ASSERT_FALSE(Hints().empty());
        EXPECT_EQ(Hints().back(), HINT_EDIT_COMMAND);
    }
}

TEST_F(CLayerPaneTest, ParseRowRefusesPathsThatNameNothing)
{
    Rect();
    ThreeLayers();
    Refresh();
    const struct { const char* what; int nRow; const char16_t* path; } cases[] = {
        {"no row", -1, nullptr},
        {"empty text", 0, u""},
        {"layer 7 of 3", 0, u"0007"},
        {"object past its array", 0, u"00005099"},
        {"chunk after a non-group", 0, u"000050000000"},
        {"not digits", 0, u"00a0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path != nullptr) List().SetItemText(c.nRow, 0, c.path);
        CLayer* pLayer = nullptr;
        CCptDrawObject* pObject = nullptr;
        EXPECT_FALSE(List().ParseRow(c.nRow, pLayer, pObject));
    }
    List().SetItemText(0, 0, u"00005000");
    CLayer* pLayer = nullptr;
    CCptDrawObject* pObject = nullptr;
    ASSERT_TRUE(List().ParseRow(0, pLayer, pObject));
    EXPECT_EQ(pObject, LayerAt(0)->GetObjectW(5000));
}

TEST_F(CLayerPaneTest, ClicksOnCellsRunTheirCommands)
{
    CCptDrawObject* pRect = Rect();
    CCptDrawObject* pEllipse = Ellipse();
    Refresh();
    const struct {
        const char* what;
        const char16_t* row;
        int nCellX2;  // x in half cells
        Qt::KeyboardModifiers mods;
        const char16_t* label;
        LPARAM hint;
    } cases[] = {
        {"object visibility", u"00005000", 1, {}, u"オブジェクト表示変更", HINT_PROPERTIES_CHANGED},
        {"lock to 1", u"00005000", 3, {}, u"オブジェクトロック変更", HINT_PROPERTIES_CHANGED},
        {"lock to 2", u"00005000", 3, {}, u"オブジェクトロック変更", HINT_PROPERTIES_CHANGED},
        {"lock to 0", u"00005000", 3, {}, u"オブジェクトロック変更", HINT_PROPERTIES_CHANGED},
        {"layer visibility", u"0000", 1, {}, u"レイヤー表示変更", HINT_OBJECTS_ADDED},
    };
    const LONG locks[] = {0, 1, 2, 0, 0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        Mark();
        ClickRow(c.row, c.nCellX2 * Cell() / 2, c.mods);
        EXPECT_EQ(Label(), c.label);
        ASSERT_FALSE(Hints().empty());
        EXPECT_EQ(Hints().back(), c.hint);
        EXPECT_EQ(pRect->GetLock(), locks[i]);
    }
    EXPECT_EQ(pRect->GetVisible(), 0);
    EXPECT_EQ(LayerAt(0)->GetShow(), 0);

    // Ctrl adds to the selection and leaves the cell alone.
    Select({pEllipse});
    Refresh();
    Mark();
    ClickRow(u"00005000", Cell() / 2, Qt::ControlModifier);
    EXPECT_EQ(pRect->GetVisible(), 0);
    EXPECT_TRUE(Ctrl().IsActiveObject(pRect));
    EXPECT_TRUE(Ctrl().IsActiveObject(pEllipse));
    EXPECT_EQ(Hints(), std::vector<LPARAM>{HINT_SELECTION_CHANGED});
}

TEST_F(CLayerPaneTest, ShiftClickSelectsARangeOfObjectRows)
{
    CCptDrawObject* p0 = Rect();
    CCptDrawObject* p1 = Ellipse();
    CCptDrawObject* p2 = Rect();
    CCptDrawObject* p3 = Logo();
    Refresh();
    // With nothing selected, from the top down to the clicked row.
    Ctrl().UnSelectAllObject();
    Mark();
    ClickRow(u"00005002", 5 * Cell(), Qt::ShiftModifier);
    EXPECT_TRUE(Ctrl().IsActiveObject(p0) && Ctrl().IsActiveObject(p1) && Ctrl().IsActiveObject(p2));
    EXPECT_FALSE(Ctrl().IsActiveObject(p3));
    EXPECT_EQ(Hints(), std::vector<LPARAM>{HINT_SELECTION_CHANGED});
    // From an anchor, the anchor stays the last selected.
    Select({p3});
    Mark();
    ClickRow(u"00005001", 5 * Cell(), Qt::ShiftModifier);
    EXPECT_FALSE(Ctrl().IsActiveObject(p0));
    EXPECT_TRUE(Ctrl().IsActiveObject(p1) && Ctrl().IsActiveObject(p2) && Ctrl().IsActiveObject(p3));
    EXPECT_EQ(Ctrl().GetActiveObject(Ctrl().GetActiveObjectCnt() - 1), p3);
}

TEST_F(CLayerPaneTest, GroupOpenCellShowsItsMembers)
{
    CCptDrawObject* pA = Rect();
    CCptDrawObject* pB = Ellipse();
    Select({pA, pB});
    ASSERT_EQ(Engine().GroupActiveObject(0), 1);
    auto* pGroup = static_cast<CCptDrawGroup*>(Layer().GetObjectW(5000));
    pGroup->SetOpen(0);
    Refresh();
    ASSERT_EQ(RowOf(u"000050000000"), -1);
    Mark();
    // Path of two chunks: its open cell from c*3 to c*4.
    ClickRow(u"00005000", 3 * Cell() + Cell() / 2);
    EXPECT_EQ(pGroup->IsOpen(), 1);
    EXPECT_GE(RowOf(u"000050000000"), 0);
    EXPECT_EQ(Label(), u"グループの開閉");
    EXPECT_EQ(Hints().back(), HINT_PROPERTIES_CHANGED);
}

TEST_F(CLayerPaneTest, DragsMoveObjectsAndLayers)
{
    CCptDrawObject* pRect = Rect();
    CCptDrawObject* pSlide = SlidePiece();
    ThreeLayers();
    ASSERT_EQ(Engine().AddLayer(0, u""), 1);
    ASSERT_EQ(Engine().SelectLayer(LayerAt(1)), 1);
    Ellipse();
    Rect();
    ASSERT_EQ(Engine().SelectLayer(LayerAt(0)), 1);
    Refresh();

    // A mixture of an ordinary object and a slide piece starts no drag.
    Select({pRect, pSlide});
    Mark();
    DragRow(u"00005000", u"0001", false);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(LayerAt(0)->GetObjectMax(), 1);

    // An ordinary object onto another layer's lower half lands at its end.
    Select({pRect});
    Refresh();
    Mark();
    DragRow(u"00005000", u"0001", false);
    EXPECT_EQ(Label(), u"オブジェクトの並び順変更");
    EXPECT_EQ(LayerAt(0)->GetObjectMax(), 0);
    ASSERT_EQ(LayerAt(1)->GetObjectMax(), 3);
    EXPECT_EQ(LayerAt(1)->GetObjectW(5002), pRect);
    EXPECT_EQ(List().m_nDragMode, 0);
    EXPECT_EQ(List().m_nDragItem, -1);

    // A layer onto its own row or onto an object row does nothing.
    Engine().SelectLayer(LayerAt(1));
    Refresh();
    Mark();
    const std::vector<CLayer*> before = Ctrl().GetLayerArray();
    DragRow(u"0001", u"0001", true);
    DragRow(u"0001", u"00015000", true);
    EXPECT_EQ(Ctrl().GetLayerArray(), before);
    EXPECT_NE(Label(), u"レイヤーの移動");
    // The layer index table (list from layer 3 down): the upper half of a
    // row faces the higher indexes.
    const struct { const char16_t* from; const char16_t* target; bool bUpper; int nNewIndex; } moves[] = {
        {u"0001", u"0003", true, 3},   // p = 3 + 1, less one as 1 < p
        {u"0003", u"0000", false, 0},  // p = 0
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::string(m.target, m.target + 4));
        CLayer* pMoved = LayerAt(Ctrl().GetActiveLayer());
        Refresh();
        Mark();
        DragRow(m.from, m.target, m.bUpper);
        EXPECT_EQ(LayerAt(m.nNewIndex), pMoved);
        EXPECT_EQ(Label(), u"レイヤーの移動");
        ASSERT_FALSE(Hints().empty());
        EXPECT_EQ(Hints().back(), HINT_OBJECTS_ADDED);
    }
}

TEST_F(CLayerPaneTest, DraggingAnObjectRowReordersTheLayer)
{
    CCptDrawObject* pFirst = Rect();
    CCptDrawObject* pSecond = Ellipse();
    Refresh();
    // The second (selected) onto the upper half of the first: before it.
    Mark();
    DragRow(u"00005001", u"00005000", true);
    EXPECT_EQ(Layer().GetObjectW(5000), pSecond);
    EXPECT_EQ(Layer().GetObjectW(5001), pFirst);
    EXPECT_EQ(Label(), u"オブジェクトの並び順変更");
    // The same in a list scrolled down by one row.
    Refresh();
    List().resize(300, 2 * List().GetItemHeight() + 4);
    List().Scroll(CSize(0, List().GetItemHeight()));
    ASSERT_EQ(List().GetTopIndex(), 1);
    DragRow(u"00005001", u"00005000", true);
    EXPECT_EQ(Layer().GetObjectW(5000), pFirst);
}

TEST_F(CLayerPaneTest, InformationBlockFollowsTheLayerKind)
{
    auto shown = [&](UINT nID) { return LPane().GetDlgItem(nID)->isVisibleTo(LPane().GetContent()); };
    const struct {
        const char* what;
        int nMode, nCut, nRoll;
        std::vector<UINT> visible;
    } cases[] = {
        {"still", 0, 0, 0, {1705}},
        {"movie layer", 1, 0, 0, {}},
        {"3D layer", 2, 0, 0, {34226, 34225}},
        {"cut and roll", 0, 1, 1, {1705, 34243}},
        {"roll", 0, 0, 2, {1705, 34193, 34194, 34195}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layer().SetLayerMode(c.nMode);
        Layer().SetCutType(c.nCut);
        Layer().SetRollType(c.nRoll);
        LPane().OnDocumentUpdate(HINT_EDIT_COMMAND);
        std::vector<UINT> visible;
        for (UINT nID : {1705u, 34193u, 34194u, 34195u, 34209u, 34243u, 34226u, 34225u, 34227u})
            if (shown(nID)) visible.push_back(nID);
        EXPECT_EQ(visible, c.visible);
    }
    EXPECT_EQ(LPane().m_stcInEffect.GetWindowText().str().substr(0, 1), u" ");
    EXPECT_EQ(LPane().m_stcLayerName.m_crBack, RGB(60, 60, 60));
}

TEST_F(CLayerPaneTest, HintsRebuildRepaintOrClear)
{
    Rect();
    Refresh();
    const int nRows = List().GetItemCount();
    Rect();
    // Selection and kind hints leave the rows as they were.
    LPane().OnDocumentUpdate(HINT_SELECTION_CHANGED);
    EXPECT_EQ(List().GetItemCount(), nRows);
    LPane().OnDocumentUpdate(HINT_EDIT_COMMAND);
    EXPECT_EQ(List().GetItemCount(), nRows);
    LPane().OnDocumentUpdate(HINT_LAYERS_CHANGED);
    EXPECT_EQ(List().GetItemCount(), nRows + 1);
    // The last caption closed: no rows, no information.
    m_frame->MDIGetActive()->close();
    QApplication::processEvents();
    LPane().UpdateButtons();
    LPane().UpdateLayerList();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_TRUE(LPane().m_stcLayerName.GetWindowText().IsEmpty());
    EXPECT_FALSE(LPane().GetDlgItem(1705)->isVisibleTo(LPane().GetContent()));
}

// A key typed into a text sends a properties update: the rows on screen
// show the text's new label and are the rows painted afresh, while the
// pane and the list's frame, unchanged, paint nothing; an update that
// rebuilds the rows paints the pane again.
TEST_F(CLayerPaneTest, ATypedKeyPaintsTheRowsAloneAndTheScreenShowsThemPaintedAfresh)
{
    struct CPaints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } pane;
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    ASSERT_NE(Text(), nullptr);
    ASSERT_EQ(Engine().SetActiveTextText(u"台風"), 1);
    // Room for the rows, as the frame's first start gives the pane.
    auto* pDocks = qobject_cast<QMainWindow*>(LPane().parentWidget());
    ASSERT_NE(pDocks, nullptr);
    pDocks->resizeDocks({&LPane()}, {400}, Qt::Horizontal);
    pDocks->resizeDocks({&LPane()}, {400}, Qt::Vertical);
    LPane().OnDocumentUpdate(HINT_DRAWING_REPLACED);
    settle();
    QWidget* pPort = List().GetViewport();
    // The part of the rows the pane shows, the text's row among them.
    const QRect rcSeen = pPort->visibleRegion().boundingRect();
    ASSERT_TRUE(List().EnsureVisible(RowOf(u"00005000"), FALSE));
    settle();
    RECT rcRow{};
    ASSERT_TRUE(List().GetItemRect(RowOf(u"00005000"), &rcRow));
    ASSERT_TRUE(rcSeen.contains(QRect(rcRow.left, rcRow.top, 1, rcRow.bottom - rcRow.top)));
    const auto shown = [&] {
        const QPoint at = pPort->mapTo(m_frame.get(), rcSeen.topLeft());
        return m_frame->windowHandle()
            ->screen()
            ->grabWindow(m_frame->winId(), at.x(), at.y(), rcSeen.width(), rcSeen.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    settle();
    LPane().installEventFilter(&pane);
    const struct { const char* what; const char16_t* pszText; LPARAM lHint; bool bPane; } keys[] = {
        {"a typed letter", u"台風a", HINT_PROPERTIES_CHANGED, false},
        {"another", u"台風ab", HINT_PROPERTIES_CHANGED, false},
        {"rows rebuilt", u"台風ab", HINT_LAYERS_CHANGED, true},
        {"backspace", u"台風a", HINT_PROPERTIES_CHANGED, false},
    };
    QImage before = shown();
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(Engine().SetActiveTextText(k.pszText), 1);
        pane.n = 0;
        LPane().OnDocumentUpdate(k.lHint);
        settle();
        const QImage now = shown();
        EXPECT_EQ(now, pPort->grab(rcSeen).toImage().convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(now != before, k.lHint == HINT_PROPERTIES_CHANGED);
        EXPECT_EQ(pane.n > 0, k.bPane);
        before = now;
    }
}

TEST_F(CLayerPaneTest, KindMenuHasTheCutItemOnlyWhenEnabled)
{
    for (const auto& c : {std::pair{u"", 4}, std::pair{u"EnableCutInfo=1\r\n", 5}}) {
        Start(c.first);
        QTimer::singleShot(0, [] {
            if (QWidget* p = QApplication::activePopupWidget()) p->close();
        });
        LPane().OnLayerKindButton();
        EXPECT_EQ(static_cast<int>(LPane().GetKindMenuItems().size()), c.second);
    }
}

TEST_F(CLayerPaneTest, DeleteButtonRemovesTheActiveLayer)
{
    ThreeLayers();
    Refresh();
    Mark();
    auto* pButton = static_cast<CWnd*>(LPane().GetDlgItem(34065));
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->toolTip(), QStringLiteral("レイヤー削除"));
    QTest::mouseClick(pButton, Qt::LeftButton, {}, pButton->rect().center());
    EXPECT_EQ(Ctrl().GetLayerCount(), 2);
    EXPECT_EQ(Label(), u"レイヤー削除");
    EXPECT_EQ(Hints().back(), HINT_OBJECTS_ADDED);
    EXPECT_EQ(List().GetItemCount(), 2 + LayerAt(Ctrl().GetActiveLayer())->GetAllObjectMax());
}

TEST_F(CLayerPaneTest, RowsArePaintedByKindAndSelection)
{
    CCptDrawObject* pRect = Rect();
    Ellipse();
    Select({pRect});
    Refresh();
    List().GetViewport()->resize(300, 200);
    const QImage img = List().GetViewport()->grab().toImage();
    auto colourAt = [&](int nRow) {
        RECT rc;
        List().GetItemRect(nRow, &rc);
        return img.pixelColor(rc.right - 3, (rc.top + rc.bottom) / 2).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(colourAt(RowOf(u"0000")), 0x3778C8u);      // the active layer
    EXPECT_EQ(colourAt(RowOf(u"00005000")), 0x326EB4u);  // selected
    EXPECT_EQ(colourAt(RowOf(u"00005001")), 0x4B4B4Bu);  // an ordinary object
}

TEST_F(CLayerPaneTest, InsertionLineOnlyOnCandidateRows)
{
    Rect();
    SlidePiece();
    Rect();
    Refresh();
    List().GetViewport()->resize(300, 200);
    auto lineOn = [&](int nRow, int nSource) {
        List().m_nDragMode = 4;
        List().m_nDragItem = nSource;
        RECT rc;
        List().GetItemRect(nRow, &rc);
        List().m_ptDrag = CPoint(rc.right - 5, rc.top + 2);
        const QImage img = List().GetViewport()->grab().toImage();
        List().CancelDragState();
        return (img.pixelColor(rc.right - 3, rc.top).rgb() & 0xFFFFFF) == 0xFF1414u;
    };
    const int nSource = RowOf(u"00005000");
    EXPECT_TRUE(lineOn(RowOf(u"00005001"), nSource));
    EXPECT_FALSE(lineOn(nSource, nSource));
    EXPECT_FALSE(lineOn(RowOf(u"00001000"), nSource));
    EXPECT_FALSE(lineOn(RowOf(u"0000"), RowOf(u"0000")));
}

// What a cell of a painted row shows, told apart by its pixels: the lit
// bulb's yellow, the green 3D mark, and any other drawing by its brightest
// pixel (the padlock is lighter than its dim twin).
struct CCellInk {
    int nDrawn = 0;   // pixels that are not the row's background
    int nYellow = 0;
    int nGreen = 0;
    int nBrightest = 0;
};

class CLayerPanePixels : public CLayerPaneTest {
public:
    QImage Paint()
    {
        Refresh();
        List().GetViewport()->resize(400, 400);
        return List().GetViewport()->grab().toImage();
    }
    // The box of a row's cell from x, c pixels wide, inside the grid lines.
    CCellInk Ink(const QImage& img, const std::u16string& strPath, int x)
    {
        const int nRow = RowOf(strPath);
        EXPECT_GE(nRow, 0);
        RECT rc;
        List().GetItemRect(nRow, &rc);
        const QRgb back = img.pixel(rc.right - 3, (rc.top + rc.bottom) / 2);
        CCellInk ink;
        for (int y = rc.top; y < rc.bottom - 1; ++y)
            for (int px = x + 1; px < x + Cell() - 1; ++px) {
                const QRgb p = img.pixel(px, y);
                if (p == back) continue;
                ++ink.nDrawn;
                ink.nYellow += qRed(p) > 200 && qGreen(p) > 160 && qBlue(p) < 120;
                ink.nGreen += qGreen(p) > 150 && qRed(p) < 110 && qBlue(p) < 140;
                ink.nBrightest = std::max(ink.nBrightest, std::max({qRed(p), qGreen(p), qBlue(p)}));
            }
        return ink;
    }
    // x of an object row's kind box: g + c, g = h + c(k + 2) + 1.
    int KindBox(const std::u16string& strPath)
    {
        const int k = static_cast<int>(strPath.size()) / 4 - 2;
        return Cell() + 1 + Cell() * (k + 2) + 1 + Cell();
    }
};

TEST_F(CLayerPanePixels, BulbsAndPadlocksTellWhatTheGroupHides)
{
    CCptDrawObject* pA = Rect();
    CCptDrawObject* pB = Ellipse();
    CCptDrawObject* pHidden = Rect();
    Select({pA, pB});
    ASSERT_EQ(Engine().GroupActiveObject(0), 1);
    auto* pGroup = static_cast<CCptDrawGroup*>(Ctrl().GetOneActiveObject());
    pGroup->SetOpen(1);
    Ctrl().UnSelectAllObject();
    pHidden->SetVisible(0);
    QImage img = Paint();
    std::u16string strGroup, strMember, strHidden;
    for (const auto& row : Rows()) {
        CLayer* pLayer = nullptr;
        CCptDrawObject* p = nullptr;
        ASSERT_TRUE(List().ParseRow(RowOf(row), pLayer, p));
        if (p == pGroup) strGroup = row;
        if (p == pA) strMember = row;
        if (p == pHidden) strHidden = row;
    }
    ASSERT_EQ(strMember.size(), 12u);
    const int nLock = List().GetItemHeight();

    // Everything shown and unlocked: lit bulbs, no padlocks.
    EXPECT_GT(Ink(img, strMember, 0).nYellow, 10);
    EXPECT_EQ(Ink(img, strMember, nLock).nDrawn, 0);
    // The hidden object shows no bulb at all.
    EXPECT_EQ(Ink(img, strHidden, 0).nDrawn, 0);

    // The group hidden and locked: the member's bulb is the dim one, and
    // its empty lock cell shows the dim padlock under the group's own.
    pGroup->SetVisible(0);
    pGroup->SetLock(1);
    img = Paint();
    const CCellInk dimBulb = Ink(img, strMember, 0);
    EXPECT_GT(dimBulb.nDrawn, 10);
    EXPECT_EQ(dimBulb.nYellow, 0);
    EXPECT_EQ(Ink(img, strGroup, 0).nDrawn, 0);
    const CCellInk padlock = Ink(img, strGroup, nLock);
    const CCellInk dimPadlock = Ink(img, strMember, nLock);
    EXPECT_GT(padlock.nDrawn, 10);
    EXPECT_GT(dimPadlock.nDrawn, 10);
    EXPECT_GT(padlock.nBrightest, dimPadlock.nBrightest + 30);
    // The hidden group leaves the object outside it lit.
    EXPECT_EQ(Ink(img, strHidden, 0).nDrawn, 0);
}

TEST_F(CLayerPanePixels, TheThreeDMarkShowsOnlyOnAThreeDLayer)
{
    CCptDrawObject* pMarked = Rect();
    Rect();
    pMarked->Set3DTrangition_In_Type(1);
    Ctrl().UnSelectAllObject();
    const struct { const char* what; int nMode; bool bMark; } cases[] = {
        {"2D layer", 0, false},
        {"3D layer", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layer().SetLayerMode(c.nMode);
        const QImage img = Paint();
        EXPECT_EQ(Ink(img, u"00005000", KindBox(u"00005000")).nGreen > 5, c.bMark);
        // Only the object with 3D settings carries it.
        EXPECT_EQ(Ink(img, u"00005001", KindBox(u"00005001")).nGreen, 0);
    }
}

TEST_F(CLayerPaneTest, ShiftClickRunsFromAnAnchorInsideAnOpenGroup)
{
    CCptDrawObject* pFirst = Rect();
    CCptDrawObject* pA = Rect();
    CCptDrawObject* pB = Ellipse();
    CCptDrawObject* pLast = Rect();
    Select({pA, pB});
    ASSERT_EQ(Engine().GroupActiveObject(0), 1);
    auto* pGroup = static_cast<CCptDrawGroup*>(Ctrl().GetOneActiveObject());
    pGroup->SetOpen(1);
    Refresh();
    // The rows: 0000, the first rectangle, the group, its two members, the
    // last rectangle. The anchor is the group's second member.
    Ctrl().UnSelectAllObject();
    ASSERT_GT(Engine().SelectObject(pB, 0), 0);
    ASSERT_EQ(pGroup->GetActiveObjectCnt(), 1);
    CLayer* pLayer = nullptr;
    CCptDrawObject* pLastRow = nullptr;
    const std::u16string strLast = Rows().back();
    ASSERT_TRUE(List().ParseRow(RowOf(strLast), pLayer, pLastRow));
    ASSERT_EQ(pLastRow, pLast);
    Mark();
    ClickRow(strLast, 5 * Cell(), Qt::ShiftModifier);
    // From the clicked row to the member only: found inside the group, the
    // anchor keeps the rows above it out.
    EXPECT_TRUE(Ctrl().IsActiveObject(pLast));
    EXPECT_FALSE(Ctrl().IsActiveObject(pFirst));
    ASSERT_EQ(pGroup->GetActiveObjectCnt(), 1);
    EXPECT_EQ(pGroup->GetObjectW(static_cast<int>(pGroup->GetActiveObjectNo(0))), pB);
    EXPECT_EQ(Hints(), std::vector<LPARAM>{HINT_SELECTION_CHANGED});
}

TEST_F(CLayerPaneTest, DoubleClickOnALabelRenames)
{
    CCptDrawObject* pRect = Rect();
    Ctrl().UnSelectAllObject();
    Refresh();
    auto dblClick = [&](const std::u16string& strPath, int x) {
        const QPoint pt = At(RowOf(strPath), x);
        Mouse(QEvent::MouseButtonPress, pt);
        Mouse(QEvent::MouseButtonRelease, pt);
        Mouse(QEvent::MouseButtonDblClick, pt);
        Mouse(QEvent::MouseButtonRelease, pt);
    };
    const struct {
        const char* what;
        const char16_t* row;
        int nCells;  // x in cells
        bool bAsked;
    } cases[] = {
        {"object label", u"00005000", 6, true},
        {"object kind cell", u"00005000", 2, false},
        {"layer name", u"0000", 7, true},
        {"layer lock cell", u"0000", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTextBoxOperator op;
        op.m_strAnswer = u"新名";
        pRect->SetTagName(u"");
        Layer().SetTitle(u"");
        Refresh();
        Mark();
        dblClick(c.row, c.nCells * Cell() + Cell() / 2);
        EXPECT_EQ(op.m_nShown, c.bAsked ? 1 : 0);
        const bool bLayer = c.row[4] == 0;
        if (bLayer) {
            EXPECT_EQ(Layer().GetTitle() == u"新名", c.bAsked);
            if (c.bAsked) {
                EXPECT_EQ(Label(), u"レイヤー名変更");
            }
        } else {
            EXPECT_EQ(pRect->GetTagName() == u"新名", c.bAsked);
            EXPECT_TRUE(Ctrl().IsActiveObject(pRect));
        }
    }
}

TEST(LayerObjectLabel, LabelsByNameDetailOrKind)
{
    CCptDrawAnime anime;
    anime.SetType(12);
    // A "%" anywhere but the numbering field is part of the name.
    anime.SetFilePath(u"C:\\100%\\a%s%n%04d.tga");
    anime.SetStartNo(7);
    EXPECT_EQ(GetObjectLabel(&anime).str(), u"[a%s%n0007.tga]");
    anime.SetTagName(u"tag");
    EXPECT_EQ(GetObjectLabel(&anime).str(), u"tag[a%s%n0007.tga]");
    anime.SetTagName2(u"second");
    EXPECT_EQ(GetObjectLabel(&anime).str(), u"second[a%s%n0007.tga]");
    CCptDrawGroup group;
    group.SetType(10);
    EXPECT_EQ(GetObjectLabel(&group).str(), u"グループ");
}

TEST_F(CLayerPaneTest, ATextLabelShowsItsLinesAndTabsAsSpaces)
{
    auto* pText = static_cast<CCptDrawText*>(Text());
    ASSERT_NE(pText, nullptr);
    const std::u16string strBefore = pText->GetText().str();
    pText->AddText(u"a\r\nb\tc");
    ASSERT_EQ(pText->GetText().str(), strBefore + u"a\r\nb\tc");
    CString strLabel = GetObjectLabel(pText);
    EXPECT_EQ(strLabel.str(), u"[" + strBefore + u"a b c]");
    CCptDrawObject rect;
    rect.SetType(4);
    EXPECT_EQ(GetObjectLabel(&rect).str(), u"四角");
}

TEST_F(CLayerPaneTest, EveryButtonAndStateIconHasItsPicture)
{
    // Both directions of the list, so both arrow pairs are set; every
    // layer kind, so every picture of the 2D kind button is set.
    for (const char16_t* pszIni : {u"", u"LayerCtrlObjectSort=1\r\n"}) {
        Start(pszIni);
        for (CCptDrawButton& b : LPane().m_btnRow) {
            SCOPED_TRACE(b.GetDlgCtrlID());
            EXPECT_FALSE(b.m_image1.IsNull());
            EXPECT_FALSE(b.m_image2.IsNull());
        }
        const struct { int nCut, nRoll, nZoom; } kinds[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 1}};
        for (const auto& k : kinds) {
            Layer().SetCutType(k.nCut);
            Layer().SetRollType(k.nRoll);
            Layer().SetZoomType(k.nZoom);
            LPane().UpdateButtons();
            for (CCptDrawButton& b : LPane().m_btnInfo) {
                SCOPED_TRACE(b.GetDlgCtrlID());
                EXPECT_FALSE(b.m_image1.IsNull());
                EXPECT_FALSE(b.m_image2.IsNull());
            }
        }
    }
    for (UINT nID : {21253u, 21254u, 21255u, 21256u, 21257u, 21251u, 21252u, 21518u, 21519u, 21259u, 21261u, 21260u,
                     21258u, 21531u, 21527u}) {
        SCOPED_TRACE(nID);
        EXPECT_NE(List().Icon(nID), nullptr);
    }
}
