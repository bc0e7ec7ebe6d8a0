// The gradient painters of CKWFillMap: the ramp painter, which looks each
// pixel up in a table built from any number of entries, and the direct
// two-colour painter, which works each pixel out from a signed distance.
//
// Two places hold values the defined arithmetic does not keep in range:
// a ramp index can land one past the table (the circle, through rounding)
// or before it (patterns above 10), so every index is held to the table,
// and the table starts zeroed so that entries no pair covers are
// transparent black; the direct painter's channels can leave 0..255 on a
// buffer that is not square, so each is held to that range instead of
// wrapping into bright or dark bands.

#include "engine/primitives/KWFillMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>


namespace {

// Pixel coordinate of the centre along one axis. With nMode 0 the percentage is ignored and the
// middle is used: a size of 10 gives 9 * 0.5 + 0.5 = 5. A percentage well outside 0..100 lands
// outside the buffer, which the ramp painter answers by painting nothing.
int Centre(int nSize, int nMode, int nPer)
{
    const double p = nMode != 0 ? nPer : 50;
    return static_cast<int>((nSize - 1) * p / 100 + 0.5);
}

} // namespace

// Chooses between the two painters and returns 0 on every path, so the result says nothing about
// whether pixels were written. A null buffer, or one whose IsBuffer is nonzero, is left alone.
int CKWFillMap::MakeFb_Sub_SetGrad(CKWFrameBuffer* pFb, int nPattern, int nMode, std::vector<DWORD>& aColor,
                                   std::vector<BYTE>& aPos, int nXper, int nYper)
{
    if (!pFb || pFb->IsBuffer()) return 0;
    const int W = int(pFb->GetWidth()), H = int(pFb->GetHeight());
    int cx = Centre(W, nMode, nXper), cy = Centre(H, nMode, nYper);
    // The direct painter takes exactly two colours and ignores their positions. A centre of -1
    // selects its uncentred patterns; an explicit 50/50 centre is treated the same as mode 0.
    if (m_nGradDrawMode == 1 && aColor.size() == 2) {
        if (nMode == 0 || (nXper == 50 && nYper == 50)) cx = cy = -1;
        // Pattern 3 measures its distance from the bottom-left corner, where the direct painter
        // puts its second colour, while the ramp painter puts the first colour there. Swapping the
        // pair makes both run the same way.
        const bool bSwap = nPattern == 3;
        Pis_Grad_Paint(pFb->GetBufferDWord(), W, H, cx, cy, aColor[bSwap ? 1 : 0], aColor[bSwap ? 0 : 1], nPattern);
        return 0;
    }
    // A draw file can carry a gradient with no colour at all; it paints
    // nothing, as one with a single colour does, rather than ending the
    // program from deep inside a load.
    if (aPos.empty()) return 0;
    // Stretches the ramp over the whole table by writing into the caller's list. With intermediate
    // entries, 10, 40, 90 becomes 0, 40, 100. A single entry ends at 100, and GradCalcPaint then
    // rejects the list as too short.
    aPos.front() = 0;
    aPos.back() = 100;
    GradCalc(pFb->GetBufferDWord(), W, H, nPattern, cx, cy, aColor, aPos);
    return 0;
}

// Unlike MakeFb_Sub_SetGrad, the positions are used as they stand, so table entries before the
// first or after the last position stay zero. The colour and key gradients have separate patterns
// and centres.
int CKWFillMap::MakeFb_Sub_SetKeyGrad(CKWFrameBuffer* pFb, int nPattern, int nMode, std::vector<DWORD>& aColor,
                                      std::vector<BYTE>& aPos, int nXper, int nYper, int nKeyPattern, int nKeyMode,
                                      int nKeyXper, int nKeyYper, std::vector<BYTE>& aKey, std::vector<BYTE>& aKeyPos)
{
    if (!pFb || pFb->IsBuffer()) return 0;
    const int W = int(pFb->GetWidth()), H = int(pFb->GetHeight());
    KeyGradCalc(pFb->GetBufferDWord(), W, H, nPattern, Centre(W, nMode, nXper), Centre(H, nMode, nYper), aColor, aPos,
                nKeyPattern, Centre(W, nKeyMode, nKeyXper), Centre(H, nKeyMode, nKeyYper), aKey, aKeyPos);
    return 0;
}

void CKWFillMap::GradCalc(DWORD* pPixels, int W, int H, int nPattern, int cx, int cy,
                          const std::vector<DWORD>& aColor, const std::vector<BYTE>& aPos)
{
    GradCalcPaint(pPixels, W, H, nPattern, 0xFFFFFFFF, cx, cy, aColor, aPos);
}

