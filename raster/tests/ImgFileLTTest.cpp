/*
 * Tests the picture file class from choosing a save format, through saving and loading, to
 * resizing and page rendering. Most tests write a small file into the fixture's temporary folder,
 * load it back by path, and check pixels, header information and the state left in the object.
 * Raster formats are decoded by LoadImg itself, while EPS pages get their pixels later, when a
 * size is asked for. The page tests need Ghostscript and are skipped without it. Damaged,
 * oversized and endless inputs are expected to fail with -1 and leave no picture behind.
 */
#include "raster/ImgFileLT.h"

#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "raster/tests/ImageFileFixture.h"
#include "raster/ImgFile.h"
#include "raster/ImgFileKit.h"
#include "raster/Kit.h"
#include "raster/PictureSupport.h"

namespace {

// These tests load page pictures, which a process must ask for.
const int s_bPagePictures = (KwSetPagePictureSupport(1), 1);

// Exposes the protected steps that callers rely on indirectly.
class CTestImgFileLT : public CImgFileLT {
public:
    using CImgFileLT::CoverRGB;
};

// Pixels read as 0xAARRGGBB, so a shift by 24 gives the key and 0xFF204080 is opaque with red 0x20
// and blue 0x80.
DWORD Pixel(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[static_cast<size_t>(y) * fb.GetWidth() + x]; }

// Four opaque colour blocks with a transparent band across the middle
// rows when bKeyed.
void MakeBlocks(CKWFrameBuffer& fb, int w, int h, bool bKeyed)
{
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    static const DWORD s_colours[4] = {0xFFCC2010u, 0xFF10C040u, 0xFF2040D0u, 0xFFF0F0F0u};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The two comparisons form an index from 0 to 3: top left, top right, bottom left,
            // bottom right. In a 64 x 48 picture, pixel (40, 30) gives 1 * 2 + 1 = 3, the light
            // grey.
            DWORD c = s_colours[(y >= h / 2) * 2 + (x >= w / 2)];
            // The key covers the single row just above the middle, row 23 of 48, and its colour
            // bytes are zero too.
            if (bKeyed && y == h / 2 - 1) c = 0x00000000u;
            fb.GetBufferDWord()[static_cast<size_t>(y) * w + x] = c;
        }
}

// Mean absolute difference over all bytes of two pictures of one size.
double MeanDifference(const CKWFrameBuffer& a, const CKWFrameBuffer& b)
{
    // The loop runs over the size of a alone, so b must be at least as large and a must not be
    // empty.
    double dSum = 0;
    for (DWORD i = 0; i < a.GetSize(); ++i)
        dSum += std::abs(static_cast<int>(a.GetBufferByte()[i]) - static_cast<int>(b.GetBufferByte()[i]));
    return dSum / a.GetSize();
}

// Looks at one fixed path only; a copy installed elsewhere counts as absent and the page tests are
// then skipped.
bool HaveGhostscript() { return access("/usr/bin/gs", X_OK) == 0; }

// A little-endian RGB TIFF of one strip holding `strip`, whose byte count
// field says cbDeclared (the strip's size when 0).
std::vector<BYTE> MakeTiff(uint32_t w, uint32_t h, uint16_t nCompression, uint16_t nOrientation,
                           const std::vector<BYTE>& strip, uint32_t cbDeclared = 0)
{
    std::vector<BYTE> out = {'I', 'I', 42, 0};
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    auto put16 = [&out](uint16_t v) {
        out.push_back(static_cast<BYTE>(v));
        out.push_back(static_cast<BYTE>(v >> 8));
    };
    // The strip follows the 8-byte header directly, so the tag directory starts at 8 plus the
    // strip's length. This is also why the strip offset, tag 273, is the constant 8.
    put32(static_cast<uint32_t>(8 + strip.size()));
    out.insert(out.end(), strip.begin(), strip.end());
    // TIFF wants directory entries in ascending tag order, so a new tag has to go in at its place.
    // Type 3 is a 16-bit value and type 4 a 32-bit one.
    const struct { uint16_t nTag, nType; uint32_t nValue; } tags[] = {
        {256, 4, w}, {257, 4, h}, {258, 3, 8}, {259, 3, nCompression}, {262, 3, 2}, {273, 4, 8},
        {274, 3, nOrientation}, {277, 3, 3}, {278, 4, h},
        {279, 4, cbDeclared ? cbDeclared : static_cast<uint32_t>(strip.size())}, {284, 3, 1},
    };
    put16(static_cast<uint16_t>(std::size(tags)));
    for (const auto& t : tags) {
        put16(t.nTag);
        put16(t.nType);
        put32(1);
        // A 16-bit value occupies the first two bytes of the four-byte value field, and the other
        // two are padding. Without them every later entry would be shifted.
        if (t.nType == 3) {
            put16(static_cast<uint16_t>(t.nValue));
            put16(0);
        } else {
            put32(t.nValue);
        }
    }
    // A zero offset to the next directory marks this one as the last.
    put32(0);
    return out;
}

} // namespace

