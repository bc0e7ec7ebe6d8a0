// The copy and delete engine without windows: a temporary store under the
// drive map's "D:", a fake UI with scripted answers that raises Cancel when
// a chosen text is shown, the fake clock counting the waits between
// attempts, and ProgrammePeer playing the terminal that holds a lock file.

#include "programme/windows/QvsCopyDeleteEngine.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/tests/QvsKilledCopy.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace fs = std::filesystem;

namespace {

using P = QVS_COPY_DELETE_POLICY;

// Plays the engine's UI. What the engine shows or asks goes into the vectors in call order, and
// questions are answered from deques the test fills beforehand. Tests that run several cases
// assign a fresh CFakeUi to drop both records and leftover answers. That is done between runs,
// while no CProgress is open, because a CProgress writes through its reference to this object.
class CFakeUi final : public IQvsEngineUi {
public:
    class CProgress final : public IQvsProgress {
    public:
        // The dialog's id is part of each event, so nested dialogs can be told apart: in these
        // tests 12028 is the copy's and 12029 the delete's that clears a destination.
        CProgress(CFakeUi& ui, int nId) : m_ui(ui), m_strId(std::to_string(nId)) { m_ui.m_events.push_back("open " + m_strId); }
        ~CProgress() override { m_ui.m_events.push_back("close " + m_strId); }
        void SetText1(const CString& s) override { m_ui.Shown(s); }
        void SetText2(const CString& s) override { m_ui.Shown(s); }
        // Records the range without adding a position, so a leading 0 in m_positions comes from
        // the engine's own SetPos call.
        void SetRange(int n) override
        {
            m_nPos = 0;
            m_ui.m_ranges.push_back(n);
        }
        void SetPos(int n) override
        {
            m_nPos = n;
            m_ui.m_positions.push_back(n);
        }
        int GetPos() override { return m_nPos; }
        // Nothing to pump: a press of Cancel is raised by Shown, in the middle of the engine's own
        // text calls.
        void PumpMessages() override {}
        // Reading the flag clears it, so one press is reported to the engine once. Without the
        // reset a run answered with No would be asked again at its next check.
        int TakeCancel() override
        {
            const int n = m_ui.m_nCancel;
            m_ui.m_nCancel = 0;
            return n;
        }
        // With no scripted answer the run goes on, as if No had been pressed.
        int AskCancel() override
        {
            m_ui.m_events.push_back("ask cancel");
            return Take(m_ui.m_cancelAnswers, IDNO);
        }
        // With no scripted answer the existing folder is skipped. Tests that expect no conflict
        // check that m_asked is empty, since the folder is recorded before the answer is taken.
        int AskOverwrite(const CString& strFolder) override
        {
            m_ui.m_asked.push_back(strFolder);
            return Take(m_ui.m_overwriteAnswers, CQvsCopyDeleteEngine::kAnswerSkip);
        }
        void TakeFocus() override { m_ui.m_events.push_back("focus " + m_strId); }

    private:
        CFakeUi& m_ui;
        std::string m_strId;
        int m_nPos = 0;
    };

    // The progress keeps a reference to this fake and writes its "close" event on destruction, so
    // it must be destroyed before the fake is.
    std::unique_ptr<IQvsProgress> OpenProgress(int nId) override { return std::make_unique<CProgress>(*this, nId); }
    // Caption and text are joined as "caption|text", so one comparison covers both. The flags are
    // not recorded.
    int MessageBox(const CString& strText, const CString& strCaption, UINT) override
    {
        m_boxes.push_back(strCaption + u"|" + strText);
        return Take(m_boxAnswers, IDOK);
    }
    // The returned function records the moment the engine calls it, which lets a test see what ran
    // between keeping and restoring the focus.
    std::function<void()> KeepFocus() override
    {
        m_events.push_back("keep focus");
        return [this] { m_events.push_back("restore focus"); };
    }

    // Cancel is pressed when a text holding strText is shown for the
    // nOccurrence-th time.
    void CancelAt(const char16_t* pszText, int nOccurrence = 1)
    {
        m_strCancelAt = pszText;
        m_nCancelOccurrence = nOccurrence;
    }
    // Both text lines of a dialog come through here. The counter goes down only on a matching
    // text: with 2 the first match leaves 1, the second reaches 0 and raises Cancel, and later
    // matches go below 0 and raise nothing. The empty check comes first so that a fake without
    // CancelAt never counts.
    void Shown(const CString& s)
    {
        m_texts.push_back(s);
        if (!m_strCancelAt.IsEmpty() && s.Find(m_strCancelAt) >= 0 && --m_nCancelOccurrence == 0) m_nCancel = 1;
    }
    // Hands out answers first in, first out, and falls back to the default once the queue is
    // empty, so a question too many does not stop the test but shows in the recorded lists.
    static int Take(std::deque<int>& q, int nDefault)
    {
        if (q.empty()) return nDefault;
        const int n = q.front();
        q.pop_front();
        return n;
    }
    // Compares the whole text, unlike CancelAt, which looks for a part of it.
    bool ShowedText(const char16_t* psz) const
    {
        for (const CString& s : m_texts)
            if (s == psz) return true;
        return false;
    }

