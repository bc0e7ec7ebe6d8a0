#pragma once
// The bounds-checked stream every PSD read goes through: big-endian reads
// that succeed only when their bytes remain. A failed read yields 0,
// clears the caller's ok flag and leaves the position where it was, so a
// truncated file can stop a parse but never read past its buffer.

#include <cstdint>

namespace zil::psd {

// A byte block copied out of the file, one byte longer than its data with
// a 0 after it; an empty or unavailable block is one byte holding 0.
struct CBlock {
    uint8_t* p;
    uint64_t cb;
};
// A fresh copy of cb bytes (null data: the empty block); false when the
// allocation failed (the block is then empty and p null).
bool MakeBlock(CBlock& block, const uint8_t* pData, uint64_t cb);
void FreeBlock(CBlock& block);

struct CStream {
    const uint8_t* p;
    uint64_t cb;
    uint64_t pos;
    int version;   // 2: section lengths are 8 bytes

    uint64_t Left() const { return pos <= cb ? cb - pos : 0; }
    uint8_t U8(bool& ok);
    uint16_t U16(bool& ok);
    uint32_t U32(bool& ok);
    uint64_t U64(bool& ok);
    int16_t I16(bool& ok) { return static_cast<int16_t>(U16(ok)); }
    int32_t I32(bool& ok) { return static_cast<int32_t>(U32(ok)); }
    double F64(bool& ok);
    // A 4-byte length, answered only when that many bytes remain after it
    // (else 0; the length itself is consumed).
    uint32_t CheckedLength(bool& ok);
    // The same with 8 bytes for version 2 documents, else 4.
    uint64_t SectionLength(bool& ok);
    // Moves on by cb bytes when they remain; else false and no move.
    bool Skip(uint64_t n);
    // Copies the next cb bytes into a block and moves past them; when fewer
    // remain the block is empty and nothing is consumed (ok cleared).
    CBlock Block(uint64_t n, bool& ok);
    // A key or class identifier: a 4-byte length and that many bytes, or
    // exactly 4 bytes when the length is 0.
    CBlock Key(bool& ok);
    // A Unicode string: a 4-byte count of UTF-16 units and 2 bytes each,
    // kept undecoded.
    CBlock Unicode(bool& ok);
};

} // namespace zil::psd
