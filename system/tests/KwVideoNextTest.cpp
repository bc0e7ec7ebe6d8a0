#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/VirtualClock.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/KwTextFile.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/TestOutput.h"
#include "system/tests/VyrTestClock.h"

namespace {

using outputtest::CLogLines;

std::string U8(const std::u16string& s) { return kw::Utf16ToUtf8(s); }

// The board-3D stand-in: records what reaches the output's next line.
class CNextOutput : public outputtest::CTestOutput {
public:
    // A borrowed pointer to the newest output, whose lifetime is the engine's business. Read it
    // right after Connect, because a further Make replaces it.
    static inline CNextOutput* s_pLast = nullptr;
    static CKwOutputInterface* Make(int& nLevel, int& nFlush) { return s_pLast = new CNextOutput(nLevel, nFlush); }
    using CTestOutput::CTestOutput;
    ~CNextOutput() override
    {
        // Clears the pointer only if it still names this object, so destroying an older output
        // does not lose a newer one.
        if (s_pLast == this) s_pLast = nullptr;
    }
    int64_t Open(uint32_t dwFormat, uint32_t dwMulti, HWND, HWND, HWND, HWND) override
    {
        // The window handles are dropped here. The tests pass invented values for them, so nothing
        // may use them as real windows.
        OpenWith(dwFormat, dwMulti, nullptr, nullptr);
        return 0;
    }
    int PutNextImage(CKWFrameBuffer* pImage, CKWFrameBuffer* pImage2) override
    {
        // A null picture is recorded as -1, which keeps it apart from a real width. For the second
        // picture, IsBuffer() is true when the frame holds no pixels, as the check after NextClear
        // also relies on, so 1 means present and 0 means an empty frame.
        puts.push_back({pImage ? int(pImage->GetWidth()) : -1, pImage2 ? int(pImage2->IsBuffer() ? 0 : 1) : -1});
        return 1;
    }
    std::vector<std::pair<int, int>> puts;   // width of the picture, info picture present
};

class CNextRender : public outputtest::CChannelRender {
public:
    static CLumora3DRender* Create(const RenderCreateInfo*) { return new CNextRender; }
    static int Release(CLumora3DRender* p) { delete p; return 1; }
};

// The engine with its stage fields in reach.
class CTestVideo : public CKwVideo {
public:
    // Waits for the load's end and takes it over.
    NextStatus Finish()
    {
        // NextStopThread runs with m_csStatus held, and the status is read under the same lock, so
        // the value returned belongs to the load just taken over. With no thread pending, the
        // current status is returned as it is.
        std::lock_guard lock(m_csStatus);
        if (m_pNextThread) NextStopThread();
        return m_nNextStatus;
    }
    int64_t FailStep() const { return m_NextLoadInfo.failStep; }
    // Must be set before NextLoad, because the choice between putting and deferring is made as
    // part of the load.
    void SetImageLoaded(int n) { m_nNextImageLoaded = n; }
    // Forces the playout stages directly, so a test can reach a combination without running a
    // take. Nothing else in the engine is brought into line with them.
    void SetStages(OAStatus nOA, OutStatus nOut) { m_nOAStatus = nOA, m_nOutStatus = nOut; }
    // Returns a reference into the slot that is on air, not the next slot, so a test can change
    // what the load compares itself with.
    DATA_INFO& OnAirData() { return m_DataInfo[m_nOASlot]; }
    int64_t Pending() { return m_OutputInfo.nPendingPut; }
    CKWFrameBuffer* PutImage1() { return m_OutputInfo.pPutImage1; }
    std::string Transition(int i) const { return m_szQGLTransitionScene[i]; }
};

// Holds the load thread at one cancel point until a cancel arrives.
struct CHold {
    static inline std::mutex mutex;
    static inline std::condition_variable cv;
    // Read by the load thread without the mutex, so it must be set before NextLoad starts that
    // thread and left alone while a load runs.
    static inline std::u16string target;
    static inline bool bReached = false, bLeft = false;

