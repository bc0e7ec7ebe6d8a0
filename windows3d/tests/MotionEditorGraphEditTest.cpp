// Editing key frames in the key-frame graph with real mouse events
// (offscreen) over the channels of a real object's posture motion, the
// platform clock fixed so that the 200 ms rule is met or not at will: the
// presses, the ruler, drags with their axis constraints and clamps, the
// handles, the rubber band, cancel, double click, the arrow keys and the
// notices to the host.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// Installs itself as the platform clock for as long as it lives. Time stands still unless a test
// changes m_nNow, so the wait between a press and a move is exact.
class CFixedClock : public IKwClock {
public:
    CFixedClock() { KwSetClock(this); }
    ~CFixedClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME{}; }
    DWORD GetTickCount() override { return static_cast<DWORD>(m_nNow); }
    int64_t QueryPerformanceCounter() override { return m_nNow; }
    // With 1000 counts a second, one count is a millisecond, so the counter and GetTickCount agree
    // on m_nNow.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // Returns at once and does not advance the time.
    void Sleep(DWORD) override {}
    // Starting away from 0 keeps the tick count distinct from the 0 that a release leaves in
    // m_downTime.
    int64_t m_nNow = 5000;
};

// Takes the place of the message box while it lives: keeps the text and answers OK at once, so no
// modal box waits for a user.
class CCountingBox : public IKwMessageBoxHost {
public:
    CCountingBox() { KwSetMessageBoxHost(this); }
    ~CCountingBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT) override
    {
        texts.push_back(strText.str());
        return IDOK;
    }
    std::vector<std::u16string> texts;
};

// The main dialog (role 0): takes the focus; has no design tree.
class CMainDialog : public CWnd, public CWndMessengerIF {
public:
    CMainDialog() : CWndMessengerIF(kRoleMainDialog) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // 101 is the query for the design tree, answered with null through lParam. All messages
        // end here with 0 and do not reach CWnd.
        if (message == WM_MEDITOR_MESSAGE && wParam == 101 && lParam) *reinterpret_cast<void**>(lParam) = nullptr;
        return 0;
    }
};

// The motion edit dialog (role 2): records the codes of the notices.
class CNoticeHost : public CWnd, public CWndMessengerIF {
public:
    explicit CNoticeHost(QWidget* pParent) : CWnd(pParent), CWndMessengerIF(kRoleEditMotion) {}
    std::vector<int> codes;
    std::vector<LPARAM> params;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Codes are kept in order of arrival, as the tests compare whole sequences and not just
        // which notices came.
        if (message == WM_MEDITOR_MESSAGE) {
            codes.push_back(static_cast<int>(wParam));
            params.push_back(lParam);
        }
        return 0;
    }
};

// One key in short form. prev and next are the handles as fractions of the way to the neighbouring
// key, time first, then value; {} gives zeros, which puts a handle on the key itself.
struct KeySpec {
    int time;
    float value;
    float prev[2];
    float next[2];
};

using Codes = std::vector<int>;

