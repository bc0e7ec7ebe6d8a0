// The imported-model object on models the test writes: its values at
// creation, its replacement-texture table, the fit of a model into the
// scene, the fallback paths with their read errors, and two objects that
// share one pooled model.
#include "scene3d/Lumora3DCommon/import/Vyr3DImport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/LibraryHooks.h"
#include "scene3d/Lumora3DCommon/import/ColladaPool.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DLayer.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dRecordBytes.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// The path's narrow string is taken as UTF-8 and converted to UTF-16, the form of the object's
// path fields.
std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

// Hands one recorder to both the pool and the scene root, so a test can read their errors in one
// place.
struct CRecorderOwner : CGetErrorRecoder {
    CErrorRecoder* GetErrorRecoder() override { return &recorder; }
    CErrorRecoder recorder;
};

// A scene root with its model pool and one layer to hold imported models.
struct CImportScene {
    // The members are built in this order and destroyed in reverse. The owner comes first because
    // the pool and the scene both take its address.
    CRecorderOwner owner;
    CColladaPool pool {&owner};         // outlives the root, as the scene object's does
    CVyr3DScene scene {0, 0, &owner};
    CVyr3DLayer* pLayer = nullptr;
    CImportScene()
    {
        // The type has to be registered before Add can create it by name, and the scene gets its
        // pool before an object asks for a model in MakeMesh.
        Lm3dRegisterImportObject();
        scene.SetImportPool(&pool);
        pLayer = scene.GetLayer(0, 1, 1);
    }
    // Gives null when the layer makes no child or one of another class. The child belongs to the
    // layer: tests call DestroyMesh on it but do not delete the pointer themselves.
    CVyr3D_Import* Add(int32_t nID)
    {
        return dynamic_cast<CVyr3D_Import*>(pLayer->CreateChild(u"Object_Plain_Import", nID));
    }
};

TextureSourceInfo Frames(int nKind, int nCount, int w, int h, int nBits)
{
    // Fields without a parameter, such as nLoopCount, stay zero; a test that needs one sets it
    // afterwards.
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
    // The returned header is one of eight static slots used in turn, so it stays unchanged through
    // the next seven calls and the eighth overwrites it. It can go straight into SetTextureEntry,
    // but a pointer to it is not for keeping.
    static TextureSourceInfo ring[8];
    static int n = 0;
    TextureSourceInfo& r = ring[n++ % 8];
    r = Frames(nKind, nCount, w, h, nBits);
    return &r;
}

std::string Saved(CEditorObject& object)
{
    CChunkCtrl stream;
    // A memory stream has no file and so no folder. The test of the local path therefore writes
    // these bytes to disk and opens them from there.
    stream.CreateMemory();
    EXPECT_EQ(object.SaveRecord(&stream), 1);
    return StreamBytes(stream);
}

// Loads into an object the caller already has, so values set beforehand can show what a load
// leaves alone. The type name is read first, which moves the stream on to the record; a type other
// than the import object gives 0 before anything is loaded.
int LoadInto(CEditorObject& object, const std::string& bytes, int nVersion = 8)
{
    CByteStream stream(bytes);
    CString strType;
    if (!object.ReadRecordType(stream.Get(), strType) || strType != u"Object_Plain_Import") return 0;
    return object.LoadRecord(stream.Get(), nVersion);
}

// Where the object's own block starts in its saved record: its length
// field, just before the model path.
size_t BlockAt(const std::string& bytes, const std::u16string& path)
{
    // The path is stored as UTF-16, two bytes a unit, so the search uses its raw bytes. The first
    // match counts, so the path must not turn up earlier in the record.
    const std::string needle(reinterpret_cast<const char*>(path.data()), path.size() * 2);
    const size_t n = bytes.find(needle);
    EXPECT_NE(n, std::string::npos);
    return n - 4;
}

// Overwrites four bytes in place, so the record keeps its size and the other offsets stay true.
void PutI32(std::string& bytes, size_t nAt, int32_t v) { std::memcpy(&bytes[nAt], &v, 4); }

// Offsets inside the block.
constexpr size_t kAtSizeAdjust = 4 + 1040;
// Offsets count from the block's length field, the position BlockAt returns. The size-adjust mode
// is at 4 + 1040 = 1044 and the texture count at 1044 + 1088 = 2132.
constexpr size_t kAtCount = kAtSizeAdjust + 4 + 12 + 12 + 1040 + 16 + 4;

} // namespace

