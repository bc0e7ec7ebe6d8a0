#pragma once
// The fixed ZIV block of the socket helper: one block per connection,
// exactly 512 bytes. Bytes 0-3 hold the payload length in network byte
// order (big-endian), at most 508; bytes 4-511 the payload, zero after the
// payload length. The block messenger of the system library and the board's
// socket helper exchange the same blocks, so both build them here.

#include <cstdint>
#include <cstring>

#include "platform/WinTypes.h"

constexpr int KWKSOCK_BLOCK_SIZE = 512;
constexpr int KWKSOCK_PAYLOAD_MAX = 508;

struct KWKSOCK_BLOCK {
    BYTE byLength[4]; // big-endian payload length
    BYTE byData[KWKSOCK_PAYLOAD_MAX];
};
static_assert(sizeof(KWKSOCK_BLOCK) == KWKSOCK_BLOCK_SIZE);

// Fills the block with nLength bytes of pData. The length is held to 0..508
// so that the block never claims, or copies, more than the caller has.
inline void KwkSockBlockSet(KWKSOCK_BLOCK& block, const void* pData, int nLength)
{
    if (nLength < 0 || !pData) nLength = 0;
    if (nLength > KWKSOCK_PAYLOAD_MAX) nLength = KWKSOCK_PAYLOAD_MAX;
    std::memset(&block, 0, sizeof(block));
    const uint32_t n = static_cast<uint32_t>(nLength);
    block.byLength[0] = static_cast<BYTE>(n >> 24);
    block.byLength[1] = static_cast<BYTE>(n >> 16);
    block.byLength[2] = static_cast<BYTE>(n >> 8);
    block.byLength[3] = static_cast<BYTE>(n);
    if (nLength > 0) std::memcpy(block.byData, pData, static_cast<size_t>(nLength));
}

// The length field as sent, unchecked: readers clamp it to 508 themselves.
inline uint32_t KwkSockBlockLength(const KWKSOCK_BLOCK& block)
{
    return (static_cast<uint32_t>(block.byLength[0]) << 24) | (static_cast<uint32_t>(block.byLength[1]) << 16) |
           (static_cast<uint32_t>(block.byLength[2]) << 8) | static_cast<uint32_t>(block.byLength[3]);
}
