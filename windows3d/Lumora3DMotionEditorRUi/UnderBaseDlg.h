#pragma once
// The lower pane of the motion editor's main dialog: the object tree (the
// design tree with one setting-cell row per scene node) on the left, and
// on the right, behind static 1006, the active motion edit dialog. The
// edge between them is a splitter whose place is kept in the settings
// ("Dialog_TimeEditBaseRect_Left" under "CLumora3DMotionEditorDlg", never
// below 100). The pane builds the tree from the scene, rebuilds branches,
// passes the rows' show and lock switches to the objects and relays the
// tree's notices to the main dialog. GUI thread only.

#include "platform/qt/Dialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/LayoutAnchor.h"

class CEditorObject;
class CLumora3DCommon;
class CVyr3DScene;

// What the pane asks of the active motion edit dialog when it lays it out.
class CUnderBaseActiveEditor {
public:
    virtual ~CUnderBaseActiveEditor() = default;
    virtual CWnd* GetEditorWnd() = 0;
    // Its layout anchors applied in their order.
    virtual void ApplyLayoutAnchors() = 0;
    virtual void UpdateScrollRanges(bool bRedraw) = 0;
};

// The cell kind of a node's row: 1 objects, 5 key-frame arrays of colour
// motions, 4 other key-frame arrays, 3 everything else.
int GetRowKind(CEditorObject* pNode);

// A static of the pane in the editor's colours.
class CUnderBaseStatic : public CStatic {
public:
    using CStatic::CStatic;

protected:
    COLORREF CtlColor(CDC* pDC) override;
};

class CUnderBase_Dlg : public CDialogEx, public CWndMessengerIF {
public:
    explicit CUnderBase_Dlg(QWidget* pParent = nullptr);
    ~CUnderBase_Dlg() override;

    COrgDesignTreeCtrl m_tree;
    CUnderBaseStatic m_editorArea;
    CLayoutAnchor m_treeAnchor;
    CLayoutAnchor m_areaAnchor;
    int m_started = 0;
    // Set by the main dialog; not owned.
    CUnderBaseActiveEditor* m_activeEditor = nullptr;
    CUnderBaseStatic m_stcSmall;
    // 0: the scene layers' own motions and takes get no rows (see
    // MEditorRunInfo); their objects are listed as ever.
    int m_nSceneLayerMotions = 1;

    void RebuildTree(CLumora3DCommon* pScene);
    void RebuildBranch(CLumora3DCommon* pScene);
    void SelectMotionOfType(const char16_t* pszType);
    void ApplyVisibleSwitches(HTREEITEM hItem = nullptr);
    void ApplyLockSwitches(HTREEITEM hItem = nullptr);
    // Fits the pane (into the area's client rectangle, 24 pixels lower)
    // and its content; true when one of the two anchors moved.
    bool LayoutPane(CWnd* pArea = nullptr);
    void AddSubtree(HTREEITEM hParent, CEditorObject* pNode, HTREEITEM hCollection);
    // WM_DESTROY: the splitter is stored and the rows go.
    void OnDestroy();

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void MarkSoundRow(HTREEITEM hRoot, CVyr3DScene* pRoot);
    void StoreSplitter();
    HTREEITEM SecondTopItem();
    int m_nDestroyed = 0;
};
