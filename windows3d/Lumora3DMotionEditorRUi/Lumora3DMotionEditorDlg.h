#pragma once
// "モーション設定": the modal main dialog of the motion editor. It edits one
// scene in place and holds the editor's windows together: four visual edit
// views, the property container with its four pages, the under-base pane
// with the object tree, five motion edit dialogs of which at most one is
// active, the tool and transport buttons and the current frame. It is the
// receiver of the editor messages (role 0) and lends the views its movie
// players. Its result is 1 (OK) or 2 (Cancel); the export decides from it
// whether the edits stay. GUI thread only.

#include <cstdint>
#include <QObject>

#include <functional>
#include <memory>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/qt/CommonCtrls.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/EditorMoviePlayers.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropBaseDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/UnderBaseDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditPane.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/LayoutAnchor.h"

class CEditorObject;
class CLumora3DCommon;
class CMotion;
class CVyr3DScene;
class QTimer;

// What the main dialog asks of one of its five motion edit dialogs
// (CEditMotion_Dlg): the target through the edit interface, showing, the
// editing commands and the keys. Tests put recording dialogs behind it.
class CMEditorMotionEditor {
public:
    virtual ~CMEditorMotionEditor() = default;
    virtual CWnd* GetEditorWnd() = 0;
    // What the under-base pane lays out.
    virtual CUnderBaseActiveEditor* GetLayoutEditor() = 0;
    virtual void SetKeyFramePage(CKeyFrameProp_R_Dlg* pPage) = 0;
    // Root, owner and motion; all null for an empty target.
    virtual void SetEditTarget(CEditorObject* pRoot, CEditorObject* pOwner, CEditorObject* pMotion) = 0;
    virtual CMotion* GetMotion() = 0;
    // The "KF" display of the key-frame graph.
    virtual void ShowKeyFrameDisplay() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void Add() = 0;
    virtual void Delete() = 0;
    // Virtual-key codes.
    virtual void OnCtrlKey(UINT nKey) = 0;
    virtual void OnShiftKey(UINT nKey) = 0;
    virtual void OnPlainKey(UINT nKey) = 0;
    virtual void OnKeyUp(UINT nKey) = 0;
    virtual bool RedrawGraph() = 0;
    virtual void Reread() = 0;
    virtual void SetActiveChannel(int nChannel, int nKey) = 0;
};
// nKind 0 none, 1 position, 2 rotation, 3 size, 4 colour; pszName the
// dialog's name ("EditNoneMotionDlg" ...).
using MEditorMotionEditorFactory =
    std::function<std::unique_ptr<CMEditorMotionEditor>(QWidget* pParent, int nKind, const char16_t* pszName)>;
// Tests put their own dialogs in; an empty function puts the real ones back.
void SetMEditorMotionEditorFactoryForTest(MEditorMotionEditorFactory fn);

// The arrangement of the views in a view area of w x h for a view type
// (0 to 5); answers how many views are shown.
int MEditorArrangeViews(int nType, int w, int h, CRect* pOut4);
// The 16:9 picture inside a view of cw x ch from the picture rectangle its
// anchor gives.
CRect MEditorFitPicture(const CRect& rcAnchor, int cw, int ch);
// ".lm3d" / ".txt" appended unless the first occurrence of the extension
// ends the path.
CString MEditorWithExtension(const CString& strPath, const char16_t* pszExtension);

// The current-frame edit: a press places the caret and takes the focus,
// as an edit of the window system does.
class CFrameEdit : public CEdit {
public:
    using CEdit::CEdit;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        (void)nFlags;
        DefaultLButtonDown(point);
    }
};

