#pragma once
// CVyrAudioCtrlPC: the audio control of the window outputs. One line
// (line 0) of 100 slots, each holding a whole 48 kHz 16- or 24-bit mono or
// stereo PCM WAV in memory; one sound plays at a time on the computer's
// sound output, opened by Play and closed by Stop, by the next Play, or
// when GetPlayingIndex notices the end.
//
// The volume (-100 to 100, tenths of a decibel) is applied: the samples go
// to the output scaled by its gain, saturating at full scale; 0 leaves them
// as they are. The level meter reads the stored samples.
//
// The lock guards the output, the playing slot and the written length
// (Play, Stop, GetPlayingIndex, GetNowVolume take it). Standby, Clear,
// ClearAll and GetLength do not: callers do not clear a slot from one
// thread while another plays it.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/CString.h"
#include "platform/WaveFormat.h"
#include "system/output/VyrAudioCtrl.h"

class IKwAudioSink;

class CVyrAudioCtrlPC : public CVyrAudioCtrl {
public:
    CVyrAudioCtrlPC();
    ~CVyrAudioCtrlPC();
    CVyrAudioCtrlPC(const CVyrAudioCtrlPC&) = delete;
    CVyrAudioCtrlPC& operator=(const CVyrAudioCtrlPC&) = delete;

    int GetLineCount() override { return 1; }
    int Standby(int nLine, const char16_t* pszPath) override;
    void ClearAll(int nLine) override;
    void Clear(int nLine, int nIndex) override;
    void SetEnable(int nLine, int bEnable) override;
    // 1, or 0 for a volume outside -100 to 100; enables the control.
    int SetVolume(int nLine, int nVolume) override;
    int Play(int nLine, int nIndex, uint32_t nStart) override;
    void Stop(int nLine) override;
    int GetLength(int nLine, int nIndex) override;
    int GetPlayingIndex(int nLine) override;
    int GetNowVolume(int nLine) override;

private:
    struct CSlot {
        CString strName;                  // empty when free
        std::unique_ptr<uint8_t[]> pData;
        uint32_t nSize = 0;
        WAVEFORMATEX format {};
    };
    void EmptySlot(CSlot& slot);
    void StopLocked();

    CSlot m_slots[kAudioSlotCount];
    std::mutex m_cs;
    int32_t m_nPlaying = -1;
    uint32_t m_nWritten = 0;              // bytes handed to the output by the last Play
    uint32_t m_nStartOffset = 0;          // where in the slot's data that Play began
    std::unique_ptr<IKwAudioSink> m_pSink;
    int32_t m_nVolume = 0;
    int32_t m_bEnable = 1;
};
