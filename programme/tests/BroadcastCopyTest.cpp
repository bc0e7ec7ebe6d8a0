// The broadcast copy of the programme selection window with name search,
// over the real engine, the real dialog and copy engine, and a store made
// by each case: Main (D:\SC1\) with the programme PRG, whose broadcast SRC
// has the lines T2A and T1B and their editor histories, and PRG2; Sub
// (D:\DATA\LOC1\) empty; the histories under D:\BACKUP\ and D:\WEB\.

#include "programme/windows/BroadcastCopyDlg.h"
#include "programme/windows/FileSelectTx.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ComputerName.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/data/QvsBroadcastSwitch.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/tests/QvsKilledCopy.h"
#include "programme/tests/QvsSelectWindowFixture.h"
#include "programme/tests/QvsWindowTestSupport.h"

namespace fs = std::filesystem;

using qvstest::CAnsweringBoxes;
using qvstest::OrderRecord;
using qvstest::Settle;

namespace {


// Sends a real left press and release to the middle of the widget, so the control's own mouse
// handling runs instead of a handler being called directly.
void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

// Acts on the broadcast copy dialog once it is up (looked for at each turn
// of the event loops, a bounded number of turns); a dialog the act left
// up is cancelled.
void OnCopyDialog(std::function<void(CCpyBroadCast&)> fnAct, int nTurns = 2000)
{
    // The command that opens the dialog does not return until the dialog closes, so a case queues
    // this look first and the timer fires inside the dialog's own event loop. fnAct is captured by
    // value because the timer runs after this call has returned; whatever fnAct itself refers to
    // must still live then.
    QTimer::singleShot(0, [fnAct, nTurns] {
        for (QWidget* p : QApplication::allWidgets()) {
            auto* pDlg = dynamic_cast<CCpyBroadCast*>(p);
            // A dialog object can exist without being up, so it must be both in its modal loop and
            // visible before the act touches its controls.
            if (pDlg == nullptr || !pDlg->IsModalRunning() || !pDlg->isVisible()) continue;
            Settle();
            fnAct(*pDlg);
            Settle();
            // Without this a dialog the act did not close would keep the command from returning,
            // and the test would hang instead of failing.
            if (pDlg->IsModalRunning() && pDlg->isVisible()) pDlg->EndDialog(-1);
            // Ends after one dialog: the act runs once, and the loop does not go on through a
            // widget list taken before the act.
            return;
        }
        // The look queues itself again with one turn less, and the look made at 0 is the last, so
        // a dialog that never comes up is recorded as a failure rather than waited for without
        // end.
        if (nTurns > 0) OnCopyDialog(fnAct, nTurns - 1);
        else ADD_FAILURE() << "the broadcast copy dialog did not show";
    });
}

// The destination chosen as the operator would: the genre, then its
// programme, the name typed, then 複写.
void Choose(CCpyBroadCast& dlg, const CString& strGenre, const CString& strProgramme, const CString& strName)
{
    CKWComboCtrl& genres = *dlg.GetGenreCombo();
    // Stops at the first genre whose text matches. If none matches, the last item stays selected
    // and no error is raised here, so a mistyped genre shows up later in what was copied.
    for (int i = 0; i < genres.GetItemCount(); ++i) {
        genres.SetCurSel(i);
        if (genres.GetText() == strGenre) break;
    }
    // The programme list is filled for the genre by an explicit call with both names, and this has
    // to come before the OK click, which acts on what the dialog then holds.
    dlg.FillProgramCombo(strGenre, strProgramme);
    dlg.GetNameEdit().SetWindowText(strName);
    Click(dlg.GetOkButton());
}

// A case calls Store for the folders on disk, then MakeTx for an engine whose settings point at
// them, then opens the window and issues the copy command. Results are read back from the disk,
// the texts of the boxes and the log.
class BroadcastCopyTest : public qvstest::CSelectWindowFolder {
protected:
    void SetUp() override
    {
        CSelectWindowFolder::SetUp();
        // Two folder sets are registered, Main and Sub, and two terminals, this machine and OTHER.
        // The peer processes in the tests hold a line under OTHER's entry written as eight hex
        // digits, which is how the in-use box comes to name OTHER.
        Write("CptSystem.Env", "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\SC1\\,0,t0,0\r\n"
                               "SETQVSFOLDER=D:\\QVS2\\,Sub,D:\\DATA\\LOC1\\,1,t1,1\r\n"
                               "SETQVSINITIALFOLDER=d:\\qvs1\\\r\n"
                               "SETQVSLOGFOLDER=D:\\LOG\r\n"
                               "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n"
                               "SETHARDINFORMATION=0A.01.02.03,,OTHER\r\n");
    }
    // A fresh store with the web history root given.
    void Store(const std::string& strWebRoot = "D:\\WEB\\")
    {
        // Removal has to come first. On a file system that ignores case, ORDER is also the folder
        // of the order/uva.ini written below, so clearing it later would take the settings away. A
        // folder that is not there yet is no error for remove_all.
        for (const char* psz : {"SC1", "DATA", "BACKUP", "WEB", "ORDER", "USER"}) fs::remove_all(LocalD(psz));
        // Sub's root exists but holds no programme, so a copy into it must also make the programme
        // folder and its QVS.MST.
        fs::create_directories(LocalD("DATA/LOC1"));
        // MakeTx names this file as UVAIniPath, so Store goes before MakeTx. The web history root
        // ends up in SCTempSaveDir.
        WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=D:\\ORDER\\\r\n"
                                "UserDir=D:\\USER\\\r\nSCTempSaveDir=" + strWebRoot + "\r\n");
        Programme("PRG", {});
        Programme("PRG2", {});
        // A line gets one material file and one history file. The history folder is named after
        // the root with the colon and backslashes turned into underscores: D:\SC1 gives D__SC1,
        // and D:\DATA\LOC1 gives D__DATA_LOC1.
        for (const char* pszLine : {"SRC.T2A", "SRC.T1B"}) {
            WriteD(std::string("SC1/PRG/") + pszLine + "/Event.QVS", "e");
            WriteD(std::string("BACKUP/D__SC1/PRG/") + pszLine + "/h.qvo", "h");
        }
    }
    // PRG2's broadcast OLD on two lines, with its orders.
    void OldDestination()
    {
        // OLD has the lines T1A and T3B while SRC has T2A and T1B. As the two share no line, a
        // mixture of old and new after a copy always shows as a folder that should not be there.
        WriteD("SC1/PRG2/OLD.T1A/old.dat", "o");
        WriteD("SC1/PRG2/OLD.T3B/old.dat", "o");
        // The order lies in two places, under the set's name and under user U's folder. A
        // completed replacement has to remove both, and one that was undone has to keep both.
        WriteD("ORDER/Main/OLD/PRG2.dat", OrderRecord("Main\\PRG2\\OLD.T1A\\", "U"));
        WriteD("USER/U/Order/OLD/PRG2.dat", OrderRecord("Main\\PRG2\\OLD.T1A\\", ""));
    }
    // nHistory goes into HistoryDataCopy. As the table of the first test shows, 0 copies no
    // histories, 1 the editor histories and 2 the web histories as well.
    std::unique_ptr<CQvsScSelectInit> MakeTx(int nHistory)
    {
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=4\r\nLogOut=1\r\nHistoryDataCopy=" +
                                      std::to_string(nHistory) + "\r\n[QvsPrgMent]\r\nUsedFlag=1,0,1\r\n"
                                      "SystemShowFlag=1\r\n[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        auto p = std::make_unique<CQvsScSelectInit>();
        p->Initialize(u"TestLog");
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_EQ(p->IsInitFailed(), 0);
        p->SetMode(1);
        // -1 cast to UINT has all its bits set, so no single right in this word can be what stops
        // a copy.
        p->SetRights({static_cast<UINT>(-1)});
        return p;
    }
    // SRC copied over PRG2's OLD, confirmed, in a window that fnThen then
    // gets; the boxes' texts.
    std::vector<CString> CopyOverOld(const std::function<void(CProgrammeSelectWindow&)>& fnThen = nullptr)
    {
        auto pEngine = MakeTx(0);
        CAnsweringBoxes boxes;
        // The one IDOK answers the question whether the existing OLD is to be deleted before
        // copying.
        boxes.m_answers = {IDOK};
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            w.m_select.BroadCast = u"SRC";
            // Queued before the command below, since OnCommand comes back after the dialog has
            // closed. For the same reason fnThen finds the copy already finished, stopped or
            // failed, with the window still open.
            OnCopyDialog([&](CCpyBroadCast& d) { Choose(d, u"Main", u"PRG2", u"OLD"); });
            dynamic_cast<CFileSelectTx&>(w).OnCommand(CProgrammeSelectWindow::ID_COPY_STATIC);
            if (fnThen) fnThen(w);
        });
        // Read after the window has closed, so boxes raised while fnThen ran are included along
        // with those of the copy.
        return boxes.m_texts;
    }
    static bool Shown(const std::vector<CString>& texts, const char16_t* pszPart)
    {
        for (const CString& strText : texts)
            if (strText.Find(pszPart) >= 0) return true;
        return false;
    }
    // The log's lines since the mark holding the text, in order.
    std::vector<CString> Lines(const CString& strPart)
    {
        std::vector<CString> lines;
        const auto all = m_log.Lines();
        // Starts at the mark, not at the top. The log keeps growing through all the rows of a
        // table, and counting from 0 would add the lines of earlier rows.
        for (size_t i = m_nLogFrom; i < all.size(); ++i)
            if (all[i].message.Find(strPart) >= 0) lines.push_back(all[i].message);
        return lines;
    }
    void MarkLog() { m_nLogFrom = m_log.Lines().size(); }
    // Index of the first log line that Lines looks at. It stays 0 until MarkLog is called, so a
    // test that sets no mark searches the whole log.
    size_t m_nLogFrom = 0;
    // Ignores the mark and searches the whole log, so it can still be asked after a table loop
    // whose later rows have moved the mark on.
    bool LoggedAtLevel(const CString& strPart, int nLevel)
    {
        for (const auto& l : m_log.Lines())
            if (l.message.Find(strPart) >= 0 && l.level == nLevel) return true;
        return false;
    }
};

} // namespace

