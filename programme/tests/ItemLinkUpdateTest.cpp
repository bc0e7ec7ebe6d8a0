// The item-link table's update on a programme's save, against a real
// "ITEMLINK.DAT" written and read back by the table: the length refusals,
// the code and branch forms, every case of type 0 and of the other types
// with its questions and the rows left on disk, a No at any question, and
// a table that cannot be written.

#include "programme/editors/ItemLinkUpdate.h"

#include <deque>
#include <filesystem>

#include "platform/MessageBox.h"
#include "programme/data/ItemCoopeRation.h"
#include "platform/tests/TestThreadSettleClock.h"
#include "programme/tests/QvsEngineFixture.h"

namespace {

// A missing file reads as an empty string, so a test that must tell it from an empty file has to
// ask for its existence as well.
std::string ReadBytes(const std::string& strLocal)
{
    std::ifstream in(strLocal, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A row of the file: code, branch, folder, location Main or Third.
std::string Row(const char* pszCode, const char* pszBranch, const char* pszFolder, bool bThird = false)
{
    // The count 3, the first flag 1 and the seven zeros match what Save puts into the edit, so a
    // row built here equals a row the update writes. Code and branch must be given already padded.
    return std::string(pszCode) + "," + pszBranch + ",\"" + pszFolder + "\",3,1,0,0,0,0,0,0,0," +
           (bThird ? "D:\\SC3" : "D:\\SC1") + "\r\n";
}

class ItemLinkUpdate : public qvstest::CEngineFolder {
protected:
    // nResult starts at -1, which the tests expect from no run. An entry of asked and the entry of
    // types at the same index belong to one message.
    struct RESULT {
        int nResult = -1;
        std::vector<CString> asked;
        std::vector<UINT> types;
        int nCancels = 0;
    };
    void MakeEngine(int nType)
    {
        WriteIni("CptItemLink.ini", "[SYSTEM]\r\nInterfaceType=" + std::to_string(nType) + "\r\n");
        m_pEngine = std::make_unique<CQvsScSelectInit>();
        m_pEngine->Initialize(u"TestLog");
        ASSERT_EQ(m_pEngine->IsInitFailed(), 0);
        // Kept because the edit carries the interface type itself, besides the engine that the
        // table uses.
        m_nType = nType;
    }
    // Loads the table from the rows given (none: no file) and saves the
    // programme P1 (renamed to strFolder when given) with the typed texts.
    RESULT Save(const std::string& strRows, const char16_t* pszCode, const char16_t* pszBranch,
                std::deque<int> answers = {}, const char16_t* pszFolder = u"P1")
    {
        // Clears what the previous case left on disk. The folder is made again even without rows,
        // since the table cannot be saved into a missing one.
        std::filesystem::remove_all(LocalD("LINK"));
        if (!strRows.empty()) WriteD("LINK/ITEMLINK.DAT", strRows);
        else std::filesystem::create_directories(LocalD("LINK"));
        // Held by the fixture and not by this function, so a test can look at the rows in memory
        // after the update has run.
        m_table = std::make_unique<CItemCoopeRation>();
        m_table->SetEngine(m_pEngine.get());
        m_table->m_strItemLinkFolder = u"D:\\LINK\\";
        // Load also returns 1 when there is no file, so this holds for the cases without rows.
        EXPECT_EQ(m_table->Load(), 1);
        RESULT r;
        CItemLinkUpdate update(*m_table, [&](const CString& strText, UINT nType) {
            r.asked.push_back(strText);
            r.types.push_back(nType);
            // Once the given answers run out, each further question gets a Yes. An empty list
            // therefore agrees to everything, and a list ending in IDNO makes that No the last
            // scripted answer.
            if (answers.empty()) return IDYES;
            const int n = answers.front();
            answers.pop_front();
            return n;
        });
        update.m_fnCancel = [&] { ++r.nCancels; };
        QVS_ITEMLINK_EDIT edit;
        edit.nInterfaceType = m_nType;
        edit.strCode = pszCode;
        edit.strBranch = pszBranch;
        edit.nCount = 3;
        for (int i = 0; i < 4; ++i) edit.strFlagA[i] = edit.strFlagB[i] = u"0";
        edit.strFlagA[0] = u"1";
        // The old name is P1 in every case. Only a different pszFolder makes the save a rename.
        edit.strOldFolder = u"P1";
        edit.strFolder = pszFolder;
        // This is the location Row writes by default, so a default P1 row counts as the link of
        // the programme being saved.
        edit.strLocationPath = u"D:\\SC1\\";
        edit.strLocationName = u"Main";
        r.nResult = update.Run(edit);
        return r;
    }
    std::string File() const { return ReadBytes(LocalD("LINK/ITEMLINK.DAT")); }

    std::unique_ptr<CQvsScSelectInit> m_pEngine;
    std::unique_ptr<CItemCoopeRation> m_table;
    int m_nType = 0;
};

// The question asked before the link 00012-0001 is released; type 0 shows the code and the branch.
const CString s_releaseP1 = u"番組コード：00012-0001 の連携は解除されます。よろしいですか？";

} // namespace

TEST_F(ItemLinkUpdate, TypeZeroCases)
{
    const std::string strP1 = Row("00012", "0001", "P1");
    const std::string strP9 = Row("00034", "0000", "P9");
    // "7x" with "3b" is read as 7 and 3 and stored as 00007-0003. "12" with "1" pads to the stored
    // 00012-0001, so the link is unchanged and a rename needs no question. Code 0 with branch 0
    // counts as no code. When P9 holds the wanted code, the programme's own link is released
    // first, and then a second question asks about taking the code over.
    const struct {
        const char* what;
        std::string rows;
        const char16_t* code;
        const char16_t* branch;
        const char16_t* folder;
        std::vector<CString> asked;
        std::string after;   // the file's rows afterwards
    } cases[] = {
        {"code emptied releases the link", strP1, u"", u"", u"P1", {s_releaseP1}, ""},
        {"empty branch becomes 0000", "", u"12", u"", u"P1", {}, Row("00012", "0000", "P1")},
        {"digits lead, the rest is dropped", "", u"7x", u"3b", u"P1", {}, Row("00007", "0003", "P1")},
        {"unchanged link follows a rename", strP1, u"12", u"1", u"P2", {}, Row("00012", "0001", "P2")},
        {"zero code releases", strP1, u"0", u"0", u"P1", {s_releaseP1}, ""},
        {"new free code replaces the old one", strP1, u"56", u"2", u"P1",
         {u"番組コード：00012-0001 は すでに 【P1】 と連携しています。番組コード：00056-0002【P1】 との連携に変更しますか？"},
         Row("00056", "0002", "P1")},
        {"code of another programme, with a link", strP1 + strP9, u"34", u"", u"P1",
         {s_releaseP1, u"番組コード：00034-0000 は すでに 【P9】 と連携しています。【P1】 との連携に変更しますか？"},
         Row("00034", "0000", "P1")},
        {"code of another programme, without a link", strP9, u"34", u"0", u"P1",
         {u"番組コード：00034-0000 は すでに 【P9】 と連携しています。【P1】 との連携に変更しますか？"},
         Row("00034", "0000", "P1")},
    };
    MakeEngine(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty answer list says Yes throughout, so each case runs to its last question.
        const RESULT r = Save(c.rows, c.code, c.branch, {}, c.folder);
        EXPECT_EQ(r.nResult, 1);
        EXPECT_EQ(r.asked, c.asked);
        for (UINT nType : r.types) EXPECT_EQ(nType, MB_YESNO | MB_ICONQUESTION);
        // After a takeover only one row is left: the old row of P1 and the row of P9 are both
        // gone.
        EXPECT_EQ(File(), c.after);
        EXPECT_EQ(r.nCancels, 0);
    }
}

TEST_F(ItemLinkUpdate, OtherTypeCases)
{
    // The stored width depends on the type: six digits for 2, two for 9 and three for 4. The
    // questions leave out the branch, though the row still stores 0000. A code held in another
    // location is found too, so the takeover question names the location on both sides, as in
    // "Third >" and "Main >".
    const struct {
        const char* what;
        int type;
        std::string rows;
        const char16_t* code;
        std::vector<CString> asked;
        std::string after;
    } cases[] = {
        {"type 2 pads to six", 2, "", u"12", {}, Row("000012", "0000", "P1")},
        {"k 3, zero releases", 4, Row("005", "0000", "P1"), u"000",
         {u"番組コード：005 の連携は解除されます。よろしいですか？"}, ""},
        {"k 2, code emptied releases", 9, Row("07", "0000", "P1"), u"",
         {u"番組コード：07 の連携は解除されます。よろしいですか？"}, ""},
        {"type 2, new free code", 2, Row("000012", "0000", "P1"), u"56",
         {u"番組コード：000012 は すでに 【P1】 と連携しています。番組コード：000056【P1】 との連携に変更しますか？"},
         Row("000056", "0000", "P1")},
        {"type 2, held code with a link", 2, Row("000012", "0000", "P1") + Row("000034", "0000", "P9", true), u"34",
         {u"番組コード：000012 の連携は解除されます。よろしいですか？",
          u"番組コード：000034 は すでに Third >【P9】 と連携しています。Main >【P1】 との連携に変更しますか？"},
         Row("000034", "0000", "P1")},
        {"type 2, held code without a link", 2, Row("000034", "0000", "P9", true), u"34",
         {u"番組コード：000034 は すでに Third >【P9】 と連携しています。Main >【P1】 との連携に変更しますか？"},
         Row("000034", "0000", "P1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine is made anew for each case because the interface type comes from the ini file
        // read at its start.
        MakeEngine(c.type);
        const RESULT r = Save(c.rows, c.code, u"");
        EXPECT_EQ(r.nResult, 1);
        EXPECT_EQ(r.asked, c.asked);
        EXPECT_EQ(File(), c.after);
    }
}

TEST_F(ItemLinkUpdate, NothingToLinkWritesNothing)
{
    for (int nType : {0, 2}) {
        SCOPED_TRACE(nType);
        MakeEngine(nType);
        const RESULT r = Save("", u"", u"");
        // No code, no branch and no earlier link: the save succeeds without a question.
        EXPECT_EQ(r.nResult, 1);
        EXPECT_TRUE(r.asked.empty());
        // Comparing the content would not do here, because an empty file and a missing one both
        // read as "".
        EXPECT_FALSE(std::filesystem::exists(LocalD("LINK/ITEMLINK.DAT")));
    }
}

TEST_F(ItemLinkUpdate, LengthsAreRefusedBeforeAnything)
{
    // Each text is exactly one character too long for its type: six for a limit of five, or five
    // for the branch limit of four. The message names the allowed number of digits.
    const struct {
        int type;
        const char16_t* code;
        const char16_t* branch;
        const char16_t* message;
    } cases[] = {
        {0, u"123456", u"", u"番組ＩＤは、５桁で指定して下さい"},
        {0, u"1", u"12345", u"番組ＩＤ枝番は、４桁で指定して下さい"},
        {2, u"1234567", u"", u"番組ＩＤは、６桁で指定して下さい"},
        {9, u"123", u"", u"番組ＩＤは、２桁で指定して下さい"},
        {4, u"1234", u"", u"番組ＩＤは、３桁で指定して下さい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.message).ToUtf8());
        MakeEngine(c.type);
        // P1 has a link here, so an update that went past the length check would have had a row to
        // change.
        const std::string strRows = Row(c.type == 0 ? "00012" : "000012", "0001", "P1");
        const RESULT r = Save(strRows, c.code, c.branch);
        EXPECT_EQ(r.nResult, 0);
        // The error is the only message: the check comes before the questions about the link.
        ASSERT_EQ(r.asked.size(), 1u);
        EXPECT_EQ(r.asked[0], c.message);
        EXPECT_EQ(r.types[0], MB_OK | MB_ICONERROR);
        // A refusal calls the cancel callback once, together with the result 0.
        EXPECT_EQ(r.nCancels, 1);
        EXPECT_EQ(File(), strRows);
    }
}

TEST_F(ItemLinkUpdate, NoAtAnyQuestionKeepsTheTable)
{
    MakeEngine(0);
    const std::string strRows = Row("00012", "0001", "P1") + Row("00034", "0000", "P9");
    // The first list refuses the release of 00012-0001. The second agrees to it and then refuses
    // to take 00034-0000 from P9.
    for (const std::deque<int>& answers : {std::deque<int>{IDNO}, std::deque<int>{IDYES, IDNO}}) {
        SCOPED_TRACE(answers.size());
        const RESULT r = Save(strRows, u"34", u"", answers);
        EXPECT_EQ(r.nResult, 0);
        // Further questions would be answered Yes and counted, so equal sizes show that a No ends
        // the questions.
        EXPECT_EQ(r.asked.size(), answers.size());
        EXPECT_EQ(r.nCancels, 1);
        EXPECT_EQ(File(), strRows);
        // The rows in memory must be whole as well. After Yes and then No, the release already
        // agreed to must not have taken the P1 row out of the table.
        ASSERT_EQ(m_table->GetCount(), 2);
        EXPECT_EQ(m_table->GetProgramName(0), u"P1");
        EXPECT_EQ(m_table->GetProgramName(1), u"P9");
        EXPECT_EQ(m_table->m_arrColumns[0][0], u"00012");
    }
}

TEST_F(ItemLinkUpdate, BranchWithoutCodeStoresAnEmptyCode)
{
    MakeEngine(0);
    std::filesystem::create_directories(LocalD("LINK"));
    CItemCoopeRation table;
    table.SetEngine(m_pEngine.get());
    table.m_strItemLinkFolder = u"D:\\LINK\\";
    CItemLinkUpdate update(table, [](const CString&, UINT) { return IDYES; });
    QVS_ITEMLINK_EDIT edit;
    edit.strBranch = u"5";
    edit.strOldFolder = edit.strFolder = u"P1";
    // Decide is called without Run, so the result is checked in the table's columns and not in a
    // file.
    EXPECT_EQ(update.Decide(edit), CItemLinkUpdate::kChanged);
    ASSERT_EQ(table.GetCount(), 1);
    // The empty code is not padded to "00000", while the branch "5" is padded to "0005".
    EXPECT_EQ(table.m_arrColumns[0][0], u"");
    EXPECT_EQ(table.m_arrColumns[1][0], u"0005");
}

TEST_F(ItemLinkUpdate, FailedWriteIsLoggedToldAndReloaded)
{
    // Its retries meet a lasting failure: they run without their pauses.
    const CTestThreadSettleScope noPauses;
    MakeEngine(0);
    // A folder where the file should be: the table reads as empty and
    // cannot be replaced.
    std::filesystem::remove_all(LocalD("LINK"));
    // The inner folder x keeps ITEMLINK.DAT from being an empty folder, so it cannot be removed as
    // one to make room for the file.
    std::filesystem::create_directories(LocalD("LINK/ITEMLINK.DAT/x"));
    CItemCoopeRation table;
    table.SetEngine(m_pEngine.get());
    table.m_strItemLinkFolder = u"D:\\LINK\\";
    ASSERT_EQ(table.Load(), 1);
    std::vector<CString> told;
    CItemLinkUpdate update(table, [&](const CString& strText, UINT nType) {
        told.push_back(strText);
        // Checked inside the callback, so a Yes/No question would fail the test as well. None is
        // due, because the table is empty and the code is free.
        EXPECT_EQ(nType, MB_OK | MB_ICONERROR);
        return IDOK;
    });
    QVS_ITEMLINK_EDIT edit;
    edit.strCode = u"12";
    edit.strOldFolder = edit.strFolder = u"P1";
    EXPECT_EQ(update.Run(edit), 0);
    // However many attempts the write takes, the user is told once.
    EXPECT_EQ(told, std::vector<CString>{u"項目連携番組情報ファイルの書き込みに失敗しました"});
    EXPECT_EQ(table.GetCount(), 0);   // the added row went with the reload
    bool bLogged = false;
    // Find returning 0 means the log line begins with this text. The part after the last bracket
    // is left open and not compared.
    for (const auto& line : m_log.Lines())
        bLogged |= line.message.Find(u"CMakeProgram::WriteData 項目連携番組情報ファイルの書き込みに失敗しました:[D:\\LINK\\ITEMLINK.DAT][") == 0 &&
                   line.level == 2;
    EXPECT_TRUE(bLogged);
}
