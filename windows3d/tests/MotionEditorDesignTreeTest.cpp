// The motion editor's design tree over real scenes (offscreen): lines
// mirror the visible items, row windows come and go with scrolling, the
// units of key-frame rows, object colours, selection and the transition
// captions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// Stands in for the two dialogs the tree reports to. It registers under a messenger role and keeps
// the code of each editor message in order of arrival, so a test can compare what reached the main
// dialog with what reached the under-base dialog. Other messages are swallowed and answered with
// 0.
class CRoleWnd : public CWnd, public CWndMessengerIF {
public:
    CRoleWnd(QWidget* pParent, int nRole) : CWnd(pParent), CWndMessengerIF(nRole) {}
    std::vector<int> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_MEDITOR_MESSAGE) codes.push_back(static_cast<int>(wParam));
        return 0;
    }
};

// Finds the motion by its type name below the node and returns one of its channels. The result is
// null when there is no such node or when it is not a CMotion, so callers assert on it before
// binding a row.
CKeyFrameArray* Channel(CEditorObject* pNode, const char16_t* pszMotion, int nChannel)
{
    auto* pMotion = dynamic_cast<CMotion*>(pNode->FindNodeByType(pszMotion, 1));
    return pMotion ? pMotion->GetChannel(nChannel) : nullptr;
}

class MotionEditorDesignTree : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        m_pMain = std::make_unique<CRoleWnd>(nullptr, CWndMessengerIF::kRoleMainDialog);
        m_pMain->resize(600, 400);
        // m_pUnder and m_pTree are plain pointers because their Qt parents own them; resetting
        // m_pMain in TearDown destroys all three.
        m_pUnder = new CRoleWnd(m_pMain.get(), CWndMessengerIF::kRoleUnderBase);
        m_pUnder->setGeometry(0, 0, 600, 400);
        m_pTree = new COrgDesignTreeCtrl(m_pUnder);
        m_pTree->setGeometry(0, 0, 400, 300);
        m_pMain->show();
        m_pMain->activateWindow();
        // Qt gives the keyboard focus only to widgets of an active window, so the focus checks on
        // the edits would fail without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pMain.get()));
        m_scene.MakeNewScene();
    }
    void TearDown() override
    {
        // Posted messages are delivered while their target windows still exist; the reset below
        // destroys those windows.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        m_pMain.reset();
        CTempRootTest::TearDown();
    }
    // The caption row and the scene's row, as the tree's builder starts.
    HTREEITEM Start()
    {
        m_pTree->InsertRow(CString(u"シーン"), kCellRoot, TRUE, TVI_ROOT);
        return m_pTree->InsertRow(CString(u"scene"), kCellObject, FALSE, TVI_ROOT);
    }
    // The rows hold pointers into this scene. TearDown destroys the tree first, and the scene goes
    // later with the fixture.
    CLumora3DScene m_scene{1};
    std::unique_ptr<CRoleWnd> m_pMain;
    CRoleWnd* m_pUnder = nullptr;
    COrgDesignTreeCtrl* m_pTree = nullptr;
};

} // namespace

