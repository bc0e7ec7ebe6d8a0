#pragma once
// One BGRA frame coded as the two JPEG 2000 field pictures (JP2 files in
// the caller's buffers) that an MXF frame stores. Keeps no state: any
// number of threads may code at once, each with its own object.

#include <cstdint>

#include "platform/WinTypes.h"

class CToshibaJ2KCtrl {
public:
    virtual ~CToshibaJ2KCtrl() = default;

    // pnLength1/2: the capacity on entry, the JP2 file's length on return.
    // A null pBuffer2 with capacity 0 codes field 1 only. Width and height
    // must be even. Q is the target PSNR of the one quality layer, in dB.
    static BOOL EncodeFrame(CToshibaJ2KCtrl* pEncoder, const uint8_t* pBGRA, uint32_t nWidth, uint32_t nHeight,
                            uint8_t* pBuffer1, int32_t* pnLength1, uint8_t* pBuffer2, int32_t* pnLength2, double dQ);
};
