// The engine's on-air stage: its refusals and status moves, the effect
// set-up, the play of each caption kind with takes, pauses and cancels
// (traced through a scripted window output on the output thread), the
// deferred puts, the file-length rule, the exclusion of the status lock,
// and a slide caption played into files on the software renderer.

#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "raster/ImgFile.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/playout/KwVideoLayer.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/KwVideoScriptOutput.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using V = CKwVideo;
using outputtest::CLogLines;
using namespace kwvideotest;

// Drives the engine against a window output that follows a script: the tests load a caption, set
// it on air, play it and give takes, while the script answers the handler's calls, records them,
// counts frames and can stop the handler at a chosen one. Test thread and output thread share the
// play record, its take and the event, so the script is given the engine's own pointers. A caption
// goes through Load, OASet, OAEffectSet and OAPlay, and OAClear makes room for the next. A
// handler's end result is read by waiting for idle and then asking OACheckStatus. The last test
// swaps the script for the software renderer and checks the written pictures.
class KwVideoOnAir : public ::testing::Test {
protected:
    // The motion value is static in the render class and would carry over from an earlier test, so
    // it goes back to 0 first. The output must be open and know the engine's take and event before
    // Attach hands it to the engine.
    void SetUp() override
    {
        CMotionRender::s_nMotion = 0;
        m_picture.ClearCol(0xFF112233);
        KwSetLumora3DRenderLibrary(&CMotionRender::Create, &CMotionRender::Release);
        m_pOut = new CScriptOutput(m_video.LogLevel(), m_video.LogFlush());
        ASSERT_EQ(m_pOut->Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
        m_pOut->pTake = &m_video.Play().take;
        m_pOut->pEvent = m_video.Info().pEvent;
        m_video.Attach(m_pOut, V::deviceWindow);
        m_video.SetLog(3, 0);
    }
    // Release comes first because a test may end with the handler still held, and the engine
    // cannot finish its thread while it is. Disconnect ends the life of m_pOut, so nothing may
    // touch that pointer afterwards. The 3D library goes last, once no play can use it.
    void TearDown() override
    {
        m_pOut->Release();
        m_video.Disconnect();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
    }
    // Loaded, on air and set up: status 3.
    DATA_INFO& Ready(const char16_t* pszName, int nInType, int nInLength = 8)
    {
        // The script names pictures in its trace by comparing pointers, as in "PutNextImage(oa)".
        // OAImage and SubImage belong to the on-air slot, so they are fetched after OASet has
        // chosen that slot and before OAEffectSet makes the first traced calls.
        m_video.Load(pszName, nInType, nInLength, m_picture);
        EXPECT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
        m_pOut->pOA = m_video.OAImage();
        m_pOut->pSub = m_video.SubImage();
        EXPECT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
        EXPECT_TRUE(m_video.WaitIdle());
        EXPECT_EQ(m_video.OACheckStatus(), V::statusOAEffSet);
        return m_video.OAData();
    }
    // Waiting for idle first makes the answer the final one: asked earlier, OACheckStatus would
    // report whatever stage the handler is in at that moment.
    V::OAStatus EndStatus()
    {
        EXPECT_TRUE(m_video.WaitIdle());
        return m_video.OACheckStatus();
    }
    // Compares whole lines, so the number before the bar and the blank after it in some lines are
    // part of what a test pins down.
    bool HasLine(const std::string& s)
    {
        const auto l = m_log.Of("CKwVideo");
        return std::find(l.begin(), l.end(), s) != l.end();
    }

    CLogLines m_log;
    COnAirVideo m_video;
    CScriptOutput* m_pOut = nullptr;   // owned by the engine's thread record
    CKWFrameBuffer m_picture{8, 4, 0};
};

} // namespace