using ImgFileLT = CImageFileFixture;

TEST(ImgFileLTTable, SaveFormatAndQualityFactor)
{
    const struct { const char16_t* path; LONG option; int format, bits, factor; } cases[] = {
        {u"a.JPG", 0, 23, 0, 40},   {u"a.jpg", 100, 23, 0, 2},  {u"a.jpeg", 1, 23, 0, 255},
        {u"a.jpe", 150, 23, 0, 2},  {u"a.jpg", -5, 23, 0, 40},  {u"a.jp2", 0, 163, 0, 29},
        {u"a.jp2", 100, 163, 0, 4}, {u"a.jp2", -1, 163, 0, 0},  {u"a.jp2", 101, 163, 0, 0},
        {u"a.J2K", 50, 164, 0, 54}, {u"a.j2c", 0, 164, 0, 29},  {u"a.jpx", 0, 323, 0, 29},
        {u"a.jpf", 0, 163, 0, 29},  {u"a.tga", 0, 262, 0, 0},   {u"a.vst", 1, 4, 0, 0},
        {u"a.pict", 0, 56, 0, 0},   {u"a.dib", 0, 6, 0, 0},     {u"a.Tiff", 0, 17, 0, 0},
        {u"a.tif", 1, 3, 0, 0},     {u"a.png", 0, 75, 32, 0},   {u"a.gif", 0, 2, 8, 0},
        {u"a.webp", 0, 262, 0, 0},  {u"noextension", 0, 262, 0, 0},
    };
    // The extension picks the format whatever its case, and an unknown or absent one falls back to
    // 262. For JPEG, option 1 gives factor 255 and 100 gives 2; 150 is held at 2, while 0 and -5
    // both give the default 40. JPEG 2000 differs: -1 and 101 give factor 0, not a clamped or
    // default value.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const kit::CSaveChoice choice = kit::ChooseSaveFormat(c.path, c.option);
        EXPECT_EQ(choice.nFormat, c.format);
        EXPECT_EQ(choice.nBits, c.bits);
        EXPECT_EQ(choice.nQFactor, c.factor);
    }
}

TEST(ImgFileLTTable, FormatComments)
{
    EXPECT_EQ(CImgFileLT::GetFormatComment(2).str(), u"CompuServe GIF. ");
    EXPECT_EQ(CImgFileLT::GetFormatComment(163).str(),
              u"JPEG 2000 Format.  This file format contains image data and extra information about the contents and "
              u"organization of the file.");
    EXPECT_EQ(CImgFileLT::GetFormatComment(262).str(), u"TARGA with RLE compression.");
    EXPECT_EQ(CImgFileLT::GetFormatComment(300).str(), u"Encapsulated PostScript");
    EXPECT_EQ(CImgFileLT::GetFormatComment(1).str(), u"[1] ZSoft PCX. ");
    EXPECT_EQ(CImgFileLT::GetFormatComment(308).IsEmpty(), false);
    // Numbers without a text give an empty string, not an error. That includes 323, although the
    // table above chooses it when saving .jpx.
    for (int nId : {0, 7, 113, 147, 223, 309, 323, -1}) EXPECT_TRUE(CImgFileLT::GetFormatComment(nId).IsEmpty()) << nId;
}

