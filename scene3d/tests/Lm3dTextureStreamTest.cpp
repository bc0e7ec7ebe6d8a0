// The stream services of texture channels: opening a movie or a file
// sequence, loading frames ahead into the streaming buffer, binding the
// frame a draw wants; and the frame rule they stream by.

#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/movie/MovieTexInterface.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/tests/ZilTestSupport.h"

namespace {

// A movie back-end whose frame i is filled with the byte i + 1.
class CFakeMovie : public CMovieTexInterface {
public:
    int Open(const char16_t* psz) override
    {
        strOpened = psz;
        ++nOpens;
        // Stores and returns the result in one step, so with bCanOpen at 0 the movie also stays
        // closed for IsOpened.
        return m_bOpened = bCanOpen;
    }
    void* GetFrame(int n) override
    {
        // Noted before the range check, so refused requests are listed too.
        frames.push_back(n);
        if (n < 0 || n >= nFrames) return nullptr;
        // The extra 1 keeps frame 0 apart from zeroed memory. The returned pointer is good only
        // until the next call, which refills the same vector.
        m_pixels.assign(size_t(nWidth) * nHeight * 4, uint8_t(n + 1));
        return m_pixels.data();
    }
    int Close() override { return !(m_bOpened = 0); }
    int GetFrameCount() override { return nFrames; }
    int GetWidth() override { return nWidth; }
    int GetHeight() override { return nHeight; }
    int IsOpened() override { return m_bOpened; }
    int GetFps() override { return nFps; }

