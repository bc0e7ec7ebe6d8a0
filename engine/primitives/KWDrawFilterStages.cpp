// The stage routines of CKWDrawFilter other than the blur: noise, bevel
// and the inner filter. The bevel runs per drawn object, and on output
// paths per frame, so it is laid out for speed (kernel cells sorted by
// rank, row-sized work buffers) while every result stays the one the
// defined arithmetic gives.

#include "engine/primitives/KWDrawFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/MsvcRand.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"

namespace {

bool HasData(const CKWGrayBitmap* p) { return p && p->m_pData && p->m_nWidth > 0 && p->m_nHeight > 0; }
bool HasData(const CKWFrameBuffer* p) { return p && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0; }

// The pixel scatter shared by the picture and the coverage: the same draws
// in the same order for the same size, so both move the same pixels.
template <typename Swap>
void Scatter(int nWidth, int nHeight, int a, int b, Swap swapPixels)
{
    CMsvcRand rand(1);
    int64_t nTh = 0, nTv = 0;
    const auto h = CKWDrawFilter::CalcWeight(2 * a + 1, nTh, 1);
    const auto v = CKWDrawFilter::CalcWeight(2 * b + 1, nTv, 1);
    for (int y = b; y < nHeight - b; ++y) {
        for (int x = a; x < nWidth - a; ++x) {
            int dx = 0, dy = 0;
            if (a > 0) dx = CKWDrawFilter::GetRandValue(rand, h.data(), 2 * a + 1, a, nTh);
            if (b > 0) dy = CKWDrawFilter::GetRandValue(rand, v.data(), 2 * b + 1, b, nTv);
            if (dx != 0 || dy != 0) swapPixels(x, y, x + dx, y + dy);
        }
    }
}

// Light: k = La × Lx × v; X + (k >> 16) − ((k × X) >> 24), in 32 bits as
// defined (k × X stays below 2^32). Shadow: the product reaches 255^4, so it
// is taken in 64 bits.
inline DWORD LightChannel(DWORD x, DWORD la, DWORD lx, DWORD v)
{
    const uint32_t k = la * lx * v;
    const int64_t n = int64_t(x) + (k >> 16) - ((k * x) >> 24);
    return DWORD(std::clamp<int64_t>(n, 0, 255));
}
inline DWORD ShadowChannel(DWORD x, int64_t sa, int64_t sx, int64_t v)
{
    const int64_t n = ((16581375 - sa * (sx - 255) * v) * int64_t(x)) >> 24;
    return DWORD(std::clamp<int64_t>(n, 0, 255));
}
inline DWORD ApplyShadow(DWORD px, DWORD dwShadow, int32_t v)
{
    const int64_t sa = dwShadow >> 24;
    const DWORD r = ShadowChannel((px >> 16) & 0xFF, sa, (dwShadow >> 16) & 0xFF, v);
    const DWORD g = ShadowChannel((px >> 8) & 0xFF, sa, (dwShadow >> 8) & 0xFF, v);
    const DWORD b = ShadowChannel(px & 0xFF, sa, dwShadow & 0xFF, v);
    return (px & 0xFF000000) | (r << 16) | (g << 8) | b;
}

// θ of a kernel cell in degrees, turned by the light angle into 0..360.
double CellAngle(double x, double y, int nAngle, double dPi)
{
    const double t = (x == 0 && y == 0) ? 0.0 : std::atan2(y, x);
    double o = t * 180 / dPi + nAngle;
    while (o < 0) o += 360;
    while (o > 360) o -= 360;
    return o;
}

// Frame-sized work maps are kept per thread between calls: a fresh block
// of that size costs more in page faults than the bevel spends computing.
// Each holds what the largest picture of its thread needed.
template <typename T>
T* Scratch(size_t n)
{
    thread_local std::vector<T> t_buffer;
    if (t_buffer.size() < n) t_buffer.resize(n);
    return t_buffer.data();
}

} // namespace

std::vector<int64_t> CKWDrawFilter::CalcWeight(int n, int64_t& nTotal, int nCumulative)
{
    nTotal = 0;
    if (n < 1) return {};
    const int r = n / 2;
    std::vector<int64_t> w(size_t(n), 0);
    for (int i = 0; i < r; ++i) w[size_t(i)] = w[size_t(n - 1 - i)] = int64_t(i + 1) * (i + 2) / 2;
    w[size_t(r)] = int64_t(r + 1) * (r + 2) / 2;
    for (auto& x : w) {
        nTotal += x;
        if (nCumulative) x = nTotal;
    }
    return w;
}

