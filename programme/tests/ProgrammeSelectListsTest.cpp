// What the two programme selection windows list and how clicks select,
// over the real engine and a programme store made by each test, offscreen
// on a fixed day (Monday 9 March 2026): the genre combo, the default line
// box, the programme list with its end marks, line pictures and item-link
// cells, the static list and the calendars' date keys, the pop-up menus,
// the second tier, the old-format conversion and the name search, driven
// with real mouse, key and input-method events.

#include "programme/windows/FileSelectAbc.h"
#include "programme/windows/FileSelectTx.h"
#include "programme/windows/ProgrammeNameSearch.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/qt/QtMessagePump.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWGuideCtrl2.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/ItemCoopeRation.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "programme/tests/QvsWindowTestSupport.h"
#include "programme/windows/QvsSelectWindowFactory.h"
#include "system/tests/VyrTestClock.h"

namespace fs = std::filesystem;

using qvstest::CAnsweringBoxes;
using qvstest::CMenuWatch;
using qvstest::RowPoint;

namespace {

// Main and Sub on the first server, Third on the second.
std::string StoreEnv()
{
    // The last field of a folder line is the server. Main and Sub have 0 and Third has 1, so the
    // genre combo can offer the first two together. The machine's real computer name goes into the
    // hardware line, so the text names whichever host runs the tests.
    return "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\SC1\\,0,t0,0\r\n"
           "SETQVSFOLDER=D:\\QVS2\\,Sub,D:\\SC2\\,1,t1,0\r\n"
           "SETQVSFOLDER=D:\\QVS3\\,Third,D:\\SC3\\,2,t2,1\r\n"
           "SETQVSINITIALFOLDER=d:\\qvs2\\\r\n"
           "SETQVSLOGFOLDER=D:\\LOG\r\n"
           "SETHARDINFORMATION=7F.00.00.01,,"
        + KwGetComputerName().ToUtf8() + "\r\n";
}

using qvstest::Settle;

// Returns the texts of one column in row order, so a comparison with a literal vector checks the
// content, the number of rows and the sorting in one step.
std::vector<CString> Column(const CKWListCtrl& list, int nColumn)
{
    std::vector<CString> v;
    for (size_t r = 0; r < list.m_arrItem.size(); ++r) v.push_back(list.GetItemText(static_cast<int64_t>(r), nColumn));
    return v;
}


// Each test first puts its programmes and settings on disk, then builds an engine with Make, and
// does its checks in the callback it gives to Open. The window is modal, so nothing after Open can
// look at it any more.
class ProgrammeSelectListsTest : public qvstest::CEngineFolder {
protected:
    // Qt widgets need an application object and a process may have just one, so it is set up once
    // for the suite instead of for each test.
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CEngineFolder::SetUp();
        // The date decides which months the calendars show: March 2026 in the first and April in
        // the second. The date folders named 202603xx and the expected month title rely on it.
        m_clock.Set(2026, 3, 9, 10, 30, 0, 0);
        Write("CptSystem.Env", StoreEnv());
        QvsInstallSelectWindowFactory();
    }

    // An engine of the variant; schedule registration (edit mode) unless
    // told.
    std::unique_ptr<CQvsScSelectInit> Make(int nVariant, const std::string& strCommon = "",
                                           const std::string& strPrgMent = "", int nMode = 1)
    {
        // The settings are written before Initialize, and each call replaces the file, so a table
        // loop can give every case its own. strCommon falls into [CommonSet] and strPrgMent into
        // [QvsPrgMent]. Both must end their lines with \r\n; otherwise the section header after
        // strCommon would be glued to its last line.
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) + "\r\n" +
                                      strCommon + "[QvsPrgMent]\r\n" + strPrgMent);
        auto p = std::make_unique<CQvsScSelectInit>();
        p->Initialize(u"TestLog");
        // This has to be EXPECT: a fatal gtest assertion returns without a value, which does not
        // compile in a function that returns the engine.
        EXPECT_EQ(p->IsInitFailed(), 0);
        p->SetMode(nMode);
        return p;
    }
    // Runs fnSteps inside the modal window. The timer is queued before ScSelectOpen blocks, fires
    // in the window's event loop, finds the window through the engine, and closes it at the end so
    // that ScSelectOpen returns.
    static void Open(CQvsScSelectInit& engine, const std::function<void(CProgrammeSelectWindow&)>& fnSteps)
    {
        const int nVariant = engine.GetProgManagementFlag();
        QTimer::singleShot(0, [&engine, nVariant, fnSteps] {
            auto* pWindow = dynamic_cast<CProgrammeSelectWindow*>(engine.GetOpenWindow(nVariant));
            ASSERT_NE(pWindow, nullptr);
            Settle();
            fnSteps(*pWindow);
            // An ASSERT that fails in fnSteps returns from fnSteps alone, so this close still runs
            // and the test does not hang in the modal loop. The check covers steps that have
            // already ended the window.
            if (pWindow->IsModalRunning()) pWindow->window()->close();
        });
        engine.ScSelectOpen();
    }

    // A programme folder under "D:\SC1\" with its master lines ("" for a
    // folder without master) and the broadcast folders named.
    void Programme(const std::string& strName, const std::string& strMaster,
                   std::initializer_list<const char*> broadcasts = {})
    {
        // Existing directories are no error here, so a test may call this again for the same name
        // to replace the master or to add broadcasts.
        fs::create_directories(LocalD("SC1/" + strName));
        if (!strMaster.empty()) WriteD("SC1/" + strName + "/QVS.MST", strMaster);
        for (const char* psz : broadcasts) fs::create_directories(LocalD("SC1/" + strName + "/" + psz));
    }
    // The eight flags stand for T1A, T1B, T2A, T2B, T3A, T3B, T4A and T4B in that order.
    // "1,0,0,1,0,0,0,0" therefore means on for T1A and T2B. The default has T1A alone.
    static std::string Running(const std::string& strFlags = "1,0,0,0,0,0,0,0")
    {
        return "SetProgramVisible=1\r\nProgSystemFlag=" + strFlags + "\r\n";
    }
    // The skin pictures, each of its own colour.
    void WriteSkins()
    {
        // The counter runs from 0 to 15 over line and part, which gives 16 different colours. T2B
        // with part 02 is number 7, so its colour is (110, 130, 90). The tests expect part 01 for
        // a line that is on and 02 for one that is off.
        int n = 0;
        for (const char* pszLine : {"T1A", "T1B", "T2A", "T2B", "T3A", "T3B", "T4A", "T4B"})
            for (const char* pszPart : {"01", "02"}) {
                const std::string strName = std::string("系統表示_") + pszLine + "_" + pszPart + ".png";
                m_colours[strName] = qRgb(40 + 10 * n, 200 - 10 * n, 90);
                ++n;
            }
        m_colours["終了番組_01.png"] = qRgb(250, 10, 10);
        fs::create_directories(m_strProgram + "Skin/Btn");
        for (const auto& [strName, rgb] : m_colours) {
            const QRgb c = rgb;
            // Every pixel has the same colour, so a picture can still be recognised by its centre
            // after it has been scaled to the cell.
            qvstest::WritePng(m_strProgram + "Skin/Btn/" + strName, 28, 20, [c](int, int) { return c; });
        }
    }
    // The skin picture a cell shows ("" for none).
    std::string CellPicture(const CKWListCtrl& list, int nRow, int nColumn) const
    {
        // Identifies the picture by the colour of its centre pixel and looks that colour up in
        // m_colours, so WriteSkins must have run before. A column beyond the row's cells counts as
        // having no picture.
        const KWLISTITEM& item = *list.m_arrItem[static_cast<size_t>(nRow)];
        if (static_cast<size_t>(nColumn) >= item.arrCell.size() || !item.arrCell[nColumn].pImage) return "";
        const QImage& image = *item.arrCell[nColumn].pImage;
        // Alpha is forced to opaque here and again in the comparison below, so that a difference
        // in alpha alone cannot prevent a match.
        const QRgb c = image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
        for (const auto& [strName, rgb] : m_colours)
            if ((rgb | 0xFF000000u) == c) return strName;
        // An unknown colour is returned as text with the picture's size, so a failed comparison
        // shows what was really in the cell.
        return "? " + std::to_string(c) + " " + std::to_string(image.width()) + "x" + std::to_string(image.height());
    }
    // Counts the log lines that contain the text at any position. Find gives -1 when it is absent
    // and 0 for a match at the start, hence the test for >= 0.
    int Logged(const CString& strPart)
    {
        int n = 0;
        for (const auto& l : m_log.Lines()) n += l.message.Find(strPart) >= 0 ? 1 : 0;
        return n;
    }
    static void RightClickRow(CKWListCtrl& list, int nRow)
    {
        QTest::mouseClick(&list, Qt::RightButton, {}, RowPoint(list, nRow));
    }
    static void ClickRow(CKWListCtrl& list, int nRow)
    {
        QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, nRow));
    }
    // Selects with a real click on the row, so that the window's own click handling fills
    // m_select, the static list and the date keys. Setting the selection directly would skip that.
    // A missing name is recorded as a failure and the test goes on.
    static void SelectProgramme(CProgrammeSelectWindow& w, const CString& strName)
    {
        for (size_t r = 0; r < w.m_pProgramList->m_arrItem.size(); ++r)
            if (w.m_pProgramList->GetItemText(static_cast<int64_t>(r), 1) == strName) {
                ClickRow(*w.m_pProgramList, static_cast<int>(r));
                return;
            }
        ADD_FAILURE() << "no row " << strName.ToUtf8();
    }

    CVyrTestClock m_clock;
    CKwQtMessagePump m_pump;
    std::map<std::string, QRgb> m_colours;
    // Arm it before a right click and read Ids and m_bShown afterwards. Arm with a command number
    // also chooses that command. A 0 in Ids is an item of its own, so in {32721, 32722, 0, 32726}
    // the item with index 3 is 32726.
    CMenuWatch m_menu;
};

} // namespace

