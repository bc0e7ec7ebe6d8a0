#pragma once
// Length-prefixed frames of the client and server connections: a 4-byte
// payload length L, little-endian, then L bytes. A delivered frame holds
// the same L + 4 bytes, header included, allocated with new[]; the
// receiver frees it with delete[]. A header announcing 0 or fewer bytes
// carries no frame; the next 4 bytes are read as a new header.

#include <cstdint>
#include <functional>

#include "platform/WinTypes.h"

class CSockFrameAssembler {
public:
    using DELIVER = std::function<void(BYTE* pFrame, int nLength)>;

    CSockFrameAssembler() = default;
    ~CSockFrameAssembler() { Reset(); }
    CSockFrameAssembler(const CSockFrameAssembler&) = delete;
    CSockFrameAssembler& operator=(const CSockFrameAssembler&) = delete;

    // One chunk may finish a frame, carry whole further frames and begin
    // another; every complete frame goes to fnDeliver in order.
    void Feed(const BYTE* pData, int nLength, const DELIVER& fnDeliver);
    // Drops a half-assembled frame.
    void Reset();

private:
    // Grows the open frame to hold nNeeded bytes, header included, never
    // beyond its announced size; false when memory ran out.
    bool Reserve(int nNeeded);

    BYTE m_header[4] = {};
    int m_nHeader = 0;         // header bytes collected
    int32_t m_nExpected = 0;   // payload length of the open frame
    int m_nReceived = 0;       // payload bytes of the open frame so far
    BYTE* m_pFrame = nullptr;  // open frame, header included; grows with its data
    int m_nCapacity = 0;       // bytes m_pFrame holds room for
    bool m_bOpen = false;      // a header was read and its payload is due
    bool m_bDropping = false;  // the open frame could not grow and is skipped
};
