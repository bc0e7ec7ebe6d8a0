/*
 * Turns a figure's points into a polyline in passes: knots from the chord lengths, control points
 * from a linear system, then points on the curve, with more added where a corner is still too
 * sharp. MakeSplinePolyline runs them in that order, since control points fit only the knots they
 * were solved with. Open and closed curves have their own knot and control functions but share
 * RowAt, Solve and EvalSplinePoint. Nothing is kept between calls.
 */
#include "engine/primitives/SplineCurve.h"

#include <cmath>
#include <utility>

namespace {

double Dist(const tagDBLPOINT& a, const tagDBLPOINT& b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool Same(const tagDBLPOINT& a, const tagDBLPOINT& b) { return a.x == b.x && a.y == b.y; }

// The corner examination stops after the one that began with this many
// polyline points or more.
constexpr size_t kRefineLimit = 9999;
// Corners with a shorter chord, or a smaller turning times chord, stay.
constexpr double kRefineChord = 10;

// Solves M x D = R for the x and y columns of R and hands back D.
int Solve(CSplineMatrix& M, const std::vector<tagDBLPOINT>& aRight, std::vector<tagDBLPOINT>& aOut)
{
    const int n = M.GetRows();
    if (!M.Invert()) return 0;
    CSplineMatrix R(n, 2);
    for (int i = 0; i < n; ++i) {
        R.At(i, 0) = aRight[size_t(i)].x;
        R.At(i, 1) = aRight[size_t(i)].y;
    }
    const CSplineMatrix D = M.Multiply(R);
    aOut.resize(size_t(n));
    for (int i = 0; i < n; ++i) aOut[size_t(i)] = tagDBLPOINT{D.At(i, 0), D.At(i, 1)};
    return 1;
}

// The row coefficients (below, on and above the diagonal) and the
// right-hand factor of row i from the knot differences around it.
struct CRow {
    double dLow, dDiag, dHigh, dRight;
};

// Point i sits at knot t[i + 3], so b and c are the spans just before and after it. The three
// coefficients add up to dRight = b + c. With equal spans of 1 they are 1/3, 4/3 and 1/3 against a
// factor of 2, the uniform spline's weights 1/6, 4/6 and 1/6.
CRow RowAt(const std::vector<double>& t, size_t i)
{
    const auto delta = [&](size_t j) { return j + 1 < t.size() ? t[j + 1] - t[j] : 0.0; };
    const double a = delta(i + 1), b = delta(i + 2), c = delta(i + 3), d = delta(i + 4);
    return CRow{c * c / (a + b + c), b * (c + d) / (b + c + d) + (a + b) * c / (a + b + c), b * b / (b + c + d),
                b + c};
}

} // namespace

// ------------------------------------------------------------- CSplineMatrix

CSplineMatrix::CSplineMatrix(int nRows, int nCols)
{
    const bool bIdentity = nCols == -1;
    if (nCols <= 0) nCols = nRows;
    if (nRows < 0 || nRows > MaxSize || nCols < 0 || nCols > MaxSize) return;
    m_nRows = nRows;
    m_nCols = nCols;
    m_a.assign(size_t(nRows) * size_t(nCols), 0.0);
    if (bIdentity)
        for (int i = 0; i < nRows; ++i) At(i, i) = 1.0;
}

// Gauss-Jordan elimination: the row steps that turn work into the identity turn inv into the
// inverse. Both are held beside the matrix itself, and at 5000 x 5000 each takes 200 MB.
int CSplineMatrix::Invert()
{
    if (m_nRows != m_nCols) return 0;
    const int n = m_nRows;
    CSplineMatrix work = *this, inv(n, -1);
    for (int col = 0; col < n; ++col) {
        int nPivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(work.At(r, col)) > std::fabs(work.At(nPivot, col))) nPivot = r;
        // The negated >= refuses a NaN pivot as well. The bound is absolute while the knots span
        // 1, so points extremely close together on a long curve can fail here.
        if (!(std::fabs(work.At(nPivot, col)) >= 1e-6)) return 0;
        if (nPivot != col) {
            for (int c = 0; c < n; ++c) {
                std::swap(work.At(col, c), work.At(nPivot, c));
                std::swap(inv.At(col, c), inv.At(nPivot, c));
            }
        }
        const double p = work.At(col, col);
        for (int c = 0; c < n; ++c) {
            work.At(col, c) /= p;
            inv.At(col, c) /= p;
        }
        for (int r = 0; r < n; ++r) {
            if (r == col) continue;
            const double f = work.At(r, col);
            if (f == 0) continue;
            for (int c = 0; c < n; ++c) {
                work.At(r, c) -= f * work.At(col, c);
                inv.At(r, c) -= f * inv.At(col, c);
            }
        }
    }
    *this = std::move(inv);
    return 1;
}

