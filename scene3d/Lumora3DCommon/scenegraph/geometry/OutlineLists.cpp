// TdOutline::MakeLists: the geometry of the last Build compiled into the
// owner's five display lists in immediate mode. Faces are one triangle per
// GL_POLYGON under one normal; the side wall and the bevels are quads with
// a texture coordinate and a normal per vertex, reduced to triangles (or
// nothing) where corners coincide, so no list holds a degenerate polygon.

#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>

#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct CVertex {
    float pos[3];
    float n[3];
    double u, v;
};

// An exact test on the narrowed floats: points that differ only in double precision can count as
// one corner.
bool SamePos(const CVertex& a, const CVertex& b)
{
    return a.pos[0] == b.pos[0] && a.pos[1] == b.pos[1] && a.pos[2] == b.pos[2];
}

// Maps a box to texture space, with v running from the top of the box down. With minX 0, w 200,
// offU 0.25 and scaleU 0.5, x 150 gives (0.75 - 0.25) / 0.5 = 1.
struct CTexMap {
    double minX, minY, w, h, offU, offV, scaleU, scaleV;
    CTexMap(const Lm3dPoint& mn, const Lm3dPoint& mx, const TdOutline& o)
        : minX(mn.x), minY(mn.y), w(mx.x - mn.x), h(mx.y - mn.y), offU(o.m_fTexOffsetU), offV(o.m_fTexOffsetV),
          scaleU(o.m_fTexScaleU), scaleV(o.m_fTexScaleV)
    {
    }
    double U(double x) const { return ((x - minX) / w - offU) / scaleU; }
    double V(double y) const { return (1 - (y - minY) / h - offV) / scaleV; }
};

class CEmitter {
public:
    // Both targets belong to the TdOutline being compiled: the total runs on across the parts, the
    // flag is the current part's own and is only raised here, since MakeLists clears it.
    CEmitter(int32_t* pTotal, int32_t* pOutside) : m_pTotal(pTotal), m_pOutside(pOutside) {}

    void TexCoord(double u, double v)
    {
        if (u < 0 || u > 1 || v < 0 || v > 1) *m_pOutside = 1;
        glTexCoord2f(static_cast<float>(u), static_cast<float>(v));
    }

    void Polygon(std::initializer_list<const CVertex*> verts)
    {
        glBegin(GL_POLYGON);
        for (const CVertex* p : verts) {
            TexCoord(p->u, p->v);
            glNormal3fv(p->n);
            glVertex3fv(p->pos);
        }
        glEnd();
        ++*m_pTotal;
    }

    void Triangle(const CVertex& a, const CVertex& b, const CVertex& c)
    {
        if (SamePos(a, b) || SamePos(b, c) || SamePos(a, c)) return;
        Polygon({&a, &b, &c});
    }

    // Corners come in winding order. Coinciding opposite corners fold the quad flat, so it is
    // dropped; of coinciding neighbours one is left out and the rest keep their order, and so
    // their facing. With both v0 = v1 and v2 = v3, Triangle drops what is left.
    void Quad(const CVertex& v0, const CVertex& v1, const CVertex& v2, const CVertex& v3)
    {
        if (SamePos(v0, v2) || SamePos(v1, v3)) return;
        if (SamePos(v0, v1)) {
            Triangle(v0, v2, v3);
        } else if (SamePos(v1, v2)) {
            Triangle(v0, v1, v3);
        } else if (SamePos(v2, v3) || SamePos(v3, v0)) {
            Triangle(v0, v1, v2);
        } else {
            Polygon({&v0, &v1, &v2, &v3});
        }
    }

    int32_t* m_pTotal;
    int32_t* m_pOutside;
};

