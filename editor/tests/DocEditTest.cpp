// The document's edit commands on captions built here with the real
// engine: each command's journal line (the engine's own, read through the
// log hook), the modified flag, the snapshot's label, the hint a recording
// view receives and the update rule; the boxes answered by a scripted
// operator; the neighbour dialogs by scripted fakes.
#include "editor/document/CptDrawDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/tests/DocEditBoxOperator.h"
#include "editor/tests/DocEditFixture.h"
#include "editor/document/DocEditSeams.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/StoreTestSupport.h"
#include "editor/tools/WylLogoMaskDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "platform/KeyState.h"

// Each row gives the command, its journal line, the modified flag, the snapshot label, the one
// hint sent and the update result. All rows take a snapshot label, but deselecting (33320) is the
// one that marks the document modified.
TEST_F(DocEdit, SelectionTable)
{
    const CRowCase cases[] = {
        {33319, u"SelectObjectLayerAll()", false, u"オブジェクト選択", kSel, 1},
        {57642, u"SelectObjectAll()", false, u"オブジェクト選択", kSel, 1},
        {33320, u"DeselectAllObject()", true, u"オブジェクト選択解除", kSel, 1},
        {33321, u"SelectAppend( 0 )", false, u"オブジェクト選択", kProps, -1},
        {33322, u"SelectAppend( 1 )", false, u"オブジェクト選択", kProps, -1},
        {33323, u"SelectAppend( 2 )", false, u"オブジェクト選択", kProps, -1},
        {33324, u"SelectAppend( 3 )", false, u"オブジェクト選択", kProps, -1},
        {33315, u"SelectNextObject()", false, u"オブジェクト選択", kSel, -1},
        {33316, u"SelectBackObject()", false, u"オブジェクト選択", kSel, -1},
        {33318, u"SelectNextPoint()", false, u"オブジェクト選択", kEdited, -1},
        {33317, u"SelectBackPoint()", false, u"オブジェクト選択", kEdited, -1},
    };
    // The engine's append answers 1 for the objects it adds, so the hint is
    // that of result 1.
    for (const CRowCase& c : cases) {
        // A fresh caption for each row keeps one command's selection and undo steps out of the
        // next.
        NewCaption();
        // One selected rectangle in the middle with one more on each side.
        Rect(100, 500, 100, 100);
        Rect(500, 100, 100, 100);
        Rect(900, 500, 100, 100);
        Rect(500, 900, 100, 100);
        if (c.nID == 33317 || c.nID == 33318) {
            // The point steps walk the vertices of one polygon.
            std::vector<CDblPoint> pts = {{500, 500}, {600, 500}, {550, 600}};
            // The polygon takes the place of the middle rectangle for these two commands, and the
            // step must find it selected.
            ASSERT_EQ(Engine().AddNewPolygon(&pts), 1);
        } else {
            // Added last on purpose: a newly added rectangle becomes the single selection, and the
            // command has to start from the middle one.
            Rect(500, 500, 100, 100);
        }
        // Clears what the set-up logged and sent, so the checks below see the command's own
        // traces.
        Mark();
        Run(c.nID);
        // The update rule is asked after the command has run, so it is judged on the state the
        // command leaves. Deselecting, for example, must still be enabled with nothing selected.
        ExpectRow(*this, c, Journal(), m_doc->IsModified(), Label(), m_view->m_hints, Enabled(c.nID));
    }
}

// The command and its journal line are the same as outside editing; the difference shows in the
// hint, which is kProps here instead of kSel.
TEST_F(DocEdit, SelectAllWhileATextIsEditedSelectsItsCharacters)
{
    ASSERT_EQ(Engine().AddNewText({100, 100}, {600, 200}, 1), 1);
    ASSERT_EQ(Engine().SetActiveTextText(u"文字列"), 1);
    // Needs the text to be the selected object and to have its characters already, so it comes
    // after both engine calls.
    EditSelectedText();
    Mark();
    Run(33319);
    EXPECT_EQ(LastJournal(), u"SelectObjectLayerAll()");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"オブジェクト選択");
}

