#include "system/net/SockFrame.h"

#include <algorithm>
#include <chrono>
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
    if (nLength > 0) m_nProgressMs.store(KwFrameClockMs());
    int i = 0;
    while (i < nLength) {
        if (m_bEvicted.load()) {
            // Another stream took this one's room: it ends as one refused
            // at the bound does.
            m_nRefused = int64_t(m_nExpected) + 4;
            m_bRefused = m_bOverBudget = true;
            Release(true);
            return false;
        }
        if (!m_bOpen) {
            // Read afresh: a receiver may have held this thread up since
            // the chunk came, which is no time of the peer's.
            if (m_nHeader == 0) m_nStartMs = KwFrameClockMs();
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
            if (!pFrame) {
                // Its sender waits for an answer all the same.
                if (m_fnLost) m_fnLost(nFrame);
                continue;
            }
            if (fnDeliver) fnDeliver(pFrame, nFrame);
            else delete[] pFrame;
            if (i < nLength) m_nProgressMs.store(KwFrameClockMs());
        }
    }
    return true;
}

CSockFrameAssembler::EGrow CSockFrameAssembler::Reserve(int nNeeded)
{
    if (m_bDropping) return EGrow::kNoMemory;
    if (nNeeded <= m_nCapacity) return EGrow::kDone;
    const int64_t nTotal = static_cast<int64_t>(m_nExpected) + 4;
    // Pages are taken only as they are written: a mapped frame starts at
    // its own part, which the budget does not count.
    const int64_t nLeast = nTotal > kHeapBytes ? CSockFrameBudget::kOwnBytes : nNeeded;
    const int nCapacity = static_cast<int>(
        std::min<int64_t>(nTotal, std::max({int64_t(nNeeded), nLeast, 2 * int64_t(m_nCapacity)})));
    const int64_t nCharge = std::max<int64_t>(0, int64_t(nCapacity) - CSockFrameBudget::kOwnBytes);
    if (m_pBudget != nullptr && m_pBudget->nMax > 0 && nCharge > m_nCharged.load()) {
        if (!m_pBudget->Charge(*this, nCharge - m_nCharged.load())) return EGrow::kOverBudget;
        m_nCharged.store(nCharge);
        if (!m_bEntered && m_fnEvict) m_pBudget->Enter(*this);
    }
    // A frame announced above the heap's part is in pages from its first
    // byte: its growth through the heap's sizes would leave them behind in
    // the allocator of each connection's thread, and the pages go back to
    // the system whole when the connection ends half-way.
    if (nTotal > kHeapBytes) {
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
    if (m_pBudget != nullptr) {
        if (m_bEntered) m_pBudget->Leave(*this);
        if (const int64_t n = m_nCharged.exchange(0); n > 0) m_pBudget->Give(n);
    }
}

void CSockFrameAssembler::Reset()
{
    Release(true);
    m_bOverBudget = false;
    m_bEvicted = false;
    m_bOpen = m_bDropping = false;
    m_nHeader = 0;
    m_nExpected = m_nReceived = 0;
    m_nRefused = 0;
    m_bRefused = false;
}

int64_t KwFrameClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CSockFrameBudget::TryCharge(int64_t nBytes)
{
    int64_t nWas = nHeld.load();
    do {
        if (nWas + nBytes > nMax) return false;
    } while (!nHeld.compare_exchange_weak(nWas, nWas + nBytes));
    return true;
}

void CSockFrameBudget::Give(int64_t nBytes)
{
    nHeld.fetch_sub(nBytes);
    // The lock orders this with a waiter between its test and its wait.
    { std::lock_guard lock(m_mutex); }
    m_room.notify_all();
}

void CSockFrameBudget::Enter(CSockFrameAssembler& stream)
{
    std::lock_guard lock(m_mutex);
    m_open.push_back(&stream);
    stream.m_bEntered = true;
}

void CSockFrameBudget::Leave(CSockFrameAssembler& stream)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_open, &stream);
    stream.m_bEntered = false;
}

bool CSockFrameBudget::Charge(CSockFrameAssembler& stream, int64_t nBytes)
{
    if (TryCharge(nBytes)) return true;
    std::unique_lock lock(m_mutex);
    if (stream.m_bEvicted.load()) return false;
    // Frames already ended give their room back soon; only the rest of
    // the shortfall takes more.
    int64_t nShort = nBytes - (nMax - nHeld.load());
    // Their times and charges move while this runs: ordered by a copy.
    struct SCandidate {
        int64_t nProgressMs;
        int64_t nCharged;
        CSockFrameAssembler* pStream;
    };
    std::vector<SCandidate> candidates;
    for (CSockFrameAssembler* p : m_open) {
        if (p == &stream) continue;
        if (p->m_bEvicted.load()) nShort -= p->m_nCharged.load();
        else candidates.push_back({p->m_nProgressMs.load(), p->m_nCharged.load(), p});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const SCandidate& a, const SCandidate& b) { return a.nProgressMs < b.nProgressMs; });
    size_t nTaken = 0;
    int64_t nFreed = 0;
    while (nFreed < nShort && nTaken < candidates.size()) nFreed += candidates[nTaken++].nCharged;
    // Ending frames that cannot make the room would only lose them.
    if (nFreed < nShort) return false;
    for (size_t k = 0; k < nTaken; ++k) {
        candidates[k].pStream->m_bEvicted = true;
        candidates[k].pStream->m_fnEvict();
    }
    m_room.notify_all();
    bool bCharged = false;
    m_room.wait_for(lock, std::chrono::milliseconds(m_nEvictWaitMs), [&] {
        if (stream.m_bEvicted.load()) return true;
        return bCharged = TryCharge(nBytes);
    });
    return bCharged;
}
