// The scene interface's effect plug-in questions and mesh calls against
// fake plug-ins of 3 and 5 effects (and one whose MakeMesh answers 0).
// Plug-ins load once per process, so each case stands alone: ctest runs
// each in a process of its own, and a case that finds them loaded earlier
// says so instead of testing a table it did not fill.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Lm3dTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DCapture.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectPluginHost.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

namespace {

// Guards s_calls, which keeps each call's name and owner in order of arrival. The list lives as
// long as the process, so a test empties it with TakeCalls before the calls it wants to count.
std::mutex s_csCalls;
std::vector<std::pair<std::string, const void*>> s_calls;

} // namespace

// C linkage and default visibility give the function a plain exported name, which a library loaded
// at run time can resolve against the test program.
extern "C" __attribute__((visibility("default"))) void EffectFakeRecord(const char* pszCall, const void* pOwner)
{
    std::lock_guard lock(s_csCalls);
    s_calls.emplace_back(pszCall, pOwner);
}

extern "C" __attribute__((visibility("default"))) void EffectFakeDisp(const char* pszTag, const void* pOwner,
                                                                     const EFFECT_DISP_PARAM*)
{
    EffectFakeRecord((std::string(pszTag) + ".Disp").c_str(), pOwner);
}

namespace {

// A library folder whose "effectplugin" folder holds the fakes under the
// names given, and a scene object made the way callers make it.
class CPluginScene {
public:
    // Each pair gives a fake's file name without ".so" and the name it gets in the folder; that
    // second name decides the load order. The files and the module folder have to be in place
    // before CreateLumora3DCommon, since the first create of a process loads the plug-ins.
    explicit CPluginScene(const std::vector<std::pair<std::string, std::string>>& files)
        : m_folder("sceneplugins")
    {
        const std::filesystem::path plugins = m_folder.Path() / "effectplugin";
        std::filesystem::create_directories(plugins);
        for (const auto& [fake, name] : files)
            std::filesystem::copy_file(std::filesystem::path(EFFECT_FAKE_PLUGIN_DIR) / (fake + ".so"), plugins / name);
        Lm3dSetModuleFolderForTest(m_folder.Wide().c_str());
        m_pCommon = CreateLumora3DCommon(1);
    }
    // Runs before m_folder is destroyed, so the scene object is released while its library folder
    // still exists.
    ~CPluginScene()
    {
        ReleaseLumora3DCommon(m_pCommon);
        Lm3dSetModuleFolderForTest(u"");
    }
    CLumora3DScene& Scene() { return *static_cast<CLumora3DScene*>(m_pCommon); }
    CLumora3DCommon* Common() { return m_pCommon; }

private:
    lm3dtest::CTempFolder m_folder;
    CLumora3DCommon* m_pCommon = nullptr;
};

std::vector<std::pair<std::string, const void*>> TakeCalls()
{
    std::lock_guard lock(s_csCalls);
    return std::exchange(s_calls, {});
}

// GTEST_SKIP returns from the function it stands in, so the macro has to be used directly in a
// test's body; in a helper it would end just the helper.
#define REQUIRE_FRESH_PROCESS()                                                                                 \
    if (GetEffectPluginLoadCount() != 0) GTEST_SKIP() << "plug-ins were loaded earlier in this process; run alone"

} // namespace

TEST(Lumora3DScenePlugins, EffectsAreNumberedThroughThePluginsInLoadOrder)
{
    REQUIRE_FRESH_PROCESS();
    CPluginScene s({{"three", "a.so"}, {"five", "b.so"}});
    CLumora3DScene& scene = s.Scene();
    EXPECT_EQ(scene.GetEffectNum(), 8);
    // The first character is preset to '#', so a call that leaves the buffer alone can't pass for
    // one that wrote an empty text.
    const auto text = [](auto fn) {
        char16_t sz[128];
        sz[0] = u'#';
        fn(sz);
        return std::u16string(sz);
    };
    // The three effects of a.so take numbers 0 to 2 and the five of b.so take 3 to 7, so effect 4
    // is number 4 - 3 = 1 of the second plug-in. The numbers 8 and -1 lie outside and give empty
    // texts and no types.
    const struct {
        int nEffect;
        std::u16string title, name;
        int nTypes;
    } cases[] = {
        {0, u"three title 0", u"three.e0", 2},
        {2, u"three title 2", u"three.e2", 2},
        {3, u"five title 0", u"five.e0", 2},
        {4, u"five title 1", u"five.e1", 2},
        {7, u"five title 4", u"five.e4", 2},
        {8, u"", u"", 0},
        {-1, u"", u"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nEffect);
        EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectTitle(p, c.nEffect); }), c.title);
        EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectName(p, c.nEffect); }), c.name);
        EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectTitleN(p, 128, c.nEffect); }), c.title);
        EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectNameN(p, 128, c.nEffect); }), c.name);
        EXPECT_EQ(scene.GetEffectTypeNum(c.nEffect), c.nTypes);
    }
    EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectTypeName(p, 4, 1); }), u"R_OUT");
    EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectTypeTitle(p, 4, 1); }), u"five type 1/1");
    // The size counts the terminator: 3 leaves room for "R_", and the 5 below turns "five.e1" into
    // "five".
    EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectTypeNameN(p, 3, 4, 1); }), u"R_");
    EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectTypeTitleN(p, 128, 8, 0); }), u"");
    // The caller's size holds for the N forms.
    EXPECT_EQ(text([&](char16_t* p) { scene.GetEffectNameN(p, 5, 4); }), u"five");
}

