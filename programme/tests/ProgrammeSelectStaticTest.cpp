// The static broadcasts of both programme selection windows, over the real
// engine, the real broadcast dialog and a programme store made by each
// test, offscreen in Tokyo's time zone: add with the template's lines,
// edit and rename with the orders and the template following, delete with
// the template kept while its folders stay, NEXT, and the list's scroll
// offset kept within what the shorter list allows.

#include "programme/windows/FileSelectAbc.h"
#include "programme/windows/FileSelectTx.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/qt/QtMessagePump.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/NextTitleDlg.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "programme/tests/QvsSelectWindowFixture.h"
#include "programme/tests/QvsProgrammeStore.h"
#include "programme/tests/QvsWindowTestSupport.h"
#include "programme/windows/ProgressDialog.h"
#include "programme/windows/QvsSelectWindowFactory.h"
#include "system/tests/VyrTestClock.h"

namespace fs = std::filesystem;

using qvstest::CAnsweringBoxes;
using qvstest::RowPoint;

namespace {

using qvstest::Settle;

// The mouse event is delivered before this returns, so a modal dialog opened by the click has to
// be answered by something queued beforehand.
void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }


class ProgrammeSelectStaticTest : public qvstest::CSelectWindowFolder {};

} // namespace

namespace {

// Finds the first visible widget of the dialog's type, or null when none is up. Hidden ones are
// passed over, because a closed dialog can still be among the application's widgets.
template <class TDialog>
TDialog* OpenDialog()
{
    for (QWidget* p : QApplication::allWidgets())
        if (auto* pDialog = dynamic_cast<TDialog*>(p); pDialog != nullptr && pDialog->isVisible()) return pDialog;
    return nullptr;
}

// Runs the broadcast dialog once it is up: the name typed, then OK.
void AnswerBroadcastDialog(const CString& strName)
{
    // Must be queued before the click that opens the dialog: the zero timer then fires inside the
    // dialog's own event loop. The name is captured by value because the lambda runs after this
    // function has returned.
    QTimer::singleShot(0, [strName] {
        CMakeBroadcast* pDialog = OpenDialog<CMakeBroadcast>();
        ASSERT_NE(pDialog, nullptr);
        // An empty name leaves the edit as the dialog filled it.
        if (!strName.IsEmpty()) pDialog->GetNameEdit().SetWindowText(strName);
        Click(pDialog->GetOkButton());
        QApplication::processEvents();
        // If OK was refused the dialog would stay up and block the test forever, so it is
        // cancelled and the later expectations fail instead.
        if (pDialog->isVisible()) pDialog->EndDialog(IDCANCEL);
    });
}

std::string Text(const std::string& strPath) { return qvstest::ReadAll(strPath); }

// One order record: the key (field 0), the location path (field 2) and
// the login ID (field 10).
std::string OrderRecord(const std::string& strKey, const std::string& strId)
{
    const std::string strLocationPath = "D:\\SC1\\";
    // Each replace swaps as many characters as it writes, so the record stays 1024 long and the
    // later offsets do not shift. The blanks left over are the padding of the fields.
    std::string r(1024, ' ');
    r.replace(0, strKey.size(), strKey);
    r.replace(522, strLocationPath.size(), strLocationPath);
    r.replace(854, strId.size(), strId);
    return r;
}

// The static list as "name[*] ..." in its order.
std::string Rows(const CKWListCtrl& list)
{
    // Column 1 is the name and a non-empty column 0 gives the star. Each row ends in a space, so
    // two rows with the second marked read "NEWS TEMPL* ".
    std::string s;
    for (size_t r = 0; r < list.m_arrItem.size(); ++r)
        s += list.GetItemText(static_cast<int64_t>(r), 1).ToUtf8() +
             (list.GetItemText(static_cast<int64_t>(r), 0).IsEmpty() ? " " : "* ");
    return s;
}

// Clicks the first row whose name matches exactly, case included. With bCtrl the row joins the
// existing selection instead of replacing it. A missing name is reported as a failure but does not
// stop the test.
void ClickRow(CKWListCtrl& list, const CString& strName, bool bCtrl = false)
{
    for (size_t r = 0; r < list.m_arrItem.size(); ++r)
        if (list.GetItemText(static_cast<int64_t>(r), 1) == strName) {
            QTest::mouseClick(&list, Qt::LeftButton, bCtrl ? Qt::ControlModifier : Qt::KeyboardModifiers(),
                              RowPoint(list, static_cast<int>(r)));
            return;
        }
    ADD_FAILURE() << "no row " << strName.ToUtf8();
}

void StaticMode(CProgrammeSelectWindow& w)
{
    // The handler is called directly instead of through a click, so the checked state has to be
    // set by hand first. Callers select the programme's row before this.
    w.m_btnStaticToggle.m_bChecked = true;
    w.OnBnClickedChkStatic();
    Settle();
}

} // namespace

