/*
 * Turns text into solid 3D letters and draws them through OpenGL display lists. CreateFont3D and
 * CreateFittedFont3D make a font object, have BuildGlyphLists compile one list per character, and
 * hand the object to a shape as its plug-in. For each glyph the outline bytes from GDI are
 * flattened to contours, turned to a known direction, then emitted as two tessellated faces and a
 * band of side quads. Draw replays the lists in order, relying on the move that ends each one.
 * Scale, offset and box are kept in the font object, and drawing, box and world matrix must apply
 * them alike. A GL context must be current for building, drawing and releasing.
 */
#include "scene3d/QGLSys4_6_64/render/QglFont3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "platform/CodePage.h"
#include "platform/GdiText.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"

namespace {

// The outline buffer of GGO_NATIVE: polygon records, each a header (size,
// type, start point) and curve records (type, count, points), every
// coordinate 16.16 fixed point. It is read by offsets, each record checked
// against the buffer's size.
constexpr double kUnitsPerEm = 2048.0;

// Coordinates are in ems with y upwards. A finished contour does not repeat its first point;
// SignedArea, Inside and Sides join the last point to the first themselves.
struct CPoint2 {
    double x, y;
};
using Contour = std::vector<CPoint2>;

uint32_t Word32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Word16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Dividing by 65536 removes the fixed-point scale and by 2048 the font units: the word 0x04000000
// is 1024 units and gives 0.5. The signed cast keeps points left of the origin or below the
// baseline negative.
double Fixed(const uint8_t* p) { return double(int32_t(Word32(p))) / 65536.0 / kUnitsPerEm; }
CPoint2 PointAt(const uint8_t* p) { return {Fixed(p), Fixed(p + 4)}; }

// Appends the curve as n chords without its start point, which the caller already has in the
// contour. The last step has u = 0, so it lands exactly on p1 and the next curve joins without a
// gap.
void Quadratic(Contour& c, CPoint2 p0, CPoint2 k, CPoint2 p1, double dDeviation)
{
    const double dx = p0.x - 2 * k.x + p1.x, dy = p0.y - 2 * k.y + p1.y;
    // A chord over 1/n of the curve strays at most d / (4 n²), d being the length of (dx, dy), and
    // this is solved for n. With d = 0.4 and a deviation of 0.005, 0.4 / 0.02 = 20 and its root
    // 4.47 gives 5 chords. A straight curve gives 0, raised to 1 so that the end point is still
    // added.
    const int n = std::clamp(int(std::ceil(std::sqrt(std::hypot(dx, dy) / (4 * dDeviation)))), 1, 256);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        c.push_back({u * u * p0.x + 2 * u * t * k.x + t * t * p1.x, u * u * p0.y + 2 * u * t * k.y + t * t * p1.y});
    }
}

void Cubic(Contour& c, CPoint2 p0, CPoint2 k1, CPoint2 k2, CPoint2 p1, double dDeviation)
{
    // The second derivative of a cubic is at most 6 m, m being the larger of its two second
    // differences, so the chord error is at most 3 m / (4 n²). With m = 0.1 and a deviation of
    // 0.005, the root of 15 is 3.87 and gives 4 chords.
    const double m = std::max(std::hypot(p0.x - 2 * k1.x + k2.x, p0.y - 2 * k1.y + k2.y),
                              std::hypot(k1.x - 2 * k2.x + p1.x, k1.y - 2 * k2.y + p1.y));
    const int n = std::clamp(int(std::ceil(std::sqrt(3 * m / (4 * dDeviation)))), 1, 256);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        c.push_back({a * p0.x + b * k1.x + d * k2.x + e * p1.x, a * p0.y + b * k1.y + d * k2.y + e * p1.y});
    }
}

