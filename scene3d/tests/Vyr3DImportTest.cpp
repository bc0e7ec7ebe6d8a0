// The imported-model object on models the test writes: its values at
// creation, its replacement-texture table, the fit of a model into the
// scene, the fallback paths with their read errors, and two objects that
// share one pooled model.
#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

struct CRecorderOwner : CGetErrorRecoder {
    CErrorRecoder* GetErrorRecoder() override { return &recorder; }
    CErrorRecoder recorder;
};

// A scene root with its model pool and one layer to hold imported models.
struct CImportScene {
    CRecorderOwner owner;
    CColladaPool pool {&owner};         // outlives the root, as the scene object's does
    CVyr3DScene scene {0, 0, &owner};
    CVyr3DLayer* pLayer = nullptr;
    CImportScene()
    {
        scene.SetImportPool(&pool);
        pLayer = scene.GetLayer(0, 1, 1);
    }
    CVyr3D_Import* Add(int32_t nID)
    {
        return dynamic_cast<CVyr3D_Import*>(pLayer->CreateChild(u"Object_Plain_Import", nID));
    }
};

TextureSourceInfo Frames(int nKind, int nCount, int w, int h, int nBits)
{
    TextureSourceInfo info {};
    info.nDataKind = nKind;
    info.nCount = nCount;
    info.nWidth = w;
    info.nHeight = h;
    info.nBits = nBits;
    return info;
}

// A header that lives until the next few calls.
const TextureSourceInfo* Hdr(int nKind, int nCount, int w, int h, int nBits)
{
    static TextureSourceInfo ring[8];
    static int n = 0;
    TextureSourceInfo& r = ring[n++ % 8];
    r = Frames(nKind, nCount, w, h, nBits);
    return &r;
}

} // namespace

TEST(Vyr3DImport, FactoryMakesTheObjectWithItsCreationValues)
{
    std::unique_ptr<CVyr3DObject> p(CreateObjectByType(u"Object_Plain_Import", 7));
    auto* pImport = dynamic_cast<CVyr3D_Import*>(p.get());
    ASSERT_NE(pImport, nullptr);
    EXPECT_EQ(std::u16string(pImport->GetTypeName()), u"Object_Plain_Import");
    EXPECT_EQ(std::u16string(pImport->GetName()), u"インポートオブジェクト");
    EXPECT_EQ(pImport->GetID(), 7);
    EXPECT_EQ(pImport->mSizeAdjust, 1);
    EXPECT_EQ(pImport->mTransRevision, 1);
    EXPECT_EQ(pImport->mEnableImportLight, 1);
    EXPECT_EQ(pImport->mTransSort, 1);
    EXPECT_EQ(pImport->mMapEnvMode, 0);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(pImport->GetFitScale()[a], 1.0f);
        EXPECT_EQ(pImport->mAdjustSize_HD[a], 0.0f);
        EXPECT_EQ(pImport->mAdjustPosition_HD[a], 0.0f);
    }
    // Without a model nothing draws and textures name nothing.
    EXPECT_EQ(pImport->Draw(0, nullptr), 0);
    EXPECT_EQ(pImport->GetTextureId(0), 0u);
}

