#pragma once
// The pools of one output session: ten surface pools and two audio-sample
// pools made from the system configuration when the session is set up,
// the getters that hand their buffers out with a bounded wait and a tag,
// the way a dropped buffer gives back its pending completions, and the
// audio copies, silence and mixes the players ask for.
//
// The manager holds no lock of its own: the pools never change after
// construction, and the pools and the engine serve concurrent callers.
// Pool notifications arrive on the pools' threads.

#include <atomic>
#include <cstdint>

#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/MvUnknown.h"

class CEngineManager : public CMvUnknown, public IMvSurfacePoolCallback, public IMvAudioSamplesPoolCallback {
public:
    // The surface pools in the order they are made and called back.
    enum ESurfacePool {
        kCgArgbP, kArgbP, kArgbI, k4224I, k4224P, k422PCap, k422ICap, k4224PCap, k4224ICap, kArgbPCap,
        kSurfacePoolCount
    };

    // *pResult receives the engine's configuration query; a pool that
    // cannot be made is logged and stays missing.
    CEngineManager(HRESULT* pResult, IMvSystemConfiguration* pSystemConfiguration, IMvFlexEngine* pFlexEngine,
                   int32_t nStreamingCount, int32_t nPipelineDepth, const SMvResolutionInfo& resolution,
                   int32_t nBoardIndex, int32_t nChannel);

    // How long a getter waits for a dry pool, in milliseconds.
    static constexpr uint32_t kSurfaceTimeout = 1000;

    // pPreferred, when it is free, is the surface given (a plane's upload
    // asks for a surface that already holds most of the plane).
    HRESULT GetSurfaceFromPoolCgArgbP(IMvSurface** ppSurface) { return GetSurfaceFromPool(kCgArgbP, ppSurface); }
    HRESULT GetSurfaceFromPoolCgArgbP(IMvSurface** ppSurface, IMvSurface* pPreferred,
                                      uint32_t dwTimeout = kSurfaceTimeout)
    {
        return GetSurfaceFromPool(kCgArgbP, ppSurface, pPreferred, dwTimeout);
    }
    HRESULT GetSurfaceFromPoolArgbP(IMvSurface** ppSurface) { return GetSurfaceFromPool(kArgbP, ppSurface); }
    HRESULT GetSurfaceFromPoolArgbI(IMvSurface** ppSurface) { return GetSurfaceFromPool(kArgbI, ppSurface); }
    HRESULT GetSurfaceFromPool4224P(IMvSurface** ppSurface) { return GetSurfaceFromPool(k4224P, ppSurface); }
    // A hand-out's place among all the managers' hand-outs (numbered from 1
    // in the process), and that of its pool's hand-out just before (0 for
    // none): a taker whose previous take is that one knows that nobody else
    // has had a surface of the pool since, and so that what it wrote into
    // the pool's surfaces is still there.
    struct CHandOut {
        uint64_t nSerial = 0;
        uint64_t nPrevious = 0;
    };
    HRESULT GetSurfaceFromPool(ESurfacePool ePool, IMvSurface** ppSurface, IMvSurface* pPreferred, CHandOut* pHandOut)
    {
        return GetSurfaceFromPool(ePool, ppSurface, pPreferred, kSurfaceTimeout, pHandOut);
    }
    // The number of the pool's latest hand-out; 0 for none.
    uint64_t LastHandOut(ESurfacePool ePool) const
    {
        return ePool >= 0 && ePool < kSurfacePoolCount ? m_nLastHandOut[ePool].load(std::memory_order_acquire) : 0;
    }
    HRESULT GetSurfaceFromPool4224I(IMvSurface** ppSurface) { return GetSurfaceFromPool(k4224I, ppSurface); }
    HRESULT GetSurfaceFromPool422PCap(IMvSurface** ppSurface) { return GetSurfaceFromPool(k422PCap, ppSurface); }
    HRESULT GetSurfaceFromPool422ICap(IMvSurface** ppSurface) { return GetSurfaceFromPool(k422ICap, ppSurface); }
    HRESULT GetSurfaceFromPool4224PCap(IMvSurface** ppSurface) { return GetSurfaceFromPool(k4224PCap, ppSurface); }
    HRESULT GetSurfaceFromPool4224ICap(IMvSurface** ppSurface) { return GetSurfaceFromPool(k4224ICap, ppSurface); }
    HRESULT GetSurfaceFromPoolARGBPCap(IMvSurface** ppSurface) { return GetSurfaceFromPool(kArgbPCap, ppSurface); }

    HRESULT GetAudioSamplesFromPool(IMvAudioSamples** ppSamples);
    // A buffer over the caller's memory as the description says.
    HRESULT GetAudioSamplesFromPoolUser(const SMvUserBufferAudioSamplesDescription& desc, IMvAudioSamples** ppSamples);

