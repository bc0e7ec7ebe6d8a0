// The two programme selection windows over the real engine and a program
// folder made by each test, offscreen on a fixed day (Monday 9 March
// 2026): opening as the engine drives it, the layout, the close box and
// what survives a reopening, the result path probed on disk, the line and
// server boxes, the line-choice dialog, the button states and the keys,
// driven with real mouse, key and input-method events.

#include "programme/windows/FileSelectAbc.h"
#include "programme/windows/FileSelectTx.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWGuideCtrl2.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/windows/QvsSelectWindowFactory.h"
#include "system/tests/VyrTestClock.h"

namespace {

// Main and Sub on the first server, Third on the second (the sixth field).
std::string ServerEnv()
{
    // All three folder lines have 0 as their sixth field, and the server test counts three
    // locations on the first server and none on the second. The text is built at run time because
    // its last line carries the name of the machine the test runs on.
    return "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\SC1\\,0,t0,0\r\n"
           "SETQVSFOLDER=D:\\QVS2\\,Sub,D:\\SC2\\,1,t1,0\r\n"
           "SETQVSFOLDER=D:\\QVS3\\,Third,D:\\SC3\\,2,t2,0\r\n"
           "SETQVSINITIALFOLDER=d:\\qvs2\\\r\n"
           "SETQVSLOGFOLDER=D:\\LOG\r\n"
           "SETHARDINFORMATION=7F.00.00.01,,"
        + KwGetComputerName().ToUtf8() + "\r\n";
}

// Gives the start of a day in local time. tm counts years from 1900 and months from 0, so 24
// December 2025 goes in as 125, 11, 24; the hour, minute and second stay 0 from the braces.
int64_t LocalMidnight(int y, int m, int d)
{
    tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = m - 1;
    parts.tm_mday = d;
    // -1 lets mktime work out whether daylight saving applies on that day; a fixed 0 would move
    // the result by an hour in zones where it does.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts));
}

void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

// Lets the posted messages (the guide bar's) arrive.
void Settle()
{
    // One pass may not be enough, since a handler run in one pass can post a further message. Five
    // passes bound the wait, and none of them blocks when the queue is empty.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Each test writes its settings files, builds an engine with Make and runs the window through
// Open. The window belongs to the engine and outlives its dialog, so Window can read what it kept
// after Open returns.
class ProgrammeSelectWindowTest : public qvstest::CEngineFolder {
protected:
    // Qt needs its application object before the first widget is constructed, so it is provided
    // once ahead of all tests in the suite.
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CEngineFolder::SetUp();
        m_clock.Set(2026, 3, 9, 10, 30, 0, 0);
        // The environment file has to be on disk before a test calls Make, which initialises the
        // engine. Tests that need captions write SKIN.INI before Make for the same reason.
        Write("CptSystem.Env", ServerEnv());
        QvsInstallSelectWindowFactory();
    }

    // An engine of the variant with the settings lines of "CommonSet" and
    // "QvsPrgMent"; schedule registration (edit mode) unless told.
    std::unique_ptr<CQvsScSelectInit> Make(int nVariant, const std::string& strCommon = "",
                                           const std::string& strPrgMent = "", int nMode = 1)
    {
        // strCommon lands inside [CommonSet] right before the next section header, so it must be
        // empty or whole lines ending in \r\n. An unfinished line would swallow the [QvsPrgMent]
        // header and the settings below it.
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) + "\r\n" +
                                      strCommon + "[QvsPrgMent]\r\n" + strPrgMent);
        auto p = std::make_unique<CQvsScSelectInit>();
        p->Initialize(u"TestLog");
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. On failure the first captured message box text is added to the report.
        EXPECT_EQ(p->IsInitFailed(), 0) << (m_boxes.m_texts.empty() ? std::string() : m_boxes.m_texts[0].ToUtf8());
        p->SetMode(nMode);
        return p;
    }

    // Opens the engine's window with the steps run once it shows; a window
    // the steps left open is closed with its close box.
    static CString Open(CQvsScSelectInit& engine, const std::function<void(CProgrammeSelectWindow&)>& fnSteps)
    {
        const int nVariant = engine.GetProgManagementFlag();
        // ScSelectOpen blocks in the dialog's own event loop, so the steps are queued first and
        // the zero timer fires inside that loop. The engine can be captured by reference because
        // the caller is still waiting in Open at that time.
        QTimer::singleShot(0, [&engine, nVariant, fnSteps] {
            auto* pWindow = dynamic_cast<CProgrammeSelectWindow*>(engine.GetOpenWindow(nVariant));
            // A fatal failure here leaves only this lambda, not the test.
            ASSERT_NE(pWindow, nullptr);
            Settle();
            fnSteps(*pWindow);
            // Reached even when an ASSERT inside the steps fails, since that returns only from
            // fnSteps. Without the close the modal loop would go on and ScSelectOpen would not
            // return. Steps that already ended the dialog are left alone.
            if (pWindow->IsModalRunning()) pWindow->window()->close();
        });
        return engine.ScSelectOpen();
    }
    // Gives null when the engine has no window for its variant or the window is of another type,
    // so a caller uses it after at least one Open.
    static CProgrammeSelectWindow* Window(CQvsScSelectInit& engine)
    {
        return dynamic_cast<CProgrammeSelectWindow*>(engine.GetOpenWindow(engine.GetProgManagementFlag()));
    }
    static void Activate(CProgrammeSelectWindow& w)
    {
        // Qt reports a focus widget only for an active window, so tests that press keys or check
        // the focus call this first. The ASSERT ends only this helper; the calling steps carry on
        // after a failure.
        w.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
    }

    // Holds the date and time SetUp gives it, so the day the window opens on does not depend on
    // when the test runs.
    CVyrTestClock m_clock;
    CKwQtMessagePump m_pump;   // the program's delivery of posted messages
};

} // namespace

