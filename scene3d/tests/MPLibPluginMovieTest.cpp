// The movie plug-in over HQ movies written by the system library's writer
// and decoded by the counting codec stand-in: frame i is filled with
// MovieFramePixel(i), so a buffer tells which frame it holds.

#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Movie.h"

#include <gtest/gtest.h>

#include <atomic>

#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/movie/GVHQCtrlOrg.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2PlayerFixtures.h"
#include "system/tests/FakeGvcodec.h"
#include "system/tests/HqTestMovie.h"

namespace {

// The alpha is full and the three low bytes step by 1, 2 and 3 per frame, so the clip's eight
// frames all differ: frame 3 is 0x030609 + 5 with alpha, 0xFF03060E.
uint32_t MovieFramePixel(int i) { return 0xFF000000u | uint32_t(i * 0x010203 + 5); }

// The tests build their plug-ins as locals, so these die before the reader and recorder whose
// addresses they were given.
class MPLibPluginMovieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakecodec::State() = fakecodec::CState();
        std::vector<uint32_t> pixels;
        for (int i = 0; i < 8; ++i) pixels.push_back(MovieFramePixel(i));
        // Eight frames of 6 x 4 pixels; a fatal failure here keeps the test body from running.
        ASSERT_TRUE(hqtest::WriteHqMovie(Path("clip.avi"), 6, 4, pixels));
    }
    std::string Path(const char* pszName) const { return (m_folder.Path() / pszName).string(); }
    CString Movie() const { return CString(Path("clip.avi")); }
    CString FuncOf(int i)
    {
        char16_t sz[1024] = {};
        m_recoder.GetFunc(i, sz, 1024);
        return CString(sz);
    }

    lm3dtest::CTempFolder m_folder {"mplibmovie"};
    CGVHQCtrlOrg m_reader {fakecodec::Table()};
    CErrorRecoder m_recoder;
};

TEST_F(MPLibPluginMovieTest, FileNamesPickTheBackEnd)
{
    // Only the AVI exists. The other two names still have to pick a back end, although opening
    // them fails.
    const struct { const char* what; CString path; bool host; int result; } cases[] = {
        {"mov in capitals", CString(Path("clip.MOV")), true, 0},
        {"avi", Movie(), false, 1},
        {"no dot", CString(Path("clip")), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMPLibPlugin_Movie plugin(2, 8, &m_reader);
        plugin.SetErrorRecoder(&m_recoder);
        // The recorder outlives the plug-in of each case, so records of an earlier case would
        // spoil the count.
        m_recoder.ClearRecords();
        EXPECT_EQ(plugin.SetPath(c.path.GetString()), c.result);
        EXPECT_EQ(plugin.GetBackendForTest(),
                  c.host ? plugin.GetHostBackendForTest() : plugin.GetHqBackendForTest());
        // A failed open leaves exactly one record, a successful one none.
        EXPECT_EQ(m_recoder.GetCount(), 1 - c.result);
    }
}

TEST_F(MPLibPluginMovieTest, FramesArriveInOrderAndTheBackEndClosesWhenIdle)
{
    CMPLibPlugin_Movie plugin(2, 8, &m_reader);
    ASSERT_EQ(plugin.SetPath(CStringArray {Movie()}), 1);
    EXPECT_EQ(plugin.GetFrameCount(), 8);
    EXPECT_EQ(plugin.GetWidth(), 6);
    EXPECT_EQ(plugin.GetHeight(), 4);
    EXPECT_EQ(plugin.GetPixelFormat(), 2);
    for (int i = 0; i < 8; ++i) {
        // Two loaders: a request may find both busy and is asked again.
        int nResult = plugin.RequestFrame(i);
        // Each pass waits for one older frame. Once frame i - 1 has been waited for, no earlier
        // load is running and a loader must be free; frame 0 has nothing to wait for and must be
        // accepted at once.
        for (int j = 0; nResult != 0 && j < i; ++j) {
            plugin.WaitFrameLoaded(j, 10000);
            nResult = plugin.RequestFrame(i);
        }
        ASSERT_EQ(nResult, 0) << i;
    }
    // The clip has frames 0 to 7, so 8 is one past the end.
    EXPECT_EQ(plugin.RequestFrame(8), CMPLibPlugin::kNotNow);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(plugin.WaitFrameLoaded(i, 10000), 0);
        const void* p = plugin.GetFrameBuffer(i, 10000);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(r2player::FirstPixel(p), MovieFramePixel(i)) << i;
    }
    EXPECT_EQ(plugin.GetLoadedCount(), 8);
    EXPECT_EQ(plugin.GetBufferCount(3), 8);
    EXPECT_TRUE(plugin.IsBackendOpenForTest());
    // The back end stays open after the last load; releasing a frame with no load pending is what
    // closes it.
    plugin.ReleaseFrame(2);
    EXPECT_FALSE(plugin.IsBackendOpenForTest());
    EXPECT_EQ(plugin.IsRequested(2), 0);
    // The next request opens it again with the kept path.
    EXPECT_EQ(plugin.RequestFrame(2), 0);
    EXPECT_TRUE(plugin.IsBackendOpenForTest());
    EXPECT_EQ(r2player::FirstPixel(plugin.GetFrameBuffer(2, 0)), MovieFramePixel(2));
    // Stopping returns all eight buffers to state 1 and closes the back end but keeps the path, so
    // frame 5 loads below without another SetPath.
    plugin.StopAll();
    EXPECT_FALSE(plugin.IsBackendOpenForTest());
    EXPECT_EQ(plugin.GetBufferCount(1), 8);
    EXPECT_EQ(plugin.RequestFrame(5), 0);
    EXPECT_TRUE(plugin.IsBackendOpenForTest());
    EXPECT_EQ(plugin.WaitFrameLoaded(5, 10000), 0);
    EXPECT_EQ(r2player::FirstPixel(plugin.GetFrameBuffer(5, 0)), MovieFramePixel(5));
}

