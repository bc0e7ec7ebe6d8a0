#include "engine/command/EngineResources.h"

#include <map>
#include <mutex>
#include <utility>

extern const unsigned char kwColourBarsPng[];
extern const size_t kwColourBarsPngSize;

namespace {

struct CTable {
    std::mutex cs;
    std::map<UINT, std::pair<const BYTE*, size_t>> entries;  // guarded by cs
    CTable() { entries[IDR_PNG_DUMMY_INPUT_VIDEO] = {kwColourBarsPng, kwColourBarsPngSize}; }
};

CTable& Table()
{
    static CTable table;
    return table;
}

} // namespace

bool KwFindEngineResource(UINT nID, const BYTE** ppData, size_t* pcbData)
{
    CTable& t = Table();
    std::lock_guard lock(t.cs);
    auto it = t.entries.find(nID);
    if (it == t.entries.end()) return false;
    *ppData = it->second.first;
    *pcbData = it->second.second;
    return true;
}

void KwSetEngineResource(UINT nID, const BYTE* pData, size_t cbData)
{
    CTable& t = Table();
    std::lock_guard lock(t.cs);
    if (pData)
        t.entries[nID] = {pData, cbData};
    else
        t.entries.erase(nID);
}
