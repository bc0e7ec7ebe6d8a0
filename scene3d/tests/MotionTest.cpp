/*
 * Checks the motion classes through their public calls: identity and defaults, key access across
 * channels, time shifts, colour conversion, edit history, text output and copying. A motion
 * carries four key-frame channels, and the tests put keys into single channels and then query the
 * motion, so results show how it combines them. Two offsets act on key times: a wait added to them
 * and an extend factor that multiplies them. Each test builds its own objects, so none depends on
 * another's state or order.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/tests/Lm3dRecordBytes.h"

using lm3dtest::Key;

namespace {

// Wraps a raw string so that EXPECT_EQ compares characters; two bare pointers would be compared by
// address.
CString Str(const char16_t* p) { return CString(p); }

} // namespace

TEST(Motion, KindsNameTheirChannelsAndDefaults)
{
    // One row per kind. fDefault is the value a channel without keys must give, and nShown3 is
    // what QueryFlag1 must return on channel 3, separately from the motion's own two flags.
    const struct {
        std::unique_ptr<CMotion> p;
        const char16_t* pszType;
        const char16_t* pszName;
        const char16_t* pszChannel0;
        const char16_t* pszChannel3;
        float fDefault;
        int nFlag1, nFlag2, nShown3;
    } cases[] = {
        {std::make_unique<CMotion>(), u"motion", u"モーション", u"キーフレーム", u"キーフレーム", 0.0f, 0, 0, 1},
        {std::make_unique<CPostureMotion>(), u"motion_posture", u"位置", u"Ｘ位置", u"Ｗ位置", 0.0f, 1, 1, 0},
        {std::make_unique<CRotateMotion>(), u"motion_rotate", u"回転", u"Ｘ軸", u"", 0.0f, 1, 1, 0},
        {std::make_unique<CSizeMotion>(), u"motion_size", u"縮尺", u"Ｘ", u"Ｗ", 1.0f, 1, 1, 0},
        {std::make_unique<CColorMotion>(), u"motion_color", u"マテリアルモーション", u"キーフレーム", u"キーフレーム", 1.0f, 0, 0, 1},
        {std::make_unique<CDiffuseMotion>(), u"motion_color_diffuse", u"カラーモーション", u"Ｒ", u"Ａ", 1.0f, 0, 0, 1},
        {std::make_unique<CAmbientMotion>(), u"motion_color_ambient", u"環境色モーション", u"キーフレーム", u"キーフレーム", 1.0f, 0, 0, 1},
        {std::make_unique<CSpecularMotion>(), u"motion_color_specular", u"反射色モーション", u"キーフレーム", u"キーフレーム", 1.0f, 0, 0, 1},
        {std::make_unique<CShininessMotion>(), u"motion_color_shininess", u"鏡面指数モーション", u"キーフレーム", u"キーフレーム", 1.0f, 0, 0, 1},
        {std::make_unique<CEmissionMotion>(), u"motion_color_emission", u"放射モーション", u"キーフレーム", u"キーフレーム", 1.0f, 0, 0, 1},
        {std::make_unique<CEffectMotion>(), u"motion_effect", u"移動モーション", u"キーフレーム", u"キーフレーム", 1.0f, 0, 0, 1},
    };
    for (const auto& c : cases) {
        CMotion& m = *c.p;
        // Names the failing row by its type; the conversion is needed because gtest messages are
        // narrow strings.
        SCOPED_TRACE(CString(c.pszType).ToUtf8());
        EXPECT_EQ(Str(m.GetTypeName()), c.pszType);
        EXPECT_EQ(Str(m.GetName()), c.pszName);
        EXPECT_EQ(m.QueryFlag1(), c.nFlag1);
        EXPECT_EQ(m.QueryFlag2(), c.nFlag2);
        // Stops the test here if the count differs, since the loop and the lookups below index
        // channels 0 to 3.
        ASSERT_EQ(m.GetNodeNum(), 4);
        for (int i = 0; i < 4; ++i) {
            CKeyFrameArray* ch = m.GetChannel(i);
            EXPECT_EQ(m.GetNode(i), ch);
            EXPECT_EQ(ch->GetParent(), &m);
            // The cast selects the interface base of the motion, whose address may differ from
            // that of the whole object.
            EXPECT_EQ(ch->GetOwnerLink(), static_cast<CExtendTimeInterface*>(&m));
            EXPECT_EQ(m.GetChannelValue(33.0f, i, 1), c.fDefault);
        }
        EXPECT_EQ(Str(m.GetChannel(0)->GetTypeName()), u"keyframe_0");
        EXPECT_EQ(Str(m.GetChannel(3)->GetTypeName()), u"keyframe_3");
        EXPECT_EQ(Str(m.GetChannel(0)->GetName()), c.pszChannel0);
        EXPECT_EQ(Str(m.GetChannel(3)->GetName()), c.pszChannel3);
        EXPECT_EQ(m.GetChannel(3)->QueryFlag1(), c.nShown3);
    }
    CDiffuseMotion diffuse;
    diffuse.SetQueryFlag1(1);
    diffuse.SetQueryFlag2(1);
    EXPECT_EQ(diffuse.QueryFlag1() + diffuse.QueryFlag2(), 2);
}

TEST(Motion, ChannelNamesComeBackAfterALoad)
{
    CRotateMotion source;
    // Both channels are renamed before saving, so finding the standard names afterwards shows that
    // loading does not keep the stored ones. Channel 3 gets a name here that a freshly constructed
    // rotation leaves empty.
    source.GetChannel(3)->SetName(u"stored");
    source.GetChannel(0)->SetName(u"stored");
    CChunkCtrl stream;
    stream.CreateMemory();
    ASSERT_EQ(source.SaveRecord(&stream), 1);
    // Writing leaves the position behind the record, so the stream is rewound before it is read.
    stream.Seek(0, CChunkCtrl::begin);
    CRotateMotion loaded;
    CString strType;
    // The type stands ahead of the record's contents and must be consumed first; LoadRecord
    // continues from there.
    loaded.ReadRecordType(&stream, strType);
    ASSERT_EQ(loaded.LoadRecord(&stream, 8), 1);
    EXPECT_EQ(Str(loaded.GetChannel(0)->GetName()), u"Ｘ軸");
    EXPECT_EQ(Str(loaded.GetChannel(3)->GetName()), u"Ｗ軸");
}

TEST(Motion, ValuesAndKeyTimesOverTheChannels)
{
    CPostureMotion m;
    // Without keys the caller's fallback of 0.5 comes back, not the kind's default of 0. Once
    // channel 0 has a key at 20, time 4 lies before it and yields that key's value, 2.0.
    EXPECT_EQ(m.GetChannelValueOr(4.0f, 0, 0.5f, 1), 0.5f);
    EXPECT_EQ(m.GetFirstKeyTime(0), -1);
    EXPECT_EQ(m.GetLastKeyTime(0), 0);
    EXPECT_EQ(m.HasKeys(), 0);
    m.GetChannel(2)->InsertKey(Key(12, 3.0f), 0, 0);
    m.GetChannel(2)->InsertKey(Key(30, 5.0f), 0, 0);
    m.GetChannel(0)->InsertKey(Key(20, 2.0f), 0, 0);
    EXPECT_EQ(m.GetChannelValueOr(4.0f, 0, 0.5f, 1), 2.0f);
    // Earliest and latest are taken over the channels together: 12 and 30 both come from channel
    // 2, so the argument 0 is no channel index.
    EXPECT_EQ(m.GetFirstKeyTime(0), 12);
    EXPECT_EQ(m.GetLastKeyTime(0), 30);
    EXPECT_EQ(m.HasKeys2(), 1);
    EXPECT_EQ(m.GetMinValue(0), 0.0f);              // all values positive
    EXPECT_EQ(m.GetMaxValue(0), 5.0f);
}

TEST(Motion, MoveStartToWaitKeepsGlobalValues)
{
    CPostureMotion m;
    CKeyFrameArray& ch = *m.GetChannel(1);
    ch.InsertKey(Key(10, 1.0f), 0, 0);
    ch.InsertKey(Key(20, 3.0f), 0, 0);
    // Samples on the first key, between the keys and past the last one, taken before the shift for
    // exact comparison after it.
    const float before[] = {m.GetChannelValue(10.0f, 1, 1), m.GetChannelValue(15.0f, 1, 1),
                            m.GetChannelValue(25.0f, 1, 1)};
    // The channel's first key moves to 0 and its old time becomes the channel's wait, while the
    // motion's own wait stays 0. Wait plus key time is unchanged: 10 + 0 = 10 and 10 + 10 = 20.
    m.MoveStartToWait();
    EXPECT_EQ(ch.GetKey(0, 0).time, 0);
    EXPECT_EQ(ch.GetKey(1, 0).time, 10);
    EXPECT_EQ(ch.m_nWaitFirst, 10);
    EXPECT_EQ(m.m_nWaitFirst, 0);
    EXPECT_EQ(m.GetChannelValue(10.0f, 1, 1), before[0]);
    EXPECT_EQ(m.GetChannelValue(15.0f, 1, 1), before[1]);
    EXPECT_EQ(m.GetChannelValue(25.0f, 1, 1), before[2]);
}

TEST(Motion, AbsoluteAndRelativeColours)
{
    CDiffuseMotion m;
    m.GetChannel(0)->InsertKey(Key(0, -0.25f), 0, 0);
    m.GetChannel(0)->InsertKey(Key(5, 0.5f), 0, 0);
    // Adds the base colour 1.0 and limits the sum: -0.25 becomes 0.75, while 0.5 would give 1.5
    // and is held at 1.0. That excess is lost, so only the first key can return to its old value.
    m.ToAbsoluteValues();
    EXPECT_EQ(m.GetChannel(0)->GetKey(0, 0).value, 0.75f);
    EXPECT_EQ(m.GetChannel(0)->GetKey(1, 0).value, 1.0f);
    m.ToRelativeValues();
    EXPECT_EQ(m.GetChannel(0)->GetKey(0, 0).value, -0.25f);
}

TEST(Motion, EditHistoryStepsAndGrows)
{
    CMotion m;
    CString out;
    EXPECT_EQ(m.GetHistoryPosition(), -1);
    m.HistoryBack(out);
    EXPECT_TRUE(out.IsEmpty());
    m.CreateHistory();
    for (const char16_t* p : {u"A", u"B", u"C"}) m.PushHistory(p);
    // Three pushes leave the position at 2. A step back at the oldest entry empties the output but
    // keeps position 0, so the next step forward gives B.
    const struct { bool bBack; const char16_t* pszOut; int32_t nPosition; } steps[] = {
        {true, u"B", 1}, {true, u"A", 0}, {true, u"", 0}, {false, u"B", 1},
    };
    for (const auto& s : steps) {
        if (s.bBack) m.HistoryBack(out);
        else m.HistoryForward(out);
        EXPECT_EQ(out, s.pszOut);
        EXPECT_EQ(m.GetHistoryPosition(), s.nPosition);
    }
    m.PushHistory(u"D");                             // forgets C
    m.HistoryForward(out);
    EXPECT_TRUE(out.IsEmpty());
    m.HistoryBack(out);
    EXPECT_EQ(out, u"B");
    m.HistoryForward(out);
    EXPECT_EQ(out, u"D");

    CMotion grown;
    grown.CreateHistory();
    EXPECT_EQ(grown.GetHistorySize(), 10);
    // The eleventh push no longer fits the initial 10 entries and raises the size to 30; positions
    // count from zero, hence 10.
    for (int i = 0; i < 11; ++i) grown.PushHistory(u"x");
    EXPECT_EQ(grown.GetHistorySize(), 30);
    EXPECT_EQ(grown.GetHistoryPosition(), 10);
}

TEST(Motion, EditHistoryPushesFromThreadsAtOnce)
{
    CMotion m;
    m.CreateHistory();
    constexpr int kThreads = 4, kPushes = 300;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Holds each thread until all four have arrived, so that their pushes overlap.
            start.arrive_and_wait();
            CString s;
            s.Format(u"%d", t);
            for (int i = 0; i < kPushes; ++i) m.PushHistory(s);
        });
    }
    // The threads use the motion and the latch by reference, so they must end before the history
    // is read.
    for (auto& th : threads) th.join();
    // Every push took a step and a string of its own: stepping back visits
    // every entry once, each a thread's text.
    EXPECT_EQ(m.GetHistoryPosition(), kThreads * kPushes - 1);
    // The entry at the current position is not returned by a step back, so 1200 pushes allow 1199
    // steps. The empty string marks the end, which works because no pushed text is empty.
    int nSteps = 0;
    CString out;
    for (;;) {
        m.HistoryBack(out);
        if (out.IsEmpty()) break;
        EXPECT_TRUE(out == u"0" || out == u"1" || out == u"2" || out == u"3");
        ++nSteps;
    }
    EXPECT_EQ(nSteps, kThreads * kPushes - 1);
}

TEST(Motion, WritesItsTextBlock)
{
    CSizeMotion m;
    LM3D_KEY_RECORD k = Key(3, 1.25f);
    k.prevSpline[0] = 0.5f;
    k.nextSpline[1] = -0.125f;
    m.GetChannel(1)->InsertKey(k, 0, 0);
    m.GetChannel(1)->InsertKey(Key(9, 2.0f), 0, 0);
    m.m_nWaitFirst = 4;
    CString text(u"keep\n");
    // Appends to the text already there. The last argument adds the wait of 4 to the key times, so
    // 3 and 9 are written as 7 and 13; the call further down passes 0 and writes a plain 9.
    ASSERT_EQ(m.WriteText(text, u"\t", 0, 1), 1);
    EXPECT_EQ(text, CString(u"keep\n"
                            u"\tSizeMotion{ # size\n"
                            u"\t\tKeyFrameArray{ # Key Frame\n"
                            u"\t\t}\n"
                            u"\t\tKeyFrameArray{ # Key Frame\n"
                            u"\t\t\tkey_frame = 7, 1.250000, 0.500000, 0.000000, 0.000000, -0.125000   # time, value, prevSpline, nextSpline\n"
                            u"\t\t\tkey_frame = 13, 2.000000, 0.000000, 0.000000, 0.000000, 0.000000   # time, value, prevSpline, nextSpline\n"
                            u"\t\t}\n"
                            u"\t\tKeyFrameArray{ # Key Frame\n"
                            u"\t\t}\n"
                            u"\t\tKeyFrameArray{ # Key Frame\n"
                            u"\t\t}\n"
                            u"\t}\n"));
    // Selected keys only; an effect motion writes no header line.
    m.GetChannel(1)->SetEditMode(1);
    m.GetChannel(1)->SetSelected(1, 1);
    text.Empty();
    m.WriteText(text, u"", 1, 0);
    EXPECT_NE(text.Find(u"key_frame = 9,"), -1);
    EXPECT_EQ(text.Find(u"key_frame = 3,"), -1);
    CEffectMotion effect;
    text.Empty();
    effect.WriteText(text, u"", 0, 0);
    // Position 0, not merely found: the block opens directly with a channel, still indented by one
    // tab.
    EXPECT_EQ(text.Find(u"\tKeyFrameArray"), 0);
}

TEST(Motion, CopyAndTimeMapping)
{
    CPostureMotion source;
    source.GetChannel(0)->InsertKey(Key(4, 1.0f), 0, 0);
    source.m_fExtendTime = 2.0f;
    CPostureMotion copy;
    ASSERT_EQ(copy.CopyFrom(&source), 1);
    EXPECT_EQ(copy.m_fExtendTime, 2.0f);
    EXPECT_EQ(copy.GetChannel(0)->GetKeyCount(), 1);
    // Multiplies the extend factor into the keys, 4 * 2 = 8, and resets it to 1 so that it is not
    // applied twice.
    EXPECT_EQ(copy.ApplyTimeMapping(0), 8);
    EXPECT_EQ(copy.m_fExtendTime, 1.0f);
    EXPECT_EQ(copy.GetChannel(0)->GetKey(0, 0).time, 8);
    // Each channel takes the wait; one that would start before frame 0 is
    // refused (a channel without keys starts at 0).
    EXPECT_EQ(copy.SetWaitFirst(-8), 0);
    EXPECT_EQ(copy.SetWaitFirst(5), 1);
    // With argument 1 the wait counts as well: 8 + 5 = 13. The refused -8 would have brought this
    // key to 0, but the channels without keys to -8.
    EXPECT_EQ(copy.GetFirstKeyTime(1), 13);
}
