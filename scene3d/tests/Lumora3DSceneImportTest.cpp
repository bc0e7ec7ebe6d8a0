// The scene interface's sound operations, its model-pool operations and
// the settings of imported-model objects, through the interface as a
// caller drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// Goes through the path's narrow string and reads it as UTF-8, because the scene interface takes
// UTF-16 paths while the tests build theirs with std::filesystem. The result is a temporary at
// most call sites, so the pointer from c_str() lasts only for the call it is passed to.
std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

} // namespace

// Runs the same kind of calls before and after MakeNewScene. Before it there is no root to hold
// sound data, so setters and queries must answer with fixed failure values instead of touching a
// root.
TEST(Lumora3DSceneImport, SoundOperationsReachTheRootsSoundObject)
{
    CLumora3DScene scene(1);
    // Without a scene: the table's answers.
    EXPECT_EQ(scene.SetSoundPath(2, u"/x.wav"), 0);
    // The failure value here is -1, not 0 as for the calls around it, so a caller can't test every
    // result against zero.
    EXPECT_EQ(scene.GetChannel(), -1);
    EXPECT_EQ(scene.IsExistSound(2), 0);
    ASSERT_EQ(scene.MakeNewScene(), 1);

    const std::u16string path = u"/sounds/take2.wav";
    EXPECT_EQ(scene.SetSoundPath(2, path.c_str()), 1);
    EXPECT_EQ(scene.IsExistSound(2), 1);
    // Slot 3 was never set. This shows that the path went to slot 2 alone.
    EXPECT_EQ(scene.IsExistSound(3), 0);
    char16_t szPath[260] = {};
    // The last argument is the buffer's capacity in char16_t elements, not bytes.
    EXPECT_EQ(scene.GetSoundPath(2, szPath, 260), 1);
    EXPECT_EQ(std::u16string(szPath), path);
    EXPECT_EQ(scene.SetSoundDelay(0, 15), 1);
    EXPECT_EQ(scene.GetSoundDelay(0), 15);
    EXPECT_EQ(scene.SetChannel(3), 1);
    EXPECT_EQ(scene.GetChannel(), 3);
    // The caller's control is used, not taken.
    int control = 0;
    // Being declared after scene, control is destroyed before it, so the scene's teardown must
    // neither free nor read this pointer.
    EXPECT_EQ(scene.SetAudioCtrl(&control), 1);
    EXPECT_EQ(scene.GetRoot()->GetAudioCtrl(), &control);
}

