#pragma once
// The rectangle fill of the canvas builders: guide lines and work-area
// bars are written straight into the 32-bit rows, never blended.

#include "platform/WinTypes.h"

class CKWFrameBuffer;

// A rectangle reaching left of or above the buffer is clipped, not moved;
// nothing is written when x or y lies at or beyond the buffer's far edge.
void FillRectFb(CKWFrameBuffer* pFb, DWORD dwColor, int x, int y, int nWidth, int nHeight);


// Re-created only when the size differs, so a rebuild of the same size
// reuses its memory; the pixels are left as they were (the caller writes
// every one). false when no memory was had.
bool FitFrameBuffer(CKWFrameBuffer& fb, LONG nWidth, LONG nHeight);
