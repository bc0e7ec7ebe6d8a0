#pragma once
// What the window and board outputs share to show the output timers: the
// window output's timer display record, the bounded wait of a timer
// effect, and the detaching of an output's timers before the output goes.

#include <cstdint>

#include "platform/Clock.h"
#include "platform/WinTypes.h"

class CKWFrameBuffer;
class CKwOutputTimer;

// One timer shown by the window output as a textured 3D object. The
// timer's user object is the pictures pointer, by which the record is
// found again.
struct KW_TIMER_OIFWND {
    CKWFrameBuffer* pImages = nullptr;  // the four texture pages, owned
    int32_t nState = 3;                 // 0 shown, 1 in effect, 2 out effect, 3 hidden
    int32_t x = 0, y = 0;               // top left in output pixels
    int32_t nEffectKind = 0, nEffectDirection = 0, nEffectLength = 0;
    int32_t nPage = -1;                 // the page last drawn
    int32_t nObjectNo = 0;              // the texture set's number
};

// The output timers stop calling the output and drop their timers; an
// output's destructor calls it while everything the callbacks touch still
// exists (the base class destroys the timers only after the output).
void KwDetachOutputTimer(CKwOutputTimer& timer);

// A timer effect waits for the renderer or the board to report its end;
// one that never does is left after its length (frames) and 5 s more. The
// pauses are counted, so the bound holds on any clock. False when the
// bound ended the wait.
DWORD KwTimerEffectBoundMs(int nLengthFrames);
template <class F>
bool KwWaitTimerEffect(F bBusy, DWORD dwPause, int nLengthFrames)
{
    const DWORD dwBound = KwTimerEffectBoundMs(nLengthFrames);
    for (DWORD dwWaited = 0; bBusy(); dwWaited += dwPause) {
        if (dwWaited >= dwBound) return false;
        Sleep(dwPause);
    }
    return true;
}
