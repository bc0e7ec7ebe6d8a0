#include "platform/Allocator.h"

#include <malloc.h>

#include <mutex>

namespace {

constexpr int kMmapThreshold = 32 * 1024 * 1024;
constexpr int kTrimThreshold = 1024 * 1024 * 1024;

} // namespace

bool KwKeepFreedMemory()
{
    static bool s_bSet = false;
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        // Setting either threshold also ends the allocator's own adjustment
        // of them, which would otherwise undo these on the first large free.
        s_bSet = mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
    });
    return s_bSet;
}
