// The programme operations of the two selection windows over the real
// engine and a programme store made by each test, offscreen on a fixed day,
// driven with real mouse and key events and answered boxes: the check of
// the editor's pages, a programme added and one edited through the real
// editor (the order, user and web history files following a new name), a
// delete of several programmes with their orders, the programme copy, the
// end-programme mark of the programme list's menu.

#include "programme/windows/FileSelectAbc.h"
#include "programme/windows/FileSelectTx.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/qt/CommonCtrls.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeProgram.h"
#include "programme/editors/MakeWaitDlg.h"
#include "programme/editors/NextTitleDlg.h"
#include "programme/controls/KWStatic.h"
#include "programme/windows/ProgrammeCopyDlg.h"
#include "programme/windows/ProgressDialog.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "programme/tests/QvsProgrammeStore.h"
#include "programme/tests/QvsWindowTestSupport.h"
#include "programme/windows/QvsSelectWindowFactory.h"
#include "system/tests/VyrTestClock.h"

namespace fs = std::filesystem;

using qvstest::CAnsweringBoxes;
using qvstest::CMenuWatch;
using qvstest::OrderRecord;
using qvstest::RowPoint;

namespace {

// Main and Sub on the first server, Third on the second.
std::string StoreEnv()
{
    // The programmes of the tests lie below D:\SC1\, the folder of the first line. The last line
    // carries the computer name of the machine running the test, so the text is put together at
    // run time.
    return "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\SC1\\,0,t0,0\r\n"
           "SETQVSFOLDER=D:\\QVS2\\,Sub,D:\\SC2\\,1,t1,0\r\n"
           "SETQVSFOLDER=D:\\QVS3\\,Third,D:\\SC3\\,2,t2,1\r\n"
           "SETQVSINITIALFOLDER=d:\\qvs2\\\r\n"
           "SETQVSLOGFOLDER=D:\\LOG\r\n"
           "SETHARDINFORMATION=7F.00.00.01,,"
        + KwGetComputerName().ToUtf8() + "\r\n";
}

using qvstest::Settle;


// A test lays out its files with Programme and WriteD, gets a ready engine from Make and does its
// work in the steps given to Open, which run while the selection window is modal. Checks placed
// after Open see the state with the window closed. The boxes object is made in the test before
// Open, so that questions raised by the steps find their answers.
class ProgrammeOperationsTest : public qvstest::CEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    // The environment file, the clock and the window factory must be in place before Make
    // initialises the engine and Open asks it for a window.
    void SetUp() override
    {
        CEngineFolder::SetUp();
        m_clock.Set(2026, 3, 9, 10, 30, 0, 0);
        Write("CptSystem.Env", StoreEnv());
        QvsInstallSelectWindowFactory();
    }
    // strOther: further sections of the settings.
    std::unique_ptr<CQvsScSelectInit> Make(int nVariant, const std::string& strPrgMent = "",
                                           const std::string& strOther = "")
    {
        // strPrgMent lands inside [QvsPrgMent], so its last line must end with a line break, or
        // the section header that opens strOther would be glued to it. Variant 4 brings up the Tx
        // window, 5 the Abc window.
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) +
                                      "\r\n[QvsPrgMent]\r\n" + strPrgMent + strOther);
        auto p = std::make_unique<CQvsScSelectInit>();
        p->Initialize(u"TestLog");
        // EXPECT rather than ASSERT, which can only stand in functions returning void.
        EXPECT_EQ(p->IsInitFailed(), 0);
        p->SetMode(1);
        return p;
    }
    static void Open(CQvsScSelectInit& engine, const std::function<void(CProgrammeSelectWindow&)>& fnSteps)
    {
        const int nVariant = engine.GetProgManagementFlag();
        // ScSelectOpen runs the window modally, so the steps are queued first and fire inside its
        // event loop. fnSteps is copied into the lambda, while engine is held by reference, which
        // works because the call below keeps the caller's engine alive.
        QTimer::singleShot(0, [&engine, nVariant, fnSteps] {
            auto* pWindow = dynamic_cast<CProgrammeSelectWindow*>(engine.GetOpenWindow(nVariant));
            ASSERT_NE(pWindow, nullptr);
            Settle();
            fnSteps(*pWindow);
            // An ASSERT that fails in fnSteps returns from fnSteps alone, so this still runs and
            // ends the modal window; without it ScSelectOpen would not come back and the test
            // would hang.
            if (pWindow->IsModalRunning()) pWindow->window()->close();
        });
        engine.ScSelectOpen();
    }
    void Programme(const std::string& strName, const std::string& strMaster)
    {
        fs::create_directories(LocalD("SC1/" + strName));
        if (!strMaster.empty()) WriteD("SC1/" + strName + "/QVS.MST", strMaster);
    }
    // A file that cannot be opened reads as an empty string, so a search for a text that must be
    // absent also passes when there is no master.
    std::string Master(const std::string& strName) const
    {
        std::ifstream in(LocalD("SC1/" + strName + "/QVS.MST"), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Column 1 holds the name. The first match counts, and -1 stands for a programme that is not
    // listed.
    static int RowOf(const CKWListCtrl& list, const CString& strName)
    {
        for (size_t r = 0; r < list.m_arrItem.size(); ++r)
            if (list.GetItemText(static_cast<int64_t>(r), 1) == strName) return static_cast<int>(r);
        return -1;
    }
    // The programme's row clicked, then its menu's command chosen.
    void ChooseForProgramme(CProgrammeSelectWindow& w, const CString& strName, UINT nCommand)
    {
        // The left click selects the row the menu will act on. The watch is armed before the right
        // click so that it is ready when the menu comes up. A programme missing from the list ends
        // only this helper.
        const int nRow = RowOf(*w.m_pProgramList, strName);
        ASSERT_GE(nRow, 0) << strName.ToUtf8();
        QTest::mouseClick(w.m_pProgramList, Qt::LeftButton, {}, RowPoint(*w.m_pProgramList, nRow));
        m_menu.Arm(nCommand);
        QTest::mouseClick(w.m_pProgramList, Qt::RightButton, {}, RowPoint(*w.m_pProgramList, nRow));
        Settle();
    }

    CVyrTestClock m_clock;
    CKwQtMessagePump m_pump;
    CMenuWatch m_menu;
};

TEST_F(ProgrammeOperationsTest, EndMarkHidesAndReleaseBringsBackTheProgramme)
{
    const std::string strRunning = "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n";
    for (int nVariant : {4, 5}) {
        SCOPED_TRACE(nVariant);
        Programme("P1", strRunning);
        Programme("P2", strRunning);
        auto pEngine = Make(nVariant, "UsedFlag=1,0,0,0,0,0,0,0\r\n");
        CAnsweringBoxes boxes;
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            // Command 32723 sets the end mark, written as SetProgramVisible=0, and 32724 takes it
            // off again, written as 1. With m_nShowEnded 0 a marked programme drops out of the
            // list, though its folder and master stay.
            ChooseForProgramme(w, u"P1", 32723);
            EXPECT_NE(Master("P1").find("SetProgramVisible=0"), std::string::npos);
            EXPECT_EQ(RowOf(*w.m_pProgramList, u"P1"), -1);
            EXPECT_GE(RowOf(*w.m_pProgramList, u"P2"), 0);
            EXPECT_EQ(w.m_nShowEnded, 0);

            // With the ended ones shown the mark is taken off again.
            QTest::mouseClick(&w.m_btnShowEnded, Qt::LeftButton, {}, w.m_btnShowEnded.rect().center());
            Settle();
            ASSERT_GE(RowOf(*w.m_pProgramList, u"P1"), 0);
            ChooseForProgramme(w, u"P1", 32724);
            EXPECT_NE(Master("P1").find("SetProgramVisible=1"), std::string::npos);

            // A master gone meanwhile: the editor's message, the list as it was.
            fs::remove(LocalD("SC1/P2/QVS.MST"));
            // The row count is taken with P1 listed again, so it holds both programmes, and the
            // failed command must leave it the same.
            const size_t nRows = w.m_pProgramList->m_arrItem.size();
            boxes.m_texts.clear();
            ChooseForProgramme(w, u"P2", 32723);
            ASSERT_EQ(boxes.m_texts.size(), 1u);
            EXPECT_EQ(boxes.m_texts[0], CString(u"番組管理データの読み込みに失敗しました"));
            EXPECT_EQ(w.m_pProgramList->m_arrItem.size(), nRows);
            EXPECT_GE(RowOf(*w.m_pProgramList, u"P2"), 0);
        });
        fs::remove_all(LocalD("SC1"));
    }
}

