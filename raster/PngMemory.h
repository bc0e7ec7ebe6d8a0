#pragma once
// libpng over bytes in memory: the read callback that refuses to run past
// the data, and the error and warning handlers of readers that report
// failures by their results. Header-only, for the readers that link
// libpng themselves.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kw {

struct CPngMemorySource {
    const std::vector<uint8_t>* pData;
    size_t nPos;
};

// png_set_read_fn's callback over a CPngMemorySource.
inline void PngReadMemory(png_structp png, png_bytep pOut, png_size_t cb)
{
    auto* pSource = static_cast<CPngMemorySource*>(png_get_io_ptr(png));
    if (cb > pSource->pData->size() - pSource->nPos) png_error(png, "truncated");
    std::memcpy(pOut, pSource->pData->data() + pSource->nPos, cb);
    pSource->nPos += cb;
}

// Errors return to the caller's setjmp; warnings are dropped.
[[noreturn]] inline void PngLongjmpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void PngIgnoreWarning(png_structp, png_const_charp) {}

} // namespace kw
