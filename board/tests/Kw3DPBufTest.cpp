#include "board/core/Kw3DPBuf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "board/core/EngineManager.h"
#include "board/core/KwMio.h"
#include "board/core/MioSession.h"
#include "board/tests/SessionFixture.h"
#include "platform/FrameRows.h"
#include "outside/vboard/VbMixer.h"
#include "outside/vboard/VbPool.h"
#include "outside/vboard/VbSurface.h"

namespace {

constexpr HRESULT kFullTimeOut = static_cast<HRESULT>(0x80000102u);

// A 1920 x 1080 caller image, rows bottom-up: every byte of caller row r
// holds r's low byte, and the row's first word holds r.
std::vector<uint8_t> RowCodedImage(uint32_t nRows = 1080, uint32_t nPitch = 1920 * 4)
{
    std::vector<uint8_t> image(size_t(nRows) * nPitch);
    for (uint32_t r = 0; r < nRows; ++r) {
        std::memset(image.data() + size_t(r) * nPitch, r & 0xFF, nPitch);
        std::memcpy(image.data() + size_t(r) * nPitch, &r, sizeof r);
    }
    return image;
}

// The first word of each surface row.
std::vector<uint32_t> RowCodes(IMvSurface* p)
{
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    std::vector<uint32_t> codes;
    if (!p || FAILED(p->Lock(&lock))) return codes;
    for (uint32_t y = 0; y < lock.ulRowCount; ++y) {
        uint32_t n = 0;
        std::memcpy(&n, static_cast<const uint8_t*>(lock.pBuffer) + size_t(y) * lock.ulRowPitchInBytes, sizeof n);
        codes.push_back(n);
    }
    p->Unlock();
    return codes;
}

// A surface the frame cycle took: the mixer's read given back.
void Done(IMvSurface* p)
{
    if (!p) return;
    p->SignalReadCompletion();
    p->Release();
}

// A surface's words; empty when it cannot be locked.
std::vector<uint32_t> Words(IMvSurface* p)
{
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    std::vector<uint32_t> words;
    if (!p || FAILED(p->Lock(&lock))) return words;
    const auto* pWords = static_cast<const uint32_t*>(lock.pBuffer);
    words.assign(pWords, pWords + size_t(lock.ulRowPitchInBytes) / 4 * lock.ulRowCount);
    p->Unlock();
    return words;
}

} // namespace

class Kw3DPBuf : public CSessionTest {
protected:
    // Channel 0 of a board with the given queue mode.
    CMioThread& Channel(bool bFrameMode, const SMvResolutionInfo& r = Resolution1080i())
    {
        CMioBase& board = Board(r);
        board.m_b3DPBufMode = bFrameMode ? 0 : 1;
        board.m_b3DPBufFrameMode = bFrameMode ? 1 : 0;
        board.m_n3DPBufSelect = bFrameMode ? 1 : 0;
        CMioSession* pSession = Session(0, r);
        EXPECT_NE(pSession, nullptr);
        m_pSession = pSession;
        return *pSession->GetMioThread();
    }
    CKw3DPBuf& Fields() { return *m_pSession->GetMioThread()->Get3DPBuf(); }
    CKw3DPBuf2& Frames() { return *m_pSession->GetMioThread()->Get3DPBuf2(); }

    CMioSession* m_pSession = nullptr;
};

