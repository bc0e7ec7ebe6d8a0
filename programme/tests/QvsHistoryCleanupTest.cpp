// The history cleanup without windows: the caption editor's backup folder
// D:\BACKUP\ and the order system's temporary save folder D:\TEMP\ under a
// private drive map, a fake UI that raises Cancel when a chosen file name
// is shown, and ProgrammePeer holding a file as another terminal would.

#include "programme/windows/QvsHistoryCleanup.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the real dialogs and records each call in vectors that the tests compare as a
// whole. CProgress writes into its owner, so the records can still be read after the cleanup has
// destroyed the progress object.
class CFakeUi final : public IQvsEngineUi {
public:
    class CProgress final : public IQvsProgress {
    public:
        // Construction and destruction leave "open" and "close", so m_events shows when the dialog
        // lived relative to the focus calls and the cancel question.
        explicit CProgress(CFakeUi& ui) : m_ui(ui) { m_ui.m_events.push_back("open"); }
        ~CProgress() override { m_ui.m_events.push_back("close"); }
        void SetText1(const CString& s) override { m_ui.m_texts.push_back(s); }
        void SetText2(const CString& s) override
        {
            m_ui.m_texts.push_back(s);
            // The flag goes up while the text is being shown, so the cleanup meets it at its next
            // TakeCancel. The text must match in full; the tests pass bare names such as b.qvo,
            // not paths.
            if (!m_ui.m_strCancelAt.IsEmpty() && s == m_ui.m_strCancelAt) m_ui.m_nCancel = 1;
        }
        void SetRange(int n) override { m_ui.m_ranges.push_back(n); }
        void SetPos(int n) override { m_ui.m_positions.push_back(n); }
        int GetPos() override { return 0; }
        void PumpMessages() override {}
        // Reads and clears in one step, so one raised cancel gives one question. After an answer
        // of No the run is not asked again until the flag is raised anew.
        int TakeCancel() override { return std::exchange(m_ui.m_nCancel, 0); }
        int AskCancel() override
        {
            m_ui.m_events.push_back("ask cancel");
            return m_ui.m_nCancelAnswer;
        }
        int AskOverwrite(const CString&) override { return CQvsCopyDeleteEngine::kAnswerSkip; }
        void TakeFocus() override {}

    private:
        CFakeUi& m_ui;
    };

    std::unique_ptr<IQvsProgress> OpenProgress(int nId) override
    {
        m_nProgressId = nId;
        // A null pointer stands for a dialog that could not be opened; neither "open" nor "close"
        // is recorded then.
        if (!m_bDialog) return nullptr;
        return std::make_unique<CProgress>(*this);
    }
    int MessageBox(const CString& strText, const CString& strCaption, UINT nType) override
    {
        // Caption and text are joined with a bar so that one comparison covers both.
        m_boxes.push_back(strCaption + u"|" + strText);
        m_boxTypes.push_back(nType);
        return IDOK;
    }
    std::function<void()> KeepFocus() override
    {
        m_events.push_back("keep focus");
        // The returned function captures this fake, which must therefore outlive it; the fixture
        // holds the fake as a member for that reason.
        return [this] { m_events.push_back("restore focus"); };
    }

    bool m_bDialog = true;
    int m_nProgressId = 0;
    std::vector<std::string> m_events;
    std::vector<CString> m_texts, m_boxes;
    std::vector<UINT> m_boxTypes;
    std::vector<int> m_ranges, m_positions;
    // Empty means that no text raises the cancel, which is the state each test starts in.
    CString m_strCancelAt;
    int m_nCancel = 0;
    int m_nCancelAnswer = IDYES;
};

