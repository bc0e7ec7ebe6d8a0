// Model loading with its cache: the first load converts and writes
// "<model>.bin.fbx" beside the model, later loads read only the cache, a
// cache that does not read fails the load, and a folder the cache cannot
// go into still loads from the source.
#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CodePage.h"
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

TEST(FBXData, FirstLoadConvertsAndWritesTheCacheLaterLoadsReadOnlyIt)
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

TEST(FBXData, ACacheThatDoesNotReadFailsTheLoad)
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

TEST(FBXData, AFolderTheCacheCannotGoIntoStillLoads)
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

TEST(FBXData, MissingFileAndTheFixedAnswers)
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

TEST(FBXData, AHostileModelLoadsNothing)
{
    CTempFolder dir("fbxdata-hostile");
    WriteText(dir.Path() / "h.dae", ColladaText({.strIndices = "0 1 2 9"}));
    CFBXData data(nullptr);
    EXPECT_EQ(data.Load(Wide(dir.Path() / "h.dae").c_str()), 0);
    EXPECT_TRUE(data.GetPath().IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "h.dae.bin.fbx"));
}

TEST(FBXData, LoadsOfManyThreadsTakeTurnsInAssimp)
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

TEST(FBXData, AModelThatEndsItsReaderLoadsNothingAndThisProcessGoesOn)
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
