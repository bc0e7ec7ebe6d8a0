#include "system/output/KwOutputInterfaceWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputTimerDisplay.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using outputtest::CLogLines;

// The window output's renderer; the motion of a group is set (so an
// effect's wait ends) unless the test says otherwise.
class CTimerRender : public outputtest::TLastChannelRender<CTimerRender> {
public:
    int CheckEnd3DMotion(int n) override { return CChannelRender::CheckEnd3DMotion(n), nMotionSet; }
    int nMotionSet = 1;
};

// Sleeps are counted, not slept; the performance counter is set by hand.
class CCountClock : public IKwClock {
public:
    CCountClock() { KwSetClock(this); }
    ~CCountClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = {}; }
    DWORD GetTickCount() override { return DWORD(nSlept); }
    int64_t QueryPerformanceCounter() override { return nCounter; }
    int64_t QueryPerformanceFrequency() override { return nFrequency; }
    void Sleep(DWORD n) override { nSlept += n; }
    std::atomic<int64_t> nSlept = 0;
    int64_t nCounter = 0, nFrequency = 1000;
};

using Wnd = CKwOutputInterfaceWnd;

class TimerWnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KwSetLumora3DRenderLibrary(&CTimerRender::Create, &CTimerRender::Release);
        ASSERT_EQ(m_out.Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
        Render()->scenes[0].calls.clear();
    }
    void TearDown() override
    {
        // The recording scene frees a page table but not its pages, which
        // the renderer owns: they go here.
        for (const auto& t : Render()->scenes[0].textures)
            if (t.header.nDataKind == 5)
                for (int k = 0; k < 4; ++k) Lumora3DCommonFree(static_cast<void* const*>(t.pData)[k]);
        m_out.Close();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
    }
    CTimerRender* Render() { return CTimerRender::s_pLast; }
    CLumora3DRecorder& Scene() { return Render()->scenes[0]; }

    void* Prepare(CKWFrameBuffer& pic, POINT pt, void* pObject = nullptr)
    {
        Wnd::OnTimerPrepared(&m_out, &pObject, &pic, pt);
        return pObject;
    }
    KW_TIMER_OIFWND& Record(void* pObject)
    {
        for (KW_TIMER_OIFWND* p : m_out.GetTimerDisplays())
            if (p->pImages == pObject) return *p;
        ADD_FAILURE() << "no record";
        static KW_TIMER_OIFWND none;
        return none;
    }
    std::vector<std::string> Renders(const std::string& strPrefix)
    {
        std::vector<std::string> out;
        for (const std::string& c : Render()->Calls())
            if (c.rfind(strPrefix, 0) == 0) out.push_back(c);
        return out;
    }
    int LastTimerObject()
    {
        int nId = 0;
        for (const auto& [id, o] : Scene().objects)
            if (o.strName == "timer") nId = std::max(nId, id);
        return nId;
    }
    int Make(int bAttach)
    {
        m_out.Lock3DRender();
        const int n = m_out.MakeTimerObjects(bAttach);
        m_out.Unlock3DRender();
        return n;
    }

    CCountClock m_clock;
    CLogLines m_log;
    int m_nLevel = 3, m_nFlush = 0;
    Wnd m_out {m_nLevel, m_nFlush};
};

CKWFrameBuffer Picture(int w, int h, DWORD dwColour)
{
    CKWFrameBuffer fb(w, h, 1);
    fb.ClearCol(dwColour);
    return fb;
}

} // namespace