int CKWDrawFilter::GetRandValue(CMsvcRand& rand, const int64_t* pSums, int nCount, int nOffset, int64_t nTotal)
{
    int64_t r = rand.Rand();
    if (nTotal > 32766) r *= rand.Rand();
    if (nTotal > 0) r %= nTotal;
    for (int i = 0; i < nCount; ++i)
        if (r < pSums[i]) return i - nOffset;
    return 0;
}

void CKWDrawFilter::DoNoiseFilterFB(CKWFrameBuffer* pFB, int a, int b)
{
    a = SpreadAmount(a);
    b = SpreadAmount(b);
    if (!HasData(pFB) || a + b == 0) return;
    const int w = int(pFB->GetWidth());
    DWORD* p = pFB->GetBufferDWord();
    Scatter(w, int(pFB->GetHeight()), a, b, [p, w](int x0, int y0, int x1, int y1) {
        std::swap(p[size_t(y0) * w + x0], p[size_t(y1) * w + x1]);
    });
}

void CKWDrawFilter::DoNoiseFilterGB(CKWGrayBitmap* pGB, int a, int b)
{
    a = SpreadAmount(a);
    b = SpreadAmount(b);
    if (!HasData(pGB) || a + b == 0) return;
    const size_t nLine = pGB->m_dwLineByte;
    BYTE* p = pGB->m_pData;
    Scatter(pGB->m_nWidth, pGB->m_nHeight, a, b, [p, nLine](int x0, int y0, int x1, int y1) {
        std::swap(p[nLine * y0 + x0], p[nLine * y1 + x1]);
    });
}

void CKWDrawFilter::CalcFilter(const CKWGrayBitmap* pGB, int a, int b, const int* pRank, const int* pCoeff,
                               int32_t* pValues)
{
    if (!HasData(pGB) || !pRank || !pCoeff || !pValues || a < 0 || b < 0) return;
    const int W = pGB->m_nWidth, H = pGB->m_nHeight;
    const size_t nLine = pGB->m_dwLineByte;
    const BYTE* pCov = pGB->m_pData;

    // Kernel cells of non-zero rank, nearest first; equal ranks keep the
    // row-by-row order, which is the order in which a scan meets them. The
    // first three that qualify are then the three the scan would keep.
    struct CCell { int dx, dy, rank, coeff; ptrdiff_t offset; };
    std::vector<CCell> cells;
    const int nCols = 2 * a + 1;
    for (int dy = -b; dy <= b; ++dy)
        for (int dx = -a; dx <= a; ++dx) {
            const size_t i = size_t(dy + b) * nCols + size_t(dx + a);
            if (pRank[i] != 0) cells.push_back({dx, dy, pRank[i], pCoeff[i], ptrdiff_t(dy) * (W + 2) + dx});
        }
    std::stable_sort(cells.begin(), cells.end(), [](const CCell& l, const CCell& r) { return l.rank < r.rank; });

    // Chessboard distance of every pixel of the image grown by one pixel
    // (outside counts as empty) to the nearest empty one, by two chamfer
    // sweeps. Cells nearer than that distance cannot be empty, so the scan
    // of the sorted cells starts past them, and a pixel farther than every
    // cell has no qualifying cell at all, which settles most inner pixels
    // at once.
    const int EW = W + 2, EH = H + 2;
    uint16_t* dist = Scratch<uint16_t>(size_t(EW) * EH);
    std::fill_n(dist, size_t(EW) * EH, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) dist[size_t(y + 1) * EW + x + 1] = pCov[nLine * y + x] ? 0xFFFF : 0;
    // The sweeps run inside the ring, so every neighbour is on the map.
    for (int gy = 1; gy < EH - 1; ++gy) {
        uint16_t* p = &dist[size_t(gy) * EW];
        const uint16_t* up = p - EW;
        for (int gx = 1; gx < EW - 1; ++gx) {
            if (!p[gx]) continue;
            const int m = std::min({p[gx - 1], up[gx - 1], up[gx], up[gx + 1]}) + 1;
            p[gx] = uint16_t(std::min<int>(p[gx], m));
        }
    }
    for (int gy = EH - 2; gy >= 1; --gy) {
        uint16_t* p = &dist[size_t(gy) * EW];
        const uint16_t* down = p + EW;
        for (int gx = EW - 2; gx >= 1; --gx) {
            if (!p[gx]) continue;
            const int m = std::min({p[gx + 1], down[gx + 1], down[gx], down[gx - 1]}) + 1;
            p[gx] = uint16_t(std::min<int>(p[gx], m));
        }
    }
    const int nReach = std::max(a, b);
    std::vector<size_t> first(size_t(nReach) + 2, cells.size());
    for (int d = 0; d <= nReach + 1; ++d)
        for (size_t i = 0; i < cells.size(); ++i)
            if (std::max(std::abs(cells[i].dx), std::abs(cells[i].dy)) >= d) {
                first[size_t(d)] = i;
                break;
            }

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            int32_t& v = pValues[size_t(y) * W + x];
            if (pCov[nLine * y + x] == 0) { v = NoValue; continue; }
            const uint16_t* pAt = &dist[size_t(y + 1) * EW + x + 1];
            const int nNear = *pAt;
            if (nNear > nReach) { v = 0; continue; }
            int nFound = 0, nSum = 0;
            const size_t nStart = first[size_t(nNear)];
            if (x - a >= -1 && x + a <= W && y - b >= -1 && y + b <= H) {
                // The whole window lies on the grown map: no bounds to test.
                for (size_t i = nStart; i < cells.size(); ++i) {
                    if (pAt[cells[i].offset]) continue;
                    nSum += cells[i].coeff;
                    if (++nFound == 3) break;
                }
            } else {
                for (size_t i = nStart; i < cells.size(); ++i) {
                    const CCell& c = cells[i];
                    const int nx = x + c.dx, ny = y + c.dy;
                    if (nx < -1 || nx > W || ny < -1 || ny > H) continue;
                    if (dist[size_t(ny + 1) * EW + nx + 1]) continue;
                    nSum += c.coeff;
                    if (++nFound == 3) break;
                }
            }
            v = nFound ? nSum / nFound : 0;
        }
    }
}

