// The figure page, the three box pages and the group page driven as the
// operator drives them: typing and leaving edits, Enter, spin steps, clicks
// and chosen items, with the engine's journal, the undo steps and the
// stored values as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <cmath>
#include <functional>

#include "editor/controls/CptDrawEdit.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"

namespace {

using Lines = std::vector<std::u16string>;

// Tries short operator actions on the figure, rectangle, ellipse, polygon and group pages and
// checks the text shown, the line sent to the engine and the value stored. Most tests are tables
// whose rows carry their action as a function on the fixture. The shared loop starts a frame,
// makes the object, gives it its stored values and only then opens the tab, because the page fills
// its controls from the object at that point. Rows reach their page through a small function
// called at each use, since a reference taken earlier would belong to the frame that Start
// replaced. An empty journal in a row means that the action must send nothing and leave no undo
// step.
class PropertyFigurePages : public CPropertyTest {
public:
    // The shared helpers return the base type and this cast is not checked, so each wrapper must
    // stay paired with the helper that makes exactly that kind of object.
    CCptDrawRect* NewRect() { return static_cast<CCptDrawRect*>(Rect()); }
    CCptDrawEllipse* NewEllipse() { return static_cast<CCptDrawEllipse*>(Ellipse()); }
    CCptDrawRegPolygon* NewPolygon()
    {
        return static_cast<CCptDrawRegPolygon*>(Made(Engine().AddNewRegPolygon({100, 300}, {200, 400}, 0)));
    }
    // Two rectangles grouped; the group is the selection.
    CCptDrawGroup* NewGroup()
    {
        CCptDrawObject* pFirst = Rect();
        CCptDrawObject* pSecond = Made(Engine().AddNewRect({400, 300}, {600, 500}, 0));
        Select({pFirst, pSecond});
        // ASSERT macros cannot be used in a function that returns a value, so a failed grouping is
        // only noted here. The dynamic_cast below gives null when the active object is no group,
        // and callers check for that before using it.
        EXPECT_NE(Engine().GroupActiveObject(0), 0);
        return dynamic_cast<CCptDrawGroup*>(Ctrl().GetOneActiveObject());
    }
};

// ---- figure ------------------------------------------------------------------------------------

TEST_F(PropertyFigurePages, FigureValuesGoOutInTheirForm)
{
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageFigure; };
    const struct {
        const char* what;
        const char16_t* pszIni;
        // Runs on the new rectangle before the tab is opened, so the page shows the prepared
        // value. Null leaves the rectangle as it was made.
        std::function<void(CDrawInfo&)> prepare;
        UINT nEdit;
        // Null skips the check of the shown text, and nEdit then has no effect.
        const char16_t* pszShown;
        std::function<void(PropertyFigurePages&)> act;
        Lines journal;
        // NaN compares unequal even to itself, so the loop has to ask std::isnan instead of
        // comparing with it.
        double dRotation;  // stored afterwards; NaN: not checked
    } cases[] = {
        {"a pen size with its unit", u"", [](CDrawInfo& i) { i.SetPenSize(5); }, 5504, u"5px",
         [page](PropertyFigurePages& f) { f.Type(page(), 5504, "7px"); f.Leave(); },
         {u"SetActivePropertyFigure(2, 2, 7)"}, NAN},
        {"an emptied pen size", u"", [](CDrawInfo& i) { i.SetPenSize(5); }, 5504, u"5px",
         [page](PropertyFigurePages& f) {
             // An empty text has no character to type over the old one, so the Backspace does the
             // emptying. The empty edit is then read as 0.
             f.Type(page(), 5504, "");
             f.Key(f.Edit(page(), 5504)->GetField(), Qt::Key_Backspace);
             f.Leave();
         },
         {u"SetActivePropertyFigure(2, 2, 0)"}, NAN},
        {"a negative pen size typed by hand", u"", nullptr, 5504, nullptr,
         [page](PropertyFigurePages& f) { f.Type(page(), 5504, "-3"); f.Leave(); },
         {u"SetActivePropertyFigure(2, 2, -3)"}, NAN},
        {"an arrow size without a unit", u"", [](CDrawInfo& i) { i.SetArrowEndSize2(12); }, 5539, u"12",
         [page](PropertyFigurePages& f) { f.Type(page(), 5539, "20"); f.Leave(); },
         {u"SetActivePropertyFigure(15, 2, 20)"}, NAN},
        {"a pen style chosen", u"", nullptr, 5504, nullptr,
         [page](PropertyFigurePages& f) { f.Choose(page(), 5507, 3); },
         {u"SetActivePropertyFigure(3, 2, 3)"}, NAN},
        {"a rotation at single precision, sent once", u"", nullptr, 5519, u"0°",
         [page](PropertyFigurePages& f) {
             f.Type(page(), 5519, "12.3");
             f.Enter(page(), 5519);
             // The second Enter must send nothing. The angle is stored in single precision, where
             // 12.3 becomes about 12.3000002, so a plain comparison with the typed double would
             // find a difference each time and send it again.
             f.Enter(page(), 5519);
         },
         {u"SetActivePropertyFigure(8, 3, 12.300000)"}, static_cast<double>(12.3f)},
        {"a rotation turned the other way", u"RotatoryDirection=2\r\n", [](CDrawInfo& i) { i.SetRotationAngle(30); },
         5519, u"-30°", [page](PropertyFigurePages& f) { f.Type(page(), 5519, "45"); f.Leave(); },
         {u"SetActivePropertyFigure(8, 3, -45.000000)"}, -45},
        {"a rotation with the engine's direction", u"RotatoryDirection=1\r\n",
         [](CDrawInfo& i) { i.SetRotationAngle(30); }, 5519, u"30°",
         [page](PropertyFigurePages& f) { f.Type(page(), 5519, "45"); f.Leave(); },
         {u"SetActivePropertyFigure(8, 3, 45.000000)"}, 45},
        {"a rotation spin step", u"", [](CDrawInfo& i) { i.SetRotationAngle(30); }, 5519, u"30°",
         [page](PropertyFigurePages& f) { f.StepSpin(page(), 5520, true); },
         {u"SetActivePropertyFigure(8, 3, 31.000000)"}, 31},
        {"a pen size spin step", u"", [](CDrawInfo& i) { i.SetPenSize(5); }, 5504, u"5px",
         [page](PropertyFigurePages& f) { f.StepSpin(page(), 5505, false); },
         {u"SetActivePropertyFigure(2, 2, 4)"}, NAN},
        // Two changes before an apply: the first in table order goes out.
        {"the first of two changes", u"", nullptr, 5504, nullptr,
         [page](PropertyFigurePages&) {
             // Setting the text directly moves no focus, so both edits are still waiting when
             // ApplyProperty runs. 5512 is changed first on purpose: the 8 from 5509 goes out all
             // the same, and one apply sends one property.
             page().GetDlgItem(5512)->SetWindowText(u"9");
             page().GetDlgItem(5509)->SetWindowText(u"8");
             page().ApplyProperty();
         },
         {u"SetActivePropertyFigure(4, 2, 8)"}, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.pszIni);
        CCptDrawObject* pRect = Rect();
        if (c.prepare) c.prepare(*pRect);
        ShowTab(u"図形");
        if (c.pszShown != nullptr) {
            // With RotatoryDirection=2 the sign turns on the way in and on the way out: a stored
            // 30 is shown as -30°, and a typed 45 is sent and stored as -45.
            EXPECT_EQ(TextOf(page(), c.nEdit).str(), c.pszShown);
        }
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        // Each line sent makes one undo step, and a row that sends nothing makes none.
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"図形プロパティ変更");
        }
        if (!std::isnan(c.dRotation)) {
            // The comparison is exact, which is why the 12.3 row expects the float widened to
            // double and not 12.3 itself.
            EXPECT_EQ(pRect->GetRotationAngle(), c.dRotation);
        }
    }
}