class HistoryCleanupTest : public qvstest::CPageEngineFolder {
protected:
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        WriteD("order/uva.ini", "[SYSTEM]\r\nSCTempSaveDir=D:\\TEMP\r\n");
        Engine("[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
    }
    // Builds a new cleanup on each call over the one shared fake, so a test that runs two cleanups
    // sees both in the same vectors. It takes the engine that is current at the call, so a test
    // that replaces the engine must do so before Make().
    CQvsHistoryCleanup Make(CQvsHistoryCleanup::WINDOW window = CQvsHistoryCleanup::kTx)
    {
        return CQvsHistoryCleanup(window, m_ui, m_pEngine.get());
    }
    static QVS_ENGINE_ITEM Item(const char16_t* pszProgram, const char16_t* pszBroadcast = u"",
                                const char16_t* pszLocation = u"D:\\SC\\")
    {
        QVS_ENGINE_ITEM item;
        item.Kind = 2;
        item.LocationPath = pszLocation;
        item.Program = pszProgram;
        item.BroadCast = pszBroadcast;
        return item;
    }
    void File(const std::string& strRel) { WriteD(strRel, "x"); }
    bool Exists(const std::string& strRel) const { return fs::exists(LocalD(strRel)); }
    // Compares the whole message, so a changed function name, path or bracket in a log line fails
    // the test.
    bool Logged(const CString& strLine)
    {
        for (const auto& l : m_log.Lines())
            if (l.message == strLine) return true;
        return false;
    }

    CFakeUi m_ui;
    CVyrTestClock m_clock;
};

TEST(HistoryLocationPartTest, LocationPathsAsEachHistoryWritesThem)
{
    const struct {
        const char16_t* path;
        const char16_t* cpt;
        const char16_t* web;
    } cases[] = {
        {u"\\\\SRV\\SHR\\SC\\", u"__SRV_SHR_SC", u"SC"},
        {u"D:\\DATA\\SC\\", u"D__DATA_SC", u"SC"},
        {u"D:\\SC", u"D__SC", u"SC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQvsHistoryCleanup::CptDrawLocationPart(c.path), CString(c.cpt));
        EXPECT_EQ(CQvsHistoryCleanup::WebLocationPart(c.path), CString(c.web));
    }
}

// B1 has no history at all, yet the result is still 1: nothing to delete does not count as a
// failure. B22.T2A and the bare B2 are near misses, showing that the broadcast name must be
// followed directly by the line suffix.
TEST_F(HistoryCleanupTest, BroadcastDeleteRemovesOnlyTheLineHistoriesThatExist)
{
    File("BACKUP/D__SC/P1/B2.T2A/a.qvo");
    File("BACKUP/D__SC/P1/B2.T2A/S/b.qvo");
    File("BACKUP/D__SC/P1/B22.T2A/keep.qvo");
    File("BACKUP/D__SC/P1/B2/keep.qvo");
    // A read-only file is made writable first.
    fs::permissions(LocalD("BACKUP/D__SC/P1/B2.T2A/a.qvo"), fs::perms::owner_read);

    EXPECT_EQ(Make().DoDeleteCptDrawHistory({Item(u"P1", u"B1"), Item(u"P1", u"B2")}), 1);

    EXPECT_FALSE(Exists("BACKUP/D__SC/P1/B2.T2A"));
    EXPECT_TRUE(Exists("BACKUP/D__SC/P1/B22.T2A/keep.qvo"));
    EXPECT_TRUE(Exists("BACKUP/D__SC/P1/B2/keep.qvo"));
    // One folder of four paths: contents first, the folder last.
    EXPECT_EQ(m_ui.m_ranges, std::vector<int>{4});
    EXPECT_EQ(m_ui.m_positions, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(m_ui.m_nProgressId, 12029);
    EXPECT_EQ(m_ui.m_texts.front(), CString(u"削除の準備をしています"));
    // Focus is noted before the dialog opens and given back while the dialog still exists; the
    // exact order is part of the check.
    EXPECT_EQ(m_ui.m_events, (std::vector<std::string>{"keep focus", "open", "restore focus", "close"}));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDeleteCptDrawHistory _tremove [D:\\BACKUP\\D__SC\\P1\\B2.T2A\\a.qvo]"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDeleteCptDrawHistory _trmdir [D:\\BACKUP\\D__SC\\P1\\B2.T2A]"));
}

