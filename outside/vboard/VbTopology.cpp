/*
 * Models one video card's stream graph in software: nodes hold timed surfaces and sound, or a
 * producer that makes a picture for a given time, and streams connect the nodes. A mixer stream's
 * thread wakes on clock units, takes what its input nodes have for the next frame, renders it into
 * a reusable picture and delivers the result to the connectors registered on its output node.
 * Contents, settings and input lists are filed by clock unit, so they must arrive before the mixer
 * reaches their unit; contents that come late are dropped and reported to the error callbacks.
 * Nodes keep the topology alive by reference, while the topology lists nodes and streams by bare
 * pointer and takes a reference just for the time it works on them.
 */
#include "outside/vboard/VbTopology.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/ThreadPriority.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWPixelKernels.h"
#include "outside/vboard/VbAudio.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbEngine.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbMixer.h"
#include "outside/vboard/VbPool.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

namespace {

// Read anew for each picture by the mixers and the transforms, so a change takes hold at the next
// picture. A value above 1 lets the row splitter share the work; VbSetStreamThreads keeps it at 1
// or 2.
std::atomic<int> s_nStreamThreads {2};

// Layout of the unit number painted into the top row of the "bars" signal: 32 blocks of 16 pixels,
// so the row needs at least 512 pixels. CVbLiveSignal writes it and VbDecodeUnitIndex reads it
// back, so both depend on the same two numbers.
constexpr uint32_t kCodeBits = 32;
constexpr uint32_t kCodeBlock = 16;
// Largest width and height taken for a node. It bounds a stream picture at 8192 x 8192 x 4 bytes,
// which is 256 MiB.
constexpr uint32_t kMaxSide = 8192;
// A mixer that fell further behind than this many units starts again at
// the present instead of composing every frame it missed.
constexpr uint64_t kMaxCatchUpUnits = 16;

// Totals over the mixers of all topologies. They order no other data, so relaxed increments are
// enough.
std::atomic<uint64_t> s_nComposed {0}, s_nRepeats {0}, s_nPassedOver {0};

// A true result makes the mixer treat a frame as two units long and start frames on even units.
bool IsInterlacedScan(uint32_t eScan)
{
    return eScan == 1 || eScan == 2;
}

// Cuts the name to cbDst - 1 bytes and terminates it: with cbDst 8, a name of ten characters keeps
// seven. cbDst must be at least 1, since 0 would wrap in the subtraction; the GetName methods
// check that first. A null source gives an empty name.
void CopyName(char* pDst, size_t cbDst, const char* pszSrc)
{
    const size_t n = pszSrc ? std::min(std::strlen(pszSrc), cbDst - 1) : 0;
    if (n) std::memcpy(pDst, pszSrc, n);
    pDst[n] = 0;
}

// Pictures of a stream are reused once nothing else holds them (rings
// hold frames for a while), so a stream does not fault fresh pages in for
// every frame.
class CPictureStock {
public:
    // A picture no one else holds, with its rows' spans (see VbMixRows):
    // only the stock's owner writes its pictures, so the spans stay true
    // from one use to the next for an owner that writes through VbMixRows
    // alone (the mixer); others leave them unused.
    struct CStocked {
        std::shared_ptr<CVbPicture> pPicture;
        std::vector<IMvSurfaceClearRows::CSpan> rowSpans;
    };
    // Hands out a picture of this size that only the stock refers to, or makes one. The old pixels
    // are still in a reused picture. The returned reference points into the vector, so it holds
    // only until the next Get, and calls must not overlap: the owners call it from a single thread
    // or under their own lock.
    CStocked& Get(uint32_t nWidth, uint32_t nHeight)
    {
        for (auto& s : m_stock)
            if (s.pPicture.use_count() == 1 && s.pPicture->nWidth == nWidth && s.pPicture->nHeight == nHeight) return s;
        auto p = std::make_shared<CVbPicture>();
        p->nWidth = nWidth;
        p->nHeight = nHeight;
        p->pixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
        // At 24 entries the oldest leaves the stock. Whoever still holds that picture keeps it
        // alive through its shared_ptr; it merely is not reused any more.
        if (m_stock.size() >= 24) m_stock.erase(m_stock.begin());
        // One span per row, starting empty to go with the zeroed pixels.
        m_stock.push_back({std::move(p), std::vector<IMvSurfaceClearRows::CSpan>(nHeight, {0, 0})});
        return m_stock.back();
    }

private:
    std::vector<CStocked> m_stock;
};

// What feeds a node without contents: an input stream's signal or a
// transform stream. The picture of nTime, or null.
class IVbProducer {
public:
    virtual ~IVbProducer() = default;
    // May be called from a mixer thread and from threads that read a node, so both implementations
    // lock inside. The result is shared between callers and must not be written once it has been
    // returned.
    virtual std::shared_ptr<const CVbPicture> Produce(uint64_t nTime) = 0;
};

class CVbTopology;

// What a node was given for one frame: a surface, or two for a field pair, and the sound that goes
// with them. nSurfaces counts the slots of s to show and is 0 for sound alone. nTime is the stamp
// plus the node's output delay, and nUnit is the unit that time falls in. The smart pointers keep
// the buffers alive as long as the content exists.
struct CContent {
    TMvSmartPtr<IMvSurface> s[2];
    TMvSmartPtr<IMvAudioSamples> a[2];
    int nSurfaces = 0;
    uint64_t nTime = 0;
    uint64_t nUnit = 0;
};

// The reads a node owes for a content it was given.
void CompleteReads(CContent& c)
{
    // Empty slots are skipped. This runs once for a content, either when it is dropped or after it
    // was first shown; a repeat does not signal again.
    for (auto& p : c.s)
        if (p) p->SignalReadCompletion();
    for (auto& p : c.a)
        if (p) p->SignalReadCompletion();
}

// An output stream's entry on its source node. pOwner is compared in RemoveSinks and not
// dereferenced, so it needs no reference; the connectors are held by reference. pKey is null for
// an output without a key.
struct CSink {
    const void* pOwner;
    TMvSmartPtr<CVbOutputConnector> pFill, pKey;
};

// A node works in one of two ways. Without a producer, it queues the contents set by the
// application and gives the mixer the one for the unit asked for. With a producer, the mixer gets
// the producer's picture and the queue is not consulted.
class CVbNode : public CMvUnknown, public IMvNode {
public:
    CVbNode(CVbTopology* pTopology, const SMvNodeDescription& node, const SMvVideoDescription* pVideo,
            const SMvAudioDescription* pAudio);

    HRESULT GetName(char* pszName, uint32_t cbName) override
    {
        if (!pszName || cbName == 0) return MV_E_INVALID_PARAMETER;
        CopyName(pszName, cbName, m_node.szName);
        return MV_NOERROR;
    }
    HRESULT GetNodeDescription(SMvNodeDescription* pDesc) override
    {
        if (!pDesc) return MV_E_INVALID_PARAMETER;
        *pDesc = m_node;
        return MV_NOERROR;
    }
    HRESULT GetVideoDescription(SMvVideoDescription* pDesc) override
    {
        if (!pDesc) return MV_E_INVALID_PARAMETER;
        // A node made without a video description says so here, and the creation calls for mixer,
        // input and transform streams use this answer to refuse it.
        if (!m_bVideo) return MV_E_NOT_SUPPORTED;
        *pDesc = m_video;
        return MV_NOERROR;
    }
    HRESULT SetNodeContentFrame(IMvSurface* pSurface, IMvAudioSamples* pAudio) override;
    HRESULT SetNodeContentFields(IMvSurface* pFirst, IMvSurface* pSecond, IMvAudioSamples* pFirstAudio,
                                 IMvAudioSamples* pSecondAudio) override;
    HRESULT ReadFrame(IMvSurface* pSurface) override { return Read(pSurface, nullptr, false); }
    HRESULT ReadField(IMvSurface* pSurface) override { return Read(pSurface, nullptr, true); }
    HRESULT ReadFields(IMvSurface* pFirst, IMvSurface* pSecond) override
    {
        // Checked here because Read takes a null second surface to mean a single field, not an
        // error.
        if (!pSecond) return MV_E_INVALID_PARAMETER;
        return Read(pFirst, pSecond, true);
    }
    HRESULT DestroyNode() override;

    // The mixer's side.
    struct CTake {
        // For a repeat this holds the surfaces without their sound, and their reads have been
        // signalled before.
        CContent content;
        bool bFresh = false;       // the content stamped with the time
        bool bRepeat = false;      // the last content shown again
        // Set when a producer feeds the node. The mix job has only a bare pointer to the picture,
        // so the take must outlive the mixing.
        std::shared_ptr<const CVbPicture> pPicture;
    };
    CTake TakeForMix(uint64_t nUnit, uint64_t nTime);
    // The content just shown becomes the one a repeat shows.
    void Retire(CContent&& content);
    // Drops every content of unit nUnit or before; the caller completes
    // them. A node the mixer did not show also lets its last content go,
    // so that it holds no pool buffer while unused.
    std::vector<CContent> Sweep(uint64_t nUnit, bool bShown);
    std::shared_ptr<const CVbPicture> Picture(uint64_t nTime);
    void SetProducer(std::shared_ptr<IVbProducer> pProducer, const void* pOwner);
    void ClearProducer(const void* pOwner);
    void AddSink(CSink sink);
    void RemoveSinks(const void* pOwner);
    std::vector<CSink> Sinks();


    const SMvVideoDescription& Video() const { return m_video; }
    uint64_t Delay() const { return m_node.ui64OutputDelay; }
    CVbTopology* Topology() const { return m_pTopology; }

protected:
    ~CVbNode() override;
    void OnFinalRelease() override;

private:
    HRESULT SetContent(CContent&& content);
    HRESULT Read(IMvSurface* pFirst, IMvSurface* pSecond, bool bField);