TEST(Vyr3DImport, TextureEntriesCopyReuseAndMeasureTheirData)
{
    CVyr3D_Import obj(1);
    // Mode 0 copies with four zero bytes after the data.
    const std::vector<uint8_t> pixels(2 * 2 * 4 * 2, 0xAB);
    ASSERT_EQ(obj.SetTextureEntry(3, Hdr(kTexKindFrames, 2, 2, 2, 32), pixels.data(), 0), 1);
    ASSERT_EQ(obj.GetTextureEntries().size(), 1u);
    const auto* pCopy = static_cast<const uint8_t*>(obj.GetTextureEntries()[0].pData);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, pixels.data());
    EXPECT_EQ(std::memcmp(pCopy, pixels.data(), pixels.size()), 0);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pCopy[pixels.size() + i], 0);

    // The same number reuses its entry; a name kind keeps its byte size in
    // the width.
    const char16_t szName[] = u"clip.avi";
    ASSERT_EQ(obj.SetTextureEntry(3, Hdr(kTexKindFile, 1, 0, 0, 32), szName, 0), 1);
    ASSERT_EQ(obj.GetTextureEntries().size(), 1u);
    EXPECT_EQ(obj.GetTextureEntries()[0].info.nWidth,
              static_cast<int32_t>(TextureSourceLength(Frames(kTexKindFile, 1, 0, 0, 32), szName)));

    // Kind 3 copies image by image; mode 1 keeps the caller's pointer.
    const std::vector<uint8_t> a(16, 1), b(16, 2);
    const void* images[2] = {a.data(), b.data()};
    ASSERT_EQ(obj.SetTextureEntry(4, Hdr(kTexKindFramePointers, 2, 2, 2, 32), images, 0), 1);
    const auto* ppCopied = static_cast<uint8_t* const*>(obj.GetTextureEntries()[1].pData);
    EXPECT_EQ(ppCopied[1][0], 2);
    EXPECT_NE(static_cast<const void*>(ppCopied[0]), static_cast<const void*>(a.data()));
    ASSERT_EQ(obj.SetTextureEntry(5, Hdr(kTexKindFrames, 1, 2, 2, 32), pixels.data(), 1), 1);
    EXPECT_EQ(obj.GetTextureEntries()[2].pData, pixels.data());
    // Another mode keeps no data.
    ASSERT_EQ(obj.SetTextureEntry(5, Hdr(kTexKindFrames, 1, 2, 2, 32), pixels.data(), 9), 1);
    EXPECT_EQ(obj.GetTextureEntries()[2].pData, nullptr);
}

TEST(Vyr3DImport, ModelIsFittedByModeAndSize)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-fit");
    // One unit of two metres: the quad is 200 centimetres wide, 400 high.
    CColladaQuad q;
    q.strMeter = "2";
    WriteText(dir.Path() / "wide.dae", ColladaText(q));
    struct Case {
        int nMode;
        float size[3];
        float fScale;
    } cases[] = {
        {3, {960, 0, 0}, 960 * kLm3dImportUnit / 200},
        {3, {0, 0, 0}, 1.0f},                                   // no size yet: unscaled
        {3, {960, 960, 0}, 960 * kLm3dImportUnit / 400},        // the smallest axis wins
        {5, {0, 800, 0}, 800 * kLm3dImportUnit / 800},          // twice the farther side
    };
    for (const Case& c : cases) {
        CImportScene s;
        CVyr3D_Import* p = s.Add(1);
        ASSERT_NE(p, nullptr);
        p->mFilePath = Wide(dir.Path() / "wide.dae").c_str();
        p->mSizeAdjust = c.nMode;
        std::memcpy(p->mAdjustSize_HD, c.size, sizeof c.size);
        ASSERT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
        ASSERT_NE(p->GetModel(), nullptr);
        EXPECT_NEAR(p->GetBoxMax()[0] - p->GetBoxMin()[0], 200.0f, 0.01f);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(p->GetFitScale()[a], c.fScale, 1e-5f) << c.nMode;
        DrawContext ctx {};
        EXPECT_EQ(p->Draw(0, &ctx), 1);
        EXPECT_EQ(p->DestroyMesh(), 1);
    }
}

