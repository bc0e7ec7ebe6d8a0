/*
 * Runs a colour limiter on colours inside and outside its two percent levels. For a limited colour
 * it recomputes luma plus and minus chroma from the answer, instead of comparing exact colour
 * values.
 */
#include "engine/primitives/NtscFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Y + C and Y - C of a colour, in percent of the range 0..255.
void Signal(int r, int g, int b, double& up, double& down)
{
    const double R = r / 255.0 * 100, G = g / 255.0 * 100, B = b / 255.0 * 100;
    const double Y = 0.3 * R + 0.59 * G + 0.11 * B, U = (B - Y) / 2.03, V = (R - Y) / 1.14;
    const double C = std::sqrt(U * U + V * V);
    up = Y + C;
    down = Y - C;
}
} // namespace

TEST(NtscFilter, LimitsOnlyColoursOutsideTheLevels)
{
    const CNtscFilter f(255, 0, 110, -15);
    // Yellow has Y = 89 and C of about 44.9, so Y + C is about 133.9, over 110. Blue has Y = 11
    // and the same C, so Y - C is about -33.9, under -15.
    const struct { const char* what; int r, g, b, result; } cases[] = {
        {"grey inside", 128, 128, 128, 0},
        {"white inside", 255, 255, 255, 0},
        {"yellow above the upper limit", 255, 255, 0, 1},
        {"blue below the lower limit", 0, 0, 255, 1},
        {"red below the lower limit", 255, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(f.LimitColor(c.r, c.g, c.b, r, g, b), c.result);
        if (!c.result) {
            EXPECT_EQ(r, c.r);
            EXPECT_EQ(g, c.g);
            EXPECT_EQ(b, c.b);
            continue;
        }
        double up, down;
        Signal(r, g, b, up, down);
        // Rounding to whole code values leaves at most a little over.
        EXPECT_LE(up, 110.5);
        EXPECT_GE(down, -15.5);
    }
}

TEST(NtscFilter, EqualLevelsLimitNothing)
{
    // With the first two levels equal, even the yellow limited above comes back unchanged with
    // result 0.
    const CNtscFilter f(16, 16, 110, -15);
    int r, g, b;
    EXPECT_EQ(f.LimitColor(255, 255, 0, r, g, b), 0);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(b, 0);
}
