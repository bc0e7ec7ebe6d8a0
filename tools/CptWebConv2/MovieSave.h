#pragma once
// The movie save's road through the shared playout engine: the output
// name by extension, the frame-rate table, the frame size by caption
// format, and the file-output passes under the one movie lock of the
// process, between the file device's connect and disconnect.

#include <cstdint>

#include "platform/CString.h"

struct VYR_EVENT_INFO_W;
class ICptWebConv2MovieHost;

struct CPTWEBCONV2_MOVIE_NAME {
    CString strPath;        // what the file device is given
    int64_t nStartNumber = 0;
    int bGif = 0;           // ".gif" option 2: one animated file
};
CPTWEBCONV2_MOVIE_NAME MakeMovieOutputName(const CString& strPath, int nOpt);

struct CPTWEBCONV2_MOVIE_RATE {
    int64_t nOptionBits;
    int nFrameStep;
};
// The frame-rate code's option bits (16 more for ".avi" and ".gif") and step.
CPTWEBCONV2_MOVIE_RATE MovieRate(int nCode, const CString& strPath);

// The caption format (the event record's size code): frame size and the
// file device's output option.
void MovieFrameSize(int nSizeCode, int& nWidth, int& nHeight);
int64_t MovieDeviceOption(int nSizeCode);

// One pass of the Next/OA/Out stages into the file: 0 when it completed;
// otherwise the output file is ended and 1.
int RunFileOutputPass(ICptWebConv2MovieHost& host);

// 0 written, 1 failed. Only one runs at a time in the process.
int WriteMovieFile(ICptWebConv2MovieHost& host, const VYR_EVENT_INFO_W& info, const CString& strDatPath,
                   const CString& strPath, int nRate, int nQual, int nOpt, int nTrim, int x, int y, int w, int h,
                   int nSize, int nWidth, int nHeight, bool bContImage);
