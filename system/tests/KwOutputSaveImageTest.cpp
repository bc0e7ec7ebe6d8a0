// The file-output writer: kinds and their conditions, numbered stills and
// their names, the hand-over of a failed frame, the animated GIF's delay,
// the writer library's load, and movies read back with FFmpeg.

#include "system/output/KwOutputSaveImage.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Process.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrLog.h"
#include "system/output/MovieHostUse.h"
#include "system/output/QtHostClient.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/MxfTestSupport.h"

namespace {

// Sleeps are counted, not slept: the writer's retries cost no time.
class CCountingClock : public IKwClock {
public:
    // The constructor puts the object into the process-wide clock slot and the destructor empties
    // it, so the object must outlive the code that asks for the time. The tests declare it first,
    // which makes C++ destroy it last, after the writer.
    CCountingClock() { KwSetClock(this); }
    ~CCountingClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = {}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // Returns at once after noting the requested time. The lock allows calls from a thread other
    // than the test's, and Sleeps() copies the list under the same lock.
    void Sleep(DWORD n) override
    {
        std::lock_guard lock(m_mutex);
        m_sleeps.push_back(n);
    }
    std::vector<DWORD> Sleeps()
    {
        std::lock_guard lock(m_mutex);
        return m_sleeps;
    }

private:
    std::mutex m_mutex;
    std::vector<DWORD> m_sleeps;
};

// The writer's log lines and debug texts while it lives.
class CCapture {
public:
    CCapture()
    {
        // The hook gets this object as its pValue and the sink captures the same pointer, so the
        // object must stay at its address until the destructor has cleared both. Both slots are
        // global: a second live capture would replace the first.
        CVyrLog::SetHookFuncInfo(&Hook, this);
        KwSetDebugOutputSink([this](const std::string& s) {
            std::lock_guard lock(m_mutex);
            m_debug.push_back(s);
        });
    }
    ~CCapture()
    {
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        KwSetDebugOutputSink(nullptr);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> Debug()
    {
        std::lock_guard lock(m_mutex);
        return m_debug;
    }

private:
    static int64_t Hook(void* pValue, SYSTEMTIME, int level, int type, const char16_t* pszSource,
                        const char16_t* pszMessage, int flush)
    {
        auto* p = static_cast<CCapture*>(pValue);
        std::lock_guard lock(p->m_mutex);
        // Joins the five values with bars as level|type|source|message|flush, so that a test can
        // compare a whole log entry as one string, for example "1|5|CKwOutputSaveImage|...|1".
        p->m_lines.push_back(std::to_string(level) + "|" + std::to_string(type) + "|" + kw::Utf16ToUtf8(pszSource) +
                             "|" + kw::Utf16ToUtf8(pszMessage) + "|" + std::to_string(flush));
        return 1;
    }
    std::mutex m_mutex;
    std::vector<std::string> m_lines, m_debug;
};

// These values and those of the next line are joined by OR into Open's option: kRgbk | k60p is
// 0x102. Plain kRgb is 0 and therefore also means 30p, the default in COpenArgs.
constexpr int64_t kRgb = 0, kKey = 1, kRgbk = 2;
constexpr int64_t k30p = 0, k60p = 0x100, k30iTop = 0x200;

struct COpenArgs {
    std::string path;
    int64_t total = 10, start = 0, option = 0;
    int width = 64, height = 48;
    // As the tests use it: [0] is a fixed JPEG 2000 quality, with 0 leaving it automatic; [1]
    // switches the crop on; [2] to [5] are its x, y, width and height in the source; [6] and [7]
    // are the size written to the file.
    int64_t ext[8] = {};
    int64_t steps = 1;
};

// Opens without sound: the four empty strings are the sound files and the 0 after them is the
// delay. The numbers 1, 2, 3, 4 are the start time code 01:02:03:04. The path's CString ends with
// this function, so its pointer is good only during the call.
int OpenWith(CKwOutputSaveImage& w, const COpenArgs& a)
{
    const CString strPath(a.path.c_str());
    return w.Open(strPath.GetString(), a.total, a.start, a.option, a.width, a.height, 1, 2, 3, 4, u"", u"", u"", u"",
                  0, a.ext, a.steps, 0);
}

// A picture whose pixels differ, with a key that is not the colour's grey.
void Fill(CKWFrameBuffer& fb, int nSeed)
{
    DWORD* p = fb.GetBufferDWord();
    for (DWORD y = 0; y < fb.GetHeight(); ++y)
        for (DWORD x = 0; x < fb.GetWidth(); ++x) {
            // Blue at x = 0 is nSeed * 7, which CMarkingEncoder divides by 7 to get the seed back.
            // That works up to seed 36 (252); 37 would give 259, which wraps to 3. Green and red
            // are 0 at the first pixel.
            const DWORD b = (x * 4 + DWORD(nSeed) * 7) & 0xFF, g = (y * 5) & 0xFF, r = (x + y) & 0xFF;
            // The key goes into the top byte: full on the left half, 0x40 on the right, so one row
            // is enough to check both levels.
            const DWORD k = (x < fb.GetWidth() / 2) ? 0xFF : 0x40;
            p[y * fb.GetWidth() + x] = b | g << 8 | r << 16 | k << 24;
        }
}

// Gets the folder's own path by taking the parent of a made-up name inside it; no file "x" is
// needed.
std::string Folder(const avitest::CTempFolder& temp) { return std::filesystem::path(temp / "x").parent_path().string(); }

// Paths are relative to the folder and sorted, because the order in which a directory iterator
// returns entries is unspecified.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Counting frames makes ffprobe decode the first video stream, so nb_read_frames is what can
// really be read and not just what a header claims. The flat format prints key=value lines with
// text in quotes and numbers such as width bare, which is why the searched strings differ in form.
// EXPECT is used because gtest's ASSERT cannot return from a function that has a result.
std::string Probe(const std::string& path, const avitest::CTempFolder& temp)
{
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffprobe",
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams", "-of", "flat", path},
        temp / "probe.txt");
    EXPECT_TRUE(r.bEnded);
    EXPECT_EQ(r.dwExit, 0u) << r.out;
    return r.out;
}

// The picture streams of a file, without decoding them.
std::string ProbePictures(const std::string& path, const avitest::CTempFolder& temp)
{
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffprobe", {"ffprobe", "-v", "error", "-select_streams", "v", "-show_streams", "-of", "flat", path},
        temp / "probe.txt");
    EXPECT_EQ(r.dwExit, 0u) << r.out;
    return r.out;
}

} // namespace

