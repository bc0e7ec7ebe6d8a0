// The display tree of an imported model: material rules on models the
// test writes (ASCII FBX from Assimp's own writer with its properties
// edited, COLLADA text), the polygons a geometry list sends, the order of
// the two draw-item lists and the search by kind.
#include "scene3d/Lumora3DCommon/import/FBXNode.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/CodePage.h"
#include "platform/gl/KwGLTestContext.h"
#include "platform/tests/TestRegex.h"
#include "scene3d/Lumora3DCommon/import/FBXData.h"
#include "scene3d/tests/Lm3dModelFixtures.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

std::u16string Wide(const std::filesystem::path& p) { return kw::Utf8ToUtf16(p.string()); }

// The quad's FBX material with these property lines added.
std::string FbxWith(const std::string& strLines)
{
    // The given lines take the place of the exponent line, they do not follow it. A caller that
    // still wants an exponent must pass that line itself, as every case below does. An empty
    // string puts the line back unchanged. The match includes the tabs, so it depends on how the
    // writer indents.
    const std::string at = "\t\t\tP: \"ShininessExponent\", \"Number\", \"\", \"A\", 10";
    return FbxText({}, 1, 2, 1, 1.0, {{at, strLines.empty() ? at : strLines}});
}

// Makes one property line without a line break at its end; callers join several with "\n". %g
// writes 0.5 as 0.5 and 300 as 300, without trailing zeros.
std::string P(const char* pszName, double d)
{
    char s[160];
    std::snprintf(s, sizeof s, "\t\t\tP: \"%s\", \"Number\", \"\", \"A\", %g", pszName, d);
    return s;
}

// Takes out the binding, the materials, the effects and the attribute by which the polygons name
// their material. All four go together, or the text would still refer to something that is gone.
// The lazy pattern stops at the first closing tag, and [\s\S] also runs across line ends.
std::string ColladaWithoutMaterial()
{
    std::string s = ColladaText({});
    s = kwtest::RegexReplace(s, "<bind_material>[\\s\\S]*?</bind_material>", "");
    s = kwtest::RegexReplace(s, "<library_materials>[\\s\\S]*?</library_materials>", "");
    s = kwtest::RegexReplace(s, "<library_effects>[\\s\\S]*?</library_effects>", "");
    ReplaceAll(s, " material=\"mat\"", "");
    return s;
}

// The values are given by position, so this line depends on the order of the struct's fields. An
// index of 0 or more also sets the texture count to 1; the default of -1 leaves it at 0. No
// display lists are named, so such entries can be sorted without GL.
FBX_MATERIAL_ENTRY Entry(int nMode, int nAlpha, int nTextureIndex = -1)
{
    return FBX_MATERIAL_ENTRY {0, nMode, 0, nTextureIndex >= 0 ? 1 : 0, nTextureIndex, nAlpha};
}

// Keeps the tree consistent by hand: the link to the parent, and the two counts that stand beside
// the vectors. Children are held by pointer, so a node returned earlier stays valid when more are
// added and the vector grows.
CFBXNode* AddChild(CFBXNode& parent, int nKind, std::vector<FBX_MATERIAL_ENTRY> entries = {})
{
    parent.m_children.push_back(std::make_unique<CFBXNode>());
    CFBXNode* p = parent.m_children.back().get();
    p->m_pParent = &parent;
    p->m_nKind = nKind;
    p->m_entries = std::move(entries);
    p->m_nEntryCount = static_cast<int>(p->m_entries.size());
    parent.m_nChildCount = static_cast<int>(parent.m_children.size());
    return p;
}

// Runs the two walks as a pair: the first counts, the second fills an array of just that size. The
// second is given no capacity, so both must get the same pass and overrides or it could write past
// the end. Pass 0 is the opaque list, pass 1 the transparent one.
std::vector<CFBXNode*> Items(CFBXNode& root, int nPass, const std::vector<FBX_TEXTURE_OVERRIDE>& overrides = {})
{
    int nCount = 0;
    root.CountDrawItems(nCount, nPass, overrides.data(), static_cast<int>(overrides.size()));
    std::vector<CFBXNode*> list(static_cast<size_t>(nCount));
    int nPos = 0;
    root.CollectDrawItems(list.data(), nPos, nPass, overrides.data(), static_cast<int>(overrides.size()));
    // The position left by the second walk must match the count of the first, which shows that
    // both apply the same rule.
    EXPECT_EQ(nPos, nCount);
    return list;
}

} // namespace

