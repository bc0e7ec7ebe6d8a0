// TIFF through libtiff over an in-memory stream. libtiff checks the
// directory offsets and strip sizes against the stream's size; a read past
// the end returns short and becomes kErrorFileFormat. Strips and tiles are
// checked against the data before the picture is allocated. Only the first
// directory (page) is read. 8-bit RGB, RGBA and grey strips are copied
// directly; every other layout goes through libtiff's RGBA reader, whose
// premultiplied output is turned back into straight colour.
#include "raster/Kit.h"

#include "raster/TiffStriles.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

struct CMemStream {
    Bytes* pData;
    toff_t nPos;
};

tmsize_t StreamRead(thandle_t h, void* pBuf, tmsize_t cb)
{
    auto* s = static_cast<CMemStream*>(h);
    // A seek may have put nPos past the end; returning 0 here keeps the subtraction below from
    // wrapping.
    if (cb <= 0 || s->nPos >= s->pData->size()) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(cb), s->pData->size() - s->nPos);
    std::memcpy(pBuf, s->pData->data() + s->nPos, n);
    s->nPos += n;
    return static_cast<tmsize_t>(n);
}

// The stream grows to fit. libtiff seeks back to fill in offsets once they are known, so a write
// that ends inside the existing data overwrites it and leaves the size alone.
tmsize_t StreamWrite(thandle_t h, void* pBuf, tmsize_t cb)
{
    auto* s = static_cast<CMemStream*>(h);
    if (cb <= 0) return 0;
    const size_t nEnd = s->nPos + static_cast<size_t>(cb);
    if (nEnd > s->pData->size()) s->pData->resize(nEnd);
    std::memcpy(s->pData->data() + s->nPos, pBuf, static_cast<size_t>(cb));
    s->nPos = nEnd;
    return cb;
}

toff_t StreamSeek(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<CMemStream*>(h);
    toff_t nBase = 0;
    if (whence == SEEK_CUR) nBase = s->nPos;
    else if (whence == SEEK_END) nBase = s->pData->size();
    // toff_t is unsigned, so a backward seek arrives as a large value and the addition wraps to
    // the right place. The result is not held to the size: StreamRead returns 0 beyond the end and
    // StreamWrite extends the data.
    s->nPos = nBase + off;
    return s->nPos;
}

int StreamClose(thandle_t) { return 0; }

toff_t StreamSize(thandle_t h) { return static_cast<CMemStream*>(h)->pData->size(); }

// Returning 0 says that no mapping is offered, so libtiff reads through StreamRead.
int StreamMap(thandle_t, void**, toff_t*) { return 0; }

void StreamUnmap(thandle_t, void*, toff_t) {}

// libtiff reports through process-wide handlers; the kit reports failures
// by its results, so they are silenced once.
void SilenceTiff()
{
    static const bool s_bDone = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)s_bDone;
}

// Owns the TIFF handle for the length of a scope. libtiff keeps the address of m_stream, and
// m_stream that of the caller's Bytes, so the object cannot be copied and the Bytes must outlive
// it. m_tif is null when the open failed, and callers test it first.
class CTiffFile {
public:
    CTiffFile(Bytes& data, const char* pszMode) : m_stream{&data, 0}
    {
        SilenceTiff();
        m_tif = TIFFClientOpen("memory", pszMode, &m_stream, StreamRead, StreamWrite, StreamSeek, StreamClose,
                               StreamSize, StreamMap, StreamUnmap);
    }
    ~CTiffFile()
    {
        if (m_tif) TIFFClose(m_tif);
    }
    CTiffFile(const CTiffFile&) = delete;
    CTiffFile& operator=(const CTiffFile&) = delete;
    TIFF* m_tif = nullptr;

private:
    CMemStream m_stream;
};

// TiffInfo takes the first row whose tag matches. Both Deflate tags report plain kFormatTif, so
// for them the text alone tells the compression.
constexpr struct { uint16_t nCompression; int nFormat; const char16_t* pszText; } s_compressions[] = {
    {COMPRESSION_NONE, kFormatTif, u"Uncompressed"},
    {COMPRESSION_LZW, kFormatTifLzw, u"LZW"},
    {COMPRESSION_PACKBITS, kFormatTifPackBits, u"PackBits"},
    {COMPRESSION_JPEG, kFormatTifJpeg, u"JPEG"},
    {COMPRESSION_OJPEG, kFormatTifJpeg, u"JPEG"},
    {COMPRESSION_CCITTRLE, 25, u"CCITT"},
    {COMPRESSION_CCITTFAX3, 27, u"CCITT Group 3"},
    {COMPRESSION_CCITTFAX4, 29, u"CCITT Group 4"},
    {COMPRESSION_ADOBE_DEFLATE, kFormatTif, u"Deflate"},
    {COMPRESSION_DEFLATE, kFormatTif, u"Deflate"},
};