TEST(KwOutputSaveImage, ErrorTextsAndKinds)
{
    // Codes outside 0 to 4 share one text, which both 5 and -1 check.
    const std::pair<int, const char16_t*> texts[] = {{0, u"成功"}, {1, u"パラメータエラー"}, {2, u"出力ライブラリエラー"},
                                                     {3, u"動画ファイルオープンエラー"}, {4, u"書き込みエラー"},
                                                     {5, u"その他のエラー"}, {-1, u"その他のエラー"}};
    for (const auto& t : texts) EXPECT_EQ(std::u16string(CKwOutputSaveImage::GetErrorText(t.first)), t.second);
    // The lookup ignores case, includes the dot and needs the whole extension: ".tif" is 11 but
    // ".tiff" is unknown and gives 0, as does an empty one.
    const std::pair<const char16_t*, int> kinds[] = {
        {u".tga", 1},  {u".JPG", 2},   {u".bmp", 3},  {u".Mov", 4},   {u".qth264", 5}, {u".avi", 6},
        {u".matrox", 7}, {u".ToshibaMXF", 9}, {u".tga0", 10}, {u".tif", 11}, {u".gvhq", 12}, {u".mxf", 13},
        {u".gif", 14}, {u".PNG", 15},  {u".gifs", 16}, {u".xyz", 0},   {u".tiff", 0},   {u"", 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(CKwOutputSaveImage::KindOfExtension(CString(k.first)), k.second) << kw::Utf16ToUtf8(k.first);
}

// Conditions are checked in the caller, before anything is opened; a crop
// replaces the size only after the size conditions were met.
TEST(KwOutputSaveImage, OpenConditions)
{
    CCountingClock clock;
    CCapture capture;
    avitest::CTempFolder temp;
    // Code 1 is a refused parameter. Code 2 shows that the conditions were passed, since only then
    // is the library looked for. The key-only .mxf pair differs just in scan: 60p gives 1, 30i
    // gives 2. The cropped .matrox case has a 640x360 crop in a 1920x1080 picture and still gives
    // 2; had the crop replaced the size first, it would give 1.
    struct Case {
        const char* name;
        int64_t total, option;
        int width, height;
        bool crop;
        int expected;
    } cases[] = {
        {"a.mov", 0, kRgb, 64, 48, false, 1},
        {"a.qth264", 0, kRgb, 64, 48, false, 1},
        {"a.avi", 0, kRgb, 64, 48, false, 1},
        {"a.gvhq", 0, kRgb, 64, 48, false, 1},
        {"a.matrox", 10, kRgb, 1280, 720, false, 1},
        {"a.toshibamxf", 10, kRgbk | k30iTop, 1920, 1080, false, 1},
        {"a.toshibamxf", 10, kRgb, 1920, 1080, false, 1},  // 30p
        {"a.toshibamxf", 0, kRgb | k30iTop, 1920, 1080, false, 1},
        {"a.mxf", 10, kRgbk | k30iTop, 1920, 1080, false, 1},
        {"a.mxf", 10, kKey | k60p, 1920, 1080, false, 1},
        {"a.xyz", 10, kRgb, 64, 48, false, 1},
        {"noextension", 10, kRgb, 64, 48, false, 1},
        // Past the conditions: the library is not there.
        {"a.matrox", 10, kRgb, 1920, 1080, true, 2},
        {"a.mxf", 10, kKey | k30iTop, 1920, 1080, false, 2},
    };
    // One writer serves all the cases, so the loop also checks that a refused Open leaves it ready
    // for another.
    CKwOutputSaveImage w;
    // An absolute path into a folder that does not exist gives code 2 even where the program
    // folder holds a real library.
    w.SetLibraryPath(CString((temp / "none/libKwXOpen64.so").c_str()));
    ASSERT_EQ(w.Init(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " option " + std::to_string(c.option));
        COpenArgs a;
        a.path = temp / c.name;
        a.total = c.total, a.option = c.option, a.width = c.width, a.height = c.height;
        if (c.crop) a.ext[1] = 1, a.ext[4] = 640, a.ext[5] = 360, a.ext[6] = 640, a.ext[7] = 360;
        EXPECT_EQ(OpenWith(w, a), c.expected);
    }
    // Neither a refused Open nor one that fails at the library may leave a file behind, not even
    // an empty one.
    EXPECT_TRUE(FilesIn(Folder(temp)).empty());
}

TEST(KwOutputSaveImage, StillNamesAndChannels)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    // A folder whose name holds printf conversions is written as it stands.
    const std::string folder = temp / "a%s%n";
    std::filesystem::create_directories(folder);
    CKWFrameBuffer fb(32, 16, 1);
    struct Case {
        int64_t option;
        std::vector<std::string> files;
    } cases[] = {{kRgb, {"cap0010.png"}}, {kRgbk, {"cap0010K.png", "cap0010V.png"}}, {kKey, {"cap0010.png"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // The folder is emptied for each case because the RGB and key cases write the same name,
        // and the full listing is compared below.
        for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove(e.path());
        CKwOutputSaveImage w;
        ASSERT_EQ(w.Init(), 1);
        COpenArgs a;
        a.path = folder + "/cap%04d.png";
        // The number in a still's name is the start plus the frame given to Write: 10 + 0 becomes
        // "0010" through %04d. With fill and key together, K or V is added after the number.
        a.start = 10, a.option = c.option, a.width = 32, a.height = 16;
        ASSERT_EQ(OpenWith(w, a), 0);
        Fill(fb, 1);
        EXPECT_EQ(w.Write(0, &fb), 0);
        // Files are examined only after Close, because saving may still be going on when Write
        // returns.
        EXPECT_EQ(w.Close(), 0);
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        // In the sorted list K comes before V, so files[0] is the key picture in the two-file case
        // and the only file in the others.
        EXPECT_EQ(files, c.files);
        // The key file (and the K channel) is grey at the key level.
        const std::string key = folder + "/" + c.files[0];
        CKWFrameBuffer read;
        ASSERT_GE(CImgFile::LoadImg(CString(key.c_str()).GetString(), &read, nullptr), 0);
        ASSERT_EQ(read.GetWidth(), 32u);
        // Pixels 0 and 31 of the first row lie in the two halves that Fill gives different keys:
        // 0xFF becomes grey 0xFFFFFF and 0x40 becomes 0x404040. The mask drops the top byte, which
        // is not part of the colour.
        const DWORD left = read.GetBufferDWord()[0] & 0xFFFFFF, right = read.GetBufferDWord()[31] & 0xFFFFFF;
        if (c.option == kRgb) {
            // With seed 1 the first colour pixel is 0x000007, so white here would mean that the
            // key had been written in place of the colour.
            EXPECT_NE(left, 0xFFFFFFu);
        } else {
            EXPECT_EQ(left, 0xFFFFFFu);
            EXPECT_EQ(right, 0x404040u);
        }
        if (c.option == kRgbk) {
            CKWFrameBuffer fill;
            ASSERT_GE(CImgFile::LoadImg(CString((folder + "/cap0010V.png").c_str()).GetString(), &fill, nullptr), 0);
            // The picture is drawn again so that the comparison does not depend on what the buffer
            // holds after writing. Pixel 5 has blue 5 * 4 + 7 = 27, green 0 and red 5, that is
            // 0x05001B.
            Fill(fb, 1);
            EXPECT_EQ(fill.GetBufferDWord()[5] & 0xFFFFFF, fb.GetBufferDWord()[5] & 0xFFFFFF);
        }
    }
}

// ".tga0" writes uncompressed Targa (image type 2), ".tga" run-length (10).
TEST(KwOutputSaveImage, TargaKinds)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    CKWFrameBuffer fb(16, 8, 1);
    Fill(fb, 2);
    for (const auto& [ext, type] : {std::pair<std::string, uint8_t>{"tga0", 2}, {"tga", 10}}) {
        CKwOutputSaveImage w;
        ASSERT_EQ(w.Init(), 1);
        COpenArgs a;
        // The extension is also put in front of the name, because both kinds save as ".tga" and
        // would otherwise meet in one file: "tga0f%03d.tga0" with frame 7 becomes "tga0f007.tga".
        a.path = temp / (ext + "f%03d." + ext).c_str();
        a.width = 16, a.height = 8;
        ASSERT_EQ(OpenWith(w, a), 0);
        EXPECT_EQ(w.Write(7, &fb), 0);
        EXPECT_EQ(w.Close(), 0);
        const std::vector<uint8_t> bytes = avitest::ReadAll(temp / (ext + "f007.tga").c_str());
        // A Targa header is 18 bytes long and its third byte is the image type, so the size check
        // also protects the access to bytes[2].
        ASSERT_GT(bytes.size(), 18u) << ext;
        EXPECT_EQ(bytes[2], type) << ext;
    }
}

// A failed frame is answered by the next call, which then issues nothing.
TEST(KwOutputSaveImage, FailedWriteAnsweredByTheNextCall)
{
    CCountingClock clock;
    CCapture capture;
    avitest::CTempFolder temp;
    CKWFrameBuffer fb(16, 8, 1);
    CKwOutputSaveImage w;
    ASSERT_EQ(w.Init(), 1);
    COpenArgs a;
    // A file where the folder should be: no save can succeed there.
    avitest::WriteAll(temp / "plain", "x");
    a.path = temp / "plain/s%02d.bmp";
    a.width = 16, a.height = 8;
    ASSERT_EQ(OpenWith(w, a), 0);
    // The first Write can only accept the frame; its save fails afterwards. The second Write
    // returns that failure as 4 and drops its own frame, which is why the log below names s00 and
    // not s01. Close reports 4 again: handing the error out once does not clear it.
    EXPECT_EQ(w.Write(0, &fb), 0);
    EXPECT_EQ(w.Write(1, &fb), 4);
    EXPECT_EQ(w.Close(), 4);
    // The slash binds tighter than the plus, so temp / "plain/s00.bmp" is formed first and then
    // joined into the message.
    const std::string line = "1|5|CKwOutputSaveImage|   ファイル(" + temp / "plain/s00.bmp" + ")の保存失敗|1";
    // One frame is tried five times and each failed try is logged. The four sleeps of 300 lie
    // between the tries, with none after the last.
    EXPECT_EQ(capture.Lines(), std::vector<std::string>(5, line));
    EXPECT_EQ(clock.Sleeps(), std::vector<DWORD>(4, 300));
    // A new file does not inherit the failure of the last one.
    a.path = temp / "ok%02d.bmp";
    EXPECT_EQ(OpenWith(w, a), 0);
    EXPECT_EQ(w.Write(3, &fb), 0);
    EXPECT_EQ(w.Close(), 0);
    EXPECT_TRUE(std::filesystem::exists(temp / "ok03.bmp"));
}

TEST(KwOutputSaveImage, GifDelayAndFile)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    // Delays are whole milliseconds: 1000 / 30 gives 33 and 1000 / 60 gives 16. Three steps at 30p
    // give 3 * 33 = 99, not 100, while two steps at 60p give 33, not 2 * 16 = 32. A step count of
    // 0 counts as 1.
    struct Case {
        int64_t option, steps;
        int delay;
    } cases[] = {{k30p, 1, 33}, {k60p, 1, 16}, {k60p, 2, 33}, {k30p, 3, 99}, {k30p, 0, 33}};
    CKWFrameBuffer fb(16, 8, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + " steps " + std::to_string(c.steps));
        CKwOutputSaveImage w;
        ASSERT_EQ(w.Init(), 1);
        COpenArgs a;
        // All cases write the same name. The probe after the loop must find 3 frames and not 15,
        // so Open has to replace an existing file and not append to it.
        a.path = temp / "anim.gif";
        a.option = c.option, a.steps = c.steps, a.width = 16, a.height = 8;
        ASSERT_EQ(OpenWith(w, a), 0);
        EXPECT_EQ(w.GetGifDelay(), c.delay);
        for (int f = 0; f < 3; ++f) {
            Fill(fb, f);
            ASSERT_EQ(w.Write(f, &fb), 0);
        }
        EXPECT_EQ(w.Close(), 0);
    }
    const std::string probe = Probe(temp / "anim.gif", temp);
    EXPECT_NE(probe.find("codec_name=\"gif\""), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=\"3\""), std::string::npos) << probe;
}

