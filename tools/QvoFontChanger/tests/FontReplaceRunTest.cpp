// The replacement run: rows applied to the text blocks, saves in place,
// the server's refresh per mode, the folder results and their combination,
// Cancel around the last file, and runs against the scripted server and
// the real CptWebConv2 as second processes.
#include "tools/QvoFontChanger/FontReplaceRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/tests/NetTestSupport.h"
#include "tools/QvoFontChanger/tests/FontChangerTestSupport.h"

using namespace OVRIN::QvoFontChanger;
namespace fs = std::filesystem;
using fctest::Block;
using fctest::DrawFile;

namespace {

// Decodes UTF-16 from the raw bytes of a request record, low byte first, up to a zero unit or
// nUnits. Reading byte by byte needs no alignment, and the limit holds for a field that is filled
// to its end.
std::string TextAt(const uint8_t* p, size_t nUnits)
{
    std::u16string s;
    for (size_t i = 0; i < nUnits && (p[2 * i] || p[2 * i + 1]); ++i) s += char16_t(p[2 * i] | p[2 * i + 1] << 8);
    return CString(s).ToUtf8();
}

// Little-endian like the text. The top byte is widened to uint32_t before the shift, since
// shifting a promoted int into the sign bit would be signed overflow for negative values.
int32_t IntAt(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// The server in process: Init as scripted, each request kept as text and
// answered with the server's reply for its code (1, success, unless set).
class CScriptedServer : public CCptWebConv2Ctrl {
public:
    // Starts no process. It notes the path the run asked for, which shows the provider that was
    // used, and reports the scripted outcome.
    bool Init(const CString& strProgramPath, HWND) override
    {
        programs.push_back(strProgramPath.ToUtf8());
        return bStarts;
    }
    bool bStarts = true;
    std::vector<std::string> programs;
    std::vector<std::string> requests;   // "10 path", "51 path", "5 path folder area address"
    // Keyed by request code and holding the server's own reply, not the value Send returns.
    std::map<int, int> replies;
    // Called inside Send, after the request was recorded, so a handler can look at requests.back()
    // and act while that request is still under way.
    std::function<void()> onRequest;

protected:
    // Stands in for the transfer to the server process: the record is decoded to text and the
    // reply comes from the table.
    int Send(int nCode, const void* pRecord, size_t cbRecord) override
    {
        const auto* p = static_cast<const uint8_t*>(pRecord);
        std::string s = std::to_string(nCode) + " " + TextAt(p, 260);
        // Only the address save has the longer layout: a path field of 522 bytes, a folder field
        // up to byte 1044, then area and address as two 32-bit numbers. The size is compared first
        // so that a shorter record is not read beyond its end.
        if (nCode == 5 && cbRecord == kAddressSaveRecordSize)
            s += " " + TextAt(p + 522, 260) + " " + std::to_string(IntAt(p + 1044)) + " " + std::to_string(IntAt(p + 1048));
        requests.push_back(s);
        if (onRequest) onRequest();
        const auto it = replies.find(nCode);
        const int nReply = it == replies.end() ? 1 : it->second;
        // Replies and return values are swapped for 0 and 1: the server's 1 means success and
        // becomes 0, its 0 becomes 1, and other replies pass unchanged.
        return nReply == 0 ? 1 : nReply == 1 ? 0 : nReply;
    }
};

// The wait dialog on the run's own thread.
class CSyncWait : public IRunWaitDialog, public IRunWaitProgress {
public:
    // Calls the work directly instead of on a second thread, so progress, log lines and requests
    // come in a fixed order. Cancel can therefore only be pressed from a callback that the work
    // itself triggers.
    void Run(int nTotal, std::atomic<bool>& bCancel, const std::function<void(IRunWaitProgress&)>& fnRun) override
    {
        totals.push_back(nTotal);
        m_pCancel = &bCancel;
        fnRun(*this);
        // The flag belongs to the caller and is not kept beyond the run.
        m_pCancel = nullptr;
    }
    void SetProgress(int nDone) override
    {
        progress.push_back(nDone);
        // Cancels from within the progress report, which fixes the exact file after which the flag
        // is set.
        if (nDone == nCancelAtProgress) Cancel();
    }
    void Close() override { ++closes; }
    // Valid only while Run is executing; outside it m_pCancel is null.
    void Cancel() { m_pCancel->store(true); }
    std::vector<int> totals, progress;
    int closes = 0;
    // Progress starts at 0, so -1 matches no report and means no cancelling.
    int nCancelAtProgress = -1;

private:
    std::atomic<bool>* m_pCancel = nullptr;
};

// Loads the file anew from disk and lists its text blocks as font:size, separated by spaces. What
// it returns is therefore what was really saved, not the state of an object in memory.
std::string Blocks(const std::string& strPath)
{
    CQvoConvert qvo;
    if (!qvo.Load(CString(strPath))) return "(not loaded)";
    std::string str;
    // Object numbers are non-zero; 0 ends the walk.
    for (int b = qvo.FindFirstAllObject(); b; b = qvo.FindNextAllObject()) {
        // Text blocks are read from objects of type 1; the others are passed over.
        if (qvo.GetObjectType() != 1) continue;
        for (int i = 0; i < qvo.GetTextBlockCount(); ++i)
            str += (str.empty() ? "" : " ") + qvo.GetTextBlockFontName(i).ToUtf8() + ":" +
                   std::to_string(qvo.GetTextBlockFontSize(i));
    }
    return str;
}

class FontReplaceRun : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // Index 0 serves programme mode and index 1 folder mode. The two paths differ so that the
        // recorded program path tells which one a run took.
        m_work.providers[0] = std::make_shared<DefaultCWC2Folder>(u"/programme-server");
        m_work.providers[1] = std::make_shared<DefaultCWC2Folder>(u"/folder-server");
        // The run sees the scripted server through the control's base type, while m_pServer keeps
        // access to its requests and replies. Both point to the same object.
        m_pServer = std::make_shared<CScriptedServer>();
        m_work.pCtrl = m_pServer;
    }
    std::string P(const std::string& strLocal) const { return m_strRoot + "/" + strLocal; }
    CString C(const std::string& strLocal) const { return CString(P(strLocal)); }
    void Table(std::vector<FontReplaceEntry> rows) { m_work.table = std::move(rows); }
    // Takes folders relative to the temporary root and passes no sender window, which the scripted
    // Init ignores anyway.
    int Run(const std::vector<std::string>& folders, bool bProgramMode = false)
    {
        std::vector<CString> targets;
        for (const std::string& s : folders) targets.push_back(C(s));
        return RunReplacement(m_work, targets, bProgramMode, nullptr, m_wait);
    }

