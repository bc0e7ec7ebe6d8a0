// The renderer's movie-player channels over scene roots that report the
// movies the test gives them, with small PNG sequences the test writes;
// the players upload on a test GL context of the share group.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2PlayerFixtures.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"
#include "system/tests/HqTestMovie.h"
#include "scene3d/tests/MovieSourceRoot.h"

namespace {

// A root whose tree holds the given movie-textured effects, always playing
// and showing every movie.
class CMovieRoot : public CMovieSourceRoot {
public:
    void Add(int nId, const std::vector<std::string>& paths, int nStartDelay = 0)
    {
        AddSource(0x100 | nId, paths, 1, 0, nStartDelay);
    }
};

class R2MovieChannelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_gl.IsValid()) GTEST_SKIP() << "no GL context";
        ASSERT_NE(r.p, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(r2player::WriteSolidPng(Seq(i), 4, 4, 0xFF000000u | uint32_t(i + 1)));
        ASSERT_TRUE(r2player::WriteSolidPng(Other(), 4, 4, 0xFF00FF00u));
    }
    std::string Seq(int i) const { return (m_folder.Path() / ("s" + std::to_string(i) + ".png")).string(); }
    std::string Other() const { return (m_folder.Path() / "other.png").string(); }
    std::vector<std::string> Sequence() const { return {Seq(0), Seq(1), Seq(2)}; }
    // Channels with a non-negative id.
    int Assigned() const
    {
        int n = 0;
        for (int i = 0; i < 32; ++i) n += r.p->GetChannelIdForTest(i) >= 0;
        return n;
    }

    CKwGLTestContext m_gl {16, 16};
    lm3dtest::CTempFolder m_folder {"r2movies"};
    r2scene::CRenderer r {false};
};

TEST_F(R2MovieChannelsTest, OneMovieInTwoEffectsAndTwoScenesSharesAChannel)
{
    CMovieRoot a, b;
    a.Add(3, Sequence());
    a.Add(3, Sequence());
    a.Add(4, {Other()});
    EXPECT_EQ(r.p->setTextureHeader_MPlayer(&a, nullptr), 1);
    EXPECT_EQ(Assigned(), 2);
    EXPECT_EQ(r.p->GetChannelIdForTest(0), 3);
    EXPECT_EQ(r.p->GetChannelRootForTest(0, 0), &a);
    EXPECT_EQ(r.p->GetChannelPlayerForTest(0)->GetFrameCount(), 3);

    // The still sequence has one frame per file, so the second scene joins.
    b.Add(3, Sequence());
    EXPECT_EQ(r.p->setTextureHeader_MPlayer(&b, nullptr), 0);
    EXPECT_EQ(Assigned(), 2);
    EXPECT_EQ(r.p->GetChannelRootForTest(0, 1), &b);
    ASSERT_NE(r.p->GetPathList_RenderMoviePlayer(3), nullptr);
    EXPECT_EQ(r.p->GetPathList_RenderMoviePlayer(3)->size(), 3u);

    // Stale ids are not joined again, but queries still find them first.
    r.p->ResetIDTexLoad();
    EXPECT_EQ(r.p->setTextureHeader_MPlayer(&b, nullptr), 1);
    EXPECT_EQ(r.p->GetChannelIdForTest(0), 0x1003);
    EXPECT_EQ(r.p->GetChannelIdForTest(2), 3);
    EXPECT_EQ(r.p->GetDispFrame_RenderMoviePlayer(3), r.p->GetChannelPlayerForTest(0)->GetDispFrame());
    EXPECT_EQ(r.p->ProgressTexLoad(9), -1.0f);
}

TEST_F(R2MovieChannelsTest, AFirstWaitPlusTheFrameOffsetHoldsTheClock)
{
    CMovieRoot a;
    a.SetStartDelay(5);
    a.Add(7, Sequence(), 10);
    ASSERT_EQ(r.p->setTextureHeader_MPlayer(&a, nullptr), 1);
    CMPlayerEngene_Entity* p = r.p->GetChannelPlayerForTest(0);
    int nFirstAdvance = 0;
    for (int nFrame = 1; nFrame <= 20 && !nFirstAdvance; ++nFrame) {
        const double dBefore = p->GetPlayClockForTest();
        r.p->Play_MPlayer(&a);
        r.p->Play_MPlayer(&a);   // a second scene control's call in the same frame
        if (p->GetPlayClockForTest() != dBefore) {
            nFirstAdvance = nFrame;
            EXPECT_NEAR(p->GetPlayClockForTest() - dBefore, 1.0, 1e-9) << "one advance per frame";
        }
        r.p->ClearStepFlags_MPlayer();
    }
    EXPECT_EQ(nFirstAdvance, 16);
}

TEST_F(R2MovieChannelsTest, IdleChannelsAreFreedAndTheirPlayersClosed)
{
    CMovieRoot a;
    a.Add(5, Sequence());
    ASSERT_EQ(r.p->setTextureHeader_MPlayer(&a, nullptr), 1);
    ASSERT_NE(r.p->GetChannelPlayerForTest(0)->GetPluginForTest(), nullptr);
    // No scene control shows the root.
    r.p->destroyMesh_MPlayer();
    EXPECT_EQ(r.p->GetChannelIdForTest(0), -1);
    EXPECT_EQ(r.p->GetChannelRootForTest(0, 0), nullptr);
    EXPECT_EQ(r.p->GetChannelPlayerForTest(0)->GetPluginForTest(), nullptr);
    EXPECT_EQ(r.p->GetDispFrame_RenderMoviePlayer(5), -1);
}

