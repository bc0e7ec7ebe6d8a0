/*
 * Keeps a hidden tree item and a node for each inserted row, and makes the row's own object and
 * window only later. InsertRow and SetItemObject store caption, kind, depth and bound object in
 * the node, and RowOf turns these into a row on first need. UpdateRows is the single layout pass:
 * it flattens the expanded nodes into a line order, matches the list's line count to it and places
 * the row windows on the lines. Expanding, scrolling, resizing and deleting child rows end in that
 * pass, whereas InsertRow, SetItemObject and DeleteAllRows leave it to the caller. Rows report
 * clicks and toggles through WindowProc, which updates tree and node together and passes the code
 * on to the under base.
 */
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

#include "platform/MessageTarget.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"

namespace {

// Row windows beyond this many give up the windows of rows off screen.
constexpr int kMaxRowWindows = 300;
// Rows this far above the list's top still get their window.
constexpr int kMakeAbove = -16;
// Right edge given to every placed row window. It does not depend on the list's width, so widening
// the list needs no change to the rows; the scrollable width comes from the column instead.
constexpr int kRowRight = 10000;

bool IsEffect2D(CEditorObject* p) { return p && p->IsTypeOf(u"Object_Plain_2DEffect"); }

} // namespace

// A report list shows no items without a column, so one is inserted here. Its width of 100 is also
// the minimum UpdateRows sets later.
COrgDesignTreeCtrl::COrgDesignTreeCtrl(QWidget* pParent) : CListCtrl(pParent, LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER), m_tree(this)
{
    SetDlgCtrlID(6073);
    m_tree.hide();
    InsertColumn(0, CString(), LVCFMT_LEFT, 100);
}

COrgDesignTreeCtrl::~COrgDesignTreeCtrl() { DeleteAllRows(); }

void COrgDesignTreeCtrl::resizeEvent(QResizeEvent* pEvent)
{
    CListCtrl::resizeEvent(pEvent);
    m_tree.setGeometry(0, 0, width(), 10000);
    // Lines that a larger list brings into view need their rows now, not at
    // the next scroll.
    if (!m_top.empty()) UpdateRows();
}

// Null for a handle that is not in the map, a null handle included. Many callers rely on this to
// do nothing for an unknown item.
COrgDesignTreeCtrl::CNode* COrgDesignTreeCtrl::NodeOf(HTREEITEM hItem) const
{
    const auto it = m_nodeOf.find(hItem);
    return it != m_nodeOf.end() ? it->second : nullptr;
}

// The default start for colouring and refreshing, and the item from which UpdateRows counts its
// lines. Null while fewer than two top-level items exist.
COrgDesignTreeCtrl::CNode* COrgDesignTreeCtrl::SecondTop() const { return m_top.size() >= 2 ? m_top[1] : nullptr; }

// Makes the row object when needed but not its window; that waits for CreateCell.
CSettingCellBase_Dlg* COrgDesignTreeCtrl::GetRow(HTREEITEM hItem)
{
    CNode* p = NodeOf(hItem);
    return p ? &RowOf(p) : nullptr;
}

// Builds the row in a fixed order: SetupCell first, because the binding, the colour and the
// selection go to cells tested for afterwards. State set while the item had no row is taken from
// the node and from m_hSelected, so a late row looks the same as one made early.
CSettingCellBase_Dlg& COrgDesignTreeCtrl::RowOf(CNode* pNode)
{
    if (pNode->pRow) return *pNode->pRow;
    auto pRow = std::make_unique<CSettingCellBase_Dlg>();
    pRow->m_hTreeItem = pNode->hItem;
    pNode->pRow = pRow.get();
    // The table owns the row and the node only points to it. Growing the table moves the owning
    // pointers, not the rows, so the node's pointer stays valid.
    m_rows.push_back(std::move(pRow));
    CSettingCellBase_Dlg& row = *pNode->pRow;
    row.SetupCell(pNode->nKind, pNode->strCaption, pNode->nDepth, this, FALSE);
    if (pNode->pObject) BindObject(row, pNode->pObject);
    if (pNode->nColourIndex >= 0 && row.m_pTree) row.m_pTree->SetColourIndex(pNode->nColourIndex);
    if (pNode->hItem == m_hSelected) {
        row.m_nSelected = 1;
        if (row.m_pTree) row.m_pTree->SetSelected(1);
        if (row.m_pKFNumInput) row.m_pKFNumInput->SetSelected(1);
        if (row.m_pKFSlider) row.m_pKFSlider->SetSelected(1);
    }
    return row;
}

