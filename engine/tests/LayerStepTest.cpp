/*
 * Checks how a CLayerStep converts to and from the record VYR_LAYER_STEP_INFO, how a plane
 * argument picks its side, and what copies carry. The record holds eight 16-bit numbers and
 * reserved bytes but no layer IDs. A step loaded from a record therefore ends with empty IDs,
 * while a step copied from another step keeps them.
 */
#include "engine/layers/LayerStep.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// After type and wait the arguments come in pairs, plane 1 before plane 2: layer numbers, start
// states, end states.
VYR_LAYER_STEP_INFO Record(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f, int16_t g, int16_t h)
{
    VYR_LAYER_STEP_INFO info;
    std::memset(&info, 0xCD, sizeof info);  // the reserved bytes start dirty
    info.TakeType = a, info.TakeWait = b;
    info.Plane1LayerNo = c, info.Plane2LayerNo = d;
    info.Plane1StartState = e, info.Plane2StartState = f;
    info.Plane1EndState = g, info.Plane2EndState = h;
    return info;
}

}  // namespace

TEST(LayerStep, RecordRoundTripKeepsNumbersZeroesReservedAndDropsIds)
{
    CLayerStep step;
    // Both IDs are filled first, so that finding them empty later proves that loading a record
    // clears them.
    step.SetPlane1LayerID(u"2026/12/17 10:00:00.000 01");
    step.SetPlane2LayerID(u"id-2");
    step = Record(3, -7, 1, 9999, 4, -5, 6, 32767);
    EXPECT_TRUE(step.GetPlane1LayerID().IsEmpty());
    EXPECT_TRUE(step.GetPlane2LayerID().IsEmpty());

    const VYR_LAYER_STEP_INFO out = step;
    const int16_t expect[8] = {3, -7, 1, 9999, 4, -5, 6, 32767};
    const int16_t got[8] = {out.TakeType, out.TakeWait, out.Plane1LayerNo, out.Plane2LayerNo,
                            out.Plane1StartState, out.Plane2StartState, out.Plane1EndState, out.Plane2EndState};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], expect[i]) << i;
    // The first two numbers fill bytes 0 to 3 and the other six bytes 8 to 19; the gaps are
    // reserved. They came in as 0xCD, so a raw copy of the record would fail here.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&out);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(bytes[i], 0) << i;
    for (int i = 20; i < 28; ++i) EXPECT_EQ(bytes[i], 0) << i;

    const CLayerStep built(Record(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(built.GetTakeWait(), 2);
    EXPECT_EQ(built.GetPlane2EndState(), 8);
}

TEST(LayerStep, PlaneArgumentZeroIsPlaneOneAnyOtherPlaneTwo)
{
    // Only 0 selects plane 1; negative numbers count as plane 2 too.
    const struct { const char* what; int plane; bool second; } cases[] = {
        {"0 is plane 1", 0, false}, {"1 is plane 2", 1, true}, {"5 is plane 2", 5, true}, {"-1 is plane 2", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerStep step;
        step.SetPlane(c.plane, 3, 4, 5);
        step.SetLayerID(c.plane, u"L");
        const int16_t n1 = step.GetPlane1LayerNo(), n2 = step.GetPlane2LayerNo();
        EXPECT_EQ(c.second ? n2 : n1, 3);
        // The plane not addressed has to stay at its initial zeros and empty ID.
        EXPECT_EQ(c.second ? n1 : n2, 0);
        EXPECT_EQ(c.second ? step.GetPlane2StartState() : step.GetPlane1StartState(), 4);
        EXPECT_EQ(c.second ? step.GetPlane2EndState() : step.GetPlane1EndState(), 5);
        EXPECT_EQ(c.second ? step.GetPlane1StartState() : step.GetPlane2StartState(), 0);
        EXPECT_TRUE((c.second ? step.GetPlane2LayerID() : step.GetPlane1LayerID()) == u"L");
        EXPECT_TRUE((c.second ? step.GetPlane1LayerID() : step.GetPlane2LayerID()).IsEmpty());
        EXPECT_EQ(step.GetLayerNo(c.plane), 3);
    }
}

TEST(LayerStep, CopiesCarryIdsAndAssignmentReplacesEverything)
{
    CLayerStep a;
    a.SetPlane1(1, 2, 3);
    a.SetPlane2(4, 5, 6);
    a.SetPlane1LayerID(u"A");
    a.SetTakeType(7);
    const CLayerStep copy(a);
    EXPECT_TRUE(copy.GetPlane1LayerID() == u"A");
    EXPECT_EQ(copy.GetPlane2StartState(), 5);

    CLayerStep b;
    b.SetPlane2LayerID(u"B");
    b.SetTakeWait(9);
    b = a;
    // The empty ID and zero wait of a overwrite the values b had; nothing is merged.
    EXPECT_TRUE(b.GetPlane2LayerID().IsEmpty());
    EXPECT_EQ(b.GetTakeWait(), 0);
    EXPECT_EQ(b.GetTakeType(), 7);
    // An assignment that cleared its target before reading the source would lose the ID here.
    b = b;  // self-assignment keeps the step
    EXPECT_TRUE(b.GetPlane1LayerID() == u"A");

    b.Initialize();
    EXPECT_EQ(b.GetPlane1LayerNo(), 0);
    EXPECT_TRUE(b.GetPlane1LayerID().IsEmpty());
}
