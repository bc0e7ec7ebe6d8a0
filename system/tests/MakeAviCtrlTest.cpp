// The "mp42" AVI writer: the frame handed to the encoder, the file as the
// outside tools read it, the sizes it refuses, and a save that fails
// half-way leaving nothing at the target.

#include "system/videowriters/MakeAviCtrl.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/MxfTestSupport.h"

namespace {

using Bits = std::vector<BYTE>;

// Frame f of a smooth moving picture; the top row's two rightmost pixels
// are set so that the mark's clamping shows in both directions.
void Paint(CKWFrameBuffer& fb, int f, bool bDark)
{
    // The two marker pixels at the end are written at w - 2 and w - 1 of row 0, so the buffer must
    // be at least two pixels wide.
    const DWORD w = fb.GetWidth(), h = fb.GetHeight();
    DWORD* p = fb.GetBufferDWord();
    for (DWORD y = 0; y < h; ++y)
        for (DWORD x = 0; x < w; ++x) {
            // Blue grows along x and green along y, and neither can pass 254. Red runs diagonally
            // and moves on by 12 per frame, so a frame stored under the wrong number would not
            // compare equal.
            DWORD b = x * 255 / w, g = y * 255 / h, r = ((x + y) / 4 + DWORD(f) * 12) % 256;
            // Dark frames keep every channel of the gradient at or below 63.
            if (bDark) b /= 4, g /= 4, r /= 4;
            p[y * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    // Blue, green and red near both ends; the red of the last pixel decides.
    p[w - 2] = 0xFF000000u | 0x05FA08u;
    p[w - 1] = 0xFF000000u | (bDark ? 0x0AF003u : 0xF00AF5u);
}

// Gives the frame as 24-bit rows, bottom row first, so the top row's last two pixels are the last
// six bytes. The buffer has no room for row padding; the 64-pixel frames used with it need none,
// as 64 * 3 = 192 is a multiple of four.
Bits Bottom24(CKWFrameBuffer& fb)
{
    Bits b(size_t(fb.GetWidth()) * fb.GetHeight() * 3);
    fb.CopyBitmap24(b.data(), nullptr, 0);
    return b;
}

// Records what the writer hands to its encoder. OnFrameBits is the only way in, so the mark can be
// checked on exact bytes before lossy compression blurs them.
class CWatchedAvi : public CMakeAviCtrl {
public:
    std::vector<std::pair<int, Bits>> frames;

protected:
    void OnFrameBits(const BYTE* pBits, size_t cbBits, int nIndex) override
    {
        // Copies the bytes, so the record does not depend on pBits after the call.
        frames.emplace_back(nIndex, Bits(pBits, pBits + cbBits));
    }
};

// Runs a tool that must end with exit code 0 and returns its output. args starts with the
// program's own name, as argv does. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value; after a failure the caller goes on with whatever output there
// was.
std::string RunOk(const std::string& strProgram, const std::vector<std::string>& args, const std::string& strOut)
{
    const kwtest::CRunResult r = kwtest::RunProgram(strProgram, args, strOut);
    EXPECT_TRUE(r.bEnded) << strProgram;
    EXPECT_EQ(r.dwExit, 0u) << strProgram;
    return r.out;
}

// Counts the direct entries of a folder, subfolders included but not entered. A temporary left
// behind by the writer therefore changes the count.
size_t FilesIn(const std::string& folder)
{
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
}

// The name "x" is only joined on to get at the parent path; no such file is made.
std::string Folder(const avitest::CTempFolder& temp) { return std::filesystem::path(temp / "x").parent_path().string(); }

TEST(MakeAviCtrl, MarksOnlyTheLastFrameAndReportsProgress)
{
    struct Case {
        bool bDark;
        // Expected top-row right pixels of the marked frame, bottom-up bytes.
        BYTE mark[6];
    };
    // Bright: red 0xF0 >= 128 lowers by 16 (5 -> 0, 0xFA -> 0xEA ...);
    // dark: red 0x0A < 128 raises by 16 (0xFA -> 0xFF clamped).
    const Case cases[] = {
        {false, {0x00, 0xEA, 0x00, 0xE5, 0x00, 0xE0}},
        {true, {0x18, 0xFF, 0x15, 0x13, 0xFF, 0x1A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bDark);
        avitest::CTempFolder temp;
        const std::string path = temp / "out.avi";
        CWatchedAvi avi;
        std::vector<std::pair<int, int>> progress;
        avi.SetProgress([&](int n, int nAll) { progress.emplace_back(n, nAll); });
        // The third argument is the index of the last frame, not the count: 9 means frames 0 to 9,
        // and progress then reports a total of 10.
        ASSERT_EQ(avi.Open(CString(path.c_str()), CString(u"unused"), 9, 64, 48, 30), 1);
        std::vector<Bits> sources;
        for (int f = 0; f < 10; ++f) {
            CKWFrameBuffer fb(64, 48, 1);
            Paint(fb, f, c.bDark);
            // Taken before AddFrame, so the expected bytes cannot pick up anything AddFrame does
            // to the buffer.
            sources.push_back(Bottom24(fb));
            ASSERT_EQ(avi.AddFrame(&fb, f), 1);
        }
        EXPECT_EQ(avi.Close(), 1);
        ASSERT_EQ(avi.frames.size(), 10u);
        for (int f = 0; f < 10; ++f) {
            EXPECT_EQ(avi.frames[size_t(f)].first, f);
            Bits expected = sources[size_t(f)];
            // Only frame 9 differs from its source, and only in its last six bytes: blue, green,
            // red of the pixel at w - 2, then of the pixel at w - 1.
            if (f == 9) std::memcpy(expected.data() + expected.size() - 6, c.mark, 6);
            EXPECT_EQ(avi.frames[size_t(f)].second, expected) << "frame " << f;
        }
        // Eleven calls in all: (1, 10) to (10, 10) while adding, then (10, 10) once more from
        // Close.
        std::vector<std::pair<int, int>> want;
        for (int n = 1; n <= 10; ++n) want.emplace_back(n, 10);
        want.emplace_back(10, 10);   // at close
        EXPECT_EQ(progress, want);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(FilesIn(Folder(temp)), 1u);
    }
}

TEST(MakeAviCtrl, FullSizeMovieReadByOutsideTools)
{
    constexpr int kW = 1920, kH = 1080, kFrames = 10;
    avitest::CTempFolder temp;
    const std::string path = temp / "movie.avi";
    std::vector<std::vector<int32_t>> luma;
    {
        CMakeAviCtrl avi;
        ASSERT_EQ(avi.Open(CString(path.c_str()), CString(), kFrames - 1, kW, kH, 30), 1);
        CKWFrameBuffer fb(kW, kH, 1);
        for (int f = 0; f < kFrames; ++f) {
            Paint(fb, f, false);
            // Limited-range BT.601 luma of the source, as the encoder sees it.
            std::vector<int32_t> y(size_t(kW) * kH);
            const DWORD* p = fb.GetBufferDWord();
            for (size_t i = 0; i < y.size(); ++i) {
                const double r = (p[i] >> 16) & 255, g = (p[i] >> 8) & 255, b = p[i] & 255;
                // The extra 0.5 turns the cast's truncation into rounding. White gives 16.5 + 219
                // = 235.5, stored as 235, and black gives 16.
                y[i] = int32_t(16.5 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
            }
            luma.push_back(std::move(y));
            ASSERT_EQ(avi.AddFrame(&fb, f), 1);
        }
        EXPECT_EQ(avi.Close(), 1);
    }
    // With -count_frames ffprobe decodes the stream, so nb_read_frames counts frames that could
    // really be read and not a number from the header. The flat output writes key="value", hence
    // the quotes in the searched texts.
    const std::string probe = RunOk("/usr/bin/ffprobe",
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams", "-of", "flat", path},
        temp / "probe.txt");
    for (const char* psz : {"codec_name=\"msmpeg4v2\"", "codec_tag_string=\"mp42\"", "nb_read_frames=\"10\"",
                            "width=1920", "height=1080", "r_frame_rate=\"30/1\""})
        EXPECT_NE(probe.find(psz), std::string::npos) << psz << "\n" << probe;

    // The headers the Windows interface wrote: handler, scale, rate,
    // quality and the stream's name in CP932.
    const std::vector<uint8_t> file = avitest::ReadAll(path);
    const std::vector<avitest::CChunk> chunks = avitest::Chunks(file);
    const auto strh = avitest::Find(chunks, "LIST:strl/strh");
    ASSERT_EQ(strh.size(), 1u);
    // Offsets are into the chunk's data: the handler follows the four-byte stream type. Rate over
    // scale, 30 / 1, is the frame rate.
    EXPECT_EQ(avitest::Id(file, strh[0].Data() + 4), "mp42");
    EXPECT_EQ(avitest::Le32(file, strh[0].Data() + 20), 1u);   // scale
    EXPECT_EQ(avitest::Le32(file, strh[0].Data() + 24), 30u);  // rate
    EXPECT_EQ(avitest::Le32(file, strh[0].Data() + 40), 0xFFFFFFFFu);  // quality
    const auto strf = avitest::Find(chunks, "LIST:strl/strf");
    ASSERT_EQ(strf.size(), 1u);
    EXPECT_EQ(avitest::Id(file, strf[0].Data() + 16), "mp42");
    const auto strn = avitest::Find(chunks, "LIST:strl/strn");
    ASSERT_EQ(strn.size(), 1u);
    const std::string name(reinterpret_cast<const char*>(file.data() + strn[0].Data()), strn[0].size);
    // The chunk's length may take in a terminator, so the name is cut at the first NUL.
    EXPECT_EQ(name.substr(0, name.find('\0')), kw::Utf16ToCp932(u"AVI出力"));
    EXPECT_EQ(name.substr(0, 3), "AVI");
    // Checks the bytes without relying on the converter used above. Three ASCII letters and two
    // double-byte characters need seven bytes; the length test also keeps substr from throwing on
    // a shorter name.
    EXPECT_EQ(name.size() >= 7 ? name.substr(3, 4) : "", std::string("\x8f\x6f\x97\xcd"));

    const std::string raw = temp / "movie.yuv";
    RunOk("/usr/bin/ffmpeg", {"ffmpeg", "-v", "error", "-y", "-i", path, "-f", "rawvideo", "-pix_fmt", "yuv420p", raw},
          temp / "ffmpeg.txt");
    const std::vector<uint8_t> dec = avitest::ReadAll(raw);
    // yuv420p stores a full luma plane and two quarter-size chroma planes, 1920 * 1080 * 3 / 2 =
    // 3110400 bytes a frame. Luma comes first, so comparing from the start of each frame never
    // touches chroma.
    const size_t nFrame = size_t(kW) * kH * 3 / 2;
    ASSERT_EQ(dec.size(), nFrame * kFrames);
    for (int f = 0; f < kFrames; ++f)
        EXPECT_GE(mxftest::Psnr(dec.data() + nFrame * size_t(f), luma[size_t(f)].data(), luma[size_t(f)].size()), 30)
            << "frame " << f;
}

TEST(MakeAviCtrl, RefusesSizesTheEncoderCannotTake)
{
    // The width 1918 is not a multiple of four and the height 1081 is odd. The rest are zero or
    // negative; -4 is a multiple of four, so a remainder check alone would let it through.
    const std::pair<int, int> sizes[] = {{1918, 1080}, {1920, 1081}, {0, 1080}, {1920, 0}, {-4, 8}, {8, -2}};
    avitest::CTempFolder temp;
    const std::string path = temp / "refused.avi";
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.first) + "x" + std::to_string(s.second));
        CMakeAviCtrl avi;
        EXPECT_EQ(avi.Open(CString(path.c_str()), CString(), 9, s.first, s.second, 30), 0);
        CKWFrameBuffer fb(8, 8, 1);
        // A refused Open leaves the writer closed, and adding a frame then fails with 0 instead of
        // starting a file.
        EXPECT_EQ(avi.AddFrame(&fb, 0), 0);
        EXPECT_EQ(FilesIn(Folder(temp)), 0u);
    }
}

// A write that fails at frame 5 (the disk full, here a file-size limit in
// a child process) removes the half movie: the target keeps what it held.
TEST(MakeAviCtrl, FailedSaveLeavesNothingAtTheTarget)
{
    for (const bool bOlder : {false, true}) {
        SCOPED_TRACE(bOlder);
        avitest::CTempFolder temp;
        const std::string path = temp / "cut.avi";
        if (bOlder) avitest::WriteAll(path, "older movie");
        const std::string folder = Folder(temp);
        // A child takes the file-size limit because it holds for a whole process, and a lowered
        // hard limit cannot be raised again without privileges.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // 99 stands for no failure so far and 98 for a failed Open. Both lie outside the frame
            // numbers 0 to 9, so the exit status tells the cases apart.
            int nFailed = 99;
            {
                CMakeAviCtrl avi;
                // _exit leaves without running the exit handlers or flushing the stream buffers
                // that fork copied from the test process.
                if (avi.Open(CString(path.c_str()), CString(), 9, 64, 48, 30) != 1) ::_exit(98);
                for (int f = 0; f < 10 && nFailed == 99; ++f) {
                    if (f == 5) {
                        // The temporary is the folder's largest file.
                        uintmax_t nSize = 0;
                        for (const auto& e : std::filesystem::directory_iterator(folder))
                            nSize = std::max(nSize, e.file_size());
                        // The limit is the temporary's present size, so the next write that would
                        // make it grow fails. As SIGXFSZ is ignored, that write returns an error
                        // instead of killing the child.
                        const rlimit lim{rlim_t(nSize), rlim_t(nSize)};
                        ::setrlimit(RLIMIT_FSIZE, &lim);
                    }
                    CKWFrameBuffer fb(64, 48, 1);
                    Paint(fb, f, false);
                    if (avi.AddFrame(&fb, f) != 1) nFailed = f;
                }
                avi.Close();
            }
            ::_exit(nFailed);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // Exactly 5: the error has to come from the AddFrame call that hit the limit, not from a
        // later frame or from Close.
        EXPECT_EQ(WEXITSTATUS(status), 5);
        if (bOlder) {
            const std::vector<uint8_t> kept = avitest::ReadAll(path);
            EXPECT_EQ(std::string(kept.begin(), kept.end()), "older movie");
            EXPECT_EQ(FilesIn(folder), 1u);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_EQ(FilesIn(folder), 0u);
        }
    }
}

TEST(MakeAviCtrl, DestroyedWhileOpenKeepsTheOlderFile)
{
    avitest::CTempFolder temp;
    const std::string path = temp / "kept.avi";
    avitest::WriteAll(path, "older movie");
    {
        // Two frames are announced, one is added and Close is never called, so leaving this scope
        // makes the destructor drop the unfinished movie.
        CMakeAviCtrl avi;
        ASSERT_EQ(avi.Open(CString(path.c_str()), CString(), 1, 64, 48, 30), 1);
        CKWFrameBuffer fb(64, 48, 1);
        ASSERT_EQ(avi.AddFrame(&fb, 0), 1);
    }
    const std::vector<uint8_t> kept = avitest::ReadAll(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "older movie");
    EXPECT_EQ(FilesIn(Folder(temp)), 1u);
}

TEST(MakeAviCtrl, CloseReportsAMovieThatCouldNotReplaceTheTarget)
{
    // A folder holding a file stands at the target: the finished movie
    // cannot be renamed over it, whoever runs the test.
    avitest::CTempFolder temp;
    const std::string path = temp / "taken.avi";
    std::filesystem::create_directory(path);
    avitest::WriteAll(path + "/inside", "x");
    CMakeAviCtrl avi;
    ASSERT_EQ(avi.Open(CString(path.c_str()), CString(), 0, 64, 48, 30), 1);
    CKWFrameBuffer fb(64, 48, 1);
    ASSERT_EQ(avi.AddFrame(&fb, 0), 1);
    EXPECT_EQ(avi.Close(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The folder standing at the target is the one entry counted, so the temporary was removed
    // although the rename failed.
    EXPECT_EQ(FilesIn(Folder(temp)), 1u);
    EXPECT_EQ(avi.Close(), 1);  // nothing open any more
}

}  // namespace
