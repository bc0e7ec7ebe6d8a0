/*
 * Creates the filing object that the handlers of one channels object share, and lets the window
 * thread find it again by the channels' address. The handlers own it through shared pointers while
 * the map only watches it, so it lives until the last handler, or an update still using it, lets
 * go.
 */
#include "tools/CptWebConv2/FilingHandlers.h"

#include <map>
#include <memory>
#include <mutex>

#include "tools/CptWebConv2/CaptionFiling.h"
#include "tools/CptWebConv2/Ex3DCommands.h"
#include "tools/CptWebConv2/ScheduleCommands.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

// The window thread reaches the filing of its channels here; an entry goes
// with its filing, which goes with the channels' handlers.
std::mutex s_mutex;
std::map<const CCptWebConv2Channels*, std::weak_ptr<CCptWebConv2Filing>> s_filings;   // guarded by s_mutex

} // namespace

void RegisterFilingHandlers(CCptWebConv2Channels& channels)
{
    // The deleter takes the entry out when the last handler lets go.
    const CCptWebConv2Channels* pKey = &channels;
    auto* pRaw = new CCptWebConv2Filing(channels);
    std::shared_ptr<CCptWebConv2Filing> filing(pRaw, [pKey](CCptWebConv2Filing* p) {
        {
            std::lock_guard lock(s_mutex);
            auto it = s_filings.find(pKey);
            // Only an expired entry goes: after a second registration on the same channels the key
            // already leads to the newer filing, which must stay reachable.
            if (it != s_filings.end() && it->second.expired()) s_filings.erase(it);
        }
        // Done outside the lock, so the filing's destructor does not run with s_mutex held.
        delete p;
    });
    {
        std::lock_guard lock(s_mutex);
        s_filings[pKey] = filing;
    }
    for (int nCommand : {2, 4, 5})
        channels.RegisterHandler(nCommand, [filing](CCommandContext& c) { return CaptionSaveCommand(c, *filing); });
    channels.RegisterHandler(3, [filing](CCommandContext& c) { return ScheduleInfoCommand(c, *filing); });
    channels.RegisterHandler(6, [filing](CCommandContext& c) { return ScheduleAddCommand(c, *filing); });
    channels.RegisterHandler(25, [](CCommandContext& c) { return Ex3DReadCommand(c); });
    channels.RegisterHandler(26, [](CCommandContext& c) { return Ex3DSetCommand(c); });
    channels.RegisterHandler(41, [filing](CCommandContext& c) { return filing->Notices().SendNoticeCommand(c); });
}

int FilingRealTimeUpdate(CCptWebConv2Channels& channels, const CString& strFolder, int nArea, int nAddress, int bForced)
{
    // Declared outside the lock's scope: the update runs without the mutex while this reference
    // keeps the filing alive, and if it is the last one, the deleter can still take the mutex.
    std::shared_ptr<CCptWebConv2Filing> filing;
    {
        std::lock_guard lock(s_mutex);
        auto it = s_filings.find(&channels);
        if (it != s_filings.end()) filing = it->second.lock();
    }
    return filing ? RealTimeUpdate(*filing, strFolder, nArea, nAddress, bForced) : 0;
}
