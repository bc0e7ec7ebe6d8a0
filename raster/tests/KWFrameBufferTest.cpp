/*
 * Tests the 32-bit frame buffer, first its pixels and then its lock. The pixel tests cover result
 * codes, clipping, blending with and without a mask, keys, 24-bit export and resizing, mostly on
 * buffers small enough to work out by hand. The lock tests hand calls to three threads one at a
 * time and compare which threads are blocked once each call has settled. Both halves meet in the
 * copies: a refused copy must leave nothing locked, and a copy within one buffer has to wait for
 * readers on other threads.
 */
#include "raster/KWFrameBuffer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <chrono>
#include <cstring>
#include <future>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "raster/KWGrayBitmap.h"
#include "raster/KWResize.h"

namespace {

// Limit for a wait on another thread. Going past it is reported as a failed check, so it only has
// to be far longer than a working lock needs.
constexpr auto kBound = std::chrono::seconds(10);

// A w x h buffer filled with one pixel value.
void Make(CKWFrameBuffer& fb, LONG w, LONG h, DWORD px)
{
    // The buffer must be empty on entry, since CreateFrameBuffer refuses one that has pixels. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    fb.ClearCol(px);
}

// Rows follow one another without padding, so the width in pixels is also the row step, unlike the
// bitmaps with their m_dwLineByte.
DWORD At(const CKWFrameBuffer& fb, DWORD x, DWORD y) { return fb.GetBufferDWord()[y * fb.GetWidth() + x]; }

// True when another thread can take the write lock within the bound, i.e.
// nothing was left locked.
bool Unlocked(CKWFrameBuffer& fb)
{
    // The lock is tried on a second thread because a thread that still held the write lock would
    // simply enter it again and notice nothing.
    auto f = std::async(std::launch::async, [&fb] { fb.WriteLock(); fb.WriteUnlock(); });
    return f.wait_for(kBound) == std::future_status::ready;
}

}  // namespace

TEST(KWFrameBuffer, NewBufferIsEmpty)
{
    CKWFrameBuffer fb;
    // IsBuffer reads opposite to its name: TRUE means that the buffer holds no pixels.
    EXPECT_EQ(fb.IsBuffer(), TRUE);
    EXPECT_EQ(fb.GetBufferByte(), nullptr);
    EXPECT_EQ(fb.GetWidth(), 0u);
    EXPECT_EQ(fb.GetHeight(), 0u);
    EXPECT_EQ(fb.GetSize(), 0u);
    EXPECT_EQ(fb.GetBitCount(), 32);
    EXPECT_EQ(fb.GetInvert(), 1);
}

