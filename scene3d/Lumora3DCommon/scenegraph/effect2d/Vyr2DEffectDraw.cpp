// Drawing of the 2D effect: the texture cache of in-memory frames, the
// binding of the picture for the current frame, and the geometry of every
// transition kind on the object's rectangle. Everything is immediate-mode
// GL on the rectangle at z 0; the world matrix places it in the scene.

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"

#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamServices.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

// Positions are divided by this to get progress, so 960 is 0.5, and one unit before the start is
// -1 / 1920.
constexpr float kWhole = 1920.0f;
constexpr float kPi = 3.14159265358979f;

// Frame sums are formed in 64 bits and brought back here, so a counter near INT32_MAX plus an
// offset stays at the limit instead of overflowing, which is undefined for signed integers.
int32_t Sat32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// Cuts toward zero, so 1.9 gives 1 and -0.5 gives 0; NaN gives 0. The limit is the largest float
// below 2^31: INT32_MAX itself would round up to 2^31 as a float, and converting that back is
// undefined.
int32_t TruncPos(float f)
{
    if (!(f == f)) return 0;
    return static_cast<int32_t>(std::clamp(f, -2147483520.0f, 2147483520.0f));
}
// NaN has to be caught first because std::clamp would hand it through; it becomes 0, the start of
// the transition.
float Clamp01(float p) { return p == p ? std::clamp(p, 0.0f, 1.0f) : 0.0f; }
// The source kind decides how enableTexture binds: memory kinds go through the texture slots of
// BindCachedFrame, stream kinds through BindStreamFrame under the frame-load lock.
bool IsMemoryKind(int k) { return k == kTexKindFrames || k == kTexKindFramePointers || k == kTexKindCallerFrames; }
bool IsStreamKind(int k) { return k == kTexKindFile || k == kTexKindPattern || k == kTexKindFileList; }

// The drawing rectangle with its texture coordinates.
struct Pic {
    // Edges in scene units with the texture coordinate that belongs to each. The transitions place
    // their moving edges between these values.
    float L, R, B, T, uL, uR, vB, vT;
    float W() const { return R - L; }
    float H() const { return T - B; }
    float cx() const { return (L + R) * 0.5f; }
    float cy() const { return (B + T) * 0.5f; }
    float cu() const { return (uL + uR) * 0.5f; }
    float cv() const { return (vT + vB) * 0.5f; }
    // In-place texture coordinates of a position.
    float U(float x) const { return R != L ? uL + (x - L) / (R - L) * (uR - uL) : uL; }
    // Linear between the two edges and continued beyond them. A rectangle of no height answers the
    // bottom coordinate instead of dividing by zero; U does the same for the width.
    float V(float y) const { return T != B ? vB + (y - B) / (T - B) * (vT - vB) : vB; }
};

// The texture coordinate has to come first: glVertex3f takes whatever coordinate and colour are
// current at that moment.
void Vtx(float x, float y, float u, float v)
{
    glTexCoord2f(u, v);
    glVertex3f(x, y, 0.0f);
}
// Keeps the picture at rest while the outline changes, because the texture coordinate follows from
// the position.
void InPlace(const Pic& q, float x, float y) { Vtx(x, y, q.U(x), q.V(y)); }

// Left top, left bottom, right bottom, right top: counter-clockwise with y upward, which GL takes
// as the front face by default. Changing the order would turn the picture's face when culling is
// on.
void PlainQuad(const Pic& q)
{
    glBegin(GL_POLYGON);
    Vtx(q.L, q.T, q.uL, q.vT);
    Vtx(q.L, q.B, q.uL, q.vB);
    Vtx(q.R, q.B, q.uR, q.vB);
    Vtx(q.R, q.T, q.uR, q.vT);
    glEnd();
}

// An in-place piece [x0, x1] x [y0, y1] in the quad's vertex order.
void InPlaceQuad(const Pic& q, float x0, float x1, float y0, float y1)
{
    glBegin(GL_POLYGON);
    InPlace(q, x0, y1);
    InPlace(q, x0, y0);
    InPlace(q, x1, y0);
    InPlace(q, x1, y1);
    glEnd();
}

// The side of the rectangle the visible part of a wipe or roll lies against.
enum Side { kBottom, kTop, kRight, kLeft };
// The direction is that of the movement. A picture coming in upward (1) grows from the bottom
// edge, while one going out upward keeps its last strip at the top. Direction 0 and unknown values
// lie against the top in both cases.
Side SideOf(int d, bool bOut)
{
    if (!bOut) {
        switch (d) {
        case 1: return kBottom;
        case 3: return kRight;
        case 4: return kLeft;
        default: return kTop;
        }
    }
    switch (d) {
    case 2: return kBottom;
    case 3: return kLeft;
    case 4: return kRight;
    default: return kTop;
    }
}

// A quad [x0, x1] x [y0, y1] with explicit coordinates per edge: u at x0
// and x1, v at y0 and y1.
void CoordQuad(float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1)
{
    // Same vertex order as PlainQuad, so a strip faces the same way as the whole picture.
    glBegin(GL_POLYGON);
    Vtx(x0, y1, u0, v1);
    Vtx(x0, y0, u0, v0);
    Vtx(x1, y0, u1, v0);
    Vtx(x1, y1, u1, v1);
    glEnd();
}

void DrawWipe(const Pic& q, bool bOut, int d, float c)
{
    // The visible share of the picture. Going out uses 1 - c, so both ways can use the same strip
    // code, and SideOf alone settles where the strip lies.
    const float a = bOut ? 1.0f - c : c;
    switch (SideOf(d, bOut)) {
    case kBottom: {
        const float y = q.B + a * q.H();
        CoordQuad(q.L, q.R, q.B, y, q.uL, q.uR, q.vB, 1.0f - a);
        break;
    }
    case kTop: {
        const float y = q.T - a * q.H();
        CoordQuad(q.L, q.R, y, q.T, q.uL, q.uR, a, q.vT);
        break;
    }
    case kRight: {
        const float x = q.R - a * q.W();
        CoordQuad(x, q.R, q.B, q.T, 1.0f - a, q.uR, q.vB, q.vT);
        break;
    }
    case kLeft: {
        const float x = q.L + a * q.W();
        CoordQuad(q.L, x, q.B, q.T, q.uL, a, q.vB, q.vT);
        break;
    }
    }
}

// The picture slides in with the moving edge: its far side (the edge
// opposite the side the visible part lies against) sits at the moving
// edge.
void DrawRoll(const Pic& q, bool bOut, int d, float c)
{
    // Visible share as in the wipe; here the texture range has this length too, so the picture
    // keeps its scale while it moves.
    const float a = bOut ? 1.0f - c : c;
    switch (SideOf(d, bOut)) {
    case kBottom: {
        const float y = q.B + a * q.H();
        // With vT 0, vB 1 and a 0.25, the lower quarter of the rectangle shows v 0 at its top and
        // 0.25 at its bottom: the picture's upper quarter, already in and still moving up.
        CoordQuad(q.L, q.R, q.B, y, q.uL, q.uR, q.vT + a * (q.vB - q.vT), q.vT);
        break;
    }
    case kTop: {
        const float y = q.T - a * q.H();
        CoordQuad(q.L, q.R, y, q.T, q.uL, q.uR, q.vB, q.vB + a * (q.vT - q.vB));
        break;
    }
    case kRight: {
        const float x = q.R - a * q.W();
        CoordQuad(x, q.R, q.B, q.T, q.uL, q.uL + a * (q.uR - q.uL), q.vB, q.vT);
        break;
    }
    case kLeft: {
        const float x = q.L + a * q.W();
        CoordQuad(q.L, x, q.B, q.T, q.uR + a * (q.uL - q.uR), q.uR, q.vB, q.vT);
        break;
    }
    }
}

// Each corner's alpha is the product of two edge factors: t left, u top, v bottom, w right.
// Starting from the square root makes an ordinary corner come out as a, and an edge whose factor
// is set to 1 runs ahead. Coming in upward at a 0.25, the root is 0.5, so the bottom corners have
// 0.5 and the top ones 0.25.
void DrawFade(const Pic& q, bool bOut, int d, float c, const float* o)
{
    const float a = bOut ? 1.0f - c : c;
    const float s = std::sqrt(a);
    float t = s, u = s, v = s, w = s;
    if (!bOut) {
        if (d == 1) v = 1; else if (d == 2) u = 1; else if (d == 3) w = 1; else if (d == 4) t = 1;
    } else {
        // Going out, the edge the movement heads for keeps factor 1 and so fades last: the top for
        // direction 1, the bottom for 2.
        if (d == 1) u = 1; else if (d == 2) v = 1; else if (d == 3) t = 1; else if (d == 4) w = 1;
    }
    float aLT = u * t, aLB = v * t, aRB = v * w, aRT = u * w;
    // Without a direction the picture fades evenly, so the corner products are replaced by a
    // itself.
    if (d == 0) aLT = aLB = aRB = aRT = a;
    // The corner alphas blend across the picture under smooth shading; flat shading would give the
    // polygon one alpha.
    glShadeModel(GL_SMOOTH);
    glBegin(GL_POLYGON);
    SetColourWithOffset(1, 1, 1, aLT, o);
    Vtx(q.L, q.T, q.uL, q.vT);
    SetColourWithOffset(1, 1, 1, aLB, o);
    Vtx(q.L, q.B, q.uL, q.vB);
    SetColourWithOffset(1, 1, 1, aRB, o);
    Vtx(q.R, q.B, q.uR, q.vB);
    SetColourWithOffset(1, 1, 1, aRT, o);
    Vtx(q.R, q.T, q.uR, q.vT);
    glEnd();
    // Back to full opacity, as the current colour is GL state and would tint whatever is drawn
    // next.
    SetColourWithOffset(1, 1, 1, 1, o);
}

// The picture swings about an axis through its centre: the x axis for up and down, the y axis for
// left and right, with the sign choosing which edge comes forward.
void DrawTurn(const Pic& q, bool bOut, int d, float c)
{
    const float a = bOut ? 1.0f - c : c;
    float ax = 1, ay = 0;
    if (!bOut) {
        if (d == 1) ax = -1; else if (d == 3) { ax = 0; ay = -1; } else if (d == 4) { ax = 0; ay = 1; }
    } else {
        if (d == 2) ax = -1; else if (d == 3) { ax = 0; ay = 1; } else if (d == 4) { ax = 0; ay = -1; }
    }
    glPushMatrix();
    glTranslatef(q.cx(), q.cy(), 0);
    // The angle runs from -90 degrees, edge on and so invisible, at a 0 to 0, flat, at a 1; a 0.5
    // gives -45.
    glRotatef(a * 90.0f - 90.0f, ax, ay, 0);
    glTranslatef(-q.cx(), -q.cy(), 0);
    PlainQuad(q);
    glPopMatrix();
}