// The contours of an outline buffer, flattened; false at the first record
// that does not fit the bytes.
bool ReadOutline(const uint8_t* p, size_t cb, double dDeviation, std::vector<Contour>* pContours)
{
    // An empty buffer is no error: the loop is skipped and no contour results, as for a space. On
    // false, contours read so far stay in the output, so a caller must not use them.
    size_t o = 0;
    while (o < cb) {
        if (cb - o < 16) return false;
        const uint32_t nSize = Word32(p + o);
        // The size counts the 16-byte header too. Refusing anything smaller also guarantees that o
        // advances. Comparing with cb - o instead of adding to o keeps a huge size from wrapping
        // past the check.
        if (Word32(p + o + 4) != TT_POLYGON_TYPE || nSize < 16 || nSize > cb - o) return false;
        Contour c {PointAt(p + o + 8)};
        size_t q = o + 16;
        const size_t nEnd = o + nSize;
        while (q < nEnd) {
            if (nEnd - q < 4) return false;
            const uint16_t nType = Word16(p + q), nCount = Word16(p + q + 2);
            q += 4;
            // Each point takes 8 bytes. A zero count is refused because the branches below expect
            // at least one point.
            if (nCount == 0 || size_t(nCount) * 8 > nEnd - q) return false;
            std::vector<CPoint2> pts;
            for (int i = 0; i < nCount; ++i) pts.push_back(PointAt(p + q + size_t(i) * 8));
            q += size_t(nCount) * 8;
            if (nType == TT_PRIM_LINE) {
                c.insert(c.end(), pts.begin(), pts.end());
            } else if (nType == TT_PRIM_QSPLINE) {
                // Off-curve points with on-curve midpoints between them; the
                // last point is on the curve.
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    // For points A, B, C the first curve runs to the middle of A and B with
                    // control A, the second to C with control B. Each curve starts at c.back(),
                    // the end of the one before.
                    const CPoint2 end = i + 2 == pts.size()
                                            ? pts[i + 1]
                                            : CPoint2 {(pts[i].x + pts[i + 1].x) / 2, (pts[i].y + pts[i + 1].y) / 2};
                    Quadratic(c, c.back(), pts[i], end, dDeviation);
                }
                // A lone point has no control point to bend towards, so it is joined by a straight
                // line.
                if (pts.size() == 1) c.push_back(pts[0]);
            } else if (nType == TT_PRIM_CSPLINE) {
                // Each cubic takes two control points and an end point, so a count that is not a
                // multiple of three would read past pts.
                if (pts.size() % 3 != 0) return false;
                for (size_t i = 0; i < pts.size(); i += 3) Cubic(c, c.back(), pts[i], pts[i + 1], pts[i + 2], dDeviation);
            } else {
                return false;
            }
        }
        // The closing point repeats the start: the contour closes itself.
        while (c.size() > 1 && c.back().x == c.front().x && c.back().y == c.front().y) c.pop_back();
        // Fewer than three points enclose no area. Dropping them here also means that Orient and
        // Inside never meet an empty contour.
        if (c.size() >= 3) pContours->push_back(std::move(c));
        o = nEnd;
    }
    return true;
}