// Builds a box in a new scene and a graph over its three posture channels, inside a main dialog
// and a notice host. Tests fill channels with SetKeys, act through the mouse helpers and compare
// keys, selection and TakeCodes.
class MotionEditorGraphEdit : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        g_graphViewMode = 0;
        m_scene.MakeNewScene();
        m_pBox = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
        ASSERT_NE(m_pBox, nullptr);
        m_pMain = std::make_unique<CMainDialog>();
        m_pMain->resize(700, 400);
        // Host and graph are children of m_pMain and go with it, so these two pointers own
        // nothing.
        m_pHost = new CNoticeHost(m_pMain.get());
        m_pHost->setGeometry(0, 0, 650, 350);
        m_pGraph = new CKFEditStatic(m_pHost);
        m_pGraph->setGeometry(0, 0, kWidth, kHeight);
        m_pMain->show();
        CKFEditStatic& g = *m_pGraph;
        CMotion& posture = m_pBox->GetPostureMotion();
        g.m_motion = &posture;
        g.m_timeOwner = m_pBox;
        g.m_editObject = m_pBox;
        // One pixel of height is one unit of value, so a move of 40 pixels up reads directly as
        // +40.
        g.m_vZoom = 1.0f;
        for (int c = 0; c < 3; ++c) {
            // As the host does: key selection on before the graph sees them.
            posture.GetChannel(c)->SetEditMode(1);
            g.m_entries[c].channel = c;
            g.m_entries[c].keys = posture.GetChannel(c);
            g.m_entries[c].currentKey = -1;
        }
    }
    void TearDown() override
    {
        // The mode is global and would otherwise carry over into the next test.
        g_graphViewMode = 0;
        // The windows go before the scene, because the graph holds bare pointers to the box, its
        // motion and its channels.
        m_pMain.reset();
        CTempRootTest::TearDown();
    }

    CKeyFrameArray* Channel(int c) { return m_pBox->GetPostureMotion().GetChannel(c); }
    // Replaces all keys of a channel. Times are given in the object's own time, while Times and At
    // read them back in scene time: with a wait of 1, a key set at 20 reads 21.
    void SetKeys(int c, const std::vector<KeySpec>& specs)
    {
        std::vector<LM3D_KEY_RECORD> keys;
        for (const KeySpec& s : specs) {
            LM3D_KEY_RECORD k{};
            k.time = s.time;
            k.value = s.value;
            k.prevSpline[0] = s.prev[0];
            k.prevSpline[1] = s.prev[1];
            k.nextSpline[0] = s.next[0];
            k.nextSpline[1] = s.next[1];
            keys.push_back(k);
        }
        // -1 deletes every key, so a case never sees those of the one before.
        Channel(c)->DeleteKey(-1);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Channel(c)->AppendKeys(keys.data(), static_cast<int>(keys.size()), 0));
    }
    std::vector<int> Times(int c = 0)
    {
        std::vector<int> out;
        for (int i = 0; i < Channel(c)->GetKeyCount(); ++i) out.push_back(Channel(c)->GetKey(i, 1).time);
        return out;
    }
    std::vector<float> Values(int c = 0)
    {
        std::vector<float> out;
        for (int i = 0; i < Channel(c)->GetKeyCount(); ++i) out.push_back(Channel(c)->GetKey(i, 1).value);
        return out;
    }
    std::vector<int> Selected(int c = 0)
    {
        std::vector<int> out;
        for (int i = 0; i < Channel(c)->GetKeyCount(); ++i)
            if (Channel(c)->IsSelected(i)) out.push_back(i);
        return out;
    }
    // The point of a key of a channel, as drawn.
    QPoint At(int c, int i)
    {
        const LM3D_KEY_RECORD k = Channel(c)->GetKey(i, 1);
        return QPoint(m_pGraph->TimeToX(k.time), m_pGraph->ValueToY(k.value));
    }
    // The point of any time and value, with or without a key there; it may lie outside the graph,
    // as some drags want.
    QPoint AtTime(double t, double v) { return QPoint(m_pGraph->TimeToX(t), m_pGraph->ValueToY(v)); }

    // Leaves the button down and the clock alone: a move straight after it is within the 200 ms
    // and is ignored.
    void Press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(m_pGraph, Qt::LeftButton, mods, p);
    }
    void Release(QPoint p) { QTest::mouseRelease(m_pGraph, Qt::LeftButton, Qt::NoModifier, p); }
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(p, mods);
        Release(p);
    }
    // A move with the left button held; QTest's own moves carry no keys.
    void Move(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(m_pGraph->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                      mods);
        QApplication::sendEvent(m_pGraph, &e);
    }
    void RightClick(QPoint p)
    {
        QTest::mousePress(m_pGraph, Qt::RightButton, Qt::NoModifier, p);
        QTest::mouseRelease(m_pGraph, Qt::RightButton, Qt::NoModifier, p);
    }
    // Press, wait the 200 ms, move.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(from, mods);
        // Exactly 200 is the shortest wait after which a move counts. The button stays down
        // afterwards, so the caller can move on, cancel or release.
        m_clock.m_nNow += 200;
        Move(to, mods);
    }
    // Returns the notices since the last call and forgets them, so each comparison covers just the
    // steps in between.
    Codes TakeCodes()
    {
        Codes c = m_pHost->codes;
        m_pHost->codes.clear();
        m_pHost->params.clear();
        return c;
    }

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 300;
    CFixedClock m_clock;
    CLumora3DScene m_scene{1};
    CVyr3DObject* m_pBox = nullptr;
    std::unique_ptr<CMainDialog> m_pMain;
    CNoticeHost* m_pHost = nullptr;
    CKFEditStatic* m_pGraph = nullptr;
};

TEST_F(MotionEditorGraphEdit, MovesWithin200MsOfThePressAreIgnored)
{
    struct Case {
        int64_t wait;
        float value;
        Codes moveCodes;
    };
    // 199 and 200 stand on either side of the limit. At 200 the 40 pixels up become a value of 40
    // and the move sends 1 and 5; below it neither happens.
    for (const Case& c : {Case{150, 0.0f, {}}, Case{199, 0.0f, {}}, Case{200, 40.0f, {1, 5}}}) {
        SetKeys(0, {{20, 0.0f, {}, {}}, {100, 50.0f, {}, {}}});
        const QPoint p = At(0, 0);
        Press(p);
        // The press alone selects the key and sends 0, before any waiting matters.
        EXPECT_EQ(TakeCodes(), Codes{0}) << c.wait;
        EXPECT_EQ(m_pGraph->m_dragState, 1);
        EXPECT_EQ(Selected(), std::vector<int>{0});
        m_clock.m_nNow += c.wait;
        Move(p - QPoint(0, 40));
        EXPECT_FLOAT_EQ(Channel(0)->GetKey(0, 1).value, c.value) << c.wait;
        EXPECT_EQ(TakeCodes(), c.moveCodes) << c.wait;
        // The undo point only for a release away from the press.
        Release(p - QPoint(0, 40));
        // The 6 comes even when the move was ignored, since it depends on where the button is
        // released and not on whether a key changed.
        EXPECT_EQ(TakeCodes(), (Codes{2, 6})) << c.wait;
        EXPECT_EQ(m_pGraph->m_dragState, 0);
        EXPECT_EQ(m_pGraph->m_downTime, 0);
        // The release saved the keys: the next drag starts from there.
        EXPECT_FLOAT_EQ(Channel(0)->GetSavedValue(0), c.value);
    }
    // Released where it was pressed: 2 still follows, but no 6.
    Click(At(0, 0));
    EXPECT_EQ(TakeCodes(), (Codes{0, 2}));
}

