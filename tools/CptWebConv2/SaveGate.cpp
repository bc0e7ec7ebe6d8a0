#include "tools/CptWebConv2/SaveGate.h"

#include <sched.h>

#include <algorithm>

CCptWebConv2SaveGate::CCptWebConv2SaveGate(int nSlots) : m_nSlots(std::max(1, nSlots)) {}

void CCptWebConv2SaveGate::Enter()
{
    std::unique_lock lock(m_mutex);
    const uint64_t nTurn = m_nTickets++;
    // Heard by WaitForCounts as well.
    m_cvTurn.notify_all();
    // In the order of arrival: a save never waits behind one that came
    // after it.
    m_cvTurn.wait(lock, [&] { return nTurn == m_nEntered && m_nInside < m_nSlots; });
    ++m_nEntered;
    ++m_nInside;
    // The next turn may find a slot free too.
    m_cvTurn.notify_all();
}

void CCptWebConv2SaveGate::Leave()
{
    {
        std::lock_guard lock(m_mutex);
        --m_nInside;
    }
    m_cvTurn.notify_all();
}

int CCptWebConv2SaveGate::Inside() const
{
    std::lock_guard lock(m_mutex);
    return m_nInside;
}

int CCptWebConv2SaveGate::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_nTickets - m_nEntered);
}

bool CCptWebConv2SaveGate::WaitForCounts(int nInside, int nWaiting, int nMilliseconds) const
{
    std::unique_lock lock(m_mutex);
    return m_cvTurn.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [&] {
        return m_nInside == nInside && int(m_nTickets - m_nEntered) == nWaiting;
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