TEST_F(DocEdit, ArrangeTable)
{
    // Every arrangement marks the document modified. Deleting, grouping and restacking send
    // kLayers, while visibility and lock changes send kProps.
    const CRowCase cases[] = {
        {33314, u"DeleteActiveObject()", true, u"オブジェクト削除", kLayers, 1},
        {33330, u"SetActiveObjectVisible( TRUE )", true, u"オブジェクト表示変更", kProps, -1},
        {33331, u"SetActiveObjectVisible( FALSE )", true, u"オブジェクト表示変更", kProps, -1},
        {33332, u"SetActiveObjectLock( TRUE )", true, u"オブジェクトロック変更", kProps, -1},
        {33333, u"SetActiveObjectLock( TRUE )", true, u"オブジェクトロック変更", kProps, -1},
        {33335, u"SetActiveObjectLock( FALSE )", true, u"オブジェクトロック変更", kProps, -1},
        {33336, u"GroupActiveObject( 0 )", true, u"オブジェクトグループ化", kLayers, -1},
        {33337, u"GroupActiveObject( 1 )", true, u"オブジェクトグループ化", kLayers, -1},
        {33343, u"GroupActiveObject( 2 )", true, u"オブジェクトグループ化", kLayers, -1},
        {33342, u"MoveActiveObjectFront()", true, u"オブジェクト重なり順変更", kLayers, -1},
        {33340, u"MoveActiveObjectForward()", true, u"オブジェクト重なり順変更", kLayers, -1},
        {33341, u"MoveActiveObjectBackward()", true, u"オブジェクト重なり順変更", kLayers, -1},
        {33339, u"MoveActiveObjectBack()", true, u"オブジェクト重なり順変更", kLayers, -1},
    };
    for (const CRowCase& c : cases) {
        NewCaption();
        Rect(100, 100, 100, 100);
        Rect(300, 300, 100, 100);
        Rect(500, 500, 100, 100);
        // Stacking moves one object among others; the rest take two.
        if (c.nID < 33339 || c.nID > 33342) Engine().SelectObjectAll();
        else Engine().SelectObject(Ctrl().GetLayer(0)->GetObjectW(1), 0);
        Mark();
        Run(c.nID);
        // Deleting (33314) is still expected to be enabled here, although its objects are gone by
        // the time the rule is asked.
        ExpectRow(*this, c, Journal(), m_doc->IsModified(), Label(), m_view->m_hints, Enabled(c.nID));
    }
    // Ungrouping takes a group apart.
    NewCaption();
    Rect(100, 100, 100, 100);
    Rect(300, 300, 100, 100);
    Engine().SelectObjectAll();
    // The group is made through the engine before Mark, so the journal checked below holds the
    // ungrouping alone.
    ASSERT_EQ(Engine().GroupActiveObject(0), 1);
    Mark();
    Run(33338);
    ExpectRow(*this, {33338, u"UngroupActiveObject()", true, u"オブジェクトグループ解除", kLayers, -1}, Journal(),
              m_doc->IsModified(), Label(), m_view->m_hints, Enabled(33338));
}

TEST_F(DocEdit, NothingSelectedDeletesNothing)
{
    Rect(100, 100, 100, 100);
    Engine().DeselectAllObject();
    // Gives the document an undo step and a label beforehand, so an unwanted snapshot would show
    // as a change to either.
    m_doc->AddUndo(19999, 0, u"前");
    Mark();
    // Mark has just cleared the flag. Setting it again shows that a command without effect does
    // not reset it.
    m_doc->SetModifiedFlag(TRUE);
    Run(33314);
    // The engine writes its line even when there is nothing to delete, so a journal line alone
    // does not prove a change.
    EXPECT_EQ(LastJournal(), u"DeleteActiveObject()");
    EXPECT_FALSE(Snapshot());
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_TRUE(m_view->m_hints.empty());
}

TEST_F(DocEdit, UndoAndRedoFollowTheirLists)
{
    EXPECT_EQ(Enabled(57643), FALSE);
    EXPECT_EQ(Enabled(57644), FALSE);
    Rect(100, 100, 100, 100);
    // The rectangle was added through the engine, so its state is recorded by hand as the oldest
    // step. The hide command then adds the second one, which leaves exactly one undo.
    m_doc->AddUndo(19999, 0, u"一");
    Run(33331);
    EXPECT_EQ(Enabled(57643), TRUE);
    EXPECT_EQ(Enabled(57644), FALSE);
    // Going back to the first step uses up the undo list and opens the redo list.
    Run(57643);
    EXPECT_EQ(Label(), u"一");
    EXPECT_EQ(Enabled(57643), FALSE);
    EXPECT_EQ(Enabled(57644), TRUE);
    Run(57644);
    EXPECT_EQ(Label(), u"オブジェクト表示変更");
}

