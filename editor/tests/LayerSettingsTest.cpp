// The settings commands of layers and of the caption on captions built
// here with the real engine; the neighbour dialogs are scripted fakes that
// record what they received, the zoom dialog is the real one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <utility>
#include <vector>

#include "editor/layers/LayerStepDialog.h"
#include "editor/styles/3DSceneDialog.h"
#include "editor/styles/EffectDialog.h"
#include "editor/styles/GlobalEffectSettingDialog.h"
#include "editor/tools/CutInfoDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tools/ScrollDialog.h"
#include "editor/view/ZoomDialog.h"
#include "engine/layers/LayerStep.h"

namespace {

// These are the hints the view is expected to record. Changes to layer properties and layer steps
// must send kEdit, while the caption settings must send kAutotext.
constexpr LPARAM kEdit = 32786, kAutotext = 32781;

// The dialog hooks are set through static functions and their lambdas capture a test's locals by
// reference. A hook that outlived its test would be called with dangling references, so each one
// used in this fixture is taken off in TearDown, including when an assertion ends the test early.
class LayerSettings : public CDocCommandTest {
protected:
    void TearDown() override
    {
        CEffectDialog::SetDoModalHook(nullptr);
        CScrollDialog::SetDoModalHook(nullptr);
        CCutInfoDialog::SetDoModalHook(nullptr);
        C3DSceneDialog::SetDoModalHook(nullptr);
        CLayerStepDialog::SetDoModalHook(nullptr);
        CGlobalEffectSettingDialog::SetDoModalHook(nullptr);
        CLayerStepCtrl::SetAddStepHook(nullptr);
        CDocCommandTest::TearDown();
    }
};

} // namespace

// Runs 34177 (in-effect) and 34178 (out-effect) with the caption in layer mode 1 and then the
// in-effect again in mode 0. The scripted dialog gives the same answers each time, so the
// differences come from the commands and the mode.
TEST_F(LayerSettings, InEffectWaitsOutLayerStepCaptionsOutEffectDoesNot)
{
    struct CSeen {
        int nDirection, nAudioDelay;
    };
    std::vector<CSeen> seen;
    // Notes what the dialog was opened with before overwriting it. The answers go beyond what the
    // commands should store: the default speed of 99 must not reach the layer, as the last check
    // shows.
    CEffectDialog::SetDoModalHook([&](CEffectDialog& d) {
        seen.push_back({d.m_nDirection, d.m_nAudioDelay});
        d.m_nEffectType = 7;
        d.m_strEffect2dv = u"a.2dv";
        d.m_strEffect3dv = u"b.3dv";
        d.m_nAudioNo = 3;
        d.m_nDefEffectSpeed = 99;
        return IDOK;
    });
    Layer().SetAudioDelay(12);
    Ctrl().SetLayerMode(1);
    // The menu item stays enabled in layer mode 1. The refusal happens when the command runs, so
    // the item's state alone does not tell whether the dialog will open.
    EXPECT_EQ(Item(34177), 1);
    Mark();
    Run(34177);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(Snapshot());
    Run(34178);
    ASSERT_EQ(seen.size(), 1u);
    // Direction 2 tells the dialog that it edits the out-effect. The in-effect run further down
    // passes 0.
    EXPECT_EQ(seen[0].nDirection, 2);
    EXPECT_EQ(Layer().GetOutEffectType(), 7);
    EXPECT_EQ(Layer().GetOutEffect2dv(), u"a.2dv");
    EXPECT_EQ(Layer().GetOutEffect3dv(), u"b.3dv");
    EXPECT_EQ(Label(), u"レイヤープロパティ変更");
    // The list holds exactly one hint although two commands ran, so the refused in-effect command
    // sent none.
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kEdit});

    Ctrl().SetLayerMode(0);
    // Read before the command runs, to be compared afterwards with a layer whose dialog answered
    // 99.
    const int nDefault = Layer().GetDefEffectSpeed();
    Run(34177);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].nDirection, 0);
    // The 12 set on the layer at the start of the test must arrive in the dialog, so the delay is
    // read from the layer when the in-effect dialog opens.
    EXPECT_EQ(seen[1].nAudioDelay, 12);
    EXPECT_EQ(Layer().GetInEffectType(), 7);
    EXPECT_EQ(Layer().GetAudioNo(), 3);
    EXPECT_EQ(Layer().GetDefEffectSpeed(), nDefault);
}

