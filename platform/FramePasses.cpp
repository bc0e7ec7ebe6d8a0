/*
 * Keeps one process-wide byte counter per pass, which threads add to and read without a lock; a
 * pass outside the enum is not counted, reads as 0 and has an empty name.
 */
#include "platform/FramePasses.h"

#include <atomic>

namespace {

// Apart, so that passes on different threads do not share a line.
struct alignas(64) CCounter {
    std::atomic<uint64_t> n {0};
};
CCounter s_counters[kKwPassCount];

// Indexed by EKwFramePass, so the names must stay in the enum's order.
constexpr const char* s_names[kKwPassCount] = {
    "render clear", "render draw", "SHD conversion", "SHD clear", "queue copy", "queue clear",
    "queue whole copy", "field split", "plane upload", "mixer background", "mixer told spans", "mixer row scans",
    "mixer untold rows", "mixer write",
};

} // namespace

void KwTallyFramePass(EKwFramePass ePass, uint64_t nBytes)
{
    if (ePass >= 0 && ePass < kKwPassCount && nBytes) s_counters[ePass].n.fetch_add(nBytes, std::memory_order_relaxed);
}

uint64_t KwFramePassBytes(EKwFramePass ePass)
{
    return ePass >= 0 && ePass < kKwPassCount ? s_counters[ePass].n.load(std::memory_order_relaxed) : 0;
}

const char* KwFramePassName(EKwFramePass ePass) { return ePass >= 0 && ePass < kKwPassCount ? s_names[ePass] : ""; }
