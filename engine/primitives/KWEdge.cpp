// CKWEdge: outlines grown from a coverage, hard (a grey-level dilation by an
// ellipse, rectangle or diamond) or soft (a distance fall-off, a disc
// average, or a hard half followed by a soft half).

#include "engine/primitives/KWDecorate.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/primitives/KWDecorateInternal.h"
#include "raster/KWPixelKernels.h"

IMPLEMENT_SERIAL(CKWEdge, CKWDecorate, VERSIONABLE_SCHEMA | 0)

using namespace kw::deco;

namespace {

// Round half up, as the element's row tables round.
inline int64_t RoundUp(double v) { return int64_t(std::floor(v + 0.5)); }

// Column insets of the elliptic element's 2cy + 1 rows: row k covers the
// columns from its inset to 2cx minus its inset.
void EllipseInsets(int cx, int cy, std::vector<int>& aInset)
{
    aInset.assign(size_t(2) * cy + 1, 0);
    if (cy == 0) return;
    for (int k = 0; k <= 2 * cy; ++k) {
        const int64_t dy = std::llabs(int64_t(k) - cy);
        int64_t inset;
        if (cx == cy) {
            const double r = cx;
            inset = cx - RoundUp(std::sqrt(r * r - double(dy * dy)));
            // Widen while the next column out still reaches this row when
            // its own height is rounded; a column beyond the radius stops.
            while (inset > 0) {
                const double c = double(cx - inset + 1);
                const double v = r * r - c * c;
                if (v < 0 || RoundUp(std::sqrt(v)) != dy) break;
                --inset;
            }
        } else {
            const double h = double(dy) / cy;
            inset = RoundUp((1 - std::sqrt(1 - h * h)) * cx);
            while (inset > 0) {
                const double q = double(cx - inset + 1) / cx;
                if (h != std::sqrt(1 - q * q)) break;
                --inset;
            }
        }
        aInset[size_t(k)] = int(std::clamp<int64_t>(inset, 0, cx));
    }
}

// The diamond: the row at offset dy has the inset round(|dy| x cx / cy),
// which is |dy| when the two sizes agree.
void DiamondInsets(int cx, int cy, std::vector<int>& aInset)
{
    aInset.assign(size_t(2) * cy + 1, 0);
    if (cy == 0) return;
    for (int k = 0; k <= 2 * cy; ++k) {
        const double dy = std::fabs(double(k) - cy);
        aInset[size_t(k)] = int(std::clamp<int64_t>(RoundUp(dy * cx / cy), 0, cx));
    }
}

// The running maxima of one row for a rising list of half-widths. a holds
// the row with 2R zeros on each side (R the largest half-width asked for);
// a maximum over half-width w + d is the larger of two over w placed d to
// either side, which join without a gap while d <= w, so the width grows
// by doubling and each step is two whole-row vector passes. Positions more
// than 2R from the row stay 0 throughout, so nothing needs clearing ahead.
class CRowMaxima {
public:
    void Start(const BYTE* in, int n, int R)
    {
        m_nPad = 2 * size_t(R);
        m_nLen = size_t(n) + 2 * m_nPad;
        m_a.assign(m_nLen, 0);
        m_b.assign(m_nLen, 0);
        std::memcpy(m_a.data() + m_nPad, in, size_t(n));
        m_nWidth = 0;
    }
    // The maxima over half-width w (not below the last asked) of the input
    // columns c - w .. c + w; the result's index 0 is column -2R.
    const BYTE* Grow(int w)
    {
        while (m_nWidth < w) {
            const size_t d = m_nWidth == 0 ? 1 : size_t(std::min(m_nWidth, w - m_nWidth));
            const size_t n = m_nLen - 2 * d;
            std::memcpy(m_b.data() + d, m_a.data(), n);
            // From a single column the two neighbours leave a gap: the
            // column itself joins them.
            if (m_nWidth == 0) KwMaxBytes(m_b.data() + d, m_a.data() + d, n);
            KwMaxBytes(m_b.data() + d, m_a.data() + 2 * d, n);
            m_a.swap(m_b);
            m_nWidth += int(d);
        }
        return m_a.data();
    }
    size_t Pad() const { return m_nPad; }

private:
    std::vector<BYTE> m_a, m_b;
    size_t m_nPad = 0, m_nLen = 0;
    int m_nWidth = 0;
};

} // namespace

