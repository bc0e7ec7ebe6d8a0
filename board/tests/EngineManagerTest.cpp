/*
 * Tests the manager that makes the surface and audio pools of a channel, hands out their buffers
 * and runs copy, volume and mux operations on sound. Make builds a manager over the virtual
 * board's engine, and the tests compare its log lines word for word. A pool buffer is handed out
 * with one read and one write pending, so tests signal those before they drop it. A recording
 * wrapper around the system configuration notes the pool requests, and faults armed by the name of
 * a point drive the failing paths.
 */
#include "board/core/EngineManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/core/ThreadLog.h"
#include "board/tests/VirtualBoardFixture.h"
#include "platform/DebugOutput.h"

namespace {

// The system configuration of the virtual board with every pool request
// written down as the manager made it.
class CRecordingSystem : public CMvUnknown, public IMvSystemConfiguration {
public:
    // One CreateSurfacePool request. The name and the description are held as copies, so a test
    // can look at them after the manager's call has returned.
    struct CCall {
        std::string strName;
        uint32_t nInitial, nMaximum, nParameter;
        bool bFlag;
        SMvCreateSurfaceDescription desc;
    };
    // One request for an audio pool of either sort. bUser tells a user-buffer pool, whose call has
    // no description, so desc is then all zero.
    struct CAudioCall {
        std::string strName;
        uint32_t nInitial, nMaximum;
        bool bUser;
        SMvCreateAudioSamplesDescription desc;
    };

    explicit CRecordingSystem(IMvSystemConfiguration* pInner) : CMvUnknown("CRecordingSystem"), m_pInner(pInner) {}

    HRESULT CreateCardEnumerator(IMvSystemConfigurationCardEnumerator** pp) override
    {
        return m_pInner->CreateCardEnumerator(pp);
    }
    HRESULT CreateSurfacePool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                              const SMvCreateSurfaceDescription& desc, uint32_t nParameter, bool bFlag,
                              IMvSurfacePool** pp) override
    {
        // The request is noted before it is passed on, so it is on the list even if the wrapped
        // configuration refuses it.
        m_surfaceCalls.push_back({pszName, nInitial, nMaximum, nParameter, bFlag, desc});
        return m_pInner->CreateSurfacePool(pszName, nInitial, nMaximum, desc, nParameter, bFlag, pp);
    }
    HRESULT CreateSurfaceUserBufferPool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                                        IMvSurfacePool** pp) override
    {
        // This call is passed on without a note, so a user-buffer pool for surfaces would not show
        // up in m_surfaceCalls or change its size.
        return m_pInner->CreateSurfaceUserBufferPool(pszName, nInitial, nMaximum, pp);
    }
    HRESULT CreateAudioSamplesPool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                                   const SMvCreateAudioSamplesDescription& desc, IMvAudioSamplesPool** pp) override
    {
        m_audioCalls.push_back({pszName, nInitial, nMaximum, false, desc});
        return m_pInner->CreateAudioSamplesPool(pszName, nInitial, nMaximum, desc, pp);
    }
    HRESULT CreateAudioSamplesUserBufferPool(const char* pszName, uint32_t nInitial, uint32_t nMaximum,
                                             IMvAudioSamplesPool** pp) override
    {
        m_audioCalls.push_back({pszName, nInitial, nMaximum, true, {}});
        return m_pInner->CreateAudioSamplesUserBufferPool(pszName, nInitial, nMaximum, pp);
    }
    HRESULT CreateSystemTopology(const char* pszName, IMvSystemClock* pClock, IMvSystemTopology** pp) override
    {
        return m_pInner->CreateSystemTopology(pszName, pClock, pp);
    }
    HRESULT CreateSystemTopologyEnumerator(IMvSystemTopologyEnumerator** pp) override
    {
        return m_pInner->CreateSystemTopologyEnumerator(pp);
    }
    HRESULT GetSurfaceBufferSize(const SMvCreateSurfaceDescription& desc, uint32_t* pBytes) override
    {
        return m_pInner->GetSurfaceBufferSize(desc, pBytes);
    }

    // Entries stand in the order of the calls. The table test compares them by position, so that
    // order is part of what it checks.
    std::vector<CCall> m_surfaceCalls;
    std::vector<CAudioCall> m_audioCalls;

private:
    // The private destructor rules out a recorder on the stack or a plain delete from outside;
    // tests hold it in a smart pointer and its reference count ends it.
    ~CRecordingSystem() override = default;
    TMvSmartPtr<IMvSystemConfiguration> m_pInner;
};

using FSurfaceGetter = HRESULT (CEngineManager::*)(IMvSurface**);

// The order of the rows matters: it is the order in which the manager makes its surface pools, and
// the test of failing pools uses one index for the row, the fault and the log text. bField marks
// the half-height pools, which are not made for 3840 x 2160.
const struct {
    FSurfaceGetter fn;
    const char* pszTag;
    const char* pszGetter;
    bool bField;
} s_getters[] = {
    {&CEngineManager::GetSurfaceFromPoolCgArgbP, "CgArgbP", "GetSurfaceFromPoolCgArgbP", false},
    {&CEngineManager::GetSurfaceFromPoolArgbP, "ArgbP", "GetSurfaceFromPoolArgbP", false},
    {&CEngineManager::GetSurfaceFromPoolArgbI, "ArgbI", "GetSurfaceFromPoolArgbI", true},
    {&CEngineManager::GetSurfaceFromPool4224I, "4224I", "GetSurfaceFromPool4224I", true},
    {&CEngineManager::GetSurfaceFromPool4224P, "4224P", "GetSurfaceFromPool4224P", false},
    {&CEngineManager::GetSurfaceFromPool422PCap, "422PCap", "GetSurfaceFromPool422PCap", false},
    {&CEngineManager::GetSurfaceFromPool422ICap, "422ICap", "GetSurfaceFromPool422ICap", true},
    {&CEngineManager::GetSurfaceFromPool4224PCap, "4224PCap", "GetSurfaceFromPool4224PCap", false},
    {&CEngineManager::GetSurfaceFromPool4224ICap, "4224ICap", "GetSurfaceFromPool4224ICap", true},
    {&CEngineManager::GetSurfaceFromPoolARGBPCap, "ARGBPCap", "GetSurfaceFromPoolARGBPCap", false},
};

SMvResolutionInfo Resolution(uint32_t nWidth, uint32_t nHeight)
{
    return SMvResolutionInfo {sizeof(SMvResolutionInfo), nWidth, nHeight, 10, 2, 5, 1};
}

