#pragma once
// A stored floating-point value taken as a whole number, as a C cast takes
// it (the fraction dropped toward zero). A cast of a value whose whole part
// does not fit is undefined, and files hold any value, so every place a
// stored float becomes an integer converts through here and refuses what
// does not fit.

#include <cstdint>

// The whole part of v in n; false, with n untouched, when v is NaN or its
// whole part lies outside the int32_t range.
inline bool TruncToInt(double v, int32_t& n)
{
    // Both bounds are exact doubles; NaN fails both comparisons.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    n = static_cast<int32_t>(v);
    return true;
}