TEST_F(ProgrammeOperationsTest, AllEditorPagesOffTellsAndOpensNoEditor)
{
    Programme("P1", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
    // DataCtrlShowFlag alone turns on no editor page; the add test below sets SystemShowFlag=1 and
    // gets the editor.
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\nDataCtrlShowFlag=1\r\n");
    CAnsweringBoxes boxes;
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        bool bEditorUp = false;
        // Were the editor to open, it would run its own event loop inside the click and block it,
        // so this queued step notes it and ends it, which turns a hang into a failed check.
        QTimer::singleShot(0, [&] {
            bEditorUp = w.m_pMakeProgram->isVisible();
            if (bEditorUp) w.m_pMakeProgram->EndDialog(IDCANCEL);
        });
        QTest::mouseClick(&w.m_btnProgAdd, Qt::LeftButton, {}, w.m_btnProgAdd.rect().center());
        Settle();
        EXPECT_FALSE(bEditorUp);
        ASSERT_EQ(boxes.m_texts.size(), 1u);
        EXPECT_EQ(boxes.m_texts[0],
                  CString(u"番組作成ダイアログのタブが全て表示しない設定になっています。設定ファイルの確認をお願いします"));
        EXPECT_EQ(boxes.m_captions[0], CString(u"番組追加"));
        EXPECT_EQ(boxes.m_types[0], static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    });
}

TEST_F(ProgrammeOperationsTest, AddThroughTheEditorListsAndSelectsTheNewProgramme)
{
    Programme("P1", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\nSystemShowFlag=1\r\n");
    CAnsweringBoxes boxes;
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        bool bEditorUp = false;
        // Queued before the click, since the editor runs modally inside it. The lambda may use the
        // locals by reference because the click and Settle come back before they go out of scope.
        QTimer::singleShot(0, [&] {
            CMakeProgram& editor = *w.m_pMakeProgram;
            bEditorUp = editor.isVisible();
            if (!bEditorUp) return;
            auto* pName = dynamic_cast<CEdit*>(editor.GetControl(CMakeProgram::IDC_NAME));
            ASSERT_NE(pName, nullptr);
            QTest::keyClicks(pName->GetField() != nullptr ? pName->GetField() : pName, "NEWP");
            CWnd* pOk = editor.GetControl(IDOK);
            ASSERT_NE(pOk, nullptr);
            QTest::mouseClick(pOk, Qt::LeftButton, {}, pOk->rect().center());
            Settle();
            // An editor refusing the name would stay up and keep the click from returning, so it
            // is cancelled and the checks below report the failure.
            if (editor.isVisible()) editor.EndDialog(IDCANCEL);
        });
        QTest::mouseClick(&w.m_btnProgAdd, Qt::LeftButton, {}, w.m_btnProgAdd.rect().center());
        Settle();
        EXPECT_TRUE(bEditorUp);
        EXPECT_TRUE(fs::exists(LocalD("SC1/NEWP/QVS.MST")));
        EXPECT_GE(RowOf(*w.m_pProgramList, u"NEWP"), 0);
        EXPECT_EQ(w.m_select.Program, CString(u"NEWP"));
        // Adding a programme is expected to ask nothing, so each box is a failure and its text is
        // printed.
        for (const CString& s : boxes.m_texts) ADD_FAILURE() << s.ToUtf8();
    });
    // SystemShowFlag 1: the host is told of the location's masters.
    EXPECT_EQ(pEngine->GetQvsMstUpdatePath(), CString(u"D:\\SC1\\"));
}


