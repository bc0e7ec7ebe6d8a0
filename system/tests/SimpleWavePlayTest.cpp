#include "system/output/SimpleWavePlay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "system/base/VyrSystemW64.h"
#include "system/tests/WaveTestSupport.h"

using wavetest::CWave;
using Event = CKwAudioRecord::Event;

namespace {

// 48 kHz 16-bit stereo of nFrames frames whose bytes count up from nFirst.
CWave Stereo(uint32_t nFrames, uint8_t nFirst = 0)
{
    CWave w;
    w.data.resize(size_t(nFrames) * 4);
    for (size_t i = 0; i < w.data.size(); ++i) w.data[i] = uint8_t(nFirst + i * 7);
    return w;
}

std::vector<uint8_t> Part(const CWave& w, size_t nFrom, size_t cb)
{
    return std::vector<uint8_t>(w.data.begin() + nFrom, w.data.begin() + nFrom + cb);
}

class SimpleWavePlay : public wavetest::CAudioTest {
protected:
    // Runs fn on a thread the clock knows, and the clock until it returned.
    void OnClockThread(const std::function<void()>& fn, DWORD dwLimit = 60000)
    {
        std::atomic<bool> bDone {false};
        std::thread t(KwClockThreadBody([&] {
            fn();
            bDone = true;
        }));
        EXPECT_TRUE(m_pClock->RunUntil([&] { return bDone.load(); }, dwLimit)) << m_pClock->GetStallReport();
        t.join();
    }
    bool RunUntilClosed(int nCloses)
    {
        return m_pClock->RunUntil([&] { return Count(Event::kClose) >= nCloses; }, 60000);
    }
};

} // namespace

TEST_F(SimpleWavePlay, TheLibraryHoldsOnePlayerForTheProcess)
{
    CSimpleWavePlay& player = VyrSystemObjects().m_WavePlay;
    EXPECT_EQ(&player, &VyrSystemObjects().m_WavePlay);
    EXPECT_EQ(player.Stop(), 0);
}

TEST_F(SimpleWavePlay, TwoSecondsGoOutAsFourHalfSecondBuffersAndTheRunOut)
{
    const CWave w = Stereo(96000);    // 384000 bytes
    const std::u16string strPath = Write("two.wav", w);
    CSimpleWavePlay player;
    OnClockThread([&] { EXPECT_EQ(player.Play(strPath.c_str(), 1, 0), 1); });
    EXPECT_EQ(m_pClock->Now(), 2000u);    // returned once the last buffer was heard
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(writes[i], Part(w, i * 96000, 96000)) << i;
    EXPECT_EQ(Count(Event::kOpen), 1);
    EXPECT_EQ(Count(Event::kClose), 1);
    EXPECT_EQ(player.Stop(), 0);
}

TEST_F(SimpleWavePlay, OnlyTheDataChunkIsPlayed)
{
    CWave w = Stereo(30001);    // a part buffer at the end
    w.strAfter = std::string("LIST\x0C\x00\x00\x00INFOISFT\x00\x00\x00\x00", 20);
    const std::u16string strPath = Write("list.wav", w);
    CSimpleWavePlay player;
    OnClockThread([&] { player.Play(strPath.c_str(), 1, 0); });
    std::vector<uint8_t> all;
    for (const auto& d : Writes()) all.insert(all.end(), d.begin(), d.end());
    EXPECT_EQ(all, w.data);
    EXPECT_EQ(Writes().size(), 2u);
}

