// The image record, the file-kind check and the pixel operations.
#include "scene3d/zil30_64/ZilImage.h"

#include "scene3d/tests/ZilTestSupport.h"

#include "platform/CodePage.h"
#include "platform/DibTarget.h"
#include "platform/File.h"

#include <cstdlib>
#include <cstring>

using namespace ziltest;

// Pins which bytes or which file name decide the kind. The near misses matter as much as the hits:
// a signature that is cut short or has one wrong character must give ZIL_FILE_NONE, not the
// closest kind.
TEST(ZilImage, CheckHeaderKinds)
{
    CZilFolder dir("check");
    // The Targa 2.0 footer is 26 bytes: 8 bytes of offsets, the 17 characters of the signature and
    // a closing 0. The strings are built by length because a literal would stop at its first zero
    // byte.
    const std::string footer = std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
    const struct { const char* what; const char* name; std::string bytes; int kind; } cases[] = {
        {"ten-byte BMP", "a.bin", "BM" + std::string(8, 'x'), ZIL_FILE_BMP},
        {"GIF89a", "b.bin", "GIF89a", ZIL_FILE_GIF},
        {"GIF with a sign for a letter", "c.bin", "GIF8!a", ZIL_FILE_NONE},
        {"GIF cut before its letter", "d.bin", "GIF89", ZIL_FILE_NONE},
        {"JPEG", "e.bin", "\xFF\xD8\xFF\xE0", ZIL_FILE_JPEG},
        {"PNG", "f.bin", "\x89PNG\r\n\x1A\n", ZIL_FILE_PNG},
        {"AVI", "g.bin", std::string("RIFF\x10\0\0\0AVI LIST", 16), ZIL_FILE_AVI},
        {"RIFF cut before AVI", "h.bin", std::string("RIFF\x10\0\0\0AV", 10), ZIL_FILE_NONE},
        {"TIFF", "i.bin", std::string("MM\0*", 4), ZIL_FILE_TIFF},
        {"PSD", "j.bin", "8BPS", ZIL_FILE_PSD},
        {"Targa extension in any case", "k.TaRgA", std::string(20, '\0'), ZIL_FILE_TARGA},
        {"short file with a Targa extension", "l.tga", std::string(12, '\0'), ZIL_FILE_NONE},
        {"Targa footer only", "m.bin", footer, ZIL_FILE_TARGA},
        {"dot in the folder, none in the name", "n.tga.d/o", std::string(20, '\0'), ZIL_FILE_NONE},
        {"nothing known", "p.bin", std::string(40, 'z'), ZIL_FILE_NONE},
    };
    // One case is written inside this folder, so it must exist before the loop. Its name holds
    // ".tga" while the file itself is just "o", which catches an extension search that runs past
    // the last separator.
    std::filesystem::create_directories(dir.Path() / "n.tga.d");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zilCheckHeader(dir.Write(c.name, c.bytes).c_str()), c.kind);
    }
    // The name ends in ".tga", yet the answer is not ZIL_FILE_TARGA: failing to open the file
    // outranks what its extension says.
    EXPECT_EQ(zilCheckHeader(dir.File("missing.tga").c_str()), ZIL_FILE_CANNOT_OPEN);
}