TEST_F(ProgrammeSelectWindowTest, OpeningTxNamesTheWindowAndGuidesByMode)
{
    const struct { const char* what; int nMode; const char16_t* guide; } cases[] = {
        {"edit mode", 1, u"番組を選択して下さい"},
        {"browse mode", 0, u"閲覧のみできます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(4, "", "", c.nMode);
        // The result is checked after Open returns. The steps leave the window open, so Open
        // closes it and the engine hands back an empty string.
        const CString strResult = Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), "プレイリスト選択(番組管理:4)");
            // The engine's default number lists no location: the first one.
            EXPECT_EQ(w.m_select.LocationName, u"Main");
            EXPECT_EQ(w.m_select.LocationPath, u"D:\\SC1\\");
            EXPECT_EQ(w.m_pGenreCombo->GetItemCount(), 3);
            EXPECT_EQ(w.m_pGenreCombo->GetText(), u"Main");
            EXPECT_EQ(pEngine->GetCurrentLocation(), 0);
            ASSERT_NE(w.m_pGuide, nullptr);
            EXPECT_EQ(w.m_pGuide->m_strGuide, c.guide);
        });
        // The close box cancels.
        EXPECT_TRUE(strResult.IsEmpty());
    }
}

// Three caption words are replaced in SKIN.INI, and the test follows each into the places that use
// it: the window title, the guide lines, the genre label and the static button.
TEST_F(ProgrammeSelectWindowTest, GuideTextsTakeTheSiteCaptions)
{
    WriteIni("SKIN.INI", "[WORD]\r\nGenre=分類\r\nstatic=定番\r\nプレイリスト=番組表\r\n");
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "番組表選択(番組管理:4)");
        // The stored guide entries are compared raw, with their leading "0,"; the texts other
        // tests read from m_strGuide come without it.
        EXPECT_EQ(w.m_pGuide->m_mapGuide[2], u"0,日付/定番を選択して下さい");
        EXPECT_EQ(w.m_pGuide->m_mapGuide[4], u"0,分類を選択して下さい");
        EXPECT_EQ(w.m_staticGenre.GetWindowText(), u"分類");
        EXPECT_EQ(w.m_btnStaticToggle.m_strText, u" 定番");
    });
}

TEST_F(ProgrammeSelectWindowTest, LayoutFollowsTheSizeAndStopsAtTheMinimum)
{
    // All eight lines are set in use and the line boxes are switched on, so each of the eight has
    // a place in the layout.
    auto pEngine = Make(4, "OpenSelectSystem=1\r\n", "UsedFlag=1,1,1,1,1,1,1,1\r\n");
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        // Worked for 1050 by 768: the open button is at 902, 683, the programme list is 680 by
        // 610, and the guide bar starts at 739. The line boxes start at x 130 whatever the width;
        // the last ends at 770, left of the button.
        const struct { int cx, cy; } sizes[] = {{1050, 768}, {1280, 1024}};
        for (const auto& s : sizes) {
            SCOPED_TRACE(s.cx);
            w.window()->resize(s.cx, s.cy);
            QApplication::processEvents();
            // Fatal, because the rectangles below are computed from the requested size and would
            // mean nothing if the window had not taken it.
            ASSERT_EQ(w.width(), s.cx);
            ASSERT_EQ(w.height(), s.cy);
            EXPECT_EQ(w.m_btnOpen.geometry(), QRect(s.cx - 148, s.cy - 85, 138, 52));
            for (int i = 0; i < 8; ++i) EXPECT_EQ(w.m_lineBoxes[i].geometry(), QRect(130 + 80 * i, s.cy - 71, 80, 25));
            EXPECT_EQ(w.m_pProgramList->geometry(), QRect(5, 68, s.cx - 370, s.cy - 158));
            EXPECT_EQ(w.m_pGuide->geometry(), QRect(0, s.cy - 29, s.cx, 29));
        }
        // Smaller than the minimum in both directions. The check is "at least", so a window that
        // settles somewhat above 1024 by 768 also passes.
        w.window()->resize(800, 600);
        QApplication::processEvents();
        EXPECT_GE(w.width(), 1024);
        EXPECT_GE(w.height(), 768);
    });
}

