#include "tools/vboard/VbFileReader.h"

// Built at -O3: a plain loop the compiler vectorises, so the packing costs
// no more than the copy it replaces.
void VbPackYuv422p10Row(const uint16_t* pY, const uint16_t* pCb, const uint16_t* pCr, const uint16_t* pA,
                        uint32_t* pOut, uint32_t nWidth)
{
    const uint32_t nPairs = nWidth / 2;
    for (uint32_t i = 0; i < nPairs; ++i) {
        const uint32_t x = 2 * i;
        pOut[x] = (pY[x] & 0x3FFu) | (pCb[i] & 0x3FFu) << 10 | (pA[x] & 0x3FFu) << 20;
        pOut[x + 1] = (pY[x + 1] & 0x3FFu) | (pCr[i] & 0x3FFu) << 10 | (pA[x + 1] & 0x3FFu) << 20;
    }
    if (nWidth & 1) {
        const uint32_t x = nWidth - 1;
        pOut[x] = (pY[x] & 0x3FFu) | (pCb[nPairs] & 0x3FFu) << 10 | (pA[x] & 0x3FFu) << 20;
    }
}
