/*
 * Checks that FieldCopy moves a rectangle between two pixel buffers, writing only the target lines
 * its selector picks and only what lies inside both buffers. Number gives every source pixel a
 * value of its own, so a copied pixel shows where it was read from, and a target pixel that is
 * still zero was not touched. Return value, pixels and the target's write counters are then
 * compared with tables worked out by hand.
 */
#include "board/actions/FieldCopy.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/core/KwfbCs.h"
#include "raster/KWFrameBuffer.h"

namespace {

// Source pixel (x, y) holds 0xFF000000 | y << 8 | x + 1, so each copied
// pixel names where it came from.
void Number(CKWFrameBuffer& b)
{
    // The top byte is set in every pixel, so none is zero and WrittenRows can take nonzero to mean
    // written. The buffer must be narrower than 256, or x + 1 would run into the row bits.
    for (DWORD y = 0; y < b.GetHeight(); ++y)
        for (DWORD x = 0; x < b.GetWidth(); ++x) b.GetBufferDWord()[y * b.GetWidth() + x] = 0xFF000000u | y << 8 | (x + 1);
}

DWORD At(const CKWFrameBuffer& b, int x, int y) { return b.GetBufferDWord()[y * b.GetWidth() + x]; }

// The rows of t that hold anything.
std::vector<int> WrittenRows(const CKWFrameBuffer& t)
{
    std::vector<int> rows;
    for (DWORD y = 0; y < t.GetHeight(); ++y)
        for (DWORD x = 0; x < t.GetWidth(); ++x)
            if (At(t, static_cast<int>(x), static_cast<int>(y)) != 0) {
                rows.push_back(static_cast<int>(y));
                break;
            }
    return rows;
}

} // namespace

TEST(FieldCopy, SelectorsKeepTheirTargetLinesParity)
{
    const struct { int nSelector, sy, dy, h; std::vector<int> rows; } cases[] = {
        {2, 0, 1, 3, {1, 2, 3}},
        {0, 0, 0, 5, {0, 2, 4}},      // (h + 1) / 2 lines
        {0, 0, 1, 5, {2, 4}},         // dy odd: dy and sy advance, h / 2 lines
        {1, 0, 0, 4, {1, 3}},
        {1, 2, 1, 3, {1, 3}},
        {1, 0, 1, 1, {1}},
        {0, 0, 1, 1, {}},
    };
    CKWFrameBuffer source(8, 8, 1);
    Number(source);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nSelector << " dy " << c.dy << " h " << c.h);
        CKwfbCs target(8, 8);
        // A rectangle whose only line has the wrong parity writes nothing and must return false.
        EXPECT_EQ(FieldCopy(&target, &source, 1, c.sy, 4, c.h, 2, c.dy, c.nSelector), !c.rows.empty());
        EXPECT_EQ(WrittenRows(target), c.rows);
        for (int y : c.rows) {
            EXPECT_EQ(At(target, 2, y), At(source, 1, c.sy + y - c.dy));
            EXPECT_EQ(At(target, 5, y), At(source, 4, c.sy + y - c.dy));
            EXPECT_EQ(At(target, 1, y), 0u);
            EXPECT_EQ(At(target, 6, y), 0u);
        }
    }
}

// Rectangles reaching past either buffer write only what lies inside both,
// and the plane learns exactly the rows written.
TEST(FieldCopy, RectanglesAreClippedToBothBuffers)
{
    CKWFrameBuffer source(8, 6, 1);
    Number(source);
    const struct { const char* what; int sx, sy, w, h, dx, dy; int x0, x1, y0, y1, srcX, srcY; } cases[] = {
        {"past the target's corner", 0, 0, 20, 20, 5, 4, 5, 8, 4, 6, 0, 0},
        {"negative destination", 0, 0, 20, 20, -2, -3, 0, 6, 0, 3, 2, 3},
        {"negative source", -3, -1, 6, 4, 0, 0, 3, 6, 1, 4, 0, 0},
        {"past the source", 6, 4, 10, 10, 0, 0, 0, 2, 0, 2, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwfbCs target(8, 6);
        target.Lock();
        target.Unlock();
        // Read after a lock and unlock, so that whatever those add is not taken for the copy's
        // single write.
        const uint64_t nBefore = target.GetWriteCount();
        EXPECT_TRUE(FieldCopy(&target, &source, c.sx, c.sy, c.w, c.h, c.dx, c.dy, 2));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // For the negative destination, dx -2 and dy -3 cut two columns and three rows off
                // the source, so target (0, 0) must hold source (2, 3).
                const bool bInside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(At(target, x, y), bInside ? At(source, c.srcX + x - c.x0, c.srcY + y - c.y0) : 0u)
                    << x << "," << y;
            }
        ASSERT_EQ(target.GetWriteCount(), nBefore + 1);
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(target.GetRowWrites()[y] == nBefore + 1, y >= c.y0 && y < c.y1) << y;
    }
    CKwfbCs target(8, 6);
    // One target serves all three refused calls, so the final check covers them together.
    EXPECT_FALSE(FieldCopy(&target, &source, 0, 0, 0, 4, 0, 0, 2));
    EXPECT_FALSE(FieldCopy(&target, &source, 0, 0, 4, 4, 8, 0, 2));
    EXPECT_FALSE(FieldCopy(&target, nullptr, 0, 0, 4, 4, 0, 0, 2));
    EXPECT_TRUE(WrittenRows(target).empty());
}