// Positive for a counter-clockwise contour, negative for a clockwise one: the unit square (0,0),
// (1,0), (1,1), (0,1) gives +1.
double SignedArea(const Contour& c)
{
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const CPoint2& p = c[i];
        const CPoint2& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Counts the edges that a ray from pt towards +x crosses; an odd count is inside. One end must be
// above pt and the other not, so a vertex at the ray's height is not counted twice and level edges
// never reach the division. The contour's direction does not matter, so Orient may reverse
// contours while still testing against them.
bool Inside(const Contour& c, CPoint2 pt)
{
    bool bIn = false;
    for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        if ((c[i].y > pt.y) != (c[j].y > pt.y) &&
            pt.x < (c[j].x - c[i].x) * (pt.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
            bIn = !bIn;
    }
    return bIn;
}

// Every contour turned so that the glyph lies on its right (an outer
// contour clockwise, a hole counter-clockwise, by the odd rule), so that
// each edge's outward normal is its left normal, whatever the font's own
// direction.
void Orient(std::vector<Contour>& contours)
{
    for (size_t i = 0; i < contours.size(); ++i) {
        int nDepth = 0;
        // Only the first point is tested, which stands for the whole contour as long as contours
        // do not cross. In an O the outer ring has depth 0 and is made clockwise, the inner ring
        // depth 1 and is made counter-clockwise.
        for (size_t j = 0; j < contours.size(); ++j)
            if (j != i && Inside(contours[j], contours[i][0])) ++nDepth;
        const bool bOuter = nDepth % 2 == 0;
        const bool bClockwise = SignedArea(contours[i]) < 0;
        if (bOuter != bClockwise) std::reverse(contours[i].begin(), contours[i].end());
    }
}

// Holds the vertices GLU creates where edges cross. GLU keeps pointers to them until the polygon
// ends, and a deque does not move its elements on push_back as a vector could.
struct CTessState {
    std::deque<std::array<GLdouble, 3>> combined;
};

void GLAPIENTRY TessBegin(GLenum nMode) { glBegin(nMode); }
void GLAPIENTRY TessVertex(void* p) { glVertex3dv(static_cast<const GLdouble*>(p)); }
void GLAPIENTRY TessEnd() { glEnd(); }
// Without a combine callback GLU cannot tessellate crossing contours. Only the position is kept,
// since the normal is set once for the whole face. pData is the state given to
// gluTessBeginPolygon.
void GLAPIENTRY TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** ppOut, void* pData)
{
    auto* pState = static_cast<CTessState*>(pData);
    pState->combined.push_back({coords[0], coords[1], coords[2]});
    *ppOut = pState->combined.back().data();
}

// One face at z, its triangles counter-clockwise seen along the normal.
void Face(const std::vector<Contour>& contours, double z, double dNormalZ)
{
    GLUtesselator* pTess = gluNewTess();
    if (!pTess) return;
    CTessState state;
    // Must outlive gluTessEndPolygon, since the callbacks may read these vertices only then; a
    // deque for the same reason as CTessState.
    std::deque<std::array<GLdouble, 3>> vertices;
    gluTessCallback(pTess, GLU_TESS_BEGIN, reinterpret_cast<void(GLAPIENTRY*)()>(&TessBegin));
    gluTessCallback(pTess, GLU_TESS_VERTEX, reinterpret_cast<void(GLAPIENTRY*)()>(&TessVertex));
    gluTessCallback(pTess, GLU_TESS_END, reinterpret_cast<void(GLAPIENTRY*)()>(&TessEnd));
    gluTessCallback(pTess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&TessCombine));
    // The odd rule cuts out holes whatever their direction and matches the depth count in Orient.
    gluTessProperty(pTess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // The normal decides the winding of the triangles: with -1 they come out reversed, so the back
    // face is counter-clockwise seen from behind and survives the culling in Draw.
    gluTessNormal(pTess, 0, 0, dNormalZ);
    glNormal3d(0, 0, dNormalZ);
    gluTessBeginPolygon(pTess, &state);
    for (const Contour& c : contours) {
        gluTessBeginContour(pTess);
        for (const CPoint2& p : c) {
            vertices.push_back({p.x, p.y, z});
            gluTessVertex(pTess, vertices.back().data(), vertices.back().data());
        }
        gluTessEndContour(pTess);
    }
    gluTessEndPolygon(pTess);
    gluDeleteTess(pTess);
}

// Relies on Orient. In a clockwise contour the left edge runs upwards, (0,0) to (0,1), and the
// normal (-dy, dx) is (-1, 0), pointing outwards. The quad's vertex order is counter-clockwise
// seen from that side.
void Sides(const std::vector<Contour>& contours, double dDepth)
{
    glBegin(GL_QUADS);
    for (const Contour& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            const CPoint2& p = c[i];
            const CPoint2& q = c[(i + 1) % c.size()];
            const double dx = q.x - p.x, dy = q.y - p.y, dLength = std::hypot(dx, dy);
            // Repeated points can remain within a contour; such an edge has no direction and would
            // divide by zero.
            if (dLength == 0) continue;
            glNormal3d(-dy / dLength, dx / dLength, 0);
            glVertex3d(p.x, p.y, 0);
            glVertex3d(q.x, q.y, 0);
            glVertex3d(q.x, q.y, -dDepth);
            glVertex3d(p.x, p.y, -dDepth);
        }
    }
    glEnd();
}

