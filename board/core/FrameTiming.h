#pragma once
// Fields or frames, 48 kHz audio samples and board-clock time (100-ns
// ticks) converted into one another for a video mode. A unit is a field in
// the interlaced scans (1, 2) and a frame otherwise. All pure.

#include <cstdint>

#include "outside/vboard/MvDefs.h"

// The time of nCount units, rounded up to a whole tick; 0 for a mode
// without timing.
uint64_t FrameCountToTime(uint64_t nCount, const SMvResolutionInfo& resolution);
// The whole units in nTime ticks; 0 for a mode without timing.
uint64_t TimeToFrameCount(uint64_t nTime, const SMvResolutionInfo& resolution);
// The units that nSamples 48 kHz samples fill.
uint64_t SamplesToFrameCount(uint64_t nSamples, const SMvResolutionInfo& resolution);
// The 48 kHz samples of the unit with index nIndex.
uint32_t GetAudioSamplesPerFrame(int64_t nIndex, const SMvResolutionInfo& resolution);
// The rate's numerator: the fractional rates are it over 1001.
uint32_t GetFrameRateNumerator(uint32_t eFrameRate);
// Frames per second as the sound lengths count them; 0 for other codes.
double GetSoundFramesPerSecond(uint32_t eFrameRate);

// The unit's duration factors (m, d): the unit lasts m x d / 3 ticks.
// Both 0 for an unsupported mode.
struct CUnitFactors {
    uint32_t m;
    uint32_t d;
};
CUnitFactors GetUnitFactors(const SMvResolutionInfo& resolution);
