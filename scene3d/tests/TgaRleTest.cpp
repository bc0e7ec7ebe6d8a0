/*
 * Checks the run-length TGA writer by decoding its packets here and by loading its output through
 * the image library. FromValues builds the pixels from small numbers, and DecodePackets unpacks a
 * file and notes its packet headers, so a test can compare both the picture and the way it was
 * packed. Refused input must return 0 and leave the temporary folder empty. A last test expects
 * the video memory queries to answer 0.
 */
#include "scene3d/Lumora3DRender2/kit/TgaRle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DRender2/Vram2.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

using Pixels = std::vector<uint8_t>;

// n pixels, each from its value: equal values give equal pixels.
Pixels FromValues(const std::vector<int>& values)
{
    // The low two bytes of the value go in unchanged, so different values up to 65535 give
    // different pixels: 300 becomes 44, 1, 52, 211.
    Pixels p;
    for (int v : values) {
        const uint8_t px[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v * 7),
                               static_cast<uint8_t>(255 - v)};
        p.insert(p.end(), px, px + 4);
    }
    return p;
}

// Decodes the packets after the header, failing on a packet of more than
// 128 pixels or bytes past the end.
Pixels DecodePackets(const std::string& file, std::vector<int>* pHeaders)
{
    Pixels out;
    // The 18 header bytes are followed by packets at once, as the header gives no id text and no
    // colour map.
    size_t i = 18;
    while (i < file.size()) {
        const uint8_t h = static_cast<uint8_t>(file[i++]);
        pHeaders->push_back(h);
        // The low seven bits hold the count less one and the top bit marks a run: 0x82 is one
        // pixel repeated three times, 0x02 is three raw pixels.
        const size_t n = (h & 0x7F) + 1u;
        if (h & 0x80) {
            // The empty result cannot equal the expected pixels, so a truncated packet fails the
            // caller's comparison.
            if (i + 4 > file.size()) return {};
            for (size_t k = 0; k < n; ++k) out.insert(out.end(), file.begin() + i, file.begin() + i + 4);
            i += 4;
        } else {
            if (i + 4 * n > file.size()) return {};
            out.insert(out.end(), file.begin() + i, file.begin() + i + 4 * n);
            i += 4 * n;
        }
    }
    return out;
}

} // namespace

