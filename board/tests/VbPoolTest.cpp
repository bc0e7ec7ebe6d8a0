/*
 * Takes surfaces from the virtual board's pools, drops them and checks when each one is free
 * again, who gets it and what it remembers. The fixture opens an engine for each test, and most
 * tests then make a small ARGB pool whose size decides whether the next taker must wait. A surface
 * is in use while a holder or a pending read or write remains, so tests keep smart pointers alive
 * to exhaust a pool and signal completions to refill it. Waits are measured once in real time and
 * otherwise on a virtual clock or across threads.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "board/tests/VirtualBoardFixture.h"
#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "outside/vboard/VbSurface.h"

namespace {

SMvCreateSurfaceDescription Description(uint32_t nWidth, uint32_t nHeight, uint32_t eFormat, uint32_t nBits,
                                        uint32_t ePolarity = keMvPolarityProgressiveFrame)
{
    return VbSurfaceDescription(nWidth, nHeight, eFormat, nBits, ePolarity);
}

// Notes each return to the pool and the name the surface bore at that moment. The count is atomic
// but the name is a plain string, so read the name only when no return can be under way.
class CReturnCounter : public IMvSurfacePoolCallback {
public:
    void NotifySurfaceReturnedToPool(IMvSurface* pSurface) override
    {
        // The names given in this file are at most 15 characters, so they fit with their
        // terminator; a test using names of 32 or more could not compare them whole.
        char sz[32] = {};
        pSurface->GetDebugName(sz, sizeof sz);
        m_strLast = sz;
        ++m_nReturns;
    }
    std::atomic<int> m_nReturns {0};
    std::string m_strLast;
};

} // namespace

// The engine is opened on top of what the base fixture sets up, so the order of SetUp is mirrored
// in TearDown.
class VbPool : public CVirtualBoardTest {
protected:
    void SetUp() override
    {
        CVirtualBoardTest::SetUp();
        OpenEngine();
    }
    void TearDown() override
    {
        CloseEngine();
        CVirtualBoardTest::TearDown();
    }
    // The check is an EXPECT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. A failed creation is therefore reported, but the
    // calling test still goes on with the pointer it gets.
    TMvSmartPtr<IMvSurfacePool> MakePool(uint32_t nMaximum, uint32_t nWidth = 64, uint32_t nHeight = 16)
    {
        TMvSmartPtr<IMvSurfacePool> pPool;
        EXPECT_EQ(m_pSystem->CreateSurfacePool("ARGB Progressive", 2, nMaximum,
                                               Description(nWidth, nHeight, keMvSurfaceFormatARGBGraphic, 8), 3, true,
                                               &pPool),
                  MV_NOERROR);
        return pPool;
    }
};

TEST_F(VbPool, SeventeenthOfSixteenTimesOutOrFailsAtOnceWhenInjected)
{
    auto pPool = MakePool(16);
    // The vector keeps all 16 surfaces held; taking them into one reused pointer would give them
    // back and the pool would never run out.
    std::vector<TMvSmartPtr<IMvSurface>> taken(16);
    for (auto& p : taken) ASSERT_EQ(pPool->GetSurface(1000, &p), MV_NOERROR);
    // The starting values differ from the expected ones, so a count that GetCounts leaves
    // unwritten fails the test.
    uint32_t nFree = 99, nInUse = 0, nMax = 0;
    pPool->GetCounts(&nFree, &nInUse, &nMax);
    EXPECT_EQ(nFree, 0u);
    EXPECT_EQ(nInUse, 16u);
    EXPECT_EQ(nMax, 16u);

    // The one real wait of the suite: the time-out is the behaviour.
    TMvSmartPtr<IMvSurface> p17;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(pPool->GetSurface(1000, &p17), MV_E_TIME_OUT);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    EXPECT_EQ(p17.p(), nullptr);

    // With one surface back in the pool a taker could be served, so the next time-out can come
    // only from the injected fault. The fault serves a single call: the get after it succeeds with
    // that same free surface.
    taken.pop_back();
    VbInjectFault("pool.get", 1, MV_E_TIME_OUT);
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(pPool->GetSurface(1000, &p17), MV_E_TIME_OUT);
    // Half the 1000 ms asked for is the dividing line: an injected time-out must return without
    // waiting, while a real one would take the full second.
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(500));
    EXPECT_EQ(pPool->GetSurface(1000, &p17), MV_NOERROR);
}

TEST_F(VbPool, ASurfaceComesBackOnlyWhenDroppedAndCompleted)
{
    auto pPool = MakePool(2);
    CReturnCounter callback;
    ASSERT_EQ(pPool->RegisterCallback(&callback), MV_NOERROR);
    const struct { const char* what; bool bRead, bWrite; } cases[] = {
        {"nothing pending", false, false},
        {"a read pending", true, false},
        {"a write pending", false, true},
        {"both pending", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int nReturnsBefore = callback.m_nReturns;
        TMvSmartPtr<IMvSurface> pSurface;
        ASSERT_EQ(pPool->GetSurface(0, &pSurface), MV_NOERROR);
        // Release empties the smart pointer, so the raw one is taken first. It holds no reference,
        // and the completions below are signalled through it after the last holder has gone.
        IMvSurface* pRaw = pSurface.p();
        pSurface->SetDebugName(c.what);
        if (c.bRead) pSurface->IncrementReadCount();
        if (c.bWrite) pSurface->IncrementWriteCount();
        pSurface.Release();
        uint32_t nInUse = 0;
        pPool->GetCounts(nullptr, &nInUse, nullptr);
        // A drop alone frees the surface only if nothing is pending. With both pending, the count
        // stays at 1 here and must be 0 once the write and then the read have completed.
        EXPECT_EQ(nInUse, c.bRead || c.bWrite ? 1u : 0u);
        if (c.bWrite) {
            EXPECT_EQ(pRaw->SignalWriteCompletion(), MV_NOERROR);
        }
        if (c.bRead) {
            EXPECT_EQ(pRaw->SignalReadCompletion(), MV_NOERROR);
        }
        pPool->GetCounts(nullptr, &nInUse, nullptr);
        EXPECT_EQ(nInUse, 0u);
        // One return is expected each round, even where two completions were signalled, and it
        // must have been notified by the time the last call came back.
        EXPECT_EQ(callback.m_nReturns, nReturnsBefore + 1);
        EXPECT_EQ(callback.m_strLast, c.what);
    }
    // The callback is a local declared after the pool and so is destroyed before it; unregistering
    // keeps the pool from holding a dead pointer. The second call shows that the first really
    // removed it.
    EXPECT_EQ(pPool->UnregisterCallback(&callback), MV_NOERROR);
    EXPECT_EQ(pPool->UnregisterCallback(&callback), MV_E_NOT_FOUND);
}

TEST_F(VbPool, PreferredFreeSurfaceIsTheOneGiven)
{
    auto pPool = MakePool(4);
    TMvSmartPtr<IMvSurface> a, b, c;
    pPool->GetSurface(0, &a);
    // Both surfaces are held at once, so they are two different ones. After both are dropped there
    // is more than one free surface, and getting pFirst back is a choice of the pool rather than
    // the only possibility.
    pPool->GetSurface(0, &b);
    IMvSurface* pFirst = a.p();
    a.Release();
    b.Release();
    ASSERT_EQ(pPool->GetSurface(0, &c, pFirst), MV_NOERROR);
    EXPECT_EQ(c.p(), pFirst);
}

TEST_F(VbPool, AWaitingTakerGetsTheSurfaceAnotherThreadDrops)
{
    auto pPool = MakePool(1);
    TMvSmartPtr<IMvSurface> pHeld;
    ASSERT_EQ(pPool->GetSurface(0, &pHeld), MV_NOERROR);
    // The pending write keeps the pool's only surface out of reach after the drop below, so the
    // taker can succeed only through the completion signalled from this thread.
    pHeld->IncrementWriteCount();
    IMvSurface* pRaw = pHeld.p();
    pHeld.Release();
    std::atomic<HRESULT> hr {E_FAIL};
    std::thread taker([&] {
        TMvSmartPtr<IMvSurface> p;
        hr = pPool->GetSurface(10000, &p);
    });
    pRaw->SignalWriteCompletion();   // the taker may wait already or not yet
    taker.join();
    EXPECT_EQ(hr.load(), MV_NOERROR);
}

TEST_F(VbPool, NoSurfaceHasTwoHoldersAtOnce)
{
    // Each holder stamps its surface, yields and checks the stamp: a
    // surface handed to two holders shows another's stamp.
    auto pPool = MakePool(3);
    constexpr int kThreads = 6, kRounds = 300;
    std::atomic<int> nClashes {0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The latch lets no thread begin before all six are running, so that they compete for
            // the three surfaces from the first round.
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                TMvSmartPtr<IMvSurface> p;
                // A get that fails counts as a clash too, so a taker starved for 10 seconds fails
                // the test; there is no surface to stamp, and the round is skipped.
                if (pPool->GetSurface(10000, &p) != MV_NOERROR) { ++nClashes; continue; }
                SMvLockSurfaceDescription lock {};
                p->Lock(&lock);
                // Volatile makes the check after the yield read the memory again instead of
                // reusing the value just written. It does not synchronise threads; only the pool's
                // one-holder rule keeps others off the stamp.
                auto* pStamp = static_cast<volatile int*>(lock.pBuffer);
                *pStamp = t;
                std::this_thread::yield();
                if (*pStamp != t) ++nClashes;
                p->Unlock();
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(nClashes.load(), 0);
    uint32_t nInUse = 9;
    pPool->GetCounts(nullptr, &nInUse, nullptr);
    EXPECT_EQ(nInUse, 0u);
}

TEST_F(VbPool, UserBufferSurfacesUseTheCallersMemory)
{
    TMvSmartPtr<IMvSurfacePool> pPool;
    ASSERT_EQ(m_pSystem->CreateSurfaceUserBufferPool("User", 1, 2, &pPool), MV_NOERROR);
    TMvSmartPtr<IMvSurface> pSurface;
    ASSERT_EQ(pPool->GetSurface(0, &pSurface), MV_NOERROR);
    // 8 pixels of 4 bytes by 4 rows make 128 bytes. A height of 5 would need 160 and is refused,
    // and the same description with a height of 4 is then accepted.
    std::vector<uint8_t> memory(8 * 4 * 4, 0xAB);
    SMvUserBufferSurfaceDescription d {};
    d.size = sizeof d;
    d.ulWidth = 8;
    d.ulHeight = 5;   // one row more than the memory holds
    d.ulComponentBitCount = 8;
    d.eFormat = keMvSurfaceFormatARGBGraphic;
    d.ePolarity = keMvPolarityProgressiveFrame;
    d.ulBufferSize = static_cast<uint32_t>(memory.size());
    d.pBuffer = memory.data();
    EXPECT_EQ(pSurface->AssignUserBuffer(d), MV_E_INVALID_PARAMETER);
    d.ulHeight = 4;
    ASSERT_EQ(pSurface->AssignUserBuffer(d), MV_NOERROR);
    SMvLockSurfaceDescription lock {};
    ASSERT_EQ(pSurface->Lock(&lock), MV_NOERROR);
    EXPECT_EQ(lock.pBuffer, memory.data());
    EXPECT_EQ(lock.ulRowCount, 4u);
    EXPECT_EQ(lock.ulRowPitchInBytes, 32u);
    pSurface->Unlock();
    pSurface.Release();
    // Back in the pool, the surface forgets the caller's memory.
    ASSERT_EQ(pPool->GetSurface(0, &pSurface), MV_NOERROR);
    EXPECT_EQ(pSurface->Lock(&lock), MV_E_FAIL);
}

TEST_F(VbPool, DescriptionsAreCheckedAndReadBack)
{
    TMvSmartPtr<IMvSurfacePool> pPool;
    auto bad = Description(0, 16, keMvSurfaceFormatARGBGraphic, 8);
    EXPECT_EQ(m_pSystem->CreateSurfacePool("x", 1, 1, bad, 3, true, &pPool), MV_E_INVALID_PARAMETER);
    bad = Description(16, 16, 7, 8);
    EXPECT_EQ(m_pSystem->CreateSurfacePool("x", 1, 1, bad, 3, true, &pPool), MV_E_INVALID_PARAMETER);
    // The fault is used up by the one creation that follows, so the pools made in the loop below
    // are not affected.
    VbInjectFault("pool.create", 1, MV_E_OUT_OF_MEMORY);
    EXPECT_EQ(m_pSystem->CreateSurfacePool("x", 1, 1, Description(16, 16, 1, 8), 3, true, &pPool), MV_E_OUT_OF_MEMORY);

    // The pitches are width times bytes per pixel with no padding: 1920 pixels give 7680 at 4
    // bytes, 3840 at 2 and 5760 at 3, and the 12-pixel row gives 48 at 4.
    const struct { uint32_t eFormat, nBits, nWidth, nPitch; } cases[] = {
        {keMvSurfaceFormatARGBGraphic, 8, 1920, 7680},
        {keMvSurfaceFormatYUYV422, 8, 1920, 3840},
        {keMvSurfaceFormatYUAYVA4224, 8, 1920, 5760},
        {keMvSurfaceFormatYUAYVA4224, 10, 1920, 7680},
        {keMvSurfaceFormatNodeYUAYVA4224, 8, 12, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eFormat * 100 + c.nBits);
        ASSERT_EQ(m_pSystem->CreateSurfacePool("p", 1, 1,
                                               Description(c.nWidth, 540, c.eFormat, c.nBits, keMvPolarityFirstField),
                                               1, true, &pPool),
                  MV_NOERROR);
        TMvSmartPtr<IMvSurface> pSurface;
        ASSERT_EQ(pPool->GetSurface(0, &pSurface), MV_NOERROR);
        // The description is read as raw bytes to pin its layout: the format at offset 48 and the
        // polarity at 60. As 92 fits in one byte, setting byte 0 of the zeroed record gives a
        // 32-bit 92 on a little-endian machine.
        uint8_t record[92] = {};
        record[0] = 92;
        ASSERT_EQ(pSurface->GetSurfaceDescription(reinterpret_cast<SMvSurfaceDescription*>(record)), MV_NOERROR);
        uint32_t nFormat, nPolarity;
        std::memcpy(&nFormat, record + 48, 4);
        std::memcpy(&nPolarity, record + 60, 4);
        EXPECT_EQ(nFormat, c.eFormat);
        EXPECT_EQ(nPolarity, 1u);
        SMvLockSurfaceDescription lock {};
        ASSERT_EQ(pSurface->Lock(&lock), MV_NOERROR);
        EXPECT_EQ(lock.ulRowPitchInBytes, c.nPitch);
        EXPECT_EQ(lock.ulRowCount, 540u);
        pSurface->Unlock();
    }
}

// On a virtual clock the taker's wait is one on the clock: the time-out
// comes at its virtual deadline, and a surface dropped by a thread that
// slept first reaches the taker at the moment of the drop.
TEST_F(VbPool, ATakersWaitRunsOnTheVirtualClock)
{
    const struct { const char* what; int nDropAt; HRESULT hr; uint64_t nEndAt; } cases[] = {
        {"nobody drops", -1, MV_E_TIME_OUT, 1000},
        {"dropped after 300 ms", 300, MV_NOERROR, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pPool = MakePool(1);
        TMvSmartPtr<IMvSurface> pHeld;
        ASSERT_EQ(pPool->GetSurface(0, &pHeld), MV_NOERROR);
        CKwVirtualClock clock;
        clock.SetWatchdog(2000);
        // The clock is set before either thread starts and taken away only after both are joined,
        // because it is a local that the threads use to wait and to read the time.
        KwSetClock(&clock);
        std::atomic<int> nDone {0};
        HRESULT hr = E_FAIL;
        uint64_t nEndAt = 0;
        std::thread taker(KwClockThreadBody([&] {
            TMvSmartPtr<IMvSurface> p;
            hr = pPool->GetSurface(1000, &p);
            // Read straight after the get, on the virtual clock, so the end can be compared
            // exactly: 1000 when nobody drops, 300 when the drop comes after a sleep of 300.
            nEndAt = GetTickCount64();
            ++nDone;
        }));
        std::thread dropper(KwClockThreadBody([&] {
            if (c.nDropAt >= 0) {
                Sleep(DWORD(c.nDropAt));
                pHeld.Release();
            }
            ++nDone;
        }));
        EXPECT_TRUE(clock.RunUntil([&] { return nDone == 2; }, 5000)) << clock.GetStallReport();
        taker.join();
        dropper.join();
        KwSetClock(nullptr);
        // Where nobody dropped, the surface is still held here. The dropper is joined by now, so
        // no other thread touches pHeld.
        pHeld.Release();
        EXPECT_EQ(hr, c.hr);
        EXPECT_EQ(nEndAt, c.nEndAt);
    }
}

// What a writer tells of a surface's lines is checked against the surface,
// and forgotten by whoever may write it next: a lock, a new taker from the
// pool, another buffer laid under it.
TEST_F(VbPool, ToldLinesAreCheckedAndForgottenByTheNextWriter)
{
    auto pPool = MakePool(1, 64, 16);
    TMvSmartPtr<IMvSurface> p;
    ASSERT_EQ(pPool->GetSurface(0, &p), MV_NOERROR);
    // This pointer holds no reference. It is used again after the surface has gone through the
    // pool, which is valid because the pool has just one surface and the test checks that the same
    // one came back.
    auto* pSurface = dynamic_cast<CVbSurface*>(p.p());
    TMvSmartPtr<IMvSurfaceClearRows> pTell;
    ASSERT_EQ(MvQueryInterface(p.p(), &pTell), MV_NOERROR);
    // One span for each of the 16 lines, with the end excluded: {3, 40} covers words 3 to 39, and
    // an end of 64 is the most a 64-word line allows.
    std::vector<IMvSurfaceClearRows::CSpan> spans(16, {3, 40});
    const auto tell = [&](const std::vector<IMvSurfaceClearRows::CSpan>& s) {
        return pTell->TellClearRows(0, s.data(), static_cast<uint32_t>(s.size()));
    };
    ASSERT_EQ(tell(spans), MV_NOERROR);
    ASSERT_NE(pSurface->ClearRows(), nullptr);
    EXPECT_EQ(pSurface->ClearRows()->spans[15].nEnd, 40u);
    const struct { const char* what; std::vector<IMvSurfaceClearRows::CSpan> spans; } refused[] = {
        {"a line short", std::vector<IMvSurfaceClearRows::CSpan>(15, {0, 1})},
        {"past the line's words", std::vector<IMvSurfaceClearRows::CSpan>(16, {0, 65})},
        {"backwards", std::vector<IMvSurfaceClearRows::CSpan>(16, {9, 8})},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Good spans are told again before each refusal, so the null afterwards shows that a
        // refused call also drops what was known before.
        ASSERT_EQ(tell(spans), MV_NOERROR);
        EXPECT_EQ(tell(c.spans), MV_E_INVALID_PARAMETER);
        EXPECT_EQ(pSurface->ClearRows(), nullptr);
    }
    ASSERT_EQ(tell(spans), MV_NOERROR);
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    ASSERT_EQ(p->Lock(&lock), MV_NOERROR);
    EXPECT_EQ(pSurface->ClearRows(), nullptr);
    p->Unlock();
    ASSERT_EQ(tell(spans), MV_NOERROR);
    // Shares ownership of the told spans, so the surface can let go of them while this holder
    // still sees all 16 unchanged.
    const std::shared_ptr<const CVbClearRows> pHeld = pSurface->ClearRows();
    IMvSurface* pFirst = p.p();
    // The queried interface keeps the surface in use as well, so it must be released along with p;
    // otherwise the get below, which does not wait, would find the pool empty.
    pTell.Release();
    p.Release();
    ASSERT_EQ(pPool->GetSurface(0, &p), MV_NOERROR);
    ASSERT_EQ(p.p(), pFirst);
    EXPECT_EQ(pSurface->ClearRows(), nullptr);
    // A mix given them holds them as they were told.
    EXPECT_EQ(pHeld->spans.size(), 16u);

    TMvSmartPtr<IMvSurfacePool> pUser;
    ASSERT_EQ(m_pSystem->CreateSurfaceUserBufferPool("User", 1, 2, &pUser), MV_NOERROR);
    TMvSmartPtr<IMvSurface> u;
    ASSERT_EQ(pUser->GetSurface(0, &u), MV_NOERROR);
    std::vector<uint32_t> memory(size_t(64) * 16);
    SMvUserBufferSurfaceDescription d {};
    d.size = sizeof d;
    d.ulWidth = 64;
    d.ulHeight = 16;
    d.ulComponentBitCount = 8;
    d.eFormat = keMvSurfaceFormatARGBGraphic;
    d.ePolarity = keMvPolarityProgressiveFrame;
    d.pBuffer = memory.data();
    d.ulBufferSize = static_cast<uint32_t>(memory.size() * 4);
    ASSERT_EQ(u->AssignUserBuffer(d), MV_NOERROR);
    ASSERT_EQ(MvQueryInterface(u.p(), &pTell), MV_NOERROR);
    ASSERT_EQ(tell(spans), MV_NOERROR);
    std::vector<uint32_t> other(memory.size());
    // Only the address changes, with size and format as before, so it is the new memory alone that
    // makes the surface forget its spans.
    d.pBuffer = other.data();
    ASSERT_EQ(u->AssignUserBuffer(d), MV_NOERROR);
    EXPECT_EQ(dynamic_cast<CVbSurface*>(u.p())->ClearRows(), nullptr);
}
