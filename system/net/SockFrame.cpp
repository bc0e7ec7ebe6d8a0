#include "system/net/SockFrame.h"

#include <cstring>
#include <new>

void CSockFrameAssembler::Feed(const BYTE* pData, int nLength, const DELIVER& fnDeliver)
{
    int i = 0;
    while (i < nLength) {
        if (!m_pFrame) {
            m_header[m_nHeader++] = pData[i++];
            if (m_nHeader < 4) continue;
            m_nHeader = 0;
            int32_t nLen = static_cast<int32_t>(static_cast<uint32_t>(m_header[0]) | (static_cast<uint32_t>(m_header[1]) << 8) |
                                                (static_cast<uint32_t>(m_header[2]) << 16) |
                                                (static_cast<uint32_t>(m_header[3]) << 24));
            // Too long to report with its header in an int: no frame either.
            if (nLen <= 0 || nLen > INT32_MAX - 4) continue;
            m_pFrame = new (std::nothrow) BYTE[static_cast<size_t>(nLen) + 4];
            if (!m_pFrame) continue;
            std::memcpy(m_pFrame, m_header, 4);
            m_nExpected = nLen;
            m_nReceived = 0;
            continue;
        }
        int nTake = nLength - i;
        if (nTake > m_nExpected - m_nReceived) nTake = m_nExpected - m_nReceived;
        std::memcpy(m_pFrame + 4 + m_nReceived, pData + i, static_cast<size_t>(nTake));
        m_nReceived += nTake;
        i += nTake;
        if (m_nReceived == m_nExpected) {
            BYTE* pFrame = m_pFrame;
            const int nFrame = m_nExpected + 4;
            m_pFrame = nullptr;
            m_nExpected = m_nReceived = 0;
            if (fnDeliver) fnDeliver(pFrame, nFrame);
            else delete[] pFrame;
        }
    }
}

void CSockFrameAssembler::Reset()
{
    delete[] m_pFrame;
    m_pFrame = nullptr;
    m_nHeader = 0;
    m_nExpected = m_nReceived = 0;
}
