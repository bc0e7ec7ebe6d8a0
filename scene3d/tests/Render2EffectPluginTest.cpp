// The renderer's binding of the effect plug-in, with the fake plug-ins
// copied into a module folder of the test's own: which entries are bound,
// the owner keys the make thread passes, and the render control's look-up
// of effects by name.

#include "scene3d/Lumora3DRender2/Render2EffectPlugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Lumora3DRender2_Main.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/Lumora3DRender2/Render2Module.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/kit/EffectPluginBinding.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/Render2CtrlFakes.h"

namespace {

// Guards both lists below: the fakes report in from whatever thread calls them, while the test
// body clears and reads on its own.
std::mutex s_csCalls;
std::vector<std::pair<std::string, const void*>> s_calls;
std::vector<EFFECT_DISP_PARAM> s_disps;

// Returns a copy made under the lock, so a test can walk the calls while later ones are still
// being added.
std::vector<std::pair<std::string, const void*>> Calls()
{
    std::lock_guard lock(s_csCalls);
    return s_calls;
}

} // namespace

// C linkage and default visibility keep the name unmangled and open to the dynamic linker, which a
// plug-in loaded at run time needs in order to reach a function of the test program.
extern "C" __attribute__((visibility("default"))) void EffectFakeRecord(const char* pszCall, const void* pOwner)
{
    std::lock_guard lock(s_csCalls);
    s_calls.emplace_back(pszCall, pOwner);
}

extern "C" __attribute__((visibility("default"))) void EffectFakeDisp(const char* pszTag, const void* pOwner,
                                                                      const EFFECT_DISP_PARAM* pParam)
{
    {
        // The inner block gives the lock back before EffectFakeRecord takes it again; std::mutex
        // is not recursive, so holding it across that call would deadlock.
        std::lock_guard lock(s_csCalls);
        // Stored by value, so the parameters can still be checked after the draw call has
        // returned.
        s_disps.push_back(*pParam);
    }
    EffectFakeRecord((std::string(pszTag) + ".Disp").c_str(), pOwner);
}

namespace {

// A module folder holding one fake as the renderer's plug-in.
class CPluginFolder {
public:
    // A null pszFake still makes the effectplugin folder but leaves it empty, which is the case of
    // a renderer without a plug-in.
    explicit CPluginFolder(const char* pszFake) : m_folder(std::string("r2plugin-") + (pszFake ? pszFake : "none"))
    {
        std::filesystem::create_directories(m_folder.Path() / "effectplugin");
        // Whichever fake is chosen gets the same file name, so the binding code runs unchanged;
        // "six" and "nodisp" differ only in the file copied.
        if (pszFake)
            std::filesystem::copy_file(std::filesystem::path(EFFECT_FAKE_PLUGIN_DIR) / (std::string(pszFake) + ".so"),
                                       m_folder.Path() / "effectplugin" / "libLumora3D2DEffectPlugin.so");
        Ren2SetModuleFolderForTest(m_folder.Wide().c_str());
    }
    // The destructor body runs before m_folder is destroyed, so the module folder setting is
    // dropped while the folder object still exists.
    ~CPluginFolder() { Ren2SetModuleFolderForTest(nullptr); }
    CString Folder() const { return CString(m_folder.Wide()); }

private:
    lm3dtest::CTempFolder m_folder;
};

RENDER2_INFO Info()
{
    RENDER2_INFO info {};
    info.width = 64;
    info.height = 36;
    info.texLoadThreadNum = 1;
    info.texLoadStandbyThreadNum = 1;
    // 16 * 1048576 = 16777216.
    info.texLoadBufferSize = int64_t(16) << 20;
    return info;
}

} // namespace

