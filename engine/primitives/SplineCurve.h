#pragma once
// The interpolating cubic B-spline of a figure's spline curve: open, or
// periodic when closed; knots from the chord lengths, control points from
// a dense interpolation system, points by de Boor's algorithm, and the
// flattening into a polyline that the figure's rasteriser draws.

#include <cstddef>
#include <vector>

#include "engine/primitives/DblGeometry.h"

// A small dense matrix of doubles in row order, at most 5000 x 5000.
class CSplineMatrix {
public:
    static constexpr int MaxSize = 5000;

    CSplineMatrix() = default;
    // nCols 0 or below makes it square; -1 fills it as the identity, any
    // other call with zeros. Sizes outside 0 to MaxSize allocate nothing.
    CSplineMatrix(int nRows, int nCols);

    // 1, the inverse replacing the matrix; 0 and unchanged when it is not
    // square or a pivot falls below 1e-6.
    int Invert();
    // this x right; left zero (at this's rows x right's columns) when the
    // inner sizes differ.
    CSplineMatrix Multiply(const CSplineMatrix& right) const;

    int GetRows() const { return m_nRows; }
    int GetCols() const { return m_nCols; }
    double& At(int r, int c) { return m_a[std::size_t(r) * std::size_t(m_nCols) + std::size_t(c)]; }
    double At(int r, int c) const { return m_a[std::size_t(r) * std::size_t(m_nCols) + std::size_t(c)]; }

private:
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<double> m_a;
};

// Chord-length knots: n + 6 for an open curve through n points, n + 7 for
// a closed one (a period of 1).
void MakeSplineKnots(const std::vector<tagDBLPOINT>& aPoints, std::vector<double>& aKnots);
void MakeClosedSplineKnots(const std::vector<tagDBLPOINT>& aPoints, std::vector<double>& aKnots);
// The control points that make the curve pass through the points: n + 2
// for an open curve, n + 3 for a closed one. 1, or 0 when the system
// cannot be solved (too many points, or singular); the output is then
// empty.
int CalcSplineControlPoints(const std::vector<tagDBLPOINT>& aPoints, const std::vector<double>& aKnots,
                            std::vector<tagDBLPOINT>& aControl);
int CalcClosedSplineControlPoints(const std::vector<tagDBLPOINT>& aPoints, const std::vector<double>& aKnots,
                                  std::vector<tagDBLPOINT>& aControl);
// The curve point at u, clamped to the curve's parameter range.
tagDBLPOINT EvalSplinePoint(const std::vector<tagDBLPOINT>& aControl, const std::vector<double>& aKnots, double u);

// The curve as a polyline in figure units, refined where a corner's chord
// and turning are both large: 1, or 0 for fewer than 2 points. Two points
// come through as they are. Points repeated one after the other are
// passed over when solving; where no curve can be solved (fewer than two
// distinct points, more than CSplineMatrix::MaxSize, a singular system)
// the polyline runs through the points themselves (back to the first
// when closed).
int MakeSplinePolyline(const std::vector<tagDBLPOINT>& aPoints, std::vector<tagDBLPOINT>& aOut, long nOpt);
