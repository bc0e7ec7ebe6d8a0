#pragma once
// CVacLineCtrl: one output line of the output manager as the board sees
// it. To the render library 2 it is the line's frame control: the sizes
// and formats of the output and the inputs, every rendered frame for the
// on-air channel, the captured input frames. It also keeps the line's next
// picture (up to four layer pictures composed for the next channel and the
// next window), plays the board sounds of the line's two audio channels,
// captures an input picture and waits for board frames.
//
// The manager writes the public fields right after construction, before
// the line is handed to anyone, and leaves them alone afterwards. No lock
// of its own: OutputBuffer and InputBuffer run on the renderer's hardware
// thread, the next-picture operations under the direct output control's
// lock, the sounds on the scene audio controls' threads, and each of
// these touches only its own fields.
//
// Deleted through CLogWrite: CVyrFrameCtrl has no virtual destructor.

#include <cstdint>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"
#include "system/output/LogWrite.h"
#include "system/output/YuvPacker.h"

namespace ovrin::plumo {

class CPlumo3D_Main;
class CPlumo3D_HWCtrl;
class CPlumoVac;

class CVacLineCtrl : public CVyrFrameCtrl, public CLogWrite {
public:
    static constexpr int kLayers = 4;
    static constexpr int kAudioChannels = 2;
    static constexpr int kSoundSlots = 100;

    CVacLineCtrl();
    ~CVacLineCtrl() override;
    CVacLineCtrl(const CVacLineCtrl&) = delete;
    CVacLineCtrl& operator=(const CVacLineCtrl&) = delete;

    int GetOutputWidth() override { return m_nOutputWidth; }
    int GetOutputHeight() override { return m_nOutputHeight; }
    // 0 the board's own output path, 1 "X.mio", 2 "DeckLink", 3 "NDI".
    int GetOutputDevice() override { return m_nOutputDevice; }
    int GetOutputFieldOrder() override { return m_nOutputFieldOrder; }
    int GetOutputOption() override { return m_nOutputOption; }
    int GetOutputImageWidth() override { return m_nOutputImageWidth; }
    int GetOutputImageHeight() override { return m_nOutputImageHeight; }
    int GetOutputBufferMax() override { return m_nBufferMax; }
    // One rendered frame of output width × height pixels for the on-air
    // channel; O(1): ten pixels are read, and a line is written only when
    // a channel's black state changes. Always 0.
    int64_t OutputBuffer(const unsigned char* pFrame) override;
    bool IsInputEnable(int nInput) override { return nInput >= 0 && nInput < m_nInputCount; }
    int GetInputCount() override { return m_nInputCount; }
    int GetInputWidth() override { return m_nInputWidth; }
    int GetInputHeight() override { return m_nInputHeight; }
    int GetInputSingle() override { return m_nInputSingle; }
    int GetInputFieldOrder() override { return m_nInputFieldOrder; }
    int GetInputOption() override { return m_nInputOption; }
    int GetInputImageWidth() override { return m_nInputImageWidth; }
    int GetInputImageHeight() override { return m_nInputImageHeight; }
    unsigned char* InputBuffer(int nInput) override;

    // Sets (a picture) or clears (null) the next picture of layer 0 to 3
    // and sends the composed next picture out; 1 for another layer.
    int64_t OutputBufferNextLayer(int nLayer, CKWFrameBuffer* pPicture);
    // Clears the on-air channel's 3D queue when the layer is the only one
    // in use; 1 for a layer out of range or not in use.
    int64_t OutputBufferReset(int nLayer);
    // Input 1 of the board into pOut, which is re-made at the output size.
    int64_t CaptureImage(InputLine nLine, int nField, CKWFrameBuffer* pOut);
    CKWFrameBuffer* GetNextLayerBuffer(int nLayer);
    int GetOaChannel() const { return m_nOaChannel; }
    int GetNextChannel() const { return m_nNextChannel; }
    void ChangeHwBackground(BackgroundType nType);
    void WaitFrames(int nFrames);
    // The wait of a line that may be null: without one, frames × 33 ms.
    static void WaitFrames(CVacLineCtrl* pLine, int nFrames);

    // Channel 0 or 1 of the line; slot 0 to 99.
    int AudioStandby(int nChannel, const char16_t* pszFile, int nDelay);
    void AudioClear(int nChannel, int nSlot);
    void AudioSetEnable(int nChannel, bool bEnable);
    // In tenths of a decibel.
    void AudioSetVolume(int nChannel, int nVolume);
    void AudioMute(int nChannel);
    bool AudioPlay(int nChannel, int nSlot);
    void AudioStop(int nChannel);
    // Milliseconds at 29.97 frames a second, delay included, rounded up.
    int AudioGetLength(int nChannel, int nSlot);
    int AudioGetPlayNo(int nChannel);

    // 1 the whole frame black (all ten samples 0), 2 the even field (the
    // sample rows), 3 the odd field (the rows below), 0 otherwise; also 0
    // for a frame too small to hold the samples.
    static int BlankTest(const unsigned char* pFrame, int nWidth, int nHeight);

    // The line's settings; see the class comment.
    CPlumo3D_Main* m_p3DMain = nullptr;
    CPlumo3D_HWCtrl* m_pHWCtrl = nullptr;
    CPlumoVac* m_pVac = nullptr;
    HWND m_hNextWnd = nullptr;
    int32_t m_nOaChannel = -1;
    int32_t m_nNextChannel = -1;
    int32_t m_nOutputWidth = 0;
    int32_t m_nOutputHeight = 0;
    int32_t m_nOutputDevice = 0;
    int32_t m_nOutputFieldOrder = 0;
    int32_t m_nOutputOption = 0;
    int32_t m_nOutputImageWidth = 0;
    int32_t m_nOutputImageHeight = 0;
    int32_t m_nBufferMax = 0;
    const unsigned char* m_pLastOutputFrame = nullptr;
    bool m_bLayerUse[kLayers] = {false, false, false, false};
    CKWFrameBuffer m_fbNext;
    CKWFrameBuffer m_fbSpare;
    CKWFrameBuffer m_fbNextLayer[kLayers];
    int32_t m_nAudioChannel[kAudioChannels] = {-1, -1};
    bool m_bAudioEnable[kAudioChannels] = {true, true};
    float m_fAudioGain[kAudioChannels] = {1.0f, 1.0f};
    CString m_strSoundName[kAudioChannels][kSoundSlots];
    int32_t m_nSoundDelay[kAudioChannels][kSoundSlots];
    int32_t m_nPlayingSound[kAudioChannels] = {-1, -1};
    int32_t m_nBlackState[4] = {0, 0, 0, 0};
    int32_t m_nInputCount = 0;
    int32_t m_nInputWidth = 0;
    int32_t m_nInputHeight = 0;
    int32_t m_nInputSingle = 0;
    int32_t m_nInputFieldOrder = 0;
    int32_t m_nInputOption = 0;
    int32_t m_nInputImageWidth = 0;
    int32_t m_nInputImageHeight = 0;
    int32_t m_nInputChannel[2] = {-1, -1};
    CYuvPacker m_packer;

private:
    bool AudioOk(int nChannel) const { return m_pVac && nChannel >= 0 && nChannel < kAudioChannels; }
    bool SlotOk(int nSlot) const { return nSlot >= 0 && nSlot < kSoundSlots; }
    void RefreshNext();
    void ComposeNext();
};

} // namespace ovrin::plumo