// A row gives the store, the choice made in the dialog and what must then be true. A path paired
// with false must be absent, and a log text must occur exactly the given number of times, so 0
// proves that a step was not taken.
TEST_F(BroadcastCopyTest, CopiesTheLinesAndHistoriesTheDestinationAndSettingsAsk)
{
    // The log line of a click on the programme list. One more of them after the copy is the sign
    // that the window refreshed its list.
    const char16_t* kClick = u"CFileSelectTx::OnNMClickProgListView 左クリック ---> 「番組」リストを選択しました";
    const struct {
        const char* what;
        int nHistory;
        std::string strWebRoot;
        std::function<void()> fnStore;
        const char16_t* pszGenre;
        const char16_t* pszProgramme;
        const char16_t* pszName;     // null: the dialog is cancelled
        std::vector<int> answers;
        bool bHeld;
        std::vector<std::pair<const char*, bool>> paths;   // afterwards
        std::vector<std::pair<const char16_t*, int>> logged;
        // In the rows below this is true where a new name was copied within Main. It is false for
        // the replaced OLD, for the copy to Sub and for the cancelled dialog.
        bool bRefreshed;
        const char16_t* pszBox;      // a box holding this text; null: none
    } cases[] = {
        {"a new broadcast of the same programme, the editor history", 1, "D:\\WEB\\",
         [this] { WriteD("BACKUP/D__SC1/PRG/NEW.T4A/stale.qvo", "s"); }, u"Main", u"PRG", u"NEW", {}, false,
         {{"SC1/PRG/NEW.T2A/Event.QVS", true}, {"SC1/PRG/NEW.T1B/Event.QVS", true}, {"SC1/PRG/NEW.T1A", false},
          {"BACKUP/D__SC1/PRG/NEW.T2A/h.qvo", true}, {"BACKUP/D__SC1/PRG/NEW.T1B/h.qvo", true},
          {"BACKUP/D__SC1/PRG/NEW.T4A", false}, {"SC1/PRG/SRC.T2A/Event.QVS", true}},
         {{u"CFileSelectTx::CopyBroadCast 素材の複写", 2}, {u"CFileSelectTx::CopyBroadCast 作画履歴の複写", 2},
          {u"CFileSelectTx::CopyBroadCast コピー先の作画履歴の削除", 0}, {u"CFileSelectTx::CopyBroadCast WEB履歴の複写", 0}},
         true, nullptr},
        {"the web history asked for but none there", 2, "D:\\WEB\\",
         [this] {
             // Adds a third line to the source, so the material is copied for T1A, T2A and T1B and
             // the counts become 3. The web copy is also logged three times although there is
             // nothing to copy, and it must not leave an empty WEB/SC1/PRG2 behind.
             WriteD("SC1/PRG/SRC.T1A/Event.QVS", "e");
             WriteD("BACKUP/D__SC1/PRG/SRC.T1A/h.qvo", "h");
         },
         u"Main", u"PRG2", u"NEW", {}, false,
         {{"SC1/PRG2/NEW.T1A/Event.QVS", true}, {"SC1/PRG2/NEW.T2A/Event.QVS", true},
          {"SC1/PRG2/NEW.T1B/Event.QVS", true}, {"BACKUP/D__SC1/PRG2/NEW.T1A/h.qvo", true},
          {"BACKUP/D__SC1/PRG2/NEW.T1B/h.qvo", true}, {"WEB/SC1/PRG2", false}},
         {{u"CFileSelectTx::CopyBroadCast 素材の複写", 3}, {u"CFileSelectTx::CopyBroadCast コピー先の作画履歴の削除", 1},
          {u"CFileSelectTx::CopyBroadCast WEB履歴の複写", 3}},
         true, nullptr},
        {"an existing destination confirmed", 0, "D:\\WEB\\",
         [this] { OldDestination(); },
         u"Main", u"PRG2", u"OLD", {IDOK}, false,
         {{"SC1/PRG2/OLD.T1A", false}, {"SC1/PRG2/OLD.T3B", false}, {"SC1/PRG2/OLD.T2A/Event.QVS", true},
          {"SC1/PRG2/OLD.T1B/Event.QVS", true}, {"BACKUP/D__SC1/PRG2", false}, {"ORDER/Main/OLD/PRG2.dat", false},
          {"USER/U/Order/OLD", false}},
         {{u"CFileSelectTx::CopyBroadCast コピー先の素材の削除", 1}, {u"CFileSelectTx::CopyBroadCast 素材の複写", 2}},
         false, u"放送名 [OLD]は、既に作成済みです。削除してから複写しますか？"},
        {"the destination held by another terminal", 0, "D:\\WEB\\",
         [this] { OldDestination(); },
         u"Main", u"PRG2", u"OLD", {IDOK}, true,
         {{"SC1/PRG2/OLD.T1A/old.dat", true}, {"SC1/PRG2/OLD.T3B/old.dat", true}, {"SC1/PRG2/OLD.T2A", false},
          {"ORDER/Main/OLD/PRG2.dat", true}, {"USER/U/Order/OLD/PRG2.dat", true}},
         {{u"CFileSelectTx::CopyBroadCast コピー先の素材の削除", 1}, {u"CFileSelectTx::CopyBroadCast 素材の複写", 0}},
         false, u"OTHER で使用中です"},
        {"another location, both histories", 2, "D:\\WEB\\", [this] { WriteD("WEB/SC1/PRG/SRC.T2A/a.htm", "w"); },
         u"Sub", u"PRG", u"NEW", {}, false,
         {{"DATA/LOC1/PRG/QVS.MST", true}, {"DATA/LOC1/PRG/NEW.T2A/Event.QVS", true},
          {"DATA/LOC1/PRG/NEW.T1B/Event.QVS", true}, {"BACKUP/D__DATA_LOC1/PRG/NEW.T2A/h.qvo", true},
          {"BACKUP/D__DATA_LOC1/PRG/NEW.T1B/h.qvo", true}, {"WEB/LOC1/PRG/NEW.T2A/a.htm", true}},
         {{u"CFileSelectTx::CopyBroadCast 素材の複写", 2}, {u"CFileSelectTx::CopyBroadCast WEB履歴の複写", 2}},
         false, nullptr},
        {"the web root unset", 2, "\\", [this] { WriteD("WEB/SC1/PRG/SRC.T2A/a.htm", "w"); }, u"Main", u"PRG2",
         u"NEW", {}, false,
         {{"SC1/PRG2/NEW.T2A/Event.QVS", true}, {"BACKUP/D__SC1/PRG2/NEW.T2A/h.qvo", true}, {"WEB/SC1/PRG2", false},
          {"SC1/PRG2/NEW.T2A/a.htm", false}},
         {{u"CFileSelectTx::CopyBroadCast 素材の複写", 2}, {u"CFileSelectTx::CopyBroadCast 作画履歴の複写", 2},
          {u"CFileSelectTx::CopyBroadCast WEB履歴の複写", 0},
          {u"CFileSelectTx::CopyBroadCast WEB履歴のフォルダ [\\] が使えないため、WEB履歴は複写しません", 1}},
         true, nullptr},
        {"the dialog cancelled", 1, "D:\\WEB\\", nullptr, u"Main", u"PRG2", nullptr, {}, false,
         {{"SC1/PRG2/NEW.T2A", false}}, {{u"CFileSelectTx::CopyBroadCast", 0}}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.strWebRoot);
        if (c.fnStore) c.fnStore();
        // Lives for one turn of the loop: the hold lasts through that row's checks and ends before
        // the next Store removes the folders.
        std::unique_ptr<kwtest::CPeerProcess> pPeer;
        if (c.bHeld) {
            // Started after fnStore, because the line it holds, OLD.T1A, is made there.
            pPeer = std::make_unique<kwtest::CPeerProcess>(
                std::vector<std::string>{"hold", "D:\\SC1\\PRG2\\OLD.T1A\\", "0A010203", "1"}, "ProgrammePeer");
            ASSERT_TRUE(pPeer->Started());
            // Waiting for the peer's word makes sure the lock stands before the copy starts;
            // otherwise the two processes would race.
            ASSERT_EQ(pPeer->ReadLine(), "held");
        }
        // Set after the store is made and before the engine starts, so the counts below belong to
        // this row.
        MarkLog();
        auto pEngine = MakeTx(c.nHistory);
        CAnsweringBoxes boxes;
        boxes.m_answers = c.answers;
        int nClicks = -1;
        qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
            qvstest::SelectProgrammeRow(w, u"PRG");
            w.m_select.BroadCast = u"SRC";
            // The baseline is taken after the row was selected, since that selection may log a
            // click of its own. What counts is the difference made by the copy.
            nClicks = static_cast<int>(Lines(kClick).size());
            OnCopyDialog([&](CCpyBroadCast& d) {
                if (c.pszName == nullptr) Click(d.GetCancelButton());
                else Choose(d, c.pszGenre, c.pszProgramme, c.pszName);
            });
            auto& tx = dynamic_cast<CFileSelectTx&>(w);
            tx.OnCommand(CProgrammeSelectWindow::ID_COPY_STATIC);
            EXPECT_EQ(static_cast<int>(Lines(kClick).size()) - nClicks, c.bRefreshed ? 1 : 0);
            // The selection stays the source's.
            EXPECT_EQ(w.m_select.Program, u"PRG");
            // The list still shows PRG, so NEW can appear in it when the copy went into PRG
            // itself. The rows that copy to PRG2 refresh too, but have nothing new to show here.
            if (c.bRefreshed && CString(c.pszProgramme) == u"PRG") {
                bool bShown = false;
                for (size_t r = 0; r < w.m_pStaticList->m_arrItem.size(); ++r)
                    bShown = bShown || w.m_pStaticList->GetItemText(static_cast<int64_t>(r), 1) == u"NEW";
                EXPECT_TRUE(bShown);
            }
        });
        for (const auto& [pszPath, bThere] : c.paths) EXPECT_EQ(Exists(pszPath), bThere) << pszPath;
        // The lines are copied in the order T1A .. T4A, T1B .. T4B.
        const std::vector<CString> copies = Lines(u" CopyFile [");
        size_t nT2A = copies.size(), nT1B = copies.size();
        // Walks backwards, so the value left at the end is the first occurrence: with matches at 5
        // and 2, the index ends as 2. An index still equal to the size means that the line was not
        // copied.
        for (size_t i = copies.size(); i-- > 0;) {
            if (copies[i].Find(u"\\SRC.T2A\\Event.QVS") >= 0) nT2A = i;
            if (copies[i].Find(u"\\SRC.T1B\\Event.QVS") >= 0) nT1B = i;
        }
        // Where neither line was copied, as in a cancelled or refused copy, both indexes equal the
        // size and the comparison would fail for no reason.
        if (nT2A < copies.size() || nT1B < copies.size()) { EXPECT_LT(nT2A, nT1B); }
        for (const auto& [pszLine, nCount] : c.logged)
            EXPECT_EQ(static_cast<int>(Lines(pszLine).size()), nCount) << CString(pszLine).ToUtf8();
        bool bBox = false;
        for (const CString& strText : boxes.m_texts) bBox = bBox || (c.pszBox != nullptr && strText.Find(c.pszBox) >= 0);
        EXPECT_EQ(bBox, c.pszBox != nullptr);
    }
    // Checked once after the loop: the notice about the unusable web root must be in the log at
    // level 1, not merely present.
    EXPECT_TRUE(LoggedAtLevel(u"WEB履歴のフォルダ [\\] が使えないため", 1));
}

