// AVI frames through FFmpeg: movies FFmpeg writes from frames the test
// paints, each frame a number the test can read back.
#include "scene3d/zil30_64/ZilImage.h"

#include "scene3d/tests/ZilTestSupport.h"

using namespace ziltest;

namespace {

// The raw file carries no header, so the "32x32" in WriteMovie must match kW and kH. With n up to
// 9 the painted values stay in byte range: 40 + 180 = 220, 200 - 135 = 65 and 220 - 180 = 40.
constexpr int kW = 32, kH = 32, kFrames = 10;

// Frame n: the top half (40 + 20 n, 200 - 15 n, 90), the bottom half
// (20, 60, 220 - 20 n); R, G, B bytes.
Bytes PaintFrames()
{
    Bytes raw;
    for (int n = 0; n < kFrames; ++n)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (y < kH / 2) raw.insert(raw.end(), {uint8_t(40 + 20 * n), uint8_t(200 - 15 * n), 90});
                else raw.insert(raw.end(), {20, 60, uint8_t(220 - 20 * n)});
            }
    return raw;
}

bool WriteMovie(const CZilFolder& dir, const std::string& strName, std::vector<std::string> codec)
{
    // Raw video describes nothing about itself, so pixel format, size and rate stand before -i,
    // where FFmpeg reads them as input options. 30000/1001 is the 29.97 checked later.
    std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "32x32", "-framerate", "30000/1001",
                                     "-i", dir.File("frames.rgb")};
    // The codec options follow the input and precede the file name, so they apply to the output.
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(dir.File(strName));
    return dir.Ffmpeg(args);
}

} // namespace

TEST(ZilAvi, FramesOfMoviesFfmpegWrites)
{
    CZilFolder dir("avi");
    dir.Write("frames.rgb", PaintFrames());
    const struct { const char* name; std::vector<std::string> codec; int nTolerance; } cases[] = {
        {"raw.avi", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}, 0},
        // Key frames every fourth frame: frame 5 is decoded from frame 4.
        {"mpeg4.avi", {"-c:v", "mpeg4", "-g", "4", "-bf", "0", "-q:v", "2"}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteMovie(dir, c.name, c.codec));
        const std::string strPath = dir.File(c.name);
        EXPECT_EQ(zilCheckHeader(strPath.c_str()), ZIL_FILE_AVI);
        EXPECT_EQ(zilGetFrameCountFromAVI(strPath.c_str()), kFrames);
        EXPECT_NEAR(zilGetFrameRateFromAVI(strPath.c_str()), 29.97f, 0.001f);
        // The order jumps back and forth, so a frame may not depend on the one asked for before
        // it. In the MPEG-4 file, frame 9 builds on key frame 8 and frame 2 on frame 0.
        for (int n : {5, 0, 9, 2}) {
            SCOPED_TRACE(n);
            CImagePtr p(zilCreateFromAVI(strPath.c_str(), ZIL_FORMAT_RGBA, n));
            ASSERT_TRUE(p);
            EXPECT_EQ(zilGetWidth(p.get()), kW);
            EXPECT_EQ(zilGetHeight(p.get()), kH);
            // One frame lasts 1000 / 29.97 = 33.37 ms; the expected delay is the next whole number
            // up.
            EXPECT_EQ(zilGetDelayTime(p.get()), 34);
            const Bytes top = {uint8_t(40 + 20 * n), uint8_t(200 - 15 * n), 90, 255};
            const Bytes bottom = {20, 60, uint8_t(220 - 20 * n), 255};
            // Both sample points lie well away from the colour edge at row 16, where lossy coding
            // blurs. Frame 5 should read (140, 125, 90) here. Its neighbours differ by 20 in red,
            // more than the tolerance of 8, so a frame off by one fails.
            EXPECT_LE(MaxDifference(Pixel(p.get(), 5, 3), top), c.nTolerance);
            EXPECT_LE(MaxDifference(Pixel(p.get(), 20, 28), bottom), c.nTolerance);
        }
        EXPECT_EQ(zilCreateFromAVI(strPath.c_str(), ZIL_FORMAT_RGBA, kFrames), nullptr);
        EXPECT_EQ(zilCreateFromAVI(strPath.c_str(), ZIL_FORMAT_RGBA, -1), nullptr);
    }
}

TEST(ZilAvi, AudioFirstAnswersOnlyItsRate)
{
    CZilFolder dir("avi-audio");
    // The two -map options fix the stream order: audio becomes stream 0 and video stream 1.
    ASSERT_TRUE(dir.Ffmpeg({"-f", "lavfi", "-i", "sine=sample_rate=8000:duration=1", "-f", "lavfi", "-i",
                            "testsrc=size=32x16:rate=10:duration=1", "-map", "0:a", "-map", "1:v", "-c:a", "pcm_s16le",
                            "-c:v", "rawvideo", "-pix_fmt", "bgr24", dir.File("sound.avi")}));
    const std::string strPath = dir.File("sound.avi");
    EXPECT_EQ(zilCreateFromAVI(strPath.c_str(), ZIL_FORMAT_RGBA, 0), nullptr);
    EXPECT_EQ(zilGetFrameCountFromAVI(strPath.c_str()), -1);
    // The rate comes from the first stream, here 8000 samples a second, although the count and the
    // frame fail on the same file.
    EXPECT_EQ(zilGetFrameRateFromAVI(strPath.c_str()), 8000.0f);

    const struct { const char* what; std::string bytes; } others[] = {
        {"missing", ""}, {"not a movie", "RIFF\x10\0\0\0AVI LIST????"}};
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        // The first letter of the label picks the case: none.avi is never created, while bad.avi
        // is written with the given bytes.
        const std::string strOther = *o.what == 'm' ? dir.File("none.avi") : dir.Write("bad.avi", o.bytes);
        EXPECT_EQ(zilCreateFromAVI(strOther.c_str(), ZIL_FORMAT_RGBA, 0), nullptr);
        EXPECT_EQ(zilGetFrameCountFromAVI(strOther.c_str()), -1);
        EXPECT_EQ(zilGetFrameRateFromAVI(strOther.c_str()), -1.0f);
    }
}