    // One list for dialogs, focus and cancel questions, because the tests check their order
    // relative to each other.
    std::vector<std::string> m_events;
    std::vector<CString> m_texts, m_asked, m_boxes;
    std::vector<int> m_ranges, m_positions;
    std::deque<int> m_overwriteAnswers, m_cancelAnswers, m_boxAnswers;
    CString m_strCancelAt;
    int m_nCancelOccurrence = 0;
    int m_nCancel = 0;
};

// Fixture for the engine tests. m_ui is replaced between the cases of a test, but the log and the
// clock run on through the whole test, so counts taken from them cover all runs made so far.
class CopyDeleteEngineTest : public qvstest::CPageEngineFolder {
protected:
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        // Lines T1A and T2A configured, for the Abc window.
        Engine("[CommonSet]\r\nProgManagementFlag=5\r\n[QvsPrgMent]\r\nUsedFlag=1,0,1\r\n");
    }
    // Every call builds a new engine around the same UI and store, so nothing an engine remembers
    // can pass from one Make to the next. The engine gets a plain pointer; m_pEngine keeps the
    // ownership.
    CQvsCopyDeleteEngine Make(const QVS_COPY_DELETE_POLICY& policy)
    {
        return CQvsCopyDeleteEngine(policy, m_ui, m_pEngine.get());
    }
    // In these tests kind 1 names a programme and leaves the broadcast empty, and kind 2 names a
    // broadcast within a programme. A line suffix such as ".T1A" is not part of the item; copies
    // take it as an argument of their own.
    static QVS_ENGINE_ITEM Item(int nKind, const char16_t* pszProgram, const char16_t* pszBroadcast = u"",
                                const char16_t* pszLocation = u"D:\\SC\\")
    {
        QVS_ENGINE_ITEM item;
        item.Kind = nKind;
        item.LocationPath = pszLocation;
        item.Program = pszProgram;
        item.BroadCast = pszBroadcast;
        return item;
    }
    void File(const std::string& strRel, const std::string& strText = "x") { WriteD(strRel, strText); }
    void Dir(const std::string& strRel) { fs::create_directories(LocalD(strRel)); }
    // Looks at the entry itself and does not follow links, so a link counts as present even if its
    // target is gone.
    bool Exists(const std::string& strRel) { return fs::exists(fs::symlink_status(LocalD(strRel))); }
    // Binary mode keeps the bytes as they are. A missing file reads as an empty string, so
    // comparing with non-empty text also proves that the file exists.
    std::string Read(const std::string& strRel)
    {
        std::ifstream in(LocalD(strRel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The message must match in full; a negative level accepts any level.
    bool Logged(const CString& strLine, int nLevel = -1)
    {
        for (const auto& l : m_log.Lines())
            if (l.message == strLine && (nLevel < 0 || l.level == nLevel)) return true;
        return false;
    }
    // For lines whose end is not fixed, such as those that go on with an error text, and for
    // proving that no such line was written.
    int LoggedStarting(const char16_t* pszStart)
    {
        int n = 0;
        for (const auto& l : m_log.Lines()) n += l.message.Find(pszStart) == 0 ? 1 : 0;
        return n;
    }
    // Waits for the peer's "held" before returning, so the lock is in place when the engine looks
    // for it. The caller keeps the returned pointer for as long as the folder must stay locked.
    // The checks are EXPECT because an ASSERT cannot be used in a function that returns a value.
    static std::unique_ptr<kwtest::CPeerProcess> Hold(const std::string& strFolder)
    {
        auto p = std::make_unique<kwtest::CPeerProcess>(std::vector<std::string>{"hold", strFolder, "0A010203", "1"},
                                                        "ProgrammePeer");
        EXPECT_TRUE(p->Started());
        EXPECT_EQ(p->ReadLine(), "held");
        return p;
    }

    CFakeUi m_ui;
    CVyrTestClock m_clock;
};

} // namespace

// ---------------------------------------------------------------------------
// Copies of the programme selection windows

TEST_F(CopyDeleteEngineTest, TxCopyOfALineLeavesLockFilesOutAndCopiesEverythingElse)
{
    File("SC/P1/B1.T1A/Event.QVS", "ev");
    File("SC/P1/B1.T1A/0A000001_0001.LOC");
    File("SC/P1/B1.T1A/edit.LCK");
    File("SC/P1/B1.T1A/README");
    Dir("SC/P1/B1.T1A/A");
    File("SC/P1/B1.T1A/S/item.dat");
    File("SC/P1/B1.T2A/other.dat");

    // The suffix is joined to both broadcast names, so this copies B1.T1A to B2.T1A and must leave
    // B1.T2A alone.
    EXPECT_EQ(Make(P::Tx()).DoCopy(Item(2, u"P1", u"B1"), Item(2, u"P2", u"B2"), u".T1A"), 1);

    EXPECT_EQ(Read("SC/P2/B2.T1A/Event.QVS"), "ev");
    EXPECT_TRUE(Exists("SC/P2/B2.T1A/README"));
    EXPECT_TRUE(fs::is_directory(LocalD("SC/P2/B2.T1A/A")));
    EXPECT_TRUE(Exists("SC/P2/B2.T1A/S/item.dat"));
    EXPECT_FALSE(Exists("SC/P2/B2.T1A/0A000001_0001.LOC"));
    EXPECT_FALSE(Exists("SC/P2/B2.T1A/edit.LCK"));
    EXPECT_FALSE(Exists("SC/P2/B2.T2A"));
    EXPECT_TRUE(m_ui.m_asked.empty());
    EXPECT_TRUE(m_ui.ShowedText(u"'B1.T1A'から'B2.T1A'へ"));
    EXPECT_TRUE(m_ui.ShowedText(u"'D:\\SC\\P1\\B1.T1A\\Event.QVS'から'D:\\SC\\P2\\B2.T1A\\Event.QVS'へ"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoCopy CopyFile [D:\\SC\\P1\\B1.T1A\\Event.QVS] -> [D:\\SC\\P2\\B2.T1A\\Event.QVS]", 0));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoCopy MakeDirectory [D:\\SC\\P2\\B2.T1A\\A]", 0));
    // The count is of files: Event.QVS, README and S's item.dat make 3, while the folders made and
    // the lock files left out are not in it.
    EXPECT_TRUE(Logged(u"系統:[.T1A] コピー件数:[3] エラー件数[0]", 0));
    // Eight listed paths (the folder, four files, A, S, S's file); the two
    // lock files move no bar.
    EXPECT_EQ(m_ui.m_ranges, std::vector<int>{100});
    // The values are eighths of 100 in whole numbers: 3 × 100 / 8 gives 37 and 7 × 100 / 8 gives
    // 87. The steps 12 and 25 are the ones missing for the two lock files.
    EXPECT_EQ(m_ui.m_positions, (std::vector<int>{0, 37, 50, 62, 75, 87, 100}));
    EXPECT_EQ(m_ui.m_events, (std::vector<std::string>{"open 12028", "close 12028"}));
}

TEST_F(CopyDeleteEngineTest, TxCopyOfAMissingLineOrOntoItselfCopiesNothing)
{
    File("SC/P1/B1.T1A/Event.QVS", "ev");
    // A missing source line also returns 1, so the result does not tell whether anything was
    // copied; the log line does, and no summary line is written.
    EXPECT_EQ(Make(P::Tx()).DoCopy(Item(2, u"P1", u"B1"), Item(2, u"P2", u"B2"), u".T2A"), 1);
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoCopy コピー元なし [D:\\SC\\P1\\B1.T2A]", 0));
    EXPECT_EQ(LoggedStarting(u"系統:"), 0);
    EXPECT_FALSE(Exists("SC/P2"));

    // The same folder in other case: nothing asked, nothing written.
    EXPECT_EQ(Make(P::Tx()).DoCopy(Item(2, u"P1", u"B1"), Item(2, u"p1", u"b1"), u".T1A"), 1);
    // The destination does exist here, so an empty list shows that the two paths are found to be
    // the same before the conflict question is reached.
    EXPECT_TRUE(m_ui.m_asked.empty());
    EXPECT_EQ(LoggedStarting(u"CFileSelectTx::DoCopy CopyFile"), 0);
    EXPECT_EQ(Read("SC/P1/B1.T1A/Event.QVS"), "ev");
}

TEST_F(CopyDeleteEngineTest, NamesFromTheStoreCannotForgeLogLines)
{
    // The line feed stays in the copied file's name, and only the logged text shows '?' in its
    // place. Written as it is, it would break one operation into two lines of the log.
    File("SC/P1/B1.T1A/a\nb.dat", "x");
    EXPECT_EQ(Make(P::Tx()).DoCopy(Item(2, u"P1", u"B1"), Item(2, u"P2", u"B2"), u".T1A"), 1);
    EXPECT_EQ(Read("SC/P2/B2.T1A/a\nb.dat"), "x");
    EXPECT_EQ(Make(P::Tx()).DoDelete({Item(2, u"P2", u"B2")}), 1);
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoCopy CopyFile [D:\\SC\\P1\\B1.T1A\\a?b.dat] -> [D:\\SC\\P2\\B2.T1A\\a?b.dat]", 0));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDelete _tremove [D:\\SC\\P2\\B2.T1A\\a?b.dat]", 0));
}

