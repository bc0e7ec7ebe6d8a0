// The line page and the point-list page driven as the operator drives
// them: typed coordinates, rows of the point list clicked, the point
// buttons and the curve options, with the engine's journal, the undo steps,
// the hints and the stored points as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <functional>

#include "editor/controls/CptDrawListCtrl.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPoly.h"

namespace {

using Lines = std::vector<std::u16string>;

// Each case makes a figure through the engine, lets the page load it with ShowTab, then clicks or
// types and compares what came out. ShowTab ends in Mark, which clears the log, the hints and the
// modified flag and notes the undo count, so the journal and the step count hold only what the
// operator did afterwards. Point numbers count from 1 and list rows from 0: point 3 stands in row
// 2.
class PropertyPointPages : public CPropertyTest {
public:
    CPropertyPolyPage& Page() { return Pane().m_pagePoly; }
    // A point-list figure of the kind through the engine's own command;
    // nSelect its selected point (0 none).
    CCptDrawPoly* NewPoints(int (CCptDrawCommand::*pfnAdd)(std::vector<CDblPoint>*), std::vector<CDblPoint> points,
                            int nSelect)
    {
        // The cast is unchecked, so pfnAdd must be a command that makes a point-list figure. Made
        // records a failure when the command does not return 1, yet still hands back the single
        // active object, which may be null; hence the test before SetSelect.
        auto* pPoly = static_cast<CCptDrawPoly*>(Made((Engine().*pfnAdd)(&points)));
        if (pPoly != nullptr) pPoly->SetSelect(nSelect);
        return pPoly;
    }
    CCptDrawPoly* NewPolyline(int nSelect)
    {
        // Point 2 has fractions on purpose: the list shows 20.4 as 20 and 30.6 as 31, which tells
        // rounding from cutting off.
        return NewPoints(&CCptDrawCommand::AddNewPolyline, {{10, 10}, {20.4, 30.6}, {40, 50}, {60, 70}, {80, 90}},
                         nSelect);
    }
    CCptDrawPoly* NewBezier(double dx)
    {
        // dx moves the curve sideways only. With 0 it spans x 100 to 250 and with 300 it spans 400
        // to 550, so two curves stand apart.
        return NewPoints(&CCptDrawCommand::AddNewBezierCurve,
                         {{100 + dx, 100}, {150 + dx, 50}, {200 + dx, 150}, {250 + dx, 100}}, 1);
    }
    void ClickRow(int nRow)
    {
        CCptDrawListCtrl& list = Page().GetList();
        RECT rc;
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the click having happened.
        ASSERT_TRUE(list.GetItemRect(nRow, &rc));
        QTest::mouseClick(list.GetViewport(), Qt::LeftButton, {}, QPoint(20, (rc.top + rc.bottom) / 2));
    }
    std::vector<std::u16string> Row(int nRow)
    {
        CCptDrawListCtrl& list = Page().GetList();
        return {list.GetItemText(nRow, 0).str(), list.GetItemText(nRow, 1).str(), list.GetItemText(nRow, 2).str()};
    }
    bool IsSelectedRow(int nRow) { return (Page().GetList().GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0; }
};

TEST_F(PropertyPointPages, LineEndsCompareAsShown)
{
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageLine; };
    const struct {
        const char* pszTyped;
        Lines journal;
        double dX1;
    } cases[] = {
        {"12", {}, 12.4},
        {"12.5", {u"SetActivePropertyLine(1, 3, 12.500000)"}, 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        Start(u"");
        auto* pLine = static_cast<CCptDrawLine*>(Made(Engine().AddNewLine({10, 50}, {300, 60})));
        // Set before ShowTab, so the page loads the fraction. Set later, the edit would still show
        // the 10 the line was made with.
        pLine->SetPoint1X(12.4);
        ShowTab(u"直線");
        EXPECT_EQ(TextOf(page(), 6102).str(), u"12px");
        EXPECT_EQ(TextOf(page(), 6111).str(), u"60px");
        Type(page(), 6102, c.pszTyped);
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        // Without a step the label would still be the one left by the set-up, so it is compared
        // only when something went out.
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"線プロパティ変更");
        }
        EXPECT_EQ(pLine->GetPoint1().x, c.dX1);
    }
}

