/*
 * Recolours, rescales, clips, flips and composites 32-bit pixels, with alpha in the top byte and
 * then red, green and blue, and 8-bit grey coverage bitmaps. The row methods work in place on a
 * pointer and a count that the caller must get right; the image methods first test their buffers
 * with HasData and return without drawing when there are no pixels. Methods that write to a second
 * image resize it themselves through Recreate or Fit, so its former contents are lost whenever it
 * is recreated. The hue methods share one unrounded conversion, ToHsb. The part before HWY_ONCE is
 * compiled once per vector target, the rest a single time.
 */
#include "engine/primitives/KWFillter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Geometry.h"
#include "raster/Dib.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWPixelKernels.h"

// The 4:2:2 simulation's row kernel is written once against Highway's
// portable vectors, built for every target and chosen at the first call;
// its arithmetic is the integer rule, so every target gives the same bits.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for every target, so it has to name the file itself
// and must change if the file moves. It also has to be set before that include.
#define HWY_TARGET_INCLUDE "engine/primitives/KWFillter.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// This section is compiled repeatedly, each time under a different HWY_NAMESPACE. A definition
// placed outside that namespace would be repeated.
HWY_BEFORE_NAMESPACE();
namespace kw_bt709 {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// n / 10000 truncated toward zero, as integer division. Every numerator
// here stays below 2^23 in magnitude and every quotient below 1024, so a
// quotient that is not an integer lies at least 1/10000 from the next one,
// more than half a unit in the last place of single precision: the
// correctly rounded division truncates to the same integer, and unlike an
// integer division it vectorises.
template <class DI>
HWY_INLINE hn::Vec<DI> Div10000(DI di, hn::Vec<DI> n)
{
    const hn::RebindToFloat<DI> df;
    // Converting to an integer drops the fraction towards zero: 12345 gives 1 and -9999 gives 0.
    return hn::ConvertTo(di, hn::Div(hn::ConvertTo(df, n), hn::Set(df, 10000.0f)));
}

template <class DI>
HWY_INLINE hn::Vec<DI> Clamp(DI di, hn::Vec<DI> v, int32_t nLow, int32_t nHigh)
{
    return hn::Min(hn::Max(v, hn::Set(di, nLow)), hn::Set(di, nHigh));
}

// Pairs i.. of the row, as many as DI has lanes: the first pixel of each
// pair is copied, the second takes the first one's chroma with its own luma.
template <class DI>
HWY_INLINE void PairsLanes(DI di, const DWORD* HWY_RESTRICT s, DWORD* HWY_RESTRICT d, size_t i)
{
    const hn::RebindToUnsigned<DI> du;
    hn::Vec<decltype(du)> p0, p1;
    // Splits the row into first pixels (p0) and second pixels (p1) of the pairs, so each vector
    // lane handles one pair.
    hn::LoadInterleaved2(du, s + 2 * i, p0, p1);
    const auto kFF = hn::Set(du, 0xFF);
    const auto r0 = hn::BitCast(di, hn::And(hn::ShiftRight<16>(p0), kFF));
    const auto g0 = hn::BitCast(di, hn::And(hn::ShiftRight<8>(p0), kFF));
    const auto b0 = hn::BitCast(di, hn::And(p0, kFF));
    const auto r1 = hn::BitCast(di, hn::And(hn::ShiftRight<16>(p1), kFF));
    const auto g1 = hn::BitCast(di, hn::And(hn::ShiftRight<8>(p1), kFF));
    const auto b1 = hn::BitCast(di, hn::And(p1, kFF));
    auto k = [di](int32_t n) { return hn::Set(di, n); };
    // Adding 5000 before a division that truncates rounds positive values to the nearest, but
    // moves negative ones towards zero: -12000 becomes -7000 and then 0. Any replacement has to
    // keep this to give the same bits.
    const auto cr = Clamp(di,
                          Div10000(di, hn::Add(hn::Sub(hn::Sub(hn::Mul(k(5000), r0), hn::Mul(k(4542), g0)),
                                                       hn::Mul(k(458), b0)),
                                               k(5000))),
                          -255, 255);
    const auto cb = Clamp(di,
                          Div10000(di, hn::Add(hn::Sub(hn::Sub(hn::Mul(k(5000), b0), hn::Mul(k(3854), g0)),
                                                       hn::Mul(k(1146), r0)),
                                               k(5000))),
                          -255, 255);
    // The three weights add up to 10000, so a grey pixel has its own level as luma.
    const auto y1 = Div10000(
        di, hn::Add(hn::Add(hn::Add(hn::Mul(k(7152), g1), hn::Mul(k(2126), r1)), hn::Mul(k(722), b1)), k(5000)));
    // Carries the luma and the rounding term into all three channels. A pure red first pixel gives
    // cr 128 and cb -28; a second pixel of grey 100 has base 1005000 and comes out as red 302 held
    // to 255, green 45 and blue 48.
    const auto base = hn::Add(hn::Mul(k(10000), y1), k(5000));
    const auto r = Clamp(di, Div10000(di, hn::Add(base, hn::Mul(k(15748), cr))), 0, 255);
    const auto g = Clamp(di, Div10000(di, hn::Sub(hn::Sub(base, hn::Mul(k(1873), cb)), hn::Mul(k(4681), cr))), 0, 255);
    const auto b = Clamp(di, Div10000(di, hn::Add(base, hn::Mul(k(18556), cb))), 0, 255);
    const auto rgb = hn::Or(hn::Or(hn::ShiftLeft<16>(hn::BitCast(du, r)), hn::ShiftLeft<8>(hn::BitCast(du, g))),
                            hn::BitCast(du, b));
    // The first pixel goes back unchanged, and the second keeps its own alpha under the new
    // colour.
    hn::StoreInterleaved2(p0, hn::Or(hn::And(p1, hn::Set(du, 0xFF000000u)), rgb), du, d + 2 * i);
}

// One row of 4:2:2 simulation over nPairs whole pairs; the last partial
// vector goes a pair at a time.
void Bt709PairsRow(const DWORD* HWY_RESTRICT s, DWORD* HWY_RESTRICT d, size_t nPairs)
{
    const hn::ScalableTag<int32_t> di;
    // One lane reads and writes exactly one pair, so the remainder loop stays inside the row when
    // the pair count is not a multiple of the vector length.
    const hn::CappedTag<int32_t, 1> di1;
    const size_t N = hn::Lanes(di);
    size_t i = 0;
    for (; i + N <= nPairs; i += N) PairsLanes(di, s, d, i);
    for (; i < nPairs; ++i) PairsLanes(di1, s, d, i);
}

}  // namespace HWY_NAMESPACE
}  // namespace kw_bt709
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace kw_bt709 {
// Builds the table of per-target versions that HWY_DYNAMIC_DISPATCH picks from, which is why it
// sits in the part compiled once.
HWY_EXPORT(Bt709PairsRow);
}  // namespace kw_bt709