// '[' and '{' are 0x20 apart in ASCII, as are '@' and '`', the same distance as between 'A' and
// 'a'. A comparison that merely masks that bit would call them equal, so these pairs must give 0.
TEST(ZilImage, SameTextNoCaseMeetsOnlyLetters)
{
    const struct { const char* a; const char* b; int same; } cases[] = {
        {".TGA", ".tga", 1}, {".tga", ".TGA", 1}, {".Targa", ".tARGA", 1}, {"[", "{", 0},
        {"@", "`", 0},       {".tg", ".tga", 0},  {"", "", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(zilSameTextNoCase(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(ZilImage, CreateImageSizes)
{
    // The size limits are worked through int32: 46341 * 46341 is 2147488281, already above
    // 2147483647 before the bytes per pixel are counted, while 32767 * 16384 * 3 is 1610563584 and
    // fits. For -2 by -3 the product is a harmless-looking 6, so the signs have to be checked on
    // their own.
    const struct { const char* what; int w, h, format; bool made; size_t cbPixel; } cases[] = {
        {"RGB", 3, 2, ZIL_FORMAT_RGB, true, 3},
        {"ARGB", 3, 2, ZIL_FORMAT_ARGB, true, 4},
        {"unknown code with both alpha bits", 3, 2, 48, true, 4},
        {"unknown code without", 3, 2, 2, true, 3},
        {"empty", 0, 0, ZIL_FORMAT_BGRA, true, 4},
        {"negative width", -1, 5, ZIL_FORMAT_BGRA, false, 0},
        {"two negative sizes", -2, -3, ZIL_FORMAT_BGRA, false, 0},
        {"past int32", 46341, 46341, ZIL_FORMAT_BGRA, false, 0},
        {"just fits int32", 32767, 16384, ZIL_FORMAT_RGB, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImagePtr p(zilCreateImage(c.w, c.h, c.format));
        ASSERT_EQ(p != nullptr, c.made);
        if (!p) continue;
        EXPECT_EQ(zilGetWidth(p.get()), c.w);
        EXPECT_EQ(p->format, c.format);
        // This holds for the 0 x 0 image too: it is a made image with a non-null bits pointer, not
        // a failure.
        EXPECT_NE(zilGetBitsPtr(p.get()), nullptr);
        // Pixels nobody wrote are 0, never what the heap held.
        const size_t cb = size_t(c.w) * c.h * c.cbPixel;
        // Only the small images are compared byte by byte. The one that just fits int32 would need
        // two more buffers of about 1.6 GB, and the empty one has no bytes to look at.
        if (cb && cb < 100) {
            EXPECT_EQ(std::vector<uint8_t>(p->bits, p->bits + cb), std::vector<uint8_t>(cb, 0));
        }
    }
}

// Writes r, g, b, a as 1, 2, 3, 4, so the bytes found in memory spell out the channel order of the
// format. Codes 48 and 2 have a pixel size but no known order, and writing to them leaves zeros.
TEST(ZilImage, PerPixelByteOrderOfEachFormat)
{
    const struct { int format; std::vector<uint8_t> bytes; } cases[] = {
        {ZIL_FORMAT_RGB, {1, 2, 3}},        {ZIL_FORMAT_BGR, {3, 2, 1}},        {ZIL_FORMAT_RGBA, {1, 2, 3, 4}},
        {ZIL_FORMAT_BGRA, {3, 2, 1, 4}},    {ZIL_FORMAT_ARGB, {4, 1, 2, 3}},    {ZIL_FORMAT_ABGR, {4, 3, 2, 1}},
        {48, {0, 0, 0, 0}},                 {2, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        CImagePtr p(zilCreateImage(2, 2, c.format));
        zilSetPixel(p.get(), 1, 1, 1, 2, 3, 4);
        const size_t cb = c.bytes.size();
        // Pixel (1, 1) of a 2 x 2 image is the fourth one, so its bytes start at 3 * cb.
        EXPECT_EQ(std::vector<uint8_t>(p->bits + 3 * cb, p->bits + 4 * cb), c.bytes);
        unsigned char r = 9, g = 9, b = 9, a = 9;
        // The read is checked against raw bytes put there directly, so a matching mistake in
        // zilSetPixel and zilGetPixel cannot cancel out.
        std::memcpy(p->bits + 3 * cb, "\x01\x02\x03\x04", cb);
        zilGetPixel(p.get(), 1, 1, &r, &g, &b, &a);
        // The unknown codes come first because code 2 also has 3 bytes per pixel: it sets all four
        // outputs to 0, alpha included, whereas a known 3-byte format leaves the alpha at 9.
        if (c.format == 48 || c.format == 2) {
            EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({0, 0, 0, 0}));
        } else if (cb == 3) {
            EXPECT_EQ(a, 9) << "a 3-byte format leaves the caller's alpha";
        }
        // Outside the image nothing is read or written.
        r = 7;
        // Column 2 is the first one past a width of 2, so r must keep the 7 it was just given.
        zilGetPixel(p.get(), 2, 0, &r, &g, &b, &a);
        zilSetPixel(p.get(), -1, 0, 9, 9, 9, 9);
        EXPECT_EQ(r, 7);
    }
}

TEST(ZilImage, BlockCopiesClipWithoutAdvancingTheCallersBlock)
{
    CImagePtr p(zilCreateImage(4, 6, ZIL_FORMAT_BGRA));
    std::vector<uint32_t> block(4 * 5);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint32_t(i + 1);
    // Rows -2 to 2 are asked for and rows 0 to 2 remain. Row 0 receives the block's first row, 1
    // to 4, and not its third: clipping at the top shortens the copy but does not skip ahead in
    // the caller's block.
    ASSERT_EQ(zilDrawPixels(p.get(), -2, 0, 4, 5, block.data()), 0);
    const auto* px = reinterpret_cast<const uint32_t*>(p->bits);
    EXPECT_EQ(std::vector<uint32_t>(px, px + 12), std::vector<uint32_t>(block.begin(), block.begin() + 12));
    EXPECT_EQ(px[12], 0u) << "row 3 is not reached";

    // Past the right edge each row is cut, and the caller's rows are the
    // cut length apart.
    std::vector<uint32_t> out(8, 0xEEEEEEEE);
    // Columns 2 to 6 are asked for and only 2 and 3 exist, so three rows of two values are packed
    // into out[0] to out[5]. The 0xEEEEEEEE fill shows that the last two entries were not touched.
    ASSERT_EQ(zilReadPixels(p.get(), 0, 2, 5, 3, out.data()), 0);
    EXPECT_EQ(out, std::vector<uint32_t>({3, 4, 7, 8, 11, 12, 0xEEEEEEEE, 0xEEEEEEEE}));
    // Below the last row the copy stops.
    out.assign(8, 0xEEEEEEEE);
    // Columns -3 to 0 leave column 0, and rows 5 to 13 leave row 5, so exactly one value is
    // written.
    ASSERT_EQ(zilReadPixels(p.get(), 5, -3, 4, 9, out.data()), 0);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0xEEEEEEEEu);

    // A rectangle with nothing left after clipping counts as a failure, not as an empty success:
    // rows -3 to -1 and columns -4 to -1 both end just short of the image.
    const struct { const char* what; int row, column, columns, rows; } failures[] = {
        {"row at the height", 6, 0, 1, 1},     {"column at the width", 0, 4, 1, 1},
        {"rows clipped away", -3, 0, 4, 3},    {"columns clipped away", 0, -4, 4, 1},
        {"no rows", 0, 0, 4, 0},
    };
    for (const auto& f : failures) {
        EXPECT_EQ(zilReadPixels(p.get(), f.row, f.column, f.columns, f.rows, out.data()), -1) << f.what;
        EXPECT_EQ(zilDrawPixels(p.get(), f.row, f.column, f.columns, f.rows, out.data()), -1) << f.what;
    }
}

TEST(ZilImage, StretchReadNearestAndBilinear)
{
    CImagePtr p(zilCreateImage(3, 2, ZIL_FORMAT_RGBA));
    for (int i = 0; i < 24; ++i) p->bits[i] = uint8_t(10 * i + 1);
    uint8_t one[4] = {};
    // The last argument picks the method: the widening further down, also called with 0, yields a
    // mean of neighbours. Reduced to 1 x 1, the result is the top left pixel and not an average of
    // the image.
    ASSERT_EQ(zilStretchReadPixels(p.get(), 1, 1, one, 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(one, one + 4), std::vector<uint8_t>(p->bits, p->bits + 4));
    std::vector<uint8_t> same(24);
    ASSERT_EQ(zilStretchReadPixels(p.get(), 3, 2, same.data(), 1), 0);
    EXPECT_EQ(same, std::vector<uint8_t>(p->bits, p->bits + 24));

    // A 3-byte source of two pixels widened to three: the middle byte is
    // the truncated mean, and no fourth byte is written.
    CImagePtr q(zilCreateImage(2, 1, ZIL_FORMAT_RGB));
    const uint8_t src[6] = {10, 0, 255, 21, 1, 0};
    std::memcpy(q->bits, src, 6);
    std::vector<uint8_t> wide(10, 0xEE);
    // The outer output pixels match the two source pixels, so the middle one lies halfway between
    // them: (10 + 21) / 2 is 15.5 and becomes 15, (0 + 1) / 2 becomes 0, and (255 + 0) / 2 becomes
    // 127. Three pixels of 3 bytes fill 9 bytes, and wide[9] guards the next one.
    ASSERT_EQ(zilStretchReadPixels(q.get(), 3, 1, wide.data(), 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(wide.begin() + 3, wide.begin() + 6), std::vector<uint8_t>({15, 0, 127}));
    EXPECT_EQ(wide[9], 0xEE);
    EXPECT_EQ(std::vector<uint8_t>(wide.begin() + 6, wide.begin() + 9), std::vector<uint8_t>({21, 1, 0}));

    CImagePtr empty(zilCreateImage(0, 0, ZIL_FORMAT_RGB));
    EXPECT_EQ(zilStretchReadPixels(empty.get(), 2, 2, wide.data(), 1), -1);
    EXPECT_EQ(zilStretchReadPixels(p.get(), 2, 2, nullptr, 1), -1);
}

// Divides each colour by its alpha and truncates: 64 * 255 / 128 is 127.5 and gives 127, 32 * 255
// / 128 is 63.75 and gives 63. A pixel with alpha 0 keeps its colours, as there is nothing to
// divide by. A format without alpha returns 0 and stays as it was.
TEST(ZilImage, ModulationAlphaDividesStraight)
{
    CImagePtr p(zilCreateImage(2, 1, ZIL_FORMAT_BGRA));
    zilSetPixel(p.get(), 0, 0, 64, 32, 0, 128);
    zilSetPixel(p.get(), 1, 0, 64, 32, 1, 0);
    EXPECT_EQ(zilModulationAlpha(p.get()), 1);
    EXPECT_EQ(Pixel(p.get(), 0, 0), std::vector<uint8_t>({127, 63, 0, 128}));
    EXPECT_EQ(Pixel(p.get(), 1, 0), std::vector<uint8_t>({64, 32, 1, 0}));
    CImagePtr rgb(zilCreateImage(1, 1, ZIL_FORMAT_RGB));
    zilSetPixel(rgb.get(), 0, 0, 64, 32, 0, 128);
    EXPECT_EQ(zilModulationAlpha(rgb.get()), 0);
    EXPECT_EQ(rgb->bits[0], 64);
}

TEST(ZilImage, StretchDIBitsDrawsEveryFormatAsBgra)
{
    CImagePtr p(zilCreateImage(2, 1, ZIL_FORMAT_RGBA));
    zilSetPixel(p.get(), 0, 0, 255, 0, 0, 255);
    zilSetPixel(p.get(), 1, 0, 0, 0, 255, 255);
    std::vector<uint8_t> surface(4 * 3 * 4, 0);
    KwDibTarget dc {surface.data(), 4, 3, 16};
    // Twice the size, one pixel in and down; the last column falls outside.
    EXPECT_EQ(zilStretchDIBits(&dc, p.get(), 1, 1, 4, 2, 0, 0, 2, 1, SRCCOPY), 2);
    auto at = [&](int x, int y) { return std::vector<uint8_t>(&surface[y * 16 + x * 4], &surface[y * 16 + x * 4 + 4]); };
    EXPECT_EQ(at(1, 1), std::vector<uint8_t>({0, 0, 255, 255}));
    EXPECT_EQ(at(2, 2), std::vector<uint8_t>({0, 0, 255, 255}));
    EXPECT_EQ(at(3, 1), std::vector<uint8_t>({255, 0, 0, 255}));
    EXPECT_EQ(at(0, 1), std::vector<uint8_t>({0, 0, 0, 0}));
    EXPECT_EQ(zilStretchDIBits(&dc, p.get(), 0, 0, 2, 1, 0, 0, 2, 1, 0x00EE0086), 0) << "only SRCCOPY draws";
    EXPECT_EQ(zilStretchDIBits(&dc, p.get(), 0, 0, 0, 0, 0, 0, 2, 1, SRCCOPY), 0);
    ZilImage none {};
    // An image record without bits gives -1, which callers can tell from the 0 of a refused
    // operation or an empty destination.
    EXPECT_EQ(zilStretchDIBits(&dc, &none, 0, 0, 2, 1, 0, 0, 2, 1, SRCCOPY), -1);
}

TEST(ZilImage, TargaSavedAndReadBack)
{
    CZilFolder dir("savetga");
    CImagePtr p(zilCreateImage(3, 2, ZIL_FORMAT_BGRA));
    for (int i = 0; i < 24; ++i) p->bits[i] = uint8_t(i * 9 + 3);
    // The 500 bytes written first make the target longer than the new file, so leftovers at its
    // end would show in the size: 18 header bytes, 24 pixel bytes and a 26-byte footer.
    const std::string strPath = dir.Write("out.tga", std::string(500, 'x'));
    ASSERT_EQ(zilSaveToTARGA(p.get(), strPath.c_str()), 0);
    const Bytes saved = dir.Read("out.tga");
    ASSERT_EQ(saved.size(), 18u + 24 + 26) << "the longer old file is replaced whole";
    EXPECT_EQ(std::string(saved.end() - 18, saved.end()), std::string("TRUEVISION-XFILE.") + '\0');
    // Type 2 is uncompressed true colour, byte 16 is the bits per pixel, and 0x20 in byte 17 marks
    // the first stored row as the top one.
    EXPECT_EQ(saved[2], 2);
    EXPECT_EQ(saved[16], 32);
    EXPECT_EQ(saved[17], 0x20);
    CImagePtr back(zilCreateFromTARGA(strPath.c_str(), ZIL_FORMAT_BGRA));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<uint8_t>(back->bits, back->bits + 24), std::vector<uint8_t>(p->bits, p->bits + 24));

    // An image without alpha is saved opaque.
    CImagePtr rgb(zilCreateImage(1, 1, ZIL_FORMAT_RGB));
    // The alpha of 0 passed here has no place in a 3-byte format, so the saved 255 comes from the
    // writer. The file's order is B, G, R, A, hence 3, 2, 1, 255.
    zilSetPixel(rgb.get(), 0, 0, 1, 2, 3, 0);
    ASSERT_EQ(zilSaveToTARGA(rgb.get(), strPath.c_str()), 0);
    const Bytes opaque = dir.Read("out.tga");
    EXPECT_EQ(Bytes(opaque.begin() + 18, opaque.begin() + 22), Bytes({3, 2, 1, 255}));
    EXPECT_EQ(zilSaveToTARGA(rgb.get(), dir.File("no/such/folder.tga").c_str()), -1);
    EXPECT_EQ(zilCreateFromDDS(strPath.c_str(), ZIL_FORMAT_BGRA), nullptr);
}

TEST(ZilImage, PathsAreCodePage932ThroughTheDriveMap)
{
    CZilFolder dir("paths");
    const char* pszOld = std::getenv("KW_ROOT");
    // The value is copied because the pointer from getenv may stop being valid once setenv changes
    // the variable. Later pszOld only tells whether there was a value at all.
    const std::string strOld = pszOld ? pszOld : "";
    ::setenv("KW_ROOT", dir.Path().c_str(), 1);
    std::filesystem::create_directories(dir.Path() / "D" / "素材");
    CImagePtr p(zilCreateImage(2, 1, ZIL_FORMAT_BGRA));
    zilSetPixel(p.get(), 1, 0, 9, 8, 7, 6);
    // "D:\素材\画像.TGA" as the system stores it: code page 932 bytes.
    const std::string strStored = kw::Utf16ToCp932(u"D:\\素材\\画像.TGA");
    // With KW_ROOT set, drive D: maps to the folder "D" below it. The following lookups differ in
    // the case of the drive and extension and in the slash direction, and must still reach this
    // one file.
    ASSERT_EQ(zilSaveToTARGA(p.get(), strStored.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "D" / "素材" / "画像.TGA"));
    EXPECT_EQ(zilCheckHeader(kw::Utf16ToCp932(u"d:\\素材\\画像.tga").c_str()), ZIL_FILE_TARGA);
    CImagePtr back(zilCreateFromTARGA(kw::Utf16ToCp932(u"D:/素材/画像.tga").c_str(), ZIL_FORMAT_RGBA));
    ASSERT_TRUE(back);
    EXPECT_EQ(Pixel(back.get(), 1, 0), Bytes({9, 8, 7, 6}));
    // Opened through CFile: a writer that denies reading keeps the loader
    // out, as it keeps out the system's other readers.
    {
        // The block limits the lifetime of the open handle: its destructor closes the file, and
        // the check after the block proves that the refusal came from the share mode alone.
        CFile held;
        ASSERT_TRUE(held.Open(u"D:\\素材\\画像.TGA", CFile::modeReadWrite | CFile::shareDenyRead));
        EXPECT_EQ(zilCheckHeader(strStored.c_str()), ZIL_FILE_CANNOT_OPEN);
        EXPECT_EQ(zilCreateFromTARGA(strStored.c_str(), ZIL_FORMAT_RGBA), nullptr);
    }
    EXPECT_EQ(zilCheckHeader(strStored.c_str()), ZIL_FILE_TARGA);
    // The environment belongs to the whole process, so the old state is put back for the tests
    // that run later. A variable that was not set is removed again, not left empty.
    if (pszOld) ::setenv("KW_ROOT", strOld.c_str(), 1);
    else ::unsetenv("KW_ROOT");
}
