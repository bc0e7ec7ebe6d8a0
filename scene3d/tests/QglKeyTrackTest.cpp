// Key tracks evaluated at integer frames, the ease rule, and animation
// groups writing the animation states of their nodes.
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <vector>

#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/tests/QglNullScene.h"

namespace {

// Builds a key whose unset fields are zero. The values are copied without a bound check, so the
// list must fit the key's own array.
QGL_KEY Key(int nFrame, int nInterp, std::vector<float> values, float fEaseFrom = 0, float fEaseTo = 0)
{
    QGL_KEY k {};
    k.nFrame = nFrame;
    k.nInterpolation = nInterp;
    k.nValues = int32_t(values.size());
    for (size_t i = 0; i < values.size(); ++i) k.values[i] = values[i];
    k.fEaseFrom = fEaseFrom;
    k.fEaseTo = fEaseTo;
    return k;
}

struct TrackCase {
    const char* pszName;
    std::vector<QGL_KEY> keys;
    std::vector<std::pair<int, float>> expected;    // frame, first value
};

TEST(QglKeyTrackTest, EvaluatesEachInterpolationAndHoldsOutsideTheKeys)
{
    // The earlier key of a pair decides how the span runs: in "hold" frame 9 still gives 1
    // although the next key is linear, and frame 10 takes that key's 5. Beyond the last key its
    // value stays, so frame 25 of "linear" gives 10.
    const TrackCase cases[] = {
        {"linear", {Key(0, QGL_INTERP_LINEAR, {0}), Key(10, QGL_INTERP_LINEAR, {10})},
         {{0, 0}, {5, 5}, {10, 10}, {25, 10}}},
        {"hold", {Key(0, QGL_INTERP_NONE, {1}), Key(10, QGL_INTERP_LINEAR, {5})},
         {{0, 1}, {4, 1}, {9, 1}, {10, 5}}},
        {"spline without neighbours", {Key(0, QGL_INTERP_SPLINE, {0}), Key(10, QGL_INTERP_SPLINE, {10})},
         {{5, 5}, {0, 0}, {10, 10}}},
        // A frame before the first key must not read before the keys.
        {"before the first key", {Key(10, QGL_INTERP_LINEAR, {3}), Key(20, QGL_INTERP_LINEAR, {7})},
         {{-5, 3}, {9, 3}, {15, 5}}},
        {"one key", {Key(4, QGL_INTERP_LINEAR, {2})}, {{0, 2}, {100, 2}}},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CqglKeyTrack track;
        for (const QGL_KEY& k : c.keys) track.AppendKey(k);
        for (auto [nFrame, fValue] : c.expected) {
            float v[16] = {};
            // The result is the number of values written, one for these keys.
            EXPECT_EQ(track.Evaluate(nFrame, v), 1) << "frame " << nFrame;
            EXPECT_NEAR(v[0], fValue, 1e-5) << "frame " << nFrame;
        }
    }
}

TEST(QglKeyTrackTest, EmptyTrackWritesNothingAndKeysAppendInOrder)
{
    CqglKeyTrack track;
    // The sevens are markers: if the empty track wrote anything to the first value, the check
    // below would see it.
    float v[3] = {7, 7, 7};
    EXPECT_EQ(track.Evaluate(0, v), -1);
    EXPECT_EQ(v[0], 7);
    // AppendKey answers the index of the new key, so the first gives 0 and the second 1.
    EXPECT_EQ(track.AppendKey(Key(0, QGL_INTERP_LINEAR, {0, 10, 20})), 0);
    EXPECT_EQ(track.AppendKey(Key(10, QGL_INTERP_LINEAR, {10, 30, 0})), 1);
    // Frame 5 is halfway, and each of the three values runs on its own: 0 to 10 gives 5, 10 to 30
    // gives 20, 20 to 0 gives 10.
    EXPECT_EQ(track.Evaluate(5, v), 3);
    EXPECT_FLOAT_EQ(v[0], 5);
    EXPECT_FLOAT_EQ(v[1], 20);
    EXPECT_FLOAT_EQ(v[2], 10);
}

TEST(QglKeyTrackTest, SplineUsesItsNeighboursForTangents)
{
    // Evenly spaced keys on a line: Catmull-Rom tangents keep the line.
    CqglKeyTrack line;
    for (int i = 0; i < 4; ++i) line.AppendKey(Key(i * 10, QGL_INTERP_SPLINE, {float(i * 10)}));
    float v[16];
    // These frames lie between the keys at 10 and 20, the one span with a neighbour on both sides,
    // so both tangents come from real keys.
    for (int f : {12, 15, 18}) {
        line.Evaluate(f, v);
        EXPECT_NEAR(v[0], f, 1e-4) << f;
    }
    // A peak between two lows overshoots neither side of the middle key.
    CqglKeyTrack peak;
    peak.AppendKey(Key(0, QGL_INTERP_SPLINE, {0}));
    peak.AppendKey(Key(10, QGL_INTERP_SPLINE, {10}));
    peak.AppendKey(Key(20, QGL_INTERP_SPLINE, {0}));
    peak.Evaluate(9, v);
    float f9 = v[0];
    peak.Evaluate(11, v);
    // The keys are symmetric about frame 10, so one frame before and one after must agree. A
    // straight line would give exactly 9 at frame 9; a value between 9 and 10 shows the rounded
    // top.
    EXPECT_NEAR(v[0], f9, 1e-4);
    EXPECT_LT(f9, 10.0f);
    EXPECT_GT(f9, 9.0f);
}

TEST(QglKeyTrackTest, EaseScalesALargeSumAndShapesTheParameter)
{
    struct {
        // Eases of 1 and 1 add up to 2 and are scaled to 0.5 each. Then k is 1, and t = 0.25 gives
        // 1 / 0.5 x 0.25^2 = 0.125. The end mirrors the start: 0.75 gives 1 - 0.125 = 0.875.
        float t, e1, e2, expected;
    } const cases[] = {
        {0.25f, 1, 1, 0.125f}, {0.75f, 1, 1, 0.875f}, {0.5f, 1, 1, 0.5f},
        {0.3f, 0, 0, 0.3f},                      // no ease
        {0.25f, 0.5f, 0, 0.0833333f},            // k = 2/3: k / e1 x t^2
        {0.75f, 0.5f, 0, 0.6666667f},            // k x (2t - e1)
    };
    for (const auto& c : cases) EXPECT_NEAR(QglEase(c.t, c.e1, c.e2), c.expected, 1e-5) << c.t << " " << c.e1;
    // The ease reaches the spline through the keys' ease-from and ease-to.
    CqglKeyTrack track;
    // The span takes its ease from the first key's ease-from and the second key's ease-to, both 1
    // here. Frame 25 is t = 0.25, which the ease turns into the 0.125 used below.
    track.AppendKey(Key(0, QGL_INTERP_SPLINE, {0}, 1, 0));
    track.AppendKey(Key(100, QGL_INTERP_SPLINE, {100}, 0, 1));
    float v[16];
    track.Evaluate(25, v);
    // Hermite weights of the end value and the two tangents; the start value is 0, so its weight
    // is left out. With two keys both tangents are their difference, 100, and the sum comes to
    // 12.5, where no ease would give 25.
    const float t = 0.125f, h2 = 3 * t * t - 2 * t * t * t, h3 = t * t * t - 2 * t * t + t, h4 = t * t * t - t * t;
    EXPECT_NEAR(v[0], h2 * 100 + (h3 + h4) * 100, 1e-3);
}

// A scene that keeps one animation state per node.
class CStateScene : public qgltest::CNullScene {
public:
    // The map adds a zeroed state for a node it has not seen. Adding more nodes does not move
    // existing entries, so a returned pointer stays valid as long as the scene.
    void* GetAnimationState(CqglVirtualObject* p) override { return &m_states[p]; }
    std::map<CqglVirtualObject*, QGL_ANIM_STATE> m_states;
};

TEST(QglAnimGroupTest, PlayOperationsWriteTheStatesOfTheirNodes)
{
    CqglObject a, b, unbound;
    // Only the address of this group matters: the test checks that it is carried into the state.
    CqglAG jump;
    CqglAG group;
    QGL_AG_CHANNEL* p = group.AppendChannel();
    *p = QGL_AG_CHANNEL {&a, 0, 30, QGL_ACTION_JUMP, &jump, 7, {}};
    p = group.AppendChannel();
    *p = QGL_AG_CHANNEL {&b, 0, 100, QGL_ACTION_LOOP, nullptr, 0, {}};

    // Channel a runs 0 to 30 and b 0 to 100. A part of 0.5 ends them at 15 and 50, while a range
    // replaces both with the same frames. Trimming by a quarter moves a by 7.5, cut to 7 whole
    // frames, giving 7 and 30 - 7 = 23; b gives 25 and 75.
    struct {
        const char* pszName;
        std::function<void(CqglAG&, CqglVirtualScene*)> play;
        int nStartA, nEndA, nStartB, nEndB;
    } const cases[] = {
        {"play", [](CqglAG& g, CqglVirtualScene* s) { g.Play(s); }, 0, 30, 0, 100},
        {"play part", [](CqglAG& g, CqglVirtualScene* s) { g.PlayPart(s, 0.5f); }, 0, 15, 0, 50},
        {"play range", [](CqglAG& g, CqglVirtualScene* s) { g.PlayRange(s, 3, 9); }, 3, 9, 3, 9},
        {"play range again", [](CqglAG& g, CqglVirtualScene* s) { g.PlayRange2(s, 4, 8); }, 4, 8, 4, 8},
        {"play trimmed", [](CqglAG& g, CqglVirtualScene* s) { g.PlayTrimmed(s, 0.25f, -0.25f); }, 7, 23, 25, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The scene is new for each case but the group is shared, so a play that altered its
        // channels would upset the cases after it.
        CStateScene scene;
        // Filled with values that no case expects as a start, so a field that play fails to write,
        // such as fCurrent at 99, shows up, and so does a change to one it must leave alone.
        QGL_ANIM_STATE untouched {};
        untouched.fSpeed = 2.5f;
        untouched.nPasses = INT_MAX;
        untouched.fCurrent = 99;
        scene.m_states[&a] = scene.m_states[&b] = untouched;
        c.play(group, &scene);
        const QGL_ANIM_STATE& sa = scene.m_states[&a];
        const QGL_ANIM_STATE& sb = scene.m_states[&b];
        EXPECT_EQ(sa.fCurrent, float(c.nStartA));
        EXPECT_EQ(sa.nStart, c.nStartA);
        EXPECT_EQ(sa.nEnd, c.nEndA);
        EXPECT_EQ(sa.nAction, QGL_ACTION_JUMP);
        EXPECT_EQ(sa.pJump, &jump);
        EXPECT_EQ(sa.nTarget, 7);
        EXPECT_EQ(sb.nStart, c.nStartB);
        EXPECT_EQ(sb.nEnd, c.nEndB);
        EXPECT_EQ(sb.nAction, QGL_ACTION_LOOP);
        // Speed and pass count belong to the frame cycle.
        EXPECT_EQ(sa.fSpeed, 2.5f);
        EXPECT_EQ(sa.nPasses, INT_MAX);
    }

    QGL_AG_CHANNEL_INFO info {};
    // Channels are found by their node. The end is still 30 after the five plays, so these wrote
    // to the states and not to the channel; a node without a channel answers -1.
    EXPECT_EQ(group.GetChannel(&a, &info), 0);
    EXPECT_EQ(info.nEnd, 30);
    EXPECT_EQ(info.pJump, &jump);
    EXPECT_EQ(info.nTarget, 7);
    EXPECT_EQ(group.GetChannel(&unbound, &info), -1);
    EXPECT_EQ(group.Reserved9(), 0);
}

// A scene that answers no animation state and notes whom it was asked for.
class CStatelessScene : public qgltest::CNullScene {
public:
    void* GetAnimationState(CqglVirtualObject* p) override
    {
        // Noted in call order with repeats kept, so the list shows how often a node was asked for
        // as well as which.
        m_asked.push_back(p);
        return nullptr;
    }
    std::vector<CqglVirtualObject*> m_asked;
};

TEST(QglAnimGroupTest, NoActiveStatesLeavesTheGroupHarmless)
{
    CqglObject a;
    CqglAG group;
    *group.AppendChannel() = QGL_AG_CHANNEL {&a, 0, 10, QGL_ACTION_LOOP, nullptr, 0, {}};
    *group.AppendChannel() = QGL_AG_CHANNEL {nullptr, 0, 20, 0, nullptr, 0, {}};   // bound to no node
    CStatelessScene scene;
    // The null state must be skipped without a write. The later play with a null scene must return
    // without asking for a state, which is why two entries are expected from three plays.
    group.Play(&scene);
    group.PlayTrimmed(&scene, 0.5f, 0.5f);
    group.Play(nullptr);
    // Only the bound node's state is asked for, once a play, and no play
    // changes the channel it read.
    EXPECT_EQ(scene.m_asked, (std::vector<CqglVirtualObject*> {&a, &a}));
    QGL_AG_CHANNEL_INFO info {};
    // An assertion that stops the test, because the checks below read info, which means nothing if
    // the channel was not found.
    ASSERT_EQ(group.GetChannel(&a, &info), 0);
    EXPECT_EQ(info.nStart, 0);
    EXPECT_EQ(info.nEnd, 10);
    EXPECT_EQ(info.nAction, QGL_ACTION_LOOP);
    EXPECT_EQ(info.pJump, nullptr);
}

} // namespace