// The same window object is opened twice. The first opening changes its state by hand, and the
// second has to show that state instead of the site's setting and the clock's day.
TEST_F(ProgrammeSelectWindowTest, CloseBoxKeepsTheFirstRowAndStateSurvivesReopening)
{
    auto pEngine = Make(4, "StaticProgramFlag=1\r\n");
    // A day far from the clock's 9 March 2026, so a reopening that fell back to today would be
    // noticed.
    const int64_t tTyped = LocalMidnight(2025, 12, 24);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        EXPECT_EQ(w.m_nStaticMode, 1);   // from the site's setting on the first opening
        // More rows than the list can show at once; with a list that fits, the largest first row
        // would be 0 and row 7 could not be set.
        for (int i = 0; i < 40; ++i) w.m_pProgramList->AddItem(-1, u"");
        w.SetProgramListTopRow(7);
        EXPECT_EQ(w.GetProgramListTopRow(), 7);
        w.SetProgramListTopRow(1000);     // limited to the list's largest first row
        // The exact limit depends on how many rows fit, so only its bounds are checked: above 7,
        // so that row 7 is a reachable position, and below the 40 rows.
        const int nLast = w.GetProgramListTopRow();
        EXPECT_GT(nLast, 7);
        EXPECT_LT(nLast, 40);
        w.SetProgramListTopRow(7);
        w.m_nStaticMode = 0;
        w.m_nShowEnded = 1;
        w.m_tCurrent = tTyped;
    });
    CProgrammeSelectWindow* pWindow = Window(*pEngine);
    // The first row is copied into the window on closing, because the list it comes from is gone
    // afterwards. Code that runs after Open must not use the list pointer.
    EXPECT_EQ(pWindow->m_nSavedTopRow, 7);
    EXPECT_EQ(pWindow->m_pProgramList, nullptr);   // the made controls went with the dialog
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        // The setting file still says 1, so a 0 here shows that the setting is not applied again
        // on a later opening.
        EXPECT_EQ(w.m_nStaticMode, 0);
        EXPECT_FALSE(w.m_btnStaticToggle.m_bChecked);
        EXPECT_TRUE(w.m_btnShowEnded.m_bChecked);
        EXPECT_EQ(w.m_tCurrent, tTyped);
        EXPECT_EQ(w.m_editYear.GetWindowText(), u"2025");
        // The second label is the month after the first and crosses the year end: December 2025 is
        // followed by January 2026. A one-digit month is padded with a space.
        EXPECT_EQ(w.m_staticMonth1.GetWindowText(), u"2025年12月");
        EXPECT_EQ(w.m_staticMonth2.GetWindowText(), u"2026年 1月");
        // The list is empty in this opening, so row 7 is out of its range.
        EXPECT_EQ(w.GetProgramListTopRow(), 0);
    });
}

namespace {

// A Tx window whose programme list holds P00..P39, as the list code fills
// it, and that counts the list's click notices.
class CListedTx : public CFileSelectTx {
public:
    using CFileSelectTx::CFileSelectTx;
    // Emptying the list first keeps it at 40 rows however often the window asks for a refill. The
    // name goes into column 1, the column OnProgramListClick reads back.
    int SetProgramInfo(const CString&) override
    {
        m_pProgramList->DeleteAllItems();
        for (int i = 0; i < 40; ++i) {
            CString str;
            str.Format(u"P%02d", i);
            m_pProgramList->AddItem(-1, u"");
            m_pProgramList->SetItemText(i, 1, str);
        }
        return 1;
    }
    // Replaces the base handler without calling it, so the only effects are the count and the
    // chosen name. That name is what the reopening uses to find the row again.
    void OnProgramListClick(WPARAM, LPARAM) override
    {
        ++m_nClicks;
        m_select.Program = m_pProgramList->GetItemText(m_pProgramList->GetSelectedItem(), 1);
    }
    void OnBnClickedChkStatic() override
    {
        // Counts, then runs the real handler, so the static button still behaves as in the plain
        // window.
        ++m_nStaticToggles;
        CFileSelectTx::OnBnClickedChkStatic();
    }
    int m_nClicks = 0, m_nStaticToggles = 0;
};

// Puts the library's own maker of a template back when the test ends.
class CMakerSwap {
public:
    // The old maker is fetched in the initialiser list, before the body registers the new one; the
    // other way round the new maker would be saved and later "restored".
    CMakerSwap(int nTemplate, QVSSELECTWINDOWMAKER fnMaker)
        : m_nTemplate(nTemplate), m_fnOld(QvsGetSelectWindowMaker(nTemplate))
    {
        QvsRegisterSelectWindowMaker(nTemplate, std::move(fnMaker));
    }
    ~CMakerSwap() { QvsRegisterSelectWindowMaker(m_nTemplate, m_fnOld); }

private:
    int m_nTemplate;
    QVSSELECTWINDOWMAKER m_fnOld;
};

} // namespace

// Follows one programme through two openings: a key press picks P12, the close keeps the name and
// the first row, and the second opening finds the row by name. The counters run on across both, as
// it is one window object.
TEST_F(ProgrammeSelectWindowTest, ReopeningRestoresTheProgrammeAndTheFirstRow)
{
    // Declared before the engine, so it is destroyed after it and the own maker comes back only
    // once the engine is gone. It must also stand before Open, which is when the engine asks for a
    // window.
    CMakerSwap swap(IDD_QVS_FILESELECT_TX, [](CQvsScSelectInit* p) -> IQvsSelectWindow* { return new CListedTx(p); });
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        auto& listed = dynamic_cast<CListedTx&>(w);
        EXPECT_EQ(listed.m_nClicks, 0);   // no programme chosen yet
        // The Up and Down keys in the list run the click handler.
        w.m_pProgramList->SetSelect(11, true);
        // The order matters: row 11 is selected, the window made active and the list focused, and
        // then one Down moves to row 12, which holds P12.
        Activate(w);
        w.m_pProgramList->setFocus();
        QTest::keyClick(w.m_pProgramList, Qt::Key_Down);
        EXPECT_EQ(listed.m_nClicks, 1);
        EXPECT_EQ(w.m_select.Program, u"P12");
        // Filled in so that its being empty after the reopening shows a reset and not a value that
        // was never set.
        w.m_select.BroadCast = u"20260309";
        w.SetProgramListTopRow(9);
        // A calendar's request for a guide line reaches the guide bar.
        SendMessage(w.GetSafeHwnd(), CProgrammeSelectWindow::WM_GUIDE_REQUEST, 3, 0);
        // The guide bar gets its line as a posted message, so the text is not there yet when
        // SendMessage returns.
        Settle();
        EXPECT_EQ(w.m_pGuide->m_strGuide, u"開くボタンで、スケジュールを確認できます");
    });
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        auto& listed = dynamic_cast<CListedTx&>(w);
        EXPECT_EQ(w.GetProgramListTopRow(), 9);
        EXPECT_EQ(w.m_pProgramList->GetSelectedItem(), 12);
        // The first call came from the Down key; the second comes from the reopening, which runs
        // the click handler for the restored row.
        EXPECT_EQ(listed.m_nClicks, 2);
        EXPECT_EQ(listed.m_nStaticToggles, 1);
        EXPECT_TRUE(w.m_select.BroadCast.IsEmpty());
        // With a programme row selected, its buttons are on.
        EXPECT_TRUE(w.m_btnProgEdit.isEnabled());
    });
}

