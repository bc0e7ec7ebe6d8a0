// The six effects' polygon lists at fixed progress, read without GL: where
// the flat picture lies, what a fold, tube, swing or tumble does to it, and
// when nothing is drawn.
#include "scene3d/Lumora3D2DEffectPlugin/TrPageCurl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene3d/Lumora3D2DEffectPlugin/TrBomb.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrCurl.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrDoor.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrLight.h"
#include "scene3d/Lumora3D2DEffectPlugin/TrMelt.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTol = 1e-4f;

// The render library's full-frame block: the scaled rectangle spans -1..1.
EFFECT_DISP_PARAM Block(int nEffect, int nType, float fProgress)
{
    EFFECT_DISP_PARAM p {};
    p.effect = nEffect;
    p.type = nType;
    p.progress = fProgress;
    p.enable = 1;
    p.x1 = p.y1 = -1 / kSceneScale;
    p.x2 = p.y2 = 1 / kSceneScale;
    p.texScaleU = p.texScaleV = 1;
    p.singleSided = 1;
    return p;
}

// Every corner of every polygon lies in the plane at its own grid place:
// u runs with x and v against y, as the offset form maps them.
void ExpectFlatPicture(const CFxPolygons& g)
{
    ASSERT_GT(g.Count(), 0u);
    float xMin = 9, xMax = -9, yMin = 9, yMax = -9;
    for (const CFxVertex& v : g.Vertices()) {
        EXPECT_NEAR(v.z, 0, kTol);
        EXPECT_NEAR(v.x, 2 * v.u - 1, kTol);
        EXPECT_NEAR(v.y, 1 - 2 * v.v, kTol);
        xMin = std::min(xMin, v.x), xMax = std::max(xMax, v.x);
        yMin = std::min(yMin, v.y), yMax = std::max(yMax, v.y);
    }
    EXPECT_NEAR(xMin, -1, kTol);
    EXPECT_NEAR(xMax, 1, kTol);
    EXPECT_NEAR(yMin, -1, kTol);
    EXPECT_NEAR(yMax, 1, kTol);
}

} // namespace

TEST(TrEffects, SceneScaleIsTheSinglePrecisionTangentFormula)
{
    const float fExpected = static_cast<float>(std::tan(static_cast<double>(static_cast<float>(M_PI / 8))) * 200 / 1080);
    EXPECT_EQ(kSceneScale, fExpected);
    EXPECT_NEAR(kSceneScale, 0.0767062157f, 1e-9f);
}