TEST_F(ProgrammeSelectListsTest, GenreComboListsUsablePathsOnceAndFallsBackToTheFirstLocation)
{
    // The three numbers go to the three locations below. In the Tx case they are what the
    // remembered number is looked up in: 5 is not among 4, 7 and 9, so the first location wins. In
    // the Abc cases they tell the server: with {1, 0, 0} Drive drops out and Share becomes the
    // first entry. The path "bare" is neither a drive nor a share and is not listed in any case.
    const struct { const char* what; int nVariant; uint32_t nRemembered; UINT numbers[3]; const char16_t* name;
                   const char16_t* path; std::vector<std::string> listed; } cases[] = {
        {"Tx, an unknown number", 4, 5, {4, 7, 9}, u"Drive", u"D:\\x\\", {"Drive", "Share"}},
        {"Abc, a position out of range", 5, 17, {0, 0, 0}, u"Drive", u"D:\\x\\", {"Drive", "Share"}},
        // The first location is on the other server: the combo's first.
        {"Abc, only the current server's", 5, 17, {1, 0, 0}, u"Share", u"\\\\srv\\s\\", {"Share"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(c.nVariant);
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            // The locations as the engine hands them over.
            w.m_arrFolder.clear();
            // The arrays describe the same locations by index, so they are emptied together.
            // Otherwise the locations from the environment file would stay in front of the three
            // added here.
            w.m_arrScFolder.clear();
            w.m_arrName.clear();
            w.m_arrNumber.clear();
            w.AddLocation(u"D:\\Q1\\", u"D:\\x\\", u"Drive", c.numbers[0]);
            w.AddLocation(u"D:\\Q2\\", u"\\\\srv\\s\\", u"Share", c.numbers[1]);
            w.AddLocation(u"D:\\Q3\\", u"bare", u"Bare", c.numbers[2]);
            // Reads the entries by moving the combo's selection through them and leaves it on the
            // last one. That is why it is called after the checks of the chosen location.
            const auto names = [&] {
                std::vector<std::string> v;
                for (int i = 0; i < w.m_pGenreCombo->GetItemCount(); ++i) {
                    w.m_pGenreCombo->SetCurSel(i);
                    v.push_back(w.m_pGenreCombo->GetText().ToUtf8());
                }
                return v;
            };
            w.m_select.LocationNo = c.nRemembered;
            w.window()->activateWindow();
            // The key is pressed twice because a rebuild that appended to the old entries would
            // show each location again after the second one.
            QTest::keyClick(w.m_pProgramList, Qt::Key_F5);
            QTest::keyClick(w.m_pProgramList, Qt::Key_F5);
            EXPECT_EQ(w.m_select.LocationName.ToUtf8(), CString(c.name).ToUtf8());
            EXPECT_EQ(w.m_select.LocationPath.ToUtf8(), CString(c.path).ToUtf8());
            EXPECT_EQ(names(), c.listed);
        });
    }
}

