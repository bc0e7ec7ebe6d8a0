#pragma once
// The topology object of one engine set-up: one card of the board, its
// SDI and AES/EBU connectors, the named system topology on a chosen system
// clock with its three notice callbacks, the user surface pool, and the
// captures and output compositors that the output session builds on it.
// The session, the capture paths and the file players reach every
// connector, stream and clock of the card through it.
//
// It holds no lock. Construction, CreateTopology, the creation of
// captures and compositors and destruction run on the thread that sets
// the session up while no other thread of the session uses the object;
// the lookups, reads and setting accesses of the session's threads only
// read the lists and maps, which do not change while those threads run.
// Its configuration manager deletes it whatever references remain, so a
// plain pointer to it is used only while that manager lives.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "board/core/ErrorNotificationCallback.h"
#include "board/core/GenlockStatusCallback.h"
#include "board/core/MvErrorCallbackHandler.h"
#include "outside/vboard/MvDeviceControl.h"
#include "outside/vboard/MvReader.h"
#include "outside/vboard/MvTopology.h"

class CMioTpCapture;
class CMioTpCompositor;

// The start-up clean-up of a system: every topology left on it (by this
// process, or a run that ended without its tear-down) is stopped, loses
// its nodes and leaves. Returns the enumeration's result.
HRESULT CleanUpSystemTopologies(IMvSystemConfiguration* pSystemConfiguration);

