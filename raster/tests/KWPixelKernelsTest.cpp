#include "raster/KWPixelKernels.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Event.h"
#include "platform/ThreadPriority.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWGrayBitmap.h"
#include "raster/KWWorkerPool.h"
#include "raster/tests/KernelTargets.h"
#include "raster/tests/TwoTapReference.h"

namespace {

// The rules as plain per-pixel code, the reference the vector kernels must
// match bit for bit.
uint32_t RefComposite(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    if (sa == 255) return s;
    if (sa == 0) return (da == 0 && s != 0) ? s : d;
    const uint32_t w = da - da * sa / 255, a = sa + w;
    uint32_t out = a << 24;
    for (int sh = 0; sh < 24; sh += 8) out |= ((((s >> sh) & 0xFF) * sa + ((d >> sh) & 0xFF) * w) / a) << sh;
    return out;
}

uint32_t RefCompositeMask(uint32_t s, uint32_t d, uint32_t m)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    const uint32_t dw = da * (255 - m) / 255;
    uint32_t e = sa + dw, sw = sa;
    if (e > 255) {
        e = 255;
        sw = 255 - dw;
    }
    if (e == 0) return m != 0 ? s : (d & 0x00FFFFFF);
    uint32_t out = e << 24;
    for (int sh = 0; sh < 24; sh += 8)
        out |= std::min<uint32_t>(255, (((d >> sh) & 0xFF) * dw + ((s >> sh) & 0xFF) * sw) / e) << sh;
    return out;
}

uint32_t RefLuminanceKey(uint32_t p, uint32_t low, uint32_t range)
{
    const uint32_t l = KwLuminance(p);
    const uint32_t d = l > low ? l - low : 0;
    const uint64_t a = d > range ? 255 : std::min<uint64_t>(255, d * 255ull / (static_cast<uint64_t>(range) + 1));
    return (p & 0x00FFFFFF) | static_cast<uint32_t>(a << 24);
}

// The copy as the rules state it: clipped, then rows top to bottom and
// pixels left to right, each read just before it is written (so a copy
// within one buffer sees what it wrote).
void RefCopy(std::vector<uint32_t>& dst, LONG dw, LONG dh, const std::vector<uint32_t>* pSrc, LONG sw, LONG sh,
             LONG sx, LONG sy, LONG w, LONG h, LONG dx, LONG dy, int nMode, const CKWGrayBitmap* pMask)
{
    if (sx < 0) { w += sx; sx = 0; }
    if (sy < 0) { h += sy; sy = 0; }
    if (sx + w > sw) w = sw - sx;
    if (sy + h > sh) h = sh - sy;
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (dx + w > dw) w = dw - dx;
    if (dy + h > dh) h = dh - dy;
    if (w <= 0 || h <= 0) return;
    const std::vector<uint32_t>& src = pSrc ? *pSrc : dst;
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (LONG y = 0; y < h; ++y) {
        // A plain copy moves the row whole, as memmove does.
        for (LONG x = 0; x < w; ++x) row[x] = src[static_cast<size_t>(sy + y) * sw + sx + x];
        for (LONG x = 0; x < w; ++x) {
            uint32_t& d = dst[static_cast<size_t>(dy + y) * dw + dx + x];
            const uint32_t s = nMode == 0 ? row[x] : src[static_cast<size_t>(sy + y) * sw + sx + x];
            if (nMode == 0) {
                d = s;
            } else if (nMode == 1) {
                d = RefComposite(s, d);
            } else {
                const LONG mx = sx + x, my = sy + y;
                const uint32_t m = (pMask->m_pData && mx < pMask->m_nWidth && my < pMask->m_nHeight)
                                       ? pMask->m_pData[static_cast<size_t>(my) * pMask->m_dwLineByte + mx]
                                       : 0;
                d = RefCompositeMask(s, d, m);
            }
        }
    }
}

// Pixels whose alphas hit every branch of the rules.
uint32_t RandomPixel(std::mt19937& rng)
{
    static constexpr uint32_t aAlpha[] = {0, 0, 1, 2, 100, 127, 128, 200, 254, 255, 255};
    const uint32_t a = rng() % 3 == 0 ? rng() & 0xFF : aAlpha[rng() % std::size(aAlpha)];
    const uint32_t c = rng() % 8 == 0 ? 0 : rng() & 0xFFFFFF;
    return (a << 24) | c;
}

