// An imported model at draw time, on models the test writes: display lists
// shared by its users, the transparency sort skipped while nothing moved,
// the model's lights in place of the scene's, texture loading and
// replacement, and pixels drawn through the model's own camera and picked.
#include "scene3d/Lumora3DCommon/import/FBXData.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <atomic>
#include <thread>

#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/import/FBXNode.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

// The path's bytes are taken as UTF-8; Load wants UTF-16.
std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

struct CRecorderOwner : CGetErrorRecoder {
    CErrorRecoder* GetErrorRecoder() override { return &recorder; }
    CErrorRecoder recorder;
};

// The fixture's quad is half transparent. Without that element its mesh goes into the opaque list,
// which the tests count on.
std::string OpaqueQuad(CColladaQuad q = {})
{
    std::string s = ColladaText(q);
    ReplaceAll(s, "<transparency><float>0.5</float></transparency>", "");
    return s;
}

// The lights on while the first item draws.
struct CLightsSeen {
    // Counts each item drawn, while the flags below keep what the first one saw.
    int nItems = 0;
    bool bLight1 = false, bLight2 = false, bLight3 = false, bLight7 = false;
};
// The draw hook is a plain function and can carry no state, so it reports here. Reset it before
// each Draw to be read.
CLightsSeen g_seen;

void SeeLights(const CFBXNode*)
{
    // The increment comes after the comparison: the first call sees 0 and goes on to read the
    // lights, later ones just count.
    if (g_seen.nItems++ > 0) return;
    g_seen.bLight1 = glIsEnabled(GL_LIGHT1);
    g_seen.bLight2 = glIsEnabled(GL_LIGHT2);
    g_seen.bLight3 = glIsEnabled(GL_LIGHT3);
    g_seen.bLight7 = glIsEnabled(GL_LIGHT7);
}

// A picture of one colour, BGRA or BGR.
std::vector<uint8_t> Picture(int w, int h, int nBits, uint8_t b, uint8_t g, uint8_t r)
{
    // Rows follow each other without padding, so 3 x 3 at 24 bits is 27 bytes in rows of 9.
    std::vector<uint8_t> v;
    for (int i = 0; i < w * h; ++i) {
        v.insert(v.end(), {b, g, r});
        if (nBits == 32) v.push_back(255);
    }
    return v;
}

// Two quads of two materials, textured on the left and of an emissive
// colour on the right, seen by a camera 10 units in front of them.
std::string TwoMaterialModel()
{
    // Both nodes use the same geometry and bind its material symbol to different materials. The
    // quad is 2 wide, so at x -1.5 and 1.5 the two span -2.5 to -0.5 and 0.5 to 2.5, with a gap of
    // 1 between them. The right one has black ambient and diffuse colours, so emission alone gives
    // its colour. Positions, gap and colours are what the pixel, box and picking checks are worked
    // out from; change them together.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="cm" meter="0.01"/><up_axis>Y_UP</up_axis></asset>
<library_images><image id="img"><init_from>tex.tga</init_from></image></library_images>
<library_effects>
<effect id="et"><profile_COMMON><technique sid="t"><lambert><diffuse><texture texture="img" texcoord="UVMap"/></diffuse></lambert></technique></profile_COMMON></effect>
<effect id="ec"><profile_COMMON><technique sid="t"><lambert><emission><color>0.2 0.6 0.4 1</color></emission><ambient><color>0 0 0 1</color></ambient><diffuse><color>0 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect>
</library_effects>
<library_materials><material id="mt" name="mt"><instance_effect url="#et"/></material><material id="mc" name="mc"><instance_effect url="#ec"/></material></library_materials>
<library_geometries><geometry id="g" name="g"><mesh>
<source id="p"><float_array id="pa" count="12">-1 -1 0 1 -1 0 1 1 0 -1 1 0</float_array>
<technique_common><accessor source="#pa" count="4" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<source id="t"><float_array id="ta" count="8">0 0 1 0 1 1 0 1</float_array>
<technique_common><accessor source="#ta" count="4" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<polylist material="mat" count="1"><input semantic="VERTEX" source="#v" offset="0"/><input semantic="TEXCOORD" source="#t" offset="0" set="0"/><vcount>4</vcount><p>0 1 2 3</p></polylist>
</mesh></geometry></library_geometries>
<library_cameras><camera id="cam" name="cam"><optics><technique_common><perspective><yfov>40</yfov><aspect_ratio>1.7777778</aspect_ratio><znear>1</znear><zfar>100</zfar></perspective></technique_common></optics></camera></library_cameras>
<library_visual_scenes><visual_scene id="s">
<node id="cam" name="cam"><translate>0 0 10</translate><instance_camera url="#cam"/></node>
<node id="left" name="left"><translate>-1.5 0 0</translate><instance_geometry url="#g"><bind_material><technique_common><instance_material symbol="mat" target="#mt"><bind_vertex_input semantic="UVMap" input_semantic="TEXCOORD" input_set="0"/></instance_material></technique_common></bind_material></instance_geometry></node>
<node id="right" name="right"><translate>1.5 0 0</translate><instance_geometry url="#g"><bind_material><technique_common><instance_material symbol="mat" target="#mc"/></technique_common></bind_material></instance_geometry></node>
</visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)";
}

} // namespace

