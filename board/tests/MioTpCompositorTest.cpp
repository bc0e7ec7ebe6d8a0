/*
 * Drives the compositor and the live captures on a virtual board whose clock the tests move by
 * hand, and compares what the output connectors receive with pixels, audio and log lines worked
 * out here. The fixture wraps the board's topology in recorders that note calls and pass them on,
 * so a test can check both the calls made and the picture that came of them. A typical test calls
 * Make, fills surfaces stamped with a frame time, hands them to ComposeFrame and reads the result
 * two frame times later through OutputAt. Surfaces go in owing one read, and many tests check that
 * it is given back.
 */
#include "board/core/MioTpCompositor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/core/FrameTiming.h"
#include "board/core/MioTpCapture.h"
#include "board/core/ThreadLog.h"
#include "board/tests/VirtualBoardFixture.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Event.h"
#include "platform/Registry.h"
#include "platform/tests/FilesTestSupport.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VbTopology.h"

namespace {

// The compositing rule of the frame buffer's copy in mode 1, written out
// from its definition.
uint32_t Over(uint32_t s, uint32_t d)
{
    const uint32_t a = s >> 24, dk = d >> 24;
    if (a == 255) return s;
    // A source with key 0 leaves the destination alone, except that over an empty destination its
    // colour bits are kept: 0x00112233 over 0x00000000 gives 0x00112233, but over 0xFF000000 it
    // gives 0xFF000000.
    if (a == 0) return dk == 0 && s != 0 ? s : d;
    // The destination keeps what the source leaves of its key. The division cuts off, so w is
    // rounded up: a = 64 on dk = 255 leaves 191, and a = 1 on dk = 128 leaves all 128. Here a is
    // at least 1, so a + w below is never a zero divisor, and it never passes 255.
    const uint32_t w = dk - dk * a / 255;
    uint32_t out = (a + w) << 24;
    // Each colour is the mean weighted by a and w, cut to a whole number before it is shifted into
    // place: red 255 with a = 64 over black with w = 191 gives 255 * 64 / 255 = 64.
    for (int sh = 0; sh < 24; sh += 8)
        out |= (((s >> sh) & 0xFF) * a + ((d >> sh) & 0xFF) * w) / (a + w) << sh;
    return out;
}

// Scales the key and leaves the colour alone, rounding halves up: key 255 at level 0.5 gives 128,
// key 128 gives 64. The level has to lie between 0 and 1, as a key above 255 would lose its top
// bits in the shift.
uint32_t WithLevel(uint32_t p, double dLevel)
{
    return (p & 0xFFFFFFu) | static_cast<uint32_t>((p >> 24) * dLevel + 0.5) << 24;
}

SMvResolutionInfo Progressive(uint32_t nWidth, uint32_t nHeight)
{
    return SMvResolutionInfo {sizeof(SMvResolutionInfo), nWidth, nHeight, 10, 2, 10, 3};
}

// Has the size of Progressive(1920, 1080) and differs from it in the last two fields alone.
SMvResolutionInfo Interlaced()
{
    return SMvResolutionInfo {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
}

// The mixer calls the compositor makes, counted, and every transform
// settings record the live inputs send.
class CRecordingMixer : public CMvUnknown, public IMvMixerStream {
public:
    // The inner mixer does the work and its results go back unchanged, so the compositor meets the
    // same failures as it would without the recorder.
    explicit CRecordingMixer(IMvMixerStream* pInner) : CMvUnknown("CRecordingMixer"), m_pInner(pInner) {}
    HRESULT DestroyStream() override { return m_pInner->DestroyStream(); }
    HRESULT SetInputNodes(uint64_t t, IMvNode* const* pp, uint32_t n) override
    {
        // The lock covers the forwarded call too, so the records stand in the order in which the
        // real mixer got the calls. The count is noted first: a list that the mixer refuses is
        // still counted, as the input list case of AFailedStepSkipsTheLaterOnes expects.
        std::lock_guard lock(m_mutex);
        m_inputCounts.push_back(n);
        return m_pInner->SetInputNodes(t, pp, n);
    }
    HRESULT GetBackgroundNode(IMvNode** pp) override { return m_pInner->GetBackgroundNode(pp); }
    HRESULT SetBackgroundNode(IMvNode* p) override
    {
        ++m_nBackgroundCalls;
        return m_pInner->SetBackgroundNode(p);
    }
    HRESULT GetMixerStreamSettings(uint64_t t, SMvMixerSettings* p) override { return m_pInner->GetMixerStreamSettings(t, p); }
    HRESULT SetMixerStreamSettings(uint64_t t, const SMvMixerSettings& s) override
    {
        std::lock_guard lock(m_mutex);
        m_settings.push_back(s);
        return m_pInner->SetMixerStreamSettings(t, s);
    }
    HRESULT SetInputSettings(uint64_t t, const SMvMixerInputSettings* p, uint32_t n) override
    {
        std::lock_guard lock(m_mutex);
        // One inner vector per call. The entries are copied because the caller's array need not
        // outlive the call.
        m_inputSettings.emplace_back(p, p + n);
        return m_pInner->SetInputSettings(t, p, n);
    }

    std::mutex m_mutex;
    std::vector<uint32_t> m_inputCounts;
    std::vector<SMvMixerSettings> m_settings;
    std::vector<std::vector<SMvMixerInputSettings>> m_inputSettings;
    std::atomic<int> m_nBackgroundCalls {0};

private:
    // Private, so a recorder cannot live on the stack or be deleted from outside; its reference
    // count decides when it goes.
    ~CRecordingMixer() override = default;
    TMvSmartPtr<IMvMixerStream> m_pInner;
};

class CRecordingTransform : public CMvUnknown, public IMvTransformStream {
public:
    // The log and the mutex belong to the topology recorder and are held as plain pointers, so
    // that recorder must outlive its transforms.
    CRecordingTransform(IMvTransformStream* pInner, std::vector<SMvTransformSettings>* pLog, std::mutex* pMutex)
        : CMvUnknown("CRecordingTransform"), m_pInner(pInner), m_pLog(pLog), m_pMutex(pMutex)
    {
    }
    HRESULT DestroyStream() override { return m_pInner->DestroyStream(); }
    HRESULT SetTransformSettings(uint64_t t, const SMvTransformSettings& s) override
    {
        {
            // The transforms of one topology share this lock. The inner block lets it go before
            // the real call, so TransformLog on another thread waits no longer than the push_back
            // takes.
            std::lock_guard lock(*m_pMutex);
            m_pLog->push_back(s);
        }
        return m_pInner->SetTransformSettings(t, s);
    }
    HRESULT GetTransformSettings(uint64_t t, SMvTransformSettings* p) override { return m_pInner->GetTransformSettings(t, p); }

private:
    ~CRecordingTransform() override = default;
    TMvSmartPtr<IMvTransformStream> m_pInner;
    std::vector<SMvTransformSettings>* m_pLog;
    std::mutex* m_pMutex;
};

class CRecordingTopology : public CMvUnknown, public IMvSystemTopology {
public:
    explicit CRecordingTopology(IMvSystemTopology* pInner) : CMvUnknown("CRecordingTopology"), m_pInner(pInner) {}
    HRESULT GetSystemClock(IMvSystemClock** pp) override { return m_pInner->GetSystemClock(pp); }
    HRESULT GetName(char* psz, uint32_t cb) override { return m_pInner->GetName(psz, cb); }
    HRESULT StopAllStreams() override { return m_pInner->StopAllStreams(); }
    HRESULT DestroyAllNodes() override { return m_pInner->DestroyAllNodes(); }
    HRESULT DestroyTopology() override { return m_pInner->DestroyTopology(); }
    HRESULT CreateCardNode(const SMvNodeDescription& n, const SMvVideoDescription* v, const SMvAudioDescription* a,
                           IMvNode** pp) override
    {
        // Noted before the call, so a node whose creation fails is listed as well.
        m_nodeNames.push_back(n.szName);
        return m_pInner->CreateCardNode(n, v, a, pp);
    }
    HRESULT CreateMixerStream(const char* pszName, const char* pszOut, IMvNode* pOut, const SMvMixerSettings& s,
                              IMvMixerStream** pp) override
    {
        TMvSmartPtr<IMvMixerStream> pInner;
        const HRESULT hr = m_pInner->CreateMixerStream(pszName, pszOut, pOut, s, &pInner);
        if (FAILED(hr)) return hr;
        // A new mixer gets a new recorder and this pointer moves on to it, so a test that makes
        // one compositor per case starts each case with empty records. The reference kept here
        // lets a test read them whatever the compositor does with its own.
        m_pMixer = new CRecordingMixer(pInner);
        return MvHandOut<IMvMixerStream>(m_pMixer.p(), pp);
    }
    HRESULT CreateOutputStreamSdi(const char* pszName, IMvNode* pSource, const SMvResolutionInfo& r,
                                  const SMvOutputStreamSettings& s, IMvSdiVideoOutputConnector* pFill,
                                  IMvSdiVideoOutputConnector* pKey, uint32_t n, IMvOutputStream** pp) override
    {
        return m_pInner->CreateOutputStreamSdi(pszName, pSource, r, s, pFill, pKey, n, pp);
    }
    HRESULT CreateInputStreamSdi(const char* pszName, IMvSdiVideoInputConnector* const* ppFill,
                                 IMvSdiVideoInputConnector* const* ppKey, uint32_t a, uint32_t b, uint32_t c,
                                 IMvNode* pNode, void* pContext, const SMvInputStreamSettings& s,
                                 IMvInputStream** pp) override
    {
        return m_pInner->CreateInputStreamSdi(pszName, ppFill, ppKey, a, b, c, pNode, pContext, s, pp);
    }
    HRESULT CreateTransformStream(const char* pszName, IMvNode* pSource, IMvNode* pTarget,
                                  const SMvTransformSettings& s, IMvTransformStream** pp) override
    {
        TMvSmartPtr<IMvTransformStream> pInner;
        const HRESULT hr = m_pInner->CreateTransformStream(pszName, pSource, pTarget, s, &pInner);
        if (FAILED(hr)) return hr;
        // Counts the streams that were really made. The settings given at creation do not go into
        // the log, which holds later SetTransformSettings calls alone.
        ++m_nTransforms;
        return MvHandOut<IMvTransformStream>(new CRecordingTransform(pInner, &m_transformLog, &m_mutex), pp);
    }
    HRESULT RegisterErrorCallback(IMvSystemTopologyErrorCallback* p) override { return m_pInner->RegisterErrorCallback(p); }
    HRESULT UnregisterErrorCallback(IMvSystemTopologyErrorCallback* p) override
    {
        return m_pInner->UnregisterErrorCallback(p);
    }

    std::vector<SMvTransformSettings> TransformLog()
    {
        // Returns a copy, so the caller can go through it while another thread adds to the log.
        std::lock_guard lock(m_mutex);
        return m_transformLog;
    }

    TMvSmartPtr<IMvSystemTopology> m_pInner;
    TMvSmartPtr<CRecordingMixer> m_pMixer;
    std::vector<std::string> m_nodeNames;
    std::atomic<int> m_nTransforms {0};
    std::mutex m_mutex;
    std::vector<SMvTransformSettings> m_transformLog;

private:
    ~CRecordingTopology() override = default;
};

class CNoticeCounter : public IMvSystemTopologyErrorCallback {
public:
    HRESULT NotifyError(const SMvTopologyErrorInfo& info) override
    {
        // Other errors and other sources are passed over, so this counts dropped node contents and
        // nothing else.
        if (info.hr == MV_E_NODE_CONTENT_DROPPED && info.eSourceType == keMvTopologyErrorSourceNode) ++m_nNotices;
        return MV_NOERROR;
    }
    std::atomic<int> m_nNotices {0};
};

} // namespace

class MioTpCompositor : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        OpenEngine();
        g_nMioLogMode = 1;
        m_debug.Start();
        TMvSmartPtr<IMvSystemTopology> pInner;
        ASSERT_EQ(VbCreateSystemTopology(0, "Topology00", &pInner), MV_NOERROR);
        m_pTopology = new CRecordingTopology(pInner);
        // The callback object is a plain member of the fixture, so TearDown has to unregister it
        // while the topology still exists.
        m_pTopology->RegisterErrorCallback(&m_notices);
        TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pCards;
        m_pSystem->CreateCardEnumerator(&pCards);
        pCards->Next(&m_pCard);
        TMvSmartPtr<IMvSdiVideoOutputConnectorsEnumerator> pOutputs;
        m_pCard->GetSdiVideoOutputConnectorsEnumerator(&pOutputs);
        // Kept in the enumerator's order, so index 0 is connector A and index 2 is C, the pair
        // that Make uses.
        for (TMvSmartPtr<IMvSdiVideoOutputConnector> p; pOutputs->Next(&p) == MV_NOERROR;) m_outputs.push_back(p);
        TMvSmartPtr<IMvSdiVideoInputConnectorsEnumerator> pInputs;
        m_pCard->GetSdiVideoInputConnectorsEnumerator(&pInputs);
        for (TMvSmartPtr<IMvSdiVideoInputConnector> p; pInputs->Next(&p) == MV_NOERROR;) m_inputs.push_back(p);
    }
    void TearDown() override
    {
        // Whatever was made on the topology goes before the topology itself, because the transform
        // recorders write into its log through plain pointers. The engine is closed after the last
        // board object has been released.
        m_captures.clear();
        m_pCompositor.reset();
        // The pointer is null when an ASSERT in SetUp ended it early; GoogleTest calls TearDown in
        // that case too.
        if (m_pTopology) m_pTopology->UnregisterErrorCallback(&m_notices);
        m_pool.Release();
        m_pTopology.Release();
        m_outputs.clear();
        m_inputs.clear();
        m_pCard.Release();
        m_debug.Stop();
        g_nMioLogMode = 0;
        CloseEngine();
        CVirtualBoardTest::TearDown();
    }

    // A compositor on output connectors A (fill) and C (key) of card 0,
    // set up as the board topology sets it up, with the clock at unit 0.
    CMioTpCompositor& Make(const SMvResolutionInfo& r, uint32_t eFormat = keMvSurfaceFormatYUAYVA4224,
                           bool bXmio5 = false)
    {
        // FrameTime, Delay, Surface and Capture all read this, so a test has to call Make before
        // any of them.
        m_resolution = r;
        // Each Make winds the clock back to 0, so the cases of a test with several compositors all
        // begin at the same point.
        Clock()->SetTime(0);
        Clock()->SetUnitRate(60000, 1001);
        m_pCompositor = std::make_unique<CMioTpCompositor>(eFormat);
        m_pCompositor->SetXmio5(bXmio5);
        m_pCompositor->SetIndices(0, 0);
        m_pCompositor->SetResolution(r);
        // The topology must be set before a connector pair is added, and the pair added before
        // CreateOutputs; in another order the pair is passed over without an error. The checks are
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(m_pCompositor->SetTopology(m_pTopology), MV_NOERROR);
        EXPECT_EQ(m_pCompositor->AddOutputConnector(m_outputs[0], m_outputs[2]), MV_NOERROR);
        EXPECT_EQ(m_pCompositor->CreateOutputs(), MV_NOERROR);
        EXPECT_EQ(m_pCompositor->CreateAudioCard(), MV_NOERROR);
        // The reference is good until the next Make or until m_pCompositor is reset.
        return *m_pCompositor;
    }

    // A surface of a pool of the frame's (or a field's) size, filled by
    // fn(x, y), written and owing the node one read, stamped t.
    template <class F>
    TMvSmartPtr<IMvSurface> Surface(uint64_t t, uint32_t ePolarity, F fn)
    {
        // For a field, y in fn counts the lines of the field and not of the frame, so it runs from
        // 0 to 539 at 1080 lines.
        const bool bField = ePolarity != keMvPolarityProgressiveFrame;
        const uint32_t nHeight = bField ? m_resolution.ulHeight / 2 : m_resolution.ulHeight;
        // The pool is made on the first call and kept until TearDown, so a test's first surface
        // fixes the size and polarity for its later ones. Frames and fields cannot be mixed in one
        // test.
        if (!m_pool) {
            const SMvCreateSurfaceDescription d = VbSurfaceDescription(m_resolution.ulWidth, nHeight,
                                                                       keMvSurfaceFormatARGBGraphic, 8, ePolarity);
            EXPECT_EQ(m_pSystem->CreateSurfacePool("test", 8, 16, d, 3, true, &m_pool), MV_NOERROR);
        }
        TMvSmartPtr<IMvSurface> p;
        EXPECT_EQ(m_pool->GetSurface(1000, &p), MV_NOERROR);
        SMvLockSurfaceDescription lock {};
        lock.size = sizeof lock;
        p->Lock(&lock);
        // Rows are stepped by the pitch that Lock gives, divided by 4 for 32-bit pixels, because a
        // row can be longer in memory than its visible width.
        for (uint32_t y = 0; y < lock.ulRowCount; ++y)
            for (uint32_t x = 0; x < m_resolution.ulWidth; ++x)
                static_cast<uint32_t*>(lock.pBuffer)[y * (lock.ulRowPitchInBytes / 4) + x] = fn(x, y);
        p->Unlock();
        // The read is counted before the surface is handed on. The compositor's side signals it
        // when done, so a count of 0 afterwards shows that the surface was given back.
        p->IncrementReadCount();
        p->SetTimeStampInfo(t);
        return p;
    }

    // An opaque layer 1 of one colour for the frame of time t, sent to the
    // compositor; the surface, to see its read given back.
    TMvSmartPtr<IMvSurface> SendLayer(CMioTpCompositor& c, uint64_t t, uint32_t nColour)
    {
        // ComposeFrame takes parallel arrays with one entry per layer, so each must be as long as
        // the count passed with them.
        const float levels[1] = {1.0f};
        const int32_t layers[1] = {1};
        const uint32_t formats[1] = {1}, polarities[1] = {4};
        TMvSmartPtr<IMvSurface> s = Surface(t, 4, [&](uint32_t, uint32_t) { return nColour; });
        IMvSurface* p[1] = {s};
        EXPECT_EQ(c.ComposeFrame(4, t, 1, p, levels, layers, formats, polarities, nullptr), MV_NOERROR);
        return s;
    }

    // In the progressive tests one count is one clock unit at 60000/1001. In the interlaced test
    // the two fields of a frame take counts of their own, 4 and 5.
    uint64_t FrameTime(uint64_t nUnit) const { return FrameCountToTime(nUnit, m_resolution); }
    // A frame composed for time t goes out at t + Delay(): progressive content for frame 4 is read
    // in unit 6.
    uint64_t Delay() const { return FrameCountToTime(2, m_resolution); }

    // Runs the clock to the unit before nMixerTime and reads the frame the
    // fill connector received.
    CVbOutputFrame OutputAt(uint64_t nMixerTime)
    {
        const uint64_t nUnit = CVirtualClock::UnitAt(nMixerTime, 60000, 1001);
        uint64_t nNow = 0;
        Clock()->GetTime(&nNow);
        // The clock is moved forward and never back, so a test that has already passed this point
        // keeps its time. The unit must be at least 1, or nUnit - 1 would wrap round; callers add
        // Delay(), which puts them at 2 or later.
        if (nNow < CVirtualClock::UnitStart(nUnit - 1, 60000, 1001))
            Clock()->SetTime(CVirtualClock::UnitStart(nUnit - 1, 60000, 1001));
        CVbOutputFrame frame;
        // The frame is composed on the mixer's own thread, so this call waits for it, up to the
        // limit in the last argument.
        EXPECT_EQ(VbGetOutputFrame(m_outputs[0], nMixerTime, &frame, 5000), MV_NOERROR);
        return frame;
    }

    std::vector<std::string> Lines() { return m_debug.Lines(); }
    bool HasLine(const std::string& s) { return m_debug.Has(s); }

    CMioTpCapture& Capture(size_t nInput, uint32_t eFormat = keMvSurfaceFormatYUYV422)
    {
        auto p = std::make_unique<CMioTpCapture>(eFormat);
        p->SetResolution(m_resolution);
        p->SetTopology(m_pTopology);
        EXPECT_EQ(p->SetInputConnector(m_inputs[nInput], nullptr), MV_NOERROR);
        // The vector holds pointers, so a reference returned earlier stays good when another
        // capture is added. It ends when m_captures is cleared.
        m_captures.push_back(std::move(p));
        return *m_captures.back();
    }

    SMvResolutionInfo m_resolution {};
    TMvSmartPtr<CRecordingTopology> m_pTopology;
    TMvSmartPtr<IMvCardConfiguration> m_pCard;
    std::vector<TMvSmartPtr<IMvSdiVideoOutputConnector>> m_outputs;
    std::vector<TMvSmartPtr<IMvSdiVideoInputConnector>> m_inputs;
    TMvSmartPtr<IMvSurfacePool> m_pool;
    std::vector<std::unique_ptr<CMioTpCapture>> m_captures;
    std::unique_ptr<CMioTpCompositor> m_pCompositor;
    CNoticeCounter m_notices;
    CDebugLines m_debug;
};