TEST(KWFrameBuffer, CreateFrameBufferResults)
{
    // The last row needs 0x10000 * 0x8000 * 4 = 2^33 bytes, which wraps to 0 in 32 bits. A size
    // check made after the multiplication would therefore see nothing wrong.
    const struct { const char* what; LONG w, h; bool pre; int result; DWORD size; } cases[] = {
        {"one pixel",          1,  1, false, 0,  4},
        {"zero width",         0, 10, false, 4,  0},
        {"negative height",   10, -1, false, 4,  0},
        {"already allocated",  8,  8, true,  1, 64},   // the earlier 4x4 stays
        {"beyond 32-bit size", 0x10000, 0x8000, false, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer fb;
        if (c.pre) {
            ASSERT_EQ(fb.CreateFrameBuffer(4, 4, 1), 0);
        }
        EXPECT_EQ(fb.CreateFrameBuffer(c.w, c.h, 1), c.result);
        // In the row with an earlier allocation the size stays 4 * 4 * 4 = 64, which shows that
        // the refused 8 x 8 call did not touch it.
        EXPECT_EQ(fb.GetSize(), c.size);
    }
    CKWFrameBuffer fb;
    EXPECT_EQ(fb.DeleteFrameBuffer(), 3);
    ASSERT_EQ(fb.CreateFrameBuffer(2, 2, 0), 0);
    EXPECT_EQ(fb.DeleteFrameBuffer(), 0);
    EXPECT_EQ(fb.IsBuffer(), TRUE);
}

TEST(KWFrameBuffer, PixelsAreAlignedAndCleared)
{
    // All sixteen buffers are alive together, so an address that is a multiple of 128 by chance
    // cannot carry the test.
    std::vector<CKWFrameBuffer> buffers(16);
    for (auto& fb : buffers) {
        ASSERT_EQ(fb.CreateFrameBuffer(3, 2, 1), 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(fb.GetBufferByte()) % 128, 0u);
        EXPECT_EQ(static_cast<void*>(fb.GetBufferDWord()), static_cast<void*>(fb.GetBufferByte()));
        EXPECT_EQ(fb.GetSize(), 24u);
        EXPECT_EQ(fb.GetLineByte(), 12u);
        EXPECT_EQ(fb.GetWH(), CSize(3, 2));
        for (DWORD i = 0; i < fb.GetSize(); ++i) ASSERT_EQ(fb.GetBufferByte()[i], 0);
    }
    CKWFrameBuffer sized(5, 7, 1);
    EXPECT_EQ(sized.GetSize(), 140u);
    // A constructor has no result code; a size it cannot use shows only in the buffer staying
    // empty.
    CKWFrameBuffer bad(0, 7, 1);
    EXPECT_EQ(bad.IsBuffer(), TRUE);
}

TEST(KWFrameBuffer, CopiesAreDeep)
{
    CKWFrameBuffer a;
    Make(a, 3, 2, 0x11223344);
    CKWFrameBuffer b(a);
    ASSERT_NE(b.GetBufferByte(), a.GetBufferByte());
    EXPECT_EQ(At(b, 2, 1), 0x11223344u);
    CKWFrameBuffer c;
    Make(c, 9, 9, 0);
    c = a;
    // Assignment takes over the source's size as well, so the larger 9 x 9 allocation does not
    // remain.
    EXPECT_EQ(c.GetWH(), CSize(3, 2));
    EXPECT_EQ(At(c, 0, 0), 0x11223344u);
    CKWFrameBuffer& self = c;
    c = self;
    EXPECT_EQ(At(c, 1, 1), 0x11223344u);
    // Assigning an empty buffer drops the pixels held so far.
    c = CKWFrameBuffer();
    EXPECT_EQ(c.IsBuffer(), TRUE);
}

TEST(KWFrameBuffer, FbCopyClipsSourceThenDestination)
{
    CKWFrameBuffer src, dst;
    ASSERT_EQ(src.CreateFrameBuffer(1440, 1080, 1), 0);
    ASSERT_EQ(dst.CreateFrameBuffer(1080, 1080, 1), 0);
    // Each source pixel stores its own row and column, so a target pixel tells exactly where it
    // was read.
    for (DWORD y = 0; y < 1080; ++y)
        for (DWORD x = 0; x < 1440; ++x) src.GetBufferDWord()[y * 1440 + x] = (y << 16) | x;
    CBox box(-1, -1, -1, -1);
    // The first 180 source columns fall left of the target, which leaves 1260; cutting at the
    // right edge leaves 1080. Target column x therefore shows source column x + 180.
    ASSERT_EQ(dst.FbCopy(&src, 0, 0, 1440, 1080, -180, 0, 0, &box), 0);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.width, 1080);
    EXPECT_EQ(box.height, 1080);
    for (DWORD y : {0u, 539u, 1079u})
        for (DWORD x : {0u, 1u, 900u, 1079u}) ASSERT_EQ(At(dst, x, y), (y << 16) | (x + 180));

    // The two clips act differently. Source x = -10 shortens the width from 20 to 10, yet the
    // target still starts at 3. Target y = -1 drops one row and moves the source row from 5 to 6,
    // so a single row is left.
    ASSERT_EQ(dst.FbCopy(&src, -10, 5, 20, 2, 3, -1, 0, &box), 0);
    EXPECT_EQ(box.GetRect(), CRect(3, 0, 13, 1));
    EXPECT_EQ(At(dst, 3, 0), (6u << 16) | 0u);
}