CEditorObject* COrgDesignTreeCtrl::GetItemObject(HTREEITEM hItem) const
{
    CNode* p = NodeOf(hItem);
    return p ? p->pObject : nullptr;
}

int COrgDesignTreeCtrl::GetWindowCount() const
{
    int n = 0;
    for (const auto& p : m_rows) n += p->m_nCreated ? 1 : 0;
    return n;
}

// An unknown or null parent handle gives a top-level item. When the tree refuses the item, null is
// returned and no node is recorded. No layout happens here, even with bCreateNow, which makes the
// window without placing it.
HTREEITEM COrgDesignTreeCtrl::InsertRow(const CString& strCaption, int nKind, BOOL bCreateNow, HTREEITEM hParent)
{
    CNode* pParent = hParent == TVI_ROOT ? nullptr : NodeOf(hParent);
    const HTREEITEM hItem = m_tree.InsertItem(strCaption, 0, 0, pParent ? pParent->hItem : TVI_ROOT, TVI_LAST);
    if (!hItem) return nullptr;
    auto pNode = std::make_unique<CNode>();
    pNode->hItem = hItem;
    pNode->pParent = pParent;
    // Counts the ancestors: 0 for a top-level item, 2 for a child of a child.
    for (CNode* p = pParent; p; p = p->pParent) ++pNode->nDepth;
    pNode->strCaption = strCaption;
    pNode->nKind = nKind;
    CNode* pMade = pNode.get();
    (pParent ? pParent->children : m_top).push_back(pMade);
    m_nodeOf[hItem] = pMade;
    m_nodes.push_back(std::move(pNode));
    if (bCreateNow) RowOf(pMade).CreateCell();
    return hItem;
}

// The row windows are destroyed before the tables that own the rows and nodes are emptied. The
// selection is reset as well, since its handle no longer names an item. Bound objects are not
// deleted.
void COrgDesignTreeCtrl::DeleteAllRows()
{
    DeleteAllItems();
    m_tree.DeleteAllItems();
    for (auto& p : m_rows) p->DestroyWindow();
    m_rows.clear();
    m_nodes.clear();
    m_top.clear();
    m_nodeOf.clear();
    m_hSelected = nullptr;
}

// The object is kept in the node, so a row made later binds to it in RowOf; a row that already
// exists is bound at once.
void COrgDesignTreeCtrl::SetItemObject(HTREEITEM hItem, CEditorObject* pNode)
{
    CNode* p = NodeOf(hItem);
    if (!p) return;
    p->pObject = pNode;
    m_tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pNode));
    if (p->pRow) BindObject(*p->pRow, pNode);
}

// The unit follows from the type of the key-frame array's parent motion. Size and diffuse colour
// motions also get the scale 100, so a stored 0.5 reads as 50 ％. Objects of other types are
// attached without a unit.
void COrgDesignTreeCtrl::BindObject(CSettingCellBase_Dlg& row, CEditorObject* pNode)
{
    // The unit and scale come before the binding's first read, so the row
    // never shows the stored value unscaled.
    if (pNode && pNode->IsTypeOf(u"keyframe")) {
        CEditorObject* pMotion = pNode->GetParent();
        const char16_t* pszUnit = nullptr;
        bool bPercent = false;
        if (pMotion && pMotion->IsTypeOf(u"motion_posture")) pszUnit = u"px";
        else if (pMotion && pMotion->IsTypeOf(u"motion_rotate")) pszUnit = u"°";
        else if (pMotion && (pMotion->IsTypeOf(u"motion_size") || pMotion->IsTypeOf(u"motion_color_diffuse"))) {
            pszUnit = u"％";
            bPercent = true;
        }
        if (pszUnit) row.SetUnit(CString(pszUnit));
        if (bPercent) {
            if (row.m_pKFNumInput) row.m_pKFNumInput->m_fScale = 100.0f;
            if (row.m_pKFSlider) row.m_pKFSlider->m_fScale = 100.0f;
            if (row.m_pSpin) row.m_pSpin->m_fScale = 100.0f;
            if (row.m_pSlider) row.m_pSlider->m_fScale = 100.0f;
        }
    }
    row.AttachObject(pNode);
}

// Visits a node before its children, in sibling order, and does nothing for null. The same
// callable serves the whole walk, so its captured state carries over. It must not add or remove
// children, because the loop is iterating over them.
template <class F> void COrgDesignTreeCtrl::PreOrder(CNode* pNode, F&& fn)
{
    if (!pNode) return;
    fn(pNode);
    for (CNode* p : pNode->children) PreOrder(p, fn);
}