TEST_F(ImgFileLT, SaveAndLoadRoundTrips)
{
    // JPEG 2000 always stores the key, so an opaque picture comes back with
    // a key of its own; JPEG stores none.
    const struct { const char* name; LONG option; int format; bool keyed, keyedResult; int tolerance; } cases[] = {
        {"a.png", 0, 75, true, true, 0},    {"a.tif", 0, 17, true, true, 0},  {"b.tif", 1, 3, true, true, 0},
        {"a.gif", 0, 2, true, true, 0},     {"a.jp2", -1, 163, true, true, 0}, {"a.j2k", -1, 164, true, true, 0},
        {"a.jpg", 95, 23, false, false, 3}, {"c.jp2", 100, 163, false, true, 3}, {"a.dib", 0, 6, false, false, 0},
    };
    // A tolerance of 0 demands identical pixels. JPEG 2000 meets it with option -1, which the
    // format table turns into factor 0; with option 100 the factor is 4 and small differences are
    // allowed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKWFrameBuffer src;
        MakeBlocks(src, 64, 48, c.keyed);
        ASSERT_EQ(CImgFileLT().SaveImage(&src, Path(c.name), c.option), 0);

        CImgFileLT file;
        ASSERT_EQ(file.LoadImg(Path(c.name)), 0);
        EXPECT_EQ(file.IsLoaded(), 1);
        EXPECT_EQ(file.GetWidth(), 64);
        EXPECT_EQ(file.GetHeight(), 48);
        _LT_FILEINFO info;
        ASSERT_EQ(CImgFileLT::GetInfo(Path(c.name), &info), 1);
        EXPECT_EQ(info.Format, c.format);
        // GetInfo fills in the structure size itself; the caller passes the structure
        // uninitialised.
        EXPECT_EQ(info.uStructSize, LT_FILEINFO_KIT_SIZE);
        CKWFrameBuffer* pImage = file.GetImg();
        ASSERT_EQ(pImage->IsBuffer(), FALSE);
        // A view value of 100 or more tells that the picture carries a key, so this compares that
        // flag with what the format is expected to keep.
        EXPECT_EQ(file.GetViewPerspective() >= 100, c.keyedResult);
        if (c.tolerance == 0) {
            if (c.format == 2) {
                // GIF keeps colours; a transparent pixel keeps only its key.
                for (DWORD i = 0; i < src.GetSize() / 4; ++i) {
                    // Any pixel with zero alpha is reduced to 0 on both sides before comparing, so
                    // its leftover colour does not matter while a lost or added key still fails.
                    const DWORD s = src.GetBufferDWord()[i], d = pImage->GetBufferDWord()[i];
                    EXPECT_EQ(s >> 24 ? s : 0u, d >> 24 ? d : 0u);
                }
            } else {
                EXPECT_TRUE(SamePixels(src, *pImage));
            }
        } else {
            EXPECT_LE(MeanDifference(src, *pImage), c.tolerance);
        }
    }
}

TEST_F(ImgFileLT, SavesOnManyThreadsAtOnceWriteWhatOneSaveAloneWrites)
{
    // Each format's file written alone, then the same pictures saved by
    // eight threads at once, each to files of its own.
    const char* const names[] = {"png", "tif", "gif", "jpg", "jp2", "tga"};
    // All threads save from this one picture without a lock, so the test relies on SaveImage only
    // reading it.
    CKWFrameBuffer src;
    MakeBlocks(src, 96, 64, true);
    for (const char* pszExt : names)
        ASSERT_EQ(CImgFileLT().SaveImage(&src, Path(std::string("alone.") + pszExt), 0), 0) << pszExt;
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // One counter per thread, each touched by its own thread alone, needs no lock. GoogleTest
    // checks are left until after the join.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Every round overwrites the same six files, so the comparison below sees the last
            // round; failures from earlier rounds survive in the counter.
            for (int nRound = 0; nRound < 4; ++nRound)
                for (const char* pszExt : names) {
                    const std::string strName = "t" + std::to_string(t) + "." + pszExt;
                    failures[size_t(t)] += CImgFileLT().SaveImage(&src, Path(strName), 0) != 0;
                }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[size_t(t)], 0) << t;
        for (const char* pszExt : names)
            EXPECT_EQ(ReadBytes("t" + std::to_string(t) + "." + pszExt), ReadBytes(std::string("alone.") + pszExt))
                << t << " " << pszExt;
    }
}