// Scales the picture about a point that stays in place: its centre without a direction, otherwise
// the middle of one edge.
void DrawZoom(const Pic& q, bool bOut, int d, float c)
{
    const float a = bOut ? 1.0f - c : c;
    float x = q.cx(), y = q.cy();
    // Going out swaps opposite directions, so the picture shrinks toward the edge it moves to:
    // direction 1 grows from the bottom when coming in and shrinks to the top when going out.
    const int e = bOut ? (d == 1 ? 2 : d == 2 ? 1 : d == 3 ? 4 : d == 4 ? 3 : 0) : d;
    if (e == 1) y = q.B; else if (e == 2) y = q.T; else if (e == 3) x = q.R; else if (e == 4) x = q.L;
    glPushMatrix();
    // GL applies the last matrix call to the vertices first: the fixed point goes to the origin,
    // is scaled there and is put back. Another order would make the picture drift.
    glTranslatef(x, y, 0);
    glScalef(a, a, a);
    glTranslatef(-x, -y, 0);
    PlainQuad(q);
    glPopMatrix();
}

// Here a is the amount of blur, 0 when sharp, and squaring it keeps the picture near sharp for
// longer. The sharp picture fades as s grows, while pairs of slightly stretched copies, laid over
// each other, make the blur. At c 0.5, s is 0.25: the sharp picture has alpha 0.6 / 0.85, about
// 0.71, and r is 0.25.
void DrawFocus(const Pic& q, bool bOut, int d, float c, const float* o)
{
    const float a = bOut ? c : 1.0f - c;
    const float s = a * a;
    float r;
    if (s < 0.85f) {
        SetColourWithOffset(1, 1, 1, (0.85f - s) / 0.85f, o);
        PlainQuad(q);
        r = s;
    } else {
        r = 1.0f - (s - 0.86f) / 0.15f;
    }
    // At s 0 the sharp picture is complete and at s 1 nothing is left, so no copies are drawn. The
    // colour is reset on this way out as well.
    if (!(s > 0.0f && s < 1.0f)) {
        SetColourWithOffset(1, 1, 1, 1, o);
        return;
    }
    const float du = q.uR - q.uL, dv = q.vB - q.vT;
    // The stretch is measured in 600ths of the diagonal of the texture range, so a picture using
    // part of its texture is blurred in proportion.
    const float D0 = std::sqrt(du * du + dv * dv) / 600.0f;
    for (int k = 0; k < 12; ++k) {
        const int n = 10 - k;
        // The weight falls with the square of n while the stretch grows, so the strongest copies
        // are the least stretched. With s and r at 0.25, the first pair gets 1.0 * 0.25 * 0.75,
        // about 0.19 each.
        const float alpha = std::min(0.5f, static_cast<float>(n * n) * 0.01f * r) * (1.0f - s);
        const float D = D0 * static_cast<float>(k + 1) * 5.0f;
        SetColourWithOffset(1, 1, 1, alpha, o);
        // Without a direction the copies alternate, even k stretching vertically and odd k
        // horizontally; directions 3 and 4 blur horizontally, the others vertically.
        const bool bHorizontal = d == 3 || d == 4 || (d == 0 && (k % 2) == 1);
        // Each copy has one texture edge moved inward and the opposite one left alone, so the two
        // stretch toward opposite sides and together smear the picture evenly.
        Pic p1 = q, p2 = q;
        if (bHorizontal) {
            p1.uL += D;
            p2.uR -= D;
        } else {
            p1.vT += D;
            p2.vB -= D;
        }
        PlainQuad(p1);
        PlainQuad(p2);
    }
    SetColourWithOffset(1, 1, 1, 1, o);
}

// Two strips grow from opposite outer edges and meet in the middle. At a 0.5 each covers a quarter
// of the extent, half of the picture together.
void DrawOuterCentre(const Pic& q, bool bOut, int d, float c)
{
    const float a = bOut ? 1.0f - c : c;
    if (d == 3 || d == 4) {
        const float w = a * q.W() * 0.5f;
        InPlaceQuad(q, q.L, q.L + w, q.B, q.T);
        InPlaceQuad(q, q.R - w, q.R, q.B, q.T);
    } else {
        const float h = a * q.H() * 0.5f;
        InPlaceQuad(q, q.L, q.R, q.T - h, q.T);
        InPlaceQuad(q, q.L, q.R, q.B, q.B + h);
    }
}

// A band about the middle. Unlike in the neighbouring effects a is the hidden share: coming in at
// c 0.25 it is 0.75, so each side loses 0.375 of the extent and a quarter stays visible.
void DrawInnerCentre(const Pic& q, bool bOut, int d, float c)
{
    const float a = bOut ? c : 1.0f - c;
    if (d == 3 || d == 4) InPlaceQuad(q, q.L + q.W() * a * 0.5f, q.R - q.W() * a * 0.5f, q.B, q.T);
    else InPlaceQuad(q, q.L, q.R, q.B + q.H() * a * 0.5f, q.T - q.H() * a * 0.5f);
}

// A slanting edge sweeps the picture in from one of the upper corners, with streaks drawn ahead of
// it. The picture itself is in place throughout. Directions other than 3 and 4 show the whole
// picture at once, whatever c is.
void DrawStream(const Pic& q, bool bOut, int d, float c)
{
    const float a = bOut ? 1.0f - c : c;
    // The second half of the sweep as -1 to 1; it is used above a 0.5, where it runs from 0 to 1.
    const float w = 2.0f * a - 1.0f;
    const float W = q.W(), H = q.H();
    const bool bFromLeft = (!bOut && d == 4) || (bOut && d == 3);
    const bool bFromRight = (!bOut && d == 3) || (bOut && d == 4);
    if (!bFromLeft && !bFromRight) {
        PlainQuad(q);
        return;
    }
    float p1x, p1y, p2x, p2y;
    const float sx = bFromLeft ? 100.0f * W : -100.0f * W;
    if (bFromLeft) {
        // In the first half the visible part is a triangle in the corner: at a 0.25 it reaches
        // half the width along the top and half the height down the side.
        if (a <= 0.5f) {
            p1x = q.L, p1y = q.T - 2 * a * H, p2x = q.L + 2 * a * W, p2y = q.T;
            glBegin(GL_POLYGON);
            InPlace(q, q.L, q.T), InPlace(q, p1x, p1y), InPlace(q, p2x, p2y);
            glEnd();
        } else {
            // Past the middle the edge has crossed the diagonal, so what is visible is the
            // triangle above the diagonal plus a four-sided piece below it. At a 0.75 the edge
            // runs from the middle of the bottom to the middle of the right side.
            p1x = q.L + w * W, p1y = q.B, p2x = q.R, p2y = q.T - w * H;
            glBegin(GL_POLYGON);
            InPlace(q, q.L, q.T), InPlace(q, q.L, q.B), InPlace(q, q.R, q.T);
            glEnd();
            glBegin(GL_POLYGON);
            InPlace(q, q.L, q.B), InPlace(q, p1x, p1y), InPlace(q, p2x, p2y), InPlace(q, q.R, q.T);
            glEnd();
        }
    } else {
        if (a <= 0.5f) {
            p1x = q.R - 2 * a * W, p1y = q.T, p2x = q.R, p2y = q.T - 2 * a * H;
            glBegin(GL_POLYGON);
            InPlace(q, q.R, q.T), InPlace(q, p1x, p1y), InPlace(q, p2x, p2y);
            glEnd();
        } else {
            p1x = q.L, p1y = q.T - w * H, p2x = q.R - w * W, p2y = q.B;
            glBegin(GL_POLYGON);
            InPlace(q, q.L, q.T), InPlace(q, q.R, q.B), InPlace(q, q.R, q.T);
            glEnd();
            glBegin(GL_POLYGON);
            InPlace(q, q.L, q.T), InPlace(q, p1x, p1y), InPlace(q, p2x, p2y), InPlace(q, q.R, q.B);
            glEnd();
        }
    }
    // The moving edge's pixels drawn stretched out beyond the picture.
    const float u1 = q.U(p1x), v1 = q.V(p1y), u2 = q.U(p2x), v2 = q.V(p2y);
    // The far corners repeat the texture coordinates of the near ones, so the colour does not
    // change along a streak. They lie 100 widths and heights away, downward and to the side the
    // sweep is heading for.
    glBegin(GL_POLYGON);
    Vtx(p1x, p1y, u1, v1);
    Vtx(p1x + sx, p1y - 100.0f * H, u1, v1);
    Vtx(p2x + sx, p2y - 100.0f * H, u2, v2);
    Vtx(p2x, p2y, u2, v2);
    glEnd();
}