TEST_F(HistoryCleanupTest, TheFormWithBroadcastNamesTreatsARepeatedNameTwice)
{
    File("TEMP/SC/P1/B1.T1A/w.htm");
    File("TEMP/SC/P1/B1.T4B/w.htm");
    File("TEMP/SC/P1/B3.T1A/keep.htm");

    EXPECT_EQ(Make().DoDeleteWebHistory01(u"D:\\SC\\", u"P1", {u"B1", u"B1"}), 1);
    EXPECT_FALSE(Exists("TEMP/SC/P1/B1.T1A"));
    EXPECT_FALSE(Exists("TEMP/SC/P1/B1.T4B"));
    EXPECT_TRUE(Exists("TEMP/SC/P1/B3.T1A/keep.htm"));
    // Listed twice each; the second time nothing is left.
    EXPECT_EQ(m_ui.m_ranges, (std::vector<int>{2, 2, 0, 0}));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDeleteWebHistory01 _tremove [D:\\TEMP\\SC\\P1\\B1.T1A\\w.htm]"));
}

// Items without a broadcast name delete the whole programme folder. P1 is finished, P2 is left
// partly deleted and P3 is not begun; nothing already removed is put back, and the result is 0.
TEST_F(HistoryCleanupTest, CancelAnsweredYesLeavesWhatWasNotReached)
{
    for (const char* f : {"P1/a.qvo", "P2/a.qvo", "P2/b.qvo", "P2/c.qvo", "P3/a.qvo"})
        File(std::string("BACKUP/D__SC/") + f);
    m_ui.m_strCancelAt = u"b.qvo";

    EXPECT_EQ(Make(CQvsHistoryCleanup::kAbc).DoDeleteCptDrawHistory01({Item(u"P1"), Item(u"P2"), Item(u"P3")}), 0);
    EXPECT_FALSE(Exists("BACKUP/D__SC/P1"));
    EXPECT_FALSE(Exists("BACKUP/D__SC/P2/a.qvo"));
    EXPECT_TRUE(Exists("BACKUP/D__SC/P2/c.qvo"));
    EXPECT_TRUE(Exists("BACKUP/D__SC/P3/a.qvo"));
    // The number at the end tells where the run stopped: 2 inside a folder's paths, 1 before a
    // folder. The window given to Make() decides the class name in front.
    EXPECT_TRUE(Logged(u"CFileSelectAbc::DoDeleteCptDrawHistory01 処理を中断します...2"));
    EXPECT_TRUE(Logged(u"CFileSelectAbc::DoDeleteCptDrawHistory _tremove [D:\\BACKUP\\D__SC\\P1\\a.qvo]"));
    EXPECT_EQ(m_ui.m_events.back(), "close");
}

