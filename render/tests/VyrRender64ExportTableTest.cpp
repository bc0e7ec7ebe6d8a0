// Every export of the built libVyrRender64.so, driven once as an outside host
// drives it: a copy of the library opened with dlopen, each function bound by
// its C name, texts and their sizes in UTF-16 units, every buffer followed by
// a guard that must come back untouched. The caption is the test's own: a
// scene-store item whose still is a flat rectangle of one colour on nothing,
// written byte by byte here, so each picture the library gives back is
// checked against where the test put the rectangle and what colour it gave
// it, scaled by the test's own arithmetic. The saved still is read back by
// the test's own Targa reader and the movie by FFmpeg.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/NamedSync.h"
#include "platform/WinPath.h"
#include "platform/tests/RunProgramSupport.h"
#include "render/tests/VyrRenderFixture.h"
#include "system/base/VyrFiles.h"

namespace {

std::u16string U(const std::string& s) { return kw::Utf8ToUtf16(s); }
std::string N(const std::u16string& s) { return kw::Utf16ToUtf8(s); }

// The caption's canvas and its rectangle, left/top inclusive, right/bottom
// exclusive; blue, green, red, key in memory.
constexpr int kW = 1920, kH = 1080;
constexpr int kLeft = 480, kTop = 270, kRight = 1440, kBottom = 810;
constexpr uint32_t kColour = 0xFF2080C0;

// Where the rectangle lands in a picture of another size: the test's own
// arithmetic, not the library's.
struct CPlace {
    int x0, y0, x1, y1;
};
CPlace Scaled(int nWidth, int nHeight, int dx = 0)
{
    return {dx + kLeft * nWidth / kW, kTop * nHeight / kH, dx + kRight * nWidth / kW, kBottom * nHeight / kH};
}

// Inside the rectangle (two pixels in from its edges, where any resampling
// is flat) every pixel is the colour; outside it (two pixels off) nothing
// has a key. Pixels on the edges may blend.
void ExpectRectangle(const uint32_t* pPixels, int nWidth, int nHeight, const CPlace& r)
{
    int nWrongIn = 0, nWrongOut = 0, nIn = 0;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const uint32_t px = pPixels[size_t(y) * nWidth + x];
            const bool bIn = x >= r.x0 + 2 && x < r.x1 - 2 && y >= r.y0 + 2 && y < r.y1 - 2;
            const bool bOut = x < r.x0 - 2 || x >= r.x1 + 2 || y < r.y0 - 2 || y >= r.y1 + 2;
            if (bIn) nWrongIn += px != kColour, ++nIn;
            if (bOut) nWrongOut += (px >> 24) != 0;
        }
    EXPECT_GT(nIn, 0);
    EXPECT_EQ(nWrongIn, 0) << "of " << nIn << " inside";
    EXPECT_EQ(nWrongOut, 0);
}

// A buffer of n elements followed by a guard of its own pattern.
template <class T>
class CGuarded {
public:
    CGuarded(size_t n, T fill, T guard) : m_n(n), m_guard(guard), m_data(n + kGuard, guard)
    {
        std::fill(m_data.begin(), m_data.begin() + std::ptrdiff_t(n), fill);
    }
    T* Get() { return m_data.data(); }
    const T* Get() const { return m_data.data(); }
    bool GuardIntact() const
    {
        return std::all_of(m_data.begin() + std::ptrdiff_t(m_n), m_data.end(), [&](T v) { return v == m_guard; });
    }

private:
    static constexpr size_t kGuard = 64;
    size_t m_n;
    T m_guard;
    std::vector<T> m_data;
};
using CPixels = CGuarded<uint32_t>;
using CText = CGuarded<char16_t>;