TEST_F(ProgrammeSelectWindowTest, SelectPathFromLineBoxesOrTheDisk)
{
    // P1 has two line folders, T1A empty and T2B with a playlist; P2 has only T2B; P3 is not on
    // the disk at all. The probing cases below depend on exactly this.
    std::filesystem::create_directories(LocalD("SC1/P1/20260309.T1A"));
    WriteD("SC1/P1/20260309.T2B/Event.QVS", "x");
    std::filesystem::create_directories(LocalD("SC1/P2/20260309.T2B"));
    const CString kBase = u"D:\\SC1\\P1\\20260309";
    // Boxes 0 to 3 stand for the A lines and 4 to 7 for the B lines, so {1, 6} is T2A with T3B and
    // the B one wins. With OpenSelectSystem 0 the Tx window looks on the disk instead, and when it
    // finds no line folder the path ends without a backslash.
    const struct { const char* what; int nVariant; int nOpenSelectSystem; const char16_t* program;
                   std::vector<int> checked; CString expected; } cases[] = {
        {"Abc without a box", 5, 0, u"P1", {}, kBase + u"\\"},
        {"Abc T3A, never probed", 5, 0, u"P1", {2}, kBase + u".T3A\\"},
        {"Tx boxes: B over A", 4, 1, u"P1", {1, 6}, kBase + u".T3B\\"},
        {"Tx boxes: A alone", 4, 2, u"P1", {1}, kBase + u".T2A\\"},
        {"Tx probing: the one line folder", 4, 0, u"P2", {}, u"D:\\SC1\\P2\\20260309.T2B\\"},
        {"Tx probing: the folder holding the playlist", 4, 0, u"P1", {}, kBase + u".T2B\\"},
        {"Tx probing: no line folder", 4, 0, u"P3", {}, u"D:\\SC1\\P3\\20260309"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(c.nVariant, "OpenSelectSystem=" + std::to_string(c.nOpenSelectSystem) + "\r\n");
        // The window is made directly and not opened, since GetSelectPath needs only the selection
        // and the boxes. The pointer owns it and is declared after the engine, so the window goes
        // first while its engine still exists.
        std::unique_ptr<IQvsSelectWindow> pWindow(
            QvsGetSelectWindowMaker(c.nVariant == 4 ? IDD_QVS_FILESELECT_TX : IDD_QVS_FILESELECT_ABC)(pEngine.get()));
        auto& w = dynamic_cast<CProgrammeSelectWindow&>(*pWindow);
        w.m_select.LocationPath = u"D:\\SC1\\";
        w.m_select.Program = c.program;
        w.m_select.BroadCast = u"20260309";
        // Set directly: the B-over-A rule needs two checked boxes.
        for (int i : c.checked) w.m_lineBoxes[i].m_bChecked = true;
        EXPECT_EQ(w.GetSelectPath(), c.expected);
    }
}

TEST_F(ProgrammeSelectWindowTest, LineBoxesFollowTheConfiguredLines)
{
    WriteIni("SKIN.INI", "[WORD]\r\nT1A=本線\r\nT1B=副線\r\nT2A=第二\r\n");
    {
        SCOPED_TRACE("Tx with T1A and T1B in use");
        // In this window the flags run in pairs, the A line and then the B line of one number. The
        // first two flags therefore show boxes 0 and 4, with the other boxes hidden.
        auto pEngine = Make(4, "OpenSelectSystem=1\r\n", "UsedFlag=1,1,0,0,0,0,0,0\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            std::vector<int> shown;
            for (int i = 0; i < 8; ++i)
                if (w.m_lineBoxes[i].isVisible()) shown.push_back(i);
            EXPECT_EQ(shown, (std::vector<int>{0, 4}));
            EXPECT_EQ(w.m_lineBoxes[0].m_strText, u" 本線");
            EXPECT_EQ(w.m_lineBoxes[4].m_strText, u" 副線");
        });
    }
    {
        SCOPED_TRACE("Abc with three lines: labels by list position");
        // Here the lines in use fill the boxes from the left. The third flag belongs to T2A, so
        // box 2 carries that caption, while boxes 3 to 7 stay hidden.
        auto pEngine = Make(5, "", "UsedFlag=1,1,1,0,0,0,0,0\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            EXPECT_TRUE(w.m_lineBoxes[0].isVisible());
            EXPECT_TRUE(w.m_lineBoxes[1].isVisible());
            EXPECT_TRUE(w.m_lineBoxes[2].isVisible());
            EXPECT_FALSE(w.m_lineBoxes[3].isVisible());
            EXPECT_EQ(w.m_lineBoxes[0].m_strText, u" 本線");
            EXPECT_EQ(w.m_lineBoxes[1].m_strText, u" 副線");
            EXPECT_EQ(w.m_lineBoxes[2].m_strText, u" 第二");
            for (int i = 4; i < 8; ++i) EXPECT_FALSE(w.m_lineBoxes[i].isVisible());
        });
    }
}

