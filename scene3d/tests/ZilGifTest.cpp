// GIF files: written with giflib for each rule, hand-made for broken
// data, and FFmpeg's own animation.
#include "scene3d/zil30_64/ZilImage.h"

#include "scene3d/tests/ZilTestSupport.h"

#include <gif_lib.h>

using namespace ziltest;

namespace {

struct CGifFrame {
    int w, h;
    // Must hold w * h entries, since WriteGif takes f.w of them for each of f.h rows. Values stay
    // below 8, the size of the table.
    std::vector<uint8_t> rows;     // indices, rows in the order the file stores them
    bool bInterlace = false;
    std::vector<uint8_t> gce;      // flags, delay low, delay high, index; empty: none
    bool bLocal = false;           // a local table in place of the global one
};

// Entry i is (10 i, 20 i, 30 i).
ColorMapObject* MakeTable()
{
    // giflib accepts only a power of two as the table size. It copies the colours, so this local
    // array may go out of scope.
    GifColorType colours[8];
    for (int i = 0; i < 8; ++i) colours[i] = {uint8_t(10 * i), uint8_t(20 * i), uint8_t(30 * i)};
    return GifMakeMapObject(8, colours);
}

// Steps after a failure are skipped through bOk, but the table is still freed and the file still
// closed. The result is true only if every step and the close succeed.
bool WriteGif(const std::string& strPath, bool bGlobal, const std::vector<CGifFrame>& frames)
{
    int nError = 0;
    GifFileType* gif = EGifOpenFileName(strPath.c_str(), false, &nError);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    ColorMapObject* pTable = MakeTable();
    // The fourth number is the background index: entry 3, which is (30, 60, 90).
    bool bOk = EGifPutScreenDesc(gif, 8, 8, 8, 3, bGlobal ? pTable : nullptr) == GIF_OK;
    for (const CGifFrame& f : frames) {
        // A control extension applies to the image after it, so it is written before that image's
        // descriptor.
        if (!f.gce.empty()) bOk = bOk && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, f.gce.data()) == GIF_OK;
        bOk = bOk && EGifPutImageDesc(gif, 0, 0, f.w, f.h, f.bInterlace, f.bLocal ? pTable : nullptr) == GIF_OK;
        // giflib takes a pointer to writable pixels while the frame is const, so it gets a copy.
        // It does not reorder rows for an interlaced image; they are stored as given.
        std::vector<uint8_t> rows = f.rows;
        for (int y = 0; y < f.h && bOk; ++y) bOk = EGifPutLine(gif, rows.data() + y * f.w, f.w) == GIF_OK;
    }
    GifFreeMapObject(pTable);
    // The close stands first in the condition so that it runs even when bOk is already false.
    return EGifCloseFile(gif, &nError) == GIF_OK && bOk;
}

std::vector<uint8_t> Entry(int i, int a = 255) { return {uint8_t(10 * i), uint8_t(20 * i), uint8_t(30 * i), uint8_t(a)}; }

} // namespace