// The 24 valid bits sit at the top of a 32-bit container. Shifting the signed value down by 8
// keeps its sign, so the container 0xFFFFFF00 reads as -1. The memcpy makes the read independent
// of alignment.
int32_t Sample24(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v >> 8;
}

} // namespace

class EngineManager : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        OpenEngine();
        g_nMioLogMode = 1;
        m_debug.Start();
    }
    void TearDown() override
    {
        // The manager goes first, while the engine it was built on is still open and its closing
        // log line can still be captured.
        m_pManager.Release();
        m_debug.Stop();
        g_nMioLogMode = 0;
        CloseEngine();
        CVirtualBoardTest::TearDown();
    }

    // Builds the manager under test in place of any earlier one. A null pSystem means the
    // fixture's own configuration, so a manager without any configuration has to be built by hand.
    CEngineManager* Make(uint32_t nWidth = 1920, uint32_t nHeight = 1080, IMvSystemConfiguration* pSystem = nullptr,
                         HRESULT* pResult = nullptr)
    {
        // Starting from a failure code means that S_OK in the result was written by the
        // constructor.
        HRESULT hr = E_FAIL;
        // The old manager is let go before the new one is built, so two sets of pools do not exist
        // side by side. Its closing line goes to the log at this point.
        m_pManager.Release();
        // The 30 comes back as the pipeline depth, and the final 0 and 1 are the \"[0:1]\" in
        // front of the manager's log lines.
        m_pManager = new CEngineManager(&hr, pSystem ? pSystem : m_pSystem.p(), m_pEngine, 8, 30,
                                        Resolution(nWidth, nHeight), 0, 1);
        if (pResult) *pResult = hr;
        return m_pManager;
    }
    std::vector<std::string> Lines() { return m_debug.Lines(); }
    void ClearLines() { m_debug.Clear(); }
    bool HasLine(const std::string& s) { return m_debug.Has(s); }

    // A buffer of the manager's audio pool holding fn(sample, channel) in
    // 32-bit containers, written and ready to be read once.
    template <class F>
    TMvSmartPtr<IMvAudioSamples> Source(uint32_t nChannels, uint32_t nSamples, F fn)
    {
        TMvSmartPtr<IMvAudioSamples> p;
        EXPECT_EQ(m_pManager->GetAudioSamplesFromPool(&p), S_OK);
        EXPECT_EQ(p->ChangeWaveFormat({24, nChannels, keMvAudioDataTypePCM, 48000, 32, 24}), S_OK);
        // The length is in bytes and has to be set before the buffer is asked for, since a new
        // buffer starts empty. 1602 samples in two channels take 1602 x 2 x 4 = 12816 bytes.
        EXPECT_EQ(p->SetLength(nSamples * nChannels * 4), S_OK);
        void* pv = nullptr;
        uint32_t nLength = 0;
        p->GetBufferAndLength(&pv, &nLength);
        for (uint32_t i = 0; i < nSamples; ++i)
            for (uint32_t c = 0; c < nChannels; ++c) {
                // This is the reverse of Sample24: the value moves to the top 24 bits. The cast to
                // unsigned comes first so that negative samples are shifted as plain bits.
                const uint32_t u = static_cast<uint32_t>(fn(i, c)) << 8;
                std::memcpy(static_cast<uint8_t*>(pv) + (i * nChannels + c) * 4, &u, 4);
            }
        // Just the write is signalled. The read stays pending, and the operation under test is
        // expected to use it up, which is why Pending gives 1 for a source before the call and 0
        // after it.
        p->SignalWriteCompletion();
        return p;
    }
    // Returns the samples interleaved, so sample i of channel c is at i * channels + c. It signals
    // nothing: the caller still has to signal the buffer's pending read.
    static std::vector<int32_t> Samples(IMvAudioSamples* p, uint32_t* pChannels)
    {
        SMvAudioSamplesDescription d {};
        d.size = sizeof d;
        p->GetAudioSamplesDescription(&d);
        *pChannels = d.sWaveFormat.eChannelType;
        void* pv = nullptr;
        uint32_t nLength = 0;
        p->GetBufferAndLength(&pv, &nLength);
        std::vector<int32_t> v(nLength / 4);
        for (size_t i = 0; i < v.size(); ++i) v[i] = Sample24(static_cast<uint8_t*>(pv) + 4 * i);
        return v;
    }
    // Reads and writes are added together: a buffer fresh from a pool gives 2, a finished source
    // 1, and a buffer with nothing owed 0.
    static uint32_t Pending(IMvAudioSamples* p)
    {
        uint32_t nRead = 0, nWrite = 0;
        p->GetReadCount(&nRead);
        p->GetWriteCount(&nWrite);
        return nRead + nWrite;
    }

    TMvSmartPtr<CEngineManager> m_pManager;
    CDebugLines m_debug;
};

