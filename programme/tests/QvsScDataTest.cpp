// The broadcast's event file "Event.QVS" and its playlist extension files
// in a store made by each test: blank records and the saved mark, a peer
// that holds the file, the extension lines as written and as read back,
// and saves that die at any step.

#include "programme/data/QvsScData.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/FolderSwitch.h"
#include "platform/TempFolder.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/KillAtStep.h"
#include "platform/tests/SyncRecorder.h"
#include "programme/data/QvsTextFiles.h"
#include "system/base/KwTextFile.h"
#include "system/tests/VyrTestClock.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error.
// RecordsLeftUnbuiltAreWrittenAndReadAsBuiltOnes counts on it: after a failed save there is no
// event file and the size read is 0.
std::string ReadBytes(const std::string& strLocal)
{
    std::ifstream in(strLocal, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Missing parent folders are made first, since a stream does not make them. Older content is
// dropped whole, and the temporary stream closes at the end of the statement, so a read right
// after sees all bytes.
void WriteBytes(const std::string& strLocal, const std::string& strBytes)
{
    fs::create_directories(fs::path(strLocal).parent_path());
    std::ofstream(strLocal, std::ios::binary) << strBytes;
}

// Reads four bytes as a little-endian number, the highest byte first: D1 07 00 00 gives 0x7D1,
// which is 2001, and four FF bytes give -1. The cast to unsigned char keeps bytes from 80 up from
// being sign-extended into the others. The caller must keep n + 3 inside the string.
int32_t IntAt(const std::string& s, size_t n)
{
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<unsigned char>(s[n + i]);
    return static_cast<int32_t>(u);
}

// A store of its own: "D:" is the test's folder.
class QvsScData : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // The folder has to exist before a save: Save does not make one, as the tests that save
        // into the absent folder "none" and get 0 show.
        fs::create_directories(Root() + "/D/LOC/0001/B1");
    }
    std::string Local(const std::string& strRel) const { return Root() + "/D/" + strRel; }
    std::string Event() const { return Local("LOC/0001/B1/Event.QVS"); }
    // Both counts are set before AllocItems, which sizes the buffer from them at 512 bytes a
    // record: 2 pages of 50 give 51200 bytes. A failed ASSERT here leaves only this helper, so the
    // path stays unset while the calling test goes on.
    void Make(CQvsScData& data, int nPages, int nEntries) const
    {
        data.m_nPageCount = nPages;
        data.m_nEntriesPerPage = nEntries;
        ASSERT_EQ(data.AllocItems(), 1);
        data.SetEventPath(u"D:\\LOC\\", u"0001", u"B1");
    }
};

// Adds the playlist extension file, which lies beside the event file in the same folder and is
// text in code page 932 made of "key=value" lines.
class QvsScDataEx : public QvsScData {
protected:
    std::string Ex() const { return Local("LOC/0001/B1/EventEx.Dat"); }
    void WriteEx(const std::string& strUtf8) const
    {
        // The tests give UTF-8 and the file gets code page 932, the encoding Save writes: 親
        // becomes the bytes 90 65.
        WriteBytes(Ex(), kw::Utf16ToCp932(kw::Utf8ToUtf16(strUtf8)));
    }
    int Load(CQvsScDataEx& ex) const
    {
        // The folder is set before each load because a load clears the path; a second Load without
        // it returns 0.
        ex.SetFolder(u"D:\\LOC\\0001\\B1\\");
        return ex.Load();
    }
};

} // namespace

TEST_F(QvsScData, NewBroadcastGetsBlankRecords)
{
    CQvsScData data;
    Make(data, 40, 100);
    EXPECT_EQ(data.GetEventPath(), u"D:\\LOC\\0001\\B1\\Event.QVS");
    ASSERT_EQ(data.Save(), 1);
    const std::string s = ReadBytes(Event());
    ASSERT_EQ(s.size(), 2048000u);
    // The first and the last of 40 x 100 records, so a count or a number that goes wrong towards
    // the end shows as well.
    for (const int n : {0, 3999}) {
        SCOPED_TRACE(n);
        const size_t nAt = static_cast<size_t>(n) * 512;
        // In a blank record the saved mark at 40 is 1, the number at 44 counts from 1 (record 3999
        // holds 4000), and -1 at 52 means that the record is free.
        EXPECT_EQ(IntAt(s, nAt + 40), 1);
        EXPECT_EQ(IntAt(s, nAt + 44), n + 1);
        EXPECT_EQ(IntAt(s, nAt + 52), -1);
        std::string strRest = s.substr(nAt, 512);
        // The twelve bytes checked above are set to zero in a copy, so that one comparison proves
        // the other 500 bytes of the record zero, those at 48 to 51 included.
        std::memset(&strRest[40], 0, 8);
        std::memset(&strRest[52], 0, 4);
        EXPECT_EQ(strRest, std::string(512, '\0'));
    }
    EXPECT_EQ(data.GetSavedRecords(), data.GetRecords());
}