    CVbTopology* const m_pTopology;    // referenced (m_pTopologyRef)
    // Makes the bare m_pTopology usable for the node's whole life, up to and including the final
    // release. The topology holds no reference back, so there is no cycle.
    TMvSmartPtr<IMvSystemTopology> m_pTopologyRef;
    SMvNodeDescription m_node;
    SMvVideoDescription m_video {};
    bool m_bVideo = false;

    std::mutex m_mutex;                // guards what follows
    // At most one content for each unit, in ascending order, which lets Sweep drop from the front
    // until it meets a unit still to come.
    std::map<uint64_t, CContent> m_contents;
    // The content shown last, kept for repeats. Retire has removed its sound, and its reads are
    // already signalled.
    CContent m_held;
    uint64_t m_nWatermark = 0;         // units up to this one have been shown
    // False until the first Sweep, so that even a content for unit 0 is accepted before any mixer
    // has run.
    bool m_bWatermark = false;
    bool m_bDestroyed = false;
    std::shared_ptr<IVbProducer> m_pProducer;
    // Tells which stream installed the producer. It is only compared, not dereferenced.
    const void* m_pProducerOwner = nullptr;
    std::vector<CSink> m_sinks;
};

// The topologies of the system: each holds a reference until its
// DestroyTopology.
std::mutex s_systemMutex;
// Only VbCreateSystemTopologyOn adds to this list. A topology from VbCreateSystemTopology lives by
// the references of its callers, nodes and streams.
std::vector<TMvSmartPtr<IMvSystemTopology>> s_systemTopologies;

// Creates the nodes and streams of one card and is the place where they find each other. It does
// not own them: the registry lists are bare pointers, and whoever walks them must gain a reference
// with TryAddRef under m_registryMutex before using an entry.
class CVbTopology : public CMvUnknown, public IMvSystemTopology {
public:
    // pFace is just the clock that GetSystemClock hands out. Units and mixing go by pClock, the
    // card's own clock, which also serves as the face when pFace is null.
    CVbTopology(uint32_t nCard, CVirtualClock* pClock, IMvSystemClock* pFace, const char* pszName)
        : CMvUnknown("CVbTopology"), m_nCard(nCard), m_pClock(pClock), m_pFace(pFace ? pFace : pClock),
          m_strName(pszName ? pszName : "")
    {
    }

    HRESULT GetSystemClock(IMvSystemClock** ppClock) override
    {
        return MvHandOut<IMvSystemClock>(m_pFace.p(), ppClock);
    }
    HRESULT GetName(char* pszName, uint32_t cbName) override
    {
        if (!pszName || cbName == 0) return MV_E_INVALID_PARAMETER;
        CopyName(pszName, cbName, m_strName.c_str());
        return MV_NOERROR;
    }
    HRESULT StopAllStreams() override;
    HRESULT DestroyAllNodes() override;
    HRESULT DestroyTopology() override;
    HRESULT CreateCardNode(const SMvNodeDescription& node, const SMvVideoDescription* pVideo,
                           const SMvAudioDescription* pAudio, IMvNode** ppNode) override;
    HRESULT CreateMixerStream(const char* pszName, const char* pszOutputName, IMvNode* pOutput,
                              const SMvMixerSettings& settings, IMvMixerStream** ppMixer) override;
    HRESULT CreateOutputStreamSdi(const char* pszName, IMvNode* pSource, const SMvResolutionInfo& resolution,
                                  const SMvOutputStreamSettings& settings, IMvSdiVideoOutputConnector* pFill,
                                  IMvSdiVideoOutputConnector* pKey, uint32_t nValue,
                                  IMvOutputStream** ppStream) override;
    HRESULT CreateInputStreamSdi(const char* pszName, IMvSdiVideoInputConnector* const* ppFill,
                                 IMvSdiVideoInputConnector* const* ppKey, uint32_t nValue, uint32_t nZero1,
                                 uint32_t nZero2, IMvNode* pNode, void* pContext,
                                 const SMvInputStreamSettings& settings, IMvInputStream** ppStream) override;
    HRESULT CreateTransformStream(const char* pszName, IMvNode* pSource, IMvNode* pTarget,
                                  const SMvTransformSettings& settings, IMvTransformStream** ppStream) override;
    HRESULT RegisterErrorCallback(IMvSystemTopologyErrorCallback* pCallback) override
    {
        return m_callbacks.Add(pCallback);
    }
    HRESULT UnregisterErrorCallback(IMvSystemTopologyErrorCallback* pCallback) override
    {
        return m_callbacks.Remove(pCallback);
    }

    void RaiseError(const SMvTopologyErrorInfo& info)
    {
        m_callbacks.ForEach([&](IMvSystemTopologyErrorCallback* p) { p->NotifyError(info); });
    }
    bool IsTornDown() const { return m_bTornDown.load(); }

    // Streams listed without a reference, as nodes are, so that the
    // tear-down reaches the ones still alive.
    void RegisterStream(CMvUnknown* pObject, IMvStream* pStream)
    {
        std::lock_guard lock(m_registryMutex);
        // Both pointers are the same object seen through two bases: the first offers TryAddRef,
        // the second DestroyStream.
        m_streams.emplace_back(pObject, pStream);
    }
    void UnregisterStream(IMvStream* pStream)
    {
        std::lock_guard lock(m_registryMutex);
        std::erase_if(m_streams, [&](const auto& e) { return e.second == pStream; });
    }

    CVirtualClock* Clock() const { return m_pClock.p(); }
    uint32_t Card() const { return m_nCard; }
    // Times are matched by the unit they fall in: a time computed as a sum
    // of rounded unit lengths may lie a tick past the unit's start.
    uint64_t UnitOf(uint64_t nTime) const
    {
        uint32_t nNum = 60000, nDen = 1001;
        m_pClock->GetUnitRate(&nNum, &nDen);
        return CVirtualClock::UnitAt(nTime, nNum, nDen);
    }

    void Register(CVbNode* p)
    {
        std::lock_guard lock(m_registryMutex);
        m_nodes.push_back(p);
    }
    void Unregister(CVbNode* p)
    {
        std::lock_guard lock(m_registryMutex);
        m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), p), m_nodes.end());
    }
    // The nodes alive now, each with a reference.
    std::vector<TMvSmartPtr<CVbNode>> Nodes()
    {
        std::vector<TMvSmartPtr<CVbNode>> out;
        std::lock_guard lock(m_registryMutex);
        // An object whose last reference is gone may still be listed until it unregisters, and
        // TryAddRef turns that one down. The caller releases the references after this lock is
        // gone; a last release under it would enter Unregister and lock m_registryMutex a second
        // time.
        for (CVbNode* p : m_nodes)
            if (p->TryAddRef()) {
                // Attach takes over the reference that TryAddRef gained, without adding another.
                out.emplace_back();
                out.back().Attach(p);
            }
        return out;
    }

    // A dropped content of a node, told to the error callbacks.
    void RaiseNodeError(CVbNode* pNode, uint64_t nTime)
    {
        uint32_t nNum = 60000, nDen = 1001;
        m_pClock->GetUnitRate(&nNum, &nDen);
        // The start of unit 1 equals the length of one unit counted from zero, and is reported as
        // the duration of what was dropped.
        const SMvTopologyErrorInfo info {nTime, CVirtualClock::UnitStart(1, nNum, nDen), MV_E_NODE_CONTENT_DROPPED,
                                         keMvTopologyErrorSourceNode, static_cast<IMvNode*>(pNode)};
        m_callbacks.ForEach([&](IMvSystemTopologyErrorCallback* p) { p->NotifyError(info); });
    }
    void DropContents(CVbNode* pNode, std::vector<CContent>& dropped)
    {
        // Must run without the node's m_mutex, because the callbacks are foreign code that may
        // call the node again. For that reason SetContent and Sweep collect the contents under
        // their lock and leave the rest to this method. The reads are signalled first, so a
        // callback finds the buffers already given back.
        for (auto& c : dropped) {
            CompleteReads(c);
            RaiseNodeError(pNode, c.nTime);
        }
        dropped.clear();
    }

protected:
    ~CVbTopology() override = default;

private:
    const uint32_t m_nCard;
    TMvSmartPtr<CVirtualClock> m_pClock;
    TMvSmartPtr<IMvSystemClock> m_pFace;
    const std::string m_strName;
    // Set once by DestroyTopology and not reset. From then on the creation calls fail, while nodes
    // and streams that already exist go on working.
    std::atomic<bool> m_bTornDown {false};
    // Guards m_nodes and m_streams.
    std::mutex m_registryMutex;
    std::vector<CVbNode*> m_nodes;
    std::vector<std::pair<CMvUnknown*, IMvStream*>> m_streams;
    TVbCallbackList<IMvSystemTopologyErrorCallback> m_callbacks;
};

HRESULT CVbTopology::StopAllStreams()
{
    // The fault point is asked before anything changes, so a failure it returns leaves the state
    // as it was. The other calls that have one follow the same order.
    if (const HRESULT hr = VbFaultAt("topology.stop"); FAILED(hr)) return hr;
    std::vector<TMvSmartPtr<IMvStream>> streams;
    {
        std::lock_guard lock(m_registryMutex);
        for (const auto& [pObject, pStream] : m_streams)
            if (pObject->TryAddRef()) {
                streams.emplace_back();
                streams.back().Attach(pStream);
            }
    }
    // Runs without m_registryMutex. A mixer's DestroyStream joins its thread, and that thread may
    // be waiting for this very mutex in Nodes(); a stream whose last reference goes here needs it
    // too, to unregister. The results are ignored, so one stream that fails to stop does not keep
    // the others running.
    for (auto& p : streams) p->DestroyStream();
    return MV_NOERROR;
}

HRESULT CVbTopology::DestroyAllNodes()
{
    if (const HRESULT hr = VbFaultAt("topology.nodes"); FAILED(hr)) return hr;
    // A destroyed node stays listed until its last reference goes; it just refuses contents and
    // gives the mixer nothing.
    for (auto& pNode : Nodes()) pNode->DestroyNode();
    return MV_NOERROR;
}