TEST_F(EngineManager, MakesThePoolsOfTheTableWithTheirDescriptions)
{
    TMvSmartPtr<CRecordingSystem> pSystem(new CRecordingSystem(m_pSystem));
    HRESULT hr = E_FAIL;
    Make(1920, 1080, pSystem, &hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(m_pManager->GetEngineConfiguration().size, 556u);
    EXPECT_EQ(m_pManager->GetEngineConfiguration().sResolution.ulWidth, 1920u);
    EXPECT_EQ(m_pManager->GetPipelineDepth(), 30);

    // Interlaced rows have half the height, 540 for 1080 lines, and go with polarity 1 and
    // parameter 1; progressive rows have 4 and 3. The rows follow the order of creation.
    const struct {
        const char* pszName;
        uint32_t eFormat, nBits, nHeight, ePolarity, nAlpha, nInitial, nMaximum, nParameter;
    } rows[] = {
        {"CG ARGB Progressive", 1, 8, 1080, 4, 1, 16, 16, 3},
        {"ARGB Progressive", 1, 8, 1080, 4, 1, 16, 16, 3},
        {"ARGB Interlace", 1, 8, 540, 1, 1, 32, 32, 1},
        {"4224 Interlace", 6, 10, 540, 1, 1, 4, 32, 1},
        {"4224 Progressive", 6, 10, 1080, 4, 1, 2, 16, 3},
        {"Cap 422 Progressive", 5, 8, 1080, 4, 0, 4, 8, 3},
        {"Cap 422 Interlace", 5, 8, 540, 1, 0, 8, 16, 1},
        {"Cap 4224 Progressive", 6, 10, 1080, 4, 1, 4, 8, 3},
        {"Cap 4224 Interlace", 6, 8, 540, 1, 1, 8, 16, 1},
        {"Cap ARGB Progressive", 1, 8, 1080, 4, 1, 4, 8, 3},
    };
    ASSERT_EQ(pSystem->m_surfaceCalls.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].pszName);
        const auto& call = pSystem->m_surfaceCalls[i];
        EXPECT_EQ(call.strName, rows[i].pszName);
        EXPECT_EQ(call.nInitial, rows[i].nInitial);
        EXPECT_EQ(call.nMaximum, rows[i].nMaximum);
        EXPECT_EQ(call.nParameter, rows[i].nParameter);
        EXPECT_TRUE(call.bFlag);
        uint8_t b[72];
        // The description is read as raw bytes at fixed offsets rather than through its members,
        // so a member that moved or changed its size would fail here although the source still
        // compiled.
        std::memcpy(b, &call.desc, sizeof b);
        const auto u32 = [&](size_t n) { uint32_t v; std::memcpy(&v, b + n, 4); return v; };
        const uint32_t expected[][2] = {{0, 72}, {4, 1920}, {8, rows[i].nHeight}, {12, 1}, {16, rows[i].nBits},
                                        {20, 1}, {24, rows[i].eFormat}, {28, 1}, {32, 1}, {36, rows[i].ePolarity},
                                        {40, 1}, {44, 2}, {48, 0}, {52, 0}};
        for (const auto& e : expected) EXPECT_EQ(u32(e[0]), e[1]) << "byte " << e[0];
        EXPECT_EQ(b[56], rows[i].nAlpha);
        EXPECT_EQ(b[57], 0);
        int64_t ll = 0;
        // Byte 60 is not a multiple of eight, so the 64-bit value is copied out instead of being
        // read through a pointer.
        std::memcpy(&ll, b + 60, 8);
        EXPECT_EQ(ll, 12);
        EXPECT_EQ(b[68], 0);
    }

    ASSERT_EQ(pSystem->m_audioCalls.size(), 2u);
    const auto& audio = pSystem->m_audioCalls[0];
    EXPECT_EQ(audio.strName, "AudioSamples Pool");
    EXPECT_EQ(audio.nInitial, 16u);
    EXPECT_EQ(audio.nMaximum, 32u);
    EXPECT_FALSE(audio.bUser);
    EXPECT_EQ(audio.desc.size, 44u);
    // 32032 bytes hold 4004 stereo samples of 8 bytes. The largest buffer in these tests, 1602
    // samples in four channels, takes 25632 and fits.
    EXPECT_EQ(audio.desc.ulMaxBufferLength, 32032u);
    EXPECT_EQ(audio.desc.ePolarity, 1u);
    EXPECT_EQ(audio.desc.eMemoryLocation, 1u);
    const SMvWaveFormatInfo& f = audio.desc.sWaveFormat;
    EXPECT_EQ((std::vector<uint32_t> {f.size, f.eChannelType, f.eDataType, f.ulSamplesPerSec, f.ulBitsPerSample,
                                      f.ulValidBitsPerSample}),
              (std::vector<uint32_t> {24, 2, 1, 48000, 32, 24}));
    EXPECT_EQ(pSystem->m_audioCalls[1].strName, "AudioSamplesUserBuffer Pool");
    EXPECT_EQ(pSystem->m_audioCalls[1].nInitial, 2u);
    EXPECT_EQ(pSystem->m_audioCalls[1].nMaximum, 16u);
    EXPECT_TRUE(pSystem->m_audioCalls[1].bUser);
    EXPECT_TRUE(Lines().empty());

    m_pManager.Release();
    EXPECT_TRUE(HasLine("~CEngineManager END"));
}

TEST_F(EngineManager, UhdIsExactly3840By2160AndColorimetryFollowsTheWidth)
{
    const struct {
        uint32_t w, h;
        size_t nPools;
        uint32_t eColorimetry;
    } cases[] = {
        {3840, 2160, 6, 5}, {3840, 2000, 10, 5}, {720, 486, 10, 1}, {721, 486, 10, 2}, {1920, 1080, 10, 2},
    };
    // The rows stand on both sides of each limit. 3840 x 2160 drops the four field pools and
    // leaves six, while 3840 x 2000 keeps ten. A width of 720 gives colorimetry 1 and 721 gives 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TMvSmartPtr<CRecordingSystem> pSystem(new CRecordingSystem(m_pSystem));
        Make(c.w, c.h, pSystem);
        ASSERT_EQ(pSystem->m_surfaceCalls.size(), c.nPools);
        for (const auto& call : pSystem->m_surfaceCalls) EXPECT_EQ(call.desc.eColorimetry, c.eColorimetry);
        ClearLines();
        for (const auto& g : s_getters) {
            TMvSmartPtr<IMvSurface> p;
            const HRESULT hr = (m_pManager.p()->*g.fn)(&p);
            // The getter of a pool that was not made answers E_FAIL and leaves the pointer null.
            // The check after the loop shows that it writes no log line either.
            if (c.nPools == 6 && g.bField) {
                EXPECT_EQ(hr, E_FAIL) << g.pszGetter;
                EXPECT_EQ(p.p(), nullptr);
            } else {
                EXPECT_EQ(hr, S_OK) << g.pszGetter;
                m_pManager->SignalAllCompletions(p);
            }
        }
        EXPECT_TRUE(Lines().empty());
        m_pManager.Release();
    }
}