// The saved content is the blank records from AllocItems until a save
// writes others, whenever it is read; a failed save leaves it.
TEST_F(QvsScData, SavedRecordsAreTheBlankOnesUntilASave)
{
    CQvsScData data;
    Make(data, 2, 50);
    const std::vector<BYTE> blank = data.GetRecords();
    ASSERT_EQ(blank.size(), 100u * 512);
    // This change comes before the saved records are first read and the one to byte 53 after it. A
    // saved copy made only on demand must therefore not pick up edits made in between.
    data.GetRecords()[52] = 7;
    EXPECT_EQ(data.GetSavedRecords(), blank);
    data.GetRecords()[53] = 8;
    EXPECT_EQ(data.GetSavedRecords(), blank);

    data.SetEventPath(u"D:\\LOC\\", u"0001", u"none");   // no such folder
    // No retries, so the save into the missing folder fails without waits between attempts.
    data.m_nRetryCount = 0;
    EXPECT_EQ(data.Save(), 0);
    EXPECT_EQ(data.GetSavedRecords(), blank);
    data.SetEventPath(u"D:\\LOC\\", u"0001", u"B1");
    ASSERT_EQ(data.Save(), 1);
    // Bytes 52 and 53 now hold 7 and 8 where the blank record has FF, so the saved content has to
    // differ from the blank one once a save succeeds.
    EXPECT_NE(data.GetSavedRecords(), blank);
    EXPECT_EQ(data.GetSavedRecords(), data.GetRecords());
    EXPECT_EQ(ReadBytes(Event()), std::string(data.GetRecords().begin(), data.GetRecords().end()));

    // Made again: the new blank records, not the last save's.
    data.m_nPageCount = 1;
    // One page of 50 gives 25600 bytes equal to the start of the earlier blank buffer, because the
    // record numbers begin at 1 again.
    ASSERT_EQ(data.AllocItems(), 1);
    EXPECT_EQ(data.GetSavedRecords(), std::vector<BYTE>(blank.begin(), blank.begin() + 50 * 512));
    // Zero pages is a valid size for AllocItems, which returns 1 with an empty buffer. Save
    // refuses it with 0, so the two return codes do not mean the same thing.
    data.m_nPageCount = 0;
    ASSERT_EQ(data.AllocItems(), 1);
    EXPECT_TRUE(data.GetSavedRecords().empty());
    ASSERT_EQ(data.Save(), 0);
    EXPECT_TRUE(data.GetSavedRecords().empty());
}

