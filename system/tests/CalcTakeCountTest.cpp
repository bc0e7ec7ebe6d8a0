/*
 * Checks the number of takes counted for a caption from its slide, anime, movie, layer and 3D
 * data. The fixture builds small binary files under a temporary root, and the tests compare the
 * counts read from them with figures worked out by hand. Tests that pass a filled event record or
 * ready layer entries need no files. The 3D test installs a fake renderer through a global hook
 * and has to take it out again before it ends.
 */
#include "system/base/CalcTakeCount.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"

namespace {

// Names are appended straight to this folder, so its closing separator has to stay.
const CString kFolder = u"D:\\Cap\\";

class CCalcTakeCountTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // The tests ask for missing files on purpose, so retries are turned off while they run.
        CVyrFiles::SetRetry(0, 0);
        std::filesystem::create_directories(kw::MapPath(kFolder));
    }
    void TearDown() override
    {
        // The retry setting is static in CVyrFiles and outlasts the fixture, so it is put back for
        // later tests in the same process.
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    // An existing file is replaced, which the layer test uses to change its step. The stream
    // closes on return, so the file is complete when the caller reads it.
    static void WriteBytes(const CString& strName, const void* p, size_t cb)
    {
        std::ofstream f(kw::MapPath(kFolder + strName), std::ios::binary);
        f.write(static_cast<const char*>(p), static_cast<std::streamsize>(cb));
    }
    // Lays the file out as a 4-byte count followed by the records, with everything but
    // ExternalCtrl zero. The list 0,1,0,1,1 gives a count of 5 and 4 + 5 * sizeof(VYR_SLIDE_INFO)
    // bytes.
    static void WriteSlides(const CString& strName, const std::vector<int>& externalCtrl)
    {
        std::vector<char> bytes(4 + externalCtrl.size() * sizeof(VYR_SLIDE_INFO));
        const int32_t n = static_cast<int32_t>(externalCtrl.size());
        std::memcpy(bytes.data(), &n, 4);
        for (size_t i = 0; i < externalCtrl.size(); ++i) {
            VYR_SLIDE_INFO s {};
            s.ExternalCtrl = externalCtrl[i];
            std::memcpy(bytes.data() + 4 + i * sizeof(s), &s, sizeof(s));
        }
        WriteBytes(strName + u".SLD", bytes.data(), bytes.size());
    }
    // The layout is -1 in the first 4 bytes, 260 zero bytes, the record count at offset 264 and
    // the records from offset 268. The vector starts out zeroed, which fills the gap.
    static void WriteAnime(const CString& strName, const std::vector<int>& loopCounts)
    {
        std::vector<char> bytes(4 + 260 + 4 + loopCounts.size() * sizeof(VYR_ANIME_INFO));
        const int32_t nMarker = -1, n = static_cast<int32_t>(loopCounts.size());
        std::memcpy(bytes.data(), &nMarker, 4);
        std::memcpy(bytes.data() + 264, &n, 4);
        for (size_t i = 0; i < loopCounts.size(); ++i) {
            VYR_ANIME_INFO a {};
            a.LoopCnt = loopCounts[i];
            std::memcpy(bytes.data() + 268 + i * sizeof(a), &a, sizeof(a));
        }
        WriteBytes(strName + u".AND", bytes.data(), bytes.size());
    }
    // The name is copied without a terminator and without a length check: the zeroed record
    // supplies the end, so the name must be shorter than FileName. TakeCount and OutTakeCount stay
    // 0, so a count above that comes from elsewhere than these fields.
    static VYR_EVENT_INFO_W Event(const char16_t* pszFile, int nIn, int nOut)
    {
        VYR_EVENT_INFO_W e;
        std::memset(&e, 0, sizeof(e));
        std::u16string_view v(pszFile);
        std::copy(v.begin(), v.end(), e.FileName);
        e.InEffect.Type = nIn;
        e.OutEffect.Type = nOut;
        return e;
    }
};

// A renderer whose scene has nTakes takes of nFrames frames each; with
// nTakes 0 the motion never ends.
class CFakeRender final : public CLumora3DRender {
public:
    // The scenario is static because the code under test creates the renderer itself and a test
    // has no object to configure. Set it before the call that counts.
    static inline int s_nTakes = 3, s_nFrames = 4, s_nAlive = 0;
    static inline bool s_bStill = false, s_bLoad = true;
    static inline RenderCreateInfo s_param {};

