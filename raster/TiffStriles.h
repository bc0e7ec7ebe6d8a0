#pragma once
// The strip and tile check every TIFF reader makes before it sizes a
// picture; header-only, for the readers that link libtiff themselves.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>

namespace kw {

// How many bytes a codec can make of one stored byte at most; 0 where no
// bound holds (JPEG, fax codes). PackBits repeats a byte 128 times from
// two; LZW's longest string is 4096 bytes from one code of 9 bits or more;
// deflate's limit is 1032 to 1.
inline uint64_t TiffMaxExpansion(uint16_t nCompression)
{
    switch (nCompression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    default: return 0;
    }
}

// Every strip or tile must lie inside the data and, for codecs with a
// bounded expansion, hold enough bytes for what it decodes to. Checked
// before the picture is allocated: a file of a few bytes declaring a
// huge picture would otherwise cost gigabytes and seconds to refuse.
inline bool TiffStrilesPresent(TIFF* tif, uint64_t cbData, uint32_t nHeight)
{
    const bool bTiled = TIFFIsTiled(tif);
    const uint32_t nStriles = bTiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (nStriles == 0) return false;
    uint16_t nCompression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &nCompression);
    const uint64_t nRatio = TiffMaxExpansion(nCompression);
    uint32_t nRowsPerStrip = nHeight;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &nRowsPerStrip);
    if (nRowsPerStrip == 0 || nRowsPerStrip > nHeight) nRowsPerStrip = nHeight;
    const uint32_t nStripsPerPlane = (nHeight + nRowsPerStrip - 1) / nRowsPerStrip;
    for (uint32_t i = 0; i < nStriles; ++i) {
        const uint64_t nOffset = TIFFGetStrileOffset(tif, i);
        const uint64_t cbStrile = TIFFGetStrileByteCount(tif, i);
        if (cbStrile == 0 || nOffset > cbData || cbStrile > cbData - nOffset) return false;
        if (nRatio == 0) continue;
        uint64_t cbDecoded = 0;
        if (bTiled) {
            cbDecoded = TIFFTileSize64(tif);
        } else {
            const uint32_t nFirstRow = (i % nStripsPerPlane) * nRowsPerStrip;
            cbDecoded = TIFFVStripSize64(tif, std::min(nRowsPerStrip, nHeight - nFirstRow));
        }
        if (cbDecoded > cbStrile * nRatio) return false;
    }
    return true;
}

} // namespace kw
