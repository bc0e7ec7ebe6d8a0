// Every truncation and a set of corrupted forms of a valid file of each
// own format must load as a clean failure: -1, no crash, no read or write
// outside the data (run under a sanitizer build to see the latter).

#include <gtest/gtest.h>


#include "platform/File.h"
#include "platform/MsvcRand.h"
#include "raster/Dib.h"
#include "raster/ImageFileIo.h"
#include "raster/ImgFile.h"
#include "raster/Kit.h"
#include "raster/tests/ImageFileFixture.h"
#include "raster/PictureSupport.h"

namespace {

// These tests load page pictures, which a process must ask for.
const int s_bPagePictures = (KwSetPagePictureSupport(1), 1);

class MalformedImageFile : public CImageFileFixture {
protected:
    // A valid file of the format, written by the library itself.
    std::vector<BYTE> ValidFile(const std::string& name)
    {
        CKWFrameBuffer fb;
        FillPattern(fb, 70, 4);   // wide enough for two-byte PICT row lengths
        for (LONG x = 0; x < 30; ++x) fb.GetBufferDWord()[x] = 0xFF00FF00;
        CImgFile img;
        EXPECT_EQ(img.SaveImage(&fb, Path(name)), 0);
        return ReadBytes(name);
    }
    int64_t Load(const std::string& name, const std::vector<BYTE>& bytes)
    {
        WriteBytes(name, bytes);
        CKWFrameBuffer fb;
        return CImgFile::LoadImg(Path(name), &fb, nullptr);
    }
};

} // namespace

TEST_F(MalformedImageFile, EveryTruncationFails)
{
    // The PICT reader stops at its pixel data, so the end opcode and the
    // pad byte before it may go missing without harm.
    const struct { std::string name; size_t slack; } formats[] = {{"t.tga", 0}, {"p.pct", 3}, {"b.bmp", 0}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        const std::vector<BYTE> file = ValidFile(f.name);
        ASSERT_EQ(Load(f.name, file), 0);
        for (size_t n = 0; n + f.slack < file.size(); ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(Load(f.name, std::vector<BYTE>(file.begin(), file.begin() + n)), -1);
        }
    }
}