TEST(ZilGif, FramesAndTheirControlExtensions)
{
    CZilFolder dir("gif");
    const std::string strPath = dir.File("two.gif");
    // Flags 0x09 hold disposal 2 in bits 2 to 4 and the transparency bit 0; the user input bit 1
    // is clear. The delay is 10 + 256 * 0 = 10, and the transparent index is 5, colour (50, 100,
    // 150).
    ASSERT_TRUE(WriteGif(strPath, true,
                         {{3, 1, {5, 1, 2}, false, {0x09, 10, 0, 5}}, {2, 2, {5, 4, 3, 2}, false, {}, true}}));
    EXPECT_EQ(zilGetFrameCountFromGIF(strPath.c_str()), 2);
    EXPECT_EQ(zilCreateFromGIF(strPath.c_str(), ZIL_FORMAT_RGBA, 2), nullptr);

    CImagePtr first(zilCreateFromGIF(strPath.c_str(), ZIL_FORMAT_RGBA, 0));
    ASSERT_TRUE(first);
    int r, g, b, a;
    EXPECT_EQ(zilGetTransparent(first.get(), &r, &g, &b, &a), 1);
    EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({50, 100, 150, 0}));
    EXPECT_EQ(zilGetDelayTime(first.get()), 10);
    EXPECT_EQ(zilDisposalMethod(first.get()), 2);
    EXPECT_EQ(zilGetUserInput(first.get()), 0);
    EXPECT_EQ(zilGetBackground(first.get(), &r, &g, &b, &a), 1);
    EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({30, 60, 90, 255}));
    // A transparent pixel keeps its table colour and only its alpha becomes 0.
    EXPECT_EQ(Pixel(first.get(), 0, 0), Entry(5, 0));
    EXPECT_EQ(Pixel(first.get(), 2, 0), Entry(2));

    // The second frame has no control extension: its delay and disposal
    // stay from the first, its transparency does not.
    CImagePtr second(zilCreateFromGIF(strPath.c_str(), ZIL_FORMAT_BGRA, 1));
    ASSERT_TRUE(second);
    // The image has the size of its frame, not the 8 x 8 of the screen.
    EXPECT_EQ(zilGetWidth(second.get()), 2);
    EXPECT_EQ(zilGetHeight(second.get()), 2);
    EXPECT_EQ(zilGetTransparent(second.get(), &r, &g, &b, &a), 0);
    EXPECT_EQ(zilGetDelayTime(second.get()), 10);
    EXPECT_EQ(zilDisposalMethod(second.get()), 2);
    // Index 5 was transparent in the first frame and is opaque here.
    EXPECT_EQ(Pixel(second.get(), 0, 0), Entry(5));
    EXPECT_EQ(Pixel(second.get(), 1, 1), Entry(2));
}