namespace {

inline DWORD A(DWORD p) { return p >> 24; }
inline DWORD R(DWORD p) { return (p >> 16) & 0xFF; }
inline DWORD G(DWORD p) { return (p >> 8) & 0xFF; }
inline DWORD B(DWORD p) { return p & 0xFF; }
// The channels are not masked: a value above 255 spills into the next channel up, so callers must
// bring each into range first.
inline DWORD Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return (a << 24) | (r << 16) | (g << 8) | b; }

bool HasData(const CKWGrayBitmap* p) { return p && p->m_pData && p->m_nWidth > 0 && p->m_nHeight > 0; }
// A nonzero IsBuffer counts as having no pixels here, hence the negation.
bool HasData(const CKWFrameBuffer* p) { return p && !p->IsBuffer() && p->GetWidth() > 0 && p->GetHeight() > 0; }
int Width(const CKWFrameBuffer* p) { return int(p->GetWidth()); }
int Height(const CKWFrameBuffer* p) { return int(p->GetHeight()); }

// The old pixels are deleted before the new ones are requested, so after a failure the destination
// no longer holds its former image. A nonzero result from CreateFrameBuffer is taken as failure.
bool Recreate(CKWFrameBuffer* p, int w, int h, int nClear)
{
    p->DeleteFrameBuffer();
    return p->CreateFrameBuffer(w, h, nClear) == 0;
}
bool Recreate(CKWGrayBitmap* p, int w, int h)
{
    p->Delete();
    return p->Create(w, h) == 0;
}
// Recreated only when the size differs, zero-filled.
bool Fit(CKWFrameBuffer* pDst, const CKWFrameBuffer* pSrc)
{
    // A destination that is the source itself passes this test, which is what lets the BT.709
    // conversions run in place. A buffer that already fits keeps its old pixels, so callers must
    // write all of them.
    if (HasData(pDst) && pDst->GetWidth() == pSrc->GetWidth() && pDst->GetHeight() == pSrc->GetHeight())
        return true;
    return Recreate(pDst, Width(pSrc), Height(pSrc), 1);
}

// Scales alpha a by a coefficient k whose neutral value is 128. Below it alpha shrinks: a 200 with
// k 64 gives 25600 / 255 = 100. Above it alpha grows: a 100 with k 192 gives 25500 / 127 = 200. At
// the ends, 0 clears every alpha and 255 makes even a transparent pixel opaque.
inline DWORD AlphaRule(DWORD a, DWORD k)
{
    if (k == 0) return 0;
    if (k < 128) return 2 * a * k / 255;
    // Needs its own case, since the formula for smaller values would turn 255 into 256 at k 128.
    if (k == 128) return a;
    if (k < 255) return std::min<DWORD>(255, a * 255 / (511 - 2 * k));
    return 255;
}

// Hue in degrees from 0 up to 360, saturation and value as fractions from 0 to 1.
struct CHsb {
    double h, s, v;
};
// The unrounded hexcone conversion of RGBtoHSB.
CHsb ToHsb(int r, int g, int b)
{
    const double rd = r / 255.0, gd = g / 255.0, bd = b / 255.0;
    const double mx = std::max({rd, gd, bd}), mn = std::min({rd, gd, bd});
    const double delta = mx - mn;
    CHsb o{0.0, mx != 0 ? delta / mx : 0.0, mx};
    // A nonzero saturation means delta is nonzero, so the divisions below are defined. Greys keep
    // hue 0.
    if (o.s != 0) {
        if (rd == mx) o.h = (gd - bd) / delta;
        else if (gd == mx) o.h = (bd - rd) / delta + 2;
        else o.h = (rd - gd) / delta + 4;
        o.h *= 60;
        // Reds that lean towards blue come out negative: 255, 0, 128 gives about -30 and becomes
        // 330.
        if (o.h < 0) o.h += 360;
    }
    return o;
}

