#include "board/actions/ActionControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "board/actions/Scroll.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/core/MioTpInputOutput.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"

namespace {

// What the test actions report, kept apart from them so that it outlives
// their deletion.
struct CRecord {
    std::vector<uint32_t> frames;
    int nDeleted = 0;
};

// An action of a given kind, number and play state that records its steps.
class CTestAction : public CAction {
public:
    ~CTestAction() override
    {
        m_nMagic = 0;
        if (m_pRecord) ++m_pRecord->nDeleted;
    }
    bool Set(int32_t nKind, int32_t nNo, int32_t nMode = 0, CRecord* pRecord = nullptr, int32_t nId = 0)
    {
        m_nKind = nKind;
        m_nNo = nNo;
        m_pRecord = pRecord;
        m_nId = nId;
        SetPlayModeValue(nMode);
        SetEnableFlag(true);
        return true;
    }
    void SetTimes(uint32_t nStart, uint32_t nCount)
    {
        m_nStartFrame = nStart;
        m_nCount = nCount;
    }
    bool Step(uint32_t nFrame) override
    {
        EXPECT_EQ(m_nMagic, kMagic);
        if (m_pRecord) m_pRecord->frames.push_back(nFrame);
        return true;
    }
    uint32_t GetFrameCount() override { return m_nCount; }
    uint32_t GetStartFrameTime() override { return m_nStartFrame; }
    int32_t GetKind() override { return m_nKind; }
    int32_t GetNo() override { return m_nNo; }
    int32_t GetPlayMode() override { return GetPlayModeValue(); }
    int32_t Id() const { return m_nMagic == kMagic ? m_nId : -1; }

private:
    static constexpr uint32_t kMagic = 0x5ca1ab1e;
    uint32_t m_nMagic = kMagic;
    CRecord* m_pRecord = nullptr;
    int32_t m_nId = 0;
    uint32_t m_nCount = 0;
};

int32_t AddTest(CActionControl& c, int32_t nKind, int32_t nNo, int32_t nMode = 0, CRecord* pRecord = nullptr,
                int32_t nId = 0)
{
    return c.Create<CTestAction>([&](CTestAction& a) { return a.Set(nKind, nNo, nMode, pRecord, nId); });
}

std::string Text(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

} // namespace

class ActionControl : public CBoardSetupTest {
protected:
    CActionControl& Actions(int32_t nChannel = 0) { return m_pBoard->GetSession(nChannel)->m_actionControl; }
};

// The tick steps the list only while the channel plays and only when the
// list holds actions; the list goes with its actions.
TEST_F(ActionControl, TheTickStepsTheListWhilePlaying)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    EXPECT_EQ(board.GetActionCount(0), 0);
    EXPECT_TRUE(board.ActionClearAll(0));
    ASSERT_TRUE(board.Play(0, 5));
    session.CopyStep();

    CRecord record;
    EXPECT_EQ(AddTest(Actions(), 2, 1, 0, &record), 0);
    EXPECT_EQ(AddTest(Actions(), 1, 1, 0, &record), 1);
    EXPECT_EQ(board.GetActionCount(0), 2);
    session.CopyStep();
    session.CopyStep();
    EXPECT_EQ(record.frames, (std::vector<uint32_t> {6, 6, 7, 7}));
    ASSERT_TRUE(board.Pause(0));
    session.CopyStep();
    EXPECT_EQ(record.frames.size(), 4u);
    EXPECT_EQ(Actions().StepAll(9), 2);

    EXPECT_TRUE(board.ActionClearAll(0));
    EXPECT_EQ(record.nDeleted, 2);
    EXPECT_EQ(board.GetActionCount(0), 0);
    Clock()->StepUnits(4);
}

