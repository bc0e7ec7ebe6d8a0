#pragma once
// CVyrAudioCtrl: an audio control as the 3D scenes and the output side
// share it. Each audio line (channel) has 100 slots (0 to 99); a sound is
// loaded into a free slot (Standby answers its number), played from it,
// stopped per line and cleared. An operation on a line or slot out of
// range does nothing and answers its failure value (-1 for Standby and
// GetPlayingIndex, else 0).
//
// The operations keep their slot order: a scene plays the sounds of its
// takes on whichever control the output side hands it, so both libraries
// call through the same table. Owners hold the concrete class they chose;
// the destructor is protected and not virtual, so an owner cannot delete
// one through this interface.

#include <cstdint>

class CVyrAudioCtrl {
public:
    virtual int GetLineCount() = 0;
    virtual int Standby(int nLine, const char16_t* pszPath) = 0;
    virtual void ClearAll(int nLine) = 0;
    virtual void Clear(int nLine, int nIndex) = 0;
    virtual void SetEnable(int nLine, int bEnable) = 0;
    virtual int SetVolume(int nLine, int nVolume) = 0;
    // nStart in milliseconds. 1 started, 0 failed.
    virtual int Play(int nLine, int nIndex, uint32_t nStart) = 0;
    virtual void Stop(int nLine) = 0;
    // Milliseconds; 0 for an empty slot.
    virtual int GetLength(int nLine, int nIndex) = 0;
    virtual int GetPlayingIndex(int nLine) = 0;
    // The level now: right × 1000 + left, each 0 to 999.
    virtual int GetNowVolume(int nLine) = 0;

protected:
    CVyrAudioCtrl() = default;
    ~CVyrAudioCtrl() = default;
    CVyrAudioCtrl(const CVyrAudioCtrl&) = default;
    CVyrAudioCtrl& operator=(const CVyrAudioCtrl&) = default;
};

constexpr int kAudioSlotCount = 100;
