/*
 * Sends the three proofreading commands to the main frame and checks whether they are enabled,
 * which message boxes they raise and what they leave of the exclusion list. The fixture opens a
 * caption document through the application's template, so the commands have an active document to
 * work on. The proof settings are shared by the whole process: the fixture saves them, replaces
 * them with defaults that use the test's folder, and puts them back once the application is gone.
 * A CFakeProgramDir takes the place of the program's folder where a test needs one.
 */
#include "editor/frame/MainFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/app/AppStatics.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FakeToolSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ProofTestSupport.h"
#include "editor/view/CptDrawView.h"
#include "platform/FontSetup.h"

namespace {

constexpr UINT ID_PROOFREAD = 32784, ID_PROOF_LIST = 32785, ID_PROOF_RESET = 32787;

class MainFrameProof : public CAppTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        ForgetEngineDefaults();
        m_saved = ProofSettings();
        m_app = std::make_unique<CCptDrawAppMain>();
        StartApp(*m_app);
        // After StartApp on purpose: whatever starting put into the shared settings is
        // overwritten, while m_saved holds what was there before it.
        ProofSettings() = CProofSettings();
        ProofSettings().m_strWorkFolder = CString(kw::Utf8ToUtf16(m_strRoot).c_str());
        m_pFrame = new CMainFrame;   // the application deletes it
        m_app->m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        m_app->AddDocTemplate(new CMultiDocTemplate(
            IDR_CPTDRAWTYPE, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; },
            [] { return new CCptDrawView; }));
        m_pDoc = dynamic_cast<CCptDrawDoc*>(m_app->m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
        ASSERT_NE(m_pDoc, nullptr);
    }
    void TearDown() override
    {
        // Before the application is reset, since that deletes the frame along with it.
        DeliverPostedEvents();
        m_app.reset();
        ProofSettings() = m_saved;
        CAppTest::TearDown();
    }
    void Run(UINT nID) { m_pFrame->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    // Asks as a menu does before showing an item: the update handler leaves its answer in ui.
    BOOL Enabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        m_pFrame->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }

    std::unique_ptr<CCptDrawAppMain> m_app;
    CMainFrame* m_pFrame = nullptr;
    CCptDrawDoc* m_pDoc = nullptr;
    CProofSettings m_saved;
};

} // namespace

TEST_F(MainFrameProof, CommandsNeedTheProgram)
{
    for (UINT nID : {ID_PROOFREAD, ID_PROOF_LIST, ID_PROOF_RESET}) EXPECT_FALSE(Enabled(nID)) << nID;
    CFakeProgramDir dir({"JSProof.exe"});
    UseFakeProofProgram(dir);
    for (UINT nID : {ID_PROOFREAD, ID_PROOF_LIST, ID_PROOF_RESET}) EXPECT_TRUE(Enabled(nID)) << nID;
}

TEST_F(MainFrameProof, ProofreadReportsEachOutcome)
{
    CFakeProgramDir dir;   // available, but no program to start
    UseFakeProofProgram(dir);
    {
        CMsgBoxAnswerer boxes(IDOK);
        Run(ID_PROOFREAD);   // an empty caption needs no program
        EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{u"校閲の結果、問題ありませんでした。"});
    }
    // Until now the caption was empty and reported as without problems. With text in it the
    // program has to be started, which fails as the folder has none.
    ASSERT_NE(m_pDoc->GetCommand()->AddNewText({100, 100}, {900, 300}, 0), 0);
    ASSERT_EQ(m_pDoc->GetCommand()->SetActiveTextText(u"ab"), 1);
    {
        CMsgBoxAnswerer boxes(IDOK);
        Run(ID_PROOFREAD);
        EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{u"校閲に失敗しました。"});
    }
    dir.AddTool("JSProof.exe");
    const std::string strHold = dir.PathOf("release");
    // Keeps the fake tool running so that the wait runs out. The short wait step brings the
    // question up after milliseconds; OK then skips, which raises the second box.
    setenv("KW_FAKE_TOOL_HOLD", strHold.c_str(), 1);
    ProofSettings().m_dwWaitStepMs = 20;
    {
        CMsgBoxAnswerer boxes(IDOK);
        Run(ID_PROOFREAD);
        EXPECT_EQ(boxes.m_texts, (std::vector<std::u16string>{u"校閲に時間がかかっています。スキップしますか？",
                                                              u"校閲がスキップされました。"}));
    }
    unsetenv("KW_FAKE_TOOL_HOLD");
    // Creates the file the held tool waits for, so it can end. The variable is unset first, so
    // tools started later do not hold.
    std::ofstream(strHold).put('\n');
}

TEST_F(MainFrameProof, TheExclusionListIsShownAndResetAfterOk)
{
    // Cancelling the reset keeps the two words of the second row; OK empties the list of the
    // third.
    struct { std::vector<CString> words; int answer; std::u16string text; size_t left; } cases[] = {
        {{}, IDOK, u"一時除外リストに何も登録されていません。", 0},
        {{u"ab", u"cd"}, IDCANCEL, u"一時除外リスト\nab\ncd", 2},
        {{u"ab"}, IDOK, u"一時除外リスト\nab", 0},
    };
    for (const auto& c : cases) {
        m_pDoc->m_JustRight.m_arrExclusion = c.words;
        {
            // The block ends this answerer before the reset's is made, so each one collects the
            // texts of a single command.
            CMsgBoxAnswerer boxes(IDOK);
            Run(ID_PROOF_LIST);
            EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{c.text});
        }
        CMsgBoxAnswerer boxes(c.answer);
        Run(ID_PROOF_RESET);
        EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{u"校閲一時除外リストをリセットしますか？"});
        EXPECT_EQ(m_pDoc->m_JustRight.m_arrExclusion.size(), c.left);
    }
}