// Compares the states of eight commands as one row while the layer changes kind. Each expected
// vector follows the order of ids, so a new command needs a new place in each row.
TEST_F(LayerSettings, UpdateRules)
{
    const UINT ids[] = {34177, 34178, 34195, 34209, 34243, 34225, 34241, 34242};
    auto states = [&] {
        std::vector<int> v;
        for (UINT n : ids) v.push_back(Item(n));
        return v;
    };
    // The layer's rules, with every dialog there (tests' answers stand in
    // for those still to be built).
    CEffectDialog::SetDoModalHook([](CEffectDialog&) { return IDCANCEL; });
    CScrollDialog::SetDoModalHook([](CScrollDialog&) { return IDCANCEL; });
    CCutInfoDialog::SetDoModalHook([](CCutInfoDialog&) { return IDCANCEL; });
    C3DSceneDialog::SetDoModalHook([](C3DSceneDialog&) { return IDCANCEL; });
    CLayerStepDialog::SetDoModalHook([](CLayerStepDialog&) { return IDCANCEL; });
    CGlobalEffectSettingDialog::SetDoModalHook([](CGlobalEffectSettingDialog&) { return IDCANCEL; });
    // A single plain layer, with no zoom, roll or cut type: the two effects and the caption
    // settings are available, and the other five commands are off.
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1}));
    // The zoom type turns on 34209, the cut type 34243, and the second layer the layer steps,
    // 34241. Layer 0 is made active again afterwards because it is the one that carries the two
    // types.
    Layer().SetZoomType(1);
    Layer().SetCutType(1);
    Ctrl().AddLayer(CString());
    Ctrl().SetActiveLayer(0);
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0, 1, 1, 0, 1, 1}));
    // In layer mode 2 the zoom and cut commands go off although their types are still 1, and the
    // 3D scene command 34225 comes on. The layer steps depend on the caption and keep their state.
    Layer().SetLayerMode(2);
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0, 0, 0, 1, 1, 1}));
    // Without their dialogs only the effects, the digital zoom, the cut
    // division, the layer steps and the caption settings, whose dialogs are
    // built, keep their rules.
    Layer().SetLayerMode(0);
    // The unary plus turns each captureless lambda into a plain function pointer. Without it every
    // lambda would have a type of its own, and the braced list could not be deduced.
    for (auto* pReset : {+[] { CEffectDialog::SetDoModalHook(nullptr); }, +[] { CScrollDialog::SetDoModalHook(nullptr); },
                         +[] { CCutInfoDialog::SetDoModalHook(nullptr); }, +[] { C3DSceneDialog::SetDoModalHook(nullptr); },
                         +[] { CLayerStepDialog::SetDoModalHook(nullptr); },
                         +[] { CGlobalEffectSettingDialog::SetDoModalHook(nullptr); }})
        pReset();
    // The same row as with the hooks set, now that the layer is back in mode 0. The roll and 3D
    // scene commands are 0 in both rows because the layer has no roll type and is not in mode 2.
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0, 1, 1, 0, 1, 1}));
}

// Drives the real zoom dialog from a timer, types a speed and confirms. OK must store the speed,
// keep the stop width, and set the start rectangle back to the full size of the layer.
TEST_F(LayerSettings, DigitalZoomOkResetsTheStartToTheWholeLayer)
{
    // The expected start rectangle at the end is written with these two numbers, so a different
    // base size has to stop the test here.
    ASSERT_EQ(int(Layer().GetBaseWidth()), 1920);
    ASSERT_EQ(int(Layer().GetBaseHeight()), 1080);
    Layer().SetZoomType(1);
    // A start of x 5 and width 7 is clearly not the whole layer, so the reset to 0 and 1920 can be
    // seen. The stop width of 100 must survive the same OK.
    Layer().SetZoomStartX(5);
    Layer().SetZoomStartW(7);
    Layer().SetZoomStopW(100);
    Layer().SetZoomStopH(50);
    int nShownWidth = 0;
    QTimer timer;
    // Run does not return until the dialog closes, so the test can act only from inside the modal
    // event loop. An interval of 0 makes the timer fire whenever that loop has no other events
    // waiting.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* pHost = QApplication::activeModalWidget();
        if (pHost == nullptr) return;
        auto* pDlg = dynamic_cast<CZoomDialog*>(pHost);
        // The active modal widget may be the dialog itself or a host window around it. When the
        // first cast fails, the children are searched and the first match is kept.
        for (QWidget* pChild : pHost->findChildren<QWidget*>())
            if (pDlg == nullptr) pDlg = dynamic_cast<CZoomDialog*>(pChild);
        // The timer can fire before the dialog is ready. Returning here just waits for the next
        // tick, so the dialog is not answered until its modal loop runs and it is visible.
        if (pDlg == nullptr || !pDlg->IsModalRunning() || !pDlg->isVisible()) return;
        // Copied while the dialog is open and checked after Run. The variable starts at 0, so 1920
        // also proves that the timer reached the dialog.
        nShownWidth = pDlg->m_nLayerWidth;
        pDlg->m_edValue[0].SetWindowText(CString(u"45"));
        pDlg->OnCommand(IDOK);
    });
    timer.start();
    Mark();
    Run(34209);
    EXPECT_EQ(nShownWidth, 1920);
    EXPECT_EQ(Layer().GetZoomSpeed(), 45);
    EXPECT_EQ(Layer().GetZoomStopW(), 100);
    EXPECT_EQ((std::vector<int>{Layer().GetZoomStartX(), Layer().GetZoomStartY(), Layer().GetZoomStartW(),
                                Layer().GetZoomStartH()}),
              (std::vector<int>{0, 0, 1920, 1080}));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"レイヤープロパティ変更");
}

