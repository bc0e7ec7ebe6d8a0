/*
 * Builds the scene's object tree in the left half of the pane and keeps the motion editor window
 * fitted over the right half. RebuildTree and RebuildBranch both fill rows through the recursive
 * AddSubtree, which ties each row it inserts to a scene node; later steps find their objects
 * through that tie. Two layout anchors share the splitter: mouse handlers drag them, LayoutPane
 * applies them and moves the active editor along. Row notices arrive in WindowProc and go on to
 * the main dialog. Nothing is laid out or stored until OnInitDialog has set m_started.
 */
#include "windows3d/Lumora3DMotionEditorRUi/UnderBaseDlg.h"

#include <QPoint>

#include <algorithm>

#include "platform/MessageTarget.h"
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

constexpr const char16_t* s_pszSubKey = u"CLumora3DMotionEditorDlg";
constexpr const char16_t* s_pszSplitter = u"Dialog_TimeEditBaseRect_Left";
constexpr int kMinSplitter = 100;
constexpr int kAreaBand = 24;
constexpr int kSoundColourIndex = 0xFFFF;

bool Is(CEditorObject* p, const char16_t* pszPrefix) { return p && p->IsTypeOf(pszPrefix); }

bool IsKeyFrameArray(CEditorObject* p)
{
    for (const char16_t* psz : {u"keyframe_0", u"keyframe_1", u"keyframe_2", u"keyframe_3"})
        if (Is(p, psz)) return true;
    return false;
}

// In types of the 2D effects that have no effect rows.
bool HasEffectRows(CVyr2DEffect* pEffect)
{
    // Side 0 is In. Its type alone decides for the whole group of rows, so an effect with In type
    // 9 gets no Out and no filter row either, whatever its Out type is.
    const int32_t n = pEffect->GetEffectType(0);
    return n != 256 && n != 512 && n != 9 && n != 10;
}

} // namespace

COLORREF CUnderBaseStatic::CtlColor(CDC* pDC) { return EditorCtlColor(pDC, this, CTLCOLOR_STATIC); }

int GetRowKind(CEditorObject* pNode)
{
    if (Is(pNode, u"Object")) return kCellObject;
    if (IsKeyFrameArray(pNode)) return Is(pNode->GetParent(), u"motion_color") ? kCellKFSlider : kCellKFNumber;
    return kCellSubHeading;
}

CUnderBase_Dlg::CUnderBase_Dlg(QWidget* pParent)
    : CDialogEx(6034, CSize(493, 202), u"ＭＳ Ｐゴシック", 9, pParent), CWndMessengerIF(kRoleUnderBase), m_tree(this),
      m_editorArea(this), m_stcSmall(this)
{
    m_editorArea.SetDlgCtrlID(1006);
    m_stcSmall.SetDlgCtrlID(6089);
}

// Covers a pane that goes without WM_DESTROY; if the message did come, m_nDestroyed makes this
// second call return at once.
CUnderBase_Dlg::~CUnderBase_Dlg() { OnDestroy(); }

BOOL CUnderBase_Dlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The three items are placed before the anchors are initialised on them. The list ends at 120
    // and the area starts at 122, which leaves the gap the splitter is dragged by.
    PlaceItem(&m_editorArea, RECT{122, 0, 122 + 371, 202});
    PlaceItem(&m_tree, RECT{0, 25, 120, 25 + 177});
    PlaceItem(&m_stcSmall, RECT{6, 3, 6 + 8, 3 + 8});
    m_treeAnchor.anchorLeft = m_treeAnchor.anchorTop = m_treeAnchor.anchorBottom = true;
    m_areaAnchor.anchorRight = m_areaAnchor.anchorTop = m_areaAnchor.anchorBottom = true;
    m_areaAnchor.dragLeft = true;
    m_treeAnchor.Init(&m_tree);
    m_areaAnchor.Init(&m_editorArea);
    m_treeAnchor.SetNeighbours(nullptr, &m_areaAnchor, nullptr);
    // The splitter stops where the list keeps its own 100 pixels, the gap
    // between the two taken into account, as well as 100 from the edge.
    m_areaAnchor.minHorzMargin =
        std::max(m_areaAnchor.minHorzMargin, m_treeAnchor.distLeft + m_treeAnchor.minWidth + m_treeAnchor.gapRight);
    // A stored place below the minimum is raised, so 60 comes back as 100. With nothing stored the
    // area keeps the place given above.
    int nLeft = 0;
    if (RegGetEditorInt(s_pszSubKey, s_pszSplitter, &nLeft))
        m_areaAnchor.SetMargin(CLayoutAnchor::kEdgeLeft, std::max(nLeft, kMinSplitter));
    m_tree.SetColumnWidth(0, 200);
    m_tree.SetBkColor(RGB(40, 40, 40));
    // Set only once the anchors are ready: until then resizeEvent lays nothing out and OnDestroy
    // stores no splitter place, so an unfinished pane can't overwrite the saved one.
    m_started = 1;
    LayoutPane(nullptr);
    return TRUE;
}

