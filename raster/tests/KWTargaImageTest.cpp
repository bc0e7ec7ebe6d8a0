/*
 * Checks the Targa reader and writer in both directions. Saved frame buffers are compared with the
 * exact bytes or packets expected, and hand-built files are loaded and compared with expected
 * pixels. A last argument of 1 to SaveImage gives type 10, run-length packets, and 0 gives type 2,
 * plain pixels. Both calls return 0 on success and -1 on refusal; afterwards GetKeyFlag is 1 for a
 * 32-bit picture and 0 for a 24-bit or refused one.
 */
#include "raster/KWTargaImage.h"

#include <gtest/gtest.h>

#include "raster/KWFrameBuffer.h"
#include "raster/tests/ImageFileFixture.h"

namespace {

class KWTargaImage : public CImageFileFixture {};

// Builds the 18-byte header, with width and height low byte first at offsets 12 to 15. A nonzero
// idLength only announces an id field; the caller has to append that many bytes itself before the
// pixels.
std::vector<BYTE> TgaHeader(BYTE type, WORD w, WORD h, BYTE depth, BYTE descriptor, BYTE idLength = 0)
{
    return {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, LOBYTE(w), HIBYTE(w), LOBYTE(h), HIBYTE(h), depth, descriptor};
}

void Append(std::vector<BYTE>& v, std::initializer_list<BYTE> bytes) { v.insert(v.end(), bytes); }

} // namespace

TEST_F(KWTargaImage, OnePixelCompressedIsTwentyThreeBytes)
{
    CKWFrameBuffer fb(1, 1, 1);
    fb.GetBufferDWord()[0] = 0x80112233;
    CKWTargaImage tga;
    ASSERT_EQ(tga.SaveImage(Path("a.tga"), &fb, 1), 0);
    EXPECT_EQ(tga.GetKeyFlag(), 1);
    std::vector<BYTE> expected = TgaHeader(10, 1, 1, 32, 0x04);
    // Header 0x00 is a raw packet of one pixel, and 0x80112233 is stored low byte first. 18 header
    // bytes, 1 packet byte and 4 pixel bytes make 23.
    Append(expected, {0x00, 0x33, 0x22, 0x11, 0x80});
    EXPECT_EQ(ReadBytes("a.tga"), expected);
}