class CMioTpInputOutput : public CMvUnknown,
                          public IMvGenlockControl,
                          public IMvIODeviceControl,
                          public IMvSurfacePoolCallback {
public:
    using COutputList = std::vector<TMvSmartPtr<IMvSdiVideoOutputConnector>>;

    CMioTpInputOutput(const SMvResolutionInfo& resolution, IMvSystemConfiguration* pSystemConfiguration,
                      IMvFlexEngine* pFlexEngine, int32_t nCardIndex);
    // Public: the manager deletes the object itself (see above).
    ~CMioTpInputOutput() override;

    virtual int32_t GetCardIndex();
    virtual IMvSystemClock* GetSystemClock(IMvSystemClock** ppClock);
    virtual int64_t GetSdiInputCount();
    virtual HRESULT AccessGenlockResolution(int32_t nKind, SMvResolutionInfo* pResolution);
    virtual HRESULT AccessResolution(int32_t nKind, SMvResolutionInfo* pResolution);
    virtual HRESULT CheckAccessKind(int32_t nKind);
    virtual HRESULT SelectSystemClock(IMvSdiVideoInputConnector* pInput);
    virtual HRESULT SelectDefaultSystemClock();
    virtual HRESULT SelectInputClock(IMvSdiVideoInputConnector* pInput);
    virtual HRESULT CreateTopology(int32_t nTopologyIndex, const char* pszBaseName);
    virtual HRESULT DestroyTopologiesNamed(const char* pszName);
    virtual HRESULT SetCompositorBackgroundBlack(int32_t nCompositor, bool bBlack);
    virtual HRESULT SetCompositorBackground(int32_t nCompositor, int32_t nCapture, int32_t nReserved);
    virtual HRESULT SetCompositorLiveDveLayer(int32_t nCompositor, int32_t nCapture, int32_t nLayer,
                                              const SMvRectangle* pSource, const SMvRectangle* pDestination,
                                              int32_t nReserved);
    virtual HRESULT SetCaptureLiveDve(int32_t nCapture, uint8_t bEnable);
    virtual HRESULT StopCaptureLiveDve(int32_t nCapture, uint8_t bStop);
    virtual bool IsCaptureLiveDveEnabled(int32_t nCapture);
    virtual bool IsCaptureLiveDveStopped(int32_t nCapture);
    virtual HRESULT ClearCompositorBackground(int32_t nCompositor);
    // Plain pointers; a null out pointer is skipped.
    virtual HRESULT GetCaptureConnectors(int32_t nCapture, IMvSdiVideoInputConnector** ppFill,
                                         IMvSdiVideoInputConnector** ppKey);
    virtual HRESULT SetCaptureInputConnector(int32_t nCapture, IMvSdiVideoInputConnector* pFill,
                                             IMvSdiVideoInputConnector* pKey);
    virtual HRESULT CreateCapture(int32_t nCapture, const SMvResolutionInfo& resolution,
                                  IMvSdiVideoInputConnector* pFill, IMvSdiVideoInputConnector* pKey,
                                  uint32_t eSurfaceFormat);
    virtual int32_t HasCaptureKeyConnector(int32_t nCapture);
    virtual HRESULT CaptureFrame(int32_t nCapture, IMvSurface* pSurface);
    virtual HRESULT CaptureFields(int32_t nCapture, IMvSurface* pFirst, IMvSurface* pSecond);
    // ppKeys may be null (outputs without a key).
    virtual HRESULT CreateCompositor(int32_t nCompositor, const SMvResolutionInfo& resolution,
                                     IMvSdiVideoOutputConnector* const* ppFills,
                                     IMvSdiVideoOutputConnector* const* ppKeys, int32_t nCount,
                                     uint32_t eOutputFormat);
    // Takes over the caller's reference to pAudio, which is let go on
    // every path.
    virtual HRESULT SendUserSurfaceAudio(int32_t nCompositor, int32_t nMode, uint64_t nTime, IMvAudioSamples* pAudio);
    // Connector bits 1, 2, 4 ... 2048 choose by the connectors' own
    // position numbers, in ascending order. Plain pointers.
    virtual HRESULT FindOutputConnector(const COutputList& list, uint32_t nBit, IMvSdiVideoOutputConnector** ppOut);
    virtual HRESULT GetSdiOutputConnectorByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut);
    virtual HRESULT FindOutputConnectorPeer(const COutputList& list, uint32_t nBit,
                                            IMvSdiVideoOutputConnector** ppOut);
    virtual HRESULT GetSdiOutputConnectorPeerByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut);
    virtual HRESULT GetSecondOutputConnectorByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut);
    virtual HRESULT GetSecondOutputConnectorPeerByBit(uint32_t nBit, IMvSdiVideoOutputConnector** ppOut);
    virtual HRESULT GetSdiInputConnectorByBit(uint32_t nBit, IMvSdiVideoInputConnector** ppOut);
    virtual HRESULT GetSdiInputConnectorPeerByBit(uint32_t nBit, IMvSdiVideoInputConnector** ppOut);
    // Bits 1 to 128 only.
    virtual HRESULT GetEmbeddedAudioOutputPairByBit(uint32_t nBit, IMvEmbeddedAudioOutputPairConnector** ppOut,
                                                    uint32_t nPair);
    virtual HRESULT GetEmbeddedAudioInputPairByBit(uint32_t nBit, IMvEmbeddedAudioInputPairConnector** ppOut,
                                                   uint32_t nPair);
    // Whether the buffer (a surface or audio samples) is stamped before
    // the next unit the clock can still take.
    virtual bool IsBehindClock(IMvUnknown* pBuffer, const SMvResolutionInfo& resolution, int32_t nIgnored);
    virtual void GetResolution(SMvResolutionInfo* pResolution);
    // The low 8 bits of nIndex; plain pointers.
    virtual HRESULT GetSdiOutputConnector(uint32_t nIndex, IMvSdiVideoOutputConnector** ppOut);
    virtual HRESULT GetSdiInputConnector(uint32_t nIndex, IMvSdiVideoInputConnector** ppOut);
    virtual HRESULT GetAesEbuOutputConnector(uint32_t nIndex, IMvAesEbuAudioOutputPairConnector** ppOut);
    virtual HRESULT GetAesEbuInputConnector(uint32_t nIndex, IMvAesEbuAudioInputPairConnector** ppOut);
    // Plain pointers, in enumeration order.
    virtual HRESULT ListEmbeddedAudioOutputPairs(IMvSdiVideoOutputConnector* pConnector,
                                                 std::vector<IMvEmbeddedAudioOutputPairConnector*>& pairs);
    virtual HRESULT ListEmbeddedAudioOutputPairsAt(uint32_t nIndex,
                                                   std::vector<IMvEmbeddedAudioOutputPairConnector*>& pairs);
    virtual HRESULT ListEmbeddedAudioInputPairs(IMvSdiVideoInputConnector* pConnector,
                                                std::vector<IMvEmbeddedAudioInputPairConnector*>& pairs);
    virtual HRESULT ListEmbeddedAudioInputPairsAt(uint32_t nIndex,
                                                  std::vector<IMvEmbeddedAudioInputPairConnector*>& pairs);
    virtual HRESULT Reserved1();
    virtual HRESULT Reserved2();
    virtual HRESULT Reserved3();
    // The surfaces come out with a reference each.
    virtual HRESULT ReadVideoFields(void* pContext, IMvFlexReader* pReader, double dTime, IMvSurface** ppFirst,
                                    IMvSurface** ppSecond, bool bTwoFields);
    virtual HRESULT Reserved4();
    virtual HRESULT Reserved5();
    virtual HRESULT Reserved6();
    virtual HRESULT Reserved7();
    // The buffers come out with a reference each.
    virtual HRESULT ReadAudioFields(void* pContext, double dTime, IMvFlexReader* pReader, uint32_t nValue,
                                    uint32_t nTwoBuffers, IMvAudioSamples** ppFirst, IMvAudioSamples** ppSecond);
    virtual HRESULT Reserved8();
    virtual HRESULT GetClockOffset(int64_t* pOffset);
    virtual HRESULT Noop();

    // The frame thread's and the capture sequence's composing: the
    // compositor's ComposeFrame with the arguments. Takes over the
    // caller's reference to pRelease, let go on every path.
    HRESULT SetCompositorSurface(int32_t nCompositor, int32_t nKind, uint64_t nFrameTime, int32_t nLayers,
                                 IMvSurface* const* ppSurfaces, const float* pLevels, const int32_t* pLayerNumbers,
                                 const uint32_t* pFormats, const uint32_t* pPolarities, IMvSurface* pRelease);
    int32_t GetCaptureCount() const { return static_cast<int32_t>(m_captures.size()); }

    // IMvIODeviceControl
    HRESULT IsKindSupported(uint32_t nKind) override;
    HRESULT AccessOutputSetting(uint32_t nAccessType, uint32_t nSetting, void* pValue, uint32_t nSize,
                                uint32_t nConnectorBit) override;
    HRESULT AccessInputSetting(uint32_t, uint32_t, void*, uint32_t, uint32_t) override { return MV_E_NOT_SUPPORTED; }
    HRESULT AccessCardSetting(uint32_t, uint32_t, void*, uint32_t) override { return MV_E_NOT_SUPPORTED; }
    HRESULT AccessGenlockState(uint32_t nKind, void* pState) override;
    HRESULT DeviceControl6(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl7(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl8(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl9(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl10(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl11(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl12(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl13(uint32_t, void*) override { return MV_NOERROR; }
    HRESULT DeviceControl14(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }
    HRESULT DeviceControl15(uint32_t, void*) override { return MV_NOERROR; }
    HRESULT DeviceControl16(uint32_t, void*) override { return MV_NOERROR; }
    HRESULT DeviceControl17(uint32_t, void*) override { return MV_NOERROR; }
    HRESULT DeviceControl18(uint32_t, void*) override { return MV_E_NOT_SUPPORTED; }

    // IMvSurfacePoolCallback: a surface back in the user surface pool.
    void NotifySurfaceReturnedToPool(IMvSurface* pSurface) override;

    // Tests and diagnostics.
    bool IsXmio5() const { return m_bXmio5 != 0; }
    int32_t GetCardModelCode() const { return m_nCardModel; }
    int32_t GetTopologyIndex() const { return m_nTopologyIndex; }
    IMvSystemTopology* GetTopology() const { return m_pTopology.p(); }
    IMvSurfacePool* GetUserSurfacePool() const { return m_pUserSurfacePool.p(); }
    const SMvCreateSurfaceDescription& GetUserSurfaceDescription() const { return m_userSurfaceDescription; }
    size_t GetScratchBufferSize() const { return m_scratch.size(); }
    CMioTpCapture* GetCapture(int32_t nCapture) const;
    CMioTpCompositor* GetCompositor(int32_t nCompositor) const;

private:
    HRESULT CreateUserSurfacePool();
    // A surface of the user surface pool over the scratch buffer, prepared
    // for the mixer to read; null on failure (*pResult says why).
    TMvSmartPtr<IMvSurface> GetUserBufferSurface(int32_t nMode, HRESULT* pResult);
    void UnregisterCallbacks(IMvSystemTopology* pTopology, HRESULT* pLastResult);
    // Takes the capture out of every compositor before it is deleted.
    void ForgetCapture(CMioTpCapture* pCapture);

    TMvSmartPtr<IMvSystemConfiguration> m_pSystemConfiguration;
    TMvSmartPtr<IMvFlexEngine> m_pFlexEngine;
    TMvSmartPtr<IMvSystemTopology> m_pTopology;
    TMvSmartPtr<IMvSystemClock> m_pSystemClock;
    TMvSmartPtr<IMvCardConfiguration> m_pCardConfiguration;
    TMvSmartPtr<IMvCardConfiguration> m_pSecondCardConfiguration;   // never set
    TMvSmartPtr<IMvGenlockConfiguration> m_pGenlockConfiguration;
    TMvSmartPtr<CMvErrorCallbackHandler> m_pTopologyErrorCallback;
    TMvSmartPtr<IMvErrorNotification> m_pErrorNotification;
    TMvSmartPtr<CErrorNotificationCallback> m_pErrorNotificationCallback;
    TMvSmartPtr<CGenlockStatusCallback> m_pGenlockStatusCallback;
    TMvSmartPtr<IMvGenlockNotification> m_pGenlockNotification;
    uint8_t m_bXmio5 = 0;
    int32_t m_nCardModel = 0;
    SMvResolutionInfo m_resolution;
    COutputList m_sdiOutputs;
    std::vector<TMvSmartPtr<IMvSdiVideoInputConnector>> m_sdiInputs;
    std::vector<TMvSmartPtr<IMvAesEbuAudioOutputPairConnector>> m_aesOutputs;
    std::vector<TMvSmartPtr<IMvAesEbuAudioInputPairConnector>> m_aesInputs;
    // The lists of the second card configuration, which stay empty.
    COutputList m_secondSdiOutputs;
    std::vector<TMvSmartPtr<IMvSdiVideoInputConnector>> m_secondSdiInputs;
    std::vector<TMvSmartPtr<IMvAesEbuAudioOutputPairConnector>> m_secondAesOutputs;
    std::vector<TMvSmartPtr<IMvAesEbuAudioInputPairConnector>> m_secondAesInputs;
    std::map<int32_t, std::unique_ptr<CMioTpCapture>> m_captures;
    std::map<int32_t, std::unique_ptr<CMioTpCompositor>> m_compositors;
    TMvSmartPtr<IMvSurfacePool> m_pUserSurfacePool;
    SMvCreateSurfaceDescription m_userSurfaceDescription {};
    std::vector<uint8_t> m_scratch;
    TMvSmartPtr<IMvSurface> m_pSpareSurfaces[2];
    int32_t m_nTopologyIndex = 0;
    int32_t m_nCardIndex;
};