// MakeMesh counts a user each time it succeeds and builds just for the first. DestroyMesh takes
// one user off, and the display lists, the node tree and the draw lists go with the last.
TEST(FBXDataDraw, DisplayListsServeEveryUserUntilTheLast)
{
    // Declared before the model, so the context is destroyed after it and GL objects can still be
    // freed.
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-draw-users");
    WriteText(dir.Path() / "m.dae", OpaqueQuad());
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    CFBXNode* pRoot = data.GetRoot();
    ASSERT_NE(pRoot, nullptr);
    // The list's name is noted now because the tree that holds it is gone when glIsList asks the
    // second time.
    const GLuint nList = static_cast<GLuint>(pRoot->Find(CFBXNode::kKindMesh, 0)->m_entries[0].nGeometryList);
    EXPECT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(data.GetRoot(), pRoot);   // nothing built again
    EXPECT_EQ(data.GetDisplayListUsers(), 2);
    // One of two users leaves, so the list and the opaque item must still be there.
    EXPECT_EQ(data.DestroyMesh(), 1);
    EXPECT_TRUE(glIsList(nList));
    EXPECT_EQ(data.GetOpaqueCount(), 1);
    EXPECT_EQ(data.DestroyMesh(), 1);
    EXPECT_FALSE(glIsList(nList));
    EXPECT_EQ(data.GetRoot(), nullptr);
    EXPECT_EQ(data.GetOpaqueCount(), 0);
    EXPECT_EQ(data.GetTransparentCount(), 0);
    EXPECT_EQ(data.GetDisplayListUsers(), 0);

    // A build that fails does not count its user: the next one tries again.
    CFBXData empty(nullptr);
    // Nothing was loaded, so there is nothing to build from. The failed call leaves neither a tree
    // nor a user behind.
    EXPECT_EQ(empty.MakeMesh(nullptr, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(empty.GetDisplayListUsers(), 0);
    EXPECT_EQ(empty.GetRoot(), nullptr);
    EXPECT_EQ(empty.MakeMesh(nullptr, 0, 0, nullptr, 0), 0);
    // Destroying without a user still returns 1, and the count stays at 0 instead of going below
    // it.
    EXPECT_EQ(empty.DestroyMesh(), 1);
    EXPECT_EQ(empty.GetDisplayListUsers(), 0);
}

// Sorting is skipped while the clamped frame and the model-view matrix are those of the last sort.
// The table runs as one sequence on one model, so each row depends on the rows before it.
TEST(FBXDataDraw, TransparentItemsAreSortedOnlyWhenViewOrClampedFrameChanges)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-draw-sort");
    std::string text = ColladaText({.bAnimated = true});
    // The last key moves from 2 to 1.5 seconds, which gives the length of 90 frames asserted
    // below, 60 to the second. Frames 100 and 120 are then both past the end.
    ReplaceAll(text, "<float_array id=\"ata\" count=\"2\">0 2</float_array>",
               "<float_array id=\"ata\" count=\"2\">0 1.5</float_array>");
    WriteText(dir.Path() / "m.dae", text);
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    ASSERT_FLOAT_EQ(data.GetFrameLength(), 90.0f);
    ASSERT_EQ(data.GetTransparentCount(), 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The count adds up over the rows: 1 for the first update, 2 when the frame goes to 60, 3 when
    // the view moves with the frame still at 60.
    const struct {
        float fFrame;
        int bSort;
        float fMove;                    // model-view moved along x first
        int nSorts;                     // after the update
    } steps[] = {
        {100, 1, 0, 1},                 // the first update always sorts
        {120, 1, 0, 1},                 // 100 and 120 both clamp to 90
        {50, 0, 0, 1},                  // not asked
        {60, 1, 0, 2},
        {60, 1, 0, 2},
        {60, 1, 1, 3},                  // the view moved
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.fFrame);
        // The move is applied to the current matrix and stays for the rows that follow, so
        // UpdateFrame finds a view other than the one it last sorted for.
        if (s.fMove != 0) glTranslatef(s.fMove, 0, 0);
        data.UpdateFrame(0, s.fFrame, 0, s.bSort);
        EXPECT_EQ(data.GetSortCountForTest(), s.nSorts);
    }
    glLoadIdentity();
    data.DestroyMesh();
}

TEST(FBXDataDraw, TransparentItemsAreDrawnFarthestFirst)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // Three transparent nodes at z 0, -5 and 3 in file order.
    std::string text = ColladaText({});
    // Has to match the fixture's text exactly; the ASSERT_NE below stops the test if the node is
    // not found.
    const std::string node = "<node id=\"n\" name=\"n\"><translate sid=\"location\">0 0 0</translate>";
    const size_t at = text.find(node);
    ASSERT_NE(at, std::string::npos);
    // The 7 is the length of the closing tag, so the cut takes in the whole node. It ends at the
    // first closing tag, which is right as long as the node has no child nodes.
    const size_t end = text.find("</node>", at) + 7;
    const std::string one = text.substr(at, end - at);
    std::string three;
    // Each copy gets its own id and name, as ids must be unique in the document and the names
    // spell out the order later.
    for (const auto& [name, z] : {std::pair {"a", "0"}, std::pair {"b", "-5"}, std::pair {"c", "3"}}) {
        std::string n = one;
        ReplaceAll(n, "id=\"n\" name=\"n\"", std::string("id=\"") + name + "\" name=\"" + name + "\"");
        ReplaceAll(n, ">0 0 0</translate>", std::string(">0 0 ") + z + "</translate>");
        three += n;
    }
    text.replace(at, end - at, three);
    CTempFolder dir("fbx-draw-order");
    WriteText(dir.Path() / "m.dae", text);
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    ASSERT_EQ(data.GetTransparentCount(), 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -20);            // the viewer looks down -z from z 20
    // The last argument asks for the sort; without it the order would not follow the view.
    data.UpdateFrame(0, 0, 0, 1);
    std::u16string order;
    // Seen from z 20 the nodes at 0, -5 and 3 are 20, 25 and 17 away, so farthest first gives b,
    // a, c.
    for (int i = 0; i < 3; ++i) order += data.GetTransparentItem(i)->m_strName.str();
    EXPECT_EQ(order, u"bac");
    glLoadIdentity();
    data.DestroyMesh();
}

