// The effect pattern pictures as every caller looks them up.

#include "editor/layers/EffectPatternTable.h"

#include <gtest/gtest.h>

TEST(EffectPatternTable, PicturesAndFirstPatternsOfEachKind)
{
    // An expected 0 means no picture. Kinds 13 and -1 lie outside the table, and the lookup must
    // still answer 0 for them.
    const struct {
        int nKind, nPattern;
        unsigned nPng;
    } cases[] = {
        {0, 0, 20992},  {1, 0, 20993},  {2, 1, 20994},  {2, 3, 20996},  {3, 4, 21001},  {4, 0, 21002},
        {5, 1, 21003},  {6, 0, 21007},  {7, 0, 21008},  {7, 9, 21017},  {7, 10, 21034}, {7, 14, 21038},
        {8, 11, 21039}, {8, 74, 21062}, {8, 81, 21066}, {8, 94, 21077}, {9, 0, 21063},  {10, 0, 21064},
        {12, 0, 21065},
        // Pattern 0 of a kind without it lands on an empty slot.
        {2, 0, 0}, {8, 0, 0}, {7, 15, 0}, {8, 15, 0}, {11, 0, 0}, {13, 1, 0}, {-1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectPatternPng(c.nKind, c.nPattern), c.nPng) << c.nKind << ", " << c.nPattern;

    // Kinds 2, 3, 5 and 8 do not begin at pattern 0. Kind 8 starts at 11, which is why the lookup
    // of (8, 0) above gives 0 and (8, 11) gives 21039.
    const int aFirst[EFFECT_KIND_COUNT] = {0, 0, 1, 1, 0, 1, 0, 0, 11, 0, 0, 0, 0};
    for (int k = 0; k < EFFECT_KIND_COUNT; ++k) EXPECT_EQ(EffectFirstPattern(k), aFirst[k]) << k;
    EXPECT_EQ(EffectFirstPattern(13), 0);

    // Every row lists its patterns and nothing after them.
    const int aCounts[EFFECT_KIND_COUNT] = {1, 1, 4, 4, 1, 4, 1, 15, 36, 1, 1, 0, 1};
    for (int k = 0; k < EFFECT_KIND_COUNT; ++k) {
        int n = 0;
        // The comparison adds 1 for a slot with a picture and 0 for an empty one.
        for (const EFFECT_PATTERN_SLOT& slot : EffectPatternTable[static_cast<size_t>(k)]) n += slot.nPngID != 0;
        EXPECT_EQ(n, aCounts[k]) << k;
        // A gap in a row would push a filled slot to index n or later and fail here. Kind 2 has
        // four pictures, so its slots from 4 on must be zero.
        for (int i = n; i < EFFECT_PATTERN_SLOTS; ++i) {
            EXPECT_EQ(EffectPatternTable[static_cast<size_t>(k)][static_cast<size_t>(i)].nPattern, 0) << k << ", " << i;
            EXPECT_EQ(EffectPatternTable[static_cast<size_t>(k)][static_cast<size_t>(i)].nPngID, 0u) << k << ", " << i;
        }
    }
}