    static void Hook(NEXT_LOAD_INFO* p, const char16_t* pszPoint)
    {
        // Runs on the load thread at the points the engine reports. Points other than the armed
        // one pass straight through.
        if (target != pszPoint) return;
        {
            std::lock_guard lock(mutex);
            // Set under the mutex and before the notify, so WaitReached cannot miss it: it either
            // sees the flag at once or is woken by the notify.
            bReached = true;
        }
        cv.notify_all();
        // Blocks while cancel is 0. If the cancel has already been stored, the wait returns at
        // once, so it does not matter whether the cancel comes before or after this line.
        std::atomic_ref<int32_t>(p->cancel).wait(0);
        std::lock_guard lock(mutex);
        // Set before the hook returns to the engine. If NextCancel came back while this was still
        // false, it would not have waited for the load thread.
        bLeft = true;
    }
    static void Arm(const std::u16string& point)
    {
        target = point;
        // The flags are static and keep their values from an earlier case. A stale bReached would
        // let WaitReached return before the new load had got to its point.
        bReached = bLeft = false;
        CKwVideo::SetNextCancelPointHook(&Hook);
    }
    static bool WaitReached()
    {
        std::unique_lock lock(mutex);
        // The limit of ten seconds turns a load that never gets to the point, for example one that
        // failed earlier, into a false result instead of a hang.
        return cv.wait_for(lock, std::chrono::seconds(10), [] { return bReached; });
    }
};

// Makes a distinct non-null token, not a window. It suits only code that stores or passes on the
// handle.
HWND Wnd(intptr_t n) { return reinterpret_cast<HWND>(n); }

// Pixels are 0xAARRGGBB. The checks compare the whole value, so the top byte must also survive
// being saved as a picture and loaded again.
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class KwVideoNext : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // A process-wide setting of the file layer, which is why TearDown sets it back. Several
        // tests ask for files that are absent or unreadable.
        CVyrFiles::SetRetry(0, 0);
        // Both factories must be in place before Connect, which is where the engine gets its
        // output and its renderer.
        KwSetOutputInterfaceVac3DFactory(&CNextOutput::Make);
        KwSetLumora3DRenderLibrary(&CNextRender::Create, &CNextRender::Release);
    }
    void TearDown() override
    {
        // The hook is static in CKwVideo and would otherwise stop loads in later tests. Engines
        // are locals of the test bodies, so they are gone by now and the renderer's Release was
        // still registered when they were destroyed.
        CKwVideo::SetNextCancelPointHook(nullptr);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwSetOutputInterfaceVac3DFactory(nullptr);
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    // The board-3D stand-in at output format nFormat (2 or 6) with the
    // option bits given.
    static void Connect(CTestVideo& video, DWORD dwOption)
    {
        // ASSERT in a void helper leaves the helper, not the test. The test is marked as failed
        // but goes on with an engine that is not connected.
        ASSERT_EQ(video.Connect(CKwVideo::deviceBoard3D, dwOption, 0, Wnd(1), Wnd(2), nullptr, nullptr, nullptr,
                                nullptr),
                  SUCCESS_KWVIDEO);
    }
    // std::filesystem does not know the Windows-style paths the engine takes, so they have to be
    // mapped to the host's path first.
    static std::string Local(const std::u16string& path) { return kw::MapPath(CString(path.c_str())); }
    static void MakeFolder(const std::u16string& folder) { std::filesystem::create_directories(Local(folder)); }

    // The caption's files, written by the system's own writers.
    // C:\\cap\\X001.dat's caption: one red picture, at output format 2.
    static VYR_EVENT_INFO_W RedCaption()
    {
        const std::u16string folder = u"C:\\cap\\";
        MakeFolder(folder);
        // The picture is named after the .dat path given to NextLoad (X001), not after the event's
        // file name (A001.TGA). No test writes X001.dat: the path serves for its folder and its
        // stem, while the event record is passed in directly.
        Picture(folder + u"X001-HD.TGA", 8, 8, kRed);
        return Event(u"A001.TGA", 2);
    }
    static VYR_EVENT_INFO_W Event(const std::u16string& fileName, int nFormat)
    {
        VYR_EVENT_INFO_W e;
        // Zeroing first gives a name shorter than 40 characters its terminator and leaves the
        // title, the out effect and the reserved values at zero for the tests that set them later.
        std::memset(&e, 0, sizeof(e));
        std::copy_n(fileName.begin(), std::min<size_t>(fileName.size(), 40), e.FileName);
        e.Use = 1;
        e.SizeCode = nFormat;
        e.InEffect.Type = 1;
        return e;
    }
    static void SaveEvent(const std::u16string& path, const VYR_EVENT_INFO_W& e)
    {
        ASSERT_EQ(CVyrFiles::SaveEventInfo(path.c_str(), &e), 1);
    }
    static void Picture(const std::u16string& path, int w, int h, DWORD dwColour)
    {
        CKWFrameBuffer fb(w, h, 1);
        fb.ClearCol(dwColour);
        // SaveImage reports success as 0, unlike the CVyrFiles calls in these helpers, which
        // return 1.
        ASSERT_EQ(CKWTargaImage().SaveImage(path.c_str(), &fb, 0), 0);
    }
    static void Roll(const std::u16string& path, int nDir, int w, int h, int nPieces)
    {
        VYR_SCROLL_INFO_W s;
        std::memset(&s, 0, sizeof(s));
        // nDir 0 is a horizontal roll, whose pictures are named HR, and 1 a vertical one, named
        // VR. A width and height of 0 make the loader take the size from the picture. The piece
        // count is narrowed to 16 bits.
        s.RollDir = nDir, s.RollWidth = w, s.RollHeight = h, s.RollSplitCount = int16_t(nPieces);
        ASSERT_EQ(CVyrFiles::SaveScrollInfo(path.c_str(), &s), 1);
    }
    // The layer list and an animation list have no writer in this library
    // (the scene store writes them whole from these records).
    static void Layers(const std::u16string& folder, int nCount)
    {
        VYR_LAYER_INFO info;
        std::memset(&info, 0, sizeof(info));
        info.LayerCount = int16_t(nCount);
        WriteRecord(folder + u"CptEvLay.lay", &info, sizeof(info));
    }
    static void Anime(const std::u16string& path)
    {
        // Must match the file layout byte for byte: the marker is at offset 0, the name at 4 and
        // the count at 4 + 260 = 264, with the item records after it. The member order and sizes
        // therefore cannot change freely.
        struct {
            int32_t nMarker = -1;
            char szImage[260] = {};
            int32_t nCount = 1;
            VYR_ANIME_INFO item{};
        } file;
        WriteRecord(path, &file, sizeof(file));
    }
    // Writes the raw bytes of p, padding included, so callers zero or initialise their structs
    // first.
    static void WriteRecord(const std::u16string& path, const void* p, size_t cb)
    {
        CFile file;
        ASSERT_EQ(CVyrFiles::FileOpenW(&file, path.c_str()), 1);
        ASSERT_EQ(CVyrFiles::FileWrite(&file, p, UINT(cb)), 1);
        CVyrFiles::FileClose(&file);
    }
    // Rows follow each other with no gap, so (960, 540) in a picture 1920 wide is index 540 * 1920
    // + 960 = 1037760. There is no bounds check, so the picture must be loaded and the point must
    // lie inside it.
    static DWORD Pixel(const CKWFrameBuffer* p, int x, int y) { return p->GetBufferDWord()[y * int(p->GetWidth()) + x]; }

    std::vector<std::string> Lines() { return m_log.Of("CKwVideo"); }
    // Compares whole lines, including the "1|" or "2|" in front of the text. A line that merely
    // contains the wanted text does not count.
    bool HasLine(const std::string& s)
    {
        const auto l = Lines();
        return std::find(l.begin(), l.end(), s) != l.end();
    }
    CLogLines m_log;
};

} // namespace

