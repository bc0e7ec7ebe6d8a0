// The engine's texts of its enumerations and option words, as they appear
// in its log lines.
#include "system/playout/KwVideo.h"

namespace {

struct SFieldText {
    DWORD dwValue;
    const char16_t* pszText;
};

template <size_t N>
const char16_t* Lookup(const SFieldText (&table)[N], DWORD dwValue, const char16_t* pszOther)
{
    for (const auto& e : table)
        if (e.dwValue == dwValue) return e.pszText;
    return pszOther;
}

constexpr SFieldText s_formatTexts[] = {
    {0, u"formatNon"},  {1, u"format1080p"}, {2, u"format1080i"}, {3, u"format720p"},
    {5, u"format480p"}, {6, u"format480i"},  {7, u"format4K"},    {8, u"format8K"},
};

} // namespace

const char16_t* CKwVideo::GetTextOutputOption_Format(DWORD dwOption)
{
    return Lookup(s_formatTexts, dwOption & 0xF, u"formatOther");
}