TEST(FBXNode, MaterialRulesOfTheMeshLists)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // In these rows mode 1 goes to the transparent list, modes 0 and 2 to the opaque one. The
    // factor is used as opacity: 0.5 becomes alpha 0.5. A factor of 0 depends on the revision:
    // with it the material is opaque with alpha 1, without it transparent with alpha 0. Shininess
    // is held to 0 to 128, and a diffuse factor of 0.5 turns red 0.8 into 0.4.
    const struct {
        const char* what;
        const char* file;
        std::string text;
        int bRevision;
        bool bMaterialList;
        int nMode;
        float fAlpha, fShininess, fDiffuseRed;
        int nOpaque, nTransparent;
    } cases[] = {
        // Assimp gives the mesh its default material: no material list.
        {"no material", "none.dae", ColladaWithoutMaterial(), 0, false, 0, 0, 0, 0, 1, 0},
        {"transparency 0.5", "half.fbx", FbxWith(P("ShininessExponent", 10) + "\n" + P("TransparencyFactor", 0.5)), 0,
         true, 1, 0.5f, 10, 0.8f, 0, 1},
        {"transparency 1", "one.fbx", FbxWith(P("ShininessExponent", 10) + "\n" + P("TransparencyFactor", 1)), 0, true,
         2, 1, 10, 0.8f, 1, 0},
        {"transparency 0 with the revision", "zero.fbx",
         FbxWith(P("ShininessExponent", 10) + "\n" + P("TransparencyFactor", 0)), 1, true, 2, 1, 10, 0.8f, 1, 0},
        {"transparency 0 without it", "zero.fbx",
         FbxWith(P("ShininessExponent", 10) + "\n" + P("TransparencyFactor", 0)), 0, true, 1, 0, 10, 0.8f, 0, 1},
        {"shininess 300", "shiny.fbx", FbxWith(P("ShininessExponent", 300) + "\n" + P("TransparencyFactor", 1)), 0,
         true, 2, 1, 128, 0.8f, 1, 0},
        {"shininess -5", "dull.fbx", FbxWith(P("ShininessExponent", -5) + "\n" + P("TransparencyFactor", 1)), 0, true,
         2, 1, 0, 0.8f, 1, 0},
        {"diffuse factor 0.5", "factor.fbx",
         FbxWith(P("ShininessExponent", 10) + "\n" + P("DiffuseFactor", 0.5) + "\n" + P("TransparencyFactor", 1)), 0,
         true, 2, 1, 10, 0.4f, 1, 0},
        // COLLADA has no transparency factor: its opacity stands for it.
        {"COLLADA opacity 0.5", "opacity.dae", ColladaText({}), 0, true, 1, 0.5f, 10, 0.8f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops with a clear failure if a fixture could not be written, before an empty file
        // reaches the importer.
        ASSERT_FALSE(c.text.empty());
        CTempFolder dir("fbx-node-materials");
        WriteText(dir.Path() / c.file, c.text);
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(dir.Path() / c.file).c_str()), 1);
        // The third argument is the revision that decides how a transparency of 0 is read. It acts
        // when the lists are built, so the same file can give either result.
        ASSERT_EQ(data.MakeMesh(nullptr, 0, c.bRevision, nullptr, 0), 1);
        CFBXNode* pMesh = data.GetRoot()->Find(CFBXNode::kKindMesh, 0);
        ASSERT_NE(pMesh, nullptr);
        ASSERT_EQ(pMesh->m_nEntryCount, 1);
        const FBX_MATERIAL_ENTRY& e = pMesh->m_entries[0];
        EXPECT_NE(e.nGeometryList, 0);
        // A mesh without a material still has its polygons, but no list that sets GL's material
        // state.
        EXPECT_EQ(e.nMaterialList != 0, c.bMaterialList);
        EXPECT_EQ(e.nTransparencyMode, c.nMode);
        EXPECT_EQ(data.GetOpaqueCount(), c.nOpaque);
        EXPECT_EQ(data.GetTransparentCount(), c.nTransparent);
        if (e.nMaterialList) {
            // Running the list puts its values into GL's material state, from where they can be
            // read. Without a list that state would be left from elsewhere, so the colour columns
            // of the first case are not compared.
            glCallList(static_cast<GLuint>(e.nMaterialList));
            float diffuse[4], shininess = -1;
            glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
            glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
            EXPECT_NEAR(diffuse[3], c.fAlpha, 1e-5);
            EXPECT_NEAR(diffuse[0], c.fDiffuseRed, 1e-5);
            EXPECT_NEAR(shininess, c.fShininess, 1e-4);
        }
        // The display lists belong to this context, so they are freed while it is still current.
        data.DestroyMesh();
    }
}

