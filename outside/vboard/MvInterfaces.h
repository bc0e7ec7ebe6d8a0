#pragma once
// The engine interfaces the board library calls, with the members it uses.
// Nodes, streams, topologies, genlock and file readers join in their own
// headers in the same shape.

#include <cstdint>

#include "outside/vboard/MvDefs.h"
#include "outside/vboard/MvUnknown.h"

class CKwEvent;
class IMvSurface;
class IMvAudioSamples;
class IMvCardConfiguration;

// Board time, 64-bit counts of 100 ns.
class IMvClock : public virtual IMvUnknown {
public:
    virtual HRESULT GetTime(uint64_t* pTime) = 0;
    // Sets pEvent at every unit (field or frame) from now on; nullptr
    // ends that. The event stays the caller's.
    virtual HRESULT RequestEventAtEachUnit(CKwEvent* pEvent) = 0;
    // Stops setting that one event; the clock no longer touches it when
    // this returns.
    virtual HRESULT CancelEventAtEachUnit(CKwEvent* pEvent) = 0;
    // Units per second as a fraction (60000/1001 for 1080i 29.97).
    virtual HRESULT GetUnitRate(uint32_t* pNumerator, uint32_t* pDenominator) = 0;
};

// A clock a topology can run on: the card's own (kind 1) or the timing of
// one of its SDI inputs (kind 2, which also has the IMvSystemClockInput
// face).
class IMvSystemClock : public virtual IMvClock {
public:
    virtual HRESULT GetSystemClockType(uint32_t* pType) = 0;
};

class IMvSurface : public virtual IMvUnknown {
public:
    virtual HRESULT GetSurfaceDescription(SMvSurfaceDescription* pDesc) = 0;
    virtual HRESULT Lock(SMvLockSurfaceDescription* pLock) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT ChangePolarity(uint32_t ePolarity) = 0;
    virtual HRESULT SetTimeStampInfo(uint64_t nTime) = 0;
    virtual HRESULT GetTimeStampInfo(uint64_t* pTime) = 0;
    virtual HRESULT SetDebugName(const char* pszName) = 0;
    virtual HRESULT GetDebugName(char* pszName, uint32_t cbName) = 0;
    virtual HRESULT SetAlpha(bool bAlpha) = 0;
    virtual HRESULT IncrementReadCount() = 0;
    virtual HRESULT IncrementWriteCount() = 0;
    virtual HRESULT SignalReadCompletion() = 0;
    virtual HRESULT SignalWriteCompletion() = 0;
    virtual HRESULT GetReadCount(uint32_t* pCount) = 0;
    virtual HRESULT GetWriteCount(uint32_t* pCount) = 0;
    // S_OK once no write is pending, MV_E_TIME_OUT after dwMilliseconds.
    virtual HRESULT WaitForWriteCompletion(uint32_t dwMilliseconds) = 0;
    virtual HRESULT GetLastReadError() = 0;
    virtual HRESULT GetLastWriteError() = 0;
    virtual HRESULT SetLastReadError(HRESULT hr) = 0;
    virtual HRESULT SetLastWriteError(HRESULT hr) = 0;
    // Lays the surface over the caller's memory (user-buffer pools only).
    virtual HRESULT AssignUserBuffer(const SMvUserBufferSurfaceDescription& desc) = 0;
};

// A face only the virtual board's surfaces have (MvQueryInterface): the
// writer that has just filled a surface tells the board, line by line, the
// span of words [first, second) outside which the line holds nothing but
// nWord, and the mixer reads no more of a layer than that. Anything else
// that may write the surface after (a lock, a hand-out from its pool, the
// engine's own writes) makes its board forget them, so that a surface it
// knows nothing of is mixed whole.
class IMvSurfaceClearRows : public virtual IMvUnknown {
public:
    struct CSpan {
        uint32_t nFirst, nEnd;
    };
    // One span a line of the surface; refused (and what was told before
    // forgotten) for any other count, or a span past the line's words.
    virtual HRESULT TellClearRows(uint32_t nWord, const CSpan* pSpans, uint32_t nLines) = 0;
};

