#include "board/core/MioThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/core/EngineManager.h"
#include "board/core/FrameTiming.h"
#include "platform/CodePage.h"
#include "platform/Event.h"
#include "board/core/MioTpCapture.h"
#include "board/core/MioTpCompositor.h"
#include "board/core/MvErrorText.h"
#include "board/tests/SessionFixture.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbMixer.h"
#include "outside/vboard/VbSurface.h"
#include "outside/vboard/VirtualClock.h"

namespace {

constexpr HRESULT kEFail = static_cast<HRESULT>(0x80004005u);

std::vector<uint8_t> SurfaceBytes(IMvSurface* p)
{
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    if (!p || FAILED(p->Lock(&lock))) return {};
    const auto* pBytes = static_cast<const uint8_t*>(lock.pBuffer);
    std::vector<uint8_t> bytes(pBytes, pBytes + size_t(lock.ulRowPitchInBytes) * lock.ulRowCount);
    p->Unlock();
    return bytes;
}

std::vector<uint8_t> PlaneBytes(CKwfbCs& plane)
{
    return std::vector<uint8_t>(plane.GetBufferByte(), plane.GetBufferByte() + plane.GetSize());
}

// A pool that never gives a surface: a taker is told that it waits, then
// waits until the test lets it go (at most five seconds) and times out.
class CDryPool : public CMvUnknown, public IMvSurfacePool {
public:
    CDryPool() : CMvUnknown("DryPool") {}
    HRESULT GetSurface(uint32_t, IMvSurface** ppSurface, IMvSurface*) override
    {
        if (ppSurface) *ppSurface = nullptr;
        m_waiting.SetEvent();
        m_release.Wait(5000);
        return MV_E_TIME_OUT;
    }
    HRESULT GetCounts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum) override
    {
        for (uint32_t* p : {pFree, pInUse, pMaximum})
            if (p) *p = 0;
        return MV_NOERROR;
    }
    HRESULT RegisterCallback(IMvSurfacePoolCallback*) override { return MV_NOERROR; }
    HRESULT UnregisterCallback(IMvSurfacePoolCallback*) override { return MV_NOERROR; }

    CKwEvent m_waiting {TRUE};
    CKwEvent m_release {TRUE};
};

} // namespace

class MioThread : public CSessionTest {
protected:
    // The session's frame state, with every layer list it hands the mixer
    // recorded.
    CMioThread& Thread(CMioSession* pSession)
    {
        CMioThread& t = *pSession->GetMioThread();
        t.SetLayerHookForTest([this](const CMioThread::CLayerList& list) { m_lists.push_back(list); });
        return t;
    }
    // A frame tick as the copy thread makes it: output, then the clock on
    // by one frame so that the mixer uses and gives back what it got.
    void Tick(CMioThread& t, const SMvResolutionInfo& r, uint32_t nFrame = 0)
    {
        t.OutputFrame(nFrame);
        Clock()->StepUnits(r.eScanMode >= 3 ? 1 : 2);
    }
    uint64_t Unit(uint64_t n, const SMvResolutionInfo& r) { return FrameCountToTime(n, r); }

    std::vector<CMioThread::CLayerList> m_lists;
};

TEST_F(MioThread, DefaultOrderPutsPlaneZeroAloneIntoTheRingAtTheNextClock)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioSession* pSession = Session(0, r);
    ASSERT_NE(pSession, nullptr);
    CMioThread& t = Thread(pSession);
    {
        std::lock_guard lock(*pSession->m_pPlanes[0]);
        pSession->m_pPlanes[0]->ClearCol(0xFF2060A0u);
    }
    t.OutputFrame(0);
    ASSERT_EQ(m_lists.size(), 1u);
    const CMioThread::CLayerList& list = m_lists[0];
    // Clock 0 plus the offset lies in unit 0; the frame goes out two units
    // after the next.
    EXPECT_EQ(list.nClock, Unit(3, r));
    EXPECT_EQ(list.nKind, 4);
    ASSERT_EQ(list.nCount, 1);
    EXPECT_NE(list.surfaces[0], nullptr);
    EXPECT_EQ(list.codes[0], 1);
    EXPECT_EQ(list.formats[0], 1u);
    EXPECT_EQ(list.polarities[0], 4u);
    EXPECT_EQ(list.levels[0], 1.0f);

    IMvSdiVideoOutputConnector* pFill = nullptr;
    ASSERT_EQ(pSession->m_pInputOutput->GetSdiOutputConnectorByBit(1, &pFill), MV_NOERROR);
    const uint64_t nOut = list.nClock + Unit(2, r);
    Clock()->SetTime(Unit(4, r));
    CVbOutputFrame frame;
    ASSERT_EQ(VbGetOutputFrame(pFill, nOut, &frame, 5000), MV_NOERROR);
    ASSERT_TRUE(frame.pPicture);
    EXPECT_EQ(frame.pPicture->Row(360)[640], 0xFF2060A0u);

    // An order of all zeros hands the mixer no layer.
    const int32_t none[4] = {0, 0, 0, 0};
    t.GetComposeLayer().Set(none);
    t.OutputFrame(1);
    ASSERT_EQ(m_lists.size(), 2u);
    EXPECT_EQ(m_lists[1].nCount, 0);
    Clock()->StepUnits(4);
}

