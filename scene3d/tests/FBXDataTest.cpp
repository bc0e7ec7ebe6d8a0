// Model loading with its cache: the first load converts and writes
// "<model>.bin.fbx" beside the model, later loads read only the cache, a
// cache that does not read fails the load, a cache older than its model is
// replaced, a folder the cache cannot go into still loads from the source,
// and failures leave their line in the library's debug log.
#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <latch>
#include <thread>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/Sanitizers.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

void ExpectBox(CFBXData& model, const float lo[3], const float hi[3])
{
    float a[3], b[3];
    ASSERT_TRUE(model.GetModelScene() && model.GetModelScene()->GetSceneBox(a, b));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a[k], lo[k], 1e-3) << "axis " << k;
        EXPECT_NEAR(b[k], hi[k], 1e-3) << "axis " << k;
    }
}

int Imports(int nFormat) { return Lm3dModelImportCountForTest(nFormat); }

// Ends a process and returns once it has ended (its pipes closed).
bool KillAndWait(uint32_t pid)
{
    const int hPid = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (hPid < 0) return false;
    pollfd pfd {hPid, POLLIN, 0};
    const bool bEnded = ::kill(static_cast<pid_t>(pid), SIGKILL) == 0 && ::poll(&pfd, 1, 10000) == 1;
    ::close(hPid);
    return bEnded;
}

std::atomic<int> s_nInside {0};
std::atomic<int> s_nMostInside {0};
std::atomic<int> s_nOutsideLock {0};
void CountInside(int bEnter)
{
    if (!Lm3dFbxLock().HeldByMe()) ++s_nOutsideLock;
    const int n = bEnter ? ++s_nInside : s_nInside--;
    int nMost = s_nMostInside;
    while (n > nMost && !s_nMostInside.compare_exchange_weak(nMost, n)) {}
}

} // namespace

class FBXData : public CPrivateLibraryFolderTest {};

TEST_F(FBXData, FirstLoadConvertsAndWritesTheCacheLaterLoadsReadOnlyIt)
{
    CTempFolder dir("fbxdata-cache");
    const CColladaQuad zUpMetres {.strUpAxis = "Z_UP", .strMeter = "1"};
    WriteText(dir.Path() / "m.fbx", FbxText({}, 2, 1, -1, 100));
    WriteText(dir.Path() / "a.dae", ColladaText(zUpMetres));
    const float lo[3] = {0, 0, -200}, hi[3] = {100, 300, 0};
    const struct {
        const char* name;
        int nFormat;
    } cases[] = {{"m.fbx", CLm3dModelScene::kFormatFbx}, {"a.dae", CLm3dModelScene::kFormatCollada}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path model = dir.Path() / c.name;
        const std::filesystem::path cache = dir.Path() / (std::string(c.name) + ".bin.fbx");
        CFBXData data(nullptr);
        EXPECT_EQ(data.HasCache(), 0);
        ASSERT_EQ(data.Load(Wide(model).c_str()), 1);
        EXPECT_EQ(data.GetPath(), CString(Wide(model)));
        EXPECT_EQ(data.HasCache(), 1);
        ASSERT_TRUE(std::filesystem::exists(cache));
        EXPECT_EQ(ReadText(cache).rfind("ASSIMP.binary-dump", 0), 0u);
        ExpectBox(data, lo, hi);
        std::vector<int> counts, indices;
        ASSERT_TRUE(data.GetModelScene()->GetMeshFaces(0, counts, indices));
        EXPECT_EQ(counts, (std::vector<int> {3, 3}));
        // No temporary is left beside the model.
        int nFiles = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().find("kwtmp") != std::string::npos) ++nFiles;
        EXPECT_EQ(nFiles, 0);

        EXPECT_EQ(data.Release(), 1);
        EXPECT_TRUE(data.GetPath().IsEmpty());
        EXPECT_TRUE(data.GetFullPath().IsEmpty());
        EXPECT_EQ(data.GetModelScene(), nullptr);

        const int nSource = Imports(c.nFormat), nCache = Imports(CLm3dModelScene::kFormatAssbin);
        ASSERT_EQ(data.Load(Wide(model).c_str()), 1);
        EXPECT_EQ(Imports(c.nFormat), nSource);
        EXPECT_EQ(Imports(CLm3dModelScene::kFormatAssbin), nCache + 1);
        // Read as it was written: not converted a second time.
        ExpectBox(data, lo, hi);
    }
}