// A hand turning clockwise about the centre divides the rectangle. Kinds 22 and 32 draw the part
// already swept, 23 and 31 the rest. As g is c for 22 and 23 but 1 - c for 31 and 32, the visible
// part grows for 22 and 31 and shrinks for 23 and 32.
void DrawCircle(const Pic& q, int nKind, int d, float c, int bTwoSided)
{
    const float W = q.W(), H = q.H();
    // Without an area there are no angles to divide, and the slopes below would mean nothing.
    if (W == 0.0f || H == 0.0f) return;
    const float cx = q.cx(), cy = q.cy();
    // Edge middles and corners clockwise from the top middle. Even indices are edge middles and
    // odd ones corners; the case split for the hand below relies on this order.
    const float bx[8] = {cx, q.R, q.R, q.R, cx, q.L, q.L, q.L};
    const float by[8] = {q.T, q.T, cy, q.B, q.B, q.B, cy, q.T};
    // The edge middle where the hand starts: right for direction 3, bottom for 1, left for 4,
    // otherwise top.
    const int S = d == 3 ? 2 : d == 1 ? 4 : d == 4 ? 6 : 0;
    // The angle of the diagonal above the horizontal, about 29.4 degrees for 1920 x 1080. A step
    // between a side middle and a corner spans this angle, a step between the top or bottom middle
    // and a corner the remainder to 90, so eight steps make 360.
    const float delta = std::atan2(std::fabs(H), std::fabs(W)) * 180.0f / kPi;
    const auto span = [&](int i) {
        const int j = ((i % 8) + 8) % 8;
        return (j == 1 || j == 2 || j == 5 || j == 6) ? delta : 90.0f - delta;
    };
    const float g = (nKind == 22 || nKind == 23) ? c : 1.0f - c;
    float O = 360.0f * g;
    int N = 0;
    // Takes off whole steps and leaves the angle into the current one. At 1920 x 1080 from the top
    // with g 0.2, 72 degrees pass the first step of about 60.6: N is 1 and about 11.4 degrees
    // remain beyond the upper right corner.
    while (N < 8 && O > span(S + N)) {
        O -= span(S + N);
        ++N;
    }
    const float rest = O;
    const auto B = [&](int i) {
        const int j = ((i % 8) + 8) % 8;
        InPlace(q, bx[j], by[j]);
    };
    if (!bTwoSided) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    }
    const bool bSwept = nKind == 22 || nKind == 32;
    glBegin(GL_TRIANGLE_FAN);
    Vtx(cx, cy, q.cu(), q.cv());
    if (bSwept) {
        // The loop above stops when the angle just fills a step, so a full turn can end with N at
        // 7. At g 1 the fan is therefore closed explicitly.
        const int nLast = g >= 1.0f ? 8 : N;
        for (int i = 0; i <= nLast; ++i) B(S + i);
    } else {
        // Starts at the next whole point when the hand is inside a step; the partial triangle up
        // to the hand is added below. At g 0 nothing remains over and the fan is complete.
        const int j = rest > 0.0f ? N + 1 : N;
        for (int i = j; i <= 8; ++i) B(S + i);
    }
    glEnd();
    // The fans end at whole points, so the piece between the hand and the nearest one is drawn
    // here. P is the last point passed, Q the next, and (xx, xy) is where the hand meets the
    // border.
    if (g > 0.0f && g < 1.0f && N < 8) {
        const int iP = ((S + N) % 8 + 8) % 8, iQ = (iP + 1) % 8;
        const float px = bx[iP], py = by[iP], qx = bx[iQ], qy = by[iQ];
        const float r = rest * kPi / 180.0f;
        const float rd = delta * kPi / 180.0f;
        float xx = px, xy = py;
        // From an edge middle the tangent of the angle already covered gives the offset from P.
        // From a corner the angle still to go is measured from Q instead, since the line from the
        // centre to Q is at right angles to that edge.
        if (iP == 0 || iP == 4) {
            xx = px + std::tan(r) * (py - cy);
        } else if (iP == 3 || iP == 7) {
            xx = qx - std::tan(kPi / 2 - rd - r) * (qy - cy);
        } else if (iP == 2 || iP == 6) {
            xy = py - std::tan(r) * (px - cx);
        } else {
            xy = qy + std::tan(rd - r) * (qx - cx);
        }
        glBegin(GL_POLYGON);
        if (bSwept) {
            Vtx(px, py, q.U(px), q.V(py));
            Vtx(cx, cy, q.cu(), q.cv());
            Vtx(xx, xy, q.U(xx), q.V(xy));
        } else {
            Vtx(cx, cy, q.cu(), q.cv());
            Vtx(qx, qy, q.U(qx), q.V(qy));
            Vtx(xx, xy, q.U(xx), q.V(xy));
        }
        glEnd();
    }
    if (!bTwoSided) glCullFace(GL_BACK);
}

// Soft wipe. A width of 0 draws the hard wipe edge (no band); a box of
// no extent draws nothing.
void DrawSoftWipe(const Pic& q, const float* box, bool bOut, int d, float c, float fWidth, const float* o)
{
    // The extent along the movement in box pixels, the unit of the width. A NaN extent fails this
    // test too.
    const float E = (d == 3 || d == 4) ? box[2] - box[0] : box[3] - box[1];
    if (!(E > 0.0f)) return;
    // The band as a share of the extent, at most the whole: 540 pixels of 1080 give 0.5.
    const float s = Clamp01(fWidth / E);
    // The front edge travels the extent plus the band, so that at c 1 the band has left the
    // picture and all of it is opaque. With s 0.5 and c 0.5 it is at 0.75: opaque up to 0.25, then
    // falling to clear at 0.75.
    const float cc = (bOut ? 1.0f - c : c) * (1.0f + s);
    // The start edge.
    const bool bFromBottom = (!bOut && d == 1) || (bOut && d == 2);
    const bool bFromLeft = (!bOut && d == 4) || (bOut && d == 3);
    const bool bFromRight = (!bOut && d == 3) || (bOut && d == 4);
    const bool bVertical = !(bFromLeft || bFromRight);
    const bool bFar = bFromBottom || bFromRight;   // texture fractions count from 1
    const float f = std::max(0.0f, cc - s);
    const float fOpaque = Clamp01(f);
    const float f2 = std::min(1.0f, cc);
    // Position and texture coordinate of a fraction from the start edge.
    const auto pos = [&](float x) {
        // Fractions are counted from the edge where the picture starts to appear, so the steps
        // below need no cases for direction. The top is the start when no other edge matched.
        if (bFromBottom) return q.B + x * q.H();
        if (bFromLeft) return q.L + x * q.W();
        if (bFromRight) return q.R - x * q.W();
        return q.T - x * q.H();
    };
    const float startPos = pos(0.0f);
    const float startTex = bVertical ? q.V(startPos) : q.U(startPos);
    const float farTex = bVertical ? q.V(pos(1.0f)) : q.U(pos(1.0f));
    const auto edgeTex = [&](float x) { return bFar ? 1.0f - x : x; };
    const auto bandTex = [&](float x) {
        // The far side's coordinate moved back toward the start side.
        const float t = farTex + (startTex - farTex) * (1.0f - x);
        return Clamp01(t);
    };
    // One strip between two fractions, opacity al0 at the first and al1 at the second, with smooth
    // shading in between. Fractions run along y or x as bVertical says.
    const auto piece = [&](float a0, float t0, float a1, float t1, float al0, float al1) {
        const float p0 = pos(a0), p1 = pos(a1);
        glShadeModel(GL_SMOOTH);
        glBegin(GL_POLYGON);
        if (bVertical) {
            SetColourWithOffset(1, 1, 1, al0, o);
            Vtx(q.L, p0, q.uL, t0);
            Vtx(q.R, p0, q.uR, t0);
            SetColourWithOffset(1, 1, 1, al1, o);
            Vtx(q.R, p1, q.uR, t1);
            Vtx(q.L, p1, q.uL, t1);
        } else {
            SetColourWithOffset(1, 1, 1, al0, o);
            Vtx(p0, q.T, t0, q.vT);
            Vtx(p0, q.B, t0, q.vB);
            SetColourWithOffset(1, 1, 1, al1, o);
            Vtx(p1, q.B, t1, q.vB);
            Vtx(p1, q.T, t1, q.vT);
        }
        glEnd();
    };
    if (s <= 0.0f) {
        // No soft band: the opaque part follows c.
        const float a = Clamp01(cc);
        if (a > 0.0f) piece(0.0f, startTex, a, edgeTex(a), 1.0f, 1.0f);
        SetColourWithOffset(1, 1, 1, 1, o);
        return;
    }
    if (fOpaque > 0.0f) piece(0.0f, startTex, fOpaque, edgeTex(fOpaque), 1.0f, 1.0f);
    if (f2 > fOpaque) {
        // The band is cut where it leaves the picture. Near the start its missing part lowers the
        // opacity at the start edge: s 0.5 and cc 0.25 give G 0.5. Past the far edge the band is
        // narrowed to s2 and still falls to 0 there: s 0.5 and cc 1.25 leave 0.75 to 1.
        const float s2 = s - std::max(0.0f, cc - 1.0f);
        const float G = s2 > 0.0f ? 1.0f - std::max(0.0f, (s2 - cc) / s2) : 1.0f;
        piece(fOpaque, edgeTex(fOpaque), f2, bandTex(f2), G, 0.0f);
    }
    SetColourWithOffset(1, 1, 1, 1, o);
}

// Without multitexture the coordinates of the other units are dropped and unit 0 falls back to the
// plain call, so geometry code can be shared by both cases.
void MultiCoord(int bMulti, GLenum nUnit, float u, float v)
{
    if (bMulti) Lm3dGl().glMultiTexCoord2fARB(nUnit, u, v);
    else if (nUnit == GL_TEXTURE0) glTexCoord2f(u, v);
}

// The size of the inner opening as a share of the half extent: 0 at x 0.2, 0.56 at x 1, and
// negative below 0.2, where the curve lies on the other side of the centre.
float Swell(float x) { return (x - 0.2f) * 0.7f; }
// Moves a value toward the centre: unchanged at x 0, at the centre at x 1. With texture
// coordinates this shows an ever smaller middle part enlarged.
float Toward(float v, float centre, float x) { return v + (centre - v) * x; }

// Fills each quarter of the rectangle between its outer corner and a curve from the centre to the
// top or bottom middle. The outer coordinates are drawn to the centre as x grows, so the picture
// seems to fly outward.
void DrawPetals(const Pic& q, float x, int bMulti)
{
    struct Corner { float X, Y, u, v, s, t; bool bFirstOrder; };
    // Opposite quarters share a vertex order and neighbouring ones are mirror images, so theirs is
    // reversed; this keeps the pieces facing the same way.
    const Corner corners[4] = {{q.R, q.T, q.uR, q.vT, 1, 0, true},
                               {q.L, q.T, q.uL, q.vT, 0, 0, false},
                               {q.L, q.B, q.uL, q.vB, 0, 1, true},
                               {q.R, q.B, q.uR, q.vB, 1, 1, false}};
    const float cx = q.cx(), cy = q.cy(), cu = q.cu(), cv = q.cv();
    const float sw = Swell(x);
    for (const Corner& k : corners) {
        const float b = Toward(k.u, cu, x), e = Toward(k.v, cv, x);
        const float ds = Toward(k.s, 0.5f, x), df = Toward(k.t, 0.5f, x);
        struct P { float x, y, u, v, s, t; };
        P pts[9];
        for (int j = 0; j <= 8; ++j) {
            const float s16 = std::sin(static_cast<float>(j) * kPi / 16.0f);
            // The height rises from the centre to the edge over a quarter sine while the sideways
            // swing goes out and back over a half sine: at j 0 the point is the centre, at j 4 the
            // swing is widest, at j 8 it is the edge middle.
            pts[j] = {cx + std::sin(static_cast<float>(j) * kPi / 8.0f) * sw * (k.X - cx), cy + s16 * (k.Y - cy), cu,
                      cv + (e - cv) * s16, 0.5f, 0.5f + (df - 0.5f) * s16};
        }
        const P K {k.X, k.Y, b, e, ds, df};
        const P M {k.X, cy, b, cv, ds, 0.5f};
        const auto emit = [&](const P& p) {
            MultiCoord(bMulti, GL_TEXTURE0, p.u, p.v);
            if (bMulti) MultiCoord(bMulti, GL_TEXTURE1_ARB, p.s, p.t);
            glVertex3f(p.x, p.y, 0.0f);
        };
        // The lower pieces fan out from the side middle M and the upper ones from the corner K.
        // The fourth has four corners and takes in the edge from M to K; without it a gap would
        // stay between the two fans.
        for (int j = 1; j <= 8; ++j) {
            glBegin(GL_POLYGON);
            if (k.bFirstOrder) {
                if (j <= 3) emit(pts[j - 1]), emit(M), emit(pts[j]);
                else if (j == 4) emit(pts[3]), emit(M), emit(K), emit(pts[4]);
                else emit(pts[j - 1]), emit(K), emit(pts[j]);
            } else {
                if (j <= 3) emit(pts[j - 1]), emit(pts[j]), emit(M);
                else if (j == 4) emit(pts[3]), emit(pts[4]), emit(K), emit(M);
                else emit(K), emit(pts[j - 1]), emit(pts[j]);
            }
            glEnd();
        }
    }
}

