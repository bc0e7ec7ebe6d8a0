/*
 * Checks the scene file class against an in-memory renderer, so channel handling, error logging,
 * text helpers, the draw-file round trip and file deletion run without a real 3D engine. The fake
 * renderer notes each channel switch and hands out one common object per channel, and the tests
 * compare those notes with the channel the scene object claims to hold. The channel table is
 * static and shared by every scene object in the process, so tests that set it up use a fixture
 * that resets it. The log and folder checks rely on helpers that must be created before the scene
 * object they watch.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/tests/FakeLumora3DCommon.h"
#include "engine/tests/QvsTestSupport.h"
#include "platform/MemFile.h"
#include "scene3d/Lumora3DCommon/ErrorMessenger.h"
#include "system/base/Render3DService.h"

namespace {

struct ERROR_RECORD {
    int nType, nNo;
    std::u16string strFunc, strPath, strMsg;
};

// Records newest first, as the renderer keeps them.
class CFakeMessenger : public CErrorMessenger {
public:
    // Counts depth instead of locking, so a test can check that each lock was paired with an
    // unlock: the count is back at 0 afterwards.
    void Lock() override { ++m_nLocks; }
    void Unlock() override { --m_nLocks; }
    void ClearRecords() override { m_records.clear(); }
    int GetCount() override { return int(m_records.size()); }
    int GetType(int i) override { return m_records[size_t(i)].nType; }
    int GetNo(int i) override { return m_records[size_t(i)].nNo; }
    void GetPath(int i, char16_t* p, int n) override { Copy(m_records[size_t(i)].strPath, p, n); }
    void GetMsg(int i, char16_t* p, int n) override { Copy(m_records[size_t(i)].strMsg, p, n); }
    void GetFunc(int i, char16_t* p, int n) override { Copy(m_records[size_t(i)].strFunc, p, n); }
    // Inserting at the front makes index 0 the latest record, so a reader that counts upwards
    // meets the newest error first.
    void Add(ERROR_RECORD r) { m_records.insert(m_records.begin(), std::move(r)); }
    std::vector<ERROR_RECORD> m_records;
    int m_nLocks = 0;

private:
    static void Copy(const std::u16string& s, char16_t* p, int n)
    {
        // Cuts the text to n - 1 units and leaves the last one for the terminator. The caller must
        // pass n of at least 1, because n - 1 is converted to an unsigned size.
        const size_t c = std::min(s.size(), size_t(n - 1));
        s.copy(p, c);
        p[c] = 0;
    }
};

class CFakeRender : public CLumora3DRender {
public:
    CFakeRender()
    {
        // Each channel's common object gets a recorder of its own, apart from the renderer's, so a
        // test can tell which of the two an error was read from.
        for (int i = 0; i < 4; ++i)
            m_common[i].m_pErrorRecorder = &m_commonMessengers[i];
    }
    int Init() override { return 1; }
    void SetMode_RequestDraw(int) override {}
    void SetMode_RequestStep(int) override {}
    int Load3DScene(const char16_t*) override { return 1; }
    int Remove3DScene(int) override { return 1; }
    int Play() override { return 1; }
    int Pause() override { return 1; }
    int Play3DMotion(int) override { return 1; }
    int Pause3DMotion(int) override { return 1; }
    int Take3DMotion(int) override { return 1; }
    int CheckEnd3DMotion(int) override { return 1; }
    int CheckEnd3DSceneMotion(int) override { return 1; }
    int CheckStillEnd3DMotion(int) override { return 1; }
    void StepMotionFrame(int) override {}
    // Keeps the current channel for Get3DCommon and the whole sequence of switches, so both the
    // end state and the order can be checked.
    int ChangeCurrentTargetChannel(int n) override
    {
        m_nChannel = n;
        m_switches.push_back(n);
        return 1;
    }
    CLumora3DCommon* Get3DCommon() override { return &m_common[m_nChannel]; }
    CErrorMessenger* GetErrorRecoder() override { return &m_messenger; }

    int m_nChannel = 0;
    std::vector<int> m_switches;
    CNiceFakeLumora3DCommon m_common[4];
    CFakeMessenger m_commonMessengers[4];
    CFakeMessenger m_messenger;
};

// Every test leaves channel handling off, as the process starts.
class QvsFileChannels : public ::testing::Test {
protected:
    // The table is static and outlives the test's objects; without this reset a later test would
    // start with channels still switched on.
    void TearDown() override { CQvsFile::Init3D(0); }
};

TEST(QvsFile, DefaultsOfANewObject)
{
    CQvsFile qvs;
    EXPECT_EQ(qvs.m_nNtscWhite, 255);
    EXPECT_EQ(qvs.m_nNtscBlack, 0);
    EXPECT_EQ(qvs.m_nNtscUpper, 110);
    EXPECT_EQ(qvs.m_nNtscLower, -15);
    EXPECT_EQ(qvs.m_nScrollHMax, 65535);
    EXPECT_EQ(qvs.m_nScrollVMax, 65535);
    EXPECT_EQ(qvs.m_bEmbedImages, 1);
    EXPECT_EQ(qvs.m_nEditFlag, -1);
    EXPECT_EQ(qvs.m_nChannel, -1);
    EXPECT_EQ(qvs.m_nBandLimit, 0);
    EXPECT_EQ(qvs.m_p3DRender, nullptr);
}

TEST_F(QvsFileChannels, Init3DTableAndTheFirstChannelHandedOut)
{
    // Each row gives the requested count, the stored maximum, the four states and the first
    // channel handed out. State 0 is free and -1 is not available. A single channel uses channel
    // 0, but with more than one, channel 0 is held back and the first object gets 1. Out-of-range
    // counts are clamped: 9 becomes 4 and -2 becomes 0, which hands out no channel.
    const struct { int nCount, nMax; int state[4]; int nFirst; } cases[] = {
        {1, 1, {0, -1, -1, -1}, 0},
        {3, 3, {-1, 0, 0, -1}, 1},
        {0, 0, {-1, -1, -1, -1}, -1},
        {9, 4, {-1, 0, 0, 0}, 1},
        {-2, 0, {-1, -1, -1, -1}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nCount);
        CQvsFile::Init3D(c.nCount);
        EXPECT_EQ(CQvsFile::s_chMax, c.nMax);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(CQvsFile::s_chState[i], c.state[i]) << i;
        // Lives for one pass only, so its channel is given back before the next Init3D rebuilds
        // the table.
        CQvsFile qvs;
        qvs.LockCh();
        EXPECT_EQ(qvs.m_nChannel, c.nFirst);
    }
}

TEST_F(QvsFileChannels, AThirdObjectWaitsUntilAHolderIsDestroyed)
{
    CQvsFile::Init3D(3);
    // Held by pointer so that the test can destroy it midway and free its channel while the others
    // live on.
    auto first = std::make_unique<CQvsFile>();
    CQvsFile second;
    first->LockCh();
    second.LockCh();
    ASSERT_EQ(first->m_nChannel, 1);
    ASSERT_EQ(second.m_nChannel, 2);

    // Makes sure the thread is really running before the wait is timed; otherwise a slow thread
    // start could pass for a blocked LockCh.
    std::latch started(1);
    CQvsFile third;
    auto taken = std::async(std::launch::async, [&] {
        started.count_down();
        third.LockCh();
        return third.m_nChannel;
    });
    started.wait();
    // Both channels are held: the third must still be waiting.
    EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // Destroying the holder frees channel 1, which must wake the waiting thread. The ten seconds
    // below are only an upper bound for a loaded machine.
    first.reset();
    ASSERT_EQ(taken.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(taken.get(), 1);
    // The state is 1 again because the third object now holds the channel the first one gave up.
    EXPECT_EQ(CQvsFile::s_chState[1], 1);
}

TEST_F(QvsFileChannels, Lock3DSwitchesTheRendererInsideTheLockOnly)
{
    CFakeRender render;
    CQvsFile::Init3D(3);
    {
        CQvsFile qvs;
        qvs.m_p3DRender = &render;
        qvs.Lock3D();
        EXPECT_EQ(render.m_nChannel, 1);
        EXPECT_EQ(qvs.m_p3DCommon, &render.m_common[1]);
        // Another thread cannot enter the 3D lock meanwhile.
        EXPECT_FALSE(std::async(std::launch::async, [] {
                         const bool b = CQvsFile::s_csRender3D.try_lock();
                         if (b) CQvsFile::s_csRender3D.unlock();
                         return b;
                     }).get());
        qvs.Unlock3D();
        EXPECT_EQ(render.m_nChannel, 0);
        EXPECT_EQ(qvs.m_p3DCommon, &render.m_common[0]);
        qvs.m_p3DCommon = nullptr;
    }
    // Checked after the object is gone, so this also shows that its destructor switches no
    // channel: 1 on entry and 0 on exit is the full list.
    EXPECT_EQ(render.m_switches, (std::vector<int>{1, 0}));

    // Without channels the lock is only entered.
    CQvsFile::Init3D(0);
    render.m_switches.clear();
    CQvsFile off;
    off.m_p3DRender = &render;
    off.Lock3D();
    off.Unlock3D();
    EXPECT_TRUE(render.m_switches.empty());
    EXPECT_EQ(off.m_nChannel, -1);
}

TEST(QvsFile, RecordedErrorsReachTheLogNewestFirstAndOnce)
{
    CFakeRender render;
    // Added oldest first, so the expected list below has these two in reverse order.
    render.m_messenger.Add({1, 10, u"Load", u"C:\\a.lm3d", u"old"});
    render.m_messenger.Add({2, 20, u"Draw", u"", u"new"});
    render.m_commonMessengers[0].Add({3, 30, u"Build", u"p", u"m"});
    CQvsLogLines log;
    {
        CQvsFile qvs;
        qvs.m_p3DRender = &render;
        qvs.m_p3DCommon = &render.m_common[0];
        qvs.Save3DLog();
        // The second call, and the destructor at the end of the scope, must find nothing left to
        // write; a record logged twice would make the list longer than three lines.
        qvs.Save3DLog();
    }
    // The renderer's records come before those of the common object, and an empty path still
    // leaves its "path=" field in the line.
    const std::vector<std::u16string> expected = {
        u"RenderError type=2 no=20 func=Draw path= msg=new)",
        u"RenderError type=1 no=10 func=Load path=C:\\a.lm3d msg=old)",
        u"CommonError type=3 no=30 func=Build path=p msg=m)",
    };
    EXPECT_EQ(log.Messages(), expected);
    for (const auto& l : log.m_lines) {
        EXPECT_EQ(l.nLevel, 2);
        EXPECT_EQ(l.strSource, u"SAVE");
        EXPECT_EQ(l.nFlush, 1);
    }
    EXPECT_EQ(render.m_messenger.m_nLocks, 0);
}

TEST(QvsFile, DestructorWritesTheLog)
{
    CFakeRender render;
    render.m_messenger.Add({1, 2, u"f", u"p", u"m"});
    // Declared outside the scope so that it is still catching lines when the scene object's
    // destructor runs.
    CQvsLogLines log;
    {
        CQvsFile qvs;
        qvs.m_p3DRender = &render;
    }
    EXPECT_EQ(log.Messages(), (std::vector<std::u16string>{u"RenderError type=1 no=2 func=f path=p msg=m)"}));
}

TEST(QvsFile, CanvasFormatsAndTexts)
{
    // The width is cut to a whole number, not rounded, and must then match a known canvas exactly:
    // 1920.5 counts as 1920 and gives code 2, while 1919.9 counts as 1919 and gives -1.
    const struct { double dWidth; int nCode; } widths[] = {{1920.5, 2}, {1919.9, -1}, {1000, -1}, {720, 0}, {7680, 5}};
    for (const auto& c : widths) {
        CLayerCtrl doc;
        doc.SetBaseWidth(c.dWidth);
        EXPECT_EQ(CQvsFile::GetVideoType(&doc), c.nCode) << c.dWidth;
    }
    EXPECT_EQ(CQvsFile::GetBW(6), -1);
    EXPECT_EQ(CQvsFile::GetBH(6), -1);
    EXPECT_EQ(CQvsFile::GetBW(3), 1280);
    EXPECT_EQ(CQvsFile::GetBH(1), 486);

    CQvsFile qvs;
    // A percent sign is doubled so that it comes out as a single one when the path is used as a
    // format string.
    EXPECT_EQ(qvs.ConvFormatPath(u"C:\\50%\\A001"), u"C:\\50%%\\A001");

    // The length given is the limit, so the fourth unit must not be read into the result; a zero
    // inside the limit ends the text earlier, as the next array shows.
    const char16_t wide[] = {u'A', u'B', u'C', u'D'};   // not terminated
    EXPECT_EQ(CQvsFile::GetText(wide, 3), u"ABC");
    const char16_t inner[] = {u'A', 0, u'B'};
    EXPECT_EQ(CQvsFile::GetText(inner, 3), u"A");
    // The limit counts bytes, not characters: the first two bytes form one character and the third
    // is the "x", so three bytes give two characters.
    const char ansi[] = {'\x82', '\xa0', 'x', 'y'};     // "あ" in code page 932
    EXPECT_EQ(CQvsFile::GetText(ansi, 3), u"あx");
}

TEST(QvsFile, TheDocumentThroughTheDrawFile)
{
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 1);
    doc.AddLayer(u"second");
    CQvsFile qvs;
    // Writer and reader are both set to mode 2, the code that GetVideoType gives for this
    // document's width of 1920.
    qvs.m_QvoFile.SetVideoMode(2);
    qvs.m_pLayerCtrl = &doc;
    CMemFile memory;
    ASSERT_NE(qvs.SaveFile(&memory), 0);

    CLayerCtrl copy;
    CQvsFile reader;
    reader.m_QvoFile.SetVideoMode(2);
    reader.m_pLayerCtrl = &copy;
    // Saving leaves the position at the end of the data, so without this the reader would find
    // nothing to load.
    memory.SeekToBegin();
    ASSERT_NE(reader.LoadFile(&memory), 0);
    EXPECT_EQ(copy.GetLayerCount(), 2);
    EXPECT_EQ(copy.GetBaseWidth(), 1920);

    // To the 1280 x 720 canvas.
    ASSERT_NE(reader.ChangeVideoFormat(3, 0), 0);
    EXPECT_EQ(copy.GetBaseWidth(), 1280);
    EXPECT_EQ(copy.GetLayerCount(), 2);
}

TEST(QvsFile, DeleteQvsFilesKeepsWhatEverySaveWritesAnew)
{
    CQvsFolder folder;
    // Names match without regard to case, and the digits and extension count too: "Lay03.dat"
    // goes, while "Lay3.dat" with one digit and "Lay03.txt" stay. Likewise "-hr03.tif" goes, but
    // "-hr3.tga" and "-hr03.png" stay.
    const char* doomed[] = {"a001.scd", "A001-HDHR.tga", "A001-hr03.tif", "A001-4KVR12.tga", "Lay03.dat",
                            "lay03-sd.tga", "Lay07-hr00.tga", "Lay00In.SLD", "autotext.dat", "A001object.txt",
                            "CptEvLay.lay", "Lay12-hdvr05.tif", "Lay01.TMR"};
    const char* kept[] = {"A001.dat", "A001.qvo", "A001.qvd", "A001.tga", "Object.txt", "A002.scd", "Lay3.dat",
                          "A001-hr3.tga", "Lay03.txt", "A001-hr03.png"};
    for (const char* p : doomed) folder.Write(p);
    for (const char* p : kept) folder.Write(p);
    // Unlike the names above, this folder goes as a whole, with its subfolders.
    folder.Write("TimerParts/part0.tga");
    folder.Write("TimerParts/Lay01/0_0.tga");
    folder.Write("Lay05.dat/inner.txt");   // a folder of a doomed name stays

    CQvsFile qvs;
    qvs.DeleteQvsFiles(folder.Store(), u"A001");
    for (const char* p : doomed) EXPECT_FALSE(folder.Exists(p)) << p;
    for (const char* p : kept) EXPECT_TRUE(folder.Exists(p)) << p;
    EXPECT_FALSE(folder.Exists("TimerParts"));
    EXPECT_TRUE(folder.Exists("Lay05.dat/inner.txt"));
}

} // namespace
