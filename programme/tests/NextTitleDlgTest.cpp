// The NEXT title dialog offscreen on a private store "D:\DATA\P1": what it
// shows from a programme master or a broadcast's line folders, the flag
// text read and formed, the boxes' availability, and what OK writes.

#include "programme/editors/NextTitleDlg.h"
#include "programme/editors/QvsBroadcastWriter.h"
#include "programme/windows/ProgressDialog.h"

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include "platform/tests/TestThreadSettleClock.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "programme/tests/QvsProgrammeStore.h"

namespace {

namespace fs = std::filesystem;
using qvstest::ReadAll;

// Answers the question with Yes and every notice with OK; keeps the texts.
class CYesBoxes : public IKwMessageBoxHost {
public:
    CYesBoxes() { KwSetMessageBoxHost(this); }
    ~CYesBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_texts.push_back(strText);
        m_captions.push_back(strCaption);
        m_types.push_back(nType);
        return (nType & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    }
    std::vector<CString> m_texts, m_captions;
    std::vector<UINT> m_types;
};

class NextTitleDlgTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        m_pYes = std::make_unique<CYesBoxes>();
    }
    void TearDown() override
    {
        m_pYes.reset();
        CPageEngineFolder::TearDown();
    }
    void Setup(int nVariant, const char* pszUsed, int nMode)
    {
        Engine("[CommonSet]\r\nProgManagementFlag=" + std::to_string(nVariant) + "\r\nDivMax=100\r\n[QvsPrgMent]\r\nUsedFlag=" +
               pszUsed + "\r\nSystemShowFlag=1\r\n");
        m_pDlg = std::make_unique<CNextTitleDlg>();
        m_pDlg->m_pEngine = m_pEngine.get();
        m_pDlg->SetLocation(u"D:\\DATA");
        m_pDlg->m_strProgram = u"P1";
        m_pDlg->m_strFolder = u"D";
        m_pDlg->m_nMode = nMode;
    }
    // Runs the dialog; fnAct acts once it is up and, when the dialog is
    // still up afterwards, it is ended with 5.
    int Run(std::function<void(CNextTitleDlg&)> fnAct)
    {
        CNextTitleDlg& dlg = *m_pDlg;
        QTimer::singleShot(0, [&dlg, fnAct] {
            fnAct(dlg);
            QApplication::processEvents();
            if (dlg.isVisible()) dlg.EndDialog(5);
        });
        return dlg.DoModal();
    }
    static void Click(CKWButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); }
    // Box states as "checked/enabled/shown" letters, T1A..T4A then T1B..T4B.
    static std::string States(CNextTitleDlg& dlg)
    {
        std::string s;
        for (int k = 0; k < 8; ++k) {
            CKWButton& b = dlg.GetCheck(k);
            s += b.m_bChecked ? 'x' : '-';
            s += b.IsWindowEnabled() ? 'e' : 'd';
            s += b.isVisibleTo(&dlg) ? 's' : 'h';
            s += k == 3 ? " | " : k < 7 ? " " : "";
        }
        return s;
    }
    static bool Has(const std::string& strFile, const std::string& strPart)
    {
        std::string s = ReadAll(strFile);
        for (size_t n; (n = s.find("\r\n")) != std::string::npos;) s.erase(n, 1);
        return s.find(strPart) != std::string::npos;
    }

    std::unique_ptr<CYesBoxes> m_pYes;
    std::unique_ptr<CNextTitleDlg> m_pDlg;
};

} // namespace