HRESULT CVbTopology::DestroyTopology()
{
    if (const HRESULT hr = VbFaultAt("topology.destroy"); FAILED(hr)) return hr;
    m_bTornDown = true;
    // Declared before the lock, so both are released after it is unlocked. If the list held the
    // last reference, the topology is then destroyed at the end of this call and outside
    // s_systemMutex, not in the middle of the loop.
    TMvSmartPtr<IMvSystemTopology> pSelf(this), pListed;
    std::lock_guard lock(s_systemMutex);
    for (auto it = s_systemTopologies.begin(); it != s_systemTopologies.end(); ++it)
        if (it->p() == static_cast<IMvSystemTopology*>(this)) {
            pListed = std::move(*it);
            s_systemTopologies.erase(it);
            break;
        }
    return MV_NOERROR;
}

// ---- Nodes ---------------------------------------------------------------

CVbNode::CVbNode(CVbTopology* pTopology, const SMvNodeDescription& node, const SMvVideoDescription* pVideo,
                 const SMvAudioDescription*)
    : CMvUnknown("CVbNode"), m_pTopology(pTopology), m_pTopologyRef(pTopology), m_node(node)
{
    // The name comes in a fixed array that the caller may have filled to the last byte, so the end
    // is forced here before CopyName measures it.
    m_node.szName[sizeof m_node.szName - 1] = 0;
    if (pVideo) {
        m_video = *pVideo;
        m_bVideo = true;
    }
    // Comes last, because from here on a mixer thread can find the node through Nodes().
    pTopology->Register(this);
}

CVbNode::~CVbNode()
{
    std::lock_guard lock(m_mutex);
    // Contents that no mixer reached still owe their reads. The held content does not, as its
    // reads were signalled when it was shown.
    for (auto& [t, c] : m_contents) CompleteReads(c);
}

void CVbNode::OnFinalRelease()
{
    // Unregistering comes before the delete, so that the registry has no pointer to freed memory.
    // The topology is still there at this point, since m_pTopologyRef goes only with the node.
    m_pTopology->Unregister(this);
    delete this;
}

HRESULT CVbNode::SetNodeContentFrame(IMvSurface* pSurface, IMvAudioSamples* pAudio)
{
    if (const HRESULT hr = VbFaultAt("node.content"); FAILED(hr)) return hr;
    if (!pSurface && !pAudio) return MV_E_INVALID_PARAMETER;
    CContent c;
    c.s[0] = pSurface;
    c.a[0] = pAudio;
    c.nSurfaces = pSurface ? 1 : 0;
    uint64_t nStamp = 0;
    // The surface's stamp decides when there is one; the sound's stamp counts only for a content
    // without a picture.
    if (pSurface) pSurface->GetTimeStampInfo(&nStamp);
    else pAudio->GetTimeStampInfo(&nStamp);
    // The delay is added before the unit is worked out, so it moves the content to a later frame:
    // a stamp in unit 100 with a delay of three unit lengths is filed under unit 103.
    c.nTime = nStamp + Delay();
    c.nUnit = m_pTopology->UnitOf(c.nTime);
    return SetContent(std::move(c));
}

HRESULT CVbNode::SetNodeContentFields(IMvSurface* pFirst, IMvSurface* pSecond, IMvAudioSamples* pFirstAudio,
                                      IMvAudioSamples* pSecondAudio)
{
    if (const HRESULT hr = VbFaultAt("node.content"); FAILED(hr)) return hr;
    if (!pFirst && !pFirstAudio) return MV_E_INVALID_PARAMETER;
    CContent c;
    c.s[0] = pFirst;
    c.s[1] = pSecond;
    c.a[0] = pFirstAudio;
    c.a[1] = pSecondAudio;
    // A second surface without a first is not shown, though its read is still signalled with the
    // rest of the content.
    c.nSurfaces = pFirst ? (pSecond ? 2 : 1) : 0;
    uint64_t nStamp = 0;
    if (pFirst) pFirst->GetTimeStampInfo(&nStamp);
    else pFirstAudio->GetTimeStampInfo(&nStamp);
    // The pair is filed as one content under the first field's time. The second field's own stamp
    // is not looked at.
    c.nTime = nStamp + Delay();
    c.nUnit = m_pTopology->UnitOf(c.nTime);
    return SetContent(std::move(c));
}

HRESULT CVbNode::SetContent(CContent&& content)
{
    std::vector<CContent> dropped;
    {
        std::lock_guard lock(m_mutex);
        if (m_bDestroyed) return MV_E_FAIL;
        // Units up to the watermark have been composed, so this content came too late. With the
        // watermark at 100, a content for unit 100 is dropped and one for 101 is queued.
        if (m_bWatermark && content.nUnit <= m_nWatermark) {
            dropped.push_back(std::move(content));
        } else {
            auto [it, bNew] = m_contents.try_emplace(content.nUnit);
            // The newer content wins its unit, and the one it replaces counts as dropped.
            if (!bNew) dropped.push_back(std::move(it->second));
            it->second = std::move(content);
        }
    }
    // Dropping does not make the call fail: the caller gets MV_NOERROR and learns of the loss
    // through the error callback.
    m_pTopology->DropContents(this, dropped);
    return MV_NOERROR;
}

HRESULT CVbNode::DestroyNode()
{
    if (const HRESULT hr = VbFaultAt("node.destroy"); FAILED(hr)) return hr;
    // These three take over the node's references under the lock and let go of them after it.
    // Releasing a producer can release its source node as well, which should not happen while this
    // node is locked.
    std::map<uint64_t, CContent> contents;
    CContent held;
    std::shared_ptr<IVbProducer> pProducer;
    {
        std::lock_guard lock(m_mutex);
        m_bDestroyed = true;
        contents.swap(m_contents);
        held = std::move(m_held);
        pProducer = std::move(m_pProducer);
        m_sinks.clear();
    }
    // Only the queued contents still owe their reads; those of the held one were signalled before
    // it was retired.
    for (auto& [t, c] : contents) CompleteReads(c);
    return MV_NOERROR;
}


// Finds what the node shows in this unit. A queued content must match the unit exactly and is
// moved out as fresh; failing that, the held content is given as a repeat. The take stays empty
// when there is neither, or when the node is destroyed.
CVbNode::CTake CVbNode::TakeForMix(uint64_t nUnit, uint64_t nTime)
{
    CTake take;
    std::shared_ptr<IVbProducer> pProducer;
    {
        std::lock_guard lock(m_mutex);
        if (m_bDestroyed) return take;
        pProducer = m_pProducer;
        if (!pProducer) {
            auto it = m_contents.find(nUnit);
            if (it != m_contents.end()) {
                take.content = std::move(it->second);
                take.bFresh = true;
                m_contents.erase(it);
            } else if (m_held.nSurfaces || m_held.a[0]) {
                // Copied, not moved, so that the node can repeat the same surfaces for as many
                // frames as no new content arrives.
                take.content.s[0] = m_held.s[0];
                take.content.s[1] = m_held.s[1];
                take.content.nSurfaces = m_held.nSurfaces;
                take.content.nTime = m_held.nTime;
                take.bRepeat = true;
            }
        }
    }
    // Called without m_mutex, since it may render a whole picture and go through other nodes, and
    // SetContent would have to wait that long. The local shared_ptr keeps the producer alive if
    // its stream is destroyed meanwhile.
    if (pProducer) take.pPicture = pProducer->Produce(nTime);
    return take;
}

void CVbNode::Retire(CContent&& content)
{
    // Declared before the lock, so the surfaces held until now are released after the unlock.
    CContent old;
    std::lock_guard lock(m_mutex);
    if (m_bDestroyed) return;
    old = std::move(m_held);
    m_held = std::move(content);
    // Sound is heard once; a repeat shows the picture only.
    m_held.a[0].Release();
    m_held.a[1].Release();
}

std::vector<CContent> CVbNode::Sweep(uint64_t nUnit, bool bShown)
{
    std::vector<CContent> dropped;
    CContent held;
    std::lock_guard lock(m_mutex);
    if (!bShown) held = std::move(m_held);
    // The watermark only moves forward. Mixers of one topology may be at different units: with the
    // watermark at 120, a sweep for 118 leaves it at 120.
    m_nWatermark = m_bWatermark ? std::max(m_nWatermark, nUnit) : nUnit;
    m_bWatermark = true;
    // What the mixer showed has already left the map through TakeForMix, so whatever is found here
    // was missed.
    while (!m_contents.empty() && m_contents.begin()->first <= nUnit) {
        dropped.push_back(std::move(m_contents.begin()->second));
        m_contents.erase(m_contents.begin());
    }
    return dropped;
}

// Only a node with a producer has a picture to give. For a node fed by SetNodeContentFrame or
// SetNodeContentFields the result is null, and a read or a transform from it yields nothing.
std::shared_ptr<const CVbPicture> CVbNode::Picture(uint64_t nTime)
{
    std::shared_ptr<IVbProducer> pProducer;
    {
        std::lock_guard lock(m_mutex);
        if (m_bDestroyed) return nullptr;
        pProducer = m_pProducer;
    }
    return pProducer ? pProducer->Produce(nTime) : nullptr;
}

void CVbNode::SetProducer(std::shared_ptr<IVbProducer> pProducer, const void* pOwner)
{
    std::shared_ptr<IVbProducer> pOld;
    std::lock_guard lock(m_mutex);
    // The latest stream wins, whoever owned the previous producer. The old one is released after
    // the unlock through pOld.
    pOld = std::move(m_pProducer);
    m_pProducer = std::move(pProducer);
    m_pProducerOwner = pOwner;
}

void CVbNode::ClearProducer(const void* pOwner)
{
    std::shared_ptr<IVbProducer> pOld;
    std::lock_guard lock(m_mutex);
    // A stream may remove only its own producer. One that was replaced by a later stream does
    // nothing here, and neither does the second call that a stream makes from its destructor after
    // DestroyStream.
    if (m_pProducerOwner != pOwner) return;
    pOld = std::move(m_pProducer);
    m_pProducerOwner = nullptr;
}

