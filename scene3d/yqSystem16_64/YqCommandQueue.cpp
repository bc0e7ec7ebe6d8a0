/*
 * Keeps variable-length records back to back in one flat buffer, not a ring. Push appends behind
 * the used bytes, Take advances the read offset, and compaction slides the remainder to the front.
 * The lock guards the offset, the used count and the bytes together.
 */
#include "scene3d/yqSystem16_64/YqCommandQueue.h"

#include <algorithm>
#include <cstring>

CyqCommandQueue::CyqCommandQueue() : m_buffer(kBufferSize), m_nCapacity(kBufferSize) {}

int32_t CyqCommandQueue::Length(const uint8_t* pRecord)
{
    int32_t n = 0;
    std::memcpy(&n, pRecord + 4, 4);
    return n;
}

uint16_t CyqCommandQueue::Code(const uint8_t* pRecord)
{
    uint16_t n = 0;
    std::memcpy(&n, pRecord, 2);
    return n;
}

int CyqCommandQueue::Push(uint64_t nTrailer, const void* pRecord)
{
    if (!pRecord) return -1;
    const auto* p = static_cast<const uint8_t*>(pRecord);
    const int32_t nLength = Length(p);
    if (nLength < 8 || nLength + 8 > kRecordArea) return -1;
    std::lock_guard lock(m_lock);
    if (m_nCapacity - m_nUsed < nLength + 8) return -1;
    // There is enough free space in total, but part of it may lie before the read offset. With 100
    // bytes left at the end and 500 already taken in front, a 300-byte record fits only after the
    // move.
    if (m_nRead + m_nUsed + nLength + 8 > m_nCapacity) CompactLocked();
    uint8_t* pDst = m_buffer.data() + m_nRead + m_nUsed;
    std::memcpy(pDst, p, nLength);
    // Written over whatever the caller had there, low byte first: 0x34, then 0x12.
    pDst[2] = kMarker & 0xFF;
    pDst[3] = kMarker >> 8;
    std::memcpy(pDst + nLength, &nTrailer, 8);
    m_nUsed += nLength + 8;
    return 0;
}

bool CyqCommandQueue::Take(uint8_t* pArea)
{
    std::lock_guard lock(m_lock);
    if (m_nUsed <= 0) return false;
    const uint8_t* p = m_buffer.data() + m_nRead;
    // Push admitted only lengths that fit the area.
    const int32_t cb = Length(p) + 8;
    std::memcpy(pArea, p, cb);
    m_nRead += cb;
    m_nUsed -= cb;
    // An empty queue restarts at the front, which spares the next compaction a move.
    if (m_nUsed == 0) m_nRead = 0;
    return true;
}

void CyqCommandQueue::Compact()
{
    std::lock_guard lock(m_lock);
    CompactLocked();
}

// The caller must hold m_lock; locking the mutex again here would deadlock Push.
void CyqCommandQueue::CompactLocked()
{
    if (m_nRead == 0) return;
    std::memmove(m_buffer.data(), m_buffer.data() + m_nRead, m_nUsed);
    m_nRead = 0;
}

int32_t CyqCommandQueue::GetUsed() const
{
    std::lock_guard lock(m_lock);
    return m_nUsed;
}

void CyqCommandQueue::CopyHead(uint8_t* pDst, int32_t cb) const
{
    std::lock_guard lock(m_lock);
    // When fewer than cb bytes are queued, the rest of pDst stays zero.
    std::memset(pDst, 0, cb);
    std::memcpy(pDst, m_buffer.data() + m_nRead, std::min(cb, m_nUsed));
}
