#pragma once
// The 3D server's command queue: callers on any thread push command
// records, the rendering thread takes them one at a time.
//
// A record is {code (uint16), marker 0x1234 (uint16), L (int32, the body
// with its 8-byte header), arguments}, followed in the buffer by an 8-byte
// trailer, so it costs L + 8 bytes. Push refuses a record when L is below
// the header, when it would not fit in what is free, or when L + 8 is
// larger than the taker's 2048-byte record area; a refused record is lost
// and nothing is written. The rendering thread takes from a read offset
// and compacts the buffer once per batch, so a batch costs one move rather
// than one per record; the bytes in use drop with every take as callers
// see them.

#include <cstdint>
#include <mutex>
#include <vector>

class CyqCommandQueue {
public:
    static constexpr int32_t kBufferSize = 2 * 1024 * 1024;
    static constexpr int32_t kRecordArea = 2048;
    static constexpr uint16_t kMarker = 0x1234;

    CyqCommandQueue();
    CyqCommandQueue(const CyqCommandQueue&) = delete;
    CyqCommandQueue& operator=(const CyqCommandQueue&) = delete;

    // pRecord holds at least its own length field's L bytes; the marker is
    // set by the queue. 0, or -1 when refused.
    int Push(uint64_t nTrailer, const void* pRecord);
    // Copies the oldest record (L + 8 bytes) into pArea (kRecordArea
    // bytes); false when the queue is empty.
    bool Take(uint8_t* pArea);
    // Moves what is left to the front; the taker calls it after a batch.
    void Compact();

    int32_t GetCapacity() const { return m_nCapacity; }
    int32_t GetUsed() const;
    // The first cb bytes of what is queued, oldest first (for the dump).
    void CopyHead(uint8_t* pDst, int32_t cb) const;

    // The code of a taken record: its first word without the marker.
    static uint16_t Code(const uint8_t* pRecord);
    static int32_t Length(const uint8_t* pRecord);

private:
    void CompactLocked();

    std::vector<uint8_t> m_buffer;
    int32_t m_nCapacity;
    int32_t m_nUsed = 0;
    int32_t m_nRead = 0; // rendering thread's offset of the oldest record
    mutable std::mutex m_lock;
};
