/*
 * Checks how CMShare objects opened under one board name and one mutex name keep the trace
 * messages of threads in the slots of a shared LM3D_STATE_BOARD. The tests print through Printf
 * and then read the mapped memory straight from GetBoard, so they see slot owners, texts and the
 * message counter, not just the answers. A common start joins the board as it stands, while a
 * render2 start clears it.
 */
#include "scene3d/Lumora3DCommon/MShare.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ThreadName.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// A board and mutex of this test run alone.
struct CBoardNames {
    std::u16string strBoard = RunName(u"lm3d-board");
    std::u16string strMutex = RunName(u"lm3d-board-mutex");
};

std::u16string SlotText(const LM3D_STATE_BOARD* p, int n) { return std::u16string(p->szMessage[n]); }

} // namespace

TEST(Lm3dTraceBoard, ThreadsClaimLowestFreeSlotsAndSeventeenthSharesSlot15)
{
    CBoardNames names;
    CMShare board(CMShare::modeCommon, names.strBoard.c_str(), names.strMutex.c_str());
    LM3D_STATE_BOARD* p = board.GetBoard();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->dwMagic, kLm3dStateMagic);

    // The test's own thread takes slot 0; later messages overwrite it.
    EXPECT_EQ(board.Printf(u"start %s", u"first"), 11);
    EXPECT_EQ(board.Printf(u"end %d", 7), 5);
    EXPECT_EQ(SlotText(p, 0), u"end 7");
    EXPECT_EQ(p->owner[0].dwThreadId, GetCurrentThreadId());

    // Fifteen threads released together claim slots 1 to 15, one each:
    // a claim outside the board's mutex would give two of them one slot.
    std::latch go(15);
    std::vector<std::thread> threads;
    for (int i = 0; i < 15; ++i)
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            board.Printf(u"thread %d", i);
        });
    for (auto& t : threads) t.join();
    std::set<uint32_t> owners;
    // Sixteen different owners, none of them 0, leave no slot unclaimed and no thread holding two.
    for (int n = 0; n < 16; ++n) owners.insert(p->owner[n].dwThreadId);
    EXPECT_EQ(owners.size(), 16u);
    EXPECT_EQ(owners.count(0), 0u);

    uint32_t nOwner15 = p->owner[15].dwThreadId;
    std::thread([&] { board.Printf(u"seventeenth"); }).join();
    EXPECT_EQ(SlotText(p, 15), u"seventeenth");
    EXPECT_EQ(p->owner[15].dwThreadId, nOwner15);
    // Two messages from the test's thread, fifteen from the released threads and the last one make
    // 18.
    EXPECT_EQ(p->owner[15].dwReserved, 2u + 15u + 1u);    // the counter
}

TEST(Lm3dTraceBoard, LongMessageIsCutToItsSlot)
{
    CBoardNames names;
    CMShare board(CMShare::modeCommon, names.strBoard.c_str(), names.strMutex.c_str());
    ASSERT_NE(board.GetBoard(), nullptr);
    const std::u16string strLong(600, u'x');
    // The answer is the number of units kept: 511 of the 600, which leaves room for the closing
    // zero.
    EXPECT_EQ(board.Printf(u"%s", strLong.c_str()), 511);
    EXPECT_EQ(SlotText(board.GetBoard(), 0), strLong.substr(0, 511));
    EXPECT_EQ(board.GetBoard()->owner[1].dwThreadId, 0u);
}

TEST(Lm3dTraceBoard, CommonStartKeepsMessagesAndRender2StartClearsThem)
{
    CBoardNames names;
    CMShare first(CMShare::modeCommon, names.strBoard.c_str(), names.strMutex.c_str());
    ASSERT_NE(first.GetBoard(), nullptr);
    first.Printf(u"from the first");
    {
        CMShare second(CMShare::modeCommon, names.strBoard.c_str(), names.strMutex.c_str());
        ASSERT_NE(second.GetBoard(), nullptr);
        EXPECT_EQ(SlotText(second.GetBoard(), 0), u"from the first");
        // The count of 1 is the message of first, so opening second added none.
        EXPECT_EQ(second.GetBoard()->owner[15].dwReserved, 1u);
    }
    CMShare render2(CMShare::modeRender2, names.strBoard.c_str(), names.strMutex.c_str());
    ASSERT_NE(render2.GetBoard(), nullptr);
    // Read through first, which was open all along: both objects look at the same memory.
    EXPECT_EQ(SlotText(first.GetBoard(), 0), u"");
    EXPECT_EQ(first.GetBoard()->owner[0].dwThreadId, 0u);
    EXPECT_EQ(first.GetBoard()->dwMagic, kLm3dStateMagic);
}

TEST(Lm3dTraceBoard, BoardTooSmallToMapLeavesPrintfDoingNothing)
{
    CBoardNames names;
    CKwSharedMemory small;
    // The mapping of 100 bytes must exist before the CMShare and stay open beside it, since the
    // board is opened by the same name.
    ASSERT_TRUE(small.CreateFileMapping(names.strBoard.c_str(), 100));
    CMShare board(CMShare::modeCommon, names.strBoard.c_str(), names.strMutex.c_str());
    EXPECT_EQ(board.GetBoard(), nullptr);
    EXPECT_EQ(board.Printf(u"nothing"), 0);
}
