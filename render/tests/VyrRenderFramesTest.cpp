// The frame and file exports from inside the library, each called as a host
// calls it (under the library lock): thumbnails and frames on the software
// renderer, default names, the still as a file, movies written through the
// real movie host and read back with ffprobe, and the movie maker's
// command line.

#include "render/VyrRenderFrames.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/FontSetup.h"
#include "platform/NamedSync.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/ImgFile.h"
#include "render/QvoObject.h"
#include "render/VyrRenderCaptions.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/output/QtHostClient.h"
#include "platform/tests/BuiltBeside.h"

namespace {

std::u16string U(const std::string& s) { return kw::Utf8ToUtf16(s); }

std::string FileBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct CLaunch {
    CString strProgram;
    std::vector<CString> args;
};
std::vector<CLaunch> g_launches;
int g_nLaunchAnswer = 1;
int RecordLaunch(const CString& strProgram, const std::vector<CString>& args)
{
    g_launches.push_back({strProgram, args});
    return g_nLaunchAnswer;
}

class VyrRenderFramesTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        m_strFolder = Root() + "/Caption/A/001/";
        std::filesystem::create_directories(m_strFolder);
        CVyrFiles::SetRetry(0, 0);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwSetDebugOutputSink([this](const std::string& strLine) {
            std::lock_guard lock(m_csLines);
            m_lines.push_back(strLine);
        });
        VyrLogInit(u"debugger output", 7);
        VyrRenderLibrary().m_nPlugInType = 0;
        SetMovieHostReplyTimeout(20000);
        g_launches.clear();
        g_nLaunchAnswer = 1;
        VyrSetRevealLauncher(&RecordLaunch);
        VyrSetMovieMakerLauncher(&RecordLaunch);
    }
    void TearDown() override
    {
        {
            std::unique_lock lock(VyrRenderLock());
            VyrRenderLibrary().Finalize(lock);
            VyrRenderLibrary().m_bSequential = 0;
        }
        VyrSetRevealLauncher(nullptr);
        VyrSetMovieMakerLauncher(nullptr);
        KwSetDebugOutputSink({});
        KwSetClock(nullptr);
        CTempRootTest::TearDown();
    }

    std::string Path(const std::string& strName) const { return m_strFolder + strName; }
    // A scene-store item of a 64 x 36 still; with a speed, a wipe in.
    void WriteItem(const std::string& strBase, const std::u16string& strTitle = u"Item", int nInType = 0,
                   int nInSpeed = 0, bool bStill = true, DWORD dwColour = 0xFF204060)
    {
        VYR_EVENT_INFO_W info{};
        std::copy(strTitle.begin(), strTitle.end(), info.Title);
        const std::u16string strStill = U(strBase + "-HD.tga");
        std::copy(strStill.begin(), strStill.end(), info.FileName);
        info.SizeCode = 2;
        info.AnimeStartWaitMode = 2;
        info.InEffect.Type = nInType;
        info.InEffect.Speed = nInSpeed;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(U(Path(strBase + ".dat")).c_str(), &info), 1);
        if (bStill) {
            CKWFrameBuffer fb(64, 36, 1);
            fb.ClearCol(dwColour);
            CImgFile img;
            ASSERT_EQ(img.SaveImage(&fb, U(Path(strBase + "-HD.tga")).c_str()), 0);
        }
        std::ofstream(Path(strBase + ".qvo"), std::ios::binary);
    }
    VYRQVOHANDLE Open(const std::string& strName, int nRate = 0, int nFieldMode = 0)
    {
        std::lock_guard lock(VyrRenderLock());
        return VyrOpenQvoEx(U(Path(strName)).c_str(), 0, nRate, nFieldMode);
    }
    template <class Fn>
    auto Locked(Fn fn)
    {
        std::lock_guard lock(VyrRenderLock());
        return fn();
    }
    // What the library logged, for a failure's message.
    std::string Log()
    {
        std::lock_guard lock(m_csLines);
        std::string str;
        for (const auto& s : m_lines) str += s + "\n";
        return str;
    }
    std::vector<std::string> Lines(const std::string& strPart)
    {
        std::lock_guard lock(m_csLines);
        std::vector<std::string> out;
        for (const auto& s : m_lines)
            if (s.find(strPart) != std::string::npos) out.push_back(s);
        return out;
    }
    static void SetSetting(const char16_t* pszSubKey, const char16_t* pszValue, const std::u16string& strText)
    {
        HKEY hKey = nullptr;
        const std::u16string strKey = std::u16string(u"Software\\OVRIN\\VyrRender64\\") + pszSubKey;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(strText.c_str()),
                      static_cast<DWORD>((strText.size() + 1) * 2));
        RegCloseKey(hKey);
    }

    std::string m_strFolder;
    std::mutex m_csLines;
    std::vector<std::string> m_lines;
};