TEST_F(DocEdit, PlacementTables)
{
    std::vector<CRowCase> cases;
    // The rows hold bare pointers into these strings, and the vector may move its strings while it
    // grows. The pointers therefore stay null until every journal line has been added.
    std::vector<std::u16string> journals;  // owns the texts
    auto add = [&](UINT nID, std::u16string strJournal, const char16_t* pszLabel) {
        journals.push_back(std::move(strJournal));
        cases.push_back({nID, nullptr, true, pszLabel, kProps, -1});
    };
    for (int m = 0; m < 18; ++m) {
        CString s;
        s.Format(u"AlignActiveObjectWithLayer( %d, 0.000000, 0.000000, 100.000000, 100.000000 )", m);
        // The command numbers skip 33552: placement 14 is 33551 and placement 15 is 33553, which
        // is why the offset changes at 15.
        add(m < 15 ? 33537 + m : 33538 + m, s.str(), u"全面配置");
    }
    for (int m = 0; m < 18; ++m) {
        CString s;
        s.Format(u"AlignActiveObjectWithObject( %d )", m);
        // These two ranges have no gap: 33569 to 33586 place against objects, 33761 to 33778
        // against the key object.
        add(33569 + m, s.str(), u"オブジェクト配置");
        s.Format(u"AlignActiveObjectWithKeyObject( %d )", m);
        add(33761 + m, s.str(), u"オブジェクト配置");
    }
    // The codes do not follow the command numbers: 33604 is 6 while 33606 is 3. 33605 is left out
    // because it asks for a gap in a box, which has its own test.
    const struct { UINT nID; int nCode; } distribute[] = {{33601, 0}, {33602, 1}, {33603, 2}, {33604, 6},
                                                          {33606, 3}, {33607, 4}, {33608, 5}, {33609, 7}};
    for (const auto& d : distribute) {
        CString s;
        s.Format(u"DistributeActiveObject( %d )", d.nCode);
        add(d.nID, s.str(), u"均等配置");
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        // All strings are in place by now, so the pointer stays valid for the rest of the test.
        cases[i].pszJournal = journals[i].c_str();
        NewCaption();
        // Whole-area placement against the whole layer (kinds 2).
        m_doc->m_nAlignLayerX = 2;
        // With kind 2 on both axes the area is the full 0 to 100, the numbers written in the
        // journal lines above.
        m_doc->m_nAlignLayerY = 2;
        ThreeSelected();
        Mark();
        Run(cases[i].nID);
        ExpectRow(*this, cases[i], Journal(), m_doc->IsModified(), Label(), m_view->m_hints, Enabled(cases[i].nID));
    }
    // 33552 is no command.
    CCmdUI ui;
    // Neither the update request nor the probe may find a handler for the skipped number.
    EXPECT_FALSE(m_doc->OnCmdMsg(33552, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_FALSE(m_doc->OnCmdMsg(33552, KW_CN_PROBE, nullptr));
}

// Which conversions an ellipse allows is left to the engine: the test asks it first and expects
// the command to agree.
TEST_F(DocEdit, ConversionsFollowTheEngine)
{
    const struct { UINT nID; int nKind; } convert[] = {{33649, 4}, {33650, 5}, {33651, 6}, {33652, 7},
                                                       {33653, 2}, {33654, 3}, {33655, 8}, {33656, 14}};
    for (const auto& c : convert) {
        SCOPED_TRACE(c.nID);
        NewCaption();
        ASSERT_EQ(Engine().AddNewEllipse({100, 100}, {300, 200}, 0), 1);
        // Asked before the command runs, because a successful conversion changes the very object
        // the question is about.
        const int nCan = Engine().IsConvertActiveObject(c.nKind);
        EXPECT_EQ(Enabled(c.nID), nCan != 0 ? TRUE : FALSE);
        Mark();
        Run(c.nID);
        CString s;
        s.Format(u"ConvertActiveObject( %d )", c.nKind);
        EXPECT_EQ(LastJournal(), s.str());
        // The flag and the snapshot must go together. A refused conversion still writes its
        // journal line but leaves neither.
        EXPECT_EQ(m_doc->IsModified() != 0, Snapshot());
        if (Snapshot()) {
            EXPECT_EQ(Label(), u"図形変換");
            EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
        }
    }
    // The ellipse converts to a rectangle.
    NewCaption();
    // The loop above would also pass if the engine refused every kind, so one conversion is
    // required to succeed here.
    ASSERT_EQ(Engine().AddNewEllipse({100, 100}, {300, 200}, 0), 1);
    Mark();
    Run(33649);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"図形変換");
}

TEST_F(DocEdit, BoxesTruncateTheirValues)
{
    // The typed values lose their fraction towards zero: 12.9 becomes 12 and -3.2 becomes -3, not
    // -4. Negative values are accepted. The first journal argument tells 33605 (0) from 33610 (1).
    const struct {
        const char* what;
        UINT nID;
        std::vector<std::u16string> typed;
        const char16_t* pszJournal;  // null: nothing reaches the engine
        const char16_t* pszComment;
    } cases[] = {
        {"negative gap", 33605, {u"-20"}, u"MoveActiveObjectObjectPosAve2( 0, -20 )", u"オブジェクトの間隔を入力してください。"},
        {"real gap", 33610, {u"12.9"}, u"MoveActiveObjectObjectPosAve2( 1, 12 )", u"オブジェクトの間隔を入力してください。"},
        {"cancelled gap", 33605, {}, nullptr, u"オブジェクトの間隔を入力してください。"},
        {"move", 33617, {u"10.7", u"-3.2"}, u"MoveActiveObject( 10, -3, TRUE )", u"移動量を入力してください。"},
        {"cancelled move", 33617, {}, nullptr, u"移動量を入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewCaption();
        ThreeSelected();
        Mark();
        // Puts an entry into the open queue, so that the check after the box proves it was
        // emptied.
        m_app->m_arrOpenQueue.push_back(u"stale");
        // Must be alive before Run, which returns only when the box has closed. An empty list
        // makes it cancel.
        CBoxOperator op(c.typed);
        Run(c.nID);
        EXPECT_EQ(op.m_nShown, 1);
        EXPECT_EQ(op.m_strComment, CString(c.pszComment));
        // The modal guard emptied the queue and cleared the busy flag.
        EXPECT_TRUE(m_app->m_arrOpenQueue.empty());
        EXPECT_EQ(m_app->m_nBusy, 0);
        // A cancelled box must leave no trace in the document, though the queue and busy checks
        // above apply to it as well.
        if (c.pszJournal == nullptr) {
            EXPECT_TRUE(Journal().empty());
            EXPECT_FALSE(Snapshot());
            continue;
        }
        EXPECT_EQ(LastJournal(), std::u16string(c.pszJournal));
        EXPECT_TRUE(m_doc->IsModified());
        // The two gap commands share the label of the even distributions; moving has a label of
        // its own.
        EXPECT_EQ(Label(), c.nID == 33617 ? u"オブジェクト移動" : u"均等配置");
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    }
}

TEST_F(DocEdit, MoveListNeedsAPath)
{
    int nShown = 0;
    // The hook is set on the class, so it stays in force when StartWith builds a new application
    // below. TearDown removes it.
    CMoveListDialog::SetDoModalHook([&](CMoveListDialog& dlg) {
        ++nShown;
        EXPECT_EQ(dlg.m_strPath, CString(u"/lists/move.ini"));
        const int v[7] = {1, -2, 3, 4, 5, -6, 7};
        std::copy(v, v + 7, dlg.m_nValue);
        return IDOK;
    });
    ThreeSelected();
    Mark();
    EXPECT_EQ(Enabled(33619), FALSE);
    // Sent directly although the item is disabled: the command itself must also refuse when no
    // path is set.
    Run(33619);
    EXPECT_EQ(nShown, 0);
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(Snapshot());

    // The settings are read when the application is built, so a new path needs a new application
    // and document.
    StartWith(u"EnableSelectUndo=1\r\nMoveListPath=/lists/move.ini\r\n");
    ThreeSelected();
    Mark();
    EXPECT_EQ(Enabled(33619), TRUE);
    Run(33619);
    EXPECT_EQ(nShown, 1);
    // The seven values must reach the engine in the dialog's order with their signs kept.
    EXPECT_EQ(LastJournal(), u"MoveObject( 1, -2, 3, 4, 5, -6, 7 )");
}

TEST_F(DocEdit, SelectionStepsAreNotModifications)
{
    Rect(100, 100, 100, 100);
    Rect(300, 300, 100, 100);
    Mark();
    Run(33315);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"オブジェクト選択");
    // Forgets the selection step but keeps the selection, so the deselection has something to
    // clear.
    Mark();
    Run(33320);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"オブジェクト選択解除");
}

