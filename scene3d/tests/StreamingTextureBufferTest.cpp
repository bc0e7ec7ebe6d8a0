#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"

#include <gtest/gtest.h>

#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "Lm3dTestSupport.h"
#include "platform/DebugOutput.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

std::vector<uint8_t> Frame(int w, int h, uint8_t value)
{
    return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, value);
}

std::vector<uint8_t> TexturePixels(GLuint nTexture, int w, int h)
{
    std::vector<uint8_t> v(static_cast<size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, v.data());
    return v;
}

std::vector<int> Keys(const CStreamingTextureBuffer& buffer)
{
    std::vector<int> keys;
    for (const StreamFrameSlot& slot : buffer.m_slots)
        if (slot.nKey >= 0) keys.push_back(slot.nKey);
    std::sort(keys.begin(), keys.end());
    return keys;
}

class StreamBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
        m_buffer.SetFrameSize(4, 4);
        m_buffer.CreateTexture();
    }
    void TearDown() override { m_buffer.Reset(); }
    void Push(std::initializer_list<int> keys)
    {
        for (int k : keys) ASSERT_EQ(m_buffer.PushFrame(Frame(4, 4, static_cast<uint8_t>(k)).data(), k, 100 + k), 1);
    }
    CKwGLTestContext m_gl {8, 8};
    CStreamingTextureBuffer m_buffer;
};

} // namespace

TEST(Lm3dStreamBuffer, SeventeenthPushIsRefused)
{
    CStreamingTextureBuffer buffer;
    buffer.SetFrameSize(2, 2);
    const std::vector<uint8_t> f = Frame(2, 2, 1);
    for (int k = 0; k < CStreamingTextureBuffer::kSlots; ++k) ASSERT_EQ(buffer.PushFrame(f.data(), k, k), 1);
    EXPECT_EQ(buffer.PushFrame(f.data(), 16, 16), 0);
    EXPECT_EQ(buffer.m_nLastPushedKey, 15);
    EXPECT_EQ(buffer.m_nNextSequence, 17);
    // The order array follows arrival.
    for (int i = 0; i < CStreamingTextureBuffer::kSlots; ++i) EXPECT_EQ(buffer.m_order[i], i);
    // A frame size without area leaves the slots without pixels, and a push
    // copies nothing.
    buffer.Reset();
    buffer.SetFrameSize(0, 5);
    EXPECT_EQ(buffer.m_slots[0].pPixels, nullptr);
    EXPECT_EQ(buffer.PushFrame(f.data(), 1, 1), 1);
}

TEST_F(StreamBufferTest, AFrameUsedTwiceIsUploadedOnce)
{
    Push({1});
    const GLuint nTexture = m_buffer.UseFrame(1, 200);
    EXPECT_EQ(nTexture, m_buffer.m_nTexID);
    EXPECT_EQ(TexturePixels(nTexture, 4, 4), Frame(4, 4, 1));
    const int nSlot = m_buffer.FindSlot(1);
    ASSERT_GE(nSlot, 0);
    EXPECT_EQ(m_buffer.m_slots[nSlot].nState, 1);
    std::fill(m_buffer.m_slots[nSlot].pPixels, m_buffer.m_slots[nSlot].pPixels + 64, 0x77);
    m_buffer.UseFrame(1, 201);
    EXPECT_EQ(TexturePixels(nTexture, 4, 4), Frame(4, 4, 1));
}

TEST_F(StreamBufferTest, UsingAFrameDropsTheFramesThatArrivedBeforeIt)
{
    Push({1, 2, 3});
    m_buffer.UseFrame(3, 200);
    EXPECT_EQ(Keys(m_buffer), (std::vector<int> {3}));
    EXPECT_EQ(TexturePixels(m_buffer.m_nTexID, 4, 4), Frame(4, 4, 3));
}

TEST_F(StreamBufferTest, AMissKeepsTheTextureAndDropsFramesOlderThanTheLastShown)
{
    Push({1, 2});
    m_buffer.UseFrame(2, 200);
    Push({3, 4});
    m_buffer.UseFrame(3, 201);
    EXPECT_EQ(Keys(m_buffer), (std::vector<int> {2, 3, 4}));
    EXPECT_EQ(m_buffer.UseFrame(9, 333), m_buffer.m_nTexID);
    EXPECT_EQ(Keys(m_buffer), (std::vector<int> {3, 4}));
    EXPECT_EQ(m_buffer.m_nRequestTime, 333);
    EXPECT_EQ(m_buffer.m_nLastPushedKey, -1);
    EXPECT_EQ(m_buffer.m_slots[m_buffer.FindSlot(3)].nState, 2);
    EXPECT_EQ(TexturePixels(m_buffer.m_nTexID, 4, 4), Frame(4, 4, 3));
}