TEST_F(ProgrammeSelectStaticTest, AddFillsTheTemplatesLinesAndTellsOnlyAbcsHost)
{
    const struct {
        const char* what;
        int nVariant;
        bool bTemplate;
        int nNotices;
    } cases[] = {
        {"Tx with the template", 4, true, 0},
        {"Abc with the template", 5, true, 1},
        {"Tx without a template", 4, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before left its NEWS folders behind, and adding the same name has to start
        // without them.
        fs::remove_all(LocalD("SC1"));
        Programme("PRG", {}, c.bTemplate ? "SetTemplate=D:\\SC1\\PRG\\TEMPL\r\n" : "");
        for (const char* pszLine : {"T1A", "T2A"}) {
            // Each line's file carries the line's own name, so a copy taken from the wrong line's
            // template would show in the comparison below.
            WriteD(std::string("SC1/PRG/TEMPL.") + pszLine + "/Event.QVS", std::string("template ") + pszLine);
            WriteD(std::string("SC1/PRG/TEMPL.") + pszLine + "/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
        }
        auto pEngine = Make(c.nVariant);
        // The log keeps growing over the rounds, so the counts are taken before the window opens
        // and only the difference is compared.
        const int nNotices = Logged(u"CQvsScSelectInit::NoticeNewProgBroadCast");
        const int nCopies = Logged(u"雛型コピー開始します");
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            StaticMode(w);
            AnswerBroadcastDialog(u"NEWS");
            Click(w.m_btnStaticAdd);
            // TEMPL is listed in every case because its folders exist; just the star depends on
            // the programme's SetTemplate entry.
            EXPECT_EQ(Rows(*w.m_pStaticList), c.bTemplate ? "NEWS TEMPL* " : "NEWS TEMPL ");
        });
        for (const char* pszLine : {"T1A", "T2A"}) {
            SCOPED_TRACE(pszLine);
            const std::string strFolder = LocalD(std::string("SC1/PRG/NEWS.") + pszLine);
            ASSERT_TRUE(fs::is_directory(strFolder));
            // Works in both directions: with a template the text must match the line's own, and
            // without one it must differ. The folders themselves are made either way.
            EXPECT_EQ(Text(strFolder + "/Event.QVS") == std::string("template ") + pszLine, c.bTemplate);
        }
        // The start of copying is logged once for the whole broadcast, not once for each of its
        // two lines.
        EXPECT_EQ(Logged(u"雛型コピー開始します") - nCopies, c.bTemplate ? 1 : 0);
        EXPECT_EQ(Logged(u"CQvsScSelectInit::NoticeNewProgBroadCast") - nNotices, c.nNotices);
    }
    // The total over all rounds: one for each of the two cases with a template, none from the
    // third.
    EXPECT_EQ(Logged(u"番組:[PRG] 使い回し:[NEWS] 系統:[.T2A]にテンプレート:[TEMPL]から雛型コピーします"), 2);
}