TEST_F(ImgFileLT, PaletteTransparencyBecomesTheKey)
{
    // An 8-bit palette PNG whose first entry is transparent through tRNS.
    FILE* pFile = std::fopen(Local("p.png").c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(png);
    png_init_io(png, pFile);
    png_set_IHDR(png, pInfo, 4, 2, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{0, 0, 0}, {0x20, 0x40, 0x80}};
    png_set_PLTE(png, pInfo, palette, 2);
    // tRNS may be shorter than the palette: the one entry makes index 0 transparent, and index 1,
    // having none, is opaque.
    png_byte trns[1] = {0};
    png_set_tRNS(png, pInfo, trns, 1, nullptr);
    png_write_info(png, pInfo);
    // Each byte is a palette index. Pixels (0, 0) and (3, 0) use the transparent entry, the other
    // six the blue one.
    png_byte rows[2][4] = {{0, 1, 1, 0}, {1, 1, 1, 1}};
    for (auto& row : rows) png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &pInfo);
    std::fclose(pFile);

    _LT_FILEINFO info;
    ASSERT_EQ(CImgFileLT::GetInfo(Path("p.png"), &info), 1);
    // The header information reports the 8 bits per pixel stored in the file, although loading
    // expands the picture to 32.
    EXPECT_EQ(info.BitsPerPixel, 8);
    EXPECT_TRUE(info.Flags & LT_FILEINFO_TRANSPARENCY);
    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("p.png")), 0);
    const CKWFrameBuffer& img = *file.GetImg();
    EXPECT_EQ(Pixel(img, 0, 0) >> 24, 0u);
    EXPECT_EQ(Pixel(img, 1, 0), 0xFF204080u);
    EXPECT_EQ(Pixel(img, 3, 1), 0xFF204080u);
    EXPECT_GE(file.GetViewPerspective(), 100);
}

TEST_F(ImgFileLT, WebpWithAlphaLoads)
{
    CKWFrameBuffer src;
    MakeBlocks(src, 16, 8, true);
    uint8_t* pOut = nullptr;
    // The stride is in bytes: 16 pixels of 4 bytes make 64. The encoder allocates pOut, which has
    // to be released with WebPFree once its bytes are written out.
    const size_t cb = WebPEncodeLosslessBGRA(src.GetBufferByte(), 16, 8, 64, &pOut);
    ASSERT_GT(cb, 0u);
    WriteBytes("w.webp", std::vector<BYTE>(pOut, pOut + cb));
    WebPFree(pOut);

    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("w.webp")), 0);
    EXPECT_GE(file.GetViewPerspective(), 100);
    // Lossless WebP may change the colour of fully transparent pixels.
    for (DWORD i = 0; i < src.GetSize() / 4; ++i) {
        const DWORD s = src.GetBufferDWord()[i], d = file.GetImg()->GetBufferDWord()[i];
        EXPECT_EQ(s >> 24 ? s : 0u, d >> 24 ? d : 0u);
    }
}

TEST_F(ImgFileLT, UnreadableFilesFailAndLeaveTheObjectEmpty)
{
    std::vector<BYTE> png;
    {
        CKWFrameBuffer src;
        MakeBlocks(src, 8, 8, false);
        ASSERT_EQ(CImgFileLT().SaveImage(&src, Path("good.png"), 0), 0);
        png = ReadBytes("good.png");
    }
    WriteBytes("cut.png", std::vector<BYTE>(png.begin(), png.begin() + png.size() / 2));
    WriteBytes("noise.xyz", std::vector<BYTE>(300, 0x5A));
    WriteBytes("empty.jpg", {});
    for (const char* name : {"cut.png", "noise.xyz", "empty.jpg", "missing.png"}) {
        SCOPED_TRACE(name);
        CImgFileLT file;
        file.SetEpsOption(1);
        // A good picture is loaded first, so the empty state checked below is the work of the
        // failed load and not that of a fresh object.
        ASSERT_EQ(file.LoadImg(Path("good.png")), 0);
        EXPECT_EQ(file.LoadImg(Path(name)), -1);
        EXPECT_EQ(file.IsLoaded(), 0);
        EXPECT_EQ(file.GetWidth(), 0);
        EXPECT_EQ(file.GetViewPerspective(), -1);
        // The EPS option is a setting, not part of the picture, and so outlives the failed load
        // that resets size, view value and loaded state.
        EXPECT_EQ(file.GetEpsOption(), 1);
        EXPECT_EQ(file.GetImg()->IsBuffer(), TRUE);
        CKWFrameBuffer fb;
        EXPECT_EQ(CImgFileLT().LoadImg(Path(name), &fb), -1);
    }
    // A cut file still has a readable header; the others have none.
    for (const char* name : {"noise.xyz", "empty.jpg", "missing.png"}) {
        _LT_FILEINFO info;
        EXPECT_EQ(CImgFileLT::GetInfo(Path(name), &info), 0) << name;
    }
}