TEST(Lumora3DScenePlugins, MeshCallsReachEveryPluginWithTheOwnerInLoadOrder)
{
    REQUIRE_FRESH_PROCESS();
    // Listed against the order of the names, to show that a.so comes first whichever was copied
    // first.
    CPluginScene s({{"five", "b.so"}, {"three", "a.so"}});
    CLumora3DScene& scene = s.Scene();
    TakeCalls();
    const int nOwner = 0;
    // A null owner is replaced by the scene object itself, while the pointer given to
    // ReleaseMesh_Plugins is passed on as it is. nOwner serves just as a distinct address.
    EXPECT_EQ(scene.MakeMesh_Plugins(nullptr), 1);
    EXPECT_EQ(scene.ReleaseMesh_Plugins(const_cast<int*>(&nOwner)), 1);
    // Taken as the base-class pointer, because the owner travels as a void pointer and has to
    // match the address of that base.
    const void* pSelf = s.Common();
    const std::vector<std::pair<std::string, const void*>> want = {
        {"three.MakeMesh", pSelf}, {"five.MakeMesh", pSelf},
        {"three.ReleaseMesh", &nOwner}, {"five.ReleaseMesh", &nOwner}};
    EXPECT_EQ(TakeCalls(), want);
}

TEST(Lumora3DScenePlugins, OnePluginAnsweringZeroMakesTheAnswerZero)
{
    REQUIRE_FRESH_PROCESS();
    // The refusing plug-in loads first, so the four recorded calls, two for each plug-in, show
    // that its 0 does not stop the round.
    CPluginScene s({{"refuses", "a.so"}, {"three", "b.so"}});
    TakeCalls();
    EXPECT_EQ(s.Scene().MakeMesh_Plugins(nullptr), 0);
    EXPECT_EQ(s.Scene().ReleaseMesh_Plugins(nullptr), 0);
    EXPECT_EQ(TakeCalls().size(), 4u) << "every plug-in is asked";
}

TEST(Lumora3DScenePlugins, CaptureRecordsThePluginsMeshFailuresAndStillDraws)
{
    REQUIRE_FRESH_PROCESS();
    CPluginScene s({{"refuses", "a.so"}, {"three", "b.so"}});
    CLumora3DScene& scene = s.Scene();
    ASSERT_EQ(scene.MakeNewScene(), 1);
    scene.GetLayer(0);
    CVyr3DScene* pRoot = scene.GetRoot();
    void* pOwner = pRoot->GetPluginOwner();
    TakeCalls();
    // 64 by 36 pixels of 4 bytes each, matching the size given to DoCapture.
    std::vector<uint8_t> pixels(64 * 36 * 4);
    EXPECT_EQ(scene.DoCapture(pixels.data(), nullptr, 64, 36, 0, static_cast<int>(0xFF0000FFu), -1, 0, 0), 1);
    EXPECT_EQ(pixels[2], 255) << "the background is drawn";

    // The plug-ins met the capture's own context as their owner.
    const auto calls = TakeCalls();
    // First MakeMesh of both plug-ins, then ReleaseMesh of both. The loop checks that all four saw
    // one owner, which is neither null nor the root's usual one.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].first, "refuses.MakeMesh");
    EXPECT_EQ(calls[3].first, "three.ReleaseMesh");
    for (const auto& call : calls) {
        EXPECT_EQ(call.second, calls[0].second);
        EXPECT_NE(call.second, nullptr);
        EXPECT_NE(call.second, pOwner);
    }
    EXPECT_EQ(pRoot->GetPluginOwner(), pOwner) << "the scene's own owner is back after the capture";

    CErrorRecoder* pRecorder = scene.GetErrorRecorder();
    ASSERT_EQ(pRecorder->GetCount(), 2);
    // Index 0 is the newest record, so the earlier MakeMesh failure is found at 1.
    const struct {
        int nIndex;
        const char16_t* pszMessage;
    } records[] = {{1, u"MakeMesh_Plugins error"}, {0, u"ReleaseMesh_Plugins error"}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.nIndex);
        char16_t szFunc[128] = {}, szMsg[128] = {};
        pRecorder->GetFunc(r.nIndex, szFunc, 128);
        pRecorder->GetMsg(r.nIndex, szMsg, 128);
        EXPECT_EQ(std::u16string(szFunc), u"CLumora3DScene::doCapture");
        EXPECT_EQ(std::u16string(szMsg), r.pszMessage);
        EXPECT_EQ(pRecorder->GetType(r.nIndex), CErrorRecoder::kTypeInit);
    }
}
