/*
 * Holds the geometry shared by the effects and draws it. An effect fills a CFxPolygons either quad
 * by quad or as a triangle grid read through a corner table; Submit then walks the list and makes
 * the GL calls. The free functions turn a parameter block into scaled positions, texture
 * coordinates, visibility and tint. CFxMatrix works out vertex positions before they enter the
 * list.
 */
#include "scene3d/Lumora3D2DEffectPlugin/EffectGeometry.h"

#include <GL/gl.h>

#include <cmath>

void CFxPolygons::Clear()
{
    m_vertices.clear();
    m_pCorners = nullptr;
    m_nPolygons = 0;
    m_nCorners = 4;
    m_colours.clear();
}

void CFxPolygons::Reserve(size_t nQuads) { m_vertices.reserve(nQuads * 4); }

// The returned pointer holds until the vertex list next changes. Clear goes first because it also
// resets the corner count to 4 and drops the table.
CFxVertex* CFxPolygons::SetGrid(size_t nVertices, const uint16_t* pCorners, size_t nPolygons)
{
    Clear();
    m_vertices.resize(nVertices);
    m_pCorners = pCorners;
    m_nPolygons = nPolygons;
    m_nCorners = 3;
    return m_vertices.data();
}

// Needs a list in its cleared state, as Corner then reads four vertices in a row per polygon with
// no table.
void CFxPolygons::AddQuad(const CFxVertex& a, const CFxVertex& b, const CFxVertex& c, const CFxVertex& d)
{
    m_vertices.insert(m_vertices.end(), {a, b, c, d});
    ++m_nPolygons;
    if (!m_colours.empty()) m_colours.emplace_back();
}

void CFxPolygons::SetLastColour(const CFxColour& colour)
{
    if (m_nPolygons == 0) return;
    // The first colour may come late: with three quads, the resize makes three empty slots and the
    // last is then filled, so the first two keep the current colour.
    m_colours.resize(m_nPolygons);
    m_colours.back() = colour;
}

const std::optional<CFxColour>& CFxPolygons::Colour(size_t nPolygon) const
{
    // Static because the result is a reference that has to outlive the call.
    static const std::optional<CFxColour> s_none;
    return nPolygon < m_colours.size() ? m_colours[nPolygon] : s_none;
}

void CFxPolygons::Submit(size_t nFirst, size_t nLast) const
{
    for (size_t n = nFirst; n < nLast && n < Count(); ++n) {
        if (const auto& colour = Colour(n)) glColor4f(colour->r, colour->g, colour->b, colour->a);
        glBegin(GL_POLYGON);
        for (int k = 0; k < m_nCorners; ++k) {
            const CFxVertex& v = Corner(n, k);
            glTexCoord2f(v.u, v.v);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
}

std::vector<uint16_t> MakeCellCorners(int nCells, bool bRowsDescending, bool bColumnsDescending, bool bAntiSplit)
{
    std::vector<uint16_t> corners;
    corners.reserve(static_cast<size_t>(nCells) * nCells * 6);
    const int nPoints = nCells + 1;
    // Point numbers must fit 16 bits, which holds up to 255 cells a side; 32 cells end at point
    // 1088.
    const auto at = [nPoints](int row, int col) { return static_cast<uint16_t>(row * nPoints + col); };
    for (int ii = 0; ii < nCells; ++ii) {
        const int i = bRowsDescending ? nCells - 1 - ii : ii;
        for (int jj = 0; jj < nCells; ++jj) {
            const int j = bColumnsDescending ? nCells - 1 - jj : jj;
            const uint16_t p00 = at(i, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1), p10 = at(i + 1, j);
            // With nCells 1 the points are 0, 1 in the first row and 2, 3 in the second: the anti
            // split gives 0 1 2, 1 3 2 and the main split 0 1 3, 3 2 0.
            if (bAntiSplit) corners.insert(corners.end(), {p00, p01, p10, p01, p11, p10});
            else corners.insert(corners.end(), {p00, p01, p11, p11, p10, p00});
        }
    }
    return corners;
}

CFxRect ScaledRect(const EFFECT_DISP_PARAM& p)
{
    const float k = kSceneScale;
    return {p.x1 * k, p.y1 * k, p.x2 * k, p.y2 * k};
}

CFxWindow TextureWindow(const EFFECT_DISP_PARAM& p)
{
    // The high ends leave out the start, unlike OffsetTexture: scale 0.5 and start 0.5 give u from
    // 0.25 to 0.5 here, but 0.25 to 0.75 there.
    return {p.texScaleU * p.texStartU, p.texScaleU, p.texScaleV * p.texStartV, p.texScaleV};
}

void OffsetTexture(const EFFECT_DISP_PARAM& p, float s, float t, float& u, float& v)
{
    u = p.texScaleU * s + p.texScaleU * p.texStartU;
    v = p.texScaleV * (1 - t) + p.texScaleV * p.texStartV;
}

std::optional<float> Visibility(int nType, float fProgress)
{
    if (nType == 0) {
        if (fProgress < 0) return 1.0f;
        // Progress of exactly 1 still gives 0, not none, so the caller goes on to build its
        // polygons.
        if (fProgress <= 1) return 1 - fProgress;
        return std::nullopt;
    }
    if (fProgress < 0) return std::nullopt;
    if (fProgress <= 1) return fProgress;
    return 1.0f;
}

float ApplyTint(float base, float t)
{
    // Base 0.3 becomes 0.65 at t = 0.5 and 0.15 at t = -0.5.
    if (t > 0) return base + (1 - base) * t;
    if (t < 0) return base + base * t;
    return base;
}

void CFxMatrix::Translate(float x, float y, float z)
{
    // The shift passes through the rotation and scale already in place, so it runs along the
    // transformed axes.
    for (auto& row : m) row[3] += row[0] * x + row[1] * y + row[2] * z;
}

void CFxMatrix::Rotate(float fDegrees, float x, float y, float z)
{
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len == 0 || !std::isfinite(len)) return;
    x /= len;
    y /= len;
    z /= len;
    const float a = fDegrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(a), s = std::sin(a), t = 1 - c;
    const float r[3][3] = {
        {x * x * t + c, x * y * t - z * s, x * z * t + y * s},
        {y * x * t + z * s, y * y * t + c, y * z * t - x * s},
        {x * z * t - y * s, y * z * t + x * s, z * z * t + c},
    };
    // Filled apart from m, since each new entry needs the three old entries of its row.
    float out[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = m[i][0] * r[0][j] + m[i][1] * r[1][j] + m[i][2] * r[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = out[i][j];
}

void CFxMatrix::Scale(float s)
{
    // The fourth column stays, so scaling keeps the transform's origin where it is.
    for (auto& row : m)
        for (int j = 0; j < 3; ++j) row[j] *= s;
}

// Writes the position alone; u and v set beforehand survive.
void CFxMatrix::Apply(float x, float y, float z, CFxVertex& out) const
{
    out.x = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    out.y = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    out.z = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
}