TEST_F(ImgFileLT, TiffStripsThatCannotHoldThePictureAreRefusedBeforeAllocating)
{
    // A picture declared at 16000 x 16000 from a few bytes would cost
    // gigabytes to allocate before the decoder noticed.
    const struct { const char* what; std::vector<BYTE> file; } cases[] = {
        {"uncompressed strip shorter than its rows", MakeTiff(16000, 16000, 1, 1, std::vector<BYTE>(16, 0))},
        {"strip running past the end", MakeTiff(16000, 16000, 1, 1, std::vector<BYTE>(16, 0), 16000u * 16000u * 3u)},
        {"LZW strip beyond its expansion", MakeTiff(16000, 16000, 5, 1, {0x80, 0, 0, 0, 0, 0, 0, 0})},
        {"deflate strip beyond its expansion", MakeTiff(16000, 16000, 8, 1, {0x78, 0x9C, 0x03, 0, 0, 0, 0, 1})},
    };
    // The picture needs 16000 x 16000 x 3 = 768,000,000 bytes of samples. The first file declares
    // 16 bytes. The second declares the full amount, so its count has to be held against the real
    // file length. The last two are compressed, where a short strip can be valid, so the limit is
    // how far 8 bytes could expand.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("big.tif", c.file);
        CKWFrameBuffer fb;
        EXPECT_EQ(CImgFileLT().LoadImg(Path("big.tif"), &fb), -1);
    }
    // The header alone is still described.
    WriteBytes("big.tif", cases[0].file);
    _LT_FILEINFO info;
    ASSERT_EQ(CImgFileLT::GetInfo(Path("big.tif"), &info), 1);
    EXPECT_EQ(info.Width, 16000);
}

TEST_F(ImgFileLT, TiffOutsideTheDirectLayoutsComesThroughTheRgbaReader)
{
    // Bottom-left orientation is not read directly: rows arrive flipped,
    // colours in B, G, R order with an opaque key.
    const std::vector<BYTE> strip = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // Orientation 4 means the first stored row is the bottom one. The top left pixel is therefore
    // the third triple, 70, 80, 90, or 0x46, 0x50, 0x5A, and the bottom right one is the second,
    // 40, 50, 60.
    WriteBytes("flip.tif", MakeTiff(2, 2, 1, 4, strip));
    CKWFrameBuffer fb;
    ASSERT_EQ(CImgFileLT().LoadImg(Path("flip.tif"), &fb), 0);
    ASSERT_EQ(fb.GetWidth(), 2);
    EXPECT_EQ(Pixel(fb, 0, 0), 0xFF46505Au);
    EXPECT_EQ(Pixel(fb, 1, 1), 0xFF28323Cu);
}

TEST_F(ImgFileLT, ResizedPicturesAreCachedAndTheOwnSizeIsTheMainImage)
{
    CKWFrameBuffer src;
    MakeBlocks(src, 40, 20, false);
    ASSERT_EQ(CImgFileLT().SaveImage(&src, Path("r.png"), 0), 0);
    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("r.png")), 0);
    // Asking for the picture's own size returns the main image itself, the same pointer and not a
    // resized copy.
    EXPECT_EQ(file.GetResizeImg(40, 20), file.GetImg());
    CKWFrameBuffer* pHalf = file.GetResizeImg(20, 10);
    ASSERT_NE(pHalf, file.GetImg());
    EXPECT_EQ(pHalf->GetWH(), CSize(20, 10));
    EXPECT_EQ(Pixel(*pHalf, 0, 0), 0xFFCC2010u);
    CKWFrameBuffer dst;
    // ResizeImage reports success as 1, unlike LoadImg and SaveImage, which return 0.
    EXPECT_EQ(file.ResizeImage(&dst, 80, 40), 1);
    EXPECT_EQ(dst.GetWH(), CSize(80, 40));
}