bool HasAlpha(TIFF* tif)
{
    uint16_t nExtra = 0;
    uint16_t* pExtra = nullptr;
    return TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &nExtra, &pExtra) && nExtra > 0 && pExtra &&
           (pExtra[0] == EXTRASAMPLE_ASSOCALPHA || pExtra[0] == EXTRASAMPLE_UNASSALPHA);
}

// 8-bit contiguous grey, RGB or RGBA in strips: read as stored.
bool ReadDirect(TIFF* tif, CKitBitmap& bitmap)
{
    uint16_t nBits = 0, nSamples = 0, nPlanar = 0, nPhoto = 0, nCompression = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &nBits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &nSamples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &nPlanar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &nCompression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &nPhoto)) return false;
    uint16_t nOrientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &nOrientation);
    const bool bRgb = nPhoto == PHOTOMETRIC_RGB && (nSamples == 3 || (nSamples == 4 && HasAlpha(tif)));
    const bool bGrey = nPhoto == PHOTOMETRIC_MINISBLACK && nSamples == 1;
    uint16_t nExtra = 0;
    uint16_t* pExtra = nullptr;
    // Premultiplied colour cannot be copied as stored; it is left to ReadThroughRgba, which
    // divides the alpha out.
    const bool bAssociated = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &nExtra, &pExtra) && nExtra > 0 && pExtra &&
                             pExtra[0] == EXTRASAMPLE_ASSOCALPHA;
    // A false result is not yet a failure: TiffLoad then tries ReadThroughRgba on the same bitmap,
    // which also covers a scanline that fails further down.
    if (nBits != 8 || nPlanar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif) || !(bRgb || bGrey) || bAssociated ||
        nOrientation != ORIENTATION_TOPLEFT || nCompression == COMPRESSION_OJPEG)
        return false;
    const tmsize_t cbLine = TIFFScanlineSize(tif);
    // The loop below reads nWidth * nSamples bytes from line, so a shorter scanline would be
    // overrun. A row of 100 RGB pixels needs at least 300 bytes.
    if (cbLine < static_cast<tmsize_t>(bitmap.nWidth) * nSamples) return false;
    std::vector<BYTE> line(static_cast<size_t>(cbLine));
    for (int y = 0; y < bitmap.nHeight; ++y) {
        // Rows are asked for in rising order, because a compressed strip is decoded from its start
        // and cannot be entered in the middle.
        if (TIFFReadScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0) return false;
        BYTE* pDst = bitmap.Row(y);
        const BYTE* pSrc = line.data();
        for (int x = 0; x < bitmap.nWidth; ++x, pDst += 4, pSrc += nSamples) {
            if (bGrey) {
                pDst[0] = pDst[1] = pDst[2] = pSrc[0];
                pDst[3] = 255;
            } else {
                pDst[0] = pSrc[2];
                pDst[1] = pSrc[1];
                pDst[2] = pSrc[0];
                pDst[3] = nSamples == 4 ? pSrc[3] : 255;
            }
        }
    }
    return true;
}

// libtiff's RGBA reader writes R, G, B, A bytes per pixel (premultiplied),
// straight into the bitmap, which is then turned into straight B, G, R, A
// in place: no second picture-sized buffer.
bool ReadThroughRgba(TIFF* tif, CKitBitmap& bitmap)
{
    auto* pRaster = reinterpret_cast<uint32_t*>(bitmap.pixels.data());
    if (!TIFFReadRGBAImageOriented(tif, static_cast<uint32_t>(bitmap.nWidth), static_cast<uint32_t>(bitmap.nHeight),
                                   pRaster, ORIENTATION_TOPLEFT, 0))
        return false;
    BYTE* p = bitmap.pixels.data();
    BYTE* const pEnd = p + bitmap.pixels.size();
    for (; p < pEnd; p += 4) {
        const int a = p[3];
        int r = p[0], g = p[1], b = p[2];
        // Alpha 0 would divide by zero and alpha 255 changes nothing. Adding a / 2 rounds to
        // nearest: r = 64 at a = 128 gives (16320 + 64) / 128 = 128. Colour above its alpha is
        // capped: r = 200 at a = 100 comes to 510 and is stored as 255.
        if (a != 0 && a != 255) {
            r = std::min(255, (r * 255 + a / 2) / a);
            g = std::min(255, (g * 255 + a / 2) / a);
            b = std::min(255, (b * 255 + a / 2) / a);
        }
        p[0] = static_cast<BYTE>(b);
        p[1] = static_cast<BYTE>(g);
        p[2] = static_cast<BYTE>(r);
    }
    return true;
}

} // namespace