    int bCanOpen = 1, nFrames = 5, nWidth = 4, nHeight = 2, nFps = 30, nOpens = 0;
    std::u16string strOpened;
    std::vector<int> frames;

private:
    int m_bOpened = 0;
    std::vector<uint8_t> m_pixels;
};

std::vector<int> Keys(const CStreamingTextureBuffer& buffer)
{
    std::vector<int> keys;
    // A negative key marks an empty slot. The keys are sorted because the tests care which frames
    // are held, not in which slot.
    for (const StreamFrameSlot& slot : buffer.m_slots)
        if (slot.nKey >= 0) keys.push_back(slot.nKey);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Owns everything a StreamRequest points to, so it must outlive each request made from it, and its
// path must not be resized meanwhile.
struct CStream {
    explicit CStream(int nKind, const char16_t* pszPath)
    {
        info.nDataKind = nKind;
        info.nBits = 32;
        std::u16string s(pszPath);
        path.assign(s.begin(), s.end());
        // Pads with zeros to at least kTexNameUnits; a longer path still gets its terminator.
        path.resize(std::max<size_t>(path.size() + 1, kTexNameUnits), 0);
    }
    StreamRequest Request()
    {
        return StreamRequest {&movie, &buffer, &info, path.data(), &time, &lock, 0, 0, 1.0f, 0, &errors, this};
    }
    TextureSourceInfo info {};
    std::vector<char16_t> path;
    CFakeMovie movie;
    CStreamingTextureBuffer buffer;
    TextureChannelTime time;
    std::mutex lock;
    CErrorRecoder errors;
};

std::u16string Func(CErrorRecoder& r, int i)
{
    char16_t sz[256] = {};
    r.GetFunc(i, sz, 256);
    return sz;
}

TEST(TextureFrameRule, StreamsByTheDocumentedExamples)
{
    // Worked through: position 25 at step 2 is image 12, which wraps within 10 to 2. With a delay
    // of 30, position 33 shows image 3. A limit of 5 holds image 4 and counts as finished at
    // position 7, but not yet at position 4. Played once, position 500 stays on image 9, the last.
    const struct { const char* what; int count, step, loop, end, limit, delay, pos, image, finished; } cases[] = {
        {"loops the range", 10, 2, 0, 10, 0, 0, 25, 2, 0},
        {"played once holds the last", 10, 1, 1, 0, 0, 0, 500, 9, 1},
        {"delay holds the first", 10, 1, 0, 0, 0, 30, 30, 0, 0},
        {"after the delay", 10, 1, 0, 0, 0, 30, 33, 3, 0},
        {"limit holds before it", 10, 1, 0, 0, 5, 0, 7, 4, 1},
        {"before the limit", 10, 1, 0, 0, 5, 0, 4, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextureSourceInfo info {};
        info.nCount = c.count, info.nStep = c.step, info.nLoopCount = c.loop, info.nEndFrame = c.end;
        info.nUnitLoopCount = c.limit, info.nStartDelay = c.delay;
        EXPECT_EQ(info.SelectFrame(c.pos, -1, 0, 1.0f, 0), c.image);
        EXPECT_EQ(info.IsFinished(c.pos, -1, 0, 1.0f, 0), c.finished);
    }
}

TEST(TextureStream, AMovieOpensOnceAndSizesTheBuffer)
{
    CStream s(kTexKindFile, u"/movies/clip.mov");
    StreamRequest r = s.Request();
    // An arbitrary value, so that the reset to 0 by the start can be seen.
    s.buffer.m_nRequestTime = 77;
    EXPECT_EQ(StartStreamSetTexture_Helper(&r, 0), 1);
    EXPECT_EQ(s.movie.strOpened, u"/movies/clip.mov");
    EXPECT_EQ(s.info.nCount, 5);
    EXPECT_EQ(s.info.nStep, 2) << "30 frames a second at 60 positions a second";
    EXPECT_EQ(s.buffer.m_nWidth, 4);
    EXPECT_EQ(s.buffer.m_nHeight, 2);
    EXPECT_EQ(s.buffer.m_nRequestTime, 0);
    EXPECT_EQ(s.buffer.m_nLastPushedKey, -1);
    // Open already: nothing happens.
    EXPECT_EQ(StartStreamSetTexture_Helper(&r, 0), 0);
    EXPECT_EQ(s.movie.nOpens, 1);
    EXPECT_EQ(s.errors.GetCount(), 0);
}

TEST(TextureStream, AMovieThatDoesNotOpenIsTriedTwiceAndRecorded)
{
    CStream s(kTexKindFile, u"/movies/missing.mov");
    s.movie.bCanOpen = 0;
    StreamRequest r = s.Request();
    EXPECT_EQ(StartStreamSetTexture_Helper(&r, 0), 0);
    // One call makes both attempts, yet only a single error is recorded for them.
    EXPECT_EQ(s.movie.nOpens, 2);
    ASSERT_EQ(s.errors.GetCount(), 1);
    EXPECT_EQ(s.errors.GetType(0), CErrorRecoder::kTypeRead);
    EXPECT_EQ(Func(s.errors, 0), u"StartStreamSetTexture_Helper");
}

TEST(TextureStream, MovieFramesFillTheBufferAheadOneAtATime)
{
    CStream s(kTexKindFile, u"/movies/clip.mov");
    StreamRequest r = s.Request();
    ASSERT_EQ(StartStreamSetTexture_Helper(&r, 0), 1);
    // Each call loads one frame, so three calls give frames 0, 1 and 2 although the request's
    // position never moves.
    for (int i = 0; i < 3; ++i) RunStreamSetTexture_Helper(&r, 1);
    EXPECT_EQ(Keys(s.buffer), (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(s.movie.frames, (std::vector<int> {0, 1, 2}));
    const int nSlot = s.buffer.FindSlot(2);
    ASSERT_GE(nSlot, 0);
    EXPECT_EQ(s.buffer.m_slots[nSlot].pPixels[0], 3);
}

TEST(TextureStream, AFullBufferReturnsAtOnce)
{
    CStream s(kTexKindFile, u"/movies/clip.mov");
    StreamRequest r = s.Request();
    ASSERT_EQ(StartStreamSetTexture_Helper(&r, 0), 1);
    std::vector<uint8_t> pixels(4 * 2 * 4);
    // The movie has only frames 0 to 4, so keys from 100 up cannot be mistaken for frames it
    // delivered.
    for (int k = 0; k < CStreamingTextureBuffer::kSlots; ++k) ASSERT_EQ(s.buffer.PushFrame(pixels.data(), 100 + k, 0), 1);
    s.movie.frames.clear();
    EXPECT_EQ(RunStreamSetTexture_Helper(&r, 1), 1);
    // The movie is not even asked for a frame when there is no slot to put it in.
    EXPECT_TRUE(s.movie.frames.empty());
}

TEST(TextureStream, AMovieOfAnotherSizeThanTheBufferIsNotCopied)
{
    CStream s(kTexKindFile, u"/movies/clip.mov");
    StreamRequest r = s.Request();
    ASSERT_EQ(StartStreamSetTexture_Helper(&r, 0), 1);
    // The start sized the buffer for 4 x 2 pixels, 32 bytes a frame. The movie now hands out 400 x
    // 2, or 3200 bytes, so the size has to be compared again for each frame before copying.
    s.movie.nWidth = 400;   // the movie changed under the buffer
    RunStreamSetTexture_Helper(&r, 1);
    EXPECT_TRUE(Keys(s.buffer).empty());
}

TEST(TextureStream, ANumberedSequenceStreamsInOrder)
{
    ziltest::CZilFolder folder("sequence");
    const char* colors[] = {"red", "lime", "blue"};
    for (int i = 0; i < 3; ++i) {
        char szName[32];
        // File numbers start at 1 while keys start at 0, so key 0 belongs to img001.png;
        // nFirstNumber below carries that shift.
        std::snprintf(szName, sizeof szName, "img%03d.png", i + 1);
        ASSERT_TRUE(folder.Ffmpeg({"-f", "lavfi", "-i", std::string("color=c=") + colors[i] + ":s=4x2", "-frames:v",
                                   "1", folder.File(szName)}));
    }
    const std::string strPattern = folder.File("img%03d.png");
    // Widening char by char suits an ASCII path only. The temporary string may go after this line
    // because CStream copies it.
    CStream s(kTexKindPattern, std::u16string(strPattern.begin(), strPattern.end()).c_str());
    s.info.nCount = 3;
    s.time.nFirstNumber = 1;
    StreamRequest r = s.Request();
    ASSERT_EQ(StartStreamSetTexture_Helper(&r, 0), 1);
    EXPECT_EQ(s.buffer.m_nWidth, 4);
    for (int i = 0; i < 3; ++i) RunStreamSetTexture_Helper(&r, 1);
    ASSERT_EQ(Keys(s.buffer), (std::vector<int> {0, 1, 2}));
    // The buffer holds B, G, R, A of what FFmpeg itself reads from each file.
    for (int i = 0; i < 3; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "img%03d.png", i + 1);
        const ziltest::Bytes rgba = folder.FfmpegRgba(szName);
        ASSERT_EQ(rgba.size(), 4u * 2 * 4);
        const uint8_t* p = s.buffer.m_slots[s.buffer.FindSlot(i)].pPixels;
        // FFmpeg gives R, G, B, so the first three bytes are compared in reverse; alpha is left
        // out.
        EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t> {rgba[2], rgba[1], rgba[0]})) << i;
    }
    EXPECT_EQ(s.errors.GetCount(), 0);

    // A missing file is tried twice and recorded with its path.
    s.info.nCount = 4;
    s.buffer.m_nRequestTime = 3;
    RunStreamSetTexture_Helper(&r, 0);
    ASSERT_EQ(s.errors.GetCount(), 1);
    EXPECT_EQ(Func(s.errors, 0), u"RunStreamSetTexture_Helper");
    char16_t szPath[300] = {};
    s.errors.GetPath(0, szPath, 300);
    // The error holds the path with the number filled in, not the pattern.
    EXPECT_EQ(CString(szPath).ToUtf8(), folder.File("img004.png"));
}

class BindFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: GL entry points can be loaded only with a context, and the frame size
        // has to be known before the texture is created.
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        m_buffer.SetFrameSize(4, 4);
        m_buffer.CreateTexture();
    }
    // Resets the buffer while the context still exists; m_gl is a member and goes only after
    // TearDown.
    void TearDown() override { m_buffer.Reset(); }
    std::vector<uint8_t> Texture()
    {
        std::vector<uint8_t> v(4 * 4 * 4);
        glBindTexture(GL_TEXTURE_2D, m_buffer.m_nTexID);
        // Read back as BGRA, the byte order of the slots, so the result compares directly with the
        // pushed bytes.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, v.data());
        return v;
    }
    CKwGLTestContext m_gl {8, 8};
    CStreamingTextureBuffer m_buffer;
    std::mutex m_loader;
};