TEST(FBXNode, GeometryListSendsFlippedTextureCoordinatesAndWidensTheBox)
{
    CKwGLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid());
    CTempFolder dir("fbx-node-uv");
    std::string text = ColladaText({});
    // Only the corner at the origin gets coordinates of its own. With v at 0.75 the flip must give
    // 0.25; an unflipped value would stay 0.75 and fail.
    ReplaceAll(text, "<float_array id=\"ta\" count=\"8\">0 0 1 0 1 1 0 1</float_array>",
               "<float_array id=\"ta\" count=\"8\">0.25 0.75 1 0 1 1 0 1</float_array>");
    WriteText(dir.Path() / "uv.dae", text);
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "uv.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    const CFBXNode* pMesh = data.GetRoot()->Find(CFBXNode::kKindMesh, 0);
    ASSERT_NE(pMesh, nullptr);
    // The quad's corners reach 1 in x, 2 in y and 3 in z, so a box with two axes mixed up would
    // show.
    const float maximum[3] = {1, 2, 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(pMesh->m_boxMin[k], 0.0f);
        EXPECT_FLOAT_EQ(pMesh->m_boxMax[k], maximum[k]);
    }

    // Feedback mode hands back what the list sent, vertex by vertex.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The view spans -5 to 5 on each axis, so the quad lies wholly inside. Clipping would add or
    // move vertices and spoil the count.
    glOrtho(-5, 5, -5, 5, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<float> buffer(4096);
    // The buffer has to be set before the switch to feedback mode; GL refuses it afterwards. Two
    // triangles take 70 of its 4096 values.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(static_cast<GLuint>(pMesh->m_entries[0].nGeometryList));
    // Leaving feedback mode returns how many values were written, or a negative number if the
    // buffer was too small. The check below therefore also catches an overflow.
    const int nValues = glRenderMode(GL_RENDER);
    ASSERT_GT(nValues, 0);
    int nPolygons = 0, nCorner = 0;
    for (int i = 0; i < nValues;) {
        // Each record is a token, a vertex count and the vertices. Anything other than a polygon
        // has another layout, so the walk must stop here instead of reading a wrong count.
        ASSERT_EQ(buffer[static_cast<size_t>(i)], static_cast<float>(GL_POLYGON_TOKEN));
        const int n = static_cast<int>(buffer[static_cast<size_t>(i) + 1]);
        ++nPolygons;
        for (int v = 0; v < n; ++v) {
            // A vertex takes 11 values: three of position, four of colour and four of texture.
            // That puts the texture's s at 7 and t at 8, and makes a triangle 2 + 3 x 11 = 35
            // values long.
            const float* p = &buffer[static_cast<size_t>(i) + 2 + static_cast<size_t>(v) * 11];
            // Window position of (0, 0, 0): the middle of the 64 x 64 view.
            if (std::fabs(p[0] - 32) < 0.01f && std::fabs(p[1] - 32) < 0.01f) {
                ++nCorner;
                EXPECT_NEAR(p[7], 0.25f, 1e-5);
                EXPECT_NEAR(p[8], 0.25f, 1e-5);
            }
        }
        i += 2 + n * 11;
    }
    EXPECT_EQ(nPolygons, 2);            // the quad, triangulated
    // The corner belongs to one or both triangles, depending on which diagonal splits the quad.
    EXPECT_GE(nCorner, 1);
    data.DestroyMesh();
}

