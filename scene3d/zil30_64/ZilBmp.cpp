// BMP files: the core, info, V4 and V5 headers; 1, 4, 8, 16, 24 and 32
// bits; run-length 4 and 8; bit fields; top-down rows. The headers, the
// colour table and the pixel data must lie inside the file, and the data
// must hold every row of an uncompressed picture (a run-length picture at
// least what its best packets could cover) before the picture is sized.
// An index past the colour table gives black; pixels that run-length data
// skips stay opaque black. Alpha is 255 unless a V4 or V5 header names an
// alpha mask.
#include "scene3d/zil30_64/ZilReaders.h"

#include <algorithm>
#include <bit>

namespace zil {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// A delta escape of four bytes skips up to 255 x 255 pixels.
constexpr uint64_t kRlePixelsPerByte = 1 << 14;

// A channel mask turned into a shift and an 8-bit scale.
struct CMask {
    uint32_t nMask = 0;
    int nShift = 0;
    uint32_t nMax = 0;
    CMask() = default;
    explicit CMask(uint32_t m) : nMask(m)
    {
        if (!m) return;
        nShift = std::countr_zero(m);
        nMax = m >> nShift;
    }
    uint8_t Get(uint32_t v, uint8_t empty) const
    {
        if (!nMask) return empty;
        const uint64_t c = (v & nMask) >> nShift;
        return static_cast<uint8_t>((c * 255 + nMax / 2) / nMax);
    }
};

struct CBmp {
    explicit CBmp(const Bytes& d) : data(d) {}
    const Bytes& data;
    int32_t w = 0, h = 0;
    bool bTopDown = false;
    int nBits = 0;
    uint32_t nCompression = kRgb;
    const uint8_t* pTable = nullptr;
    size_t nColours = 0;
    size_t cbEntry = 4;
    CMask r, g, b, a;
    uint8_t* pOut = nullptr;

    void Put(int32_t x, int32_t yStored, uint8_t cb, uint8_t cg, uint8_t cr, uint8_t ca)
    {
        const int32_t y = bTopDown ? yStored : h - 1 - yStored;
        uint8_t* p = pOut + (static_cast<size_t>(y) * w + x) * 4;
        p[0] = cb, p[1] = cg, p[2] = cr, p[3] = ca;
    }
    void PutIndex(int32_t x, int32_t y, unsigned i)
    {
        if (i >= nColours) return Put(x, y, 0, 0, 0, 255);
        const uint8_t* e = pTable + i * cbEntry;
        Put(x, y, e[0], e[1], e[2], 255);
    }
    void Rows(const uint8_t* pData);
    void RunLength(const uint8_t* pData, size_t cb);
};

void CBmp::Rows(const uint8_t* pData)
{
    const size_t cbStride = (static_cast<size_t>(w) * nBits + 31) / 32 * 4;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = pData + y * cbStride;
        for (int32_t x = 0; x < w; ++x) {
            switch (nBits) {
            case 1: PutIndex(x, y, (p[x / 8] >> (7 - x % 8)) & 1); break;
            case 2: PutIndex(x, y, (p[x / 4] >> (6 - 2 * (x % 4))) & 3); break;
            case 4: PutIndex(x, y, x % 2 ? p[x / 2] & 0x0F : p[x / 2] >> 4); break;
            case 8: PutIndex(x, y, p[x]); break;
            case 16: {
                const uint32_t v = Le16(p + x * 2);
                Put(x, y, b.Get(v, 0), g.Get(v, 0), r.Get(v, 0), a.Get(v, 255));
                break;
            }
            case 24: Put(x, y, p[x * 3], p[x * 3 + 1], p[x * 3 + 2], 255); break;
            case 32: {
                const uint32_t v = Le32(p + x * 4);
                Put(x, y, b.Get(v, 0), g.Get(v, 0), r.Get(v, 0), a.Get(v, 255));
                break;
            }
            }
        }
    }
}

void CBmp::RunLength(const uint8_t* p, size_t cb)
{
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) Put(x, y, 0, 0, 0, 255);
    const bool b4 = nCompression == kRle4;
    int32_t x = 0, y = 0;
    size_t n = 0;
    auto put = [&](unsigned i) {
        if (x < w && y < h) PutIndex(x, y, i);
        ++x;
    };
    while (n + 2 <= cb && y < h) {
        const uint8_t nCount = p[n], v = p[n + 1];
        n += 2;
        if (nCount) {
            for (int i = 0; i < nCount; ++i) put(b4 ? (i % 2 ? v & 0x0F : v >> 4) : v);
            continue;
        }
        if (v == 0) {
            x = 0, ++y;
        } else if (v == 1) {
            return;
        } else if (v == 2) {
            if (n + 2 > cb) return;
            x += p[n], y += p[n + 1];
            n += 2;
        } else {
            const size_t cbRun = b4 ? (v + 1) / 2 : v;
            if (cbRun > cb - n) return;
            for (int i = 0; i < v; ++i) put(b4 ? (i % 2 ? p[n + i / 2] & 0x0F : p[n + i / 2] >> 4) : p[n + i]);
            n += (cbRun + 1) & ~size_t{1};
        }
    }
}

} // namespace