CKWEdge::CKWEdge() : m_nType(0), m_nSizeCX(0), m_nSizeCY(0), m_nOpt(0), m_pGray(&m_BaseGray)
{
    m_nDecorateType = TypeEdge;
}

CKWEdge::CKWEdge(const CKWEdge& src)
    : CKWDecorate(src), m_nType(src.m_nType), m_nSizeCX(src.m_nSizeCX), m_nSizeCY(src.m_nSizeCY),
      m_nOpt(src.m_nOpt), m_pGray(&m_BaseGray)
{
}

CKWEdge& CKWEdge::operator=(const CKWEdge& src)
{
    CKWDecorate::operator=(src);
    m_nType = src.m_nType;
    m_nSizeCX = src.m_nSizeCX;
    m_nSizeCY = src.m_nSizeCY;
    m_nOpt = src.m_nOpt;
    return *this;
}

void CKWEdge::Serialize(CArchive& ar)
{
    CKWDecorate::Serialize(ar);
    kw::SerializeItem(ar, m_nType);
    kw::SerializeItem(ar, m_nSizeCX);
    kw::SerializeItem(ar, m_nSizeCY);
    kw::SerializeItem(ar, m_nOpt);
}

void CKWEdge::SetEdge(int nType, int nCX, int nCY, int nOpt)
{
    m_nType = nType;
    m_nSizeCX = nCX;
    m_nSizeCY = nCY;
    m_nOpt = nOpt;
}

void CKWEdge::GetEdge(int* pType, int* pCX, int* pCY, int* pOpt) const
{
    if (pType) *pType = m_nType;
    if (pCX) *pCX = m_nSizeCX;
    if (pCY) *pCY = m_nSizeCY;
    if (pOpt) *pOpt = m_nOpt;
}

int CKWEdge::IsSame(CKWDecorate* pOther)
{
    const auto* p = dynamic_cast<const CKWEdge*>(pOther);
    return (p && IsSameBase(p) && p->m_nType == m_nType && p->m_nSizeCX == m_nSizeCX &&
            p->m_nSizeCY == m_nSizeCY && p->m_nOpt == m_nOpt)
               ? 1
               : 0;
}

void CKWEdge::DeleteGrayBitmap()
{
    m_BaseGray.Delete();
    m_FilterGray.Delete();
    m_pGray = &m_BaseGray;
}

CKWGrayBitmap* CKWEdge::CreateGrayBitmap(CKWGrayBitmap* pSource, CBox& box)
{
    if (!pSource || m_nSizeCX < 0 || m_nSizeCY < 0 || (m_nSizeCX == 0 && m_nSizeCY == 0)) return pSource;
    // An empty source builds nothing; no earlier outline may stand in.
    m_BaseGray.Delete();
    MakeEdge(m_nType, m_nOpt, m_nSizeCX, m_nSizeCY, pSource, &m_BaseGray);
    m_Box = m_ShapeBox = CBox(Offset(box.x, -int64_t(m_nSizeCX)), Offset(box.y, -int64_t(m_nSizeCY)),
                              m_BaseGray.m_nWidth, m_BaseGray.m_nHeight);
    AddFilterArea(&m_BaseGray, &m_FilterGray, &m_pGray);
    box = m_Box;
    m_nGrayBmpFlag = 1;
    return m_pGray;
}