TEST(FBXDataDraw, ModelLightsTakeThePlaceOfTheSceneLight)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    std::string twoLights = OpaqueQuad({.bCameraAndLight = true});
    // The second lamp node uses the same light definition, 5 units higher. Two nodes give two
    // lights, so the model is expected to take GL_LIGHT1 and GL_LIGHT2 and leave GL_LIGHT3 alone.
    ReplaceAll(twoLights, "<node id=\"lamp\" name=\"lamp\"><instance_light url=\"#lamp\"/></node>",
               "<node id=\"lamp\" name=\"lamp\"><instance_light url=\"#lamp\"/></node>"
               "<node id=\"lamp2\" name=\"lamp2\"><translate>0 5 0</translate><instance_light url=\"#lamp\"/></node>");
    // With the flag up, a model without lights falls back to the scene's GL_LIGHT7, and a model
    // with lights puts its own on instead. With the flag down Draw switches none of them, so
    // GL_LIGHT7 stays as the test left it.
    const struct {
        const char* what;
        std::string text;
        int nImportLight;
        bool bLight1, bLight2, bLight7;
    } cases[] = {
        {"no model lights", OpaqueQuad(), 1, false, false, true},
        {"two model lights", twoLights, 1, true, true, false},
        {"the flag down", twoLights, 0, false, false, false},
    };
    // The hook is global, so it is taken out after the loop, or later tests would go on reporting
    // into g_seen.
    Lm3dSetModelDrawHookForTest(&SeeLights);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder dir("fbx-draw-lights");
        WriteText(dir.Path() / "m.dae", c.text);
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
        ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
        data.UpdateFrame(0, 0, 0, 0);
        // Off before the draw, so if the hook sees it on, Draw has switched it.
        glDisable(GL_LIGHT7);
        g_seen = {};
        const FBX_DRAW_PARAM param {0, c.nImportLight, 0, 0, 0, 0, nullptr};
        EXPECT_EQ(data.Draw(0, &param), 1);
        EXPECT_EQ(g_seen.nItems, 1);
        EXPECT_EQ(g_seen.bLight1, c.bLight1);
        EXPECT_EQ(g_seen.bLight2, c.bLight2);
        EXPECT_FALSE(g_seen.bLight3);
        EXPECT_EQ(g_seen.bLight7, c.bLight7);
        // Afterwards the scene's light again, the model's off.
        EXPECT_EQ(glIsEnabled(GL_LIGHT7), c.nImportLight ? GL_TRUE : GL_FALSE);
        // The model's lights are on just while it draws; left on, they would light whatever the
        // scene draws next.
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
        data.DestroyMesh();
    }
    Lm3dSetModelDrawHookForTest(nullptr);
    glDisable(GL_LIGHTING);
}