TEST_F(PropertyFigurePages, FigureRotationShowsWhatWasStored)
{
    CCptDrawObject* pRect = Rect();
    pRect->SetRotationAngle(30);
    ShowTab(u"図形");
    StepSpin(Pane().m_pageFigure, 5520, true);
    // Shown again from the stored value, with its unit.
    EXPECT_EQ(TextOf(Pane().m_pageFigure, 5519).str(), u"31°");
    pRect->SetRotationAngle(12.5);
    // The setter changes the object behind the page's back, so the pane has to be told to read it
    // again before the new text can be checked.
    Pane().UpdatePages(32783);
    EXPECT_EQ(TextOf(Pane().m_pageFigure, 5519).str(), u"12.5°");
}

// ---- the box block and the rectangle -----------------------------------------------------------

TEST_F(PropertyFigurePages, TheBoxBlockSendsWhatDiffersFromTheShownNumber)
{
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageRect; };
    const struct {
        const char* what;
        UINT nEdit;
        const char* pszTyped;
        Lines journal;
        // Where the box must end up. The rows that send nothing, or send the value already stored,
        // expect the starting box of 10.4 and 289.6.
        double dLeft, dWidth;  // the box afterwards
    } cases[] = {
        {"the shown left typed again", 5802, "10", {}, 10.4, 289.6},
        {"a fraction typed", 5802, "10.4", {u"SetActivePropertyRect(1, 3, 10.400000)"}, 10.4, 289.6},
        {"a new left keeps the width", 5802, "50", {u"SetActivePropertyRect(1, 3, 50.000000)"}, 50, 289.6},
        {"no width", 5807, "0", {u"SetActivePropertyRect(3, 3, 0.000000)"}, 10.4, 0},
        // The engine turns the box the right way round.
        {"a negative width typed by hand", 5807, "-5", {u"SetActivePropertyRect(3, 3, -5.000000)"}, 5.4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawRect* pRect = NewRect();
        // Moves the left edge alone: the right edge stays at 300, so the width becomes 289.6. The
        // page's own command differs, as a typed left of 50 moves the box and keeps that width.
        pRect->SetLeft(10.4);
        ShowTab(u"四角形");
        // The page rounds 10.4 to 10 and 289.6 to 290, and a typed number is compared with this
        // shown one. Typing 10 therefore sends nothing and keeps the fraction, while typing 10.4
        // is sent although it equals the stored value.
        EXPECT_EQ(TextOf(page(), 5802).str(), u"10px");
        EXPECT_EQ(TextOf(page(), 5807).str(), u"290px");
        Type(page(), c.nEdit, c.pszTyped);
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"四角形プロパティ変更");
        }
        // For the typed width of -5 the box would run from 10.4 back to 5.4, so it ends with its
        // left at 5.4 and a width of 5.
        EXPECT_DOUBLE_EQ(pRect->GetBoxX(), c.dLeft);
        // The width comes from a subtraction such as 300 - 10.4, so the comparison allows for the
        // last bits of rounding.
        EXPECT_DOUBLE_EQ(pRect->GetBoxW(), c.dWidth);
    }
}