// Puts a plain mesh and an import object in the same layer and sends both through the same
// setters. An id that exists but names the wrong kind of object must be refused with 0, just as a
// successful call must return 1.
TEST(Lumora3DSceneImport, ImportSettingsReachOnlyImportObjects)
{
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    const int nLayer = scene.GetLayer(0);
    const int nMesh = scene.AddObject(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"m");
    const int nImport = scene.AddObject(nLayer, u"Object_Plain_Import", u"i");
    ASSERT_NE(nMesh, 0);
    ASSERT_NE(nImport, 0);
    // The pointer is borrowed from the scene's tree. It is kept so that the fields can be read
    // directly after the setters have gone through the public interface.
    auto* p = dynamic_cast<CVyr3D_Import*>(scene.FindObject(nImport));
    ASSERT_NE(p, nullptr);

    // One row per setter: a name for the failure message and a captureless lambda, which converts
    // to a plain function pointer. Setters with different argument lists thus share one signature,
    // and the values fixed in each row are the ones checked after the loop.
    struct Case {
        const char* pszName;
        int (*pfn)(CLumora3DScene&, int);
    } cases[] = {
        {"SetTransSort", [](CLumora3DScene& s, int n) { return s.SetTransSort(n, 0); }},
        {"SetTransRevision", [](CLumora3DScene& s, int n) { return s.SetTransRevision(n, 0); }},
        {"SetEnableImportLight", [](CLumora3DScene& s, int n) { return s.SetEnableImportLight(n, 0); }},
        {"SetMapEnvMode", [](CLumora3DScene& s, int n) { return s.SetMapEnvMode_ImportObject(n, 2); }},
        {"SetSizeAdjust", [](CLumora3DScene& s, int n) {
             return s.SetSizeAdjust_ImportObject(n, static_cast<VYR3D_ImportSizeAdjust>(4));
         }},
        {"SetManualAdjust", [](CLumora3DScene& s, int n) {
             return s.SetManualAdjust_ImportObject(n, 1, 2, 3, 4, 5, 6);
         }},
        {"SetFilePath", [](CLumora3DScene& s, int n) { return s.SetFilePath_ImportObject(n, u"car.fbx"); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pfn(scene, nMesh), 0) << c.pszName;
        EXPECT_EQ(c.pfn(scene, nImport), 1) << c.pszName;
    }
    EXPECT_EQ(p->mTransSort, 0);
    EXPECT_EQ(p->mTransRevision, 0);
    EXPECT_EQ(p->mEnableImportLight, 0);
    EXPECT_EQ(p->mMapEnvMode, 2);
    EXPECT_EQ(p->mSizeAdjust, 4);
    // The six manual values 1 to 6 split into position (1, 2, 3) and size (4, 5, 6). Checking the
    // last position and the first size pins down where the split falls.
    EXPECT_EQ(p->mAdjustPosition_HD[2], 3.0f);
    EXPECT_EQ(p->mAdjustSize_HD[0], 4.0f);
    EXPECT_EQ(p->mFilePath, CString(u"car.fbx"));

    // A texture needs its header and data.
    VYR3D_TEXTURE_HEADER header {};
    header.nCount = 1;
    header.nWidth = header.nHeight = 1;
    header.nBits = 32;
    // One pixel of 32 bits takes four bytes, which matches the header. The array lives on the
    // stack, so the scene can't be given ownership of it.
    uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_EQ(scene.SetTexture_ImportObject(nImport, 0, &header, nullptr, MemReleaseMode_Copy), 0);
    EXPECT_EQ(scene.SetTexture_ImportObject(nImport, 0, &header, pixel, MemReleaseMode_Copy), 1);
    // Both calls used index 0 and only the second succeeded, so exactly one entry is expected.
    EXPECT_EQ(p->GetTextureEntries().size(), 1u);

    // An import object outside a scene root binds no pool.
    CVyr3D_Import loose(99);
    scene.SetLastObject(&loose);
    EXPECT_EQ(scene.SetFilePath_ImportObject(99, u"car.fbx"), 0);
    // The loose object is destroyed before scene, as it was declared later. Clearing the pointer
    // keeps the scene from holding a dangling one during its own teardown.
    scene.SetLastObject(nullptr);
}

// No MakeNewScene is called here: the pool operations work on a scene object that has no root.
// Models are addressed by path, not by object id.
TEST(Lumora3DSceneImport, PoolOperationsOnModelsAndCacheFiles)
{
    CTempFolder dir("scene-import-pool");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    const std::u16string path = Wide(dir.Path() / "m.dae");
    CLumora3DScene scene(1);
    // Releasing a model that was never loaded counts as success, while the texture operations
    // below return 0 for an unknown path.
    EXPECT_EQ(scene.ReleaseImportModel(u"/nowhere/never.fbx"), 1);
    EXPECT_EQ(scene.GetColladaTextureCount(path.c_str()), 0);      // never loaded
    char16_t szUri[260] = {};
    EXPECT_EQ(scene.GetColladaTextureUri(path.c_str(), 0, szUri, 260), 0);
    EXPECT_EQ(scene.ReleaseImportTextures(path.c_str()), 0);
    EXPECT_EQ(scene.SetImportTextureByIndex(path.c_str(), 0, szUri, 1, 1, 32), 0);

    EXPECT_EQ(scene.LoadCollada(path.c_str()), 1);
    // Loading the same path again succeeds. The single release further down still removes the
    // model, so loads and releases need not be paired.
    EXPECT_EQ(scene.LoadCollada(path.c_str()), 1);
    EXPECT_EQ(scene.GetColladaTextureUri(path.c_str(), 0, szUri, 260), 1);
    EXPECT_EQ(scene.ReleaseImportTextures(path.c_str()), 1);
    EXPECT_EQ(scene.ReleaseImportModel(path.c_str()), 1);
    EXPECT_EQ(scene.GetColladaTextureUri(path.c_str(), 0, szUri, 260), 0);     // gone
    EXPECT_EQ(scene.LoadCollada(path.c_str()), 1);
    // A null path releases the models without naming one. The next call returns 0 because the
    // model loaded just above is gone.
    EXPECT_EQ(scene.ReleaseImportModel(nullptr), 1);
    EXPECT_EQ(scene.ReleaseImportTextures(path.c_str()), 0);

    // Both cache files go; the model and a missing cache are left alone.
    const auto car = dir.Path() / "car.fbx";
    // The contents are placeholders, so deletion has to work from the names alone: the full model
    // name, extension included, with ".poly" or ".bin.fbx" appended.
    WriteText(car, "model");
    WriteText(dir.Path() / "car.fbx.poly", "p");
    WriteText(dir.Path() / "car.fbx.bin.fbx", "b");
    scene.DeleteImportCache(Wide(car).c_str());
    EXPECT_TRUE(std::filesystem::exists(car));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "car.fbx.poly"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "car.fbx.bin.fbx"));
    scene.DeleteImportCache(Wide(car).c_str());
    EXPECT_TRUE(std::filesystem::exists(car));
}