CSplineMatrix CSplineMatrix::Multiply(const CSplineMatrix& right) const
{
    CSplineMatrix out;
    if (m_nRows > 0 && right.m_nCols > 0) out = CSplineMatrix(m_nRows, right.m_nCols);
    if (m_nCols != right.m_nRows || out.m_a.empty()) return out;
    for (int r = 0; r < m_nRows; ++r)
        for (int k = 0; k < m_nCols; ++k) {
            const double v = At(r, k);
            if (v == 0) continue;
            for (int c = 0; c < right.m_nCols; ++c) out.At(r, c) += v * right.At(k, c);
        }
    return out;
}

// --------------------------------------------------------------------- knots

void MakeSplineKnots(const std::vector<tagDBLPOINT>& x, std::vector<double>& t)
{
    const size_t n = x.size();
    // Three points with chords of 3 and 1 give L = 4 and the knots 0 0 0 0 0.75 1 1 1 1; the four
    // equal knots at each end pin the curve to its end points. Two points at least must differ, as
    // L divides.
    t.assign(n + 6, 0.0);
    if (n < 2) return;
    double L = 0;
    for (size_t i = 0; i + 1 < n; ++i) L += Dist(x[i], x[i + 1]);
    double s = 0;
    for (size_t k = 1; k + 1 < n; ++k) {
        s += Dist(x[k - 1], x[k]);
        t[k + 3] = s / L;
    }
    for (size_t k = n + 2; k < n + 6; ++k) t[k] = 1;
}

void MakeClosedSplineKnots(const std::vector<tagDBLPOINT>& x, std::vector<double>& t)
{
    const size_t n = x.size();
    t.assign(n + 7, 0.0);
    if (n < 2) return;
    double L = Dist(x[n - 1], x[0]);
    for (size_t i = 0; i + 1 < n; ++i) L += Dist(x[i], x[i + 1]);
    double s = 0;
    for (size_t k = 1; k < n; ++k) {
        s += Dist(x[k - 1], x[k]);
        t[k + 3] = s / L;
    }
    // Both ends of the period are set before the outer knots, which read them: for n = 3, t[0]
    // comes from t[3] and t[9] from t[6]. The outer knots repeat the inner ones a period away, so
    // t[4] = 0.25 gives t[1] = -0.75 and t[7] = 1.25.
    t[3] = 0;
    t[n + 3] = 1;
    t[0] = t[n] - 1;
    t[1] = t[n + 1] - 1;
    t[2] = t[n + 2] - 1;
    t[n + 4] = t[4] + 1;
    t[n + 5] = t[5] + 1;
    t[n + 6] = t[6] + 1;
}

// ------------------------------------------------------------ control points

