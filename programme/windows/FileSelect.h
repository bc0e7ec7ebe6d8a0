#pragma once
// The playlist selection window (510, "プレイリスト選択"): the data locations
// the operator may see as a tree of three levels (location, programme
// folder, broadcast folder) beside a list of the selected folder's
// contents; OK hands back the chosen broadcast's folder. In edit mode the
// window also creates, modifies, copies, deletes and drag-copies
// programmes and broadcasts (FileSelectOps.cpp). Folders are never cached:
// every expansion, tree selection and focus on the tree reads the disk.
//
// The engine makes the window once (through the windows layer's factory),
// fills its location arrays and keeps it; each opening makes the controls
// anew. GUI thread only.

#include <functional>
#include <memory>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWStatic.h"
#include "programme/controls/KWTabCtrl.h"
#include "programme/data/QvsSelectWindow.h"
#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/MakeProgram.h"

class CFileSelect;
class CQvsScSelectInit;
class IQvsDriveTypes;
class QMenu;

// The window's tree: a click that opens a collapsed node first lets the
// window fill it, as a tree view's expanding notice does.
class CFileSelectTree final : public CTreeCtrlEx {
public:
    explicit CFileSelectTree(CFileSelect& owner) : CTreeCtrlEx(nullptr), m_owner(owner) {}

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnSetFocus() override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    CFileSelect& m_owner;
    bool m_bPressed = false;
    CPoint m_pressAt;
};

// The window's list: right clicks, double clicks, keys and the start of a
// drag go to the window; rows are painted with its colours.
class CFileSelectList final : public CListCtrl {
public:
    explicit CFileSelectList(CFileSelect& owner);

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* pCD) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnSetFocus() override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    CFileSelect& m_owner;
    bool m_bPressed = false;
    CPoint m_pressAt;
};

class CFileSelect : public CKwTemplateDialog, public IQvsSelectWindow {
public:
    static constexpr UINT IDD = IDD_QVS_FILESELECT;
    enum : int {
        IDC_TREE = 1000, IDC_LIST = 1001, IDC_PATH = 1002,
        IDC_CREATE = 5, IDC_MODIFY = 7, IDC_DELETE = 9, IDC_COPY = 11,
    };
    enum : UINT { WM_REFRESH_LIST = 0x0400 + 1 };
    // Commands of menu 12021's two pop-ups.
    enum : UINT {
        ID_PROGRAM_CREATE = 32703, ID_PROGRAM_MODIFY = 32700, ID_PROGRAM_DELETE = 32702, ID_PROGRAM_COPY = 32706,
        ID_PLAYLIST_EXTEND = 32717,
        ID_BROADCAST_CREATE = 32705, ID_BROADCAST_MODIFY = 32701, ID_BROADCAST_DELETE = 32704,
        ID_BROADCAST_COPY = 32707,
    };
    // The cursors of a drag.
    enum : int { IDC_NODROP = 12022, IDC_ARROW_CURSOR = 12023, IDC_DRAGGING = 12024 };

    struct ITEM_INFO {
        int Kind = 0;        // 0 data location, 1 programme, 2 broadcast
        int LocationNo = 0;  // position in the location arrays
        CString Program;
        CString BroadCast;
    };

    explicit CFileSelect(CQvsScSelectInit* pEngine = nullptr);
    ~CFileSelect() override;

    // ---- the engine's side
    void AddLocation(const CString& strFolder, const CString& strScFolder, const CString& strName,
                     UINT nNumber) override;
    void SetDefaultPath(int nNumber) override;
    void SetSelectMode(int) override {}
    int DoModal() override;
    CString GetSelectPath() override;
    CString GetSelectSystem() override { return CString(); }
    void ClearSelectSystem() override {}

    // ---- the tree and the list
    void RebuildTree();
    void AddLocationRoot(const CString& strRoot, int nPosition);
    void AddExpandMarker(HTREEITEM hNode, const CString& strFolder);
    void RescanFolder(HTREEITEM hNode, const CString& strFolder);
    CString GetItemPath(HTREEITEM hNode) const;
    void RefreshList();
    // The expanding notice: the node's children read again.
    void OnItemExpanding(HTREEITEM hNode);
    void OnTreeSelChanged();
    void OnTreeSetFocus();
    void OnListSetFocus();
    void OnListItemChanged(const NMLISTVIEW& change);
    void OnListDblClk(int nItem);
    // F5: the tree rebuilt, all collapsed, nothing selected.
    void OnRefreshKey();