TEST_F(StreamBufferTest, StatesAgeAndAPruneWithNoneShownDropsEverything)
{
    std::vector<std::string> lines;
    KwSetDebugOutputSink([&](const std::string& s) { lines.push_back(s); });
    Push({1, 2});
    const int a = m_buffer.FindSlot(1), b = m_buffer.FindSlot(2);
    m_buffer.MarkFrameStates(a, 0);
    EXPECT_EQ(m_buffer.m_slots[a].nState, 3);
    m_buffer.MarkFrameStates(a, 1);           // uploaded now: nothing else ages
    EXPECT_EQ(m_buffer.m_slots[a].nState, 1);
    m_buffer.MarkFrameStates(b, 0);
    EXPECT_EQ(m_buffer.m_slots[a].nState, 2);
    EXPECT_EQ(m_buffer.m_slots[b].nState, 3);
    m_buffer.MarkFrameStates(-1, 1);
    EXPECT_EQ(m_buffer.m_slots[a].nState, 0);
    EXPECT_EQ(m_buffer.m_slots[b].nState, 4);
    m_buffer.MarkFrameStates(-1, 1);
    EXPECT_TRUE(lines.empty());
    m_buffer.PruneFrames();
    KwSetDebugOutputSink({});
    EXPECT_EQ(lines, (std::vector<std::string> {"all delete\n"}));
    EXPECT_TRUE(Keys(m_buffer).empty());
    EXPECT_EQ(m_buffer.m_slots[a].nSequence, -1);
}

TEST(Lm3dStreamBuffer, OnlyATextureLeftAtDestructionIsLogged)
{
    CKwGLTestContext gl(4, 4);
    ASSERT_TRUE(gl.IsValid());
    lm3dtest::CTempFolder folder("streamlog");
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    const auto logText = [&] {
        std::string text;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path())) text += lm3dtest::ReadBytes(e.path());
        return text;
    };
    {
        CStreamingTextureBuffer buffer;
        buffer.SetFrameSize(2, 2);
        buffer.CreateTexture();
        buffer.Reset();
        EXPECT_EQ(buffer.m_nTexID, 0u);
    }
    EXPECT_EQ(logText(), "");
    GLuint nLeft = 0;
    {
        CStreamingTextureBuffer buffer;
        buffer.SetFrameSize(2, 2);
        buffer.CreateTexture();
        nLeft = buffer.m_nTexID;
        ASSERT_NE(nLeft, 0u);
    }
    EXPECT_NE(logText().find("##ERROR##  CStreamingTextureBuffer::~CStreamingTextureBuffer() mTexID:" +
                             std::to_string(nLeft)),
              std::string::npos);
    EXPECT_FALSE(glIsTexture(nLeft));
}

// The producer fills every frame with its key; each frame the GL thread
// asks for once a slot holds it must be the one shown, whole. A frame
// published before its copy ends shows as mixed bytes; a walk of the order
// array while a push rewrites it, missing the slot, shows the frame before.
// The second size is copied past the caches, whose stores must be complete
// before the key is published.
TEST_F(StreamBufferTest, FramesPushedByAProducerThreadArriveWhole)
{
    constexpr int kFrames = 300;
    const struct {
        int w, h;
    } sizes[] = {{64, 32}, {520, 512}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        const int kW = size.w, kH = size.h;
        m_buffer.Reset();
        m_buffer.SetFrameSize(kW, kH);
        m_buffer.CreateTexture();
        std::atomic<bool> bStop {false};
        std::latch start(2);
        std::thread producer([&] {
            start.arrive_and_wait();
            for (int k = 0; k < kFrames && !bStop;) {
                const std::vector<uint8_t> f = Frame(kW, kH, static_cast<uint8_t>(k));
                if (m_buffer.PushFrame(f.data(), k, k + 1)) ++k;
                else std::this_thread::yield();
            }
        });
        start.arrive_and_wait();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int nShown = 0, nTorn = 0;
        for (int k = 0; k < kFrames && std::chrono::steady_clock::now() < deadline;) {
            // A miss would drop frames the producer is not asked for again
            // here (the stream services fetch them anew); wait for a hit.
            if (m_buffer.FindSlot(k) < 0) {
                std::this_thread::yield();
                continue;
            }
            const GLuint nTexture = m_buffer.UseFrame(k, k + 1);
            const std::vector<uint8_t> got = TexturePixels(nTexture, kW, kH);
            if (got != Frame(kW, kH, static_cast<uint8_t>(k))) ++nTorn;
            ++nShown;
            ++k;
        }
        bStop = true;
        producer.join();
        EXPECT_EQ(nShown, kFrames);
        EXPECT_EQ(nTorn, 0);
    }
}

