#pragma once
// The editor message WM_USER+1 as the main dialog handles it: wParam the
// code, lParam its argument. The windows between the sender and the main
// dialog are reached through a small host interface that the main dialog
// implements, so the code table can be followed without windows. Codes not
// in the table are ignored; every code answers 0.

#include <cstdint>

#include "platform/WinTypes.h"

class CEditorObject;
class CMotion;

constexpr UINT WM_MEDITOR_MESSAGE = 0x0400 + 1;

// Codes of the main dialog.
enum : int {
    kMEditorTreeChanged = 0,
    kMEditorTreeBranchChanged = 1,
    kMEditorSceneChanged = 100,
    kMEditorGetDesignTree = 101,
    kMEditorRedrawGraph = 102,
    kMEditorRefreshReread = 103,
    kMEditorRefresh = 104,
    kMEditorUndoActive = 105,
    kMEditorUndoKinds = 106,
    kMEditorUndoTree = 107,
    kMEditorSelectKind = 108,
    kMEditorSelectObject = 109,
    kMEditorSelectChannel = 110,
    kMEditorNormalizeKeys = 111,
    kMEditorShiftKeys = 112,
    kMEditorPassDisplay = 113,
    kMEditorPassLocks = 114,
    kMEditorSetEditObject = 115,
    kMEditorGoInRow = 1008,
    kMEditorGoOutRow = 1009,
    kMEditorEffectCaptions = 1010,
};
// Codes 1001 to 1005 go straight to the sender's parent window.
constexpr bool MEditorIsParentCode(int nCode) { return nCode >= 1001 && nCode <= 1005; }

// Rows of the under-base dialog's object tree, as the tree names them.
using HMEDITORROW = void*;

class CMEditorHost {
public:
    virtual ~CMEditorHost() = default;

    // The main dialog's motion kind (0 to 3 a motion kind, others none).
    virtual int GetMotionKind() = 0;
    virtual void SetMotionKind(int nKind) = 0;
    virtual CEditorObject* GetSceneRoot() = 0;
    virtual void SetEditObject(CEditorObject* pObject) = 0;

    // The under-base dialog.
    virtual void RebuildObjectTree() = 0;
    virtual void RebuildTreeBranch() = 0;
    virtual void SelectMotionOfType(const char16_t* pszType) = 0;
    virtual void PassDisplaySwitches() = 0;
    virtual void PassLockSwitches() = 0;
    virtual void RedrawUnderBase() = 0;
    virtual void NormalizeSceneKeyTimes() = 0;
    virtual void ShiftSceneKeysToStart() = 0;

    // The design tree and its rows; null rows end a walk.
    virtual void* GetDesignTreeControl() = 0;
    virtual HMEDITORROW GetSceneRow() = 0;
    virtual HMEDITORROW GetSelectedRow() = 0;
    virtual HMEDITORROW GetParentRow(HMEDITORROW hRow) = 0;
    virtual HMEDITORROW GetFirstChildRow(HMEDITORROW hRow) = 0;
    virtual HMEDITORROW GetNextSiblingRow(HMEDITORROW hRow) = 0;
    virtual CEditorObject* GetRowObject(HMEDITORROW hRow) = 0;
    // 2 the In row, 3 the Out row of a 2D effect.
    virtual int GetRowRole(HMEDITORROW hRow) = 0;
    virtual void ExpandRow(HMEDITORROW hRow) = 0;
    virtual void SelectRow(HMEDITORROW hRow) = 0;
    virtual void RewriteInOutCaptions(HMEDITORROW hEffectRow) = 0;
    virtual void RefreshDesignTreeRows() = 0;

    // The scene at the current time: spin, frame text and visible views.
    virtual void ShowCurrentTime() = 0;

    // The active motion editor; false when there is none.
    virtual bool RedrawActiveGraph() = 0;
    virtual bool RereadActiveEditor() = 0;
    virtual CMotion* GetActiveMotion() = 0;
    // The motion of the position, rotation, size or colour edit dialog.
    virtual CMotion* GetKindDialogMotion(int nKind) = 0;
    virtual void SetActiveChannel(int nChannel, int nKey) = 0;
};

LRESULT DispatchEditorMessage(CMEditorHost& host, int nCode, LPARAM lParam);

// The steps of code 109 and 1008 to 1010, for the main dialog's own use.
void MEditorSelectObject(CMEditorHost& host, CEditorObject* pObject);
// The outermost 2D-effect row at or above the selected row; null outside.
HMEDITORROW MEditorOutermostEffectRow(CMEditorHost& host);