void Faces(const TdOutline& o, const Lm3dOutlineGeometry& g, bool bBack, CEmitter& e)
{
    const int nPart = bBack ? LM3D_PART_BACK : LM3D_PART_FRONT;
    // Mode 1 fits the texture to the face's own box; other values use the offset contours' box, as
    // SideWall and Bevel do.
    const bool bOutline = o.m_nMappingMode[nPart] == 1;
    const CTexMap tex(bOutline ? g.outlineMin : g.offsetMin, bOutline ? g.outlineMax : g.offsetMax, o);
    const float z = bBack ? -o.m_fDepth / 2 : o.m_fDepth / 2;
    glNormal3f(0, 0, bBack ? -1.0f : 1.0f);
    for (const Lm3dTriangle& t : g.triangles) {
        glBegin(GL_POLYGON);
        for (int k = 0; k < 3; ++k) {
            // The tessellator winds for the normal (0, 0, -1): the back face
            // takes its triangles as they come, the front face reversed.
            const Lm3dPoint* p = t.v[bBack ? k : 2 - k];
            if (!p) break;
            const double u = tex.U(p->x);
            // Seen from behind, x runs the other way, so u is mirrored: 0.2 becomes 0.8.
            e.TexCoord(bBack ? 1 - u : u, tex.V(p->y));
            const float pos[3] = {static_cast<float>(p->x), static_cast<float>(p->y), z};
            glVertex3fv(pos);
        }
        glEnd();
        ++*e.m_pTotal;
    }
}

// The normals at the two ends of the wall edge j -> j+1: smooth across
// curves and guard points, flat along straight edges, and flat to the
// outline where the offset repair collapsed a point.
void EdgeNormals(const Lm3dContour& c, size_t j, uint8_t nOrient, float nc[3], float nn[3])
{
    const std::vector<Lm3dPoint>& o = c.offsets;
    const size_t n = o.size();
    // Neighbours wrap round the closed contour; adding n before taking 1 away keeps the unsigned
    // index from wrapping at j 0. With n 4 and j 0, im is 3 and i2 is 2.
    const size_t i0 = j, i1 = (j + 1) % n, im = (j + n - 1) % n, i2 = (j + 2) % n;
    const int32_t mc = c.marks[i0], mn = c.marks[i1];
    // The mark at the edge's end point tells whether the edge is curved. The short edges beside an
    // anchor, after a NEAR_END point or before a NEAR_START point, are smooth too, so the shading
    // turns a corner inside them and not along the whole side.
    if ((mn & 0xF) == LM3D_MARK_CURVE || (mc & LM3D_MARK_NEAR_END) || (mn & LM3D_MARK_NEAR_START)) {
        lm3dgeom::VertexNormal(o[im], o[i0], o[i1], nOrient, nc);
        lm3dgeom::VertexNormal(o[i0], o[i1], o[i2], nOrient, nn);
        // Where a straight run meets such a short edge, the shared end takes the run's flat
        // normal, so the shading of the two matches there.
        if ((mc & LM3D_MARK_NEAR_END) && (c.marks[im] & 0xF) == LM3D_MARK_STRAIGHT) {
            lm3dgeom::FlatNormal(o[im], o[i0], nOrient, nc);
        }
        if ((mn & LM3D_MARK_NEAR_START) && (c.marks[i2] & 0xF) == LM3D_MARK_STRAIGHT) {
            lm3dgeom::FlatNormal(o[i1], o[i2], nOrient, nn);
        }
    } else {
        lm3dgeom::FlatNormal(o[i0], o[i1], nOrient, nc);
        std::copy(nc, nc + 3, nn);
    }
    // Comes last to override the choices above: a collapsed offset point no longer gives the
    // edge's direction, but the face outline still does.
    if (mc & LM3D_MARK_COLLAPSED) lm3dgeom::FlatNormal(c.points[i0], c.points[i1], nOrient, nc);
    if (mn & LM3D_MARK_COLLAPSED) lm3dgeom::FlatNormal(c.points[i0], c.points[i1], nOrient, nn);
}

CVertex At(const Lm3dPoint& p, float z, const float n[3], double u, double v)
{
    return {{static_cast<float>(p.x), static_cast<float>(p.y), z}, {n[0], n[1], n[2]}, u, v};
}