// A producer may take a slot the moment a prune frees it. The frame it
// pushes there must keep its own place in the arrival order: one left
// with the freed slot's mark would count as older than every frame shown
// and be dropped by the next prune before it was ever asked for.
TEST_F(StreamBufferTest, AFramePushedIntoASlotAsItIsFreedIsKept)
{
    static int s_nPushes;
    s_nPushes = 0;
    Push({1, 2, 3});
    Lm3dSetStreamSlotFreedProbeForTest([](CStreamingTextureBuffer* pBuffer, int) {
        if (s_nPushes++ == 0) { ASSERT_EQ(pBuffer->PushFrame(Frame(4, 4, 9).data(), 9, 109), 1); }
    });
    m_buffer.UseFrame(3, 200);
    Lm3dSetStreamSlotFreedProbeForTest(nullptr);
    ASSERT_EQ(s_nPushes, 2);
    EXPECT_EQ(Keys(m_buffer), (std::vector<int> {3, 9}));
    const int n9 = m_buffer.FindSlot(9), n3 = m_buffer.FindSlot(3);
    ASSERT_GE(n9, 0);
    EXPECT_GT(m_buffer.m_slots[n9].nSequence, m_buffer.m_slots[n3].nSequence);
    // Shown once more, and again after a miss: the newer frame stays, and
    // is the next one shown.
    m_buffer.UseFrame(3, 201);
    m_buffer.UseFrame(5, 202);
    EXPECT_EQ(Keys(m_buffer), (std::vector<int> {3, 9}));
    EXPECT_EQ(TexturePixels(m_buffer.UseFrame(9, 203), 4, 4), Frame(4, 4, 9));
}

// Every byte of a frame reaches the texture, whatever the frame's size and
// the alignment of the caller's pixels: small frames, and large ones whose
// copy runs in blocks with a head and a tail of their own.
TEST_F(StreamBufferTest, APushedFrameReachesTheTextureByteForByte)
{
    const struct {
        int w, h;
        size_t nOffset;
    } cases[] = {{3, 5, 0}, {3, 5, 1}, {517, 509, 0}, {517, 509, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " +" + std::to_string(c.nOffset));
        const size_t nBytes = static_cast<size_t>(c.w) * c.h * 4;
        std::vector<uint8_t> source(nBytes + c.nOffset);
        for (size_t i = 0; i < nBytes; ++i) source[c.nOffset + i] = static_cast<uint8_t>(i * 131 + (i >> 9));
        CStreamingTextureBuffer buffer;
        buffer.SetFrameSize(c.w, c.h);
        buffer.CreateTexture();
        ASSERT_EQ(buffer.PushFrame(source.data() + c.nOffset, 1, 1), 1);
        const std::vector<uint8_t> got = TexturePixels(buffer.UseFrame(1, 1), c.w, c.h);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin() + c.nOffset));
        buffer.Reset();
    }
}

// A buffer reset while it showed a frame starts over: the first frame of
// the next stream is uploaded although it lands in the slot that was
// current, and older frames are pruned as usual.
TEST_F(StreamBufferTest, AfterAResetTheFirstFrameIsUploaded)
{
    Push({1, 2});
    m_buffer.UseFrame(1, 1);
    m_buffer.UseFrame(2, 2);
    m_buffer.Reset();
    m_buffer.SetFrameSize(4, 4);
    m_buffer.CreateTexture();
    Push({7, 8, 9});
    EXPECT_EQ(TexturePixels(m_buffer.UseFrame(8, 8), 4, 4), Frame(4, 4, 8));
    EXPECT_EQ(Keys(m_buffer), (std::vector<int> {8, 9}));
}