// Statuses are read from the play record while a handler runs and taken
// from its result once it ended; refusals change nothing.
TEST_F(KwVideoOnAir, SetAndEffectSetUp)
{
    // Each row forces a pair of statuses and expects OASet to leave the on-air one as it was. The
    // second row has a fault on both sides and gets the on-air code, which proves that the on-air
    // status is tested before the next one.
    const struct { const char* what; V::NextStatus next; V::OAStatus oa; int64_t want; } refusals[] = {
        {"the previous caption still on air", V::statusLoaded, V::statusOAWait, ERROR_KWVIDEO_BAT_OA_STATUS},
        {"both wrong: the on-air status wins", V::statusLoadError, V::statusOASet, ERROR_KWVIDEO_BAT_OA_STATUS},
        {"nothing loaded", V::statusEmpty, V::statusOAClear, ERROR_KWVIDEO_BAT_NEXT_STATUS},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        m_video.SetStatuses(c.next, c.oa);
        EXPECT_EQ(m_video.OASet(), c.want);
        EXPECT_EQ(m_video.OACheckStatus(), c.oa);
    }
    m_video.SetStatuses(V::statusEmpty, V::statusOAClear);

    // A still whose in effect lasts no frame is set up as a cut; the
    // handler is held in its first call to show the set-up status.
    m_video.Load(u"A001.TGA", 2, 0, m_picture);
    DATA_INFO* pNext = m_video.GetNextDataInfo();
    EXPECT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
    m_pOut->pOA = m_video.OAImage();
    EXPECT_EQ(&m_video.OAData(), pNext) << "the loaded slot is the on-air slot";
    EXPECT_EQ(m_video.NextCheckStatus(), V::statusEmpty);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOASet);
    // With the gate shut the handler stops in its first call, so the status between OAEffectSet
    // and the end of the set-up stays readable. OAPlay has to be refused in that gap; without the
    // gate the set-up might be over before the check.
    m_pOut->bGate = true;
    EXPECT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAEffSetting);
    EXPECT_EQ(m_video.OAPlay(0), ERROR_KWVIDEO_BAT_OA_STATUS);
    m_pOut->Release();
    EXPECT_EQ(EndStatus(), V::statusOAEffSet);
    // The caption was loaded with in effect type 2 and length 0; the set-up has rewritten the type
    // to 1, the cut.
    EXPECT_EQ(m_video.OAData().event.InEffect.Type, 1);
    EXPECT_TRUE(m_pOut->Called("OAClear(0)"));
    EXPECT_TRUE(m_pOut->Called("PutNextImage(oa)")) << "the preview shows the caption";

    // Takes that have nothing to act on.
    EXPECT_EQ(m_video.OATake(V::takeOK), ERROR_KWVIDEO_BAT_OA_STATUS);
    // A cancel with no play running succeeds and changes nothing, while a take in the same status
    // is refused. The value 4 is none of the handled modes and gets its own error code, logged as
    // "other".
    EXPECT_EQ(m_video.OATake(V::takeCancel), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OATake(static_cast<V::TakeMode>(4)), ERROR_KWVIDEO_INVALID_TAKE);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAEffSet);
    EXPECT_TRUE(HasLine("0|OASet() End statusOASet"));
    EXPECT_TRUE(HasLine("0|OASetEffect End statusOAEffSetting"));
    EXPECT_TRUE(HasLine("0| OANewStatus statusOAEffSetting -> statusOAEffSet"));
    EXPECT_TRUE(HasLine("1|OATake(other) ERROR_KWVIDEO_INVALID_TAKE"));

    // A failed set-up: status 17 with the internal error kept.
    m_video.OAClear();
    // The scripted 0 makes Set3DScene fail on the output thread. OAEffectSet has only started the
    // work, so it still returns success, and the failure shows up in the status and the last error
    // after the handler ends.
    m_video.Load(u"S.lm3d", 0, 8, m_picture);
    m_pOut->Script("Set3DScene", {0});
    EXPECT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOAError);
    EXPECT_EQ(m_video.GetOutputLastError(), ERROR_KWVIDEO_INTERNAL_ERROR);
}