TEST_F(DocEdit, LayerSelectionIsAnOrdinaryStep)
{
    // A second layer, so that there is a choice of layers to make.
    Engine().AddLayer(0, u"");
    Rect(100, 100, 100, 100);
    Mark();
    // Unlike selecting an object, selecting a layer counts as a modification and sends a hint of
    // its own.
    ASSERT_EQ(m_doc->SelectLayerWithUndo(Ctrl().GetLayer(0)), 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"レイヤー選択");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kLayerSel});
    // A following selection keeps the layer step as its own entry.
    const size_t nUndo = m_doc->m_undoLabels.size();
    // Inside the rectangle, which spans 100 to 200 on both axes.
    const POINT pt{150, 150};
    Mark();
    EXPECT_EQ(m_doc->SelectObjectAtPoint(pt, 0), 1);
    // The list holds the labels of earlier steps, while the current step's label is kept apart.
    // The new selection therefore pushes the layer step onto the list, and Label() shows the
    // selection.
    EXPECT_EQ(m_doc->m_undoLabels.size(), nUndo + 1);
    EXPECT_EQ(m_doc->m_undoLabels.back(), CString(u"レイヤー選択"));
    EXPECT_EQ(Label(), u"オブジェクト選択");
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(LastJournal(), u"SelectObject( (150,150), 0 )");

    // Adding nothing to the selection changes nothing: no step, no hint.
    Mark();
    // This point lies outside the rectangle, so there is nothing to add and the result is 0.
    EXPECT_EQ(m_doc->SelectObjectAtPoint(POINT{1500, 900}, 1), 0);
    EXPECT_FALSE(Snapshot());
    EXPECT_TRUE(m_view->m_hints.empty());
}