TEST_F(MioTpCompositor, TwoLayersOverBlackGiveTheReferenceRuleInTheRing)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    c.SetBackgroundBlack(true);
    // The fixed seed makes the random pixels the same on each run. Eight rows are enough, as the
    // surfaces repeat them down the frame through y % 8.
    std::mt19937 rng(7);
    std::vector<uint32_t> a(1920 * 8), b(1920 * 8);
    for (auto& p : a) p = rng();
    for (auto& p : b) p = rng() & ((rng() & 1) ? 0xFFFFFFFFu : 0x00FFFFFFu);   // keys 0 among them
    const uint64_t t = FrameTime(4);
    TMvSmartPtr<IMvSurface> s[2] = {Surface(t, 4, [&](uint32_t x, uint32_t y) { return a[(y % 8) * 1920 + x]; }),
                                    Surface(t, 4, [&](uint32_t x, uint32_t y) { return b[(y % 8) * 1920 + x]; })};
    IMvSurface* surfaces[2] = {s[0], s[1]};
    const float levels[2] = {0.5f, 1.0f};
    const int32_t layers[2] = {1, 2};
    const uint32_t formats[2] = {1, 1}, polarities[2] = {4, 4};
    ASSERT_EQ(c.ComposeFrame(4, t, 2, surfaces, levels, layers, formats, polarities, nullptr), MV_NOERROR);
    const CVbOutputFrame frame = OutputAt(t + Delay());
    ASSERT_TRUE(frame.pPicture);
    EXPECT_FALSE(frame.bRepeat);
    // Wrong pixels are counted and checked once, since a check per pixel could print two million
    // failures.
    size_t nWrong = 0;
    for (uint32_t y = 0; y < 1080; ++y)
        for (uint32_t x = 0; x < 1920; ++x) {
            // The layers are laid from the bottom up: black, layer 1 with its key halved, then
            // layer 2 at full level. A layer 1 pixel 0x80FF0000 gets key 64 and gives 0xFF400000
            // over black before layer 2 is laid on it.
            const uint32_t want = Over(b[(y % 8) * 1920 + x], Over(WithLevel(a[(y % 8) * 1920 + x], 0.5), 0xFF000000u));
            nWrong += frame.pPicture->Row(y)[x] != want;
        }
    EXPECT_EQ(nWrong, 0u);
    // The key connector's ring has the same frame; both reads were given
    // back.
    CVbOutputFrame key;
    EXPECT_EQ(VbGetOutputFrame(m_outputs[2], t + Delay(), &key), MV_NOERROR);
    // The pointers are compared, so both connectors must hand out the very same picture and not
    // two equal ones.
    EXPECT_EQ(key.pPicture, frame.pPicture);
    for (auto& p : s) {
        // Starts at a value other than 0, so a GetReadCount that filled in nothing would fail the
        // check instead of passing by chance.
        uint32_t nRead = 9;
        p->GetReadCount(&nRead);
        EXPECT_EQ(nRead, 0u);
    }
}

