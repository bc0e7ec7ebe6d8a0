#pragma once
// The tracking parameters a renderer hands every scene draw: the block
// taken over from the receiver's current record once per pass, and the
// hold store that bridges entries arriving invalid with their last valid
// value for the configured number of frames.

#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DRender/TrackingReceiver.h"

struct TrackingBlock {
    int32_t bValid = 0;                 // any header value not 0
    float afHeader[16] = {};
    int32_t nHeaderNumber = 0;
    TrackingEntry aEntries[kTrackingEntries] = {};
};
static_assert(sizeof(TrackingBlock) == 4 + 64 + 4 + 20 * 72);

struct TrackingHold {
    int32_t nRemaining = 0;             // passes the held entry still stands in
    TrackingEntry entry = {};
};

struct TRACKING_PARAMETERS {
    TrackingBlock block;
    TrackingHold aHold[kTrackingEntries];
    // Each channel's copy of the entries in the scene draw's form; a draw
    // context points into its channel's until that channel's next pass.
    ArTrackingEntry aTables[4][kTrackingEntries];
};