    int Init() override { return 1; }
    void SetMode_RequestDraw(int) override {}
    void SetMode_RequestStep(int) override {}
    int Load3DScene(const char16_t*) override { return s_bLoad; }
    int Remove3DScene(int) override { return 1; }
    int Play() override { return 1; }
    int Pause() override { return 1; }
    int Play3DMotion(int) override { return 1; }
    int Pause3DMotion(int) override { return 1; }
    // A take starts the next motion at frame 0, so CheckEnd3DMotion answers no again until
    // s_nFrames more frames have been stepped.
    int Take3DMotion(int) override { ++m_nTake, m_nFrame = 0; return 1; }
    int CheckEnd3DMotion(int) override { return s_nTakes > 0 && m_nFrame >= s_nFrames; }
    // Takes are numbered from 0: with three takes the scene is at its last one when m_nTake
    // reaches 2.
    int CheckEnd3DSceneMotion(int) override { return s_nTakes > 0 && m_nTake >= s_nTakes - 1; }
    int CheckStillEnd3DMotion(int) override { return s_bStill; }
    void StepMotionFrame(int n) override { m_nFrame += n; }

    static CLumora3DRender* Create(const RenderCreateInfo* p)
    {
        // Copied, so that a test can still check the parameters after the renderer has been
        // released.
        s_param = *p;
        ++s_nAlive;
        return new CFakeRender;
    }
    static int Release(CLumora3DRender* p)
    {
        --s_nAlive;
        delete p;
        return 1;
    }

private:
    int m_nTake = 0, m_nFrame = 0;
};

} // namespace