    FontReplaceWork m_work;
    std::shared_ptr<CScriptedServer> m_pServer;
    CSyncWait m_wait;
    fctest::CLogCatcher m_log;
    fctest::CBoxHost m_boxes;
};

} // namespace

TEST(FontReplaceRunNames, AddressAndAreaOfTheFileName)
{
    // Letters count from 32 regardless of case, so z is 32 + 25 = 57. Half-width katakana go on
    // from 58: U+FF9D lies 44 after U+FF71 and gives 102. 9999 marks a part that cannot be used,
    // while a name without digits gives address 0.
    const struct { const char16_t* path; int address, area; } cases[] = {
        {u"D:\\Prog\\Day.T1A\\a001.qvo", 1, 32},
        {u"/prog/Day.T1A/A001.qvo", 1, 32},
        {u"/p/z999.QVO", 999, 57},
        {u"/p/\uFF71010.qvo", 10, 58},     // the first half-width katakana
        {u"/p/\uFF9D5.qvo", 5, 102},       // the last: above what the server takes
        {u"/p/1001.qvo", 1, 9999},         // a digit where the letter stands
        {u"/p/Ab.qvo", 0, 32},
        {u"/p.x/a001", 9999, 9999},        // the last dot before the last separator
        {u"a001.qvo", 9999, 9999},
        {u"/p/a99999999999999.qvo", 999999999, 32},   // held above every address
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        const AddressName r = ParseAddressName(c.path);
        EXPECT_EQ(r.nAddress, c.address);
        EXPECT_EQ(r.nArea, c.area);
    }
}