// Calls the document's own functions instead of sending command numbers, and checks each for its
// result, journal line, label and single hint.
TEST_F(DocEdit, WrappersTakeTheirLabels)
{
    const struct {
        const char* what;
        std::function<int(CCptDrawDoc&)> fn;
        int nResult;
        const char16_t* pszJournal;
        bool bModified;
        const char16_t* pszLabel;
        LPARAM lHint;
    } cases[] = {
        {"roll length", [](CCptDrawDoc& d) { return d.SetRollLength(3000); }, 1,
         u"SetActiveLayerScrollLength( 3000 )", true, u"長尺ロール長さ指定", kRoll},
        {"rename", [](CCptDrawDoc& d) { return d.SetObjectName(u"名前"); }, 1, u"SetActiveObjectName( 名前 )", true,
         u"オブジェクトリネーム", kProps},
        {"rename 2", [](CCptDrawDoc& d) { return d.SetObjectName2(u"二"); }, 1, u"SetActiveObjectName2( 二 )", true,
         u"オブジェクトリネーム", kProps},
        {"whole area", [](CCptDrawDoc& d) { return d.AlignToLayer(4); }, 1,
         u"AlignActiveObjectWithLayer( 4, 0.000000, 0.000000, 100.000000, 100.000000 )", true, u"全面配置", kProps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewCaption();
        m_doc->m_nAlignLayerX = 2;
        // Needed by the whole-area row, whose journal line expects the full 0 to 100; the other
        // rows do not depend on it.
        m_doc->m_nAlignLayerY = 2;
        Engine().SetActiveLayer2DMode(1);
        Rect(100, 100, 100, 100);
        Mark();
        EXPECT_EQ(c.fn(*m_doc), c.nResult);
        EXPECT_EQ(LastJournal(), std::u16string(c.pszJournal));
        EXPECT_EQ(m_doc->IsModified() != 0, c.bModified);
        EXPECT_EQ(Label(), std::u16string(c.pszLabel));
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{c.lHint});
    }
}

