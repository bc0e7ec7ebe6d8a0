// The blur stage by running sums, for radii where the weighted sum of the
// defined form would cost more: its cost per pixel does not grow with the
// radius.
//
// The weights of radius r rise as the triangular numbers towards the
// centre: w(d) = T(r + 1 - |d|), T(m) = m(m + 1)/2, which is zero at
// |d| = r + 1 and r + 2 too. Their third difference is four taps, so the
// third difference of the blurred row y is
//
//     Δ³y[x] = v[x + r + 3] - c·v[x + 2] + c·v[x + 1] - v[x - r],  c = 2r + 3,
//
// and y follows from three running sums started where the row and its
// zero padding give 0. Every step is integer arithmetic whose true result
// fits the type it is kept in, so each sum is the one the weighted form
// takes, and the rounded averages after it are the same bytes.
//
// The vertical pass keeps the three sums of every column and reads four
// rows per step, the oldest from a ring of the rows it has already
// overwritten; the horizontal pass is the vertical one over the picture
// turned on its side, a band of rows at a time. The sums are held in floats where the radius keeps
// them below 2^24 (twice the lanes of a double), else in doubles, exact
// below 2^53, which the filter's largest amount keeps them under; the
// steps and the rounded averages run on the vector kernels of
// KWDrawFilterBlur.cpp.

#include "engine/primitives/KWDrawFilterRunning.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/primitives/KWDrawFilter.h"

