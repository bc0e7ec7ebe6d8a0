#pragma once
// How far two renderers' pictures of one caption lie apart, as composited:
// alpha, and each colour times alpha. GL keeps colours multiplied by alpha
// in 8 bits, so a straight colour read back at a low alpha carries that
// rounding magnified; the comparison is made where GL holds the value.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "raster/KWFrameBuffer.h"

// The largest difference of a channel; *pWhere names its pixel and values.
inline int KwWorstCompositedDifference(const CKWFrameBuffer& x, const CKWFrameBuffer& y, std::string* pWhere)
{
    const auto composited = [](DWORD c, int b) {
        const int a = int(c >> 24), v = int((c >> b) & 0xFF);
        return b == 24 ? a : (v * a + 127) / 255;
    };
    int nWorst = 0;
    const int w = int(x.GetWidth());
    for (size_t i = 0; i < size_t(w) * x.GetHeight(); ++i)
        for (int b = 0; b < 32; b += 8) {
            const int d = std::abs(composited(x.GetBufferDWord()[i], b) - composited(y.GetBufferDWord()[i], b));
            if (d <= nWorst) continue;
            nWorst = d;
            char sz[96];
            std::snprintf(sz, sizeof(sz), "at %d,%d: %08X against %08X", int(i) % w, int(i) / w,
                          unsigned(x.GetBufferDWord()[i]), unsigned(y.GetBufferDWord()[i]));
            *pWhere = sz;
        }
    return nWorst;
}
