#include "system/output/VyrAudioCtrlPC.h"

#include <gtest/gtest.h>

#include <cmath>

#include "system/tests/WaveTestSupport.h"

using wavetest::CWave;
using Event = CKwAudioRecord::Event;

namespace {

// One second of 48 kHz 16-bit stereo: 192000 data bytes, each frame's
// left sample its frame number (mod 2^15), the right its negative.
CWave OneSecondStereo()
{
    CWave w;
    w.data = wavetest::Samples16(48000, 2, [](uint32_t i, int c) { return c ? -int(i & 0x7FFF) : int(i & 0x7FFF); });
    return w;
}

class AudioCtrlPC : public wavetest::CAudioTest {};

} // namespace

TEST_F(AudioCtrlPC, StandbyTakesOnly48kPcmOfOneOrTwoChannels)
{
    // Only the format tags change here, so a refusal of the result can come from the tags alone.
    // For the extensible tag the real format stands in wSubTag.
    const auto tagged = [](uint16_t wTag, uint16_t wSub) {
        CWave w = OneSecondStereo();
        w.wTag = wTag;
        w.wSubTag = wSub;
        return w;
    };
    CWave mono24 = tagged(WAVE_FORMAT_EXTENSIBLE, WAVE_FORMAT_PCM);
    mono24.nChannels = 1, mono24.wBits = 24;    // 144000 bytes a second: 192000 bytes last 1333 ms
    CWave at44 = OneSecondStereo(), three = OneSecondStereo(), eight = OneSecondStereo(), cut = OneSecondStereo();
    at44.nRate = 44100;
    three.nChannels = 3;
    eight.wBits = 8;
    cut.nDataSizeDelta = 4;    // "data" claims more than the file holds
    CWave listAfter = OneSecondStereo();
    // The length 12 is given because the literal holds zero bytes: four for the id, four for the
    // little-endian size 4, four for the content. Without it the string would end after five
    // bytes.
    listAfter.strAfter = std::string("LIST\x04\x00\x00\x00INFO", 12);
    const struct { const char* what; CWave wave; int slot, ms; } cases[] = {
        {"48 kHz 16-bit stereo", OneSecondStereo(), 0, 1000},
        {"extensible PCM, 24-bit mono", mono24, 0, 1333},
        {"a chunk after the data", listAfter, 0, 1000},
        {"44.1 kHz", at44, -1, 0},
        {"IEEE float", tagged(WAVE_FORMAT_IEEE_FLOAT, 0), -1, 0},
        {"extensible float", tagged(WAVE_FORMAT_EXTENSIBLE, WAVE_FORMAT_IEEE_FLOAT), -1, 0},
        {"three channels", three, -1, 0},
        {"8 bits", eight, -1, 0},
        {"data past the end of the file", cut, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new control for each case keeps slot 0 free, so an accepted file answers 0 and a
        // refused one -1 with length 0.
        CVyrAudioCtrlPC ctrl;
        const std::u16string strPath = Write("a.wav", c.wave);
        EXPECT_EQ(ctrl.Standby(0, strPath.c_str()), c.slot);
        EXPECT_EQ(ctrl.GetLength(0, 0), c.ms);
    }
    CVyrAudioCtrlPC ctrl;
    EXPECT_EQ(ctrl.Standby(0, Missing().c_str()), -1);
    EXPECT_EQ(ctrl.Standby(0, u""), -1);
    EXPECT_EQ(ctrl.Standby(0, WriteBytes("junk.wav", "RIFF\x04\x00\x00\x00WAVE").c_str()), -1);
    EXPECT_EQ(ctrl.Standby(1, Write("b.wav", OneSecondStereo()).c_str()), -1);
    EXPECT_EQ(ctrl.GetLineCount(), 1);
}

TEST_F(AudioCtrlPC, SlotsFillLowestFirstUpToAHundred)
{
    CVyrAudioCtrlPC ctrl;
    CWave w;
    w.data.assign(400, 0);
    const std::u16string strPath = Write("short.wav", w);
    // ASSERT ends the test at the first wrong slot, because the steps below rely on slots 0 to 99
    // being taken.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ctrl.Standby(0, strPath.c_str()), i);
    EXPECT_EQ(ctrl.Standby(0, strPath.c_str()), -1);
    ctrl.Clear(0, 37);
    EXPECT_EQ(ctrl.GetLength(0, 37), 0);
    // 37 is the only free slot, so the search has to find a gap in the middle and not just count
    // upwards.
    EXPECT_EQ(ctrl.Standby(0, strPath.c_str()), 37);
    ctrl.ClearAll(0);
    EXPECT_EQ(ctrl.Standby(0, strPath.c_str()), 0);
}

TEST_F(AudioCtrlPC, PlayStartsAtTheStartPositionAndEndsWhenTheLastByteIsHeard)
{
    CVyrAudioCtrlPC ctrl;
    const CWave w = OneSecondStereo();
    ASSERT_EQ(ctrl.Standby(0, Write("a.wav", w).c_str()), 0);
    EXPECT_EQ(ctrl.Play(0, 0, 2000), 0);    // past the data
    EXPECT_EQ(ctrl.Play(0, 1, 0), 0);       // an empty slot
    EXPECT_EQ(ctrl.Play(1, 0, 0), 0);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
    EXPECT_TRUE(Writes().empty());

    ASSERT_EQ(ctrl.Play(0, 0, 500), 1);
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    // 500 ms at 192 bytes a millisecond is 96000 bytes skipped. The rest goes out in one write and
    // unaltered, as no volume has been set.
    EXPECT_EQ(writes[0], std::vector<uint8_t>(w.data.begin() + 96000, w.data.end()));
    EXPECT_EQ(ctrl.GetPlayingIndex(0), 0);
    // The remaining 500 ms are checked on both sides of their end: playing at 499, finished at
    // 500.
    m_pClock->RunFor(499);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), 0);
    m_pClock->RunFor(1);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);    // the output is closed
    EXPECT_EQ(Count(Event::kClose), Count(Event::kOpen));

    // A second Play stops the first before it starts.
    m_pRecord->Clear();
    ASSERT_EQ(ctrl.Play(0, 0, 0), 1);
    ASSERT_EQ(ctrl.Play(0, 0, 250), 1);
    EXPECT_EQ(Count(Event::kOpen), 2);
    // Two opens and one close: the first sound has been stopped, the second is still open.
    EXPECT_EQ(Count(Event::kClose), 1);
    EXPECT_EQ(Writes().back().size(), 192000u - 48000u);
    ctrl.Clear(0, 0);    // the playing slot: stopped first
    EXPECT_EQ(Count(Event::kClose), 2);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
}