TEST_F(EngineManager, GettersTagTheirBuffersWithOnePendingReadAndWrite)
{
    Make();
    for (const auto& g : s_getters) {
        SCOPED_TRACE(g.pszTag);
        TMvSmartPtr<IMvSurface> p;
        ASSERT_EQ((m_pManager.p()->*g.fn)(&p), S_OK);
        char sz[64] = {};
        p->GetDebugName(sz, sizeof sz);
        EXPECT_STREQ(sz, g.pszTag);
        uint32_t nRead = 0, nWrite = 0;
        p->GetReadCount(&nRead);
        p->GetWriteCount(&nWrite);
        EXPECT_EQ(nRead, 1u);
        EXPECT_EQ(nWrite, 1u);
        m_pManager->SignalAllCompletions(p);
    }
    TMvSmartPtr<IMvAudioSamples> pAudio;
    ASSERT_EQ(m_pManager->GetAudioSamplesFromPool(&pAudio), S_OK);
    char sz[64] = {};
    pAudio->GetDebugName(sz, sizeof sz);
    EXPECT_STREQ(sz, "Host");
    EXPECT_EQ(Pending(pAudio), 2u);
    m_pManager->SignalAllCompletions(pAudio);

    // The user-buffer getter lays the buffer over the caller's memory.
    std::vector<uint8_t> memory(8 * 100);
    // The caller's memory has room for 100 stereo samples, 800 bytes, but only 50 are declared as
    // filled, so the length read back is 400. The vector is declared before pUser and so outlives
    // the buffer laid over it.
    SMvUserBufferAudioSamplesDescription user {};
    user.size = sizeof user;
    user.pBuffer = memory.data();
    user.ulBufferSize = static_cast<uint32_t>(memory.size());
    user.ulLength = 8 * 50;
    user.sWaveFormat = {24, 2, keMvAudioDataTypePCM, 48000, 32, 24};
    TMvSmartPtr<IMvAudioSamples> pUser;
    ASSERT_EQ(m_pManager->GetAudioSamplesFromPoolUser(user, &pUser), S_OK);
    pUser->GetDebugName(sz, sizeof sz);
    EXPECT_STREQ(sz, "UserDesc");
    void* pv = nullptr;
    uint32_t nLength = 0;
    ASSERT_EQ(pUser->GetBufferAndLength(&pv, &nLength), S_OK);
    EXPECT_EQ(pv, memory.data());
    EXPECT_EQ(nLength, 400u);
    m_pManager->SignalAllCompletions(pUser);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(EngineManager, AnExhaustedPoolTimesOutAfterASecondWithItsLines)
{
    Make();
    // Sixteen is the maximum of the ARGB progressive pool, so holding that many leaves nothing for
    // the next request.
    std::vector<TMvSmartPtr<IMvSurface>> taken(16);
    for (auto& p : taken) ASSERT_EQ(m_pManager->GetSurfaceFromPoolArgbP(&p), S_OK);
    TMvSmartPtr<IMvSurface> pMore;
    EXPECT_EQ(m_pManager->GetSurfaceFromPoolArgbP(&pMore), MV_E_TIME_OUT);
    EXPECT_EQ(pMore.p(), nullptr);
    // The second line gives the pool's counts: none free and 16 out of 16 in use. With no surface
    // taken the same line reads Pool(16,0,16).
    EXPECT_EQ(Lines(), (std::vector<std::string> {"[0:1]GetSurfaceFromPoolArgbP Timeout=0x80000102[MV_E_TIME_OUT]",
                                                  "Pool(0,16,16)"}));
    for (auto& p : taken) m_pManager->SignalAllCompletions(p);
}

// Each hand-out names the pool's one before it, so that a taker sees
// whether anyone else had a surface of the pool since its last take; the
// numbers chain every hand-out of the pool once, however many threads take.
TEST_F(EngineManager, HandOutsChainThePoolsTakesInTheirOrder)
{
    Make();
    using CHandOut = CEngineManager::CHandOut;
    // Takes a surface and gives it straight back, so what is left of the call is the pair of
    // numbers in the hand-out.
    const auto take = [&](CEngineManager::ESurfacePool ePool, CHandOut* pHandOut) {
        TMvSmartPtr<IMvSurface> p;
        EXPECT_EQ(m_pManager->GetSurfaceFromPool(ePool, &p, nullptr, pHandOut), S_OK);
        m_pManager->SignalAllCompletions(p);
    };
    CHandOut a, b, c, d;
    take(CEngineManager::k4224P, &a);
    take(CEngineManager::kArgbP, &b);      // another pool's take is no break
    take(CEngineManager::k4224P, &c);
    // The take of b came between a and c but from another pool, so c still names a as the one
    // before it. The serial numbers themselves rise across pools, as the next check shows.
    EXPECT_EQ(c.nPrevious, a.nSerial);
    EXPECT_GT(b.nSerial, a.nSerial);
    {
        TMvSmartPtr<IMvSurface> p;        // a taker that asks for no number
        ASSERT_EQ(m_pManager->GetSurfaceFromPool4224P(&p), S_OK);
        m_pManager->SignalAllCompletions(p);
    }
    // A taker that passes no hand-out record is counted all the same; otherwise c would still look
    // like the last one and d could not tell that someone came between.
    EXPECT_NE(m_pManager->LastHandOut(CEngineManager::k4224P), c.nSerial);
    take(CEngineManager::k4224P, &d);
    EXPECT_NE(d.nPrevious, c.nSerial);
    EXPECT_EQ(m_pManager->LastHandOut(CEngineManager::k4224P), d.nSerial);

    constexpr int kThreads = 4, kTakes = 300;
    // The outer vector has its full size before the threads start, and each thread appends to its
    // own inner vector, so the records need no lock.
    std::vector<std::vector<CHandOut>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTakes; ++i) take(CEngineManager::k4224P, &seen[size_t(t)].emplace_back());
        });
    for (auto& t : threads) t.join();
    std::map<uint64_t, uint64_t> next;   // previous -> the hand-out after it
    // The key is the hand-out before, so a second entry under the same key would mean that two
    // takes were told the same predecessor.
    for (const auto& v : seen)
        for (const CHandOut& h : v) EXPECT_TRUE(next.emplace(h.nPrevious, h.nSerial).second) << "two takes after one";
    // The walk starts at d, the last take before the threads, and follows each serial to the one
    // that names it. A lost or broken link would end it before 4 x 300 = 1200 steps.
    uint64_t n = d.nSerial;
    int nChained = 0;
    for (auto it = next.find(n); it != next.end(); it = next.find(n)) n = it->second, ++nChained;
    EXPECT_EQ(nChained, kThreads * kTakes);
}