class CLumora3DMotionEditorDlg : public CKwTemplateDialog,
                                 public CWndMessengerIF,
                                 public CMPlayerIF,
                                 public CMEditorHost {
public:
    enum : UINT {
        IDD = 6000, IDR_MENU = 6001,
        IDC_VIEWS = 1041, IDC_TIMELINE = 1042, IDC_PROPERTY = 1043, IDC_FRAME_EDIT = 1010, IDC_FRAME_SPIN = 1011,
        IDC_VIEW1 = 6000, IDC_VIEW2 = 6001, IDC_VIEW4 = 6002, IDC_PLAY = 6003, IDC_STOP = 6004, IDC_STEP = 6005,
        IDC_TAKE = 6006, IDC_SECONDS = 6007, IDC_MOVE = 6008, IDC_ROTATE = 6009, IDC_SIZE = 6010,
        IDC_HAND = 6011, IDC_CAMERA_RESET = 6012, IDC_TIME_EDIT = 6013, IDC_BACKGROUND = 6014,
        IDC_NO_BACKGROUND = 6015, IDC_TIME_LABEL = 6016, IDC_UNDO = 1086, IDC_REDO = 1087,
        IDC_OK = 6045, IDC_CANCEL = 6046, IDC_BAND = 6085, IDC_BAND2 = 6086, IDC_BAND3 = 6087,
        IDC_TRANSPORT_BAND = 6088, IDC_BAND4 = 6089,
        ID_OPEN_SCENE = 32791, ID_SAVE_SCENE = 32780, ID_OPEN_MOTION = 32801, ID_OPEN_MOTIONS = 32804,
        ID_SAVE_MOTION = 32792, ID_CLOSE = 32778, ID_UNDO = 32784, ID_REDO = 32785, ID_CUT = 32782,
        ID_COPY = 32781, ID_PASTE = 32783, ID_ADD = 32796, ID_DELETE = 32797, ID_TIME_EDIT = 32803,
    };
    enum { kPlayStopped = 0, kPlayPaused = 1, kPlayPlaying = 2 };
    enum { kModShift = 1, kModCtrl = 2 };
    enum { kAnchors = 31, kViews = 4, kEditDialogs = 5 };

    explicit CLumora3DMotionEditorDlg(QWidget* pParent = nullptr);
    ~CLumora3DMotionEditorDlg() override;

    // Set before DoModal.
    CLumora3DCommon* m_pScene = nullptr;
    CString m_strFolder;

    int m_nMotionKind = 0;
    int m_nViewType = 0;
    int m_nPlayState = kPlayStopped;
    int m_nStarted = 0;
    int m_nModifiers = 0;
    int m_timeEditOptions[2] = {0, 1};
    CMEditorMotionEditor* m_pActiveEditor = nullptr;
    // The 28 of the layout in their order, then ET, UN and RE, which
    // follow the property area as the tool buttons do.
    CLayoutAnchor m_anchors[kAnchors];

    CUnderBaseStatic m_stcViews;
    CUnderBaseStatic m_stcProperty;
    CUnderBaseStatic m_stcTimeLine;
    CVisualEdit_Sub_Dlg m_views[kViews];
    std::unique_ptr<CMEditorMotionEditor> m_editDialogs[kEditDialogs];
    CPropBaseDlg m_propBase;
    CUnderBase_Dlg m_underBase;
    CFrameEdit m_editFrame;
    CSpinButtonCtrl m_spinFrame;
    CUnderBaseStatic m_stcTime;
    CUnderBaseStatic m_stcSeconds;
    CUnderBaseStatic m_stcBands[5];
    CButtonImage m_btnView1, m_btnView2, m_btnView4, m_btnMove, m_btnRotate, m_btnSize, m_btnHand, m_btnCameraReset,
        m_btnPlay, m_btnStop, m_btnStep, m_btnTake, m_btnTimeEdit, m_btnUndo, m_btnRedo, m_btnBackground,
        m_btnNoBackground, m_btnOK, m_btnCancel;
    CEditorMoviePlayers m_players;

    // The closing question's caption and text.
    static const char16_t* const kCloseText;
    static const char16_t* const kCloseCaption;

    // Commands of the buttons and the menu; TRUE when the id is one.
    BOOL OnCommand(UINT nID) override;
    void OnPlay();
    void OnStop();
    void OnStep();
    void OnTake();
    void OnViewType(int nType);
    void OnMotionButton(int nKind);
    void OnHand();
    void OnCameraReset();
    void OnBackground();
    void OnNoBackground();
    void OnTimeEdit();
    void OnOpenScene();
    void OnSaveScene();
    void OnOpenMotion();
    void OnOpenMotions();
    void OnSaveMotion();
    void OnTimer(UINT nID);
    // The frame edit's text changed, took or lost the focus.
    void OnFrameEditChanged();
    void ShowFrameText(bool bFocused);
    // One key as the message filter sees it: true when it is eaten.
    bool OnKeyDown(UINT nVirtualKey);
    void OnKeyUp(UINT nVirtualKey);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    // Arranges the views by the view type inside the view area.
    void ArrangeViews();
    // Applies every anchor; true when one moved.
    bool ApplyAnchors();
    void SaveWindowState();
    void RestoreWindowState();
    // The current frame: the spin's position.
    int GetFrame() const;
    void SetFrame(int nFrame);
    CWnd* FindItem(UINT nID);
    // The modal window (null while the dialog is not running).
    QWidget* HostWindow() const;

    // The editor host.
    int GetMotionKind() override { return m_nMotionKind; }
    void SetMotionKind(int nKind) override { m_nMotionKind = nKind; }
    CEditorObject* GetSceneRoot() override;
    void SetEditObject(CEditorObject* pObject) override;
    void RebuildObjectTree() override;
    void RebuildTreeBranch() override;
    void SelectMotionOfType(const char16_t* pszType) override;
    void PassDisplaySwitches() override;
    void PassLockSwitches() override;
    void RedrawUnderBase() override;
    void NormalizeSceneKeyTimes() override;
    void ShiftSceneKeysToStart() override;
    void* GetDesignTreeControl() override;
    HMEDITORROW GetSceneRow() override;
    HMEDITORROW GetSelectedRow() override;
    HMEDITORROW GetParentRow(HMEDITORROW hRow) override;
    HMEDITORROW GetFirstChildRow(HMEDITORROW hRow) override;
    HMEDITORROW GetNextSiblingRow(HMEDITORROW hRow) override;
    CEditorObject* GetRowObject(HMEDITORROW hRow) override;
    int GetRowRole(HMEDITORROW hRow) override;
    void ExpandRow(HMEDITORROW hRow) override;
    void SelectRow(HMEDITORROW hRow) override;
    void RewriteInOutCaptions(HMEDITORROW hEffectRow) override;
    void RefreshDesignTreeRows() override;
    void ShowCurrentTime() override;
    bool RedrawActiveGraph() override;
    bool RereadActiveEditor() override;
    CMotion* GetActiveMotion() override;
    CMotion* GetKindDialogMotion(int nKind) override;
    void SetActiveChannel(int nChannel, int nKey) override;

    // The movie players, lent to the views.
    int GetPlayerCount() override { return m_players.GetPlayerCount(); }
    CMPlayerEngene* GetPlayer(int nIndex) override { return m_players.GetPlayer(nIndex); }
    void InitPlayersGL() override { m_players.InitPlayersGL(); }
    void ReleasePlayersGL() override { m_players.ReleasePlayersGL(); }
    int BindScene(CVyr3DScene* pRoot) override { return m_players.BindScene(pRoot); }
    void Reserved() override {}
    void ResumeAll() override { m_players.ResumeAll(); }
    void UpdateFor(CVyr3DObject* pObject) override { m_players.UpdateFor(pObject); }
    void FillTextureTable(CVyr3DObject* pObject, DrawContext* pContext) override
    {
        m_players.FillTextureTable(pObject, pContext);
    }
    void StepFor(CVyr3DObject* pObject) override { m_players.StepFor(pObject); }
    void RestartFor(CVyr3DObject* pObject) override { m_players.RestartFor(pObject); }

    // WM_DESTROY's work, once.
    void OnDestroy();

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PrepareHost(QWidget& host) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void SetupButtons();
    void SetupAnchors();
    void SetupGL();
    void ReleaseSceneGL();
    void ResetEditors();
    void ShowRootAgain(bool bEnable);
    void RedrawViews();
    void RefitUnderBase();
    void CheckMotionButtons(UINT nChecked);
    void CheckViewButtons();
    CEditorObject* SelectedTreeObject();
    CEditorObject* SelectedOwner();
    bool RunMotionSelector(const UINT* pIds, int nCount, CString& strPath);
    void ApplyMotionFile(const CString& strPath, CEditorObject* const* pTargets, int nCount, bool bSpread);
    void AfterSizeChange();
    QTimer* m_pTimer1 = nullptr;
    // The play's clock: the tick count it started (or went on) at and the
    // frames advanced since.
    uint64_t m_nPlayStartTick = 0;
    int64_t m_nFramesPlayed = 0;
    QTimer* m_pTimer2 = nullptr;
    QWidget* m_pHost = nullptr;
    int m_nWheelDivisor = 10000;
    int m_nWheelCount = 0;
    int m_nBusy = 0;
    int m_bDestroyed = 0;
    int m_bDragging = 0;
    int m_nRestoring = 0;
};