class IMvAudioSamples : public virtual IMvUnknown {
public:
    virtual HRESULT GetAudioSamplesDescription(SMvAudioSamplesDescription* pDesc) = 0;
    virtual HRESULT ChangePolarity(uint32_t ePolarity) = 0;
    virtual HRESULT ChangeWaveFormat(const SMvWaveFormatInfo& format) = 0;
    virtual HRESULT SetTimeStampInfo(uint64_t nTime) = 0;
    virtual HRESULT GetTimeStampInfo(uint64_t* pTime) = 0;
    virtual HRESULT GetLength(uint32_t* pBytes) = 0;
    virtual HRESULT SetLength(uint32_t nBytes) = 0;
    virtual HRESULT GetLengthInSamples(uint32_t* pSamples) = 0;
    virtual HRESULT GetBufferAndLength(void** ppBuffer, uint32_t* pBytes) = 0;
    virtual HRESULT GetMaxBufferLength(uint32_t* pBytes) = 0;
    virtual HRESULT SetDebugName(const char* pszName) = 0;
    virtual HRESULT GetDebugName(char* pszName, uint32_t cbName) = 0;
    virtual HRESULT IncrementReadCount() = 0;
    virtual HRESULT IncrementWriteCount() = 0;
    virtual HRESULT SignalReadCompletion() = 0;
    virtual HRESULT SignalWriteCompletion() = 0;
    virtual HRESULT GetReadCount(uint32_t* pCount) = 0;
    virtual HRESULT GetWriteCount(uint32_t* pCount) = 0;
    virtual HRESULT WaitForWriteCompletion(uint32_t dwMilliseconds) = 0;
    virtual HRESULT GetLastError() = 0;
    virtual HRESULT SetLastError(HRESULT hr) = 0;
    // The preparation call of a buffer the caller fills itself.
    virtual HRESULT PrepareForWrite() = 0;
    // Lays the buffer over the caller's memory (user-buffer pools only).
    virtual HRESULT AssignUserBuffer(const SMvUserBufferAudioSamplesDescription& desc) = 0;
};

// Per-field settings of an effect (a movie's or an effect movie's layer).
class IMvEffectSettings : public virtual IMvUnknown {};

class IMvSurfacePoolCallback {
public:
    virtual void NotifySurfaceReturnedToPool(IMvSurface* pSurface) = 0;
protected:
    ~IMvSurfacePoolCallback() = default;
};

class IMvAudioSamplesPoolCallback {
public:
    virtual void NotifyAudioSamplesReturnedToPool(IMvAudioSamples* pSamples) = 0;
protected:
    ~IMvAudioSamplesPoolCallback() = default;
};

class IMvSurfacePool : public virtual IMvUnknown {
public:
    // A free surface, waiting at most dwTimeout ms for one; pPreferred, when
    // it is one of this pool's free surfaces, is the one given.
    virtual HRESULT GetSurface(uint32_t dwTimeout, IMvSurface** ppSurface, IMvSurface* pPreferred = nullptr) = 0;
    // Free, in use and maximum counts.
    virtual HRESULT GetCounts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum) = 0;
    virtual HRESULT RegisterCallback(IMvSurfacePoolCallback* pCallback) = 0;
    virtual HRESULT UnregisterCallback(IMvSurfacePoolCallback* pCallback) = 0;
};

class IMvAudioSamplesPool : public virtual IMvUnknown {
public:
    virtual HRESULT GetAudioSamples(uint32_t dwTimeout, IMvAudioSamples** ppSamples) = 0;
    virtual HRESULT GetCounts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum) = 0;
    virtual HRESULT RegisterCallback(IMvAudioSamplesPoolCallback* pCallback) = 0;
    virtual HRESULT UnregisterCallback(IMvAudioSamplesPoolCallback* pCallback) = 0;
};

// Connectors of a card.
class IMvEmbeddedAudioInputPairConnector : public virtual IMvUnknown {
public:
    virtual HRESULT GetPositionNumber(uint32_t* pPosition) = 0;
};