TEST_F(FontReplaceRun, RowsAppliedToTheBlocksInTurn)
{
    // Each row works on the rounded result of the row before. For A to B to C, 10 × 1.25 = 12.5
    // becomes 13 and 13 × 1.2 = 15.6 becomes 16; both ratios applied at once would give 15.
    const struct {
        const char* what;
        std::vector<FontReplaceEntry> rows;
        std::vector<Block> blocks;
        int count;
        std::string after;
    } cases[] = {
        {"size times the ratio, half away from zero", {{u"A", u"B", 1.25}}, {{"A", 10}, {"Z", 10}}, 1, "B:13 Z:10"},
        {"ratio 1 keeps the size", {{u"A", u"B", 1.0}}, {{"A", 10}}, 1, "B:10"},
        {"a half rounds up", {{u"A", u"B", 0.5}}, {{"A", 5}}, 1, "B:3"},
        {"A to B then B to C: C with both ratios", {{u"A", u"B", 1.25}, {u"B", u"C", 1.2}}, {{"A", 10}}, 2, "C:16"},
        {"size 0 changes its font only", {{u"A", u"B", 2.0}}, {{"A", 0}}, 1, "B:0"},
        {"names match with their case", {{u"a", u"B", 2.0}}, {{"A", 10}}, 0, "A:10"},
        {"a row without replacement is skipped", {{u"A", u"", 2.0}}, {{"A", 10}}, 0, "A:10"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strPath = P("rows/" + std::to_string(n++) + ".qvo");
        // A second object with font A follows the blocks of the case. The expected count stays 1
        // for a single row all the same, and reaches 2 only where two rows apply.
        const std::string before = DrawFile({c.blocks, {{"A", 20}}});
        fctest::WriteFile(strPath, before);
        QvoFileRecord file;
        file.strPath = CString(strPath);
        // ReplaceFontsInFile works on a file that is already loaded; strPath is where it saves.
        ASSERT_TRUE(file.qvo.Load(file.strPath));
        EXPECT_EQ(ReplaceFontsInFile(c.rows, file), c.count);
        // Only the head is compared, because the blocks of the second object follow in the same
        // string.
        EXPECT_EQ(Blocks(strPath).substr(0, c.after.size()), c.after);
        if (c.count == 0) {
            // Byte for byte the same as before, so a file without a match is not even rewritten
            // with equal contents.
            EXPECT_EQ(fctest::ReadFile(strPath), before);   // not written
        }
    }
    EXPECT_TRUE(m_log.Has("0 0 |  フォント置換: \"A\" -> \"B\" (Height Ratio: 125.00%)"));
    EXPECT_TRUE(m_log.Has("0 0 |1 fonts changed and saved to \""));
    EXPECT_TRUE(m_log.Has("0 0 |No font was changed, didn't save it."));
}

TEST_F(FontReplaceRun, FolderResultsCombineIntoTheRunsBox)
{
    // done: every file changed; nothing: no file uses A; partly: one
    // changed, one that does not load; empty: no draw file.
    auto Make = [this](const std::string& strFolder, const std::string& strKind) {
        // Needed for the empty kind, which writes no file and would otherwise leave no folder to
        // scan.
        fs::create_directories(P(strFolder));
        if (strKind == "done" || strKind == "partly") fctest::WriteFile(P(strFolder + "/x.qvo"), DrawFile({{{"A", 10}}}));
        if (strKind == "nothing") fctest::WriteFile(P(strFolder + "/x.qvo"), DrawFile({{{"Z", 10}}}));
        if (strKind == "partly") fctest::WriteFile(P(strFolder + "/y.qvo"), "");
    };
    const struct {
        const char* what;
        std::vector<std::string> kinds;
        int result;
        const char* caption;
    } cases[] = {
        {"2 then 1", {"done", "empty"}, 3, "警告"},
        {"2 then 3", {"done", "partly"}, 3, "警告"},
        {"1 then 3", {"nothing", "partly"}, 3, "警告"},
        {"2 then 2", {"done", "done"}, 2, "完了"},
        {"a row for an unused font", {"nothing"}, 1, "警告"},
    };
    Table({{u"A", u"B", 1.0}});
    // Runs on over all cases, so each folder is fresh and its files still carry their original
    // fonts.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> folders;
        for (const std::string& strKind : c.kinds) {
            folders.push_back("combine" + std::to_string(n++));
            Make(folders.back(), strKind);
        }
        // Boxes are counted per run. The log is left to grow, which lets the checks after the loop
        // find lines from any case.
        m_boxes.shown.clear();
        // A folder gives 2 when everything was changed, 1 when nothing was, and 3 when only part
        // was. Equal results stay, as 2 and 2 give 2, and the mixed pairs here give 3, even done
        // with empty.
        EXPECT_EQ(Run(folders), c.result);
        ASSERT_EQ(m_boxes.shown.size(), 2u);   // the question, then the result
        EXPECT_EQ(m_boxes.shown[0].strCaption, "確認");
        EXPECT_EQ(m_boxes.shown[0].nType, MB_OKCANCEL | MB_ICONWARNING);
        EXPECT_EQ(m_boxes.shown[1].strCaption, c.caption);
        EXPECT_TRUE(m_log.Has("0 1 |メッセージ表示：\"" + m_boxes.shown[1].strText + "\"")) << m_boxes.shown[1].strText;
        EXPECT_TRUE(m_log.Has("0 0 |[変換] 処理終了。"));
    }
    // These boxes are those of the last case, the unused font, so that case has to stay at the end
    // of the table. The same holds for folder n - 1 below.
    EXPECT_EQ(m_boxes.shown[1].strText.rfind("処理の結果、フォント置換はひとつも行われませんでした。", 0), 0u);
    EXPECT_TRUE(m_log.Has("0 0 |No font was changed, didn't save it."));
    EXPECT_EQ(Blocks(P("combine" + std::to_string(n - 1) + "/x.qvo")), "Z:10");
    EXPECT_TRUE(m_log.Has("0 0 |No QVO files found to process."));   // the empty folder
    EXPECT_TRUE(m_log.Has("2 0 |std::exception occurred while processing QVO file: \""));
    // Folder mode asks the folder-mode server and reads, then writes.
    EXPECT_EQ(m_pServer->programs.front(), "/folder-server\\CptWebConv2");
    // Stops here if requests are missing, since the next lines index into the vector.
    ASSERT_GE(m_pServer->requests.size(), 2u);
    // The first case's first file: code 10 is the read and 51 the write that follows it.
    EXPECT_EQ(m_pServer->requests[0], "10 " + P("combine0/x.qvo"));
    EXPECT_EQ(m_pServer->requests[1], "51 " + P("combine0/x.qvo"));
}

