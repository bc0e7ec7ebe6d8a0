/*
 * Builds the input side of one surface format: a card node, the SDI stream that feeds it from a
 * fill and a key connector, and on demand a transform stream that scales the picture into a second
 * node, the live DVE. SetResolution and SetTopology have to come before SetInputConnector, which
 * creates the node from what they stored. Frames and fields are then read from the input node,
 * while the DVE node is handed out for use as a layer source. m_dveLock covers the DVE node, the
 * transform stream and its settings; methods ending in Locked expect the caller to hold it.
 */
#include "board/core/MioTpCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "board/core/FrameTiming.h"
#include "board/core/ThreadLog.h"
#include "platform/CodePage.h"

namespace {

// Returns the string by value; in a log call the temporary lives until the call has returned, so
// passing its c_str() is valid.
std::u16string ErrorName(HRESULT hr)
{
    return kw::Utf8ToUtf16(GetErrorName(hr));
}

bool SameRect(const SMvRectangle& a, const SMvRectangle& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The part cut from one side, truncated toward zero; a size of zero or
// less cuts nothing (the quotient would not be a number).
int32_t Cut(int64_t nOutside, int32_t nSize, int32_t nFrame)
{
    if (nSize <= 0) return 0;
    // With 240 of 960 pixels outside and a frame 1920 wide, the cut is 240 / 960 x 1920 = 480
    // source pixels.
    const double d = std::trunc(static_cast<double>(nOutside) / nSize * nFrame);
    // A tiny size with a far-off position can give a quotient beyond 32 bits, and converting such
    // a double to int32_t is undefined, hence the clamp first.
    return static_cast<int32_t>(std::clamp(d, -2147483648.0, 2147483647.0));
}

} // namespace

// Clips the destination to the frame and takes the matching share off the source, so the visible
// part keeps its scale. For x = -240, w = 960, W = 1920 the source starts at 480 and the
// destination runs from 0 to 720.
CLiveDveRects LiveDveRectangles(int32_t x, int32_t y, int32_t w, int32_t h, int32_t W, int32_t H)
{
    CLiveDveRects r {{0, 0, W, H}, {}};
    // Computed in 64 bits, since x + w and the negated x can overflow 32.
    const int64_t right = int64_t {x} + w, bottom = int64_t {y} + h;
    if (x < 0) r.source.left = Cut(-int64_t {x}, w, W);
    if (y < 0) r.source.top = Cut(-int64_t {y}, h, H);
    // For x = 1440 and w = 960 the right edge is 2400, 480 too far; the cut is 960, so the source
    // ends at 960 and the destination at 1920.
    if (right > W) r.source.right = W - Cut(right - W, w, W);
    if (bottom > H) r.source.bottom = H - Cut(bottom - H, h, H);
    r.destination = {std::max(x, 0), std::max(y, 0), static_cast<int32_t>(std::min<int64_t>(right, W)),
                     static_cast<int32_t>(std::min<int64_t>(bottom, H))};
    return r;
}

CMioTpCapture::CMioTpCapture(uint32_t eSurfaceFormat) : m_eSurfaceFormat(eSurfaceFormat) {}

CMioTpCapture::~CMioTpCapture()
{
    // The stream goes before the node it feeds.
    if (m_pInputStream) m_pInputStream->DestroyStream();
    if (m_pInputNode) m_pInputNode->DestroyNode();
    std::lock_guard lock(m_dveLock);
    if (m_pDveNode) m_pDveNode->DestroyNode();
    if (m_pTransformStream) m_pTransformStream->DestroyStream();
}

// Stores what later creations use; a node or stream that already exists is not rebuilt or told.
HRESULT CMioTpCapture::SetResolution(const SMvResolutionInfo& resolution)
{
    m_resolution = resolution;
    m_videoDescription = VideoDescription(resolution.eScanMode);

    SMvInputStreamSettings& s = m_inputStreamSettings;
    s = SMvInputStreamSettings {};
    s.size = sizeof s;
    s.abFlags8[0] = s.abFlags8[1] = 1;
    s.adValues[0] = 0.0;
    s.adValues[1] = 1.0;
    s.adValues[2] = 0.0;
    s.adValues[3] = 1.0;
    s.usValue56 = 1;
    s.ulValue64 = 1;
    std::fill(std::begin(s.abValues68), std::end(s.abValues68), uint8_t {1});
    s.aulValues76[0] = 1;
    s.aulValues76[1] = 2;
    s.aulValues76[2] = 4;
    s.aulValues76[3] = 8;

    std::lock_guard lock(m_dveLock);
    SMvTransformSettings& t = m_transformSettings;
    t = SMvTransformSettings {};
    t.size = sizeof t;
    t.ulValue8 = 1;
    const int32_t W = static_cast<int32_t>(resolution.ulWidth), H = static_cast<int32_t>(resolution.ulHeight);
    // Both rectangles start as the whole frame, so a new transform stream shows the picture
    // unscaled until SetDveRect changes one.
    t.sSource = {0, 0, W, H};
    t.sDestination = {0, 0, W, H};
    t.ulValue80 = 18;
    t.ulValue88 = 1;
    return MV_NOERROR;
}

HRESULT CMioTpCapture::SetTopology(IMvSystemTopology* pTopology)
{
    m_pTopology = pTopology;
    return MV_NOERROR;
}

SMvNodeDescription CMioTpCapture::NodeDescription(const char* pszName) const
{
    SMvNodeDescription d {};
    d.size = sizeof d;
    // The structure was zeroed and at most size - 1 characters are copied, so the name stays
    // terminated even when it is cut.
    std::strncpy(d.szName, pszName, sizeof d.szName - 1);
    d.eContentKind = 1;
    // Two frames, as a time at the stored resolution's rate, so the resolution has to be set
    // first.
    d.ui64OutputDelay = FrameCountToTime(2, m_resolution);
    d.ulValue8 = 8;
    return d;
}

// The scan mode is a parameter because the DVE node can differ from the input in it; all else
// comes from the stored resolution.
SMvVideoDescription CMioTpCapture::VideoDescription(uint32_t eScan) const
{
    SMvVideoDescription v {};
    v.size = sizeof v;
    v.sResolution = m_resolution;
    v.sResolution.eScanMode = eScan;
    // With m_bXmio5 set, every surface format other than YUYV422 is described as the node form of
    // YUAYVA4224.
    v.eFormat = m_bXmio5 ? (m_eSurfaceFormat == keMvSurfaceFormatYUYV422 ? keMvSurfaceFormatNodeYUYV422
                                                                        : keMvSurfaceFormatNodeYUAYVA4224)
                         : m_eSurfaceFormat;
    // Widths up to 720 take BT.601 and exactly 3840 takes BT.2020; every other width, such as 1280
    // or 1920, takes BT.709.
    v.eColorimetry = m_resolution.ulWidth <= 720    ? keMvColorimetryITUR_BT_601
                     : m_resolution.ulWidth == 3840 ? keMvColorimetryITUR_BT_2020
                                                    : keMvColorimetryITUR_BT_709;
    return v;
}

// Creates the node on the first call and keeps it across connector changes; only the stream is
// replaced. Passing the pair already held changes nothing, and a null fill removes the stream and
// leaves the input unconnected.
HRESULT CMioTpCapture::SetInputConnector(IMvSdiVideoInputConnector* pFill, IMvSdiVideoInputConnector* pKey)
{
    if (!m_pTopology) return MV_E_FAIL;
    HRESULT hr = MV_NOERROR;
    if (!m_pInputNode) {
        const bool bP = m_resolution.eScanMode == 3 || m_resolution.eScanMode == 4;
        const char* pszName = m_eSurfaceFormat == keMvSurfaceFormatYUAYVA4224 ? (bP ? "In4224P" : "In4224I")
                              : m_eSurfaceFormat == keMvSurfaceFormatYUYV422  ? (bP ? "In422P" : "In422I")
                                                                               : (bP ? "InArgbP" : "InArgbI");
        const SMvNodeDescription node = NodeDescription(pszName);
        const SMvVideoDescription video = VideoDescription(m_resolution.eScanMode);
        hr = m_pTopology->CreateCardNode(node, &video, nullptr, &m_pInputNode);
        // Live DVE may have been switched on before the input node existed; the flag remembered
        // that, and the transform stream can be made only now that it has a source.
        if (SUCCEEDED(hr) && m_nLiveDveEnabled) hr = CreateLiveDveStream();
    }
    if (SUCCEEDED(hr) && (pFill != m_pFillConnector.p() || pKey != m_pKeyConnector.p())) {
        if (m_pInputStream) {
            m_pInputStream->SetInputStreamSettings(m_inputStreamSettings);
            m_pInputStream->DestroyStream();
            m_pInputStream.Release();
        }
        if (pFill) {
            IMvSdiVideoInputConnector* apFill[1] = {pFill};
            IMvSdiVideoInputConnector* apKey[1] = {pKey};
            hr = m_pTopology->CreateInputStreamSdi("InStream", apFill, apKey, 1, 0, 0, m_pInputNode, this,
                                                   m_inputStreamSettings, &m_pInputStream);
            if (FAILED(hr)) {
                WriteMioLog(u"CMioTpCapture::SetInputConnector Error[%s]", ErrorName(hr).c_str());
                // The node goes too, so the next call builds node and stream afresh.
                if (m_pInputNode) m_pInputNode->DestroyNode();
                m_pInputNode.Release();
            }
        }
        if (SUCCEEDED(hr)) {
            // The pair is recorded only after success, so trying again with a pair that failed is
            // not mistaken for one already connected.
            m_pFillConnector = pFill;
            m_pKeyConnector = pKey;
        }
    }
    return hr;
}

// For SetInputConnector, which does not hold the lock; SetEnableLiveDve and StopLiveDve hold it
// and call the Locked form directly.
HRESULT CMioTpCapture::CreateLiveDveStream()
{
    std::lock_guard lock(m_dveLock);
    return CreateLiveDveStreamLocked();
}

// Replaces the transform stream but reuses an existing DVE node. If the old stream cannot be
// destroyed, its pointer is kept and the error returned, so no second stream is created beside it.
HRESULT CMioTpCapture::CreateLiveDveStreamLocked()
{
    HRESULT hr = MV_NOERROR;
    if (m_pTransformStream) {
        hr = m_pTransformStream->DestroyStream();
        if (FAILED(hr)) WriteMioLog(u"CreateLiveDveStream DestroyStream Error[%s][%x]", ErrorName(hr).c_str(), hr);
        else m_pTransformStream.Release();
    }
    if (SUCCEEDED(hr) && !m_pDveNode) {
        // The DVE node's scan follows the width, not the input's scan mode: 3840 gives scan mode
        // 3, any other width gives 1, even when the input itself is in mode 3.
        const bool bP = m_resolution.ulWidth == 3840;
        const char* pszName = m_eSurfaceFormat == keMvSurfaceFormatYUAYVA4224 ? (bP ? "Dve4224P" : "Dve4224I")
                              : m_eSurfaceFormat == keMvSurfaceFormatYUYV422  ? (bP ? "Dve422P" : "Dve422I")
                                                                               : (bP ? "DveArgbP" : "DveArgbI");
        const SMvNodeDescription node = NodeDescription(pszName);
        const SMvVideoDescription video = VideoDescription(bP ? 3 : 1);
        hr = m_pTopology ? m_pTopology->CreateCardNode(node, &video, nullptr, &m_pDveNode) : MV_E_FAIL;
    }
    if (FAILED(hr)) {
        WriteMioLog(u"CreateLiveDveStream CreateCardNode Error[%s][%x]", ErrorName(hr).c_str(), hr);
        return hr;
    }
    hr = m_pTopology->CreateTransformStream("InDve", m_pInputNode, m_pDveNode, m_transformSettings,
                                            &m_pTransformStream);
    if (FAILED(hr)) {
        WriteMioLog(u"CreateLiveDveStream CreateTransformStream Error[%s][%x]", ErrorName(hr).c_str(), hr);
        // A DVE node without a stream would get no picture, so it is taken down again and the next
        // attempt starts from nothing.
        m_pDveNode->DestroyNode();
        m_pDveNode.Release();
    }
    return hr;
}

// Destroys the stream before the node it feeds. The stream's pointer is dropped even when
// destroying fails, but the node's is kept then, and a later creation reuses that node. The two
// texts are log formats that take the error name and the code.
void CMioTpCapture::RemoveLiveDveLocked(const char16_t* pszStreamError, const char16_t* pszNodeError)
{
    if (m_pTransformStream) {
        const HRESULT hr = m_pTransformStream->DestroyStream();
        if (FAILED(hr)) WriteMioLog(pszStreamError, ErrorName(hr).c_str(), hr);
        m_pTransformStream.Release();
    }
    if (m_pDveNode) {
        const HRESULT hr = m_pDveNode->DestroyNode();
        if (FAILED(hr)) WriteMioLog(pszNodeError, ErrorName(hr).c_str(), hr);
        else m_pDveNode.Release();
    }
}

HRESULT CMioTpCapture::SetEnableLiveDve(int bEnable)
{
    std::lock_guard lock(m_dveLock);
    // The wish is recorded first and survives a failed creation, so SetInputConnector can still
    // build the DVE when it creates the input node.
    m_nLiveDveEnabled = bEnable ? 1 : 0;
    if (!bEnable) {
        RemoveLiveDveLocked(u"SetEnableLiveDve DestroyStream Error[%s][%x]", u"SetEnableLiveDve DestroyNode Error[%s][%x]");
        return MV_NOERROR;
    }
    if (!m_pDveNode || !m_pTransformStream) return CreateLiveDveStreamLocked();
    return MV_NOERROR;
}

// Stopping removes stream and node but leaves the enabled flag and the rectangles, so resuming
// brings the DVE back where it was. Resuming one that is running rebuilds its stream; while live
// DVE is disabled the call does nothing and succeeds.
HRESULT CMioTpCapture::StopLiveDve(int bStop)
{
    std::lock_guard lock(m_dveLock);
    if (!m_nLiveDveEnabled) return MV_NOERROR;
    if (bStop) {
        RemoveLiveDveLocked(u"SetEnableLiveDve DestroyStream Error[%s][%x]", u"SetEnableLiveDve DestroyNode Error[%s][%x]");
        return MV_NOERROR;
    }
    return CreateLiveDveStreamLocked();
}

// The node counts as present only together with its stream. The caller receives a reference to
// release, added under the lock so that a removal on another thread cannot come in between. A null
// ppNode just asks whether the DVE exists.
HRESULT CMioTpCapture::GetDveNode(IMvNode** ppNode)
{
    std::lock_guard lock(m_dveLock);
    const bool bExists = m_pDveNode && m_pTransformStream;
    if (ppNode) {
        *ppNode = bExists ? m_pDveNode.p() : nullptr;
        if (*ppNode) (*ppNode)->AddRef();
    }
    return bExists ? MV_NOERROR : MV_E_FAIL;
}

HRESULT CMioTpCapture::CheckDveStream()
{
    std::lock_guard lock(m_dveLock);
    return m_pTransformStream ? MV_NOERROR : MV_E_FAIL;
}

HRESULT CMioTpCapture::SetDveSourceRect(uint64_t nTime, const SMvRectangle& rect)
{
    return SetDveRect(nTime, rect, true);
}

HRESULT CMioTpCapture::SetDveDestinationRect(uint64_t nTime, const SMvRectangle& rect)
{
    return SetDveRect(nTime, rect, false);
}

HRESULT CMioTpCapture::SetDveRect(uint64_t nTime, const SMvRectangle& rect, bool bSource)
{
    std::lock_guard lock(m_dveLock);
    if (!m_pTransformStream) return MV_E_FAIL;
    SMvRectangle& held = bSource ? m_transformSettings.sSource : m_transformSettings.sDestination;
    // An unchanged rectangle is not sent, so this can be called for every frame at little cost. A
    // full-frame rectangle right after creation is skipped too, as the stream was created with it.
    if (SameRect(held, rect)) return MV_NOERROR;
    const SMvRectangle old = held;
    held = rect;
    // The settings go out whole, so changing one rectangle sends the other again as last held.
    const HRESULT hr = m_pTransformStream->SetTransformSettings(nTime, m_transformSettings);
    // A rectangle the stream did not take is sent again with the next
    // frame rather than taken as sent.
    if (FAILED(hr)) held = old;
    return hr;
}

// The surface's polarity decides between a frame read and a field read, so it has to be set before
// the call. Without an input node the preset failure code is logged and returned.
HRESULT CMioTpCapture::CaptureFrame(IMvSurface* pSurface)
{
    SMvSurfaceDescription d {};
    d.size = sizeof d;
    if (!pSurface || FAILED(pSurface->GetSurfaceDescription(&d))) return MV_E_FAIL;
    HRESULT hr = MV_E_FAIL;
    if (m_pInputNode)
        hr = d.ePolarity == keMvPolarityInterlacedFrame || d.ePolarity == keMvPolarityProgressiveFrame
            ? m_pInputNode->ReadFrame(pSurface) : m_pInputNode->ReadField(pSurface);
    if (FAILED(hr)) WriteMioLog(u"CMioTpCapture::CaptureFrame Error[%s][%x]", ErrorName(hr).c_str(), hr);
    return hr;
}

// Both fields are requested in one call to the node; the surfaces need their polarity and time
// stamps beforehand.
HRESULT CMioTpCapture::CaptureFields(IMvSurface* pFirst, IMvSurface* pSecond)
{
    return m_pInputNode ? m_pInputNode->ReadFields(pFirst, pSecond) : MV_E_FAIL;
}

// The connectors are lent: no reference is added, unlike in GetInputNode. The call succeeds even
// when none is connected and then yields null.
HRESULT CMioTpCapture::GetConnectors(IMvSdiVideoInputConnector** ppFill, IMvSdiVideoInputConnector** ppKey)
{
    if (ppFill) *ppFill = m_pFillConnector.p();
    if (ppKey) *ppKey = m_pKeyConnector.p();
    return MV_NOERROR;
}

HRESULT CMioTpCapture::GetInputNode(IMvNode** ppNode)
{
    if (ppNode) {
        *ppNode = m_pInputNode.p();
        // The reference added here belongs to the caller, who has to release it.
        if (*ppNode) (*ppNode)->AddRef();
    }
    return m_pInputNode ? MV_NOERROR : MV_E_FAIL;
}