void CUnderBase_Dlg::StoreSplitter()
{
    // The left edge is taken in the pane's own coordinates, the same measure OnInitDialog hands
    // back to the area's left margin.
    CRect rc;
    GetRectInParent(&m_editorArea, &rc);
    RegSetEditorInt(s_pszSubKey, s_pszSplitter, rc.left);
}

void CUnderBase_Dlg::OnDestroy()
{
    // Reached from both the window message and the destructor; the work must run once, while the
    // area and the tree still exist.
    if (m_nDestroyed) return;
    m_nDestroyed = 1;
    if (m_started) StoreSplitter();
    // The editor isn't owned, so the pointer is only dropped; a late LayoutPane then finds no
    // editor to move.
    m_activeEditor = nullptr;
    m_tree.DeleteAllRows();
}

void CUnderBase_Dlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    if (m_started) LayoutPane(nullptr);
}

void CUnderBase_Dlg::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, EditorCtlColor(nullptr, this, 4));
}

void CUnderBase_Dlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialogEx::OnLButtonDown(nFlags, point);
    // An exact comparison: a press with Ctrl or Shift held has further flag bits and starts no
    // drag.
    if (nFlags != MK_LBUTTON) return;
    // Both anchors are tested on each press, and a miss writes kEdgeNone, which also clears an
    // edge left from an earlier drag. The mouse is grabbed so that the drag goes on when the
    // pointer leaves the pane or passes over a child window.
    for (CLayoutAnchor* p : {&m_treeAnchor, &m_areaAnchor}) {
        const int nEdge = p->HitTest(point);
        p->dragEdge = nEdge;
        if (nEdge == CLayoutAnchor::kEdgeNone) continue;
        grabMouse();
        setCursor(nEdge <= CLayoutAnchor::kEdgeRight ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
}

void CUnderBase_Dlg::OnMouseMove(UINT nFlags, CPoint point)
{
    CDialogEx::OnMouseMove(nFlags, point);
    // Both results are taken before they are combined; a short-circuiting test would keep the
    // area's anchor from seeing the move whenever the tree's had already reacted.
    const bool bTree = m_treeAnchor.Drag(nFlags, point);
    const bool bArea = m_areaAnchor.Drag(nFlags, point);
    if (bTree || bArea) LayoutPane(nullptr);
}

void CUnderBase_Dlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    CDialogEx::OnLButtonUp(nFlags, point);
    bool bDragged = false;
    for (CLayoutAnchor* p : {&m_treeAnchor, &m_areaAnchor}) {
        if (p->dragEdge == CLayoutAnchor::kEdgeNone) continue;
        p->dragEdge = CLayoutAnchor::kEdgeNone;
        bDragged = true;
    }
    // A plain click ends here, so the settings are written only after a press that had caught an
    // edge.
    if (!bDragged) return;
    if (QWidget::mouseGrabber() == this) releaseMouse();
    unsetCursor();
    StoreSplitter();
}

