// The editor windows' building blocks on Qt widgets (offscreen): layout
// anchors on resize and drag, the controls' colour rule, and editor
// messages routed up the parent chain to the window of their role.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRun.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/EditorCtlColor.h"
#include "windows3d/uikit/LayoutAnchor.h"
#include "windows3d/tests/MEditorTestApp.h"

extern "C" int Lumora3DMotionEditorRunDialog(const MEditorRunInfo* pInfo);

namespace {

// A base, so the application is there before the fixture's widgets.
struct CApplicationFirst {
    CApplicationFirst() { EnsureApplication(); }
};

class MotionEditorUi : public CApplicationFirst, public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent.resize(1000, 800);
    }
    // A control of the parent at the rectangle, anchored as given.
    CLayoutAnchor& Place(const CRect& rc)
    {
        auto pWnd = std::make_unique<CWnd>(&m_parent);
        pWnd->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
        auto pAnchor = std::make_unique<CLayoutAnchor>();
        pAnchor->Init(pWnd.get());
        m_wnds.push_back(std::move(pWnd));
        m_anchors.push_back(std::move(pAnchor));
        return *m_anchors.back();
    }
    static CRect RectOf(const CLayoutAnchor& a)
    {
        CRect rc;
        GetRectInParent(a.wnd, &rc);
        return rc;
    }

    // Declared first, so it goes last: its children are gone by then.
    QWidget m_parent;
    std::vector<std::unique_ptr<CWnd>> m_wnds;
    std::vector<std::unique_ptr<CLayoutAnchor>> m_anchors;
};

} // namespace

TEST_F(MotionEditorUi, AnchoredEdgesFollowTheResizedParent)
{
    CLayoutAnchor& both = Place(CRect(10, 10, 210, 60));
    both.anchorLeft = both.anchorRight = true;
    CLayoutAnchor& right = Place(CRect(700, 100, 900, 150));
    right.anchorRight = true;
    CLayoutAnchor& bottom = Place(CRect(10, 600, 210, 700));
    bottom.anchorTop = bottom.anchorBottom = true;
    EXPECT_EQ(both.distRight, 790);
    EXPECT_EQ(bottom.distBottom, 100);

    // In place: nothing to do.
    CRect out;
    EXPECT_FALSE(both.Apply());
    EXPECT_FALSE(right.Apply(&out));
    EXPECT_EQ(out, CRect(700, 100, 900, 150));

    m_parent.resize(1200, 900);
    // With an out rectangle only the answer: the control stays.
    EXPECT_TRUE(both.Apply(&out));
    EXPECT_EQ(out, CRect(10, 10, 410, 60));
    EXPECT_EQ(RectOf(both), CRect(10, 10, 210, 60));
    EXPECT_TRUE(both.Apply());
    EXPECT_TRUE(right.Apply());
    EXPECT_TRUE(bottom.Apply());
    EXPECT_EQ(RectOf(both), CRect(10, 10, 410, 60));
    EXPECT_EQ(RectOf(right), CRect(900, 100, 1100, 150));   // its width kept
    EXPECT_EQ(RectOf(bottom), CRect(10, 600, 210, 800));

    // SetMargin places the control by all four distances.
    both.SetMargin(CLayoutAnchor::kEdgeTop, 30);
    EXPECT_EQ(RectOf(both), CRect(10, 30, 410, 900 - 740));
}

