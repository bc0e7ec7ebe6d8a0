#pragma once
// The design tree: the editor's object tree as a list of setting-cell rows.
// A hidden tree control holds the hierarchy and the expansion; each list
// line shows the row of the tree item visible at that position, so
// expanding, collapsing and scrolling happen in the tree and are mirrored
// onto the list. Row windows are made when their line first comes into
// view, and when more than 300 rows have windows the windows of rows off
// the screen are given up again (the rows stay). Rows live in a growable
// table: an imported model may need many thousands of them. A row object
// is made when it is first needed (its line comes into view, or a caller
// asks for it), with what was given for its item until then, so a tree of
// thousands of lines costs a widget only for the rows on screen. GUI
// thread.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/qt/CommonCtrls.h"

class CEditorObject;
class CSettingCellBase_Dlg;

// WM_USER+1 wParam 102 (posted, lParam the list) after the tree scrolled.
constexpr int kDesignTreeScrolled = 102;

class COrgDesignTreeCtrl : public CListCtrl {
public:
    explicit COrgDesignTreeCtrl(QWidget* pParent = nullptr);
    ~COrgDesignTreeCtrl() override;

    CTreeCtrl& GetTree() { return m_tree; }
    // A new row under the parent item (TVI_ROOT for a top-level one),
    // last among its siblings, indented by the number of its ancestors.
    HTREEITEM InsertRow(const CString& strCaption, int nKind, BOOL bCreateNow, HTREEITEM hParent);
    void DeleteAllRows();
    // Binds the node to the item's row; key-frame arrays get the unit (and
    // scale) of their motion.
    void SetItemObject(HTREEITEM hItem, CEditorObject* pNode);
    // Object rows (kind 1) numbered in pre-order from the second top-level
    // item (null), counting on from *pCounter when given.
    void AssignObjectColours(HTREEITEM hItem = nullptr, int* pCounter = nullptr);
    void ExpandItem(HTREEITEM hItem);
    void SelectItem(HTREEITEM hItem);
    // The key-frame rows of the subtree (null: the second top-level item)
    // read their values and keys again.
    void RefreshValues(HTREEITEM hItem);
    void UpdateRows();
    HTREEITEM GetTopItem();
    int GetSiblingIndex(HTREEITEM hItem);
    HTREEITEM FindItemByObject(HTREEITEM hItem, CEditorObject* pNode);
    HTREEITEM FindItemByRole(HTREEITEM hItem, int nRole);
    void UpdateTransitionRows();
    // 1 In, 2 Out: the row's 2D effect shows that side.
    void ShowTransition(int nInOut, CSettingCellBase_Dlg* pRow);

    // The item's row, made (with what its item was given) when needed.
    CSettingCellBase_Dlg* GetRow(HTREEITEM hItem);
    CEditorObject* GetItemObject(HTREEITEM hItem) const;
    int GetRowCount() const { return static_cast<int>(m_nodes.size()); }
    // Row objects made so far, and rows whose window exists.
    int GetMadeRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetWindowCount() const;
    // WM_VSCROLL by lines: the default scroll, the layout, and the notice.
    void ScrollLines(int nLines);
    // Every item below the item goes with its row (window and object); the
    // item itself stays.
    void DeleteChildRows(HTREEITEM hItem);
    // The item's row when it was made (null otherwise), and its cell kind
    // (-1 for no item), neither making the row.
    CSettingCellBase_Dlg* FindMadeRow(HTREEITEM hItem) const;
    int GetItemKind(HTREEITEM hItem) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // The hierarchy as the rows walk it: the tree control answers siblings
    // and visible items by searching, which a tree of thousands of rows
    // cannot afford at every layout pass.
    struct CNode {
        HTREEITEM hItem = nullptr;
        CSettingCellBase_Dlg* pRow = nullptr;
        CNode* pParent = nullptr;
        std::vector<CNode*> children;
        CEditorObject* pObject = nullptr;
        bool bExpanded = false;
        // What the row is made with.
        CString strCaption;
        int nKind = 0;
        int nDepth = 0;
        int nColourIndex = -1;
    };
    CSettingCellBase_Dlg& RowOf(CNode* pNode);
    void BindObject(CSettingCellBase_Dlg& row, CEditorObject* pNode);
    CNode* NodeOf(HTREEITEM hItem) const;
    CNode* SecondTop() const;
    // The visible items from the first top-level one, in line order.
    void CollectVisible(std::vector<CNode*>& out) const;
    template <class F> void PreOrder(CNode* pNode, F&& fn);
    void PostToUnderBase(int nCode);
    void SendToUnderBase(int nCode);

    CTreeCtrl m_tree;
    std::vector<std::unique_ptr<CSettingCellBase_Dlg>> m_rows;
    std::vector<std::unique_ptr<CNode>> m_nodes;
    std::vector<CNode*> m_top;
    std::unordered_map<HTREEITEM, CNode*> m_nodeOf;
    std::unique_ptr<CKwImageList> m_pStateImages;
    HTREEITEM m_hSelected = nullptr;
};