TEST_F(PropertyFigurePages, RectangleCornersAndSpins)
{
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageRect; };
    const struct {
        const char* what;
        std::function<void(PropertyFigurePages&)> act;
        Lines journal;
    } cases[] = {
        {"rounded corners", [page](PropertyFigurePages& f) { f.Click(page(), 5814); },
         {u"SetActivePropertyRect(5, 1, TRUE)"}},
        {"a corner radius", [page](PropertyFigurePages& f) { f.Type(page(), 5819, "12"); f.Leave(); },
         {u"SetActivePropertyRect(7, 2, 12)"}},
        {"a width step", [page](PropertyFigurePages& f) { f.StepSpin(page(), 5809, true); },
         {u"SetActivePropertyRect(3, 3, 201.000000)"}},
        {"a radius step down at zero", [page](PropertyFigurePages& f) { f.StepSpin(page(), 5817, false); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawRect* pRect = NewRect();
        // Starting at zero makes the typed 12 a real change and leaves the spin no room below. The
        // step down then stops at 0 and sends nothing, unlike a negative pen size typed by hand,
        // which does go out.
        pRect->SetRadiusX(0);
        ShowTab(u"四角形");
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
    }
}

// ---- ellipse -----------------------------------------------------------------------------------

TEST_F(PropertyFigurePages, EllipsePercentagesBecomeDegrees)
{
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageEllipse; };
    const struct {
        const char* what;
        std::function<void(PropertyFigurePages&)> act;
        Lines journal;
        // Both angles are checked in each row, so a share converted into the wrong end of the arc
        // would show up.
        double dStart, dEnd;  // stored afterwards
    } cases[] = {
        {"a quarter typed and left", [page](PropertyFigurePages& f) { f.Type(page(), 5918, "25"); f.Leave(); },
         {u"SetActivePropertyEllipse(6, 3, 90.000000)"}, 90, 0},
        {"a share that is no whole degree",
         [page](PropertyFigurePages& f) { f.Type(page(), 5918, "33.3"); f.Leave(); },
         {u"SetActivePropertyEllipse(6, 3, 119.879997)"}, static_cast<double>(119.88f), 0},
        {"Enter in the end share, then leaving it",
         [page](PropertyFigurePages& f) { f.Type(page(), 5923, "50"); f.Enter(page(), 5923); f.Leave(); },
         {u"SetActivePropertyEllipse(7, 3, 180.000000)"}, 0, 180},
        {"Enter in the start degrees", [page](PropertyFigurePages& f) { f.Type(page(), 5916, "45"); f.Enter(page(), 5916); },
         {u"SetActivePropertyEllipse(6, 3, 45.000000)"}, 45, 0},
        {"a share step", [page](PropertyFigurePages& f) { f.StepSpin(page(), 5919, true); },
         {u"SetActivePropertyEllipse(6, 3, 3.600000)"}, static_cast<double>(3.6f), 0},
        {"a degree step", [page](PropertyFigurePages& f) { f.StepSpin(page(), 5922, false); },
         {u"SetActivePropertyEllipse(7, 3, -1.000000)"}, 0, -1},
        {"a share passed through untouched",
         [page](PropertyFigurePages& f) { f.Type(page(), 5918, "0"); f.Enter(page(), 5918); f.Leave(); }, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawEllipse* pEllipse = NewEllipse();
        ShowTab(u"円形");
        // The rows count on starting from 0%. A full turn is 100%, so one share step up gives 1%
        // or 3.6 degrees, and a typed 33.3 gives 119.88, which the journal prints as 119.879997
        // after the rounding to single precision.
        EXPECT_EQ(TextOf(page(), 5918).str(), u"0%");
        c.act(*this);
        // For the row that presses Enter and then leaves the edit, the single line proves that
        // leaving does not convert and send the share a second time.
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"円形プロパティ変更");
        }
        EXPECT_EQ(pEllipse->GetDegStart(), c.dStart);
        EXPECT_EQ(pEllipse->GetDegEnd(), c.dEnd);
    }
}

