/*
 * Drives the proofreading dialog and the document's own proofreading calls, which share one
 * result, the document's m_JustRight. Most tests put captions into the drawing, fill that result
 * by hand, open the dialog without a modal loop and send it button commands; they then compare the
 * caption text, the findings still open and m_nResult, which turns to IDOK when no finding is
 * left. Tests of the modal run go through CProofSubWindow and act from a timer, because Show does
 * not return until the dialog ends. The last group runs the check from the document, with a fake
 * program or with none.
 */
#include "editor/proof/ProofDialog.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "editor/controls/CptDrawMsgBox.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tests/FakeToolSupport.h"
#include "editor/tests/ProofTestSupport.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

namespace {

// Command numbers of the dialog's buttons, used both to send commands and to look the buttons up,
// so they must match the ids in the dialog.
constexpr UINT kCopy = 3012, kAccept = 3013, kForceSave = 3014, kCorrect = 3015, kApplyAll = 3016;

// The start counts from 1 in the body text. Alternatives beyond the twentieth are dropped, which
// keeps the copy inside p.alt.
CJustRight::_PROOF Finding(uint32_t id, int start, int len, std::vector<CString> alts = {u"ALT"}, int category = 1)
{
    CJustRight::_PROOF p;
    p.id = id;
    p.start = start;
    p.len = len;
    p.category = category;
    p.reason = u"reason";
    for (size_t i = 0; i < alts.size() && i < 20; ++i) p.alt[i] = alts[i];
    return p;
}

class ProofDialogTest : public CDocCommandTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        m_saved = ProofSettings();
        ProofSettings() = CProofSettings();
        m_strWork = m_strRoot + "/work";
        std::filesystem::create_directories(m_strWork);
        ProofSettings().m_strWorkFolder = CString(kw::Utf8ToUtf16(m_strWork).c_str());
    }
    void TearDown() override
    {
        // The dialog holds plain pointers to the document and its result, so it is destroyed
        // before the base class takes the fixture down.
        m_pDlg.reset();
        ProofSettings() = m_saved;
        CDocCommandTest::TearDown();
    }
    CCptDrawText* AddText(const char16_t* psz)
    {
        EXPECT_EQ(Engine().AddNewText({100, 100 + 200 * double(m_nTexts++)}, {900, 250 + 200 * double(m_nTexts)}, 0), 1);
        // Relies on the text object just added being the active one; the pointer returned is
        // fetched in the same way.
        EXPECT_EQ(Engine().SetActiveTextText(psz), 1);
        return dynamic_cast<CCptDrawText*>(Ctrl().GetOneActiveObject());
    }
    // Fills the result as a read would, with one position entry for each finding and in the same
    // order, but needs neither file nor program. The exclusion list is left alone, since
    // ClearProofResult keeps it.
    void SetFindings(const CString& strBody, std::vector<CJustRight::_PROOF> proofs)
    {
        CJustRight& r = m_doc->m_JustRight;
        ClearProofResult(r);
        r.m_strBodyText = strBody;
        for (auto& p : proofs) {
            r.m_arrReplacePos.push_back({p.id, p.start});
            r.m_arrProof.push_back(p);
        }
        r.m_nCount = int(r.m_arrProof.size());
    }
    // The dialog as the frame makes it, without running it modally.
    CProofDialog& Open(int nMode = 1, int nCurProof = 0)
    {
        // Replaces the dialog of an earlier call, so a reference returned before is no longer
        // valid. The members are set before CreateDlg because the dialog shows the current finding
        // as soon as it is made.
        m_pDlg = std::make_unique<CProofDialog>();
        m_pDlg->m_nMode = nMode;
        m_pDlg->m_pDoc = m_doc.get();
        m_pDlg->m_pResult = &m_doc->m_JustRight;
        m_pDlg->m_nCurProof = nCurProof;
        m_pDlg->m_nCurAlt = 0;
        EXPECT_TRUE(m_pDlg->CreateDlg(nullptr));
        return *m_pDlg;
    }
    std::vector<uint32_t> OpenIds() const
    {
        std::vector<uint32_t> ids;
        for (const auto& p : m_doc->m_JustRight.m_arrProof) ids.push_back(p.id);
        return ids;
    }
    // Each object's text is followed by one LF, so "xab yab" and "zab" give "xab yab\nzab\n".
    CString Texts() { return m_doc->GetProofText(); }

    std::unique_ptr<CProofDialog> m_pDlg;
    CProofSettings m_saved;
    std::string m_strWork;
    int m_nTexts = 0;
};

} // namespace