// Moves a percentage towards 0 for a negative shift and towards 100 for a positive one. From 40, a
// shift of -50 gives 20 and +50 gives 50 + 50 * 40 / 100 = 70. A shift below -100 makes the result
// negative.
int Shift(int n, int nShift)
{
    if (nShift < 0) return n * (nShift + 100) / 100;
    if (nShift > 0) return nShift + (100 - nShift) * n / 100;
    return n;
}

} // namespace

BYTE CKWFillter::RgbToGrayByNtscCoefficient(DWORD c)
{
    // The products stay below 2^32, and the added 5000 is just 0.005 of a level, so the result is
    // in effect truncated: pure green is 149.59 and gives 149. White still gives 255.
    return static_cast<BYTE>((298912 * R(c) + 586611 * G(c) + 114478 * B(c) + 5000) / 1000000);
}

void CKWFillter::InvertRGB(DWORD* p, int n)
{
    for (int i = 0; i < n; ++i) p[i] ^= 0x00FFFFFF;
}

void CKWFillter::ClearRGB(DWORD* p, int n)
{
    for (int i = 0; i < n; ++i) p[i] |= 0x00FFFFFF;
}

void CKWFillter::InvertRGBA(DWORD* p, int n)
{
    for (int i = 0; i < n; ++i) p[i] = ~p[i];
}

void CKWFillter::ConvertToGreyscale(DWORD* p, int n)
{
    for (int i = 0; i < n; ++i) p[i] = (p[i] & 0xFF000000) | DWORD(RgbToGrayByNtscCoefficient(p[i])) * 0x010101;
}

// Tints by brightness: white becomes c, black stays black, and levels between are scaled. Each
// pixel keeps its own alpha, and the alpha of c is ignored.
void CKWFillter::ConvertToMonotone(DWORD* p, int n, DWORD c)
{
    for (int i = 0; i < n; ++i) {
        const DWORD y = RgbToGrayByNtscCoefficient(p[i]);
        p[i] = Argb(A(p[i]), y * R(c) / 255, y * G(c) / 255, y * B(c) / 255);
    }
}

// As ConvertToMonotone, but with a tint per pixel, so pMap must hold at least n entries.
void CKWFillter::ConvertToMonotoneMap(DWORD* p, int n, const DWORD* pMap)
{
    for (int i = 0; i < n; ++i) {
        const DWORD y = RgbToGrayByNtscCoefficient(p[i]), c = pMap[i];
        p[i] = Argb(A(p[i]), y * R(c) / 255, y * G(c) / 255, y * B(c) / 255);
    }
}

void CKWFillter::ChangeAlphaCoefficient(DWORD* p, int n, BYTE k)
{
    if (k == 128) return;
    BYTE aTable[256];
    // The rule depends on alpha and k alone, so 256 results cover a row of any length and spare a
    // division per pixel.
    for (DWORD a = 0; a < 256; ++a) aTable[a] = BYTE(AlphaRule(a, k));
    for (int i = 0; i < n; ++i) p[i] = (p[i] & 0x00FFFFFF) | (DWORD(aTable[A(p[i])]) << 24);
}

// The alpha of the map pixel is the coefficient: 128 leaves the pixel as it is, 0 erases it and
// 255 makes it opaque.
void CKWFillter::ChangeAlphaCoefficientMap(DWORD* p, int n, const DWORD* pMap)
{
    for (int i = 0; i < n; ++i) p[i] = (p[i] & 0x00FFFFFF) | (AlphaRule(A(p[i]), A(pMap[i])) << 24);
}

void CKWFillter::ConvertSelfKey(DWORD* p, int n)
{
    // The count is tested before the cast because a negative one would turn into a huge size_t.
    if (n > 0) KwSelfKeyRow(p, static_cast<size_t>(n));
}

void CKWFillter::ConvertSelfKeyCol(DWORD* p, int n, DWORD bg)
{
    if (n > 0) KwSelfKeyColRow(p, static_cast<size_t>(n), bg);
}

// Lays col over each pixel, with colours that are not premultiplied. A transparent pixel has no
// colour worth mixing and takes col whole, alpha included.
void CKWFillter::ConvertFillterCol(DWORD* p, int n, DWORD col)
{
    const DWORD c = A(col);
    for (int i = 0; i < n; ++i) {
        const DWORD a = A(p[i]);
        if (a == 0) {
            p[i] = col;
            continue;
        }
        // d is the share of the pixel's alpha left uncovered by col, and t the combined alpha that
        // the colour sum is divided by. Black at alpha 128 over opaque white gives d 127, t 255
        // and a level of 127.
        const DWORD d = a - a * c / 255, t = c + d;
        if (t == 0) continue;
        p[i] = Argb(t, (d * R(p[i]) + c * R(col)) / t, (d * G(p[i]) + c * G(col)) / t, (d * B(p[i]) + c * B(col)) / t);
    }
}

