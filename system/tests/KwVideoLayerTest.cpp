#include "system/playout/KwVideoLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/VirtualClock.h"
#include "raster/ImgFile.h"
#include "system/playout/KwVideoBase.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using outputtest::CLogLines;
using outputtest::CTestOutput;
using Calls = std::vector<std::string>;
using Layer = CKwVideoLayer;

int32_t Read(const int32_t& n) { return std::atomic_ref<int32_t>(const_cast<int32_t&>(n)).load(); }
void Write(int32_t& n, int32_t v) { std::atomic_ref<int32_t>(n).store(v); }

// An output whose pauses and resumes are calls.
class CPauseOutput : public CTestOutput {
public:
    using CTestOutput::CTestOutput;
    std::atomic<int> nPauses {0}, nResumes {0};
    int PauseOutput() override { return ++nPauses, 1; }
    int ResumeOutput() override { return ++nResumes, 1; }
};

// The device side of the state machine, each operation a call with the
// virtual time it was made at. Starting an effect takes nStartMs, a frame
// 33 ms; an item group waits for a take before it plays.
class CRecordingLayer : public CKwVideoLayer, public CKwVideoLayer::CPlaneActions {
public:
    explicit CRecordingLayer(CKwVirtualClock& clock) : m_clock(clock) {}

    DWORD nStartMs = 0;
    int nMovieAnswer = 0;
    int32_t nStartEffect = pe_cut;
    int64_t nFailFrame = -1;              // the frame (from 0) that fails, -1 none
    std::function<int(int)> fnIdle;       // plane 0, 1 or -1 all; default idle
    std::function<void()> fnOnFrame;
    int32_t* pnStatus = nullptr;          // the play's status, for the idle queries
    int32_t* pnTake = nullptr;

    Calls Log()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // The virtual time of the first call that begins with what; -1 none.
    int64_t TimeOf(const std::string& what, int nNth = 0)
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_calls.size(); ++i)
            if (m_calls[i] == what && nNth-- == 0) return int64_t(m_times[i]);
        return -1;
    }
    void SetPlaneEffect(int p, int32_t n) { m_nPlaneEffect[p] = n; }
    void Set3DAssign(int p, int32_t n) { m_n3DAssign[p] = n; }
    void SetCurrentStep(int n) { m_nCurrentStep = n; }
    // As a play with a first take prepares: the flags cleared first.
    void PrepareStandbyFresh()
    {
        m_bStandbyShown[0] = m_bStandbyShown[1] = 0;
        PrepareStandby();
    }
    int64_t Frames() const { return m_nFrames; }

    int PrepareLayers() override { return 1; }
    int ClearLayers() override { return 1; }
    void BeginPlay(int b) override { Add("BeginPlay(" + std::to_string(b) + ")"); }
    void EndPlay() override { Add("EndPlay"); }
    int MakeStandbyMovieImage(const char16_t*, CKWFrameBuffer*) override { return Add("Movie"), nMovieAnswer; }
    int KeyCompInEffectBlane(const VYR_LAYER_STEP_INFO*, int, int32_t*, int32_t*) override { return 0; }
    int KeyCompInEffect(const VYR_LAYER_STEP_INFO*, int, int32_t*, int32_t*) override { return 0; }
    int StepEffect(const VYR_LAYER_STEP_INFO* pStep, int32_t* s, int32_t* t, int bEnd1, int bEnd2, int a1, int a2,
                   CPT_CG_LAYER__LAYER_INFO*, CPT_CG_LAYER__LAYER_INFO*, DATA_LAYER_INFO*, DATA_LAYER_INFO*) override
    {
        return StepEffectByTable(*this, pStep, s, t, bEnd1, bEnd2, a1, a2);
    }
    int EndAllPlanes(int nMode, int nPlanes, int32_t*, int32_t*) override
    {
        return Add("EndAllPlanes(" + std::to_string(nMode) + "," + std::to_string(nPlanes) + ")"), 0;
    }
    int EndPlane(int p, int bStop, int bOut, int32_t*, int32_t*) override
    {
        return Add("EndPlane(" + std::to_string(p) + "," + std::to_string(bStop) + "," + std::to_string(bOut) + ")"),
               0;
    }
    int IsAllIdle() override { return fnIdle ? fnIdle(-1) : 1; }
    int IsPlaneIdle(int p) override { return fnIdle ? fnIdle(p) : 1; }
    int64_t WaitFrame() override
    {
        if (fnOnFrame) fnOnFrame();
        if (m_nFrames++ == nFailFrame) return 0x1234;
        Sleep(33);
        return 0;
    }

    int Start(int p, PlaneDo what, int, int32_t& nEffect) override
    {
        Add((what == do_start_in ? "StartIn(" : what == do_start_action ? "StartAction(" : "StartOut(") +
            std::to_string(p) + ")");
        if (nStartMs) Sleep(nStartMs);
        nEffect = nStartEffect;
        return 0;
    }
    int PlayNextItems(int nMask) override
    {
        const int nResult = WaitTake(pnStatus, pnTake);
        if (nResult != 0) return nResult;
        for (int p = 0; p < 2; ++p)
            if (nMask & (1 << p)) Add("Next(" + std::to_string(p) + "," + std::to_string(GetPlaneTakeCount(p)) + ")");
        return 0;
    }
    int WaitStarted(int nMask) override { return Add("WaitStarted(" + std::to_string(nMask) + ")"), 0; }