TEST_F(FontReplaceRun, DeclinedQuestionRunsNothing)
{
    fctest::WriteFile(P("f/x.qvo"), DrawFile({{{"A", 10}}}));
    Table({{u"A", u"B", 1.0}});
    m_boxes.answers = {IDCANCEL};
    // 0 is the result of a run that was declined, apart from the results of folders that were
    // processed.
    EXPECT_EQ(Run({"f"}), 0);
    EXPECT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_log.Has("0 1 |  --- キャンセル"));
    EXPECT_EQ(Blocks(P("f/x.qvo")), "A:10");
    // No total was recorded, so the wait dialog was not opened at all.
    EXPECT_TRUE(m_wait.totals.empty());
}

TEST_F(FontReplaceRun, ReadOnlyFileIsNotProcessedNorRefreshed)
{
    fctest::WriteFile(P("f/a.qvo"), DrawFile({{{"A", 10}}}));
    fctest::WriteFile(P("f/b.qvo"), DrawFile({{{"A", 10}}}));
    // Reading stays allowed: the file loads and its fonts are replaced in memory, and only the
    // save fails.
    fs::permissions(P("f/a.qvo"), fs::perms::owner_read | fs::perms::group_read);
    Table({{u"A", u"B", 1.0}});
    // One file saved and one not makes the folder partly done, and the failure does not keep b
    // from being processed.
    EXPECT_EQ(Run({"f"}), 3);
    EXPECT_EQ(Blocks(P("f/a.qvo")), "A:10");
    EXPECT_EQ(Blocks(P("f/b.qvo")), "B:10");
    EXPECT_TRUE(m_log.Has("2 0 |Failed to save changes to \"" + P("f/a.qvo") + "\" ("));
    // The server is asked about files that were saved; a refresh of a.qvo would work on its old
    // fonts.
    EXPECT_EQ(m_pServer->requests, (std::vector<std::string>{"10 " + P("f/b.qvo"), "51 " + P("f/b.qvo")}));
    EXPECT_EQ(m_wait.progress, (std::vector<int>{0, 1}));   // only b counted
    EXPECT_EQ(m_wait.closes, 1);
}

