#pragma once
// The terms every window of the editor uses for the scene tree: type names
// tested by prefix, the four motion kinds, frames of two time units, the
// lock test and the per-motion undo snapshots. The editor changes the
// scene's nodes in place; the exports keep or undo a whole run.

#include "platform/CString.h"

class CEditorObject;
class CMotion;

// The type names the editor tells apart, in the order they must be tested:
// a name that is a prefix of another comes after it, so the layer group is
// found before the groups and every named object before "Object".
enum class MEditorNodeKind {
    Scene,            // "Object_Plain_Scene"
    Layer,            // "Object_Plain_Group_Layer"
    ColorTextLine,    // "Object_Plain_Group_GColor_MLine"
    Group,            // "Object_Plain_Group"
    Mesh,             // "Object_Plain_Mesh"
    Sound,            // "Object_Plain_Sound"
    Effect2D,         // "Object_Plain_2DEffect"
    Import,           // "Object_Plain_Import"
    Object,           // "Object"
    MotionPosture,    // "motion_posture"
    MotionRotate,     // "motion_rotate"
    MotionSize,       // "motion_size"
    MotionColor,      // "motion_color"
    MotionEffect,     // "motion_effect"
    Motion,           // "motion"
    MeshPart,         // "mesh"
    KeyFrame,         // "keyframe"
    Take,             // "frame_group"
    CollectMotion,    // "collect_motion"
    Other,
};

// The prefix a kind stands for; empty for Other.
const char16_t* MEditorTypePrefix(MEditorNodeKind kind);
// The first kind of the table whose prefix the node's type name begins
// with; Other for null or an unknown type.
MEditorNodeKind MEditorClassify(CEditorObject* pNode);

// Motion kinds 0 to 3: position, rotation, size and colour.
constexpr int kMEditorMotionKinds = 4;
// The motion type the kind selects ("motion_posture", "motion_rotate",
// "motion_size", "motion_color_diffuse"); null outside 0 to 3.
const char16_t* MEditorMotionTypeName(int nKind);
// The motion edit dialog of the kind; "EditNoneMotionDlg" outside 0 to 3.
const char16_t* MEditorDialogName(int nKind);
// The views' manipulation mode for the kind: 0 move, 1 rotate, 2 size;
// false when the kind leaves the mode as it is (colour, or no kind).
bool MEditorViewMode(int nKind, int* pMode);
// The view mode in which the mouse moves the edit camera.
constexpr int kMEditorViewModeCamera = -1;

// One editor frame is two scene time units (1/60 s each): 30 frames a
// second. The current-frame spin runs from 0 to kMEditorMaxFrame.
constexpr int kMEditorFrameUnits = 2;
constexpr int kMEditorMaxFrame = 10000000;
constexpr int MEditorFrameToTime(int nFrame) { return nFrame * kMEditorFrameUnits; }
constexpr int MEditorTimeToFrame(int nTime) { return nTime / kMEditorFrameUnits; }
// The seconds label of a frame: 2 x frame / 60 with two decimals.
CString MEditorSecondsText(int nFrame);

// The lock test of every editing operation: 0 for no node; otherwise the
// node's own or an ancestor's lock flag, and when set the operator is told
// "このオブジェクトはロックされています。" in an OK box.
int MEditorIsLocked(CEditorObject* pNode);

// Adds the motion's text to its edit history; colour motions of a mesh
// carry "__abs_motion" or "__relative_motion" by the mode of the mesh's
// first part. Nothing for null.
void PushMotionUndo(CMotion* pMotion);
// PushMotionUndo on every motion with an edit history in the subtree.
void PushMotionUndoTree(CEditorObject* pNode);
