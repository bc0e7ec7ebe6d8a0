// The broadcast copy dialog offscreen over the real engine and a store made
// by each test: Alpha (D:\A\) holds the programmes b, A and c and a folder
// without master, Beta (D:\B\) x and y, Share a share that is not there,
// Bare a second path that no genre list offers. The source is Alpha's
// broadcast SRC of programme b.

#include "programme/windows/BroadcastCopyDlg.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QVSProgramDataEnv.h"
#include "programme/tests/QvsProgrammeStore.h"
#include "programme/tests/QvsSelectWindowFixture.h"
#include "programme/tests/QvsWindowTestSupport.h"

namespace fs = std::filesystem;

using qvstest::CAnsweringBoxes;
using qvstest::Settle;

namespace {

void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

// The combo's entries in order; what it showed is shown again.
std::vector<std::string> Entries(CKWComboCtrl& combo)
{
    // An entry's text is read by selecting it, so the walk moves the selection and the text shown
    // is kept first. Of two equal texts the first is selected again. If no entry equals the shown
    // text, the last one stays selected; an empty combo gives an empty list.
    const CString strShown = combo.GetText();
    std::vector<std::string> entries;
    int nShown = -1;
    for (int i = 0; i < combo.GetItemCount(); ++i) {
        combo.SetCurSel(i);
        entries.push_back(combo.GetText().ToUtf8());
        if (nShown < 0 && combo.GetText() == strShown) nShown = i;
    }
    if (nShown >= 0) combo.SetCurSel(nShown);
    return entries;
}

// Position and size as "x,y,width,height", the position relative to the parent widget. One string
// lets a failed comparison print all four values at once.
std::string Geometry(const QWidget& w)
{
    const QRect rc = w.geometry();
    return std::to_string(rc.x()) + "," + std::to_string(rc.y()) + "," + std::to_string(rc.width()) + "," +
           std::to_string(rc.height());
}

// Gives each test its own store and engine. A test prepares a dialog on its stack, then passes Run
// a function that works the dialog while DoModal blocks; results are read from the dialog object
// afterwards.
class BroadcastCopyDlgTest : public qvstest::CSelectWindowFolder {
protected:
    void SetUp() override
    {
        CSelectWindowFolder::SetUp();
        // The title differs from the folder name, and the template and page maximum are set, so
        // that a copied master shows what was replaced (the title), dropped (the template) and
        // kept (100 pages).
        WriteD("A/b/QVS.MST", "QvsProgramTitle=\"Bee\"\r\nSetTemplate=D:\\A\\b\\TPL\r\nSetPageMaxFlag=1\r\n"
                              "SetPageMax=100\r\n");
        WriteD("A/A/QVS.MST", "QvsProgramTitle=\"A\"\r\n");
        WriteD("A/c/QVS.MST", "QvsProgramTitle=\"Sea\"\r\n");
        // Has no QVS.MST, so it must not turn up among Alpha's programmes: the lists expected
        // below hold A, b and c.
        fs::create_directories(LocalD("A/nomaster"));
        WriteD("B/x/QVS.MST", "QvsProgramTitle=\"x\"\r\n");
        WriteD("B/y/QVS.MST", "QvsProgramTitle=\"y\"\r\n");
        m_pEngine = Make(4);
    }
    // Fills what the dialog needs before DoModal, so a test that wants other values sets them
    // after this call. The folder and name arrays run in parallel: index 1 is Beta at D:\B\. The
    // source location is written "alpha" against the list's "Alpha", so the usual start already
    // depends on a match that ignores case.
    void Prepare(CCpyBroadCast& dlg)
    {
        dlg.m_pEngine = m_pEngine.get();
        dlg.m_strSourceLocationPath = u"D:\\A\\";
        dlg.m_strSourceLocationName = u"alpha";
        dlg.m_strSourceProgram = u"b";
        dlg.m_strSourceBroadcast = u"SRC";
        dlg.m_arrFolder = {u"D:\\Q1\\", u"D:\\Q2\\", u"D:\\Q3\\", u"D:\\Q4\\"};
        dlg.m_arrScFolder = {u"D:\\A\\", u"D:\\B\\", u"\\\\srv\\s\\C\\", u"bare"};
        dlg.m_arrName = {u"Alpha", u"Beta", u"Share", u"Bare"};
    }
    // Runs the prepared dialog; fnAct acts once its start is through, and
    // a dialog still up afterwards ends with 5.
    static int Run(CCpyBroadCast& dlg, std::function<void(CCpyBroadCast&)> fnAct)
    {
        // Queued before DoModal, the timer can fire only once the modal loop runs. The first
        // Settle lets the start's posted work finish before fnAct. Holding dlg by reference is
        // sound because DoModal does not return before the dialog has ended.
        QTimer::singleShot(0, [&dlg, fnAct] {
            Settle();
            fnAct(dlg);
            Settle();
            // Without this a dialog that fnAct leaves open would block the test for good. The
            // check keeps a result the dialog has already given itself; 5 differs from the -1, 0
            // and 1 the tests expect from the dialog, so it can only mean "still up".
            if (dlg.IsModalRunning() && dlg.isVisible()) dlg.EndDialog(5);
        });
        return dlg.DoModal();
    }
    // The genre shown as a choice in its list shows it, and its programmes.
    static void ShowGenre(CCpyBroadCast& dlg, const CString& strGenre, const CString& strProgramme)
    {
        // Does by calls what a choice in the list does by mouse. A programme the genre lacks can
        // be asked for too: Beta with "b" gives the choice of a programme still to be made. If no
        // entry matches, the last genre stays shown while the programmes are still filled for
        // strGenre.
        CKWComboCtrl& genres = *dlg.GetGenreCombo();
        for (int i = 0; i < genres.GetItemCount(); ++i) {
            genres.SetCurSel(i);
            if (genres.GetText() == strGenre) break;
        }
        dlg.FillProgramCombo(strGenre, strProgramme);
    }
    // The dialogs hold this as a raw pointer, so it must outlive them; they are locals of the test
    // bodies and are gone before the fixture.
    std::unique_ptr<CQvsScSelectInit> m_pEngine;
};

} // namespace

