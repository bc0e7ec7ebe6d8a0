#include "scene3d/Lumora3DCommon/scenegraph/rendering/LayerSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Lm3dGlCallLog.h"
#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/PointTransform.h"

namespace {

// The layer's comparison seen as any other comparison: the sort cannot
// tell it is the depth comparison and asks it pair by pair.
int ViaCompareDepthOther(CVyr3DObject** x, CVyr3DObject** y) { return CompareDepthOther(x, y); }

// A drawable with a box in pixels and a world matrix as the capture pass
// leaves it: a rotation about y by fDegrees, then the origin at (x, y, z)
// in GL units.
std::unique_ptr<CVyr3DMesh> Drawable(float x, float y, float z, float fHalfWidth = 50.0f, float fDegrees = 0.0f)
{
    auto p = std::make_unique<CVyr3DMesh>();
    float* mn = p->GetBoxMin();
    float* mx = p->GetBoxMax();
    mn[0] = -fHalfWidth;
    mx[0] = fHalfWidth;
    mn[1] = -50.0f;
    mx[1] = 50.0f;
    mn[2] = -5.0f;
    mx[2] = 5.0f;
    float* m = p->GetWorldMatrixPtr();
    const float a = fDegrees * 3.14159265f / 180.0f;
    const float m16[16] = {std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, x, y, z, 1};
    std::copy(m16, m16 + 16, m);
    return p;
}

int Compare(int bOther, CVyr3DObject* x, CVyr3DObject* y) { return CompareDepth(bOther, &x, &y); }

} // namespace

TEST(Lm3dPointTransform, DividesByWAndAnswersItsInverse)
{
    const struct {
        const char* what;
        float m[16];
        float in[3];
        float out[3];
        float answer;
    } cases[] = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 2, 3}, {1, 2, 3}, 1.0f},
        {"translation in the last column", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}, {1, 2, 3}, {5, 7, 9}, 1.0f},
        {"w of 2 halves the point", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, {2, 4, 6}, {1, 2, 3}, 0.5f},
        {"perspective: w = -z", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0}, {2, 4, -2}, {1, 2, -1}, 0.5f},
        {"w of 0 leaves 0", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, {2, 4, 6}, {0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float p[3] = {c.in[0], c.in[1], c.in[2]};
        EXPECT_FLOAT_EQ(TransformPointPerspective(p, c.m), c.answer);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(p[i], c.out[i]) << i;
    }
}