int DecodeBmp(const Bytes& data, CBgraTarget& target)
{
    if (data.size() < 18) return -1;
    const uint8_t* d = data.data();
    const uint32_t nOffBits = Le32(d + 10);
    const uint32_t cbHeader = Le32(d + 14);
    if (cbHeader != 12 && cbHeader < 40) return -1;
    if (cbHeader > data.size() - 14) return -1;
    CBmp bmp(data);
    const uint8_t* hd = d + 14;
    uint32_t nUsed = 0;
    size_t nMasks = 0;
    if (cbHeader == 12) {
        bmp.w = Le16(hd + 4), bmp.h = static_cast<int16_t>(Le16(hd + 6));
        bmp.nBits = Le16(hd + 10);
        bmp.cbEntry = 3;
    } else {
        bmp.w = static_cast<int32_t>(Le32(hd + 4)), bmp.h = static_cast<int32_t>(Le32(hd + 8));
        bmp.nBits = Le16(hd + 14);
        bmp.nCompression = Le32(hd + 16);
        nUsed = Le32(hd + 32);
    }
    if (bmp.h < 0) {
        if (bmp.h == INT32_MIN) return -1;
        bmp.bTopDown = true;
        bmp.h = -bmp.h;
    }
    if (bmp.w <= 0 || bmp.h <= 0) return -1;
    const uint32_t c = bmp.nCompression;
    const int n = bmp.nBits;
    const bool bIndexed = n == 1 || n == 2 || n == 4 || n == 8;
    if (!(c == kRgb && (bIndexed || n == 16 || n == 24 || n == 32)) && !(c == kRle8 && n == 8) &&
        !(c == kRle4 && n == 4) && !((c == kBitFields || c == kAlphaBitFields) && (n == 16 || n == 32)))
        return -1;
    if ((c == kRle8 || c == kRle4) && bmp.bTopDown) return -1;
    // Masks: in the header from V2 on, else after a 40-byte header.
    uint32_t masks[4] = {};
    const bool bFields = c == kBitFields || c == kAlphaBitFields;
    if (bFields && cbHeader == 40) nMasks = c == kAlphaBitFields ? 4 : 3;
    const uint8_t* pMasks = cbHeader >= 52 ? hd + 40 : hd + cbHeader;
    const size_t nMaskWords = cbHeader >= 56 ? 4 : cbHeader >= 52 ? 3 : nMasks;
    if (size_t(pMasks - d) + nMaskWords * 4 > data.size()) return -1;
    for (size_t i = 0; i < nMaskWords; ++i) masks[i] = Le32(pMasks + i * 4);
    if (!bFields) {
        masks[0] = n == 16 ? 0x7C00 : 0xFF0000;
        masks[1] = n == 16 ? 0x03E0 : 0xFF00;
        masks[2] = n == 16 ? 0x001F : 0xFF;
    }
    // Only a V4 or V5 header (or the alpha bit-field code) makes alpha.
    if (!(cbHeader >= 108 || c == kAlphaBitFields)) masks[3] = 0;
    bmp.r = CMask(masks[0]), bmp.g = CMask(masks[1]), bmp.b = CMask(masks[2]), bmp.a = CMask(masks[3]);
    if (bIndexed) {
        const size_t nMax = size_t{1} << n;
        bmp.nColours = nUsed && nUsed < nMax ? nUsed : nMax;
        const size_t nTable = 14 + cbHeader + nMasks * 4;
        // The table ends where the pixels begin.
        const size_t nEnd = std::min<size_t>(nOffBits, data.size());
        const size_t nFit = nTable < nEnd ? (nEnd - nTable) / bmp.cbEntry : 0;
        if (nFit < bmp.nColours) {
            if (nFit == 0) return -1;
            bmp.nColours = nFit;
        }
        bmp.pTable = d + nTable;
    }
    if (nOffBits >= data.size()) return -1;
    const size_t cbData = data.size() - nOffBits;
    const uint64_t nPixels = uint64_t(bmp.w) * uint64_t(bmp.h);
    if (c == kRle8 || c == kRle4) {
        if (!PixelsFitData(nPixels, cbData, kRlePixelsPerByte)) return -1;
    } else if ((uint64_t(bmp.w) * n + 31) / 32 * 4 * uint64_t(bmp.h) > cbData) {
        return -1;
    }
    bmp.pOut = target.Begin(bmp.w, bmp.h);
    if (!bmp.pOut) return -1;
    if (c == kRle8 || c == kRle4) bmp.RunLength(d + nOffBits, cbData);
    else bmp.Rows(d + nOffBits);
    return 0;
}

} // namespace zil
