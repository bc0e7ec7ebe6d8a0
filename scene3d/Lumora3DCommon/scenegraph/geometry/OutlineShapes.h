#pragma once
// The figure shapes: each gives its outline as one polygon record holding
// one straight record with every point after the start. Angles are single
// precision with pi as the float 3.1415927; cos and sin are taken in double
// and rounded to float before they meet a radius. Shapes do not check their
// parameters: the figure object gives sensible counts and ratios.

#include <cstdint>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"

// Spans the origin to (width, height); not centred.
class TdOl_Rectangle : public TdOutline {
public:
    void SetParam(const void* pParam) override;   // 16 bytes: width, height, two floats kept
    uint8_t* GetOutline(int32_t* pnSize) override;
    float m_fParam[4] = {};
};

class TdOl_Circle : public TdOutline {
public:
    void SetParam(const void* pParam) override;   // 16 bytes: radius x, radius y, two kept
    uint8_t* GetOutline(int32_t* pnSize) override;
    float m_fParam[4] = {};
};

// Centred, spanning ±half width and ±half height, corners of radius x, y.
class TdOl_RoundRectangle : public TdOutline {
public:
    void SetParam(const void* pParam) override;   // 24 bytes: half w, half h, corner rx, ry, two kept
    uint8_t* GetOutline(int32_t* pnSize) override;
    float m_fParam[6] = {};
};

class TdOl_Fan : public TdOutline {
public:
    void SetParam(const void* pParam) override;   // 24 bytes: rx, ry, start, end (degrees), two kept
    uint8_t* GetOutline(int32_t* pnSize) override;
    float m_fParam[6] = {};
};

struct TdOl_RegularPolygonParam {
    float fRadiusX, fRadiusY;
    int32_t nVertices;
    float fRotation;                               // degrees
    float fKept[2];
};
static_assert(sizeof(TdOl_RegularPolygonParam) == 24);

class TdOl_RegularPolygon : public TdOutline {
public:
    void SetParam(const void* pParam) override;
    uint8_t* GetOutline(int32_t* pnSize) override;
    TdOl_RegularPolygonParam m_param{};
};

struct TdOl_StarParam {
    float fRadiusX, fRadiusY;
    int32_t nVertices;
    float fRotation;                               // degrees
    float fRatio;                                  // percent
    float fTwist;                                  // degrees
    float fKept[2];
};
static_assert(sizeof(TdOl_StarParam) == 32);

class TdOl_Star : public TdOutline {
public:
    void SetParam(const void* pParam) override;
    uint8_t* GetOutline(int32_t* pnSize) override;
    TdOl_StarParam m_param{};
};

// Parameter block: int32 count n, then n points of float x, float y. The
// shape keeps its own copy; a copy that cannot be made (or a count above
// the 65536 points an outline record holds) leaves the old one.
class TdOl_Polygon : public TdOutline {
public:
    ~TdOl_Polygon() override;
    void SetParam(const void* pParam) override;
    uint8_t* GetOutline(int32_t* pnSize) override;
    int32_t m_nPoints = 0;
    float* m_pPoints = nullptr;                    // 2 floats a point, owned
};

// The control points of cubic segments P[3j] ... P[3j+3], as many as the
// points hold (floor((n - 1) / 3)), each emitted as P[3j] and curve-divisions
// points between; the last control point closes back to P[0].
class TdOl_Bezier : public TdOl_Polygon {
public:
    uint8_t* GetOutline(int32_t* pnSize) override;
};

// Open figures: they are not extruded and give no outline.
class TdOl_Line : public TdOutline {
public:
    void SetParam(const void* pParam) override;   // 24 bytes, kept
    float m_fParam[6] = {};
};

class TdOl_PolyLine : public TdOutline {
public:
    void SetParam(const void* pParam) override;   // 16 bytes, kept
    float m_fParam[4] = {};
};