// A copy over an existing destination at each step of its switch, either
// stopped there as a killed copier stops (nothing more is done, nothing is
// cleaned up) or meeting a rename or mark that fails there. A failure
// says "コピーに失敗しました" and leaves the old broadcast whole with its
// orders, and no staging. After a stop, the programme's listing, before
// any other copy, shows the old broadcast whole (with what was written
// into it since) while nothing of it was aside, else the new one whole
// without the old orders.
TEST_F(BroadcastCopyTest, ACopyStoppedOrFailingAtAnyStepLeavesTheOldBroadcastOrTheNewWhole)
{
    // Statics, because the two hooks below capture nothing and still have to share the row's step,
    // the arrival it waits for and the arrivals counted so far.
    static int s_nAt = 0, s_nNth = 0, s_nSeen = 0;
    static bool s_bFault = false;
    // Returning false stops the copy at that point. With kQvsStepAside and nNth 2, the first
    // arrival makes s_nSeen 1 and goes on, and the second makes it 2 and stops. In a fault row the
    // test ends at s_bFault, so this hook does not count and the arrivals are not counted twice.
    QvsSetBroadcastCopyStep([](int nStep) { return s_bFault || !(nStep == s_nAt && ++s_nSeen == s_nNth); });
    // Returning true makes the step fail. In a stop row s_bFault is false and the counter is left
    // alone, so just one of the two hooks counts in a given row.
    QvsSetBroadcastCopyFault([](int nStep) { return s_bFault && nStep == s_nAt && ++s_nSeen == s_nNth; });
    const struct {
        const char* what;
        int nStep, nNth;
        // bNew says which broadcast the next listing must leave. It turns true with the first old
        // line aside: from there the switch is carried forward, before that it is dropped. Fault
        // rows are always expected to leave the old one.
        bool bFault, bNew;
    } cases[] = {
        {"stopped with a line staged", kQvsStepStaged, 1, false, false},
        {"stopped with every line staged", kQvsStepStaged, 2, false, false},
        {"stopped with the switch recorded", kQvsStepRecorded, 1, false, false},
        {"stopped with an old line aside", kQvsStepAside, 1, false, true},
        {"stopped with both old lines aside", kQvsStepAside, 2, false, true},
        {"stopped with the old lines marked aside", kQvsStepPlacingMark, 1, false, true},
        {"stopped with a new line in place", kQvsStepPlaced, 1, false, true},
        {"stopped with both new lines in place", kQvsStepPlaced, 2, false, true},
        {"stopped with the orders gone", kQvsStepOrdersGone, 1, false, true},
        {"the record failing", kQvsStepRecorded, 1, true, false},
        {"the first old line failing to go aside", kQvsStepAside, 1, true, false},
        {"the second old line failing to go aside", kQvsStepAside, 2, true, false},
        {"the mark failing", kQvsStepPlacingMark, 1, true, false},
        {"the first new line failing to go in", kQvsStepPlaced, 1, true, false},
        {"the second new line failing to go in", kQvsStepPlaced, 2, true, false},
    };
    // bLate is compared both ways: true demands that late.dat is there, false that it is not. The
    // new lines must be absent and both order files present, so a half-done switch does not pass
    // as old.
    const auto old = [&](bool bLate) {
        return Exists("SC1/PRG2/OLD.T1A/old.dat") && Exists("SC1/PRG2/OLD.T3B/old.dat") &&
               Exists("SC1/PRG2/OLD.T1A/late.dat") == bLate && !Exists("SC1/PRG2/OLD.T2A") &&
               !Exists("SC1/PRG2/OLD.T1B") && Exists("ORDER/Main/OLD/PRG2.dat") && Exists("USER/U/Order/OLD/PRG2.dat");
    };
    // The counterpart of old: both new lines in, both old lines gone and the orders gone with
    // them. A leftover of any one of these fails it.
    const auto fresh = [&] {
        return Exists("SC1/PRG2/OLD.T2A/Event.QVS") && Exists("SC1/PRG2/OLD.T1B/Event.QVS") &&
               !Exists("SC1/PRG2/OLD.T1A") && !Exists("SC1/PRG2/OLD.T3B") && !Exists("ORDER/Main/OLD/PRG2.dat") &&
               !Exists("USER/U/Order/OLD/PRG2.dat");
    };
    const auto staging = [&] { return qvstest::AnyStaging(LocalD("SC1/PRG2")); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store();
        OldDestination();
        // Set after the store is made and right before the copy; the counter must go back to 0 or
        // the arrivals of the previous row would be added.
        s_nAt = c.nStep, s_nNth = c.nNth, s_nSeen = 0, s_bFault = c.bFault;
        const std::vector<CString> texts = CopyOverOld([&](CProgrammeSelectWindow& w) {
            // Proves that the copy really reached the step, and went no further past it. Without
            // this, a step that was never reached would pass the fault rows or the early stop rows
            // unnoticed.
            EXPECT_EQ(s_nSeen, c.nNth);
            // Takes the hooks off the step under test, so the clearing up done by the listing
            // below is not stopped or failed in turn.
            s_nAt = 0;
            if (c.bFault) {
                EXPECT_TRUE(old(false));
                EXPECT_FALSE(staging());
                // A failure is undone by the copy itself, so the checks above are made before any
                // listing; a stop leaves the work to the next listing.
                return;
            }
            // The operator goes on working in the old broadcast; the next
            // look at the programme settles what the copier left.
            if (!c.bNew) WriteD("SC1/PRG2/OLD.T1A/late.dat", "l");
            // PRG was selected up to here, so this is the first listing of PRG2 since the copy,
            // and the one that has to settle it.
            qvstest::SelectProgrammeRow(w, u"PRG2");
            EXPECT_TRUE(c.bNew ? fresh() : old(true));
            EXPECT_FALSE(staging());
            bool bListed = false;
            for (size_t r = 0; r < w.m_pStaticList->m_arrItem.size(); ++r)
                bListed = bListed || w.m_pStaticList->GetItemText(static_cast<int64_t>(r), 1) == u"OLD";
            EXPECT_TRUE(bListed);
        });
        // The failure box belongs to the fault rows alone; a stopped copier must stay silent, as a
        // killed one would.
        EXPECT_EQ(Shown(texts, u"コピーに失敗しました"), c.bFault);
    }
    // The hooks outlive the test. Left in place, they would go on acting on copies made by later
    // tests.
    QvsSetBroadcastCopyStep(nullptr);
    QvsSetBroadcastCopyFault(nullptr);
}