TEST_F(MioThread, InterlacedFieldsGoToAnEvenThenTheNextOddSampleWithThePlaneOnTheFirst)
{
    const SMvResolutionInfo r = Resolution1080i();
    CMioThread& t = Thread(Session(0, r));
    const int32_t order[4] = {2, 91, 0, 0};
    t.GetComposeLayer().Set(order);
    Clock()->SetTime(Unit(7, r) + 5);
    t.OutputFrame(0);
    ASSERT_EQ(m_lists.size(), 2u);
    const CMioThread::CLayerList& f1 = m_lists[0];
    const CMioThread::CLayerList& f2 = m_lists[1];
    // Unit 7 + offset: the next even after 7 + 1 + 2 is 10, then 11.
    EXPECT_EQ(f1.nClock, Unit(10, r));
    EXPECT_EQ(f2.nClock, Unit(11, r));
    ASSERT_EQ(f1.nCount, 2);
    ASSERT_EQ(f2.nCount, 2);
    EXPECT_NE(f1.surfaces[0], nullptr);
    EXPECT_EQ(f2.surfaces[0], nullptr);
    EXPECT_EQ(f1.polarities[0], 4u);
    // Layer 91 has no surface and takes the field's kind.
    EXPECT_EQ(f1.surfaces[1], nullptr);
    EXPECT_EQ(f1.codes[1], 91);
    EXPECT_EQ(f1.formats[1], 5u);
    EXPECT_EQ(f1.polarities[1], 1u);
    EXPECT_EQ(f2.polarities[1], 2u);
    Clock()->StepUnits(8);
}

TEST_F(MioThread, TheClockGoingBackRepeatsTheLastSampleUpToSixtySecondsAndRestartsBeyond)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioThread& t = *Session(0, r)->GetMioThread();
    const uint64_t nNow = 1000000000;   // 100 s
    Clock()->SetTime(nNow);
    const uint64_t t0 = t.GetNextClock(4);
    EXPECT_EQ(t0, Unit(TimeToFrameCount(nNow + 4, r) + 3, r));

    m_debug.Clear();
    Clock()->SetTime(nNow - 10000000);
    EXPECT_EQ(t.GetNextClock(4), t0);
    EXPECT_TRUE(m_debug.Has(MioLine(u"mio[%d:%d] GetNextClock TimeDown Now(%I64u),Last(%I64u),Diff(%.4f)", 0, 0,
                                 nNow - 10000000, nNow, 1000.0)));

    // The last clock stays at the earlier reading, so 61 s back from it is
    // a restart: the samples follow the new time.
    const uint64_t nRestart = nNow - 610000000;
    Clock()->SetTime(nRestart);
    EXPECT_EQ(t.GetNextClock(4), Unit(TimeToFrameCount(nRestart + 4, r) + 3, r));
    EXPECT_EQ(t.GetLogCounter()[28], TimeToFrameCount(nRestart + 4, r) + 3);

    // While playing, a sample that skips ahead is reported.
    t.SetState(2);
    m_debug.Clear();
    Clock()->SetTime(nRestart + Unit(10, r));
    t.GetNextClock(4);
    EXPECT_TRUE(m_debug.Has("mio[0:0] Next sample is not sequential. (diff: 10 Frame)"));
}

