#pragma once
// The on-air play record's two shared fields, as the engine's caller side
// and the output thread's play handler both reach them. Each store wakes
// the other side, which waits on the hand-shake's condition rather than
// polling.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "system/playout/KwVideo.h"

namespace kwoa {

inline int32_t Load(int32_t& n) { return std::atomic_ref<int32_t>(n).load(); }

// The store is made under the hand-shake's lock so that a waiter between
// its test and its wait cannot miss the wake-up.
inline void Store(OUTPUT_THREAD_EVENT& ev, int32_t& n, int32_t nValue)
{
    {
        std::lock_guard lock(ev.m_mutex);
        std::atomic_ref<int32_t>(n).store(nValue);
    }
    ev.m_cv.notify_all();
}

// Sets the take back to 0 only while it still holds nSeen, so that a
// request written in the meantime survives.
inline void Consume(OUTPUT_THREAD_EVENT& ev, int32_t& nTake, int32_t nSeen)
{
    {
        std::lock_guard lock(ev.m_mutex);
        std::atomic_ref<int32_t>(nTake).compare_exchange_strong(nSeen, 0);
    }
    ev.m_cv.notify_all();
}

// An on-air handler runs: effect set-up, play, take wait, action, pause.
inline bool OABusy(int n)
{
    return n == CKwVideoBase::statusOAEffSetting || n == CKwVideoBase::statusOAPlay ||
           n == CKwVideoBase::statusOATake || n == CKwVideoBase::statusOAAction || n == CKwVideoBase::statusOAPause;
}

// An out play runs or waits for its take.
inline bool OutBusy(int n) { return n == CKwVideoBase::statusOutPlay || n == CKwVideoBase::statusOutTake; }

} // namespace kwoa
