// The long-roll timing rules as one table, and the dialog run modally
// offscreen: a typed step shows its time, a typed time its step, the lists
// and the arrow keys and wheel step the boxes, and OK refuses a step of 0.

#include "editor/tools/ScrollDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <climits>
#include <string>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"

namespace {

// Builds a roll twice as wide as a 1920 x 1080 screen for direction 0, or four times as high for
// direction 1. From the first screen (mode 0) the travel is the roll less one screen, 1920 or
// 3240; from a clear screen (mode 1) it is the full 3840 or 4320. The expected numbers in the
// tables rest on these four lengths.
CScrollRules Roll(int nDir, int nMode, int nQuality, int nStep)
{
    CScrollRules r;
    r.m_nBaseWidth = 1920;
    r.m_nBaseHeight = 1080;
    r.m_nRollWidth = nDir == 0 ? 3840 : 1920;
    r.m_nRollHeight = nDir == 0 ? 1080 : 4320;
    r.m_nRollDir = nDir;
    r.m_nRollStartMode = nMode;
    r.m_nRollQuality = nQuality;
    r.m_nRollStep = nStep;
    return r;
}

// Has to run before the dialog opens, so that its boxes start from these values.
void FillRoll(CScrollDialog& d, const CScrollRules& r)
{
    d.m_nBaseWidth = r.m_nBaseWidth;
    d.m_nBaseHeight = r.m_nBaseHeight;
    d.m_nRollWidth = r.m_nRollWidth;
    d.m_nRollHeight = r.m_nRollHeight;
    d.m_nRollStep = r.m_nRollStep;
    d.m_nRollDir = r.m_nRollDir;
    d.m_nRollStartMode = r.m_nRollStartMode;
    d.m_nRollQuality = r.m_nRollQuality;
}

// Whether the key was taken before the field saw it.
bool Press(QWidget* pField, Qt::Key key)
{
    pField->setFocus(Qt::MouseFocusReason);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // A key event starts out accepted, so without this the result would be true even if nothing
    // had taken the key.
    press.ignore();
    QApplication::sendEvent(pField, &press);
    return press.isAccepted();
}

std::string Shown(const CScrollDialog& d, UINT nID) { return EditFieldText(d.Edit(nID)).toStdString(); }

} // namespace

TEST(ScrollRules, StepAndTimeFollowTheTravel)
{
    const struct {
        const char* what;
        CScrollRules r;
        double dTime;
        // nWhole is the time rounded up, nStepFor8 the step that fits the travel into 8 seconds,
        // and nUp and nDown the steps one arrow press away.
        int nWhole, nStepFor8, nUp, nDown;
    } cases[] = {
        {"horizontal from the first screen", Roll(0, 0, 0, 40), 8.0, 8, 40, 41, 39},
        {"horizontal from a clear screen", Roll(0, 1, 0, 40), 16.0, 16, 80, 41, 39},
        {"a third of a second rounds the whole seconds up", Roll(0, 0, 0, 30), 1920 / 30.0 / 6, 11, 40, 31, 29},
        {"vertical quality counts the step as 40", Roll(1, 0, 1, 25), 3240 / 40.0 / 6, 14, 80, 40, 20},
        {"vertical quality steps down to the least multiple", Roll(1, 0, 1, 20), 27.0, 27, 80, 40, 20},
        {"a vertical step beyond the screen counts as its height", Roll(1, 1, 0, 5000), 4320 / 1080.0 / 6, 1, 90, 5001,
         4999},
        {"a step of 0 runs no time", Roll(0, 0, 0, 0), 0, 0, 40, 1, 1},
        {"the largest step still steps", Roll(0, 0, 1, INT_MAX - 3), 1920 / 1920.0 / 6, 1, 40, INT_MAX, INT_MAX - 7},
    };
    // Time is travel / step / 6, so 1920 / 40 / 6 = 8. With quality on, a vertical step is first
    // rounded up to a multiple of 20: 25 counts as 40, and 8 seconds over 3240 give 67.5 and so
    // 80. Horizontal quality works in multiples of 4, and near INT_MAX the step up stops at
    // INT_MAX instead of overflowing. A step of 0 gives a time of 0 without dividing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(c.r.CalcRollTime(), c.dTime);
        EXPECT_EQ(c.r.WholeSeconds(), c.nWhole);
        EXPECT_EQ(c.r.CalcRollStep(8), c.nStepFor8);
        EXPECT_EQ(c.r.StepUp(), c.nUp);
        EXPECT_EQ(c.r.StepDown(), c.nDown);
    }
}