TEST_F(ProofDialogTest, FindingsAreHighlightedByCategory)
{
    SetFindings(u"aa bb cc dd", {Finding(1, 1, 2, {}, 1), Finding(2, 4, 2, {}, 5), Finding(3, 7, 2, {}, 7)});
    CProofDialog& dlg = Open();
    // A cursor at position n reports the character before it, which is character n counted from 1,
    // so these numbers equal the starts of the findings. Position 10 is the first "d", outside any
    // finding.
    const struct { int pos; QColor text, back; bool bold; } cases[] = {
        {1, QColor(181, 0, 0), QColor(255, 178, 255), true},
        {4, QColor(0, 128, 0), QColor(60, 60, 60), true},
        {7, QColor(0, 0, 255), QColor(60, 60, 60), true},
        {10, QColor(Qt::white), QColor(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        QTextCursor cursor(dlg.m_reBody.document());
        cursor.setPosition(c.pos);   // the format of the character before
        const QTextCharFormat format = cursor.charFormat();
        EXPECT_EQ(format.foreground().color(), c.text);
        // The plain row has no background of its own to compare, hence the condition.
        if (c.bold) { EXPECT_EQ(format.background().color(), c.back); }
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
    }
    EXPECT_EQ(dlg.m_stCount.GetWindowText(), CString(u" 3 "));
    // The first finding is shown selected, with its reason and list.
    EXPECT_EQ(dlg.m_reBody.textCursor().selectedText(), QString("aa"));
    EXPECT_EQ(dlg.m_edReason.GetWindowText(), CString(u"reason\r\n\r\n"));
    EXPECT_EQ(dlg.m_lbAlt.GetCount(), 0);
    // Open asked for alternative 0, but the finding has none, so the dialog must fall back to no
    // selection.
    EXPECT_EQ(dlg.m_nCurAlt, -1);
}

TEST_F(ProofDialogTest, StepsWrapAndAClickPicksTheFindingUnderTheCaret)
{
    SetFindings(u"aa bb cc", {Finding(1, 1, 2, {u"x", u"y"}), Finding(2, 4, 2), Finding(3, 7, 2)});
    // Opens on the last of three findings, so Next has to wrap to index 0 and Prev from there back
    // to 2. The list of alternatives is filled anew on each step, with its first entry selected.
    CProofDialog& dlg = Open(1, 2);
    dlg.OnNextProof();
    EXPECT_EQ(dlg.m_nCurProof, 0);
    EXPECT_EQ(dlg.m_lbAlt.GetCount(), 2);
    EXPECT_EQ(dlg.m_lbAlt.GetCurSel(), 0);
    dlg.OnPrevProof();
    EXPECT_EQ(dlg.m_nCurProof, 2);
    // A finding with start 4 and length 2 covers carets 3 to 5. Carets 2 and 3 lie on either side
    // of the first blank and so belong to different findings, 0 and 1.
    const struct { int caret, current; } clicks[] = {{5, 1}, {2, 0}, {3, 1}, {6, 2}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.caret);
        dlg.OnBodyClicked(c.caret);
        EXPECT_EQ(dlg.m_nCurProof, c.current);   // both ends of a range count
    }
}

TEST_F(ProofDialogTest, CorrectionsFollowTheShiftedTextAcrossObjects)
{
    AddText(u"xab yab");
    AddText(u"zab");
    ASSERT_EQ(Texts(), CString(u"xab yab\nzab\n"));
    // As the program returns it: CR LF where the text had a line break.
    SetFindings(u"xab yab\r\nzab\r\n", {Finding(1, 2, 2, {u"Q"}), Finding(2, 6, 2, {u"ABCD"}), Finding(3, 11, 2, {u"R"})});
    CProofDialog& dlg = Open(1, 1);
    Mark();
    // Finding 3 starts at 11 in the returned text, where CR LF counts as two. The caption has one
    // LF there, which makes it 10, and "ab" becoming "ABCD" moves it on by 2 to 12. Without either
    // adjustment the next correction would miss its word.
    dlg.OnCommand(kCorrect);   // the middle one, lengthened
    EXPECT_EQ(Texts(), CString(u"xab yABCD\nzab\n"));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(Label(), u"文字列の校正");
    EXPECT_EQ(m_view->m_hints, std::vector<LPARAM>{32780});
    EXPECT_EQ(OpenIds(), (std::vector<uint32_t>{1, 3}));
    // The index stays at 1, but the corrected finding has left the list, so it now stands for id
    // 3.
    EXPECT_EQ(dlg.m_nCurProof, 1);   // now the finding after it
    dlg.OnCommand(kCorrect);   // the later one, in the second object
    EXPECT_EQ(Texts(), CString(u"xab yABCD\nzR\n"));
    // One finding is still open, so the dialog does not report IDOK yet; that comes with the last
    // correction.
    EXPECT_EQ(dlg.m_nResult, 0);
    dlg.OnPrevProof();
    dlg.OnCommand(kCorrect);   // the earlier one, untouched by both
    EXPECT_EQ(Texts(), CString(u"xQ yABCD\nzR\n"));
    EXPECT_EQ(dlg.m_nResult, IDOK);
    EXPECT_EQ(dlg.m_stCount.GetWindowText(), CString(u" 0 "));
}

TEST_F(ProofDialogTest, AnEmptyAlternativeFallsBackAndAMissingWordStaysOpen)
{
    AddText(u"ab cd");
    // The program saw "zz" where the caption now has "cd".
    SetFindings(u"ab zz\r\n", {Finding(1, 1, 2, {u"AB", u"", u""}), Finding(2, 4, 2, {u"ZZ"})});
    CProofDialog& dlg = Open();
    // Alternative 2 is empty. The correction uses the first one, "AB", and does not delete the
    // word.
    dlg.m_nCurAlt = 2;
    EXPECT_TRUE(dlg.CorrectCurrent());
    EXPECT_EQ(Texts(), CString(u"AB cd\n"));
    Mark();
    // Finding 2 has moved up to index 0, so the next call works on it.
    ASSERT_EQ(dlg.m_nCurProof, 0);
    dlg.m_nCurAlt = 0;
    // The caption has "cd" where the finding expects "zz". The call must return false, change
    // nothing and keep the finding open, so that unrelated text is not overwritten.
    EXPECT_FALSE(dlg.CorrectCurrent());
    EXPECT_FALSE(Snapshot());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(OpenIds(), std::vector<uint32_t>{2});
}

TEST_F(ProofDialogTest, ApplyToAllLeavesOnlyWhatTheEngineCannotCorrect)
{
    // The locked text first: the positions after it must still hold.
    CCptDrawText* pLocked = AddText(u"ab");
    // With this lock the engine refuses the correction, and the text stays "ab".
    pLocked->SetLock(2);
    AddText(u"cab");
    // The second "ab" starts at 6 with CR LF counted as two, which is 5 in the caption. The
    // refused correction must not add its shift of -1, or the word would be looked for at 4.
    SetFindings(u"ab\r\ncab\r\n", {Finding(1, 1, 2, {u"X"}), Finding(2, 6, 2, {u"X"})});
    CProofDialog& dlg = Open();
    dlg.OnCommand(kApplyAll);
    // The command is a switch: it also relabels the correct and accept buttons, and sending it
    // again restores both texts.
    EXPECT_EQ(dlg.m_bApplyAll, 1);
    EXPECT_EQ(dlg.GetDlgItem(kCorrect)->GetWindowText(), CString(u"全て訂正候補で訂正"));
    EXPECT_EQ(dlg.GetDlgItem(kAccept)->GetWindowText(), CString(u"全て今回のみＯＫ"));
    dlg.OnCommand(kCorrect);
    EXPECT_EQ(Texts(), CString(u"ab\ncX\n"));
    EXPECT_EQ(OpenIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(dlg.m_nCurProof, 0);   // the first open finding is shown
    EXPECT_EQ(dlg.m_nResult, 0);
    dlg.OnCommand(kApplyAll);
    EXPECT_EQ(dlg.GetDlgItem(kCorrect)->GetWindowText(), CString(u"訂正候補で訂正"));
    EXPECT_EQ(dlg.GetDlgItem(kAccept)->GetWindowText(), CString(u"今回のみＯＫ"));
}

TEST_F(ProofDialogTest, AcceptingAWordRemovesItsFindingsAndTheNextRunStillCountsIt)
{
    SetFindings(u"ab cd ab", {Finding(1, 1, 2), Finding(2, 4, 2), Finding(3, 7, 2)});
    CProofDialog& dlg = Open();
    // Accepting works on the word, not on the one finding: 1 and 3 are both "ab" and leave
    // together, and finding 2 stays open.
    dlg.OnCommand(kAccept);
    EXPECT_EQ(OpenIds(), std::vector<uint32_t>{2});
    EXPECT_EQ(m_doc->m_JustRight.m_arrReplacePos.size(), 3u);   // entries stay
    EXPECT_EQ(m_doc->m_JustRight.m_arrExclusion, std::vector<CString>{u"ab"});
    EXPECT_EQ(dlg.m_nResult, 0);
    dlg.OnCommand(kAccept);
    EXPECT_EQ(dlg.m_nResult, IDOK);

    WriteXmlFile(m_strWork + "/r.xml", ProofXml(u"ab cd ab", ProofElement(1, 1, 2) + ProofElement(2, 4, 2) +
                                                                  ProofElement(3, 7, 2)));
    // Both accepted words are in the exclusion list by now, and reading a result keeps that list.
    // All three findings are therefore counted and none is stored.
    ASSERT_EQ(ReadProofResult(m_doc->m_JustRight, CString(kw::Utf8ToUtf16(m_strWork + "/r.xml").c_str())), 1);
    EXPECT_EQ(m_doc->m_JustRight.m_nCount, 3);
    EXPECT_TRUE(m_doc->m_JustRight.m_arrProof.empty());
}

TEST_F(ProofDialogTest, ButtonTextsFollowTheMode)
{
    SetFindings(u"ab", {Finding(1, 1, 2)});
    const struct { int mode; const char16_t* copy; bool forceSave; } cases[] = {
        {0, u"コピー", false}, {1, u"再編集(コピー)", false}, {2, u"再編集(コピー)", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CProofDialog& dlg = Open(c.mode);
        EXPECT_EQ(dlg.GetDlgItem(kCopy)->GetWindowText(), CString(c.copy));
        // The dialog is not shown in this test, so isVisible() would be false for each mode.
        // isVisibleTo tells whether the button would appear along with its dialog.
        EXPECT_EQ(dlg.GetDlgItem(kForceSave)->isVisibleTo(&dlg), c.forceSave);
        EXPECT_EQ(dlg.GetDlgItem(IDCANCEL)->GetWindowText(), CString(u"閉じる"));
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"校閲"));
    }
}

TEST_F(ProofDialogTest, ReEditCopiesAndComesBackModelessUntilTheDocumentCloses)
{
    SetFindings(u"ab cd", {Finding(1, 1, 2, {u"AB", u"Ab"}), Finding(2, 4, 2)});
    QGuiApplication::clipboard()->setText("before");
    CProofSubWindow sub;
    sub.m_bApplyAll = 1;
    QRect rcShown;
    // Queued before Show because Show blocks in its modal loop; the timer fires inside that loop,
    // when GetWindow can return the dialog.
    QTimer::singleShot(0, [&] {
        CProofDialog* p = sub.GetWindow();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_bApplyAll, 1);   // kept from the frame
        p->m_lbAlt.SetCurSel(1);
        // Taken before the copy command, which ends the modal dialog. The window that replaces it
        // has to appear at the same place.
        rcShown = p->window()->frameGeometry();
        p->OnCommand(kCopy);
    });
    // Copying for another edit returns 0, the same as closing, so the caller does not go on to
    // save.
    EXPECT_EQ(sub.Show(nullptr, 2, m_doc.get(), &m_doc->m_JustRight), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("Ab"));
    CProofDialog* pModeless = sub.GetWindow();
    ASSERT_NE(pModeless, nullptr);
    // The window that comes back is in mode 0, although Show was called with 2, and it keeps the
    // alternative chosen before.
    EXPECT_EQ(pModeless->m_nMode, 0);
    EXPECT_TRUE(pModeless->isVisible());
    EXPECT_EQ(pModeless->frameGeometry().topLeft(), rcShown.topLeft());
    EXPECT_EQ(pModeless->GetDlgItem(kCopy)->GetWindowText(), CString(u"コピー"));
    EXPECT_EQ(pModeless->m_nCurAlt, 1);

    // Copying again stays open; an empty selection leaves the clipboard.
    QGuiApplication::clipboard()->setText("kept");
    // With no alternative selected there is nothing to copy, and the clipboard must keep what it
    // had.
    pModeless->m_lbAlt.SetCurSel(-1);
    pModeless->OnCommand(kCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("kept"));
    EXPECT_TRUE(pModeless->isVisible());

    // The modeless window can outlive the document, so the document's end has to hide it and clear
    // its pointer; otherwise a later command would reach a destroyed document.
    m_doc.reset();
    EXPECT_FALSE(pModeless->isVisible());
    EXPECT_EQ(pModeless->m_pDoc, nullptr);
}

