// BMP, PNG, JPEG and TIFF: files FFmpeg and the format libraries write,
// hand-made BMP headers, and the JPEG and TIFF writers read back by their
// libraries.
#include "scene3d/zil30_64/ZilImage.h"

#include "scene3d/tests/ZilTestSupport.h"

#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

using namespace ziltest;

namespace {

// Writes one row of three pixels that use palette entries 0, 1 and 2 in turn, so each pixel shows
// one pairing of colour and alpha. False means only that the file could not be opened.
bool WritePalettePng(const std::string& strPath)
{
    FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    png_set_IHDR(png, info, 3, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    png_set_PLTE(png, info, palette, 3);
    // Entry i is the alpha of palette entry i: red opaque, green fully transparent, blue half
    // transparent.
    png_byte alpha[3] = {255, 0, 128};
    png_set_tRNS(png, info, alpha, 3, nullptr);
    // This call writes the header chunks, so the palette and the transparency must be set before
    // it.
    png_write_info(png, info);
    png_byte row[3] = {0, 1, 2};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return true;
}

// Page 0 is 3 x 2 red, page 1 is 5 x 5 blue.
bool WriteTwoPageTiff(const std::string& strPath)
{
    TIFF* tif = TIFFOpen(strPath.c_str(), "w");
    if (!tif) return false;
    const struct { uint32_t w, h; uint8_t r, g, b; } pages[] = {{3, 2, 255, 0, 0}, {5, 5, 0, 0, 255}};
    for (const auto& page : pages) {
        // The fields are set afresh for each page, because TIFFWriteDirectory ends the current
        // directory and starts an empty one.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < page.w; ++x) row.insert(row.end(), {page.r, page.g, page.b});
        for (uint32_t y = 0; y < page.h; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return true;
}

// libjpeg hands its error callback only a pointer to mgr. The callback casts that back to
// CJpegJump to reach the jump buffer, which works only while mgr is the first member.
struct CJpegJump {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// The file's first pixel as libjpeg reads it, R, G, B.
std::vector<int> JpegFirstPixel(const Bytes& file)
{
    jpeg_decompress_struct j {};
    CJpegJump error {};
    j.err = jpeg_std_error(&error.mgr);
    // libjpeg requires error_exit not to return, so it jumps back to the setjmp below. The result
    // then stays empty, which callers detect by its size.
    error.mgr.error_exit = [](j_common_ptr p) { longjmp(reinterpret_cast<CJpegJump*>(p->err)->jump, 1); };
    jpeg_create_decompress(&j);
    std::vector<int> out;
    if (!setjmp(error.jump)) {
        jpeg_mem_src(&j, file.data(), file.size());
        jpeg_read_header(&j, TRUE);
        // The output colour space must be chosen after the header is read, which sets a default,
        // and before decompression starts.
        j.out_color_space = JCS_RGB;
        jpeg_start_decompress(&j);
        std::vector<uint8_t> row(j.output_width * 3);
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&j, &p, 1);
        out = {row[0], row[1], row[2]};
        // Only one row has been read. Finishing normally would raise an error for the unread rows,
        // so the decompression is aborted instead.
        jpeg_abort_decompress(&j);
    }
    jpeg_destroy_decompress(&j);
    return out;
}

// Lays out a 14-byte file header, an info header of cbHeader bytes, the extra bytes (a colour
// table in these tests) and the pixels. With a 40-byte header, 12 table bytes and 4 pixel bytes,
// the pixel offset is 14 + 40 + 12 = 66 and the file size 70. A negative height goes in as its
// two's complement and means top-down rows.
Bytes Bmp(uint32_t cbHeader, int32_t w, int32_t h, int nBits, uint32_t nCompression, const Bytes& extra,
          const Bytes& pixels)
{
    Bytes info;
    Le32(info, cbHeader), Le32(info, uint32_t(w)), Le32(info, uint32_t(h));
    Le16(info, 1), Le16(info, nBits), Le32(info, nCompression);
    // The fields above take 20 bytes; the rest of the header is zero. Callers that need more, such
    // as the V5 masks, patch the finished file.
    info.resize(cbHeader, 0);
    Bytes out = {'B', 'M'};
    Le32(out, uint32_t(14 + info.size() + extra.size() + pixels.size()));
    Le32(out, 0);
    Le32(out, uint32_t(14 + info.size() + extra.size()));
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace

TEST(ZilCodec, BmpFilesFfmpegWrites)
{
    CZilFolder dir("bmp-ffmpeg");
    // Each tolerance is the largest difference allowed in a channel. For rgb444le the top sample
    // 15 becomes 240 by a shift but 255 by full scale, hence 15.
    const struct { const char* pixFmt; int nTolerance; } cases[] = {
        {"bgra", 0}, {"bgr24", 0}, {"rgb565le", 1}, {"rgb555le", 1},
        // FFmpeg widens 4-bit samples by a shift, we by the full scale.
        {"rgb444le", 15}, {"rgb8", 0}, {"bgr4_byte", 0}, {"gray", 0}, {"pal8", 0}, {"monob", 0},
    };
    // The odd width makes row padding matter: 37 pixels of 24 bits take 111 bytes, stored as 112.
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=37x21:rate=1"}, names;
    for (const auto& c : cases) {
        names.push_back(std::string(c.pixFmt) + ".bmp");
        // One FFmpeg run writes all the files. Output options apply to the next file named, so
        // each case repeats its own.
        args.insert(args.end(), {"-frames:v", "1", "-pix_fmt", c.pixFmt, dir.File(names.back())});
    }
    ASSERT_TRUE(dir.Ffmpeg(args));
    const std::vector<Bytes> decoded = dir.FfmpegRgba(names);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        CImagePtr p(zilCreateFromBMP(dir.File(names[i]).c_str(), ZIL_FORMAT_RGBA));
        ASSERT_TRUE(p);
        Bytes want = decoded[i];
        // FFmpeg's BMP reader keeps no alpha from a BMP; ours says 255.
        for (size_t k = 3; k < want.size(); k += 4) want[k] = 255;
        EXPECT_LE(MaxDifference(Rgba(p.get()), want), cases[i].nTolerance);
    }
}

TEST(ZilCodec, HandMadeBmpFiles)
{
    CZilFolder dir("bmp");
    Bytes v5Masks;
    for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Le32(v5Masks, m);
    // Compression 3 means the channels are given by bit masks. The pixel bytes 1, 2, 3, 4 read as
    // 0x04030201, so the red mask picks 3, green 2, blue 1 and alpha 4.
    Bytes v5 = Bmp(124, 1, 1, 32, 3, {}, {1, 2, 3, 4});
    // The masks start 40 bytes into the info header, after the 14 bytes of the file header, in the
    // order red, green, blue, alpha.
    std::copy(v5Masks.begin(), v5Masks.end(), v5.begin() + 14 + 40);
    const Bytes table = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};   // red, green, blue
    // Expected pixels run from the top row down, while run-length data starts at the bottom row.
    // In the first RLE8 case 2, 1 paints two green pixels there, and 0, 0 ends the row with its
    // third pixel unset. That pixel comes out opaque black, not entry 0, which is red. Then 0, 3
    // announces the literals 0, 1, 2, padded by a zero to an even length. In the delta case 0, 2,
    // 2, 0 moves two pixels right, leaving both black.
    const struct { const char* what; Bytes file; Bytes rgba; } cases[] = {
        {"32-bit info header: alpha 255", Bmp(40, 1, 1, 32, 0, {}, {1, 2, 3, 4}), {3, 2, 1, 255}},
        {"V5 alpha mask kept", v5, {3, 2, 1, 4}},
        {"top-down rows", Bmp(40, 1, -2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), {3, 2, 1, 255, 6, 5, 4, 255}},
        {"bottom-up rows", Bmp(40, 1, 2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), {6, 5, 4, 255, 3, 2, 1, 255}},
        {"RLE8: a run, end of line, three literals, end",
         Bmp(40, 3, 2, 8, 1, table, {2, 1, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1}),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255}},
        {"RLE8 delta skips pixels", Bmp(40, 3, 1, 8, 1, table, {0, 2, 2, 0, 1, 1, 0, 1}),
         {0, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 255}},
        {"index past the table is black", Bmp(40, 1, 1, 8, 0, table, {7, 0, 0, 0}), {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImagePtr p(zilCreateFromBMP(dir.Write("h.bmp", c.file).c_str(), ZIL_FORMAT_RGBA));
        ASSERT_TRUE(p);
        EXPECT_EQ(Rgba(p.get()), c.rgba);
    }
    // Each of these must give no image at all, not a partial one. The first needs 4 rows of 12
    // bytes, 48 in all, and has 40. The second has a pixel offset equal to the file size, so no
    // pixel data follows. The last announces a 124-byte header in a file of 18 bytes.
    const struct { const char* what; Bytes file; } failures[] = {
        {"rows missing", Bmp(40, 4, 4, 24, 0, {}, Bytes(40, 0))},
        {"pixel offset past the file", Bytes(Bmp(40, 1, 1, 24, 0, {}, {}))},
        {"JPEG inside", Bmp(40, 1, 1, 24, 4, {}, Bytes(4, 0))},
        {"huge run-length picture from a few bytes", Bmp(40, 20000, 20000, 8, 1, table, {0, 1})},
        {"header longer than the file", Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 124, 0, 0, 0})},
    };
    for (const auto& f : failures)
        EXPECT_EQ(CImagePtr(zilCreateFromBMP(dir.Write("f.bmp", f.file).c_str(), ZIL_FORMAT_RGBA)), nullptr)
            << f.what;
}

TEST(ZilCodec, PngJpegTiffPickedByContent)
{
    CZilFolder dir("codec");
    ASSERT_TRUE(dir.Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=48x32:rate=1", "-frames:v", "1", dir.File("t.png"),
                            "-frames:v", "1", dir.File("t.tif"), "-frames:v", "1", dir.File("t.jpg")}));
    const std::vector<Bytes> decoded = dir.FfmpegRgba({"t.png", "t.tif", "t.jpg"});
    // Every creator decodes whatever the content is.
    CImagePtr png(zilCreateFromJPEG(dir.File("t.png").c_str(), ZIL_FORMAT_RGBA));
    CImagePtr tif(zilCreateFromPNG(dir.File("t.tif").c_str(), ZIL_FORMAT_RGBA));
    CImagePtr jpg(zilCreateFromPNG(dir.File("t.jpg").c_str(), ZIL_FORMAT_RGBA));
    ASSERT_TRUE(png && tif && jpg);
    EXPECT_EQ(Rgba(png.get()), decoded[0]);
    EXPECT_EQ(Rgba(tif.get()), decoded[1]);
    // Two JPEG decoders differ in their upsampling, within a few levels.
    EXPECT_LE(MaxDifference(Rgba(jpg.get()), decoded[2]), 40);

