// The motion editor's under-base pane over real scenes (offscreen): the
// object tree it builds (takes, sound, text lines, 2D effects), the edit
// parts its rows choose, branch rebuilds, the show and lock switches, the
// splitter and the layout of the active motion editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/UnderBaseDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/LayoutAnchor.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// Takes the main dialog's role, so what the pane tells the main dialog lands here. Code and lParam
// are kept in order of arrival, which lets a test check what came, in what order, and that nothing
// else came.
class CMainRecorder : public CWnd, public CWndMessengerIF {
public:
    explicit CMainRecorder(QWidget* pParent = nullptr) : CWnd(pParent), CWndMessengerIF(kRoleMainDialog) {}
    std::vector<std::pair<int, LPARAM>> messages;
    // Drops the lParams so that a test can compare the whole sequence with a plain list of codes;
    // an extra or missing message then fails as surely as a wrong one.
    std::vector<int> Codes() const
    {
        std::vector<int> out;
        for (const auto& m : messages) out.push_back(m.first);
        return out;
    }

protected:
    // Nothing is passed on to CWnd: messages of other kinds are answered with 0 and leave no trace
    // in the list.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE) messages.emplace_back(static_cast<int>(wParam), lParam);
        return 0;
    }
};

// An active editor with a real child window for the pane to place and a log of the layout calls. A
// test keeps it on the stack, so its window goes before the pane that is its parent, and Qt then
// drops it from the pane's children.
class CFakeEditor : public CUnderBaseActiveEditor {
public:
    explicit CFakeEditor(QWidget* pParent) : wnd(pParent) {}
    CWnd* GetEditorWnd() override { return &wnd; }
    void ApplyLayoutAnchors() override { calls.push_back("anchors"); }
    // The flag is written into the logged text, so a call that redraws differs from one that does
    // not when the logs are compared.
    void UpdateScrollRanges(bool bRedraw) override { calls.push_back(bRedraw ? "ranges(true)" : "ranges(false)"); }
    CWnd wnd;
    std::vector<std::string> calls;
};

// The times are stored as given, and the tree's captions show half of them: 20 and 40 read as
// 10-20. An end of -1 is an open end and reads as ∞. The other fields of the record stay zero.
LM3D_TAKE_RECORD Take(int nIn, int nOut)
{
    LM3D_TAKE_RECORD r{};
    r.inTime = nIn;
    r.outTime = nOut;
    return r;
}

