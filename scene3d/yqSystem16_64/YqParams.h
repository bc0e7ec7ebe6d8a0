#pragma once
// The records a 3D server's caller hands over: the parameter block the
// server copies at creation, its channel records, and the parameter record
// of a memory renderer. Their layouts are fixed; reserved bytes are kept
// and never read.

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

struct HWND__;
using HWND = HWND__*;

// One output or input channel: the plug-in (a NUL-terminated name, or
// null) and the value handed to it unchanged.
struct YQ_CHANNEL_RECORD {
    int32_t nKind; // output: 1 flips the picture when mapped into a target image
    uint8_t reserved[12];
    const char* pszPlugin;
    intptr_t nPluginValue;
};
static_assert(sizeof(YQ_CHANNEL_RECORD) == 32);
static_assert(offsetof(YQ_CHANNEL_RECORD, pszPlugin) == 16);
static_assert(offsetof(YQ_CHANNEL_RECORD, nPluginValue) == 24);

struct YQ_SYSTEM_PARAMS {
    uint8_t reserved0[8];
    HWND hWnd;
    int32_t nWidth;
    int32_t nHeight;
    float fDisplayValue;
    uint8_t reserved28[4];
    char szLogFile[256];
    void (*pfnLogCallback)(const char* pszLine);
    uint8_t reserved296[8];
    char szSystemFile[256];
    YQ_CHANNEL_RECORD outputs[16];
    YQ_CHANNEL_RECORD inputs[16];
    uint8_t vrCameraSettings[32];
};
static_assert(sizeof(YQ_SYSTEM_PARAMS) == 1616);
static_assert(offsetof(YQ_SYSTEM_PARAMS, hWnd) == 8);
static_assert(offsetof(YQ_SYSTEM_PARAMS, nWidth) == 16);
static_assert(offsetof(YQ_SYSTEM_PARAMS, fDisplayValue) == 24);
static_assert(offsetof(YQ_SYSTEM_PARAMS, szLogFile) == 32);
static_assert(offsetof(YQ_SYSTEM_PARAMS, pfnLogCallback) == 288);
static_assert(offsetof(YQ_SYSTEM_PARAMS, szSystemFile) == 304);
static_assert(offsetof(YQ_SYSTEM_PARAMS, outputs) == 560);
static_assert(offsetof(YQ_SYSTEM_PARAMS, inputs) == 1072);
static_assert(offsetof(YQ_SYSTEM_PARAMS, vrCameraSettings) == 1584);

class CKwEvent;

// What a memory renderer's frame callback is handed: the renderer's
// record, the capture index (mode 0) or capture frame counter (mode 1),
// and the frame's address in the capture buffer.
struct YQ_MR_FRAME {
    void* pRecord;
    int32_t nIndex;
    void* pFrame;
};

struct YQ_MR_PARAMS {
    int32_t nWidth;
    int32_t nHeight;
    uint8_t* pCaptureBuffer;
    int32_t nCapacity; // frames
    int32_t reserved20;
    float fA, fB, fC, fD, fE;
    int32_t nSamples;
    int32_t nFlags; // low 4 bits: capture mode (0 sequence, 1 single buffer); bit 16: bind at the capture index
    int32_t reserved52;
    CKwEvent* pDoneEvent;
    void (*pfnFrame)(const YQ_MR_FRAME* pFrame);
};
static_assert(sizeof(YQ_MR_PARAMS) == 72);
static_assert(offsetof(YQ_MR_PARAMS, fA) == 24);
static_assert(offsetof(YQ_MR_PARAMS, fE) == 40);
static_assert(offsetof(YQ_MR_PARAMS, nSamples) == 44);
static_assert(offsetof(YQ_MR_PARAMS, nFlags) == 48);
static_assert(offsetof(YQ_MR_PARAMS, pDoneEvent) == 56);
static_assert(offsetof(YQ_MR_PARAMS, pfnFrame) == 64);
