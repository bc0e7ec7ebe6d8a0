#pragma once
// The engine of one virtual card. Its work is done at once on the calling
// thread (whole frames split over the raster worker pool), so a copy that
// returns success has already completed its destination's write.

#include <map>
#include <mutex>

#include "outside/vboard/MvFileReader.h"
#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbSurface.h"

// The copy of the engine between two surfaces' memory: formats converted,
// fields split or woven, the rectangles clipped; nothing completed.
HRESULT VbCopyViews(const CVbSurface::CView& source, const CVbSurface::CView& destination, const SMvRect* pSourceRect,
                    const SMvRect* pDestinationRect);
// Row nRow of a surface as BGRA words (formats without a key read as
// fully keyed), nWidth pixels at most.
void VbReadArgbRow(const CVbSurface::CView& source, uint32_t nRow, uint32_t* pOut, uint32_t nWidth);

class CVbFlexEngine : public CMvUnknown, public IMvFlexEngine, public IMvFlexFileEngine {
public:
    // The video mode is 1920 x 1080 interlaced, 10 bits, 29.97 unless one
    // is given.
    CVbFlexEngine(const SMvFlexCardDescription& card, IMvClock* pClock, const SMvResolutionInfo* pResolution = nullptr);

    HRESULT GetClock(IMvClock** ppClock) override;
    HRESULT GetCardDescription(SMvFlexCardDescription* pDesc) override;
    HRESULT GetFlexEngineConfiguration(SMvFlexEngineConfiguration* pConfig) override;
    HRESULT SetEngineSetting(uint32_t nKey, int64_t nValue) override;
    HRESULT GetEngineSetting(uint32_t nKey, int64_t* pValue) override;
    HRESULT CopySurface(IMvSurface* pSource, IMvSurface* pDestination, const SMvRect* pSourceRect,
                        const SMvRect* pDestinationRect) override;
    HRESULT CopyAudioSamples(IMvAudioSamples* pSource, IMvAudioSamples* pDestination, uint32_t nFlags) override;
    HRESULT CopyAudioSamplesMonoToStereo(IMvAudioSamples* pLeft, IMvAudioSamples* pRight,
                                         IMvAudioSamples* pDestination, uint32_t nFlags) override;
    HRESULT ApplyVolume(IMvAudioSamples* pSource, IMvAudioSamples* pDestination, const SMvVolumeInfo* pVolumes,
                        uint32_t nVolumes, uint32_t nFlags) override;
    HRESULT CopyAudioSamplesStereoToMux(IMvAudioSamples* const* ppSources, uint32_t nSources,
                                        IMvAudioSamples* pDestination, const SMvVolumeInfo* pVolumes,
                                        uint32_t nVolumes, uint32_t nFlags) override;
    // IMvFlexFileEngine
    HRESULT CreateFlexReader(IMvFlexReaderControl** ppReader) override;
    HRESULT CreatePlayListCreator(IMvPlayListCreator** ppCreator) override;

protected:
    ~CVbFlexEngine() override = default;

private:
    SMvFlexCardDescription m_card;
    SMvResolutionInfo m_resolution;
    TMvSmartPtr<IMvClock> m_pClock;
    std::mutex m_mutex;
    std::map<uint32_t, int64_t> m_settings;
};
