// The scene audio control over a board line on the virtual board and the
// workstation player on the null sound output: standing sounds by on both,
// playing the workstation sound stood by with a board sound, clearing,
// the channels served, and the skip flag.

#include "system/output/SceneAudioCtrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "system/output/PlumoVac.h"
#include "system/output/VacLineCtrl.h"
#include "system/tests/BoardLayerFixture.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/WaveTestSupport.h"

using ovrin::plumo::CSceneAudioCtrl;
using ovrin::plumo::CVacLineCtrl;

namespace {

// Wires the control's collaborators and leaves the choice to each test: a test sets m_pBoardLine,
// m_nChannel and m_bPCAudio itself, so the same fixture covers the board alone, the workstation
// alone, both, or neither.
class SceneAudio : public CBoardLayerTest {
protected:
    void SetUp() override
    {
        CBoardLayerTest::SetUp();
        std::string sz = ::testing::TempDir() + "kwsceneaudio-XXXXXX";
        // mkdtemp writes the unique name over the trailing XXXXXX in place, so it needs the
        // mutable buffer, and m_folder may only be taken from sz afterwards.
        ASSERT_NE(mkdtemp(sz.data()), nullptr);
        m_folder = sz;
        m_line.m_pVac = &m_layer;
        // Line channels 0 and 1 map to board audio channels 0 and 1, which lets a test tell from
        // the array index which one a call reached.
        m_line.m_nOaChannel = 0;
        m_line.m_nAudioChannel[0] = 0;
        m_line.m_nAudioChannel[1] = 1;
        m_audio.SetLog(2, false);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        CBoardLayerTest::TearDown();
    }
    // A sound of nFrames board frames of silence.
    std::u16string Sound(const std::string& strName, uint32_t nFrames = 30)
    {
        // A board frame is 1602 samples of 4 bytes, so the default 30 frames give 48060 samples,
        // or 192240 bytes.
        wavetest::CWave w;
        w.data.assign(size_t(nFrames) * 1602 * 4, 0);
        const std::string strPath = (m_folder / (strName + ".wav")).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(strPath, std::ios::binary) << wavetest::WaveBytes(w);
        return kw::Utf8ToUtf16(strPath);
    }
    std::vector<std::string> Lines() { return m_log.Of("CSceneAudioCtrl"); }

    // Members are destroyed in reverse order: m_audio goes before the line it points to, and the
    // null output outlasts both.
    wavetest::CNullSoundOutput m_nullSound;
    std::filesystem::path m_folder;
    outputtest::CLogLines m_log;
    CVacLineCtrl m_line;
    CSceneAudioCtrl m_audio;
};

} // namespace

TEST_F(SceneAudio, OnlyChannelZeroIsServedAndAFailedStandbyLogsAFailure)
{
    m_audio.m_pBoardLine = &m_line;
    m_audio.m_nChannel = 0;
    m_audio.m_bPCAudio = true;
    const std::u16string a = Sound("a");
    m_log.Clear();
    // The file itself is good, so the -1 comes from the channel number alone.
    EXPECT_EQ(m_audio.Standby(1, a.c_str()), -1);
    const std::string strPath = kw::Utf16ToUtf8(a);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0|Standby(1, " + strPath + ")", "2|Standby(1, " + strPath + ") = -1"}));
    EXPECT_TRUE(m_line.m_strSoundName[0][0].IsEmpty());
    // Refused calls answer with neutral values: 0 in general, but -1 for the playing index,
    // because 0 is a valid sound number.
    EXPECT_EQ(m_audio.Play(1, 0, 0), 0);
    EXPECT_EQ(m_audio.GetPlayingIndex(1), -1);
    EXPECT_EQ(m_audio.SetMute(1), 0);
    EXPECT_EQ(m_audio.SetVolume(1, 10), 0);
    EXPECT_EQ(m_audio.GetLength(1, 0), 0);
    EXPECT_EQ(m_audio.GetLineCount(), 1);
}

TEST_F(SceneAudio, ABoardSoundPlaysWithTheWorkstationSoundStoodByBesideIt)
{
    m_audio.m_pBoardLine = &m_line;
    m_audio.m_nChannel = 0;
    m_audio.m_bPCAudio = true;
    // The workstation's first slot is taken, so the two numbers differ.
    ASSERT_EQ(m_audio.m_PCAudio.Standby(0, Sound("other").c_str()), 0);
    m_log.Clear();
    const int n = m_audio.Standby(0, Sound("a").c_str());
    ASSERT_EQ(n, 0);
    // The two lists run in parallel: board sound 0 is paired with workstation sound 1. Standby
    // returns the board's number, and Play must translate it through the pair, which equal numbers
    // would not reveal.
    EXPECT_EQ(m_audio.m_aBoardSounds, std::vector<int32_t>{0});
    EXPECT_EQ(m_audio.m_aPCSounds, std::vector<int32_t>{1});
    EXPECT_EQ(Lines().back().substr(0, 2), "0|");
    EXPECT_EQ(m_audio.Play(0, n, 0), 1);
    EXPECT_EQ(m_line.m_nPlayingSound[0], 0);
    EXPECT_EQ(m_audio.m_PCAudio.GetPlayingIndex(0), 1);
    EXPECT_EQ(m_audio.GetNowVolume(0), 0) << "the board's level is not read";
    EXPECT_EQ(m_audio.Play(0, 5, 0), 0) << "a sound the line does not hold";
    m_audio.Stop(0);
    EXPECT_EQ(m_line.m_nPlayingSound[0], -1);
    EXPECT_EQ(m_audio.m_PCAudio.GetPlayingIndex(0), -1);

    // A board refusal takes the workstation sound back.
    const std::u16string strBad = kw::Utf8ToUtf16((m_folder / "missing.wav").string());
    // Slot 0 already holds "a"; naming the remaining slots leaves the line no room, so the next
    // Standby fails on the board side.
    for (auto& s : m_line.m_strSoundName[0]) if (s.IsEmpty()) s = u"taken";
    EXPECT_EQ(m_audio.Standby(0, Sound("b").c_str()), -1);
    // Workstation slots 0 and 1 are in use, so "b" would have been number 2; a length of 0 shows
    // that it is not left loaded.
    EXPECT_EQ(m_audio.m_PCAudio.GetLength(0, 2), 0);
    EXPECT_EQ(m_audio.m_aPCSounds.size(), 1u);
}