// The library comes only from the program's folder or an absolute path.
TEST(KwOutputSaveImage, MissingLibrary)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    // The empty path stands for the program's folder. A bare file name is refused, so the system's
    // library search is not used, and the absolute path points to nothing.
    for (const char* pszLibrary : {"", "libKwXOpen64.so", "/nonexistent/libKwXOpen64.so"}) {
        SCOPED_TRACE(pszLibrary);
        // A new capture for each pass keeps the list to this pass's texts, so the check below also
        // proves that the message came exactly once.
        CCapture capture;
        CKwOutputSaveImage w;
        w.SetLibraryPath(CString(pszLibrary));
        // The tests' program folder holds no library of that name.
        ASSERT_EQ(w.Init(), 1);
        COpenArgs a;
        a.path = temp / "out.mxf";
        a.option = kRgb | k30iTop, a.width = 1920, a.height = 1080;
        // With an empty path and a library present in the program folder, Open would load it and
        // not fail, so that pass has nothing to check.
        if (*pszLibrary == 0 && std::filesystem::exists(kw::ProgramFolder().ToUtf8() + "libKwXOpen64.so")) continue;
        EXPECT_EQ(OpenWith(w, a), 2);
        EXPECT_EQ(capture.Debug(), std::vector<std::string>{"KwXOpen.dll Load Error!!\n"});
    }
}

