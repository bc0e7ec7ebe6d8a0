/*
 * Turns the numeric codes of the editor message into calls on the host interface.
 * DispatchEditorMessage holds the code table; the helpers above it walk the tree rows through the
 * host to find the row a code means. No state is kept here: selection, motion kind and scene are
 * read from the host on each call. Undo codes go to the snapshot functions of the model, which
 * take null motions and nodes without effect.
 */
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"

#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorLog.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"

namespace {

bool IsEffect(CEditorObject* p) { return p && p->IsTypeOf(u"Object_Plain_2DEffect"); }

// Depth first below hRow (not hRow itself); null when no row matches.
template <class Match> HMEDITORROW FindRowBelow(CMEditorHost& host, HMEDITORROW hRow, Match match)
{
    // A row is tested before its children, and its whole subtree before its next sibling, so the
    // topmost match in display order wins.
    for (HMEDITORROW h = host.GetFirstChildRow(hRow); h; h = host.GetNextSiblingRow(h)) {
        if (match(h)) return h;
        if (HMEDITORROW hFound = FindRowBelow(host, h, match)) return hFound;
    }
    return nullptr;
}

CEditorObject* FirstChildObject(CEditorObject* pNode)
{
    const int32_t nCount = pNode->GetNodeNum();
    for (int32_t i = 0; i < nCount; ++i) {
        CEditorObject* pChild = pNode->GetNode(i);
        if (pChild && pChild->IsTypeOf(u"Object")) return pChild;
    }
    return nullptr;
}

void GoToEffectRow(CMEditorHost& host, int nRole)
{
    HMEDITORROW hEffect = MEditorOutermostEffectRow(host);
    if (!hEffect) return;
    HMEDITORROW hRow = FindRowBelow(host, hEffect, [&](HMEDITORROW h) { return host.GetRowRole(h) == nRole; });
    if (!hRow) return;
    // The parent is opened first so that the row to be selected is not inside a collapsed branch.
    if (HMEDITORROW hParent = host.GetParentRow(hRow)) host.ExpandRow(hParent);
    host.SelectRow(hRow);
}

void SceneChanged(CMEditorHost& host)
{
    host.ShowCurrentTime();
    host.RefreshDesignTreeRows();
}

} // namespace

// Climbs from the selected row to the root without stopping at the first hit; every effect row
// whose parent is not an effect replaces the earlier result. With effect A > group > effect B >
// effect C and C selected, C is passed over because B is an effect, B is noted, and A then
// replaces it.
HMEDITORROW MEditorOutermostEffectRow(CMEditorHost& host)
{
    HMEDITORROW hOutermost = nullptr;
    for (HMEDITORROW h = host.GetSelectedRow(); h; h = host.GetParentRow(h)) {
        if (!IsEffect(host.GetRowObject(h))) continue;
        HMEDITORROW hParent = host.GetParentRow(h);
        if (!hParent || !IsEffect(host.GetRowObject(hParent))) hOutermost = h;
    }
    return hOutermost;
}

void MEditorSelectObject(CMEditorHost& host, CEditorObject* pObject)
{
    WriteMELog(u"CUnderBase_Dlg::ChangeEditObject start");
    if (!pObject) return;
    CEditorObject* pParent = pObject->GetParent();
    // An object directly inside a coloured text line stands for the whole line, so the line's
    // first object is selected whichever one was given.
    if (pParent && pParent->IsTypeOf(u"Object_Plain_Group_GColor_MLine")) {
        if (CEditorObject* pFirst = FirstChildObject(pParent)) pObject = pFirst;
    }
    // With a motion kind of 0 to 3 the row looked for is that of the object's motion of this kind,
    // otherwise that of the object itself. An object without such a motion gives null, and the
    // selection stays as it is.
    CEditorObject* pRecord = pObject;
    if (const char16_t* pszMotion = MEditorMotionTypeName(host.GetMotionKind()))
        pRecord = pObject->FindNodeByType(pszMotion, 1);
    HMEDITORROW hScene = host.GetSceneRow();
    if (!hScene || !pRecord) return;
    // FindRowBelow does not test its starting row, so the scene row needs this check of its own.
    if (host.GetRowObject(hScene) == pRecord) {
        host.SelectRow(hScene);
        return;
    }
    if (HMEDITORROW hRow = FindRowBelow(host, hScene, [&](HMEDITORROW h) { return host.GetRowObject(h) == pRecord; }))
        host.SelectRow(hRow);
}