void CKWFillMap::KeyGradCalc(DWORD* pPixels, int W, int H, int nPattern, int cx, int cy,
                             const std::vector<DWORD>& aColor, const std::vector<BYTE>& aPos, int nKeyPattern,
                             int nKeyCx, int nKeyCy, const std::vector<BYTE>& aKey, const std::vector<BYTE>& aKeyPos)
{
    // Two passes over the same pixels: the first writes red, green and blue and keeps alpha, the
    // second writes alpha and keeps the colour. Each pass checks its own lists, so a key list with
    // fewer than two entries leaves the alpha already in the buffer.
    GradCalcPaint(pPixels, W, H, nPattern, 0x00FFFFFF, cx, cy, aColor, aPos);
    std::vector<DWORD> aKeyColor;
    for (BYTE v : aKey) aKeyColor.push_back(DWORD(v) << 24);
    GradCalcPaint(pPixels, W, H, nKeyPattern, 0xFF000000, nKeyCx, nKeyCy, aKeyColor, aKeyPos);
}

// Returns the length of the ramp table and sets the rectangle that GradCalcIndex measures from;
// the two must be changed together. The rectangle is built around the centre and reaches the
// farthest edge. For pattern 0 with two colours, W 100 and centre 30, maxX is 70, the rectangle
// runs from -40 to 100 and the table has 141 entries, with the centre at index 70.
int CKWFillMap::GradCalcRange(int nPattern, int W, int H, POINT pt, int nCount, RECT* pRect)
{
    const int cx = pt.x, cy = pt.y;
    const int maxX = std::max(cx, W - cx), maxY = std::max(cy, H - cy), R = std::max(maxX, maxY);
    const RECT square{cx - R, cy - R, cx + R, cy + R};
    const RECT columns{cx - maxX, 0, cx + maxX, H};
    const RECT rows{0, cy - maxY, W, cy + maxY};
    RECT rc = square;
    int L = 1;
    switch (nPattern) {
    case 0:
        if (nCount > 2) { rc = {0, 0, W, H}; L = W + 1; }
        else { rc = columns; L = 2 * maxX + 1; }
        break;
    case 1:
        if (nCount > 2) { rc = {0, 0, W, H}; L = H + 1; }
        else { rc = rows; L = 2 * maxY + 1; }
        break;
    // A diagonal index is a sum of two offsets, so it spans twice the side of the square: 4R for
    // two colours around the centre. With more colours the centre is ignored and a square of the
    // longer side is laid over the middle of the buffer, so 100 by 60 uses rows -20 to 80.
    case 2:
    case 3:
        if (nCount <= 2) { L = 4 * R + 1; }
        else if (W > H) { rc = {0, (H - W) / 2, W, H + (W - H) / 2}; L = 2 * W + 1; }
        else { rc = {(W - H) / 2, 0, W + (H - W) / 2, H}; L = 2 * H + 1; }
        break;
    case 4:
    case 9:
    case 10: L = 2 * R + 1; break;
    case 5: L = R + 1; break;
    case 6: L = static_cast<int>(R * 1.4142135) + 1; break;
    case 7: rc = columns; L = maxX + 1; break;
    case 8: rc = rows; L = maxY + 1; break;
    // A pattern without a case keeps a one-entry table. Two colours at 0 and 100 then paint the
    // first colour flat, because GradCalcIndex returns -1 and the caller holds it to 0.
    default: break;
    }
    if (pRect) *pRect = rc;
    return L;
}

// Table index of one pixel, in the rectangle from GradCalcRange. Patterns 0 to 3 grow from one
// side or corner; 4 to 10 peak at the centre, so the last colour sits there. For pattern 4 with R
// 50, D is 100: the centre gives 100, and a pixel 10 across and 20 down gives 70.
int CKWFillMap::GradCalcIndex(int nPattern, int x, int y, const RECT* pRect)
{
    const int l = pRect->left, t = pRect->top, r = pRect->right, b = pRect->bottom;
    const int D = r - l, h = D / 2, v = (b - t) / 2, dx = x - l - h, dy = y - t - h;
    switch (nPattern) {
    case 0: return x - l;
    case 1: return y - t;
    case 2: return (x - l) + (y - t);
    case 3: return (x - l) + (b - y);
    case 4: return D - std::abs(dx) - std::abs(dy);
    case 5: return h - std::max(std::abs(dx), std::abs(dy));
    case 6: return static_cast<int>(D / 1.4142135 - std::sqrt(double(dx) * dx + double(dy) * dy));
    case 7: return h - std::abs(dx);
    case 8: return v - std::abs(y - t - v);
    case 9: return D - std::abs((x - l) + (y - t) - D);
    case 10: return D - std::abs((x - l) + (b - y) - D);
    default: return -1;
    }
}