TEST(KwOutputSaveImage, AviReadBackWithFfmpeg)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    constexpr int kW = 64, kH = 48, kFrames = 4;
    CKwOutputSaveImage w;
    ASSERT_EQ(w.Init(), 1);
    COpenArgs a;
    // The upper-case extension selects the same kind, yet the files are named with a lower-case
    // ".avi". Fill and key become two movies, with V and K added to the base name.
    a.path = temp / "movie.AVI";
    a.total = kFrames, a.option = kRgbk, a.width = kW, a.height = kH;
    ASSERT_EQ(OpenWith(w, a), 0);
    CKWFrameBuffer fb[2] = {CKWFrameBuffer(kW, kH, 1), CKWFrameBuffer(kW, kH, 1)};
    for (int f = 0; f < kFrames; ++f) {
        // The frame is read after Write returns: alternate two pictures.
        Fill(fb[f % 2], f);
        // With two buffers, the picture of frame f - 2 is redrawn only after Write(f - 1) has
        // returned. One buffer would be redrawn while its frame might still be being read.
        ASSERT_EQ(w.Write(f, &fb[f % 2]), 0);
    }
    EXPECT_EQ(w.Close(), 0);
    for (const char* pszName : {"movieV.avi", "movieK.avi"}) {
        const std::string probe = Probe(temp / pszName, temp);
        // The AVI runs at exactly 30/1, unlike the QuickTime movies, which use 30000/1001 for the
        // same 30p option.
        for (const char* psz : {"codec_tag_string=\"mp42\"", "nb_read_frames=\"4\"", "width=64", "height=48",
                                "r_frame_rate=\"30/1\""})
            EXPECT_NE(probe.find(psz), std::string::npos) << pszName << " " << psz << "\n" << probe;
    }
}