    // ---- operations (FileSelectOps.cpp)
    void OnListRClick(int nItem, const CPoint& ptScreen);
    // The pop-up's items for a level, greyed as the click asks; null for a
    // level without one. Exposed for the window's tests.
    std::unique_ptr<QMenu> MakePopup(int nLevel, bool bOnItem);
    // Shows a pop-up and answers the chosen command (0 for none); tests
    // put their own chooser in.
    std::function<UINT(QMenu& menu, const CPoint& ptScreen)> m_fnTrackPopup;
    void OnButton(int nID);
    void OnCreateCommand();
    void OnModify();
    void OnDelete();
    void OnCopyAs();
    void OnTreeKeyDelete();
    void OnListKeyDelete();
    void OnListSelectAll();
    void OnListRename();
    void OnTreeBeginDrag(HTREEITEM hNode);
    void OnListBeginDrag();
    void OnDragMove(const CPoint& ptScreen);
    void OnDragEnd(const CPoint& ptScreen);
    int CanDropOn(HTREEITEM hNode, const ITEM_INFO& item) const;
    void RefreshAfterChange(const ITEM_INFO& item);
    int DeleteItem(const ITEM_INFO& item);
    void DropCopy(HTREEITEM hNode, const std::vector<ITEM_INFO>& items);
    int CopyAs(const ITEM_INFO& source, const ITEM_INFO& destination);
    int DoDelete(const std::vector<ITEM_INFO>& items);

    // ---- state the tests read
    const ITEM_INFO& GetCurrent() const { return m_current; }
    const std::vector<ITEM_INFO>& GetOperationList() const { return m_operations; }
    int GetCursorId() const { return m_nCursor; }
    int IsDragging() const { return m_nDragging; }
    CFileSelectTree& GetTree() { return m_tree; }
    CFileSelectList& GetList() { return m_list; }
    CKWButton& GetButton(int nID);
    KWStatic& GetPathLabel() { return m_path; }
    // The drive types of the roots; the system's unless a test gives its own.
    void SetDriveTypes(const IQvsDriveTypes* pTypes) { m_pDriveTypes = pTypes; }
    // The kind (1 programme, 2 broadcast, 3 inside a broadcast) of the
    // list's rows: one more than the selected node's level.
    int GetListKind() const { return m_nListKind; }
    CMakeProgram& GetProgramEditor() { return m_dlgProgram; }
    CMakeBroadcast& GetBroadcastEditor() { return m_dlgBroadcast; }

    CQvsScSelectInit* m_pEngine = nullptr;   // not owned

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    friend class CFileSelectList;
    bool IsEditModeNow() const;
    int Depth(HTREEITEM hNode) const;
    HTREEITEM FindRoot(int nPosition) const;
    HTREEITEM FindChild(HTREEITEM hNode, const CString& strText, bool bNoCase) const;
    void EnableButton(CKWButton& button, bool bEnable);
    void UpdateButtonsForList(int nKind);
    ITEM_INFO ItemOfListRow(int nRow, int nKind) const;
    ITEM_INFO ItemOfNode(HTREEITEM hNode) const;
    void AppendSelectedRows(int nKind);
    // The item modify and copy act on: the focused selected row (from the
    // list) or the first item (from the tree); false when there is none.
    bool PickFocusedItem(ITEM_INFO& item) const;
    CString SecondPath(int nPosition) const;
    void SetCursorId(int nId);
    void RunCommand(UINT nID);
    CString ItemPathText(const ITEM_INFO& item) const;

public:
    // Members in the order the window keeps them.
    CKWButton m_buttons[6];      // 11, 9, 7, 5, OK, Cancel
    CFileSelectList m_list;
    KWStatic m_path;
    CFileSelectTree m_tree;
    CStringArray m_arrLocationPaths;
    CStringArray m_arrSecondPaths;
    CStringArray m_arrNames;
    std::vector<UINT> m_arrNumbers;
    HTREEITEM m_hSelected = nullptr;
    int m_nDragging = 0;
    ITEM_INFO m_current;
    std::vector<ITEM_INFO> m_operations;
    CWnd* m_pLastActive = nullptr;
    CMakeProgram m_dlgProgram;
    CMakeBroadcast m_dlgBroadcast;
    CString m_strLocationName;

private:
    const IQvsDriveTypes* m_pDriveTypes = nullptr;
    int m_nListKind = 1;
    int m_nCursor = IDC_ARROW_CURSOR;
    bool m_bInitialised = false;
    // Set once the run ends: the focus that moves while the window closes
    // must not re-read the selection OK has just accepted.
    bool m_bEnded = false;
};