int CalcSplineControlPoints(const std::vector<tagDBLPOINT>& x, const std::vector<double>& t,
                            std::vector<tagDBLPOINT>& aControl)
{
    aControl.clear();
    const size_t n = x.size();
    if (n < 2 || n > size_t(CSplineMatrix::MaxSize) || t.size() < n + 6) return 0;
    CSplineMatrix M{int(n), int(n)};
    std::vector<tagDBLPOINT> R(n);
    M.At(0, 0) = 1;
    R[0] = x[0];
    M.At(int(n - 1), int(n - 1)) = 1;
    R[n - 1] = x[n - 1];
    for (size_t i = 1; i + 1 < n; ++i) {
        const CRow row = RowAt(t, i);
        M.At(int(i), int(i - 1)) = row.dLow;
        M.At(int(i), int(i)) = row.dDiag;
        M.At(int(i), int(i + 1)) = row.dHigh;
        R[i] = tagDBLPOINT{row.dRight * x[i].x, row.dRight * x[i].y};
    }
    std::vector<tagDBLPOINT> D;
    if (!Solve(M, R, D)) return 0;
    aControl.reserve(n + 2);
    // D already begins with x[0] and ends with x[n - 1], so each end point stands twice among the
    // n + 2 control points.
    aControl.push_back(x[0]);
    aControl.insert(aControl.end(), D.begin(), D.end());
    aControl.push_back(x[n - 1]);
    return 1;
}

int CalcClosedSplineControlPoints(const std::vector<tagDBLPOINT>& x, const std::vector<double>& t,
                                  std::vector<tagDBLPOINT>& aControl)
{
    aControl.clear();
    const size_t n = x.size();
    if (n < 2 || n > size_t(CSplineMatrix::MaxSize) || t.size() < n + 7) return 0;
    CSplineMatrix M{int(n), int(n)};
    std::vector<tagDBLPOINT> R(n);
    for (size_t i = 0; i < n; ++i) {
        const CRow row = RowAt(t, i);
        // Added rather than assigned: with n = 2 the previous and the next column are the same
        // one, and both shares must count.
        M.At(int(i), int((i + n - 1) % n)) += row.dLow;
        M.At(int(i), int(i)) += row.dDiag;
        M.At(int(i), int((i + 1) % n)) += row.dHigh;
        R[i] = tagDBLPOINT{row.dRight * x[i].x, row.dRight * x[i].y};
    }
    std::vector<tagDBLPOINT> D;
    if (!Solve(M, R, D)) return 0;
    aControl.reserve(n + 3);
    // Starts at D[n - 1] and runs round, so the last three control points repeat the first three
    // and the curve closes smoothly. For n = 4 the order is 3 0 1 2 3 0 1.
    for (size_t k = 0; k < n + 3; ++k) aControl.push_back(D[(n - 1 + k) % n]);
    return 1;
}

tagDBLPOINT EvalSplinePoint(const std::vector<tagDBLPOINT>& P, const std::vector<double>& t, double u)
{
    const size_t m = P.size();
    if (m < 4 || t.size() < m + 4) return m ? P[0] : tagDBLPOINT{0, 0};
    if (u < t[3]) u = t[3];
    if (u > t[m]) u = t[m];
    // The spans are half open, so none of them holds u = t[m]; that value, like the last span
    // itself, keeps k = m - 1.
    size_t k = m - 1;
    for (size_t j = 3; j <= m - 2; ++j)
        if (t[j] <= u && u < t[j + 1]) {
            k = j;
            break;
        }
    tagDBLPOINT d[4] = {P[k - 3], P[k - 2], P[k - 1], P[k]};
    // j runs downwards so that d[j - 1] is still the value of the previous round when d[j] is
    // formed.
    for (size_t r = 1; r <= 3; ++r)
        for (size_t j = 3; j >= r; --j) {
            const size_t g = k - 3 + j;
            const double den = t[g + 4 - r] - t[g];
            const double w = std::fabs(den) < 1e-10 ? 0.0 : (u - t[g]) / den;
            d[j] = tagDBLPOINT{(1 - w) * d[j - 1].x + w * d[j].x, (1 - w) * d[j - 1].y + w * d[j].y};
        }
    return d[3];
}

// ------------------------------------------------------------------ polyline