TEST_F(MioThread, TchStopModeDecidesWhetherAStoppedChannelOutputs)
{
    CMioThread& t = *Session(0)->GetMioThread();
    const struct { int32_t nState; bool bTch; bool bOutput; } cases[] = {
        {1, false, true}, {1, true, false}, {4, true, false}, {4, false, true},
        {2, true, true}, {3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nState * 10 + c.bTch);
        t.SetState(c.nState);
        EXPECT_TRUE(t.SetTchStopModeControl(c.bTch));
        EXPECT_EQ(t.IsFrameOutput(), c.bOutput);
    }
}

TEST_F(MioThread, OpenGlRingBuffersAndSwitches)
{
    const SMvResolutionInfo r = Resolution1080i();
    CMioThread& t = Thread(Session(0, r));
    EXPECT_EQ(t.GetOpenGlVideoBufferCount(), 4);
    EXPECT_EQ(t.GetOpenGlVideoBuffer(0), nullptr);
    t.SetLiveInputChannel(1);
    EXPECT_EQ(t.GetLiveInputChannel(), 1);
    t.SetLiveInputChannel(5);
    EXPECT_EQ(t.GetLiveInputChannel(), 0);
    // Indexes outside the ring fail with the family's fail value.
    for (const int n : {-1, 4}) {
        EXPECT_EQ(t.GetOpenGlVideoBuffer(n), nullptr);
        EXPECT_EQ(t.GetOpenGlBufferCriticalSection(n), nullptr);
        EXPECT_FALSE(t.GetOpenGlBufferEnable(n));
        t.SetOpenGlBufferDisable(n);
    }

    t.SetOpenGlInputVideo(true);
    EXPECT_EQ(t.GetOpenGlVideoBufferSize(), 4147200u);
    for (int n = 0; n < 4; ++n) EXPECT_NE(t.GetOpenGlVideoBuffer(n), nullptr);
    // The two fields of a frame fill buffers 0 and 1, the next frame's 2
    // and 3, then (after the renderer cleared them) 0 and 1 again.
    const struct { int nLast; bool filled[4]; } frames[] = {
        {1, {true, true, false, false}}, {3, {true, true, true, true}}, {1, {true, true, false, false}},
    };
    for (const auto& f : frames) {
        Tick(t, r);
        EXPECT_EQ(t.GetOpenGlVideoBufferNowIdx(), f.nLast);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(t.GetOpenGlBufferEnable(n), f.filled[n]) << n;
        if (f.nLast == 3)
            for (int n = 0; n < 4; ++n) t.SetOpenGlBufferDisable(n);
    }
    EXPECT_FALSE(t.GetOpenGlBufferEnable(2));
    // Switched off, the buffers stay; nothing more is written.
    uint8_t* p0 = t.GetOpenGlVideoBuffer(0);
    t.SetOpenGlInputVideo(false);
    Tick(t, r);
    EXPECT_EQ(t.GetOpenGlVideoBuffer(0), p0);
    EXPECT_FALSE(t.GetOpenGlBufferEnable(2));
    Clock()->StepUnits(8);
}

// A renderer reading a buffer under its lock never sees the ring write it:
// the fill holds the same lock.
TEST_F(MioThread, OpenGlBuffersAreFilledUnderTheirLocks)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioThread& t = *Session(0, r)->GetMioThread();
    t.SetOpenGlInputVideo(true);
    std::vector<int> free;
    t.SetOpenGlFillHookForTest([&](int nIndex) {
        std::thread renderer([&] {
            CCriticalSection* pLock = t.GetOpenGlBufferCriticalSection(nIndex);
            if (pLock->TryLock()) {
                free.push_back(nIndex);
                pLock->Unlock();
            }
        });
        renderer.join();
    });
    for (int f = 0; f < 5; ++f) Tick(t, r);
    t.SetOpenGlFillHookForTest({});
    EXPECT_TRUE(free.empty()) << ::testing::PrintToString(free);
    // Progressive frames fill the four buffers in turn.
    EXPECT_EQ(t.GetOpenGlVideoBufferNowIdx(), 0);
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(t.GetOpenGlBufferEnable(n));
    Clock()->StepUnits(4);
}