// Sixteen pieces between an ellipse about the centre and the rectangle's border. The inner points
// all have the picture's centre as their coordinate, so its middle is stretched outward over the
// ring.
void DrawRing(const Pic& q, float x, int bMulti)
{
    const float cx = q.cx(), cy = q.cy(), hw = q.W() * 0.5f, hh = q.H() * 0.5f;
    const float sw = Swell(x);
    struct P { float x, y, u, v, s, t; };
    P Q[16], E[16];
    // Border points counter-clockwise from the right middle, in step with the angles of the inner
    // points. Each corner stands in three consecutive places, so the ring bends round it without
    // cutting it off.
    const float ex[16] = {q.R, q.R, q.R, cx + hw / 2, cx, cx - hw / 2, q.L, q.L,
                          q.L, q.L, q.L, cx - hw / 2, cx, cx + hw / 2, q.R, q.R};
    const float ey[16] = {cy, cy + hh / 2, q.T, q.T, q.T, q.T, q.T, cy + hh / 2,
                          cy, cy - hh / 2, q.B, q.B, q.B, q.B, q.B, cy - hh / 2};
    for (int i = 0; i < 16; ++i) {
        const float an = static_cast<float>(i) * kPi / 8.0f;
        Q[i] = {cx + sw * hw * std::cos(an), cy + sw * hh * std::sin(an), q.cu(), q.cv(), 0.5f, 0.5f};
        // The place within the rectangle from 0 to 1; without an extent 0 is used in place of a
        // division by zero.
        const float bs = q.W() != 0.0f ? (ex[i] - q.L) / q.W() : 0.0f;
        const float bt = q.H() != 0.0f ? (ey[i] - q.B) / q.H() : 0.0f;
        E[i] = {ex[i], ey[i], Toward(q.U(ex[i]), q.cu(), x), Toward(q.V(ey[i]), q.cv(), x), Toward(bs, 0.5f, x),
                Toward(bt, 0.5f, x)};
    }
    const auto emit = [&](const P& p) {
        if (bMulti) {
            MultiCoord(1, GL_TEXTURE0, p.s, p.t);
            MultiCoord(1, GL_TEXTURE1_ARB, p.u, p.v);
        } else {
            glTexCoord2f(p.u, p.v);
        }
        glVertex3f(p.x, p.y, 0.0f);
    };
    for (int k = 0; k < 16; ++k) {
        glBegin(GL_POLYGON);
        // The index wraps at 16, so the last piece joins the first and closes the ring.
        emit(Q[k]), emit(E[k]), emit(E[(k + 1) % 16]), emit(Q[(k + 1) % 16]), emit(Q[k]);
        glEnd();
    }
}

// Does nothing without multitexture, so callers can select units without asking, and a missing
// entry point is not called.
void ActiveUnit(int bMulti, int nUnit)
{
    if (bMulti) Lm3dGl().glActiveTextureARB(GL_TEXTURE0 + static_cast<GLenum>(nUnit));
}

// The location is -1 when the program has no such active uniform, and the value is then skipped.
// glUniform works on the program in use, so glUseProgram(p) has to come first.
void SetUniform1i(GLuint p, const char* n, int v)
{
    const GLint l = Lm3dGl().glGetUniformLocation(p, n);
    if (l >= 0) Lm3dGl().glUniform1i(l, v);
}
void SetUniform1f(GLuint p, const char* n, float v)
{
    const GLint l = Lm3dGl().glGetUniformLocation(p, n);
    if (l >= 0) Lm3dGl().glUniform1f(l, v);
}

// Entry points can be absent on an older GL; with one of these missing the callers draw without a
// program.
int ProgramsAvailable()
{
    return Lm3dGl().glUseProgram && Lm3dGl().glGetUniformLocation && Lm3dGl().glUniform1i && Lm3dGl().glUniform1f &&
           Lm3dGl().glUniform4fv;
}

} // namespace

// ---- state helpers ----

int CVyr2DEffect::HasMultitexture()
{
    // Both entry points and at least two units are needed. A positive test count replaces what the
    // context reports.
    if (!Lm3dGl().glActiveTextureARB || !Lm3dGl().glMultiTexCoord2fARB) return 0;
    GLint nUnits = m_nUnitsForTest;
    if (nUnits <= 0) glGetIntegerv(GL_MAX_TEXTURE_UNITS, &nUnits);
    return nUnits >= 2 ? 1 : 0;
}

// The filters belong to the texture object, so they are set just when the name differs from the
// last one. Code that binds in another way sets m_nBoundTexture to 0 afterwards, or a later call
// could wrongly skip them.
void CVyr2DEffect::BindPicture(GLuint nTexture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    if (nTexture != m_nBoundTexture) {
        const GLint nFilter = m_texture.m_info.nNearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
        m_nBoundTexture = nTexture;
    }
}

// ---- the texture cache ----

void CVyr2DEffect::UploadFrame(GLuint nTexture, int f)
{
    const TextureSourceInfo& info = m_texture.m_info;
    // The pointer arrays hold the frames as set; a count raised since
    // then must not read past them.
    if (f < 0 || f >= m_nFramesAsSet) return;
    const uint8_t* pPixels = m_texture.FramePixels(f);
    if (!pPixels) return;
    glBindTexture(GL_TEXTURE_2D, nTexture);
    // Refills the existing storage, so the texture must have been made by makeGlTexture first.
    // 32-bit rows are multiples of 4 bytes as they are; 24-bit rows are read without padding,
    // hence alignment 1. Other depths leave the texture as it was.
    if (info.nBits == 32) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, info.nWidth, info.nHeight, GL_BGRA, GL_UNSIGNED_BYTE, pPixels);
    } else if (info.nBits == 24) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        TexSubImage2DFit(GL_TEXTURE_2D, 0, 0, 0, info.nWidth, info.nHeight, GL_BGR, GL_UNSIGNED_BYTE, pPixels);
    } else {
        return;
    }
    ++m_nUploads;
}

// Three ways: with a slot for each frame the frame number is the slot; otherwise a slot already
// holding the frame is used; otherwise the least recently used slot is refilled. Answers 0 with
// nothing bound when there is no cache or the frame is out of range.
int CVyr2DEffect::BindCachedFrame(int f, int32_t n)
{
    if (m_texIDs.empty()) return 0;
    const TextureSourceInfo& info = m_texture.m_info;
    const Lumora3DSceneClock clock = GetSceneClock(this);
    const int nSlots = static_cast<int>(m_texIDs.size());
    // The frames held are those of the count as set; a count changed since
    // must not address past them.
    if (f < 0 || f >= std::min(info.nCount, m_nFramesAsSet)) return 0;
    if (nSlots == info.nCount) {
        if (f < 0 || f >= nSlots) return 0;
        BindPicture(m_texIDs[static_cast<size_t>(f)].nTexture);
        // In mode 2 the pixels are sent again even though the slot already holds this frame
        // number, so changed contents show.
        if (info.SingleTexture() == 2) UploadFrame(m_texIDs[static_cast<size_t>(f)].nTexture, f);
        return 1;
    }
    for (Lm3dTexSlot& slot : m_texIDs) {
        if (slot.nFrame != f || slot.nTexture == 0) continue;
        // A slot used a moment ago keeps its age, so showing one frame repeatedly does not push
        // the clock on and age the others.
        if (slot.nAge < m_nCacheClock - 2) slot.nAge = ++m_nCacheClock;
        BindPicture(slot.nTexture);
        if (info.SingleTexture() == 2) UploadFrame(slot.nTexture, f);
        return 1;
    }
    // Protect the frames that come next, nearer ones the most.
    int nMet = 0;
    // Looks as many frames ahead as there are other slots, following the source's own order and
    // loop, so frames about to be shown are not thrown out to make room.
    for (int i = 1; i < nSlots; ++i) {
        const int g = info.SelectFrame(Sat32(int64_t {n} + i), m_nLoopInUse, clock.nOffset, clock.fScale,
                                       clock.bAbsolute);
        for (Lm3dTexSlot& slot : m_texIDs) {
            if (slot.nFrame != g || slot.nTexture == 0) continue;
            // With the clock at 20 the first coming frame found gets at least 20, the next 19,
            // then 18. The farthest is thus given up first, and an age is not lowered.
            slot.nAge = std::max(slot.nAge, m_nCacheClock - nMet);
            ++nMet;
            break;
        }
    }
    // The least recently used slot with a texture (slots past the frames
    // uploaded have none).
    Lm3dTexSlot* pOldest = nullptr;
    for (Lm3dTexSlot& slot : m_texIDs)
        if (slot.nTexture && (!pOldest || slot.nAge < pOldest->nAge)) pOldest = &slot;
    if (!pOldest) return 0;
    // The texture object is kept and given new contents, which saves making storage while playing.
    // The new age makes it the last to be replaced.
    pOldest->nFrame = f;
    pOldest->nAge = ++m_nCacheClock;
    BindPicture(pOldest->nTexture);
    UploadFrame(pOldest->nTexture, f);
    return 1;
}

