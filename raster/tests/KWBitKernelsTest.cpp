/*
 * Compares the vector kernels for coverage counting and bit reversal with plain scalar versions,
 * byte for byte. The same sample data goes to both, over lengths chosen around the vector sizes,
 * and ForEachKernelTarget repeats the comparison. Output buffers are one byte longer than needed,
 * so a write past the end shows up as a difference. The random generators have fixed seeds, which
 * makes a failure repeatable.
 */
#include "raster/KWBitKernels.h"

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "raster/tests/KernelTargets.h"

namespace {

// The scalar word code the coverage reduction and the bit reversal were
// drawn with before the vector kernels; every kernel must give its bytes.
uint64_t LaneBits8(uint64_t v)
{
    // Counts the bits of each byte separately by adding pairs, then fours, then halves: 0xFF
    // becomes 0xAA, 0x44 and at last 8.
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    // Copied because p may have any alignment, which a direct 64-bit read would not allow.
    std::memcpy(&v, p, 8);
    return v;
}

int Bits16(unsigned v)
{
    v = v - ((v >> 1) & 0x5555u);
    v = (v & 0x3333u) + ((v >> 2) & 0x3333u);
    v = (v + (v >> 4)) & 0x0F0Fu;
    // Adds the two byte counts. The mask keeps five bits because a full word counts 16: 0x0808 +
    // 0x08 = 0x0810, and its low five bits are 16.
    return int((v + (v >> 8)) & 0x1Fu);
}

// A full 16 x 16 cell counts 256, one more than a byte holds, so it is stored as 255.
uint8_t Clamp255(int v) { return uint8_t(v > 255 ? 255 : v); }

// Each output byte is the number of set bits in a cell 16 bits wide and 16 rows high, that is two
// bytes from each of 16 rows nInLine apart.
void RefCount16x16Row(const uint8_t* p, size_t nInLine, uint8_t* q, size_t nWidth)
{
    size_t c = 0;
    for (; c + 4 <= nWidth; c += 4) {
        uint64_t aRows[16];
        uint64_t nAll = ~uint64_t{0}, nAny = 0;
        for (size_t k = 0; k < 16; ++k) {
            aRows[k] = Load64(p + k * nInLine + 2 * c);
            nAll &= aRows[k];
            nAny |= aRows[k];
        }
        // Four cells that are all empty or all full need no counting; the results are 0 and 255.
        if (nAny == 0 || nAll == ~uint64_t{0}) {
            std::memset(q + c, nAny == 0 ? 0 : Clamp255(256), 4);
            continue;
        }
        uint64_t n = 0;
        for (size_t k = 0; k < 16; ++k) {
            const uint64_t b = LaneBits8(aRows[k]);
            // Neighbouring byte counts are summed in 16-bit lanes, one per cell. Sixteen rows can
            // reach 256, which would spill out of an 8-bit lane.
            n += (b & 0x00FF00FF00FF00FFull) + ((b >> 8) & 0x00FF00FF00FF00FFull);
        }
        for (size_t i = 0; i < 4; ++i) q[c + i] = Clamp255(int((n >> (16 * i)) & 0xFFFF));
    }
    // Takes the up to three cells left over: a width of 7 is one group of four and three single
    // cells.
    for (; c < nWidth; ++c) {
        int n = 0;
        for (size_t k = 0; k < 16; ++k) {
            const uint8_t* b = p + k * nInLine + 2 * c;
            n += Bits16(unsigned(b[0]) << 8 | b[1]);
        }
        q[c] = Clamp255(n);
    }
}

// Reverses the bits within each byte and leaves the bytes in place, swapping single bits, then
// pairs, then halves: 0x01 goes to 0x02, 0x08 and 0x80.
uint64_t ReverseBytesBits(uint64_t v)
{
    v = ((v >> 1) & 0x5555555555555555u) | ((v & 0x5555555555555555u) << 1);
    v = ((v >> 2) & 0x3333333333333333u) | ((v & 0x3333333333333333u) << 2);
    return ((v >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((v & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

void RefStoreReversed(uint8_t* dst, const uint8_t* src, size_t n, bool bClear)
{
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = uint8_t(ReverseBytesBits(src[i]));
        // The reversed bits are a mask that is either cleared from dst or set in it: src 0x01
        // gives 0x80, which turns 0xFF into 0x7F when clearing.
        dst[i] = bClear ? uint8_t(dst[i] & ~b) : uint8_t(dst[i] | b);
    }
}

// Samples as figures leave them: nothing, everything, random bits, and
// wide runs with edges (whole words of one value beside mixed ones).
enum class EFill { None, All, Random, Runs };

std::vector<uint8_t> Samples(EFill fill, size_t n, std::mt19937& rng)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        switch (fill) {
        case EFill::None: v[i] = 0; break;
        case EFill::All: v[i] = 0xFF; break;
        case EFill::Random: v[i] = uint8_t(rng()); break;
        // Repeats every 48 bytes: 23 zeros, one random byte as the edge, then 24 bytes of 0xFF.
        case EFill::Runs: v[i] = (i / 24) % 2 ? 0xFF : (i % 24 == 23 ? uint8_t(rng()) : 0); break;
        }
    }
    return v;
}

} // namespace

TEST(KWBitKernels, CoverageCountsAsTheWordCodeDid)
{
    std::mt19937 rng(11);
    ForEachKernelTarget([&] {
        for (EFill fill : {EFill::None, EFill::All, EFill::Random, EFill::Runs}) {
            // Widths below, at and past each vector's pixels, with tails.
            for (size_t w : {1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 63, 64, 65, 100, 257}) {
                SCOPED_TRACE(testing::Message() << "fill " << int(fill) << " width " << w);
                // The 6 bytes between rows hold sample data too, so a kernel that steps by the
                // wrong distance or counts them gives a different result.
                const size_t nLine = 2 * w + 6;  // rows further apart than the pixels read
                const std::vector<uint8_t> in = Samples(fill, 16 * nLine, rng);
                std::vector<uint8_t> got(w + 1, 0xA5), want(w + 1, 0xA5);
                KwCount16x16Row(in.data(), nLine, got.data(), w);
                RefCount16x16Row(in.data(), nLine, want.data(), w);
                ASSERT_EQ(got, want);
            }
        }
    });
}

TEST(KWBitKernels, ReversalsMatchTheWordCode)
{
    std::mt19937 rng(5);
    ForEachKernelTarget([&] {
        for (EFill fill : {EFill::All, EFill::Random, EFill::Runs}) {
            // Length 0 is included: the single guard byte must then stay as it is.
            for (size_t n : {0, 1, 7, 8, 15, 16, 17, 63, 64, 65, 130, 1027}) {
                SCOPED_TRACE(testing::Message() << "fill " << int(fill) << " bytes " << n);
                const std::vector<uint8_t> src = Samples(fill, n, rng);
                std::vector<uint8_t> got(n + 1, 0x5A), want(n + 1, 0x5A);
                KwReverseBitsRow(got.data(), src.data(), n);
                for (size_t i = 0; i < n; ++i) want[i] = uint8_t(ReverseBytesBits(src[i]));
                ASSERT_EQ(got, want);
                for (bool bClear : {false, true}) {
                    // The target starts with random bits, so that bits the kernel ought to leave
                    // alone are checked as well as those it changes.
                    std::vector<uint8_t> dst = Samples(EFill::Random, n + 1, rng);
                    std::vector<uint8_t> ref = dst;
                    KwStoreReversedRow(dst.data(), src.data(), n, bClear);
                    RefStoreReversed(ref.data(), src.data(), n, bClear);
                    ASSERT_EQ(dst, ref) << "clear " << bClear;
                }
            }
        }
    });
}