bool CUnderBase_Dlg::LayoutPane(CWnd* pArea)
{
    // With an area the pane itself is moved first; with null only its content is fitted, as
    // resizing and dragging need. The area may have another parent, so its corner goes through
    // global coordinates. An area 300 high gives a pane 276 high, and one of 20 gives height 0,
    // not -4.
    if (pArea) {
        RECT rc;
        pArea->GetClientRect(&rc);
        QPoint origin = pArea->mapToGlobal(QPoint(rc.left, rc.top));
        if (parentWidget()) origin = parentWidget()->mapFromGlobal(origin);
        setGeometry(origin.x(), origin.y() + kAreaBand, rc.right - rc.left, std::max(0, static_cast<int>(rc.bottom - rc.top) - kAreaBand));
    }
    const bool bTree = m_treeAnchor.Apply();
    const bool bArea = m_areaAnchor.Apply();
    // The editor follows after both anchors are applied, since its rectangle is read from the
    // static they have just moved. An editor with a parent other than this pane has the corner
    // converted to that parent's coordinates.
    if (m_activeEditor) {
        if (CWnd* pEditor = m_activeEditor->GetEditorWnd()) {
            CRect rc;
            GetRectInParent(&m_editorArea, &rc);
            QPoint origin(rc.left, rc.top);
            if (pEditor->parentWidget() && pEditor->parentWidget() != this)
                origin = pEditor->parentWidget()->mapFromGlobal(mapToGlobal(origin));
            pEditor->setGeometry(origin.x(), origin.y(), rc.Width(), rc.Height());
        }
        m_activeEditor->ApplyLayoutAnchors();
        m_activeEditor->UpdateScrollRanges(true);
        m_activeEditor->UpdateScrollRanges(true);
    }
    return bTree || bArea;
}

// The first top-level row is the column heading that RebuildTree inserts, so the scene's row is
// the second. Null when the tree is empty or has the heading alone.
HTREEITEM CUnderBase_Dlg::SecondTopItem()
{
    CTreeCtrl& tree = m_tree.GetTree();
    const HTREEITEM hFirst = tree.GetRootItem();
    return hFirst ? tree.GetNextSiblingItem(hFirst) : nullptr;
}

void CUnderBase_Dlg::RebuildTree(CLumora3DCommon* pScene)
{
    CVyr3DScene* pRoot = pScene ? pScene->GetRoot2() : nullptr;
    // Without a scene root the old rows stay as they are, because this return comes before they
    // are deleted.
    if (!pRoot) return;
    m_tree.DeleteAllRows();
    m_tree.InsertRow(CString(u"オブジェクト名"), kCellRoot, TRUE, TVI_ROOT);
    const HTREEITEM hRoot = m_tree.InsertRow(CString(pRoot->GetName()), GetRowKind(pRoot), FALSE, TVI_ROOT);
    m_tree.SetItemObject(hRoot, pRoot);
    AddSubtree(hRoot, pRoot, nullptr);
    // Colours are given once all rows exist, and the sound row is marked afterwards so that its
    // special index replaces the one assigned here.
    m_tree.AssignObjectColours();
    MarkSoundRow(hRoot, pRoot);
    m_tree.ExpandItem(hRoot);
    m_tree.SelectItem(hRoot);
}

void CUnderBase_Dlg::MarkSoundRow(HTREEITEM hRoot, CVyr3DScene* pRoot)
{
    if (!GetSoundEnabled() || !pRoot) return;
    CVyr3DObject* pSound = pRoot->GetSoundObject();
    // Objects without this flag get no row in AddSubtree, so there would be nothing to mark.
    if (!pSound || !pSound->QueryFlag1()) return;
    // The root row is checked by itself, then the branch of each of its children until one holds
    // the sound object.
    HTREEITEM hFound = m_tree.GetItemObject(hRoot) == pSound ? hRoot : nullptr;
    CTreeCtrl& tree = m_tree.GetTree();
    for (HTREEITEM h = tree.GetChildItem(hRoot); h && !hFound; h = tree.GetNextSiblingItem(h))
        hFound = m_tree.FindItemByObject(h, pSound);
    CSettingCellBase_Dlg* pRow = hFound ? m_tree.GetRow(hFound) : nullptr;
    if (pRow && pRow->m_pTree) pRow->m_pTree->SetColourIndex(kSoundColourIndex);
}