TEST(TrEffects, ApplyTintMovesTowardsOneOrZero)
{
    const struct { float base, t, expected; } cases[] = {
        {0.3f, 0.5f, 0.65f}, {0.3f, -0.5f, 0.15f}, {1, 0.7f, 1}, {0.4f, 0, 0.4f}, {0, -1, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(ApplyTint(c.base, c.t), c.expected, 1e-6f) << c.base << " " << c.t;
}

TEST(TrEffects, PageCurlFlatAtTheStartAndNothingOnceAnOutTypeEnds)
{
    const struct { const char* what; int type; float progress; bool drawn; } cases[] = {
        {"out at 0", 0, 0, true},       {"out at 1", 0, 1, false},     {"out past 1", 7, 1.5f, false},
        {"out type 3 at 1", 3, 1, false}, {"in at 1", 8, 1, true},      {"in type 13 at 1", 13, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFxPolygons g;
        EXPECT_EQ(CTrPageCurl::BuildPolygons(Block(5, c.type, c.progress), g), c.drawn);
        if (!c.drawn) {
            EXPECT_EQ(g.Count(), 0u);
            continue;
        }
        EXPECT_EQ(g.Count(), 8192u);
        EXPECT_EQ(g.Vertices().size(), 65u * 65u);
        ExpectFlatPicture(g);
    }
}

TEST(TrEffects, PageCurlHalfwayLaysThePartBeyondTheFoldOnTopMirrored)
{
    CFxPolygons g;
    ASSERT_TRUE(CTrPageCurl::BuildPolygons(Block(5, 0, 0.5f), g));
    // Type 0 turns from the x2 side: m is the fraction across from x1.
    const float R = 0.4f / kPi;
    int nTurned = 0, nFlat = 0;
    for (const CFxVertex& v : g.Vertices()) {
        const float m = v.u;
        if (m > 0.8f + 1e-3f) {
            ++nTurned;
            EXPECT_NEAR(v.z, 2 * R * kSceneScale, 1e-6f);
            EXPECT_NEAR((v.x + 1) / 2, 0.4f + (0.8f - m), kTol);   // mirrored about the fold's far side
        } else if (m < 0.4f - 1e-3f) {
            ++nFlat;
            EXPECT_EQ(v.z, 0);
            EXPECT_NEAR(v.x, 2 * m - 1, kTol);
        } else {
            EXPECT_GE(v.z, -kTol);
            EXPECT_LE(v.z, 2 * R * kSceneScale + kTol);
        }
    }
    EXPECT_EQ(nTurned, 13 * 65);   // columns 52..64
    EXPECT_EQ(nFlat, 26 * 65);     // columns 0..25
}

TEST(TrEffects, PageCurlDrawsTheStartingEdgeLastWithTheTablesSplit)
{
    // Type 3 runs rows and columns descending with the anti split; type 0
    // ascending with the main split.
    // P00 of the first and of the last cell drawn, by the offset form's
    // fractions (u, 1 - v).
    const struct { int type; float first, last; } cases[] = {
        {0, 0, 63.0f / 64},
        {3, 63.0f / 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CFxPolygons g;
        ASSERT_TRUE(CTrPageCurl::BuildPolygons(Block(5, c.type, 0), g));
        EXPECT_NEAR(g.Corner(0, 0).u, c.first, kTol);
        EXPECT_NEAR(1 - g.Corner(0, 0).v, c.first, kTol);
        EXPECT_NEAR(g.Corner(g.Count() - 2, 0).u, c.last, kTol);
        EXPECT_NEAR(1 - g.Corner(g.Count() - 2, 0).v, c.last, kTol);
        // The main split's second triangle ends at P00; the anti split's at P10.
        const CFxVertex& end = g.Corner(1, 2);
        EXPECT_NEAR(end.u, c.first, kTol);
        EXPECT_NEAR(1 - end.v, c.type == 0 ? 0 : 1, kTol);
    }
}

TEST(TrEffects, CurlFlatWhileTheTubeHasNotStartedAndGoneAtTheEnd)
{
    const struct { const char* what; int type; float progress; bool drawn; } cases[] = {
        {"out at 0", 0, 0, true},         {"out before 0 counts as 0", 0, -1, true},
        {"out at 1.1", 0, 1.1f, false},   {"out past 1.1", 5, 2, false},
        {"in at 1.1", 9, 1.1f, true},     {"in past 1.1", 12, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFxPolygons g;
        EXPECT_EQ(CTrCurl::BuildPolygons(Block(1, c.type, c.progress), g), c.drawn);
        if (!c.drawn) continue;
        EXPECT_EQ(g.Count(), 2048u);
        ExpectFlatPicture(g);
    }
}

TEST(TrEffects, CurlDiagonalTravelSpansTheWholePicture)
{
    // Type 9 travels along the diagonal from the upper left corner.
    EXPECT_NEAR(CTrCurl::TravelPosition(9, 0, 1), 0, kTol);
    EXPECT_NEAR(CTrCurl::TravelPosition(9, 1, 0), 1, kTol);
    EXPECT_NEAR(CTrCurl::TravelPosition(9, 0.5f, 0.5f), 0.5f, kTol);
    EXPECT_NEAR(CTrCurl::TravelPosition(0, 0, 0.3f), 0, kTol);
    EXPECT_NEAR(CTrCurl::TravelPosition(2, 0.3f, 1), 0, kTol);   // down from the y2 side
}

TEST(TrEffects, CurlHalfwayWindsTheStartIntoATubeAndLeavesTheRestFlat)
{
    CFxPolygons g;
    ASSERT_TRUE(CTrCurl::BuildPolygons(Block(1, 0, 0.5f), g));
    for (const CFxVertex& v : g.Vertices()) {
        const float U = v.u;
        if (U > 0.5f + 1e-3f) {
            EXPECT_EQ(v.z, 0);
            EXPECT_NEAR(v.x, 2 * U - 1, kTol);
        } else {
            // On the spiral about the axis at 0.5, radius at most 0.11.
            const float c = (v.x + 1) / 2;
            EXPECT_LE(std::abs(c - 0.5f), 0.111f) << U;
            EXPECT_GE(v.z, -kTol);
            EXPECT_LE(v.z, 2 * 0.11f * 2 + kTol);
        }
        EXPECT_NEAR(v.y, 1 - 2 * v.v, kTol);   // the tube's axis runs across y
    }
}

TEST(TrEffects, DoorSwingsAboutItsHinge)
{
    const struct { int type; float progress; float degrees; } cases[] = {
        {0, 0.5f, 65}, {1, 0.5f, 65}, {1, 0, 130}, {0, 0, 0}, {0, 2, 130}, {1, -1, 130}, {2, 1, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.progress);
        EXPECT_NEAR(CTrDoor::SwingDegrees(c.type, c.progress), c.degrees, 1e-4f);
        CFxPolygons g;
        ASSERT_TRUE(CTrDoor::BuildPolygons(Block(2, c.type, c.progress), g));
        ASSERT_EQ(g.Count(), 1u);
        const float a = c.degrees * kPi / 180;
        // Corner 2 is the (x2, y1) corner; types 0 and 1 swing about x = X1.
        const CFxVertex& v = g.Corner(0, 2);
        if (c.type < 2) {
            EXPECT_NEAR(v.x, -1 + 2 * std::cos(a), kTol);
            EXPECT_NEAR(v.z, -2 * std::sin(a), kTol);
            EXPECT_NEAR(v.y, -1, kTol);
            EXPECT_NEAR(g.Corner(0, 1).x, -1, kTol);   // the hinge stays
        } else {
            // Types 2 and 3 about x = X2, the (x1, y2) corner swinging.
            const CFxVertex& w = g.Corner(0, 0);
            EXPECT_NEAR(w.x, 1 - 2 * std::cos(a), kTol);
            EXPECT_NEAR(w.z, -2 * std::sin(a), kTol);
        }
    }
    EFFECT_DISP_PARAM off = Block(2, 0, 0.5f);
    off.enable = 0;
    CFxPolygons g;
    EXPECT_FALSE(CTrDoor::BuildPolygons(off, g));
}

TEST(TrEffects, BombTilesFlyFromTheCentreOutwards)
{
    const struct { const char* what; int type; float progress; int singleSided; int quads; } cases[] = {
        {"single-sided", 0, 0.5f, 1, 64}, {"double-sided", 0, 0.5f, 0, 128},
        {"in before 0", 1, -0.1f, 1, 0},  {"out past 1", 0, 1.1f, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EFFECT_DISP_PARAM p = Block(0, c.type, c.progress);
        p.singleSided = c.singleSided;
        CFxPolygons g;
        EXPECT_EQ(CTrBomb::BuildPolygons(p, g), c.quads > 0);
        EXPECT_EQ(g.Count(), static_cast<size_t>(c.quads));
        if (c.singleSided == 0 && c.quads) {
            EXPECT_NEAR(g.Colour(1)->r, 0.3f, 1e-6f);   // the back face is darker
            EXPECT_NEAR(g.Colour(0)->r, 1, 1e-6f);
        }
    }
    // Halfway: the four centre tiles are gone, the corners still in place.
    CFxPolygons g;
    ASSERT_TRUE(CTrBomb::BuildPolygons(Block(0, 0, 0.5f), g));
    const float tile = 2.0f / 8;
    for (int r = 0; r < 8; ++r) {
        for (int col = 0; col < 8; ++col) {
            const size_t n = static_cast<size_t>(r * 8 + col);
            const bool bCentre = (r == 3 || r == 4) && (col == 3 || col == 4);
            const bool bCorner = (r == 0 || r == 7) && (col == 0 || col == 7);
            if (bCentre) {
                EXPECT_EQ(g.Colour(n)->a, 0) << r << "," << col;
            }
            if (!bCorner) continue;
            EXPECT_EQ(g.Colour(n)->a, 1);
            // In place: corner 1 is the tile's lower left.
            EXPECT_NEAR(g.Corner(n, 1).x, -1 + col * tile, kTol);
            EXPECT_NEAR(g.Corner(n, 1).y, -1 + r * tile, kTol);
            EXPECT_NEAR(g.Corner(n, 3).x, -1 + (col + 1) * tile, kTol);
            EXPECT_NEAR(g.Corner(n, 3).z, 0, kTol);
        }
    }
    EXPECT_FLOAT_EQ(CTrBomb::TileState(3, 3, 0.5f), 0);
    EXPECT_FLOAT_EQ(CTrBomb::TileState(0, 7, 0.5f), 1);
    // At the start every tile is whole, with the tint's alpha.
    EFFECT_DISP_PARAM p = Block(0, 0, 0);
    p.tintA = -0.5f;
    ASSERT_TRUE(CTrBomb::BuildPolygons(p, g));
    for (size_t n = 0; n < g.Count(); ++n) EXPECT_NEAR(g.Colour(n)->a, 0.5f, 1e-6f);
}

TEST(TrEffects, LightSwingsUpThenSweepsItsBeam)
{
    // Type 1 at 0.25: a quarter turn back about (0, -1); the picture's
    // (x1, y2) corner lands at (2, 0).
    CFxPolygons g;
    ASSERT_TRUE(CTrLight::BuildPolygons(Block(3, 1, 0.25f), g));
    ASSERT_EQ(g.Count(), 2u);
    EXPECT_NEAR(g.Corner(0, 0).x, 2, kTol);
    EXPECT_NEAR(g.Corner(0, 0).y, 0, kTol);
    EXPECT_NEAR(g.Corner(0, 1).x, 0, kTol);   // (x1, y1) lands on the pivot's right
    EXPECT_NEAR(g.Corner(0, 1).y, 0, kTol);
    EXPECT_FALSE(g.Colour(0).has_value());    // the picture keeps the caller's colour

    // At 0.75 the picture is in place and the beam starts at its middle.
    ASSERT_TRUE(CTrLight::BuildPolygons(Block(3, 1, 0.75f), g));
    EXPECT_NEAR(g.Corner(0, 0).x, -1, kTol);
    EXPECT_NEAR(g.Corner(0, 0).y, 1, kTol);
    EXPECT_NEAR(g.Corner(1, 0).x, 0, kTol);
    EXPECT_NEAR(g.Corner(1, 0).y, 1, kTol);
    EXPECT_NEAR(g.Corner(1, 1).y, 1 - 2.0f * 1024 / 1080, kTol);
    EXPECT_NEAR(g.Corner(1, 2).x, 2.0f * 512 / 1920, kTol);
    EXPECT_NEAR(g.Colour(1)->a, 0.75f, 1e-5f);

    // At the end the beam is cut to nothing at the x2 side.
    ASSERT_TRUE(CTrLight::BuildPolygons(Block(3, 1, 1), g));
    EXPECT_NEAR(g.Corner(1, 0).x, 1, kTol);
    EXPECT_NEAR(g.Corner(1, 2).x, 1, kTol);
    EXPECT_NEAR(g.Corner(1, 2).u, 0, kTol);
    EXPECT_NEAR(g.Colour(1)->a, 0.9f, 1e-5f);

    EXPECT_FALSE(CTrLight::BuildPolygons(Block(3, 0, 1.01f), g));
    EXPECT_FALSE(CTrLight::BuildPolygons(Block(3, 1, -0.01f), g));
}

TEST(TrEffects, MeltBandsSinkToTheLowerEdge)
{
    CFxPolygons g;
    ASSERT_TRUE(CTrMelt::BuildPolygons(Block(4, 0, 0), g));
    ASSERT_EQ(g.Count(), 1000u);
    // Intact: band j of strip i covers its own place of the picture.
    for (size_t n = 0; n < g.Count(); ++n) {
        const CFxVertex& top = g.Corner(n, 0);
        const CFxVertex& bottom = g.Corner(n, 1);
        EXPECT_NEAR(top.y, 1 - 2 * top.v, kTol);
        EXPECT_NEAR(bottom.y, 1 - 2 * bottom.v, kTol);
        EXPECT_NEAR(top.x, 2 * top.u - 1, kTol);
    }
    ASSERT_TRUE(CTrMelt::BuildPolygons(Block(4, 0, 1), g));
    for (size_t n = 0; n < g.Count(); ++n) {
        EXPECT_NEAR(g.Corner(n, 0).y, -1, kTol);
        EXPECT_NEAR(g.Corner(n, 1).y, -1.2f, kTol);
    }
    EXPECT_FALSE(CTrMelt::BuildPolygons(Block(4, 0, 1.5f), g));
    EFFECT_DISP_PARAM off = Block(4, 0, 0);
    off.enable = 0;
    EXPECT_FALSE(CTrMelt::BuildPolygons(off, g));
}

TEST(TrEffects, TextureWindowAndOffsetFormsPlaceTheWindow)
{
    EFFECT_DISP_PARAM p = Block(2, 0, 0);
    p.texStartU = 0.25f;
    p.texStartV = 0.5f;
    p.texScaleU = 0.5f;
    p.texScaleV = 0.8f;
    const CFxWindow w = TextureWindow(p);
    EXPECT_FLOAT_EQ(w.uLow, 0.125f);
    EXPECT_FLOAT_EQ(w.uHigh, 0.5f);
    EXPECT_FLOAT_EQ(w.vLow, 0.4f);
    EXPECT_FLOAT_EQ(w.vHigh, 0.8f);
    float u = 0, v = 0;
    OffsetTexture(p, 1, 0, u, v);
    EXPECT_FLOAT_EQ(u, 0.625f);
    EXPECT_FLOAT_EQ(v, 1.2f);
}