TEST_F(KwVideoOnAir, PlayModesReturnAtTheirStatus)
{
    // Mode 0 returns at once; the handler is held in its first frame.
    Ready(u"A.TGA", 1);
    // Frame 1 is held so that the play cannot reach its end before the status is read. Without the
    // hold, a one-frame cut could already be at statusOAWait here.
    m_pOut->Hold({1});
    m_pOut->bGate = true;
    EXPECT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->WaitHold(1));
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAPlay);
    EXPECT_EQ(m_video.OATake(V::takeOK), ERROR_KWVIDEO_BAT_OA_STATUS) << "no take is awaited in 6";
    m_pOut->Release();
    EXPECT_EQ(EndStatus(), V::statusOAWait);
    EXPECT_TRUE(HasLine("0|OAPlay(0) End statusOAPlay"));

    // Mode 1 of a cut returns at its end.
    m_video.OAClear();
    Ready(u"A.TGA", 1);
    EXPECT_EQ(m_video.OAPlay(1), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAWait);
    EXPECT_TRUE(HasLine("0|OAPlay(1) End statusOAWait"));

    // Mode 1 of a slide returns at its take wait; the take returns once
    // the handler consumed it.
    m_video.OAClear();
    Ready(u"A.TGA", 2);
    m_pOut->Reset();
    // Two answers of 1 keep the slide moving for two frames and a third frame ends it, which gives
    // the count of 3 below. GetOAStart stays 0 while the take is awaited and turns 1 through the
    // take.
    m_pOut->Script("CheckSlide", {1, 1});
    EXPECT_EQ(m_video.OAPlay(1), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOATake);
    EXPECT_EQ(m_video.GetOAStart(), 0);
    EXPECT_EQ(m_video.OATake(V::takeOK), SUCCESS_KWVIDEO);
    // OATake returns only after the handler has set the take back to 0, so this can be read
    // directly, without a wait.
    EXPECT_EQ(m_video.Play().take, 0);
    EXPECT_EQ(EndStatus(), V::statusOAWait);
    EXPECT_EQ(m_video.GetOAStart(), 1);
    EXPECT_EQ(m_pOut->Frames(), 3);
    EXPECT_TRUE(HasLine("0|OATake(takeOK) End statusOAPlay"));

    // OAClear in 0 clears the preview line alone.
    m_video.OAClear();
    // The first OAClear brings the stage to 0 and makes its own calls. Counting them here lets the
    // comparison look at the second OAClear alone, which must add exactly one call.
    const auto nCalls = m_pOut->Calls().size();
    EXPECT_EQ(m_video.OAClear(), SUCCESS_KWVIDEO);
    const auto calls = m_pOut->Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + long(nCalls), calls.end()),
              std::vector<std::string>{"InstantPut(1,none)"});
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAClear);
}

namespace {

// One step of a trace: wait for the handler at a held frame (or for a
// status of its record), give the take, expect the status it leaves.
struct TRACE_STEP {
    // Frames are counted from 1, which leaves 0 free to mean that the step does not wait for one.
    int nFrame;          // 0: no frame wait
    int nRecordStatus;   // 0: none
    V::TakeMode nTake;   // takeNone: the held frame is let go without one
    // What OATake must return. A refused take is a valid step too: the second pause in the roll
    // row expects an error and an unchanged status.
    int64_t nResult;
    V::OAStatus nAfter;
};

} // namespace

