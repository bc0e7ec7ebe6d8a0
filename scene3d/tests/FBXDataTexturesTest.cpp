// Model textures: each file looked for at its own name, below the model's
// folder by its relative name, and in the model's folder by its bare name;
// then loaded into GL textures with their alpha flag, a picture wider than
// GL takes uploaded reduced, and a file that does not load recorded once.
#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

struct CRecorderOwner : CGetErrorRecoder {
    CErrorRecoder* GetErrorRecoder() override { return &recorder; }
    CErrorRecoder recorder;
};

const std::string kOtherMachine = "C:/other/machine/tex/wood.tga";

} // namespace

TEST(FBXDataTextures, EachFileIsLookedForAtThreePlaces)
{
    CTempFolder dir("fbx-texture-places");
    const std::string abs = (dir.Path() / "abs" / "wood.tga").string();
    const struct {
        const char* what;
        std::string model;              // file name
        std::string text;
        std::string file;               // made below the folder, empty: none
        std::string found;              // the entry's file below the folder, empty: empty path
        // COLLADA's UV sets come without names, and Assimp's binary dump,
        // through which every model arrives, keeps none of FBX's.
        std::u16string uvSet;
    } cases[] = {
        {"its own absolute name", "own.dae", ColladaText({.strTexture = abs}), "abs/wood.tga", "abs/wood.tga", u""},
        {"relative name below the model's folder", "rel.fbx",
         FbxText({.strTexture = kOtherMachine}, 1, 2, 1, 1.0,
                 {{"RelativeFilename: \"" + kOtherMachine + "\"", "RelativeFilename: \"sub\\wood.tga\""},
                  {"LayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"",
                   "LayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"UVMap\""}}),
         "sub/wood.tga", "sub/wood.tga", u""},
        {"bare name in the model's folder", "bare.dae", ColladaText({.strTexture = kOtherMachine}), "wood.tga", "wood.tga", u""},
        {"nowhere: the last place stays", "none.fbx",
         FbxText({.strTexture = "C:/other/machine/tex/none.tga"}, 1, 2, 1, 1.0,
                 {{"LayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"",
                   "LayerElementUV: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"UVMap\""}}),
         "", "none.tga", u""},
        {"a name too long to hold", "long.dae", ColladaText({.strTexture = std::string(1100, 'a') + ".tga"}), "", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder sub(std::string("fbx-texture-") + c.model);
        WriteText(sub.Path() / c.model, c.text);
        if (!c.file.empty()) WriteTga(c.file.rfind("abs/", 0) == 0 ? dir.Path() / c.file : sub.Path() / c.file, 2, 2, 255, 255);
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(sub.Path() / c.model).c_str()), 1);
        ASSERT_EQ(data.GetTextureNum(), 1);
        const FBX_TEXTURE_ENTRY* e = data.GetTextureEntry(0);
        ASSERT_NE(e, nullptr);
        const std::filesystem::path base = c.file.rfind("abs/", 0) == 0 ? dir.Path() : sub.Path();
        EXPECT_EQ(kw::Utf16ToUtf8(e->strFile.str()), c.found.empty() ? std::string() : (base / c.found).string());
        EXPECT_EQ(e->strUvSet.str(), c.uvSet);
        EXPECT_EQ(data.GetMaterialTextureEntry(0, CLm3dModelScene::kSlotDiffuse), 0);
        EXPECT_EQ(data.GetMaterialTextureEntry(0, CLm3dModelScene::kSlotSpecular), -1);
        EXPECT_EQ(data.GetMaterialTextureEntry(1, CLm3dModelScene::kSlotDiffuse), -1);
        char16_t name[260];
        EXPECT_EQ(data.GetTextureFileName(0, name), 1);
        EXPECT_EQ(std::u16string(name), e->strFile.str());
        EXPECT_EQ(data.GetTextureFileName(1, name), 0);
        EXPECT_EQ(e->nGlTexture, 0u);
    }
}

TEST(FBXDataTextures, GlTexturesWithTheirAlphaAndSize)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-texture-gl");
    GLint nMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMax);
    const struct {
        const char* what;
        int w, h;
        uint8_t a, a0;
        uint8_t bAlpha;
    } cases[] = {
        {"one pixel at 247", 3, 2, 255, 247, 1},
        {"every pixel 248 or more", 3, 2, 248, 255, 0},
        {"wider than GL takes", nMax + 1, 1, 255, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder sub("fbx-texture-gl-case");
        WriteText(sub.Path() / "m.dae", ColladaText({.strTexture = kOtherMachine}));
        WriteTga(sub.Path() / "wood.tga", c.w, c.h, c.a, c.a0);
        CRecorderOwner owner;
        CFBXData data(&owner);
        ASSERT_EQ(data.Load(Wide(sub.Path() / "m.dae").c_str()), 1);
        ASSERT_EQ(data.makeMesh_Texture(), 1);
        const FBX_TEXTURE_ENTRY* e = data.GetTextureEntry(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(owner.recorder.GetCount(), 0);
        ASSERT_NE(e->nGlTexture, 0u);
        EXPECT_EQ(e->bAlpha, c.bAlpha);
        EXPECT_EQ(e->nWidth, c.w);
        EXPECT_EQ(e->nHeight, c.h);
        EXPECT_EQ(e->nBytesPerPixel, 4);
        EXPECT_EQ(e->nIndex, 0);
        GLint nWidth = 0;
        glBindTexture(GL_TEXTURE_2D, e->nGlTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_GT(nWidth, 0);
        EXPECT_LE(nWidth, nMax);
        glDeleteTextures(1, &e->nGlTexture);
    }
}

TEST(FBXDataTextures, AFileThatDoesNotLoadIsRecordedOnceAndTheModelStillLoads)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-texture-missing");
    WriteText(dir.Path() / "m.dae", ColladaText({.strTexture = "C:/other/machine/tex/none.tga"}));
    CRecorderOwner owner;
    CFBXData data(&owner);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.makeMesh_Texture(), 1);
    ASSERT_EQ(owner.recorder.GetCount(), 1);
    EXPECT_EQ(owner.recorder.GetType(0), CErrorRecoder::kTypeRead);
    char16_t text[1024];
    owner.recorder.GetFunc(0, text, 1024);
    EXPECT_EQ(std::u16string(text), u"CFBXData::makeMesh_Texture");
    owner.recorder.GetPath(0, text, 1024);
    EXPECT_EQ(std::u16string(text), Wide(dir.Path() / "none.tga"));
    EXPECT_EQ(data.GetTextureEntry(0)->nGlTexture, 0u);
    EXPECT_EQ(data.GetModelScene()->GetMeshCount(), 1);
}
