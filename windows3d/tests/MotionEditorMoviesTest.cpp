// The motion editor's 32 movie players over roots that report the movies
// the test gives them, with small PNG sequences written here; the players
// upload on a test GL context of the share group.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "windows3d/Lumora3DMotionEditorRUi/EditorMoviePlayers.h"
#include "scene3d/Lumora3DRender2/kit/MPlayerEngene.h"
#include "scene3d/tests/MovieSourceRoot.h"

namespace {

// A root whose tree holds the given movies, playing and showing every
// movie channel.
class CMovieRoot : public CMovieSourceRoot {
public:
    void Add(int nId, const std::vector<std::string>& paths, int nDivisor = 1, int nStartDelay = 0)
    {
        AddSource(0x100 | nId, paths, 1, nDivisor, nStartDelay);
    }
};

double PlayClock(CMPlayerEngene* p) { return static_cast<CMPlayerEngene_Entity*>(p)->GetPlayClockForTest(); }

class MotionEditorMovies : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        if (!m_gl.IsValid()) GTEST_SKIP() << "no GL context";
    }
    // A sequence of n frames of 2 x 2 pixels, frame i of red i.
    std::vector<std::string> Sequence(const std::string& strName, int n)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < n; ++i) {
            const std::string strPath = m_strRoot + "/" + strName + "_" + std::to_string(i) + ".png";
            QImage image(2, 2, QImage::Format_ARGB32);
            image.fill(QColor(i, 0, 0, 255));
            EXPECT_TRUE(image.save(QString::fromStdString(strPath), "PNG"));
            paths.push_back(strPath);
        }
        return paths;
    }

    CKwGLTestContext m_gl {16, 16};
};

TEST_F(MotionEditorMovies, OneIdBindsOnePlayerAndMoviesBeyond32AreNotShown)
{
    CEditorMoviePlayers players;
    ASSERT_EQ(players.GetPlayerCount(), 32);
    for (int i = 0; i < 32; ++i) ASSERT_NE(players.GetPlayer(i), nullptr);
    const std::vector<std::string> one = Sequence("one", 2);

    CMovieRoot twice;
    twice.Add(5, one);
    twice.Add(5, one);
    EXPECT_EQ(players.BindScene(&twice), 1);
    EXPECT_EQ(players.BoundCount(), 1);
    EXPECT_EQ(players.GetEntry(0).nChannel, 5);
    EXPECT_EQ(players.GetEntry(0).pOwner, &twice);
    EXPECT_EQ(players.GetPlayer(0)->GetFrameCount(), 2);

    CMovieRoot many;
    for (int i = 1; i <= 40; ++i) many.Add(i, one);
    EXPECT_EQ(players.BindScene(&many), 1);
    EXPECT_EQ(players.BoundCount(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(players.GetEntry(i).nChannel, i + 1) << i;

    // The draw record gets the bound entries of its root only.
    DrawContext context;
    players.FillTextureTable(&twice, &context);
    EXPECT_EQ(context.aChannels[0].nChannel, -1);
    players.FillTextureTable(&many, &context);
    EXPECT_EQ(context.aChannels[31].nChannel, 32);

    CMovieRoot none;
    EXPECT_EQ(players.BindScene(&none), 0);
    EXPECT_EQ(players.BoundCount(), 0);
    EXPECT_EQ(players.BindScene(nullptr), 0);
}

TEST_F(MotionEditorMovies, AStoppedEditorBringsAPlayerOfDivisorTwoToHalfTheSceneTime)
{
    CEditorMoviePlayers players;
    CMovieRoot root;
    root.Add(9, Sequence("half", 20), 2);
    ASSERT_EQ(players.BindScene(&root), 1);
    EXPECT_FLOAT_EQ(players.GetEntry(0).fStep, 0.5f);
    CMPlayerEngene* p = players.GetPlayer(0);
    // Editor frame 15 is scene time 30.
    for (int i = 0; i < 400 && p->GetDispFrame() != 15; ++i) {
        players.KeepInStep(kMEditorPlayStopped, 15);
        p->Update(1);
    }
    EXPECT_TRUE(p->IsStopped());
    EXPECT_EQ(p->GetDispFrame(), 15);
    EXPECT_FLOAT_EQ(p->GetFraction(), 0.0f);
    players.KeepInStep(kMEditorPlayPaused, 15);
    EXPECT_FALSE(p->IsPaused());   // a stopped player cannot pause
    players.KeepInStep(kMEditorPlayPlaying, 15);
    EXPECT_TRUE(p->IsPlaying());
}

TEST_F(MotionEditorMovies, AStartDelayOfThreeLetsTheMovieAdvanceOnTheSecondTick)
{
    CEditorMoviePlayers players;
    CMovieRoot root;
    root.Add(3, Sequence("delay", 8), 1, 3);
    ASSERT_EQ(players.BindScene(&root), 1);
    CMPlayerEngene* p = players.GetPlayer(0);
    ASSERT_TRUE(p->IsPlaying());
    const double dStart = PlayClock(p);
    auto tick = [&] {
        players.StepFor(&root);
        players.StepFor(&root);
    };
    tick();
    EXPECT_EQ(PlayClock(p), dStart);
    EXPECT_EQ(players.GetEntry(0).nDelay, 1);
    tick();
    EXPECT_DOUBLE_EQ(PlayClock(p), dStart + 1.0);
    // A restart waits the delay again.
    players.RestartFor(&root);
    EXPECT_EQ(players.GetEntry(0).nDelay, 3);
    // Another root's step leaves the player alone.
    CMovieRoot other;
    players.StepFor(&other);
    EXPECT_EQ(players.GetEntry(0).nDelay, 3);
}

} // namespace
