// The caller-fed audio of a channel on the virtual board: its settings,
// the queue's room and time-out, the sample counts of the cadence, the
// output of one buffer per field (per frame in progressive modes) on a
// stopped channel, and the queue between a writer and the output thread.
#include "board/players/AudioDirect.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "board/core/EngineManager.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/OnAir.h"
#include "board/tests/SessionFixture.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"

namespace {

// One field of the caller's: 32-bit samples, left positive, right
// negative.
struct CCallerField {
    explicit CCallerField(uint64_t n = 801) : nSamples(n), words(size_t(n) * 2)
    {
        for (size_t i = 0; i < words.size(); i += 2) {
            words[i] = 0x100000;
            words[i + 1] = -0x200000;
        }
    }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words.data()); }
    uint64_t nSamples;
    std::vector<int32_t> words;
};

class AudioDirect : public CSessionTest {
protected:
    void Open(const SMvResolutionInfo& r = Resolution1080i())
    {
        m_pSession = Session(0, r);
        ASSERT_NE(m_pSession, nullptr);
        m_pThread = m_pSession->GetMioThread();
        m_pDirect = m_pThread->GetAudioDirect();
        ASSERT_NE(m_pDirect, nullptr);
        ASSERT_EQ(m_pDirect->AudioDirect_SetParam(32, 24), 0);
    }
    void TearDown() override
    {
        if (m_pDirect) m_pDirect->AudioDirect_ClearAudioBuffer();
        CSessionTest::TearDown();
    }
    int32_t Feed() { return m_pDirect->AudioDirect_SetAudioBuffer(m_a.Bytes(), m_b.Bytes(), m_a.nSamples, m_b.nSamples); }
    uint64_t FrameUnit()
    {
        uint64_t nTime = 0;
        Clock()->GetTime(&nTime);
        return CVirtualClock::UnitAt(nTime, 60000, 1001) / 2 * 2;
    }
    CVbOutputConnector* Fill()
    {
        IMvSdiVideoOutputConnector* pFill = nullptr;
        if (m_pSession->m_pInputOutput->GetSdiOutputConnectorByBit(m_pSession->m_nFillOutput, &pFill) != MV_NOERROR)
            return nullptr;
        return dynamic_cast<CVbOutputConnector*>(pFill);
    }
    // Output frames every second unit from nUnit on: their audio, empty
    // where none went. The mixer runs ahead of the reading by as many
    // frames as the clock allows, so a frame the ring no longer holds is
    // a failure of its own, not a frame without audio.
    std::vector<std::vector<int32_t>> AudioFrom(uint64_t nUnit, int nFrames)
    {
        std::vector<std::vector<int32_t>> frames;
        CVbOutputConnector* pFill = Fill();
        if (!pFill) {
            ADD_FAILURE() << "no fill connector";
            return frames;
        }
        for (int i = 0; i < nFrames; ++i) {
            CVbOutputFrame frame;
            const uint64_t nAt = nUnit + 2 * uint64_t(i);
            const HRESULT hr = pFill->GetOutputFrame(CVirtualClock::UnitStart(nAt, 60000, 1001), &frame, 5000);
            EXPECT_EQ(hr, MV_NOERROR) << "the frame of unit " << nAt << " is not in the ring";
            frames.push_back(SUCCEEDED(hr) && frame.pAudio ? *frame.pAudio : std::vector<int32_t> {});
        }
        return frames;
    }

    CMioSession* m_pSession = nullptr;
    CMioThread* m_pThread = nullptr;
    CAudioDirect* m_pDirect = nullptr;
    CCallerField m_a, m_b;
};

