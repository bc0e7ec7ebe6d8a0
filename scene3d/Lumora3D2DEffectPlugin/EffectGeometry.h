#pragma once
// What every transition effect shares: the scaled rectangle, the two
// texture forms, the visibility and tint rules, and the polygon list an
// effect fills before anything reaches GL, so that its geometry can be
// read without a context. Positions are final: a swing or tumble of the
// picture is applied to the vertices here, so the caller's modelview is
// never changed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectDispParam.h"

// The scale the 3D libraries and the effects share: tan(pi/8) x 200 / 1080
// with pi/8 taken in single precision.
inline constexpr float kSceneScale = 0.07670621573925018f;

struct CFxVertex {
    float x, y, z;
    float u, v;
};

struct CFxColour {
    float r, g, b, a;
};

// Polygons of one size (three or four corners) in drawing order: either
// over a grid of vertices through a corner table kept elsewhere (the mesh
// effects, whose tables depend only on the direction), or each with its own
// vertices in a row. A polygon with a colour sets it before its corners,
// one without keeps the current colour.
class CFxPolygons {
public:
    void Clear();
    // A grid of nVertices, to be filled through the pointer, drawn as
    // nPolygons triangles whose corners the table holds; the table
    // outlives the list.
    CFxVertex* SetGrid(size_t nVertices, const uint16_t* pCorners, size_t nPolygons);
    void AddQuad(const CFxVertex& a, const CFxVertex& b, const CFxVertex& c, const CFxVertex& d);
    void SetLastColour(const CFxColour& colour);
    void Reserve(size_t nQuads);

    size_t Count() const { return m_nPolygons; }
    int Size(size_t) const { return m_nCorners; }
    // Corner k of polygon n (k below Size(n)).
    const CFxVertex& Corner(size_t nPolygon, int k) const
    {
        const size_t n = nPolygon * static_cast<size_t>(m_nCorners) + static_cast<size_t>(k);
        return m_vertices[m_pCorners ? m_pCorners[n] : n];
    }
    const std::optional<CFxColour>& Colour(size_t nPolygon) const;
    const std::vector<CFxVertex>& Vertices() const { return m_vertices; }

    // Immediate mode, one GL polygon each, polygons first to last - 1.
    void Submit(size_t nFirst, size_t nLast) const;
    void Submit() const { Submit(0, Count()); }

private:
    std::vector<CFxVertex> m_vertices;
    const uint16_t* m_pCorners = nullptr;   // null: each polygon's own vertices in a row
    size_t m_nPolygons = 0;
    int m_nCorners = 4;
    std::vector<std::optional<CFxColour>> m_colours;   // empty while no polygon has one
};

// The corners of a grid of (nCells + 1) x (nCells + 1) points, row by row
// from the y1 side, drawn cell by cell in the given row and column order,
// two triangles a cell: the main split (P00, P01, P11), (P11, P10, P00) or
// the anti split (P00, P01, P10), (P01, P11, P10).
std::vector<uint16_t> MakeCellCorners(int nCells, bool bRowsDescending, bool bColumnsDescending, bool bAntiSplit);

// The rectangle of the block times kSceneScale.
struct CFxRect {
    float X1, Y1, X2, Y2;
};
CFxRect ScaledRect(const EFFECT_DISP_PARAM& p);

// Window form: the x1 side takes uLow, the x2 side uHigh, the y1 side
// vHigh and the y2 side vLow.
struct CFxWindow {
    float uLow, uHigh, vLow, vHigh;
};
CFxWindow TextureWindow(const EFFECT_DISP_PARAM& p);
// Offset form, at fraction s across from x1 and t up from y1.
void OffsetTexture(const EFFECT_DISP_PARAM& p, float s, float t, float& u, float& v);

// How much of the picture stands, 1 in place to 0 gone; none when the
// effect draws nothing at this progress (type 0 past 1, type 1 before 0).
std::optional<float> Visibility(int nType, float fProgress);

// A positive offset moves base towards 1, a negative one towards 0.
float ApplyTint(float base, float t);

// An affine transform built as GL builds its modelview (each step applied
// to the points after it), for the effects that swing or tumble.
class CFxMatrix {
public:
    void Translate(float x, float y, float z);
    // Degrees about the axis, as glRotatef; an axis of zero length leaves
    // the transform as it is.
    void Rotate(float fDegrees, float x, float y, float z);
    void Scale(float s);
    void Apply(float x, float y, float z, CFxVertex& out) const;

private:
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};