TEST_F(ProgrammeSelectStaticTest, AbcStopsTheTemplateCopyAtACancel)
{
    Programme("PRG", {}, "SetTemplate=D:\\SC1\\PRG\\TEMPL\r\nProgSystemFlag=1,0,1,0,1,0,0,0\r\n");
    for (const char* pszLine : {"T1A", "T2A", "T3A"}) {
        for (int i = 0; i < 5; ++i) WriteD(std::string("SC1/PRG/TEMPL.") + pszLine + "/f" + std::to_string(i), "x");
        WriteD(std::string("SC1/PRG/TEMPL.") + pszLine + "/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    }
    auto pEngine = Make(5, "1,0,1,0,1");
    CAnsweringBoxes boxes;
    // More answers than the single question expected, so that the count of one below comes from
    // the copy stopping and not from the answers running out.
    boxes.m_answers = {IDYES, IDYES, IDYES};
    qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
        qvstest::SelectProgrammeRow(w, u"PRG");
        StaticMode(w);
        AnswerBroadcastDialog(u"NEWS");
        // Every copy's progress is cancelled as soon as it is up.
        QTimer cancel;
        // With a zero interval this runs on every turn of the event loop, including the loops
        // nested in the click, so it catches the progress dialog while the copy is under way. The
        // flag is merely set here; the copy has to notice it and ask. The resource number keeps
        // other progress dialogs untouched.
        QObject::connect(&cancel, &QTimer::timeout, [] {
            for (QWidget* p : QApplication::allWidgets())
                if (auto* pProgress = dynamic_cast<CProgressDialog*>(p);
                    pProgress != nullptr && pProgress->isVisible() && pProgress->ResourceId == 12028)
                    pProgress->CancelRequested = 1;
        });
        cancel.start(0);
        Click(w.m_btnStaticAdd);
        cancel.stop();
    });
    EXPECT_EQ(Logged(u"系統:[.T3A]にテンプレート:[TEMPL]から雛型コピーします"), 0);
    // The lines after the cancelled one must not leave even an empty folder.
    EXPECT_FALSE(Exists("SC1/PRG/NEWS.T3A"));
    // The first line's copy was the one cancelled; nothing after it ran.
    EXPECT_EQ(std::count(boxes.m_texts.begin(), boxes.m_texts.end(), CString(u"処理を中断しますか?")), 1);
    EXPECT_EQ(Logged(u"系統:[.T1A]にテンプレート:[TEMPL]から雛型コピーします"), 1);
    EXPECT_EQ(Logged(u"系統:[.T2A]にテンプレート:[TEMPL]から雛型コピーします"), 0);
}

TEST_F(ProgrammeSelectStaticTest, EditRenamesOrdersAndMovesTheTemplate)
{
    const struct {
        const char* what;
        int nVariant;
        const char16_t* name;    // the name typed in the editor
        const char* rows;
        const char* stored;      // the master's template afterwards
    } cases[] = {
        {"Tx renames the template", 4, u"NEW", "NEW* OTHER ", "D:\\SC1\\PRG\\NEW"},
        {"Abc renames the template", 5, u"NEW", "NEW* OTHER ", "D:\\SC1\\PRG\\NEW"},
        {"Tx keeps the name", 4, u"OLD", "OLD* OTHER ", "D:\\SC1\\PRG\\OLD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Orders live outside the programme's folder, so ORDER and USER are cleared as well; a
        // renamed order from the round before would otherwise satisfy the checks.
        for (const char* psz : {"SC1", "ORDER", "USER"}) fs::remove_all(LocalD(psz));
        Programme("PRG", {"OLD.T1A", "OTHER.T1A"}, "SetTemplate=D:\\SC1\\PRG\\OLD\r\n");
        WriteD("SC1/PRG/OLD.T1A/EventEx.Dat", "NextTitleFlag=1,0,0,0,0,0,0,0\r\n");
        // The same order is stored twice: the common record carries the login ID "U", and that
        // user's own copy lies under USER/U with the ID left blank. The rename has to reach both.
        WriteD("ORDER/Main/OLD/PRG.dat", OrderRecord("Main\\PRG\\OLD.T1A\\", "U"));
        WriteD("USER/U/Order/OLD/PRG.dat", OrderRecord("Main\\PRG\\OLD.T1A\\", ""));
        auto pEngine = Make(c.nVariant);
        const int nPasses = Logged(u"::GetOrderByUserDataPtn02ReName");
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            StaticMode(w);
            ClickRow(*w.m_pStaticList, u"OLD");
            // Edit works on the selected broadcast, so the test stops here if the click did not
            // select it.
            ASSERT_EQ(w.m_select.BroadCast, u"OLD");
            AnswerBroadcastDialog(c.name);
            Click(w.m_btnStaticEdit);
            // The star moves with the name: after OLD becomes NEW the list reads "NEW* OTHER ".
            EXPECT_EQ(Rows(*w.m_pStaticList), c.rows);
            EXPECT_EQ(w.m_select.BroadCast, CString(c.name));
        });
        const std::string strName = CString(c.name).ToUtf8();
        EXPECT_TRUE(Exists("SC1/PRG/" + strName + ".T1A"));
        EXPECT_NE(Text(LocalD("SC1/PRG/QVS.MST")).find(c.stored), std::string::npos) << Text(LocalD("SC1/PRG/QVS.MST"));
        // The orders follow the name (or stay where they were).
        EXPECT_TRUE(Exists("ORDER/Main/" + strName + "/PRG.dat"));
        // Moving the file is not enough. The key inside the record names the line folder too, and
        // must have changed from OLD.T1A to NEW.T1A.
        EXPECT_NE(Text(LocalD("ORDER/Main/" + strName + "/PRG.dat")).find("Main\\PRG\\" + strName + ".T1A\\"),
                  std::string::npos);
        EXPECT_TRUE(Exists("USER/U/Order/" + strName + "/PRG.dat"));
        // The pass over the users' orders runs even when the name was kept, hence at least one in
        // every case.
        EXPECT_GE(Logged(u"::GetOrderByUserDataPtn02ReName") - nPasses, 1);
    }
}

