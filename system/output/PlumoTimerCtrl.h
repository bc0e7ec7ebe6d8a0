#pragma once
// The output timers of one caption: ten timer objects, numbered 1 to 10 by
// the slot they take. A 3D layer hands each timer plane the first free one.

#include "system/output/PlumoTimer.h"

namespace ovrin::plumo {

class CTimerCtrl {
public:
    static constexpr int kTimers = 10;
    // Timer object n (0..9); null outside.
    CTimerObject* GetData(int n) { return n >= 0 && n < kTimers ? &m_aTimer[n] : nullptr; }

private:
    CTimerObject m_aTimer[kTimers];
};

} // namespace ovrin::plumo