class IMvEmbeddedAudioOutputPairConnector : public virtual IMvUnknown {
public:
    virtual HRESULT GetPositionNumber(uint32_t* pPosition) = 0;
};

class IMvEmbeddedAudioInputPairConnectorsEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvEmbeddedAudioInputPairConnector** ppPair) = 0;
    virtual HRESULT Reset() = 0;
};

class IMvEmbeddedAudioOutputPairConnectorsEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvEmbeddedAudioOutputPairConnector** ppPair) = 0;
    virtual HRESULT Reset() = 0;
};

class IMvSdiVideoInputConnector : public virtual IMvUnknown {
public:
    virtual HRESULT GetPositionNumber(uint32_t* pPosition) = 0;
    virtual HRESULT GetCompanion(IMvSdiVideoInputConnector** ppCompanion) = 0;
    virtual HRESULT GetEmbeddedAudioPairCount(uint32_t* pCount) = 0;
    virtual HRESULT IsUsable(bool* pUsable) = 0;
    virtual HRESULT GetEmbeddedAudioInputPairsEnumerator(IMvEmbeddedAudioInputPairConnectorsEnumerator** ppEnum) = 0;
};

class IMvSdiVideoOutputConnector : public virtual IMvUnknown {
public:
    virtual HRESULT GetPositionNumber(uint32_t* pPosition) = 0;
    virtual HRESULT GetCompanion(IMvSdiVideoOutputConnector** ppCompanion) = 0;
    virtual HRESULT GetEmbeddedAudioPairCount(uint32_t* pCount) = 0;
    virtual HRESULT GetEmbeddedAudioOutputPairsEnumerator(IMvEmbeddedAudioOutputPairConnectorsEnumerator** ppEnum) = 0;
    virtual HRESULT IsUsable(bool* pUsable) = 0;
    // The caller sets the size (96).
    virtual HRESULT GetConnectorSettings(SMvSdiVideoOutputConnectorSettings* pSettings) = 0;
    virtual HRESULT SetConnectorSettings(const SMvSdiVideoOutputConnectorSettings& settings) = 0;
};

class IMvAesEbuAudioOutputPairConnector : public virtual IMvUnknown {
public:
    virtual HRESULT GetPositionNumber(uint32_t* pPosition) = 0;
    // A null stream takes the pair off its source.
    virtual HRESULT SetAudioSource(const SMvAesEbuAudioSource& source) = 0;
    virtual HRESULT GetAudioSource(SMvAesEbuAudioSource* pSource) = 0;
};

class IMvAesEbuAudioInputPairConnector : public virtual IMvUnknown {
public:
    virtual HRESULT GetPositionNumber(uint32_t* pPosition) = 0;
};

class IMvAesEbuAudioInputPairConnectorsEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvAesEbuAudioInputPairConnector** ppConnector) = 0;
    virtual HRESULT Reset() = 0;
};

class IMvSystemClockInput : public virtual IMvUnknown {
public:
    // The SDI input whose timing the clock follows.
    virtual HRESULT GetInputConnector(IMvSdiVideoInputConnector** ppConnector) = 0;
};

class IMvSystemClockEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvSystemClock** ppClock) = 0;
    virtual HRESULT Reset() = 0;
};

// Notices of a card: genlock status changes and card errors. Callbacks
// run on the card's threads; once Unregister returns, a callback is no
// longer running and is not called again.
class IMvGenlockNotificationCallback {
public:
    virtual HRESULT NotifyGenlockStatus(const SMvGenlockInfo& info) = 0;
protected:
    ~IMvGenlockNotificationCallback() = default;
};

class IMvGenlockNotification : public virtual IMvUnknown {
public:
    virtual HRESULT RegisterCallback(IMvGenlockNotificationCallback* pCallback) = 0;
    virtual HRESULT UnregisterCallback(IMvGenlockNotificationCallback* pCallback) = 0;
};

class IMvErrorNotificationCallback {
public:
    virtual HRESULT NotifyError(HRESULT hrError) = 0;
protected:
    ~IMvErrorNotificationCallback() = default;
};