TEST_F(ProgrammeSelectListsTest, GenreComboNoticesOpenCloseAndChoose)
{
    Programme("P1", Running());
    fs::create_directories(LocalD("SC2/Q1"));
    fs::create_directories(LocalD("SC2/Q2"));
    // Q2 gets its master before Q1, so the expected order Q1, Q2 cannot come from the age of the
    // masters.
    WriteD("SC2/Q2/QVS.MST", Running());
    WriteD("SC2/Q1/QVS.MST", Running());
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        EXPECT_EQ(Column(*w.m_pProgramList, 1), std::vector<CString>{u"P1"});
        SelectProgramme(w, u"P1");
        // The list opens: lists, programme buttons and the toggle go off.
        w.m_pGenreCombo->ToggleList();
        ASSERT_TRUE(w.m_pGenreCombo->IsListOpen());
        EXPECT_FALSE(w.m_pProgramList->isEnabled());
        EXPECT_FALSE(w.m_pStaticList->isEnabled());
        for (int nID : {1019, 1020, 1211, 1036, 1021, 1018}) EXPECT_FALSE(w.GetDlgItem(nID)->isEnabled()) << nID;
        // The same genre chosen again changes nothing.
        w.m_pGenreCombo->SetCurSel(0);
        // SetCurSel just moves the combo's selection; this message makes the window act on it.
        // SendMessage returns after the handler has run, so the checks can follow at once.
        SendMessage(w.GetSafeHwnd(), CProgrammeSelectWindow::WM_GENRE_SELECT, 0, 1);
        EXPECT_EQ(m_log.Count(u"CFileSelectTx::OnCbnSelchangeCombType ジャンルを変更しませんでした [Main][D:\\SC1\\] "
                              u"を選択しています"),
                  1);
        EXPECT_EQ(Column(*w.m_pProgramList, 1), std::vector<CString>{u"P1"});
        EXPECT_EQ(w.m_select.Program, u"P1");
        EXPECT_TRUE(w.m_pProgramList->isEnabled());
        EXPECT_TRUE(w.m_btnShowEnded.isEnabled());
        EXPECT_TRUE(w.m_btnProgEdit.isEnabled());   // re-evaluated: P1 is selected
        // Opened and closed without a choice, with no programme selected:
        // the lists come back and the first calendar loses its keys. (The
        // notice above was sent by hand: the list is still open.)
        w.m_pGenreCombo->ToggleList();
        ASSERT_FALSE(w.m_pGenreCombo->IsListOpen());
        w.m_pGenreCombo->ToggleList();
        ASSERT_TRUE(w.m_pGenreCombo->IsListOpen());
        // Unselects the P1 row, because the first calendar is expected to lose its keys when the
        // list closes with no programme selected.
        w.m_pProgramList->SetSelect(0, false);
        // Each calendar gets one key by hand. After the close the first must be empty and the
        // second must still have its one, which shows that they are not cleared together.
        w.m_calendar1.m_markedDates.push_back(u"20260310");
        w.m_calendar2.m_markedDates.push_back(u"20260410");
        w.m_pGenreCombo->CloseList();
        EXPECT_FALSE(w.m_pGenreCombo->IsListOpen());
        EXPECT_TRUE(w.m_pProgramList->isEnabled());
        EXPECT_TRUE(w.m_pStaticList->isEnabled());
        EXPECT_TRUE(w.m_btnShowEnded.isEnabled());
        EXPECT_TRUE(w.m_calendar1.m_markedDates.empty());
        EXPECT_EQ(w.m_calendar2.m_markedDates.size(), 1u);
        // At least one, not exactly one: the list has already been closed once by the toggle
        // above.
        EXPECT_GE(m_log.Count(u"CFileSelectTx::OnCbnSelchangeCombType ** [ コンボリスト(ジャンル) ] ** 閉じました"), 1);
        // P1 is selected again so that the change of genre has a programme to drop. Without it the
        // empty m_select.Program below would prove nothing.
        SelectProgramme(w, u"P1");
        // Another genre: its programmes, nothing selected.
        w.m_pGenreCombo->SetCurSel(1);
        SendMessage(w.GetSafeHwnd(), CProgrammeSelectWindow::WM_GENRE_SELECT, 0, 1);
        EXPECT_EQ(w.m_select.LocationName, u"Sub");
        EXPECT_EQ(w.m_select.LocationPath, u"D:\\SC2\\");
        EXPECT_EQ(pEngine->GetCurrentLocation(), 1);
        EXPECT_TRUE(w.m_select.Program.IsEmpty());
        EXPECT_EQ(Column(*w.m_pProgramList, 1), (std::vector<CString>{u"Q1", u"Q2"}));
        EXPECT_EQ(m_log.Count(u"CFileSelectTx::OnCbnSelchangeCombType ジャンル [Sub][D:\\SC2\\] を選択しました"), 1);
        EXPECT_FALSE(w.m_btnProgEdit.isEnabled());
        // The guide text is checked after the pending events have been handled, unlike the state
        // above, which is there as soon as SendMessage returns.
        Settle();
        EXPECT_EQ(w.m_pGuide->m_strGuide, u"番組を選択して下さい");
    });
}

TEST_F(ProgrammeSelectListsTest, DefaultLineBoxByClassModeAndLines)
{
    // expected is the index of the checked box, or -1 for none. Boxes do not follow the order of
    // UsedFlag, because the A lines come first. With T1B and T4A in use the answer is box 3, T4A,
    // although T1B stands earlier in the flags. T2B is box 5, and its name is found in lower case
    // too.
    const struct { const char* what; int nVariant; int nMode; const char16_t* line; const char* used; int nOpen;
                   int expected; } cases[] = {
        {"Tx send-out: the default line", 4, 0, u".t2b", "1,1,1,1,1,1,1,1", 1, 5},
        {"Tx send-out: default not configured, first available", 4, 0, u".T2B", "0,0,1,0,1,0,0,0", 1, 1},
        {"Tx schedule: first available in table order", 4, 1, u".T4A", "0,1,0,0,0,0,1,0", 1, 3},
        {"Tx without line boxes: none", 4, 0, u".T1A", "1,1,1,1,1,1,1,1", 0, -1},
        {"Abc schedule: T1A", 5, 1, u".T3A", "1,0,1,0,1,0,0,0", 0, 0},
        {"Abc send-out: T3A", 5, 0, u".T3A", "1,0,1,0,1,0,0,0", 0, 2},
        {"Abc send-out: a B line gives T1A", 5, 0, u".T2B", "1,1,1,1,0,0,0,0", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(c.nVariant, "OpenSelectSystem=" + std::to_string(c.nOpen) + "\r\n",
                            std::string("UsedFlag=") + c.used + "\r\n", c.nMode);
        pEngine->SetDefaultLine(c.line);
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            // Collects all checked boxes instead of the first one, so a second box left checked
            // makes the comparison fail. The number of boxes depends on the window class.
            const auto checked = [&] {
                std::vector<int> v;
                for (int i = 0; i < w.Traits().nLineBoxes; ++i)
                    if (w.IsLineBoxChecked(i)) v.push_back(i);
                return v;
            };
            EXPECT_EQ(checked(), c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected});
            // OpenSelectSystem=0 hides the line boxes in Tx, while the Abc cases run with the same
            // 0 and still have a checked box. The return leaves this callback only, and Open then
            // closes the window.
            if (c.nOpen == 0 && c.nVariant == 4) {
                EXPECT_FALSE(w.m_staticLine.isVisible());
                for (int i = 0; i < 8; ++i) EXPECT_FALSE(w.m_lineBoxes[i].isVisible());
                return;
            }
            // A pick of the operator's, then F5: still one box.
            const int nOther = c.nVariant == 4 ? 6 : 1;
            // Box 6 for Tx and box 1 for Abc differ from the expected box in all cases of their
            // class. The pick therefore really changes something, and F5 has to deal with a box
            // other than its default.
            w.CheckLineBox(nOther);
            w.window()->activateWindow();
            QTest::keyClick(w.m_pProgramList, Qt::Key_F5);
            EXPECT_EQ(checked().size(), 1u);
        });
    }
}