TEST_F(R2MovieChannelsTest, AMovieWhoseFramesAreNotItsFilesGetsAChannelForEachScene)
{
    // One file of six frames: a second scene's clock cannot share the
    // player, whose frame count is no longer the number of files.
    const std::string strMovie = (m_folder.Path() / "clip.avi").string();
    ASSERT_TRUE(hqtest::WriteHqMovieWithCodecLibrary(
        strMovie, 8, 8, {0xFF101010u, 0xFF202020u, 0xFF303030u, 0xFF404040u, 0xFF505050u, 0xFF606060u}));
    CMovieRoot a, b;
    a.Add(6, {strMovie});
    ASSERT_EQ(r.p->setTextureHeader_MPlayer(&a, nullptr), 1);
    ASSERT_EQ(r.p->GetChannelIdForTest(0), 6);
    EXPECT_EQ(r.p->GetChannelPlayerForTest(0)->GetFrameCount(), 6);

    b.Add(6, {strMovie});
    EXPECT_EQ(r.p->setTextureHeader_MPlayer(&b, nullptr), 1);
    EXPECT_EQ(Assigned(), 2);
    EXPECT_EQ(r.p->GetChannelRootForTest(0, 1), nullptr);
    EXPECT_EQ(r.p->GetChannelIdForTest(1), 6);
    EXPECT_EQ(r.p->GetChannelRootForTest(1, 0), &b);
}

// The whole road: a scene whose 2D effect shows a ten-file PNG sequence,
// built by the scene control (which gives the movie its channel), drawn by
// the running render loop and read back by the scene control's capture.
TEST(R2MovieEndToEnd, ATwoDEffectPlaysATenFramePngSequenceInOrderInTheCapture)
{
    using namespace r2scene;
    CRenderer r(true);
    CVyr3DR2_SceneCtrl_Entry* p = r.NewScene();
    ASSERT_NE(p, nullptr);
    p->Init();
    lm3dtest::CTempFolder folder {"r2movie-e2e"};
    constexpr int kFrames = 10;
    std::vector<char16_t> table(size_t(kFrames) * 260, u'\0');
    for (int i = 0; i < kFrames; ++i) {
        // Frame i is red 20 + 20 i.
        const std::string strPath = (folder.Path() / ("f" + std::to_string(i) + ".png")).string();
        ASSERT_TRUE(r2player::WriteSolidPng(strPath, 8, 8, 0xFF000000u | uint32_t(20 + 20 * i) << 16));
        const std::u16string w = kw::Utf8ToUtf16(strPath);
        std::copy(w.begin(), w.end(), table.begin() + std::ptrdiff_t(i) * 260);
    }
    auto* pEffect = new CVyr2DEffect;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(pEffect->GetWorldMatrixPtr(), identity, sizeof identity);
    TextureSourceInfo info {};
    info.nBits = 32;
    info.nCount = kFrames;
    info.nHeight = 8;
    info.fTexRect[2] = info.fTexRect[3] = 1.0f;
    info.nDataKind = kTexKindNameBit + 9;
    info.fOpacity = 1.0f;
    info.nLoopCount = 1;
    info.nStep = 1;
    info.nEndFrame = kFrames - 1;
    info.nNearest = 1;
    ASSERT_EQ(pEffect->SetTexture(&info, table.data(), MemReleaseMode_Copy), 1);
    pEffect->SetEffectType(0, 0);
    BuildWorkRoot(p, {{0, 0, pEffect}});
    p->MakeMesh3DScene();
    p->SwapCurrentScene(0);
    p->Play3DMotion(-1);

    // The loop draws more than one frame between two captures, so each
    // change of picture may step more than one movie frame, but never
    // back and never more than the loop's frames since the last capture.
    struct SAMPLE {
        uint64_t nLoopFrame;
        int nShown;
    };
    std::vector<SAMPLE> seen;
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (int nFrame = 0; nFrame < 300 && (seen.empty() || seen.back().nShown < kFrames - 1); ++nFrame) {
        ASSERT_TRUE(r.Frame());
        const uint64_t nLoopFrame = r.p->GetFrameCount();
        ASSERT_EQ(p->DoCapture(pixels.data(), kWidth, kHeight, -1, 0), 1);
        const uint8_t* c = &pixels[4 * (size_t(kHeight / 2) * kWidth + kWidth / 2)];
        ASSERT_GE(c[2], 10) << "the effect shows no frame of the sequence";
        const int nShown = (int(c[2]) - 10) / 20;
        ASSERT_EQ(std::abs(int(c[2]) - (20 + 20 * nShown)), 0) << int(c[2]);
        if (seen.empty() || seen.back().nShown != nShown) seen.push_back({nLoopFrame, nShown});
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().nShown, kFrames - 1);
    for (size_t k = 1; k < seen.size(); ++k) {
        EXPECT_GT(seen[k].nShown, seen[k - 1].nShown);
        EXPECT_LE(uint64_t(seen[k].nShown - seen[k - 1].nShown), seen[k].nLoopFrame - seen[k - 1].nLoopFrame + 1)
            << "frame " << seen[k].nShown;
    }
    p->Release();
    r.p->ReleaseSceneCtrl(p);
}

} // namespace