TEST_F(Kw3DPBuf, BufferMaxRoundsAndLimitsOnlyWhileEmpty)
{
    Channel(false);
    m_pBoard->m_b3DPBufMode = 0;
    m_pBoard->m_b3DPBufFrameMode = 1;
    CMioSession* pFrames = Session(1);
    ASSERT_NE(pFrames, nullptr);
    const struct { const char* what; bool bFrames; int32_t n, result; } cases[] = {
        {"odd rounds up", false, 5, 6},      {"one is two fields", false, 1, 2}, {"above the slots", false, 40, 16},
        {"frame queue's least", true, 0, 1}, {"frame queue odd", true, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKw3DPBufRing& ring = c.bFrames ? static_cast<CKw3DPBufRing&>(*pFrames->GetMioThread()->Get3DPBuf2())
                                        : static_cast<CKw3DPBufRing&>(Fields());
        EXPECT_EQ(ring.SetBufferMax(c.n), c.result);
        EXPECT_EQ(ring.GetBufferMax(), c.result);
    }
    // With an image queued the count in force stays.
    const std::vector<uint8_t> image = RowCodedImage();
    ASSERT_EQ(Fields().SetImageBuffer(image.data(), image.size()), MV_NOERROR);
    EXPECT_EQ(Fields().SetBufferMax(4), 16);
    EXPECT_EQ(Fields().Clear(), MV_NOERROR);
    EXPECT_EQ(Fields().SetBufferMax(4), 4);
}

TEST_F(Kw3DPBuf, FieldImagesLandTopDownWithTheEvenSlotOnTheTopLine)
{
    Channel(false);
    const std::vector<uint8_t> image = RowCodedImage();
    ASSERT_EQ(Fields().SetImageBuffer(image.data()), MV_NOERROR);
    ASSERT_EQ(Fields().SetImageBuffer(image.data()), MV_NOERROR);
    IMvSurface* pFirst = nullptr;
    IMvSurface* pSecond = nullptr;
    ASSERT_EQ(Fields().GetImageBuffer(&pFirst, 1), 0);
    ASSERT_EQ(Fields().GetImageBuffer(&pSecond, 2), 0);
    const std::vector<uint32_t> first = RowCodes(pFirst), second = RowCodes(pSecond);
    ASSERT_EQ(first.size(), 540u);
    ASSERT_EQ(second.size(), 540u);
    // Caller row 1079 is the picture's top line.
    EXPECT_EQ(first[0], 1079u);
    EXPECT_EQ(second[0], 1078u);
    EXPECT_EQ(first[1], 1077u);
    EXPECT_EQ(first[539], 1u);
    EXPECT_EQ(second[539], 0u);
    Done(pFirst);
    Done(pSecond);
}

TEST_F(Kw3DPBuf, FieldsAlternateAndAStraySecondFieldIsDropped)
{
    Channel(false);
    std::vector<uint8_t> images[3];
    for (int i = 0; i < 3; ++i) {
        images[i] = RowCodedImage();
        // Caller row 1079 (the first field's top line) names the image.
        const uint32_t nName = 100 + i;
        std::memcpy(images[i].data() + size_t(1079) * 7680, &nName, 4);
        std::memcpy(images[i].data() + size_t(1078) * 7680, &nName, 4);
    }
    ASSERT_EQ(Fields().SetImageBuffer(images[0].data()), MV_NOERROR);
    ASSERT_EQ(Fields().SetImageBuffer(images[1].data()), MV_NOERROR);
    IMvSurface* p = nullptr;
    // A first field at the head is kept for its own frame.
    EXPECT_EQ(Fields().GetImageBuffer(&p, 2), 1);
    EXPECT_EQ(Fields().GetImageBuffer(&p, 4), 1);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Fields().GetFilledCount(), 2);
    ASSERT_EQ(Fields().GetImageBuffer(&p, 1), 0);
    EXPECT_EQ(RowCodes(p)[0], 100u);
    Done(p);
    // The head is now image 1's second field: asked for a first field, the
    // queue drops it and gives image 2's first field.
    ASSERT_EQ(Fields().SetImageBuffer(images[2].data()), MV_NOERROR);
    p = nullptr;
    ASSERT_EQ(Fields().GetImageBuffer(&p, 1), 0);
    EXPECT_EQ(RowCodes(p)[0], 102u);
    Done(p);
    EXPECT_EQ(Fields().GetFilledCount(), 0);
    // An empty ring answers 1 after its short wait.
    EXPECT_EQ(Fields().GetImageBuffer(&p, 1), 1);
}