// An uncompressed 32-bit Targa, rows from the bottom, 8 bits of key.
void WriteStill(const std::string& strPath)
{
    std::vector<uint8_t> file(18 + size_t(kW) * kH * 4, 0);
    file[2] = 2;
    file[12] = kW & 0xFF, file[13] = kW >> 8;
    file[14] = kH & 0xFF, file[15] = kH >> 8;
    file[16] = 32;
    file[17] = 0x08;
    for (int row = 0; row < kH; ++row) {
        const int y = kH - 1 - row;
        for (int x = kLeft; x < kRight && y >= kTop && y < kBottom; ++x)
            std::memcpy(&file[18 + (size_t(row) * kW + x) * 4], &kColour, 4);
    }
    std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

// A 32-bit Targa, plain or run-length coded, either row order, as BGRA top
// row first; empty when it is not one.
std::vector<uint32_t> ReadTarga(const std::string& strPath, int& nWidth, int& nHeight)
{
    std::ifstream in(strPath, std::ios::binary);
    const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < 18 || (f[2] != 2 && f[2] != 10) || f[16] != 32) return {};
    nWidth = f[12] | f[13] << 8;
    nHeight = f[14] | f[15] << 8;
    const size_t nPixels = size_t(nWidth) * nHeight;
    std::vector<uint32_t> rows;
    size_t at = 18 + f[0];
    while (rows.size() < nPixels && at < f.size()) {
        const bool bRun = f[2] == 10 && (f[at] & 0x80) != 0;
        const size_t nCount = f[2] == 10 ? (f[at++] & 0x7F) + 1u : 1u;
        for (size_t i = 0; i < nCount && at + 4 <= f.size(); ++i) {
            uint32_t px;
            std::memcpy(&px, &f[at], 4);
            rows.push_back(px);
            if (!bRun || i + 1 == nCount) at += 4;
        }
    }
    if (rows.size() != nPixels) return {};
    if ((f[17] & 0x20) == 0)
        for (int y = 0; y < nHeight / 2; ++y)
            std::swap_ranges(rows.begin() + std::ptrdiff_t(y) * nWidth, rows.begin() + std::ptrdiff_t(y + 1) * nWidth,
                             rows.begin() + std::ptrdiff_t(nHeight - 1 - y) * nWidth);
    return rows;
}

// Waits for a file a started program writes whole (renamed into place).
bool WaitForFile(const std::string& strPath)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(strPath)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& strPath)
{
    std::ifstream in(strPath);
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
}

// A program that writes its arguments, one a line, to <itself>.args.
void WriteArgsProgram(const std::string& strPath)
{
    std::ofstream(strPath) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.part\" && mv \"$0.args.part\" \"$0.args\"\n";
    ::chmod(strPath.c_str(), 0755);
}

// The 42 exports, each bound by its C name with the header's own type.
struct CExports {
#define KW_EXPORTS(X)                                                                                              \
    X(InitializeVyrRender) X(FinalizeVyrRender) X(GetCaptoDefaultSaveFolder) X(GetCaptoEditorBackgroundImagePath) \
    X(GetCaptoEditorName) X(GetCaptoEditorPath) X(CallCaptoEditor) X(MakeNewQvo) X(OpenQvo) X(CloseQvo)           \
    X(CheckQvo) X(RenewQvo) X(LockQvo) X(UnlockQvo) X(GetQvoInfo) X(GetQvoThumbnail) X(GetQvoImageRandom)         \
    X(GetQvoImageSequential) X(InitLog) X(WriteLog) X(CopyQvoData) X(SetPlugInType) X(GetOAQvoPath)                \
    X(ChangeOAQvo) X(OpenQvoEx) X(GetQvoThumbnailEx) X(GetQvoImageRandomEx) X(GetQvoImageSequentialEx)            \
    X(GetImageDefaultSaveFolder) X(SetQvoImageTake) X(GetQvoDefaultFilePath) X(GetQvoDefaultImageFilePath)         \
    X(GetQvoDefaultMovieFilePath) X(SaveQvoImageFile) X(SaveQvoMovieFile) X(CancelQvoMovieFile)                    \
    X(GetQvoMovieFileStatus) X(CallQvoMovieFileMaker) X(OpenZip) X(CloseZip) X(ChangeText) X(StandbyZip)
#define KW_MEMBER(name) decltype(&::name) name = nullptr;
    KW_EXPORTS(KW_MEMBER)
#undef KW_MEMBER
};

