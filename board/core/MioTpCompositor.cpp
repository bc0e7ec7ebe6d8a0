/*
 * Mixes a board's layers into one output node and plays that node out through pairs of SDI
 * connectors. SetResolution fills the descriptions and settings that later calls copy, so it comes
 * before CreateOutputs, as do SetTopology and AddOutputConnector; CreateAudioCard then adds a node
 * for the sound. Per call, ComposeFrame maps the layers to card nodes, loads their content and
 * updates the mixer for a time two frames ahead. Interlaced content takes two calls: the first
 * fields wait in members until the next call pairs them, and SetFrameAudio does the same with
 * sound.
 */
#include "board/core/MioTpCompositor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "board/core/MioTpCapture.h"
#include "board/core/ThreadLog.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"

namespace {

// Upper limit of layers per ComposeFrame call; with the audio card node in front of them the mixer
// gets at most 21 inputs, which is the length of the list ComposeFrame remembers.
constexpr int32_t kMaxLayers = 20;
constexpr uint32_t kMaxPairs = 32;
// Compared with the ePolarity of surfaces and audio: an equal value means a whole frame that one
// call can deliver, and another value is handled as a field that needs its partner.
constexpr uint32_t kProgressiveFrame = 4;
constexpr int32_t kKeyStep = 10000;

std::u16string W(const char* psz)
{
    return kw::Utf8ToUtf16(psz ? psz : "");
}

std::u16string ErrorName(HRESULT hr)
{
    return W(GetErrorName(hr));
}

std::u16string NodeName(IMvNode* pNode)
{
    char sz[64] = {};
    if (pNode) pNode->GetName(sz, sizeof sz);
    return W(sz);
}

// Indexed by EKind, so the rows must keep the enum's order. The interlaced kinds come before the
// progressive ones, and FindInputNode relies on that when it tests eKind >= kArgbP.
const struct {
    const char* pszName;
    const char16_t* pszFailed;
} s_kinds[CMioTpCompositor::kKindCount] = {
    {"ArgbI", u"[%d:%d]Failed InputNode ArgbI[%d]"}, {"4224I", u"[%d:%d]Failed InputNode 4224I[%d]"},
    {"422I", u"[%d:%d]Failed InputNode 422I[%d]"},   {"ArgbP", u"[%d:%d]Failed InputNode ArgbP[%d]"},
    {"4224P", u"[%d:%d]Failed InputNode 4224P[%d]"}, {"422P", u"[%d:%d]Failed InputNode 422P[%d]"},
};

} // namespace

CMioTpCompositor::CMioTpCompositor(uint32_t eOutputFormat) : m_eOutputFormat(eOutputFormat)
{
    for (auto& r : m_rects) r = {0, 0, 1920, 1080};
    // The registry value overrides the member's default only if it starts with a number that is
    // not negative: "0" gives 0, "25" gives 1, while "abc" and "-3" leave the default alone.
    const CString strValue = GetRegistString(HKEY_CURRENT_USER, u"SOFTWARE\\OVRIN\\KwMio", u"ZeroKeyFill");
    if (!strValue.IsEmpty()) {
        const std::string strNumber = kw::Utf16ToUtf8(strValue.GetString());
        char* pEnd = nullptr;
        const long long n = std::strtoll(strNumber.c_str(), &pEnd, 10);
        if (pEnd != strNumber.c_str() && n >= 0) m_nZeroKeyFill = n != 0 ? 1 : 0;
    }
}

CMioTpCompositor::~CMioTpCompositor()
{
    // Content and input nodes go first, then the output node and the streams, and the topology
    // that created them goes last.
    m_audioCard = CInputNode {};
    m_pPendingAudio.Release();
    m_pPendingSurface.Release();
    for (auto& list : m_inputNodes) list.clear();
    m_firstFieldSurfaces.clear();
    m_fillConnectors.clear();
    m_keyConnectors.clear();
    m_pOutputNode.Release();
    m_outputStreams.clear();
    m_pMixerStream.Release();
    m_pClock.Release();
    m_pTopology.Release();
}