TEST_F(PropertyFigurePages, EllipseShowsBothFormsOfAnAngle)
{
    CCptDrawEllipse* pEllipse = NewEllipse();
    ShowTab(u"円形");
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageEllipse; };
    Type(page(), 5918, "25");
    Leave();
    // The share was typed in 5918 only. 5916 shows 90° because the page fills both edits again
    // from the one stored angle.
    EXPECT_EQ(TextOf(page(), 5916).str(), u"90°");
    EXPECT_EQ(TextOf(page(), 5918).str(), u"25%");
    // A share that no tenth of a degree shows: the rounded forms, and
    // leaving the share untouched sends nothing.
    pEllipse->SetDegStart(100.04);
    // The angle was set on the object directly, so the page must read it again. The mark after it
    // drops the line sent for the 25% above.
    Pane().UpdatePages(32783);
    Mark();
    EXPECT_EQ(TextOf(page(), 5916).str(), u"100°");
    EXPECT_EQ(TextOf(page(), 5918).str(), u"27.8%");
    // The stored 100.04 degrees are 27.79%, shown as 27.8. Converting that back would give 100.08,
    // so a share typed as it is shown must not be sent, or the angle would drift each time the
    // focus passed through.
    Type(page(), 5918, "27.8");
    Leave();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(PropertyFigurePages, EnterInAShareConvertsOnceAndGivesTheFocusBackWhenSet)
{
    for (const bool bBack : {false, true}) {
        SCOPED_TRACE(bBack);
        Start(bBack ? u"PropertyEnterBackMode=1\r\n" : u"");
        CCptDrawEllipse* pEllipse = NewEllipse();
        ShowTab(u"円形");
        Type(Pane().m_pageEllipse, 5923, "50");
        Enter(Pane().m_pageEllipse, 5923);
        EXPECT_EQ(Journal(), Lines{u"SetActivePropertyEllipse(7, 3, 180.000000)"});
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_EQ(pEllipse->GetDegEnd(), 180);
        // With the setting on, Enter also takes the focus out of the edit, which is itself a
        // reason to apply. The journal check above shows that both together still send the value
        // once.
        EXPECT_EQ(m_pView->hasFocus(), bBack);
    }
}