// Characters of a CP932 text: a lead byte with its trail byte is one.
std::vector<char16_t> Characters(const char* pszText)
{
    // Gives one UTF-16 unit per character, so each gets exactly one display list. The bytes 41 82
    // A0 make two characters. A lead byte at the very end is converted alone, and a character that
    // converts to nothing becomes a question mark. Null text gives an empty vector.
    std::vector<char16_t> out;
    const size_t n = pszText ? std::strlen(pszText) : 0;
    for (size_t i = 0; i < n;) {
        const size_t nBytes = kw::IsCp932LeadByte(static_cast<unsigned char>(pszText[i])) && i + 1 < n ? 2 : 1;
        const std::u16string s = kw::Cp932ToUtf16(std::string_view(pszText + i, nBytes));
        out.push_back(s.empty() ? u'?' : s[0]);
        i += nBytes;
    }
    return out;
}

} // namespace

bool QglBuildOutlineList(const uint8_t* pOutline, size_t cbOutline, uint32_t nList, float fDeviation, float fDepth,
                         float fCellIncX, float fCellIncY)
{
    std::vector<Contour> contours;
    // Read before the list is opened, so a bad outline leaves no half-built list behind.
    if (!ReadOutline(pOutline, cbOutline, fDeviation, &contours)) return false;
    Orient(contours);
    glNewList(nList, GL_COMPILE);
    if (!contours.empty()) {
        Face(contours, 0, 1);
        Face(contours, -fDepth, -1);
        Sides(contours, fDepth);
    }
    // Outside the test for contours, so a space still moves the next character on. The move stays
    // in the current matrix after the list has run, which is what places the following glyph.
    glTranslatef(fCellIncX, fCellIncY, 0);
    glEndList();
    return true;
}

bool QglUseFontOutlinesPolygons(const CKwTextDC& dc, char16_t ch, uint32_t nList, float fDeviation, float fDepth,
                                float* pCellIncX, float* pCellIncY)
{
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm {};
    // The first call, without a buffer, only asks for the size. A size of 0 is valid for a
    // character with nothing to draw and skips the second call.
    const DWORD cb = dc.GetGlyphOutlineW(ch, GGO_NATIVE, &gm, 0, nullptr, &identity);
    if (cb == GDI_ERROR) return false;
    std::vector<uint8_t> buffer(cb);
    if (cb && dc.GetGlyphOutlineW(ch, GGO_NATIVE, &gm, cb, buffer.data(), &identity) == GDI_ERROR) return false;
    *pCellIncX = float(gm.gmCellIncX / kUnitsPerEm);
    *pCellIncY = float(gm.gmCellIncY / kUnitsPerEm);
    return QglBuildOutlineList(buffer.data(), buffer.size(), nList, fDeviation, fDepth, *pCellIncX, *pCellIncY);
}

std::u16string QglFont3DFace(const char* pszFace, uint8_t* pCharSet)
{
    std::string s;
    bool bDouble = false;
    for (size_t i = 0; pszFace && pszFace[i];) {
        const bool bLead = kw::IsCp932LeadByte(static_cast<unsigned char>(pszFace[i])) && pszFace[i + 1];
        const size_t n = bLead ? 2 : 1;
        // A LOGFONT face name has 32 places, one of them for the terminator. With 30 bytes taken,
        // a double-byte character would make 32, so the name ends before it. Only characters that
        // were kept decide the character set.
        if (s.size() + n > 31) break;
        s.append(pszFace + i, n);
        bDouble = bDouble || bLead;
        i += n;
    }
    *pCharSet = bDouble ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    return kw::Cp932ToUtf16(s);
}

