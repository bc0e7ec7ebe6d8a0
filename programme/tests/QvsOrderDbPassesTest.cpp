// The order and user database passes on real files of 1024-byte records
// under a private drive map: the order root D:\ORDER\, the user root
// D:\USER\, a login list, the fake clock counting the waits and
// ProgrammePeer holding a file for update as the order system does.

#include "programme/data/QvsOrderDbPasses.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/IpcTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace fs = std::filesystem;

namespace {

// One record: the key (field 0), the location path (field 2) and the
// login ID (field 10), the rest spaces.
std::string Record(const std::string& strKey, const std::string& strId, const std::string& strLocationPath = "")
{
    // Each replace swaps as many bytes as it writes, so the record stays 1024 bytes long and the
    // next one starts where the passes expect it. A location path over 332 bytes (854 - 522) would
    // run into the login ID.
    std::string r(1024, ' ');
    r.replace(0, strKey.size(), strKey);
    r.replace(522, strLocationPath.size(), strLocationPath);
    r.replace(854, strId.size(), strId);
    return r;
}

// Holds one pass object for each window over the same engine, so a test can compare Tx and Abc on
// the same files. They differ in their log prefix and, for a broadcast rename, in what they match
// and move.
class OrderDbPassesTest : public qvstest::CPageEngineFolder {
protected:
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        // The first column is the login ID. U is listed because most records carry it, and
        // OPERATOR1 is there to be found from a shortened ID.
        WriteD("order/login.csv", "OPERATOR1,x\r\nADMIN,y\r\nU,z\r\n");
        Roots("D:\\ORDER\\", "D:\\USER\\");
    }
    // Changing a root means rewriting uva.ini, then building a new engine and new passes on it, in
    // that order. Each pass object reads the login list for itself, so one call here loads it
    // twice.
    void Roots(const std::string& strOrder, const std::string& strUser)
    {
        WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=D:\\order\\login.csv\r\nOrderDataDir=" + strOrder +
                                    "\r\nUserDir=" + strUser + "\r\n");
        Engine("[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        m_pTx = std::make_unique<CQvsOrderDbPasses>(CQvsOrderDbPasses::kTx, *m_pEngine);
        m_pAbc = std::make_unique<CQvsOrderDbPasses>(CQvsOrderDbPasses::kAbc, *m_pEngine);
        m_pTx->UpdateLoginIDList();
        m_pAbc->UpdateLoginIDList();
    }
    // Records are joined with nothing between them, so record n starts at byte n * 1024.
    void Put(const std::string& strRel, const std::vector<std::string>& records)
    {
        std::string s;
        for (const auto& r : records) s += r;
        WriteD(strRel, s);
    }
    // The keys of a file's records, trailing spaces cut.
    std::vector<std::string> Keys(const std::string& strRel) const
    {
        std::ifstream in(LocalD(strRel), std::ios::binary);
        const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> keys;
        // Takes whole records; a shorter remainder at the end is passed over, and a missing file
        // gives an empty list.
        for (size_t i = 0; i + 1024 <= s.size(); i += 1024) {
            std::string k = s.substr(i, 512);
            // For a key of nothing but spaces find_last_not_of returns npos, and npos + 1 wraps to
            // 0, so the whole string is erased and the key comes out empty.
            k.erase(k.find_last_not_of(' ') + 1);
            keys.push_back(k);
        }
        return keys;
    }
    // The whole content, for checks that a file was not touched. A missing file reads as empty, so
    // compare against content that is not empty.
    std::string Bytes(const std::string& strRel) const
    {
        std::ifstream in(LocalD(strRel), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& strRel) const { return fs::exists(LocalD(strRel)); }
    // A negative level accepts a line of any level.
    bool Logged(const CString& strLine, int nLevel = -1)
    {
        for (const auto& l : m_log.Lines())
            if (l.message == strLine && (nLevel < 0 || l.level == nLevel)) return true;
        return false;
    }
    // Counts lines that contain the text, for messages whose tail varies, such as a time or an
    // error detail, and for checking how often something was logged.
    int LoggedHolding(const char16_t* psz)
    {
        int n = 0;
        for (const auto& l : m_log.Lines()) n += l.message.Find(psz) >= 0 ? 1 : 0;
        return n;
    }

    std::unique_ptr<CQvsOrderDbPasses> m_pTx, m_pAbc;
    CVyrTestClock m_clock;
};

// An exact match wins silently; an ID that is the start of a listed one is replaced by the longer
// one with a notice. Case counts, so operator1 does not find OPERATOR1. An unmatched ID is still
// copied to the output although the result is false, while an empty ID leaves the output as it
// was.
TEST_F(OrderDbPassesTest, LoginIdsMatchExactlyByTheirStartOrNotAtAll)
{
    const struct {
        const char16_t* id;
        bool bResult;
        const char16_t* out;
        const char16_t* line;   // null: none
    } cases[] = {
        {u"ADMIN", true, u"ADMIN", nullptr},
        {u"OPERATO", true, u"OPERATOR1", u"部分一致するログインIDしか見つかりませんでした(OPERATO→OPERATOR1)"},
        {u"GUEST", false, u"GUEST", u"一致するログインIDが見つかりませんでした(GUEST)"},
        {u"operator1", false, u"operator1", u"一致するログインIDが見つかりませんでした(operator1)"},
        {u"", false, u"untouched", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.id).ToUtf8());
        const size_t nBefore = m_log.Lines().size();
        CString strOut = u"untouched";
        EXPECT_EQ(m_pTx->MatchLoginId(c.id, strOut), c.bResult);
        EXPECT_EQ(strOut, CString(c.out));
        const auto lines = m_log.Lines();
        // Comparing the count first shows that a silent case logged nothing, and as an ASSERT it
        // ends the test before a wrong line is looked at below.
        ASSERT_EQ(lines.size(), nBefore + (c.line ? 1 : 0));
        if (c.line) {
            EXPECT_EQ(lines.back().message, CString(c.line));
            EXPECT_EQ(lines.back().level, 1);
        }
    }
}