TEST_F(FBXData, ACacheThatDoesNotReadFailsTheLoad)
{
    // Read as a binary dump by its first bytes, or as binary FBX: either
    // way one import of the cache, and none of the source.
    const struct {
        const char* what;
        std::string cache;
        int nCacheFormat;
    } cases[] = {
        {"a dump cut short", "ASSIMP.binary-dump.\x01\x02", CLm3dModelScene::kFormatAssbin},
        {"not a model at all", "not a model at all", CLm3dModelScene::kFormatFbx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder dir("fbxdata-bad-cache");
        WriteText(dir.Path() / "m.fbx", FbxText({}));
        WriteText(dir.Path() / "m.fbx.bin.fbx", c.cache);
        CFBXData data(nullptr);
        const int nFbx = Imports(CLm3dModelScene::kFormatFbx), nDump = Imports(CLm3dModelScene::kFormatAssbin);
        EXPECT_EQ(data.Load(Wide(dir.Path() / "m.fbx").c_str()), 0);
        EXPECT_EQ(Imports(CLm3dModelScene::kFormatFbx) + Imports(CLm3dModelScene::kFormatAssbin), nFbx + nDump + 1);
        EXPECT_EQ(Imports(c.nCacheFormat), (c.nCacheFormat == CLm3dModelScene::kFormatFbx ? nFbx : nDump) + 1);
        EXPECT_TRUE(data.GetPath().IsEmpty());
        EXPECT_TRUE(data.GetFullPath().IsEmpty());
        EXPECT_EQ(data.GetTextureNum(), 0);
    }
}

TEST_F(FBXData, AFolderTheCacheCannotGoIntoStillLoads)
{
    CTempFolder dir("fbxdata-no-cache");
    const std::filesystem::path model = dir.Path() / "m.dae";
    WriteText(model, ColladaText({}));
    // The cache's place is taken by a folder, which no write replaces (a
    // read-only folder is not read-only to every user the tests run as).
    std::filesystem::create_directory(dir.Path() / "m.dae.bin.fbx");
    ::chmod(dir.Path().c_str(), 0555);
    for (int nLoad = 0; nLoad < 2; ++nLoad) {
        SCOPED_TRACE(nLoad);
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(model).c_str()), 1);
        EXPECT_EQ(data.HasCache(), 0);
        EXPECT_EQ(data.GetModelScene()->GetMeshCount(), 1);
    }
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "m.dae.bin.fbx"));
}

TEST_F(FBXData, MissingFileAndTheFixedAnswers)
{
    std::vector<std::string> traces;
    Lm3dSetDebugTraceForTest([&](const std::u16string& s) { traces.push_back(kw::Utf16ToUtf8(s)); });
    CTempFolder dir("fbxdata-missing");
    CFBXData data(nullptr);
    EXPECT_EQ(data.Load(Wide(dir.Path() / "none.fbx").c_str()), 0);
    Lm3dSetDebugTraceForTest(nullptr);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "not exist " + (dir.Path() / "none.fbx").string() + "\n");
    EXPECT_TRUE(data.GetPath().IsEmpty());

    // The pool's mode 0 does not reach a model: it always sees mode 1.
    int nMode = 0;
    data.SetCacheModeRef(&nMode);
    EXPECT_EQ(data.GetCacheMode(), 1);
    EXPECT_EQ(data.GetScale(), 1.0f);

    // Every load starts the display-list users from 0.
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    data.MakeMesh(nullptr, 0, 0, nullptr, 0);
    EXPECT_EQ(data.GetDisplayListUsers(), 1);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    EXPECT_EQ(data.GetDisplayListUsers(), 0);
}