// A terminal that opens the destination while its new lines are being
// copied keeps it: the switch checks again and stops with the terminal's
// name, the old broadcast whole.
TEST_F(BroadcastCopyTest, ADestinationOpenedDuringTheCopyIsNotReplaced)
{
    Store();
    OldDestination();
    // Static so that the hook, which captures nothing, can reach it. It also serves as the sign
    // that the peer was already started: the staged step comes once for T2A and again for T1B, and
    // the second arrival must not start another.
    static std::unique_ptr<kwtest::CPeerProcess> s_pPeer;
    QvsSetBroadcastCopyStep([](int nStep) {
        if (nStep == kQvsStepStaged && !s_pPeer) {
            s_pPeer = std::make_unique<kwtest::CPeerProcess>(
                std::vector<std::string>{"hold", "D:\\SC1\\PRG2\\OLD.T3B\\", "0A010203", "1"}, "ProgrammePeer");
            EXPECT_TRUE(s_pPeer->Started());
            // The hook waits until the line is held, so the copy cannot reach its second check
            // before the lock exists.
            EXPECT_EQ(s_pPeer->ReadLine(), "held");
        }
        // Always lets the copy go on; what stops it must be its own check of the destination, not
        // the hook.
        return true;
    });
    const std::vector<CString> texts = CopyOverOld();
    QvsSetBroadcastCopyStep(nullptr);
    // The hold is let go after the copy has ended. As a static it would otherwise last beyond this
    // test and keep the line locked for the next one.
    s_pPeer.reset();
    EXPECT_TRUE(Shown(texts, u"OTHER で使用中です"));
    EXPECT_TRUE(Exists("SC1/PRG2/OLD.T1A/old.dat"));
    EXPECT_TRUE(Exists("SC1/PRG2/OLD.T3B/old.dat"));
    // The staged new lines were complete in part or in full when the check refused. They must be
    // neither put in place nor left behind as staging.
    EXPECT_FALSE(Exists("SC1/PRG2/OLD.T2A"));
    EXPECT_TRUE(Exists("ORDER/Main/OLD/PRG2.dat"));
    EXPECT_FALSE(qvstest::AnyStaging(LocalD("SC1/PRG2")));
}