int CKWEdge::MakeEdge(int nType, int nOpt, int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (nCX < 0 || nCY < 0 || (nCX == 0 && nCY == 0) || !HasPixels(pSource) || !pDest) return 0;
    if (!Recreate(pDest, int64_t(pSource->m_dwLineByte) + 2 * int64_t(nCX),
                  int64_t(pSource->m_nHeight) + 2 * int64_t(nCY)))
        return -1;
    if (nType == 0) return GrayMakeNomEdge(nOpt, nCX, nCY, pSource, pDest);
    if (nOpt == 1) return GrayMakeSoftEdge4(nCX, nCY, pSource, pDest);
    if (nOpt == 2) return GrayMakeSoftEdge3(nCX, nCY, pSource, pDest);
    return GrayMakeSoftEdge(nCX, nCY, pSource, pDest);
}

int CKWEdge::GrayMakeNomEdge(int nShape, int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (nCX < 0 || nCY < 0 || !HasPixels(pSource) || !HasPixels(pDest)) return 0;
    try {
        std::vector<int> aInset;
        if (nShape == 0) EllipseInsets(nCX, nCY, aInset);
        else if (nShape == 2) DiamondInsets(nCX, nCY, aInset);
        else aInset.assign(size_t(2) * nCY + 1, 0);

        // Each element row is a run of 2hw + 1 columns centred on the
        // source column: a dest row is the largest, over the element rows,
        // of the source row above it run through that row's window.
        std::vector<int> aHalf(aInset.size());
        for (size_t k = 0; k < aInset.size(); ++k) aHalf[k] = nCX - aInset[k];
        std::vector<int> aWidths(aHalf);
        std::sort(aWidths.begin(), aWidths.end());
        aWidths.erase(std::unique(aWidths.begin(), aWidths.end()), aWidths.end());

        // The element rows of each half-width, widest last.
        std::vector<std::vector<int>> aRows(aWidths.size());
        for (size_t k = 0; k < aHalf.size(); ++k)
            aRows[size_t(std::lower_bound(aWidths.begin(), aWidths.end(), aHalf[k]) - aWidths.begin())].push_back(int(k));

        const LONG W = pSource->m_nWidth;
        const int R = aWidths.back();
        CRowMaxima maxima;
        for (LONG y = 0; y < pSource->m_nHeight; ++y) {
            const BYTE* src = Row(pSource, y);
            LONG x0 = 0, x1 = W - 1;
            while (x0 < W && src[x0] == 0) ++x0;
            if (x0 == W) continue;
            while (src[x1] == 0) --x1;
            const int n = x1 - x0 + 1;
            maxima.Start(src + x0, n, R);
            for (size_t i = 0; i < aWidths.size(); ++i) {
                const int w = aWidths[i];
                // Columns -w .. n + w - 1 of the run, which lie at dest
                // columns x0 + nCX - w and on.
                const BYTE* m = maxima.Grow(w) + maxima.Pad() - size_t(w);
                const int64_t start = int64_t(x0) - w + nCX;
                const int64_t from = std::max<int64_t>(0, start);
                const int64_t to = std::min<int64_t>(pDest->m_nWidth, start + int64_t(n) + 2 * int64_t(w));
                if (from >= to) continue;
                for (int k : aRows[i]) {
                    const int64_t Y = int64_t(y) + int64_t(k);
                    if (Y >= pDest->m_nHeight) continue;
                    KwMaxBytes(Row(pDest, LONG(Y)) + from, m + (from - start), size_t(to - from));
                }
            }
        }
    } catch (const std::bad_alloc&) {
        std::memset(pDest->m_pData, 0, pDest->m_dwSize);
        return -1;
    }
    return 0;
}