TEST(Vyr3DImport, FactoryMakesTheObjectWithItsCreationValues)
{
    Lm3dRegisterImportObject();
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
    // The fit scale starts at 1 and not at 0 like the sizes, so an object that has not been fitted
    // is unscaled.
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
    // Two 2x2 images of 4 bytes a pixel are 32 bytes, so the zero bytes checked below are at 32 to
    // 35 of the copy.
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
    // The header's width is 0 here, so the width found in the entry afterwards was filled in by
    // the call.
    ASSERT_EQ(obj.SetTextureEntry(3, Hdr(kTexKindFile, 1, 0, 0, 32), szName, 0), 1);
    ASSERT_EQ(obj.GetTextureEntries().size(), 1u);
    EXPECT_EQ(obj.GetTextureEntries()[0].info.nWidth,
              static_cast<int32_t>(TextureSourceLength(Frames(kTexKindFile, 1, 0, 0, 32), szName)));

    // Kind 3 copies image by image; mode 1 keeps the caller's pointer.
    const std::vector<uint8_t> a(16, 1), b(16, 2);
    const void* images[2] = {a.data(), b.data()};
    // The copy has to reach through the pointer array: each image has its own 16 bytes, and the
    // second one's are all 2. Entries lie in order of first use and not by number, so number 4 is
    // at index 1 and number 5 at index 2.
    ASSERT_EQ(obj.SetTextureEntry(4, Hdr(kTexKindFramePointers, 2, 2, 2, 32), images, 0), 1);
    const auto* ppCopied = static_cast<uint8_t* const*>(obj.GetTextureEntries()[1].pData);
    EXPECT_EQ(ppCopied[1][0], 2);
    EXPECT_NE(static_cast<const void*>(ppCopied[0]), static_cast<const void*>(a.data()));
    // Mode 1 stores the pointer itself, so the caller's pixels must live as long as the entry
    // refers to them.
    ASSERT_EQ(obj.SetTextureEntry(5, Hdr(kTexKindFrames, 1, 2, 2, 32), pixels.data(), 1), 1);
    EXPECT_EQ(obj.GetTextureEntries()[2].pData, pixels.data());
    // Another mode keeps no data.
    ASSERT_EQ(obj.SetTextureEntry(5, Hdr(kTexKindFrames, 1, 2, 2, 32), pixels.data(), 9), 1);
    EXPECT_EQ(obj.GetTextureEntries()[2].pData, nullptr);
}

TEST(Vyr3DImport, ModelIsFittedByModeAndSize)
{
    // The context is made first and so destroyed last, after the scenes whose models are drawn
    // with it.
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-fit");
    // One unit of two metres: the quad is 200 centimetres wide, 400 high.
    CColladaQuad q;
    q.strMeter = "2";
    WriteText(dir.Path() / "wide.dae", ColladaText(q));
    // In mode 3 each size above 0 is divided by the model's extent on that axis, and the smallest
    // ratio makes the model fit: of 960 / 200 = 4.8 and 960 / 400 = 2.4 it takes 2.4. Mode 5
    // divides by twice the farther side, 2 * 400, so 800 gives 1. The ratio is multiplied by
    // kLm3dImportUnit, and an axis of size 0 takes no part.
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
        // Each case gets its own scene and pool, so no model or fit is carried over from the one
        // before.
        CImportScene s;
        CVyr3D_Import* p = s.Add(1);
        ASSERT_NE(p, nullptr);
        p->mFilePath = Wide(dir.Path() / "wide.dae").c_str();
        // Mode and size have to be set before MakeMesh, which works out the fit.
        p->mSizeAdjust = c.nMode;
        std::memcpy(p->mAdjustSize_HD, c.size, sizeof c.size);
        ASSERT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
        ASSERT_NE(p->GetModel(), nullptr);
        // The box is in centimetres and leaves the fit out: it is 200 wide in every case, whatever
        // the scale.
        EXPECT_NEAR(p->GetBoxMax()[0] - p->GetBoxMin()[0], 200.0f, 0.01f);
        // One factor goes to all three axes, so the model keeps its proportions even when a single
        // size is given.
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(p->GetFitScale()[a], c.fScale, 1e-5f) << c.nMode;
        DrawContext ctx {};
        EXPECT_EQ(p->Draw(0, &ctx), 1);
        EXPECT_EQ(p->DestroyMesh(), 1);
    }
}

