#pragma once
// The side from which a roll, push or wipe brings the new picture in, by
// the effect's pattern number. The output plays the effect so, and the
// editor's pattern pictures show it so: both read this one map.

enum : int { KW_EFFECT_FROM_BOTTOM = 1, KW_EFFECT_FROM_TOP = 2, KW_EFFECT_FROM_RIGHT = 3, KW_EFFECT_FROM_LEFT = 4 };

constexpr int KwEffectDirectionOfPattern(int nPattern)
{
    switch (nPattern) {
    case 2: return KW_EFFECT_FROM_RIGHT;
    case 3: return KW_EFFECT_FROM_TOP;
    case 4: return KW_EFFECT_FROM_BOTTOM;
    default: return KW_EFFECT_FROM_LEFT;
    }
}