// Derives the video, audio, mixer and stream settings from the resolution. m_bXmio5 is read here,
// so it has to be set beforehand or the output node gets the wrong surface format. Both live DVE
// layers also fall back to full-frame rectangles, which discards what SetLiveDveLayer stored
// earlier.
HRESULT CMioTpCompositor::SetResolution(const SMvResolutionInfo& resolution)
{
    m_resolution = resolution;
    const uint32_t nWidth = resolution.ulWidth;
    // Chosen by width alone: 720 gives BT.601, 1920 gives BT.709 and exactly 3840 gives BT.2020.
    const uint32_t eColorimetry = nWidth <= 720    ? keMvColorimetryITUR_BT_601
                                  : nWidth == 3840 ? keMvColorimetryITUR_BT_2020
                                                   : keMvColorimetryITUR_BT_709;
    m_videoDescription = SMvVideoDescription {sizeof(SMvVideoDescription), resolution, m_eOutputFormat, eColorimetry};
    m_outputVideoDescription = m_videoDescription;
    if (m_bXmio5)
        m_outputVideoDescription.eFormat = m_eOutputFormat == keMvSurfaceFormatYUYV422 ? keMvSurfaceFormatNodeYUYV422
                                                                                       : keMvSurfaceFormatNodeYUAYVA4224;
    m_audioDescription = SMvAudioDescription {sizeof(SMvAudioDescription), 4, keMvAudioDataTypePCM, 32, 24};
    m_outputAudioDescription = m_audioDescription;

    m_mixerSettings = SMvMixerSettings {};
    m_mixerSettings.size = sizeof m_mixerSettings;
    m_mixerSettings.ulValue3 = 3;
    m_mixerSettings.aulBackground[0] = 1;
    m_mixerSettings.aulBackground[1] = 1;
    m_mixerSettings.aulBackground[2] = 3;

    m_inputSettings = SMvMixerInputSettings {};
    m_inputSettings.size = sizeof m_inputSettings;
    m_inputSettings.dLevel = 1.0;
    m_inputSettings.bAlpha = 1;

    SMvOutputStreamSettings& o = m_outputStreamSettings;
    o = SMvOutputStreamSettings {};
    o.size = sizeof o;
    std::fill(std::begin(o.adValues), std::end(o.adValues), 1.0);
    // Offsets count from the start of the settings structure and abTail is taken to begin at 288,
    // so put(308, 1) writes four bytes at abTail[20]. An offset below 288 would wrap around and
    // write outside the array.
    const auto put = [&](size_t nOffset, uint32_t nValue) { std::memcpy(o.abTail + (nOffset - 288), &nValue, 4); };
    put(288, 1);
    put(308, 1);
    put(352, 1);
    put(320, 2);
    put(324, 2);

    for (auto& r : m_rects) r = {0, 0, static_cast<int32_t>(nWidth), static_cast<int32_t>(resolution.ulHeight)};
    return MV_NOERROR;
}

// The old clock is released before GetSystemClock writes a new one into the same pointer. A null
// topology is stored too: it drops the former one and returns MV_E_FAIL, and later set-up calls
// then find no topology.
HRESULT CMioTpCompositor::SetTopology(IMvSystemTopology* pTopology)
{
    m_pTopology = pTopology;
    m_pClock.Release();
    return pTopology ? pTopology->GetSystemClock(&m_pClock) : MV_E_FAIL;
}

HRESULT CMioTpCompositor::AddOutputConnector(IMvSdiVideoOutputConnector* pFill, IMvSdiVideoOutputConnector* pKey)
{
    if (!pFill) return MV_E_FAIL;
    // These cases are ignored but still reported as success: no topology yet, output streams
    // already created, or 32 pairs stored. A connector therefore has to be added between
    // SetTopology and CreateOutputs to have any effect.
    if (!m_pTopology || !m_outputStreams.empty() || m_fillConnectors.size() >= kMaxPairs) return MV_NOERROR;
    m_fillConnectors.emplace_back(pFill);
    // Pushed even when null, so that fill and key of a pair share one index in the two lists.
    m_keyConnectors.emplace_back(pKey);
    return MV_NOERROR;
}

SMvNodeDescription CMioTpCompositor::NodeDescription(const char* pszName, uint32_t eContentKind) const
{
    SMvNodeDescription d {};
    d.size = sizeof d;
    // The structure starts zeroed and the copy stops one byte short of the array, so a name that
    // is too long is cut but stays terminated.
    std::strncpy(d.szName, pszName, sizeof d.szName - 1);
    d.eContentKind = eContentKind;
    // The same two frames that CreateOutputs stores in m_nOutputDelay and ComposeFrame adds to its
    // mixer time; the two must change together.
    d.ui64OutputDelay = FrameCountToTime(2, m_resolution);
    d.ulValue8 = 8;
    return d;
}

