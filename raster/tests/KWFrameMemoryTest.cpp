#include "raster/KWFrameMemory.h"

#include <sys/resource.h>

#include <array>

#include <gtest/gtest.h>

#include "platform/Sanitizers.h"
#include "raster/KWFrameBuffer.h"

namespace {

long MinorFaults()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

} // namespace

TEST(KWFrameMemory, PrimedFramesAreWrittenWithoutPageFaults)
{
    for (auto [w, h] : {std::pair<LONG, LONG>{0, 1080}, {1920, 0}, {-1, 1080}, {8193, 16}, {16, 8193}})
        EXPECT_FALSE(KwPrimeFrameMemory(w, h)) << w << " x " << h;
    if (kw::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator keeps no freed memory";

    ASSERT_TRUE(KwPrimeFrameMemory(1920, 1080));
    // Four cleared 1080p frames, every pixel written: about 8 000 pages,
    // each a fault in a process whose memory was not primed.
    const long nBefore = MinorFaults();
    std::array<CKWFrameBuffer, 4> frames;
    for (CKWFrameBuffer& fb : frames) {
        ASSERT_EQ(fb.CreateFrameBuffer(1920, 1080, 1), 0);
        fb.ClearCol(0xFF204080);
    }
    EXPECT_LT(MinorFaults() - nBefore, 200);
}