class MotionEditorUnderBase : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        // The sound flag outlives the fixture's scene and windows, so its value is kept before a
        // test changes it and put back in TearDown.
        m_nSoundWas = GetSoundEnabled();
        m_scene.MakeNewScene();
        const int nLayer = m_scene.GetLayer(0);
        m_pBox = Add(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"box");
        // One take with an open end and one with a closed end, so both forms of the caption appear
        // under the same object.
        m_pBox->GetTakeList().AddTake(Take(0, -1), 0);
        m_pBox->GetTakeList().AddTake(Take(20, 40), 0);
        m_pLine = Add(nLayer, u"Object_Plain_Group_GColor_MLine", u"line");
        // The line's own ID serves as the parent here, where the objects above it take the layer's
        // number.
        Add(static_cast<int>(m_pLine->GetID()), u"Object_Plain_Mesh_Moji", u"一");
        Add(static_cast<int>(m_pLine->GetID()), u"Object_Plain_Mesh_Moji", u"二");
        m_pCut = dynamic_cast<CVyr2DEffect*>(Add(nLayer, u"Object_Plain_2DEffect", u"cut"));
        m_pWipe = dynamic_cast<CVyr2DEffect*>(Add(nLayer, u"Object_Plain_2DEffect", u"wipe"));
        // The casts give null if the scene made something other than a 2D effect. Stopping here
        // keeps the calls below from using a null pointer, and a fatal failure in SetUp skips the
        // test body.
        ASSERT_TRUE(m_pCut && m_pWipe);
        // The two types are chosen for opposite results in the tree: an effect of type 9 gets no
        // effect or filter rows, one of type 2 gets both.
        m_pCut->SetEffectType(9, 0);
        m_pWipe->SetEffectType(2, 0);
        m_pSound = m_scene.GetRoot2()->GetSoundObject();
        ASSERT_NE(m_pSound, nullptr);
        // The take reads as 0-50 in the tree, a range that no other take made here has, so a
        // search for its caption needs no owner.
        m_pSound->GetTakeList().AddTake(Take(0, 100), 0);
        m_pMain = std::make_unique<CMainRecorder>();
        m_pMain->resize(900, 500);
        m_pMain->show();
        m_pMain->activateWindow();
        // A window becomes active only after events have run. Waiting here makes a window that
        // never gets there fail the setup and not some later check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pMain.get()));
    }
    void TearDown() override
    {
        // Messages still in the queue are dispatched while the windows exist. Deleting the main
        // window afterwards also deletes, as its Qt children, the panes that a test did not delete
        // itself.
        Drain();
        m_pMain.reset();
        SetSoundEnabled(m_nSoundWas);
        CTempRootTest::TearDown();
    }
    // Runs the queue until it is empty, including messages that a handler posts meanwhile. Tests
    // check the recorder before and after this call to tell a message that was sent from one that
    // was posted.
    void Drain()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    // The scene hands back the new object's ID, not a pointer, so the object is looked up by it.
    // The parent is given by its ID too.
    CVyr3DObject* Add(int nParent, const char16_t* pszType, const char16_t* pszName)
    {
        return m_scene.FindObject(m_scene.AddObject(nParent, pszType, pszName));
    }
    // The pane is on the heap with the main window as its parent: a test may delete it early,
    // otherwise it goes with that window. The width of 800 matters, because the splitter test
    // derives its right limit from it.
    CUnderBase_Dlg& Pane()
    {
        auto* p = new CUnderBase_Dlg(m_pMain.get());
        p->CreateDlg(m_pMain.get());
        p->setGeometry(0, 0, 800, 400);
        p->show();
        return *p;
    }
    // The items below hItem in pre-order: depth and caption.
    static void Walk(COrgDesignTreeCtrl& tree, HTREEITEM hItem, int nDepth,
                     const std::function<void(HTREEITEM, int)>& fn)
    {
        CTreeCtrl& t = tree.GetTree();
        // A null item means the whole tree. The walk then starts at the first root item and takes
        // its siblings as well, so the heading row and the scene's row both come at the first
        // depth.
        for (HTREEITEM h = hItem ? t.GetChildItem(hItem) : t.GetRootItem(); h; h = t.GetNextSiblingItem(h)) {
            fn(h, nDepth);
            Walk(tree, h, nDepth + 1, fn);
        }
    }
    // Two spaces stand for each level, so comparing two of these lists compares nesting, order and
    // captions at once.
    static std::vector<std::u16string> Lines(COrgDesignTreeCtrl& tree)
    {
        std::vector<std::u16string> out;
        Walk(tree, nullptr, 0, [&](HTREEITEM h, int nDepth) {
            out.push_back(std::u16string(static_cast<size_t>(nDepth) * 2, u' ') + tree.GetTree().GetItemText(h).str());
        });
        return out;
    }
    // The walk has no early end. Once a row is found the predicate is no longer asked, so the
    // result is the first match in pre-order, or null if there is none.
    static HTREEITEM Find(COrgDesignTreeCtrl& tree, const std::function<bool(HTREEITEM)>& pred)
    {
        HTREEITEM hFound = nullptr;
        Walk(tree, nullptr, 0, [&](HTREEITEM h, int) {
            if (!hFound && pred(h)) hFound = h;
        });
        return hFound;
    }
    // Several objects can have rows with the same caption, such as the effect heading. With pUnder
    // given, a row counts only if one of the rows above it stands for that object; the row itself
    // is not looked at for this.
    static HTREEITEM FindCaption(COrgDesignTreeCtrl& tree, const std::u16string& strCaption, CEditorObject* pUnder = nullptr)
    {
        return Find(tree, [&](HTREEITEM h) {
            if (tree.GetTree().GetItemText(h).str() != strCaption) return false;
            if (!pUnder) return true;
            for (HTREEITEM p = tree.GetTree().GetParentItem(h); p; p = tree.GetTree().GetParentItem(p))
                if (tree.GetItemObject(p) == pUnder) return true;
            return false;
        });
    }
    static HTREEITEM FindObject(COrgDesignTreeCtrl& tree, CEditorObject* pNode)
    {
        return Find(tree, [&](HTREEITEM h) { return tree.GetItemObject(h) == pNode; });
    }
    // Direct children only, in their order in the tree; deeper rows are left out, unlike in Lines.
    static std::vector<std::u16string> ChildCaptions(COrgDesignTreeCtrl& tree, HTREEITEM hItem)
    {
        std::vector<std::u16string> out;
        CTreeCtrl& t = tree.GetTree();
        for (HTREEITEM h = t.GetChildItem(hItem); h; h = t.GetNextSiblingItem(h)) out.push_back(t.GetItemText(h).str());
        return out;
    }
    // Turns the rows into UTF-8 text for SCOPED_TRACE, so a failed check prints the tree it was
    // made against.
    static std::string Dump(const std::vector<std::u16string>& lines)
    {
        std::string out;
        for (const auto& l : lines) out += CString(l.c_str()).ToUtf8() + "\n";
        return out;
    }

    // The object pointers below are looked up in this scene and are valid only as long as it is.
    // It is destroyed after TearDown has deleted the main window and the panes, which show its
    // objects.
    CLumora3DScene m_scene{1};
    std::unique_ptr<CMainRecorder> m_pMain;
    CVyr3DObject* m_pBox = nullptr;
    CVyr3DObject* m_pLine = nullptr;
    CVyr2DEffect* m_pCut = nullptr;
    CVyr2DEffect* m_pWipe = nullptr;
    CVyr3DObject* m_pSound = nullptr;
    int m_nSoundWas = 1;
};

} // namespace

