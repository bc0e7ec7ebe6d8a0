/*
 * Checks the drawing settings held by CDrawInfo: how eco mode decides the create flag, the default
 * brushes and decorations, the conversions between codes, factors and angles, and what copying or
 * assigning carries over. Most cases set values through the public setters and read them back,
 * comparing colour records byte for byte. Eco mode is static state that outlives a test, so the
 * tests changing it put it back through a guard; otherwise later records would be built with
 * another create flag.
 */
#include "engine/objects/DrawInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// Resets the mode on every way out of a test, an exception included. It saves no earlier value, so
// 0 is taken as the resting mode.
struct EcoModeGuard {
    ~EcoModeGuard() { CDrawInfo::SetEcoMode(0); }
};

// One thread rendering outside eco mode must not switch it off for the
// threads rendering beside it.
TEST(DrawInfo, ThreadEcoModeHoldsOnlyTheCallingThread)
{
    EcoModeGuard guard;
    CDrawInfo::SetEcoMode(1);
    {
        CDrawInfo::CThreadEcoMode off(0);
        EXPECT_EQ(CDrawInfo::GetEcoMode(), 0);
        EXPECT_EQ(CDrawInfo().GetEnableCreate(), 1);
        // -1 is neither of the expected results, so a value the thread never wrote shows up as a
        // failure.
        int nOther = -1, nOtherEnable = -1;
        std::thread other([&] {
            nOther = CDrawInfo::GetEcoMode();
            nOtherEnable = CDrawInfo().GetEnableCreate();
        });
        // Joining first makes the thread's writes visible here, so the two plain ints need no
        // lock.
        other.join();
        EXPECT_EQ(nOther, 1);
        EXPECT_EQ(nOtherEnable, 0);
        {
            // Overrides nest: when this one ends, the outer override 0 must come back, not the
            // shared 1.
            CDrawInfo::CThreadEcoMode on(1);
            EXPECT_EQ(CDrawInfo::GetEcoMode(), 1);
        }
        EXPECT_EQ(CDrawInfo::GetEcoMode(), 0);
    }
    // The shared 1 shows again once the outer override ends. Setting 0 afterwards proves that no
    // thread override of 1 stayed behind to mask it.
    EXPECT_EQ(CDrawInfo::GetEcoMode(), 1);
    CDrawInfo::SetEcoMode(0);
    EXPECT_EQ(CDrawInfo::GetEcoMode(), 0);
}

TEST(DrawInfo, EnableCreateFollowsEcoModeAtConstruction)
{
    EcoModeGuard guard;
    for (int eco : {0, 1}) {
        SCOPED_TRACE(eco);
        CDrawInfo::SetEcoMode(eco);
        CDrawInfo made;
        EXPECT_EQ(made.GetEnableCreate(), eco ? 0 : 1);
        // Copies take the flag from the mode, assignment keeps the target's.
        CDrawInfo::SetEcoMode(!eco);
        // The mode was flipped so that it disagrees with the source: with eco 0, made holds 1, but
        // the copy is built under mode 1 and gets 0.
        CDrawInfo copy(made);
        EXPECT_EQ(copy.GetEnableCreate(), eco ? 1 : 0);
        copy = made;
        EXPECT_EQ(copy.GetEnableCreate(), eco ? 1 : 0);
    }
}

