// Device-independent bitmaps as a movie frame arrives: an info header, a
// colour table, bottom-up rows padded to four bytes. The header, the table
// and every row must lie inside the block; an index past the table gives
// black.
#include "scene3d/zil30_64/ZilReaders.h"

namespace zil {

namespace {

// The top byte turns unsigned before its shift; as an int, a value of 128 or more would run into
// the sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

} // namespace

int DibToImage(ZilImage* pImage, int format, const uint8_t* pDib, size_t cb)
{
    // Forty bytes cover the fields read below, the last of which ends at byte 36.
    if (cb < 40) return -1;
    const uint32_t cbHeader = Le32(pDib);
    const int32_t w = static_cast<int32_t>(Le32(pDib + 4)), h = static_cast<int32_t>(Le32(pDib + 8));
    const int nBits = pDib[14] | (pDib[15] << 8);
    const uint32_t nUsed = Le32(pDib + 32);
    if (cbHeader < 40 || cbHeader > cb) return -1;
    if (nBits == 16 && nUsed != 0) return -1;
    uint64_t nColours = nUsed;
    // A count of 0 stands for the full table at the indexed depths: 8 bits give 256 entries.
    if (nColours == 0 && (nBits == 1 || nBits == 4 || nBits == 8)) nColours = uint64_t{1} << nBits;
    // The header is known to fit by now, so the subtraction cannot wrap below zero.
    if (nColours > (cb - cbHeader) / 4) return -1;
    const uint8_t* pTable = pDib + cbHeader;
    const uint8_t* pRows = pTable + nColours * 4;
    if (w < 0 || h < 0) return -1;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives
    // 12 bytes.
    const uint64_t cbStride = (uint64_t(w) * nBits + 31) / 32 * 4;
    if (cbStride * uint64_t(h) > cb - cbHeader - nColours * 4) return -1;
    if (SizeImage(pImage, w, h, format) != 0) return -1;
    auto putIndex = [&](int x, int y, unsigned i) {
        if (i >= nColours) return zilSetPixel(pImage, x, y, 0, 0, 0, 255);
        const uint8_t* e = pTable + i * 4;
        zilSetPixel(pImage, x, y, e[2], e[1], e[0], 255);
    };
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* r = pRows + i * cbStride;
        const int32_t y = h - 1 - i;
        for (int32_t x = 0; x < w; ++x) {
            switch (nBits) {
            case 1: putIndex(x, y, (r[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: putIndex(x, y, x % 2 ? r[x / 2] & 0x0F : r[x / 2] >> 4); break;
            case 8: putIndex(x, y, r[x]); break;
            case 16: {
                const unsigned v = r[x * 2] | (r[x * 2 + 1] << 8);
                // Each channel arrives as five bits at the top of a byte. Adding 7 fills the low
                // bits, so 0xF8 becomes 255 and 8 becomes 15, while 0 stays black.
                auto widen = [](unsigned c) { return static_cast<uint8_t>(c ? c + 7 : 0); };
                zilSetPixel(pImage, x, y, widen((v >> 7) & 0xF8), widen((v >> 2) & 0xF8), widen((v << 3) & 0xF8), 255);
                break;
            }
            case 24: zilSetPixel(pImage, x, y, r[x * 3 + 2], r[x * 3 + 1], r[x * 3], 255); break;
            case 32: zilSetPixel(pImage, x, y, r[x * 4 + 2], r[x * 4 + 1], r[x * 4], 255); break;
            default: return 0;
            }
        }
    }
    return 0;
}

} // namespace zil