TEST_F(ActionControl, ByNumberFirstMatchKindAndRemoval)
{
    SetUpBoard();
    CActionControl& c = Actions();
    AddTest(c, 2, 7, 0, nullptr, 10);
    AddTest(c, 1, 7, 0, nullptr, 11);
    AddTest(c, 2, 8, 0, nullptr, 12);
    AddTest(c, 2, 7, 0, nullptr, 13);

    std::vector<int32_t> seen;
    EXPECT_TRUE(c.ForEachNo(2, 7, [&](CAction& a) { seen.push_back(static_cast<CTestAction&>(a).Id()); }));
    EXPECT_EQ(seen, (std::vector<int32_t> {10, 13}));
    EXPECT_TRUE(c.ForEachNo(2, 99, [&](CAction&) { ADD_FAILURE(); }));
    const auto id = [](CAction& a) { return static_cast<CTestAction&>(a).Id(); };
    EXPECT_EQ(c.FirstNo(2, 7, -1, id), 10);
    EXPECT_EQ(c.FirstNo(2, 99, -1, id), -1);
    EXPECT_EQ(c.ForEachNoLast(2, 7, -1, id), 13);
    EXPECT_EQ(c.ForEachNoLast(2, 99, -7, id), -7);
    int32_t nCount = 0;
    {
        std::lock_guard lock(c.ListLock());
        EXPECT_EQ(c.FindAction(2, 7, 1, &nCount), c.FindAction(2, 7, 1));
        EXPECT_EQ(nCount, 2);
        EXPECT_EQ(c.FindAction(2, 7, 2, &nCount), nullptr);
    }
    seen.clear();
    c.ForEachKind(2, [&](CAction& a) { seen.push_back(id(a)); });
    EXPECT_EQ(seen, (std::vector<int32_t> {10, 12, 13}));
    EXPECT_EQ(c.GetAnimeCount(), 3);
    EXPECT_EQ(c.GetSlideCount(), 1);

    EXPECT_TRUE(c.RemoveNo(2, 7));
    seen.clear();
    for (int32_t k : {1, 2}) c.ForEachKind(k, [&](CAction& a) { seen.push_back(id(a)); });
    EXPECT_EQ(seen, (std::vector<int32_t> {11, 12}));
    EXPECT_EQ(c.GetActionCount(), 2);
    // A failed set-up leaves the list as it was.
    EXPECT_EQ(c.Create<CTestAction>([](CTestAction&) { return false; }), -1);
    EXPECT_EQ(c.GetActionCount(), 2);
}

// Scroll operations address a scroll by its list position, valid only
// below the count of scrolls; positions move when an earlier action goes.
TEST_F(ActionControl, ScrollPositionsFollowTheList)
{
    CMioBase& board = SetUpBoard();
    AddTest(Actions(), 1, 1);
    AddTest(Actions(), 1, 2);
    ASSERT_EQ(board.SetScroll(0, 1, 4, 1, 0, 0, 0, 100, 1920, 60, 0), 2);
    CKWFrameBuffer item(64, 60, 1);
    int32_t nFirst = 0, nLast = 0;
    const auto everyCallAt = [&](int32_t nPos) {
        return std::vector<bool> {
            board.AddScrollData(0, nPos, &item) != static_cast<int32_t>(0xFFFFFFFFu),
            board.ClearScrollData(0, nPos),
            board.StartScroll(0, nPos),
            board.StopScroll(0, nPos),
            board.ScrollGetScrollInfo(0, nPos, &nFirst, &nLast),
            board.ScrollSetScrollMode(0, nPos, 1),
            board.ScrollSetDispInterval(0, nPos, 10),
            board.ScrollGetStartDispEvent(0, nPos) != nullptr,
            board.ScrollGetEndDispEvent(0, nPos) != nullptr,
            board.ScrollGetAddEnableEvent(0, nPos) != nullptr,
        };
    };
    for (int32_t nPos : {2, 0, -1, 3})
        EXPECT_EQ(everyCallAt(nPos), std::vector<bool>(10, false)) << nPos;
    EXPECT_EQ(board.ScrollGetDebugPtr(0, 2), nullptr);
    EXPECT_EQ(board.ScrollGetScrollMode(0, 2), 0);
    EXPECT_EQ(board.ScrollGetFrameCount(0, 2), 0u);

    EXPECT_TRUE(Actions().ClearAllSlides());
    EXPECT_EQ(board.GetActionCount(0), 1);
    EXPECT_EQ(board.AddScrollData(0, 0, &item), 0);
    EXPECT_EQ(everyCallAt(0), std::vector<bool>(10, true));
    EXPECT_EQ(board.ScrollGetScrollMode(0, 0), 1);
    EXPECT_EQ(board.AddScrollData(0, 0, &item), 0);
    EXPECT_EQ(board.ScrollGetFrameCount(0, 0), 250u);   // N = 497
    EXPECT_NE(board.ScrollGetDebugPtr(0, 0), nullptr);
    EXPECT_EQ(board.ScrollStartAll(0), 1);
    EXPECT_EQ(board.ScrollStopAll(0), 1);
    EXPECT_EQ(board.ScrollStartAll(1), 1);
}