TEST_F(MioTpCompositor, LayerListsAsTheMixerReceivesThem)
{
    const struct {
        const char* what;
        // A 0 is a blank that the loop below fills with i + 1, so the first case becomes layers 1
        // to 25.
        std::vector<int32_t> layers;
        uint32_t nInputs;        // given to the mixer, the audio card first
        // The mixer's list is one longer in each case because of the audio card: 20 nodes give 21
        // inputs and 2 give 3. Layer 91 takes a live input, so it has no ARGB node, and with
        // nothing bound to it the audio card is left alone.
        size_t nArgbNodes;
    } cases[] = {
        {"25 layers are cut to 20", std::vector<int32_t>(25, 0), 21, 20},
        {"two layers numbered 5", {5, 5}, 3, 2},
        {"91 without a bound input", {91}, 1, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        CMioTpCompositor& c = Make(Progressive(1920, 1080));
        std::vector<int32_t> layers = tc.layers;
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i] == 0) layers[i] = static_cast<int32_t>(i + 1);
        const size_t n = layers.size();
        // A layer with a null surface still gets its node and its place in the input list, so no
        // pixels are needed here.
        std::vector<IMvSurface*> surfaces(n, nullptr);
        std::vector<float> levels(n, 1.0f);
        std::vector<uint32_t> formats(n, 1), polarities(n, 4);
        ASSERT_EQ(c.ComposeFrame(4, FrameTime(4), static_cast<int32_t>(n), surfaces.data(), levels.data(),
                                 layers.data(), formats.data(), polarities.data(), nullptr),
                  MV_NOERROR);
        ASSERT_EQ(m_pTopology->m_pMixer->m_inputCounts.size(), 1u);
        EXPECT_EQ(m_pTopology->m_pMixer->m_inputCounts[0], tc.nInputs);
        const auto& nodes = c.GetInputNodes(CMioTpCompositor::kArgbP);
        EXPECT_EQ(nodes.size(), tc.nArgbNodes);
        if (tc.layers == std::vector<int32_t> {5, 5}) {
            // The second layer numbered 5 gets the key 10005, so the two keep separate nodes
            // instead of sharing one.
            EXPECT_EQ(nodes[0].nLayerKey, 5);
            EXPECT_EQ(nodes[1].nLayerKey, 10005);
            EXPECT_NE(nodes[0].pNode.p(), nodes[1].pNode.p());
        }
        m_pCompositor.reset();
    }
}