// Through the real movie host: ".mov" at 60p as run-length fill and key
// movies, ".qth264" at 30p as one H.264 movie named ".mov".
TEST(KwOutputSaveImage, QuickTimeMoviesThroughTheHost)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    SetMovieHostReplyTimeout(10000);
    // The movie host has to be running before a .mov or .qth264 writer is opened, and it is
    // released only after the last writer of the loop is gone.
    ASSERT_TRUE(StartMovieHost());
    struct Case {
        const char* path;
        int64_t option;
        // Fill and key give two movies, RGB alone gives one without a letter. Both kinds end in
        // ".mov", whatever the extension or its case in the path.
        std::vector<std::pair<const char*, const char*>> files;  // name, codec
        const char* rate;
    } cases[] = {{"clip.mov", kRgbk | k60p, {{"clipV.mov", "qtrle"}, {"clipK.mov", "qtrle"}}, "60000/1001"},
                 {"h.QTH264", kRgb, {{"h.mov", "h264"}}, "30000/1001"}};
    constexpr int kW = 64, kH = 32, kFrames = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CKwOutputSaveImage w;
        ASSERT_EQ(w.Init(), 1);
        COpenArgs a;
        a.path = temp / c.path;
        a.total = kFrames, a.option = c.option, a.width = kW, a.height = kH;
        ASSERT_EQ(OpenWith(w, a), 0);
        CKWFrameBuffer fb[2] = {CKWFrameBuffer(kW, kH, 1), CKWFrameBuffer(kW, kH, 1)};
        for (int f = 0; f < kFrames; ++f) {
            Fill(fb[f % 2], f);
            ASSERT_EQ(w.Write(f, &fb[f % 2]), 0);
        }
        ASSERT_EQ(w.Close(), 0);
        for (const auto& [name, codec] : c.files) {
            const std::string probe = Probe(temp / name, temp);
            for (const std::string& s : {std::string("codec_name=\"") + codec + "\"", std::string("nb_read_frames=\"3\""),
                                        std::string("width=64"), std::string("r_frame_rate=\"") + c.rate + "\""})
                EXPECT_NE(probe.find(s), std::string::npos) << name << " " << s << "\n" << probe;
        }
    }
    ReleaseMovieHost();
}

namespace {

// A WAV file of 48 kHz 16-bit stereo: a ramp, for the MXF's sound track.
void WriteWav(const std::string& path, int nSamples)
{
    std::string b = "RIFF";
    // Appends the n low bytes of v, lowest first, as WAV requires: le(4, 2) adds 04 00. The shift
    // is done before the mask.
    auto le = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += char(v >> (8 * i) & 0xFF);
    };
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 4 bytes
    // for each stereo sample. For 24000 samples that is 36 + 96000 = 96036.
    le(36 + uint32_t(nSamples) * 4, 4);
    b += "WAVEfmt ";
    // The format block in order: its length, PCM, two channels, the sample rate, 192000 bytes per
    // second, 4 bytes per stereo sample and 16 bits.
    le(16, 4), le(1, 2), le(2, 2), le(48000, 4), le(48000 * 4, 4), le(4, 2), le(16, 2);
    b += "data";
    le(uint32_t(nSamples) * 4, 4);
    // Left rises by 7 and right by 3 per sample, so a value tells its position in the source. Left
    // wraps first at sample 9363, where 65541 becomes 5.
    for (int i = 0; i < nSamples; ++i) le(uint32_t(i * 7) & 0xFFFF, 2), le(uint32_t(i * 3) & 0xFFFF, 2);
    avitest::WriteAll(path, b);
}

// Takes all streams and the container, unlike Probe, because the sound codec, the format name and
// the time code lie outside the first video stream.
std::string ProbeAll(const std::string& path, const avitest::CTempFolder& temp)
{
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffprobe", {"ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "flat", path},
        temp / "probe.txt");
    EXPECT_EQ(r.dwExit, 0u) << r.out;
    return r.out;
}

} // namespace