TEST(Vyr3DImport, LengthIsTheLongerOfTheObjectAndTheModelAnimation)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-length");
    CColladaQuad q;
    q.bAnimated = true;     // two seconds
    WriteText(dir.Path() / "moving.dae", ColladaText(q));
    CImportScene s;
    CVyr3D_Import* p = s.Add(1);
    // Read before the model is loaded, while the length is still the object's own.
    const int32_t nOwn = p->GetLength();
    p->mFilePath = Wide(dir.Path() / "moving.dae").c_str();
    ASSERT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
    // Two seconds come out as 120 frames, 60 a second. Taking the maximum keeps the check right
    // whatever length a new object starts with.
    EXPECT_EQ(p->GetLength(), std::max(nOwn, 120));
    p->DestroyMesh();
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
        // A new scene brings an empty recorder, so the count below does not include the error from
        // the block above.
        CImportScene s;
        CVyr3D_Import* p = s.Add(1);
        p->mFilePath = Wide(dir.Path() / "a.dae").c_str();
        p->mSecondPath = Wide(dir.Path() / "b.dae").c_str();
        p->mLocalPath = Wide(dir.Path() / "c.dae").c_str();
        // A missing model is not a failure of MakeMesh: the result is still 1, and the null model
        // and the recorder are what tell of it. Code that needs the model has to check GetModel.
        EXPECT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
        EXPECT_EQ(p->GetModel(), nullptr);
        EXPECT_EQ(p->Draw(0, nullptr), 0);
        // Three missing paths leave two records: the first path is passed over without one, and
        // the kept and the local path add one each. In the block above the local load succeeded,
        // which left just the kept path's record.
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
    // Both objects name the same file. The pool counts its users by this path, so the second
    // MakeMesh raises the count to 2 and takes no new slot.
    pA->mFilePath = pB->mFilePath = path.c_str();
    ASSERT_EQ(pA->MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_EQ(pB->MakeMesh(nullptr, 0, nullptr), 1);
    EXPECT_EQ(pA->GetModel(), pB->GetModel());
    EXPECT_EQ(s.pool.SlotForTest(1), nullptr);          // one slot
    EXPECT_EQ(s.pool.GetUseCount(path.c_str()), 2);
    // The mesh is destroyed before its object is deleted, and the two steps together give up one
    // use, 2 - 1 = 1. After the delete pA dangles, so the count is asked for by path.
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
    // Three 4x4 images of 4 bytes a pixel: 64 bytes each, 192 in all.
    const std::vector<uint8_t> pixels(4 * 4 * 4 * 3, 0x80);
    ASSERT_EQ(p->SetTextureEntry(0, Hdr(kTexKindFrames, 3, 4, 4, 32), pixels.data(), 0), 1);
    // An entry without data is accepted here; its effect comes later, when MakeMesh prepares the
    // textures.
    ASSERT_EQ(p->SetTextureEntry(1, Hdr(kTexKindFrames, 2, 4, 4, 32), nullptr, 0), 1);
    // This entry has valid data and is left unprepared only because the one before it ends the
    // preparation.
    ASSERT_EQ(p->SetTextureEntry(2, Hdr(kTexKindFrames, 1, 4, 4, 32), pixels.data(), 0), 1);
    MakeMeshContext ctx;
    ctx.nTextureBudget = 10;    // below one 64-byte image
    ASSERT_EQ(p->MakeMesh(nullptr, 0, &ctx), 1);
    const auto& states = p->GetTextureStates();
    // There is a state for each entry, even for those the preparation did not reach, so entries
    // and states share their index.
    ASSERT_EQ(states.size(), 3u);
    ASSERT_EQ(states[0].names.size(), 3u);
    // The first image gets a texture although its 64 bytes exceed the budget of 10. The budget
    // holds back the images after it, whose names stay 0.
    EXPECT_NE(states[0].names[0], 0u);
    EXPECT_EQ(states[0].names[1], 0u);
    EXPECT_EQ(states[0].names[2], 0u);
    // The entry with images and no data stops the preparation.
    EXPECT_FALSE(states[1].bPrepared);
    EXPECT_FALSE(states[2].bPrepared);
    // Time 1 selects the second image, which has no texture. The answer is 0 and not the first
    // image's name, so there is no falling back to an earlier image.
    p->SetTime(1.0f, 0);
    EXPECT_EQ(p->GetTextureId(0), 0u);
    p->SetTime(0.0f, 0);
    EXPECT_EQ(p->GetTextureId(0), states[0].names[0]);
    p->DestroyMesh();
}