void CKWFillMap::GradCalcPaint(DWORD* pPixels, int W, int H, int nPattern, DWORD dwMask, int cx, int cy,
                               const std::vector<DWORD>& aColor, const std::vector<BYTE>& aPos)
{
    // Bad input leaves the buffer untouched: a centre outside it, fewer than two entries, lists of
    // different lengths, or, below, a position over 100.
    if (!pPixels || cx < 0 || cx > W - 1 || cy < 0 || cy > H - 1 || aColor.size() < 2 ||
        aPos.size() != aColor.size() || W < 1 || H < 1)
        return;
    for (BYTE p : aPos)
        if (p > 100) return;
    RECT rc;
    const int L = GradCalcRange(nPattern, W, H, POINT{cx, cy}, int(aColor.size()), &rc);
    if (L < 1) return;
    std::vector<DWORD> table(size_t(L), 0);
    for (size_t j = 0; j + 1 < aColor.size(); ++j) {
        // Each pair fills the half-open span k0..k1-1, so neighbouring pairs meet without
        // overlapping. The end colour is approached but not reached: from 0 to 255 over 101
        // entries, the last is 255 * 100 / 101, truncated to 252.
        const int k0 = static_cast<int>(aPos[j] / 100.0 * L), k1 = static_cast<int>(aPos[j + 1] / 100.0 * L);
        const int n = k1 - k0;
        // Two entries at the same position span nothing and make a hard edge; a pair in descending
        // order is skipped as well.
        if (n <= 0) continue;
        double aStep[4];
        for (int c = 0; c < 4; ++c)
            aStep[c] = (double((aColor[j + 1] >> (8 * c)) & 0xFF) - double((aColor[j] >> (8 * c)) & 0xFF)) / n;
        for (int k = std::max(k0, 0); k < std::min(k1, L); ++k) {
            DWORD px = 0;
            for (int c = 0; c < 4; ++c) {
                const double v = double((aColor[j] >> (8 * c)) & 0xFF) + aStep[c] * (k - k0);
                px |= DWORD(static_cast<int>(v) & 0xFF) << (8 * c);
            }
            table[size_t(k)] = px;
        }
    }
    const DWORD dwKeep = ~dwMask;
    const auto colour = [&](int x, int y) {
        return table[size_t(std::clamp(GradCalcIndex(nPattern, x, y, &rc), 0, L - 1))];
    };
    const auto paint = [&](DWORD* p, int x, DWORD c) { p[x] = (p[x] & dwKeep) | (c & dwMask); };
    // Patterns that run along one axis give every row, or every pixel of a
    // row, the same colours: they are looked up once.
    if (nPattern == 0 || nPattern == 7) {
        std::vector<DWORD> row(static_cast<size_t>(W));
        for (int x = 0; x < W; ++x) row[size_t(x)] = colour(x, 0);
        for (int y = 0; y < H; ++y) {
            DWORD* p = pPixels + size_t(y) * W;
            // Only a full mask may overwrite whole pixels. The key gradient's partial masks must
            // read each pixel back to keep the channels of the other pass.
            if (dwMask == 0xFFFFFFFF) std::copy(row.begin(), row.end(), p);
            else for (int x = 0; x < W; ++x) paint(p, x, row[size_t(x)]);
        }
        return;
    }
    if (nPattern == 1 || nPattern == 8) {
        for (int y = 0; y < H; ++y) {
            DWORD* p = pPixels + size_t(y) * W;
            const DWORD c = colour(0, y);
            if (dwMask == 0xFFFFFFFF) std::fill_n(p, W, c);
            else for (int x = 0; x < W; ++x) paint(p, x, c);
        }
        return;
    }
    for (int y = 0; y < H; ++y) {
        DWORD* p = pPixels + size_t(y) * W;
        for (int x = 0; x < W; ++x) paint(p, x, colour(x, y));
    }
}

