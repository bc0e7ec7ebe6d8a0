#pragma once
// One live SDI input of a board: the input card node its connectors feed
// through an input stream, and, while its live DVE is on, a DVE node fed
// from the input node through a transform stream that crops and places
// the picture. The output compositor mixes the DVE node as layer 91 or 92,
// frame captures read the input node, and an output may take the input
// node as its background.
//
// The set-up and the LiveDve calls run on the caller's thread while the
// frame threads compose: the DVE node and the transform stream are
// swapped and read under a lock of the input's own, and a frame keeps its
// own reference to the DVE node it mixes.

#include <cstdint>
#include <mutex>

#include "outside/vboard/MvTopology.h"

// The live-DVE rectangles of a picture placed at (x, y) with size w x h
// on a W x H frame: the part of the input that stays visible, cut in
// proportion so that it keeps its scale, and where it lands.
struct CLiveDveRects {
    SMvRectangle source;
    SMvRectangle destination;
};
CLiveDveRects LiveDveRectangles(int32_t x, int32_t y, int32_t w, int32_t h, int32_t W, int32_t H);

class CMioTpCapture {
public:
    explicit CMioTpCapture(uint32_t eSurfaceFormat);
    CMioTpCapture(const CMioTpCapture&) = delete;
    CMioTpCapture& operator=(const CMioTpCapture&) = delete;
    ~CMioTpCapture();

    HRESULT SetResolution(const SMvResolutionInfo& resolution);
    HRESULT SetTopology(IMvSystemTopology* pTopology);
    void SetXmio5(bool bXmio5) { m_bXmio5 = bXmio5; }
    HRESULT SetInputConnector(IMvSdiVideoInputConnector* pFill, IMvSdiVideoInputConnector* pKey);
    HRESULT CaptureFrame(IMvSurface* pSurface);
    HRESULT CaptureFields(IMvSurface* pFirst, IMvSurface* pSecond);
    HRESULT GetConnectors(IMvSdiVideoInputConnector** ppFill, IMvSdiVideoInputConnector** ppKey);
    int HasKeyConnector() const { return m_pKeyConnector ? 1 : 0; }
    HRESULT GetInputNode(IMvNode** ppNode);
    // A pure query without an out argument.
    HRESULT GetDveNode(IMvNode** ppNode = nullptr);
    HRESULT CheckDveStream();
    HRESULT SetEnableLiveDve(int bEnable);
    HRESULT StopLiveDve(int bStop);
    HRESULT SetDveSourceRect(uint64_t nTime, const SMvRectangle& rect);
    HRESULT SetDveDestinationRect(uint64_t nTime, const SMvRectangle& rect);
    HRESULT CreateLiveDveStream();

    int32_t IsLiveDveEnabled() const { return m_nLiveDveEnabled; }
    uint32_t GetSurfaceFormat() const { return m_eSurfaceFormat; }

private:
    HRESULT SetDveRect(uint64_t nTime, const SMvRectangle& rect, bool bSource);
    // Both with m_dveLock held.
    HRESULT CreateLiveDveStreamLocked();
    void RemoveLiveDveLocked(const char16_t* pszStreamError, const char16_t* pszNodeError);
    SMvNodeDescription NodeDescription(const char* pszName) const;
    SMvVideoDescription VideoDescription(uint32_t eScan) const;

    SMvResolutionInfo m_resolution {};
    TMvSmartPtr<IMvSystemTopology> m_pTopology;
    TMvSmartPtr<IMvInputStream> m_pInputStream;
    TMvSmartPtr<IMvSdiVideoInputConnector> m_pFillConnector;
    TMvSmartPtr<IMvSdiVideoInputConnector> m_pKeyConnector;
    TMvSmartPtr<IMvNode> m_pInputNode;
    TMvSmartPtr<IMvNode> m_pDveNode;
    TMvSmartPtr<IMvTransformStream> m_pTransformStream;
    SMvVideoDescription m_videoDescription {};
    SMvInputStreamSettings m_inputStreamSettings {};
    SMvTransformSettings m_transformSettings {};
    uint32_t m_eSurfaceFormat;
    int32_t m_nLiveDveEnabled = 0;
    bool m_bXmio5 = false;
    // Guards the DVE node, the transform stream and the transform settings
    // against the frame threads.
    std::mutex m_dveLock;
};
