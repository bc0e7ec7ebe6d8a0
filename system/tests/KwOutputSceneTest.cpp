#include "system/output/KwOutputInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/VirtualClock.h"
#include "raster/KWFrameBuffer.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using outputtest::CChannelRender;
using outputtest::CLogLines;
using outputtest::CTestOutput;
using Lines = std::vector<std::string>;

// A renderer whose motion queries, captures, scene loads and layer groups
// answer as the test sets them, each call a line.
class CSceneRender : public CChannelRender {
public:
    int nMotionSet = 1, nLastTake = 1, nDone = 1, nLastAll = 1, nWaiting = 0;
    int nCapture = 0, nLoad = 1, nAttach = -1;
    std::vector<std::string> log;
    int nLoads = 0;
    std::map<int, int> groups;

    int CheckEnd3DMotion(int) override { return nMotionSet; }
    int CheckEnd3DSceneMotion(int) override { return nLastTake; }
    int CheckStillEnd3DMotion(int) override { return nDone; }
    int CheckLastTake(int) override { return nLastAll; }
    int CheckInfTake(int, int) override { return nWaiting; }
    int DoCapture(void* p, int w, int h, int g, int b, int c) override
    {
        if (nCapture) std::memset(p, 0x7F, size_t(w) * h * 4);
        log.push_back("DoCapture(" + std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(g) + "," +
                      std::to_string(b) + "," + std::to_string(c) + ")");
        return nCapture;
    }
    int Load3DScene(const char16_t*) override { return 0; }
    int Load3DScene(CMemFile*) override { return ++nLoads, nLoad; }
    int DetachScene(int n) override { return log.push_back("Detach(" + std::to_string(n) + ")"), 1; }
    int DetachAttachScene(int n, int a, int b, int c, int d) override
    {
        log.push_back("Attach(" + std::to_string(n) + "," + std::to_string(a) + "," + std::to_string(b) + "," +
                      std::to_string(c) + "," + std::to_string(d) + ")");
        return nAttach;
    }
    int GetLayerGroupNo(int n) override { return groups.count(n) ? groups[n] : 0; }
    int SetLayerGroupNo(int n, int g) override
    {
        return log.push_back("Group(" + std::to_string(n) + "," + std::to_string(g) + ")"), 1;
    }
    int Play3DMotion(int n) override { return log.push_back("Play(" + std::to_string(n) + ")"), 1; }
};

// A scene object whose swaps, used files and loads are lines.
class CFileScene : public CLumora3DRecorder {
public:
    std::vector<std::u16string> names;
    std::vector<std::string>* pLog = nullptr;
    int SwapCurrentScene(int n) override
    {
        if (pLog) pLog->push_back("Swap(" + std::to_string(n) + ")");
        return 1;
    }
    int GetUseFilePathNum() override { return int(names.size()); }
    int GetUseFilePath(char16_t (*p)[260]) override
    {
        for (size_t i = 0; i < names.size(); ++i) std::memcpy(p[i], names[i].data(), names[i].size() * 2);
        return int(names.size());
    }
};

struct CFixture {
    int nLevel = 3, nFlush = 0;
    CSceneRender render;
    CFileScene scene;
    CTestOutput out{nLevel, nFlush};
    CFixture()
    {
        out.OpenWith(1, 0, &render, nullptr);
        out.UseScene(&scene);
        scene.pLog = &render.log;
    }
    ~CFixture() { out.ReleaseObjects(); }
};

