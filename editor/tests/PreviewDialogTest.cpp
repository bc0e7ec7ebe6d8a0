// The draw preview dialogs over a scripted output video object: readying
// the caption, the buttons following the engine's states, what each button
// and key asks of the engine, the 16:9 layout and the closing.

#include "editor/export/PreviewDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <fstream>

#include "editor/controls/LayoutUnits.h"
#include "editor/tests/OutputDialogFixture.h"

namespace {

using Calls = std::vector<std::string>;

// The tests run both preview dialogs against m_video, the fixture's scripted engine: a test sets
// the states it reports, acts on the dialog and compares the recorded calls with an exact list.
// SaveBefore is tested on dialogs without a window, while the button, key and layout tests first
// create the dialog through Make. No real time passes for the state timer; OnTimer is called by
// hand after the states are set. Clear drops the recorded calls but keeps the scripted states, so
// it may stand between setting them and acting.
class PreviewDialogs : public COutputDialogTest {
protected:
    // The dialog made as DoModal makes it, not shown.
    template <class Dlg>
    void Make(Dlg& dlg)
    {
        // The engine must be in place before CreateDlg, because creation already calls it: the
        // take panel sends OAImageClear while it is made.
        dlg.m_pVideo = &m_video;
        ASSERT_TRUE(dlg.CreateDlg(nullptr));
    }
    // Bit i stands for the button with id IDC_PREVIEW_TOP + i, so the four ids must stay
    // consecutive and in the order of the kPv constants. TOP and CLEAR alone give 1 | 8 = 9.
    static unsigned Enabled(CPreviewDialogBase& dlg)
    {
        unsigned n = 0;
        for (UINT i = 0; i < 4; ++i)
            if (dlg.Item(IDC_PREVIEW_TOP + i)->IsWindowEnabled()) n |= 1u << i;
        return n;
    }
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effects can be checked on return. Neither focus nor a shown window is needed.
    static void Press(QWidget* pTo, int nKey)
    {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(pTo, &press);
    }
};

constexpr unsigned kPvTop = 1, kPvTake = 2, kPvStop = 4, kPvClear = 8;

TEST_F(PreviewDialogs, SaveBeforeWritesTheCaptionAndLoadsItIntoTheOutputArea)
{
    CCptDrawDoc* pDoc = Start();
    ASSERT_NE(pDoc, nullptr);
    const Calls reset = {"NextCancel", "NextClear", "OATake 2", "OAClear", "OutClear"};
    // Three status checks come from m_nLoadingPolls = 2: two answers of loading, then the scripted
    // statusLoaded. Only after that may the output area be touched.
    const Calls load = {"NextLoad", "NextCheckStatus", "NextCheckStatus", "NextCheckStatus",
                        "OAClear",  "OASet",           "OAEffectSet"};
    for (bool bPreview : {true, false}) {
        SCOPED_TRACE(bPreview ? "236" : "237");
        m_video.Clear();
        m_video.m_nLoadingPolls = 2;
        m_video.m_nNext = statusLoaded;
        CPreviewDialog preview;
        CPreviewTakeDialog take;
        // The cast gives both branches a common type; the two dialog classes are siblings and the
        // conditional would not compile without it.
        CPreviewDialogBase& dlg = bPreview ? static_cast<CPreviewDialogBase&>(preview) : take;
        dlg.m_pVideo = &m_video;
        EXPECT_EQ(dlg.SaveBefore(pDoc), 1);
        Calls expected = reset;
        // Only the dialog that shows the picture gives the output the
        // caption's background.
        if (bPreview) expected.push_back("SetBackground 3");
        expected.insert(expected.end(), load.begin(), load.end());
        EXPECT_EQ(m_video.m_calls, expected);
        EXPECT_EQ(m_video.m_strLoaded, CString(m_pApp->m_CptDrawIni.GetOutputTempFolder()) + u"temp.dat");
        EXPECT_TRUE(std::filesystem::exists(m_strTemp + "temp.dat"));
    }
    EXPECT_TRUE(Logged(u"SaveBefore"));
    EXPECT_TRUE(Logged(u"SaveBefore = 1"));
    EXPECT_TRUE(m_pApp->m_boxes.empty());

    // A load that ends in an error readies nothing.
    m_video.Clear();
    m_video.m_nNext = statusLoadError;
    CPreviewTakeDialog take;
    take.m_pVideo = &m_video;
    EXPECT_EQ(take.SaveBefore(pDoc), 0);
    // The check that reads the error is the last call: nothing goes to the output area, and no
    // NextCancel follows as it does after a timeout.
    EXPECT_EQ(m_video.m_calls.back(), "NextCheckStatus");
}

TEST_F(PreviewDialogs, AnEngineStuckLoadingIsGivenUpAfterTheBound)
{
    CCptDrawDoc* pDoc = Start();
    // So many loading answers never run out in practice, which leaves the time limit as the only
    // way out of the wait.
    m_video.m_nLoadingPolls = 1 << 30;
    CPreviewTakeDialog dlg;
    dlg.m_pVideo = &m_video;
    // Keeps the test short; the logged text checked below repeats this number.
    dlg.m_dwLoadLimitMs = 90;
    EXPECT_EQ(dlg.SaveBefore(pDoc), 0);
    EXPECT_EQ(m_video.m_calls.back(), "NextCancel");
    EXPECT_EQ(std::count(m_video.m_calls.begin(), m_video.m_calls.end(), "OASet"), 0);
    EXPECT_TRUE(Logged(u"SaveBefore: load not finished after 90 ms"));
}

TEST_F(PreviewDialogs, AFailedTemporarySaveShowsTheErrorAndLoadsNothing)
{
    // A file where the temporary folder should be: nothing can be written.
    std::ofstream(m_strRoot + "/blocker") << "x";
    // A path that runs through a regular file fails whatever the user's permissions, so this also
    // holds when the tests run as root.
    m_strTemp = m_strRoot + "/blocker/sub/";
    CCptDrawDoc* pDoc = Start();
    ASSERT_NE(pDoc, nullptr);
    CPreviewDialog dlg;
    dlg.m_pVideo = &m_video;
    EXPECT_EQ(dlg.SaveBefore(pDoc), 0);
    ASSERT_EQ(m_pApp->m_boxes.size(), 1u);
    const CString& strBox = m_pApp->m_boxes[0];
    // The message is 17 UTF-16 units long. A change to its text means changing the 17 in the
    // checks below too.
    EXPECT_EQ(strBox.Left(17), CString(u"テンポラリへの保存に失敗しました。"));
    // The engine's lines follow after one empty line.
    if (strBox.GetLength() > 17) {
        EXPECT_EQ(strBox.Mid(17, 2), CString(u"\n\n"));
    }
    EXPECT_EQ(m_pApp->m_types[0], UINT(MB_OK | MB_ICONERROR));
    // Not even the reset calls are made, so the save has to come before the first call to the
    // engine.
    EXPECT_TRUE(m_video.m_calls.empty());
}

TEST_F(PreviewDialogs, TheButtonsFollowTheNextTheOutputAreaAndTheOutStage)
{
    // Each row gives the three stage states, whether the out stage can play, and the buttons
    // expected. With statusOAWait and statusOutSet, bCanPlay decides TAKE: false gives 1 | 8 = 9,
    // true gives 1 | 2 | 8 = 11.
    const struct {
        int nNext, nOA, nOut;
        bool bCanPlay;
        unsigned nEnabled;
    } cases[] = {
        {statusLoading, statusOAEffSet, statusOutSet, true, 0},
        {statusLoaded, statusOATake, statusOutSet, true, 0},
        {statusEmpty, statusOAEffSet, statusOutClear, false, kPvTake | kPvClear},
        {statusEmpty, statusOATake, statusOutClear, false, kPvTop | kPvTake | kPvClear},
        {statusEmpty, statusOAAction, statusOutClear, false, kPvTop | kPvStop | kPvClear},
        {statusEmpty, statusOAError, statusOutClear, false, kPvTop | kPvClear},
        {statusEmpty, statusOACancel, statusOutClear, false, kPvTop | kPvClear},
        {statusEmpty, statusOASet, statusOutSet, true, 0},
        {statusEmpty, statusOAWait, statusOutClear, true, 0},
        {statusEmpty, statusOAWait, statusOutSet, false, kPvTop | kPvClear},
        {statusEmpty, statusOAWait, statusOutSet, true, kPvTop | kPvTake | kPvClear},
        {statusEmpty, statusOAWait, statusOutTake, false, kPvTop | kPvTake | kPvClear},
        {statusEmpty, statusOAWait, statusOutEnd, false, kPvTop | kPvClear},
        {statusEmpty, statusOAWait, statusOutError, false, kPvTake | kPvClear},
        {statusEmpty, statusOAWait, statusOutCancel, false, kPvTake | kPvClear},
        {statusEmpty, statusOAWait, statusOutPlay, true, 0},
    };
    Start();
    CPreviewTakeDialog dlg;
    Make(dlg);
    // Made with every button off and the state timer at 20 ms.
    EXPECT_EQ(Enabled(dlg), 0u);
    EXPECT_EQ(dlg.TimerInterval(), 20);
    int nRow = 0;
    // One dialog serves all rows, so a tick must also switch off what the row before switched on:
    // from statusOATake to statusOAAction, TAKE goes off and STOP comes on.
    for (const auto& c : cases) {
        SCOPED_TRACE(nRow++);
        m_video.m_nNext = c.nNext;
        m_video.m_nOA = c.nOA;
        m_video.m_nOut = c.nOut;
        m_video.m_bOutCanPlay = c.bCanPlay;
        m_video.Clear();
        dlg.OnTimer(200);
        EXPECT_EQ(Enabled(dlg), c.nEnabled);
        // A cleared out stage under a waiting output area is set.
        const bool bOutSet = c.nNext == statusEmpty && c.nOA == statusOAWait && c.nOut == statusOutClear;
        // Ticking is otherwise passive. The other rows with statusOutClear have a busy or failed
        // output area and must not trigger OAOutSet.
        EXPECT_EQ(m_video.Actions(), bOutSet ? Calls{"OAOutSet"} : Calls{});
    }
    // The short first interval of 20 ms has given way to 100 ms once ticks have run.
    EXPECT_EQ(dlg.TimerInterval(), 100);
}

TEST_F(PreviewDialogs, EachButtonAndTheSpaceKeyDriveTheEngine)
{
    Start();
    CPreviewTakeDialog dlg;
    Make(dlg);
    const struct {
        UINT nID;
        int nOA, nOut;
        Calls calls;
    } cases[] = {
        {IDC_PREVIEW_TOP, statusOATake, statusOutClear, {"OATake 2", "OACancelReset", "OutClear", "OAEffectSet"}},
        {IDC_PREVIEW_TAKE, statusOAEffSet, statusOutSet, {"OutPlay", "OAPlay 0"}},
        {IDC_PREVIEW_TAKE, statusOATake, statusOutTake, {"OATake 1"}},
        {IDC_PREVIEW_STOP, statusOAAction, statusOutClear, {"OATake 1"}},
        {IDC_PREVIEW_CLEAR, statusOAAction, statusOutClear, {"OATake 2", "OACancelReset", "OutClear", "OAImageClear"}},
    };
    // No tick runs between the rows, so OnCommand has to go by the engine's present states: TAKE
    // starts playing in one row and sends "OATake 1" in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        m_video.m_nOA = c.nOA;
        m_video.m_nOut = c.nOut;
        m_video.Clear();
        dlg.OnCommand(c.nID);
        EXPECT_EQ(m_video.Actions(), c.calls);
    }

