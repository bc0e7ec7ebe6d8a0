#include "tools/CptWebConv2/SaveGate.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

#include "platform/ThreadPriority.h"

CCptWebConv2SaveGate::CCptWebConv2SaveGate(int nSlots) : m_nSlots(std::max(1, nSlots)) {}

void CCptWebConv2SaveGate::Enter()
{
    std::unique_lock lock(m_mutex);
    // In the order of arrival: a save never goes in before one that came
    // ahead of it and still waits.
    if (m_waiting.empty() && m_nInside < m_nSlots) {
        ++m_nInside;
        m_cvCounts.notify_all();
        return;
    }
    CWaiter waiter;
    m_waiting.push_back(&waiter);
    m_cvCounts.notify_all();
    // The slot counted in m_nInside is handed over by Leave.
    waiter.cv.wait(lock, [&] { return waiter.bIn; });
}

void CCptWebConv2SaveGate::Leave()
{
    std::lock_guard lock(m_mutex);
    if (m_waiting.empty()) {
        --m_nInside;
    } else {
        CWaiter* pNext = m_waiting.front();
        m_waiting.pop_front();
        pNext->bIn = true;
        // Under the lock: the waiter and its cv live on its own stack
        // until it has seen bIn, which it cannot before we let go.
        pNext->cv.notify_one();
    }
    m_cvCounts.notify_all();
}

int CCptWebConv2SaveGate::Inside() const
{
    std::lock_guard lock(m_mutex);
    return m_nInside;
}

int CCptWebConv2SaveGate::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_waiting.size());
}

bool CCptWebConv2SaveGate::WaitForCounts(int nInside, int nWaiting, int nMilliseconds) const
{
    std::unique_lock lock(m_mutex);
    return m_cvCounts.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [&] {
        return m_nInside == nInside && int(m_waiting.size()) == nWaiting;
    });
}

CCptWebConv2SaveGate& CCptWebConv2SaveGate::Saves()
{
    static CCptWebConv2SaveGate s_gate([] {
        cpu_set_t set;
        CPU_ZERO(&set);
        return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    }());
    return s_gate;
}

CCptWebConv2SaveTurn::~CCptWebConv2SaveTurn()
{
    if (!m_bLeft) {
        m_bLeft = true;
        m_gate.Leave();
    }
    if (m_bShortSlice) KwSetThisThreadSlice(0);
}

void CCptWebConv2SaveTurn::Leave()
{
    if (m_bLeft) return;
    m_bLeft = true;
    m_gate.Leave();
    m_bShortSlice = KwSetThisThreadSlice(kFinishingSlice);
}