// One real wait of the writer: nothing reads the full ring.
TEST_F(Kw3DPBuf, AFullRingTimesOutTheWriterAndClearWakesIt)
{
    Channel(false);
    const std::vector<uint8_t> image = RowCodedImage();
    for (int i = 0; i < 16; ++i) ASSERT_EQ(Fields().SetImageBuffer(image.data()), MV_NOERROR);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Fields().SetImageBuffer(image.data()), kFullTimeOut);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(600));
    EXPECT_TRUE(m_debug.Has("[0:0]PBuf SetImageBuffer Full TimeOut"));
    EXPECT_EQ(Fields().GetFilledCount(), 16);

    // Only a writer that waited and then wrote is told a wait, on its own
    // thread.
    EXPECT_EQ(KwTakeFrameWait(), 0u);

    HRESULT hr = MV_E_FAIL;
    uint64_t nWaited = 0;
    std::thread writer([&] {
        hr = Fields().SetImageBuffer(image.data());
        nWaited = KwTakeFrameWait();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Fields().Clear(), MV_NOERROR);
    writer.join();
    EXPECT_EQ(hr, MV_NOERROR);
    EXPECT_EQ(Fields().GetFilledCount(), 1);
    EXPECT_GT(nWaited, 0u);
    EXPECT_EQ(KwTakeFrameWait(), 0u);
}

// The exports on a board whose Setup built the queues.
class Kw3DPBufBoard : public CBoardSetupTest {
protected:
    CMioBase& SetUp3D(bool bFrameMode, int32_t nType = 1)
    {
        CMioBase& board = Board(nType == 3 ? Resolution720p() : Resolution1080i());
        if (bFrameMode) board.Set3DPBufFrameMode(true);
        else board.Set3DPBufMode(true);
        SetUpBoard(false, nType);
        m_pThread = board.GetSession(0)->GetMioThread();
        return board;
    }
    CKw3DPBuf& Fields() { return *m_pThread->Get3DPBuf(); }
    CKw3DPBuf2& Frames() { return *m_pThread->Get3DPBuf2(); }
    CMioThread* m_pThread = nullptr;
};

TEST_F(Kw3DPBufBoard, TheSizedFormRefusesAShortImageBeforeReadingIt)
{
    SetUp3D(false);
    const std::vector<uint8_t> image = RowCodedImage();
    EXPECT_EQ(m_pBoard->SetImageBuffer(0, image.data(), image.size() - 1), MV_E_INVALID_PARAMETER);
    EXPECT_EQ(Fields().GetFilledCount(), 0);
    EXPECT_EQ(m_pBoard->SetImageBuffer(0, image.data(), image.size()), 0);
    EXPECT_EQ(Fields().GetFilledCount(), 1);
}

TEST_F(Kw3DPBufBoard, FrameQueueCopiesTheSurfaceLayoutAndShowsANewImageWhileScrubbing)
{
    SetUp3D(true, 3);
    CMioThread& t = *m_pThread;
    const std::vector<uint8_t> image = RowCodedImage(720, 1280 * 4);
    t.Scrub(0);
    // The tick of the scrub shows the frame and clears the flag.
    t.OutputFrame(0);
    Clock()->StepUnits(2);
    EXPECT_FALSE(t.IsChanged());
    EXPECT_EQ(m_pBoard->SetImageBuffer(0, image.data(), image.size() - 1), MV_E_INVALID_PARAMETER);
    EXPECT_EQ(m_pBoard->SetImageBuffer(0, image.data(), image.size()), 0);
    EXPECT_TRUE(t.IsChanged());
    IMvSurface* p = nullptr;
    ASSERT_EQ(Frames().GetImageBuffer(&p), 0);
    const std::vector<uint32_t> rows = RowCodes(p);
    ASSERT_EQ(rows.size(), 720u);
    EXPECT_EQ(rows[0], 0u);
    EXPECT_EQ(rows[719], 719u);
    Done(p);
    m_debug.Clear();
    EXPECT_EQ(Frames().GetImageBuffer(&p), 1);
    EXPECT_TRUE(m_debug.Has("[0:0]GetImageBuffer Empty"));
    EXPECT_EQ(t.Get3DPBuf(), nullptr);
}

