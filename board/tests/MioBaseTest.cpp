/*
 * Drives a board on the virtual machine through its public calls and checks what a caller sees:
 * return values, the last error text, layer codes, plane pixels and play state. Board() gives a
 * test the board before set-up, SetUpBoard() one ready for use, and CloseBoard() destroys it. Most
 * tests take any ticks themselves, through CopyStep or OutputFrame, and then step the clock, so
 * nothing depends on real time. The destruction test lets the threads run instead.
 */
#include "board/core/MioBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "outside/vboard/VirtualClock.h"

namespace {

std::string Text(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

// The pixels of row y of a surface, 32 bits each.
std::vector<uint32_t> SurfaceRow(IMvSurface* p, uint32_t y)
{
    SMvLockSurfaceDescription lock {};
    lock.size = sizeof lock;
    if (!p || FAILED(p->Lock(&lock))) return {};
    std::vector<uint32_t> row;
    if (y < lock.ulRowCount) {
        const auto* pRow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lock.pBuffer)
                                                             + size_t(lock.ulRowPitchInBytes) * y);
        // The length comes from the pitch, so a row can be longer than the picture is wide. A y
        // past the last row gives an empty vector but still reaches Unlock.
        row.assign(pRow, pRow + lock.ulRowPitchInBytes / 4);
    }
    p->Unlock();
    return row;
}

std::vector<int32_t> Codes(CMioBase& board, int32_t nChannel)
{
    // Starts at -1 so that a slot the board leaves unwritten differs from an empty slot's 0. A
    // failed read gives an empty vector, which equals no set of four codes.
    int32_t codes[4] = {-1, -1, -1, -1};
    if (!board.GetComposeLayer(nChannel, codes)) return {};
    return {codes[0], codes[1], codes[2], codes[3]};
}

} // namespace

// A board set up the way the facade sets it up, on the virtual machine.
class MioBase : public CBoardSetupTest {};

TEST_F(MioBase, ChecksRunInOrderAndKeepTheirText)
{
    CMioBase& board = Board();
    CKWFrameBuffer out;
    EXPECT_FALSE(board.GetGfbOut(0, 0, &out));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Screen Initial Error");
    SetUpBoard();

    struct CCase {
        const char* pszWhat;
        bool (*fn)(CMioBase&);
        const char* pszText;
    };
    // Where two arguments are bad, the text shows which check ran first. ScreenCopy(0, 4, 7, 0)
    // has destination plane 4 and source channel 7 out of range and reports the plane;
    // ScreenCopy(0, 0, 7, 9) reports channel 7, not plane 9.
    const CCase cases[] = {
        {"plane 4", [](CMioBase& b) { return b.PlaneDispOn(1, 4); }, "Plane No. Error"},
        {"negative plane", [](CMioBase& b) { return b.ScreenClear(0, -1); }, "Plane No. Error"},
        {"channel 2", [](CMioBase& b) { return b.PlaneDispOn(2, 0); }, "Screen Channnel Error"},
        {"channel -1 before the plane", [](CMioBase& b) { return b.ScreenClear(-1, 9); }, "Screen Channnel Error"},
        {"pre-play read", [](CMioBase& b) { return b.GetPrePlay(2); }, "GetPrePlay Error"},
        {"pre-play write", [](CMioBase& b) { return b.SetPrePlay(-1, true); }, "SetPrePlay Error"},
        {"black background", [](CMioBase& b) { return b.SetBackgroundBlack(3, true); }, "SetBackgroundBlack Error"},
        {"copy: destination plane before source channel",
         [](CMioBase& b) { return b.ScreenCopy(0, 4, 7, 0); }, "Plane No. Error"},
        {"copy: source channel", [](CMioBase& b) { return b.ScreenCopy(0, 0, 7, 9); }, "Screen Channnel Error"},
        {"copy: source plane", [](CMioBase& b) { return b.ScreenCopy(1, 0, 0, 9); }, "Plane No. Error"},
    };
    for (const CCase& c : cases) {
        // Neighbouring cases share a text, so without this reset a call that failed silently would
        // pass on the text of the one before.
        board.SetLastError(u"");
        EXPECT_FALSE(c.fn(board)) << c.pszWhat;
        EXPECT_EQ(Text(board.GetLastErrorText()), c.pszText) << c.pszWhat;
        // A success leaves the text.
        EXPECT_TRUE(board.PlaneDispOn(0, 0));
        EXPECT_EQ(Text(board.GetLastErrorText()), c.pszText) << c.pszWhat;
    }
    EXPECT_EQ(board.GetSystemFrameCounter(5), 0u);
    EXPECT_EQ(board.GetVSyncHandle(5), nullptr);
    EXPECT_EQ(board.GetPlayMode(-1), 0);
}