// Plays one caption per row and checks the status after each take, then the end status, the start
// flag, the frame count and the order of the calls. Modes 1 to 3 need no wait before their first
// take, since OAPlay itself returns at the take wait; mode 0 rows wait for a held frame or a
// record status instead.
TEST_F(KwVideoOnAir, KindsPlayTheirTraces)
{
    // Three segments with a take marker on the first. In the type 6 row the first answer 0 ends
    // segment 0 after frame 1, the marker then waits for a take, and frames 2 and 3 belong to
    // segment 1. The cancel at frame 3 therefore clears effect image 1, with 3 frames in total.
    VYR_SLIDE_INFO segments[3] = {};
    segments[0].ExternalCtrl = 1;
    // Frame counts follow from the scripts. The paused roll has four answers of 1 and one closing
    // frame, so 5. The roll taken at frame 2 stops there and leaves the rest of its six answers
    // unused. The 3D scene cancelled at frame 3 plays one more frame and ends in statusOAWait,
    // whereas a cancel at a take wait or in a pause ends in statusOACancel.
    const struct {
        const char* what;
        const char16_t* name;
        int inType, mode;
        std::map<std::string, std::deque<int>> scripts;
        std::vector<TRACE_STEP> steps;
        V::OAStatus end;
        int started, frames;
        std::vector<std::string> calls;   // in this order among the rest
    } cases[] = {
        {"cut with lead-in 0", u"A.TGA", 1, 0, {}, {}, V::statusOAWait, 1, 1, {"PutOutputImage(0,oa)"}},
        {"type-0 still", u"A.TGA", 0, 0, {}, {}, V::statusOAWait, 0, 1, {"InstantPut(0,oa)"}},
        {"mode 2 plays a cut at once", u"A.TGA", 1, 2, {}, {}, V::statusOAWait, 1, 1, {"PutOutputImage(0,oa)"}},
        {"mode 2 shows the key-less copy until the take", u"A.TGA", 9, 2, {}, {{0, 0, V::takeOK, 0, V::statusOAPlay}},
         V::statusOAWait, 0, 1, {"InstantPut(0,other)", "InstantPut(0,none)", "InstantPut(0,oa)"}},
        {"mode 3 blanks the output until the take", u"A.TGA", 1, 3, {}, {{0, 0, V::takeOK, 0, V::statusOAPlay}},
         V::statusOAWait, 1, 1, {"PutOutputImage(0,none)", "PutOutputImage(0,oa)"}},
        {"mode 1 cancelled at its take wait", u"A.TGA", 2, 1, {}, {{0, 0, V::takeCancel, 0, V::statusOACancel}},
         V::statusOACancel, 0, 0, {"SetSlide", "ClearSlide(1)"}},
        {"roll taken while rolling", u"R.SCD", 0, 0, {{"CheckScroll", {1, 1, 1, 1, 1, 1}}},
         {{2, 0, V::takeOK, 0, V::statusOAPlay}}, V::statusOAWait, 1, 2, {"PlayScroll", "ClearScroll(0)"}},
        {"pause during a roll", u"R.SCD", 0, 0, {{"CheckScroll", {1, 1, 1, 1}}},
         {{2, 0, V::takePause, 0, V::statusOAPause},
          {0, 0, V::takePause, ERROR_KWVIDEO_BAT_OA_STATUS, V::statusOAPause},
          {0, 0, V::takeOK, 0, V::statusOAAction},
          {3, 0, V::takeNone, 0, V::statusOAAction}},
         V::statusOAWait, 1, 5, {"PauseOutput", "ResumeOutput", "ClearScroll(0)"}},
        {"cancel while paused in the second segment", u"A.TGA", 6, 0, {{"CheckEffectImage", {0, 1, 1, 1, 1}}},
         {{0, 7, V::takeOK, 0, V::statusOAPlay},
          {3, 0, V::takePause, 0, V::statusOAPause},
          {0, 0, V::takeCancel, 0, V::statusOACancel}},
         V::statusOACancel, 1, 3, {"SetEffectImage(1)", "PauseOutput", "ResumeOutput", "ClearEffectImage(1)"}},
        {"3D scene cancelled in its action", u"S.lm3d", 0, 0, {}, {{3, 0, V::takeCancel, 0, V::statusOAWait}},
         V::statusOAWait, 1, 4, {"Play3DScene(0)", "Clear3DScene(0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_video.OAClear();
        m_pOut->Reset();
        for (const auto& [what, answers] : c.scripts) m_pOut->Script(what, answers);
        std::set<int> holds;
        // The holds must be in place before OAPlay, or the handler could run past a frame before
        // the test waits for it. In the pause row, frame 3 is held so that the roll cannot end
        // before the status after the resume is read.
        for (const auto& s : c.steps)
            if (s.nFrame) holds.insert(s.nFrame);
        m_pOut->Hold(holds);
        DATA_INFO& d = Ready(c.name, c.inType);
        // Ready has waited for the handler to go idle, so the slot can be written here without a
        // race; OAPlay then starts on the finished segment data.
        std::copy(std::begin(segments), std::end(segments), d.slideIn);
        d.slideInCount = 3;
        EXPECT_EQ(m_video.OAPlay(c.mode), SUCCESS_KWVIDEO);
        for (const auto& s : c.steps) {
            if (s.nFrame) {
                ASSERT_TRUE(m_pOut->WaitHold(s.nFrame));
            }
            if (s.nRecordStatus) {
                ASSERT_TRUE(m_video.WaitPlayStatus(s.nRecordStatus));
            }
            // A step without a take has to open the held frame itself, as there is no take to move
            // the handler on.
            if (s.nTake == V::takeNone) {
                m_pOut->Let(s.nFrame);
                continue;
            }
            EXPECT_EQ(m_video.OATake(s.nTake), s.nResult);
            EXPECT_EQ(m_video.StatusNow(), s.nAfter);
        }
        EXPECT_EQ(EndStatus(), c.end);
        EXPECT_EQ(m_video.GetOAStart(), c.started);
        EXPECT_EQ(m_pOut->Frames(), c.frames);
        const auto calls = m_pOut->Calls();
        // The search only moves forward, so the wanted calls must come in this order, with others
        // allowed between them. Once one is missing the iterator stays at the end, and the wanted
        // calls after it are reported as well.
        auto it = calls.begin();
        for (const auto& want : c.calls) {
            it = std::find(it, calls.end(), want);
            EXPECT_NE(it, calls.end()) << want;
        }
    }
    EXPECT_EQ(m_pOut->nOtherPutKey, 0u) << "the key-less copy";
}

namespace {

// A layer object whose every step fails, as a device variant that cannot
// play the caption answers.
class CFailingLayer : public CKwVideoLayer {
public:
    // The comma runs PreparePlanes and then answers 1 whatever it returned, so preparing succeeds
    // and the failure is left for the play.
    int PrepareLayers() override { return PreparePlanes(), 1; }
    int ClearLayers() override { return 1; }
    void BeginPlay(int) override {}
    void EndPlay() override {}
    // Both WaitStep and StepEffect go through Fail, so the play meets the same error whichever of
    // the two it calls first.
    int WaitStep(const VYR_LAYER_STEP_INFO*, int32_t*, int32_t*) override { return Fail(); }
    int MakeStandbyMovieImage(const char16_t*, CKWFrameBuffer*) override { return 0; }
    int KeyCompInEffectBlane(const VYR_LAYER_STEP_INFO*, int, int32_t*, int32_t*) override { return 0; }
    int KeyCompInEffect(const VYR_LAYER_STEP_INFO*, int, int32_t*, int32_t*) override { return 0; }
    int StepEffect(const VYR_LAYER_STEP_INFO*, int32_t*, int32_t*, int, int, int, int, CPT_CG_LAYER__LAYER_INFO*,
                   CPT_CG_LAYER__LAYER_INFO*, DATA_LAYER_INFO*, DATA_LAYER_INFO*) override
    {
        return Fail();
    }
    int EndAllPlanes(int, int, int32_t*, int32_t*) override { return 0; }
    int EndPlane(int, int, int, int32_t*, int32_t*) override { return 0; }
    // Reporting every plane as idle keeps a caller that waits for the planes from waiting on an
    // object that plays nothing.
    int IsAllIdle() override { return 1; }
    int IsPlaneIdle(int) override { return 1; }
    int64_t WaitFrame() override { return ERROR_KWVIDEO_NO_SUPPORT; }

private:
    // The return value only says that the step is over; the reason travels in m_nPendingError,
    // which the test expects to find again as the engine's last error.
    int Fail()
    {
        m_nPendingError = ERROR_KWVIDEO_NO_SUPPORT;
        return 1;
    }
};

} // namespace

// The layer object's failure ends the play as one (17), with its error.
TEST_F(KwVideoOnAir, LayeredPlayErrorEndsInTheErrorStatus)
{
    CFailingLayer layer;
    int nLevel = 0, nFlush = 0;
    layer.SetLogRefs(nLevel, nFlush);
    layer.SetOutputInterface(m_pOut);
    // The layer object is local to this test and is gone before TearDown runs, so the engine must
    // not keep this pointer beyond the body; the last line puts the output's own layer object
    // back.
    m_video.Info().pVideoLayer = &layer;
    // Ready cannot be used here: OASet builds the layer list from the slot, so the layer count,
    // effect and file name have to be filled in between Load and OASet.
    DATA_INFO& d = m_video.Load(u"L.lay", 12, 8, m_picture);
    d.layerCount = 1;
    d.layerInfo.LayerStepSize = 1;
    d.layers[0].event.InEffect.Type = 6;
    d.layers[0].slideInCount = 2;
    const std::u16string strRoll = u"Lay01.SCD";
    std::copy(strRoll.begin(), strRoll.end(), d.layers[0].event.FileName);
    ASSERT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
    ASSERT_EQ(layer.GetLayerInfoCount(), 1);
    // The list points into the engine's on-air data instead of holding a copy. The name ends in
    // .SCD, so the scroll pointer is set and the zoom pointer stays null.
    EXPECT_EQ(layer.GetLayerInfo(0)->pScroll, &m_video.OAData().layers[0].scroll);
    EXPECT_EQ(layer.GetLayerInfo(0)->nSlideInCount, 2);
    EXPECT_EQ(layer.GetLayerInfo(0)->pZoom, nullptr);
    EXPECT_EQ(layer.GetLayerList().LayerStepSize, 1);
    ASSERT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOAEffSet);
    EXPECT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOAError);
    EXPECT_EQ(m_video.GetOutputLastError(), ERROR_KWVIDEO_NO_SUPPORT);
    // The clear goes through the failing layer while it is still attached and must empty its list
    // even after a failed play.
    EXPECT_EQ(m_video.OAClear(), SUCCESS_KWVIDEO);
    EXPECT_EQ(layer.GetLayerInfoCount(), 0);
    m_video.Info().pVideoLayer = m_pOut->GetVideoLayer();
}

