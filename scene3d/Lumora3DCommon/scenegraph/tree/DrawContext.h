#pragma once
// The records a layer hands every drawable it draws: DrawContext for the
// main passes of a frame, EdgePassContext for the edge and cut-out passes,
// and the AR tracking table of the model-view capture pass. The caller
// owns them for the duration of the drawing operation; the stacks they
// point to are shared by every object drawn in it.

#include <cstdint>

class CVyr3DObject;
struct FramebufferStack;
struct ProgramStack;

// A texture pair of a live channel: the pictures cross-fade by the
// fraction.
struct DrawChannelEntry {
    uint32_t nFirst = 0;                    // GL texture names
    uint32_t nSecond = 0;
    float fFraction = 0.0f;
    int32_t nChannel = -1;                  // -1: the entry is empty
};
static_assert(sizeof(DrawChannelEntry) == 16);

// One tracked marker: its ID and its 4x4 matrix in GL order.
struct ArTrackingEntry {
    int32_t nMarkerID = 0;
    float afMatrix[16] = {};
};

struct ArTrackingTable {
    int32_t nCount = 0;                     // entries at pEntries
    // Objects whose marker is not in the table start over at time 0.
    int32_t bResetLost = 0;
    const ArTrackingEntry* pEntries = nullptr;
};

struct DrawContext {
    int32_t nWidth = 0;                     // the target's size in pixels (of one picture)
    int32_t nHeight = 0;
    int32_t nSceneMode = 0;                 // set from the scene for each drawing operation
    // Non-zero: a layer orders its translucent drawables with the other
    // drawable's own depth as the fallback (CompareDepthOther).
    int32_t bSortOther = 0;
    int32_t anColorMask[4] = {1, 1, 1, 1};  // what the layer restores after a depth pre-pass
    int32_t nRenderMode = 0;                // the layer's render mode, 0 to 3
    // Called before an object draws each of its parts, when set.
    void (*pfnBeginObject)(CVyr3DObject* pObject, void* pUser) = nullptr;
    void* pBeginObjectUser = nullptr;
    // Both low bits set: meshes and 2D effects draw nothing of their own.
    uint32_t nPassFlags = 0;
    FramebufferStack* pFramebuffers = nullptr;
    ProgramStack* pPrograms = nullptr;
    // Pictures from outside the scene: sources of kinds 6 to 15 show
    // external texture kind - 6, sources of kind 0x100 + channel the first
    // entry of that channel.
    uint32_t anExternalTextures[10] = {};
    DrawChannelEntry aChannels[32];
    // The projection of layers whose objects follow AR markers, used while
    // the frame carries tracking entries; the model-view capture reads the
    // table.
    float afArProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ArTrackingTable tracking;
    // Non-zero: the layers' perspective centres are not applied.
    int32_t bKeepCentre = 0;
    // Non-zero: the caller reads only the colour of the target before it
    // clears it again, so Render leaves out the depth and stencil clear
    // after its last layer.
    int32_t bOnlyColourAfter = 0;
};

struct EdgePassContext {
    float fEdgeSize = 0.0f;                 // 0 in the cut-out pass
    FramebufferStack* pFramebuffers = nullptr;
    ProgramStack* pPrograms = nullptr;
};

