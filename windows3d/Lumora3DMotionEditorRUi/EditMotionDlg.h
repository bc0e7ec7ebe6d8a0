#pragma once
// The motion edit dialog (template 131): the key-frame graph of one motion
// of the edited object with its two scroll bars, the time and value
// magnifications, and the buttons that add, delete, copy and paste key
// frames and switch the graph between its "KF" and "Time" modes. Undo and
// redo step through the motion's own history of motion texts; copies go to
// the clipboard as the motion's text of the selected keys, so that any
// instance of the editor can paste them. The main dialog owns five of
// these, one per kind of edited motion, and shows at most one at a time
// inside the under-base dialog. GUI thread only.

#include <array>
#include <vector>

#include "platform/CString.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Dialog.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"
#include "windows3d/Lumora3DMotionEditorRUi/UnderBaseDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/LayoutAnchor.h"

class CKeyFrameProp_R_Dlg;
class CMotion;
class COrgDesignTreeCtrl;
class CVyr3DObject;

// What the main dialog hands every editor of a motion before showing it.
class CEditBase {
public:
    virtual ~CEditBase() = default;
    virtual void SetEditTarget(CVyr3DObject* pRoot, CVyr3DObject* pObject, CMotion* pMotion) = 0;
};

// The dialog's tool tips: one text per control, shown by the toolkit while
// the pointer rests on the control; DestroyWindow takes them all away.
class CEditMotionToolTip {
public:
    void AddTool(CWnd* pWnd, const CString& strText);
    void DestroyWindow();
    // The text of the control; empty when it has none.
    CString GetText(CWnd* pWnd) const;

private:
    std::vector<std::pair<CWnd*, CString>> m_tools;
};

// The names the main dialog gives its five instances (SetRegistryName).
inline constexpr const char16_t* kEditMotionDialogNames[5] = {
    u"EditNoneMotionDlg", u"EditMoveMotionDlg", u"EditRotateMotionDlg", u"EditSizeMotionDlg",
    u"EditColorMotionDlg",
};

// One row of the motion kinds: how the graph shows a motion of the type.
struct EDIT_MOTION_KIND {
    const char16_t* pszType;    // prefix of the motion's type name
    int nChannels;
    int nColorPart;             // -1 none, 0 diffuse .. 4 emission
    float fValueGridStep;
    float fVZoom;
    float fValueFactor;
    const char16_t* pszUnit;
    float fNudgeStep;
};
// In the order they are tested.
extern const EDIT_MOTION_KIND kEditMotionKinds[9];