// A file holds a 3D take point until its planned length less the tail:
// 300 - 100 - 0 - 10 - 1 frames, then the scene's end frame.
TEST_F(KwVideoOnAir, FileLengthRuleHoldsTheTakePoint)
{
    // Disconnect ends the window output made in SetUp, so a new one is made and attached as a file
    // device, with the take and event pointers set again.
    m_video.Disconnect();
    m_pOut = new CScriptOutput(m_video.LogLevel(), m_video.LogFlush());
    ASSERT_EQ(m_pOut->Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
    m_pOut->pTake = &m_video.Play().take;
    m_pOut->pEvent = m_video.Info().pEvent;
    m_video.Attach(m_pOut, V::deviceFile);
    m_video.SetFile(1, 300, 100, 10, 0);
    Ready(u"S.lm3d", 0);
    // Set after the set-up and before the play, so only the play sees it. No take is given in this
    // test: the length rule alone has to end the hold.
    CMotionRender::s_nMotion = 2;
    EXPECT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOAWait);
    // One frame up to the take point, 300 - 100 - 0 - 10 - 1 = 189 frames of holding, and one end
    // frame make 191.
    EXPECT_EQ(m_pOut->Frames(), 1 + 189 + 1);
}

TEST_F(KwVideoOnAir, FailedFrameEndsThePlayWithItsCode)
{
    Ready(u"R.SCD", 0);
    // Four answers of 1 keep the roll busy beyond frame 2, so the play ends through the failure
    // and not by itself. The frame's own code must arrive unchanged, and the roll is not cleared
    // on this path.
    m_pOut->Script("CheckScroll", {1, 1, 1, 1});
    m_pOut->nFailAt = 2;
    m_pOut->nFailCode = ERROR_KWVIDEO_FILE_TOTAL_OVER;
    EXPECT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOAError);
    EXPECT_EQ(m_video.GetOutputLastError(), ERROR_KWVIDEO_FILE_TOTAL_OVER);
    EXPECT_FALSE(m_pOut->Called("ClearScroll(0)"));
}

