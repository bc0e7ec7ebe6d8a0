#pragma once
// DDS texture files: the header, the pixel format and the layout of the
// levels and faces, read from bytes that come from anywhere. The reader
// checks the magic, both record sizes, the sides, the mip count and every
// face and level against the bytes present before it names any of them;
// what it hands back are offsets that all lie inside the buffer. Nothing
// is allocated by the file's word: a header that claims more than the file
// holds is refused whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EQglDdsFormat {
    Dxt1,
    Dxt3,
    Dxt5,
    Bgra,        // 32-bit, red in the third byte
    Rgba,        // 32-bit, red in the first byte
    Bgr,         // 24-bit
    Rgb,
    Luminance,   // 8-bit
};

enum class EQglDdsKind { Flat, Cube, Volume };

struct CqglDdsLevel {
    int32_t nWidth, nHeight, nDepth;
    size_t nOffset;          // into the file's bytes
    size_t nSize;
};

struct CqglDdsFile {
    static constexpr int32_t kMaxSide = 16384;
    static constexpr int32_t kMaxDepth = 2048;

    EQglDdsKind nKind = EQglDdsKind::Flat;
    EQglDdsFormat nFormat = EQglDdsFormat::Bgra;
    int32_t nWidth = 0, nHeight = 0, nDepth = 1;
    int32_t nMipCount = 1;
    // Faces in the order +x, -x, +y, -y, +z, -z (one for a flat image or a
    // volume), each with its levels, largest first.
    std::vector<std::vector<CqglDdsLevel>> faces;

    bool IsCompressed() const { return nFormat <= EQglDdsFormat::Dxt5; }
};

// false, with the reason in *pstrError, when the bytes are not a DDS file
// this reader takes (cube maps must hold all six faces).
bool QglParseDds(const uint8_t* pData, size_t cbData, CqglDdsFile* pFile, std::string* pstrError);