// A copy stopped with its first old line aside, then another terminal
// holding the other: the programme's listing leaves the held line with its
// lock file, the other lines and the switch's journal as they stand, and
// says so in a box and the log; listed again once the terminal let go,
// the new broadcast stands whole without the old orders.
TEST_F(BroadcastCopyTest, AListingLeavesAHalfSwitchedCopyWhileATerminalHoldsAnOldLine)
{
    Store();
    OldDestination();
    static int s_nAside = 0;
    // The initialiser of a static runs once per process, so the counter is set again here in case
    // the test is repeated in the same run.
    s_nAside = 0;
    QvsSetBroadcastCopyStep([](int nStep) { return !(nStep == kQvsStepAside && ++s_nAside == 1); });
    const auto lockFiles = [&] {
        // Counts the lock files in the held line. With the error code form a missing folder gives
        // an empty walk and the result 0, not an exception.
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(LocalD("SC1/PRG2/OLD.T3B"), ec)) n += e.path().extension() == ".LOC";
        return n;
    };
    MarkLog();
    const std::vector<CString> texts = CopyOverOld([&](CProgrammeSelectWindow& w) {
        // Removed before the listings, so that finishing the switch is not stopped by the hook
        // that stopped the copy.
        QvsSetBroadcastCopyStep(nullptr);
        // The scene needs T1A to be the line that went aside first, leaving T3B for the peer to
        // hold.
        ASSERT_FALSE(Exists("SC1/PRG2/OLD.T1A"));
        auto pPeer = std::make_unique<kwtest::CPeerProcess>(
            std::vector<std::string>{"hold", "D:\\SC1\\PRG2\\OLD.T3B\\", "0A010203", "1"}, "ProgrammePeer");
        ASSERT_TRUE(pPeer->Started());
        ASSERT_EQ(pPeer->ReadLine(), "held");
        qvstest::SelectProgrammeRow(w, u"PRG2");
        EXPECT_TRUE(Exists("SC1/PRG2/OLD.T3B/old.dat"));
        // Exactly one lock file means that the peer's is still there and the listing left none of
        // its own.
        EXPECT_EQ(lockFiles(), 1);
        EXPECT_FALSE(Exists("SC1/PRG2/OLD.T1A"));
        EXPECT_FALSE(Exists("SC1/PRG2/OLD.T2A"));
        // What was staged has to survive the refused listing, since the later one finishes the
        // switch from it.
        EXPECT_TRUE(qvstest::AnyStaging(LocalD("SC1/PRG2")));
        EXPECT_TRUE(Exists("ORDER/Main/OLD/PRG2.dat"));
        pPeer.reset();
        // PRG2 is already the selected row, so going to PRG and back makes it be listed anew.
        qvstest::SelectProgrammeRow(w, u"PRG");
        qvstest::SelectProgrammeRow(w, u"PRG2");
        EXPECT_TRUE(Exists("SC1/PRG2/OLD.T2A/Event.QVS"));
        EXPECT_TRUE(Exists("SC1/PRG2/OLD.T1B/Event.QVS"));
        EXPECT_FALSE(Exists("SC1/PRG2/OLD.T3B"));
        EXPECT_FALSE(Exists("ORDER/Main/OLD/PRG2.dat"));
        EXPECT_FALSE(Exists("USER/U/Order/OLD/PRG2.dat"));
        EXPECT_FALSE(qvstest::AnyStaging(LocalD("SC1/PRG2")));
    });
    QvsSetBroadcastCopyStep(nullptr);
    // Compared as a whole text and counted: of the listings of PRG2, the one that met the hold
    // reports it, and the later one says nothing.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), CString(u"'OLD.T3B' を削除できませんでした。\n\nOTHER で使用中です。")), 1);
    EXPECT_EQ(Lines(u"放送の複写の仕上げを見送ります").size(), 1u);
}

