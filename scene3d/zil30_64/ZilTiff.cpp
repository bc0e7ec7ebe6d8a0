// TIFF files through libtiff over the file's bytes; page 0 only, read with
// libtiff's RGBA reader oriented top-left, whose premultiplied colour is
// turned back into straight colour. Before the picture is sized, every
// strip or tile must lie inside the data and hold what it decodes to
// (raster/TiffStriles.h), and the picture must be one the file's bytes
// could code at 32768 pixels a byte. The writer stores 8-bit
// RGBA with unassociated alpha, uncompressed.
#include "scene3d/zil30_64/ZilReaders.h"

#include "raster/TiffStriles.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace zil {

namespace {

// Reads from the file's bytes, or writes into the output.
struct CTiffStream {
    const Bytes* pData;
    Bytes* pOut;
    uint64_t nPos = 0;
};

tmsize_t StreamRead(thandle_t h, void* pBuf, tmsize_t cb)
{
    auto* s = static_cast<CTiffStream*>(h);
    if (cb <= 0 || s->nPos >= s->pData->size()) return 0;
    const size_t n = std::min<uint64_t>(static_cast<uint64_t>(cb), s->pData->size() - s->nPos);
    std::memcpy(pBuf, s->pData->data() + s->nPos, n);
    s->nPos += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t StreamWrite(thandle_t h, void* pBuf, tmsize_t cb)
{
    auto* s = static_cast<CTiffStream*>(h);
    if (!s->pOut || cb <= 0) return 0;
    const uint64_t nEnd = s->nPos + static_cast<uint64_t>(cb);
    if (nEnd > kMaxFileBytes) return 0;
    if (nEnd > s->pOut->size()) s->pOut->resize(nEnd);
    std::memcpy(s->pOut->data() + s->nPos, pBuf, static_cast<size_t>(cb));
    s->nPos = nEnd;
    return cb;
}

toff_t StreamSeek(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<CTiffStream*>(h);
    const uint64_t nBase = whence == SEEK_CUR ? s->nPos : whence == SEEK_END ? s->pData->size() : 0;
    s->nPos = nBase + off;
    return s->nPos;
}

int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t h) { return static_cast<CTiffStream*>(h)->pData->size(); }
int StreamMap(thandle_t, void**, toff_t*) { return 0; }
void StreamUnmap(thandle_t, void*, toff_t) {}
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff reports through handlers of this open only, never on stderr.
TIFF* OpenStream(CTiffStream& stream, const char* pszMode)
{
    TIFFOpenOptions* pOptions = TIFFOpenOptionsAlloc();
    if (!pOptions) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(pOptions, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(pOptions, Quiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("zil", pszMode, &stream, StreamRead, StreamWrite, StreamSeek, StreamClose,
                                  StreamSize, StreamMap, StreamUnmap, pOptions);
    TIFFOpenOptionsFree(pOptions);
    return tif;
}

} // namespace

int DecodeTiff(const Bytes& data, CBgraTarget& target)
{
    CTiffStream stream {&data, nullptr};
    TIFF* tif = OpenStream(stream, "rm");
    if (!tif) return -1;
    int nResult = -1;
    uint32_t w = 0, h = 0;
    uint16_t nExtra = 0;
    uint16_t* pExtra = nullptr;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) && w > 0 && h > 0 &&
        w <= 0x7FFFFFFF && h <= 0x7FFFFFFF && kw::TiffStrilesPresent(tif, data.size(), h) &&
        PixelsFitData(uint64_t(w) * h, data.size(), 1 << 15)) {
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &nExtra, &pExtra);
        const bool bAlpha = nExtra > 0 && pExtra &&
                            (pExtra[0] == EXTRASAMPLE_ASSOCALPHA || pExtra[0] == EXTRASAMPLE_UNASSALPHA);
        uint8_t* pOut = target.Begin(static_cast<int32_t>(w), static_cast<int32_t>(h));
        if (pOut && TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<uint32_t*>(pOut), ORIENTATION_TOPLEFT, 0)) {
            // R, G, B, A bytes in, B, G, R, A out.
            uint8_t* const pEnd = pOut + uint64_t(w) * h * 4;
            for (uint8_t* p = pOut; p < pEnd; p += 4) {
                const unsigned a = p[3];
                unsigned r = p[0], g = p[1], b = p[2];
                if (bAlpha && a != 0 && a != 255) {
                    r = std::min(255u, (r * 255 + a / 2) / a);
                    g = std::min(255u, (g * 255 + a / 2) / a);
                    b = std::min(255u, (b * 255 + a / 2) / a);
                }
                p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
            }
            nResult = 0;
        }
    }
    TIFFClose(tif);
    return nResult;
}

int EncodeTiff(const ZilImage* pImage, Bytes& out)
{
    if (pImage->width <= 0 || pImage->height <= 0) return -1;
    out.clear();
    CTiffStream stream {&out, &out};
    TIFF* tif = OpenStream(stream, "w");
    if (!tif) return -1;
    const uint32_t w = static_cast<uint32_t>(pImage->width), h = static_cast<uint32_t>(pImage->height);
    const uint16_t nAlpha = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &nAlpha);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    bool bOk = true;
    for (uint32_t y = 0; y < h && bOk; ++y) {
        const uint8_t* s = pImage->bits + static_cast<size_t>(y) * w * 4;
        for (uint32_t x = 0; x < w; ++x, s += 4) {
            row[x * 4] = s[2], row[x * 4 + 1] = s[1], row[x * 4 + 2] = s[0], row[x * 4 + 3] = s[3];
        }
        bOk = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    bOk = bOk && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    return bOk ? 0 : -1;
}

} // namespace zil