void FillRandom(CKWFrameBuffer& fb, std::mt19937& rng)
{
    for (DWORD i = 0; i < fb.GetSize() / 4; ++i) fb.GetBufferDWord()[i] = RandomPixel(rng);
}

std::vector<uint32_t> Pixels(const CKWFrameBuffer& fb)
{
    return std::vector<uint32_t>(fb.GetBufferDWord(), fb.GetBufferDWord() + fb.GetSize() / 4);
}

}  // namespace

// The kernels replace integer divisions by cheaper forms; these prove them
// equal to floor division over every input they can receive.
TEST(KWPixelKernels, Div255IsExactFloorDivision)
{
    for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(KwDiv255(x), x / 255) << x;
}

TEST(KWPixelKernels, DivByAlphaIsExactFloorDivision)
{
    for (uint32_t a = 1; a <= 255; ++a)
        for (uint32_t x = 0; x <= 255 * a; ++x) ASSERT_EQ(KwDivByAlpha(x, a), x / a) << x << " / " << a;
}

// Every dividend and alpha the compositing rules can give (x <= 255 a),
// through the kernels' reciprocal form on every target.
TEST(KWPixelKernels, KernelDivisionByAlphaIsExactFloorDivision)
{
    std::vector<uint32_t> x, a;
    for (uint32_t nA = 1; nA <= 255; ++nA)
        for (uint32_t nX = 0; nX <= 255 * nA; ++nX) {
            x.push_back(nX);
            a.push_back(nA);
        }
    x.push_back(7);   // a remainder beyond the last whole vector
    a.push_back(3);
    ForEachKernelTarget([&] {
        std::vector<uint32_t> q(x.size());
        KwDivByAlphaRow(q.data(), x.data(), a.data(), x.size());
        for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(q[i], x[i] / a[i]) << x[i] << " / " << a[i];
    });
}

// Grey merges on every target, at lengths that end in a partial vector, and
// a row merged into itself one byte further on.
TEST(KWPixelKernels, GreyMergesMatchTheRules)
{
    std::mt19937 rng(3);
    ForEachKernelTarget([&] {
        for (size_t n : {1u, 63u, 64u, 200u}) {
            std::vector<uint8_t> d(n + 1), s(n);
            for (auto& b : d) b = static_cast<uint8_t>(rng() % 4 == 0 ? 255 : rng());
            for (auto& b : s) b = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng());
            std::vector<uint8_t> max = d, add = d, self = d, want = d;
            KwMaxBytes(max.data(), s.data(), n);
            KwAddSatBytes(add.data(), s.data(), n);
            KwAddSatBytes(self.data() + 1, self.data(), n);
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(max[i], std::max(d[i], s[i])) << n << " at " << i;
                ASSERT_EQ(add[i], std::min(d[i] + s[i], 255)) << n << " at " << i;
                want[i + 1] = static_cast<uint8_t>(std::min(want[i + 1] + want[i], 255));
            }
            ASSERT_EQ(self, want) << n;
        }
    });
}

TEST(KWPixelKernels, LuminanceOfGreyIsTheGrey)
{
    for (uint32_t v = 0; v < 256; ++v) ASSERT_EQ(KwLuminance(v * 0x010101u), v);
}