// Builds the cache afresh and uploads the first frames. nBudget is in bytes, 0 meaning no limit.
// Answers 0 without data or memory or with frames it cannot upload; a cache cut short by the
// budget or a GL error still answers 1.
int CVyr2DEffect::makeGlTexture(uint64_t nBudget)
{
    TextureSourceInfo& info = m_texture.m_info;
    if (info.nCount <= 0) return 1;
    // These names come from the draw context, so they are forgotten here and not deleted; the
    // object's own pair is deleted by FreeGlTextures.
    m_anPair[0] = m_anPair[1] = 0;
    // This also puts info.nCount back to the count as set, so the slot and upload counts below
    // must be worked out after it.
    FreeGlTextures();
    if (!m_texture.m_pData) return 0;
    // A single texture refilled needs no more than three slots; the
    // object's own count stays for when it is switched off.
    int32_t nSlots = info.SingleTexture() != 0 ? 3 : std::max(3, m_nCacheSlots);
    try {
        m_texIDs.assign(static_cast<size_t>(nSlots), Lm3dTexSlot {0, 0, 0});
    } catch (const std::bad_alloc&) {
        m_texIDs.clear();
        return 0;
    }
    int nResult = 1;
    const int32_t nFrames = std::min(info.nCount, m_nFramesAsSet);
    const int32_t nUpload = std::min(nSlots, nFrames);
    const uint64_t nFrameBits = static_cast<uint64_t>(std::max(0, info.nBits)) *
                                static_cast<uint64_t>(std::max(0, info.nHeight)) *
                                static_cast<uint64_t>(std::max(0, info.nWidth));
    RecordGlError();
    for (int32_t i = 0; i < nUpload; ++i) {
        // The first three frames go in whatever the budget is. Then the bytes of the i frames
        // already uploaded are compared: 1920 x 1080 at 32 bits is 8,294,400 bytes a frame, so a
        // budget of 30,000,000 passes at i 3 and stops at i 4, leaving four slots.
        if (nBudget && i > 2 && nBudget < nFrameBits / 8 * static_cast<uint64_t>(i)) {
            nSlots = i;
            break;
        }
        Lm3dTexSlot& slot = m_texIDs[static_cast<size_t>(i)];
        slot.nFrame = i;
        slot.nAge = ++m_nCacheClock;
        glGenTextures(1, &slot.nTexture);
        glBindTexture(GL_TEXTURE_2D, slot.nTexture);
        m_texture.ApplyFilters();
        const uint8_t* pPixels = m_texture.FramePixels(i);
        GLenum nError = GL_NO_ERROR;
        // The slot keeps its texture name but gets no picture, and the other frames are still
        // tried; the answer becomes 0.
        if ((info.nBits != 32 && info.nBits != 24) || !pPixels) {
            nResult = 0;
            continue;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, info.nBits == 32 ? 4 : 1);
        nError = TexImage2DFit(GL_TEXTURE_2D, 0, info.nBits == 32 ? GL_RGBA : GL_RGB, info.nWidth, info.nHeight, 0,
                               info.nBits == 32 ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE, pPixels);
        if (nError == GL_NO_ERROR) nError = glGetError();
        if (i == m_nUploadErrorAt) nError = GL_OUT_OF_MEMORY;
        // When an upload fails the cache is cut to the frames that succeeded, and playing goes on
        // with fewer slots. The slot is cleared so that its deleted name is not deleted a second
        // time below.
        if (nError != GL_NO_ERROR) {
            Lm3dDbgLog().Printf(u"CVyr2DEffect::makeGlTexture() glGetError:%d, TexVramLength:%d",
                                static_cast<int>(nError), static_cast<int>(std::min<uint64_t>(nBudget, INT32_MAX)));
            glDeleteTextures(1, &slot.nTexture);
            slot = Lm3dTexSlot {0, 0, 0};
            nSlots = i;
            break;
        }
        ++m_nUploads;
        Lm3dDrawAllocationPolygon();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The smaller size is remembered, but not below 3, so the next build does not try again for
    // more than was possible. Slots that are empty just because the source is short are kept.
    if (nSlots < static_cast<int32_t>(m_texIDs.size())) {
        for (size_t i = static_cast<size_t>(nSlots); i < m_texIDs.size(); ++i)
            if (m_texIDs[i].nTexture) glDeleteTextures(1, &m_texIDs[i].nTexture);
        m_texIDs.resize(static_cast<size_t>(nSlots));
        m_nCacheSlots = std::max<int32_t>(nSlots, 3);
    }
    // GL may give a deleted name out again, so the remembered one must not match a new texture
    // whose filters are unset.
    m_nBoundTexture = 0;
    if (info.Stream()) LumaMaskTarget::Create(&m_mask, info.nWidth, info.nHeight);
    return nResult;
}

int CVyr2DEffect::FreeGlTextures()
{
    for (Lm3dTexSlot& slot : m_texIDs)
        if (slot.nTexture) glDeleteTextures(1, &slot.nTexture);
    m_texIDs.clear();
    m_nBoundTexture = 0;
    // The movie control and the streaming buffer.
    m_texture.ReleaseTextures();
    // Freed whenever held, even when the source lost its stream flag since.
    LumaMaskTarget::Free(&m_mask);
    for (GLuint& n : m_anOwnPair)
        if (n) glDeleteTextures(1, &n);
    m_anOwnPair[0] = m_anOwnPair[1] = 0;
    // Undoes a count changed while playing; makeGlTexture relies on this when it rebuilds.
    m_texture.m_info.nCount = m_nFramesAsSet;
    return 1;
}

// ---- binding ----

int CVyr2DEffect::LoadFrame(int bLock)
{
    // The mutex is not recursive. Callers that already hold it, as enableTexture does around
    // BindStreamFrame, must pass 0 or they would lock against themselves.
    std::unique_lock<std::mutex> lock(m_csFrameLoad, std::defer_lock);
    if (bLock) lock.lock();
    const Lumora3DSceneClock clock = GetSceneClock(this);
    StreamRequest request = m_texture.MakeRequest();
    m_texture.m_time.nTime = m_nFrameCounter;
    request.nMode = m_nTwoTextureMode;
    request.nStartTime = clock.nOffset;
    request.fSpeed = clock.fScale;
    request.bAbsolute = clock.bAbsolute;
    request.pOwner = this;
    return RunStreamSetTexture_Helper(&request, 0);
}

// Three attempts with a load step after the first and the second; after the third failure it
// answers 0. The loads take no lock, so the caller has to hold m_csFrameLoad.
int CVyr2DEffect::BindStreamFrame(int f, int32_t nTime, GLenum nUnit)
{
    for (int nTry = 0;; ++nTry) {
        if (CStreamingTextureBuffer::BindFrame(&m_texture.m_stream, &m_texture.m_csLock, f, nTime, nUnit)) return 1;
        if (nTry == 2) return 0;
        LoadFrame(0);
    }
}

// Sources named by a channel show two pictures that can blend into each other. Mode 1 loads both
// from files into the object's own textures, mode 2 takes them from the stream, and otherwise the
// pair found by Draw is used.
int CVyr2DEffect::BindChannelPair(int32_t n, int k, int f)
{
    const TextureSourceInfo& info = m_texture.m_info;
    const int bMulti = HasMultitexture();
    int nResult = 0;
    const auto sampling = [&]() {
        const GLint nFilter = info.nNearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    };
    if (m_nTwoTextureMode == 1) {
        const Lumora3DSceneClock clock = GetSceneClock(this);
        // Frames one picture stands; at least 1 because it is a divisor below.
        const int32_t nHold = std::max(1, info.nStep);
        const bool bCross = info.fChangeDelay > 0.0f;
        int32_t l = Sat32(int64_t {n} + k);
        // With a cross change the time is set back by one hold, so the older picture is the base
        // and the current one comes in over it. With a hold of 30 at frame 45, l is 15: u is the
        // picture of frame 15, t that of frame 45, and the blend is 15 / 30.
        if (bCross) l = std::max(0, Sat32(int64_t {l} - nHold));
        const auto select = [&](int64_t t) {
            return info.SelectFrame(Sat32(t), m_nLoopInUse, clock.nOffset, clock.fScale, clock.bAbsolute);
        };
        const int u = select(l);
        const int t = bCross ? select(int64_t {l} + nHold) : u;
        // The second remainder keeps the result from 0 up when l is negative: l -1 with a hold of
        // 30 gives 29, not -1.
        m_fPairBlend = static_cast<float>(((l % nHold) + nHold) % nHold) / static_cast<float>(nHold);
        // The pair is made anew at each call, so the former names must go first or textures would
        // pile up while playing.
        for (GLuint& name : m_anOwnPair)
            if (name) glDeleteTextures(1, &name);
        glGenTextures(2, m_anOwnPair);
        // Entries of 260 units; an index past the entries held loads nothing.
        const uint64_t nEntries = m_texture.DataBytes() / (kTexNameUnits * 2);
        const auto load = [&](int nIndex, std::initializer_list<GLuint> textures, bool bSize) {
            if (!m_texture.m_pData || nIndex < 0 || static_cast<uint64_t>(nIndex) >= nEntries) return;
            char16_t szName[kTexNameUnits];
            // The name is copied so that it can be closed with a zero whatever the entry holds; an
            // entry filled to its end would otherwise be read on into the next one.
            std::memcpy(szName, static_cast<const char16_t*>(m_texture.m_pData) + static_cast<size_t>(nIndex) * kTexNameUnits,
                        sizeof szName);
            szName[kTexNameUnits - 1] = 0;
            ZilImage* pImage = LoadZilImage(szName);
            if (!pImage) {
                if (CErrorRecoder* pRecorder = GetErrorRecoder())
                    pRecorder->SetReadError(u"CVyr2DEffect::enableTexture", szName, 0, this);
                return;
            }
            for (GLuint nTexture : textures) {
                glBindTexture(GL_TEXTURE_2D, nTexture);
                sampling();
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, zilGetWidth(pImage), zilGetHeight(pImage), 0, GL_BGRA,
                              GL_UNSIGNED_BYTE, zilGetBitsPtr(pImage));
            }
            // The picture size follows the first of the two; the load for the second leaves it
            // alone.
            if (bSize) {
                m_nPictureWidth = zilGetWidth(pImage);
                m_nPictureHeight = zilGetHeight(pImage);
            }
            zilReleaseImage(pImage);
        };
        // When both times fall on the same picture, the file is read once and uploaded to both
        // textures.
        if (t == u) {
            load(u, {m_anOwnPair[0], m_anOwnPair[1]}, true);
        } else {
            load(u, {m_anOwnPair[0]}, true);
            load(t, {m_anOwnPair[1]}, false);
        }
        std::lock_guard<std::mutex> lock(m_csFrameLoad);
        ActiveUnit(bMulti, 0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_anOwnPair[0]);
        sampling();
        if (bMulti) {
            ActiveUnit(bMulti, 1);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, m_anOwnPair[1]);
            sampling();
            ActiveUnit(bMulti, 0);
        }
    } else if (m_nTwoTextureMode == 2) {
        std::lock_guard<std::mutex> lock(m_csFrameLoad);
        LoadFrame(0);
        if (bMulti) {
            ActiveUnit(bMulti, 1);
            glEnable(GL_TEXTURE_2D);
            nResult = BindStreamFrame(f, Sat32(int64_t {n} + k), 0);
            ActiveUnit(bMulti, 0);
        }
        LoadFrame(0);
        glEnable(GL_TEXTURE_2D);
        nResult = BindStreamFrame(f, Sat32(int64_t {n} + k), 0) || nResult;
        if (bMulti) {
            ActiveUnit(bMulti, 1);
            glDisable(GL_TEXTURE_2D);
            ActiveUnit(bMulti, 0);
        }
    } else {
        ActiveUnit(bMulti, 0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_anPair[1]);
        sampling();
        if (bMulti) {
            ActiveUnit(bMulti, 1);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, m_anPair[0]);
            sampling();
            ActiveUnit(bMulti, 0);
        }
    }
    // Unit 1 keeps its texture but is switched off, so ordinary drawing is not affected. DrawPlain
    // switches it on again when its program needs both pictures.
    if (bMulti) {
        ActiveUnit(bMulti, 1);
        glDisable(GL_TEXTURE_2D);
        ActiveUnit(bMulti, 0);
    }
    // Textures were bound here without BindPicture, so the remembered name no longer holds.
    m_nBoundTexture = 0;
    return nResult;
}