TEST_F(CopyDeleteEngineTest, TxCopyOverAnExistingLineByTheAnswer)
{
    // 6 and 1186 empty the destination line before copying, 7 and 1187 copy over what is there and
    // keep the extra files, and 2 leaves the destination as it was.
    const struct { const char* what; int answer; bool cleared; bool copied; } cases[] = {
        {"はい", 6, true, true},
        {"いいえ", 7, false, true},
        {"すべてクリア", 1186, true, true},
        {"すべて上書き", 1187, false, true},
        {"スキップ", 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("SC"));
        m_ui = CFakeUi();
        File("SC/P1/B1.T1A/Event.QVS", "new");
        File("SC/P2/B2.T1A/Event.QVS", "old");
        File("SC/P2/B2.T1A/old.txt");
        File("SC/P2/B2.T1A_/twin.txt");
        File("SC/P2/B2.T2A/Event.QVS", "other line");
        // Two runs: an answer for every later conflict lasts one run only.
        for (int nRun = 0; nRun < 2; ++nRun) {
            // One answer is queued for each run. If the first run's answer were remembered, the
            // second run would not ask and m_asked would hold one folder instead of two.
            m_ui.m_overwriteAnswers.push_back(c.answer);
            EXPECT_EQ(Make(P::Tx()).DoCopy(Item(2, u"P1", u"B1"), Item(2, u"P2", u"B2"), u".T1A"), 1);
        }
        EXPECT_EQ(m_ui.m_asked, (std::vector<CString>{u"D:\\SC\\P2\\B2.T1A", u"D:\\SC\\P2\\B2.T1A"}));
        EXPECT_EQ(Read("SC/P2/B2.T1A/Event.QVS"), c.copied ? "new" : "old");
        // old.txt has no counterpart in the source, so it shows a clear apart from an overwrite.
        // The folder with the trailing underscore goes together with the line it belongs to.
        EXPECT_EQ(Exists("SC/P2/B2.T1A/old.txt"), !c.cleared);
        EXPECT_EQ(Exists("SC/P2/B2.T1A_/twin.txt"), !c.cleared);
        // The destination's other lines are never touched.
        EXPECT_EQ(Read("SC/P2/B2.T2A/Event.QVS"), "other line");
        if (c.cleared) {
            // The clear runs inside the copy with its own progress, and the
            // focus comes back to the copy's dialog.
            const std::vector<std::string> run{"open 12028", "keep focus", "open 12029", "close 12029", "restore focus",
                                               "focus 12028", "close 12028"};
            // Only the first run's seven events are compared, since the second run appends its own
            // to the same list.
            EXPECT_EQ(std::vector<std::string>(m_ui.m_events.begin(), m_ui.m_events.begin() + 7), run);
        }
    }
}

