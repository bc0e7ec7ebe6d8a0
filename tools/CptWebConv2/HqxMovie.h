#pragma once
// An HQX movie from existing image files, one frame per file, without any
// caption. The files are loaded one at a time into one frame buffer, so
// memory does not grow with their number.

#include <cstddef>
#include <functional>

#include "platform/CString.h"

// The i-th file of nCount (0 <= i < nCount), asked for in order; an empty
// path is a file that does not load.
using HQX_FRAME_FILE = std::function<CString(size_t i)>;

// nRate in hundredths of a frame per second (2997 and 5994 the NTSC
// rates). False when a file did not load or a frame was not written; a
// movie that was opened is then deleted.
bool WriteHqxMovieFromImages(const CString& strPath, int nRate, size_t nCount, const HQX_FRAME_FILE& file);