// Builds the chain in order of dependence: the output node, the mixer stream that renders into it,
// then one output stream per connector pair that reads from it. A failed node or mixer stream
// skips the rest, and the error is logged and returned.
HRESULT CMioTpCompositor::CreateOutputs()
{
    if (!m_pTopology) return MV_E_FAIL;
    m_nOutputDelay = FrameCountToTime(2, m_resolution);
    // The name is given to the output node and passed again to CreateMixerStream, so both calls
    // have to use the same string.
    const char* pszOut = m_resolution.ulWidth == 3840 ? "Out4224P" : "Out4224I";
    HRESULT hr = m_pTopology->CreateCardNode(NodeDescription(pszOut, 3), &m_outputVideoDescription,
                                             &m_outputAudioDescription, &m_pOutputNode);
    if (FAILED(hr)) WriteMioLog(u"[%d:%d]CreateCardNode Out4224i/p error[%s]", m_nCardIndex, m_nTopologyIndex,
                                ErrorName(hr).c_str());
    if (SUCCEEDED(hr)) {
        hr = m_pTopology->CreateMixerStream("MixStream", pszOut, m_pOutputNode, m_mixerSettings, &m_pMixerStream);
        if (FAILED(hr)) WriteMioLog(u"[%d:%d]CreateMixerStream error[%s]", m_nCardIndex, m_nTopologyIndex,
                                    ErrorName(hr).c_str());
    }
    if (SUCCEEDED(hr)) {
        // A repeated call destroys the streams of the previous one before their references are
        // dropped.
        for (auto& p : m_outputStreams)
            if (p) p->DestroyStream();
        m_outputStreams.clear();
        SMvVideoDescription video {};
        m_pOutputNode->GetVideoDescription(&video);
        // One failing stream doesn't stop the others. Its empty pointer is still stored, which
        // keeps stream n beside connector pair n, so code that walks the list has to expect null
        // entries. The last stream error becomes the result.
        for (size_t n = 0; n < m_fillConnectors.size(); ++n) {
            const std::string strName = "OutStream" + std::to_string(n + 1);
            TMvSmartPtr<IMvOutputStream> pStream;
            const HRESULT hrStream = m_pTopology->CreateOutputStreamSdi(
                strName.c_str(), m_pOutputNode, video.sResolution, m_outputStreamSettings, m_fillConnectors[n],
                m_keyConnectors[n], 1, &pStream);
            if (FAILED(hrStream)) {
                WriteMioLog(u"[%d:%d]CreateOutputStreamSdi error[%s]", m_nCardIndex, m_nTopologyIndex,
                            ErrorName(hrStream).c_str());
                hr = hrStream;
            }
            m_outputStreams.push_back(std::move(pStream));
        }
    }
    if (FAILED(hr))
        WriteMioLog(u"[%d:%d]Initialize error[%s]", m_nCardIndex, m_nTopologyIndex, ErrorName(hr).c_str());
    return hr;
}

// Creates the node that carries the sound when ZeroKeyFill is off. With ZeroKeyFill on,
// SetFrameAudio hands the sound to the output node itself, so nothing is created and the call
// succeeds.
HRESULT CMioTpCompositor::CreateAudioCard()
{
    if (m_nZeroKeyFill) return MV_NOERROR;
    if (!m_pTopology) return MV_E_FAIL;
    // Works on a copy, because the component bit count is lowered to 8 for the ARGB format and the
    // output description must keep its own.
    SMvVideoDescription video = m_outputVideoDescription;
    if (m_bXmio5) {
        video.eFormat = keMvSurfaceFormatNodeYUAYVA4224;
    } else {
        video.eFormat = keMvSurfaceFormatARGBGraphic;
        video.sResolution.ulComponentBitCount = 8;
    }
    TMvSmartPtr<IMvNode> pNode;
    const HRESULT hr = m_pTopology->CreateCardNode(NodeDescription("FromCardAudio", 3), &video,
                                                   &m_outputAudioDescription, &pNode);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CreateAudioCard error[%s]", m_nCardIndex, m_nTopologyIndex, ErrorName(hr).c_str());
        return hr;
    }
    m_audioCard.pNode = pNode;
    return hr;
}

// The caller receives its own reference and has to release it. An empty list and a first stream
// that could not be created both give MV_E_FAIL with a null result.
HRESULT CMioTpCompositor::GetFirstOutputStream(IMvOutputStream** ppStream)
{
    if (!ppStream) return MV_E_FAIL;
    *ppStream = m_outputStreams.empty() ? nullptr : m_outputStreams.front().p();
    if (!*ppStream) return MV_E_FAIL;
    (*ppStream)->AddRef();
    return MV_NOERROR;
}

HRESULT CMioTpCompositor::GetOutputStreamOfConnector(IMvSdiVideoOutputConnector* pConnector,
                                                     IMvOutputStream** ppStream)
{
    if (!ppStream) return MV_E_FAIL;
    *ppStream = nullptr;
    // Asks the streams themselves which connector they drive instead of trusting the list index.
    // The pointer is borrowed during the search, and a reference for the caller is added only
    // after a match.
    for (auto& p : m_outputStreams) {
        if (!p) continue;
        TMvSmartPtr<IMvSdiVideoOutputConnector> pReported;
        if (SUCCEEDED(p->GetConnector(&pReported)) && pReported.p() == pConnector) *ppStream = p.p();
    }
    if (!*ppStream) return MV_E_FAIL;
    (*ppStream)->AddRef();
    return MV_NOERROR;
}