TEST_F(MotionEditorUnderBase, TreeListsTakesTextLinesEffectsAndTheSoundByTheFlag)
{
    for (int nSound : {0, 1}) {
        SCOPED_TRACE(nSound);
        SetSoundEnabled(nSound);
        CUnderBase_Dlg& pane = Pane();
        pane.RebuildTree(&m_scene);
        COrgDesignTreeCtrl& tree = pane.m_tree;
        const std::vector<std::u16string> lines = Lines(tree);
        SCOPED_TRACE(Dump(lines));
        // The checks below read the first row and the sibling after it, so a tree that was hardly
        // built stops the test here.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], u"オブジェクト名");
        // The scene is the second row at the top level, next to the heading row and not below it.
        EXPECT_EQ(tree.GetItemObject(tree.GetTree().GetNextSiblingItem(tree.GetTree().GetRootItem())), m_scene.GetRoot2());

        // The box's takes, the open one with its open end.
        const HTREEITEM hBox = FindObject(tree, m_pBox);
        ASSERT_NE(hBox, nullptr);
        EXPECT_NE(FindCaption(tree, u"テイク1[0-∞]", m_pBox), nullptr);
        // The take was added as 20 to 40, and half of each gives 10-20.
        EXPECT_NE(FindCaption(tree, u"テイク2[10-20]", m_pBox), nullptr);
        EXPECT_EQ(tree.GetRow(hBox)->m_nKind, kCellObject);
        // A text line lists its first character only.
        const HTREEITEM hLine = Find(tree, [&](HTREEITEM h) { return tree.GetItemObject(h) == m_pLine; });
        ASSERT_NE(hLine, nullptr);
        int nCharacters = 0;
        Walk(tree, hLine, 0, [&](HTREEITEM h, int) {
            CEditorObject* p = tree.GetItemObject(h);
            // The type test also accepts longer names that begin this way: the characters were
            // added as Object_Plain_Mesh_Moji. Both would be counted if both had rows.
            if (p && p->IsTypeOf(u"Object_Plain_Mesh")) ++nCharacters;
        });
        EXPECT_EQ(nCharacters, 1);
        // In type 9: no effect rows; In type 2: the heading, its two sides
        // and the filter.
        EXPECT_EQ(FindCaption(tree, u"エフェクト ", m_pCut), nullptr);
        EXPECT_EQ(FindCaption(tree, u"フィルター ", m_pCut), nullptr);
        // The blank at the end belongs to the caption, and the search compares whole captions, so
        // leaving it out would find nothing.
        const HTREEITEM hHeading = FindCaption(tree, u"エフェクト ", m_pWipe);
        ASSERT_NE(hHeading, nullptr);
        const std::vector<std::u16string> sides = ChildCaptions(tree, hHeading);
        ASSERT_EQ(sides.size(), 2u);
        // Only the beginnings are compared; the text that follows them is left open.
        EXPECT_EQ(sides[0].substr(0, 4), u"In: ");
        EXPECT_EQ(sides[1].substr(0, 5), u"Out: ");
        EXPECT_NE(FindCaption(tree, u"フィルター ", m_pWipe), nullptr);
        EXPECT_EQ(tree.GetRow(hHeading)->m_nRole, 1);

        // The sound object and its take: only with the flag, its heading
        // in colour 0xFFFF.
        const HTREEITEM hSound = Find(tree, [&](HTREEITEM h) { return tree.GetItemObject(h) == m_pSound; });
        // Searched in the whole tree without an owner, so with the flag off the null result shows
        // that the take is listed nowhere, not even under another row.
        const HTREEITEM hSoundTake = FindCaption(tree, u"テイク1[0-50]");
        if (nSound) {
            ASSERT_NE(hSound, nullptr);
            EXPECT_NE(hSoundTake, nullptr);
            EXPECT_EQ(tree.GetRow(hSound)->m_pTree->m_nColourIndex, 0xFFFF);
        } else {
            EXPECT_EQ(hSound, nullptr);
            EXPECT_EQ(hSoundTake, nullptr);
        }
        // The scene's row is expanded and selected; the main dialog heard
        // that it became the object to edit.
        EXPECT_EQ(tree.GetTree().GetSelectedItem(), FindObject(tree, m_scene.GetRoot2()));
        ASSERT_FALSE(m_pMain->messages.empty());
        EXPECT_EQ(m_pMain->messages.back().first, kMEditorSetEditObject);
        // The pointer is first turned into the base type because lParam holds the address as a
        // CEditorObject. The address of the derived object need not be the same number.
        EXPECT_EQ(m_pMain->messages.back().second, reinterpret_cast<LPARAM>(static_cast<CEditorObject*>(m_scene.GetRoot2())));
        // The next pass builds a pane of its own. Dropping this one and the recorded messages
        // makes sure that what is checked there comes from that pane.
        delete &pane;
        m_pMain->messages.clear();
    }
}