// Every alpha pair through both compositing kernels on every target, rows
// long enough for whole vectors and a remainder.
TEST(KWPixelKernels, CompositingKernelsMatchTheRulesForEveryAlphaPair)
{
    std::mt19937 rng(7);
    std::vector<uint32_t> src, dst;
    std::vector<uint8_t> mask;
    for (uint32_t sa = 0; sa < 256; ++sa)
        for (uint32_t da = 0; da < 256; ++da) {
            src.push_back((sa << 24) | ((sa + da) % 5 == 0 ? 0 : (rng() & 0xFFFFFF)));
            dst.push_back((da << 24) | (rng() & 0xFFFFFF));
            mask.push_back(static_cast<uint8_t>((sa * 7 + da) % 5 == 0 ? 0 : (da % 3 == 0 ? 255 : rng() & 0xFF)));
        }
    // Runs of empty and of opaque source pixels and of a full mask, each a
    // whole vector and more.
    for (int i = 0; i < 64; ++i) {
        src.push_back(0);
        dst.push_back(i % 2 ? 0 : rng());
        mask.push_back(static_cast<uint8_t>(i < 32 ? 0 : rng()));
    }
    for (int i = 0; i < 64; ++i) {
        src.push_back(rng());
        dst.push_back(rng());
        mask.push_back(255);
    }
    for (int i = 0; i < 64; ++i) {
        src.push_back(0xFF000000u | rng());
        dst.push_back(rng());
        mask.push_back(static_cast<uint8_t>(rng()));
    }
    // Empty and opaque pixels mixed within whole vectors (opaque black
    // among them), over destinations with and without alpha.
    for (int i = 0; i < 64; ++i) {
        const uint32_t r = rng();
        src.push_back(r % 3 == 0 ? 0 : (r % 3 == 1 ? 0xFF000000u : 0xFF000000u | rng()));
        dst.push_back(i % 4 == 0 ? rng() & 0x00FFFFFF : rng());
        mask.push_back(static_cast<uint8_t>(i % 2 ? 255 : rng()));
    }
    // Any source over opaque destinations: every result alpha is 255.
    for (int i = 0; i < 64; ++i) {
        src.push_back(rng());
        dst.push_back(0xFF000000u | rng());
        mask.push_back(static_cast<uint8_t>(rng()));
    }
    // Any source over an empty destination, and over empty ones with a
    // single pixel of something among them.
    for (int i = 0; i < 256; ++i) {
        src.push_back(uint32_t(i) << 24 | (i % 7 == 0 ? 0 : (rng() & 0xFFFFFF)));
        dst.push_back(i >= 192 && i % 16 == 5 ? rng() : 0);
        mask.push_back(static_cast<uint8_t>(rng()));
    }
    src.push_back(0x00123456);   // a remainder beyond the last whole vector
    dst.push_back(0x00000000);
    mask.push_back(0);
    // Levels at the ends, of a half, and ones whose scaled alphas round
    // both ways.
    const uint32_t aLevels[] = {0, 1, 137, 32768, 43691, 65535, 65536};
    ForEachKernelTarget([&] {
        std::vector<uint32_t> out = dst, outMask = dst;
        KwCompositeRow(out.data(), src.data(), out.size());
        KwCompositeMaskRow(outMask.data(), src.data(), mask.data(), out.size());
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], RefComposite(src[i], dst[i])) << std::hex << src[i] << " over " << dst[i];
            ASSERT_EQ(outMask[i], RefCompositeMask(src[i], dst[i], mask[i]))
                << std::hex << src[i] << " over " << dst[i] << " mask " << +mask[i];
        }
        for (uint32_t nLevel : aLevels) {
            std::vector<uint32_t> outLevel = dst;
            KwCompositeLevelRow(outLevel.data(), src.data(), out.size(), nLevel);
            for (size_t i = 0; i < out.size(); ++i) {
                const uint32_t a = ((src[i] >> 24) * nLevel + 32768) >> 16;
                ASSERT_EQ(outLevel[i], RefComposite((src[i] & 0x00FFFFFF) | a << 24, dst[i]))
                    << std::hex << src[i] << " over " << dst[i] << " level " << std::dec << nLevel;
            }
        }
    });
}

// Masked compositing of rows of every width from 1 to 257, so that each
// remainder after the whole vectors and the runs of a full or an empty
// mask that start or stop inside a vector are met on every target: mask
// patterns against source alphas, over destinations with and without
// alpha.
TEST(KWPixelKernels, MaskedRowsOfEveryWidthMatchTheRule)
{
    const struct { const char* what; uint8_t (*fn)(size_t i, uint32_t r); } masks[] = {
        {"empty", [](size_t, uint32_t) { return uint8_t(0); }},
        {"full", [](size_t, uint32_t) { return uint8_t(255); }},
        {"ramp", [](size_t i, uint32_t) { return uint8_t(i * 7); }},
        {"full and empty runs", [](size_t i, uint32_t) { return uint8_t((i / 5) % 2 ? 255 : 0); }},
        {"random", [](size_t, uint32_t r) { return uint8_t(r); }},
    };
    const struct { const char* what; uint32_t (*fn)(size_t i, uint32_t r); } alphas[] = {
        {"empty source", [](size_t, uint32_t) { return 0u; }},
        {"opaque source", [](size_t, uint32_t r) { return 0xFF000000u | r; }},
        {"every alpha", [](size_t i, uint32_t r) { return uint32_t(i * 37 % 256) << 24 | (r & 0xFFFFFF); }},
    };
    std::mt19937 rng(23);
    ForEachKernelTarget([&] {
        for (const auto& m : masks)
            for (const auto& a : alphas)
                for (size_t n = 1; n <= 257; ++n) {
                    std::vector<uint32_t> src(n), dst(n);
                    std::vector<uint8_t> mask(n);
                    for (size_t i = 0; i < n; ++i) {
                        src[i] = a.fn(i, rng());
                        dst[i] = i % 3 == 0 ? rng() & 0x00FFFFFF : rng();
                        mask[i] = m.fn(i, rng());
                    }
                    std::vector<uint32_t> out = dst;
                    KwCompositeMaskRow(out.data(), src.data(), mask.data(), n);
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_EQ(out[i], RefCompositeMask(src[i], dst[i], mask[i]))
                            << m.what << ", " << a.what << ", width " << n << " at " << i;
                }
    });
}

