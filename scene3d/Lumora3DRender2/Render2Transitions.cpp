/*
 * Draws one source's picture partway through a transition with fixed-function GL.
 * Ren2DrawTransition sets the view, then Dispatch turns type, direction and progress into calls of
 * the shape helpers. These work in pixels, scale by kUnit as they hand coordinates to GL, and take
 * texture coordinates from the place within the rectangle. Entering and leaving types share
 * helpers by passing either the progress p or its rest q = 1 - p. Helpers that move the picture
 * push and pop the current matrix, which has to be the model-view that SetTransitionView leaves
 * selected.
 */
#include "scene3d/Lumora3DRender2/Render2Transitions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "scene3d/Lumora3DRender2/Render2ChangeEdges.h"

namespace {

// One pixel in world units: tan(22.5 deg) x 200 / 1080.
constexpr float kUnit = 0.0767063f;
// Tangent of half the vertical view angle. At distance 100 the half height is 41.42 units, which
// is 540 pixels times kUnit, so a 1080-pixel picture fills the view.
constexpr double kTan22_5 = 0.41421356237309503;

struct CRect {
    float l, b, r, t;
    float W() const { return r - l; }
    float H() const { return t - b; }
    float Cx() const { return (l + r) / 2; }
    float Cy() const { return (b + t) / 2; }
};

// The part [x0, x1] x [y0, y1] of the rectangle (pixels), showing the
// picture moved by (dx, dy): texture s from 0 at its left to 1 at its
// right edge, t from 0 at its top to 1 at its bottom edge.
void DrawPart(const CRect& rc, float x0, float y0, float x1, float y1, float dx = 0, float dy = 0)
{
    // Clipping to both the rectangle and the moved picture keeps a slide inside its frame and the
    // texture coordinates within 0 to 1.
    x0 = std::max(x0, std::max(rc.l, rc.l + dx));
    x1 = std::min(x1, std::min(rc.r, rc.r + dx));
    y0 = std::max(y0, std::max(rc.b, rc.b + dy));
    y1 = std::min(y1, std::min(rc.t, rc.t + dy));
    if (x1 <= x0 || y1 <= y0 || rc.W() <= 0 || rc.H() <= 0) return;
    auto s = [&](float x) { return (x - (rc.l + dx)) / rc.W(); };
    auto tc = [&](float y) { return ((rc.t + dy) - y) / rc.H(); };
    glBegin(GL_QUADS);
    glTexCoord2f(s(x0), tc(y0));
    glVertex3f(x0 * kUnit, y0 * kUnit, 0);
    glTexCoord2f(s(x1), tc(y0));
    glVertex3f(x1 * kUnit, y0 * kUnit, 0);
    glTexCoord2f(s(x1), tc(y1));
    glVertex3f(x1 * kUnit, y1 * kUnit, 0);
    glTexCoord2f(s(x0), tc(y1));
    glVertex3f(x0 * kUnit, y1 * kUnit, 0);
    glEnd();
}

void DrawWhole(const CRect& rc) { DrawPart(rc, rc.l, rc.b, rc.r, rc.t); }

// Wipes: the part between an edge and a line moved by q.
using Edge = Ren2Edge;
void DrawEdgeBand(const CRect& rc, Edge e, float q)
{
    switch (e) {
    case Edge::Bottom: DrawPart(rc, rc.l, rc.b, rc.r, rc.b + q * rc.H()); break;
    case Edge::Top: DrawPart(rc, rc.l, rc.t - q * rc.H(), rc.r, rc.t); break;
    case Edge::Left: DrawPart(rc, rc.l, rc.b, rc.l + q * rc.W(), rc.t); break;
    case Edge::Right: DrawPart(rc, rc.r - q * rc.W(), rc.b, rc.r, rc.t); break;
    }
}

// Slides: the picture moved so that the band at the edge shows its far
// end, q of it.
void DrawSlide(const CRect& rc, Edge e, float q)
{
    // u is the share still outside. With Left, q 0.25 and a width of 1920 the picture moves by
    // -1440, so the left 480 pixels show s from 0.75 to 1.
    const float u = 1 - q;
    switch (e) {
    case Edge::Bottom: DrawPart(rc, rc.l, rc.b, rc.r, rc.t, 0, -u * rc.H()); break;
    case Edge::Top: DrawPart(rc, rc.l, rc.b, rc.r, rc.t, 0, u * rc.H()); break;
    case Edge::Left: DrawPart(rc, rc.l, rc.b, rc.r, rc.t, -u * rc.W(), 0); break;
    case Edge::Right: DrawPart(rc, rc.l, rc.b, rc.r, rc.t, u * rc.W(), 0); break;
    }
}

void DrawTurn(const CRect& rc, float q, float ax, float ay)
{
    glPushMatrix();
    glTranslatef(rc.Cx() * kUnit, rc.Cy() * kUnit, 0);
    // The angle runs from -90 at q 0, square to the plane, to 0 at q 1, flat. GL applies the last
    // call to a vertex first, so the centre goes to the origin, turns and returns.
    glRotatef(q * 90 - 90, ax, ay, 0);
    glTranslatef(-rc.Cx() * kUnit, -rc.Cy() * kUnit, 0);
    DrawWhole(rc);
    glPopMatrix();
}

void DrawZoom(const CRect& rc, float q, float x, float y)
{
    glPushMatrix();
    glTranslatef(x * kUnit, y * kUnit, 0);
    glScalef(q, q, 1);
    glTranslatef(-x * kUnit, -y * kUnit, 0);
    DrawWhole(rc);
    glPopMatrix();
}

void DrawDve(const CRect& rc, const R2_TRANSITION& t, bool bForward)
{
    if (!t.pMatrices || t.nMatrixCount <= 0) {
        DrawWhole(rc);
        return;
    }
    const int nCount = t.nMatrixCount;
    const int nStep = int(std::floor(float(nCount) * t.fProgress));
    // With 30 matrices, progress 0.5 picks index 15 either way; the clamp turns a step of 30 into
    // 29, the last one.
    const int n = std::clamp(bForward ? nStep : nCount - nStep, 0, nCount - 1);
    // Elements 12 to 14 hold the translation and are rescaled below, so the work is done on a copy
    // and the caller's table keeps its values.
    float m[16];
    std::copy(t.pMatrices + 16 * n, t.pMatrices + 16 * n + 16, m);
    m[12] *= kUnit;
    m[13] *= kUnit;
    m[14] *= kUnit * 0.598f;
    static const float kMirrorZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    glPushMatrix();
    glTranslatef(rc.Cx() * kUnit, rc.Cy() * kUnit, 0);
    // Multiplied in before m, the mirror acts on a vertex after it and reverses the depth m
    // produced.
    glMultMatrixf(kMirrorZ);
    glMultMatrixf(m);
    glTranslatef(-rc.Cx() * kUnit, -rc.Cy() * kUnit, 0);
    DrawWhole(rc);
    glPopMatrix();
}

struct CPoint {
    float x, y;
};

void Vertex(const CRect& rc, CPoint p)
{
    glTexCoord2f((p.x - rc.l) / rc.W(), (rc.t - p.y) / rc.H());
    glVertex3f(p.x * kUnit, p.y * kUnit, 0);
}

void Triangle(const CRect& rc, CPoint a, CPoint b, CPoint c)
{
    Vertex(rc, a);
    Vertex(rc, b);
    Vertex(rc, c);
}

// Where the ray from the centre, turned clockwise (on the picture) by
// fDegrees from a, meets the line through a and b.
CPoint PointAtAngle(CPoint c, CPoint a, CPoint b, double fDegrees)
{
    const double r = -fDegrees * 3.14159265358979323846 / 180.0;
    const double ax = a.x - c.x, ay = a.y - c.y;
    const double dx = ax * std::cos(r) - ay * std::sin(r), dy = ax * std::sin(r) + ay * std::cos(r);
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double den = dx * ey - dy * ex;
    // A ray parallel to the edge has no single meeting point, so b is taken. Otherwise the clamp
    // keeps the point between a and b.
    if (std::fabs(den) < 1e-12) return b;
    // c + k d = a + u e, solved for u.
    const double u = std::clamp(((c.x - a.x) * dy - (c.y - a.y) * dx) / -den, 0.0, 1.0);
    return {float(a.x + u * ex), float(a.y + u * ey)};
}

// Clock wipes: the eight triangles between the centre and the points
// top-middle, top-right, right-middle, bottom-right, bottom-middle,
// bottom-left, left-middle, top-left, swept clockwise over fSweep degrees
// from the start point; the swept part or the rest.
void DrawClockWipe(const CRect& rc, int nDirection, float fSweep, bool bSwept)
{
    if (rc.W() <= 0 || rc.H() <= 0) return;
    const CPoint c {rc.Cx(), rc.Cy()};
    const CPoint pts[8] = {{rc.Cx(), rc.t}, {rc.r, rc.t}, {rc.r, rc.Cy()}, {rc.r, rc.b},
                           {rc.Cx(), rc.b}, {rc.l, rc.b}, {rc.l, rc.Cy()}, {rc.l, rc.t}};
    // The half diagonal's angle above the horizontal, 29.36 degrees for 1920 x 1080. Wedges beside
    // the vertical axis span 60.64, those beside the horizontal one 29.36, and the eight add up to
    // 360.
    const double a = std::atan(double(rc.H()) / double(rc.W())) * 180.0 / 3.14159265358979323846;
    auto angle = [&](int i) { return i == 0 || i == 3 || i == 4 || i == 7 ? 90.0 - a : a; };
    const int nStart = nDirection == 3 ? 2 : nDirection == 1 ? 4 : nDirection == 4 ? 6 : 0;
    // Whole wedges are used up first; fLeft ends as the part for wedge k. A sweep of 75 from the
    // top takes 60.64 and leaves 14.36 in the second wedge, so k is 1.
    double fLeft = fSweep;
    int k = 0;
    while (k < 8 && angle((nStart + k) % 8) < fLeft) fLeft -= angle((nStart + k++) % 8);
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < 8; ++j) {
        const int i = (nStart + j) % 8;
        const CPoint p0 = pts[i], p1 = pts[(i + 1) % 8];
        if (j < k) {
            if (bSwept) Triangle(rc, c, p0, p1);
        } else if (j == k) {
            // The wedge the sweep ends in is cut at q. The swept part and the rest share that
            // edge, so the two settings of bSwept complement each other.
            const CPoint q = PointAtAngle(c, p0, p1, fLeft);
            if (bSwept) Triangle(rc, c, p0, q);
            else Triangle(rc, c, q, p1);
        } else if (!bSwept) {
            Triangle(rc, c, p0, p1);
        }
    }
    glEnd();
}