// The least step depends on the roll: 1 horizontally, 2 vertically and 20 vertically with quality.
// Zero or negative seconds give 0 instead. For 7 seconds over 3240 the result is 77.1, which
// quality rounds up to 80.
TEST(ScrollRules, StepForATimeKeepsToTheLeastStepAndTheScreen)
{
    const struct {
        const char* what;
        CScrollRules r;
        int nSeconds, nStep;
    } cases[] = {
        {"no time", Roll(0, 0, 0, 1), 0, 0},
        {"negative time", Roll(0, 0, 0, 1), -4, 0},
        {"a long horizontal time gives the least step", Roll(0, 0, 0, 1), 100000, 1},
        {"a long vertical time gives 2", Roll(1, 0, 0, 1), 100000, 2},
        {"a long vertical time in quality gives 20", Roll(1, 0, 1, 1), 100000, 20},
        {"one second is held to the screen width", Roll(0, 1, 0, 1), 1, 640},
        {"quality rounds up to 20", Roll(1, 0, 1, 1), 7, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.r.CalcRollStep(c.nSeconds), c.nStep);
    }
    // A roll narrower than the screen travels backwards from the first
    // screen; its step is still the least one.
    CScrollRules shortRoll = Roll(0, 0, 0, 1);
    shortRoll.m_nRollWidth = 1000;
    EXPECT_EQ(shortRoll.Travel(), -920);
    EXPECT_EQ(shortRoll.CalcRollStep(3), 1);
}

TEST(ScrollDialog, TypedStepShowsItsTimeAndTypedTimeItsStep)
{
    EnsureKitApplication();
    CScrollDialog dlg;
    FillRoll(dlg, Roll(0, 0, 0, 40));
    dlg.m_nRollWait = 3;
    // Collects the message boxes the dialog raises, so it has to exist before RunBox starts.
    CTestApp app;
    const int nResult = RunBox(dlg, [&] {
        // In the checks below 3706 is the step, 3708 the whole seconds, 3709 the exact time, 3711
        // the wait, 3713 the direction, 3717 the start mode and 3702 the roll's width.
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"長尺ロール設定"));
        EXPECT_EQ(QApplication::focusWidget(), dlg.Edit(3706).GetField());
        EXPECT_EQ(Shown(dlg, 3702), "3840");
        EXPECT_EQ(Shown(dlg, 3709), "8.00");
        EXPECT_EQ(Shown(dlg, 3708), "8");
        EXPECT_EQ(dlg.List(3715).GetCurSel(), 0);
        EXPECT_FALSE(dlg.List(3715).isVisible());

        // 1920 / 30 / 6 is 10.67, shown as 11 whole seconds. Typing 8 there then works backwards
        // to a step of 1920 / 8 / 6 = 40.
        TypeInEdit(dlg.Edit(3706), "30");
        EXPECT_EQ(Shown(dlg, 3709), "10.67");
        EXPECT_EQ(Shown(dlg, 3708), "11");
        TypeInEdit(dlg.Edit(3708), "8");
        EXPECT_EQ(dlg.m_nRollStep, 40);
        EXPECT_EQ(Shown(dlg, 3706), "40");
        EXPECT_EQ(Shown(dlg, 3708), "8");

        dlg.List(3717).SetCurSel(1);
        // The handler is called by hand after the selection is set from code. The travel grows
        // from 1920 to 3840, so the time doubles to 16.
        dlg.OnSelectMode();
        EXPECT_EQ(Shown(dlg, 3709), "16.00");
        // The direction is the caller's: choosing it changes nothing.
        dlg.List(3713).SetCurSel(1);
        EXPECT_EQ(dlg.m_nRollDir, 0);
        EXPECT_EQ(Shown(dlg, 3709), "16.00");

        EXPECT_TRUE(Press(dlg.Edit(3711).GetField(), Qt::Key_Down));
        EXPECT_TRUE(Press(dlg.Edit(3711).GetField(), Qt::Key_Down));
        EXPECT_EQ(dlg.m_nRollWait, 1);
        // An empty wait box counts as 0. Down cannot go below that, but it does write the 0 into
        // the box.
        TypeInEdit(dlg.Edit(3711), "");
        EXPECT_TRUE(Press(dlg.Edit(3711).GetField(), Qt::Key_Down));
        EXPECT_EQ(dlg.m_nRollWait, 0);
        EXPECT_EQ(Shown(dlg, 3711), "0");

        TypeInEdit(dlg.Edit(3706), "");
        EXPECT_EQ(dlg.m_nRollStep, 0);
        dlg.OnCommand(IDOK);
        // Stops before the element access below if no box was raised. The dialog must still be
        // running afterwards, so that the step can be corrected and OK pressed again.
        ASSERT_EQ(app.m_boxes.size(), 1u);
        EXPECT_EQ(app.m_boxes[0], u"ステップは０にできません。");
        EXPECT_TRUE(dlg.IsModalRunning());
        TypeInEdit(dlg.Edit(3706), "12");
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_nRollStep, 12);
    EXPECT_EQ(dlg.m_nRollStartMode, 1);
    EXPECT_EQ(dlg.m_nRollDir, 0);
}