// ---- regular polygon ---------------------------------------------------------------------------

TEST_F(PropertyFigurePages, PolygonStarShowsHalfTheCorners)
{
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageRegPolygon; };
    const struct {
        const char* what;
        int nCorners, nStar;
        // The number shown is the points for a star and the corners otherwise: ten corners with
        // the star flag show as 5, and a typed 6 goes out doubled as 12.
        const char16_t* pszCount;
        // In these rows the star box is open to 6 and 10 corners but not to 4 or 5, and the four
        // controls checked with bEvenRows are open only while the star flag is set.
        bool bStarBox, bEvenRows;
        std::function<void(PropertyFigurePages&)> act;
        Lines journal;
        int nCornersAfter;
    } cases[] = {
        {"a star of ten", 10, 1, u"5", true, true,
         [page](PropertyFigurePages& f) { f.Type(page(), 6015, "6"); f.Leave(); },
         {u"SetActivePropertyRegPolygon(5, 2, 12)"}, 12},
        {"a pentagon", 5, 0, u"5", false, false,
         [page](PropertyFigurePages& f) { f.Type(page(), 6015, "7"); f.Leave(); },
         {u"SetActivePropertyRegPolygon(5, 2, 7)"}, 7},
        {"a hexagon made a star", 6, 0, u"6", true, false, [page](PropertyFigurePages& f) { f.Click(page(), 6021); },
         {u"SetActivePropertyRegPolygon(7, 1, TRUE)"}, 6},
        {"a square", 4, 0, u"4", false, false, nullptr, {}, 4},
        {"a start angle with a fraction", 5, 0, u"5", false, false,
         [page](PropertyFigurePages& f) { f.Type(page(), 6018, "12.7"); f.Leave(); },
         {u"SetActivePropertyRegPolygon(6, 2, 12)"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawRegPolygon* pPolygon = NewPolygon();
        pPolygon->SetVertex(c.nCorners);
        // Corners and star flag are both stored before the tab opens, because the count shown
        // depends on the two together.
        pPolygon->SetSerrate(c.nStar);
        ShowTab(u"正多角形");
        EXPECT_EQ(TextOf(page(), 6015).str(), c.pszCount);
        EXPECT_EQ(page().GetDlgItem(6021)->isEnabled(), c.bStarBox);
        for (UINT nID : {6022u, 6023u, 6024u, 6026u}) EXPECT_EQ(page().GetDlgItem(nID)->isEnabled(), c.bEvenRows) << nID;
        // The square row has no action and checks only what the page shows and enables.
        if (c.act) c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"正多角形プロパティ変更");
        }
        // Turning the hexagon into a star sends the flag alone, so the stored count stays 6. The
        // row with the start angle keeps its 5 corners, and its typed 12.7 goes out cut to 12, not
        // rounded to 13.
        EXPECT_EQ(pPolygon->GetVertex(), c.nCornersAfter);
    }
}

TEST_F(PropertyFigurePages, APolygonMadeAStarShowsItsPoints)
{
    CCptDrawRegPolygon* pPolygon = NewPolygon();
    pPolygon->SetVertex(6);
    ShowTab(u"正多角形");
    Click(Pane().m_pageRegPolygon, 6021);
    EXPECT_EQ(pPolygon->GetSerrate(), 1);
    // The click changed only the flag, so the page has to refill itself from the object to turn
    // the shown 6 into 3 points.
    EXPECT_EQ(TextOf(Pane().m_pageRegPolygon, 6015).str(), u"3");
    EXPECT_TRUE(Pane().m_pageRegPolygon.GetDlgItem(6023)->isEnabled());
}

// ---- group -------------------------------------------------------------------------------------

