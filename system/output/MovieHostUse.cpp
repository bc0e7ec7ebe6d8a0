/*
 * Keeps one process-wide use count, read and changed under the bridge lock.
 */
#include "system/output/MovieHostUse.h"

#include <mutex>

#include "system/base/VyrSystemW64.h"

namespace {

uint32_t s_nUses = 0; // guarded by the bridge lock

} // namespace

void AddMovieHostUse()
{
    std::lock_guard lock(VyrSystemObjects().m_csMovieHost);
    ++s_nUses;
}

void ReleaseMovieHost()
{
    std::lock_guard lock(VyrSystemObjects().m_csMovieHost);
    // With none held the count stays 0 instead of wrapping.
    if (s_nUses >= 2) --s_nUses;
    else s_nUses = 0;
}

uint32_t GetMovieHostUseCount()
{
    std::lock_guard lock(VyrSystemObjects().m_csMovieHost);
    return s_nUses;
}
