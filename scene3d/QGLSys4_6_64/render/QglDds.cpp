/*
 * Turns the bytes of a DDS file into a table of offsets and sizes, one entry for each mip level of
 * each face, without copying pixels. QglParseDds checks the header, lets PixelFormat choose the
 * format, then walks the faces in file order and asks LevelSize how many bytes each level takes.
 * The result is built in a local object and moved to the caller at the very end, so a refused file
 * leaves the caller's object as it was.
 */
#include "scene3d/QGLSys4_6_64/render/QglDds.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x20534444;              // "DDS "
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
// Four bytes of magic and the 124-byte header: the first level starts at byte 128.
constexpr size_t kHeaderEnd = 4 + 124;

// Builds the value byte by byte, lowest first, so the host's byte order and the alignment of p do
// not matter. It checks no bounds: the length test in QglParseDds has to come before the first
// call.
uint32_t Word(const uint8_t* p, size_t nOffset)
{
    return uint32_t(p[nOffset]) | uint32_t(p[nOffset + 1]) << 8 | uint32_t(p[nOffset + 2]) << 16 |
           uint32_t(p[nOffset + 3]) << 24;
}

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

bool Fail(std::string* pstrError, const char* pszWhy)
{
    if (pstrError) *pstrError = pszWhy;
    return false;
}

bool PixelFormat(const uint8_t* p, EQglDdsFormat* pFormat)
{
    // The pixel format record starts at byte 4 + 72.
    constexpr size_t o = 4 + 72;
    if (Word(p, o) != 32) return false;
    // The masks are compared as little-endian words. A red mask of 0xFF0000 therefore means red is
    // the third byte in memory, which makes the layout Bgra or Bgr.
    const uint32_t nFlags = Word(p, o + 4), nFourCC = Word(p, o + 8), nBits = Word(p, o + 12);
    const uint32_t nRed = Word(p, o + 16), nGreen = Word(p, o + 20), nBlue = Word(p, o + 24), nAlpha = Word(p, o + 28);
    if (nFlags & DDPF_FOURCC) {
        if (nFourCC == FourCC('D', 'X', 'T', '1')) *pFormat = EQglDdsFormat::Dxt1;
        else if (nFourCC == FourCC('D', 'X', 'T', '3')) *pFormat = EQglDdsFormat::Dxt3;
        else if (nFourCC == FourCC('D', 'X', 'T', '5')) *pFormat = EQglDdsFormat::Dxt5;
        else return false;
        return true;
    }
    if ((nFlags & DDPF_LUMINANCE) && nBits == 8) {
        *pFormat = EQglDdsFormat::Luminance;
        return true;
    }
    if (!(nFlags & DDPF_RGB) || nGreen != 0xFF00) return false;
    if (nBits == 32) {
        // Without alpha bits the fourth byte is padding, read as opaque by
        // nobody: the texture keeps it as stored.
        if ((nFlags & DDPF_ALPHAPIXELS) && nAlpha != 0xFF000000u) return false;
        if (nRed == 0xFF0000 && nBlue == 0xFF) *pFormat = EQglDdsFormat::Bgra;
        else if (nRed == 0xFF && nBlue == 0xFF0000) *pFormat = EQglDdsFormat::Rgba;
        else return false;
        return true;
    }
    if (nBits == 24) {
        if (nRed == 0xFF0000 && nBlue == 0xFF) *pFormat = EQglDdsFormat::Bgr;
        else if (nRed == 0xFF && nBlue == 0xFF0000) *pFormat = EQglDdsFormat::Rgb;
        else return false;
        return true;
    }
    return false;
}

// Computed in 64 bits because the largest volume let through, 16384 x 16384 x 2048 at 4 bytes, is
// 2^41 bytes and would overflow 32.
uint64_t LevelSize(EQglDdsFormat nFormat, uint64_t w, uint64_t h, uint64_t d)
{
    switch (nFormat) {
    // Blocks cover 4 x 4 texels and partial ones count whole: a 5 x 3 Dxt1 level is 2 x 1 blocks
    // of 8 bytes, 16 in all, and a 1 x 1 level still takes 8.
    case EQglDdsFormat::Dxt1: return ((w + 3) / 4) * ((h + 3) / 4) * 8 * d;
    case EQglDdsFormat::Dxt3:
    case EQglDdsFormat::Dxt5: return ((w + 3) / 4) * ((h + 3) / 4) * 16 * d;
    case EQglDdsFormat::Bgra:
    case EQglDdsFormat::Rgba: return w * h * d * 4;
    case EQglDdsFormat::Bgr:
    case EQglDdsFormat::Rgb: return w * h * d * 3;
    case EQglDdsFormat::Luminance: return w * h * d;
    }
    return 0;
}

} // namespace