TEST_F(ActionControl, SetScrollAndActionPlaneChecks)
{
    CMioBase& board = SetUpBoard();
    const struct { const char* what; int32_t nPlane, nTargetPlane, x; int32_t nResult; const char* text; } cases[] = {
        {"plane 4", 4, 0, 0, 0, "Plane No. Error"},
        {"plane -1", -1, 0, 0, 0, "Plane No. Error"},
        {"target plane 4", 0, 4, 0, 0, "Plane No. Error"},
        {"band beyond the plane", 0, 0, 1920, 0, ""},
        {"first scroll", 3, 2, -100, 0, ""},
        {"second scroll", 1, 1, 0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.SetLastError(u"");
        EXPECT_EQ(board.SetScroll(0, 1, 4, 1, 0, c.nPlane, c.x, 0, 1920, 100, c.nTargetPlane), c.nResult);
        EXPECT_EQ(Text(board.GetLastErrorText()), c.text);
    }
    EXPECT_EQ(board.GetActionCount(0), 2);
    // The first scroll draws into plane 2, clipped to plane 3's edge.
    const CScroll* pScroll = nullptr;
    Actions().AtPosition(3, 0, false, false, [&](CAction& a) { pScroll = &static_cast<CScroll&>(a); return true; });
    ASSERT_NE(pScroll, nullptr);
    EXPECT_EQ(pScroll->GetTarget(), board.GetPlane(0, 2));
    EXPECT_EQ(pScroll->GetTargetPlane(), 3);
    EXPECT_EQ(pScroll->GetBandX(), 0);
    EXPECT_EQ(pScroll->GetBandWidth(), 1820);

    for (int32_t nPlane : {4, -1, 0, 1, 2, 3}) {
        board.SetLastError(u"");
        const bool bValid = nPlane >= 0 && nPlane <= 3;
        EXPECT_EQ(board.SetActionPlane(0, nPlane), bValid) << nPlane;
        EXPECT_EQ(Text(board.GetLastErrorText()), bValid ? "" : "Plane No. Error") << nPlane;
        if (bValid) {
            EXPECT_EQ(Actions().GetActionPlane(), nPlane);
        }
    }
    EXPECT_EQ(board.GetActionCount(0), 2);
    EXPECT_FALSE(board.SetActionPlane(2, 0));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Screen Channnel Error");
}

// All equal states give that state, any mixture 1, and a channel that is
// not playing 0; disabled actions and those the caller's test refuses are
// not visited.
TEST_F(ActionControl, AggregatePlayStateOfANumber)
{
    CMioBase& board = SetUpBoard();
    const struct { std::vector<int32_t> states; int32_t nExpected; } cases[] = {
        {{}, 0}, {{0}, 0}, {{2}, 2}, {{1, 1}, 1}, {{2, 2, 2}, 2}, {{0, 0}, 0},
        {{0, 2}, 1}, {{2, 0}, 1}, {{2, 1}, 1}, {{0, 1, 0}, 1},
    };
    ASSERT_TRUE(board.Play(0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.states));
        Actions().ActionClearAll();
        for (int32_t n : c.states) AddTest(Actions(), 2, 4, n);
        AddTest(Actions(), 2, 5, 1);   // another number
        AddTest(Actions(), 1, 4, 1);   // another kind
        EXPECT_EQ(Actions().GetPlayModeNo(2, 4), c.nExpected);
    }
    Actions().ActionClearAll();
    AddTest(Actions(), 2, 4, 2);
    AddTest(Actions(), 2, 4, 0);
    Actions().ForEachNo(2, 4, [](CAction& a) { if (a.GetPlayMode() == 0) a.SetEnableFlag(false); });
    EXPECT_EQ(Actions().GetPlayModeNo(2, 4), 2);
    EXPECT_EQ(Actions().GetPlayModeNo(2, 4, [](CAction&) { return false; }), 0);
    for (auto fnHalt : {+[](CMioBase& b) { return b.Pause(0); }, +[](CMioBase& b) { return b.Stop(0); }}) {
        ASSERT_TRUE(fnHalt(board));
        EXPECT_EQ(Actions().GetPlayModeNo(2, 4), 0);
        ASSERT_TRUE(board.Play(0, 0));
    }
}

