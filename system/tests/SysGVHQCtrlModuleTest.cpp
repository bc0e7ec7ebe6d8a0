// The system library's HQ movie class with the real codec module: a movie
// of 30 HD frames that ffprobe reads as Ut Video and ffmpeg decodes back to
// the source pixels and key, byte for byte.

#include "system/videowriters/GVHQCtrl.h"

#include <cstdio>
#include <sstream>

#include "platform/tests/RunProgramSupport.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"

using namespace avitest;

namespace {

uint32_t Adler32(const uint8_t* p, size_t n)
{
    uint32_t a = 0, b = 0;   // ffmpeg's framecrc starts from 0
    for (size_t i = 0; i < n; ++i) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void Paint(CKWFrameBuffer& fb, uint32_t f)
{
    DWORD* p = fb.GetBufferDWord();
    const uint32_t w = fb.GetWidth(), h = fb.GetHeight();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p[size_t(y) * w + x] = ((x * 7 + f) & 255) << 24 | ((x + y + f * 9) & 255) << 16 | (y & 255) << 8 | ((x ^ f) & 255);
}

TEST(SysGVHQCtrl, ThirtyHdFramesReadByOutsideTools)
{
    constexpr int32_t w = 1920, h = 1080, nFrames = 30;
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::string path = temp / "movie.avi";
    std::vector<uint32_t> sums;
    {
        kw::syslib::CGVHQCtrl writer;
        ASSERT_EQ(writer.OpenWriteVideoFile(CString(path), CSize(w, h), nFrames, GVC_CODEC_HQX, -1, -1, 30000, 1001, 2,
                                            1000000000),
                  1) << writer.GetLastError().ToUtf8();
        CKWFrameBuffer fb(w, h, 1);
        for (int32_t i = 0; i < nFrames; ++i) {
            Paint(fb, uint32_t(i));
            sums.push_back(Adler32(fb.GetBufferByte(), size_t(w) * h * 4));
            ASSERT_EQ(writer.AddWriteVideoFile(&fb), 1) << writer.GetLastError().ToUtf8();
        }
        ASSERT_EQ(writer.CloseWriteVideoFile(), 1);
    }
    const kwtest::CRunResult probe = kwtest::RunProgram("/usr/bin/ffprobe",
        {"ffprobe", "-v", "error", "-count_frames", "-show_streams", "-of", "flat", path}, temp / "probe.txt");
    ASSERT_TRUE(probe.bEnded);
    EXPECT_EQ(probe.dwExit, 0u);
    for (const char* psz : {"codec_name=\"utvideo\"", "nb_read_frames=\"30\"", "width=1920", "height=1080",
                            "r_frame_rate=\"30000/1001\""})
        EXPECT_NE(probe.out.find(psz), std::string::npos) << psz << "\n" << probe.out;

    // ffmpeg's Adler-32 of every decoded frame in the source's byte order.
    const kwtest::CRunResult dec = kwtest::RunProgram("/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-i", path, "-pix_fmt", "bgra", "-f", "framecrc", "-"}, temp / "crc.txt");
    ASSERT_TRUE(dec.bEnded);
    EXPECT_EQ(dec.dwExit, 0u);
    std::istringstream in(dec.out);
    std::string line;
    std::vector<uint32_t> decoded;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t at = line.rfind("0x");
        if (at != std::string::npos) decoded.push_back(uint32_t(std::stoul(line.substr(at), nullptr, 16)));
    }
    EXPECT_EQ(decoded, sums);
}

} // namespace
