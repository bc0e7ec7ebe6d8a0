#pragma once
// The editor's output video object as the preview and capture dialogs use
// it: the playout engine's operations under their own names, with the
// engine's status, take, background and line numbers. The engine adapts
// itself to this interface; the dialogs ignore the answers unless a
// status is asked for. GUI thread only.

#include "platform/WinTypes.h"

class CKWFrameBuffer;
class QWidget;
struct VYR_EVENT_INFO;

// Next item (NextCheckStatus).
constexpr int statusEmpty = 0;
constexpr int statusLoading = 1;
constexpr int statusLoaded = 2;
constexpr int statusCancel = 3;
constexpr int statusLoadError = 4;
// Output area (OACheckStatus).
constexpr int statusOAClear = 0;
constexpr int statusOASet = 1;
constexpr int statusOAEffSetting = 2;
constexpr int statusOAEffSet = 3;
constexpr int statusOAPlay = 6;
constexpr int statusOATake = 7;
constexpr int statusOAAction = 8;
constexpr int statusOAPause = 9;
constexpr int statusOAWait = 16;
constexpr int statusOAError = 17;
constexpr int statusOACancel = 18;
// Out stage (OutCheckStatus).
constexpr int statusOutClear = 0;
constexpr int statusOutSet = 1;
constexpr int statusOutPlay = 2;
constexpr int statusOutTake = 3;
constexpr int statusOutEnd = 4;
constexpr int statusOutError = 5;
constexpr int statusOutCancel = 6;
// Take modes (OATake).
constexpr int takeNone = 0;
constexpr int takeOK = 1;
constexpr int takeCancel = 2;
constexpr int takePause = 3;
// Background modes (SetBackground).
constexpr int modeLinear = 0;
constexpr int modeBlack = 1;
constexpr int modeColor = 2;
constexpr int modeImage = 3;
// Capture lines (CaptureStart, CaptureLine).
constexpr int lineOutNon = 0;
constexpr int lineOA = 1;
constexpr int lineNext = 2;
constexpr int lineInNon = 0;
constexpr int line1 = 1;
constexpr int line2 = 2;
constexpr int line3 = 3;
constexpr int line4 = 4;

class CKwVideoPort {
public:
    virtual ~CKwVideoPort() = default;

    // Nonzero while the engine drives an output device.
    virtual BOOL IsConnected() = 0;
    // One attempt to connect to the output device; nonzero when connected.
    virtual BOOL Connect() = 0;
    // The engine's video output window, shown inside the preview; null
    // when the engine draws no window.
    virtual QWidget* GetOutputWindow() = 0;

    virtual int NextLoad(const VYR_EVENT_INFO* pInfo, const char16_t* pszPath) = 0;
    virtual int NextCheckStatus() = 0;
    virtual int NextCancel() = 0;
    virtual int NextClear() = 0;

    virtual int OASet() = 0;
    virtual int OAEffectSet() = 0;
    virtual int OAPlay(int n) = 0;
    virtual int OATake(int nTakeMode) = 0;
    virtual int OACancelReset() = 0;
    virtual int OAClear() = 0;
    virtual int OAImageClear() = 0;
    virtual int OAOutSet() = 0;
    virtual int OACheckStatus() = 0;

    virtual int OutPlay() = 0;
    virtual int OutClear() = 0;
    virtual bool OutCheckPlay() = 0;
    virtual int OutCheckStatus() = 0;

    // pData: the frame buffer for modeImage, else null.
    virtual int SetBackground(int nMode, CKWFrameBuffer* pData) = 0;
    virtual int PreviewRedraw() = 0;
    // The output window's new client rectangle.
    virtual int ChangeWindowSize(const RECT& rc) = 0;

    virtual int CaptureStart(int nOutLine, int nInLine) = 0;
    virtual int CaptureEnd() = 0;
    virtual int CaptureFreeze(int nField) = 0;
    virtual int CaptureImage(CKWFrameBuffer* pFrameBuffer) = 0;
    virtual int CaptureLine(int nInLine) = 0;
};