TEST_F(MotionEditorDesignTree, LinesMirrorTheVisibleItemsAndHeadingsShowExpansion)
{
    // A tree without rows already has two lines. The counts below are therefore written as the
    // rows under the caption row plus 2: scene, full and empty give 3 + 2, and opening full adds
    // child for 4 + 2.
    m_pTree->UpdateRows();
    EXPECT_EQ(m_pTree->GetItemCount(), 2);

    const HTREEITEM hScene = Start();
    const HTREEITEM hFull = m_pTree->InsertRow(CString(u"full"), kCellObject, FALSE, hScene);
    const HTREEITEM hEmpty = m_pTree->InsertRow(CString(u"empty"), kCellHeading, FALSE, hScene);
    const HTREEITEM hChild = m_pTree->InsertRow(CString(u"child"), kCellSubHeading, FALSE, hFull);
    EXPECT_EQ(m_pTree->GetRow(hChild)->m_nDepth, 2);
    m_pTree->ExpandItem(hScene);
    EXPECT_EQ(m_pTree->GetItemCount(), 3 + 2);
    CSettingCellBase_Dlg& full = *m_pTree->GetRow(hFull);
    CSettingCellBase_Dlg& empty = *m_pTree->GetRow(hEmpty);
    ASSERT_EQ(full.m_nCreated, 1);
    // full has a child but is closed, so its button shows unchecked. empty has no child, so its
    // button is hidden. isVisibleTo asks about the button relative to its row, whatever the state
    // of the windows above.
    EXPECT_TRUE(full.m_pTree->m_btnExpand.isVisibleTo(&full));
    EXPECT_EQ(full.m_pTree->m_btnExpand.GetCheck(), 0);
    EXPECT_FALSE(empty.m_pTree->m_btnExpand.isVisibleTo(&empty));
    EXPECT_EQ(m_pTree->GetRow(hChild)->m_nCreated, 0);   // not on a line yet
    EXPECT_GE(m_pTree->GetColumnWidth(0), 100);

    // The expand button opens the item and the lines follow.
    QTest::mouseClick(&full.m_pTree->m_btnExpand, Qt::LeftButton);
    EXPECT_EQ(m_pTree->GetItemCount(), 4 + 2);
    EXPECT_EQ(m_pTree->GetRow(hChild)->m_nCreated, 1);
    EXPECT_EQ(full.m_pTree->m_btnExpand.GetCheck(), 1);
    RECT rc;
    m_pTree->GetItemRect(3, &rc);
    EXPECT_EQ(m_pTree->GetRow(hChild)->y(), rc.top + 1);
    // Only the first code is compared; codes that may follow it are left open.
    EXPECT_EQ((std::vector<int>(m_pUnder->codes.begin(), m_pUnder->codes.begin() + 1)), std::vector<int>{1001});
    // The index counts from 0 among the children of one parent: full is 0 and empty is 1. The
    // opened child between them on the screen does not count, and a null item gives -1.
    EXPECT_EQ(m_pTree->GetSiblingIndex(hEmpty), 1);
    EXPECT_EQ(m_pTree->GetSiblingIndex(nullptr), -1);

    // Object colours by the rows' order below the scene's row.
    m_pTree->AssignObjectColours();
    EXPECT_EQ(m_pTree->GetRow(hScene)->m_pTree->m_btnColour.GetGradientTop(), 0x8080FFu);
    EXPECT_EQ(full.m_pTree->m_btnColour.GetGradientTop(), 0x80FF80u);
}

