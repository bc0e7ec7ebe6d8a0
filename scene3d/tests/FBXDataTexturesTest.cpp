// Model textures: each file looked for at its own name, below the model's
// folder by its relative name, and in the model's folder by its bare name;
// then loaded into GL textures with their alpha flag, a picture wider than
// GL takes uploaded reduced, and a file that does not load recorded once.
#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>

#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/import/ModelScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// Load takes UTF-16 names, so every path passes through here. Expected names are made the same
// way, which lets a recorded path be compared with one the test builds.
std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

// Stands for the object from which CFBXData gets its error recorder. The recorder is a member, so
// the owner has to outlive the data: each test declares the owner first and the data after it, and
// destruction then runs in the right order.
struct CRecorderOwner : CGetErrorRecoder {
    CErrorRecoder* GetErrorRecoder() override { return &recorder; }
    CErrorRecoder recorder;
};

// A full path the tests do not create. Its last part, wood.tga, is what the search by bare name
// has to find beside the model.
const std::string kOtherMachine = "C:/other/machine/tex/wood.tga";

} // namespace

class FBXDataTextures : public CPrivateLibraryFolderTest {};

TEST_F(FBXDataTextures, EachFileIsLookedForAtThreePlaces)
{
    // Holds just the file that is found by its absolute name. Each model lies in a folder of its
    // own, so a hit here cannot come from the relative or the bare name.
    CTempFolder dir("fbx-texture-places");
    const std::string abs = (dir.Path() / "abs" / "wood.tga").string();
    // A file beginning with "abs/" is made in the shared folder, another one in the model's
    // folder. found is the name the entry must hold even where no file exists: "none.tga" is not
    // made, yet the entry keeps the last place tried.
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
        // The picture must exist before Load, because the entry is read below without any further
        // call that could look for it. rfind from position 0 can match only at the start, so it is
        // a prefix test: "abs/wood.tga" passes, "sub/wood.tga" does not.
        if (!c.file.empty()) WriteTga(c.file.rfind("abs/", 0) == 0 ? dir.Path() / c.file : sub.Path() / c.file, 2, 2, 255, 255);
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(sub.Path() / c.model).c_str()), 1);
        // The texture counts even when its file is not found or its name is too long. Material
        // slots refer to textures by index, so the entry stays.
        ASSERT_EQ(data.GetTextureNum(), 1);
        const FBX_TEXTURE_ENTRY* e = data.GetTextureEntry(0);
        ASSERT_NE(e, nullptr);
        const std::filesystem::path base = c.file.rfind("abs/", 0) == 0 ? dir.Path() : sub.Path();
        // The name of 1100 letters plus ".tga" leaves an empty path, not a cut one. In the other
        // cases the full path is expected, made from the folder the picture belongs to.
        EXPECT_EQ(kw::Utf16ToUtf8(e->strFile.str()), c.found.empty() ? std::string() : (base / c.found).string());
        EXPECT_EQ(e->strUvSet.str(), c.uvSet);
        // A slot gives the index of its texture entry, or -1 for no texture. The specular slot and
        // material 1 both answer -1.
        EXPECT_EQ(data.GetMaterialTextureEntry(0, CLm3dModelScene::kSlotDiffuse), 0);
        EXPECT_EQ(data.GetMaterialTextureEntry(0, CLm3dModelScene::kSlotSpecular), -1);
        EXPECT_EQ(data.GetMaterialTextureEntry(1, CLm3dModelScene::kSlotDiffuse), -1);
        // The call takes no buffer size, so the buffer must be long enough for the path. With one
        // texture, index 0 gives 1 and index 1 gives 0.
        char16_t name[260];
        EXPECT_EQ(data.GetTextureFileName(0, name), 1);
        EXPECT_EQ(std::u16string(name), e->strFile.str());
        EXPECT_EQ(data.GetTextureFileName(1, name), 0);
        // Finding the file makes no GL texture. That is left to makeMesh_Texture, which is why
        // this test needs no GL context.
        EXPECT_EQ(e->nGlTexture, 0u);
    }
}

TEST_F(FBXDataTextures, GlTexturesWithTheirAlphaAndSize)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-texture-gl");
    GLint nMax = 0;
    // The limit is asked of the running context, so the third case is one pixel too wide on any
    // machine. At one row high its picture stays small.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMax);
    // a is the alpha of the picture, a0 that of its one odd pixel. The first two rows fix the
    // limit between them: a single pixel at 247 sets the alpha flag, while a picture with nothing
    // below 248 counts as opaque.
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
        // Needs a finished Load, which fills the entries, and a current GL context to make the
        // textures in.
        ASSERT_EQ(data.makeMesh_Texture(), 1);
        const FBX_TEXTURE_ENTRY* e = data.GetTextureEntry(0);
        ASSERT_NE(e, nullptr);
        // A reduced upload is no error: the third case too must leave the recorder empty.
        EXPECT_EQ(owner.recorder.GetCount(), 0);
        ASSERT_NE(e->nGlTexture, 0u);
        EXPECT_EQ(e->bAlpha, c.bAlpha);
        // The entry keeps the size of the picture in the file, nMax + 1 in the third case. The
        // reduced size is known to GL alone, so it is asked of level 0 below.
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
        // The texture is deleted while the context is still current. gl is declared before the
        // loop and so outlives every case.
        glDeleteTextures(1, &e->nGlTexture);
    }
}