TEST_F(MotionEditorUi, DraggedEdgesStopAtTheirMinimumsAndNeighboursFollow)
{
    CLayoutAnchor& pane = Place(CRect(0, 0, 400, 500));
    pane.anchorLeft = pane.anchorTop = true;
    pane.dragRight = pane.dragBottom = true;
    CLayoutAnchor& follower = Place(CRect(410, 0, 610, 500));
    follower.SetNeighbours(&pane, nullptr, nullptr);
    EXPECT_EQ(follower.gapLeft, 10);
    CLayoutAnchor& fixed = Place(CRect(410, 510, 990, 600));
    fixed.anchorRight = true;
    fixed.SetNeighbours(&pane, nullptr, nullptr);
    CLayoutAnchor* anchors[] = {&pane, &follower, &fixed};

    // The hit band is 3 pixels each side of a draggable edge, inside the
    // control's extent along it.
    const struct { CPoint pt; int edge; } hits[] = {
        {{397, 10}, CLayoutAnchor::kEdgeRight}, {{402, 10}, CLayoutAnchor::kEdgeRight},
        {{403, 10}, 0}, {{396, 10}, 0}, {{400, 500}, 0}, {{100, 498}, CLayoutAnchor::kEdgeBottom}, {{0, 10}, 0},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.pt.x * 1000 + h.pt.y);
        EXPECT_EQ(pane.HitTest(h.pt), h.edge);
    }

    ASSERT_TRUE(AnchorsButtonDown(&m_parent, anchors, 3, MK_LBUTTON, CPoint(400, 20)));
    EXPECT_EQ(pane.dragEdge, CLayoutAnchor::kEdgeRight);
    AnchorsMouseMove(&m_parent, anchors, 3, MK_LBUTTON, CPoint(450, 20));
    EXPECT_EQ(RectOf(pane), CRect(0, 0, 450, 500));
    EXPECT_EQ(RectOf(follower), CRect(460, 0, 660, 500));   // moved, its width kept
    EXPECT_EQ(RectOf(fixed), CRect(460, 510, 990, 600));     // left edge only: its right is anchored
    // Past the parent's edge: stops 100 pixels before it.
    AnchorsMouseMove(&m_parent, anchors, 3, MK_LBUTTON, CPoint(2000, 20));
    EXPECT_EQ(RectOf(pane).right, 900);
    EXPECT_EQ(pane.distRight, 100);
    // Far left: stops at the minimum width.
    AnchorsMouseMove(&m_parent, anchors, 3, MK_LBUTTON, CPoint(-50, 20));
    EXPECT_EQ(RectOf(pane).Width(), 100);
    AnchorsButtonUp(&m_parent, anchors, 3);
    EXPECT_EQ(pane.dragEdge, 0);
    // Without a drag a move changes nothing.
    EXPECT_FALSE(pane.Drag(0, CPoint(300, 300)));

    // The bottom edge stops 100 pixels above the parent's bottom.
    ASSERT_TRUE(AnchorsButtonDown(&m_parent, anchors, 3, MK_LBUTTON, CPoint(50, 500)));
    EXPECT_EQ(pane.dragEdge, CLayoutAnchor::kEdgeBottom);
    AnchorsMouseMove(&m_parent, anchors, 3, MK_LBUTTON, CPoint(50, 790));
    EXPECT_EQ(RectOf(pane).bottom, 700);
    AnchorsButtonUp(&m_parent, anchors, 3);

    // Only a left press starts a drag; a control without one does nothing.
    EXPECT_FALSE(AnchorsButtonDown(&m_parent, anchors, 3, 0, CPoint(100, 700)));
    CLayoutAnchor empty;
    EXPECT_FALSE(empty.Apply());
    EXPECT_FALSE(empty.Drag(MK_LBUTTON, CPoint(1, 1)));
    EXPECT_EQ(empty.HitTest(CPoint(0, 0)), 0);
    EXPECT_EQ(empty.minWidth, 100);
    EXPECT_EQ(empty.minVertMargin, 100);
}