TEST(KwOutputScene, MotionStatusForms)
{
    const struct { int set, last, done, all, waiting, status, status2; } cases[] = {
        {0, 1, 1, 1, 0, 0, 3}, {1, 0, 0, 0, 0, 1, 1}, {1, 1, 0, 1, 0, 2, 2},
        {1, 1, 1, 1, 0, 3, 3}, {1, 1, 1, 1, 1, 3, 2},
    };
    for (const auto& c : cases) {
        CFixture f;
        f.render.nMotionSet = c.set, f.render.nLastTake = c.last, f.render.nDone = c.done;
        f.render.nLastAll = c.all, f.render.nWaiting = c.waiting;
        EXPECT_EQ(f.out.Get3DMotionStatus(-1), c.status);
        EXPECT_EQ(f.out.Get3DMotionStatus2(-1), c.status2);
        EXPECT_EQ(f.out.IsLastTakeLocked(2), c.last);
        EXPECT_EQ(f.out.IsMotionSetLocked(2), c.set);
    }
    int nLevel = 0, nFlush = 0;
    CTestOutput bare(nLevel, nFlush);
    EXPECT_EQ(bare.Get3DMotionStatus(-1), -1);
    EXPECT_EQ(bare.Take3DMotionLocked(-1), 0);
    EXPECT_EQ(bare.IsLastTakeLocked(-1), 0);
    CKWFrameBuffer fb(4, 4, 1);
    EXPECT_EQ(bare.CaptureRender(&fb, -1), 0);
    EXPECT_EQ(bare.CaptureScene(&fb, 0), 0);
}

// Two outputs on channels 0 and 1 poll at once: every renderer call must
// reach the channel of the output that made it.
TEST(KwOutputScene, QueriesOfTwoChannelsKeepTheirChannel)
{
    int nLevel = 0, nFlush = 0;
    CChannelRender render;
    CTestOutput a(nLevel, nFlush), b(nLevel, nFlush);
    a.OpenWith(1, 0x12001, &render, nullptr);   // line 1 of 2, one layer: channel 0
    b.OpenWith(1, 0x12011, &render, nullptr);   // line 2: channel 1
    ASSERT_EQ(b.GetRenderChannel(), 1);
    // The threads start together once the renderer knows them.
    std::atomic<bool> bGo{false};
    auto run = [&](CTestOutput& out) {
        while (!bGo) std::this_thread::yield();
        for (int i = 0; i < 300; ++i) {
            out.Get3DMotionStatus(-1);
            out.Take3DMotionLocked(-1);
        }
    };
    std::thread t1([&] { run(a); }), t2([&] { run(b); });
    render.owners[t1.get_id()] = 0;
    render.owners[t2.get_id()] = 1;
    render.bCheckOwner = true;
    bGo = true;
    t1.join();
    t2.join();
    EXPECT_EQ(render.OwnerFaults(), 0);
    a.ReleaseObjects();
    b.ReleaseObjects();
}

TEST(KwOutputScene, CapturesAnswerWhatTheCaptureDid)
{
    for (int nAnswer : {0, 1}) {
        CFixture f;
        f.render.nCapture = nAnswer;
        f.scene.answers["DoCapture"] = nAnswer;
        CKWFrameBuffer fb(8, 6, 1);
        EXPECT_EQ(f.out.CaptureRender(&fb, 2), nAnswer);
        EXPECT_EQ(f.out.CaptureOutputImage(), nAnswer);
        EXPECT_EQ(f.out.CaptureScene(&fb, 5), nAnswer);
        EXPECT_EQ(f.render.log, (Lines{"DoCapture(8,6,2,1,1)", "DoCapture(1920,1080,-1,1,1)"}));
        EXPECT_EQ(f.out.GetOutputImage()->GetBufferDWord()[0], nAnswer ? 0x7F7F7F7Fu : 0u);
        // Window 3, no field, mode, one sample count, anti-aliasing 4.
        EXPECT_EQ(f.scene.received.back(),
                  CLumora3DRecorder::Text("DoCapture", static_cast<void*>(fb.GetBufferDWord()),
                                          reinterpret_cast<HWND>(intptr_t(3)), 8, 6, 0, 0, 5, 1, 4));
    }
}

