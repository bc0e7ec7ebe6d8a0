// A 3D layer's scene against the recording scene interface: layer
// numbering, units and reduction, figures, groups and stencils, planes,
// materials, transitions, rendering and the scene file.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <string>

#include "engine/layers/Layer.h"
#include "engine/layers/Layer3DMaterial.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/tests/LogLines.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"

// Forwards to two CLayer members for the tests below, passing the recorder where the layer takes a
// scene pointer. Nothing is computed here, so a failure seen through these calls comes from the
// layer or the recorder.
struct CLayer3DTestAccess {
    static void GetSetMotionTexture(CLayer& layer, CLumora3DRecorder& scene, int nId, CCptDrawObject* p)
    {
        layer.GetSetMotionTexture(&scene, nId, p);
    }
    static void Get3DObjectsFb(CLayer& layer, CLumora3DRecorder& scene, CKWFrameBuffer* pTarget)
    {
        layer.Get3DObjectsFb(&scene, nullptr, pTarget);
    }
};

namespace {

// A layer whose canvas is w x h.
struct CTestLayer : CLayer {
    // Passes the canvas size as both size pairs of CLayer, so drawing units and canvas pixels
    // agree and the expected coordinates can be worked out from w and h alone.
    CTestLayer(double w, double h) : CLayer(w, h, nullptr, u"", w, h) {}
};

// Returns a raw pointer. The tests hand it to AddObject2 or AddGroup and never delete it
// afterwards; ObjectNames, which adds it to no layer, wraps it in a unique_ptr instead.
CCptDrawRect* MakeRect(double l, double t, double r, double b, const char16_t* pszTag = u"")
{
    auto* p = new CCptDrawRect;
    p->SetLeft(l);
    p->SetTop(t);
    p->SetRight(r);
    p->SetBottom(b);
    p->SetTagName(pszTag);
    p->Set3DTexture(0);   // a mesh with depth, not a flat plane
    return p;
}

// The tests use read mode 0 for a piece in front of the objects and 2 for one behind them, which
// decides the layer numbers checked in SceneLayerNumbering.
CCptDrawAnime* MakeAnime(int nReadMode, int bVisible)
{
    auto* p = new CCptDrawAnime;
    p->SetReadMode(nReadMode);
    p->SetVisible(bVisible);
    return p;
}

// The scene layer number an object named strName was added under.
int LayerOf(const CLumora3DRecorder& scene, const std::string& strName)
{
    // The recorder answers 0 for a name it does not hold, so 0 can never stand for a real object
    // here.
    const int nId = scene.IdNamed(strName);
    if (!nId) return -1;
    // An object records its parent's id, not a layer number, so the number is found by searching
    // the layer map for that id. An object whose parent is a group matches no layer and gives -1,
    // the same answer as an unknown name.
    for (const auto& [n, id] : scene.layers)
        if (id == scene.objects.at(nId).nParent) return n;
    return -1;
}

} // namespace

