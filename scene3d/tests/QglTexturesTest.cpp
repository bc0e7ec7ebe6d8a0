// The rendering controller's textures: the DDS reader against hostile
// headers and its uploads by kind, image files by name with the
// power-of-two rules, the video-input names, screen quads and sprites,
// copies and sub-texture transfers. Images are written by the image
// loader's own writer; GL state is read back from Mesa.
#include "scene3d/QGLSys4_6_64/render/QglDds.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglEffect.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/render/QglTextures.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/tests/ZilTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t o, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[o + size_t(i)] = uint8_t(v >> (8 * i));
}

// A DDS header as a writer of the format lays it out; the levels follow.
struct CDdsSpec {
    uint32_t nWidth = 4, nHeight = 4, nDepth = 0, nMips = 0;
    const char* pszFourCC = nullptr;     // else 32-bit BGRA
    uint32_t nCaps2 = 0;
    uint32_t nBits = 32, nRed = 0xFF0000, nBlue = 0xFF, nPfFlags = 0x41;
};

Bytes DdsHeader(const CDdsSpec& s)
{
    Bytes b(128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    Put32(b, 4, 124);
    Put32(b, 8, 0x1007 | (s.nMips ? 0x20000u : 0u) | (s.nDepth ? 0x800000u : 0u));
    Put32(b, 12, s.nHeight);
    Put32(b, 16, s.nWidth);
    Put32(b, 24, s.nDepth);
    Put32(b, 28, s.nMips);
    Put32(b, 76, 32);
    if (s.pszFourCC) {
        Put32(b, 80, 4);
        std::memcpy(&b[84], s.pszFourCC, 4);
    } else {
        Put32(b, 80, s.nPfFlags);
        Put32(b, 88, s.nBits);
        Put32(b, 92, s.nRed);
        Put32(b, 96, 0xFF00);
        Put32(b, 100, s.nBlue);
        Put32(b, 104, 0xFF000000u);
    }
    Put32(b, 108, 0x1000);
    Put32(b, 112, s.nCaps2);
    return b;
}

Bytes Dds(const CDdsSpec& s, size_t nPayload)
{
    Bytes b = DdsHeader(s);
    b.resize(b.size() + nPayload, 0x5A);
    return b;
}

GLint LevelValue(GLenum nTarget, GLenum nName)
{
    GLint n = 0;
    glGetTexLevelParameteriv(nTarget, 0, nName, &n);
    return n;
}

// A w x h picture saved as Targa by the image loader's writer: pixel
// (x, y) is red 100, green y, blue x, opaque.
std::string WriteTarga(const ziltest::CZilFolder& dir, const std::string& strName, int w, int h)
{
    ziltest::CImagePtr p(zilCreateImage(w, h, ZIL_FORMAT_BGRA));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) zilSetPixel(p.get(), x, y, 100, uint8_t(y), uint8_t(x), 255);
    const std::string strPath = dir.File(strName);
    EXPECT_GE(zilSaveToTARGA(p.get(), strPath.c_str()), 0);
    return strPath;
}

class QglTexturesTest : public qgltest::CQglRootFixture {
protected:
    QglTexturesTest() : m_gl(64, 64), m_files("qgl-textures")
    {
        p = static_cast<CqglRendCtrl*>(qglGetRender());
        p->m_nPixelFormat = GL_BGRA;
        QglSetNonPowerOfTwoForTest(1);
    }
    ~QglTexturesTest() override
    {
        QglSetNonPowerOfTwoForTest(0);
        qglDeleteRender(p);
    }
    CKwGLTestContext m_gl;
    ziltest::CZilFolder m_files;
    CqglRendCtrl* p = nullptr;
};

} // namespace