TEST_F(MotionEditorGraphEdit, TheRulerMovesTheTimeInBothModesAndStartsNoDrag)
{
    for (int nMode : {0, 1}) {
        g_graphViewMode = nMode;
        SetKeys(0, {{20, 0.0f, {}, {}}});
        // A current key is set so that the checks below show the ruler leaves keys alone: the key
        // stays at 20 and unselected.
        m_pGraph->m_entries[0].currentKey = 0;
        m_pBox->SetTime(0.0f, 1);
        // Height 24 is the last row of the ruler. Time 101 comes out as 100, because times fall on
        // even units here and odd ones round down.
        Press(QPoint(m_pGraph->TimeToX(101), 24));
        EXPECT_FLOAT_EQ(m_pBox->GetTime(), 100.0f) << nMode;
        EXPECT_EQ(TakeCodes(), (Codes{4, 3}));
        EXPECT_EQ(m_pGraph->m_rulerDrag, 1);
        EXPECT_EQ(m_pGraph->m_dragState, 0);
        m_clock.m_nNow += 200;
        // Below the ruler now, still the ruler's drag.
        Move(QPoint(m_pGraph->TimeToX(160), 120));
        EXPECT_FLOAT_EQ(m_pBox->GetTime(), 160.0f);
        EXPECT_EQ(TakeCodes(), (Codes{4, 3}));
        Release(QPoint(m_pGraph->TimeToX(160), 120));
        EXPECT_EQ(m_pGraph->m_rulerDrag, 0);
        // The release ends the ruler's drag silently, with neither the 2 nor the 6 of a key's
        // drag.
        EXPECT_TRUE(TakeCodes().empty());
        EXPECT_EQ(Times(), std::vector<int>{20});
        EXPECT_TRUE(Selected().empty());
    }
    // One pixel below the ruler in "KF" mode: a rubber band.
    g_graphViewMode = 0;
    // The same kind of press now starts a drag state of -1 and leaves the time at 160.
    Press(QPoint(m_pGraph->TimeToX(200), 25));
    EXPECT_EQ(m_pGraph->m_dragState, -1);
    EXPECT_FLOAT_EQ(m_pBox->GetTime(), 160.0f);
    Release(QPoint(m_pGraph->TimeToX(200), 25));
}