    // Format 0: three bytes a pixel, all of them written.
    CImagePtr rgb(zilCreateFromJPEG(dir.File("t.jpg").c_str(), ZIL_FORMAT_RGB));
    ASSERT_TRUE(rgb);
    const Bytes four = Rgba(jpg.get());
    Bytes three;
    // Dropping each fourth byte of the RGBA picture gives what the RGB picture should hold.
    for (size_t i = 0; i < four.size(); i += 4) three.insert(three.end(), {four[i], four[i + 1], four[i + 2]});
    // The comparison of 48 * 32 * 3 = 4608 bytes in one piece also requires rows without padding
    // between them.
    EXPECT_EQ(Bytes(rgb->bits, rgb->bits + 48 * 32 * 3), three);
    // The BGRA route copies straight in.
    CImagePtr bgra(zilCreateFromTIFF(dir.File("t.png").c_str(), ZIL_FORMAT_BGRA));
    ASSERT_TRUE(bgra);
    EXPECT_EQ(Rgba(bgra.get()), Rgba(png.get()));

    // The full eight-byte PNG signature leads to the PNG decoder, which must then fail on the
    // rest. The explicit length keeps the string exactly those eight bytes.
    EXPECT_EQ(zilCreateFromPNG(dir.Write("x.png", std::string("\x89PNG\r\n\x1A\n", 8) + "broken").c_str(),
                               ZIL_FORMAT_RGBA),
              nullptr);
    EXPECT_EQ(zilCreateFromPNG(dir.Write("y.png", std::string(64, 'y')).c_str(), ZIL_FORMAT_RGBA), nullptr);
}

