#include "system/net/SockFrame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Allocator.h"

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
        const EGrow eGrow = Reserve(4 + m_nReceived + nTake);
        if (eGrow == EGrow::kOverBudget) {
            // The streams together hold too much: this one, whose bytes
            // would take them past the bound, ends.
            m_nRefused = int64_t(m_nExpected) + 4;
            m_bRefused = m_bOverBudget = true;
            Release(true);
            return false;
        }
        if (eGrow == EGrow::kNoMemory) {
            // Out of memory: the frame is dropped, and the rest of its
            // bytes with it, so the stream stays in step.
            m_bDropping = true;
        }
        if (!m_bDropping) std::memcpy(m_pFrame + 4 + m_nReceived, pData + i, static_cast<size_t>(nTake));
        m_nReceived += nTake;
        i += nTake;
        if (m_nReceived == m_nExpected) {
            BYTE* pFrame = m_bDropping ? nullptr : TakeFrame();
            const int nFrame = m_nExpected + 4;
            // A delivered frame is the receiver's: it no longer counts.
            Release(true);
            m_bOpen = m_bDropping = false;
            m_nExpected = m_nReceived = 0;
            if (!pFrame) continue;
            if (fnDeliver) fnDeliver(pFrame, nFrame);
            else delete[] pFrame;
        }
    }
    return true;
}

CSockFrameAssembler::EGrow CSockFrameAssembler::Reserve(int nNeeded)
{
    if (m_bDropping) return EGrow::kNoMemory;
    if (nNeeded <= m_nCapacity) return EGrow::kDone;
    const int64_t nTotal = static_cast<int64_t>(m_nExpected) + 4;
    const int nCapacity = static_cast<int>(std::min<int64_t>(nTotal, std::max<int64_t>(nNeeded, 2 * int64_t(m_nCapacity))));
    const int64_t nCharge = std::max<int64_t>(0, int64_t(nCapacity) - CSockFrameBudget::kOwnBytes);
    if (m_pBudget != nullptr && m_pBudget->nMax > 0 && nCharge > m_nCharged) {
        const int64_t nMore = nCharge - m_nCharged;
        if (m_pBudget->nHeld.fetch_add(nMore) + nMore > m_pBudget->nMax) {
            m_pBudget->nHeld.fetch_sub(nMore);
            return EGrow::kOverBudget;
        }
        m_nCharged = nCharge;
    }
    if (nCapacity > kHeapBytes) {
        // Large: pages of its own, so that the growth leaves nothing
        // behind in the allocator and the frame goes back to the system
        // whole when the connection ends half-way.
        BYTE* pGrown = nullptr;
        if (m_bMapped) {
            pGrown = static_cast<BYTE*>(KwRemapPages(m_pFrame, size_t(m_nCapacity), size_t(nCapacity)));
        } else if ((pGrown = static_cast<BYTE*>(KwMapPages(size_t(nCapacity)))) != nullptr) {
            if (m_pFrame) std::memcpy(pGrown, m_pFrame, static_cast<size_t>(4 + m_nReceived));
            else std::memcpy(pGrown, m_header, 4);
            delete[] m_pFrame;
        }
        if (!pGrown) return EGrow::kNoMemory;
        m_pFrame = pGrown;
        m_bMapped = true;
    } else {
        BYTE* pGrown = new (std::nothrow) BYTE[static_cast<size_t>(nCapacity)];
        if (!pGrown) return EGrow::kNoMemory;
        if (m_pFrame) std::memcpy(pGrown, m_pFrame, static_cast<size_t>(4 + m_nReceived));
        else std::memcpy(pGrown, m_header, 4);
        delete[] m_pFrame;
        m_pFrame = pGrown;
    }
    m_nCapacity = nCapacity;
    return EGrow::kDone;
}

BYTE* CSockFrameAssembler::TakeFrame()
{
    if (!m_bMapped) {
        BYTE* p = m_pFrame;
        m_pFrame = nullptr;
        return p;
    }
    // The receiver frees what it gets with delete[].
    BYTE* p = new (std::nothrow) BYTE[static_cast<size_t>(m_nExpected) + 4];
    if (p) std::memcpy(p, m_pFrame, static_cast<size_t>(m_nExpected) + 4);
    return p;
}

void CSockFrameAssembler::Release(bool bFree)
{
    if (m_bMapped) KwUnmapPages(m_pFrame, size_t(m_nCapacity));
    else if (bFree) delete[] m_pFrame;
    m_pFrame = nullptr;
    m_bMapped = false;
    m_nCapacity = 0;
    if (m_pBudget != nullptr && m_nCharged > 0) m_pBudget->nHeld.fetch_sub(m_nCharged);
    m_nCharged = 0;
}

void CSockFrameAssembler::Reset()
{
    Release(true);
    m_bOverBudget = false;
    m_bOpen = m_bDropping = false;
    m_nHeader = 0;
    m_nExpected = m_nReceived = 0;
    m_nRefused = 0;
    m_bRefused = false;
}
