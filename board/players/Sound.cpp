/*
 * Turns the frame position of each tick into two tracks of mixed sound. The callers' side loads
 * and clears slots, sets volumes and leaves marks such as nArmed and nStopRequest, and the copy
 * thread acts on them. There, Step works out where each sound is and which one holds its track,
 * ReadAll fetches samples for the slots at state 1, and OutputAudio takes those samples and mixes
 * both tracks into one block. The order matters, because ReadAll reads at the nPosition that Step
 * wrote.
 */
#include "board/players/Sound.h"

#include <climits>
#include <mutex>

#include "board/core/BoardConfigManager.h"
#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/Movie.h"
#include "board/players/PlayerEngine.h"

CSound::CSound(CMioThread* pThread) : m_pThread(pThread)
{
    MvCreateFileInformation(&m_pFileInformation);
    if (IMvFlexFileEngine* pEngine = PlayerFileEngine(pThread)) pEngine->CreatePlayListCreator(&m_pCreator);
    if (pThread) {
        m_pEngineManager = pThread->GetEngineManager();
        if (CMioSession* pSession = pThread->GetSession()) m_pConfigManager = pSession->m_pConfigManager;
    }
}

CSound::~CSound()
{
    // The body runs before the members are destroyed, so samples still go back through the engine
    // manager. The thread must outlive this object, since Clear takes its lock.
    ClearAll();
}

CSoundFileTools CSound::Tools()
{
    // The closing false is bLog, so a failed load shows up as the returned HRESULT and not in the
    // log.
    return {m_pFileInformation.p(), m_pCreator.p(), PlayerFileEngine(m_pThread), m_pEngineManager.p(), false};
}

// ---- Loading and clearing ----------------------------------------------------

LONG CSound::Sound_AudioSet(int32_t t, int32_t n, const char16_t* pszPath, uint32_t nStartDelay, int32_t nPlayCount)
{
    if (!Valid(t, n) || !m_pThread) return MV_E_FAIL;
    // The caller's path would be copied into 260 units: a longer one is
    // refused before the loaded sound is let go.
    if (!pszPath || CString(pszPath).GetLength() > CMovie::kMaxPath) return MV_E_INVALID_PARAMETER;
    Clear(t, n);
    // The file is opened without the layer lock. Clear has left the slot disabled, and StepSound
    // and ReadAll pass over a disabled slot while it is being filled.
    CSoundSlot& slot = m_slots[t][n];
    HRESULT hr = OpenSoundFile(slot, pszPath, Tools());
    if (SUCCEEDED(hr)) hr = MakeSoundReader(slot, Tools());
    if (FAILED(hr)) {
        Clear(t, n);
        return hr;
    }
    hr = slot.m_pJReader->Play(0, false);
    // The settings and bEnable change under one lock, so a tick finds either no sound or a
    // complete one. Nothing plays yet: a track entry is made only by Start.
    std::lock_guard lock(m_pThread->LayerLock());
    slot.nStartDelay = nStartDelay;
    slot.nPlayCount = nPlayCount;
    slot.nState = 0;
    slot.bEnable = true;
    return hr;
}

void CSound::Clear(int32_t t, int32_t n)
{
    std::lock_guard lock(m_pThread->LayerLock());
    CSoundSlot& slot = m_slots[t][n];
    slot.bEnable = false;
    ReleaseSoundSamples(m_pEngineManager.p(), slot);
    slot.m_pJReader.Release();
    if (slot.pPlayList) slot.pPlayList->Empty();
    slot.pPlayList.Release();
    slot.strFile.Empty();
    slot.info = {};
    slot.format = {};
    slot.nLength = slot.nPosition = slot.nReadPosition = slot.nElapsed = 0;
    slot.nState = 0;
    slot.nStartDelay = 0;
    // An entry left behind would keep Step on an emptied slot, and a sound loaded there later
    // would start by itself if nArmed was still set.
    CTrack& track = m_tracks[t];
    if (track.nCurrent == n) track.nCurrent = -1;
    if (track.nNext == n) track.nNext = -1;
}

LONG CSound::Sound_AudioClear(int32_t t, int32_t n)
{
    if (!Valid(t, n) || !m_pThread) return MV_E_FAIL;
    Clear(t, n);
    return MV_NOERROR;
}