TEST(QglDds, HostileHeadersAreRefusedBeforeAnyLevelIsNamed)
{
    const auto Bgra = [](uint32_t w, uint32_t h) { CDdsSpec s; s.nWidth = w; s.nHeight = h; return s; };
    CDdsSpec dxt1 = Bgra(8, 8);
    dxt1.pszFourCC = "DXT1";
    CDdsSpec mips = dxt1;
    mips.nMips = 4;                                  // 8x8, 4x4, 2x2, 1x1: one block each below 8x8
    CDdsSpec tooMany = dxt1;
    tooMany.nMips = 5;
    CDdsSpec cube = Bgra(4, 4);
    cube.nCaps2 = 0xFE00;
    CDdsSpec halfCube = cube;
    halfCube.nCaps2 = 0x200 | 0x400 | 0x800;
    CDdsSpec huge = Bgra(16384, 16384);
    CDdsSpec wide = Bgra(16385, 1);
    CDdsSpec zero = Bgra(0, 4);
    CDdsSpec volume = Bgra(2, 2);
    volume.nDepth = 3;
    volume.nCaps2 = 0x200000;
    CDdsSpec rgb16 = Bgra(2, 2);
    rgb16.nBits = 16;
    CDdsSpec dxt2 = dxt1;
    dxt2.pszFourCC = "DXT2";
    Bytes badMagic = Dds(Bgra(1, 1), 4);
    badMagic[0] = 'X';
    Bytes badSize = Dds(Bgra(1, 1), 4);
    Put32(badSize, 4, 100);
    const struct { const char* what; Bytes bytes; bool bOk; int nFaces, nLevels; size_t nLastEnd; } cases[] = {
        {"4x4 BGRA", Dds(Bgra(4, 4), 64), true, 1, 1, 192},
        {"one byte short", Dds(Bgra(4, 4), 63), false, 0, 0, 0},
        {"header only", DdsHeader(Bgra(4, 4)), false, 0, 0, 0},
        {"shorter than a header", Bytes(100, 0), false, 0, 0, 0},
        {"bad magic", badMagic, false, 0, 0, 0},
        {"header size not 124", badSize, false, 0, 0, 0},
        {"DXT1 mip chain", Dds(mips, 32 + 8 + 8 + 8), true, 1, 4, 128 + 56},
        {"more mips than the size has", Dds(tooMany, 1000), false, 0, 0, 0},
        {"cube map, six faces", Dds(cube, 6 * 64), true, 6, 1, 128 + 384},
        {"cube map, five faces of bytes", Dds(cube, 5 * 64), false, 0, 0, 0},
        {"cube map naming three faces", Dds(halfCube, 6 * 64), false, 0, 0, 0},
        {"a gigabyte claimed by a small file", Dds(huge, 64), false, 0, 0, 0},
        {"wider than the limit", Dds(wide, 1 << 16), false, 0, 0, 0},
        {"zero width", Dds(zero, 64), false, 0, 0, 0},
        {"volume of three slices", Dds(volume, 48), true, 1, 1, 176},
        {"16-bit pixels", Dds(rgb16, 64), false, 0, 0, 0},
        {"unknown FourCC", Dds(dxt2, 64), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CqglDdsFile dds;
        std::string strError;
        ASSERT_EQ(QglParseDds(c.bytes.data(), c.bytes.size(), &dds, &strError), c.bOk) << strError;
        if (!c.bOk) {
            EXPECT_FALSE(strError.empty());
            continue;
        }
        ASSERT_EQ(int(dds.faces.size()), c.nFaces);
        ASSERT_EQ(int(dds.faces.back().size()), c.nLevels);
        const CqglDdsLevel& last = dds.faces.back().back();
        EXPECT_EQ(last.nOffset + last.nSize, c.nLastEnd);
    }
}

TEST_F(QglTexturesTest, DdsFilesBecomeTexturesOfTheirKind)
{
    ASSERT_TRUE(m_gl.IsValid());
    CDdsSpec rect;
    rect.nWidth = 256;
    rect.nHeight = 128;
    CDdsSpec square = rect;
    square.nHeight = 256;
    CDdsSpec line = rect;
    line.nHeight = 1;
    CDdsSpec cube;
    cube.nWidth = cube.nHeight = 8;
    cube.pszFourCC = "DXT1";
    cube.nCaps2 = 0xFE00;
    const struct { const char* what; Bytes bytes; GLenum nTarget; GLenum nBinding; int w, h; } cases[] = {
        {"256 x 128", Dds(rect, 256 * 128 * 4), GL_TEXTURE_RECTANGLE, GL_TEXTURE_BINDING_RECTANGLE, 256, 128},
        {"256 x 256", Dds(square, 256 * 256 * 4), GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, 256, 256},
        {"256 x 1", Dds(line, 256 * 4), GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D, 256, 1},
        {"DXT1 cube map", Dds(cube, 6 * 32), GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strPath = m_files.Write("t.dds", c.bytes);
        while (glGetError() != GL_NO_ERROR) {}
        const int nTexture = QglLoadDdsTexture(strPath.c_str());
        ASSERT_GT(nTexture, 0);
        EXPECT_EQ(QglLastDdsTargetForTest(), c.nTarget);
        GLint nBound = 0;
        glGetIntegerv(c.nBinding, &nBound);
        EXPECT_EQ(nBound, nTexture);
        const GLenum nLevelTarget = c.nTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_NEGATIVE_Z : c.nTarget;
        EXPECT_EQ(LevelValue(nLevelTarget, GL_TEXTURE_WIDTH), c.w);
        EXPECT_EQ(LevelValue(nLevelTarget, GL_TEXTURE_HEIGHT), c.h);
        if (c.nTarget == GL_TEXTURE_CUBE_MAP) {
            EXPECT_EQ(LevelValue(nLevelTarget, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GLuint n = GLuint(nTexture);
        glDeleteTextures(1, &n);
    }
}

TEST_F(QglTexturesTest, AnUnreadableOrMissingDdsFileAnswersMinusOne)
{
    const std::string strPath = m_files.Write("bad.dds", Dds(CDdsSpec {}, 10));
    QGL_FX_EFFECT fx {};
    EXPECT_EQ(LoadDDSTexture(&fx, strPath.c_str()), -1);         // no message scene: nothing said
    EXPECT_EQ(QglLoadDdsTexture(m_files.File("missing.dds").c_str()), -1);
}

TEST_F(QglTexturesTest, EffectImagesTakeTheNearestPowerOfTwoUpTo1024)
{
    ASSERT_TRUE(m_gl.IsValid());
    const struct { const char* what; int w, h, tw, th; } cases[] = {
        {"640 x 480 stretched", 640, 480, 512, 512},
        {"1920 x 1080 capped", 1920, 1080, 1024, 1024},
        {"2 x 2 read as it is", 2, 2, 2, 2},
        {"3 x 767", 3, 767, 4, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strPath = WriteTarga(m_files, "e.tga", c.w, c.h);
        const GLuint nTexture = LoadEffectImage(strPath.c_str());
        ASSERT_NE(nTexture, 0u);
        EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), c.tw);
        EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_HEIGHT), c.th);
        GLint nMax = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &nMax);
        GLint nLastWidth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &nLastWidth);
        EXPECT_EQ(nLastWidth, c.tw / 2) << "mipmapped";
        if (c.w == 2) {
            std::vector<uint8_t> px(16);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
            EXPECT_EQ(px, (std::vector<uint8_t> {0, 0, 100, 255, 1, 0, 100, 255, 0, 1, 100, 255, 1, 1, 100, 255}));
        }
        glDeleteTextures(1, &nTexture);
    }
    const struct { const char* path; GLuint n; } fixed[] = {
        {"c:\\fx\\VideoInput1.tga", 1}, {"videoinput2.png", 2}, {"x/Texture_Renderer.bmp", 3},
        {"nothing.mov", 0}, {"videoinput3.tga", 0},
    };
    const int nReads = QglImageReadsForTest();
    for (const auto& f : fixed) EXPECT_EQ(LoadEffectImage(f.path), f.n) << f.path;
    EXPECT_EQ(QglImageReadsForTest(), nReads + 1) << "only videoinput3.tga is a file";
}