TEST_F(FBXData, AHostileModelLoadsNothing)
{
    CTempFolder dir("fbxdata-hostile");
    WriteText(dir.Path() / "h.dae", ColladaText({.strIndices = "0 1 2 9"}));
    CFBXData data(nullptr);
    EXPECT_EQ(data.Load(Wide(dir.Path() / "h.dae").c_str()), 0);
    EXPECT_TRUE(data.GetPath().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "h.dae.bin.fbx"));
}

TEST_F(FBXData, LoadsOfManyThreadsTakeTurnsInAssimp)
{
    constexpr int kThreads = 4, kLoads = 5;
    CTempFolder dir("fbxdata-threads");
    for (int t = 0; t < kThreads; ++t) WriteText(dir.Path() / std::to_string(t) / "m.dae", ColladaText({.bAnimated = true}));
    Lm3dSetModelProbeForTest(&CountInside);
    std::latch start(kThreads);
    std::atomic<int> nLoaded {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::u16string path = Wide(dir.Path() / std::to_string(t) / "m.dae");
            const std::filesystem::path cache = dir.Path() / std::to_string(t) / "m.dae.bin.fbx";
            CFBXData data(nullptr);
            start.arrive_and_wait();
            for (int i = 0; i < kLoads; ++i) {
                // Every other load converts and writes the cache again.
                if (i % 2 == 0) std::filesystem::remove(cache);
                nLoaded += data.Load(path.c_str());
                data.Release();
            }
        });
    for (auto& t : threads) t.join();
    Lm3dSetModelProbeForTest(nullptr);
    EXPECT_EQ(nLoaded, kThreads * kLoads);
    EXPECT_EQ(s_nMostInside, 1);
    EXPECT_EQ(s_nInside, 0);
    EXPECT_EQ(s_nOutsideLock, 0);
}

TEST_F(FBXData, AModelThatEndsItsReaderLoadsNothingAndThisProcessGoesOn)
{
    // Debian's Assimp aborts at this polygon list (it counts fewer
    // polygons than it declares): only the child that reads it ends.
    CTempFolder dir("fbxdata-abort");
    WriteText(dir.Path() / "x.dae",
              "<COLLADA><library_geometries><geometry ><mesh>e<polylist count=\"1\"></polylist></mesh></geometry>"
              "</library_geometries></COLLADA>");
    CFBXData data(nullptr);
    EXPECT_EQ(data.Load(Wide(dir.Path() / "x.dae").c_str()), 0);
    EXPECT_TRUE(data.GetPath().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.dae.bin.fbx"));
    // The same object loads a good model next.
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    EXPECT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
}

TEST_F(FBXData, TheHelperIsKeptBetweenLoadsAndStartedAgainAfterItEnded)
{
    CTempFolder dir("fbxdata-helper");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    WriteText(dir.Path() / "x.dae",
              "<COLLADA><library_geometries><geometry ><mesh>e<polylist count=\"1\"></polylist></mesh></geometry>"
              "</library_geometries></COLLADA>");
    const std::u16string good = Wide(dir.Path() / "m.dae"), bad = Wide(dir.Path() / "x.dae");
    const std::filesystem::path cache = dir.Path() / "m.dae.bin.fbx";
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(good.c_str()), 1);
    const int nStarts = Lm3dModelImportHelperStartsForTest();
    const uint32_t pid = Lm3dModelImportHelperIdForTest();
    ASSERT_NE(pid, 0u);
    // The source again and the cache: the same helper answers both.
    std::filesystem::remove(cache);
    ASSERT_EQ(data.Load(good.c_str()), 1);
    ASSERT_EQ(data.Load(good.c_str()), 1);
    EXPECT_EQ(Lm3dModelImportHelperStartsForTest(), nStarts);
    EXPECT_EQ(Lm3dModelImportHelperIdForTest(), pid);

    // A file that aborts Assimp ends the helper; the next load has a new one.
    EXPECT_EQ(data.Load(bad.c_str()), 0);
    std::filesystem::remove(cache);
    EXPECT_EQ(data.Load(good.c_str()), 1);
    EXPECT_EQ(Lm3dModelImportHelperStartsForTest(), nStarts + 1);
    EXPECT_NE(Lm3dModelImportHelperIdForTest(), pid);

    // A helper that ended while nobody asked anything is found gone.
    const uint32_t pidKilled = Lm3dModelImportHelperIdForTest();
    ASSERT_TRUE(KillAndWait(pidKilled));
    EXPECT_EQ(data.Load(good.c_str()), 1);
    EXPECT_EQ(Lm3dModelImportHelperStartsForTest(), nStarts + 2);
}