int CMioTpCompositor::UsesConnector(IMvSdiVideoOutputConnector* pConnector)
{
    // The key is tested for null first; otherwise a null pConnector would match a pair that has no
    // key.
    for (size_t i = 0; i < m_fillConnectors.size(); ++i)
        if (m_fillConnectors[i].p() == pConnector || (m_keyConnectors[i] && m_keyConnectors[i].p() == pConnector))
            return 1;
    return 0;
}

// Layer 91 uses index 0 and layer 92 index 1. The sources lie in m_rects[0] and [1], the
// destinations in [2] and [3], so layer 92 writes m_rects[1] and m_rects[3]. A null rectangle
// keeps the stored one, and a null pInput switches the layer off.
HRESULT CMioTpCompositor::SetLiveDveLayer(int32_t nLayer, CMioTpCapture* pInput, const SMvRectangle* pSource,
                                          const SMvRectangle* pDestination)
{
    if (nLayer != 91 && nLayer != 92) return MV_NOERROR;
    const int i = nLayer - 91;
    std::lock_guard lock(m_liveDveLock);
    m_pLiveDveInputs[i] = pInput;
    if (pSource) m_rects[i] = *pSource;
    // The hook runs with m_liveDveLock held, between the two rectangles. ComposeFrame takes the
    // same lock for a DVE layer, so it can't mix a new source with an old destination; for the
    // same reason the hook must not call anything that takes this lock.
    if (m_fnLiveDveHook) m_fnLiveDveHook();
    if (pDestination) m_rects[2 + i] = *pDestination;
    return MV_NOERROR;
}

// Null takes the input away. ComposeFrame then leaves the mixer's background node as it is and
// changes only the background values in the mixer settings.
HRESULT CMioTpCompositor::SetBackgroundInput(CMioTpCapture* pInput)
{
    m_pBackgroundInput = pInput;
    return MV_NOERROR;
}

// The inputs are stored as plain pointers without a reference, so this has to be called before a
// CMioTpCapture is destroyed. Taking the lock waits for a DVE layer that ComposeFrame is just
// reading.
void CMioTpCompositor::ForgetInput(CMioTpCapture* pInput)
{
    std::lock_guard lock(m_liveDveLock);
    for (auto& p : m_pLiveDveInputs)
        if (p == pInput) p = nullptr;
    if (m_pBackgroundInput == pInput) m_pBackgroundInput = nullptr;
}

int CMioTpCompositor::IsBackgroundInput(CMioTpCapture* pInput)
{
    return m_pBackgroundInput == pInput ? 1 : 0;
}

// Takes effect when ComposeFrame next updates the mixer settings, and matters only while no
// background node is wanted.
HRESULT CMioTpCompositor::SetBackgroundBlack(bool bBlack)
{
    m_bBackgroundBlack = bBlack;
    return MV_NOERROR;
}

// Returns the node of this kind and layer key, creating it on first use. The result carries no
// reference: the list owns the node, and the pointer is good as long as the entry stays there.
HRESULT CMioTpCompositor::FindInputNode(EKind eKind, int32_t nLayerKey, uint32_t eFormat, IMvNode** ppNode)
{
    std::vector<CInputNode>& list = m_inputNodes[eKind];
    for (auto& entry : list)
        if (entry.nLayerKey == nLayerKey) {
            *ppNode = entry.pNode.p();
            return MV_NOERROR;
        }
    // Numbered by the length of the list, so the first ArgbI node is FromCardArgbI_1 and the next
    // FromCardArgbI_2, whatever their layer keys are.
    const std::string strName = std::string("FromCard") + s_kinds[eKind].pszName + "_" + std::to_string(list.size() + 1);
    SMvVideoDescription video = m_outputVideoDescription;
    const bool bP = eKind >= kArgbP;
    video.sResolution.eScanMode = bP ? 3 : 1;
    if (m_bXmio5) {
        video.eFormat = eFormat == keMvSurfaceFormatYUYV422 ? keMvSurfaceFormatNodeYUYV422 : keMvSurfaceFormatNodeYUAYVA4224;
    } else {
        video.eFormat = eFormat;
        if (eFormat == keMvSurfaceFormatARGBGraphic && m_resolution.ulWidth < 3840) video.sResolution.ulComponentBitCount = 8;
    }
    TMvSmartPtr<IMvNode> pNode;
    const HRESULT hr = m_pTopology->CreateCardNode(NodeDescription(strName.c_str(), 3), &video,
                                                   &m_outputAudioDescription, &pNode);
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]CreateCardNode %s error[%s]", m_nCardIndex, m_nTopologyIndex, W(strName.c_str()).c_str(),
                    ErrorName(hr).c_str());
        *ppNode = nullptr;
        return hr;
    }
    // Stored only after the node was created, so a failed layer is tried again on its next use.
    list.push_back(CInputNode {pNode, nLayerKey, 0});
    *ppNode = pNode.p();
    return MV_NOERROR;
}