TEST_F(CopyDeleteEngineTest, TxCopyFailureAfterFiveAttempts)
{
    File("SC/P1/B1.T1A/Event.QVS", "new");
    File("SC/P1/B1.T1A/later.dat");
    File("SC/P2/B2.T1A/Event.QVS/inside.dat");   // a folder where the file goes
    // Overwrite without a clear: a clear would remove the folder that blocks the file, and the
    // copy would succeed.
    m_ui.m_overwriteAnswers.push_back(7);
    EXPECT_EQ(Make(P::Tx()).DoCopy(Item(2, u"P1", u"B1"), Item(2, u"P2", u"B2"), u".T1A"), -1);
    // The five waits add up to 500, and the fake clock counts them.
    EXPECT_EQ(m_clock.m_nSleeps, 5);
    EXPECT_EQ(m_clock.m_dwSlept, 500u);
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    // Only the beginning is compared, because the text after the blank line is not fixed by this
    // test.
    EXPECT_EQ(m_ui.m_boxes[0].Find(u"コピー|'D:\\SC\\P1\\B1.T1A\\Event.QVS'\nコピーに失敗しました。\n\n"), 0);
    EXPECT_EQ(LoggedStarting(u"CFileSelectTx::DoCopy 'D:\\SC\\P1\\B1.T1A\\Event.QVS'\nコピーに失敗しました。"), 1);
    // The Tx window writes its cancel line for a failure too, although nobody pressed Cancel here.
    // The Abc window does not, as its own test checks.
    EXPECT_TRUE(Logged(u"キャンセルボタンが押下されました。", 0));
    EXPECT_EQ(LoggedStarting(u"系統:"), 0);
    EXPECT_FALSE(Exists("SC/P2/B2.T1A/later.dat"));   // the run ends at the failure
}

TEST_F(CopyDeleteEngineTest, TxCopyCancelAsksAndYesStopsWithTheCopiedFilesKept)
{
    const struct { const char* what; int answer; int result; bool last; } cases[] = {
        {"No goes on", IDNO, 1, true},
        {"Yes stops", IDYES, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("SC"));
        m_ui = CFakeUi();
        File("SC/P1/B1.T1A/a.dat");
        File("SC/P1/B1.T1A/b.dat");
        File("SC/P1/B1.T1A/c.dat");
        // The second text that names b.dat is the one shown during its copy; the first comes
        // earlier in the run.
        m_ui.CancelAt(u"b.dat", 2);   // while b.dat is copied
        m_ui.m_cancelAnswers.push_back(c.answer);
        EXPECT_EQ(Make(P::Tx()).DoCopy(Item(2, u"P1", u"B1"), Item(2, u"P2", u"B2"), u".T1A"), c.result);
        // One Cancel, one question: the flag was cleared.
        EXPECT_EQ(std::count(m_ui.m_events.begin(), m_ui.m_events.end(), "ask cancel"), 1);
        // Cancel does not break off the file at hand: b.dat arrives with either answer, and the
        // answer decides only about c.dat.
        EXPECT_TRUE(Exists("SC/P2/B2.T1A/b.dat"));
        EXPECT_EQ(Exists("SC/P2/B2.T1A/c.dat"), c.last);
    }
    // Counted after both cases over one log, so the single line comes from the Yes case and the No
    // case wrote none.
    EXPECT_EQ(LoggedStarting(u"CFileSelectTx::DoCopy 2コピーを中断"), 1);
    EXPECT_EQ(LoggedStarting(u"キャンセルボタンが押下されました。"), 1);
}

// ---------------------------------------------------------------------------
// Deletes of the programme selection windows

TEST_F(CopyDeleteEngineTest, TxDeleteStopsAtALockedBroadcastOfTheSecondProgramme)
{
    File("SC/P1/B.T1A/f.dat");
    File("SC/P1/QVS.MST");
    File("SC/P2/B.T1A/g.dat");
    File("SC/P2/QVS.MST");
    auto peer = Hold("D:\\SC\\P2\\B.T1A\\");
    // Items are worked off in order: P1 is gone before the lock in P2 is met, and nothing brings
    // it back. P2 then stays whole, its QVS.MST included, and the result is 0.
    EXPECT_EQ(Make(P::Tx()).DoDelete({Item(1, u"P1"), Item(1, u"P2")}), 0);
    EXPECT_FALSE(Exists("SC/P1"));
    EXPECT_TRUE(Exists("SC/P2/B.T1A/g.dat"));
    EXPECT_TRUE(Exists("SC/P2/QVS.MST"));
    const CString strMessage = u"'P2' 'B.T1A' を削除できませんでした。\n\nOTHER で使用中です。";
    EXPECT_EQ(m_ui.m_boxes, std::vector<CString>{u"削除|" + strMessage});
    // A lock is logged at level 1, while ordinary removals are logged at level 0.
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDelete " + strMessage, 1));
}