TEST_F(MioThread, OpenGlBuffersOfA4KBoardHoldAWholeFrame)
{
    Board(Resolution2160p()).m_b4K = 1;
    CMioThread& t = *Session(0, Resolution2160p())->GetMioThread();
    t.SetOpenGlInputVideo(true);
    EXPECT_EQ(t.GetOpenGlVideoBufferSize(), 33177600u);
    for (int n = 0; n < 4; ++n) EXPECT_NE(t.GetOpenGlVideoBuffer(n), nullptr);
}

TEST_F(MioThread, LiveDveOfAnInputAboveOneFailsWithoutTouchingTheBoard)
{
    CMioThread& t = *Session(0)->GetMioThread();
    EXPECT_EQ(t.LiveDveEnable(2, 0, 0, 1920, 1080), kEFail);
    EXPECT_EQ(t.LiveDveDesable(2), kEFail);
    EXPECT_EQ(t.LiveDveStop(2, true), kEFail);
    EXPECT_FALSE(t.LiveDveGetEnable(2));
    EXPECT_FALSE(t.LiveDveGetStop(2));
    // Input 1 has no capture of its own here (one capture of inputs 1 and
    // 2): it is not open.
    EXPECT_TRUE(t.LiveDveGetStop(1));
    EXPECT_FALSE(t.LiveDveGetEnable(1));
    EXPECT_EQ(t.LiveDveEnable(0, -960, 0, 1920, 1080), MV_NOERROR);
    EXPECT_TRUE(t.LiveDveGetEnable(0));
    EXPECT_EQ(t.LiveDveDesable(0), MV_NOERROR);
}

TEST_F(MioThread, CountersOfTheFrameOutput)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioThread& t = *Session(0, r)->GetMioThread();
    Tick(t, r);
    Tick(t, r);
    const uint32_t* p = t.GetLogCounter();
    EXPECT_EQ(p[1], 2u);
    EXPECT_EQ(p[2], 2u);
    EXPECT_EQ(p[28], TimeToFrameCount(Unit(1, r) + 4, r) + 3);
    uint32_t nFree = 0, nInUse = 0, nMax = 0;
    CEngineManager* pManager = t.GetSession()->m_pEngineManager;
    pManager->GetSurfacePool(CEngineManager::kArgbP)->GetCounts(&nFree, &nInUse, &nMax);
    EXPECT_EQ(p[24], nFree);
    EXPECT_EQ(p[29], 0u);
    Clock()->StepUnits(4);
}

// Random rectangles written into two planes, reported or not: every frame
// the mixer receives the plane's bytes, whatever rows the upload skipped.
TEST_F(MioThread, UploadsThatSkipUnwrittenRowsEqualFullUploads)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioSession* pSession = Session(0, r);
    CMioThread& t = Thread(pSession);
    const int32_t order[4] = {1, 2, 0, 0};
    t.GetComposeLayer().Set(order);
    std::mt19937 rng(11);
    size_t nFrames = 0, nWrong = 0;
    // kind 0 untouched, 1 written without a report, 2 a reported band
    const auto frame = [&](int nKind0, int nKind1) {
        for (int p = 0; p < 2; ++p) {
            const int nKind = p == 0 ? nKind0 : nKind1;
            CKwfbCs& plane = *pSession->m_pPlanes[p];
            if (nKind == 0) continue;
            const LONG y = static_cast<LONG>(rng() % 720), h = static_cast<LONG>(1 + rng() % 40);
            const LONG x = static_cast<LONG>(rng() % 1280), w = static_cast<LONG>(1 + rng() % 200);
            std::lock_guard lock(plane);
            if (nKind == 2) plane.ReportWrite(y, y + h);
            for (LONG yy = y; yy < std::min<LONG>(y + h, 720); ++yy)
                for (LONG xx = x; xx < std::min<LONG>(x + w, 1280); ++xx)
                    plane.GetBufferDWord()[yy * 1280 + xx] = rng();
        }
        m_lists.clear();
        t.OutputFrame(0);
        ASSERT_EQ(m_lists.size(), 1u);
        for (int p = 0; p < 2; ++p) {
            ++nFrames;
            nWrong += SurfaceBytes(m_lists[0].surfaces[p]) != PlaneBytes(*pSession->m_pPlanes[p]);
        }
        Clock()->StepUnits(1);
    };
    for (int f = 0; f < 24; ++f) frame(static_cast<int>(rng() % 3), static_cast<int>(rng() % 3));
    // Bands only: each frame copies the bands written since its surface
    // last held the plane, far less than the planes.
    // (once the surfaces that held the random writes have come round).
    for (int f = 0; f < 8; ++f) frame(2, 0);
    const uint64_t nRowsBefore = t.GetUploadedRowCount();
    for (int f = 0; f < 8; ++f) frame(2, 0);
    EXPECT_LT(t.GetUploadedRowCount() - nRowsBefore, 8u * 720 / 2);
    EXPECT_EQ(nWrong, 0u) << "of " << nFrames;
    Clock()->StepUnits(4);
}