// With selection 0 the list still fills with its five rows, but the coordinate edits are empty and
// disabled. Even a direct ApplyProperty must then send nothing, as there is no point the empty
// texts could belong to.
TEST_F(PropertyPointPages, WithoutASelectedPointNoCoordinateGoesOut)
{
    NewPolyline(0);
    ShowTab(u"折れ線");
    EXPECT_EQ(Page().GetList().GetItemCount(), 5);
    EXPECT_EQ(Row(1), (std::vector<std::u16string>{u"  2", u"20", u"31"}));
    for (UINT nID : {6707u, 6710u}) {
        EXPECT_EQ(TextOf(Page(), nID).str(), u"") << nID;
        EXPECT_FALSE(Page().GetDlgItem(static_cast<int>(nID))->isEnabled()) << nID;
    }
    EXPECT_EQ(TextOf(Page(), 6705).str(), u"");
    Page().ApplyProperty();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(PropertyPointPages, ChoosingARowSelectsThePoint)
{
    Start(u"EnableSelectUndo=1\r\n");
    CCptDrawPoly* pPoly = NewPolyline(1);
    ShowTab(u"折れ線");
    // The show's own selection of the selected point is no step.
    EXPECT_TRUE(IsSelectedRow(0));
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(TextOf(Page(), 6705).str(), u"頂点1");

    ClickRow(2);
    EXPECT_EQ(Journal(), Lines{u"SelectPoint( 3 )"});
    // The selection is an undo step of its own here, yet it leaves the document unmodified: the
    // count rises while IsModified stays FALSE.
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Label(), u"頂点選択");
    EXPECT_EQ(Hints(), std::vector<LPARAM>{32784});
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(pPoly->GetSelect(), 3);
    EXPECT_EQ(TextOf(Page(), 6705).str(), u"頂点3");
    EXPECT_EQ(TextOf(Page(), 6707).str(), u"40pt");
    EXPECT_TRUE(IsSelectedRow(2));

    // Shown again, the page makes no further step; a typed x goes out.
    Pane().UpdatePages(32783);
    EXPECT_EQ(UndoCount(), 1u);
    Type(Page(), 6707, "77");
    Leave();
    EXPECT_EQ(Journal(), (Lines{u"SelectPoint( 3 )", u"SetActivePropertyPoly(4, 3, 77.000000)"}));
    // GetAt counts from 0, so the point the journal calls 3 is read back at index 2.
    EXPECT_EQ(pPoly->GetAt(2).x, 77);
    EXPECT_EQ(Label(), u"多点プロパティ変更");
}

TEST_F(PropertyPointPages, TheShowScrollsToTheSelectedPoint)
{
    Start(u"");
    std::vector<CDblPoint> points;
    for (int i = 0; i < 80; ++i) points.push_back({10.0 * i, 5.0 * (i % 7)});
    NewPoints(&CCptDrawCommand::AddNewPolyline, points, 70);
    ShowTab(u"折れ線");
    CCptDrawListCtrl& list = Page().GetList();
    // Guards the case itself: if 70 rows fitted on one page, row 69 would be in view without
    // scrolling and the checks below would prove nothing.
    ASSERT_LT(list.GetCountPerPage(), 70);
    EXPECT_TRUE(IsSelectedRow(69));
    EXPECT_LE(list.GetTopIndex(), 69);
    // Together with the line above this puts row 69 inside the window from the top index up to,
    // but not including, the top index plus the rows per page.
    EXPECT_GT(list.GetTopIndex() + list.GetCountPerPage(), 69);
    EXPECT_TRUE(list.GetItemState(69, LVIS_FOCUSED) & LVIS_FOCUSED);
    EXPECT_TRUE(Journal().empty());
}