// A broadcast made and saved without its records being read is written
// from blank records built piece by piece; the file, the records and the
// saved records read afterwards are those of the same steps with the
// records built whole at once, also over an older, longer file and
// after a failed save.
TEST_F(QvsScData, RecordsLeftUnbuiltAreWrittenAndReadAsBuiltOnes)
{
    const struct { int pages, entries; bool bTail, bFail; } cases[] = {
        {2, 50, false, false}, {41, 100, false, false}, {41, 100, true, false}, {1, 50, true, false},
        {3, 200, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + "x" + std::to_string(c.entries) + (c.bTail ? " tail" : "") +
                     (c.bFail ? " failing" : ""));
        // The older file is 700 bytes longer than the records: for 1 x 50 it has 25600 + 700 =
        // 26300 bytes, and the last 700 must outlive the save.
        const std::string strOld = std::string(static_cast<size_t>(c.pages) * c.entries * 512 + 700, 'T');
        // Does the same steps for both runs and hands back the file, the records and the saved
        // records. The old file is removed first, so that the second run cannot pass on what the
        // first one wrote.
        const auto run = [&](bool bBuildFirst, std::string& strFile, std::vector<BYTE>& records,
                             std::vector<BYTE>& saved) {
            fs::remove(Event());
            if (c.bTail) WriteBytes(Event(), strOld);
            CQvsScData data;
            // The only difference between the two runs, made before the counts are set. Without it
            // nothing asks for the records until the save is over, which is why they are read only
            // after the file below.
            if (bBuildFirst) (void)data.GetRecords();
            Make(data, c.pages, c.entries);
            // Replaces the path that Make has just set; the failure thus comes from the save and
            // not from the allocation.
            if (c.bFail) data.SetEventPath(u"D:\\LOC\\", u"0001", u"none");
            data.m_nRetryCount = 0;
            EXPECT_EQ(data.Save(), c.bFail ? 0 : 1);
            strFile = ReadBytes(Event());
            records = data.GetRecords();
            saved = data.GetSavedRecords();
        };
        std::string strBuilt, strUnbuilt;
        std::vector<BYTE> recordsBuilt, recordsUnbuilt, savedBuilt, savedUnbuilt;
        run(true, strBuilt, recordsBuilt, savedBuilt);
        run(false, strUnbuilt, recordsUnbuilt, savedUnbuilt);
        ASSERT_EQ(recordsBuilt.size(), static_cast<size_t>(c.pages) * c.entries * 512);
        // Comparing inside EXPECT_TRUE reports a mismatch without printing the buffers, which
        // reach about 2 MB in the 41 x 100 cases.
        EXPECT_TRUE(strUnbuilt == strBuilt);
        // Three sizes are possible: 0 when the save failed, the old size when a longer file was
        // there, and otherwise exactly the size of the records.
        EXPECT_EQ(strBuilt.size(), c.bFail ? 0 : c.bTail ? strOld.size() : recordsBuilt.size());
        EXPECT_TRUE(recordsUnbuilt == recordsBuilt);
        EXPECT_TRUE(savedUnbuilt == savedBuilt);
        EXPECT_TRUE(savedBuilt == recordsBuilt);
        // Only the leading part is compared, as the file may go on with the older tail.
        if (!c.bFail) { EXPECT_TRUE(strBuilt.compare(0, recordsBuilt.size(), std::string(recordsBuilt.begin(), recordsBuilt.end())) == 0); }
    }
}

// The event file reaches the disk once and before its name does: a lone
// save by its commit, a save into a folder set being staged by the set's
// commit, before the set is switched in.
TEST_F(QvsScData, SaveFlushesTheFileOnceBeforeItReplacesTheOld)
{
    WriteBytes(Event(), "old");
    CQvsScData data;
    Make(data, 2, 50);
    {
        // The recorder lives in this block only, so the flushes of the second save below are not
        // counted with those of the first.
        CSyncRecorder recorder(Event());
        ASSERT_EQ(data.Save(), 1);
        const auto syncs = recorder.Syncs();
        ASSERT_EQ(syncs.size(), 1u);
        // Together with the count of one above, this shows that the single flush was of the
        // temporary file beside the event file. "old" as the watched content shows that the event
        // file had not been replaced at that moment.
        EXPECT_EQ(recorder.Of(".Event.QVS.kwtmp-").size(), 1u);
        EXPECT_EQ(syncs[0].strWatched, "old");
    }
    const std::string strNew = ReadBytes(Event());
    ASSERT_EQ(strNew.size(), 100u * 512);

    WriteBytes(Event(), "old");
    kw::CFolderSwitch sw;
    ASSERT_TRUE(sw.Begin(CString(Local("LOC/0001/B1"))));
    const std::string strStaging = sw.GetStaging().ToUtf8();
    // The staging path ends in a separator, and filename() of such a path would be empty, so the
    // last character is cut first. The name left is used as the last path part, which makes Save
    // write into the staging folder beside B1.
    const std::string strName = fs::path(strStaging.substr(0, strStaging.size() - 1)).filename().string();
    data.SetEventPath(u"D:\\LOC\\", u"0001", CString(strName));
    CSyncRecorder recorder(Event());
    ASSERT_EQ(data.Save(), 1);
    // Inside a staged set Save leaves the flush to the commit; had it flushed too, the file would
    // be flushed twice.
    EXPECT_TRUE(recorder.Syncs().empty());
    EXPECT_EQ(ReadBytes(strStaging + "Event.QVS"), strNew);
    ASSERT_TRUE(sw.KeepOthers([](const std::u16string&, bool) { return false; }));
    ASSERT_EQ(sw.Commit(), CFileException::none);
    const auto syncs = recorder.Of("Event.QVS");
    ASSERT_EQ(syncs.size(), 1u);
    EXPECT_EQ(syncs[0].strPath, strStaging + "Event.QVS");
    // The commit flushes the staged file while the live folder still shows the old content, so the
    // new name never stands for data that is not yet on the disk.
    EXPECT_EQ(syncs[0].strWatched, "old");
    EXPECT_EQ(ReadBytes(Event()), strNew);
}

