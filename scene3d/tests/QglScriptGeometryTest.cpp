// Scene script geometry: vertex lists and surfaces compiled into display
// lists (read back through GL feedback), shape-library files written here,
// and named shapes.
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/QGLSys4_6_64/script/QglShapeLibrary.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/tests/ZilTestSupport.h"

namespace {

// These have the same names as constants in other tests; the unnamed namespace keeps each set
// local to its own source file.
const std::string kBadArgs = "引数リストが不正に与えられています。\n";
const std::string kNoTarget = "コマンドを実行する対象が定義されていません。\n";
const std::string kSyntax = "ﾄｰｸﾝがｼﾝﾀｯｸｽｴﾗｰを返しました。\n";
const std::string kCompleted = "--- Script Load completed ---\n";

// A square of side 1 around the origin, counter-clockwise seen from +z.
const char* const kSquare = "Vertices {4}\n{-0.5,-0.5,0, 0,0,1}\n{0.5,-0.5,0, 0,0,1}\n{0.5,0.5,0, 0,0,1}\n"
                            "{-0.5,0.5,0, 0,0,1}\n";

// A shape-library file: the head, then per shape its name, its vertices
// and surfaces of (kind, polygons of four indices).
struct LibShape {
    std::string strName;
    std::vector<QGL_VERTEX> vertices;
    // One pair per surface: its kind, then its polygons as lists of up to four vertex indices.
    std::vector<std::pair<int32_t, std::vector<std::vector<int32_t>>>> surfaces;
};
// Builds the file in memory in the order a reader meets it: a head of 24 bytes with the shape
// count in its last four, then for each shape 64 bytes of name, the vertex and surface counts, the
// vertices, and the surfaces. A surface takes 8 bytes plus 16 for each polygon. Numbers are
// written in the byte order of the machine.
std::string LibraryBytes(const std::vector<LibShape>& shapes, int32_t nClaimed = -1)
{
    std::string s(24, '\0');
    int32_t n = nClaimed >= 0 ? nClaimed : int32_t(shapes.size());
    std::memcpy(&s[20], &n, 4);
    auto put = [&](const void* p, size_t cb) { s.append(static_cast<const char*>(p), cb); };
    for (const LibShape& shape : shapes) {
        char name[64] = {};
        // At most 63 characters are copied into a zeroed array of 64, so the name always ends in a
        // zero.
        std::strncpy(name, shape.strName.c_str(), 63);
        put(name, 64);
        int32_t v = int32_t(shape.vertices.size()), sc = int32_t(shape.surfaces.size());
        put(&v, 4);
        put(&sc, 4);
        put(shape.vertices.data(), shape.vertices.size() * sizeof(QGL_VERTEX));
        for (const auto& surface : shape.surfaces) {
            int32_t m = int32_t(surface.second.size());
            put(&surface.first, 4);
            put(&m, 4);
            for (const auto& polygon : surface.second) {
                // Starts at zero, so a triangle still takes four indices in the file, the last of
                // them 0: {0,2,3} is written as 0, 2, 3, 0.
                int32_t idx[4] = {};
                for (size_t k = 0; k < polygon.size() && k < 4; ++k) idx[k] = polygon[k];
                put(idx, 16);
            }
        }
    }
    return s;
}
// A vertex in the plane z = 0 with its normal towards +z. The remaining fields are 0.
QGL_VERTEX Vertex(float x, float y)
{
    QGL_VERTEX v = {};
    v.position[0] = x;
    v.position[1] = y;
    v.normal[2] = 1;
    return v;
}

class QglScriptGeometryTest : public qgltest::CQglRootFixture {
protected:
    void SetUp() override { ASSERT_TRUE(m_gl.IsValid()); }