TEST_F(AudioCtrlPC, ADisabledControlAnswersOneAndSoundsNothing)
{
    CVyrAudioCtrlPC ctrl;
    ASSERT_EQ(ctrl.Standby(0, Write("a.wav", OneSecondStereo()).c_str()), 0);
    ctrl.SetEnable(0, 0);
    // Play answers 1 although no output is opened, so its result does not show that the line is
    // silent; GetPlayingIndex does.
    EXPECT_EQ(ctrl.Play(0, 0, 0), 1);
    EXPECT_EQ(Count(Event::kOpen), 0);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
    // 101 is refused, and a refused volume leaves the control disabled.
    EXPECT_EQ(ctrl.SetVolume(0, 101), 0);
    EXPECT_EQ(ctrl.Play(0, 0, 0), 1);
    EXPECT_EQ(Count(Event::kOpen), 0);
    EXPECT_EQ(ctrl.SetVolume(0, 10), 1);    // enables again
    EXPECT_EQ(ctrl.Play(0, 0, 0), 1);
    EXPECT_EQ(Count(Event::kOpen), 1);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), 0);
}

TEST_F(AudioCtrlPC, TheVolumeScalesTheSamplesOnTheirWayOut)
{
    CWave w;
    w.nChannels = 1;
    const int values[] = {1000, -1000, 30000, -30000, 0};
    w.data = wavetest::Samples16(5, 1, [&](uint32_t i, int) { return values[i]; });
    CVyrAudioCtrlPC ctrl;
    ASSERT_EQ(ctrl.Standby(0, Write("a.wav", w).c_str()), 0);
    // Joins two little-endian bytes; the cast to int16_t brings the sign back. Bytes 18 FC make
    // 0xFC18, which is -1000.
    const auto sample = [](const std::vector<uint8_t>& d, int i) { return int(int16_t(d[2 * i] | d[2 * i + 1] << 8)); };

    ASSERT_EQ(ctrl.Play(0, 0, 0), 1);    // volume 0: as stored
    EXPECT_EQ(Writes().back(), w.data);
    ASSERT_EQ(ctrl.SetVolume(0, 60), 1);
    ASSERT_EQ(ctrl.Play(0, 0, 0), 1);
    // The volume counts tenths of a decibel: 60 is 6 dB, a gain of 10^0.3 or about 1.995. 1000
    // becomes 1995, while 30000 would become 59858 and is held at the 16-bit limit.
    const double fGain = std::pow(10.0, 60.0 / 200.0);
    const auto out = Writes().back();
    EXPECT_EQ(sample(out, 0), int(std::lround(1000 * fGain)));
    EXPECT_EQ(sample(out, 1), -int(std::lround(1000 * fGain)));
    EXPECT_EQ(sample(out, 2), 32767);     // saturated
    EXPECT_EQ(sample(out, 3), -32768);
    EXPECT_EQ(sample(out, 4), 0);
    // The meter reads the stored samples, not the scaled ones.
    EXPECT_EQ(ctrl.GetNowVolume(0), 914914);    // 30000 × 999 / 32767
}