TEST_F(QvsScData, PathAndBufferNeedTheirParts)
{
    CQvsScData data;
    // One empty part empties the whole path rather than giving a shorter one that could point to
    // another folder, and Save then returns 0.
    data.SetEventPath(u"D:\\LOC\\", u"", u"B1");
    EXPECT_EQ(data.GetEventPath(), u"");
    EXPECT_EQ(data.Save(), 0);
    // 601 pages of 200 entries are refused and leave no records, while zero pages below is
    // accepted. A caller has to look at the size of the buffer as well as at the return code.
    data.m_nPageCount = 601;
    data.m_nEntriesPerPage = 200;
    EXPECT_EQ(data.AllocItems(), 0);
    EXPECT_TRUE(data.GetRecords().empty());
    data.m_nPageCount = 0;
    EXPECT_EQ(data.AllocItems(), 1);
    EXPECT_TRUE(data.GetRecords().empty());
}

TEST_F(QvsScData, SaveMarksUsedRecordsAndKeepsAnOlderTail)
{
    // 1636 bytes of old content against 1024 bytes of records: the save writes over the first two
    // records and has to leave the 612 bytes behind them.
    WriteBytes(Event(), std::string(3 * 512 + 100, 'T'));
    CQvsScData data;
    Make(data, 1, 2);
    auto& records = data.GetRecords();
    const int32_t zero = 0, addr = 2001;
    std::memcpy(&records[40], &zero, 4);                 // record 0: used, unmarked
    std::memcpy(&records[52], &addr, 4);
    std::memcpy(&records[512 + 40], &zero, 4);           // record 1: free, unmarked
    ASSERT_EQ(data.Save(), 1);
    const std::string s = ReadBytes(Event());
    ASSERT_EQ(s.size(), 3u * 512 + 100);
    // Record 0 has address 2001 and so is used: Save sets the mark that was cleared above. Record
    // 1 still has -1 as its address, is free, and keeps its mark at 0.
    EXPECT_EQ(IntAt(s, 40), 1);
    EXPECT_EQ(IntAt(s, 512 + 40), 0);
    EXPECT_EQ(s.substr(1024), std::string(512 + 100, 'T'));
}

// A peer process holds the file denying writers: every attempt is
// refused, with the retry wait between, and the file stays as it was.
TEST_F(QvsScData, FileHeldByAPeerIsRetriedThenRefused)
{
    WriteBytes(Event(), "held");
    const CString strPath(Event());
    CHeldChild peer([&] {
        // Made with new and not deleted, so the file stays open after the lambda returns. A local
        // CFile would close in its destructor and end the hold before the test saves.
        auto* pFile = new CFile;
        return pFile->Open(strPath, CFile::modeRead | CFile::shareDenyWrite) ? 1 : 0;
    });
    // Has to be checked before the save; without a hold in place the save would simply succeed.
    ASSERT_EQ(peer.Result(), 1);
    CQvsScData data;
    Make(data, 1, 50);
    data.m_nRetryCount = 3;
    data.m_nRetryWait = 70;
    CVyrTestClock clock;
    EXPECT_EQ(data.Save(), 0);
    // Three retries of 70 ms make three sleeps and 210 ms, counted on the test clock.
    EXPECT_EQ(clock.m_nSleeps, 3);
    EXPECT_EQ(clock.m_dwSlept, 210u);
    peer.Release();
    EXPECT_EQ(ReadBytes(Event()), "held");
    // The same object saves once the peer has let go: a refused save keeps its path and its
    // records.
    EXPECT_EQ(data.Save(), 1);
}