int CKWEdge::GrayMakeSoftEdge(int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (nCX < 0 || nCY < 0 || !HasPixels(pSource) || !HasPixels(pDest)) return 0;
    std::vector<int> aInset;
    EllipseInsets(nCX, nCY, aInset);
    // trunc(255 w) of each element cell; 0 where w is not above 0 or the
    // cell lies outside the element, which can raise nothing.
    const size_t EW = size_t(2) * nCX + 1, EH = size_t(2) * nCY + 1;
    std::vector<BYTE> aCell(EW * EH, 0);
    for (size_t r = 0; r < EH; ++r) {
        for (size_t c = size_t(aInset[r]); c + size_t(aInset[r]) < EW; ++c) {
            const double tx = nCX ? (double(c) - nCX) / nCX : 0.0;
            const double ty = nCY ? (double(r) - nCY) / nCY : 0.0;
            const double w = 1 - std::sqrt(tx * tx + ty * ty);
            if (w > 0) aCell[r * EW + c] = BYTE(int(255 * w));
        }
    }

    const LONG W = pSource->m_nWidth, H = pSource->m_nHeight;
    for (LONG y = 0; y < H; ++y) {
        const BYTE* src = Row(pSource, y);
        for (LONG x = 0; x < W; ++x) {
            if (src[x] == 0) continue;
            // A covered neighbour already reaches every cell on its side
            // at a smaller distance, so that half of the element is skipped.
            const bool up = y > 0 && Row(pSource, y - 1)[x] != 0;
            const bool down = y + 1 < H && Row(pSource, y + 1)[x] != 0;
            const bool left = x > 0 && src[x - 1] != 0;
            const bool right = x + 1 < W && src[x + 1] != 0;
            const size_t r0 = up ? size_t(nCY) : 0, r1 = down ? size_t(nCY) : EH - 1;
            const size_t c0 = left ? size_t(nCX) : 0, c1 = right ? size_t(nCX) : EW - 1;
            for (size_t r = r0; r <= r1; ++r) {
                const int64_t Y = int64_t(y) + int64_t(r);
                if (Y >= pDest->m_nHeight) break;
                BYTE* dst = Row(pDest, LONG(Y));
                const BYTE* cell = aCell.data() + r * EW;
                const int64_t cEnd = std::min<int64_t>(int64_t(c1) + 1, int64_t(pDest->m_nWidth) - x);
                for (int64_t c = int64_t(c0); c < cEnd; ++c) dst[x + c] = std::max(dst[x + c], cell[c]);
            }
        }
    }
    return 0;
}

int CKWEdge::GrayMakeSoftEdge2(int n, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (n < 0 || !HasPixels(pSource) || !pDest) return 0;
    if (!HasPixels(pDest) &&
        !Recreate(pDest, int64_t(pSource->m_nWidth) + 2 * int64_t(n), int64_t(pSource->m_nHeight) + 2 * int64_t(n)))
        return 0;
    const size_t W = size_t(pDest->m_nWidth) + 2, H = size_t(pDest->m_nHeight) + 2;
    std::vector<BYTE> a(W * H, 0), b(W * H, 0);
    for (LONG y = 0; y < pSource->m_nHeight; ++y) {
        const size_t Y = size_t(y) + size_t(n) + 1;
        if (Y >= H - 1) break;
        const int64_t c = std::min<int64_t>(pSource->m_nWidth, int64_t(W) - 2 - n);
        if (c > 0) std::memcpy(a.data() + Y * W + size_t(n) + 1, Row(pSource, y), size_t(c));
    }
    for (int pass = 0; pass < n; ++pass) {
        for (size_t y = 1; y + 1 < H; ++y) {
            for (size_t x = 1; x + 1 < W; ++x) {
                const BYTE* p = a.data() + y * W + x;
                const int v = *p;
                const int C = p[-int64_t(W) - 1] + p[-int64_t(W)] + p[-int64_t(W) + 1] + p[-1] + p[1] + p[W - 1] +
                              p[W] + p[W + 1];
                b[y * W + x] = BYTE((v < 255 && C > 0) ? std::min(v + (255 - v) * C / 2040, 255) : v);
            }
        }
        a.swap(b);
    }
    for (LONG y = 0; y < pDest->m_nHeight; ++y)
        std::memcpy(Row(pDest, y), a.data() + (size_t(y) + 1) * W + 1, size_t(pDest->m_nWidth));
    return 0;
}