// The journal line is written whenever a button is pressed, but the undo step and the modified
// flag follow only if the point list changed. Inserting keeps selection 2, now the new point's
// place; adding ignores the selected point 2, appends at the end and selects point 6. Deleting
// with nothing selected logs its line and leaves all 5 points.
TEST_F(PropertyPointPages, PointButtonsFinishOnlyWhenThePointsChanged)
{
    const struct {
        const char* what;
        int nSelect;
        UINT nButton;
        Lines journal;
        int nPoints, nSelectAfter;
        bool bStep;
    } cases[] = {
        {"insert before point 2", 2, 6702, {u"SetActivePropertyPoly(1, 0)"}, 6, 2, true},
        {"add after the last", 2, 6703, {u"SetActivePropertyPoly(2, 0)"}, 6, 6, true},
        {"delete point 2", 2, 6704, {u"SetActivePropertyPoly(3, 0)"}, 4, 2, true},
        {"delete without a selected point", 0, 6704, {u"SetActivePropertyPoly(3, 0)"}, 5, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawPoly* pPoly = NewPolyline(c.nSelect);
        ShowTab(u"折れ線");
        Click(Page(), c.nButton);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(pPoly->GetSize(), c.nPoints);
        EXPECT_EQ(pPoly->GetSelect(), c.nSelectAfter);
        EXPECT_EQ(UndoCount(), c.bStep ? 1u : 0u);
        EXPECT_EQ(m_doc->IsModified() != FALSE, c.bStep);
        if (c.bStep) {
            EXPECT_EQ(Label(), u"多点プロパティ変更");
        }
        EXPECT_EQ(Page().GetList().GetItemCount(), c.nPoints);
    }
}

// Two points are the least a polyline keeps, so the delete removes none. Selection moves from 2 to
// 1 all the same, and the page has to follow it although no undo step was taken.
TEST_F(PropertyPointPages, ADeleteAtTheFewestPointsOnlyMovesTheSelection)
{
    CCptDrawPoly* pPoly = NewPoints(&CCptDrawCommand::AddNewPolyline, {{10, 10}, {50, 50}}, 2);
    ShowTab(u"折れ線");
    Click(Page(), 6704);
    EXPECT_EQ(pPoly->GetSize(), 2);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(m_doc->IsModified());
    // The engine stepped the selection back; the page shows where it is.
    EXPECT_EQ(pPoly->GetSelect(), 1);
    EXPECT_EQ(TextOf(Page(), 6705).str(), u"頂点1");
    EXPECT_TRUE(IsSelectedRow(0));
}

TEST_F(PropertyPointPages, TheCurveOptionsFollowTheKind)
{
    const struct {
        const char* what;
        // A pointer to the engine's command lets one loop make all four kinds from the same four
        // points, so only the kind can account for a difference in the options.
        int (CCptDrawCommand::*pfnAdd)(std::vector<CDblPoint>*);
        const char16_t* pszTab;
        bool bClose, bLink;
    } cases[] = {
        {"polyline", &CCptDrawCommand::AddNewPolyline, u"折れ線", false, false},
        {"polygon", &CCptDrawCommand::AddNewPolygon, u"多角形", false, false},
        {"spline", &CCptDrawCommand::AddNewSplineCurve, u"スプライン曲線", true, false},
        {"Bezier", &CCptDrawCommand::AddNewBezierCurve, u"ベジェ曲線", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        NewPoints(c.pfnAdd, {{10, 10}, {50, 60}, {90, 20}, {120, 80}}, 1);
        ShowTab(c.pszTab);
        // isHidden reports the control's own hidden state, whereas isVisible would also be false
        // for a control whose parent is not showing.
        EXPECT_EQ(!Page().GetDlgItem(6713)->isHidden(), c.bClose);
        EXPECT_EQ(!Page().GetDlgItem(6714)->isHidden(), c.bLink);
        for (UINT nID : {6702u, 6703u, 6704u}) EXPECT_TRUE(Page().GetDlgItem(static_cast<int>(nID))->isEnabled());
    }
}

TEST_F(PropertyPointPages, SeveralCurvesShareTheOptionsButNotThePointButtons)
{
    CCptDrawPoly* pFirst = NewBezier(0);
    CCptDrawPoly* pSecond = NewBezier(300);
    // Starting both curves at 0 makes the 1 read back at the end the work of the click.
    for (CCptDrawPoly* p : {pFirst, pSecond}) p->SetOption2(0);
    Select({pFirst, pSecond});
    ShowTab(u"ベジェ曲線");
    for (UINT nID : {6702u, 6703u, 6704u}) EXPECT_FALSE(Page().GetDlgItem(static_cast<int>(nID))->isEnabled()) << nID;
    EXPECT_FALSE(Page().GetDlgItem(6713)->isHidden());
    EXPECT_FALSE(Page().GetDlgItem(6714)->isHidden());
    Click(Page(), 6713);
    Click(Page(), 6714);
    // One click writes one journal line however many curves are selected; that the value reached
    // both is seen only in the loop over the two figures.
    EXPECT_EQ(Journal(), (Lines{u"SetActivePropertyPoly(6, 1, TRUE)", u"SetActivePropertyPoly(7, 1, TRUE)"}));
    for (CCptDrawPoly* p : {pFirst, pSecond}) {
        EXPECT_EQ(p->GetOption1(), 1);
        EXPECT_EQ(p->GetOption2(), 1);
    }
}

}  // namespace