bool QglParseDds(const uint8_t* p, size_t cb, CqglDdsFile* pFile, std::string* pstrError)
{
    if (!p || !pFile) return Fail(pstrError, "no data");
    if (cb < kHeaderEnd) return Fail(pstrError, "shorter than the header");
    if (Word(p, 0) != kMagic) return Fail(pstrError, "not a DDS file");
    if (Word(p, 4) != 124) return Fail(pstrError, "header size is not 124");
    const uint32_t nFlags = Word(p, 8);
    const uint32_t nHeight = Word(p, 12), nWidth = Word(p, 16);
    const uint32_t nDepthWord = Word(p, 24), nMipWord = Word(p, 28);
    const uint32_t nCaps2 = Word(p, 4 + 108);
    CqglDdsFile file;
    if (!PixelFormat(p, &file.nFormat)) return Fail(pstrError, "pixel format not supported");
    if (nWidth < 1 || nHeight < 1 || nWidth > CqglDdsFile::kMaxSide || nHeight > CqglDdsFile::kMaxSide)
        return Fail(pstrError, "size out of range");
    file.nWidth = int32_t(nWidth);
    file.nHeight = int32_t(nHeight);
    // The cube flag wins over the volume flag. A volume flag without the depth flag, or with a
    // depth of 0 or 1, leaves a flat image of depth 1.
    int nFaces = 1;
    if (nCaps2 & DDSCAPS2_CUBEMAP) {
        if ((nCaps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES)
            return Fail(pstrError, "cube map without all six faces");
        if (nWidth != nHeight) return Fail(pstrError, "cube map faces are not square");
        file.nKind = EQglDdsKind::Cube;
        nFaces = 6;
    } else if ((nCaps2 & DDSCAPS2_VOLUME) && (nFlags & DDSD_DEPTH) && nDepthWord > 1) {
        if (nDepthWord > CqglDdsFile::kMaxDepth) return Fail(pstrError, "depth out of range");
        file.nKind = EQglDdsKind::Volume;
        file.nDepth = int32_t(nDepthWord);
    }
    // A full chain ends at 1 x 1 x 1; a count past that names levels that
    // cannot exist.
    int nMaxMips = 1;
    // For 256 x 64 the loop halves 256 eight times until it reaches 1, which gives 9 levels.
    for (uint32_t n = std::max({nWidth, nHeight, uint32_t(file.nDepth)}); n > 1; n >>= 1) ++nMaxMips;
    file.nMipCount = (nFlags & DDSD_MIPMAPCOUNT) && nMipWord > 1 ? int32_t(nMipWord) : 1;
    if (file.nMipCount > nMaxMips) return Fail(pstrError, "more mip levels than the size allows");
    // Every face and level is laid out and measured against the bytes
    // present before anything is kept.
    size_t nOffset = kHeaderEnd;
    file.faces.resize(size_t(nFaces));
    for (auto& levels : file.faces) {
        uint64_t w = nWidth, h = nHeight, d = uint64_t(file.nDepth);
        for (int i = 0; i < file.nMipCount; ++i) {
            const uint64_t nSize = LevelSize(file.nFormat, w, h, d);
            // nOffset never passes cb, so the subtraction cannot wrap, while nOffset + nSize
            // could.
            if (nSize > cb - nOffset) return Fail(pstrError, "levels run past the end of the file");
            levels.push_back(CqglDdsLevel {int32_t(w), int32_t(h), int32_t(d), nOffset, size_t(nSize)});
            nOffset += size_t(nSize);
            // Sides halve rounding down and stop at 1, so 8 x 2 is followed by 4 x 1, 2 x 1 and 1
            // x 1.
            w = std::max<uint64_t>(1, w / 2);
            h = std::max<uint64_t>(1, h / 2);
            d = std::max<uint64_t>(1, d / 2);
        }
    }
    *pFile = std::move(file);
    return true;
}