// Our KwXOpen64 from the program folder: XDCAM MXF with sound and the
// start time code, and Matrox AVI, where fill and key go out as one RGB.
TEST(KwOutputSaveImage, WriterLibraryFiles)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    const std::string wav = temp / "sound.wav";
    WriteWav(wav, 48000 / 2);
    struct Case {
        const char* path;
        int64_t option;
        const char* file;
        std::vector<std::string> expected;
    } cases[] = {
        {"x.mxf", kRgb | k30iTop, "x.mxf",
         {"codec_name=\"mpeg2video\"", "pix_fmt=\"yuv422p\"", "width=1920", "height=1080", "field_order=\"tt\"",
          "r_frame_rate=\"30000/1001\"", "codec_name=\"pcm_s24le\"", "sample_rate=\"48000\"",
          "format_name=\"mxf\"", "timecode=\"01:02:03:04\""}},
        {"m.Matrox", kRgbk, "m.avi",
         {"codec_name=\"utvideo\"", "pix_fmt=\"gbrap\"", "width=1920", "height=1080", "r_frame_rate=\"30000/1001\"",
          "format_name=\"avi\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CKwOutputSaveImage w;
        ASSERT_EQ(w.Init(), 1);
        const CString strPath((temp / c.path).c_str()), strWav(wav.c_str());
        // Open is called directly because this test needs a sound file. The extension array may be
        // null, which means no crop and no fixed quality. The 1, 2, 3, 4 must come back as the
        // time code 01:02:03:04.
        ASSERT_EQ(w.Open(strPath.GetString(), 3, 0, c.option, 1920, 1080, 1, 2, 3, 4, strWav.GetString(), u"", u"",
                         u"", 0, nullptr, 1, 0),
                  0);
        CKWFrameBuffer fb[2] = {CKWFrameBuffer(1920, 1080, 1), CKWFrameBuffer(1920, 1080, 1)};
        for (int f = 0; f < 3; ++f) {
            Fill(fb[f % 2], f);
            ASSERT_EQ(w.Write(f, &fb[f % 2]), 0);
        }
        ASSERT_EQ(w.Close(), 0);
        const std::string probe = ProbeAll(temp / c.file, temp);
        for (const std::string& s : c.expected) EXPECT_NE(probe.find(s), std::string::npos) << s << "\n" << probe;
        // The Matrox movie carries the key as the alpha of its gbrap pictures, so no separate K
        // file may appear.
        EXPECT_FALSE(std::filesystem::exists(temp / "mK.avi"));
    }
}

TEST(KwOutputSaveImage, AutomaticQualitySteps)
{
    // The aim is 830122 bytes for colour and key together. The first case leaves 830122 - 300000 =
    // 530122 for the colour, so quality falls in proportion, to 88.35. In the second, 490122 /
    // 500000 would give only 98.02, so the least step of 10 applies and the result is 90. The
    // sixth totals 830121, one below the aim, and stays.
    struct Case {
        double q;
        int64_t colour, key;
        bool reduced;
        double next;
    } cases[] = {
        {100, 600000, 300000, true, 100 - 100 * (1 - 530122.0 / 600000)},  // 88.35
        {100, 500000, 340000, true, 90},    // step at least 10 above 50
        {45, 800000, 40000, true, 40},      // at least 5 above 40
        {30, 800000, 40000, true, 29},      // else at least 1
        {12, 2000000, 0, true, 10},         // never below 10
        {100, 500000, 330121, false, 100},  // below the aim: stands
        {10, 2000000, 0, false, 10},        // 10 or less: stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        // ReduceQuality changes its first argument in place, so it works on a copy and the table
        // keeps its starting value.
        double q = c.q;
        EXPECT_EQ(CKwOutputSaveImage::ReduceQuality(q, c.colour, c.key), c.reduced);
        EXPECT_NEAR(q, c.next, 1e-9);
    }
    EXPECT_NEAR(100 - 100 * (1 - 530122.0 / 600000), 88.4, 0.05);
}

namespace {

// Frames of the JPEG 2000 MXF: each colour picture is coded as a storable
// JP2 file carrying "KWFRAME" and its frame's seed, so the file shows the
// order the frames reached it.
class CMarkingEncoder {
public:
    // nHold: the seed whose coding waits until all others of the first five
    // were coded; nFail: the seed whose coding fails.
    CKwOutputSaveImage::ENCODE_FUNC Func(int nHold, int nFail)
    {
        // The function holds a pointer to this object and may run on several threads at once, so
        // the encoder must outlive the writer it is given to. The tests declare it before the
        // writer for that reason.
        return [this, nHold, nFail](const uint8_t* p, uint32_t, uint32_t, uint8_t* b1, int32_t* n1, uint8_t* b2,
                                    int32_t* n2, double dQ) -> BOOL {
            // A first pixel with four equal bytes marks the key picture. A colour picture from
            // Fill cannot match, as its green there is 0 and its top byte 0xFF.
            const bool bKey = p[0] == p[1] && p[1] == p[2] && p[2] == p[3];
            const int nSeed = p[0] / 7;
            if (!bKey) {
                // The lock must be a unique_lock, because the wait below has to release it while
                // other threads code their pictures and raise m_nCoded. The held picture goes on
                // once four others are done, or after ten seconds, so a writer with too few slots
                // fails the test and does not hang it.
                std::unique_lock lock(m_mutex);
                m_qualities.push_back(dQ);
                if (nSeed == nHold)
                    m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_nCoded >= 4; });
                // Leaves before the count is raised and before the outputs are touched. A hold or
                // fail value of -1 matches no seed.
                if (nSeed == nFail) return FALSE;
                ++m_nCoded;
                m_cv.notify_all();
            }
            int nField = 0;
            // Each call returns two coded pictures, one for each field.
            for (auto [b, n] : {std::pair{b1, n1}, std::pair{b2, n2}}) {
                const mxftest::Bytes jp2 = mxftest::Jp2(32);
                std::memcpy(b, jp2.data(), jp2.size());
                char sz[16];
                // nField++ is reached only for colour pictures: the first field gets KWFRAME, the
                // second KWFIELD. FrameMarks therefore finds one mark per frame, and key pictures
                // add none.
                std::snprintf(sz, sizeof(sz), "%s%04d", bKey ? "KWKEY__" : nField++ ? "KWFIELD" : "KWFRAME", nSeed);
                // Copies the 7 letters and 4 digits without the closing zero. They end at byte
                // 101, inside the 117 bytes that the sizes logged in the still picture test imply.
                std::memcpy(b + 90, sz, 11);
                *n = int32_t(jp2.size());
            }
            return TRUE;
        };
    }
    std::vector<double> Qualities()
    {
        std::lock_guard lock(m_mutex);
        return m_qualities;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nCoded = 0;
    std::vector<double> m_qualities;
};

std::vector<int> FrameMarks(const std::string& path)
{
    const std::vector<uint8_t> b = avitest::ReadAll(path);
    const std::string s(b.begin(), b.end());
    std::vector<int> out;
    for (size_t at = s.find("KWFRAME"); at != std::string::npos; at = s.find("KWFRAME", at + 1))
        out.push_back(std::stoi(s.substr(at + 7, 4)));
    return out;
}

} // namespace