TEST(Render2EffectPlugin, BindsWhatThePluginExports)
{
    // "nodisp" shows that a missing draw entry does not fail the bind: the module and the other
    // nine entries are still there and only draw stays null.
    struct Case {
        const char* pszFake;
        bool bLoaded;
        bool bDraw;
    } cases[] = {{"six", true, true}, {"nodisp", true, false}, {nullptr, false, false}};
    for (const Case& c : cases) {
        CPluginFolder folder(c.pszFake);
        EFFECT_PLUGIN_BINDING b;
        EXPECT_EQ(Ren2BindEffectPlugin(&b, folder.Folder()), c.bLoaded) << (c.pszFake ? c.pszFake : "none");
        EXPECT_EQ(b.module != nullptr, c.bLoaded);
        const void* entries[] = {reinterpret_cast<const void*>(b.make), reinterpret_cast<const void*>(b.release),
                                 reinterpret_cast<const void*>(b.count), reinterpret_cast<const void*>(b.title),
                                 reinterpret_cast<const void*>(b.name), reinterpret_cast<const void*>(b.typeCount),
                                 reinterpret_cast<const void*>(b.typeTitle),
                                 reinterpret_cast<const void*>(b.typeName),
                                 reinterpret_cast<const void*>(b.polyCount)};
        for (const void* p : entries) EXPECT_EQ(p != nullptr, c.bLoaded);
        EXPECT_EQ(b.draw != nullptr, c.bDraw);
        // Also runs after the failed bind of the last case, so unbinding has to accept a binding
        // that never got a module.
        Ren2UnbindEffectPlugin(&b);
        EXPECT_EQ(b.module, nullptr);
        EXPECT_EQ(b.make, nullptr);
    }
}

TEST(Render2EffectPlugin, EachRendererIsItsOwnOwnerAndControlsFindEffectsByName)
{
    // Has to come before the renderers are created: their make entry is checked right after
    // creation, before InitOpenGL.
    CPluginFolder folder("six");
    {
        // The list is shared by the tests of this program; earlier entries would upset the exact
        // counts below.
        std::lock_guard lock(s_csCalls);
        s_calls.clear();
    }
    RENDER2_INFO info = Info();
    auto* pFirst = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    auto* pSecond = dynamic_cast<CLumora3DRender2_Main*>(CreateLumora3DRender2(&info));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(pFirst->GetEffectBinding()->make, nullptr);
    pFirst->InitOpenGL(nullptr);
    pSecond->InitOpenGL(nullptr);

    auto* pRender = dynamic_cast<CVyr3DR2_RenderCtrl_Entry*>(pFirst->CreateRenderCtrl());
    CVyr3DR2_SceneCtrl* pScene = pFirst->CreateSceneCtrl();
    ASSERT_NE(pRender, nullptr);
    pRender->AttachScene(pScene, 0);
    struct Case {
        const char16_t* pszEffect;
        const char16_t* pszType;
        int nEffect, nType;            // the selection afterwards
    } cases[] = {
        {u"six.e3", u"R_OUT", 3, 1},
        {u"", u"IN", 3, 1},            // empty: kept
        {u"six.e9", u"IN", 3, 1},      // no such effect
        {u"six.e2", u"OUT", 3, 1},     // no such type
        {u"six.e0", u"IN", 0, 0},
    };
    // The cases run on one control and build on each other. "six.e3" with "R_OUT" selects 3 and 1,
    // and the next three must leave that alone; "six.e2" with an unknown type does not move the
    // effect to 2 either, so effect and type change together or not at all.
    for (const Case& c : cases) {
        pRender->SetSceneChangePlugin(pScene, c.pszEffect, c.pszType);
        EXPECT_EQ(pRender->GetSceneChange(0).nPluginEffect.load(), c.nEffect);
        EXPECT_EQ(pRender->GetSceneChange(0).nPluginType.load(), c.nType);
    }
    pFirst->ReleaseRenderCtrl(pRender);
    pFirst->ReleaseSceneCtrl(pScene);

    // The calls are read only after both teardowns, since ReleaseMesh is among those counted.
    pFirst->DestroyOpenGL();
    pSecond->DestroyOpenGL();
    EXPECT_EQ(pFirst->GetErrorRecoder()->GetCount(), 0);
    // The address of each binding is the owner key. Both renderers live until the end of the test,
    // so the two addresses are distinct.
    const void* pKey1 = pFirst->GetEffectBinding();
    const void* pKey2 = pSecond->GetEffectBinding();
    const auto calls = Calls();
    for (const char* pszCall : {"six.MakeMesh", "six.ReleaseMesh"})
        for (const void* pKey : {pKey1, pKey2}) {
            int n = 0;
            // Adds 1 when both the call name and the owner match; s is a std::string, so the name
            // is compared as text.
            for (const auto& [s, p] : calls) n += s == pszCall && p == pKey;
            EXPECT_EQ(n, 1) << pszCall;
        }
    ReleaseLumora3DRender2(pFirst);
    ReleaseLumora3DRender2(pSecond);
}