LONG CSound::Sound_AudioClearAll()
{
    if (!m_pThread) return MV_E_FAIL;
    ClearAll();
    return MV_NOERROR;
}

void CSound::ClearAll()
{
    if (!m_pThread) return;
    for (int32_t t = 0; t < kTracks; ++t)
        for (int32_t n = 0; n < kSounds; ++n) Clear(t, n);
}

// Ends a sound but keeps its file, reader, delay and play count, so Start can play it again. Runs
// with the layer lock held and leaves the track entry to the caller.
void CSound::Reset(CSoundSlot& slot)
{
    slot.nArmed = 0;
    slot.nState = 2;
    ReleaseSoundSamples(m_pEngineManager.p(), slot);
}

void CSound::ResetAll()
{
    if (!m_pThread) return;
    std::lock_guard lock(m_pThread->LayerLock());
    for (auto& track : m_slots)
        for (CSoundSlot& slot : track) Reset(slot);
}

// ---- Starting and the slot's settings ----------------------------------------

bool CSound::Start(int32_t t, int32_t n, uint32_t nStartFrame)
{
    // A sound already waiting on the track is replaced, while the current one plays on until the
    // new start frame. Restarting the current sound itself silences it until then, since its own
    // state goes back to 0.
    std::lock_guard lock(m_pThread->LayerLock());
    CSoundSlot& slot = m_slots[t][n];
    slot.nStartFrame = nStartFrame;
    slot.nStopRequest = 0;
    slot.nState = 0;
    slot.nArmed = 1;
    // The first step may come after the start frame, so e == 0 may not be seen; this flag makes
    // that step begin the loop count afresh all the same.
    slot.bRestart = true;
    m_tracks[t].nNext = n;
    return true;
}

bool CSound::Sound_AudioPlay(int32_t t, int32_t n)
{
    if (!Valid(t, n) || !m_pThread) return false;
    return Start(t, n, m_pThread->GetPosition() + m_slots[t][n].nStartDelay);
}

bool CSound::Sound_AudioNowPlay(int32_t t, int32_t n, int32_t nOffset)
{
    if (!Valid(t, n) || !m_pThread) return false;
    // A negative offset wraps as unsigned and so subtracts: position 1000, delay 25 and offset -30
    // give start frame 995. A step at frame 1000 then has e = 5, and the sound begins five frames
    // in.
    return Start(t, n, m_pThread->GetPosition() + m_slots[t][n].nStartDelay + static_cast<uint32_t>(nOffset));
}

bool CSound::Sound_AudioPlayFrameCount(int32_t t, int32_t n, uint32_t nFrame)
{
    if (!Valid(t, n) || !m_pThread) return false;
    return Start(t, n, nFrame);
}

bool CSound::Sound_AudioStop(int32_t t, int32_t n)
{
    if (!Valid(t, n) || !m_pThread) return false;
    std::lock_guard lock(m_pThread->LayerLock());
    // This is a request that StepSound honours at a later step. A sound still waiting is not ended
    // until its start frame comes, and then ends without being heard.
    m_slots[t][n].nStopRequest = 1;
    return true;
}

bool CSound::Sound_AudioChangeStartDeley(int32_t t, int32_t n, int32_t nDelay)
{
    if (!Valid(t, n) || !m_pThread) return false;
    std::lock_guard lock(m_pThread->LayerLock());
    m_slots[t][n].nStartDelay = m_slots[t][n].nStartFrame = static_cast<uint32_t>(nDelay);
    return true;
}

bool CSound::Sound_AudioEnable(int32_t t, int32_t n, bool bEnable)
{
    if (!Valid(t, n) || !m_pThread) return false;
    std::lock_guard lock(m_pThread->LayerLock());
    CSoundSlot& slot = m_slots[t][n];
    if (!slot.m_pJReader) return false;
    // Disabling keeps the track entry and the start frame, so time runs on: a long sound disabled
    // at e = 50 and enabled at e = 80 goes on from frame 80.
    slot.bEnable = bEnable;
    return true;
}

bool CSound::Sound_AudioGetEnable(int32_t t, int32_t n)
{
    return Valid(t, n) && m_slots[t][n].bEnable;
}

