// The scene root's own WAV player on the null sound output and the
// virtual clock: which files it takes (its own fixtures and FFmpeg's),
// where a play starts and ends, and what the level meter reads.

#include "scene3d/Lumora3DCommon/VyrAudioCtrlPC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/tests/RunProgramSupport.h"
#include "system/tests/WaveTestSupport.h"

using kw::lumora3d::CVyrAudioCtrlPC;
using wavetest::CWave;
using Event = CKwAudioRecord::Event;

namespace {

// One second of 48 kHz 16-bit stereo: each frame's left sample its frame
// number (mod 2^15), the right its negative.
CWave OneSecondStereo()
{
    CWave w;
    w.data = wavetest::Samples16(48000, 2, [](uint32_t i, int c) { return c ? -int(i & 0x7FFF) : int(i & 0x7FFF); });
    return w;
}

class Lm3dAudioCtrlPC : public wavetest::CAudioTest {
protected:
    std::string Local(const std::string& strName) const { return (m_folder / strName).string(); }
    bool Ffmpeg(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1"});
        const kwtest::CRunResult r = kwtest::RunProgram("/usr/bin/ffmpeg", args, Local("ffmpeg.out"));
        return r.bEnded && r.dwExit == 0;
    }
    std::vector<uint8_t> ReadLocal(const std::string& strName) const
    {
        std::ifstream in(Local(strName), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(Lm3dAudioCtrlPC, StandbyTakesOnlyIntegerPcmAt48kOfOneOrTwoChannels)
{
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
    listAfter.strAfter = std::string("LIST\x04\x00\x00\x00INFO", 12);
    // The byte rate (offset 28) and the block size (offset 32) of the file.
    std::string noRate = wavetest::WaveBytes(OneSecondStereo()), noBlock = noRate;
    noRate.replace(28, 4, std::string(4, '\0'));
    noBlock.replace(32, 2, std::string(2, '\0'));
    const struct { const char* what; std::string bytes; int slot, ms; } cases[] = {
        {"48 kHz 16-bit stereo", wavetest::WaveBytes(OneSecondStereo()), 0, 1000},
        {"extensible PCM, 24-bit mono", wavetest::WaveBytes(mono24), 0, 1333},
        {"a chunk after the data", wavetest::WaveBytes(listAfter), 0, 1000},
        {"44.1 kHz", wavetest::WaveBytes(at44), -1, 0},
        {"IEEE float", wavetest::WaveBytes(tagged(WAVE_FORMAT_IEEE_FLOAT, 0)), -1, 0},
        {"extensible float", wavetest::WaveBytes(tagged(WAVE_FORMAT_EXTENSIBLE, WAVE_FORMAT_IEEE_FLOAT)), -1, 0},
        {"three channels", wavetest::WaveBytes(three), -1, 0},
        {"8 bits", wavetest::WaveBytes(eight), -1, 0},
        {"no byte rate", noRate, -1, 0},
        {"no block size", noBlock, -1, 0},
        {"data past the end of the file", wavetest::WaveBytes(cut), -1, 0},
        {"a form without chunks", std::string("RIFF\x04\x00\x00\x00WAVE", 12), -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyrAudioCtrlPC ctrl;
        EXPECT_EQ(ctrl.Standby(0, WriteBytes("a.wav", c.bytes).c_str()), c.slot);
        EXPECT_EQ(ctrl.GetLength(0, 0), c.ms);
    }
    CVyrAudioCtrlPC ctrl;
    EXPECT_EQ(ctrl.Standby(0, Missing().c_str()), -1);
    EXPECT_EQ(ctrl.Standby(0, u""), -1);
    EXPECT_EQ(ctrl.Standby(1, Write("b.wav", OneSecondStereo()).c_str()), -1);
    EXPECT_EQ(ctrl.GetLineCount(), 1);
}

TEST_F(Lm3dAudioCtrlPC, ReadsFfmpegsWavFilesAsFfmpegDecodesThem)
{
    // FFmpeg writes a LIST chunk before "data"; the samples must be the
    // ones its own decoder gives.
    const struct { const char* what; const char* codec; const char* rate; const char* channels; int slot; } cases[] = {
        {"16-bit stereo", "pcm_s16le", "48000", "2", 0},
        {"24-bit mono", "pcm_s24le", "48000", "1", 0},
        {"float", "pcm_f32le", "48000", "2", -1},
        {"44.1 kHz", "pcm_s16le", "44100", "2", -1},
        {"8 bits", "pcm_u8", "48000", "2", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", std::string("sine=frequency=440:duration=0.25:sample_rate=") + c.rate,
                            "-ac", c.channels, "-c:a", c.codec, Local("f.wav")}));
        CVyrAudioCtrlPC ctrl;
        ASSERT_EQ(ctrl.Standby(0, kw::Utf8ToUtf16(Local("f.wav")).c_str()), c.slot);
        if (c.slot < 0) continue;
        ASSERT_TRUE(Ffmpeg({"-i", Local("f.wav"), "-f", c.codec + 4, "-c:a", c.codec, Local("f.raw")}));
        const std::vector<uint8_t> raw = ReadLocal("f.raw");
        EXPECT_EQ(ctrl.GetLength(0, 0), 250);
        m_pRecord->Clear();
        ASSERT_EQ(ctrl.Play(0, 0, 0), 1);
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_EQ(Writes()[0], raw);
    }
}

TEST_F(Lm3dAudioCtrlPC, EntriesFillLowestFirstUpToAHundred)
{
    CVyrAudioCtrlPC ctrl;
    CWave w;
    w.data.assign(400, 0);
    const std::u16string strPath = Write("short.wav", w);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ctrl.Standby(0, strPath.c_str()), i);
    EXPECT_EQ(ctrl.Standby(0, strPath.c_str()), -1);
    ctrl.Clear(0, 37);
    ctrl.Clear(0, 100);
    EXPECT_EQ(ctrl.GetLength(0, 37), 0);
    EXPECT_EQ(ctrl.Standby(0, strPath.c_str()), 37);
    ctrl.ClearAll(0);
    EXPECT_EQ(ctrl.Standby(0, strPath.c_str()), 0);
}

TEST_F(Lm3dAudioCtrlPC, PlayStartsAtTheNearestFrameAndEndsWhenTheLastByteIsHeard)
{
    CVyrAudioCtrlPC ctrl;
    const CWave w = OneSecondStereo();
    ASSERT_EQ(ctrl.Standby(0, Write("a.wav", w).c_str()), 0);
    EXPECT_EQ(ctrl.Play(0, 0, 1001), 0);    // past the data
    EXPECT_EQ(ctrl.Play(0, 1, 0), 0);       // a free entry
    EXPECT_EQ(ctrl.Play(1, 0, 0), 0);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
    EXPECT_EQ(Count(Event::kOpen), 0);

    ASSERT_EQ(ctrl.Play(0, 0, 500), 1);
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], std::vector<uint8_t>(w.data.begin() + 96000, w.data.end()));
    EXPECT_EQ(ctrl.GetPlayingIndex(0), 0);
    m_pClock->RunFor(499);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), 0);
    m_pClock->RunFor(1);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
    EXPECT_EQ(Count(Event::kClose), 1);
    EXPECT_EQ(ctrl.GetNowVolume(0), 0);

    // 1 ms is 192 bytes, 48 frames: the rounding lands on a whole frame.
    m_pRecord->Clear();
    ASSERT_EQ(ctrl.Play(0, 0, 1), 1);
    EXPECT_EQ(Writes()[0].size(), 192000u - 192u);
}