TEST_F(OrderDbPassesTest, LoginListIsReadAgainOnlyWhenTheFileChanged)
{
    // SetUp read it once; an unchanged file logs nothing.
    EXPECT_EQ(LoggedHolding(u"ログインIDリストを最新化しました("), 2);
    m_pTx->UpdateLoginIDList();
    EXPECT_EQ(LoggedHolding(u"ログインIDリストを最新化しました("), 2);
    EXPECT_EQ(m_pTx->LoginIds().GetList().size(), 3u);

    WriteD("order/login.csv", "NEWBIE,x\r\n");
    // Moves the file time clearly ahead. The rewrite may fall so close to the first write that the
    // time alone would not show a change.
    const auto t = fs::file_time_type::clock::now() + std::chrono::seconds(5);
    fs::last_write_time(LocalD("order/login.csv"), t);
    m_pTx->UpdateLoginIDList();
    ASSERT_EQ(m_pTx->LoginIds().GetList(), CStringArray{u"NEWBIE"});
    // The line carries the file's time in local time.
    const std::time_t tt = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t)));
    std::tm tm {};
    localtime_r(&tt, &tm);
    char sz[80];
    // The text ends at the point before the fraction of a second, so the fraction itself is not
    // compared.
    std::snprintf(sz, sizeof sz, "(%04d/%02d/%02d/%02d:%02d:%02d.", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    EXPECT_EQ(LoggedHolding(CString(sz).GetString()), 1);

    // With the file gone the list from the last successful read stays in use, and the loss is
    // reported at level 2.
    fs::remove(LocalD("order/login.csv"));
    m_pTx->UpdateLoginIDList();
    EXPECT_TRUE(Logged(u"ユーザー情報ファイルが見つかりませんでした", 2));
    EXPECT_EQ(m_pTx->LoginIds().GetList(), CStringArray{u"NEWBIE"});
}