TEST_F(ProgrammeSelectListsTest, ProgrammeListSortsMarksEndedAndShowsLines)
{
    WriteSkins();
    Programme("b", Running("1,0,0,1,0,0,0,0"));
    Programme("A", Running("0,0,0,0,0,0,0,0"));
    Programme("c", Running("1,1,1,1,1,1,1,1"));
    // Three ways to be ended: the visible key is 0, there is no master at all, or the master lacks
    // the key. This one keeps its line flags, so its T1A picture below is the "on" one, while
    // nomaster shows T1A off.
    Programme("ended", "SetProgramVisible=0\r\nProgSystemFlag=1,1,1,1,1,1,1,1\r\n");
    Programme("nomaster", "");
    Programme("nokey", "ProgSystemFlag=1,1,1,1,1,1,1,1\r\n");
    {
        SCOPED_TRACE("Tx with T1A and T2B");
        // The first and fourth flags put T1A and T2B in use. The used lines are packed to the
        // left: T2B takes column 3, right after T1A in column 2, and columns 4 to 9 stay without a
        // picture.
        auto pEngine = Make(4, "", "UsedFlag=1,0,0,1,0,0,0,0\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            CKWListCtrl& list = *w.m_pProgramList;
            EXPECT_EQ(Column(list, 1), (std::vector<CString>{u"A", u"b", u"c"}));
            EXPECT_EQ(CellPicture(list, 1, 0), "");
            EXPECT_EQ(CellPicture(list, 1, 2), "系統表示_T1A_01.png");
            EXPECT_EQ(CellPicture(list, 1, 3), "系統表示_T2B_01.png");
            for (int col = 4; col <= 9; ++col) EXPECT_EQ(CellPicture(list, 1, col), "") << col;
            EXPECT_EQ(CellPicture(list, 0, 2), "系統表示_T1A_02.png");
            EXPECT_EQ(CellPicture(list, 0, 3), "系統表示_T2B_02.png");
            // The toggle shows the ended ones, marked; without master or key
            // a programme is ended with every line off.
            w.m_select.Program = u"c";
            QTest::mouseClick(&w.m_btnShowEnded, Qt::LeftButton, {}, w.m_btnShowEnded.rect().center());
            EXPECT_EQ(w.m_nShowEnded, 1);
            EXPECT_EQ(Column(list, 1), (std::vector<CString>{u"A", u"b", u"c", u"ended", u"nokey", u"nomaster"}));
            for (int r : {3, 4, 5}) EXPECT_EQ(CellPicture(list, r, 0), "終了番組_01.png") << r;
            EXPECT_EQ(CellPicture(list, 0, 0), "");
            EXPECT_EQ(CellPicture(list, 5, 2), "系統表示_T1A_02.png");
            EXPECT_EQ(CellPicture(list, 3, 2), "系統表示_T1A_01.png");
            // The current programme stays selected.
            EXPECT_EQ(list.GetSelectedItem(), 2);
            EXPECT_EQ(m_log.Count(u"CFileSelectTx::OnBnClickedChkEnd 「終了番組」を ** [ 表示 ] ** するようにしました"), 1);
        });
    }
    {
        SCOPED_TRACE("Abc with T1A and T3A: pictures by column");
        auto pEngine = Make(5, "", "UsedFlag=1,0,0,0,1,0,0,0\r\n");
        // The master of b is rewritten so that both lines in use, T1A and T3A, are on. Abc picks
        // the picture by the position of the column, so the second line column shows the T1B
        // picture while it stands for T3A.
        Programme("b", Running("1,0,0,0,1,0,0,0"));
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            CKWListCtrl& list = *w.m_pProgramList;
            ASSERT_EQ(Column(list, 1), (std::vector<CString>{u"A", u"b", u"c"}));
            EXPECT_EQ(CellPicture(list, 1, 2), "系統表示_T1A_01.png");
            EXPECT_EQ(CellPicture(list, 1, 3), "系統表示_T1B_01.png");
            EXPECT_EQ(CellPicture(list, 1, 4), "");
            // Abc's toggle selects nothing afterwards.
            w.m_select.Program = u"c";
            QTest::mouseClick(&w.m_btnShowEnded, Qt::LeftButton, {}, w.m_btnShowEnded.rect().center());
            EXPECT_EQ(list.m_arrItem.size(), 6u);
            EXPECT_EQ(list.GetSelectedItem(), -1);
            EXPECT_EQ(m_log.Count(u"CFileSelectAbc::OnBnClickedChkEnd 「終了した番組も表示」を ** [ 表示 ] ** にしました"),
                      1);
        });
    }
}

TEST_F(ProgrammeSelectListsTest, ProgrammeColumnGivesWayToTheScrollBar)
{
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        CKWListCtrl& list = *w.m_pProgramList;
        w.SetProgramInfo(CString());
        // With no programmes there is no scroll bar and the name column has its full width. The
        // thirty rows added below make the bar appear, and the column shrinks by exactly the bar's
        // width.
        EXPECT_EQ(list.m_arrColumn[1]->nWidth, 238);
        for (int i = 0; i < 30; ++i) {
            CString str;
            // Two digits keep the sorted order equal to the numeric one, so P29 is row 29, the
            // last of thirty.
            str.Format(u"P%02d", i);
            Programme(str.ToUtf8(), Running());
        }
        // The folders were made while the window was open, so the list needs this rebuild to show
        // them. The name is given in lower case: the row P29 is found all the same, and
        // m_select.Program keeps the spelling passed in.
        w.SetProgramInfo(u"p29");
        EXPECT_EQ(list.m_arrColumn[1]->nWidth, 238 - list.m_nBarWidth);
        EXPECT_EQ(list.GetSelectedItem(), 29);
        EXPECT_EQ(w.m_select.Program, u"p29");
        EXPECT_GT(list.GetTopIndex(), 0);   // scrolled into view
    });
}

TEST_F(ProgrammeSelectListsTest, ItemLinkCellsByInterfaceType)
{
    // The numeric types keep the rightmost digits: "0001234" becomes "001234" for type 2, and
    // "12345" becomes "45" for type 9. Type 0 shows the id as it stands, followed by the item
    // name. The last line belongs to P9, so P1 finds nothing.
    const struct { const char* what; int nType; const char* line; const char16_t* cell; } cases[] = {
        {"type 2: six digits", 2, "0001234,0001,\"P1\",1,0,0,0,0,0,0,0,0,D:\\SC1\r\n", u"001234"},
        {"type 0: id and item name", 0, "00012,News,\"P1\",1,0,0,0,0,0,0,0,0,D:\\SC1\r\n", u"00012 - News"},
        {"type 9: two digits", 9, "12345,0001,\"P1\",1,0,0,0,0,0,0,0,0,D:\\SC1\r\n", u"45"},
        {"type 0: no entry, no text", 0, "00012,News,\"P9\",1,0,0,0,0,0,0,0,0,D:\\SC1\r\n", u""},
    };
    Programme("P1", Running());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=" + std::to_string(c.nType) + "\r\n");
        WriteD("SC1/ITEMLINK.DAT", c.line);
        auto pEngine = Make(4, "", "ItemLinkShowFlag=1\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            EXPECT_EQ(w.m_pProgramList->GetItemText(0, 10).ToUtf8(), CString(c.cell).ToUtf8());
            CString strId, strName;
            // The result tells whether the file could be read, not whether the programme has an
            // entry. It is 1 for the P9 line too, where the cell stays empty.
            EXPECT_EQ(w.GetItemCoopeRationID(u"P1", strId, strName), 1);
        });
    }
}

