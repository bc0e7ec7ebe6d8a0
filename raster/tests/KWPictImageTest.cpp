/*
 * Checks the PICT reader and writer from both sides: pictures saved from a frame buffer are
 * examined at fixed byte offsets and loaded back for a pixel comparison, while hand-built files
 * reach forms and damage the writer is not asked for. MakePict assembles those files in memory,
 * WriteBytes puts them on disk, and LoadImg must then give exact pixels or -1. Each load that
 * should succeed gets a fresh frame buffer, because one that already holds an image is refused.
 */
#include "raster/KWPictImage.h"

#include <gtest/gtest.h>

#include "raster/ImageFileIo.h"
#include "raster/KWFrameBuffer.h"
#include "raster/tests/ImageFileFixture.h"

namespace {

class KWPictImage : public CImageFileFixture {};

// Offset of the first row's packed length in a saved file. Files from MakePict without extra
// opcodes start their rows at 596; saved ones carry a 26-byte 0x0C00 header opcode before the
// pixel map, hence 622.
constexpr size_t kPackedStart = 622;

// A PICT file with one DirectBitsRect of the given form; opcodes go before
// it, the packed rows after its header.
std::vector<BYTE> MakePict(WORD rowBytes, WORD pixelSize, WORD cmpCount, SHORT w, SHORT h,
                           const std::vector<BYTE>& packed, std::vector<BYTE> opcodes = {})
{
    // The tests patch bytes by offset, so field order and sizes here are fixed: the version word
    // lands at 524, the first opcode at 526 and, without extra opcodes, the pack type at 544.
    std::vector<BYTE> f(512, 0);
    kw::PutBe16(f, 0);
    for (int i = 0; i < 4; ++i) kw::PutBe16(f, 0);
    kw::PutBe16(f, 0x0011);
    kw::PutBe16(f, 0x02FF);
    f.insert(f.end(), opcodes.begin(), opcodes.end());
    kw::PutBe16(f, 0x009A);
    kw::PutBe32(f, 0xFF);
    // The top bit marks a pixel map, so the row length has only the lower 15 bits.
    kw::PutBe16(f, static_cast<WORD>(0x8000 | rowBytes));
    for (int i = 0; i < 4; ++i) kw::PutBe16(f, 0);
    kw::PutBe16(f, 0);
    kw::PutBe16(f, 4);           // pack type
    kw::PutBe32(f, 0);
    kw::PutBe32(f, 0x00480000);
    kw::PutBe32(f, 0x00480000);
    kw::PutBe16(f, 16);
    kw::PutBe16(f, pixelSize);
    kw::PutBe16(f, cmpCount);
    kw::PutBe16(f, 8);
    for (int i = 0; i < 3; ++i) kw::PutBe32(f, 0);
    // Source, then destination rectangle, as top, left, bottom, right, so height precedes width.
    // The frame and bounds above stay zero; the picture's size appears only here.
    for (SHORT v : {SHORT(0), SHORT(0), h, w}) kw::PutBe16(f, static_cast<WORD>(v));
    for (SHORT v : {SHORT(0), SHORT(0), h, w}) kw::PutBe16(f, static_cast<WORD>(v));
    kw::PutBe16(f, 0x0040);
    f.insert(f.end(), packed.begin(), packed.end());
    // No pad byte is added, so after an odd packed length, such as the 5 bytes of the smallest
    // picture, this end opcode starts at an odd offset.
    kw::PutBe16(f, 0x00FF);
    return f;
}

} // namespace

TEST_F(KWPictImage, TwoByTwoRoundTripsWithItsKey)
{
    CKWFrameBuffer fb;
    FillPattern(fb, 2, 2);
    CKWPictImage pict;
    ASSERT_EQ(pict.SaveImage(Path("a.pct"), &fb, 0), 0);
    const std::vector<BYTE> file = ReadBytes("a.pct");
    ASSERT_GT(file.size(), 624u);
    // What remains after the 622 leading bytes and the 2-byte end opcode is packed data, which the
    // writer must keep even.
    const size_t c = file.size() - 624;
    EXPECT_EQ(c % 2, 0u);
    // The size field has 16 bits, so it holds the file size modulo 65536.
    EXPECT_EQ(kw::GetBe16(file.data() + 512), static_cast<WORD>(file.size()));
    EXPECT_EQ(kw::GetBe16(file.data() + 522), 0x0011);
    EXPECT_EQ(kw::GetBe16(file.data() + 526), 0x0C00);
    EXPECT_EQ(kw::GetBe16(file.data() + 552), 0x009A);
    EXPECT_EQ(kw::GetBe16(file.data() + 558), 0x8008);    // row bytes 4 x 2, pixel map
    EXPECT_EQ(kw::GetBe16(file.data() + file.size() - 2), 0x00FF);

    CKWFrameBuffer back;
    ASSERT_EQ(pict.LoadImg(Path("a.pct"), &back), 0);
    EXPECT_TRUE(SamePixels(fb, back));
    // The picture was saved with four components, so loading it reports a key.
    EXPECT_EQ(pict.GetKeyFlag(), 1);
}