TEST_F(ProgrammeSelectWindowTest, ClickedLineBoxIsTheOnlyOneChecked)
{
    auto pEngine = Make(4, "OpenSelectSystem=1\r\n", "UsedFlag=1,1,1,1,1,1,1,1\r\n");
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        // Collects the numbers of all checked boxes, so one comparison proves both that the right
        // box is on and that no other is.
        const auto checked = [&] {
            std::vector<int> v;
            for (int i = 0; i < 8; ++i)
                if (w.IsLineBoxChecked(i)) v.push_back(i);
            return v;
        };
        // Schedule registration with nothing checked: the opening picks
        // the first available box.
        EXPECT_EQ(checked(), std::vector<int>{0});
        EXPECT_EQ(w.GetSelectSystem(), u".T1A");
        // A pick made by the window (as the default pick is) and a later
        // click leave one box checked.
        w.CheckLineBox(5);
        Click(w.m_lineBoxes[2]);
        EXPECT_EQ(checked(), std::vector<int>{2});
        EXPECT_EQ(w.GetSelectSystem(), u".T3A");
        // A second click on the checked box must not switch it off; the boxes behave as a radio
        // group, with no way back to none by clicking.
        Click(w.m_lineBoxes[2]);
        EXPECT_EQ(checked(), std::vector<int>{2});
        Click(w.m_lineBoxes[6]);
        EXPECT_EQ(checked(), std::vector<int>{6});
        EXPECT_EQ(w.GetSelectSystem(), u".T3B");
    });
    // The pick stays readable after the window closed.
    EXPECT_EQ(pEngine->ScSelectOpenSystem(), u".T3B");
}

TEST_F(ProgrammeSelectWindowTest, OpenSystemThroughTheEngine)
{
    {
        SCOPED_TRACE("variant 5: empty before the window exists, T1A after");
        auto pEngine = Make(5, "", "UsedFlag=1,1,1,1,0,0,0,0\r\n");
        EXPECT_EQ(pEngine->ScSelectOpenSystem(), u"");
        // No steps are needed: the opening itself makes the default pick, and Open then closes the
        // window.
        Open(*pEngine, [](CProgrammeSelectWindow&) {});
        EXPECT_EQ(pEngine->ScSelectOpenSystem(), u".T1A");
    }
    {
        SCOPED_TRACE("variant 4 with OpenSelectSystem 2: only 1 counts");
        auto pEngine = Make(4, "OpenSelectSystem=2\r\n", "UsedFlag=1,1,1,1,1,1,1,1\r\n");
        // Box 2 is picked, yet the engine answers with an empty suffix under setting 2. The path
        // built by the window still takes the box, which is why it ends in .T3A.
        Open(*pEngine, [](CProgrammeSelectWindow& w) { w.CheckLineBox(2); });
        EXPECT_EQ(pEngine->ScSelectOpenSystem(), u"");
        Window(*pEngine)->m_select.LocationPath = u"D:\\SC1\\";
        Window(*pEngine)->m_select.Program = u"P";
        Window(*pEngine)->m_select.BroadCast = u"B";
        EXPECT_EQ(Window(*pEngine)->GetSelectPath(), u"D:\\SC1\\P\\B.T3A\\");
    }
}

TEST_F(ProgrammeSelectWindowTest, ServerChoiceOffersThatServersLocations)
{
    auto pEngine = Make(5, "", "UsedFlag=1,1,0,0,0,0,0,0\r\n");
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        EXPECT_TRUE(w.m_btnServer1.m_bChecked);
        EXPECT_FALSE(w.m_btnServer2.m_bChecked);
        EXPECT_EQ(w.m_pGenreCombo->GetItemCount(), 3);
        // Emptied so that the guide text found after the click must have been set by the click.
        w.m_pGuide->m_strGuide.Empty();
        Click(w.m_btnServer2);
        Settle();
        EXPECT_FALSE(w.m_btnServer1.m_bChecked);
        EXPECT_TRUE(w.m_btnServer2.m_bChecked);
        // With no location on the second server, the name, the path and the engine's current
        // number are all reset, the last to -1. Leftovers from Main would let a path be built for
        // the wrong server.
        EXPECT_EQ(w.m_pGenreCombo->GetItemCount(), 0);
        EXPECT_TRUE(w.m_select.LocationName.IsEmpty());
        EXPECT_TRUE(w.m_select.LocationPath.IsEmpty());
        EXPECT_EQ(pEngine->GetCurrentLocation(), -1);
        EXPECT_EQ(w.m_pGuide->m_strGuide, u"番組を選択して下さい");
        // Back to the first server: its first location.
        Click(w.m_btnServer1);
        EXPECT_EQ(w.m_pGenreCombo->GetItemCount(), 3);
        EXPECT_EQ(w.m_select.LocationName, u"Main");
        EXPECT_EQ(w.m_select.LocationPath, u"D:\\SC1\\");
        EXPECT_EQ(pEngine->GetCurrentLocation(), 0);
    });
}

