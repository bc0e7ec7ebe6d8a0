#pragma once
// The mixer of one board output: binds each layer the frame state hands
// it to an input node of the engine's mixer stream, sets the nodes'
// contents, keeps the mixer's input list, background and settings in
// step, and drives one SDI output stream per connector pair. Layers 91
// and 92 take the live DVE of the live input bound to them.
//
// Composing runs on the channel's frame threads while the LiveDve calls
// come from the caller's thread: the live-DVE bindings and rectangles sit
// behind the compositor's lock, which SetLiveDveLayer and the layer pass
// of ComposeFrame take.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "outside/vboard/MvTopology.h"

class CMioTpCapture;

class CMioTpCompositor {
public:
    // An input node of one kind: the node, the layer key it serves (-1
    // while new) and the frame time it was last used for.
    struct CInputNode {
        TMvSmartPtr<IMvNode> pNode;
        int32_t nLayerKey = -1;
        uint64_t nLastTime = 0;
    };
    enum EKind { kArgbI, k4224I, k422I, kArgbP, k4224P, k422P, kKindCount };

    explicit CMioTpCompositor(uint32_t eOutputFormat);
    CMioTpCompositor(const CMioTpCompositor&) = delete;
    CMioTpCompositor& operator=(const CMioTpCompositor&) = delete;
    virtual ~CMioTpCompositor();

    void SetXmio5(bool bXmio5) { m_bXmio5 = bXmio5; }
    void SetIndices(int32_t nCardIndex, int32_t nTopologyIndex)
    {
        m_nCardIndex = nCardIndex;
        m_nTopologyIndex = nTopologyIndex;
    }

    HRESULT SetResolution(const SMvResolutionInfo& resolution);
    HRESULT SetTopology(IMvSystemTopology* pTopology);
    HRESULT AddOutputConnector(IMvSdiVideoOutputConnector* pFill, IMvSdiVideoOutputConnector* pKey);
    HRESULT CreateOutputs();
    HRESULT CreateAudioCard();
    HRESULT GetFirstOutputStream(IMvOutputStream** ppStream);
    HRESULT GetOutputStreamOfConnector(IMvSdiVideoOutputConnector* pConnector, IMvOutputStream** ppStream);
    int UsesConnector(IMvSdiVideoOutputConnector* pConnector);
    HRESULT SetLiveDveLayer(int32_t nLayer, CMioTpCapture* pInput, const SMvRectangle* pSource,
                            const SMvRectangle* pDestination);
    HRESULT SetBackgroundInput(CMioTpCapture* pInput);
    // Unbinds a live input that is about to go from the background and
    // the live-DVE layers.
    void ForgetInput(CMioTpCapture* pInput);
    int IsBackgroundInput(CMioTpCapture* pInput);
    HRESULT SetBackgroundBlack(bool bBlack);
    // nKind: 1 first field, 2 second field, 4 whole frame. Per layer: the
    // surface (or null), level, layer number, surface format and polarity.
    // pRelease is only let go, by the caller.
    HRESULT ComposeFrame(int32_t nKind, uint64_t nFrameTime, int32_t nLayers, IMvSurface* const* ppSurfaces,
                         const float* pLevels, const int32_t* pLayerNumbers, const uint32_t* pFormats,
                         const uint32_t* pPolarities, IMvSurface* pRelease);
    HRESULT SetFrameAudio(int32_t nKind, IMvSurface* pSurface, IMvAudioSamples* pAudio);

    int32_t GetZeroKeyFill() const { return m_nZeroKeyFill; }
    uint64_t GetOutputDelay() const { return m_nOutputDelay; }
    IMvMixerStream* GetMixerStream() const { return m_pMixerStream.p(); }
    IMvNode* GetOutputNode() const { return m_pOutputNode.p(); }
    const std::vector<CInputNode>& GetInputNodes(EKind eKind) const { return m_inputNodes[eKind]; }

    // Tests: runs between the source and the destination rectangle of
    // SetLiveDveLayer, inside the lock.
    void SetLiveDveHookForTest(std::function<void()> fnHook) { m_fnLiveDveHook = std::move(fnHook); }

private:
    HRESULT FindInputNode(EKind eKind, int32_t nLayerKey, uint32_t eFormat, IMvNode** ppNode);
    SMvNodeDescription NodeDescription(const char* pszName, uint32_t eContentKind) const;
    SMvVideoDescription OutputVideoDescription() const;
    void LogInputList(uint64_t nMixerTime, const std::vector<IMvNode*>& nodes);

    SMvResolutionInfo m_resolution {};
    TMvSmartPtr<IMvSystemTopology> m_pTopology;
    TMvSmartPtr<IMvSystemClock> m_pClock;
    TMvSmartPtr<IMvMixerStream> m_pMixerStream;
    std::vector<TMvSmartPtr<IMvOutputStream>> m_outputStreams;
    TMvSmartPtr<IMvNode> m_pOutputNode;
    std::vector<TMvSmartPtr<IMvSdiVideoOutputConnector>> m_fillConnectors;
    std::vector<TMvSmartPtr<IMvSdiVideoOutputConnector>> m_keyConnectors;
    std::vector<TMvSmartPtr<IMvSurface>> m_firstFieldSurfaces;
    std::vector<CInputNode> m_inputNodes[kKindCount];
    TMvSmartPtr<IMvSurface> m_pPendingSurface;
    TMvSmartPtr<IMvAudioSamples> m_pPendingAudio;
    CInputNode m_audioCard;
    uint64_t m_nOutputDelay = 0;
    CMioTpCapture* m_pBackgroundInput = nullptr;
    CMioTpCapture* m_pLiveDveInputs[2] = {nullptr, nullptr};
    SMvRectangle m_rects[4];           // sources of 91 and 92, destinations of 91 and 92
    // Held, not borrowed: a node freed and another made at its address
    // must not pass for the one the mixer has.
    TMvSmartPtr<IMvNode> m_pLastBackground;
    bool m_bBackgroundBlack = false;
    TMvSmartPtr<IMvNode> m_pLastInputs[21];
    uint32_t m_nLastInputCount = 0;
    int32_t m_nZeroKeyFill = 0;
    SMvVideoDescription m_videoDescription {};
    SMvAudioDescription m_audioDescription {};
    SMvVideoDescription m_outputVideoDescription {};
    SMvAudioDescription m_outputAudioDescription {};
    SMvMixerSettings m_mixerSettings {};
    SMvMixerInputSettings m_inputSettings {};
    SMvOutputStreamSettings m_outputStreamSettings {};
    uint32_t m_eOutputFormat;
    int32_t m_nTopologyIndex = 0;
    int32_t m_nCardIndex = 0;
    bool m_bXmio5 = false;

    std::mutex m_liveDveLock;          // the live-DVE bindings and m_rects
    std::function<void()> m_fnLiveDveHook;
};
