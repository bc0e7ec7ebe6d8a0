// First frames of movie events: the result for each kind of file, the
// picture left behind, and the ".mov" reader's picture.

#include "system/videowriters/MovieFirstFrame.h"
#include "system/videowriters/QtMovieReader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/tests/RunProgramSupport.h"
#include "system/tests/AviTestSupport.h"
#include "system/videowriters/GVHQCtrl.h"
#include "system/videowriters/MakeAviCtrl.h"

using namespace avitest;

namespace {

// The ffmpeg call in MakeMovies spells this size out as 64x48, so both must change together.
constexpr int kW = 64, kH = 48;

// Fills alpha as well as colour, so an exact comparison also shows a reader that drops or resets
// alpha. Pixel (0, 0) of frame 9 is 0x09510009: alpha 9, red 9 * 9 = 81, green 0, blue 9.
void Paint(CKWFrameBuffer& fb, uint32_t f)
{
    DWORD* p = fb.GetBufferDWord();
    for (uint32_t y = 0; y < uint32_t(kH); ++y)
        for (uint32_t x = 0; x < uint32_t(kW); ++x)
            p[y * kW + x] = ((x * 4 + f) & 255) << 24 | ((x + y * 3 + f * 9) & 255) << 16 | (y * 5 & 255) << 8 | ((x ^ f) & 255);
}

// Ten frames of each kind of movie; returns frame 0's pixels.
std::vector<BYTE> MakeMovies(const CTempFolder& temp)
{
    CKWFrameBuffer fb(kW, kH, 1);
    std::string raw;
    {
        kw::syslib::CGVHQCtrl hq;
        EXPECT_EQ(hq.OpenWriteVideoFile(CString(temp / "hq.AVI"), CSize(kW, kH), 10, GVC_CODEC_HQX, -1, -1, 30000, 1001,
                                        2, 1000000000),
                  1);
        CMakeAviCtrl avi;
        EXPECT_EQ(avi.Open(CString((temp / "mp42.avi").c_str()), CString(), 9, kW, kH, 30), 1);
        for (uint32_t f = 0; f < 10; ++f) {
            Paint(fb, f);
            EXPECT_EQ(hq.AddWriteVideoFile(&fb), 1);
            EXPECT_EQ(avi.AddFrame(&fb, int(f)), 1);
            // On a little-endian machine the pixels lie in memory as blue, green, red, alpha,
            // which is the bgra layout ffmpeg is told to read below.
            raw.append(reinterpret_cast<const char*>(fb.GetBufferByte()), size_t(kW) * kH * 4);
        }
        EXPECT_EQ(hq.CloseWriteVideoFile(), 1);
        avi.Close();
    }
    WriteAll(temp / "frames.raw", raw);
    // qtrle with argb is lossless and keeps alpha, so the frames read back can be compared byte
    // for byte.
    const kwtest::CRunResult r = kwtest::RunProgram("/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", "64x48", "-r", "30", "-i",
         temp / "frames.raw", "-c:v", "qtrle", "-pix_fmt", "argb", temp / "rle.mov"},
        temp / "ffmpeg.txt");
    EXPECT_TRUE(r.bEnded && r.dwExit == 0);
    WriteAll(temp / "clip.mp4", "not looked at");
    WriteAll(temp / "zero.avi", List("RIFF", "AVI ", Headers(0, 6, 1, "CHQX", "CHQX") +
                                                        List("LIST", "movi", Chunk("00dc", std::string(16, 'x')))));
    // The loop left frame 9 in the buffer, so frame 0 is painted again for the caller.
    Paint(fb, 0);
    return std::vector<BYTE>(fb.GetBufferByte(), fb.GetBufferByte() + size_t(kW) * kH * 4);
}

TEST(MovieFirstFrame, ResultAndPictureForEachKindOfFile)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::vector<BYTE> first = MakeMovies(temp);
    // Result 0 means a picture was loaded, 1 a missing file, 2 the .mp4 name, and 3 an AVI that
    // gave no picture.
    const struct { const char* name; int nResult; bool bFrame0; bool bUntouched; } cases[] = {
        {"missing.avi", 1, false, true},
        {"clip.mp4", 2, false, false},
        {"hq.AVI", 0, true, false},
        {"mp42.avi", 3, false, false},
        {"zero.avi", 3, false, false},
        {"rle.mov", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKWFrameBuffer fb(8, 8, 1);
        // A small buffer of one known colour, so that a call which must not touch it can be told
        // from one that makes its own picture.
        fb.ClearCol(0xFF123456u);
        EXPECT_EQ(LoadMovieFirstFrame(CString((temp / c.name).c_str()), fb), c.nResult);
        if (c.bUntouched) {
            ASSERT_EQ(fb.GetWidth(), 8u);
            EXPECT_EQ(fb.GetBufferDWord()[63], 0xFF123456u);
        } else if (c.bFrame0) {
            ASSERT_EQ(fb.GetWidth(), DWORD(kW));
            ASSERT_EQ(fb.GetHeight(), DWORD(kH));
            EXPECT_EQ(std::memcmp(fb.GetBufferByte(), first.data(), first.size()), 0);
        } else {
            // For results 2 and 3 only the presence of a buffer is promised; its size and content
            // are left open.
            EXPECT_TRUE(fb.IsBuffer());
        }
    }
}

TEST(MovieFirstFrame, MovReaderKeepsItsPictureWhileTheSizeHolds)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    MakeMovies(temp);
    CQtMovieReader reader;
    ASSERT_EQ(reader.OpenMovie(CString((temp / "rle.mov").c_str())), 1);
    EXPECT_EQ(reader.GetFrameCount(), 10);
    EXPECT_EQ(reader.GetFrameWidth(), kW);
    EXPECT_EQ(reader.GetFrameHeight(), kH);
    CKWFrameBuffer* p0 = reader.ReadFrame(0);
    ASSERT_NE(p0, nullptr);
    const BYTE* pPixels = p0->GetBufferByte();
    CKWFrameBuffer* p9 = reader.ReadFrame(9);
    // Both calls return the same object, so p0 shows frame 9 from here on. A caller who needs two
    // frames at once must copy the first.
    ASSERT_EQ(p9, p0);
    EXPECT_EQ(p9->GetBufferByte(), pPixels);   // not made again
    CKWFrameBuffer want(kW, kH, 1);
    Paint(want, 9);
    EXPECT_EQ(std::memcmp(p9->GetBufferByte(), want.GetBufferByte(), size_t(kW) * kH * 4), 0);
    // Ten frames are numbered 0 to 9, so 10 is the first index out of range.
    EXPECT_EQ(reader.ReadFrame(10), nullptr);
    EXPECT_EQ(reader.CloseMovie(), 1);
    EXPECT_EQ(reader.ReadFrame(0), nullptr);
}

} // namespace