TEST_F(HistoryCleanupTest, CancelBetweenFoldersAndCancelAnsweredNo)
{
    File("TEMP/SC/P1/a.htm");
    File("TEMP/SC/P2/a.htm");
    // Raised while the first folder's last path is shown: the check before
    // the next folder asks. No goes on; Yes stops before the folder.
    m_ui.m_strCancelAt = u"P1";
    m_ui.m_nCancelAnswer = IDNO;
    EXPECT_EQ(Make().DoDeleteWebHistory01({Item(u"P1"), Item(u"P2")}), 1);
    EXPECT_FALSE(Exists("TEMP/SC/P2"));

    // The first run removed both folders, so they are made again for the answer Yes. m_strCancelAt
    // still holds P1 and raises the cancel a second time.
    File("TEMP/SC/P1/a.htm");
    File("TEMP/SC/P2/a.htm");
    m_ui.m_nCancelAnswer = IDYES;
    EXPECT_EQ(Make().DoDeleteWebHistory01({Item(u"P1"), Item(u"P2")}), 0);
    EXPECT_FALSE(Exists("TEMP/SC/P1"));
    EXPECT_TRUE(Exists("TEMP/SC/P2/a.htm"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::DoDeleteWebHistory01 処理を中断します...1"));
}

// T1A comes before T2A, so next.qvo surviving shows that the run ends at the first file it cannot
// remove instead of going on to the next folder.
TEST_F(HistoryCleanupTest, AFileAnotherProgramHoldsEndsTheRunWithAMessage)
{
    File("BACKUP/D__SC/P1/B1.T1A/held.qvo");
    File("BACKUP/D__SC/P1/B1.T2A/next.qvo");
    kwtest::CPeerProcess peer({"update", LocalD("BACKUP/D__SC/P1/B1.T1A/held.qvo")}, "ProgrammePeer");
    ASSERT_TRUE(peer.Started());
    // Waits until the peer reports its hold; without this the cleanup could delete the file before
    // it is held.
    ASSERT_EQ(peer.ReadLine(), "held");

    EXPECT_EQ(Make().DoDeleteCptDrawHistory({Item(u"P1", u"B1")}), 0);
    EXPECT_TRUE(Exists("BACKUP/D__SC/P1/B1.T1A/held.qvo"));
    EXPECT_TRUE(Exists("BACKUP/D__SC/P1/B1.T2A/next.qvo"));
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    // A result of 0 from Find means the message starts with this text. What follows the blank line
    // is left unchecked.
    EXPECT_EQ(m_ui.m_boxes[0].Find(u"削除|'D:\\BACKUP\\D__SC\\P1\\B1.T1A\\held.qvo'\n削除に失敗しました。\n\n"), 0);
    EXPECT_EQ(m_ui.m_boxTypes[0], static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(m_clock.m_nSleeps, 5);
}

TEST_F(HistoryCleanupTest, UnsetBaseFoldersRemoveNothing)
{
    // No backup setting, and a temporary save folder of only "\": the
    // history paths would start at the current folder or a drive's root.
    Write("CptDraw.Env", "");
    WriteD("order/uva.ini", "[SYSTEM]\r\nSCTempSaveDir=\r\n");
    // A new engine is needed because the one from SetUp was initialised with the earlier settings.
    Engine("[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
    File("D__SC/P1/a.qvo");
    File("SC/P1/a.htm");
    const std::string strCwd = fs::current_path();
    // With the working folder at the root of the mapped D:, a history path built without its base,
    // such as D__SC\P1, would land on the files just made. Their survival therefore proves that
    // the run was refused and did not simply miss them.
    fs::current_path(LocalD(""));
    EXPECT_EQ(Make().DoDeleteCptDrawHistory01({Item(u"P1")}), 1);
    EXPECT_EQ(Make().DoDeleteWebHistory01({Item(u"P1")}), 1);
    // The working folder belongs to the whole process, so it is put back before the checks. The
    // EXPECT checks above do not leave the test early, so a failure there still reaches this line.
    fs::current_path(strCwd);
    EXPECT_TRUE(Exists("D__SC/P1/a.qvo"));
    EXPECT_TRUE(Exists("SC/P1/a.htm"));
    EXPECT_EQ(m_ui.m_events.back(), "close");
}

// The progress object is optional to the cleanup: with a null one the deletion and the result are
// the same, and focus is still kept and restored.
TEST_F(HistoryCleanupTest, WithoutAProgressDialogTheRunGoesOnUnshown)
{
    m_ui.m_bDialog = false;
    File("BACKUP/D__SC/P1/B1.T1A/a.qvo");
    EXPECT_EQ(Make().DoDeleteCptDrawHistory01(u"D:\\SC\\", u"P1", {u"B1"}), 1);
    EXPECT_FALSE(Exists("BACKUP/D__SC/P1/B1.T1A"));
    EXPECT_EQ(m_ui.m_events, (std::vector<std::string>{"keep focus", "restore focus"}));
}

} // namespace