TEST(Vyr3DImport, PathsFallBackAndEachFailedLoadIsRecorded)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-paths");
    WriteText(dir.Path() / "here.dae", ColladaText({}));
    {
        // Neither the path nor the kept one exists: the local one loads.
        CImportScene s;
        CVyr3D_Import* p = s.Add(1);
        p->mFilePath = Wide(dir.Path() / "gone" / "here.dae").c_str();
        p->mSecondPath = Wide(dir.Path() / "old" / "here.dae").c_str();
        p->mLocalPath = Wide(dir.Path() / "here.dae").c_str();
        ASSERT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
        EXPECT_NE(p->GetModel(), nullptr);
        EXPECT_EQ(s.owner.recorder.GetCount(), 1);      // the kept path's load
        p->DestroyMesh();
    }
    {
        CImportScene s;
        CVyr3D_Import* p = s.Add(1);
        p->mFilePath = Wide(dir.Path() / "a.dae").c_str();
        p->mSecondPath = Wide(dir.Path() / "b.dae").c_str();
        p->mLocalPath = Wide(dir.Path() / "c.dae").c_str();
        EXPECT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
        EXPECT_EQ(p->GetModel(), nullptr);
        EXPECT_EQ(p->Draw(0, nullptr), 0);
        ASSERT_EQ(s.owner.recorder.GetCount(), 2);
        char16_t szFunc[64] = {};
        s.owner.recorder.GetFunc(0, szFunc, 64);
        EXPECT_EQ(std::u16string(szFunc), u"CVyr3D_Import::MakeMesh");
        p->DestroyMesh();
    }
}

TEST(Vyr3DImport, DeletingOneUserKeepsTheSharedModelForTheOther)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-share");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    CImportScene s;
    CVyr3D_Import* pA = s.Add(1);
    CVyr3D_Import* pB = s.Add(2);
    const std::u16string path = Wide(dir.Path() / "m.dae");
    pA->mFilePath = pB->mFilePath = path.c_str();
    ASSERT_EQ(pA->MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_EQ(pB->MakeMesh(nullptr, 0, nullptr), 1);
    EXPECT_EQ(pA->GetModel(), pB->GetModel());
    EXPECT_EQ(s.pool.SlotForTest(1), nullptr);          // one slot
    EXPECT_EQ(s.pool.GetUseCount(path.c_str()), 2);
    pA->DestroyMesh();
    s.pLayer->DeleteChildAt(s.pLayer->IndexOfChild(pA));
    EXPECT_EQ(s.pool.GetUseCount(path.c_str()), 1);
    ASSERT_FALSE(pB->GetModel()->GetPath().IsEmpty());  // still loaded, no reload needed
    DrawContext ctx {};
    EXPECT_EQ(pB->Draw(0, &ctx), 1);
    pB->DestroyMesh();
}

TEST(Vyr3DImport, TextureBudgetAndMissingDataLimitThePreparation)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-budget");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    CImportScene s;
    CVyr3D_Import* p = s.Add(1);
    p->mFilePath = Wide(dir.Path() / "m.dae").c_str();
    const std::vector<uint8_t> pixels(4 * 4 * 4 * 3, 0x80);
    ASSERT_EQ(p->SetTextureEntry(0, Hdr(kTexKindFrames, 3, 4, 4, 32), pixels.data(), 0), 1);
    ASSERT_EQ(p->SetTextureEntry(1, Hdr(kTexKindFrames, 2, 4, 4, 32), nullptr, 0), 1);
    ASSERT_EQ(p->SetTextureEntry(2, Hdr(kTexKindFrames, 1, 4, 4, 32), pixels.data(), 0), 1);
    MakeMeshContext ctx;
    ctx.nTextureBudget = 10;    // below one 64-byte image
    ASSERT_EQ(p->MakeMesh(nullptr, 0, &ctx), 1);
    const auto& states = p->GetTextureStates();
    ASSERT_EQ(states.size(), 3u);
    ASSERT_EQ(states[0].names.size(), 3u);
    EXPECT_NE(states[0].names[0], 0u);
    EXPECT_EQ(states[0].names[1], 0u);
    EXPECT_EQ(states[0].names[2], 0u);
    // The entry with images and no data stops the preparation.
    EXPECT_FALSE(states[1].bPrepared);
    EXPECT_FALSE(states[2].bPrepared);
    p->SetTime(1.0f, 0);
    EXPECT_EQ(p->GetTextureId(0), 0u);
    p->SetTime(0.0f, 0);
    EXPECT_EQ(p->GetTextureId(0), states[0].names[0]);
    p->DestroyMesh();
}