TEST(ImgFileLTCover, TransparentPixelsTakeTheMeanOfOpaqueNeighbours)
{
    CTestImgFileLT file;
    CKWFrameBuffer narrow;
    // At 6 pixels wide the picture is left entirely alone, even though it is 100 rows high and has
    // an opaque pixel whose colour could spread.
    ASSERT_EQ(narrow.CreateFrameBuffer(6, 100, 1), 0);
    narrow.GetBufferDWord()[0] = 0xFF0000FFu;
    const CKWFrameBuffer before = narrow;
    file.CoverRGB(&narrow);
    EXPECT_TRUE(std::equal(narrow.GetBufferByte(), narrow.GetBufferByte() + narrow.GetSize(), before.GetBufferByte()));

    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(9, 9, 1), 0);
    fb.GetBufferDWord()[4 * 9 + 4] = 0xFF306090u;      // the centre
    fb.GetBufferDWord()[4 * 9 + 5] = 0xFF102030u;      // its right neighbour
    file.CoverRGB(&fb);
    // Both opaque pixels are in reach: the mean of the two.
    EXPECT_EQ(Pixel(fb, 4, 2), 0x00204060u);
    // Only the right one is in reach: three columns to the right of centre.
    EXPECT_EQ(Pixel(fb, 8, 4), 0x00102030u);
    // Outside the disc of both.
    EXPECT_EQ(Pixel(fb, 0, 0), 0u);
    EXPECT_EQ(Pixel(fb, 4, 4), 0xFF306090u);
}

TEST_F(ImgFileLT, DispatcherReachesTheKitThroughTheAdapter)
{
    CKWFrameBuffer src;
    MakeBlocks(src, 8, 8, true);
    CImgFileKit* pKit = CImgFileKit::GetKit();
    ASSERT_NE(pKit, nullptr);
    ASSERT_EQ(pKit->SaveImage(&src, Path("k.png"), 0), 0);
    CKWFrameBuffer fb;
    // Starts at -1 so that a value of 100 or more must have been written by the load.
    LONG lView = -1;
    ASSERT_EQ(pKit->LoadImg(Path("k.png"), &fb, &lView), 0);
    EXPECT_GE(lView, 100);
    EXPECT_TRUE(SamePixels(src, fb));
}

// Pages: a 600 x 450 point page is 800 x 600 pixels at the loading
// resolution of 96 dpi.
class ImgFileLTPage : public CImageFileFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no folder is created and the test body does not run.
        if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed";
        CImageFileFixture::SetUp();
    }
    // Red page with a blue square, or a white page with the square.
    void WriteEps(const std::string& name, bool bRedPage)
    {
        // The square spans 250 to 350 and 175 to 275 points, so its centre (300, 225) is the
        // page's centre. Tests can look for blue in the middle at any scale without minding that
        // PostScript counts y upwards.
        std::string s = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 600 450\n";
        if (bRedPage) s += "1 0 0 setrgbcolor 0 0 600 450 rectfill\n";
        s += "0 0 1 setrgbcolor 250 175 100 100 rectfill\nshowpage\n";
        WriteBytes(name, std::vector<BYTE>(s.begin(), s.end()));
    }
    void WritePdf(const std::string& name)
    {
        const std::string s = WritePdfText("0 0 600 450");
        WriteBytes(name, std::vector<BYTE>(s.begin(), s.end()));
    }
    // A one-page PDF of the media box given, filled red.
    static std::string WritePdfText(const std::string& strMediaBox)
    {
        const std::string content = "1 0 0 rg 0 0 600 450 re f\n";
        std::vector<std::string> objects = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [" + strMediaBox + "] /Contents 4 0 R >>",
            "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        };
        std::string s = "%PDF-1.4\n";
        std::vector<size_t> offsets;
        for (size_t i = 0; i < objects.size(); ++i) {
            // The cross-reference table needs the byte position at which each object begins, so
            // the length is noted before the object is appended.
            offsets.push_back(s.size());
            s += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const size_t nXref = s.size();
        // Five entries: the free entry for object 0, which the format requires, and the four
        // objects above.
        s += "xref\n0 5\n0000000000 65535 f \n";
        for (size_t o : offsets) {
            char sz[32];
            // Each entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the
            // letter, and a two-byte line end, here a space and a newline.
            std::snprintf(sz, sizeof(sz), "%010zu 00000 n \n", o);
            s += sz;
        }
        s += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(nXref) + "\n%%EOF\n";
        return s;
    }
};

