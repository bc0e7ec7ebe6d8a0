// The caption preview dialog, offscreen: its layout rules, its sound list,
// and a cut caption driven through the engine on the software renderer
// into its preview surface by the status step and the buttons.

#include "system/playout/ui/VyrPreviewDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/WinPath.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/KWTargaImage.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/ui/PlayoutWindowsQt.h"
#include "system/playout/ui/VideoDebugDlg.h"
#include "system/tests/WaveTestSupport.h"

namespace {

// The three colour channels differ (C0, 20, 40), so a swapped channel as well as a missing picture
// would fail the pixel check.
constexpr DWORD kCaption = 0xFFC02040;

// Holds the process-wide settings that a preview needs, builders for a caption and a roll on disk,
// and the helpers that step the dialog and read its state. The builders return only the event
// record; the picture stays in the temporary tree, where the engine has to find it by name.
class VyrPreviewDlgTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the builders below write into the tree it prepares.
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        // The renderer and the retry values are static state that outlives a test, so TearDown
        // resets both before the base class ends.
        CKwSoftRender::Register();
    }
    void TearDown() override
    {
        KwSetSoftOutputRenderer(nullptr);
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    // The tests hand Windows-style paths to the dialog, while std::filesystem needs the mapped
    // local path to create the same folder.
    static std::string Local(const std::u16string& path) { return kw::MapPath(CString(path.c_str())); }

    // A cut still caption of format 2 whose picture fills the frame.
    static VYR_EVENT_INFO_W Caption(const std::u16string& folder, int nTakeRule, int nOutType = 0)
    {
        std::filesystem::create_directories(Local(folder));
        CKWFrameBuffer fb(1920, 1080, 1);
        fb.ClearCol(kCaption);
        // The picture is saved as X001-HD.TGA, beside the X001.dat name that the tests pass to
        // ChangeOA. The A001.TGA put into FileName below is never written, so the picture seen in
        // the preview cannot come from that name.
        EXPECT_EQ(CKWTargaImage().SaveImage((folder + u"X001-HD.TGA").c_str(), &fb, 0), 0);
        VYR_EVENT_INFO_W e;
        // Zeroing the record first also supplies the terminator of FileName, because the copy
        // below brings only the eight characters.
        std::memset(&e, 0, sizeof(e));
        const std::u16string name = u"A001.TGA";
        std::copy(name.begin(), name.end(), e.FileName);
        e.Use = 1;
        e.SizeCode = 2;
        e.InEffect.Type = 1;
        // The take rule has no meaning by itself: together with the OA stage it selects the play
        // mode, as TakeRuleChoosesThePlayMode shows.
        e.DirectPlay = nTakeRule;
        // Type 0 leaves the caption without an out effect, so its play ends at status 4; with 2 it
        // stays on air until a second take.
        e.OutEffect.Type = nOutType;
        e.OutEffect.Speed = 8;
        return e;
    }

    // A slow horizontal roll that waits for its take (take rule 0 at OA
    // stage 1) and rolls far longer than the test lasts.
    static VYR_EVENT_INFO_W Roll(const std::u16string& folder)
    {
        std::filesystem::create_directories(Local(folder));
        // Twice the width of the 1920 frame, which gives the roll a distance to travel while the
        // buttons are tried.
        CKWFrameBuffer fb(3840, 1080, 1);
        fb.ClearCol(kCaption);
        EXPECT_EQ(CKWTargaImage().SaveImage((folder + u"X001-HDHR.TGA").c_str(), &fb, 1), 0);
        VYR_SCROLL_INFO_W scroll;
        std::memset(&scroll, 0, sizeof(scroll));
        scroll.RollStep = 10;
        EXPECT_EQ(CVyrFiles::SaveScrollInfo((folder + u"A001.SCD").c_str(), &scroll), 1);
        // Caption also writes a still X001-HD.TGA into the folder; only its record is wanted here,
        // and the name is then changed from the still to the roll file.
        VYR_EVENT_INFO_W e = Caption(folder, 0);
        const std::u16string name = u"A001.SCD";
        // The array is emptied before the new name goes in, so nothing of the earlier name can
        // remain behind it.
        std::fill(std::begin(e.FileName), std::end(e.FileName), u'\0');
        std::copy(name.begin(), name.end(), e.FileName);
        return e;
    }

    // Runs the status step until fnDone, the engine's thread working
    // between steps.
    static bool Step(CVyrPreviewDlg& dlg, const std::function<bool()>& fnDone)
    {
        // Calls the timer handler directly instead of relying on the dialog's own interval. The
        // limit is 400 rounds with 5 ms waits, so a condition that never comes true gives false
        // after roughly two seconds rather than hanging the test.
        for (int i = 0; i < 400; ++i) {
            dlg.OnTimer(CVyrPreviewDlg::TIMER_STATUS);
            if (fnDone()) return true;
            // qWait keeps handling Qt events, so paints and queued calls get through between two
            // steps.
            QTest::qWait(5);
        }
        return false;
    }
    static std::string Enabled(const CVyrPreviewDlg& dlg)
    {
        // Builds one string in a fixed order with a space after each name, so a single comparison
        // such as "top clear " also proves that the other buttons are off.
        std::string s;
        if (dlg.GetEnableButtonTop()) s += "top ";
        if (dlg.GetEnableButtonTake()) s += "take ";
        if (dlg.GetEnableButtonStop()) s += "stop ";
        if (dlg.GetEnableButtonClear()) s += "clear ";
        if (dlg.GetEnableButtonPause()) s += "pause ";
        return s;
    }
    static QRgb Centre(QWidget& w)
    {
        // Grabs the widget as it paints itself, so the test sees the picture that reached the
        // surface and not the engine's buffer. The mask drops alpha, which leaves 0xC02040 for the
        // test caption.
        const QImage img = w.grab().toImage();
        return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
    }
    // As a fixture member it exists before SetUp runs and is destroyed after TearDown, and so
    // outlives the dialogs that are local to a test.
    CKwQtMessagePump m_pump;
};

} // namespace