TEST_F(KWTargaImage, RunLengthPacketsStayInsideRowsAndUnder128)
{
    const DWORD A = 0xFF0000AA, B = 0xFF0000BB, C = 0xFF0000CC, D = 0xFF0000DD;
    // The low seven bits of a packet header hold the count minus one and the top bit marks a run.
    // So 200 equal pixels give 0xFE (127) and 0xC8 (73), and A B C C D gives two raw, a run of two
    // and one raw.
    const struct { const char* what; std::vector<DWORD> row; std::vector<BYTE> headers; } cases[] = {
        {"200 equal pixels", std::vector<DWORD>(200, A), {0xFE, 0xC8}},
        {"A B C C D", {A, B, C, C, D}, {0x01, 0x81, 0x00}},
        {"128 distinct", [] { std::vector<DWORD> v; for (DWORD i = 0; i < 128; ++i) v.push_back(0xFF000000 | i); return v; }(),
         {0x7E, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LONG w = static_cast<LONG>(c.row.size());
        CKWFrameBuffer fb(w, 2, 1);
        // Both rows are the same, so in the first case the colour carries on across the row end. A
        // writer that ignored rows would make the second packet 127 long instead of 73.
        for (LONG y = 0; y < 2; ++y) std::copy(c.row.begin(), c.row.end(), fb.GetBufferDWord() + y * w);
        CKWTargaImage tga;
        ASSERT_EQ(tga.SaveImage(Path("r.tga"), &fb, 1), 0);
        const std::vector<BYTE> file = ReadBytes("r.tga");
        // Walk the packets of the first stored row; the second row starts
        // with a fresh packet.
        std::vector<BYTE> headers;
        size_t pos = 18;
        LONG placed = 0;
        while (placed < w) {
            const BYTE h = file.at(pos);
            headers.push_back(h);
            const int n = (h & 0x7F) + 1;
            // A run stores one pixel whatever its length, a raw packet stores n of them.
            pos += 1 + ((h & 0x80) ? 4 : 4 * n);
            placed += n;
        }
        // The loop ends once placed reaches or passes w, so equality proves that no packet crosses
        // the row end.
        EXPECT_EQ(placed, w);
        EXPECT_EQ(headers, c.headers);
        CKWFrameBuffer back;
        ASSERT_EQ(tga.LoadImg(Path("r.tga"), &back), 0);
        EXPECT_TRUE(SamePixels(fb, back));
    }
}

TEST_F(KWTargaImage, UncompressedIsBottomRowFirstAndRoundTrips)
{
    CKWFrameBuffer fb;
    FillPattern(fb, 3, 2);
    CKWTargaImage tga;
    ASSERT_EQ(tga.SaveImage(Path("u.tga"), &fb, 0), 0);
    const std::vector<BYTE> file = ReadBytes("u.tga");
    ASSERT_EQ(file.size(), 18u + 3 * 2 * 4);
    EXPECT_EQ(file[2], 2);
    // The first stored row, 3 pixels or 12 bytes after the header, must be the second row of the
    // buffer, because the buffer keeps its top row first.
    EXPECT_TRUE(std::equal(file.begin() + 18, file.begin() + 30, fb.GetBufferByte() + 12));
    CKWFrameBuffer back;
    ASSERT_EQ(tga.LoadImg(Path("u.tga"), &back), 0);
    EXPECT_TRUE(SamePixels(fb, back));
    EXPECT_EQ(tga.GetKeyFlag(), 1);
}

TEST_F(KWTargaImage, RowOrderAndKeyFollowTheHeader)
{
    // Each picture is one pixel wide and two high, so any packet of two pixels has to cross a row.
    // Descriptor bit 0x20 means top row first; without it the first stored pixel lands at the
    // bottom. In the excess case 0xFF announces 128 pixels where two remain, and the byte after it
    // is left over.
    const struct { const char* what; BYTE type, depth, descriptor; std::vector<BYTE> data; DWORD top, bottom; LONG key; } cases[] = {
        {"32-bit bottom first", 2, 32, 0x08, {1, 2, 3, 4, 5, 6, 7, 8}, 0x08070605, 0x04030201, 1},
        {"32-bit top first", 2, 32, 0x28, {1, 2, 3, 4, 5, 6, 7, 8}, 0x04030201, 0x08070605, 1},
        {"24-bit gets key 255", 2, 24, 0x20, {1, 2, 3, 4, 5, 6}, 0xFF030201, 0xFF060504, 0},
        {"odd depth read as 24-bit", 2, 15, 0x20, {1, 2, 3, 4, 5, 6}, 0xFF030201, 0xFF060504, 0},
        {"run continues into next row", 10, 32, 0x20, {0x81, 9, 9, 9, 9}, 0x09090909, 0x09090909, 1},
        {"excess run ignored", 10, 24, 0x20, {0xFF, 1, 2, 3, 0x55}, 0xFF030201, 0xFF030201, 0},
        {"raw packet continues into next row", 10, 24, 0x20, {0x01, 1, 2, 3, 4, 5, 6}, 0xFF030201, 0xFF060504, 0},
        {"packets bottom first", 10, 32, 0x08, {0x00, 1, 2, 3, 4, 0x80, 5, 6, 7, 8}, 0x08070605, 0x04030201, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> file = TgaHeader(c.type, 1, 2, c.depth, c.descriptor, 3);
        // These three bytes match the id length of 3. A reader that did not skip them would take
        // them for pixel data and shift everything after.
        Append(file, {'i', 'd', '!'});
        file.insert(file.end(), c.data.begin(), c.data.end());
        WriteBytes("o.tga", file);
        CKWFrameBuffer fb;
        CKWTargaImage tga;
        ASSERT_EQ(tga.LoadImg(Path("o.tga"), &fb), 0);
        EXPECT_EQ(fb.GetBufferDWord()[0], c.top);
        EXPECT_EQ(fb.GetBufferDWord()[1], c.bottom);
        EXPECT_EQ(tga.GetKeyFlag(), c.key);
    }
}

TEST_F(KWTargaImage, RefusedHeadersLeaveTheFrameBufferEmpty)
{
    const struct { const char* what; std::vector<BYTE> header; } cases[] = {
        {"colour-mapped", {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0}},
        {"image type 1", TgaHeader(1, 1, 1, 32, 0)},
        {"grey", TgaHeader(3, 1, 1, 32, 0)},
        {"16-bit", TgaHeader(2, 1, 1, 16, 0)},
        {"8-bit", TgaHeader(2, 1, 1, 8, 0)},
        {"right to left", TgaHeader(2, 1, 1, 32, 0x10)},
        {"width 0", TgaHeader(2, 0, 1, 32, 0)},
        {"short id field", TgaHeader(2, 1, 1, 32, 0, 200)},
        {"short header", {0, 0, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> file = c.header;
        // Sixteen bytes are more than a single 32-bit pixel needs, so the 1 x 1 headers are
        // refused for what they say and not for missing data. They are still too few for the id
        // field of 200.
        file.resize(file.size() + 16, 0x11);
        WriteBytes("bad.tga", file);
        CKWFrameBuffer fb;
        CKWTargaImage tga;
        EXPECT_EQ(tga.LoadImg(Path("bad.tga"), &fb), -1);
        // IsBuffer is nonzero when the frame buffer holds no pixels, so this checks that nothing
        // was allocated.
        EXPECT_TRUE(fb.IsBuffer());
        EXPECT_EQ(tga.GetKeyFlag(), 0);
    }
}

TEST_F(KWTargaImage, ShortPixelDataAndFilledBufferAreRefused)
{
    std::vector<BYTE> file = TgaHeader(2, 2, 2, 32, 0);
    // 2 x 2 pixels of 4 bytes need 16; one byte less must be refused.
    file.resize(18 + 15, 0x22);
    WriteBytes("s.tga", file);
    CKWTargaImage tga;
    CKWFrameBuffer fb;
    EXPECT_EQ(tga.LoadImg(Path("s.tga"), &fb), -1);

    // The data is now complete, so the only ground left for refusal is that the target already
    // holds a picture, which must keep its size.
    file.resize(18 + 16, 0x22);
    WriteBytes("s.tga", file);
    CKWFrameBuffer full(1, 1, 1);
    EXPECT_EQ(tga.LoadImg(Path("s.tga"), &full), -1);
    EXPECT_EQ(full.GetWidth(), 1u);
    // A file that cannot be opened gives a positive code, distinct from the -1 for bad content.
    EXPECT_GT(tga.LoadImg(Path("missing.tga"), &fb), 0);
}

TEST_F(KWTargaImage, NothingToWriteLeavesTheFileAlone)
{
    WriteBytes("keep.tga", {1, 2, 3});
    CKWFrameBuffer empty;
    CKWTargaImage tga;
    // The source has to be checked before the target is opened for writing, or the existing three
    // bytes would be lost.
    EXPECT_EQ(tga.SaveImage(Path("keep.tga"), &empty, 1), -1);
    EXPECT_EQ(tga.SaveImage(Path("new.tga"), nullptr, 0), -1);
    EXPECT_EQ(ReadBytes("keep.tga"), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_FALSE(Exists("new.tga"));
    EXPECT_EQ(tga.GetKeyFlag(), 0);
}

// The packets of a compressed file are those of the plain scan: a run of
// two or more equal pixels, else raw pixels up to the first equal pair,
// each packet at most 127 pixels and inside its row. Rows of runs and
// noise whose lengths fall on either side of the writer's block steps.
TEST_F(KWTargaImage, PacketsAreThoseOfThePlainScan)
{
    // Reference encoder that looks at one pixel at a time. Its output must match the writer's
    // exactly, packet boundaries included.
    auto plain = [](const std::vector<DWORD>& pixels, LONG w, LONG h) {
        std::vector<BYTE> out = TgaHeader(10, WORD(w), WORD(h), 32, 0x04);
        auto put = [&](DWORD c) { for (int b = 0; b < 4; ++b) out.push_back(BYTE(c >> (8 * b))); };
        for (LONG r = h - 1; r >= 0; --r) {
            const DWORD* p = pixels.data() + size_t(r) * size_t(w);
            for (LONG i = 0; i < w;) {
                LONG n = 1;
                if (i + 1 < w && p[i] == p[i + 1]) {
                    while (i + n < w && n < 127 && p[i + n] == p[i]) ++n;
                    out.push_back(BYTE(0x80 + n - 1));
                    put(p[i]);
                } else {
                    while (i + n < w && n < 127 && !(i + n + 1 < w && p[i + n] == p[i + n + 1])) ++n;
                    // The scan stops before a pixel that equals its successor, so that pair starts
                    // a run of its own: A B C C D ends the raw packet at two. The last pixel of a
                    // row has no successor and joins the packet.
                    out.push_back(BYTE(n - 1));
                    for (LONG k = 0; k < n; ++k) put(p[i + k]);
                }
                i += n;
            }
        }
        return out;
    };
    const LONG w = 1500, h = 24;
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    std::vector<DWORD> pixels;
    while (pixels.size() < size_t(w) * size_t(h)) {
        // Lengths from 1 to 300 give runs both below and above the 127 limit, and they cross row
        // ends freely since rows are cut only later.
        const DWORD nLength = 1 + (next() >> 8) % 300;
        if (next() & 0x100) {
            pixels.insert(pixels.end(), nLength, next() | 0xFF000000u);
        } else {
            // Noise with an equal pair now and then.
            for (DWORD k = 0; k < nLength; ++k)
                pixels.push_back((next() & 0x3F) == 0 && !pixels.empty() ? pixels.back() : next());
        }
    }
    // The last stretch may overshoot the picture; the copy below needs exactly w x h pixels.
    pixels.resize(size_t(w) * size_t(h));
    CKWFrameBuffer fb(w, h, 0);
    std::copy(pixels.begin(), pixels.end(), fb.GetBufferDWord());
    CKWTargaImage tga;
    ASSERT_EQ(tga.SaveImage(Path("p.tga"), &fb, 1), 0);
    EXPECT_TRUE(ReadBytes("p.tga") == plain(pixels, w, h));
    CKWFrameBuffer back;
    ASSERT_EQ(tga.LoadImg(Path("p.tga"), &back), 0);
    EXPECT_TRUE(SamePixels(fb, back));
}