TEST_F(MotionEditorUi, ControlColoursByWidgetKind)
{
    CEdit edit(&m_parent);
    CComboBox combo(&m_parent);
    CStatic label(&m_parent);
    CScrollBar bar(&m_parent);
    const struct { const char* what; CWnd* wnd; UINT type; COLORREF back, brush; } cases[] = {
        {"edit", &edit, CTLCOLOR_EDIT, 0x414141, 0x414141},
        {"combo box", &combo, CTLCOLOR_EDIT, 0x414141, 0x414141},
        {"label", &label, CTLCOLOR_STATIC, 0x4B4B4B, 0x4B4B4B},
        {"scroll bar", &bar, CTLCOLOR_SCROLLBAR, 0x4B4B4B, 0x282828},
        {"no window", nullptr, CTLCOLOR_STATIC, 0x4B4B4B, 0x4B4B4B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDC dc(4, 4);
        EXPECT_EQ(EditorCtlColor(&dc, c.wnd, c.type), c.brush);
        EXPECT_EQ(dc.GetTextColor(), 0xFFFFFFu);
        EXPECT_EQ(dc.GetBkColor(), c.back);
    }
    ApplyEditorPalette(&label, CTLCOLOR_STATIC);
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(75, 75, 75));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 255, 255));
}

namespace {

// A window of a role that counts the editor messages it receives.
class CRoleWnd : public CWnd, public CWndMessengerIF {
public:
    CRoleWnd(QWidget* pParent, int nRole) : CWnd(pParent), CWndMessengerIF(nRole) {}
    std::vector<std::pair<WPARAM, LPARAM>> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE) received.push_back({wParam, lParam});
        return 0;
    }
};

void DrainMessages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

} // namespace

TEST_F(MotionEditorUi, MessagesClimbToTheWindowOfTheirRole)
{
    CRoleWnd main(nullptr, CWndMessengerIF::kRoleMainDialog);
    CRoleWnd under(&main, CWndMessengerIF::kRoleUnderBase);
    CRoleWnd edit(&under, CWndMessengerIF::kRoleEditMotion);
    CWnd cell(&edit);
    CListCtrl list(&cell);

    EXPECT_EQ(FindEditorMessenger(&list, CWndMessengerIF::kRoleMainDialog), &main);
    EXPECT_EQ(FindEditorMessenger(&list, CWndMessengerIF::kRoleEditMotion), &edit);
    EXPECT_EQ(FindEditorMessenger(&edit, CWndMessengerIF::kRoleEditMotion), &edit);
    EXPECT_EQ(FindEditorMessenger(&list, CWndMessengerIF::kRolePropBase), nullptr);

    EXPECT_TRUE(PostEditorMessage(&list, CWndMessengerIF::kRoleMainDialog, kMEditorSceneChanged, 0));
    EXPECT_TRUE(main.received.empty());   // posted: it arrives later
    DrainMessages();
    ASSERT_EQ(main.received.size(), 1u);
    EXPECT_EQ(main.received[0].first, static_cast<WPARAM>(kMEditorSceneChanged));
    EXPECT_TRUE(under.received.empty());
    EXPECT_TRUE(edit.received.empty());

    // Sent: handled before the call returns. Parent codes skip the search.
    SendEditorMessage(&list, CWndMessengerIF::kRoleUnderBase, kMEditorSelectKind, 2);
    EXPECT_EQ(under.received, (std::vector<std::pair<WPARAM, LPARAM>> {{108, 2}}));
    SendEditorMessage(&cell, CWndMessengerIF::kRoleMainDialog, 1003, 7);
    EXPECT_EQ(edit.received, (std::vector<std::pair<WPARAM, LPARAM>> {{1003, 7}}));
    EXPECT_EQ(main.received.size(), 1u);
    EXPECT_FALSE(PostEditorMessage(&list, CWndMessengerIF::kRolePropBase, kMEditorSceneChanged, 0));
    EXPECT_EQ(SendEditorMessage(nullptr, CWndMessengerIF::kRoleMainDialog, 100, 0), 0);
}

TEST_F(MotionEditorUi, ModuleEntryRefusesARunWithoutAScene)
{
    // The runs themselves are the main dialog's tests.
    EXPECT_EQ(Lumora3DMotionEditorRunDialog(nullptr), -1);
    const MEditorRunInfo info {nullptr, nullptr, u""};
    EXPECT_EQ(Lumora3DMotionEditorRunDialog(&info), -1);
}