TEST(KWFrameBuffer, FbCopyFailures)
{
    CKWFrameBuffer src, dst, empty;
    Make(src, 4, 4, 0xFF0000FF);
    Make(dst, 4, 4, 0);
    const struct { const char* what; CKWFrameBuffer* s; CKWFrameBuffer* d; LONG sx, dx, w; } cases[] = {
        {"null source",           nullptr, &dst,   0, 0, 4},
        {"empty source",          &empty,  &dst,   0, 0, 4},
        {"empty destination",     &src,    &empty, 0, 0, 4},
        {"source x beyond width", &src,    &dst,   5, 0, 4},
        {"destination beyond",    &src,    &dst,   0, 4, 4},
        {"zero width",            &src,    &dst,   0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The 7s make a write to the box visible: a refused copy has to leave it as it was.
        CBox box(7, 7, 7, 7);
        EXPECT_EQ(c.d->FbCopy(c.s, c.sx, 0, c.w, 4, c.dx, 0, 0, &box), -1);
        EXPECT_EQ(box.x, 7);
        CKWGrayBitmap mask;
        mask.Create(4, 4);
        EXPECT_EQ(c.d->FbCopyMask(c.s, &mask, c.sx, 0, c.w, 4, c.dx, 0, &box), -1);
    }
    // Both buffers are good here, so the missing mask alone is the reason for the refusal.
    EXPECT_EQ(dst.FbCopyMask(&src, nullptr, 0, 0, 4, 4, 0, 0), -1);
    EXPECT_EQ(At(dst, 0, 0), 0u);
    // The copies above ended early, some after being given two usable buffers. A lock kept on that
    // path would block the next writer on another thread.
    EXPECT_TRUE(Unlocked(src));
    EXPECT_TRUE(Unlocked(dst));
}

TEST(KWFrameBuffer, CompositingMode1)
{
    // Source alpha 0x80 weighs 128 and the opaque target the remaining 127, and the division cuts
    // down. For red, (200 * 128 + 10 * 127) / 255 = 105, which is 0x69.
    auto mix = [](DWORD s, DWORD d) { return (s * 128 + d * 127) / 255; };
    // A source with alpha 0 still hands its colour to a target with alpha 0, but not to one with
    // alpha 1, and a source that is zero in all four bytes changes nothing.
    const struct { const char* what; DWORD s, d, out; } cases[] = {
        {"half over opaque", 0x80C86432, 0xFF0A141E,
         0xFF000000 | (mix(0xC8, 0x0A) << 16) | (mix(0x64, 0x14) << 8) | mix(0x32, 0x1E)},
        {"half over clear", 0x80C86432, 0x00FFFFFF, 0x80C86432},
        {"opaque replaces", 0xFF010203, 0x80FFFFFF, 0xFF010203},
        {"clear colour onto clear", 0x00123456, 0x00000000, 0x00123456},
        {"clear colour onto alpha 1", 0x00123456, 0x01ABCDEF, 0x01ABCDEF},
        {"all-zero source", 0x00000000, 0x00ABCDEF, 0x00ABCDEF},
        {"low over low", 0x0AFF0000, 0x0A0000FF, 0x147F007F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer s, d;
        Make(s, 1, 1, c.s);
        Make(d, 1, 1, c.d);
        ASSERT_EQ(d.FbCopy(&s, 0, 0, 1, 1, 0, 0, 1, nullptr), 0);
        EXPECT_EQ(At(d, 0, 0), c.out);
        // The single-pixel form differs only for a clear source.
        const DWORD expected = (c.s >> 24) == 0 ? c.d : c.out;
        EXPECT_EQ(CKWFrameBuffer::CopyKeyPixcel(c.s, c.d), expected);
    }
}

TEST(KWFrameBuffer, CompositingThroughMask)
{
    // Mask 255 replaces the target, alpha included. At mask 0 the alphas add up: 100 + 100 = 200
    // mixes both colours equally. With 200 + 200 the sum stops at 255; the target keeps its weight
    // of 200 and the source gets the remaining 55, hence red 0x37 and blue 0xC8.
    const struct { const char* what; DWORD s, d; BYTE m; DWORD out; } cases[] = {
        {"full mask replaces", 0x64102030, 0xFFFFFFFF, 255, 0x64102030},
        {"full mask, clear source", 0x00102030, 0xFFFFFFFF, 255, 0x00102030},
        {"no mask adds coverage", 0x64C86432, 0x640A141E, 0, 0xC8693C28},
        {"no mask, capped at 255", 0xC8FF0000, 0xC80000FF, 0, 0xFF3700C8},
        {"no mask, both clear", 0x00FFFFFF, 0x00ABCDEF, 0, 0x00ABCDEF},
        {"half mask", 0x80FF0000, 0xFF0000FF, 128, 0xFF80007F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer s, d;
        Make(s, 1, 1, c.s);
        Make(d, 1, 1, c.d);
        CKWGrayBitmap mask;
        ASSERT_EQ(mask.Create(1, 1), 0);
        mask.m_pData[0] = c.m;
        ASSERT_EQ(d.FbCopyMask(&s, &mask, 0, 0, 1, 1, 0, 0), 0);
        EXPECT_EQ(At(d, 0, 0), c.out);
    }
}

// The mask is read at source coordinates and counts as 0 beyond its edges.
TEST(KWFrameBuffer, MaskIsReadAtSourceCoordinates)
{
    CKWFrameBuffer s, d;
    Make(s, 4, 2, 0xFF112233);
    Make(d, 4, 2, 0xFF445566);
    CKWGrayBitmap mask;
    ASSERT_EQ(mask.Create(2, 1), 0);
    // Only mask pixel (1, 0) is set. The copy starts at source x = 1, so target x = 0 reads it,
    // while target x = 1 and 2 read mask columns 2 and 3, beyond its width.
    mask.m_pData[1] = 255;
    CBox box;
    ASSERT_EQ(d.FbCopyMask(&s, &mask, 1, 0, 3, 2, 0, 0, &box), 0);
    EXPECT_EQ(box.GetRect(), CRect(0, 0, 3, 2));
    EXPECT_EQ(At(d, 0, 0), 0xFF112233u);
    for (DWORD x : {1u, 2u, 3u}) EXPECT_EQ(At(d, x, 0), 0xFF445566u);
    // Row 1 lies below the one-row mask and counts as 0. The opaque target already has full weight
    // there, so the source adds nothing.
    for (DWORD x : {0u, 1u, 2u, 3u}) EXPECT_EQ(At(d, x, 1), 0xFF445566u);
}

TEST(KWFrameBuffer, CopyWithinOneBuffer)
{
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(4, 1, 1), 0);
    for (DWORD x = 0; x < 4; ++x) fb.GetBufferDWord()[x] = 0xFF000000 | x;
    // The ranges overlap, 0 to 2 onto 1 to 3. A plain forward copy would read pixels it had just
    // overwritten and spread pixel 0 over the whole row.
    ASSERT_EQ(fb.FbCopy(&fb, 0, 0, 3, 1, 1, 0, 0, nullptr), 0);
    for (DWORD x = 1; x < 4; ++x) EXPECT_EQ(At(fb, x, 0), 0xFF000000 | (x - 1));
    EXPECT_TRUE(Unlocked(fb));
}

TEST(KWFrameBuffer, GetKeyFreameBuffer)
{
    CKWFrameBuffer src, dst;
    Make(src, 2, 1, 0x80FFFFFF);
    Make(dst, 5, 5, 0x12345678);
    ASSERT_EQ(src.GetKeyFreameBuffer(&dst), 0);
    EXPECT_EQ(dst.GetWH(), CSize(2, 1));
    EXPECT_EQ(At(dst, 1, 0), 0x80808080u);
    ASSERT_EQ(src.GetKeyFreameBuffer(&src), 0);
    // Reading and writing the same buffer gives 0x80808080 again. The call therefore copies alpha
    // into the colour bytes; multiplying by alpha would have darkened them to 0x40.
    EXPECT_EQ(At(src, 0, 0), 0x80808080u);
    CKWFrameBuffer empty;
    EXPECT_EQ(empty.GetKeyFreameBuffer(&dst), -1);
    EXPECT_EQ(src.GetKeyFreameBuffer(nullptr), -1);
}

TEST(KWFrameBuffer, ClearCrossDrawsCellsOfAtLeastTwo)
{
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(5, 5, 1), 0);
    // A cell size of 1 is raised to 2 in both directions. The alpha bytes passed in, 0x00 and
    // 0x80, are ignored, and both colours are drawn opaque.
    ASSERT_EQ(fb.ClearCross(POINT{1, 1}, 0x00111111, 0x80222222), 0);
    const DWORD a = 0xFF111111, b = 0xFF222222;
    const DWORD expected[5][5] = {
        {a, a, b, b, a}, {a, a, b, b, a}, {b, b, a, a, b}, {b, b, a, a, b}, {a, a, b, b, a},
    };
    for (DWORD y = 0; y < 5; ++y)
        for (DWORD x = 0; x < 5; ++x) EXPECT_EQ(At(fb, x, y), expected[y][x]) << x << "," << y;

    CKWFrameBuffer row;
    ASSERT_EQ(row.CreateFrameBuffer(7, 1, 1), 0);
    ASSERT_EQ(row.ClearCross(POINT{3, 4}, 0x01, 0x02), 0);
    // Cells of 3 columns alternate, and the seventh column begins a new cell in the first colour.
    const DWORD rowExpected[7] = {0xFF000001, 0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xFF000002, 0xFF000001};
    for (DWORD x = 0; x < 7; ++x) EXPECT_EQ(At(row, x, 0), rowExpected[x]);
}

TEST(KWFrameBuffer, LuminanceKey)
{
    // Alpha follows (grey - low) * 255 / (range + 1), cut down, with 0 up to the low value. Grey
    // 17 gives 255 / 220 = 1, and grey 235 gives 219 * 255 / 220 = 253. For the largest range,
    // range + 1 wraps to 0 in 32 bits, which is why it has its own row.
    const struct { DWORD low, range; BYTE grey, alpha; } cases[] = {
        {16, 219, 16, 0}, {16, 219, 17, 1}, {16, 219, 235, 253}, {16, 219, 236, 255},
        {16, 219, 0, 0}, {0, 0, 1, 255},
        {0, 0xFFFFFFFF, 255, 0},   // the largest range must not divide by zero
        {0, 0xFFFFFFFE, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << "/" << c.range << " grey " << int(c.grey));
        CKWFrameBuffer fb;
        // Repeats the grey in all three colour bytes; the starting alpha 0x7F differs from every
        // expected one, so a pixel that was skipped would show.
        const DWORD grey = c.grey * 0x010101u;
        Make(fb, 2, 1, 0x7F000000 | grey);
        ASSERT_EQ(fb.MakeLuminanceKey(c.low, c.range), 0);
        EXPECT_EQ(At(fb, 1, 0), (DWORD(c.alpha) << 24) | grey);
    }
}

TEST(KWFrameBuffer, RecolourAndClearKeyKeepTheOtherBytes)
{
    CKWFrameBuffer fb;
    Make(fb, 2, 2, 0x40FFFFFF);
    ASSERT_EQ(fb.ImageChColor(0x00804020), 0);
    EXPECT_EQ(At(fb, 1, 1), 0x40804020u);
    fb.ClearCol(0x407F7F7F);
    // Grey under white stays grey, so the given colour scales the pixel and does not overwrite it.
    // White pixels, as above, take the given colour exactly.
    ASSERT_EQ(fb.ImageChColor(0xFFFFFFFF), 0);
    EXPECT_EQ(At(fb, 0, 0), 0x407F7F7Fu);
    // ClearKey sets only the alpha to 0 and keeps the colour, whereas Clear below wipes all four
    // bytes.
    ASSERT_EQ(fb.ClearKey(), 0);
    EXPECT_EQ(At(fb, 0, 1), 0x007F7F7Fu);
    ASSERT_EQ(fb.Clear(), 0);
    EXPECT_EQ(At(fb, 0, 1), 0u);
}

TEST(KWFrameBuffer, EmptyBufferOperationsDoNothing)
{
    CKWFrameBuffer fb;
    EXPECT_EQ(fb.Clear(), -1);
    EXPECT_EQ(fb.ClearCol(1), -1);
    EXPECT_EQ(fb.ClearCross(POINT{2, 2}, 1, 2), -1);
    EXPECT_EQ(fb.ImageChColor(1), -1);
    EXPECT_EQ(fb.ClearKey(), -1);
    EXPECT_EQ(fb.MakeLuminanceKey(1, 2), -1);
    BYTE bits[4];
    EXPECT_EQ(fb.CopyBitmap24(bits, nullptr, 1), -1);
    CKWFrameBuffer dst;
    EXPECT_EQ(fb.SizeChange(&dst, 2, 2), -1);
    EXPECT_EQ(fb.IsBuffer(), TRUE);
    // Eight refused calls have gone before, and none of them may have left the empty buffer
    // locked.
    EXPECT_TRUE(Unlocked(fb));
}

TEST(KWFrameBuffer, CopyBitmap24RowOrderAndHeader)
{
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(1, 2, 1), 0);
    fb.GetBufferDWord()[0] = 0xFF112233;   // top
    fb.GetBufferDWord()[1] = 0xFF445566;   // bottom
    for (int topDown : {1, 0}) {
        SCOPED_TRACE(topDown);
        // One 24-bit pixel takes 3 bytes and the row is padded to 4, so two rows fill 8 bytes.
        BYTE bits[8];
        std::memset(bits, 0xEE, sizeof bits);
        BITMAPINFOHEADER bih;
        // The filler makes a header field that the call does not set differ from the values
        // expected below.
        std::memset(&bih, 0x5A, sizeof bih);
        ASSERT_EQ(fb.CopyBitmap24(bits, &bih, topDown), 0);
        const BYTE top[3] = {0x33, 0x22, 0x11}, bottom[3] = {0x66, 0x55, 0x44};
        // Bytes are stored blue, green, red. Rows written from the top go with a negative height
        // in the header, rows from the bottom with a positive one.
        EXPECT_EQ(std::memcmp(bits + (topDown ? 0 : 4), top, 3), 0);
        EXPECT_EQ(std::memcmp(bits + (topDown ? 4 : 0), bottom, 3), 0);
        EXPECT_EQ(bits[3], 0xEE);   // pad bytes are not written
        EXPECT_EQ(bits[7], 0xEE);
        EXPECT_EQ(bih.biSize, 40u);
        EXPECT_EQ(bih.biWidth, 1);
        EXPECT_EQ(bih.biHeight, topDown ? -2 : 2);
        EXPECT_EQ(bih.biPlanes, 1);
        EXPECT_EQ(bih.biBitCount, 24);
        EXPECT_EQ(bih.biCompression, 0u);
        EXPECT_EQ(bih.biSizeImage, 8u);
        EXPECT_EQ(bih.biXPelsPerMeter, 0);
        EXPECT_EQ(bih.biClrImportant, 0u);
    }
    EXPECT_EQ(fb.CopyBitmap24(nullptr, nullptr, 1), -1);
}

