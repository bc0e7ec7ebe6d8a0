/*
 * Drives the loading half of COutputCapto against files in a mapped store folder, with the clock
 * replaced so that waits take no real time. A load takes the folder's lock file, reads the picture
 * or record, places it on the output buffer and makes a scene of it; the tests enter that path at
 * different depths, from the single picture read up to the load on a worker thread. Cancelling and
 * a lock held by a writer are the two outside forces played against it. The fake renderer's
 * journal and the log lines show what a load or clear did, and in which order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <vector>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/File.h"
#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/StoreTreeSupport.h"
#include "system/tests/VyrTestClock.h"

using namespace ovrin::plumo;
using StandbyStatus = ovrin::plumo::StandbyStatus;

namespace {

// Lets a test see and set what the owner's thread would.
class CCaptoUnderTest : public COutputCapto {
public:
    // Lets the threaded test see that Cancel has raised the flag, before it allows the sleeping
    // worker to go on.
    bool CancelRequested() const { return m_bCancel; }
    // Raises the flag without Cancel, which waits for a running load; here the request has to
    // stand before the load starts.
    void RequestCancel() { m_bCancel = true; }
};

// A writer's hold on a folder: the lock file is created if missing, an existing one keeps its
// content, and the exclusive share mode makes a second open fail until the holder closes it.
constexpr UINT kWriterLockFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive | CFile::modeWrite;

// Gives the tests one caption folder inside the store tree, with store paths built by Path and
// turned into real file names by Local.
class OutputCaptoLoad : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        // The base sets up the tree first; the folder is then made below it, because creating a
        // picture or a lock file fails when its folder is missing.
        CStoreTreeTest::SetUp();
        m_strFolder = u"C:\\store\\a\\001\\";
        std::filesystem::create_directories(Local(m_strFolder));
    }
    std::u16string Path(const std::u16string& name) const { return m_strFolder + name; }
    std::u16string m_strFolder;
};

TEST_F(OutputCaptoLoad, PictureMissingUnreadableOrCancelled)
{
    // Forty bytes of 'x' give a file that exists but does not read as a picture, so the error
    // differs from that of a missing file.
    WriteFile(Local(Path(u"bad.tga")), std::string(40, 'x'));
    // A missing file is reported at once, an unreadable one is tried again, as it may still be in
    // writing. A cancel set beforehand wins over both errors and costs no wait.
    const struct { const char16_t* name; bool cancel; int64_t result; int sleeps; } cases[] = {
        {u"none.tga", false, ERROR_OUTCTRL_FILE_NOT_FOUND, 0},
        {u"bad.tga", false, ERROR_OUTCTRL_FILE_LOAD_ERROR, 3},  // four tries, three waits between
        {u"bad.tga", true, ERROR_OUTCTRL_CANCEL, 0},
        {u"none.tga", true, ERROR_OUTCTRL_CANCEL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << kw::Utf16ToUtf8(c.name) << " cancel " << c.cancel);
        CVyrTestClock clock;
        // Four tries with 250 ms between them: the unreadable file sleeps 3 times, 750 ms in all
        // on the test clock.
        CVyrFiles::SetRetry(4, 250);
        CCaptoUnderTest capto;
        if (c.cancel) capto.RequestCancel();
        CKWFrameBuffer fb;
        EXPECT_EQ(capto.LoadImageFile(Path(c.name).c_str(), &fb), c.result);
        EXPECT_EQ(clock.m_nSleeps, c.sleeps);
        EXPECT_EQ(clock.m_dwSlept, DWORD(c.sleeps) * 250);
    }
}

TEST_F(OutputCaptoLoad, PictureReadsWithKeyZeroPixelsCleared)
{
    CKWFrameBuffer src(4, 2, 1);
    // The top byte is the key. With a key of 0 the pixel shows nothing, yet its colour would still
    // count if it were kept, so the load must return the whole pixel as 0. The neighbour with key
    // 0xFF has to come through unchanged.
    src.GetBufferDWord()[0] = 0x00FF8040;  // colour under a key of 0
    src.GetBufferDWord()[1] = 0xFF102030;
    std::filesystem::create_directories(Local(m_strFolder));
    // The picture goes through the library's own writer, which takes the pixels as they are, so
    // the clearing seen below comes from the load.
    ASSERT_EQ(CKWTargaImage().SaveImage(Path(u"A001-HD.tga").c_str(), &src, 0), 0);
    CCaptoUnderTest capto;
    CKWFrameBuffer fb;
    ASSERT_EQ(capto.LoadImageFile(Path(u"A001-HD.tga").c_str(), &fb), SUCCESS);
    ASSERT_EQ(fb.GetWidth(), 4u);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0u);
    EXPECT_EQ(fb.GetBufferDWord()[1], 0xFF102030u);
}

TEST_F(OutputCaptoLoad, FolderLockWaitsForTheWriter)
{
    // The lock's name is made of the folder, the caption's name without extension and ".iolock";
    // LockDB gets the first two as separate arguments.
    const std::u16string strLock = Path(u"A001.iolock");
    {
        // Free: taken, and its file gone again after the unlock.
        CCaptoUnderTest capto;
        CFile lock;
        ASSERT_TRUE(capto.LockDB(&lock, m_strFolder.c_str(), u"A001"));
        EXPECT_TRUE(std::filesystem::exists(Local(strLock)));
        capto.UnlockDB(&lock);
        EXPECT_FALSE(std::filesystem::exists(Local(strLock)));
    }
    CFile writer;
    // Held until the end of the test, so the attempts below meet a lock that never comes free.
    ASSERT_TRUE(writer.Open(strLock.c_str(), kWriterLockFlags));
    // 120 sleeps of 500 ms make 60000 ms before LockDB gives up. With the cancel already requested
    // it returns without sleeping at all.
    const struct { bool cancel; int sleeps; } cases[] = {
        {false, 120},  // 500 ms steps up to a minute
        {true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancel);
        CVyrTestClock clock;
        CCaptoUnderTest capto;
        if (c.cancel) capto.RequestCancel();
        CFile lock;
        EXPECT_FALSE(capto.LockDB(&lock, m_strFolder.c_str(), u"A001"));
        EXPECT_EQ(clock.m_nSleeps, c.sleeps);
    }
    // A load behind a held lock ends as FILE_USED, the object cleared.
    CVyrTestClock clock;
    CCaptoUnderTest capto;
    // Load derives the lock from the event and path itself, so A001.tga meets the same A001.iolock
    // that the writer holds.
    VYR_EVENT_INFO event = Event("A001.tga", 2);
    EXPECT_EQ(capto.Load(&event, Path(u"A001.tga").c_str()), ERROR_OUTCTRL_FILE_USED);
    EXPECT_FALSE(capto.IsLoaded());
    EXPECT_TRUE(std::filesystem::exists(Local(strLock)));  // the writer's file is left alone
}

TEST_F(OutputCaptoLoad, FailedLoadClearsEveryStoredSceneAndLoadsABlankOne)
{
    // The held lock is a simple way to make the load fail before it has read a picture.
    CFile writer;
    ASSERT_TRUE(writer.Open(Path(u"A001.iolock").c_str(), kWriterLockFlags));
    CVyrTestClock clock;
    render2test::CFakeRender2 render;
    auto* pFake = static_cast<render2test::CFakeSceneCtrl*>(render.CreateSceneCtrl());
    CPlumo3D_SceneCtrl scene(pFake);
    // Runs the same failure twice: with 0 the error is returned, with 1 a blank scene takes the
    // caption's place and the load counts as a success.
    for (const int blank : {0, 1}) {
        SCOPED_TRACE(blank);
        CCaptoUnderTest capto;
        capto.m_pSceneCtrl = &scene;
        capto.m_pCommon = scene.GetCommonClass();
        capto.m_bBlankOnError = blank;
        // Clears what setting up the wrappers recorded, so the counts below belong to this load
        // alone.
        render.ClearJournal();
        pFake->scene.calls.clear();
        const VYR_EVENT_INFO event = Event("A001.tga", 2);
        EXPECT_EQ(capto.Load(&event, Path(u"A001.tga").c_str()), blank ? SUCCESS : ERROR_OUTCTRL_FILE_USED);
        EXPECT_EQ(capto.IsLoaded(), blank == 1);
        // The clear visits slots 2, 4, 103 and 0 once each. Making the blank scene swaps to slot 0
        // once more, hence 1 + blank for that slot; slot 104 must not be touched in either case.
        for (const int slot : {2, 4, 103, 0})
            EXPECT_EQ(render.Journal("scene0.SwapCurrentScene(" + std::to_string(slot) + ")").size(),
                      slot == 0 ? 1u + blank : 1u);
        EXPECT_TRUE(render.Journal("scene0.SwapCurrentScene(104)").empty());
        EXPECT_EQ(pFake->scene.With("MakeNewScene").size(), size_t(blank));
    }
}

// A recorder whose GetErrorRecorder hands out a list owned by the test, so both its entries and
// its lock calls can be counted.
class CCommonWithErrors : public CLumora3DRecorder {
public:
    CErrorMessenger* GetErrorRecorder() override { return &errors; }
    outputtest::CTestRecorder errors;
};

// The renderer's list is written before the scene's, and each list in its own order. An empty path
// still prints as "path=", which keeps the fields of a line in fixed places.
TEST_F(OutputCaptoLoad, SceneClearWritesAndEmptiesBothErrorLists)
{
    outputtest::CLogLines log;
    render2test::CFakeRender2 render;
    outputtest::CTestRecorder renderErrors;
    render.pErrorRecorder = &renderErrors;
    // One entry for the renderer and two for the scene, so the expected lines show the order
    // across the lists as well as within one.
    renderErrors.entries = {{3, 7, u"Load", u"C:\\a.lm3d", u"bad"}};
    CPlumo3D_Main main(&render);
    CCommonWithErrors common;
    common.errors.entries = {{1, 2, u"F", u"", u"m1"}, {4, 5, u"G", u"p", u"m2"}};
    CPlumo3D_Common commonWrapper(&common);
    CCaptoUnderTest capto;
    // Logging has to be switched on before SceneClear, since the lines are what the test reads.
    capto.SetLog(1, false);
    capto.m_pMain = &main;
    capto.m_pCommon = &commonWrapper;
    capto.SceneClear();
    // Keeps the messages whose source starts with COutputCapto; lines from the wrappers would
    // otherwise upset the exact comparison.
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        if (l.source.rfind("COutputCapto(", 0) == 0) lines.push_back(l.message);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Render2Error type=3 no=7 func=Load path=C:\\a.lm3d msg=bad)",
                         "CommonError type=1 no=2 func=F path= msg=m1)",
                         "CommonError type=4 no=5 func=G path=p msg=m2)",
                     }));
    EXPECT_TRUE(renderErrors.entries.empty());
    EXPECT_TRUE(common.errors.entries.empty());
    // Two entries but one lock and one unlock: the list is read and emptied under a single hold,
    // so no entry can slip in between and be lost.
    EXPECT_EQ(common.errors.nLocks, 1);
    EXPECT_EQ(common.errors.nUnlocks, 1);
}

// Sleeping blocks until the test opens the gate, so a load waiting for the
// folder lock stays at a known point.
class CGateClock final : public IKwClock {
public:
    // Installs itself as the process-wide clock for its lifetime. It has to outlive any load
    // running on another thread, because the worker sleeps inside this object.
    CGateClock() { KwSetClock(this); }
    ~CGateClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = SYSTEMTIME{2024, 1, 3, 31, 12, 0, 0, 0}; }
    DWORD GetTickCount() override { return m_dwNow.load(); }
    int64_t QueryPerformanceCounter() override { return m_dwNow.load(); }
    // With 1000 counts a second the performance counter and the tick count share one millisecond
    // value and cannot drift apart.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // Counts the sleeper and wakes WaitForSleeper before it blocks, all under one mutex, so the
    // test cannot miss a sleep. Time moves on only after the gate opens. The gate stays open from
    // then on, and later sleeps return at once.
    void Sleep(DWORD dwMilliseconds) override
    {
        std::unique_lock lock(m_mutex);
        ++m_nSleeps;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_bOpen; });
        m_dwNow += dwMilliseconds;
    }
    // Returns immediately if a sleep has already begun, since the count is never set back; it does
    // not matter which thread gets there first.
    void WaitForSleeper()
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_nSleeps > 0; });
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_cv.notify_all();
    }
    int Sleeps()
    {
        std::lock_guard lock(m_mutex);
        return m_nSleeps;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bOpen = false;
    int m_nSleeps = 0;
    // Atomic because the time is read without the mutex while Sleep adds to it on the worker's
    // thread.
    std::atomic<DWORD> m_dwNow{0};
};

// The writer's lock makes the first load sleep, and the gate holds it there. Around that fixed
// point the test tries a second load, then cancels, then frees the folder and loads again with the
// same object.
TEST_F(OutputCaptoLoad, AsyncLoadIsExclusiveAndCancelWaitsForItsEnd)
{
    const std::u16string strLock = Path(u"A001.iolock");
    CFile writer;
    ASSERT_TRUE(writer.Open(strLock.c_str(), kWriterLockFlags));
    CGateClock clock;
    CCaptoUnderTest capto;
    capto.m_bBlankOnError = 1;  // a cancelled load still loads no blank scene
    const VYR_EVENT_INFO event = Event("A001.tga", 2);
    std::atomic<StandbyStatus> status{StandbyStatus::Processing};
    ASSERT_EQ(capto.LoadAsync(&event, Path(u"A001.tga").c_str(), &status), SUCCESS);
    // From here the worker sits inside Sleep and cannot finish by itself, so the refusal of the
    // second load does not depend on timing.
    clock.WaitForSleeper();

    // A second load while the first waits is refused and touches nothing.
    std::atomic<StandbyStatus> other{StandbyStatus::Processing};
    EXPECT_EQ(capto.LoadAsync(&event, Path(u"A001.tga").c_str(), &other), ERROR_OUTCTRL_INTERNAL_ERROR);
    EXPECT_EQ(other.load(), StandbyStatus::Processing);
    EXPECT_EQ(status.load(), StandbyStatus::Processing);

    // Cancel blocks until the worker has ended, and the worker cannot end until this thread opens
    // the gate. Called directly here it would wait forever, so it gets a thread of its own.
    std::thread canceller([&] { capto.Cancel(); });
    while (!capto.CancelRequested()) std::this_thread::yield();
    // Opened only once the cancel flag is seen: the worker wakes to a cancel already requested.
    // Any earlier, it could go round the lock loop again and the count of one sleep would no
    // longer be certain.
    clock.Open();
    canceller.join();
    // Cancel came back only after the worker had written its status.
    EXPECT_EQ(status.load(), StandbyStatus::Error);
    // The load was waiting for the lock when it was cancelled, so its result is FILE_USED and not
    // CANCEL.
    EXPECT_EQ(capto.GetAsyncReturnValue(), ERROR_OUTCTRL_FILE_USED);
    EXPECT_EQ(clock.Sleeps(), 1);  // given up at the cancel, not after a minute
    EXPECT_EQ(other.load(), StandbyStatus::Processing);

    // The object takes the next load.
    writer.Abort();
    std::filesystem::remove(Local(strLock));
    WritePicture(Path(u"A001-HD.tga"), 8, 8, 0xFF000000, 0xFF000000);
    clock.Open();
    // Status still holds Error from the cancelled load. That this load succeeds also shows that
    // the earlier cancel request does not carry over.
    status = StandbyStatus::Processing;
    ASSERT_EQ(capto.LoadAsync(&event, Path(u"A001.tga").c_str(), &status), SUCCESS);
    // The result is asked for before the status; the two checks after it count on the worker
    // having ended by then.
    EXPECT_EQ(capto.GetAsyncReturnValue(), SUCCESS);
    EXPECT_EQ(status.load(), StandbyStatus::Complete);
    EXPECT_TRUE(capto.IsLoaded());
    // With no load running a status change reaches nobody.
    COutputCapto::ChangeStandbyStatus(&capto, StandbyStatus::Error);
    EXPECT_EQ(status.load(), StandbyStatus::Complete);
}

TEST_F(OutputCaptoLoad, StillPictureReadAtItsFormatAndPlacedOnTheOutput)
{
    // A blue picture at full size under the -HD name and green ones at 720x486 under the plain
    // name: the event's format decides which file and size a load reads.
    WritePicture(Path(u"A001-HD.tga"), 1920, 1080, 0xFF0000FF, 0xFF0000FF);
    WritePicture(Path(u"A002.tga"), 720, 486, 0xFF00FF00, 0xFF00FF00);
    WritePicture(Path(u"A003.tga"), 720, 486, 0xFF00FF00, 0xFF00FF00);
    // Format 2 turns A001.tga into A001-HD.tga, format 0 reads the name as it is. A002.RCD ends at
    // the picture A002.tga too, by its name without the extension.
    const struct {
        const char* file; int format, inKind; int64_t result; DWORD centre, left;
    } cases[] = {
        {"A001.tga", 2, 1, SUCCESS, 0xFF0000FF, 0xFF0000FF},
        {"A002.tga", 0, 1, SUCCESS, 0xFF00FF00, 0},  // side panels either side
        {"A002.RCD", 0, 1, SUCCESS, 0xFF00FF00, 0},  // no kind of its own: a still
        {"A003.tga", 0, 6, ERROR_OUTCTRL_FILE_LOAD_ERROR, 0, 0},  // its slides are missing
        {"A004.tga", 2, 1, ERROR_OUTCTRL_FILE_NOT_FOUND, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CCaptoUnderTest capto;
        // Locals are destroyed in reverse order, so declaring the recorder after the caption makes
        // the scene go first, while the caption's picture still exists.
        CLumora3DRecorder scene;  // gone before the picture it borrows
        CPlumo3D_Common common(&scene);
        capto.m_pCommon = &common;
        VYR_EVENT_INFO event = Event(c.file, c.format);
        event.InEffect.Type = c.inKind;
        const std::string strFile(c.file);
        const std::u16string strPath = Path(std::u16string(strFile.begin(), strFile.end()));
        EXPECT_EQ(capto.Load(&event, strPath.c_str()), c.result);
        EXPECT_EQ(capto.IsLoaded(), c.result == SUCCESS);
        const CKWFrameBuffer& fb = capto.m_fbCapto;
        // Holds for the failing cases too: the output buffer keeps its full size and is merely
        // blank, so the pixel reads below stay in range.
        ASSERT_EQ(fb.GetWidth(), 1920u);
        ASSERT_EQ(fb.GetHeight(), 1080u);
        // Row 540, column 960 is the middle of the output; column 10 of the same row lies in the
        // side panel when the narrower picture is centred.
        EXPECT_EQ(fb.GetBufferDWord()[540 * 1920 + 960], c.centre);
        EXPECT_EQ(fb.GetBufferDWord()[540 * 1920 + 10], c.left);
        EXPECT_FALSE(std::filesystem::exists(Local(Path(u"A001.iolock"))));
    }
}

TEST_F(OutputCaptoLoad, RollAndZoomRecordsChecked)
{
    // A step of 0 would never move the roll, so it is refused as a value error. The cancelled case
    // uses a valid record, which shows that the cancel itself ends the load.
    const struct { const char* what; int step; bool cancel; int64_t result; } rolls[] = {
        {"good", 4, false, SUCCESS},
        {"no speed", 0, false, ERROR_OUTCTRL_INVALID_VALUE},
        {"cancelled", 4, true, ERROR_OUTCTRL_CANCEL},
    };
    for (const auto& c : rolls) {
        SCOPED_TRACE(c.what);
        VYR_SCROLL_INFO roll{};
        roll.RollStep = c.step, roll.RollWidth = 1920, roll.RollHeight = 1080;
        ASSERT_EQ(CVyrFiles::SaveScrollInfo(Path(u"A001.SCD").c_str(), &roll), 1);
        CCaptoUnderTest capto;
        // Set by hand because the record is read without a Load before it, which would have filled
        // in the event.
        capto.m_event.SizeCode = 2;
        if (c.cancel) capto.RequestCancel();
        VYR_SCROLL_INFO read{};
        EXPECT_EQ(capto.LoadScrollInfo(Path(u"A001.SCD").c_str(), &read), c.result);
    }
    CCaptoUnderTest capto;
    VYR_SCROLL_INFO roll{};
    // A missing roll record reports a load error, unlike a missing picture, which has a code of
    // its own.
    EXPECT_EQ(capto.LoadScrollInfo(Path(u"none.SCD").c_str(), &roll), ERROR_OUTCTRL_FILE_LOAD_ERROR);

    // Zero frames or a rectangle without width leave nothing to zoom over or to; both are refused
    // though the file itself reads well.
    const struct { const char* what; int frames, stopW; int64_t result; } zooms[] = {
        {"good", 30, 960, SUCCESS},
        {"no frames", 0, 960, ERROR_OUTCTRL_INVALID_VALUE},
        {"empty rectangle", 30, 0, ERROR_OUTCTRL_INVALID_VALUE},
    };
    for (const auto& c : zooms) {
        SCOPED_TRACE(c.what);
        VYR_ZOOM_INFO zoom{};
        zoom.ZoomSpeed = c.frames;
        zoom.ZoomStopW = c.stopW, zoom.ZoomStopH = 540;
        zoom.ZoomStartW = 1920, zoom.ZoomStartH = 1080;
        ASSERT_EQ(CVyrFiles::SaveZoomInfo(Path(u"A001.ZOOM").c_str(), &zoom), 1);
        CCaptoUnderTest zc;
        zc.m_event.SizeCode = 2;
        VYR_ZOOM_INFO read{};
        EXPECT_EQ(zc.LoadZoomInfo(Path(u"A001.ZOOM").c_str(), &read), c.result);
    }
}

TEST(OutputCaptoArea, CopyAndClearClipToThePicture)
{
    CKWFrameBuffer fb(4, 3, 1);
    // Pixel values are their index plus one, so value = y * 4 + x + 1 and a wrong offset shows at
    // once: x 1, y 1 gives 6.
    for (DWORD i = 0; i < 12; ++i) fb.GetBufferDWord()[i] = i + 1;
    // The target keeps rows of the asked width even when less is copied. For x -1 and width 2,
    // column 0 is the one left inside; it lands at the start of each target row, giving 1, 0, 5,
    // 0.
    const struct { int x, y, w, h; std::vector<DWORD> out; } copies[] = {
        {1, 1, 2, 2, {6, 7, 10, 11}},
        {0, 1, 4, 2, {5, 6, 7, 8, 9, 10, 11, 12}},  // whole rows: one block
        {-1, 0, 2, 2, {1, 0, 5, 0}},                // shortened on the left
        {3, 2, 2, 2, {12, 0, 0, 0}},
        {4, 0, 2, 2, {0, 0, 0, 0}},                 // nothing inside
        {0, 0, 6, 1, {1, 2, 3, 4, 0, 0}},           // wider than the picture
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // Filled with 0 so that pixels the copy leaves alone can be told from copied ones, which
        // start at 1.
        std::vector<DWORD> out(c.out.size(), 0);
        COutputCapto::CopyFbArea(&fb, c.x, c.y, c.w, c.h, reinterpret_cast<unsigned char*>(out.data()));
        EXPECT_EQ(out, c.out);
    }
    // Columns -1 to 1 and rows 1 to 5 shrink to columns 0 to 1 and rows 1 to 2, so just the values
    // 5, 6, 9 and 10 are cleared.
    COutputCapto::ClearFbArea(&fb, -1, 1, 3, 5);
    const std::vector<DWORD> cleared(fb.GetBufferDWord(), fb.GetBufferDWord() + 12);
    EXPECT_EQ(cleared, (std::vector<DWORD>{1, 2, 3, 4, 0, 0, 7, 8, 0, 0, 11, 12}));
    COutputCapto::ClearFbArea(&fb, 0, 0, 4, 1);
    EXPECT_EQ(fb.GetBufferDWord()[3], 0u);
    EXPECT_EQ(fb.GetBufferDWord()[6], 7u);
}

TEST_F(OutputCaptoLoad, MovieCopiedOnceBelowTheTemporaryFolder)
{
    WriteFile(Local(u"C:\\movies\\m.avi"), "movie-bytes");
    CCaptoUnderTest capto;
    capto.m_strTempFolder = u"C:\\temp";
    CString strLocal;
    ASSERT_TRUE(capto.CopyLocalTempAvi(u"C:\\movies\\m.avi", strLocal));
    // The drive letter becomes a folder without its colon, so files of equal path on different
    // drives do not meet in the temporary folder.
    EXPECT_EQ(std::u16string(strLocal.GetString()), u"C:\\temp\\C\\movies\\m.avi");
    const std::string local = Local(strLocal.GetString());
    std::ifstream in(local, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "movie-bytes");

    // An equal copy (time and size) is left as it is.
    const auto time = std::filesystem::last_write_time(local);
    // Both texts are 11 bytes long. With the time put back as well, the copy looks equal to the
    // source, and its different content would reveal a second copying.
    WriteFile(local, "other-bytes");
    std::filesystem::last_write_time(local, time);
    ASSERT_TRUE(capto.CopyLocalTempAvi(u"C:\\movies\\m.avi", strLocal));
    std::ifstream again(local, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "other-bytes");

    // A path out of the scene that climbs out of the folder is refused.
    WriteFile(Local(u"C:\\temp\\..\\evil.avi"), "x");
    // Climbs with either kind of slash, an empty path, and a climb hidden in the drive part: with
    // its colon dropped as for C:, "..:" would name the parent folder.
    for (const char16_t* path : {u"C:\\..\\..\\evil.avi", u"\\movies/../../x.avi", u"", u"..:"}) {
        SCOPED_TRACE(kw::Utf16ToUtf8(path));
        EXPECT_FALSE(capto.CopyLocalTempAvi(path, strLocal));
    }
    EXPECT_FALSE(std::filesystem::exists(Local(u"C:\\x.avi")));
    EXPECT_FALSE(capto.CopyLocalTempAvi(u"C:\\movies\\none.avi", strLocal));
}

TEST_F(OutputCaptoLoad, PathsSplitAnd3DMadeStill)
{
    CString strFolder, strName;
    // The folder keeps its closing backslash, so a name can be added to it directly; the name
    // loses its extension.
    COutputCapto::SplitPath(u"C:\\store\\a\\001\\A001.tga", strFolder, strName);
    EXPECT_EQ(std::u16string(strFolder.GetString()), u"C:\\store\\a\\001\\");
    EXPECT_EQ(std::u16string(strName.GetString()), u"A001");

    VYR_EVENT_INFO event = Event("scene-with-a-long-name.lm3d", 2);
    event.TakeCount = 3, event.OutTakeCount = 4, event.SaveDate = 7;
    COutputCapto::Convert3Dto2DCapto(&event);
    char expected[40] = "a000.tga";
    // Compares 40 bytes, not just the text: the rest must be zero, so nothing of the longer old
    // name stays behind the new one.
    EXPECT_EQ(std::memcmp(event.FileName, expected, sizeof(expected)), 0);
    EXPECT_EQ(event.TakeCount, 0);
    EXPECT_EQ(event.OutTakeCount, 0);
    EXPECT_EQ(event.SaveDate, 7u);
}

} // namespace
