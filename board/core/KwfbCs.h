#pragma once
// A plane: a frame buffer of the channel's size with its own lock, which
// callers and actions hold while they draw and the frame output while it
// uploads.

#include "platform/CriticalSection.h"
#include "raster/KWFrameBuffer.h"

class CKwfbCs : public CKWFrameBuffer, public CCriticalSection {
public:
    // Made cleared (transparent black) at nWidth x nHeight.
    CKwfbCs(LONG nWidth, LONG nHeight) : CKWFrameBuffer(nWidth, nHeight, 1) {}
    ~CKwfbCs() override = default;
};