private:
    void Add(std::string s)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(s));
        m_times.push_back(m_clock.Now());
    }
    CKwVirtualClock& m_clock;
    std::mutex m_mutex;
    Calls m_calls;
    std::vector<uint64_t> m_times;
    std::atomic<int64_t> m_nFrames {0};
};

VYR_LAYER_STEP_INFO StepOf(int nWait, int nValue, int nLayer1, int nEnd1, int nLayer2 = 0, int nEnd2 = 0,
                           int nStart1 = 0, int nStart2 = 0)
{
    VYR_LAYER_STEP_INFO s{};
    s.TakeType = int16_t(nWait);
    s.TakeWait = int16_t(nValue);
    s.Plane1LayerNo = int16_t(nLayer1);
    s.Plane2LayerNo = int16_t(nLayer2);
    s.Plane1StartState = int16_t(nStart1);
    s.Plane2StartState = int16_t(nStart2);
    s.Plane1EndState = int16_t(nEnd1);
    s.Plane2EndState = int16_t(nEnd2);
    return s;
}

// A caption of plain cut layers (in type 1, no out effect unless asked)
// and its step table.
struct CRig {
    explicit CRig(const SYSTEMTIME* pLocalAtZero = nullptr) : clock(pLocalAtZero) { KwSetClock(&clock); }
    ~CRig() { KwSetClock(nullptr); }
    CRig(const CRig&) = delete;
    CRig& operator=(const CRig&) = delete;

    void SetLayers(int nCount, int nOutType = 0)
    {
        events.assign(size_t(nCount), VYR_EVENT_INFO_W{});
        for (int i = 0; i < nCount; ++i) {
            events[size_t(i)].InEffect.Type = 1;
            events[size_t(i)].OutEffect.Type = nOutType;
            Layer::CPT_CG_LAYER__LAYER_INFO e{};
            e.pLayerData = reinterpret_cast<DATA_LAYER_INFO*>(&events[size_t(i)]);
            layer.SetLayerInfo(i, e);
        }
    }
    void SetSteps(const std::vector<VYR_LAYER_STEP_INFO>& steps, int nUnit = 0)
    {
        VYR_LAYER_INFO list{};
        list.LayerStepSize = int16_t(steps.size());
        list.LayerWaitType = int16_t(nUnit);
        for (size_t i = 0; i < steps.size(); ++i) list.Step[i] = steps[i];
        layer.SetLayerList(&list);
    }

    // Plays on an output thread of its own while the caller script runs on
    // a second thread; both on the virtual clock.
    int RunPlay(int bFirstTake, int64_t nStartDelay, int64_t nCutDelay, const std::function<void()>& fnCaller = {})
    {
        return RunOnOutput([&] { return layer.Play(&nStatus, &nTake, bFirstTake, nStartDelay, nCutDelay); },
                           fnCaller);
    }
    int RunOnOutput(const std::function<int()>& fnOutput, const std::function<void()>& fnCaller = {})
    {
        layer.pnStatus = &nStatus;
        layer.pnTake = &nTake;
        std::atomic<bool> bDone {false}, bCallerDone {!fnCaller};
        int nResult = -1;
        std::thread output(KwClockThreadBody([&] {
            nResult = fnOutput();
            bDone = true;
        }));
        std::thread caller;
        if (fnCaller)
            caller = std::thread(KwClockThreadBody([&] {
                fnCaller();
                bCallerDone = true;
            }));
        const auto done = [&] { return bDone.load() && bCallerDone.load(); };
        if (!clock.RunUntil(done, 120000)) {
            // A play that never ends fails the test; a cancel frees it.
            ADD_FAILURE() << "the play did not end: " << clock.GetStallReport();
            Write(nTake, CKwVideoBase::takeCancel);
            if (!clock.RunUntil(done, 120000)) {
                std::fprintf(stderr, "stuck: %s\n", clock.GetStallReport().c_str());
                std::abort();
            }
        }
        output.join();
        if (caller.joinable()) caller.join();
        return nResult;
    }
    // The caller's side of a take: written, then awaited until consumed
    // (a cancel is not awaited), as the engine's OATake does.
    void TakeAt(DWORD dwAt, int32_t nValue)
    {
        if (clock.Now() < dwAt) Sleep(DWORD(dwAt - clock.Now()));
        Write(nTake, nValue);
        if (nValue == CKwVideoBase::takeCancel) return;
        while (Read(nTake) == nValue) Sleep(10);
    }

