// The board object's sound-player and caller-fed audio families: the
// channel and session checks with their texts, then the channel's player;
// the sound player is not waited for (the session makes it before it
// exists for the checks).
#include "board/core/MioBase.h"

#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/players/AudioDirect.h"
#include "board/players/Sound.h"

namespace {

// The cast through int64_t extends the sign: E_FAIL, 0x80004005, becomes 0xFFFFFFFF80004005. A
// caller that cuts the duration down to 32 bits therefore still finds E_FAIL, and one that reads
// all 64 bits sees a value far beyond any real duration. A cast by way of uint32_t would give
// 0x0000000080004005 instead, which could pass for a long duration.
constexpr uint64_t kDurationFail = static_cast<uint64_t>(static_cast<int64_t>(E_FAIL));

} // namespace

// Makes one forwarder that looks up the session, then its CSound, and calls the method of the same
// name there. The body uses nChannel by name, so each parameter list must contain a parameter
// called exactly that. The fail value is returned when either lookup gives null, and its type must
// convert to result. The second macro, further down, works the same way but takes one step more:
// session, then CMioThread, then CAudioDirect, so those calls also fail while the channel has no
// thread.
#define KW_SOUND_FORWARD(result, fail, name, params, args)                                                           \
    result CMioBase::name params                                                                                     \
    {                                                                                                                \
        CMioSession* pSession = CheckedSession(nChannel);                                                            \
        CSound* pSound = pSession ? pSession->GetSound() : nullptr;                                                  \
        return pSound ? pSound->name args : fail;                                                                    \
    }
// The last list is the parameter list without nChannel, in the order the player's method expects;
// the compiler checks only types there, so two swapped int32_t arguments would go unnoticed. The
// fail value follows the kind of answer: E_FAIL for set, clear and play-mode calls, false for
// switches, and 0.0f for volumes. A volume of 0.0f can thus mean silence or a missing player, and
// the caller-fed family has the same double meaning with its 0 and false.
KW_SOUND_FORWARD(LONG, E_FAIL, Sound_AudioSet,
                 (int32_t nChannel, int32_t nTrack, int32_t nNo, const char16_t* pszFile, uint32_t nStartDelay,
                  int32_t nPlayCount),
                 (nTrack, nNo, pszFile, nStartDelay, nPlayCount))
KW_SOUND_FORWARD(LONG, E_FAIL, Sound_AudioClear, (int32_t nChannel, int32_t nTrack, int32_t nNo), (nTrack, nNo))
KW_SOUND_FORWARD(LONG, E_FAIL, Sound_AudioClearAll, (int32_t nChannel), ())
KW_SOUND_FORWARD(bool, false, Sound_AudioPlay, (int32_t nChannel, int32_t nTrack, int32_t nNo), (nTrack, nNo))
KW_SOUND_FORWARD(bool, false, Sound_AudioNowPlay, (int32_t nChannel, int32_t nTrack, int32_t nNo, int32_t nOffset),
                 (nTrack, nNo, nOffset))
KW_SOUND_FORWARD(bool, false, Sound_AudioPlayFrameCount,
                 (int32_t nChannel, int32_t nTrack, int32_t nNo, uint32_t nFrame), (nTrack, nNo, nFrame))
KW_SOUND_FORWARD(bool, false, Sound_AudioStop, (int32_t nChannel, int32_t nTrack, int32_t nNo), (nTrack, nNo))
KW_SOUND_FORWARD(bool, false, Sound_AudioChangeStartDeley,
                 (int32_t nChannel, int32_t nTrack, int32_t nNo, int32_t nDelay), (nTrack, nNo, nDelay))
KW_SOUND_FORWARD(bool, false, Sound_AudioEnable, (int32_t nChannel, int32_t nTrack, int32_t nNo, bool bEnable),
                 (nTrack, nNo, bEnable))
KW_SOUND_FORWARD(bool, false, Sound_AudioGetEnable, (int32_t nChannel, int32_t nTrack, int32_t nNo), (nTrack, nNo))
KW_SOUND_FORWARD(int32_t, E_FAIL, Sound_GetAudioPlayMode, (int32_t nChannel, int32_t nTrack, int32_t nNo),
                 (nTrack, nNo))
KW_SOUND_FORWARD(uint64_t, kDurationFail, Sound_GetAudioDuration, (int32_t nChannel, int32_t nTrack, int32_t nNo),
                 (nTrack, nNo))
KW_SOUND_FORWARD(float, 0.0f, Sound_SetAudioVolume, (int32_t nChannel, int32_t nTrack, float fVolume),
                 (nTrack, fVolume))
KW_SOUND_FORWARD(float, 0.0f, Sound_GetAudioVolume, (int32_t nChannel, int32_t nTrack), (nTrack))
KW_SOUND_FORWARD(float, 0.0f, Sound_SetAudioVolumeDefault, (int32_t nChannel, int32_t nTrack), (nTrack))
KW_SOUND_FORWARD(float, 0.0f, Sound_SetAudioVolumeMute, (int32_t nChannel, int32_t nTrack), (nTrack))
#undef KW_SOUND_FORWARD

#define KW_AUDIO_DIRECT_FORWARD(result, fail, name, params, args)                                                    \
    result CMioBase::name params                                                                                     \
    {                                                                                                                \
        CMioSession* pSession = CheckedSession(nChannel);                                                            \
        CMioThread* pThread = pSession ? pSession->GetMioThread() : nullptr;                                         \
        CAudioDirect* pDirect = pThread ? pThread->GetAudioDirect() : nullptr;                                       \
        return pDirect ? pDirect->name args : fail;                                                                  \
    }
KW_AUDIO_DIRECT_FORWARD(bool, false, AudioDirect_ClearAudioBuffer, (int32_t nChannel), ())
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_SetAudioBuffer,
                        (int32_t nChannel, uint8_t* pFirst, uint8_t* pSecond, uint64_t nFirstSamples,
                         uint64_t nSecondSamples),
                        (pFirst, pSecond, nFirstSamples, nSecondSamples))
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_GetSampleCount_NextFrame,
                        (int32_t nChannel, uint64_t* pFirstSamples, uint64_t* pSecondSamples),
                        (pFirstSamples, pSecondSamples))
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_GetParam,
                        (int32_t nChannel, int32_t* pContainerBits, int32_t* pValidBits),
                        (pContainerBits, pValidBits))
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_SetParam, (int32_t nChannel, int32_t nContainerBits, int32_t nValidBits),
                        (nContainerBits, nValidBits))
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_GetPlayMode, (int32_t nChannel), ())
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_SetPlayMode, (int32_t nChannel, int32_t nMode), (nMode))
KW_AUDIO_DIRECT_FORWARD(bool, false, AudioDirect_GetEnable, (int32_t nChannel), ())
KW_AUDIO_DIRECT_FORWARD(bool, false, AudioDirect_SetEnable, (int32_t nChannel, bool bEnable), (bEnable))
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_GetBufferMax, (int32_t nChannel), ())
KW_AUDIO_DIRECT_FORWARD(int32_t, 0, AudioDirect_SetBufferMax, (int32_t nChannel, int32_t nCount), (nCount))
#undef KW_AUDIO_DIRECT_FORWARD