// Gives the direct painter its range, the distance over which the colours change fully, and the
// origin for patterns measured from a middle point. Numbers from 100 up are the centred forms of
// the same patterns and size the range from the farther edge instead of the full width or height.
int CKWFillMap::Pis_Grad_Paint_Set1(int nPattern, int cx, int cy, int nLeft, int nTop, int nRight, int nBottom,
                                    int& ox, int& oy, int& nRange)
{
    const int W = nRight - nLeft + 1, H = nBottom - nTop + 1;
    const int rx = std::max(nRight - cx, cx), ry = std::max(nBottom - cy, cy);
    // The middle rounds up for even sizes: both W 10 and W 11 give 5.
    const int mx = (W - 1) - (W - 1) / 2, my = (H - 1) - (H - 1) / 2;
    ox = oy = 0;
    switch (nPattern) {
    case 1: nRange = H; break;
    case 2:
    case 3: nRange = W + H; break;
    case 4:
    case 5:
    case 6:
    case 9:
    case 10: nRange = (W + H) / 2; ox = mx; oy = my; break;
    case 7: nRange = W / 2; ox = mx; oy = my; break;
    case 8: nRange = H / 2; ox = mx; oy = my; break;
    case 100: nRange = 2 * rx + 1; break;
    case 101: nRange = 2 * ry + 1; break;
    case 102:
    case 103: nRange = 2 * (rx + ry) + 2; break;
    case 104:
    case 105:
    case 106: nRange = rx + ry + 1; ox = cx; oy = cy; break;
    case 107: nRange = rx + 1; ox = cx; oy = cy; break;
    case 108: nRange = ry + 1; ox = cx; oy = cy; break;
    case 109:
    case 110: nRange = rx + ry + 2; ox = cx; oy = cy; break;
    default: nRange = W; break;
    }
    return 0;
}

// Signed distance of a pixel from where the second colour is pure: 0 there, negative towards the
// first. Patterns 0 to 3 use the same formula with or without a centre, so for them the centre
// changes just the range, and with it the steepness.
int CKWFillMap::Pis_Grad_Paint_Conv(int nPattern, int x, int y, int /*nLeft*/, int /*nTop*/, int nRight,
                                    int nBottom, int ox, int oy, double& d)
{
    const int dx = x - ox, dy = y - oy;
    switch (nPattern) {
    case 1:
    case 101: d = y - nBottom; break;
    case 2:
    case 102: d = x + y - nRight - nBottom; break;
    case 3:
    case 103: d = y - x - nBottom; break;
    case 4:
    case 104: d = -(std::abs(dx) + std::abs(dy)); break;
    // The doubled distance can exceed the range when width and height differ. At 100 by 20 the
    // range is 60, but the left edge is at -100, so a channel going from 0 to 200 works out at
    // -133 and is held to 0.
    case 5:
    case 105: d = -2 * std::max(std::abs(dx), std::abs(dy)); break;
    case 6:
    case 106: d = -std::sqrt(double(dx) * dx + double(dy) * dy); break;
    case 7:
    case 107: d = -std::abs(dx); break;
    case 8:
    case 108: d = -std::abs(dy); break;
    case 9:
    case 109: d = -std::abs(dx + dy); break;
    case 10:
    case 110: d = -std::abs(dy - dx); break;
    default: d = x - nRight; break;
    }
    return 0;
}

// Each channel is the second colour plus the per-unit difference times the distance, alpha
// included. For pattern 0, W 4 and a channel from 0 to 200, the step is 50: x 3 gives 200 and x 0,
// at distance -3, gives 50.
int CKWFillMap::Pis_Grad_Paint(DWORD* pPixels, int W, int H, int cx, int cy, DWORD c1, DWORD c2, int nPattern)
{
    if (!pPixels || W < 1 || H < 1) return 0;
    if (cx < 0 || cx > W - 1 || cy < 0 || cy > H - 1) cx = cy = -1;
    // Must follow the check above, which turns a centre outside the buffer into -1 and so falls
    // back to the uncentred pattern.
    if (cx >= 0) nPattern += 100;
    int ox = 0, oy = 0, nRange = 0;
    Pis_Grad_Paint_Set1(nPattern, cx, cy, 0, 0, W - 1, H - 1, ox, oy, nRange);
    // A range of 0 (a one-pixel band) leaves every pixel at the second
    // colour rather than dividing by it.
    double aDelta[4];
    int aSecond[4];
    for (int c = 0; c < 4; ++c) {
        aSecond[c] = int((c2 >> (8 * c)) & 0xFF);
        aDelta[c] = nRange ? (aSecond[c] - int((c1 >> (8 * c)) & 0xFF)) / double(nRange) : 0.0;
    }
    for (int y = 0; y < H; ++y) {
        DWORD* p = pPixels + size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            double d = 0;
            Pis_Grad_Paint_Conv(nPattern, x, y, 0, 0, W - 1, H - 1, ox, oy, d);
            DWORD px = 0;
            for (int c = 0; c < 4; ++c)
                px |= DWORD(std::clamp(aSecond[c] + static_cast<int>(aDelta[c] * d), 0, 255)) << (8 * c);
            p[x] = px;
        }
    }
    return 0;
}
