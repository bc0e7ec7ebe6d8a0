#pragma once
// The numbered file names of an animation. The pattern comes from caption
// data through the playout engine, so it is never handed to a printf: it is
// read here, and only one integer field (%d, %i or %u, with the flags
// "-+ 0", a width of at most two digits and no precision) and "%%" are
// accepted. Anything else (%s, %n, a second field, a lone % at the end)
// makes the pattern unusable and the load fails.

#include <cstdint>

#include "platform/CString.h"

// True with *pName set to the pattern expanded for nNumber; false (the
// name untouched) for a pattern outside the accepted form.
bool FormatAnimeFileName(const CString& strPattern, int32_t nNumber, CString* pName);
