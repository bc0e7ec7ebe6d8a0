// The sound object: its take table from the sounds' lengths and delays,
// its own data saved and read back, copying paths, and playing on the
// scene's audio control (the null sound output on the virtual clock).

#include "scene3d/Lumora3DCommon/Vyr3DSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/VyrAudioCtrlPC.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/tests/Lm3dRecordBytes.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "system/tests/WaveTestSupport.h"

using kw::lumora3d::CVyrAudioCtrlPC;
using wavetest::CWave;
using Event = CKwAudioRecord::Event;

namespace {

// nMs milliseconds of 48 kHz 16-bit stereo; each frame's samples its
// number (mod 2^15).
CWave Sound(uint32_t nMs)
{
    CWave w;
    w.data = wavetest::Samples16(48 * nMs, 2, [](uint32_t i, int) { return int(i & 0x7FFF); });
    return w;
}

std::vector<std::pair<int, int>> Takes(CVyr3DObject& object)
{
    std::vector<std::pair<int, int>> out;
    CFrameGroupArray& takes = object.GetTakeList();
    for (int i = 0; i < takes.GetTakeCount(); ++i) out.emplace_back(takes.GetTake(i, 0).inTime, takes.GetTake(i, 0).outTime);
    return out;
}

std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return lm3dtest::StreamBytes(stream);
}

int LoadInto(CEditorObject& object, const std::string& bytes, int nVersion)
{
    lm3dtest::CByteStream stream(bytes);
    CString strType;
    if (!object.ReadRecordType(stream.Get(), strType) || strType != u"Object_Plain_Sound") return 0;
    return object.LoadRecord(stream.Get(), nVersion);
}

// The sound objects of the tests hang under a root with its own player.
class Vyr3DSound : public wavetest::CAudioTest {
protected:
    void SetUp() override
    {
        wavetest::CAudioTest::SetUp();
        Lm3dRegisterSoundObject();
        m_pRoot = std::make_unique<CVyr3DScene>(0, 0, nullptr);
        m_pSound = dynamic_cast<CVyr3D_Sound*>(m_pRoot->GetSoundObject());
        ASSERT_NE(m_pSound, nullptr);
    }
    void TearDown() override
    {
        m_pRoot.reset();
        wavetest::CAudioTest::TearDown();
    }
    std::unique_ptr<CVyr3DScene> m_pRoot;
    CVyr3D_Sound* m_pSound = nullptr;
};

} // namespace

TEST_F(Vyr3DSound, EveryRootHasItsSoundObjectAndItsOwnPlayer)
{
    EXPECT_STREQ(reinterpret_cast<const char*>(kw::Utf16ToUtf8(m_pSound->GetName()).c_str()), "サウンド");
    EXPECT_NE(m_pRoot->GetOwnAudioCtrl(), nullptr);
    EXPECT_EQ(m_pRoot->GetAudioCtrl(), m_pRoot->GetOwnAudioCtrl());
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    EXPECT_NE(dynamic_cast<CVyr3D_Sound*>(scene.GetRoot()->GetSoundObject()), nullptr);
}