int32_t CSound::Sound_GetAudioPlayMode(int32_t t, int32_t n)
{
    if (!Valid(t, n) || !m_slots[t][n].bEnable) return -1;
    return m_slots[t][n].nState;
}

uint64_t CSound::Sound_GetAudioDuration(int32_t t, int32_t n)
{
    return Valid(t, n) && m_slots[t][n].bEnable ? m_slots[t][n].nLength : 0;
}

float CSound::Sound_SetAudioVolume(int32_t t, float fVolume)
{
    if (!ValidTrack(t) || !m_pThread) return 0.0f;
    // A value outside 0 to 8, or NaN, fails this test and leaves the target alone; the caller can
    // tell from the returned value.
    if (fVolume >= 0.0f && fVolume <= 8.0f) {
        std::lock_guard lock(m_pThread->FieldLock());
        m_fTargetVolume[t].store(fVolume);
    }
    return m_fTargetVolume[t].load();
}

float CSound::Sound_GetAudioVolume(int32_t t)
{
    return ValidTrack(t) ? m_fTargetVolume[t].load() : 0.0f;
}

float CSound::Sound_SetAudioVolumeDefault(int32_t t)
{
    if (!ValidTrack(t)) return 0.0f;
    m_fTargetVolume[t].store(1.0f);
    return 1.0f;
}

float CSound::Sound_SetAudioVolumeMute(int32_t t)
{
    if (ValidTrack(t)) m_fTargetVolume[t].store(0.0f);
    return 0.0f;
}

// ---- The copy thread ---------------------------------------------------------

void CSound::StepSound(CSoundSlot& slot, uint32_t f)
{
    if (!slot.bEnable) {
        slot.nState = 0;
        return;
    }
    if (!slot.nArmed || slot.nLength == 0) {
        slot.nState = 2;
        return;
    }
    // Tested before the subtraction below, which is unsigned and would wrap to a huge e for a
    // frame before the start.
    if (slot.nStartFrame > f) {
        slot.nState = 0;
        return;
    }
    const uint32_t e = f - slot.nStartFrame;
    if (e == 0 || slot.bRestart) {
        slot.nLoopPhase = 0;
        slot.bRestart = false;
    }
    // A negative count goes through uint32_t and becomes more than two billion plays, so it is as
    // good as endless too.
    const uint64_t nPlays = slot.nPlayCount == 0 ? INT_MAX : static_cast<uint64_t>(static_cast<uint32_t>(slot.nPlayCount));
    uint64_t p;
    if (slot.nLoopPhase == 2) {
        // Counted on from the last play's start, so that it ends at the
        // sound's end whatever a restart did to e.
        p = slot.nLength - slot.nLastPlayEnd + e;
    } else {
        p = e % slot.nLength;
        const uint64_t nPlay = e / slot.nLength;
        slot.nLoopPhase = 1;
        // Example with length 100 and two plays: e = 100 gives p = 0 and nPlay = 1, so the last
        // play begins and nLastPlayEnd is 200. From then on p is 100 - 200 + e: e = 150 gives 50,
        // and e = 200 gives 100, which ends the sound below.
        if (nPlay + 1 >= nPlays) {
            slot.nLoopPhase = 2;
            slot.nLastPlayEnd = static_cast<uint32_t>((nPlay + 1) * slot.nLength);
        }
    }
    if (slot.nStopRequest || p >= slot.nLength) {
        slot.nArmed = 0;
        slot.nState = 2;
        return;
    }
    if (p == 0) slot.m_pJReader->Play(0, false);
    slot.nPosition = p;
    slot.nElapsed = e;
    slot.nState = 1;
}

bool CSound::Step(uint32_t f)
{
    if (!m_pThread) return true;
    std::lock_guard lock(m_pThread->LayerLock());
    for (int32_t t = 0; t < kTracks; ++t) {
        CTrack& track = m_tracks[t];
        // The current sound is stepped first, so one that ends in this tick has left the track
        // before the next sound is looked at.
        if (track.nCurrent >= 0) {
            StepSound(m_slots[t][track.nCurrent], f);
            if (m_slots[t][track.nCurrent].nState == 2) track.nCurrent = -1;
        }
        if (track.nNext < 0) continue;
        CSoundSlot& next = m_slots[t][track.nNext];
        StepSound(next, f);
        if (next.nState == 2) {
            track.nNext = -1;
        } else if (next.nState == 1) {
            // The old sound is disarmed and gives back its samples. After a restart of the current
            // sound both entries are equal, and a reset would stop the sound just begun.
            if (track.nCurrent >= 0 && track.nCurrent != track.nNext) Reset(m_slots[t][track.nCurrent]);
            track.nCurrent = track.nNext;
            track.nNext = -1;
        }
    }
    return true;
}