int CqglFont3D::BuildGlyphLists(const char* pszFace, int nAlign, float fDepth, int bItalic, const char* pszText)
{
    const std::vector<char16_t> chars = Characters(pszText);
    if (chars.empty()) return -1;
    // The lists get consecutive names, so character i is always nFirst + i, as Draw assumes.
    const GLuint nFirst = glGenLists(GLsizei(chars.size()));
    if (nFirst == 0) return -1;
    // The face is the one a height of 12 would give; the outlines are read
    // at 2048 units per em and scaled to an em of 1, so the height asked
    // for changes nothing but their precision.
    LOGFONTW lf {};
    lf.lfWeight = 400;
    lf.lfItalic = bItalic ? 1 : 0;
    const std::u16string strFace = QglFont3DFace(pszFace, &lf.lfCharSet);
    std::memcpy(lf.lfFaceName, strFace.c_str(), std::min<size_t>(strFace.size(), 31) * sizeof(char16_t));
    // A negative height asks for the em height rather than the cell height, so one em is 2048
    // units as the outline reader expects.
    lf.lfHeight = -LONG(kUnitsPerEm);
    HFONT hFont = CreateFontIndirectW(&lf);
    if (!hFont) {
        glDeleteLists(nFirst, GLsizei(chars.size()));
        return -1;
    }
    CKwTextDC dc;
    HFONT hOld = dc.SelectObject(hFont);
    m_nFirstList = nFirst;
    m_nLists = int32_t(chars.size());
    // The height starts at 0.95 em and only grows when a glyph has a larger vertical increment.
    float fSum = 0, fHeight = 0.95f;
    for (size_t i = 0; i < chars.size(); ++i) {
        float fIncX = 0, fIncY = 0;
        if (!QglUseFontOutlinesPolygons(dc, chars[i], nFirst + GLuint(i), 0.005f, fDepth, &fIncX, &fIncY)) {
            // One failed glyph discards the whole range. Clearing the members keeps Draw from
            // calling deleted lists and Release from deleting them again; the code still goes on
            // to free the font.
            glDeleteLists(nFirst, GLsizei(chars.size()));
            m_nFirstList = 0;
            m_nLists = 0;
            break;
        }
        fSum += fIncX;
        fHeight = std::max(fHeight, fIncY);
    }
    // With a width of 3, right alignment starts at -3 and ends at 0, left starts at 0, and centred
    // runs from -1.5 to 1.5.
    m_offset[0] = nAlign == 1 ? -fSum : nAlign == -1 ? 0.0f : -fSum / 2;
    m_offset[1] = -fHeight / 2;
    m_offset[2] = fDepth / 2;
    // The glyphs reach from z = 0 back to -depth, so after the offset the
    // box is centred on z = 0 like the geometry it bounds.
    m_min[0] = m_offset[0];
    m_min[1] = m_offset[1];
    m_min[2] = m_offset[2] - fDepth;
    m_max[0] = m_offset[0] + fSum;
    m_max[1] = m_offset[1] + fHeight;
    m_max[2] = m_offset[2];
    // The font must be deselected first, as GDI does not properly delete an object still selected
    // into a device context.
    dc.SelectObject(hOld);
    DeleteObject(hFont);
    return 0;
}

// The destructor is private, so this is how an object made with new ends. It also releases the
// plug-in it holds.
void CqglFont3D::Release()
{
    if (m_nFirstList) glDeleteLists(m_nFirstList, m_nLists);
    if (m_pPlugin) m_pPlugin->Release();
    delete this;
}

