#include "datareaders/ReaderLimits.h"

#include <mutex>

namespace OVRIN::plumo_extension {

namespace {

std::mutex s_limitsMutex;
DataSheetReaderLimits s_limits;   // guarded by s_limitsMutex

} // namespace

void setDataSheetReaderLimits(const DataSheetReaderLimits& limits)
{
    std::lock_guard lock(s_limitsMutex);
    s_limits = limits;
}

DataSheetReaderLimits dataSheetReaderLimits()
{
    std::lock_guard lock(s_limitsMutex);
    return s_limits;
}

} // namespace OVRIN::plumo_extension