TEST_F(Kw3DPBuf, TheFrameCycleMixesTheQueuedFieldsAsTheThreeDLayer)
{
    CMioThread& t = Channel(false);
    std::vector<CMioThread::CLayerList> lists;
    t.SetLayerHookForTest([&](const CMioThread::CLayerList& list) { lists.push_back(list); });
    const int32_t codes[4] = {21, 0, 0, 0};
    t.GetComposeLayer().Set(codes);
    const std::vector<uint8_t> image = RowCodedImage();
    ASSERT_EQ(Fields().SetImageBuffer(image.data()), MV_NOERROR);
    ASSERT_EQ(Fields().SetImageBuffer(image.data()), MV_NOERROR);
    t.OutputFrame(0);
    ASSERT_EQ(lists.size(), 2u);
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(lists[f].nCount, 1);
        EXPECT_EQ(lists[f].codes[0], 21);
        EXPECT_NE(lists[f].surfaces[0], nullptr);
        EXPECT_EQ(lists[f].polarities[0], uint32_t(f + 1));
    }
    EXPECT_EQ(Fields().GetFilledCount(), 0);
    EXPECT_EQ(t.GetLogCounter()[29], 2u);
    Clock()->StepUnits(8);
}

TEST_F(Kw3DPBufBoard, TheExportsNeedTheSelectedQueue)
{
    SetUp3D(false);
    EXPECT_EQ(m_pBoard->GetBufferMax(0), 16);
    m_pBoard->m_n3DPBufSelect = 1;
    EXPECT_EQ(m_pBoard->GetBufferMax(0), 0);
    EXPECT_EQ(m_pBoard->GetLastErrorText(), CString(u"PBuf2 Initial Error"));
    EXPECT_EQ(m_pBoard->Clear3dBuffer(0), KW_MIO_EFAIL);
    m_pBoard->m_n3DPBufSelect = 0;
    EXPECT_EQ(m_pBoard->SetRenderMode(0, 7), 7);
    EXPECT_EQ(m_pBoard->GetRenderMode(0), 7);
    // The field queue starts full of plane 0's picture.
    m_pBoard->SetRenderSize(0, 1920, 1080);
    EXPECT_EQ(Fields().GetFilledCount(), 16);
    EXPECT_EQ(Fields().GetRenderWidth(), 1920);
    // On a full ring the filling ends with the first image that times out
    // (one real wait), not one wait an image.
    const auto t0 = std::chrono::steady_clock::now();
    m_pBoard->SetRenderSize(0, 960, 540);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
    EXPECT_EQ(Fields().GetFilledCount(), 16);
    EXPECT_EQ(m_pBoard->Clear3dBuffer(0), 0);
    EXPECT_EQ(Fields().GetFilledCount(), 0);
}

TEST_F(Kw3DPBufBoard, ModeSettersOnTheFacade)
{
    CKwMio mio;
    EXPECT_FALSE(mio.Set3DPBufMode(true));
    auto* pBoard = new CMioBase();
    mio.m_pBoards[0] = pBoard;
    pBoard->m_b3DPBufMode = 1;
    pBoard->m_b3DPBufFrameMode = 1;
    pBoard->m_n3DPBufSelect = 1;
    // Off leaves the selector and the other mode as they were.
    EXPECT_FALSE(mio.Set3DPBufMode(false));
    EXPECT_EQ(pBoard->m_b3DPBufMode, 0);
    EXPECT_EQ(pBoard->m_b3DPBufFrameMode, 1);
    EXPECT_EQ(pBoard->m_n3DPBufSelect, 1);
    EXPECT_TRUE(mio.Set3DPBufMode(true));
    EXPECT_EQ(pBoard->m_b3DPBufFrameMode, 0);
    EXPECT_EQ(pBoard->m_n3DPBufSelect, 0);
    EXPECT_TRUE(mio.Set3DPBufFrameMode(true));
    EXPECT_EQ(pBoard->m_b3DPBufMode, 0);
    EXPECT_EQ(pBoard->m_n3DPBufSelect, 1);
    EXPECT_TRUE(pBoard->SetPBuf2SurfaceKind(1));
    EXPECT_EQ(pBoard->m_nPBuf2SurfaceKind, 1);
}