TEST_F(ProofDialogTest, ForceSaveEndsTheModalDialogWithOk)
{
    SetFindings(u"ab", {Finding(1, 1, 2)});
    CProofSubWindow sub;
    QTimer::singleShot(0, [&] { sub.GetWindow()->OnCommand(kForceSave); });
    EXPECT_EQ(sub.Show(nullptr, 2, m_doc.get(), &m_doc->m_JustRight), 1);
    // Closing returns 0 just as re-editing does. The flag m_bReEdit, false here, is what tells the
    // two apart.
    QTimer::singleShot(0, [&] { sub.GetWindow()->OnCommand(IDCANCEL); });
    EXPECT_EQ(sub.Show(nullptr, 1, m_doc.get(), &m_doc->m_JustRight), 0);
    EXPECT_FALSE(sub.GetWindow()->m_bReEdit);
}

// ---- the document's run and save check ----

TEST_F(ProofDialogTest, AnEmptyCaptionSucceedsWithoutTheProgramAndUnavailableFails)
{
    // A count left from an earlier run shows that a run over an empty text clears the old result.
    // It returns 1 although no program is available, because the text is looked at first.
    m_doc->m_JustRight.m_nCount = 5;
    EXPECT_EQ(m_doc->RunProofreading(GetProofXmlPath()), 1);
    EXPECT_EQ(m_doc->m_JustRight.m_nCount, 0);
    AddText(u"ab");
    EXPECT_EQ(m_doc->RunProofreading(GetProofXmlPath()), 0);   // not available
    // RunProofreading fails without a program, but the check before a save passes, so a machine
    // without it can still save.
    EXPECT_EQ(m_doc->CheckProof(), 1);                          // nothing to check
}