// The filter sums a PNG writer chooses by, against the filters written
// out byte by byte: rows of every pixel count up to past two vectors, of
// noise, flat runs and steps (where Paeth's three distances tie), on every
// vector target.
TEST(KWPixelKernels, PngFilterSumsMatchTheFiltersByteByByte)
{
    const auto ref = [](const uint8_t* x, const uint8_t* up, size_t n, uint64_t (&s)[5]) {
        const auto mag = [](int v) { v &= 0xFF; return uint64_t(v < 128 ? v : 256 - v); };
        std::fill(std::begin(s), std::end(s), 0);
        for (size_t i = 0; i < n; ++i) {
            const int a = i >= 4 ? x[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            s[0] += mag(x[i]), s[1] += mag(x[i] - a), s[2] += mag(x[i] - b), s[3] += mag(x[i] - (a + b) / 2);
            s[4] += mag(x[i] - paeth);
        }
    };
    const struct { const char* what; uint8_t (*fn)(size_t i, uint32_t r); } rows[] = {
        {"noise", [](size_t, uint32_t r) { return uint8_t(r); }},
        {"flat", [](size_t, uint32_t) { return uint8_t(200); }},
        {"steps", [](size_t i, uint32_t r) { return uint8_t((i / 9) % 2 ? 255 : r % 3); }},
    };
    std::mt19937 rng(31);
    ForEachKernelTarget([&] {
        for (const auto& above : rows)
            for (const auto& row : rows)
                for (size_t nPixels = 1; nPixels <= 70; ++nPixels) {
                    const size_t n = nPixels * 4;
                    std::vector<uint8_t> x(n), up(n);
                    for (size_t i = 0; i < n; ++i) x[i] = row.fn(i, rng()), up[i] = above.fn(i, rng());
                    uint64_t want[5], got[5];
                    ref(x.data(), up.data(), n, want);
                    KwPngFilterSums(x.data(), up.data(), n, got);
                    for (int f = 0; f < 5; ++f)
                        ASSERT_EQ(got[f], want[f]) << row.what << " under " << above.what << ", " << nPixels
                                                   << " pixels, filter " << f;
                }
    });
}

// A row split by a coverage: covered pixels move out whole, the rest stay;
// rows of every width up to past two vectors, on every vector target.
TEST(KWPixelKernels, SplitByCoverageMovesCoveredPixelsWhole)
{
    const struct { const char* what; uint8_t (*fn)(size_t i, uint32_t r); } covers[] = {
        {"none", [](size_t, uint32_t) { return uint8_t(0); }},
        {"all", [](size_t, uint32_t r) { return uint8_t(r | 1); }},
        {"runs", [](size_t i, uint32_t) { return uint8_t((i / 3) % 2 ? 1 : 0); }},
        {"random", [](size_t, uint32_t r) { return uint8_t(r % 3 == 0 ? 0 : r); }},
    };
    std::mt19937 rng(29);
    ForEachKernelTarget([&] {
        for (const auto& c : covers)
            for (size_t n = 1; n <= 70; ++n) {
                std::vector<uint32_t> row(n), covered(n, 0xDEADBEEF);
                std::vector<uint8_t> cov(n);
                for (size_t i = 0; i < n; ++i) {
                    row[i] = rng();
                    cov[i] = c.fn(i, rng());
                }
                const std::vector<uint32_t> in = row;
                KwSplitByCoverageRow(row.data(), covered.data(), cov.data(), n);
                for (size_t i = 0; i < n; ++i) {
                    ASSERT_EQ(covered[i], cov[i] ? in[i] : 0u) << c.what << ", width " << n << " at " << i;
                    ASSERT_EQ(row[i], cov[i] ? 0u : in[i]) << c.what << ", width " << n << " at " << i;
                }
            }
    });
}

uint32_t RefLerp(uint32_t p, uint32_t q, uint32_t f)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) out |= ((((p >> sh) & 0xFF) * (256 - f) + ((q >> sh) & 0xFF) * f + 128) >> 8) << sh;
    return out;
}