TEST_F(QvsScData, SaveReplacesTheEventFileWhole)
{
    CQvsScData data;
    Make(data, 2, 50);
    // As long as the new records, so no older tail is kept and the new file differs from the old
    // one by content alone.
    const std::string strOld(2 * 50 * 512, 'o');
    WriteBytes(Event(), strOld);
    // Step -1 kills nowhere: the run ends normally, tells how many steps a save has and leaves the
    // new file as the model for the comparison below.
    const KILL_AT_STEP whole = RunKilledAtStep([&] { data.Save(); }, -1);
    if (!whole.bTraced) GTEST_SKIP() << "no tracing here";
    ASSERT_TRUE(whole.bFinished);
    ASSERT_GT(whole.nSteps, 2);
    const std::string strNew = ReadBytes(Event());
    ASSERT_NE(strNew, strOld);
    for (int n = 0; n < whole.nSteps; ++n) {
        SCOPED_TRACE(n);
        // The old content is put back before each kill, since a run killed late may already have
        // put the new file in place.
        WriteBytes(Event(), strOld);
        ASSERT_TRUE(RunKilledAtStep([&] { data.Save(); }, n).bKilled);
        const std::string strNow = ReadBytes(Event());
        // Either whole content is right, depending on whether the kill came before or after the
        // replacement. A mixture or a missing file fails.
        EXPECT_TRUE(strNow == strOld || strNow == strNew);
    }
}

TEST(QvsTextFiles, FieldsSplitAsTheSystemFindsThem)
{
    // Covers empty fields, doubled quotes, a quote inside an unquoted field, text after a closing
    // quote and quotes left open, where two separate parsers would most easily part ways.
    const char16_t* const lines[] = {
        u"", u"a", u"a,b,,c", u"\"x,y\",z", u"\"a\"\"b\",\"\"", u"ab\"cd\"ef,g", u"\"open,end", u"a,\"",
        u"\"\"\"\"", u"\"a\"b\"c\",d", u",", u"a,\"b\"\"", u"\"a\"b\"", u"x,\"a\"\"",
    };
    for (const char16_t* pszLine : lines) {
        SCOPED_TRACE(CString(pszLine).ToUtf8());
        const std::vector<CString> fields = qvs::SplitCsvFields(pszLine, 50);
        // Six positions are more than the fields of any line here ("a,b,,c" has four), so both
        // parsers must also agree on where a line ends.
        for (int n = 0; n < 6; ++n) {
            CString strField;
            const int nFound = CKwTextFile::GetCsvData(pszLine, n, strField);
            EXPECT_EQ(nFound, n < static_cast<int>(fields.size()) ? 1 : 0) << n;
            if (nFound && n < static_cast<int>(fields.size())) { EXPECT_EQ(fields[n], strField) << n; }
        }
    }
    // The second argument is the limit: with 2, the last two of four fields are left out.
    EXPECT_EQ(qvs::SplitCsvFields(u"1,2,3,4", 2).size(), 2u);
}

TEST(QvsTextFiles, DecimalsAreWrittenAsTheFormatterWroteThem)
{
    // The smallest int has no positive counterpart in an int, so code that negates first would
    // overflow on it. 0, 9 and 10 lie where the number of digits is decided.
    for (const int n : {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, -1000000, -10, -1, 0, 1,
                        9, 10, 599, 1000000, std::numeric_limits<int>::max()}) {
        // Both strings begin with "x," to show that the number is appended and the text before it
        // kept.
        CString strFormatted(u"x,"), strDirect(u"x,");
        strFormatted.AppendFormat(u"%d", n);
        qvs::AppendDecimal(strDirect, n);
        EXPECT_EQ(strDirect, strFormatted) << n;
    }
}

