#pragma once
// The geometry record of one TdOutline build: the flattened contours with
// their point marks, the offset contours the side wall stands on, the face
// triangles and the bounds. Build makes it, MakeLists compiles it into the
// lists and releases it. Only the geometry sources and their tests read it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Point marks.
enum : int32_t {
    LM3D_MARK_STRAIGHT = 0x001,
    LM3D_MARK_CURVE = 0x002,
    LM3D_MARK_NEAR_START = 0x010,   // 1 % into its segment
    LM3D_MARK_NEAR_END = 0x020,     // 99 % into its segment
    LM3D_MARK_ANCHOR = 0x100,       // a segment's end point
    LM3D_MARK_INWARD = 0x200,       // a quadratic segment bending inward
    LM3D_MARK_COLLAPSED = 0x400,    // offset point collapsed by the repair
    LM3D_MARK_FIRST = 0x800,
    LM3D_MARK_CHORD = 0x1000,       // a curve replaced by its chord
    LM3D_MARK_GUARD = LM3D_MARK_NEAR_START | LM3D_MARK_NEAR_END,
};

struct Lm3dPoint {
    double x = 0, y = 0, z = 0;
    bool operator==(const Lm3dPoint&) const = default;
};

// A contour of the trimmed count: the trailing copies of the first point
// that flattening leaves are already cut off.
static_assert(sizeof(Lm3dPoint) == 24);   // the tessellator reads x, y, z as one array

struct Lm3dContour {
    std::vector<Lm3dPoint> points;
    std::vector<int32_t> marks;
    std::vector<Lm3dPoint> offsets;   // one per point
};

struct Lm3dTriangle {
    const Lm3dPoint* v[3] = {nullptr, nullptr, nullptr};
};

struct Lm3dOutlineGeometry {
    std::vector<Lm3dContour> contours;
    std::vector<Lm3dTriangle> triangles;
    std::deque<Lm3dPoint> combined;   // made by the tessellator; a deque keeps them in place
    Lm3dPoint outlineMin, outlineMax;
    Lm3dPoint offsetMin, offsetMax;
};

// The steps of Build, each on the record, for the build and its tests.
namespace lm3dgeom {

// The whole buffer walked by its lengths (see TdOutline::Build); false on
// the first length, type or count that does not fit. *pnPoints receives
// the number of points flattening may write for all polygons, in 64 bits.
bool CheckOutline(const uint8_t* p, int32_t nSize, int32_t nLineDivisions, int32_t nCurveDivisions,
                  uint64_t* pnPoints);
// One contour per polygon record of a checked buffer.
void Flatten(const uint8_t* p, int32_t nSize, int32_t nLineDivisions, int32_t nCurveDivisions,
             Lm3dOutlineGeometry* pGeom);
void Simplify(Lm3dContour* pContour);
uint8_t Orientation(const Lm3dOutlineGeometry& geom);
// The vertex normal at b between a and c, and the flat normal of one edge,
// in single precision, for the orientation flag.
void VertexNormal(const Lm3dPoint& a, const Lm3dPoint& b, const Lm3dPoint& c, uint8_t nOrientation, float out[3]);
void FlatNormal(const Lm3dPoint& a, const Lm3dPoint& b, uint8_t nOrientation, float out[3]);
void Offset(Lm3dContour* pContour, uint8_t nOrientation, float fWidth);
void RepairOffset(Lm3dContour* pContour);
void Bounds(Lm3dOutlineGeometry* pGeom);
// The tessellator sweeps the face along x and keeps the edges crossing its
// sweep line in a list it walks at every vertex: its work is the sum, over
// the vertices it is given, of the edges crossing the line there. A circle
// of many points crosses two; a star of many thin spikes crosses half its
// edges at once and costs the square of its points.
uint64_t SweepWork(const Lm3dOutlineGeometry& geom);
bool Tessellate(Lm3dOutlineGeometry* pGeom);

} // namespace lm3dgeom