TEST_F(DocEdit, PlacementEdgesFollowTheAreaKinds)
{
    // The last four journal numbers are left, top, right and bottom in percent. Kind 0 uses the
    // margins: 0.1 gives 10, and 0.2 from the far side gives 100 - 20 = 80. Kind 1 uses one
    // distance on both sides: 0.05 gives 5 and 95. Kind 2 ignores them all. Each axis follows its
    // own kind, so the mixed row takes 10 and 80 across, 5 and 95 down.
    const struct {
        const char* what;
        int nKindX, nKindY;
        const char16_t* pszJournal;
    } cases[] = {
        {"frame margins", 0, 0, u"AlignActiveObjectWithLayer( 4, 10.000000, 10.000000, 80.000000, 80.000000 )"},
        {"symmetric lines", 1, 1, u"AlignActiveObjectWithLayer( 4, 5.000000, 5.000000, 95.000000, 95.000000 )"},
        {"whole layer", 2, 2, u"AlignActiveObjectWithLayer( 4, 0.000000, 0.000000, 100.000000, 100.000000 )"},
        {"mixed", 0, 1, u"AlignActiveObjectWithLayer( 4, 10.000000, 5.000000, 80.000000, 95.000000 )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewCaption();
        m_doc->m_dSafeX1 = m_doc->m_dSafeY1 = 0.1;
        m_doc->m_dSafeX2 = m_doc->m_dSafeY2 = 0.2;
        m_doc->m_dSafeV = m_doc->m_dSafeH = 0.05;
        m_doc->m_nAlignLayerX = c.nKindX;
        m_doc->m_nAlignLayerY = c.nKindY;
        Rect(100, 100, 100, 100);
        Mark();
        m_doc->AlignToLayer(4);
        EXPECT_EQ(LastJournal(), std::u16string(c.pszJournal));
    }
}

TEST_F(DocEdit, TextKeysAndFonts)
{
    ASSERT_EQ(Engine().AddNewText({100, 100}, {600, 200}, 1), 1);
    ASSERT_EQ(Engine().SetActiveTextText(u"文字列"), 1);
    EditSelectedText();
    Mark();
    // Shift+Left moves the character selection only.
    KwSetKeyState(KW_VK_SHIFT, 1);
    EXPECT_EQ(m_doc->TextKeyDown(0x25, 1, 0), 1);
    // The key state is kept outside the document, so Shift is released before the next key is
    // tested.
    KwSetKeyState(KW_VK_SHIFT, 0);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"文字選択");
    // Delete changes the text.
    Mark();
    EXPECT_EQ(m_doc->TextKeyDown(0x2E, 1, 0), 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"文字列編集");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});

    Mark();
    EXPECT_EQ(m_doc->SetTextFont(u"ＭＳ ゴシック"), 1);
    // The caller gives just the font name; the -1 is filled in on the way to the engine.
    EXPECT_EQ(LastJournal(), u"SetActiveTextFont( ＭＳ ゴシック, -1 )");
    EXPECT_EQ(Label(), u"文字列プロパティ変更");
}