TEST(KwOutputScene, ScenesAreChosenAndMadeWhereNoneIs)
{
    int nLevel = 3, nFlush = 0;
    CKwSoftRender render;
    CTestOutput out(nLevel, nFlush);
    out.OpenWith(1, 0, &render, nullptr);
    CLumora3DCommon& s = *out.Get3DCommon();
    s.MakeNewScene();
    CVyr3DScene* pFirst = s.GetRoot();
    CLogLines lines;
    out.SelectOrMakeScene(14);
    CVyr3DScene* pMade = s.GetRoot();
    EXPECT_NE(pMade, nullptr);
    EXPECT_NE(pMade, pFirst);
    EXPECT_EQ(s.GetStoredScene(14), pFirst);
    out.SelectOrMakeScene(14);   // scene 14 holds one now: only exchanged
    EXPECT_EQ(s.GetRoot(), pFirst);
    Lines made;
    for (const auto& l : lines.Of("CKwOIf"))
        if (l.find("MakeNewScene") != std::string::npos) made.push_back(l);
    EXPECT_EQ(made, (Lines{"0| CLumora3DCommon::MakeNewScene()"}));
    out.SelectScene(19);
    EXPECT_EQ(s.GetRoot(), nullptr);
    out.SelectScene(19);
    EXPECT_EQ(s.GetRoot(), pFirst);
    out.ReleaseObjects();
}

// Sleeps as lines of their own, in order with the output's.
class CSleepClock : public IKwClock {
public:
    CSleepClock() { KwSetClock(this); }
    ~CSleepClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = {}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD n) override { CVyrLog::AddGlobalLog(0, 0, u"CKwOIf", (u"Sleep " + kw::Utf8ToUtf16(std::to_string(n))).c_str(), 0); }
};

TEST(KwOutputScene, RebuildPausesWaitsAndPlays)
{
    CFixture f;
    CSleepClock clock;
    CLogLines lines;
    f.out.RebuildCurrentScene();
    EXPECT_EQ(lines.Of("CKwOIf"), (Lines{"0| CLumora3DRender::Pause3DMotion(-1)", "0|Sleep 16",
                                         "0| CLumora3DRender::MakeMesh3DScene()",
                                         "0| CLumora3DRender::Switch3DScene(TRUE )",
                                         "0| CLumora3DRender::Play3DMotion(-1)", "0|Sleep 10"}));
}