TEST_F(MotionEditorDesignTree, ScrollingKeepsFewRowWindowsAndManyRowsFit)
{
    // Each case gives the row count, the lines to scroll in total and the lines per step: 500 by
    // 10 makes 50 steps, 9900 by 100 makes 99.
    const struct { int rows; int lines; int step; } cases[] = {{2000, 500, 10}, {10000, 9900, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // The second case must start from an empty tree, or Start would add another caption and
        // scene row and the exact counts below would be off.
        m_pTree->DeleteAllRows();
        const HTREEITEM hScene = Start();
        for (int i = 0; i < c.rows; ++i) m_pTree->InsertRow(CString(u"row"), kCellSubHeading, FALSE, hScene);
        m_pTree->ExpandItem(hScene);
        // The editor's event loop runs between the builder and the scroll.
        QApplication::processEvents();
        // The 2 here are the caption row and the scene's row. In the line count below, the 1 is
        // the scene's row and the 2 are the lines an empty tree has too.
        EXPECT_EQ(m_pTree->GetRowCount(), c.rows + 2);
        EXPECT_EQ(m_pTree->GetItemCount(), c.rows + 1 + 2);
        // Only the rows of lines on the screen are made.
        EXPECT_LT(m_pTree->GetMadeRowCount(), 40);
        int nMaxWindows = 0;
        for (int n = 0; n < c.lines; n += c.step) {
            m_pTree->ScrollLines(c.step);
            // The peak is taken after each step, so windows left behind by rows that scrolled away
            // would add up and pass the limit of 300.
            nMaxWindows = std::max(nMaxWindows, m_pTree->GetWindowCount());
        }
        EXPECT_LE(nMaxWindows, 300);
        EXPECT_GT(m_pTree->GetWindowCount(), 0);
        // The top item follows the scroll position.
        EXPECT_NE(m_pTree->GetTopItem(), nullptr);
        // Scrolling may drop windows but never rows, so the row count is the same as before.
        EXPECT_EQ(m_pTree->GetRowCount(), c.rows + 2);
        QApplication::processEvents();
    }
}

TEST_F(MotionEditorDesignTree, KeyFrameRowsTakeTheirUnitsAndSelectionMovesTheFocus)
{
    CVyr3DObject* pMesh = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"m"));
    ASSERT_NE(pMesh, nullptr);
    const HTREEITEM hScene = Start();
    const HTREEITEM hMesh = m_pTree->InsertRow(CString(u"m"), kCellObject, FALSE, hScene);
    m_pTree->SetItemObject(hMesh, pMesh);
    // Each case names a motion, the cell kind for its channel 0, and the unit and scale expected.
    // The scale turns the stored value into the shown one, so a diffuse value of 0.5 would read 50
    // ％.
    const struct { const char16_t* motion; int kind; std::u16string unit; float scale; } cases[] = {
        {u"motion_posture", kCellKFNumber, u"px", 1.0f},
        {u"motion_rotate", kCellKFNumber, u"°", 1.0f},
        {u"motion_size", kCellKFNumber, u"％", 100.0f},
        {u"motion_color_diffuse", kCellKFSlider, u"％", 100.0f},
    };
    std::vector<HTREEITEM> items;
    for (const auto& c : cases) {
        CKeyFrameArray* pArray = Channel(pMesh, c.motion, 0);
        ASSERT_NE(pArray, nullptr);
        const HTREEITEM h = m_pTree->InsertRow(CString(u"v"), c.kind, FALSE, hMesh);
        // InsertRow knows only the kind of cell. The unit and scale depend on the motion behind
        // the array, so they can be right only once the array is bound.
        m_pTree->SetItemObject(h, pArray);
        items.push_back(h);
        CSettingCellBase_Dlg& row = *m_pTree->GetRow(h);
        // A row has either the number cell or the slider cell; the pointer that is null tells
        // which one to read.
        EXPECT_EQ(row.m_pKFNumInput ? row.m_pKFNumInput->m_strUnit.str() : row.m_pKFSlider->m_strUnit.str(), c.unit);
        EXPECT_FLOAT_EQ(row.m_pKFNumInput ? row.m_pKFNumInput->m_fScale : row.m_pKFSlider->m_fScale, c.scale);
        // The search starts at the scene's row and must find the array although no item is
        // expanded yet.
        EXPECT_EQ(m_pTree->FindItemByObject(hScene, pArray), h);
    }
    // Rows that are not on a line are not created, so both parents are opened before values are
    // written and edits take the focus.
    m_pTree->ExpandItem(hScene);
    m_pTree->ExpandItem(hMesh);
    m_pTree->RefreshValues(nullptr);
    // A size of 1 shows as 100 percent.
    EXPECT_EQ(m_pTree->GetRow(items[2])->m_pKFNumInput->m_edit.GetWindowText().str(), u"100.000 ％");

    // Drops the codes sent while the tree was built, so the exact comparison below sees this
    // selection alone: one 1003 from code, against two from a click.
    m_pUnder->codes.clear();
    m_pTree->SelectItem(items[0]);
    CSettingCell_KFNumInput_Dlg& cell = *m_pTree->GetRow(items[0])->m_pKFNumInput;
    EXPECT_TRUE(EditHasFocus(cell.m_edit));
    EXPECT_EQ(cell.m_nSelected, 1);
    EXPECT_EQ(m_pTree->GetRow(items[1])->m_pKFNumInput->m_nSelected, 0);
    EXPECT_EQ(m_pUnder->codes, std::vector<int>{1003});
    m_pTree->SelectItem(items[3]);
    EXPECT_TRUE(EditHasFocus(m_pTree->GetRow(items[3])->m_pKFSlider->m_edit));
    EXPECT_EQ(cell.m_nSelected, 0);

    // A click on a row selects it and tells the under-base dialog twice.
    m_pUnder->codes.clear();
    CSettingCellBase_Dlg& mesh = *m_pTree->GetRow(hMesh);
    QTest::mouseClick(&mesh.m_pTree->m_stcCaption, Qt::LeftButton, {}, QPoint(40, 5));
    EXPECT_EQ(mesh.m_pTree->m_nSelected, 1);
    EXPECT_EQ(m_pUnder->codes, (std::vector<int>{1003, 1003}));
}

