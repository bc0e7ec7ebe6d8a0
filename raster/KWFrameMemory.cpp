#include "raster/KWFrameMemory.h"

#include <cstdlib>
#include <vector>

#include "platform/Allocator.h"

namespace {

// A first frame's load and render touches about four frames' worth; one
// more covers the output frame a program keeps between frames.
constexpr size_t kFrames = 5;
constexpr LONG kMaxSide = 8192;
// Blocks well below the allocator's mapping threshold, so that they come
// from the heap it keeps.
constexpr size_t kBlock = size_t(8) << 20;
constexpr size_t kPage = 4096;

} // namespace

bool KwPrimeFrameMemory(LONG nWidth, LONG nHeight)
{
    if (nWidth < 1 || nHeight < 1 || nWidth > kMaxSide || nHeight > kMaxSide) return false;
    if (!KwKeepFreedMemory()) return false;
    const size_t nTotal = size_t(nWidth) * size_t(nHeight) * 4 * kFrames;
    std::vector<void*> aBlocks;
    aBlocks.reserve(nTotal / kBlock + 1);
    for (size_t n = 0; n < nTotal; n += kBlock) {
        auto* p = static_cast<volatile unsigned char*>(std::malloc(kBlock));
        if (!p) break;
        // A write maps each page; a read would map only the shared zero page.
        for (size_t i = 0; i < kBlock; i += kPage) p[i] = 0;
        aBlocks.push_back(const_cast<unsigned char*>(p));
    }
    // Freed newest first, the blocks join the top of the heap in one piece.
    for (auto it = aBlocks.rbegin(); it != aBlocks.rend(); ++it) std::free(*it);
    return true;
}