TEST_F(QvsScDataEx, LinesAreWrittenAndReadBack)
{
    CQvsScDataEx ex;
    ex.SetFolder(u"D:\\LOC\\0001\\B1\\");
    ex.m_nPageMaxFlag = 1;
    // Three pages limit every list per page: title 3, "beyond", must not reach the file, nor the
    // filler 9 in the sort table.
    ex.m_nPageMax = 3;
    ex.m_strTitle[0] = u"A";
    ex.m_strTitle[1] = u"B\"C";
    ex.m_strTitle[3] = u"beyond";
    ex.m_nSort = {2, 0, 1};
    // The assignment above leaves three elements, so the table is brought back to 600 positions.
    ex.m_nSort.resize(600, 9);
    ex.m_nUxlID[1] = 12;
    ex.m_strParentID[0] = u"P1";
    ex.m_strParentTitle[2] = u"親";
    ex.m_nTypeFlg[2] = 1;
    ex.m_arrAddress = {u"A001", u"B002", u""};
    ex.m_strSelectPattern = u"B";
    ex.m_strNextTitleFlag = u"1,\"x\"";
    ASSERT_EQ(ex.Save(), 1);
    // The lines differ in quoting: titles, addresses and parent titles are quoted with inner
    // quotes doubled, parent IDs are bare where they can be, and the next title flag is written
    // just as it was given.
    EXPECT_EQ(ReadBytes(Ex()), "SetTitle=\"A\",\"B\"\"C\",\"\"\r\n"
                               "SetSort=2,0,1\r\n"
                               "SetUxlID=0,12,0\r\n"
                               "SetAddress=\"A001\",\"B002\",\"\"\r\n"
                               "SetPageMaxFlag=1\r\n"
                               "SetPageMax=3\r\n"
                               "SetParentID=P1,,\r\n"
                               "SetParentTitle=\"\",\"\",\"\x90\x65\"\r\n"
                               "SelectPattern=\"B\"\r\n"
                               "SetTypeFlg=0,0,1\r\n"
                               "NextTitleFlag=1,\"x\"\r\n");
    CQvsScDataEx back;
    ASSERT_EQ(Load(back), 1);
    EXPECT_EQ(back.GetFilePath(), u"");
    EXPECT_EQ(back.m_strTitle[1], u"B\"C");
    EXPECT_EQ(back.m_strTitle[2], u"");
    EXPECT_EQ(back.m_strTitle[3], u"");
    EXPECT_EQ(back.m_nSort[0], 2);
    // A position that no sort field names holds its own index.
    EXPECT_EQ(back.m_nSort[3], 3);
    EXPECT_EQ(back.m_nUxlID[1], 12);
    EXPECT_EQ(back.m_arrAddress, (CStringArray{u"A001", u"B002", u""}));
    EXPECT_EQ(back.m_strParentTitle[2], u"親");
    EXPECT_EQ(back.m_strSelectPattern, u"B");
    EXPECT_EQ(back.m_nTypeFlg[2], 1);
    EXPECT_EQ(back.GetNextTitleFlag(), u"1,\"x\"");
    // The path went with the load.
    EXPECT_EQ(back.Save(), 0);

    // An address holding a quote comes back whole.
    back.SetFolder(u"D:\\LOC\\0001\\B1\\");
    back.m_arrAddress = {u"Q\"1"};
    ASSERT_EQ(back.Save(), 1);
    EXPECT_NE(ReadBytes(Ex()).find("SetAddress=\"Q\"\"1\"\r\n"), std::string::npos);
    ASSERT_EQ(Load(back), 1);
    // The file names one address only; the load adds an empty one behind it, as no empty one was
    // listed.
    EXPECT_EQ(back.m_arrAddress, (CStringArray{u"Q\"1", u""}));

    // Parent IDs stay unquoted unless a comma or a quote in one would split
    // it or join it with the next on the way back.
    back.SetFolder(u"D:\\LOC\\0001\\B1\\");
    back.m_nPageMax = 3;
    back.m_strParentID = {u"a,b", u"c\"", u"P9"};
    back.m_strParentID.resize(600);
    ASSERT_EQ(back.Save(), 1);
    // "a,b" is quoted for its comma, and c\" for its quote, which is also doubled; P9 needs
    // neither and stays bare.
    EXPECT_NE(ReadBytes(Ex()).find("SetParentID=\"a,b\",\"c\"\"\",P9\r\n"), std::string::npos);
    ASSERT_EQ(Load(back), 1);
    EXPECT_EQ(back.m_strParentID[0], u"a,b");
    EXPECT_EQ(back.m_strParentID[1], u"c\"");
    EXPECT_EQ(back.m_strParentID[2], u"P9");

    CQvsScDataEx empty;
    empty.SetFolder(u"D:\\LOC\\0001\\B1\\");
    empty.m_nPageMax = 0;
    ASSERT_EQ(empty.Save(), 1);
    // With no pages the lists end at the equals sign. The lines for UXL ids, addresses, parent
    // titles and type flags are absent altogether for this object.
    EXPECT_EQ(ReadBytes(Ex()), "SetTitle=\r\nSetSort=\r\nSetPageMaxFlag=-1\r\nSetPageMax=0\r\nSetParentID=\r\n"
                               "SelectPattern=\"A\"\r\nNextTitleFlag=\r\n");
}