TEST_F(FontReplaceRun, ServerThatDoesNotStartStopsTheRunUntouched)
{
    fctest::WriteFile(P("f/a.qvo"), DrawFile({{{"A", 10}}}));
    fctest::WriteFile(P("g/a.qvo"), DrawFile({{{"A", 10}}}));
    Table({{u"A", u"B", 1.0}});
    m_pServer->bStarts = false;
    // Result 4 ends the whole run: one target folder is logged, so g is not begun. The server is
    // started before a file is saved, which is why f/a.qvo still has its old font.
    EXPECT_EQ(Run({"f", "g"}, false), 4);
    EXPECT_TRUE(m_log.Has("2 0 |CptWebConv2起動 失敗"));
    EXPECT_EQ(Blocks(P("f/a.qvo")), "A:10");
    EXPECT_EQ(m_log.Count("Target folder："), 1);
    // The wait dialog is closed on the failure path too.
    EXPECT_EQ(m_wait.closes, 1);
    EXPECT_EQ(m_boxes.shown.back().strCaption, "エラー");
    EXPECT_EQ(m_boxes.shown.back().nType, MB_OK | MB_ICONERROR);
}

TEST_F(FontReplaceRun, FolderRefreshWritesOnlyAfterTheReadAndMovesTheTimeOn)
{
    fctest::WriteFile(P("f/a.qvo"), DrawFile({{{"A", 10}}}));
    Table({{u"A", u"B", 1.0}});
    // The clock is read on both sides of the run, because the moment of the refresh in between is
    // not known.
    const auto before = fs::file_time_type::clock::now();
    EXPECT_EQ(Run({"f"}), 2);
    const auto after = fs::file_time_type::clock::now();
    const auto t = fs::last_write_time(P("f/a.qvo"));
    using std::chrono::seconds;
    EXPECT_EQ(t, std::chrono::floor<seconds>(t));
    // The new time is the current one cut to whole seconds plus one: a refresh at 12:00:05.7
    // stamps 12:00:06. The two bounds allow for a run that crosses a second.
    EXPECT_GE(t, std::chrono::floor<seconds>(before) + seconds(1));
    EXPECT_LE(t, std::chrono::floor<seconds>(after) + seconds(1));
    EXPECT_TRUE(m_log.Has("0 0 |サムネイル等の更新完了： " + P("f/a.qvo")));

    // The read refused: no write is asked for, the run stops with 4; the
    // file keeps its new fonts.
    fctest::WriteFile(P("g/a.qvo"), DrawFile({{{"A", 10}}}));
    // The requests of the first run would otherwise stand in front of the one compared below.
    m_pServer->requests.clear();
    m_pServer->replies[10] = 0;
    EXPECT_EQ(Run({"g"}), 4);
    EXPECT_EQ(m_pServer->requests, (std::vector<std::string>{"10 " + P("g/a.qvo")}));
    // The save comes before the refresh and is not undone when the server refuses.
    EXPECT_EQ(Blocks(P("g/a.qvo")), "B:10");
}

TEST_F(FontReplaceRun, CancelAroundTheLastFile)
{
    Table({{u"A", u"B", 1.0}});
    // Requests come in pairs, read and write. The first case has three files plus the one in the
    // next folder, 4 × 2 = 8. In the other two only a and b were refreshed, 2 × 2 = 4; they differ
    // in whether c was already saved.
    const struct {
        const char* what;
        int when;   // 0 during the last refresh, 1 after the last file's save, 2 after the second file
        int result;
        std::string lastFile;
        size_t requests;
    } cases[] = {
        {"pressed during the last refresh", 0, 2, "B:10", 8},
        {"seen after the last save, before its refresh", 1, 5, "B:10", 4},
        {"seen before the last file", 2, 5, "A:10", 4},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string strFolder = "cancel" + std::to_string(n++);
        for (const char* pszName : {"a.qvo", "b.qvo", "c.qvo"})
            fctest::WriteFile(P(strFolder + "/" + pszName), DrawFile({{{"A", 10}}}));
        // A later folder is run only when the first was not cancelled.
        fctest::WriteFile(P(strFolder + "-next/d.qvo"), DrawFile({{{"A", 10}}}));
        const std::string strLast = P(strFolder + "/c.qvo");
        m_pServer->requests.clear();
        // Handlers from the previous round hold references to its strLast and must not be called
        // once that round is over.
        m_pServer->onRequest = nullptr;
        m_log.onLine = nullptr;
        m_wait.nCancelAtProgress = -1;
        m_wait.progress.clear();
        // Cancels inside the write of the last file. No check follows in that folder, so it counts
        // as complete with 2, and the press does not stop the next folder either.
        if (c.when == 0)
            m_pServer->onRequest = [&] { if (m_pServer->requests.back() == "51 " + strLast) m_wait.Cancel(); };
        // The log line of the save is the hook: it appears when the file is on disk and before its
        // refresh is asked for.
        if (c.when == 1)
            m_log.onLine = [&](const std::string& s) { if (s.find("saved to \"" + strLast) != std::string::npos) m_wait.Cancel(); };
        // Progress 2 is reported after the second file, so the flag is seen before c is touched.
        if (c.when == 2) m_wait.nCancelAtProgress = 2;
        EXPECT_EQ(Run({strFolder, strFolder + "-next"}), c.result);
        EXPECT_EQ(Blocks(P(strFolder + "-next/d.qvo")), c.result == 5 ? "A:10" : "B:10");
        // Detached before the checks go on, so that a further log line cannot press Cancel outside
        // a run.
        m_log.onLine = nullptr;
        EXPECT_EQ(Blocks(strLast), c.lastFile);
        EXPECT_EQ(m_pServer->requests.size(), c.requests);
        EXPECT_EQ(m_log.Count("フォント置換処理 キャンセル（中断）"), c.result == 5 ? 1 : 0);
        // The cancel line is counted per case, unlike the log checks of the tests that let it
        // grow.
        m_log.Clear();
    }
    // Belongs to the last case, which was cancelled.
    EXPECT_EQ(m_boxes.shown.back().strText, "フォント置換処理は中断されました。");
    EXPECT_EQ(m_boxes.shown.back().strCaption, "中断");
}

