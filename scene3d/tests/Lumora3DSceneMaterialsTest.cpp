/*
 * Builds small scenes through CLumora3DScene and checks which objects take materials, textures and
 * SDI pictures. Results are read back from the mesh parts, the draw objects and the roots, and the
 * last test reads them from GL textures as well. The material and texture tests share Fixture,
 * whose ids name one object of each sort, while the SDI tests make their own scene because they
 * depend on what happens before, between and after the making of roots. Setters answer 1 when they
 * took the value and 0 when they refused it, so most checks pair such an answer with a read-back.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

namespace {

// Fields not set here stay zero. The default of 2 x 2 at 32 bits describes 2 * 2 * 4 = 16 bytes,
// which is why the pixel arrays and blocks in the tests hold 16 bytes; change them together. Kinds
// whose data is a path are passed with a size of 0 x 0.
VYR3D_TEXTURE_HEADER Header(int nKind, int w = 2, int h = 2)
{
    VYR3D_TEXTURE_HEADER header {};
    header.nDataKind = nKind;
    header.nCount = 1;
    header.nWidth = w;
    header.nHeight = h;
    header.nBits = 32;
    header.nLoopCount = 1;
    return header;
}

// Red is the value the tests look for, read back as GetMaterial()[0]. Apart from alpha everything
// else is zero, so two materials differ in red alone.
VYR3D_MATERIAL_INFO Material(float fRed)
{
    VYR3D_MATERIAL_INFO material {};
    material.fDiffuse[0] = fRed;
    material.fDiffuse[3] = 1.0f;
    return material;
}

// A scene with one layer holding a character (five parts), a
// 2D effect and lines of four characters, plain and decorated.
struct Fixture {
    CLumora3DScene scene {1};
    int nLayer = 0, nMoji = 0, nEffect = 0, nLine = 0, nLinePlus = 0;

    Fixture()
    {
        scene.MakeNewScene();
        nLayer = scene.GetLayer(0);
        nMoji = scene.AddObject(nLayer, u"Object_Plain_Mesh_Moji", u"m");
        nEffect = scene.AddObject(nLayer, u"Object_Plain_2DEffect", u"e");
        nLine = scene.AddObject(nLayer, u"Object_Plain_Group_GColor_MLine", u"l");
        nLinePlus = scene.AddObject(nLayer, u"Object_Plain_Group_GColor_MLinePlus", u"p");
        // Both lines get the same four characters, so each yields 4 * 5 = 20 values in LineReds
        // and the same index arithmetic serves both.
        for (int nEach : {nLine, nLinePlus})
            for (int i = 0; i < 4; ++i) scene.AddObject(nEach, u"Object_Plain_Mesh_Moji", u"c");
    }
    // The cast gives null for an object that is not a mesh. Callers dereference the result
    // directly, so pass only ids of meshes.
    CVyr3DMesh* Mesh(int nId) { return dynamic_cast<CVyr3DMesh*>(scene.FindObject(nId)); }
    // The diffuse red of each part of each character of a line.
    std::vector<float> LineReds(int nId)
    {
        // The order is character first, then part: part p of character i lands at index i * 5 + p.
        // Part 3 of character 1, for example, is entry 8.
        std::vector<float> out;
        CVyr3DObject* pLine = scene.FindObject(nId);
        for (int i = 0; i < pLine->GetChildrenNum(); ++i) {
            auto* pMesh = dynamic_cast<CVyr3DMesh*>(pLine->GetChildObject(i));
            for (int nPart = 0; nPart < pMesh->GetMeshCount(); ++nPart)
                out.push_back(pMesh->GetMeshPart(nPart)->GetMaterial()[0]);
        }
        return out;
    }
    // The cast goes to the draw object rather than the mesh, so this works for the 2D effect too.
    // The id must belong to a draw object, since the cast's result is used unchecked.
    int TextureKind(int nId)
    {
        TextureSourceInfo info {};
        dynamic_cast<CVyr3DDrawObject*>(scene.FindObject(nId))->GetTextureInfo(&info);
        return info.nDataKind;
    }
};

using Picture = std::vector<uint8_t>;

// Four bytes per pixel give 16, 8 and 4 bytes for the three pictures. They differ in length as
// well as content, so one picture taken for another can never compare equal.
const Picture kSdiA = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};  // 2 x 2
const Picture kSdiB = {20, 21, 22, 255, 23, 24, 25, 255};                           // 2 x 1
const Picture kSdiC = {40, 41, 42, 43};                                             // 1 x 1

// The setter takes a non-const pointer, hence the cast. The pictures are const objects, so the
// setter may only read through it; writing would be undefined behaviour.
int GiveSdi(CLumora3DScene& scene, const Picture& picture, int w, int h)
{
    return scene.SetDepuryInputSDITexture(const_cast<uint8_t*>(picture.data()), w, h);
}

// Returns a copy, so a result stays valid after its root has changed or gone. A null root and a
// root without a picture both give an empty vector, which equals none of the three pictures.
Picture SdiOf(CVyr3DScene* pRoot)
{
    return pRoot && pRoot->GetBackgroundPicture() ? *pRoot->GetBackgroundPicture() : Picture {};
}

// What the root's drawing puts into an SDI entry left empty, read back
// from the GL texture.
Picture DrawnSdi(CVyr3DScene* pRoot, size_t nBytes)
{
    // The fresh context has no external texture in entry 0, which is what lets the root fill it
    // in. The caller must have a GL context current and must have run MakeMesh on the root.
    DrawContext context;
    context.nWidth = context.nHeight = 16;
    pRoot->Render(-1, &context);
    // Zero is not a texture name, so nothing was put into the entry. The empty result then fails
    // the comparison instead of reading some other texture.
    if (!context.anExternalTextures[0]) return {};
    // glGetTexImage is given no buffer size and writes the whole level, so nBytes must cover width
    // * height * 4 of the texture: 16 for kSdiA, 8 for kSdiB.
    Picture back(nBytes);
    glBindTexture(GL_TEXTURE_2D, context.anExternalTextures[0]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, back.data());
    // Unbound again so that a later draw or read does not find this texture still bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    return back;
}

} // namespace

TEST(Lumora3DSceneMaterials, MeshMaterialsGoToTheirPartsAndAllStopsWithoutParts)
{
    Fixture f;
    // Five parts are the ground for the loops below, which index parts 0 to 4 without checking for
    // null.
    ASSERT_EQ(f.Mesh(f.nMoji)->GetMeshCount(), 5);
    VYR3D_MATERIAL_INFO red = Material(0.5f);
    EXPECT_EQ(f.scene.SetMaterialInfo_All(f.nMoji, &red), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Mesh(f.nMoji)->GetMeshPart(i)->GetMaterial()[0], 0.5f) << i;

    using Setter = int (CLumora3DScene::*)(int, VYR3D_MATERIAL_INFO*);
    // The order is the part index: front 0, back 1, side 2, BebelF 3, BebelB 4. The loop uses the
    // position in this array as the argument of GetMeshPart, so entries can't be reordered on
    // their own.
    const Setter kParts[] = {&CLumora3DScene::SetMaterialInfo_Front, &CLumora3DScene::SetMaterialInfo_Back,
                             &CLumora3DScene::SetMaterialInfo_Side, &CLumora3DScene::SetMaterialInfo_BebelF,
                             &CLumora3DScene::SetMaterialInfo_BebelB};
    for (int nPart = 0; nPart < 5; ++nPart) {
        // Each part gets a red of its own, 0.1 for part 0, 0.2 for part 1 and so on, so a setter
        // that wrote to a neighbouring part would leave the wrong value here.
        VYR3D_MATERIAL_INFO one = Material(0.1f * static_cast<float>(nPart + 1));
        // The inner parentheses are required, because a call binds tighter than the member pointer
        // operator.
        EXPECT_EQ((f.scene.*kParts[nPart])(f.nMoji, &one), 1) << nPart;
        EXPECT_EQ(f.Mesh(f.nMoji)->GetMeshPart(nPart)->GetMaterial()[0], one.fDiffuse[0]) << nPart;
        EXPECT_EQ((f.scene.*kParts[nPart])(f.nMoji, nullptr), 0) << nPart;
        // Only meshes take materials.
        EXPECT_EQ((f.scene.*kParts[nPart])(f.nLine, &one), 0) << nPart;
    }
    // A plain mesh has no parts until it is built.
    const int nPlain = f.scene.AddObject(f.nLayer, u"Object_Plain_Mesh", u"p");
    // With no parts there is nothing to write to, so both the setter for all parts and the one for
    // a single part must answer 0 rather than report an empty success.
    ASSERT_EQ(f.Mesh(nPlain)->GetMeshCount(), 0);
    EXPECT_EQ(f.scene.SetMaterialInfo_All(nPlain, &red), 0);
    EXPECT_EQ(f.scene.SetMaterialInfo_Front(nPlain, &red), 0);
    EXPECT_EQ(f.scene.SetMaterialInfo_All(f.nEffect, &red), 0);
}

TEST(Lumora3DSceneMaterials, TexturesNeedDataUnlessTheSourceComesWithoutAndPartsAreForMeshesOnly)
{
    Fixture f;
    uint8_t pixels[16] = {};
    const struct {
        int nKind;
        bool bData;
        // Expected answers for the mesh and for the effect. Kinds 7 and 15 are taken without data,
        // 16 is not, and kTexKindFrames appears twice because only its data decides the answer.
        int nMesh, nEffect;
    } kCases[] = {
        {kTexKindFrames, false, 0, 0}, {kTexKindFile, false, 0, 0}, {kTexKindFrames, true, 1, 1},
        {7, false, 1, 1}, {15, false, 1, 1}, {16, false, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nKind);
        VYR3D_TEXTURE_HEADER header = Header(c.nKind);
        // Copy mode is needed throughout this test, since pixels is a local array that no object
        // may free.
        void* pData = c.bData ? pixels : nullptr;
        EXPECT_EQ(f.scene.SetTexture(f.nMoji, &header, pData, MemReleaseMode_Copy), c.nMesh);
        EXPECT_EQ(f.scene.SetTexture(f.nEffect, &header, pData, MemReleaseMode_Copy), c.nEffect);
        // The kind is read back only after an accepted call. The cases share one fixture, so after
        // a refusal the object may still hold the texture of an earlier case.
        if (c.nMesh) { EXPECT_EQ(f.TextureKind(f.nMoji), c.nKind); }
        if (c.nEffect) { EXPECT_EQ(f.TextureKind(f.nEffect), c.nKind); }
    }
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames);
    EXPECT_EQ(f.scene.SetTexture(f.nMoji, nullptr, pixels, MemReleaseMode_Copy), 0);
    EXPECT_EQ(f.scene.SetTexture(f.nLine, &header, pixels, MemReleaseMode_Copy), 0);

    using Setter = int (CLumora3DScene::*)(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode);
    const Setter kParts[] = {&CLumora3DScene::SetTexture_Front, &CLumora3DScene::SetTexture_Back,
                             &CLumora3DScene::SetTexture_Side, &CLumora3DScene::SetTexture_BebelF,
                             &CLumora3DScene::SetTexture_BebelB};
    for (int nPart = 0; nPart < 5; ++nPart) {
        SCOPED_TRACE(nPart);
        EXPECT_EQ((f.scene.*kParts[nPart])(f.nMoji, &header, pixels, MemReleaseMode_Copy), 1);
        EXPECT_EQ(f.Mesh(f.nMoji)->GetMeshPart(nPart)->GetTextureSource()->nDataKind, kTexKindFrames);
        EXPECT_EQ((f.scene.*kParts[nPart])(f.nEffect, &header, pixels, MemReleaseMode_Copy), 0);
        // Kind 7 without data was accepted above for the whole object, yet a single part refuses
        // it: the exception for sources without data does not extend to parts.
        VYR3D_TEXTURE_HEADER live = Header(7);
        EXPECT_EQ((f.scene.*kParts[nPart])(f.nMoji, &live, nullptr, MemReleaseMode_Copy), 0);
    }
    EXPECT_EQ(f.scene.SetEffectKindOne(f.nEffect, 1), 0);
    EXPECT_EQ(f.scene.SetEffectTextureOne(f.nMoji, &header, nullptr, MemReleaseMode_Copy), 0);
}

TEST(Lumora3DSceneMaterials, TextureMemoryGivenToTheObjectIsFreedByItOnce)
{
    // Under the sanitizers a second free or a leak of the block fails here.
    Fixture f;
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames);
    for (int i = 0; i < 2; ++i) {
        // With MemReleaseMode_Free the block passes to the object, so it has to come from the
        // library's own allocator and the test must not touch or free it after the call.
        void* pAdopted = Lumora3DCommonMalloc(16);
        std::memset(pAdopted, 9, 16);
        // The second pass puts a new block on the same part, so the first one has to be released
        // without the second being harmed.
        ASSERT_EQ(f.scene.SetTexture_Front(f.nMoji, &header, pAdopted, MemReleaseMode_Free), 1);
    }
    void* pEffectBlock = Lumora3DCommonMalloc(16);
    ASSERT_EQ(f.scene.SetTexture(f.nEffect, &header, pEffectBlock, MemReleaseMode_Free), 1);
    // Removing the scene explicitly, ahead of the fixture's destructor, makes the destructor run
    // over a scene whose blocks are already gone.
    EXPECT_EQ(f.scene.Remove3DScene(), 1);
}

TEST(Lumora3DSceneMaterials, LineMaterialsReachEveryCharacter)
{
    Fixture f;
    // Taken before any change, so the parts that must stay as they were can be compared with their
    // own earlier values.
    const std::vector<float> before = f.LineReds(f.nLine);
    ASSERT_EQ(before.size(), 20u);
    VYR3D_MATERIAL_INFO bevel = Material(0.25f);
    EXPECT_EQ(f.scene.SetMaterialInfo_MLine(f.nLine, 3, &bevel), 1);
    const std::vector<float> reds = f.LineReds(f.nLine);
    // Part 3 of every character means indices 3, 8, 13 and 18; the other sixteen must equal the
    // snapshot.
    for (size_t i = 0; i < reds.size(); ++i) EXPECT_EQ(reds[i], i % 5 == 3 ? 0.25f : before[i]) << i;

    VYR3D_MATERIAL_INFO all = Material(0.75f);
    // A part of -1 stands for all parts, so every one of the 20 entries changes.
    EXPECT_EQ(f.scene.SetMaterialInfo_MLine(f.nLine, -1, &all), 1);
    EXPECT_EQ(f.LineReds(f.nLine), std::vector<float>(20, 0.75f));
    // The wrappers, a decorated line taking them too.
    EXPECT_EQ(f.scene.SetMaterialInfo_MLine_All(f.nLinePlus, &all), 1);
    EXPECT_EQ(f.LineReds(f.nLinePlus), std::vector<float>(20, 0.75f));
    EXPECT_EQ(f.scene.SetMaterialInfo_MLine_BebelB(f.nLinePlus, &bevel), 1);
    // Index 19 is 3 * 5 + 4, the BebelB part of the last character, so the call went through the
    // whole line.
    EXPECT_EQ(f.LineReds(f.nLinePlus)[19], 0.25f);

    // A part that the characters lack fails; so does a mesh id.
    EXPECT_EQ(f.scene.SetMaterialInfo_MLine(f.nLine, 5, &all), 0);
    EXPECT_EQ(f.scene.SetMaterialInfo_MLine(f.nMoji, 0, &all), 0);
    EXPECT_EQ(f.scene.SetMaterialInfo_MLine(f.nLine, 0, nullptr), 0);

    uint8_t pixels[16] = {};
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames);
    EXPECT_EQ(f.scene.SetTexture_MLine_Side(f.nLine, &header, pixels, MemReleaseMode_Copy), 1);
    CVyr3DObject* pLine = f.scene.FindObject(f.nLine);
    for (int i = 0; i < 4; ++i) {
        // Part 2 is the side, matching the order of the setters in the first test.
        CMesh* pSide = dynamic_cast<CVyr3DMesh*>(pLine->GetChildObject(i))->GetMeshPart(2);
        EXPECT_EQ(pSide->GetTextureSource()->nDataKind, kTexKindFrames) << i;
    }
    EXPECT_EQ(f.scene.SetTexture_MLine(f.nLine, -1, &header, pixels, MemReleaseMode_Copy), 1);
    // With part -1 the texture is read from the character object itself rather than from one of
    // its parts. The last child is checked because it is the one reached last.
    EXPECT_EQ(f.TextureKind(pLine->GetChildObject(3)->GetID()), kTexKindFrames);
}

TEST(Lumora3DSceneMaterials, DecorationPartsBelongToDecoratedLinesOnly)
{
    Fixture f;
    uint8_t pixels[16] = {};
    VYR3D_TEXTURE_HEADER header = Header(kTexKindFrames);
    using Setter = int (CLumora3DScene::*)(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode);
    // All four setters share one signature and one set of rules, so a further decoration setter
    // only needs an entry here.
    const Setter kTextures[] = {&CLumora3DScene::SetEnvMapTexture, &CLumora3DScene::SetEdgeTexture,
                                &CLumora3DScene::SetLineMapTexture, &CLumora3DScene::SetEffectTexture};
    for (const Setter pSet : kTextures) {
        EXPECT_EQ((f.scene.*pSet)(f.nLinePlus, &header, pixels, MemReleaseMode_Copy), 1);
        // The refusals follow a successful call on the same line, so a texture already in place
        // does not make missing data or a missing header acceptable.
        EXPECT_EQ((f.scene.*pSet)(f.nLinePlus, &header, nullptr, MemReleaseMode_Copy), 0);
        EXPECT_EQ((f.scene.*pSet)(f.nLinePlus, nullptr, pixels, MemReleaseMode_Copy), 0);
        EXPECT_EQ((f.scene.*pSet)(f.nLine, &header, pixels, MemReleaseMode_Copy), 0);
    }
    EXPECT_EQ(f.scene.SetEdgeColor(f.nLinePlus, 0.1f, 0.2f, 0.3f, 0.4f), 1);
    EXPECT_EQ(f.scene.SetEdgeColor(f.nLine, 0.1f, 0.2f, 0.3f, 0.4f), 0);
    EXPECT_EQ(f.scene.SetEdgeColor(f.nMoji, 0.1f, 0.2f, 0.3f, 0.4f), 0);
    EXPECT_EQ(f.scene.SetEffectKind(f.nLine, 1), 0);
}

TEST(Lumora3DSceneMaterials, UsedFilesAreListedInTreeOrderAndNeverPastTheCountAnswered)
{
    Fixture f;
    // For this kind the data pointer carries a file name pattern instead of pixels. With a count
    // of 3 it expands to f000.png, f001.png and f002.png, numbered from zero. The string is not
    // const because SetTexture takes a plain void pointer.
    std::u16string pattern = u"f%03d.png";
    VYR3D_TEXTURE_HEADER sequence = Header(kTexKindPattern, 0, 0);
    sequence.nCount = 3;
    ASSERT_EQ(f.scene.SetTexture(f.nMoji, &sequence, pattern.data(), MemReleaseMode_Copy), 1);
    EXPECT_EQ(f.scene.SearchUseFilePath(), 1);
    // Asking for the number also fixes how many names GetUseFilePath may copy, so a caller can
    // size its buffers from this answer.
    ASSERT_EQ(f.scene.GetUseFilePathNum(), 3);
    // One spare buffer shows where the copy stopped.
    std::vector<std::array<char16_t, 260>> names(4);
    names[3][0] = u'#';
    // Views the vector's storage as rows of 260 characters. The pointer is used to the end of the
    // test, so names must not be resized after this.
    auto* pNames = reinterpret_cast<char16_t(*)[260]>(names.data());
    EXPECT_EQ(f.scene.GetUseFilePath(pNames), 3);
    EXPECT_EQ(std::u16string(names[0].data()), u"f000.png");
    EXPECT_EQ(std::u16string(names[2].data()), u"f002.png");
    EXPECT_EQ(names[3][0], u'#');

    // A second textured mesh after the count was taken: still three copied.
    std::u16string movie = u"C:\\clip.avi";
    VYR3D_TEXTURE_HEADER file = Header(kTexKindFile, 0, 0);
    const int nSecond = f.scene.AddObject(f.nLayer, u"Object_Plain_Mesh_Moji", u"n");
    ASSERT_EQ(f.scene.SetTexture(nSecond, &file, movie.data(), MemReleaseMode_Copy), 1);
    // The new search finds four files, but the last number answered is still 3, so the copy stops
    // there and the marker survives. Only the next GetUseFilePathNum raises the limit to 4.
    EXPECT_EQ(f.scene.SearchUseFilePath(), 1);
    EXPECT_EQ(f.scene.GetUseFilePath(pNames), 3);
    EXPECT_EQ(names[3][0], u'#');
    ASSERT_EQ(f.scene.GetUseFilePathNum(), 4);
    EXPECT_EQ(f.scene.GetUseFilePath(pNames), 4);
    // The movie comes last because its mesh was added to the layer last.
    EXPECT_EQ(std::u16string(names[3].data()), movie);

    // The lists are made again, not added to.
    EXPECT_EQ(f.scene.SearchUseFilePath(), 1);
    EXPECT_EQ(f.scene.GetUseFilePathNum(), 4);
    // Streaming reaches the textures of objects deep in the tree.
    EXPECT_EQ(f.scene.SetTexMemStreaming(1), 1);
    EXPECT_EQ(f.Mesh(nSecond)->GetTextureChannel().m_info.SingleTexture(), 1);
    EXPECT_EQ(f.scene.SetTexMemStreaming(0), 1);
    EXPECT_EQ(f.Mesh(nSecond)->GetTextureChannel().m_info.SingleTexture(), 0);

    // No MakeNewScene here: without a root every one of these calls answers 0, even with a valid
    // buffer.
    CLumora3DScene empty(1);
    EXPECT_EQ(empty.SearchUseFilePath(), 0);
    EXPECT_EQ(empty.GetUseFilePathNum(), 0);
    EXPECT_EQ(empty.GetUseFilePath(pNames), 0);
    EXPECT_EQ(empty.SetTexMemStreaming(1), 0);
}

TEST(Lumora3DSceneMaterials, TheSdiSubstituteIsRefusedBeyondItsBoundAndTheOldOneKept)
{
    CLumora3DScene scene(1);
    const uint8_t kPixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Without a scene the picture is kept for the roots made later.
    EXPECT_EQ(scene.SetDepuryInputSDITexture(const_cast<uint8_t*>(kPixels), 2, 2), 1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    // A separate copy of the accepted picture, so each refusal can be shown to leave it whole.
    const std::vector<uint8_t> kept(kPixels, kPixels + 16);
    EXPECT_EQ(scene.GetSdiPicture(), kept);
    // The sizes are checked before a byte is read.
    const struct {
        int w, h;
    } kRefused[] = {{16385, 1}, {1, 16385}, {0, 2}, {2, 0}, {-2, 2}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : kRefused) {
        EXPECT_EQ(scene.SetDepuryInputSDITexture(const_cast<uint8_t*>(kPixels), c.w, c.h), 0) << c.w << "x" << c.h;
        EXPECT_EQ(scene.GetSdiPicture(), kept);
    }
}

TEST(Lumora3DSceneMaterials, ANewSdiSubstituteReachesTheCurrentRootAndLaterOnesWhileOthersKeepTheirs)
{
    // Held by pointer so the scene object can be destroyed in mid-test while a root it made lives
    // on.
    auto pScene = std::make_unique<CLumora3DScene>(1);
    CLumora3DScene& scene = *pScene;
    ASSERT_EQ(GiveSdi(scene, kSdiA, 2, 2), 1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pFirst = scene.GetRoot();
    EXPECT_EQ(SdiOf(pFirst), kSdiA);
    // Stored: a new picture passes it by.
    ASSERT_EQ(scene.SwapCurrentScene(0), 1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pSecond = scene.GetRoot();
    EXPECT_EQ(SdiOf(pSecond), kSdiA);
    EXPECT_EQ(GiveSdi(scene, kSdiB, 2, 1), 1);
    EXPECT_EQ(SdiOf(pSecond), kSdiB);
    EXPECT_EQ(SdiOf(pFirst), kSdiA);

    // Layers moving either way leave each root its own picture.
    ASSERT_NE(scene.GetLayer(0), 0);
    EXPECT_EQ(scene.JoinLayersToStored(0, -1, 0, 1, 0), 0);
    EXPECT_EQ(scene.AttachScene_CurrentFromTemp(0, -1, 1, 1, 0), 0);
    EXPECT_EQ(SdiOf(pFirst), kSdiA);
    EXPECT_EQ(SdiOf(pSecond), kSdiB);

    // Swapped back, the first is current again with its own picture.
    ASSERT_EQ(scene.SwapCurrentScene(0), 1);
    ASSERT_EQ(scene.GetRoot(), pFirst);
    EXPECT_EQ(SdiOf(pFirst), kSdiA);
    EXPECT_EQ(SdiOf(scene.GetStoredScene(0)), kSdiB);

    // Handed out: the caller's root keeps its picture, also when given
    // back, and only a root made afterwards takes the new one.
    CVyr3DScene* pOut = scene.DetachScene();
    ASSERT_EQ(pOut, pFirst);
    EXPECT_EQ(GiveSdi(scene, kSdiC, 1, 1), 1);
    EXPECT_EQ(SdiOf(pOut), kSdiA);
    EXPECT_EQ(scene.AttachCurrentScene(pOut), 1);
    EXPECT_EQ(SdiOf(scene.GetRoot()), kSdiA);
    // Slot 1, because slot 0 still holds the second root. This empties the current place for the
    // root that is to take kSdiC.
    ASSERT_EQ(scene.SwapCurrentScene(1), 1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    EXPECT_EQ(SdiOf(scene.GetRoot()), kSdiC);

    // A root handed out outlives the object that gave it its picture.
    CVyr3DScene* pKept = scene.DetachScene();
    // The reference named scene dangles from here on. pKept was detached before, so it belongs to
    // the test, which deletes it below.
    pScene.reset();
    EXPECT_EQ(SdiOf(pKept), kSdiC);
    delete pKept;
}

TEST(Lumora3DSceneMaterials, TheSdiTextureEachSceneDrawsWithHoldsThatScenesPicture)
{
    // Declared before the scene, so it is destroyed after it and the scene's end still has a
    // context.
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    LoadGlExtensions();
    CLumora3DScene scene(1);
    ASSERT_EQ(GiveSdi(scene, kSdiA, 2, 2), 1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    ASSERT_EQ(scene.SwapCurrentScene(0), 1);
    ASSERT_EQ(GiveSdi(scene, kSdiB, 2, 1), 1);
    ASSERT_EQ(scene.MakeNewScene(), 1);
    CVyr3DScene* pStored = scene.GetStoredScene(0);
    CVyr3DScene* pCurrent = scene.GetRoot();
    // MakeMesh makes the GL resources, the SDI texture among them, so it has to run on each root
    // before DrawnSdi.
    for (CVyr3DScene* pRoot : {pStored, pCurrent}) ASSERT_EQ(pRoot->MakeMesh(nullptr, 1, nullptr), 1);
    EXPECT_EQ(DrawnSdi(pStored, kSdiA.size()), kSdiA);
    EXPECT_EQ(DrawnSdi(pCurrent, kSdiB.size()), kSdiB);

    // A picture given while the texture exists is made into one by the
    // next making of the scene's GL resources.
    ASSERT_EQ(GiveSdi(scene, kSdiC, 1, 1), 1);
    // The texture made from kSdiB is still there, so destroying and making the resources again is
    // what brings kSdiC into GL. The stored root is not rebuilt and must still give kSdiA.
    pCurrent->DestroyMesh();
    ASSERT_EQ(pCurrent->MakeMesh(nullptr, 1, nullptr), 1);
    EXPECT_EQ(DrawnSdi(pCurrent, kSdiC.size()), kSdiC);
    EXPECT_EQ(DrawnSdi(pStored, kSdiA.size()), kSdiA);

    // A root handed out keeps drawing its own picture.
    CVyr3DScene* pOut = scene.DetachScene();
    ASSERT_EQ(GiveSdi(scene, kSdiA, 2, 2), 1);
    // The rebuild is the real test here: the texture is made anew after kSdiA was given to the
    // scene, and must still come from the root's own kSdiC.
    pOut->DestroyMesh();
    ASSERT_EQ(pOut->MakeMesh(nullptr, 1, nullptr), 1);
    EXPECT_EQ(DrawnSdi(pOut, kSdiC.size()), kSdiC);
    // The GL resources go while the context is still current. pOut is then deleted here because it
    // was detached, while pStored remains the scene's.
    for (CVyr3DScene* pRoot : {pStored, pOut}) pRoot->DestroyMesh();
    delete pOut;
}