// A letter typed into a text in editing: its key-down moves nothing and is
// kept as a selection step (where selections are undone) without an update
// of its own, so each key sends one update, its character's; undo and redo
// walk back and forth through exactly the steps the keys left.
TEST_F(DocEdit, ATypedLetterSendsOneUpdateAndUndoAndRedoWalkItsStates)
{
    for (const bool bSelectUndo : {true, false}) {
        SCOPED_TRACE(bSelectUndo ? "selections undone" : "selections not undone");
        // Without the settings line, selections are not kept as undo steps, and each letter leaves
        // one step instead of two.
        StartWith(bSelectUndo ? u"EnableSelectUndo=1\r\n" : u"");
        ASSERT_EQ(Engine().AddNewText({100, 100}, {600, 200}, 1), 1);
        ASSERT_EQ(Engine().SetActiveTextText(u"文字列"), 1);
        EditSelectedText();
        // Records the text before any typing as the oldest step, the one that steps[0] describes.
        m_doc->AddUndo(19984);
        // The caption as a save writes it, and the text.
        const auto state = [&] {
            CMemFile file(4096);
            EXPECT_NE(Engine().SaveFile(&file), 0);
            std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
            // Saving leaves the position at the end of the file, so it is moved back before
            // reading.
            file.SeekToBegin();
            file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
            // The layer's first object (objects are numbered from 5000).
            CLayer* pLayer = Ctrl().GetActiveLayerPtr();
            auto* p = pLayer != nullptr ? dynamic_cast<CCptDrawText*>(pLayer->GetObjectW(5000)) : nullptr;
            return std::pair{bytes, p != nullptr ? p->GetText().str() : std::u16string()};
        };
        // What each undo step holds, oldest first.
        std::vector<std::pair<std::vector<BYTE>, std::u16string>> steps{state()};
        for (char16_t ch : {u'a', u'b', u'c'}) {
            SCOPED_TRACE(static_cast<char>(ch));
            Mark();
            // The key-down, then its character, as the canvas hands them on.
            EXPECT_EQ(m_doc->TextKeyDown(static_cast<UINT>(ch - u'a' + 'A'), 1, 0), 1);
            // The key-down alone must stay silent, otherwise every letter would redraw the views
            // twice.
            EXPECT_TRUE(m_view->m_hints.empty());
            EXPECT_FALSE(m_doc->IsModified());
            if (bSelectUndo) {
                EXPECT_EQ(Label(), u"文字選択");
                // The text is the same as before the key, but undo will stop here, so the state
                // needs its own entry.
                steps.push_back(state());
            }
            // The character goes straight to the engine, past the document. The test therefore
            // sets the flag, takes the step and updates the views itself.
            ASSERT_NE(Engine().DoActiveTextChar(ch, 1, 0, 0), 0);
            m_doc->SetModifiedFlag(TRUE);
            m_doc->AddUndo(20008);
            m_doc->UpdateAllViews(nullptr, kProps);
            EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
            steps.push_back(state());
        }
        EXPECT_EQ(steps.back().second, u"文字列abc");
        // Delete at the end moves nothing either; Left moves the caret and
        // is shown, Right moves it back.
        Mark();
        EXPECT_EQ(m_doc->TextKeyDown(0x2E, 1, 0), 1);
        EXPECT_TRUE(m_view->m_hints.empty());
        // The comparison covers the saved bytes as well as the text, so a key without effect may
        // not alter the caption in any way.
        EXPECT_EQ(state(), steps.back());
        EXPECT_EQ(m_doc->TextKeyDown(0x25, 1, 0), 1);
        EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
        EXPECT_EQ(m_doc->TextKeyDown(0x27, 1, 0), 1);
        ASSERT_EQ(state(), steps.back());
        // The three are one selection step, after the last character's.
        if (bSelectUndo) steps.push_back(state());

        // A restored caption leaves editing, so its saved box may differ
        // from the one saved while it was edited: undo gives each step's
        // text, and redo then gives each step's saved caption as undo had.
        std::vector<std::vector<BYTE>> restored(steps.size());
        // Starts one below the newest step and ends at 0; testing before decrementing keeps the
        // unsigned index from wrapping. With selections undone there are 1 + 3 x 2 + 1 = 8 steps
        // and so seven undos, without them 1 + 3 = 4 steps and three undos.
        for (size_t i = steps.size() - 1; i-- > 0;) {
            SCOPED_TRACE(i);
            m_doc->Undo();
            EXPECT_EQ(state().second, steps[i].second);
            restored[i] = state().first;
        }
        for (size_t i = 1; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            m_doc->Redo();
            EXPECT_EQ(state().second, steps[i].second);
            // No undo lands on the newest step, so its entry in restored is empty and is left out
            // here.
            if (i + 1 < steps.size()) { EXPECT_TRUE(state().first == restored[i]); }
        }
    }
}

TEST_F(DocEdit, FailedSaveShowsTheEngineMessages)
{
    const std::u16string strFirst = u"テロップの保存に失敗しました。";
    {
        // A folder that does not exist: the engine names every file it
        // could not write, after a blank line.
        CMsgBoxAnswerer answerer(IDOK);
        // The engine's pauses between its tries pass at once.
        const kwtest::CStoreClock clock;
        const std::string strMissing = m_strRoot + "/no/such/folder/a.qvo";
        // The call blocks while its message box is open; the answerer's timer closes it from
        // within.
        EXPECT_EQ(m_doc->SaveQvoWithMessage(CString(strMissing.c_str()).GetString()), 0);
        // One box must cover the whole failure, however many files could not be written.
        ASSERT_EQ(answerer.m_texts.size(), 1u);
        EXPECT_EQ(answerer.m_texts[0].substr(0, strFirst.size() + 2), strFirst + u"\n\n");
        EXPECT_NE(answerer.m_texts[0].find(u"\nＱＶＯファイル(a.qvo)の保存に失敗しました。"), std::u16string::npos);
    }
}