// Caption frames whose rows the writer tells: a box that moves, one that
// stays, and the moving one shrinking to nothing, into surfaces that come
// back to the pool in any order and are sometimes lent to another taker
// meanwhile. Every surface holds the image word for word, as a whole copy
// leaves it, while fewer than half the words are written.
class Kw3DPBufTold : public Kw3DPBuf, public ::testing::WithParamInterface<int32_t> {
protected:
    CEngineManager& Manager() { return *m_pSession->m_pEngineManager; }
    // A surface of the pool of the case's kind, taken as any other taker
    // (the movie player) takes one.
    HRESULT TakeForeign(TMvSmartPtr<IMvSurface>& p)
    {
        return GetParam() == 0 ? Manager().GetSurfaceFromPoolArgbP(&p) : Manager().GetSurfaceFromPool4224P(&p);
    }
    // Another taker writes a whole surface of the pool behind the frame
    // queue's back.
    void ScribbleIntoThePool(size_t nBytes)
    {
        TMvSmartPtr<IMvSurface> p;
        ASSERT_EQ(TakeForeign(p), S_OK);
        SMvLockSurfaceDescription lock {};
        lock.size = sizeof lock;
        ASSERT_EQ(p->Lock(&lock), S_OK);
        std::memset(lock.pBuffer, 0x5A, nBytes);
        p->Unlock();
        Manager().SignalAllCompletions(p);
    }
};

