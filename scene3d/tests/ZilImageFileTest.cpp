/*
 * Loads small PNG, Targa and JPEG files through CZilImageFile and compares the pixels, size and
 * path it ends up with. The fixture owns a temporary folder where a test writes its files before
 * loading them by full path. Undecodable files are loaded over a good picture, which shows that a
 * failure also clears what was held. The last test parks loads at a gate, entered through the load
 * probe, to count how many run together.
 */
#include "scene3d/Lumora3DRender2/kit/ZilImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2PlayerFixtures.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

class ZilImageFileTest : public ::testing::Test {
protected:
    std::string Path(const char* pszName) const { return (m_folder.Path() / pszName).string(); }
    // Copies Width() * Height() values starting at GetBits(), so rows are taken to follow each
    // other without padding. With nothing loaded the pointer is null and the result is empty.
    static std::vector<uint32_t> Read(CZilImageFile& file)
    {
        const auto* p = static_cast<const uint32_t*>(file.GetBits());
        if (!p) return {};
        return std::vector<uint32_t>(p, p + file.Width() * file.Height());
    }
    lm3dtest::CTempFolder m_folder {"zilimagefile"};
};

TEST_F(ZilImageFileTest, FormatsGiveStraightBgra)
{
    using r2player::WritePng;
    // Palette entry 0 half transparent through tRNS, entry 1 opaque.
    ASSERT_TRUE(WritePng(Path("pal.png"), 2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{255, 0, 0}, {0, 0, 255}}, {0x80}));
    ASSERT_TRUE(WritePng(Path("grey.png"), 2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x10, 0xF0}));
    // 0x1B is 00 01 10 11 in binary, four 2-bit samples in one byte. They spread over 0 to 255 in
    // steps of 85, giving 0x00, 0x55, 0xAA and 0xFF.
    ASSERT_TRUE(WritePng(Path("grey2.png"), 4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}));   // 0, 1, 2, 3
    // 16-bit samples b * 257 scale to b exactly.
    ASSERT_TRUE(WritePng(Path("deep.png"), 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                         {0x12, 0x12, 0x34, 0x34, 0x56, 0x56, 0x80, 0x80}));
    ASSERT_TRUE(r2player::WriteSolidTga(Path("solid.tga"), 3, 2, 0x40112233u));
    const struct { const char* what; const char* name; std::vector<uint32_t> want; } cases[] = {
        {"palette with tRNS", "pal.png", {0x80FF0000u, 0xFF0000FFu}},
        {"grey", "grey.png", {0xFF101010u, 0xFFF0F0F0u}},
        {"grey of 2 bits", "grey2.png", {0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}},
        {"16 bits with alpha", "deep.png", {0x80123456u}},
        {"targa", "solid.tga", std::vector<uint32_t>(6, 0x40112233u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CZilImageFile file;
        ASSERT_EQ(file.Load(CString(Path(c.name)).GetString()), 1);
        EXPECT_EQ(Read(file), c.want);
    }
}

TEST_F(ZilImageFileTest, JpegIsReadByTheLoader)
{
    ZilImage* p = zilCreateImage(8, 8, ZIL_FORMAT_BGRA);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) std::memcpy(p->bits + i * 4, "\x40\x80\xC0\xFF", 4);
    ASSERT_EQ(zilSaveToJPEG(p, Path("grey.jpeg").c_str(), 100), 0);
    zilReleaseImage(p);
    CZilImageFile file;
    ASSERT_EQ(file.Load(CString(Path("grey.jpeg")).GetString()), 1);
    ASSERT_EQ(file.Width(), 8);
    const auto* px = static_cast<const uint8_t*>(file.GetBits());
    // JPEG is lossy even at quality 100, so the colours may drift by up to 8. It stores no alpha
    // here, and the loader must supply exactly 0xFF.
    EXPECT_NEAR(px[0], 0x40, 8);
    EXPECT_NEAR(px[1], 0x80, 8);
    EXPECT_NEAR(px[2], 0xC0, 8);
    EXPECT_EQ(px[3], 0xFF);
}

TEST_F(ZilImageFileTest, WhatCannotBeReadLoadsNothingAndDropsThePrevious)
{
    ASSERT_TRUE(r2player::WriteSolidPng(Path("good.png"), 4, 4, 0xFF00FF00u));
    {
        std::ifstream in(Path("good.png"), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(Path("cut.png"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() / 2));
        // A header that claims 100000 x 100000 pixels.
        bytes[16] = 0, bytes[17] = 1, bytes[18] = (char)0x86, bytes[19] = (char)0xA0;
        // Width sits at bytes 16 to 19 and height at 20 to 23, both big-endian: 0x000186A0 is
        // 100000.
        bytes[20] = 0, bytes[21] = 1, bytes[22] = (char)0x86, bytes[23] = (char)0xA0;
        std::ofstream(Path("huge.png"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::ofstream(Path("text.png")) << "not a picture";
    for (const char* name : {"missing.png", "cut.png", "huge.png", "text.png"}) {
        SCOPED_TRACE(name);
        CZilImageFile file;
        // Starting from a loaded picture makes the null bits and zero width the work of the failed
        // load, not the state of a fresh object. The path, in contrast, names the file that
        // failed.
        ASSERT_EQ(file.Load(CString(Path("good.png")).GetString()), 1);
        EXPECT_EQ(file.Load(CString(Path(name)).GetString()), 0);
        EXPECT_EQ(file.GetBits(), nullptr);
        EXPECT_EQ(file.Width(), 0);
        EXPECT_EQ(file.GetPath(), CString(Path(name)));
    }
}

r2player::CGate s_zilLoadGate;
void EnterZilLoadGate() { s_zilLoadGate.Enter(); }

TEST_F(ZilImageFileTest, AtMostSixteenLoadsRunAtOnce)
{
    ASSERT_TRUE(r2player::WriteSolidPng(Path("one.png"), 2, 2, 0xFF000000u));
    const CString strPath(Path("one.png"));
    s_zilLoadGate.Reset();
    CZilImageFile::SetLoadProbeForTest(&EnterZilLoadGate);
    std::vector<std::thread> threads;
    for (int i = 0; i < CZilImageFile::kMaxLoads + 1; ++i)
        threads.emplace_back([&] {
            CZilImageFile file;
            file.Load(strPath.GetString());
        });
    // EXPECT and not ASSERT: an early return here would destroy joinable threads, which ends the
    // process through std::terminate.
    EXPECT_TRUE(s_zilLoadGate.WaitEntered(CZilImageFile::kMaxLoads, 10000));
    // The seventeenth must not get in while sixteen are inside.
    EXPECT_FALSE(s_zilLoadGate.WaitEntered(CZilImageFile::kMaxLoads + 1, 200));
    // Opening the gate has to precede the joins, or the threads held inside would not finish. The
    // probe is removed only after the joins, when no load of this test can still call it.
    s_zilLoadGate.Open();
    for (auto& t : threads) t.join();
    CZilImageFile::SetLoadProbeForTest(nullptr);
    EXPECT_EQ(s_zilLoadGate.Entered(), CZilImageFile::kMaxLoads + 1);
    EXPECT_EQ(CZilImageFile::BoundReaders(), 0);
}

} // namespace