TEST_F(MioBase, SetupShowsPlaneZeroOnBothChannelsAfterTheSleepsInOrder)
{
    CMioBase& board = SetUpBoard();
    // A code is the plane number plus one and 0 is an empty slot, so 1, 0, 0, 0 shows plane 0
    // alone.
    EXPECT_EQ(Codes(board, 0), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(Codes(board, 1), (std::vector<int32_t>{1, 0, 0, 0}));
    // Each session's own set-up sleeps 100 ms; the board's follow.
    std::vector<DWORD> sleeps = m_clock.m_sleeps;
    // remove keeps the order of what remains, so the board's own sleeps can still be compared as a
    // sequence.
    sleeps.erase(std::remove(sleeps.begin(), sleeps.end(), 100u), sleeps.end());
    EXPECT_EQ(sleeps, (std::vector<DWORD>{1000, 333}));
    // Both channels were scrubbed to frame 0.
    EXPECT_EQ(board.GetPlayMode(0), 3);
    EXPECT_EQ(board.GetPlayMode(1), 3);
    EXPECT_EQ(board.GetPlayTime(1), 0u);
    EXPECT_EQ(board.GetPlane(1, 3)->GetWidth(), 1920u);
    EXPECT_EQ(Text(board.m_strName), "KW");

    // An enabled background capture starts between the two waits, and the
    // ticks resume.
    board.m_bBgCapEnable = true;
    m_clock.m_sleeps.clear();
    // Set-up runs a second time on the same board, now with 4 as its first argument: planes that
    // were 1920 wide are 3840 wide afterwards.
    EXPECT_TRUE(board.Setup(4, 0, u"KW"));
    sleeps = m_clock.m_sleeps;
    sleeps.erase(std::remove(sleeps.begin(), sleeps.end(), 100u), sleeps.end());
    EXPECT_EQ(sleeps, (std::vector<DWORD>{666, 666, 1000, 333}));
    EXPECT_TRUE(board.m_bBgCapEnable);
    EXPECT_NE(board.m_pBgCap, nullptr);
    EXPECT_FALSE(board.GetSession(0)->m_bSuspend);
    EXPECT_EQ(board.GetPlane(1, 0)->GetWidth(), 3840u);
}

TEST_F(MioBase, PlanesOnOffAndCopies)
{
    CMioBase& board = SetUpBoard();
    ASSERT_TRUE(board.PlaneDispOn(0, 2));
    EXPECT_EQ(Codes(board, 0)[2], 3);
    // The status reads the slot, not whether the code shows elsewhere.
    const int32_t codes[4] = {3, 0, 3, 0};
    ASSERT_TRUE(board.SetComposeLayer(0, codes));
    // Slots 0 and 2 both carry 3, the code of plane 2. Switching plane 2 off turns its own status
    // false, while plane 0 still counts as on although its slot was given 3 and not 1.
    ASSERT_TRUE(board.PlaneDispOff(0, 2));
    EXPECT_FALSE(board.GetPlaneDispStatus(0, 2));
    EXPECT_TRUE(board.GetPlaneDispStatus(0, 0));

    // A new plane reads back transparent black.
    CKWFrameBuffer out;
    ASSERT_TRUE(board.GetGfbOut(1, 3, &out));
    ASSERT_EQ(out.GetWidth(), 1920u);
    ASSERT_EQ(out.GetHeight(), 1080u);
    EXPECT_TRUE(std::all_of(out.GetBufferByte(), out.GetBufferByte() + out.GetSize(), [](uint8_t b) { return b == 0; }));

    CKWFrameBuffer source(64, 32, 1);
    source.ClearCol(0xFF102030u);
    // The 64 x 32 patch lands at (100, 200) and covers x 100 to 163 and y 200 to 231. After the
    // plane copy below, (110, 210) must have its colour and (10, 10), outside it, must still be 0.
    ASSERT_TRUE(board.CopyGfbOut(1, 3, &source, 0, 0, 64, 32, 100, 200, 0));
    // A plane onto itself: false, and the text stays.
    board.SetLastError(u"before");
    EXPECT_FALSE(board.ScreenCopy(0, 2, 0, 2));
    EXPECT_EQ(Text(board.GetLastErrorText()), "before");
    // NEXT's plane 3 onto OA's plane 1.
    ASSERT_TRUE(board.ScreenCopy(0, 1, 1, 3));
    ASSERT_TRUE(board.GetGfbOut(0, 1, &out));
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(out.GetBufferByte())[210 * 1920 + 110], 0xFF102030u);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(out.GetBufferByte())[10 * 1920 + 10], 0u);
    ASSERT_TRUE(board.ScreenClear(0, 1));
    ASSERT_TRUE(board.GetGfbOut(0, 1, &out));
    EXPECT_TRUE(std::all_of(out.GetBufferByte(), out.GetBufferByte() + out.GetSize(), [](uint8_t b) { return b == 0; }));
}