TEST_F(QvsScDataEx, LoadTakesOnlyWhatEachLineAllows)
{
    using Check = std::function<void(const CQvsScDataEx&)>;
    // Each case is a file text and a check of what the load made of it. The addresses are compared
    // without case and kept in capitals. A001 goes because A001X is listed, yet A00 stays, so this
    // is not a plain prefix test.
    const struct { const char* what; std::string text; Check check; } cases[] = {
        {"addresses unique by their heads", "SetAddress=a001,A001,B002\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_arrAddress, (CStringArray{u"A001", u"B002", u""})); }},
        {"a longer address with a listed head", "SetAddress=A001X,A001,A00\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_arrAddress, (CStringArray{u"A001X", u"A00", u""})); }},
        {"a listed empty address is the only one", "SetAddress=A001,,B002\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_arrAddress, (CStringArray{u"A001", u"", u"B002"})); }},
        {"every position listed: no empty one added", [] {
             std::string s = "SetAddress=";
             // Gives X1000 to X1599, which fills all 600 positions and leaves no room for an added
             // empty address.
             for (int i = 0; i < 600; ++i) s += (i ? ",X" : "X") + std::to_string(1000 + i);
             return s + "\r\n";
         }(),
         [](const CQvsScDataEx& e) {
             ASSERT_EQ(e.m_arrAddress.size(), 600u);
             EXPECT_EQ(e.m_arrAddress.back(), u"X1599");
         }},
        {"no page count: the default", "SetPageMaxFlag=2\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_nPageMax, 40); EXPECT_EQ(e.m_nPageMaxFlag, 2); }},
        {"a negative count is no number", "SetPageMax=-5\r\nSetPageMaxFlag=x\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_nPageMax, 40); EXPECT_EQ(e.m_nPageMaxFlag, 1); }},
        {"a count beyond the tables", "SetPageMax=700\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_nPageMax, 600); }},
        {"sort numbers from digits only", "SetSort=5,,-1,7x,8\r\n",
         [](const CQvsScDataEx& e) {
             // An empty field, "-1" and "7x" are not plain digits, so positions 1, 2 and 3 keep
             // their own index; 5 and 8 are taken.
             const int expect[] = {5, 1, 2, 3, 8};
             for (int i = 0; i < 5; ++i) EXPECT_EQ(e.m_nSort[i], expect[i]) << i;
         }},
        {"UXL ids: empty is 0, other text leaves", "SetUxlID=4,,x,6\r\nSetUxlID=,,7\r\n",
         [](const CQvsScDataEx& e) {
             EXPECT_EQ(e.m_nUxlID[0], 0);
             EXPECT_EQ(e.m_nUxlID[2], 7);
             // The first line had set this position to 6. The second line stops at position 2 and
             // still clears it, unlike a second title line, which leaves the titles it does not
             // name.
             EXPECT_EQ(e.m_nUxlID[3], 0);
         }},
        {"parents set for every page", "SetParentID=a,b\r\nSetParentID=c\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_strParentID[0], u"c"); EXPECT_EQ(e.m_strParentID[1], u""); }},
        {"titles keep what no field names", "SetTitle=a,b\r\nSetTitle=c\r\n",
         [](const CQvsScDataEx& e) { EXPECT_EQ(e.m_strTitle[0], u"c"); EXPECT_EQ(e.m_strTitle[1], u"b"); }},
        {"next title unparsed, keys of any case", "nexttitleflag=a=\"b\",c\r\nSetTitle =x\r\n",
         [](const CQvsScDataEx& e) {
             EXPECT_EQ(e.GetNextTitleFlag(), u"a=\"b\",c");
             // The blank before the equals sign makes "SetTitle " another key, so the title stays
             // empty.
             EXPECT_EQ(e.m_strTitle[0], u"");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteEx(c.text);
        CQvsScDataEx ex;
        // Set before the load, which falls back on them when the file gives no usable number, as
        // with "SetPageMax=-5".
        ex.m_nDefaultPageMax = 40;
        ex.m_nDefaultPageMaxFlag = 1;
        ASSERT_EQ(Load(ex), 1);
        c.check(ex);
    }

    CVyrTestClock clock;
    fs::remove(Ex());
    CQvsScDataEx missing;
    missing.m_nDefaultPageMax = 50;
    EXPECT_EQ(Load(missing), 0);
    // The default page count is applied even though the load failed, so the object has a usable
    // count either way.
    EXPECT_EQ(missing.m_nPageMax, 50);
    EXPECT_EQ(clock.m_nSleeps, 4);
    EXPECT_EQ(missing.Load(), 0);   // no path
}

TEST_F(QvsScDataEx, SaveRefusesAnUnsortedPage)
{
    WriteEx("SetTitle=old\r\n");
    CQvsScDataEx ex;
    ex.SetFolder(u"D:\\LOC\\0001\\B1\\");
    // Position 2 is the last of three pages, so its -1 counts. The save is refused before the file
    // is touched, and the path survives for the second try.
    ex.m_nPageMax = 3;
    ex.m_nSort[2] = -1;
    EXPECT_EQ(ex.Save(), 0);
    EXPECT_EQ(ReadBytes(Ex()), "SetTitle=old\r\n");
    ex.m_nPageMax = 2;   // the -1 is beyond the pages now
    EXPECT_EQ(ex.Save(), 1);

    // The line name goes between the file name and its extension, which gives each line its own
    // file in the same folder.
    ex.SetFolderLine(u"D:\\LOC\\0001\\B1\\", u"A");
    EXPECT_EQ(ex.GetFilePath(), u"D:\\LOC\\0001\\B1\\EventEx-A.Dat");
}

TEST_F(QvsScDataEx, UpdateNextTitleFlagRewritesTheFile)
{
    WriteEx("SetTitle=t1,t2\r\nSetPageMax=2\r\nNextTitleFlag=old\r\n");
    CQvsScDataEx ex;
    ex.m_nDefaultPageMax = 40;
    // Loads the file, changes the one value and saves it all again: the titles, bare in the old
    // file, come back quoted.
    ASSERT_EQ(ex.UpdateNextTitleFlag(u"D:\\LOC\\0001\\B1\\EventEx.Dat", u"new"), 1);
    const std::string s = ReadBytes(Ex());
    EXPECT_EQ(s.rfind("SetTitle=\"t1\",\"t2\"\r\n", 0), 0u) << s;
    EXPECT_NE(s.find("SetPageMaxFlag=-1\r\n"), std::string::npos);   // no default applied
    EXPECT_NE(s.find("NextTitleFlag=new\r\n"), std::string::npos);
    CVyrTestClock clock;
    EXPECT_EQ(ex.UpdateNextTitleFlag(u"D:\\LOC\\0001\\B1\\none.Dat", u"x"), 0);
}

TEST_F(QvsScDataEx, SaveReplacesTheFileWhole)
{
    WriteEx("SetTitle=old\r\n");
    const std::string strOld = ReadBytes(Ex());
    CQvsScDataEx ex;
    ex.m_nPageMax = 600;
    // Long content for every page: 8 bytes a title in code page 932, plus quotes and comma, make a
    // title line of about 6600 bytes.
    for (int i = 0; i < 600; ++i) ex.m_strTitle[i] = u"タイトル";
    const auto save = [&] {
        // Set within the save itself, so each run starts with a path whatever the run before did
        // to it.
        ex.SetFolder(u"D:\\LOC\\0001\\B1\\");
        ex.Save();
    };
    const KILL_AT_STEP whole = RunKilledAtStep(save, -1);
    if (!whole.bTraced) GTEST_SKIP() << "no tracing here";
    ASSERT_TRUE(whole.bFinished);
    const std::string strNew = ReadBytes(Ex());
    ASSERT_NE(strNew, strOld);
    for (int n = 0; n < whole.nSteps; ++n) {
        SCOPED_TRACE(n);
        WriteEx("SetTitle=old\r\n");
        // The loop needs the step count from the whole run above; each kill starts from the old
        // file, and afterwards the file must be entirely old or entirely new.
        ASSERT_TRUE(RunKilledAtStep(save, n).bKilled);
        const std::string strNow = ReadBytes(Ex());
        EXPECT_TRUE(strNow == strOld || strNow == strNew);
    }
}
