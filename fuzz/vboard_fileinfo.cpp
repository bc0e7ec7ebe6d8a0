// Movie and sound files as the board's players open them: the virtual
// card's file information, then, for what it describes, a reader on a
// one-element play list reading the first and last frames (both fields)
// or the first sound counts. Damaged files must give the failure result,
// never a crash or an allocation the bytes cannot justify.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "outside/vboard/VbFileReader.h"

namespace {

// Writes the input to a file, asks for its file information and lets that decide what is read. A
// video length above zero leads to ReadVideo and a sample rate above zero to ReadAudio, so one
// input can take both paths. Each builds a play list with one element, gives it to a reader of its
// own and releases the surfaces or sample buffers it gets back. A failing step ends the function
// it is in.
void ReadVideo(IMvPlayListCreator* pCreator, const CString& strPath, const SMvFileInformation& info)
{
    TMvSmartPtr<IMvPlayList> pList;
    TMvSmartPtr<IMvVideoPlayList> pVideo;
    TMvSmartPtr<IMvPlayListElement> pElement;
    SMvVideoElementInfo element {};
    element.size = sizeof element;
    element.ui64Values[1] = element.ui64Values[3] = info.ui64VideoLength;
    if (FAILED(pCreator->CreateVideoPlayList(&pList)) || FAILED(MvQueryInterface(pList.p(), &pVideo)) ||
        FAILED(pVideo->CreateElement(strPath.GetString(), element, &pElement)) ||
        FAILED(pVideo->AppendElement(pElement)))
        return;
    TMvSmartPtr<IMvFlexReaderControl> pReader;
    if (FAILED(VbCreateFlexReader(0, &pReader))) return;
    pReader->SetPipelineSize(2);
    SMvReaderSettings settings {};
    settings.size = sizeof settings;
    settings.eFrameRate = info.sResolution.eFrameRate;
    settings.eScanMode = info.sResolution.eScanMode;
    if (FAILED(pReader->SetPlayList(pList, settings))) return;
    // The caller's test for a length above zero keeps the subtraction from wrapping round to a
    // huge frame number. With a length of 1, both passes read frame 0.
    for (const uint64_t nFrame : {uint64_t(0), info.ui64VideoLength - 1}) {
        pReader->Play(nFrame, false);
        IMvSurface* fields[2] = {};
        if (SUCCEEDED(pReader->ReadVideoFields(nullptr, 0, 2, fields)))
            for (IMvSurface* p : fields) p->Release();
    }
}

void ReadAudio(IMvPlayListCreator* pCreator, const CString& strPath)
{
    TMvSmartPtr<IMvPlayList> pList;
    TMvSmartPtr<IMvAudioPlayList> pAudio;
    TMvSmartPtr<IMvPlayListElement> pElement;
    SMvAudioElementInfo element {};
    element.size = sizeof element;
    if (FAILED(pCreator->CreateAudioPlayList(&pList)) || FAILED(MvQueryInterface(pList.p(), &pAudio)) ||
        FAILED(pAudio->CreateElementWithIndex(strPath.GetString(), 0, element, &pElement)) ||
        FAILED(pAudio->AppendElement(pElement)))
        return;
    TMvSmartPtr<IMvFlexReaderControl> pReader;
    if (FAILED(VbCreateFlexReader(0, &pReader))) return;
    SMvReaderSettings settings {};
    settings.size = sizeof settings;
    // Fixed values, where ReadVideo takes the rate and scan mode from the file information.
    settings.eFrameRate = 5;
    settings.eScanMode = 1;
    if (FAILED(pReader->SetPlayList(pList, settings))) return;
    pReader->Play(0, false);
    IMvAudioSamples* buffers[2] = {};
    uint32_t nDelivered = 0;
    // At most two buffers are asked for. Only the first nDelivered are released, so with a count
    // of 1 the null second entry is not touched.
    if (SUCCEEDED(pReader->ReadAudioSamples(nullptr, 0, 801, 800, 2, buffers, &nDelivered)))
        for (uint32_t i = 0; i < nDelivered; ++i) buffers[i]->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("movie.bin", pData, cb);
    TMvSmartPtr<IMvFlexFileInformation3> pInformation;
    TMvSmartPtr<IMvPlayListCreator> pCreator;
    if (FAILED(MvCreateFileInformation(&pInformation)) || FAILED(VbCreatePlayListCreator(&pCreator))) return 0;
    SMvFileInformation info {};
    info.size = sizeof info;
    if (FAILED(pInformation->GetFileInformation(strPath.GetString(), SMvGuid {}, &info))) return 0;
    // ReadVideo subtracts 1 from this length, so zero must not get through.
    if (info.ui64VideoLength > 0) ReadVideo(pCreator, strPath, info);
    if (info.sWaveFormat.ulSamplesPerSec > 0) ReadAudio(pCreator, strPath);
    return 0;
}