TEST_F(VyrRenderFramesTest, ThumbnailsAndFramesCheckTheirArgumentsAndMarkSequentialReads)
{
    WriteItem("A001");
    const VYRQVOHANDLE h = Open("A001.qvo");
    ASSERT_NE(h, nullptr);
    std::vector<DWORD> pixels(64 * 36, 0xABABABAB);
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    Locked([&] { return VyrGetQvoImageSequential(h, 0, 10, pixels.data(), 64, 36, 0, 0, 0, false); });
    EXPECT_EQ(lib.m_bSequential, 1);
    // While it is set, the checks answer at once, even without the lock.
    EXPECT_EQ(VyrCheckQvo(h), 0);
    EXPECT_EQ(Locked([&] { return VyrGetQvoThumbnail(h, pixels.data(), 0, 36, 0, false); }), 2);
    EXPECT_EQ(lib.m_bSequential, 0);
    EXPECT_EQ(pixels[0], 0xFF204060u);   // the frame, untouched by the refused thumbnail
    std::fill(pixels.begin(), pixels.end(), 0xABABABABu);
    EXPECT_EQ(Locked([&] { return VyrGetQvoThumbnail(h, pixels.data(), 64, 0, 0, true); }), 2);
    EXPECT_EQ(Locked([&] { return VyrGetQvoThumbnail(h, nullptr, 64, 36, 0, false); }), 2);
    EXPECT_EQ(pixels[0], 0xABABABABu);
    EXPECT_EQ(Locked([&] { return VyrGetQvoThumbnail(h, pixels.data(), 64, 36, 0, false); }), 0);
    EXPECT_EQ(pixels[0], 0xFF204060u);

    Locked([&] { return VyrGetQvoImageSequential(h, 1, 10, pixels.data(), 64, 36, 0, 0, 0, true); });
    EXPECT_EQ(lib.m_bSequential, 1);
    Locked([&] { return VyrGetQvoImageRandom(h, 1, 10, pixels.data(), 64, 36, 0, 0, 0, false); });
    EXPECT_EQ(lib.m_bSequential, 0);

    // Handles the library does not hold, null pixels, sizes no picture has.
    int nMade = 0;
    EXPECT_EQ(Locked([&] { return VyrGetQvoImageRandom(&nMade, 0, 10, pixels.data(), 64, 36, 0, 0, 0, false); }), 1);
    EXPECT_EQ(Locked([&] { return VyrGetQvoImageRandom(h, 0, 10, nullptr, 64, 36, 0, 0, 0, false); }), 2);
    EXPECT_EQ(Locked([&] { return VyrGetQvoImageRandom(h, 0, 10, pixels.data(), -64, 36, 0, 0, 0, false); }), 2);
    EXPECT_EQ(Locked([&] { return VyrGetQvoImageRandom(h, 0, 10, pixels.data(), 64, 36, 1e12, 0, 0, true); }), 2);
    EXPECT_EQ(Locked([&] { return VyrGetQvoThumbnail(nullptr, pixels.data(), 64, 36, 0, false); }), 1);

    // The plain sequential read times every frame on the debugger output;
    // the extended one writes no lines of its own but its result.
    EXPECT_EQ(Lines("Sequential 0/10 w=64 h=36 ").size(), 1u);
    EXPECT_TRUE(Lines("VyrRender::GetQvoImageSequentialEx(").size() == 1u);
    EXPECT_EQ(Lines("VyrRender::GetQvoImageSequential(").size(), 2u);   // entry and result
    EXPECT_EQ(Locked([&] { return VyrSetQvoImageTake(h, 100, 5); }), 2);
    EXPECT_EQ(Locked([&] { return VyrSetQvoImageTake(h, 0, 5); }), 0);
}

struct NAME_CASE {
    const char* pszName;
    std::u16string strTitle;
    int nInType, nInSpeed;
    EVyrDefaultName eName;
    int nKind;
    std::u16string strEnd;   // after the folder
};