TEST(FBXNode, EachMaterialOfAMeshGetsItsOwnPolygons)
{
    CKwGLTestContext gl(64, 64);
    ASSERT_TRUE(gl.IsValid());
    // One mesh of a triangle in red and a quad in blue.
    std::string text = ColladaText({});
    ReplaceAll(text, "<library_effects>",
               "<library_effects><effect id=\"eb\"><profile_COMMON><technique sid=\"t\"><lambert><diffuse><color>0 0 1 1</color>"
               "</diffuse></lambert></technique></profile_COMMON></effect>");
    // Pure red and pure blue let the lists be told apart by the blue part alone.
    ReplaceAll(text, "<color>0.8 0.4 0.2 1</color>", "<color>1 0 0 1</color>");
    ReplaceAll(text, "<library_materials>", "<library_materials><material id=\"mb\" name=\"blue\"><instance_effect url=\"#eb\"/></material>");
    // Points 0 to 2 make the triangle, and the quad runs through 3, 4, 5 and back to 2, so the two
    // share a point.
    ReplaceAll(text, "<float_array id=\"pa\" count=\"12\">0 0 0 1 0 0 1 2 0 0 2 3</float_array>",
               "<float_array id=\"pa\" count=\"18\">0 0 0 1 0 0 1 1 0 2 0 0 3 0 0 3 1 0</float_array>");
    // The count has to follow the array: 18 numbers are six points, as the 12 numbers of texture
    // coordinates are six pairs.
    ReplaceAll(text, "<accessor source=\"#pa\" count=\"4\"", "<accessor source=\"#pa\" count=\"6\"");
    ReplaceAll(text, "<float_array id=\"ta\" count=\"8\">0 0 1 0 1 1 0 1</float_array>",
               "<float_array id=\"ta\" count=\"12\">0 0 1 0 1 1 0 0 1 0 1 1</float_array>");
    ReplaceAll(text, "<accessor source=\"#ta\" count=\"4\"", "<accessor source=\"#ta\" count=\"6\"");
    // The polygons are split into two lists within one mesh, each naming its material symbol. The
    // symbol "blue" means nothing until the scene's binding, added next, points it at the new
    // material.
    ReplaceAll(text, "<vcount>4</vcount><p>0 1 2 3</p></polylist>",
               "<vcount>3</vcount><p>0 1 2</p></polylist><polylist material=\"blue\" count=\"1\"><input semantic=\"VERTEX\" "
               "source=\"#v\" offset=\"0\"/><input semantic=\"TEXCOORD\" source=\"#t\" offset=\"0\" set=\"0\"/><vcount>4"
               "</vcount><p>3 4 5 2</p></polylist>");
    ReplaceAll(text, "</instance_material></technique_common>",
               "</instance_material><instance_material symbol=\"blue\" target=\"#mb\"/></technique_common>");
    ReplaceAll(text, "<transparency><float>0.5</float></transparency>", "");
    CTempFolder dir("fbx-node-two");
    WriteText(dir.Path() / "two.dae", text);
    CFBXData data(nullptr);
    ASSERT_EQ(data.Load(Wide(dir.Path() / "two.dae").c_str()), 1);
    ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
    const CFBXNode* pMesh = data.GetRoot()->Find(CFBXNode::kKindMesh, 0);
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->m_nEntryCount, 2);
    // Two materials make two entries of one mesh node, not two nodes.
    EXPECT_EQ(data.GetRoot()->Find(CFBXNode::kKindMesh, 1), nullptr);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5, 5, -5, 5, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<float> buffer(4096);
    int nPolygons[2] {}, nBlueFirst = -1;
    for (int m = 0; m < 2; ++m) {
        const FBX_MATERIAL_ENTRY& e = pMesh->m_entries[static_cast<size_t>(m)];
        // The material list is run just to learn which colour this entry has, since the order of
        // the two is not fixed.
        glCallList(static_cast<GLuint>(e.nMaterialList));
        float diffuse[4];
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        if (m == 0) nBlueFirst = diffuse[2] > 0.5f ? 1 : 0;
        // Set again for each entry, and only while GL is back in render mode, as GL requires.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(static_cast<GLuint>(e.nGeometryList));
        const int nValues = glRenderMode(GL_RENDER);
        // With positions alone a vertex takes three values, so a triangle is 2 + 3 x 3 = 11 values
        // long and the step goes from one polygon to the next. An empty list would count 0.
        for (int i = 0; i < nValues; i += 2 + 3 * static_cast<int>(buffer[static_cast<size_t>(i) + 1])) ++nPolygons[m];
    }
    // Whatever order Assimp gives the two materials, each list holds the
    // polygons of its own material only.
    ASSERT_NE(nBlueFirst, -1);
    EXPECT_EQ(nPolygons[nBlueFirst ? 0 : 1], 2);   // the blue quad, triangulated
    EXPECT_EQ(nPolygons[nBlueFirst ? 1 : 0], 1);   // the red triangle
    data.DestroyMesh();
}

