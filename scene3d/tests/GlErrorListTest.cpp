/*
 * Exercises a ring of GL error codes whose counter, code array and last overwritten code live in
 * memory handed to it. Two tests drive a ring over local storage; the last goes through the global
 * rings of the common and render libraries, which share one counter.
 */
#include "scene3d/Lumora3DCommon/GlErrorList.h"

#include <gtest/gtest.h>

#include <climits>

#include "scene3d/Lumora3DRender2/GlErrorList2.h"

namespace {

// Owns the storage the ring points into; nCapacity may be at most 8, the size of codes.
struct CRing {
    int nCounter = 0;
    unsigned codes[8] = {};
    int nLast = 0;
    CGlErrorRing ring;
    explicit CRing(int nCapacity) : ring(nCapacity, &nCounter, codes, &nLast) {}
};

} // namespace

TEST(Lm3dGlErrorRing, RecordsCountsAndReadsBack)
{
    CRing r(8);
    for (unsigned n : {1280u, 1281u, 1282u}) r.ring.Record(n);
    // Code 0, GL's no error, is not counted.
    r.ring.Record(0);
    EXPECT_EQ(r.ring.GetCount(), 3);
    EXPECT_EQ(r.ring.GetRealCount(), 3);
    EXPECT_EQ(r.ring.GetAt(0), 1280);
    EXPECT_EQ(r.ring.Check(1281), 1);
    EXPECT_EQ(r.ring.Check(1285), 0);
    EXPECT_EQ(r.nLast, 0);

    CRing w(4);
    // Six codes in four slots: 1285 and 1286 replace 1281 and 1282, leaving 1283 as the oldest.
    for (unsigned n = 1; n <= 6; ++n) w.ring.Record(1280 + n);
    EXPECT_EQ(w.ring.GetCount(), 4);
    EXPECT_EQ(w.ring.GetRealCount(), 6);
    EXPECT_EQ(w.ring.GetAt(0), 1283);     // the third
    EXPECT_EQ(w.nLast, 1282);             // the second, overwritten by the sixth

    w.ring.Init();
    for (int n = 1281; n <= 1286; ++n) EXPECT_EQ(w.ring.Check(n), 0);
    EXPECT_EQ(w.ring.GetRealCount(), 0);
}

TEST(Lm3dGlErrorRing, LargeCountersAndAnyIndexGiveSlotsOfTheRing)
{
    const struct { int nCounter; int i; } cases[] = {
        {INT_MAX - 1, 0}, {INT_MAX, 5}, {INT_MIN, 3}, {-1, INT_MAX}, {1500000, -7}, {0, INT_MIN},
    };
    for (const auto& c : cases) {
        CRing r(5);
        // Slots 5 to 7 stay 0, so reading one of them instead of a ring slot fails the range
        // check.
        for (unsigned n = 0; n < 5; ++n) r.codes[n] = 100 + n;
        r.nCounter = c.nCounter;
        const int nCode = r.ring.GetAt(c.i);
        EXPECT_TRUE(nCode >= 100 && nCode < 105) << c.nCounter << " " << c.i;
        EXPECT_LE(r.ring.GetCount(), 5);
        r.ring.Record(9);                 // the slot stays inside the ring too
    }
}

TEST(Lm3dGlErrorRing, CommonRecordsIntoTheRender2RingAfterItLoaded)
{
    Ren2_OpenGL_InitGlError();
    Lm3dGlErrorRing().Record(1285);
    EXPECT_EQ(Ren2_OpenGL_GetGlErrorRealCount(), 1);
    EXPECT_EQ(Ren2_OpenGL_GetGlErrorList(0), 1285);
    EXPECT_EQ(OpenGL_GetGlErrorRealCount(), 1);

    // A new code array for the render library alone: the counter stays
    // shared, the common library keeps the render library's first array.
    const LM3D_GLERROR_LIST saved = Ren2GlErrorRing().GetList();
    unsigned codes[4] = {};
    Ren2_OpenGL_SetGlErrorList(codes, 4);
    // The shared counter stands at 1, so this goes to slot 1 of the new array.
    Ren2GlErrorRing().Record(1286);
    EXPECT_EQ(codes[1], 1286u);
    EXPECT_EQ(OpenGL_GetGlErrorRealCount(), 2);
    Lm3dGlErrorRing().Record(1281);
    EXPECT_EQ(Ren2_OpenGL_GetGlErrorRealCount(), 3);
    EXPECT_EQ(OpenGL_GetGlErrorList(2), 1281);
    EXPECT_EQ(codes[2], 0u);

    // codes dies with this scope, so the render library must get its old array back first.
    Ren2_OpenGL_SetGlErrorList(saved.pCodes, saved.nCapacity);
    Ren2_OpenGL_InitGlError();
}
