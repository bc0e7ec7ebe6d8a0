#include "scene3d/Lumora3DCommon/scenegraph/rendering/LayerSort.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/rendering/PointTransform.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// Planes facing the eye within this angle measure depth more finely.
constexpr double kFacingDegrees = 10.0;

void Normal(float n[3], const float a[3], const float b[3], const float c[3])
{
    n[0] = (b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]);
    n[1] = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
    n[2] = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

float Dot(const float u[3], const float v[3]) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
float Length(const float v[3]) { return std::sqrt(Dot(v, v)); }

// The angle between u and v in degrees.
double AngleDegrees(const float u[3], const float v[3])
{
    const float cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double a = std::atan2(static_cast<double>(Length(cross)), static_cast<double>(Dot(u, v)));
    if (a < 0.0) a += 2.0 * 3.14159265358979323846;
    return a * kDegreesPerRadian;
}

// Boxes and matrices come from scenes as loaded: a depth that is not a
// number or lies past the int range is held to it rather than converted
// with undefined results.
int64_t Truncate(float v)
{
    if (v != v) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int64_t>(static_cast<int32_t>(v));
}

void Bounds(CVyr3DObject* p, float mn[3], float mx[3], float k)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        mn[i] = kInf;
        mx[i] = -kInf;
    }
    p->GetBounds(mn, mx, 1, 1, 1);
    for (int i = 0; i < 3; ++i) {
        mn[i] *= k;
        mx[i] *= k;
    }
}

void Place(float pOut[3], float x, float y, float z, const float m[16], float k)
{
    pOut[0] = x;
    pOut[1] = y;
    pOut[2] = z;
    TransformPointPerspective(pOut, m);
    for (int i = 0; i < 3; ++i) pOut[i] /= k;
}

} // namespace

bool IntersectLinePlane(float pOut[3], const float a[3], const float b[3], const float c[3], const float p0[3],
                        const float p1[3])
{
    float n[3];
    Normal(n, a, b, c);
    const float d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float nd = Dot(n, d);
    if (nd == 0.0f) return false;
    const float t = (Dot(n, a) - Dot(n, p0)) / nd;
    for (int i = 0; i < 3; ++i) pOut[i] = p0[i] + t * d[i];
    return true;
}

void DrawCylinder(float fRadius, float fLength, int nSegments, bool bCaps)
{
    if (nSegments < 1) return;
    const int n = nSegments;
    const float fStep = kTwoPi / static_cast<float>(n);
    const float fTop = fLength / 2.0f;
    const float fBottom = -fLength / 2.0f;
    if (bCaps) {
        glBegin(GL_TRIANGLE_FAN);
        glNormal3f(0.0f, 1.0f, 0.0f);
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(i) * fStep;
            glVertex3f(fRadius * std::sin(a), fTop, fRadius * std::cos(a));
        }
        glEnd();
        glBegin(GL_TRIANGLE_FAN);
        glNormal3f(0.0f, -1.0f, 0.0f);
        for (int i = n - 1; i >= 0; --i) {
            const float a = static_cast<float>(i) * fStep;
            glVertex3f(fRadius * std::sin(a), fBottom, fRadius * std::cos(a));
        }
        glEnd();
    }
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= n; ++i) {
        const float a = static_cast<float>(i) * fStep;
        const float s = std::sin(a), c = std::cos(a);
        glNormal3f(s, 0.0f, c);
        glVertex3f(fRadius * s, fTop, fRadius * c);
        glVertex3f(fRadius * s, fBottom, fRadius * c);
    }
    glEnd();
    if (bCaps) return;
    glBegin(GL_QUAD_STRIP);
    for (int i = n; i >= 0; --i) {
        const float a = static_cast<float>(i) * fStep;
        const float s = std::sin(a), c = std::cos(a);
        glNormal3f(-s, 0.0f, -c);
        glVertex3f(fRadius * s, fTop, fRadius * c);
        glVertex3f(fRadius * s, fBottom, fRadius * c);
    }
    glEnd();
}

