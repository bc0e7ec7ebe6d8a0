#pragma once
// The caption kinds that the extension of an event's file name stands for,
// in one table that every reader of an event record looks them up in.

#include "platform/CString.h"
#include "system/base/VyrRecords.h"

struct VYR_EVENT_FILE_EXT {
    const char16_t* pszExt;  // with its dot, as the system writes it
    int nKind;
};

// ".SCD" 1 roll, ".ZOOM" 2 zoom, ".AND" 3 animation, ".LIK" 4 movie link,
// ".lm3d" 5 3D scene, ".lay" 6 layers, ".RCD" 7 recorder material, ".COMP"
// 8 composite; any other extension is a still picture, kind 0.
extern const VYR_EVENT_FILE_EXT g_VyrEventFileExts[8];

// The kind of an extension (dot included), compared without regard to case.
int VyrEventKindOfExt(const char16_t* pszExt);

// The event's file name: at most its first 40 characters, up to a NUL.
CString VyrEventFileName(const VYR_EVENT_INFO_W& info);

// The kind of the event's file by the extension of VyrEventFileName.
int VyrEventFileKind(const VYR_EVENT_INFO_W& info);

// The still picture beside a stored caption's ".DAT", by the caption's
// output format: 1 "-SD.tga", 2 and 3 "-HD.tga", 4 "-4K.tga", 5 "-8K.tga",
// any other ".tga".
const char16_t* VyrStillImageSuffix(int nFormat);