TEST_P(Kw3DPBufTold, ToldRowsLeaveEachSurfaceAsAWholeCopyWould)
{
    const int32_t nKind = GetParam();
    {
        Channel(true, Resolution720p());
        ASSERT_EQ(Frames().SetBufferMax(6), 6);
        CEngineManager& manager = Manager();
        size_t nPitch = 0, nRows = 0;
        {
            TMvSmartPtr<IMvSurface> p;
            ASSERT_EQ(TakeForeign(p), S_OK);
            SMvLockSurfaceDescription lock {};
            lock.size = sizeof lock;
            ASSERT_EQ(p->Lock(&lock), S_OK);
            nPitch = lock.ulRowPitchInBytes, nRows = lock.ulRowCount;
            p->Unlock();
            manager.SignalAllCompletions(p);
        }
        const size_t nWords = nPitch / 4;
        const uint32_t w = CKw3DPBuf2::ClearWord(nKind);
        std::vector<uint32_t> image(nWords * nRows, w);
        std::vector<std::pair<int, int>> spans(nRows);
        uint32_t nSeed = 7;
        const auto box = [&](size_t x, size_t y, size_t bw, size_t bh, uint32_t nTag) {
            for (size_t r = y; r < std::min(nRows, y + bh); ++r) {
                for (size_t c = x; c < std::min(nWords, x + bw); ++c) image[r * nWords + c] = nTag ^ uint32_t(r << 12 | c);
                auto& [a, b] = spans[r];
                const int a1 = int(x), b1 = int(std::min(nWords, x + bw));
                if (a >= b) a = a1, b = b1;
                else a = std::min(a, a1), b = std::max(b, b1);
            }
        };
        const uint64_t nBefore = Frames().WordsWrittenForTest();
        std::vector<IMvSurface*> out;
        constexpr int kFrames = 40;
        for (int n = 0; n < kFrames; ++n) {
            SCOPED_TRACE(n);
            std::fill(image.begin(), image.end(), w);
            std::fill(spans.begin(), spans.end(), std::pair<int, int> {});
            box(40, 30, 200, 60, 0x1000000u);                       // stays
            const size_t nSize = n < 25 ? 300 : size_t(std::max(0, 300 - 20 * (n - 25)));
            if (nSize > 0) box(10 + 13 * size_t(n), 100 + 9 * size_t(n), nSize, nSize / 2, 0x2000000u + uint32_t(n));
            // A told span may be wider than what differs from the clear word.
            if (n % 5 == 0) spans[nRows - 1] = {0, int(nWords)};
            {
                const CKwFrameRowsScope told({image.data(), nPitch, nRows, w, &spans});
                ASSERT_EQ(Frames().SetImageBuffer(reinterpret_cast<const uint8_t*>(image.data()), nKind,
                                                  image.size() * 4), MV_NOERROR);
            }
            IMvSurface* p = nullptr;
            ASSERT_EQ(Frames().GetImageBuffer(&p), 0);
            ASSERT_TRUE(Words(p) == image);
            // Held a few frames, given back in a shuffled order.
            out.push_back(p);
            nSeed = nSeed * 1103515245u + 12345u;
            if (out.size() > 3 || n == kFrames - 1)
                while (!out.empty()) {
                    const size_t i = (nSeed >> 16) % out.size();
                    Done(out[i]);
                    out.erase(out.begin() + ptrdiff_t(i));
                }
            // Twice another taker writes into a surface of the pool.
            if (n == 12 || n == 30) {
                ASSERT_NO_FATAL_FAILURE(ScribbleIntoThePool(nPitch * nRows));
            }
        }
        const uint64_t nWritten = Frames().WordsWrittenForTest() - nBefore;
        EXPECT_LT(nWritten, uint64_t(kFrames) * nWords * nRows / 2);

        // Rows told for another frame, or with another clear word, are not
        // believed: the frame is copied whole.
        std::fill(image.begin(), image.end(), 0x33u);
        std::fill(spans.begin(), spans.end(), std::pair<int, int> {});
        const std::vector<uint32_t> other(image.size(), w);
        for (const CKwFrameRows& rows : {CKwFrameRows {other.data(), nPitch, nRows, w, &spans},
                                        CKwFrameRows {image.data(), nPitch, nRows, w ^ 1u, &spans},
                                        CKwFrameRows {image.data(), nPitch + 4, nRows, w, &spans}}) {
            const CKwFrameRowsScope told(rows);
            ASSERT_EQ(Frames().SetImageBuffer(reinterpret_cast<const uint8_t*>(image.data()), nKind, image.size() * 4),
                      MV_NOERROR);
            IMvSurface* p = nullptr;
            ASSERT_EQ(Frames().GetImageBuffer(&p), 0);
            EXPECT_TRUE(Words(p) == image);
            Done(p);
        }
    }
}

