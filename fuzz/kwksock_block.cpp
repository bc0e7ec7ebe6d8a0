// Bytes from a ZIV peer as the socket helper's receiver takes them: the
// input after its first byte arrives in pieces whose sizes that byte
// chooses, and a block is taken only when 512 bytes came in three
// receives.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/sock/KwkSock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const size_t nPiece = 1 + pData[0] % 255 * 3;
    size_t nAt = 1;
    KWKSOCK2_RECV_BLOCK block {};
    const int bWhole = KwkSockRecvBlock(&block, [&](void* pBuffer, int nWanted) {
        const size_t n = std::min({nPiece, cb - nAt, static_cast<size_t>(nWanted)});
        std::memcpy(pBuffer, pData + nAt, n);
        nAt += n;
        return static_cast<int>(n);
    });
    if (bWhole && block.nLength <= KWKSOCK_PAYLOAD_MAX) {
        volatile BYTE bySum = 0;
        for (uint32_t i = 0; i < block.nLength; ++i) bySum = static_cast<BYTE>(bySum + block.byData[i]);
    }
    return 0;
}
