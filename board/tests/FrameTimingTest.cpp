/*
 * Checks the conversions between unit counts, times in 100 ns ticks and audio samples, where a
 * unit is a field or a frame depending on the scan. Modes are built from rate and scan codes, and
 * the round-trip tests walk every mode that has timing. The same factors are fed to the virtual
 * board clock, which must place its units on the same ticks.
 */
#include "board/core/FrameTiming.h"

#include <gtest/gtest.h>

#include "outside/vboard/VirtualClock.h"

namespace {

SMvResolutionInfo Mode(uint32_t nWidth, uint32_t nHeight, uint32_t eRate, uint32_t eScan)
{
    return SMvResolutionInfo {28, nWidth, nHeight, 10, 2, eRate, eScan};
}

// Every mode with timing: both classes, every scan code and rate code.
template <class F>
void ForEachTimedMode(F&& fn)
{
    for (uint32_t nHeight : {486u, 1080u})
        for (uint32_t eScan = 1; eScan <= 5; ++eScan)
            for (uint32_t eRate = 1; eRate <= 10; ++eRate) {
                const SMvResolutionInfo r = Mode(nHeight == 486 ? 720 : 1920, nHeight, eRate, eScan);
                // A factor m of 0 marks a mode without timing. It is skipped silently, so a test
                // that needs full coverage has to count its calls.
                if (GetUnitFactors(r).m == 0) continue;
                SCOPED_TRACE(testing::Message() << nHeight << " scan " << eScan << " rate " << eRate);
                fn(r);
            }
}

// The last two lie on either side of the 32-bit limit: cut to 32 bits, 4294967296 would become 0.
const uint64_t s_counts[] = {0, 1, 2, 3, 4, 5, 59, 60, 1001, 30000, 1u << 20, 123456789, 4294967295u, 4294967296u};

} // namespace

TEST(FrameTiming, NtscFieldAndUnsupportedModes)
{
    const SMvResolutionInfo ntsc = Mode(720, 486, 5, 1);
    // A field lasts 10000000 * 1001 / 60000 = 166833.33 ticks, and starts are rounded up to
    // 166834. Three fields come to exactly 500500, so the rounding must not add up.
    EXPECT_EQ(FrameCountToTime(1, ntsc), 166834u);
    EXPECT_EQ(FrameCountToTime(0, ntsc), 0u);
    EXPECT_EQ(FrameCountToTime(3, ntsc), 500500u);
    EXPECT_EQ(FrameCountToTime(1, Mode(720, 576, 3, 1)), 200000u);
    // The numerator still answers 30000 for these codes, so it cannot be used to tell whether a
    // rate is supported.
    for (uint32_t eRate : {0u, 12u}) {
        SCOPED_TRACE(eRate);
        const SMvResolutionInfo r = Mode(1920, 1080, eRate, 3);
        EXPECT_EQ(FrameCountToTime(10, r), 0u);
        EXPECT_EQ(TimeToFrameCount(10000000, r), 0u);
        EXPECT_EQ(SamplesToFrameCount(48000, r), 0u);
        EXPECT_EQ(GetAudioSamplesPerFrame(0, r), 0u);
        EXPECT_EQ(GetFrameRateNumerator(eRate), 30000u);
        EXPECT_EQ(GetSoundFramesPerSecond(eRate), 0.0);
    }
    // A scan without timing at this rate: SD interlaced 24.
    EXPECT_EQ(FrameCountToTime(1, Mode(720, 486, 1, 1)), 0u);
}

TEST(FrameTiming, TimeOfCountsReadsBackAsTheCount)
{
    int nModes = 0;
    ForEachTimedMode([&](const SMvResolutionInfo& r) {
        ++nModes;
        for (uint64_t n : s_counts) {
            EXPECT_EQ(TimeToFrameCount(FrameCountToTime(n, r), r), n) << n;
            // One tick before a unit starts still counts the unit before.
            if (n) {
                // Count 0 is left out because n - 1 would wrap.
                EXPECT_EQ(TimeToFrameCount(FrameCountToTime(n, r) - 1, r), n - 1) << n;
            }
        }
    });
    // Without this count, a mode that lost its timing would drop out of the walk and the test
    // would still pass.
    EXPECT_EQ(nModes, 52);   // the cells of the duration table
}

TEST(FrameTiming, VirtualClockUnitsStartWhereTheTimingSays)
{
    // The board clock divides a second as the timing table does.
    ForEachTimedMode([&](const SMvResolutionInfo& r) {
        const CUnitFactors f = GetUnitFactors(r);
        for (uint64_t n : s_counts) {
            EXPECT_EQ(CVirtualClock::UnitStart(n, 30000000, f.m * f.d), FrameCountToTime(n, r)) << n;
            // Seven ticks past the start is inside the unit, so both sides have to round down to
            // the same count.
            EXPECT_EQ(CVirtualClock::UnitAt(FrameCountToTime(n, r) + 7, 30000000, f.m * f.d),
                      TimeToFrameCount(FrameCountToTime(n, r) + 7, r));
        }
    });
}

TEST(FrameTiming, CadencesOfTheFractionalRates)
{
    const SMvResolutionInfo p2997 = Mode(1920, 1080, 5, 3);
    const uint32_t want[] = {1602, 1601, 1602, 1601, 1602};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetAudioSamplesPerFrame(i, p2997), want[i]) << i;
    // Negative frames carry the five-frame cycle backwards: -1 and -6 both stand at position 4.
    // Plain % would give -1 for either.
    EXPECT_EQ(GetAudioSamplesPerFrame(-1, p2997), 1602u);
    EXPECT_EQ(GetAudioSamplesPerFrame(-6, p2997), 1602u);
    EXPECT_EQ(SamplesToFrameCount(8008, p2997), 5u);
    EXPECT_EQ(SamplesToFrameCount(1601, p2997), 0u);
    EXPECT_EQ(SamplesToFrameCount(1602, p2997), 1u);

    // Counting samples unit by unit meets SamplesToFrameCount at every
    // unit's end, for every cadence.
    const SMvResolutionInfo modes[] = {p2997, Mode(1920, 1080, 5, 1), Mode(1920, 1080, 10, 3), Mode(1920, 1080, 10, 1)};
    for (const auto& r : modes) {
        SCOPED_TRACE(r.eFrameRate * 10 + r.eScanMode);
        uint64_t nSamples = 0;
        for (int64_t i = 0; i < 20; ++i) {
            nSamples += GetAudioSamplesPerFrame(i, r);
            // The count follows the rounded cadence, not a plain division: two frames at 29.97
            // hold 1602 + 1601 = 3203 samples, which must count as 2 although 3203 / 1601.6 is
            // just below 2.
            EXPECT_EQ(SamplesToFrameCount(nSamples, r), static_cast<uint64_t>(i + 1));
            EXPECT_EQ(SamplesToFrameCount(nSamples - 1, r), static_cast<uint64_t>(i));
        }
    }
}
