// PNG through libpng, read from and written to memory. libpng checks the
// chunk lengths and CRCs itself; its errors arrive through longjmp and
// become kErrorFileFormat. Every picture is delivered as 8-bit BGRA: palette,
// grey and 16-bit files are expanded, tRNS becomes the key.
#include "raster/Kit.h"

#include "raster/ImageFileIo.h"
#include "raster/KWPixelKernels.h"
#include "raster/PngMemory.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace kit {

namespace {

void WriteToMemory(png_structp png, png_bytep pIn, png_size_t cb)
{
    auto* pOut = static_cast<Bytes*>(png_get_io_ptr(png));
    pOut->insert(pOut->end(), pIn, pIn + cb);
}

void FlushNothing(png_structp) {}

// Owns the libpng read structures for one decoding.
class CPngReader {
public:
    explicit CPngReader(const Bytes& data) : m_state{&data, 0}
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, kw::PngLongjmpOnError, kw::PngIgnoreWarning);
        if (m_png) m_info = png_create_info_struct(m_png);
    }
    ~CPngReader() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    bool Ok() const { return m_png && m_info; }
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    kw::CPngMemorySource m_state;
    // Bits of one pixel as the file stores it, before any expansion.
    int m_nStoredBits = 0;
};

void FillInfo(png_structp png, png_infop pInfo, CKitInfo& info)
{
    const int nChannels = png_get_channels(png, pInfo);
    const int nDepth = png_get_bit_depth(png, pInfo);
    info.nFormat = kFormatPng;
    info.nWidth = static_cast<int>(png_get_image_width(png, pInfo));
    info.nHeight = static_cast<int>(png_get_image_height(png, pInfo));
    info.nBits = nChannels * nDepth;
    info.strCompression = u"PNG";
    const int nColourType = png_get_color_type(png, pInfo);
    if ((nColourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, pInfo, PNG_INFO_tRNS))
        info.dwFlags |= kInfoTransparency;
    png_uint_32 xRes = 0, yRes = 0;
    int nUnit = 0;
    if (png_get_pHYs(png, pInfo, &xRes, &yRes, &nUnit) && nUnit == PNG_RESOLUTION_METER && xRes && yRes) {
        info.nXResolution = static_cast<int>((xRes * 254 + 5000) / 10000);
        info.nYResolution = static_cast<int>((yRes * 254 + 5000) / 10000);
    }
}

// The functions that call setjmp keep no locals that change after it.
bool ReadHeaderExpanded(CPngReader& reader)
{
    png_structp png = reader.m_png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &reader.m_state, kw::PngReadMemory);
    png_read_info(png, reader.m_info);
    reader.m_nStoredBits = png_get_channels(png, reader.m_info) * png_get_bit_depth(png, reader.m_info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, reader.m_info);
    return true;
}

bool ReadRows(CPngReader& reader, png_bytep* pRows)
{
    if (setjmp(png_jmpbuf(reader.m_png))) return false;
    png_read_image(reader.m_png, pRows);
    png_read_end(reader.m_png, nullptr);
    return true;
}

// libpng chooses each row's filter as the one whose filtered bytes, read
// as signed magnitudes, sum least (None, Sub, Up, Average, Paeth in that
// order; the first of equal sums), and finds it by filtering the row five
// times, which costs it more than the compression does. The same choice is
// made here in one pass over the row and the one above and handed to
// libpng for the row, so that it filters each row once and writes the
// bytes its own choice gives. The sums do not depend on the order of the
// channels in a pixel (every filter works channel by channel), so the
// stored BGRA rows serve for the RGBA ones libpng filters.
int ChosenFilter(const uint8_t* pRow, const uint8_t* pAbove, size_t cbRow)
{
    uint64_t sum[5] = {};
    KwPngFilterSums(pRow, pAbove, cbRow, sum);
    static constexpr int s_filters[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                         PNG_FILTER_PAETH};
    int nBest = 0;
    for (int f = 1; f < 5; ++f)
        if (sum[f] < sum[nBest]) nBest = f;
    return s_filters[nBest];
}

// The first row goes with every filter allowed: libpng makes the buffers
// of the above row and of its trials when it starts with them, and chooses
// that row itself.
void WriteChosenRows(png_structp png, const CKitImage& image, png_bytep* pRows)
{
    const size_t cbRow = size_t(image.nWidth) * 4;
    for (int y = 0; y < image.nHeight; ++y) {
        if (y > 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, ChosenFilter(pRows[y], pRows[y - 1], cbRow));
        png_write_row(png, pRows[y]);
    }
}

int WriteRows(png_structp png, png_infop pInfo, const CKitImage& image, png_bytep* pRows, Bytes& out)
{
    if (setjmp(png_jmpbuf(png))) return kErrorFileWrite;
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    png_set_IHDR(png, pInfo, image.nWidth, image.nHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, pInfo);
    png_set_bgr(png);
    WriteChosenRows(png, image, pRows);
    png_write_end(png, nullptr);
    return kSuccess;
}

} // namespace

bool PngProbe(const Bytes& data) { return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0; }

int PngInfo(const Bytes& data, CKitInfo& info)
{
    CPngReader reader(data);
    if (!reader.Ok()) return kErrorNoMemory;
    if (setjmp(png_jmpbuf(reader.m_png))) return kErrorFileFormat;
    png_set_read_fn(reader.m_png, &reader.m_state, kw::PngReadMemory);
    png_read_info(reader.m_png, reader.m_info);
    FillInfo(reader.m_png, reader.m_info, info);
    return kSuccess;
}

int PngLoad(const Bytes& data, CKitBitmap& bitmap)
{
    CPngReader reader(data);
    if (!reader.Ok()) return kErrorNoMemory;
    if (!ReadHeaderExpanded(reader)) return kErrorFileFormat;
    const int nWidth = static_cast<int>(png_get_image_width(reader.m_png, reader.m_info));
    const int nHeight = static_cast<int>(png_get_image_height(reader.m_png, reader.m_info));
    if (png_get_rowbytes(reader.m_png, reader.m_info) != static_cast<size_t>(nWidth) * 4) return kErrorFileFormat;
    // Each stored row is a filter byte and its packed pixels; deflate gives
    // at most 1032 bytes for every byte it reads.
    const uint64_t nBits = static_cast<uint64_t>(reader.m_nStoredBits);
    if (!kw::PictureFitsData(nWidth, nHeight, data.size(), [&](uint64_t w, uint64_t h) {
            return kw::LeastCodedBytes(h * (1 + (w * nBits + 7) / 8), 1032, 1);
        }))
        return kErrorFileFormat;
    if (!bitmap.Allocate(nWidth, nHeight)) return kErrorNoMemory;
    std::vector<png_bytep> rows(nHeight);
    for (int y = 0; y < nHeight; ++y) rows[y] = bitmap.Row(y);
    return ReadRows(reader, rows.data()) ? kSuccess : kErrorFileFormat;
}

int PngSave(const CKitImage& image, Bytes& out)
{
    std::vector<png_bytep> rows(image.nHeight);
    for (int y = 0; y < image.nHeight; ++y)
        rows[y] = const_cast<png_bytep>(image.pPixels + static_cast<size_t>(y) * image.nWidth * 4);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, kw::PngLongjmpOnError, kw::PngIgnoreWarning);
    if (!png) return kErrorNoMemory;
    png_infop pInfo = png_create_info_struct(png);
    const int nResult = pInfo ? WriteRows(png, pInfo, image, rows.data(), out) : kErrorNoMemory;
    png_destroy_write_struct(&png, pInfo ? &pInfo : nullptr);
    return nResult;
}

} // namespace kit