TEST_F(EngineManager, AFailingGetterWritesOneLine)
{
    Make();
    for (const auto& g : s_getters) {
        SCOPED_TRACE(g.pszGetter);
        ClearLines();
        VbInjectFault("pool.get", 1, MV_E_TIME_OUT);
        TMvSmartPtr<IMvSurface> p;
        EXPECT_EQ((m_pManager.p()->*g.fn)(&p), MV_E_TIME_OUT);
        std::vector<std::string> expected {"[0:1]" + std::string(g.pszGetter) + " Timeout=0x80000102[MV_E_TIME_OUT]"};
        // The ARGB progressive getter alone adds the counts. The fault, not a shortage, caused
        // this failure, so 16 surfaces are still free.
        if (std::string(g.pszTag) == "ArgbP") expected.push_back("Pool(16,0,16)");
        EXPECT_EQ(Lines(), expected);
    }
    ClearLines();
    TMvSmartPtr<IMvAudioSamples> pAudio;
    // The log text says Timeout for this code too: the word is a fixed part of the line, and the
    // actual reason is the code that follows it.
    VbInjectFault("pool.get", 1, MV_E_FAIL);
    EXPECT_EQ(m_pManager->GetAudioSamplesFromPool(&pAudio), MV_E_FAIL);
    VbInjectFault("pool.get", 1, MV_E_TIME_OUT);
    EXPECT_EQ(m_pManager->GetAudioSamplesFromPoolUser(SMvUserBufferAudioSamplesDescription {}, &pAudio),
              MV_E_TIME_OUT);
    EXPECT_EQ(Lines(), (std::vector<std::string> {"[0:1]GetAudioSamplesFromPool Timeout=0x89998fff[MV_E_FAIL]",
                                                  "[0:1]GetAudioSamplesFromPoolUser Desc Timeout=0x80000102[MV_E_TIME_OUT]"}));
}

TEST_F(EngineManager, APoolThatCouldNotBeMadeIsLoggedOnceAndItsGetterFailsSilently)
{
    // The texts are compared whole, so their spelling has to match the logged strings letter for
    // letter. Their order is the order of creation: ten surface pools, the audio pool, then the
    // audio pool for user buffers.
    const char* texts[] = {
        "[0:1]CreateSurfacePool Host CG ARGB Prgressive error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Host ARGB Prgressive error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Host ARGB Interlase error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Host 4224 Interlase error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Host 4224 Progressive error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Cap Host 422 Progressive error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Cap Host 422 Interlace error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Cap Host 4224 Progressive error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Cap Host 4224 Interlace error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateSurfacePool Cap Host ARGB Progressive error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateAudioSamplesPool m_pJAudioSamplesPool error[MV_E_OUT_OF_MEMORY]",
        "[0:1]CreateAudioSamplesUserBufferPool m_pJAudioSamplesPoolUser error[MV_E_OUT_OF_MEMORY]",
    };
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
        SCOPED_TRACE(texts[i]);
        ClearLines();
        // The last argument is the number of creations to let through first. With i = 3 three
        // pools are made and the fourth, 4224 Interlace, fails.
        VbInjectFault("pool.create", 1, MV_E_OUT_OF_MEMORY, i);
        Make();
        // A single line shows that the failure of one pool does not stop the manager from making
        // the others.
        EXPECT_EQ(Lines(), std::vector<std::string> {texts[i]});
        ClearLines();
        TMvSmartPtr<IMvSurface> pSurface;
        TMvSmartPtr<IMvAudioSamples> pAudio;
        if (i < 10) EXPECT_EQ((m_pManager.p()->*s_getters[i].fn)(&pSurface), E_FAIL);
        else if (i == 10) EXPECT_EQ(m_pManager->GetAudioSamplesFromPool(&pAudio), E_FAIL);
        else EXPECT_EQ(m_pManager->GetAudioSamplesFromPoolUser(SMvUserBufferAudioSamplesDescription {}, &pAudio), E_FAIL);
        EXPECT_TRUE(Lines().empty());
        // The closing line of the manager is written here and wiped by ClearLines at the top of
        // the next round. Left to Make, the release would come after that call and its line would
        // spoil the comparison.
        m_pManager.Release();
    }

    // Without a system configuration there is no pool at all, and an
    // engine that cannot tell its configuration says so through the result.
    HRESULT hr = S_OK;
    VbInjectFault("engine.config", 1, MV_E_FAIL);
    // Make would put the fixture's configuration in place of null, so this manager is built
    // directly. Its constructor reports the engine's error through hr but still leaves an object
    // whose getters can be called.
    m_pManager = new CEngineManager(&hr, nullptr, m_pEngine, 8, 30, Resolution(1920, 1080), 0, 1);
    EXPECT_EQ(hr, MV_E_FAIL);
    for (const auto& g : s_getters) {
        TMvSmartPtr<IMvSurface> p;
        EXPECT_EQ((m_pManager.p()->*g.fn)(&p), E_FAIL);
    }
    ClearLines();
    m_pManager.Release();
    EXPECT_EQ(Lines(), std::vector<std::string> {"~CEngineManager END"});
}

TEST_F(EngineManager, DroppingABufferSignalsEachPendingCompletion)
{
    Make();
    TMvSmartPtr<IMvSurface> p;
    ASSERT_EQ(m_pManager->GetSurfaceFromPoolCgArgbP(&p), S_OK);
    // A second read brings the surface to one write and two reads, so the call below has three
    // completions to signal.
    p->IncrementReadCount();
    EXPECT_EQ(m_pManager->SurfaceSignalCompletion(p), S_OK);
    // The number in brackets is the count before the signal, so two reads show as 2 and then 1.
    // The write is signalled ahead of the reads.
    EXPECT_EQ(Lines(), (std::vector<std::string> {"SurfaceSignalCompletion Write Signal(1) CgArgbP",
                                                  "SurfaceSignalCompletion Read Signal(2) CgArgbP",
                                                  "SurfaceSignalCompletion Read Signal(1) CgArgbP"}));
    uint32_t nRead = 9, nWrite = 9;
    p->GetReadCount(&nRead);
    p->GetWriteCount(&nWrite);
    EXPECT_EQ(nRead + nWrite, 0u);

    // Counts already 0, or no buffer: nothing to signal and nothing said.
    ClearLines();
    EXPECT_EQ(m_pManager->SurfaceSignalCompletion(p), S_OK);
    EXPECT_EQ(m_pManager->SurfaceSignalCompletion(static_cast<IMvSurface*>(nullptr)), S_OK);
    // SignalAllCompletions takes surfaces as well as sound buffers, so the null is given a type to
    // say which is meant.
    EXPECT_EQ(m_pManager->SignalAllCompletions(static_cast<IMvAudioSamples*>(nullptr)), S_OK);
    EXPECT_TRUE(Lines().empty());
    // The reference has to be dropped before the count: signalling alone does not put the surface
    // back among the 16 free ones.
    p.Release();
    uint32_t nFree = 0;
    m_pManager->GetSurfacePool(CEngineManager::kCgArgbP)->GetCounts(&nFree, nullptr, nullptr);
    EXPECT_EQ(nFree, 16u);
}