TEST_F(TimerWnd, PreparedRecordsTakeNewNumbersAndRemovedDeletesThem)
{
    CKWFrameBuffer pic = Picture(64, 32, 0xFF112233);
    void* pA = Prepare(pic, {10, 20});
    void* pB = Prepare(pic, {30, 40});
    ASSERT_NE(pA, nullptr);
    ASSERT_EQ(m_out.GetTimerDisplays().size(), 2u);
    KW_TIMER_OIFWND& a = Record(pA);
    EXPECT_GE(a.nObjectNo, 5000);
    EXPECT_EQ(Record(pB).nObjectNo, a.nObjectNo + 1);
    EXPECT_EQ(a.nState, 3);
    EXPECT_EQ(a.nPage, -1);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.pImages[3].GetWidth(), 64u);
    EXPECT_EQ(a.pImages[3].GetBufferDWord()[0], 0u);   // pages start cleared

    // Prepared again: the same record, reset, with a new number.
    a.nPage = 2;
    EXPECT_EQ(Prepare(pic, {5, 6}, pA), pA);
    EXPECT_EQ(m_out.GetTimerDisplays().size(), 2u);
    EXPECT_EQ(Record(pA).nObjectNo, a.nObjectNo);
    EXPECT_GT(a.nObjectNo, Record(pB).nObjectNo);
    EXPECT_EQ(a.nPage, -1);

    Wnd::OnTimerRemoved(&m_out, &pA);
    EXPECT_EQ(pA, nullptr);
    ASSERT_EQ(m_out.GetTimerDisplays().size(), 1u);
    EXPECT_EQ(m_out.GetTimerDisplays()[0]->pImages, pB);
    void* pUnknown = &pic;
    Wnd::OnTimerRemoved(&m_out, &pUnknown);   // no record: nothing happens
    EXPECT_EQ(m_out.GetTimerDisplays().size(), 1u);
}

// Each draw takes the next of the four pages; a hidden draw turns the page
// and sets the state but shows nothing.
TEST_F(TimerWnd, DrawsTurnThePages)
{
    CKWFrameBuffer pic = Picture(16, 8, 0);
    void* p = Prepare(pic, {0, 0});
    const int nNo = Record(p).nObjectNo;
    const struct {
        int nMode;
        int nPage;
        bool bShown;
    } draws[] = {{0, 0, true}, {1, 1, true}, {2, 2, true}, {0, 3, true}, {0, 0, true}, {3, 1, false}};
    DWORD dwColour = 0xFF000001;
    for (const auto& d : draws) {
        SCOPED_TRACE(testing::Message() << "page " << d.nPage << " mode " << d.nMode);
        pic.ClearCol(++dwColour);
        const size_t nBefore = Renders("SetCtrlTextureFrame").size();
        Wnd::OnTimerDraw(&m_out, &p, &pic, {0, 0}, d.nMode);
        KW_TIMER_OIFWND& r = Record(p);
        EXPECT_EQ(r.nPage, d.nPage);
        EXPECT_EQ(r.nState, d.nMode);
        EXPECT_EQ(r.pImages[d.nPage].GetBufferDWord()[0], dwColour);
        const std::vector<std::string> shown = Renders("SetCtrlTextureFrame");
        if (d.bShown) {
            ASSERT_EQ(shown.size(), nBefore + 1);
            EXPECT_EQ(shown.back(), "SetCtrlTextureFrame(" + std::to_string(nNo) + "," + std::to_string(d.nPage) + ")@0");
        } else {
            EXPECT_EQ(shown.size(), nBefore);
        }
    }
}