TEST(KWFrameBuffer, SizeChangeSizes)
{
    CKWFrameBuffer src, dst;
    Make(src, 1921, 1081, 0xFF808080);
    ASSERT_EQ(src.SizeChangeScale(&dst, 0.5f, 0.5f), 0);
    // Scaled sizes are cut down: 1921 * 0.5 = 960.5 gives 960 and 1081 * 0.5 = 540.5 gives 540.
    EXPECT_EQ(dst.GetWH(), CSize(960, 540));
    EXPECT_EQ(At(dst, 959, 539), 0xFF808080u);
    ASSERT_EQ(src.SizeChange(&dst, 2000, 10), 0);
    EXPECT_EQ(dst.GetWH(), CSize(2000, 10));
    EXPECT_EQ(At(dst, 1000, 5), 0xFF808080u);

    EXPECT_EQ(src.SizeChange(nullptr, 5, 5), -1);
    EXPECT_EQ(src.SizeChange(&dst, 0, 5), -1);
    EXPECT_EQ(dst.GetWH(), CSize(2000, 10));   // refused before anything changed
    EXPECT_EQ(src.SizeChangeScale(&dst, -1.0f, 1.0f), -1);
    // 1921 * 0.0001 is less than one pixel, so the width becomes 0 and is refused like any other
    // zero size.
    EXPECT_EQ(src.SizeChangeScale(&dst, 0.0001f, 1.0f), -1);
    // After the refused scale calls the target holds no pixels, whereas the refused SizeChange
    // above left it alone. Callers cannot count on the old picture in both cases.
    EXPECT_EQ(dst.IsBuffer(), TRUE);

    // With source and target the same, the old pixels must stay readable until the new ones have
    // been made.
    ASSERT_EQ(src.SizeChange(&src, 10, 20), 0);
    EXPECT_EQ(src.GetWH(), CSize(10, 20));
    EXPECT_EQ(At(src, 9, 19), 0xFF808080u);
}