// No GL context exists here: setting a replacement just stores the picture, and the upload waits
// for a draw.
TEST(FBXDataDraw, ReplacementTableKeepsOnePictureAName)
{
    CFBXData data(nullptr);
    const auto red = Picture(2, 2, 32, 0, 0, 255), green = Picture(2, 2, 32, 0, 255, 0), blue = Picture(3, 1, 24, 255, 0, 0);
    EXPECT_EQ(data.SetTextureByName(u"a.tga", red.data(), 2, 2, 32), 1);
    EXPECT_EQ(data.SetTextureByName(u"a.tga", green.data(), 2, 2, 32), 1);
    // The second picture of the same name takes over the first one's entry, so the count stays at
    // 1 and the pixels are the green ones.
    ASSERT_EQ(data.GetReplacementCount(), 1);
    EXPECT_EQ(data.GetReplacement(0)->pixels, green);
    EXPECT_EQ(data.SetTextureByName(u"b.tga", red.data(), 2, 2, 32), 1);
    EXPECT_EQ(data.SetTextureByName(u"A.tga", blue.data(), 3, 1, 24), 1);   // names match by case
    ASSERT_EQ(data.GetReplacementCount(), 3);
    EXPECT_EQ(data.GetReplacement(0)->pixels, green);
    EXPECT_EQ(data.GetReplacement(1)->pixels, red);
    EXPECT_EQ(data.GetReplacement(2)->pixels, blue);
    EXPECT_EQ(data.GetReplacement(2)->nBits, 24);
    // Still pending, as nothing has been drawn.
    EXPECT_EQ(data.GetReplacement(2)->bApplied, 0);
    // Refused: depths other than 24 and 32 (they would be read as BGR past
    // their bytes), no size, no pixels, an index outside the table.
    EXPECT_EQ(data.SetTextureByName(u"c.tga", red.data(), 2, 2, 16), 0);
    EXPECT_EQ(data.SetTextureByName(u"c.tga", red.data(), 0, 2, 32), 0);
    EXPECT_EQ(data.SetTextureByName(u"c.tga", nullptr, 2, 2, 32), 0);
    // No model is loaded, so there is no texture 0 to take a name from.
    EXPECT_EQ(data.SetTextureByIndex(0, red.data(), 2, 2, 32), 0);
    EXPECT_EQ(data.GetReplacementCount(), 3);
    data.ReleaseTextures();
    EXPECT_EQ(data.GetReplacementCount(), 0);
}