TEST_F(ProgrammeSelectListsTest, UnreadableItemLinkFileShowsOneBoxPerRebuild)
{
    for (const char* psz : {"P1", "P2", "P3"}) Programme(psz, Running());
    // One slash, kMaxFileBytes characters and \r\n make the file three bytes longer than the
    // limit, so reading it is refused.
    WriteD("SC1/ITEMLINK.DAT", "/" + std::string(CItemCoopeRation::kMaxFileBytes, 'x') + "\r\n");
    const struct { const char* what; int nVariant; const char16_t* text; int nLevel; } cases[] = {
        {"Tx", 4, u"項目連携番組情報ファイルの読み込みに失敗しました", 0},
        {"Abc", 5, u"項目連携番組情報ファイルの読み込みに失敗しました[D:\\SC1\\]", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Must exist before the window opens, because the first message box already comes up while
        // the list is built for the first time.
        CAnsweringBoxes boxes;
        auto pEngine = Make(c.nVariant, "", "ItemLinkShowFlag=1\r\nUsedFlag=1,0,0,0,0,0,0,0\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            EXPECT_EQ(boxes.m_texts, std::vector<CString>{c.text});
            w.SetProgramInfo(CString());
            // Three programmes ask for their item link, yet each rebuild adds a single box: one
            // from opening and one from the call above.
            EXPECT_EQ(boxes.m_texts.size(), 2u);
            EXPECT_EQ(boxes.m_captions.back(), u"番組選択");
            EXPECT_EQ(boxes.m_types.back() & MB_ICONERROR, MB_ICONERROR);
            // The item-link column comes after the line columns, so its index depends on the
            // class. The failure leaves its texts empty but does not remove the programmes from
            // the list.
            const int nColumn = c.nVariant == 4 ? 10 : 6;
            EXPECT_EQ(Column(*w.m_pProgramList, nColumn), (std::vector<CString>{u"", u"", u""}));
            EXPECT_EQ(Column(*w.m_pProgramList, 1).size(), 3u);
        });
        // Counts the lines that begin with the class and method name and have the expected level
        // and type. The class prefix keeps the lines of the Tx case out of the Abc count.
        int nLines = 0;
        const CString strClass = c.nVariant == 4 ? u"CFileSelectTx::" : u"CFileSelectAbc::";
        for (const auto& l : m_log.Lines())
            if (l.message.Find(strClass + u"GetItemCoopeRationID 項目連携") == 0 && l.level == c.nLevel && l.type == 5)
                ++nLines;
        EXPECT_EQ(nLines, 2);
    }
}

TEST_F(ProgrammeSelectListsTest, ProgrammeClickFillsTheStaticListAndTheDateKeys)
{
    // Eight digits, with or without a line suffix, make a date key, and two lines of 20260310 give
    // one key. 2024010A has a letter and 202401011 has nine digits, so both are listed as static
    // broadcasts.
    Programme("P1", Running() + "SetTemplate=D:\\SC1\\P1\\Opening\r\n",
              {"20260310.T1A", "20260310.T2A", "Opening.T1A", "Opening2", "20260311", "2024010A", "202401011"});
    Programme("P2", Running() + "SetTemplate=Opening\r\n", {"Opening.T1A"});
    {
        SCOPED_TRACE("Tx with old data");
        auto pEngine = Make(4, "UsedOldLumoraData=1\r\nStaticProgramFlag=1\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            SelectProgramme(w, u"P1");
            EXPECT_EQ(w.m_select.Program, u"P1");
            // The broadcast is the last part of the SetTemplate path: "D:\SC1\P1\Opening" gives
            // "Opening". The static list marks that row with an asterisk in column 0.
            EXPECT_EQ(w.m_select.Extra, u"Opening");
            CKWListCtrl& statics = *w.m_pStaticList;
            EXPECT_EQ(Column(statics, 1), (std::vector<CString>{u"202401011", u"2024010A", u"Opening", u"Opening2"}));
            EXPECT_EQ(Column(statics, 0), (std::vector<CString>{u"", u"", u"*", u""}));
            EXPECT_EQ(w.m_calendar1.m_markedDates, (std::vector<CString>{u"20260310", u"20260311"}));
            EXPECT_EQ(w.m_calendar2.m_markedDates, w.m_calendar1.m_markedDates);
            // 20260311 has no line suffix and so counts as old data. 20260310 exists as T1A and
            // T2A folders and gets a plain key.
            EXPECT_EQ(w.m_calendar1.m_oldDataDates.size(), 1u);
            EXPECT_EQ(w.m_calendar1.m_oldDataDates.count(u"20260311"), 1u);
            std::vector<bool> frames;
            for (const auto& pItem : statics.m_arrItem) frames.push_back(pItem->bFrame);
            // Every folder without a line suffix is old-format data.
            EXPECT_EQ(frames, (std::vector<bool>{true, true, false, true}));
            EXPECT_EQ(statics.m_arrItem[3]->crFrame, RGB(113, 0, 113));
            // The old-format broadcast offers the conversion.
            m_menu.Arm();
            RightClickRow(statics, 3);
            // The right click also selects the row under the mouse, so the menu's commands work on
            // that broadcast and not on one chosen earlier.
            EXPECT_EQ(w.m_select.BroadCast.ToUtf8(), "Opening2");
            EXPECT_EQ(w.m_nContextRow, 3);
            EXPECT_EQ(m_menu.Ids(), (std::vector<UINT>{32721, 32722, 0, 32726, 0, 32727}));
            EXPECT_EQ(m_menu.m_items[3].second, "使い回し放送をコピーする");
            m_menu.Arm();
            RightClickRow(statics, 2);
            // Opening comes from the folder Opening.T1A, so the conversion command 32727 is not
            // offered here, unlike for Opening2 above.
            EXPECT_EQ(m_menu.Ids(), (std::vector<UINT>{32721, 32722, 0, 32726}));
            // A template value without a backslash names no broadcast.
            SelectProgramme(w, u"P2");
            // P2's template is the bare word "Opening". Although a broadcast of that name exists,
            // Extra stays empty and its row gets no asterisk.
            EXPECT_TRUE(w.m_select.Extra.IsEmpty());
            EXPECT_EQ(Column(statics, 0), std::vector<CString>{u""});
            EXPECT_TRUE(w.m_calendar1.m_markedDates.empty());
        });
    }
    {
        SCOPED_TRACE("Abc: no marks, the template row's NEXT button off");
        auto pEngine = Make(5, "UsedOldLumoraData=1\r\nStaticProgramFlag=1\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            SelectProgramme(w, u"P1");
            for (const auto& pItem : w.m_pStaticList->m_arrItem) EXPECT_FALSE(pItem->bFrame);
            EXPECT_TRUE(w.m_calendar1.m_oldDataDates.empty());
            ClickRow(*w.m_pStaticList, 2);
            EXPECT_EQ(w.m_select.BroadCast, u"Opening");
            EXPECT_FALSE(w.m_btnStaticNext.isEnabled());
            ClickRow(*w.m_pStaticList, 3);
            EXPECT_TRUE(w.m_btnStaticNext.isEnabled());
        });
    }
}

