/*
 * Checks how a texture data set packs images into shared atlas pages, against a real GL context.
 * AddImage places an image with a one-texel border in a page, uploads it and returns an id;
 * GetImage turns the id into a texture name and coordinates, and RemoveImage gives the cell up.
 * Ids count upwards across the whole set, with 0 meaning no image. The tests look into the pages
 * and read their texels back. A page that still holds a texture when destroyed logs it, so the
 * tests delete leftover textures first.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

namespace {

// BGRA pixels whose every texel tells its place: b = x, g = y.
std::vector<uint8_t> Numbered(int w, int h)
{
    std::vector<uint8_t> v(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &v[(static_cast<size_t>(y) * w + x) * 4];
            // The byte wraps at 256, so in a 2000 texel wide image the blue value repeats and
            // names a column only within 256 texels.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 200;
            p[3] = 255;
        }
    return v;
}

// Reads back the whole page, 64 MB at 4096 x 4096, and leaves its texture bound. Rows of 4-byte
// texels already meet the pack alignment of 4, so the vector needs no padding.
std::vector<uint8_t> PagePixels(GLuint nTexture, int nSize)
{
    std::vector<uint8_t> v(static_cast<size_t>(nSize) * nSize * 4);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, v.data());
    return v;
}

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        Lm3dSetTextureCapsForTest(0, 0);
        // The cell positions and the divisions by 4096 in the tests hold only where the driver
        // accepts the largest page.
        ASSERT_GE(Lm3dMaxTextureSize(), kAtlasLargestSize);
    }
    void TearDown() override
    {
        // The upload failure setting lives outside the fixture and would carry over into the next
        // test.
        Lm3dSetAtlasUploadFailForTest(0);
        // Textures go while the context is still current, and the names are set to 0 so that the
        // page destructors find nothing to log.
        for (auto& p : m_set.m_apPages)
            if (p->m_nTexID) {
                glDeleteTextures(1, &p->m_nTexID);
                p->m_nTexID = 0;
            }
    }
    CKwGLTestContext m_gl {8, 8};
    CTextureDataSet m_set;
};

} // namespace

TEST_F(AtlasTest, CellsFillARowThenStartANewRowBelowTheTallest)
{
    const std::vector<uint8_t> small = Numbered(100, 50);
    const std::vector<uint8_t> wide = Numbered(2000, 10);
    const int a = m_set.AddImage(100, 50, 32, small.data());
    const int b = m_set.AddImage(100, 50, 32, small.data());
    const int c = m_set.AddImage(2000, 10, 32, wide.data());
    const int d = m_set.AddImage(2000, 10, 32, wide.data());
    EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({1, 2, 3, 4}));
    const CTextureData& page = *m_set.m_apPages[0];
    ASSERT_EQ(page.m_nSize, 4096);
    ASSERT_EQ(page.m_nCount, 4);
    struct {
        int x0, y0, x1, y1;
    } const expected[] = {{1, 1, 101, 51}, {103, 1, 203, 51}, {205, 1, 2205, 11}, {1, 53, 2001, 63}};
    // Neighbours lie two texels apart, one border texel for each: the first cell ends at 101, so
    // the next starts at 103. After the third, a 2000 wide image would run from 2207 to 4207, past
    // 4096. It opens a new row below the tallest cell, at 51 + 2 = 53.
    for (int i = 0; i < 4; ++i) {
        const TextureAtlasCell& cell = page.m_pCells[i];
        EXPECT_EQ(cell.x0, expected[i].x0) << i;
        EXPECT_EQ(cell.y0, expected[i].y0) << i;
        EXPECT_EQ(cell.x1, expected[i].x1) << i;
        EXPECT_EQ(cell.y1, expected[i].y1) << i;
    }
    TextureAtlasEntry entry {};
    ASSERT_EQ(m_set.GetImage(b, &entry), 1);
    EXPECT_EQ(entry.nTexture, page.m_nTexID);
    // Size and origin cover the image without its border, as fractions of the page side.
    EXPECT_FLOAT_EQ(entry.fUSize, 100.0f / 4096);
    EXPECT_FLOAT_EQ(entry.fVSize, 50.0f / 4096);
    EXPECT_FLOAT_EQ(entry.fUOrigin, 103.0f / 4096);
    EXPECT_FLOAT_EQ(entry.fVOrigin, 1.0f / 4096);
    EXPECT_EQ(m_set.GetImage(99, &entry), 0);
}

TEST_F(AtlasTest, TooLargeOrUnusableImagesGetNoId)
{
    const std::vector<uint8_t> line(4097 * 4, 0x7f);
    EXPECT_EQ(m_set.AddImage(4097, 1, 32, line.data()), 0);
    EXPECT_EQ(m_set.AddImage(0, 1, 32, line.data()), 0);
    EXPECT_EQ(m_set.AddImage(1, 1, 32, nullptr), 0);
    // A full-size image leaves no room for its border, and no page makes
    // a texture for it.
    EXPECT_EQ(m_set.AddImage(4096, 1, 32, std::vector<uint8_t>(4096 * 4).data()), 0);
    // Refused images use up no id. The last one fails because its borders would need 4096 + 2
    // texels.
    EXPECT_EQ(m_set.m_nNextId, 1);
    for (const auto& p : m_set.m_apPages) EXPECT_EQ(p->m_nTexID, 0u);
}

TEST_F(AtlasTest, BorderTexelsCopyTheImageEdges)
{
    // 3 x 2 pixels, 24 bits, so rows are not 4-byte aligned.
    const uint8_t rgb[] = {10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42, 50, 51, 52, 60, 61, 62};
    const std::vector<uint8_t> first = Numbered(5, 5);
    ASSERT_EQ(m_set.AddImage(5, 5, 32, first.data()), 1);
    // Each row is 9 bytes long. An upload assuming 4-byte alignment would step 12 bytes and read
    // the second row from the wrong place.
    ASSERT_EQ(m_set.AddImage(3, 2, 24, rgb), 2);
    const CTextureData& page = *m_set.m_apPages[0];
    const std::vector<uint8_t> texels = PagePixels(page.m_nTexID, page.m_nSize);
    const auto at = [&](int x, int y) {
        // Alpha is left out, as the 24-bit source has none. The readback is BGRA, so the first
        // source byte is expected as blue.
        const uint8_t* p = &texels[(static_cast<size_t>(y) * page.m_nSize + x) * 4];
        return std::vector<int>({p[0], p[1], p[2]});
    };
    const TextureAtlasCell& cell = page.m_pCells[1];
    // The 5 wide image fills columns 1 to 5. Column 6 is its right border and column 7 the new
    // image's left one, which puts the first pixel at 8.
    ASSERT_EQ(cell.x0, 8);
    ASSERT_EQ(cell.y0, 1);
    const std::vector<int> px[2][3] = {{{10, 11, 12}, {20, 21, 22}, {30, 31, 32}},
                                       {{40, 41, 42}, {50, 51, 52}, {60, 61, 62}}};
    // The loops run one texel past the image on each side, and clamping picks the nearest edge
    // pixel. Corners are included: (-1, -1) expects 10, 11, 12 and (3, 2) expects 60, 61, 62.
    for (int y = -1; y <= 2; ++y)
        for (int x = -1; x <= 3; ++x)
            EXPECT_EQ(at(cell.x0 + x, cell.y0 + y), px[std::clamp(y, 0, 1)][std::clamp(x, 0, 2)]) << x << "," << y;
    // The first image's right border sits beside the second's left one.
    EXPECT_EQ(at(6, 3), (std::vector<int>({4, 2, 200})));
    EXPECT_EQ(at(7, 1), (std::vector<int>({10, 11, 12})));
}

TEST_F(AtlasTest, RemovingTheLastImageStartsThePageOverAndIdsKeepGrowing)
{
    const std::vector<uint8_t> small = Numbered(16, 16);
    const int a = m_set.AddImage(16, 16, 32, small.data());
    CTextureData& page = *m_set.m_apPages[0];
    const GLuint nFirst = page.m_nTexID;
    const int b = m_set.AddImage(16, 16, 32, small.data());
    m_set.RemoveImage(a);
    EXPECT_EQ(page.m_nTexID, nFirst);       // b still lives there
    TextureAtlasEntry entry {};
    EXPECT_EQ(m_set.GetImage(a, &entry), 0);
    // With its last image gone the page deletes its texture and forgets its cells, so the next
    // image starts at column 1 again. The id counter is not reset: the new image gets 3, and an
    // old id can't come to mean another image.
    m_set.RemoveImage(b);
    EXPECT_EQ(page.m_nTexID, 0u);
    EXPECT_EQ(page.m_nCount, 0);
    EXPECT_FALSE(glIsTexture(nFirst));
    const int c = m_set.AddImage(16, 16, 32, small.data());
    EXPECT_EQ(c, 3);
    EXPECT_NE(page.m_nTexID, 0u);
    EXPECT_EQ(page.m_pCells[0].x0, 1);
    m_set.RemoveImage(0);                   // "none" frees nothing
    EXPECT_EQ(m_set.GetImage(c, &entry), 1);
}

TEST_F(AtlasTest, FullPagesPassTheImageOnToTheNextPage)
{
    const std::vector<uint8_t> one(4, 9);
    // The first page runs out of cells here. The next image goes to the second page and still gets
    // the next id, as ids belong to the set and not to a page.
    for (int i = 0; i < kAtlasCells; ++i) ASSERT_EQ(m_set.AddImage(1, 1, 32, one.data()), i + 1);
    EXPECT_EQ(m_set.AddImage(1, 1, 32, one.data()), kAtlasCells + 1);
    EXPECT_EQ(m_set.m_apPages[0]->m_nCount, kAtlasCells);
    EXPECT_EQ(m_set.m_apPages[1]->m_nCount, 1);
}

TEST_F(AtlasTest, FailedPageUploadsHalveTheSizeAndLeaveTheRingAsItWas)
{
    CGlErrorRing& ring = Lm3dGlErrorRing();
    const std::vector<uint8_t> small = Numbered(4, 4);
    struct {
        // Uploads fail for page sizes from nFailFrom upwards. With 2048, both 4096 and 2048 fail
        // and the page settles at 1024. With 1 no size works, leaving id 0 and size 0.
        int nFailFrom, nId, nSize;
    } const cases[] = {{4096, 1, 2048}, {2048, 1, 1024}, {1, 0, 0}};
    for (const auto& c : cases) {
        // A new set for each case, because a page keeps the size it settled on.
        CTextureDataSet set;
        ring.Record(GL_INVALID_ENUM);       // an earlier error stays
        const LM3D_GLERROR_LIST list = ring.GetList();
        // The list points into the live ring, so the counter and codes are copied before the
        // upload for comparison afterwards.
        const int nCounter = *list.pCounter;
        const std::vector<unsigned> codes(list.pCodes, list.pCodes + list.nCapacity);
        Lm3dSetAtlasUploadFailForTest(c.nFailFrom);
        EXPECT_EQ(set.AddImage(4, 4, 32, small.data()), c.nId) << c.nFailFrom;
        EXPECT_EQ(set.m_apPages[0]->m_nSize, c.nSize) << c.nFailFrom;
        EXPECT_EQ(*list.pCounter, nCounter) << c.nFailFrom;
        EXPECT_EQ(std::vector<unsigned>(list.pCodes, list.pCodes + list.nCapacity), codes) << c.nFailFrom;
        Lm3dSetAtlasUploadFailForTest(0);
        for (auto& p : set.m_apPages)
            if (p->m_nTexID) glDeleteTextures(1, &p->m_nTexID), p->m_nTexID = 0;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AtlasTest, FailedUploadsAndPagesLeftWithATextureAreLogged)
{
    lm3dtest::CTempFolder folder("atlaslog");
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    const auto logText = [&] {
        Lm3dDbgLog().Flush();
        std::string text;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path())) text += lm3dtest::ReadBytes(e.path());
        return text;
    };
    const std::vector<uint8_t> small = Numbered(4, 4);
    Lm3dSetAtlasUploadFailForTest(4096);
    // The image still gets id 1: the failed try at 4096 is logged, and the page is then made at a
    // smaller size.
    ASSERT_EQ(m_set.AddImage(4, 4, 32, small.data()), 1);
    // The separator is an ideographic space, 81 40 in the log's code page.
    EXPECT_NE(logText().find("##ERROR## CTextureData::MakeTexture() __glTexImage2D() glGetError():" +
                             std::to_string(GL_INVALID_VALUE) + "\x81\x40tex_max_size:4096"),
              std::string::npos);
    GLuint nLeft = 0;
    {
        CTextureDataSet set;
        ASSERT_EQ(set.AddImage(4, 4, 32, small.data()), 1);
        // The name is noted now because the page is gone once the scope ends, and the log line has
        // to contain it.
        nLeft = set.m_apPages[0]->m_nTexID;
    }
    EXPECT_NE(logText().find("##ERROR##  CTextureData::~CTextureData() mTexID:" + std::to_string(nLeft)),
              std::string::npos);
    // GL ignores names that no longer exist, so this delete is right whether or not the page freed
    // its texture.
    glDeleteTextures(1, &nLeft);
}
