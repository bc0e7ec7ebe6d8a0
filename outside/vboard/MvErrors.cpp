/*
 * Turns result codes and enum values into text for logs by searching small constant tables from
 * the top. Enum values without a row share one fixed placeholder, while result codes without a row
 * get a hex text that is built once and cached under a lock.
 */
#include "outside/vboard/MvDefs.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

constexpr struct { HRESULT hr; const char* pszName; } s_errorNames[] = {
    {S_OK, "MV_NOERROR"},
    {S_FALSE, "S_FALSE"},
    {E_FAIL, "E_FAIL"},
    {MV_E_FAIL, "MV_E_FAIL"},
    {MV_E_NOT_FOUND, "MV_E_NOT_FOUND"},
    {MV_E_NOT_SUPPORTED, "MV_E_NOT_SUPPORTED"},
    {MV_E_INVALID_PARAMETER, "MV_E_INVALID_PARAMETER"},
    {MV_E_OUT_OF_MEMORY, "MV_E_OUT_OF_MEMORY"},
    {MV_E_INVALID_SAMPLE_RATE, "MV_E_INVALID_SAMPLE_RATE"},
    {MV_E_TIME_OUT, "MV_E_TIME_OUT"},
    {MV_E_NODE_CONTENT_DROPPED, "MV_E_NODE_CONTENT_DROPPED"},
};

// The node formats share the names of their plain counterparts: 5 and 62 both give "YUYV422", so a
// name does not identify one value.
constexpr struct { uint32_t n; const char* pszName; } s_formatNames[] = {
    {keMvSurfaceFormatARGBGraphic, "ARGBGraphic"},
    {keMvSurfaceFormatYUYV422, "YUYV422"},
    {keMvSurfaceFormatYUAYVA4224, "YUAYVA4224"},
    {keMvSurfaceFormatNodeYUYV422, "YUYV422"},
    {keMvSurfaceFormatNodeYUAYVA4224, "YUAYVA4224"},
};

constexpr struct { uint32_t n; const char* pszName; } s_polarityNames[] = {
    {keMvPolarityFirstField, "FirstField"},
    {keMvPolaritySecondField, "SecondField"},
    {keMvPolarityInterlacedFrame, "InterlacedFrame"},
    {keMvPolarityProgressiveFrame, "ProgressiveFrame"},
};

constexpr struct { uint32_t n; const char* pszName; } s_memoryNames[] = {
    {keMvMemoryLocationHost, "Host"},
};

constexpr struct { uint32_t n; const char* pszName; } s_dataTypeNames[] = {
    {keMvAudioDataTypePCM, "PCM"},
};

template <class Table>
const char* NameIn(const Table& table, uint32_t n)
{
    for (const auto& row : table)
        if (row.n == n) return row.pszName;
    return "???";
}

} // namespace

const char* GetErrorName(HRESULT hr)
{
    for (const auto& row : s_errorNames)
        if (row.hr == hr) return row.pszName;
    // Unknown codes get a text of their own that lives with the process;
    // a process meets only a handful of them.
    static std::mutex s_mutex;
    static std::unordered_map<HRESULT, std::string> s_hexNames;
    // Held through lookup and fill, so no other thread can find an entry whose text is still
    // empty. Codes in the table return before this and take no lock.
    std::lock_guard lock(s_mutex);
    // Entries are never erased or rewritten, and a rehash does not move them, so pointers handed
    // out earlier stay valid.
    auto [it, bNew] = s_hexNames.try_emplace(hr);
    if (bNew) {
        // "0x", eight digits and the terminator take 11 bytes.
        char sz[16];
        std::snprintf(sz, sizeof sz, "0x%08X", static_cast<uint32_t>(hr));
        it->second = sz;
    }
    return it->second.c_str();
}

const char* MvSurfaceFormatName(uint32_t nFormat) { return NameIn(s_formatNames, nFormat); }
const char* MvPolarityName(uint32_t nPolarity) { return NameIn(s_polarityNames, nPolarity); }
const char* MvMemoryLocationName(uint32_t nLocation) { return NameIn(s_memoryNames, nLocation); }
const char* MvAudioDataTypeName(uint32_t nDataType) { return NameIn(s_dataTypeNames, nDataType); }