TEST_F(BroadcastCopyTest, MenusStartTheCopyOfADateOrAStaticBroadcast)
{
    Store();
    // A broadcast named by its date, 5 March 2026, with a single line. The calendar is turned to
    // that month below so that it shows the day.
    WriteD("SC1/PRG/20260305.T1A/Event.QVS", "e");
    auto pEngine = MakeTx(0);
    qvstest::CMenuWatch menu;
    qvstest::OpenSelectWindow(*pEngine, [&](CProgrammeSelectWindow& w) {
        qvstest::SelectProgrammeRow(w, u"PRG");
        w.m_select.BroadCast = u"20260305";
        w.m_calendar1.SetMonth(2026, 3);
        std::string strLabel;
        // This act and the menu watch must both be in place before the event is sent, because
        // sendEvent handles the event before it returns.
        OnCopyDialog([&](CCpyBroadCast& d) {
            strLabel = d.GetLabel(CCpyBroadCast::IDC_SOURCE_LABEL).m_strText.ToUtf8();
            Choose(d, u"Main", u"PRG2", u"20260306");
        });
        menu.Arm(CProgrammeSelectWindow::ID_COPY_DATE);
        const QPoint pt = w.m_calendar1.rect().center();
        // The event carries the point twice, in the calendar's own coordinates and on the screen,
        // so the second has to be mapped from the first.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pt, w.m_calendar1.mapToGlobal(pt));
        QApplication::sendEvent(&w.m_calendar1, &event);
        Settle();
        EXPECT_TRUE(menu.m_bShown);
        EXPECT_NE(strLabel.find("日付放送 [20260305]"), std::string::npos);

        // The static list's menu: SRC, a static broadcast.
        ASSERT_GT(w.m_pStaticList->m_arrItem.size(), 0u);
        // -1 stands for not found, and the ASSERT below ends the case before a row that does not
        // exist is clicked.
        int nRow = -1;
        for (size_t r = 0; r < w.m_pStaticList->m_arrItem.size(); ++r)
            if (w.m_pStaticList->GetItemText(static_cast<int64_t>(r), 1) == u"SRC") nRow = static_cast<int>(r);
        ASSERT_GE(nRow, 0);
        w.m_pStaticList->show();
        Settle();
        // Emptied so that the text from the first dialog cannot stand in for the second one's
        // label.
        strLabel.clear();
        OnCopyDialog([&](CCpyBroadCast& d) {
            strLabel = d.GetLabel(CCpyBroadCast::IDC_SOURCE_LABEL).m_strText.ToUtf8();
            Choose(d, u"Main", u"PRG2", u"COPY");
        });
        menu.Arm(CProgrammeSelectWindow::ID_COPY_STATIC);
        QTest::mouseClick(w.m_pStaticList, Qt::RightButton, {}, qvstest::RowPoint(*w.m_pStaticList, nRow));
        Settle();
        EXPECT_TRUE(menu.m_bShown);
        EXPECT_NE(strLabel.find(pEngine->GetStaticCaption().ToUtf8() + "放送 [SRC]"), std::string::npos);
    });
    // The date broadcast had one line and SRC has two, so three folders show that both copies ran
    // and took the lines of their own source.
    EXPECT_TRUE(Exists("SC1/PRG2/20260306.T1A/Event.QVS"));
    EXPECT_TRUE(Exists("SC1/PRG2/COPY.T2A/Event.QVS"));
    EXPECT_TRUE(Exists("SC1/PRG2/COPY.T1B/Event.QVS"));
    // Both commands log under the same handler name, and the text in the brackets tells the date
    // copy from the static one.
    EXPECT_EQ(Lines(u"CFileSelectTx::OnCopyStaticBroadCast ** [ 日付放送複写 ] ** を選択しました").size(), 1u);
    EXPECT_EQ(Lines(u"CFileSelectTx::OnCopyStaticBroadCast ** [ " + pEngine->GetStaticCaption() +
                    u"放送複写 ] ** を選択しました")
                  .size(),
              1u);
}