TEST_F(VyrRenderFramesTest, DefaultNamesByKindTitleAndTime)
{
    SetSetting(u"Image", u"DefaultSaveFolder", u"D:\\Out");
    const NAME_CASE cases[] = {
        {"a still", u"", 0, 0, EVyrDefaultName::ByKind, 0, u"A001@.tga"},
        {"a wipe", u"", 2, 20, EVyrDefaultName::ByKind, 1, u"A001@_000000.mov"},
        {"a still as movie", u"", 0, 0, EVyrDefaultName::Movie, -1, u"A001@_000000.mov"},
        {"a wipe as still", u"", 2, 20, EVyrDefaultName::Still, -1, u"A001@.tga"},
        {"a titled item", u"News/Sport: \"late\"\t*?<>|,;\\", 0, 0, EVyrDefaultName::ByKind, 0,
         u"A001_News\uFF0FSport\uFF1A \u201Dlate\u201D \uFF0A\uFF1F\uFF1C\uFF1E\uFF5C\uFF0C\uFF1B\uFFE5@.tga"},
    };
    for (const NAME_CASE& k : cases) {
        SCOPED_TRACE(k.pszName);
        WriteItem("A001", k.strTitle, k.nInType, k.nInSpeed);
        const VYRQVOHANDLE h = Open("A001.qvo", 60);
        ASSERT_NE(h, nullptr);
        Locked([&] { return VyrRenewQvo(h); });
        // "@" stands for the local time of the call: "_" and 14 digits.
        const std::u16string strWant = u"D:\\Out\\" + k.strEnd;
        const size_t nAt = strWant.find(u'@');
        std::vector<char16_t> buffer(strWant.size() + 15, u'#');
        int32_t nKind = -1;
        ASSERT_EQ(Locked([&] {
                      return VyrGetQvoDefaultPath(h, buffer.data(), unsigned(buffer.size()), &nKind, k.eName);
                  }),
                  0);
        const std::u16string strGot(buffer.data());
        ASSERT_EQ(strGot.size(), strWant.size() + 14);
        EXPECT_EQ(strGot.substr(0, nAt), strWant.substr(0, nAt));
        EXPECT_EQ(strGot.substr(nAt + 15), strWant.substr(nAt + 1));
        EXPECT_EQ(strGot[nAt], u'_');
        EXPECT_TRUE(std::all_of(strGot.begin() + std::ptrdiff_t(nAt) + 1, strGot.begin() + std::ptrdiff_t(nAt) + 15,
                                [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }));
        EXPECT_EQ(nKind, k.nKind);
        // One unit short: 2, the buffer as it was.
        std::vector<char16_t> shortBuffer(strGot.size(), u'#');
        EXPECT_EQ(Locked([&] {
                      return VyrGetQvoDefaultPath(h, shortBuffer.data(), unsigned(shortBuffer.size()), &nKind, k.eName);
                  }),
                  2);
        EXPECT_EQ(shortBuffer[0], u'#');
        Locked([&] { return VyrCloseQvo(h); });
    }
    const VYRQVOHANDLE h = Open("A001.qvo", 60);
    char16_t buffer[256];
    EXPECT_EQ(Locked([&] { return VyrGetQvoDefaultPath(h, buffer, 256, nullptr, EVyrDefaultName::ByKind); }), 2);
    EXPECT_EQ(Locked([&] { return VyrGetQvoDefaultPath(nullptr, buffer, 256, nullptr, EVyrDefaultName::Still); }), 1);
}

TEST_F(VyrRenderFramesTest, SavedStillsReadBackEqualAndTheirFolderIsShown)
{
    WriteItem("A001");
    const VYRQVOHANDLE h = Open("A001.qvo");
    ASSERT_NE(h, nullptr);
    const std::string strOut = Root() + "/out/still.tga";
    std::filesystem::create_directories(Root() + "/out");
    ASSERT_EQ(Locked([&] { return VyrSaveQvoImageFile(h, U(strOut).c_str()); }), 0);
    CKWFrameBuffer back;
    ASSERT_EQ(CImgFile::LoadImg(U(strOut).c_str(), &back, nullptr), 0);
    CQvoObject* pQvo = VyrFindQvo(h);
    ASSERT_EQ(back.GetWidth(), pQvo->m_stillImage.GetWidth());
    EXPECT_EQ(std::memcmp(back.GetBufferDWord(), pQvo->m_stillImage.GetBufferDWord(), 64 * 36 * 4), 0);
    ASSERT_EQ(g_launches.size(), 1u);
    EXPECT_EQ(g_launches[0].strProgram, CString(u"/usr/bin/xdg-open"));
    EXPECT_EQ(g_launches[0].args, (std::vector<CString>{CString(u"/usr/bin/xdg-open"), CString(U(Root() + "/out").c_str())}));

    // A failed write shows nothing; a caption without picture writes nothing.
    EXPECT_EQ(Locked([&] { return VyrSaveQvoImageFile(h, U(Root() + "/none/x.tga").c_str()); }), 34);
    EXPECT_EQ(g_launches.size(), 1u);
    pQvo->m_stillImage.DeleteFrameBuffer();
    pQvo->m_orgStillImage.DeleteFrameBuffer();
    EXPECT_EQ(Locked([&] { return VyrSaveQvoImageFile(h, U(Root() + "/out/b.tga").c_str()); }), 3);
    EXPECT_FALSE(std::filesystem::exists(Root() + "/out/b.tga"));
}

std::string Probe(const std::string& strPath, const std::string& strOut)
{
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffprobe",
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams", "-of", "flat", strPath},
        strOut);
    EXPECT_TRUE(r.bEnded);
    EXPECT_EQ(r.dwExit, 0u);
    return r.out;
}