TEST_F(MotionEditorGraphEdit, KeysDraggedLeftStopAtZeroWithTheirSpacing)
{
    SetKeys(0, {{20, 0.0f, {}, {}}, {40, 10.0f, {}, {}}, {60, 20.0f, {}, {}}});
    // A plain click makes the first key the whole selection, so the Shift press below has
    // something to add to.
    Click(At(0, 0));
    // Shift adds the second; the drag starts from it.
    Drag(At(0, 1), AtTime(10, 10), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    // The cursor asks for -30, from 40 to 10, but the first key at 20 can give only -20. Both move
    // by that, so their distance of 20 stays, and the unselected key at 60 does not move.
    EXPECT_EQ(Times(), (std::vector<int>{0, 20, 60}));
    EXPECT_EQ(Values(), (std::vector<float>{0.0f, 10.0f, 20.0f}));
    Release(AtTime(10, 10));
}

TEST_F(MotionEditorGraphEdit, AMovedKeyStopsBeforeAnUnselectedNeighbour)
{
    // g is the object's time of 1.0: 1 plain, 2 with a wait of 1 (keys at
    // odd scene times, even in their own).
    struct Case {
        int wait;
        int toTime;
        int expected;
    };
    // Without a wait, 60 - 1 = 59 rounds down to 58. With a wait of 1 the keys lie at 21, 41 and
    // 61, and the limits 61 - 2 = 59 and 21 + 2 = 23 are odd already, so they stand.
    for (const Case& c : {Case{0, 300, 58}, Case{1, 300, 59}, Case{1, 0, 23},
                          // p + 1 rounds down onto p: refused, the key
                          // stays for this step.
                          Case{0, 0, 40}}) {
        // Set before the keys are placed, since the wait shifts the scene times from which At and
        // TimeToX work.
        m_pBox->m_nWaitFirst = c.wait;
        SetKeys(0, {{20, 0.0f, {}, {}}, {40, 10.0f, {}, {}}, {60, 20.0f, {}, {}}});
        // Keeping the key's own height makes the drag purely sideways, so only the time is under
        // test.
        Drag(At(0, 1), QPoint(m_pGraph->TimeToX(c.toTime), At(0, 1).y()));
        EXPECT_EQ(Times(), (std::vector<int>{20 + c.wait, c.expected, 60 + c.wait})) << c.wait << " " << c.toTime;
        Release(At(0, 1));
    }
}

TEST_F(MotionEditorGraphEdit, TheClampEndsWhereNeighboursLeaveNoRoom)
{
    // An object at half speed makes g = 0 and neighbours one unit from the
    // key; a wait of 3 makes g = 4 with neighbours 2 from it. Either way
    // the key cannot move in time: the move ends and only the value goes.
    struct Case {
        float extend;
        int wait;
    };
    // At ten pixels a unit, 300 pixels ask for 30 units, far past neighbours that are one or two
    // units away.
    m_pGraph->m_hZoom = 10.0f;
    for (const Case& c : {Case{0.5f, 0}, Case{1.0f, 3}}) {
        m_pBox->SetExtendTime(c.extend);
        m_pBox->m_nWaitFirst = c.wait;
        SetKeys(0, {{0, 0.0f, {}, {}}, {2, 10.0f, {}, {}}, {4, 20.0f, {}, {}}});
        const std::vector<int> before = Times();
        // Checks the premise that there is no room. At half speed the keys lie at 0, 1, 2, and 2
        // <= 2 * max(1, 0); with the wait of 3 they lie at 3, 5, 7, and 4 <= 2 * 4.
        ASSERT_LE(before[2] - before[0], 2 * std::max(1, static_cast<int>(c.extend + c.wait)));
        m_pGraph->m_entries[0].currentKey = 1;
        for (int dx : {300, -300}) {
            Drag(At(0, 1), At(0, 1) + QPoint(dx, 0));
            EXPECT_EQ(Times(), before) << c.extend << " " << dx;
            Release(At(0, 1));
        }
        // The result tells whether anything moved: false when the time is blocked and no value
        // change is asked for, true when the value can go, here from 10 to 11, though the time
        // still cannot.
        EXPECT_FALSE(m_pGraph->MoveSelectedKeys(6, 0.0f));
        EXPECT_FALSE(m_pGraph->MoveSelectedKeys(-6, 0.0f));
        EXPECT_TRUE(m_pGraph->MoveSelectedKeys(6, 1.0f));
        EXPECT_EQ(Times(), before);
        EXPECT_EQ(Values(), (std::vector<float>{0.0f, 11.0f, 20.0f}));
    }
}

// Each key must take its value and handles along when its new time lies beyond the old time of
// another selected key.
TEST_F(MotionEditorGraphEdit, SelectedKeysMovedPastEachOtherKeepTheirHandles)
{
    struct Case {
        int dt;
        std::vector<int> times;
    };
    // Five pixels a unit, so that the two keys' boxes lie apart.
    m_pGraph->m_hZoom = 5.0f;
    // By +20 the key at 10 lands beyond the old place of the one at 12; by -8 the key at 12 lands
    // before the old place of the one at 10. Both directions are needed, because a fixed order of
    // moving would suit only one.
    for (const Case& c : {Case{20, {0, 30, 32, 100}}, Case{-8, {0, 2, 4, 100}}}) {
        SetKeys(0, {{0, 0.0f, {}, {}},
                    {10, 5.0f, {0.1f, 0.2f}, {0.3f, 0.4f}},
                    {12, 6.0f, {0.5f, 0.6f}, {0.7f, 0.8f}},
                    {100, 9.0f, {}, {}}});
        // Forgets the current key of the previous case, whose keys have just been replaced.
        m_pGraph->m_entries[0].currentKey = -1;
        Click(At(0, 1));
        const QPoint to = At(0, 2) + QPoint(5 * c.dt, 0);
        // Shift adds the second key to the clicked one, so the two move together by dt.
        Drag(At(0, 2), to, Qt::ShiftModifier);
        EXPECT_EQ(Times(), c.times) << c.dt;
        // The pair keeps its order, so the keys are still at indices 1 and 2, and the distinct
        // handle fractions show which record each one is.
        const LM3D_KEY_RECORD a = Channel(0)->GetKey(1, 1), b = Channel(0)->GetKey(2, 1);
        EXPECT_EQ(a.value, 5.0f) << c.dt;
        EXPECT_EQ(a.prevSpline[0], 0.1f);
        EXPECT_EQ(a.nextSpline[1], 0.4f);
        EXPECT_EQ(b.value, 6.0f);
        EXPECT_EQ(b.prevSpline[0], 0.5f);
        EXPECT_EQ(b.nextSpline[1], 0.8f);
        Release(to);
        EXPECT_EQ(TakeCodes().back(), 6);
    }
}

TEST_F(MotionEditorGraphEdit, CtrlTakesAHandleOverTheKeyWithoutItTheKey)
{
    // Both handles of the current key lie on it.
    SetKeys(0, {{0, -50.0f, {}, {}}, {40, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}}, {100, 50.0f, {}, {}}});
    m_pGraph->m_entries[0].currentKey = 1;
    const QPoint p = At(0, 1);
    Click(p);
    // The lock is back at 0 after a click; a press on a key sets it to 1, while the Ctrl presses
    // on a handle below leave it at 0.
    EXPECT_EQ(m_pGraph->m_axisLock, 0);
    Press(p);
    EXPECT_EQ(m_pGraph->m_dragState, 1);
    EXPECT_EQ(m_pGraph->m_axisLock, 1);
    Release(p);
    // With Ctrl, successive presses take one handle, then the other.
    Press(p, Qt::ControlModifier);
    // Drag state 2 is the handle towards the previous key and 3 the one towards the next. Which of
    // the two comes first is left open.
    const int nFirst = m_pGraph->m_dragState;
    EXPECT_TRUE(nFirst == 2 || nFirst == 3) << nFirst;
    EXPECT_EQ(m_pGraph->m_axisLock, 0);
    Release(p);
    Press(p, Qt::ControlModifier);
    // 5 - nFirst turns 2 into 3 and 3 into 2, the handle not taken before.
    EXPECT_EQ(m_pGraph->m_dragState, 5 - nFirst);
    // The handle follows the cursor; the key stays.
    m_clock.m_nNow += 200;
    Move(AtTime(70, 25));
    const LM3D_KEY_RECORD k = Channel(0)->GetKey(1, 1);
    EXPECT_EQ(k.time, 40);
    EXPECT_EQ(k.value, 0.0f);
    // The handle now held is the second one, so it is the next handle if the first press took the
    // previous one.
    const bool bNext = nFirst == 2;
    const float* f = bNext ? k.nextSpline : k.prevSpline;
    // For the next key at (100, 50), time 70 gives 30 / 60 = 0.5 and value 25 gives 25 / 50 = 0.5.
    // For the previous key at (0, -50), time 70 lies on the wrong side and stops at 0, and the
    // value gives 25 / -50 = -0.5.
    EXPECT_FLOAT_EQ(f[0], bNext ? 0.5f : 0.0f);
    EXPECT_FLOAT_EQ(f[1], bNext ? 0.5f : -0.5f);
    Release(AtTime(70, 25));
}

