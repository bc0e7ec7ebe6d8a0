/*
 * Counts a table's memory and holds the reader limits in two layers: one process-wide setting
 * under a mutex and a per-thread override. ThreadReaderLimits objects form a stack through
 * m_pOuter, and dataSheetReaderLimits copies the innermost one's limits without locking, falling
 * back to the setting. The thread pointers aim into those objects, so they must be destroyed in
 * reverse order of creation, on the thread that made them.
 */
#include "datareaders/ReaderLimits.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace OVRIN::plumo_extension {

namespace {

std::mutex s_limitsMutex;
DataSheetReaderLimits s_limits;   // guarded by s_limitsMutex
thread_local const DataSheetReaderLimits* t_pThreadLimits = nullptr;
thread_local const ThreadReaderLimits* t_pInnermost = nullptr;

} // namespace

uint64_t tableBytes(uint64_t rows, uint64_t cells, uint64_t textBytes)
{
    // Saturates rather than wraps: a sum past the range is past any limit.
    const auto add = [](uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; };
    const auto mul = [](uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; };
    return add(add(mul(rows, sizeof(std::vector<Cell>)), mul(cells, sizeof(Cell))), textBytes);
}

uint64_t tableCellLimit(const DataSheetReaderLimits& limits, uint64_t rows, uint64_t textBytes)
{
    // Rows and text alone can use up the byte limit; returning 0 then also keeps the subtraction
    // below from wrapping.
    const uint64_t fixed = tableBytes(rows, 0, textBytes);
    if (fixed >= limits.maxTableBytes)
        return 0;
    return std::min(limits.maxCells, (limits.maxTableBytes - fixed) / sizeof(Cell));
}

void setDataSheetReaderLimits(const DataSheetReaderLimits& limits)
{
    std::lock_guard lock(s_limitsMutex);
    s_limits = limits;
}

DataSheetReaderLimits dataSheetReaderLimits()
{
    if (t_pThreadLimits)
        return *t_pThreadLimits;
    std::lock_guard lock(s_limitsMutex);
    return s_limits;
}

ThreadReaderLimits::ThreadReaderLimits(const DataSheetReaderLimits& limits)
    : m_limits(limits), m_pOuter(t_pInnermost)
{
    t_pInnermost = this;
    t_pThreadLimits = &m_limits;
}

ThreadReaderLimits::~ThreadReaderLimits()
{
    t_pInnermost = m_pOuter;
    t_pThreadLimits = m_pOuter ? &m_pOuter->m_limits : nullptr;
}

} // namespace OVRIN::plumo_extension