TEST_F(ProgrammeSelectListsTest, ProgrammeClickGuides)
{
    Programme("P1", Running(), {"Opening.T1A"});
    Programme("P2", Running(), {"Opening.T1A"});
    // A click with one programme selected refills the static list, which drops its selected row
    // and leads to the "select a date" guide. With two programmes the static row survives, so the
    // guide speaks of the open button instead.
    const struct { const char* what; int nMode; const char* common; int nProgrammes; const char16_t* guide; } cases[] = {
        // Two programmes leave the static list and its selected row alone.
        {"a static row selected", 1, "", 2, u"開くボタンで、スケジュールを確認できます"},
        {"no static row", 1, "", 1, u"日付/使い回しを選択して下さい"},
        {"no static row, old data", 1, "UsedOldLumoraData=1\r\n", 1,
         u"日付/使い回しを選択して下さい。※ 紫色で囲まれた放送データは、旧LUMORAのデータです。"},
        {"browse mode", 0, "", 1, u"閲覧のみできます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(4, std::string("StaticProgramFlag=1\r\n") + c.common, "", c.nMode);
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            SelectProgramme(w, u"P1");
            ClickRow(*w.m_pStaticList, 0);
            ASSERT_EQ(w.m_pStaticList->GetSelectedItem(), 0);
            if (c.nProgrammes == 2) w.m_pProgramList->SetSelect(1, true);
            // The handler is called directly because a real click without a modifier key would
            // reduce the selection to one row and undo the second selection made above.
            w.OnProgramListClick(0, 0);
            Settle();
            EXPECT_EQ(w.m_pGuide->m_strGuide.ToUtf8(), CString(c.guide).ToUtf8());
            EXPECT_EQ(w.m_select.Program.IsEmpty(), c.nProgrammes == 2);
        });
    }
}

TEST_F(ProgrammeSelectListsTest, RightClicksOfferMenusOnlyInEditMode)
{
    Programme("P1", Running(), {"20260310.T1A", "Opening.T1A"});
    const struct { const char* what; int nMode; std::vector<UINT> programme; std::vector<UINT> statics; } cases[] = {
        {"edit mode", 1, {32723, 32724}, {32721, 32722, 0, 32726}},
        {"browse mode", 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEngine = Make(4, "StaticProgramFlag=1\r\n", "", c.nMode);
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            SelectProgramme(w, u"P1");
            ASSERT_EQ(w.m_calendar1.m_markedDates.size(), 1u);
            ClickRow(*w.m_pStaticList, 0);
            EXPECT_EQ(w.m_select.BroadCast, u"Opening");
            m_menu.Arm();
            RightClickRow(*w.m_pProgramList, 0);
            // In browse mode no menu is expected. Pending events are handled first, so that a menu
            // that came late would still be noticed by the checks.
            Settle();
            EXPECT_EQ(m_menu.Ids(), c.programme);
            EXPECT_EQ(m_menu.m_bShown, !c.programme.empty());
            EXPECT_TRUE(w.m_select.BroadCast.IsEmpty());
            EXPECT_TRUE(w.m_calendar1.m_markedDates.empty());
            EXPECT_TRUE(w.m_calendar2.m_markedDates.empty());
            // The right click on the programme has cleared the broadcast and the date keys, in
            // browse mode too. P1 is clicked again to set up the static list for the next right
            // click.
            SelectProgramme(w, u"P1");
            m_menu.Arm();
            RightClickRow(*w.m_pStaticList, 0);
            Settle();
            EXPECT_EQ(m_menu.Ids(), c.statics);
            EXPECT_EQ(w.m_nContextRow, 0);
        });
    }
}

TEST_F(ProgrammeSelectListsTest, StaticToggleSwapsTheSecondTierAndTakesTheSelectedDay)
{
    Programme("P1", Running(), {"20260305.T1A", "Opening.T1A"});
    auto pEngine = Make(4, "StaticProgramFlag=1\r\n");
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        EXPECT_TRUE(w.m_pStaticList->isVisible());
        EXPECT_FALSE(w.m_calendar2.isVisible());
        EXPECT_TRUE(w.m_btnStaticAdd.isVisible());
        EXPECT_EQ(w.m_staticMonth2.GetWindowText(), u"使い回し");
        SelectProgramme(w, u"P1");
        // A double click on a static broadcast runs the open command.
        QTest::mouseDClick(w.m_pStaticList, Qt::LeftButton, {}, RowPoint(*w.m_pStaticList, 0));
        EXPECT_EQ(m_log.Count(u"CFileSelectTx::OnNMDblClickStaticListView 使い回し ---> ダブルクリックしました"), 1);
        ClickRow(*w.m_pStaticList, 0);
        EXPECT_EQ(w.m_select.BroadCast, u"Opening");
        // Day 5 of the first calendar (March 2026), then the toggle off.
        w.m_calendar1.m_selection.ChangeMonth(2026, 3);
        // m_days counts from 0, so index 4 is day 5 and index 20 is day 21. With two days selected
        // the earlier one becomes the broadcast, which gives 20260305.
        w.m_calendar1.m_selection.m_days[4] = 1;
        w.m_calendar1.m_selection.m_days[20] = 1;
        QTest::mouseClick(&w.m_btnStaticToggle, Qt::LeftButton, {}, w.m_btnStaticToggle.rect().center());
        EXPECT_EQ(w.m_nStaticMode, 0);
        EXPECT_EQ(w.m_select.BroadCast, u"20260305");
        EXPECT_FALSE(w.m_pStaticList->isVisible());
        EXPECT_TRUE(w.m_calendar2.isVisible());
        EXPECT_FALSE(w.m_btnStaticAdd.isVisible());
        EXPECT_EQ(w.m_pStaticList->GetSelectedItem(), -1);
        EXPECT_EQ(w.m_staticMonth2.GetWindowText(), u"2026年 4月");
        EXPECT_EQ(m_log.Count(u"CFileSelectTx::CalendarModeSet << ２段目は、カレンダー>> を表示します"), 1);
        // Only the second calendar has a day: its month's key.
        w.m_calendar1.ClearSelection();
        w.m_calendar2.m_selection.ChangeMonth(2026, 4);
        // Index 1 is day 2, which gives the key 20260402 in the second calendar's month.
        w.m_calendar2.m_selection.m_days[1] = 1;
        w.CalendarModeSet(0);
        EXPECT_EQ(w.m_select.BroadCast, u"20260402");
        w.m_calendar2.ClearSelection();
        // With no day selected in either calendar the broadcast must be emptied; otherwise
        // 20260402 from the step before would remain as a stale choice.
        w.CalendarModeSet(0);
        EXPECT_TRUE(w.m_select.BroadCast.IsEmpty());
    });
}