TEST_F(MotionEditorGraphEdit, AHandleDraggedPastItsNeighbourStopsAtItsLimits)
{
    struct Case {
        const char* name;
        bool next;
        float neighbourValue;
        double toTime, toValue;
        float fx, fy;
    };
    // The time fraction stays within 0 to 1 and the value fraction within -2 to 3. Value 400
    // against a neighbour at 50 is 8 and stops at 3; against one at -50 it is -8 and stops at -2.
    // Time 10 for the next handle is -30 / 60 and stops at 0. With a neighbour of equal value,
    // both fractions become 0.
    const Case cases[] = {
        {"next past, above", true, 50.0f, 300, 400, 1.0f, 3.0f},
        {"next past, below", true, 50.0f, 300, -400, 1.0f, -2.0f},
        {"next before the key", true, 50.0f, 10, 10, 0.0f, 0.2f},
        {"next inside", true, 50.0f, 70, 25, 0.5f, 0.5f},
        {"prev past, above", false, -50.0f, 0, 400, 1.0f, -2.0f},
        {"prev past, below", false, -50.0f, 0, -400, 1.0f, 3.0f},
        {"next of equal value", true, 0.0f, 70, 25, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SetKeys(0, {{0, c.next ? -50.0f : c.neighbourValue, {}, {}},
                    {40, 0.0f, {0.5f, 0.5f}, {0.5f, 0.5f}},
                    {100, c.next ? c.neighbourValue : 50.0f, {}, {}}});
        // The handles that can be grabbed are those of the current key, so it is set by hand
        // instead of by a click.
        m_pGraph->m_entries[0].currentKey = 1;
        const LM3D_KEY_RECORD k0 = Channel(0)->GetKey(1, 1);
        const double nt = c.next ? 100 : 0, nv = Channel(0)->GetKey(c.next ? 2 : 0, 1).value;
        // Both fractions start at 0.5, so the handle is halfway between the key and its neighbour,
        // well away from either key.
        const QPoint handle = AtTime(40 + (nt - 40) * 0.5, 0 + nv * 0.5);
        TakeCodes();
        Drag(handle, AtTime(c.toTime, c.toValue));
        EXPECT_EQ(m_pGraph->m_dragState, c.next ? 3 : 2) << c.name;
        EXPECT_EQ(TakeCodes(), (Codes{0, 1, 5})) << c.name;
        const LM3D_KEY_RECORD k = Channel(0)->GetKey(1, 1);
        const float* f = c.next ? k.nextSpline : k.prevSpline;
        const float* other = c.next ? k.prevSpline : k.nextSpline;
        EXPECT_FLOAT_EQ(f[0], c.fx) << c.name;
        EXPECT_FLOAT_EQ(f[1], c.fy) << c.name;
        // Only the handle that was grabbed changes; the opposite one keeps its 0.5.
        EXPECT_EQ(other[0], 0.5f) << c.name;
        EXPECT_EQ(k.time, k0.time);
        EXPECT_EQ(k.value, k0.value);
        Release(AtTime(c.toTime, c.toValue));
    }
}

TEST_F(MotionEditorGraphEdit, ARightClickPutsTheKeysAndTheHandlesBack)
{
    SetKeys(0, {{20, 0.0f, {0.1f, 0.1f}, {0.2f, 0.2f}},
                {40, 10.0f, {0.3f, 0.3f}, {0.4f, 0.4f}},
                {60, 20.0f, {}, {}}});
    // Two keys are selected, so that the cancel has to restore more than the one under the cursor.
    Click(At(0, 0));
    const QPoint from = At(0, 1);
    Drag(from, from + QPoint(15, 0), Qt::ShiftModifier);
    // Sideways first, so the time alone; then 30 pixels up frees both.
    Move(from + QPoint(15, -30));
    // The same point a second time adds nothing: movement is measured from the press, so the
    // values end at +30 and not +60.
    Move(from + QPoint(15, -30));
    // 20 + 15 and 40 + 15 are odd and round down to 34 and 54, still short of the unselected key
    // at 60.
    EXPECT_EQ(Times(), (std::vector<int>{34, 54, 60}));
    EXPECT_EQ(Values(), (std::vector<float>{30.0f, 40.0f, 20.0f}));
    TakeCodes();
    RightClick(from + QPoint(15, -30));
    // Putting the keys back is itself a change and is announced like a move, with 1 and 5, but
    // without the 2 and 6 of a release.
    EXPECT_EQ(TakeCodes(), (Codes{1, 5}));
    EXPECT_EQ(Times(), (std::vector<int>{20, 40, 60}));
    EXPECT_EQ(Values(), (std::vector<float>{0.0f, 10.0f, 20.0f}));
    EXPECT_EQ(m_pGraph->m_dragState, 0);
    // The drag goes no further and its release records nothing.
    Move(from + QPoint(40, -40));
    Release(from + QPoint(40, -40));
    EXPECT_EQ(Times(), (std::vector<int>{20, 40, 60}));
    EXPECT_TRUE(TakeCodes().empty());

    // A handle's drag: its fractions come back.
    const LM3D_KEY_RECORD k = Channel(0)->GetKey(1, 1);
    // The next handle of the key at (40, 10) towards (60, 20) at 0.4 lies at (48, 14). That key is
    // still the current one from the drag above.
    const QPoint handle = AtTime(40 + 20 * 0.4, 10 + 10 * 0.4);
    Drag(handle, AtTime(58, 5));
    ASSERT_EQ(m_pGraph->m_dragState, 3);
    EXPECT_NE(Channel(0)->GetKey(1, 1).nextSpline[0], k.nextSpline[0]);
    RightClick(AtTime(58, 5));
    Release(AtTime(58, 5));
    EXPECT_EQ(Channel(0)->GetKey(1, 1).nextSpline[0], k.nextSpline[0]);
    EXPECT_EQ(Channel(0)->GetKey(1, 1).nextSpline[1], k.nextSpline[1]);
    // The first key's handle was not part of this drag and must not be touched by its cancel.
    EXPECT_EQ(Channel(0)->GetKey(0, 1).nextSpline[0], 0.2f);

    // A rubber band's cancel drops the selection.
    TakeCodes();
    // From above and left of the first key to below and right of the third, so the band covers all
    // three.
    Drag(AtTime(10, 30), AtTime(70, -30));
    EXPECT_FALSE(Selected().empty());
    RightClick(AtTime(70, -30));
    EXPECT_TRUE(Selected().empty());
    Release(AtTime(70, -30));
}

TEST_F(MotionEditorGraphEdit, ShiftAddsAnUnselectedKeyAndOtherChannelsComeToTheFront)
{
    struct Case {
        Qt::KeyboardModifiers mods;
        std::vector<int> selected;
    };
    // Without Shift the second click replaces the selection; with it the key is added. The clicked
    // key becomes the current one either way.
    for (const Case& c : {Case{Qt::NoModifier, {2}}, Case{Qt::ShiftModifier, {0, 2}}}) {
        SetKeys(0, {{20, 0.0f, {}, {}}, {40, 10.0f, {}, {}}, {60, 20.0f, {}, {}}});
        Click(At(0, 0));
        Click(At(0, 2), c.mods);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(m_pGraph->m_entries[0].currentKey, 2);
    }
    // A key of channel 1: its entry comes first, channel 0's keys drop out.
    SetKeys(1, {{30, -40.0f, {}, {}}});
    Press(At(1, 0));
    // Entries are kept in front to back order, so an index into m_entries is not a channel number;
    // after this press entry 0 holds channel 1.
    EXPECT_EQ(m_pGraph->m_entries[0].channel, 1);
    EXPECT_EQ(m_pGraph->m_entries[1].channel, 0);
    EXPECT_EQ(m_pGraph->m_activeChannel, 1);
    // The key index is that of the entry now in front: key 0 of channel 1, not the key 2 left
    // current in channel 0.
    EXPECT_EQ(m_pGraph->m_entries[0].currentKey, 0);
    EXPECT_EQ(Selected(1), std::vector<int>{0});
    EXPECT_TRUE(Selected(0).empty());
    Release(At(1, 0));
}

TEST_F(MotionEditorGraphEdit, AKeyDragTakesTheValueThenTheTimeThenBoth)
{
    struct Step {
        // The distance from the press, not from the step before.
        int dx, dy;
        Qt::KeyboardModifiers mods;
        int time;
        float value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Steps of a case belong to one drag and depend on their order. (15, -20) moves the time and
    // puts the value back to 10, but once (15, -30) has freed both axes, even (2, -5) moves both.
    // With Shift the larger distance wins at each step: 30 against 20 takes the time, 20 against
    // 30 the value.
    const Case cases[] = {
        {"value, time, both",
         {{5, -20, Qt::NoModifier, 40, 30.0f},
          {15, -20, Qt::NoModifier, 54, 10.0f},
          {15, -9, Qt::NoModifier, 54, 10.0f},
          {15, -30, Qt::NoModifier, 54, 40.0f},
          {2, -5, Qt::NoModifier, 42, 15.0f}}},
        {"shift by the larger movement",
         {{30, -20, Qt::ShiftModifier, 70, 10.0f}, {20, -30, Qt::ShiftModifier, 40, 40.0f}}},
    };
    for (const Case& c : cases) {
        SetKeys(0, {{0, 0.0f, {}, {}}, {40, 10.0f, {}, {}}, {200, 0.0f, {}, {}}});
        const QPoint from = At(0, 1);
        // One press serves all steps, so the axis state carries over from one to the next.
        Press(from);
        m_clock.m_nNow += 200;
        for (const Step& s : c.steps) {
            Move(from + QPoint(s.dx, s.dy), s.mods);
            EXPECT_EQ(Channel(0)->GetKey(1, 1).time, s.time) << c.name << " " << s.dx << "," << s.dy;
            EXPECT_FLOAT_EQ(Channel(0)->GetKey(1, 1).value, s.value) << c.name << " " << s.dx << "," << s.dy;
        }
        Release(from);
    }
}

TEST_F(MotionEditorGraphEdit, TheRubberBandSelectsInsideItsHalfOpenRectangle)
{
    // Keys at x 28, 48, 68 and y 150, 140, 130.
    SetKeys(0, {{20, 0.0f, {}, {}}, {40, 10.0f, {}, {}}, {60, 20.0f, {}, {}}});
    // Makes the third key current and selected, so the band has a selection to drop and a current
    // key to replace.
    Click(At(0, 2));
    TakeCodes();
    // From the first key's column (inside: the left edge counts) to the
    // third key's point (outside: the right edge does not).
    Press(QPoint(28, 160));
    EXPECT_EQ(m_pGraph->m_dragState, -1);
    // The press on empty ground clears the selection at once, before any wait or move.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(TakeCodes(), (Codes{3, 5}));
    m_clock.m_nNow += 200;
    Move(QPoint(68, 130));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1}));
    // The current key was not selected: the first key inside became it.
    EXPECT_EQ(m_pGraph->m_entries[0].currentKey, 0);
    // The additional 0 marks the change of the current key; the wider band below keeps key 0
    // current and sends only 3 and 5.
    EXPECT_EQ(TakeCodes(), (Codes{0, 3, 5}));
    // One pixel further right and up brings the point (68, 130) inside.
    Move(QPoint(69, 129));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TakeCodes(), (Codes{3, 5}));
    // The band now ends at x 47, just short of the second key at 48. Without Shift, keys it no
    // longer covers drop out again.
    Move(QPoint(47, 130));
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    Release(QPoint(47, 130));
    EXPECT_EQ(TakeCodes(), (Codes{3, 5, 3}));
    // With Shift a key the band has passed over stays selected.
    Press(QPoint(60, 120), Qt::ShiftModifier);
    m_clock.m_nNow += 200;
    // Covers x 60 to 80 and y 120 to 135, so only the third key. The first key, selected by the
    // band before, is not kept.
    Move(QPoint(80, 135), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    Move(QPoint(61, 121), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    // With Shift the band leaves the current key as it was, though key 0 is not selected.
    EXPECT_EQ(m_pGraph->m_entries[0].currentKey, 0);
    // The modifiers are read at each move: letting go of Shift makes the band drop what it no
    // longer covers.
    Move(QPoint(61, 121));
    EXPECT_TRUE(Selected().empty());
    Release(QPoint(61, 121));
}

TEST_F(MotionEditorGraphEdit, ADoubleClickOnAKeyMovesTheTimeToIt)
{
    SetKeys(0, {{20, 0.0f, {}, {}}, {40, 10.0f, {}, {}}});
    m_pBox->SetTime(0.0f, 1);
    const QPoint p = At(0, 1);
    // As the window system delivers it: click, press, double click, release.
    Click(p);
    Press(p);
    QTest::mouseDClick(m_pGraph, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_FLOAT_EQ(m_pBox->GetTime(), 40.0f);
    Codes codes = TakeCodes();
    ASSERT_GE(codes.size(), 3u);
    // Only the last three are compared, because the click and press before the double click send
    // notices of their own.
    EXPECT_EQ(Codes(codes.end() - 3, codes.end()), (Codes{2, 3, 4}));
    Release(p);
    // Nowhere near a key: nothing.
    QTest::mouseDClick(m_pGraph, Qt::LeftButton, Qt::NoModifier, QPoint(300, 60));
    QTest::mouseRelease(m_pGraph, Qt::LeftButton, Qt::NoModifier, QPoint(300, 60));
    EXPECT_FLOAT_EQ(m_pBox->GetTime(), 40.0f);
}

TEST_F(MotionEditorGraphEdit, ArrowKeysNudgeTheSelectionFromWhereTheLastNudgeLeftIt)
{
    struct Case {
        UINT vk;
        int time;
        float value;
    };
    m_pGraph->m_nudgeStep = 0.01f;
    // Each case nudges twice: the time goes 2 units a step, 40 to 38 to 36, and the value one
    // m_nudgeStep, 10 to 10.01 to 10.02. A second nudge that began at the original place would end
    // at 38 or 10.01.
    for (const Case& c : {Case{CKFEditStatic::kVkLeft, 36, 10.0f}, Case{CKFEditStatic::kVkRight, 44, 10.0f},
                          Case{CKFEditStatic::kVkUp, 40, 10.02f}, Case{CKFEditStatic::kVkDown, 40, 9.98f}}) {
        SetKeys(0, {{0, 0.0f, {}, {}}, {40, 10.0f, {}, {}}, {100, 0.0f, {}, {}}});
        // The current key is selected by the nudge itself.
        m_pGraph->m_entries[0].currentKey = 1;
        m_pGraph->m_modified = 0;
        m_pGraph->NudgeSelection(c.vk);
        m_pGraph->NudgeSelection(c.vk);
        EXPECT_EQ(Channel(0)->GetKey(1, 1).time, c.time) << c.vk;
        EXPECT_NEAR(Channel(0)->GetKey(1, 1).value, c.value, 1e-5) << c.vk;
        EXPECT_EQ(m_pGraph->m_modified, 1);
        // Each nudge reports on its own, 3 and 5 for the selection and 1 for the change.
        EXPECT_EQ(TakeCodes(), (Codes{3, 5, 1, 3, 5, 1}));
    }
    // Another key does nothing; the left edge stops at 0.
    SetKeys(0, {{0, 0.0f, {}, {}}, {40, 10.0f, {}, {}}});
    m_pGraph->m_entries[0].currentKey = 0;
    m_pGraph->m_modified = 0;
    m_pGraph->NudgeSelection(0x41);
    m_pGraph->NudgeSelection(CKFEditStatic::kVkLeft);
    EXPECT_EQ(Times(), (std::vector<int>{0, 40}));
    // A nudge that moves nothing leaves no trace: the motion is not marked as modified and no
    // notice is sent.
    EXPECT_EQ(m_pGraph->m_modified, 0);
    EXPECT_TRUE(TakeCodes().empty());
}

TEST_F(MotionEditorGraphEdit, ALockedMotionStartsNoDragAndTakesNoNudge)
{
    SetKeys(0, {{20, 0.0f, {}, {}}, {40, 10.0f, {}, {}}});
    // The mark locks the object, which both mouse and arrow key editing have to respect.
    m_pBox->SetMark(1);
    // Must exist before the press, which already brings up the message.
    CCountingBox box;
    Press(At(0, 1));
    EXPECT_EQ(m_pGraph->m_dragState, 0);
    m_clock.m_nNow += 200;
    Move(At(0, 1) + QPoint(30, -30));
    Release(At(0, 1) + QPoint(30, -30));
    m_pGraph->m_entries[0].currentKey = 1;
    m_pGraph->NudgeSelection(CKFEditStatic::kVkRight);
    // Two messages in all, one for the press and one for the nudge; the move and the release of
    // the refused drag add none.
    EXPECT_EQ(box.texts, (std::vector<std::u16string>(2, u"このオブジェクトはロックされています。")));
    EXPECT_EQ(Times(), (std::vector<int>{20, 40}));
    EXPECT_EQ(Values(), (std::vector<float>{0.0f, 10.0f}));
    EXPECT_EQ(m_pGraph->m_modified, 0);
    // Not even the 0 of an ordinary press is sent, so the host hears nothing of the refused edits.
    EXPECT_TRUE(TakeCodes().empty());
}

} // namespace
