#pragma once
// The off-screen capture of a scene object (DoCapture, DoCaptureMag): two
// GL contexts of the process share group, kept by the object between
// captures, the second drawing into a framebuffer object of the tile size.
// Captures of every scene object of the process run one at a time under
// one lock, held for all of their GL work.

#include <functional>

class CLumora3DScene;

// The sample count a capture asks of its buffer for the caller's value:
// 2 or 3 -> 2, 4, 6, 8 or 9 -> 8, 16, any other positive value 0; -1 for
// a value that is not positive (no samples asked for at all).
int Lm3dCaptureSampleRequest(int nSamples);

// Tests: what a scene object keeps between captures, and what captures
// of the process have done so far.
struct Lm3dCaptureInfo {
    bool bWindowContext = false;
    bool bBufferContext = false;
    int nBufferWidth = 0;           // the size the buffer was made for, 0 without one
    int nBufferHeight = 0;
    int nSampleRequest = -1;        // Lm3dCaptureSampleRequest of the capture that made it
    int nBufferSamples = 0;         // what GL gave the buffer (0: one sample)
};
Lm3dCaptureInfo Lm3dGetCaptureInfoForTest(const CLumora3DScene& scene);
struct Lm3dCaptureCounts {
    int nLockEntries = 0;
    int nContextsMade = 0;
    int nBuffersMade = 0;
};
Lm3dCaptureCounts Lm3dGetCaptureCountsForTest();
// Called on the capturing thread right after the capture lock is taken,
// and before it is given back; an empty function: none.
void Lm3dSetCaptureLockHookForTest(std::function<void(bool bTaken)> fn);
// Threads waiting for the capture lock now.
int Lm3dGetCaptureWaitersForTest();