// A replacement is uploaded by the next Draw into the model's existing GL texture. Materials hold
// that texture's name, so it must stay the same through each change of size and depth; the test
// reads back through the name noted at the start.
TEST(FBXDataDraw, ReplacementsReachTheirTextureAtDraw)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-draw-replace");
    WriteTga(dir.Path() / "wood.tga", 2, 2, 255, 255);
    WriteText(dir.Path() / "m.dae", OpaqueQuad({.strTexture = "wood.tga"}));
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    // The entry is looked up once and read again after each draw, so changes have to be made in
    // place.
    const FBX_TEXTURE_ENTRY* e = data.GetTextureEntry(0);
    ASSERT_TRUE(e && e->nGlTexture);
    const GLuint nTexture = e->nGlTexture;
    // The material takes the texture's record.
    const FBX_MATERIAL_ENTRY& m = data.GetRoot()->Find(CFBXNode::kKindMesh, 0)->m_entries[0];
    EXPECT_EQ(static_cast<GLuint>(m.nTexture), nTexture);
    EXPECT_EQ(m.nTextureIndex, 0);
    EXPECT_EQ(m.nTextureAlpha, 0);
    char16_t name[260];
    // Indexes run from 0, so the number of textures is itself one past the last and is refused.
    EXPECT_EQ(data.GetTextureFileName(data.GetTextureNum(), name), 0);
    // Reads level 0 back as BGRA at the size GL reports, so a wrong size shows up as well as wrong
    // pixels. It unbinds the texture afterwards, so the next Draw starts without it.
    const auto image = [&](int* pw, int* ph) {
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, pw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, ph);
        std::vector<uint8_t> v(size_t(*pw) * size_t(*ph) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, v.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return v;
    };
    const struct {
        const char* what;
        int w, h, nBits;
        uint8_t b, g, r;
    } steps[] = {
        {"another size: a new image", 4, 4, 32, 0, 0, 255},
        {"that size again: in place", 4, 4, 32, 255, 0, 0},
        {"24 bits, rows of 9 bytes", 3, 3, 24, 0, 255, 0},
    };
    const FBX_DRAW_PARAM param {0, 0, 0, 0, 0, 0, nullptr};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const auto pixels = Picture(s.w, s.h, s.nBits, s.b, s.g, s.r);
        // Index 0 stands for the same texture in each step, so the picture lands in entry 0 of the
        // table again and is pending until the draw.
        ASSERT_EQ(data.SetTextureByIndex(0, pixels.data(), s.w, s.h, s.nBits), 1);
        data.Draw(0, &param);
        EXPECT_EQ(data.GetReplacement(0)->bApplied, 1);
        EXPECT_EQ(e->nWidth, s.w);
        // Of the two depths, 32 bits are 4 bytes a pixel and 24 bits are 3.
        EXPECT_EQ(e->nBytesPerPixel * 8, s.nBits);
        int w = 0, h = 0;
        const auto v = image(&w, &h);
        EXPECT_EQ(w, s.w);
        EXPECT_EQ(h, s.h);
        // Compared at 32 bits for each step. A 24-bit picture has no alpha, and GL reads that back
        // as 255, the value Picture fills in.
        EXPECT_EQ(v, Picture(s.w, s.h, 32, s.b, s.g, s.r));
    }
    // A name no texture has stays pending; the last user's end makes every
    // replacement pending again.
    const auto pixels = Picture(2, 2, 32, 1, 2, 3);
    ASSERT_EQ(data.SetTextureByName(u"nowhere.tga", pixels.data(), 2, 2, 32), 1);
    data.Draw(0, &param);
    EXPECT_EQ(data.GetReplacement(1)->bApplied, 0);
    // The GL texture goes with the last user but the table of replacements stays, so a model built
    // again can take the pictures up once more.
    data.DestroyMesh();
    EXPECT_EQ(data.GetReplacement(0)->bApplied, 0);
    EXPECT_EQ(data.GetTextureEntry(0)->nGlTexture, 0u);
    glDisable(GL_LIGHTING);
}