class VyrRender64ExportTable : public CVyrRenderFixture {
protected:
    void SetUp() override
    {
        CVyrRenderFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_dwRetryCount = CVyrFiles::GetRetryCount();
        m_dwRetryWait = CVyrFiles::GetRetryWait();
        CVyrFiles::SetRetry(0, 0);
        int nBound = 0;
#define KW_BIND(name)                                                                   \
    m.name = reinterpret_cast<decltype(&::name)>(dlsym(m_hLibrary, #name));           \
    EXPECT_NE(m.name, nullptr) << #name;                                               \
    nBound += m.name != nullptr;
        KW_EXPORTS(KW_BIND)
#undef KW_BIND
        ASSERT_EQ(nBound, 42);
        m_strFolder = m_strRoot + "/root/Caption/A/001/";
        std::filesystem::create_directories(m_strFolder);
    }
    void TearDown() override
    {
        // A body that stopped early may leave the movie writer running: the
        // end joins it before its events go.
        if (m.FinalizeVyrRender != nullptr) m.FinalizeVyrRender();
        CVyrFiles::SetRetry(m_dwRetryCount, m_dwRetryWait);
        CVyrRenderFixture::TearDown();
    }

    // A call through the bound export, remembered by name.
#define CALL(name) (m_called.insert(#name), m.name)

    // The item A001: its record, its still, and the draw file the host opens.
    std::string WriteItem()
    {
        VYR_EVENT_INFO_W info{};
        const std::u16string strTitle = u"Item", strStill = u"A001-HD.tga";
        std::copy(strTitle.begin(), strTitle.end(), info.Title);
        std::copy(strStill.begin(), strStill.end(), info.FileName);
        info.SizeCode = 2;
        info.AnimeStartWaitMode = 2;
        EXPECT_EQ(CVyrFiles::SaveEventInfo(U(m_strFolder + "A001.dat").c_str(), &info), 1);
        WriteStill(m_strFolder + "A001-HD.tga");
        std::ofstream(m_strFolder + "A001.qvo", std::ios::binary);
        return m_strFolder + "A001.qvo";
    }

    // A text export answering into a buffer of exactly its text's size and,
    // one unit short, 2 with the buffer as it was.
    // A text that carries the time of the call may change between calls
    // (bTimed); only its length stays.
    template <class Fn>
    std::u16string Query(Fn fn, bool bTimed = false)
    {
        CText probe(1000, u'#', u'~');
        if (fn(probe.Get(), 1000) != 0) return u"(failed)";
        const std::u16string strText(probe.Get());
        CText exact(strText.size() + 1, u'#', u'~');
        EXPECT_EQ(fn(exact.Get(), unsigned(strText.size() + 1)), 0);
        const std::u16string strExact(exact.Get());
        if (bTimed) EXPECT_EQ(strExact.size(), strText.size());
        else EXPECT_EQ(strExact, strText);
        EXPECT_TRUE(exact.GuardIntact());
        CText shortBuffer(strText.size(), u'#', u'~');
        EXPECT_EQ(fn(shortBuffer.Get(), unsigned(strText.size())), 2);
        EXPECT_EQ(shortBuffer.Get()[0], u'#');
        EXPECT_TRUE(shortBuffer.GuardIntact());
        return strText;
    }

    CExports m;
    std::set<std::string> m_called;
    std::string m_strFolder;
    DWORD m_dwRetryCount = 0, m_dwRetryWait = 0;
    CKwNamedEvent m_done, m_cancelled;  // outlive the body: the writer sets them
};

TEST_F(VyrRender64ExportTable, AnOutsideHostDrivesEveryExportOnce)
{
    const std::string strDocuments = m_strRoot + "/root/Documents";
    const std::string strEditor = m_strRoot + "/editor";
    WriteArgsProgram(strEditor);
    WriteArgsProgram(m_strProgramDir + "/VyrMovieMaker64");
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Name", u"字幕エディタ");
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"Path", U(strEditor));
    SetSetting(HKEY_CURRENT_USER, u"Editor", u"BackgroundImage", u"C:\\Back\\背景.png");

    // The library, its host kind, its log.
    ASSERT_EQ(CALL(InitializeVyrRender)(), 0);
    EXPECT_EQ(CALL(SetPlugInType)(3), 0);
    EXPECT_EQ(m.SetPlugInType(4), 2);
    CALL(InitLog)(u"ExportTable", 7);
    CALL(WriteLog)(u"from the host\r\nsame line");

    // The settings and folders, each into a buffer of its size exactly.
    {
        SCOPED_TRACE("queries");
        EXPECT_EQ(Query(CALL(GetCaptoEditorName)), u"字幕エディタ");
        EXPECT_EQ(Query(CALL(GetCaptoEditorPath)), U(strEditor));
        EXPECT_EQ(Query(CALL(GetCaptoEditorBackgroundImagePath)), u"C:\\Back\\背景.png");
        // A new user's Documents, which exists once it is named.
        EXPECT_EQ(Query(CALL(GetCaptoDefaultSaveFolder)), U(strDocuments));
        EXPECT_EQ(Query(CALL(GetImageDefaultSaveFolder)), U(strDocuments));
        EXPECT_TRUE(std::filesystem::is_directory(strDocuments));
    }

    // A new empty caption, and the host's own caption by both opens.
    const std::string strNew = m_strRoot + "/new/N001.qvo";
    std::filesystem::create_directories(m_strRoot + "/new");
    EXPECT_EQ(CALL(MakeNewQvo)(U(strNew).c_str(), 3), 0);
    EXPECT_EQ(m.MakeNewQvo(U(strNew).c_str(), 3), 9);
    const std::string strCaption = WriteItem();
    const VYRQVOHANDLE h = CALL(OpenQvoEx)(U(strCaption).c_str(), 0, 60, 0);
    ASSERT_NE(h, nullptr) << strCaption;
    const VYRQVOHANDLE hNew = CALL(OpenQvo)(U(strNew).c_str(), 0);
    ASSERT_NE(hNew, nullptr);
    {
        SCOPED_TRACE("descriptions and the caption lock");
        VYR_QVO_INFO info{};
        EXPECT_EQ(CALL(GetQvoInfo)(hNew, &info), 0);
        EXPECT_EQ(std::vector<int>({info.nWidth, info.nHeight}), std::vector<int>({1280, 720}));
        std::memset(&info, 0xEE, sizeof(info));
        EXPECT_EQ(m.GetQvoInfo(h, &info), 0);
        EXPECT_EQ(std::u16string(info.szTitle), u"Item");
        EXPECT_EQ(std::vector<int>({info.nWidth, info.nHeight, info.nInLength, info.nOutLength}),
                  std::vector<int>({kW, kH, 0, 0}));
        EXPECT_EQ(CALL(CheckQvo)(h), 0);
        EXPECT_EQ(CALL(RenewQvo)(h), 0);
        EXPECT_EQ(CALL(LockQvo)(h), 0);
        EXPECT_EQ(CALL(UnlockQvo)(h), 0);
        int nNotHeld = 0;
        EXPECT_EQ(m.CheckQvo(&nNotHeld), 1);
        EXPECT_EQ(m.GetQvoInfo(&nNotHeld, &info), 1);
    }

    // The pictures: thumbnails and frames, plain and scaled into wider
    // buffers (the caption's aspect kept at the buffer's height and centred),
    // and one field of a double-height picture.
    {
        struct CFrameCase {
            const char* what;
            std::function<int(void*)> fn;
            int w, h;
            CPlace place;
        };
        const CFrameCase frames[] = {
            {"thumbnail", [&](void* p) { return CALL(GetQvoThumbnail)(h, p, 192, 108); }, 192, 108, Scaled(192, 108)},
            {"thumbnail scaled", [&](void* p) { return CALL(GetQvoThumbnailEx)(h, p, 256, 108, 1.0); }, 256, 108,
             Scaled(192, 108, 32)},
            {"random", [&](void* p) { return CALL(GetQvoImageRandom)(h, 5, 60, p, 320, 180); }, 320, 180,
             Scaled(320, 180)},
            {"random scaled", [&](void* p) { return CALL(GetQvoImageRandomEx)(h, 5, 60, p, 256, 108, 1.0, 0, 0); },
             256, 108, Scaled(192, 108, 32)},
            // Field 2 takes rows 1, 3, 5, ... of a 192 x 108 picture: the
            // rectangle's rows 27 to 80 become 13 to 39.
            {"random second field",
             [&](void* p) { return m.GetQvoImageRandomEx(h, 5, 60, p, 192, 54, 1.0, 0, 2); }, 192, 54,
             CPlace{48, 13, 144, 40}},
            {"sequential", [&](void* p) { return CALL(GetQvoImageSequential)(h, 0, 60, p, 192, 108); }, 192, 108,
             Scaled(192, 108)},
            {"sequential scaled",
             [&](void* p) { return CALL(GetQvoImageSequentialEx)(h, 1, 60, p, 256, 108, 1.0, 0, 0); }, 256, 108,
             Scaled(192, 108, 32)},
        };
        for (const CFrameCase& c : frames) {
            SCOPED_TRACE(c.what);
            CPixels pixels(size_t(c.w) * c.h, 0xABABABAB, 0x5A5A5A5A);
            ASSERT_EQ(c.fn(pixels.Get()), 0);
            ExpectRectangle(pixels.Get(), c.w, c.h, c.place);
            EXPECT_TRUE(pixels.GuardIntact());
        }
        // Requests no picture can answer leave the buffer as it was.
        const struct {
            const char* what;
            std::function<int(void*)> fn;
        } refused[] = {
            {"no width", [&](void* p) { return m.GetQvoThumbnail(h, p, 0, 108); }},
            {"no pixels", [&](void*) { return m.GetQvoImageRandom(h, 0, 60, nullptr, 192, 108); }},
            {"negative height", [&](void* p) { return m.GetQvoImageRandom(h, 0, 60, p, 192, -108); }},
            {"a side above 16384", [&](void* p) { return m.GetQvoImageSequentialEx(h, 0, 60, p, 16385, 1, 0, 0, 0); }},
            {"a third field", [&](void* p) { return m.GetQvoImageRandomEx(h, 0, 60, p, 192, 54, 1.0, 0, 3); }},
            {"a scale no width has", [&](void* p) { return m.GetQvoImageRandomEx(h, 0, 60, p, 192, 108, 1e12, 0, 0); }},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.what);
            CPixels pixels(192 * 108, 0xABABABAB, 0x5A5A5A5A);
            EXPECT_EQ(c.fn(pixels.Get()), 2);
            EXPECT_EQ(pixels.Get()[0], 0xABABABABu);
            EXPECT_TRUE(pixels.GuardIntact());
        }
    }

