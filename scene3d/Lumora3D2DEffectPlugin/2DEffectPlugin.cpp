/*
 * Keeps the texts and counts of the transition effects in one table, with the two functions that
 * copy them into a caller's buffer. A row's names and titles are parallel arrays read with the
 * same type number, so they must have the same order and nTypes entries each. The getters
 * generated by the header's macro pick a row by index; type texts pass through VocabularyTypeText
 * for the range check, and all copies end in CopyEffectText.
 */
#include "scene3d/Lumora3D2DEffectPlugin/2DEffectPlugin.h"

#include <cerrno>
#include <string_view>

namespace {

// Stored in scene data and matched exactly: every text as it stands.
constexpr const char16_t* kBombNames[] = {u"TR_OUT", u"TR_IN"};
constexpr const char16_t* kBombTitles[] = {u"なしアウト", u"なしイン"};
constexpr const char16_t* kLightTitles[] = {u"上アウト", u"上イン"};
// The melt's titles run opposite to its names.
constexpr const char16_t* kMeltTitles[] = {u"上イン", u"上アウト"};
constexpr const char16_t* kDoorNames[] = {u"R_OUT", u"R_IN", u"L_OUT", u"L_IN",
                                          u"UP_OUT", u"UP_IN", u"DN_OUT", u"DN_IN"};
// Type 0 pairs the name R_OUT with a title meaning "out to the left", so left and right differ
// between the two arrays on purpose of the pairing, not by position.
constexpr const char16_t* kDoorTitles[] = {u"左へアウト", u"右へイン", u"右へアウト", u"左へイン",
                                           u"上へアウト", u"下へイン", u"下へアウト", u"上へイン"};
// The curl and the page curl share their names; a page curl's title gives
// where the page travels, its name where it starts to turn.
constexpr const char16_t* kCurlNames[] = {u"R_OUT", u"DR_OUT", u"DN_OUT", u"DL_OUT", u"L_OUT", u"UL_OUT",
                                          u"UP_OUT", u"UR_OUT", u"L_IN", u"UL_IN", u"UP_IN", u"UR_IN",
                                          u"R_IN", u"DR_IN", u"DN_IN", u"DL_IN"};
constexpr const char16_t* kCurlTitles[] = {
    u"右へアウト", u"右下へアウト", u"下へアウト", u"左下へアウト", u"左へアウト", u"左上へアウト",
    u"上へアウト", u"右上へアウト", u"左へイン",   u"左上へイン",   u"上へイン",   u"右上へイン",
    u"右へイン",   u"右下へイン",   u"下へイン",   u"左下へイン"};
constexpr const char16_t* kPageCurlTitles[] = {
    u"左へアウト", u"左上へアウト", u"上へアウト", u"右上へアウト", u"右へアウト", u"右下へアウト",
    u"下へアウト", u"左下へアウト", u"右へイン",   u"右下へイン",   u"下へイン",   u"左下へイン",
    u"左へイン",   u"左上へイン",   u"上へイン",   u"右上へイン"};

} // namespace

// The row position is the effect index used by the getters. Three rows share kBombNames, so an
// edit there changes the bomb, the light and the melt together.
const FX_VOCABULARY g_fxVocabulary[kEffectCount] = {
    {u"LUMORA_TR_BOMB", u"爆発", 2, kBombNames, kBombTitles, 0},
    {u"LUMORA_TR_CURL", u"カール", 16, kCurlNames, kCurlTitles, 2048},
    {u"LUMORA_TR_DOOR", u"ドア", 8, kDoorNames, kDoorTitles, 0},
    {u"LUMORA_TR_LIGHT", u"ライト", 2, kBombNames, kLightTitles, 0},
    {u"LUMORA_TR_MELT", u"溶解", 2, kBombNames, kMeltTitles, 0},
    {u"LUMORA_TR_PAGECURL", u"ページカール", 16, kCurlNames, kPageCurlTitles, 8192},
};

int CopyEffectText(char16_t* pszOut, size_t nSize, const char16_t* pszText)
{
    if (!pszOut || nSize == 0) return EINVAL;
    const std::u16string_view text(pszText);
    // The terminator needs a place too: TR_IN has five characters, so a buffer of six takes it and
    // one of five gives ERANGE.
    if (text.size() >= nSize) {
        pszOut[0] = u'\0';
        return ERANGE;
    }
    text.copy(pszOut, text.size());
    pszOut[text.size()] = u'\0';
    return 0;
}

int VocabularyTypeText(const FX_VOCABULARY& vocabulary, char16_t* pszOut, size_t nSize, int nType, bool bTitle)
{
    // For the eight door types 0 to 7 pass and 8 is turned away. The buffer then keeps its old
    // content, so an answer of 0 alone doesn't show that a text was copied.
    if (nType < 0 || nType >= vocabulary.nTypes) return 0;
    return CopyEffectText(pszOut, nSize, bTitle ? vocabulary.ppszTypeTitles[nType] : vocabulary.ppszTypeNames[nType]);
}