// Random taps (the weights' ends among them) over rows that end inside a
// vector and that span several of the kernel's runs of fetched pixels.
TEST(KWPixelKernels, BilinearRowsMatchTheBlendRule)
{
    std::mt19937 rng(17);
    std::vector<uint32_t> p0(97), p1(97);
    for (auto& p : p0) p = rng();
    for (auto& p : p1) p = rng();
    ForEachKernelTarget([&] {
        for (size_t n : {1u, 15u, 16u, 17u, 255u, 256u, 600u}) {
            std::vector<uint32_t> x0(n), x1(n), f(n), out(n + 1, 0xDEADBEEFu);
            for (size_t i = 0; i < n; ++i) {
                x0[i] = rng() % p0.size();
                x1[i] = std::min<uint32_t>(x0[i] + 1, static_cast<uint32_t>(p0.size() - 1));
                f[i] = i % 7 == 0 ? 0 : (i % 7 == 1 ? 256 : rng() % 257);
            }
            const uint32_t fy = static_cast<uint32_t>(n % 3 == 0 ? 256 : rng() % 257);
            KwBilinearRow(out.data(), p0.data(), p1.data(), x0.data(), x1.data(), f.data(), fy, n);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(out[i], RefLerp(RefLerp(p0[x0[i]], p0[x1[i]], f[i]), RefLerp(p1[x0[i]], p1[x1[i]], f[i]), fy))
                    << n << " at " << i;
            ASSERT_EQ(out[n], 0xDEADBEEFu) << n;
        }
    });
}

// Every weight over rows that end inside a vector, start at every lane and
// span several, down (a second row) and across (the same row one pixel
// on, up to its last column); the pixels hold every byte's ends. Nothing
// around the row is written.
TEST(KWPixelKernels, LerpRowsMatchTheTwoTapFilter)
{
    std::mt19937 rng(23);
    std::vector<uint32_t> p0(341), p1(341);
    for (size_t i = 0; i < p0.size(); ++i) {
        p0[i] = i % 5 == 0 ? 0xFFFFFFFFu : i % 5 == 1 ? 0u : uint32_t(rng());
        p1[i] = i % 3 == 0 ? 0u : i % 3 == 1 ? 0xFFFFFFFFu : uint32_t(rng());
    }
    ForEachKernelTarget([&] {
        for (uint32_t w = 0; w <= 256; ++w)
            for (size_t nStart : {0u, 3u, 7u})
                for (size_t n : {0u, 1u, 7u, 8u, 9u, 16u, 17u, 31u, 64u, 333u}) {
                    for (bool bAcross : {false, true}) {
                        const size_t nLen = bAcross ? std::min(n, p0.size() - nStart - 1) : n;
                        const uint32_t* q1 = bAcross ? p0.data() + nStart + 1 : p1.data() + nStart;
                        std::vector<uint32_t> out(nLen + 2, 0xDEADBEEFu);
                        KwLerpRow(out.data() + 1, p0.data() + nStart, q1, nLen, w);
                        for (size_t i = 0; i < nLen; ++i)
                            ASSERT_EQ(out[i + 1], RefTwoTap(p0[nStart + i], q1[i], w))
                                << "weight " << w << " length " << nLen << " at " << i << (bAcross ? " across" : " down");
                        ASSERT_EQ(out.front(), 0xDEADBEEFu);
                        ASSERT_EQ(out.back(), 0xDEADBEEFu);
                    }
                }
    });
}

