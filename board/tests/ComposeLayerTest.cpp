/*
 * Checks that a four-code compose order starts as 1, 0, 0, 0 and is copied whole while another
 * thread sets it, that a stream adjusts its size class and bit depth and then takes or refuses
 * planes by their size, and that a plane's memory starts zeroed. The copy test races two threads
 * over one order; the others run on a single thread.
 */
#include "board/core/ComposeLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "board/core/KwfbCs.h"
#include "board/tests/VirtualBoardFixture.h"

TEST(ComposeLayer, NewOrderShowsPlaneZeroOnly)
{
    CComposeLayer layer;
    // The nines show whether Get writes all four entries, zeros included.
    int32_t codes[4] = {9, 9, 9, 9};
    layer.Get(codes);
    EXPECT_EQ(codes[0], 1);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(codes[2], 0);
    EXPECT_EQ(codes[3], 0);
}

TEST(ComposeLayer, CopyNeverSeesATornOrder)
{
    // The setter writes orders whose four codes are equal; a copy taken
    // while a set is half done would mix two of them.
    CComposeLayer requested, working;
    const int32_t start0[4] = {0, 0, 0, 0};
    // A new order is 1, 0, 0, 0, which the check below would count as torn if the copier ran
    // before the setter's first write. Equal codes have to be in place before the threads start.
    requested.Set(start0);
    std::atomic<bool> bStop {false};
    std::atomic<int> nTorn {0};
    std::latch start(2);
    std::thread setter([&] {
        start.arrive_and_wait();
        for (int32_t n = 0; !bStop; n = (n + 1) % 100) {
            const int32_t codes[4] = {n, n, n, n};
            requested.Set(codes);
        }
    });
    std::thread copier([&] {
        start.arrive_and_wait();
        for (int i = 0; i < 20000; ++i) {
            requested.CopyTo(working);
            int32_t codes[4];
            working.Get(codes);
            if (codes[0] != codes[1] || codes[1] != codes[2] || codes[2] != codes[3]) ++nTorn;
        }
        // The copier sets the length of the race: the setter has no count of its own and would
        // spin for ever without this flag.
        bStop = true;
    });
    setter.join();
    copier.join();
    EXPECT_EQ(nTorn.load(), 0);
}

class Stream : public CVirtualBoardTest {};

TEST_F(Stream, InitialiseAndBind)
{
    TMvSmartPtr<IMvSystemConfiguration> pManager;   // any engine object stands for the manager
    ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &pManager), MV_NOERROR);
    CStream none;
    EXPECT_FALSE(none.Initialize(nullptr, 0, 10));

    // The stream's values after Initialize may differ from those passed in: 12 bits become 10, and
    // an unknown class becomes 0. The plane is then judged by the adjusted class.
    const struct { uint32_t nClass, nDepth, nWantClass, nWantDepth; LONG nWidth, nHeight; bool bBinds; } cases[] = {
        {0, 10, 0, 10, 1920, 1080, true},
        {1, 8, 1, 8, 1920, 1080, false},   // class 1 takes 486 lines
        {1, 8, 1, 8, 720, 486, true},
        {2, 12, 2, 10, 1280, 720, true},
        {7, 10, 0, 10, 1280, 720, false},  // class 7 reads as 0
        {3, 10, 3, 10, 640, 480, true},    // class 3 takes any size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nClass * 100 + c.nDepth);
        CStream stream;
        ASSERT_TRUE(stream.Initialize(pManager.p(), c.nClass, c.nDepth));
        EXPECT_EQ(stream.m_nSizeClass, c.nWantClass);
        EXPECT_EQ(stream.m_nBitDepth, c.nWantDepth);
        EXPECT_EQ(stream.m_bStandardDefinition, c.nWantClass == 1);
        CKwfbCs plane(c.nWidth, c.nHeight);
        EXPECT_EQ(stream.BindPlane(&plane), c.bBinds);
        EXPECT_EQ(stream.m_bBound, c.bBinds);
        EXPECT_FALSE(stream.BindPlane(nullptr));
    }
}

TEST(KwfbCs, MadeClearedAtItsSize)
{
    CKwfbCs plane(64, 32);
    ASSERT_NE(plane.GetBufferByte(), nullptr);
    EXPECT_EQ(plane.GetWidth(), 64u);
    EXPECT_EQ(plane.GetHeight(), 32u);
    const BYTE* p = plane.GetBufferByte();
    bool bClear = true;
    for (int i = 0; i < 64 * 32 * 4; ++i) bClear &= p[i] == 0;
    EXPECT_TRUE(bClear);
    std::lock_guard lock(plane);   // the plane is its own lock
}
