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

namespace {

bool IsInterlaced(const SMvResolutionInfo& r)
{
    return r.eScanMode == 1 || r.eScanMode == 2;
}

} // namespace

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

void CAudio::ReleaseSamples(CAudioSlot& slot)
{
    if (m_pEngineManager) {
        m_pEngineManager->SignalAllCompletions(slot.pFirst.p());
        m_pEngineManager->SignalAllCompletions(slot.pSecond.p());
    }
    slot.pFirst.Release();
    slot.pSecond.Release();
}

void CAudio::Clear(int32_t s)
{
    if (s < 0 || s > 1) return;
    CAudioSlot& slot = m_slots[s];
    ReleaseSamples(slot);
    if (slot.pPlayList) slot.pPlayList->Empty();
    slot.pPlayList.Release();
    slot.m_pJReader.Release();
    slot.strFile.Empty();
    slot.bEnable = false;
    slot.nLength = slot.nPosition = slot.nReadPosition = slot.nElapsed = 0;
    slot.nPlayOnce = slot.nState = 0;
    slot.nDelay = 0;
}

HRESULT CAudio::Open(int32_t s, const char16_t* pszPath)
{
    CAudioSlot& slot = m_slots[s];
    if (slot.pPlayList) {
        slot.pPlayList->Empty();
        slot.pPlayList.Release();
    }
    const CString strPath(pszPath ? pszPath : u"");
    if (strPath.GetLength() > CMovie::kMaxPath || !m_pFileInformation || !m_pCreator || !m_pEngineManager)
        return MV_E_INVALID_PARAMETER;
    slot.info = {};
    slot.info.size = sizeof slot.info;
    HRESULT hr = m_pFileInformation->GetFileInformation(strPath.GetString(), SMvGuid {}, &slot.info);
    if (FAILED(hr)) {
        WriteMioLog(u"Failed GetFileInformation[%s]\n", MvErrorText(hr).c_str());
        return hr;
    }
    if (slot.info.sWaveFormat.ulSamplesPerSec != 48000) return MV_E_INVALID_SAMPLE_RATE;
    TMvSmartPtr<IMvPlayList> pList;
    hr = m_pCreator->CreateAudioPlayList(&pList);
    if (FAILED(hr)) {
        WriteMioLog(u"Failed CreateAudioPlayList[%s]\n", MvErrorText(hr).c_str());
        return hr;
    }
    pList->SetUp(true);
    TMvSmartPtr<IMvAudioPlayList> pAudioList;
    hr = MvQueryInterface(pList.p(), &pAudioList);
    if (FAILED(hr)) return hr;
    const SMvResolutionInfo& r = m_pEngineManager->GetResolution();
    uint64_t nUnits = SamplesToFrameCount(slot.info.ui64AudioElementSampleCount, r);
    if (IsInterlaced(r)) nUnits /= 2;
    SMvAudioElementInfo element {};
    element.size = sizeof element;
    element.ui64Values[1] = element.ui64Values[3] = nUnits;
    TMvSmartPtr<IMvPlayListElement> pElement;
    hr = pAudioList->CreateElementWithIndex(strPath.GetString(), 0, element, &pElement);
    if (FAILED(hr)) {
        WriteMioLog(u"Failed CreateElementWithIndex[%s]\n", MvErrorText(hr).c_str());
        return hr;
    }
    hr = pAudioList->AppendElement(pElement);
    if (FAILED(hr)) {
        WriteMioLog(u"Failed AppendElement[%s]\n", MvErrorText(hr).c_str());
        return hr;
    }
    slot.format = slot.info.sWaveFormat;
    slot.strFile = strPath;
    slot.pPlayList = pList;
    return hr;
}

HRESULT CAudio::MakeReader(int32_t s)
{
    CAudioSlot& slot = m_slots[s];
    IMvFlexFileEngine* pEngine = PlayerFileEngine(m_pThread);
    TMvSmartPtr<IMvFlexReaderControl> pReader;
    HRESULT hr = pEngine ? pEngine->CreateFlexReader(&pReader) : MV_E_FAIL;
    if (FAILED(hr)) {
        WriteMioLog(u"Failed CreateFlexReader[%s]\n", MvErrorText(hr).c_str());
        return hr;
    }
    const SMvResolutionInfo& r = m_pEngineManager->GetResolution();
    SMvReaderSettings settings {};
    settings.size = sizeof settings;
    settings.ulWidth = r.ulWidth;
    settings.ulHeight = r.ulHeight;
    settings.ulComponentBitCount = r.ulComponentBitCount;
    settings.flags[1] = 1;
    settings.eFrameRate = r.eFrameRate;
    settings.eScanMode = r.eScanMode;
    hr = pReader->SetPlayList(slot.pPlayList, settings);
    if (FAILED(hr)) {
        WriteMioLog(u"Failed SetPlayList[%s]\n", MvErrorText(hr).c_str());
        return hr;
    }
    const uint32_t nPipeline = std::max<uint32_t>(static_cast<uint32_t>(std::max(m_pEngineManager->GetPipelineDepth(), 0)),
                                                  GetFrameRateNumerator(r.eFrameRate) / 1000);
    hr = pReader->SetPipelineSize(nPipeline);
    if (FAILED(hr)) WriteMioLog(u"Failed SetPipelineSize[%s]\n", MvErrorText(hr).c_str());
    slot.m_pJReader = pReader;
    pReader->SetSpeed(1.0);
    slot.nLength = static_cast<uint64_t>(static_cast<double>(slot.info.ui64AudioSampleCount) / 48000.0 *
                                         GetSoundFramesPerSecond(r.eFrameRate));
    return MV_NOERROR;
}

HRESULT CAudio::Set(int32_t s, const char16_t* pszPath, uint32_t nDelay, int32_t nPlayOnce)
{
    if (s < 0 || s > 1) return MV_E_INVALID_PARAMETER;
    Clear(s);
    HRESULT hr = Open(s, pszPath);
    if (SUCCEEDED(hr)) hr = MakeReader(s);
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
    ReleaseSamples(slot);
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