TEST_F(QglTexturesTest, SceneImagesByNameVideoInputsFilesAndRounding)
{
    ASSERT_TRUE(m_gl.IsValid());
    p->m_videoInputChannels[2] = 7;      // the table decides a name's channel
    const int nReads = QglImageReadsForTest();
    const struct { const char* path; int nResult; } names[] = {
        {"D:\\images\\VIDEOINPUT3.BMP", 7}, {"Vin3", 7}, {"aux16.png", 16}, {"texture_renderer", 17},
        {"vin17.png", -1}, {"videoinput17.png", -1}, {"clip.mov", -1},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.path);
        CqglImage* pImage = new CqglImage();
        EXPECT_EQ(LoadImageByName(pImage, GL_BGRA, GL_TEXTURE_2D, n.path), n.nResult);
        EXPECT_EQ(pImage->m_nVideoInput, n.nResult > 0 ? n.nResult : 0);
        EXPECT_EQ(pImage->m_nTexture, 0u);
        pImage->Release();
    }
    EXPECT_EQ(QglImageReadsForTest(), nReads + 2) << "vin17.png and videoinput17.png are files";

    QglSetNonPowerOfTwoForTest(0);
    const struct { const char* what; int w, h, tw, th; uint32_t nFormat; } sizes[] = {
        {"720 x 486", 720, 486, 512, 512, GL_BGRA},
        {"1920 x 1080", 1920, 1080, 2048, 1024, GL_BGRA},
        {"5 x 3, 3-byte rows", 5, 3, 4, 4, GL_RGB},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.what);
        const std::string strPath = WriteTarga(m_files, "s.tga", s.w, s.h);
        CqglImage* pImage = new CqglImage();
        const int nTexture = LoadImageByName(pImage, s.nFormat, GL_TEXTURE_2D, strPath.c_str());
        ASSERT_GT(nTexture, 0);
        EXPECT_EQ(pImage->m_nTexture, GLuint(nTexture));
        EXPECT_EQ(pImage->m_nWidth, s.tw);
        EXPECT_EQ(pImage->m_nHeight, s.th);
        EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), s.tw);
        EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_HEIGHT), s.th);
        EXPECT_EQ(pImage->m_nPixelFormat, s.nFormat);
        EXPECT_EQ(pImage->BindImage(0, 0, 0), nTexture);
        pImage->Release();
    }
    QglSetNonPowerOfTwoForTest(1);
    {
        const std::string strPath = WriteTarga(m_files, "n.tga", 5, 3);
        CqglImage* pImage = new CqglImage();
        ASSERT_GT(LoadImageByName(pImage, GL_RGB, GL_TEXTURE_2D, strPath.c_str()), 0);
        EXPECT_EQ(pImage->m_nWidth, 5) << "non-power-of-two sizes are kept";
        std::vector<uint8_t> px(5 * 3 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // Pixel (4, 2): rows of 15 bytes were uploaded without padding.
        EXPECT_EQ(px[(2 * 5 + 4) * 3 + 0], 100);
        EXPECT_EQ(px[(2 * 5 + 4) * 3 + 1], 2);
        EXPECT_EQ(px[(2 * 5 + 4) * 3 + 2], 4);
        pImage->Release();
    }
    CqglImage* pImage = new CqglImage();
    EXPECT_EQ(LoadMipmappedImage(pImage, GL_BGRA, GL_TEXTURE_2D, "vin1"), -1);
    const std::string strPath = WriteTarga(m_files, "m.tga", 8, 4);
    ASSERT_GT(LoadMipmappedImage(pImage, GL_BGRA, GL_TEXTURE_2D, strPath.c_str()), 0);
    EXPECT_EQ(pImage->m_bMipmap, 1);
    pImage->BindImage(0, 0, 0);
    GLint nMin = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
    EXPECT_EQ(nMin, GL_NEAREST_MIPMAP_LINEAR);
    pImage->Release();
}