TEST(ScrollDialog, QualityAndArrowsStepInItsMultiples)
{
    EnsureKitApplication();
    CScrollDialog dlg;
    FillRoll(dlg, Roll(1, 0, 0, 25));
    RunBox(dlg, [&] {
        QWidget* pStep = dlg.Edit(3706).GetField();
        dlg.List(3719).SetCurSel(1);
        // Turning quality on rounds the step of 25 up to 40. The first Down gives 20 and the
        // second changes nothing, as 20 is the least.
        dlg.OnSelectQuality();
        EXPECT_EQ(Shown(dlg, 3706), "40");
        EXPECT_TRUE(Press(pStep, Qt::Key_Down));
        EXPECT_EQ(Shown(dlg, 3706), "20");
        EXPECT_TRUE(Press(pStep, Qt::Key_Down));
        EXPECT_EQ(Shown(dlg, 3706), "20");
        EXPECT_EQ(Shown(dlg, 3709), "27.00");
        // A typed step rounds for the time, and shows rounded once left.
        TypeInEdit(dlg.Edit(3706), "41");
        EXPECT_EQ(Shown(dlg, 3706), "41");
        EXPECT_EQ(dlg.m_nRollStep, 60);
        dlg.Edit(3711).GetField()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Shown(dlg, 3706), "60");

        // One second and Down keeps one second's step.
        TypeInEdit(dlg.Edit(3708), "1");
        const int nOneSecond = dlg.m_nRollStep;
        EXPECT_EQ(nOneSecond, 540);
        EXPECT_TRUE(Press(dlg.Edit(3708).GetField(), Qt::Key_Down));
        EXPECT_EQ(dlg.m_nRollStep, nOneSecond);
        EXPECT_EQ(Shown(dlg, 3708), "1");

        // A notch up on the time box: one more second.
        QWidget* pTime = dlg.Edit(3708).GetField();
        // An angle delta of 120 is one notch of a usual wheel. Two seconds need 3240 / 2 / 6 =
        // 270, which quality rounds up to 280.
        QWheelEvent wheel(QPointF(2, 2), pTime->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pTime, &wheel);
        EXPECT_EQ(Shown(dlg, 3708), "2");
        EXPECT_EQ(dlg.m_nRollStep, 280);
    });
}