HRESULT CSound::Read(int32_t t, CSoundSlot& slot, uint64_t nTime1, uint64_t nTime2)
{
    ReleaseSoundSamples(m_pEngineManager.p(), slot);
    CMioTpInputOutput* pIo = nullptr;
    HRESULT hr = m_pConfigManager ? m_pConfigManager->GetMioTpInputOutput(&pIo) : MV_E_FAIL;
    if (FAILED(hr) || !pIo) {
        if (SUCCEEDED(hr)) hr = MV_E_FAIL;
        WriteMioLog(u"Failed GetMioTpInputOutput Ch:%d [%s]", t, MvErrorText(hr).c_str());
        return hr;
    }
    const SMvResolutionInfo& r = m_pEngineManager->GetResolution();
    const bool bTwoFields = !m_pThread->Is4K();
    const int64_t i = static_cast<int64_t>(TimeToFrameCount(nTime1, r));
    // The count depends on the frame index, because a frame need not hold a whole number of
    // samples: at 59.94 frames per second, 48 kHz gives 800.8 for each.
    const uint32_t nCount1 = GetAudioSamplesPerFrame(i + 2, r);
    const uint32_t nCount2 = bTwoFields ? GetAudioSamplesPerFrame(i + 3, r) : 0;
    TMvSmartPtr<IMvAudioSamples> pFirst, pSecond;
    hr = pIo->ReadAudioFields(nullptr, static_cast<double>(slot.nPosition), slot.m_pJReader, nCount1, nCount2, &pFirst,
                              &pSecond);
    slot.nReadPosition = slot.nPosition;
    if (FAILED(hr)) {
        WriteMioLog(u"Failed ReadAudioFields Ch:%d [%s]", t, MvErrorText(hr).c_str());
    } else if (!pFirst) {
        WriteMioLog(u"Failed ReadAudioFields Ch:%d pJAudioSamplesF0=NULL", t);
        hr = MV_E_FAIL;
    } else if (bTwoFields && !pSecond) {
        WriteMioLog(u"Failed ReadAudioFields Ch:%d pJAudioSamplesF1=NULL", t);
        hr = MV_E_FAIL;
    }
    if (SUCCEEDED(hr)) {
        hr = m_pEngineManager->CopyAudioSamples(
            nTime1, bTwoFields ? keMvPolarityFirstField : keMvPolarityProgressiveFrame, pFirst, slot.pFirst);
        if (FAILED(hr)) WriteMioLog(u"Failed CopyAudioSamplesMonoToStereo First[%s]", MvErrorText(hr).c_str());
        // Let go whether the copy worked or not, so the failure branch below signals only samples
        // that no copy was tried on.
        pFirst.Release();
    }
    if (SUCCEEDED(hr) && bTwoFields) {
        hr = m_pEngineManager->CopyAudioSamples(nTime2, keMvPolaritySecondField, pSecond, slot.pSecond);
        if (FAILED(hr)) WriteMioLog(u"Failed CopyAudioSamplesMonoToStereo Second[%s]", MvErrorText(hr).c_str());
        pSecond.Release();
    }
    if (FAILED(hr)) {
        // What the read gave and no copy took goes back to its pool.
        m_pEngineManager->SignalAllCompletions(pFirst.p());
        m_pEngineManager->SignalAllCompletions(pSecond.p());
        WriteMioLog(u"Read Error:[%s]", MvErrorText(hr).c_str());
    }
    return hr;
}