int MakeSplinePolyline(const std::vector<tagDBLPOINT>& aPoints, std::vector<tagDBLPOINT>& aOut, long nOpt)
{
    // Cleared before aPoints is read, so the two have to be different vectors.
    aOut.clear();
    if (aPoints.size() < 2) return 0;
    if (aPoints.size() == 2) {
        aOut = aPoints;
        return 1;
    }
    const bool bClosed = nOpt != 0;

    // Repeated points make a knot difference of 0 and the system divide by
    // it; the curve is the same without them.
    std::vector<tagDBLPOINT> x;
    for (const tagDBLPOINT& p : aPoints)
        if (x.empty() || !Same(x.back(), p)) x.push_back(p);
    if (bClosed)
        while (x.size() > 1 && Same(x.back(), x.front())) x.pop_back();
    if (x.size() < 2) {
        aOut = aPoints;
        return 1;
    }
    if (x.size() == 2) {
        aOut = x;
        return 1;
    }

    const size_t n = x.size();
    std::vector<double> t;
    std::vector<tagDBLPOINT> P;
    if (bClosed) MakeClosedSplineKnots(x, t);
    else MakeSplineKnots(x, t);
    const int bSolved = bClosed ? CalcClosedSplineControlPoints(x, t, P) : CalcSplineControlPoints(x, t, P);
    if (!bSolved) {
        aOut = x;
        if (bClosed) aOut.push_back(x[0]);
        return 1;
    }

    std::vector<tagDBLPOINT>& q = aOut;
    std::vector<double> par;
    // q and par stay in step: par[j] is the curve parameter of q[j]. The inner knots are where the
    // curve meets the inner points, so refinement starts from the given points themselves.
    q.push_back(x[0]);
    par.push_back(0);
    for (size_t k = 4; k <= n + 1; ++k) {
        q.push_back(EvalSplinePoint(P, t, t[k]));
        par.push_back(t[k]);
    }
    if (bClosed) {
        q.push_back(EvalSplinePoint(P, t, t[n + 2]));
        par.push_back(t[n + 2]);
        q.push_back(x[0]);
        par.push_back(1);
    } else {
        q.push_back(x[n - 1]);
        par.push_back(1);
    }

    // Halves the parameter span between polyline points j and j + 1.
    const auto split = [&](size_t j) {
        const double u = (par[j] + par[j + 1]) / 2;
        par.insert(par.begin() + std::ptrdiff_t(j + 1), u);
        q.insert(q.begin() + std::ptrdiff_t(j + 1), EvalSplinePoint(P, t, u));
    };

    size_t i = 1;
    while (true) {
        const size_t c = q.size();
        // With nOpt 1 the index runs on over the seam and the first corners after it, whose
        // neighbours change when the seam is split. Any other value stops at the last inner
        // corner.
        if (nOpt == 1 ? !(i < c + 3) : !(i + 1 < c)) break;
        const bool bLast = c >= kRefineLimit;
        size_t h = 0, l = 0;
        if (i + 2 <= c) {
            h = i;
            l = i + 1;
        } else {
            h = i == c - 1 ? 0 : i % (c - 1);
            l = h + 1;
        }
        // The seam: q[c - 1] is x[0] again, between q[c - 2] and q[1]. An
        // index that wraps onto q[0] names it too.
        const bool bSeam = h == 0;
        if (bSeam) {
            h = c - 1;
            l = 1;
        }
        const tagDBLPOINT A = q[h - 1], C = q[h], B = q[l];
        const double dChord = Dist(A, B);
        const double cross = (C.x - A.x) * (B.y - C.y) - (B.x - C.x) * (C.y - A.y);
        const double dot = (B.x - C.x) * (C.x - A.x) + (B.y - C.y) * (C.y - A.y);
        // A chord of 80 with a turn of 0.1 radian gives 8 and stays; a chord of 120 gives 12 and
        // is split.
        if (dChord < kRefineChord || std::fabs(std::atan2(cross, dot)) * dChord <= kRefineChord) {
            ++i;
        } else if (bSeam) {
            split(c - 2);
            split(0);
        } else {
            // The later span is split first, so that the insertion leaves h - 1 valid. i is not
            // advanced: where it equals h, it next meets the new point before the old corner,
            // which is then examined again.
            split(h);
            split(h - 1);
        }
        if (bLast) break;
    }
    return 1;
}