void CKWFillter::Key0Clear(DWORD* p, int n)
{
    if (n > 0) KwKey0Clear(p, static_cast<size_t>(n));
}

// Places a over b. With b opaque the weights c and d add up to 255: level 200 at alpha 128 over
// level 100 gives (12700 + 25600) / 255 = 150.
DWORD CKWFillter::MixColor(DWORD a, DWORD b)
{
    const DWORD c = A(a);
    if (c == 0) return b;
    if (c == 255) return a;
    const DWORD bA = A(b), d = bA - bA * c / 255;
    return Argb(c + d, (d * R(b) + R(a) * c) / 255, (d * G(b) + G(a) * c) / 255, (d * B(b) + B(a) * c) / 255);
}

void CKWFillter::RGBtoHSB(int r, int g, int b, int& h, int& s, int& v)
{
    const CHsb o = ToHsb(r, g, b);
    // Rounding can produce 360 here, for instance from 255, 0, 1; HSBtoRGB takes that as 0.
    h = static_cast<int>(o.h + 0.5);
    s = static_cast<int>(o.s * 100 + 0.5);
    v = static_cast<int>(o.v * 100 + 0.5);
}

// Takes degrees and percentages. Hues of 360 or more become 0 instead of wrapping, so an offset
// hue has to be reduced first, as ConvertHSB does. Saturation and value are capped at 100 but have
// no lower bound, so negative input can give channels below 0.
void CKWFillter::HSBtoRGB(int h, int s, int v, int& r, int& g, int& b)
{
    const double sd = std::min(s / 100.0, 1.0), vd = std::min(v / 100.0, 1.0);
    if (h >= 360) h = 0;
    else if (h < 0) h = (h % 360 + 360) % 360;
    auto out = [](double x) { return static_cast<int>(x * 255 + 0.5); };
    if (sd == 0) {
        r = g = b = out(vd);
        return;
    }
    // The whole part of the hue over 60 selects one of six sectors and the fraction blends within
    // it. Hue 90 at full saturation and value is sector 1 with f 0.5, giving 128, 255, 0.
    const double hh = h / 60.0;
    const int i = static_cast<int>(hh);
    const double f = hh - i;
    const double p = (1 - sd) * vd, q = (1 - f * sd) * vd, t = (1 - (1 - f) * sd) * vd;
    double rd, gd, bd;
    switch (i) {
    case 0: rd = vd; gd = t; bd = p; break;
    case 1: rd = q; gd = vd; bd = p; break;
    case 2: rd = p; gd = vd; bd = t; break;
    case 3: rd = p; gd = q; bd = vd; break;
    case 4: rd = t; gd = p; bd = vd; break;
    default: rd = vd; gd = p; bd = q; break;
    }
    r = out(rd);
    g = out(gd);
    b = out(bd);
}

// The colour passes through whole degrees and percentages even when all three shifts are 0, so it
// may not come back exactly: 1, 1, 1 has a value of 0.39 percent, which rounds to 0 and returns as
// black.
void CKWFillter::ConvertHSB(int& r, int& g, int& b, int nHue, int nSaturation, int nBrightness)
{
    const CHsb o = ToHsb(r, g, b);
    int h = static_cast<int>(o.h + 0.5);
    // Adding 360 keeps the remainder from going negative for shifts down to -360.
    if (nHue != 0) h = (h + nHue + 360) % 360;
    const int s = Shift(static_cast<int>(o.s * 100 + 0.5), nSaturation);
    const int v = Shift(static_cast<int>(o.v * 100 + 0.5), nBrightness);
    HSBtoRGB(h, s, v, r, g, b);
}

void CKWFillter::ConvertHsbImage(CKWFrameBuffer* pFB, int nHue, int nSaturation, int nBrightness)
{
    if (!HasData(pFB)) return;
    DWORD* p = pFB->GetBufferDWord();
    const size_t n = pFB->GetSize() / 4;
    // Runs of one colour are common (flat fills); each colour is converted
    // once per run.
    DWORD nLastIn = 0, nLastOut = 0;
    // Without this flag a leading black pixel would match the initial zero and come out black even
    // when the brightness is raised.
    bool bHave = false;
    for (size_t i = 0; i < n; ++i) {
        const DWORD rgb = p[i] & 0x00FFFFFF;
        if (!bHave || rgb != nLastIn) {
            int r = int(R(rgb)), g = int(G(rgb)), b = int(B(rgb));
            ConvertHSB(r, g, b, nHue, nSaturation, nBrightness);
            nLastIn = rgb;
            // Argb does not mask its arguments, and strong negative shifts can produce channels
            // outside 0..255, so they are held to range here.
            nLastOut = Argb(0, DWORD(std::clamp(r, 0, 255)), DWORD(std::clamp(g, 0, 255)), DWORD(std::clamp(b, 0, 255)));
            bHave = true;
        }
        p[i] = (p[i] & 0xFF000000) | nLastOut;
    }
}