TEST_F(NextTitleDlgTest, FlagTextIsReadPairByPairAndAlwaysFormedWhole)
{
    Setup(4, "1,1,1,1,1,1,1,1", 1);
    CNextTitleDlg& dlg = *m_pDlg;
    const struct { const char16_t* text; const char16_t* formed; } cases[] = {
        {u"1", u"1,0,0,0,0,0,0,0"},
        {u"1,1", u"1,1,0,0,0,0,0,0"},
        {u"", u"0,0,0,0,0,0,0,0"},
        {u"0,1,1,0,0,0,0,1", u"0,1,1,0,0,0,0,1"},
        {u"1,1,1,1,1,1,1,1,1,1", u"1,1,1,1,1,1,1,1"},
        {u"2,1,x,1", u"0,1,0,1,0,0,0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        dlg.SetNextTitleChecks(u"1,1,1,1,1,1,1,1");
        dlg.SetNextTitleChecks(c.text);
        EXPECT_EQ(dlg.GetNextTitleChecks(), c.formed);
        EXPECT_EQ(dlg.GetNextTitleChecks().GetLength(), 15);
    }
    // T1A (A box 0) and T1B (B box 0) are the first pair.
    dlg.SetNextTitleChecks(u"1,1");
    EXPECT_TRUE(dlg.GetCheck(0).m_bChecked);
    EXPECT_TRUE(dlg.GetCheck(4).m_bChecked);
}

TEST_F(NextTitleDlgTest, DateWithoutExtensionFilesWritesNothing)
{
    Setup(4, "1,1,0,0,0,0,0,0", 1);
    fs::create_directories(LocalD("DATA/P1/D.T1A"));
    std::string strStates;
    const int nResult = Run([&](CNextTitleDlg& dlg) {
        strStates = States(dlg);
        EXPECT_EQ(dlg.GetLabel().m_strText, u"日付");
        EXPECT_EQ(dlg.GetNameEdit().GetWindowText(), u"D");
        Click(dlg.GetOkButton());
    });
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(strStates, "-es -eh -eh -eh | -es -eh -eh -eh");   // as set up: T1A, T1B shown
    ASSERT_EQ(m_pYes->m_texts.size(), 2u);
    EXPECT_EQ(m_pYes->m_texts[0], u"プレイリスト拡張データがありません");
    EXPECT_EQ(m_pYes->m_types[0], MB_OK);
    EXPECT_EQ(m_pYes->m_captions[0], u"NEXTタイトル表示");
    EXPECT_EQ(m_pYes->m_texts[1], u"NEXT タイトル 表示設定を書込みますか？");
    EXPECT_EQ(m_pYes->m_types[1], MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(fs::is_empty(LocalD("DATA/P1/D.T1A")));
}

TEST_F(NextTitleDlgTest, UsedLineVariantMakesOnlyTheFirstFourLinesAvailable)
{
    // Used: T1A, T1B, T2A, T2B, T3A, each with its extension file; the
    // last one's flags are shown.
    Setup(5, "1,1,1,1,1,0,0,0", 1);
    for (const char* pszLine : {"T1A", "T1B", "T2A", "T2B"})
        WriteD(std::string("DATA/P1/D.") + pszLine + "/EventEx.Dat", "NextTitleFlag=0\r\n");
    WriteD("DATA/P1/D.T3A/EventEx.Dat", "NextTitleFlag=1,1,1,1,1,1,1,1\r\n");
    std::string strStates;
    Run([&](CNextTitleDlg& dlg) { strStates = States(dlg); });
    EXPECT_EQ(strStates, "xes xes xes xeh | -ds -ds -dh -dh");
    EXPECT_TRUE(m_pYes->m_texts.empty());
}

TEST_F(NextTitleDlgTest, ProgrammeMasterDecidesTheAvailableLines)
{
    const struct {
        const char* what;
        const char* used;
        const char* system;     // ProgSystemFlag, pairwise
        const char* before;     // NextTitleFlag
        const char* states;
        const char* after;
    } cases[] = {
        {"line off in the master", "1,1,1,1,0,0,0,0", "1,1,0,1,1,1,1,1", "1,1,1,1,1,1,1,1",
         "xes -ds xeh xeh | xes xes xeh xeh", "1,1,0,1,1,1,1,1"},
        {"hidden boxes keep their flags", "1,0,0,0,0,0,0,0", "1,1,1,1,1,1,1,1", "0,0,1,0,0,0,0,1",
         "-es xeh -eh -eh | -eh -eh -eh xeh", "0,0,1,0,0,0,0,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Setup(4, c.used, 0);
        WriteD("DATA/P1/QVS.MST", std::string("QvsProgramTitle=\"P\"\r\nProgSystemFlag=") + c.system +
                                      "\r\nNextTitleFlag=" + c.before + "\r\n");
        std::string strStates;
        const int nResult = Run([&](CNextTitleDlg& dlg) {
            strStates = States(dlg);
            EXPECT_EQ(dlg.GetLabel().m_strText, u"番組名");
            Click(dlg.GetOkButton());
        });
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(strStates, c.states);
        EXPECT_TRUE(Has(LocalD("DATA/P1/QVS.MST"), std::string("NextTitleFlag=") + c.after + "\n"));
    }
    EXPECT_EQ(m_pYes->m_texts.size(), 2u);   // the questions alone
}

TEST_F(NextTitleDlgTest, ProgrammeOutsideTheFixedVariantWritesItsTemplateLines)
{
    Setup(5, "1,0,1,0,0,0,0,0", 0);
    WriteD("DATA/P1/QVS.MST", "ProgSystemFlag=1,1,1,1,1,1,1,1\r\nSetTemplate=D:\\DATA\\P1\\TPL\\\r\nNextTitleFlag=0\r\n");
    WriteD("DATA/P1/TPL.T2A/EventEx.Dat", "SetPageMaxFlag=1\r\nNextTitleFlag=0\r\n");
    const int nResult = Run([](CNextTitleDlg& dlg) {
        Click(dlg.GetCheck(0));   // T1A on
        Click(dlg.GetOkButton());
    });
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(Has(LocalD("DATA/P1/QVS.MST"), "NextTitleFlag=1,0,0,0,0,0,0,0\n"));
    EXPECT_TRUE(Has(LocalD("DATA/P1/TPL.T2A/EventEx.Dat"), "NextTitleFlag=1,0,0,0,0,0,0,0\n"));
    // The item maximum the file lacked is the setting's.
    EXPECT_TRUE(Has(LocalD("DATA/P1/TPL.T2A/EventEx.Dat"), "SetPageMaxFlag=1\nSetPageMax=100\n"));
    EXPECT_FALSE(fs::exists(LocalD("DATA/P1/TPL.T1A")));
}

TEST_F(NextTitleDlgTest, LaterLineFolderIsShownAndEveryOneWritten)
{
    Setup(4, "1,1,1,1,1,1,1,1", 2);
    WriteD("DATA/P1/D.T1A/EventEx.Dat", "NextTitleFlag=1,0,0,0,0,0,0,0\r\n");
    WriteD("DATA/P1/D.T1A/EventEx-A.DAT", "NextTitleFlag=1,0,0,0,0,0,0,0\r\n");
    WriteD("DATA/P1/D.T3B/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,1,0,0\r\n");
    std::string strStates;
    CString strLabel;
    const int nResult = Run([&](CNextTitleDlg& dlg) {
        strStates = States(dlg);
        strLabel = dlg.GetLabel().m_strText;
        Click(dlg.GetOkButton());
    });
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(strLabel, u"使い回し");
    // T3B's flags; T1A's and T3B's lines available (fixed variant).
    EXPECT_EQ(strStates, "-es -ds -ds -ds | -ds -ds xes -ds");
    for (const char* pszFile : {"D.T1A/EventEx.Dat", "D.T1A/EventEx-A.DAT", "D.T3B/EventEx.Dat"})
        EXPECT_TRUE(Has(LocalD(std::string("DATA/P1/") + pszFile), "NextTitleFlag=0,0,0,0,0,1,0,0\n")) << pszFile;
}

TEST_F(NextTitleDlgTest, FailedWriteKeepsTheDialogOpen)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    Setup(4, "1,1,1,1,1,1,1,1", 1);
    WriteD("DATA/P1/D.T1A/EventEx.Dat", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    WriteD("DATA/P1/D.T1A/EventEx-A.DAT", "NextTitleFlag=0,0,0,0,0,0,0,0\r\n");
    // A third file that can be neither read nor replaced.
    fs::create_directories(LocalD("DATA/P1/D.T1A/EventEx-B.DAT"));
    bool bOpen = false;
    const int nResult = Run([&](CNextTitleDlg& dlg) {
        Click(dlg.GetCheck(4));   // T1B: no file of its line, not available
        Click(dlg.GetCheck(0));   // T1A on
        Click(dlg.GetOkButton());
        bOpen = dlg.isVisible();
    });
    EXPECT_TRUE(bOpen);
    EXPECT_EQ(nResult, 5);
    ASSERT_EQ(m_pYes->m_texts.size(), 2u);
    EXPECT_EQ(m_pYes->m_texts[1], u"プレイリスト拡張データの書込みに失敗しました [D:\\DATA\\P1\\D.T1A\\EventEx.Dat]");
    for (const char* pszFile : {"EventEx.Dat", "EventEx-A.DAT"})
        EXPECT_TRUE(Has(LocalD(std::string("DATA/P1/D.T1A/") + pszFile), "NextTitleFlag=1,0,0,0,0,0,0,0\n")) << pszFile;
}

TEST_F(NextTitleDlgTest, CancelEscapeAndTheCloseBoxEndWithZero)
{
    Setup(4, "1,0,0,0,0,0,0,0", 0);
    WriteD("DATA/P1/QVS.MST", "ProgSystemFlag=1,1,1,1,1,1,1,1\r\nNextTitleFlag=0\r\n");
    const std::string strBefore = ReadAll(LocalD("DATA/P1/QVS.MST"));
    const std::function<void(CNextTitleDlg&)> ends[] = {
        [](CNextTitleDlg& dlg) { Click(dlg.GetCancelButton()); },
        [](CNextTitleDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); },
        [](CNextTitleDlg&) {
            if (QWidget* pHost = QApplication::activeModalWidget()) pHost->close();
        },
    };
    for (const auto& fnEnd : ends) {
        Setup(4, "1,0,0,0,0,0,0,0", 0);
        EXPECT_EQ(Run([&](CNextTitleDlg& dlg) {
                      Click(dlg.GetCheck(0));
                      fnEnd(dlg);
                  }),
                  0);
    }
    EXPECT_EQ(ReadAll(LocalD("DATA/P1/QVS.MST")), strBefore);
    EXPECT_TRUE(m_pYes->m_texts.empty());
}

// The writer's progress on the library's progress dialog: the line text
// it keeps, its second text line and its bar.
TEST_F(NextTitleDlgTest, WriterDrivesTheProgressDialog)
{
    Engine("[CommonSet]\r\nProgManagementFlag=4\r\n");
    qvstest::CParent owner;
    owner.show();
    CProgressDialog dialog(12028);
    ASSERT_EQ(dialog.Create(&owner), 1);
    CQvsProgressOfDialog progress(dialog);
    CQvsBroadcastWriter writer(u"CMakeBroadcast");
    writer.m_pEngine = m_pEngine.get();
    writer.m_line.nLineFlags[0] = writer.m_line.nLineFlags[5] = 1;
    writer.m_line.strNextTitleFlag = u"0,0,0,0,0,0,0,0";
    ASSERT_EQ(writer.RunCreateBranch(progress, u"D:\\DATA\\P1\\D"), 1);
    EXPECT_EQ(dialog.GetLineText(), u".T2B");
    EXPECT_EQ(dialog.GetDlgItem(CProgressDialog::kText2Id)->GetWindowText(),
              u"系統\u3000[.T2B] プレイリストデータの作成(Event.QVS)中");
    EXPECT_EQ(dialog.m_progress.GetPos(), 2);
    EXPECT_EQ(dialog.RangeUpper, 2);
    EXPECT_TRUE(fs::is_regular_file(LocalD("DATA/P1/D.T2B/Event.QVS")));
    dialog.DestroyWindow();
}
