/*
 * Maps the scene tree's type names and the motion kind numbers to what the editor needs, and takes
 * the undo snapshots of motions. Two constant tables answer the lookups, with a range test before
 * the motion kind table is indexed. The undo functions write a motion as text and push that text
 * onto the motion's own history, so no undo state is held here.
 */
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"

#include "platform/MessageBox.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

namespace {

// Searched from the top, and the first prefix that fits decides. "motion_color_diffuse" gives
// MotionColor because that row stands before "motion"; with the two swapped, every motion would be
// classified as plain Motion. A new type name must go above any shorter name it begins with.
constexpr struct {
    MEditorNodeKind kind;
    const char16_t* pszPrefix;
} s_typeTable[] = {
    {MEditorNodeKind::Scene, u"Object_Plain_Scene"},
    {MEditorNodeKind::Layer, u"Object_Plain_Group_Layer"},
    {MEditorNodeKind::ColorTextLine, u"Object_Plain_Group_GColor_MLine"},
    {MEditorNodeKind::Group, u"Object_Plain_Group"},
    {MEditorNodeKind::Mesh, u"Object_Plain_Mesh"},
    {MEditorNodeKind::Sound, u"Object_Plain_Sound"},
    {MEditorNodeKind::Effect2D, u"Object_Plain_2DEffect"},
    {MEditorNodeKind::Import, u"Object_Plain_Import"},
    {MEditorNodeKind::Object, u"Object"},
    {MEditorNodeKind::MotionPosture, u"motion_posture"},
    {MEditorNodeKind::MotionRotate, u"motion_rotate"},
    {MEditorNodeKind::MotionSize, u"motion_size"},
    {MEditorNodeKind::MotionColor, u"motion_color"},
    {MEditorNodeKind::MotionEffect, u"motion_effect"},
    {MEditorNodeKind::Motion, u"motion"},
    {MEditorNodeKind::MeshPart, u"mesh"},
    {MEditorNodeKind::KeyFrame, u"keyframe"},
    {MEditorNodeKind::Take, u"frame_group"},
    {MEditorNodeKind::CollectMotion, u"collect_motion"},
};

constexpr struct {
    const char16_t* pszMotion;
    // -2 is kept apart from the camera mode -1; MEditorViewMode reports any negative value as no
    // mode.
    int nViewMode;   // -2: unchanged
    const char16_t* pszDialog;
} s_motionKinds[kMEditorMotionKinds] = {
    {u"motion_posture", 0, u"EditMoveMotionDlg"},
    {u"motion_rotate", 1, u"EditRotateMotionDlg"},
    {u"motion_size", 2, u"EditSizeMotionDlg"},
    {u"motion_color_diffuse", -2, u"EditColorMotionDlg"},
};

bool IsMotionKind(int nKind) { return nKind >= 0 && nKind < kMEditorMotionKinds; }

} // namespace

const char16_t* MEditorTypePrefix(MEditorNodeKind kind)
{
    for (const auto& row : s_typeTable)
        if (row.kind == kind) return row.pszPrefix;
    return u"";
}

MEditorNodeKind MEditorClassify(CEditorObject* pNode)
{
    if (!pNode) return MEditorNodeKind::Other;
    for (const auto& row : s_typeTable)
        if (pNode->IsTypeOf(row.pszPrefix)) return row.kind;
    return MEditorNodeKind::Other;
}

const char16_t* MEditorMotionTypeName(int nKind)
{
    return IsMotionKind(nKind) ? s_motionKinds[nKind].pszMotion : nullptr;
}

const char16_t* MEditorDialogName(int nKind)
{
    return IsMotionKind(nKind) ? s_motionKinds[nKind].pszDialog : u"EditNoneMotionDlg";
}

bool MEditorViewMode(int nKind, int* pMode)
{
    // On false *pMode is not written, so the caller's present mode survives. pMode may be null
    // when only the answer matters.
    if (!IsMotionKind(nKind) || s_motionKinds[nKind].nViewMode < 0) return false;
    if (pMode) *pMode = s_motionKinds[nKind].nViewMode;
    return true;
}

CString MEditorSecondsText(int nFrame)
{
    CString str;
    // Dividing by 60.0 keeps the fraction: frame 45 is time 90, which gives "1.50".
    str.Format(u"%.2f", static_cast<double>(MEditorFrameToTime(nFrame)) / 60.0);
    return str;
}

// The box appears on every call that finds a lock, so an operation should ask once and keep the
// answer, and not call this in a loop over nodes.
int MEditorIsLocked(CEditorObject* pNode)
{
    if (!pNode) return 0;
    if (!pNode->IsMarked(1, 0, 0)) return 0;
    KwMessageBox(CString(u"このオブジェクトはロックされています。"), CString(), MB_OK);
    return 1;
}

void PushMotionUndo(CMotion* pMotion)
{
    if (!pMotion) return;
    CString strText;
    pMotion->WriteText(strText, CString(), 0, 1);
    // The prefix takes in every colour motion, not just the diffuse one. The mode mark is added
    // only when the nearest owning object is a mesh; a mesh without a first part is marked
    // relative. It has to be in the text before the push, since the history receives the finished
    // string.
    if (pMotion->IsTypeOf(u"motion_color")) {
        CEditorObject* pOwner = pMotion->FindAncestorByType(u"Object", 1);
        if (pOwner && pOwner->IsTypeOf(u"Object_Plain_Mesh")) {
            auto* pMesh = dynamic_cast<CVyr3DMesh*>(pOwner);
            CMesh* pPart = pMesh ? pMesh->GetMeshPart(0) : nullptr;
            strText += (pPart && pPart->GetAbs()) ? u"__abs_motion" : u"__relative_motion";
        }
    }
    pMotion->PushHistory(strText);
}

void PushMotionUndoTree(CEditorObject* pNode)
{
    if (!pNode) return;
    if (pNode->IsTypeOf(u"motion")) {
        auto* pMotion = dynamic_cast<CMotion*>(pNode);
        // A motion whose history is still empty is passed over, so this never starts a history, it
        // only extends one. PushMotionUndo by itself has no such condition.
        if (pMotion && pMotion->GetHistorySize() > 0) PushMotionUndo(pMotion);
        // The walk ends at a motion; nodes below it are not visited.
        return;
    }
    const int32_t nCount = pNode->GetNodeNum();
    // Null children need no test here, as the call returns at once for them.
    for (int32_t i = 0; i < nCount; ++i) PushMotionUndoTree(pNode->GetNode(i));
}