// Opens the cut division three times: with nothing visible, with a stored row whose object has
// been locked, and with stored rows that are still valid. Each case has its own message box, and
// the takes the dialog receives show whether the stored settings were used.
TEST_F(LayerSettings, CutDivisionRows)
{
    // Holds copies of the dialog's rows and takes, because the hook changes the takes and the
    // checks run after the dialog has gone.
    struct CSeen {
        std::vector<CCutInfoDialog::CUT_ROW> m_aRows;
        std::vector<CCutInfoDialog::CUT_TAKE> m_aTakes;
    };
    std::vector<CSeen> seen;
    CCutInfoDialog::SetDoModalHook([&](CCutInfoDialog& d) {
        seen.push_back({d.m_aRows, d.m_aTakes});
        // Adds one take to whatever the dialog was given. After the reset it starts with one take,
        // so two are stored, and those two are what the next opening must show.
        d.m_aTakes.push_back({1, 30});
        return IDOK;
    });
    Layer().SetCutType(1);
    {
        // Nothing visible: the notice, and no dialog.
        CMsgBoxAnswerer answerer(IDOK);
        Run(34243);
        EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{u"オブジェクトが選択されていません。"});
        EXPECT_TRUE(seen.empty());
    }
    ASSERT_EQ(Engine().AddNewText({100, 100}, {600, 200}, 1), 1);
    CCptDrawObject* pRect = Rect(100, 400, 100, 100);
    // A stored row names the rectangle, now completely locked.
    Layer().AddCutObject(5001, 0, 0, 1);
    // A take of type 2 with time 10 that the reset must throw away. The dialog then shows a single
    // take of type 0, which cannot be this one.
    Layer().AddCutTake(2, 10);
    pRect->SetLock(2);
    {
        CMsgBoxAnswerer answerer(IDOK);
        Mark();
        Run(34243);
        EXPECT_EQ(answerer.m_texts,
                  std::vector<std::u16string>{u"以前の設定からオブジェクトの情報が更新されてリセットされました。"});
    }
    ASSERT_EQ(seen.size(), 1u);
    // A reference into seen. The next Run pushes another element and may move the storage, so rows
    // can be used only up to that point.
    const auto& rows = seen[0].m_aRows;
    ASSERT_EQ(rows.size(), 2u);
    // Both objects get a row, numbered from 5000 in the order they were made. The locked rectangle
    // is listed too: the lock made the stored settings invalid but did not remove the object from
    // the division.
    EXPECT_EQ(rows[0].nNumber, 5000u);
    EXPECT_EQ(rows[0].nEnd, UINT(-1));  // a text runs to its end
    EXPECT_EQ(rows[0].nTake, 0u);
    EXPECT_EQ(rows[1].nNumber, 5001u);
    EXPECT_EQ(rows[1].nEnd, 0u);
    EXPECT_EQ(rows[1].nTake, 1u);  // selected
    ASSERT_EQ(seen[0].m_aTakes.size(), 1u);
    EXPECT_EQ(seen[0].m_aTakes[0].nType, 0u);
    // The dialog's rows and takes replace the stored ones.
    EXPECT_EQ(Layer().GetCutObjectCount(), 2);
    EXPECT_EQ(Layer().GetCutTakeCount(), 2);
    // Index 1 is the take added by the hook, {1, 30}, so its time has come back from the dialog
    // into the layer.
    EXPECT_EQ(Layer().GetCutTakeTime(1), 30u);
    EXPECT_EQ(Label(), u"レイヤープロパティ変更");

    // Stored rows whose objects are all there: kept on Yes with their takes.
    pRect->SetLock(0);
    {
        CMsgBoxAnswerer answerer(IDYES);
        Run(34243);
        EXPECT_EQ(answerer.m_texts, std::vector<std::u16string>{u"既に設定されています。\n以前の設定情報で開きますか？"});
    }
    ASSERT_EQ(seen.size(), 2u);
    // Two takes are the pair stored by the previous OK. A reset would have shown a single one, as
    // in the first opening.
    EXPECT_EQ(seen[1].m_aTakes.size(), 2u);
}