// The meaning of lParam depends on the code: an address to fill for 101, a plain number for 108,
// an object pointer for 109 and 115, and the address of two ints for 110. Apart from null nothing
// about these pointers can be checked, so the sender must pass the right kind and keep it valid
// during the call.
LRESULT DispatchEditorMessage(CMEditorHost& host, int nCode, LPARAM lParam)
{
    switch (nCode) {
    case kMEditorTreeChanged:
        host.RebuildObjectTree();
        // Read after the rebuild, so the edit object comes from the row selected in the new tree
        // and not from a row of the old one.
        host.SetEditObject(host.GetRowObject(host.GetSelectedRow()));
        break;
    case kMEditorTreeBranchChanged:
        host.RebuildTreeBranch();
        break;
    case kMEditorSceneChanged:
        SceneChanged(host);
        break;
    case kMEditorGetDesignTree:
        if (lParam) *reinterpret_cast<void**>(lParam) = host.GetDesignTreeControl();
        break;
    case kMEditorRedrawGraph:
        host.RedrawActiveGraph();
        break;
    case kMEditorRefreshReread:
        host.RereadActiveEditor();
        host.RefreshDesignTreeRows();
        break;
    case kMEditorRefresh:
        host.RedrawActiveGraph();
        host.RefreshDesignTreeRows();
        break;
    case kMEditorUndoActive:
        PushMotionUndo(host.GetActiveMotion());
        break;
    case kMEditorUndoKinds:
        // All four kinds are asked for; a dialog that answers null adds nothing.
        for (int nKind = 0; nKind < kMEditorMotionKinds; ++nKind) PushMotionUndo(host.GetKindDialogMotion(nKind));
        break;
    case kMEditorUndoTree:
        PushMotionUndoTree(host.GetSceneRoot());
        break;
    case kMEditorSelectKind: {
        const int nKind = static_cast<int>(lParam);
        // A number outside 0 to 3 selects no motion but is still stored below, which puts the
        // editor in the state without a kind.
        if (const char16_t* pszMotion = MEditorMotionTypeName(nKind)) host.SelectMotionOfType(pszMotion);
        host.SetMotionKind(nKind);
        break;
    }
    case kMEditorSelectObject:
        MEditorSelectObject(host, reinterpret_cast<CEditorObject*>(lParam));
        break;
    case kMEditorSelectChannel:
        if (lParam) {
            // The channel comes first, the key second.
            const int* pPair = reinterpret_cast<const int*>(lParam);
            host.SetActiveChannel(pPair[0], pPair[1]);
        }
        break;
    case kMEditorNormalizeKeys:
        host.NormalizeSceneKeyTimes();
        host.RedrawUnderBase();
        break;
    case kMEditorShiftKeys:
        host.ShiftSceneKeysToStart();
        host.RedrawUnderBase();
        break;
    case kMEditorPassDisplay:
        host.PassDisplaySwitches();
        SceneChanged(host);
        break;
    case kMEditorPassLocks:
        host.PassLockSwitches();
        SceneChanged(host);
        break;
    case kMEditorSetEditObject:
        host.SetEditObject(reinterpret_cast<CEditorObject*>(lParam));
        break;
    case kMEditorGoInRow:
        // 2 and 3 are the row roles that GetRowRole gives for the In and Out rows.
        GoToEffectRow(host, 2);
        break;
    case kMEditorGoOutRow:
        GoToEffectRow(host, 3);
        break;
    case kMEditorEffectCaptions:
        if (HMEDITORROW hEffect = MEditorOutermostEffectRow(host)) host.RewriteInOutCaptions(hEffect);
        break;
    default:
        break;
    }
    return 0;
}