TEST_F(KWPictImage, RowLengthTakesTwoBytesFromWidth63)
{
    const struct { LONG w; std::vector<BYTE> start; } cases[] = {
        // 248 equal bytes: repeat packets of 127 and 121.
        {62, {0x04, 0x82, 0x10, 0x88, 0x10}},
        // 252 equal bytes: repeat packets of 127 and 125.
        {63, {0x00, 0x04, 0x82, 0x10, 0x84, 0x10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        CKWFrameBuffer fb(c.w, 3, 1);
        // All four bytes of the colour are equal, so one run crosses the component planes of a
        // row. A repeat flag is 257 minus the count: 127 gives 0x82, 121 gives 0x88.
        fb.ClearCol(0x10101010);
        CKWPictImage pict;
        ASSERT_EQ(pict.SaveImage(Path("w.pct"), &fb, 0), 0);
        const std::vector<BYTE> file = ReadBytes("w.pct");
        EXPECT_TRUE(std::equal(c.start.begin(), c.start.end(), file.begin() + kPackedStart));
        CKWFrameBuffer back;
        ASSERT_EQ(pict.LoadImg(Path("w.pct"), &back), 0);
        EXPECT_TRUE(SamePixels(fb, back));
    }
}

TEST_F(KWPictImage, WideVariedPicturesRoundTrip)
{
    CKWFrameBuffer fb;
    FillPattern(fb, 300, 5);
    // Gives each plane of row 0 a run of 160 equal bytes, more than one repeat packet can hold.
    for (LONG x = 40; x < 200; ++x) fb.GetBufferDWord()[x] = 0xFF00FF00;   // a long run among varied bytes
    // Copies the right-hand neighbour into every third pixel of row 1, leaving runs of just two
    // bytes between varied ones.
    for (LONG x = 210; x < 220; x += 3) fb.GetBufferDWord()[300 + x] = fb.GetBufferDWord()[300 + x + 1];
    CKWPictImage pict;
    ASSERT_EQ(pict.SaveImage(Path("v.pct"), &fb, 0), 0);
    CKWFrameBuffer back;
    ASSERT_EQ(pict.LoadImg(Path("v.pct"), &back), 0);
    EXPECT_TRUE(SamePixels(fb, back));
}

TEST_F(KWPictImage, PixelFormatsConvert)
{
    // Five-bit components are shifted up without filling the low bits: 31 becomes 31 x 8 = 0xF8.
    // Repeats in 16-bit rows count two-byte units; flag 0xFF asks for two, and the one-pixel row
    // takes only the first.
    const struct { const char* what; WORD rowBytes, pixelSize, cmpCount; std::vector<BYTE> packed; DWORD pixel; LONG key; } cases[] = {
        // Planes R, G, B of one pixel each (row bytes 4).
        {"32-bit three components", 4, 32, 3, {2, 0x11, 0x22, 0x33}, 0xFF112233, 0},
        {"32-bit four components", 4, 32, 4, {3, 0x80, 0x11, 0x22, 0x33}, 0x80112233, 1},
        {"16-bit white", 2, 16, 3, {0, 0x7F, 0xFF}, 0xFFF8F8F8, 0},
        {"16-bit repeat unit", 2, 16, 3, {0xFF, 0x7C, 0x00}, 0xFFF80000, 0},
        {"flag -128 skipped", 4, 32, 3, {0x80, 2, 0x11, 0x22, 0x33}, 0xFF112233, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows this short have a one-byte packed length in front.
        std::vector<BYTE> packed{static_cast<BYTE>(c.packed.size())};
        packed.insert(packed.end(), c.packed.begin(), c.packed.end());
        // Opcodes the reader passes over on the way.
        WriteBytes("p.pct", MakePict(c.rowBytes, c.pixelSize, c.cmpCount, 1, 1, packed,
                                     {0x00, 0x01, 0x00, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xA0, 0, 0, 0x00, 0xA1,
                                      0, 1, 0, 2, 9, 9, 0x00, 0x1E}));
        CKWFrameBuffer fb;
        CKWPictImage pict;
        ASSERT_EQ(pict.LoadImg(Path("p.pct"), &fb), 0);
        EXPECT_EQ(fb.GetBufferDWord()[0], c.pixel);
        EXPECT_EQ(pict.GetKeyFlag(), c.key);
    }
}

TEST_F(KWPictImage, PacketsNeverWritePastTheirRow)
{
    // Row bytes 4 at three components: a repeat of 100 bytes fills the
    // 3-byte row and stops; the next row starts after the packed length.
    std::vector<BYTE> packed{2, 0x9D, 0x44, 4, 2, 0x11, 0x22, 0x33};
    // Flag 0x9D is 157, and 257 - 157 = 100 repeats.
    WriteBytes("o.pct", MakePict(4, 32, 3, 1, 2, packed));
    CKWFrameBuffer fb;
    CKWPictImage pict;
    ASSERT_EQ(pict.LoadImg(Path("o.pct"), &fb), 0);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0xFF444444);
    EXPECT_EQ(fb.GetBufferDWord()[1], 0xFF112233);
}

TEST_F(KWPictImage, RefusedPictures)
{
    std::vector<BYTE> good = MakePict(4, 32, 3, 1, 1, {4, 2, 0x11, 0x22, 0x33});
    std::vector<BYTE> badVersion = good;
    // Each damaged copy differs from the good file in one low byte: here the version, then the
    // opcode at 526, then the pack type at 544.
    badVersion[525] = 0xFE;
    std::vector<BYTE> packBitsRect = good;
    packBitsRect[526 + 1] = 0x98;
    std::vector<BYTE> packType = good;
    packType[528 + 17] = 1;
    // Four row bytes hold one 32-bit pixel, so a width of 2 is too much. A region's size includes
    // its own two bytes, so 1 is impossible.
    const struct { const char* what; std::vector<BYTE> file; } cases[] = {
        {"version bytes", badVersion},
        {"PackBitsRect", packBitsRect},
        {"pack type 1", packType},
        {"source wider than the row", MakePict(4, 32, 3, 2, 1, {4, 2, 0x11, 0x22, 0x33})},
        {"8-bit pixels", MakePict(4, 8, 1, 1, 1, {4, 2, 0x11, 0x22, 0x33})},
        {"32-bit with two components", MakePict(4, 32, 2, 1, 1, {4, 2, 0x11, 0x22, 0x33})},
        {"clip region counting less than itself", MakePict(4, 32, 3, 1, 1, {}, {0x00, 0x01, 0x00, 0x01})},
        {"long comment past the end", MakePict(4, 32, 3, 1, 1, {}, {0x00, 0xA1, 0, 0, 0xFF, 0xFF})},
        {"no pixel map", std::vector<BYTE>(good.begin(), good.begin() + 526)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("bad.pct", c.file);
        CKWFrameBuffer fb;
        CKWPictImage pict;
        EXPECT_EQ(pict.LoadImg(Path("bad.pct"), &fb), -1);
    }
    WriteBytes("good.pct", good);
    // The same file fails into a buffer already created and loads into an empty one, so the buffer
    // alone causes the refusal.
    CKWFrameBuffer full(1, 1, 1);
    CKWPictImage pict;
    EXPECT_EQ(pict.LoadImg(Path("good.pct"), &full), -1);
    CKWFrameBuffer fb;
    EXPECT_EQ(pict.LoadImg(Path("good.pct"), &fb), 0);
}

TEST_F(KWPictImage, NothingToWriteLeavesTheFileAlone)
{
    // The old contents must survive, so the refusal has to come before the file is opened for
    // writing.
    WriteBytes("keep.pct", {7, 7});
    CKWFrameBuffer empty;
    CKWPictImage pict;
    EXPECT_EQ(pict.SaveImage(Path("keep.pct"), &empty, 0), -1);
    EXPECT_EQ(ReadBytes("keep.pct"), (std::vector<BYTE>{7, 7}));
    // 8192 pixels need 32768 row bytes, which is 0x8000, the very bit that marks a pixel map.
    CKWFrameBuffer tooWide(8192, 1, 1);
    EXPECT_EQ(pict.SaveImage(Path("wide.pct"), &tooWide, 0), -1);
    EXPECT_FALSE(Exists("wide.pct"));
}