TEST_F(CopyDeleteEngineTest, TxDeleteLockMessageByTheCounts)
{
    // The wording follows the line folders found, not just the items passed: the first two cases
    // pass the same item, and only the second folder on disk makes the message name the locked
    // one. A programme item gets the name even with a single folder.
    const struct { const char* what; std::vector<QVS_ENGINE_ITEM> items; bool second; const char16_t* message; } cases[] = {
        {"one line folder", {Item(2, u"P", u"B")}, false, u"削除できません。\n\nOTHER で使用中です。"},
        {"two line folders", {Item(2, u"P", u"B")}, true, u"'B.T1A' を削除できませんでした。\n\nOTHER で使用中です。"},
        {"one programme", {Item(1, u"P")}, false, u"'B.T1A' を削除できませんでした。\n\nOTHER で使用中です。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("SC"));
        m_ui = CFakeUi();
        File("SC/P/B.T1A/f.dat");
        if (c.second) File("SC/P/B.T2A/f.dat");
        // Declared inside the loop, so each case gets its own peer for the folder it has just
        // written.
        auto peer = Hold("D:\\SC\\P\\B.T1A\\");
        EXPECT_EQ(Make(P::Tx()).DoDelete(c.items), 0);
        EXPECT_EQ(m_ui.m_boxes, std::vector<CString>{CString(u"削除|") + c.message});
        EXPECT_TRUE(Exists("SC/P/B.T1A/f.dat"));
        // Where B.T2A exists it survives without being locked itself, because the run ends at
        // B.T1A.
        EXPECT_EQ(Exists("SC/P/B.T2A/f.dat"), c.second);
    }
}

TEST_F(CopyDeleteEngineTest, TxDeleteOfABroadcastTakesItsLineFoldersAndTheirTwins)
{
    File("SC/P/B.T1A/f.dat");
    File("SC/P/B.T1A/ro.dat");
    // A read-only file must not stop the delete or leave its folder behind.
    fs::permissions(LocalD("SC/P/B.T1A/ro.dat"), fs::perms::owner_read);
    File("SC/P/B.T1A_/g.dat");
    // T3B is not among the lines set up for this fixture and still goes: the Tx delete takes line
    // folders by the form of their name. The Abc delete leaves such a folder standing.
    Dir("SC/P/B.T3B");
    File("SC/P/BX.T1A/keep.dat");
    File("SC/P/B/old.dat");   // the old form without a line suffix is not a line folder
    EXPECT_EQ(Make(P::Tx()).DoDelete({Item(2, u"P", u"B")}), 1);
    EXPECT_FALSE(Exists("SC/P/B.T1A"));
    EXPECT_FALSE(Exists("SC/P/B.T1A_"));
    EXPECT_FALSE(Exists("SC/P/B.T3B"));
    EXPECT_TRUE(Exists("SC/P/BX.T1A/keep.dat"));
    EXPECT_TRUE(Exists("SC/P/B/old.dat"));
    EXPECT_TRUE(m_ui.m_boxes.empty());
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDelete _tremove [D:\\SC\\P\\B.T1A\\ro.dat]", 0));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDelete _trmdir [D:\\SC\\P\\B.T1A]", 0));
    // Item j's path i of n at 100 × j + 100 × i / n, then 100 × (j + 1).
    EXPECT_EQ(m_ui.m_ranges, std::vector<int>{300});
    // B.T1A has three paths and gives 0, 33, 66 and 100; B.T1A_ has two and gives 100, 150 and
    // 200; the empty B.T3B has one and gives 200 and 300. The repeated 100 and 200 are the end of
    // one folder and the start of the next.
    EXPECT_EQ(m_ui.m_positions, (std::vector<int>{0, 33, 66, 100, 100, 150, 200, 200, 300}));
    EXPECT_EQ(m_ui.m_events.front(), "keep focus");
    EXPECT_EQ(m_ui.m_events.back(), "restore focus");

    // No line folder at all: nothing to do, and done.
    m_ui = CFakeUi();
    EXPECT_EQ(Make(P::Tx()).DoDelete({Item(2, u"P", u"NONE")}), 1);
    EXPECT_EQ(m_ui.m_ranges, std::vector<int>{0});
}

// A copy killed in its switch into the programme is settled before a
// delete works there: undone while nothing was aside (the old broadcast
// whole, with what was written into it since), finished after.
TEST_F(CopyDeleteEngineTest, ADeleteFirstSettlesAKilledCopysSwitch)
{
    for (const int nStopAt : {kQvsStepRecorded, kQvsStepAside}) {
        SCOPED_TRACE(nStopAt);
        fs::remove_all(LocalD("SC/P"));
        File("SC/P/B.T1A/old.dat");
        File("SC/P/C.T1A/c.dat");
        ASSERT_TRUE(qvstest::LeaveKilledCopy(u"D:\\SC\\P\\", u"B", {u"B.T1A"}, nStopAt));
        const bool bNew = nStopAt == kQvsStepAside;
        // Written only where the old broadcast is still in place. After the step aside this call
        // would create B.T1A anew and spoil the check that it is gone.
        if (!bNew) File("SC/P/B.T1A/late.dat");
        // The delete names C, not B, so the settling covers the programme it works in and not just
        // the broadcast to be deleted.
        EXPECT_EQ(Make(P::Tx()).DoDelete({Item(2, u"P", u"C")}), 1);
        EXPECT_FALSE(Exists("SC/P/C.T1A"));
        EXPECT_EQ(Exists("SC/P/B.T1A/old.dat"), !bNew);
        EXPECT_EQ(Exists("SC/P/B.T1A/late.dat"), !bNew);
        EXPECT_EQ(Exists("SC/P/B.T2A/Event.QVS"), bNew);
        EXPECT_FALSE(qvstest::AnyStaging(LocalD("SC/P")));
    }
}

// ---------------------------------------------------------------------------
// The other windows' rows

TEST_F(CopyDeleteEngineTest, AbcDeleteGoesOnWithTheNextItemAfterALock)
{
    File("SC/P/B1.T1A/f.dat");
    File("SC/P/B1.T2A/f.dat");
    File("SC/P/B2.T1A/f.dat");
    File("SC/P/B2.T4B/f.dat");   // not a configured line
    auto peer = Hold("D:\\SC\\P\\B1.T1A\\");
    // The result is 1 although one item was locked; the Tx delete returns 0 there and stops.
    EXPECT_EQ(Make(P::Abc()).DoDelete(3, {Item(2, u"P", u"B1"), Item(2, u"P", u"B2")}), 1);
    EXPECT_TRUE(Exists("SC/P/B1.T1A/f.dat"));
    EXPECT_TRUE(Exists("SC/P/B1.T2A/f.dat"));   // the rest of the locked item is dropped
    EXPECT_FALSE(Exists("SC/P/B2.T1A"));
    EXPECT_TRUE(Exists("SC/P/B2.T4B/f.dat"));
    const CString strMessage = u"'B1.T1A' を削除できませんでした。\n\nOTHER で使用中です。";
    EXPECT_EQ(m_ui.m_boxes, std::vector<CString>{u"削除|" + strMessage});
    EXPECT_TRUE(Logged(u"CFileSelectAbc::ExecDoDelete " + strMessage, 1));
    EXPECT_TRUE(Logged(u"CFileSelectAbc::ExecDoDelete _trmdir [D:\\SC\\P\\B2.T1A]", 0));
    // 100 for each configured line folder of the item: B1 has T1A and T2A, which makes 200
    // although the lock then stops it, and B2 has only T1A, since T4B is not counted.
    EXPECT_EQ(m_ui.m_ranges, (std::vector<int>{200, 100}));   // per input item
}