// Makes a pixel opaque when it and its four direct neighbours, or all eight when nEight is set,
// have some alpha. The outermost rows and columns lack a full neighbourhood and are not changed.
void CKWFillter::FullKeyInsideImage(CKWFrameBuffer* pFB, int nEight)
{
    if (!HasData(pFB) || Width(pFB) < 3 || Height(pFB) < 3) return;
    const int W = Width(pFB), H = Height(pFB);
    DWORD* p = pFB->GetBufferDWord();
    // Raising an alpha to 255 keeps it above 0, so working in place reads
    // the same neighbourhood as a copy would.
    for (int y = 1; y < H - 1; ++y) {
        for (int x = 1; x < W - 1; ++x) {
            DWORD* q = p + size_t(y) * W + x;
            if (!A(*q) || !A(q[-1]) || !A(q[1]) || !A(q[-W]) || !A(q[W])) continue;
            if (nEight && (!A(q[-W - 1]) || !A(q[-W + 1]) || !A(q[W - 1]) || !A(q[W + 1]))) continue;
            *q |= 0xFF000000;
        }
    }
}

void CKWFillter::FbClearArea(CKWFrameBuffer* pFB, int x, int y, int nWidth, int nHeight)
{
    if (!HasData(pFB)) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The far edges are added in 64 bits so that a large width or height cannot wrap around. With
    // x -5 and width 20, columns 0 to 14 are cleared.
    const int x1 = std::min<int64_t>(int64_t(x) + nWidth, Width(pFB)), y1 = std::min<int64_t>(int64_t(y) + nHeight, Height(pFB));
    if (x1 <= x0 || y1 <= y0) return;
    for (int r = y0; r < y1; ++r) std::memset(pFB->GetBufferDWord() + size_t(r) * Width(pFB) + x0, 0, size_t(x1 - x0) * 4);
}

namespace {
// Margins of empty rows and columns for any pixel test.
template <typename Visible>
void Margins(int W, int H, Visible visible, int& nTop, int& nBottom, int& nLeft, int& nRight)
{
    // Results are margin widths, not coordinates: with W 10 and visible columns 2 to 6, left is 2
    // and right is 3. An image with nothing visible returns four zeros, the same as one filled to
    // its edges, so callers cannot tell the two apart.
    nTop = nBottom = nLeft = nRight = 0;
    int yFirst = -1, yLast = -1, xFirst = W, xLast = -1;
    for (int y = 0; y < H; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < W; ++x)
            if (visible(x, y)) { first = x; break; }
        if (first < 0) continue;
        // Scans back no further than the first visible pixel, which is certain to pass the test,
        // so last is set for every row that gets this far.
        for (int x = W - 1; x >= first; --x)
            if (visible(x, y)) { last = x; break; }
        if (yFirst < 0) yFirst = y;
        yLast = y;
        xFirst = std::min(xFirst, first);
        xLast = std::max(xLast, last);
    }
    if (yFirst < 0) return;
    nTop = yFirst;
    nBottom = H - 1 - yLast;
    nLeft = xFirst;
    nRight = W - 1 - xLast;
}
} // namespace

void CKWFillter::ClippingFBufferArea(CKWFrameBuffer* pFB, int& nTop, int& nBottom, int& nLeft, int& nRight)
{
    nTop = nBottom = nLeft = nRight = 0;
    if (!HasData(pFB)) return;
    const int W = Width(pFB);
    const DWORD* p = pFB->GetBufferDWord();
    Margins(W, Height(pFB), [p, W](int x, int y) { return A(p[size_t(y) * W + x]) != 0; }, nTop, nBottom, nLeft,
            nRight);
}

void CKWFillter::ClippingGBitmapArea(CKWGrayBitmap* pGB, int& nTop, int& nBottom, int& nLeft, int& nRight)
{
    nTop = nBottom = nLeft = nRight = 0;
    if (!HasData(pGB)) return;
    const BYTE* p = pGB->m_pData;
    // Rows are stepped by the line size in bytes, which is separate from the width in pixels.
    const size_t nLine = pGB->m_dwLineByte;
    Margins(pGB->m_nWidth, pGB->m_nHeight, [p, nLine](int x, int y) { return p[nLine * y + x] != 0; }, nTop,
            nBottom, nLeft, nRight);
}

// Trims the margins in the form ClippingGBitmapArea reports them. The bitmap is left as it was
// when a margin is negative, when nothing would remain, or when the smaller bitmap cannot be
// created.
void CKWFillter::CuttingGBitmapArea(CKWGrayBitmap* pGB, int& nTop, int& nBottom, int& nLeft, int& nRight)
{
    if (!HasData(pGB)) return;
    if (nTop < 0 || nBottom < 0 || nLeft < 0 || nRight < 0) return;
    if (nLeft + nRight >= pGB->m_nWidth || nTop + nBottom >= pGB->m_nHeight) return;
    if (!nTop && !nBottom && !nLeft && !nRight) return;
    const int w = pGB->m_nWidth - nLeft - nRight, h = pGB->m_nHeight - nTop - nBottom;
    CKWGrayBitmap cut;
    if (cut.Create(w, h) != 0) return;
    for (int y = 0; y < h; ++y)
        std::memcpy(cut.m_pData + size_t(cut.m_dwLineByte) * y,
                    pGB->m_pData + size_t(pGB->m_dwLineByte) * (y + nTop) + nLeft, size_t(w));
    // The pointers, sizes and line size have to change hands together, or they would describe two
    // different allocations. The old buffer then goes away with the local bitmap.
    std::swap(pGB->m_pBuffer, cut.m_pBuffer);
    std::swap(pGB->m_pData, cut.m_pData);
    std::swap(pGB->m_nWidth, cut.m_nWidth);
    std::swap(pGB->m_nHeight, cut.m_nHeight);
    std::swap(pGB->m_dwLineByte, cut.m_dwLineByte);
    std::swap(pGB->m_dwSize, cut.m_dwSize);
}