class VyrRenderMovieTest : public VyrRenderFramesTest {
protected:
    // A 60-frame wipe at 60 frames a second.
    VYRQVOHANDLE OpenWipe(const std::string& strBase = "W001")
    {
        WriteItem(strBase, u"Wipe", 2, 60);
        return Open(strBase + ".qvo", 60);
    }
    int Save(VYRQVOHANDLE h, const std::string& strPath, unsigned int nFrames, CKwNamedEvent* pEvent)
    {
        return Locked([&] { return VyrSaveQvoMovieFile(h, U(strPath).c_str(), nFrames, pEvent); });
    }
    int Status(VYRQVOHANDLE h, int32_t* pnProgress)
    {
        return Locked([&] { return VyrGetQvoMovieFileStatus(h, pnProgress); });
    }
    // A still and a movie aimed at strTarget are both refused with the
    // argument code, and no write starts.
    void ExpectRefused(VYRQVOHANDLE h, const std::string& strTarget)
    {
        EXPECT_EQ(Locked([&] { return VyrSaveQvoImageFile(h, U(strTarget).c_str()); }), 2);
        EXPECT_EQ(Save(h, strTarget, 10, nullptr), 2);
        int32_t nProgress = 0;
        EXPECT_NE(Status(h, &nProgress), VYR_CHANGED);
    }
    // Closes the caption, lets the collection free it and opens it again
    // (null when the close or the open fails).
    VYRQVOHANDLE Reopen(VYRQVOHANDLE h, const std::string& strName)
    {
        if (Locked([&] { return VyrCloseQvo(h); }) != 0) return nullptr;
        CVyrRenderLibrary& lib = VyrRenderLibrary();
        Locked([&] {
            for (int64_t& t : lib.m_arrCloseTime) t -= 3600;
            VyrCollectClosed();
            return 0;
        });
        return Open(strName, 60);
    }
    // The writer's done event outlives the test body: a failed assertion
    // leaves the body while the writer still runs, and the writer sets the
    // event before the tear-down joins it.
    CKwNamedEvent m_done;
};

TEST_F(VyrRenderMovieTest, AWipeBecomesAQuickTimeAnimationMovieWithItsKey)
{
    // Before any write the job has no handle: null is its handle.
    int32_t nProgress = -1;
    EXPECT_EQ(Locked([&] { return VyrCancelQvoMovieFile(nullptr); }), 0);
    EXPECT_EQ(Status(nullptr, &nProgress), 0);
    EXPECT_EQ(nProgress, 0);
    EXPECT_EQ(Status(nullptr, nullptr), 2);

    const VYRQVOHANDLE h = OpenWipe();
    ASSERT_NE(h, nullptr);
    VYR_QVO_INFO info{};
    ASSERT_EQ(Locked([&] { return VyrGetQvoInfo(h, &info); }), 0);
    ASSERT_GT(info.nInLength, 0);
    const std::string strMovie = Root() + "/wipe.mov";
    CKwNamedEvent& done = m_done;
    ASSERT_TRUE(done.CreateEvent(TRUE, FALSE, nullptr));
    {
        // The writer waits for the lock this thread holds: the write runs.
        std::lock_guard lock(VyrRenderLock());
        ASSERT_EQ(VyrSaveQvoMovieFile(h, U(strMovie).c_str(), 60, &done), 0);
        EXPECT_EQ(VyrSaveQvoMovieFile(h, U(strMovie).c_str(), 60, &done), 3);
        int nOther = 0;
        EXPECT_EQ(VyrGetQvoMovieFileStatus(&nOther, &nProgress), 1);
        EXPECT_EQ(VyrCancelQvoMovieFile(&nOther), 1);
        EXPECT_EQ(VyrGetQvoMovieFileStatus(h, &nProgress), VYR_CHANGED);
        EXPECT_EQ(nProgress, 0);
    }
    // Meanwhile a host reads another wipe on the same renderer: the writer's
    // frames are its own only while both take the library lock.
    WriteItem("X001", u"Other", 2, 20, true, 0xFF00FF00);
    const VYRQVOHANDLE hOther = Open("X001.qvo", 60);
    ASSERT_NE(hOther, nullptr) << Log();
    std::vector<DWORD> pixels(192 * 108);
    for (unsigned int f = 0; Status(h, &nProgress) == VYR_CHANGED; f = (f + 7) % 40)
        Locked([&] { return VyrGetQvoImageRandom(hOther, f, 40, pixels.data(), 192, 108, 0, 0, 0, false); });
    ASSERT_EQ(done.WaitForSingleObject(120000), WAIT_OBJECT_0);
    EXPECT_EQ(Status(h, &nProgress), 0);
    EXPECT_EQ(nProgress, 60);
    const std::string strProbe = Probe(strMovie, Root() + "/probe.txt");
    for (const char* psz : {"codec_name=\"qtrle\"", "pix_fmt=\"argb\"", "nb_read_frames=\"60\"", "width=1920",
                            "height=1080"})
        EXPECT_NE(strProbe.find(psz), std::string::npos) << psz << "\n" << strProbe;

    // The middle row of every frame, decoded by ffmpeg: the wipe uncovers
    // the picture from the left, a column more each frame, and what it has
    // not reached yet has no key.
    const std::string strRaw = Root() + "/rows.bgra";
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-i", strMovie, "-vf", "crop=1920:1:0:540", "-f", "rawvideo", "-pix_fmt", "bgra",
         "-y", strRaw},
        Root() + "/ffmpeg.txt");
    ASSERT_TRUE(r.bEnded);
    ASSERT_EQ(r.dwExit, 0u) << r.out;
    std::ifstream raw(strRaw, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), size_t(60) * 1920 * 4);
    for (int n = 0; n < 60; ++n) {
        SCOPED_TRACE(n);
        const uint8_t* pRow = bytes.data() + size_t(n) * 1920 * 4;
        int nKeyed = 0;
        for (int x = 0; x < 1920; ++x) nKeyed += pRow[x * 4 + 3] != 0;
        EXPECT_NEAR(nKeyed, n * 1920 / int(info.nInLength - 1), 40);
        if (nKeyed > 0) {
            // The still's 0xFF204060: blue, green, red, key in memory.
            EXPECT_EQ(std::vector<uint8_t>(pRow, pRow + 4), (std::vector<uint8_t>{0x60, 0x40, 0x20, 0xFF}));
        }
    }
}