// Checks that canvases up to 1920 wide are scaled to 1920 units without reduction, while larger
// ones keep their own units and ask the library to reduce. The rectangle is 200 x 100 with its
// centre at (200, 150). Offsets run from the canvas centre with y upwards: on 1920 x 1080 that is
// 200 - 960 = -760 and 540 - 150 = 390; on 1280 x 720 it is (200 - 640) * 1.5 = -660 and (360 -
// 150) * 1.5 = 315.
TEST(Layer3D, CanvasWidthSetsReductionAndUnits)
{
    const struct { double w, h; int nReduce; float sx, sy, cx, cy; } cases[] = {
        {1280, 720, 0, 300, 150, -660, 315},     // every value times 1.5
        {1920, 1080, 0, 200, 100, -760, 390},
        {3840, 2160, 1, 200, 100, -1720, 930},   // the library reduces these two
        {7680, 4320, 2, 200, 100, -3640, 2010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        CTestLayer layer(c.w, c.h);
        auto* pRect = MakeRect(100, 100, 300, 200, u"r");
        pRect->SetRotationAngle(15);
        layer.AddObject2(pRect);
        CLumora3DRecorder scene;
        layer.Create3DScene(0, 0, &scene, nullptr);
        // Comparing the whole filtered list also proves that the mode is set exactly once per
        // build.
        EXPECT_EQ(scene.With("SetMoniterMode"), std::vector<std::string>{"SetMoniterMode(" + std::to_string(c.nReduce) + ")"});
        const int nId = scene.IdNamed("矩形[r]");
        // Fatal on purpose: with id 0 the builds.at call further down would throw instead of
        // reporting a plain failure.
        ASSERT_NE(nId, 0);
        EXPECT_EQ(scene.objects[nId].strType, "Object_Plain_Mesh_Figure_Rect");
        const auto& build = scene.builds.at(nId);
        EXPECT_EQ(build.params, (std::vector<float>{c.sx, c.sy, 15}));
        EXPECT_EQ(build.info.fOffsetX, c.cx);
        EXPECT_EQ(build.info.fOffsetY, c.cy);
        // Three floats of four bytes each: width, height and angle.
        EXPECT_EQ(build.info.nDataSize, 12);
        uint32_t nOption;
        // The option word is read as raw bytes at offset 156 of the block, so this check pins the
        // memory layout as well as the value. Moving or resizing a field in front of it breaks the
        // test.
        std::memcpy(&nOption, reinterpret_cast<const uint8_t*>(&build.info) + 156, 4);
        EXPECT_EQ(nOption, 0x00080001u);
        // The build writes the scene id back into the drawing object, which ties the two together
        // afterwards.
        EXPECT_EQ(pRect->Get3DID(), uint32_t(nId));
    }
}

// Objects are numbered downwards in the order they were added: with three of them the first gets 2
// and the last gets 0. A front piece takes the low number and shifts them all up by one; back
// pieces come after the highest object, here on 3.
TEST(Layer3D, SceneLayerNumbering)
{
    const struct { const char* what; int nFront; int nBack; int a, b, c, back; } cases[] = {
        {"no anime", 0, 0, 2, 1, 0, -1},
        // A hidden front piece still answers, so the objects move up one.
        {"hidden front piece", 1, 0, 3, 2, 1, -1},
        {"back pieces after the objects", 0, 2, 2, 1, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayer layer(1920, 1080);
        layer.AddObject2(MakeRect(0, 0, 10, 10, u"a"));
        layer.AddObject2(MakeRect(0, 0, 10, 10, u"b"));
        layer.AddObject2(MakeRect(0, 0, 10, 10, u"c"));
        for (int i = 0; i < c.nFront; ++i) layer.AddAnime(MakeAnime(0, 0));
        for (int i = 0; i < c.nBack; ++i) layer.AddAnime(MakeAnime(2, 1));
        CLumora3DRecorder scene;
        layer.Create3DScene(0, 0, &scene, nullptr);
        EXPECT_EQ(LayerOf(scene, "矩形[a]"), c.a);
        EXPECT_EQ(LayerOf(scene, "矩形[b]"), c.b);
        EXPECT_EQ(LayerOf(scene, "矩形[c]"), c.c);
        // A back value of -1 marks a case without back pieces, where the last layer asked for is
        // not checked.
        if (c.back >= 0) {
            // With two back pieces the last request is still for layer 3, the number right after
            // the three objects.
            EXPECT_EQ(scene.With("GetLayer").back(), "GetLayer(" + std::to_string(c.back) + ")");
        }
        EXPECT_EQ(scene.With("SetLayerGroupParallelProjection"), std::vector<std::string>{"SetLayerGroupParallelProjection(-1,0)"});
    }
}

// A hidden object is left out of the scene but still uses up its number. The first object
// therefore stays on 2 and the last on 0, with a gap at 1, so showing or hiding one does not
// renumber the others.
TEST(Layer3D, HiddenObjectsKeepTheirLayerNumbers)
{
    CTestLayer layer(1920, 1080);
    layer.AddObject2(MakeRect(0, 0, 10, 10, u"a"));
    auto* pHidden = MakeRect(0, 0, 10, 10, u"b");
    pHidden->SetVisible(0);
    layer.AddObject2(pHidden);
    layer.AddObject2(MakeRect(0, 0, 10, 10, u"c"));
    CLumora3DRecorder scene;
    layer.Create3DScene(0, 0, &scene, nullptr);
    EXPECT_EQ(LayerOf(scene, "矩形[a]"), 2);
    EXPECT_EQ(scene.IdNamed("矩形[b]"), 0);
    EXPECT_EQ(LayerOf(scene, "矩形[c]"), 0);
}

TEST(Layer3D, PerspectiveUpdateFollowsTheLastBuild)
{
    // Only a hidden front piece: the build puts the objects on layers 2 and
    // 1, and the perspective update must address those same layers.
    CTestLayer layer(1920, 1080);
    layer.Set3DScenePersMode(0);
    layer.Set3DScenePersCenterX(96);
    layer.Set3DScenePersCenterY(54);
    layer.AddObject2(MakeRect(0, 0, 10, 10, u"a"));
    layer.AddObject2(MakeRect(0, 0, 10, 10, u"b"));
    layer.AddAnime(MakeAnime(0, 0));
    CLumora3DRecorder scene;
    layer.Create3DScene(0, 0, &scene, nullptr);
    ASSERT_EQ(LayerOf(scene, "矩形[a]"), 2);
    // Drops the calls made by the build, so that the comparison below sees the update alone.
    scene.calls.clear();
    layer.Update3DPers(&scene);
    // The exact list also shows that layer 0, which the hidden front piece holds, gets no call,
    // and that the centre is passed on unscaled.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"SetLayerPersCenter(1,96,54)", "SetLayerPersCenter(2,96,54)"}));
}

// Frames count from 1 and fields from 0 with two to a frame, so the field is (frame - 1) * 2:
// frame 1 gives 0 and frame 30 gives 58. Zero and negative frames all become -1.
TEST(Layer3D, CaptureFieldOfAFrame)
{
    const struct { int nFrame, nField; } cases[] = {{0, -1}, {-5, -1}, {1, 0}, {30, 58}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFrame);
        CTestLayer layer(1920, 1080);
        CLumora3DRecorder scene;
        CKWFrameBuffer target;
        layer.Capture3DScene(&target, &scene, 64, 32, c.nFrame);
        layer.Capture3DSceneMag(&target, &scene, 64, 32, c.nFrame);
        const std::string f = std::to_string(c.nField);
        // The two captures differ by one argument, the 0.5 that the Mag version puts after the
        // size. The leading (nil) is a null pointer as the recorder prints it.
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"DoCapture((nil),64,32," + f + ",0,-1,1,4)",
                                                          "DoCaptureMag((nil),64,32,0.5," + f + ",0,-1,1,4)"}));
        // The target started out without a size, so these values show that the capture itself
        // sized it.
        EXPECT_EQ(target.GetWidth(), 64u);
        EXPECT_EQ(target.GetHeight(), 32u);
    }
}