    // Takes, default names, the still as a file.
    EXPECT_EQ(CALL(SetQvoImageTake)(h, 0, 5), 0);
    EXPECT_EQ(m.SetQvoImageTake(h, 100, 5), 2);
    {
        SCOPED_TRACE("default names");
        const std::string strStart = strDocuments + "/A001_Item_";
        int32_t nKind = -1;
        const struct {
            const char* what;
            std::function<int(char16_t*, unsigned)> fn;
            const char* end;
        } names[] = {
            {"by kind", [&](char16_t* p, unsigned n) { return CALL(GetQvoDefaultFilePath)(h, p, n, &nKind); }, ".tga"},
            {"still", [&](char16_t* p, unsigned n) { return CALL(GetQvoDefaultImageFilePath)(h, p, n); }, ".tga"},
            {"movie", [&](char16_t* p, unsigned n) { return CALL(GetQvoDefaultMovieFilePath)(h, p, n); },
             "_000000.mov"},
        };
        for (const auto& k : names) {
            SCOPED_TRACE(k.what);
            // "_" and the local time's 14 digits stand between.
            const std::string strName = kw::LocalPath(CString(Query(k.fn, true).c_str()));
            const std::string strEnd = k.end;
            EXPECT_EQ(strName.substr(0, strStart.size()), strStart);
            ASSERT_EQ(strName.size(), strStart.size() + 14 + strEnd.size()) << strName;
            EXPECT_EQ(strName.substr(strName.size() - strEnd.size()), strEnd);
        }
        EXPECT_EQ(nKind, 0);
    }
    {
        SCOPED_TRACE("still file");
        // The library shows the saved still's folder with the desktop's
        // opener; the test's run has no desktop to show it on.
        SaveEnv("DISPLAY", "");
        SaveEnv("WAYLAND_DISPLAY", "");
        const std::string strStill = m_strRoot + "/out/still.tga";
        std::filesystem::create_directories(m_strRoot + "/out");
        ASSERT_EQ(CALL(SaveQvoImageFile)(h, U(strStill).c_str()), 0);
        int nWidth = 0, nHeight = 0;
        const std::vector<uint32_t> back = ReadTarga(strStill, nWidth, nHeight);
        ASSERT_EQ(std::vector<int>({nWidth, nHeight}), std::vector<int>({kW, kH}));
        ASSERT_EQ(back.size(), size_t(kW) * kH);
        ExpectRectangle(back.data(), kW, kH, CPlace{kLeft, kTop, kRight, kBottom});
        EXPECT_EQ(back[size_t(kTop) * kW + kLeft], kColour);
        EXPECT_EQ(back[size_t(kBottom - 1) * kW + kRight - 1], kColour);
        EXPECT_EQ(back[size_t(kTop - 1) * kW + kLeft] >> 24, 0u);
    }