// A plane upload tells the mixer the rows it found clear, so that the
// mixer need not read a caption plane's clear rows every frame: what the
// surface is told holds 0 outside each row's span (a wrong span would
// change the picture), a mix told the spans equals one that reads every
// row, and a plane left alone is told every frame without being copied
// or read again.
TEST_F(MioThread, PlaneUploadsTellTheRowsTheyFoundClear)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioSession* pSession = Session(0, r);
    CMioThread& t = Thread(pSession);
    const int32_t order[4] = {1, 2, 0, 0};
    t.GetComposeLayer().Set(order);
    std::mt19937 rng(5);
    size_t nTold = 0;
    IMvSdiVideoOutputConnector* pFill = nullptr;
    ASSERT_EQ(pSession->m_pInputOutput->GetSdiOutputConnectorByBit(1, &pFill), MV_NOERROR);
    // A box of random words, some of them 0, at the plane's edges too.
    const auto box = [&](int p, LONG x, LONG y, LONG w, LONG h, bool bReport) {
        CKwfbCs& plane = *pSession->m_pPlanes[p];
        std::lock_guard lock(plane);
        if (bReport) plane.ReportWrite(y, y + h);
        for (LONG yy = std::max<LONG>(y, 0); yy < std::min<LONG>(y + h, 720); ++yy)
            for (LONG xx = std::max<LONG>(x, 0); xx < std::min<LONG>(x + w, 1280); ++xx)
                plane.GetBufferDWord()[yy * 1280 + xx] = rng() % 4 == 0 ? 0u : uint32_t(rng());
    };
    const auto frame = [&] {
        m_lists.clear();
        t.OutputFrame(0);
        ASSERT_EQ(m_lists.size(), 1u);
        CVbMixJob told, read;
        told.nWidth = read.nWidth = 1280;
        told.nHeight = read.nHeight = 720;
        for (int p = 0; p < 2; ++p) {
            auto* pSurface = dynamic_cast<CVbSurface*>(m_lists[0].surfaces[p]);
            ASSERT_NE(pSurface, nullptr);
            const std::shared_ptr<const CVbClearRows> pRows = pSurface->ClearRows();
            ASSERT_NE(pRows, nullptr) << "plane " << p;
            ++nTold;
            EXPECT_EQ(pRows->nWord, 0u);
            const CVbSurface::CView v = pSurface->View();
            ASSERT_EQ(pRows->spans.size(), size_t(v.nHeight));
            size_t nWrong = 0;
            for (uint32_t y = 0; y < v.nHeight; ++y) {
                const auto* pRow = reinterpret_cast<const uint32_t*>(v.pMemory + size_t(y) * v.nPitch);
                const auto [a, b] = pRows->spans[y];
                for (uint32_t x = 0; x < v.nWidth; ++x) nWrong += (x < a || x >= b) && pRow[x] != 0;
            }
            EXPECT_EQ(nWrong, 0u) << "plane " << p;
            CVbMixInput in;
            in.nViews = 1;
            in.aView[0] = v;
            in.bAlpha = true;
            read.inputs.push_back(in);
            in.aClearRows[0] = pRows;
            told.inputs.push_back(in);
        }
        std::vector<uint32_t> a(1280 * 720, 1), b(1280 * 720, 2);
        VbMixRows(told, a.data(), 0, 720);
        VbMixRows(read, b.data(), 0, 720);
        EXPECT_TRUE(a == b);
        Clock()->StepUnits(1);
        // The board mixes on its own thread once the clock has stepped, and
        // lets go of a plane's surface as it mixes the next: the frame due
        // is waited for, as a busy machine can keep the board behind the
        // test, and the next frame would then find its surfaces still out
        // and rightly fill other ones whole.
        uint64_t nNow = 0;
        uint32_t nNum = 0, nDen = 1;
        Clock()->GetTime(&nNow);
        Clock()->GetUnitRate(&nNum, &nDen);
        const uint64_t nDue = CVirtualClock::UnitStart(CVirtualClock::UnitAt(nNow, nNum, nDen) + 1, nNum, nDen);
        CVbOutputFrame shown;
        ASSERT_EQ(VbGetOutputFrame(pFill, nDue, &shown, 5000), MV_NOERROR);
    };
    frame();   // both planes clear: every span empty
    for (int f = 0; f < 12; ++f) {
        SCOPED_TRACE(f);
        const LONG x = LONG(rng() % 1400) - 60, y = LONG(rng() % 760) - 20;
        box(f % 2, x, y, LONG(1 + rng() % 300), LONG(1 + rng() % 60), f % 3 != 0);
        if (f % 4 == 3) box(1, 0, 0, 1280, 2, true);   // whole rows
        frame();
    }
    // Left alone, once the surfaces that held the earlier frames have come
    // round, the planes are told what they hold without a row copied.
    for (int f = 0; f < 20; ++f) frame();
    const uint64_t nRowsBefore = t.GetUploadedRowCount();
    for (int f = 0; f < 4; ++f) frame();
    EXPECT_EQ(t.GetUploadedRowCount(), nRowsBefore);
    EXPECT_EQ(nTold, 2u * 37);
    Clock()->StepUnits(4);
}