TEST(Layer3D, ObjectsImageIsACapturedSceneAndALogLine)
{
    CTestLayer layer(1280, 720);
    // Frame 2 is field (2 - 1) * 2 = 2, the value expected in the DoCapture call below.
    layer.Set3DSceneCapFrame(2);
    layer.AddObject2(MakeRect(0, 0, 10, 10, u"a"));
    CLumora3DRecorder scene;
    CKWFrameBuffer target;
    CLogLines log;
    CLayer3DTestAccess::Get3DObjectsFb(layer, scene, &target);
    // The old scene must go before anything is built, and the capture must come last, once
    // everything is in place. Checking the first and last calls pins that order without fixing
    // what happens in between.
    EXPECT_EQ(scene.calls.front(), "Remove3DScene()");
    EXPECT_EQ(scene.calls.back(), "DoCapture((nil),1280,720,2,0,-1,1,4)");
    ASSERT_EQ(log.lines.size(), 1u);
    // The text between this prefix and the six-character ending is the elapsed time, which varies
    // from run to run, so only the two ends are compared.
    EXPECT_EQ(log.lines[0].rfind(u"CLayer|Get3DObjectsFb = ", 0), 0u);
    EXPECT_EQ(log.lines[0].substr(log.lines[0].size() - 6), u"ms|001");
}

// Update3DObject returns 1 when it could move every given object in place. If one of them is not a
// flat plane in its present state, it removes the whole scene and returns 0, which leaves the
// caller to build again.
TEST(Layer3D, UpdateMovesFlatPlanesAndClearsForAnythingElse)
{
    CTestLayer layer(1920, 1080);
    auto* pRect = MakeRect(100, 100, 300, 200, u"flat");
    // Unlike the depth meshes MakeRect sets up, both objects here are flat planes, the kind whose
    // bounding box can be moved without a rebuild.
    pRect->Set3DTexture(1);
    auto* pText = new CCptDrawText;
    pText->SetTagName(u"t");
    pText->Set3DTexture(1);
    pText->Set3DTextLine(1);
    layer.AddObject2(pRect);
    layer.AddObject2(pText);
    CLumora3DRecorder scene;
    layer.Create3DScene(0, 0, &scene, nullptr);
    ASSERT_NE(scene.IdNamed("矩形[flat]"), 0);
    ASSERT_EQ(scene.objects[scene.IdNamed("文字列[t]")].strType, "Object_Plain_2DEffect");

    // The counts below are totals since this point. Without the clear, calls from the build would
    // be mixed in with those of the updates.
    scene.calls.clear();
    std::vector<CCptDrawObject*> both = {pRect, pText}, rectOnly = {pRect};
    EXPECT_EQ(layer.Update3DObject(&scene, both), 1);
    EXPECT_EQ(scene.With("Set2DEffectBoundingBox").size(), 2u);
    EXPECT_TRUE(scene.With("Remove3DScene").empty());

    // A text whose line flag is off is built as characters, not as a plane.
    pText->Set3DTextLine(0);
    EXPECT_EQ(layer.Update3DObject(&scene, both), 0);
    // Exactly one removal in total: the successful update before it made none.
    EXPECT_EQ(scene.With("Remove3DScene").size(), 1u);
    EXPECT_EQ(layer.Update3DObject(&scene, rectOnly), 0);   // nothing left to find
}

// Transparent pixels take a colour blended from the nearest opaque ones, weighted towards the
// closer, while their alpha stays 0. This matters because texture scaling mixes neighbouring
// pixels. For px[1], red is 1 away and blue 2 away, so red counts 2/3 (255 * 2 / 3 = 170 = 0xAA)
// and blue 1/3 (85 = 0x55).
TEST(Layer3D, EdgeFillWeighsTheNearestColours)
{
    DWORD px[4] = {0xFFFF0000, 0x00000000, 0x00000000, 0xFF0000FF};
    CLayer::Filter_3DTex_Scale(px, 4, 1);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0x00AA0055u);   // two parts red, one part blue
    EXPECT_EQ(px[2], 0x005500AAu);
    EXPECT_EQ(px[3], 0xFF0000FFu);

    // Columns fill too, and a texture without opaque pixels stays as it is.
    DWORD col[3] = {0xFF00FF00, 0x00120000, 0x00000000};
    CLayer::Filter_3DTex_Scale(col, 1, 3);
    // The 0x12 that the transparent pixel held before is overwritten, not blended in. With one
    // opaque pixel in the column, both others take its full green.
    EXPECT_EQ(col[1], 0x0000FF00u);
    EXPECT_EQ(col[2], 0x0000FF00u);
    DWORD clear[2] = {0x00123456, 0};
    CLayer::Filter_3DTex_Scale(clear, 2, 1);
    EXPECT_EQ(clear[0], 0x00123456u);
}