// Without pCounter the numbers start at 0. With it, the caller gets back the next free number:
// starting at 4 with three object rows gives 4, 5 and 6 and leaves 7. The number is stored in the
// node too, for rows not made yet.
void COrgDesignTreeCtrl::AssignObjectColours(HTREEITEM hItem, int* pCounter)
{
    int nOwn = 0;
    int& nCounter = pCounter ? *pCounter : nOwn;
    CNode* pStart = hItem ? NodeOf(hItem) : SecondTop();
    PreOrder(pStart, [&](CNode* p) {
        if (p->nKind != kCellObject) return;
        p->nColourIndex = nCounter++;
        if (p->pRow && p->pRow->m_pTree) p->pRow->m_pTree->SetColourIndex(p->nColourIndex);
    });
}

void COrgDesignTreeCtrl::ExpandItem(HTREEITEM hItem)
{
    CNode* p = NodeOf(hItem);
    if (!p) return;
    if (p->pRow && p->pRow->m_pTree) p->pRow->m_pTree->SetExpanded(1);
    m_tree.Expand(hItem, TVE_EXPAND);
    // An item without children never counts as expanded.
    p->bExpanded = !p->children.empty();
    UpdateRows();
}

// Walks all made rows, so the previously selected one is cleared in the same pass; a null handle
// clears every row. Rows not made yet pick up the selection from m_hSelected in RowOf.
void COrgDesignTreeCtrl::SelectItem(HTREEITEM hItem)
{
    m_tree.SelectItem(hItem);
    m_hSelected = hItem;
    for (auto& pRow : m_rows) {
        CSettingCellBase_Dlg& row = *pRow;
        const int nSelected = row.m_hTreeItem == hItem ? 1 : 0;
        const bool bChanged = row.m_nSelected != nSelected;
        row.m_nSelected = nSelected;
        if (row.m_pTree) row.m_pTree->SetSelected(nSelected);
        if (row.m_pKFNumInput) {
            CSettingCell_KFNumInput_Dlg& cell = *row.m_pKFNumInput;
            cell.SetSelected(nSelected);
            // The number field takes the focus only when its row becomes selected, so selecting
            // the same row again leaves the focus alone. The slider's field below takes it each
            // time.
            if (nSelected && bChanged && cell.m_nCreated && cell.m_pKeyArray) cell.m_edit.GetField()->setFocus(Qt::OtherFocusReason);
        }
        if (row.m_pKFSlider) {
            CSettingCell_KFSlider_Dlg& cell = *row.m_pKFSlider;
            cell.SetSelected(nSelected);
            if (nSelected && cell.m_nCreated && cell.m_pKeyArray) cell.m_edit.GetField()->setFocus(Qt::OtherFocusReason);
        }
        if (bChanged && row.m_nCreated) row.update();
    }
    SendToUnderBase(kCellActivated);
}

// Only the two key-frame kinds are read again; the other rows in the subtree are passed over.
void COrgDesignTreeCtrl::RefreshValues(HTREEITEM hItem)
{
    // A row not made yet reads its values when it is made.
    PreOrder(hItem ? NodeOf(hItem) : SecondTop(), [](CNode* p) {
        if (!p->pRow) return;
        CSettingCellBase_Dlg& row = *p->pRow;
        if (row.m_nKind == kCellKFNumber && row.m_pKFNumInput) {
            row.m_pKFNumInput->Refresh();
            row.m_pKFCtrl->UpdateButtons();
        } else if (row.m_nKind == kCellKFSlider && row.m_pKFSlider) {
            row.m_pKFSlider->Refresh(CSettingCell_KFSlider_Dlg::kRefreshText | CSettingCell_KFSlider_Dlg::kRefreshTrack);
            row.m_pKFCtrl->UpdateButtons();
        }
    });
}

void COrgDesignTreeCtrl::CollectVisible(std::vector<CNode*>& out) const
{
    // Children go on the stack in reverse, so the first child comes off first and the result is in
    // display order. Children of a collapsed node are never pushed, which leaves out its whole
    // subtree.
    std::vector<CNode*> stack(m_top.rbegin(), m_top.rend());
    while (!stack.empty()) {
        CNode* p = stack.back();
        stack.pop_back();
        out.push_back(p);
        if (p->bExpanded) stack.insert(stack.end(), p->children.rbegin(), p->children.rend());
    }
}

