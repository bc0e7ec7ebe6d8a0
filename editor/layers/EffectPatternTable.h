#pragma once
// The transition effects' patterns and their pictures: one row per effect
// kind (0 なし to 12 レイヤー), each a list of {pattern number, PNG id}
// from the kind's first pattern on. Empty slots hold {0, 0}, so pattern 0
// finds an empty slot in every row that has no pattern 0 of its own and
// answers no picture. The effect dialog, the layer panes and the scene
// store all show a stored effect through these two lookups.

#include <array>
#include <cstdint>

struct EFFECT_PATTERN_SLOT {
    int nPattern;
    unsigned nPngID;
};

constexpr int EFFECT_KIND_COUNT = 13;
constexpr int EFFECT_PATTERN_SLOTS = 50;

using EffectPatternRow = std::array<EFFECT_PATTERN_SLOT, EFFECT_PATTERN_SLOTS>;

namespace effect_pattern_detail {

// A row of consecutive pictures for the given patterns.
template <size_t N>
constexpr EffectPatternRow Row(const int (&aPatterns)[N], unsigned nFirstPng)
{
    EffectPatternRow row{};
    for (size_t i = 0; i < N; ++i) row[i] = {aPatterns[i], nFirstPng + static_cast<unsigned>(i)};
    return row;
}

constexpr EffectPatternRow Row2D()
{
    EffectPatternRow row{};
    for (int i = 0; i < 15; ++i) row[static_cast<size_t>(i)] = {i, i < 10 ? 21008u + unsigned(i) : 21034u + unsigned(i - 10)};
    return row;
}

constexpr EffectPatternRow Row3D()
{
    constexpr int aPatterns[] = {11, 12, 13, 14, 20, 21, 22, 23, 24, 30, 31, 33, 40, 51, 52, 61, 62, 63,
                                 64, 70, 71, 72, 73, 74, 81, 82, 83, 84, 85, 86, 87, 88, 91, 92, 93, 94};
    EffectPatternRow row{};
    for (size_t i = 0; i < std::size(aPatterns); ++i)
        row[i] = {aPatterns[i], i < 24 ? 21039u + unsigned(i) : 21066u + unsigned(i - 24)};
    return row;
}

constexpr int kZero[] = {0};
constexpr int kOneToFour[] = {1, 2, 3, 4};

} // namespace effect_pattern_detail

inline constexpr std::array<EffectPatternRow, EFFECT_KIND_COUNT> EffectPatternTable = {
    effect_pattern_detail::Row(effect_pattern_detail::kZero, 20992),       // 0 なし
    effect_pattern_detail::Row(effect_pattern_detail::kZero, 20993),       // 1 カット
    effect_pattern_detail::Row(effect_pattern_detail::kOneToFour, 20994),  // 2 ロール
    effect_pattern_detail::Row(effect_pattern_detail::kOneToFour, 20998),  // 3 プッシュ
    effect_pattern_detail::Row(effect_pattern_detail::kZero, 21002),       // 4 フェード
    effect_pattern_detail::Row(effect_pattern_detail::kOneToFour, 21003),  // 5 ワイプ
    effect_pattern_detail::Row(effect_pattern_detail::kZero, 21007),       // 6 スライド
    effect_pattern_detail::Row2D(),                                        // 7 ２ＤＤＶＥ
    effect_pattern_detail::Row3D(),                                        // 8 ３ＤＤＶＥ
    effect_pattern_detail::Row(effect_pattern_detail::kZero, 21063),       // 9 カスタム２Ｄ
    effect_pattern_detail::Row(effect_pattern_detail::kZero, 21064),       // 10 カスタム３Ｄ
    EffectPatternRow{},                                                    // 11 (none)
    effect_pattern_detail::Row(effect_pattern_detail::kZero, 21065),       // 12 レイヤー
};

// The picture of an effect; 0 for kind 11, a kind outside the table or a
// pattern the kind does not list.
constexpr unsigned EffectPatternPng(int nKind, int nPattern)
{
    if (nKind < 0 || nKind >= EFFECT_KIND_COUNT || nKind == 11) return 0;
    for (const EFFECT_PATTERN_SLOT& slot : EffectPatternTable[static_cast<size_t>(nKind)])
        if (slot.nPattern == nPattern) return slot.nPngID;
    return 0;
}

// The pattern a kind starts with; 0 for a kind outside the table.
constexpr int EffectFirstPattern(int nKind)
{
    return nKind < 0 || nKind >= EFFECT_KIND_COUNT ? 0 : EffectPatternTable[static_cast<size_t>(nKind)][0].nPattern;
}