// Thirty frames through five encoder slots reach the file in number order,
// though the first is coded last; a frame whose coding fails holds up none
// of the others and fails the Close.
TEST(KwOutputSaveImage, JpegMxfFramesInOrder)
{
    avitest::CTempFolder temp;
    constexpr int kFrames = 30;
    struct Case {
        int hold, fail;
        // The first case holds back frame 0 until four others are coded; the second makes frame 3
        // fail and expects 4 from Close.
        int close;
    } cases[] = {{0, -1, 0}, {-1, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        CMarkingEncoder encoder;
        const std::string path = temp / (c.fail < 0 ? "order.toshibamxf" : "failed.toshibamxf");
        {
            // The inner scope ends the writer before the file is read and before the encoder,
            // which its threads call, is destroyed.
            CKwOutputSaveImage w;
            w.SetEncoder(encoder.Func(c.hold, c.fail));
            ASSERT_EQ(w.Init(), 1);
            COpenArgs a;
            a.path = path;
            a.total = kFrames, a.option = kRgb | k30iTop, a.width = 1920, a.height = 1080;
            a.ext[0] = 60;  // fixed quality
            ASSERT_EQ(OpenWith(w, a), 0);
            CKWFrameBuffer fb[2] = {CKWFrameBuffer(1920, 1080, 1), CKWFrameBuffer(1920, 1080, 1)};
            for (int f = 0; f < kFrames; ++f) {
                Fill(fb[f % 2], f);
                const int nResult = w.Write(f, &fb[f % 2]);
                // Coding runs beside this loop, so which later Write first reports the failure of
                // frame 3 depends on timing. Both answers are accepted here; Close alone must give
                // 4.
                ASSERT_TRUE(nResult == 0 || (c.fail >= 0 && nResult == 4)) << nResult;
            }
            EXPECT_EQ(w.Close(), c.close);
        }
        if (c.fail < 0) {
            std::vector<int> expected;
            for (int f = 0; f < kFrames; ++f) expected.push_back(f);
            // Seeds equal frame numbers, so the marks must read 0 to 29 without gap or repeat. The
            // ".toshibamxf" path is written as ".mxf".
            EXPECT_EQ(FrameMarks(temp / "order.mxf"), expected);
            // A standard reader finds the pictures through the material
            // package: one JPEG 2000 stream at the line's rate.
            const std::string probe = ProbePictures(temp / "order.mxf", temp);
            EXPECT_NE(probe.find("codec_name=\"jpeg2000\""), std::string::npos) << probe;
            EXPECT_NE(probe.find("r_frame_rate=\"30000/1001\""), std::string::npos) << probe;
        }
        for (double q : encoder.Qualities()) EXPECT_EQ(q, 60);
    }
}

TEST(KwOutputSaveImage, JpegMxfStillAutomaticQualityAndMissingSound)
{
    avitest::CTempFolder temp;
    CCapture capture;
    CMarkingEncoder encoder;
    CKwOutputSaveImage w;
    w.SetEncoder(encoder.Func(-1, -1));
    ASSERT_EQ(w.Init(), 1);
    COpenArgs a;
    a.path = temp / "still.toshibamxf";
    // A total of 1 makes this a still, as the first debug text shows, and ext[0] stays 0, so the
    // quality is automatic and starts at 100.
    a.total = 1, a.option = kRgb | k30iTop, a.width = 1920, a.height = 1080;
    ASSERT_EQ(OpenWith(w, a), 0);
    CKWFrameBuffer fb(1920, 1080, 1);
    Fill(fb, 4);
    ASSERT_EQ(w.Write(0, &fb), 0);
    EXPECT_EQ(w.Close(), 0);
    // The mark is the seed 4 given to Fill, not the frame number 0.
    EXPECT_EQ(FrameMarks(temp / "still.mxf"), std::vector<int>{4});
    // Small results: the first automatic quality stands.
    EXPECT_EQ(encoder.Qualities(), std::vector<double>{100});
    const std::vector<std::string> debug = capture.Debug();
    ASSERT_EQ(debug.size(), 2u);
    EXPECT_EQ(debug[0], "Thread_Open MXF 静止画(" + temp / "still.mxf" + ")\n");
    // Colour and key take 234 bytes each, two fields of 117, so 468 in all. That is far below the
    // aim of 830122, and a single coding at 100 is enough.
    EXPECT_EQ(debug[1], "Bitlate Q=100 size=    468(f=234,k=234)(830122)\n");

    const CString strPath((temp / "sound.toshibamxf").c_str()), strWav((temp / "none.wav").c_str());
    // The same writer is opened again after Close. The missing sound file gives 3, the code for a
    // movie that cannot be opened, and the log names the file.
    EXPECT_EQ(w.Open(strPath.GetString(), 5, 0, kRgb | k30iTop, 1920, 1080, 0, 0, 0, 0, strWav.GetString(), u"", u"",
                     u"", 0, nullptr, 1, 0),
              3);
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "1|5|CKwOutputSaveImage|" + temp / "none.wav" + "が見つかりません|1");
}