// What the ring tells the board of a surface it filled lets the board's
// mixer skip what holds nothing, and the mix is word for word the one that
// reads every row: a box that stays, one that moves and shrinks to
// nothing, each frame mixed with the two before it as three layers in
// every mode the mixer has. A surface another taker of the pool wrote, a
// frame copied whole, one written through a lock after it was queued and
// one the engine copied into are surfaces the board knows nothing of.
TEST_P(Kw3DPBufTold, ToldRowsMixAsEveryRowRead)
{
    const int32_t nKind = GetParam();
    Channel(true, Resolution720p());
    ASSERT_EQ(Frames().SetBufferMax(6), 6);
    CEngineManager& manager = Manager();
    SMvSurfaceDescription desc {};
    {
        TMvSmartPtr<IMvSurface> p;
        ASSERT_EQ(TakeForeign(p), S_OK);
        desc.size = sizeof desc;
        ASSERT_EQ(p->GetSurfaceDescription(&desc), S_OK);
        manager.SignalAllCompletions(p);
    }
    const size_t nPitch = desc.ulRowPitchInBytes, nRows = desc.ulHeight, nWords = nPitch / 4;
    const uint32_t w = CKw3DPBuf2::ClearWord(nKind);
    std::vector<uint32_t> image(nWords * nRows, w);
    std::vector<std::pair<int, int>> spans(nRows);
    const auto box = [&](size_t x, size_t y, size_t bw, size_t bh, uint32_t nTag) {
        for (size_t r = y; r < std::min(nRows, y + bh); ++r) {
            for (size_t c = x; c < std::min(nWords, x + bw); ++c)
                image[r * nWords + c] = (nTag ^ uint32_t(r << 12 | c)) | (c % 3 == 0 ? 0x3FF00000u : 0u);
            auto& [a, b] = spans[r];
            const int a1 = int(x), b1 = int(std::min(nWords, x + bw));
            if (a >= b) a = a1, b = b1;
            else a = std::min(a, a1), b = std::max(b, b1);
        }
    };
    struct CMode {
        EVbMixBase eBase;
        double dLevel;
        bool bAlpha, bShaped;
    };
    const CMode modes[] = {{EVbMixBase::Transparent, 1.0, true, false}, {EVbMixBase::Black, 0.5, true, false},
                           {EVbMixBase::Transparent, 0.0021, true, true}, {EVbMixBase::Black, 1.0, false, false},
                           {EVbMixBase::Transparent, 0.7, true, true}};
    // The held surfaces as layers, the newest on top, told or not.
    std::vector<IMvSurface*> held;
    int nToldMixes = 0;
    const auto mix = [&](const CMode& mode, bool bTold) {
        CVbMixJob job;
        job.nWidth = desc.ulWidth;
        job.nHeight = desc.ulHeight;
        job.eBase = mode.eBase;
        for (IMvSurface* p : held) {
            auto* pSurface = dynamic_cast<CVbSurface*>(p);
            CVbMixInput in;
            in.nViews = 1;
            in.aView[0] = pSurface->View();
            if (bTold) in.aClearRows[0] = pSurface->ClearRows();
            in.dLevel = mode.dLevel;
            in.bAlpha = mode.bAlpha;
            in.bShaped = mode.bShaped;
            job.inputs.push_back(in);
        }
        std::vector<uint32_t> out(size_t(job.nWidth) * job.nHeight, 0x12345678u);
        VbMixRows(job, out.data(), 0, int(job.nHeight));
        return out;
    };
    const auto told = [](IMvSurface* p) { return dynamic_cast<CVbSurface*>(p)->ClearRows() != nullptr; };
    constexpr int kFrames = 36;
    for (int n = 0; n < kFrames; ++n) {
        SCOPED_TRACE(n);
        std::fill(image.begin(), image.end(), w);
        std::fill(spans.begin(), spans.end(), std::pair<int, int> {});
        box(41, 30, 200, 60, 0x1000000u);   // stays
        const size_t nSize = n < 22 ? 300 : size_t(std::max(0, 300 - 30 * (n - 22)));
        if (nSize > 0) box(11 + 13 * size_t(n), 100 + 9 * size_t(n), nSize, nSize / 2, 0x2000000u + uint32_t(n));
        const bool bWhole = n == 17;
        if (bWhole) {
            ASSERT_EQ(Frames().SetImageBuffer(reinterpret_cast<const uint8_t*>(image.data()), nKind, image.size() * 4),
                      MV_NOERROR);
        } else {
            const CKwFrameRowsScope scope({image.data(), nPitch, nRows, w, &spans});
            ASSERT_EQ(Frames().SetImageBuffer(reinterpret_cast<const uint8_t*>(image.data()), nKind, image.size() * 4),
                      MV_NOERROR);
        }
        IMvSurface* p = nullptr;
        ASSERT_EQ(Frames().GetImageBuffer(&p), 0);
        EXPECT_EQ(told(p), !bWhole);
        if (n == 9) {
            // A writer behind the ring's back, as a movie player's frame
            // lands in a surface: a drawn pixel where the ring told nothing.
            SMvLockSurfaceDescription lock {};
            lock.size = sizeof lock;
            ASSERT_EQ(p->Lock(&lock), S_OK);
            static_cast<uint32_t*>(lock.pBuffer)[nWords * (nRows - 2) + 5] = 0x3FF00000u | 700u;
            p->Unlock();
            EXPECT_FALSE(told(p));
        }
        if (n == 25) {
            TMvSmartPtr<IMvSurface> pSource;
            ASSERT_EQ(TakeForeign(pSource), S_OK);
            ASSERT_EQ(m_pSession->m_pFlexEngine->CopySurface(pSource, p), MV_NOERROR);
            EXPECT_FALSE(told(p));
            manager.SignalAllCompletions(pSource);
        }
        held.push_back(p);
        if (held.size() > 3) {
            Done(held.front());
            held.erase(held.begin());
        }
        nToldMixes += told(held.back()) ? 1 : 0;
        const CMode& mode = modes[size_t(n) % std::size(modes)];
        EXPECT_TRUE(mix(mode, true) == mix(mode, false)) << "mode " << size_t(n) % std::size(modes);
        // Twice another taker writes into a surface of the pool.
        if (n == 12 || n == 30) {
            ASSERT_NO_FATAL_FAILURE(ScribbleIntoThePool(nPitch * nRows));
        }
    }
    EXPECT_GE(nToldMixes, kFrames - 4);
    for (IMvSurface* p : held) Done(p);
}