TEST_F(MioTpCompositor, UnchangedListAndSettingsAreNotSentAgain)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    IMvSurface* surfaces[2] = {nullptr, nullptr};
    const float levels[2] = {1.0f, 0.25f};
    const int32_t layers[2] = {1, 2};
    const uint32_t formats[2] = {1, 1}, polarities[2] = {4, 4};
    // Of three frames with the same layers, the first alone sends the input list and the mixer
    // settings. The settings per input go out with each frame.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(c.ComposeFrame(4, FrameTime(4 + i), 2, surfaces, levels, layers, formats, polarities, nullptr),
                  MV_NOERROR);
    CRecordingMixer& m = *m_pTopology->m_pMixer;
    EXPECT_EQ(m.m_inputCounts.size(), 1u);
    // The defaults' triple stands; only the once-only flag at byte 8 goes.
    ASSERT_EQ(m.m_settings.size(), 1u);
    EXPECT_EQ(m.m_settings[0].bFlag8, 1);
    EXPECT_EQ(m.m_settings[0].ulValue12, 1u);
    ASSERT_EQ(m.m_inputSettings.size(), 3u);
    ASSERT_EQ(m.m_inputSettings[2].size(), 3u);
    // Entry 0 is the audio card, at level 0, so layer 1 is at index 1 and layer 2, with its level
    // of 0.25, at index 2.
    EXPECT_EQ(m.m_inputSettings[2][0].dLevel, 0.0);
    EXPECT_EQ(m.m_inputSettings[2][2].dLevel, 0.25);
    EXPECT_EQ(m.m_inputSettings[2][2].bAlpha, 1);

    // Black turns the triple to (2, 1, 3), sent once.
    c.SetBackgroundBlack(true);
    for (int i = 3; i < 5; ++i)
        ASSERT_EQ(c.ComposeFrame(4, FrameTime(4 + i), 2, surfaces, levels, layers, formats, polarities, nullptr),
                  MV_NOERROR);
    ASSERT_EQ(m.m_settings.size(), 2u);
    EXPECT_EQ(m.m_settings[1].aulBackground[0], 2u);
    EXPECT_EQ(m.m_settings[1].aulBackground[2], 3u);
}

TEST_F(MioTpCompositor, UhdOutputNodeAndArgbBitDepth)
{
    const struct { uint32_t nWidth, nHeight; const char* pszOut; uint32_t nArgbBits; } cases[] = {
        {3840, 2160, "Out4224P", 10},
        {1920, 1080, "Out4224I", 8},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pszOut);
        // The topology and its records outlast the compositor of one case, so the names of the
        // case before are removed first.
        m_pTopology->m_nodeNames.clear();
        CMioTpCompositor& c = Make(Progressive(tc.nWidth, tc.nHeight));
        char sz[32] = {};
        c.GetOutputNode()->GetName(sz, sizeof sz);
        EXPECT_STREQ(sz, tc.pszOut);
        IMvSurface* surfaces[1] = {nullptr};
        const float levels[1] = {1.0f};
        const int32_t layers[1] = {1};
        const uint32_t formats[1] = {1}, polarities[1] = {4};
        ASSERT_EQ(c.ComposeFrame(4, FrameTime(4), 1, surfaces, levels, layers, formats, polarities, nullptr), MV_NOERROR);
        SMvVideoDescription v {};
        c.GetInputNodes(CMioTpCompositor::kArgbP)[0].pNode->GetVideoDescription(&v);
        EXPECT_EQ(v.sResolution.ulComponentBitCount, tc.nArgbBits);
        // A layer's node is made during ComposeFrame, after the nodes that Make brings about,
        // which puts its name last.
        EXPECT_EQ(m_pTopology->m_nodeNames.back(), "FromCardArgbP_1");
        m_pCompositor.reset();
    }
}

