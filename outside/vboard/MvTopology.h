#pragma once
// The engine's topology interfaces: card nodes that hold pictures and
// sound for a time, the mixer stream that lays its input nodes over one
// another into its output node, SDI output streams that carry an output
// node to a connector pair, SDI input streams that feed a node from an
// input connector, and transform streams that crop and scale one node's
// picture into another's.

#include <cstdint>

#include "outside/vboard/MvInterfaces.h"

class IMvNode : public virtual IMvUnknown {
public:
    virtual HRESULT GetName(char* pszName, uint32_t cbName) = 0;
    virtual HRESULT GetNodeDescription(SMvNodeDescription* pDesc) = 0;
    virtual HRESULT GetVideoDescription(SMvVideoDescription* pDesc) = 0;
    // The picture (and sound) shown at the surface's time stamp plus the
    // node's delay; the node signals the reads when it has used them, or
    // drops them (signalled, and told to the topology's error callbacks)
    // when that time has passed. Either surface or audio may be null.
    virtual HRESULT SetNodeContentFrame(IMvSurface* pSurface, IMvAudioSamples* pAudio) = 0;
    // A field pair, timed by the first field.
    virtual HRESULT SetNodeContentFields(IMvSurface* pFirst, IMvSurface* pSecond, IMvAudioSamples* pFirstAudio,
                                         IMvAudioSamples* pSecondAudio) = 0;
    // Reads of a node fed by an input stream into a surface the caller
    // owns a pending write of: the frame or field of the surface's time,
    // written and completed when the clock reaches that time (at once
    // for time 0 or a time passed).
    virtual HRESULT ReadFrame(IMvSurface* pSurface) = 0;
    virtual HRESULT ReadField(IMvSurface* pSurface) = 0;
    virtual HRESULT ReadFields(IMvSurface* pFirst, IMvSurface* pSecond) = 0;
    // Leaves the topology; the object lives on while referenced, holding
    // nothing and refusing contents.
    virtual HRESULT DestroyNode() = 0;
};

class IMvStream : public virtual IMvUnknown {
public:
    virtual HRESULT DestroyStream() = 0;
};

class IMvMixerStream : public virtual IMvStream {
public:
    // The inputs in force from nTime on, bottom first.
    virtual HRESULT SetInputNodes(uint64_t nTime, IMvNode* const* ppNodes, uint32_t nCount) = 0;
    virtual HRESULT GetBackgroundNode(IMvNode** ppNode) = 0;
    virtual HRESULT SetBackgroundNode(IMvNode* pNode) = 0;
    // The settings in force at nTime.
    virtual HRESULT GetMixerStreamSettings(uint64_t nTime, SMvMixerSettings* pSettings) = 0;
    virtual HRESULT SetMixerStreamSettings(uint64_t nTime, const SMvMixerSettings& settings) = 0;
    // One record per input, in input order, from nTime on.
    virtual HRESULT SetInputSettings(uint64_t nTime, const SMvMixerInputSettings* pSettings, uint32_t nCount) = 0;
};

class IMvOutputStream : public virtual IMvStream {
public:
    virtual HRESULT GetOutputStreamSettings(SMvOutputStreamSettings* pSettings) = 0;
    virtual HRESULT SetOutputStreamSettings(const SMvOutputStreamSettings& settings) = 0;
    // The fill connector the stream drives.
    virtual HRESULT GetConnector(IMvSdiVideoOutputConnector** ppConnector) = 0;
};

class IMvInputStream : public virtual IMvStream {
public:
    virtual HRESULT SetInputStreamSettings(const SMvInputStreamSettings& settings) = 0;
};

class IMvTransformStream : public virtual IMvStream {
public:
    // In force from nTime on.
    virtual HRESULT SetTransformSettings(uint64_t nTime, const SMvTransformSettings& settings) = 0;
    virtual HRESULT GetTransformSettings(uint64_t nTime, SMvTransformSettings* pSettings) = 0;
};

// A notice of the topology: its time and duration, the code, what kind of
// object raised it and that object.
struct SMvTopologyErrorInfo {
    uint64_t ui64Time;
    uint64_t ui64Duration;
    HRESULT hr;
    uint32_t eSourceType;          // EMvTopologyErrorSource
    IMvUnknown* pSource;           // valid during the call
};

class IMvSystemTopologyErrorCallback {
public:
    virtual HRESULT NotifyError(const SMvTopologyErrorInfo& info) = 0;
protected:
    ~IMvSystemTopologyErrorCallback() = default;
};

class IMvSystemTopology : public virtual IMvUnknown {
public:
    virtual HRESULT GetName(char* pszName, uint32_t cbName) = 0;
    // The tear-down, in this order: the streams stop, the nodes leave, and
    // the topology leaves the system (the system lets its reference go).
    // Each may be called alone; a torn-down topology refuses new nodes and
    // streams.
    virtual HRESULT StopAllStreams() = 0;
    virtual HRESULT DestroyAllNodes() = 0;
    virtual HRESULT DestroyTopology() = 0;
    virtual HRESULT GetSystemClock(IMvSystemClock** ppClock) = 0;
    virtual HRESULT CreateCardNode(const SMvNodeDescription& node, const SMvVideoDescription* pVideo,
                                   const SMvAudioDescription* pAudio, IMvNode** ppNode) = 0;
    virtual HRESULT CreateMixerStream(const char* pszName, const char* pszOutputName, IMvNode* pOutput,
                                      const SMvMixerSettings& settings, IMvMixerStream** ppMixer) = 0;
    virtual HRESULT CreateOutputStreamSdi(const char* pszName, IMvNode* pSource, const SMvResolutionInfo& resolution,
                                          const SMvOutputStreamSettings& settings, IMvSdiVideoOutputConnector* pFill,
                                          IMvSdiVideoOutputConnector* pKey, uint32_t nValue,
                                          IMvOutputStream** ppStream) = 0;
    // The connectors are passed by address, as the engine takes them.
    virtual HRESULT CreateInputStreamSdi(const char* pszName, IMvSdiVideoInputConnector* const* ppFill,
                                         IMvSdiVideoInputConnector* const* ppKey, uint32_t nValue, uint32_t nZero1,
                                         uint32_t nZero2, IMvNode* pNode, void* pContext,
                                         const SMvInputStreamSettings& settings, IMvInputStream** ppStream) = 0;
    virtual HRESULT CreateTransformStream(const char* pszName, IMvNode* pSource, IMvNode* pTarget,
                                          const SMvTransformSettings& settings, IMvTransformStream** ppStream) = 0;
    virtual HRESULT RegisterErrorCallback(IMvSystemTopologyErrorCallback* pCallback) = 0;
    virtual HRESULT UnregisterErrorCallback(IMvSystemTopologyErrorCallback* pCallback) = 0;
};

class IMvSystemTopologyEnumerator : public virtual IMvUnknown {
public:
    // MV_E_NOT_FOUND after the last.
    virtual HRESULT Next(IMvSystemTopology** ppTopology) = 0;
    virtual HRESULT Reset() = 0;
};
