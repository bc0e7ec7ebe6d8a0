#pragma once
// The channel's sound player: two tracks of ten sounds each. A track
// plays one sound at a time on its own stereo pair of the channel's
// embedded audio (track 0 channels 0 and 1, track 1 channels 2 and 3) with
// its own ramped volume; a started sound waits as the track's next sound
// until its start frame and then takes the track over.
//
// The exports run on the callers' threads and change the slots and the
// track entries under the frame state's layer-preparation lock; the step,
// the reads and the output run on the copy thread and hold the same lock
// while they touch them (the reads are called with it held). The target
// volumes change under the field-output lock.

#include <atomic>
#include <cstdint>

#include "board/players/AudioOutputSettings.h"
#include "board/players/SoundFile.h"
#include "platform/WinTypes.h"

class CBoardConfigManager;
class CEngineManager;
class CMioThread;

class CSound : public CAudioOutputSettings {
public:
    static constexpr int32_t kTracks = 2;
    static constexpr int32_t kSounds = 10;

    struct CSoundSlot : CSoundFileSlot {
        int32_t nState = 0;          // 0 waiting or disabled, 1 playing, 2 ended
        int32_t nPlayCount = 0;      // 0 endless
        int32_t nStopRequest = 0;
        int32_t nArmed = 0;
        uint32_t nStartDelay = 0;
        uint32_t nStartFrame = 0;
        bool bRestart = false;
        uint32_t nLoopPhase = 0;     // 2 during the last play
        uint32_t nLastPlayEnd = 0;
    };

    explicit CSound(CMioThread* pThread);
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;
    virtual ~CSound();

    // Track t (0, 1), sound n (0 to 9); other numbers do nothing and give
    // the fail value.
    LONG Sound_AudioSet(int32_t t, int32_t n, const char16_t* pszPath, uint32_t nStartDelay, int32_t nPlayCount);
    LONG Sound_AudioClear(int32_t t, int32_t n);
    LONG Sound_AudioClearAll();
    bool Sound_AudioPlay(int32_t t, int32_t n);
    bool Sound_AudioNowPlay(int32_t t, int32_t n, int32_t nOffset);
    bool Sound_AudioPlayFrameCount(int32_t t, int32_t n, uint32_t nFrame);
    bool Sound_AudioStop(int32_t t, int32_t n);
    bool Sound_AudioChangeStartDeley(int32_t t, int32_t n, int32_t nDelay);
    bool Sound_AudioEnable(int32_t t, int32_t n, bool bEnable);
    bool Sound_AudioGetEnable(int32_t t, int32_t n);
    int32_t Sound_GetAudioPlayMode(int32_t t, int32_t n);
    uint64_t Sound_GetAudioDuration(int32_t t, int32_t n);
    float Sound_SetAudioVolume(int32_t t, float fVolume);
    float Sound_GetAudioVolume(int32_t t);
    float Sound_SetAudioVolumeDefault(int32_t t);
    float Sound_SetAudioVolumeMute(int32_t t);

    // The copy thread's: the tick's step at frame position f; the reads of
    // one output cycle (second-field time 0 in progressive modes), with
    // the layer-preparation lock held; the output of one field or frame.
    bool Step(uint32_t f);
    void ReadAll(uint64_t nTime1, uint64_t nTime2);
    bool OutputAudio(uint64_t nTime, int32_t nPolarity);
    // Channel stop, stop-and-clear and pause end every sound.
    void ResetAll();
    void ClearAll();

    const CSoundSlot& Slot(int32_t t, int32_t n) const { return m_slots[t][n]; }
    int32_t CurrentSound(int32_t t) const { return m_tracks[t].nCurrent; }
    int32_t NextSound(int32_t t) const { return m_tracks[t].nNext; }
    float AppliedVolume(int32_t t) const { return m_fAppliedVolume[t]; }

private:
    struct CTrack {
        int32_t nCurrent = -1;
        int32_t nNext = -1;
    };

    static bool Valid(int32_t t, int32_t n) { return t >= 0 && t < kTracks && n >= 0 && n < kSounds; }
    static bool ValidTrack(int32_t t) { return t >= 0 && t < kTracks; }
    void Clear(int32_t t, int32_t n);
    void Reset(CSoundSlot& slot);
    bool Start(int32_t t, int32_t n, uint32_t nStartFrame);
    void StepSound(CSoundSlot& slot, uint32_t f);
    HRESULT Read(int32_t t, CSoundSlot& slot, uint64_t nTime1, uint64_t nTime2);
    CSoundFileTools Tools();

    CSoundSlot m_slots[kTracks][kSounds];
    CTrack m_tracks[kTracks];
    TMvSmartPtr<IMvFlexFileInformation3> m_pFileInformation;
    TMvSmartPtr<IMvPlayListCreator> m_pCreator;
    TMvSmartPtr<CEngineManager> m_pEngineManager;
    TMvSmartPtr<CBoardConfigManager> m_pConfigManager;
    CMioThread* m_pThread;
    // Set under the field-output lock, read by each output.
    std::atomic<float> m_fTargetVolume[kTracks] = {1.0f, 1.0f};
    float m_fAppliedVolume[kTracks] = {1.0f, 1.0f};   // the copy thread's
};