TEST_F(MioTpCompositor, OutputConnectorsAreTakenOnlyBeforeTheOutputsAndUpToThirtyTwo)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    EXPECT_EQ(c.UsesConnector(m_outputs[0]), 1);   // fill
    EXPECT_EQ(c.UsesConnector(m_outputs[2]), 1);   // key
    EXPECT_EQ(c.UsesConnector(m_outputs[1]), 0);
    TMvSmartPtr<IMvOutputStream> pFirst, pOfFill, pOfOther;
    ASSERT_EQ(c.GetFirstOutputStream(&pFirst), MV_NOERROR);
    ASSERT_EQ(c.GetOutputStreamOfConnector(m_outputs[0], &pOfFill), MV_NOERROR);
    EXPECT_EQ(pOfFill.p(), pFirst.p());
    EXPECT_EQ(c.GetOutputStreamOfConnector(m_outputs[1], &pOfOther), MV_E_FAIL);
    // Once the outputs exist a further pair is not taken.
    EXPECT_EQ(c.AddOutputConnector(m_outputs[1], m_outputs[3]), MV_NOERROR);
    // AddOutputConnector gives MV_NOERROR both when it takes a pair and when it passes it over, so
    // UsesConnector is what tells the two apart.
    EXPECT_EQ(c.UsesConnector(m_outputs[1]), 0);

    CMioTpCompositor bare(keMvSurfaceFormatYUAYVA4224);
    EXPECT_EQ(bare.AddOutputConnector(m_outputs[1], nullptr), MV_NOERROR);
    EXPECT_EQ(bare.UsesConnector(m_outputs[1]), 0);   // no topology yet

    CMioTpCompositor full(keMvSurfaceFormatYUAYVA4224);
    ASSERT_EQ(full.SetTopology(m_pTopology), MV_NOERROR);
    // A pair that is already there is taken again and fills a further place, so one pair added 32
    // times fills the list.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(full.AddOutputConnector(m_outputs[0], m_outputs[2]), MV_NOERROR);
    EXPECT_EQ(full.AddOutputConnector(m_outputs[1], m_outputs[3]), MV_NOERROR);
    EXPECT_EQ(full.UsesConnector(m_outputs[1]), 0);   // the 33rd pair
    // A null fill connector is an error even when the list is full, where a valid pair is quietly
    // passed over.
    EXPECT_EQ(full.AddOutputConnector(nullptr, m_outputs[3]), MV_E_FAIL);
}

TEST_F(MioTpCompositor, Xmio5NodesTakeTheNodeFormatOfTheOutput)
{
    const struct { const char* what; uint32_t eOutput, eNode; } cases[] = {
        {"4:2:2:4 output", keMvSurfaceFormatYUAYVA4224, keMvSurfaceFormatNodeYUAYVA4224},
        {"4:2:2 output", keMvSurfaceFormatYUYV422, keMvSurfaceFormatNodeYUYV422},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        CMioTpCompositor& c = Make(Progressive(1920, 1080), tc.eOutput, true);
        SMvVideoDescription v {};
        c.GetOutputNode()->GetVideoDescription(&v);
        EXPECT_EQ(v.eFormat, tc.eNode);
        // A layer's node takes the node format of its own: ARGB is not 4:2:2.
        IMvSurface* surfaces[1] = {nullptr};
        const float levels[1] = {1.0f};
        const int32_t layers[1] = {1};
        const uint32_t formats[1] = {1}, polarities[1] = {4};
        ASSERT_EQ(c.ComposeFrame(4, FrameTime(4), 1, surfaces, levels, layers, formats, polarities, nullptr), MV_NOERROR);
        c.GetInputNodes(CMioTpCompositor::kArgbP)[0].pNode->GetVideoDescription(&v);
        // The same in both cases: the layer's own format decides, even under a 4:2:2 output.
        EXPECT_EQ(v.eFormat, keMvSurfaceFormatNodeYUAYVA4224);
        m_pCompositor.reset();
    }
}

TEST_F(MioTpCompositor, InterlacedFieldsAreHeldThenSetTogether)
{
    CMioTpCompositor& c = Make(Interlaced());
    const uint64_t t = FrameTime(4);
    const float levels[1] = {1.0f};
    const int32_t layers[1] = {3};
    const uint32_t formats[1] = {1}, polarities[1] = {1};
    TMvSmartPtr<IMvSurface> first = Surface(t, 1, [](uint32_t, uint32_t) { return 0xFF112233u; });
    // The surface has polarity 1 like the first, as they share one pool. The first argument of
    // ComposeFrame, 2, is what marks it as the second field.
    TMvSmartPtr<IMvSurface> second = Surface(FrameTime(5), 1, [](uint32_t, uint32_t) { return 0xFF445566u; });
    IMvSurface* p1[1] = {first};
    IMvSurface* p2[1] = {second};
    // This call keeps its surface and waits. The second call brings both fields out in one frame,
    // at the time of the first field.
    ASSERT_EQ(c.ComposeFrame(1, t, 1, p1, levels, layers, formats, polarities, nullptr), MV_NOERROR);
    ASSERT_EQ(c.ComposeFrame(2, FrameTime(5), 1, p2, levels, layers, formats, polarities, nullptr), MV_NOERROR);
    const CVbOutputFrame frame = OutputAt(t + Delay());
    ASSERT_TRUE(frame.pPicture);
    EXPECT_EQ(frame.pPicture->Row(100)[7], 0xFF112233u);
    EXPECT_EQ(frame.pPicture->Row(101)[7], 0xFF445566u);

    // A null second field gives the held first field's read back.
    TMvSmartPtr<IMvSurface> third = Surface(FrameTime(6), 1, [](uint32_t, uint32_t) { return 0xFF000000u; });
    IMvSurface* p3[1] = {third};
    IMvSurface* pNull[1] = {nullptr};
    ASSERT_EQ(c.ComposeFrame(1, FrameTime(6), 1, p3, levels, layers, formats, polarities, nullptr), MV_NOERROR);
    c.ComposeFrame(2, FrameTime(7), 1, pNull, levels, layers, formats, polarities, nullptr);
    uint32_t nRead = 9;
    third->GetReadCount(&nRead);
    EXPECT_EQ(nRead, 0u);
    EXPECT_TRUE(HasLine("SecondFieldがNull FirstSurface SignalReadCompletion(0,0)Polarity(2)ID[3]"));
}

TEST_F(MioTpCompositor, ALateContentGivesARepeatAndOneNotice)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    SendLayer(c, FrameTime(4), 0xFF0000FFu);
    EXPECT_FALSE(OutputAt(FrameTime(4) + Delay()).bRepeat);
    // Frame 5 goes out before its content comes: the layer shows frame 4's
    // picture again.
    const CVbOutputFrame repeat = OutputAt(FrameTime(5) + Delay());
    EXPECT_TRUE(repeat.bRepeat);
    EXPECT_EQ(repeat.pPicture->Row(0)[0], 0xFF0000FFu);
    // A repeat by itself is not reported; the notice comes with the late content.
    EXPECT_EQ(m_notices.m_nNotices, 0);
    // The order is the point of the test: frame 5 has already gone out in unit 7, so this content
    // can no longer be shown. It is dropped with one notice, and its read is still given back.
    TMvSmartPtr<IMvSurface> s5 = SendLayer(c, FrameTime(5), 0xFF00FF00u);
    EXPECT_EQ(m_notices.m_nNotices, 1);
    uint32_t nRead = 9;
    s5->GetReadCount(&nRead);
    EXPECT_EQ(nRead, 0u);
}

// The mixer's thread first wakes at the clock's first step, here one past
// the unit of the layer's content: the frames from the mixer's creation on
// still go out, that one with the layer.
TEST_F(MioTpCompositor, AMixerThreadThatWakesLateComposesFromTheMixersCreation)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    TMvSmartPtr<IMvSurface> s = SendLayer(c, FrameTime(1), 0xFF0000FFu);
    const uint64_t nUnit = CVirtualClock::UnitAt(FrameTime(1) + Delay(), 60000, 1001);
    // Frame 1 and the delay of 2 make unit 3, so the clock jumps from 0 to the start of unit 5 in
    // one step, without stopping at the units between.
    Clock()->SetTime(CVirtualClock::UnitStart(nUnit + 2, 60000, 1001));
    for (uint64_t n = 1; n <= nUnit; ++n) {
        SCOPED_TRACE(n);
        CVbOutputFrame frame;
        ASSERT_EQ(VbGetOutputFrame(m_outputs[0], CVirtualClock::UnitStart(n, 60000, 1001), &frame, 5000), MV_NOERROR);
        ASSERT_TRUE(frame.pPicture);
        // One comparison checks both directions: the layer's colour must be there in unit 3 and
        // must be absent in units 1 and 2.
        EXPECT_EQ(frame.pPicture->Row(0)[0] == 0xFF0000FFu, n == nUnit);
    }
    EXPECT_EQ(m_notices.m_nNotices, 0);
    uint32_t nRead = 9;
    s->GetReadCount(&nRead);
    EXPECT_EQ(nRead, 0u);
}

