#pragma once
// CKwOutputInterfaceVac3D: the board output whose captions are rendered as
// 3D scenes exactly as in the window output. The board set-up connects the
// renderer's channels to the board lines, so the rendered frames reach
// line 0 (on air) without passing through here; line 1 carries the next
// picture, which this class puts there itself: as a board plane, or for a
// 3840 x 2160 output on a board front whose driver is "DeckLink" or "NDI",
// as a packed frame handed to the front.
//
// A multi-channel output of one line with several layers shows the next
// pictures of all its layers composed into one on line 1; the sub-channel
// interfaces hand their pictures to the main interface's composition.
//
// Locks: as the window output (the 3D render lock, then the timer-display
// lock). Line-1 puts come from the engine's threads one at a time, so the
// packer's one buffer needs no lock.

#include <cstdint>
#include <mutex>
#include <string>

#include "raster/KWFrameBuffer.h"
#include "system/output/KwOutputInterfaceVacBase.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/VyrAudioCtrlVac.h"
#include "system/output/YuvPacker.h"

class CKwOutputInterfaceVac3D : public CKwOutputInterfaceWnd, public CKwOutputInterfaceVacBase {
public:
    CKwOutputInterfaceVac3D(int& nLogLevel, int& nLogFlush);
    ~CKwOutputInterfaceVac3D() override;

    int SetEnableMovieAudio(int bEnable, int bApply) override;
    CVyrAudioCtrl* GetAudioCtrl() override;
    void SetAudioDelayMode(int nMode) override;
    int64_t Open(uint32_t dwFormat, uint32_t dwMulti, HWND hWnd1, HWND hWnd2, HWND hWnd3, HWND hWnd4) override;
    int64_t OpenMultiChannelSub(uint32_t dwFormat, uint32_t dwMulti, CKwOutputInterface* pMain) override;
    void Close() override;
    int CaptureStart(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage) override;
    int CaptureEnd(int nOutputLine, int nInputLine) override;
    int CaptureLine(int nOutputLine, int nInputLine) override;
    int CaptureFreeze(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage, int bField) override;
    int CaptureUnFreeze(int nOutputLine, int nInputLine) override;
    int CaptureImage(int nOutputLine, int nInputLine, CKWFrameBuffer* pImage) override;
    int SetBackground(int nMode, uint32_t dwColor, CKWFrameBuffer* pImage) override;
    int WaitFrames(int nFrames) override;
    int SetEffectAudio(int bOn, int nVolume) override;
    int ClearEffectAudio(int bKeep) override;
    int InstantPut(int nLine, CKWFrameBuffer* pImage) override;
    int PutOutputImage(int nLine, CKWFrameBuffer* pImage) override;
    int PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2) override;
    int Set3DScene(const char16_t* pszPath, CKWFrameBuffer* pImage, int bKeepSounds, int nVolume) override;
    int Play3DScene(int nMode) override;
    // Two rendered frames while playing outside request-draw, else 10 ms;
    // then the calling thread's waiting messages. 0.
    int64_t WaitNextFrame(int bFlag) override;
    int64_t OpenOutputFile() override { return 0; }
    int64_t CloseOutputFile() override { return 0; }

    // 0 or more is taken as given, a negative value takes the board's
    // buffer count. Reaches the audio control at the next
    // SetAudioDelayMode(1).
    void SetAudioDelayFrame(int nFrames);
    int GetAudioDelayFrame() const { return m_nAudioDelayFrames; }

    // Line 1 of the board: a packed frame at 4K on the packed drivers,
    // else plane 0 of the line.
    void PutLine1(CKWFrameBuffer* pImage);
    void ClearLine1();
    // Called on the main interface: the layer's next pictures (a null or
    // empty picture empties the layer) and all layers composed onto line 1.
    // Each layer's engine calls it from its own output thread: one at a
    // time, under the compose lock.
    void ComposeNext(int nLayer, CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2);
    std::mutex& GetComposeLock() { return m_csCompose; }

    CKwOutputInterfaceVac3D* GetMainInterface() const { return m_pMainInterface; }
    CKWFrameBuffer* GetComposeImage() { return &m_fbCompose; }
    const CYuvPacker& GetPacker() const { return m_Packer; }

    static uint64_t OnTimerCounterClock(void* pContext);

protected:
    // The board front's driver name; tests answer another board's.
    virtual std::u16string GetBoardDriverName() const;

private:
    static constexpr int kLayers = 4;
    static constexpr int kOutputEntry = 21;   // compose code of the renderer's output

    // The 2D-effect priming of the window output, then the picture on air.
    void PrimeEffectPath(CKWFrameBuffer* pOnAir);
    // Replaces the second compose entry of board line k.
    void SetSecondEntry(int nLine, int nCode);
    // The front's packed frame of line 1; a refusal is logged once per
    // output.
    void SendPacked(unsigned char** ppFrame);
    // 0 plane, 1 v210, 2 PA16.
    int Line1Packing() const;
    CVyrAudioCtrlVac* AudioInUse() const { return m_pAudioCtrlInUse; }

    CKwOutputInterfaceVac3D* m_pMainInterface = nullptr;
    std::mutex m_csCompose;   // guards the compose, fill and second pictures and their flags
    CKWFrameBuffer m_fbCompose;
    CKWFrameBuffer m_fbFill[kLayers];
    CKWFrameBuffer m_fbSecond[kLayers];
    int32_t m_bFillEmpty[kLayers] = {1, 1, 1, 1};
    int32_t m_bSecondEmpty[kLayers] = {1, 1, 1, 1};
    CVyrAudioCtrlVac m_AudioCtrl;
    CVyrAudioCtrlVac* m_pAudioCtrlInUse = nullptr;
    int32_t m_nAudioDelayFrames = 0;
    CYuvPacker m_Packer;
    int32_t m_bRefusalLogged = 0;
};
