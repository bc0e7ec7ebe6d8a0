/*
 * Walks and builds nested RIFF chunks on a CFile, with the file position as the state its methods
 * share. For reading, Descend searches forward from the current position and Ascend steps past the
 * chunk found; for writing, CreateChunk puts out a header with a provisional size that Ascend
 * later corrects. Exceptions of the file end here and become false, 0 or UINT64_MAX. RiffFindWave
 * uses the reading half to locate the format and the samples of a WAVE file.
 */
#include "outside/gvcodec/RiffFile.h"

#include <algorithm>
#include <cstring>

#include "platform/File.h"

namespace {

constexpr uint32_t kRiff = RiffFourCC("RIFF");
constexpr uint32_t kList = RiffFourCC("LIST");

void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t GetLE32(const uint8_t* p)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// Searches among the siblings from the current position to the parent's end, or the file's end
// without a parent; groups that do not match are skipped whole. After a match the position is at
// the chunk's data, or behind the type of a RIFF or LIST.
bool CRiffFile::Descend(CRiffChunk& ck, const CRiffChunk* pParent, uint32_t nFlags)
{
    uint64_t nEnd = 0;
    if (pParent) {
        nEnd = pParent->dwDataOffset + pParent->cksize;
    } else {
        try {
            nEnd = m_file.GetLength();
        } catch (CFileException* e) {
            e->Delete();
            return false;
        }
    }
    uint64_t nPos = GetPosition();
    for (;;) {
        // At least 8 bytes must remain for a header, which also keeps nEnd - nData below from
        // wrapping.
        if (nPos == UINT64_MAX || nPos > nEnd || nEnd - nPos < 8) return false;
        uint8_t header[12];
        if (!ReadExact(header, 8)) return false;
        const uint32_t ckid = GetLE32(header), cksize = GetLE32(header + 4);
        const uint64_t nData = nPos + 8;
        const bool bGroup = ckid == kRiff || ckid == kList;
        // A form or list cut short (a truncated file) keeps the chunks that
        // are whole; a chunk of data cut short is not there.
        if (cksize > nEnd - nData && !bGroup) return false;
        // The clipped size is what the caller gets, so searches inside a cut group stop at the
        // bytes present: a form claiming 5000 bytes with 1000 left is returned with 1000.
        const uint32_t cbPresent = uint32_t(std::min<uint64_t>(cksize, nEnd - nData));
        uint32_t fccType = 0;
        if (bGroup && cbPresent >= 4) {
            if (!ReadExact(header + 8, 4)) return false;
            fccType = GetLE32(header + 8);
        }
        bool bMatch = false;
        switch (nFlags) {
        case findChunk: bMatch = ckid == ck.ckid; break;
        case findRiff: bMatch = ckid == kRiff && cbPresent >= 4 && fccType == ck.fccType; break;
        case findList: bMatch = ckid == kList && cbPresent >= 4 && fccType == ck.fccType; break;
        default: bMatch = true; break;
        }
        if (bMatch) {
            ck.ckid = ckid;
            ck.cksize = cbPresent;
            ck.fccType = bGroup ? fccType : 0;
            ck.dwDataOffset = nData;
            ck.bCreated = false;
            return true;
        }
        // Data of odd length is followed by a pad byte that its size does not count. The step can
        // land one past nEnd, which the test at the top of the loop catches.
        nPos = nData + cbPresent + (cbPresent & 1);
        if (!Seek(nPos)) return false;
    }
}

// For a created chunk the current position is taken as the end of its data, so inner chunks must
// be closed first. Five bytes of data get a pad byte, the size 5 is written into the header, and
// the position returns to behind the pad. A chunk that was found is just stepped over.
bool CRiffFile::Ascend(CRiffChunk& ck)
{
    if (!ck.bCreated) return Seek(ck.dwDataOffset + ck.cksize + (ck.cksize & 1));
    const uint64_t nEnd = GetPosition();
    if (nEnd == UINT64_MAX || nEnd < ck.dwDataOffset || nEnd - ck.dwDataOffset > UINT32_MAX) return false;
    const uint32_t cksize = uint32_t(nEnd - ck.dwDataOffset);
    if (cksize & 1) {
        const uint8_t pad = 0;
        if (!Write(&pad, 1)) return false;
    }
    if (cksize != ck.cksize) {
        uint8_t size[4];
        PutLE32(size, cksize);
        if (!Seek(ck.dwDataOffset - 4) || !Write(size, 4)) return false;
        ck.cksize = cksize;
        if (!Seek(nEnd + (cksize & 1))) return false;
    }
    ck.bCreated = false;
    return true;
}

bool CRiffFile::CreateChunk(CRiffChunk& ck, uint32_t nFlags)
{
    const uint64_t nPos = GetPosition();
    if (nPos == UINT64_MAX) return false;
    uint8_t header[12];
    uint32_t cb = 8;
    if (nFlags == createRiff || nFlags == createList) {
        ck.ckid = nFlags == createRiff ? kRiff : kList;
        PutLE32(header + 8, ck.fccType);
        cb = 12;
        // The type counts as part of a group's data, so its size is never below 4; dwDataOffset
        // accordingly points at the type.
        if (ck.cksize < 4) ck.cksize = 4;
    }
    PutLE32(header, ck.ckid);
    PutLE32(header + 4, ck.cksize);
    if (!Write(header, cb)) return false;
    ck.dwDataOffset = nPos + 8;
    ck.bCreated = true;
    return true;
}

bool CRiffFile::Write(const void* pData, uint32_t cb)
{
    try {
        m_file.Write(pData, cb);
        return true;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
}

uint32_t CRiffFile::Read(void* pData, uint32_t cb)
{
    try {
        return m_file.Read(pData, cb);
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
}

bool CRiffFile::Seek(uint64_t nPosition)
{
    // A larger value would turn negative in the cast; this also refuses the UINT64_MAX that
    // GetPosition returns on failure.
    if (nPosition > uint64_t(INT64_MAX)) return false;
    try {
        return m_file.Seek(LONGLONG(nPosition), CFile::begin) == nPosition;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
}

uint64_t CRiffFile::GetPosition()
{
    try {
        return m_file.GetPosition();
    } catch (CFileException* e) {
        e->Delete();
        return UINT64_MAX;
    }
}

bool CRiffFile::Flush()
{
    try {
        m_file.Flush();
        return true;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
}

// Needs "fmt " ahead of "data", since the search only runs forward. On success the position is at
// the first sample byte and wave.ckData holds the place and size.
bool RiffFindWave(CRiffFile& riff, KW_RIFF_WAVE& wave)
{
    CRiffChunk ckRiff;
    ckRiff.fccType = RiffFourCC("WAVE");
    if (!riff.Descend(ckRiff, nullptr, CRiffFile::findRiff)) return false;
    CRiffChunk ckFmt;
    ckFmt.ckid = RiffFourCC("fmt ");
    if (!riff.Descend(ckFmt, &ckRiff, CRiffFile::findChunk)) return false;
    // The chunk already lies wholly inside the file; only its first bytes
    // are ever looked at (the fixed fields and the extensible sub-format).
    wave.cbFmt = std::min<uint32_t>(ckFmt.cksize, sizeof wave.fmt);
    // Ascend goes by the chunk's full size, so format bytes beyond those read are skipped too.
    if (riff.Read(wave.fmt, wave.cbFmt) != wave.cbFmt || !riff.Ascend(ckFmt)) return false;
    wave.ckData = CRiffChunk();
    wave.ckData.ckid = RiffFourCC("data");
    return riff.Descend(wave.ckData, &ckRiff, CRiffFile::findChunk);
}