// A caption's scene: every object sits in a layer of its own, built anew
// from the caption at each opening. The layer's own takes and basic
// transformation have no place in the caption, so a caption run does not
// offer them; a scene file keeps them, and their rows.
TEST_F(MotionEditorUnderBase, CaptionRunsLeaveOutTheSceneLayersOwnMotions)
{
    // A second layer beside the one that holds the fixture's objects, so the check covers a scene
    // with several layers.
    const int nLayer = m_scene.GetLayer(1);
    ASSERT_NE(nLayer, 0);
    CVyr3DObject* pCaption = Add(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"caption box");
    ASSERT_NE(pCaption, nullptr);
    for (int nLayerMotions : {1, 0}) {
        SCOPED_TRACE(nLayerMotions);
        CUnderBase_Dlg& pane = Pane();
        // Set before RebuildTree, because the rows are made in that call.
        pane.m_nSceneLayerMotions = nLayerMotions;
        pane.RebuildTree(&m_scene);
        COrgDesignTreeCtrl& tree = pane.m_tree;
        SCOPED_TRACE(Dump(Lines(tree)));
        const HTREEITEM hRoot = FindObject(tree, m_scene.GetRoot2());
        ASSERT_NE(hRoot, nullptr);
        // The rows straight under the scene that stand for no object.
        int nLayerRows = 0;
        for (HTREEITEM h = tree.GetTree().GetChildItem(hRoot); h; h = tree.GetTree().GetNextSiblingItem(h)) {
            CEditorObject* pNode = tree.GetItemObject(h);
            // Rows without a node are passed over. What is counted are nodes that are no object,
            // such as motions or take lists standing straight under the scene.
            if (pNode && !pNode->IsTypeOf(u"Object")) ++nLayerRows;
        }
        // An equivalence and not a count: with 1 there must be at least one such row, with 0 none
        // at all.
        EXPECT_EQ(nLayerRows > 0, nLayerMotions == 1);
        EXPECT_NE(FindObject(tree, pCaption), nullptr);
        EXPECT_NE(FindObject(tree, m_pBox), nullptr);
        // The objects keep their own motions and takes.
        EXPECT_NE(FindCaption(tree, u"テイク1[0-∞]", m_pBox), nullptr);
        delete &pane;
        m_pMain->messages.clear();
    }
}

