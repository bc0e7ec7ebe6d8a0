#pragma once
// Whole-frame work split over a second thread. The library owns one worker,
// started at the first large job and joined when the library unloads; a job
// below the threshold, or one arriving while the worker is busy with
// another caller's, runs on the calling thread alone. The rows go in pieces
// to whichever thread comes to them first, and a worker that has not woken
// when the caller has taken the last piece is not waited for. Each part
// writes its own rows, so the result is the same however the rows are
// split.

#include <cstddef>
#include <functional>

// Pictures of this many pixels (a 1920 x 1080 frame) and more are split.
constexpr size_t kKwSplitPixels = 1920 * 1080;

// Turns the splitting off (false) or on (true, the default).
void KwSetFrameThreads(bool bOn);
bool KwGetFrameThreads();

// Calls fnRows(nBegin, nEnd) over row ranges covering [0, nRows) once, on
// two threads when nPixels reaches the threshold and splitting is on.
void KwForRows(int nRows, size_t nPixels, const std::function<void(int, int)>& fnRows);