// Page folds from a top corner: the part of the picture the fold has
// uncovered, and beyond its moving edge the edge's own texels stretched
// far away from the corner.
void DrawPageFold(const CRect& rc, bool bRightCorner, float q)
{
    if (q <= 0 || rc.W() <= 0 || rc.H() <= 0) return;
    const float sx = bRightCorner ? -1.0f : 1.0f;
    const CPoint corner {bRightCorner ? rc.r : rc.l, rc.t};
    auto at = [&](float fx, float fy) { return CPoint {corner.x + sx * fx * rc.W(), corner.y - fy * rc.H()}; };
    CPoint poly[5];
    int n = 0;
    CPoint a, b;
    // Up to 0.5 the fold uncovers a triangle: q 0.25 reaches halfway along the top and the side.
    // Beyond that a pentagon leaves out only the far corner: q 0.75 gives k 0.5. At 1 a and b meet
    // in that corner and the quad below has no area.
    if (q <= 0.5f) {
        poly[n++] = at(0, 0);
        poly[n++] = a = at(2 * q, 0);
        poly[n++] = b = at(0, 2 * q);
    } else {
        const float k = 2 * q - 1;
        poly[n++] = at(0, 0);
        poly[n++] = at(1, 0);
        poly[n++] = a = at(1, k);
        poly[n++] = b = at(k, 1);
        poly[n++] = at(0, 1);
    }
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i) Vertex(rc, poly[i]);
    glEnd();
    // The outer two vertices reuse the texture coordinates of a and b, which draws each edge texel
    // out along this direction. Vertex cannot do that, as it derives the coordinates from the
    // position.
    const CPoint away {sx * 100 * rc.W(), -100 * rc.H()};
    auto texAt = [&](CPoint p) { glTexCoord2f((p.x - rc.l) / rc.W(), (rc.t - p.y) / rc.H()); };
    glBegin(GL_QUADS);
    texAt(a);
    glVertex3f(a.x * kUnit, a.y * kUnit, 0);
    texAt(b);
    glVertex3f(b.x * kUnit, b.y * kUnit, 0);
    texAt(b);
    glVertex3f((b.x + away.x) * kUnit, (b.y + away.y) * kUnit, 0);
    texAt(a);
    glVertex3f((a.x + away.x) * kUnit, (a.y + away.y) * kUnit, 0);
    glEnd();
}