TEST_F(FBXDataTextures, AFileThatDoesNotLoadIsRecordedOnceAndTheModelStillLoads)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-texture-missing");
    WriteText(dir.Path() / "m.dae", ColladaText({.strTexture = "C:/other/machine/tex/none.tga"}));
    CRecorderOwner owner;
    CFBXData data(&owner);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    // A texture that cannot be read does not fail the call: the result is still 1, and the failure
    // shows only in the recorder and in the entry's zero texture name.
    ASSERT_EQ(data.makeMesh_Texture(), 1);
    ASSERT_EQ(owner.recorder.GetCount(), 1);
    EXPECT_EQ(owner.recorder.GetType(0), CErrorRecoder::kTypeRead);
    char16_t text[1024];
    owner.recorder.GetFunc(0, text, 1024);
    EXPECT_EQ(std::u16string(text), u"CFBXData::makeMesh_Texture");
    owner.recorder.GetPath(0, text, 1024);
    // The recorded path is the last place looked in, the bare name in the model's folder, and not
    // the absolute name written in the model.
    EXPECT_EQ(std::u16string(text), Wide(dir.Path() / "none.tga"));
    EXPECT_EQ(data.GetTextureEntry(0)->nGlTexture, 0u);
    EXPECT_EQ(data.GetModelScene()->GetMeshCount(), 1);
}

namespace {
// The probe is a plain function pointer and can carry no state, so its count lives at file level.
// Being atomic, it also holds when decoding runs on another thread.
std::atomic<int> s_nDecodes {0};
// Called with 1 it counts one decode; a call with 0 adds nothing.
void CountDecodes(int bEnter) { s_nDecodes += bEnter; }
} // namespace

// A texture the model draws without says so, naming the model, the file
// and why; a picture declaring more than the bound is refused by its
// header before any of it is decoded, and a reduced upload is said too.
TEST_F(FBXDataTextures, MissingOversizedAndReducedTexturesAreLoggedAndOversizedOnesNeverDecoded)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // An 18-byte Targa header with width and height stored low byte first: 16384 becomes the bytes
    // 0 and 64. The 64 bytes after it are far too few for the picture, so only the header can tell
    // the size.
    const auto targaHeader = [](int w, int h) {
        std::string s(18, '\0');
        s[2] = 2;
        s[12] = char(w & 255); s[13] = char(w >> 8);
        s[14] = char(h & 255); s[15] = char(h >> 8);
        s[16] = 32;
        s[17] = 0x28;
        return s + std::string(64, '\x40');
    };
    // PNG stores its sizes high byte first: 20000 is 0x4E20 and becomes 00 00 4E 20. Literals with
    // zero bytes are given their length, since they would otherwise end at the first zero.
    const auto pngHeader = [](uint32_t w, uint32_t h) {
        std::string s = "\x89PNG\r\n\x1a\n";
        s += std::string("\0\0\0\x0dIHDR", 8);
        for (uint32_t v : {w, h})
            for (int k = 3; k >= 0; --k) s += char((v >> (8 * k)) & 255);
        return s + std::string("\x08\x06\0\0\0", 5) + std::string(64, '\0');
    };
    // The refused sizes count four bytes a pixel, rounded down: 20000 x 20000 x 4 bytes are 1525.9
    // MiB and are logged as 1525. With the limit at 16 each side is fitted by itself, so 64 x 32
    // becomes 16 x 16 and not 16 x 8. A missing file still reaches the probe, hence its true.
    const struct {
        const char* what;
        const char* name;
        std::string bytes;      // empty: the file is missing
        int nMaxTexture;        // the GL limit the fit works to (0: the context's)
        const char* line;       // what the texture's line says (null: no line)
        bool bDecoded;
    } cases[] = {
        {"missing", "none.tga", "", 0, "is missing", true},
        {"Targa declaring 16384 x 16384", "huge.tga", targaHeader(16384, 16384), 0,
         "is 16384 x 16384: 1024 MiB decoded, more than the 256 MiB allowed; not read", false},
        {"PNG declaring 20000 x 20000", "huge.png", pngHeader(20000, 20000), 0,
         "is 20000 x 20000: 1525 MiB decoded, more than the 256 MiB allowed; not read", false},
        {"larger than GL takes", "wide.tga", "", 16, "is 64 x 32: uploaded reduced to 16 x 16", true},
        {"within every bound", "wood.tga", "", 0, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder dir("fbx-texture-bounds");
        WriteText(dir.Path() / "m.dae", ColladaText({.strTexture = c.name}));
        if (!c.bytes.empty()) WriteText(dir.Path() / c.name, c.bytes);
        else if (std::string(c.name) == "wide.tga") WriteTga(dir.Path() / c.name, 64, 32, 255, 255);
        else if (std::string(c.name) == "wood.tga") WriteTga(dir.Path() / c.name, 4, 2, 255, 255);
        // The caps and the probe belong to no object and would outlast this case. Both are put
        // back right after the call under test, so the next case starts from the context's own
        // limits.
        Lm3dSetTextureCapsForTest(c.nMaxTexture, 1);
        CDebugLogCatch log("fbx-texture-bounds-log");
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
        // Cleared after Load, so the count covers makeMesh_Texture alone.
        s_nDecodes = 0;
        Lm3dSetImageLoadProbeForTest(&CountDecodes);
        EXPECT_EQ(data.makeMesh_Texture(), 1);
        Lm3dSetImageLoadProbeForTest(nullptr);
        Lm3dSetTextureCapsForTest(0, 0);
        EXPECT_EQ(s_nDecodes.load() > 0, c.bDecoded);
        const std::string strHead = "CFBXData: model \"" + (dir.Path() / "m.dae").string() + "\": texture \""
                                    + (dir.Path() / c.name).string() + "\" ";
        // The tagged lines are counted as well as the exact one. A second message about the same
        // texture, or any message for the picture within every bound, fails the case.
        EXPECT_EQ(log.Count("@ST@"), c.line ? 1 : 0) << log.Text();
        if (c.line) { EXPECT_EQ(log.Count(strHead + c.line), 1) << log.Text(); }
        // A missing or refused picture leaves the texture name at 0, so there is something to
        // delete only for the other two.
        if (const FBX_TEXTURE_ENTRY* e = data.GetTextureEntry(0); e && e->nGlTexture) glDeleteTextures(1, &e->nGlTexture);
    }
}