TEST(WriteTgaRle, PacketsAndHeader)
{
    lm3dtest::CTempFolder folder("tgarle");
    std::vector<int> mixed = {1, 1, 2, 3, 3, 3, 4};
    std::vector<int> allDifferent, longMix;
    for (int i = 0; i < 300; ++i) allDifferent.push_back(i);
    // This gives 0, 0, 1, 3, 3, 4 and so on: a pair, then a single pixel, over and over.
    for (int i = 0; i < 400; ++i) longMix.push_back(i % 3 == 0 ? i : i - 1);
    // 300 equal pixels split into 128 + 128 + 44, hence the last header 0x80 | 43, and they run on
    // across the rows of 20. 300 different ones need three header bytes and 1200 pixel bytes. A
    // size of 0 or an empty header list skips that check and leaves the round trip.
    const struct { const char* what; std::vector<int> values; int w, h; size_t nSize; std::vector<int> headers; } cases[] = {
        {"two equal", {5, 5}, 2, 1, 23, {0x81}},
        {"three different", {1, 2, 3}, 3, 1, 31, {0x02}},
        {"one pixel", {9}, 1, 1, 23, {0x00}},
        {"300 equal", std::vector<int>(300, 7), 20, 15, 18 + 3 * 5, {0xFF, 0xFF, 0x80 | 43}},
        {"runs and raws over rows", mixed, 7, 1, 18 + 5 + 5 + 5 + 5, {0x81, 0x00, 0x82, 0x00}},
        {"300 different", allDifferent, 100, 3, 18 + 3 + 1200, {127, 127, 43}},
        {"long mixture", longMix, 40, 10, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pixels pixels = FromValues(c.values);
        const std::filesystem::path path = folder.Path() / "out.tga";
        ASSERT_EQ(WriteTgaRle(kw::Utf8ToUtf16(path.string()).c_str(), pixels.data(), c.w, c.h), 1);
        const std::string file = lm3dtest::ReadBytes(path);
        if (c.nSize) {
            EXPECT_EQ(file.size(), c.nSize);
        }
        ASSERT_GE(file.size(), 18u);
        // Type 10 is run-length true colour, and 0x28 means eight alpha bits with the top row
        // first. The high bytes of width and height can be 0 because these pictures stay under
        // 256.
        const uint8_t header[18] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(c.w), 0,
                                    static_cast<uint8_t>(c.h), 0, 32, 0x28};
        EXPECT_EQ(std::memcmp(file.data(), header, 18), 0);
        std::vector<int> headers;
        EXPECT_EQ(DecodePackets(file, &headers), pixels);
        if (!c.headers.empty()) {
            EXPECT_EQ(headers, c.headers);
        }
        // Nothing but the target is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    }
}

TEST(WriteTgaRle, TheImageLoaderReadsTheSamePixels)
{
    lm3dtest::CTempFolder folder("tgarle-zil");
    // 6 x 4 with runs that cross rows and raw stretches.
    std::vector<int> values;
    // The eight 3s pass the end of the first row of six, and the 40s at 14 to 20 pass the end of
    // the third.
    for (int i = 0; i < 24; ++i) values.push_back(i < 8 ? 3 : (i < 14 ? i : (i < 21 ? 40 : i)));
    const Pixels pixels = FromValues(values);
    const std::filesystem::path path = folder.Path() / "frame.tga";
    ASSERT_EQ(WriteTgaRle(kw::Utf8ToUtf16(path.string()).c_str(), pixels.data(), 6, 4), 1);
    ZilImage* pImage = zilCreateFromTARGA(path.string().c_str(), ZIL_FORMAT_BGRA);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(zilGetWidth(pImage), 6);
    EXPECT_EQ(zilGetHeight(pImage), 4);
    const auto* pBits = static_cast<const uint8_t*>(zilGetBitsPtr(pImage));
    // The loader is asked for BGRA, so equal bytes also fix the channel and row order of the
    // input.
    EXPECT_EQ(Pixels(pBits, pBits + pixels.size()), pixels);
    zilReleaseImage(pImage);
}

TEST(WriteTgaRle, RefusesWhatItCannotWrite)
{
    lm3dtest::CTempFolder folder("tgarle-refused");
    const Pixels pixels = FromValues({1, 2, 3, 4});
    const std::filesystem::path path = folder.Path() / "x.tga";
    const std::u16string strPath = kw::Utf8ToUtf16(path.string());
    const std::u16string strMissing = kw::Utf8ToUtf16((folder.Path() / "no" / "x.tga").string());
    // The sizes that fit match the four pixels, so the path cases can fail only for their path.
    // Width 65536 does not fit the 16-bit field and must be refused before any pixel is read, as
    // only four exist.
    const struct { const char* what; const char16_t* pszPath; const void* pPixels; int w, h; } cases[] = {
        {"null pixels (a failed read)", strPath.c_str(), nullptr, 2, 2},
        {"zero width", strPath.c_str(), pixels.data(), 0, 2},
        {"negative height", strPath.c_str(), pixels.data(), 2, -1},
        {"wider than the header holds", strPath.c_str(), pixels.data(), 65536, 1},
        {"null path", nullptr, pixels.data(), 2, 2},
        {"missing folder", strMissing.c_str(), pixels.data(), 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteTgaRle(c.pszPath, c.pPixels, c.w, c.h), 0);
        // This also catches a partly written target, a leftover helper file or a missing folder
        // made on the way.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    }
}

TEST(Vram2, TheLibraryMeasuresNoVideoMemory)
{
    EXPECT_EQ(GetVram2_DedicatedVidmemKb(), 0);
    EXPECT_EQ(GetVram2_TotalAvailableMemKb(), 0);
    EXPECT_EQ(GetVram2_AvailableMemKb(), 0);
}