TEST_F(SimpleWavePlay, FilesThatCannotPlayEndTheRunSilently)
{
    CWave floatWave = Stereo(4800), empty;
    floatWave.wTag = WAVE_FORMAT_IEEE_FLOAT;
    const struct { const char* what; std::u16string strPath; } cases[] = {
        {"missing", Missing()},
        {"not a WAV", WriteBytes("junk.wav", "RIFF\x04\x00\x00\x00AVI ")},
        {"IEEE float", Write("float.wav", floatWave)},
        {"empty data", Write("empty.wav", empty)},
        {"empty name", u""},
    };
    CSimpleWavePlay player;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pRecord->Clear();
        OnClockThread([&] { EXPECT_EQ(player.Play(c.strPath.c_str(), 1, 1), 1); });
        EXPECT_TRUE(Writes().empty());
    }
    // A good file plays after them.
    const std::u16string strGood = Write("good.wav", Stereo(4800));
    OnClockThread([&] { player.Play(strGood.c_str(), 1, 0); });
    EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(SimpleWavePlay, ASecondPlayStopsTheFirstAndLoopingRestartsUntilStop)
{
    CWave mono = Stereo(12000);    // 0.25 s mono at 96000 bytes a second: one buffer
    mono.nChannels = 1;
    const CWave second = Stereo(36000, 1);    // 0.75 s stereo: two buffers
    const std::u16string strFirst = Write("first.wav", mono), strSecond = Write("second.wav", second);
    CSimpleWavePlay player;
    ASSERT_EQ(player.Play(strFirst.c_str(), 0, 1), 1);
    ASSERT_TRUE(RunUntilClosed(3));    // three runs of the file, each opened anew
    EXPECT_GE(m_pClock->Now(), 500u);
    for (const auto& d : Writes()) EXPECT_EQ(d, mono.data);

    m_pRecord->Clear();
    ASSERT_EQ(player.Play(strSecond.c_str(), 0, 0), 1);    // stops the loop
    auto events = m_pRecord->Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, Event::kReset);    // the first file's output goes
    ASSERT_TRUE(RunUntilClosed(2));
    events = m_pRecord->Events();
    int nOpens = 0;
    for (const auto& e : events)
        if (e.kind == Event::kOpen) {
            ++nOpens;
            EXPECT_EQ(e.format.nChannels, 2);
        }
    EXPECT_EQ(nOpens, 1);
    EXPECT_EQ(Writes(), (std::vector<std::vector<uint8_t>> {Part(second, 0, 96000), Part(second, 96000, 48000)}));

    // Looping a file; Stop ends it at once, without the clock running on.
    m_pRecord->Clear();
    ASSERT_EQ(player.Play(strSecond.c_str(), 0, 1), 1);
    ASSERT_TRUE(RunUntilClosed(1));
    ASSERT_TRUE(m_pClock->RunFor(300));
    const size_t nWrites = Writes().size();
    EXPECT_GE(nWrites, 3u);
    EXPECT_EQ(player.Stop(), 0);
    EXPECT_EQ(Writes().size(), nWrites);
    EXPECT_EQ(Count(Event::kOpen), Count(Event::kClose));
    EXPECT_EQ(Count(Event::kOpen), 2);
}

// Play with wait holds the player's lock until the file has played: a Stop
// from another thread meanwhile takes its turn afterwards, and does not cut
// the file short.
TEST_F(SimpleWavePlay, AStopWaitsForTheTurnOfAWaitingPlay)
{
    const CWave w = Stereo(96000);
    const std::u16string strPath = Write("two.wav", w);
    CSimpleWavePlay player;
    std::atomic<bool> bPlayDone {false}, bStopDone {false};
    std::atomic<uint64_t> nStoppedAt {0};
    std::atomic<size_t> nWritesAtStop {0};
    std::thread playing(KwClockThreadBody([&] {
        player.Play(strPath.c_str(), 1, 0);
        bPlayDone = true;
    }));
    ASSERT_TRUE(m_pClock->RunUntil([&] { return Count(Event::kOpen) == 1; }, 1000));
    ASSERT_TRUE(m_pClock->RunFor(100));
    std::thread stopping(KwClockThreadBody([&] {
        player.Stop();
        nStoppedAt = m_pClock->Now();
        nWritesAtStop = Writes().size();
        bStopDone = true;
    }));
    EXPECT_TRUE(m_pClock->RunUntil([&] { return bPlayDone.load() && bStopDone.load(); }, 60000))
        << m_pClock->GetStallReport();
    playing.join();
    stopping.join();
    EXPECT_EQ(nWritesAtStop.load(), 4u);
    EXPECT_EQ(nStoppedAt.load(), 2000u);
}
