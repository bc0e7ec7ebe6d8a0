#pragma once
// The C run-time's _wtoi, always in the "C" locale: leading white space,
// an optional sign and decimal digits; 0 when there are none, and the
// value held at INT_MIN or INT_MAX when it would overflow.

#include "platform/CrtNumbers.h"

inline int VyrTextToInt(const char16_t* psz) { return _wtoi(psz); }