TEST_F(ImgFileLTPage, EpsIsRasterisedOnRequestAtTheAskedSize)
{
    WriteEps("p.eps", true);
    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("p.eps")), 0);
    EXPECT_EQ(file.GetSize().cx, 800);
    EXPECT_EQ(file.GetSize().cy, 600);
    // Loading an EPS only establishes its size. The view value stays -1 until GetResizeImg has
    // drawn the page.
    EXPECT_EQ(file.GetViewPerspective(), -1);
    _LT_FILEINFO info;
    ASSERT_EQ(CImgFileLT::GetInfo(Path("p.eps"), &info), 1);
    EXPECT_EQ(info.Format, 300);

    CKWFrameBuffer* pSmall = file.GetResizeImg(400, 300);
    ASSERT_EQ(pSmall->GetWH(), CSize(400, 300));
    EXPECT_GE(file.GetViewPerspective(), 0);
    // The margin is trimmed away: the page's red reaches every corner.
    for (auto [x, y] : {std::pair{0, 0}, {399, 0}, {0, 299}, {399, 299}}) EXPECT_EQ(Pixel(*pSmall, x, y), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*pSmall, 200, 150), 0xFF0000FFu);

    // The cached picture comes back without reading the file again.
    std::filesystem::rename(Local("p.eps"), Local("q.eps"));
    // With the file renamed a fresh read would fail, so a picture of the right size proves that
    // the cached one was used.
    EXPECT_EQ(file.GetResizeImg(400, 300)->GetWH(), CSize(400, 300));
    std::filesystem::rename(Local("q.eps"), Local("p.eps"));

    // A larger request is enlarged and so never matches the cache.
    EXPECT_EQ(file.GetResizeImg(1600, 1200)->GetWH(), CSize(1602, 1202));
    std::filesystem::remove(Local("p.eps"));
    // The stored picture is 1602 x 1202, so a second request for 1600 x 1200 finds no match and
    // goes back to the file. That file is now gone, and the result holds no picture.
    EXPECT_EQ(file.GetResizeImg(1600, 1200)->IsBuffer(), TRUE);
}

TEST_F(ImgFileLTPage, EpsOptionMakesWhiteTransparentAndCoversItsColour)
{
    WriteEps("w.eps", false);
    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("w.eps")), 0);
    // The option takes effect when the page is drawn, so it can be set after LoadImg but must come
    // before GetResizeImg.
    file.SetEpsOption(1);
    CKWFrameBuffer* p = file.GetResizeImg(400, 300);
    ASSERT_EQ(p->GetWH(), CSize(400, 300));
    EXPECT_GE(file.GetViewPerspective(), 100);
    EXPECT_EQ(Pixel(*p, 10, 10), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(*p, 200, 150), 0xFF0000FFu);
    // Just outside the square's left edge (166.7 of 400) the page stays
    // transparent but takes on the square's colour; farther out it stays white.
    EXPECT_EQ(Pixel(*p, 165, 150) >> 24, 0u);
    // Blue is full in both the white page and the square, so it stays 0xFF; red drops below 0xF0
    // because the square's zero red is mixed in. Alpha remains 0. Column 162 is four columns from
    // the first one the square touches, 166, and keeps its white.
    EXPECT_EQ(Pixel(*p, 165, 150) & 0xFFu, 0xFFu);
    EXPECT_LT((Pixel(*p, 165, 150) >> 16) & 0xFFu, 0xF0u);
    EXPECT_EQ(Pixel(*p, 162, 150), 0x00FFFFFFu);

    file.SetEpsOption(0);
    // The size is the same as before, yet the page has to come back opaque: a picture drawn under
    // the other option must not be served from the cache.
    p = file.GetResizeImg(400, 300);
    EXPECT_EQ(Pixel(*p, 10, 10), 0xFFFFFFFFu);
    EXPECT_LT(file.GetViewPerspective(), 100);
}