void CKWDrawFilter::DoBebelFilter(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB, int a, int b, int nAngle, int nDepth,
                                  int nSoft, DWORD dwLight, DWORD dwShadow)
{
    if (!HasData(pGB) || !HasData(pFB) || a <= 0 || b <= 0) return;
    const int W = pGB->m_nWidth, H = pGB->m_nHeight;
    if (DWORD(W) != pFB->GetWidth() || DWORD(H) != pFB->GetHeight()) return;

    if (a > MaxAmount || b > MaxAmount) return;
    // Cells reaching past the image grown by one pixel can never be
    // considered, so the tables stop there; each cell keeps the values the
    // full kernel gives it.
    const int ea = std::min(a, W + 1), eb = std::min(b, H + 1);
    const int nCols = 2 * ea + 1, nRows = 2 * eb + 1;
    std::vector<int> rank(size_t(nCols) * nRows), slope(size_t(nCols) * nRows);
    for (int dy = -eb; dy <= eb; ++dy) {
        for (int dx = -ea; dx <= ea; ++dx) {
            const size_t i = size_t(dy + eb) * nCols + size_t(dx + ea);
            const double x = static_cast<double>(dx) * b / a, y = dy;
            double e = std::sqrt(x * x + y * y);
            if (e > b) e = 0;
            rank[i] = e != 0 ? static_cast<int>(e * 255) : 0;
            const double o = CellAngle(x, y, nAngle, 3.141592);
            double s = (std::fabs(o - 180) - 90) / 90;
            if (nSoft) s = (b - e) / b * s;
            const int n = static_cast<int>(std::clamp(s, -1.0, 1.0) * 255 * nDepth / 100);
            slope[i] = std::clamp(n, -255, 255);
        }
    }

    // Every entry is written by CalcFilter.
    int32_t* values = Scratch<int32_t>(size_t(W) * H);
    CalcFilter(pGB, ea, eb, rank.data(), slope.data(), values);

    // Three smoothing passes over the inside; the border rows and columns
    // keep their values. Each pass sums the present values and counts them
    // along rows, then adds three rows' sums. A row's sums are taken before
    // the row is rewritten, so a ring of three rows serves in place.
    if (W > 2 && H > 2) {
        std::vector<int32_t> rs(size_t(3) * W), rc(size_t(3) * W);
        auto rowSums = [&](int y) {
            const int32_t* p = &values[size_t(y) * W];
            int32_t* s = &rs[size_t(y % 3) * W];
            int32_t* c = &rc[size_t(y % 3) * W];
            for (int x = 1; x < W - 1; ++x) {
                int32_t nSum = 0, nCount = 0;
                for (int k = -1; k <= 1; ++k)
                    if (p[x + k] != NoValue) { nSum += p[x + k]; ++nCount; }
                s[x] = nSum;
                c[x] = nCount;
            }
        };
        for (int pass = 0; pass < 3; ++pass) {
            rowSums(0);
            rowSums(1);
            for (int y = 1; y < H - 1; ++y) {
                rowSums(y + 1);
                const int32_t* s0 = &rs[size_t((y - 1) % 3) * W];
                const int32_t* s1 = &rs[size_t(y % 3) * W];
                const int32_t* s2 = &rs[size_t((y + 1) % 3) * W];
                const int32_t* c0 = &rc[size_t((y - 1) % 3) * W];
                const int32_t* c1 = &rc[size_t(y % 3) * W];
                const int32_t* c2 = &rc[size_t((y + 1) % 3) * W];
                int32_t* out = &values[size_t(y) * W];
                for (int x = 1; x < W - 1; ++x) {
                    const int32_t c = c0[x] + c1[x] + c2[x];
                    out[x] = c ? (s0[x] + s1[x] + s2[x]) / c : NoValue;
                }
            }
        }
    }

    DWORD* pPx = pFB->GetBufferDWord();
    const DWORD la = dwLight >> 24;
    for (size_t i = 0, n = size_t(W) * H; i < n; ++i) {
        const int32_t v = values[i];
        const DWORD px = pPx[i];
        if (v == 0 || v == NoValue || (px >> 24) == 0) continue;
        if (v > 0) {
            const DWORD r = LightChannel((px >> 16) & 0xFF, la, (dwLight >> 16) & 0xFF, DWORD(v));
            const DWORD g = LightChannel((px >> 8) & 0xFF, la, (dwLight >> 8) & 0xFF, DWORD(v));
            const DWORD bl = LightChannel(px & 0xFF, la, dwLight & 0xFF, DWORD(v));
            pPx[i] = (px & 0xFF000000) | (r << 16) | (g << 8) | bl;
        } else {
            pPx[i] = ApplyShadow(px, dwShadow, v);
        }
    }
}