TEST_F(FontReplaceRun, ProgrammeModeFilesEachAddressAndStopsAtABadName)
{
    fctest::WriteFile(P("p/Day.T1A/a001.qvo"), DrawFile({{{"A", 10}}}));
    fctest::WriteFile(P("p/Day.T1A/sub/A002.qvo"), DrawFile({{{"A", 10}}}));
    fctest::WriteFile(P("p/Day.T1A/Title.qvo"), DrawFile({{{"A", 10}}}));   // not a programme name
    Table({{u"A", u"B", 1.0}});
    EXPECT_EQ(Run({"p/Day.T1A"}, true), 2);
    const std::string strLine = P("p/Day.T1A");
    // One request of code 5 per file instead of the read and write pair. It names the line folder,
    // then area and address; A002 lies in a subfolder but is still filed under the line folder,
    // and a and A both give area 32.
    EXPECT_EQ(m_pServer->requests, (std::vector<std::string>{"5 " + strLine + "/a001.qvo " + strLine + " 32 1",
                                                             "5 " + strLine + "/sub/A002.qvo " + strLine + " 32 2"}));
    EXPECT_EQ(m_pServer->programs.back(), "/programme-server\\CptWebConv2");
    EXPECT_EQ(Blocks(P("p/Day.T1A/Title.qvo")), "A:10");

    // A digit where the area letter stands: refused, the file stays saved.
    fctest::WriteFile(P("q/Day.T1A/1001.qvo"), DrawFile({{{"A", 10}}}));
    fctest::WriteFile(P("q/Day.T1B/a003.qvo"), DrawFile({{{"A", 10}}}));
    m_pServer->requests.clear();
    // The name 1001.qvo passes the scan and is saved, but its area is 9999, so no request is sent.
    // The run ends there with 4 and Day.T1B is not reached.
    EXPECT_EQ(Run({"q/Day.T1A", "q/Day.T1B"}, true), 4);
    EXPECT_TRUE(m_pServer->requests.empty());
    EXPECT_EQ(Blocks(P("q/Day.T1A/1001.qvo")), "B:10");
    EXPECT_EQ(Blocks(P("q/Day.T1B/a003.qvo")), "A:10");
}

// ---- The run against command servers as second processes --------------