TEST_F(ImgFileLTPage, PdfPageAtItsOwnSizeAndThroughTheStaticLoad)
{
    WritePdf("p.pdf");
    CImgFileLT file;
    ASSERT_EQ(file.LoadImg(Path("p.pdf")), 0);
    _LT_FILEINFO info;
    ASSERT_EQ(CImgFileLT::GetInfo(Path("p.pdf"), &info), 1);
    EXPECT_EQ(info.Format, 146);
    EXPECT_EQ(info.XResolution, 96);
    CKWFrameBuffer* pImage = file.GetImg();
    // Without a size being asked for, GetImg draws the page at its own size: 600 x 96 / 72 = 800
    // by 450 x 96 / 72 = 600.
    ASSERT_EQ(pImage->GetWH(), CSize(800, 600));
    EXPECT_EQ(Pixel(*pImage, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*pImage, 799, 599), 0xFFFF0000u);

    CKWFrameBuffer fb;
    ASSERT_EQ(CImgFileLT().LoadImg(Path("p.pdf"), &fb), 0);
    EXPECT_EQ(fb.GetWH(), CSize(800, 600));
    EXPECT_EQ(Pixel(fb, 400, 300), 0xFFFF0000u);
}

// Untrusted pages: a page whose raster would pass the picture limit is
// refused without running Ghostscript, and a document that never finishes
// is ended once, after one time limit, and not tried again.
TEST_F(ImgFileLTPage, OversizedAndEndlessPagesAreRefused)
{
    // The limit is shared by later page loads in the process, so it is saved here and put back at
    // the end. The loop uses EXPECT checks, which do not leave the function, so a failing case
    // still reaches that last step.
    const DWORD dwOldLimit = kit::GetPageTimeLimit();
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 ";
    const std::string pdf = WritePdfText("0 0 20000 20000");
    const struct { const char* what; std::string name; std::string text; DWORD limitMs; unsigned runs; } cases[] = {
        {"20000-point EPS", "big.eps", eps + "20000 20000\nshowpage\n", 30000, 0},
        {"20000-point PDF", "big.pdf", pdf, 30000, 0},
        {"looping EPS", "loop.eps", eps + "100 100\n{} loop\n", 300, 1},
        // Measured by a small run that the page overflows, tried once more
        // after the kit's restart like any failed read.
        {"PostScript setting a 20000-point page", "big.ps", "%!PS\n<< /PageSize [20000 20000] >> setpagedevice\nshowpage\n",
         30000, 2},
    };
    // At 96 dpi, 20000 points become about 26,667 pixels a side, or some 2.8 GB at four bytes per
    // pixel. The EPS and PDF state that size in their text and are refused with no run at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::SetPageTimeLimit(c.limitMs);
        WriteBytes(c.name, std::vector<BYTE>(c.text.begin(), c.text.end()));
        // The run counter keeps growing over the process, so each case looks at the difference
        // from its own start.
        const unsigned nRuns = kit::GetPageRunCount();
        CKWFrameBuffer fb;
        EXPECT_EQ(CImgFile::LoadImg(Path(c.name), &fb, nullptr), -1);
        EXPECT_NE(fb.IsBuffer(), 0);
        EXPECT_EQ(kit::GetPageRunCount() - nRuns, c.runs);
    }
    kit::SetPageTimeLimit(dwOldLimit);
}

// A document that states no page size is measured by Ghostscript first.
TEST_F(ImgFileLTPage, PostScriptWithoutABoxIsMeasured)
{
    const std::string ps = "%!PS\n<< /PageSize [300 150] >> setpagedevice\n0 0 1 setrgbcolor 0 0 300 150 rectfill\nshowpage\n";
    WriteBytes("p.ps", std::vector<BYTE>(ps.begin(), ps.end()));
    CKWFrameBuffer fb;
    ASSERT_EQ(CImgFile::LoadImg(Path("p.ps"), &fb, nullptr), 0);
    // The page size is set by a PostScript operator and appears in no comment line: 300 x 150
    // points become 400 x 200 pixels at 96 dpi.
    EXPECT_EQ(fb.GetWH(), CSize(400, 200));
    EXPECT_EQ(Pixel(fb, 200, 100), 0xFF0000FFu);
}
