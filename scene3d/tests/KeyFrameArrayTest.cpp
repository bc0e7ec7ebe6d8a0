/*
 * Checks an array of motion keys: values between keys, edits of times and selections, loading from
 * record bytes, and sampling when keys lie far apart. The helpers fill an array directly or from a
 * byte stream, and the tests read it back by time or index. A 0 or 1 flag in many calls chooses
 * between the array's own times and global times, which pass through the motion's wait and
 * extension. Edits keep the times strictly increasing by refusing a move or pushing keys later.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/tests/Lm3dRecordBytes.h"

using lm3dtest::CByteStream;
using lm3dtest::CBytes;
using lm3dtest::Key;
using lm3dtest::Record;

namespace {

// On failure ASSERT_EQ leaves only this helper; the calling test goes on.
void Fill(CKeyFrameArray& a, std::initializer_list<LM3D_KEY_RECORD> keys)
{
    const std::vector<LM3D_KEY_RECORD> v(keys);
    ASSERT_EQ(a.AppendKeys(v.data(), static_cast<int32_t>(v.size()), 0), 1);
}

std::vector<int32_t> Times(CKeyFrameArray& a)
{
    std::vector<int32_t> times;
    for (int32_t i = 0; i < a.GetKeyCount(); ++i) times.push_back(a.GetKey(i, 0).time);
    return times;
}

// Wraps own in a complete record and returns the loader's result, 1 or 0. The type has to be read
// first, because LoadRecord continues where ReadRecordType left the stream.
int LoadKeyFrameRecord(CKeyFrameArray& a, const CBytes& own, int nVersion)
{
    CByteStream stream(Record(u"keyframe", 900, 1, u"k", {}, own).Str());
    CString strType;
    a.ReadRecordType(stream.Get(), strType);
    return a.LoadRecord(stream.Get(), nVersion);
}

} // namespace

TEST(KeyFrameArray, LinearValues)
{
    CKeyFrameArray a;
    a.SetDefaultValue(3.0f);
    EXPECT_EQ(a.GetValue(7.0f, 0), 3.0f);
    Fill(a, {Key(4, 9.0f)});
    EXPECT_EQ(a.GetValue(-100.0f, 0), 9.0f);
    EXPECT_EQ(a.GetValue(100.0f, 0), 9.0f);
    // The key at frame 4 has to go: with value 9 there, frame 5 could not answer 5.
    a.DeleteKey(-1);
    Fill(a, {Key(0, 0.0f), Key(10, 10.0f)});
    // Time is cut to a whole frame, so 5.9 answers like 5; outside the keys the nearest end value
    // holds.
    const struct { float t; float value; } cases[] = {
        {5.0f, 5.0f}, {5.9f, 5.0f}, {10.0f, 10.0f}, {1000.0f, 10.0f}, {-3.0f, 0.0f}, {1.0f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(a.GetValue(c.t, 0), c.value) << "at " << c.t;
}

TEST(KeyFrameArray, BezierHandlesEaseInAndOut)
{
    CKeyFrameArray a;
    LM3D_KEY_RECORD k0 = Key(0, 0.0f), k1 = Key(10, 10.0f);
    // Element 0 is the handle's share of the segment's time: 0.3 of 10 frames puts the handles at
    // frames 3 and 7. The curve runs below the straight line before the middle and above it after.
    k0.nextSpline[0] = 0.3f;
    k1.prevSpline[0] = 0.3f;
    Fill(a, {k0, k1});
    EXPECT_NEAR(a.GetValue(5.0f, 0), 5.0f, 1e-3f);
    for (int i = 1; i < 5; ++i) EXPECT_LT(a.GetValue(static_cast<float>(i), 0), static_cast<float>(i)) << i;
    for (int i = 6; i < 10; ++i) EXPECT_GT(a.GetValue(static_cast<float>(i), 0), static_cast<float>(i)) << i;

    // A (0, 0) handle on either side makes the whole segment linear.
    a.SetPrevSpline(1, 0.0f, 0.0f);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(a.GetValue(static_cast<float>(i), 0), static_cast<float>(i)) << i;
}

TEST(KeyFrameArray, BezierSolveRefinesSixteenTimes)
{
    // A straight curve in x: after 16 halvings u sits within 2^-17 of the
    // answer, so y does too (scaled by the segment's height).
    const float p[4][2] = {{0, 0}, {10.0f / 3, 0}, {20.0f / 3, 100}, {10, 100}};
    // The x points are evenly spaced, so x = 10u and x = 5 needs u = 0.5, where y = 37.5 + 12.5 =
    // 50. The curve climbs at most 150 per unit of u, half of what the tolerance allows.
    const float y = CKeyFrameArray::SolveBezierSegment(5.0f, p);
    EXPECT_NEAR(y, 50.0f, 100.0f * 3.0f / 131072.0f);
    // At the segment's start u never reaches 0: it stops at 2^-17 after the
    // sixteenth halving, where y = 3u^2(1 - u) * 100 + u^3 * 100.
    EXPECT_NEAR(CKeyFrameArray::SolveBezierSegment(0.0f, p), 300.0 / 17179869184.0, 1e-11);
}

TEST(KeyFrameArray, EditsKeepTimesStrictlyIncreasing)
{
    CKeyFrameArray a;
    Fill(a, {Key(5), Key(6)});
    // The new key takes frame 5; the old key there moves to 6, which pushes the next one to 7.
    EXPECT_EQ(a.InsertKey(Key(5, 1.0f), 0, 0), 0);
    EXPECT_EQ(Times(a), (std::vector<int32_t> {5, 6, 7}));
    EXPECT_EQ(a.GetKey(0, 0).value, 1.0f);
    EXPECT_EQ(a.GetKey(1, 0).sequence, 0);

    // result is the key's index after the move, or -1 for a refusal. Going from 10 to 30 passes
    // the key at 20, so the middle key ends at index 2.
    const struct { const char* what; std::vector<int32_t> keys; int32_t nIndex; int32_t t; int32_t result; } setCases[] = {
        {"first onto its follower", {0, 10}, 0, 10, -1},
        {"second onto its predecessor", {0, 10}, 1, 0, -1},
        {"middle past its followers", {0, 10, 20}, 1, 30, 2},
        {"index past the end", {0, 10}, 2, 5, -1},
        {"negative index", {0, 10}, -1, 5, -1},
    };
    for (const auto& c : setCases) {
        SCOPED_TRACE(c.what);
        CKeyFrameArray b;
        for (int32_t t : c.keys) b.InsertKey(Key(t), 0, 0);
        EXPECT_EQ(b.SetKey(c.nIndex, Key(c.t), 0, 0), c.result);
    }

    // Shifting gives -3, -2, 5, clamped to 0, 0, 5 and spread to 0, 1, 5. Halving gives 0, 0.5, 1:
    // two whole frames for three keys, so the last goes to 2. Even frames turn 2, 3, 5 into 2, 2,
    // 4, and collisions then move on in steps of 2.
    const struct { const char* what; std::vector<int32_t> keys; int nOp; std::vector<int32_t> after; } timeCases[] = {
        {"shift -5 clamps at 0 and spreads", {2, 3, 10}, 0, {0, 1, 5}},
        {"scale 0.5 spreads collisions", {0, 1, 2}, 1, {0, 1, 2}},
        {"mapping, even frames spread by 2", {2, 3, 5}, 2, {2, 4, 6}},
    };
    for (const auto& c : timeCases) {
        SCOPED_TRACE(c.what);
        CKeyFrameArray b;
        for (int32_t t : c.keys) b.InsertKey(Key(t), 0, 0);
        if (c.nOp == 0) b.ShiftKeyTimes(-5, 0);
        else if (c.nOp == 1) b.ScaleKeyTimes(0.5f);
        else b.ApplyTimeMapping(1);
        EXPECT_EQ(Times(b), c.after);
    }
}

TEST(KeyFrameArray, TimeMappingThroughTheMotion)
{
    CMotion motion;
    // Global time is local time * 2 + 10, so the keys at 5 and 9 appear at 20 and 28.
    motion.m_fExtendTime = 2.0f;
    motion.m_nWaitFirst = 10;
    CKeyFrameArray& a = *motion.GetChannel(0);
    a.InsertKey(Key(5, 7.0f), 0, 0);
    a.InsertKey(Key(9, 8.0f), 0, 0);
    EXPECT_EQ(a.GetStartTime(1), 20);
    EXPECT_EQ(a.GetValue(20.0f, 1), 7.0f);
    EXPECT_EQ(a.FindKey(20.0f, 1, 0, 1), 0);
    EXPECT_EQ(a.GetKeyAt(28.0f, 1).time, 28);      // local 9, back in global time
    // Global 27 is local 8.5, where no key lies; a time of -1 reports that.
    EXPECT_EQ(a.GetKeyAt(27.0f, 1).time, -1);
    EXPECT_EQ(a.GetKeys(1)[1].time, 28);
    EXPECT_EQ(a.GetKeys(0)[1].time, 9);
    // An insert at global 29 lands at local 9.5, truncated and rounded
    // down to the even frame 8.
    EXPECT_EQ(a.InsertKey(Key(29), 1, 1), 1);
    EXPECT_EQ(Times(a), (std::vector<int32_t> {5, 8, 9}));
    // A wait that would put the first key (global 20) before frame 0 is
    // refused.
    EXPECT_EQ(a.SetWaitFirst(-21), 0);
    EXPECT_EQ(a.m_nWaitFirst, 0);
    EXPECT_EQ(a.SetWaitFirst(-20), 1);
    EXPECT_EQ(a.m_nWaitFirst, -20);
}

TEST(KeyFrameArray, ExtremesWithHandles)
{
    CKeyFrameArray a;
    EXPECT_EQ(a.GetMaxValue(1), 0.0f);
    EXPECT_EQ(a.GetMinValue(1), 0.0f);
    LM3D_KEY_RECORD k0 = Key(0, 20.0f), k1 = Key(10, 30.0f);
    k0.nextSpline[1] = 1.5f;                        // 20 + 1.5 * 10 = 35
    k1.prevSpline[1] = 2.0f;                        // 30 + 2 * -10 = 10
    Fill(a, {k0, k1});
    EXPECT_EQ(a.GetMaxValue(0), 30.0f);
    // An argument of 1 counts the handle ends too, so the extremes can lie beyond the key values.
    EXPECT_EQ(a.GetMaxValue(1), 35.0f);
    EXPECT_EQ(a.GetMinValue(0), 20.0f);
    EXPECT_EQ(a.GetMinValue(1), 10.0f);
}

TEST(KeyFrameArray, EditSelectionSavesAndRestores)
{
    CKeyFrameArray a;
    Fill(a, {Key(0, 1.0f), Key(10, 2.0f), Key(20, 3.0f)});
    EXPECT_EQ(a.GetSelectedCount(), 0);
    a.SetSelected(0, 1);                            // no buffer outside edit mode
    EXPECT_EQ(a.IsSelected(0), 0);
    a.SetEditMode(1);
    a.SetSelected(1, 1);
    EXPECT_EQ(a.GetSavedValue(1), 2.0f);
    a.SetKeyValue(1, 9.0f);
    EXPECT_EQ(a.GetValue(10.0f, 0), 9.0f);
    a.RestoreSelected();
    EXPECT_EQ(a.GetValue(10.0f, 0), 2.0f);
    EXPECT_EQ(a.GetSavedNextSpline(7), nullptr);
    // Restoring left key 1 selected, so the delete takes keys 1 and 2 and only frame 0 remains.
    a.SetSelected(2, 1);
    ASSERT_EQ(a.DeleteSelected(), 1);
    EXPECT_EQ(Times(a), (std::vector<int32_t> {0}));
    EXPECT_EQ(a.GetSelectedCount(), 0);
}

TEST(KeyFrameArray, OwnDataOfEachVersion)
{
    // Version 1: no block lengths, no record size, no time mapping.
    CBytes v1;
    LM3D_KEY_RECORD k0 = Key(2, 0.5f), k1 = Key(8, 4.0f);
    v1.I32(2).Raw(&k0, 68).Raw(&k1, 68);
    CKeyFrameArray a;
    a.m_fExtendTime = 1.0f;
    ASSERT_EQ(LoadKeyFrameRecord(a, v1, 1), 1);
    EXPECT_EQ(Times(a), (std::vector<int32_t> {2, 8}));
    EXPECT_EQ(a.GetValue(8.0f, 0), 4.0f);
    EXPECT_EQ(a.m_fExtendTime, 1.0f);
    EXPECT_EQ(a.m_nWaitFirst, 0);

    // A later writer's larger records and block tail are skipped.
    CBytes v8;
    // Block lengths count their own four bytes. The first block is nothing but its length; the
    // second has 12 bytes of length, count and record size, 144 for two records, 8 of time mapping
    // and 8 of tail, 172 in all.
    v8.I32(4).I32(4 + 4 + 4 + 2 * 72 + 4 + 4 + 8).I32(2).I32(72);
    v8.Raw(&k0, 68).I32(-1).Raw(&k1, 68).I32(-1).F32(3.0f).I32(6).I32(99).I32(99);
    CKeyFrameArray b;
    ASSERT_EQ(LoadKeyFrameRecord(b, v8, 8), 1);
    EXPECT_EQ(Times(b), (std::vector<int32_t> {2, 8}));
    EXPECT_EQ(b.m_fExtendTime, 3.0f);
    EXPECT_EQ(b.m_nWaitFirst, 6);

    // nCount and nSize are what the block claims, nKeys what it really holds.
    const auto block = [](int32_t nCount, int32_t nSize, int nKeys) {
        CBytes own;
        own.I32(4).I32(12 + 68 * nKeys).I32(nCount).I32(nSize);
        for (int i = 0; i < nKeys; ++i) {
            const LM3D_KEY_RECORD k = Key(i);
            own.Raw(&k, 68);
        }
        return own;
    };
    // 1 << 30 records of 68 bytes come to 17 * 2^32, which wraps to 0 in 32 bits and would seem to
    // fit. With record size 0, any count would seem to fit.
    const struct { const char* what; CBytes own; } bad[] = {
        {"count beyond the block", block(3, 68, 2)},
        {"huge count", block(1 << 30, 68, 1)},
        {"negative count", block(-2, 68, 0)},
        {"record size 0", block(1000000, 0, 0)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        CKeyFrameArray d;
        // A key from before the failed load must be gone afterwards too.
        d.InsertKey(Key(1), 0, 0);
        EXPECT_EQ(LoadKeyFrameRecord(d, c.own, 8), 0);
        EXPECT_EQ(d.GetKeyCount(), 0);
    }
}

// A channel whose keys lie far apart answers from its segments: a scene of
// thousands of two-key channels read from its file, each naming a frame
// far away, plays its first frames without a table the size of those
// times; its values are those a table gives.
TEST(KeyFrameArray, ChannelsWithFarKeysAnswerWithoutFrameTables)
{
    const int32_t nFar = CKeyFrameArray::kMaxTableFrames;
    LM3D_KEY_RECORD eased0 = Key(0, 0.0f), eased1 = Key(1000, 10.0f);
    eased0.nextSpline[0] = 0.4f, eased0.nextSpline[1] = 0.0f;
    eased1.prevSpline[0] = 0.4f, eased1.prevSpline[1] = 0.0f;
    // The same segment followed by keys enough to keep a table.
    CKeyFrameArray tabled;
    Fill(tabled, {eased0, eased1, Key(1001), Key(1002), Key(1003), Key(1004), Key(1005), Key(1006)});
    CKeyFrameArray sparse;
    Fill(sparse, {eased0, eased1});
    // The comparison is exact, so both ways of answering must give the same float.
    for (int32_t i = 0; i <= 1000; i += 7) ASSERT_EQ(sparse.GetValue(static_cast<float>(i), 0), tabled.GetValue(static_cast<float>(i), 0)) << i;

    // About 0.6 MB of channel records; tables for their times would take
    // 4 GB.
    std::vector<CKeyFrameArray> scene(4000);
    CBytes own;
    const LM3D_KEY_RECORD k0 = Key(0, 0.0f), k1 = Key(nFar, 1000.0f);
    own.I32(4).I32(12 + 2 * 68 + 8).I32(2).I32(68).Raw(&k0, 68).Raw(&k1, 68).F32(1.0f).I32(0);
    for (CKeyFrameArray& a : scene) ASSERT_EQ(LoadKeyFrameRecord(a, own, 8), 1);
    // The line climbs 1000 over nFar frames, and past the last key its value holds.
    const struct { float t, value; } cases[] = {
        {0.0f, 0.0f}, {1.0f, 1000.0f / static_cast<float>(nFar)}, {static_cast<float>(nFar / 2), 500.0f},
        {static_cast<float>(nFar), 1000.0f}, {static_cast<float>(nFar) + 1.0f, 1000.0f},
    };
    for (const auto& c : cases) {
        for (CKeyFrameArray& a : scene) ASSERT_EQ(a.GetValue(c.t, 0), c.value) << "at " << c.t;
    }
}