TEST_F(QglTexturesTest, BlankTexturesAndTheImageOperations)
{
    ASSERT_TRUE(m_gl.IsValid());
    QglSetNonPowerOfTwoForTest(0);
    CqglImage* pImage = new CqglImage();
    const int nTexture = CreateBlankTexture(pImage, GL_RGB, 100, 20, GL_TEXTURE_2D, 0);
    EXPECT_EQ(pImage->m_nWidth, 128);
    EXPECT_EQ(pImage->m_nHeight, 16);
    EXPECT_EQ(pImage->m_bKeep, 1) << "the keep flag is the inverse of the argument";
    EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(pImage->BindImage(0, 0, 0), nTexture);
    EXPECT_EQ(pImage->SetVideoInputChannel(0), -1);
    EXPECT_EQ(pImage->m_nVideoInput, 0);
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    pImage->SetTextureMatrix(m);
    float out[16] = {};
    pImage->GetTextureMatrix(out);
    EXPECT_EQ(0, std::memcmp(out, m, sizeof m));
    // Channel 17 has no plug-in: its number is the texture bound.
    EXPECT_EQ(pImage->SetVideoInputChannel(17), 17);
    EXPECT_EQ(pImage->BindImage(0, 0, 0), 17);
    pImage->Release();
    CqglImage* pKeep = new CqglImage();
    CreateBlankTexture(pKeep, GL_BGRA, 4, 4, GL_TEXTURE_2D, 1);
    EXPECT_EQ(pKeep->m_bKeep, 0);
    pKeep->Release();
}