TEST_F(MioTpCompositor, BackgroundInputAndFrameAudioGoOutWithTheFrame)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    CMioTpCapture& in = Capture(0);   // colour bars
    c.SetBackgroundInput(&in);
    EXPECT_EQ(c.IsBackgroundInput(&in), 1);
    const uint64_t t = FrameTime(4);
    // A 4:2:2 layer keys fully over the bars' left half.
    TMvSmartPtr<IMvSurfacePool> p422;
    // Surface makes ARGB pictures of the full frame size, so this 4:2:2 layer of half the width
    // needs a pool of its own.
    ASSERT_EQ(m_pSystem->CreateSurfacePool("422", 1, 1, VbSurfaceDescription(960, 1080, keMvSurfaceFormatYUYV422, 8), 3,
                                           true, &p422),
              MV_NOERROR);
    TMvSmartPtr<IMvSurface> layer;
    p422->GetSurface(0, &layer);
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    layer->Lock(&lock);
    // One 32-bit word holds two pixels. In little-endian order its bytes are 0x10, 0x80, 0x10,
    // 0x80, that is luma 16 with neutral chroma 128, which is black in video range.
    for (uint32_t i = 0; i < lock.ulBufferSize / 4; ++i) static_cast<uint32_t*>(lock.pBuffer)[i] = 0x80108010u;   // black
    layer->Unlock();
    layer->IncrementReadCount();
    layer->SetTimeStampInfo(t);
    IMvSurface* surfaces[1] = {layer};
    const float levels[1] = {1.0f};
    const int32_t layers[1] = {1};
    const uint32_t formats[1] = {5}, polarities[1] = {4};
    ASSERT_EQ(c.ComposeFrame(4, t, 1, surfaces, levels, layers, formats, polarities, nullptr), MV_NOERROR);

    TMvSmartPtr<IMvAudioSamplesPool> pAudioPool;
    SMvCreateAudioSamplesDescription ad {sizeof ad, 32032, 4, 1, 0, 0, {}, {24, 2, 1, 48000, 32, 24}};
    ASSERT_EQ(m_pSystem->CreateAudioSamplesPool("audio", 1, 1, ad, &pAudioPool), MV_NOERROR);
    TMvSmartPtr<IMvAudioSamples> audio;
    pAudioPool->GetAudioSamples(0, &audio);
    // 800 samples for two channels of 4 bytes each, 6400 bytes in all. At 48000 Hz and 60000/1001
    // frames a second, one frame lasts 800.8 samples.
    audio->SetLength(800 * 8);
    void* pv = nullptr;
    uint32_t nBytes = 0;
    audio->GetBufferAndLength(&pv, &nBytes);
    // The values count up from 1 across the interleaved channels, so each position can be told by
    // its value. The shift puts the 24-bit sample into the upper bits of the 32-bit word.
    for (uint32_t i = 0; i < 1600; ++i) static_cast<int32_t*>(pv)[i] = static_cast<int32_t>((i + 1) << 8);
    audio->IncrementReadCount();
    audio->SetTimeStampInfo(t);
    TMvSmartPtr<IMvSurface> carrier = Surface(t, 4, [](uint32_t, uint32_t) { return 0u; });
    ASSERT_EQ(c.SetFrameAudio(4, carrier, audio), MV_NOERROR);

    const CVbOutputFrame frame = OutputAt(t + Delay());
    ASSERT_TRUE(frame.pPicture);
    EXPECT_EQ(frame.pPicture->Row(500)[100] & 0xFFFFFFu, 0u);          // the layer, opaque black
    // At full size each of the eight bars is 240 pixels wide, so column 1300 falls into the sixth,
    // beyond the 960 columns that the layer covers.
    EXPECT_EQ(frame.pPicture->Row(500)[1300], 0xFFBF0000u);            // the bars behind: red
    ASSERT_TRUE(frame.pAudio);
    ASSERT_EQ(frame.pAudio->size(), 800u * 4);
    // The output has four channels where the source has two. Sample 5 therefore starts at index 20
    // and holds source values 5 * 2 + 1 = 11 and 5 * 2 + 2 = 12, and the third channel is silent.
    EXPECT_EQ((*frame.pAudio)[4 * 5 + 0], static_cast<int32_t>(11 << 8));
    EXPECT_EQ((*frame.pAudio)[4 * 5 + 1], static_cast<int32_t>(12 << 8));
    EXPECT_EQ((*frame.pAudio)[4 * 5 + 2], 0);
    uint32_t nRead = 9;
    audio->GetReadCount(&nRead);
    EXPECT_EQ(nRead, 0u);
    ASSERT_FALSE(m_pTopology->m_pMixer->m_settings.empty());
    // The third value is 2 with a live input behind the layers, where a black background gives 3.
    EXPECT_EQ(m_pTopology->m_pMixer->m_settings[0].aulBackground[2], 2u);
}

TEST_F(MioTpCompositor, AFailedStepSkipsTheLaterOnes)
{
    const struct {
        const char* what;
        const char* pszPoint;
        const char* pszLine;     // the line the failure writes
        // The numbers show the order of steps in a frame: the background and the node contents
        // come before the input list, and the list before the settings per input, so a failure
        // leaves the later counts at 0. A layer node that cannot be made does not stop the frame,
        // and both are still sent.
        size_t nInputLists, nInputSettings;
        HRESULT hr;
    } cases[] = {
        {"node content", "node.content", "[0:0]SetNodeContentFrame error[MV_E_FAIL] i=0 n=0 Node[FromCardArgbP_1]", 0, 0,
         MV_E_FAIL},
        {"input list", "mixer.inputs", "[0:0]SetInputNodes error[MV_E_FAIL]", 1, 0, MV_E_FAIL},
        {"background", "mixer.background", "[0:0]SetBackgroundNode error[MV_E_FAIL]", 0, 0, MV_E_FAIL},
        {"input node", "node.create", "[0:0]Failed InputNode ArgbP[0]", 1, 1, MV_NOERROR},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        CMioTpCompositor& c = Make(Progressive(1920, 1080));
        CMioTpCapture& in = Capture(0);
        // Gives ComposeFrame a background node to set, which is the call that the background case
        // makes fail.
        c.SetBackgroundInput(&in);
        // Throws away the lines written while setting up, so a match below comes from what
        // follows.
        m_debug.Clear();
        TMvSmartPtr<IMvSurface> s = Surface(FrameTime(4), 4, [](uint32_t, uint32_t) { return 0xFF000000u; });
        IMvSurface* surfaces[1] = {s};
        const float levels[1] = {1.0f};
        const int32_t layers[1] = {1};
        const uint32_t formats[1] = {1}, polarities[1] = {4};
        // Set once the compositor and the surface exist, so that it falls on a call made by
        // ComposeFrame. It is cleared straight afterwards, so that a fault not yet used up cannot
        // strike the next case.
        VbInjectFault(tc.pszPoint, 1, MV_E_FAIL);
        EXPECT_EQ(c.ComposeFrame(4, FrameTime(4), 1, surfaces, levels, layers, formats, polarities, nullptr), tc.hr);
        VbClearFaults();
        EXPECT_TRUE(HasLine(tc.pszLine)) << ::testing::PrintToString(Lines());
        EXPECT_EQ(m_pTopology->m_pMixer->m_inputCounts.size(), tc.nInputLists);
        EXPECT_EQ(m_pTopology->m_pMixer->m_inputSettings.size(), tc.nInputSettings);
        // The two are the audio card and the one layer.
        if (std::string(tc.pszPoint) == "mixer.inputs") { EXPECT_TRUE(HasLine("nMixCount=2,f4629")); }
        // A content that was not taken still owes its read.
        uint32_t nRead = 0;
        s->GetReadCount(&nRead);
        // Which step failed decides whether the read is still owed, so it is signalled only if the
        // count says so. The pool is shared by all the cases, and the surface has to go back to it
        // with nothing owing.
        if (nRead) s->SignalReadCompletion();
        m_captures.clear();
        m_pCompositor.reset();
    }
}