// The kernel is chosen from the factors: cubic as soon as one direction
// enlarges, area averaging otherwise, all four channels alike.
TEST(KWFrameBuffer, SizeChangeKernelChoice)
{
    EXPECT_EQ(KwResizeKernelFor(1.0, 1.0), EKwResizeKernel::SuperSampling);
    EXPECT_EQ(KwResizeKernelFor(0.5, 1.0), EKwResizeKernel::SuperSampling);
    EXPECT_EQ(KwResizeKernelFor(2.0, 0.5), EKwResizeKernel::Cubic);
    EXPECT_EQ(KwResizeKernelFor(0.5, 1.01), EKwResizeKernel::Cubic);

    CKWFrameBuffer src;
    ASSERT_EQ(src.CreateFrameBuffer(6, 4, 1), 0);
    // A fixed seed gives the same noisy pixels in every run; a flat picture would come out alike
    // from both kernels.
    uint32_t seed = 7;
    for (DWORD i = 0; i < 24; ++i) {
        seed = seed * 214013 + 2531011;
        src.GetBufferDWord()[i] = seed;
    }
    const struct { const char* what; LONG w, h; bool cubic; } cases[] = {
        {"same size", 6, 4, false},
        {"shrink both", 4, 3, false},
        {"enlarge x, shrink y", 9, 2, true},
        {"enlarge both", 12, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer dst;
        ASSERT_EQ(src.SizeChange(&dst, c.w, c.h), 0);
        std::vector<BYTE> cubic(c.w * c.h * 4), area(c.w * c.h * 4);
        ASSERT_TRUE(KwResizeCubic(src.GetBufferByte(), 6, 4, cubic.data(), c.w, c.h));
        ASSERT_TRUE(KwResizeSuper(src.GetBufferByte(), 6, 4, area.data(), c.w, c.h));
        // At the same size both kernels reproduce the source.
        if (c.w != 6 || c.h != 4) {
            // If the two kernels agreed on this input, the comparison below could not tell which
            // one SizeChange had used.
            ASSERT_NE(cubic, area);
        }
        const std::vector<BYTE>& want = c.cubic ? cubic : area;
        EXPECT_EQ(std::memcmp(dst.GetBufferByte(), want.data(), want.size()), 0);
    }
    CKWFrameBuffer same;
    ASSERT_EQ(src.SizeChange(&same, 6, 4), 0);
    EXPECT_EQ(std::memcmp(same.GetBufferByte(), src.GetBufferByte(), 96), 0);
}

// Runs calls on three threads one step at a time against a buffer of its
// own. After each step it waits (bounded) until every thread with a call in
// hand is blocked in the buffer's lock, then reports which threads those
// are, so a call that gets in where it must wait shows as not blocked
// rather than as a race.
struct CKWFrameBufferLockProbe {
    // The count of threads now waiting in the buffer's lock, which Step compares with the calls
    // still in hand.
    static size_t Blocked(const CKWFrameBuffer& fb) { return fb.m_lock.Blocked(); }
};

// Each thread has one work slot and one counter of unfinished calls. The mutex guards the slots
// and the stop flag; the counters are atomic because Step and the destructor read them without it.
// A thread that is still blocked must not be given another call until a different thread has let
// it go.
class CLockScript {
public:
    static constexpr int kThreads = 3;
    CLockScript()
    {
        // The threads start in the constructor's body, when the mutex, slots and counters that Run
        // uses have all been initialised.
        for (int t = 0; t < kThreads; ++t) m_aThread[t] = std::thread([this, t] { Run(t); });
    }
    ~CLockScript()
    {
        {
            std::lock_guard lock(m_mutex);
            // The flag is set under the mutex so that a thread between testing its condition and
            // going to sleep cannot miss the wake-up.
            m_bStop = true;
        }
        m_cvWork.notify_all();
        // A thread left blocked by a broken lock would hang the join, and
        // after a failure the buffer's destructor may wait for a lock still
        // held; the test has failed already, so both are left to the end
        // of the process.
        bool bStuck = false;
        for (auto& t : m_aThread) {
            if (m_aPending[&t - m_aThread].load() == 0) {
                t.join();
            } else {
                // Destroying a std::thread that is still joinable ends the process, so the handle
                // moves to a heap object that is never deleted.
                new std::thread(std::move(t));
                bStuck = true;
            }
        }
        if (!bStuck && !testing::Test::HasFailure()) delete m_pFb;
    }

    CKWFrameBuffer& Fb() { return *m_pFb; }

    // Gives the call to thread t and returns the threads then blocked, as
    // letters ("" when none).
    std::string Step(int t, std::function<void()> fnCall)
    {
        {
            std::lock_guard lock(m_mutex);
            m_aWork[t] = std::move(fnCall);
            // Counted before the thread can take the call. If the count came later, Step could
            // find 0 calls and 0 blocked and return before the call had run.
            ++m_aPending[t];
        }
        m_cvWork.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        for (;;) {
            size_t nPending = 0;
            for (auto& n : m_aPending) nPending += n.load();
            // A thread on its way to the lock is counted as pending but not yet as blocked, so the
            // loop goes on until each call has either returned or is waiting. If A is writing and
            // B asks to read, this settles at 1 and 1.
            if (nPending == CKWFrameBufferLockProbe::Blocked(*m_pFb)) break;
            // The text matches no expected list of letters, so running out of time fails the step.
            if (std::chrono::steady_clock::now() > deadline) return "unsettled";
            std::this_thread::yield();
        }
        std::string blocked;
        // Once settled, a call that has not returned is a blocked one, so the counters name the
        // threads; the lock itself gives only a number.
        for (int i = 0; i < kThreads; ++i)
            if (m_aPending[i].load() != 0) blocked += static_cast<char>('A' + i);
        return blocked;
    }

private:
    void Run(int t)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cvWork.wait(lock, [&] { return m_bStop || m_aWork[t]; });
            // The stop flag ends the loop only when no work is left, so a call already handed over
            // is still run.
            if (!m_aWork[t]) return;
            auto fnCall = std::move(m_aWork[t]);
            // A moved-from std::function has an unspecified state. Without the reset the slot
            // might look full and the wait above would not sleep.
            m_aWork[t] = nullptr;
            // The call runs without the mutex. If it blocked while holding it, Step could not hand
            // another thread the unlock that would free it.
            lock.unlock();
            fnCall();
            // Lowered only after the call has returned, so a pending count of 0 also means that
            // the call's effects are complete.
            --m_aPending[t];
            lock.lock();
        }
    }

    // A plain pointer, because the destructor must be able to leave the buffer alive for a thread
    // that is stuck inside its lock.
    CKWFrameBuffer* m_pFb = new CKWFrameBuffer;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    bool m_bStop = false;
    std::function<void()> m_aWork[kThreads];
    std::atomic<int> m_aPending[kThreads] = {};
    std::thread m_aThread[kThreads];
};