// A caption with wait type 0 is shown in the dialog as wait type 1 with its waits tripled: 10
// becomes 30. The conversion is made on the dialog's copy of the steps, and the stored step must
// still read 10 afterwards.
TEST_F(LayerSettings, LayerStepsShowWaitsOfWaitTypeZeroTimesThree)
{
    Ctrl().AddLayer(CString());
    Layer(0).SetLayerID(u"L0");
    Layer(1).SetLayerID(u"L1");
    CLayerStep step;
    step.SetTakeWait(10);
    // The plane holds number 5, but its ID names the second layer. The ID decides, so the dialog
    // receives layer number 2, counted from 1.
    step.SetPlane(0, 5, 1, 2);  // a stale number of layer "L1"
    step.SetLayerID(0, u"L1");
    // No layer has the ID "gone", so the dialog must receive this plane as empty: number 0 and
    // both states 0 instead of 2, 3 and 4.
    step.SetPlane(1, 2, 3, 4);  // a layer that is gone
    step.SetLayerID(1, u"gone");
    Ctrl().AddLayerStep(step);
    // Three times a long wait no longer fits the record's 16 bits: it is
    // held at the longest rather than wrapped into a negative time.
    step.SetTakeWait(11000);
    Ctrl().AddLayerStep(step);
    // The mirror case: -11000 times three is -33000, which is held at -32768, just as 33000 is
    // held at 32767.
    step.SetTakeWait(-11000);
    Ctrl().AddLayerStep(step);
    Ctrl().SetLayerWaitType(0);
    std::vector<int> waitTypes;
    std::vector<VYR_LAYER_STEP_INFO> steps;
    CLayerStepDialog::SetDoModalHook([&](CLayerStepDialog& d) {
        waitTypes.push_back(d.m_nWaitType);
        steps = d.m_aSteps;
        // The flag stands for changes made to the caption while the dialog was open. Together with
        // IDCANCEL it tests that the command records the change without storing the grid's steps.
        d.m_bChanged = 1;
        return IDCANCEL;
    });
    int nAdded = 0;
    // Counts the calls that would write the dialog's steps into the caption. After a cancel the
    // count must still be 0.
    CLayerStepCtrl::SetAddStepHook([&](CLayerStepDialog&, CLayerCtrl*) { ++nAdded; });
    Mark();
    Run(34241);
    EXPECT_EQ(waitTypes, std::vector<int>{1});
    ASSERT_EQ(steps.size(), 3u);
    const VYR_LAYER_STEP_INFO& info = steps[0];
    EXPECT_EQ(info.TakeWait, 30);
    EXPECT_EQ(steps[1].TakeWait, 32767);
    EXPECT_EQ(steps[2].TakeWait, -32768);
    EXPECT_EQ(info.Plane1LayerNo, 2);
    EXPECT_EQ(info.Plane2LayerNo, 0);
    EXPECT_EQ(info.Plane2StartState, 0);
    EXPECT_EQ(info.Plane2EndState, 0);
    EXPECT_EQ(Ctrl().GetLayerStep(0).GetTakeWait(), 10);
    // Cancelled, but the dialog changed the caption: the change is kept.
    EXPECT_EQ(nAdded, 0);
    EXPECT_TRUE(Snapshot());
    EXPECT_EQ(Label(), u"レイヤーステップ設定");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kEdit});
}