void Dispatch(const R2_TRANSITION& t)
{
    const CRect rc {t.fRect[0], t.fRect[1], t.fRect[2], t.fRect[3]};
    const float p = t.fProgress, q = 1 - p;
    const int d = t.nDirection;
    // Blending stays off after the draw; a caller that needs it turns it on again.
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    switch (t.nType) {
    case 1: DrawWhole(rc); break;
    case 2: break;
    case 3: DrawEdgeBand(rc, Ren2InEdge(d), p); break;
    case 4: DrawEdgeBand(rc, Ren2OutEdge(d), q); break;
    case 5: DrawSlide(rc, Ren2InEdge(d), p); break;
    case 6: DrawSlide(rc, Ren2OutEdge(d), q); break;
    case 9: DrawDve(rc, t, false); break;
    case 10: DrawDve(rc, t, true); break;
    case 12:
        if (d == 1) DrawTurn(rc, p, -1, 0);
        else if (d == 3) DrawTurn(rc, p, 0, -1);
        else if (d == 4) DrawTurn(rc, p, 0, 1);
        else DrawTurn(rc, p, 1, 0);
        break;
    case 13:
        if (d == 2) DrawTurn(rc, q, -1, 0);
        else if (d == 3) DrawTurn(rc, q, 0, 1);
        else if (d == 4) DrawTurn(rc, q, 0, -1);
        else DrawTurn(rc, q, 1, 0);
        break;
    case 14:
        // The fixed point lies opposite the direction: 3, left, grows from the right edge. Type 15
        // instead shrinks toward the edge the direction names. Other directions use the centre.
        if (d == 3) DrawZoom(rc, p, rc.r, rc.Cy());
        else if (d == 2) DrawZoom(rc, p, rc.Cx(), rc.t);
        else if (d == 1) DrawZoom(rc, p, rc.Cx(), rc.b);
        else if (d == 4) DrawZoom(rc, p, rc.l, rc.Cy());
        else DrawZoom(rc, p, rc.Cx(), rc.Cy());
        break;
    case 15:
        if (d == 3) DrawZoom(rc, q, rc.l, rc.Cy());
        else if (d == 2) DrawZoom(rc, q, rc.Cx(), rc.b);
        else if (d == 1) DrawZoom(rc, q, rc.Cx(), rc.t);
        else if (d == 4) DrawZoom(rc, q, rc.r, rc.Cy());
        else DrawZoom(rc, q, rc.Cx(), rc.Cy());
        break;
    case 20:
        if (d == 3 || d == 4) DrawPageFold(rc, d == 3, p);
        else DrawWhole(rc);
        break;
    case 21:
        if (d == 3 || d == 4) DrawPageFold(rc, d == 4, q);
        else DrawWhole(rc);
        break;
    // Types 22 and 31 grow to the whole picture, 23 and 32 shrink to nothing. At p 0.25 type 22
    // shows the first 90 degrees of the sweep and 31 the last 90.
    case 22: DrawClockWipe(rc, d, p * 360.0f, true); break;
    case 23: DrawClockWipe(rc, d, p * 360.0f, false); break;
    case 31: DrawClockWipe(rc, d, q * 360.0f, false); break;
    case 32: DrawClockWipe(rc, d, q * 360.0f, true); break;
    case 26:
    case 27: {
        // Halved because two bands share the picture: at 1 each covers half and they meet in the
        // middle.
        const float k = (t.nType == 26 ? p : q) / 2;
        if (d == 3 || d == 4) {
            DrawEdgeBand(rc, Edge::Left, k);
            DrawEdgeBand(rc, Edge::Right, k);
        } else {
            DrawEdgeBand(rc, Edge::Top, k);
            DrawEdgeBand(rc, Edge::Bottom, k);
        }
        break;
    }
    case 28:
    case 29: {
        const float k = (t.nType == 28 ? p : q) / 2;
        if (d == 3 || d == 4) DrawPart(rc, rc.Cx() - k * rc.W(), rc.b, rc.Cx() + k * rc.W(), rc.t);
        else DrawPart(rc, rc.l, rc.Cy() - k * rc.H(), rc.r, rc.Cy() + k * rc.H());
        break;
    }
    default: break;
    }
}

} // namespace

void SetTransitionView(unsigned int nTexture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Negates t: 0.25 becomes -0.25, which a repeating texture reads as 0.75, the mirrored row.
    glScalef(1, -1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double e = kTan22_5;
    // Bottom and top are swapped, which turns the picture over vertically in the buffer and
    // reverses the winding of faces. The view is 16:9 whatever the viewport's shape.
    glFrustum(-16.0 / 9.0 * e, 16.0 / 9.0 * e, e, -e, 1, 400);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -100);
}

void ResetTransitionView()
{
    // The transition's projection and model-view, the enabled texturing and the bound texture stay
    // in force after this.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void Ren2DrawTransition(const R2_TRANSITION& t)
{
    SetTransitionView(t.nTexture);
    Dispatch(t);
    ResetTransitionView();
}