TEST_F(FBXData, AHelperThatDoesNotStartFailsTheLoadWithOneLogLine)
{
    CTempFolder dir("fbxdata-nohelper");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    std::filesystem::create_directories(dir.Path() / "programs");
    std::filesystem::create_directories(dir.Path() / "log");
    const std::u16string good = Wide(dir.Path() / "m.dae");
    // A helper left from an earlier load would answer without a start.
    if (const uint32_t pid = Lm3dModelImportHelperIdForTest()) { ASSERT_TRUE(KillAndWait(pid)); }
    const char* pszOld = std::getenv("KW_PROGRAM_DIR");
    const std::string strOld = pszOld ? pszOld : "";
    ::setenv("KW_PROGRAM_DIR", (dir.Path() / "programs").c_str(), 1);
    Lm3dDbgLog().SetLogPath(Wide(dir.Path() / "log").c_str(), u"Dbg");
    CFBXData data(nullptr);
    const int nLoaded = data.Load(good.c_str());
    Lm3dDbgLog().Flush();
    Lm3dDbgLog().SwitchOff();
    if (pszOld) ::setenv("KW_PROGRAM_DIR", strOld.c_str(), 1);
    else ::unsetenv("KW_PROGRAM_DIR");

    EXPECT_EQ(nLoaded, 0);
    EXPECT_TRUE(data.GetPath().IsEmpty());
    std::string text;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "log")) text += ReadBytes(e.path());
    const std::string strLine = "the model import helper \"" + (dir.Path() / "programs" / "Lumora3DModelImport").string()
                                + "\" did not start: missing or not runnable";
    const size_t nAt = text.find(strLine);
    EXPECT_NE(nAt, std::string::npos) << text;
    EXPECT_EQ(text.find("@ST@", text.find("@ST@") + 1), std::string::npos) << "one line only:\n" << text;
    // With the helper back, the next load starts it.
    EXPECT_EQ(data.Load(good.c_str()), 1);
}

TEST_F(FBXData, ALoadPastItsTimeFailsAndTheNextLoadWorks)
{
    CTempFolder dir("fbxdata-timeout");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    const std::u16string good = Wide(dir.Path() / "m.dae");
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(good.c_str()), 1);
    // A helper that stops answering (stopped here, as one caught in an
    // endless read would be) is ended at the time limit.
    const uint32_t pid = Lm3dModelImportHelperIdForTest();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    Lm3dSetModelImportTimeoutForTest(200);
    EXPECT_EQ(data.Load(good.c_str()), 0);
    Lm3dSetModelImportTimeoutForTest(0);
    EXPECT_TRUE(data.GetPath().IsEmpty());
    EXPECT_EQ(Lm3dModelImportHelperIdForTest(), 0u);
    // Ended and reaped, not left stopped.
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), -1);
    EXPECT_EQ(data.Load(good.c_str()), 1);
    EXPECT_NE(Lm3dModelImportHelperIdForTest(), 0u);
}