TEST_F(MalformedImageFile, CorruptedFieldsFail)
{
    const std::vector<BYTE> tga = ValidFile("t.tga");
    const std::vector<BYTE> pct = ValidFile("p.pct");
    const std::vector<BYTE> bmp = ValidFile("b.bmp");
    auto with = [](std::vector<BYTE> v, size_t at, std::initializer_list<BYTE> bytes) {
        std::copy(bytes.begin(), bytes.end(), v.begin() + at);
        return v;
    };
    const struct { const char* what; std::string name; std::vector<BYTE> bytes; } cases[] = {
        {"tga huge size", "t.tga", with(tga, 12, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"pct huge source rectangle", "p.pct", with(pct, 554 + 54, {0x7F, 0xFF, 0x7F, 0xFF})},
        {"pct negative source rectangle", "p.pct", with(pct, 554 + 54, {0x80, 0x00})},
        {"pct row bytes 0", "p.pct", with(pct, 554 + 4, {0x80, 0x00})},
        {"pct row bytes below the width", "p.pct", with(pct, 554 + 4, {0x80, 0x10})},
        {"pct row length past the data", "p.pct", with(pct, 622, {0xFF, 0xFF})},
        {"bmp image offset past the file", "b.bmp", with(bmp, 10, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"bmp image offset below the header", "b.bmp", with(bmp, 10, {20, 0, 0, 0})},
        {"bmp image size past the file", "b.bmp", with(bmp, 34, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"bmp image size below the rows", "b.bmp", with(bmp, 34, {1, 0, 0, 0})},
        {"bmp huge width", "b.bmp", with(bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"bmp negative width", "b.bmp", with(bmp, 18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"bmp huge colour table", "b.bmp", with(bmp, 46, {0xFF, 0xFF, 0xFF, 0x0F})},
        {"bmp 24-bit with compression and a tiny image", "b.bmp", with(with(bmp, 30, {4}), 34, {1, 0, 0, 0})},
        {"bmp 32-bit", "b.bmp", with(bmp, 28, {32})},
        // Through the kit: fields whose arithmetic overflows 32 and 64 bits.
        {"dib height with no positive form", "b.dib", with(bmp, 22, {0, 0, 0, 0x80})},
        {"dib size beyond 64 bits", "b.dib", with(with(bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}), 28, {0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.name, c.bytes), -1);
    }
}

TEST_F(MalformedImageFile, RandomDamageNeverCrashes)
{
    for (const std::string name : {"t.tga", "p.pct", "b.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<BYTE> file = ValidFile(name);
        CMsvcRand rand(7);
        for (int round = 0; round < 300; ++round) {
            std::vector<BYTE> damaged = file;
            const int nHits = 1 + rand.Rand() % 8;
            for (int i = 0; i < nHits; ++i)
                damaged[static_cast<size_t>(rand.Rand()) * 131 % damaged.size()] = static_cast<BYTE>(rand.Rand());
            const int64_t r = Load(name, damaged);
            EXPECT_TRUE(r == 0 || r == -1);
        }
    }
}

TEST_F(MalformedImageFile, DibReadRefusesWhatTheFileLacks)
{
    const std::vector<BYTE> bmp = ValidFile("b.bmp");
    for (size_t n = 0; n < bmp.size(); ++n) {
        WriteBytes("d.bmp", std::vector<BYTE>(bmp.begin(), bmp.begin() + n));
        CFile file(Path("d.bmp"), CFile::modeRead | CFile::typeBinary);
        CDib dib;
        ASSERT_FALSE(dib.Read(&file));
        ASSERT_EQ(dib.GetBitmapInfoHeader(), nullptr);
        ASSERT_FALSE(dib.AttachMapFile(Path("d.bmp"), TRUE));
    }
}

namespace {

void PutBe32At(std::vector<BYTE>& v, size_t at, DWORD d)
{
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<BYTE>(d >> (24 - 8 * i));
}

// The CRC of a PNG chunk.
DWORD Crc32(const BYTE* p, size_t n)
{
    DWORD c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A BMP of the given header fields, colour table and image bytes.
std::vector<BYTE> BmpFile(int32_t w, int32_t h, WORD nBits, DWORD dwCompression, size_t cbTable, size_t cbImage)
{
    std::vector<BYTE> v(54 + cbTable + cbImage, 0);
    v[0] = 'B';
    v[1] = 'M';
    kw::PutLe32(v.data() + 2, static_cast<DWORD>(v.size()));
    kw::PutLe32(v.data() + 10, static_cast<DWORD>(54 + cbTable));
    kw::PutLe32(v.data() + 14, 40);
    kw::PutLe32(v.data() + 18, static_cast<DWORD>(w));
    kw::PutLe32(v.data() + 22, static_cast<DWORD>(h));
    kw::PutLe16(v.data() + 26, 1);
    kw::PutLe16(v.data() + 28, nBits);
    kw::PutLe32(v.data() + 30, dwCompression);
    kw::PutLe32(v.data() + 34, static_cast<DWORD>(cbImage));
    if (cbImage >= 2) v[v.size() - 1] = 1;   // the run-length end of the picture
    return v;
}

} // namespace

// Headers that announce far more pixels than the rest of the file could
// hold at the format's best compression are refused before anything is
// allocated: the caller's frame buffer stays empty and the process does not
// grow by the picture's size (each would cost 256 MB or more).
TEST_F(MalformedImageFile, OversizedHeadersAreRefusedBeforeAllocating)
{
    constexpr DWORD n = 8000;
    std::vector<BYTE> tga(18, 0);
    tga[2] = 2;
    tga[16] = 32;
    kw::PutLe16(tga.data() + 12, n);
    kw::PutLe16(tga.data() + 14, n);
    std::vector<BYTE> tgaRle = tga;
    tgaRle[2] = 10;
    tgaRle.insert(tgaRle.end(), {0xFF, 1, 2, 3, 4});

    std::vector<BYTE> pct = ValidFile("p.pct");
    pct[558] = 0xFF;                        // row bytes 32764: 8191 pixels
    pct[559] = 0xFC;
    pct[608] = static_cast<BYTE>(n >> 8);   // source rectangle 8191 x 8000
    pct[609] = static_cast<BYTE>(n);
    pct[610] = 0x1F;
    pct[611] = 0xFF;

    // The kit's own writers make the small files whose sizes are then raised.
    CKWFrameBuffer small;
    FillPattern(small, 8, 8);
    CImgFile writer;
    for (const char* name : {"s.png", "s.j2k", "s.gif"}) ASSERT_EQ(writer.SaveImage(&small, Path(name)), 0) << name;
    std::vector<BYTE> png = ReadBytes("s.png");
    PutBe32At(png, 16, n);
    PutBe32At(png, 20, n);
    PutBe32At(png, 29, Crc32(png.data() + 12, 17));
    std::vector<BYTE> j2k = ReadBytes("s.j2k");
    for (size_t at : {8, 12, 24, 28}) PutBe32At(j2k, at, n);   // picture and tile size
    std::vector<BYTE> gif = ReadBytes("s.gif");
    kw::PutLe16(gif.data() + 6, n);
    kw::PutLe16(gif.data() + 8, n);
    // The first frame raised instead, under a screen of its true size.
    std::vector<BYTE> gifFrame = ReadBytes("s.gif");
    size_t at = 13 + ((gifFrame[10] & 0x80) ? size_t(3) << ((gifFrame[10] & 7) + 1) : 0);
    while (gifFrame[at] == 0x21) {
        for (at += 2; gifFrame[at]; at += gifFrame[at] + 1) {}
        ++at;
    }
    ASSERT_EQ(gifFrame[at], 0x2C);
    kw::PutLe16(gifFrame.data() + at + 5, n);
    kw::PutLe16(gifFrame.data() + at + 7, n);

    const struct { const char* what; std::string name; std::vector<BYTE> bytes; } cases[] = {
        {"tga header alone", "a.tga", tga},
        {"tga one run packet", "b.tga", tgaRle},
        {"pct rows the data lacks", "c.pct", pct},
        {"png size raised", "d.png", png},
        {"jpeg 2000 size raised", "e.j2k", j2k},
        {"gif screen raised", "f.gif", gif},
        {"gif frame raised", "g.gif", gifFrame},
    };
    const long nBefore = MaxResidentKb();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(c.name, c.bytes);
        CKWFrameBuffer fb;
        EXPECT_EQ(CImgFile::LoadImg(Path(c.name), &fb, nullptr), -1);
        EXPECT_NE(fb.IsBuffer(), 0);
    }
    // Less than half of any one picture, with room for a sanitizer's own use.
    EXPECT_LT(MaxResidentKb() - nBefore, 128 * 1024);
}

// A bitmap that needs no image bytes for its pixels, or whose run-length
// data could not expand to its size, is refused when it is read, so that
// painting it never expands it.
TEST_F(MalformedImageFile, DibRefusesPicturesItsDataCannotJustify)
{
    constexpr int32_t n = 40000;
    const struct { const char* what; std::vector<BYTE> bytes; bool ok; } cases[] = {
        {"bit count 0", BmpFile(n, n, 0, BI_RGB, 0, 0), false},
        {"rle4 of one run", BmpFile(n, n, 4, BI_RLE4, 64, 2), false},
        {"rle8 of one run", BmpFile(n, n, 8, BI_RLE8, 1024, 2), false},
        {"rle8 that says 4 bits", BmpFile(2, 2, 4, BI_RLE8, 64, 2), false},
        {"rle8 the data can fill", BmpFile(255, 1, 8, BI_RLE8, 1024, 4), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("r.bmp", c.bytes);
        {
            CFile file(Path("r.bmp"), CFile::modeRead | CFile::typeBinary);
            CDib dib;
            EXPECT_EQ(dib.Read(&file), c.ok ? TRUE : FALSE);
            EXPECT_EQ(dib.GetBitmapInfoHeader() != nullptr, c.ok);
        }
        CDib mapped;
        EXPECT_EQ(mapped.AttachMapFile(Path("r.bmp"), TRUE), c.ok ? TRUE : FALSE);
    }
}

// A picture whose own signature says what it is never goes to Ghostscript
// because a PDF marker appears among its first bytes (here in a PNG text
// chunk).
TEST_F(MalformedImageFile, OwnSignatureComesBeforeThePdfMarker)
{
    CKWFrameBuffer small;
    FillPattern(small, 8, 8);
    ASSERT_EQ(CImgFile().SaveImage(&small, Path("s.png")), 0);
    std::vector<BYTE> png = ReadBytes("s.png");
    const std::string text = std::string("Comment") + '\0' + "%PDF-1.4";
    std::vector<BYTE> chunk(4, 0);
    PutBe32At(chunk, 0, static_cast<DWORD>(text.size()));
    chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
    chunk.insert(chunk.end(), text.begin(), text.end());
    chunk.resize(chunk.size() + 4);
    PutBe32At(chunk, chunk.size() - 4, Crc32(chunk.data() + 4, chunk.size() - 8));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());   // after the IHDR chunk
    WriteBytes("marked.png", png);
    const unsigned nRuns = kit::GetPageRunCount();
    CKWFrameBuffer fb;
    ASSERT_EQ(CImgFile::LoadImg(Path("marked.png"), &fb, nullptr), 0);
    EXPECT_TRUE(SamePixels(fb, small));
    EXPECT_EQ(kit::GetPageRunCount(), nRuns);
}
