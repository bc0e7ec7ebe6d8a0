// The system library's HQ movie class with the real codec module: a movie
// of 30 HD frames that ffprobe reads as Ut Video and ffmpeg decodes back to
// the source pixels and key, byte for byte; kept encoders, serial and on
// threads, write the file a fresh encoder for each frame writes, a frame
// that cannot be coded included.

#include "system/videowriters/GVHQCtrl.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/tests/RunProgramSupport.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"

using namespace avitest;

namespace {

uint32_t Adler32(const uint8_t* p, size_t n)
{
    // The sums reduced once a run of 5552 bytes, the longest after which b
    // still fits in 32 bits (as zlib does): two divisions a byte were most
    // of the case's time in this unoptimised file.
    uint32_t a = 0, b = 0;   // ffmpeg's framecrc starts from 0
    while (n > 0) {
        const size_t nRun = std::min<size_t>(n, 5552);
        for (const uint8_t* pEnd = p + nRun; p != pEnd; ++p) {
            a += *p;
            b += a;
        }
        a %= 65521;
        b %= 65521;
        n -= nRun;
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
    CTempFolder temp(true);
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

std::string FileBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The pictures of the frames one after another, as a caption shows them:
// held for runs shorter and longer than the encoders, one coming back
// after another, a change in the last frame.
constexpr int kPictures[] = {0, 0, 1, 1, 1, 1, 1, 2, 0, 0, 3, 4};
constexpr int kRepeats = 6;

// The writer's frames one after another; nBad, when not -1, is a frame
// without a picture, which no encoder takes. The results of every add and
// of the close, the file, and the frames given the code of the one before.
struct CWritten {
    std::vector<int> results;
    std::string bytes;
    int nRepeated = 0;
};
CWritten WriteMovie(const std::string& strPath, int nEncoders, int nFrames, int nBad)
{
    constexpr int32_t w = 640, h = 360;
    CWritten out;
    {
        kw::syslib::CGVHQCtrl writer;
        writer.SetWriteEncoders(nEncoders);
        EXPECT_EQ(writer.OpenWriteVideoFile(CString(strPath), CSize(w, h), DWORD(nFrames), GVC_CODEC_HQX, -1, -1, 30000,
                                            1001, 0, 1000000000),
                  1);
        CKWFrameBuffer fb(w, h, 1), none;
        for (int i = 0; i < nFrames; ++i) {
            Paint(fb, uint32_t(kPictures[i % std::size(kPictures)] * 5));
            out.results.push_back(writer.AddWriteVideoFile(i == nBad ? &none : &fb));
            // The frame may be changed once the add returned.
            fb.Clear();
        }
        out.results.push_back(writer.CloseWriteVideoFile());
        out.nRepeated = writer.GetRepeatedFrames();
    }
    out.bytes = FileBytes(strPath);
    return out;
}

TEST(SysGVHQCtrl, KeptEncodersWriteTheBytesOfAnEncoderPerFrame)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    constexpr int nFrames = int(std::size(kPictures));
    // A frame without a picture ends the movie, in a held run too; the
    // frame after it is coded, not taken for a repeat of the last picture.
    for (int nBad : {-1, 4, 7}) {
        SCOPED_TRACE(nBad);
        const CWritten reference = WriteMovie(temp / "reference.avi", 0, nFrames, nBad);
        ASSERT_FALSE(reference.bytes.empty());
        for (int nEncoders : {1, 2, 3}) {
            SCOPED_TRACE(nEncoders);
            const CWritten kept = WriteMovie(temp / "kept.avi", nEncoders, nFrames, nBad);
            EXPECT_TRUE(kept.bytes == reference.bytes) << kept.bytes.size() << " bytes against " << reference.bytes.size();
            if (nBad < 0) {
                EXPECT_EQ(kept.results, reference.results);
                // Held frames take the code of the frame before them.
                EXPECT_EQ(kept.nRepeated, nEncoders > 1 ? kRepeats : 0);
                continue;
            }
            // A frame coded on a thread fails at a later call, within as
            // many frames as there are encoders, and every call after it fails.
            const auto first = [](const std::vector<int>& v) { return std::find(v.begin(), v.end(), 0) - v.begin(); };
            EXPECT_EQ(first(reference.results), nBad);
            EXPECT_GE(first(kept.results), nBad);
            EXPECT_LE(first(kept.results), nBad + std::max(0, nEncoders - 1) + 1);
            EXPECT_TRUE(std::all_of(kept.results.begin() + first(kept.results), kept.results.end(),
                                    [](int n) { return n == 0; }));
            size_t nLeft = 0;
            for (const auto& entry : std::filesystem::directory_iterator(temp / ""))
                nLeft += entry.path().filename() != "reference.avi" && entry.path().filename() != "kept.avi" ? 1 : 0;
            EXPECT_EQ(nLeft, 0u) << "no temporary is left beside the target";
        }
    }
}

} // namespace