// Streamed copies and fills start at every offset within a vector and end
// inside one, and touch nothing around them.
TEST(KWPixelKernels, StreamedAndFilledRowsKeepTheirBounds)
{
    std::mt19937 rng(19);
    std::vector<uint32_t> src(300);
    for (auto& p : src) p = rng();
    ForEachKernelTarget([&] {
        for (size_t nOffset = 0; nOffset < 17; ++nOffset)
            for (size_t n : {0u, 5u, 16u, 33u, 250u}) {
                std::vector<uint32_t> copy(300, 7), fill(300, 7), streamed(300, 7), want(300, 7), wantFill(300, 7);
                KwStreamRow(copy.data() + nOffset, src.data(), n);
                KwFill(fill.data() + nOffset, n, 0xFF000000u);
                KwStreamFill(streamed.data() + nOffset, n, 0xFF000000u);
                KwStreamFence();
                std::copy_n(src.begin(), n, want.begin() + static_cast<ptrdiff_t>(nOffset));
                std::fill_n(wantFill.begin() + static_cast<ptrdiff_t>(nOffset), n, 0xFF000000u);
                ASSERT_EQ(copy, want) << "offset " << nOffset << " length " << n;
                ASSERT_EQ(fill, wantFill) << "offset " << nOffset << " length " << n;
                ASSERT_EQ(streamed, wantFill) << "offset " << nOffset << " length " << n;
            }
    });
}

// Random rectangles between frames of odd sizes: clipped at every edge,
// widths that are no multiple of a vector, and copies within one buffer
// that overlap themselves in either direction.
TEST(KWPixelKernels, CopiesMatchTheRulesOnRandomFrames)
{
    std::mt19937 rng(2024);
    ForEachKernelTarget([&] {
        for (int nCase = 0; nCase < 300; ++nCase) {
            const bool bSelf = nCase % 3 == 0;
            const int nMode = nCase % 4 == 3 ? 2 : static_cast<int>(rng() % 2);   // 2: through a mask
            const LONG sw = 1 + rng() % 70, sh = 1 + rng() % 9;
            const LONG dw = bSelf ? sw : 1 + rng() % 70, dh = bSelf ? sh : 1 + rng() % 9;
            CKWFrameBuffer src, dst;
            ASSERT_EQ(dst.CreateFrameBuffer(dw, dh, 1), 0);
            FillRandom(dst, rng);
            if (!bSelf) {
                ASSERT_EQ(src.CreateFrameBuffer(sw, sh, 1), 0);
                FillRandom(src, rng);
            }
            CKWGrayBitmap mask;
            if (nMode == 2 && rng() % 4 != 0) {
                ASSERT_EQ(mask.Create(1 + rng() % sw, 1 + rng() % sh), 0);
                for (DWORD i = 0; i < mask.m_dwSize; ++i) mask.m_pData[i] = static_cast<BYTE>(rng() % 3 ? rng() : 0);
            }
            auto pos = [&](LONG n) { return static_cast<LONG>(rng() % (n + 12)) - 6; };
            const LONG sx = pos(sw), sy = pos(sh);
            // Half the copies within one buffer move right along a row by
            // less than a vector, where each pixel sees its left neighbours'
            // results.
            const bool bNear = bSelf && nCase % 2 == 0;
            const LONG dx = bNear ? sx + 1 + static_cast<LONG>(rng() % 17) : pos(dw), dy = bNear ? sy : pos(dh);
            const LONG w = static_cast<LONG>(rng() % (sw + 8)), h = static_cast<LONG>(rng() % (sh + 4));
            SCOPED_TRACE(testing::Message() << "case " << nCase << " mode " << nMode << (bSelf ? " self " : " ")
                                            << sw << "x" << sh << " -> " << dw << "x" << dh << " src " << sx << ","
                                            << sy << " " << w << "x" << h << " dst " << dx << "," << dy);
            const std::vector<uint32_t> srcPixels = bSelf ? std::vector<uint32_t>() : Pixels(src);
            std::vector<uint32_t> want = Pixels(dst);
            RefCopy(want, dw, dh, bSelf ? nullptr : &srcPixels, sw, sh, sx, sy, w, h, dx, dy, nMode, &mask);
            CKWFrameBuffer* pSrc = bSelf ? &dst : &src;
            if (nMode == 2)
                dst.FbCopyMask(pSrc, &mask, sx, sy, w, h, dx, dy);
            else
                dst.FbCopy(pSrc, sx, sy, w, h, dx, dy, nMode);
            ASSERT_EQ(Pixels(dst), want);
        }
    });
}