TEST_F(VyrRenderMovieTest, CancelledAndEmptyWritesAndAHandleClosedMeanwhile)
{
    const VYRQVOHANDLE h = OpenWipe();
    ASSERT_NE(h, nullptr);
    CKwNamedEvent& done = m_done;
    ASSERT_TRUE(done.CreateEvent(FALSE, FALSE, nullptr));
    int32_t nProgress = -1;

    // Cancelled before its second frame: 35, and no file.
    const std::string strCancelled = Root() + "/cancelled.mov";
    {
        std::lock_guard lock(VyrRenderLock());
        ASSERT_EQ(VyrSaveQvoMovieFile(h, U(strCancelled).c_str(), 30, &done), 0);
        EXPECT_EQ(VyrCancelQvoMovieFile(h), 0);
    }
    ASSERT_EQ(done.WaitForSingleObject(120000), WAIT_OBJECT_0);
    EXPECT_EQ(Status(h, &nProgress), 35);
    EXPECT_LE(nProgress, 1);
    EXPECT_FALSE(std::filesystem::exists(strCancelled));

    // No frames: the host opens and closes the movie, and all is well.
    ASSERT_EQ(Save(h, Root() + "/empty.mov", 0, &done), 0);
    ASSERT_EQ(done.WaitForSingleObject(120000), WAIT_OBJECT_0);
    EXPECT_EQ(Status(h, &nProgress), 0);
    EXPECT_EQ(nProgress, 0);

    // The host closes the handle while it is written, and a minute passes:
    // the object stays until the writer has ended, and the movie is whole.
    const std::string strClosed = Root() + "/closed.mov";
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    {
        std::lock_guard lock(VyrRenderLock());
        ASSERT_EQ(VyrSaveQvoMovieFile(h, U(strClosed).c_str(), 12, &done), 0);
        ASSERT_EQ(VyrCloseQvo(h), 0);
        ASSERT_EQ(lib.m_arrCloseTime.size(), 1u);
        lib.m_arrCloseTime[0] -= 3600;
        VyrCollectClosed();
        EXPECT_NE(VyrFindQvo(h), nullptr);
    }
    ASSERT_EQ(done.WaitForSingleObject(120000), WAIT_OBJECT_0);
    EXPECT_EQ(Status(h, &nProgress), 0);
    EXPECT_EQ(nProgress, 12);
    EXPECT_NE(Probe(strClosed, Root() + "/probe.txt").find("nb_read_frames=\"12\""), std::string::npos);
    // Once the writer has ended, the next collection frees it.
    Locked([&] {
        VyrCollectClosed();
        return 0;
    });
    EXPECT_EQ(VyrFindQvo(h), nullptr);
}

TEST_F(VyrRenderMovieTest, TheEndStopsARunningWriterBeforeAnyObjectGoes)
{
    const VYRQVOHANDLE h = OpenWipe();
    ASSERT_NE(h, nullptr);
    const std::string strMovie = Root() + "/ended.mov";
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    std::unique_lock lock(VyrRenderLock());
    ASSERT_EQ(VyrSaveQvoMovieFile(h, U(strMovie).c_str(), 600, nullptr), 0);
    EXPECT_EQ(lib.Finalize(lock), 0);
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_FALSE(lib.m_movieJob.writer.joinable());
    EXPECT_EQ(lib.m_movieJob.nStatus, 35);
    EXPECT_FALSE(std::filesystem::exists(strMovie));
    EXPECT_TRUE(lib.m_arrOpen.empty());
}