TEST_F(MPLibPluginMovieTest, FailuresAnswerZeroAndRecordOnce)
{
    CMPLibPlugin_Movie plugin(2, 8, &m_reader);
    plugin.SetErrorRecoder(&m_recoder);
    // An empty list fails without a record; a named file that can't be opened is recorded with the
    // function and its path.
    EXPECT_EQ(plugin.SetPath(CStringArray {}), 0);
    EXPECT_EQ(m_recoder.GetCount(), 0);
    const CString strMissing(Path("gone.avi"));
    EXPECT_EQ(plugin.SetPath(CStringArray {strMissing}), 0);
    ASSERT_EQ(m_recoder.GetCount(), 1);
    EXPECT_EQ(FuncOf(0), CString(u"CMPLibPlugin_Movie::SetPath"));
    char16_t sz[1024] = {};
    m_recoder.GetPath(0, sz, 1024);
    EXPECT_EQ(CString(sz), strMissing);
    EXPECT_EQ(plugin.GetFrameCount(), 0);
    // With a frame count of 0 even frame 0 is refused.
    EXPECT_EQ(plugin.RequestFrame(0), CMPLibPlugin::kNotNow);
}

TEST_F(MPLibPluginMovieTest, AFrameTheBackEndNeverDeliversHasNoPixels)
{
    CMPLibPlugin_Movie plugin(2, 8, &m_reader);
    ASSERT_EQ(plugin.SetPath(Movie().GetString()), 1);
    fakecodec::State().nDecode = -1;
    ASSERT_EQ(plugin.RequestFrame(3), 0);
    // The wait reports that the load ended, not that it produced pixels: the failed frame counts
    // as loaded, and only the null buffer tells the difference.
    EXPECT_EQ(plugin.WaitFrameLoaded(3, 10000), 0);
    EXPECT_EQ(plugin.GetBufferCount(3), 1);
    EXPECT_EQ(plugin.GetLoadedCount(), 1);
    EXPECT_EQ(plugin.GetFrameBuffer(3, 0), nullptr);
    // Changed only after the wait, when frame 3's load is over; the next frame must then decode
    // normally.
    fakecodec::State().nDecode = 0;
    ASSERT_EQ(plugin.RequestFrame(4), 0);
    EXPECT_EQ(plugin.WaitFrameLoaded(4, 10000), 0);
    ASSERT_NE(plugin.GetFrameBuffer(4, 0), nullptr);
    EXPECT_EQ(r2player::FirstPixel(plugin.GetFrameBuffer(4, 0)), MovieFramePixel(4));
}

// The gate and its switch are globals because the codec table takes a plain function pointer,
// which can't carry the test's state.
r2player::CGate s_decodeGate;
std::atomic<bool> s_bGating {false};
int32_t GatedDecode(GVC_VideoDecoder* d, const GVC_CompressedFrame* f, GVC_Picture* pic, GVC_DecodeResult* r)
{
    // The switch is atomic because loader threads read it while the test thread sets it.
    if (s_bGating) s_decodeGate.Enter();
    return fakecodec::DecodeFrame(d, f, pic, r);
}

TEST_F(MPLibPluginMovieTest, LoadersReadTheBackEndOneAtATime)
{
    // Only this copy of the table gets the gated decoder; the reader built from it is declared
    // before the plug-in and so outlives it.
    CGVHQCodec codec = fakecodec::Table();
    codec.GVC_VideoDecoder_DecodeFrame = &GatedDecode;
    CGVHQCtrlOrg reader(codec);
    s_decodeGate.Reset();
    CMPLibPlugin_Movie plugin(2, 8, &reader);
    ASSERT_EQ(plugin.SetPath(Movie().GetString()), 1);
    s_bGating = true;
    ASSERT_EQ(plugin.RequestFrame(1), 0);
    ASSERT_EQ(plugin.RequestFrame(2), 0);
    // Both requests are accepted and count as loading, though only one may be inside the decoder.
    EXPECT_EQ(plugin.GetBufferCount(2), 2);
    ASSERT_TRUE(s_decodeGate.WaitEntered(1, 10000));
    // The second loader must not reach the decoder while the first is in it.
    EXPECT_FALSE(s_decodeGate.WaitEntered(2, 200));
    // Opening the gate lets the held loader finish and the second one follow; left shut, both
    // waits below would run out.
    s_decodeGate.Open();
    s_bGating = false;
    EXPECT_EQ(plugin.WaitFrameLoaded(1, 10000), 0);
    EXPECT_EQ(plugin.WaitFrameLoaded(2, 10000), 0);
    EXPECT_EQ(r2player::FirstPixel(plugin.GetFrameBuffer(1, 0)), MovieFramePixel(1));
    EXPECT_EQ(r2player::FirstPixel(plugin.GetFrameBuffer(2, 0)), MovieFramePixel(2));
}

} // namespace