TEST(Vyr3DImport, BlockKeepsSettingsAndTexturesThroughASaveAndLoad)
{
    CVyr3D_Import obj(4);
    obj.mFilePath = u"/models/car.fbx";
    obj.mSecondPath = u"/old/car.fbx";
    obj.mSizeAdjust = 3;
    obj.mAdjustPosition_HD[1] = -12.5f;
    obj.mAdjustSize_HD[0] = 960.0f;
    // Two of the three flags are cleared while mEnableImportLight keeps its 1, so flags read back
    // in the wrong order would show.
    obj.mTransRevision = 0;
    obj.mTransSort = 0;
    obj.mMapEnvMode = 2;
    obj.mExtraValue = 77;
    // Two entries of three images each, every image its own colour.
    std::vector<std::vector<uint8_t>> images;
    // Image i is filled with 10 + i, so a byte read back names its image. Image i of entry e holds
    // 10 + e * 3 + i, and the last one 10 + 3 + 2 = 15.
    for (int i = 0; i < 6; ++i) images.emplace_back(2 * 2 * 4, static_cast<uint8_t>(10 + i));
    const void* first[3] = {images[0].data(), images[1].data(), images[2].data()};
    const void* second[3] = {images[3].data(), images[4].data(), images[5].data()};
    ASSERT_EQ(obj.SetTextureEntry(1, Hdr(kTexKindFramePointers, 3, 2, 2, 32), first, 0), 1);
    ASSERT_EQ(obj.SetTextureEntry(2, Hdr(kTexKindFramePointers, 3, 2, 2, 32), second, 0), 1);
    const char16_t szName[] = u"/tex/a.png";
    ASSERT_EQ(obj.SetTextureEntry(5, Hdr(kTexKindFile, 1, 0, 0, 32), szName, 0), 1);
    const std::string bytes = Saved(obj);

    CVyr3D_Import back(0);
    ASSERT_EQ(LoadInto(back, bytes), 1);
    EXPECT_EQ(back.mFilePath, obj.mFilePath);
    EXPECT_EQ(back.mSecondPath, obj.mSecondPath);
    EXPECT_EQ(back.mSizeAdjust, 3);
    EXPECT_EQ(back.mAdjustPosition_HD[1], -12.5f);
    EXPECT_EQ(back.mAdjustSize_HD[0], 960.0f);
    // A saved size of 0 comes back as 0. Only a block that ends before the sizes gives 1 instead,
    // as the test of short blocks shows.
    EXPECT_EQ(back.mAdjustSize_HD[1], 0.0f);
    EXPECT_EQ(back.mTransRevision, 0);
    EXPECT_EQ(back.mEnableImportLight, 1);
    EXPECT_EQ(back.mTransSort, 0);
    EXPECT_EQ(back.mMapEnvMode, 2);
    EXPECT_EQ(back.mExtraValue, 77);
    const auto& entries = back.GetTextureEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(entries[e].nNumber, e + 1);
        EXPECT_EQ(entries[e].nMode, 0);
        // For this kind the data is a table of image pointers. Addresses from the saving run would
        // mean nothing, so the load has to build a table of its own.
        const auto* const* pp = static_cast<const uint8_t* const*>(entries[e].pData);
        ASSERT_NE(pp, nullptr);
        // Index 15 is the last byte of a 16-byte image, so an image that was cut short would fail
        // here.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pp[i][15], 10 + e * 3 + i) << e << i;
    }
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(entries[2].pData)), szName);
    // What was read saves the same block again.
    const auto block = [](const std::string& b) {
        // The length counts its own four bytes, so a cut that starts at the length field takes
        // exactly the block. The rest of the record stays out of the comparison.
        const size_t n = BlockAt(b, u"/models/car.fbx");
        int32_t nLength = 0;
        std::memcpy(&nLength, &b[n], 4);
        return b.substr(n, static_cast<size_t>(nLength));
    };
    EXPECT_EQ(block(Saved(back)), block(bytes));
}

