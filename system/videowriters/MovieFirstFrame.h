#pragma once
// First frames of movie events, ".mov" files read over the movie host.

#include "platform/CString.h"
#include "raster/KWFrameBuffer.h"

// 0 loaded into fb; 1 no such file (fb untouched); 2 neither ".avi" nor
// ".mov" in any case (fb emptied); 3 the movie cannot be opened or has no
// frames or size (fb emptied).
int LoadMovieFirstFrame(const CString& strPath, CKWFrameBuffer& fb);