TEST(KwOutputScene, TimerLayerSwitch)
{
    const struct { int type, attach, mode; Lines log; } cases[] = {
        {0, 5, 0, {}},
        {3, 5, 0, {}},
        {1, 5, 0, {"Detach(99)"}},
        {2, -1, 1, {"Swap(19)", "Attach(20,1,99,99,0)", "Swap(19)"}},
        {2, 5, 0, {"Swap(19)", "Attach(20,0,99,99,0)", "Group(3,99)", "Group(200,99)", "Play(99)", "Swap(19)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.attach);
        CFixture f;
        f.render.nAttach = c.attach;
        f.render.groups = {{3, 5}, {7, 4}, {200, 5}};
        f.out.SetTimerLayerMode(c.mode);
        f.out.SwitchTimerLayer(c.type);
        EXPECT_EQ(f.render.log, c.log);
    }
}

class CSceneFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("kwscene" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::u16string File(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
        return kw::Utf8ToUtf16((m_dir / name).string());
    }
    std::filesystem::path m_dir;
};

TEST_F(CSceneFiles, MissingOrEmptyFilesReachNoLibrary)
{
    CFixture f;
    const std::u16string empty = File("empty.lm3d", ""), missing = kw::Utf8ToUtf16((m_dir / "none.lm3d").string());
    for (const std::u16string& path : {empty, missing}) {
        CLogLines lines;
        const std::string p = kw::Utf16ToUtf8(path);
        EXPECT_EQ(f.out.Load3DScene(path.c_str()), 0);
        EXPECT_EQ(f.out.Preload3DScene(path.c_str()), 0);
        EXPECT_EQ(lines.Of("CKwOIf"),
                  (Lines{"0| CLumora3DRender::Load3DScene(" + p + ")", "1| CLumora3DRender::Load3DScene(" + p + ") Error!",
                         "0| CLumora3DRender::Preload3DScene(" + p + ")",
                         "1| CLumora3DRender::Preload3DScene(" + p + ") Error!"}));
    }
    EXPECT_EQ(f.render.nLoads, 0);
    EXPECT_TRUE(f.scene.loadedImages.empty());

    const std::u16string scene = File("a.lm3d", "SCENE");
    EXPECT_EQ(f.out.Load3DScene(scene.c_str()), 1);
    EXPECT_EQ(f.render.nLoads, 1);
    f.render.nLoad = 0;
    EXPECT_EQ(f.out.Load3DScene(scene.c_str()), 0);
}

TEST_F(CSceneFiles, PreloadChecksTheScenesMovies)
{
    const std::u16string scene = File("b.lm3d", "SCENE");
    const std::u16string present = File("here.mov", "m");
    const std::u16string far = kw::Utf8ToUtf16((m_dir / "gone.mov").string());
    const struct { const char* what; std::vector<std::u16string> names; int load; bool emptied; } cases[] = {
        {"no files", {}, 1, false},
        {"empty name and a present file", {u"", present}, 1, false},
        {"missing bare name", {u"gone.mov"}, 1, false},
        {"missing full path", {present, far}, 1, true},
        {"missing with a drive", {u"C:gone.mov"}, 0, true},
        {"missing in a folder", {u"sub\\gone.mov"}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFixture f;
        f.scene.names = c.names;
        f.scene.answers["Load3DSceneFromMemFile"] = c.load;
        CLogLines lines;
        EXPECT_EQ(f.out.Preload3DScene(scene.c_str()), c.load);
        ASSERT_EQ(f.scene.loadedImages.size(), 1u);
        EXPECT_EQ(std::string(f.scene.loadedImages[0].begin(), f.scene.loadedImages[0].end()), "SCENE");
        EXPECT_EQ(f.scene.nMakeNewScene, c.emptied ? 1 : 0);
        const std::string p = kw::Utf16ToUtf8(scene);
        Lines errors;
        for (const auto& l : lines.Of("CKwOIf"))
            if (l[0] == '1') errors.push_back(l);
        Lines want;
        if (c.emptied) want.push_back("1| CLumora3DRender::Preload3DScene(" + p + ") Movie Not Found");
        if (!c.load) want.push_back("1| CLumora3DRender::Preload3DScene(" + p + ") Error!");
        EXPECT_EQ(errors, want);
    }
}

} // namespace

// A rebuild sleeps with the render lock held; another thread's wait for
// the lock is a wait on the clock, which ends when the rebuild lets go.
TEST(KwOutputScene, ALockWaitBehindARebuildRunsOnTheVirtualClock)
{
    CFixture f;
    CKwVirtualClock clock;
    clock.SetWatchdog(2000);
    KwSetClock(&clock);
    std::atomic<int> nDone {0};
    uint64_t nLockedAt = 0;
    std::thread rebuild(KwClockThreadBody([&] {
        f.out.RebuildCurrentScene();
        ++nDone;
    }));
    ASSERT_TRUE(clock.RunFor(0)) << clock.GetStallReport();   // in its sleep under the lock
    std::thread other(KwClockThreadBody([&] {
        f.out.Lock3DRender();
        nLockedAt = GetTickCount64();
        f.out.Unlock3DRender();
        ++nDone;
    }));
    ASSERT_TRUE(clock.RunUntil([&] { return nDone == 2; }, 1000)) << clock.GetStallReport();
    rebuild.join();
    other.join();
    KwSetClock(nullptr);
    EXPECT_EQ(nLockedAt, 16u);
}
