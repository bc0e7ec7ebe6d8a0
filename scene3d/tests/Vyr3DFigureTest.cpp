/*
 * Checks how a figure's type name, build header and raw parameter bytes become an outline shape
 * and then display lists in the parts of a CVyr3DFigure. The type name picks the label, the layout
 * of the bytes and the shape; SetBuild3DInfo stores the bytes, reduced if asked, and
 * BuildOutlineGeometry or MakeMesh later turns them into geometry. The first tests need no GL
 * context, as they stop at names, stored bytes and the shape's Build. Those on the Vyr3DFigureGl
 * fixture compile lists, so they run with a context and hand each part its list before building
 * directly. Byte blocks come from small helpers that can also produce short or contradictory data.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DFigure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineShapes.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

namespace {

// Packs the values as 4-byte floats in the machine's own byte order, the form the parameter blocks
// are read in. Floats({200, 100}) gives 8 bytes, with the second value at offset 4.
std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t i = 0;
    for (float v : values) std::memcpy(bytes.data() + 4 * i++, &v, 4);
    return bytes;
}

// A point list as the polygon kinds keep it: the count, an optional field,
// then the points.
std::vector<uint8_t> Points(int32_t nCount, std::initializer_list<float> xy, bool bField = false)
{
    // The count is written as given and not compared with the number of coordinates, which lets a
    // test claim a million points over two.
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &nCount, 4);
    // The extra field moves the first point from byte 4 to byte 8. Its pattern is not zero, so a
    // reduction that starts too early changes it and shows up in the comparison.
    if (bField) bytes.insert(bytes.end(), {0x11, 0x22, 0x33, 0x44});
    const std::vector<uint8_t> pts = Floats(xy);
    bytes.insert(bytes.end(), pts.begin(), pts.end());
    return bytes;
}

VYR3D_OBJECT_BUILDINFO Header(size_t nData, float fDepth = 30.0f, float fBevelWidth = 10.0f, float fEdge = 0.0f)
{
    VYR3D_OBJECT_BUILDINFO h{};
    h.nDataSize = static_cast<int32_t>(nData);
    h.fDepth = fDepth;
    h.fBevelWidth = fBevelWidth;
    h.fBevelDepth = 5.0f;
    h.fEdgeWidth = fEdge;
    // Set to 1 on purpose: a figure is expected to clear it, and
    // ReduceModeDividesTheSizeValuesOnly looks for the 0.
    h.nGlyphOutline = 1;
    return h;
}

// Copies as many bytes as the mesh's own header states. A mesh that holds no data gives an empty
// vector, so rows can be compared without a null check.
std::vector<uint8_t> BuildData(CVyr3DMesh& mesh)
{
    const uint8_t* p = mesh.GetBuildData();
    return p ? std::vector<uint8_t>(p, p + mesh.GetBuildHeader()->nDataSize) : std::vector<uint8_t>{};
}

} // namespace

TEST(Vyr3DFigure, KindsTakeTheirLabelsAndFiveNamedParts)
{
    // Labels are not unique: Still and Rect share one, and so do RPoly and Poly. Hexagon is no
    // known figure and shows the general mesh label that such a name falls back to.
    const struct { const char16_t* type; const char16_t* label; } cases[] = {
        {u"Object_Plain_Mesh_Figure_Still", u"四角形オブジェクト"},
        {u"Object_Plain_Mesh_Figure_Rect", u"四角形オブジェクト"},
        {u"Object_Plain_Mesh_Figure_RRect", u"角丸四角形オブジェクト"},
        {u"Object_Plain_Mesh_Figure_Circle", u"円オブジェクト"},
        {u"Object_Plain_Mesh_Figure_Fan", u"扇形オブジェクト"},
        {u"Object_Plain_Mesh_Figure_RPoly", u"多角形オブジェクト"},
        {u"Object_Plain_Mesh_Figure_Star", u"星型オブジェクト"},
        {u"Object_Plain_Mesh_Figure_Poly", u"多角形オブジェクト"},
        {u"Object_Plain_Mesh_Figure_Bezier", u"ベジェオブジェクト"},
        {u"Object_Plain_Mesh_Line", u"直線オブジェクト"},
        {u"Object_Plain_Mesh_PLine", u"折れ線オブジェクト"},
        {u"Object_Plain_Mesh_Figure_Hexagon", u"メッシュオブジェクト"},
    };
    const char16_t* const partNames[] = {u"メッシュ{Front}", u"メッシュ{Back}", u"メッシュ{Side}",
                                         u"メッシュ{Bebel Front}", u"メッシュ{Bebel Back}"};
    for (const auto& c : cases) {
        // Narrowing each char16_t to char loses nothing here, as the type names are plain ASCII.
        SCOPED_TRACE(std::string(c.type, c.type + std::char_traits<char16_t>::length(c.type)));
        CVyr3DFigure figure(3, c.type);
        EXPECT_EQ(std::u16string(figure.GetTypeName()), c.type);
        EXPECT_EQ(std::u16string(figure.GetName()), c.label);
        ASSERT_EQ(figure.GetMeshCount(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(std::u16string(figure.GetMeshPart(i)->GetName()), partNames[i]);
            // Only the front part starts with both flags set; the back, the side and the two
            // bevels start with them at 0.
            const int bShown = i == 0;
            EXPECT_EQ(figure.GetMeshPart(i)->GetDiffuseMotion()->QueryFlag1(), bShown);
            EXPECT_EQ(figure.GetMeshPart(i)->GetDiffuseMotion()->QueryFlag2(), bShown);
        }
    }
}

TEST(Vyr3DFigure, FactoryPassesTheFullNameOnAndSkipsTheOpenFigures)
{
    std::unique_ptr<CVyr3DObject> star(CreateObjectByType(u"Object_Plain_Mesh_Figure_Star", 9));
    // The cast proves the factory made a figure and not some other mesh class. The full name must
    // survive the trip, because the label and later the shape are chosen by it.
    auto* pStar = dynamic_cast<CVyr3DFigure*>(star.get());
    ASSERT_NE(pStar, nullptr);
    EXPECT_EQ(std::u16string(pStar->GetTypeName()), u"Object_Plain_Mesh_Figure_Star");
    EXPECT_EQ(std::u16string(pStar->GetName()), u"星型オブジェクト");
    EXPECT_EQ(pStar->GetMeshCount(), 5);
    // Lines and polylines exist only when built directly.
    for (const char16_t* pszType : {u"Object_Plain_Mesh_Line", u"Object_Plain_Mesh_PLine"}) {
        std::unique_ptr<CVyr3DObject> object(CreateObjectByType(pszType, 1));
        EXPECT_EQ(object, nullptr);
    }
}

TEST(Vyr3DFigure, ReduceModeDividesTheSizeValuesOnly)
{
    // Mode 1 divides by 2 and mode 2 by 4, so a width of 200 becomes 100 or 50; modes 0 and 3
    // change nothing. How far the division reaches depends on the type: two floats for a rectangle
    // or star, four for a rounded one, and count times two for point lists. The Bezier row has one
    // point, so 4 and 8 are halved and the 12 behind it stays. A count that needs more bytes than
    // there are leaves the whole block alone.
    const struct {
        const char* what;
        const char16_t* type;
        std::vector<uint8_t> data;
        int nMode;
        std::vector<uint8_t> kept;
    } cases[] = {
        {"rectangle quartered", u"Object_Plain_Mesh_Figure_Rect", Floats({200, 100, 7, 9}), 2, Floats({50, 25, 7, 9})},
        {"rectangle halved", u"Object_Plain_Mesh_Figure_Rect", Floats({200, 100, 7, 9}), 1, Floats({100, 50, 7, 9})},
        {"rectangle unreduced", u"Object_Plain_Mesh_Figure_Rect", Floats({200, 100}), 0, Floats({200, 100})},
        {"other modes keep it", u"Object_Plain_Mesh_Figure_Rect", Floats({200, 100}), 3, Floats({200, 100})},
        {"rounded: four floats", u"Object_Plain_Mesh_Figure_RRect", Floats({8, 8, 8, 8, 8, 8}), 2,
         Floats({2, 2, 2, 2, 8, 8})},
        {"star: two floats", u"Object_Plain_Mesh_Figure_Star", Floats({40, 20, 5, 0, 50}), 1, Floats({20, 10, 5, 0, 50})},
        {"short data: what is there", u"Object_Plain_Mesh_Figure_RRect", Floats({8, 8}), 2, Floats({2, 2})},
        {"polygon points", u"Object_Plain_Mesh_Figure_Poly", Points(2, {4, 8, 12, 16}), 2, Points(2, {1, 2, 3, 4})},
        {"Bezier points", u"Object_Plain_Mesh_Figure_Bezier", Points(1, {4, 8, 12}), 1, Points(1, {2, 4, 12})},
        {"polygon of no points", u"Object_Plain_Mesh_Figure_Poly", Points(0, {4, 8}), 2, Points(0, {4, 8})},
        {"count beyond the data", u"Object_Plain_Mesh_Figure_Poly", Points(1000000, {4, 8, 12, 16}), 2,
         Points(1000000, {4, 8, 12, 16})},
        {"negative count", u"Object_Plain_Mesh_Figure_Poly", Points(-1, {4, 8}), 2, Points(-1, {4, 8})},
        {"count in a short block", u"Object_Plain_Mesh_Figure_Poly", {1, 0}, 2, {1, 0}},
        {"shapeless figure", u"Object_Plain_Mesh_Figure", Floats({200, 100}), 2, Floats({200, 100})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DFigure figure(1, c.type);
        const VYR3D_OBJECT_BUILDINFO h = Header(c.data.size());
        ASSERT_EQ(figure.SetBuild3DInfo(&h, c.data.data(), c.nMode), 1);
        // Comparing whole blocks also covers the values that must not be scaled, such as the count
        // and the trailing floats.
        EXPECT_EQ(BuildData(figure), c.kept);
        EXPECT_EQ(figure.GetBuildHeader()->nGlyphOutline, 0);
    }
    // The open figures are no figure type names: they keep the header only,
    // and their own layout is scaled only when asked directly.
    CVyr3DFigure line(1, u"Object_Plain_Mesh_Line");
    const std::vector<uint8_t> four = Floats({4, 4, 4, 4});
    const VYR3D_OBJECT_BUILDINFO h = Header(four.size());
    // The call still reports success; that the bytes were not kept shows only in the null build
    // data.
    ASSERT_EQ(line.SetBuild3DInfo(&h, four.data(), 2), 1);
    EXPECT_EQ(line.GetBuildData(), nullptr);
    std::vector<uint8_t> pline = Points(2, {4, 8, 12, 16}, true);
    Lm3dReduceFigureData(u"Object_Plain_Mesh_PLine", pline.data(), pline.size(), 2);
    EXPECT_EQ(pline, Points(2, {1, 2, 3, 4}, true));
    std::vector<uint8_t> pshort = Points(2, {4, 8, 12, 16}, true);
    // Two points need 16 bytes after the 8-byte head, and now 12 are left. The block must stay as
    // it is, without even the first complete point being scaled.
    pshort.resize(pshort.size() - 4);
    const std::vector<uint8_t> before = pshort;
    Lm3dReduceFigureData(u"Object_Plain_Mesh_PLine", pshort.data(), pshort.size(), 2);
    EXPECT_EQ(pshort, before);
}

// Sizes no outline can hold are refused before the shape makes a point:
// a star of thousands of points whose radii are below the outline's fixed
// step or not finite would otherwise put thousands of edges through one
// point and keep the tessellator for hours. Figures of the same counts at
// sizes that can be drawn build, or fail at once where the tessellator's
// work would pass its bound.
TEST(Vyr3DFigure, SizesNoOutlineHoldsAreRefusedAndLargeFiguresBuild)
{
    // Below the smallest normal float yet greater than zero, so a bare test for a positive size
    // would let it through.
    constexpr float kDenormal = 1e-40f;
    const float fNaN = std::nanf(""), fInf = INFINITY;
    // Lays out eight 4-byte slots: two radii, the point count, rotation, ratio, twist and two
    // unused. The count is an integer, so its bits are copied over the third float at offset 8.
    // The regular polygon rows use the same helper, since their block begins with the same four
    // fields.
    auto star = [](float rx, float ry, int32_t n, float fRotation, float fRatio, float fTwist = 0) {
        std::vector<uint8_t> data = Floats({rx, ry, 0, fRotation, fRatio, fTwist, 0, 0});
        std::memcpy(data.data() + 8, &n, 4);
        return data;
    };
    // A polygon of 1000 points on one horizontal line.
    std::vector<uint8_t> line = Points(1000, {});
    for (int i = 0; i < 1000; ++i) {
        const std::vector<uint8_t> xy = Floats({static_cast<float>(i), 5.0f});
        line.insert(line.end(), xy.begin(), xy.end());
    }
    // nParam is what Lm3dSetFigureParam must return and nBuild what Build must return. Where the
    // parameters are refused, the -1 in nBuild is a filler that is not compared. Some refused rows
    // hold finite, positive inputs, such as 1e30 radii with a 1e-20 ratio: there the outer radius
    // derived from them is what goes out of range.
    const struct {
        const char* what;
        const char16_t* type;
        std::vector<uint8_t> data;
        int32_t nCurveDivisions;
        int nParam, nBuild;
    } cases[] = {
        {"star of denormal radii and ratio", u"Object_Plain_Mesh_Figure_Star", star(kDenormal, kDenormal, 16000, 0, kDenormal), 8, -1, -1},
        {"star of a NaN radius", u"Object_Plain_Mesh_Figure_Star", star(fNaN, 50, 65279, 0, 50), 8, -1, -1},
        {"star of an infinite ratio", u"Object_Plain_Mesh_Figure_Star", star(50, 50, 10, 0, fInf), 8, -1, -1},
        {"star whose outer radius passes float", u"Object_Plain_Mesh_Figure_Star", star(1e30f, 1e30f, 10, 0, 1e-20f), 8, -1, -1},
        {"star whose outer radius passes the fixed range", u"Object_Plain_Mesh_Figure_Star", star(40, 0.002f, 32578, 0, 4.5e-13f), 8, -1, -1},
        {"rectangle beyond the fixed range", u"Object_Plain_Mesh_Figure_Rect", Floats({40000, 40}), 8, -1, -1},
        {"star of a NaN twist", u"Object_Plain_Mesh_Figure_Star", star(50, 50, 10, 0, 50, fNaN), 8, -1, -1},
        {"regular polygon of a NaN rotation", u"Object_Plain_Mesh_Figure_RPoly", star(50, 50, 6, fNaN, 0), 8, -1, -1},
        {"circle below the fixed step", u"Object_Plain_Mesh_Figure_Circle", Floats({1e-6f, 40}), 8, -1, -1},
        {"rectangle of infinite width", u"Object_Plain_Mesh_Figure_Rect", Floats({fInf, 40}), 8, -1, -1},
        {"fan of a NaN radius", u"Object_Plain_Mesh_Figure_Fan", Floats({fNaN, 40, 0, 90}), 8, -1, -1},
        {"polygon on one line", u"Object_Plain_Mesh_Figure_Poly", line, 8, -1, -1},
        {"polygon with a NaN point", u"Object_Plain_Mesh_Figure_Poly", Points(3, {0, 0, fNaN, 10, 10, 0}), 8, -1, -1},
        // Half its thin spikes cross the tessellator's sweep at once.
        {"star of 65536 points", u"Object_Plain_Mesh_Figure_Star", star(100, 100, 65536, 0, 50), 8, 1, 0},
        {"star of 4096 points", u"Object_Plain_Mesh_Figure_Star", star(100, 100, 4096, 0, 50), 8, 1, 1},
        {"circle of 65536 points", u"Object_Plain_Mesh_Figure_Circle", Floats({100, 100}), 8192, 1, 1},
        {"small star", u"Object_Plain_Mesh_Figure_Star", star(0.01f, 0.01f, 10, 0, 50), 8, 1, 1},
        // Its arc laid over itself 22 times: built as one turn.
        {"fan of 22 turns", u"Object_Plain_Mesh_Figure_Fan", Floats({3168, 2643, 8183, 0}), 16, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t>& data = c.data;
        std::unique_ptr<TdOutline> shape(Lm3dCreateFigureShape(c.type));
        ASSERT_NE(shape, nullptr);
        // The defaults go in first, so that the row's own division count is the one in force when
        // the parameters are set and the shape is built.
        shape->SetDefault();
        shape->m_nCurveDivisions = c.nCurveDivisions;
        EXPECT_EQ(Lm3dSetFigureParam(c.type, shape.get(), data.data(), data.size()), c.nParam);
        // Refused parameters end the row here; Build is run only on a shape that accepted its
        // data.
        if (c.nParam == 1) {
            EXPECT_EQ(shape->Build(nullptr, 0), c.nBuild);
        }
    }
}

// The build is bounded by its work: a stored bevel step count that would
// give a small rectangle billions of quads fails the build.
TEST(Vyr3DFigure, BevelStepsCountInTheBuildsBound)
{
    // 1 << 30 is 1,073,741,824 and fits the field, but times the rectangle's four sides it is
    // 4,294,967,296, which a 32-bit product would wrap to 0. The bound therefore has to hold for a
    // count this large. A negative count is no error and still builds.
    const struct { int32_t nSteps; int nBuild; } cases[] = {{2, 1}, {1000, 1}, {1 << 30, 0}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSteps);
        std::unique_ptr<TdOutline> shape(Lm3dCreateFigureShape(u"Object_Plain_Mesh_Figure_Rect"));
        shape->SetDefault();
        shape->m_nBevelSteps = c.nSteps;
        const std::vector<uint8_t> data = Floats({200, 100});
        ASSERT_EQ(Lm3dSetFigureParam(u"Object_Plain_Mesh_Figure_Rect", shape.get(), data.data(), data.size()), 1);
        EXPECT_EQ(shape->Build(nullptr, 0), c.nBuild);
    }
}

namespace {

// Gives each test its own context, because googletest constructs a new fixture object per test.
// The context member exists before SetUp runs, so the GL extensions are loaded with it in place.
// TearDown then asks for the GL error flag, which GL keeps until it is read, so an error raised
// anywhere in the test body fails that test.
class Vyr3DFigureGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.IsValid());
        LoadGlExtensions();
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // Five fresh lists, one for each part, as MakeMesh hands them on.
    static void GiveLists(CVyr3DMesh& mesh, GLuint lists[5])
    {
        // The names are copied out because a part reports 0 once its list is released, while the
        // test still has to ask GL about the old name.
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(mesh.GetMeshPart(i)->GenLists(1));
            lists[i] = mesh.GetMeshPart(i)->GetListBase();
        }
    }
    // Takes the header by value and fills in the size itself, which is why callers can pass
    // Header(0). Mode 0 stores the data unreduced.
    static void SetData(CVyr3DMesh& mesh, const std::vector<uint8_t>& data, VYR3D_OBJECT_BUILDINFO h)
    {
        h.nDataSize = static_cast<int32_t>(data.size());
        ASSERT_EQ(mesh.SetBuild3DInfo(&h, data.data(), 0), 1);
    }

    static constexpr int kSize = 64;
    CKwGLTestContext m_gl{kSize, kSize};
};

} // namespace

TEST_F(Vyr3DFigureGl, FiguresWithoutOutlineReleaseTheirListsAndKeepTheirFit)
{
    VYR3D_OBJECT_BUILDINFO h = Header(0);
    TdOl_StarParam star{40, 40, 10, 0, 0, 0, {}};
    TdOl_RegularPolygonParam none{40, 40, 0, 0, {}};
    TdOl_RegularPolygonParam many{40, 40, 70000, 0, {}};
    // Views a parameter struct as raw bytes, including its trailing member, so it suits only plain
    // structs without pointers.
    const auto bytes = [](const auto& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        return std::vector<uint8_t>(p, p + sizeof v);
    };
    // Each row is a known type whose data gives no outline, through zero or excessive counts, too
    // little data or a shape that stays open. The fan relies on its division count of 1, which
    // leaves its 10 degree arc a single point.
    const struct {
        const char* what;
        const char16_t* type;
        std::vector<uint8_t> data;
        int16_t nCurveDivisions;
    } cases[] = {
        {"line", u"Object_Plain_Mesh_Line", Floats({0, 0, 50, 50}), 0},
        {"polyline", u"Object_Plain_Mesh_PLine", Points(2, {0, 0, 50, 50}, true), 0},
        {"star of ratio 0", u"Object_Plain_Mesh_Figure_Star", bytes(star), 0},
        {"polygon of no vertices", u"Object_Plain_Mesh_Figure_RPoly", bytes(none), 0},
        {"polygon of too many vertices", u"Object_Plain_Mesh_Figure_RPoly", bytes(many), 0},
        {"fan of one arc point", u"Object_Plain_Mesh_Figure_Fan", Floats({40, 40, 0, 10}), 1},
        {"polygon claiming a million points", u"Object_Plain_Mesh_Figure_Poly", Points(1000000, {0, 0, 9, 0}), 0},
        {"polygon of no points", u"Object_Plain_Mesh_Figure_Poly", Points(0, {}), 0},
        {"count in a block shorter than its field", u"Object_Plain_Mesh_Figure_Bezier", {5}, 0},
        {"empty data", u"Object_Plain_Mesh_Figure_Rect", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVyr3DFigure figure(1, c.type);
        h.nCurveDivisions = c.nCurveDivisions;
        SetData(figure, c.data, h);
        GLuint lists[5];
        GiveLists(figure, lists);
        // A marker value: with no outline there is no box to fit, so the draw scale must still be
        // 7 after the build.
        figure.GetDrawScale()[0] = 7.0f;
        // Having nothing to draw counts as success and returns 1, unlike an unknown type name,
        // which returns 0.
        EXPECT_EQ(figure.BuildOutlineGeometry(nullptr, lists, 0, 0, 0), 1);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(figure.GetMeshPart(i)->GetListBase(), 0u) << i;
            // glGenLists creates its lists at once, empty but existing, so GL_FALSE here means the
            // list was really deleted and not just forgotten by the part.
            EXPECT_EQ(glIsList(lists[i]), GL_FALSE) << i;
        }
        EXPECT_EQ(figure.GetDrawScale()[0], 7.0f);
    }
}

TEST_F(Vyr3DFigureGl, UnknownFigureBuildsNothingAndFailsTheMake)
{
    CVyr3DFigure figure(1, u"Object_Plain_Mesh_Figure_Hexagon");
    SetData(figure, Floats({200, 100}), Header(0));
    // Arbitrary numbers and not generated lists; the type name has no shape, so the build is
    // expected to return 0 without making use of them.
    GLuint lists[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(figure.BuildOutlineGeometry(nullptr, lists, 0, 0, 0), 0);
    // The failed outline decides the result of the whole make, but does not cut it short, and
    // DestroyMesh must still succeed on what it left behind.
    EXPECT_EQ(figure.MakeMesh(nullptr, 0, nullptr), 0);
    // The other steps ran: the parts hold their lists.
    EXPECT_NE(figure.GetMeshPart(0)->GetListBase(), 0u);
    EXPECT_EQ(figure.DestroyMesh(), 1);
}

TEST_F(Vyr3DFigureGl, EdgeBuildWidensDepthAndBevelByTheEdgeWidth)
{
    CVyr3DFigure figure(1, u"Object_Plain_Mesh_Figure_Rect");
    SetData(figure, Floats({200, 100}), Header(0, 10.0f, 6.0f, 4.0f));
    GLuint lists[5];
    GiveLists(figure, lists);
    ASSERT_EQ(figure.BuildOutlineGeometry(nullptr, lists, 0, 0, 0), 1);
    // Kept now, because the edge build below overwrites the figure's box.
    const float w0 = figure.GetBoxMax()[0] - figure.GetBoxMin()[0];
    EXPECT_FLOAT_EQ(figure.GetBoxMax()[2] - figure.GetBoxMin()[2], 10.0f);
    // The same rectangle at bevel width 10 is what the edge build stands on.
    CVyr3DFigure wider(1, u"Object_Plain_Mesh_Figure_Rect");
    SetData(wider, Floats({200, 100}), Header(0, 10.0f, 10.0f));
    GLuint widerLists[5];
    GiveLists(wider, widerLists);
    ASSERT_EQ(wider.BuildOutlineGeometry(nullptr, widerLists, 0, 0, 0), 1);

    for (int i = 0; i < 5; ++i) ASSERT_TRUE(figure.GetMeshPart(i)->GenEdgeLists(1));
    GLuint edges[5];
    for (int i = 0; i < 5; ++i) edges[i] = figure.GetMeshPart(i)->GetEdgeListBase();
    // The third argument selects the edge build. The edge width 4 is added to the depth on both
    // sides, 10 + 2 * 4 = 18, and once to the bevel width, 6 + 4 = 10, which is the width the
    // second figure was given.
    ASSERT_EQ(figure.BuildOutlineGeometry(nullptr, edges, 1, 0, 0), 1);
    EXPECT_FLOAT_EQ(figure.GetBoxMax()[2] - figure.GetBoxMin()[2], 18.0f);
    EXPECT_FLOAT_EQ(figure.GetBoxMax()[0] - figure.GetBoxMin()[0], wider.GetBoxMax()[0] - wider.GetBoxMin()[0]);
    // Shows that the bevel width does change the box; if it did not, the match with the wider
    // rectangle would prove nothing.
    EXPECT_NE(figure.GetBoxMax()[0] - figure.GetBoxMin()[0], w0);
    EXPECT_EQ(figure.DestroyMesh(), 1);
    EXPECT_EQ(wider.DestroyMesh(), 1);
}

TEST_F(Vyr3DFigureGl, PartCountsAreTheShapesListByListOrAllInOne)
{
    const TdOl_StarParam star{40, 20, 10, 0, 50, 10, {}};
    const auto* pStar = reinterpret_cast<const uint8_t*>(&star);
    const std::vector<uint8_t> data(pStar, pStar + sizeof star);
    // A shape built by hand serves as the reference, with the same parameter bytes as the figures
    // but without a mesh around it.
    TdOl_Star shape;
    shape.SetDefault();
    shape.SetParam(data.data());
    ASSERT_EQ(shape.Build(nullptr, 0), 1);
    int32_t nPolygons[5] = {};
    // Counting needs the lists compiled.
    GLuint nBase = glGenLists(5);
    // The names must be in place before MakeLists, which compiles into them. The lists themselves
    // are not drawn, so they are deleted as soon as the counts exist.
    for (int i = 0; i < 5; ++i) shape.m_nListNames[i] = nBase + static_cast<GLuint>(i);
    ASSERT_TRUE(shape.MakeLists());
    glDeleteLists(nBase, 5);
    std::memcpy(nPolygons, shape.m_nPolygons, sizeof nPolygons);

    CVyr3DFigure five(1, u"Object_Plain_Mesh_Figure_Star");
    VYR3D_OBJECT_BUILDINFO h = Header(0, 30.0f, 10.0f);
    SetData(five, data, h);
    ASSERT_EQ(five.MakeMesh(nullptr, 0, nullptr), 1);
    int32_t nSum = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(five.GetMeshPart(i)->GetPolygonCount(), nPolygons[i]) << i;
        // Keeps the comparison above from passing on two zeros.
        EXPECT_GT(nPolygons[i], 0) << i;
        nSum += five.GetMeshPart(i)->GetPolygonCount();
    }
    EXPECT_EQ(nSum, shape.m_nPolygonTotal);
    EXPECT_EQ(five.CountPrimitives(0), nSum);

    CVyr3DFigure one(1, u"Object_Plain_Mesh_Figure_Star");
    // Index 1 each time, because the later parts move down after a removal. Four removals leave
    // only the front part, which must then carry the polygons of all five.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(one.RemoveMeshPart(1), 1);
    SetData(one, data, h);
    ASSERT_EQ(one.MakeMesh(nullptr, 0, nullptr), 1);
    EXPECT_EQ(one.GetMeshPart(0)->GetPolygonCount(), nSum);
    EXPECT_EQ(five.DestroyMesh(), 1);
    EXPECT_EQ(one.DestroyMesh(), 1);
}

TEST_F(Vyr3DFigureGl, RectangleCoversItsBoxFaceOnAfterTheFit)
{
    CVyr3DFigure figure(1, u"Object_Plain_Mesh_Figure_Rect");
    VYR3D_OBJECT_BUILDINFO h = Header(0, 30.0f, 4.0f);
    // The fit scales the figure to 40 units across, which leaves a margin of 12 pixels on either
    // side of the 64 pixel window to show stray coverage.
    h.fFitWidth = 40.0f;
    SetData(figure, Floats({200, 100}), h);
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin in the middle of the window. The depth range is wide
    // because z is drawn unscaled.
    glOrtho(-kSize / 2.0, kSize / 2.0, -kSize / 2.0, kSize / 2.0, -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ASSERT_EQ(figure.MakeMesh(nullptr, 0, nullptr), 1);
    const float* pMin = figure.GetBoxMin();
    const float* pMax = figure.GetBoxMax();
    const float* pScale = figure.GetDrawScale();
    // The draw scale is kept in multiples of kLm3dUnit, so it is divided to get a plain GL factor.
    const float sx = pScale[0] / kLm3dUnit, sy = pScale[1] / kLm3dUnit;
    EXPECT_FLOAT_EQ(sx * (pMax[0] - pMin[0]), 40.0f);
    EXPECT_FLOAT_EQ(sy, sx);

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // With lighting, texture, depth test and culling off, each covered pixel comes out plain
    // white, whichever part drew it and in whatever order.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColor4f(1, 1, 1, 1);
    // GL applies the later call to the vertices first: the box is centred in its own units and
    // then scaled. In the other order the offset would stay unscaled and the picture would be off
    // centre.
    glScalef(sx, sy, 1.0f);
    glTranslatef(-(pMin[0] + pMax[0]) / 2, -(pMin[1] + pMax[1]) / 2, 0.0f);
    for (int i = 0; i < 5; ++i) glCallList(figure.GetMeshPart(i)->GetListBase());
    glLoadIdentity();
    const std::vector<uint8_t> picture = m_gl.ReadBGRA();
    // The box in window pixels, bottom row 0; the picture is top row first.
    const double halfW = sx * (pMax[0] - pMin[0]) / 2, halfH = sy * (pMax[1] - pMin[1]) / 2;
    int nWrong = 0, nLit = 0;
    for (int row = 0; row < kSize; ++row) {
        for (int x = 0; x < kSize; ++x) {
            // Byte 1 of a BGRA pixel is green, which is enough to tell white from the black
            // background.
            const bool bLit = picture[static_cast<size_t>((row * kSize + x) * 4 + 1)] > 127;
            // Takes the pixel's centre and turns the rows over: row 0 is the top, so cy = 63 + 0.5
            // - 32 = 31.5.
            const double cx = x + 0.5 - kSize / 2.0, cy = (kSize - 1 - row) + 0.5 - kSize / 2.0;
            // Signed distances to the box edge, negative inside. Pixels within one of the edge are
            // not judged, since rounding may put them on either side.
            const double dx = std::fabs(cx) - halfW, dy = std::fabs(cy) - halfH;
            nLit += bLit;
            if (dx < -1 && dy < -1 && !bLit) ++nWrong;   // well inside and not covered
            if ((dx > 1 || dy > 1) && bLit) ++nWrong;    // well outside and covered
        }
    }
    EXPECT_EQ(nWrong, 0);
    // Guards against a flattened box, where no pixel would count as well inside and nWrong could
    // stay 0 with almost nothing drawn.
    EXPECT_GT(nLit, 30 * 15);
    EXPECT_EQ(figure.DestroyMesh(), 1);
}