int CKWEdge::GrayMakeSoftEdge3(int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (nCX < 0 || nCY < 0 || !pSource || !HasPixels(pDest)) return 0;
    int l = 0, t = 0, r = 0, b = 0;
    if (!CalcGrayBitmapMargin(pSource, l, t, r, b)) {
        ForOverlap(pDest, pSource, nCX, nCY, [](BYTE* d, const BYTE* s, size_t c) { std::memcpy(d, s, c); });
        return 1;
    }
    // S: the ink's bounding box of the source, read in place.
    const int64_t SW = int64_t(pSource->m_nWidth) - l - r, SH = int64_t(pSource->m_nHeight) - t - b;
    const int64_t OW = SW + 2 * int64_t(nCX), OH = SH + 2 * int64_t(nCY);
    auto S = [&](int64_t y) { return Row(pSource, LONG(y + t)) + l; };

    // Each kernel row is a run of columns: cells within sqrt(2 (cx + cy))
    // of the centre, inside the (2cx + 1) x (2cy + 1) box.
    const int64_t R2 = 2 * (int64_t(nCX) + nCY);
    std::vector<int64_t> aHalf(size_t(2) * nCY + 1, -1);
    int64_t nCells = 0;
    for (int64_t j = 0; j <= 2 * int64_t(nCY); ++j) {
        const int64_t dj = j - nCY, rest = R2 - dj * dj;
        if (rest < 0) continue;
        int64_t h = int64_t(std::sqrt(double(rest)));
        while (h * h > rest) --h;
        while ((h + 1) * (h + 1) <= rest) ++h;
        aHalf[size_t(j)] = std::min<int64_t>(h, nCX);
        nCells += 2 * aHalf[size_t(j)] + 1;
    }

    if (nCX == 0 && nCY == 0) {
        for (int64_t Y = 0; Y < SH && int64_t(t) + Y < pDest->m_nHeight; ++Y) {
            const int64_t c = std::min<int64_t>(SW, int64_t(pDest->m_nWidth) - l);
            if (c > 0) std::memcpy(Row(pDest, LONG(t + Y)) + l, S(Y), size_t(c));
        }
        return 0;
    }

    // Running sums of each row of S, so a run costs two reads. Each row is
    // padded by K on both sides (0 on the left, the row's total on the
    // right), so that every run of every output pixel reads inside it.
    const int64_t K = 2 * int64_t(nCX) + 1, QW = SW + 2 * K + 1;
    std::vector<int64_t> aSum(size_t(SH) * size_t(QW), 0);
    for (int64_t y = 0; y < SH; ++y) {
        int64_t* q = aSum.data() + size_t(y) * size_t(QW);
        const BYTE* s = S(y);
        int64_t run = 0;
        for (int64_t x = 0; x < SW; ++x) q[K + x + 1] = run += s[x];
        for (int64_t i = K + SW + 1; i < QW; ++i) q[i] = run;
    }
    // The output covers S widened by cx and cy and lands at (left, top),
    // so the source keeps its place in dest. A sum is at most 255 for each
    // kernel cell, which 32 bits hold for any kernel a bitmap can carry.
    const int64_t nOutW = std::min<int64_t>(OW, int64_t(pDest->m_nWidth) - l);
    std::vector<int64_t> acc(size_t(std::max<int64_t>(nOutW, 0)));
    for (int64_t Y = 0; Y < OH && nOutW > 0; ++Y) {
        const int64_t dy = int64_t(t) + Y;
        if (dy >= pDest->m_nHeight) break;
        std::fill(acc.begin(), acc.end(), 0);
        for (int64_t j = 0; j <= 2 * int64_t(nCY); ++j) {
            const int64_t h = aHalf[size_t(j)];
            const int64_t sy = Y - nCY + (j - nCY);
            if (h < 0 || sy < 0 || sy >= SH) continue;
            // Output X sums S's columns X - cx - h to X - cx + h.
            const int64_t* qa = aSum.data() + size_t(sy) * size_t(QW) + (K - nCX - h);
            const int64_t* qe = qa + 2 * h + 1;
            for (int64_t X = 0; X < nOutW; ++X) acc[size_t(X)] += qe[X] - qa[X];
        }
        BYTE* dst = Row(pDest, LONG(dy)) + l;
        if (nCells <= int64_t(UINT32_MAX / 255)) {
            const uint32_t nDiv = uint32_t(nCells);
            for (int64_t X = 0; X < nOutW; ++X) dst[X] = BYTE(uint32_t(acc[size_t(X)]) / nDiv);
        } else {
            for (int64_t X = 0; X < nOutW; ++X) dst[X] = BYTE(acc[size_t(X)] / nCells);
        }
    }
    return 0;
}