TEST_F(ProgrammeOperationsTest, EditCarriesANewNameIntoOrdersUsersAndWebHistory)
{
    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* tempRoot;
        bool bPass;        // the order and user files follow
        bool bWebRename;
    } cases[] = {
        {"new name", "P1", "P2", "D:\\TEMP", true, true},
        {"unchanged", "P1", "P1", "D:\\TEMP", false, false},
        {"web history root unset", "P1", "P2", "\\", true, false},
        // The folder keeps its spelling, and so does what is keyed by it.
        {"letter case only", "Abc", "ABC", "D:\\TEMP", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strFrom = c.from, strTo = c.to;
        // The name the programme's folder has afterwards.
        const std::string strNow = c.bPass ? strTo : strFrom;
        // The four trees are cleared because a file left by the case before could pass for a
        // renamed one: P2 is the new name in two cases.
        fs::remove_all(LocalD("SC1"));
        fs::remove_all(LocalD("ORDER"));
        fs::remove_all(LocalD("USER"));
        fs::remove_all(LocalD("TEMP"));
        Programme(strFrom, "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        WriteD("order/login.csv", "U,x\r\n");
        WriteD("order/uva.ini", std::string("[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=D:\\ORDER\\\r\n"
                                            "UserDir=D:\\USER\\\r\nSCTempSaveDir=") + c.tempRoot + "\r\n");
        fs::create_directories(LocalD("TEMP/SC1/" + strFrom));
        auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\nSystemShowFlag=1\r\n",
                            "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        CAnsweringBoxes boxes;
        std::string strLocation;
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            strLocation = w.m_select.LocationName.ToUtf8();
            const std::string strKey = strLocation + "\\" + strFrom + "\\B.T1A\\";
            WriteD("ORDER/" + strLocation + "/B/" + strFrom + ".dat", OrderRecord(strKey, "U"));
            WriteD("USER/U/Order/B/" + strFrom + ".dat", OrderRecord(strKey, ""));
            const int nRow = RowOf(*w.m_pProgramList, CString(strFrom.c_str()));
            ASSERT_GE(nRow, 0);
            QTest::mouseClick(w.m_pProgramList, Qt::LeftButton, {}, RowPoint(*w.m_pProgramList, nRow));
            Settle();
            // The steps in the editor are queued before the click on the edit button, which
            // returns only after the editor has closed.
            QTimer::singleShot(0, [&] {
                CMakeProgram& editor = *w.m_pMakeProgram;
                if (!editor.isVisible()) return;
                editor.GetControl(CMakeProgram::IDC_NAME)->SetWindowText(CString(strTo.c_str()));
                CWnd* pOk = editor.GetControl(IDOK);
                QTest::mouseClick(pOk, Qt::LeftButton, {}, pOk->rect().center());
                Settle();
                if (editor.isVisible()) editor.EndDialog(IDCANCEL);
            });
            // The wait box, up while the passes run.
            CString strWaitText;
            // A timer of interval 0 fires on the turns of whichever event loop is running, so it
            // can catch a wait box that is visible only during the rename passes. The last text
            // seen is kept in strWaitText.
            QTimer waitWatch;
            QObject::connect(&waitWatch, &QTimer::timeout, [&] {
                for (QWidget* p : QApplication::allWidgets())
                    if (auto* pWait = dynamic_cast<CMakeWaitDlg*>(p); pWait != nullptr && pWait->isVisible())
                        strWaitText = pWait->GetLabel()->GetWindowText();
            });
            waitWatch.start(0);
            QTest::mouseClick(&w.m_btnProgEdit, Qt::LeftButton, {}, w.m_btnProgEdit.rect().center());
            Settle();
            waitWatch.stop();
            // Expected in all cases, so the wait box also comes up when the name is unchanged and
            // nothing is renamed.
            EXPECT_EQ(strWaitText, CString(u"電子発注ＤＢ、ユーザＤＢリネーム処理"));
            EXPECT_EQ(w.m_select.Program.ToUtf8(), strNow);
            EXPECT_GE(RowOf(*w.m_pProgramList, CString(strNow.c_str())), 0);
        });
        for (const CString& s : boxes.m_texts) ADD_FAILURE() << s.ToUtf8();
        // SystemShowFlag 1: the host is told where the master lies now.
        EXPECT_EQ(pEngine->GetQvsMstUpdatePath().ToUtf8(), "D:\\SC1\\" + strNow);
        const std::string strOrderNew = "ORDER/" + strLocation + "/B/" + strNow + ".dat";
        EXPECT_EQ(fs::exists(LocalD(strOrderNew)), true);
        // Without a rename the key inside the order file must still hold the old name, and the
        // user file and the history folder must be where they were.
        if (!c.bPass) {
            const std::string strKey = strLocation + "\\" + strFrom + "\\B.T1A\\";
            EXPECT_NE(qvstest::ReadAll(LocalD(strOrderNew)).find(strKey), std::string::npos);
            EXPECT_TRUE(fs::exists(LocalD("USER/U/Order/B/" + strFrom + ".dat")));
            EXPECT_TRUE(fs::exists(LocalD("TEMP/SC1/" + strFrom)));
        }
        // Only the two P1 to P2 cases get here; they differ in the history folder, which moves to
        // TEMP/SC1/P2 with D:\TEMP as the root and stays P1 without one.
        if (strFrom != strTo && c.bPass) {
            EXPECT_EQ(fs::exists(LocalD("ORDER/" + strLocation + "/B/" + strFrom + ".dat")), !c.bPass);
            EXPECT_EQ(fs::exists(LocalD("USER/U/Order/B/" + strTo + ".dat")), c.bPass);
            EXPECT_EQ(fs::exists(LocalD("TEMP/SC1/" + strTo)), c.bWebRename);
            EXPECT_EQ(fs::exists(LocalD("TEMP/SC1/" + strFrom)), !c.bWebRename);
        }
    }
}