// Takes the picture bound at this moment, renders it with the texture of the last cache slot into
// the mask target, and binds the result in its place. It therefore has to run after the picture is
// bound, and does nothing for sources without the stream flag, a framebuffer or a cache.
void CVyr2DEffect::ApplyLumaMask(int32_t n, int k)
{
    const TextureSourceInfo& info = m_texture.m_info;
    if (!info.Stream() || !m_mask.nFramebuffer || m_texIDs.empty()) return;
    const int m = info.SelectFrame(Sat32(int64_t {n} + k), m_nLoopInUse, 0, 1.0f, 0);
    GLint nPicture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nPicture);
    LumaMaskTarget::Render(&m_mask, static_cast<GLuint>(nPicture), m_texIDs.back().nTexture, m);
    BindPicture(m_mask.nColorTexture);
    m_nBoundTexture = 0;
}

int CVyr2DEffect::enableTexture(int k)
{
    // During the shadow and selection passes the texture stays as it is, and callers are told that
    // one is bound.
    if (m_bTextureLock) return 1;
    const TextureSourceInfo& info = m_texture.m_info;
    const Lumora3DSceneClock clock = GetSceneClock(this);
    // An object outside a scene, or one under an absolute clock, counts its frames in the
    // alternate counter.
    const bool bAlternate = clock.bAbsolute || !FindAncestorByType(u"Object_Plain_Scene", 0);
    const int nActive = m_active.nEffectType;
    // The sequence roll counts its own frames.
    int32_t n = bAlternate && nActive != 256 ? m_nAltFrameCounter : m_nFrameCounter;
    // The source starts when the first delay is over: counter 25 with a delay of 10 gives frame
    // 15, and during the delay the first frame stands. The sequence roll and channel sources keep
    // the full count.
    if (nActive != 256 && !(info.nDataKind & kTexKindNameBit))
        n = std::max(0, Sat32(int64_t {n} - m_active.nFirstDelay));
    int f = info.SelectFrame(Sat32(int64_t {n} + k), m_nLoopInUse, clock.nOffset, clock.fScale, clock.bAbsolute);
    if (nActive == 256 && k == 0 && SourceFinished(Sat32(int64_t {n} + 1), 1)) f -= 1;
    int nResult = 0;
    const int nKind = info.nDataKind;
    if (IsMemoryKind(nKind)) {
        nResult = BindCachedFrame(f, n);
    } else if (IsStreamKind(nKind)) {
        std::lock_guard<std::mutex> lock(m_csFrameLoad);
        glEnable(GL_TEXTURE_2D);
        nResult = BindStreamFrame(f, Sat32(int64_t {n} + k), 0);
        m_nBoundTexture = 0;
    } else if (nKind >= 6 && nKind <= 15) {
        BindPicture(m_anExternal[nKind - 6]);
        nResult = 1;
    } else if (nKind & kTexKindNameBit) {
        nResult = BindChannelPair(n, k, f);
    }
    // Comes last in each case because it reads back the binding made above.
    ApplyLumaMask(n, k);
    return nResult;
}