TEST_F(MotionEditorUnderBase, RowsChooseTheEditPartOfTheirNode)
{
    CUnderBase_Dlg& pane = Pane();
    pane.RebuildTree(&m_scene);
    COrgDesignTreeCtrl& tree = pane.m_tree;
    const HTREEITEM hHeading = FindCaption(tree, u"エフェクト ", m_pWipe);
    ASSERT_NE(hHeading, nullptr);
    const HTREEITEM hIn = tree.GetTree().GetChildItem(hHeading);
    const HTREEITEM hFilter = FindCaption(tree, u"フィルター ", m_pWipe);
    const HTREEITEM hWipe = FindObject(tree, m_pWipe);
    // The heading and the side below it lead to the same part, 1; the filter leads to 2 and the
    // object's own row to 0.
    const struct { const char* what; HTREEITEM item; int part; } cases[] = {
        {"effect heading", hHeading, 1}, {"In row", hIn, 1}, {"filter", hFilter, 2}, {"the object", hWipe, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // -1 is no valid part. Without it the object's row, which should give 0, could pass on a
        // value left from before.
        m_pWipe->SetUserValue(-1);
        m_pMain->messages.clear();
        tree.SelectItem(c.item);
        EXPECT_EQ(m_pWipe->GetUserValue(), c.part);
        ASSERT_FALSE(m_pMain->messages.empty());
        // Only the first message is compared; others may follow it.
        EXPECT_EQ(m_pMain->messages[0].first, kMEditorSetEditObject);
        EXPECT_EQ(m_pMain->messages[0].second, reinterpret_cast<LPARAM>(static_cast<CEditorObject*>(m_pWipe)));
    }
    // An expansion asks the main dialog to redraw the graph; other notices
    // go on as they are.
    m_pMain->messages.clear();
    // The expansion is sent first but is not recorded at once. Its redraw request is posted and
    // appears only after Drain, while the second notice is passed on directly and so arrives ahead
    // of it.
    SendMessage(pane.GetSafeHwnd(), WM_MEDITOR_MESSAGE, kCellExpand, 0);
    SendMessage(pane.GetSafeHwnd(), WM_MEDITOR_MESSAGE, kCellShownChanged, 0);
    EXPECT_EQ(m_pMain->Codes(), std::vector<int>{kCellShownChanged});
    Drain();
    EXPECT_EQ(m_pMain->Codes(), (std::vector<int>{kCellShownChanged, kMEditorRedrawGraph}));
}

TEST_F(MotionEditorUnderBase, BranchRebuildsListTheNodesAsTheyAreNow)
{
    CUnderBase_Dlg& pane = Pane();
    pane.RebuildTree(&m_scene);
    COrgDesignTreeCtrl& tree = pane.m_tree;
    const int nRows = tree.GetRowCount();
    // Selected on a take row, the rebuild takes the take list's item.
    const HTREEITEM hTake = FindCaption(tree, u"テイク2[10-20]", m_pBox);
    ASSERT_NE(hTake, nullptr);
    // The handle is taken before the rebuild and used after it, so the rebuild has to keep this
    // item and replace only the rows below it.
    const HTREEITEM hTakeList = tree.GetTree().GetParentItem(hTake);
    tree.SelectItem(hTake);
    // 40 to 50 reads as 20-25 and becomes the third take.
    m_pBox->GetTakeList().AddTake(Take(40, 50), 0);
    m_pMain->messages.clear();
    pane.RebuildBranch(&m_scene);
    EXPECT_EQ(ChildCaptions(tree, hTakeList),
              (std::vector<std::u16string>{u"テイク1[0-∞]", u"テイク2[10-20]", u"テイク3[20-25]"}));
    // Exactly one row more: the old take rows were replaced, not listed a second time.
    EXPECT_EQ(tree.GetRowCount(), nRows + 1);
    Drain();
    // The graph is redrawn, but the object to edit is not announced again.
    EXPECT_EQ(m_pMain->Codes(), std::vector<int>{kMEditorRedrawGraph});

    // A rebuild of an object's branch keeps the rows of the rest.
    const HTREEITEM hBox = FindObject(tree, m_pBox);
    tree.SelectItem(hBox);
    const std::vector<std::u16string> before = Lines(tree);
    pane.RebuildBranch(&m_scene);
    EXPECT_EQ(Lines(tree), before);
    EXPECT_EQ(tree.GetRowCount(), nRows + 1);
    // Without a caret item nothing happens.
    tree.GetTree().SelectItem(nullptr);
    pane.RebuildBranch(&m_scene);
    EXPECT_EQ(tree.GetRowCount(), nRows + 1);
}

TEST_F(MotionEditorUnderBase, ShowAndLockSwitchesReachTheObjects)
{
    CUnderBase_Dlg& pane = Pane();
    pane.RebuildTree(&m_scene);
    COrgDesignTreeCtrl& tree = pane.m_tree;
    const HTREEITEM hBox = FindObject(tree, m_pBox);
    CSettingCellBase_Dlg& row = *tree.GetRow(hBox);
    ASSERT_EQ(row.m_nCreated, 1);
    // The switches are set on the row only. The two Apply calls carry them to the object, where
    // the lock shows as its mark.
    row.m_nShown = 0;
    row.m_nLocked = 1;
    pane.ApplyVisibleSwitches();
    pane.ApplyLockSwitches();
    EXPECT_EQ(m_pBox->IsVisible(), 0);
    EXPECT_EQ(m_pBox->IsMarked(0, 0, 0), 1);
    // Not recursive on the object: its children keep their own switches.
    EXPECT_EQ(m_pLine->IsVisible(), 1);
    // The way back is checked too, so the calls must clear the states as well as set them.
    row.m_nShown = 1;
    row.m_nLocked = 0;
    pane.ApplyVisibleSwitches();
    pane.ApplyLockSwitches();
    EXPECT_EQ(m_pBox->IsVisible(), 1);
    EXPECT_EQ(m_pBox->IsMarked(0, 0, 0), 0);
}

TEST_F(MotionEditorUnderBase, SelectMotionOfTypeWalksBelowTheCurrentObject)
{
    CUnderBase_Dlg& pane = Pane();
    pane.RebuildTree(&m_scene);
    COrgDesignTreeCtrl& tree = pane.m_tree;
    SCOPED_TRACE(Dump(Lines(tree)));
    const HTREEITEM hBox = FindObject(tree, m_pBox);
    for (const char16_t* psz : {u"motion_rotate", u"motion_posture", u"motion_size"}) {
        SCOPED_TRACE(CString(psz).ToUtf8());
        // The search starts from the selected row, and the pass before left the selection on a
        // motion, so the box is selected again each time.
        tree.SelectItem(hBox);
        pane.SelectMotionOfType(psz);
        const HTREEITEM hSelected = tree.GetTree().GetSelectedItem();
        ASSERT_NE(hSelected, hBox);
        CEditorObject* pNode = tree.GetItemObject(hSelected);
        ASSERT_NE(pNode, nullptr);
        EXPECT_TRUE(pNode->IsTypeOf(psz));
        // The type alone would also fit a motion of another object; the ancestor shows that the
        // row found belongs to the box.
        EXPECT_EQ(pNode->FindAncestorByType(u"Object", 0), m_pBox);
    }
    // A type with no row leaves the selection.
    tree.SelectItem(hBox);
    pane.SelectMotionOfType(u"no_such_motion");
    EXPECT_EQ(tree.GetTree().GetSelectedItem(), hBox);
}

TEST_F(MotionEditorUnderBase, SplitterIsStoredAndKeptAwayFromTheEdges)
{
    // Stored before the pane is made, since the pane takes the position up when it is created. 50
    // is below the least position, so the area starts at 100.
    ASSERT_EQ(RegSetEditorInt(u"CLumora3DMotionEditorDlg", u"Dialog_TimeEditBaseRect_Left", 50), 1);
    CUnderBase_Dlg& pane = Pane();
    CRect rcArea, rcList;
    GetRectInParent(&pane.m_editorArea, &rcArea);
    EXPECT_EQ(rcArea.left, 100);
    // The list follows the splitter.
    GetRectInParent(&pane.m_tree, &rcList);
    // The gap is measured, not assumed, and must stay the same through all the drags below.
    const int nGap = rcArea.left - rcList.right;
    EXPECT_GE(nGap, 0);

    // Builds the events as Qt does: a move names no button of its own but carries those held, and
    // a release carries none. The area is captured by reference, so the height of the point
    // follows its latest position.
    const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF pt(x, rcArea.top + 50);
        QMouseEvent e(type, pt, pane.mapToGlobal(pt), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&pane, &e);
    };
    // The list keeps 100 pixels and the gap; static 1006 keeps 100 to the
    // right edge.
    const int nLeftMost = std::max(100, rcList.left + 100 + nGap);
    // 300 and 250 lie within the limits and are taken as they are; 20 is too far left and 790 too
    // far right, so those two stop at a limit.
    const struct { int to; int left; } drags[] = {{300, 300}, {20, nLeftMost}, {790, 800 - 100}, {250, 250}};
    // Each drag has to begin on the edge itself, so this follows the area to where the last drag
    // left it.
    int x = rcArea.left;
    for (const auto& d : drags) {
        SCOPED_TRACE(d.to);
        mouse(QEvent::MouseButtonPress, x, Qt::LeftButton);
        mouse(QEvent::MouseMove, d.to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, d.to, Qt::NoButton);
        GetRectInParent(&pane.m_editorArea, &rcArea);
        GetRectInParent(&pane.m_tree, &rcList);
        EXPECT_EQ(rcArea.left, d.left);
        EXPECT_GE(rcList.Width(), 100);
        EXPECT_EQ(rcArea.left - rcList.right, nGap);
        int nStored = 0;
        ASSERT_EQ(RegGetEditorInt(u"CLumora3DMotionEditorDlg", u"Dialog_TimeEditBaseRect_Left", &nStored), 1);
        // What is stored is the limited position and not the mouse's: the drag to 790 stores 700.
        EXPECT_EQ(nStored, d.left);
        x = rcArea.left;
    }
    // A press away from the edge drags nothing.
    mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton);
    // 400 would be an allowed position, so the unchanged 250 shows that no drag began and not that
    // a limit held it back.
    mouse(QEvent::MouseMove, 400, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 400, Qt::NoButton);
    GetRectInParent(&pane.m_editorArea, &rcArea);
    EXPECT_EQ(rcArea.left, 250);
}