    int Load(const std::string& strText)
    {
        // The old reader refers to the old scene, so it is dropped before that scene is replaced.
        m_reader.reset();
        m_scene = std::make_unique<CqglScene>(&m_ctrl, GL_BGRA);
        const std::string strPath = (Root() / "scene.qgl").string();
        // The temporary stream closes with this statement, so the file is complete when LoadScript
        // reads it.
        std::ofstream(strPath, std::ios::binary) << strText;
        m_reader = std::make_unique<CqglScriptReader>(m_scene.get(), &m_ctrl);
        m_debugger.clear();
        int r = m_reader->LoadScript(&m_ctrl, m_scene.get(), strPath.c_str());
        // Drops the first line of the log. Without a newline, find gives npos, and npos + 1 wraps
        // to 0, so the whole log is kept.
        m_log = m_debugger.substr(std::min(m_debugger.size(), m_debugger.find('\n') + 1));
        return r;
    }
    void WriteFile(const char* pszName, const std::string& strBytes)
    {
        std::ofstream((Root() / pszName).string(), std::ios::binary) << strBytes;
    }
    // Null both when there is no such name and when the entry is not a CqglShape, so the tests can
    // use it to check that a shape is missing.
    CqglShape* Shape(const char* pszName) { return dynamic_cast<CqglShape*>(m_scene->FindShape(pszName)); }

    // The corner count of each polygon the list draws (front faces only).
    static std::vector<int> Polygons(GLuint nList)
    {
        std::vector<GLfloat> buffer(4096);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The buffer must be given before feedback mode is entered; GL refuses the call
        // afterwards.
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(nList);
        // Leaving feedback mode returns the count of floats written, or a negative number if the
        // buffer was too small. In that case the loop below does not run and the result is empty.
        const int n = glRenderMode(GL_RENDER);
        // The list turns culling on and leaves it on, so it is turned off again for whatever is
        // drawn next.
        glDisable(GL_CULL_FACE);
        std::vector<int> polygons;
        for (int i = 0; i < n;) {
            const int token = int(buffer[size_t(i++)]);
            if (token != GL_POLYGON_TOKEN) break;
            const int nCorners = int(buffer[size_t(i++)]);
            polygons.push_back(nCorners);
            // A polygon record is the token, the corner count and three coordinates per corner: a
            // triangle takes 2 + 9 = 11 floats.
            i += nCorners * 3;
        }
        return polygons;
    }