TEST_F(ProgrammeSelectListsTest, CalendarMenuForADateBroadcastOfTx)
{
    Programme("P1", Running(), {"20260310"});
    auto pEngine = Make(4, "UsedOldLumoraData=1\r\n");
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        SelectProgramme(w, u"P1");
        const QPoint ptCalendar = w.m_calendar1.rect().center();
        // Sends the context-menu event straight to the widget, with the same point in widget and
        // in screen coordinates. sendEvent returns after the handling, so the menu can be checked
        // right afterwards.
        const auto request = [&](QWidget& target, QPoint pt) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, pt, target.mapToGlobal(pt));
            QApplication::sendEvent(&target, &event);
        };
        // No date broadcast chosen: no menu.
        m_menu.Arm();
        request(w.m_calendar1, ptCalendar);
        Settle();
        EXPECT_FALSE(m_menu.m_bShown);
        w.m_select.BroadCast = u"20260310";
        m_menu.Arm();
        request(w.m_calendar1, ptCalendar);
        // The folder 20260310 has no line suffix and old data is enabled, so the conversion 32727
        // is offered besides the date command.
        EXPECT_EQ(m_menu.Ids(), (std::vector<UINT>{32725, 0, 32727}));
        // Outside the calendars nothing opens.
        m_menu.Arm();
        request(w.m_staticCalendar, w.m_staticCalendar.rect().center());
        Settle();
        EXPECT_FALSE(m_menu.m_bShown);
    });
}

TEST_F(ProgrammeSelectListsTest, ConversionRenamesTheOldFolderToTheFirstLine)
{
    // renamed is the folder expected afterwards, and "" means that Opening2 must still be there.
    // The fourth flag is T2B, hence Opening2.T2B in the second case. nBoxes counts the question
    // and, when the target exists, the failure message after it.
    const struct { const char* what; const char* used; int nAnswer; bool bTargetThere; const char* renamed;
                   int nBoxes; } cases[] = {
        {"no configured line: T1A", "0,0,0,0,0,0,0,0", IDYES, false, "Opening2.T1A", 1},
        {"the first configured line", "0,0,0,1,0,0,0,0", IDYES, false, "Opening2.T2B", 1},
        {"No leaves it", "0,0,0,0,0,0,0,0", IDNO, false, "", 1},
        {"the target is there", "0,0,0,0,0,0,0,0", IDYES, true, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left Opening2.T1A behind, which would make the next conversion
        // fail as if the target had been put there on purpose.
        fs::remove_all(LocalD("SC1/P1"));
        Programme("P1", Running(), {"Opening2"});
        if (c.bTargetThere) fs::create_directories(LocalD("SC1/P1/Opening2.T1A"));
        CAnsweringBoxes boxes;
        boxes.m_answers = {c.nAnswer};
        auto pEngine = Make(4, "UsedOldLumoraData=1\r\nStaticProgramFlag=1\r\n",
                            std::string("UsedFlag=") + c.used + "\r\n");
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            SelectProgramme(w, u"P1");
            const int nRow = 0;
            ASSERT_EQ(w.m_pStaticList->GetItemText(nRow, 1).ToUtf8(), "Opening2");
            ClickRow(*w.m_pStaticList, nRow);
            // The fixture's clock goes on counting through all cases, so the waits of this
            // conversion are taken as a difference.
            const int nSleeps = m_clock.m_nSleeps;
            m_menu.Arm(32727);
            RightClickRow(*w.m_pStaticList, nRow);
            // Fatal, because the next lines read element 0, which does not exist if the question
            // never came up.
            ASSERT_FALSE(boxes.m_texts.empty());
            EXPECT_EQ(boxes.m_texts[0].Find(u"放送名[Opening2]を["), 0);
            EXPECT_EQ(boxes.m_types[0], UINT(MB_YESNO | MB_ICONINFORMATION));
            EXPECT_EQ(boxes.m_texts.size(), size_t(c.nBoxes));
            if (*c.renamed != 0) {
                EXPECT_TRUE(fs::is_directory(LocalD(std::string("SC1/P1/") + c.renamed)));
                EXPECT_FALSE(fs::exists(LocalD("SC1/P1/Opening2")));
                // Relisted: the row is a line folder now, without its frame.
                EXPECT_FALSE(w.m_pStaticList->m_arrItem[0]->bFrame);
            } else {
                EXPECT_TRUE(fs::is_directory(LocalD("SC1/P1/Opening2")));
            }
            if (c.bTargetThere) {
                EXPECT_EQ(m_clock.m_nSleeps - nSleeps, 5);   // five tries, each with its wait
                // The phrase is 17 characters long, so finding it at length minus 17 means that
                // the message ends with it.
                EXPECT_EQ(boxes.m_texts[1].Find(u"の素材フォルダの変換に失敗しました"), boxes.m_texts[1].GetLength() - 17);
                EXPECT_EQ(Logged(u"の素材フォルダの変換に失敗しました"), 1);
            }
        });
    }
}

TEST(ProgrammeSelectNextMonth, FollowsTheCalendarAndRefusesInvalidInput)
{
    // December rolls over into January of the next year, and 1900 is the earliest year accepted
    // here. A refused input returns 0 and leaves the outputs alone, which the starting values of
    // -1 make visible.
    const struct { int y, m; int nResult; int ny, nm; } cases[] = {
        {2026, 3, 1, 2026, 4}, {2026, 12, 1, 2027, 1}, {1900, 1, 1, 1900, 2},
        {1899, 5, 0, -1, -1},  {2026, 0, 0, -1, -1},   {2026, 13, 0, -1, -1},
    };
    for (const auto& c : cases) {
        int ny = -1, nm = -1;
        EXPECT_EQ(NextMonth(c.y, c.m, ny, nm), c.nResult) << c.y << "/" << c.m;
        EXPECT_EQ(ny, c.ny);
        EXPECT_EQ(nm, c.nm);
    }
}