TEST(Layer3D, NtscLimitLeavesAlpha)
{
    CTestLayer layer(1920, 1080);
    layer.Set3DTex_Ntsc(255, 0, 100, 0);
    BYTE px[8] = {255, 255, 255, 7, 10, 20, 30, 9};   // B, G, R, A
    // The count is in pixels, not bytes: two pixels of four bytes each.
    layer.Filter_3DTex_Ntsc(px, 2);
    EXPECT_EQ(px[3], 7);
    EXPECT_EQ(px[7], 9);
    // A dark pixel is already within the limits and keeps its colour. What the white pixel turns
    // into is not checked.
    EXPECT_EQ(px[4], 10);
}

// Gives each test a directory of its own and points XDG_CACHE_HOME inside it, so temporary files
// can be counted without touching the user's cache. The variable belongs to the whole process and
// must be put back afterwards.
class Layer3DFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string and sz
        // holds the real path afterwards.
        std::string sz = ::testing::TempDir() + "layer3dXXXXXX";
        ASSERT_NE(mkdtemp(sz.data()), nullptr);
        m_strRoot = sz;
        const char* psz = std::getenv("XDG_CACHE_HOME");
        // Kept apart from the saved text because an unset variable and an empty one must be
        // restored differently.
        m_bHadCache = psz != nullptr;
        // Copied before setenv runs, since the pointer from getenv may no longer be valid after
        // that.
        if (psz) m_strOldCache = psz;
        setenv("XDG_CACHE_HOME", (m_strRoot + "/cache").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_bHadCache) setenv("XDG_CACHE_HOME", m_strOldCache.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        std::system(("rm -rf '" + m_strRoot + "'").c_str());
    }
    // Counts the entries left in the cache folder. Names starting with a dot are skipped, which
    // leaves out "." and "..", and a folder that does not exist counts as 0.
    int TempFiles() const
    {
        int n = 0;
        if (DIR* d = opendir((m_strRoot + "/cache/OVRIN/CptBoard").c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') ++n;
            closedir(d);
        }
        return n;
    }
    std::string m_strRoot, m_strOldCache;
    bool m_bHadCache = false;
};