TEST_F(BroadcastCopyDlgTest, StartShowsTheSourceAndOffersItsGenreAndProgramme)
{
    // A source programme found without regard to case is shown in the folder's spelling, "B" as
    // "b". One that is not found is added after the folders, as "Z" is. With an unknown genre it
    // is the only entry.
    const struct {
        const char* what;
        const char16_t* pszLocation;
        const char16_t* pszProgram;
        std::vector<std::string> programmes;
        const char* pszGenre;
        const char* pszProgramme;
    } cases[] = {
        {"genre and programme in other case", u"ALPHA", u"B", {"A", "b", "c"}, "Alpha", "b"},
        {"programme missing from the genre", u"alpha", u"Z", {"A", "b", "c", "Z"}, "Alpha", "Z"},
        // No genre of that name: the last entry stays shown.
        {"unknown genre", u"Nowhere", u"b", {"b"}, "Share", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCpyBroadCast dlg;
        Prepare(dlg);
        dlg.m_strSourceLocationName = c.pszLocation;
        dlg.m_strSourceProgram = c.pszProgram;
        dlg.m_nStaticSource = 1;
        Run(dlg, [&](CCpyBroadCast& d) {
            EXPECT_EQ(Entries(*d.GetGenreCombo()), (std::vector<std::string>{"Alpha", "Beta", "Share"}));
            // Holds only because Entries selected the shown genre again after its walk.
            EXPECT_EQ(d.GetGenreCombo()->GetText().ToUtf8(), c.pszGenre);
            EXPECT_EQ(Entries(*d.GetProgramCombo()), c.programmes);
            EXPECT_EQ(d.GetProgramCombo()->GetText().ToUtf8(), c.pszProgramme);
            EXPECT_EQ(d.GetNameEdit().GetWindowText().ToUtf8(), "SRC");
        });
    }
    // The texts, a date broadcast's source.
    CCpyBroadCast dlg;
    Prepare(dlg);
    Run(dlg, [&](CCpyBroadCast& d) {
        // The caption is taken from the engine, so the expected texts follow its setting. The
        // source line shows the location as it was handed in, "alpha", not the list's spelling.
        const std::string strGenre = m_pEngine->GetGenreCaption().ToUtf8();
        EXPECT_EQ(d.GetLabel(1007).m_strText.ToUtf8(),
                  "<<< 複写元情報 >>>\n" + strGenre + " [alpha] 番組 [b] 日付放送 [SRC]");
        EXPECT_EQ(d.GetLabel(1008).m_strText.ToUtf8(), "<<< 複写先情報 >>>");
        EXPECT_EQ(d.GetLabel(1009).m_strText.ToUtf8(), strGenre + " : ");
        EXPECT_EQ(d.GetLabel(1010).m_strText.ToUtf8(), "番組 : ");
        EXPECT_EQ(d.GetLabel(1011).m_strText.ToUtf8(), "放送名 : ");
        EXPECT_EQ(d.GetOkButton().m_strText.ToUtf8(), "複写");
        EXPECT_EQ(d.GetCancelButton().m_strText.ToUtf8(), "キャンセル");
        EXPECT_EQ(d.GetRestoreButton().m_strText.ToUtf8(), "初期値に戻す");
        EXPECT_EQ(d.windowTitle().toStdString(), "放送複写");
        // The posted layout ran over the dialog's own size.
        const int a = d.width() / 5;
        // The division comes first and drops the remainder: a width of 604 still gives a = 120, so
        // x = 133 and width = 456.
        EXPECT_EQ(Geometry(*d.GetGenreCombo()), std::to_string(a + 13) + ",118," + std::to_string(4 * a - 24) + ",26");
    });
    CCpyBroadCast statics;
    Prepare(statics);
    statics.m_nStaticSource = 1;
    Run(statics, [&](CCpyBroadCast& d) {
        // Find gives -1 when the text is absent, so this checks the changed ending and leaves the
        // rest of the label open.
        EXPECT_NE(d.GetLabel(1007).m_strText.Find(m_pEngine->GetStaticCaption() + u"放送 [SRC]"), -1);
    });
}

TEST_F(BroadcastCopyDlgTest, OpenListLocksTheRestAndAChoiceRefillsTheProgrammes)
{
    CCpyBroadCast dlg;
    Prepare(dlg);
    Run(dlg, [&](CCpyBroadCast& d) {
        CKWComboCtrl& genres = *d.GetGenreCombo();
        CKWComboCtrl& programmes = *d.GetProgramCombo();
        // Takes the other combo because the one with the open list must stay usable to be closed
        // again. The name edit is hidden, not disabled, while a list is open. Its visibility means
        // something only while the dialog is shown, so this is called inside Run.
        const auto locked = [&](bool bLocked, CKWComboCtrl& other) {
            EXPECT_EQ(other.isEnabled(), !bLocked);
            EXPECT_EQ(d.GetNameEdit().isVisible(), !bLocked);
            EXPECT_EQ(d.GetRestoreButton().isEnabled(), !bLocked);
        };
        Click(*genres.m_pDropButton);
        // A failed ASSERT leaves only this lambda; Run then still ends the dialog, so the test
        // cannot hang.
        ASSERT_TRUE(genres.IsListOpen());
        locked(true, programmes);
        EXPECT_EQ(genres.height(), 244);
        // A press elsewhere in the dialog closes the list.
        Click(d.GetLabel(1008));
        Settle();
        EXPECT_FALSE(genres.IsListOpen());
        locked(false, programmes);
        EXPECT_EQ(genres.height(), 26);
        // Closing the list without a choice leaves the programme as it was.
        EXPECT_EQ(programmes.GetText().ToUtf8(), "b");

        // Beta chosen in the list: its programmes, none of them the source.
        Click(*genres.m_pDropButton);
        ASSERT_TRUE(genres.IsListOpen() && genres.m_pList != nullptr);
        // Rows count from 0, so row 1 is Beta.
        QTest::mouseClick(genres.m_pList, Qt::LeftButton, {}, qvstest::RowPoint(*genres.m_pList, 1));
        Settle();
        EXPECT_FALSE(genres.IsListOpen());
        EXPECT_EQ(genres.GetText().ToUtf8(), "Beta");
        locked(false, programmes);
        // Unlike the fill at the start, a genre chosen by hand does not get the source programme
        // added: "b" is missing here and the first entry is shown.
        EXPECT_EQ(Entries(programmes), (std::vector<std::string>{"x", "y"}));
        EXPECT_EQ(programmes.GetText().ToUtf8(), "x");

        // The programme list opened and closed by its own button.
        Click(*programmes.m_pDropButton);
        ASSERT_TRUE(programmes.IsListOpen());
        locked(true, genres);
        EXPECT_EQ(programmes.height(), 227);
        Click(*programmes.m_pDropButton);
        Settle();
        EXPECT_FALSE(programmes.IsListOpen());
        locked(false, genres);
    });
}

TEST_F(BroadcastCopyDlgTest, EnterAndEscapeDoNothingRestoreBringsBackTheSourceName)
{
    CAnsweringBoxes boxes;
    CCpyBroadCast dlg;
    Prepare(dlg);
    bool bStillUp = false;
    const int nResult = Run(dlg, [&](CCpyBroadCast& d) {
        QWidget* pField = d.GetNameEdit().GetField();
        // The keys must reach the widget that takes the input: the inner field if there is one,
        // otherwise the edit itself.
        QWidget* pTarget = pField != nullptr ? pField : &d.GetNameEdit();
        Click(*pTarget);
        // The click puts the caret somewhere inside the text; End moves it behind "SRC" so that
        // the letters are appended.
        QTest::keyClick(pTarget, Qt::Key_End);
        for (const QChar ch : QStringLiteral("XY"))
            QTest::sendKeyEvent(QTest::Click, pTarget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_EQ(d.GetNameEdit().GetWindowText().ToUtf8(), "SRCXY");
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(pTarget, key);
        Settle();
        // Read before Run ends the dialog itself, since afterwards it would be hidden in either
        // case.
        bStillUp = d.isVisible();
        Click(d.GetRestoreButton());
        EXPECT_EQ(d.GetNameEdit().GetWindowText().ToUtf8(), "SRC");
    });
    EXPECT_TRUE(bStillUp);
    EXPECT_EQ(nResult, 5);
    EXPECT_TRUE(boxes.m_texts.empty());
    CCpyBroadCast cancelled;
    Prepare(cancelled);
    // The Cancel button and closing the window must give the same result, -1.
    EXPECT_EQ(Run(cancelled, [](CCpyBroadCast& d) { Click(d.GetCancelButton()); }), -1);
    CCpyBroadCast closed;
    Prepare(closed);
    EXPECT_EQ(Run(closed, [](CCpyBroadCast& d) { d.window()->close(); }), -1);
}

TEST_F(BroadcastCopyDlgTest, LayoutFollowsTheClientSize)
{
    CCpyBroadCast dlg;
    Prepare(dlg);
    Run(dlg, [](CCpyBroadCast& d) {
        // Called directly with a client size, so the places follow from the arguments alone. With
        // a = 600 / 5 = 120 the combos start at 133 and are 456 wide; the name edit ends at 132 +
        // 355 = 487, one pixel before the restore button.
        d.OnSize(600, 300);
        // a = 120
        const struct {
            QWidget* p;
            const char* place;
        } cases[] = {
            {&d.GetLabel(1007), "8,7,579,57"},     {&d.GetLabel(1008), "8,81,579,26"},
            {&d.GetLabel(1009), "8,115,120,26"},   {d.GetGenreCombo(), "133,118,456,26"},
            {&d.GetLabel(1010), "8,159,120,26"},   {d.GetProgramCombo(), "133,161,456,26"},
            {&d.GetLabel(1011), "8,200,120,26"},   {&d.GetNameEdit(), "132,202,355,26"},
            {&d.GetRestoreButton(), "488,202,100,29"}, {&d.GetOkButton(), "377,263,100,29"},
            {&d.GetCancelButton(), "488,263,100,29"},
        };
        for (const auto& c : cases) EXPECT_EQ(Geometry(*c.p), c.place);
        // Four values in the order x, y, width, height, not corners. They share the closed combo's
        // place and width; only the height grows, from 26 to 244 or 227.
        EXPECT_EQ(std::vector<int>(d.m_rcGenreOpen, d.m_rcGenreOpen + 4), (std::vector<int>{133, 118, 456, 244}));
        EXPECT_EQ(std::vector<int>(d.m_rcProgramOpen, d.m_rcProgramOpen + 4), (std::vector<int>{133, 161, 456, 227}));
    });
}

TEST_F(BroadcastCopyDlgTest, OkChecksTheChoiceAndMakesANewProgrammeFolder)
{
    // These strings must be declared before the table and stay unchanged, because the cases keep
    // pointers into them.
    const std::string strForbidden = "放送名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |";
    const std::string strFailed = "番組マスタの複写に失敗しました\n元:[D:\\A\\b\\QVS.MST]\n先:[D:\\B\\b\\QVS.MST]";
    const struct {
        const char* what;
        std::function<void()> fnStore;
        const char16_t* pszGenre;
        const char16_t* pszProgramme;
        const char16_t* pszName;
        std::vector<int> answers;
        int nResult;               // 5: still up
        const char* pszText;       // null: no box
        const char* pszCaption;
        UINT nType;
        // 1 is expected only for the plain copy within Alpha; the confirmed replacement in Alpha
        // expects 0. The value is compared only for results 0 and 1.
        int nSameLocation;
    } cases[] = {
        {"no programme", nullptr, u"Share", u"", u"NEW", {}, 5, "複写先番組を選択して下さい", "放送複写",
         MB_OK | MB_ICONERROR, 0},
        {"no name", nullptr, u"Alpha", u"c", u"", {}, 5, "放送名を入力して下さい", "放送複写", MB_OK | MB_ICONERROR, 0},
        {"a slash", nullptr, u"Alpha", u"c", u"a/b", {}, 5, strForbidden.c_str(), "番組複写", MB_OK | MB_ICONERROR, 0},
        {"outside the code page", nullptr, u"Alpha", u"c", u"€", {}, 5, "放送名には次の文字は使えません。\n  €",
         "放送の複写", MB_OK | MB_ICONERROR, 0},
        {"the source in other case", nullptr, u"Alpha", u"B", u"src", {}, 5, "複写元と先が同じです。複写できません。",
         "放送複写", MB_OK | MB_ICONERROR, 0},
        {"only T3B there, OK", [this] { fs::create_directories(LocalD("A/c/NEW.T3B")); },
         u"Alpha", u"c", u"NEW", {IDOK}, 1, "放送名 [NEW]は、既に作成済みです。削除してから複写しますか？", "番組複写",
         MB_OKCANCEL | MB_ICONQUESTION, 0},
        {"only T3B there, Cancel", [this] { fs::create_directories(LocalD("A/c/NEW.T3B")); },
         u"Alpha", u"c", u"NEW", {IDCANCEL}, 5, "放送名 [NEW]は、既に作成済みです。削除してから複写しますか？",
         "番組複写", MB_OKCANCEL | MB_ICONQUESTION, 0},
        {"a new programme in the other genre", nullptr, u"Beta", u"b", u"NEW", {}, 0, nullptr, nullptr, 0, 0},
        {"an existing programme of the same location", nullptr, u"Alpha", u"c", u"NEW", {}, 0, nullptr, nullptr, 0, 1},
        {"a file where the programme folder goes", [this] { WriteD("B/b", "f"); }, u"Beta",
         u"b", u"NEW", {}, 5, strFailed.c_str(), "番組複写", MB_OK | MB_ICONERROR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases leave things behind, such as the new programme's folder B/b, where a later
        // case needs a file. remove_all takes a file or a folder and accepts a missing path, so it
        // can run before every case, but it must come before fnStore.
        fs::remove_all(LocalD("A/c/NEW.T3B"));
        fs::remove_all(LocalD("B/b"));
        if (c.fnStore) c.fnStore();
        const std::string strMasterC = qvstest::ReadAll(LocalD("A/c/QVS.MST"));
        CAnsweringBoxes boxes;
        boxes.m_answers = c.answers;
        CCpyBroadCast dlg;
        Prepare(dlg);
        // The clock counts on through all cases, so the check below uses differences from here.
        const int nSleeps = m_clock.m_nSleeps;
        const DWORD dwSlept = m_clock.m_dwSlept;
        const int nResult = Run(dlg, [&](CCpyBroadCast& d) {
            ShowGenre(d, c.pszGenre, c.pszProgramme);
            d.GetNameEdit().SetWindowText(c.pszName);
            Click(d.GetOkButton());
        });
        EXPECT_EQ(nResult, c.nResult);
        if (c.pszText == nullptr) {
            EXPECT_TRUE(boxes.m_texts.empty());
        } else {
            // ASSERT, not EXPECT, since the lines below index the first box.
            ASSERT_EQ(boxes.m_texts.size(), 1u);
            EXPECT_EQ(boxes.m_texts[0].ToUtf8(), c.pszText);
            EXPECT_EQ(boxes.m_captions[0].ToUtf8(), c.pszCaption);
            EXPECT_EQ(boxes.m_types[0], c.nType);
        }
        if (c.nResult == 0 || c.nResult == 1) {
            // The CString makes this a comparison of texts; two bare pointers would compare
            // addresses.
            EXPECT_EQ(dlg.m_strDestScFolder.ToUtf8(), c.pszGenre == CString(u"Beta") ? "D:\\B\\" : "D:\\A\\");
            EXPECT_EQ(dlg.m_strDestLocationName, CString(c.pszGenre));
            EXPECT_EQ(dlg.m_strDestBroadcast, CString(c.pszName));
            EXPECT_EQ(dlg.m_nSameLocation, c.nSameLocation);
        }
        // An existing programme keeps its own master.
        EXPECT_EQ(qvstest::ReadAll(LocalD("A/c/QVS.MST")), strMasterC);
        // Compares pointers on purpose: only the case built from strFailed holds this address.
        // Five attempts have four waits between them, 4 x 100 = 400 ms, and the failure is logged
        // once, not per attempt.
        if (c.pszText == strFailed.c_str()) {
            // Five attempts, 100 ms apart, waited on the clock.
            EXPECT_EQ(m_clock.m_nSleeps - nSleeps, 4);
            EXPECT_EQ(m_clock.m_dwSlept - dwSlept, 400u);
            EXPECT_EQ(Logged(u"CCpyBroadCast::OnBnClickedOk 番組マスタの複写に失敗しました"), 1);
        }
    }
    // The new programme's master: the source's, retitled, without template.
    fs::remove_all(LocalD("B/b"));
    CCpyBroadCast dlg;
    Prepare(dlg);
    // The name stays "SRC" as the start filled it in. That is allowed here because the destination
    // lies in another location than the source.
    EXPECT_EQ(Run(dlg, [&](CCpyBroadCast& d) {
                  ShowGenre(d, u"Beta", u"b");
                  Click(d.GetOkButton());
              }),
              0);
    CQVSProgramDataEnv master;
    master.SetEngine(m_pEngine.get());
    master.SetPaths(u"D:\\B\\", u"D:\\B\\b");
    ASSERT_EQ(master.Load(), 1);
    // The title is the new folder's name, not the source's "Bee".
    EXPECT_EQ(master.m_strProgramTitle.ToUtf8(), "b");
    EXPECT_TRUE(master.m_strTemplate.IsEmpty());
    EXPECT_EQ(master.m_nPageMax, 100);
    // Looks at the file's raw text as well, so that a template line still written there would show
    // whatever Load makes of it.
    EXPECT_EQ(qvstest::ReadAll(LocalD("B/b/QVS.MST")).find("TPL"), std::string::npos);
}