// Inserts rows for the children of pNode, whose own row is already hParent. QueryFlag1 decides
// whether a child gets a row and QueryFlag2 whether its children are visited. A child visited
// without a row passes hParent on, so its children move up one level. hCollection is the row that
// collects diffuse colour motions, null until a collect_motion is met.
void CUnderBase_Dlg::AddSubtree(HTREEITEM hParent, CEditorObject* pNode, HTREEITEM hCollection)
{
    if (!pNode) return;
    const auto setRowState = [&](HTREEITEM hItem) {
        // A row not made yet is made shown and unlocked.
        if (CSettingCellBase_Dlg* pRow = m_tree.FindMadeRow(hItem)) {
            pRow->m_nShown = 1;
            pRow->m_nLocked = 0;
            pRow->m_btnShow.SetCheck(1);
            pRow->m_btnLock.SetCheck(0);
        }
    };
    // A frame group lists its takes, not its nodes. Each take row is tied to the group itself, and
    // RebuildBranch relies on this to get from a take back to the group's row.
    if (Is(pNode, u"frame_group")) {
        auto* pTakes = dynamic_cast<CFrameGroupArray*>(pNode);
        const int nTakes = pTakes ? pTakes->GetTakeCount() : 0;
        for (int j = 0; j < nTakes; ++j) {
            const LM3D_TAKE_RECORD r = pTakes->GetTake(j, 1);
            CString strCaption;
            // Times are halved for display and an out time of -1 is open-ended. The first take
            // with times 0 and 60 reads テイク1[0-30], and with 0 and -1 テイク1[0-∞]. The division
            // drops the remainder, so 61 also shows as 30.
            if (r.outTime == -1) strCaption.Format(u"テイク%d[%d-∞]", j + 1, r.inTime / 2);
            else strCaption.Format(u"テイク%d[%d-%d]", j + 1, r.inTime / 2, r.outTime / 2);
            const HTREEITEM hTake = m_tree.InsertRow(strCaption, kCellSubHeading, FALSE, hParent);
            m_tree.SetItemObject(hTake, pNode);
        }
        return;
    }
    const bool bScene = Is(pNode, u"Object_Plain_Scene");
    const bool bSound = Is(pNode, u"Object_Plain_Sound");
    const bool bLine = Is(pNode, u"Object_Plain_Group_GColor_MLine");
    const bool bCollect = Is(pNode, u"collect_motion");
    const bool bLayerOnly = !m_nSceneLayerMotions && Is(pNode, u"Object_Plain_Group_Layer");
    const int nSoundEnabled = GetSoundEnabled();
    bool bFirstTaken = false;
    const int n = pNode->GetNodeNum();
    for (int k = 0; k < n; ++k) {
        // A scene's children are listed last first: with three nodes the rows come in the order 2,
        // 1, 0.
        CEditorObject* pChild = pNode->GetNode(bScene ? n - 1 - k : k);
        if (!pChild) continue;
        if (bSound && !Is(pChild, u"frame_group")) continue;
        if (bLayerOnly && !Is(pChild, u"Object")) continue;
        // Without the sound flag the sound object is left out with its
        // takes, which would otherwise come up under its parent's row.
        if (!nSoundEnabled && Is(pChild, u"Object_Plain_Sound")) continue;
        // Meshes and 2D effects share one flag here, so a line object shows just the first child
        // of either kind. The flag is set before the row test, so that child counts even if it
        // gets no row.
        if (bLine && (Is(pChild, u"Object_Plain_Mesh") || Is(pChild, u"Object_Plain_2DEffect"))) {
            if (bFirstTaken) continue;
            bFirstTaken = true;
        }
        // Done before the row test, so a motion without a row also gets its history and undo
        // entry. Children skipped above get neither.
        if (Is(pChild, u"motion")) {
            if (auto* pMotion = dynamic_cast<CMotion*>(pChild)) {
                pMotion->CreateHistory();
                PushMotionUndo(pMotion);
            }
        }
        HTREEITEM hRowParent = hParent;
        // Outside a collect_motion the diffuse colour motion goes under the collecting row met
        // last, or to the top level when there is none. Inside one it stays under its parent.
        if (Is(pChild, u"motion_color_diffuse") && !bCollect) hRowParent = hCollection ? hCollection : TVI_ROOT;
        HTREEITEM hRow = nullptr;
        if ((nSoundEnabled || !Is(pChild, u"Object_Plain_Sound")) && pChild->QueryFlag1()) {
            const char16_t* pszName = pChild->GetName();
            CString strCaption;
            strCaption.Format(u"%s", pszName && *pszName ? pszName : pChild->GetTypeName());
            hRow = m_tree.InsertRow(strCaption, GetRowKind(pChild), FALSE, hRowParent);
            m_tree.SetItemObject(hRow, pChild);
            if (hRow) setRowState(hRow);
        }
        const HTREEITEM hSub = hRow ? hRow : hParent;
        if (pChild->QueryFlag2()) {
            // Kept for the later siblings as well as the recursion. It is passed by value, so a
            // collection found deeper down doesn't change it here.
            if (Is(pChild, u"collect_motion")) hCollection = hSub;
            AddSubtree(hSub, pChild, hCollection);
        }
        auto* pEffect = Is(pChild, u"Object_Plain_2DEffect") ? dynamic_cast<CVyr2DEffect*>(pChild) : nullptr;
        // These rows all carry the effect object itself, so the object can't tell them apart. The
        // role does: 1 heading, 2 In, 3 Out, 4 filter; WindowProc reads it when a row is
        // activated.
        if (pEffect && HasEffectRows(pEffect)) {
            const HTREEITEM hHeading = m_tree.InsertRow(CString(u"エフェクト "), kCellSubHeading, TRUE, hSub);
            m_tree.SetItemObject(hHeading, pChild);
            if (CSettingCellBase_Dlg* pRow = m_tree.GetRow(hHeading)) pRow->m_nRole = 1;
            const struct { const char16_t* prefix; int side; int role; } sides[] = {{u"In:", 0, 2}, {u"Out:", 1, 3}};
            for (const auto& s : sides) {
                CString strName, strCaption;
                GetTransitionName(strName, pEffect, s.side);
                strCaption.Format(u"%s %s", s.prefix, strName.GetString());
                const HTREEITEM hSide = m_tree.InsertRow(strCaption, kCellSubHeading, FALSE, hHeading);
                m_tree.SetItemObject(hSide, pChild);
                if (CSettingCellBase_Dlg* pRow = m_tree.GetRow(hSide)) pRow->m_nRole = s.role;
            }
            const HTREEITEM hFilter = m_tree.InsertRow(CString(u"フィルター "), kCellSubHeading, FALSE, hSub);
            m_tree.SetItemObject(hFilter, pChild);
            if (CSettingCellBase_Dlg* pRow = m_tree.GetRow(hFilter)) pRow->m_nRole = 4;
        }
        if (hRow && pChild->HasNodeOfType(u"Object_")) m_tree.ExpandItem(hRow);
    }
    // TVI_ROOT is no real item and has no row to set. Only the row's switches change here; the
    // objects get them through ApplyVisibleSwitches and ApplyLockSwitches.
    if (hParent != TVI_ROOT) setRowState(hParent);
}