TEST_F(QglTexturesTest, ScreenQuadTexturesAndCoordinates)
{
    ASSERT_TRUE(m_gl.IsValid());
    QGL_SCREEN_QUAD* pQuad = p->CreateScreenQuad(720, 486, 2);
    ASSERT_NE(pQuad, nullptr);
    EXPECT_EQ(pQuad->nFormat, GLenum(GL_BGRA));
    EXPECT_EQ(pQuad->nWidth, 1024);
    EXPECT_EQ(pQuad->nHeight, 512);
    glBindTexture(GL_TEXTURE_2D, pQuad->nTexture);
    EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 1024);
    EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_HEIGHT), 512);
    // The list's vertices as GL sees them, through feedback: texture
    // coordinates (0, 0) at the top left to (720/1024, 486/512).
    std::vector<GLfloat> feedback(256);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_3D_COLOR_TEXTURE, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(pQuad->nList);
    const GLint nValues = glRenderMode(GL_RENDER);
    ASSERT_GT(nValues, 0);
    float fMaxS = 0, fMaxT = 0;
    for (GLint i = 0; i < nValues;) {
        const int nToken = int(feedback[size_t(i++)]);
        if (nToken != GL_POLYGON_TOKEN) break;
        const int nVertices = int(feedback[size_t(i++)]);
        for (int v = 0; v < nVertices; ++v, i += 11) {
            // x, y, z, r, g, b, a, s, t, r, q
            fMaxS = std::max(fMaxS, feedback[size_t(i + 7)]);
            fMaxT = std::max(fMaxT, feedback[size_t(i + 8)]);
            const float x = feedback[size_t(i)], y = feedback[size_t(i + 1)];
            const float s = feedback[size_t(i + 7)], t = feedback[size_t(i + 8)];
            if (x < 1 && y > 63) {
                EXPECT_TRUE(s == 0 && t == 0) << "top left";
            }
        }
    }
    EXPECT_FLOAT_EQ(fMaxS, 0.703125f);
    EXPECT_FLOAT_EQ(fMaxT, 0.94921875f);
    QGL_SCREEN_QUAD* pTooWide = p->CreateScreenQuad(2049, 16, 0);
    ASSERT_NE(pTooWide, nullptr);
    EXPECT_EQ(pTooWide->nTexture, 0u);
    EXPECT_EQ(pTooWide->nList, 0u);
    for (QGL_SCREEN_QUAD* q : {pQuad, pTooWide}) {
        if (q->nTexture) glDeleteTextures(1, &q->nTexture);
        if (q->nList) glDeleteLists(q->nList, 1);
        delete[] q->pPixels;
        delete q;
    }

    const uint8_t rgba[3 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    QGL_SPRITE* pSprite = p->CreateSprite(3, 2, rgba, 0);
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->pPixels, nullptr);
    EXPECT_EQ(pSprite->fScaleX, 1.0f);
    glBindTexture(GL_TEXTURE_2D, pSprite->nTexture);
    EXPECT_EQ(LevelValue(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 4);
    std::vector<uint8_t> px(4 * 2 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_EQ(px[4 * 4 + 0], 13) << "row 1 starts at texel 4 of the 4-wide texture";
    glDeleteTextures(1, &pSprite->nTexture);
    glDeleteLists(pSprite->nList, 1);
    delete pSprite;
}

TEST_F(QglTexturesTest, SubTextureTransferCopiesAndImagesFromFiles)
{
    ASSERT_TRUE(m_gl.IsValid());
    const std::string strPath = WriteTarga(m_files, "i.tga", 4, 4);
    QGL_IMAGE_ENTRY* pEntry = p->CreateImageFromFile(strPath.c_str());
    ASSERT_NE(pEntry, nullptr);
    ASSERT_NE(pEntry->pImage, nullptr);
    std::snprintf(pEntry->szName, sizeof pEntry->szName, "pic");
    auto Texel = [&](QGL_IMAGE_ENTRY* e, int x, int y) {
        std::vector<uint8_t> px(size_t(e->pImage->m_nWidth) * size_t(e->pImage->m_nHeight) * 4);
        glBindTexture(GL_TEXTURE_2D, e->pImage->m_nTexture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
        const size_t i = (size_t(y) * size_t(e->pImage->m_nWidth) + size_t(x)) * 4;
        return std::vector<uint8_t>(px.begin() + long(i), px.begin() + long(i) + 4);
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    m_debugger.clear();
    EXPECT_EQ(p->TransferSubTexture(pEntry, white, -1, 0, 1, 1), -1);
    EXPECT_EQ(m_debugger, "* Subtexture transfer failed at \"pic\". (invalid offset:[-1,0])\n");
    EXPECT_EQ(Texel(pEntry, 0, 0), (std::vector<uint8_t> {0, 0, 100, 255})) << "nothing written";
    pEntry->nOffsetX = 1;
    pEntry->nOffsetY = 2;
    EXPECT_EQ(p->TransferSubTexture(pEntry, white, 1, 1, 1, 1), 0);
    EXPECT_EQ(Texel(pEntry, 2, 3), (std::vector<uint8_t> {255, 255, 255, 255})) << "at the offset";

    QGL_IMAGE_ENTRY* pCopy = p->CreateImageFromFile(WriteTarga(m_files, "j.tga", 2, 2).c_str());
    ASSERT_NE(pCopy, nullptr);
    pEntry->bAlias = 1;
    EXPECT_EQ(p->CopyImage(pCopy, pEntry), 0);
    EXPECT_EQ(pCopy->pImage->m_nWidth, 4);
    EXPECT_EQ(pCopy->bAlias, 1);
    EXPECT_NE(pCopy->pImage->m_nTexture, pEntry->pImage->m_nTexture);
    EXPECT_EQ(Texel(pCopy, 2, 3), (std::vector<uint8_t> {255, 255, 255, 255}));
    p->ReleaseImage(pCopy);
    p->ReleaseImage(pEntry);

    m_debugger.clear();
    EXPECT_EQ(p->CreateImageFromFile(m_files.File("none.png").c_str()), nullptr);
    EXPECT_EQ(m_debugger, "Cannot create image from " + m_files.File("none.png") + "\n");
}
