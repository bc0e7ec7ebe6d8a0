// Length-prefixed frames as a peer sends them: the input is fed to the
// assembler in pieces whose sizes the input's first byte chooses.

#include <cstdint>

#include "system/net/SockFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const size_t nPiece = 1 + pData[0] % 64;
    CSockFrameAssembler assembler;
    size_t nFrames = 0;
    for (size_t i = 1; i < cb; i += nPiece) {
        const size_t n = std::min(nPiece, cb - i);
        assembler.Feed(pData + i, static_cast<int>(n), [&](BYTE* pFrame, int) {
            ++nFrames;
            delete[] pFrame;
        });
    }
    return 0;
}
