/*
 * Tests an audio control that plays through the sound lines of a board front, together with the
 * conversion from volume to gain. Initialize ties the control to an output interface, which takes
 * its trace lines, and to the board that the fixture has already set up. The tests act through the
 * control and then ask m_vac directly for durations and volumes, so that both the answers and
 * their effect on the board are checked.
 */
#include "system/output/VyrAudioCtrlVac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "board/front/KwVac.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/WaveTestSupport.h"

namespace {

// The board front on the virtual machine (one card, two channels), an
// output interface whose trace lines are captured, and sounds of the
// test's own.
class AudioCtrlVac : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        ASSERT_TRUE(m_vac.Initialize(eKwGraphicBoardXmio, 0));
        ASSERT_TRUE(m_vac.Setup(1, 0, u"KW"));
    }
    void TearDown() override
    {
        // Finalize still clears sounds on the board, so it has to run before m_vac is released.
        m_ctrl.Finalize();
        m_vac.Relese();
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    // A 48 kHz stereo sound of nSamples silent frames.
    std::u16string Sound(const std::string& strName, uint32_t nSamples)
    {
        wavetest::CWave w;
        // Two 16-bit channels take four bytes a frame: 9600 frames are 38400 bytes, or 200 ms.
        w.data.assign(size_t(nSamples) * 4, 0);
        const std::string strPath = (m_folder / (strName + ".wav")).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(strPath, std::ios::binary) << wavetest::WaveBytes(w);
        return kw::Utf8ToUtf16(strPath);
    }
    std::vector<std::string> Lines() { return m_log.Of("CKwOIf"); }

    CPrivateRoot m_root;
    // A test changes the level midway and expects the next call to follow it, so m_out has to keep
    // reading this member. Members are built in the order declared, so both values are set before
    // m_out receives them.
    int m_nLevel = 3, m_nFlush = 0;
    outputtest::CLogLines m_log;
    outputtest::CTestOutput m_out {m_nLevel, m_nFlush};
    CKwVac m_vac;
    CVyrAudioCtrlVac m_ctrl;
};

} // namespace

// Owners delete the class they made, never the interface.
static_assert(!std::is_destructible_v<CVyrAudioCtrl> && !std::has_virtual_destructor_v<CVyrAudioCtrl>);
static_assert(std::is_destructible_v<CVyrAudioCtrlVac>);

// The failure value differs by method: -1 where 0 would be a valid slot, 0 for the others. The
// calls without a result need only return.
TEST(AudioCtrlVacAlone, EveryOperationFailsBeforeInitialize)
{
    CVyrAudioCtrlVac ctrl;
    EXPECT_EQ(ctrl.GetLineCount(), 0);
    EXPECT_EQ(ctrl.Standby(0, u"/tmp/a.wav"), -1);
    EXPECT_EQ(ctrl.SetVolume(0, 10), 0);
    EXPECT_EQ(ctrl.SetVolumeScale(0, 1.0f), 0);
    EXPECT_EQ(ctrl.SetVolumeTemp(0, 1), 0);
    EXPECT_EQ(ctrl.Play(0, 0, 0), 0);
    EXPECT_EQ(ctrl.GetLength(0, 0), 0);
    EXPECT_EQ(ctrl.GetPlayingIndex(0), -1);
    EXPECT_EQ(ctrl.GetNowVolume(0), 0);
    ctrl.ClearAll(0), ctrl.Clear(0, 0), ctrl.SetEnable(0, 0), ctrl.Stop(0);
}

TEST(AudioCtrlVacAlone, VolumeToGainInTenthsOfADecibel)
{
    // The gain is 10^(volume / 200): -60 gives 10^-0.3 = 0.501187. It is capped at 8, since 200
    // would otherwise give 10.
    const struct { int nVolume; double fGain; } cases[] = {
        {0, 1.0}, {-60, 0.501187}, {60, 1.995262}, {-100, 0.316228}, {100, 3.162278}, {200, 8.0}, {-2000, 1e-10},
    };
    for (const auto& c : cases) EXPECT_NEAR(VolumeToGain(c.nVolume), c.fGain, 1e-6) << c.nVolume;
}