TEST_F(FBXData, ContainedReadsOfManyThreadsTakeTurnsAtTheHelper)
{
    // Without the lock around a request, the frames of two threads would
    // mix on the helper's pipes: reads would fail, answers would reach the
    // wrong thread, and the helper would end at a frame not its own.
    constexpr int kThreads = 4, kReads = 6;
    CTempFolder dir("fbxdata-helper-threads");
    for (int t = 0; t < kThreads; ++t)
        WriteText(dir.Path() / (std::to_string(t) + ".dae"), ColladaText({.strMeter = std::to_string(0.01 * (t + 1))}));
    {
        CLm3dModelScene warm;
        ASSERT_TRUE(warm.ImportFileContained((dir.Path() / "0.dae").string(), CLm3dModelScene::kFormatNone, true));
    }
    const int nStarts = Lm3dModelImportHelperStartsForTest();
    std::latch start(kThreads);
    std::atomic<int> nOwn {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const std::string path = (dir.Path() / (std::to_string(t) + ".dae")).string();
            CLm3dModelScene scene;
            start.arrive_and_wait();
            for (int i = 0; i < kReads; ++i) {
                // Sources and caches by turns: both kinds of request.
                std::vector<uint8_t> dump;
                bool bRead = scene.ImportFileContained(path, CLm3dModelScene::kFormatNone, true, &dump);
                if (bRead && i % 2 == 1) bRead = scene.ImportCacheContained(std::vector<char>(dump.begin(), dump.end()));
                float lo[3], hi[3];
                if (bRead && scene.GetSceneBox(lo, hi) && std::fabs(hi[0] - (t + 1)) < 1e-3f) ++nOwn;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(nOwn, kThreads * kReads);
    EXPECT_EQ(Lm3dModelImportHelperStartsForTest(), nStarts);
}

TEST_F(FBXData, ACacheOlderThanItsModelIsReadAgainFromTheModelAndRewritten)
{
    const struct {
        const char* what;
        int nModelSecondsAfterCache;
        bool bFromModel;
    } cases[] = {
        {"model exported again after its cache", 2, true},
        {"model as old as its cache", 0, false},
        {"model older than its cache", -10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder dir("fbxdata-stale");
        const std::filesystem::path model = dir.Path() / "logo.dae", cache = dir.Path() / "logo.dae.bin.fbx";
        WriteText(model, ColladaText({}));
        float lo[3], hiOld[3], hiNew[3];
        {
            CFBXData data(nullptr);
            ASSERT_EQ(data.Load(Wide(model).c_str()), 1);
            ASSERT_TRUE(data.GetModelScene()->GetSceneBox(lo, hiOld));
        }
        ASSERT_TRUE(std::filesystem::exists(cache));
        // The logo exported again at twice the size.
        WriteText(model, ColladaText({.strMeter = "0.02"}));
        const auto tModel = std::filesystem::last_write_time(model);
        std::filesystem::last_write_time(cache, tModel - std::chrono::seconds(c.nModelSecondsAfterCache));

        CFBXData data(nullptr);
        EXPECT_EQ(data.HasCache(), 0);      // no model loaded yet
        const int nSource = Imports(CLm3dModelScene::kFormatCollada), nDump = Imports(CLm3dModelScene::kFormatAssbin);
        ASSERT_EQ(data.Load(Wide(model).c_str()), 1);
        EXPECT_EQ(Imports(CLm3dModelScene::kFormatCollada) - nSource, c.bFromModel ? 1 : 0);
        EXPECT_EQ(Imports(CLm3dModelScene::kFormatAssbin) - nDump, c.bFromModel ? 0 : 1);
        ASSERT_TRUE(data.GetModelScene()->GetSceneBox(lo, hiNew));
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(hiNew[k], (c.bFromModel ? 2.0f : 1.0f) * hiOld[k], 1e-3) << k;
        // Rewritten, the cache is current again and serves the next load.
        EXPECT_GE(std::filesystem::last_write_time(cache), std::filesystem::last_write_time(model));
        EXPECT_EQ(data.HasCache(), 1);
        data.Release();
        const int nDumpAgain = Imports(CLm3dModelScene::kFormatAssbin);
        ASSERT_EQ(data.Load(Wide(model).c_str()), 1);
        EXPECT_EQ(Imports(CLm3dModelScene::kFormatAssbin), nDumpAgain + 1);
        ASSERT_TRUE(data.GetModelScene()->GetSceneBox(lo, hiNew));
        EXPECT_NEAR(hiNew[1], (c.bFromModel ? 2.0f : 1.0f) * hiOld[1], 1e-3);
    }
}

TEST_F(FBXData, ACacheThatCannotBeWrittenIsLoggedOnceAndTheModelStillLoads)
{
    CTempFolder dir("fbxdata-no-cache-log");
    const std::filesystem::path model = dir.Path() / "m.dae";
    WriteText(model, ColladaText({}));
    std::filesystem::create_directory(dir.Path() / "m.dae.bin.fbx");
    ::chmod(dir.Path().c_str(), 0555);
    CDebugLogCatch log("fbxdata-no-cache-log-lines");
    for (int nLoad = 0; nLoad < 3; ++nLoad) {
        CFBXData data(nullptr);
        EXPECT_EQ(data.Load(Wide(model).c_str()), 1);
    }
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(log.Count("the model cache \"" + (dir.Path() / "m.dae.bin.fbx").string() + "\" cannot be written"), 1)
        << log.Text();
}

// Each failed load leaves one line naming the file and why, in the
// reader's own words where it gave any.
TEST_F(FBXData, AFailedLoadLogsOneLineNamingTheFileAndTheReason)
{
    CTempFolder dir("fbxdata-why");
    const std::string fbx = FbxText({});
    ASSERT_FALSE(fbx.empty());
    std::string unsupported = std::string("Kaydara FBX Binary  \0\x1a\0", 23);
    unsupported += std::string("\x88\x13\0\0", 4) + std::string(64, '\0');     // version 5000, no records
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"cut.fbx", fbx.substr(0, fbx.size() / 2), "FBX"},
        {"garbage.fbx", "this is no model at all, only words", "FBX"},
        {"empty.dae", "", "empty"},
        {"old.fbx", unsupported, "FBX"},
        {"broken.dae", "<?xml version=\"1.0\"?><COLLADA><library_geometries>", "XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(dir.Path() / c.name, c.text);
        CDebugLogCatch log("fbxdata-why-lines");
        CFBXData data(nullptr);
        EXPECT_EQ(data.Load(Wide(dir.Path() / c.name).c_str()), 0);
        const std::string text = log.Text();
        EXPECT_EQ(log.Count("@ST@"), 1) << text;
        const std::string strHead = "CFBXData::Load: \"" + (dir.Path() / c.name).string() + "\": ";
        const size_t at = text.find(strHead);
        ASSERT_NE(at, std::string::npos) << text;
        const std::string strWhy = text.substr(at + strHead.size(), text.find("@ED@", at) - at - strHead.size());
        EXPECT_NE(strWhy.find(c.reason), std::string::npos) << strWhy;
    }
}

// The library's log folder is made for the first failure, so the line is
// there to find even where nobody made the folder by hand.
TEST_F(FBXData, TheFirstFailureMakesTheLibrarysLogFolder)
{
    CTempFolder library("fbxdata-log-folder");
    CTempFolder dir("fbxdata-log-folder-model");
    WriteText(dir.Path() / "bad.fbx", "not a model");
    Lm3dDbgLog().SwitchOff();
    Lm3dSetModuleFolderForTest(library.Wide().c_str());
    CFBXData data(nullptr);
    EXPECT_EQ(data.Load(Wide(dir.Path() / "bad.fbx").c_str()), 0);
    Lm3dDbgLog().Flush();
    Lm3dDbgLog().SwitchOff();
    Lm3dSetModuleFolderForTest(u"");
    std::string text;
    const std::filesystem::path folder = library.Path() / "Log" / "Common";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(e.path().filename().string().rfind("Lumora3DCommon_Dbg", 0), 0u) << e.path();
        text += ReadBytes(e.path());
    }
    EXPECT_NE(text.find((dir.Path() / "bad.fbx").string()), std::string::npos) << text;
}

namespace {

// The "Max address space" soft limit of a process, as /proc shows it.
std::string AddressSpaceLimit(DWORD dwPid)
{
    std::ifstream limits("/proc/" + std::to_string(dwPid) + "/limits");
    for (std::string line; std::getline(limits, line);)
        if (line.rfind("Max address space", 0) == 0) {
            std::istringstream fields(line.substr(17));
            std::string strSoft;
            fields >> strSoft;
            return strSoft;
        }
    return std::string();
}

} // namespace

// The import helper started by hand, not by the library, bounds its own
// memory as the library would bound it: serving, at the most any model is
// given (4 GiB).
TEST_F(FBXData, TheImportHelperRunAloneBoundsItsOwnMemory)
{
    if (kw::kAddressSanitizer) GTEST_SKIP() << "an instrumented program cannot run under an address-space bound";
    const CString strHelper = kw::ProgramFolder() + u"Lumora3DModelImport";
    int hRead = -1, hWrite = -1;
    ASSERT_TRUE(KwCreatePipe(&hRead, &hWrite));
    KW_STARTUPINFO startup;
    startup.hStdInput = hRead;
    CKwProcess helper;
    ASSERT_TRUE(helper.CreateProcess(strHelper, {strHelper, u"serve"}, &startup));
    KwClosePipe(hRead);
    // It bounds itself first thing; the wait ends as soon as /proc shows it.
    std::string strLimit;
    for (int n = 0; n < 2000 && (strLimit = AddressSpaceLimit(helper.GetProcessId())) != "4294967296"; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(strLimit, "4294967296");
    KwClosePipe(hWrite);   // the end of its requests
    EXPECT_EQ(helper.WaitForSingleObject(10000), DWORD(WAIT_OBJECT_0));
}

// The helper bounds each model by what it declares: a small model padded
// with 30 MB (a comment, spaces after its XML declaration, a CDATA block
// in an <extra>) loads within a few hundred megabytes of the helper's
// span, a hostile one so padded is refused within them, and a model
// declaring more than a model may is refused unread, with its reason.
TEST_F(FBXData, TheHelperBoundsEachModelByWhatItDeclares)
{
    if (kw::kAddressSanitizer) GTEST_SKIP() << "an instrumented program cannot run under an address-space bound";
    CTempFolder dir("fbxdata-declared");
    const std::string dae = ColladaText({});
    const std::string pad(30 << 20, 'c');
    const struct { const char* what; std::string text; } padded[] = {
        {"a comment", std::string(dae).insert(dae.find("<COLLADA"), "<!--" + pad + "-->")},
        {"spaces", std::string(dae).insert(dae.find("?>") + 2, std::string(30 << 20, ' '))},
        {"a CDATA block", std::string(dae).insert(dae.rfind("</COLLADA>"), "<extra><technique profile=\"pad\"><![CDATA[" +
                                                                            pad + "]]></technique></extra>")},
    };
    CLm3dModelScene scene;
    uint32_t pid = 0;
    for (const auto& p : padded) {
        SCOPED_TRACE(p.what);
        WriteText(dir.Path() / "m.dae", p.text);
        ASSERT_TRUE(scene.ImportFileContained((dir.Path() / "m.dae").string(), CLm3dModelScene::kFormatNone, true, nullptr))
            << scene.GetLastError();
        pid = Lm3dModelImportHelperIdForTest();
        ASSERT_NE(pid, 0u);
        const uint64_t cbLimit = std::stoull(AddressSpaceLimit(pid));
        EXPECT_LT(cbLimit, uint64_t(1) << 30);
        // The same padding on a hostile model whose array says it holds
        // 400 million values (Assimp makes the array before it reads
        // them): refused within the same bound, not given gigabytes.
        std::string hostile = p.text;
        hostile.replace(hostile.find("count=\"12\""), 10, "count=\"400000000\"");
        WriteText(dir.Path() / "h.dae", hostile);
        EXPECT_FALSE(scene.ImportFileContained((dir.Path() / "h.dae").string(), CLm3dModelScene::kFormatNone, true, nullptr));
        ASSERT_EQ(Lm3dModelImportHelperIdForTest(), pid);
        EXPECT_LT(std::stoull(AddressSpaceLimit(pid)), uint64_t(1) << 30);
    }

    WriteText(dir.Path() / "huge.fbx", FbxBinaryText(FbxArrayProperty('d', 40000000, 16), 1));
    EXPECT_FALSE(scene.ImportFileContained((dir.Path() / "huge.fbx").string(), CLm3dModelScene::kFormatNone, true, nullptr));
    EXPECT_NE(scene.GetLastError().find("declares more than 256 MiB"), std::string::npos) << scene.GetLastError();
    // The helper that refused it serves the next model, lifted again.
    EXPECT_EQ(Lm3dModelImportHelperIdForTest(), pid);
    EXPECT_TRUE(scene.ImportFileContained((dir.Path() / "m.dae").string(), CLm3dModelScene::kFormatNone, true, nullptr));
}