TEST_F(FBXDataTextures, PictureSizesComeFromTheHeadersOfEachKind)
{
    const auto be16 = [](int v) { return std::string {char(v >> 8), char(v & 255)}; };
    const auto le16 = [](int v) { return std::string {char(v & 255), char(v >> 8)}; };
    // Takes 64 bits and masks each half, so a negative height keeps its two's complement form:
    // -200 gives the halves 0xFF38 and 0xFFFF.
    const auto le32 = [&](int64_t v) { return le16(int(v & 0xFFFF)) + le16(int((v >> 16) & 0xFFFF)); };
    // The first segment is 16 bytes long, its own two length bytes included, so a reader must step
    // over it to reach the frame. There the height, 600, comes before the width, 800. The first 22
    // bytes end just after the frame's marker, which is where the second case cuts.
    const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + be16(16) + std::string(14, 'j') + "\xff\xc0" + be16(11)
                             + std::string(1, 8) + be16(600) + be16(800) + std::string("\x01\x01\x11\x00", 4);
    // The directory starts at byte 8 with two entries. The width is stored as a 16-bit value (type
    // 3) and the height as a 32-bit one (type 4), so both types have to be read.
    const std::string tiff = std::string("II*\0", 4) + le32(8) + le16(2) + le16(256) + le16(3) + le32(1) + le32(1000)
                             + le16(257) + le16(4) + le32(1) + le32(700) + le32(0);
    // Targa has no signature at its start, so bTarga tells the reader to expect one. A negative
    // BMP height means rows from the top and must come back as 200. DDS stores its height before
    // its width. A directory offset of 4000 in 8 bytes must give no size.
    const struct {
        const char* what;
        std::string bytes;
        bool bTarga;
        int w, h;       // 0: no size
    } cases[] = {
        {"JPEG frame after an APP0 segment", jpeg, false, 800, 600},
        {"JPEG cut before its frame", jpeg.substr(0, 22), false, 0, 0},
        {"GIF", "GIF89a" + le16(640) + le16(480) + std::string(4, '\0'), false, 640, 480},
        {"BMP, rows top-down", "BM" + std::string(12, '\0') + le32(40) + le32(300) + le32(-200) + std::string(8, '\0'), false,
         300, 200},
        {"DDS", "DDS " + le32(124) + le32(0) + le32(256) + le32(512), false, 512, 256},
        {"TIFF", tiff, false, 1000, 700},
        {"TIFF whose directory lies past the bytes", std::string("II*\0", 4) + le32(4000), false, 0, 0},
        {"Targa", std::string(12, '\0') + le16(4096) + le16(2048) + std::string(4, '\0'), true, 4096, 2048},
        {"Targa of no width", std::string(12, '\0') + le16(0) + le16(2048) + std::string(4, '\0'), true, 0, 0},
        {"nothing known", std::string(32, 'x'), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither expected size is -1, so an output the call leaves unset fails the comparison.
        int w = -1, h = -1;
        const bool bSized = Lm3dPictureSizeOfBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                                   c.bTarga, &w, &h);
        // A width of 0 in the table means the call must return false. The two outputs are not
        // checked then.
        EXPECT_EQ(bSized, c.w != 0);
        if (c.w) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}
