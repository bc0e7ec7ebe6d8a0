// The playout sample of scripts/run: the committed files are the ones the
// maker writes, and played through the engine they give a numbered run of
// pictures in which the ticker comes in from the right and leaves.

#include "samples/kwplayout/PlayoutSample.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"

namespace {

const std::string kSample = KW_PLAYOUT_SAMPLE;

std::string Numbered(const std::string& strPattern, int n)
{
    char sz[512];
    std::snprintf(sz, sizeof(sz), strPattern.c_str(), n);
    return sz;
}

// The left end of the opaque run in the band's middle row: the ticker's
// front; -1 for a frame without it, -2 when the picture cannot be read.
int Front(const std::string& strPath)
{
    CKWFrameBuffer fb;
    if (CImgFile::LoadImg(CString(strPath.c_str()).GetString(), &fb, nullptr) < 0 || fb.GetWidth() != 1920 ||
        fb.GetHeight() != 1080)
        return -2;
    const DWORD* p = fb.GetBufferDWord() + size_t(945) * 1920;
    for (int x = 0; x < 1920; ++x)
        if (p[x] >> 24 != 0) return x;
    return -1;
}

} // namespace

TEST(PlayoutSample, CommittedFilesAreTheMakersOwn)
{
    avitest::CTempFolder temp;
    const std::string folder = std::filesystem::path(temp / "x").parent_path().string();
    std::string strError;
    ASSERT_TRUE(kwplayout::MakeSample(folder, strError)) << strError;
    for (const char* pszName : {"ROLL.DAT", "ROLL.SCD", "ROLL-HDHR.TGA"}) {
        SCOPED_TRACE(pszName);
        const std::vector<uint8_t> made = avitest::ReadAll(temp / pszName);
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(avitest::ReadAll(kSample + "/" + pszName), made);
    }
}

TEST(PlayoutSample, RollPlaysIntoNumberedPictures)
{
    // Uncompressed stills, for speed: scripts/run writes PNG through the
    // same writer, whose kinds have tests of their own.
    avitest::CTempFolder temp(true);
    const std::string pattern = temp / "roll%04d.tga";
    std::string strError;
    const int64_t n = kwplayout::PlaySample(kSample, pattern + "0", strError);
    ASSERT_GT(n, 30) << strError;
    EXPECT_TRUE(std::filesystem::exists(Numbered(pattern, int(n) - 1)));
    EXPECT_FALSE(std::filesystem::exists(Numbered(pattern, int(n))));

    // The ticker enters at the right edge, its front moving left frame by
    // frame, and the run ends on an empty picture.
    std::vector<int> fronts;
    for (int i = 0; i < n; ++i) fronts.push_back(Front(Numbered(pattern, i)));
    EXPECT_EQ(fronts.front(), -1);
    EXPECT_EQ(fronts.back(), -1);
    size_t i = 0;
    while (i < fronts.size() && fronts[i] == -1) ++i;
    ASSERT_LT(i + 3, fronts.size());
    EXPECT_GT(fronts[i], 1920 / 2) << "enters from the right";
    EXPECT_GT(fronts[i], fronts[i + 1]);
    EXPECT_GT(fronts[i + 1], fronts[i + 2]);
}
