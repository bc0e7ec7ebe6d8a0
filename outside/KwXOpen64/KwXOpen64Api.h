#pragma once
// The entry points of the writer library KwXOpen64 for Matrox AVI and XDCAM
// MXF files, loaded by name at run time (system/output/KwOutputSaveImage).
// The library holds its one open file itself: no call passes a handle.
// Frames are 1920 x 1080 pixels of four bytes (B, G, R, key), rows top
// down; the writer checks that size before it opens a file.
//
// The vendors' own formats are not matched byte for byte: a Matrox AVI is
// written as an AVI of Ut Video frames with key, an XDCAM file through
// FFmpeg's MXF muxer. Non-zero answers are success.

#include <cstdint>

extern "C" {
using KWXOPEN_INIT = int (*)(int nOption);
using KWXOPEN_CLOSE = int (*)();
// Format 0: Matrox AVI; 2: XDCAM HD 4:2:2 MXF. Paths are UTF-16, ended by 0;
// pszAudio1 may be null or empty. The values 0, 1 and 250 the writer passes
// are kept for the caller and unused.
using KWXOPEN_OPENWRITE = int (*)(const char16_t* pszPath, int nValue1, int nValue2, int nValue3, int nFormat,
                                  int nHours, int nMinutes, int nSeconds, int nFrames, const char16_t* pszAudio1,
                                  int nAudioDelay);
using KWXOPEN_WRITEFRAME = int (*)(const uint8_t* pFrame, int nFrameNumber, int nOption);
using KWXOPEN_CLOSEWRITE = int (*)();
}

constexpr int kKwXOpenFrameWidth = 1920;
constexpr int kKwXOpenFrameHeight = 1080;
