#pragma once
// Shared by the image-output tests and their receiving program.

#include <cstdint>

#include "raster/KWFrameBuffer.h"

namespace kwtest {

// FNV-1a over the pixel bytes; 0 for a buffer without pixels.
inline uint64_t FrameHash(const CKWFrameBuffer& fb)
{
    if (fb.IsBuffer()) return 0;
    uint64_t h = 1469598103934665603ull;
    const BYTE* p = fb.GetBufferByte();
    for (DWORD i = 0; i < fb.GetSize(); ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace kwtest