TEST_F(EngineManager, BuffersBackWithErrorsAreLoggedAndDumps)
{
    Make();
    TMvSmartPtr<IMvSurface> pSurface;
    ASSERT_EQ(m_pManager->GetSurfaceFromPoolArgbP(&pSurface), S_OK);
    m_pManager->Debug_in_rJSurfaceInfo(pSurface);
    // Errors set on a buffer are written out when it goes back to its pool. The read error is set
    // second here and is also logged second.
    pSurface->SetLastWriteError(MV_E_FAIL);
    pSurface->SetLastReadError(MV_E_TIME_OUT);
    m_pManager->SignalAllCompletions(pSurface);
    pSurface.Release();

    TMvSmartPtr<IMvAudioSamples> pAudio;
    ASSERT_EQ(m_pManager->GetAudioSamplesFromPool(&pAudio), S_OK);
    // A sound buffer returned with an error gives two entries, the error itself and a dump of its
    // format.
    pAudio->SetLastError(MV_E_INVALID_PARAMETER);
    m_pManager->SignalAllCompletions(pAudio);
    pAudio.Release();

    // A clean buffer comes back without a word.
    ASSERT_EQ(m_pManager->GetAudioSamplesFromPool(&pAudio), S_OK);
    m_pManager->SignalAllCompletions(pAudio);
    pAudio.Release();

    m_pManager->Debug_in_rJSurfaceInfo(nullptr);
    m_pManager->Debug_AudioSamplesInfo(nullptr);
    // The list is compared whole, so it also proves that the buffer without an error added nothing
    // between the dump and the two null lines. The surface size is 1920 x 1080 x 4 = 8294400
    // bytes.
    EXPECT_EQ(Lines(), (std::vector<std::string> {
                           "SurfaceDesc W=1920 H=1080 CBC=8 ProgressiveFrame ARGBGraphic Alpha=1 Shaped=0 Size=8294400",
                           "[0:1]ArgbP surface. GetLastWriteError[MV_E_FAIL]",
                           "[0:1]ArgbP surface. GetLastReadError[MV_E_TIME_OUT]",
                           "[0:1]Host AudioSamples. GetLastError[MV_E_INVALID_PARAMETER]",
                           "AudioSamples:Host Polarity:FirstField Memory:Host FadeIn:0 FadeOut:0 \r\nChnnelType:2 "
                           "DataType:PCM SamplesPerSec:48000 BitsPerSample:32 ValidBitsPerSample:24 MaxLength:32032 "
                           "LengthInSamples:0",
                           "Debug_in_rJSurfaceInfo Surface=NULL",
                           "Debug_AudioSamplesInfo SAMPLE=NULL",
                       }));
}

TEST_F(EngineManager, CopiesIntoTheOutputFormat)
{
    Make();
    // Mono: both channels carry the source; the source's extra read is
    // taken by the engine's second reading.
    auto pMono = Source(1, 1602, [](uint32_t i, uint32_t) { return int32_t(i * 1000) - 800000; });
    TMvSmartPtr<IMvAudioSamples> pOut;
    ASSERT_EQ(m_pManager->CopyAudioSamples(77, keMvPolarityFirstField, pMono, pOut), S_OK);
    uint32_t nChannels = 0;
    auto v = Samples(pOut, &nChannels);
    ASSERT_EQ(nChannels, 2u);
    // Each mono sample becomes two values. The source runs from -800000 to 801000, which covers
    // both signs and stays inside 24 bits.
    ASSERT_EQ(v.size(), 2u * 1602);
    for (uint32_t i = 0; i < 1602; ++i) {
        EXPECT_EQ(v[2 * i], int32_t(i * 1000) - 800000);
        EXPECT_EQ(v[2 * i + 1], v[2 * i]);
    }
    uint64_t nTime = 0;
    pOut->GetTimeStampInfo(&nTime);
    // The time passed in is stamped on the copy and, as the next check shows, on the source as
    // well.
    EXPECT_EQ(nTime, 77u);
    pMono->GetTimeStampInfo(&nTime);
    EXPECT_EQ(nTime, 77u);
    // The source arrived with one read pending and the mono copy added another; both have to be
    // used up by the time the call returns.
    EXPECT_EQ(Pending(pMono), 0u);
    EXPECT_EQ(Pending(pOut), 1u);   // the read its next holder owes
    m_pManager->SignalAllCompletions(pOut);

    // The length is set only when the sample counts differ (a new buffer
    // starts empty).
    const struct { uint32_t nSamples; bool bLengthSet; } cases[] = {{0, false}, {1602, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSamples);
        auto pStereo = Source(2, c.nSamples, [](uint32_t i, uint32_t ch) { return int32_t(i) * (ch ? -1 : 1); });
        // A fault with the code S_OK changes nothing and serves as a counter: 1 left means that
        // the length was not set, 0 that it was. It is armed after Source, which sets a length
        // itself and would use it up.
        VbInjectFault("audio.length", 1, S_OK);
        ASSERT_EQ(m_pManager->CopyAudioSamples(0, keMvPolarityFirstField, pStereo, pOut), S_OK);
        EXPECT_EQ(VbFaultRemaining("audio.length"), c.bLengthSet ? 0 : 1);
        // In the row with no samples the counter is still armed and would be taken by the next
        // SetLength.
        VbClearFaults();
        v = Samples(pOut, &nChannels);
        EXPECT_EQ(nChannels, 2u);
        ASSERT_EQ(v.size(), 2u * c.nSamples);
        for (uint32_t i = 0; i < c.nSamples; ++i) EXPECT_EQ(v[2 * i + 1], -int32_t(i));
        m_pManager->SignalAllCompletions(pOut);
    }
    EXPECT_EQ(m_pManager->CopyAudioSamples(0, 1, nullptr, pOut), E_FAIL);
}