    // Space and Enter: STOP when only it is on, nothing when none is, and
    // the key never reaches the focused button.
    m_video.m_nOA = statusOAAction;
    // The keys go by the enabled buttons, which change only with a tick.
    dlg.OnTimer(200);
    ASSERT_EQ(Enabled(dlg), kPvTop | kPvStop | kPvClear);
    for (int nKey : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        m_video.Clear();
        // CLEAR is enabled and receives the key, yet the engine must get STOP's single call and
        // not CLEAR's four.
        Press(dlg.Item(IDC_PREVIEW_CLEAR), nKey);
        EXPECT_EQ(m_video.Actions(), Calls{"OATake 1"});
    }
    m_video.m_nNext = statusLoading;
    dlg.OnTimer(200);
    ASSERT_EQ(Enabled(dlg), 0u);
    m_video.Clear();
    Press(&dlg, Qt::Key_Space);
    Press(dlg.Item(IDC_PREVIEW_TOP), Qt::Key_Return);
    EXPECT_EQ(m_video.Actions(), Calls{});
}

TEST_F(PreviewDialogs, ThePreviewKeepsTheVideoSixteenByNineAboveOneButtonRow)
{
    Start();
    CPreviewDialog dlg;
    dlg.m_pVideoWnd = &m_video.m_window;
    Make(dlg);
    // Qt holds back resize events for a hidden widget, so the layout would not follow the resizes
    // below.
    dlg.show();
    const int mx = g_nMarginX, my = g_nMarginY;
    const int Bh = dlg.Item(IDC_PREVIEW_TOP)->height();
    for (QSize asked : {QSize(800, 300), QSize(641, 900), QSize(1000, 1000)}) {
        SCOPED_TRACE(asked.width());
        dlg.resize(asked);
        QApplication::processEvents();
        const int Cw = dlg.width(), Ch = dlg.height();
        // The width decides and the asked height is dropped. Multiplying before dividing matters
        // in integers: a picture 641 wide is 5769 / 16 = 360 high, while 9 / 16 alone would be 0.
        EXPECT_EQ(Ch, (Cw - 4 * mx) * 9 / 16 + Bh + 5 * my);
        const QRect video = m_video.m_window.geometry();
        EXPECT_EQ(video, QRect(2 * mx, 2 * my, Cw - 4 * mx, (Cw - 4 * mx) * 9 / 16));
        int x = 2 * mx;
        for (UINT nID = IDC_PREVIEW_TOP; nID <= IDC_PREVIEW_CLEAR; ++nID) {
            // QRect::bottom() is the last row inside the picture, hence the + 1. The gap down to
            // the buttons is the horizontal margin mx.
            EXPECT_EQ(dlg.Item(nID)->pos(), QPoint(x, video.bottom() + 1 + mx));
            x += dlg.Item(nID)->width() + mx;
        }
        // The engine is given the picture's size, not its place in the dialog: right equals the
        // width although the window starts at 2 * mx.
        EXPECT_EQ(m_video.m_rcWindow.right, video.width());
        EXPECT_EQ(m_video.m_rcWindow.bottom, video.height());
    }
    // A drag of the height alone sets the width from it.
    const int nHeight = dlg.height();
    dlg.resize(dlg.width(), nHeight + 90);
    QApplication::processEvents();
    EXPECT_EQ(dlg.width(), CPreviewDialog::ClientWidthForHeight(nHeight + 90, Bh));
    // The height is worked back from the new width, since integer rounding need not return exactly
    // nHeight + 90.
    EXPECT_EQ(dlg.height(), CPreviewDialog::ClientHeightForWidth(dlg.width(), Bh));

    // Closing clears the output and hands the window back hidden.
    EXPECT_EQ(m_video.m_window.parentWidget(), &dlg);
    m_video.Clear();
    dlg.OnCommand(IDCANCEL);
    EXPECT_EQ(m_video.Actions(), (Calls{"NextCancel", "NextClear", "OATake 2", "OAImageClear", "OAClear", "OutClear"}));
    // The window is a member of m_video, and a Qt parent deletes its children, so the dialog must
    // let go of it before it is destroyed.
    EXPECT_EQ(m_video.m_window.parentWidget(), nullptr);
    EXPECT_FALSE(m_video.m_window.isVisible());
}

TEST_F(PreviewDialogs, TheTakePanelIsOneFixedRow)
{
    Start();
    CPreviewTakeDialog dlg;
    Make(dlg);
    const int mx = g_nMarginX, my = g_nMarginY;
    int x = 2 * mx, cx = 0;
    for (UINT nID = IDC_PREVIEW_TOP; nID <= IDC_PREVIEW_CLEAR; ++nID) {
        EXPECT_EQ(dlg.Item(nID)->pos(), QPoint(x, 2 * my));
        x += dlg.Item(nID)->width() + mx;
        cx += dlg.Item(nID)->width();
    }
    // Eight margins: two on the left, three between the four buttons and three left over on the
    // right.
    EXPECT_EQ(dlg.width(), cx + 8 * mx);
    // Nothing was cleared after Make, so this is all that creating the panel asks of the engine.
    EXPECT_EQ(m_video.Actions(), Calls{"OAImageClear"});
}

}  // namespace