// Acts on the active unit and the texture bound there, so it has to follow enableTexture. Modulate
// multiplies the picture by the current colour, which is how the fades and the colour offset take
// effect.
void CVyr2DEffect::SetTextureEnv()
{
    if (m_bTextureLock) return;
    const TextureSourceInfo& info = m_texture.m_info;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float white[4] = {1, 1, 1, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
    const GLint nFilter = info.nNearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    // A fitted picture may not fill the box; beyond its edge the border colour shows. Without
    // fitting, clamping to the edge keeps the opposite side from bleeding in.
    if (info.nFilter != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        uint8_t rgba[4];
        GetTexBorderColor(info, rgba);
        const float border[4] = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

// ---- drawing ----

namespace {

// The box is x1, y1, x2, y2 with y upward. The last two values of fTexRect are the right and
// bottom coordinates and the first two are fractions of them: 0.25 with a right edge of 0.8 gives
// uL 0.2.
Pic MakePic(const float* box, const TextureSourceInfo& info)
{
    Pic q;
    q.L = box[0] * kLm3dUnit;
    q.R = box[2] * kLm3dUnit;
    q.B = box[1] * kLm3dUnit;
    q.T = box[3] * kLm3dUnit;
    q.uR = info.fTexRect[2];
    q.vB = info.fTexRect[3];
    q.uL = q.uR * info.fTexRect[0];
    q.vT = q.vB * info.fTexRect[1];
    return q;
}

} // namespace

// Draws the picture the caller has bound, without light filter or mirrored side. Both units get
// the same coordinates, so the program can blend the two pictures of a channel source point by
// point.
void CVyr2DEffect::DrawSequence()
{
    const TextureSourceInfo& info = m_texture.m_info;
    const int bMulti = HasMultitexture();
    const bool bProgram = m_nProgram && ProgramsAvailable();
    if (bProgram) {
        Lm3dGl().glUseProgram(m_nProgram);
        SetUniform1i(m_nProgram, "light_kind", 0);
        float fTransition = 0.0f;
        // The blend is a share of the hold, but the change takes fChangeDelay frames of it. With a
        // hold of 30 and a delay of 10 it is complete after a third of the hold: blend 1/6 gives
        // 0.5, and from 1/3 on it stays at 1.
        if ((info.nDataKind & kTexKindNameBit) && info.fChangeDelay > 0.0f)
            fTransition = std::min(1.0f, m_fPairBlend / (info.fChangeDelay / static_cast<float>(std::max(1, info.nStep))));
        SetUniform1f(m_nProgram, "transition", fTransition);
    }
    const Pic q = MakePic(m_box, info);
    glBegin(GL_POLYGON);
    const float xy[4][4] = {{q.L, q.T, q.uL, q.vT}, {q.L, q.B, q.uL, q.vB}, {q.R, q.B, q.uR, q.vB}, {q.R, q.T, q.uR, q.vT}};
    for (const auto& p : xy) {
        MultiCoord(bMulti, GL_TEXTURE0, p[2], p[3]);
        if (bMulti) MultiCoord(1, GL_TEXTURE1_ARB, p[2], p[3]);
        glVertex3f(p[0], p[1], 0.0f);
    }
    glEnd();
    if (bProgram) Lm3dGl().glUseProgram(0);
}

// The picture at rest, with the light filter and the blend of a channel source when a program is
// available. Unlike DrawSequence it binds its own texture.
void CVyr2DEffect::DrawPlain()
{
    const TextureSourceInfo& info = m_texture.m_info;
    const int bMulti = HasMultitexture();
    // Where the sweep of the light filter is.
    const int32_t h = FilterFrame();
    // A period is one sweep and the pause after it. With length 20 and interval 40, frame 130 is
    // in repeat 2 at phase 10, so the light is at 0.5. In the pause the value passes 1: phase 30
    // gives 1.5.
    const int64_t nPeriod = int64_t {m_filter.nLength} + m_filter.nInterval;
    int64_t nRepeat = h, nPhase = 0;
    // With no period there is nothing to divide by: the phase stays 0 and frames count as repeats.
    if (nPeriod > 0) {
        nRepeat = h / nPeriod;
        nPhase = h % nPeriod;
    }
    float t = 0.0f;
    if (m_filter.nRepeat == 0 || nRepeat < m_filter.nRepeat) {
        t = static_cast<float>(nPhase) / static_cast<float>(std::max(1, m_filter.nLength));
        // Reversed directions run the same sweep from 1 down to 0.
        if (m_filter.nDirection == 1 || m_filter.nDirection == 3) t = 1.0f - t;
    }
    const bool bProgram =
        (m_filter.nFilterType != 0 || (info.nDataKind & kTexKindNameBit)) && m_nProgram && ProgramsAvailable();
    if (bProgram) {
        const GLuint p = m_nProgram;
        Lm3dGl().glUseProgram(p);
        const int bAlongY = m_filter.nDirection == 1 || m_filter.nDirection == 2;
        SetUniform1i(p, "x_or_y", bAlongY);
        const int nType = m_filter.nFilterType;
        SetUniform1i(p, "light_kind", nType >= 1 && nType <= 3 ? nType : 0);
        SetUniform1f(p, "light_center_size", m_filter.fCentreSize);
        SetUniform1f(p, "light_rim_size", m_filter.fRimSize);
        const GLint nColour = Lm3dGl().glGetUniformLocation(p, "light_color");
        if (nColour >= 0) Lm3dGl().glUniform4fv(nColour, 1, m_filter.afColour);
        const float fAspect = info.nHeight != 0 ? static_cast<float>(info.nWidth) / static_cast<float>(info.nHeight) : 1.0f;
        float fTilt = m_filter.fTilt;
        // The tilt is corrected by the picture's aspect, multiplied for a sweep along y and
        // divided for one along x. A width of 0 leaves it unchanged instead of dividing by zero.
        if (fAspect != 0.0f) fTilt = bAlongY ? fTilt * fAspect : fTilt / fAspect;
        SetUniform1f(p, "tilt", fTilt);
        SetUniform1f(p, "height_st", m_filter.fHeightStart);
        SetUniform1f(p, "height_ed", m_filter.fHeightEnd);
        SetUniform1f(p, "point", t);
        float fTransition = 0.0f;
        if ((info.nDataKind & kTexKindNameBit) && info.fChangeDelay > 0.0f)
            fTransition = std::min(1.0f, m_fPairBlend / (info.fChangeDelay / static_cast<float>(std::max(1, info.nStep))));
        SetUniform1f(p, "transition", fTransition);
        enableTexture(0);
        SetTextureEnv();
        if (bMulti) {
            ActiveUnit(bMulti, 1);
            glEnable(GL_TEXTURE_2D);
            ActiveUnit(bMulti, 0);
        }
    } else {
        enableTexture(0);
        SetTextureEnv();
    }
    const Pic q = MakePic(m_box, info);
    float uv[4][2] = {{q.uL, q.vT}, {q.uL, q.vB}, {q.uR, q.vB}, {q.uR, q.vT}};
    const float* r = m_texCoord;
    // Coordinates set for the corners replace the picture's own when they span a width and a
    // height. They are in pixels of 1920 x 1080; the initial zeros fail the test, so the normal
    // coordinates stay.
    if (r[2] != r[4] && r[1] != r[3])
        for (int i = 0; i < 4; ++i) uv[i][0] = r[2 * i] / 1920.0f, uv[i][1] = r[2 * i + 1] / 1080.0f;
    const float xy[4][2] = {{q.L, q.T}, {q.L, q.B}, {q.R, q.B}, {q.R, q.T}};
    SetColourWithOffset(1, 1, 1, 1, m_colourOffset);
    const auto quad = [&](bool bMirror) {
        glBegin(GL_POLYGON);
        for (int i = 0; i < 4; ++i) {
            // Index 3 - i pairs left top with right top and left bottom with right bottom, so
            // taking u from there and v from the vertex itself mirrors left and right.
            const int j = bMirror ? 3 - i : i;   // the vertex across the picture
            const float u = bMirror ? uv[j][0] : uv[i][0];
            MultiCoord(bMulti, GL_TEXTURE0, u, uv[i][1]);
            if (bMulti) MultiCoord(1, GL_TEXTURE1_ARB, u, uv[i][1]);
            glVertex3f(xy[i][0], xy[i][1], 0.0f);
        }
        glEnd();
    };
    quad(false);
    if (!m_bTwoSided && m_active.nEffectType == 30) quad(true);
    if (bProgram) Lm3dGl().glUseProgram(0);
}

// Moves the picture by a list of matrices. The position counts matrices here, not 1920ths, and is
// cut to a whole index.
void CVyr2DEffect::DrawDve(int nKind, float fPosition)
{
    const Pic q = MakePic(m_box, m_texture.m_info);
    // The count is held to the matrices really stored, so a larger nDveCount cannot lead past the
    // vector's end.
    const int32_t nCount = std::min<int32_t>(m_active.nDveCount, static_cast<int32_t>(m_active.dve.size() / 16));
    int32_t i = TruncPos(fPosition);
    // Kind 10 plays the list backwards: of 50 matrices, position 10 takes number 40, and position
    // 0 gives 50, which the next line brings to 49.
    if (nKind == 10) i = Sat32(int64_t {m_active.nDveCount} - i);
    // The lower bound is applied last, so an empty list gives 0 and not -1; the test below then
    // skips the matrix.
    i = std::max(0, std::min(i, nCount - 1));
    glPushMatrix();
    glTranslatef(q.cx(), q.cy(), 0);
    if (nCount > 0) {
        // Turns the z axis round for the stored movement.
        const float flip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        glMultMatrixf(flip);
        float m[16];
        std::memcpy(m, &m_active.dve[static_cast<size_t>(i) * 16], sizeof m);
        // Elements 12 to 14 are the shift of a column-major matrix. They are brought to scene
        // units, while the turning and scaling part stays as stored.
        m[12] *= kLm3dUnit;
        m[13] *= kLm3dUnit;
        m[14] *= kLm3dUnit * 0.598f;
        glMultMatrixf(m);
    }
    glTranslatef(-q.cx(), -q.cy(), 0);
    PlainQuad(q);
    glPopMatrix();
}

// a is the strength of the burst. Kind 18 brings the picture in, so its burst dies down as c
// grows; kind 19 takes it out and its burst builds up.
void CVyr2DEffect::DrawBurst(int nKind, float c)
{
    const TextureSourceInfo& info = m_texture.m_info;
    const Pic q = MakePic(m_box, info);
    const float* o = m_colourOffset;
    const float a = nKind == 18 ? 1.0f - c : c;
    const int bMulti = HasMultitexture();
    SetColourWithOffset(1, 1, 1, 1, o);
    glPushMatrix();
    // Close to rest the plain picture is drawn beneath, stronger as a nears 0: a 0.02 gives alpha
    // 0.6. This makes the step between burst and still picture smooth.
    if (a < 0.05f) {
        enableTexture(0);
        SetColourWithOffset(1, 1, 1, (0.05f - a) / 0.05f, o);
        PlainQuad(q);
    }
    if (a > 0.0f) {
        const auto bindMask = [&](GLuint nMask) {
            if (bMulti) {
                ActiveUnit(1, 0);
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, nMask);
                const GLint nFilter = info.nNearest ? GL_NEAREST : GL_LINEAR;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
                SetTextureEnv();
                // Set after SetTextureEnv, which would put modulate back. Unit 0 passes the mask
                // on as it is, and unit 1 multiplies the picture into it.
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
                SetColourWithOffset(1, 1, 1, 1, o);
                ActiveUnit(1, 1);
                glEnable(GL_TEXTURE_2D);
                // The name is remembered without regard to the unit, so it is cleared before the
                // picture goes to unit 1.
                m_nBoundTexture = 0;
                enableTexture(0);
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                SetColourWithOffset(1, 1, 1, 1, o);
            } else {
                // With a single unit there is no place for the mask, and the pieces show the bare
                // picture.
                enableTexture(0);
                glEnable(GL_TEXTURE_2D);
            }
        };
        bindMask(m_anBurst[0]);
        DrawPetals(q, a, bMulti);
        DrawRing(q, a, bMulti);
        bindMask(m_anBurst[1]);
        // The second layer uses the square, so it trails the first: at a 0.5 it is drawn for 0.25.
        const float a2 = std::min(1.0f, a * a);
        DrawPetals(q, a2, bMulti);
        // This last layer leaves the alpha of the frame buffer as it was; the mask is opened again
        // straight after, since it would hold for later drawing.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        DrawRing(q, a2, bMulti);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // The units in use are switched off and unit 0 is made active again, as the code that follows
    // works on whichever unit is active.
    if (bMulti) {
        GLint nUnits = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &nUnits);
        for (int i = 0; i < std::min(4, static_cast<int>(nUnits)); ++i) {
            ActiveUnit(1, i);
            glDisable(GL_TEXTURE_2D);
            glColor4f(1, 1, 1, 1);
        }
        ActiveUnit(1, 0);
    }
    m_nBoundTexture = 0;
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
    if (!glIsEnabled(GL_BLEND)) glEnable(GL_BLEND);
    Lm3dApplyStandardBlend();
}

// Draws one moment of the transition. p may lie outside 0 to 1, which the cuts and the plug-in
// need to see; the other kinds get it limited as c.
void CVyr2DEffect::DrawTransition(int nPass, DrawContext* pContext, float p)
{
    const int nKind = m_active.nEffectType;
    const int d = m_active.nDirection;
    const float c = Clamp01(p);
    const Pic q = MakePic(m_box, m_texture.m_info);
    const bool bOut = IsOutRecord(m_active, m_plugin) != 0;
    const auto drawKind = [&]() {
        switch (nKind) {
        // The cuts have no course in between and go by the sign: kind 1 shows the picture from
        // position 0 on, kind 2 until then.
        case 1:
            if (p >= 0.0f) DrawPlain();
            break;
        case 2:
            if (p < 0.0f) DrawPlain();
            break;
        case 3: case 4: DrawWipe(q, bOut, d, c); break;
        case 24: case 25:
            DrawSoftWipe(q, m_box, bOut, d, c, m_active.fSoftWipeWidth, m_colourOffset);
            break;
        case 5: case 6: DrawRoll(q, bOut, d, c); break;
        case 7: case 8: DrawFade(q, bOut, d, c, m_colourOffset); break;
        case 12: case 13: DrawTurn(q, bOut, d, c); break;
        case 14: case 15: DrawZoom(q, bOut, d, c); break;
        case 16: case 17: DrawFocus(q, bOut, d, c, m_colourOffset); break;
        case 18: case 19: DrawBurst(nKind, c); break;
        case 20: case 21: DrawStream(q, bOut, d, c); break;
        case 22: case 23: case 31: case 32: DrawCircle(q, nKind, d, c, m_bTwoSided); break;
        case 26: case 27: DrawOuterCentre(q, bOut, d, c); break;
        case 28: case 29: DrawInnerCentre(q, bOut, d, c); break;
        case 11: DrawPlugin(p, nPass, pContext); break;
        case 9: case 10: DrawDve(nKind, PositionRef()); break;
        default: break;
        }
    };
    // One picture with its own in and out effects; the rest of the method is for a series, which
    // needs an empty second record.
    if (m_nContinuity == 0 || m_second.nEffectType != 0) {
        enableTexture(0);
        SetTextureEnv();
        drawKind();
        return;
    }
    if (m_nContinuity != 1) return;
    // A series of pictures, each brought in by the effect over the one
    // before.
    const bool bInKind = nKind == 1 || nKind == 3 || nKind == 5 || nKind == 7 || (nKind == 11 && !bOut);
    const bool bOutKind = nKind == 2 || nKind == 4 || nKind == 6 || nKind == 8 || (nKind == 11 && bOut);
    if (!bInKind && !bOutKind) return;
    // The previous picture lies beneath the one coming in. Until the first delay has passed it is
    // not drawn.
    if (bInKind && m_nFrameCounter > m_active.nFirstDelay) {
        enableTexture(-1);
        SetTextureEnv();
        DrawSequence();
    }
    // Going out, the next picture is drawn first and uncovered by the current one. The cut, kind
    // 2, keeps the current picture here and draws the next over it once the position reaches 0.
    if (bOutKind) {
        enableTexture(nKind == 2 ? 0 : 1);
        SetTextureEnv();
        DrawSequence();
    }
    const float fPos = PositionRef();
    if (nKind == 2) {
        if (fPos >= 0.0f && p >= 0.0f) {
            enableTexture(1);
            SetTextureEnv();
            DrawSequence();
        }
        return;
    }
    if (nKind == 1) {
        if (fPos >= 0.0f && p >= 0.0f) {
            enableTexture(0);
            SetTextureEnv();
            DrawSequence();
        }
        return;
    }
    // The moving picture is bound last because the calls above left a neighbouring picture bound.
    enableTexture(0);
    SetTextureEnv();
    if (nKind == 11) {
        // The plug-in draws slightly in front of the picture beneath, so the two do not share a
        // plane.
        glPushMatrix();
        glTranslatef(0, 0, 0.001f);
        drawKind();
        glPopMatrix();
    } else {
        drawKind();
    }
}

void CVyr2DEffect::DrawPlugin(float fProgress, int nPass, const DrawContext* pContext)
{
    if (!m_plugin.IsResolved()) return;
    // The plug-in draws with the picture bound, under the modelview the
    // draw pass set up (the object's world matrix).
    enableTexture(0);
    SetTextureEnv();
    const EFFECT_DISP_PARAM param = MakeDispParam(fProgress, nPass, pContext);
    PluginEffectDisp(m_plugin, GetPluginOwner(), &param);
}

// Sets the GL state for the object, works out the progress and passes it to the drawing of the
// active kind. It answers 0 when hidden or when this pass is not its own, else 1.
int CVyr2DEffect::Draw(int nPass, DrawContext* pContext)
{
    const TextureSourceInfo& info = m_texture.m_info;
    if (pContext) {
        // The low byte of the source kind is the channel number, and the first entry with that
        // number supplies the pair. With no pair and no two-texture mode there is nothing to show.
        if (info.nDataKind & kTexKindNameBit) {
            m_anPair[0] = m_anPair[1] = 0;
            m_fPairBlend = 0.0f;
            for (const DrawChannelEntry& e : pContext->aChannels) {
                if (e.nChannel != (info.nDataKind & 0xFF)) continue;
                m_anPair[0] = e.nFirst;
                m_anPair[1] = e.nSecond;
                m_fPairBlend = e.fFraction;
                break;
            }
            if (m_nTwoTextureMode == 0 && m_anPair[0] == 0) return 1;
        }
        // Copied at each draw with a context, because enableTexture reads the textures from the
        // object.
        std::memcpy(m_anExternal, pContext->anExternalTextures, sizeof m_anExternal);
        if ((pContext->nPassFlags & 3) == 3) {
            if (GetAuxFlag() == 1) {
                glMatrixMode(GL_MODELVIEW);
                glLoadMatrixf(GetWorldMatrixPtr());
                const float* s = GetDrawScale();
                glScalef(s[0], s[1], s[2]);
                glDisable(GL_LIGHTING);
                const float magenta[4] = {1, 0, 1, 1};
                glMaterialfv(GL_FRONT, GL_AMBIENT, magenta);
                glMaterialfv(GL_FRONT, GL_DIFFUSE, magenta);
                glMaterialfv(GL_FRONT, GL_SPECULAR, magenta);
                glColor4fv(magenta);
                glEnable(GL_LIGHTING);
            }
            return 1;
        }
    }
    if (!IsShown()) return 0;
    const int nKind = m_active.nEffectType;
    // Pass 0 is left to plug-in effects, which are told the pass; the other kinds are translucent
    // and wait for the later one.
    if (nPass == 0 && nKind != 11) return 0;
    if (pContext && pContext->pfnBeginObject) pContext->pfnBeginObject(this, pContext->pBeginObjectUser);
    (void)GetSceneClock(this);
    const int bMulti = HasMultitexture();

    // Everything changed below is undone by the pop near the end. The matrices are not part of it,
    // so the texture and modelview matrices keep what is loaded here.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (m_bTwoSided) glDisable(GL_CULL_FACE);
    // The texture matrices: letterboxing of clamp-to-border sources.
    int nPictureWidth = info.nWidth, nPictureHeight = info.nHeight;
    // A height of 0 means that the source's own record has no size, and the stream's is used.
    if (info.nHeight == 0) {
        nPictureWidth = m_texture.m_stream.m_nWidth;
        nPictureHeight = m_texture.m_stream.m_nHeight;
    }
    // Each texture unit has its own texture matrix, so this is run for unit 0 and unit 1. The
    // identity comes first to clear the fit of the object drawn before.
    const auto fitPass = [&]() {
        glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // The two lowest bits and the two above them are separate settings: 6 is passed as 2 and
        // 1.
        if (info.nFilter != 0)
            ApplyTextureFit(nPictureWidth, nPictureHeight, m_box[2] - m_box[0], m_box[3] - m_box[1], info.nFilter & 3,
                            (info.nFilter >> 2) & 3);
        glMatrixMode(GL_MODELVIEW);
        glDisable(GL_TEXTURE_2D);
    };
    fitPass();
    if (bMulti) {
        ActiveUnit(1, 0);
        fitPass();
        ActiveUnit(1, 1);
        fitPass();
        ActiveUnit(1, 0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(GetWorldMatrixPtr());
    // The picture is blended, so it does not write depth, which would hide things drawn behind it
    // later.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    const float zero[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT, GL_AMBIENT, zero);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, zero);
    glMaterialfv(GL_FRONT, GL_SPECULAR, zero);
    glMaterialfv(GL_FRONT, GL_AMBIENT, zero);
    glEnable(GL_BLEND);
    Lm3dApplyStandardBlend();
    SetColourWithOffset(1, 1, 1, 1, m_colourOffset);
    m_nBoundTexture = 0;

    const float fPos = PositionRef();
    if (nKind == 256) {
        const float qf = fPos / kWhole;
        // For the sequence roll the position counts pictures: 2880 / 1920 is 1.5, so picture 1 is
        // half gone. enableTexture reads the counter set here, so this must come before it.
        m_nFrameCounter = TruncPos(std::max(0.0f, qf));
        float f = std::max(0.0f, qf) - static_cast<float>(m_nFrameCounter);
        const float fBorder = WipeBorderFraction();
        // At the end of the source there is no further picture to bring in: the roll is held at
        // the border share, and one picture earlier it may not go past it.
        if (SourceFinished(Sat32(int64_t {m_nFrameCounter} + 1), 1)) f = fBorder;
        else if (SourceFinished(Sat32(int64_t {m_nFrameCounter} + 2), 1)) f = std::min(f, fBorder);
        const Pic q = MakePic(m_box, info);
        // The next picture rolls in and the current one rolls out by the same share. One covers f
        // from its side and the other 1 - f from the opposite side, so the edges meet without a
        // gap.
        enableTexture(1);
        SetTextureEnv();
        DrawRoll(q, false, m_active.nDirection, Clamp01(f));
        enableTexture(0);
        SetTextureEnv();
        DrawRoll(q, true, m_active.nDirection, Clamp01(f));
    } else if (nKind == 9 || nKind == 10) {
        enableTexture(0);
        SetTextureEnv();
        DrawDve(nKind, fPos);
    } else if (nKind == 512) {
        enableTexture(0);
        SetTextureEnv();
        DrawSequence();
    } else {
        float p = fPos / kWhole;
        const bool bOut = IsOutRecord(m_active, m_plugin) != 0;
        const bool bIn = IsIn(2) != 0;
        // Outside its own time the effect stands just beyond one of its ends. Before time 0 an out
        // effect has not begun and an in effect counts as complete; before its go-take an in
        // effect has not begun, and after its go-take an out effect is over. A step of 1 / 1920 is
        // enough to fall outside 0 to 1.
        if (m_fCurrentTime < 0.0f) p = bOut ? -1.0f / kWhole : 1.0f + 1.0f / kWhole;
        else if (bIn && m_nCurrentTake < m_active.nGoTake) p = -1.0f / kWhole;
        else if (bOut && m_nCurrentTake > m_active.nGoTake) p = 1.0f + 1.0f / kWhole;
        // Kind 30 has no transition. Its delay is cleared in the active record because
        // enableTexture subtracts it from the frame count.
        if (nKind == 30) {
            p = 1.0f;
            m_active.nFirstDelay = 0;
        }
        // At rest the picture goes through DrawPlain, which is where the light filter is drawn:
        // after coming in, and before going out when a filter is set.
        if (nKind == 0 || nKind == 30 || (bIn && p >= 1.0f) || (m_filter.nFilterType != 0 && bOut && p <= 0.0f))
            DrawPlain();
        else
            DrawTransition(nPass, pContext, p);
    }

    glDepthMask(GL_TRUE);
    if (m_bTwoSided) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    ActiveUnit(bMulti, 0);
    glPopAttrib();
    // Texturing is switched off on the upper units from the highest down, at most unit 3. With two
    // units this is unit 1 alone. Unit 0 is active afterwards.
    if (bMulti) {
        GLint nUnits = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &nUnits);
        for (int i = std::min(3, static_cast<int>(nUnits) - 1); i >= 1; --i) {
            ActiveUnit(1, i);
            glDisable(GL_TEXTURE_2D);
        }
        ActiveUnit(1, 0);
    }
    // The pop brought back earlier bindings, so the remembered name is no longer true.
    m_nBoundTexture = 0;
    return 1;
}

// Children first, then the object itself for the passes asked for. The lock makes enableTexture
// and SetTextureEnv leave the texture alone; it has to be released again, or later draws would
// show no picture.
void CVyr2DEffect::DrawShadow(int nFlags)
{
    for (CVyr3DObject* pChild : m_children) pChild->DrawShadow(nFlags);
    m_bTextureLock = 1;
    if (nFlags & 1) DrawWithStencil(0, nullptr);
    if (nFlags & 2) DrawWithStencil(1, nullptr);
    m_bTextureLock = 0;
}

void CVyr2DEffect::DrawForSelection()
{
    // The children load their own selection names, so this object's name is set after them. The
    // other way round, a hit on this picture would be reported under a child's name.
    for (CVyr3DObject* pChild : m_children) pChild->DrawForSelection();
    glLoadName(static_cast<GLuint>(GetID()));
    m_bTextureLock = 1;
    DrawWithStencil(1, nullptr);
    m_bTextureLock = 0;
}

// The three handles share one placement: the parent's world matrix, then the object's own
// transform, then the middle of the box. The size is scaled with the same unit as the box.
void CVyr2DEffect::DrawHandle(int nWhich, int nState, float fSize)
{
    if (nWhich == 2) glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (CVyr3DObject* pParent = GetParentObject()) glMultMatrixf(pParent->GetWorldMatrixPtr());
    ApplyTransform(1, 0, 0);
    glTranslatef((m_box[0] + m_box[2]) * 0.5f * kLm3dUnit, (m_box[1] + m_box[3]) * 0.5f * kLm3dUnit, 0.0f);
    const float s = kLm3dUnit * fSize;
    glScalef(s, s, s);
    if (nWhich == 0) DrawMoveHandleShape(nState);
    else if (nWhich == 1) DrawRotateHandleShape(nState);
    else DrawScaleHandleShape(nState);
    glPopMatrix();
}

void CVyr2DEffect::DrawMoveHandle(int nState, float fSize) { DrawHandle(0, nState, fSize); }
void CVyr2DEffect::DrawRotateHandle(int nState, float fSize) { DrawHandle(1, nState, fSize); }
void CVyr2DEffect::DrawScaleHandle(int nState, float fSize) { DrawHandle(2, nState, fSize); }