TEST_F(ProofDialogTest, TheRunSendsTheTextAndReadsTheProgramsResult)
{
    CFakeProgramDir dir({"JSProof.exe"});
    UseFakeProofProgram(dir);
    // The line break inside a caption and the one after each object both reach the program as CR
    // LF.
    AddText(u"ab\ncd");
    AddText(u"ef");
    const std::string strResult = m_strRoot + "/result.xml";
    // The parser reads the body's line ends as one LF each.
    WriteXmlFile(strResult, ProofXml(u"ab\r\ncd\r\nef\r\n", ProofElement(1, 4, 2)));
    setenv("KW_FAKE_PROOF_XML", strResult.c_str(), 1);
    const int nResult = m_doc->RunProofreading(GetProofXmlPath());
    // Removed before the ASSERT, which may leave the test early and would otherwise pass the
    // variable on to later tests.
    unsetenv("KW_FAKE_PROOF_XML");
    ASSERT_EQ(nResult, 1);
    std::ifstream in(m_strWork + "/JSProof.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, kw::Utf16UnitsToLeBytes(u"ab\r\ncd\r\nef\r\n"));
    ASSERT_EQ(m_doc->m_JustRight.m_arrProof.size(), 1u);
    EXPECT_EQ(m_doc->m_JustRight.GetWord(m_doc->m_JustRight.m_arrProof[0]), CString(u"cd"));
}

TEST_F(ProofDialogTest, ASaveCheckThatFailsAsksAndAbortStopsTheSave)
{
    CFakeProgramDir dir;   // no program in it: the start fails
    UseFakeProofProgram(dir);
    AddText(u"ab");
    // Retry runs the program again and fails again, so the message comes twice. Abort then returns
    // 0, which stops the save.
    CMsgBoxAnswerer boxes({IDRETRY, IDABORT});
    EXPECT_EQ(m_doc->CheckProof(), 0);
    EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>(2, u"校閲処理を失敗しました。"));
    std::vector<std::u16string> lines;
    for (const auto& l : m_log)
        if (l.message.rfind(u"CheckProof", 0) == 0) lines.push_back(l.message);
    // The first line appears once although the program was tried twice, so the retry happens
    // inside a single check.
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"CheckProof", u"CheckProof = Abort"}));
}

TEST_F(ProofDialogTest, NewAndOpenForgetTheResultAndTheExclusionList)
{
    // A cleared result keeps its exclusion list, so starting a new document has to drop the list
    // in a step of its own. Otherwise words accepted in one document would stay hidden in the
    // next.
    m_doc->m_JustRight.m_arrExclusion = {u"w"};
    m_doc->m_JustRight.m_nCount = 2;
    m_doc->OnNewDocument();
    EXPECT_TRUE(m_doc->m_JustRight.m_arrExclusion.empty());
    EXPECT_EQ(m_doc->m_JustRight.m_nCount, 0);
}