// Levels of the display tree below a node, the node's own included.
int TreeLevels(const CFBXNode& node)
{
    // A leaf has no children and gives 1, so the root's level is part of the result. The recursion
    // goes no deeper than the tree itself, which the test expects to be at most 256 levels.
    int n = 0;
    for (const auto& pChild : node.m_children) n = std::max(n, TreeLevels(*pChild));
    return n + 1;
}

TEST(FBXNode, TreesDeeperThanTheWalksTakeAreCutAtTheBoundAndTheCutIsLoggedOnce)
{
    CKwGLTestContext gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    // The scene's root, then the chain: a chain of n nodes makes n + 1 levels.
    const struct {
        // 255 nodes and the root fill the 256 levels exactly and must pass without a message. At
        // 300 the tree is cut and one line is logged; 2000 shows that a much longer chain ends the
        // same way.
        int nDepth;
        int nLevels;
        int nCutLines;
    } cases[] = {{200, 201, 0}, {255, 256, 0}, {300, 256, 1}, {2000, 256, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDepth);
        std::string chain;
        // All nodes are opened first and closed afterwards, so each lies inside the one before it.
        for (int i = 0; i < c.nDepth; ++i) chain += "<node id=\"d" + std::to_string(i) + "\" name=\"d" + std::to_string(i) + "\">";
        for (int i = 0; i < c.nDepth; ++i) chain += "</node>";
        std::string text = ColladaText({});
        ReplaceAll(text, "<visual_scene id=\"s\">", "<visual_scene id=\"s\">" + chain);
        CTempFolder dir("fbx-node-deep");
        WriteText(dir.Path() / "deep.dae", text);
        // Begins before Load, so a message from loading is caught as well as one from building.
        CDebugLogCatch log("fbx-node-deep-log");
        CFBXData data(nullptr);
        ASSERT_EQ(data.Load(Wide(dir.Path() / "deep.dae").c_str()), 1);
        // The tree is built twice from one loaded model. Each build must be cut to the same depth,
        // while the log, counted after both, still holds a single line.
        for (int nMake = 0; nMake < 2; ++nMake) {
            ASSERT_EQ(data.MakeMesh(nullptr, 0, 0, nullptr, 0), 1);
            ASSERT_NE(data.GetRoot(), nullptr);
            EXPECT_EQ(TreeLevels(*data.GetRoot()), c.nLevels);
            // The quad beside the chain is built and drawn all the same.
            EXPECT_EQ(data.GetOpaqueCount() + data.GetTransparentCount(), 1);
            data.DestroyMesh();
        }
        EXPECT_EQ(log.Count("deep.dae\" is deeper than 256 levels"), c.nCutLines) << log.Text();
    }
}

