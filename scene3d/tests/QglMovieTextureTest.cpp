// Movie textures: an AVI written by FFmpeg from frames the test paints,
// read on the texture's reader thread into a power-of-two texture sampled
// from the frame's first to its last row and column, one request behind
// the binds, and closed while the reader is busy.
#include "scene3d/QGLSys4_6_64/render/QglMovieTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/tests/ZilTestSupport.h"

namespace {

constexpr int kW = 720, kH = 480, kFrames = 6;

// Frame n, pixel (x, y): red x mod 256, green y mod 256, blue 40 n;
// written losslessly.
std::string WriteMovie(const ziltest::CZilFolder& dir)
{
    ziltest::Bytes raw;
    raw.reserve(size_t(kW) * kH * 3 * kFrames);
    for (int n = 0; n < kFrames; ++n)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) raw.insert(raw.end(), {uint8_t(x), uint8_t(y), uint8_t(40 * n)});
    dir.Write("frames.rgb", raw);
    const bool bOk = dir.Ffmpeg({"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "720x480", "-framerate", "30",
                                 "-i", dir.File("frames.rgb"), "-c:v", "rawvideo", "-pix_fmt", "bgr24",
                                 dir.File("movie.avi")});
    EXPECT_TRUE(bOk);
    return dir.File("movie.avi");
}