void CKWFillter::FlipImage(CKWFrameBuffer* pFB, int nVertical, int nHorizontal)
{
    if (!HasData(pFB)) return;
    const int W = Width(pFB), H = Height(pFB);
    DWORD* p = pFB->GetBufferDWord();
    // Stops at half the height: going further would swap the rows back. The middle row of an odd
    // height stays in place.
    if (nVertical)
        for (int i = 0; i < H / 2; ++i) std::swap_ranges(p + size_t(i) * W, p + size_t(i + 1) * W, p + size_t(H - 1 - i) * W);
    if (nHorizontal)
        for (int y = 0; y < H; ++y) std::reverse(p + size_t(y) * W, p + size_t(y + 1) * W);
}

// Fills in pSrc behind what pDst already holds. Returns 1 when the clipped rectangle is not empty,
// even if no pixel changes, and 0 otherwise.
int CKWFillter::FbCopyBG(CKWFrameBuffer* pDst, int dx, int dy, CKWFrameBuffer* pSrc, int sx, int sy, int nWidth,
                         int nHeight)
{
    if (!HasData(pDst) || !HasData(pSrc)) return 0;
    // Clips one axis against both images. With a source 10 wide, a destination 20 wide, s 0, d -3
    // and n 10, it returns 7 columns, starting at source column 3 and destination column 0.
    auto span = [](int nSrc, int nDst, int s, int d, int n, int& s0, int& d0) {
        n = nSrc < n + s ? nSrc - std::max(s, 0) : n + std::min(s, 0);
        n = nDst < n + d ? nDst - std::max(d, 0) : n + std::min(d, 0);
        s0 = std::max(s, 0) - std::min(d, 0);
        d0 = std::max(d, 0);
        return n;
    };
    int sx0, dx0, sy0, dy0;
    const int nCols = span(Width(pSrc), Width(pDst), sx, dx, nWidth, sx0, dx0);
    const int nRows = span(Height(pSrc), Height(pDst), sy, dy, nHeight, sy0, dy0);
    if (nCols <= 0 || nRows <= 0) return 0;
    for (int y = 0; y < nRows; ++y) {
        const DWORD* s = pSrc->GetBufferDWord() + size_t(sy0 + y) * Width(pSrc) + sx0;
        DWORD* d = pDst->GetBufferDWord() + size_t(dy0 + y) * Width(pDst) + dx0;
        for (int x = 0; x < nCols; ++x) {
            const DWORD D = d[x], S = s[x], r = A(D), sa = A(S);
            if (r == 0) { d[x] = S; continue; }
            if (r == 255 || sa == 0) continue;
            // The source contributes just what the destination's alpha lets through. Level 200 at
            // alpha 128 over an opaque source of 100 gives t 127, level 150 and alpha 255.
            const DWORD t = sa - r * sa / 255;
            d[x] = Argb(r + t, std::min<DWORD>(255, (R(D) * r + t * R(S)) / 255),
                        std::min<DWORD>(255, (G(D) * r + t * G(S)) / 255), std::min<DWORD>(255, (B(D) * r + t * B(S)) / 255));
        }
    }
    return 1;
}

void CKWFillter::FBtoBMP(CDibPainter* pDC, CKWFrameBuffer* pFB)
{
    if (!pDC || !HasData(pFB)) return;
    const CSize size(Width(pFB), Height(pFB));
    CDib dib(pFB->GetBufferByte(), size, 32, 1);
    dib.DrawVfw(pDC, CPoint(0, 0), size);
}

void CKWFillter::ConvertBT709_422(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst)
{
    if (!HasData(pSrc) || !pDst || !Fit(pDst, pSrc)) return;
    const int W = Width(pSrc), H = Height(pSrc);
    for (int y = 0; y < H; ++y) {
        const DWORD* s = pSrc->GetBufferDWord() + size_t(y) * W;
        DWORD* d = pDst->GetBufferDWord() + size_t(y) * W;
        if (s == d) {
            // In place: the first pixel of each pair stays, so only the
            // second is written.
            std::vector<DWORD> row(s, s + W);
            // The row kernel declares its pointers HWY_RESTRICT, so it must not be given
            // overlapping rows; the copy keeps source and destination apart.
            HWY_DYNAMIC_DISPATCH(kw_bt709::Bt709PairsRow)(row.data(), d, size_t(W / 2));
        } else {
            HWY_DYNAMIC_DISPATCH(kw_bt709::Bt709PairsRow)(s, d, size_t(W / 2));
        }
        // With an odd width the last pixel has no partner and is copied as it is.
        if (W & 1) d[W - 1] = s[W - 1];
    }
}