TEST_F(ProgrammeSelectWindowTest, SystemSelectNeedsAPickAndForgetsItWhenCleared)
{
    WriteIni("SKIN.INI", "[WORD]\r\nT1A=本線\r\n");
    auto pEngine = Make(5, "", "UsedFlag=1,1,1,1,0,0,0,0\r\n");
    // One opening makes the engine create the window, which then holds the dialog tested below.
    // The dialog is run directly through DoModal, without the window being open.
    Open(*pEngine, [](CProgrammeSelectWindow&) {});
    auto& abc = dynamic_cast<CFileSelectAbc&>(*Window(*pEngine));
    CSystemSelect& dlg = abc.m_systemSelect;
    int nRun = 0;
    // Queued before DoModal for the same reason as in Open: the call blocks, and the steps have to
    // run inside its loop.
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(dlg.m_lineBoxes[i].isVisible());
        for (int i = 4; i < 8; ++i) EXPECT_FALSE(dlg.m_lineBoxes[i].isVisible());
        EXPECT_EQ(dlg.m_lineBoxes[0].m_strText, u"本線");
        // OK without a pick shows one message and leaves the dialog running. Return and Escape do
        // not end it either, so the steps must finish with a click on OK or Cancel.
        Click(dlg.m_btnOk);
        EXPECT_EQ(m_boxes.m_texts, std::vector<CString>{u"系統が選択されていません"});
        EXPECT_TRUE(dlg.IsModalRunning());
        QTest::keyClick(&dlg, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_TRUE(dlg.IsModalRunning());
        Click(dlg.m_lineBoxes[2]);
        EXPECT_EQ(dlg.m_strSelectSuffix, u".T3A");
        Click(dlg.m_btnOk);
    });
    nRun = dlg.DoModal();
    EXPECT_EQ(nRun, IDOK);
    EXPECT_EQ(dlg.m_strSelectSuffix, u".T3A");
    pEngine->ScSelectOpenSystemClear();
    EXPECT_TRUE(dlg.m_strSelectSuffix.IsEmpty());
    EXPECT_TRUE(dlg.m_strSelectText.IsEmpty());
    // A line is picked before Cancel, so the empty suffix afterwards shows that cancelling drops
    // the pick. DoModal gives 0 in that case.
    QTimer::singleShot(0, [&] {
        Click(dlg.m_lineBoxes[1]);
        Click(dlg.m_btnCancel);
    });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_TRUE(dlg.m_strSelectSuffix.IsEmpty());
}

TEST_F(ProgrammeSelectWindowTest, ButtonStatesFollowModeAndSelection)
{
    constexpr int kProgAdd = 1019, kProgEdit = 1020, kProgNext = 1211, kProgCopy = 1036, kProgDel = 1021;
    constexpr int kDateAdd = 1022, kDateEdit = 1023, kDateNext = 1212, kDateDel = 1024;
    constexpr int kStAdd = 1025, kStEdit = 1026, kStNext = 1213, kStDel = 1027, kShowEnded = 1018;
    const std::set<int> kOne = {kProgAdd, kProgEdit, kProgNext, kProgCopy, kProgDel};
    // The set is taken by value, so kOne itself stays unchanged from row to row.
    const auto with = [&](std::set<int> s, std::initializer_list<int> more) {
        s.insert(more);
        return s;
    };
    // Each row gives the selected programme and static rows, the selected and marked days, and the
    // full set of buttons expected on. With judge mode 0 the selected days count; with 1 the
    // current day, 9 March, does. So selecting 9 with only 10 marked gives the add button, not the
    // edit buttons.
    const struct { const char* what; int nMode; int nRows; int nStatic; int nStaticRows; std::vector<int> days;
                   std::vector<int> marked; int nJudgeMode; std::set<int> enabled; } cases[] = {
        {"browse", 0, 1, 0, 0, {}, {}, 0, {}},
        {"edit, no programme", 1, 0, 0, 0, {}, {}, 0, {kProgAdd, kShowEnded}},
        {"two programmes", 1, 2, 0, 0, {9}, {9}, 0, {kProgAdd, kProgDel, kShowEnded}},
        {"one programme, no day", 1, 1, 0, 0, {}, {}, 0, with(kOne, {kDateAdd, kShowEnded})},
        {"one marked day", 1, 1, 0, 0, {9}, {9}, 0, with(kOne, {kDateEdit, kDateNext, kDateDel, kShowEnded})},
        {"one unmarked day", 1, 1, 0, 0, {10}, {9}, 0, with(kOne, {kDateAdd, kShowEnded})},
        {"two marked days", 1, 1, 0, 0, {9, 10}, {9, 10}, 0, with(kOne, {kDateDel, kShowEnded})},
        {"static mode, no static row", 1, 1, 1, 0, {}, {}, 0, with(kOne, {kStAdd, kDateAdd, kShowEnded})},
        {"static mode, one static row", 1, 1, 1, 1, {}, {}, 0,
         with(kOne, {kStAdd, kStEdit, kStNext, kStDel, kDateAdd, kShowEnded})},
        {"static mode, two static rows", 1, 1, 1, 2, {}, {}, 0, with(kOne, {kStAdd, kStDel, kDateAdd, kShowEnded})},
        {"mode 1, the current day marked", 1, 1, 0, 0, {}, {9}, 1,
         with(kOne, {kDateEdit, kDateNext, kDateDel, kShowEnded})},
        {"mode 1, the current day unmarked", 1, 1, 0, 0, {9}, {10}, 1, with(kOne, {kDateAdd, kShowEnded})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(4, "", "", c.nMode);
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            // Both lists get three rows in each case, so the outcome depends on how many are
            // selected and not on how many exist.
            for (int i = 0; i < 3; ++i) w.m_pProgramList->AddItem(-1, u"");
            for (int i = 0; i < c.nRows; ++i) w.m_pProgramList->SetSelect(i, true);
            for (int i = 0; i < 3; ++i) w.m_pStaticList->AddItem(-1, u"");
            for (int i = 0; i < c.nStaticRows; ++i) w.m_pStaticList->SetSelect(i, true);
            w.m_nStaticMode = c.nStatic;
            for (int d : c.marked) w.m_calendar1.m_markedDates.push_back(QvsDateKey(2026, 3, d));
            // The selection array starts at 0, so 9 March is element 8, while the marked dates are
            // held as date keys.
            for (int d : c.days) w.m_calendar1.m_selection.m_days[d - 1] = 1;
            w.m_nActiveCalendar = 1;
            // Called after all the state is in place, since the buttons are judged from what the
            // window holds at that time.
            w.JudgeButtonEnable(c.nJudgeMode);
            std::set<int> enabled;
            // Asks all fourteen buttons, so one that is wrongly on fails the comparison just as
            // one that is wrongly off does.
            for (int nID : {kProgAdd, kProgEdit, kProgNext, kProgCopy, kProgDel, kDateAdd, kDateEdit, kDateNext,
                            kDateDel, kStAdd, kStEdit, kStNext, kStDel, kShowEnded})
                if (w.GetDlgItem(nID)->isEnabled()) enabled.insert(nID);
            EXPECT_EQ(enabled, c.enabled);
        });
    }
    {
        SCOPED_TRACE("before initialisation nothing changes");
        auto pEngine = Make(4);
        // Made but not opened. In an opened window with no programme selected the edit button
        // would be off; here it keeps its enabled state.
        std::unique_ptr<IQvsSelectWindow> pWindow(QvsGetSelectWindowMaker(IDD_QVS_FILESELECT_TX)(pEngine.get()));
        auto& w = dynamic_cast<CProgrammeSelectWindow&>(*pWindow);
        w.JudgeButtonEnable(0);
        EXPECT_TRUE(w.m_btnProgEdit.isEnabled());
        EXPECT_EQ(w.m_btnProgEdit.m_nState, 0);
    }
}

