#pragma once
// The change modes as each on-air stage names them; the caption settings
// and the scene-store form offer the same list.

#include <vector>

inline std::vector<const char16_t*> ChangeModeNames(int nStage)
{
    switch (nStage) {
    case 0: return {u"0:チェンジ", u"1:黒味チェンジ", u"2:先頭フレーム"};
    case 1: return {u"0:クリアチェンジ", u"1:ＡＢチェンジ"};
    case 2: return {u"0:サムネイル", u"1:チェンジ", u"2:先頭フレーム"};
    default: return {};
    }
}
