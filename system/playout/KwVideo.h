#pragma once
// The playout engine. For now only its static helpers: a stored caption's
// kind from its event record, and the multi-line option word.

#include <cstddef>

#include "platform/WinTypes.h"
#include "system/base/VyrRecords.h"

class CKwVideo {
public:
    // The caption kind of the event's file: 1 roll, 2 zoom, 3 animation,
    // 4 movie link, 5 3D scene, 6 layered, 8 composite, 0 a still picture.
    // The engine plays recorder material as a still picture, so 7 is never
    // answered.
    static int GetEventPathType(const VYR_EVENT_INFO_W* pInfo);
    // Splits the event's file name (at most 40 characters) into drive,
    // folder, base name and extension, each cut to the size given in
    // characters; a null buffer is not written. All four are empty when one
    // part does not fit its buffer.
    static void SplitEventPath(const VYR_EVENT_INFO_W* pInfo, char16_t* pDrive, size_t nDrive, char16_t* pDir,
                               size_t nDir, char16_t* pFname, size_t nFname, char16_t* pExt, size_t nExt);
    // Splits a multi-line option word: mode (bits 0-3); with mode 0 the
    // other four are 1. Otherwise line (bits 4-7) and layer (bits 8-11) are
    // 1 to 4 for field values 0 to 3, lines (bits 12-15) and layers per line
    // (bits 16-19) 1 to 4 for field values 1 to 4; any other field value
    // gives 0, which the connect refuses.
    static void SplietMultiOption(DWORD dwOption, int& nMode, int& nLine, int& nLayer, int& nMaxLines,
                                  int& nMaxLayers);
};