// The plane writers hold the plane's lock: the frame output copies only
// the rows that locked writes recorded, so a write outside the lock would
// leave the old picture on air.
TEST_F(MioBase, PlaneWritesReachTheNextUploadThroughThePlaneLock)
{
    CMioBase& board = SetUpBoard();
    CMioThread& t = *board.GetSession(0)->GetMioThread();
    std::vector<std::vector<uint32_t>> uploads;
    t.SetLayerHookForTest([&](const CMioThread::CLayerList& list) {
        // Row 500 is read here, while the hook has the surface in hand; the tests below look at
        // the pixels only after the tick.
        if (list.nKind == 1 && list.nCount > 0) uploads.push_back(SurfaceRow(list.surfaces[0], 500));
    });
    CKWFrameBuffer source(1920, 1080, 1);
    source.ClearCol(0xFF405060u);
    const auto tick = [&] {
        // The clock moves on after each output so that the mixer gives back the surfaces it took.
        t.OutputFrame(0);
        Clock()->StepUnits(2);
    };
    struct CCase {
        const char* pszWhat;
        bool (*fn)(CMioBase&, CKWFrameBuffer&);
        uint32_t nExpected;
    };
    // The order matters: each case expects a colour different from the one the case before left on
    // plane 0. A write that missed the upload would therefore show the old colour instead of
    // passing by chance.
    const CCase cases[] = {
        {"copy", [](CMioBase& b, CKWFrameBuffer& s) { return b.CopyGfbOut(0, 0, &s, 0, 0, 1920, 1080, 0, 0, 0); }, 0xFF405060u},
        {"clear", [](CMioBase& b, CKWFrameBuffer&) { return b.ScreenClear(0, 0); }, 0},
        {"plane copy", [](CMioBase& b, CKWFrameBuffer& s) {
             b.CopyGfbOut(1, 2, &s, 0, 0, 1920, 1080, 0, 0, 0);
             return b.ScreenCopy(0, 0, 1, 2);
         }, 0xFF405060u},
        {"clear again", [](CMioBase& b, CKWFrameBuffer&) { return b.ScreenClear(0, 0); }, 0},
    };
    for (const CCase& c : cases) {
        tick();
        tick();
        ASSERT_TRUE(c.fn(board, source)) << c.pszWhat;
        // Drops the uploads of the two ticks before the write, so the single one counted below
        // comes after it.
        uploads.clear();
        tick();
        ASSERT_EQ(uploads.size(), 1u) << c.pszWhat;
        ASSERT_GE(uploads[0].size(), 1920u);
        EXPECT_EQ(uploads[0][0], c.nExpected) << c.pszWhat;
        EXPECT_EQ(uploads[0][1919], c.nExpected) << c.pszWhat;
    }
    Clock()->StepUnits(4);
}

TEST_F(MioBase, PlayBufferWithoutHoldIsPlay)
{
    CMioBase& board = SetUpBoard();
    CMioSession& s0 = *board.GetSession(0);
    CMioSession& s1 = *board.GetSession(1);
    // Channel 1's plain Play is the yardstick for a buffered play with a hold of 0. Both start at
    // 100 and advance one frame per step, so three steps end at 103, in state 2 (playing) with no
    // held frame in between.
    ASSERT_TRUE(board.PlayBuffer(0, 100, 0));
    ASSERT_TRUE(board.Play(1, 100));
    for (int i = 0; i < 3; ++i) {
        s0.CopyStep();
        s1.CopyStep();
        Clock()->StepUnits(2);
        EXPECT_EQ(board.GetPlayMode(0), board.GetPlayMode(1));
        EXPECT_EQ(board.GetPlayTime(0), board.GetPlayTime(1));
    }
    EXPECT_EQ(board.GetPlayTime(0), 103u);
    EXPECT_EQ(board.GetPlayMode(0), 2);
    Clock()->StepUnits(4);
}