TEST(ZilCodec, PaletteTransparencyAndTiffPages)
{
    CZilFolder dir("codec-lib");
    ASSERT_TRUE(WritePalettePng(dir.File("p.png")));
    CImagePtr png(zilCreateFromPNG(dir.File("p.png").c_str(), ZIL_FORMAT_BGRA));
    ASSERT_TRUE(png);
    // The green pixel keeps its colour although its alpha is 0, so colours are not multiplied by
    // alpha. The image is BGRA, but the expected bytes are in R, G, B, A order.
    EXPECT_EQ(Rgba(png.get()), Bytes({255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128}));

    ASSERT_TRUE(WriteTwoPageTiff(dir.File("two.tif")));
    CImagePtr tif(zilCreateFromTIFF(dir.File("two.tif").c_str(), ZIL_FORMAT_ARGB));
    ASSERT_TRUE(tif);
    // A size of 3 x 2 shows that page 0 was taken; page 1 would give 5 x 5.
    EXPECT_EQ(zilGetWidth(tif.get()), 3);
    EXPECT_EQ(zilGetHeight(tif.get()), 2);
    EXPECT_EQ(Pixel(tif.get(), 2, 1), Bytes({255, 0, 0, 255}));
}

TEST(ZilCodec, JpegAndTiffWriters)
{
    CZilFolder dir("codec-write");
    // The left half is opaque and the right half has alpha 100, so one picture serves both the
    // JPEG check and the TIFF alpha check.
    CImagePtr red(zilCreateImage(16, 8, ZIL_FORMAT_BGRA));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) zilSetPixel(red.get(), x, y, 250, 10, 20, x < 8 ? 255 : 100);

    ASSERT_EQ(zilSaveToJPEG(red.get(), dir.File("r.jpg").c_str(), 90), 0);
    // libjpeg reads the file independently of our own reader, so a channel swap made by both
    // writer and reader cannot cancel out. Swapped, the first pixel would be near red 20 and blue
    // 250. The limits are loose because JPEG is lossy.
    const std::vector<int> first = JpegFirstPixel(dir.Read("r.jpg"));
    ASSERT_EQ(first.size(), 3u);
    EXPECT_GT(first[0], 230) << "red stays red";
    EXPECT_LT(first[2], 40);
    CImagePtr back(zilCreateFromJPEG(dir.File("r.jpg").c_str(), ZIL_FORMAT_RGBA));
    ASSERT_TRUE(back);
    EXPECT_EQ(zilGetWidth(back.get()), 16);

    // Options do not reach the encoder.
    ASSERT_EQ(zilSaveToTIFF(red.get(), dir.File("a.tif").c_str(), nullptr), 0);
    const int nOptions = 7;
    ASSERT_EQ(zilSaveToTIFF(red.get(), dir.File("b.tif").c_str(), &nOptions), 0);
    EXPECT_EQ(dir.Read("a.tif"), dir.Read("b.tif"));
    CImagePtr tif(zilCreateFromTIFF(dir.File("a.tif").c_str(), ZIL_FORMAT_BGRA));
    ASSERT_TRUE(tif);
    EXPECT_EQ(Pixel(tif.get(), 3, 3), Bytes({250, 10, 20, 255}));
    // Colours multiplied by alpha would give a red of about 250 * 100 / 255 = 98, far outside the
    // tolerance of 2.
    EXPECT_LE(MaxDifference(Pixel(tif.get(), 12, 3), Bytes({250, 10, 20, 100})), 2) << "straight alpha";
    TIFF* pLib = TIFFOpen(dir.File("a.tif").c_str(), "r");
    ASSERT_TRUE(pLib);
    // TIFFGetField stores these two tags through untyped pointers as 16-bit values, so the
    // variables must have exactly that width.
    uint16_t nCompression = 0, nSamples = 0;
    TIFFGetField(pLib, TIFFTAG_COMPRESSION, &nCompression);
    TIFFGetField(pLib, TIFFTAG_SAMPLESPERPIXEL, &nSamples);
    TIFFClose(pLib);
    EXPECT_EQ(nCompression, COMPRESSION_NONE);
    EXPECT_EQ(nSamples, 4);

    CImagePtr rgba(zilCreateImage(4, 4, ZIL_FORMAT_RGBA));
    // Both writers refuse an RGBA image with -9, and the checks below require that the refusal
    // leaves no file behind.
    EXPECT_EQ(zilSaveToJPEG(rgba.get(), dir.File("no.jpg").c_str(), 90), -9);
    EXPECT_EQ(zilSaveToTIFF(rgba.get(), dir.File("no.tif").c_str(), nullptr), -9);
    EXPECT_FALSE(std::filesystem::exists(dir.File("no.jpg")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("no.tif")));
}