TEST_F(BindFrameTest, UploadsAFrameOnceAndRecordsAMiss)
{
    const std::vector<uint8_t> seven(64, 7);
    ASSERT_EQ(m_buffer.PushFrame(seven.data(), 7, 14), 1);
    EXPECT_EQ(CStreamingTextureBuffer::BindFrame(&m_buffer, &m_loader, 7, 14, 0), 1);
    EXPECT_EQ(Texture(), seven);

    // Already current: the texture is not refilled from the slot.
    const int nSlot = m_buffer.FindSlot(7);
    // Changes the slot behind the texture's back: a second upload would show 9s, while skipping it
    // leaves the 7s.
    std::memset(m_buffer.m_slots[nSlot].pPixels, 9, 64);
    EXPECT_EQ(CStreamingTextureBuffer::BindFrame(&m_buffer, &m_loader, 7, 15, 0), 1);
    EXPECT_EQ(Texture(), seven);

    // Frame 8 was never pushed, so the bind fails and leaves its time, 40, as the request time,
    // with the last pushed key back at -1.
    EXPECT_EQ(CStreamingTextureBuffer::BindFrame(&m_buffer, &m_loader, 8, 40, 0), 0);
    EXPECT_EQ(m_buffer.m_nRequestTime, 40);
    EXPECT_EQ(m_buffer.m_nLastPushedKey, -1);
}

} // namespace
