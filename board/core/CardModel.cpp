#include "board/core/CardModel.h"

#include <cstring>
#include <strings.h>

namespace {

// Tried in order; the first prefix the name begins with (case ignored)
// decides, and a row without a prefix matches every name.
constexpr struct { uint32_t nType; const char* pszPrefix; int nModel; } s_models[] = {
    {40, "Xmio3/12G", 5}, {40, "Xmio3L/", 2}, {40, "Xmio3/", 4}, {40, nullptr, 1},
    {41, nullptr, 3},     {44, "XMIO5/X2", 6}, {44, "XMIO5Q25", 7}, {44, nullptr, 0},
};

} // namespace

int GetCardModel(const SMvCardInfo& info)
{
    // The card fills the name; it need not end inside the field.
    const size_t nLength = strnlen(info.szName, sizeof info.szName);
    for (const auto& row : s_models) {
        if (row.nType != info.ulCardType) continue;
        if (!row.pszPrefix) return row.nModel;
        const size_t nPrefix = std::strlen(row.pszPrefix);
        if (nLength >= nPrefix && strncasecmp(info.szName, row.pszPrefix, nPrefix) == 0) return row.nModel;
    }
    return 0;
}
