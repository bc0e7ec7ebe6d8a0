// Targa files, read whole. The 18-byte header is trusted for the picture's
// size only after the bytes after it could hold that many pixels at the
// best run-length ratio (128 pixels a packet). Every later read is bounded
// by the file: data that ends early stops the decoding and leaves the rest
// of the pixels 0, as a run-length stream that ends early does. A colour
// map that the file does not hold fails the read.
#include "scene3d/zil30_64/ZilReaders.h"

namespace zil {

namespace {

enum class EPixel { Grey, Bgr, Bgra, Index };

struct CTargaDecoder {
    ZilImage* pImage;
    const Bytes& data;
    size_t nMap;          // the colour map's first byte
    size_t cbEntry;       // its entries' spacing
    bool bTop;
    int64_t nPixels;
    int64_t nDone = 0;

    uint8_t ByteAt(size_t n) const { return n < data.size() ? data[n] : 0; }

    void Put(EPixel e, const uint8_t* p)
    {
        const int32_t w = pImage->width;
        const int32_t row = static_cast<int32_t>(nDone / w);
        const int32_t x = static_cast<int32_t>(nDone % w);
        const int32_t y = bTop ? row : pImage->height - 1 - row;
        ++nDone;
        switch (e) {
        case EPixel::Grey: zilSetPixel(pImage, x, y, p[0], p[0], p[0], 255); break;
        case EPixel::Bgr: zilSetPixel(pImage, x, y, p[2], p[1], p[0], 255); break;
        case EPixel::Bgra: zilSetPixel(pImage, x, y, p[2], p[1], p[0], p[3]); break;
        case EPixel::Index: {
            // An index past a short map reads on into the file, as the
            // map's own bytes are read: bounded by the file, never past it.
            const size_t n = nMap + p[0] * cbEntry;
            zilSetPixel(pImage, x, y, ByteAt(n + 2), ByteAt(n + 1), ByteAt(n), 255);
            break;
        }
        }
    }

    void Raw(EPixel e, size_t cbElement, size_t nPos)
    {
        for (; nDone < nPixels && data.size() - nPos >= cbElement; nPos += cbElement) Put(e, &data[nPos]);
    }

    void RunLength(EPixel e, size_t cbElement, size_t nPos)
    {
        while (nDone < nPixels && nPos < data.size()) {
            const uint8_t h = data[nPos++];
            const int nCount = (h & 0x7F) + 1;
            if (h & 0x80) {
                if (data.size() - nPos < cbElement) return;
                for (int i = 0; i < nCount && nDone < nPixels; ++i) Put(e, &data[nPos]);
                nPos += cbElement;
            } else {
                for (int i = 0; i < nCount && nDone < nPixels; ++i, nPos += cbElement) {
                    if (data.size() - nPos < cbElement) return;
                    Put(e, &data[nPos]);
                }
            }
        }
    }
};

uint16_t Le16(const Bytes& d, size_t n) { return static_cast<uint16_t>(d[n] | (d[n + 1] << 8)); }

} // namespace

int ReadTarga(ZilImage* pImage, const Bytes& data, int format)
{
    if (data.size() < 18) return -1;
    const int nType = data[2];
    const int nDepth = data[16];
    const int32_t w = Le16(data, 12), h = Le16(data, 14);
    const size_t nData = std::min(data.size(), size_t{18} + data[0]);
    if (!PixelsFitData(uint64_t(w) * uint64_t(h), data.size() - nData, 128)) return -1;
    if (SizeImage(pImage, w, h, format) != 0) return -1;
    CTargaDecoder dec {pImage, data, nData, 3, (data[17] & 0x20) != 0, int64_t{w} * h};
    if (nType == 1) {
        if (nDepth != 8) return 0;
        if (data.size() - nData < 768) return -1;
        dec.Raw(EPixel::Index, 1, nData + 768);
    } else if (nType == 9) {
        if (nDepth != 8) return 0;
        const size_t nEntries = data[5] ? data[5] : 256;
        dec.cbEntry = data[7] < 8 ? 3 : data[7] / 8;
        if ((data.size() - nData) / dec.cbEntry < nEntries) return -1;
        dec.RunLength(EPixel::Index, 1, nData + nEntries * dec.cbEntry);
    } else if (nType == 3) {
        if (nDepth == 8) dec.Raw(EPixel::Grey, 1, nData);
    } else if (nType == 2) {
        if (nDepth == 32) dec.Raw(EPixel::Bgra, 4, nData);
        else if (nDepth == 24) dec.Raw(EPixel::Bgr, 3, nData);
    } else if (nDepth == 8) {
        dec.RunLength(EPixel::Grey, 1, nData);
    } else if (nDepth == 24) {
        dec.RunLength(EPixel::Bgr, 3, nData);
    } else if (nDepth == 32) {
        dec.RunLength(EPixel::Bgra, 4, nData);
    }
    return 0;
}

} // namespace zil