TEST_F(PropertyFigurePages, GroupValuesGoOutInTheirForm)
{
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageGroup; };
    const struct {
        const char* what;
        const char16_t* pszIni;
        // The rotation given to the group before its tab opens. It is in the engine's direction,
        // so with RotatoryDirection=2 a stored 15 is shown as -15°.
        double dStored;
        const char16_t* pszShown;
        std::function<void(PropertyFigurePages&)> act;
        Lines journal;
        double dRotation;
    } cases[] = {
        {"a rotation turned the other way", u"RotatoryDirection=2\r\n", 15, u"-15°",
         [page](PropertyFigurePages& f) { f.Type(page(), 6202, "20"); f.Leave(); },
         {u"SetActivePropertyGroup(1, 3, -20.000000)"}, -20},
        {"a rotation kept at double precision", u"", 0, u"0°",
         [page](PropertyFigurePages& f) { f.Type(page(), 6202, "12.3"); f.Leave(); },
         {u"SetActivePropertyGroup(1, 3, 12.300000)"}, 12.3},
        {"a rotation step", u"", 15, u"15°", [page](PropertyFigurePages& f) { f.StepSpin(page(), 6203, false); },
         {u"SetActivePropertyGroup(1, 3, 14.000000)"}, 14},
        {"only the reference y, then Enter", u"", 0, u"0°",
         [page](PropertyFigurePages& f) { f.Type(page(), 6214, "40"); f.Enter(page(), 6214); f.Enter(page(), 6214); },
         {u"SetActivePropertyGroup(9, 2, 40)"}, 0},
        {"the hollow-out box", u"", 0, u"0°", [page](PropertyFigurePages& f) { f.Click(page(), 6206); },
         {u"SetActivePropertyGroup(4, 1, TRUE)"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.pszIni);
        CCptDrawGroup* pGroup = NewGroup();
        // NewGroup can return null, and the lines below use the pointer at once, so the test must
        // stop here.
        ASSERT_NE(pGroup, nullptr);
        pGroup->SetRotationAngle(c.dStored);
        // Starts the hollow-out flag clear, so the click in the last row turns it on and the
        // journal line says TRUE.
        pGroup->SetHollowOut(0);
        ShowTab(u"グループ");
        EXPECT_EQ(TextOf(page(), 6202).str(), c.pszShown);
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"グループプロパティ変更");
        }
        // The group keeps its angle in double precision, so a typed 12.3 must come back as exactly
        // 12.3. The figure page's row for the same number expects the single precision value
        // instead.
        EXPECT_EQ(pGroup->GetRotationAngle(), c.dRotation);
    }
}

TEST_F(PropertyFigurePages, GroupAlignmentRecomputesTheReference)
{
    CCptDrawGroup* pGroup = NewGroup();
    ASSERT_NE(pGroup, nullptr);
    pGroup->SetCutoutTarget(1);
    ShowTab(u"グループ");
    // The pages live with the frame each case starts anew.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageGroup; };
    // The cut-out box is never the operator's: hidden, it mirrors the flag.
    EXPECT_TRUE(page().GetDlgItem(6215)->isHidden());
    EXPECT_EQ(static_cast<CButton*>(page().GetDlgItem(6215))->GetCheck(), BST_CHECKED);
    // Only the alignment is sent. The engine works out the reference point from it, and the page
    // then has to show the new x and y without a command for either.
    Choose(page(), 6210, 9);
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyGroup(7, 2, 9)"});
    EXPECT_EQ(pGroup->GetAlignType(), 9);
    CString strX, strY;
    // The expected texts are built from the group's own values after the command, so the test ties
    // the page to the object and not to fixed coordinates.
    strX.Format(u"%dpx", pGroup->GetAlignX());
    strY.Format(u"%dpx", pGroup->GetAlignY());
    EXPECT_EQ(TextOf(page(), 6212).str(), strX.str());
    EXPECT_EQ(TextOf(page(), 6214).str(), strY.str());
    // Without this, the comparison above would also hold if nothing had been computed and both
    // sides read 0px.
    EXPECT_NE(pGroup->GetAlignX(), 0);
    // The hidden box takes part in no apply: its mirrored flag was neither sent, as the single
    // journal line shows, nor cleared.
    EXPECT_EQ(pGroup->GetCutoutTarget(), 1);
}

}  // namespace