// Composes one frame or one field. The layer arrays run in parallel, and their order is the mixing
// order. With nKind 1 first fields are held, with nKind 2 they are paired with the second ones and
// whole frames are not loaded again. Once bFailed is set, the remaining steps that load content or
// touch the mixer are skipped.
HRESULT CMioTpCompositor::ComposeFrame(int32_t nKind, uint64_t nFrameTime, int32_t nLayers,
                                       IMvSurface* const* ppSurfaces, const float* pLevels,
                                       const int32_t* pLayerNumbers, const uint32_t* pFormats,
                                       const uint32_t* pPolarities, IMvSurface*)
{
    // 1.
    const int32_t nCount = std::clamp(nLayers, 0, kMaxLayers);
    if (!m_pTopology || !m_pMixerStream) return MV_E_FAIL;
    // The mixer works ahead of the frame time by the delay from CreateOutputs. The DVE rectangles
    // below are set with nFrameTime itself, not with this time.
    const uint64_t nMixerTime = nFrameTime + m_nOutputDelay;
    HRESULT hrLast = MV_NOERROR;

    // 2.
    std::vector<IMvNode*> inputs;
    std::vector<SMvMixerInputSettings> settings;
    // Grows both lists together, since SetInputNodes and SetInputSettings are given the same count
    // and match them by index. Without a surface description, as for the DVE and audio nodes, the
    // input counts as having alpha and not being shaped.
    auto append = [&](IMvNode* pNode, float fLevel, const SMvSurfaceDescription* pDesc) {
        inputs.push_back(pNode);
        SMvMixerInputSettings s = m_inputSettings;
        s.dLevel = fLevel;
        s.bAlpha = pDesc ? pDesc->bAlpha : 1;
        s.bShaped = pDesc ? pDesc->bShaped : 0;
        settings.push_back(s);
    };
    // First in the list and at level 0, so the node takes part in the mix for its sound without
    // showing a picture.
    if (!m_nZeroKeyFill && m_audioCard.pNode) append(m_audioCard.pNode, 0.0f, nullptr);
    TMvSmartPtr<IMvNode> pWanted;
    if (m_pBackgroundInput) m_pBackgroundInput->GetInputNode(&pWanted);
    // The second field reuses the background chosen at the first, so a change made between the two
    // calls waits for the next frame.
    if (nKind == 2) pWanted = m_pLastBackground;
    else m_pLastBackground = pWanted;

    // 3.
    struct CUsed {
        int32_t nIndex;
        IMvNode* pNode;
        IMvSurface* pSurface;
        uint32_t ePolarity;
    };
    std::vector<CUsed> used;
    std::vector<TMvSmartPtr<IMvNode>> dveNodes;   // held while this frame uses them
    std::vector<int32_t> keys;
    bool bFailed = false;
    for (int32_t j = 0; j < nCount; ++j) {
        const int32_t nLayer = pLayerNumbers[j];
        // A layer number that occurs more than once needs a node for each occurrence, or the later
        // picture would replace the earlier one. Three layers numbered 5 get the keys 5, 10005 and
        // 20005, and find the same nodes again next time as long as their order stays.
        int32_t nKey = nLayer;
        while (std::find(keys.begin(), keys.end(), nKey) != keys.end()) nKey += kKeyStep;
        keys.push_back(nKey);
        if (nLayer == 91 || nLayer == 92) {
            const int i = nLayer - 91;
            // Held to the end of this pass, so ForgetInput can't return while the input is still
            // in use here.
            std::lock_guard lock(m_liveDveLock);
            CMioTpCapture* pInput = m_pLiveDveInputs[i];
            TMvSmartPtr<IMvNode> pDve;
            // A live DVE that is missing or switched off just drops out of the mix; it isn't an
            // error.
            if (!pInput || !pInput->IsLiveDveEnabled() || FAILED(pInput->GetDveNode(&pDve))) continue;
            HRESULT hr = pInput->SetDveSourceRect(nFrameTime, m_rects[i]);
            if (SUCCEEDED(hr)) hr = pInput->SetDveDestinationRect(nFrameTime, m_rects[2 + i]);
            hrLast = hr;
            if (FAILED(hr)) {
                bFailed = true;
                continue;
            }
            // Must precede the move below, because the input list takes only the bare pointer
            // while dveNodes keeps the reference.
            append(pDve, pLevels[j], nullptr);
            dveNodes.push_back(std::move(pDve));
            continue;
        }
        IMvSurface* pSurface = ppSurfaces ? ppSurfaces[j] : nullptr;
        SMvSurfaceDescription desc {};
        desc.size = sizeof desc;
        // Without a readable surface the caller's format and polarity stand in, so the layer keeps
        // its node and its place in the input list and the mixer inputs don't have to be rebuilt
        // for one missing picture.
        if (!pSurface || FAILED(pSurface->GetSurfaceDescription(&desc))) {
            desc = SMvSurfaceDescription {};
            desc.size = sizeof desc;
            desc.eFormat = pFormats ? pFormats[j] : 0;
            desc.ePolarity = pPolarities ? pPolarities[j] : 0;
            desc.bAlpha = 1;
        }
        const bool bP = desc.ePolarity == kProgressiveFrame;
        int nKindIndex = -1;
        switch (desc.eFormat) {
        case keMvSurfaceFormatARGBGraphic: nKindIndex = bP ? kArgbP : kArgbI; break;
        case keMvSurfaceFormatYUYV422: nKindIndex = bP ? k422P : k422I; break;
        case keMvSurfaceFormatYUAYVA4224: nKindIndex = bP ? k4224P : k4224I; break;
        default: break;
        }
        if (nKindIndex < 0) continue;
        IMvNode* pNode = nullptr;
        if (FAILED(FindInputNode(static_cast<EKind>(nKindIndex), nKey, desc.eFormat, &pNode)) || !pNode) {
            WriteMioLog(s_kinds[nKindIndex].pszFailed, m_nCardIndex, m_nTopologyIndex, j);
            break;
        }
        for (auto& entry : m_inputNodes[nKindIndex])
            if (entry.pNode.p() == pNode) entry.nLastTime = nFrameTime;
        append(pNode, pLevels[j], &desc);
        // Remembers the position j in the caller's arrays, as the input list also holds audio and
        // DVE nodes and its indexes don't match them.
        used.push_back(CUsed {j, pNode, pSurface, desc.ePolarity});
    }

    // 4.
    if (!bFailed) {
        size_t nHeld = 0;
        for (const CUsed& layer : used) {
            IMvNode* pNode = layer.pNode;
            IMvSurface* pSurface = layer.pSurface;
            if (layer.ePolarity == kProgressiveFrame) {
                // The whole frame was loaded by the call for the first field, so here the surface
                // is only signalled as read.
                if (nKind == 2) {
                    if (pSurface) pSurface->SignalReadCompletion();
                } else if (pSurface) {
                    const HRESULT hr = pNode->SetNodeContentFrame(pSurface, nullptr);
                    hrLast = hr;
                    if (FAILED(hr)) {
                        bFailed = true;
                        WriteMioLog(u"[%d:%d]SetNodeContentFrame error[%s] i=%d n=%d Node[%s]", m_nCardIndex,
                                    m_nTopologyIndex, ErrorName(hr).c_str(), layer.nIndex, 0, NodeName(pNode).c_str());
                        CEngineManager::Debug_in_rJSurfaceInfo(pSurface);
                    }
                }
                continue;
            }
            if (nKind == 1) {
                // Null surfaces are held as well, because the second call finds its partners by
                // counting. With layers A (fields), B (whole frame) and C (fields) the list
                // becomes A, C; in the second call A takes index 0, B takes none and C takes index
                // 1.
                m_firstFieldSurfaces.emplace_back(pSurface);
                continue;
            }
            IMvSurface* pFirst = nHeld < m_firstFieldSurfaces.size() ? m_firstFieldSurfaces[nHeld].p() : nullptr;
            const size_t nHeldIndex = nHeld++;
            // A field without its partner can't be loaded. The one that did arrive is signalled as
            // read so that its owner can use it again, and the node keeps its previous content.
            if (!pSurface) {
                if (pFirst) pFirst->SignalReadCompletion();
                WriteMioLog(u"SecondFieldがNull FirstSurface SignalReadCompletion(%d,%d)Polarity(%d)ID[%d]",
                            layer.nIndex, static_cast<int>(nHeldIndex), nKind, pLayerNumbers[layer.nIndex]);
                continue;
            }
            if (!pFirst) {
                pSurface->SignalReadCompletion();
                continue;
            }
            const HRESULT hr = pNode->SetNodeContentFields(pFirst, pSurface, nullptr, nullptr);
            hrLast = hr;
            if (FAILED(hr)) {
                bFailed = true;
                WriteMioLog(u"[%d:%d]SetNodeContentFields %d:%d[%s] i=%d", m_nCardIndex, m_nTopologyIndex,
                            static_cast<int>(m_firstFieldSurfaces.size()), 0, ErrorName(hr).c_str(), layer.nIndex);
                CEngineManager::Debug_in_rJSurfaceInfo(pFirst);
                CEngineManager::Debug_in_rJSurfaceInfo(pSurface);
            }
        }
        // The held fields belong to one frame only; left in the list, they would shift the pairing
        // of the next one.
        if (nKind == 2 || nKind == 4) m_firstFieldSurfaces.clear();
    } else if (nKind == 2 || nKind == 4) {
        m_firstFieldSurfaces.clear();
    }

    // 5.
    if (!bFailed && pWanted) {
        TMvSmartPtr<IMvNode> pCurrent;
        m_pMixerStream->GetBackgroundNode(&pCurrent);
        // The node is set only when it differs from the one the mixer reports, so an unchanged
        // background costs no call.
        if (pCurrent.p() != pWanted.p()) {
            const HRESULT hr = m_pMixerStream->SetBackgroundNode(pWanted);
            hrLast = hr;
            if (FAILED(hr)) {
                bFailed = true;
                WriteMioLog(u"[%d:%d]SetBackgroundNode error[%s]", m_nCardIndex, m_nTopologyIndex, ErrorName(hr).c_str());
            }
        }
    }

    // 6.
    bool bSecondSend = false;
    SMvMixerSettings mixer {};
    if (!bFailed) {
        mixer.size = sizeof mixer;
        m_pMixerStream->GetMixerStreamSettings(nMixerTime, &mixer);
        // The values are 2, 1, 2 with a background node, 2, 1, 3 for black without one, and 1, 1,
        // 3 otherwise. They are compared with the mixer's current ones before being copied over
        // them, since afterwards a change could no longer be seen.
        const uint32_t aTriple[3] = {pWanted ? 2u : m_bBackgroundBlack ? 2u : 1u, 1u, pWanted ? 2u : 3u};
        const bool bChanged = !std::equal(std::begin(aTriple), std::end(aTriple), mixer.aulBackground);
        std::copy(std::begin(aTriple), std::end(aTriple), mixer.aulBackground);
        auto send = [&] {
            const HRESULT hr = m_pMixerStream->SetMixerStreamSettings(nMixerTime, mixer);
            hrLast = hr;
            if (FAILED(hr)) {
                bFailed = true;
                WriteMioLog(u"[%d:%d]SetMixerStreamSettings error[%s]", m_nCardIndex, m_nTopologyIndex,
                            ErrorName(hr).c_str());
            }
        };
        if (!m_nZeroKeyFill) {
            // Read before anything is sent. A changed background goes out at once with the flag
            // still 0, and the flag itself is raised in a second send, after the input nodes and
            // their settings have been accepted.
            const bool bByteWasZero = mixer.bFlag8 == 0;
            if (bChanged) send();
            if (bByteWasZero) {
                mixer.bFlag8 = 1;
                mixer.ulValue12 = 1;
                bSecondSend = true;
            }
        } else if (mixer.bFlag8 != 0 || bChanged) {
            mixer.bFlag8 = 0;
            send();
        }
    }

    // 7.
    const uint32_t nInputs = static_cast<uint32_t>(inputs.size());
    if (!bFailed) {
        // The node list is sent only when its count, members or order changed. The remembered list
        // holds references, so the address of a released node can't come back as a new node and
        // pass for the old one.
        bool bSame = nInputs == m_nLastInputCount;
        for (uint32_t i = 0; bSame && i < nInputs; ++i) bSame = m_pLastInputs[i].p() == inputs[i];
        if (!bSame) {
            const HRESULT hr = m_pMixerStream->SetInputNodes(nMixerTime, inputs.data(), nInputs);
            hrLast = hr;
            if (SUCCEEDED(hr)) {
                // Slots beyond the new count are set to null, which releases nodes that are no
                // longer mixed.
                for (uint32_t i = 0; i < 21; ++i) m_pLastInputs[i] = i < nInputs ? inputs[i] : nullptr;
                m_nLastInputCount = nInputs;
            } else {
                bFailed = true;
                WriteMioLog(u"[%d:%d]SetInputNodes error[%s]", m_nCardIndex, m_nTopologyIndex, ErrorName(hr).c_str());
                LogInputList(nMixerTime, inputs);
            }
        }
    }

    // 8.
    if (!bFailed && nInputs) {
        // Sent on every call, even with an unchanged node list, because the levels can differ from
        // frame to frame.
        const HRESULT hr = m_pMixerStream->SetInputSettings(nMixerTime, settings.data(), nInputs);
        hrLast = hr;
        if (FAILED(hr)) bFailed = true;
    }
    if (!bFailed && bSecondSend) {
        const HRESULT hr = m_pMixerStream->SetMixerStreamSettings(nMixerTime, mixer);
        hrLast = hr;
        if (FAILED(hr))
            WriteMioLog(u"[%d:%d]SetMixerStreamSettings error[%s]", m_nCardIndex, m_nTopologyIndex, ErrorName(hr).c_str());
    }
    // 9.
    return hrLast;
}

