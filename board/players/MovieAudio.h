#pragma once
// The movie player's sound: one sound file for each movie, read for every
// output frame or field in step with the movie's frames, made stereo, and
// mixed with a ramped volume into channels 0 and 1 of the channel's
// embedded audio (2 and 3 carry silence).
//
// The slots are the movie player's: its slot lock guards them against the
// step; the reads and outputs run on the copy thread. The target volume
// changes under the frame state's field-output lock.

#include <atomic>
#include <cstdint>

#include "board/players/SoundFile.h"

class CEngineManager;
class CMioThread;

class CAudio {
public:
    struct CAudioSlot : CSoundFileSlot {
        int32_t nPlayOnce = 0;
        int32_t nState = 0;
        uint32_t nDelay = 0;
    };

    explicit CAudio(CMioThread* pThread);
    CAudio(const CAudio&) = delete;
    CAudio& operator=(const CAudio&) = delete;
    virtual ~CAudio();

    // The sound of movie s from pszPath; an HRESULT (0x8999803A for a rate
    // other than 48 kHz).
    HRESULT Set(int32_t s, const char16_t* pszPath, uint32_t nDelay, int32_t nPlayOnce);
    void Clear(int32_t s);
    // The movie's frame p: where the sound is (called by the step).
    bool Seek(int32_t s, uint64_t p);
    HRESULT ReadFrameAudio(int32_t s, uint64_t nPosition, uint64_t nTime);
    HRESULT ReadFieldAudio(int32_t s, uint64_t nPosition, uint64_t nTime1, uint64_t nTime2);
    bool OutputAudio(int32_t s, uint64_t nTime, int32_t nPolarity);
    bool DiscardAudio(int32_t s, int32_t nPolarity);

    CAudioSlot& Slot(int32_t s) { return m_slots[s]; }
    bool HasReader(int32_t s) const { return m_slots[s].m_pJReader != nullptr; }
    void SetState(int32_t s, int32_t nState) { m_slots[s].nState = nState; }

    // Set under the field-output lock; read by the output of each field
    // or frame, which in progressive modes runs without it.
    std::atomic<float> m_fTargetVolume {1.0f};
    float m_fAppliedVolume = 1.0f;   // the copy thread's

private:
    CSoundFileTools Tools();
    HRESULT Read(int32_t s, uint64_t nTime1, uint64_t nTime2, bool bTwoFields);

    CAudioSlot m_slots[2];
    TMvSmartPtr<IMvFlexFileInformation3> m_pFileInformation;
    TMvSmartPtr<IMvPlayListCreator> m_pCreator;
    TMvSmartPtr<CEngineManager> m_pEngineManager;
    CMioThread* m_pThread;
};