namespace {

class FontReplaceRunServer : public FontReplaceRun {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        FontReplaceRun::SetUp();
        // The process id makes the name different for test programs running at the same time, so
        // they do not meet each other's named objects.
        SaveEnv(kw::kObjectNamespaceVariable, "qvorun-" + std::to_string(::getpid()));
        // The last argument 0 keeps a platform that was already chosen in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Replaces the scripted control set by the base class, so it must come after the base
        // SetUp.
        m_work.pCtrl = std::make_shared<CCptWebConv2Ctrl>();
        m_hSender = KwCreateMessageTarget(u"QvoFontChangerTest", u"",
                                          [](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); });
    }
    void TearDown() override
    {
        // The server is ended while the sender window still exists, and before the base class
        // clears up.
        m_work.pCtrl->Terminate();
        DestroyWindow(m_hSender);
        FontReplaceRun::TearDown();
    }
    // The server program under its own name in a folder of its own.
    void InstallServer(const std::string& strProgram, int nProvider)
    {
        fs::create_directories(P("server"));
        // The run appends the name CptWebConv2 to the provider's folder, so a program with another
        // file name is only found through this link.
        fs::create_symlink(strProgram, P("server/CptWebConv2"));
        m_work.providers[nProvider] = std::make_shared<DefaultCWC2Folder>(C("server/"));
    }
    // Like Run, but with a real window as the sender for the server's messages.
    int RunWithSender(const std::vector<std::string>& folders, bool bProgramMode)
    {
        std::vector<CString> targets;
        for (const std::string& s : folders) targets.push_back(C(s));
        return RunReplacement(m_work, targets, bProgramMode, m_hSender, m_wait);
    }
    HWND m_hSender = nullptr;
};

} // namespace

#ifdef KW_FAKE_CWC2_PATH
TEST_F(FontReplaceRunServer, FolderRunAgainstTheScriptedServer)
{
    // Set before the run, because a child process takes its environment when it starts.
    SaveEnv("KW_FAKE_CWC2_RECORD", P("record.txt"));
    InstallServer(CString(KW_FAKE_CWC2_PATH).ToUtf8(), 1);
    fctest::WriteFile(P("f/a.qvo"), DrawFile({{{"A", 10}}}));
    Table({{u"A", u"B", 1.0}});
    EXPECT_EQ(RunWithSender({"f"}, false), 2);
    // Ends the server before its record is read, so that the whole file, last line included, can
    // be compared.
    EXPECT_TRUE(m_work.pCtrl->Terminate());
    EXPECT_EQ(fctest::ReadFile(P("record.txt")), "10 526\n51 526\n1 0\n");
}
#endif

#ifdef KW_CPTWEBCONV2_PATH
TEST_F(FontReplaceRunServer, RealServerRefreshesInBothModes)
{
    fs::create_directories(P("program"));
    // A port that is free at this moment keeps the server from clashing with another one. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // server starts.
    std::ofstream(P("program/CPtWebConv2.ini"), std::ios::binary) << "[ZIV]\r\nPort=" << nettest::FreePort() << "\r\n";
    SaveEnv("KW_PROGRAM_DIR", P("program/"));
    InstallServer(KW_CPTWEBCONV2_PATH, 0);
    // Both modes share one server folder, as the same program handles both.
    m_work.providers[1] = m_work.providers[0];
    Table({{u"ＭＳ ゴシック", u"ＭＳ 明朝", 1.25}});
    const std::string strRoot = P("root");   // the server's own root takes packet paths

    fctest::WriteFile(strRoot + "/tmpl/a.qvo", DrawFile({{{"ＭＳ ゴシック", 24}}}));
    EXPECT_EQ(RunWithSender({"root/tmpl"}, false), 2) << ::testing::PrintToString(m_log.Lines());
    // The size is 24 × 1.25 = 30. Sixteen bytes are the whole expected text in UTF-8: 6 + 1 + 6
    // for the font name and 3 for the size.
    EXPECT_EQ(Blocks(strRoot + "/tmpl/a.qvo").substr(0, 16), "ＭＳ 明朝:30");
    const auto t = fs::last_write_time(strRoot + "/tmpl/a.qvo");
    // A time without a fraction of a second, as the folder refresh leaves it.
    EXPECT_EQ(t, std::chrono::floor<std::chrono::seconds>(t));

    fctest::WriteFile(strRoot + "/prog/Day.T1A/a001.qvo", DrawFile({{{"ＭＳ ゴシック", 24}}}));
    EXPECT_EQ(RunWithSender({"root/prog/Day.T1A"}, true), 2) << ::testing::PrintToString(m_log.Lines());
    // Filed at its address under the line folder, with the new font.
    const std::string strFiled = kw::LocalPath(CString(strRoot + "/prog/Day.T1A/A/001/a001.qvo"));
    EXPECT_TRUE(fs::exists(strFiled));
    EXPECT_TRUE(fs::exists(kw::LocalPath(CString(strRoot + "/prog/Day.T1A/A/001/a001.dat"))));
    EXPECT_EQ(Blocks(strFiled).substr(0, 16), "ＭＳ 明朝:30");
}
#endif