void CUnderBase_Dlg::RebuildBranch(CLumora3DCommon* pScene)
{
    CTreeCtrl& tree = m_tree.GetTree();
    HTREEITEM hItem = tree.GetSelectedItem();
    if (!hItem) return;
    CEditorObject* pNode = m_tree.GetItemObject(hItem);
    const HTREEITEM hParent = tree.GetParentItem(hItem);
    // A row tied to the same object as its parent is one of several made for that object. With a
    // take selected, the group's row is taken instead, so that all its takes are made anew and not
    // placed under the take.
    if (hParent && m_tree.GetItemObject(hParent) == pNode) hItem = hParent;
    m_tree.DeleteChildRows(hItem);
    AddSubtree(hItem, pNode, nullptr);
    m_tree.AssignObjectColours();
    CVyr3DScene* pRoot = pScene ? pScene->GetRoot2() : nullptr;
    if (pRoot) {
        // Assigning the colours again also covers the sound row, so it has to be marked again,
        // searching from the scene's row and not from the rebuilt branch.
        const HTREEITEM hRoot = SecondTopItem();
        if (hRoot) MarkSoundRow(hRoot, pRoot);
    }
    m_tree.ExpandItem(hItem);
    // Posted to this pane, so it is handled after the rebuild has returned; the default case of
    // WindowProc then sends it to the main dialog.
    PostMessage(GetSafeHwnd(), WM_MEDITOR_MESSAGE, kMEditorRedrawGraph, reinterpret_cast<LPARAM>(this));
}