    // First among the members, so the context is destroyed last, after the reader, the scene and
    // the controller.
    CKwGLTestContext m_gl {8, 8};
    CqglRendCtrl m_ctrl;
    std::unique_ptr<CqglScene> m_scene;
    std::unique_ptr<CqglScriptReader> m_reader;
    std::string m_log;
};

TEST_F(QglScriptGeometryTest, SurfacesCompileTheirPolygons)
{
    // "Surface {n}" reads n groups, while "Surface {}" reads until "@". Zero polygons are allowed
    // in both forms.
    const struct {
        std::string strSurface;
        std::vector<int> polygons;
    } cases[] = {
        {"Surface {2}\n{0,1,2}\n{0,2,3}\n", {3, 3}},
        // Feedback hands each quadrilateral back as two triangles.
        {"SurfaceType QUADS\nSurface {2}\n{0,1,2,3}\n{0,1,2,3}\n", {3, 3, 3, 3}},
        {"Surface {}\n{0,1,2}\n@\n{0,2,3}\n", {3}},
        {"Surface {}\n@\n", {}},
        {"Surface {0}\n", {}},
        // A clockwise triangle is a back face, culled by the list.
        {"Surface {2}\n{0,2,1}\n{0,2,3}\n", {3}},
    };
    for (const auto& c : cases) {
        const std::string strScript = "$DispAttr m\n$Object o\nAttribute {m}\n" + std::string(kSquare) + c.strSurface;
        // A group after "@" is a stray token: the reading ends there.
        ASSERT_EQ(Load(strScript), 0) << c.strSurface << m_log;
        // The script gives the shape no name, so the reader makes one up. It is the scene's first
        // shape and gets the number 0.
        CqglShape* pShape = Shape("InternalShape0");
        ASSERT_NE(pShape, nullptr);
        EXPECT_EQ(pShape->m_pNode, m_scene->FindObject("o"));
        auto* m = static_cast<CqglAttribute*>(m_scene->FindAttribute("m"));
        // The shape is not just listed in the scene but also joined to the attribute named before
        // the surface.
        EXPECT_EQ(m->GetMember(0), pShape);
        ASSERT_NE(pShape->m_nList, 0u);
        EXPECT_EQ(Polygons(pShape->m_nList), c.polygons) << c.strSurface;
    }
}

TEST_F(QglScriptGeometryTest, EmptyVertexListStillCompilesAList)
{
    ASSERT_EQ(Load("$DispAttr m\n$Object o\nAttribute {m}\nVertices {0}\nSurface {0}\n"), 0) << m_log;
    CqglShape* pShape = Shape("InternalShape0");
    ASSERT_NE(pShape, nullptr);
    // An empty list and no list both draw nothing, so the polygon count alone could not tell them
    // apart.
    EXPECT_TRUE(glIsList(pShape->m_nList));
    EXPECT_EQ(Polygons(pShape->m_nList), std::vector<int> {});
}

TEST_F(QglScriptGeometryTest, BadGeometryFailsTheLoad)
{
    // The square has four vertices, so indices run from 0 to 3, and 9 and -1 are refused. A
    // quadrilateral needs four indices, and texture coordinates may not be given for 3 or 5
    // vertices. ImportSurfaces needs an ImportShapes before it, and BoundBox has no target under
    // an object.
    const struct {
        std::string strScript;
        std::string strReport;
    } cases[] = {
        {"SurfaceType QUADS\nSurface {1}\n{0,1,2}\n", "surface {} {}:" + kBadArgs},
        {"Surface {1}\n{0,1,9}\n", "surface {} {}:" + kBadArgs},
        {"Surface {1}\n{0,1,-1}\n", "surface {} {}:" + kBadArgs},
        {"TextureUV {3}\n", "textureuv {} {}:頂点数が一致しません。\n"},
        {"TextureUV {}\n{0,0}{0,0}{0,0}{0,0}{0,0}\n@\n", "textureuv {} {}:頂点数が一致しません。\n"},
        {"BumpUV {}\n{0}\n", "}:" + kSyntax + "(10) bumpuv {} {}:" + kBadArgs},
        {"SurfaceType HEXAGONS\n", "HEXAGONS:" + kSyntax},
        {"BoundBox {0,0,0,1,1,1}\n", "BoundBox:" + kNoTarget},
        {"Shape {nothing}\n", "nothing:未定義のシンボルが現れました。\n"},
        {"ImportSurfaces {0}\n", "importsurface {}:" + kNoTarget},
        {"ImportShapes {}\n", "importshapes {}:" + kBadArgs},
    };
    for (const auto& c : cases) {
        const std::string strScript = "$DispAttr m\n$Object o\nAttribute {m}\n" + std::string(kSquare) + c.strScript;
        EXPECT_EQ(Load(strScript), -1) << c.strScript;
        // The report after its line number.
        const std::string strReport = m_log.substr(std::min(m_log.size(), m_log.find(") ") + 2));
        EXPECT_EQ(strReport.substr(0, c.strReport.size()), c.strReport) << c.strScript << m_log;
        // A list a failure left open was closed and dropped.
        if (CqglShape* p = Shape("InternalShape0")) { EXPECT_EQ(p->m_nList, 0u) << c.strScript; }
        GLint nMode = 0;
        // GL gives 0 here when no list is being compiled. A list left open would record later
        // drawing commands instead of running them, and would spoil the rows that follow.
        glGetIntegerv(GL_LIST_INDEX, &nMode);
        EXPECT_EQ(nMode, 0) << c.strScript;
    }
}

TEST_F(QglScriptGeometryTest, UVsFillTheirUnits)
{
    ASSERT_EQ(Load("$DispAttr m\n$Object o\nAttribute {m}\n" + std::string(kSquare) +
                   "TextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\nAmbientUV {}\n{0.5,0.25}\n@\n"),
              0)
        << m_log;
    // The vertex list lives for the whole load; the listed units are
    // filled, from the first vertex on, and the others stay 0.
    const QGL_VERTEX_LIST* l = m_reader->vertexList;
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->vertexCount, 4);
    EXPECT_FLOAT_EQ(l->vertices[2].u[0], 1.0f);
    EXPECT_FLOAT_EQ(l->vertices[3].v[0], 1.0f);
    // The one AmbientUV pair goes to unit 1 of vertex 0. The open form may stop before the last
    // vertex; the next check shows vertex 1 left at 0.
    EXPECT_FLOAT_EQ(l->vertices[0].u[1], 0.5f);
    EXPECT_FLOAT_EQ(l->vertices[0].v[1], 0.25f);
    EXPECT_FLOAT_EQ(l->vertices[1].u[1], 0.0f);
    EXPECT_FLOAT_EQ(l->vertices[1].u[2], 0.0f);
}

