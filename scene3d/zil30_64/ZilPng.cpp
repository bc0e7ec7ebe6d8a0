// PNG files through libpng, read from the file's bytes. libpng checks the
// chunks and their CRCs; its errors arrive by longjmp and fail the read.
// The picture's size is trusted only when the file could hold its rows at
// deflate's best ratio (1032 to 1). Palette and tRNS become alpha, grey is
// widened, 16-bit samples are cut to 8.
#include "scene3d/zil30_64/ZilReaders.h"

#include "raster/PngMemory.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace zil {

namespace {

// Kept apart from the caller so that nothing the caller changes after
// setjmp lives in this frame.
bool ReadHeader(png_structp png, png_infop info, kw::CPngMemorySource* pSource, uint64_t& nStoredBits)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, pSource, kw::PngReadMemory);
    png_read_info(png, info);
    nStoredBits = uint64_t(png_get_channels(png, info)) * png_get_bit_depth(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadRows(png_structp png, png_bytep* pRows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, pRows);
    return true;
}

} // namespace

int DecodePng(const Bytes& data, CBgraTarget& target)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, kw::PngLongjmpOnError, kw::PngIgnoreWarning);
    if (!png) return -1;
    png_infop info = png_create_info_struct(png);
    kw::CPngMemorySource source {&data, 0};
    int nResult = -1;
    uint64_t nStoredBits = 0;
    if (info && ReadHeader(png, info, &source, nStoredBits)) {
        const uint64_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        const uint64_t cbStored = h * (1 + (w * nStoredBits + 7) / 8);
        uint8_t* pOut = nullptr;
        if (w <= 0x7FFFFFFF && h <= 0x7FFFFFFF && png_get_rowbytes(png, info) == w * 4 &&
            PixelsFitData(cbStored, data.size(), 1032) &&
            (pOut = target.Begin(static_cast<int32_t>(w), static_cast<int32_t>(h)))) {
            std::vector<png_bytep> rows(h);
            for (uint64_t y = 0; y < h; ++y) rows[y] = pOut + y * w * 4;
            if (ReadRows(png, rows.data())) nResult = 0;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return nResult;
}

} // namespace zil
