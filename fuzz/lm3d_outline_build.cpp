// Outline buffers as scene records store them for characters and figures,
// built into contours, offsets and face triangles (no display lists: those
// need a GL context and only replay what Build made). The first byte picks
// the line and curve divisions and the bevel width; the rest is the
// buffer. A built geometry must pair every contour with its marks and
// offsets and give triangles whose vertices exist.

#include <cstdint>
#include <cstring>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1 || cb > (1u << 20)) return 0;
    const uint8_t nPick = pData[0];
    const std::vector<uint8_t> buf(pData + 1, pData + cb);
    TdOutline outline;
    outline.m_nLineDivisions = 1 + nPick % 4;
    outline.m_nCurveDivisions = 1 + (nPick >> 2) % 8;
    outline.m_fBevelWidth = static_cast<float>(nPick >> 5) * 4.0f;
    float mn[3], mx[3];
    outline.m_pBoundsMin = mn;
    outline.m_pBoundsMax = mx;
    const int nResult = outline.Build(buf.empty() ? nullptr : buf.data(), static_cast<int32_t>(buf.size()));
    if (nResult < -1 || nResult > 1) __builtin_trap();
    if (nResult != 1) return 0;
    const Lm3dOutlineGeometry* g = outline.m_pGeometry;
    if (!g || g->contours.empty()) __builtin_trap();
    for (const Lm3dContour& c : g->contours) {
        if (c.points.size() < 3 || c.marks.size() != c.points.size() || c.offsets.size() != c.points.size()) {
            __builtin_trap();
        }
    }
    for (const Lm3dTriangle& t : g->triangles) {
        for (const Lm3dPoint* p : t.v) {
            volatile double x = p ? p->x : 0;
            (void)x;
        }
    }
    return 0;
}
