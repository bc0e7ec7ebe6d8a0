#pragma once
// The rounding the figures, decorations and angle helpers share: half away
// from zero, trunc(v + 0.5) above 0 and trunc(v - 0.5) otherwise.
//
// Values beyond the int range (sizes read from stored records can be that
// large once scaled) saturate, so the answer is always defined; a NaN gives 0.

#include <climits>

inline int RoundHalfAway(double v)
{
    const double r = v > 0 ? v + 0.5 : v - 0.5;
    if (!(r > double(INT_MIN) - 1.0)) return r < 0 ? INT_MIN : 0;
    if (!(r < double(INT_MAX) + 1.0)) return INT_MAX;
    return static_cast<int>(r);
}