// Checks an order of destruction: the scene object goes first and the detached root after it.
// Nothing is asserted after the reset; the test passes if deleting the root runs through without a
// crash.
TEST(Lumora3DSceneImport, RootKeptPastItsSceneObjectGivesItsModelsBack)
{
    // Declared first so that the context outlives the scene and the root, and is still there when
    // the mesh is made and destroyed.
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("scene-import-kept");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    auto pScene = std::make_unique<CLumora3DScene>(1);
    ASSERT_EQ(pScene->MakeNewScene(), 1);
    const int nImport = pScene->AddObject(pScene->GetLayer(0), u"Object_Plain_Import", u"i");
    ASSERT_EQ(pScene->SetFilePath_ImportObject(nImport, Wide(dir.Path() / "m.dae").c_str()), 1);
    auto* p = dynamic_cast<CVyr3D_Import*>(pScene->FindObject(nImport));
    ASSERT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_NE(p->GetModel(), nullptr);
    p->DestroyMesh();
    // Detaching hands the root to the caller, who must delete it. The import object p belongs to
    // that root and dies with it.
    CVyr3DScene* pRoot = pScene->DetachScene();
    ASSERT_NE(pRoot, nullptr);
    pScene.reset();
    // The pool lives on in the root's share until its objects are gone.
    delete pRoot;
}

