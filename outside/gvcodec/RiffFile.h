#pragma once
// RIFF chunks over a CFile: descending into chunks by id, form or list
// type, ascending out of them, and creating them with their sizes filled
// in on the way out (and the pad byte after an odd length). Positions are
// 64-bit; a chunk's own size is the format's 32 bits.
//
// Reading trusts nothing of the file: a chunk is found only when its
// header and its whole data lie inside its parent (or the file, for a
// top-level chunk); a chunk that runs past either ends the search as a
// missing chunk does. A form or list that runs past is cut to the bytes
// present, so that the whole chunks of a truncated file stay readable. No
// caller sees a size larger than the bytes present.

#include <cstdint>

class CFile;

// The 32-bit value whose bytes, lowest first, are the four characters.
constexpr uint32_t RiffFourCC(const char (&sz)[5])
{
    return uint32_t(uint8_t(sz[0])) | uint32_t(uint8_t(sz[1])) << 8 | uint32_t(uint8_t(sz[2])) << 16 |
           uint32_t(uint8_t(sz[3])) << 24;
}

struct CRiffChunk {
    uint32_t ckid = 0;
    uint32_t cksize = 0;
    uint32_t fccType = 0;      // forms and lists only
    uint64_t dwDataOffset = 0; // just after the size field
    bool bCreated = false;     // made by CreateChunk: its size is fixed on ascending
};

class CRiffFile {
public:
    enum : uint32_t { findAny = 0, findChunk = 1, findRiff = 2, findList = 4, createRiff = 2, createList = 4 };

    // The file stays the caller's; every failure of it becomes a false
    // result here.
    explicit CRiffFile(CFile& file) : m_file(file) {}

    // From the current position, the next chunk inside pParent (the file
    // when null) with ck.ckid (findChunk), a "RIFF" form or "LIST" of type
    // ck.fccType (findRiff, findList), or any chunk (findAny). Chunks that
    // do not match are passed over. Leaves the position at the chunk's
    // data (after the type of a form or list).
    bool Descend(CRiffChunk& ck, const CRiffChunk* pParent, uint32_t nFlags);
    // Reading: moves past the chunk and its pad byte. Created chunks: the
    // pad byte is written after an odd length and the size field is set.
    bool Ascend(CRiffChunk& ck);
    // Writes the header of ck.ckid ("RIFF" or "LIST" with ck.fccType for
    // createRiff and createList) with the size ck.cksize.
    bool CreateChunk(CRiffChunk& ck, uint32_t nFlags);

    bool Write(const void* pData, uint32_t cb);
    // Bytes read; fewer at the end of the file, 0 on failure.
    uint32_t Read(void* pData, uint32_t cb);
    bool Seek(uint64_t nPosition);
    // UINT64_MAX when the file cannot tell.
    uint64_t GetPosition();
    bool Flush();

private:
    bool ReadExact(void* pData, uint32_t cb) { return Read(pData, cb) == cb; }
    CFile& m_file;
};

// What every wave reader takes from a WAVE form: the first bytes of its
// "fmt " record (at most 40, zeroed past what the chunk holds; cbFmt says
// how many were read) and its "data" chunk, the position left at the
// data. False when the form, either chunk or the record cannot be read.
struct KW_RIFF_WAVE {
    uint8_t fmt[40] = {};
    uint32_t cbFmt = 0;
    CRiffChunk ckData;
};
bool RiffFindWave(CRiffFile& riff, KW_RIFF_WAVE& wave);