// A plug-in replaces this text entirely. Otherwise the push and pop confine both the placement and
// the moves that the glyph lists add up.
void CqglFont3D::Draw(CqglVirtualScene* pScene, CqglVirtualEffect* pEffect)
{
    if (m_pPlugin) {
        m_pPlugin->Draw(pScene, pEffect);
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    float world[16];
    if (m_pNode) m_pNode->ApplyNodeMatrix(pScene, world);
    // Scale comes before translate, so a vertex is first shifted by the offset and then scaled.
    // The offset is therefore in unscaled units, which CreateFittedFont3D allows for.
    glScalef(m_scale[0], m_scale[1], m_scale[2]);
    glTranslatef(m_offset[0], m_offset[1], m_offset[2]);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    for (int i = 0; m_nFirstList && i < m_nLists; ++i) glCallList(m_nFirstList + GLuint(i));
    glPopMatrix();
}

void CqglFont3D::GetBoundingBox(float* pMin, float* pMax)
{
    if (m_pPlugin) {
        m_pPlugin->GetBoundingBox(pMin, pMax);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        pMin[i] = m_min[i] * m_scale[i];
        pMax[i] = m_max[i] * m_scale[i];
    }
}

// Takes over the plug-in and releases the one held before; null just removes it. The new plug-in
// receives this text's node so that it is drawn in the same place.
int CqglFont3D::SetPlugin(CqglVirtualShape* pPlugin, intptr_t, intptr_t)
{
    if (m_pPlugin) m_pPlugin->Release();
    m_pPlugin = pPlugin;
    if (pPlugin) QglGiveShapeNode(pPlugin, m_pNode);
    return 0;
}

void CqglFont3D::GetWorldMatrix(CqglVirtualScene* pScene, float* pMatrix)
{
    if (m_pPlugin) {
        m_pPlugin->GetWorldMatrix(pScene, pMatrix);
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    // The push and pop leave the caller's modelview matrix as it was.
    glPushMatrix();
    if (m_pNode) {
        m_pNode->ApplyNodeMatrix(pScene, pMatrix);
    } else {
        static const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(pMatrix, s_identity, sizeof s_identity);
    }
    glPopMatrix();
    for (int i = 0; i < 3; ++i) {
        // In GL's column order 12 to 14 hold the translation and 0, 5 and 10 the diagonal.
        pMatrix[12 + i] += m_offset[i];
        pMatrix[i * 5] *= m_scale[i];
    }
}

void QglGiveShapeNode(CqglVirtualShape* pPlugin, CqglVirtualObject* pNode)
{
    // A shape of another type, or null, is left alone. A CqglShape gets null when the node is not
    // a CqglObject.
    if (auto* p = dynamic_cast<CqglFont3D*>(pPlugin)) p->m_pNode = pNode;
    else if (auto* pShape = dynamic_cast<CqglShape*>(pPlugin)) pShape->m_pNode = dynamic_cast<CqglObject*>(pNode);
}

int CqglRendCtrl::CreateFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, float fScaleX,
                               float fScaleY, float fScaleZ, float fDepth, int bItalic, const char* pszText)
{
    if (!pShape) return -1;
    auto* pFont = new (std::nothrow) CqglFont3D(this);
    if (!pFont) return -1;
    pFont->m_scale[0] = fScaleX;
    pFont->m_scale[1] = fScaleY;
    pFont->m_scale[2] = fScaleZ;
    if (pFont->BuildGlyphLists(pszFace, nAlign, fDepth, bItalic, pszText) != 0) {
        // On failure the font was not yet given to the shape, so it is released here, and the
        // shape keeps what it had.
        pFont->Release();
        return -1;
    }
    pShape->SetPlugin(pFont, 0, 0);
    return 0;
}

int CqglRendCtrl::CreateFittedFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, int bFitHeight,
                                     int bItalic, const char* pszText)
{
    if (!pShape) return -1;
    float boxMin[3] = {}, boxMax[3] = {};
    // Read before SetPlugin, because a shape with a plug-in may answer with the plug-in's box, as
    // CqglFont3D does.
    pShape->GetBoundingBox(boxMin, boxMax);
    auto* pFont = new (std::nothrow) CqglFont3D(this);
    if (!pFont) return -1;
    if (pFont->BuildGlyphLists(pszFace, nAlign, boxMax[2] - boxMin[2], bItalic, pszText) != 0) {
        pFont->Release();
        return -1;
    }
    const float fFontWidth = pFont->m_max[0] - pFont->m_min[0], fFontHeight = pFont->m_max[1] - pFont->m_min[1];
    // One factor for x and y keeps the letters' proportions, so only the chosen side is fitted. A
    // box 1.9 high and a font height of 0.95 give 2. The depth was already built to the box and
    // needs no scale.
    float f = bFitHeight ? (fFontHeight != 0 ? (boxMax[1] - boxMin[1]) / fFontHeight : 1.0f)
                         : (fFontWidth != 0 ? (boxMax[0] - boxMin[0]) / fFontWidth : 1.0f);
    pFont->m_scale[0] = pFont->m_scale[1] = f;
    pFont->m_scale[2] = 1.0f;
    // Divided by f because Draw scales after the offset: a box centre at x = 6 with f = 2 gives a
    // move of 3, which is drawn at 6. The z scale is 1, so z is not divided. Offset and box move
    // together to stay in step.
    const float move[3] = {(boxMin[0] + boxMax[0]) / 2 / f, (boxMin[1] + boxMax[1]) / 2 / f,
                           (boxMin[2] + boxMax[2]) / 2};
    for (int i = 0; i < 3; ++i) {
        pFont->m_offset[i] += move[i];
        pFont->m_min[i] += move[i];
        pFont->m_max[i] += move[i];
    }
    pShape->SetPlugin(pFont, 0, 0);
    return 0;
}