int CKWEdge::GrayMakeSoftEdge4(int nCX, int nCY, CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (nCX < 0 || nCY < 0 || !HasPixels(pSource)) return 0;
    const int hx = nCX / 2, hy = nCY / 2;
    CKWGrayBitmap hard;
    if (!Recreate(&hard, int64_t(pSource->m_nWidth) + 2 * int64_t(hx), int64_t(pSource->m_nHeight) + 2 * int64_t(hy)))
        return 0;
    GrayMakeNomEdge(0, hx, hy, pSource, &hard);
    GrayMakeSoftEdge3((nCX + 1) / 2, (nCY + 1) / 2, &hard, pDest);
    return 0;
}

void CKWEdge::GrayFillter(CKWGrayBitmap* pSource, CKWGrayBitmap* pDest)
{
    if (!HasPixels(pSource) || !pDest) return;
    if (pDest->m_nWidth != pSource->m_nWidth || pDest->m_nHeight != pSource->m_nHeight || !pDest->m_pData)
        if (!Recreate(pDest, pSource->m_nWidth, pSource->m_nHeight)) return;
    for (LONG y = 1; y + 1 < pSource->m_nHeight; ++y) {
        const BYTE* up = Row(pSource, y - 1);
        const BYTE* mid = Row(pSource, y);
        const BYTE* down = Row(pSource, y + 1);
        BYTE* dst = Row(pDest, y);
        for (LONG x = 1; x + 1 < pSource->m_nWidth; ++x) {
            const BYTE n[8] = {up[x - 1], up[x], up[x + 1], mid[x - 1], mid[x + 1], down[x - 1], down[x], down[x + 1]};
            int sum = 0, cnt = 0;
            for (BYTE v : n) {
                sum += v;
                cnt += v != 0;
            }
            dst[x] = (mid[x] < 255 && sum > 0) ? BYTE(std::min(sum / cnt, 255)) : mid[x];
        }
    }
}

int CKWEdge::CalcGrayBitmapMargin(CKWGrayBitmap* pGray, int& nLeft, int& nTop, int& nRight, int& nBottom)
{
    nLeft = nTop = nRight = nBottom = 0;
    if (!HasPixels(pGray)) return 0;
    const LONG W = pGray->m_nWidth, H = pGray->m_nHeight;
    LONG x0 = W, x1 = -1, y0 = H, y1 = -1;
    for (LONG y = 0; y < H; ++y) {
        const BYTE* p = Row(pGray, y);
        LONG a = 0;
        while (a < W && p[a] == 0) ++a;
        if (a == W) continue;
        LONG e = W - 1;
        while (p[e] == 0) --e;
        x0 = std::min(x0, a);
        x1 = std::max(x1, e);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return 0;
    nLeft = x0;
    nTop = y0;
    nRight = W - 1 - x1;
    nBottom = H - 1 - y1;
    return 1;
}

int CKWEdge::DeflateGrayBitmap(CKWGrayBitmap* pSource, CKWGrayBitmap* pDest, int nLeft, int nTop, int nRight,
                               int nBottom)
{
    if (!HasPixels(pSource) || !pDest || nLeft < 0 || nTop < 0 || nRight < 0 || nBottom < 0) return 0;
    const int64_t w = int64_t(pSource->m_nWidth) - nLeft - nRight, h = int64_t(pSource->m_nHeight) - nTop - nBottom;
    if (w <= 0 || h <= 0 || !Recreate(pDest, w, h)) return 0;
    for (int64_t y = 0; y < h; ++y) std::memcpy(Row(pDest, LONG(y)), Row(pSource, LONG(y + nTop)) + nLeft, size_t(w));
    return 1;
}
