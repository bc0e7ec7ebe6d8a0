#pragma once
// The output controls of the render library 2: each shows the pictures of
// up to four render controls (place 0 on top) on a board line (HW), in a
// window (preview) or in a caller's buffer (capture). The three kinds
// share the renderer's 12 output places and are given back through
// CLumora3DRender2::ReleaseOutputCtrl, which tells them apart by their
// dynamic type; they have no virtual destructor of their own.
//
// Init, Release, SetBGTexture and SetFGTexture wait for the renderer's
// make thread, SetWaveformBG and Capture for its drawing side, all without
// a time limit.

#include <cstdint>

class CVyr3DR2_RenderCtrl;
class CVyrFrameCtrl;
struct HWND__;
using HWND = HWND__*;

class CVyr3DR2_OutputCtrl {
public:
    virtual int Init() = 0;
    virtual int Release() = 0;
    // 1; the capture output does nothing and answers 0.
    virtual int EnableDraw(int bOn) = 0;
    // 0 for a place outside 0 to 3.
    virtual int AttachRender(CVyr3DR2_RenderCtrl* pRender, int nPlace) = 0;
    // 0 when the render control is in no place.
    virtual int DetachRender(CVyr3DR2_RenderCtrl* pRender) = 0;
    virtual void SetShowFPS(int bOn) = 0;
    // Frames per second, measured over every 60 frames.
    virtual float GetFPS() = 0;

protected:
    ~CVyr3DR2_OutputCtrl() = default;
};

class CVyr3DR2_HWCtrl : public CVyr3DR2_OutputCtrl {
public:
    // Not owned; the frame size follows the line's format.
    virtual void SetVyrFrameCtrl(CVyrFrameCtrl* pFrameCtrl) = 0;
    // Inputs 0 to 9; others are ignored.
    virtual void EnableInputSDI(int nInput, int bOn) = 0;
    virtual void SetCvk(int bOn) = 0;
    // The level (0 to 1) becomes linear light by the hybrid log-gamma
    // curve with the current coefficients.
    virtual void shvhdr_SetHdr(int bHlg, float fLevel, int bBt2020) = 0;
    virtual void shvhdr_SetCoefficient_ABC(float a, float b, float c) = 0;
    virtual void shvhdr_SetCoefficient_R(float r) = 0;

protected:
    ~CVyr3DR2_HWCtrl() = default;
};

class CVyr3DR2_PreviewCtrl : public CVyr3DR2_OutputCtrl {
public:
    virtual void SetWindow(HWND hWnd) = 0;
    virtual void Start() = 0;
    virtual void SetSync(int bOn) = 0;
    virtual void EnableDrawGuide(int32_t nGuides) = 0;
    virtual void ChangeBGColor(float r, float g, float b, float a) = 0;
    // Rows top line first, 3 bytes a pixel for 24 bits, else 4; 1.
    virtual int SetBGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits) = 0;
    virtual int SetFGTexture(uint8_t* pPixels, int nWidth, int nHeight, int nBits) = 0;
    virtual void SetBGSwitch(int bOn) = 0;
    virtual void SetFGSwitch(int bOn) = 0;
    virtual void SetCvk(int bOn) = 0;
    virtual void SetWaveformWindow(HWND hWnd) = 0;
    virtual void SetWaveformSwitch(int bOn) = 0;
    virtual void SetWaveformBG(uint8_t* pPixels, int nWidth, int nHeight) = 0;
    virtual void SetWaveformPattern(int nPattern) = 0;
    virtual void SetWaveformDrawStep(int nStep) = 0;
    virtual void SetWaveformBright(int nBright) = 0;
    // Every n-th frame; below 1 counts as 1. 1.
    virtual int SetSkipFrame(int n) = 0;

protected:
    ~CVyr3DR2_PreviewCtrl() = default;
};

class CVyr3DR2_CaptureCtrl : public CVyr3DR2_OutputCtrl {
public:
    // The next frame into the buffer (BGRA, nWidth x nHeight, top line
    // first); returns when it is there.
    virtual void Capture(uint8_t* pBuffer, int nWidth, int nHeight) = 0;

protected:
    ~CVyr3DR2_CaptureCtrl() = default;
};