// Writes the rejected input list to the log, one line per node with its name and surface format. A
// null node shows up with an empty name and format 0.
void CMioTpCompositor::LogInputList(uint64_t nMixerTime, const std::vector<IMvNode*>& nodes)
{
    WriteMioLog(u"nMixCount=%d,%x", static_cast<int>(nodes.size()), static_cast<uint32_t>(nMixerTime));
    for (size_t i = 0; i < nodes.size(); ++i) {
        SMvVideoDescription video {};
        if (nodes[i]) nodes[i]->GetVideoDescription(&video);
        WriteMioLog(u"(%d):%s %d", static_cast<int>(i), NodeName(nodes[i]).c_str(), static_cast<int>(video.eFormat));
    }
}

// Hands the sound of a frame or field pair to a node. With ZeroKeyFill on, that is the output node
// and it gets the audio alone; otherwise the audio card node gets the audio together with its
// surface.
HRESULT CMioTpCompositor::SetFrameAudio(int32_t nKind, IMvSurface* pSurface, IMvAudioSamples* pAudio)
{
    if (!pAudio) return E_FAIL;
    SMvAudioSamplesDescription desc {};
    desc.size = sizeof desc;
    desc.sWaveFormat.size = sizeof desc.sWaveFormat;
    pAudio->GetAudioSamplesDescription(&desc);
    IMvNode* pTarget = m_nZeroKeyFill ? m_pOutputNode.p() : m_audioCard.pNode.p();
    if (desc.ePolarity == kProgressiveFrame) {
        // Whole-frame audio was delivered by the call for the first field, so the second only
        // signals it as read.
        if (nKind == 2) {
            pAudio->SignalReadCompletion();
            return MV_NOERROR;
        }
        // Starts as a failure, so that a missing target node takes the error path below and the
        // audio is still signalled as read.
        HRESULT hr = MV_E_FAIL;
        if (pTarget) hr = m_nZeroKeyFill ? pTarget->SetNodeContentFrame(nullptr, pAudio)
                                         : pTarget->SetNodeContentFrame(pSurface, pAudio);
        // The surface was not passed to the node in this mode, so nobody else will signal it as
        // read.
        if (SUCCEEDED(hr) && m_nZeroKeyFill && pSurface) pSurface->SignalReadCompletion();
        if (FAILED(hr)) {
            pAudio->SignalReadCompletion();
            WriteMioLog(u"[%d:%d]SetNodeContentFrameAudio error[%s]", m_nCardIndex, m_nTopologyIndex,
                        ErrorName(hr).c_str());
        }
        return hr;
    }
    if (nKind == 1) {
        // Keeps a reference to surface and audio until the call for the second field.
        m_pPendingSurface = pSurface;
        m_pPendingAudio = pAudio;
        return MV_NOERROR;
    }
    TMvSmartPtr<IMvSurface> pPendingSurface = std::move(m_pPendingSurface);
    TMvSmartPtr<IMvAudioSamples> pPendingAudio = std::move(m_pPendingAudio);
    if (!pPendingAudio) return MV_NOERROR;
    HRESULT hr = MV_E_FAIL;
    if (pTarget) hr = m_nZeroKeyFill ? pTarget->SetNodeContentFields(nullptr, nullptr, pPendingAudio, pAudio)
                                     : pTarget->SetNodeContentFields(pPendingSurface, pSurface, pPendingAudio, pAudio);
    if (SUCCEEDED(hr) && m_nZeroKeyFill) {
        if (pPendingSurface) pPendingSurface->SignalReadCompletion();
        if (pSurface) pSurface->SignalReadCompletion();
    }
    // The node did not take the samples, so both halves are signalled as read here; otherwise
    // their owner would wait for them.
    if (FAILED(hr)) {
        WriteMioLog(u"[%d:%d]SetNodeContentFields Audio error[%s]", m_nCardIndex, m_nTopologyIndex, ErrorName(hr).c_str());
        CEngineManager::Debug_AudioSamplesInfo(pPendingAudio);
        CEngineManager::Debug_AudioSamplesInfo(pAudio);
        pPendingAudio->SignalReadCompletion();
        pAudio->SignalReadCompletion();
    }
    return hr;
}
