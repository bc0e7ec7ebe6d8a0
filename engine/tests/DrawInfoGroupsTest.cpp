/*
 * Covers how CDrawInfo compares and copies groups of settings under flag records. A Check method
 * sets a flag for each field that differs and returns 1 when none does; the matching Set method
 * copies what is flagged. Running check, set and check again should therefore end at 1. The
 * remaining tests pin the places where a copy is more than an assignment: computed arrow sizes, a
 * missing source pen, emptied decoration slots and remapped transition directions.
 */
#include "engine/objects/DrawInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(DrawInfoGroups, CheckPropertyFlagsOnlyWhatDiffers)
{
    CDrawInfo target, source;
    _KWK_UPDATE_PROPERTY flags;
    // Fills the record with ones so that a field CheckProperty forgets to write shows up in the
    // comparison with an all-zero record.
    std::memset(&flags, 0xff, sizeof flags);
    EXPECT_EQ(target.CheckProperty(&source, &flags), 1);
    const _KWK_UPDATE_PROPERTY none{};
    EXPECT_EQ(std::memcmp(&flags, &none, sizeof flags), 0);

    source.SetLock(1);
    EXPECT_EQ(target.CheckProperty(&source, &flags), 0);
    _KWK_UPDATE_PROPERTY lockOnly{};
    lockOnly.nLock = 1;
    // Comparing the whole record also proves that no other flag was raised.
    EXPECT_EQ(std::memcmp(&flags, &lockOnly, sizeof flags), 0);
    target.SetProperty(&source, &flags);
    EXPECT_EQ(target.GetLock(), 1);
    EXPECT_EQ(target.CheckProperty(&source, &flags), 1);
}

// NaN is unequal even to itself, so the row with NaN on both sides is reported as a difference
// too. A check and set loop never settles on such a figure.
TEST(DrawInfoGroups, NanRotationAlwaysCountsAsChanged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double target, source; } cases[] = {{nan, 0}, {0, nan}, {nan, nan}};
    for (const auto& c : cases) {
        CDrawInfo target, source;
        target.SetRotationAngle(c.target);
        source.SetRotationAngle(c.source);
        _KWK_UPDATE_FIGURE_PROPERTY flags;
        EXPECT_EQ(target.CheckFigureProperty(&source, &flags), 0);
        EXPECT_EQ(flags.nRotationAngle, 1);
    }
}