TEST(CalcTakeCount, AfterTake)
{
    // The result is one less than the count, but 0 stays 0 and -1 is handed back as it is.
    const int cases[][2] = {{3, 2}, {1, 0}, {0, 0}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(CCalcTakeCount::GetAfterTake(c[0]), c[1]) << c[0];
}

TEST_F(CCalcTakeCountTest, SlideAnimeAndMovieFiles)
{
    // Both slide lists in these tests fit one rule: one take, plus one for each 1 that is not in
    // the last record. Here that is 1 + 2 = 3.
    WriteSlides(u"S", {0, 1, 0, 1, 1});
    EXPECT_EQ(CCalcTakeCount::CalcSlideTakeCount(kFolder, u"S", 1), 3);
    // For a missing slide file the last argument decides the answer: 1 gives 0 takes and 0 gives
    // one take.
    EXPECT_EQ(CCalcTakeCount::CalcSlideTakeCount(kFolder, u"Missing", 1), 0);
    EXPECT_EQ(CCalcTakeCount::CalcSlideTakeCount(kFolder, u"Missing", 0), 1);

    // The loop count of 0 between the two others costs the extra take: 5,0,3 gives 2, while 5,3
    // plays through on one.
    WriteAnime(u"A", {5, 0, 3});
    WriteAnime(u"B", {5, 3});
    EXPECT_EQ(CCalcTakeCount::CalcAnimeTakeCount(kFolder, u"A"), 2);
    EXPECT_EQ(CCalcTakeCount::CalcAnimeTakeCount(kFolder, u"B"), 1);
    EXPECT_EQ(CCalcTakeCount::CalcAnimeTakeCount(kFolder, u"Missing"), 0);

    // The two movie files differ just in the third argument: 3 counts one take, 0 counts two.
    ASSERT_EQ(CVyrFiles::SaveMovieInfo(kFolder + u"M.LIK", u"D:\\m.mov", 3, 0), 1);
    ASSERT_EQ(CVyrFiles::SaveMovieInfo(kFolder + u"N.LIK", u"D:\\m.mov", 0, 0), 1);
    EXPECT_EQ(CCalcTakeCount::CalcMovieTakeCount(kFolder, u"M"), 1);
    EXPECT_EQ(CCalcTakeCount::CalcMovieTakeCount(kFolder, u"N"), 2);
    // The extension chooses the way of counting. With .lik the answer is the movie count of N, and
    // .zoom counts one although no file X was written.
    EXPECT_EQ(CCalcTakeCount::CalcActionTakeCount(kFolder, u"N", u".lik"), 2);
    EXPECT_EQ(CCalcTakeCount::CalcActionTakeCount(kFolder, u"X", u".zoom"), 1);
    EXPECT_EQ(CCalcTakeCount::CalcActionTakeCount(kFolder, u"X", u".qvo"), 0);
}

TEST(CalcTakeCount, EventInfoWithoutFiles)
{
    // A wipe in and a wipe out count one take each, and adjust takes one off, so 2 becomes 1 and 1
    // becomes 0. Direct play 1 and 2 both end at one take in spite of adjust. Slides add the
    // record's two counts, 4 + 2 = 6; the roll uses TakeCount, 5; the layer file with in effect 3
    // ignores its 9.
    const struct { const char* what; const char16_t* file; int in, out, adjust, direct, takes, outTakes, result; } cases[] = {
        {"wipe in, no out", u"A001.TGA", 2, 0, 0, 0, 0, 0, 1},
        {"wipe in, wipe out", u"A001.TGA", 2, 3, 0, 0, 0, 0, 2},
        {"adjusted, no out", u"A001.TGA", 2, 0, 1, 0, 0, 0, 0},
        {"adjusted, wipe out", u"A001.TGA", 2, 3, 1, 0, 0, 0, 1},
        {"direct play 1 keeps one", u"A001.TGA", 0, 0, 1, 1, 0, 0, 1},
        {"direct play 2 leaves it", u"A001.TGA", 2, 0, 1, 2, 0, 0, 1},
        {"slides from the record", u"A001.tga", 6, 6, 0, 0, 4, 2, 6},
        {"unknown in effect", u"A001.TGA", 1, 0, 0, 0, 0, 0, 0},
        {"roll from the record", u"A001.SCD", 0, 0, 0, 0, 5, 0, 5},
        {"layer file without type 12 is a still", u"A001.lay", 3, 0, 0, 0, 9, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VYR_EVENT_INFO_W e;
        std::memset(&e, 0, sizeof(e));
        std::u16string_view v(c.file);
        std::copy(v.begin(), v.end(), e.FileName);
        e.InEffect.Type = c.in;
        e.OutEffect.Type = c.out;
        e.DirectPlay = c.direct;
        e.TakeCount = c.takes;
        e.OutTakeCount = c.outTakes;
        // With the third argument 0 no path is needed and the two outputs must stay as they were;
        // -7 is a value that no row expects as a count, so a write would show.
        int nIn = -7, nOut = -7;
        EXPECT_EQ(CCalcTakeCount::CalcEventInfoTakeCount(&e, c.adjust, 0, nullptr, nIn, nOut), c.result);
        EXPECT_EQ(nIn, -7);
        EXPECT_EQ(nOut, -7);
    }
}

TEST(CalcTakeCount, FileClassEntryTakesEitherRecordForm)
{
    VYR_EVENT_INFO_W wide;
    std::memset(&wide, 0, sizeof(wide));
    std::u16string_view v(u"A001.TGA");
    std::copy(v.begin(), v.end(), wide.FileName);
    wide.InEffect.Type = 2;
    wide.OutEffect.Type = 3;
    VYR_EVENT_INFO ansi;
    // The narrow record is not cleared first, so what the counts below read from it has to come
    // from this conversion. The overload is picked by the pointer type.
    CVyrFiles::WCtoMBEventInfo(&wide, &ansi);
    EXPECT_EQ(CVyrFiles::CalcEventInfoTakeCount(&wide, 0), 2);
    EXPECT_EQ(CVyrFiles::CalcEventInfoTakeCount(&ansi, 0), 2);
    EXPECT_EQ(CVyrFiles::CalcEventInfoTakeCount(&ansi, 1), 1);
}

TEST_F(CCalcTakeCountTest, EventInfoReadsTheCaptionsSlides)
{
    // The slide file lies in the folder of the A001.dat path passed below. Its list 1,1,0 counts 1
    // + 2 = 3 in takes, and the absent out slides bring the sum to 4.
    WriteSlides(u"CptEvIn", {1, 1, 0});
    VYR_EVENT_INFO_W e = Event(u"A001.TGA", 6, 6);
    int nIn = 0, nOut = 0;
    // No out-slide file counts one take.
    EXPECT_EQ(CCalcTakeCount::CalcEventInfoTakeCount(&e, 0, 1, kFolder + u"A001.dat", nIn, nOut), 4);
    EXPECT_EQ(nIn, 3);
    EXPECT_EQ(nOut, 1);
}

TEST_F(CCalcTakeCountTest, LayerStepsReplayThePlanes)
{
    // The file is a plain memory image of this structure, with one step on plane 1 alone; plane 2
    // keeps layer number 0 and so has no layer.
    VYR_LAYER_INFO lay {};
    lay.LayerStepSize = 1;
    lay.LayerCount = 1;
    lay.Step[0].TakeType = 1;
    lay.Step[0].Plane1LayerNo = 1;
    lay.Step[0].Plane1StartState = 0;
    lay.Step[0].Plane1EndState = 4;
    WriteBytes(u"CptEvLay.lay", &lay, sizeof(lay));
    // Layer numbers in a step start at 1 while the file names start at 00, so layer 1 of the step
    // is described by Lay00.DAT.
    VYR_EVENT_INFO_W still = Event(u"Lay00.TGA", 0, 0);
    ASSERT_EQ(CVyrFiles::SaveEventInfo(kFolder + u"Lay00.DAT", &still), 1);

    // The first take and the step's take; plane 1 goes 0, 2, 1, 4.
    CCalcTakeCountLayer layer;
    ASSERT_EQ(layer.LoadFiles(kFolder), 1);
    EXPECT_EQ(layer.TopStart(), 2);
    EXPECT_EQ(layer.m_nState[0], 4);
    EXPECT_EQ(layer.m_nStepCount[0], 1);

    // Reached through the event record of a layer caption (in effect 12).
    VYR_EVENT_INFO_W e = Event(u"A001.lay", 12, 0);
    int nIn = 0, nOut = 0;
    EXPECT_EQ(CCalcTakeCount::CalcEventInfoTakeCount(&e, 0, 1, kFolder + u"A001.dat", nIn, nOut), 2);
    EXPECT_EQ(nIn, 2);

    // An end state no transition reaches ends the step instead of hanging.
    lay.Step[0].Plane1EndState = 9;
    WriteBytes(u"CptEvLay.lay", &lay, sizeof(lay));
    EXPECT_EQ(CCalcTakeCount::CalcLayerTakeCount(kFolder), 2);
    // A folder without a layer file counts 0, not the one take that a layer caption would start
    // with.
    EXPECT_EQ(CCalcTakeCount::CalcLayerTakeCount(u"D:\\Nowhere\\"), 0);
}

// Both planes in one step. Layers: 1 slides in and out once, 2 a still,
// 3 a movie, 4 (the last) slides in once and then animates. Each row starts
// the planes in given states and runs the step to its end states; the
// expected figures follow the plane transitions and the pair rule by hand.
TEST(CalcTakeCount, TwoPlaneStepsFollowThePairRule)
{
    // Fills an entry as if its files had been read: effect types 6 go with slide counts and 2 with
    // a plain wipe in these rows. The rest of the entry is zero.
    auto entry = [](int nIn, int nInSlide, int nOut, int nOutSlide, int nAnime, int nMovie) {
        CCalcTakeCountLayer::LAYER_ENTRY e {};
        e.EventInfo.InEffect.Type = nIn;
        e.EventInfo.OutEffect.Type = nOut;
        e.nInSlideCount = nInSlide;
        e.nOutSlideCount = nOutSlide;
        e.nAnimeCount = nAnime;
        e.nMovieCount = nMovie;
        return e;
    };
    // In the pairs the first value belongs to plane 1 and the second to plane 2. The first line of
    // fields is the input, with startStep last; the second line is what the loop must leave
    // behind.
    const struct {
        const char* what;
        int layer[2], start[2], end[2], startStep[2];
        // Row "2/0, 2/1 then 1/0" in numbers: plane 1 stays in state 4 for two rounds and costs a
        // take in each, while plane 2 goes 0, 2, 1. In the third round plane 1 finishes in 3 and
        // plane 2 moves on to 4. Its end state 2 was met in the first round, so a plane can finish
        // past its end state while the other still runs.
        int count, state[2], stepCount[2], layerAfter[2];
    } cases[] = {
        {"0/0 advances both", {2, 3}, {0, 0}, {2, 2}, {0, 0}, 0, {2, 2}, {0, 0}, {2, 3}},
        {"1/1 finishes both", {2, 3}, {2, 2}, {1, 1}, {0, 0}, 0, {1, 1}, {0, 0}, {2, 3}},
        {"0/1 advances 1, finishes 2", {2, 2}, {0, 2}, {2, 1}, {0, 0}, 0, {2, 1}, {0, 0}, {2, 2}},
        {"2/0, 2/1 then 1/0", {1, 2}, {4, 0}, {3, 2}, {0, 0}, 2, {3, 4}, {2, 1}, {1, 2}},
        {"0/2, 1/2 then 0/1", {2, 1}, {0, 4}, {2, 3}, {0, 0}, 2, {4, 3}, {1, 2}, {2, 1}},
        {"2/2 counts once per round", {1, 1}, {4, 4}, {3, 3}, {0, 0}, 2, {3, 3}, {2, 2}, {1, 1}},
        {"3/3 counts the movie of plane 2", {2, 3}, {4, 4}, {3, 3}, {0, 0}, 1, {3, 3}, {0, 0}, {2, 3}},
        {"3/3 with nothing to play counts none", {2, 2}, {4, 4}, {3, 3}, {0, 0}, 0, {3, 3}, {0, 0}, {2, 2}},
        {"0/3 waits for plane 1, then 3/3", {2, 3}, {1, 4}, {3, 3}, {0, 0}, 1, {3, 3}, {1, 0}, {2, 3}},
        {"3/0 waits for plane 2, then 3/3", {3, 2}, {4, 1}, {3, 3}, {0, 0}, 1, {3, 3}, {0, 1}, {3, 2}},
        {"1/3 then 0/3 then 3/3", {2, 3}, {2, 4}, {1, 3}, {0, 0}, 1, {3, 3}, {1, 0}, {2, 3}},
        {"3/1 then 3/0 then 3/3", {3, 2}, {4, 2}, {3, 1}, {0, 0}, 1, {3, 3}, {0, 1}, {3, 2}},
        {"2/3 until the last layer animates", {4, 3}, {4, 4}, {3, 3}, {0, 0}, 3, {3, 3}, {2, 0}, {4, 3}},
        {"3/2 with plane 2 on the last layer", {3, 4}, {4, 4}, {3, 3}, {0, 0}, 3, {3, 3}, {0, 2}, {3, 4}},
        {"both finished return to rest", {2, 2}, {7, 7}, {6, 6}, {5, 5}, 0, {0, 0}, {0, 0}, {0, 0}},
        {"a layer past the last takes no part", {5, 4}, {0, 0}, {2, 2}, {0, 0}, 0, {0, 2}, {0, 0}, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCalcTakeCountLayer layer;
        // The position in this list plus one is the layer number used in the rows. Adding a layer
        // would change which one is last, and with it the rows for layer 4 and for layer 5, which
        // lies past the end.
        layer.m_arrLayer = {entry(6, 1, 6, 1, 0, 0), entry(2, 0, 0, 0, 0, 0), entry(2, 0, 0, 0, 0, 1),
                            entry(6, 1, 0, 0, 1, 0)};
        VYR_LAYER_STEP_INFO step {};
        step.Plane1LayerNo = c.layer[0];
        step.Plane2LayerNo = c.layer[1];
        step.Plane1EndState = c.end[0];
        step.Plane2EndState = c.end[1];
        for (int p = 0; p < 2; ++p) {
            layer.m_nState[p] = c.start[p];
            layer.m_nStepCount[p] = c.startStep[p];
            // Cleared so that layerAfter shows what the loop itself stored. It takes the numbers
            // from the step, except for a plane that returns to rest or whose layer does not
            // exist; those end with 0.
            layer.m_nLayerNo[p] = 0;
        }
        int nCount = 0;
        // The loop starts from the planes' members and adds to nCount, which is why the step's
        // start states can be left at zero.
        layer.StepEffectLoop(step, nCount);
        EXPECT_EQ(nCount, c.count);
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p + 1);
            EXPECT_EQ(layer.m_nState[p], c.state[p]);
            EXPECT_EQ(layer.m_nStepCount[p], c.stepCount[p]);
            EXPECT_EQ(layer.m_nLayerNo[p], c.layerAfter[p]);
        }
    }
}

TEST_F(CCalcTakeCountTest, ThreeDScenePlayedInItsOwnRenderer)
{
    // This has to run before the fake library is installed, since without a library the answer is
    // 0.
    EXPECT_EQ(CCalcTakeCount::Calc3DTakeCount(kFolder, u"A001"), 0); // no render library
    KwSetLumora3DRenderLibrary(&CFakeRender::Create, &CFakeRender::Release);
    // A scene still moving after its last take needs one more take to end it, hence 4 instead of
    // 3. A motion without an end must give 0 and return, not step for good.
    const struct { const char* what; int takes; bool still, load; int result; } cases[] = {
        {"three takes, still at the end", 3, true, true, 3},
        {"three takes, moving at the end", 3, false, true, 4},
        {"scene fails to load", 3, true, false, 0},
        {"motion never ends", 0, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeRender::s_nTakes = c.takes;
        CFakeRender::s_bStill = c.still;
        CFakeRender::s_bLoad = c.load;
        EXPECT_EQ(CCalcTakeCount::Calc3DTakeCount(kFolder, u"A001"), c.result);
        // The renderer has to be released on the failing paths too, including the scene that does
        // not load.
        EXPECT_EQ(CFakeRender::s_nAlive, 0);
        EXPECT_FLOAT_EQ(CFakeRender::s_param.aspect, 1.7777778f);
        EXPECT_EQ(CFakeRender::s_param.vramLimiter, 248832000);
    }
    // The library hook is global; left in place, it would change the result for later tests that
    // expect no renderer.
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
}