// The timer object of each state: its texture set, its 2D effect (by the
// effect item rule; a length of 0 gives types 1 and 2 at speed 1) and its
// box with y upwards.
TEST_F(TimerWnd, TimerObjectsByState)
{
    const struct {
        const char* what;
        int nState, nKind, nDir, nLength;
        std::string effect, speed;
    } cases[] = {
        {"shown", 0, 0, 0, 0, "30,0,0", ""},
        {"in, kind 1", 1, 1, 1, 10, "5,3,0", "96"},
        {"out, kind 1", 2, 1, 1, 10, "4,3,0", "96"},
        {"in, kind 12 halves the length", 1, 12, 1, 10, "7,0,0", "192"},
        {"in, length 0", 1, 2, 2, 0, "1,2,0", "1"},
        {"out, length 0", 2, 2, 2, 0, "2,2,0", "1"},
    };
    CKWFrameBuffer pic = Picture(64, 32, 0xFF445566);
    void* p = Prepare(pic, {100, 50});
    Wnd::OnTimerDraw(&m_out, &p, &pic, {100, 50}, 0);
    KW_TIMER_OIFWND& r = Record(p);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene().calls.clear();
        m_log.Clear();
        const size_t nTextures = Scene().textures.size();
        r.nState = c.nState;
        r.nEffectKind = c.nKind;
        r.nEffectDirection = c.nDir;
        r.nEffectLength = c.nLength;
        EXPECT_EQ(Make(0), 2);
        const int nId = LastTimerObject();
        ASSERT_NE(nId, 0);
        const std::string id = std::to_string(nId);
        EXPECT_EQ(Scene().With("Set2DEffectInfo"), std::vector<std::string> {"Set2DEffectInfo(" + id + "," + c.effect + ")"});
        EXPECT_EQ(Scene().With("Set2DEffectSpeed"),
                  c.speed.empty() ? std::vector<std::string> {}
                                  : std::vector<std::string> {"Set2DEffectSpeed(" + id + "," + c.speed + ",0)"});
        EXPECT_EQ(Scene().With("Set2DEffectBoundingBox"),
                  std::vector<std::string> {"Set2DEffectBoundingBox(" + id + ",-860,458,-796,490)"});
        ASSERT_EQ(Scene().textures.size(), nTextures + 1);
        const VYR3D_TEXTURE_HEADER& h = Scene().textures.back().header;
        int32_t nSecondKind, nSet;
        std::memcpy(&nSecondKind, h.reserved1, 4);
        std::memcpy(&nSet, h.reserved2 + 4, 4);
        EXPECT_EQ(std::vector<int>({h.nBits, h.nCount, h.nWidth, h.nHeight, h.nDataKind, nSecondKind, nSet, h.nBlend}),
                  std::vector<int>({32, 4, 64, 32, 5, 2, r.nObjectNo, 1}));
        EXPECT_EQ(Scene().textures.back().nMode, MemReleaseMode_Free);
        // All four pages show the picture last drawn, and it is page 0 now.
        const auto* ppPages = static_cast<uint32_t* const*>(Scene().textures.back().pData);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(ppPages[k][64 * 32 - 1], 0xFF445566u);
        EXPECT_EQ(r.nPage, 0);
        const std::vector<std::string> lines = m_log.Of("CKwOIf");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "0| CLumora3DCommon::SetLayerGroupNo(1,99)"), lines.end());
    }

    // Hidden after being shown: 1 once, then nothing to do.
    r.nState = 3;
    EXPECT_EQ(Make(0), 1);
    EXPECT_EQ(Make(0), 0);
    Wnd::OnTimerRemoved(&m_out, &p);
    EXPECT_EQ(Make(0), 0);
}

// The seam of the instant put: a shown timer comes with the picture.
TEST_F(TimerWnd, InstantPutShowsTheTimers)
{
    CKWFrameBuffer pic = Picture(64, 32, 0xFF445566);
    void* p = Prepare(pic, {0, 0});
    Wnd::OnTimerDraw(&m_out, &p, &pic, {0, 0}, 0);
    CKWFrameBuffer caption = Picture(1920, 1080, 0xFF000080);
    EXPECT_EQ(m_out.InstantPut(0, &caption), 1);
    EXPECT_NE(Scene().IdNamed("timer"), 0);
    EXPECT_EQ(Scene().With("SwapCurrentScene(20)").size(), 2u);
    EXPECT_EQ(Make(1), 2);
}