TEST_F(ProgrammeSelectStaticTest, DeleteClearsTheTemplateOnlyWhenItsFoldersWent)
{
    const struct {
        const char* what;
        int nVariant;
        bool bHeld;            // another terminal holds TEMPL.T1A
        int nAnswer;
        const char* rows;
        bool bTemplateKept;
        bool bOrdersKept;      // TEMPL's orders
    } cases[] = {
        {"Tx, all three", 4, false, IDYES, "KEEP ", false, false},
        {"Tx, a template line held", 4, true, IDYES, "KEEP TEMPL* ", true, true},
        {"Abc, a template line held", 5, true, IDYES, "KEEP TEMPL* ", true, true},
        {"Abc, all three", 5, false, IDYES, "KEEP ", false, false},
        {"Tx, No", 4, false, IDNO, "A B KEEP TEMPL* ", true, true},
    };
    // Registers the other terminal under the same digits that the peer process is given below
    // without dots.
    Write("CptSystem.Env", qvstest::OneLocationEnv() + "SETHARDINFORMATION=0A.01.02.03,,OTHER\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* psz : {"SC1", "ORDER", "USER"}) fs::remove_all(LocalD(psz));
        Programme("PRG", {"A.T1A", "B.T1A", "KEEP.T1A", "TEMPL.T1A"}, "SetTemplate=D:\\SC1\\PRG\\TEMPL\r\n");
        WriteD("ORDER/Main/TEMPL/PRG.dat", OrderRecord("Main\\PRG\\TEMPL.T1A\\", "U"));
        WriteD("ORDER/Main/A/PRG.dat", OrderRecord("Main\\PRG\\A.T1A\\", "U"));
        // Declared outside the condition so that the hold lasts for the whole round. Being
        // declared before the engine, it is also released after the engine is gone.
        std::unique_ptr<kwtest::CPeerProcess> pPeer;
        if (c.bHeld) {
            pPeer = std::make_unique<kwtest::CPeerProcess>(
                std::vector<std::string>{"hold", "D:\\SC1\\PRG\\TEMPL.T1A\\", "0A010203", "1"}, "ProgrammePeer");
            ASSERT_TRUE(pPeer->Started());
            // Waiting for this line makes sure the folder is already held when the deletion
            // starts; without it the result would depend on timing.
            ASSERT_EQ(pPeer->ReadLine(), "held");
        }
        auto pEngine = Make(c.nVariant);
        CAnsweringBoxes boxes;
        boxes.m_answers = {c.nAnswer};
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            StaticMode(w);
            ClickRow(*w.m_pStaticList, u"A");
            // Ctrl adds B and TEMPL to the selection begun by the plain click on A. KEEP stays
            // unselected and must survive every case.
            ClickRow(*w.m_pStaticList, u"B", true);
            ClickRow(*w.m_pStaticList, u"TEMPL", true);
            Click(w.m_btnStaticDelete);
            // Stops before the first text is read when no question was asked.
            ASSERT_FALSE(boxes.m_texts.empty());
            // The question names the first selected row and the number of rows: 'A' and 3.
            EXPECT_EQ(boxes.m_texts[0], u"'A'以下これらの3個を削除してもよろしいですか？");
            EXPECT_EQ(boxes.m_captions[0], u"使い回し削除");
            // A held folder spares just its own broadcast. A and B still go, TEMPL stays with its
            // star, and after No all four rows remain.
            EXPECT_EQ(Rows(*w.m_pStaticList), c.rows);
        });
        EXPECT_EQ(Text(LocalD("SC1/PRG/QVS.MST")).find("D:\\SC1\\PRG\\TEMPL") != std::string::npos, c.bTemplateKept);
        EXPECT_EQ(Exists("ORDER/Main/TEMPL/PRG.dat"), c.bOrdersKept);
        // A's orders follow the answer alone: they go with every Yes, even while TEMPL is held,
        // and stay after No.
        EXPECT_EQ(Exists("ORDER/Main/A/PRG.dat"), c.nAnswer == IDNO);
    }
}

