// Length-prefixed frames as a peer sends them: the input is fed to the
// assembler in pieces whose sizes the input's first byte chooses; its
// second byte, when odd, bounds the frames as the command server does. No
// delivered frame may exceed the bound, and a refused stream stays
// refused.

#include <cstdint>

#include "system/net/SockFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 2) return 0;
    const size_t nPiece = 1 + pData[0] % 64;
    const int nMax = (pData[1] & 1) ? 4 + pData[1] : 0;
    CSockFrameAssembler assembler;
    assembler.SetMaxFrame(nMax);
    size_t nFrames = 0;
    bool bRefused = false;
    for (size_t i = 2; i < cb; i += nPiece) {
        const size_t n = std::min(nPiece, cb - i);
        const bool bTaken = assembler.Feed(pData + i, static_cast<int>(n), [&](BYTE* pFrame, int nLength) {
            if (bRefused || (nMax != 0 && nLength > nMax)) __builtin_trap();
            ++nFrames;
            delete[] pFrame;
        });
        if (bRefused && bTaken) __builtin_trap();
        bRefused = !bTaken;
    }
    return 0;
}