TEST(LiveDveRectangles, CutsTheSourceInProportion)
{
    const struct {
        const char* what;
        int32_t x, y, w, h;
        SMvRectangle source, destination;
    } cases[] = {
        {"full frame", 0, 0, 1920, 1080, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"half off the left", -960, 0, 1920, 1080, {960, 0, 1920, 1080}, {0, 0, 960, 1080}},
        {"half off the right", 960, 0, 1920, 1080, {0, 0, 960, 1080}, {960, 0, 1920, 1080}},
        {"a third off the top", 0, -360, 1920, 1080, {0, 360, 1920, 1080}, {0, 0, 1920, 720}},
        {"quarter size inside", 100, 50, 480, 270, {0, 0, 1920, 1080}, {100, 50, 580, 320}},
        {"truncated toward zero", -1, 0, 7, 1080, {274, 0, 1920, 1080}, {0, 0, 6, 1080}},
        {"no width", -10, 0, 0, 1080, {0, 0, 1920, 1080}, {0, 0, -10, 1080}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // What the frame's edge cuts from the placed picture is cut from the source in the same
        // ratio, without fractions: x = -1 with width 7 loses 1 * 1920 / 7 = 274.3, so the source
        // starts at 274 and the destination runs from 0 to 6. Width 0 leaves the source whole and
        // gives a destination whose right edge, -10, lies left of its left edge.
        const CLiveDveRects r = LiveDveRectangles(tc.x, tc.y, tc.w, tc.h, 1920, 1080);
        // Compared as vectors, so a failure prints all four edges.
        EXPECT_EQ(std::vector<int32_t>({r.source.left, r.source.top, r.source.right, r.source.bottom}),
                  std::vector<int32_t>({tc.source.left, tc.source.top, tc.source.right, tc.source.bottom}));
        EXPECT_EQ(std::vector<int32_t>({r.destination.left, r.destination.top, r.destination.right,
                                        r.destination.bottom}),
                  std::vector<int32_t>({tc.destination.left, tc.destination.top, tc.destination.right,
                                        tc.destination.bottom}));
    }
}

TEST_F(MioTpCompositor, LiveDveEnableStopAndResume)
{
    // The compositor itself is not used here; Make supplies the resolution that Capture hands on.
    Make(Progressive(1920, 1080));
    CMioTpCapture& in = Capture(0);
    EXPECT_NE(in.CheckDveStream(), MV_NOERROR);
    EXPECT_NE(in.GetDveNode(), MV_NOERROR);
    ASSERT_EQ(in.SetEnableLiveDve(1), MV_NOERROR);
    // Enabling twice is accepted and makes nothing new, so one transform and one node are counted
    // below.
    ASSERT_EQ(in.SetEnableLiveDve(1), MV_NOERROR);
    EXPECT_EQ(m_pTopology->m_nTransforms, 1);
    EXPECT_EQ(std::count(m_pTopology->m_nodeNames.begin(), m_pTopology->m_nodeNames.end(), "Dve422I"), 1);
    // A stop keeps the enabled state but takes the node out of use. The resume further down makes
    // a second transform instead of going on with the first.
    ASSERT_EQ(in.StopLiveDve(1), MV_NOERROR);
    EXPECT_EQ(in.IsLiveDveEnabled(), 1);
    EXPECT_NE(in.GetDveNode(), MV_NOERROR);
    ASSERT_EQ(in.StopLiveDve(0), MV_NOERROR);
    EXPECT_EQ(in.GetDveNode(), MV_NOERROR);
    EXPECT_EQ(m_pTopology->m_nTransforms, 2);
    // The same rectangle twice is sent once.
    const SMvRectangle r {10, 10, 500, 300};
    in.SetDveSourceRect(FrameTime(1), r);
    in.SetDveSourceRect(FrameTime(2), r);
    // The two calls differ in their time, so it is the equal rectangle that holds the second one
    // back.
    EXPECT_EQ(m_pTopology->TransformLog().size(), 1u);
}

TEST_F(MioTpCompositor, BarsOnInputOneAsLayer91AtHalfSize)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    c.SetBackgroundBlack(true);
    CMioTpCapture& in = Capture(0);   // the default card's first input carries colour bars
    ASSERT_EQ(in.SetEnableLiveDve(1), MV_NOERROR);
    // The placement lies wholly inside the frame, so the source is the full 1920 by 1080 and the
    // destination runs from (960, 540) to (1920, 1080).
    const CLiveDveRects r = LiveDveRectangles(960, 540, 960, 540, 1920, 1080);
    ASSERT_EQ(c.SetLiveDveLayer(91, &in, &r.source, &r.destination), MV_NOERROR);
    // The picture of a live layer comes from the input bound to it, so its surface is null.
    IMvSurface* surfaces[1] = {nullptr};
    const float levels[1] = {1.0f};
    const int32_t layers[1] = {91};
    const uint32_t formats[1] = {1}, polarities[1] = {4};
    ASSERT_EQ(c.ComposeFrame(4, FrameTime(4), 1, surfaces, levels, layers, formats, polarities, nullptr), MV_NOERROR);
    const CVbOutputFrame frame = OutputAt(FrameTime(4) + Delay());
    ASSERT_TRUE(frame.pPicture);
    // Outside the placed picture: the black background. Inside: the eight
    // bars, each 120 pixels wide, in the middle of each.
    EXPECT_EQ(frame.pPicture->Row(300)[1500], 0xFF000000u);
    const uint32_t bars[8] = {0xBFBFBF, 0xBFBF00, 0x00BFBF, 0x00BF00, 0xBF00BF, 0xBF0000, 0x0000BF, 0x000000};
    for (int i = 0; i < 8; ++i) {
        // Row 800 lies within the placed picture, and the columns run from 1020 for bar 0 to 1860
        // for bar 7. Each is 60 pixels away from the edges of its bar, where scaling could blend
        // two neighbours.
        const uint32_t p = frame.pPicture->Row(800)[960 + 120 * i + 60];
        // The tolerance of 3 per channel leaves room for rounding in the colour conversion and the
        // scaling.
        for (int sh = 0; sh < 24; sh += 8)
            EXPECT_NEAR(static_cast<int>((p >> sh) & 0xFF), static_cast<int>((bars[i] >> sh) & 0xFF), 3) << "bar " << i;
        EXPECT_EQ(p >> 24, 255u);
    }
}