TEST_F(EngineManager, VolumeAndSilence)
{
    Make();
    // The volumes are given as fractions too, so the expected samples come from whole-number
    // arithmetic: 2000 at a half is 2000 x 1 / 2 = 1000.
    const struct { float fStart, fEnd; int32_t nMul, nDiv; } cases[] = {{0.5f, 0.5f, 1, 2}, {0.0f, 0.0f, 0, 1}, {1.0f, 1.0f, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fStart);
        // Multiples of 2000 halve without a remainder, so no rounding enters the comparison. The
        // second channel is negated to show up a swap of the channels.
        auto pSource = Source(2, 1000, [](uint32_t i, uint32_t ch) { return int32_t(i * 2000) * (ch ? -1 : 1); });
        TMvSmartPtr<IMvAudioSamples> pOut;
        ASSERT_EQ(m_pManager->ApplyVolume(5, keMvPolarityFirstField, pSource, pOut, c.fStart, c.fEnd), S_OK);
        uint32_t nChannels = 0;
        const auto v = Samples(pOut, &nChannels);
        ASSERT_EQ(v.size(), 2000u);
        for (uint32_t i = 0; i < 1000; ++i) {
            EXPECT_EQ(v[2 * i], int32_t(i * 2000) * c.nMul / c.nDiv);
            EXPECT_EQ(v[2 * i + 1], -int32_t(i * 2000) * c.nMul / c.nDiv);
        }
        EXPECT_EQ(Pending(pSource), 0u);
        m_pManager->SignalAllCompletions(pOut);
    }

    TMvSmartPtr<IMvAudioSamples> pSilence;
    ASSERT_EQ(m_pManager->GetAudioSampleStereoSilence(9, keMvPolarityFirstField, 1601, pSilence), S_OK);
    uint32_t nLength = 0;
    pSilence->GetLength(&nLength);
    // 1601 stereo samples of 8 bytes make 12808.
    EXPECT_EQ(nLength, 12808u);
    uint32_t nChannels = 0;
    for (int32_t s : Samples(pSilence, &nChannels)) ASSERT_EQ(s, 0);
    EXPECT_EQ(nChannels, 2u);
    m_pManager->SignalAllCompletions(pSilence);
    // The silence has to be released before the next check, which asks for pools that still have a
    // buffer out. The buffers of the loop went with their scope.
    pSilence.Release();
    EXPECT_TRUE(VbPoolsWithBuffersOut().empty());
}

TEST_F(EngineManager, MixesStereoSourcesIntoPairsOfChannels)
{
    Make();
    for (int32_t nSources : {1, 2}) {
        SCOPED_TRACE(nSources);
        std::vector<TMvSmartPtr<IMvAudioSamples>> sources;
        // The offsets keep the channels apart: source 0 starts at 0 and 10000, source 1 at 20000
        // and 30000, and i stays below 1602. A sample's value thus tells where it came from.
        for (int32_t k = 0; k < nSources; ++k)
            sources.push_back(Source(2, 1602, [k](uint32_t i, uint32_t ch) { return int32_t(i) + 10000 * (2 * k + ch); }));
        // The first pair of entries lets source 0 through and the second silences source 1. The
        // count passed is two for each source, so with one source the zeros are not in play.
        const SMvVolumeInfo volumes[] = {{12, 1.0f, 1.0f}, {12, 1.0f, 1.0f}, {12, 0.0f, 0.0f}, {12, 0.0f, 0.0f}};
        TMvSmartPtr<IMvAudioSamples> pOut;
        ASSERT_EQ(m_pManager->CopyAudioSamplesStereoToMux_Volume(3, keMvPolarityFirstField, sources.data(), nSources,
                                                                 pOut, volumes, 2 * nSources),
                  S_OK);
        uint32_t nChannels = 0, nLength = 0;
        const auto v = Samples(pOut, &nChannels);
        pOut->GetLength(&nLength);
        EXPECT_EQ(nChannels, 2u * nSources);
        EXPECT_EQ(nLength, 8u * nSources * 1602);
        // Every 97th sample is enough to find a wrong offset and keeps the number of checks small.
        for (uint32_t i = 0; i < 1602; i += 97)
            for (uint32_t c = 0; c < nChannels; ++c)
                EXPECT_EQ(v[i * nChannels + c], c < 2 ? int32_t(i) + 10000 * int32_t(c) : 0) << i << "," << c;
        for (auto& p : sources) EXPECT_EQ(Pending(p), 0u);
        m_pManager->SignalAllCompletions(pOut);
    }

    // No source: E_FAIL, and neither a buffer of the pool nor a source is
    // touched.
    auto pSource = Source(2, 10, [](uint32_t, uint32_t) { return 1; });
    TMvSmartPtr<IMvAudioSamples> pOut;
    // The smart pointer's own & gives the address of the interface pointer inside it, as in the
    // getter calls. std::addressof gives the address of the smart pointer, which the call takes as
    // an array of sources.
    EXPECT_EQ(m_pManager->CopyAudioSamplesStereoToMux_Volume(0, 1, std::addressof(pSource), 0, pOut, nullptr, 0), E_FAIL);
    EXPECT_EQ(pOut.p(), nullptr);
    EXPECT_EQ(Pending(pSource), 1u);
    // The one buffer still out is the source made above, so the refused call took none from the
    // pool.
    EXPECT_EQ(VbPoolsWithBuffersOut(), std::vector<std::string> {"AudioSamples Pool: 1"});
    m_pManager->SignalAllCompletions(pSource);
}

