#include "editor/tools/FadeEdges.h"

#include <algorithm>
#include <cstdint>

#include "raster/KWFrameBuffer.h"

namespace {

// Which band of an axis a pixel lies in: the near side (left, top) wins
// where the two overlap.
enum { kBandNone, kBandNear, kBandFar };

struct CFadeBands {
    int64_t W, H, L, T, R, B;
};

// Walks the pixels row by row and gives each one in a band its new alpha
// from fnAlpha(a, x, y, horizontal band, vertical band). Rows outside the
// top and bottom bands only visit their left and right bands: every other
// pixel there keeps its alpha.
template <class Fn>
void WalkBands(CKWFrameBuffer* pImage, int nLeft, int nTop, int nRight, int nBottom, Fn fnAlpha)
{
    if (pImage == nullptr || pImage->IsBuffer()) return;
    const CFadeBands b{pImage->GetWidth(), pImage->GetHeight(), std::max(nLeft, 0), std::max(nTop, 0),
                       std::max(nRight, 0), std::max(nBottom, 0)};
    const int64_t nLeftEnd = std::min(b.L, b.W);
    const int64_t nRightStart = std::max(b.W - b.R, nLeftEnd);
    DWORD* pRow = pImage->GetBufferDWord();
    for (int64_t y = 0; y < b.H; ++y, pRow += b.W) {
        const int nV = y < b.T ? kBandNear : (y >= b.H - b.B ? kBandFar : kBandNone);
        const auto fade = [&](int64_t x) {
            const int nH = x < b.L ? kBandNear : (x >= b.W - b.R ? kBandFar : kBandNone);
            const DWORD dw = pRow[x];
            const int64_t a = std::min<int64_t>(fnAlpha(int64_t(dw >> 24), x, y, nH, nV, b), 255);
            pRow[x] = (dw & 0x00FFFFFFu) | (static_cast<DWORD>(a) << 24);
        };
        if (nV != kBandNone) {
            for (int64_t x = 0; x < b.W; ++x) fade(x);
            continue;
        }
        for (int64_t x = 0; x < nLeftEnd; ++x) fade(x);
        for (int64_t x = nRightStart; x < b.W; ++x) fade(x);
    }
}

} // namespace

void FadeEdgesNormal(CKWFrameBuffer* pImage, int nLeft, int nTop, int nRight, int nBottom)
{
    WalkBands(pImage, nLeft, nTop, nRight, nBottom,
              [](int64_t a, int64_t x, int64_t y, int nH, int nV, const CFadeBands& b) -> int64_t {
                  const int64_t fx = nH == kBandNear ? x + 1 : b.W - x, sx = nH == kBandNear ? b.L + 1 : b.R + 1;
                  const int64_t fy = nV == kBandNear ? y + 1 : b.H - y, sy = nV == kBandNear ? b.T + 1 : b.B + 1;
                  if (nH != kBandNone && nV != kBandNone) return a * fx * fy / sx / sy;
                  return nH != kBandNone ? a * fx / sx : a * fy / sy;
              });
}

void FadeEdgesSquare(CKWFrameBuffer* pImage, int nLeft, int nTop, int nRight, int nBottom)
{
    WalkBands(pImage, nLeft, nTop, nRight, nBottom,
              [](int64_t a, int64_t x, int64_t y, int nH, int nV, const CFadeBands& b) -> int64_t {
                  const auto q = [](int64_t n, int64_t d) { return 255 * n / d; };
                  const int64_t nTopRamp = nV == kBandNear ? a * (y + 1) / (b.T + 1) : 0;
                  const int64_t nBottomRamp = nV == kBandFar ? a * (b.H - y) / (b.B + 1) : 0;
                  if (nH == kBandNone) return nV == kBandNear ? nTopRamp : nBottomRamp;
                  // The side's own share of the corner, against which the
                  // top and bottom ramps are weighed.
                  const int64_t qSide = nH == kBandNear ? q(x, b.L) : q(b.W - 1 - x, b.R);
                  if (nV == kBandNear && q(y, b.T) < qSide) return nTopRamp;
                  if (nV == kBandFar && q(b.H - 1 - y, b.B) < qSide) return nBottomRamp;
                  return nH == kBandNear ? a * (x + 1) / (b.L + 1) : a * (b.W - x) / (b.R + 1);
              });
}

void FadeEdgesCircle(CKWFrameBuffer* pImage, int nLeft, int nTop, int nRight, int nBottom)
{
    WalkBands(pImage, nLeft, nTop, nRight, nBottom,
              [](int64_t a, int64_t x, int64_t y, int nH, int nV, const CFadeBands& b) -> int64_t {
                  // Depths on a scale of 256: 0 at the band's inner side,
                  // 256 at the image's edge.
                  const int64_t tx = nH == kBandNear  ? 256 * (b.L - x) / b.L
                                     : nH == kBandFar ? 256 * (x - (b.W - b.R - 1)) / b.R
                                                      : 0;
                  const int64_t ty = nV == kBandNear  ? 256 * (b.T - y) / b.T
                                     : nV == kBandFar ? 256 * (y - (b.H - b.B - 1)) / b.B
                                                      : 0;
                  const int64_t d = tx * tx / 256 + ty * ty / 256;
                  return d > 256 ? 0 : (256 - d) * a / 256;
              });
}