void CKWFillter::ConvertBT709_Luminance(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst)
{
    if (!HasData(pSrc) || !pDst || !Fit(pDst, pSrc)) return;
    const DWORD* s = pSrc->GetBufferDWord();
    DWORD* d = pDst->GetBufferDWord();
    const size_t n = pSrc->GetSize() / 4;
    for (size_t i = 0; i < n; ++i) {
        const DWORD p = s[i];
        // The same rounded luma as in the row kernel. Each pixel is read before it is written, so
        // source and destination may be the same buffer.
        const DWORD y = (2126 * R(p) + 7152 * G(p) + 722 * B(p) + 5000) / 10000;
        d[i] = (p & 0xFF000000) | y * 0x010101;
    }
}

// Weighted 3 by 3 average. Neighbours outside the image drop out together with their weights, so
// edges do not darken. The same buffer for both is refused because later pixels would read results
// already written.
void CKWFillter::ImageFilter(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int k[3][3])
{
    if (!HasData(pSrc) || !pDst || !k || pSrc == pDst) return;
    const int W = Width(pSrc), H = Height(pSrc);
    if (pDst->IsBuffer() || Width(pDst) != W || Height(pDst) != H)
        if (!Recreate(pDst, W, H, 0)) return;
    const DWORD* s = pSrc->GetBufferDWord();
    DWORD* d = pDst->GetBufferDWord();
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            int nAll = 0, nVis = 0, sa = 0, sr = 0, sg = 0, sb = 0;
            for (int j = -1; j <= 1; ++j) {
                const int yy = y + j;
                if (yy < 0 || yy >= H) continue;
                for (int i = -1; i <= 1; ++i) {
                    const int xx = x + i, w = k[j + 1][i + 1];
                    if (xx < 0 || xx >= W || w == 0) continue;
                    const DWORD p = s[size_t(yy) * W + xx];
                    nAll += w;
                    sa += w * int(A(p));
                    // Transparent neighbours count towards the alpha average but not the colour,
                    // so their hidden colour does not bleed in. With a kernel of ones, a single
                    // opaque pixel of level 90 among eight transparent ones gives alpha 255 / 9 =
                    // 28 and level 90.
                    if (A(p) == 0) continue;
                    nVis += w;
                    sr += w * int(R(p));
                    sg += w * int(G(p));
                    sb += w * int(B(p));
                }
            }
            if (nVis < 1) {
                d[size_t(y) * W + x] = 0;
                continue;
            }
            d[size_t(y) * W + x] = Argb(BYTE(sa / nAll), BYTE(sr / nVis), BYTE(sg / nVis), BYTE(sb / nVis));
        }
    }
}

void CKWFillter::UpScaleFrameBuffer(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int f)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst || f < 1) return;
    const int W = Width(pSrc), H = Height(pSrc);
    // Tested before Recreate, so a size that does not fit an int leaves the destination as it was.
    if (int64_t(W) * f > INT32_MAX || int64_t(H) * f > INT32_MAX) return;
    if (!Recreate(pDst, W * f, H * f, 1)) return;
    const size_t nOut = size_t(W) * f;
    for (int y = 0; y < H; ++y) {
        DWORD* d = pDst->GetBufferDWord() + size_t(y) * f * nOut;
        const DWORD* s = pSrc->GetBufferDWord() + size_t(y) * W;
        // Widens one source row into the first of f output rows; the loop below copies that row
        // for the rest. With f 3, source pixel (2, 1) covers columns 6 to 8 and rows 3 to 5.
        for (int x = 0; x < W; ++x) std::fill_n(d + size_t(x) * f, f, s[x]);
        for (int i = 1; i < f; ++i) std::memcpy(d + i * nOut, d, nOut * 4);
    }
}

void CKWFillter::UpScaleGrayBitmap(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int f)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst || f < 1) return;
    const int W = pSrc->m_nWidth, H = pSrc->m_nHeight;
    if (int64_t(W) * f > INT32_MAX || int64_t(H) * f > INT32_MAX) return;
    if (!Recreate(pDst, W * f, H * f)) return;
    // Output rows are stepped by the destination's line size, while the copies below move just the
    // W * f bytes that hold pixels.
    const size_t nLine = pDst->m_dwLineByte;
    for (int y = 0; y < H; ++y) {
        BYTE* d = pDst->m_pData + size_t(y) * f * nLine;
        const BYTE* s = pSrc->m_pData + size_t(y) * pSrc->m_dwLineByte;
        for (int x = 0; x < W; ++x) std::memset(d + size_t(x) * f, s[x], size_t(f));
        for (int i = 1; i < f; ++i) std::memcpy(d + i * nLine, d, size_t(W) * f);
    }
}