void CSound::ReadAll(uint64_t nTime1, uint64_t nTime2)
{
    if (!m_pThread || !m_pEngineManager) return;
    std::lock_guard lock(m_pThread->LayerLock());
    for (int32_t t = 0; t < kTracks; ++t) {
        CTrack& track = m_tracks[t];
        for (int32_t* pEntry : {&track.nCurrent, &track.nNext}) {
            if (*pEntry < 0) continue;
            CSoundSlot& slot = m_slots[t][*pEntry];
            if (!slot.bEnable || slot.nState != 1) continue;
            if (FAILED(Read(t, slot, nTime1, nTime2))) {
                // A sound that cannot be read is ended, not tried again. The reset also gives back
                // a first field that was copied before the second one failed.
                Reset(slot);
                *pEntry = -1;
            } else if (pEntry == &track.nNext) {
                if (track.nCurrent >= 0 && track.nCurrent != track.nNext) Reset(m_slots[t][track.nCurrent]);
                track.nCurrent = track.nNext;
                track.nNext = -1;
            }
        }
    }
}

bool CSound::OutputAudio(uint64_t nTime, int32_t nPolarity)
{
    if (!m_pThread || !m_pEngineManager) return false;
    const int32_t b = m_pThread->GetBoardIndex(), c = m_pThread->GetChannel();
    TMvSmartPtr<IMvAudioSamples> sources[kTracks];
    SMvVolumeInfo volumes[2 * kTracks];
    {
        std::lock_guard lock(m_pThread->LayerLock());
        for (int32_t t = 0; t < kTracks; ++t) {
            const int32_t nCurrent = m_tracks[t].nCurrent;
            CSoundSlot* pSlot = nCurrent >= 0 ? &m_slots[t][nCurrent] : nullptr;
            float fStart = 0.0f, fEnd = 0.0f;
            if (pSlot && pSlot->bEnable && pSlot->nState == 1) {
                TMvSmartPtr<IMvAudioSamples>& p = nPolarity == keMvPolaritySecondField ? pSlot->pSecond : pSlot->pFirst;
                // The samples are taken out under the lock, so the mixing below can run without it
                // while another thread clears the slot.
                sources[t] = std::move(p);
                const float fTarget = m_fTargetVolume[t].load(std::memory_order_relaxed);
                fStart = m_fAppliedVolume[t];
                // A first field goes half the way and the second the rest: from 1.0 to 0.0 the
                // ramps are 1.0 to 0.5, then 0.5 to 0.0. With IsArgb set the first field goes the
                // whole way.
                fEnd = nPolarity == keMvPolarityFirstField && !m_pThread->IsArgb()
                    ? fStart - (fStart - fTarget) * 0.5f : fTarget;
            }
            // A track with nothing playing ends at 0, so its next sound ramps up from silence.
            m_fAppliedVolume[t] = fEnd;
            volumes[2 * t] = volumes[2 * t + 1] = {sizeof(SMvVolumeInfo), fStart, fEnd};
        }
    }
    if (!sources[0] && !sources[1]) return false;
    // The mix takes both tracks, so the one without samples gets silence as long as the other's
    // block. With only track 0 playing, nSilent is 1 and the length comes from sources[0].
    if (!sources[0] || !sources[1]) {
        const int32_t nSilent = sources[0] ? 1 : 0;
        uint32_t nSamples = 0;
        sources[1 - nSilent]->GetLengthInSamples(&nSamples);
        const HRESULT hr = m_pEngineManager->GetAudioSampleStereoSilence(nTime, static_cast<uint32_t>(nPolarity),
                                                                         nSamples, sources[nSilent]);
        if (FAILED(hr)) {
            WriteMioLog(u"[%d:%d]CSound::OutputAudio:GetAudioSampleStereoSilence error[%s]", b, c,
                        MvErrorText(hr).c_str());
            for (auto& p : sources) m_pEngineManager->SignalAllCompletions(p.p());
            return false;
        }
    }
    TMvSmartPtr<IMvAudioSamples> pMux;
    HRESULT hr = m_pEngineManager->CopyAudioSamplesStereoToMux_Volume(nTime, static_cast<uint32_t>(nPolarity), sources,
                                                                      kTracks, pMux, volumes, 2 * kTracks);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]OutputAudio:CopyAudioSamplesStereoToMux_Volume error[%s]", b, c, MvErrorText(hr).c_str());
        return false;
    }
    return SendChannelAudio(m_pThread, m_pEngineManager.p(), nTime, nPolarity, pMux.p(),
                            u"[%d:%d]OutputAudio:OutputAudioSamples error[%s]");
}