TEST_F(ProgrammeSelectWindowTest, EscapeAndF5)
{
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        Activate(w);
        // Escape is tried from an edit field, the list and a button, since each may treat the key
        // in its own way. The casts give the three pointers one type for the braced list.
        for (QWidget* pTarget : {static_cast<QWidget*>(w.m_editYear.GetField()),
                                 static_cast<QWidget*>(w.m_pProgramList), static_cast<QWidget*>(&w.m_btnOpen)}) {
            QTest::keyClick(pTarget, Qt::Key_Escape);
            EXPECT_TRUE(w.IsModalRunning());
        }
        // Location numbers start at 0, so 2 is Third. F5 has to load its name and path from the
        // number and to clear the broadcast day set on the next line.
        w.m_select.LocationNo = 2;
        w.m_select.BroadCast = u"20260309";
        QTest::keyClick(w.m_pProgramList, Qt::Key_F5);
        EXPECT_EQ(m_log.Count(u"CFileSelectTx::PreTranslateMessage ** [ VK_F5 ] ** 押下しました"), 1);
        EXPECT_EQ(m_log.Count(u"CFileSelectTx::DataSet ジャンルは、[Third][D:\\SC3\\]を選択しています"), 1);
        EXPECT_EQ(w.m_select.LocationName, u"Third");
        EXPECT_TRUE(w.m_select.BroadCast.IsEmpty());
        EXPECT_TRUE(w.IsModalRunning());
    });
}