// Checks the path of the file names through the caption settings in both directions: from the
// first layer into the dialog, and from the dialog into both the caption and the layer. Using
// different 2dv and 3dv names exposes a mix-up between the two.
TEST_F(LayerSettings, CaptionSettingsCanBeUndoneAndKeepEachFileName)
{
    // The settings start from the first layer's effects.
    Layer().SetOutEffect2dv(u"out.2dv");
    Layer().SetOutEffect3dv(u"out.3dv");
    Rect(100, 100, 100, 100);
    // Closes the rectangle as an undo step of its own. The later undo then has an earlier step to
    // stop at, and the object count of 1 shows that it did.
    m_doc->EditSucceeded(TRUE, 19999, u"矩形", 0);
    std::vector<std::pair<CString, CString>> seen;
    CGlobalEffectSettingDialog::SetDoModalHook([&](CGlobalEffectSettingDialog& d) {
        seen.emplace_back(d.m_strOutEffect2dv, d.m_strOutEffect3dv);
        d.m_strTitle = u"新タイトル";
        d.m_strOutEffect2dv = u"new.2dv";
        d.m_strOutEffect3dv = u"new.3dv";
        return IDOK;
    });
    Mark();
    Run(34242);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first.str(), u"out.2dv");
    EXPECT_EQ(seen[0].second.str(), u"out.3dv");
    EXPECT_EQ(Ctrl().GetGlobalOutEffect2dv().str(), u"new.2dv");
    EXPECT_EQ(Ctrl().GetGlobalOutEffect3dv().str(), u"new.3dv");
    EXPECT_EQ(Layer().GetOutEffect2dv().str(), u"new.2dv");
    EXPECT_EQ(Layer().GetOutEffect3dv().str(), u"new.3dv");
    EXPECT_EQ(Ctrl().GetTitle().str(), u"新タイトル");
    EXPECT_EQ(Label(), u"テロップ設定");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{kAutotext});
    // One undo goes back to before the settings, not past the rectangle;
    // redo brings the settings back.
    m_doc->Undo(0);
    EXPECT_EQ(Layer().GetOutEffect2dv().str(), u"out.2dv");
    EXPECT_EQ(Layer().GetObjectMax(), 1);
    m_doc->Redo(0);
    EXPECT_EQ(Layer().GetOutEffect2dv().str(), u"new.2dv");
    EXPECT_EQ(Layer().GetOutEffect3dv().str(), u"new.3dv");
}

// The stored standby value and the dialog's choice are numbered differently. Stored 1 shows as 1,
// 2 as 0, and 5 as 2. On the way back, choices 0, 1 and 2 are stored as 2, 1 and 0, so a stored 5
// confirmed unchanged becomes 0.
TEST_F(LayerSettings, SceneStandbyChoiceMapsBothWays)
{
    const struct {
        int nStored, nShown, nChosen, nResult, nAfter;
    } cases[] = {
        {1, 1, 0, IDOK, 2},
        {2, 0, 1, IDOK, 1},
        {5, 2, 2, IDOK, 0},
        {1, 1, 0, IDCANCEL, 1},  // a cancel leaves the layer
    };
    // The 3D scene command is enabled only for a layer in mode 2, as the update rules above show.
    Layer().SetLayerMode(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStored);
        Layer().Set3DStandbyFrame(c.nStored);
        // Starts from 4 while the dialog answers 1, so the sort mode tells an accepted dialog from
        // a cancelled one even where the standby value does not.
        Layer().Set3DSortMode(4);
        int nShown = -1;
        C3DSceneDialog::SetDoModalHook([&](C3DSceneDialog& d) {
            nShown = d.m_nStandby;
            d.m_nStandby = c.nChosen;
            d.m_nSortMode = 1;
            return c.nResult;
        });
        Mark();
        Run(34225);
        EXPECT_EQ(nShown, c.nShown);
        EXPECT_EQ(Layer().Get3DStandbyFrame(), c.nAfter);
        EXPECT_EQ(Layer().Get3DSortMode(), c.nResult == IDOK ? 1 : 4);
        EXPECT_EQ(Snapshot(), c.nResult == IDOK);
    }
    C3DSceneDialog::SetDoModalHook(nullptr);
}

// A roll uses the layer's own size along its direction and the base size across it. Type 1 gives
// 5000 by 1080, type 2 gives 1920 by 4000.
TEST_F(LayerSettings, RollDetailsGiveTheRollSizeOfTheRollDirection)
{
    const struct {
        int nType, nRollWidth, nRollHeight;
    } cases[] = {{1, 5000, 1080}, {2, 1920, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        Layer().SetRollType(c.nType);
        // The fractions must be cut off on the way into the dialog: rounding 5000.7 would give
        // 5001 instead of the expected 5000.
        Layer().SetWidth(5000.7);
        Layer().SetHeight(4000.2);
        std::vector<int> shown;
        CScrollDialog::SetDoModalHook([&](CScrollDialog& d) {
            shown = {d.m_nBaseWidth, d.m_nBaseHeight, d.m_nRollWidth, d.m_nRollHeight};
            d.m_nRollStep = 7;
            return IDOK;
        });
        Run(34195);
        EXPECT_EQ(shown, (std::vector<int>{1920, 1080, c.nRollWidth, c.nRollHeight}));
        EXPECT_EQ(Layer().GetRollStep(), 7);
    }
    CScrollDialog::SetDoModalHook(nullptr);
}