    // Give back every pending write, then every pending read, of a buffer
    // that its holder drops; nothing for null. The first logs each signal.
    HRESULT SurfaceSignalCompletion(IMvSurface* pSurface);
    HRESULT SurfaceSignalCompletion(IMvAudioSamples* pSamples);
    HRESULT SignalAllCompletions(IMvSurface* pSurface);
    HRESULT SignalAllCompletions(IMvAudioSamples* pSamples);

    // Audio in the output format (PCM, 48 kHz, 32-bit containers, 24 valid
    // bits). On failure every buffer taken or given has had its pending
    // completions given back.
    HRESULT CopyAudioSamples(uint64_t nTimeStamp, uint32_t ePolarity, IMvAudioSamples* pSource,
                             TMvSmartPtr<IMvAudioSamples>& pDestination);
    HRESULT ApplyVolume(uint64_t nTimeStamp, uint32_t ePolarity, IMvAudioSamples* pSource,
                        TMvSmartPtr<IMvAudioSamples>& pDestination, float fStartVolume, float fEndVolume);
    HRESULT GetAudioSampleStereoSilence(uint64_t nTimeStamp, uint32_t ePolarity, uint32_t nSamples,
                                        TMvSmartPtr<IMvAudioSamples>& pDestination);
    // Source k fills channels 2k and 2k + 1; the records apply to the
    // output channels in order.
    HRESULT CopyAudioSamplesStereoToMux_Volume(uint64_t nTimeStamp, uint32_t ePolarity,
                                               const TMvSmartPtr<IMvAudioSamples>* pSources, int32_t nSources,
                                               TMvSmartPtr<IMvAudioSamples>& pDestination,
                                               const SMvVolumeInfo* pVolumes, uint32_t nVolumes);

    // Diagnosis: one log line with a buffer's description.
    static void Debug_in_rJSurfaceInfo(IMvSurface* pSurface);
    static void Debug_AudioSamplesInfo(IMvAudioSamples* pSamples);

    void NotifySurfaceReturnedToPool(IMvSurface* pSurface) override;
    void NotifyAudioSamplesReturnedToPool(IMvAudioSamples* pSamples) override;

    // Read by the frame state's counters and the players.
    IMvSurfacePool* GetSurfacePool(ESurfacePool ePool) const
    {
        return ePool >= 0 && ePool < kSurfacePoolCount ? m_pSurfacePools[ePool].p() : nullptr;
    }
    // Tests: pPool serves in place of a pool; the former one comes back, to
    // be put back before the manager goes (it unregisters from its pools).
    TMvSmartPtr<IMvSurfacePool> ExchangeSurfacePoolForTest(ESurfacePool ePool, IMvSurfacePool* pPool);
    const SMvFlexEngineConfiguration& GetEngineConfiguration() const { return m_engineConfiguration; }
    int32_t GetStreamingCount() const { return m_nStreamingCount; }
    int32_t GetPipelineDepth() const { return m_nPipelineDepth; }
    const SMvResolutionInfo& GetResolution() const { return m_resolution; }
    IMvFlexEngine* GetFlexEngine() const { return m_pFlexEngine.p(); }

protected:
    ~CEngineManager() override;

private:
    HRESULT GetSurfaceFromPool(ESurfacePool ePool, IMvSurface** ppSurface, IMvSurface* pPreferred = nullptr,
                               uint32_t dwTimeout = kSurfaceTimeout, CHandOut* pHandOut = nullptr);
    // Steps 2 to 9 of a copy into the output format, shared by the copy and
    // the volume; a failure has given back both buffers.
    HRESULT PrepareCopy(uint64_t nTimeStamp, uint32_t ePolarity, IMvAudioSamples* pSource,
                        TMvSmartPtr<IMvAudioSamples>& pNew, bool bVolume, uint32_t* pSourceChannels);

    int32_t m_nBoardIndex;
    int32_t m_nChannel;
    TMvSmartPtr<IMvSystemConfiguration> m_pSystemConfiguration;
    SMvResolutionInfo m_resolution;
    TMvSmartPtr<IMvSurfacePool> m_pSurfacePools[kSurfacePoolCount];
    std::atomic<uint64_t> m_nLastHandOut[kSurfacePoolCount] {};
    TMvSmartPtr<IMvAudioSamplesPool> m_pJAudioSamplesPool;
    TMvSmartPtr<IMvAudioSamplesPool> m_pJAudioSamplesPoolUser;
    TMvSmartPtr<IMvFlexEngine> m_pFlexEngine;
    SMvFlexEngineConfiguration m_engineConfiguration;
    int32_t m_nStreamingCount;
    int32_t m_nPipelineDepth;
};