// RunStreamSetTexture reads a texture's file once and marks the entry as loaded; ReleaseTextures
// takes the mark off, and then the file is read again.
TEST(FBXDataDraw, StreamedTexturesLoadOnceUntilReleased)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-draw-stream");
    WriteTga(dir.Path() / "wood.tga", 2, 2, 255, 255);
    WriteText(dir.Path() / "m.dae", OpaqueQuad({.strTexture = "wood.tga"}));
    // Declared before the model that is given its address, so it lives longer than the model.
    CRecorderOwner owner;
    CFBXData data(&owner);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    const FBX_TEXTURE_ENTRY* e = data.GetTextureEntry(0);
    ASSERT_TRUE(e && e->nGlTexture);
    EXPECT_EQ(data.RunStreamSetTexture(), 1);
    EXPECT_EQ(e->bLoaded, 1);
    GLint nWrap = 0;
    glBindTexture(GL_TEXTURE_2D, e->nGlTexture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &nWrap);
    EXPECT_EQ(nWrap, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(owner.recorder.GetCount(), 0);

    // The file gone: one read error, and none again until the release.
    std::filesystem::remove(dir.Path() / "wood.tga");
    data.ReleaseTextures();
    EXPECT_EQ(e->bLoaded, 0);
    // The first call fails to find the file, records the error and marks the entry; the second
    // finds the mark and does not try again. Without the mark, a missing file would add an error
    // at each call.
    data.RunStreamSetTexture();
    data.RunStreamSetTexture();
    // The mark means that loading was tried, not that there is a picture.
    EXPECT_EQ(e->bLoaded, 1);
    ASSERT_EQ(owner.recorder.GetCount(), 1);
    char16_t text[1024];
    owner.recorder.GetFunc(0, text, 1024);
    EXPECT_EQ(std::u16string(text), u"CFBXData::RunStreamSetTexture");
    data.DestroyMesh();
}

// First a thread with its own context reloads a texture the drawing context made, then another
// thread changes the table of replacements while this one draws.
TEST(FBXDataDraw, TextureThreadWorksThroughASharingContext)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-draw-thread");
    WriteTga(dir.Path() / "wood.tga", 2, 2, 255, 255);
    WriteText(dir.Path() / "m.dae", OpaqueQuad({.strTexture = "wood.tga"}));
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    // Noted before the thread starts: the new picture has to arrive under this same name.
    const GLuint nTexture = data.GetTextureEntry(0)->nGlTexture;
    ASSERT_NE(nTexture, 0u);

    // The file grows to 4 x 4 and a texture thread reads it again into the
    // drawing context's texture.
    WriteTga(dir.Path() / "wood.tga", 4, 4, 255, 255);
    // Takes the loaded mark off; otherwise the thread would skip the file.
    data.ReleaseTextures();
    bool bThreadContext = false;
    std::thread([&] {
        // A context is current for one thread at a time, so the thread makes its own here instead
        // of using gl. It has to share textures with gl for the upload to reach nTexture.
        CKwGLTestContext shared(8, 8);
        bThreadContext = shared.IsValid();
        // An ASSERT in here would leave just the lambda, so the result goes out through the flag
        // and is checked after the join.
        if (!bThreadContext) return;
        data.RunStreamSetTexture();
        // Waits until the upload is complete; otherwise the other context might read the texture
        // too early.
        glFinish();
    }).join();
    ASSERT_TRUE(bThreadContext);
    GLint w = 0;
    // Binding again after the join is also what makes a change from another context visible in
    // this one.
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(w, 4);

    // Replacements set and dropped on a thread while the model draws: the
    // drawing's walk and upload see the table only through the texture
    // lock (without it they read freed pictures).
    const auto small = Picture(2, 2, 32, 9, 9, 9), large = Picture(128, 128, 32, 7, 7, 7);
    // A copy made before the threads overlap, so the setter does not touch the texture entry while
    // Draw may be using it.
    const std::u16string strFile = data.GetTextureEntry(0)->strFile.str();
    // The setter keeps going until the model has drawn kDraws times.
    constexpr int kDraws = 200;
    std::atomic<int> nDraws {0};
    // This thread makes no GL context, so setting and releasing replacements must work without GL
    // calls; the uploads are left to Draw.
    std::thread setter([&] {
        for (int i = 0; nDraws < kDraws; ++i) {
            // A name the model does not use and one it does: Draw has to walk past the first and
            // upload the second, 128 x 128 x 4 = 65536 bytes, while either may be replaced.
            data.SetTextureByName(u"other.tga", small.data(), 2, 2, 32);
            data.SetTextureByName(strFile.c_str(), large.data(), 128, 128, 32);
            // Every second round empties the table, so its pictures are freed while Draw may be
            // looking for them.
            if (i % 2) data.ReleaseTextures();
        }
        // Whichever round was the last, the table is empty once the thread ends, as checked after
        // the join.
        data.ReleaseTextures();
    });
    const FBX_DRAW_PARAM param {0, 0, 0, 0, 0, 0, nullptr};
    for (; nDraws < kDraws; ++nDraws) data.Draw(0, &param);
    setter.join();
    ASSERT_EQ(data.GetReplacementCount(), 0);
    // After all that a replacement still gets through: the table was empty, so this is entry 0,
    // and one draw applies it.
    data.SetTextureByName(strFile.c_str(), small.data(), 2, 2, 32);
    data.Draw(0, &param);
    EXPECT_EQ(data.GetReplacement(0)->bApplied, 1);
    glDisable(GL_LIGHTING);
    data.DestroyMesh();
}