void CKWDrawFilter::CalcDistance(int a, int b, int nAngle, int* pDx, int* pDy, int* pRank, int* pCode)
{
    if (a <= 0 || b <= 0) return;
    const int nCols = 2 * a + 1;
    for (int dy = -b; dy <= b; ++dy) {
        for (int dx = -a; dx <= a; ++dx) {
            const size_t i = size_t(dy + b) * nCols + size_t(dx + a);
            pDx[i] = dx;
            pDy[i] = dy;
            const double x = static_cast<double>(dx) / a, y = static_cast<double>(dy) / b;
            const double l = std::sqrt(x * x + y * y);
            if (l > 1 || l == 0) {
                pRank[i] = pCode[i] = 0;
                continue;
            }
            pRank[i] = static_cast<int>(l * 255);
            const double o = CellAngle(x, y, nAngle, 3.141592);
            pCode[i] = std::clamp(static_cast<int>((std::fabs(o - 180) / 180 + l) * 255), 0, 510);
        }
    }
}

void CKWDrawFilter::AddCoeff(int* pCode, int nCount, int nMode)
{
    for (int i = 0; i < nCount; ++i) {
        const int v = pCode[i];
        if (nMode == 0 || nMode == 1) {
            pCode[i] = v - 255;
            continue;
        }
        int n;
        if (v <= 128) n = 2 * v;
        else if (v <= 255) n = 511 - 2 * v;
        else if (v <= 382) n = 2 * v - 510;
        else n = 1019 - 2 * v;
        pCode[i] = std::clamp(n, 0, 255);
    }
}