TEST_F(Vyr3DSound, TakeTableFollowsTheSoundsLengthsAndDelays)
{
    // No sound: one entry at 0.
    m_pSound->RebuildSoundTakes();
    EXPECT_EQ(Takes(*m_pSound), (std::vector<std::pair<int, int>> {{0, 0}}));

    // One second is 61 frames; an unreadable file 1.
    const std::u16string a = Write("a.wav", Sound(1000)), c = Write("c.wav", Sound(500));
    m_pSound->SetSoundPath(0, a.c_str());
    m_pSound->SetSoundPath(2, c.c_str());
    m_pSound->SetSoundDelay(2, 10.5f);
    EXPECT_EQ(m_pSound->GetSoundLength(0), 61.0f);
    EXPECT_EQ(m_pSound->GetSoundLength(2), 31.0f);
    EXPECT_EQ(Takes(*m_pSound), (std::vector<std::pair<int, int>> {{0, 61}, {61, 61}, {61, 102}}));
    EXPECT_EQ(m_pSound->GetLastKeyTime(1, 0, 1), 102);    // 61 + 10.5 + 31, cut
    m_pSound->SetSoundPath(4, Missing().c_str());
    EXPECT_EQ(m_pSound->GetSoundLength(4), 1.0f);
    EXPECT_EQ(m_pSound->IsExistSound(4), 1);
    EXPECT_EQ(m_pSound->IsExistSound(3), 0);

    // Takes outside 0 to 98 are not there; a long path is cut.
    for (int t : {-1, 99}) {
        m_pSound->SetSoundPath(t, a.c_str());
        m_pSound->SetSoundDelay(t, 3.0f);
        char16_t sz[8] = u"x";
        EXPECT_EQ(m_pSound->GetSoundPath(t, sz, 8), 0);
        EXPECT_EQ(sz[0], u'\0');
        EXPECT_EQ(m_pSound->IsExistSound(t), 0);
        EXPECT_EQ(m_pSound->GetSoundDelay(t), 0.0f);
    }
    const std::u16string strLong(600, u'p');
    m_pSound->SetSoundPath(5, strLong.c_str());
    char16_t szBack[700];
    ASSERT_EQ(m_pSound->GetSoundPath(5, szBack, 700), 1);
    EXPECT_EQ(std::u16string(szBack), strLong.substr(0, 519));
    ASSERT_EQ(m_pSound->GetSoundPath(0, szBack, 4), 1);
    EXPECT_EQ(std::u16string(szBack), a.substr(0, 3));
}

TEST_F(Vyr3DSound, OwnDataIsTheTakeTableAfterTheBaseBlock)
{
    const std::u16string a = Write("a.wav", Sound(1000));
    m_pSound->SetSoundPath(0, a.c_str());
    m_pSound->SetSoundPath(2, u"C:\\sounds\\c.wav");
    m_pSound->SetSoundDelay(2, 7.25f);
    const std::string bytes = Saved(*m_pSound);
    // Own data: the node's block (4 bytes), the object's (284 bytes
    // without user data), then the sound's.
    int32_t nChildren = 0;
    std::memcpy(&nChildren, bytes.data() + 280, 4);
    const size_t nOwn = 284 + 8 * size_t(nChildren);
    int32_t nBase = 0, nBlock = 0;
    std::memcpy(&nBase, bytes.data() + nOwn + 4, 4);
    ASSERT_EQ(nBase, 284);
    std::memcpy(&nBlock, bytes.data() + nOwn + 4 + 284, 4);
    EXPECT_EQ(nBlock, 110092);
    uint64_t nOwnLength = 0;
    std::memcpy(&nOwnLength, bytes.data() + 136, 8);
    EXPECT_EQ(nOwnLength, 4u + 284u + 110092u);
    LM3D_SOUND_TAKE take2;
    std::memcpy(&take2, bytes.data() + nOwn + 4 + 284 + 4 + 2 * 1112, sizeof take2);
    EXPECT_EQ(std::u16string(take2.szPath), u"C:\\sounds\\c.wav");
    EXPECT_EQ(take2.fDelay, 7.25f);

    CVyr3D_Sound loaded;
    ASSERT_EQ(LoadInto(loaded, bytes, 8), 1);
    for (int t : {0, 1, 2}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(std::memcmp(&loaded.GetTakeEntry(t), &m_pSound->GetTakeEntry(t), sizeof(LM3D_SOUND_TAKE)), 0);
    }
    const std::string again = Saved(loaded);
    EXPECT_EQ(again.substr(nOwn, 4 + 284 + 110092) == bytes.substr(nOwn, 4 + 284 + 110092), true);

    // A file of version 3 has no take table: the sound's bytes are not read.
    CVyr3D_Sound old;
    old.SetSoundPath(1, u"C:\\old.wav");
    const lm3dtest::CBytes own = lm3dtest::CBytes().I32(240).Zeros(240).I32(0).Raw(bytes.data() + nOwn, 600);
    const lm3dtest::CBytes record = lm3dtest::Record(u"Object_Plain_Sound", 9000, 1, u"s", {}, own);
    ASSERT_EQ(LoadInto(old, record.Str(), 3), 1);
    for (int t = 0; t < CVyr3D_Sound::kTakes; ++t) ASSERT_EQ(old.IsExistSound(t), 0) << t;

    // A block too short for the table leaves it empty; a path without its
    // end is ended inside its field.
    CVyr3D_Sound cut;
    const lm3dtest::CBytes shortOwn = lm3dtest::CBytes().Raw(bytes.data() + nOwn, 4 + 284).I32(8).Raw("xxxx", 4);
    ASSERT_EQ(LoadInto(cut, lm3dtest::Record(u"Object_Plain_Sound", 9001, 1, u"s", {}, shortOwn).Str(), 8), 1);
    EXPECT_EQ(cut.IsExistSound(0), 0);

    std::string unended = bytes;
    std::fill_n(unended.begin() + std::ptrdiff_t(nOwn + 4 + 284 + 4), 1040, 'a');
    CVyr3D_Sound longPath;
    ASSERT_EQ(LoadInto(longPath, unended, 8), 1);
    EXPECT_EQ(std::char_traits<char16_t>::length(longPath.GetTakeEntry(0).szPath), 519u);
}

