#include "platform/Allocator.h"

#include <malloc.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Sanitizers.h"
#include "platform/tests/FreshProcess.h"

namespace {

// Whether a 1080p frame's block is mapped by itself.
bool FrameIsMapped()
{
    constexpr size_t kFrame = size_t(1920) * 1080 * 4;
    const size_t nBefore = mallinfo2().hblkhd;
    auto* p = static_cast<volatile unsigned char*>(std::malloc(kFrame));
    if (!p) return false;
    p[0] = 1;
    const bool bMapped = mallinfo2().hblkhd - nBefore >= kFrame;
    std::free(const_cast<unsigned char*>(p));
    return bMapped;
}

} // namespace

// The drawing engine keeps freed memory from the moment it loads; a
// playout engine connected later in the same program leaves that so, and
// the other way round.
TEST(Allocator, TheFirstPolicyAProcessSetsHolds)
{
    if (kw::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator maps blocks its own way";
    InFreshProcess([] {
        CHILD_CHECK(KwKeepFreedMemory());
        CHILD_CHECK(!KwGiveBackFreedFrames());
        CHILD_CHECK(KwKeepFreedMemory());
        CHILD_CHECK(!FrameIsMapped());
    });
    InFreshProcess([] {
        CHILD_CHECK(KwGiveBackFreedFrames());
        CHILD_CHECK(!KwKeepFreedMemory());
        CHILD_CHECK(FrameIsMapped());
    });
}