TEST(FBXNode, DrawItemListsTakeRootFirstThenChildrenLastToFirst)
{
    // These cases need no GL context, as sorting looks at the entries' values alone. The third
    // entry has an opaque mode, but its texture, number 3, has alpha, and that is enough to move
    // it to the transparent list.
    const FBX_MATERIAL_ENTRY opaque = Entry(2, 0), transparent = Entry(1, 0), texturedAlpha = Entry(2, 1, 3);
    {
        CFBXNode root;
        root.m_nKind = CFBXNode::kKindMesh;
        root.m_entries = {opaque};
        CFBXNode* a = AddChild(root, CFBXNode::kKindMesh, {opaque});
        CFBXNode* b = AddChild(root, CFBXNode::kKindMesh, {texturedAlpha});
        // b is missing from the opaque list because of its texture's alpha, although its mode is
        // the same as a's.
        EXPECT_EQ(Items(root, 0), (std::vector<CFBXNode*> {&root, a}));
        EXPECT_EQ(Items(root, 1), (std::vector<CFBXNode*> {b}));
        // A user's texture without alpha in place of B's makes B opaque;
        // an override of another texture changes nothing.
        EXPECT_EQ(Items(root, 0, {{3, 77, 0}}), (std::vector<CFBXNode*> {&root, b, a}));
        // Texture 0 is used by no entry here, so b keeps its own texture 3 and stays transparent.
        EXPECT_EQ(Items(root, 1, {{0, 77, 0}}), (std::vector<CFBXNode*> {b}));
    }
    {
        CFBXNode root;
        root.m_nKind = CFBXNode::kKindMesh;
        root.m_entries = {opaque};
        CFBXNode* a = AddChild(root, CFBXNode::kKindMesh, {opaque});
        CFBXNode* b = AddChild(root, CFBXNode::kKindMesh, {opaque});
        CFBXNode* c = AddChild(root, CFBXNode::kKindMesh, {opaque, transparent});
        // d hangs below b, so the expected order shows that a child is followed by everything
        // below it before the next sibling: root, c, b, d, a.
        CFBXNode* d = AddChild(*b, CFBXNode::kKindMesh, {opaque});
        // A light below the same node must turn up in neither list.
        AddChild(*b, CFBXNode::kKindLight, {});
        // A mesh node with both kinds of material is in both lists; an
        // untextured material of mode 0 is opaque whatever the overrides.
        EXPECT_EQ(Items(root, 0), (std::vector<CFBXNode*> {&root, c, b, d, a}));
        EXPECT_EQ(Items(root, 1), (std::vector<CFBXNode*> {c}));
        // The override names texture 0 and has alpha, but this entry has no texture, so there is
        // nothing to replace and the transparent list stays empty.
        CFBXNode plain;
        plain.m_nKind = CFBXNode::kKindMesh;
        plain.m_entries = {Entry(0, 0)};
        EXPECT_EQ(Items(plain, 1, {{0, 5, 1}}).size(), 0u);
    }
}

TEST(FBXNode, FindCountsNodesOfAKindInPreOrder)
{
    // Reads as root (a (b, c), d, e). Unlike the draw lists, this search takes children first to
    // last, so c, below a, comes before d.
    CFBXNode root;
    CFBXNode* a = AddChild(root, CFBXNode::kKindLight);
    CFBXNode* b = AddChild(*a, CFBXNode::kKindCamera);
    CFBXNode* c = AddChild(*a, CFBXNode::kKindLight);
    CFBXNode* d = AddChild(root, CFBXNode::kKindLight);
    CFBXNode* e = AddChild(root, CFBXNode::kKindCamera);
    // n counts from 0 within one kind. Asking for one more than there are, or for a kind the tree
    // lacks, gives null.
    const struct {
        int nKind, n;
        CFBXNode* pFound;
    } cases[] = {
        {CFBXNode::kKindCamera, 0, b}, {CFBXNode::kKindCamera, 1, e}, {CFBXNode::kKindLight, 0, a},
        {CFBXNode::kKindLight, 1, c},  {CFBXNode::kKindLight, 2, d},  {CFBXNode::kKindLight, 3, nullptr},
        {CFBXNode::kKindMesh, 0, nullptr},
    };
    for (const auto& t : cases) EXPECT_EQ(root.Find(t.nKind, t.n), t.pFound) << t.nKind << " " << t.n;
    // The node the search starts from counts too. As a light the root becomes number 0 and moves
    // the others up by one, so c goes from 1 to 2.
    root.m_nKind = CFBXNode::kKindLight;
    EXPECT_EQ(root.Find(CFBXNode::kKindLight, 0), &root);
    EXPECT_EQ(root.Find(CFBXNode::kKindLight, 2), c);
}