TEST_F(Vyr3DSound, CopySoundsFillsTakesWithoutAPathAndKeepsTheDelays)
{
    const std::u16string a = Write("a.wav", Sound(1000)), b = Write("b.wav", Sound(500));
    CVyr3D_Sound other;
    other.SetSoundPath(0, b.c_str());
    other.SetSoundPath(1, b.c_str());
    other.SetSoundDelay(1, 30.0f);
    m_pSound->SetSoundPath(0, a.c_str());
    m_pSound->SetSoundDelay(1, 4.0f);
    EXPECT_EQ(m_pSound->CopySounds(&other, 0), 1);
    char16_t sz[600];
    m_pSound->GetSoundPath(0, sz, 600);
    EXPECT_EQ(std::u16string(sz), a);
    m_pSound->GetSoundPath(1, sz, 600);
    EXPECT_EQ(std::u16string(sz), b);
    EXPECT_EQ(m_pSound->GetSoundDelay(1), 4.0f);
    EXPECT_EQ(m_pSound->GetSoundLength(1), 31.0f);
    // Empty takes copied onto empty ones stay as they were.
    EXPECT_EQ(m_pSound->GetSoundLength(2), 0.0f);
    EXPECT_EQ(Takes(*m_pSound), (std::vector<std::pair<int, int>> {{0, 61}, {61, 96}}));

    EXPECT_EQ(m_pSound->CopySounds(&other, 1), 1);
    m_pSound->GetSoundPath(0, sz, 600);
    EXPECT_EQ(std::u16string(sz), b);

    // Through the root's seam: the roots' sound objects.
    CVyr3DScene second(0, 0, nullptr);
    EXPECT_EQ(second.TakeSoundFrom(m_pRoot.get()), 1);
    EXPECT_EQ(dynamic_cast<CVyr3D_Sound*>(second.GetSoundObject())->IsExistSound(1), 1);
}

