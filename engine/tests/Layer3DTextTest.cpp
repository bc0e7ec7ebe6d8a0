// 3D text, imported models and timer planes of a 3D layer, against the
// recording scene.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/CptDrawTimer.h"
#include "engine/primitives/CharDevice.h"
#include "engine/primitives/DrawChar.h"
#include "engine/primitives/DrawRuby.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "engine/tests/LogLines.h"
#include "engine/tests/MediaTestFiles.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/PlumoTimerCtrl.h"

// Gives the tests two things from inside a layer: the call that builds an object in a scene, and
// the layer's running count of build steps. It sits outside the unnamed namespace below, where the
// tests reach it through an alias.
struct CLayer3DTextTestAccess {
    static int Build(CLayer& l, CLumora3DCommon& s, CCptDrawObject* p, int nMotion = 0)
    {
        // The parent is the scene's layer 0, looked up anew on each call; the tests run
        // MakeNewScene on the recorder before they get here. The returned id is 0 when nothing was
        // built, so tests check it before using it as a key.
        return l.Create3DObject(&s, s.GetLayer(0), p, nMotion, 0);
    }
    static int Count(const CLayer& l) { return l.m_nObject3DCount; }
};

namespace {

struct CTestLayer : CLayer {
    // The same width and height fill both size pairs of the base constructor, so a test that
    // varies the layer size varies both together.
    CTestLayer(double w, double h) : CLayer(w, h, nullptr, u"", w, h) {}
};

using Access = CLayer3DTextTestAccess;

// Builds a text by typing it through the fixture, so characters are split as the engine splits
// them. bTexture asks for textured planes instead of polygon meshes, and the text line is switched
// off so that it adds no scene objects to the expected children.
std::unique_ptr<CCptDrawText> MakeText(const std::u16string& s, int bTexture)
{
    auto text = std::make_unique<CCptDrawText>();
    TypeText(*text, s);
    text->Set3DTexture(bTexture);
    text->Set3DTextLine(0);
    return text;
}

// Children of a scene object as "type name", in the order they were added.
std::vector<std::string> ChildrenOf(const CLumora3DRecorder& scene, int nParent)
{
    std::vector<std::string> out;
    for (const auto& [id, o] : scene.objects)
        if (o.nParent == nParent) out.push_back(o.strType + " " + o.strName);
    return out;
}

// Copies the raw parameter block recorded for an object back into its struct. A missing block or
// one of another size is reported as a failure without stopping the test, since a gtest ASSERT
// cannot be used in a function that returns a value.
VYR3D_PLAINSTRING_PARAM GlyphOf(const CLumora3DRecorder& scene, int nId)
{
    VYR3D_PLAINSTRING_PARAM glyph;
    // Filled with a non-zero pattern so that, when no block is found, the returned glyph cannot
    // pass for one holding zeros.
    std::memset(&glyph, 0xCC, sizeof glyph);
    const auto it = scene.builds.find(nId);
    if (it == scene.builds.end() || it->second.params.size() * 4 != sizeof glyph) {
        ADD_FAILURE() << "no glyph block for object " << nId;
        return glyph;
    }
    std::memcpy(&glyph, it->second.params.data(), sizeof glyph);
    return glyph;
}

// A FIXED holds a 16-bit fraction followed by a 16-bit whole part, so its bytes read as one
// little-endian 16.16 number: 1.0 gives 65536 and 1.5 gives 98304. Scaling and comparing can then
// be done on plain integers.
int32_t FixedBits(FIXED f)
{
    int32_t n;
    std::memcpy(&n, &f, sizeof n);
    return n;
}

class Layer3DText : public CptDrawTextFixture {};

TEST_F(Layer3DText, CharactersBecomePolygonsOrPlanesInOneGroup)
{
    const struct {
        const char* what;
        std::u16string text;
        int bTexture;
        std::vector<std::string> children;
    } cases[] = {
        {"a line feed makes nothing", u"A\nB", 0,
         {"Object_Plain_Mesh_Moji 文字[A]", "Object_Plain_Mesh_Moji 文字[B]"}},
        {"spaces are always textured", u" x\u3000", 0,
         {"Object_Plain_2DEffect 文字[ ]", "Object_Plain_Mesh_Moji 文字[x]", "Object_Plain_2DEffect 文字[\u3000]"}},
        {"a textured text", u"AB", 1, {"Object_Plain_2DEffect 文字[A]", "Object_Plain_2DEffect 文字[B]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayer layer(1920, 1080);
        CLumora3DRecorder scene;
        scene.MakeNewScene();
        auto text = MakeText(c.text, c.bTexture);
        // The count is compared as a difference around the build. For "A\nB" it must grow by 3:
        // the group, A and B, with no step for the line feed.
        const int nBefore = Access::Count(layer);
        const int nGroup = Access::Build(layer, scene, text.get());
        // Fatal, because the lookup with at() below would throw on an id of 0.
        ASSERT_NE(nGroup, 0);
        EXPECT_EQ(scene.objects.at(nGroup).strType, "Object_Plain_Group_GColor_MLine");
        // The build also writes the group's id back into the text, which is how later code finds
        // the text's object again.
        EXPECT_EQ(static_cast<int>(text->Get3DID()), nGroup);
        EXPECT_EQ(ChildrenOf(scene, nGroup), c.children);
        // The group and one step per character.
        EXPECT_EQ(Access::Count(layer) - nBefore, 1 + static_cast<int>(c.children.size()));
        // Only the group turns; characters get depth only.
        EXPECT_EQ(scene.With("SetObjectRotate").size(), 1u);
        EXPECT_EQ(scene.With("SetObjectPosZ").size(), 1 + c.children.size());
    }
}

TEST_F(Layer3DText, RubyIsAGroupAfterItsFirstBaseCharacter)
{
    CTestLayer layer(1920, 1080);
    CLumora3DRecorder scene;
    scene.MakeNewScene();
    auto text = MakeText(u"AB", 0);
    // Handed to the text by AddRuby and not deleted here. Start and end are zero-based character
    // positions, so 1 to 1 puts the ruby over B alone.
    auto* ruby = new CDrawRuby;
    ruby->SetStart(1);
    ruby->SetEnd(1);
    ASSERT_EQ(text->AddRuby(ruby, u"r"), 1);
    const int nGroup = Access::Build(layer, scene, text.get());
    const std::vector<std::string> children = ChildrenOf(scene, nGroup);
    // Fatal, because the three elements are indexed right below.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], "Object_Plain_Mesh_Moji 文字[A]");
    EXPECT_EQ(children[1], "Object_Plain_Mesh_Moji 文字[B]");
    // rfind with position 0 is a starts-with test; the part after the type, the group's name, is
    // left open.
    EXPECT_EQ(children[2].rfind("Object_Plain_Group_GColor_MLinePlus ", 0), 0u) << children[2];
    // The ruby's character is made after its group, so it is the last entry in the scene and its
    // parent is the ruby group.
    const int nRuby = std::prev(scene.objects.end())->second.nParent;
    EXPECT_EQ(ChildrenOf(scene, nRuby), std::vector<std::string>{"Object_Plain_Mesh_Moji 文字[r]"});
    // Five scene objects exist by now, but the count is 4: the text's group, A, B, and a single
    // step for the ruby, although that made both a group and a character.
    EXPECT_EQ(Access::Count(layer), 4);
}

TEST_F(Layer3DText, GlyphBlockCarriesCodeMatrixAndFont)
{
    // kx and ky are the expected matrix factors. A 1280 wide layer is scaled up by 1920 / 1280 =
    // 1.5, while a 3840 wide one keeps 1 and is not scaled down.
    const struct { double w, h; double kx, ky; } cases[] = {{1920, 1080, 1, 1}, {1280, 720, 1.5, 1.5}, {3840, 2160, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        CTestLayer layer(c.w, c.h);
        CLumora3DRecorder scene;
        scene.MakeNewScene();
        auto text = MakeText(u"A", 0);
        text->Set3DThick(10);
        const int nGroup = Access::Build(layer, scene, text.get());
        const int nChar = scene.IdNamed("文字[A]");
        ASSERT_NE(nChar, 0);
        ASSERT_EQ(scene.objects.at(nChar).nParent, nGroup);
        const VYR3D_OBJECT_BUILDINFO& info = scene.builds.at(nChar).info;
        EXPECT_EQ(info.nDataSize, 240);
        EXPECT_EQ(kw::Utf16ToUtf8(info.szBuildName), "Build_PlainString");
        EXPECT_EQ(info.nGlyphOutline, 1);
        EXPECT_EQ(info.nBevelSteps, 1);
        EXPECT_EQ(info.nCurveDivisions, 8);
        // Unlike the matrix, the depth follows the layer width in both directions: a thickness of
        // 10 gives 10 at 1920, 15 at 1280 and 5 at 3840.
        EXPECT_FLOAT_EQ(info.fDepth, static_cast<float>(10 * 1920 / c.w));

        const VYR3D_PLAINSTRING_PARAM glyph = GlyphOf(scene, nChar);
        EXPECT_EQ(glyph.nCode, uint32_t(u'A'));
        // 0 says that nCode is a character code; the cluster test below shows the value 1, where
        // nCode is a glyph index.
        EXPECT_EQ(glyph.nGlyphIndex, 0);
        CDrawChar* pChar = text->GetTextDrawChar(0);
        const MAT2 m = pChar->GetGlyphMatrix();
        // Guards the two comparisons below: with a zero matrix entry the first of them would hold
        // for any factor.
        EXPECT_NE(FixedBits(m.eM11), 0);
        // The scaled value is cut to an integer, not rounded, so the expectation has to cut in the
        // same way: 65537 * 1.5 = 98305.5 becomes 98305.
        EXPECT_EQ(FixedBits(glyph.mat.eM11), static_cast<int32_t>(FixedBits(m.eM11) * c.kx));
        EXPECT_EQ(FixedBits(glyph.mat.eM22), static_cast<int32_t>(FixedBits(m.eM22) * c.ky));
        const LOGFONTW lf = pChar->GetLogFont();
        // The font is compared byte for byte, so whatever follows the terminator in the face name
        // has to match as well.
        EXPECT_EQ(std::memcmp(&glyph.lf, &lf, sizeof lf), 0);
        // Fatal so that one wrong byte gives one message instead of a message for each byte left.
        for (uint8_t b : glyph.reserved) ASSERT_EQ(b, 0);
    }
}

// The display device, with the shaper's answer for clusters replaced.
struct CIndexDevice : CKWGdiCharDevice {
    WORD nIndex = 0;
    int nCalls = 0;
    // Counts the question and then gives the prepared answer; the comma operator makes nIndex the
    // returned value.
    WORD GetGlyphIndex(const CString&) override { return ++nCalls, nIndex; }
};

// The text is one emoji made of a surrogate pair. When the shaper gives a usable index, nCode
// carries it and the flag is 1. For 0xFFFF or 0 the block falls back to the first code unit,
// 0xD83D, with flag 0. An invisible character gives code 0 and the shaper is not asked.
TEST_F(Layer3DText, ClusterTakesTheShapersIndexOnlyWhenItIsOne)
{
    const struct { const char* what; WORD nShaper; int bVisible; uint32_t nCode; int32_t nFlag; int nCalls; } cases[] = {
        {"an index", 0x1234, 1, 0x1234, 1, 1},
        {"the shaper failed", 0xFFFF, 1, 0xD83D, 0, 1},
        {"no glyph", 0, 1, 0xD83D, 0, 1},
        {"an invisible character", 0x1234, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayer layer(1920, 1080);
        CLumora3DRecorder scene;
        scene.MakeNewScene();
        auto text = MakeText(u"\xD83D\xDE00", 0);
        // The two code units must have become one character, or GetTextDrawChar(0) would be half
        // of the pair.
        ASSERT_EQ(text->GetLength(), 1);
        // Runs before the device is exchanged, so nCalls covers what the build asks and nothing
        // from the text's own creation.
        text->Create();
        CIndexDevice device;
        device.nIndex = c.nShaper;
        CDrawChar* pChar = text->GetTextDrawChar(0);
        pChar->SetCharDevice(&device);
        pChar->SetVisibleFlag(c.bVisible);
        Access::Build(layer, scene, text.get());
        // The device is a local that dies before the text, so the character must give up its
        // pointer first.
        pChar->SetCharDevice(nullptr);
        // The object's name still holds the full character, here as its four UTF-8 bytes, even
        // where nCode has room for only one unit of it.
        const VYR3D_PLAINSTRING_PARAM glyph = GlyphOf(scene, scene.IdNamed("文字[\xF0\x9F\x98\x80]"));
        EXPECT_EQ(glyph.nCode, c.nCode);
        EXPECT_EQ(glyph.nGlyphIndex, c.nFlag);
        EXPECT_EQ(device.nCalls, c.nCalls);
    }
}

// ------------------------------------------------------------ models

struct CModelScene : CLumora3DRecorder {
    // The answer LoadCollada gives; 0 plays a model that cannot be loaded. nLoads counts how often
    // it was asked, which is how the tests see whether a build reads the model again.
    int nLoad = 1;
    std::vector<std::u16string> uris;
    struct ImportTexture {
        int nIndex;
        VYR3D_TEXTURE_HEADER header;
        MemReleaseMode nMode;
    };
    std::vector<ImportTexture> imports;
    int nLoads = 0;
    int LoadCollada(const char16_t*) override { return ++nLoads, nLoad; }
    int GetColladaTextureCount(const char16_t*) override { return static_cast<int>(uris.size()); }
    int GetColladaTextureUri(const char16_t*, int i, char16_t* psz, int n) override
    {
        // Cuts the name to n - 1 units so that the terminator still fits in the caller's buffer of
        // n. An index past the list throws from at().
        const std::u16string s = uris.at(static_cast<size_t>(i)).substr(0, static_cast<size_t>(n - 1));
        std::memcpy(psz, s.c_str(), (s.size() + 1) * 2);
        return 1;
    }
    int SetFilePath_ImportObject(int, const char16_t*) override { return 1; }
    int SetManualAdjust_ImportObject(int nId, float x, float y, float z, float sx, float sy, float sz) override
    {
        char sz2[160];
        std::snprintf(sz2, sizeof sz2, "SetManualAdjust_ImportObject(%d,%g,%g,%g,%g,%g,%g)", nId, x, y, z, sx, sy, sz);
        // Goes into the recorder's own call list, so that With() finds it like the calls the
        // recorder logs itself.
        calls.push_back(sz2);
        return 1;
    }
    int SetTexture_ImportObject(int, int i, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        imports.push_back({i, *h, m});
        // In this mode the pixel buffer belongs to the callee, so the fake has to free it; the
        // header was copied first and stays usable.
        if (m == MemReleaseMode_Free) Lumora3DCommonFree(p);
        return 1;
    }
};

class Layer3DImport : public CMediaFilesTest {};

// The model has two textures: one on disk and one that does not exist. The first build reads their
// names and sizes and gives each an assignment, and the brushes then decide which pictures reach
// the scene. The second build must work from those stored lists.
TEST_F(Layer3DImport, TexturesAreReadOnceAndBrushesGiveThePictures)
{
    std::filesystem::create_directories(std::filesystem::path(kw::MapPath(u"C:\\m\\model.dae")).parent_path());
    std::ofstream(kw::MapPath(u"C:\\m\\model.dae")) << "<COLLADA>two textures</COLLADA>";
    // The two pictures differ in size, so the header that reaches the scene tells which of them
    // was used: 4 x 3 is the model's own, 5 x 2 the face's.
    WriteImage(u"C:\\m\\tex\\a.png", 4, 3);
    WriteImage(u"C:\\pics\\face.png", 5, 2);

    CTestLayer layer(1920, 1080);
    CModelScene scene;
    scene.MakeNewScene();
    scene.uris = {u"tex/a.png", u"C:/elsewhere/b.png"};
    CCptDraw3D model;
    model.SetModelPath(u"C:\\m\\model.dae");
    model.SetCenterX(960 + 100);
    model.SetCenterY(540 - 50);
    model.SetScale(0.5);
    model.SetModelRotateZ(30);
    // Changes a copy of the face brush and sets it back, so fields not touched here keep the
    // model's defaults.
    _KWK_BRUSH face = model.GetFace();
    face.nKind = 1;
    std::u16string file = u"C:\\pics\\face.png";
    std::memcpy(face.szTextureFile, file.c_str(), (file.size() + 1) * 2);
    // Without a cache name the picture has to come from szTextureFile.
    face.szCashName[0] = 0;
    model.SetFace(&face);

    const int nId = Access::Build(layer, scene, &model);
    ASSERT_NE(nId, 0);
    EXPECT_EQ(scene.objects.at(nId).strType, "Object_Plain_Import");
    EXPECT_EQ(model.GetTextureRead(), 1);
    std::vector<std::string> names;
    for (const CString& s : model.GetTextureNames()) names.push_back(kw::Utf16ToUtf8(s.GetString()));
    // Names are stored relative to the model's folder C:\m, with backslashes; the absolute name
    // climbs one level to reach C:\elsewhere.
    EXPECT_EQ(names, (std::vector<std::string>{"tex\\a.png", "..\\elsewhere\\b.png"}));
    // The missing b.png keeps its place in the lists with size 0 x 0, so names, sizes and
    // assignments stay parallel.
    EXPECT_EQ(model.GetTextureWidths(), (std::vector<UINT>{4, 0}));
    EXPECT_EQ(model.GetTextureHeights(), (std::vector<UINT>{3, 0}));
    EXPECT_EQ(model.GetTextureAssigns(), (std::vector<UINT>{100, 101}));
    // The offset is measured from the layer's centre at (960, 540) with y turned upwards: 1060 -
    // 960 = 100 and 540 - 490 = 50. The scale is applied to the layer size, 1920 * 0.5 = 960 and
    // 1080 * 0.5 = 540, and depth takes the width's value.
    EXPECT_EQ(scene.With("SetManualAdjust_ImportObject"),
              std::vector<std::string>{"SetManualAdjust_ImportObject(" + std::to_string(nId) + ",100,50,0,960,540,960)"});
    EXPECT_EQ(scene.With("SetObjectRotate"), std::vector<std::string>{"SetObjectRotate(" + std::to_string(nId) + ",0,0,30)"});
    // Texture 0 takes the face picture; texture 1's decoration brush is no picture.
    ASSERT_EQ(scene.imports.size(), 1u);
    EXPECT_EQ(scene.imports[0].nIndex, 0);
    EXPECT_EQ(scene.imports[0].header.nWidth, 5);
    EXPECT_EQ(scene.imports[0].header.nHeight, 2);
    EXPECT_EQ(scene.imports[0].header.nBlend, 1);
    EXPECT_EQ(scene.imports[0].nMode, MemReleaseMode_Free);

    // A second build reuses the lists; an assignment past the last
    // decoration selects no brush.
    model.GetTextureAssigns() = {0, 113};
    // The recorder keeps adding to this list, so the entry of the first build has to go before the
    // second one is judged.
    scene.imports.clear();
    Access::Build(layer, scene, &model);
    EXPECT_EQ(scene.nLoads, 1);
    // Neither assignment leads to a picture: 113 for the reason above, and 0 for the first texture
    // does not select the face brush as 100 did.
    EXPECT_TRUE(scene.imports.empty());
}

TEST_F(Layer3DImport, AModelThatCannotBeLoadedIsLoggedAndNotAskedAgain)
{
    CTestLayer layer(1920, 1080);
    CModelScene scene;
    scene.MakeNewScene();
    scene.nLoad = 0;
    CCptDraw3D model;
    model.SetModelPath(u"C:\\m\\missing.dae");
    CLogLines log;
    // A failed load still gives an object, so the caller cannot tell the failure from the id.
    EXPECT_NE(Access::Build(layer, scene, &model), 0);
    Access::Build(layer, scene, &model);
    EXPECT_EQ(scene.nLoads, 1);
    // The mark is set after a failure too, which is what keeps the second build from loading and
    // logging again.
    EXPECT_EQ(model.GetTextureRead(), 1);
    EXPECT_EQ(log.lines, std::vector<std::u16string>{u"CLayer|Create3DObject_3D(インポート[missing.dae]) LoadCollada=FALSE|100"});
}

// A name below the folder gets ".\", one elsewhere on the drive climbs with "..\", and one on
// another drive has no relative form and stays absolute. A name that is already relative has its
// slashes turned and nothing else, and an empty one stays empty.
TEST(Layer3DImportNames, SlashesAndTheModelsFolder)
{
    const struct { const char16_t* name; const char16_t* folder; const char16_t* expected; } cases[] = {
        {u"D:/Caption/model/tex/a.png", u"D:\\Caption\\model", u".\\tex\\a.png"},
        {u"D:/Other/b.png", u"D:\\Caption\\model", u"..\\..\\Other\\b.png"},
        {u"E:/b.png", u"D:\\Caption\\model", u"E:\\b.png"},
        {u"tex/c.png", u"D:\\Caption\\model", u"tex\\c.png"},
        {u"", u"D:\\Caption\\model", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLayer::Import3DTextureName(c.name, c.folder), CString(c.expected)) << kw::Utf16ToUtf8(c.name);
}

// ------------------------------------------------------------ timers

TEST(Layer3DTimer, TimerPlaneIsNamedAfterItsOutputTimerWhichSwitchesTheTexture)
{
    for (int bMask : {0, 1}) {
        SCOPED_TRACE(bMask);
        CTestLayer layer(1920, 1080);
        ovrin::plumo::CTimerCtrl timers;
        ovrin::plumo::TIMER_DATA used{};
        // The name of the plane below carries this number plus one: 1 here gives "#Timer[2]#".
        used.nNumber = 1;
        timers.GetData(0)->SetData(&used);
        layer.SetTimerCtrl(&timers);
        CLumora3DRecorder scene;
        scene.MakeNewScene();
        std::unique_ptr<CCptDrawTimer> timer(new CCptDrawPixTimer);
        timer->Set3DMask(bMask);
        const int nId = Access::Build(layer, scene, timer.get());
        ASSERT_NE(nId, 0);
        EXPECT_EQ(scene.objects.at(nId).strName, "#Timer[2]#");
        // The mask changes the kind of object alone; name and texture are the same in both rounds.
        EXPECT_EQ(scene.objects.at(nId).strType, bMask ? "Object_Plain_Mesh_Figure_Rect" : "Object_Plain_2DEffect");
        // The timer's own four frames are the plane's only texture,
        // selected by the texture control of its number.
        ASSERT_EQ(scene.textures.size(), 1u);
        EXPECT_EQ(scene.textures[0].nId, nId);
        EXPECT_EQ(scene.textures[0].header.nCount, 4);
        EXPECT_EQ(scene.textures[0].header.nDataKind, 5);
    }
}

// ------------------------------------------------- the editor's pump

// A layer that says when it is freed.
struct CWatchedLayer : CLayer {
    explicit CWatchedLayer(bool* pFreed) : CLayer(64, 64, nullptr, u"", 64, 64), m_pFreed(pFreed) {}
    // Overrides the base destructor, so the flag is set even when the controller deletes the layer
    // through a CLayer pointer.
    ~CWatchedLayer() override { *m_pFreed = true; }
    bool* m_pFreed;
};

// The pump is a plain function without a context argument, so what it works on and what it sees is
// kept in static members. The test has to set them before each run of the edit.
struct PumpCase {
    static inline CLayerCtrl* pDoc = nullptr;
    static inline bool bFreed = false;
    static inline bool bFreedInPump = false;
    static inline bool bOtherFreed = false;
    static inline int nCalls = 0;
    // Handles a "delete layer" and then a "close" as the editor's window
    // would, while the motion edit of that very layer runs.
    static void DeleteAndClose()
    {
        ++nCalls;
        pDoc->DeleteLayer(0);
        pDoc->Destroy();
        delete pDoc;
        pDoc = nullptr;
        // Samples the flag while the edit is still on the stack. It must still be false here,
        // because DoMotionEditer is running on that layer and would go on in freed memory.
        bFreedInPump = bFreed;
    }
};

TEST(Layer3DMotionEdit, CloseAndDeleteDuringThePumpWaitForTheEditToReturn)
{
    CLumora3DRecorder scene;
    PumpCase::bFreed = PumpCase::bFreedInPump = false;
    PumpCase::nCalls = 0;
    // Deleted by the pump and not by the test, so it must come from new.
    PumpCase::pDoc = new CLayerCtrl;
    PumpCase::pDoc->Set3DCommon(&scene);
    auto* layer = new CWatchedLayer(&PumpCase::bFreed);
    PumpCase::pDoc->AddLayer(layer);
    PumpCase::pDoc->AddLayer(new CWatchedLayer(&PumpCase::bOtherFreed));
    CLayer::SetMessagePump(&PumpCase::DeleteAndClose);
    EXPECT_EQ(layer->DoMotionEditer(&scene, nullptr, u"caption"), 0);
    // The pump is static to CLayer and would otherwise stay in place for later tests.
    CLayer::SetMessagePump(nullptr);
    EXPECT_EQ(PumpCase::nCalls, 1);
    EXPECT_FALSE(PumpCase::bFreedInPump);
    // The edit has returned, so the postponed release has run and the layer pointer is dangling
    // from here on.
    EXPECT_TRUE(PumpCase::bFreed);
    EXPECT_TRUE(PumpCase::bOtherFreed);
    // Outside an edit a release runs at once.
    bool bRan = false;
    CLayer::RunAfterMotionEdit([](void* p) { *static_cast<bool*>(p) = true; }, &bRan);
    EXPECT_TRUE(bRan);
}

} // namespace
