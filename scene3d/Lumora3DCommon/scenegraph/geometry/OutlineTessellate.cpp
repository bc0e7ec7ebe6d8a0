// The face of the outline triangulated by GLU's tessellator: the contours
// with the nonzero rule, so a hole wound against its outer contour stays
// open, and the primitives GLU delivers (strips, fans, triangles) gathered
// into one triangle list whose vertices point into the contours or into
// the vertices the tessellator made where contours cross.

#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

namespace lm3dgeom {

namespace {

// State carried between GLU's callbacks for one primitive. A triangle waits in pending and is
// stored when the next one begins or the primitive ends.
struct CTessState {
    Lm3dOutlineGeometry* pGeom = nullptr;
    GLenum type = GL_TRIANGLES;
    int nCount = 0;
    Lm3dTriangle pending;
    // The first vertex of the primitive and the last two seen. OnBegin leaves them as they are:
    // nCount restarts at 0, so they are set anew before a triangle is built from them.
    const Lm3dPoint* pHub = nullptr;
    const Lm3dPoint* pPrev = nullptr;
    const Lm3dPoint* pPrev2 = nullptr;
};

void OnBegin(GLenum type, void* pData)
{
    auto* s = static_cast<CTessState*>(pData);
    s->type = type;
    s->nCount = 0;
    s->pending = {};
}

void OnVertex(void* pVertex, void* pData)
{
    auto* s = static_cast<CTessState*>(pData);
    const auto* v = static_cast<const Lm3dPoint*>(pVertex);
    if (s->type == GL_TRIANGLE_STRIP || s->type == GL_TRIANGLE_FAN) {
        if (s->nCount == 0) s->pHub = v;
        if (s->nCount < 3) {
            s->pending.v[s->nCount] = v;
        } else {
            s->pGeom->triangles.push_back(s->pending);
            if (s->type == GL_TRIANGLE_FAN) {
                s->pending = {{s->pHub, s->pPrev, v}};
            } else if (s->nCount % 2 == 1) {
                // With strip vertices v0 to v4, v3 arrives at nCount 3 and gives (v2, v1, v3),
                // while v4 arrives at 4 and gives (v4, v2, v3). Swapping on odd counts keeps the
                // winding of all the triangles the same.
                s->pending = {{s->pPrev, s->pPrev2, v}};
            } else {
                s->pending = {{v, s->pPrev2, s->pPrev}};
            }
        }
    } else {
        // In a plain triangle list the fourth vertex (nCount 3) must store the finished triangle
        // before it overwrites slot 0.
        if (s->nCount > 0 && s->nCount % 3 == 0) s->pGeom->triangles.push_back(s->pending);
        s->pending.v[s->nCount % 3] = v;
    }
    s->pPrev2 = s->pPrev;
    s->pPrev = v;
    ++s->nCount;
}

void OnEnd(void* pData)
{
    auto* s = static_cast<CTessState*>(pData);
    // No further vertex comes to push the last triangle, so it is stored here.
    s->pGeom->triangles.push_back(s->pending);
}

void OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** ppOut, void* pData)
{
    auto* s = static_cast<CTessState*>(pData);
    // GLU hands this address back to OnVertex and the triangles keep it, so combined must not move
    // its elements as it grows.
    s->pGeom->combined.push_back({coords[0], coords[1], coords[2]});
    *ppOut = &s->pGeom->combined.back();
}

// Tessellator errors change nothing: whatever was delivered is the face.
void OnError(GLenum, void*) {}

// The cast turns off type checking: a function passed here must have the signature GLU expects for
// the callback it is registered as.
template <typename F>
_GLUfuncptr Callback(F* f)
{
    return reinterpret_cast<_GLUfuncptr>(f);
}

} // namespace

// Estimates the sweep's cost as one per vertex plus the edges that span its x. A triangle with x
// values 0, 2 and 1 gives 1 + 1 + 2 = 4, as one edge passes over the vertex at 1.
uint64_t SweepWork(const Lm3dOutlineGeometry& geom)
{
    std::vector<double> lows, highs, xs;
    for (const Lm3dContour& c : geom.contours) {
        const Lm3dPoint* pFirst = nullptr;
        const Lm3dPoint* pPrev = nullptr;
        for (size_t i = 0; i < c.points.size(); ++i) {
            if (c.marks[i] & LM3D_MARK_GUARD) continue;
            const Lm3dPoint& p = c.points[i];
            xs.push_back(p.x);
            if (pPrev) {
                lows.push_back(std::min(pPrev->x, p.x));
                highs.push_back(std::max(pPrev->x, p.x));
            } else {
                pFirst = &p;
            }
            pPrev = &p;
        }
        // Closes the contour. A contour with a single usable point has no edge, but its vertex
        // still counts.
        if (pFirst && pPrev != pFirst) {
            lows.push_back(std::min(pPrev->x, pFirst->x));
            highs.push_back(std::max(pPrev->x, pFirst->x));
        }
    }
    std::sort(lows.begin(), lows.end());
    std::sort(highs.begin(), highs.end());
    uint64_t nWork = 0;
    for (double x : xs) {
        // Edges begun left of x and not yet ended there.
        const size_t nBegun = static_cast<size_t>(std::lower_bound(lows.begin(), lows.end(), x) - lows.begin());
        const size_t nEnded = static_cast<size_t>(std::upper_bound(highs.begin(), highs.end(), x) - highs.begin());
        // A vertical edge at x counts as ended but not as begun, so nEnded can exceed nBegun; the
        // test keeps the unsigned difference from wrapping.
        nWork += 1 + (nBegun > nEnded ? nBegun - nEnded : 0);
    }
    return nWork;
}

// Appends to the geometry's lists without clearing them. It returns false only when GLU gives no
// tessellator; an error during the sweep still returns true.
bool Tessellate(Lm3dOutlineGeometry* pGeom)
{
    GLUtesselator* pTess = gluNewTess();
    if (!pTess) return false;
    CTessState state;
    state.pGeom = pGeom;
    // No edge flag callback is registered, since with one GLU would deliver separate triangles
    // only.
    gluTessCallback(pTess, GLU_TESS_BEGIN_DATA, Callback(&OnBegin));
    gluTessCallback(pTess, GLU_TESS_VERTEX_DATA, Callback(&OnVertex));
    gluTessCallback(pTess, GLU_TESS_END_DATA, Callback(&OnEnd));
    gluTessCallback(pTess, GLU_TESS_COMBINE_DATA, Callback(&OnCombine));
    gluTessCallback(pTess, GLU_TESS_ERROR_DATA, Callback(&OnError));
    gluTessProperty(pTess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessProperty(pTess, GLU_TESS_TOLERANCE, 0.1);
    // A fixed normal keeps GLU from deriving one from the points, so the triangles' winding does
    // not depend on the outline.
    gluTessNormal(pTess, 0, 0, -1);
    gluTessBeginPolygon(pTess, &state);
    for (Lm3dContour& c : pGeom->contours) {
        gluTessBeginContour(pTess);
        for (size_t i = 0; i < c.points.size(); ++i) {
            if (c.marks[i] & LM3D_MARK_GUARD) continue;
            // GLU reads three doubles starting at x, so y and z must follow it directly. The
            // point's own address comes back in OnVertex, so the contours must stay in place as
            // long as the triangles are used.
            gluTessVertex(pTess, &c.points[i].x, &c.points[i]);
        }
        gluTessEndContour(pTess);
    }
    gluTessEndPolygon(pTess);
    gluDeleteTess(pTess);
    return true;
}

} // namespace lm3dgeom