TEST_F(KwVideoOnAir, DeferredPutsFollowTheStatus)
{
    // The pending flag is read and written under csPut here, as it is shared with the engine. The
    // puts themselves are carried out by OACheckStatus, so each step sets a flag, asks for the
    // status and then looks whether the flag went back to 0.
    const auto pend = [&](int n) {
        std::lock_guard lock(m_video.Info().csPut);
        m_video.Info().nPendingPut = n;
    };
    const auto pending = [&] {
        std::lock_guard lock(m_video.Info().csPut);
        return m_video.Info().nPendingPut;
    };
    // Flag 2 at status 3 with the Out stage clear.
    Ready(u"R.SCD", 0);
    pend(2);
    m_video.OACheckStatus();
    EXPECT_EQ(pending(), 0);
    // Flag 1 waits for the take wait.
    m_pOut->Script("CheckScroll", {1, 1, 1});
    // In mode 1 the roll first waits for its take, so frame 2 is reached only after the take
    // below. Holding it there keeps the status at statusOAAction and the out effect safe to edit
    // while the flag is tested.
    m_pOut->Hold({2});
    EXPECT_EQ(m_video.OAPlay(1), SUCCESS_KWVIDEO);
    pend(1);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOATake);
    EXPECT_EQ(pending(), 0);
    // Flag 2 during the action, only without an out effect.
    EXPECT_EQ(m_video.OATake(V::takeOK), SUCCESS_KWVIDEO);
    ASSERT_TRUE(m_pOut->WaitHold(2));
    m_video.OAData().event.OutEffect.Type = 2;
    pend(2);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAAction);
    // The out effect of type 2 still has to run, so the flag stays at 2; with type 0 the next
    // status check carries the put out.
    EXPECT_EQ(pending(), 2);
    m_video.OAData().event.OutEffect.Type = 0;
    m_video.OACheckStatus();
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(m_video.OATake(V::takeCancel), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOACancel);
    // The cancelled status stays until it is reset, and the reset leads to statusOAWait, not to an
    // empty stage.
    EXPECT_EQ(m_video.OACancelReset(), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAWait);
}