TEST_F(ProgrammeOperationsTest, DeleteOfThreeAsksOnceAndTakesTheirOrdersOnlyOnYes)
{
    WriteD("order/login.csv", "U,x\r\n");
    WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=D:\\ORDER\\\r\n"
                            "UserDir=D:\\USER\\\r\n");
    for (const char* psz : {"P1", "P2", "P3", "P4"}) {
        Programme(psz, "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        fs::create_directories(LocalD(std::string("SC1/") + psz + "/B.T1A"));
    }
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\n", "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
    CAnsweringBoxes boxes;
    std::string strLocation;
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        strLocation = w.m_select.LocationName.ToUtf8();
        for (const char* psz : {"P1", "P2", "P3", "P4"}) {
            const std::string strKey = strLocation + "\\" + psz + "\\B.T1A\\";
            WriteD("ORDER/" + strLocation + "/B/" + psz + ".dat", OrderRecord(strKey, "U"));
            WriteD(std::string("USER/U/Order/B/") + psz + ".dat", OrderRecord(strKey, ""));
        }
        CKWListCtrl& list = *w.m_pProgramList;
        // The plain click drops an earlier selection and the Ctrl clicks add to it, so each round
        // begins with exactly P1, P2 and P3.
        const auto selectThree = [&] {
            QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"P1")));
            QTest::mouseClick(&list, Qt::LeftButton, Qt::ControlModifier, RowPoint(list, RowOf(list, u"P2")));
            QTest::mouseClick(&list, Qt::LeftButton, Qt::ControlModifier, RowPoint(list, RowOf(list, u"P3")));
            Settle();
        };
        // No comes first because Yes uses up the files: the first round shows that all is kept,
        // the second runs on the same data.
        for (const int nAnswer : {IDNO, IDYES}) {
            SCOPED_TRACE(nAnswer);
            selectThree();
            boxes.m_texts.clear();
            boxes.m_answers = {nAnswer};
            QTest::mouseClick(&w.m_btnProgDelete, Qt::LeftButton, {}, w.m_btnProgDelete.rect().center());
            Settle();
            ASSERT_GE(boxes.m_texts.size(), 1u);
            // One question covers the whole selection: it names the first programme and gives the
            // count, 3.
            EXPECT_EQ(boxes.m_texts[0], CString(u"'P1'以下これらの3個を削除してもよろしいですか？"));
            EXPECT_EQ(boxes.m_captions[0], CString(u"番組削除"));
            // The mask cuts the type down to its button set, so the icon does not matter here.
            EXPECT_EQ(boxes.m_types[0] & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
            const bool bGone = nAnswer == IDYES;
            for (const char* psz : {"P1", "P2", "P3"}) {
                EXPECT_EQ(fs::exists(LocalD(std::string("SC1/") + psz)), !bGone) << psz;
                EXPECT_EQ(fs::exists(LocalD("ORDER/" + strLocation + "/B/" + psz + ".dat")), !bGone) << psz;
                EXPECT_EQ(fs::exists(LocalD(std::string("USER/U/Order/B/") + psz + ".dat")), !bGone) << psz;
            }
            EXPECT_EQ(RowOf(list, u"P1") >= 0, !bGone);
        }
        // P4 was not selected; its folder, order file and user file show that the delete goes by
        // programme and not by the folder name B they all share.
        EXPECT_TRUE(fs::exists(LocalD("SC1/P4")));
        EXPECT_TRUE(fs::exists(LocalD("ORDER/" + strLocation + "/B/P4.dat")));
        EXPECT_TRUE(fs::exists(LocalD("USER/U/Order/B/P4.dat")));
    });
}

TEST_F(ProgrammeOperationsTest, DeleteStoppedByABroadcastInUseKeepsThatProgrammesOrders)
{
    WriteD("order/login.csv", "U,x\r\n");
    WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=D:\\ORDER\\\r\n"
                            "UserDir=D:\\USER\\\r\n");
    for (const char* psz : {"P1", "P2"}) {
        Programme(psz, "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        WriteD(std::string("SC1/") + psz + "/B.T1A/f.dat", "f");
    }
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\n", "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
    CAnsweringBoxes boxes;
    std::string strLocation;
    // The peer is a process of its own that holds P2's B.T1A until it goes out of scope at the end
    // of the test. Waiting for the word held makes sure the hold is in force before the delete
    // starts.
    kwtest::CPeerProcess peer({"hold", "D:\\SC1\\P2\\B.T1A\\", "0A010203", "1"}, "ProgrammePeer");
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.ReadLine(), "held");
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        strLocation = w.m_select.LocationName.ToUtf8();
        for (const char* psz : {"P1", "P2"}) {
            const std::string strKey = strLocation + "\\" + psz + "\\B.T1A\\";
            WriteD("ORDER/" + strLocation + "/B/" + psz + ".dat", OrderRecord(strKey, "U"));
            WriteD(std::string("USER/U/Order/B/") + psz + ".dat", OrderRecord(strKey, ""));
        }
        CKWListCtrl& list = *w.m_pProgramList;
        QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"P1")));
        QTest::mouseClick(&list, Qt::LeftButton, Qt::ControlModifier, RowPoint(list, RowOf(list, u"P2")));
        Settle();
        boxes.m_answers = {IDYES};
        QTest::mouseClick(&w.m_btnProgDelete, Qt::LeftButton, {}, w.m_btnProgDelete.rect().center());
        Settle();
        // The question, then the delete engine's in-use message.
        EXPECT_EQ(boxes.m_texts.size(), 2u);
    });
    // P1 is deleted in full, with its orders, although P2 stops the run. P2's folder and file
    // remain, and so its orders must remain too: they go only with a programme that is really
    // gone.
    EXPECT_FALSE(fs::exists(LocalD("SC1/P1")));
    EXPECT_FALSE(fs::exists(LocalD("ORDER/" + strLocation + "/B/P1.dat")));
    EXPECT_FALSE(fs::exists(LocalD("USER/U/Order/B/P1.dat")));
    EXPECT_TRUE(fs::exists(LocalD("SC1/P2/B.T1A/f.dat")));
    EXPECT_TRUE(fs::exists(LocalD("ORDER/" + strLocation + "/B/P2.dat")));
    EXPECT_TRUE(fs::exists(LocalD("USER/U/Order/B/P2.dat")));
}