TEST_F(ProgrammeSelectWindowTest, EnterInTheDateEditsTakesAValidDate)
{
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        Activate(w);
        const int64_t tBefore = w.m_tCurrent;
        const struct { const char* what; const char16_t *y, *m, *d; } refused[] = {
            {"three-digit year", u"999", u"2", u"3"}, {"month 13", u"2024", u"13", u"3"},
            {"day 0", u"2024", u"2", u"0"},           {"empty year", u"", u"2", u"3"},
            {"1969", u"1969", u"2", u"3"},            {"3001", u"3001", u"2", u"3"},
        };
        // A refusal leaves everything as it was: the current day, the typed text and the focus.
        // The focus starts on the month, so a step forward to the day would be noticed.
        for (const auto& c : refused) {
            SCOPED_TRACE(c.what);
            w.m_editYear.SetWindowText(c.y);
            w.m_editMonth.SetWindowText(c.m);
            w.m_editDay.SetWindowText(c.d);
            w.m_editMonth.GetField()->setFocus();
            QTest::keyClick(w.m_editMonth.GetField(), Qt::Key_Return);
            EXPECT_EQ(w.m_tCurrent, tBefore);
            EXPECT_EQ(w.m_editYear.GetWindowText(), c.y);
            EXPECT_EQ(QApplication::focusWidget(), w.m_editMonth.GetField());
            EXPECT_TRUE(w.IsModalRunning());
        }
        // 30 February 2024 rolls over into 1 March; the focus walks on.
        w.m_editYear.SetWindowText(u" 2024 ");
        w.m_editMonth.SetWindowText(u"2");
        w.m_editDay.SetWindowText(u"30");
        // The mark and the selected programme are set before Enter, because the date buttons are
        // judged while Enter is handled and stay off without exactly one programme.
        w.m_calendar1.m_markedDates.push_back(u"20240301");
        w.m_pProgramList->AddItem(-1, u"P1");
        w.m_pProgramList->SetSelect(0, true);
        w.m_editYear.GetField()->setFocus();
        QTest::keyClick(w.m_editYear.GetField(), Qt::Key_Return);
        EXPECT_EQ(w.m_tCurrent, LocalMidnight(2024, 3, 1));
        EXPECT_EQ(w.m_editYear.GetWindowText(), u"2024");
        EXPECT_EQ(w.m_editMonth.GetWindowText(), u"3");
        EXPECT_EQ(w.m_editDay.GetWindowText(), u"1");
        EXPECT_EQ(w.m_staticMonth1.GetWindowText(), u"2024年 3月");
        EXPECT_EQ(w.m_staticMonth2.GetWindowText(), u"2024年 4月");
        EXPECT_EQ(w.m_select.BroadCast, u"20240301");
        // Element 0 is the 1st of the month, the day the typed 30 February became.
        EXPECT_EQ(w.m_calendar1.m_selection.m_days[0], 1);
        EXPECT_EQ(w.m_nActiveCalendar, 1);
        // 1 March holds a broadcast: its edit buttons, not its add button.
        EXPECT_TRUE(w.m_btnDateEdit.isEnabled());
        EXPECT_FALSE(w.m_btnDateAdd.isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w.m_editMonth.GetField());
        // Each Enter moves the focus one place on: year, month, day, then the first calendar. The
        // dialog stays open throughout.
        QTest::keyClick(w.m_editMonth.GetField(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.m_editDay.GetField());
        QTest::keyClick(w.m_editDay.GetField(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), &w.m_calendar1);
        EXPECT_TRUE(w.IsModalRunning());
    });
}

TEST_F(ProgrammeSelectWindowTest, PressWithTheGenreListOpenClosesIt)
{
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        w.m_pGenreCombo->ToggleList();
        ASSERT_TRUE(w.m_pGenreCombo->IsListOpen());
        // The press lands outside the combo, on a plain label, so it is the window that has to
        // notice it and close the list.
        Click(w.m_staticCalendar);
        EXPECT_FALSE(w.m_pGenreCombo->IsListOpen());
    });
}

TEST_F(ProgrammeSelectWindowTest, CompositionIntoTheSearchEditIsCaptured)
{
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        // The edit already holds one character, so the captured text must be that character
        // followed by the committed word, not the word alone.
        w.m_editSearch.SetWindowText(u"ﾃ");
        // A preedit event carries unfinished text, which raises the composing flag; the commit
        // event below ends the composition and lowers it.
        QInputMethodEvent preedit(QStringLiteral("にゅ"), {});
        QApplication::sendEvent(w.m_editSearch.GetField(), &preedit);
        EXPECT_EQ(w.m_nComposing, 1);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("ニュース"));
        QApplication::sendEvent(w.m_editSearch.GetField(), &commit);
        EXPECT_EQ(w.m_nComposing, 0);
        EXPECT_EQ(m_log.Count(u"strSetText1 [ﾃニュース]"), 1);
        // The edit then holds the expected text: the search takes it once
        // and the expectation is spent.
        EXPECT_EQ(m_log.Count(u"OnEnChangeEdtSearch >>>>> ﾃニュース"), 1);
        EXPECT_TRUE(w.m_strCheck_IME.IsEmpty());
    });
}

// Needs no engine or window, so it runs as a plain test. The parser only reads the numbers: 30
// February comes back as typed, and the number too large for an int is refused.
TEST(ProgrammeSelectEditDate, ParsesOnlyDatesTheWindowCanShow)
{
    const struct { const char16_t *y, *m, *d; bool ok; int year, month, day; } cases[] = {
        {u"2024", u"2", u"30", true, 2024, 2, 30},   // rolled over by the caller
        {u" 2024 ", u" 03 ", u"1 ", true, 2024, 3, 1},
        {u"2024", u"3x", u"1", true, 2024, 3, 1},    // leading digits count
        {u"20x4", u"3", u"1", false, 0, 0, 0},       // four characters, but the year reads 20
        {u"999", u"3", u"1", false, 0, 0, 0},
        {u"2024", u"x3", u"1", false, 0, 0, 0},
        {u"2024", u"3", u"", false, 0, 0, 0},
        {u"2024", u"99999999999", u"1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.y).ToUtf8() + "/" + CString(c.m).ToUtf8() + "/" + CString(c.d).ToUtf8());
        QVS_EDIT_DATE date{};
        const bool bOk = QvsParseEditDate(c.y, c.m, c.d, date);
        EXPECT_EQ(bOk, c.ok);
        // The numbers are compared only after a success, so the zeros in the refused rows are
        // never looked at.
        if (bOk) { EXPECT_EQ((std::vector<int>{date.nYear, date.nMonth, date.nDay}),
                           (std::vector<int>{c.year, c.month, c.day}));
        }
    }
}
