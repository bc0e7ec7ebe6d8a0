#include "raster/KWPixelKernels.h"

#include <vector>

#include <gtest/gtest.h>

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

TEST(KWPixelKernels, LuminanceOfGreyIsTheGrey)
{
    for (uint32_t v = 0; v < 256; ++v) ASSERT_EQ(KwLuminance(v * 0x010101u), v);
}

// The row kernel against a plain per-pixel reading of the rule, over a
// spread of alphas and colours.
TEST(KWPixelKernels, CompositeRowMatchesTheRule)
{
    auto rule = [](uint32_t s, uint32_t d) -> uint32_t {
        const uint32_t sa = s >> 24, da = d >> 24;
        if (sa == 255) return s;
        if (sa == 0) return (da == 0 && s != 0) ? s : d;
        const uint32_t w = da - da * sa / 255, a = sa + w;
        uint32_t out = a << 24;
        for (int sh = 0; sh < 24; sh += 8)
            out |= ((((s >> sh) & 0xFF) * sa + ((d >> sh) & 0xFF) * w) / a) << sh;
        return out;
    };
    std::vector<uint32_t> src, dst;
    uint32_t seed = 12345;
    auto next = [&] { seed = seed * 214013 + 2531011; return seed; };
    for (uint32_t sa : {0u, 1u, 2u, 127u, 128u, 254u, 255u})
        for (uint32_t da : {0u, 1u, 100u, 254u, 255u})
            for (int i = 0; i < 8; ++i) {
                src.push_back((sa << 24) | (i == 0 ? 0 : (next() & 0xFFFFFF)));
                dst.push_back((da << 24) | (next() & 0xFFFFFF));
            }
    std::vector<uint32_t> out = dst;
    KwCompositeRow(out.data(), src.data(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], rule(src[i], dst[i])) << std::hex << src[i] << " over " << dst[i];
}