// The copy dialog once it is up: the name typed, OK clicked.
void AnswerCopyDialog(const QString& name)
{
    // name is captured by value because this function returns before the timer fires. Call it
    // right before the click on the copy button, whose handler runs the dialog's event loop; if no
    // dialog is up when the timer fires, the test fails.
    QTimer::singleShot(0, [name] {
        for (QWidget* p : QApplication::allWidgets())
            if (auto* pDlg = dynamic_cast<CCpyProgram*>(p); pDlg != nullptr && pDlg->isVisible()) {
                QWidget* pField = pDlg->GetNameEdit().GetField();
                QTest::keyClicks(pField != nullptr ? pField : &pDlg->GetNameEdit(), name);
                CKWButton& ok = pDlg->GetOkButton();
                QTest::mouseClick(&ok, Qt::LeftButton, {}, ok.rect().center());
                // One dialog is answered and the loop left at once, as the list of widgets may
                // hold dead pointers after the click has closed the dialog.
                return;
            }
        ADD_FAILURE() << "no copy dialog";
    });
}

TEST_F(ProgrammeOperationsTest, CopyWritesMasterAndLineFoldersAndAsksBeforeReplacing)
{
    for (int nVariant : {4, 5}) {
        SCOPED_TRACE(nVariant);
        fs::remove_all(LocalD("SC1"));
        Programme("S", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        // S gets two line folders, S.T1A and S.T2B, and beside them things the copy leaves out:
        // the .LOC file and OANEXT.DAT inside a line folder and loose.txt next to it.
        WriteD("SC1/S/S.T1A/f.dat", "f");
        WriteD("SC1/S/S.T1A/0A000001_0001.LOC", "l");
        WriteD("SC1/S/S.T1A/OANEXT.DAT", "n");
        WriteD("SC1/S/S.T2B/g.dat", "g");
        WriteD("SC1/S/loose.txt", "x");
        auto pEngine = Make(nVariant, "UsedFlag=1,0,0,1,0,0,0,0\r\n");
        CAnsweringBoxes boxes;
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            CKWListCtrl& list = *w.m_pProgramList;
            // The row of S is clicked anew each time, so the copy starts from S whatever the step
            // before has left selected.
            const auto copy = [&](std::vector<int> answers) {
                QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"S")));
                Settle();
                boxes.m_texts.clear();
                boxes.m_captions.clear();
                boxes.m_answers = std::move(answers);
                AnswerCopyDialog(QStringLiteral("D"));
                QTest::mouseClick(&w.m_btnProgCopy, Qt::LeftButton, {}, w.m_btnProgCopy.rect().center());
                Settle();
            };
            copy({});
            EXPECT_TRUE(fs::exists(LocalD("SC1/D/QVS.MST")));
            EXPECT_TRUE(fs::exists(LocalD("SC1/D/S.T1A/f.dat")));
            EXPECT_TRUE(fs::exists(LocalD("SC1/D/S.T2B/g.dat")));
            EXPECT_FALSE(fs::exists(LocalD("SC1/D/S.T1A/0A000001_0001.LOC")));
            EXPECT_FALSE(fs::exists(LocalD("SC1/D/S.T1A/OANEXT.DAT")));
            EXPECT_FALSE(fs::exists(LocalD("SC1/D/loose.txt")));
            ASSERT_FALSE(boxes.m_texts.empty());
            EXPECT_EQ(boxes.m_texts.back(), CString(u"複写が終了しました"));
            EXPECT_GE(RowOf(list, u"D"), 0);

            // Over the existing D: asked first; No changes nothing.
            WriteD("SC1/D/S.T1A/mine.dat", "m");
            copy({IDNO});
            ASSERT_EQ(boxes.m_texts.size(), 1u);
            EXPECT_EQ(boxes.m_texts[0], CString(nVariant == 4 ? u"'D' は既に存在しています。\n削除してから複写しますか？"
                                                              : u"'D' は既に存在しています。\n上書きして複写しますか？"));
            EXPECT_EQ(boxes.m_captions[0], CString(u"番組複写"));
            EXPECT_TRUE(fs::exists(LocalD("SC1/D/S.T1A/mine.dat")));
            // Yes: Tx clears D first, Abc copies over it.
            copy({IDYES});
            // mine.dat exists only in D. It is gone with variant 4, which deletes D before
            // copying, and still there with 5, which copies S over it and leaves other files
            // alone.
            EXPECT_EQ(fs::exists(LocalD("SC1/D/S.T1A/mine.dat")), nVariant == 5);
            EXPECT_TRUE(fs::exists(LocalD("SC1/D/S.T1A/f.dat")));
            EXPECT_EQ(boxes.m_texts.back(), CString(u"複写が終了しました"));
        });
    }
}

TEST_F(ProgrammeOperationsTest, DeleteRemovesTheProgrammesOwnItemLinkEntryInBothWindows)
{
    for (int nVariant : {4, 5}) {
        SCOPED_TRACE(nVariant);
        fs::remove_all(LocalD("SC1"));
        Programme("P1", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        Programme("P2", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        WriteIni("CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=0\r\n");
        // The programme name stands in quotes in the third field, so the search for it with its
        // quotes cannot match another field such as the path at the end.
        WriteD("SC1/ITEMLINK.DAT", "00012,News,\"P1\",1,0,0,0,0,0,0,0,0,D:\\SC1\r\n"
                                   "00034,Sport,\"P2\",1,0,0,0,0,0,0,0,0,D:\\SC1\r\n");
        auto pEngine = Make(nVariant, "UsedFlag=1,0,0,0,0,0,0,0\r\nItemLinkShowFlag=1\r\n");
        CAnsweringBoxes boxes;
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            CKWListCtrl& list = *w.m_pProgramList;
            QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"P1")));
            Settle();
            boxes.m_answers = {IDYES};
            QTest::mouseClick(&w.m_btnProgDelete, Qt::LeftButton, {}, w.m_btnProgDelete.rect().center());
            Settle();
        });
        EXPECT_FALSE(fs::exists(LocalD("SC1/P1")));
        std::ifstream in(LocalD("SC1/ITEMLINK.DAT"), std::ios::binary);
        // The extra parentheses keep the line from being read as the declaration of a function.
        const std::string strTable((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(strTable.find("\"P1\""), std::string::npos) << strTable;
        EXPECT_NE(strTable.find("\"P2\""), std::string::npos) << strTable;
    }
}