    CKwVirtualClock clock;
    CRecordingLayer layer {clock};
    std::vector<VYR_EVENT_INFO_W> events;
    int32_t nStatus = CKwVideoBase::statusOAPlay, nTake = 0;
};

TEST(KwVideoLayer, PlayStartsAndEnds)
{
    const struct {
        const char* what;
        int nSteps, bFirstTake, nStartDelay, nFailFrame, nCancelAt;
        int nResult;
        Calls calls;
        int64_t nPending;
    } cases[] = {
        {"no steps", 0, 0, 0, -1, -1, 0, {"BeginPlay(0)", "EndPlay"}, 0},
        {"first take cancelled", 1, 1, 0, -1, 500, 2, {"BeginPlay(1)", "EndPlay"}, 0},
        {"frame of the start delay fails", 1, 0, 5, 2, -1, 1, {"BeginPlay(0)"}, 0x1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRig r;
        r.SetLayers(1);
        std::vector<VYR_LAYER_STEP_INFO> steps(size_t(c.nSteps), StepOf(0, 0, 1, 2));
        r.SetSteps(steps);
        r.layer.nFailFrame = c.nFailFrame;
        const int nResult = r.RunPlay(c.bFirstTake, c.nStartDelay, 0, [&] {
            if (c.nCancelAt >= 0) r.TakeAt(DWORD(c.nCancelAt), CKwVideoBase::takeCancel);
        });
        EXPECT_EQ(nResult, c.nResult);
        EXPECT_EQ(r.layer.Log(), c.calls);
        EXPECT_EQ(r.layer.GetPendingError(), c.nPending);
    }
}

// Auto 1 counts from the end of the previous step, in frames of 1/30 s
// with the time unit 1 and in tenths otherwise; the target is found on the
// local calendar, across midnight and a month's end as well.
TEST(KwVideoLayer, AutoWaitFromTheStepEnd)
{
    const struct {
        const char* what;
        SYSTEMTIME zero;
        int nUnit, nValue;
        int64_t nWait;
    } cases[] = {
        {"frames", {2026, 3, 0, 10, 9, 0, 0, 0}, 1, 15, 500},
        {"tenths", {2026, 3, 0, 10, 9, 0, 0, 0}, 0, 15, 1500},
        {"midnight", {2026, 3, 0, 10, 23, 59, 58, 900}, 0, 15, 1500},
        {"month end", {2026, 1, 0, 31, 23, 59, 59, 500}, 0, 5, 500},
        {"year end", {2026, 12, 0, 31, 23, 59, 59, 600}, 1, 3, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRig r(&c.zero);
        r.clock.SetLocalTimeAtZero(c.zero);
        r.SetLayers(1);
        r.SetSteps({StepOf(0, 0, 1, Layer::ps_in_dur), StepOf(2, c.nValue, 1, Layer::ps_in_end)}, c.nUnit);
        r.layer.nStartMs = 300;
        ASSERT_EQ(r.RunPlay(0, 0, 0), 0);
        ASSERT_EQ(r.layer.Log(), (Calls{"BeginPlay(0)", "StartIn(0)", "EndPlane(0,0,0)", "EndPlay"}));
        const int64_t nEnd = r.layer.TimeOf("StartIn(0)") + 300;
        const int64_t nNext = r.layer.TimeOf("EndPlane(0,0,0)");
        EXPECT_GE(nNext - nEnd, c.nWait);
        EXPECT_LE(nNext - nEnd, c.nWait + 10);
    }
}

// Auto 3 keeps the rhythm of the last take: each target becomes the next
// step's origin, whatever the steps themselves take. Each step shows
// another layer, so the plane is ended with stop before each wait.
TEST(KwVideoLayer, AutoThreeKeepsTheRhythmOfTheTake)
{
    CRig r;
    r.SetLayers(4);
    r.SetSteps({StepOf(1, 0, 1, Layer::ps_in_dur), StepOf(4, 10, 2, Layer::ps_in_dur),
              StepOf(4, 10, 3, Layer::ps_in_dur), StepOf(4, 10, 4, Layer::ps_in_dur)});
    r.layer.nStartMs = 300;
    ASSERT_EQ(r.RunPlay(0, 0, 0, [&] { r.TakeAt(1000, CKwVideoBase::takeOK); }), 0);
    const Calls calls = r.layer.Log();
    ASSERT_EQ(calls, (Calls{"BeginPlay(0)", "StartIn(0)", "EndPlane(0,1,0)", "StartIn(0)", "EndPlane(0,1,0)",
                            "StartIn(0)", "EndPlane(0,1,0)", "StartIn(0)", "EndPlay"}));
    const int64_t nTakeAt = r.layer.TimeOf("StartIn(0)");
    EXPECT_GE(nTakeAt, 1000);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // The stop comes straight after the previous step, before the wait.
        EXPECT_EQ(r.layer.TimeOf("EndPlane(0,1,0)", k - 1), r.layer.TimeOf("StartIn(0)", k - 1) + 300);
        const int64_t nStart = r.layer.TimeOf("StartIn(0)", k) - nTakeAt;
        EXPECT_GT(nStart, 1000 * k);
        EXPECT_LE(nStart, 1000 * k + 20);
    }
}

// A pause during an auto wait shows status 9 and pauses the output until
// the take 1; the wait keeps the target it had (2 s after the start), so
// the step follows the resume at once. While a take is awaited a pause is
// dropped: no pause, the status stays 7, and the take plays the step.
TEST(KwVideoLayer, PauseInAWait)
{
    const struct {
        const char* what;
        VYR_LAYER_STEP_INFO second;
        DWORD dwTakeAt;
        int32_t nPausedStatus;
        int nPauses;
    } cases[] = {
        {"auto wait", StepOf(3, 20, 1, Layer::ps_in_end), 3000, CKwVideoBase::statusOAPause, 1},
        {"take wait", StepOf(1, 0, 1, Layer::ps_in_end), 1000, CKwVideoBase::statusOATake, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRig r;
        int nLevel = 0, nFlush = 0;
        CPauseOutput out(nLevel, nFlush);
        r.layer.SetOutputInterface(&out);
        r.SetLayers(1);
        r.SetSteps({StepOf(0, 0, 1, Layer::ps_in_dur), c.second});
        int32_t nPausedStatus = -1;
        ASSERT_EQ(r.RunPlay(0, 0, 0, [&] {
                      r.TakeAt(500, CKwVideoBase::takePause);
                      nPausedStatus = Read(r.nStatus);
                      r.TakeAt(c.dwTakeAt, CKwVideoBase::takeOK);
                  }),
                  0);
        EXPECT_EQ(nPausedStatus, c.nPausedStatus);
        EXPECT_EQ(out.nPauses.load(), c.nPauses);
        EXPECT_EQ(out.nResumes.load(), c.nPauses);
        const int64_t nStep = r.layer.TimeOf("EndPlane(0,0,0)");
        EXPECT_GE(nStep, int64_t(c.dwTakeAt));
        EXPECT_LE(nStep, int64_t(c.dwTakeAt) + 20);
        EXPECT_EQ(r.nStatus, CKwVideoBase::statusOAPlay);
        EXPECT_EQ(r.nTake, 0);
    }
}

// A cancel in any wait ends the play with 2, status 6 and take 0; the
// planes are ended without waiting and the play ends.
TEST(KwVideoLayer, CancelInAnyWait)
{
    const struct {
        const char* what;
        int nWait;
        bool bEffects;
    } cases[] = {
        {"take", 1, false}, {"auto 1", 2, false}, {"auto 2", 3, false}, {"auto 3", 4, false},
        {"effects", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRig r;
        r.SetLayers(1);
        // The effects case stops an action that never ends by itself.
        r.SetSteps({StepOf(c.nWait, 50, 1, c.bEffects ? Layer::ps_act_end : Layer::ps_in_dur)});
        if (c.bEffects) r.layer.fnIdle = [](int) { return 0; };
        r.nStatus = CKwVideoBase::statusOAPlay;
        const int nResult = r.RunPlay(0, 0, 0, [&] { r.TakeAt(r.clock.Now() + 500, CKwVideoBase::takeCancel); });
        EXPECT_EQ(nResult, 2);
        EXPECT_EQ(r.nStatus, CKwVideoBase::statusOAPlay);
        EXPECT_EQ(r.nTake, 0);
        const Calls calls = r.layer.Log();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "EndAllPlanes(2,0)");
        EXPECT_EQ(calls.back(), "EndPlay");
    }
}

// Slide items with take points at items 3 and 6 of 8: the action plays
// group 0, then one group per take, and ends after group 2.
TEST(KwVideoLayer, SlideItemGroupsOnePerTake)
{
    CRig r;
    r.SetLayers(1);
    r.events[0].InEffect.Type = 6;
    VYR_SLIDE_INFO items[8] {};
    items[2].ExternalCtrl = items[5].ExternalCtrl = 1;
    Layer::CPT_CG_LAYER__LAYER_INFO e = *r.layer.GetLayerInfo(0);
    e.nSlideInCount = 8;
    e.pSlideIn = items;
    r.layer.SetLayerInfo(0, e);
    r.SetSteps({StepOf(0, 0, 1, Layer::ps_act_end)});
    ASSERT_EQ(r.RunPlay(0, 0, 0, [&] {
                  r.TakeAt(1000, CKwVideoBase::takeOK);
                  r.TakeAt(2000, CKwVideoBase::takeOK);
              }),
              0);
    EXPECT_EQ(r.layer.Log(), (Calls{"BeginPlay(0)", "StartIn(0)", "EndPlane(0,0,0)", "StartAction(0)", "Next(0,1)",
                                  "Next(0,2)", "EndPlane(0,0,0)", "EndPlay"}));
    EXPECT_GE(r.layer.TimeOf("Next(0,1)"), 1000);
    EXPECT_GE(r.layer.TimeOf("Next(0,2)"), 2000);
    EXPECT_EQ(r.layer.GetPlaneState(0), Layer::ps_act_end);
}

TEST(KwVideoLayer, HasMoreItems)
{
    const auto itemsWithPoints = [](std::initializer_list<int> points) {
        std::vector<VYR_SLIDE_INFO> v(8);
        for (int n : points) v[size_t(n - 1)].ExternalCtrl = 1;
        return v;
    };
    const auto two = itemsWithPoints({3, 6});
    const auto last = itemsWithPoints({8});
    const struct {
        const char* what;
        const std::vector<VYR_SLIDE_INFO>* pItems;
        int nCount, nTake;
        bool bMore;
    } cases[] = {
        {"group 0", &two, 8, 0, true},         {"group 1", &two, 8, 1, true},
        {"group 2", &two, 8, 2, true},         {"past the groups", &two, 8, 3, false},
        {"no items", &two, 0, 0, false},       {"take point on the last item", &last, 8, 1, false},
        {"only the first group", &two, 3, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Layer::HasMoreItems(c.pItems->data(), c.nCount, c.nTake), c.bMore);
    }
    EXPECT_FALSE(Layer::HasMoreItems(nullptr, 8, 0));
}

// The transition table and the pair rules cover every action a pass can
// give.
TEST(KwVideoLayer, TransitionTablesAreWhole)
{
    for (int a1 = 0; a1 < 4; ++a1) {
        for (int a2 = 0; a2 < 4; ++a2) {
            SCOPED_TRACE(std::to_string(a1) + "," + std::to_string(a2));
            const Layer::PAIR_RULE* pRule = Layer::FindPairRule(a1, a2);
            ASSERT_NE(pRule, nullptr);
            if (pRule->what == Layer::pair_sequence) {
                EXPECT_NE(pRule->nFirst, pRule->nSecond);
            }
        }
    }
    for (const auto& t : Layer::kPlaneTransitions) {
        EXPECT_EQ(Layer::FindTransition(t.state, t.action), &t);
    }
    EXPECT_EQ(Layer::FindTransition(Layer::ps_out_end, Layer::take_start), nullptr);
}

// Both planes through one step: the pairs (0,0), (1,1) and (3,3) act
// together; a stop waits for the other plane's stop.
TEST(KwVideoLayer, BothPlanesActTogether)
{
    CRig r;
    r.SetLayers(2, 3);
    r.SetSteps({StepOf(0, 0, 1, Layer::ps_act_end, 2, Layer::ps_act_end)});
    ASSERT_EQ(r.RunPlay(0, 0, 0), 0);
    EXPECT_EQ(r.layer.Log(), (Calls{"BeginPlay(0)", "StartIn(0)", "StartIn(1)", "WaitStarted(3)", "EndAllPlanes(0,0)",
                                  "StartAction(0)", "StartAction(1)", "WaitStarted(3)", "EndAllPlanes(1,0)",
                                  "EndPlay"}));
    EXPECT_EQ(r.layer.GetPlaneState(0), Layer::ps_act_end);
    EXPECT_EQ(r.layer.GetPlaneState(1), Layer::ps_act_end);
}

// An end value no plane can reach (a value outside the states here): the
// plane runs to its out end, after which it has nothing to do, and the
// step ends there instead of spinning; the plane is cleared after it.
TEST(KwVideoLayer, UnreachableEndValueEndsTheStep)
{
    CRig r;
    r.SetLayers(1, 3);
    r.SetSteps({StepOf(0, 0, 1, 8), StepOf(0, 0, 1, Layer::ps_in_dur)});
    ASSERT_EQ(r.RunPlay(0, 0, 0), 0);
    EXPECT_EQ(r.layer.Log(), (Calls{"BeginPlay(0)", "StartIn(0)", "EndPlane(0,0,0)", "StartAction(0)",
                                  "EndPlane(0,1,0)", "StartOut(0)", "EndPlane(0,0,1)", "StartIn(0)", "EndPlay"}));
}

// The 3D plane's status while its effects run, and a motion waiting at a
// take point that a take passes on to the renderer.
class CMotionRender : public outputtest::CChannelRender {
public:
    std::atomic<int> nMotionSet {1}, nLastTake {0}, nDone {0};
    int CheckEnd3DMotion(int) override { return nMotionSet; }
    int CheckEnd3DSceneMotion(int) override { return nLastTake; }
    int CheckStillEnd3DMotion(int) override { return nDone; }
    int Take3DMotion(int n) override
    {
        nLastTake = 1;   // the motion runs on to its end
        return CChannelRender::Take3DMotion(n);
    }
};

TEST(KwVideoLayer, WaitPlaneEffectsFirstStatus)
{
    const struct {
        const char* what;
        int32_t nEffect;
        uint32_t dwConnect;
        int nNextImage;
        int32_t nStatus;
    } cases[] = {
        {"3D, option 1", Layer::pe_3d, 0x10003, 0, CKwVideoBase::statusOAPlay},
        {"3D, option 2", Layer::pe_3d, 0x20003, 0, CKwVideoBase::statusOAAction},
        {"3D take mode", Layer::pe_3d, 0x20003, 3, CKwVideoBase::statusOATake},
        {"not 3D", Layer::pe_cut, 0x10003, 0, CKwVideoBase::statusOAAction},
        {"not 3D, take mode", Layer::pe_cut, 0x10003, 3, CKwVideoBase::statusOATake},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRig r;
        int nLevel = 0, nFlush = 0;
        CTestOutput out(nLevel, nFlush);
        out.OpenWith(c.dwConnect, 0, nullptr, nullptr);
        out.SetEnableNextImageLoaded(c.nNextImage);
        r.layer.SetOutputInterface(&out);
        r.layer.SetPlaneEffect(1, c.nEffect);
        int32_t nSeen = -1, nCalls = 0;
        r.layer.fnIdle = [&](int) {
            if (nCalls++ == 0) nSeen = Read(r.nStatus);
            return nCalls > 1;
        };
        EXPECT_EQ(r.RunOnOutput([&] { return r.layer.WaitPlaneEffects(2, &r.nStatus, &r.nTake); }), 0);
        EXPECT_EQ(nSeen, c.nStatus);
        out.ReleaseObjects();
    }
}

TEST(KwVideoLayer, MotionAtATakePointTakesTheTakeOn)
{
    CRig r;
    int nLevel = 0, nFlush = 0;
    CMotionRender render;
    CTestOutput out(nLevel, nFlush);
    out.OpenWith(0x20003, 0, &render, nullptr);
    r.layer.SetOutputInterface(&out);
    r.layer.SetPlaneEffect(0, Layer::pe_3d);
    r.layer.Set3DAssign(0, 2);
    r.layer.fnIdle = [&](int) { return render.nLastTake.load(); };
    int32_t nWaiting = -1;
    EXPECT_EQ(r.RunOnOutput([&] { return r.layer.WaitPlaneEffects(1, &r.nStatus, &r.nTake); },
                          [&] {
                              Sleep(500);
                              nWaiting = Read(r.nStatus);
                              r.TakeAt(600, CKwVideoBase::takeOK);
                          }),
              0);
    EXPECT_EQ(nWaiting, CKwVideoBase::statusOATake);
    EXPECT_EQ(r.nTake, 0);
    const Calls calls = render.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Take3DMotion(2)@0"), 1);
    out.ReleaseObjects();
}

TEST(KwVideoLayer, IsStayToEnd)
{
    using S = std::vector<VYR_LAYER_STEP_INFO>;
    const struct {
        const char* what;
        S steps;
        int nOutLayer;   // a layer with an out effect, 0 none
        bool bStay;
    } cases[] = {
        {"keeps its layer", {StepOf(0, 0, 1, 2), StepOf(2, 5, 1, 4), StepOf(3, 5, 1, 3)}, 0, true},
        {"stops at a step without layer", {StepOf(0, 0, 1, 2), StepOf(0, 0, 0, 0), StepOf(1, 0, 2, 2)}, 0, true},
        {"the layer changes", {StepOf(0, 0, 1, 2), StepOf(2, 5, 2, 2)}, 0, false},
        {"a later take step", {StepOf(0, 0, 1, 2), StepOf(1, 0, 1, 4)}, 0, false},
        {"an out effect", {StepOf(0, 0, 1, 2)}, 1, false},
        {"blank layer", {StepOf(0, 0, 9999, 2)}, 0, false},
        {"plane 2 changes", {StepOf(0, 0, 1, 2, 2, 2), StepOf(2, 5, 1, 4, 1, 2)}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRig r;
        r.SetLayers(2);
        if (c.nOutLayer) r.events[size_t(c.nOutLayer - 1)].OutEffect.Type = 3;
        r.SetSteps(c.steps);
        r.layer.SetCurrentStep(0);
        EXPECT_EQ(r.layer.IsStayToEnd(), c.bStay);
    }
}

// The journal: exact lines at level 3, a pumped message among them, none
// at level 2.
TEST(KwVideoLayer, JournalLines)
{
    for (const int nLevel : {3, 2}) {
        SCOPED_TRACE(nLevel);
        CRig r;
        int nLogLevel = nLevel, nFlush = 1;
        r.layer.SetLogRefs(nLogLevel, nFlush);
        r.SetLayers(1);
        r.SetSteps({StepOf(2, 3, 1, Layer::ps_in_dur, 0, 0, Layer::ps_in_end)}, 1);
        CLogLines lines;
        ASSERT_EQ(r.RunOnOutput([&] {
                      HWND h = KwCreateMessageTarget(u"KwVideoLayerTest", u"", [](HWND, UINT, WPARAM, LPARAM) {
                          return LRESULT(0);
                      });
                      PostMessage(h, WM_USER, 7, 9);
                      const int nResult = r.layer.Play(&r.nStatus, &r.nTake, 0, 0, 0);
                      DestroyWindow(h);
                      return nResult;
                  }),
                  0);
        if (nLevel == 2) {
            EXPECT_TRUE(lines.Of("CKwVideo").empty());
            continue;
        }
        EXPECT_EQ(lines.Of("CKwVideo"),
                  (std::vector<std::string>{
                      "0| Step 0 Take=2:auto 1 Wait=300ms Plane 1 { Layer=1 Start=1:in start Out=2:in during } "
                      "Plane 2 { Layer=0 Start=0:undefined Out=0:undefined }",
                      "0|msg=1024 wParam=7 lParam=9",
                      "0| CKwVideoLayerVac::StepEffectLoop",
                      "0| Plane1 EndFlag=FALSE LayerNo=1 State=ps_clear   TakeMode=take_start",
                      "0| Plane2 EndFlag=TRUE  LayerNo=0 State=ps_clear   TakeMode=take_non  ",
                  }));
        for (const auto& l : lines.Lines()) EXPECT_EQ(l.flush, 1);
    }
}

// The take is the caller's: a cancel written while the output thread
// still handles a take (here during the cut delay after it) is not wiped
// by the consumption of that take, so the next wait sees it.
TEST(KwVideoLayer, CancelDuringATakeSurvivesItsConsumption)
{
    CRig r;
    r.SetLayers(1);
    r.SetSteps({StepOf(1, 0, 1, Layer::ps_in_dur), StepOf(1, 0, 1, Layer::ps_in_end)});
    std::atomic<bool> bWrite {false};
    std::latch written(1);
    std::thread caller([&] {
        while (!bWrite.load()) std::this_thread::yield();
        Write(r.nTake, CKwVideoBase::takeCancel);
        written.count_down();
    });
    r.layer.fnOnFrame = [&] {
        if (bWrite.exchange(true)) return;
        written.wait();
    };
    const int nResult = r.RunPlay(0, 0, 1, [&] { r.TakeAt(1000, CKwVideoBase::takeOK); });
    caller.join();
    EXPECT_EQ(nResult, 2);
    EXPECT_EQ(r.layer.Log(), (Calls{"BeginPlay(0)", "StartIn(0)", "EndAllPlanes(2,0)", "EndPlay"}));
    EXPECT_EQ(r.nTake, 0);
}

// The standby pictures of a first take: a cut layer copied, slide items
// of option 2 cut out of it, a roll that starts off the picture left
// empty, a movie or 3D scene that cannot be read replaced by the layer
// picture (a scene still plays its in effect after its standby picture),
// and animation
// records under and over it.
TEST(KwVideoLayer, PrepareStandbyPictures)
{
    avitest::CTempFolder folder;
    const auto picture = [](DWORD dwColour) {
        CKWFrameBuffer fb;
        fb.CreateFrameBuffer(4, 4, 1);
        fb.ClearCol(dwColour);
        return fb;
    };
    CKWFrameBuffer under = picture(0xFF0000FF), over = picture(0xFF00FF00);
    CImgFile writer;
    ASSERT_EQ(writer.SaveImage(&under, kw::Utf8ToUtf16(folder / "a0005.tga").c_str()), 0);
    ASSERT_EQ(writer.SaveImage(&over, kw::Utf8ToUtf16(folder / "b0008.tga").c_str()), 0);

    int nLevel = 0, nFlush = 0;
    CTestOutput out(nLevel, nFlush);
    out.OpenWith(0x03, 0, nullptr, nullptr);   // 1280 x 720
    CKWFrameBuffer layerPicture(8, 8, 1);
    layerPicture.ClearCol(0xFFFF0000);
    CKwOutputInterface::ClearFrameRect(&layerPicture, 0, 0, 2, 8);   // transparent left columns

    VYR_SLIDE_INFO item {};
    item.DstX = 4, item.DstY = 0, item.SrcWidth = 2, item.SrcHeight = 2;
    VYR_SCROLL_INFO_W roll {};
    roll.RollStartMode = 1;
    VYR_MOVIE_INFO_W movie {};
    VYR_ANIME_INFO_W anime[2] {};
    const std::u16string strA = kw::Utf8ToUtf16(folder / "a%04d.tga");
    const std::u16string strB = kw::Utf8ToUtf16(folder / "b%04d.tga");
    std::copy(strA.begin(), strA.end(), anime[0].FilePath);
    std::copy(strB.begin(), strB.end(), anime[1].FilePath);
    anime[0].ReadMode = 2, anime[0].StartNo = 5, anime[0].SceneCnt = 3;
    anime[1].ReadMode = 1, anime[1].StartNo = 7, anime[1].SceneCnt = 3, anime[1].AnimeX = 6;

    const struct {
        const char* what;
        int nType, nOption;
        bool bRoll, bMovie, bAnime, bScene;
        int bShown;
        DWORD dw00, dw30, dw40, dw70;   // pixels at (0,0), (3,0), (4,0), (7,0)
    } cases[] = {
        {"cut", 1, 0, false, false, false, false, 1, 0, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000},
        {"items cut out", 6, 2, false, false, false, false, 1, 0, 0xFFFF0000, 0, 0xFFFF0000},
        {"items of another option", 6, 1, false, false, false, false, 0, 0, 0, 0, 0},
        {"roll off the picture", 1, 0, true, false, false, false, 1, 0, 0, 0, 0},
        {"movie not read", 3, 0, false, true, false, false, 1, 0, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000},
        {"3D scene not loaded", 1, 0, false, false, false, true, 0, 0, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000},
        {"animation under and over", 1, 0, false, false, true, false, 1, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRig r;
        r.layer.SetOutputInterface(&out);
        const auto at = [&](int p, int x, int y) { return r.layer.GetPlaneImage(p)->GetBufferDWord()[y * 1280 + x]; };
        r.SetLayers(1);
        r.events[0].InEffect.Type = c.nType;
        r.events[0].InEffect.Dir = c.nOption;
        Layer::CPT_CG_LAYER__LAYER_INFO e = *r.layer.GetLayerInfo(0);
        e.pImage = &layerPicture;
        e.nSlideInCount = 1, e.pSlideIn = &item;
        if (c.bRoll) e.pScroll = &roll;
        if (c.bMovie) e.pMovie = &movie;
        if (c.bAnime) e.nAnimeCount = 2, e.pAnime = anime;
        if (c.bScene) e.pszScenePath = u"missing.lm3d";
        r.layer.SetLayerInfo(0, e);
        r.SetSteps({StepOf(1, 0, 0, 0, 1, Layer::ps_in_dur)});
        r.layer.PrepareStandbyFresh();
        EXPECT_EQ(r.layer.GetStandbyShown(1), c.bShown);
        EXPECT_EQ(r.layer.GetStandbyShown(0), 0);
        EXPECT_EQ(at(1, 0, 0), c.dw00);
        EXPECT_EQ(at(1, 3, 0), c.dw30);
        EXPECT_EQ(at(1, 4, 0), c.dw40);
        EXPECT_EQ(at(1, 7, 0), c.dw70);
    }
    out.ReleaseObjects();
}

} // namespace