TEST_F(SceneAudio, ClearTakesTheSoundOffTheLineAndOutOfBothLists)
{
    m_audio.m_pBoardLine = &m_line;
    m_audio.m_nChannel = 1;   // the layer: every board call goes to line channel 1
    ASSERT_EQ(m_audio.Standby(0, Sound("a").c_str()), 0);
    ASSERT_EQ(m_audio.Standby(0, Sound("b").c_str()), 1);
    EXPECT_FALSE(m_line.m_strSoundName[1][1].IsEmpty());
    EXPECT_TRUE(m_line.m_strSoundName[0][0].IsEmpty());
    // m_bPCAudio is not set here, so -1 fills the workstation place and keeps both lists the same
    // length.
    EXPECT_EQ(m_audio.m_aPCSounds, (std::vector<int32_t>{-1, -1}));
    m_audio.Clear(0, 0);
    EXPECT_TRUE(m_line.m_strSoundName[1][0].IsEmpty());
    // Clear goes by sound number, not list position: {0, 1} becomes {1}, and "b" keeps number 1
    // although it now stands first.
    EXPECT_EQ(m_audio.m_aBoardSounds, std::vector<int32_t>{1});
    EXPECT_EQ(m_audio.m_aPCSounds, std::vector<int32_t>{-1});
    m_audio.Clear(0, 7);   // not stood by: nothing
    EXPECT_EQ(m_audio.m_aBoardSounds, std::vector<int32_t>{1});
    m_audio.ClearAll(0);
    EXPECT_TRUE(m_line.m_strSoundName[1][1].IsEmpty());
    EXPECT_TRUE(m_audio.m_aBoardSounds.empty());
    EXPECT_TRUE(m_audio.m_aPCSounds.empty());
    EXPECT_EQ(m_audio.SetVolume(0, -60), 1);
    EXPECT_FLOAT_EQ(m_line.m_fAudioGain[1], float(VolumeToGain(-60)));
    m_audio.SetEnable(0, 2);   // only exactly 1 enables the board
    EXPECT_FALSE(m_line.m_bAudioEnable[1]);
    EXPECT_EQ(m_audio.SetMute(0), 1);
    EXPECT_EQ(m_line.m_fAudioGain[1], 0.0f);
}

TEST_F(SceneAudio, WithoutABoardTheWorkstationAloneAnswers)
{
    m_audio.m_nChannel = 0;
    EXPECT_EQ(m_audio.Standby(0, Sound("a").c_str()), -1) << "neither board nor workstation";
    EXPECT_EQ(m_audio.SetVolume(0, 5), 0);
    EXPECT_EQ(m_audio.SetMute(0), 0);
    m_audio.m_bPCAudio = true;
    ASSERT_EQ(m_audio.Standby(0, Sound("a", 60).c_str()), 0);
    // 60 board frames are 96120 samples; at 48 kHz that is 2002.5 ms, reported as whole
    // milliseconds.
    EXPECT_EQ(m_audio.GetLength(0, 0), 2002);
    EXPECT_EQ(m_audio.Play(0, 0, 0), 1);
    EXPECT_EQ(m_audio.GetPlayingIndex(0), 0);
    m_audio.Clear(0, 0);
    EXPECT_TRUE(m_audio.m_aPCSounds.empty());
    EXPECT_EQ(m_audio.m_PCAudio.GetLength(0, 0), 0);
}

TEST_F(SceneAudio, WhileSkippingTheCallsOnlyWriteTheirLines)
{
    m_audio.m_pBoardLine = &m_line;
    m_audio.m_nChannel = 0;
    // Stood by before skipping starts, so that Play and Clear have a real sound they could act on.
    ASSERT_EQ(m_audio.Standby(0, Sound("a").c_str()), 0);
    m_audio.SetSkip(true);
    m_log.Clear();
    EXPECT_EQ(m_audio.Play(0, 0, 250), 0);
    m_audio.Stop(0);
    EXPECT_EQ(m_audio.SetMute(0), 0);
    EXPECT_EQ(m_audio.SetVolume(0, -10), 0);
    m_audio.SetEnable(0, 0);
    m_audio.Clear(0, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0|Play(0, 0, 250) = skip", "0|Stop(0) = skip", "0|SetMute(0) = skip",
                                                 "0|SetVolume(0, -10) = skip", "0|SetEnable(0, FALSE) = skip",
                                                 "0|Clear(0, 0) = skip"}));
    // Nothing playing, enabled and gain 1.0 is the state from before the skipped calls; a call
    // that got through would have changed one of these.
    EXPECT_EQ(m_line.m_nPlayingSound[0], -1);
    EXPECT_TRUE(m_line.m_bAudioEnable[0]);
    EXPECT_EQ(m_line.m_fAudioGain[0], 1.0f);
    EXPECT_EQ(m_audio.m_aBoardSounds, std::vector<int32_t>{0});
    m_audio.SetSkip(false);
    // The same number still plays, so the skipped Clear was dropped for good, not put off until
    // skipping ended.
    EXPECT_EQ(m_audio.Play(0, 0, 0), 1);
}