TEST(ProgrammeNameSearch, ConvertsAndMatchesLoosely)
{
    // Half-width katakana become hiragana, but the small ｭ and the long mark ｰ stay half-width.
    // The result is a mixture that equals neither ニュース nor にゅーす, which is why such a search finds
    // only names spelled the same way.
    EXPECT_EQ(ConvertSearchText(u"ﾆｭｰｽ"), u"にｭｰす");
    // Full-width hiragana go the other way and become katakana, so a hiragana name can be found by
    // a katakana search.
    EXPECT_EQ(ConvertSearchText(u"あがっ"), u"アガッ");
    // ASCII letters and signs become full-width, with special forms for the quotes, the backslash
    // and the tilde. The last character, ゐ, comes back unchanged.
    EXPECT_EQ(ConvertSearchText(u"a\"'\\~ｱ｡ｦゐ"), u"ａ”’￥～あ。をゐ");
    // The search text is converted before the call while the name is passed as it is. Letters
    // match regardless of case and width, and a part of the name is enough: NEWS is found in
    // 朝のnews.
    const struct { const char16_t* search; const char16_t* name; int nMatch; } cases[] = {
        {u"ﾆｭｰｽ", u"ﾆｭｰｽ", 1},     {u"ﾆｭｰｽ", u"ニュース", 0}, {u"ﾆｭｰｽ", u"にゅーす", 0},
        {u"ニュース", u"ニュース", 1}, {u"ニュース", u"にゅーす", 1}, {u"news", u"NEWS", 1},
        {u"news", u"News", 1},     {u"news", u"ｎｅｗｓ", 1},    {u"NEWS", u"朝のnews", 1},
        {u"12", u"12", 1},         {u"12", u"１２", 1},        {u"12", u"13", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSearchMatch(ConvertSearchText(c.search), c.name), c.nMatch)
            << CString(c.search).ToUtf8() << " in " << CString(c.name).ToUtf8();
}

TEST_F(ProgrammeSelectListsTest, SearchFollowsTheEditAndItsCompositions)
{
    for (const char* psz : {"ﾆｭｰｽ", "ニュース", "にゅーす", "NEWS", "ｎｅｗｓ", "12", "１２", "Sports"})
        Programme(psz, Running());
    auto pEngine = Make(4);
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        CKWListCtrl& list = *w.m_pProgramList;
        EXPECT_EQ(list.m_arrItem.size(), 8u);
        EXPECT_EQ(m_log.Count(u"曖昧検索条件「」->[]"), 1);
        const struct { const char16_t* text; std::vector<CString> names; } cases[] = {
            {u"ﾆｭｰｽ", {u"ﾆｭｰｽ"}},
            {u"ニュース", {u"にゅーす", u"ニュース"}},
            {u"news", {u"NEWS", u"ｎｅｗｓ"}},
            {u"12", {u"12", u"１２"}},
        };
        auto* pField = qobject_cast<QLineEdit*>(w.m_editSearch.GetField());
        ASSERT_NE(pField, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(CString(c.text).ToUtf8());
            // Setting the text rebuilds the list at once, so the rows can be read without waiting.
            w.m_editSearch.SetWindowText(c.text);
            std::vector<CString> names = Column(list, 1);
            // Both sides are sorted because this test is about which names match, not about their
            // order in the list.
            std::sort(names.begin(), names.end());
            std::vector<CString> expected = c.names;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(names, expected);
        }
        // The clear button: every programme, the current one selected.
        w.m_select.Program = u"Sports";
        QTest::mouseClick(&w.m_btnSearchClear, Qt::LeftButton, {}, w.m_btnSearchClear.rect().center());
        EXPECT_TRUE(w.m_editSearch.GetWindowText().IsEmpty());
        EXPECT_EQ(list.m_arrItem.size(), 8u);
        EXPECT_EQ(list.GetItemText(list.GetSelectedItem(), 1), u"Sports");
        EXPECT_EQ(m_log.Count(u"CFileSelectTx::OnBnClickedBtnClr 「クリア」ボタン押下"), 1);

        // A composition: nothing while it goes on, one rebuild on commit.
        const auto rebuilds = [&] { return Logged(u"<< 番組の一覧を表示します >>"); };
        pField->setFocus();
        int nBefore = rebuilds();
        // This is text still being composed: it is shown in the field but is not yet part of its
        // content, so the list must not follow it.
        QInputMethodEvent preedit(QStringLiteral("すぽ"), {});
        QApplication::sendEvent(pField, &preedit);
        EXPECT_EQ(rebuilds(), nBefore);
        // A commit carries the final text and an empty composition. It leads to exactly one
        // rebuild, and m_strCheck_IME is empty again afterwards.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("にゅーす"));
        QApplication::sendEvent(pField, &commit);
        EXPECT_EQ(rebuilds(), nBefore + 1);
        EXPECT_EQ(list.m_arrItem.size(), 2u);
        EXPECT_TRUE(w.m_strCheck_IME.IsEmpty());

        // A composition over selected text: the expected text never comes,
        // and the next key rebuilds the list again.
        pField->selectAll();
        // The baseline is taken again after the earlier commit. The field then holds にゅーす, fully
        // selected, so the committed "1" replaces it instead of being added to it.
        nBefore = rebuilds();
        QInputMethodEvent replace;
        replace.setCommitString(QStringLiteral("1"));
        QApplication::sendEvent(pField, &replace);
        EXPECT_EQ(w.m_editSearch.GetWindowText(), u"1");
        EXPECT_EQ(rebuilds(), nBefore);
        // The typed 2 makes the text "12" and triggers the one rebuild that the commit did not. It
        // finds the half-width and the full-width programme.
        QTest::keyClick(pField, Qt::Key_2);
        EXPECT_EQ(w.m_editSearch.GetWindowText(), u"12");
        EXPECT_EQ(rebuilds(), nBefore + 1);
        EXPECT_EQ(list.m_arrItem.size(), 2u);
    });
}

TEST_F(ProgrammeSelectListsTest, OldFormatFolderNeedsABroadcastName)
{
    Programme("P1", Running(), {"Opening2", "Opening.T1A"});
    auto pEngine = Make(4);
    // The window is made by the factory and never opened, since the method under test needs just
    // the location, programme and broadcast in m_select. It holds a pointer to the engine, so the
    // engine is declared first and destroyed last.
    std::unique_ptr<IQvsSelectWindow> pWindow(QvsGetSelectWindowMaker(IDD_QVS_FILESELECT_TX)(pEngine.get()));
    // A cast to a reference throws when the type is wrong, so the test fails here instead of going
    // on with a null pointer.
    auto& w = dynamic_cast<CProgrammeSelectWindow&>(*pWindow);
    w.m_select.LocationPath = u"D:\\SC1\\";
    w.m_select.Program = u"P1";
    // Without a broadcast (several static rows selected) the path would be
    // the programme folder itself, which the conversion must never rename.
    const struct { const char16_t* broadcast; int nResult; } cases[] = {
        {u"", 0}, {u"Opening2", 1}, {u"Opening", 0}, {u"Missing", 0}};
    // The result is 1 only if a folder with exactly the broadcast's name exists. Opening gives 0
    // because its folder is called Opening.T1A, which means it is already in the line format, and
    // Missing has no folder at all.
    for (const auto& c : cases) {
        w.m_select.BroadCast = c.broadcast;
        EXPECT_EQ(w.IsBroadcastFolder(), c.nResult) << CString(c.broadcast).ToUtf8();
    }
}