// Refusals are tried in three states: not connected, connected with bad arguments, and loading.
// The status check in between shows that a refused call leaves the slot empty, which the
// successful load further down depends on.
TEST_F(KwVideoNext, RefusalsComeBeforeAnythingChanges)
{
    const VYR_EVENT_INFO_W e = RedCaption();

    CTestVideo video;
    EXPECT_EQ(video.NextLoad(&e, u"C:\\cap\\X001.dat"), ERROR_KWVIDEO_NOT_CONNECTION);
    EXPECT_EQ(video.NextCancel(), ERROR_KWVIDEO_NOT_CONNECTION);
    EXPECT_EQ(video.NextClear(), ERROR_KWVIDEO_NOT_CONNECTION);
    EXPECT_EQ(video.StartManualNextLoad(), ERROR_KWVIDEO_NOT_CONNECTION);
    Connect(video, 2);
    const std::u16string longPath = u"C:\\" + std::u16string(254, u'a') + u".dat";
    // 3 characters for the drive, 254 for the name and 4 for the extension make 261. The check
    // guards the test itself, as a shorter path might be refused for another reason or accepted.
    ASSERT_EQ(longPath.size(), 261u);
    EXPECT_EQ(video.NextLoad(&e, longPath.c_str()), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(video.NextLoad(&e, u""), ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(video.NextLoad(static_cast<const VYR_EVENT_INFO_W*>(nullptr), u"C:\\cap\\X001.dat"),
              ERROR_KWVIDEO_INVALID_VALUE);
    EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusEmpty);

    // While loading: a second load and a manual load are refused.
    CHold::Arm(u"ThreadNext LoadDatEnd Cancel");
    // The event is passed by address, so it is kept alive until the load has been cancelled.
    ASSERT_EQ(video.NextLoad(&e, u"C:\\cap\\X001.dat"), SUCCESS_KWVIDEO);
    ASSERT_TRUE(CHold::WaitReached());
    EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusLoading);
    EXPECT_EQ(video.NextLoad(&e, u"C:\\cap\\X001.dat"), ERROR_KWVIDEO_NOT_NEXT_EMPTY);
    EXPECT_EQ(video.StartManualNextLoad(), ERROR_KWVIDEO_NOT_NEXT_EMPTY);
    EXPECT_EQ(video.NextCancel(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusCancel);
}

// A test's virtual clock counts a load as running from its start: time
// does not move on while it works (a playout soak's engines would do less
// in a virtual second the fewer the cores).
TEST_F(KwVideoNext, ALoadAtWorkHoldsAVirtualClock)
{
    const VYR_EVENT_INFO_W e = RedCaption();
    // The clock outlives the engine, whose threads may wait on it.
    CKwVirtualClock clock;
    CTestVideo video;
    Connect(video, 2);
    KwSetClock(&clock);
    // The load leaves its cancel point only at the NextCancel below, after RunFor has returned.
    // RunFor must therefore give up by itself, and the watchdog bounds how long it tries.
    clock.SetWatchdog(300);
    CHold::Arm(u"ThreadNext LoadDatEnd Cancel");
    ASSERT_EQ(video.NextLoad(&e, u"C:\\cap\\X001.dat"), SUCCESS_KWVIDEO);
    ASSERT_TRUE(CHold::WaitReached());
    // Held at its cancel point, outside every wait of the clock.
    EXPECT_FALSE(clock.RunFor(1000)) << "the clock stepped past a load at work";
    EXPECT_EQ(clock.Now(), 0u);
    // Detached before the clock goes out of scope, so the process-wide pointer does not outlast
    // the object.
    KwSetClock(nullptr);
    EXPECT_EQ(video.NextCancel(), SUCCESS_KWVIDEO);
}

TEST_F(KwVideoNext, FileNamesOfTheCaptionKinds)
{
    // Each case writes only the files the loader must read, so a wrong
    // name fails the load.
    struct Case {
        const char* name;
        std::u16string folder;
        DWORD option;          // output format and option bits
        std::u16string eventName;
        int format;
        std::function<void(const std::u16string&)> write;
        // Called only after the status has been asserted as loaded, so the checks may read
        // pictures without testing for them.
        std::function<void(CTestVideo&)> check;
    };
    const Case cases[] = {
        {"roll of format 2", u"C:\\c1\\", 2, u"A001.SCD", 2,
         [](const std::u16string& f) {
             // The zero sizes in the record are replaced by those of the 30 x 10 picture. Format 2
             // adds -HD to the name and the horizontal roll adds HR, which gives X001-HDHR.TGA.
             Roll(f + u"A001.SCD", 0, 0, 0, 0);
             Picture(f + u"X001-HDHR.TGA", 30, 10, kRed);
         },
         [](CTestVideo& v) {
             EXPECT_EQ(v.GetNextImageOA()->GetWidth(), 30u);
             EXPECT_EQ(v.GetNextDataInfo()->scroll.RollWidth, 30);   // taken from the picture
             EXPECT_EQ(v.GetNextDataInfo()->scroll.RollHeight, 10);
         }},
        {"horizontal roll of format 0", u"C:\\c2\\", 6, u"A001.SCD", 0,
         [](const std::u16string& f) {
             // Format 0 has no HD in its picture names, so the same roll reads X001-HR.TGA. The
             // output format is 6 here and the picture keeps its width of 20, whereas format 0 on
             // output format 2 is converted to full size.
             Roll(f + u"A001.SCD", 0, 0, 0, 0);
             Picture(f + u"X001-HR.TGA", 20, 10, kRed);
         },
         [](CTestVideo& v) { EXPECT_EQ(v.GetNextImageOA()->GetWidth(), 20u); }},
        {"still of format 0", u"C:\\c3\\", 6, u"A001.TGA", 0,
         [](const std::u16string& f) { Picture(f + u"X001.TGA", 12, 10, kRed); },
         [](CTestVideo& v) { EXPECT_EQ(v.GetNextImageOA()->GetWidth(), 12u); }},
        {"animation of format 2", u"C:\\c4\\", 2, u"A001.AND", 2,
         [](const std::u16string& f) {
             // An animation needs three files: the list named by the event, the base picture, and
             // an -Anime picture that ends up in the slot's separate next picture.
             Anime(f + u"A001.AND");
             Picture(f + u"X001-HD.TGA", 16, 10, kRed);
             Picture(f + u"X001-Anime.TGA", 14, 10, kGreen);
         },
         [](CTestVideo& v) {
             EXPECT_EQ(v.GetNextImageOA()->GetWidth(), 16u);
             EXPECT_EQ(v.GetNextImageNext()->GetWidth(), 14u);
             EXPECT_EQ(v.GetNextDataInfo()->animeCount, 1);
         }},
        {"three pieces kept", u"C:\\c5\\", 2, u"A001.SCD", 2,
         [](const std::u16string& f) {
             // 5760 is 3 * 1920, one full width for each piece. Without option bit 0x4000 the
             // pieces stay apart, and the different widths 20, 21 and 22 show that each went to
             // its own index.
             Roll(f + u"A001.SCD", 0, 5760, 10, 3);
             Picture(f + u"X001-HDHR00.TGA", 20, 10, kRed);
             Picture(f + u"X001-HDHR01.TGA", 21, 10, kGreen);
             Picture(f + u"X001-HDHR02.TGA", 22, 10, kBlue);
         },
         [](CTestVideo& v) {
             const CKWFrameBuffer* pieces = v.GetNextImageScroll();
             EXPECT_EQ(pieces[0].GetWidth(), 20u);
             EXPECT_EQ(pieces[1].GetWidth(), 21u);
             EXPECT_EQ(pieces[2].GetWidth(), 22u);
             // The slot's main picture is the first piece, so it is 20 wide and red.
             EXPECT_EQ(v.GetNextImageOA()->GetWidth(), 20u);
             EXPECT_EQ(Pixel(v.GetNextImageOA(), 0, 0), kRed);
             EXPECT_EQ(v.GetNextDataInfo()->scroll.RollSplitCount, 3);
         }},
        {"three pieces joined", u"C:\\c6\\", 2 | 0x4000, u"A001.SCD", 2,
         [](const std::u16string& f) {
             // Bit 0x4000 joins the pieces at steps of 1920: they start at 0, 1920 and 3840, and
             // 3840 + 20 = 3860 is the roll's width.
             Roll(f + u"A001.SCD", 0, 3860, 10, 3);
             Picture(f + u"X001-HDHR00.TGA", 20, 10, kRed);
             Picture(f + u"X001-HDHR01.TGA", 20, 10, kGreen);
             Picture(f + u"X001-HDHR02.TGA", 20, 10, kBlue);
         },
         [](CTestVideo& v) {
             const CKWFrameBuffer* p = v.GetNextImageOA();
             ASSERT_EQ(p->GetWidth(), 3860u);
             EXPECT_EQ(Pixel(p, 5, 5), kRed);
             EXPECT_EQ(Pixel(p, 1920 + 5, 5), kGreen);
             EXPECT_EQ(Pixel(p, 3840 + 5, 5), kBlue);
             // The first piece is 20 wide and the next one starts at 1920, so column 100 is
             // covered by neither and must stay zero.
             EXPECT_EQ(Pixel(p, 100, 5), 0u);
             // After joining, the roll counts as unsplit and the separate pieces are given up, so
             // IsBuffer() is true for an empty frame.
             EXPECT_EQ(v.GetNextDataInfo()->scroll.RollSplitCount, 0);
             EXPECT_TRUE(v.GetNextImageScroll()[0].IsBuffer());
         }},
        {"pieces in a folder with a percent sign", u"C:\\a%d\\", 2, u"A001.SCD", 2,
         [](const std::u16string& f) {
             // The folder contains %d, so a loader that used the path as a format string when
             // adding the piece number would look in the wrong place. The vertical roll is 2 *
             // 1080 = 2160 high, and its pieces are named VR.
             Roll(f + u"A001.SCD", 1, 10, 2160, 2);
             Picture(f + u"X001-HDVR00.TGA", 10, 20, kRed);
             Picture(f + u"X001-HDVR01.TGA", 10, 20, kGreen);
         },
         [](CTestVideo& v) { EXPECT_EQ(v.GetNextImageScroll()[1].GetHeight(), 20u); }},
        {"an event name that climbs stays in the folder", u"C:\\c8\\", 2, u"..\\..\\x.SCD", 2,
         [](const std::u16string& f) {
             // Only the last part of the event's name is used. The record is therefore read as
             // x.SCD in the caption's own folder, although the event says to go two folders up.
             Roll(f + u"x.SCD", 0, 0, 0, 0);
             Picture(f + u"X001-HDHR.TGA", 30, 10, kRed);
         },
         [](CTestVideo& v) { EXPECT_EQ(v.GetNextImageOA()->GetWidth(), 30u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFolder(c.folder);
        c.write(c.folder);
        // A fresh engine for each case, so no picture or status is carried over and the options
        // can differ.
        CTestVideo video;
        Connect(video, c.option);
        const VYR_EVENT_INFO_W e = Event(c.eventName, c.format);
        ASSERT_EQ(video.NextLoad(&e, (c.folder + u"X001.dat").c_str()), SUCCESS_KWVIDEO);
        ASSERT_EQ(video.Finish(), CKwVideoBase::statusLoaded) << "fail step " << video.FailStep();
        // After a plain load both fields refer to the same picture.
        EXPECT_EQ(video.GetNextDataInfo()->imageOA, video.GetNextDataInfo()->imageBase);
        c.check(video);
    }
}

// An event named CptEvLay.lay sends the loader to the layer list, then to one LayNN.DAT event
// record for each layer. The blocks share one folder and run in order, so each rewrites the list
// and the records it depends on.
TEST_F(KwVideoNext, LayeredCaptions)
{
    const std::u16string f = u"C:\\lay\\";
    MakeFolder(f);
    Picture(f + u"X001-HD.TGA", 8, 8, kBlue);   // the whole caption's picture
    const VYR_EVENT_INFO_W caption = Event(u"CptEvLay.lay", 2);
    // Uses EXPECT because ASSERT returns without a value and does not compile in a lambda that
    // returns the status.
    const auto load = [&](CTestVideo& video) {
        EXPECT_EQ(video.NextLoad(&caption, (f + u"X001.dat").c_str()), SUCCESS_KWVIDEO);
        return video.Finish();
    };

    {
        SCOPED_TRACE("no layer");
        Layers(f, 0);
        CTestVideo video;
        Connect(video, 2);
        EXPECT_EQ(load(video), CKwVideoBase::statusLoaded);
        EXPECT_EQ(video.GetNextDataInfo()->layerCount, 0);
    }
    {
        SCOPED_TRACE("a still layer and a roll layer of format 3");
        Layers(f, 2);
        SaveEvent(f + u"Lay00.DAT", Event(u"Lay00.TGA", 3));
        Picture(f + u"Lay00-HD.TGA", 11, 10, kRed);    // the caption's format names it
        SaveEvent(f + u"Lay01.DAT", Event(u"Lay01.SCD", 3));
        Roll(f + u"Lay01.SCD", 0, 0, 0, 0);
        Picture(f + u"Lay01-HDHR.TGA", 13, 10, kGreen);
        CTestVideo video;
        Connect(video, 2);
        ASSERT_EQ(load(video), CKwVideoBase::statusLoaded);
        EXPECT_EQ(video.GetNextDataInfo()->layerCount, 2);
        EXPECT_EQ(video.GetNextLayerImage()[0].GetWidth(), 11u);
        EXPECT_EQ(video.GetNextLayerImage()[1].GetWidth(), 13u);
        // The layer's roll record has zero sizes, so its width comes from the layer's picture,
        // just as for a caption's own roll.
        EXPECT_EQ(video.GetNextLayerInfo()[1].scroll.RollWidth, 13);
    }
    {
        SCOPED_TRACE("a layer that is itself layered");
        Layers(f, 1);
        SaveEvent(f + u"Lay00.DAT", Event(u"Lay00.lay", 2));
        CTestVideo video;
        Connect(video, 2);
        // Layers do not nest. The load ends in error at step 20, the step that reads records,
        // rather than descending into another list.
        EXPECT_EQ(load(video), CKwVideoBase::statusLoadError);
        EXPECT_EQ(video.FailStep(), 20);
    }
}

// Step 20 stands for reading the event's record and step 21 for loading its pictures. Each case
// breaks one of them and expects both the step and the path in the log line.
TEST_F(KwVideoNext, FailuresTellTheirStep)
{
    const std::u16string f = u"C:\\bad\\";
    MakeFolder(f);
    std::filesystem::create_directories(Local(f + u"B001.SCD"));   // a folder, not a record
    // Roll records that ask for more than their pieces hold.
    Roll(f + u"C001.SCD", 0, 100000, 10, 2);
    // The width of 20 is harmless, so it is the count of 101 that is refused. The expected log
    // line stops at X001-HDHR, with no piece number or extension, because no piece file has been
    // named yet.
    Roll(f + u"D001.SCD", 0, 20, 10, 101);
    Picture(f + u"X001-HDHR00.TGA", 10, 10, kRed);
    Picture(f + u"X001-HDHR01.TGA", 10, 10, kRed);
    struct {
        const char* name;
        std::u16string eventName;
        int64_t step;
        std::string line;
    } cases[] = {
        {"missing picture", u"A001.TGA", 21, "2|ThreadNext_LoadImage Error! C:\\bad\\X001-HD.TGA"},
        {"unreadable roll record", u"B001.SCD", 20, "2|ThreadNext_LoadDat Error! C:\\bad\\B001.SCD"},
        {"joined roll longer than its pieces", u"C001.SCD", 21,
         "2|ThreadNext_LoadImage Error! C:\\bad\\X001-HDHR00.TGA"},
        {"more pieces than a roll holds", u"D001.SCD", 21, "2|ThreadNext_LoadImage Error! C:\\bad\\X001-HDHR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestVideo video;
        Connect(video, 2 | 0x4000);
        video.SetLog(2, 0);
        // Emptied after Connect, so a matching line can only come from this load.
        m_log.Clear();
        const VYR_EVENT_INFO_W e = Event(c.eventName, 2);
        ASSERT_EQ(video.NextLoad(&e, (f + u"X001.dat").c_str()), SUCCESS_KWVIDEO);
        EXPECT_EQ(video.Finish(), CKwVideoBase::statusLoadError);
        EXPECT_EQ(video.FailStep(), c.step);
        EXPECT_TRUE(HasLine(c.line)) << c.line;
        // A failed load stays so until it is cleared.
        EXPECT_EQ(video.NextCancel(), ERROR_KWVIDEO_INTERNAL_ERROR);
        EXPECT_EQ(video.NextClear(), SUCCESS_KWVIDEO);
        EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusEmpty);
    }
}

// The point after the last one is the special case: at "ThreadNext End" the result is already
// settled, so a cancel still succeeds and waits for the thread, but the slot stays loaded.
TEST_F(KwVideoNext, CancelAtEachPointAndAfterTheLast)
{
    const std::u16string f = u"C:\\can\\";
    MakeFolder(f);
    Picture(f + u"X001-HD.TGA", 8, 8, kRed);
    // Needed by the _Layer case alone, whose event name selects the list. The other cases use
    // A001.TGA and never look at it.
    Layers(f, 1);
    SaveEvent(f + u"Lay00.DAT", Event(u"Lay00.TGA", 2));
    Picture(f + u"Lay00-HD.TGA", 8, 8, kRed);
    const struct {
        std::u16string point, event;
        CKwVideoBase::NextStatus status;
    } cases[] = {
        {u"ThreadNext LoadDatEnd Cancel", u"A001.TGA", CKwVideoBase::statusCancel},
        {u"ThreadNext LoadImageEnd Cancel", u"A001.TGA", CKwVideoBase::statusCancel},
        {u"ThreadNext ResizeEnd Cancel", u"A001.TGA", CKwVideoBase::statusCancel},
        {u"ThreadNext MoveEnd Cancel", u"A001.TGA", CKwVideoBase::statusCancel},
        {u"ThreadNext_Load_Layer LoadImage Cancel", u"CptEvLay.lay", CKwVideoBase::statusCancel},
        {u"ThreadNext End", u"A001.TGA", CKwVideoBase::statusLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.point));
        CTestVideo video;
        Connect(video, 2);
        video.SetLog(2, 0);
        m_log.Clear();
        CHold::Arm(c.point);
        const VYR_EVENT_INFO_W e = Event(c.event, 2);
        ASSERT_EQ(video.NextLoad(&e, (f + u"X001.dat").c_str()), SUCCESS_KWVIDEO);
        ASSERT_TRUE(CHold::WaitReached());
        EXPECT_EQ(video.NextCancel(), SUCCESS_KWVIDEO);
        {
            // The cancel returns only once the thread has left the slot.
            std::lock_guard lock(CHold::mutex);
            EXPECT_TRUE(CHold::bLeft);
        }
        EXPECT_EQ(video.NextCheckStatus(), c.status);
        if (c.status == CKwVideoBase::statusCancel) {
            // A load that gives up logs the name of the point where it noticed the cancel, so the
            // same string serves both the hook and the log check.
            EXPECT_TRUE(HasLine("1|" + U8(c.point)));
        }
    }
}

TEST_F(KwVideoNext, ClearAndCheckOnlyEffectChange)
{
    const std::u16string f = u"C:\\clr\\";
    MakeFolder(f);
    Picture(f + u"X001-HD.TGA", 8, 8, kRed);
    CTestVideo video;
    Connect(video, 2);

    // An effect cannot be checked on an empty slot, whatever its values. NextClear on the same
    // empty slot succeeds.
    EXPECT_EQ(video.NextChangeEffect(1, 0, 0, 0, 0, 0), ERROR_KWVIDEO_BAT_NEXT_STATUS);
    EXPECT_EQ(video.NextClear(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusEmpty);

    VYR_EVENT_INFO_W e = Event(u"A001.TGA", 2);
    e.InEffect.Type = 3;
    ASSERT_EQ(video.NextLoad(&e, (f + u"X001.dat").c_str()), SUCCESS_KWVIDEO);
    ASSERT_EQ(video.Finish(), CKwVideoBase::statusLoaded);
    // The first argument is the in effect and the fourth the out effect. Type 0 is refused for the
    // in effect but accepted for the out effect; 11 is refused for both, while -1 and 12 pass.
    const struct {
        int in, out;
        int64_t result;
    } effects[] = {
        {11, 0, ERROR_KWVIDEO_INVALID_EFFECT}, {0, 0, ERROR_KWVIDEO_INVALID_EFFECT},
        {1, 11, ERROR_KWVIDEO_INVALID_EFFECT}, {1, 0, SUCCESS_KWVIDEO},
        {-1, -1, SUCCESS_KWVIDEO},             {12, 12, SUCCESS_KWVIDEO},
    };
    for (const auto& c : effects)
        EXPECT_EQ(video.NextChangeEffect(c.in, 0, 0, c.out, 0, 0), c.result) << c.in << "," << c.out;
    EXPECT_EQ(video.GetNextDataInfo()->event.InEffect.Type, 3);   // a check only

    EXPECT_EQ(video.NextClear(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusEmpty);
    // IsBuffer() is true for a frame without pixels, so this says that the picture has been
    // released.
    EXPECT_TRUE(video.GetNextImageOA()->IsBuffer());
    EXPECT_EQ(video.GetNextDataInfo()->event.FileName[0], 0);
}

TEST_F(KwVideoNext, LoadedPicturesReachTheNextLineByMode)
{
    const std::u16string f = u"C:\\put\\";
    MakeFolder(f);
    Picture(f + u"X001-HD.TGA", 17, 8, kRed);
    const VYR_EVENT_INFO_W e = Event(u"A001.TGA", 2);
    using B = CKwVideoBase;
    // Apart from mode 0, a case either puts the picture at once or leaves a pending mark, not
    // both. Mode 1 waits, marked 1, while the on-air caption or an out effect is playing. Mode 3
    // waits, marked 2, when the stage is play or set, or when the on-air caption has an out
    // effect: the same wait stage puts with out type 0 and defers with 2.
    const struct {
        const char* name;
        int mode;
        B::OAStatus oa;
        B::OutStatus out;
        int onAirOutEffect;
        bool put;
        int64_t pending;
    } cases[] = {
        {"mode 0 puts nothing", 0, B::statusOAClear, B::statusOutClear, 0, false, 0},
        {"mode 1 while on air plays", 1, B::statusOAPlay, B::statusOutClear, 0, false, 1},
        {"mode 1 while the out plays", 1, B::statusOASet, B::statusOutPlay, 0, false, 1},
        {"mode 1 when idle", 1, B::statusOASet, B::statusOutClear, 0, true, 0},
        {"mode 2 at once", 2, B::statusOAPlay, B::statusOutPlay, 0, true, 0},
        {"mode 3 on a clear line", 3, B::statusOAClear, B::statusOutClear, 0, true, 0},
        {"mode 3 while waiting", 3, B::statusOAWait, B::statusOutClear, 0, true, 0},
        {"mode 3 in action", 3, B::statusOAAction, B::statusOutClear, 0, true, 0},
        {"mode 3 while playing", 3, B::statusOAPlay, B::statusOutClear, 0, false, 2},
        {"mode 3 when set", 3, B::statusOASet, B::statusOutClear, 0, false, 2},
        {"mode 3 with an out effect on air", 3, B::statusOAWait, B::statusOutClear, 2, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestVideo video;
        Connect(video, 2);
        // Taken straight after Connect, while the newest output is the one this engine made.
        CNextOutput* pOutput = CNextOutput::s_pLast;
        ASSERT_NE(pOutput, nullptr);
        // The mode, stages and on-air effect must all be in place before NextLoad, since the load
        // itself decides what happens to the picture.
        video.SetImageLoaded(c.mode);
        video.SetStages(c.oa, c.out);
        video.OnAirData().event.OutEffect.Type = c.onAirOutEffect;
        ASSERT_EQ(video.NextLoad(&e, (f + u"X001.dat").c_str()), SUCCESS_KWVIDEO);
        ASSERT_EQ(video.Finish(), CKwVideoBase::statusLoaded);
        EXPECT_EQ(video.Pending(), c.pending);
        EXPECT_EQ(pOutput->puts.size(), c.put ? 1u : 0u);
        if (c.put && !pOutput->puts.empty()) {
            EXPECT_EQ(pOutput->puts[0].first, 17);
        }
        // Also holds for the deferred cases: the picture is prepared for the put during the load,
        // and only the put itself waits.
        if (c.mode != 0) {
            EXPECT_EQ(video.PutImage1()->GetWidth(), 17u);
        }
        // The stages were forced, with no playout behind them, so they go back to clear before the
        // engine is destroyed.
        video.SetStages(B::statusOAClear, B::statusOutClear);
    }
}

// A manual load lets the caller fill the slot between StartManualNextLoad and EndManualNextLaod.
// The status stays empty in between and becomes loaded at the end.
TEST_F(KwVideoNext, ManualLoadAndTheNextScenes)
{
    CVyrTestClock clock;
    CTestVideo video;
    ASSERT_EQ(video.Connect(CKwVideo::deviceFile, 2, 0, Wnd(1), nullptr, nullptr, nullptr, nullptr, nullptr),
              SUCCESS_KWVIDEO);
    auto* pRender = dynamic_cast<CNextRender*>(video.Get3DRender());
    ASSERT_NE(pRender, nullptr);
    auto& scene = pRender->scenes[0];
    // Drops the calls made while connecting, so the counts below cover the manual load alone.
    scene.calls.clear();

    ASSERT_EQ(video.StartManualNextLoad(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusEmpty);
    const auto count = [&](const std::string& s) { return std::count(scene.calls.begin(), scene.calls.end(), s); };
    EXPECT_EQ(count("SwapCurrentScene(16)"), 1);
    EXPECT_EQ(count("SwapCurrentScene(17)"), 1);
    EXPECT_EQ(count("SwapCurrentScene(116)"), 1);
    EXPECT_EQ(count("SwapCurrentScene(117)"), 0);
    // The caption uses scene 16 and layers 0 to 99 use scenes 17 to 116, so 1 + 100 = 101 scenes
    // are emptied. Scene 117 lies past the last layer and must not be touched.
    EXPECT_EQ(count("Remove3DScene()"), 101);

    DATA_INFO* pData = video.GetNextDataInfo();
    EXPECT_EQ(pData->imageOA, video.GetNextImageOA());
    const std::u16string name = u"M001.TGA";
    // Copies no terminator and so relies on the slot's name having been cleared at the start of
    // the manual load.
    std::copy(name.begin(), name.end(), pData->event.FileName);
    pData->event.InEffect.Type = 0;
    pData->event.InEffect.Speed = 10;
    video.GetNextImageOA()->CreateFrameBuffer(9, 9, 1);
    ASSERT_EQ(video.EndManualNextLaod(), SUCCESS_KWVIDEO);
    EXPECT_EQ(video.NextCheckStatus(), CKwVideoBase::statusLoaded);
    EXPECT_EQ(pData->event.InEffect.Type, 1);    // normalised
    EXPECT_EQ(pData->event.InEffect.Speed, 5);
    // The first end has made the slot loaded, so a second one is refused instead of processing the
    // data again.
    EXPECT_EQ(video.EndManualNextLaod(), ERROR_KWVIDEO_NOT_NEXT_EMPTY);

    scene.calls.clear();
    // Layer indices run from 0 to 99, so 100 and -1 are ignored without a scene call. Layer 99
    // then selects 17 + 99 = 116.
    video.SwapNextCurrentSceneLayer(100);
    video.SwapNextCurrentSceneLayer(-1);
    EXPECT_TRUE(scene.calls.empty());
    video.SwapNextCurrentSceneLayer(99);
    video.SwapNextCurrentScene();
    EXPECT_EQ(count("SwapCurrentScene(116)"), 1);
    EXPECT_EQ(count("SwapCurrentScene(16)"), 1);
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
}

TEST_F(KwVideoNext, TransitionListIsReadAgainstItsFolder)
{
    const std::u16string folder = u"C:\\trans\\";
    MakeFolder(folder);
    {
        CKwTextFile file;
        ASSERT_EQ(CVyrFiles::FileOpenW(&file, (folder + u"Transition.Env").c_str()), 1);
        // The first field is the table index, the second switches the entry on and the fourth is
        // the path. A relative path is joined to the list's folder, and one with a drive is kept
        // as written. Index 100, the entry switched off and the empty path are not stored.
        CVyrFiles::FileWriteString(&file, u"5,1,unused,sub\\five.qgl\n");
        CVyrFiles::FileWriteString(&file, u"99,1,unused,D:\\fx\\last.qgl\n");
        CVyrFiles::FileWriteString(&file, u"100,1,unused,over.qgl\n");
        CVyrFiles::FileWriteString(&file, u"7,0,unused,off.qgl\n");
        CVyrFiles::FileWriteString(&file, u"8,1,unused,\n");
        CVyrFiles::FileClose(&file);
    }
    char szBefore[4096], szAfter[4096];
    // The working directory belongs to the whole process, so resolving the relative entries must
    // not leave it changed.
    ASSERT_NE(::getcwd(szBefore, sizeof(szBefore)), nullptr);
    CTestVideo video;
    // Given without a closing backslash, unlike the folder used for writing, so the loader has to
    // add the separator itself. Neither this call nor LoadQglScene needs a connected engine.
    video.SetQGLTransitionFolder(u"C:\\trans");
    video.LoadQglScene();
    ASSERT_NE(::getcwd(szAfter, sizeof(szAfter)), nullptr);
    EXPECT_STREQ(szBefore, szAfter);
    EXPECT_EQ(video.Transition(5), "C:\\trans\\sub\\five.qgl");
    EXPECT_EQ(video.Transition(99), "D:\\fx\\last.qgl");
    EXPECT_EQ(video.Transition(100), "");
    EXPECT_EQ(video.Transition(7), "");
    EXPECT_EQ(video.Transition(8), "");

    // A missing list leaves the table as it was.
    video.SetQGLTransitionFolder(u"C:\\none");
    video.LoadQglScene();
    EXPECT_EQ(video.Transition(5), "C:\\trans\\sub\\five.qgl");
}

TEST_F(KwVideoNext, SmallCaptionOnAFullSizeFileOutput)
{
    const std::u16string f = u"C:\\sd\\";
    MakeFolder(f);
    // A format 0 picture has neither -HD in its name nor the output's size. On output format 2 it
    // has to be enlarged to 1920 x 1080, with empty panels at the sides.
    Picture(f + u"X001.TGA", 720, 486, kWhite);
    CVyrTestClock clock;
    CTestVideo video;
    ASSERT_EQ(video.Connect(CKwVideo::deviceFile, 2, 0, Wnd(1), nullptr, nullptr, nullptr, nullptr, nullptr),
              SUCCESS_KWVIDEO);
    video.SetNextTitle(u"MS Gothic", 40, 0xFFFFFFFF, 0, 0, 1920, 100, 0xFF000000);
    VYR_EVENT_INFO_W e = Event(u"A001.TGA", 0);
    const std::u16string title = u"Title";
    std::copy(title.begin(), title.end(), e.Title);
    e.TitleDraw = 1;
    // Without and with a move value: placement copies the converted
    // pictures into the slot unchanged.
    for (int32_t nMove : {0, 7}) {
        SCOPED_TRACE(nMove);
        e.Reserve224[1] = nMove;
        // The second pass finds the slot still loaded from the first, and NextLoad wants an empty
        // one. On the first pass this clears an empty slot, which also succeeds.
        ASSERT_EQ(video.NextClear(), SUCCESS_KWVIDEO);
        ASSERT_EQ(video.NextLoad(&e, (f + u"X001.dat").c_str()), SUCCESS_KWVIDEO);
        ASSERT_EQ(video.Finish(), CKwVideoBase::statusLoaded) << video.FailStep();
        EXPECT_EQ(video.GetNextImageOA()->GetWidth(), 1920u);
        EXPECT_EQ(video.GetNextImageOA()->GetHeight(), 1080u);
        // The centre must come from the picture, while column 10 of the same row must lie in the
        // panel. Together they tell a centred picture from one stretched over the full width.
        EXPECT_EQ(Pixel(video.GetNextImageOA(), 960, 540), kWhite);
        EXPECT_EQ(Pixel(video.GetNextImageOA(), 10, 540), 0u);   // the side panel
        EXPECT_EQ(video.GetNextImageNext2()->GetWidth(), 1920u);
    }
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
}
