#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/OutlineGeometry.h"

namespace {

// The work of the largest outline the point bound lets through at the
// default two bevel steps.
constexpr uint64_t kMaxOutlineWork = (uint64_t{1} << 21) * 7;
// About a second of the tessellator's sweep.
constexpr uint64_t kMaxSweepWork = uint64_t{1} << 27;

} // namespace

int32_t Lm3dToFixed(double v)
{
    const double f = v * 65536.0;
    if (std::isnan(f)) return 0;
    if (f >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

TdOutline::TdOutline() = default;

TdOutline::~TdOutline() { DestroyGeometry(); }

void TdOutline::DestroyGeometry()
{
    delete m_pGeometry;
    m_pGeometry = nullptr;
}

void TdOutline::SetCommonDefaults()
{
    m_fDepth = 30.0f;
    m_nBevelSteps = 2;
    m_fBevelWidth = 10.0f;
    m_fBevelDepth = 5.0f;
    m_nCurveDivisions = 8;
    m_nLineDivisions = 1;
}

void TdOutline::SetDefault() { SetCommonDefaults(); }

void TdOutline::SetParam(const void*) {}

uint8_t* TdOutline::GetOutline(int32_t*) { return nullptr; }

int TdOutline::Build(const uint8_t* pOutline, int32_t nSize)
{
    std::unique_ptr<uint8_t[]> own;
    if (!pOutline) {
        nSize = 0;
        own.reset(GetOutline(&nSize));
        pOutline = own.get();
        if (!pOutline) return -1;
    }
    if (nSize <= 0) return -1;
    DestroyGeometry();
    uint64_t nPoints = 0;
    if (!lm3dgeom::CheckOutline(pOutline, nSize, m_nLineDivisions, m_nCurveDivisions, &nPoints)) return 0;
    // Every flattened point gives a quad on each face and on the wall, and
    // two on every bevel step: the work is bounded, not the points alone,
    // so a stored step count cannot make a small outline cost without end.
    const uint64_t nSteps = m_nBevelSteps > 0 ? static_cast<uint64_t>(m_nBevelSteps) : 0;
    if (nPoints * (3 + 2 * nSteps) > kMaxOutlineWork) {
        Lm3dDbgLog().Printf(u"TdOutline::Build: %u points and %d bevel steps pass the bound of the build's work",
                            static_cast<unsigned>(nPoints), static_cast<int>(m_nBevelSteps));
        return 0;
    }
    try {
        m_pGeometry = new Lm3dOutlineGeometry;
        Lm3dOutlineGeometry& g = *m_pGeometry;
        lm3dgeom::Flatten(pOutline, nSize, m_nLineDivisions, m_nCurveDivisions, &g);
        own.reset();
        // A contour left with fewer than three points has no offset contour
        // and no area; it leaves every list, so contours, marks and offsets
        // stay paired by position.
        std::erase_if(g.contours, [](Lm3dContour& c) {
            lm3dgeom::Simplify(&c);
            return c.points.size() < 3;
        });
        if (g.contours.empty()) {
            DestroyGeometry();
            return -1;
        }
        m_nOrientation = lm3dgeom::Orientation(g);
        for (Lm3dContour& c : g.contours) {
            lm3dgeom::Offset(&c, m_nOrientation, m_fBevelWidth);
            lm3dgeom::RepairOffset(&c);
        }
        lm3dgeom::Bounds(&g);
        if (m_pBoundsMin) {
            m_pBoundsMin[0] = static_cast<float>(g.offsetMin.x);
            m_pBoundsMin[1] = static_cast<float>(g.offsetMin.y);
            m_pBoundsMin[2] = -m_fDepth / 2;
        }
        if (m_pBoundsMax) {
            m_pBoundsMax[0] = static_cast<float>(g.offsetMax.x);
            m_pBoundsMax[1] = static_cast<float>(g.offsetMax.y);
            m_pBoundsMax[2] = m_fDepth / 2;
        }
        const uint64_t nSweep = lm3dgeom::SweepWork(g);
        if (nSweep > kMaxSweepWork) {
            Lm3dDbgLog().Printf(u"TdOutline::Build: the face's sweep work %llu passes the bound %llu",
                                static_cast<unsigned long long>(nSweep), static_cast<unsigned long long>(kMaxSweepWork));
            DestroyGeometry();
            return 0;
        }
        if (!lm3dgeom::Tessellate(&g)) return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