TEST_F(ProgrammeOperationsTest, CopyWithoutLineFoldersWritesTheMasterAndTheWebTemplateFolder)
{
    Programme("S", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
    WriteD("SC1/S/loose.txt", "x");
    // Neither OTHER nor loose.txt counts as a line folder, so the new programme's folder must hold
    // QVS.MST and nothing else.
    fs::create_directories(LocalD("SC1/S/OTHER"));
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\nMakeWebFolder=1\r\nWebFixPatternPath=D:\\WEB\r\n");
    CAnsweringBoxes boxes;
    std::string strLocation;
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        strLocation = w.m_select.LocationName.ToUtf8();
        CKWListCtrl& list = *w.m_pProgramList;
        QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"S")));
        Settle();
        AnswerCopyDialog(QStringLiteral("D"));
        QTest::mouseClick(&w.m_btnProgCopy, Qt::LeftButton, {}, w.m_btnProgCopy.rect().center());
        Settle();
    });
    std::vector<std::string> made;
    // Without an error code the iterator throws if D does not exist, which the test framework
    // reports as a failure.
    for (const auto& e : fs::directory_iterator(LocalD("SC1/D"))) made.push_back(e.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{"QVS.MST"});
    // MakeWebFolder=1 has the copy make a folder for D below WebFixPatternPath, under the
    // location's name, even though the test gave S none there.
    EXPECT_TRUE(fs::is_directory(LocalD("WEB/" + strLocation + "/D")));
    ASSERT_FALSE(boxes.m_texts.empty());
    EXPECT_EQ(boxes.m_texts.back(), CString(u"複写が終了しました"));
}


TEST_F(ProgrammeOperationsTest, CopyRewritesTheTemplateAndStopsOnAFailureACancelOrABroadcastInUse)
{
    // The kinds choose what is prepared before the copy and what is checked after it: kFails
    // builds a path too long to copy, the two cancel kinds arm the timer, kReplace and kInUse
    // start with an existing D, and kInUse has it held by a peer as well.
    enum Kind { kTemplate, kFails, kCancel, kCancelListing, kReplace, kInUse };
    // boxes lists the messages of a case in order, except for kInUse, where a second one follows
    // and is checked apart by a piece of its text.
    const struct {
        const char* what;
        int nVariant;
        Kind kind;
        std::vector<CString> boxes;   // after the copy dialog
        bool bMaster;                 // D holds the copied master
    } cases[] = {
        {"template path", 4, kTemplate, {u"複写が終了しました"}, true},
        // Tx writes the master first, Abc the line folders first.
        {"copy fails, Tx", 4, kFails, {u"ファイルの複写に失敗しました"}, true},
        {"copy fails, Abc", 5, kFails, {u"ファイルのコピーに失敗しました"}, false},
        // The question of the progress dialog's Cancel, answered Yes.
        {"cancelled", 4, kCancel, {u"処理を中断しますか?"}, true},
        // Also while the folder is being listed: no part of it is copied
        // and shown as done.
        {"cancelled while listing", 4, kCancelListing, {u"処理を中断しますか?"}, true},
        // Tx replaces D: its folders and orders go first.
        {"over D", 4, kReplace, {u"'D' は既に存在しています。\n削除してから複写しますか？", u"複写が終了しました"}, true},
        {"broadcast of D in use", 4, kInUse, {u"'D' は既に存在しています。\n削除してから複写しますか？"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("SC1"));
        Programme("S", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\nSetTemplate=\"D:\\SC1\\S\\TPL\"\r\n");
        WriteD("SC1/S/S.T1A/f.dat", "f");
        if (c.kind == kFails) {
            // A source path that fits the system's path limit, while the
            // same path under the longer destination name does not.
            std::string strDeep = LocalD("SC1/S/S.T1A");
            // The loop adds parts of 200 characters while the result plus 2 more stays within
            // 4087. The last part is cut to bring the folder to 4086 characters and the file /f to
            // 4088. The destination DDDDDDDDDD is 9 longer than S, so its file would need 4097,
            // beyond the limit of 4095, while the folder just fits with 4095.
            const std::string strPart(200, 'a');
            while (strDeep.size() + 1 + strPart.size() + 2 <= 4095 - 8) strDeep += "/" + strPart;
            strDeep += "/" + std::string(4095 - 8 - strDeep.size() - 2, 'b');
            fs::create_directories(strDeep);
            std::ofstream(strDeep + "/f", std::ios::binary) << "f";
        }
        WriteD("order/login.csv", "U,x\r\n");
        WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=D:\\ORDER\\\r\n"
                                "UserDir=D:\\USER\\\r\n");
        fs::remove_all(LocalD("ORDER"));
        fs::remove_all(LocalD("USER"));
        // In these two cases D exists beforehand, with a folder B.T1A of its own that S lacks, so
        // a leftover of D can be told from a copy.
        const bool bOverD = c.kind == kReplace || c.kind == kInUse;
        if (bOverD) {
            Programme("D", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
            WriteD("SC1/D/B.T1A/x.dat", "x");
        }
        std::unique_ptr<kwtest::CPeerProcess> pPeer;
        if (c.kind == kInUse) {
            // Held only for this round: the pointer goes at the end of the loop body and the peer
            // with it. It is started before Make, and the word held is awaited, so that the copy
            // meets D in use.
            pPeer = std::make_unique<kwtest::CPeerProcess>(
                std::vector<std::string>{"hold", "D:\\SC1\\D\\B.T1A\\", "0A010203", "1"}, "ProgrammePeer");
            ASSERT_TRUE(pPeer->Started());
            ASSERT_EQ(pPeer->ReadLine(), "held");
        }
        auto pEngine = Make(c.nVariant, "UsedFlag=1,0,0,0,0,0,0,0\r\n", "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        CAnsweringBoxes boxes;
        // One Yes is enough for each case, as none brings more than one question that decides
        // something: whether to replace D, or whether to stop the copy.
        boxes.m_answers = {IDYES};
        const std::string strDest = c.kind == kFails ? "DDDDDDDDDD" : "D";
        std::string strOrder, strUser;
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            const std::string strLocation = w.m_select.LocationName.ToUtf8();
            strOrder = "ORDER/" + strLocation + "/B/D.dat";
            strUser = "USER/U/Order/B/D.dat";
            if (bOverD) {
                WriteD(strOrder, OrderRecord(strLocation + "\\D\\B.T1A\\", "U"));
                WriteD(strUser, OrderRecord(strLocation + "\\D\\B.T1A\\", ""));
            }
            CKWListCtrl& list = *w.m_pProgramList;
            QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"S")));
            Settle();
            // The copy's progress dialog's Cancel, pressed once it lists the
            // folder or copies a file.
            const CString strCancelAt = c.kind == kCancel ? u"[ S ] の" : u"コピーリストを作成しています";
            // The start of the dialog's first text tells the stage. kCancel waits for the one with
            // the programme's name, shown while files are copied; kCancelListing waits for the one
            // shown while the copy list is made, when S.T1A is not yet in D. In both the master is
            // already written.
            QTimer cancel;
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                for (QWidget* p : QApplication::allWidgets())
                    if (auto* pDlg = dynamic_cast<CProgressDialog*>(p);
                        pDlg != nullptr && pDlg->isVisible() && pDlg->ResourceId == CQvsCopyDeleteEngine::kCopyProgressId &&
                        pDlg->GetDlgItem(CProgressDialog::kText1Id)->GetWindowText().Find(strCancelAt) == 0) {
                        // The resource ID singles out the copy's dialog among any progress dialogs
                        // that are up. The timer stops after one press so that the question is
                        // asked only once.
                        CWnd* pButton = pDlg->GetDlgItem(IDCANCEL);
                        QTest::mouseClick(pButton, Qt::LeftButton, {}, pButton->rect().center());
                        cancel.stop();
                    }
            });
            // Started before the copy button is clicked, since the whole copy runs inside that
            // click.
            if (c.kind == kCancel || c.kind == kCancelListing) cancel.start(0);
            AnswerCopyDialog(QString::fromStdString(strDest));
            QTest::mouseClick(&w.m_btnProgCopy, Qt::LeftButton, {}, w.m_btnProgCopy.rect().center());
            Settle();
            cancel.stop();
        });
        const std::string strD = "SC1/" + strDest;
        if (c.kind == kInUse) {
            // The question, then the delete engine's in-use message; D as it was.
            ASSERT_EQ(boxes.m_texts.size(), 2u);
            EXPECT_EQ(boxes.m_texts[0], c.boxes[0]);
            EXPECT_NE(boxes.m_texts[1].Find(u"使用中"), -1) << boxes.m_texts[1].ToUtf8();
            EXPECT_TRUE(fs::exists(LocalD(strD + "/B.T1A/x.dat")));
            EXPECT_FALSE(fs::exists(LocalD(strD + "/S.T1A")));
            // S's master has a SetTemplate line and D's own has none, so its absence shows that
            // D's master was not written over.
            EXPECT_EQ(Master("D").find("SetTemplate"), std::string::npos);
            // D's orders stay with D.
            EXPECT_TRUE(fs::exists(LocalD(strOrder)));
            EXPECT_TRUE(fs::exists(LocalD(strUser)));
            continue;
        }
        EXPECT_EQ(boxes.m_texts, c.boxes);
        EXPECT_EQ(fs::exists(LocalD(strD + "/QVS.MST")), c.bMaster);
        // The folders copied so far stay.
        if (c.kind == kFails) { EXPECT_TRUE(fs::is_directory(LocalD(strD + "/S.T1A"))); }
        // Line folders are not begun before the list is complete, so a stop during the listing
        // leaves no S.T1A at all.
        if (c.kind == kCancelListing) { EXPECT_FALSE(fs::exists(LocalD(strD + "/S.T1A"))); }
        if (c.kind == kReplace) {
            EXPECT_TRUE(fs::exists(LocalD(strD + "/S.T1A/f.dat")));
            EXPECT_FALSE(fs::exists(LocalD(strD + "/B.T1A")));
            EXPECT_FALSE(fs::exists(LocalD(strOrder)));
            EXPECT_FALSE(fs::exists(LocalD(strUser)));
        }
        if (c.kind == kTemplate) {
            EXPECT_TRUE(fs::exists(LocalD(strD + "/S.T1A/f.dat")));
            // The programme's folder inside the SetTemplate path is rewritten: D:\SC1\S\TPL
            // becomes D:\SC1\D\TPL.
            EXPECT_NE(Master("D").find("SetTemplate=\"D:\\SC1\\D\\TPL\""), std::string::npos) << Master("D");
        }
    }
}