TEST_F(AudioDirect, SettingsKeepTheirRanges)
{
    Open();
    EXPECT_EQ(m_pDirect->AudioDirect_GetBufferMax(), 16);
    const struct { int32_t nAsk, nWant; } counts[] = {{1, 2}, {100, 16}, {5, 5}, {-3, 2}};
    for (const auto& c : counts) EXPECT_EQ(m_pDirect->AudioDirect_SetBufferMax(c.nAsk), c.nWant) << c.nAsk;
    ASSERT_EQ(Feed(), 1);
    EXPECT_EQ(m_pDirect->AudioDirect_SetBufferMax(9), 2);   // queued: unchanged
    EXPECT_EQ(m_pDirect->AudioDirect_GetBufferMax(), 2);

    const struct { int32_t nContainer, nValid, nResult; } pairs[] = {
        {32, 20, 0}, {32, 24, 0}, {16, 16, 0}, {32, 32, -1}, {24, 16, -1}, {8, 8, -1},
    };
    for (const auto& p : pairs) EXPECT_EQ(m_pDirect->AudioDirect_SetParam(p.nContainer, p.nValid), p.nResult) << p.nContainer << "/" << p.nValid;
    int32_t nContainer = 0, nValid = 0;
    EXPECT_EQ(m_pDirect->AudioDirect_GetParam(&nContainer, &nValid), 0);
    EXPECT_EQ(nContainer, 16);   // the last pair that was taken
    EXPECT_EQ(nValid, 16);
    EXPECT_EQ(m_pDirect->AudioDirect_SetPlayMode(3), 3);
    EXPECT_TRUE(m_pDirect->AudioDirect_SetEnable(true));
    EXPECT_FALSE(m_pDirect->IsOutputOn());
    m_pDirect->AudioDirect_SetPlayMode(1);
    EXPECT_TRUE(m_pDirect->IsOutputOn());
}

// Real waits of 66 ms each: nothing takes from the queue.
TEST_F(AudioDirect, AQueueWithoutRoomForTwoTimesOutTheSecondPair)
{
    Open();
    for (const int32_t nMax : {2, 3}) {
        SCOPED_TRACE(nMax);
        m_pDirect->AudioDirect_ClearAudioBuffer();
        ASSERT_EQ(m_pDirect->AudioDirect_SetBufferMax(nMax), nMax);
        m_debug.Clear();
        EXPECT_EQ(Feed(), 1);
        EXPECT_EQ(Feed(), 0);
        EXPECT_TRUE(m_debug.Has("AudioBuf max Time Out"));
        EXPECT_EQ(m_pDirect->GetQueuedCount(), 2);
    }
    // A buffer longer than the pool's is refused at once, before its
    // memory is described.
    CCallerField big(CAudioDirect::kMaxSamples + 1);
    m_pDirect->AudioDirect_ClearAudioBuffer();
    const uint64_t nPairs = m_pDirect->GetPairNumber();
    EXPECT_EQ(m_pDirect->AudioDirect_SetAudioBuffer(big.Bytes(), m_b.Bytes(), big.nSamples, m_b.nSamples), 0);
    EXPECT_EQ(m_pDirect->GetQueuedCount(), 0);
    EXPECT_EQ(m_pDirect->GetPairNumber(), nPairs);   // the clear kept the count too
}