namespace {

double TotalWeight(int r)
{
    int64_t n = 0;
    CKWDrawFilter::CalcWeight(2 * r + 1, n, 0);
    return double(n);
}

template <typename S>
void Step(S* pAcc, size_t n, const BYTE* pNew, const BYTE* p2, const BYTE* p1, const BYTE* pOld, S c)
{
    kw_blur_running::StepGray(pAcc, n, pNew, p2, p1, pOld, c);
}
template <typename S>
void Step(S* pAcc, size_t n, const DWORD* pNew, const DWORD* p2, const DWORD* p1, const DWORD* pOld, S c)
{
    kw_blur_running::StepColor(pAcc, n, pNew, p2, p1, pOld, c);
}
template <typename S>
void Store(BYTE* pOut, const S* pSums, S total, size_t n)
{
    kw_blur_running::StoreGray(pOut, pSums, total, n);
}
template <typename S>
void Store(DWORD* pOut, const S* pSums, S total, size_t n)
{
    kw_blur_running::StoreColor(pOut, pSums, total, n);
}

// Whether float holds the sums of radius r exactly: y stays within 255
// times the total weight, its first and second differences (b and a)
// within twice that, and each step adds less than 2^11 to a; the rounded
// averages need the total times 256 exact as well, which this implies.
bool FloatExact(double total) { return 4.0 * 255.0 * total < double(1 << 24); }

// The work buffers of the passes, kept by each thread from call to call
// and grown only: a typed character blurs a dozen small pictures a key.
template <typename T>
struct CScratch {
    std::vector<T> side, ring, zero;
};
template <typename S>
std::vector<S>& Sums()
{
    thread_local std::vector<S> v;
    return v;
}
template <typename T>
CScratch<T>& Scratch()
{
    thread_local CScratch<T> s;
    return s;
}
template <typename T>
T* Room(std::vector<T>& v, size_t n)
{
    if (v.size() < n) v.resize(n);
    return v.data();
}
// What one thread keeps between calls; the rare larger blur (a frame-high
// radius over a UHD frame) gives its buffers back.
constexpr size_t kKeptBytes = size_t(8) << 20;
template <typename V>
void Trim(V& v)
{
    if (v.capacity() * sizeof(typename V::value_type) > kKeptBytes) V().swap(v);
}
template <typename T>
void TrimAll()
{
    CScratch<T>& s = Scratch<T>();
    Trim(s.side);
    Trim(s.ring);
    Trim(s.zero);
    Trim(Sums<float>());
    Trim(Sums<double>());
}

// Columns of H values of T, nStride apart, blurred down each column with
// radius r in place, rows [nFrom, nTo) written (the sums still start at
// the top, and stop after the last); the sums held in S.
template <typename S, typename T>
void VerticalIn(T* p, size_t nStride, int W, int H, int r, double dTotal, int nFrom, int nTo)
{
    constexpr size_t P = sizeof(T) == 1 ? 1 : 5;
    const S c = S(2 * r + 3), total = S(dTotal);
    if constexpr (sizeof(S) == 4) {
        // Strips of whole vectors keep their sums in registers; the
        // columns left over take the row-by-row steps below.
        const size_t nRing = size_t(std::min(r + 2, H)) * kw_blur_running::ColumnsColorLanes();
        T* const pStripRing = Room(Scratch<T>().ring, nRing);
        size_t nDone = 0;
        if constexpr (sizeof(T) == 4)
            nDone = kw_blur_running::ColumnsColor(p, nStride, size_t(W), H, r, float(dTotal), pStripRing, nFrom, nTo);
        else
            nDone = kw_blur_running::ColumnsGray(p, nStride, size_t(W), H, r, float(dTotal), pStripRing, nFrom, nTo);
        p += nDone;
        W -= int(nDone);
        if (W == 0) return;
    }
    const size_t n = size_t(W);
    // a, b and y of every plane, n columns each.
    S* const pAcc = Room(Sums<S>(), 3 * P * n);
    std::fill(pAcc, pAcc + 3 * P * n, S(0));
    const S* const pY = pAcc + 2 * P * n;
    const int nRing = std::min(r + 2, H);
    CScratch<T>& scratch = Scratch<T>();
    T* const pRing = Room(scratch.ring, size_t(nRing) * n);
    if (scratch.zero.size() < n) scratch.zero.resize(n, T(0));
    const T* const pZero = scratch.zero.data();
    int nWritten = nFrom;   // rows [nFrom, nWritten) hold output
    // Row j as it was before the pass: still in place outside the output,
    // in the ring behind it, zero outside the picture.
    auto source = [&](int j) -> const T* {
        if (j < 0 || j >= H) return pZero;
        if (j >= nFrom && j < nWritten) return &pRing[size_t(j % nRing) * n];
        return p + nStride * size_t(j);
    };
    for (int x = -r - 3; x < nTo - 1; ++x) {
        Step(pAcc, n, source(x + r + 3), source(x + 2), source(x + 1), source(x - r), c);
        const int nOut = x + 1;
        if (nOut < nFrom) continue;
        // The row is kept before its output replaces it.
        T* pRow = p + nStride * size_t(nOut);
        std::memcpy(&pRing[size_t(nOut % nRing) * n], pRow, n * sizeof(T));
        nWritten = nOut + 1;
        Store(pRow, pY, total, n);
    }
}

// dTotal: the kernel's total weight for radius r.
template <typename T>
void Vertical(T* p, size_t nStride, int W, int H, int r, double dTotal, int nFrom, int nTo)
{
    if (FloatExact(dTotal)) VerticalIn<float>(p, nStride, W, H, r, dTotal, nFrom, nTo);
    else VerticalIn<double>(p, nStride, W, H, r, dTotal, nFrom, nTo);
}

// The horizontal pass goes down bands of kBand rows, each turned on its
// side into a buffer small enough to stay in the first-level cache: the
// columns of the running sums are independent, so a band's rows give what
// the whole picture turned at once gives.
//
// Right inside [l, r) x [t, bt) alone: a pixel of the vertical pass reads
// the horizontal results b rows up and down in its own column, and those
// read a columns to each side in their own row; the vertical pass writes
// only the rectangle's rows of its columns, the horizontal one only their
// columns of the rows within b of it.
template <typename T>
void Blur(T* p, size_t nStride, int W, int H, int a, int b, int l, int t, int r, int bt)
{
    if (a > 0) {
        constexpr int kBand = 16;
        const double dTotal = TotalWeight(a);
        const int nTop = b > 0 ? std::max(0, t - b) : t, nBottom = b > 0 ? std::min(H, bt + b) : bt;
        // Taken before the pass, which uses the thread's ring and sums but
        // not its side buffer.
        T* const pSide = Room(Scratch<T>().side, size_t(W) * kBand);
        for (int y0 = nTop; y0 < nBottom; y0 += kBand) {
            const int h = std::min(kBand, nBottom - y0);
            T* const pBand = p + nStride * size_t(y0);
            kw_blur_running::Transpose(pBand, nStride, W, h, pSide, size_t(h));
            Vertical(pSide, size_t(h), h, W, a, dTotal, l, r);
            kw_blur_running::Transpose(pSide + size_t(l) * size_t(h), size_t(h), h, r - l, pBand + l, nStride);
        }
    }
    if (b > 0) Vertical(p + l, nStride, r - l, H, b, TotalWeight(b), t, bt);
}

template <typename T>
void Blur(T* p, size_t nStride, int W, int H, int a, int b)
{
    Blur(p, nStride, W, H, a, b, 0, 0, W, H);
}

} // namespace

namespace kw_blur_running {

void BlurGray(BYTE* p, size_t nStride, int W, int H, int a, int b)
{
    Blur(p, nStride, W, H, a, b);
    TrimAll<BYTE>();
}

void BlurColor(DWORD* p, size_t nStride, int W, int H, int a, int b)
{
    Blur(p, nStride, W, H, a, b);
    TrimAll<DWORD>();
}

void BlurColorIn(DWORD* p, size_t nStride, int W, int H, int a, int b, int l, int t, int r, int bt)
{
    l = std::clamp(l, 0, W);
    r = std::clamp(r, l, W);
    t = std::clamp(t, 0, H);
    bt = std::clamp(bt, t, H);
    if (l == r || t == bt) return;
    Blur(p, nStride, W, H, a, b, l, t, r, bt);
    TrimAll<DWORD>();
}

} // namespace kw_blur_running