class CEditMotion_Dlg : public CDialogEx,
                        public CEditBase,
                        public CWndMessengerIF,
                        public CUnderBaseActiveEditor {
public:
    enum : UINT {
        IDD = 131,
        IDC_SCROLL_V = 1007,
        IDC_ADD = 1008,
        IDC_KF = 1009,
        IDC_TIME = 1010,
        IDC_DELETE = 1016,
        IDC_GRAPH = 1046,
        IDC_SCROLL_H = 1047,
        IDC_VALUE_MAG = 1049,
        IDC_TIME_MAG = 1051,
        IDC_COPY = 1084,
        IDC_PASTE = 1085,
        ID_UNDO = 1086,
        ID_REDO = 1087,
        IDC_TIME_LABEL = 6043,
        IDC_VALUE_LABEL = 6044,
        IDC_SEPARATOR_1 = 6086,
        IDC_SEPARATOR_2 = 6087,
        IDC_SEPARATOR_HIDDEN = 6089,
    };
    enum { kAnchors = 16 };

    explicit CEditMotion_Dlg(QWidget* pParent = nullptr);
    ~CEditMotion_Dlg() override;

    // CEditBase: root and object also become the graph's time owner and
    // edited object; the colour part goes back to none.
    void SetEditTarget(CVyr3DObject* pRoot, CVyr3DObject* pObject, CMotion* pMotion) override;

    // The operations the main dialog and the under-base dialog call, in
    // the order of their slots.
    // 1 the "Time" button, 0 the "KF" button; other values do nothing.
    virtual void SetViewMode(int nMode);
    virtual void SetRegistryName(const CString& strName);
    virtual void SelectChannelKey(int nChannel, int nKey);
    virtual void ReservedSlot4() {}
    // A key press: in "KF" mode the graph nudges its selection.
    virtual void NudgeKeys(UINT nVirtKey);
    virtual void ReservedSlot6() {}
    // In "KF" mode, after nudges: the undo point of the graph's changes.
    virtual void CommitGraphEdit();
    // Redraws the graph; with bReread the root, object and motion are
    // updated and the key-frame panel reads its values again.
    virtual void RefreshView(int bReread);
    virtual void SetKeyFramePanel(CKeyFrameProp_R_Dlg* pPanel);
    // An undo snapshot of every motion of the object tree from the item
    // (null: the tree's second top-level item) on; the tree is asked from
    // the main dialog (code 101) when null.
    virtual void PushUndoForTree(HTREEITEM hItem, COrgDesignTreeCtrl* pTree);

    // CUnderBaseActiveEditor.
    CWnd* GetEditorWnd() override { return this; }
    void ApplyLayoutAnchors() override;
    // The bars' ranges from the scene's length and the motion's values;
    // bReset sets them, otherwise they only grow.
    void UpdateScrollRanges(bool bReset) override;

    // The commands (undo and redo are also the main dialog's entries).
    void UndoMotion();
    void RedoMotion();
    void OnAdd();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    void OnKF();
    void OnTime();
    // The channel becomes the graph's front entry and active channel.
    void SelectChannel(int nChannel);
    // The keys of four channels inserted at the object's time; existing
    // keys from that time on make room.
    void PasteKeys(const std::array<std::vector<LM3D_KEY_RECORD>, 4>& keys);
    // undo: a step back, otherwise forward; the motion's keys become the
    // snapshot's.
    void RestoreFromHistory(bool bUndo);
    // A magnification's text ("150%", or as typed) for combo 1051 or 1049.
    void OnMagnification(UINT nComboID, const CString& strText);
    // WM_HSCROLL of 1047 / WM_VSCROLL of 1007.
    void OnScroll(CScrollBar* pBar, UINT nSBCode, int nPos);
    // WM_DESTROY: the tool tips go and both magnifications are stored.
    void OnDestroy();
    // The commands 1086 (undo) and 1087 (redo).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    const CString& GetRegistryName() const { return m_strRegistryName; }

    // Members in the template's order.
    CVyr3DObject* m_pObject = nullptr;
    CVyr3DObject* m_pRoot = nullptr;
    CString m_strRegistryName;
    CMotion* m_pMotion = nullptr;
    int m_nChannel = 0;
    CScrollBar m_scrollV;
    CScrollBar m_scrollH;
    CKFEditStatic m_graph;
    CComboBox m_cmbTime;
    CComboBox m_cmbValue;
    CLayoutAnchor m_anchors[kAnchors];
    CButtonImage m_btnAdd;
    CButtonImage m_btnDelete;
    CButtonImage m_btnCopy;
    CButtonImage m_btnPaste;
    CButtonImage m_btnKF;
    CButtonImage m_btnTime;
    CEditMotionToolTip m_toolTip;
    CKeyFrameProp_R_Dlg* m_pKeyFramePanel = nullptr;
    int m_nCurrentKey = 0;
    int m_nColorPart = -1;

    // The labels and separators in the editor's colours.
    CUnderBaseStatic m_stcTime;
    CUnderBaseStatic m_stcValue;
    CUnderBaseStatic m_stcSeparatorHidden;
    CUnderBaseStatic m_stcSeparator1;
    CUnderBaseStatic m_stcSeparator2;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnPaint() override;

private:
    // The graph's notices 0 to 6; answers 0.
    LRESULT OnGraphNotice(int nCode, LPARAM lParam);
    // The motion kind's row applied to the graph.
    void ApplyMotionKind();
    // Mesh parts, the line motion, the updates and the notice to the main
    // dialog after an edit.
    void SyncParts();
    void UpdateTargets();
    void PostChanged();
    void RefreshPanel();
    int IsMotionLocked();
    void FocusMainDialog();
    void PushUndoWalk(COrgDesignTreeCtrl& tree, HTREEITEM hItem);

    bool m_bInitialised = false;
    bool m_bShownOnce = false;
};