// Builds the wall on the offset contours from z = F to z = -F. Mode 0 continues the planar map in
// two halves, mode 1 wraps the texture by angle around the box centre; other modes leave the list
// empty.
void SideWall(const TdOutline& o, const Lm3dOutlineGeometry& g, float F, CEmitter& e)
{
    const int nMode = o.m_nMappingMode[LM3D_PART_SIDE];
    if (nMode != 0 && nMode != 1) return;
    const CTexMap tex(g.offsetMin, g.offsetMax, o);
    const double cx = (g.offsetMin.x + g.offsetMax.x) / 2, cy = (g.offsetMin.y + g.offsetMax.y) / 2;
    for (const Lm3dContour& c : g.contours) {
        const size_t n = c.offsets.size();
        for (size_t j = 0; j < n; ++j) {
            const Lm3dPoint& cur = c.offsets[j];
            const Lm3dPoint& next = c.offsets[(j + 1) % n];
            if (cur == next) continue;
            float nc[3], nn[3];
            EdgeNormals(c, j, o.m_nOrientation, nc, nn);
            if (nMode == 0) {
                const double uc = tex.U(cur.x), vc = tex.V(cur.y), un = tex.U(next.x), vn = tex.V(next.y);
                // The lower half of the wall continues the face's planar
                // map along the wall's dominant direction.
                const bool bAlongX = std::fabs(nc[0]) + std::fabs(nn[0]) >= std::fabs(nc[1]) + std::fabs(nn[1]);
                // v falls as y grows, hence the minus sign. With F 10 and a box 200 wide, du is
                // 0.05.
                const double du = bAlongX ? F / tex.w : 0, dv = bAlongX ? 0 : -F / tex.h;
                CVertex q[4];
                // Orientation 0 lists the corners counter-clockwise as seen from the left of the
                // direction cur to next, the other orientation as seen from the right.
                if (o.m_nOrientation == 0) {
                    q[0] = At(cur, F, nc, uc, vc), q[1] = At(next, F, nn, un, vn);
                    q[2] = At(next, 0, nn, un + du, vn + dv), q[3] = At(cur, 0, nc, uc + du, vc + dv);
                } else {
                    q[0] = At(cur, 0, nc, uc + du, vc + dv), q[1] = At(next, 0, nn, un + du, vn + dv);
                    q[2] = At(next, F, nn, un, vn), q[3] = At(cur, F, nc, uc, vc);
                }
                e.Quad(q[0], q[1], q[2], q[3]);
                // Mirroring in z reverses the winding, so the second half is emitted in reverse
                // corner order to face the same way.
                for (CVertex& v : q) v.pos[2] = -v.pos[2];
                e.Quad(q[3], q[2], q[1], q[0]);
            } else {
                double a = std::atan2((cur.y + next.y) / 2 - cy, (cur.x + next.x) / 2 - cx);
                if (a < 0) a += 2 * kPi;
                double U, V;
                // atan2 jumps from pi to -pi on the left side, so edges centred there are measured
                // from the opposite direction and pi is added: ends at 170 and 190 degrees stay
                // 170 and 190, not 170 and -170. On the right, with offset 0 and scale 1, an end
                // at -90 degrees gets u -0.25, which TexCoord flags as outside.
                if (a > kPi / 2 && a <= 3 * kPi / 2) {
                    U = std::atan2(-(cur.y - cy), -(cur.x - cx)) + kPi;
                    V = std::atan2(-(next.y - cy), -(next.x - cx)) + kPi;
                } else {
                    U = std::atan2(cur.y - cy, cur.x - cx);
                    V = std::atan2(next.y - cy, next.x - cx);
                }
                const double uc = (U / (2 * kPi) - o.m_fTexOffsetU) / o.m_fTexScaleU;
                const double un = (V / (2 * kPi) - o.m_fTexOffsetU) / o.m_fTexScaleU;
                if (o.m_nOrientation == 0) {
                    e.Quad(At(cur, F, nc, uc, 0), At(next, F, nn, un, 0), At(next, -F, nn, un, 1), At(cur, -F, nc, uc, 1));
                } else {
                    e.Quad(At(cur, -F, nc, uc, 1), At(next, -F, nn, un, 1), At(next, F, nn, un, 0), At(cur, F, nc, uc, 0));
                }
            }
        }
    }
}