TEST_F(EngineManager, EveryFailingAudioStepGivesEveryBufferBack)
{
    Make();
    enum EOp { kCopyMono, kCopyStereo, kVolume, kMux };
    // nSkip picks the call that fails when an operation passes the same point more than once. For
    // audio.timestamp 0 hits the destination and 1 the source; for audio.describe 0 is the source
    // and 1 the destination.
    const struct {
        EOp op;
        const char* pszPoint;
        int nSkip;
        std::vector<std::string> lines;
    } cases[] = {
        {kCopyStereo, "audio.describe", 0, {"[0:1]CopyAudioSamples:GetAudioSamplesDescription Src =0x89998fff[MV_E_FAIL]"}},
        {kCopyStereo, "pool.get", 0, {"[0:1]GetAudioSamplesFromPool Timeout=0x89998fff[MV_E_FAIL]"}},
        {kCopyStereo, "audio.polarity", 0, {"[0:1]CopyAudioSamples:ChangePolarity Dst =0x89998fff[MV_E_FAIL]"}},
        {kCopyStereo, "audio.timestamp", 0, {"[0:1]CopyAudioSamples:SetTimeStampInfo Dst =0x89998fff[MV_E_FAIL]"}},
        {kCopyStereo, "audio.timestamp", 1, {"[0:1]CopyAudioSamples:SetTimeStampInfo Src =0x89998fff[MV_E_FAIL]"}},
        {kCopyStereo, "audio.describe", 1, {"[0:1]CopyAudioSamples:GetAudioSamplesDescription Dst =0x89998fff[MV_E_FAIL]"}},
        {kCopyStereo, "audio.format", 0, {"[0:1]CopyAudioSamples:ChangeWaveFormat =0x89998fff[MV_E_FAIL]"}},
        {kCopyStereo, "engine.audio", 0, {"[0:1]CopyAudioSamples:CopyAudioSamples =0x89998fff[MV_E_FAIL]"}},
        {kCopyMono, "audio.readcount", 1, {"[0:1]CopyAudioSamples:IncrementReadCount Src =0x89998fff[MV_E_FAIL]"}},
        {kCopyMono, "engine.audio", 0, {"[0:1]CopyAudioSamples:CopyAudioSamplesMonoToStereo =0x89998fff[MV_E_FAIL]"}},
        {kVolume, "audio.describe", 0, {"[0:1]ApplyVolume:GetAudioSamplesDescription Src Error=0x89998fff[MV_E_FAIL]"}},
        {kVolume, "pool.get", 0, {"[0:1]GetAudioSamplesFromPool Timeout=0x89998fff[MV_E_FAIL]",
                                  "[0:1]ApplyVolume:GetAudioSamplesFromPool Dst Error=0x89998fff[MV_E_FAIL]"}},
        {kVolume, "audio.format", 0, {"[0:1]CopyAudioSamples:ChangeWaveFormat =0x89998fff[MV_E_FAIL]"}},
        {kVolume, "engine.audio", 0, {"[0:1]ApplyVolume:ApplyVolume Error=0x89998fff[MV_E_FAIL]"}},
        {kMux, "pool.get", 0, {"[0:1]GetAudioSamplesFromPool Timeout=0x89998fff[MV_E_FAIL]"}},
        {kMux, "engine.audio", 0, {"[0:1]CopyAudioSamplesStereoToMux_Volume:CopyAudioSamplesStereoToMux error[MV_E_FAIL]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // Both sources are made before the fault is armed, because Source takes from the pool and
        // sets the format itself and would run into it.
        TMvSmartPtr<IMvAudioSamples> sources[2] = {
            Source(c.op == kCopyMono ? 1 : 2, 100, [](uint32_t i, uint32_t) { return int32_t(i); }),
            Source(2, 100, [](uint32_t i, uint32_t) { return int32_t(i); })};
        ClearLines();
        VbInjectFault(c.pszPoint, 1, MV_E_FAIL, c.nSkip);
        TMvSmartPtr<IMvAudioSamples> pOut;
        HRESULT hr = S_OK;
        switch (c.op) {
        case kCopyMono:
        case kCopyStereo: hr = m_pManager->CopyAudioSamples(1, 1, sources[0], pOut); break;
        case kVolume: hr = m_pManager->ApplyVolume(1, 1, sources[0], pOut, 1.0f, 0.5f); break;
        case kMux: hr = m_pManager->CopyAudioSamplesStereoToMux_Volume(1, 1, sources, 2, pOut, nullptr, 0); break;
        }
        EXPECT_EQ(hr, MV_E_FAIL);
        // Nothing left of the fault proves that the operation reached the named point and did not
        // fail for some other reason.
        EXPECT_EQ(VbFaultRemaining(c.pszPoint), 0);
        VbClearFaults();
        EXPECT_EQ(Lines(), c.lines);
        // Of the operations here only the mux takes the second source, so in the other cases its
        // pending read is still the test's to signal. The first source is left alone: the failing
        // call must have settled it.
        if (c.op != kMux) m_pManager->SignalAllCompletions(sources[1]);
        if (c.op == kCopyMono || c.op == kCopyStereo) {
            EXPECT_EQ(pOut.p(), nullptr);
        }
        // The test drops its own references first, so a buffer still reported as out below was
        // kept or left pending by the manager.
        pOut.Release();
        for (auto& p : sources) p.Release();
        EXPECT_TRUE(VbPoolsWithBuffersOut().empty()) << ::testing::PrintToString(VbPoolsWithBuffersOut());
    }
}

TEST_F(EngineManager, ConcurrentGettersNeverShareABuffer)
{
    Make();
    constexpr int kThreads = 4, kRounds = 400;
    std::latch start(kThreads);
    std::mutex mutex;
    // The surfaces that some thread holds at the moment, guarded by the mutex.
    std::set<IMvSurface*> held;
    std::atomic<int> nShared {0}, nFailed {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                TMvSmartPtr<IMvSurface> p;
                if (m_pManager->GetSurfaceFromPoolCgArgbP(&p) != S_OK) {
                    ++nFailed;
                    continue;
                }
                {
                    std::lock_guard lock(mutex);
                    // An insert that finds the pointer already there means that two threads hold
                    // one surface at the same time.
                    if (!held.insert(p.p()).second) ++nShared;
                }
                // Giving up the time slice while the surface is held makes it likelier that the
                // threads' holds overlap.
                std::this_thread::yield();
                {
                    std::lock_guard lock(mutex);
                    // The pointer leaves the set before the surface goes back. In the other order
                    // another thread could be given the same surface and be counted as sharing it.
                    held.erase(p.p());
                }
                m_pManager->SignalAllCompletions(p);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(nShared, 0);
    EXPECT_EQ(nFailed, 0);
}

TEST_F(EngineManager, NoNotificationReachesAManagerBeingDestroyed)
{
    // The test has no check of its own after the race; it passes by coming through 20 rounds
    // without a crash.
    for (int round = 0; round < 20; ++round) {
        Make();
        std::vector<TMvSmartPtr<IMvAudioSamples>> buffers(16);
        for (auto& p : buffers) {
            ASSERT_EQ(m_pManager->GetAudioSamplesFromPool(&p), S_OK);
            // The error gives the manager something to log when the buffer comes back, so each
            // return has to reach into it.
            p->SetLastError(MV_E_FAIL);
            m_pManager->SignalAllCompletions(p);
        }
        std::latch start(2);
        std::thread dropper([&] {
            // Both threads wait at the latch, so the returns and the manager's destruction start
            // together and overlap.
            start.arrive_and_wait();
            for (auto& p : buffers) p.Release();   // each return notifies
        });
        start.arrive_and_wait();
        m_pManager.Release();
        // The thread works on the local vector through a reference, so it has to end before the
        // round does.
        dropper.join();
    }
}
