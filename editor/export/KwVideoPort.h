#pragma once
// The editor's output video object as the preview and capture dialogs use
// it: the playout engine's operations under their own names, with the
// engine's status, take, background and line numbers. The engine adapts
// itself to this interface; the dialogs ignore the answers unless a
// status is asked for. GUI thread only.

#include "platform/WinTypes.h"
#include "system/playout/KwVideoBase.h"

class QWidget;

// The engine's status, take and line numbers, under the
// names the engine's interface gives them.
using enum CKwVideoBase::NextStatus;
using enum CKwVideoBase::OAStatus;
using enum CKwVideoBase::OutStatus;
using enum CKwVideoBase::TakeMode;
using enum CKwVideoBase::OutputLine;
using enum CKwVideoBase::InputLine;
// Background modes (SetBackground).
constexpr int modeLinear = 0;
constexpr int modeBlack = 1;
constexpr int modeColor = 2;
constexpr int modeImage = 3;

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