// Follows file path and size mode through a save and a load, then checks them by where pixels
// land. The first scene is closed in its own block, so the picture can only come from what the
// file holds.
TEST(Lumora3DSceneImport, SavedSceneLoadsAndCapturesTheModelWhereModeTwoPutsIt)
{
    CTempFolder dir("scene-import-capture");
    // 100 by 200 centimetres: as HD pixels (mode 2), from the picture's
    // centre 100 to the right and 200 up.
    const std::string fbx = FbxText({}, 1, 2, 1, 100.0);
    ASSERT_FALSE(fbx.empty());
    WriteText(dir.Path() / "quad.fbx", fbx);
    const std::u16string scenePath = Wide(dir.Path() / "scene.lm3");
    {
        CLumora3DScene scene(1);
        ASSERT_EQ(scene.MakeNewScene(), 1);
        const int nImport = scene.AddObject(scene.GetLayer(0), u"Object_Plain_Import", u"quad");
        ASSERT_EQ(scene.SetFilePath_ImportObject(nImport, Wide(dir.Path() / "quad.fbx").c_str()), 1);
        ASSERT_EQ(scene.SetSizeAdjust_ImportObject(nImport, static_cast<VYR3D_ImportSizeAdjust>(2)), 1);
        ASSERT_EQ(scene.Save3DScene(scenePath.c_str()), 1);
    }
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.Load3DScene(scenePath.c_str()), 1);
    const int w = 192, h = 108;     // a tenth of HD
    // The fill value is not zero, so a pixel the capture never wrote would read as alpha 0xCD and
    // fail the checks for empty areas.
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4, 0xCD);
    ASSERT_EQ(scene.DoCapture(bgra.data(), nullptr, w, h, 0, 0, -1, 0, 0), 1);
    // Four bytes per pixel with alpha last, and row 0 at the top, so a smaller y is higher in the
    // picture.
    const auto alpha = [&](int x, int y) { return bgra[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    // At a tenth of HD the quad is 10 by 20 pixels. From the centre (96, 54) it spans x 96 to 106
    // and y 34 to 54, which puts this probe at (101, 44), its middle.
    EXPECT_GT(alpha(w / 2 + 5, h / 2 - 10), 0);     // inside the quad
    EXPECT_EQ(alpha(w / 2 - 5, h / 2 - 10), 0);     // left of it
    EXPECT_EQ(alpha(w / 2 + 5, h / 2 + 5), 0);      // below it
    EXPECT_EQ(alpha(w / 2 + 15, h / 2 - 10), 0);    // right of it
    if (::testing::Test::HasFailure()) CKwGLTestContext::SavePng("import-capture.png", bgra, w, h);
}

// A rig nested 2000 levels deep beside an ordinary model in one layer: the
// rig is drawn down to the tree's bound (its quad at level 101 shows, the
// one at level 1001 does not), the cut is logged once, and the other
// model is drawn as well.
TEST(Lumora3DSceneImport, AModelDeeperThanTheTreeBoundDrawsWithinItAndTheLayersOtherObjectToo)
{
    CTempFolder dir("scene-import-deep");
    // With one unit to the metre, a length of 1 in the rig is 100 centimetres, hence 100 HD pixels
    // in mode 2 and 10 pixels in the capture.
    std::string deep = ColladaText({.strMeter = "1"});
    const size_t nGeometry = deep.find("<instance_geometry");
    const size_t nGeometryEnd = deep.find("</instance_geometry>") + std::string("</instance_geometry>").size();
    // The geometry reference is copied out before the scene's contents are replaced, so that it
    // can be put back at chosen depths.
    const std::string strGeometry = deep.substr(nGeometry, nGeometryEnd - nGeometry);
    std::string chain;
    for (int i = 0; i < 2000; ++i) {
        chain += "<node id=\"d" + std::to_string(i) + "\" name=\"d" + std::to_string(i) + "\">";
        // Moves this node and those below it 4 units left, which is 40 capture pixels. The quad at
        // i = 99 is further up the chain and stays put, so the two can be told apart in the
        // picture.
        if (i == 999) chain += "<translate>-4 0 0</translate>";
        if (i == 99 || i == 999) chain += strGeometry;
    }
    for (int i = 0; i < 2000; ++i) chain += "</node>";
    const size_t nScene = deep.find("<visual_scene id=\"s\">") + std::string("<visual_scene id=\"s\">").size();
    // Replaces everything inside the visual scene, leaving the chain as its only content.
    deep.replace(nScene, deep.find("</visual_scene>") - nScene, chain);
    WriteText(dir.Path() / "rig.dae", deep);
    const std::string fbx = FbxText({}, 1, 2, 1, 100.0);
    ASSERT_FALSE(fbx.empty());
    WriteText(dir.Path() / "quad.fbx", fbx);

    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // Set up before the models are loaded or drawn, so the message is caught whichever step writes
    // it.
    CDebugLogCatch log("scene-import-deep-log");
    CLumora3DScene scene(1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    const int nLayer = scene.GetLayer(0);
    const int nRig = scene.AddObject(nLayer, u"Object_Plain_Import", u"rig");
    const int nQuad = scene.AddObject(nLayer, u"Object_Plain_Import", u"quad");
    ASSERT_EQ(scene.SetFilePath_ImportObject(nRig, Wide(dir.Path() / "rig.dae").c_str()), 1);
    ASSERT_EQ(scene.SetFilePath_ImportObject(nQuad, Wide(dir.Path() / "quad.fbx").c_str()), 1);
    for (int n : {nRig, nQuad}) ASSERT_EQ(scene.SetSizeAdjust_ImportObject(n, static_cast<VYR3D_ImportSizeAdjust>(2)), 1);
    // The quad's corner 600 HD pixels left of the centre and 300 down.
    ASSERT_EQ(scene.SetManualAdjust_ImportObject(nQuad, -600, -300, 0, 0, 0, 0), 1);
    const int w = 192, h = 108;     // a tenth of HD
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4, 0xCD);
    ASSERT_EQ(scene.DoCapture(bgra.data(), nullptr, w, h, 0, 0, -1, 0, 0), 1);
    const auto alpha = [&](int x, int y) { return bgra[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    EXPECT_GT(alpha(w / 2 + 5, h / 2 - 10), 0);     // the rig's quad at level 101
    // The same probe offset as above, shifted by the translation: 5 - 40 = -35. If the deep quad
    // were drawn, this pixel would be covered.
    EXPECT_EQ(alpha(w / 2 - 35, h / 2 - 10), 0);    // its quad at level 1001 is cut off
    // The corner lies 60 pixels left and 30 below the centre, so the quad spans -60 to -50 across
    // and +30 up to +10. The probe at (-55, +20) is its middle.
    EXPECT_GT(alpha(w / 2 - 55, h / 2 + 20), 0);    // the other model
    EXPECT_EQ(alpha(w / 2 - 20, h / 2 + 20), 0);    // nothing between
    EXPECT_EQ(log.Count("rig.dae\" is deeper than 256 levels"), 1) << log.Text();
    if (::testing::Test::HasFailure()) CKwGLTestContext::SavePng("import-deep-capture.png", bgra, w, h);
}