TEST_F(VyrPreviewDlgTest, CreatesBothFormsWithTheirControls)
{
    QWidget host;   // outlives its child
    CVyrPreviewDlg framed, child;
    // Size 0 leaves the choice of size to the dialog, so the checks below test the 16:9 ratio and
    // the position instead of fixed measures.
    ASSERT_EQ(framed.InsCreate(1, nullptr, 0, POINT{-1, -1}, SIZE{0, 0}, 1, 1, 1, 1, 1, 1), 1);
    EXPECT_EQ(framed.windowTitle(), QStringLiteral("Lumora プレビュー"));
    EXPECT_TRUE(framed.GetVideo().IsConnected());
    const char* texts[] = {"Top", "Take", "Stop", "Clear", "Pause", "Debug"};
    const UINT ids[] = {2008, 2010, 2011, 2012, 2014, 2013};
    // Starts left of any valid position, so the first button passes and every later one has to lie
    // further right than the one before.
    int x = -1;
    for (int i = 0; i < 6; ++i) {
        QPushButton* p = framed.GetButton(ids[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text(), QString::fromUtf8(texts[i]));
        EXPECT_GT(p->x(), x) << texts[i];   // one row in this order
        x = p->x();
        // Index 5 is Debug, the one button that works without a caption.
        EXPECT_EQ(p->isEnabled(), i == 5) << texts[i];
    }
    EXPECT_EQ(framed.GetPreview()->pos(), QPoint(8, 8));
    // Multiplying before dividing keeps the integer result right: 270 * 16 / 9 is 480, while 16 /
    // 9 alone would be 1.
    EXPECT_EQ(framed.GetPreview()->width(), framed.GetPreview()->height() * 16 / 9);

    ASSERT_EQ(child.InsCreate(0, &host, 1, POINT{0, 0}, SIZE{0, 0}, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_FALSE(child.isWindow());
    EXPECT_EQ(child.GetPreview()->pos(), QPoint(0, 0));
    EXPECT_EQ(child.GetPreview()->size(), child.size());   // no buttons, no bar, no margin
    EXPECT_EQ(child.GetPreview()->width(), child.height() * 16 / 9);
}

TEST_F(VyrPreviewDlgTest, WindowSizeFollowsTheLayoutRules)
{
    // The frame and the button row both add to the window around the preview, so all four
    // combinations are run.
    struct { int bFramed; int bButtons; } cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (const auto& c : cases) {
        QWidget host;
        CVyrPreviewDlg dlg;
        const int b = c.bButtons;
        // The size given here is that of the preview, not of the window: 640 x 360 must come back
        // from GetPreview whatever surrounds it.
        ASSERT_EQ(dlg.InsCreate2(c.bFramed, c.bFramed ? nullptr : &host, 0, POINT{0, 0}, SIZE{640, 360}, b, b, b, b, b,
                                 b),
                  1);
        // Qt holds back resize events for hidden widgets, so the host has to be visible for the
        // child form to react to the resizes below.
        host.show();
        EXPECT_EQ(dlg.GetPreview()->size(), QSize(640, 360)) << c.bFramed << b;
        SIZE size{640, 360};
        // CalcWindowSize turns a wanted preview size into the outer window size in place, and has
        // to agree with what InsCreate2 really made.
        dlg.CalcWindowSize(&size);
        EXPECT_EQ(QSize(size.cx, size.cy), dlg.frameGeometry().size()) << c.bFramed << b;

        // A change of height alone sets the width from it.
        dlg.resize(dlg.width(), dlg.height() + 90);
        // Lets the dialog correct its own size before it is measured. The 90 extra pixels make the
        // preview 450 high, and 450 * 16 / 9 gives a width of 800.
        QApplication::processEvents();
        EXPECT_EQ(dlg.GetPreview()->size(), QSize(800, 450)) << c.bFramed << b;
        // Too small: the minimum preview, widened for the buttons.
        dlg.resize(10, 10);
        QApplication::processEvents();
        if (!b) {
            // The minimum keeps the ratio: 27 * 16 / 9 is 48. With buttons the preview may come
            // out wider, so only the window's width is checked then.
            EXPECT_EQ(dlg.GetPreview()->size(), QSize(48, 27));
        }
        const int nRight = dlg.GetButton(2013)->geometry().right();
        // QRect::right() is the last pixel inside the rectangle, hence the + 1 to get the edge;
        // the framed form keeps a margin of 8 beyond it.
        EXPECT_GE(dlg.width(), b ? nRight + 1 + (c.bFramed ? 8 : 0) : 48);
    }
}

TEST_F(VyrPreviewDlgTest, SoundListKeepsNumberedEntriesWithPaths)
{
    const std::string list = m_strRoot + "/sounds.csv";
    // Only "3,a.wav" counts: entry 0 is not a valid number and entry 4 has no path.
    std::ofstream(list) << "3,a.wav\n0,b.wav\n4,\n";
    CVyrPreviewDlg dlg;
    EXPECT_EQ(dlg.InsAudio(CString(list.c_str()).GetString()), 1);
    EXPECT_EQ(dlg.GetSoundCount(), 1);
    // A list that cannot be read also empties the one loaded before, so the count falls from 1 to
    // 0 instead of keeping old sounds.
    EXPECT_EQ(dlg.InsAudio(u"/no/such/list.csv"), 0);
    EXPECT_EQ(dlg.GetSoundCount(), 0);
}

TEST_F(VyrPreviewDlgTest, RefusedLoadLeavesTheStatusStepOff)
{
    CVyrPreviewDlg dlg;
    ASSERT_EQ(dlg.InsCreate(1, nullptr, 0, POINT{-1, -1}, SIZE{0, 0}, 1, 1, 1, 1, 1, 1), 1);
    VYR_EVENT_INFO_W e;
    std::memset(&e, 0, sizeof(e));
    // ChangeOA reports the refusal by 0. The timer must stay off, since there is no caption whose
    // status it could follow.
    EXPECT_EQ(dlg.ChangeOA(&e, u""), 0);
    EXPECT_FALSE(dlg.IsStatusTimerOn());
}

// A cut caption without out effect: prepared, played at once by the
// stage's mode, then only Top and Clear; Clear leaves only Top.
TEST_F(VyrPreviewDlgTest, CutCaptionPlaysIntoThePreviewAndClears)
{
    const std::u16string folder = u"C:\\cap\\";
    const VYR_EVENT_INFO_W e = Caption(folder, 0);
    CVyrPreviewDlg dlg;
    ASSERT_EQ(dlg.InsCreate2(1, nullptr, 0, POINT{0, 0}, SIZE{480, 270}, 1, 1, 1, 1, 1, 1), 1);
    // No X001.dat exists on disk. The record is passed in memory, and the path serves to locate
    // the files that belong to it.
    ASSERT_EQ(dlg.ChangeOA(&e, (folder + u"X001.dat").c_str()), 1);
    EXPECT_TRUE(dlg.IsStatusTimerOn());
    // The status runs 2 when prepared, 3 while playing, 4 when the play has ended and 5 once Clear
    // is pressed.
    ASSERT_TRUE(Step(dlg, [&] { return dlg.GetStatus() == 4; })) << dlg.GetStatus();
    EXPECT_EQ(dlg.GetPlayMode(), 1);
    EXPECT_EQ(dlg.GetType(), 1);
    EXPECT_EQ(Enabled(dlg), "top clear ");
    EXPECT_TRUE(dlg.GetButton(2008)->isEnabled());
    EXPECT_FALSE(dlg.GetButton(2010)->isEnabled());
    // The end of the play and the repaint of the widget are separate events, so the colour is
    // waited for and not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Centre(*dlg.GetPreview()) == (kCaption & 0xFFFFFF); }, 5000))
        << std::hex << Centre(*dlg.GetPreview());

    QTest::mouseClick(dlg.GetButton(2012), Qt::LeftButton);
    // The click sets the status at once, but the buttons follow only when later steps see that the
    // clear has finished.
    EXPECT_EQ(dlg.GetStatus(), 5);
    ASSERT_TRUE(Step(dlg, [&] { return Enabled(dlg) == "top "; })) << Enabled(dlg);
}

// The play mode by OA stage and take rule, and what Take then does.
TEST_F(VyrPreviewDlgTest, TakeRuleChoosesThePlayMode)
{
    // Columns are OA stage, take rule and expected mode. Neither input decides alone: rule 0 gives
    // mode 1 at stage 1, mode 0 at stage 0 and mode 2 at stage 2.
    struct { int nStage; int nRule; int nMode; } cases[] = {{1, 0, 1}, {1, 1, 0}, {0, 1, 3}, {2, 2, 1}, {0, 0, 0}, {2, 0, 2}};
    const std::u16string folder = u"C:\\cap\\";
    for (const auto& c : cases) {
        const VYR_EVENT_INFO_W e = Caption(folder, c.nRule);
        CVyrPreviewDlg dlg;
        ASSERT_EQ(dlg.InsCreate2(1, nullptr, 0, POINT{0, 0}, SIZE{320, 180}, 1, 1, 1, 1, 1, 1), 1);
        // The stage is set before the load, because the mode is derived from the stage and the
        // loaded record together.
        dlg.SetOAStage(c.nStage);
        ASSERT_EQ(dlg.ChangeOA(&e, (folder + u"X001.dat").c_str()), 1);
        // Waits for 2 or more, since the modes that start by themselves may already have passed
        // the prepared state when it is looked at.
        ASSERT_TRUE(Step(dlg, [&] { return dlg.GetStatus() >= 2; }));
        EXPECT_EQ(dlg.GetPlayMode(), c.nMode) << c.nStage << ' ' << c.nRule;
        // Mode 0 is the one that holds at status 2 until Take; the click moves it to 3 immediately
        // and the steps then bring it to 4.
        if (c.nMode == 0) {
            // Take starts the play.
            EXPECT_EQ(dlg.GetStatus(), 2);
            EXPECT_TRUE(dlg.GetEnableButtonTake());
            QTest::mouseClick(dlg.GetButton(2010), Qt::LeftButton);
            EXPECT_EQ(dlg.GetStatus(), 3);
            EXPECT_TRUE(Step(dlg, [&] { return dlg.GetStatus() == 4; })) << c.nStage << ' ' << c.nRule;
        }
    }
}

// A roll at its take point (7): Take goes on with the roll; Pause holds it
// (9) and resumes it; Stop ends the roll, which then ends like a still.
TEST_F(VyrPreviewDlgTest, TakePauseAndStopDriveARoll)
{
    const VYR_EVENT_INFO_W e = Roll(u"C:\\roll\\");
    CVyrPreviewDlg dlg;
    ASSERT_EQ(dlg.InsCreate2(1, nullptr, 0, POINT{0, 0}, SIZE{320, 180}, 1, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(dlg.ChangeOA(&e, u"C:\\roll\\X001.dat"), 1);
    CKwVideo& video = dlg.GetVideo();
    // Keeps stepping the dialog while it watches the engine's own status, because the roll
    // advances on the engine's side and not by the dialog's status number.
    const auto oa = [&](CKwVideo::OAStatus n) {
        return Step(dlg, [&] { return video.OACheckStatus() == n; });
    };
    // The rows depend on their order: a click leaves the roll in the state from which the next row
    // starts, as with action, pause and action again.
    struct Click {
        const char* what;
        UINT nButton;
        CKwVideo::OAStatus nBefore, nAfter;
        const char* enabledBefore;
    } clicks[] = {
        {"Take at the take point", CVyrPreviewDlg::IDC_PRV_BTN_TAKE, CKwVideo::statusOATake, CKwVideo::statusOAAction,
         "take clear pause "},
        {"Pause while it rolls", CVyrPreviewDlg::IDC_PRV_BTN_PAUSE, CKwVideo::statusOAAction, CKwVideo::statusOAPause,
         "stop clear pause "},
        {"Pause again resumes", CVyrPreviewDlg::IDC_PRV_BTN_PAUSE, CKwVideo::statusOAPause, CKwVideo::statusOAAction,
         "clear pause "},
        {"Stop ends the roll", CVyrPreviewDlg::IDC_PRV_BTN_STOP, CKwVideo::statusOAAction, CKwVideo::statusOAWait,
         "stop clear pause "},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(oa(c.nBefore)) << video.OACheckStatus();
        // The step that ended the wait may have set the buttons before the engine changed state,
        // so one more step brings them in line.
        dlg.OnTimer(CVyrPreviewDlg::TIMER_STATUS);
        EXPECT_EQ(Enabled(dlg), c.enabledBefore);
        if (c.nBefore == CKwVideo::statusOAPause) {
            // While the roll is held, the one Pause button stands for resuming, so its stop half
            // is enabled and its start half is not.
            EXPECT_TRUE(dlg.GetEnableButtonPauseStop());
            EXPECT_FALSE(dlg.GetEnableButtonPauseStart());
        }
        QTest::mouseClick(dlg.GetButton(c.nButton), Qt::LeftButton);
        if (c.nButton == CVyrPreviewDlg::IDC_PRV_BTN_TAKE) {
            EXPECT_EQ(dlg.GetStatus(), 3) << "the pending take was made";
        }
        EXPECT_TRUE(oa(c.nAfter)) << video.OACheckStatus();
    }
    ASSERT_TRUE(Step(dlg, [&] { return dlg.GetStatus() == 4; })) << dlg.GetStatus();
    EXPECT_EQ(Enabled(dlg), "top clear ");
}

// With an out effect the caption stays on air after its play, Take enabled
// and Top not; the second Take plays the Out stage to its end.
TEST_F(VyrPreviewDlgTest, SecondTakePlaysTheOutEffect)
{
    const std::u16string folder = u"C:\\cap\\";
    const VYR_EVENT_INFO_W e = Caption(folder, 0, 2);
    CVyrPreviewDlg dlg;
    ASSERT_EQ(dlg.InsCreate2(1, nullptr, 0, POINT{0, 0}, SIZE{320, 180}, 1, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(dlg.ChangeOA(&e, (folder + u"X001.dat").c_str()), 1);
    // Type 2 marks the Out stage as the one in hand. The status is still 3 here, as a caption
    // waiting for its second take has not ended.
    ASSERT_TRUE(Step(dlg, [&] { return dlg.GetType() == 2 && Enabled(dlg) == "take clear "; })) << Enabled(dlg);
    EXPECT_EQ(dlg.GetStatus(), 3);
    EXPECT_EQ(dlg.GetVideo().OutCheckStatus(), CKwVideo::statusOutSet);
    QTest::mouseClick(dlg.GetButton(CVyrPreviewDlg::IDC_PRV_BTN_TAKE), Qt::LeftButton);
    ASSERT_TRUE(Step(dlg, [&] { return dlg.GetStatus() == 4; })) << Enabled(dlg);
    EXPECT_EQ(dlg.GetVideo().OutCheckStatus(), CKwVideo::statusOutEnd);
    EXPECT_EQ(Enabled(dlg), "top clear ");
}

// The caption's sound starts once after its delay, and the delay does not
// hold the window's thread: the dialog goes on stepping and painting.
TEST_F(VyrPreviewDlgTest, CaptionSoundPlaysOnceAfterItsDelayWithoutHoldingTheDialog)
{
    wavetest::CNullSoundOutput nullSound;
    auto pRecord = std::make_shared<CKwAudioRecord>();
    KwSetNullAudioRecord(pRecord);
    // Counts recorded events of one kind. Opens and closes are counted apart, so a sound started
    // twice shows up as two opens.
    const auto count = [&](CKwAudioRecord::Event::Kind kind) {
        int n = 0;
        for (const auto& ev : pRecord->Events()) n += ev.kind == kind;
        return n;
    };
    wavetest::CWave wave;
    wave.data.assign(4800 * 4, 0);
    const std::string strWav = m_strRoot + "/a.wav";
    std::ofstream(strWav, std::ios::binary) << wavetest::WaveBytes(wave);
    const std::string list = m_strRoot + "/sounds.csv";
    std::ofstream(list) << "3," << strWav << "\n";

    const std::u16string folder = u"C:\\cap\\";
    VYR_EVENT_INFO_W e = Caption(folder, 0);
    // The number refers to entry 3 of the list above, through which the dialog finds the path of
    // the wave file.
    e.GlobalAudioNo = 3;
    e.GlobalAudioDelay = 300;
    {
        CVyrPreviewDlg dlg;
        ASSERT_EQ(dlg.InsCreate2(1, nullptr, 0, POINT{0, 0}, SIZE{320, 180}, 1, 1, 1, 1, 1, 1), 1);
        ASSERT_EQ(dlg.InsAudio(CString(list.c_str()).GetString()), 1);
        ASSERT_EQ(dlg.ChangeOA(&e, (folder + u"X001.dat").c_str()), 1);
        // The path is already resolved at load and held as pending; the device is opened only
        // after the delay.
        EXPECT_EQ(CString(dlg.GetPendingSound()), CString(strWav.c_str()));
        ASSERT_TRUE(Step(dlg, [&] { return dlg.GetStatus() == 4; }));
        EXPECT_EQ(count(CKwAudioRecord::Event::kOpen), 0) << "the delay has not passed";
        // A dialog that slept through the delay could not paint, so a rising paint count shows its
        // thread is free.
        const int nPaints = dlg.GetPreview()->GetPaintCount();
        dlg.GetPreview()->update();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.GetPreview()->GetPaintCount() > nPaints; }, 2000));
        // Waiting for the close lets the sound run its whole course, so the count of opens below
        // covers all of it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return count(CKwAudioRecord::Event::kClose) >= 1; }, 5000));
        EXPECT_EQ(count(CKwAudioRecord::Event::kOpen), 1);
    }
    // Done after the inner block, so the dialog is already gone when the record is detached.
    KwSetNullAudioRecord(nullptr);
}

// Debug opens the engine's debug window and closes it the next time;
// Top to Pause stay disabled without a caption.
TEST_F(VyrPreviewDlgTest, DebugOpensAndClosesTheEngineDebugWindow)
{
    // The registered windows are global, so the former value is kept and put back at the end for
    // the tests that follow.
    IKwPlayoutWindows* pBefore = KwGetPlayoutWindows();
    KwRegisterPlayoutWindows();
    // Looks through the application's top-level widgets, since the debug window is opened by the
    // engine and the dialog gives no pointer to it.
    const auto debugWindows = [] {
        int n = 0;
        for (QWidget* p : QApplication::topLevelWidgets()) n += dynamic_cast<CVideoDebugDlg*>(p) != nullptr;
        return n;
    };
    CVyrPreviewDlg dlg;
    ASSERT_EQ(dlg.InsCreate(1, nullptr, 0, POINT{-1, -1}, SIZE{0, 0}, 1, 1, 1, 1, 1, 1), 1);
    QTest::mouseClick(dlg.GetButton(CVyrPreviewDlg::IDC_PRV_BTN_DEBUG), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return debugWindows() == 1; }, 2000));
    QTest::mouseClick(dlg.GetButton(CVyrPreviewDlg::IDC_PRV_BTN_DEBUG), Qt::LeftButton);
    // Waits because the window need not vanish from Qt's list within the click itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return debugWindows() == 0; }, 2000));
    dlg.OnTimer(CVyrPreviewDlg::TIMER_STATUS);
    EXPECT_EQ(Enabled(dlg), "");
    KwSetPlayoutWindows(pBefore);
}