// Joins the face's edge at half the depth to the wall's top at F by a quarter-ellipse profile, one
// strip per bevel step, mirrored in z for the back. Zero or fewer steps leave the list empty.
void Bevel(const TdOutline& o, const Lm3dOutlineGeometry& g, float F, bool bBack, CEmitter& e)
{
    const CTexMap tex(g.offsetMin, g.offsetMax, o);
    const int s = o.m_nBevelSteps;
    const float zFace = o.m_fDepth / 2;
    const float up[3] = {0, 0, 1};
    for (const Lm3dContour& c : g.contours) {
        const std::vector<Lm3dPoint>& p = c.points;
        const size_t n = c.offsets.size();
        for (size_t j = 0; j < n; ++j) {
            const size_t i1 = (j + 1) % n;
            float nc[3], nn[3];
            EdgeNormals(c, j, o.m_nOrientation, nc, nn);
            // The guard edges shrink to a point on the face's edge and keep
            // their width on the wall's top.
            Lm3dPoint aCur = p[j], aNext = p[i1];
            // Around a corner the edge into the NEAR_END point is drawn on to the anchor, the two
            // short edges beside the anchor have both ends on it, and the edge out of the
            // NEAR_START point begins at it. The face side thus closes without a gap, and the
            // short edges' first strips become triangles.
            if (c.marks[i1] & LM3D_MARK_NEAR_END) aNext = p[(j + 2) % n];
            if (c.marks[j] & LM3D_MARK_NEAR_END) aCur = aNext;
            if (c.marks[i1] & LM3D_MARK_NEAR_START) aNext = aCur;
            if (c.marks[j] & LM3D_MARK_NEAR_START) aCur = p[(j + n - 1) % n];
            const Lm3dPoint* A[2] = {&aCur, &aNext};
            const Lm3dPoint* B[2] = {&c.offsets[j], &c.offsets[i1]};
            const float* N[2] = {nc, nn};
            auto ring = [&](int i, CVertex out[2]) {
                // With depth 30, bevel depth 5 (F 10), an offset 10 away and two steps, step 1 is
                // at 45 degrees, 7.07 out at z 13.54, and step 2 is 10 out at z 10.
                const double theta = i * (kPi / 2) / s;
                for (int k = 0; k < 2; ++k) {
                    const Lm3dPoint& a = *A[k];
                    const Lm3dPoint& b = *B[k];
                    const double rh = std::hypot(b.x - a.x, b.y - a.y), rv = std::fabs(zFace - F);
                    float pos[3] = {static_cast<float>(a.x), static_cast<float>(a.y), zFace};
                    float nrm[3] = {0, 0, 1};
                    // An end whose offset point sits on the face edge has no
                    // profile: it stays on the face edge, facing out of it.
                    if (i > 0 && rh != 0) {
                        const double sn = std::sin(theta), cs = std::cos(theta);
                        pos[0] = static_cast<float>(a.x + (b.x - a.x) * sn);
                        pos[1] = static_cast<float>(a.y + (b.y - a.y) * sn);
                        pos[2] = static_cast<float>(F + rv * cs);
                        // rv is 0 when the bevel depth is 0: the strip then lies in the face's
                        // plane and takes its normal, which also avoids dividing by rv.
                        if (rv * cs != 0) {
                            // The ellipse's normal, scaled so that its horizontal part is the wall
                            // normal. With rh 10, rv 5 and 45 degrees nz is 2, so the normal is
                            // 0.447 outward and 0.894 up.
                            const double nz = (rh / rv) * cs / sn;
                            const double len = std::sqrt(double(N[k][0]) * N[k][0] + double(N[k][1]) * N[k][1] + nz * nz);
                            nrm[0] = static_cast<float>(N[k][0] / len);
                            nrm[1] = static_cast<float>(N[k][1] / len);
                            nrm[2] = static_cast<float>(nz / len);
                        } else {
                            std::copy(up, up + 3, nrm);
                        }
                    }
                    const double u = tex.U(pos[0]);
                    out[k] = {{pos[0], pos[1], pos[2]}, {nrm[0], nrm[1], nrm[2]}, bBack ? 1 - u : u, tex.V(pos[1])};
                    if (bBack) {
                        out[k].pos[2] = -out[k].pos[2];
                        out[k].n[2] = -out[k].n[2];
                    }
                }
            };
            CVertex old[2], cur[2];
            ring(0, old);
            for (int i = 1; i <= s; ++i) {
                ring(i, cur);
                // Exactly one of the four tests holds. The other orientation and the mirrored back
                // each reverse the winding, so both together restore the cyclic order.
                if (!bBack && o.m_nOrientation == 0) e.Quad(cur[0], old[0], old[1], cur[1]);
                if (!bBack && o.m_nOrientation != 0) e.Quad(cur[1], old[1], old[0], cur[0]);
                if (bBack && o.m_nOrientation == 0) e.Quad(old[0], cur[0], cur[1], old[1]);
                if (bBack && o.m_nOrientation != 0) e.Quad(old[1], cur[1], cur[0], old[0]);
                old[0] = cur[0], old[1] = cur[1];
            }
        }
    }
}

} // namespace

