#include "board/players/MovieAudio.h"

#include <algorithm>
#include <cstring>

#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/PlayerEngine.h"
#include "board/players/Movie.h"


CAudio::CAudio(CMioThread* pThread) : m_pThread(pThread)
{
    MvCreateFileInformation(&m_pFileInformation);
    if (IMvFlexFileEngine* pEngine = PlayerFileEngine(pThread)) pEngine->CreatePlayListCreator(&m_pCreator);
    if (pThread) m_pEngineManager = pThread->GetEngineManager();
}

CAudio::~CAudio()
{
    for (int s = 0; s < 2; ++s) Clear(s);
}

void CAudio::Clear(int32_t s)
{
    if (s < 0 || s > 1) return;
    CAudioSlot& slot = m_slots[s];
    ReleaseSoundSamples(m_pEngineManager.p(), slot);
    if (slot.pPlayList) slot.pPlayList->Empty();
    slot.pPlayList.Release();
    slot.m_pJReader.Release();
    slot.strFile.Empty();
    slot.bEnable = false;
    slot.nLength = slot.nPosition = slot.nReadPosition = slot.nElapsed = 0;
    slot.nPlayOnce = slot.nState = 0;
    slot.nDelay = 0;
}

CSoundFileTools CAudio::Tools()
{
    return {m_pFileInformation.p(), m_pCreator.p(), PlayerFileEngine(m_pThread), m_pEngineManager.p(), true};
}

HRESULT CAudio::Set(int32_t s, const char16_t* pszPath, uint32_t nDelay, int32_t nPlayOnce)
{
    if (s < 0 || s > 1) return MV_E_INVALID_PARAMETER;
    Clear(s);
    HRESULT hr = OpenSoundFile(m_slots[s], pszPath, Tools());
    if (SUCCEEDED(hr)) hr = MakeSoundReader(m_slots[s], Tools());
    if (FAILED(hr)) {
        Clear(s);
        return hr;
    }
    CAudioSlot& slot = m_slots[s];
    hr = slot.m_pJReader->Play(0, true);
    slot.nPlayOnce = nPlayOnce;
    slot.nState = 0;
    slot.nElapsed = 0;
    slot.nDelay = nDelay;
    return hr;
}

bool CAudio::Seek(int32_t s, uint64_t p)
{
    CAudioSlot& slot = m_slots[s];
    if (!slot.m_pJReader) return false;
    if (!slot.bEnable) {
        slot.nState = 0;
        slot.nPosition = 0;
        return false;
    }
    if (p < slot.nDelay) {
        slot.nState = 0;
        slot.nPosition = 0;
    } else {
        const uint64_t q = p - slot.nDelay;
        if (slot.nPlayOnce == 0 || q < slot.nLength) {
            slot.nPosition = slot.nLength ? q % slot.nLength : 0;
            slot.nState = slot.nLength ? 1 : 2;
            slot.m_pJReader->Play(slot.nPosition, false);
        } else {
            slot.nState = 2;
            slot.nPosition = q;
        }
    }
    slot.nElapsed = p - slot.nDelay;
    return true;
}

HRESULT CAudio::Read(int32_t s, uint64_t nTime1, uint64_t nTime2, bool bTwoFields)
{
    if (s < 0 || s > 1) return MV_E_FAIL;
    CAudioSlot& slot = m_slots[s];
    if (!slot.m_pJReader || !slot.bEnable || !m_pEngineManager || !m_pThread) return MV_E_FAIL;
    ReleaseSoundSamples(m_pEngineManager.p(), slot);
    const SMvResolutionInfo& r = m_pEngineManager->GetResolution();
    const int64_t i = static_cast<int64_t>(TimeToFrameCount(nTime1, r));
    const uint32_t nCount1 = GetAudioSamplesPerFrame(i + 2, r);
    const uint32_t nCount2 = GetAudioSamplesPerFrame(i + 3, r);
    if (slot.nState != 1 || slot.nLength == 0 || slot.nPosition > slot.nLength - 1) return MV_E_FAIL;
    HRESULT hr = MV_NOERROR;
    if (!bTwoFields) {
        if (slot.nPosition == 0) {
            hr = slot.m_pJReader->Play(0, false);
            if (FAILED(hr)) WriteMioLog(u"Failed m_pJReader->Play[%s]\n", MvErrorText(hr).c_str());
        }
    } else {
        hr = slot.m_pJReader->Play(slot.nPosition, false);
    }
    TMvSmartPtr<IMvAudioSamples> pFirst, pSecond;
    CMioTpInputOutput* pIo = m_pThread->GetInputOutput();
    if (SUCCEEDED(hr)) {
        hr = pIo ? pIo->ReadAudioFields(nullptr, static_cast<double>(slot.nPosition), slot.m_pJReader, nCount1,
                                        bTwoFields ? nCount2 : 0, &pFirst, &pSecond)
                 : MV_E_FAIL;
        if (FAILED(hr)) WriteMioLog(u"Failed ReadAudioFields[%s]", MvErrorText(hr).c_str());
    }
    if (SUCCEEDED(hr) && !pFirst) {
        WriteMioLog(u"Failed ReadAudioFields Ch:%d pJAudioSamplesF0=NULL", s);
        return MV_E_FAIL;
    }
    slot.nReadPosition = slot.nPosition;
    if (SUCCEEDED(hr)) {
        TMvSmartPtr<IMvAudioSamples> pCopy;
        hr = m_pEngineManager->CopyAudioSamples(nTime1, bTwoFields ? keMvPolarityFirstField : keMvPolarityProgressiveFrame,
                                                pFirst, pCopy);
        if (FAILED(hr)) {
            WriteMioLog(u"Failed CopyAudioSamplesMonoToStereo First[%s]\n", MvErrorText(hr).c_str());
            if (pSecond) m_pEngineManager->SignalAllCompletions(pSecond.p());
            return hr;
        }
        slot.pFirst = pCopy;
        if (bTwoFields && pSecond) {
            TMvSmartPtr<IMvAudioSamples> pCopy2;
            hr = m_pEngineManager->CopyAudioSamples(nTime2, keMvPolaritySecondField, pSecond, pCopy2);
            if (FAILED(hr)) {
                WriteMioLog(u"Failed CopyAudioSamplesMonoToStereo Second[%s]\n", MvErrorText(hr).c_str());
                return hr;
            }
            slot.pSecond = pCopy2;
        }
    }
    if (FAILED(hr)) WriteMioLog(u"Read Error:[%s]\n", MvErrorText(hr).c_str());
    return hr;
}