// The status lock is held through a take's whole wait: no other
// operation can read or change the stage until the handler consumed it.
TEST_F(KwVideoOnAir, TakeHoldsTheStatusLockUntilConsumed)
{
    Ready(u"R.SCD", 0);
    m_pOut->Script("CheckScroll", {1, 1, 1, 1, 1, 1});
    m_pOut->Hold({2});
    // A take would let the held frame go, so the gate is shut as well: the handler then cannot
    // consume the take, and OATake stays blocked for as long as the test needs.
    m_pOut->bGate = true;
    EXPECT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
    ASSERT_TRUE(m_pOut->WaitHold(2));
    std::atomic<bool> bTaken = false;
    // OATake blocks until the take is consumed, so it runs on its own thread while this one looks
    // at the lock.
    std::thread caller([&] {
        EXPECT_EQ(m_video.OATake(V::takeOK), SUCCESS_KWVIDEO);
        bTaken = true;
    });
    {
        // Seeing the take at 1 proves that the caller is inside OATake. Checking the lock before
        // that could find it free only because the thread had not started yet.
        std::unique_lock lock(m_video.Info().pEvent->m_mutex);
        ASSERT_TRUE(m_video.Info().pEvent->m_cv.wait_for(lock, std::chrono::seconds(5),
                                                          [&] { return LoadShared(m_video.Play().take) == 1; }));
    }
    EXPECT_TRUE(m_video.StatusLockHeld());
    EXPECT_FALSE(bTaken);
    m_pOut->Release();
    // The join ensures that OATake has returned before the lock is expected to be free.
    caller.join();
    EXPECT_FALSE(m_video.StatusLockHeld());
    EXPECT_EQ(EndStatus(), V::statusOAWait);
    EXPECT_EQ(m_pOut->Frames(), 2) << "the take ended the roll at once";
}

TEST(KwVideoOnAirSteps, SlideTakeCount)
{
    // The last segment counts once whatever its marker, and each earlier one counts if marked. So
    // {0, 1, 0} gives 1 + 1 = 2, {0, 0, 1} gives 1 as the last marker adds nothing, and no
    // segments give 0.
    const struct { std::vector<int> markers; int want; } cases[] = {
        {{0, 1, 0}, 2}, {{0, 0, 1}, 1}, {{}, 0}, {{1, 1}, 2}, {{0}, 1},
    };
    for (const auto& c : cases) {
        // The extra element gives the empty row a real array to point to; the count passed on
        // leaves it out.
        std::vector<VYR_SLIDE_INFO> steps(c.markers.size() + 1);
        for (size_t i = 0; i < c.markers.size(); ++i) steps[i].ExternalCtrl = c.markers[i];
        EXPECT_EQ(CKwVideo::GetSlideTakeCount(steps.data(), int(c.markers.size())), c.want);
    }
}

namespace {

// A full-frame picture of one colour with a box of another.
CKWFrameBuffer Picture(DWORD dwBack, DWORD dwBox, int x0, int y0)
{
    CKWFrameBuffer fb(1920, 1080, 0);
    fb.ClearCol(dwBack);
    // The box is 600 by 200 and is written without clipping, so x0 may be at most 1320 and y0 at
    // most 880.
    for (int y = y0; y < y0 + 200; ++y)
        for (int x = x0; x < x0 + 600; ++x) fb.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = dwBox;
    return fb;
}

DWORD At(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * 1920 + size_t(x)]; }

