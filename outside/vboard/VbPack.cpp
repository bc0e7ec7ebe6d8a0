/*
 * Packs planar 10-bit 4:2:2 pictures into one 32-bit word per pixel, with luma lowest, chroma from
 * bit 10 and alpha from bit 20. The frame function divides the rows over the splitter, and the row
 * function packs each one independently.
 */
#include "outside/vboard/VbFileReader.h"

#include <cstring>

#include "platform/RowSplitter.h"

// Built at -O3: each pixel pair becomes one 64-bit word from one 32-bit
// load of its two lumas, a loop the compiler vectorises, so the packing
// costs about the copy it replaces.
void VbPackYuv422p10Row(const uint16_t* pY, const uint16_t* pCb, const uint16_t* pCr, const uint16_t* pA,
                        uint32_t* pOut, uint32_t nWidth)
{
    constexpr uint64_t kLuma = 0x000003FF000003FFull;
    const uint32_t nPairs = nWidth / 2;
    if (pA) {
        for (uint32_t i = 0; i < nPairs; ++i) {
            uint32_t yy, aa;
            std::memcpy(&yy, pY + 2 * i, 4);
            std::memcpy(&aa, pA + 2 * i, 4);
            // Spreads the two lumas into separate 32-bit halves, so one shift by 10 or 20 places a
            // field in both pixels. Luma 64, Cb 512 and alpha 1023 give 0x3FF80040.
            const uint64_t y = (uint64_t(yy >> 16) << 32 | (yy & 0xFFFFu)) & kLuma;
            const uint64_t a = (uint64_t(aa >> 16) << 32 | (aa & 0xFFFFu)) & kLuma;
            const uint64_t c = uint64_t(pCr[i] & 0x3FFu) << 32 | (pCb[i] & 0x3FFu);
            const uint64_t w = y | c << 10 | a << 20;
            std::memcpy(pOut + 2 * i, &w, 8);
        }
    } else {
        for (uint32_t i = 0; i < nPairs; ++i) {
            uint32_t yy;
            std::memcpy(&yy, pY + 2 * i, 4);
            const uint64_t y = (uint64_t(yy >> 16) << 32 | (yy & 0xFFFFu)) & kLuma;
            const uint64_t c = uint64_t(pCr[i] & 0x3FFu) << 32 | (pCb[i] & 0x3FFu);
            const uint64_t w = y | c << 10 | (kLuma << 20);
            std::memcpy(pOut + 2 * i, &w, 8);
        }
    }
    // An odd last pixel sits on an even column and so takes Cb: width 5 reads pCb[2], and no Cr.
    if (nWidth & 1) {
        const uint32_t x = nWidth - 1;
        pOut[x] = (pY[x] & 0x3FFu) | (pCb[nPairs] & 0x3FFu) << 10 | (pA ? pA[x] & 0x3FFu : 1023u) << 20;
    }
}

void VbPackYuv422p10Frame(const uint16_t* const (&planes)[4], const int (&strides)[4], uint32_t* pOut,
                          uint32_t nWidth, uint32_t nHeight, CKwRowSplitter& splitter)
{
    // Strides count 16-bit samples, not bytes.
    const auto row = [&](int n, int y) { return planes[n] + size_t(y) * size_t(strides[n]); };
    splitter.Run(int(nHeight), nHeight >= 64, [&](int nBegin, int nEnd) {
        for (int y = nBegin; y < nEnd; ++y)
            VbPackYuv422p10Row(row(0, y), row(1, y), row(2, y), planes[3] ? row(3, y) : nullptr,
                               pOut + size_t(y) * nWidth, nWidth);
    });
}