TEST_F(CopyDeleteEngineTest, AbcCopyResultsAndItsClearOfOneLine)
{
    // The first two cases share the same blocking folder. The cancel comes during the preparation,
    // before the file is tried, so its summary counts no error where the failure counts one.
    const struct { const char* what; int answer; bool cancel; int result; const char16_t* summary; } cases[] = {
        {"failure", 7, false, -1, u"系統:[.T1A] コピー件数:[0] エラー件数[1]"},
        {"cancel", 7, true, -1, u"系統:[.T1A] コピー件数:[0] エラー件数[0]"},
        {"clear", 6, false, 1, u"系統:[.T1A] コピー件数:[1] エラー件数[0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("SC"));
        m_ui = CFakeUi();
        File("SC/P1/B1.T1A/Event.QVS", "new");
        if (c.answer == 7) File("SC/P2/B2.T1A/Event.QVS/inside.dat");
        else File("SC/P2/B2.T1A/Event.QVS", "old");
        File("SC/P2/B2.T2A/Event.QVS", "other line");
        m_ui.m_overwriteAnswers.push_back(c.answer);
        if (c.cancel) {
            m_ui.CancelAt(u"コピーの準備をしています");
            m_ui.m_cancelAnswers.push_back(IDYES);
        }
        EXPECT_EQ(Make(P::Abc()).DoCopy(2, Item(2, u"P1", u"B1"), Item(2, u"P2", u"B2"), u".T1A"), c.result);
        EXPECT_TRUE(Logged(c.summary, 0));   // written in every case
        EXPECT_EQ(LoggedStarting(u"キャンセルボタンが押下されました。"), 0);
        // Clearing B2.T1A must not reach the same broadcast's other line.
        EXPECT_EQ(Read("SC/P2/B2.T2A/Event.QVS"), "other line");
    }
    EXPECT_EQ(LoggedStarting(u"CFileSelectAbc::DoCopy 1コピーを中断"), 1);
    EXPECT_EQ(LoggedStarting(u"CFileSelectAbc::DoCopy 'D:\\SC\\P1\\B1.T1A\\Event.QVS'\nコピーに失敗しました。"), 1);
}

TEST_F(CopyDeleteEngineTest, PlaylistDropOfABroadcastAsksBeforeTheManagementFile)
{
    // The log may already hold lines from the set-up, so the test compares with this count instead
    // of expecting an empty log.
    const size_t nLines = m_log.Lines().size();
    for (const int nAnswer : {IDNO, IDYES}) {
        SCOPED_TRACE(nAnswer);
        fs::remove_all(LocalD("QVS1"));
        fs::remove_all(LocalD("QVS2"));
        m_ui = CFakeUi();
        File("QVS1/P1/QVS.MST", "source");
        File("QVS1/P1/B1/Event.QVS", "ev");
        File("QVS1/P1/B1/0A000001_0001.LOC");
        File("QVS1/P1/B1/edit.LCK");
        File("QVS1/P1/B9/other.dat");
        File("QVS2/P1/QVS.MST", "kept");
        m_ui.m_boxAnswers.push_back(nAnswer);
        QVS_DROP_TARGET target;
        target.LocationNo = 1;
        target.LocationPath = u"D:\\QVS2\\";
        // The result is the same for both answers: No keeps the destination's QVS.MST, and the
        // broadcast is copied all the same.
        EXPECT_EQ(Make(P::Playlist()).DropCopy(target, {Item(2, u"P1", u"B1", u"D:\\QVS1\\")}), 2);
        EXPECT_EQ(m_ui.m_boxes, std::vector<CString>{u"コピー|管理ファイルを上書きしますか？"});
        EXPECT_EQ(Read("QVS2/P1/QVS.MST"), nAnswer == IDYES ? "source" : "kept");
        EXPECT_EQ(Read("QVS2/P1/B1/Event.QVS"), "ev");
        EXPECT_FALSE(Exists("QVS2/P1/B1/0A000001_0001.LOC"));
        EXPECT_TRUE(Exists("QVS2/P1/B1/edit.LCK"));   // this window leaves only ".LOC" out
        EXPECT_FALSE(Exists("QVS2/P1/B9"));
        // The management file is asked about in a message box. The overwrite question is for
        // folders that exist, and B1 does not exist at the destination.
        EXPECT_TRUE(m_ui.m_asked.empty());
    }
    EXPECT_EQ(m_log.Lines().size(), nLines);   // the playlist window's engine writes no lines
}

TEST_F(CopyDeleteEngineTest, PlaylistDropRemembersAnAnswerForTheWholeRun)
{
    const struct { const char* what; int answer; size_t asked; bool cleared; } cases[] = {
        {"すべてクリア", 1186, 1, true},
        {"すべて上書き", 1187, 1, false},
        {"はい", 6, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("QVS1"));
        m_ui = CFakeUi();
        for (const char* b : {"B1", "B2"}) {
            File(std::string("QVS1/P1/") + b + "/Event.QVS", "new");
            File(std::string("QVS1/P2/") + b + "/old.dat");
        }
        // Two answers are queued for the two conflicts. With 1186 and 1187 the first one settles
        // both and the second is left unused; with 6 both are taken.
        m_ui.m_overwriteAnswers = {c.answer, c.answer};
        QVS_DROP_TARGET target;
        target.LocationPath = u"D:\\QVS1\\";
        target.bBelowLocation = true;
        target.Program = u"P2";
        // Both broadcasts go in one call, because an answer is remembered within a run and not
        // from one call to the next.
        Make(P::Playlist()).DropCopy(target, {Item(2, u"P1", u"B1", u"D:\\QVS1\\"), Item(2, u"P1", u"B2", u"D:\\QVS1\\")});
        EXPECT_EQ(m_ui.m_asked.size(), c.asked);
        for (const char* b : {"B1", "B2"}) {
            EXPECT_EQ(Read(std::string("QVS1/P2/") + b + "/Event.QVS"), "new");
            EXPECT_EQ(Exists(std::string("QVS1/P2/") + b + "/old.dat"), !c.cleared);
        }
    }
}

TEST_F(CopyDeleteEngineTest, PlaylistCopyUnderAnotherName)
{
    File("QVS1/P1/QVS.MST", "m");
    File("QVS1/P1/B1/Event.QVS", "1");
    File("QVS1/P1/B1/0A000001_0001.LOC");
    File("QVS1/P1/B2/Event.QVS", "2");
    // A programme: its own files, then each broadcast under its own name.
    EXPECT_EQ(Make(P::Playlist()).CopyAs(Item(1, u"P1", u"", u"D:\\QVS1\\"), Item(1, u"P3", u"", u"D:\\QVS1\\")), 1);
    EXPECT_EQ(Read("QVS1/P3/QVS.MST"), "m");
    EXPECT_EQ(Read("QVS1/P3/B1/Event.QVS"), "1");
    EXPECT_EQ(Read("QVS1/P3/B2/Event.QVS"), "2");
    EXPECT_FALSE(Exists("QVS1/P3/B1/0A000001_0001.LOC"));
    EXPECT_TRUE(m_ui.ShowedText(u"'P1'から'P3'へ"));
    EXPECT_TRUE(m_ui.ShowedText(u"'B2'から'B2'へ"));
    // A broadcast: the destination's name.
    EXPECT_EQ(Make(P::Playlist()).CopyAs(Item(2, u"P1", u"B1", u"D:\\QVS1\\"), Item(2, u"P1", u"B9", u"D:\\QVS1\\")), 1);
    EXPECT_EQ(Read("QVS1/P1/B9/Event.QVS"), "1");
    EXPECT_TRUE(m_ui.ShowedText(u"'B1'から'B9'へ"));
    EXPECT_TRUE(m_ui.m_asked.empty());
}

TEST_F(CopyDeleteEngineTest, ResultsReportCancelsAndFailures)
{
    File("QVS1/P1/QVS.MST");
    File("QVS1/P1/B1/a.dat");
    File("QVS1/P1/B1/b.dat");
    File("QVS1/20240101/P1/B1/a.dat");
    File("QVS1/20240101/P1/B1/b.dat");
    File("QVS1/P4/QVS.MST");
    File("QVS1/P4/B1/a.dat");
    // With OaDate set, the item stands for the programme below the date folder, here
    // D:\QVS1\20240101\P1.
    QVS_ENGINE_ITEM date = Item(1, u"P1", u"", u"D:\\QVS1\\");
    date.OaDate = u"20240101";
    // The cases share one store that is not rebuilt between them, so their order matters: the copy
    // reads P1 before the playlist delete starts on it, and the Abc delete has P4 to itself. A
    // cancelled copy gives -1, a cancelled delete 0.
    const struct { const char* what; std::function<int()> run; int result; } cases[] = {
        {"playlist copy under another name", [this] {
             return Make(P::Playlist()).CopyAs(Item(1, u"P1", u"", u"D:\\QVS1\\"), Item(1, u"P3", u"", u"D:\\QVS1\\")); }, -1},
        {"playlist delete", [this] {
             return Make(P::Playlist()).DoDelete({Item(1, u"P1", u"", u"D:\\QVS1\\")}); }, 0},
        {"date-style delete", [this, date] { return Make(P::Date()).DoDelete({date}); }, 0},
        {"Abc delete", [this] { return Make(P::Abc()).DoDelete(1, {Item(1, u"P4", u"", u"D:\\QVS1\\")}); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui = CFakeUi();
        m_ui.CancelAt(u"a.dat");
        m_ui.m_cancelAnswers.push_back(IDYES);
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(std::count(m_ui.m_events.begin(), m_ui.m_events.end(), "ask cancel"), 1);
    }
    EXPECT_TRUE(Exists("QVS1/P1/B1/b.dat"));
    EXPECT_TRUE(Exists("QVS1/20240101/P1/B1/b.dat"));
    // The Abc engine asks only between working items: the broadcast went
    // whole, the programme folder stays.
    EXPECT_FALSE(Exists("QVS1/P4/B1"));
    EXPECT_TRUE(Exists("QVS1/P4/QVS.MST"));

    // A file another opener holds cannot be removed: the playlist delete
    // reports it and stops.
    m_ui = CFakeUi();
    CFile held;
    // WriteD puts a.dat in place again, as the cancelled delete may have removed it, and Open
    // takes the path it returns. The file stays open to the end of the test, so the delete meets
    // it locked.
    ASSERT_TRUE(held.Open(WriteD("QVS1/P1/B1/a.dat", "x"), CFile::modeRead | CFile::shareExclusive));
    EXPECT_EQ(Make(P::Playlist()).DoDelete({Item(2, u"P1", u"B1", u"D:\\QVS1\\")}), 0);
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0].Find(u"削除|'D:\\QVS1\\P1\\B1\\a.dat'\n削除に失敗しました。\n\n"), 0);
    // The clock was not reset, so this also covers the cancelled runs above. A failed copy, by
    // contrast, waits five times.
    EXPECT_EQ(m_clock.m_nSleeps, 0);   // one attempt, no wait
    EXPECT_TRUE(Exists("QVS1/P1/B1/b.dat"));
}

TEST_F(CopyDeleteEngineTest, DateDropLeavesLockFilesOutOfEveryElement)
{
    File("QVS1/20240101/P1/QVS.MST", "m");
    File("QVS1/20240101/P1/0A000001_0001.LOC");
    File("QVS1/20240101/P1/B/0A000001_0002.LOC");
    File("QVS1/20240101/P1/B/Event.QVS", "ev");
    File("QVS1/20240101/P1/B/edit.LCK");
    QVS_ENGINE_ITEM item = Item(1, u"P1", u"", u"D:\\QVS1\\");
    item.OaDate = u"20240101";
    QVS_DROP_TARGET target;
    target.LocationPath = u"D:\\QVS2\\";
    // The date folder is carried over to the destination, and lock files are left out both beside
    // QVS.MST and inside the broadcast. As in the playlist window, ".LCK" files are copied.
    EXPECT_EQ(Make(P::Date()).DropCopy(target, {item}), 1);
    EXPECT_EQ(Read("QVS2/20240101/P1/QVS.MST"), "m");
    EXPECT_EQ(Read("QVS2/20240101/P1/B/Event.QVS"), "ev");
    EXPECT_TRUE(Exists("QVS2/20240101/P1/B/edit.LCK"));
    EXPECT_FALSE(Exists("QVS2/20240101/P1/0A000001_0001.LOC"));
    EXPECT_FALSE(Exists("QVS2/20240101/P1/B/0A000001_0002.LOC"));
    EXPECT_TRUE(m_ui.ShowedText(u"'P1'から'P1'へ"));
}

// ---------------------------------------------------------------------------
// Programme tree copy

TEST_F(CopyDeleteEngineTest, DataCopyCopiesByWhatEachEntryIsUnderTheDestinationProgrammeOnly)
{
    // The location's own name is the source programme's: only the leading
    // source folder may change.
    for (const char* name : {"X.LOC", "a.LCK.bak", "OANEXT.DAT", "x.loc", "README", "Event.QVS"})
        File(std::string("P1/P1/B.T1A/") + name, "new");
    Dir("P1/P1/B.T1A/A");
    // P1 occurs three more times than it may change: as the location, and in this file's name.
    // Replacing it everywhere would write under D:\P2 or rename the file.
    File("P1/P1/B.T1A/S.D/P1.dat", "p");
    File("P1/P2/B.T1A/README", "old");
    File("outside.dat", "secret");
    // The link's target exists, so its absence at the destination is the engine's choice and not a
    // failed copy.
    fs::create_symlink(LocalD("outside.dat"), LocalD("P1/P1/B.T1A/link.dat"));
    auto pProgress = m_ui.OpenProgress(12028);
    // DataCopy reports into a progress the caller has opened and returns 0 when it finishes,
    // unlike DoCopy, which returns 1. The location is given without a closing backslash here and
    // with one in the next test.
    EXPECT_EQ(Make(P::Tx()).DataCopy(*pProgress, u"D:\\P1", u"P1", u"B.T1A", u"P2"), 0);

    // The names are matched with case, so X.LOC stays behind and x.loc is copied, and a.LCK.bak
    // shows that ".LCK" counts inside a name too. A and README have no extension and S.D has one,
    // so a dot does not decide what is a folder.
    const struct { const char* name; bool copied; } entries[] = {
        {"X.LOC", false}, {"a.LCK.bak", false}, {"OANEXT.DAT", false},
        {"x.loc", true},  {"README", true},     {"Event.QVS", true}, {"A", true}, {"S.D/P1.dat", true},
        {"link.dat", false},   // a link could copy what lies outside the store
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Exists(std::string("P1/P2/B.T1A/") + e.name), e.copied);
    }
    EXPECT_TRUE(fs::is_directory(LocalD("P1/P2/B.T1A/A")));
    // The older README is replaced without a question; this copy has no conflict step for existing
    // files.
    EXPECT_EQ(Read("P1/P2/B.T1A/README"), "new");
    EXPECT_FALSE(Exists("P2"));
    EXPECT_TRUE(m_ui.ShowedText(u"[ P1 ] の 'README' から [ P2 ] の 'README'へ"));
    EXPECT_TRUE(m_ui.m_boxes.empty());
    // The bar cycles below 100.
    for (const int n : m_ui.m_positions) EXPECT_LT(n, 100);
}

