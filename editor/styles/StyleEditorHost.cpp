#include "editor/styles/StyleEditorHost.h"

#include <array>
#include <cstring>
#include <span>

namespace {

using CFlags = std::array<int32_t, s_nStyleFlagCount>;

// Fields of a decoration slot each decoration caller flags.
constexpr int s_anDecorateFields[] = {0, 1, 2, 3, 4, 5, 7, 8};
constexpr int s_anBoardFields[] = {3, 4, 6, 9, 10};
constexpr int s_anFillField[] = {1};

// One row per caller: a fixed range of flags, or fields of the decoration
// slot the index names, or (filters, palette) an index mapped by a rule.
struct CStyleFlagRow {
    EStyleUpdateCaller eCaller;
    int nFirst, nLast;                 // fixed flags, nFirst > nLast for none
    std::span<const int> slotFields;   // fields of slot nIndex (0..11)
    int (*pfnIndexFlag)(int nIndex);   // one flag from the index, -1 for none
};

int FilterFlag(int nSlotId)
{
    if (nSlotId == 99) return 0;
    if (nSlotId == 0) return 3;
    if (nSlotId >= 1 && nSlotId <= 12) return 135 + nSlotId;
    return -1;
}

// The face and the layered face share the face group's flag.
int PaletteFaceFlag(int nIndex) { return nIndex == -1 ? 1 : -1; }

constexpr CStyleFlagRow s_rows[] = {
    {EStyleUpdateCaller::Face, 1, 2, {}, nullptr},
    {EStyleUpdateCaller::Decorate, 1, 0, s_anDecorateFields, nullptr},
    {EStyleUpdateCaller::Board, 1, 0, s_anBoardFields, nullptr},
    {EStyleUpdateCaller::Filter, 1, 0, {}, FilterFlag},
    {EStyleUpdateCaller::PaletteBrush, 1, 0, s_anFillField, PaletteFaceFlag},
    {EStyleUpdateCaller::AllStyle, 0, s_nStyleFlagCount - 1, {}, nullptr},
    {EStyleUpdateCaller::Decorates, 4, s_nStyleFlagCount - 1, {}, nullptr},
};

} // namespace

_KWK_UPDATE_STYLE BuildStyleUpdate(EStyleUpdateCaller eCaller, int nIndex)
{
    CFlags flags{};
    for (const CStyleFlagRow& row : s_rows) {
        if (row.eCaller != eCaller) continue;
        for (int i = row.nFirst; i <= row.nLast; ++i) flags[static_cast<size_t>(i)] = 1;
        if (nIndex >= 0 && nIndex < 12)
            for (int k : row.slotFields) flags[static_cast<size_t>(StyleDecorateFlag(nIndex, k))] = 1;
        if (row.pfnIndexFlag != nullptr) {
            if (const int i = row.pfnIndexFlag(nIndex); i >= 0) flags[static_cast<size_t>(i)] = 1;
        }
    }
    _KWK_UPDATE_STYLE update;
    std::memcpy(&update, flags.data(), sizeof update);
    return update;
}

int GetStyleFlag(const _KWK_UPDATE_STYLE& update, int i)
{
    if (i < 0 || i >= s_nStyleFlagCount) return 0;
    int32_t n = 0;
    std::memcpy(&n, reinterpret_cast<const char*>(&update) + 4 * i, sizeof n);
    return n;
}