// The first two bytes name the byte order and the next two hold the version in that order: 42 for
// classic TIFF, 43 for BigTIFF. The size is tested first so that the four reads stay inside the
// data.
bool TiffProbe(const Bytes& data)
{
    return data.size() >= 4 && ((data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0) ||
                                (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43)));
}

int TiffInfo(const Bytes& data, CKitInfo& info)
{
    // CTiffFile takes a Bytes it may write to, as TiffSave needs, so const input is copied first.
    // The copy is declared before file and is therefore destroyed after it.
    Bytes copy(data);
    CTiffFile file(copy, "rm");
    TIFF* tif = file.m_tif;
    if (!tif) return kErrorFileFormat;
    uint32_t w = 0, h = 0;
    uint16_t nBits = 1, nSamples = 1, nCompression = COMPRESSION_NONE, nOrientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) return kErrorFileFormat;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &nBits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &nSamples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &nCompression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &nOrientation);
    // The sizes go into int fields, so anything above 0x7FFFFFFF is refused before the casts.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return kErrorFileFormat;
    info.nFormat = kFormatTif;
    info.strCompression = u"Unknown";
    for (const auto& c : s_compressions)
        if (c.nCompression == nCompression) {
            info.nFormat = c.nFormat;
            info.strCompression = c.pszText;
            break;
        }
    info.nWidth = static_cast<int>(w);
    info.nHeight = static_cast<int>(h);
    // Bits for a whole pixel: four samples of 8 report 32, a bilevel picture reports 1.
    info.nBits = nBits * nSamples;
    info.nViewPerspective = nOrientation >= 1 && nOrientation <= 8 ? nOrientation : kTopLeft;
    if (HasAlpha(tif)) info.dwFlags |= kInfoTransparency;
    float xRes = 0, yRes = 0;
    uint16_t nUnit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &nUnit);
    // Both resolutions must be present and plausible, or the fields in info keep what they had.
    // The upper limit also keeps the casts to int in range. 118.11 per centimetre becomes
    // 299.9994, and adding 0.5 before the cut gives 300 per inch.
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xRes) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yRes) && xRes > 0 &&
        yRes > 0 && xRes < 100000 && yRes < 100000) {
        const float fScale = nUnit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
        info.nXResolution = static_cast<int>(xRes * fScale + 0.5f);
        info.nYResolution = static_cast<int>(yRes * fScale + 0.5f);
    }
    return kSuccess;
}

int TiffLoad(const Bytes& data, CKitBitmap& bitmap)
{
    Bytes copy(data);
    CTiffFile file(copy, "rm");
    TIFF* tif = file.m_tif;
    if (!tif) return kErrorFileFormat;
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || w > 0x7FFFFFFF ||
        h > 0x7FFFFFFF || h == 0 || !kw::TiffStrilesPresent(tif, data.size(), h))
        return kErrorFileFormat;
    if (!bitmap.Allocate(static_cast<int>(w), static_cast<int>(h))) return kErrorNoMemory;
    if (ReadDirect(tif, bitmap)) return kSuccess;
    return ReadThroughRgba(tif, bitmap) ? kSuccess : kErrorFileFormat;
}

// Writes straight-alpha RGBA in top-left strips, a layout ReadDirect accepts, so a picture saved
// here loads again without passing through premultiplied colour. On failure out may hold part of a
// file, so the result must be checked before out is used.
int TiffSave(const CKitImage& image, bool bLzw, Bytes& out)
{
    out.clear();
    CTiffFile file(out, "w");
    TIFF* tif = file.m_tif;
    if (!tif) return kErrorFileWrite;
    const uint16_t nExtra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.nWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.nHeight));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    // The sample count has to be set before this, since libtiff checks the number of extra samples
    // against it.
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &nExtra);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, bLzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    // The default strip height is worked out from the size of a row, so width, bits and samples
    // have to be set by now.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 96.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 96.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<BYTE> line(static_cast<size_t>(image.nWidth) * 4);
    for (int y = 0; y < image.nHeight; ++y) {
        const BYTE* pSrc = image.pPixels + static_cast<size_t>(y) * image.nWidth * 4;
        for (int x = 0; x < image.nWidth; ++x) {
            line[x * 4 + 0] = pSrc[x * 4 + 2];
            line[x * 4 + 1] = pSrc[x * 4 + 1];
            line[x * 4 + 2] = pSrc[x * 4 + 0];
            line[x * 4 + 3] = pSrc[x * 4 + 3];
        }
        if (TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0) return kErrorFileWrite;
    }
    // Written here and not left to TIFFClose in the destructor, which has no way to report a
    // failure.
    if (!TIFFWriteDirectory(tif)) return kErrorFileWrite;
    return kSuccess;
}

} // namespace kit