class IMvErrorNotification : public virtual IMvUnknown {
public:
    virtual HRESULT RegisterCallback(IMvErrorNotificationCallback* pCallback) = 0;
    virtual HRESULT UnregisterCallback(IMvErrorNotificationCallback* pCallback) = 0;
};

class IMvGenlockConfiguration : public virtual IMvUnknown {
public:
    // The caller sets the size (88).
    virtual HRESULT GetGenlockSettings(SMvGenlockSettings* pSettings) = 0;
    // The caller sets the size (48).
    virtual HRESULT GetGenlockStatus(SMvGenlockInfo* pInfo) = 0;
    virtual HRESULT GetGenlockNotification(IMvGenlockNotification** ppNotification) = 0;
};

class IMvSdiVideoInputConnectorsEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvSdiVideoInputConnector** ppConnector) = 0;
    virtual HRESULT Reset() = 0;
};

class IMvSdiVideoOutputConnectorsEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvSdiVideoOutputConnector** ppConnector) = 0;
    virtual HRESULT Reset() = 0;
};

class IMvAesEbuAudioOutputPairConnectorsEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvAesEbuAudioOutputPairConnector** ppConnector) = 0;
    virtual HRESULT Reset() = 0;
};

class IMvCardConfiguration : public virtual IMvUnknown {
public:
    virtual HRESULT GetCardInformation(SMvCardInfo* pInfo) = 0;
    virtual HRESULT GetSdiVideoInputConnectorsEnumerator(IMvSdiVideoInputConnectorsEnumerator** ppEnum) = 0;
    virtual HRESULT GetSdiVideoOutputConnectorsEnumerator(IMvSdiVideoOutputConnectorsEnumerator** ppEnum) = 0;
    virtual HRESULT GetAesEbuAudioOutputPairConnectorsEnumerator(
        IMvAesEbuAudioOutputPairConnectorsEnumerator** ppEnum) = 0;
    virtual HRESULT GetAesEbuAudioInputPairConnectorsEnumerator(IMvAesEbuAudioInputPairConnectorsEnumerator** ppEnum) = 0;
    // The card's clock.
    virtual HRESULT GetClock(IMvClock** ppClock) = 0;
    // The card's own clock first, then one per SDI input.
    virtual HRESULT GetSystemClockEnumerator(IMvSystemClockEnumerator** ppEnum) = 0;
    virtual HRESULT GetGenlockConfiguration(IMvGenlockConfiguration** ppGenlock) = 0;
    virtual HRESULT GetErrorNotification(IMvErrorNotification** ppNotification) = 0;
};

class IMvSystemTopology;
class IMvSystemTopologyEnumerator;

class IMvSystemConfigurationCardEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Next(IMvCardConfiguration** ppCard) = 0;
    virtual HRESULT Reset() = 0;
};

class IMvSystemConfiguration : public virtual IMvUnknown {
public:
    virtual HRESULT CreateCardEnumerator(IMvSystemConfigurationCardEnumerator** ppEnum) = 0;
    virtual HRESULT CreateSurfacePool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                                      const SMvCreateSurfaceDescription& desc, uint32_t nParameter, bool bFlag,
                                      IMvSurfacePool** ppPool) = 0;
    // Surfaces without memory of their own, laid over callers' buffers.
    virtual HRESULT CreateSurfaceUserBufferPool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                                                IMvSurfacePool** ppPool) = 0;
    virtual HRESULT CreateAudioSamplesPool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                                           const SMvCreateAudioSamplesDescription& desc,
                                           IMvAudioSamplesPool** ppPool) = 0;
    virtual HRESULT CreateAudioSamplesUserBufferPool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                                                     IMvAudioSamplesPool** ppPool) = 0;
    // Bytes a surface of this description holds.
    virtual HRESULT GetSurfaceBufferSize(const SMvCreateSurfaceDescription& desc, uint32_t* pBytes) = 0;
    // A topology of the system, on one of a card's system clocks. It stays
    // in the system (and in its enumerations) until its DestroyTopology,
    // whoever else holds it; nothing outlives the process.
    virtual HRESULT CreateSystemTopology(const char* pszName, IMvSystemClock* pClock,
                                         IMvSystemTopology** ppTopology) = 0;
    // The system's topologies as they are at its creation and each Reset.
    virtual HRESULT CreateSystemTopologyEnumerator(IMvSystemTopologyEnumerator** ppEnum) = 0;
};