TEST_F(ProgrammeOperationsTest, DeleteAsksForTheWebTemplateFoldersOnlyWhenTheyAreKept)
{
    // With MakeWebFolder 0 the template folder of P1 is neither asked about nor deleted, although
    // it exists. With 1 a second question decides, apart from the delete itself: after No the
    // programme is gone and its template folder stays.
    const struct {
        const char* what;
        int nMakeWebFolder;
        int nTemplateAnswer;
        bool bTemplateGone;
    } cases[] = {
        {"not kept", 0, 0, false},
        {"kept, No", 1, IDNO, false},
        {"kept, Yes", 1, IDYES, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("SC1"));
        fs::remove_all(LocalD("WEB"));
        Programme("P1", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        Programme("P2", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
        auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\nWebFixPatternPath=D:\\WEB\r\nMakeWebFolder=" +
                                   std::to_string(c.nMakeWebFolder) + "\r\n");
        CAnsweringBoxes boxes;
        // The answers go in the order of the questions. The 0 of the first case is not used, as
        // that case brings a single box, which the count below checks.
        boxes.m_answers = {IDYES, c.nTemplateAnswer};
        std::string strLocation;
        Open(*pEngine, [&](CProgrammeSelectWindow& w) {
            strLocation = w.m_select.LocationName.ToUtf8();
            WriteD("WEB/" + strLocation + "/P1/t.html", "t");
            WriteD("WEB/" + strLocation + "/P2/t.html", "t");
            CKWListCtrl& list = *w.m_pProgramList;
            QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"P1")));
            Settle();
            QTest::mouseClick(&w.m_btnProgDelete, Qt::LeftButton, {}, w.m_btnProgDelete.rect().center());
            Settle();
        });
        EXPECT_FALSE(fs::exists(LocalD("SC1/P1")));
        ASSERT_EQ(boxes.m_texts.size(), c.nMakeWebFolder == 1 ? 2u : 1u);
        EXPECT_EQ(boxes.m_texts[0], CString(u"'P1'を削除してもよろしいですか？"));
        if (c.nMakeWebFolder == 1) {
            EXPECT_EQ(boxes.m_texts[1], CString(u"番組用のテンプレートフォルダも削除しますか？"));
            EXPECT_EQ(boxes.m_captions[1], CString(u"削除"));
            EXPECT_EQ(boxes.m_types[1], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
        }
        EXPECT_EQ(fs::exists(LocalD("WEB/" + strLocation + "/P1")), !c.bTemplateGone);
        EXPECT_TRUE(fs::exists(LocalD("WEB/" + strLocation + "/P2/t.html")));
    }
}

