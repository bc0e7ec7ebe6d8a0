#pragma once
// Byte-level helpers shared by the library's own image codecs: reading the
// rest of an open file into memory, writing a block in pieces, and the
// fixed-endian number forms of the file formats. The file calls raise
// CFileException* as CFile does; the codecs catch them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CFile;
class CKWFrameBuffer;
class CString;

namespace kw {

// Reads from the current position to the end of the file in pieces of
// cbPiece bytes, yielding the processor after a piece once the transfer
// has held it for a while. The vector holds what actually arrived.
void ReadRestOfFile(CFile* pFile, std::vector<BYTE>& data, UINT cbPiece);

// Writes the block in pieces of cbPiece bytes, yielding as the reader does.
void WriteInPieces(CFile* pFile, const BYTE* pData, size_t cbData, UINT cbPiece);

// Opens a file for a codec's reader; returns CFileException::none or the
// cause of the failed open.
int OpenImageForRead(CFile& file, const char16_t* pszPath, UINT nShareFlags);

// Writes the frame buffer as a 24-bit BMP file with bottom-up rows (the key
// is not written), built whole in memory so that a failed write never
// leaves an old file cut short. Returns CFileException::none or a cause;
// genericException when the frame buffer is empty or cannot be converted.
int WriteBmpFile(const char16_t* pszPath, CKWFrameBuffer* pFb);

// Decodes PackBits: a flag byte n, then n + 1 literal units (n >= 0) or one
// unit repeated 1 - n times (n < 0; -128 is no packet), each unit nUnit
// bytes, until cbDst bytes are out. A packet that announces more than the
// output still lacks gives what fits when bClip; otherwise it fails, as
// does a source that ends first. Returns whether cbDst bytes came out.
bool UnpackBits(const BYTE* pSrc, size_t cbSrc, BYTE* pDst, size_t cbDst, size_t nUnit, bool bClip);

// Replaces the file with the bytes through a temporary file and a rename,
// so readers never see a partly written picture. Returns
// CFileException::none or the cause of the failure.
int WriteImageFile(const char16_t* pszPath, const std::vector<BYTE>& bytes);

// The largest picture any reader decodes: a frame buffer's 2 GiB block at
// four bytes a pixel.
constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 29;

// The fewest coded bytes that can hold nUnits decoded units (pixels or
// bytes, as the format counts them) when the format's best compression
// gives at most nUnitsPerPacket units for every cbPacket bytes.
constexpr uint64_t LeastCodedBytes(uint64_t nUnits, uint64_t nUnitsPerPacket, uint64_t cbPacket)
{
    return (nUnits + nUnitsPerPacket - 1) / nUnitsPerPacket * cbPacket;
}

// The check every reader makes on a header before it allocates: the
// picture has a size, stays within the picture limit, and the cbData bytes
// the file still holds are at least the cbLeast bytes that the format
// needs for it at its best compression. cbLeast is computed by the caller
// from a size this function has not yet bounded, so it is taken only
// after the size passed.
template <typename LeastBytes>
bool PictureFitsData(int64_t nWidth, int64_t nHeight, uint64_t cbData, LeastBytes cbLeast)
{
    if (nWidth < 1 || nHeight < 1 || static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight) > kMaxPicturePixels)
        return false;
    return cbLeast(static_cast<uint64_t>(nWidth), static_cast<uint64_t>(nHeight)) <= cbData;
}

inline WORD GetBe16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
inline DWORD GetBe32(const BYTE* p)
{
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}
inline WORD GetLe16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline DWORD GetLe32(const BYTE* p)
{
    return p[0] | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}
inline void PutBe16(std::vector<BYTE>& out, WORD w)
{
    out.push_back(static_cast<BYTE>(w >> 8));
    out.push_back(static_cast<BYTE>(w));
}
inline void PutBe32(std::vector<BYTE>& out, DWORD d)
{
    PutBe16(out, static_cast<WORD>(d >> 16));
    PutBe16(out, static_cast<WORD>(d));
}
inline void PutLe16(BYTE* p, WORD w)
{
    p[0] = static_cast<BYTE>(w);
    p[1] = static_cast<BYTE>(w >> 8);
}
inline void PutLe32(BYTE* p, DWORD d)
{
    PutLe16(p, static_cast<WORD>(d));
    PutLe16(p + 2, static_cast<WORD>(d >> 16));
}

// The 14-byte BMP file header for an information header (with its colour
// table) of cbHeader bytes followed by cbImage bytes of image.
inline void MakeBmpFileHeader(BYTE* p, DWORD cbHeader, DWORD cbImage)
{
    PutLe16(p, 0x4D42);     // "BM"
    PutLe32(p + 2, 14 + cbHeader + cbImage);
    PutLe32(p + 6, 0);
    PutLe32(p + 10, 14 + cbHeader);
}

} // namespace kw
