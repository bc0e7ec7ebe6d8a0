#pragma once
// The copy of a rectangle into a target plane by field, shared by every
// action that draws: selector 2 writes every line, 0 only the even target
// lines, 1 only the odd ones. Pixels go unchanged (no blending), under the
// target's lock, and the rows written are reported to the target.
//
// Both rectangles are clipped to both buffers first, so a rectangle that
// reaches past either buffer writes only what lies inside; the lines kept
// are then chosen by the parity of their target row.

#include <cstdint>

class CKWFrameBuffer;
class CKwfbCs;

// True when at least one line was written.
bool FieldCopy(CKwfbCs* pTarget, const CKWFrameBuffer* pSource, int32_t sx, int32_t sy, int32_t w, int32_t h,
               int32_t dx, int32_t dy, int32_t nSelector);
