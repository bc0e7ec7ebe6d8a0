// The layer step grid: its commands, cell operations, canonical form,
// menus and stretching, on grids written as text over layers made here.

#include "editor/layers/LayerStepCtrl.h"

#include <gtest/gtest.h>

#include "editor/app/AppMenus.h"
#include "editor/styles/EffectDialog.h"
#include "editor/tests/LayerStepTestSupport.h"
#include "platform/qt/Menu.h"

namespace {

// A control whose display is scripted: the label under the pointer, the
// choice of a take menu, and what it was asked to show.
class CScriptedStepCtrl : public CLayerStepCtrl {
public:
    using CLayerStepCtrl::CLayerStepCtrl;
    // Reports the scripted cell whatever the point is. A negative plane, the starting value, means
    // that nothing was hit.
    int HitTest(CPoint, int& nPlane, int& nColumn, int& nZone) override
    {
        nPlane = m_nHitPlane;
        nColumn = m_nHitColumn;
        nZone = m_nHitZone;
        return m_nHitPlane >= 0 ? 1 : 0;
    }
    // Records the gap and the item count, then answers at once with the scripted choice. A choice
    // of 0 stands for a menu closed without choosing.
    UINT TrackTakeMenu(CMenu* pPopup, int nGap) override
    {
        m_nMenuGap = nGap;
        m_nMenuItems = pPopup->GetMenuItemCount();
        return m_nChoice;
    }
    // Returning 0 means that no command follows, so a click inside a label can be counted without
    // changing the grid.
    UINT TrackCellMenu(CMenu*, CPoint) override
    {
        ++m_nCellMenus;
        return 0;
    }
    void RedrawAll() override { ++m_nRedraws; }
    void DrawTake(int nColumn) override { m_nDrawnTake = nColumn; }
    void FocusTakeEdit(int nGap) override { m_nFocusGap = nGap; }
    // Down, Move and Up pass a point straight to the mouse handlers. Together with the scripted
    // HitTest they play a whole drag without a visible window.
    void Down(CPoint pt) { OnLButtonDown(0, pt); }
    void Move(CPoint pt) { OnMouseMove(0, pt); }
    void Up(CPoint pt) { OnLButtonUp(0, pt); }