TEST(DrawInfo, DefaultsOfFacesAndEmptyDecoration)
{
    CDrawInfo info;
    const _KWK_BRUSH face = info.GetFace();
    EXPECT_EQ(face.nKind, 3);
    EXPECT_EQ(face.color[15].a, 255);
    EXPECT_EQ(face.key[3].nKey, 255);
    EXPECT_EQ(face.nKeyXper, 50);
    EXPECT_EQ(std::memcmp(face.solid, "\xff\xff\xff\xff", 4), 0);
    const _KWK_BRUSH layered = info.GetLayerdFace();
    EXPECT_EQ(layered.color[0].a, 0);
    EXPECT_EQ(std::memcmp(layered.solid, "\0\0\0\0", 4), 0);
    const _KWK_DECORATE deco = info.GetDecorate(11);
    EXPECT_EQ(deco.nKind, 0);
    // The expected bytes contain zeros, so the length is given explicitly; a string comparison
    // would stop after the first byte.
    EXPECT_EQ(std::memcmp(&deco.brush.color[0], "\xff\0\0\0\0", 5), 0);
    EXPECT_EQ(deco.brush.color[1].r, 255);
    EXPECT_EQ(std::memcmp(deco.brush.solid, "\xff\0\0\0", 4), 0);
    EXPECT_EQ(info.Get3DTrangition_Out_Take(), 1);
    EXPECT_EQ(info.Get3DFilter_Dir(), 4);
    EXPECT_FLOAT_EQ(info.Get3DBlurBlend(), 0.5f);
    // Records compared byte for byte must not differ by padding.
    CDrawInfo other;
    _KWK_BRUSH a = info.GetFace(), b = other.GetFace();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(DrawInfo, AntiByteConvertsOnlyKnownFactors)
{
    // Factors 1, 4, 8 and 16 become codes 0, 1, 2 and 3. The factors 2 and 0 have no code and
    // leave the earlier one, here 3 and 1.
    const struct { LONG before; int factor; LONG after; } cases[] = {
        {3, 2, 3}, {0, 16, 3}, {3, 1, 0}, {0, 4, 1}, {0, 8, 2}, {1, 0, 1},
    };
    for (const auto& c : cases) {
        CDrawInfo info;
        info.SetAntiScale(c.before);
        info.SetAntiByte(c.factor);
        EXPECT_EQ(info.GetAntiScale(), c.after) << c.factor;
    }
    // Reading is more lenient than setting: codes 0, 1 and 2 give 1, 4 and 8, while 3, 7 and -1
    // all give 16.
    const struct { LONG code; int factor; } reads[] = {{0, 1}, {1, 4}, {2, 8}, {3, 16}, {7, 16}, {-1, 16}};
    for (const auto& r : reads) {
        CDrawInfo info;
        info.SetAntiScale(r.code);
        EXPECT_EQ(info.GetAntiByte(), r.factor) << r.code;
    }
}

class CountingInfo : public CDrawInfo {
public:
    void SetDistortX(double d) override
    {
        ++m_nCalls;
        CDrawInfo::SetDistortX(d);
    }
    int m_nCalls = 0;
};

TEST(DrawInfo, DistortAngleRoundTripsThroughTheVirtualSetter)
{
    CountingInfo info;
    info.SetDistortXAngle(45);
    // The angle setter has to pass through the virtual SetDistortX exactly once, so that a derived
    // class sees angle changes too.
    EXPECT_EQ(info.m_nCalls, 1);
    EXPECT_DOUBLE_EQ(info.GetDistortX(), std::tan(45 * 3.14159 / 180));
    EXPECT_LT(info.GetDistortX(), 1.0);
    // Both directions must use the same shortened pi. Converting back with a full-precision value
    // would return about 0.00004 degrees less than 45, far outside the tolerance.
    EXPECT_NEAR(info.GetDistortXAngle(), 45, 1e-9);
    info.SetDistortYAngle(-30);
    EXPECT_NEAR(info.GetDistortYAngle(), -30, 1e-9);
}

TEST(DrawInfo, DefragMovesDecorationsWithTheirFilters)
{
    CDrawInfo info;
    // Kind 0 marks an empty slot. Size 10 * i and parameter 100 + i record the slot each entry
    // came from.
    const int kinds[] = {1, 0, 2, 0, 3};
    for (int i = 0; i < 5; ++i) {
        _KWK_DECORATE d = info.GetDecorate(i);
        d.nKind = kinds[i];
        d.nSizeX = 10 * i;
        info.SetDecorate(&d, i);
        _KWK_FILTER f{};
        f.data[0].nParam[0] = 100 + i;
        info.SetFilterDecorate(f, i);
    }
    // Counting stops at the first empty slot, hence 1 although three slots are in use.
    EXPECT_EQ(info.GetDecorateCnt(), 1);
    // Used slots close up in order: slot 2 moves to 1, then slot 4 to the freed slot 2. Slot 4 is
    // left cleared, filter included, while slot 3 neither gave nor received anything.
    info.DefragDecorate();
    EXPECT_EQ(info.GetDecorateCnt(), 3);
    // An empty slot that nothing moved into keeps its own values and filter.
    const struct { int kind, size, param; } expected[] = {{1, 0, 100}, {2, 20, 102}, {3, 40, 104}, {0, 30, 103}, {0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(info.GetDecorate(i).nKind, expected[i].kind);
        EXPECT_EQ(info.GetDecorate(i).nSizeX, expected[i].size);
        EXPECT_EQ(info.GetFilterDecorate(i).data[0].nParam[0], expected[i].param);
    }
    EXPECT_THROW(info.GetDecorate(12), std::invalid_argument);
    EXPECT_THROW(info.SetFilterDecorate({}, -1), std::invalid_argument);
}

TEST(DrawInfo, CopyHalvesExtraTimesAndAssignmentKeepsThem)
{
    // Halving rounds towards zero: -7 gives -3, where an arithmetic shift would give -4.
    const struct { int time; int copied; } cases[] = {{7, 3}, {-7, -3}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        CDrawInfo src;
        src.Set3DExtraTime(c.time);
        src.Set3DExtraDelay(c.time);
        src.Set3DID(42);
        CDrawInfo copy(src);
        EXPECT_EQ(copy.Get3DExtraTime(), c.copied);
        EXPECT_EQ(copy.Get3DExtraDelay(), c.copied);
        // The ID belongs to the object: a copy starts at 0 instead of 42, and an assigned object
        // keeps its own 9.
        EXPECT_EQ(copy.Get3DID(), 0u);
        CDrawInfo assigned;
        assigned.Set3DID(9);
        assigned = src;
        EXPECT_EQ(assigned.Get3DExtraTime(), c.time);
        EXPECT_EQ(assigned.Get3DID(), 9u);
    }
}

TEST(DrawInfo, MotionBuffersAreCopiedDeeply)
{
    auto src = std::make_unique<CDrawInfo>();
    src->Set3DMotion(CDrawInfo::CopyMotionBuff(reinterpret_cast<const BYTE*>("abcd"), 4), 4);
    src->Set3DChildMotion(CDrawInfo::CopyMotionBuff(reinterpret_cast<const BYTE*>("xy"), 2), 2);
    CDrawInfo copy(*src);
    CDrawInfo assigned;
    assigned = *src;
    CDrawInfo whole;
    whole.Set3D(src.get());
    // The source is destroyed before the reads, so a target that merely shared its buffers would
    // be left with dangling pointers.
    src.reset();
    for (const CDrawInfo* p : {&copy, &assigned, &whole}) {
        ASSERT_NE(p->Get3DMotion(), nullptr);
        EXPECT_EQ(std::memcmp(p->Get3DMotion(), "abcd", 4), 0);
        EXPECT_EQ(p->Get3DMotionLen(), 4);
        EXPECT_EQ(std::memcmp(p->Get3DChildMotion(), "xy", 2), 0);
    }
    EXPECT_EQ(CDrawInfo::CopyMotionBuff(reinterpret_cast<const BYTE*>("a"), 0), nullptr);
    EXPECT_EQ(CDrawInfo::CopyMotionBuff(nullptr, 4), nullptr);
}

TEST(DrawInfo, MonochromeBrushesKeepColourBytesMostSignificantFirst)
{
    // The byte order must not depend on the machine: copying the DWORD as it lies in little-endian
    // memory would give 33 22 11 80.
    const _KWK_BRUSH mono = CDrawInfo::GetMonoBrush(0x80112233);
    EXPECT_EQ(std::memcmp(mono.solid, "\x80\x11\x22\x33", 4), 0);
    _KWK_BRUSH brush = mono;
    // A kind other than 3 makes the change visible; the colour count 2 must survive it.
    brush.nKind = 0;
    brush.nColorCnt = 2;
    CDrawInfo::SetBrushMonochrome(&brush, 0xFF000010);
    EXPECT_EQ(brush.nKind, 3);
    EXPECT_EQ(brush.nColorCnt, 2);
    EXPECT_EQ(std::memcmp(brush.solid, "\xff\0\0\x10", 4), 0);
}

} // namespace