// Each row: a thread (A, B, C), a call (R read lock, r read unlock, W write
// lock, w write unlock), and the threads blocked once the call has settled.
TEST(KWFrameBuffer, LockExcludesWritersAcrossThreads)
{
    struct CStep { char cThread, cCall; const char* blocked; };
    // Locks nest by count. In the re-entering row A takes W, R and W, so B's read stays blocked
    // through A's first two unlocks and gets in at the third. In the row of unlocks without a
    // lock, A's read unlock must not release the write lock that B holds.
    const struct { const char* what; std::vector<CStep> steps; } cases[] = {
        {"readers share", {{'A', 'R', ""}, {'B', 'R', ""}, {'A', 'r', ""}, {'B', 'r', ""}}},
        {"a reader that left cannot write while another reads",
         {{'A', 'R', ""}, {'B', 'R', ""}, {'A', 'r', ""}, {'A', 'W', "A"}, {'B', 'r', ""}, {'A', 'w', ""}}},
        {"a writer keeps readers out",
         {{'A', 'W', ""}, {'B', 'R', "B"}, {'C', 'R', "BC"}, {'A', 'w', ""}, {'B', 'r', ""}, {'C', 'r', ""}}},
        {"a writer keeps writers out", {{'A', 'W', ""}, {'B', 'W', "B"}, {'A', 'w', ""}, {'B', 'w', ""}}},
        {"the last reader, on another thread, lets the writer in",
         {{'A', 'R', ""}, {'B', 'R', ""}, {'C', 'W', "C"}, {'A', 'r', "C"}, {'B', 'r', ""}, {'C', 'w', ""}}},
        {"readers join a reading group past a waiting writer",
         {{'A', 'R', ""}, {'C', 'W', "C"}, {'B', 'R', "C"}, {'A', 'r', "C"}, {'B', 'r', ""}, {'C', 'w', ""}}},
        {"a writer re-enters, and its reads keep other readers out",
         {{'A', 'W', ""}, {'A', 'R', ""}, {'A', 'W', ""}, {'B', 'R', "B"}, {'A', 'w', "B"}, {'A', 'r', "B"},
          {'A', 'w', ""}, {'B', 'r', ""}}},
        {"a read taken while writing outlasts the write lock",
         {{'A', 'W', ""}, {'A', 'R', ""}, {'A', 'w', ""}, {'B', 'W', "B"}, {'A', 'r', ""}, {'B', 'w', ""}}},
        {"unlocks without a lock change nothing",
         {{'A', 'r', ""}, {'A', 'w', ""}, {'B', 'W', ""}, {'A', 'r', ""}, {'C', 'R', "C"}, {'B', 'w', ""},
          {'C', 'r', ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new buffer and new threads, so a lock left over from one row cannot
        // affect the next.
        CLockScript script;
        CKWFrameBuffer& fb = script.Fb();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const CStep& step = c.steps[i];
            SCOPED_TRACE(testing::Message() << "step " << i << ": " << step.cThread << step.cCall);
            std::function<void()> fnCall;
            switch (step.cCall) {
            case 'R': fnCall = [&fb] { fb.ReadLock(); }; break;
            case 'r': fnCall = [&fb] { fb.ReadUnlock(); }; break;
            case 'W': fnCall = [&fb] { fb.WriteLock(); }; break;
            default: fnCall = [&fb] { fb.WriteUnlock(); }; break;
            }
            ASSERT_EQ(script.Step(step.cThread - 'A', std::move(fnCall)), step.blocked);
        }
        // A full write lock and unlock from thread A must pass without waiting, which proves that
        // the row's steps left nothing held by the others.
        EXPECT_EQ(script.Step(0, [&fb] { fb.WriteLock(); fb.WriteUnlock(); }), "");
    }
}

// A copy within one buffer takes only its write lock: taking a read lock
// first would join another thread's reading group and then wait for itself.
TEST(KWFrameBuffer, CopyWithinOneBufferWaitsForReaderOnAnotherThread)
{
    const struct { const char* what; bool bMask; } cases[] = {{"FbCopy", false}, {"FbCopyMask", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLockScript script;
        CKWFrameBuffer& fb = script.Fb();
        ASSERT_EQ(fb.CreateFrameBuffer(4, 1, 1), 0);
        for (DWORD x = 0; x < 4; ++x) fb.GetBufferDWord()[x] = 0xFF000000u | x;
        CKWGrayBitmap mask;
        ASSERT_EQ(mask.Create(4, 1), 0);
        // The mask is one row high, so a single line's bytes cover it all. At 255 everywhere the
        // masked copy replaces pixels just as the plain one does.
        std::memset(mask.m_pData, 255, mask.m_dwLineByte);
        // Starts at 1 so that the 0 checked below can only come from a copy that really ran.
        std::atomic<int> nResult = 1;
        ASSERT_EQ(script.Step(1, [&fb] { fb.ReadLock(); }), "");
        // Thread B is reading, so the copy has to wait for the write lock, and A is reported as
        // blocked.
        ASSERT_EQ(script.Step(0, [&] {
            nResult = c.bMask ? fb.FbCopyMask(&fb, &mask, 0, 0, 2, 1, 2, 0) : fb.FbCopy(&fb, 0, 0, 2, 1, 2, 0, 0);
        }), "A");
        // The empty result means that the copy has finished too: Step waits until A's call has
        // returned or is blocked again.
        ASSERT_EQ(script.Step(1, [&fb] { fb.ReadUnlock(); }), "");
        EXPECT_EQ(nResult.load(), 0);
        // Pixels 0 and 1 were copied onto 2 and 3, so the row now reads 0, 1, 0, 1, which is x &
        // 1.
        for (DWORD x = 0; x < 4; ++x) EXPECT_EQ(At(fb, x, 0), 0xFF000000u | (x & 1));
        // Thread C has held nothing so far, so its write lock shows that both the copy and the
        // reader have let go.
        EXPECT_EQ(script.Step(2, [&fb] { fb.WriteLock(); fb.WriteUnlock(); }), "");
    }
}