    int m_nHitPlane = -1, m_nHitColumn = 0, m_nHitZone = 0;
    UINT m_nChoice = 0;
    int m_nMenuGap = -1, m_nMenuItems = 0, m_nCellMenus = 0, m_nRedraws = 0, m_nDrawnTake = -1, m_nFocusGap = -1;
};

// Four layers stand ready for each test. Commands and GiveAction work with layers numbered from 1,
// while columns and planes in the grid count from 0.
class LayerStepGrid : public CLayerStepTest {
protected:
    void SetUp() override
    {
        CLayerStepTest::SetUp();
        // The menu tests build their popups from the registered application menus, so registration
        // has to come first.
        RegisterAppMenus();
        AddLayers(4);
        // Layer 2 has both an action and an out-effect; 1, 3 and 4 neither.
        GiveAction(Layer(2));
        GiveOut(Layer(2));
    }
    void TearDown() override
    {
        CEffectDialog::SetDoModalHook(nullptr);
        CLayerStepTest::TearDown();
    }
    // Swaps the fixture's grid for the scripted control, so that Grid() and SetGrid act on it from
    // then on. Call it before filling or sizing the grid, as the new control starts with its own
    // state.
    void Scripted()
    {
        m_pScripted = std::make_unique<CScriptedStepCtrl>(&m_dlg);
        m_pGrid = m_pScripted.get();
    }
    // Owns the control; m_pGrid merely points to it.
    std::unique_ptr<CScriptedStepCtrl> m_pScripted;
};

// Runs insert, blank and delete commands on a chosen cell. Command 20000 plus k inserts layer k +
// 1, so 20001 gives layer 2; 20101 inserts a blank and 37909 deletes the run around the cell.
TEST_F(LayerStepGrid, CellCommandsInsertDeleteAndFillPlanes)
{
    const struct {
        const char* what;
        const char *p1, *p2;
        int nPlane, nColumn;
        UINT nCommand;
        // The grid after the command has also been put into its canonical form. Deleting layer 1
        // from "1I 1S 3I 3S" leaves two columns, and layer 3's stay is then stretched to four
        // because plane 2 still has four.
        const char *p1After, *p2After;
    } cases[] = {
        {"a plain layer into an empty plane", "", "", 0, 0, 20000, "1I 1S", ""},
        {"a layer with action and out-effect", "", "", 0, 0, 20001, "2I 2A 2S 2O", ""},
        {"plane 2 beside plane 1's stay", "1I 1S", "", 1, 1, 20002, "1I 1S 1S", "B 3I 3S"},
        {"a number that names no layer", "1I 1S", "", 0, 2, 20004, "1I 1S", ""},
        {"delete closes the gap on its plane only", "1I 1S 3I 3S", "4I 4A 4S 4O", 0, 1, 37909, "3I 3S 3S 3S",
         "4I 4A 4S 4O"},
        {"delete from the out-effect walks back to the in-effect", "2I 2A 2S 2O 3I 3S", "", 0, 3, 37909, "3I 3S", ""},
        {"delete of a blank run", "1I 1S 3I 3S", "B B 4I 4S", 1, 0, 37909, "1I 1S 3I 3S", "4I 4S 4S 4S"},
        {"delete of a stay with no in-effect before it", "1S 3I 3S", "", 0, 0, 37909, "1S 3I 3S", ""},
        {"a blank after a stay, with later cells, becomes the stay", "1I 1S 3I 3S", "4I 4A 4S 4O 4S", 0, 2, 20101,
         "1I 1S 1S 3I 3S", "4I 4A 4S 4O 4S"},
        {"a blank at the end of a plane goes again", "1I 1S", "4I 4A 4S", 0, 2, 20101, "1I 1S 1S", "4I 4A 4S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(c.p1, c.p2);
        Grid().m_nCurrentPlane = c.nPlane;
        Grid().m_nCurrentColumn = c.nColumn;
        // The command counts as handled even when it changes nothing, as with 20004, which would
        // be a fifth layer where there are four.
        EXPECT_TRUE(Grid().OnCommand(c.nCommand));
        EXPECT_EQ(Plane(0), c.p1After);
        EXPECT_EQ(Plane(1), c.p2After);
        // A command uses up the current cell. If it stayed set, a later command could act on a
        // cell the user did not pick.
        EXPECT_EQ(Grid().m_nCurrentPlane, -1);
        EXPECT_EQ(Grid().m_nCurrentColumn, -1);
    }
    // None of these cases may show a message, including the ones that change nothing.
    EXPECT_TRUE(m_boxes.empty());
}

// Plane 1 holds a layer from column 0 to `last`; plane 2 changes in every
// column, so no column of plane 1's stay is redundant.
TEST_F(LayerStepGrid, InsertingPastTheLastColumnFailsWithTheMessageAndLeavesTheGrid)
{
    // An insert of two cells just fits when the plane ends at column 97: 98 cells and 2 make 100.
    // Ending at 98 would need 101, so that insert must fail.
    for (const int nLast : {97, 98}) {
        SCOPED_TRACE(nLast);
        std::string p1 = "3I", p2;
        for (int c = 1; c <= nLast; ++c) p1 += " 3S";
        // The final space in p2 does no harm when the grid is written. Comparisons with the text
        // read back have to allow for it.
        for (int c = 0; c < CLayerStepCtrl::COLUMN_MAX; ++c) p2 += c % 2 == 0 ? "4I " : "4A ";
        SetGrid(p1, p2);
        m_boxes.clear();
        Grid().m_nCurrentPlane = 0;
        Grid().m_nCurrentColumn = 0;
        Grid().OnCommand(20000);   // two cells: in-effect and stay
        if (nLast == 97) {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(Grid().GetPlaneLastUsedColumn(0), 99);
            // The new layer has been put in front and layer 3's in-effect has moved from column 0
            // to column 2.
            EXPECT_EQ(Plane(0).substr(0, 9), "1I 1S 3I ");
        } else {
            EXPECT_EQ(m_boxes, std::vector<std::u16string>{u"ステップをずらすのに失敗しました。"});
            EXPECT_EQ(m_boxTypes, std::vector<UINT>{MB_OK});
            // The insert must not leave half-moved cells behind: the plane reads exactly as it was
            // written.
            EXPECT_EQ(Plane(0), p1);
        }
        EXPECT_EQ(Grid().m_nCurrentPlane, -1);
    }
}

// Calls the cell operations directly, so the results are seen before Normalize could change them.
// The last argument of DeleteCells chooses between one plane (0) and whole columns (1).
TEST_F(LayerStepGrid, CellOperationsRefuseBadArgumentsAndCarryTheirPlanesMarks)
{
    SetGrid("1I 1S 3I 3S", "4I 4S 4S 4S");
    Col(1).nMark = 1;
    // The refused calls below must leave column 0 alone; this copy is what it is compared with.
    // The last bad case starts at a valid column, but 98 + 3 is 101, one more than the grid has.
    const LAYER_STEP_COLUMN before = Col(0);
    const struct { const char* what; int p, a, n; } bad[] = {
        {"plane", 2, 0, 1}, {"column", 0, 100, 1}, {"no cells", 0, 0, 0}, {"past the end", 0, 98, 3},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(Grid().InsertCells(b.p, b.a, b.n), 0);
        EXPECT_EQ(Grid().DeleteCells(b.p, b.a, b.n, 0), 0);
    }
    // Nothing to delete beyond the plane's last layer.
    EXPECT_EQ(Grid().DeleteCells(0, 3, 2, 0), 0);
    EXPECT_EQ(Col(0).nLayerNo[0], before.nLayerNo[0]);

    // Plane 1's mark moves with its stay cell; the other plane stays put.
    ASSERT_EQ(Grid().InsertCells(0, 1, 2), 1);
    // The two new cells inside the stay are filled with the stay, so no hole is left. The mark on
    // column 1 moves by the two inserted cells to column 3.
    EXPECT_EQ(Plane(0), "1I 1S 1S 1S 3I 3S");
    EXPECT_EQ(Plane(1), "4I 4S 4S 4S");
    EXPECT_EQ(Col(1).nMark, 0);
    EXPECT_EQ(Col(3).nMark, 1);
    ASSERT_EQ(Grid().DeleteCells(0, 0, 2, 0), 1);
    EXPECT_EQ(Plane(0), "1S 1S 3I 3S");
    // Two cells were removed in front of the mark, so it returns from column 3 to column 1.
    EXPECT_EQ(Col(1).nMark, 1);
    EXPECT_EQ(Col(3).nMark, 0);
    // Both planes: whole columns go, takes with them.
    Col(2).nTakeType = 1;
    // Deletes column 0 from both planes. The take set on column 2 has to end up on column 1,
    // because takes belong to the whole column and not to a plane.
    ASSERT_EQ(Grid().DeleteCells(0, 0, 1, 1), 1);
    EXPECT_EQ(Plane(1), "4S 4S 4S");
    EXPECT_EQ(Col(1).nTakeType, 1);

    int nFirst = -1, nLength = -1;
    // GetRun finds the whole run from a cell in its middle: column 1 lies in the three stays that
    // begin at column 0. A column that is empty or outside the grid gives 0.
    EXPECT_EQ(Grid().GetRun(1, 1, nFirst, nLength), 1);
    EXPECT_EQ(nFirst, 0);
    EXPECT_EQ(nLength, 3);
    EXPECT_EQ(Grid().GetRun(0, 50, nFirst, nLength), 0);
    EXPECT_EQ(Grid().GetRun(1, -1, nFirst, nLength), 0);
}

// Each case is a grid with its canonical form. Equal neighbouring columns collapse, gaps are
// closed, a shorter plane's stay is stretched, and takes and the thumbnail follow or are cleared.
TEST_F(LayerStepGrid, NormalizeGivesTheCanonicalForm)
{
    const struct {
        const char* what;
        const char *p1, *p2;
        // For both values -1 means that the case has none. In the collapse case the thumbnail goes
        // from 4 to 2, because two repeated columns before it disappear.
        int nThumb, nTakeColumn;
        const char *p1After, *p2After;
        // nTakeAfter is a flag: 1 if the take must survive, 0 if it must be cleared. It is not
        // looked at when the case has no take.
        int nThumbAfter, nTakeAfter;
    } cases[] = {
        {"a shorter plane's stay holds until the other plane ends", "1I 1S 1S 1S 1S 1S", "2I 2A 2S 2O 3I 3A 3S 3O 4I",
         -1, -1, "1I 1S 1S 1S 1S 1S 1S 1S 1S", "2I 2A 2S 2O 3I 3A 3S 3O 4I", -1, -1},
        {"equal columns collapse and the thumbnail follows", "1I 1S 1S 1S 3I 3S", "", 4, -1, "1I 1S 3I 3S", "", 2,
         -1},
        {"gaps inside a plane become blanks, blanks after it go", "1I 1S . 3I 3S B B", "4I 4A 4S 4O 4I 4A", -1, -1,
         "1I 1S 1S 3I 3S 3S", "4I 4A 4S 4O 4I 4A", -1, -1},
        {"a take where no phase starts is cleared", "1I 1S 3I 3S", "", -1, 1, "1I 1S 3I 3S", "", -1, 0},
        {"a take where a phase starts stays", "1I 1S 3I 3S", "", -1, 2, "1I 1S 3I 3S", "", -1, 1},
        {"a thumbnail past the used columns is dropped", "1I 1S", "", 5, -1, "1I 1S", "", -1, -1},
        {"an empty grid stays empty", "", "B", 0, -1, "", "", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(c.p1, c.p2);
        // Takes off marks, takes and waits that an earlier case may have left in the columns,
        // since they would change what Normalize keeps.
        for (LAYER_STEP_COLUMN& col : Grid().m_aGrid) col.nMark = col.nTakeType = col.nTakeWait = 0;
        if (c.nTakeColumn >= 0) {
            Col(c.nTakeColumn).nTakeType = 2;
            Col(c.nTakeColumn).nTakeWait = 15;
        }
        Col(5).nMark = 1;
        Grid().m_nThumbnailColumn = c.nThumb;
        Grid().Normalize();
        EXPECT_EQ(Plane(0), c.p1After);
        EXPECT_EQ(Plane(1), c.p2After);
        EXPECT_EQ(Grid().m_nThumbnailColumn, c.nThumbAfter);
        if (c.nTakeColumn >= 0) {
            EXPECT_EQ(Col(c.nTakeColumn).nTakeType, c.nTakeAfter ? 2 : 0);
            // A cleared take loses its wait as well, so 15 frames cannot reappear if the column
            // later becomes an automatic take.
            EXPECT_EQ(Col(c.nTakeColumn).nTakeWait, c.nTakeAfter ? 15 : 0);
        }
    }
    // The first case's plane-1 mark went along to the end of its stay.
    SetGrid(cases[0].p1, cases[0].p2);
    for (LAYER_STEP_COLUMN& col : Grid().m_aGrid) col.nMark = 0;
    Col(5).nMark = 1;
    Grid().Normalize();
    EXPECT_EQ(Col(5).nMark, 0);
    // Plane 2 has nine columns, so plane 1's stay is extended from column 5 to column 8. The mark
    // belongs to the end of that stay and has to move with it.
    EXPECT_EQ(Col(8).nMark, 1);
}

// Opens the effect dialogs from the icons in the grid. Here 3700 and 4100 plus the column are the
// in- and out-effect of plane 1, so 4101 is the out-effect at column 1.
TEST_F(LayerStepGrid, EffectDialogsChangeTheLayerAndLayItOutAgain)
{
    // Layer 1 gets its effects from the scripted dialog; 3 is a bystander.
    std::vector<int> directions;
    int nType = 0, nAnswer = IDOK;
    // Type and answer are captured by reference, so each case scripts the dialog by assigning the
    // two variables.
    CEffectDialog::SetDoModalHook([&](CEffectDialog& d) {
        directions.push_back(d.m_nDirection);
        d.m_nEffectType = nType;
        d.m_strEffect2dv = u"fx.2dv";
        d.m_nAudioNo = 7;
        return nAnswer;
    });
    const struct {
        const char* what;
        const char* p1;
        UINT nCommand;
        int nType, nAnswer;
        const char* p1After;
    } cases[] = {
        {"an out-effect adds OUT after the stay", "1I 1S 3I 3S", 4101, 4, IDOK, "1I 1S 1O 3I 3S"},
        {"no out-effect takes OUT away", "1I 1S 1O 3I 3S", 4102, 0, IDOK, "1I 1S 3I 3S"},
        {"a slide in-effect is an action: ACT comes in", "1I 1S 3I 3S", 3700, 6, IDOK, "1I 1A 1S 3I 3S"},
        {"a cut in-effect is none: ACT goes", "1I 1A 1S 3I 3S", 3701, 1, IDOK, "1I 1S 3I 3S"},
        {"cancelled: nothing changes", "1I 1S 3I 3S", 4101, 4, IDCANCEL, "1I 1S 3I 3S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(c.p1, "");
        // Brings the layer's effects into line with the case's row before the command: type 6
        // where the row shows an action, 4 where it shows an out-effect. Otherwise the layout
        // would change for a reason other than the dialog.
        Layer(1).SetInEffectType(Plane(0).find("1A") != std::string::npos ? 6 : 1);
        Layer(1).SetOutEffectType(Plane(0).find("1O") != std::string::npos ? 4 : 0);
        nType = c.nType;
        nAnswer = c.nAnswer;
        m_dlg.m_bChanged = 0;
        directions.clear();
        EXPECT_TRUE(Grid().OnCommand(c.nCommand));
        EXPECT_EQ(directions, std::vector<int>{c.nCommand >= 4100 ? 2 : 0});
        EXPECT_EQ(Plane(0), c.p1After);
        // Set on OK and left alone on cancel. The settings command uses this flag to keep layer
        // changes even if the step dialog itself is cancelled.
        EXPECT_EQ(m_dlg.m_bChanged, c.nAnswer == IDOK ? 1 : 0);
    }
    EXPECT_EQ(Layer(1).GetInEffect2dv(), u"fx.2dv");
    EXPECT_EQ(Layer(1).GetAudioNo(), 7);
    EXPECT_EQ(Layer(1).GetOutEffect2dv(), u"fx.2dv");

    // Blank cells, the action icon and cells beyond the list open nothing.
    SetGrid("B 1I 1S", "");
    // Only four layers exist, so number 9 has no layer whose effects could be edited.
    Col(2).nLayerNo[1] = 9;
    directions.clear();
    for (UINT nID : {3700u, 3802u, 4202u, 3901u}) EXPECT_TRUE(Grid().OnCommand(nID));
    EXPECT_TRUE(directions.empty());
}

// Builds the menu for four kinds of cells. Inserting needs the first column of a run, a blank or
// an empty cell; a blank cannot be inserted at a blank, and an empty cell has nothing to delete.
TEST_F(LayerStepGrid, CellMenuGreysWhatTheCellCannotTake)
{
    SetGrid("1I 1S B 3I 3S", "");
    const struct {
        const char* what;
        int nPlane, nColumn;
        bool bInsert, bBlank, bDelete;
    } cases[] = {
        {"the first column of a run", 0, 0, true, true, true},
        {"a run's second column", 0, 1, false, true, true},
        {"a blank", 0, 2, true, false, true},
        {"an empty cell", 1, 0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMenu bar;
        CMenu* pPopup = Grid().BuildCellMenu(bar, c.nPlane, c.nColumn);
        ASSERT_NE(pPopup, nullptr);
        CMenu* pInsert = pPopup->GetSubMenu(0);
        ASSERT_NE(pInsert, nullptr);
        CString str;
        pPopup->GetMenuString(0, str, MF_BYPOSITION);
        EXPECT_EQ(str, u"挿入");
        EXPECT_EQ((pPopup->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED) == 0, c.bInsert);
        EXPECT_EQ((pInsert->GetMenuState(20101, MF_BYCOMMAND) & MF_GRAYED) == 0, c.bBlank);
        EXPECT_EQ((pPopup->GetMenuState(37909, MF_BYCOMMAND) & MF_GRAYED) == 0, c.bDelete);
        // One item per layer, the separator gone, the placed ones greyed.
        ASSERT_EQ(pInsert->GetMenuItemCount(), 5);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(pInsert->GetMenuItemID(k), 20000u + k);
            // Layers 1 and 3 are already in the grid, so their items, at k 0 and 2, are greyed in
            // each case, whatever cell the menu was opened on.
            EXPECT_EQ((pInsert->GetMenuState(20000 + k, MF_BYCOMMAND) & MF_GRAYED) != 0, k == 0 || k == 2) << k;
        }
        pInsert->GetMenuString(20001, str, MF_BYCOMMAND);
        EXPECT_EQ(str, Layer(2).GetTitle());
        pInsert->GetMenuString(4, str, MF_BYPOSITION);
        EXPECT_EQ(str, u"ブランク");
    }
    CMenu bar;
    CMenu* pType = CLayerStepCtrl::BuildTypeMenu(bar);
    ASSERT_NE(pType, nullptr);
    ASSERT_EQ(pType->GetMenuItemCount(), 5);
    EXPECT_EQ(pType->GetMenuItemID(0), 37889u);
    // The four types after the first have the numbers 37905 to 37908, and the first item has one
    // outside that row.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(pType->GetMenuItemID(i), 37904u + i);
}

TEST_F(LayerStepGrid, InsertMenuListsAtMostAHundredLayers)
{
    // A hundred and first layer's item would take the blank's number.
    AddLayers(97);
    // There are now 101 layers. The list stops after the hundredth, whose item is 20099, and the
    // blank follows as item 101 with its own number 20101.
    CMenu bar;
    CMenu* pInsert = Grid().BuildCellMenu(bar, 0, 0)->GetSubMenu(0);
    ASSERT_EQ(pInsert->GetMenuItemCount(), 101);
    EXPECT_EQ(pInsert->GetMenuItemID(99), 20099u);
    EXPECT_EQ(pInsert->GetMenuItemID(100), 20101u);
}

// Command 4700 plus the gap opens the take menu. Gap 0 lies between columns 0 and 1, and the take
// is stored in column 1, the column it leads into.
TEST_F(LayerStepGrid, TakeMenuSetsTheTakeOfTheColumnAfterTheGap)
{
    Scripted();
    SetGrid("1I 1S 3I 3S", "");
    const struct { UINT nChoice; int nType; } cases[] = {{37906, 2}, {37905, 1}, {37889, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nChoice);
        // Starts from 4, a type none of the choices gives, so a closed menu can be told from the
        // choice that sets 0.
        Col(1).nTakeType = 4;
        m_pScripted->m_nChoice = c.nChoice;
        EXPECT_TRUE(Grid().OnCommand(4700));
        EXPECT_EQ(m_pScripted->m_nMenuGap, 0);
        EXPECT_EQ(m_pScripted->m_nMenuItems, 5);
        // The take stands even where no phase starts: no Normalize.
        EXPECT_EQ(Col(1).nTakeType, c.nChoice == 0 ? 4 : c.nType);
        EXPECT_EQ(Grid().m_nCurrentColumn, -1);
    }
    // The take is redrawn by its column, 1, but the edit is focused by its gap, 0, one less.
    EXPECT_EQ(m_pScripted->m_nDrawnTake, 1);
    EXPECT_EQ(m_pScripted->m_nFocusGap, 0);
    // No menu after the last used column.
    m_pScripted->m_nMenuGap = -1;
    // Column 3 is the last one used, so gap 4 has no take to set, and the menu must not open.
    Grid().OnCommand(4704);
    EXPECT_EQ(m_pScripted->m_nMenuGap, -1);
}

// Gap 2 belongs to column 3. Types 2, 3 and 4 accept the text: leading digits count, so "12frm" is
// 12, while a negative or empty text gives 0. Types 0 and 1 keep the 99 they had.
TEST_F(LayerStepGrid, TypedWaitsCountForAutomaticTakesOnly)
{
    const struct { int nType; const char16_t* text; int nWait; } cases[] = {
        {2, u"30", 30}, {3, u"12frm", 12}, {4, u"-5", 0}, {4, u"", 0}, {1, u"30", 99}, {0, u"30", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        Col(3).nTakeType = c.nType;
        Col(3).nTakeWait = 99;
        Grid().OnChangeTakeWait(2, c.text);
        EXPECT_EQ(Col(3).nTakeWait, c.nWait);
    }
}

// Repeated clicks on the same gap go through no mark (0), plane 1 (1) and plane 2 (2), leaving out
// planes whose layer does not end there. Command 4501 is the gap after column 1.
TEST_F(LayerStepGrid, MarkCyclesThroughThePlanesThatLeave)
{
    const struct {
        const char* what;
        const char *p1, *p2;
        // The mark expected after each click, starting from 0. The last entry shows the cycle
        // beginning again, or staying at 0 where no plane leaves.
        std::vector<int> marks;
    } cases[] = {
        {"both planes leave", "1I 1S 3I", "2I 2S 4I", {1, 2, 0, 1}},
        {"plane 1 leaves", "1I 1S 3I", "2I 2S 2S", {1, 0, 1}},
        {"plane 2 leaves", "1I 1S 1S", "2I 2S 4I", {2, 0, 2}},
        {"neither leaves", "1I 1S 1S", "2I 2S 2S", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(c.p1, c.p2);
        Col(1).nMark = 0;
        for (int m : c.marks) {
            Grid().OnCommand(4501);
            EXPECT_EQ(Col(1).nMark, m);
        }
    }
}

// The dragged edge goes to the nearest column border: with columns 10 wide and a run from column
// 3, x 44 gives border 4 and length 1, x 45 gives border 5 and length 2. The length is at least 1
// and ends at the grid's 100 columns, so a run from 3 has at most 97.
TEST_F(LayerStepGrid, DragLengthFollowsThePointerWithinTheGrid)
{
    Grid().resize(1000, 50);
    Grid().m_nColumnWidth = 10;
    const struct { int nFirst, nScroll, x, nLength; } cases[] = {
        {3, 0, 30, 1},   {3, 0, 44, 1},     {3, 0, 45, 2},      {3, 0, -50, 1},
        {3, 0, 5000, 97}, {10, 200, 999, 90}, {99, 0, 999, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Grid().m_nCurrentColumn = c.nFirst;
        // The scroll offset counts towards the pointer's place: x 999 with 200 scrolled lies past
        // the last column, so a run from column 10 gets the remaining 90.
        Grid().m_nScrollX = c.nScroll;
        EXPECT_EQ(Grid().GetDragLength(CPoint{c.x, 10}), c.nLength);
    }
}

TEST_F(LayerStepGrid, StretchingARunInsertsOrDeletesAtItsStart)
{
    // This has to come first, because it replaces the control whose size and column width are set
    // next.
    Scripted();
    Grid().resize(1000, 50);
    Grid().m_nColumnWidth = 10;
    const struct {
        const char* what;
        const char* p1;
        // Zone 1 is the left edge of a label, 2 its right edge and 0 its inside. Dragging a left
        // edge changes the length of the run before it.
        int nColumn, nZone, xUp;
        const char* p1After;
        int nRedraws;
    } cases[] = {
        {"the right edge, longer", "1I 1S 3I 3O", 1, 2, 35, "1I 1S 1S 1S 3I 3O", 1},
        {"the left edge of the next run, shorter", "1I 1I 1I 1S 3I 3O", 3, 1, 5, "1I 1S 3I 3O", 1},
        {"the same length", "1I 1S 3I 3O", 1, 2, 15, "1I 1S 3I 3O", 0},
        {"inside the label: no stretch", "1I 1S 3I 3O", 1, 0, 35, "1I 1S 3I 3O", 0},
    };
    // Plane 2 changes in every column, so no stretched column is redundant.
    std::string p2;
    for (int c = 0; c < CLayerStepCtrl::COLUMN_MAX; ++c) p2 += c % 2 == 0 ? "4I " : "4A ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetGrid(c.p1, p2);
        m_pScripted->m_nRedraws = 0;
        m_pScripted->m_nHitPlane = 0;
        m_pScripted->m_nHitColumn = c.nColumn;
        m_pScripted->m_nHitZone = c.nZone;
        // In the first case the stay starts at column 1 with length 1. Released at x 35 its end
        // goes to border 4, so the length is 3 and two cells are inserted.
        m_pScripted->Down(CPoint{c.nColumn * 10, 10});
        EXPECT_EQ(Grid().m_bStretching, c.nZone != 0 ? 1 : 0);
        // Inside a label the cell's menu opens instead.
        EXPECT_EQ(m_pScripted->m_nCellMenus, c.nZone != 0 ? 0 : 1);
        m_pScripted->m_nCellMenus = 0;
        m_pScripted->Move(CPoint{c.xUp, 10});
        if (c.nZone != 0) {
            // During the drag the length shown has to be the one that the release will use.
            EXPECT_EQ(Grid().m_nStretchLength, Grid().GetDragLength(CPoint{c.xUp, 10}));
        }
        m_pScripted->Up(CPoint{c.xUp, 10});
        EXPECT_EQ(Plane(0), c.p1After);
        // Stretching a run moves cells of its own plane only; plane 2 must read as it was written,
        // apart from the final space.
        EXPECT_EQ(Plane(1), p2.substr(0, p2.size() - 1));
        EXPECT_EQ(Grid().m_bStretching, 0);
        EXPECT_EQ(Grid().m_nCurrentColumn, -1);
        // A release that leaves the length as it was, or a press that started no drag, must not
        // redraw the grid.
        EXPECT_EQ(m_pScripted->m_nRedraws, c.nRedraws);
    }
}

// The layer's mode is looked at first: modes 1 and 2 have their own icons, and mode 3 shows none
// even with roll, zoom and slide set. In mode 0 the roll comes before the zoom, and the zoom
// before the slide in-effect, type 6.
TEST_F(LayerStepGrid, ActionIconsFollowTheLayerKindInOrder)
{
    CLayer& layer = Layer(1);
    const struct { const char* what; int nMode, nRoll, nZoom, nIn; UINT nIcon; } cases[] = {
        {"movie layer", 1, 1, 0, 0, 21124}, {"3D layer", 2, 0, 0, 0, 21126}, {"other mode", 3, 1, 1, 6, 0},
        {"roll first", 0, 1, 1, 6, 21123},  {"then zoom", 0, 0, 1, 6, 21127},  {"then slide", 0, 0, 0, 6, 21007},
        {"plain", 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same layer serves all cases, so each one sets the four values again and nothing from
        // the case before can choose the icon.
        layer.SetLayerMode(c.nMode);
        layer.SetRollType(c.nRoll);
        layer.SetZoomType(c.nZoom);
        layer.SetInEffectType(c.nIn);
        EXPECT_EQ(CLayerStepCtrl::GetLayerActionIcon(&layer), c.nIcon);
    }
    // A cell may have no layer behind it; the lookup has to accept a null pointer and give 0, the
    // same answer as for a layer without an action.
    EXPECT_EQ(CLayerStepCtrl::GetLayerActionIcon(nullptr), 0u);
}

} // namespace