TEST_F(MioTpCompositor, CaptureCompletesWhenTheClockReachesTheSurfaceTime)
{
    Make(Progressive(1920, 1080));
    CMioTpCapture& in = Capture(0);
    TMvSmartPtr<IMvSurfacePool> pPool;
    ASSERT_EQ(m_pSystem->CreateSurfacePool("cap", 2, 2, VbSurfaceDescription(1920, 1080, keMvSurfaceFormatYUYV422, 8), 3,
                                           true, &pPool),
              MV_NOERROR);
    TMvSmartPtr<IMvSurfacePool> pArgb;
    ASSERT_EQ(m_pSystem->CreateSurfacePool("argb", 1, 1, VbSurfaceDescription(1920, 1080, 1, 8), 3, true, &pArgb),
              MV_NOERROR);
    // The clock stands at 0 after Make, so the surface for unit 0 is due at once, while the one
    // for unit 9 has to wait.
    for (const uint64_t nUnit : {0ull, 9ull}) {
        SCOPED_TRACE(nUnit);
        TMvSmartPtr<IMvSurface> p;
        ASSERT_EQ(pPool->GetSurface(0, &p), MV_NOERROR);
        // The write is owed before the surface is handed over, and completing the capture takes
        // the count back to 0.
        p->IncrementWriteCount();
        p->SetTimeStampInfo(FrameTime(nUnit));
        ASSERT_EQ(in.CaptureFrame(p), MV_NOERROR);
        uint32_t nWrite = 9;
        p->GetWriteCount(&nWrite);
        EXPECT_EQ(nWrite, nUnit == 0 ? 0u : 1u);
        Clock()->SetTime(FrameTime(nUnit));
        // Read without any waiting, so the capture must be complete by the time SetTime returns.
        p->GetWriteCount(&nWrite);
        EXPECT_EQ(nWrite, 0u);
        // Line 0 carries the unit's index.
        TMvSmartPtr<IMvSurface> argb;
        pArgb->GetSurface(0, &argb);
        // The unit index is decoded from 32-bit pixels, so the 4:2:2 capture is converted first.
        ASSERT_EQ(m_pEngine->CopySurface(p, argb), MV_NOERROR);
        SMvLockSurfaceDescription lock {};
        lock.size = sizeof lock;
        argb->Lock(&lock);
        EXPECT_EQ(VbDecodeUnitIndex(static_cast<const uint32_t*>(lock.pBuffer), 1920), static_cast<int64_t>(nUnit));
        argb->Unlock();
    }
    EXPECT_TRUE(std::none_of(Lines().begin(), Lines().end(),
                             [](const std::string& s) { return s.find("CaptureFrame Error") != std::string::npos; }));
}

// LiveDve calls and composing are kept apart: a frame never mixes the
// source rectangle of one SetLiveDveLayer with the destination of another.
// The hook holds SetLiveDveLayer between its two rectangles until a
// frame has been composed (or 50 ms have passed), so without the lock
// every round gives the composing thread the torn pair.
TEST_F(MioTpCompositor, LiveDveLayerAndComposingExcludeEachOther)
{
    CMioTpCompositor& c = Make(Progressive(1920, 1080));
    CMioTpCapture& in = Capture(0);
    ASSERT_EQ(in.SetEnableLiveDve(1), MV_NOERROR);
    // Each pair is a source followed by its destination. The two pairs differ in both, so a
    // mixture of them matches neither.
    const SMvRectangle pairs[2][2] = {{{0, 0, 960, 540}, {0, 0, 960, 540}}, {{960, 540, 1920, 1080}, {100, 100, 200, 200}}};
    c.SetLiveDveLayer(91, &in, &pairs[0][0], &pairs[0][1]);
    std::atomic<int> nComposed {0};
    std::atomic<bool> bStop {false};
    CKwEvent composed;
    c.SetLiveDveHookForTest([&] {
        // The new count ends the wait and not the event, which may still be set from an earlier
        // frame. When the lock keeps the composing thread out, the 50 short waits run down and let
        // the round go on instead of hanging.
        const int n = nComposed.load();
        for (int i = 0; i < 50 && nComposed.load() == n; ++i) composed.Wait(1);
    });
    // Used by the composing thread alone until it is joined, so it needs no lock.
    std::vector<std::pair<SMvRectangle, SMvRectangle>> seen;
    std::thread composer([&] {
        IMvSurface* surfaces[1] = {nullptr};
        const float levels[1] = {1.0f};
        const int32_t layers[1] = {91};
        const uint32_t formats[1] = {1}, polarities[1] = {4};
        for (uint64_t f = 4; !bStop; ++f) {
            c.ComposeFrame(4, FrameTime(f), 1, surfaces, levels, layers, formats, polarities, nullptr);
            const auto log = m_pTopology->TransformLog();
            // A frame whose rectangles have not changed may send nothing, so the last entry in the
            // log stands for what the frame used.
            if (!log.empty()) seen.emplace_back(log.back().sSource, log.back().sDestination);
            ++nComposed;
            composed.SetEvent();
        }
    });
    // Starts with the second pair, as the first is already set, so each call changes both
    // rectangles.
    for (int i = 0; i < 12; ++i) c.SetLiveDveLayer(91, &in, &pairs[(i + 1) % 2][0], &pairs[(i + 1) % 2][1]);
    bStop = true;
    composer.join();
    // The hook refers to locals of this test, so it is taken out before they go.
    c.SetLiveDveHookForTest({});
    // With no frame recorded, the count of torn pairs would be 0 and prove nothing.
    ASSERT_FALSE(seen.empty());
    size_t nTorn = 0;
    for (const auto& [s, d] : seen) {
        const bool bFirst = std::memcmp(&s, &pairs[0][0], sizeof s) == 0 && std::memcmp(&d, &pairs[0][1], sizeof d) == 0;
        const bool bSecond = std::memcmp(&s, &pairs[1][0], sizeof s) == 0 && std::memcmp(&d, &pairs[1][1], sizeof d) == 0;
        nTorn += !bFirst && !bSecond;
    }
    EXPECT_EQ(nTorn, 0u);
}

// A DVE node stopped and made again while frames mix it: each frame holds
// its own reference, so nothing it reads is freed under it (the sanitizer
// build shows a use after free).
TEST_F(MioTpCompositor, StoppingTheLiveDveWhileComposing)
{
    CMioTpCompositor& c = Make(Progressive(640, 360));
    CMioTpCapture& in = Capture(0);
    ASSERT_EQ(in.SetEnableLiveDve(1), MV_NOERROR);
    const CLiveDveRects r = LiveDveRectangles(0, 0, 320, 180, 640, 360);
    c.SetLiveDveLayer(91, &in, &r.source, &r.destination);
    std::atomic<bool> bStop {false};
    std::thread composer([&] {
        IMvSurface* surfaces[1] = {nullptr};
        const float levels[1] = {1.0f};
        const int32_t layers[1] = {91};
        const uint32_t formats[1] = {1}, polarities[1] = {4};
        for (uint64_t f = 4; !bStop; ++f) {
            // The result is not checked, because a frame may meet the live input while it is
            // stopped.
            c.ComposeFrame(4, FrameTime(f), 1, surfaces, levels, layers, formats, polarities, nullptr);
            // Moving the clock on keeps the mixer's thread composing while the node comes and
            // goes.
            Clock()->SetTime(FrameTime(f + 1));
        }
    });
    // Even rounds stop the stream and odd ones resume it, so the last round, 99, leaves it
    // running.
    for (int i = 0; i < 100; ++i) in.StopLiveDve(i % 2 == 0);
    bStop = true;
    // The thread uses the compositor and the fixture by reference, so it has to end before
    // TearDown destroys them.
    composer.join();
}

class ZeroKeyFill : public CTempRootTest {};

TEST_F(ZeroKeyFill, RegistryValueBecomesZeroOrOne)
{
    const struct { const char16_t* pszValue; int32_t nWant; } cases[] = {
        {u"5", 1}, {u"1", 1}, {u"0", 0}, {u"-1", 0}, {u"", 0}, {nullptr, 0},
    };
    for (const auto& tc : cases) {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\OVRIN\\KwMio", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                                 nullptr),
                  ERROR_SUCCESS);
        if (tc.pszValue) {
            const std::u16string text(tc.pszValue);
            // REG_SZ data is sized in bytes and includes the closing null, so a single character
            // takes (1 + 1) * 2 = 4 bytes.
            RegSetValueEx(hKey, u"ZeroKeyFill", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * 2));
        } else {
            // The case before has left its value in the key, so it has to be deleted for the value
            // to be missing.
            RegDeleteValue(hKey, u"ZeroKeyFill");
        }
        RegCloseKey(hKey);
        // A compositor is made afresh after the value is written, so no case can see the setting
        // of an earlier one. 5 and 1 both become 1, while 0, -1 and a missing value become 0.
        EXPECT_EQ(CMioTpCompositor(keMvSurfaceFormatYUAYVA4224).GetZeroKeyFill(), tc.nWant)
            << (tc.pszValue ? kw::Utf16ToUtf8(tc.pszValue) : "missing");
    }
}
