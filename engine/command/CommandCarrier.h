#pragma once
// What the carrier-based commands share: the update record with one raised
// flag, and slants given in degrees.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kw::command {

// The update records are rows of int flags; the flag's index is its place.
// An index outside the row raises nothing.
template <class Record>
Record RaiseFlag(int nIndex)
{
    constexpr size_t kCount = sizeof(Record) / sizeof(int32_t);
    static_assert(sizeof(Record) == kCount * sizeof(int32_t));
    int32_t aFlags[kCount] = {};
    if (nIndex >= 0 && size_t(nIndex) < kCount) aFlags[nIndex] = 1;
    Record r;
    std::memcpy(&r, aFlags, sizeof r);
    return r;
}

// Slants are given in degrees; pi as the panel has always used it.
inline double SlantFromDegrees(double d) { return std::tan(d * 3.14159 / 180); }

} // namespace kw::command