// Line i of the list belongs to visible[i]. The pass makes the missing windows near the client
// area, places and shows the rows on screen, hides the others and finally fits the column to the
// widest shown row.
void COrgDesignTreeCtrl::UpdateRows()
{
    std::vector<CNode*> visible;
    CollectVisible(visible);
    // One line per visible item and an empty line below; an empty tree
    // keeps two empty lines.
    const auto itSecond = std::find(visible.begin(), visible.end(), SecondTop());
    const int nFromSecond = static_cast<int>(visible.end() - itSecond);
    // With a collapsed first item and a second one showing two children, three items count from
    // the second, which gives five lines: four items and the empty one.
    const int nLines = nFromSecond + 2;
    if (GetItemCount() != nLines) {
        // Clearing the items loses the scroll position, so the top line is remembered and scrolled
        // back to once the new lines exist.
        const int nTop = GetTopIndex();
        DeleteAllItems();
        for (int i = 0; i < nLines; ++i) InsertItem(i, CString());
        Scroll(CSize(0, nTop * GetItemHeight()));
    }
    for (auto& p : m_rows) p->m_nPlaced = 0;
    const int nBottom = GetClientInWindow().Height();
    int nMade = 0;
    // Holds the line before the one being tested. It starts as a line at the top of the client
    // area, so the first item gets its window even when scrolled away, provided the list has some
    // height.
    RECT rcPrev{0, 0, kRowRight, GetItemHeight()};
    for (size_t i = 0; i < visible.size(); ++i) {
        CNode* pNode = visible[i];
        // The test uses the previous line's rectangle, so the row just below the last line on
        // screen is made one step ahead.
        const bool bMake = rcPrev.bottom > kMakeAbove && rcPrev.top < nBottom;
        // Lines far off the screen need no row, made or not.
        if (!pNode->pRow && !bMake) {
            // Skipped lines must still move the rectangle on, or the test for the next line would
            // use a stale position.
            GetItemRect(static_cast<int>(i), &rcPrev);
            continue;
        }
        CSettingCellBase_Dlg& row = RowOf(pNode);
        if (bMake && !row.m_nCreated) {
            row.CreateCell();
            ++nMade;
        }
        // The first row window gives the lines their height (a row made
        // before the pass counts as well).
        if (!m_pStateImages && row.m_nCreated) {
            m_pStateImages = std::make_unique<CKwImageList>();
            m_pStateImages->nWidth = 1;
            // Two pixels more than the row, matching the one pixel taken off the line's top and
            // bottom below: a row 24 high gets lines of 26 and fills 24 of them. This must come
            // before the line's rectangle is read.
            m_pStateImages->nHeight = row.height() + 2;
            SetImageList(m_pStateImages.get(), LVSIL_SMALL);
        }
        RECT rc{};
        if (!GetItemRect(static_cast<int>(i), &rc)) break;
        rcPrev = rc;
        rc.top += 1;
        rc.bottom -= 1;
        rc.right = kRowRight;
        if (row.m_pTree) row.m_pTree->SetExpanded(pNode->bExpanded ? 1 : 0);
        // A row with 16 pixels or less left below the list's top edge is hidden. Only rows shown
        // here are marked as placed, and the mark protects their windows from the clean-up below.
        if (rc.bottom > 16 && rc.top < nBottom) {
            if (row.m_pTree && row.m_nCreated) row.m_pTree->m_btnExpand.setVisible(!pNode->children.empty());
            if (row.m_nCreated) {
                row.show();
                row.m_nPlaced = 1;
            }
        } else if (row.m_nCreated) {
            row.hide();
        }
        if (row.m_nCreated) row.setGeometry(rc.left, rc.top, kRowRight - rc.left, rc.bottom - rc.top);
    }
    for (auto& p : m_rows)
        if (p->m_nCreated && !p->m_nPlaced) p->hide();
    // Windows are given up only in a pass that made new ones, so a pass that adds none never
    // destroys any. The row objects stay in the table with their bindings.
    if (nMade > 0 && GetWindowCount() > kMaxRowWindows)
        for (auto& p : m_rows)
            if (p->m_nCreated && !p->m_nPlaced) p->DestroyWindow();
    int nWidth = 100;
    // Qt reports a child as not visible while its parent is hidden, so a pass on a hidden list
    // sets the column to 100.
    for (auto& p : m_rows)
        if (p->m_nCreated && p->isVisible()) nWidth = std::max(nWidth, p->GetCellWidth());
    SetColumnWidth(0, nWidth);
}

