/*
 * Opens a sound file, builds a reader for it, and sends finished sound to the channel.
 * OpenSoundFile must succeed before MakeSoundReader, which uses the play list and sample count it
 * leaves in the slot. ReleaseSoundSamples gives a slot's two blocks back, and SendChannelAudio
 * hands over a mixed block or, on failure, signals it as done with. No function here takes a lock,
 * so a caller that shares its slot between threads must guard it.
 */
#include "board/players/SoundFile.h"

#include <algorithm>

#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/core/MvErrorText.h"
#include "board/core/ThreadLog.h"
#include "board/players/Movie.h"

namespace {

bool IsInterlaced(const SMvResolutionInfo& r)
{
    return r.eScanMode == 1 || r.eScanMode == 2;
}

HRESULT Logged(const CSoundFileTools& tools, const char16_t* pszFormat, HRESULT hr)
{
    if (tools.bLog) WriteMioLog(pszFormat, MvErrorText(hr).c_str());
    return hr;
}

} // namespace

void ReleaseSoundSamples(CEngineManager* pEngineManager, CSoundFileSlot& slot)
{
    // The completions are signalled through the slot's pointers, so this must come before the
    // releases.
    if (pEngineManager) {
        pEngineManager->SignalAllCompletions(slot.pFirst.p());
        pEngineManager->SignalAllCompletions(slot.pSecond.p());
    }
    slot.pFirst.Release();
    slot.pSecond.Release();
}

HRESULT OpenSoundFile(CSoundFileSlot& slot, const char16_t* pszPath, const CSoundFileTools& tools)
{
    if (slot.pPlayList) {
        slot.pPlayList->Empty();
        slot.pPlayList.Release();
    }
    const CString strPath(pszPath ? pszPath : u"");
    if (strPath.GetLength() > CMovie::kMaxPath || !tools.pInformation || !tools.pCreator || !tools.pEngineManager)
        return MV_E_INVALID_PARAMETER;
    slot.info = {};
    slot.info.size = sizeof slot.info;
    HRESULT hr = tools.pInformation->GetFileInformation(strPath.GetString(), SMvGuid {}, &slot.info);
    if (FAILED(hr)) return Logged(tools, u"Failed GetFileInformation[%s]\n", hr);
    // Other rates are refused; MakeSoundReader divides by 48000 to find the length.
    if (slot.info.sWaveFormat.ulSamplesPerSec != 48000) return MV_E_INVALID_SAMPLE_RATE;
    TMvSmartPtr<IMvPlayList> pList;
    hr = tools.pCreator->CreateAudioPlayList(&pList);
    if (FAILED(hr)) return Logged(tools, u"Failed CreateAudioPlayList[%s]\n", hr);
    pList->SetUp(true);
    TMvSmartPtr<IMvAudioPlayList> pAudioList;
    hr = MvQueryInterface(pList.p(), &pAudioList);
    if (FAILED(hr)) return hr;
    const SMvResolutionInfo& r = tools.pEngineManager->GetResolution();
    uint64_t nUnits = SamplesToFrameCount(slot.info.ui64AudioElementSampleCount, r);
    // Scan modes 1 and 2 take half the count, and the division drops an odd one, so 121 becomes
    // 60.
    if (IsInterlaced(r)) nUnits /= 2;
    SMvAudioElementInfo element {};
    element.size = sizeof element;
    element.ui64Values[1] = element.ui64Values[3] = nUnits;
    TMvSmartPtr<IMvPlayListElement> pElement;
    hr = pAudioList->CreateElementWithIndex(strPath.GetString(), 0, element, &pElement);
    if (FAILED(hr)) return Logged(tools, u"Failed CreateElementWithIndex[%s]\n", hr);
    hr = pAudioList->AppendElement(pElement);
    if (FAILED(hr)) return Logged(tools, u"Failed AppendElement[%s]\n", hr);
    // The play list, name and format are set last, so a failed open leaves no play list. By then
    // info has been overwritten, and clearing it is left to the caller.
    slot.format = slot.info.sWaveFormat;
    slot.strFile = strPath;
    slot.pPlayList = pList;
    return hr;
}

HRESULT MakeSoundReader(CSoundFileSlot& slot, const CSoundFileTools& tools)
{
    TMvSmartPtr<IMvFlexReaderControl> pReader;
    HRESULT hr = tools.pEngine && tools.pEngineManager ? tools.pEngine->CreateFlexReader(&pReader) : MV_E_FAIL;
    if (FAILED(hr)) return Logged(tools, u"Failed CreateFlexReader[%s]\n", hr);
    const SMvResolutionInfo& r = tools.pEngineManager->GetResolution();
    SMvReaderSettings settings {};
    settings.size = sizeof settings;
    settings.ulWidth = r.ulWidth;
    settings.ulHeight = r.ulHeight;
    settings.ulComponentBitCount = r.ulComponentBitCount;
    settings.flags[1] = 1;
    settings.eFrameRate = r.eFrameRate;
    settings.eScanMode = r.eScanMode;
    hr = pReader->SetPlayList(slot.pPlayList, settings);
    if (FAILED(hr)) return Logged(tools, u"Failed SetPlayList[%s]\n", hr);
    // A negative depth is raised to 0 before the cast, which would turn -1 into more than four
    // billion. With a depth of 8 and a numerator of 60000 the size is 60.
    const uint32_t nPipeline =
        std::max<uint32_t>(static_cast<uint32_t>(std::max(tools.pEngineManager->GetPipelineDepth(), 0)),
                           GetFrameRateNumerator(r.eFrameRate) / 1000);
    hr = pReader->SetPipelineSize(nPipeline);
    // A refused pipeline size is not fatal: the reader is kept and the function still succeeds.
    if (FAILED(hr)) Logged(tools, u"Failed SetPipelineSize[%s]\n", hr);
    slot.m_pJReader = pReader;
    pReader->SetSpeed(1.0);
    // The fraction of a frame is cut off: at 30 frames per second 100000 samples make 62.5, so 62.
    // A file shorter than one frame gets 0, which CSound::StepSound treats as ended.
    slot.nLength = static_cast<uint64_t>(static_cast<double>(slot.info.ui64AudioSampleCount) / 48000.0 *
                                         GetSoundFramesPerSecond(r.eFrameRate));
    return MV_NOERROR;
}

bool SendChannelAudio(CMioThread* pThread, CEngineManager* pEngineManager, uint64_t nTime, int32_t nKind,
                      IMvAudioSamples* pMux, const char16_t* pszError)
{
    CMioTpInputOutput* pIo = pThread->GetInputOutput();
    HRESULT hr = MV_E_FAIL;
    if (pIo && pMux) {
        // The caller's smart pointer drops its reference when it goes out of scope, so the send is
        // given one of its own.
        pMux->AddRef();
        hr = pIo->SendUserSurfaceAudio(pThread->GetCompositorIndex(), nKind, nTime, pMux);
    }
    if (FAILED(hr)) {
        pEngineManager->SignalAllCompletions(pMux);
        WriteMioLog(pszError, pThread->GetBoardIndex(), pThread->GetChannel(), MvErrorText(hr).c_str());
        return false;
    }
    return true;
}