TEST_F(ProgrammeOperationsTest, DeleteWithTheItemLinkFileHeldOnlyLogsTheFailedUpdate)
{
    Programme("P1", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
    WriteIni("CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=0\r\n");
    const std::string strTable = "00012,News,\"P1\",1,0,0,0,0,0,0,0,0,D:\\SC1\r\n";
    WriteD("SC1/ITEMLINK.DAT", strTable);
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\nItemLinkShowFlag=1\r\n");
    // The peer keeps the table shut until the end of the test, so the delete's update of it must
    // fail.
    kwtest::CPeerProcess peer({"deny", LocalD("SC1/ITEMLINK.DAT")}, "ProgrammePeer");
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.ReadLine(), "held");
    CAnsweringBoxes boxes;
    boxes.m_answers = {IDYES};
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        CKWListCtrl& list = *w.m_pProgramList;
        QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"P1")));
        Settle();
        QTest::mouseClick(&w.m_btnProgDelete, Qt::LeftButton, {}, w.m_btnProgDelete.rect().center());
        Settle();
    });
    EXPECT_FALSE(fs::exists(LocalD("SC1/P1")));
    // The question only; the update's failure goes to the log.
    EXPECT_EQ(boxes.m_texts, std::vector<CString>{u"'P1'を削除してもよろしいですか？"});
    // The line is matched from its start up to the second opening bracket; what follows in it is
    // left open. Counting instead of searching also catches a line logged twice.
    int nLogged = 0;
    for (const auto& l : m_log.Lines())
        nLogged += l.message.Find(u"CFileSelectTx::OnBnClickedBtnDel01 項目連携番組ファイルの更新エラーになりました : [D:\\SC1\\ITEMLINK.DAT][") == 0;
    EXPECT_EQ(nLogged, 1);
    // The table keeps P1's entry although the programme's folder is gone, since the failed update
    // does not undo the delete.
    EXPECT_EQ(qvstest::ReadAll(LocalD("SC1/ITEMLINK.DAT")), strTable);
}

TEST_F(ProgrammeOperationsTest, DeleteKeepsTheListsScrollPositionWithinTheShorterList)
{
    for (int n = 1; n <= 40; ++n) {
        char szName[8];
        // Two digits keep the names in counting order when sorted as text, P02 before P10, and fit
        // the buffer with the closing null.
        std::snprintf(szName, sizeof(szName), "P%02d", n);
        Programme(szName, "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
    }
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\n");
    CAnsweringBoxes boxes;
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        CKWListCtrl& list = *w.m_pProgramList;
        const auto deleteShownRow = [&](int nTop, int nBelowTop) {
            w.SetProgramListTopRow(nTop);
            Settle();
            // The row is reckoned from the first row read back, not from nTop: 1000 is past the
            // end and gets cut to the largest position.
            QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, w.GetProgramListTopRow() + nBelowTop));
            Settle();
            boxes.m_answers = {IDYES};
            QTest::mouseClick(&w.m_btnProgDelete, Qt::LeftButton, {}, w.m_btnProgDelete.rect().center());
            Settle();
        };
        // Row 12 goes while the list is scrolled to row 10, and the 39 rows left are still enough
        // to keep 10 at the top.
        deleteShownRow(10, 2);
        EXPECT_EQ(list.m_arrItem.size(), 39u);
        EXPECT_EQ(w.GetProgramListTopRow(), 10);
        // At the end of the list: the largest first row of the shorter list.
        deleteShownRow(1000, 0);
        // With v rows in view the largest first row is 38 - v after the second delete and 37 - v
        // after the third, so the position must fall by exactly one.
        const int nLargest = w.GetProgramListTopRow();
        ASSERT_GT(nLargest, 10);
        deleteShownRow(1000, 0);
        EXPECT_EQ(list.m_arrItem.size(), 37u);
        EXPECT_EQ(w.GetProgramListTopRow(), nLargest - 1);
    });
}

TEST_F(ProgrammeOperationsTest, NextButtonOpensTheNextTitleDialogOfTheProgramme)
{
    Programme("P1", "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n");
    auto pEngine = Make(4, "UsedFlag=1,0,0,0,0,0,0,0\r\n");
    CAnsweringBoxes boxes;
    Open(*pEngine, [&](CProgrammeSelectWindow& w) {
        CKWListCtrl& list = *w.m_pProgramList;
        QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, RowOf(list, u"P1")));
        Settle();
        bool bShown = false;
        // The dialog runs modally inside the click below, so the step is queued first and must end
        // it. bShown is needed because the checks inside are skipped when no dialog comes up.
        QTimer::singleShot(0, [&] {
            for (QWidget* p : QApplication::allWidgets())
                if (auto* pDlg = dynamic_cast<CNextTitleDlg*>(p); pDlg != nullptr && pDlg->isVisible()) {
                    bShown = true;
                    EXPECT_EQ(pDlg->m_nMode, 0);
                    EXPECT_EQ(pDlg->m_strProgram, CString(u"P1"));
                    EXPECT_EQ(pDlg->m_strLocation, CString(u"D:\\SC1\\"));
                    pDlg->EndDialog(IDCANCEL);
                }
        });
        QTest::mouseClick(&w.m_btnProgNext, Qt::LeftButton, {}, w.m_btnProgNext.rect().center());
        Settle();
        EXPECT_TRUE(bShown);
    });
    EXPECT_TRUE(boxes.m_texts.empty());
}

} // namespace