TEST(Lm3dLayerSort, LineMeetsPlaneUnlessParallel)
{
    // The plane z = 5 through three of its points.
    const float a[3] = {0, 0, 5}, b[3] = {1, 0, 5}, c[3] = {1, 1, 5};
    const struct {
        const char* what;
        float p0[3], p1[3];
        bool bHit;
        float q[3];
    } cases[] = {
        {"along z", {0, 0, 0}, {0, 0, 1}, true, {0, 0, 5}},
        {"slanted, beyond p1", {0, 0, 0}, {1, 2, 1}, true, {5, 10, 5}},
        {"behind p0 counts too", {0, 0, 10}, {0, 0, 11}, true, {0, 0, 5}},
        {"parallel", {0, 0, 0}, {1, 1, 0}, false, {-7, -7, -7}},
        {"inside the plane", {0, 0, 5}, {3, 1, 5}, false, {-7, -7, -7}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        float q[3] = {-7, -7, -7};
        EXPECT_EQ(IntersectLinePlane(q, a, b, c, t.p0, t.p1), t.bHit);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(q[i], t.q[i]) << i;
    }
}

TEST(Lm3dLayerSort, CylinderPrimitivesAndInnerSide)
{
    CKwGLTestContext gl(8, 8);
    ASSERT_TRUE(gl.IsValid());
    using P = std::vector<std::pair<GLenum, int>>;
    const struct {
        const char* what;
        int n;
        bool bCaps;
        P primitives;
    } cases[] = {
        {"caps: two fans and one strip", 8, true, {{GL_TRIANGLE_FAN, 8}, {GL_TRIANGLE_FAN, 8}, {GL_QUAD_STRIP, 18}}},
        {"open: the side twice", 8, false, {{GL_QUAD_STRIP, 18}, {GL_QUAD_STRIP, 18}}},
        {"three segments", 3, true, {{GL_TRIANGLE_FAN, 3}, {GL_TRIANGLE_FAN, 3}, {GL_QUAD_STRIP, 8}}},
        {"no segments", 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lm3dtest::CGlCallLog log;
        DrawCylinder(2.0f, 6.0f, c.n, c.bCaps);
        EXPECT_EQ(log.Primitives(), c.primitives);
        EXPECT_EQ(log.Count("glBegin"), log.Count("glEnd"));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Where the vertices and normals go: the fans at +3 and -3, the first
    // side vertex at angle 0 on +z, the inner side's normals inwards.
    lm3dtest::CGlCallLog log;
    DrawCylinder(2.0f, 6.0f, 8, false);
    DrawCylinder(2.0f, 6.0f, 8, true);
    const auto& calls = log.Calls();
    std::vector<const lm3dtest::GlCall*> vertices, normals;
    for (const auto& call : calls) {
        if (call.name == "glVertex3f") vertices.push_back(&call);
        if (call.name == "glNormal3f") normals.push_back(&call);
    }
    ASSERT_EQ(vertices.size(), 36u + 34u);
    EXPECT_FLOAT_EQ(vertices[0]->f[0], 0.0f);
    EXPECT_FLOAT_EQ(vertices[0]->f[1], 3.0f);
    EXPECT_FLOAT_EQ(vertices[0]->f[2], 2.0f);
    EXPECT_FLOAT_EQ(vertices[1]->f[1], -3.0f);
    // Inner strip: normal i of the second strip against its vertices.
    for (int i = 0; i < 9; ++i) {
        const auto* pNormal = normals[static_cast<size_t>(9 + i)];
        const auto* pVertex = vertices[static_cast<size_t>(18 + 2 * i)];
        EXPECT_LT(pNormal->f[0] * pVertex->f[0] + pNormal->f[2] * pVertex->f[2], 0.0f) << i;
    }
    // The capped one: top fan at +3 with normal up, bottom at -3 reversed.
    EXPECT_FLOAT_EQ(normals[18]->f[1], 1.0f);
    EXPECT_FLOAT_EQ(vertices[36]->f[1], 3.0f);
    EXPECT_FLOAT_EQ(normals[19]->f[1], -1.0f);
    EXPECT_FLOAT_EQ(vertices[44]->f[1], -3.0f);
    EXPECT_FLOAT_EQ(vertices[51]->f[0], 0.0f);   // the bottom fan ends at angle 0
}

TEST(Lm3dLayerSort, FartherReferencePointsComeFirst)
{
    // Distances along the eye ray in pixels: metres in GL units over k.
    const float d10 = 10.0f / kLm3dUnit, d20 = 20.0f / kLm3dUnit;
    const struct {
        const char* what;
        float xz, yz, fYDegrees;
        double expected;
    } cases[] = {
        // The front face of x (z + 5 pixels) against y's front plane.
        {"x nearer, facing planes", -10, -20, 0, 1000.0 * ((d20 - 5) - (d10 - 5))},
        {"x farther, facing planes", -20, -10, 0, 1000.0 * ((d10 - 5) - (d20 - 5))},
        // y's plane turned by 60 degrees still holds y's origin ray point,
        // its nearer face moved off the axis: the coarser factor.
        {"turned plane takes 200", -10, -20, 60, 200.0 * ((d20 - 5 / std::cos(1.0471976)) - (d10 - 5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto x = Drawable(0, 0, c.xz);
        auto y = Drawable(0, 0, c.yz, 50.0f, c.fYDegrees);
        for (int bOther : {0, 1}) EXPECT_NEAR(Compare(bOther, x.get(), y.get()), c.expected, 8.0) << bOther;
    }
}

TEST(Lm3dLayerSort, WithoutAnIntersectionOriginDepthsDecide)
{
    // A box without width gives y no plane: the origins decide.
    const struct {
        const char* what;
        float xz, yz;
        int own, other;
    } cases[] = {
        {"equal depths are 1 both ways", -10, -10, 1, 1},
        {"x farther", -20, -10, 1, -10000},
        {"x nearer", -10, -20, 1, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto x = Drawable(0, 0, c.xz, 0.0f);
        auto y = Drawable(0, 0, c.yz, 0.0f);
        EXPECT_EQ(Compare(0, x.get(), y.get()), c.own);
        EXPECT_EQ(Compare(1, x.get(), y.get()), c.other);
        EXPECT_EQ(Compare(0, y.get(), x.get()), 1);
        EXPECT_EQ(Compare(1, y.get(), x.get()), c.other == 1 ? 1 : -c.other);
    }
    // Depths from a broken scene never convert to an undefined value.
    auto x = Drawable(0, 0, -1e30f, 0.0f);
    auto y = Drawable(0, 0, std::nanf(""), 0.0f);
    EXPECT_NE(Compare(1, x.get(), y.get()), 0);
    EXPECT_NE(Compare(1, y.get(), x.get()), 0);
}

TEST(Lm3dLayerSort, SortOrdersFarthestFirstAndKeepsEveryDrawable)
{
    std::mt19937 random(2026);
    std::uniform_real_distribution<float> depth(-400.0f, -5.0f), side(-30.0f, 30.0f);
    for (bool bOnAxis : {true, false}) {
        SCOPED_TRACE(bOnAxis ? "on the axis" : "scattered");
        std::vector<std::unique_ptr<CVyr3DMesh>> owned;
        std::vector<CVyr3DObject*> list;
        for (int i = 0; i < 1000; ++i) {
            owned.push_back(bOnAxis ? Drawable(0, 0, depth(random)) : Drawable(side(random), side(random), depth(random)));
            list.push_back(owned.back().get());
        }
        std::vector<CVyr3DObject*> before = list;
        std::vector<CVyr3DObject*> pairwise = list;
        Lm3dSortByDepth(list.data(), static_cast<int32_t>(list.size()), CompareDepthOther);
        // Working the depths out once per drawable answers as comparing
        // pair by pair does.
        Lm3dSortByDepth(pairwise.data(), static_cast<int32_t>(pairwise.size()), ViaCompareDepthOther);
        EXPECT_EQ(pairwise, list);
        std::vector<CVyr3DObject*> after = list;
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        if (bOnAxis) {
            // Depths closer than the comparison resolves may stay either way.
            for (size_t i = 1; i < list.size(); ++i)
                EXPECT_LE(list[i - 1]->GetWorldZ(), list[i]->GetWorldZ() + 1e-3f) << i;
        }
    }
}

namespace {
std::mt19937 s_hostile(7);
int RandomSign(CVyr3DObject**, CVyr3DObject**) { return s_hostile() % 2 ? 1 : -1; }
int AlwaysBefore(CVyr3DObject**, CVyr3DObject**) { return -1; }
int AlwaysAfter(CVyr3DObject**, CVyr3DObject**) { return 1; }
int LargeValues(CVyr3DObject**, CVyr3DObject**) { return s_hostile() % 2 ? INT32_MIN : INT32_MAX; }
} // namespace

TEST(Lm3dLayerSort, SortSurvivesComparisonsWithoutAnOrder)
{
    std::vector<std::unique_ptr<CVyr3DMesh>> owned;
    for (int i = 0; i < 257; ++i) owned.push_back(std::make_unique<CVyr3DMesh>());
    const struct {
        const char* what;
        int (*pfn)(CVyr3DObject**, CVyr3DObject**);
    } cases[] = {
        {"random signs", RandomSign},
        {"always before", AlwaysBefore},
        {"always after", AlwaysAfter},
        {"extreme values", LargeValues},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t n : {size_t {0}, size_t {1}, size_t {2}, size_t {3}, size_t {256}, size_t {257}}) {
            std::vector<CVyr3DObject*> list;
            for (size_t i = 0; i < n; ++i) list.push_back(owned[i].get());
            std::vector<CVyr3DObject*> before = list;
            Lm3dSortByDepth(list.data(), static_cast<int32_t>(n), c.pfn);
            std::sort(before.begin(), before.end());
            std::sort(list.begin(), list.end());
            EXPECT_EQ(list, before) << n;
        }
    }
}