TEST(Vyr3DImport, ShortAndOversizedBlocksReadAsFarAsTheyHold)
{
    CVyr3D_Import obj(4);
    const std::u16string path = u"/models/short.fbx";
    obj.mFilePath = path.c_str();
    obj.mSizeAdjust = 5;
    const std::vector<uint8_t> pixels(16, 1);
    ASSERT_EQ(obj.SetTextureEntry(1, Hdr(kTexKindFrames, 1, 2, 2, 32), pixels.data(), 0), 1);
    const std::string bytes = Saved(obj);
    // Found once in the untouched record. The patches keep the record's size, so the position
    // holds for every patched copy.
    const size_t nBlock = BlockAt(bytes, path);

    // Each case overwrites one 32-bit field. The shortened block ends at 1044 + 4 = 1048, just
    // past the mode, and still loads with what it holds. The others give a count or a size that
    // the block cannot satisfy, and the load returns 0 with an empty texture list.
    struct Case {
        const char* pszName;
        size_t nAt;
        int32_t nValue;
        int nLoaded;
        size_t nTextures;
    } cases[] = {
        // An older writer's block that ends after the size-adjust mode.
        {"ends after mode", nBlock, static_cast<int32_t>(kAtSizeAdjust + 4), 1, 0},
        // A count the block cannot hold: short, nothing allocated for it.
        {"2^30 textures", nBlock + kAtCount, 1 << 30, 0, 0},
        {"negative count", nBlock + kAtCount, -1, 0, 0},
        // Data larger than what is left of the block.
        {"huge image", nBlock + kAtCount + 4 + 4 + 8, 1 << 20, 0, 0},
    };
    for (const Case& c : cases) {
        std::string patched = bytes;
        PutI32(patched, c.nAt, c.nValue);
        CVyr3D_Import back(0);
        back.mTransSort = 0;    // not in the block: left alone
        EXPECT_EQ(LoadInto(back, patched), c.nLoaded) << c.pszName;
        EXPECT_EQ(back.GetTextureEntries().size(), c.nTextures) << c.pszName;
        if (c.nLoaded) {
            EXPECT_EQ(back.mFilePath, CString(path.c_str()));
            EXPECT_EQ(back.mSizeAdjust, 5);
            // A new object has 1 here and the test set 0, so the 0 shows that the load does not
            // put the creation value back.
            EXPECT_EQ(back.mTransSort, 0) << c.pszName;
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(back.mAdjustPosition_HD[a], 0.0f);
                // A new object has 0 here, so the 1 is set by the load of the short block.
                EXPECT_EQ(back.mAdjustSize_HD[a], 1.0f);   // about one HD pixel
            }
        }
    }
}

TEST(Vyr3DImport, SceneFileFolderGivesTheLocalPath)
{
    CTempFolder dir("import-local");
    CVyr3D_Import obj(4);
    // The saved path is in Windows form, with backslashes. Only its last part, car.fbx, is joined
    // to the scene file's folder.
    obj.mFilePath = u"C:\\work\\models\\car.fbx";
    const std::string bytes = Saved(obj);
    const auto scene = dir.Path() / "scene.lm3";
    WriteText(scene, bytes);
    // The scene is opened from disk because the folder of the local path comes from the stream's
    // own file. No car.fbx is written there, so the local path is formed whether or not such a
    // file exists.
    CChunkCtrl stream;
    ASSERT_TRUE(stream.OpenFile(Wide(scene).c_str(), CFile::modeRead));
    CVyr3D_Import back(0);
    CString strType;
    ASSERT_TRUE(back.ReadRecordType(&stream, strType));
    ASSERT_EQ(back.LoadRecord(&stream, 8), 1);
    const CString strLocal(Wide(dir.Path() / "car.fbx").c_str());
    EXPECT_EQ(back.mLocalPath, strLocal);
    EXPECT_EQ(back.mSecondPath, strLocal);      // it was empty
}

TEST(Vyr3DImport, DumpOfANewObject)
{
    CVyr3D_Import obj(1);
    CString strOut;
    obj.DumpOwnInfo(strOut, CString(u"  "));
    const std::u16string text = strOut.str();
    // Each piece is searched for on its own, so the test fixes the wording, spacing and indent of
    // the lines but not the order of the pieces. The values are those of a new object.
    for (const char16_t* psz : {u"  mFilePath:\n  mSizeAdjust:1\n", u"  mAdjustPosition_HD x:0.000, y:0.000, z:0.000, \n",
                                u"  mAdjustSize_HD     x:0.000, y:0.000, z:0.000, \n", u"  mTransRevision:TRUE, \n",
                                u"  mEnableImportLight:TRUE, \n", u"  mTransSort:TRUE, \n", u"  mMapEnvMode:0, \n"})
        EXPECT_NE(text.find(psz), std::u16string::npos) << kw::Utf16ToUtf8(psz);
}