TEST_F(AudioCtrlVac, LinesMapToBoardChannelsAndSoundLines)
{
    m_ctrl.Initialize(&m_out, &m_vac, 2, 1);
    EXPECT_EQ(m_ctrl.GetLineCount(), 2);
    EXPECT_EQ(m_ctrl.Standby(2, Sound("a", 9600).c_str()), -1);
    ASSERT_EQ(m_ctrl.Standby(1, Sound("a", 9600).c_str()), 0);
    // 9600 frames are 200 ms, which is 5.99 video frames at 29.97 a second; only the whole ones
    // count.
    EXPECT_EQ(m_vac.Sound_GetAudioDuration(1, 0, 0), 5u);    // board channel 1, sound line 0
    EXPECT_EQ(m_vac.Sound_GetAudioDuration(0, 0, 0), 0u);
    EXPECT_EQ(m_vac.Sound_GetAudioDuration(1, 1, 0), 0u);
    EXPECT_EQ(m_ctrl.Play(1, 1, 0), 0);    // an empty slot
    // A start of 700 is answered with 1 although the sound lasts only 200 ms.
    EXPECT_EQ(m_ctrl.Play(1, 0, 700), 1);
    m_ctrl.Stop(1);
    EXPECT_EQ(m_ctrl.GetPlayingIndex(1), -1);
    m_ctrl.Clear(1, 0);
    EXPECT_EQ(m_vac.Sound_GetAudioDuration(1, 0, 0), 0u);
    EXPECT_EQ(m_ctrl.GetLength(1, 0), 0);
}

TEST_F(AudioCtrlVac, ATemporaryMuteHoldsWhileTheVolumeIsOnlyStored)
{
    m_ctrl.Initialize(&m_out, &m_vac, 2, 1);
    const auto volume = [this] { return m_vac.Sound_GetAudioVolume(0, 0); };
    // The answer is 0 although the board's volume does change, so 0 from SetVolume or
    // SetVolumeScale is no sign of failure here. SetVolumeTemp does answer 1 on success.
    EXPECT_EQ(m_ctrl.SetVolume(0, -60), 0);
    EXPECT_NEAR(volume(), 0.501187, 1e-5);
    // From here the board stays at 0 until the mute is lifted; the calls in between change only
    // what will apply afterwards.
    EXPECT_EQ(m_ctrl.SetVolumeTemp(0, 0), 1);
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_EQ(m_ctrl.SetVolume(0, 0), 0);
    EXPECT_EQ(m_ctrl.SetVolumeScale(0, 0.75f), 0);
    m_ctrl.SetEnable(0, 0);
    EXPECT_EQ(volume(), 0.0f);
    // This scale follows the disabling and overrides it, so 0.75 is what the board gets when the
    // mute ends.
    EXPECT_EQ(m_ctrl.SetVolumeScale(0, 0.75f), 0);
    EXPECT_EQ(m_ctrl.SetVolumeTemp(0, 1), 1);
    EXPECT_EQ(volume(), 0.75f);
    m_ctrl.SetEnable(0, 1);    // changes nothing
    EXPECT_EQ(volume(), 0.75f);
    // With no mute in force, disabling reaches the board at once.
    m_ctrl.SetEnable(0, 0);
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_NEAR(m_vac.Sound_GetAudioVolume(1, 0), 1.0, 1e-6);    // the other line untouched
    EXPECT_EQ(m_ctrl.SetVolumeTemp(2, 1), 0);
}

