#pragma once
// TdOutline: the flat outline of one extruded figure or character for the
// length of one mesh build. It carries the extrusion settings, gives the
// outline of its shape as an outline buffer (the GGO_NATIVE glyph outline
// form: polygon records of a 16-byte header, type 24, and curve records of
// uint16 type 1 to 3 and uint16 count, points in 16.16 fixed point), and
// turns that buffer into five display lists: front face, back face, side
// wall, front bevel and back bevel, in that order everywhere.
//
// The owner stores the list names and the bounds points, calls SetDefault,
// copies its settings into the fields, calls SetParam, then Build and, when
// Build answered 1, MakeLists, and destroys the object. Build needs no GL;
// MakeLists needs the owner's context current.

#include <cstdint>

struct Lm3dOutlineGeometry;

// Part order of the five lists, counts, mapping modes and flags.
enum : int {
    LM3D_PART_FRONT = 0,
    LM3D_PART_BACK = 1,
    LM3D_PART_SIDE = 2,
    LM3D_PART_BEVEL_FRONT = 3,
    LM3D_PART_BEVEL_BACK = 4,
    LM3D_PART_COUNT = 5,
};

// A value as 16.16 fixed point: v × 65536 in double, truncated toward zero
// (saturated at the int32 range, 0 for NaN).
int32_t Lm3dToFixed(double v);
inline double Lm3dFromFixed(int32_t f) { return f * (1.0 / 65536.0); }

class TdOutline {
public:
    TdOutline();
    virtual ~TdOutline();
    TdOutline(const TdOutline&) = delete;
    TdOutline& operator=(const TdOutline&) = delete;

    // Depth 30, bevel steps 2, bevel width 10, bevel depth 5, curve
    // divisions 8, line divisions 1; nothing else.
    virtual void SetDefault();
    // Copies the shape's parameter block; the base class has none.
    virtual void SetParam(const void* pParam);
    // A new[] outline buffer the caller delete[]s, its byte size in *pnSize;
    // null (with *pnSize untouched) when the shape has no outline.
    virtual uint8_t* GetOutline(int32_t* pnSize);

    // 1 built, 0 a step failed, -1 no outline. A null buffer asks
    // GetOutline (and releases its buffer); a caller's buffer stays the
    // caller's and is walked by its own lengths before anything is
    // allocated: a polygon shorter than its header, past the buffer, of a
    // type other than 24, a curve record of a type outside 1 to 3 or whose
    // points pass its polygon's end answers 0.
    int Build(const uint8_t* pOutline, int32_t nSize);
    // Compiles the lists of the last successful Build; false without one or
    // when a part fails. The geometry is released in every case.
    bool MakeLists();

    float m_fDepth = 30.0f;
    int32_t m_nBevelSteps = 2;
    float m_fBevelWidth = 10.0f;
    float m_fBevelDepth = 5.0f;
    int32_t m_nCurveDivisions = 8;
    int32_t m_nLineDivisions = 1;
    int32_t m_nMappingMode[LM3D_PART_COUNT] = {};   // the bevels' two are carried, not read
    float m_fTexOffsetU = 0.0f;
    float m_fTexOffsetV = 0.0f;
    float m_fTexScaleU = 1.0f;
    float m_fTexScaleV = 1.0f;
    uint32_t m_nListNames[LM3D_PART_COUNT] = {};
    float* m_pBoundsMin = nullptr;                  // 3 floats each, the owner's
    float* m_pBoundsMax = nullptr;
    int32_t m_nPolygonTotal = 0;
    int32_t m_nPolygons[LM3D_PART_COUNT] = {};
    uint8_t m_nOrientation = 0;
    Lm3dOutlineGeometry* m_pGeometry = nullptr;     // owned, from Build to the end of MakeLists
    int32_t m_bTextureOutside[LM3D_PART_COUNT] = {};
    int32_t m_nOwnerValues[2] = {};

protected:
    // The common defaults, for shapes that override SetDefault.
    void SetCommonDefaults();

private:
    void DestroyGeometry();
};