// The order file is removed whole, including the record of OTHER, but only the records of the
// given programme contribute login IDs. The IDs feed the user pass that follows.
TEST_F(OrderDbPassesTest, ProgrammeDeleteTakesTheOrderFileThenEachUsersFile)
{
    Put("ORDER/SC1/20240101/PROG.dat",
        {Record("SC1\\PROG\\20240101.T1A\\", "U"), Record("SC1\\PROG\\20240101.T2A\\", "U"),
         Record("SC1\\OTHER\\20240101.T1A\\", "V")});
    Put("USER/U/Order/20240101/PROG.dat", {Record("SC1\\PROG\\20240101.T1A\\", "")});

    // The old entry proves that the pass clears the list before filling it.
    CStringArray ids{u"stale"};
    ASSERT_TRUE(m_pTx->GetOrderByUserData(u"SC1", u"20240101", u"PROG", ids));
    // One ID per matching record, with repeats kept: two lines ordered by U give U twice.
    EXPECT_EQ(ids, (CStringArray{u"U", u"U"}));
    EXPECT_FALSE(Exists("ORDER/SC1/20240101"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::GetOrderByUserData 発注ＤＢ ファイル削除完了 [D:\\ORDER\\SC1\\20240101\\PROG.dat]", 0));

    EXPECT_TRUE(m_pTx->UserDataDelete(ids[0], u"20240101", u"PROG"));
    EXPECT_FALSE(Exists("USER/U/Order/20240101"));
    // The repeated ID finds the file already gone. False here means there was nothing left to
    // delete, so a caller looping over the IDs must expect it.
    EXPECT_FALSE(m_pTx->UserDataDelete(ids[1], u"20240101", u"PROG"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::UserDataDelete ユーザＤＢが存在しませんでした [D:\\USER\\U\\Order\\20240101\\PROG.dat] ", 0));

    // A folder holding other files stays.
    Put("ORDER/SC1/20240102/PROG.dat", {Record("SC1\\PROG\\20240102.T1A\\", "U")});
    Put("ORDER/SC1/20240102/OTHER.dat", {Record("SC1\\OTHER\\20240102.T1A\\", "V")});
    ASSERT_TRUE(m_pTx->GetOrderByUserData(u"SC1", u"20240102", u"PROG", ids));
    EXPECT_FALSE(Exists("ORDER/SC1/20240102/PROG.dat"));
    EXPECT_TRUE(Exists("ORDER/SC1/20240102/OTHER.dat"));

    // A missing order file: false, and no user pass follows.
    EXPECT_FALSE(m_pAbc->GetOrderByUserData(u"SC1", u"20240101", u"PROG", ids));
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(Logged(u"CFileSelectAbc::GetOrderByUserData 発注ＤＢが存在しませんでした [D:\\ORDER\\SC1\\20240101\\PROG.dat] ", 0));
}

// Keys are compared as parts between backslashes. MORNING2 and XSC1 would pass a plain text search
// but fail part by part, while the key without a closing backslash still matches.
TEST_F(OrderDbPassesTest, BroadcastDeleteMatchesKeysPartByPart)
{
    Put("ORDER/SC1/MORNING/PROG.dat",
        {Record("SC1\\PROG\\MORNING.T1A\\", "U"), Record("SC1\\PROG\\MORNING2.T1A\\", "V"),
         Record("XSC1\\PROG\\MORNING.T1A\\", "W"), Record("SC1\\PROG\\MORNING.T2A", "OPERATO")});
    Put("USER/U/Order/MORNING/PROG.dat",
        {Record("SC1\\PROG\\MORNING.T1A\\", ""), Record("SC2\\PROG\\MORNING.T1A\\", ""),
         Record("SC1\\PROG\\MORNING2.T1A\\", ""), Record("SC1\\PROG\\MORNING.T2A\\", ""),
         Record("XSC1\\PROG\\MORNING.T1A\\", "")});
    Put("USER/OPERATOR1/Order/MORNING/PROG.dat", {Record("SC1\\PROG\\MORNING.T1A\\", "")});

    CStringArray ids;
    ASSERT_TRUE(m_pTx->GetOrderByUserDataPtn02(u"SC1", u"MORNING", u"PROG", ids));
    // The record holds OPERATO; the login list completes it to OPERATOR1, whose folder is the one
    // that exists under the user root.
    EXPECT_EQ(ids, (CStringArray{u"U", u"OPERATOR1"}));
    EXPECT_FALSE(Exists("ORDER/SC1/MORNING"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::GetOrderByUserDataPtn02 発注ＤＢをファイル削除しました [D:\\ORDER\\SC1\\MORNING\\PROG.dat]"));

    for (const CString& id : ids) EXPECT_TRUE(m_pTx->UserDataDeletePtn02(id, u"MORNING", u"PROG", u"SC1"));
    // Only SC1's records of MORNING go; the others keep their order.
    EXPECT_EQ(Keys("USER/U/Order/MORNING/PROG.dat"),
              (std::vector<std::string>{"SC2\\PROG\\MORNING.T1A\\", "SC1\\PROG\\MORNING2.T1A\\", "XSC1\\PROG\\MORNING.T1A\\"}));
    EXPECT_TRUE(Logged(u"CFileSelectTx::UserDataDeletePtn02 ユーザＤＢ レコード削除しました [D:\\USER\\U\\Order\\MORNING\\PROG.dat][行数:3]", 0));
    EXPECT_TRUE(Logged(u"CFileSelectTx::UserDataDeletePtn02 ユーザＤＢ レコード削除しました [D:\\USER\\U\\Order\\MORNING\\PROG.dat][行数:0]", 0));
    // The last record gone: the empty file and its folder go too.
    EXPECT_FALSE(Exists("USER/OPERATOR1/Order/MORNING"));
    // Clearing up stops at the broadcast's folder; the Order folder above it stays even when it is
    // empty.
    EXPECT_TRUE(Exists("USER/OPERATOR1/Order"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::UserDataDeletePtn02 ユーザＤＢが０件データなのでファイル削除しました [D:\\USER\\OPERATOR1\\Order\\MORNING\\PROG.dat]", 0));
}

// Only a second part equal to P1 is rewritten, so P10 and XP1 keep their names. A rewritten key
// also gains a closing backslash if it had none, as B.T2A shows.
TEST_F(OrderDbPassesTest, ProgrammeRenameRewritesSecondPartsAndRenamesTheFiles)
{
    Put("ORDER/SC1/B/P1.dat",
        {Record("SC1\\P1\\B.T1A\\", "U"), Record("SC1\\P10\\B.T1A\\", "V"), Record("SC1\\P1\\B.T2A", "U"),
         Record("SC1\\XP1\\B.T1A\\", "W")});
    Put("USER/U/Order/B/P1.dat", {Record("SC1\\P1\\B.T1A\\", ""), Record("SC2\\P1\\B.T1A\\", "")});

    CStringArray ids;
    ASSERT_TRUE(m_pTx->GetOrderByUserDataReName(u"SC1", u"B", u"P1", u"P2", ids));
    EXPECT_EQ(ids, (CStringArray{u"U", u"U"}));
    EXPECT_FALSE(Exists("ORDER/SC1/B/P1.dat"));
    EXPECT_EQ(Keys("ORDER/SC1/B/P2.dat"), (std::vector<std::string>{"SC1\\P2\\B.T1A\\", "SC1\\P10\\B.T1A\\",
                                                                     "SC1\\P2\\B.T2A\\", "SC1\\XP1\\B.T1A\\"}));
    ASSERT_TRUE(m_pTx->UserDataReName(ids[0], u"B", u"P1", u"P2"));
    // The user pass takes no location, so the record of SC2 is renamed along with that of SC1.
    EXPECT_EQ(Keys("USER/U/Order/B/P2.dat"), (std::vector<std::string>{"SC1\\P2\\B.T1A\\", "SC2\\P2\\B.T1A\\"}));
    // U is listed twice, and the first call has already moved P1.dat to P2.dat, so the second
    // finds no file under the old name.
    EXPECT_FALSE(m_pTx->UserDataReName(ids[1], u"B", u"P1", u"P2"));
    EXPECT_TRUE(Logged(u"CFileSelectTx::UserDataReName ユーザＤＢが存在しませんでした [D:\\USER\\U\\Order\\B\\P1.dat] ", 0));
    EXPECT_FALSE(m_pAbc->GetOrderByUserDataReName(u"SC1", u"B", u"P1", u"P2", ids));
    EXPECT_TRUE(Logged(u"CFileSelectAbc::GetOrderByUserDataReName 発注ＤＢが存在しない [D:\\ORDER\\SC1\\B\\P1.dat] ", 0));
}

// Five records probe the match: a plain hit, OLDER as a near miss, a hit differing in case and
// closing backslashes, a foreign location path in field 2, and a key with no line suffix, which
// both windows leave alone.
TEST_F(OrderDbPassesTest, BroadcastRenameKeepsTheLineSuffixAndMovesFileOrFolder)
{
    for (const bool bAbc : {false, true}) {
        SCOPED_TRACE(bAbc ? "Abc" : "Tx");
        CQvsOrderDbPasses& passes = bAbc ? *m_pAbc : *m_pTx;
        Put("ORDER/SC1/OLD/PROG.dat",
            {Record("SC1\\PROG\\OLD.T1A\\", "U", "D:\\DATA\\SC1\\"), Record("SC1\\PROG\\OLDER.T1A\\", "V", "D:\\DATA\\SC1"),
             Record("SC1\\PROG\\old.T2A", "U", "d:\\data\\sc1"), Record("SC1\\PROG\\OLD.T3A\\", "W", "D:\\ELSE\\"),
             Record("SC1\\PROG\\OLD\\", "W", "D:\\DATA\\SC1\\")});
        // A second file in the folder tells the two kinds of move apart: it stays in OLD when one
        // file moves and arrives in NEW when the folder does.
        WriteD("ORDER/SC1/OLD/OTHER.dat", "");
        Put("USER/U/Order/OLD/PROG.dat",
            {Record("SC1\\PROG\\OLD.T1A\\", ""), Record("SC2\\PROG\\OLD.T1A\\", ""), Record("SC1\\PROG\\OLDER.T1A\\", "")});

        CStringArray ids;
        ASSERT_TRUE(passes.GetOrderByUserDataPtn02ReName(u"D:\\DATA\\SC1\\", u"SC1", u"PROG", u"OLD", u"NEW", ids));
        // The Tx window also wants field 2 to be the location path.
        std::vector<std::string> want{"SC1\\PROG\\NEW.T1A\\", "SC1\\PROG\\OLDER.T1A\\", "SC1\\PROG\\NEW.T2A\\",
                                      bAbc ? "SC1\\PROG\\NEW.T3A\\" : "SC1\\PROG\\OLD.T3A\\", "SC1\\PROG\\OLD\\"};
        EXPECT_EQ(Keys("ORDER/SC1/NEW/PROG.dat"), want);
        // The IDs follow the rewritten records, so W appears for Abc alone.
        EXPECT_EQ(ids, bAbc ? (CStringArray{u"U", u"U", u"W"}) : (CStringArray{u"U", u"U"}));
        // Tx moves the one file, Abc the whole folder.
        EXPECT_EQ(Exists("ORDER/SC1/NEW/OTHER.dat"), bAbc);
        EXPECT_EQ(Exists("ORDER/SC1/OLD/OTHER.dat"), !bAbc);

        // Here the location is given, so the record of SC2 keeps OLD although it ends up in the
        // file under NEW.
        ASSERT_TRUE(passes.UserDataReNameRtn02(u"U", u"PROG", u"OLD", u"NEW", u"SC1"));
        EXPECT_EQ(Keys("USER/U/Order/NEW/PROG.dat"),
                  (std::vector<std::string>{"SC1\\PROG\\NEW.T1A\\", "SC2\\PROG\\OLD.T1A\\", "SC1\\PROG\\OLDER.T1A\\"}));
        EXPECT_FALSE(Exists("USER/U/Order/OLD"));
        // Both trees are removed so that the second window starts from the same files and no NEW
        // folder is in its way.
        fs::remove_all(LocalD("ORDER"));
        fs::remove_all(LocalD("USER"));
    }
}

// The first record would be deleted if the file could be opened, so unchanged bytes really show
// that the pass did not write.
TEST_F(OrderDbPassesTest, AFileHeldForUpdateIsLeftAsItWasAfterFiveOpens)
{
    Put("USER/U/Order/MORNING/PROG.dat", {Record("SC1\\PROG\\MORNING.T1A\\", ""), Record("SC2\\PROG\\MORNING.T1A\\", "")});
    const std::string strBefore = Bytes("USER/U/Order/MORNING/PROG.dat");
    kwtest::CPeerProcess peer({"update", LocalD("USER/U/Order/MORNING/PROG.dat")}, "ProgrammePeer");
    ASSERT_TRUE(peer.Started());
    // The pass must not start before the peer has the file, or it would open it at the first try.
    ASSERT_EQ(peer.ReadLine(), "held");

    EXPECT_FALSE(m_pTx->UserDataDeletePtn02(u"U", u"MORNING", u"PROG", u"SC1"));
    // Five opens 100 ms apart, each of them ten tries 150 ms apart: waited
    // on the fake clock, never slept.
    EXPECT_EQ(m_clock.m_dwSlept, 5u * (9u * 150u + 100u));
    // The search text stops at the bracket where the error detail begins. The count of 1 shows
    // that the error is logged once after all the opens, not at each.
    EXPECT_EQ(LoggedHolding(u"CFileSelectTx::UserDataDeletePtn02 ユーザＤＢ OPENエラー [D:\\USER\\U\\Order\\MORNING\\PROG.dat]["), 1);
    EXPECT_EQ(Bytes("USER/U/Order/MORNING/PROG.dat"), strBefore);
}

TEST_F(OrderDbPassesTest, ARenameOntoAnExistingFileFailsAfterTwentyFiveAttempts)
{
    Put("ORDER/SC1/B/P1.dat", {Record("SC1\\P1\\B.T1A\\", "U")});
    WriteD("ORDER/SC1/B/P2.dat", "taken");
    CStringArray ids;
    EXPECT_FALSE(m_pTx->GetOrderByUserDataReName(u"SC1", u"B", u"P1", u"P2", ids));
    // 25 attempts and 5 rounds, 100 ms after each failure.
    EXPECT_EQ(m_clock.m_nSleeps, 30);
    EXPECT_TRUE(Logged(u"CFileSelectTx::GetOrderByUserDataReName 発注ＤＢディレクトリ リネームエラー [D:\\ORDER\\SC1\\B\\P1.dat]", 2));
    // The keys are rewritten before the file is moved, so after a failed move P1.dat already holds
    // P2 in its records. The existing P2.dat is not overwritten.
    EXPECT_EQ(Keys("ORDER/SC1/B/P1.dat"), std::vector<std::string>{"SC1\\P2\\B.T1A\\"});
    EXPECT_EQ(Bytes("ORDER/SC1/B/P2.dat"), "taken");
}

TEST_F(OrderDbPassesTest, LoginIdsThatAreNotPlainNamesAreNeverUsedInPaths)
{
    // "..\..\x" would reach D:\x\Order\B\P.dat from the user root.
    const std::string sentinel = "x/Order/B/P.dat";
    // The length 3 is needed because a string built from the literal alone would end at the zero
    // byte and test just x.
    for (const std::string& id : {std::string("..\\..\\x"), std::string("a\\b"), std::string("C:"),
                                  std::string("x\0y", 3), std::string(".."), std::string("x/../../y")}) {
        SCOPED_TRACE(id);
        WriteD(sentinel, "keep");
        // Written again for each ID because the order pass below deletes the file it reads.
        Put("ORDER/SC1/B/P.dat", {Record("SC1\\P\\B.T1A\\", id)});
        CStringArray ids;
        // The order pass still succeeds and hands the ID on; the refusal happens in each user
        // pass, before a path is built from it.
        ASSERT_TRUE(m_pTx->GetOrderByUserData(u"SC1", u"B", u"P", ids));
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_FALSE(m_pTx->UserDataDelete(ids[0], u"B", u"P"));
        EXPECT_FALSE(m_pTx->UserDataDeletePtn02(ids[0], u"B", u"P", u"SC1"));
        EXPECT_FALSE(m_pTx->UserDataReName(ids[0], u"B", u"P", u"Q"));
        EXPECT_FALSE(m_pTx->UserDataReNameRtn02(ids[0], u"P", u"B", u"C", u"SC1"));
        EXPECT_EQ(Bytes(sentinel), "keep");
    }
    // Six IDs times four user passes, each refused with its own line.
    EXPECT_EQ(LoggedHolding(u"パスに使えないログインIDのため処理しません"), 24);
    // A plain ID missing from the list is still used.
    Put("USER/GUEST/Order/B/P.dat", {Record("SC1\\P\\B.T1A\\", "")});
    // GUEST is not in login.csv, which shows that the refusal depends on the form of the ID and
    // not on the list.
    EXPECT_TRUE(m_pTx->UserDataDelete(u"GUEST", u"B", u"P"));
}

TEST_F(OrderDbPassesTest, UnsetRootsMakeEveryPassTouchNothing)
{
    // Four roots that do not fix a place: a lone backslash, nothing, a relative folder, and a
    // drive letter without a backslash, which would depend on that drive's current folder.
    for (const std::string& root : {std::string("\\"), std::string(""), std::string("ORDER\\"), std::string("D:ORDER")}) {
        SCOPED_TRACE(root);
        Roots(root, root);
        Put("ORDER/SC1/B/P.dat", {Record("SC1\\P\\B.T1A\\", "U")});
        CStringArray ids;
        EXPECT_FALSE(m_pTx->GetOrderByUserData(u"SC1", u"B", u"P", ids));
        EXPECT_FALSE(m_pTx->GetOrderByUserDataPtn02(u"SC1", u"B", u"P", ids));
        EXPECT_FALSE(m_pAbc->GetOrderByUserDataPtn02ReName(u"", u"SC1", u"P", u"B", u"C", ids));
        EXPECT_FALSE(m_pTx->UserDataDelete(u"U", u"B", u"P"));
        EXPECT_TRUE(Exists("ORDER/SC1/B/P.dat"));
    }
    // Four roots times the three order passes give 12 lines at the least.
    EXPECT_GE(LoggedHolding(u"発注ＤＢのフォルダが設定されていないため処理しません"), 12);
}

TEST(OrderDbPathsTest, PathsStayUnderTheirRoot)
{
    // The check works on the text of the paths, and no files are made for it. Dot-dot parts are
    // resolved first: D:\USER\a\..\b.dat is D:\USER\b.dat and passes, while
    // D:\USER\a\..\..\USER2\x.dat ends in D:\USER2 and fails. Case is ignored, the root itself
    // does not count as under it, and a colon or tab after the root is refused.
    const struct {
        const char16_t* root;
        const char16_t* path;
        bool bUnder;
    } cases[] = {
        {u"D:\\USER\\", u"D:\\USER\\U\\Order\\B\\P.dat", true},
        {u"D:\\USER\\", u"d:\\user\\U\\x.dat", true},
        {u"D:\\USER\\", u"D:\\USER\\..\\x.dat", false},
        {u"D:\\USER\\", u"D:\\USER\\a\\..\\..\\USER2\\x.dat", false},
        {u"D:\\USER\\", u"D:\\USER\\a\\..\\b.dat", true},
        {u"D:\\USER\\", u"D:\\USER\\", false},
        {u"D:\\USER\\", u"D:\\USERX\\a.dat", false},
        {u"D:\\USER\\", u"E:\\USER\\a.dat", false},
        {u"\\\\SRV\\SHR\\U\\", u"\\\\SRV\\SHR\\U\\a.dat", true},
        {u"\\\\SRV\\SHR\\U\\", u"\\\\SRV\\OTHER\\U\\a.dat", false},
        {u"D:\\USER\\", u"D:\\USER\\C:x.dat", false},
        {u"D:\\USER\\", u"D:\\USER\\a\tb.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        EXPECT_EQ(CQvsOrderDbPasses::IsUnderRoot(c.root, c.path), c.bUnder);
    }
}

} // namespace