    // The movie, written by the movie host in the background and read back
    // by FFmpeg; a second write cancelled before its first frame.
    {
        SCOPED_TRACE("movie");
        const std::string strMovie = m_strRoot + "/out/clip.mov";
        ASSERT_TRUE(m_done.CreateEvent(TRUE, FALSE, nullptr));
        ASSERT_EQ(CALL(SaveQvoMovieFile)(h, U(strMovie).c_str(), 3, &m_done), 0);
        ASSERT_EQ(m_done.WaitForSingleObject(120000), WAIT_OBJECT_0);
        int32_t nProgress = -1;
        EXPECT_EQ(CALL(GetQvoMovieFileStatus)(h, &nProgress), 0);
        EXPECT_EQ(nProgress, 3);
        const std::string strRow = m_strRoot + "/out/row.bgra";
        const kwtest::CRunResult r = kwtest::RunProgram(
            "/usr/bin/ffmpeg",
            {"ffmpeg", "-v", "error", "-i", strMovie, "-vf", "crop=1920:1:0:540", "-f", "rawvideo", "-pix_fmt", "bgra",
             "-y", strRow},
            m_strRoot + "/out/ffmpeg.txt");
        ASSERT_TRUE(r.bEnded);
        ASSERT_EQ(r.dwExit, 0u) << r.out;
        std::ifstream raw(strRow, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), size_t(3) * kW * 4);
        for (int n = 0; n < 3; ++n) {
            std::vector<uint32_t> row(kW);
            std::memcpy(row.data(), bytes.data() + size_t(n) * kW * 4, size_t(kW) * 4);
            ExpectRectangle(row.data(), kW, 1, CPlace{kLeft, -10, kRight, 10});
        }