TEST_F(Lm3dAudioCtrlPC, DisabledPlaysNothingAndTheVolumeIsKeptButNotApplied)
{
    CVyrAudioCtrlPC ctrl;
    const CWave w = OneSecondStereo();
    ASSERT_EQ(ctrl.Standby(0, Write("a.wav", w).c_str()), 0);
    ctrl.SetEnable(0, 0);
    EXPECT_EQ(ctrl.Play(0, 0, 0), 1);
    EXPECT_EQ(Count(Event::kOpen), 0);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);

    EXPECT_EQ(ctrl.SetVolume(0, 101), 0);
    EXPECT_EQ(ctrl.SetVolume(1, 0), 0);
    EXPECT_EQ(ctrl.SetVolume(0, -60), 1);
    EXPECT_EQ(ctrl.GetVolume(), -60);
    ASSERT_EQ(ctrl.Play(0, 0, 0), 1);
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0], w.data);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), 0);
    ctrl.Stop(0);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
    EXPECT_EQ(Count(Event::kClose), 1);
}

TEST_F(Lm3dAudioCtrlPC, TheMeterReadsTheSamplesBeingHeard)
{
    // Full scale in both channels: 999 each.
    CWave loud;
    loud.data = wavetest::Samples16(4800, 2, [](uint32_t i, int) { return i == 100 ? 32767 : 1000; });
    // A silent first half, then left at half scale and right at full.
    CWave halves;
    halves.data = wavetest::Samples16(48000, 2, [](uint32_t i, int c) { return i < 24000 ? 0 : (c ? -32767 : 16383); });
    CWave mono;
    mono.nChannels = 1;
    mono.data = wavetest::Samples16(4800, 1, [](uint32_t, int) { return -16384; });
    CVyrAudioCtrlPC ctrl;
    ASSERT_EQ(ctrl.Standby(0, Write("loud.wav", loud).c_str()), 0);
    ASSERT_EQ(ctrl.Standby(0, Write("halves.wav", halves).c_str()), 1);
    ASSERT_EQ(ctrl.Standby(0, Write("mono.wav", mono).c_str()), 2);
    EXPECT_EQ(ctrl.GetNowVolume(0), 0);

    ASSERT_EQ(ctrl.Play(0, 0, 0), 1);
    EXPECT_EQ(ctrl.GetNowVolume(0), 999999);
    m_pClock->RunFor(10);    // frame 100 is behind: 1000 × 999 / 32767
    EXPECT_EQ(ctrl.GetNowVolume(0), 30 * 1000 + 30);
    EXPECT_EQ(ctrl.GetNowVolume(1), 0);

    // From 500 ms the meter reads the second half, not the data's start.
    ASSERT_EQ(ctrl.Play(0, 1, 500), 1);
    EXPECT_EQ(ctrl.GetNowVolume(0), 999 * 1000 + 499);
    m_pClock->RunFor(499);    // the last 48 frames
    EXPECT_EQ(ctrl.GetNowVolume(0), 999 * 1000 + 499);

    ASSERT_EQ(ctrl.Play(0, 2, 0), 1);
    EXPECT_EQ(ctrl.GetNowVolume(0), 499 * 1000 + 499);
}

TEST_F(Lm3dAudioCtrlPC, MeterAndPlayStateMayBeAskedWhileAnotherThreadPlaysAndStops)
{
    // The render thread reads the meter and the playing entry while the
    // scene's thread starts and stops: without the lock the output goes
    // away under a reader.
    CVyrAudioCtrlPC ctrl;
    ASSERT_EQ(ctrl.Standby(0, Write("a.wav", OneSecondStereo()).c_str()), 0);
    KwSetNullAudioRecord(nullptr);    // no copy of every write
    std::atomic<bool> bDone {false};
    std::thread reader([&] {
        while (!bDone.load()) {
            ctrl.GetNowVolume(0);
            ctrl.GetPlayingIndex(0);
        }
    });
    int nPlayed = 0;
    for (int i = 0; i < 5000; ++i) {
        nPlayed += ctrl.Play(0, 0, uint32_t(i % 1000));
        ctrl.Stop(0);
    }
    EXPECT_EQ(nPlayed, 5000);
    bDone = true;
    reader.join();
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
}