// Every luminance through the key for thresholds and ranges at the edges
// of the arithmetic (the largest range included, whose range + 1 needs
// more than 32 bits).
TEST(KWPixelKernels, LuminanceKeyMatchesTheRule)
{
    const struct { uint32_t low, range; } cases[] = {
        {0, 0},         {16, 219},      {0, 254},         {0, 255},   {100, 1},          {254, 3},
        {255, 0},       {256, 7},       {0, 65024},       {0, 65025}, {10, 65026},       {0, 0x7FFFFFFF},
        {0, 0xFFFFFFFE}, {0, 0xFFFFFFFF}, {0xFFFFFFFF, 0}, {3, 1000},  {17, 0xFFFFFFFF},
    };
    std::mt19937 rng(11);
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(37, 9, 1), 0);   // no multiple of a vector
    ForEachKernelTarget([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "low " << c.low << " range " << c.range);
            DWORD* p = fb.GetBufferDWord();
            for (DWORD i = 0; i < fb.GetSize() / 4; ++i) p[i] = i < 256 ? (rng() & 0xFF000000u) | i * 0x010101u : rng();
            std::vector<uint32_t> want = Pixels(fb);
            for (auto& px : want) px = RefLuminanceKey(px, c.low, c.range);
            ASSERT_EQ(fb.MakeLuminanceKey(c.low, c.range), 0);
            ASSERT_EQ(Pixels(fb), want);
        }
    });
}

// A frame large enough to be split over two threads gives the bits of the
// rules, and the same bits with the splitting turned off.
TEST(KWPixelKernels, SplitFramesMatchOneThread)
{
    std::mt19937 rng(5);
    CKWFrameBuffer src, dst;
    ASSERT_EQ(src.CreateFrameBuffer(1921, 1081, 1), 0);
    ASSERT_EQ(dst.CreateFrameBuffer(1923, 1083, 1), 0);
    FillRandom(src, rng);
    FillRandom(dst, rng);
    const std::vector<uint32_t> start = Pixels(dst), srcPixels = Pixels(src);
    std::vector<uint32_t> want = start;
    RefCopy(want, 1923, 1083, &srcPixels, 1921, 1081, 0, 0, 1921, 1081, 1, 1, 1, nullptr);
    for (bool bSplit : {true, false}) {
        SCOPED_TRACE(bSplit ? "two threads" : "one thread");
        KwSetFrameThreads(bSplit);
        std::memcpy(dst.GetBufferDWord(), start.data(), start.size() * 4);
        ASSERT_EQ(dst.FbCopy(&src, 0, 0, 1921, 1081, 1, 1, 1), 0);
        EXPECT_EQ(Pixels(dst), want);
    }
    KwSetFrameThreads(true);
}

// The split worker does its half at its caller's scheduling, so that a
// real-time caller's frame never waits on a worker that normal threads hold
// off, and a normal caller after it does not leave it real-time.
TEST(KWPixelKernels, SplitWorkerTakesItsCallersScheduling)
{
    const auto policyOfOtherHalf = [](int nPriority, bool* pExact) {
        std::atomic<int> nPolicy {-1};
        std::thread t = KwStartThread("kw-split-caller", nPriority, [&] {
            *pExact = nPriority == THREAD_PRIORITY_NORMAL || KwThisThreadScheduling().nPolicy == SCHED_FIFO;
            const pthread_t self = pthread_self();
            CKwEvent seen(TRUE, FALSE);
            KwForRows(2160, size_t(3840) * 2160, [&](int, int) {
                // The caller's pieces wait for the worker to take one.
                if (pthread_equal(pthread_self(), self)) {
                    seen.Wait(5000);
                    return;
                }
                sched_param param {};
                int n = -1;
                pthread_getschedparam(pthread_self(), &n, &param);
                nPolicy = n;
                seen.SetEvent();
            });
        });
        t.join();
        return nPolicy.load();
    };
    bool bFifo = false, bNormal = false;
    EXPECT_EQ(policyOfOtherHalf(THREAD_PRIORITY_NORMAL, &bNormal), SCHED_OTHER);
    const int nHigh = policyOfOtherHalf(THREAD_PRIORITY_HIGHEST, &bFifo);
    if (!bFifo) GTEST_SKIP() << "no right to real-time scheduling here";
    EXPECT_EQ(nHigh, SCHED_FIFO);
    EXPECT_EQ(policyOfOtherHalf(THREAD_PRIORITY_NORMAL, &bNormal), SCHED_OTHER);
}