TEST_F(QglScriptGeometryTest, TexturedQuadDrawsTheImageUpright)
{
    ASSERT_EQ(Load("$DispAttr m\n$Object o\nAttribute {m}\nVertices {4}\n{-1,-1,0, 0,0,1}\n{1,-1,0, 0,0,1}\n"
                   "{1,1,0, 0,0,1}\n{-1,1,0, 0,0,1}\nTextureUV {4}\n{0,0}\n{1,0}\n{1,1}\n{0,1}\n"
                   "SurfaceType QUADS\nSurface {1}\n{0,1,2,3}\n"),
              0)
        << m_log;
    // A 2 x 2 picture whose first row (its bottom) is red and blue, its
    // top green and white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255};
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default filter for shrinking uses mipmaps, and this texture has only its base level, so
    // GL would treat it as incomplete and not apply it. Nearest filtering also keeps the four
    // colours from mixing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texel replaces the colour of the surface, and lighting is off, so the pixels read back
    // can be compared exactly.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, 8, 8);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(Shape("InternalShape0")->m_nList);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    uint8_t pixels[8 * 8 * 4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glDeleteTextures(1, &nTexture);
    auto at = [&](int x, int y) {
        // GL reads rows from the bottom up, so y = 0 is the lowest. Pixel (6, 1) starts at byte (1
        // * 8 + 6) * 4 = 56.
        const uint8_t* p = pixels + (y * 8 + x) * 4;
        return std::vector<int> {p[0], p[1], p[2]};
    };
    // Each texel covers 4 x 4 pixels, and the points at 1 and 6 are inside their blocks, away from
    // the borders. A picture drawn upside down would have green here.
    EXPECT_EQ(at(1, 1), (std::vector<int> {255, 0, 0}));
    EXPECT_EQ(at(6, 1), (std::vector<int> {0, 0, 255}));
    EXPECT_EQ(at(1, 6), (std::vector<int> {0, 255, 0}));
    EXPECT_EQ(at(6, 6), (std::vector<int> {255, 255, 255}));
}

// The number in a made-up name is the count of shapes already in the scene, named ones included.
// The shape of "a" is 0, "named" is the second, and so the shape of "b" is 2 and no InternalShape1
// exists. "b" gives no vertices and uses those last read, under "named".
TEST_F(QglScriptGeometryTest, InternalShapesCountEveryShapeOfTheScene)
{
    ASSERT_EQ(Load("$DispAttr m\n$Object a\nAttribute {m}\n" + std::string(kSquare) + "Surface {1}\n{0,1,2}\n"
                   "$Shape named\n" + kSquare + "Surface {1}\n{0,1,2}\nBoundBox {-1,-2,-3,1,2,3}\n"
                   "$Object b\nAttribute {m}\nSurface {1}\n{0,2,3}\nShape {named}\n"),
              0)
        << m_log;
    ASSERT_NE(Shape("InternalShape0"), nullptr);
    ASSERT_NE(Shape("InternalShape2"), nullptr);
    EXPECT_EQ(Shape("InternalShape1"), nullptr);
    CqglShape* pNamed = Shape("named");
    ASSERT_NE(pNamed, nullptr);
    // The box is given as three lower limits and then three upper ones, so the second number is
    // the lowest y and the sixth the highest z.
    EXPECT_FLOAT_EQ(pNamed->m_min[1], -2.0f);
    EXPECT_FLOAT_EQ(pNamed->m_max[2], 3.0f);
    // Named last by "b", it is drawn with b's node.
    EXPECT_EQ(pNamed->m_pNode, m_scene->FindObject("b"));
    EXPECT_EQ(Polygons(pNamed->m_nList), std::vector<int> {3});
}