bool TdOutline::MakeLists()
{
    if (!m_pGeometry) return false;
    // Ownership moves to this call, so each way out frees the record and a second call without a
    // new Build returns false. The triangles hold pointers to points, so the record must outlive
    // all parts.
    std::unique_ptr<Lm3dOutlineGeometry> geom(m_pGeometry);
    m_pGeometry = nullptr;
    const Lm3dOutlineGeometry& g = *geom;
    // Cleared up front, so a part that is skipped below reports no polygons.
    for (int i = 0; i < LM3D_PART_COUNT; ++i) m_bTextureOutside[i] = m_nPolygons[i] = 0;
    m_nPolygonTotal = 0;
    const float F = m_fDepth / 2 - m_fBevelDepth;
    RecordGlError();
    bool bOk = true;
    // Compiles one part and takes its polygon count as the growth of the running total. Running
    // out of memory is caught inside, so glEndList still closes the list; the parts after it are
    // then skipped.
    auto part = [&](int nPart, auto&& body) {
        if (!bOk) return;
        const int32_t nBefore = m_nPolygonTotal;
        CEmitter e(&m_nPolygonTotal, &m_bTextureOutside[nPart]);
        glNewList(m_nListNames[nPart], GL_COMPILE);
        try {
            body(e);
        } catch (const std::bad_alloc&) {
            bOk = false;
        }
        glEndList();
        m_nPolygons[nPart] = m_nPolygonTotal - nBefore;
    };
    part(LM3D_PART_FRONT, [&](CEmitter& e) { Faces(*this, g, false, e); });
    part(LM3D_PART_BACK, [&](CEmitter& e) { Faces(*this, g, true, e); });
    // A bevel as deep as half the depth or deeper leaves no wall, and its list is not opened.
    if (F > 0) part(LM3D_PART_SIDE, [&](CEmitter& e) { SideWall(*this, g, F, e); });
    if (m_fBevelWidth > 0) {
        part(LM3D_PART_BEVEL_FRONT, [&](CEmitter& e) { Bevel(*this, g, F, false, e); });
        part(LM3D_PART_BEVEL_BACK, [&](CEmitter& e) { Bevel(*this, g, F, true, e); });
    }
    RecordGlError();
    return bOk;
}
