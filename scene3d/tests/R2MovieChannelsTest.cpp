// The renderer's movie-player channels over scene roots that report the
// movies the test gives them, with small PNG sequences the test writes;
// the players upload on a test GL context of the share group.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2PlayerFixtures.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"

namespace {

// A root whose tree holds the given movie-textured effects, always playing
// and showing every movie.
class CMovieRoot : public CVyr3DScene {
public:
    CMovieRoot() : CVyr3DScene(0, 0, nullptr) {}
    void Add(int nId, const std::vector<std::string>& paths, int nStartDelay = 0)
    {
        MOVIE m;
        std::memset(static_cast<VYR3D_TEXTURE_HEADER*>(&m.info), 0, sizeof(VYR3D_TEXTURE_HEADER));
        m.info.nCount = static_cast<int32_t>(paths.size());
        m.info.nLoopCount = 1;
        m.info.nDataKind = 0x100 | nId;
        m.info.nStartDelay = nStartDelay;
        m.table.assign(paths.size() * 260, u'\0');
        for (size_t k = 0; k < paths.size(); ++k) {
            const std::u16string w = kw::Utf8ToUtf16(paths[k]);
            std::copy(w.begin(), w.end(), m.table.begin() + static_cast<std::ptrdiff_t>(k * 260));
        }
        m_movies.push_back(std::move(m));
    }
    int CollectTextureSourcesAll(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex) override
    {
        for (MOVIE& m : m_movies) {
            if (*pIndex < 0) return 0;
            pRecords[*pIndex] = m.info;
            pPointers[*pIndex] = m.table.data();
            --*pIndex;
        }
        return 1;
    }
    int IsPlaying() override { return 1; }
    int AnyChildAtGoTake(int32_t) override { return 1; }

private:
    struct MOVIE {
        TextureSourceInfo info;
        std::vector<char16_t> table;
    };
    std::vector<MOVIE> m_movies;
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

} // namespace