TEST_F(DocEdit, PictureEditingCountsTheImageOutsideTheCaption)
{
    // A 200 x 100 image shown at 400 x 200 from x = -80: 40 image pixels
    // hang off the left edge.
    auto* pPicture = new CCptDrawPicture;
    pPicture->GetOrgFrameBuffer()->CreateFrameBuffer(200, 100, 1);
    pPicture->SetX(-80);
    pPicture->SetY(1000);
    pPicture->SetWidth(400);
    pPicture->SetHeight(200);
    // The layer is given the bare pointer and the test does not delete the picture afterwards.
    Ctrl().GetLayer(0)->AddObject(pPicture);
    Engine().SelectObject(pPicture, 0);
    // Never shown; it just keeps a copy of what the real dialog was given, for checking after that
    // dialog is gone.
    CImageProcDialog seen;
    CImageProcDialog::SetDoModalHook([&](CImageProcDialog& dlg) {
        seen.m_nOutLeft = dlg.m_nOutLeft, seen.m_nOutTop = dlg.m_nOutTop;
        seen.m_nOutRight = dlg.m_nOutRight, seen.m_nOutBottom = dlg.m_nOutBottom;
        seen.m_fbImage = dlg.m_fbImage;
        return IDCANCEL;
    });
    Mark();
    EXPECT_EQ(m_doc->EditPictureImage(), 0);
    EXPECT_EQ(seen.m_nOutLeft, 40);
    EXPECT_EQ(seen.m_nOutRight, 0);
    EXPECT_EQ(seen.m_nOutTop, 0);
    // 1000 + 200 reaches 1200 of the 1080 lines: 60 image lines.
    EXPECT_EQ(seen.m_nOutBottom, int((1200 - double(Engine().GetBaseHeight())) / 2));
    // The dialog works on the image at its own 200 pixels, not at the displayed width of 400.
    EXPECT_EQ(seen.m_fbImage.GetWidth(), 200u);
    EXPECT_FALSE(Snapshot());

    // Accepted without trims: the processed image replaces the picture's,
    // kept in the image cache.
    CCashCollection* pCash = CDrawInfo::GetCashCollection();
    // The cache collection is shared beyond this test, so its folder is remembered here and put
    // back at the end.
    const CString strOldCash = pCash->GetCashFolder();
    ASSERT_EQ(pCash->SetCashFolder(CString((m_strRoot + "/cache").c_str())), 1);
    // Replaces the cancelling hook. The two offsets set here must come out as the last two journal
    // arguments.
    CImageProcDialog::SetDoModalHook([](CImageProcDialog& dlg) {
        dlg.m_nPosX = 3, dlg.m_nPosY = -4;
        return IDOK;
    });
    Mark();
    EXPECT_EQ(m_doc->EditPictureImage(), 1);
    const std::u16string strLine = LastJournal();
    // Just the start and the end of the line are compared, 21 and 9 characters; what lies between
    // is left open.
    EXPECT_EQ(strLine.substr(0, 21), u"UpdateActivePicture( ");
    EXPECT_EQ(strLine.substr(strLine.size() - 9), u", 3, -4 )");
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"静止画プロパティ変更");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
    if (!strOldCash.IsEmpty()) pCash->SetCashFolder(strOldCash);
}

TEST_F(DocEdit, LogoMaskEditingRenewsTheLogo)
{
    ASSERT_EQ(Engine().AddNewLogo({100, 100}, {600, 200}), 1);
    int nAnswer = IDCANCEL;
    CCptDrawObject* pSeen = nullptr;
    // The answer is captured by reference, so this one hook first cancels and later accepts.
    CWylLogoMaskDialog::SetDoModalHook([&](CWylLogoMaskDialog& dlg) {
        pSeen = dlg.m_pLogo;
        return nAnswer;
    });
    Mark();
    EXPECT_EQ(m_doc->EditLogoMask(), 0);
    // The dialog must be given the selected object itself, not a copy.
    EXPECT_EQ(pSeen, Ctrl().GetOneActiveObject());
    EXPECT_FALSE(Snapshot());
    nAnswer = IDOK;
    Mark();
    EXPECT_EQ(m_doc->EditLogoMask(), 1);
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"エッジマスク変更");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kProps});
}

TEST_F(DocEdit, LogoChangeWithoutACatalogueEntryTakesNoEdge)
{
    // The catalogue holds no logos here: value 0 and opaque black.
    Rect(100, 100, 100, 100);
    Mark();
    // TRUE as the last argument selects the longer engine call, with a value and a colour; the 0
    // before it is logged as false.
    m_doc->ChangeLogoId(u"L1", u"/logos/a.png", 0, TRUE);
    EXPECT_EQ(LastJournal(), u"ChangeActiveLogoID2(L1, /logos/a.png, false, 0, FF000000)");
    // A rectangle is no logo: the engine refuses and nothing follows.
    EXPECT_FALSE(Snapshot());
    EXPECT_TRUE(m_view->m_hints.empty());
    // FALSE selects the shorter call, which carries neither value nor colour, and 1 is logged as
    // true.
    m_doc->ChangeLogoId(u"L1", u"/logos/a.png", 1, FALSE);
    EXPECT_EQ(LastJournal(), u"ChangeActiveLogoID(L1, /logos/a.png, true)");
}