TEST_F(ProgrammeSelectStaticTest, DeletingTheLastRowsShrinksTheScrollOffset)
{
    std::vector<std::string> names;
    // The names run from S10 to S49; two digits throughout keep text order and number order the
    // same, so row 25 is S35.
    for (int i = 0; i < 40; ++i) names.push_back("S" + std::to_string(10 + i));
    fs::create_directories(LocalD("SC1/PRG"));
    Programme("PRG", {});
    for (const std::string& s : names) fs::create_directories(LocalD("SC1/PRG/" + s + ".T1A"));
    auto pEngine = Make(4);
    CAnsweringBoxes boxes;
    boxes.m_answers = {IDYES};
    qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
        qvstest::SelectProgrammeRow(w, u"PRG");
        StaticMode(w);
        CKWListCtrl& list = *w.m_pStaticList;
        // The scroll range is brought up to date first, because the loop below relies on
        // ScrollDown returning false at the end of the list.
        list.UpdateScrollBars();
        list.UpdateScrollMetrics();
        while (list.ScrollDown()) {
        }
        const int nOldTop = list.GetTopIndex();
        // The old offset must lie beyond the 25 rows that will remain, otherwise keeping it
        // unchanged could pass unnoticed.
        ASSERT_GT(nOldTop, 25);
        // Selects rows 25 to 39, the last fifteen of forty, which leaves 25 after the deletion.
        for (size_t r = 25; r < names.size(); ++r) list.SetSelect(static_cast<int64_t>(r), true);
        // The rows were selected in code and not by clicks, so the buttons are judged again by
        // hand; a disabled button would ignore the click that follows.
        w.JudgeButtonEnable(0);
        Click(w.m_btnStaticDelete);
        ASSERT_EQ(list.m_arrItem.size(), 25u);
        // At the end of the shorter list, as far down as it goes.
        const int nTop = list.GetTopIndex();
        EXPECT_LT(nTop, nOldTop);
        // Above zero shows that the list was not simply sent back to its top, and the refused
        // ScrollDown shows that the offset is the largest one possible.
        EXPECT_GT(nTop, 0);
        EXPECT_FALSE(list.ScrollDown());
    });
    EXPECT_EQ(Logged(u"CFileSelectTx::OnBnClickedBtnDel03 処理終了しました"), 1);
}

TEST_F(ProgrammeSelectStaticTest, NextFlagsTheStaticBroadcastsLines)
{
    Programme("PRG", {"NEWS.T1A"});
    WriteD("SC1/PRG/NEWS.T1A/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    // Both windows run over the one store made above, so the second round starts from whatever the
    // first wrote to EventEx.Dat.
    for (const int nVariant : {4, 5}) {
        SCOPED_TRACE(nVariant);
        auto pEngine = Make(nVariant);
        CAnsweringBoxes boxes;
        boxes.m_answers = {IDYES};
        const int nNotices = Logged(u"CQvsScSelectInit::NoticeUpdateEventEx");
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            StaticMode(w);
            ClickRow(*w.m_pStaticList, u"NEWS");
            // Queued ahead of the click for the same reason as the broadcast dialog's answer. The
            // test's locals may be captured by reference because the click is still running when
            // this fires.
            QTimer::singleShot(0, [&] {
                CNextTitleDlg* pDialog = OpenDialog<CNextTitleDlg>();
                ASSERT_NE(pDialog, nullptr);
                EXPECT_EQ(pDialog->m_nMode, 2);
                // The dialog is given the broadcast's name without the line's extension.
                EXPECT_EQ(pDialog->m_strFolder, u"NEWS");
                Click(pDialog->GetOkButton());
                QApplication::processEvents();
                if (pDialog->isVisible()) pDialog->EndDialog(IDCANCEL);
            });
            Click(w.m_btnStaticNext);
        });
        EXPECT_EQ(Logged(u"CQvsScSelectInit::NoticeUpdateEventEx") - nNotices, 1);
        // What is recorded for the update is the full line folder with its closing backslash, one
        // entry because NEWS has the single line T1A.
        EXPECT_EQ(pEngine->GetEventExDatUpdatePath(), CStringArray{u"D:\\SC1\\PRG\\NEWS.T1A\\"});
    }
    // Each window logs under its own class name, so over both rounds each text appears once.
    EXPECT_EQ(Logged(u"CFileSelectTx::OnBnClickedBtnNext03 スタティック「ＮＥＸＴ表示」ボタン押下 - END"), 1);
    EXPECT_EQ(Logged(u"CFileSelectAbc::OnBnClickedBtnNext03 使い回し「ＮＥＸＴ表示」ボタン押下 - END"), 1);
}