// Returns the item one line below the list's top line: with top index 0 this is the second visible
// item. Null when no item is on that line.
HTREEITEM COrgDesignTreeCtrl::GetTopItem()
{
    std::vector<CNode*> visible;
    CollectVisible(visible);
    const size_t n = static_cast<size_t>(GetTopIndex() + 1);
    return n < visible.size() ? visible[n]->hItem : nullptr;
}

int COrgDesignTreeCtrl::GetSiblingIndex(HTREEITEM hItem)
{
    CNode* p = NodeOf(hItem);
    if (!p) return -1;
    const std::vector<CNode*>& siblings = p->pParent ? p->pParent->children : m_top;
    const auto it = std::find(siblings.begin(), siblings.end(), p);
    return it != siblings.end() ? static_cast<int>(it - siblings.begin()) : -1;
}

// Searches the item itself and everything below it; the first match in pre-order wins. A null
// handle finds nothing here, unlike in RefreshValues, where it means the second top-level item.
HTREEITEM COrgDesignTreeCtrl::FindItemByObject(HTREEITEM hItem, CEditorObject* pNode)
{
    CNode* pStart = NodeOf(hItem);
    HTREEITEM hFound = nullptr;
    PreOrder(pStart, [&](CNode* p) {
        if (!hFound && p->pObject == pNode) hFound = p->hItem;
    });
    return hFound;
}

HTREEITEM COrgDesignTreeCtrl::FindItemByRole(HTREEITEM hItem, int nRole)
{
    CNode* pStart = NodeOf(hItem);
    if (!pStart) return nullptr;
    HTREEITEM hFound = nullptr;
    // The walk starts at the children, so the item's own role is never matched.
    for (CNode* pChild : pStart->children)
        PreOrder(pChild, [&](CNode* p) {
            // Roles are given through a row, so a row not made has none.
            if (!hFound && p->pRow && p->pRow->m_nRole == nRole) hFound = p->hItem;
        });
    return hFound;
}

void COrgDesignTreeCtrl::UpdateTransitionRows()
{
    CNode* pEffectNode = nullptr;
    // Climbs from the selected item to an effect whose parent is not an effect, so with directly
    // nested effects the outermost one names the captions. Without a selection or such an effect
    // nothing changes.
    for (CNode* p = NodeOf(m_hSelected); p; p = p->pParent) {
        if (IsEffect2D(p->pObject) && !(p->pParent && IsEffect2D(p->pParent->pObject))) {
            pEffectNode = p;
            break;
        }
    }
    auto* pEffect = pEffectNode ? dynamic_cast<CVyr2DEffect*>(pEffectNode->pObject) : nullptr;
    if (!pEffect) return;
    const struct { int role; const char16_t* prefix; int side; } sides[] = {{2, u"In:", 0}, {3, u"Out:", 1}};
    for (const auto& s : sides) {
        CSettingCellBase_Dlg* pRow = GetRow(FindItemByRole(pEffectNode->hItem, s.role));
        if (!pRow) continue;
        CString strName, strCaption;
        GetTransitionName(strName, pEffect, s.side);
        strCaption.Format(u"%s %s", s.prefix, strName.GetString());
        pRow->SetLabel(strCaption);
    }
}

void COrgDesignTreeCtrl::ShowTransition(int nInOut, CSettingCellBase_Dlg* pRow)
{
    CNode* p = pRow ? NodeOf(static_cast<HTREEITEM>(pRow->m_hTreeItem)) : nullptr;
    // Side 2 selects index 1 and any other value index 0. The two messages to the main dialog go
    // out even when the row has no 2D effect.
    if (auto* pEffect = p ? dynamic_cast<CVyr2DEffect*>(p->pObject) : nullptr) pEffect->SelectEffect(nInOut == 2 ? 1 : 0, 1);
    PostEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorSceneChanged, 0);
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorRefreshReread, 0);
}

void COrgDesignTreeCtrl::SendToUnderBase(int nCode) { SendEditorMessage(this, CWndMessengerIF::kRoleUnderBase, nCode, 0); }

void COrgDesignTreeCtrl::PostToUnderBase(int nCode)
{
    PostEditorMessage(this, CWndMessengerIF::kRoleUnderBase, nCode, reinterpret_cast<LPARAM>(this));
}

