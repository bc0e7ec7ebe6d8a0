#pragma once
// The texts the debug windows show for an engine's Next, OA and Out stage
// statuses; a status without a text (the OA pause, 9, among them) shows
// an empty label.

#include <cstddef>

namespace kw_stage_status {

struct CStatusText {
    int nStatus;
    const char16_t* pszText;
};
inline constexpr CStatusText s_nextTexts[] = {
    {0, u"Empty"}, {1, u"Loading"}, {2, u"Loaded"}, {3, u"Cancel"}, {4, u"Error"},
};
inline constexpr CStatusText s_oaTexts[] = {
    {0, u"Clear"}, {1, u"Set"},    {2, u"EffectSetting"}, {3, u"EffectSet"}, {6, u"Play"},
    {7, u"Take"},  {8, u"Action"}, {16, u"Wait"},         {17, u"Error"},    {18, u"Cancel"},
};
inline constexpr CStatusText s_outTexts[] = {
    {0, u"Clear"}, {1, u"Set"}, {2, u"Play"}, {3, u"Take"}, {4, u"End"}, {5, u"Error"}, {6, u"Cancel"},
};

template <size_t N>
const char16_t* StatusText(const CStatusText (&texts)[N], int nStatus)
{
    for (const CStatusText& t : texts)
        if (t.nStatus == nStatus) return t.pszText;
    return u"";
}

inline const char16_t* NextStatusText(int nStatus) { return StatusText(s_nextTexts, nStatus); }
inline const char16_t* OAStatusText(int nStatus) { return StatusText(s_oaTexts, nStatus); }
inline const char16_t* OutStatusText(int nStatus) { return StatusText(s_outTexts, nStatus); }

} // namespace kw_stage_status
