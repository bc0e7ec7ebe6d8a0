#pragma once
// CVyrFrameCtrl: one board line as the hardware output of the render
// library 2 sees it. The system library implements it and hands it to the
// renderer; the renderer takes its drawing size from the output width and
// height, puts out two buffers per frame when the output device is 2 or
// 3, hands each rendered frame to OutputBuffer and fetches input frames
// through InputBuffer. The renderer binds the operations by slot, so their
// order is part of the interface.
//
// Implementations are deleted through their own classes: the interface
// has no virtual destructor.

#include <cstdint>

class CVyrFrameCtrl {
public:
    virtual int GetOutputWidth() = 0;
    virtual int GetOutputHeight() = 0;
    virtual int GetOutputDevice() = 0;
    virtual int GetOutputFieldOrder() = 0;
    virtual int GetOutputOption() = 0;
    virtual int GetOutputImageWidth() = 0;
    virtual int GetOutputImageHeight() = 0;
    virtual int GetOutputBufferMax() = 0;
    // Takes one rendered frame for the line's on-air channel.
    virtual int64_t OutputBuffer(const unsigned char* pFrame) = 0;
    virtual bool IsInputEnable(int nInput) = 0;
    virtual int GetInputCount() = 0;
    virtual int GetInputWidth() = 0;
    virtual int GetInputHeight() = 0;
    // With 0 the renderer keeps the alpha of the captured inputs.
    virtual int GetInputSingle() = 0;
    virtual int GetInputFieldOrder() = 0;
    virtual int GetInputOption() = 0;
    virtual int GetInputImageWidth() = 0;
    virtual int GetInputImageHeight() = 0;
    // The newest captured frame of the input, or null.
    virtual unsigned char* InputBuffer(int nInput) = 0;

protected:
    ~CVyrFrameCtrl() = default;
};