TEST_F(MotionEditorUnderBase, LayoutPlacesThePaneAndTheActiveEditor)
{
    CUnderBase_Dlg& pane = Pane();
    CFakeEditor editor(&pane);
    pane.m_activeEditor = &editor;
    CWnd area(m_pMain.get());
    area.setGeometry(10, 20, 700, 324);
    pane.LayoutPane(&area);
    // The pane leaves the top 24 pixels of the area free: 20 + 24 = 44 for the top and 324 - 24 =
    // 300 for the height.
    EXPECT_EQ(pane.geometry(), QRect(10, 20 + 24, 700, 300));
    // Drops the calls of the first layout, so that the log holds those of the next one alone.
    editor.calls.clear();
    // Without an area the pane stays where it is and the result is false, yet the active editor is
    // still laid out, as the checks below show.
    EXPECT_FALSE(pane.LayoutPane(nullptr));
    CRect rcArea;
    GetRectInParent(&pane.m_editorArea, &rcArea);
    EXPECT_EQ(editor.wnd.geometry(), QRect(rcArea.left, rcArea.top, rcArea.Width(), rcArea.Height()));
    EXPECT_EQ(rcArea.right, 700);   // the right edge keeps its distance
    // The order counts: the anchors are applied before the scroll ranges are updated.
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"anchors", "ranges(true)", "ranges(true)"}));
    // The editor is a local object and the pane lives on until TearDown, so the pane must not keep
    // a pointer to it.
    pane.m_activeEditor = nullptr;
}