TEST_F(MioBase, ConnectorListsWithoutANextRecordLeaveChannelOneWithoutASession)
{
    CMioBase& board = Board();
    board.m_bPortLists = 1;
    OUTPUT_PORT_ST oa;
    oa.primary = true;
    oa.fill = 1;
    oa.key = 4;
    board.m_outputPorts.push_back(oa);
    INPUT_PORT_ST in;
    in.connector = 1;
    board.m_inputPorts.push_back(in);
    board.m_bSessionThreads = false;
    ASSERT_TRUE(board.Setup(1, 1, u""));
    // Set-up succeeds with one session. Channel 1 is still a number in range, so Play(1, 0) fails
    // with the set-up text and not the channel text.
    EXPECT_EQ(board.GetSession(1), nullptr);
    EXPECT_FALSE(board.Play(1, 0));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Screen Initial Error");
    EXPECT_TRUE(board.Play(0, 0));
}

TEST_F(MioBase, ClocksAndEventsOfAChannel)
{
    CMioBase& board = SetUpBoard();
    Clock()->SetTime(123456789);
    // The first call returns the clock's value unchanged, in units of 100 ns. The second divides
    // by 10000 and drops the remainder, so 123456789 becomes 12345 ms.
    EXPECT_EQ(board.GetTimeClockNano(0), 123456789u);
    EXPECT_EQ(board.GetTimeClockMili(1), 12345u);
    EXPECT_EQ(board.GetVSyncHandle(0), &board.GetSession(0)->m_hFrameVSync);
    EXPECT_EQ(board.GetVSyncHandleField(1), &board.GetSession(1)->m_hFieldVSync);
    EXPECT_EQ(board.GetVSyncHandleWatch(0), nullptr);
    EXPECT_NE(board.GetExtDviBufInpHandle(0), nullptr);
    EXPECT_TRUE(board.SetPrePlay(0, true));
    EXPECT_TRUE(board.GetPrePlay(0));
    EXPECT_FALSE(board.GetPrePlay(1));
    // The result is the count in force, not the argument: 1 gives 8, 12 gives 12, and 0 leaves the
    // 12 in place. The last check therefore depends on the call before it.
    EXPECT_EQ(board.SetStreamingCount(1), 8);
    EXPECT_EQ(board.SetStreamingCount(12), 12);
    EXPECT_EQ(board.SetStreamingCount(0), 12);
}

// Destruction ends every session's threads (joined: the fixture then finds
// every pool full and every engine object gone).
TEST_F(MioBase, DestructionStopsTheChannelsAndJoinsTheirThreads)
{
    CMioBase& board = SetUpBoard(true);
    ASSERT_TRUE(board.GetSession(0)->IsCopyThreadRunning());
    ASSERT_TRUE(board.GetSession(1)->IsClockThreadRunning());
    board.Play(0, 0);
    // The silent clock still releases the copy thread every 33 ms.
    CKwEvent* pVSync = board.GetVSyncHandle(0);
    ASSERT_EQ(pVSync->Wait(2000), WAIT_OBJECT_0);
    m_clock.m_sleeps.clear();
    m_debug.Clear();
    CloseBoard();
    const std::vector<DWORD> want = {66, 200};
    ASSERT_GE(m_clock.m_sleeps.size(), 2u);
    // Only the first two sleeps are compared, since others may follow them.
    EXPECT_EQ(std::vector<DWORD>(m_clock.m_sleeps.begin(), m_clock.m_sleeps.begin() + 2), want);
    const std::vector<std::string> lines = m_debug.Lines();
    const auto count = [&](const std::string& s) { return std::count(lines.begin(), lines.end(), s); };
    EXPECT_EQ(count("(Ext CopyThread)"), 2);
    EXPECT_EQ(count("(Ext VsyncThread)"), 2);
    EXPECT_EQ(count("~CMioBase End"), 1);
    // A thread that outlived the destructor could still log after this line, so it has to be the
    // last.
    EXPECT_EQ(lines.back(), "~CMioBase End");
}
