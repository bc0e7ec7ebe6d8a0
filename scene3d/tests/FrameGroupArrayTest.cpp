/*
 * Drives a take list through stepping, time edits, text output and stream loading, and compares
 * the results with fixed answers. Stepping is stateful: ResetPlay picks the starting take,
 * repeated NextTime calls on one object use up its loops and holds, and IsFinished reports on the
 * latest call. The last argument of the take getters and setters chooses stored times (0) or times
 * seen through the owner's mapping (1). Saved records are read back by a type read followed by
 * LoadRecord.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/tests/Lm3dRecordBytes.h"

namespace {

LM3D_TAKE_RECORD Take(int32_t in, int32_t out, int32_t type = 0, int32_t param = 0, int32_t count = 0)
{
    // The braces zero the whole record, so whatever is not set here is still zero when its 60
    // bytes are written raw for the old versions.
    LM3D_TAKE_RECORD t {};
    t.inTime = in;
    t.outTime = out;
    t.actionType = type;
    t.actionParam = param;
    t.actionCount = count;
    return t;
}

} // namespace

TEST(FrameGroupArray, PlaybackStepsOfEachAction)
{
    // Each case plays steps from its start times in turn on one take list
    // and expects the answers and the finished flag after each step.
    struct Step { float t; float next; int finished; };
    // Type 0 stops at the out point, 1 jumps back to the frame in param, 2 holds for param steps,
    // and 65535 marks an entry to skip. For type 1 the count is the number of jumps: with 2, frame
    // 9 goes to 0 twice and the third time on to 10, finished. Count 0 keeps jumping, and the flag
    // goes up at both jumps shown.
    const struct { const char* what; std::vector<LM3D_TAKE_RECORD> takes; int32_t nTake; std::vector<Step> steps; } cases[] = {
        {"empty list", {}, 0, {{4, 5, 1}}},
        {"hold at the out point", {Take(10, 20)}, 0, {{0, 10, 0}, {18, 19, 0}, {19, 20, 1}, {20, 20, 1}}},
        {"loop twice more to the in point", {Take(0, 10, 1, 0, 2)}, 0, {{9, 0, 0}, {9, 0, 0}, {9, 10, 1}}},
        {"endless loop to frame 5", {Take(0, 10, 1, 5, 0)}, 0, {{8, 9, 0}, {9, 5, 1}, {9, 5, 1}}},
        {"hold for three steps", {Take(0, 10, 2, 0, 3)}, 0, {{9, 10, 0}, {10, 10, 0}, {10, 10, 0}, {10, 10, 1}}},
        {"open end", {Take(0, -1)}, 0, {{0, 1, 0}, {100000, 100001, 0}}},
        {"skip entry to the next take", {Take(0, 5, 65535), Take(30, 40)}, 0, {{3, 30, 0}}},
        {"only skip entries follow", {Take(0, 5, 65535), Take(7, 9, 65535), Take(1, 2, 65535)}, 1, {{3, 0, 0}}},
        {"skip entry as the last take", {Take(0, 5), Take(7, 9, 65535)}, 1, {{3, 4, 0}}},
        {"take past the count plays the last", {Take(0, 5), Take(10, 20)}, 7, {{12, 13, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameGroupArray takes;
        if (!c.takes.empty()) takes.AppendTakes(c.takes.data(), static_cast<int32_t>(c.takes.size()), 0);
        // Reset once per case, not per step: the loop and hold counts have to carry over from one
        // step to the next.
        takes.ResetPlay(c.nTake);
        for (const auto& s : c.steps) {
            EXPECT_EQ(takes.NextTime(c.nTake, s.t, 0), s.next) << "from " << s.t;
            EXPECT_EQ(takes.IsFinished(), s.finished) << "from " << s.t;
        }
    }
    CFrameGroupArray open;
    // Without takes the time passes through unchanged and the list counts as finished.
    EXPECT_EQ(open.ClampTime(0, 7.0f, 0), 7.0f);
    EXPECT_EQ(open.IsFinished(), 1);
    open.AddTake(Take(0, -1), 0);
    EXPECT_EQ(open.ClampTime(0, 1234.0f, 0), 1234.0f);
    open.AddTake(Take(10, 20), 0);
    EXPECT_EQ(open.ClampTime(1, 3.0f, 0), 10.0f);
    EXPECT_EQ(open.ClampTime(1, 30.0f, 0), 20.0f);
}

TEST(FrameGroupArray, TimeEditsAndConversions)
{
    CFrameGroupArray takes;
    const LM3D_TAKE_RECORD list[] = {Take(0, -1), Take(0, 10, 1, 3), Take(0, 10, 2, 3)};
    ASSERT_EQ(takes.AppendTakes(list, 3, 0), 1);
    // An out time of -1 marks an open end, so it must survive both shift and scale. A type 1 param
    // is a frame and moves along (3 + 5 = 8); a type 2 param is a length, so the shift leaves it
    // at 3 and the scale doubles it to 6.
    takes.ShiftTimes(5, 0);
    const struct { int32_t in, out, param; } shifted[] = {{5, -1, 0}, {5, 15, 8}, {5, 15, 3}};
    for (int i = 0; i < 3; ++i) {
        const LM3D_TAKE_RECORD t = takes.GetTake(i, 0);
        EXPECT_EQ(t.inTime, shifted[i].in) << i;
        EXPECT_EQ(t.outTime, shifted[i].out) << i;
        EXPECT_EQ(t.actionParam, shifted[i].param) << i;
    }
    takes.ScaleTimes(2.0f);
    EXPECT_EQ(takes.GetTake(0, 0).outTime, -1);
    EXPECT_EQ(takes.GetTake(2, 0).actionParam, 6);
    EXPECT_EQ(takes.GetTake(3, 0).inTime, -1);

    // Through a mapping of scale 2 and wait 10: in 0 stays 0, a type-2
    // duration only scales.
    CMotion owner;
    owner.m_fExtendTime = 2.0f;
    owner.m_nWaitFirst = 10;
    CFrameGroupArray mapped;
    mapped.SetTimeMapping(&owner);
    mapped.AddTake(Take(0, 20, 2, 5), 0);
    mapped.AddTake(Take(4, 20, 1, 6), 0);
    // Mapped times are stored * 2 + 10: out 20 reads as 50, in 4 as 18 and loop frame 6 as 22.
    const LM3D_TAKE_RECORD g0 = mapped.GetTake(0, 1), g1 = mapped.GetTake(1, 1);
    EXPECT_EQ(g0.inTime, 0);
    EXPECT_EQ(g0.outTime, 50);
    EXPECT_EQ(g0.actionParam, 10);
    EXPECT_EQ(g1.inTime, 18);
    EXPECT_EQ(g1.actionParam, 22);
    // Writing with the mapping on undoes it, (22 - 10) / 2 = 6, so a mapped read and write leaves
    // the stored take as it was.
    ASSERT_EQ(mapped.SetTake(1, g1, 1), 1);
    EXPECT_EQ(mapped.GetTake(1, 0).actionParam, 6);
    // Two takes are stored, so index 2 appends while index 3 would leave a gap and is refused.
    EXPECT_EQ(mapped.InsertTake(g1, 3, 1), 0);
    EXPECT_EQ(mapped.InsertTake(g1, 2, 1), 1);
    EXPECT_EQ(mapped.DeleteTake(2), 1);
    EXPECT_EQ(mapped.DeleteTake(2), 0);

    CFrameGroupArray live;
    EXPECT_EQ(live.IsLive(0), 1);
    EXPECT_EQ(live.IsLive(100000), 1);
    live.SetLive(5, 9);
    // Two of the four frames are live, so the range 5 to 9 takes in just one of its two ends.
    EXPECT_EQ(live.IsLive(4) + live.IsLive(5) + live.IsLive(8) + live.IsLive(9), 2);
}

TEST(FrameGroupArray, TextsRecordsAndVersions)
{
    CFrameGroupArray takes;
    // The old content shows that WriteText replaces the string and does not append to it.
    CString text(u"gone");
    takes.WriteText(text, u"\t");
    EXPECT_EQ(text, CString(u"\tFrameGroupArray{ #frame group\n\t\tlive_in_out = 0, 0   # LiveIn, LiveOut\n\t}\n"));
    takes.AddTake(Take(1, -1, 2, 3, 4), 0);
    takes.SetLive(6, 7);
    takes.WriteText(text, u"");
    EXPECT_EQ(text, CString(u"FrameGroupArray{ #frame group\n"
                            u"\tframe_group = 1, -1, 2, 3, 4   # InTime, OutTime, Type, Palam, Count\n"
                            u"\tlive_in_out = 6, 7   # LiveIn, LiveOut\n}\n"));
    takes.DumpOwnInfo(text, u"\t");
    EXPECT_EQ(text, CString(u"\tmLength:1\n\tmLiveIn:6\n\tmLiveOut7\n"
                            u"\tinTime:1, outTime:-1, actionType:2, actionParam:3, actionCount:4\n"));

    // Saved and loaded whole.
    CChunkCtrl stream;
    stream.CreateMemory();
    ASSERT_EQ(takes.SaveRecord(&stream), 1);
    const std::string bytes = lm3dtest::StreamBytes(stream);
    // After the first 284 bytes come the take count, the record size and two block lengths of 4
    // bytes each, one take of 60 and the live range of 8: 368 in all.
    ASSERT_EQ(bytes.size(), 284u + 4 + 4 + 4 + 4 + 60 + 8);
    // The type has to be read first, because LoadRecord carries on from where that read leaves the
    // stream.
    const auto load = [](CFrameGroupArray& a, const std::string& b, int nVersion) {
        lm3dtest::CByteStream in(b);
        CString strType;
        a.ReadRecordType(in.Get(), strType);
        return a.LoadRecord(in.Get(), nVersion);
    };
    CFrameGroupArray loaded;
    ASSERT_EQ(load(loaded, bytes, 8), 1);
    EXPECT_EQ(loaded.GetTake(0, 0).actionCount, 4);
    EXPECT_EQ(loaded.GetLiveIn(), 6);
    EXPECT_EQ(loaded.GetLiveOut(), 7);

    // Version 1 has no record size, versions up to 3 no block lengths and
    // no live range.
    const LM3D_TAKE_RECORD t = Take(2, 9, 1, 0, 3);
    lm3dtest::CBytes v1, v3;
    v1.I32(1).Raw(&t, 60);
    // The trailing 6 and 7 are bait: a loader that took them for a live range in version 3 would
    // return 7 from GetLiveOut, not 0.
    v3.I32(1).I32(60).Raw(&t, 60).I32(6).I32(7);
    for (const auto& [nVersion, own] : {std::pair {1, v1}, std::pair {3, v3}}) {
        SCOPED_TRACE(nVersion);
        CFrameGroupArray old;
        ASSERT_EQ(load(old, lm3dtest::Record(u"frame_group", 5, 1, u"TAKE", {}, own).Str(), nVersion), 1);
        EXPECT_EQ(old.GetTake(0, 0).outTime, 9);
        EXPECT_EQ(old.GetLiveOut(), 0);
    }
}