TEST_F(ActionControl, EndFrameOfAKindIsAnUnsignedSum)
{
    SetUpBoard();
    CActionControl& c = Actions();
    EXPECT_EQ(c.GetEndFrame(1), 0u);
    const struct { uint32_t nStart, nCount; } times[] = {{100, 5}, {0xFFFFFFF0u, 0x20}, {20, 50}};
    for (const auto& t : times)
        c.Create<CTestAction>([&](CTestAction& a) {
            a.Set(1, 1);
            a.SetTimes(t.nStart, t.nCount);
            return true;
        });
    EXPECT_EQ(c.GetEndFrame(1), 105u);   // the second wraps to 0x10
    EXPECT_EQ(c.GetEndFrame(2), 0u);
}

// The tick, list operations and changes of the list run on their own
// threads: no step and no list operation may meet an action that a
// removal or clear has deleted (each test action checks that it is alive).
TEST_F(ActionControl, StepsAndListOperationsNeverMeetADeletedAction)
{
    SetUpBoard();
    CActionControl& c = Actions();
    std::latch start(3);
    std::atomic<bool> bDone {false};
    std::atomic<int> nDead {0};
    std::thread stepper([&] {
        start.arrive_and_wait();
        while (!bDone.load()) c.StepAll(1);
    });
    std::thread reader([&] {
        start.arrive_and_wait();
        while (!bDone.load())
            c.ForEachNo(2, 3, [&](CAction& a) {
                if (static_cast<CTestAction&>(a).Id() != 3) nDead.fetch_add(1);
            });
    });
    start.arrive_and_wait();
    for (int n = 0; n < 2000; ++n) {
        AddTest(c, 2, 3, 0, nullptr, 3);
        AddTest(c, 1, 3, 0, nullptr, 3);
        if (n % 2) c.RemoveKind(2);
        else c.ActionClearAll();
    }
    bDone = true;
    stepper.join();
    reader.join();
    EXPECT_EQ(nDead.load(), 0);
}

// A crawl through the exports, on the air: each output frame holds two
// fields, the second 4 pixels further on, and the next frame 8 further.
TEST_F(ActionControl, ACrawlMovesFourPixelsPerFieldOnTheOutput)
{
    CMioBase& board = SetUpBoard();
    CMioSession& session = *board.GetSession(0);
    ASSERT_EQ(board.SetScroll(0, 1, 4, 1, 0, 0, 0, 500, 1920, 8, 0), 0);
    CKWFrameBuffer item(800, 8, 1);
    item.ClearCol(0xFF2080C0u);
    ASSERT_EQ(board.AddScrollData(0, 0, &item), 0);
    ASSERT_TRUE(board.Play(0, 0));
    for (int n = 0; n < 12; ++n) {
        session.CopyStep();
        Clock()->StepUnits(2);
    }
    IMvSdiVideoOutputConnector* pFill = nullptr;
    ASSERT_EQ(session.m_pInputOutput->GetSdiOutputConnectorByBit(session.m_nFillOutput, &pFill), MV_NOERROR);
    const auto leftEdge = [](const CVbPicture& p, uint32_t y) {
        for (uint32_t x = 0; x < p.nWidth; ++x)
            if (p.Row(y)[x] == 0xFF2080C0u) return static_cast<int>(x);
        return -1;
    };
    std::vector<int> edges;
    for (uint64_t nUnit : {12u, 14u, 16u}) {
        CVbOutputFrame frame;
        ASSERT_EQ(VbGetOutputFrame(pFill, CVirtualClock::UnitStart(nUnit, 60000, 1001), &frame, 5000), MV_NOERROR);
        ASSERT_TRUE(frame.pPicture);
        const int nFirst = leftEdge(*frame.pPicture, 500), nSecond = leftEdge(*frame.pPicture, 501);
        ASSERT_GT(nFirst, 0);
        EXPECT_EQ(nFirst - nSecond, 4);
        EXPECT_EQ(leftEdge(*frame.pPicture, 499), -1);
        edges.push_back(nFirst);
    }
    EXPECT_EQ(edges[0] - edges[1], 8);
    EXPECT_EQ(edges[1] - edges[2], 8);
    Clock()->StepUnits(4);
}