// A stall keeps more of the queue's surfaces out than a steady line does
// (the queue fills, the mixer holds on to what it took). The pool is made
// whole at the first frame, each surface written, so that a stall takes
// surfaces already in memory and makes none.
TEST_P(Kw3DPBufTold, TheQueuesPoolIsMadeWholeAtTheFirstFrameSoAStallMakesNone)
{
    const int32_t nKind = GetParam();
    Channel(true, Resolution720p());
    ASSERT_EQ(Frames().SetBufferMax(6), 6);
    IMvSurfacePool* pPool = Manager().GetSurfacePool(nKind == 0 ? CEngineManager::kArgbP : CEngineManager::k4224P);
    auto* pMade = dynamic_cast<CVbPoolBase*>(pPool);
    ASSERT_NE(pMade, nullptr);
    uint32_t nFree = 0, nInUse = 0, nMaximum = 0;
    ASSERT_EQ(pPool->GetCounts(&nFree, &nInUse, &nMaximum), MV_NOERROR);
    size_t nBytes = 0;
    {
        TMvSmartPtr<IMvSurface> p;
        ASSERT_EQ(TakeForeign(p), S_OK);
        SMvLockSurfaceDescription lock {};
        lock.size = sizeof lock;
        ASSERT_EQ(p->Lock(&lock), S_OK);
        nBytes = size_t(lock.ulRowPitchInBytes) * lock.ulRowCount;
        p->Unlock();
        Manager().SignalAllCompletions(p);
    }
    const std::vector<uint8_t> image(nBytes, 0x10);
    ASSERT_EQ(Frames().SetImageBuffer(image.data(), nKind, nBytes), MV_NOERROR);
    EXPECT_EQ(pMade->Allocated(), nMaximum);

    // The stall: six frames wait in the queue while the mixer holds the
    // four it took before them.
    std::vector<IMvSurface*> out;
    for (int n = 0; n < 9; ++n) {
        ASSERT_EQ(Frames().SetImageBuffer(image.data(), nKind, nBytes), MV_NOERROR);
        IMvSurface* p = nullptr;
        if (n < 4 && Frames().GetImageBuffer(&p) == 0 && p) out.push_back(p);
    }
    EXPECT_EQ(pMade->Allocated(), nMaximum);
    for (IMvSurface* p : out) Done(p);
    Frames().Clear();
}

INSTANTIATE_TEST_SUITE_P(Kinds, Kw3DPBufTold, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 0 ? "Argb" : "Yuva4224"; });
