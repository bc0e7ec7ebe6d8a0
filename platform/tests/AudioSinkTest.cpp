/*
 * Checks how the null sink keeps time and how the output device is chosen. The fixture installs a
 * virtual clock, so playing advances just when a test calls RunFor, and an optional record
 * collects the sink's calls as events. Both are set process-wide, so TearDown takes them out again
 * before m_clock is destroyed.
 */
#include "platform/AudioSink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/VirtualClock.h"
#include "platform/tests/FilesTestSupport.h"

namespace {

// Two 16-bit channels make a 4-byte frame, and 48000 frames a second make 192000 bytes, or 192 per
// millisecond.
constexpr KW_PCM_FORMAT kStereo16 = {2, 48000, 192000, 4, 16};

class AudioSink : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        KwSetClock(&m_clock);
    }
    void TearDown() override
    {
        KwSetClock(nullptr);
        KwSetNullAudioRecord(nullptr);
        CTempRootTest::TearDown();
    }
    uint64_t Played(IKwAudioSink& sink)
    {
        // Preset to a value no test expects, so a sink that leaves it unwritten cannot pass for
        // one that played nothing.
        uint64_t n = UINT64_MAX;
        EXPECT_TRUE(sink.GetPlayed(&n));
        return n;
    }
    CKwVirtualClock m_clock;
};

} // namespace

TEST_F(AudioSink, NullSinkPlaysAtTheFormatsRateAndOnlyWhatItWasGiven)
{
    auto pRecord = std::make_shared<CKwAudioRecord>();
    KwSetNullAudioRecord(pRecord);
    CKwNullAudioSink sink;
    uint64_t n = 0;
    EXPECT_FALSE(sink.GetPlayed(&n));
    EXPECT_FALSE(sink.Write("ab", 2));
    ASSERT_TRUE(sink.Open(kStereo16));
    EXPECT_FALSE(sink.Open(kStereo16));

    // Half a second of sound: 250 ms plays 250 * 192 = 48000 bytes of it.
    const std::vector<uint8_t> half(96000, 7);
    ASSERT_TRUE(sink.Write(half.data(), half.size()));
    EXPECT_EQ(Played(sink), 0u);
    m_clock.RunFor(250);
    EXPECT_EQ(Played(sink), 48000u);
    m_clock.RunFor(1000);
    EXPECT_EQ(Played(sink), 96000u);    // never past what was written

    // A second of silence is not counted: the next bytes start on arrival.
    ASSERT_TRUE(sink.Write(half.data(), 1921 * 4));
    EXPECT_EQ(Played(sink), 96000u);
    // Of the 7684 bytes just written, 10 ms plays 1920. Had the idle time counted, all of them
    // would already be played.
    m_clock.RunFor(10);
    EXPECT_EQ(Played(sink), 96000u + 1920);    // 10 ms

    sink.Reset();
    EXPECT_EQ(Played(sink), 0u);
    sink.Close();
    EXPECT_FALSE(sink.GetPlayed(&n));

    const auto events = pRecord->Events();
    // Open, two writes, reset and close; the refused Write and second Open leave no event.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, CKwAudioRecord::Event::kOpen);
    EXPECT_EQ(events[0].format.nAvgBytesPerSec, 192000u);
    EXPECT_EQ(events[1].data, half);
    EXPECT_EQ(events[2].data.size(), 1921u * 4);
    EXPECT_EQ(events[3].kind, CKwAudioRecord::Event::kReset);
    EXPECT_EQ(events[4].kind, CKwAudioRecord::Event::kClose);
}

TEST_F(AudioSink, TheEnvironmentWinsOverTheSetting)
{
    std::ofstream(Root() + "/Platform.ini") << "[Audio]\r\nDevice=hw:7,0\r\n";
    // An empty variable counts as not set, so the name comes from the file.
    SaveEnv("KW_AUDIO", "");
    EXPECT_EQ(KwAudioDeviceName(), "hw:7,0");
    ::setenv("KW_AUDIO", "null", 1);
    EXPECT_EQ(KwAudioDeviceName(), "null");
    auto pRecord = std::make_shared<CKwAudioRecord>();
    KwSetNullAudioRecord(pRecord);
    auto pSink = KwCreateAudioSink();
    ASSERT_TRUE(pSink->Open(kStereo16));
    // The record hears from the null sink, so this event shows which sink was created.
    EXPECT_EQ(pRecord->Events().size(), 1u);
    std::remove((Root() + "/Platform.ini").c_str());
    ::unsetenv("KW_AUDIO");
    EXPECT_EQ(KwAudioDeviceName(), "default");
}

// Where no device opens, one line and a sink that plays on the clock; where
// one does, a tenth of a second of silence is taken.
TEST_F(AudioSink, AlsaDefaultDeviceOrTheNullSinkWithOneLine)
{
    std::vector<std::string> lines;
    KwSetDebugOutputSink([&lines](const std::string& s) { lines.push_back(s); });
    SaveEnv("KW_AUDIO", "default");
    auto pSink = KwCreateAudioSink();
    const bool bOpen = pSink->Open(kStereo16);
    // Removed before the first assertion can return, because the callback refers to the local
    // lines.
    KwSetDebugOutputSink({});
    ASSERT_TRUE(bOpen);
    const std::vector<uint8_t> silence(19200, 0);
    ASSERT_TRUE(pSink->Write(silence.data(), silence.size()));
    if (lines.empty()) {
        uint64_t n = UINT64_MAX;
        EXPECT_TRUE(pSink->GetPlayed(&n));
        EXPECT_LE(n, silence.size());
        pSink->Close();
        GTEST_SKIP() << "a sound device opened; its timing is the device's";
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"default\""), std::string::npos) << lines[0];
    m_clock.RunFor(100);
    EXPECT_EQ(Played(*pSink), 19200u);
    pSink->Close();
}