TEST_F(CopyDeleteEngineTest, DataCopyCancelWhileListingOrCopying)
{
    // The flags stand in the order A.txt, s1.txt, the folder S, Z.txt. In the second case A.txt is
    // already copied and S made when the text for s1.txt raises Cancel, so s1.txt and Z.txt are
    // missing.
    const struct { const char* what; const char16_t* at; int occurrence; int result; bool a, s1, s, z; } cases[] = {
        // Entering S's level: the listing ends and nothing is copied.
        {"listing", u"コピーリストを作成しています", 2, 1, false, false, false, false},
        // The path at hand is not copied (its folder was made first).
        {"copying", u"'s1.txt'", 1, 1, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(LocalD("L"));
        m_ui = CFakeUi();
        File("L/P1/B.T1A/A.txt");
        File("L/P1/B.T1A/S/s1.txt");
        File("L/P1/B.T1A/Z.txt");
        m_ui.CancelAt(c.at, c.occurrence);
        m_ui.m_cancelAnswers.push_back(IDYES);
        // Opened after m_ui is replaced, and closed at the end of the pass, before the next case
        // replaces it again.
        auto pProgress = m_ui.OpenProgress(12028);
        EXPECT_EQ(Make(P::Abc()).DataCopy(*pProgress, u"D:\\L\\", u"P1", u"B.T1A", u"P2"), c.result);
        EXPECT_EQ(Exists("L/P2/B.T1A/A.txt"), c.a);
        EXPECT_EQ(Exists("L/P2/B.T1A/S/s1.txt"), c.s1);
        EXPECT_EQ(Exists("L/P2/B.T1A/S"), c.s);
        EXPECT_EQ(Exists("L/P2/B.T1A/Z.txt"), c.z);
    }
    // One line from each case: a cancel while listing and a cancel while copying are logged under
    // different names.
    EXPECT_EQ(LoggedStarting(u"CFileSelectAbc::MakeAllCopyList コピーリスト作成処理を中断しました"), 1);
    EXPECT_EQ(LoggedStarting(u"CFileSelectAbc::DataCopy Copy 処理を中断しました"), 1);
}