void CUnderBase_Dlg::SelectMotionOfType(const char16_t* pszType)
{
    CTreeCtrl& tree = m_tree.GetTree();
    const HTREEITEM hCaret = tree.GetSelectedItem();
    HTREEITEM hItem = hCaret;
    if (!hItem || !pszType) return;
    // From the scene's row the search starts at its first child; from any other row the loop below
    // climbs to the nearest object, which may be the selected row itself.
    if (Is(m_tree.GetItemObject(hItem), u"Object_Plain_Scene")) hItem = tree.GetChildItem(hItem);
    while (hItem && !Is(m_tree.GetItemObject(hItem), u"Object")) hItem = tree.GetParentItem(hItem);
    if (!hItem) return;
    for (HTREEITEM h = tree.GetChildItem(hItem); h;) {
        CEditorObject* pNode = m_tree.GetItemObject(h);
        // The selected row is passed over, so a call made while one matching motion is selected
        // can go to another one.
        if (h != hCaret && Is(pNode, pszType)) {
            m_tree.SelectItem(h);
            m_tree.ExpandItem(h);
            m_tree.Invalidate(TRUE);
            return;
        }
        // The walk steps down into a collect_motion and goes on among its children; it does not
        // come back to the rows after it. With no match the selection stays.
        h = Is(pNode, u"collect_motion") ? tree.GetChildItem(h) : tree.GetNextSiblingItem(h);
    }
}

void CUnderBase_Dlg::ApplyVisibleSwitches(HTREEITEM hItem)
{
    if (!hItem) hItem = SecondTopItem();
    if (!hItem) return;
    // A row not made yet is shown.
    const int nKind = m_tree.GetItemKind(hItem);
    if (nKind == kCellObject || nKind == kCellHeading) {
        const CSettingCellBase_Dlg* pRow = m_tree.FindMadeRow(hItem);
        if (auto* pObject = dynamic_cast<CVyr3DObject*>(m_tree.GetItemObject(hItem)); pObject && Is(pObject, u"Object"))
            pObject->SetVisible(pRow ? pRow->m_nShown : 1, 0);
    }
    CTreeCtrl& tree = m_tree.GetTree();
    // Each object below gets its own row's switch, whatever the switch of its parent says.
    for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h)) ApplyVisibleSwitches(h);
}

void CUnderBase_Dlg::ApplyLockSwitches(HTREEITEM hItem)
{
    if (!hItem) hItem = SecondTopItem();
    if (!hItem) return;
    CSettingCellBase_Dlg* pRow = m_tree.FindMadeRow(hItem);
    CEditorObject* pNode = m_tree.GetItemObject(hItem);
    // Unlike the show switch, a row not made yet leaves its object's mark alone. isVisibleTo asks
    // whether the button is hidden within its row, so a row scrolled out or in a hidden pane still
    // counts.
    if (pRow && pRow->m_nCreated && pRow->m_btnLock.isVisibleTo(pRow) && Is(pNode, u"Object"))
        pNode->SetMark(pRow->m_nLocked);
    CTreeCtrl& tree = m_tree.GetTree();
    for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h)) ApplyLockSwitches(h);
}

LRESULT CUnderBase_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MEDITOR_MESSAGE) return CDialogEx::WindowProc(message, wParam, lParam);
    switch (static_cast<int>(wParam)) {
    case kCellExpand:
        PostEditorMessage(this, kRoleMainDialog, kMEditorRedrawGraph, reinterpret_cast<LPARAM>(this));
        break;
    case kCellActivated: {
        const HTREEITEM hCaret = m_tree.GetTree().GetSelectedItem();
        CEditorObject* pNode = hCaret ? m_tree.GetItemObject(hCaret) : nullptr;
        if (!pNode) break;
        CSettingCellBase_Dlg* pRow = m_tree.GetRow(hCaret);
        const int nRole = pRow ? pRow->m_nRole : 0;
        // Set before the message is sent, so that the main dialog can read from the object which
        // part was chosen. An In row (role 2) gives 1, the filter row (role 4) gives 2, and the
        // object's plain row gives 0.
        pNode->SetUserValue(nRole >= 1 && nRole <= 3 ? 1 : nRole == 4 ? 2 : 0);
        SendEditorMessage(this, kRoleMainDialog, kMEditorSetEditObject, reinterpret_cast<LPARAM>(pNode));
        break;
    }
    default:
        // Every other notice goes on unchanged, and the main dialog's answer is returned to the
        // sender.
        return SendEditorMessage(this, kRoleMainDialog, static_cast<int>(wParam), lParam);
    }
    return 0;
}