LRESULT COrgDesignTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MEDITOR_MESSAGE) return CListCtrl::WindowProc(message, wParam, lParam);
    // The row pointer is read before the code is looked at, so lParam must be null or a live row
    // for every editor message sent to this list.
    auto* pRow = reinterpret_cast<CSettingCellBase_Dlg*>(lParam);
    CNode* pNode = pRow ? NodeOf(static_cast<HTREEITEM>(pRow->m_hTreeItem)) : nullptr;
    switch (static_cast<int>(wParam)) {
    case kCellShownChanged:
    case kCellLockedChanged:
        SendToUnderBase(static_cast<int>(wParam));
        break;
    case kCellExpand:
    case kCellCollapse:
        if (pNode) {
            const bool bExpand = wParam == kCellExpand;
            // The tree item and the node's flag are changed together before the layout, because
            // UpdateRows reads only the flag.
            m_tree.Expand(pNode->hItem, bExpand ? TVE_EXPAND : TVE_COLLAPSE);
            pNode->bExpanded = bExpand && !pNode->children.empty();
        }
        UpdateRows();
        update();
        SendToUnderBase(static_cast<int>(wParam));
        break;
    case kCellActivated:
        if (pNode) SelectItem(pNode->hItem);
        update();
        SendToUnderBase(kCellActivated);
        break;
    case kCellShowIn:
        ShowTransition(1, pRow);
        break;
    case kCellShowOut:
        ShowTransition(2, pRow);
        break;
    default:
        break;
    }
    return 0;
}

// Scrolls first, since the layout takes its positions from the list's current line rectangles. A
// positive count moves down.
void COrgDesignTreeCtrl::ScrollLines(int nLines)
{
    Scroll(CSize(0, nLines * GetItemHeight()));
    UpdateRows();
    update();
    PostToUnderBase(kDesignTreeScrolled);
}

BOOL COrgDesignTreeCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint point)
{
    const BOOL bDone = CListCtrl::OnMouseWheel(nFlags, zDelta, point);
    UpdateRows();
    update();
    PostToUnderBase(kDesignTreeScrolled);
    return bDone;
}

void COrgDesignTreeCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CListCtrl::OnLButtonUp(nFlags, point);
    PostToUnderBase(kDesignTreeScrolled);
}

void COrgDesignTreeCtrl::keyReleaseEvent(QKeyEvent* pEvent)
{
    CListCtrl::keyReleaseEvent(pEvent);
    if (pEvent->key() == Qt::Key_Space) PostToUnderBase(kDesignTreeScrolled);
}

// Nodes are collected and their windows destroyed first, then the tree items go, and the node
// objects are freed last because the steps between still read them. A selection inside the subtree
// is dropped without a notice. An item without children returns early, with no layout.
void COrgDesignTreeCtrl::DeleteChildRows(HTREEITEM hItem)
{
    CNode* pItem = NodeOf(hItem);
    if (!pItem || pItem->children.empty()) return;
    std::vector<CNode*> gone;
    for (CNode* pChild : pItem->children) PreOrder(pChild, [&](CNode* p) { gone.push_back(p); });
    std::unordered_map<CNode*, bool> isGone;
    for (CNode* p : gone) {
        isGone[p] = true;
        if (p->pRow) p->pRow->DestroyWindow();
        if (p->hItem == m_hSelected) m_hSelected = nullptr;
        m_nodeOf.erase(p->hItem);
    }
    // Deleting a direct child takes its descendants out of the tree control too, so deeper items
    // need no call of their own.
    for (CNode* pChild : pItem->children) m_tree.DeleteItem(pChild->hItem);
    pItem->children.clear();
    pItem->bExpanded = false;
    // The handles of the removed items have already left the map, so a row whose handle is no
    // longer found there belongs to the deleted subtree.
    std::erase_if(m_rows, [&](const std::unique_ptr<CSettingCellBase_Dlg>& pRow) {
        const auto it = m_nodeOf.find(static_cast<HTREEITEM>(pRow->m_hTreeItem));
        return it == m_nodeOf.end() || isGone.count(it->second) != 0;
    });
    std::erase_if(m_nodes, [&](const std::unique_ptr<CNode>& p) { return isGone.count(p.get()) != 0; });
    UpdateRows();
}

CSettingCellBase_Dlg* COrgDesignTreeCtrl::FindMadeRow(HTREEITEM hItem) const
{
    CNode* p = NodeOf(hItem);
    return p ? p->pRow : nullptr;
}

int COrgDesignTreeCtrl::GetItemKind(HTREEITEM hItem) const
{
    CNode* p = NodeOf(hItem);
    return p ? p->nKind : -1;
}
