// Image files read for textures: each kind the loader knows, as the
// format's own writer (FFmpeg) lays it out, and the kinds it refuses.
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"

#include "scene3d/tests/ZilTestSupport.h"

#include <atomic>
#include <latch>
#include <thread>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"

using namespace ziltest;

namespace {

// Red, green, blue and white, opaque, as R, G, B, A rows of two.
const Bytes s_rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// Collects the loader's debug traces as UTF-8, so a test can tell a quiet load from a refused one.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Lm3dSetDebugTraceForTest([this](const std::u16string& s) { m_traces.push_back(kw::Utf16ToUtf8(s)); });
    }
    // The hook captures this, and gtest destroys the fixture after each test, so it must not stay
    // installed.
    void TearDown() override { Lm3dSetDebugTraceForTest(nullptr); }
    std::vector<std::string> m_traces;
};

} // namespace

TEST_F(ImageFileTest, EachKnownKindLoadsAsBgra)
{
    CZilFolder dir("load-kinds");
    dir.Write("in.rgba", s_rgba);
    // Raw video has no header, so its pixel format and size stand before -i; each later option
    // group belongs to the output file that follows it. The one non-ASCII name tests the path
    // conversion.
    ASSERT_TRUE(dir.Ffmpeg({"-f", "rawvideo", "-pix_fmt", "rgba", "-s", "2x2", "-i", dir.File("in.rgba"),
                            "-frames:v", "1", "-pix_fmt", "bgra", dir.File("a.bmp"),
                            "-frames:v", "1", dir.File("a.gif"),
                            "-frames:v", "1", dir.File("a.jpg"),
                            "-frames:v", "1", "-pix_fmt", "rgba", dir.File("画像.png"),
                            "-frames:v", "1", "-pix_fmt", "bgra", dir.File("a.tga"),
                            "-frames:v", "1", "-pix_fmt", "rgba", dir.File("a.tif")}));
    // FFmpeg's GIF palette holds 252 for a full channel; JPEG is checked
    // for its size and order only.
    const struct { const char* name; int tolerance; } cases[] = {
        {"a.bmp", 0}, {"a.gif", 3}, {"a.jpg", 256}, {"画像.png", 0}, {"a.tga", 0}, {"a.tif", 0},
    };
    // The expected bytes swap red and blue: the first pixel 255, 0, 0, 255 becomes 0, 0, 255, 255.
    Bytes bgra;
    for (size_t i = 0; i < s_rgba.size(); i += 4)
        bgra.insert(bgra.end(), {s_rgba[i + 2], s_rgba[i + 1], s_rgba[i], s_rgba[i + 3]});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CImagePtr p(LoadZilImage(kw::Utf8ToUtf16(dir.File(c.name)).c_str()));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, 2);
        EXPECT_EQ(p->height, 2);
        EXPECT_EQ(p->format, ZIL_FORMAT_BGRA);
        // Two by two pixels of four bytes make 16. A tolerance of 256 exceeds the largest byte
        // difference, 255, so the JPEG passes with any pixel values.
        EXPECT_LE(MaxDifference(Bytes(p->bits, p->bits + 16), bgra), c.tolerance);
    }
    EXPECT_TRUE(m_traces.empty());
}

TEST_F(ImageFileTest, OtherKindsAndMissingFilesGiveNullAndATrace)
{
    CZilFolder dir("load-refused");
    ASSERT_TRUE(dir.Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=4x4:d=0.2", "-c:v", "rawvideo", "-pix_fmt", "bgr24",
                            dir.File("a.avi")}));
    dir.Write("a.psd", std::string("8BPS") + std::string(40, '\0'));
    dir.Write("a.bin", std::string(40, 'z'));
    // Just the eight-byte PNG signature with no chunk after it, so there is no image to decode.
    dir.Write("cut.png", std::string("\x89PNG\r\n\x1A\n", 8));
    // A null trace means that only the common prefix is checked, not the whole text.
    const struct { const char* name; const char* trace; } cases[] = {
        {"a.avi", nullptr},
        {"a.psd", nullptr},
        {"a.bin", nullptr},
        {"cut.png", nullptr},
        {"missing.png", "zilCreate error:2...No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_traces.clear();
        EXPECT_EQ(LoadZilImage(kw::Utf8ToUtf16(dir.File(c.name)).c_str()), nullptr);
        ASSERT_EQ(m_traces.size(), 1u);
        EXPECT_EQ(m_traces[0].rfind("zilCreate error:", 0), 0u) << m_traces[0];
        if (c.trace) {
            EXPECT_EQ(m_traces[0], c.trace);
        }
    }
    m_traces.clear();
    EXPECT_EQ(LoadZilImage(nullptr), nullptr);
    EXPECT_EQ(m_traces.size(), 1u);
}

namespace {
std::atomic<int> s_nInside {0};
std::atomic<int> s_nMostInside {0};
// Entering yields the new count but leaving yields the old one, so a leave can't raise the
// maximum: a load running alone gives 1 both times.
void CountInside(int bEnter)
{
    const int n = bEnter ? ++s_nInside : s_nInside--;
    int nMost = s_nMostInside;
    // A failed exchange reloads nMost, so the loop ends once this thread has stored n or another
    // has stored at least as much.
    while (n > nMost && !s_nMostInside.compare_exchange_weak(nMost, n)) {}
}
} // namespace

TEST_F(ImageFileTest, LoadsFromManyThreadsTakeTurns)
{
    CZilFolder dir("load-threads");
    ASSERT_TRUE(dir.Ffmpeg({"-f", "lavfi", "-i", "testsrc=s=256x256", "-frames:v", "1", dir.File("a.png")}));
    const std::u16string strPath = kw::Utf8ToUtf16(dir.File("a.png"));
    Lm3dSetImageLoadProbeForTest(&CountInside);
    constexpr int kThreads = 4;
    std::latch start(kThreads);
    std::atomic<int> nLoaded {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            // Holds the threads until the last one arrives, so that their loads compete from the
            // start.
            start.arrive_and_wait();
            for (int i = 0; i < 10; ++i) {
                CImagePtr p(LoadZilImage(strPath.c_str()));
                if (p) ++nLoaded;
            }
        });
    for (auto& t : threads) t.join();
    Lm3dSetImageLoadProbeForTest(nullptr);
    EXPECT_EQ(nLoaded, kThreads * 10);
    // Although 40 loads ran, no two were inside together, and each entry had its exit.
    EXPECT_EQ(s_nMostInside, 1);
    EXPECT_EQ(s_nInside, 0);
}