// The engine of one card: its clock, its settings and its work on buffers.
class IMvFlexEngine : public virtual IMvUnknown {
public:
    virtual HRESULT GetClock(IMvClock** ppClock) = 0;
    virtual HRESULT GetCardDescription(SMvFlexCardDescription* pDesc) = 0;
    // The card configuration and video mode the engine runs; the caller
    // sets the size field (fault point "engine.config").
    virtual HRESULT GetFlexEngineConfiguration(SMvFlexEngineConfiguration* pConfig) = 0;
    // Settings are kept and read back, nothing more.
    virtual HRESULT SetEngineSetting(uint32_t nKey, int64_t nValue) = 0;
    virtual HRESULT GetEngineSetting(uint32_t nKey, int64_t* pValue) = 0;

    // Copies (a rectangle of) the source into the destination, converting
    // format and polarity; on success the source's read and the
    // destination's write are completed.
    virtual HRESULT CopySurface(IMvSurface* pSource, IMvSurface* pDestination, const SMvRect* pSourceRect = nullptr,
                                const SMvRect* pDestinationRect = nullptr) = 0;
    // Audio work; each completes the sources' reads and the destination's
    // write on success.
    virtual HRESULT CopyAudioSamples(IMvAudioSamples* pSource, IMvAudioSamples* pDestination, uint32_t nFlags) = 0;
    virtual HRESULT CopyAudioSamplesMonoToStereo(IMvAudioSamples* pLeft, IMvAudioSamples* pRight,
                                                 IMvAudioSamples* pDestination, uint32_t nFlags) = 0;
    virtual HRESULT ApplyVolume(IMvAudioSamples* pSource, IMvAudioSamples* pDestination,
                                const SMvVolumeInfo* pVolumes, uint32_t nVolumes, uint32_t nFlags) = 0;
    virtual HRESULT CopyAudioSamplesStereoToMux(IMvAudioSamples* const* ppSources, uint32_t nSources,
                                                IMvAudioSamples* pDestination, const SMvVolumeInfo* pVolumes,
                                                uint32_t nVolumes, uint32_t nFlags) = 0;
};

// Cards as the engine creator enumerates them (queried from the creator).
class IMvFlexCardEnumerator : public virtual IMvUnknown {
public:
    virtual HRESULT Reset() = 0;
    // MV_E_NOT_FOUND after the last card.
    virtual HRESULT Next(SMvFlexCardDescription* pDesc) = 0;
};

class IMvFlexEngineCreator : public virtual IMvUnknown {
public:
    virtual HRESULT CreateFlexEngine(const SMvFlexCardDescription& card, IMvFlexEngine** ppEngine) = 0;
    // The engine of the first card with that type code, in the video mode
    // given; nField and nValue are kept for the card's own engine and mean
    // nothing to the virtual one.
    virtual HRESULT CreateFlexEngine(uint32_t eCardType, uint32_t nField, const SMvResolutionInfo& resolution,
                                     uint32_t nValue, IMvFlexEngine** ppEngine) = 0;
};

// The objects made by class id, in place of CoCreateInstance.
enum class EMvClassId { FlexEngineCreator, SystemConfiguration };
HRESULT MvCreateInstance(EMvClassId eClass, IMvUnknown** ppObject);
template <class T>
HRESULT MvCreateInstance(EMvClassId eClass, T** ppOut)
{
    TMvSmartPtr<IMvUnknown> pObject;
    const HRESULT hr = MvCreateInstance(eClass, &pObject);
    if (FAILED(hr)) { if (ppOut) *ppOut = nullptr; return hr; }
    return MvQueryInterface(pObject.p(), ppOut);
}
// COM set-up and tear-down; nothing to do in process.
inline HRESULT CoInitializeEx(void*, uint32_t) { return S_OK; }
inline void CoUninitialize() {}
