/*
 * Shrinks images to a size the GL context accepts before they go to glTexImage2D or
 * glTexSubImage2D. FillCaps loads two process-wide atomics, and from them both upload functions
 * derive a target size; when it differs from the size given, ResampleFor builds a temporary copy
 * that is freed after the upload. The GL context must be current for the uploads. Each upload
 * function works out its fitted size by its own code, so a change to the rule in one needs the
 * matching change in the other.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "scene3d/Lumora3DCommon/GlErrorList.h"

namespace {

std::atomic<int> s_nMaxTextureSize {0};
std::atomic<int> s_nNpot {0};           // 0 unknown, 1 supported, -1 not

void FillCaps()
{
    // Zero means not yet known, so a query that yields nothing, such as one without a current
    // context, stores nothing and the next call asks again.
    if (s_nMaxTextureSize == 0) {
        GLint n = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &n);
        if (n > 0) s_nMaxTextureSize = n;
    }
    if (s_nNpot == 0) {
        const char* p = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (p) s_nNpot = std::strstr(p, "GL_ARB_texture_non_power_of_two") ? 1 : -1;
    }
}

// Halves the limit rather than doubling from 1, so the result is a power of two whenever nMax is
// one. With nMax 4096 and nSize 300 it passes 2048, 1024 and 512 and stops at 256, the first value
// not above nSize.
int HalvedTo(int nMax, int nSize)
{
    int n = nMax;
    while (n > nSize) n /= 2;
    return n;
}

// One overlap of a source column with a destination column.
struct CColumnStep {
    int c, i;
    double vx;
};

template <int nChannels> uint8_t* Resample(const uint8_t* pSrc, double sw, double sh, double dw, double dh)
{
    // Written as !(x >= 1) so that NaN is refused too; the upper bound on the next line keeps the
    // casts to int defined. Fractions are dropped, so 2.9 counts as 2 pixels.
    if (!pSrc || !(sw >= 1) || !(sh >= 1) || !(dw >= 1) || !(dh >= 1)) return nullptr;
    if (sw > INT32_MAX || sh > INT32_MAX || dw > INT32_MAX || dh > INT32_MAX) return nullptr;
    const int W = static_cast<int>(sw), H = static_cast<int>(sh), w = static_cast<int>(dw), h = static_cast<int>(dh);
    const size_t nOut = static_cast<size_t>(w) * static_cast<size_t>(h) * nChannels;
    uint8_t* pOut = new (std::nothrow) uint8_t[nOut];
    if (!pOut) return nullptr;
    // The walk along a row is the same for every row: the overlapping
    // pairs of columns, left to right, each with its horizontal overlap.
    std::vector<CColumnStep> steps;
    steps.reserve(static_cast<size_t>(W) + w);
    // Columns are compared as fractions of the row width. Going from 2 columns to 3 gives the
    // pairs (0,0), (0,1), (1,1), (1,2) with overlaps 1/3, 1/6, 1/6, 1/3. The column that ends
    // first advances, and both advance when they end together, so there are fewer than W + w
    // pairs.
    for (int c = 0, i = 0; c < W && i < w;) {
        const double sx0 = static_cast<double>(c) / W, sx1 = static_cast<double>(c + 1) / W;
        const double dx0 = static_cast<double>(i) / w, dx1 = static_cast<double>(i + 1) / w;
        const double vx = std::min(sx1, dx1) - std::max(sx0, dx0);
        if (vx > 0) steps.push_back({c, i, vx});
        const bool bNextSource = sx1 <= dx1, bNextTarget = sx1 >= dx1;
        if (bNextSource) ++c;
        if (bNextTarget) ++i;
    }
    std::vector<double> acc(static_cast<size_t>(w) * nChannels);
    // r is not reset for each destination row: both images are walked downwards once, and the next
    // row resumes at the source row where this one stopped.
    int r = 0;
    for (int j = 0; j < h; ++j) {
        std::fill(acc.begin(), acc.end(), 0.0);
        const double dy0 = static_cast<double>(j) / h, dy1 = static_cast<double>(j + 1) / h;
        while (r < H) {
            const double sy0 = static_cast<double>(r) / H, sy1 = static_cast<double>(r + 1) / H;
            const double vy = std::min(sy1, dy1) - std::max(sy0, dy0);
            if (vy > 0) {
                const uint8_t* pRow = pSrc + static_cast<size_t>(r) * W * nChannels;
                const double fw = w, fh = h;
                for (const CColumnStep& s : steps) {
                    // Multiplying by the destination size turns the overlap into a share of one
                    // destination pixel, so the weights of a pixel add up to about 1. Halving 4x4
                    // to 2x2 gives each source pixel 0.25 x 0.25 x 2 x 2 = 0.25.
                    const double weight = s.vx * vy * fw * fh;
                    const uint8_t* pPixel = pRow + static_cast<size_t>(s.c) * nChannels;
                    double* pAcc = &acc[static_cast<size_t>(s.i) * nChannels];
                    for (int k = 0; k < nChannels; ++k) pAcc[k] += weight * pPixel[k];
                }
            }
            // A source row that reaches into the next destination row is
            // used by that row too.
            if (sy1 <= dy1) ++r;
            else break;
        }
        uint8_t* pDst = pOut + static_cast<size_t>(j) * w * nChannels;
        for (size_t k = 0; k < acc.size(); ++k) pDst[k] = static_cast<uint8_t>(std::min(acc[k] + 0.5, 255.0));
    }
    return pOut;
}

uint8_t* ResampleFor(GLenum format, const void* pPixels, int sw, int sh, int dw, int dh)
{
    const auto* p = static_cast<const uint8_t*>(pPixels);
    // GL_BGR is read as 3 bytes a pixel and any other format as 4, so a format of another size
    // must not reach this point.
    return format == GL_BGR ? ResamplePixels24(p, sw, sh, dw, dh) : ResamplePixels32(p, sw, sh, dw, dh);
}

// With an unpack buffer bound the pixel pointer is an offset into it and
// cannot be resampled here.
bool UnpackBufferBound()
{
    GLint n = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &n);
    return n != 0;
}

} // namespace

uint8_t* ResamplePixels32(const uint8_t* pSrc, double sw, double sh, double dw, double dh)
{
    return Resample<4>(pSrc, sw, sh, dw, dh);
}

uint8_t* ResamplePixels24(const uint8_t* pSrc, double sw, double sh, double dw, double dh)
{
    return Resample<3>(pSrc, sw, sh, dw, dh);
}

int Lm3dMaxTextureSize()
{
    FillCaps();
    return s_nMaxTextureSize;
}

void Lm3dSetTextureCapsForTest(int nMaxSize, int nNpot)
{
    s_nMaxTextureSize = nMaxSize;
    s_nNpot = nNpot;
}

void Lm3dFitTextureSize(int nWidth, int nHeight, int* pnWidth, int* pnHeight)
{
    FillCaps();
    const int M = s_nMaxTextureSize;
    int w = nWidth, h = nHeight;
    if (s_nNpot == 1 || M <= 0) {
        // Each axis is limited separately, so the proportions may change: 8192x1024 under a limit
        // of 4096 becomes 4096x1024. With no known limit the size is left as it is.
        if (M > 0) w = std::min(nWidth, M), h = std::min(nHeight, M);
    } else {
        w = HalvedTo(M, nWidth);
        h = HalvedTo(M, nHeight);
    }
    *pnWidth = w;
    *pnHeight = h;
}

GLenum TexImage2DFit(GLenum, GLint, GLint internalFormat, GLsizei width, GLsizei height, GLint, GLenum format, GLenum,
                     const void* pPixels)
{
    // Takes any error left by earlier calls out of GL first; otherwise the glGetError after the
    // upload could report it as this upload's.
    RecordGlError();
    int w = width, h = height;
    Lm3dFitTextureSize(width, height, &w, &h);
    if (w == width && h == height) {
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pPixels);
    } else {
        std::unique_ptr<uint8_t[]> pFitted;
        if (pPixels && !UnpackBufferBound()) pFitted.reset(ResampleFor(format, pPixels, width, height, w, h));
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pFitted.get());
    }
    const GLenum nError = glGetError();
    if (nError != GL_NO_ERROR) Lm3dGlErrorRing().Record(nError);
    return nError;
}

void TexSubImage2DFit(GLenum, GLint, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum,
                      const void* pPixels)
{
    // Without pixels (and no unpack buffer) there is nothing to place.
    if (!pPixels && !UnpackBufferBound()) return;
    if (x < 0 || y < 0 || width < 1 || height < 1) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE, pPixels);
        return;
    }
    // Added in 64 bits because x + width may exceed an int.
    const int64_t nImageW = static_cast<int64_t>(x) + width, nImageH = static_cast<int64_t>(y) + height;
    FillCaps();
    const int M = s_nMaxTextureSize;
    int64_t wf = nImageW, hf = nImageH;
    if (M > 0) {
        if (s_nNpot == 1) {
            if (width <= M && height <= M) wf = nImageW, hf = nImageH;
            else wf = std::min<int64_t>(nImageW, M), hf = std::min<int64_t>(nImageH, M);
        } else {
            wf = HalvedTo(M, static_cast<int>(std::min<int64_t>(nImageW, INT32_MAX)));
            hf = HalvedTo(M, static_cast<int>(std::min<int64_t>(nImageH, INT32_MAX)));
        }
    }
    if (wf == nImageW && hf == nImageH) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE, pPixels);
        return;
    }
    // The size is the fitted edge minus the scaled origin, not the scaled width, so rounding
    // leaves no gap at the edge. For x 100 and width 200 in an image fitted from 300 to 256, xf is
    // 85 and w is 171; scaling the width alone would give 170 and miss a column.
    const GLint xf = static_cast<GLint>(wf * x / nImageW), yf = static_cast<GLint>(hf * y / nImageH);
    const GLsizei w = static_cast<GLsizei>(wf - xf), h = static_cast<GLsizei>(hf - yf);
    if (w < 1 || h < 1) return;
    std::unique_ptr<uint8_t[]> pFitted;
    if (pPixels && !UnpackBufferBound()) {
        pFitted.reset(ResampleFor(format, pPixels, width, height, w, h));
        // When the copy cannot be made the texture keeps its previous contents.
        if (!pFitted) return;
        pPixels = pFitted.get();
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, xf, yf, w, h, format, GL_UNSIGNED_BYTE, pPixels);
}