HRESULT CAudio::ReadFrameAudio(int32_t s, uint64_t, uint64_t nTime)
{
    return Read(s, nTime, 0, false);
}

HRESULT CAudio::ReadFieldAudio(int32_t s, uint64_t, uint64_t nTime1, uint64_t nTime2)
{
    return Read(s, nTime1, nTime2, true);
}

bool CAudio::OutputAudio(int32_t s, uint64_t nTime, int32_t nPolarity)
{
    if (s < 0 || s > 1 || !m_slots[s].bEnable || !m_pEngineManager || !m_pThread) return false;
    CAudioSlot& slot = m_slots[s];
    TMvSmartPtr<IMvAudioSamples>& pSource = nPolarity == 1 || nPolarity == 4 ? slot.pFirst : slot.pSecond;
    if (!pSource) return false;
    const float fStart = m_fAppliedVolume;
    const float fTarget = m_fTargetVolume.load(std::memory_order_relaxed);
    float fEnd = fTarget;
    if (nPolarity == 1 && !m_pThread->IsArgb()) fEnd = fStart - (fStart - fTarget) * 0.5f;
    m_fAppliedVolume = fEnd;
    uint32_t nSamples = 0;
    pSource->GetLengthInSamples(&nSamples);
    TMvSmartPtr<IMvAudioSamples> sources[2];
    sources[0] = pSource;
    pSource.Release();
    HRESULT hr = m_pEngineManager->GetAudioSampleStereoSilence(nTime, static_cast<uint32_t>(nPolarity), nSamples,
                                                                sources[1]);
    const SMvVolumeInfo volumes[4] = {{12, fStart, fEnd}, {12, fStart, fEnd}, {12, 0.0f, 0.0f}, {12, 0.0f, 0.0f}};
    TMvSmartPtr<IMvAudioSamples> pMux;
    if (SUCCEEDED(hr))
        hr = m_pEngineManager->CopyAudioSamplesStereoToMux_Volume(nTime, static_cast<uint32_t>(nPolarity), sources, 2,
                                                                  pMux, volumes, 4);
    if (FAILED(hr)) {
        m_pEngineManager->SignalAllCompletions(sources[0].p());
        m_pEngineManager->SignalAllCompletions(sources[1].p());
        WriteMioLog(u"[%d:%d]OutputAudio:CopyAudioSamplesStereoToMux_Volume error[%s]\n", m_pThread->GetBoardIndex(),
                    m_pThread->GetChannel(), MvErrorText(hr).c_str());
        return false;
    }
    CMioTpInputOutput* pIo = m_pThread->GetInputOutput();
    IMvAudioSamples* pOut = pMux.p();
    pOut->AddRef();
    hr = pIo ? pIo->SendUserSurfaceAudio(m_pThread->GetCompositorIndex(), nPolarity, nTime, pOut) : MV_E_FAIL;
    if (!pIo) pOut->Release();
    if (FAILED(hr)) {
        m_pEngineManager->SignalAllCompletions(pMux.p());
        WriteMioLog(u"[%d:%d]OutputAudio:OutputAudioSamples error[%s]\n", m_pThread->GetBoardIndex(),
                    m_pThread->GetChannel(), MvErrorText(hr).c_str());
        return false;
    }
    return true;
}

bool CAudio::DiscardAudio(int32_t s, int32_t nPolarity)
{
    if (s < 0 || s > 1 || !m_slots[s].bEnable) return false;
    TMvSmartPtr<IMvAudioSamples>& p = nPolarity == 1 || nPolarity == 4 ? m_slots[s].pFirst : m_slots[s].pSecond;
    if (!p) return false;
    if (m_pEngineManager) m_pEngineManager->SignalAllCompletions(p.p());
    p.Release();
    return true;
}