        const std::string strCancelled = m_strRoot + "/out/cancelled.mov";
        ASSERT_TRUE(m_cancelled.CreateEvent(TRUE, FALSE, nullptr));
        // 600 frames take the writer seconds; the cancel comes long before.
        ASSERT_EQ(m.SaveQvoMovieFile(h, U(strCancelled).c_str(), 600, &m_cancelled), 0);
        EXPECT_EQ(CALL(CancelQvoMovieFile)(h), 0);
        ASSERT_EQ(m_cancelled.WaitForSingleObject(120000), WAIT_OBJECT_0);
        EXPECT_EQ(m.GetQvoMovieFileStatus(h, &nProgress), 35);
        EXPECT_FALSE(std::filesystem::exists(strCancelled));
    }

    // The movie maker beside the library gets the caption, the output and
    // the length in sixtieths; the editor gets the caption.
    {
        SCOPED_TRACE("programs");
        EXPECT_EQ(CALL(CallQvoMovieFileMaker)(h, u"D:\\Out\\a.mov", 120), 0);
        ASSERT_TRUE(WaitForFile(m_strProgramDir + "/VyrMovieMaker64.args"));
        const std::vector<std::string> args = ReadLines(m_strProgramDir + "/VyrMovieMaker64.args");
        ASSERT_EQ(args.size(), 14u);
        EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
                  (std::vector<std::string>{strCaption, "D:\\Out\\a.mov", "120", "5"}));
        EXPECT_EQ(CALL(CallCaptoEditor)(U(strCaption).c_str()), 0);
        ASSERT_TRUE(WaitForFile(strEditor + ".args"));
        EXPECT_EQ(ReadLines(strEditor + ".args"), std::vector<std::string>{strCaption});
    }

    // A copy with its companions, into a buffer of the new path's size.
    {
        SCOPED_TRACE("copy");
        const std::string strTarget = m_strRoot + "/copy";
        std::filesystem::create_directories(strTarget);
        const std::u16string strWant = U(strTarget) + u"\\A001.qvo";
        CText result(strWant.size() + 1, u'#', u'~');
        EXPECT_EQ(CALL(CopyQvoData)(U(strCaption).c_str(), U(strTarget).c_str(), result.Get(),
                                     unsigned(strWant.size())),
                  2);
        EXPECT_TRUE(result.GuardIntact());
        ASSERT_EQ(m.CopyQvoData(U(strCaption).c_str(), U(strTarget).c_str(), result.Get(), unsigned(strWant.size() + 1)),
                  0);
        EXPECT_EQ(std::u16string(result.Get()), strWant);
        EXPECT_TRUE(result.GuardIntact());
        for (const char* pszName : {"A001.qvo", "A001.dat", "A001-HD.tga"})
            EXPECT_EQ(std::filesystem::file_size(strTarget + "/" + pszName),
                      std::filesystem::file_size(m_strFolder + pszName))
                << pszName;
    }

    // No main program runs: the caption on air cannot be asked for.
    {
        SCOPED_TRACE("on air");
        CText path(64, u'#', u'~');
        EXPECT_EQ(CALL(GetOAQvoPath)(path.Get(), 64), 32);
        EXPECT_EQ(path.Get()[0], u'\0');
        EXPECT_TRUE(path.GuardIntact());
        EXPECT_EQ(CALL(ChangeOAQvo)(), 32);
    }

    // No package opens; a caption's handle is no package and stays as it
    // was, still giving its picture.
    {
        SCOPED_TRACE("packages");
        EXPECT_EQ(CALL(OpenZip)(U(m_strRoot + "/pack.zip").c_str()), nullptr);
        EXPECT_EQ(CALL(ChangeText)(h, u"Tag1", u"text"), 3);
        EXPECT_EQ(m.ChangeText(h, nullptr, u"text"), 2);
        EXPECT_EQ(CALL(StandbyZip)(h, 60, 0), 3);
        EXPECT_EQ(CALL(CloseZip)(h), 1);
        CPixels pixels(192 * 108, 0, 0x5A5A5A5A);
        ASSERT_EQ(m.GetQvoThumbnail(h, pixels.Get(), 192, 108), 0);
        ExpectRectangle(pixels.Get(), 192, 108, Scaled(192, 108));
    }

    EXPECT_EQ(CALL(CloseQvo)(h), 0);
    EXPECT_EQ(m.CloseQvo(h), 1);
    EXPECT_EQ(m.CloseQvo(hNew), 0);
    EXPECT_EQ(CALL(FinalizeVyrRender)(), 0);

    // The host's line reached the log file as one line.
    {
        SCOPED_TRACE("log file");
        const std::string strLogFolder = m_strRoot + "/root/AppData/Roaming/OVRIN/LOG";
        std::string strText;
        for (const auto& e : std::filesystem::directory_iterator(strLogFolder)) {
            if (e.path().filename().string().rfind("ExportTable", 0) != 0) continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string wide(bytes.size() / 2, u'\0');
            std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
            strText += N(wide);
        }
        EXPECT_NE(strText.find("from the host  same line"), std::string::npos) << strText;
    }

    std::set<std::string> all;
#define KW_NAME(name) all.insert(#name);
    KW_EXPORTS(KW_NAME)
#undef KW_NAME
    EXPECT_EQ(m_called, all);
}

#undef CALL

} // namespace
