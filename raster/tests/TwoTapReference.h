#pragma once
// The two-tap filter of a picture lying a fraction of a pixel on, as plain
// per-pixel code for the tests: pixel c0 blended with the next one, c1, at
// the weight w of c1's (0 to 256), two channels a multiply, each rounded
// to nearest.

#include <cstdint>

inline uint32_t RefTwoTap(uint32_t c0, uint32_t c1, uint32_t w)
{
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((c0 & 0xFF00FFu) * iw + (c1 & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((c0 >> 8) & 0xFF00FFu) * iw + ((c1 >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}