void CVbNode::AddSink(CSink sink)
{
    std::lock_guard lock(m_mutex);
    m_sinks.push_back(std::move(sink));
}

void CVbNode::RemoveSinks(const void* pOwner)
{
    // Keeps the connectors' references until the lock is released.
    std::vector<CSink> removed;
    std::lock_guard lock(m_mutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end();)
        if (it->pOwner == pOwner) {
            removed.push_back(std::move(*it));
            it = m_sinks.erase(it);
        } else {
            ++it;
        }
}

std::vector<CSink> CVbNode::Sinks()
{
    std::lock_guard lock(m_mutex);
    // A copy, so the mixer can deliver without holding the node's lock. An output stream destroyed
    // during a delivery may therefore still receive that frame.
    return m_sinks;
}

// Copies the node's picture for the surface's own time stamp into the surface, as a whole frame,
// as one field, or as a pair of fields from two successive units. The copy happens at once; only
// the write completion waits for the clock.
HRESULT CVbNode::Read(IMvSurface* pFirst, IMvSurface* pSecond, bool bField)
{
    if (const HRESULT hr = VbFaultAt("node.read"); FAILED(hr)) return hr;
    auto* pA = dynamic_cast<CVbSurface*>(pFirst);
    auto* pB = pSecond ? dynamic_cast<CVbSurface*>(pSecond) : nullptr;
    if (!pA || (pSecond && !pB)) return MV_E_INVALID_PARAMETER;
    uint64_t nTime = 0;
    pFirst->GetTimeStampInfo(&nTime);
    uint32_t nNum = 60000, nDen = 1001;
    m_pTopology->Clock()->GetUnitRate(&nNum, &nDen);
    // The second field belongs to the following unit: if the first surface's stamp falls in unit
    // 100, the second one shows the picture at the start of unit 101.
    const uint64_t nNext = CVirtualClock::UnitStart(CVirtualClock::UnitAt(nTime, nNum, nDen) + 1, nNum, nDen);
    const std::shared_ptr<const CVbPicture> pPicture = Picture(nTime);
    const std::shared_ptr<const CVbPicture> pPicture2 = pB ? Picture(nNext) : nullptr;
    if (!pPicture || (pB && !pPicture2)) return MV_E_FAIL;
    // The picture as the engine's copy reads it: a frame, or the field of
    // the surface's parity (the second of a pair on the odd lines).
    auto view = [&](const CVbPicture& picture, const CVbSurface::CView& d, int nPhase) {
        // The view type has a writable pointer, hence the cast; this view serves only as the
        // source of the copy.
        CVbSurface::CView v {const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(picture.pixels.data())),
                             picture.nWidth, picture.nHeight, picture.nWidth * 4, 8, keMvSurfaceFormatARGBGraphic,
                             keMvPolarityProgressiveFrame, d.eColorimetry, true};
        if (!bField) return v;
        // A field begins at line nPhase and takes every second line. Of 1080 lines each field gets
        // 540; of 5 lines phase 0 gets three (0, 2, 4) and phase 1 gets two (1, 3).
        v.pMemory += static_cast<size_t>(nPhase) * v.nPitch;
        v.nHeight = (picture.nHeight - nPhase + 1) / 2;
        v.nPitch *= 2;
        v.ePolarity = d.ePolarity == keMvPolaritySecondField || d.ePolarity == keMvPolarityFirstField
            ? d.ePolarity : keMvPolarityProgressiveFrame;
        return v;
    };
    const CVbSurface::CView dA = pA->WriteView();
    // In a pair the first surface takes the even lines whatever its polarity says. A single field
    // goes by its polarity. For a whole frame the phase is ignored.
    const int nPhaseA = pB ? 0 : (dA.ePolarity == keMvPolaritySecondField ? 1 : 0);
    HRESULT hr = VbCopyViews(view(*pPicture, dA, nPhaseA), dA, nullptr, nullptr);
    if (SUCCEEDED(hr) && pB) {
        const CVbSurface::CView dB = pB->WriteView();
        hr = VbCopyViews(view(*pPicture2, dB, 1), dB, nullptr, nullptr);
    }
    if (FAILED(hr)) return hr;
    // The write completes when the clock reaches the surface's time.
    TMvSmartPtr<IMvSurface> pKeepA(pFirst), pKeepB(pSecond);
    // The callback runs after this method has returned, so it carries its own references to the
    // surfaces.
    m_pTopology->Clock()->CallAtTime(nTime, [pKeepA, pKeepB] {
        pKeepA->SignalWriteCompletion();
        if (pKeepB) pKeepB->SignalWriteCompletion();
    });
    return MV_NOERROR;
}

// ---- Input signals -----------------------------------------------------