TEST(FBXDataDraw, PixelsThroughTheModelCameraAndPicking)
{
    CKwGLTestContext gl(256, 256);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-draw-pixels");
    WriteTga(dir.Path() / "tex.tga", 2, 2, 255, 255);  // b 40, g 80, r 120
    WriteText(dir.Path() / "m.dae", TwoMaterialModel());
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "m.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    ASSERT_EQ(data.GetOpaqueCount(), 2);
    // Filled with 9 so that a call that writes nothing fails the check.
    float position[3] = {9, 9, 9};
    data.GetFirstChildPosition(position);
    EXPECT_FLOAT_EQ(position[2], 10.0f);   // the camera node comes first

    glViewport(0, 0, 256, 256);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With the eight lights off, what is seen comes from the texture and the emission alone.
    for (unsigned i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both GL matrices are identity here, so the perspective the points below rely on has to come
    // from the model's camera.
    data.UpdateFrame(0, 0, 1, 1);
    const FBX_DRAW_PARAM param {1, 0, 0, 0, 0, 0, nullptr};
    data.Draw(0, &param);
    data.Draw(1, &param);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    const std::vector<uint8_t> bgra = gl.ReadBGRA();
    // Quad centres at x -1.5 and 1.5, 10 in front of a 40 degree camera
    // in a 16:9 frame: pixel columns 128 -+ 29.7.
    const auto at = [&](int x, int y) { return &bgra[(size_t(255 - y) * 256 + size_t(x)) * 4]; };
    // At distance 10 the view reaches 10 * tan(20) = 3.64 up and 3.64 * 16 / 9 = 6.47 sideways. A
    // centre at 1.5 lies 1.5 / 6.47 * 128 = 29.7 columns from the middle, so 98 and 158 are inside
    // the quads. Their tops are 1 / 3.64 * 128 = 35 rows above the middle, so y 170 is past them.
    // The emission 0.2, 0.6, 0.4 gives 51, 153, 102, listed here as b, g, r.
    const struct {
        const char* what;
        int x, y;
        int b, g, r;
    } points[] = {
        {"texture (replace)", 98, 128, 40, 80, 120},
        {"emissive colour", 158, 128, 102, 153, 51},
        {"between them", 128, 128, 0, 0, 0},
        {"above them", 98, 170, 0, 0, 0},
    };
    bool bFailed = false;
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        const uint8_t* px = at(p.x, p.y);
        EXPECT_NEAR(px[0], p.b, 2);
        EXPECT_NEAR(px[1], p.g, 2);
        EXPECT_NEAR(px[2], p.r, 2);
        // The same tolerance as the checks above, worked out again because EXPECT_NEAR gives no
        // result back. One bad point is enough to save the picture.
        bFailed |= std::abs(px[0] - p.b) > 2 || std::abs(px[1] - p.g) > 2 || std::abs(px[2] - p.r) > 2;
    }
    if (bFailed) CKwGLTestContext::SavePng((dir.Path().parent_path() / "fbx-draw-pixels.png").string(), bgra, 256, 256);

    // A user's texture in place of the model's.
    GLuint nBlue = 0;
    glGenTextures(1, &nBlue);
    glBindTexture(GL_TEXTURE_2D, nBlue);
    const uint8_t blue[4] = {200, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, blue);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The parameters hold a pointer to this, so it must live until Draw returns. The texture
    // belongs to the test, which deletes it after the drawing.
    const FBX_TEXTURE_OVERRIDE override {0, nBlue, 0};
    const FBX_DRAW_PARAM overridden {1, 0, 0, 0, 1, 0, &override};
    glClear(GL_COLOR_BUFFER_BIT);
    data.Draw(0, &overridden);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    const std::vector<uint8_t> again = gl.ReadBGRA();
    // The point inside the left quad again, x 98 and y 128, which showed the model's own texture
    // before.
    const uint8_t* px = &again[(size_t(255 - 128) * 256 + 98) * 4];
    EXPECT_NEAR(px[0], 200, 2);
    EXPECT_NEAR(px[1], 0, 2);
    EXPECT_NEAR(px[2], 0, 2);
    glDeleteTextures(1, &nBlue);

    // The box of both quads through their node matrices.
    glLoadIdentity();
    data.UpdateFrame(0, 0, 0, 0);
    // Starts as an inside-out box, so that the first point sets both ends. The quads reach 1 to
    // each side of -1.5 and 1.5, which gives -2.5 to 2.5 in x and -1 to 1 in y.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    data.GetBoundingBox(lo, hi, 1);
    EXPECT_FLOAT_EQ(lo[0], -2.5f);
    EXPECT_FLOAT_EQ(hi[0], 2.5f);
    EXPECT_FLOAT_EQ(lo[1], -1.0f);
    EXPECT_FLOAT_EQ(hi[1], 1.0f);

    // Picking: an orthographic view, a small pick box over the left quad
    // and one between the quads.
    const auto pick = [&](double x, double y) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The pick box of 4 x 4 pixels around (x, y) fills the view.
        glTranslated((256 - 2 * x) / 4, (256 - 2 * y) / 4, 0);
        // Vertices meet these calls in reverse: the orthographic view first, then the enlargement,
        // then the shift. Another order would move the box elsewhere.
        glScaled(256.0 / 4, 256.0 / 4, 1);
        glOrtho(-4, 4, -4, 4, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        data.UpdateFrame(0, 0, 0, 0);
        GLuint buffer[64] {};
        // GL wants the buffer before selection mode starts, and the name calls after it, since
        // they are ignored in normal rendering.
        glSelectBuffer(64, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        // A name must be on the stack before glLoadName may replace it.
        glPushName(1);
        const FBX_DRAW_PARAM plain {0, 0, 0, 0, 0, 0, nullptr};
        EXPECT_EQ(data.DrawPick(&plain), 1);
        // Leaving selection mode gives the number of hit records and puts normal drawing back.
        return glRenderMode(GL_RENDER);
    };
    EXPECT_EQ(pick(80, 128), 1);        // x -1.5 of -4..4
    EXPECT_EQ(pick(128, 128), 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    data.DestroyMesh();
    CFBXData none(nullptr);
    // Without a loaded model there is nothing to pick, and the call returns 0 even with null
    // parameters.
    EXPECT_EQ(none.DrawPick(nullptr), 0);
}