// The first pixel (x, y) where the frame differs from the composition.
std::string Differs(const CKWFrameBuffer& frame, const std::function<DWORD(int, int)>& want)
{
    // At computes its index with a fixed width of 1920, so the size must be checked before any
    // pixel is read.
    if (frame.GetWidth() != 1920 || frame.GetHeight() != 1080) return "size";
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const DWORD got = At(frame, x, y), w = want(x, y);
            // Colours must match exactly, but the top byte only in being zero or not: 0x80 against
            // 0xFF passes, 0x00 against 0xFF is a difference.
            if ((got & 0xFFFFFF) != (w & 0xFFFFFF) || ((got >> 24) == 0) != ((w >> 24) == 0))
                return std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

} // namespace

// A file-device engine cuts a caption in over the picture on air and holds
// it: one frame of its play and the hold frames, each the caption alone.
TEST(KwVideoOnAirSoft, CutCaptionPlaysIntoFrames)
{
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    avitest::CTempFolder temp;
    // The two pictures differ in background and in box position, so any part of the old one left
    // in a frame shows up as a differing pixel.
    const CKWFrameBuffer oldPic = Picture(0xFF100000, 0xFF001000, 100, 100), newPic = Picture(0xFF204060, 0xFFC02040, 300, 400);
    {
        COnAirVideo video;
        ASSERT_EQ(video.Connect(V::deviceFile, 2, 0, reinterpret_cast<HWND>(intptr_t(1)), nullptr, nullptr, nullptr,
                                nullptr, nullptr),
                  SUCCESS_KWVIDEO);
        // The last value asks for 3 hold frames after the play, which the file count at the end
        // relies on.
        video.SetFile(1, 0, 0, 0, 3);
        video.SetOutputPath(temp / "f%04d.tga0");
        ASSERT_EQ(video.Post(COnAirVideo::OUTPUT_THREAD_INFO::eventRenderStart), SUCCESS_KWVIDEO);
        ASSERT_EQ(video.Info().nResult, 0);
        CKWFrameBuffer onAir(oldPic);
        // Puts the old picture on air for the cut to replace. It adds no file of its own: only the
        // play and hold frames are counted.
        EXPECT_EQ(video.InstantPut(&onAir), SUCCESS_KWVIDEO);
        video.Load(u"A001.TGA", 1, 1, newPic);
        ASSERT_EQ(video.OASet(), SUCCESS_KWVIDEO);
        ASSERT_EQ(video.OAEffectSet(), SUCCESS_KWVIDEO);
        ASSERT_TRUE(video.WaitIdle());
        ASSERT_EQ(video.OACheckStatus(), V::statusOAEffSet);
        EXPECT_EQ(video.OAPlay(1), SUCCESS_KWVIDEO);
        EXPECT_EQ(video.OACheckStatus(), V::statusOAWait);
        EXPECT_EQ(video.GetOAStart(), 1);
        ASSERT_EQ(video.Post(COnAirVideo::OUTPUT_THREAD_INFO::eventRenderEnd), SUCCESS_KWVIDEO);
        EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
    }
    // Undoes the registration after the inner block has destroyed the engine, so later tests do
    // not find this renderer.
    KwSetSoftOutputRenderer(nullptr);
    int nFrames = 0;
    // The comma builds the next name and then tests for the file, so the loop stops at the first
    // missing number. The counter moves only at the end of the body.
    for (char sz[32]; std::snprintf(sz, sizeof(sz), "f%04d.tga", nFrames), std::filesystem::exists(temp / sz);) {
        CKWFrameBuffer frame;
        ASSERT_GE(CImgFile::LoadImg(CString((temp / sz).c_str()).GetString(), &frame, nullptr), 0) << sz;
        EXPECT_EQ(Differs(frame, [&](int x, int y) { return At(newPic, x, y); }), "") << sz;
        ++nFrames;
    }
    // One frame for the cut and 3 held ones. This check also catches a run that wrote no file,
    // where the loop above would compare nothing.
    EXPECT_EQ(nFrames, 1 + 3);
}