namespace {

// What the comparison takes of one drawable, whichever side it is on: its
// reference point P, the three corners of its nearer face's plane and its
// origin depth. Each depends on the drawable alone, so a sort works them
// out once per drawable instead of once per comparison.
struct DepthKey {
    float P[3];
    float a[3], b[3], c[3];
    float fOriginZ;
};

void MakeDepthKey(CVyr3DObject* p, DepthKey& key)
{
    const float k = kLm3dUnit;
    float m[16];
    p->GetWorldMatrix(m);
    float lo[3], hi[3];
    Bounds(p, lo, hi, k);
    const float cx = (lo[0] + hi[0]) / 2.0f, cy = (lo[1] + hi[1]) / 2.0f;
    // As the reference point of x: the centre of the nearer face.
    float front[3], back[3];
    Place(front, cx, cy, lo[2], m, k);
    Place(back, cx, cy, hi[2], m, k);
    const bool bBackNearer = back[2] > front[2];
    std::copy(bBackNearer ? back : front, (bBackNearer ? back : front) + 3, key.P);
    // As the plane of y: the nearer face's depth in the box, the nearness
    // judged on the centres before the division by k, which keeps signs.
    float vf[3] = {cx, cy, lo[2]}, vb[3] = {cx, cy, hi[2]};
    TransformPointPerspective(vf, m);
    TransformPointPerspective(vb, m);
    const float z = vb[2] > vf[2] ? hi[2] : lo[2];
    Place(key.a, lo[0], lo[1], z, m, k);
    Place(key.b, hi[0], lo[1], z, m, k);
    Place(key.c, hi[0], hi[1], z, m, k);
    key.fOriginZ = p->GetWorldZ();
}

int CompareKeys(int bOther, const DepthKey& x, const DepthKey& y)
{
    const float eye[3] = {0.0f, 0.0f, 0.0f};
    float Q[3];
    float E, F;
    if (IntersectLinePlane(Q, y.a, y.b, y.c, eye, x.P)) {
        float m[3];
        Normal(m, y.a, y.b, y.c);
        const float axis[3] = {0.0f, 0.0f, 1.0f};
        const float f = AngleDegrees(m, axis) < kFacingDegrees ? 1000.0f : 200.0f;
        E = f * Length(x.P);
        F = f * Length(Q);
    } else {
        E = -1000.0f * x.fOriginZ;
        F = -1000.0f * (bOther == 1 ? y.fOriginZ : x.fOriginZ);
    }
    const int64_t e = Truncate(E), fv = Truncate(F);
    if (e == fv) return 1;
    const int64_t d = fv - e;
    return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : static_cast<int>(d);
}

// Bottom-up merge sort over pList with a scratch array of the same size:
// the run widths and indices depend on n alone, so the loops end and stay
// in bounds whatever after() answers. The right run's element goes first
// only when after(left, right) holds, which is all a comparison's sign is
// asked for.
template <typename T, typename After>
void MergeSort(T* pList, size_t count, T* pScratch, After after)
{
    T* pFrom = pList;
    T* pTo = pScratch;
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t lo = 0; lo < count; lo += 2 * width) {
            const size_t mid = std::min(lo + width, count);
            const size_t hi = std::min(lo + 2 * width, count);
            size_t i = lo, j = mid, out = lo;
            while (i < mid && j < hi) pTo[out++] = after(pFrom[i], pFrom[j]) ? pFrom[j++] : pFrom[i++];
            while (i < mid) pTo[out++] = pFrom[i++];
            while (j < hi) pTo[out++] = pFrom[j++];
        }
        std::swap(pFrom, pTo);
    }
    if (pFrom != pList)
        for (size_t i = 0; i < count; ++i) pList[i] = pFrom[i];
}

} // namespace

int CompareDepth(int bOther, CVyr3DObject** x, CVyr3DObject** y)
{
    DepthKey kx, ky;
    MakeDepthKey(*x, kx);
    MakeDepthKey(*y, ky);
    return CompareKeys(bOther, kx, ky);
}

int CompareDepthOwn(CVyr3DObject** x, CVyr3DObject** y) { return CompareDepth(0, x, y); }
int CompareDepthOther(CVyr3DObject** x, CVyr3DObject** y) { return CompareDepth(1, x, y); }

void Lm3dSortByDepth(CVyr3DObject** pList, int32_t n, int (*pfnCompare)(CVyr3DObject**, CVyr3DObject**))
{
    if (!pList || n < 2 || !pfnCompare) return;
    const size_t count = static_cast<size_t>(n);
    const bool bKeyed = pfnCompare == CompareDepthOwn || pfnCompare == CompareDepthOther;
    try {
        if (bKeyed) {
            // The layer's own comparisons, answered from keys made once.
            struct Item {
                CVyr3DObject* p;
                DepthKey key;
            };
            std::vector<Item> items(count);
            std::vector<const Item*> order(count), scratch(count);
            for (size_t i = 0; i < count; ++i) {
                items[i].p = pList[i];
                MakeDepthKey(pList[i], items[i].key);
                order[i] = &items[i];
            }
            const int bOther = pfnCompare == CompareDepthOther ? 1 : 0;
            MergeSort(order.data(), count, scratch.data(),
                      [bOther](const Item* l, const Item* r) { return CompareKeys(bOther, l->key, r->key) > 0; });
            for (size_t i = 0; i < count; ++i) pList[i] = order[i]->p;
            return;
        }
        std::vector<CVyr3DObject*> scratch(count);
        MergeSort(pList, count, scratch.data(),
                  [pfnCompare](CVyr3DObject* l, CVyr3DObject* r) { return pfnCompare(&l, &r) > 0; });
    } catch (const std::bad_alloc&) {
        // Without room to merge, insertion in place: slower, same promise.
        for (size_t i = 1; i < count; ++i)
            for (size_t j = i; j > 0 && pfnCompare(&pList[j - 1], &pList[j]) > 0; --j) std::swap(pList[j - 1], pList[j]);
    }
}