// A still or movie over the caption itself, or over any file of it (also
// one not made yet, or another name of one), is refused with the argument
// code before anything is written; the caption's files stay as they were.
TEST_F(VyrRenderMovieTest, ACaptionsOwnFilesAreRefusedAndStayWhole)
{
    const VYRQVOHANDLE h = OpenWipe();
    ASSERT_NE(h, nullptr);
    WriteItem("X001", u"Other");
    ASSERT_NE(Open("X001.qvo"), nullptr);
    std::filesystem::create_directories(Root() + "/elsewhere");
    std::filesystem::create_hard_link(Path("W001-HD.tga"), Root() + "/elsewhere/still.tga");
    const std::vector<std::string> own{Path("W001.qvo"), Path("W001.dat"), Path("W001-HD.tga"), Path("X001.dat")};
    std::vector<std::string> before;
    for (const std::string& strPath : own) before.push_back(FileBytes(strPath));
    const struct {
        const char* what;
        std::string strTarget;
    } cases[] = {
        {"the caption", Path("W001.qvo")},
        {"the caption in another case", Path("w001.QVO")},
        {"its record", Path("W001.dat")},
        {"its still", Path("W001-HD.tga")},
        {"a file of it not made yet", Path("W001.qvd")},
        {"a page of its scroll", Path("W001-HDHR07.TGA")},
        {"another name of its still", Root() + "/elsewhere/still.tga"},
        {"another open caption", Path("X001.dat")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(h, c.strTarget);
    }
    for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(FileBytes(own[i]), before[i]) << own[i];
    EXPECT_FALSE(std::filesystem::exists(Path("W001.qvd")));
    EXPECT_FALSE(std::filesystem::exists(Path("W001-HDHR07.TGA")));
    // A name of its own beside the caption is written.
    EXPECT_EQ(Locked([&] { return VyrSaveQvoImageFile(h, U(Path("W001 copy.tga")).c_str()); }), 0);
    // The caption opens whole again.
    const VYRQVOHANDLE hAgain = Reopen(h, "W001.qvo");
    ASSERT_NE(hAgain, nullptr) << Log();
    VYR_QVO_INFO info{};
    ASSERT_EQ(Locked([&] { return VyrGetQvoInfo(hAgain, &info); }), 0);
    EXPECT_GT(info.nInLength, 0);
    EXPECT_EQ(info.nWidth, 1920);
}

// A still or movie aimed at a file an open caption's item names (the
// sample caption's picture), by its own name, in another case or through
// a link, is refused before anything is written: the picture stays byte
// for byte, the link stays a link, and the caption opens again with it.
TEST_F(VyrRenderMovieTest, TheFilesACaptionsItemsNameAreRefusedAndStayWhole)
{
    ASSERT_TRUE(KwFontSetup(KW_SOURCE_DATA_DIR));
    const std::string strData = std::string(KW_SOURCE_DATA_DIR) + "/captions/";
    std::filesystem::copy_file(strData + "sample.qvo", Path("sample.qvo"));
    std::filesystem::copy_file(strData + "logo.png", Path("logo.png"));
    std::filesystem::create_directories(Root() + "/elsewhere");
    std::filesystem::create_symlink(Path("logo.png"), Root() + "/elsewhere/link.png");
    const std::string before = FileBytes(Path("logo.png"));
    ASSERT_FALSE(before.empty());
    const VYRQVOHANDLE h = Open("sample.qvo", 60);
    ASSERT_NE(h, nullptr) << Log();
    const struct {
        const char* what;
        std::string strTarget;
    } cases[] = {
        {"the picture", Path("logo.png")},
        {"the picture in another case", Path("LOGO.PNG")},
        {"the picture by a longer way", Root() + "/elsewhere/../Caption/A/001/logo.png"},
        {"a link to the picture", Root() + "/elsewhere/link.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(h, c.strTarget);
    }
    EXPECT_EQ(FileBytes(Path("logo.png")), before);
    EXPECT_TRUE(std::filesystem::is_symlink(Root() + "/elsewhere/link.png"));
    // Beside the picture, a name of its own is written.
    EXPECT_EQ(Locked([&] { return VyrSaveQvoImageFile(h, U(Path("logo copy.png")).c_str()); }), 0);
    const VYRQVOHANDLE hAgain = Reopen(h, "sample.qvo");
    ASSERT_NE(hAgain, nullptr) << Log();
    const CQvoObject* pQvo = VyrFindQvo(hAgain);
    ASSERT_NE(pQvo, nullptr);
    const bool bNamesPicture = std::any_of(pQvo->m_itemFiles.begin(), pQvo->m_itemFiles.end(), [&](const CString& s) {
        return VyrIsItemFile({s}, CString(U(Path("logo.png")).c_str()));
    });
    EXPECT_TRUE(bNamesPicture);
    // The picture still loads into the caption's still.
    std::vector<DWORD> pixels(64 * 36, 0);
    ASSERT_EQ(Locked([&] { return VyrGetQvoThumbnail(hAgain, pixels.data(), 64, 36, 0, false); }), 0);
}

// A host of the library in a process of its own (render_movie_peer).
class CMoviePeer {
public:
    // Starts "write": it opens the caption, then waits for Go.
    bool Start(const std::string& strRoot, const std::string& strName, const std::vector<std::string>& args)
    {
        m_strOut = strRoot + "/" + strName + ".out";
        const int fdOut = ::open(m_strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int fdRead = -1;
        if (fdOut < 0 || !KwCreatePipe(&fdRead, &m_fdGo)) return false;
        const int fdNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        KW_STARTUPINFO si;
        si.hStdInput = fdRead;
        si.hStdOutput = fdOut;
        si.hStdError = fdNull;
        std::vector<CString> argv{CString(kwtest::BuiltBeside("render_movie_peer").c_str())};
        for (const std::string& s : args) argv.emplace_back(s.c_str());
        const bool bStarted = m_process.CreateProcess(CString(kwtest::BuiltBeside("render_movie_peer").c_str()), argv, &si) != 0;
        ::close(fdRead);
        ::close(fdOut);
        if (fdNull >= 0) ::close(fdNull);
        return bStarted;
    }
    void Go() { (void)!::write(m_fdGo, "g", 1); }
    // Its output once it has ended; empty when it did not end in time.
    std::string End(DWORD dwMs = 180000)
    {
        if (m_fdGo >= 0) ::close(m_fdGo), m_fdGo = -1;
        if (m_process.WaitForSingleObject(dwMs) != WAIT_OBJECT_0) {
            m_process.TerminateProcess(1);
            m_process.WaitForSingleObject(10000);
            return std::string();
        }
        std::ifstream in(m_strOut, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    ~CMoviePeer() { End(10000); }

private:
    CKwProcess m_process;
    int m_fdGo = -1;
    std::string m_strOut;
};

// The middle row of every frame, decoded by ffmpeg.
std::vector<uint8_t> MiddleRows(const std::string& strMovie, const std::string& strRoot)
{
    const std::string strRaw = strRoot + "/rows.bgra";
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-i", strMovie, "-vf", "crop=1920:1:0:540", "-f", "rawvideo", "-pix_fmt", "bgra",
         "-y", strRaw},
        strRoot + "/ffmpeg.txt");
    EXPECT_TRUE(r.bEnded && r.dwExit == 0) << r.out;
    std::ifstream raw(strRaw, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Temporaries(const std::string& strFolder)
{
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(strFolder))
        if (e.path().filename().string().find(".kwtmp-") != std::string::npos) found.push_back(e.path().string());
    return found;
}

// Two hosts write one name at once: the second starts once the first has
// written some frames, and ends long before it. Each answers 0, and the
// file is the later one's movie whole (its frame count, every frame its
// colour), never one with the other's data inside. Written into one file,
// the second's truncation and frames land inside the first's movie; with
// the second's claim taking the first's temporary, the first fails.
TEST_F(VyrRenderMovieTest, TwoHostsWritingOneNameLeaveOneWholeMovie)
{
    WriteItem("R001", u"Red", 2, 60, true, 0xFFC00000);
    WriteItem("G001", u"Green", 2, 60, true, 0xFF00C000);
    const std::string strMovie = Root() + "/shared.mov";
    const struct {
        const char* pszName;
        const char* pszFrames;
    } writers[] = {{"R001", "120"}, {"G001", "20"}};
    CMoviePeer peers[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(peers[i].Start(Root(), writers[i].pszName,
                                   {"write", kwtest::BuiltBeside("libVyrRender64.so"), Path(std::string(writers[i].pszName) + ".qvo"),
                                    strMovie, writers[i].pszFrames, Root() + "/" + writers[i].pszName + ".ready"}));
    }
    const auto waitFor = [&](const std::string& strFile) {
        for (int n = 0; n < 24000 && !std::filesystem::exists(strFile); ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::filesystem::exists(strFile);
    };
    for (const auto& w : writers) ASSERT_TRUE(waitFor(Root() + "/" + w.pszName + ".ready"));
    peers[0].Go();
    ASSERT_TRUE(waitFor(Root() + "/R001.ready.started"));
    peers[1].Go();
    EXPECT_EQ(peers[1].End(), "status=0\n");
    EXPECT_EQ(peers[0].End(), "status=0\n");

    const std::vector<uint8_t> rows = MiddleRows(strMovie, Root());
    ASSERT_EQ(rows.size(), size_t(120) * 1920 * 4);
    // The still's 0xFFC00000: blue, green, red, key in memory.
    const uint8_t red[4] = {0x00, 0x00, 0xC0, 0xFF};
    int nKeyed = 0;
    for (size_t n = 0; n < 120; ++n)
        for (int x = 0; x < 1920; ++x) {
            const uint8_t* p = rows.data() + (n * 1920 + size_t(x)) * 4;
            if (p[3] == 0) continue;
            ++nKeyed;
            // The wipe's edge is partly keyed; no pixel has green in it.
            ASSERT_TRUE(p[3] == 0xFF ? std::equal(p, p + 4, red) : p[0] == 0 && p[1] == 0) << "frame " << n << " x " << x << ": " << int(p[0]) << ","
                                                   << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
        }
    EXPECT_GT(nKeyed, 1920 * 30);
    EXPECT_TRUE(Temporaries(Root()).empty());
}

// A full disk under a movie written over an older one: 34, and the older
// movie stays as it was, with nothing of the new one beside it; once there
// is room the new movie replaces it whole. The peer mounts a small file
// system of its own (or, where it cannot, the movie host's file size limit
// stands for the full disk).
TEST_F(VyrRenderMovieTest, AFullDiskKeepsTheOlderMovie)
{
    WriteItem("W001", u"Wipe", 2, 60);
    const std::string strOut = Root() + "/out";
    std::filesystem::create_directories(strOut);
    CMoviePeer peer;
    ASSERT_TRUE(peer.Start(Root(), "full",
                           {"fulldisk", kwtest::BuiltBeside("libVyrRender64.so"), Path("W001.qvo"), Root() + "/small", "12", strOut}));
    std::string strLine = peer.End();
    const size_t nFiller = strLine.find("filler,");
    if (nFiller != std::string::npos) strLine.erase(nFiller, 7);
    EXPECT_EQ(strLine, "first=0 full=34 names=movie.mov last=0\n");
    const auto bytes = [](const std::string& strPath) {
        std::ifstream in(strPath, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(bytes(strOut + "/full.mov") == bytes(strOut + "/first.mov")) << "the older movie changed";
    EXPECT_NE(Probe(strOut + "/first.mov", Root() + "/probe.txt").find("nb_read_frames=\"30\""), std::string::npos);
    EXPECT_NE(Probe(strOut + "/last.mov", Root() + "/probe.txt").find("nb_read_frames=\"45\""), std::string::npos);
}

// A host started with its runtime folder on a full file system of its own
// starts the library and has its movie refused with 34: the named objects
// and the movie's frame memory cannot take their pages, and say so, where
// they were once made as holes that killed the host at their first write.
TEST_F(VyrRenderMovieTest, AFullRuntimeFolderFailsTheMovieAndNoProcessDies)
{
    WriteItem("W001", u"Wipe", 2, 60);
    CMoviePeer peer;
    ASSERT_TRUE(peer.Start(Root(), "fullruntime",
                           {"fullruntime", kwtest::BuiltBeside("libVyrRender64.so"), Path("W001.qvo"),
                            Root() + "/runtime", Root() + "/movie.mov", "-"}));
    peer.Go();
    const std::string strLine = peer.End();
    if (strLine == "no mount namespace\n") GTEST_SKIP() << "no mount namespace here";
    // The library starts and the write answers: it fails for its frame
    // memory.
    EXPECT_EQ(strLine, "init=0 status=34 ended\n");
    EXPECT_FALSE(std::filesystem::exists(Root() + "/movie.mov"));
}

TEST_F(VyrRenderFramesTest, TheMovieMakerGetsTheLengthInSixtiethsAndTenTakes)
{
    WriteItem("A001");
    const VYRQVOHANDLE h = Open("A001.qvo", 30);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Locked([&] { return VyrSetQvoImageTake(h, 0, 31); }), 0);   // 62/60 s
    const std::u16string strOut = u"D:\\Out\\a.mov";
    struct {
        const char16_t* pszInterlace;
        const char16_t* pszLength;
        const char16_t* pszFirstTake;
        const char16_t* pszEmptyTake;
    } const cases[] = {{u"0", u"300", u"62", u"-1"}, {u"1", u"150", u"31", u"0"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(kw::Utf16ToUtf8(k.pszInterlace));
        g_launches.clear();
        SetSetting(u"Image", u"Interlace", k.pszInterlace);
        ASSERT_EQ(Locked([&] { return VyrCallQvoMovieFileMaker(h, strOut.c_str(), 150); }), 0);
        ASSERT_EQ(g_launches.size(), 1u);
        const std::vector<CString>& a = g_launches[0].args;
        ASSERT_EQ(a.size(), 15u);
        EXPECT_EQ(g_launches[0].strProgram, VyrMovieMakerPath());
        EXPECT_EQ(a[0], VyrMovieMakerPath());
        EXPECT_EQ(a[1], VyrFindQvo(h)->m_strPath);
        EXPECT_EQ(a[2], CString(strOut.c_str()));
        EXPECT_EQ(a[3], CString(k.pszLength));
        EXPECT_EQ(a[4], CString(k.pszFirstTake));
        for (size_t i = 5; i < 14; ++i) EXPECT_EQ(a[i], CString(k.pszEmptyTake)) << i;
        EXPECT_EQ(a[14], CString(k.pszInterlace));
    }
    EXPECT_TRUE(VyrMovieMakerPath().Right(16) == CString(u"/VyrMovieMaker64"));
    // The built movie maker lies beside this program, so the real start is
    // left to the movie maker's own tests; a library with none beside it
    // answers 11 (VyrRender64Test).
    g_launches.clear();
    EXPECT_EQ(Locked([&] { return VyrCallQvoMovieFileMaker(nullptr, strOut.c_str(), 150); }), 1);
    EXPECT_TRUE(g_launches.empty());
}

} // namespace