TEST(Vyr3DImport, NumberedSeriesStartsAtItsFirstFileAndStreams)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-series");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    // The series begins at 3 and the texture entry does not say so, which leaves it to MakeMesh to
    // find the first number that has a file.
    WriteTga(dir.Path() / "f003.tga", 4, 4, 255, 255);
    WriteTga(dir.Path() / "f004.tga", 4, 4, 255, 255);
    CImportScene s;
    CVyr3D_Import* p = s.Add(1);
    p->mFilePath = Wide(dir.Path() / "m.dae").c_str();
    const std::u16string pattern = Wide(dir.Path() / "f%03d.tga");
    TextureSourceInfo info = Frames(kTexKindPattern, 2, 0, 0, 32);
    info.nLoopCount = 1;
    ASSERT_EQ(p->SetTextureEntry(0, &info, pattern.c_str(), 0), 1);
    ASSERT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
    ASSERT_EQ(p->GetTextureStates().size(), 1u);
    EXPECT_EQ(p->GetTextureStates()[0].nFirstNumber, 3);
    ASSERT_NE(p->GetTextureStates()[0].pStream, nullptr);
    EXPECT_NE(p->GetTextureId(0), 0u);
    // The missing numbers 0 to 2 belong to the search for the first file and leave no error
    // record.
    EXPECT_EQ(s.owner.recorder.GetCount(), 0);
    p->RebuildFileList();
    EXPECT_EQ(p->GetFileCount(), 3);   // the model and the pattern for 0 and 1
    p->DestroyMesh();
}

TEST(Vyr3DImport, TextureCountersFollowTheObjectsTime)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("import-frames");
    WriteText(dir.Path() / "m.dae", ColladaText({}));
    const struct {
        int nFrameMode;
        int32_t nMovieAfterThree;   // a movie counter steps by whole frames of two while the mode is 0
    } cases[] = {{0, 2}, {1, 3}};
    for (const auto& c : cases) {
        CImportScene s;
        // After three advanced frames the movie counter is 2 in mode 0, the last multiple of two,
        // and 3 in mode 1. The counter of the image entry is 3 in both.
        s.scene.SetFrameMode(c.nFrameMode);
        CVyr3D_Import* p = s.Add(1);
        p->mFilePath = Wide(dir.Path() / "m.dae").c_str();
        const std::vector<uint8_t> pixels(2 * 2 * 4 * 2, 0x80);
        ASSERT_EQ(p->SetTextureEntry(0, Hdr(kTexKindFrames, 2, 2, 2, 32), pixels.data(), 0), 1);
        // The test writes no such movie, yet MakeMesh succeeds and the entry gets its counter like
        // the other one.
        ASSERT_EQ(p->SetTextureEntry(1, Hdr(kTexKindFile, 1, 0, 0, 32), u"/clips/a.avi", 0), 1);
        ASSERT_EQ(p->MakeMesh(nullptr, 0, nullptr), 1);
        p->SetPlayState(1, 0);
        p->AdvanceFrames(0, 3, 0, 1);
        EXPECT_EQ(p->GetTextureStates()[0].nFrame, 3) << c.nFrameMode;
        EXPECT_EQ(p->GetTextureStates()[1].nFrame, c.nMovieAfterThree) << c.nFrameMode;
        // The time is cut down to a whole frame, 7.9 to 7, and the counter is not wrapped at the
        // entry's two images.
        p->SetTime(7.9f, 0);
        EXPECT_EQ(p->GetTextureStates()[0].nFrame, 7);
        // The take frame sets the movie counter exactly as given: 5 stays odd even in mode 0,
        // where advancing moves by twos.
        p->SetTakeFrame(0, 5);
        EXPECT_EQ(p->GetTextureStates()[1].nFrame, 5);
        // A movie replacement shows nothing: the object has no movie control.
        EXPECT_EQ(p->GetTextureId(1), 0u);
        p->DestroyMesh();
    }
}