TEST(Render2EffectPlugin, PluginTransitionDrawsTheShapeAndThePictureThroughTheBinding)
{
    CPluginFolder folder("six");
    EFFECT_PLUGIN_BINDING b;
    ASSERT_TRUE(Ren2BindEffectPlugin(&b, folder.Folder()));
    CKwGLTestContext gl(192, 108);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    r2test::CFakeOwner owner;
    owner.nProgram = Create_SceneChange_GLSL();
    CVyr3DR2_RenderCtrl_Entry ctrl(&owner, &b, 192, 108, -960, -540, 960, 540);
    // CFakeOwner passes a make request on only once pCtrl is set, so this comes before Init.
    owner.pCtrl = &ctrl;
    ctrl.Init();
    r2test::CPictureScene red(&owner, 0), blue(&owner, 1);
    red.nTexture = r2test::MakePicture(true);
    blue.nTexture = r2test::MakePicture(false);
    ctrl.AttachScene(&blue, 1);
    ctrl.AttachScene(&red, 0);
    ctrl.SetSceneChangePlugin(&red, u"six.e4", u"R_OUT");
    ctrl.SetSceneChangeEffect_Type(&red, 11);
    // With a length of 2, the three draws below stand at 0/2, 1/2 and 2/2, giving progress 0, 0.5
    // and 1.
    ctrl.SetSceneChangeFrame(&red, 2);
    // With the general program, then with the one made for the mask mix.
    for (bool bTypeProgram : {false, true}) {
        SCOPED_TRACE(bTypeProgram ? "mask-mix program" : "general program");
        // While this slot is 0 the owner reports no program of its own for type 4, so the first
        // pass runs with the general one.
        if (bTypeProgram) owner.nTypePrograms[4] = Ren2BuildSceneChangeProgramOf(4);
        ctrl.StartSceneChange(&red);
        {
            // Emptied for each pass, so the six draws expected below belong to this transition
            // alone.
            std::lock_guard lock(s_csCalls);
            s_calls.clear();
            s_disps.clear();
        }
        for (int i = 0; i < 3; ++i) ctrl.DrawFrame();
        // Twice a frame (the shape, then the picture in it), this binding as
        // the owner, over the picture rectangle.
        std::vector<EFFECT_DISP_PARAM> disps;
        {
            std::lock_guard lock(s_csCalls);
            disps = s_disps;
            for (const auto& [s, p] : s_calls) EXPECT_EQ(p, &b) << s;
        }
        ASSERT_EQ(disps.size(), 6u);
        // Each progress value appears twice because a frame calls the plug-in twice.
        const float kProgress[6] = {0, 0, 0.5f, 0.5f, 1, 1};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(disps[i].effect, 4);
            EXPECT_EQ(disps[i].type, 1);
            EXPECT_FLOAT_EQ(disps[i].progress, kProgress[i]);
            EXPECT_EQ(disps[i].enable, 1);
            EXPECT_FLOAT_EQ(disps[i].x1, -960 * g_fRen2PixelUnit);
            EXPECT_FLOAT_EQ(disps[i].y2, 540 * g_fRen2PixelUnit);
        }
        // The fake draws no shape: the mask is empty and the picture below
        // shows through.
        uint8_t p[4] = {};
        // The red picture would read 255, 0, 0 here and the blue one 0, 0, 255, so low red with
        // high blue means the lower layer is seen.
        glReadPixels(100, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        EXPECT_LT(p[0], 10);
        EXPECT_GT(p[2], 245);
    }
    ctrl.Release();
    glDeleteTextures(1, &red.nTexture);
    glDeleteTextures(1, &blue.nTexture);
    Lm3dGl().glDeleteProgram(owner.nProgram);
    Lm3dGl().glDeleteProgram(owner.nTypePrograms[4]);
    // Comes last because ctrl was built with a pointer to b and is released first.
    Ren2UnbindEffectPlugin(&b);
}
