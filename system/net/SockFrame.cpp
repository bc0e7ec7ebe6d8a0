#include "system/net/SockFrame.h"

#include <algorithm>
#include <cstring>
#include <new>

// The announced length is the peer's word only: the frame's buffer grows
// with the bytes that actually arrived (doubling, so a long frame costs few
// copies) and reaches the announced size only when they are all there. A
// header alone can make a connection hold no more than it carried.
bool CSockFrameAssembler::Feed(const BYTE* pData, int nLength, const DELIVER& fnDeliver)
{
    if (m_bRefused) return false;
    int i = 0;
    while (i < nLength) {
        if (!m_bOpen) {
            m_header[m_nHeader++] = pData[i++];
            if (m_nHeader < 4) continue;
            m_nHeader = 0;
            int32_t nLen = static_cast<int32_t>(static_cast<uint32_t>(m_header[0]) | (static_cast<uint32_t>(m_header[1]) << 8) |
                                                (static_cast<uint32_t>(m_header[2]) << 16) |
                                                (static_cast<uint32_t>(m_header[3]) << 24));
            // A bounded stream refuses a negative length as it refuses an
            // oversize one: its payload cannot be told from a next header,
            // and skipped it would be read as one.
            if (m_nMaxFrame != 0 && (nLen < 0 || int64_t(nLen) + 4 > m_nMaxFrame)) {
                m_nRefused = int64_t(nLen) + 4;
                m_bRefused = true;
                return false;
            }
            // Too long to report with its header in an int: no frame either.
            if (nLen <= 0 || nLen > INT32_MAX - 4) continue;
            m_bOpen = true;
            m_nExpected = nLen;
            m_nReceived = 0;
            continue;
        }
        int nTake = nLength - i;
        if (nTake > m_nExpected - m_nReceived) nTake = m_nExpected - m_nReceived;
        if (!Reserve(4 + m_nReceived + nTake)) {
            // Out of memory: the frame is dropped, and the rest of its
            // bytes with it, so the stream stays in step.
            m_bDropping = true;
        }
        if (!m_bDropping) std::memcpy(m_pFrame + 4 + m_nReceived, pData + i, static_cast<size_t>(nTake));
        m_nReceived += nTake;
        i += nTake;
        if (m_nReceived == m_nExpected) {
            BYTE* pFrame = m_bDropping ? nullptr : m_pFrame;
            const int nFrame = m_nExpected + 4;
            if (!pFrame) delete[] m_pFrame;
            m_pFrame = nullptr;
            m_nCapacity = 0;
            m_bOpen = m_bDropping = false;
            m_nExpected = m_nReceived = 0;
            if (!pFrame) continue;
            if (fnDeliver) fnDeliver(pFrame, nFrame);
            else delete[] pFrame;
        }
    }
    return true;
}

bool CSockFrameAssembler::Reserve(int nNeeded)
{
    if (m_bDropping) return false;
    if (nNeeded <= m_nCapacity) return true;
    const int64_t nTotal = static_cast<int64_t>(m_nExpected) + 4;
    const int nCapacity = static_cast<int>(std::min<int64_t>(nTotal, std::max<int64_t>(nNeeded, 2 * int64_t(m_nCapacity))));
    BYTE* pGrown = new (std::nothrow) BYTE[static_cast<size_t>(nCapacity)];
    if (!pGrown) return false;
    if (m_pFrame) std::memcpy(pGrown, m_pFrame, static_cast<size_t>(4 + m_nReceived));
    else std::memcpy(pGrown, m_header, 4);
    delete[] m_pFrame;
    m_pFrame = pGrown;
    m_nCapacity = nCapacity;
    return true;
}

void CSockFrameAssembler::Reset()
{
    delete[] m_pFrame;
    m_pFrame = nullptr;
    m_nCapacity = 0;
    m_bOpen = m_bDropping = false;
    m_nHeader = 0;
    m_nExpected = m_nReceived = 0;
    m_nRefused = 0;
    m_bRefused = false;
}