TEST_F(QglScriptGeometryTest, ShapeLibrariesAreImportedByIndex)
{
    // Three surfaces over four vertices: two triangles, one quadrilateral, and one triangle whose
    // index 7 is out of range. The last does not stop the file from loading; it fails only when a
    // script imports that surface.
    LibShape tri {"tri", {Vertex(-0.5f, -0.5f), Vertex(0.5f, -0.5f), Vertex(0.5f, 0.5f), Vertex(-0.5f, 0.5f)},
                  {{0, {{0, 1, 2}, {0, 2, 3}}}, {1, {{0, 1, 2, 3}}}, {0, {{0, 1, 7}}}}};
    // The empty shape takes index 0, so "tri" is index 1 and shows that indices count from 0 and
    // that a shape may have no vertices.
    WriteFile("lib.shp", LibraryBytes({LibShape {"empty", {}, {}}, tri}));
    const std::string strHead = "$Shapes Lib\nSourceFile lib.shp\n$DispAttr m\n$Object o\nAttribute {m}\n";
    ASSERT_EQ(Load(strHead + "ImportShapes {lib, 1}\nImportSurfaces {0}\nImportSurfaces {1}\n"), 0) << m_log;
    EXPECT_EQ(Polygons(Shape("InternalShape0")->m_nList), (std::vector<int> {3, 3}));
    // The quadrilateral comes back from feedback as two triangles, so both shapes give the same
    // corner counts.
    EXPECT_EQ(Polygons(Shape("InternalShape1")->m_nList), (std::vector<int> {3, 3}));

    const struct {
        std::string strScript;
        std::string strReport;
    } cases[] = {
        {"ImportShapes {Lib, 2}\n", "(6) importshapes {}:" + kBadArgs},
        {"ImportShapes {other, 0}\n", "(6) other:未定義のシンボルが現れました。\n"},
        {"ImportShapes {Lib, 1}\nImportSurfaces {3}\n", "(7) importsurface {}:" + kBadArgs},
        {"ImportShapes {Lib, 1}\nImportSurfaces {2}\n", "(7) importsurface {}:" + kBadArgs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(strHead + c.strScript), -1) << c.strScript;
        EXPECT_EQ(m_log.substr(0, c.strReport.size()), c.strReport) << c.strScript << m_log;
    }
}

TEST_F(QglScriptGeometryTest, ShortOrMissingLibraryFilesAreRefused)
{
    std::string strGood = LibraryBytes({LibShape {"a", {Vertex(0, 0)}, {{0, {{0, 0, 0}}}}}});
    std::string strHuge(100, '\0');
    const int32_t nHuge = 1 << 30;
    // The count is at offset 20, the last four bytes of the head. Only 76 bytes follow it, while a
    // single shape takes at least 72, so 2^30 of them cannot be there.
    std::memcpy(&strHuge[20], &nHuge, 4);
    const struct {
        const char* pszWhat;
        std::string strBytes;
    } cases[] = {
        {"a shape count of 2^30 in 100 bytes", strHuge},
        {"a file cut inside its last polygon", strGood.substr(0, strGood.size() - 1)},
        {"a head cut short", std::string(20, '\0')},
    };
    for (const auto& c : cases) {
        QGL_SHAPE_LIBRARY library = {};
        EXPECT_EQ(ParseShapeLibrary(&library, reinterpret_cast<const uint8_t*>(c.strBytes.data()), c.strBytes.size()),
                  -1)
            << c.pszWhat;
        // A refused file must leave the count at 0, so that code going by the count does not walk
        // shapes that were never read.
        EXPECT_EQ(library.shapeCount, 0) << c.pszWhat;
        WriteFile("bad.shp", c.strBytes);
        EXPECT_EQ(Load("$Shapes Lib\nSourceFile bad.shp\n"), -1) << c.pszWhat;
        // The expected line is 52 bytes long: 12 for the line number and file name, 39 for
        // thirteen characters of three bytes each in UTF-8, and the newline. A damaged library is
        // reported in the same words as a missing one.
        EXPECT_EQ(m_log.substr(0, 52), "(2) bad.shp:ファイルが見つかりません。\n") << c.pszWhat;
    }
    QGL_SHAPE_LIBRARY library = {};
    ASSERT_EQ(ParseShapeLibrary(&library, reinterpret_cast<const uint8_t*>(strGood.data()), strGood.size()), 0);
    EXPECT_EQ(library.shapeCount, 1);
    EXPECT_STREQ(library.shapes[0].name, "a");
    EXPECT_EQ(library.shapes[0].surfaces[0].polygonCount, 1);
    // The parse that succeeded fills the library with shapes that the caller has to give back.
    FreeShapeLibrary(&library);
    // The path is the script folder's even when it starts with ".".
    WriteFile("lib.shp", strGood);
    EXPECT_EQ(Load("$Shapes Lib\nSourceFile ./lib.shp\n"), 0) << m_log;
    EXPECT_EQ(Load("$Shapes Lib\nSourceFile none.shp\n"), -1);
}

}  // namespace