// On a paused output the effect switches stepping on request off while it
// plays: an in effect switches it back on, an out effect leaves it off.
TEST_F(TimerWnd, EffectsAndTheRequestStepRule)
{
    CKWFrameBuffer pic = Picture(64, 32, 0xFF445566);
    void* p = Prepare(pic, {0, 0});
    ASSERT_EQ(m_out.PauseOutput(), 1);
    const size_t nBefore = Renders("SetMode_RequestStep").size();

    Wnd::OnTimerInEffect(&m_out, &p, &pic, {0, 0}, 1, 1, 10);
    std::vector<std::string> steps = Renders("SetMode_RequestStep");
    EXPECT_EQ(std::vector<std::string>(steps.begin() + long(nBefore), steps.end()),
              (std::vector<std::string> {"SetMode_RequestStep(0)@0", "SetMode_RequestStep(1)@0"}));
    EXPECT_EQ(Record(p).nState, 0);
    EXPECT_EQ(Record(p).nEffectLength, 0);
    EXPECT_EQ(m_out.GetRequestStepMode(), 1);
    EXPECT_EQ(Renders("DetachAttachScene(20").size(), 1u);

    Wnd::OnTimerOutEffect(&m_out, &p, &pic, {0, 0}, 1, 1, 10);
    steps = Renders("SetMode_RequestStep");
    EXPECT_EQ(steps.back(), "SetMode_RequestStep(0)@0");
    EXPECT_EQ(m_out.GetRequestStepMode(), 0);
    EXPECT_EQ(Record(p).nState, 3);
    // The rebuild is free again: the next build places nothing and says
    // the timer is gone.
    EXPECT_EQ(Make(0), 1);
}

// A renderer that never sets the motion no longer holds the effect: the
// wait ends after the length and 5 s, with one line.
TEST_F(TimerWnd, EffectWaitIsBounded)
{
    CKWFrameBuffer pic = Picture(64, 32, 0xFF445566);
    void* p = Prepare(pic, {0, 0});
    Render()->nMotionSet = 0;
    m_clock.nSlept = 0;
    Wnd::OnTimerInEffect(&m_out, &p, &pic, {0, 0}, 1, 1, 30);
    // 30 ms before the polls, then the bound: 30 frames (1001 ms) and 5 s.
    EXPECT_GE(m_clock.nSlept, 30 + 6001);
    EXPECT_LE(m_clock.nSlept, 30 + 6001 + 10 + 16 + 10);   // and the scene rebuild's own pauses
    int nLines = 0;
    for (const std::string& s : m_log.Of("CKwOIf")) nLines += s.find("did not report its end") != std::string::npos;
    EXPECT_EQ(nLines, 1);
    EXPECT_EQ(Record(p).nState, 0);
}

TEST_F(TimerWnd, CounterClockInMilliseconds)
{
    const struct {
        int64_t nCounter, nFrequency;
        uint64_t nMs;
    } cases[] = {
        {1500, 1000, 1500},
        {123456789, 10000000, 12345},
        // Past 2^63 / 1,000,000 counts (2.5 hours of a nanosecond counter).
        {10000000000000LL, 1000000000, 10000000},
    };
    for (const auto& c : cases) {
        m_clock.nCounter = c.nCounter;
        m_clock.nFrequency = c.nFrequency;
        EXPECT_EQ(Wnd::OnTimerCounterClock(&m_out), c.nMs) << c.nCounter;
    }
}

// Draws on the timer worker and records made and removed on another
// thread meet only inside the timer-display lock; without it the records'
// array changes under a running search (the sanitizer build shows it).
TEST_F(TimerWnd, DrawsAndPreparesShareTheRecordsUnderTheLock)
{
    CKWFrameBuffer pic = Picture(8, 8, 0xFF010203);
    void* p = Prepare(pic, {0, 0});
    std::atomic<bool> bGo {false};
    std::thread drawer([&] {
        while (!bGo) std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) Wnd::OnTimerDraw(&m_out, &p, &pic, {0, 0}, i % 2 ? 3 : 0);
    });
    std::thread maker([&] {
        while (!bGo) std::this_thread::yield();
        CKWFrameBuffer small = Picture(4, 4, 0);
        // Enough records that the array moves while the drawer searches it.
        for (int i = 0; i < 500; ++i) {
            void* q[32] = {};
            for (void*& pq : q) Wnd::OnTimerPrepared(&m_out, &pq, &small, {0, 0});
            for (void*& pq : q) Wnd::OnTimerRemoved(&m_out, &pq);
        }
    });
    bGo = true;
    drawer.join();
    maker.join();
    EXPECT_EQ(m_out.GetTimerDisplays().size(), 1u);
    EXPECT_EQ(Record(p).nPage, 3);   // 20000 draws from page -1
}