TEST_F(AudioCtrlPC, TheMeterReadsASixtiethOfASecondAtThePosition)
{
    // Mono 16-bit: peak 16384 in the first half second, 3277 after it.
    CWave mono;
    mono.nChannels = 1;
    // One negative peak in every 100 samples: a window of 48000 / 60 = 800 samples holds eight of
    // them, and the meter has to use their magnitude.
    mono.data = wavetest::Samples16(48000, 1, [](uint32_t i, int) {
        const int peak = i < 24000 ? 16384 : 3277;
        return i % 100 == 50 ? -peak : 0;
    });
    // 24-bit stereo at full negative scale on both sides.
    CWave full;
    full.wBits = 24;
    // 4800 frames last 100 ms. The bytes 00 00 80 are -8388608, the lowest 24-bit value.
    for (int i = 0; i < 4800; ++i)
        for (int k = 0; k < 2; ++k) full.data.insert(full.data.end(), {0x00, 0x00, 0x80});

    CVyrAudioCtrlPC ctrl;
    ASSERT_EQ(ctrl.Standby(0, Write("mono.wav", mono).c_str()), 0);
    ASSERT_EQ(ctrl.Standby(0, Write("full.wav", full).c_str()), 1);
    EXPECT_EQ(ctrl.GetNowVolume(0), 0);    // nothing plays
    ASSERT_EQ(ctrl.Play(0, 0, 0), 1);
    EXPECT_EQ(ctrl.GetNowVolume(0), 499499);
    // 600 ms is frame 28800, beyond the change at frame 24000, so the window holds only the low
    // peaks.
    m_pClock->RunFor(600);
    EXPECT_EQ(ctrl.GetNowVolume(0), 99099);    // 3277 × 999 / 32767, copied right
    ASSERT_EQ(ctrl.Play(0, 0, 900), 1);        // the position counts from the start offset
    EXPECT_EQ(ctrl.GetNowVolume(0), 99099);
    ASSERT_EQ(ctrl.Play(0, 1, 0), 1);
    // Each side stops at 999, even for the most negative sample.
    EXPECT_EQ(ctrl.GetNowVolume(0), 999999);
    m_pClock->RunFor(100);
    EXPECT_EQ(ctrl.GetNowVolume(0), 0);        // played to its end
}