// The plane's lock keeps a writer's whole-plane change out of an upload in
// progress: no frame shows two colours.
TEST_F(MioThread, APlaneWrittenDuringUploadsNeverArrivesTorn)
{
    const SMvResolutionInfo r = Resolution1080i();
    CMioSession* pSession = Session(0, r);
    CMioThread& t = Thread(pSession);
    CKwfbCs& plane = *pSession->m_pPlanes[0];
    // Each frame the writer is let go for two whole-plane writes, which
    // race the upload that the frame starts at once.
    std::atomic<int> nRound {0};
    std::atomic<bool> bStop {false};
    CKwEvent go;
    std::thread writer([&] {
        for (uint32_t n = 0; !bStop;) {
            go.Wait(100);
            for (int i = 0; i < 2; ++i, ++n) {
                std::lock_guard lock(plane);
                plane.ClearCol(n & 1 ? 0xFF0000FFu : 0xFFFF0000u);
            }
            ++nRound;
        }
    });
    size_t nTorn = 0;
    for (int f = 0; f < 12; ++f) {
        m_lists.clear();
        const int nBefore = nRound;
        go.SetEvent();
        t.OutputFrame(0);
        const std::vector<uint8_t> bytes = SurfaceBytes(m_lists[0].surfaces[0]);
        const auto* px = reinterpret_cast<const uint32_t*>(bytes.data());
        const size_t n = bytes.size() / 4;
        nTorn += std::count(px, px + n, px[0]) != static_cast<std::ptrdiff_t>(n);
        while (nRound == nBefore) std::this_thread::yield();
        Clock()->StepUnits(2);
    }
    bStop = true;
    writer.join();
    EXPECT_EQ(nTorn, 0u);
    Clock()->StepUnits(8);
}

// The setters that change what the compositor does wait for the frame in
// progress: a setter started inside a frame's first field has not taken
// effect by its second field.
TEST_F(MioThread, SettersWaitForTheFrameInProgress)
{
    const SMvResolutionInfo r = Resolution1080i();
    CMioThread& t = *Session(0, r)->GetMioThread();
    std::thread setter;
    std::atomic<bool> bDone {false};
    bool bSeenInFrame = true;
    bool bFieldLockHeld = false, bLayerLockHeld = true;
    CKwEvent done;
    t.SetLayerHookForTest([&](const CMioThread::CLayerList& list) {
        if (list.nKind == 1) {
            setter = std::thread([&] {
                t.SetTchStopModeControl(true);
                bDone = true;
                done.SetEvent();
            });
            for (int i = 0; i < 50 && !bDone; ++i) done.Wait(1);
            std::thread probe([&] {
                bFieldLockHeld = !t.FieldLock().TryLock();
                if (!bFieldLockHeld) t.FieldLock().Unlock();
                bLayerLockHeld = !t.LayerLock().TryLock();
                if (!bLayerLockHeld) t.LayerLock().Unlock();
            });
            probe.join();
        } else {
            bSeenInFrame = t.GetTchStopModeControl();
        }
    });
    t.OutputFrame(0);
    setter.join();
    EXPECT_FALSE(bSeenInFrame);
    EXPECT_TRUE(t.GetTchStopModeControl());
    // The fields go out under the field-output lock, after the layer lock
    // was let go.
    EXPECT_TRUE(bFieldLockHeld);
    EXPECT_FALSE(bLayerLockHeld);
    t.SetLayerHookForTest({});
    Clock()->StepUnits(8);
}