TEST_F(AudioDirect, SampleCountsFollowTheCadenceOfThePairNumber)
{
    const struct { const char* what; SMvResolutionInfo r; std::vector<std::pair<uint64_t, uint64_t>> want; } cases[] = {
        {"1080i 29.97: fields 2p and 2p + 1", Resolution1080i(), {{801, 801}, {800, 801}, {801, 801}}},
        {"720p 59.94: frame p", Resolution720p(), {{801, 0}, {801, 0}, {800, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.r);
        std::vector<std::pair<uint64_t, uint64_t>> got;
        for (size_t i = 0; i < c.want.size(); ++i) {
            uint64_t n1 = 0, n2 = 9;
            EXPECT_EQ(m_pDirect->AudioDirect_GetSampleCount_NextFrame(&n1, &n2), 1);
            got.emplace_back(n1, n2);
            ASSERT_EQ(Feed(), 1);
        }
        EXPECT_EQ(got, c.want);
        m_pDirect->AudioDirect_ClearAudioBuffer();
    }
}

TEST_F(AudioDirect, AStoppedChannelSendsOneBufferPerFieldOnTheFirstPair)
{
    const struct { const char* what; SMvResolutionInfo r; int nPerFrame; uint64_t nLead; } cases[] = {
        {"1080i: two a frame", Resolution1080i(), 2, 6},
        {"720p: one a frame", Resolution720p(), 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.r);
        // The frames are read back after the last tick: the ring keeps
        // every one out since the open (the eight it keeps by default are
        // fewer than the frames of the ticks in progressive modes).
        ASSERT_NE(Fill(), nullptr);
        Fill()->SetRingFrames(32);
        m_pThread->SetState(1);
        m_pThread->SetTchStopModeControl(true);   // without the player, no frame would go out
        m_pDirect->AudioDirect_SetEnable(true);
        m_pDirect->AudioDirect_SetPlayMode(1);
        for (int i = 0; i < 2; ++i) ASSERT_EQ(Feed(), 1);
        // The first frame out after these ticks (a tick steps the clock by two
        // 59.94 units).
        const uint64_t nUnit = FrameUnit() + c.nLead;
        m_debug.Clear();
        for (int n = 0; n < 4 / c.nPerFrame; ++n) {
            const int32_t nQueued = m_pDirect->GetQueuedCount();
            TickFrames(*m_pSession, 1);
            EXPECT_EQ(m_pDirect->GetQueuedCount(), nQueued - c.nPerFrame);
        }
        EXPECT_FALSE(m_debug.Has(MioLine(u"[%d:%d]AudioDirect OutputAudio:AudioDirect_GetAudioBufferField error[%s]", 0,
                                         0, u"MV_E_FAIL")));
        // Empty now: the next frame logs and carries no audio.
        TickFrames(*m_pSession, 1);
        EXPECT_TRUE(m_debug.Has(MioLine(u"[%d:%d]AudioDirect OutputAudio:AudioDirect_GetAudioBufferField error[%s]", 0,
                                        0, u"MV_E_FAIL")));
        TickFrames(*m_pSession, 3);
        const std::vector<std::vector<int32_t>> frames = AudioFrom(nUnit, 4 / c.nPerFrame + 1);
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const std::vector<int32_t>& a = frames[i];
            if (i >= size_t(4 / c.nPerFrame)) {
                EXPECT_TRUE(a.empty());
                continue;
            }
            ASSERT_FALSE(a.empty());
            size_t nGood = 0;
            for (size_t k = 0; k + 3 < a.size(); k += 4) nGood += a[k] > 0 && a[k + 1] < 0 && a[k + 2] == 0 && a[k + 3] == 0;
            EXPECT_EQ(nGood, a.size() / 4);
        }
        Clock()->StepUnits(8);
        m_pThread->SetTchStopModeControl(false);
    }
}

// The writer and the output side meet only in the queue: every buffer is
// taken once, in the order written, while the two run at once.
TEST_F(AudioDirect, AWriterAndTheOutputShareTheQueueWithoutLosingABuffer)
{
    Open();
    ASSERT_EQ(m_pDirect->AudioDirect_SetBufferMax(4), 4);
    constexpr int kPairs = 200;
    std::vector<std::pair<int32_t, uint64_t>> taken;
    std::atomic<bool> bWriterDone {false};
    std::thread reader([&] {
        CEngineManager* pManager = m_pThread->GetEngineManager();
        while (taken.size() < size_t(2 * kPairs)) {
            TMvSmartPtr<IMvAudioSamples> p;
            int32_t nField = -1;
            uint64_t nIndex = 0;
            if (m_pDirect->TakeBuffer(p, &nField, &nIndex)) {
                taken.emplace_back(nField, nIndex);
                pManager->SignalAllCompletions(p.p());
            } else if (bWriterDone.load()) {
                break;
            } else {
                std::this_thread::yield();
            }
        }
    });
    int nWritten = 0;
    for (int i = 0; i < kPairs; ++i) nWritten += Feed();
    bWriterDone.store(true);
    reader.join();
    ASSERT_EQ(nWritten, kPairs);
    ASSERT_EQ(taken.size(), size_t(2 * kPairs));
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].first, int32_t(i & 1)) << i;
        EXPECT_EQ(taken[i].second, i) << i;
    }
}

TEST_F(AudioDirect, TheBoardRoutesTheFamilyToTheChannelsPlayer)
{
    CMioBase& board = Board();
    Open();
    EXPECT_EQ(board.AudioDirect_SetBufferMax(1, 3), 0);   // channel 1 has no session here
    EXPECT_EQ(board.GetLastErrorText(), CString(u"Screen Initial Error"));
    EXPECT_EQ(board.AudioDirect_SetBufferMax(2, 3), 0);
    EXPECT_EQ(board.GetLastErrorText(), CString(u"Screen Channnel Error"));
}

} // namespace