TEST_F(AudioCtrlVac, TheBoardKeepsTenClipsALineAndLengthsCountTheDelay)
{
    m_ctrl.Initialize(&m_out, &m_vac, 2, 1);
    const std::u16string strPath = Sound("b", 144200);    // 90 frames at 29.97
    for (int i = 0; i < 10; ++i) ASSERT_EQ(m_ctrl.Standby(0, strPath.c_str()), i);
    m_log.Clear();
    EXPECT_EQ(m_ctrl.Standby(0, strPath.c_str()), -1);
    const std::string strArg = "CVyrAudioCtrlVac::Standby(0," + kw::Utf16ToUtf8(strPath) + ")";
    // A refused call leaves two lines: the call itself, then the same text with Error added.
    EXPECT_EQ(Lines(), (std::vector<std::string> {"0|" + strArg, "0|" + strArg + " Error"}));

    m_log.Clear();
    EXPECT_EQ(m_ctrl.GetLength(0, 3), 3004);
    // Fifteen frames at 29.97 a second last 500.5 ms, so the length in whole milliseconds grows
    // from 3004 to 3504.
    m_ctrl.SetDelayFrames(15);
    EXPECT_EQ(m_ctrl.GetLength(0, 3), 3504);
    // An empty slot has length 0 with no delay added, and leaves its call line without a result
    // line.
    EXPECT_EQ(m_ctrl.GetLength(0, 10), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string> {
                           "0|CVyrAudioCtrlVac::GetLength(0,3)", "0|CVyrAudioCtrlVac::GetLength(0,3) = 3004ms",
                           "0|CVyrAudioCtrlVac::GetLength(0,3)", "0|CVyrAudioCtrlVac::GetLength(0,3) = 3504ms",
                           "0|CVyrAudioCtrlVac::GetLength(0,10)"}));
    m_ctrl.ClearAll(0);
    EXPECT_EQ(m_vac.Sound_GetAudioDuration(0, 0, 3), 0u);
    EXPECT_EQ(m_ctrl.Standby(0, strPath.c_str()), 0);
}

TEST_F(AudioCtrlVac, DebugLinesAtLevelThreeOnlyAndFinalizeLeavesItsPlaceholders)
{
    m_nLevel = 2;
    m_ctrl.Initialize(&m_out, &m_vac, 2, 1);
    ASSERT_EQ(m_ctrl.Standby(0, Sound("c", 9600).c_str()), 0);
    m_ctrl.Play(0, 0, 40);
    EXPECT_TRUE(Lines().empty());

    m_nLevel = 3;
    m_ctrl.Play(0, 0, 40);
    m_ctrl.SetVolumeScale(0, 0.5f);
    m_ctrl.Stop(0);
    // Neither Stop nor GetPlayingIndex leaves a trace line, so the line of GetNowVolume comes
    // right after that of SetVolumeScale.
    m_ctrl.GetPlayingIndex(0);
    m_ctrl.GetNowVolume(0);
    m_ctrl.Finalize();
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0|CVyrAudioCtrlVac::Play(0,0,40)\n");
    EXPECT_EQ(lines[1], "0|CVyrAudioCtrlVac::SetVolumeScale(0,0.500000)");
    EXPECT_EQ(lines[2], "0|CVyrAudioCtrlVac::GetNowVolume(0)");
    EXPECT_EQ(lines[3], "0|CVyrAudioCtrlVac::Finalize( %d, %d )");
    // Finalize traces itself first and then clears both lines in order, which is why the board no
    // longer has the clip.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
              (std::vector<std::string> {"0|CVyrAudioCtrlVac::ClearAll(0)", "0|CVyrAudioCtrlVac::ClearAll(1)"}));
    EXPECT_EQ(m_vac.Sound_GetAudioDuration(0, 0, 0), 0u);
    // The control is back to the answers it gives before Initialize.
    EXPECT_EQ(m_ctrl.GetLineCount(), 0);
    EXPECT_EQ(m_ctrl.Standby(0, Sound("c", 9600).c_str()), -1);
}