// While the copy thread waits for a plane's pool surface it holds none of
// the frame state's locks: the control calls answer during the wait, and
// the frame goes out without the plane once the pool gives up.
TEST_F(MioThread, ControlCallsAnswerWhileAPlaneWaitsForItsPool)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioSession* pSession = Session(0, r);
    CMioThread& t = Thread(pSession);
    CEngineManager& pools = *pSession->m_pEngineManager;
    TMvSmartPtr<CDryPool> pDry(new CDryPool);
    TMvSmartPtr<IMvSurfacePool> pFormer = pools.ExchangeSurfacePoolForTest(CEngineManager::kCgArgbP, pDry);
    m_debug.Clear();
    CKwEvent frameDone(TRUE);
    std::thread copy([&] {
        t.OutputFrame(0);
        frameDone.SetEvent();
    });
    ASSERT_EQ(pDry->m_waiting.Wait(5000), WAIT_OBJECT_0);
    const struct { const char* what; std::function<void()> fnCall; } calls[] = {
        {"internal super mode (frame lock)", [&] { t.SetInternalSuperMode(true, 0); }},
        {"background black (frame lock)", [&] { t.SetBackgroundBlack(true); }},
        {"stop: the sound's reset (layer lock)", [&] { t.Stop(); }},
        {"a movie let go (layer lock)", [&] { t.ClearMovieOutput(0); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        c.fnCall();
        EXPECT_EQ(frameDone.Wait(0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    pDry->m_release.SetEvent();
    copy.join();
    pools.ExchangeSurfacePoolForTest(CEngineManager::kCgArgbP, pFormer);
    EXPECT_TRUE(t.GetInternalSuperMode());
    EXPECT_TRUE(m_debug.Has("[0:0]GetSurfaceFromPoolCgArgbP Full Surface TimeOut"));
    ASSERT_EQ(m_lists.size(), 1u);
    ASSERT_EQ(m_lists[0].nCount, 1);
    EXPECT_EQ(m_lists[0].surfaces[0], nullptr);
    Clock()->StepUnits(4);
}

// Failures on the frame path are logged and the frame goes on: a plane
// whose pool runs dry gives no surface while the other layers still go,
// and a channel without a compositor gives its surfaces back.
TEST_F(MioThread, FramePathFailuresAreLoggedAndTheFrameGoesOn)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioThread& t = Thread(Session(0, r));
    const int32_t order[4] = {1, 91, 0, 0};
    t.GetComposeLayer().Set(order);
    m_debug.Clear();
    VbInjectFault("pool.get", 1, MV_E_TIME_OUT);
    Tick(t, r);
    EXPECT_TRUE(m_debug.Has("[0:0]GetSurfaceFromPoolCgArgbP Full Surface TimeOut"));
    ASSERT_EQ(m_lists.size(), 1u);
    ASSERT_EQ(m_lists[0].nCount, 2);
    EXPECT_EQ(m_lists[0].surfaces[0], nullptr);
    EXPECT_EQ(m_lists[0].codes[1], 91);
    Clock()->StepUnits(4);
}

TEST_F(MioThread, WithoutACompositorTheLayersGoBackToTheirPool)
{
    const SMvResolutionInfo r = Resolution720p();
    VbInjectFault("topology.create", 1, MV_E_FAIL);
    CMioSession* pSession = Session(0, r);
    ASSERT_NE(pSession, nullptr);   // a failed topology is not reported
    EXPECT_EQ(pSession->m_pInputOutput->GetCompositor(0), nullptr);
    EXPECT_EQ(pSession->m_pInputOutput->GetCaptureCount(), 0);
    CMioThread& t = *pSession->GetMioThread();
    // The topology object answers success for a missing compositor, so
    // nothing is logged; the plane surfaces still come back, and the pool
    // never runs dry.
    for (uint32_t f = 0; f < 20; ++f) t.OutputFrame(f);
    t.PlaneStream(0).m_fields[0].pSource.Release();
    uint32_t nFree = 0, nInUse = 9, nMax = 0;
    pSession->m_pEngineManager->GetSurfacePool(CEngineManager::kCgArgbP)->GetCounts(&nFree, &nInUse, &nMax);
    EXPECT_EQ(nInUse, 0u);
    EXPECT_FALSE(m_debug.Has("[0:0]GetSurfaceFromPoolCgArgbP Full Surface TimeOut"));
}

TEST_F(MioThread, AFailedCompositorCallIsLoggedAndGivesTheLayersBack)
{
    const SMvResolutionInfo r = Resolution720p();
    CMioSession* pSession = Session(0, r);
    CMioThread& t = *pSession->GetMioThread();
    m_debug.Clear();
    VbInjectFault("node.content", 1, MV_E_FAIL);
    t.OutputFrame(0);
    t.PlaneStream(0).m_fields[0].pSource.Release();
    EXPECT_TRUE(m_debug.Has("[0:0]SetCompositorSurface Error[" + kw::Utf16ToUtf8(MvErrorText(MV_E_FAIL)) + "]"));
    uint32_t nFree = 0, nInUse = 9, nMax = 0;
    pSession->m_pEngineManager->GetSurfacePool(CEngineManager::kCgArgbP)->GetCounts(&nFree, &nInUse, &nMax);
    EXPECT_EQ(nInUse, 0u);
    Clock()->StepUnits(4);
}

TEST_F(MioThread, CopiesIntoTheFourTwoTwoFourPools)
{
    CMioSession* pSession = Session(0);
    CMioThread& t = *pSession->GetMioThread();
    CEngineManager& pools = *pSession->m_pEngineManager;
    const auto source = [&](bool bProgressive) {
        TMvSmartPtr<IMvSurface> p;
        EXPECT_EQ(bProgressive ? pools.GetSurfaceFromPoolArgbP(&p) : pools.GetSurfaceFromPoolArgbI(&p), MV_NOERROR);
        p->SignalWriteCompletion();
        p->SetTimeStampInfo(123456);
        return p;
    };
    const struct { const char* what; bool bProgressive; bool bInterlacedCopy; uint32_t ePolarity; } cases[] = {
        {"a frame by its description", true, false, keMvPolarityProgressiveFrame},
        {"a field by its description", false, false, keMvPolarityFirstField},
        {"a field of polarity 2", false, true, keMvPolaritySecondField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMvSmartPtr<IMvSurface> pSource = source(c.bProgressive);
        TMvSmartPtr<IMvSurface> pOut;
        ASSERT_EQ(c.bInterlacedCopy ? t.CopySurface4224I(c.ePolarity, pSource, &pOut) : t.CopySurface4224(pSource, &pOut),
                  MV_NOERROR);
        SMvSurfaceDescription d {};
        d.size = sizeof d;
        pOut->GetSurfaceDescription(&d);
        EXPECT_EQ(d.eFormat, keMvSurfaceFormatYUAYVA4224);
        EXPECT_EQ(d.ePolarity, c.ePolarity);
        uint64_t nTime = 0;
        pOut->GetTimeStampInfo(&nTime);
        EXPECT_EQ(nTime, 123456u);
        pools.SignalAllCompletions(pOut);
    }
    // A failed copy is logged and both surfaces are given back.
    m_debug.Clear();
    TMvSmartPtr<IMvSurface> pSource = source(false);
    TMvSmartPtr<IMvSurface> pOut;
    VbInjectFault("engine.copy", 1, MV_E_FAIL);
    EXPECT_EQ(t.CopySurface4224I(1, pSource, &pOut), MV_E_FAIL);
    EXPECT_EQ(pOut.p(), nullptr);
    EXPECT_TRUE(m_debug.Has("[0:0]CopySurface4224I:CopySurface[" + kw::Utf16ToUtf8(MvErrorText(MV_E_FAIL)) + "]"));
    uint32_t nRead = 9;
    pSource->GetReadCount(&nRead);
    EXPECT_EQ(nRead, 0u);
}