uint32_t Bgra(uint32_t r, uint32_t g, uint32_t b)
{
    // Packs an opaque pixel as 0xAARRGGBB. Each part must be at most 255, or it would spill into
    // its neighbour.
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// A signal's picture without its code line, at the frame size.
std::vector<uint32_t> SignalPicture(const std::string& strSource, uint32_t nWidth, uint32_t nHeight)
{
    // Starts out opaque black, and stays so for a source name that is not known here or a still
    // that cannot be loaded or resized.
    std::vector<uint32_t> pixels(static_cast<size_t>(nWidth) * nHeight, Bgra(0, 0, 0));
    if (strSource == "bars") {
        static const uint32_t s_bars[8] = {Bgra(191, 191, 191), Bgra(191, 191, 0), Bgra(0, 191, 191), Bgra(0, 191, 0),
                                           Bgra(191, 0, 191), Bgra(191, 0, 0), Bgra(0, 0, 191), Bgra(0, 0, 0)};
        // Splits the row into eight equal bars: at a width of 1920 each is 240 pixels wide, so x =
        // 239 gives bar 0 and x = 240 gives bar 1. Only the first row is computed; the others are
        // copies of it.
        for (uint32_t x = 0; x < nWidth; ++x) pixels[x] = s_bars[static_cast<uint64_t>(x) * 8 / nWidth];
        for (uint32_t y = 1; y < nHeight; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(y) * nWidth, pixels.data(), static_cast<size_t>(nWidth) * 4);
    } else if (strSource.rfind("still:", 0) == 0) {
        // Drops the six characters of "still:", which leaves the path.
        const CString strPath(strSource.substr(6).c_str());
        CKWFrameBuffer image, sized;
        LONG nKey = 0;
        if (CImgFile::LoadImg(strPath.GetString(), &image, &nKey) == 0 && image.GetBufferByte()
            && image.SizeChange(&sized, static_cast<LONG>(nWidth), static_cast<LONG>(nHeight)) == 0
            && sized.GetBufferByte()) {
            // Takes the resized image to be 32-bit pixels without padding between rows, the same
            // layout as the vector's.
            std::memcpy(pixels.data(), sized.GetBufferByte(), pixels.size() * 4);
            // Whatever alpha the file had, the still becomes opaque. Transparency can come only
            // from the key signal.
            for (auto& p : pixels) p |= 0xFF000000u;
        }
    }
    return pixels;
}

// Plays an input connector's signal as a producer. The still part is built once and kept; for each
// new unit it is copied into a stocked picture, and the unit number is painted on top for "bars".
// All state is under m_mutex, as several threads may ask at the same time.
class CVbLiveSignal : public IVbProducer {
public:
    CVbLiveSignal(CVirtualClock* pClock, std::string strFill, std::string strKey, uint32_t nWidth, uint32_t nHeight)
        : m_pClock(pClock), m_strFill(std::move(strFill)), m_strKey(std::move(strKey)), m_nWidth(nWidth),
          m_nHeight(nHeight)
    {
    }

    std::shared_ptr<const CVbPicture> Produce(uint64_t nTime) override
    {
        uint32_t nNum = 60000, nDen = 1001;
        m_pClock->GetUnitRate(&nNum, &nDen);
        const uint64_t nUnit = CVirtualClock::UnitAt(nTime, nNum, nDen);
        std::lock_guard lock(m_mutex);
        // Everyone who asks within one unit gets the same picture. The reference in m_pLast also
        // keeps the stock from reusing it.
        if (m_pLast && m_nLastUnit == nUnit) return m_pLast;
        // Built on the first request, so a still file is loaded on the thread that happens to ask
        // first.
        if (m_base.empty()) {
            m_base = SignalPicture(m_strFill, m_nWidth, m_nHeight);
            if (!m_strKey.empty()) {
                const std::vector<uint32_t> key = SignalPicture(m_strKey, m_nWidth, m_nHeight);
                for (size_t i = 0; i < m_base.size(); ++i)
                    m_base[i] = (m_base[i] & 0xFFFFFFu) | KwLuminance(key[i]) << 24;
            }
        }
        std::shared_ptr<CVbPicture> p = m_stock.Get(m_nWidth, m_nHeight).pPicture;
        // A reused picture still carries an older unit's code line, so it is overwritten
        // completely before the new one is painted.
        std::memcpy(p->pixels.data(), m_base.data(), m_base.size() * 4);
        if (m_strFill == "bars" && m_nWidth >= kCodeBits * kCodeBlock)
            for (uint32_t x = 0; x < kCodeBits * kCodeBlock; ++x) {
                // The lowest bit is at the left. Unit 5, binary 101, turns blocks 0 and 2 white
                // (pixels 0 to 15 and 32 to 47) and the others black. Only the low 32 bits of the
                // unit fit.
                const uint32_t nBit = (nUnit >> (x / kCodeBlock)) & 1;
                // Changes the colour but keeps the alpha that the key signal gave this pixel.
                p->pixels[x] = (p->pixels[x] & 0xFF000000u) | (nBit ? 0xFFFFFFu : 0);
            }
        m_pLast = p;
        m_nLastUnit = nUnit;
        return p;
    }

private:
    TMvSmartPtr<CVirtualClock> m_pClock;
    const std::string m_strFill, m_strKey;
    const uint32_t m_nWidth, m_nHeight;
    std::mutex m_mutex;
    std::vector<uint32_t> m_base;
    CPictureStock m_stock;
    std::shared_ptr<const CVbPicture> m_pLast;
    uint64_t m_nLastUnit = 0;
};

// ---- Transforms --------------------------------------------------------

template <class T>
const T* InForce(const std::map<uint64_t, T>& byTime, uint64_t nTime)
{
    // Finds the first entry after nTime and steps back one. With entries at 0, 10 and 20, the
    // value 15 finds the entry of 10, and 20 finds its own. The result is null if nothing starts
    // at or before nTime. The pointer is into the map, so it is good only while that entry stays
    // and the map's lock is held.
    auto it = byTime.upper_bound(nTime);
    if (it == byTime.begin()) return nullptr;
    return &std::prev(it)->second;
}

// Keeps the entry in force at nTime and every later one.
template <class T>
void PruneBefore(std::map<uint64_t, T>& byTime, uint64_t nTime)
{
    auto it = byTime.upper_bound(nTime);
    if (it == byTime.begin()) return;
    // With entries at 0, 10 and 20 and nTime 15, only the entry at 0 goes. Afterwards InForce can
    // answer null for a time before 10.
    byTime.erase(byTime.begin(), std::prev(it));
}

// Producer that asks the source node for its picture and renders it into one of the target's size.
// Two locks are used so that new settings need not wait for a rendering: m_mutex covers the
// settings alone, m_produceMutex the stock and the last picture.
class CVbTransform : public IVbProducer {
public:
    CVbTransform(CVbNode* pSource, uint32_t nWidth, uint32_t nHeight, const SMvTransformSettings& settings,
                 uint32_t nCard)
        : m_pSource(pSource), m_nWidth(nWidth), m_nHeight(nHeight),
          m_splitter("vb-dve" + std::to_string(nCard))
    {
        // Filed under unit 0, so these settings apply until the first change that has a time.
        m_settings[0] = settings;
    }

    void SetSettings(uint64_t nUnit, const SMvTransformSettings& settings)
    {
        std::lock_guard lock(m_mutex);
        m_settings[nUnit] = settings;
    }
    SMvTransformSettings Settings(uint64_t nUnit)
    {
        std::lock_guard lock(m_mutex);
        const SMvTransformSettings* p = InForce(m_settings, nUnit);
        // Units before the oldest entry left by pruning get that oldest entry.
        return p ? *p : m_settings.begin()->second;
    }

    std::shared_ptr<const CVbPicture> Produce(uint64_t nTime) override
    {
        // Asked for before m_produceMutex is taken, so that no thread holds this lock while the
        // source, possibly a transform itself, is still rendering.
        const std::shared_ptr<const CVbPicture> pSource = m_pSource->Picture(nTime);
        std::lock_guard lock(m_produceMutex);
        if (!pSource) return nullptr;
        // Unlike the live signal, this goes by the exact time and not by the unit. A settings
        // change does not alter a picture already made for the same time.
        if (m_pLast && m_nLastTime == nTime) return m_pLast;
        SMvTransformSettings s;
        {
            // Held just long enough to copy the settings in force and drop older ones; the
            // rendering below uses the copy.
            std::lock_guard settingsLock(m_mutex);
            const uint64_t nUnit = m_pSource->Topology()->UnitOf(nTime);
            s = *InForce(m_settings, nUnit);
            PruneBefore(m_settings, nUnit);
        }
        std::shared_ptr<CVbPicture> p = m_stock.Get(m_nWidth, m_nHeight).pPicture;
        VbTransformPicture(*pSource, s.sSource, *p, s.sDestination, m_splitter, s_nStreamThreads.load() > 1);
        m_pLast = p;
        m_nLastTime = nTime;
        return p;
    }

private:
    // Keeps the source node alive as long as the transform is installed, even if the application
    // has released it.
    TMvSmartPtr<CVbNode> m_pSource;
    const uint32_t m_nWidth, m_nHeight;
    std::mutex m_mutex;                // the settings
    std::map<uint64_t, SMvTransformSettings> m_settings;
    std::mutex m_produceMutex;
    CPictureStock m_stock;
    std::shared_ptr<const CVbPicture> m_pLast;
    uint64_t m_nLastTime = 0;
    CKwRowSplitter m_splitter;
};

// ---- Streams -----------------------------------------------------------

class CVbTransformStream : public CMvUnknown, public IMvTransformStream {
public:
    CVbTransformStream(CVbNode* pTarget, std::shared_ptr<CVbTransform> pTransform)
        : CMvUnknown("CVbTransformStream"), m_pTarget(pTarget), m_pTransform(std::move(pTransform))
    {
        // The target node shares the transform from here on, and this stream's address marks the
        // ownership. A producer that was there before is replaced.
        m_pTarget->SetProducer(m_pTransform, this);
        m_pTarget->Topology()->RegisterStream(this, this);
    }
    HRESULT DestroyStream() override
    {
        if (const HRESULT hr = VbFaultAt("stream.destroy"); FAILED(hr)) return hr;
        // Only detaches the transform. The stream object stays registered until its last release,
        // and calling this twice does no harm.
        m_pTarget->ClearProducer(this);
        return MV_NOERROR;
    }
    HRESULT SetTransformSettings(uint64_t nTime, const SMvTransformSettings& settings) override
    {
        if (const HRESULT hr = VbFaultAt("transform.settings"); FAILED(hr)) return hr;
        if (settings.size != sizeof settings) return MV_E_INVALID_PARAMETER;
        // The settings take effect from the unit that nTime falls in, and replace earlier ones
        // given for the same unit.
        m_pTransform->SetSettings(m_pTarget->Topology()->UnitOf(nTime), settings);
        return MV_NOERROR;
    }
    HRESULT GetTransformSettings(uint64_t nTime, SMvTransformSettings* pSettings) override
    {
        if (!pSettings) return MV_E_INVALID_PARAMETER;
        *pSettings = m_pTransform->Settings(m_pTarget->Topology()->UnitOf(nTime));
        return MV_NOERROR;
    }

protected:
    ~CVbTransformStream() override
    {
        // Done while m_pTarget is still held, since the topology is reached through it.
        m_pTarget->Topology()->UnregisterStream(this);
        m_pTarget->ClearProducer(this);
    }

private:
    TMvSmartPtr<CVbNode> m_pTarget;
    std::shared_ptr<CVbTransform> m_pTransform;
};

// Ties a live signal to a node. The node holds the signal; the stream itself is only the owner
// mark by which it is removed again.
class CVbInputStream : public CMvUnknown, public IMvInputStream {
public:
    CVbInputStream(CVbNode* pNode, std::shared_ptr<CVbLiveSignal> pSignal, const SMvInputStreamSettings& settings)
        : CMvUnknown("CVbInputStream"), m_pNode(pNode), m_settings(settings)
    {
        m_pNode->SetProducer(std::move(pSignal), this);
        m_pNode->Topology()->RegisterStream(this, this);
    }
    HRESULT DestroyStream() override
    {
        if (const HRESULT hr = VbFaultAt("stream.destroy"); FAILED(hr)) return hr;
        m_pNode->ClearProducer(this);
        return MV_NOERROR;
    }
    HRESULT SetInputStreamSettings(const SMvInputStreamSettings& settings) override
    {
        if (const HRESULT hr = VbFaultAt("input.settings"); FAILED(hr)) return hr;
        if (settings.size != sizeof settings) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        m_settings = settings;
        return MV_NOERROR;
    }

protected:
    ~CVbInputStream() override
    {
        m_pNode->Topology()->UnregisterStream(this);
        m_pNode->ClearProducer(this);
    }

private:
    TMvSmartPtr<CVbNode> m_pNode;
    std::mutex m_mutex;
    SMvInputStreamSettings m_settings;
};

// Hangs a fill connector and an optional key connector on a node. It moves no frames itself: a
// mixer delivers to the sinks of its output node, so frames arrive only if the source is some
// mixer's output.
class CVbOutputStream : public CMvUnknown, public IMvOutputStream {
public:
    CVbOutputStream(CVbNode* pSource, CVbOutputConnector* pFill, CVbOutputConnector* pKey,
                    const SMvOutputStreamSettings& settings)
        : CMvUnknown("CVbOutputStream"), m_pSource(pSource), m_pFill(pFill), m_settings(settings)
    {
        m_pSource->AddSink(CSink {this, pFill, pKey});
        m_pSource->Topology()->RegisterStream(this, this);
    }
    HRESULT DestroyStream() override
    {
        if (const HRESULT hr = VbFaultAt("stream.destroy"); FAILED(hr)) return hr;
        m_pSource->RemoveSinks(this);
        return MV_NOERROR;
    }
    HRESULT GetOutputStreamSettings(SMvOutputStreamSettings* pSettings) override
    {
        if (!pSettings) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        *pSettings = m_settings;
        return MV_NOERROR;
    }
    HRESULT SetOutputStreamSettings(const SMvOutputStreamSettings& settings) override
    {
        if (const HRESULT hr = VbFaultAt("output.settings"); FAILED(hr)) return hr;
        if (settings.size != sizeof settings) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        m_settings = settings;
        return MV_NOERROR;
    }
    HRESULT GetConnector(IMvSdiVideoOutputConnector** ppConnector) override
    {
        return MvHandOut<IMvSdiVideoOutputConnector>(m_pFill.p(), ppConnector);
    }

protected:
    ~CVbOutputStream() override
    {
        m_pSource->Topology()->UnregisterStream(this);
        m_pSource->RemoveSinks(this);
    }

private:
    TMvSmartPtr<CVbNode> m_pSource;
    TMvSmartPtr<CVbOutputConnector> m_pFill;
    std::mutex m_mutex;
    SMvOutputStreamSettings m_settings;
};

// ---- The mixer ---------------------------------------------------------

class CVbMixerStream : public CMvUnknown, public IMvMixerStream {
public:
    CVbMixerStream(CVbTopology* pTopology, CVbNode* pOutput, const char* pszName, const SMvMixerSettings& settings)
        : CMvUnknown("CVbMixerStream"), m_pTopology(pTopology), m_pOutput(pOutput), m_strName(pszName ? pszName : ""),
          m_splitter("vb-mix" + std::to_string(pTopology->Card()) + "b")
    {
        // The entries at unit 0 make sure something is in force for the first frame. ComposeAt
        // dereferences InForce without a check, and it prunes only up to the unit it composes, so
        // one entry remains for every later unit.
        m_settings[0] = settings;
        m_inputs[0] = {};
        m_inputSettings[0] = {};
        const SMvResolutionInfo& r = pOutput->Video().sResolution;
        m_nWidth = std::clamp<uint32_t>(r.ulWidth, 1, kMaxSide);
        m_nHeight = std::clamp<uint32_t>(r.ulHeight, 1, kMaxSide);
        m_bInterlaced = IsInterlacedScan(r.eScanMode);
        // The first frame is the one after the creation, not after the
        // thread's first wake: a thread that starts late composes what was
        // stamped for the units it slept through instead of dropping it.
        uint64_t nNow = 0;
        uint32_t nNum = 60000, nDen = 1001;
        m_pTopology->Clock()->GetTime(&nNow);
        m_pTopology->Clock()->GetUnitRate(&nNum, &nDen);
        // With interlaced output, a creation in unit 7 makes 8 the first frame and one in unit 8
        // makes it 10. Progressive output starts at the next unit.
        m_nNextUnit = FrameAfter(CVirtualClock::UnitAt(nNow, nNum, nDen));
        m_pTopology->Clock()->RequestEventAtEachUnit(&m_event);
        const std::string strThread = "vb-mix" + std::to_string(pTopology->Card());
        // The thread may compose at once, so the size, the maps, the first unit and the clock
        // event are all set up before it starts.
        m_thread = KwStartThread(strThread.c_str(), THREAD_PRIORITY_TIME_CRITICAL, [this] { Run(); });
        m_pTopology->RegisterStream(this, this);
    }

    HRESULT DestroyStream() override
    {
        if (const HRESULT hr = VbFaultAt("stream.destroy"); FAILED(hr)) return hr;
        // Joins the thread first, so no frame is being composed when the inputs are taken away.
        Stop();
        std::lock_guard lock(m_mutex);
        // Lets go of the input nodes. The settings stay, so that GetMixerStreamSettings still has
        // an answer after the stream is destroyed.
        m_inputs.clear();
        m_inputs[0] = {};
        m_pBackground.Release();
        return MV_NOERROR;
    }
    HRESULT SetInputNodes(uint64_t nTime, IMvNode* const* ppNodes, uint32_t nCount) override
    {
        if (const HRESULT hr = VbFaultAt("mixer.inputs"); FAILED(hr)) return hr;
        if (nCount && !ppNodes) return MV_E_INVALID_PARAMETER;
        std::vector<TMvSmartPtr<CVbNode>> nodes;
        for (uint32_t i = 0; i < nCount; ++i) {
            auto* p = dynamic_cast<CVbNode*>(ppNodes[i]);
            // Every node is checked before the list is stored, so a refused call leaves the inputs
            // as they were. Nodes of another topology are turned away, since their contents would
            // be filed by that topology's clock.
            if (!p || p->Topology() != m_pTopology.p()) return MV_E_INVALID_PARAMETER;
            nodes.emplace_back(p);
        }
        const uint64_t nUnit = m_pTopology->UnitOf(nTime);
        std::lock_guard lock(m_mutex);
        // Applies from this unit until a later entry takes over. A list that comes after its unit
        // was composed still takes hold at the next frame, unless an entry for a later unit is
        // already in force.
        m_inputs[nUnit] = std::move(nodes);
        return MV_NOERROR;
    }
    HRESULT GetBackgroundNode(IMvNode** ppNode) override
    {
        if (!ppNode) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        *ppNode = m_pBackground.p();
        // The caller gets a reference of its own. Having no background node is a success with a
        // null pointer.
        if (*ppNode) (*ppNode)->AddRef();
        return MV_NOERROR;
    }
    HRESULT SetBackgroundNode(IMvNode* pNode) override
    {
        if (const HRESULT hr = VbFaultAt("mixer.background"); FAILED(hr)) return hr;
        auto* p = pNode ? dynamic_cast<CVbNode*>(pNode) : nullptr;
        if (pNode && (!p || p->Topology() != m_pTopology.p())) return MV_E_INVALID_PARAMETER;
        std::lock_guard lock(m_mutex);
        // Has no time of its own: the next frame to be composed uses it, provided the mixer
        // settings select the background node.
        m_pBackground = p;
        return MV_NOERROR;
    }
    HRESULT GetMixerStreamSettings(uint64_t nTime, SMvMixerSettings* pSettings) override
    {
        if (!pSettings) return MV_E_INVALID_PARAMETER;
        const uint64_t nUnit = m_pTopology->UnitOf(nTime);
        std::lock_guard lock(m_mutex);
        const SMvMixerSettings* p = InForce(m_settings, nUnit);
        *pSettings = p ? *p : m_settings.begin()->second;
        return MV_NOERROR;
    }
    HRESULT SetMixerStreamSettings(uint64_t nTime, const SMvMixerSettings& settings) override
    {
        if (const HRESULT hr = VbFaultAt("mixer.settings"); FAILED(hr)) return hr;
        if (settings.size != sizeof settings) return MV_E_INVALID_PARAMETER;
        const uint64_t nUnit = m_pTopology->UnitOf(nTime);
        std::lock_guard lock(m_mutex);
        m_settings[nUnit] = settings;
        return MV_NOERROR;
    }
    HRESULT SetInputSettings(uint64_t nTime, const SMvMixerInputSettings* pSettings, uint32_t nCount) override
    {
        if (const HRESULT hr = VbFaultAt("mixer.inputsettings"); FAILED(hr)) return hr;
        if (nCount && !pSettings) return MV_E_INVALID_PARAMETER;
        const uint64_t nUnit = m_pTopology->UnitOf(nTime);
        std::lock_guard lock(m_mutex);
        // Matched to the input nodes by position. Inputs beyond the end of this list are mixed
        // with the defaults of CVbMixInput.
        m_inputSettings[nUnit].assign(pSettings, pSettings + nCount);
        return MV_NOERROR;
    }

protected:
    ~CVbMixerStream() override
    {
        m_pTopology->UnregisterStream(this);
        // The thread uses the members of this object and must have ended before they are
        // destroyed.
        Stop();
    }

private:
    void Stop()
    {
        {
            // Released before the join below, because the thread takes the same mutex to look at
            // m_bStop. Callers of Stop must not hold it either.
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        // Wakes the thread from its wait, so that stopping does not have to last until the next
        // unit or the timeout.
        m_event.SetEvent();
        if (m_thread.joinable()) m_thread.join();
        // The clock has the event's address, so the request is withdrawn before the event can go
        // away. By now the thread no longer waits on it.
        m_pTopology->Clock()->CancelEventAtEachUnit(&m_event);
    }

    void Run()
    {
        for (;;) {
            // The wait is bounded, so the loop also goes on when no unit event comes. A needless
            // wake does no harm: ComposeDue goes by the clock and composes nothing that is not
            // due.
            m_event.Wait(250);
            {
                std::lock_guard lock(m_mutex);
                if (m_bStop) return;
            }
            ComposeDue();
        }
    }

    void ComposeDue()
    {
        CVirtualClock* pClock = m_pTopology->Clock();
        uint64_t nNow = 0;
        uint32_t nNum = 60000, nDen = 1001;
        pClock->GetTime(&nNow);
        pClock->GetUnitRate(&nNum, &nDen);
        const uint64_t nUnit = CVirtualClock::UnitAt(nNow, nNum, nDen);
        const uint64_t nStep = m_bInterlaced ? 2 : 1;
        // At unit 100 a mixer whose next unit is 85 still composes all its frames, while one at 84
        // (84 + 16 < 101) jumps to 101 and counts 17 progressive frames as passed over. Written as
        // sums, because a difference of unsigned values would wrap when the mixer is ahead.
        if (m_nNextUnit + kMaxCatchUpUnits < nUnit + 1) {
            s_nPassedOver.fetch_add((FrameAfter(nUnit) - m_nNextUnit) / nStep, std::memory_order_relaxed);
            m_nNextUnit = FrameAfter(nUnit);
        }
        // Works one unit ahead, so a frame is composed during the unit before it is shown. With
        // interlaced output at unit 7, frame 8 is composed; at unit 8 the next one, 10, has to
        // wait.
        while (m_nNextUnit <= nUnit + 1) {
            {
                // Looked at again before each frame, so that a long catch-up does not hold up
                // Stop.
                std::lock_guard lock(m_mutex);
                if (m_bStop) return;
            }
            ComposeAt(CVirtualClock::UnitStart(m_nNextUnit, nNum, nDen), m_nNextUnit, nNum, nDen);
            m_nNextUnit += nStep;
        }
    }

    // The first unit of the next frame (field pair) after the unit.
    uint64_t FrameAfter(uint64_t nUnit) const { return m_bInterlaced ? (nUnit + 2) & ~1ull : nUnit + 1; }
    void ComposeAt(uint64_t nTime, uint64_t nUnit, uint32_t nNum, uint32_t nDen);

    TMvSmartPtr<CVbTopology> m_pTopology;
    TMvSmartPtr<CVbNode> m_pOutput;
    const std::string m_strName;
    uint32_t m_nWidth = 0, m_nHeight = 0;
    bool m_bInterlaced = false;

    std::mutex m_mutex;                // guards what follows
    std::map<uint64_t, std::vector<TMvSmartPtr<CVbNode>>> m_inputs;
    std::map<uint64_t, std::vector<SMvMixerInputSettings>> m_inputSettings;
    std::map<uint64_t, SMvMixerSettings> m_settings;
    TMvSmartPtr<CVbNode> m_pBackground;
    bool m_bStop = false;

    // The mixer thread's own (first set before it starts).
    uint64_t m_nNextUnit = 0;
    CPictureStock m_stock;
    CKwRowSplitter m_splitter;
    CKwEvent m_event;
    std::thread m_thread;              // last: what it uses exists before it runs
};

// Four channels of 24 valid bits in 32-bit containers, channels past the
// source's silent; a source with more than four keeps its first four.
void AppendAudio(IMvAudioSamples* p, std::vector<int32_t>& out)
{
    auto* pSamples = dynamic_cast<CVbAudioSamples*>(p);
    // Samples of any other class add nothing to the sound.
    if (!pSamples) return;
    const CVbAudioSamples::CView v = pSamples->View();
    const uint32_t nChannels = v.format.eChannelType;
    const uint32_t nBytes = v.format.ulBitsPerSample / 8;
    if (!v.pMemory || nChannels == 0 || nBytes == 0) return;
    // Counts whole samples per channel: 3200 bytes of 16-bit stereo give 3200 / (2 * 2) = 800.
    const uint32_t nSamples = v.nLength / (nChannels * nBytes);
    for (uint32_t i = 0; i < nSamples; ++i)
        for (uint32_t c = 0; c < 4; ++c) {
            int32_t s = 0;
            if (c < nChannels) {
                const uint8_t* q = v.pMemory + (static_cast<size_t>(i) * nChannels + c) * nBytes;
                uint32_t u = 0;
                // Puts the little-endian bytes at the top of the 32-bit word, so that different
                // sample sizes share one full scale. For 16 bits the shifts are 16 and 24, and
                // 0x1234 becomes 0x12340000.
                for (uint32_t b = 0; b < nBytes; ++b) u |= static_cast<uint32_t>(q[b]) << (8 * (4 - nBytes + b));
                // Clears the lowest byte, which only 32-bit samples would have filled.
                s = static_cast<int32_t>(u & 0xFFFFFF00u);
            }
            out.push_back(s);
        }
}

void CVbMixerStream::ComposeAt(uint64_t nTime, uint64_t nUnit, uint32_t nNum, uint32_t nDen)
{
    std::vector<TMvSmartPtr<CVbNode>> inputs;
    std::vector<SMvMixerInputSettings> inputSettings;
    SMvMixerSettings settings;
    TMvSmartPtr<CVbNode> pBackground;
    {
        std::lock_guard lock(m_mutex);
        // Everything is copied under the lock and used after it, so the setters do not wait for
        // the mixing. The copied smart pointers keep the nodes alive through the frame even if the
        // inputs change meanwhile.
        inputs = *InForce(m_inputs, nUnit);
        inputSettings = *InForce(m_inputSettings, nUnit);
        settings = *InForce(m_settings, nUnit);
        pBackground = m_pBackground;
        // Units only go up from one call to the next, so entries older than the ones in force now
        // will not be needed again.
        PruneBefore(m_inputs, nUnit);
        PruneBefore(m_inputSettings, nUnit);
        PruneBefore(m_settings, nUnit);
    }

    CVbMixJob job;
    job.nWidth = m_nWidth;
    job.nHeight = m_nHeight;
    const uint32_t* t = settings.aulBackground;
    // Owns the surfaces and pictures that the job refers to by bare pointers and views, so it has
    // to live until the mixing is done.
    std::vector<CVbNode::CTake> takes(inputs.size());
    CVbNode::CTake background;
    // The values 2, 1, 2 select the background node and 2, 1, 3 select black. Anything else gives
    // a transparent base, and so does 2, 1, 2 when no background node is set.
    if (t[0] == 2 && t[1] == 1 && t[2] == 2 && pBackground) {
        background = pBackground->TakeForMix(nUnit, nTime);
        job.eBase = EVbMixBase::Picture;
    } else {
        job.eBase = t[0] == 2 && t[1] == 1 && t[2] == 3 ? EVbMixBase::Black : EVbMixBase::Transparent;
    }
    auto asInput = [](const CVbNode::CTake& take, CVbMixInput& in) {
        in.pPicture = take.pPicture.get();
        in.nViews = 0;
        for (int k = 0; k < take.content.nSurfaces; ++k)
            if (auto* p = dynamic_cast<CVbSurface*>(take.content.s[k].p())) {
                in.aClearRows[in.nViews] = p->ClearRows();
                in.aView[in.nViews++] = p->View();
            }
    };
    if (job.eBase == EVbMixBase::Picture) asInput(background, job.background);
    bool bRepeat = false;
    for (size_t i = 0; i < inputs.size(); ++i) {
        takes[i] = inputs[i]->TakeForMix(nUnit, nTime);
        // One repeated input is enough to mark the whole frame as a repeat. The background does
        // not count towards it.
        bRepeat = bRepeat || takes[i].bRepeat;
        CVbMixInput in;
        asInput(takes[i], in);
        if (i < inputSettings.size()) {
            in.dLevel = inputSettings[i].dLevel;
            in.bAlpha = inputSettings[i].bAlpha != 0;
            in.bShaped = inputSettings[i].bShaped != 0;
        }
        job.inputs.push_back(in);
    }
    // Only the sound of the output node's own content is used; its surfaces do not go into the
    // mix.
    CVbNode::CTake output = m_pOutput->TakeForMix(nUnit, nTime);

    CPictureStock::CStocked& stocked = m_stock.Get(m_nWidth, m_nHeight);
    // This second reference keeps the stock from handing the picture out again until every sink
    // has let go of the frame.
    std::shared_ptr<CVbPicture> pPicture = stocked.pPicture;
    // A mix of nothing is a look at each row's span: not worth waking the
    // second thread for.
    const bool bSplit = s_nStreamThreads.load() > 1 && !VbMixIsEmpty(job);
    // The ranges work on this call's locals by reference, and the code below signals the reads and
    // delivers the picture. It therefore depends on Run returning only when all rows are done.
    m_splitter.Run(static_cast<int>(m_nHeight), bSplit, [&](int nBegin, int nEnd) {
        VbMixRows(job, pPicture->pixels.data(), nBegin, nEnd, stocked.rowSpans.data());
    });

    auto pAudio = std::make_shared<std::vector<int32_t>>();
    auto takeAudio = [&](CVbNode::CTake& take) {
        // A repeat has no sound to give, so sound is delivered once, with the frame its content
        // was meant for.
        if (!take.bFresh) return;
        for (auto& a : take.content.a)
            if (a) AppendAudio(a, *pAudio);
    };
    // The sound is appended in input order, first field before second, with the output node's own
    // at the end.
    for (auto& take : takes) takeAudio(take);
    takeAudio(output);

    // The reads of what was shown are complete; each node keeps its
    // content for a repeat.
    auto finish = [](CVbNode* pNode, CVbNode::CTake& take) {
        if (!take.bFresh) return;
        // Must come after the mixing and after AppendAudio: once the reads are signalled, the
        // application may write to the buffers again.
        CompleteReads(take.content);
        pNode->Retire(std::move(take.content));
    };
    for (size_t i = 0; i < inputs.size(); ++i) finish(inputs[i], takes[i]);
    // If the settings did not select the background node, its take is empty and nothing happens
    // here.
    if (pBackground) finish(pBackground, background);
    finish(m_pOutput, output);

    CVbOutputFrame frame;
    frame.pPicture = pPicture;
    frame.pAudio = pAudio;
    frame.nUnit = nUnit;
    frame.nTime = nTime;
    // Taken as the difference of two unit starts and not as a fixed length, so rounding does not
    // add up: each frame ends exactly where the next one begins.
    frame.nDuration = CVirtualClock::UnitStart(nUnit + (m_bInterlaced ? 2 : 1), nNum, nDen) - nTime;
    frame.bRepeat = bRepeat;
    s_nComposed.fetch_add(1, std::memory_order_relaxed);
    if (bRepeat) s_nRepeats.fetch_add(1, std::memory_order_relaxed);
    // Fill and key connectors get the same frame, and the picture is shared between them, not
    // copied.
    for (const CSink& sink : m_pOutput->Sinks()) {
        if (sink.pFill) sink.pFill->Deliver(frame);
        if (sink.pKey) sink.pKey->Deliver(frame);
    }

    // Goes over all nodes of the topology, not just the mixed ones, so that contents do not pile
    // up on nodes nobody shows. With interlaced output, a content filed under unit 101 is not
    // matched by frame 100 or 102 and is dropped in the sweep for 102.
    for (auto& pNode : m_pTopology->Nodes()) {
        // The background node counts as shown even if the settings do not select it at the moment,
        // so it keeps its held content.
        const bool bShown = pNode.p() == m_pOutput.p() || pNode.p() == pBackground.p()
            || std::any_of(inputs.begin(), inputs.end(), [&](const auto& p) { return p.p() == pNode.p(); });
        std::vector<CContent> dropped = pNode->Sweep(nUnit, bShown);
        m_pTopology->DropContents(pNode, dropped);
    }
}

// ---- The topology's creation calls ---------------------------------------

bool ValidVideo(const SMvVideoDescription& v)
{
    const SMvResolutionInfo& r = v.sResolution;
    // The sizes accepted here are used unchecked for the pictures of live signals and transforms.
    // A format without a layout is refused as well.
    return v.size == sizeof v && r.ulWidth > 0 && r.ulHeight > 0 && r.ulWidth <= kMaxSide && r.ulHeight <= kMaxSide
        && (VbLayoutFormat(v.eFormat) != 0);
}

HRESULT CVbTopology::CreateCardNode(const SMvNodeDescription& node, const SMvVideoDescription* pVideo,
                                    const SMvAudioDescription* pAudio, IMvNode** ppNode)
{
    // The creation calls share one order: clear the out pointer, refuse after DestroyTopology, ask
    // the fault point, check every argument, and only then construct. The stream constructors
    // attach themselves to nodes, so a refused call must not get that far.
    if (!ppNode) return MV_E_INVALID_PARAMETER;
    *ppNode = nullptr;
    if (m_bTornDown) return MV_E_FAIL;
    if (const HRESULT hr = VbFaultAt("node.create"); FAILED(hr)) return hr;
    if (node.size != sizeof node || (pVideo && !ValidVideo(*pVideo)) || (pAudio && pAudio->size != sizeof *pAudio))
        return MV_E_INVALID_PARAMETER;
    return MvHandOut<IMvNode>(new CVbNode(this, node, pVideo, pAudio), ppNode);
}

HRESULT CVbTopology::CreateMixerStream(const char* pszName, const char*, IMvNode* pOutput,
                                       const SMvMixerSettings& settings, IMvMixerStream** ppMixer)
{
    if (!ppMixer) return MV_E_INVALID_PARAMETER;
    *ppMixer = nullptr;
    if (m_bTornDown) return MV_E_FAIL;
    if (const HRESULT hr = VbFaultAt("mixer.create"); FAILED(hr)) return hr;
    auto* pNode = dynamic_cast<CVbNode*>(pOutput);
    SMvVideoDescription video {};
    // The size of the mix comes from the output node, so a node without video cannot be one. The
    // description itself is not used here; asking for it is the test.
    if (!pNode || pNode->Topology() != this || settings.size != sizeof settings
        || FAILED(pNode->GetVideoDescription(&video)))
        return MV_E_INVALID_PARAMETER;
    return MvHandOut<IMvMixerStream>(new CVbMixerStream(this, pNode, pszName, settings), ppMixer);
}

HRESULT CVbTopology::CreateOutputStreamSdi(const char*, IMvNode* pSource, const SMvResolutionInfo&,
                                           const SMvOutputStreamSettings& settings, IMvSdiVideoOutputConnector* pFill,
                                           IMvSdiVideoOutputConnector* pKey, uint32_t, IMvOutputStream** ppStream)
{
    if (!ppStream) return MV_E_INVALID_PARAMETER;
    *ppStream = nullptr;
    if (m_bTornDown) return MV_E_FAIL;
    if (const HRESULT hr = VbFaultAt("output.create"); FAILED(hr)) return hr;
    auto* pNode = dynamic_cast<CVbNode*>(pSource);
    auto* pFillConnector = dynamic_cast<CVbOutputConnector*>(pFill);
    auto* pKeyConnector = pKey ? dynamic_cast<CVbOutputConnector*>(pKey) : nullptr;
    // The key is optional, but one that is given must be a connector of this implementation, and
    // both connectors must be on this topology's card.
    if (!pNode || pNode->Topology() != this || !pFillConnector || (pKey && !pKeyConnector)
        || pFillConnector->Card() != m_nCard || (pKeyConnector && pKeyConnector->Card() != m_nCard)
        || settings.size != sizeof settings)
        return MV_E_INVALID_PARAMETER;
    return MvHandOut<IMvOutputStream>(new CVbOutputStream(pNode, pFillConnector, pKeyConnector, settings), ppStream);
}

HRESULT CVbTopology::CreateInputStreamSdi(const char*, IMvSdiVideoInputConnector* const* ppFill,
                                          IMvSdiVideoInputConnector* const* ppKey, uint32_t, uint32_t, uint32_t,
                                          IMvNode* pNode, void*, const SMvInputStreamSettings& settings,
                                          IMvInputStream** ppStream)
{
    if (!ppStream) return MV_E_INVALID_PARAMETER;
    *ppStream = nullptr;
    if (m_bTornDown) return MV_E_FAIL;
    if (const HRESULT hr = VbFaultAt("input.create"); FAILED(hr)) return hr;
    auto* pTarget = dynamic_cast<CVbNode*>(pNode);
    // Only the first connector behind each pointer is used. A null ppKey, or a null entry behind
    // it, means a signal without a key.
    auto* pFill = ppFill ? dynamic_cast<CVbInputConnector*>(*ppFill) : nullptr;
    auto* pKey = ppKey && *ppKey ? dynamic_cast<CVbInputConnector*>(*ppKey) : nullptr;
    SMvVideoDescription video {};
    if (!pTarget || pTarget->Topology() != this || !pFill || pFill->Card() != m_nCard
        || (ppKey && *ppKey && (!pKey || pKey->Card() != m_nCard)) || settings.size != sizeof settings
        || FAILED(pTarget->GetVideoDescription(&video)))
        return MV_E_INVALID_PARAMETER;
    // The source names are copied now, so the stream keeps the signal its connectors had at
    // creation. The picture size is the target node's.
    auto pSignal = std::make_shared<CVbLiveSignal>(m_pClock.p(), pFill->Source(), pKey ? pKey->Source() : std::string(),
                                                   video.sResolution.ulWidth, video.sResolution.ulHeight);
    return MvHandOut<IMvInputStream>(new CVbInputStream(pTarget, std::move(pSignal), settings), ppStream);
}

HRESULT CVbTopology::CreateTransformStream(const char*, IMvNode* pSource, IMvNode* pTarget,
                                           const SMvTransformSettings& settings, IMvTransformStream** ppStream)
{
    if (!ppStream) return MV_E_INVALID_PARAMETER;
    *ppStream = nullptr;
    if (m_bTornDown) return MV_E_FAIL;
    if (const HRESULT hr = VbFaultAt("transform.create"); FAILED(hr)) return hr;
    auto* pFrom = dynamic_cast<CVbNode*>(pSource);
    auto* pTo = dynamic_cast<CVbNode*>(pTarget);
    SMvVideoDescription video {};
    // Source and target must differ: a transform fed by its own node would ask itself for its
    // source picture without end.
    if (!pFrom || !pTo || pFrom == pTo || pFrom->Topology() != this || pTo->Topology() != this
        || settings.size != sizeof settings || FAILED(pTo->GetVideoDescription(&video)))
        return MV_E_INVALID_PARAMETER;
    // Only the target needs a video description, which sets the output size; the source's size is
    // taken from each picture as it arrives.
    auto pTransform = std::make_shared<CVbTransform>(pFrom, video.sResolution.ulWidth, video.sResolution.ulHeight,
                                                     settings, m_nCard);
    return MvHandOut<IMvTransformStream>(new CVbTransformStream(pTo, std::move(pTransform)), ppStream);
}

} // namespace

// Makes a topology that reports the card's own clock and is not listed in VbSystemTopologies.
HRESULT VbCreateSystemTopology(uint32_t nCard, const char* pszName, IMvSystemTopology** ppTopology)
{
    if (!ppTopology) return MV_E_INVALID_PARAMETER;
    *ppTopology = nullptr;
    if (const HRESULT hr = VbFaultAt("topology.create"); FAILED(hr)) return hr;
    CVirtualMachine& machine = VbMachine();
    if (nCard >= machine.CardCount()) return MV_E_NOT_FOUND;
    return MvHandOut<IMvSystemTopology>(new CVbTopology(nCard, machine.Clock(nCard), nullptr, pszName), ppTopology);
}

// Unlike the call above, this lists the topology and lets GetSystemClock hand out pClock. Mixing
// still follows the card's clock.
HRESULT VbCreateSystemTopologyOn(uint32_t nCard, const char* pszName, IMvSystemClock* pClock,
                                 IMvSystemTopology** ppTopology)
{
    if (!ppTopology) return MV_E_INVALID_PARAMETER;
    *ppTopology = nullptr;
    if (const HRESULT hr = VbFaultAt("topology.create"); FAILED(hr)) return hr;
    CVirtualMachine& machine = VbMachine();
    if (nCard >= machine.CardCount()) return MV_E_NOT_FOUND;
    TMvSmartPtr<IMvSystemTopology> pOn(new CVbTopology(nCard, machine.Clock(nCard), pClock, pszName));
    {
        std::lock_guard lock(s_systemMutex);
        // The list takes a reference of its own, so the topology outlives the caller's until
        // DestroyTopology removes it. The caller's reference is the one detached below.
        s_systemTopologies.push_back(pOn);
    }
    *ppTopology = pOn.Detach();
    return MV_NOERROR;
}

std::vector<TMvSmartPtr<IMvSystemTopology>> VbSystemTopologies()
{
    std::lock_guard lock(s_systemMutex);
    // Returned as a copy with references, so the caller can walk it, and even destroy topologies,
    // without holding the mutex.
    return s_systemTopologies;
}

HRESULT VbRaiseTopologyError(IMvSystemTopology* pTopology, const SMvTopologyErrorInfo& info)
{
    // Also turns away a null pointer, for which the cast gives null.
    auto* p = dynamic_cast<CVbTopology*>(pTopology);
    if (!p) return MV_E_INVALID_PARAMETER;
    p->RaiseError(info);
    return MV_NOERROR;
}

void VbSetStreamThreads(int nThreads)
{
    // Zero and negative numbers become 1, and larger ones become 2.
    s_nStreamThreads = std::clamp(nThreads, 1, 2);
}

// Reads back the unit number that the "bars" signal carries in its top row. Returns -1 for a null
// row, a row narrower than 512 pixels, or a block that is neither clearly dark nor clearly bright.
int64_t VbDecodeUnitIndex(const uint32_t* pRow, uint32_t nWidth)
{
    if (!pRow || nWidth < kCodeBits * kCodeBlock) return -1;
    // With 64 bits, all 32 code bits fit without reaching the sign, so no valid number can be
    // mistaken for -1.
    int64_t n = 0;
    for (uint32_t b = 0; b < kCodeBits; ++b) {
        // The middle of each block, which scaling and 4:2:2 leave alone.
        const uint32_t p = pRow[b * kCodeBlock + kCodeBlock / 2];
        const uint32_t nLuma = KwLuminance(p);
        // Above 160 is a one and up to 60 a zero. The gap between them catches rows that carry no
        // code, such as a grey picture.
        if (nLuma > 160) n |= int64_t(1) << b;
        else if (nLuma > 60) return -1;
    }
    return n;
}

CVbMixCounts VbMixCounts()
{
    // Each counter is read on its own, so while mixers run the three values may differ by a frame
    // or so.
    CVbMixCounts c;
    c.nComposed = s_nComposed.load(std::memory_order_relaxed);
    c.nRepeats = s_nRepeats.load(std::memory_order_relaxed);
    c.nPassedOver = s_nPassedOver.load(std::memory_order_relaxed);
    return c;
}