// The reader's next buffer, with a bound: it decodes on its own thread.
bool WaitForDecode(const CqglMovieTexture& m, int nCount)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m.m_nDecodedForTest.load() < nCount) {
        if (std::chrono::steady_clock::now() > tEnd) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<uint8_t> TextureBgra(GLuint nTexture, int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

class QglMovieTextureTest : public ::testing::Test {
protected:
    QglMovieTextureTest() : m_gl(16, 16), m_dir("qgl-movie") { glGenTextures(1, &m_nTexture); }
    ~QglMovieTextureTest() override
    {
        glDeleteTextures(1, &m_nTexture);
        QglSetNonPowerOfTwoForTest(0);
    }
    // The test's movie into power-of-two sizes, its first frame decoded.
    bool OpenPowerOfTwo(CqglMovieTexture& movie)
    {
        QglSetNonPowerOfTwoForTest(0);
        return OpenMovieTexture(&movie, WriteMovie(m_dir).c_str()) == 0 && WaitForDecode(movie, 1);
    }
    CKwGLTestContext m_gl;
    ziltest::CZilFolder m_dir;
    GLuint m_nTexture = 0;
};

} // namespace

TEST_F(QglMovieTextureTest, PowerOfTwoTextureSampledEdgeToEdgeOneRequestBehind)
{
    ASSERT_TRUE(m_gl.IsValid());
    CqglMovieTexture movie(m_nTexture);
    ASSERT_TRUE(OpenPowerOfTwo(movie));             // frame 0, asked for by the open
    EXPECT_EQ(movie.m_nTextureWidth, 512);
    EXPECT_EQ(movie.m_nTextureHeight, 256);
    EXPECT_EQ(movie.m_bExactSize, 0);
    UpdateMovieTexture(&movie, 3);                  // shows 0, asks for 3
    auto px = TextureBgra(m_nTexture, 512, 256);
    auto At = [&](int x, int y) { return &px[(size_t(y) * 512 + size_t(x)) * 4]; };
    const struct { const char* what; int tx, ty, x, y; } samples[] = {
        {"first row and column", 0, 0, 0, 0},
        {"last row and column", 511, 255, 719, 479},
        {"last column of the first row", 511, 0, 719, 0},
        // Buffer row 100 is the bitmap's row 155 from the bottom:
        // 155 * 479 / 255 = 291, so the frame's row 479 - 291 = 188.
        {"a row between", 10, 100, 10 * 719 / 511, 188},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(At(s.tx, s.ty)[2], uint8_t(s.x));
        EXPECT_EQ(At(s.tx, s.ty)[1], uint8_t(s.y));
        EXPECT_EQ(At(s.tx, s.ty)[0], 0) << "frame 0";
    }
    ASSERT_TRUE(WaitForDecode(movie, 2));
    UpdateMovieTexture(&movie, 5);
    EXPECT_EQ(TextureBgra(m_nTexture, 512, 256)[0], 120) << "frame 3, asked for one bind before";
    ASSERT_TRUE(WaitForDecode(movie, 3));
    UpdateMovieTexture(&movie, 5);
    EXPECT_EQ(TextureBgra(m_nTexture, 512, 256)[0], 200) << "frame 5";
    CloseMovieTexture(&movie);
    CloseMovieTexture(&movie);                      // a second close finds nothing to do
}

// Requests can queue up behind a slow upload: the reader's next buffer
// may then be the one GL is reading. It waits for the upload to end
// rather than write under it.
TEST_F(QglMovieTextureTest, TheReaderNeverWritesTheBufferUnderUpload)
{
    ASSERT_TRUE(m_gl.IsValid());
    CqglMovieTexture movie(m_nTexture);
    ASSERT_TRUE(OpenPowerOfTwo(movie));
    bool bChecked = false;
    movie.m_fnDuringUploadForTest = [&] {
        movie.m_fnDuringUploadForTest = nullptr;
        const int nUploading = movie.m_nCurrent.load();
        const uint8_t nBlueBefore = movie.m_buffers[nUploading][0];
        movie.RequestForTest(2);                        // goes to the other buffer and flips
        ASSERT_TRUE(WaitForDecode(movie, 2));
        movie.RequestForTest(4);                        // would land on the one under upload
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!movie.m_bWaitingForUploadForTest && std::chrono::steady_clock::now() < tEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(movie.m_bWaitingForUploadForTest.load());
        EXPECT_EQ(movie.m_nDecodedForTest.load(), 2);
        EXPECT_EQ(movie.m_buffers[nUploading][0], nBlueBefore) << "frame 0 stays under the upload";
        bChecked = true;
    };
    UpdateMovieTexture(&movie, 4);
    EXPECT_TRUE(bChecked);
    ASSERT_TRUE(WaitForDecode(movie, 3)) << "the reader goes on once the upload ends";
    UpdateMovieTexture(&movie, 5);
    EXPECT_EQ(TextureBgra(m_nTexture, 512, 256)[0], 160) << "frame 4";
    CloseMovieTexture(&movie);
}

TEST_F(QglMovieTextureTest, ImagesOpenMoviesByExtensionAndCloseWhileTheReaderDecodes)
{
    ASSERT_TRUE(m_gl.IsValid());
    QglSetNonPowerOfTwoForTest(1);
    CqglImage* pImage = new CqglImage();
    const int nTexture = LoadImageByName(pImage, GL_BGRA, GL_TEXTURE_2D, WriteMovie(m_dir).c_str());
    ASSERT_GT(nTexture, 0);
    ASSERT_NE(pImage->m_pMovie, nullptr);
    EXPECT_EQ(pImage->m_pMovie->m_nTextureWidth, kW) << "non-power-of-two: the frame's size";
    EXPECT_EQ(pImage->m_pMovie->m_bExactSize, 1);
    ASSERT_TRUE(WaitForDecode(*pImage->m_pMovie, 1));
    EXPECT_EQ(pImage->BindImage(2.9f, 0, 0), 0);         // asks for frame 2
    ASSERT_TRUE(WaitForDecode(*pImage->m_pMovie, 2));
    pImage->BindImage(4, 0, 0);
    auto px = TextureBgra(GLuint(nTexture), kW, kH);
    EXPECT_EQ(px[0], 80) << "frame 2";
    EXPECT_EQ(px[(size_t(479) * kW + 719) * 4 + 1], uint8_t(479)) << "exact copy, top row first";
    // Frame 4 is being decoded now, or soon: the release waits for the
    // reader before anything it uses goes.
    pImage->Release();

    const struct { const char* what; const char* path; } refused[] = {
        {"no such movie", "missing.avi"},
        {"not a movie", "frames.rgb"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        CqglImage* p = new CqglImage();
        EXPECT_EQ(LoadImageByName(p, GL_BGRA, GL_TEXTURE_2D, m_dir.File(r.path).c_str()), -1);
        EXPECT_EQ(p->m_pMovie, nullptr);
        p->Release();
    }
}

TEST_F(QglMovieTextureTest, FramesBelowTwoByTwoAreRefused)
{
    ASSERT_TRUE(m_gl.IsValid());
    ziltest::Bytes raw(1 * 8 * 3 * 2, 7);
    m_dir.Write("thin.rgb", raw);
    ASSERT_TRUE(m_dir.Ffmpeg({"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "1x8", "-i", m_dir.File("thin.rgb"),
                              "-c:v", "rawvideo", "-pix_fmt", "bgr24", m_dir.File("thin.avi")}));
    CqglMovieTexture movie(m_nTexture);
    EXPECT_EQ(OpenMovieTexture(&movie, m_dir.File("thin.avi").c_str()), -1);
}