void CKWFillter::DownScaleFrameBuffer(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int f)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst || f < 1) return;
    // Sizes round up so that a partial block at the right or bottom still gets a pixel: width 10
    // with f 4 gives 3, the last covering two columns.
    const int W = Width(pSrc), H = Height(pSrc), w = int((int64_t(W) + f - 1) / f), h = int((int64_t(H) + f - 1) / f);
    if (!Recreate(pDst, w, h, 1)) return;
    const DWORD* s = pSrc->GetBufferDWord();
    DWORD* d = pDst->GetBufferDWord();
    for (int oy = 0; oy < h; ++oy) {
        for (int ox = 0; ox < w; ++ox) {
            uint64_t sa = 0, sr = 0, sg = 0, sb = 0, n = 0;
            for (int y = oy * f; y < std::min(H, (oy + 1) * f); ++y)
                for (int x = ox * f; x < std::min(W, (ox + 1) * f); ++x) {
                    const DWORD p = s[size_t(y) * W + x];
                    // Transparent pixels are left out of both sum and count, so a block with one
                    // opaque pixel becomes fully opaque instead of fading. A block with none keeps
                    // the zero it was created with.
                    if (!A(p)) continue;
                    sa += A(p); sr += R(p); sg += G(p); sb += B(p); ++n;
                }
            if (n) d[size_t(oy) * w + ox] = Argb(DWORD(sa / n), DWORD(sr / n), DWORD(sg / n), DWORD(sb / n));
        }
    }
}

void CKWFillter::DownScaleGrayBitmap(CKWGrayBitmap* pSrc, CKWGrayBitmap* pDst, int f)
{
    if (!HasData(pSrc) || !pDst || pSrc == pDst || f < 1) return;
    const int W = pSrc->m_nWidth, H = pSrc->m_nHeight, w = int((int64_t(W) + f - 1) / f), h = int((int64_t(H) + f - 1) / f);
    if (!Recreate(pDst, w, h)) return;
    for (int oy = 0; oy < h; ++oy) {
        for (int ox = 0; ox < w; ++ox) {
            uint64_t sum = 0, n = 0;
            for (int y = oy * f; y < std::min(H, (oy + 1) * f); ++y)
                for (int x = ox * f; x < std::min(W, (ox + 1) * f); ++x) {
                    const BYTE c = pSrc->m_pData[size_t(pSrc->m_dwLineByte) * y + x];
                    // Zero coverage is left out of the average: 0, 0, 100, 200 gives 150, not 75.
                    if (c) { sum += c; ++n; }
                }
            if (n) pDst->m_pData[size_t(pDst->m_dwLineByte) * oy + ox] = BYTE(sum / n);
        }
    }
}

void CKWFillter::GrayBitmapToFrameBuffer(CKWGrayBitmap* pGB, CKWFrameBuffer* pFB)
{
    if (!HasData(pGB) || !pFB) return;
    const int W = pGB->m_nWidth, H = pGB->m_nHeight;
    if (!Recreate(pFB, W, H, 1)) return;
    for (int y = 0; y < H; ++y) {
        const BYTE* s = pGB->m_pData + size_t(pGB->m_dwLineByte) * y;
        DWORD* d = pFB->GetBufferDWord() + size_t(y) * W;
        // Repeats the level in all four bytes, so coverage 128 becomes 0x80808080: alpha and
        // colour both carry it.
        for (int x = 0; x < W; ++x) d[x] = DWORD(s[x]) * 0x01010101;
    }
}

// Keeps just the alpha channel. With nMode 1 the levels are then stretched so that the highest
// alpha becomes 255 and pixels well inside the shape become solid; images of 4 or fewer pixels in
// either direction skip that step.
void CKWFillter::FrameBufferToGrayBitmap(CKWFrameBuffer* pFB, CKWGrayBitmap* pGB, int nMode)
{
    if (!HasData(pFB) || !pGB) return;
    const int W = Width(pFB), H = Height(pFB);
    if (!Recreate(pGB, W, H)) return;
    const size_t L = pGB->m_dwLineByte;
    BYTE* g = pGB->m_pData;
    DWORD M = 0;
    for (int y = 0; y < H; ++y) {
        const DWORD* s = pFB->GetBufferDWord() + size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            g[L * y + x] = BYTE(A(s[x]));
            M = std::max(M, A(s[x]));
        }
    }
    if (nMode != 1 || W <= 4 || H <= 4 || M == 0) return;
    // Values only move between non-zero levels, so the "all neighbours
    // covered" test reads the same in place as from a copy.
    auto at = [&](int x, int y) -> BYTE& { return g[L * y + x]; };
    // The eight surrounding pixels plus those two steps away along each axis, which is why the
    // loop below keeps two pixels clear of every edge.
    static constexpr int kNear[12][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1},
                                         {-1, 1}, {1, 1}, {0, -2}, {0, 2}, {-2, 0}, {2, 0}};
    for (int y = 2; y < H - 2; ++y) {
        for (int x = 2; x < W - 2; ++x) {
            const DWORD c = at(x, y);
            if (!c) continue;
            bool bInside = true;
            for (const auto& n : kNear)
                if (!at(x + n[0], y + n[1])) { bInside = false; break; }
            // With M 200, an edge level of 100 becomes 127. As M is at most 255, a nonzero level
            // cannot fall to 0, which the in-place neighbour test depends on.
            at(x, y) = bInside ? 255 : BYTE(c * 255 / M);
        }
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The two-pixel border is scaled but not tested for being inside. Pixels already
            // handled must be skipped, since a second scaling with M 200 would raise 127 to 161.
            if (x >= 2 && x < W - 2 && y >= 2 && y < H - 2) continue;
            const DWORD c = at(x, y);
            if (c) at(x, y) = BYTE(c * 255 / M);
        }
    }
}

#endif  // HWY_ONCE