// HQ movies at 30i top field first, and a crop scaled to the file size.
TEST(KwOutputSaveImage, HqMovieAndCrop)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    {
        CKwOutputSaveImage w;
        ASSERT_EQ(w.Init(), 1);
        COpenArgs a;
        a.path = temp / "hq.gvhq";
        a.total = 3, a.option = kRgb | k30iTop, a.width = 64, a.height = 48;
        ASSERT_EQ(OpenWith(w, a), 0);
        CKWFrameBuffer fb[2] = {CKWFrameBuffer(64, 48, 1), CKWFrameBuffer(64, 48, 1)};
        for (int f = 0; f < 3; ++f) {
            Fill(fb[f % 2], f);
            ASSERT_EQ(w.Write(f, &fb[f % 2]), 0);
        }
        ASSERT_EQ(w.Close(), 0);
        const std::string probe = Probe(temp / "hq.avi", temp);
        for (const char* psz : {"codec_name=\"utvideo\"", "nb_read_frames=\"3\"", "width=64",
                                "r_frame_rate=\"30000/1001\""})
            EXPECT_NE(probe.find(psz), std::string::npos) << psz << "\n" << probe;
    }
    CKwOutputSaveImage w;
    ASSERT_EQ(w.Init(), 1);
    COpenArgs a;
    a.width = 64, a.height = 48;
    const int64_t ext[8] = {0, 1, 32, 0, 32, 48, 16, 24};  // the right half, at half size
    std::copy(std::begin(ext), std::end(ext), a.ext);
    a.path = temp / "crop%02d.bmp";
    ASSERT_EQ(OpenWith(w, a), 0);
    CKWFrameBuffer fb(64, 48, 1);
    // The left half is blue and the right half green, so the first pixel read back is pure green
    // only if the crop starts exactly at x = 32 and scaling mixes in nothing from outside it.
    fb.ClearCol(0xFF0000FF);
    for (DWORD y = 0; y < 48; ++y)
        for (DWORD x = 32; x < 64; ++x) fb.GetBufferDWord()[y * 64 + x] = 0xFF00FF00;
    ASSERT_EQ(w.Write(0, &fb), 0);
    ASSERT_EQ(w.Close(), 0);
    CKWFrameBuffer read;
    ASSERT_GE(CImgFile::LoadImg(CString((temp / "crop00.bmp").c_str()).GetString(), &read, nullptr), 0);
    EXPECT_EQ(read.GetWidth(), 16u);
    EXPECT_EQ(read.GetHeight(), 24u);
    EXPECT_EQ(read.GetBufferDWord()[0] & 0xFFFFFF, 0x00FF00u);
}

// The XDCAM file's sound is audio file 1 shifted by the delay in frames:
// later sound starts after silence, earlier sound loses its head.
TEST(KwOutputSaveImage, WriterLibrarySoundDelay)
{
    CCountingClock clock;
    avitest::CTempFolder temp;
    const std::string wav = temp / "ramp.wav";
    WriteWav(wav, 48000);
    // A frame at 30000/1001 lasts 1601.6 samples of 48 kHz sound. Two frames of delay are 3203.2,
    // cut to 3203 silent samples; a delay of -1 skips 1601 samples of the source.
    struct Case {
        int delay;
        int64_t silent, first;  // silent samples, then the source's sample first
    } cases[] = {{0, 0, 0}, {2, 3203, 0}, {-1, 0, 1601}};
    CKWFrameBuffer fb(1920, 1080, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        {
            CKwOutputSaveImage w;
            ASSERT_EQ(w.Init(), 1);
            const CString strPath((temp / "d.mxf").c_str()), strWav(wav.c_str());
            ASSERT_EQ(w.Open(strPath.GetString(), 3, 0, kRgb | k30iTop, 1920, 1080, 0, 0, 0, 0, strWav.GetString(), u"",
                             u"", u"", c.delay, nullptr, 1, 0),
                      0);
            for (int f = 0; f < 3; ++f) ASSERT_EQ(w.Write(f, &fb), 0);
            ASSERT_EQ(w.Close(), 0);
        }
        const std::string raw = temp / "d.s16";
        // Turns the sound track into bare 16-bit stereo samples without a header. The -y option
        // lets each case overwrite the file of the one before.
        const kwtest::CRunResult r = kwtest::RunProgram(
            "/usr/bin/ffmpeg",
            {"ffmpeg", "-v", "error", "-y", "-i", temp / "d.mxf", "-map", "0:a", "-f", "s16le", "-ac", "2", raw},
            temp / "ffmpeg.txt");
        ASSERT_EQ(r.dwExit, 0u) << r.out;
        const std::vector<uint8_t> b = avitest::ReadAll(raw);
        // The checks below read at most 3203 + 500 = 3703 stereo samples, so this size keeps them
        // inside the data.
        ASSERT_GE(b.size(), size_t(4004) * 4);  // three frames of sound
        // A stereo sample takes 4 bytes, left channel first and low byte first; the cast restores
        // the sign.
        auto Left = [&b](int64_t i) { return int16_t(b[size_t(i) * 4] | b[size_t(i) * 4 + 1] << 8); };
        for (int64_t i = 0; i < c.silent; ++i) ASSERT_EQ(Left(i), 0) << i;
        // Compares with the left ramp of WriteWav, wrapped to 16 bits in the same way. With a
        // delay of -1 the first sample must be 1601 * 7 = 11207; with 2, sample 3203 is 0 and the
        // next one is 7.
        for (int64_t k = 0; k < 500; ++k) ASSERT_EQ(Left(c.silent + k), int16_t(uint16_t((c.first + k) * 7))) << k;
    }
}
