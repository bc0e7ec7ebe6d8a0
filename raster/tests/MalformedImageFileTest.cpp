// Every truncation and a set of corrupted forms of a valid file of each
// own format must load as a clean failure: -1, no crash, no read or write
// outside the data (run under a sanitizer build to see the latter).

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/MsvcRand.h"
#include "raster/Dib.h"
#include "raster/ImageFileIo.h"
#include "raster/ImgFile.h"
#include "raster/tests/ImageFileFixture.h"

namespace {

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