TEST(DrawInfoGroups, SwitchedOnArrowHeadTakesThreePenWidths)
{
    // The computed size is used when the target has none and the size is not flagged: 3 * 5 = 15.
    // Reading the old pen of 1 would give 3 instead.
    const struct { const char* what; bool sizeFlag; LONG targetSize; LONG expected; } cases[] = {
        {"computed from the pen", false, 0, 15},
        {"flagged size wins", true, 0, 4},
        {"existing size kept", false, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawInfo target, source;
        target.SetPenSize(1);
        target.SetArrowBeginSize(c.targetSize);
        target.SetArrowEndSize(c.targetSize);
        source.SetPenSize(5);
        source.SetArrowBeginType(2);
        source.SetArrowBeginSize(4);
        source.SetArrowEndType(1);
        source.SetArrowEndSize(4);
        _KWK_UPDATE_FIGURE_PROPERTY flags{};
        flags.nPenSize = 1;    // applied first, so the head follows the new pen
        flags.nArrowBeginType = 1;
        flags.nArrowEndType = 1;
        flags.nArrowBeginSize = c.sizeFlag;
        flags.nArrowEndSize = c.sizeFlag;
        target.SetFigureProperty(&source, &flags);
        EXPECT_EQ(target.GetArrowBeginType(), 2);
        EXPECT_EQ(target.GetArrowBeginSize(), c.expected);
        EXPECT_EQ(target.GetArrowEndSize(), c.expected);
    }
}

TEST(DrawInfoGroups, SetInfoWithoutSourcePenKeepsTargetPen)
{
    CDrawInfo target, source;
    target.SetPenSize(4);
    target.SetPenStyle(2);
    target.SetFillMode(0);
    // A pen size of -1 stands for no pen. The style and the fill mode are then skipped along with
    // the size.
    source.SetPenSize(-1);
    source.SetPenStyle(1);
    source.SetFillMode(1);
    source.SetRotationAngle(30);
    source.SetArrowEndType(3);
    source.SetMirror(1);
    source.Set3DThick(5);
    target.SetInfo(&source, 1, 1, 1);
    EXPECT_EQ(target.GetPenSize(), 4);
    EXPECT_EQ(target.GetPenStyle(), 2);
    EXPECT_EQ(target.GetFillMode(), 0);
    EXPECT_EQ(target.GetRotationAngle(), 30);
    EXPECT_EQ(target.GetArrowEndType(), 3);
    // Mirror and 3D thickness stay behind although all three switches passed to SetInfo are 1.
    EXPECT_EQ(target.GetMirror(), 0);
    EXPECT_EQ(target.Get3DThick(), 0);
}

TEST(DrawInfoGroups, StyleUpdateCompactsEmptiedSlots)
{
    CDrawInfo target, source;
    for (int i = 0; i < 3; ++i) {
        _KWK_DECORATE d = target.GetDecorate(i);
        d.nKind = i + 1;
        target.SetDecorate(&d, i);
    }
    _KWK_UPDATE_STYLE flags{};
    flags.decorate[0].nKind = 1;    // the source's slot 0 is empty
    // Copying the empty slot clears kind 1, and the rest moves down: kinds 1, 2, 3 become 2, 3.
    // Slot numbers from before the call are no longer valid.
    target.SetStyle(&source, &flags);
    EXPECT_EQ(target.GetDecorate(0).nKind, 2);
    EXPECT_EQ(target.GetDecorate(1).nKind, 3);
    EXPECT_EQ(target.GetDecorateCnt(), 2);

    // Raises every flag at once; the twelfth decoration filter is a spot check.
    CDrawInfo::SetStyleUpdate(&flags, 1);
    EXPECT_EQ(flags.nFilterDecorate[11], 1);
    _KWK_UPDATE_STYLE check;
    EXPECT_EQ(target.CheckStyle(&source, &check), 0);
    target.SetStyle(&source, &flags);
    EXPECT_EQ(target.CheckStyle(&source, &check), 1);
}

TEST(DrawInfoGroups, TransitionDirectionIsRemappedForTheNewType)
{
    // The old direction is looked up in the row of the new type, so changing the type alone can
    // change the direction or yield -1.
    const struct { LONGLONG type, dir; bool dirFlag; LONGLONG expected; } cases[] = {
        {3, 0, false, 2},      // roll from "right"
        {3, 7, false, -1},     // no column holds 7
        {1011, 12, false, 12},
        {99, 4, false, 0},     // unknown types read row 0
        {3, 7, true, 5},       // a flagged direction is stored over the remap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.dir);
        CDrawInfo target, source;
        target.Set3DTrangition_In_Dir(c.dir);
        target.Set3DTrangition_Out_Dir(c.dir);
        source.Set3DTrangition_In_Type(c.type);
        source.Set3DTrangition_Out_Type(c.type);
        // The 5 may reach the target only in the flagged row; elsewhere it would reveal an
        // unwanted copy.
        source.Set3DTrangition_In_Dir(5);
        source.Set3DTrangition_Out_Dir(5);
        _KWK_UPDATE_3D flags{};
        flags.nInType = flags.nOutType = 1;
        flags.nInDir = flags.nOutDir = c.dirFlag;
        // The remap has to run before the flagged direction is stored, or it would rework the 5.
        target.Set3D(&source, &flags);
        EXPECT_EQ(target.Get3DTrangition_In_Type(), c.type);
        EXPECT_EQ(target.Get3DTrangition_In_Dir(), c.expected);
        EXPECT_EQ(target.Get3DTrangition_Out_Dir(), c.expected);
    }
}

TEST(DrawInfoGroups, Check3DIgnoresTheIdAndSetsEveryField)
{
    CDrawInfo target, source;
    source.Set3DID(5);
    _KWK_UPDATE_3D flags;
    // The ids differ (0 and 5), yet the result is equal.
    EXPECT_EQ(target.Check3D(&source, &flags), 1);
    source.Set3DFilter_Color2(0x10);
    source.Set3DBlurBlend(0.25f);
    EXPECT_EQ(target.Check3D(&source, &flags), 0);
    EXPECT_EQ(flags.nFilterColor2, 1);
    EXPECT_EQ(flags.nBlurBlend, 1);
    // Without a flag record the whole group is copied, except for the id, which stays 0.
    target.Set3D(&source);
    EXPECT_EQ(target.Check3D(&source, &flags), 1);
    EXPECT_EQ(target.Get3DID(), 0u);
}

} // namespace