// The scene is first saved to a temporary file, then copied to the target, and the temporary file
// is deleted. It must be gone after a failed save or copy too, and a failure must leave no file at
// the target.
TEST_F(Layer3DFiles, SaveThroughTheTemporaryFile)
{
    CTestLayer layer(1920, 1080);
    CLumora3DRecorder scene;
    const std::u16string strTarget = kw::Utf8ToUtf16(m_strRoot + "/out.lm3d");
    {
        CLogLines log;
        EXPECT_EQ(layer.SaveVyr3DFile(strTarget.c_str(), &scene, true), 1);
        ASSERT_EQ(scene.With("Save3DScene").size(), 1u);
        const std::string strSave = scene.With("Save3DScene")[0];
        // Cuts the path out of the recorded call: "Save3DScene(" is 12 characters, and the closing
        // bracket makes 13. The temporary name is not known beforehand, so the expected log lines
        // are built from it.
        const std::u16string t = kw::Utf8ToUtf16(strSave.substr(12, strSave.size() - 13));
        EXPECT_EQ(log.lines, (std::vector<std::u16string>{u"LAYER|テンポラリに保存(" + t + u")|000",
                                                           u"LAYER|テンポラリからコピー(" + strTarget + u")|000",
                                                           u"LAYER|テンポラリファイル削除(" + t + u")|000",
                                                           u"LAYER|完了(" + strTarget + u")|000"}));
    }
    EXPECT_EQ(access((m_strRoot + "/out.lm3d").c_str(), F_OK), 0);
    EXPECT_EQ(TempFiles(), 0);

    // The copy fails because the folder "missing" does not exist; the save fails because the
    // recorder is told to return 0.
    const struct { const char* what; int nSave; std::string strTarget; } failures[] = {
        {"copy fails", 1, m_strRoot + "/missing/out.lm3d"},
        {"save fails", 0, m_strRoot + "/out2.lm3d"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        scene.nSaveResult = f.nSave;
        EXPECT_EQ(layer.SaveVyr3DFile(kw::Utf8ToUtf16(f.strTarget).c_str(), &scene, true), 0);
        EXPECT_EQ(TempFiles(), 0);
        EXPECT_NE(access(f.strTarget.c_str(), F_OK), 0);
    }
}

TEST_F(Layer3DFiles, TemporaryFilesAreUniqueAndNeedACacheFolder)
{
    CTestLayer layer(1920, 1080);
    CLumora3DRecorder scene;
    const std::u16string strTarget = kw::Utf8ToUtf16(m_strRoot + "/out.lm3d");
    layer.SaveVyr3DFile(strTarget.c_str(), &scene, true);
    layer.SaveVyr3DFile(strTarget.c_str(), &scene, true);
    const auto saves = scene.With("Save3DScene");
    ASSERT_EQ(saves.size(), 2u);
    // Both saves go to the same target, so the difference must come from the temporary name
    // itself.
    EXPECT_NE(saves[0], saves[1]);
    EXPECT_NE(saves[0].find("/cache/OVRIN/CptBoard/temp."), std::string::npos);

    // A relative XDG_CACHE_HOME is not accepted as a cache folder, and with HOME unset as well
    // there is nothing to fall back on. The save must then fail before the scene is asked to write
    // anything.
    setenv("XDG_CACHE_HOME", "relative/not/allowed", 1);
    const char* pszHome = std::getenv("HOME");
    // The text is copied before unsetenv, which may invalidate the pointer. Afterwards pszHome
    // serves only to tell whether HOME was set.
    const std::string strHome = pszHome ? pszHome : "";
    unsetenv("HOME");
    scene.calls.clear();
    EXPECT_EQ(layer.SaveVyr3DFile(strTarget.c_str(), &scene, true), 0);
    EXPECT_TRUE(scene.With("Save3DScene").empty());
    if (pszHome) setenv("HOME", strHome.c_str(), 1);
}

// Each figure has too few points, or a point count that does not suit its open or closed state.
// The builder must then return id 0 and add no object, not even an empty one.
TEST(Layer3D, FiguresWithoutAShapeBuildNothing)
{
    auto Poly = [](CCptDrawPoly* p, int n, int bClosed) {
        // The points zigzag (0,0), (10,5), (20,0), (30,5), so no two coincide and the refusal does
        // not come from duplicates.
        for (int i = 0; i < n; ++i) p->Add({10.0 * i, 5.0 * (i % 2)});
        p->SetOption1(bClosed);
        p->SetTagName(u"p");
        p->Set3DTexture(0);
        return p;
    };
    CCptDrawObject* cases[] = {
        Poly(new CCptDrawPolyline, 1, 0),
        Poly(new CCptDrawPolygon, 2, 0),
        Poly(new CCptDrawBezierCurve, 4, 0),
        Poly(new CCptDrawSplineCurve, 4, 1),
    };
    for (CCptDrawObject* p : cases) {
        SCOPED_TRACE(p->GetType());
        CTestLayer layer(1920, 1080);
        layer.AddObject2(p);
        CLumora3DRecorder scene;
        EXPECT_EQ(layer.Create3DScendOneOjbect(&scene, p), 0u);
        EXPECT_TRUE(scene.With("AddObject").empty());
    }
}

TEST(Layer3D, FigureBlocks)
{
    CTestLayer layer(1920, 1080);
    auto* pFan = new CCptDrawEllipse;
    pFan->SetLeft(0), pFan->SetTop(0), pFan->SetRight(200), pFan->SetBottom(100);
    pFan->SetSector(1);
    // The sector runs across 0 degrees: its end, 30, is smaller than its start, so a full turn has
    // to be added before the angles are handed over.
    pFan->SetDegStart(300);
    pFan->SetDegEnd(30);
    pFan->SetTagName(u"fan");
    pFan->Set3DTexture(0);
    auto* pPoly = new CCptDrawPolygon;
    pPoly->Add({0, 0}), pPoly->Add({100, 0}), pPoly->Add({100, 50});
    pPoly->SetTagName(u"poly");
    pPoly->Set3DTexture(0);
    layer.AddObject2(pFan);
    layer.AddObject2(pPoly);
    CLumora3DRecorder scene;
    layer.Create3DScene(0, 0, &scene, nullptr);

    const auto& fan = scene.builds.at(scene.IdNamed("楕円[fan]"));
    EXPECT_EQ(scene.objects[scene.IdNamed("楕円[fan]")].strType, "Object_Plain_Mesh_Figure_Fan");
    ASSERT_EQ(fan.params.size(), 5u);
    EXPECT_EQ(fan.params[2], 210.0f);   // 300 - 90
    EXPECT_EQ(fan.params[3], 300.0f);   // 30 raised to 390, - 90

    const auto& poly = scene.builds.at(scene.IdNamed("多角形[poly]"));
    int nCount;
    // The first float slot holds the bits of an integer point count, so it is copied out as bytes;
    // reading it as a float would give a meaningless number.
    std::memcpy(&nCount, &poly.params[0], 4);
    EXPECT_EQ(nCount, 3);
    // Two floats for each of the three points, plus four bytes for the count.
    EXPECT_EQ(poly.info.nDataSize, 8 * 3 + 4);
    // Slot 0 is the count and the pairs follow, so slots 5 and 6 are the third point, (100, 50).
    EXPECT_EQ(poly.params[6], -50.0f);   // the polygon hands -y
}

// With clipping on, the last member is not drawn as itself. It becomes the stencil object under
// the same group, and each remaining member is tied to a stencil.
TEST(Layer3D, ClippingGroupBuildsAStencilFromItsLastMember)
{
    CTestLayer layer(1920, 1080);
    auto* pGroup = new CCptDrawGroup;
    pGroup->SetTagName(u"g");
    pGroup->Set3DTexture(0);
    pGroup->AddGroup(MakeRect(0, 0, 50, 50, u"m1"));
    pGroup->AddGroup(MakeRect(10, 10, 60, 60, u"m2"));
    pGroup->AddGroup(MakeRect(20, 20, 70, 70, u"mask"));
    pGroup->SetClippingMask(1);
    // A plain rectangle outside the group. The exact SetStencil list below shows that clipping
    // does not reach it.
    layer.AddObject2(MakeRect(0, 0, 10, 10, u"after"));
    layer.AddObject2(pGroup);
    CLumora3DRecorder scene;
    layer.Create3DScene(0, 0, &scene, nullptr);

    const int nGroup = scene.IdNamed("グループ[g]");
    const int nStencil = scene.IdNamed("クリッピングマスク");
    ASSERT_NE(nStencil, 0);
    EXPECT_EQ(scene.objects[nStencil].nParent, nGroup);
    EXPECT_EQ(scene.IdNamed("矩形[mask]"), 0);
    const int m1 = scene.IdNamed("矩形[m1]"), m2 = scene.IdNamed("矩形[m2]");
    EXPECT_EQ(scene.With("SetStencil"), (std::vector<std::string>{"SetStencil(" + std::to_string(m1) + ",-1)",
                                                                  "SetStencil(" + std::to_string(m2) + ",-1)"}));
    // A stencil may be given several materials, so it is enough that one of them has render kind 2
    // and a full first colour component.
    bool bWhite = false;
    for (const auto& m : scene.materials)
        if (m.nId == nStencil && m.info.nRenderKind == 2 && m.info.fDiffuse[0] == 1.0f) bWhite = true;
    EXPECT_TRUE(bWhite);

    // One member is no clipping: it is built as it is.
    CTestLayer single(1920, 1080);
    auto* pOne = new CCptDrawGroup;
    pOne->Set3DTexture(0);
    pOne->AddGroup(MakeRect(0, 0, 50, 50, u"only"));
    pOne->SetClippingMask(1);
    single.AddObject2(pOne);
    CLumora3DRecorder scene2;
    single.Create3DScene(0, 0, &scene2, nullptr);
    EXPECT_EQ(scene2.IdNamed("クリッピングマスク"), 0);
    EXPECT_NE(scene2.IdNamed("矩形[only]"), 0);
    EXPECT_TRUE(scene2.With("SetStencil").empty());
}

// A name is a prefix for the type with the tag in brackets. Tags are cut after 30 characters: 30
// pass unchanged, while 31 become the first 30 and an ellipsis.
TEST(Layer3D, ObjectNames)
{
    CTestLayer layer(1920, 1080);
    const std::u16string s30(30, u'あ');
    const struct { std::u16string tag; std::string expected; } cases[] = {
        {u"", "矩形[]"},
        {s30, "矩形[" + kw::Utf16ToUtf8(s30) + "]"},
        {s30 + u"い", "矩形[" + kw::Utf16ToUtf8(s30) + "…]"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CCptDrawRect> p(MakeRect(0, 0, 1, 1, c.tag.c_str()));
        EXPECT_EQ(kw::Utf16ToUtf8(layer.Make3DObjName(p.get()).GetString()), c.expected);
    }
    CCptDrawGroup group;
    // A cutout target shows a fixed text inside the brackets; this group has no tag of its own.
    group.SetCutoutTarget(1);
    EXPECT_EQ(kw::Utf16ToUtf8(layer.Make3DObjName(&group).GetString()), "グループ[切り出し対象]");
    CCptDrawRect sponsor;
    sponsor.SetType(80);
    sponsor.SetTagName(u"s");
    EXPECT_EQ(kw::Utf16ToUtf8(layer.Make3DObjName(&sponsor).GetString()), "提供[s]");
    // The name follows the type set at the moment of the call: the same object, tag included,
    // yields an empty name for type 13.
    sponsor.SetType(13);
    EXPECT_EQ(kw::Utf16ToUtf8(layer.Make3DObjName(&sponsor).GetString()), "");
}

namespace {

// InitDecorate has to come first, as it fills the fields that are not set here.
_KWK_DECORATE Decoration(BYTE r)
{
    _KWK_DECORATE d;
    CDrawInfo::InitDecorate(&d);
    d.nKind = 1;
    d.brush.nKind = 3;
    d.brush.solid[0] = 255;
    d.brush.solid[1] = r;
    return d;
}

} // namespace

TEST(Layer3D, MeshPartsFromFaceAndDecorations)
{
    _KWK_BRUSH movie;
    CDrawInfo::InitBrush(&movie, 0);
    movie.nKind = 1;
    // Nine characters are the eight of "clip.Mov" and its terminator. The mixed-case extension
    // must still be taken as a movie.
    std::char_traits<char16_t>::copy(movie.szTextureFile, u"clip.Mov", 9);
    _KWK_BRUSH solid = CDrawInfo::GetMonoBrush(0xFF102030);

    const struct { const char* what; bool bMovie; bool bD0; std::vector<std::string> parts; } cases[] = {
        {"solid face", false, false, {"SetMaterialInfo(*,0)"}},
        {"solid face, edge", false, true, {"SetMaterialInfo(*,0)", "SetMaterialInfo(*,3)"}},
        {"movie face, edge", true, true,
         {"SetTexture(*,1,0)", "SetTexture(*,4,0)", "SetTexture(*,5,0)", "SetTexture(*,5,0)", "SetMaterialInfo(*,3)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayer layer(1920, 1080);
        auto* p = MakeRect(0, 0, 20, 20, u"m");
        p->SetFace(c.bMovie ? &movie : &solid);
        if (c.bD0) {
            const _KWK_DECORATE d = Decoration(200);
            p->SetDecorate(&d, 0);
        }
        layer.AddObject2(p);
        CLumora3DRecorder scene;
        layer.Create3DScene(0, 0, &scene, nullptr);
        std::vector<std::string> parts;
        const std::string strId = std::to_string(scene.IdNamed("矩形[m]"));
        // Each call is taken by value because the replace below edits it; the recorder's own list
        // stays as it was.
        for (std::string s : scene.calls) {
            if (s.rfind("SetMaterialInfo(", 0) != 0 && s.rfind("SetTexture(", 0) != 0) continue;
            // Ids depend on the build order, so the id is replaced by "*" to let the expected
            // lists stay fixed.
            const size_t at = s.find(strId);
            ASSERT_NE(at, std::string::npos);
            parts.push_back(s.replace(at, strId.size(), "*"));
        }
        EXPECT_EQ(parts, c.parts);
        if (c.bMovie) {
            ASSERT_FALSE(scene.textures.empty());
            EXPECT_EQ(scene.textures[0].header.nDataKind, 1);
            EXPECT_EQ(scene.textures[0].header.nCount, 0);
            EXPECT_EQ(scene.textures[0].header.nBlend, 1);
        } else {
            // The face colour is 0xFF102030, so red is 0x10, and dividing by 255 maps it to the
            // range 0 to 1.
            EXPECT_EQ(scene.materials[0].info.fDiffuse[0], 0x10 / 255.0f);
            EXPECT_EQ(scene.materials[0].info.nBlendMode[3], 5);
        }
    }
}

TEST(Layer3D, MaterialPresets)
{
    const float c[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    // Some values are written as float sums because EXPECT_EQ compares them bit for bit, and a
    // rounded literal could miss by the last digit. Type 0 carries the colour's alpha, 0.25, into
    // ambient and specular; the other listed types use 1.
    const struct { int nType; float ambR, ambA, speR, speA, shin; } cases[] = {
        {0, 0.42f, 0.25f, 0.4f, 0.25f, 60},
        {1, 0.07f + 0.16999999f, 1, 0.5f + 0.39999998f, 1, 51.2f},
        {3, 0, 1, 0.45f + 0.15000004f, 1, 32},
        {7, 1, 1, 1, 1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.nType);
        VYR3D_MATERIAL_INFO m;
        // Fills the block with a known pattern, so that a field the preset does not write can be
        // recognised at the end.
        std::memset(&m, 0x7F, sizeof m);
        MakeMaterialPreset(&m, c, k.nType);
        EXPECT_EQ(m.fDiffuse[1], 0.5f);
        EXPECT_EQ(m.fAmbient[0], k.ambR);
        EXPECT_EQ(m.fAmbient[3], k.ambA);
        EXPECT_EQ(m.fSpecular[0], k.speR);
        EXPECT_EQ(m.fSpecular[3], k.speA);
        EXPECT_EQ(m.fShininess, k.shin);
        EXPECT_EQ(m.fEmission[3], 0.0f);
        EXPECT_EQ(m.nRenderKind, 0x7F7F7F7F);   // the rest stays
    }
}

// The last argument of each effect call is the side, 0 for in and 1 for out. A transition with a
// plugin name becomes type 11 plus the plugin call; one without a name falls back to type 1. Type
// 30 appears when neither side has a transition. Direction 3 is L_IN for the curl but R_IN for the
// page curl, so direction numbers mean something only together with their type.
TEST(Layer3D, TransitionsIntoTheScene)
{
    const struct { const char* what; int nIn, nInDir, nOut; std::vector<std::string> calls; } cases[] = {
        {"curl left", 1001, 3, 0, {"Set2DEffectInfo(*,11,0,0)", "Set2DEffect_Plugin(*,LUMORA_TR_CURL,L_IN,0)"}},
        {"page curl right", 1011, 3, 0,
         {"Set2DEffectInfo(*,11,0,0)", "Set2DEffect_Plugin(*,LUMORA_TR_PAGECURL,R_IN,0)"}},
        {"door without a name", 1002, 11, 0, {"Set2DEffectInfo(*,1,0,0)"}},
        {"none either side", 0, 0, 0, {"Set2DEffectInfo(*,30,0,0)"}},
        {"none in, fade out", 0, 0, 1003, {"Set2DEffectInfo(*,1,0,0)", "Set2DEffectInfo(*,11,0,1)",
                                           "Set2DEffect_Plugin(*,LUMORA_TR_FADE,TR_OUT,1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayer layer(1920, 1080);
        auto* p = MakeRect(0, 0, 20, 20, u"t");
        p->Set3DTexture(1);
        p->Set3DTrangition_In_Type(c.nIn);
        p->Set3DTrangition_In_Dir(c.nInDir);
        p->Set3DTrangition_In_Speed(10);
        p->Set3DTrangition_Out_Type(c.nOut);
        layer.AddObject2(p);
        CLumora3DRecorder scene;
        layer.Create3DScene(1, 0, &scene, nullptr);
        const std::string strId = std::to_string(scene.IdNamed("矩形[t]"));
        std::vector<std::string> effects;
        for (std::string s : scene.calls) {
            if (s.rfind("Set2DEffectInfo(", 0) != 0 && s.rfind("Set2DEffect_Plugin(", 0) != 0) continue;
            effects.push_back(s.replace(s.find(strId), strId.size(), "*"));
        }
        EXPECT_EQ(effects, c.calls);
        EXPECT_EQ(scene.With("Set2DEffectSpeed").front(), "Set2DEffectSpeed(" + strId + ",96,0)");
        // The in side gets a speed in every case, even without a transition, whereas the out side
        // gets one only when it has a transition.
        EXPECT_EQ(scene.With("Set2DEffectSpeed").size(), c.nOut ? 2u : 1u);
    }
}

// The reverse of the previous test: the recorder's prepared answers, index 0 for in and 1 for out,
// are turned back into object settings. Plugin name and direction together give 1011 and 3, and a
// speed of 96 gives 10 again. A delay of 5 reads back as 3, a take of -1 as 0, and type 30 as no
// transition.
TEST(Layer3D, TransitionsBackFromTheScene)
{
    CTestLayer layer(1920, 1080);
    CLumora3DRecorder scene;
    CCptDrawRect rect;
    scene.nGetType[0] = 11;
    scene.strNowPlugin[0] = u"LUMORA_TR_PAGECURL";
    scene.strNowDir[0] = u"R_IN";
    scene.fGetSpeed[0] = 96;
    scene.nGetDelay[0] = 5;
    scene.nGetTake[0] = -1;
    scene.nGetType[1] = 30;
    CLayer3DTestAccess::GetSetMotionTexture(layer, scene, 7, &rect);
    EXPECT_EQ(rect.Get3DTrangition_In_Type(), 1011);
    EXPECT_EQ(rect.Get3DTrangition_In_Dir(), 3);
    EXPECT_EQ(rect.Get3DTrangition_In_Speed(), 10);
    EXPECT_EQ(rect.Get3DTrangition_In_Delay(), 3);
    EXPECT_EQ(rect.Get3DTrangition_In_Take(), 0);
    EXPECT_EQ(rect.Get3DTrangition_Out_Type(), 0);
    EXPECT_EQ(rect.Get3DTrangition_Out_Speed(), 0);
    EXPECT_EQ(rect.Get3DFilter_Opt5(), 1.0f);   // the starting value, as the fake fills nothing
    EXPECT_EQ(rect.Get3DFilter_Color1(), 0xFFFFFFFFu);
}

// Without the texture fix the scene works directly on the object's own pixels, so they must
// neither move nor change until the scene is deleted. Delete3DScene checks this and reports a test
// failure if they differ.
TEST(Layer3D, BorrowedTexturesMustStayWhileTheSceneLives)
{
    CTestLayer layer(1920, 1080);
    auto* p = MakeRect(0, 0, 20, 20, u"b");
    p->Set3DTexture(1);
    p->Set3DTexBugFix(0);
    layer.AddObject2(p);
    auto* pScene = new CLumora3DRecorder;
    layer.Create3DScene(0, 0, pScene, nullptr);
    ASSERT_EQ(pScene->textures.size(), 1u);
    EXPECT_EQ(pScene->textures[0].nMode, MemReleaseMode_Borrow);
    // The same address, not just equal contents: the scene holds no copy.
    EXPECT_EQ(pScene->textures[0].pData, p->GetTextureFrameBuffer()->GetBufferByte());
    layer.Delete3DScene(pScene);   // unchanged: no failure

    layer.Create3DScene(0, 0, pScene, nullptr);
    // An exclusive or with a nonzero value changes the pixel whatever it held before.
    p->GetTextureFrameBuffer()->GetBufferDWord()[0] ^= 0x01020304;
    // The failure check cannot name locals.
    static CLayer* s_pLayer;
    static CLumora3DRecorder* s_pScene;
    // Assigned separately from the declarations, because a static initialiser runs only once and
    // would keep old addresses if the test were repeated in the same process.
    s_pLayer = &layer;
    s_pScene = pScene;
    EXPECT_NONFATAL_FAILURE(s_pLayer->Delete3DScene(s_pScene), "changed while the scene used it");
    // Delete3DScene empties the scene but does not free the recorder, which was built into again
    // after the first call, so it is deleted here.
    delete pScene;

    // With the texture fix the library gets its own copy, which it frees.
    p->Set3DTexBugFix(1);
    CLumora3DRecorder scene;
    layer.Create3DScene(0, 0, &scene, nullptr);
    ASSERT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(scene.textures[0].nMode, MemReleaseMode_Free);
}