TEST_F(Vyr3DSound, PlaysTheCurrentTakePausesOnAStillFrameAndResumesWhereTheFrameIs)
{
    ASSERT_EQ(m_pSound->GetChannel(), 0);
    const CWave w = Sound(1000);
    m_pSound->SetSoundPath(0, Write("a.wav", w).c_str());
    ASSERT_EQ(m_pSound->GetAudioEntry(0), -1);
    // Making the meshes loads the sounds onto the control in use.
    ASSERT_EQ(m_pSound->MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_EQ(m_pSound->GetAudioEntry(0), 0);
    auto* pAudio = static_cast<CVyrAudioCtrl*>(m_pRoot->GetOwnAudioCtrl());

    // Stopped: nothing plays.
    m_pSound->SetTime(10.0f, 0);
    EXPECT_EQ(m_pSound->UpdateSoundPlay(1), 1);
    EXPECT_EQ(Count(Event::kOpen), 0);

    m_pSound->Play(0);
    m_pSound->UpdateSoundPlay(1);    // frame 10: 166 ms in
    ASSERT_EQ(Writes().size(), 1u);
    const size_t nAt166 = (166 * 192 + 2) / 4 * 4;
    EXPECT_EQ(Writes()[0], std::vector<uint8_t>(w.data.begin() + std::ptrdiff_t(nAt166), w.data.end()));
    // The frame stands: the fourth still call after the first pauses.
    for (int i = 0; i < 4; ++i) m_pSound->UpdateSoundPlay(1);
    EXPECT_EQ(pAudio->GetPlayingIndex(0), 0);
    m_pSound->UpdateSoundPlay(1);
    EXPECT_EQ(pAudio->GetPlayingIndex(0), -1);
    EXPECT_EQ(Count(Event::kClose), 1);
    // With the sound switch off the still count stays: no resume.
    m_pSound->SetTime(20.0f, 0);
    m_pSound->UpdateSoundPlay(0);
    EXPECT_EQ(Writes().size(), 1u);
    // Moving again: the count is reset on this call, the sound resumes on
    // the next at the frame's millisecond.
    m_pSound->UpdateSoundPlay(1);
    EXPECT_EQ(Writes().size(), 1u);
    m_pSound->SetTime(21.0f, 0);
    m_pSound->UpdateSoundPlay(1);
    ASSERT_EQ(Writes().size(), 2u);
    const size_t nAt350 = (350 * 192 + 2) / 4 * 4;
    EXPECT_EQ(Writes()[1].size(), w.data.size() - nAt350);

    // Past the sound's end the take's sound stops; stopping the object
    // stops it too.
    m_pSound->SetTime(70.0f, 0);
    m_pSound->UpdateSoundPlay(1);
    EXPECT_EQ(pAudio->GetPlayingIndex(0), -1);
    m_pSound->SetTime(30.0f, 0);
    m_pSound->UpdateSoundPlay(1);
    EXPECT_EQ(pAudio->GetPlayingIndex(0), 0);
    m_pSound->Stop(0);
    EXPECT_EQ(pAudio->GetPlayingIndex(0), -1);
}

TEST_F(Vyr3DSound, OnlyTheCurrentTakeStartsAndLaterTakesCountTheirGaps)
{
    // Take 0 silent (no file), take 1 a second from frame 0 + 1 + 5.
    m_pSound->SetSoundPath(1, Write("b.wav", Sound(1000)).c_str());
    m_pSound->SetSoundDelay(1, 5.0f);
    m_pSound->ReloadSounds();
    m_pSound->Play(0);
    m_pSound->SetTime(12.0f, 0);
    m_pSound->UpdateSoundPlay(1);
    EXPECT_EQ(Count(Event::kOpen), 0);    // take 1 is not the current take
    m_pSound->SelectTake(1, 0);
    m_pSound->SetTime(12.0f, 0);
    m_pSound->UpdateSoundPlay(1);
    ASSERT_EQ(Writes().size(), 1u);
    // p = 0 + 1 (take 0) + 5: 6 frames in is 100 ms.
    EXPECT_EQ(Writes()[0].size(), 192000u - 100u * 192u);
}

TEST_F(Vyr3DSound, ClearSoundsClearsTheRootsOwnPlayerAndTheDumpNamesTheTakes)
{
    const std::u16string a = Write("a.wav", Sound(100));
    m_pSound->SetSoundPath(3, a.c_str());
    CVyrAudioCtrlPC other;
    m_pRoot->SetAudioCtrl(static_cast<CVyrAudioCtrl*>(&other));
    m_pSound->ReloadSounds();
    EXPECT_EQ(other.GetLength(0, 0), 100);
    auto* pOwn = static_cast<CVyrAudioCtrl*>(m_pRoot->GetOwnAudioCtrl());
    ASSERT_EQ(pOwn->Standby(0, a.c_str()), 0);
    EXPECT_EQ(m_pSound->DestroyMesh(), 1);
    // The thread's slot keeps its last line.
    if (LM3D_STATE_BOARD* pBoard = Lm3dTraceBoard().GetBoard()) {
        const std::u16string strLine =
            u"end CVyr3D_Sound::DestroyMesh Name:サウンド, ID:" + kw::Utf8ToUtf16(std::to_string(m_pSound->GetID()));
        bool bSeen = false;
        for (const auto& slot : pBoard->szMessage) bSeen = bSeen || std::u16string(slot) == strLine;
        EXPECT_TRUE(bSeen);
    }
    EXPECT_EQ(pOwn->GetLength(0, 0), 0);
    EXPECT_EQ(other.GetLength(0, 0), 100);
    m_pRoot->SetAudioCtrl(m_pRoot->GetOwnAudioCtrl());

    CString strText;
    m_pSound->DumpOwnInfo(strText, CString(u"\t"));
    EXPECT_EQ(std::u16string(strText.GetString()), u"\tno:003, Path:" + a + u"\n");
}