void CKWDrawFilter::BlurFilter(int32_t* pValues, int nWidth, int nHeight, int nRadius)
{
    if (!pValues || nWidth < 1 || nHeight < 1 || nRadius < 0) return;
    int64_t nTotal = 0;
    const auto w = CalcWeight(2 * nRadius + 1, nTotal, 0);
    const size_t n = size_t(nWidth) * nHeight;
    std::vector<int32_t> src(pValues, pValues + n);
    // Horizontal from src into pValues, then vertical from a copy of that.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) src.assign(pValues, pValues + n);
        for (int y = 0; y < nHeight; ++y) {
            for (int x = 0; x < nWidth; ++x) {
                const size_t i = size_t(y) * nWidth + x;
                if (src[i] == NoValue) continue;
                int64_t s = 0, c = 0;
                for (int k = -nRadius; k <= nRadius; ++k) {
                    const int px = pass == 0 ? x + k : x, py = pass == 0 ? y : y + k;
                    if (px < 0 || px >= nWidth || py < 0 || py >= nHeight) continue;
                    const int32_t v = src[size_t(py) * nWidth + px];
                    if (v == NoValue) continue;
                    s += w[size_t(k + nRadius)] * v;
                    c += w[size_t(k + nRadius)];
                }
                pValues[i] = static_cast<int32_t>(s / c);
            }
        }
    }
}

void CKWDrawFilter::RefProc(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB, const int32_t* pValues, int nMode,
                            DWORD dwLight, DWORD dwShadow)
{
    if (!HasData(pGB) || !HasData(pFB) || !pValues) return;
    const DWORD la = dwLight >> 24;
    const DWORD lc[3] = {(dwLight >> 16) & 0xFF, (dwLight >> 8) & 0xFF, dwLight & 0xFF};
    DWORD* pPx = pFB->GetBufferDWord();
    const size_t n = size_t(pFB->GetWidth()) * pFB->GetHeight();
    for (size_t i = 0; i < n; ++i) {
        const int32_t v = pValues[i];
        const DWORD px = pPx[i];
        const DWORD al = px >> 24;
        if (v == 0 || v == NoValue || al == 0) continue;
        if (v < 0) {
            pPx[i] = ApplyShadow(px, dwShadow, v);
            continue;
        }
        DWORD ch[3] = {(px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF};
        if (nMode == 2) {
            const DWORD l = la * DWORD(v) / 255;
            if (l == 0) continue;
            if (l >= 255) {
                pPx[i] = (px & 0xFF000000) | (dwLight & 0x00FFFFFF);
                continue;
            }
            const DWORD t = al - al * l / 255, u = l + t;
            for (int c = 0; c < 3; ++c) ch[c] = std::min<DWORD>(255, (ch[c] * t + lc[c] * l) / u);
        } else {
            for (int c = 0; c < 3; ++c) ch[c] = LightChannel(ch[c], la, lc[c], DWORD(v));
        }
        pPx[i] = (px & 0xFF000000) | (ch[0] << 16) | (ch[1] << 8) | ch[2];
    }
}

void CKWDrawFilter::DoInsideFilter(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB, int a, int b, int nAngle,
                                   int /*nIgnored*/, int nMode, DWORD dwLight, DWORD dwShadow)
{
    // The kernel is normalised by a and b; with either 0 there is no kernel.
    if (!HasData(pGB) || !HasData(pFB) || a <= 0 || b <= 0) return;
    const int W = pGB->m_nWidth, H = pGB->m_nHeight;
    if (DWORD(W) != pFB->GetWidth() || DWORD(H) != pFB->GetHeight()) return;
    const size_t nCells = size_t(2 * a + 1) * (2 * b + 1);
    // The tables are built whole here; a kernel far larger than any
    // picture is refused rather than allocated.
    if (a > MaxAmount || b > MaxAmount || nCells > (size_t(1) << 24)) return;
    std::vector<int> dx(nCells), dy(nCells), rank(nCells), code(nCells);
    CalcDistance(a, b, nAngle, dx.data(), dy.data(), rank.data(), code.data());
    AddCoeff(code.data(), int(nCells), nMode);
    std::vector<int32_t> values(size_t(W) * H);
    CalcFilter(pGB, a, b, rank.data(), code.data(), values.data());
    BlurFilter(values.data(), W, H, 3);
    RefProc(pGB, pFB, values.data(), nMode, dwLight, dwShadow);
}
