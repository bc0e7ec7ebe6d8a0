// Numbered file-name patterns of board animations, as caption data hand
// them to the board through the playout engine: four bytes of number, then
// the pattern in UTF-16LE. The pattern is never a printf format: whatever
// it holds, the expansion either fails or replaces exactly one field by at
// most the width asked (two digits) or the number's own digits.

#include <cstdint>
#include <cstring>
#include <string>

#include "board/actions/AnimePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 4) return 0;
    int32_t nNumber;
    std::memcpy(&nNumber, pData, 4);
    std::u16string text((cb - 4) / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), pData + 4, text.size() * 2);
    const CString strPattern(text);
    CString strName(u"x");
    if (!FormatAnimeFileName(strPattern, nNumber, &strName)) {
        if (strName.str() != u"x") __builtin_trap();
        return 0;
    }
    if (strName.GetLength() > strPattern.GetLength() + 99 + 11) __builtin_trap();
    return 0;
}