TEST(ZilGif, InterlacedPassesFillTheirRows)
{
    CZilFolder dir("gif-interlace");
    // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1. Ten rows give 0 8, then 4, then 2 6, then the odd rows. With three rows the second pass
    // is empty.
    const struct { int h; std::vector<uint8_t> order; } cases[] = {
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {3, {0, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        // The k-th stored row holds the index of the row it belongs to.
        std::vector<uint8_t> rows;
        // The table has eight entries, so rows 8 and 9 share the colours of rows 0 and 1.
        for (uint8_t y : c.order) rows.push_back(y % 8);
        const std::string strPath = dir.File("i.gif");
        ASSERT_TRUE(WriteGif(strPath, true, {{1, c.h, rows, true, {}, false}}));
        CImagePtr p(zilCreateFromGIF(strPath.c_str(), ZIL_FORMAT_RGBA, 0));
        ASSERT_TRUE(p);
        EXPECT_EQ(zilGetInterlaced(p.get()), 1);
        for (int y = 0; y < c.h; ++y) EXPECT_EQ(Pixel(p.get(), 0, y), Entry(y % 8)) << y;
    }
}

TEST(ZilGif, AspectFromTheScreenDescriptor)
{
    CZilFolder dir("gif-aspect");
    // A non-zero byte means (byte + 15) / 64, so 49 gives 1 and 113 gives 2. Zero means no ratio
    // is given and reads as 1. Without a global table the aspect is reported as 0.
    const struct { const char* what; bool bGlobal; int nByte; float aspect; } cases[] = {
        {"49", true, 49, 1.0f}, {"0", true, 0, 1.0f}, {"113", true, 113, 2.0f}, {"no global table", false, 49, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strPath = dir.File("a.gif");
        ASSERT_TRUE(WriteGif(strPath, c.bGlobal, {{1, 1, {1}, false, {}, !c.bGlobal}}));
        Bytes file = dir.Read("a.gif");
        // Byte 12 is the last of the screen descriptor, after 6 signature bytes and 6 descriptor
        // bytes. It is patched in the finished file.
        file[12] = uint8_t(c.nByte);
        CImagePtr p(zilCreateFromGIF(dir.Write("a.gif", file).c_str(), ZIL_FORMAT_RGBA, 0));
        ASSERT_TRUE(p);
        EXPECT_EQ(zilGetAspect(p.get()), c.aspect);
        EXPECT_EQ(Pixel(p.get(), 0, 0), Entry(1));
    }
}

TEST(ZilGif, BrokenDataEndsTheFrameOrFails)
{
    CZilFolder dir("gif-broken");
    // A 4 x 1 frame of minimum code size 2: clear, index 1, then code 7,
    // above the next free code 6.
    const std::string head = std::string("GIF89a\x04\0\x01\0\x80\0\0", 13) + std::string("\0\0\0\xFF\xFF\xFF", 6) +
                             std::string("\x2C\0\0\0\0\x04\0\x01\0\0", 10);
    // Codes are 3 bits wide, lowest bits first. 0xCC gives 4 (clear) and 1, and its top two bits
    // with the lowest bit of 0x01 give 7.
    const std::string badCode = head + std::string("\x02\x02\xCC\x01\0;", 6);
    CImagePtr p(zilCreateFromGIF(dir.Write("code.gif", badCode).c_str(), ZIL_FORMAT_RGBA, 0));
    ASSERT_TRUE(p) << "a frame whose data ends early succeeds";
    EXPECT_EQ(Pixel(p.get(), 0, 0), std::vector<uint8_t>({255, 255, 255, 255}));
    // Pixels the data never reached stay all zero, so they are transparent rather than entry 0,
    // which is opaque black.
    EXPECT_EQ(Pixel(p.get(), 1, 0), std::vector<uint8_t>({0, 0, 0, 0}));

    // The head is 13 bytes of header, 6 of colour table and 10 of image descriptor. Cutting it at
    // 20 leaves just the image introducer; cutting it at 19 lets the huge frame bring its own
    // descriptor, where 0x20 0x4E is 20000. A minimum code size of 12 would need 13-bit codes, and
    // GIF stops at 12.
    const struct { const char* what; std::string bytes; } failures[] = {
        {"minimum code size 12", head + std::string("\x0C\x01\x00\0;", 5)},
        {"end of file before the frame", head.substr(0, 20)},
        {"unknown introducer", std::string("GIF89a\x01\0\x01\0\0\0\0", 13) + "X"},
        {"no signature", "GIF8!a"},
        // 20000 x 20000 pixels cannot come from a few bytes.
        {"huge frame", head.substr(0, 19) + std::string("\x2C\0\0\0\0\x20\x4E\x20\x4E\0\x02\x02\xCC\x01\0;", 16)},
    };
    for (const auto& f : failures)
        EXPECT_EQ(CImagePtr(zilCreateFromGIF(dir.Write("f.gif", f.bytes).c_str(), ZIL_FORMAT_RGBA, 0)), nullptr)
            << f.what;
    EXPECT_EQ(zilGetFrameCountFromGIF(dir.File("missing.gif").c_str()), -1);
}

TEST(ZilGif, FfmpegAnimation)
{
    CZilFolder dir("gif-ffmpeg");
    ASSERT_TRUE(dir.Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=40x24:rate=10", "-frames:v", "3", dir.File("m.gif")}));
    EXPECT_EQ(zilCheckHeader(dir.File("m.gif").c_str()), ZIL_FILE_GIF);
    EXPECT_EQ(zilGetFrameCountFromGIF(dir.File("m.gif").c_str()), 3);
    CImagePtr p(zilCreateFromGIF(dir.File("m.gif").c_str(), ZIL_FORMAT_RGBA, 0));
    ASSERT_TRUE(p);
    EXPECT_EQ(Rgba(p.get()), dir.FfmpegRgba("m.gif"));
    // GIF counts delays in hundredths of a second, so 10 frames a second give 10.
    EXPECT_EQ(zilGetDelayTime(p.get()), 10);
    // The codec route takes the first frame too.
    CImagePtr q(zilCreateFromPNG(dir.File("m.gif").c_str(), ZIL_FORMAT_RGBA));
    ASSERT_TRUE(q);
    EXPECT_EQ(Rgba(q.get()), Rgba(p.get()));
}
