/*
 * Converts through two separate sets of constants. Clock time goes through GetUnitFactors, whose
 * pair FrameCountToTime multiplies by and TimeToFrameCount divides by. Audio uses fixed ratios or,
 * where a unit is not a whole number of samples, five-unit cadences. SamplesToFrameCount and
 * GetAudioSamplesPerFrame must agree, so a change to a cadence in one needs the same change in the
 * other.
 */
#include "board/core/FrameTiming.h"

namespace {

bool IsStandardDefinition(const SMvResolutionInfo& r)
{
    return r.ulHeight == 486 || r.ulHeight == 576;
}

bool IsInterlaced(const SMvResolutionInfo& r)
{
    return r.eScanMode == 1 || r.eScanMode == 2;
}

// Unit durations by class and scan group (1-2, 3, 4-5) and rate code 1 to
// 10; {0, 0} is a mode without timing.
constexpr CUnitFactors s_units[2][3][10] = {
    {   // standard definition
        {{0, 0}, {0, 0}, {4, 150000}, {4, 125000}, {4, 125125}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{10, 125000}, {10, 125125}, {8, 150000}, {8, 125000}, {8, 125125}, {5, 125000}, {5, 125125}, {4, 150000},
         {4, 125000}, {4, 125125}},
        {{0, 0}, {0, 0}, {8, 150000}, {8, 125000}, {8, 125125}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    },
    {   // high definition
        {{5, 125000}, {5, 125125}, {4, 150000}, {4, 125000}, {4, 125125}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{10, 125000}, {10, 125125}, {8, 150000}, {8, 125000}, {8, 125125}, {5, 125000}, {5, 125125}, {4, 150000},
         {4, 125000}, {4, 125125}},
        {{10, 125000}, {10, 125125}, {8, 150000}, {8, 125000}, {8, 125125}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    },
};

// A five-unit cadence's first four boundaries within its period.
struct CCadence {
    uint64_t nPeriod;
    uint64_t boundaries[4];
};
// The boundaries are the running sums of s_2997Frames: 1602, 3203, 4805, 6406, and 8008 closes the
// period.
constexpr CCadence s_cadence8008 {8008, {1602, 3203, 4805, 6406}};
constexpr CCadence s_cadence4004 {4004, {801, 1602, 2402, 3203}};
constexpr CCadence s_cadence2002 {2002, {400, 801, 1201, 1602}};

uint64_t ByCadence(uint64_t nSamples, const CCadence& c)
{
    const uint64_t r = nSamples % c.nPeriod;
    uint64_t k = 0;
    // Adds one for each boundary reached: 9610 samples against 8008 leave r = 1602, so k = 1 and
    // the result is 5 + 1 = 6.
    for (uint64_t b : c.boundaries) k += r >= b;
    return nSamples / c.nPeriod * 5 + k;
}

} // namespace

CUnitFactors GetUnitFactors(const SMvResolutionInfo& r)
{
    // Keeps the table indices in range. Rate code 11 also ends here, so it has sample counts but
    // no clock duration.
    if (r.eFrameRate < 1 || r.eFrameRate > 10 || r.eScanMode < 1 || r.eScanMode > 5) return {0, 0};
    const int nScanGroup = r.eScanMode <= 2 ? 0 : r.eScanMode == 3 ? 1 : 2;
    return s_units[IsStandardDefinition(r) ? 0 : 1][nScanGroup][r.eFrameRate - 1];
}

uint64_t FrameCountToTime(uint64_t nCount, const SMvResolutionInfo& resolution)
{
    const CUnitFactors f = GetUnitFactors(resolution);
    const uint64_t p = nCount * f.m * f.d;
    // Rounding up lets TimeToFrameCount give the count back: one unit of (4, 125125) is 500500 /
    // 3, returned as 166834, and 166834 * 3 divides down to 1, where 166833 would give 0.
    return p % 3 == 0 ? p / 3 : (p + 3) / 3;
}

uint64_t TimeToFrameCount(uint64_t nTime, const SMvResolutionInfo& resolution)
{
    const CUnitFactors f = GetUnitFactors(resolution);
    // A mode without timing has d = 0 too, and the division below would be by zero.
    if (f.m == 0) return 0;
    return nTime * 3 / f.d / f.m;
}

uint64_t SamplesToFrameCount(uint64_t n, const SMvResolutionInfo& resolution)
{
    const bool bFields = IsInterlaced(resolution);
    switch (resolution.eFrameRate) {
    case 1: return n * (bFields ? 48 : 24) / 48000;
    case 2: return n / (bFields ? 1001 : 2002);
    case 3: return n * (bFields ? 50 : 25) / 48000;
    case 4: return n * (bFields ? 60 : 30) / 48000;
    case 5: return ByCadence(n, bFields ? s_cadence4004 : s_cadence8008);
    case 6: return n * 48 / 48000;
    case 7: return n / 1001;
    case 8: return n * (bFields ? 100 : 50) / 48000;
    case 9: return n * (bFields ? 120 : 60) / 48000;
    case 10: return ByCadence(n, bFields ? s_cadence2002 : s_cadence4004);
    case 11: return bFields ? n * 2 / 48000 : n / 48000;
    default: return 0;
    }
}

uint32_t GetAudioSamplesPerFrame(int64_t nIndex, const SMvResolutionInfo& resolution)
{
    // Indexed directly by rate code; the zeros at 5 and 10 are not reached, since those rates
    // return from a cadence first.
    static constexpr uint32_t s_fields[12] = {0, 1000, 1001, 960, 800, 0, 1000, 1001, 480, 400, 0, 24000};
    static constexpr uint32_t s_frames[12] = {0, 2000, 2002, 1920, 1600, 0, 1000, 1001, 960, 800, 0, 48000};
    static constexpr uint32_t s_2997Fields[5] = {801, 801, 800, 801, 801};
    static constexpr uint32_t s_2997Frames[5] = {1602, 1601, 1602, 1601, 1602};
    static constexpr uint32_t s_5994Fields[5] = {400, 401, 400, 401, 400};
    const uint32_t eRate = resolution.eFrameRate;
    if (eRate < 1 || eRate > 11) return 0;
    const bool bFields = IsInterlaced(resolution);
    // A C++ remainder keeps the sign, so index -1 gives -1 + 5 = 4, the cadence's last step.
    const int nPhase = static_cast<int>((nIndex % 5 + 5) % 5);
    if (eRate == 5) return bFields ? s_2997Fields[nPhase] : s_2997Frames[nPhase];
    // A frame at this rate lasts as long as a field at rate 5, 800.8 samples on average, hence the
    // shared table.
    if (eRate == 10) return bFields ? s_5994Fields[nPhase] : s_2997Fields[nPhase];
    return bFields ? s_fields[eRate] : s_frames[eRate];
}

uint32_t GetFrameRateNumerator(uint32_t eFrameRate)
{
    switch (eFrameRate) {
    case 1: return 24;
    case 2: return 24000;
    case 3: return 25;
    case 4:
    case 11: return 30;
    case 8: return 50;
    case 9: return 60;
    case 10: return 60000;
    default: return 30000;
    }
}

// Codes 6, 7 and 11 yield 0 although the sample functions accept them, so test the result before
// dividing by it.
double GetSoundFramesPerSecond(uint32_t eFrameRate)
{
    switch (eFrameRate) {
    case 1: return 24.0;
    case 2: return 24000.0 / 1001.0;
    case 3: return 25.0;
    case 4: return 30.0;
    case 5: return 30000.0 / 1001.0;
    case 8: return 50.0;
    case 9: return 60.0;
    case 10: return 60000.0 / 1001.0;
    default: return 0.0;
    }
}