TEST_F(MotionEditorDesignTree, ChangingTheOutTypeRewritesOnlyTheOutCaption)
{
    auto* pEffect = dynamic_cast<CVyr2DEffect*>(
        m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_2DEffect", u"fx")));
    ASSERT_NE(pEffect, nullptr);
    // The second argument is the side, 0 for In and 1 for Out. The captions below show type 2 as
    // カット, 8 as フェード and 21 as ストリーム.
    pEffect->SetEffectType(2, 0);
    pEffect->SetEffectType(8, 1);
    const HTREEITEM hScene = Start();
    const HTREEITEM hFx = m_pTree->InsertRow(CString(u"fx"), kCellObject, FALSE, hScene);
    m_pTree->SetItemObject(hFx, pEffect);
    const HTREEITEM hHead = m_pTree->InsertRow(CString(u"エフェクト "), kCellSubHeading, TRUE, hFx);
    // The object row, the heading and both side rows are bound to the same effect, so the object
    // cannot tell them apart. The role does: 1 for the heading, 2 for In and 3 for Out.
    m_pTree->SetItemObject(hHead, pEffect);
    m_pTree->GetRow(hHead)->m_nRole = 1;
    HTREEITEM hSides[2];
    for (int nSide = 0; nSide < 2; ++nSide) {
        hSides[nSide] = m_pTree->InsertRow(CString(u"?"), kCellSubHeading, FALSE, hHead);
        m_pTree->SetItemObject(hSides[nSide], pEffect);
        m_pTree->GetRow(hSides[nSide])->m_nRole = 2 + nSide;
    }
    m_pTree->ExpandItem(hScene);
    m_pTree->ExpandItem(hFx);
    m_pTree->ExpandItem(hHead);
    // The side rows lie below the heading, so the search from the object row has to go deeper than
    // its direct children. A role that no row has gives null.
    EXPECT_EQ(m_pTree->FindItemByRole(hFx, 3), hSides[1]);
    EXPECT_EQ(m_pTree->FindItemByRole(hFx, 5), nullptr);

    m_pTree->SelectItem(hSides[0]);
    m_pTree->UpdateTransitionRows();
    EXPECT_EQ(m_pTree->GetRow(hSides[0])->m_strCaption.str(), u"In: カット");
    EXPECT_EQ(m_pTree->GetRow(hSides[1])->m_strCaption.str(), u"Out: フェード");
    // Only side 1 changes, from 8 to 21, so the In caption must come out of the second update as
    // it was.
    pEffect->SetEffectType(21, 1);
    m_pTree->UpdateTransitionRows();
    EXPECT_EQ(m_pTree->GetRow(hSides[0])->m_strCaption.str(), u"In: カット");
    EXPECT_EQ(m_pTree->GetRow(hSides[1])->m_strCaption.str(), u"Out: ストリーム");
    // The label shows the caption behind one ideographic space, while m_strCaption holds it
    // without.
    EXPECT_EQ(m_pTree->GetRow(hSides[1])->m_pTree->m_stcCaption.GetWindowText().str(), u"\u3000Out: ストリーム");

    // A press on the In row's cell asks the main dialog to show its side.
    m_pMain->codes.clear();
    CSettingCellBase_Dlg& in = *m_pTree->GetRow(hSides[0]);
    QTest::mouseClick(&in.m_pTree->m_stcCaption, Qt::LeftButton, {}, QPoint(40, 5));
    // The code is checked without draining the message queue, so it has to arrive during the click
    // itself.
    EXPECT_EQ(m_pMain->codes, std::vector<int>{103});
}
