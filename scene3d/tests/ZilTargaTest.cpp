// Targa files: hand-made headers for each rule, and FFmpeg's own files.
#include "scene3d/zil30_64/ZilImage.h"

#include "scene3d/tests/ZilTestSupport.h"

using namespace ziltest;

namespace {

// Builds the 18-byte Targa header, 16-bit fields low byte first, and appends nId filler bytes. The
// caller adds any colour map and the pixel data after that with Cat.
Bytes TargaHeader(int nType, int w, int h, int nDepth, int nDescriptor, int nId = 0, int nMapLength = 0,
                  int nMapBits = 0)
{
    // The second byte says whether a colour map follows, so it is 1 just for the mapped types, 1
    // (raw) and 9 (run-length). The two zeros are the index of the first map entry.
    Bytes out = {uint8_t(nId), uint8_t(nType == 1 || nType == 9), uint8_t(nType), 0, 0};
    Le16(out, nMapLength);
    out.push_back(uint8_t(nMapBits));
    Le16(out, 0), Le16(out, 0), Le16(out, w), Le16(out, h);
    out.insert(out.end(), {uint8_t(nDepth), uint8_t(nDescriptor)});
    // The ID field sits directly behind the header, so a loader that did not skip nId bytes would
    // read these as map or pixel data.
    out.insert(out.end(), size_t(nId), 'i');
    return out;
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each call reuses the name t.tga. Write truncates it, so a short case cannot pick up bytes left
// by a longer one before it.
CImagePtr Load(const CZilFolder& dir, const Bytes& file, int format = ZIL_FORMAT_RGBA)
{
    return CImagePtr(zilCreateFromTARGA(dir.Write("t.tga", file).c_str(), format));
}

} // namespace

TEST(ZilTarga, HandMadeFiles)
{
    CZilFolder dir("tga");
    // Two rows of two BGR pixels, stored first row first.
    const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The file holds B, G, R and the result is R, G, B, A: the first pixel 1, 2, 3 becomes 3, 2, 1
    // with alpha 255, as 24-bit data carries none.
    const Bytes top = {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255};
    // The same bytes with the two rows exchanged: the row stored last, starting 7, 8, 9, becomes
    // the top one.
    const Bytes bottom = {9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255};
    const Bytes grey = {7, 7, 7, 255};
    Bytes map(768, 0);
    // Entry 5 starts at byte 15 and is stored B, G, R, so 30, 20, 10 has to come out as 10, 20,
    // 30.
    map[3 * 5] = 30, map[3 * 5 + 1] = 20, map[3 * 5 + 2] = 10;
    // In the run-length cases the high bit of a packet byte means a repeated pixel and the low
    // seven bits hold the count less one. So 0x83 is a run of four, 0x03 is four literal pixels,
    // and 0x85 is a run of six of which a 1x2 picture uses two. 0x80 announces one more pixel
    // whose bytes are absent.
    const struct { const char* what; Bytes file; Bytes rgba; } cases[] = {
        {"stored top row first", Cat(TargaHeader(2, 2, 2, 24, 0x20), rows), top},
        {"stored bottom row first", Cat(TargaHeader(2, 2, 2, 24, 0), rows), bottom},
        {"a 5-byte ID is passed over", Cat(TargaHeader(2, 2, 2, 24, 0x20, 5), rows), top},
        {"32-bit keeps its alpha", Cat(TargaHeader(2, 1, 1, 32, 0x20), {1, 2, 3, 4}), {3, 2, 1, 4}},
        {"grey", Cat(TargaHeader(3, 1, 1, 8, 0), {7}), grey},
        {"run of four", Cat(TargaHeader(10, 4, 1, 24, 0x20), {0x83, 1, 2, 3}),
         {3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255}},
        {"four literals", Cat(TargaHeader(10, 4, 1, 24, 0x20), {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}},
        {"a run crosses the row end and is cut at the picture", Cat(TargaHeader(11, 1, 2, 8, 0x20), {0x85, 7}),
         {7, 7, 7, 255, 7, 7, 7, 255}},
        {"type 1 takes 768 map bytes whatever the header says",
         Cat(Cat(TargaHeader(1, 1, 1, 8, 0, 0, 2, 16), map), {5}), {10, 20, 30, 255}},
        {"type 9 takes the header's map", Cat(TargaHeader(9, 2, 1, 8, 0x20, 0, 2, 24), {1, 2, 3, 4, 5, 6, 0x81, 1}),
         {6, 5, 4, 255, 6, 5, 4, 255}},
        {"raw data ending early leaves the rest 0", Cat(TargaHeader(2, 2, 1, 24, 0x20), {1, 2, 3, 4}),
         {3, 2, 1, 255, 0, 0, 0, 0}},
        {"run-length data ending early", Cat(TargaHeader(10, 3, 1, 24, 0x20), {0x81, 1, 2, 3, 0x80}),
         {3, 2, 1, 255, 3, 2, 1, 255, 0, 0, 0, 0}},
        {"an unsupported pairing decodes nothing", Cat(TargaHeader(2, 1, 1, 16, 0x20), {1, 2}), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CImagePtr p = Load(dir, c.file);
        // Rgba needs an image, so a failed load ends the whole test here and the later cases do
        // not run.
        ASSERT_TRUE(p);
        // Rgba presets alpha to 255 before each read, so an expected alpha of 0 has to come from
        // the image itself.
        EXPECT_EQ(Rgba(p.get()), c.rgba);
    }

    // The first three are one byte short of what they need: 17 of 18 header bytes, 767 of 768 map
    // bytes, and 15 of the 16 bytes that four 32-bit entries take.
    const struct { const char* what; Bytes file; } failures[] = {
        {"shorter than the header", Bytes(17, 0)},
        {"type 1 shorter than its map", Cat(TargaHeader(1, 1, 1, 8, 0), Bytes(767, 0))},
        {"type 9 shorter than its map", Cat(TargaHeader(9, 1, 1, 8, 0, 0, 4, 32), Bytes(15, 0))},
        // A few bytes cannot justify gigabytes of pixels.
        {"a huge picture from a few bytes", Cat(TargaHeader(10, 20000, 20000, 32, 0), {0xFF, 1, 2, 3, 4})},
    };
    for (const auto& f : failures) EXPECT_EQ(Load(dir, f.file), nullptr) << f.what;
    EXPECT_EQ(zilCreateFromTARGA(dir.File("missing.tga").c_str(), ZIL_FORMAT_RGBA), nullptr);
}

TEST(ZilTarga, FilesWrittenByFfmpeg)
{
    CZilFolder dir("tga-ffmpeg");
    const struct { const char* name; const char* pixFmt; const char* rle; } cases[] = {
        {"rle24.tga", "bgr24", "1"}, {"raw24.tga", "bgr24", "0"}, {"rle32.tga", "bgra", "1"},
        {"raw32.tga", "bgra", "0"},  {"grey.tga", "gray", "1"},   {"rawgrey.tga", "gray", "0"},
    };
    // One input feeds six outputs in a single run. At 37 pixels a 24-bit row is 111 bytes, not a
    // multiple of 4, so a decoder that assumed padded rows would show up.
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc=size=37x21:rate=1"}, names;
    for (const auto& c : cases) {
        names.push_back(c.name);
        // FFmpeg applies options to the output name that follows them, so the whole group is
        // repeated for each file.
        args.insert(args.end(), {"-frames:v", "1", "-pix_fmt", c.pixFmt, "-rle", c.rle, dir.File(c.name)});
    }
    ASSERT_TRUE(dir.Ffmpeg(args));
    // The results come back in the order of names, so decoded[i] belongs to names[i]. If that run
    // fails the entries are empty and the comparison below fails.
    const std::vector<Bytes> decoded = dir.FfmpegRgba(names);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string strPath = dir.File(names[i]);
        EXPECT_EQ(zilCheckHeader(strPath.c_str()), ZIL_FILE_TARGA);
        CImagePtr p(zilCreateFromTARGA(strPath.c_str(), ZIL_FORMAT_RGBA));
        ASSERT_TRUE(p);
        EXPECT_EQ(zilGetWidth(p.get()), 37);
        EXPECT_EQ(zilGetHeight(p.get()), 21);
        EXPECT_EQ(Rgba(p.get()), decoded[i]);
    }
}
