/*
 * Exercises a store of fixed 1024-byte records in flat files: appending a record, reading records
 * and fields, rewriting keys, deleting, and opening a file that someone else holds. Paths under
 * D:\store lead to a local test folder, and results are mostly read back from there as raw bytes,
 * not through the class under test. A shared clock records the waits between open attempts. The
 * order-status tests build on the same fixture and start from three distinct records. Their
 * updates follow a fixed course: OpenUpdate, the changes, Save, Close, and only then a look at the
 * file.
 */
#include "editor/scenestore/UVADBAccess.h"

#include "StoreTestSupport.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/tests/FilesTestSupport.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {

class UVADBAccess : public kwtest::CStoreFilesTest {
protected:
    // The three sample values are filled in only when there is room for them; the remaining
    // strings stay empty and come out as blanks in the record.
    static std::vector<CString> Fields(int nCount)
    {
        std::vector<CString> fields(static_cast<size_t>(nCount));
        if (nCount > 2) {
            fields[0] = u"LOC\\PROG\\20250101";
            fields[1] = u"a400";
            fields[2] = u"PC01";
        }
        return fields;
    }
    kwtest::CStoreClock m_clock;
};

TEST_F(UVADBAccess, RecordLayout)
{
    // Field 0 takes bytes 0 to 511 and field 1 starts at 512. Field 4 has 15 bytes from 720, field
    // 9 the single byte 941, and field 10 starts at 942.
    CUVADBAccess db;
    std::vector<CString> fields = Fields(16);
    fields[4] = u"192.168.100.100.5";       // 17 bytes into 15
    fields[9] = u"漢";                      // a double-byte character into 1 byte
    fields[10] = u"7";
    ASSERT_TRUE(db.AppendRecord(u"D:\\store\\req.dat", fields));
    const std::string strRecord = ReadAll(Local("req.dat"));
    ASSERT_EQ(strRecord.size(), 1024u);
    EXPECT_EQ(strRecord.substr(0, 17), "LOC\\PROG\\20250101");
    // The key is 17 bytes long, so the other 495 bytes of its field must be spaces.
    EXPECT_EQ(strRecord.substr(17, 512 - 17), std::string(512 - 17, ' '));
    EXPECT_EQ(strRecord.substr(512, 5), "a400 ");
    EXPECT_EQ(strRecord.substr(720, 15), "192.168.100.100");
    // The two characters cut from the address must not run on into the next field.
    EXPECT_EQ(strRecord.substr(735, 4), "    ");
    // Half a double-byte character would be unreadable, so the field holds a space and not the
    // lead byte.
    EXPECT_EQ(strRecord.substr(941, 1), " ");
    EXPECT_EQ(strRecord.substr(942, 3), "7  ");
    EXPECT_EQ(strRecord.substr(1012, 10), std::string(10, ' '));
    EXPECT_EQ(strRecord.substr(1022), "\r\n");

    // A 17th string is replaced by the line end; fewer than 16 write nothing.
    fields.push_back(u"XY");
    fields.push_back(u"ignored");
    // 18 strings go in, and the file must equal the first record byte for byte, so neither extra
    // string leaves a trace.
    ASSERT_TRUE(db.AppendRecord(u"D:\\store\\req2.dat", fields));
    EXPECT_EQ(ReadAll(Local("req2.dat")), strRecord);
    EXPECT_FALSE(db.AppendRecord(u"D:\\store\\req3.dat", Fields(15)));
    // Refusing the short list must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(Local("req3.dat")));
}

TEST_F(UVADBAccess, AppendsAfterOldContent)
{
    // Steps of 7 run through all 256 byte values before repeating. The old content thus holds
    // zeros, line ends and control characters, and any translation of them would show.
    std::string strOld(2048, '\0');
    for (size_t i = 0; i < strOld.size(); ++i)
        strOld[i] = static_cast<char>(i * 7);
    WriteAll(Local("req.dat"), strOld);
    CUVADBAccess db;
    ASSERT_TRUE(db.AppendRecord(u"D:\\store\\req.dat", Fields(16)));
    const std::string strFile = ReadAll(Local("req.dat"));
    // 2048 old bytes and one record of 1024.
    ASSERT_EQ(strFile.size(), 3072u);
    EXPECT_EQ(strFile.substr(0, 2048), strOld);
    EXPECT_EQ(strFile.substr(3070), "\r\n");
}

// Another writer holding the file: the open is retried 50 ms apart and
// then given up; nothing is written.
TEST_F(UVADBAccess, HeldFileGivesUp)
{
    WriteAll(Local("req.dat"), "old");
    CFile held;
    ASSERT_TRUE(held.Open(u"D:\\store\\req.dat", CFile::modeReadWrite | CFile::shareExclusive));
    CUVADBAccess db;
    EXPECT_FALSE(db.AppendRecord(u"D:\\store\\req.dat", Fields(16)));
    // There is no wait after the last attempt, hence one sleep fewer than attempts.
    EXPECT_EQ(m_clock.m_nSleeps, CUVADBAccess::kOpenAttempts - 1);
    EXPECT_EQ(m_clock.m_nSlept, 50u * (CUVADBAccess::kOpenAttempts - 1));
    held.Close();
    EXPECT_EQ(ReadAll(Local("req.dat")), "old");
}

// ---------------------------------------------------------------------------
// The order system's order-status files through the programme build.

// A record as the order system writes it: each field at its offset,
// space-padded.
std::string OrderRecord(const std::vector<std::pair<int, std::string>>& fields)
{
    // Holds the offset just past each of the 19 fields, so field n starts at ends[n - 1] and field
    // 0 at 0. Field 6, for example, runs from 823 to 837, the 14 characters of a full date and
    // time.
    static const int ends[] = {512, 522, 650, 778, 808, 823, 837, 838, 852, 854,
                               884, 899, 913, 923, 987, 1001, 1006, 1022, 1024};
    std::string r(1024, ' ');
    for (const auto& [n, text] : fields) {
        const int nStart = n == 0 ? 0 : ends[n - 1];
        // As many bytes are replaced as the text has, which keeps the record at 1024. Nothing is
        // cut, so a text must fit its field or it runs into the next.
        r.replace(static_cast<size_t>(nStart), text.size(), text);
    }
    return r;
}

class OrderStatus : public UVADBAccess {
protected:
    void SetUp() override
    {
        UVADBAccess::SetUp();
        // Each record has its own key and second field (r0, r1, r2), so the tests can tell which
        // ones remain after a deletion.
        for (int i = 0; i < 3; ++i)
            m_records.push_back(OrderRecord({{0, "LOC\\P" + std::to_string(i) + "\\B"}, {1, "r" + std::to_string(i)}}));
        WriteAll(Local("order.dat"), m_records[0] + m_records[1] + m_records[2]);
    }
    static constexpr const char16_t* kPath = u"D:\\store\\order.dat";
    std::vector<std::string> m_records;
};

TEST_F(OrderStatus, RecordsAndFieldsAsShown)
{
    WriteAll(Local("order.dat"), OrderRecord({{0, "KEY"}, {6, "20240101123456"}, {7, "2"}, {8, "2024010112"},
                                              {9, "9"}, {12, "abc"}, {13, "hidden"}, {15, kw::Utf16ToCp932(u"二〇二四")},
                                              {18, "ZZ"}}) +
                                     OrderRecord({{7, "0"}, {9, "5"}}) + OrderRecord({{7, "x"}, {9, "8"}}) + "tail");
    CUVADBAccess db(CUVADBAccess::programmeBuild);
    ASSERT_TRUE(db.OpenRead(kPath));
    // The four bytes of "tail" do not make a record: 3076 bytes count as three.
    EXPECT_EQ(db.GetRecordCount(), 3u);
    EXPECT_EQ(db.GetRecord(3), u"");
    const CString strRecord = db.GetRecord(0);
    // Fields 7 and 9 hold codes that are shown as words. The 14 digits of field 6 are formatted as
    // a date, while the 10 digits in field 8 stay as they are. Field 13 is shown empty although
    // the file holds text, and 19 lies past the last field.
    const struct { UINT n; const char16_t* shown; } cases[] = {
        {0, u"KEY"}, {1, u""}, {6, u"2024/01/01 12:34:56"}, {7, u"差し戻"}, {8, u"2024010112"}, {9, u"未定義"},
        {12, u"abc"}, {13, u""}, {15, u"二〇二四"}, {18, u"ZZ"}, {19, u""},
    };
    for (const auto& c : cases) EXPECT_EQ(db.GetField(strRecord, c.n), c.shown) << c.n;
    EXPECT_EQ(db.GetField(db.GetRecord(1), 7), u"未発注");
    EXPECT_EQ(db.GetField(db.GetRecord(1), 9), u"レンダリング中");
    EXPECT_EQ(db.GetField(db.GetRecord(2), 7), u"未定義");
    EXPECT_EQ(db.GetField(db.GetRecord(2), 9), u"承認済");
    // Nothing changes through a read-only opening.
    EXPECT_FALSE(db.DeleteRecord(0));
    EXPECT_FALSE(db.SetRecordKey(0, u"x"));
    EXPECT_FALSE(db.Save());
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(db.GetRecord(0), u"");

    CUVADBAccess editor;   // the render-request build knows 17 fields
    EXPECT_EQ(editor.GetFieldCount(), 17);
    EXPECT_EQ(db.GetFieldCount(), 19);
    // 16 strings are enough for the default build, as the layout test shows, but this build
    // refuses to append at all.
    EXPECT_FALSE(db.AppendRecord(u"D:\\store\\req.dat", std::vector<CString>(16)));
}

TEST_F(OrderStatus, KeysAndDeletionsAreWrittenBack)
{
    CUVADBAccess db(CUVADBAccess::programmeBuild);
    ASSERT_TRUE(db.OpenUpdate(kPath));
    // 511 bytes and a double-byte character: the key keeps 511 and a space.
    const std::string strLong(511, 'k');
    ASSERT_TRUE(db.SetRecordKey(0, CString(strLong) + u"漢字"));
    ASSERT_TRUE(db.SetRecordKey(2, u"NEW\\KEY"));
    EXPECT_FALSE(db.SetRecordKey(3, u"x"));
    // Record 2 moves down to 1 and brings its new key along. Two records remain, so number 2 is
    // refused next.
    ASSERT_TRUE(db.DeleteRecord(1));
    EXPECT_FALSE(db.DeleteRecord(2));
    ASSERT_TRUE(db.Save());
    ASSERT_TRUE(db.Close());
    std::string strFile = ReadAll(Local("order.dat"));
    ASSERT_EQ(strFile.size(), 2048u);
    EXPECT_EQ(strFile.substr(0, 512), strLong + " ");
    // Only the 512 key bytes may change; the rest of the record must match what was there before.
    EXPECT_EQ(strFile.substr(512, 512), m_records[0].substr(512));
    EXPECT_EQ(strFile.substr(1024, 512), "NEW\\KEY" + std::string(512 - 7, ' '));
    EXPECT_EQ(strFile.substr(1536), m_records[2].substr(512));

    ASSERT_TRUE(db.OpenUpdate(kPath));
    ASSERT_TRUE(db.DeleteRecord(1));   // the last: the file only gets shorter
    ASSERT_TRUE(db.Save());
    db.Close();
    EXPECT_EQ(ReadAll(Local("order.dat")), strFile.substr(0, 1024));
}

TEST_F(OrderStatus, ManyRecordsRemovedInOnePassKeepTheOthersInOrder)
{
    WriteAll(Local("order.dat"), m_records[0] + m_records[1] + m_records[2] + "tail");
    CUVADBAccess db(CUVADBAccess::programmeBuild);
    ASSERT_TRUE(db.OpenRead(kPath));
    EXPECT_FALSE(db.DeleteRecords({0}));   // read-only
    // Opens for update on an object that still has the file open for reading, with no Close
    // between.
    ASSERT_TRUE(db.OpenUpdate(kPath));
    // A number past the last record refuses the whole list.
    EXPECT_FALSE(db.DeleteRecords({0, 3}));
    // The valid number 0 in the refused list must not have been carried out.
    EXPECT_EQ(db.GetRecordCount(), 3u);
    // Fields straight from the image read as through the record text.
    for (UINT n = 0; n < 3; ++n)
        for (UINT f : {0u, 1u, 18u, 19u}) EXPECT_EQ(db.GetRecordField(n, f), db.GetField(db.GetRecord(n), f)) << n << f;
    EXPECT_EQ(db.GetRecordField(3, 0), u"");
    // The numbers refer to the records as they stand before the call. Deleted one by one, 2 would
    // be past the end once 0 had gone.
    ASSERT_TRUE(db.DeleteRecords({0, 2}));
    EXPECT_EQ(db.GetRecordCount(), 1u);
    EXPECT_EQ(db.GetRecordField(0, 1), u"r1");
    ASSERT_TRUE(db.Save());
    db.Close();
    // The bytes after the last whole record survive the save and follow the remaining record.
    EXPECT_EQ(ReadAll(Local("order.dat")), m_records[1] + "tail");
}

// Another workstation holds the file for update: a second update opening
// is refused after ten attempts 150 ms apart, a read opening is not.
TEST_F(OrderStatus, HeldForUpdateByAPeer)
{
    kwtest::CStoreClock& clock = m_clock;
    CUVADBAccess missing(CUVADBAccess::programmeBuild);
    // A file that does not exist fails at once; the retries are for a file that is held.
    EXPECT_FALSE(missing.OpenUpdate(u"D:\\store\\none.dat"));
    EXPECT_EQ(clock.m_nSleeps, 0);

    CHeldChild peer([] {
        // The object is deliberately not deleted here: it has to outlive this function so that the
        // peer keeps holding the file until Release.
        auto* pDb = new CUVADBAccess(CUVADBAccess::programmeBuild);
        return pDb->OpenUpdate(kPath) ? 1 : 0;
    });
    ASSERT_EQ(peer.Result(), 1);
    CUVADBAccess db(CUVADBAccess::programmeBuild);
    EXPECT_FALSE(db.OpenUpdate(kPath));
    // Ten attempts have nine waits between them, 9 × 150 = 1350 ms.
    EXPECT_EQ(clock.m_nSleeps, 9);
    EXPECT_EQ(clock.m_nSlept, 1350u);
    EXPECT_TRUE(db.OpenRead(kPath));
    EXPECT_EQ(db.GetRecordCount(), 3u);
    peer.Release();
    EXPECT_TRUE(db.OpenUpdate(kPath));
}

TEST_F(OrderStatus, OversizedFileIsRefusedBeforeItIsRead)
{
    const std::string strPath = Local("order.dat");
    // Sets the length one record above the limit without writing the data, so the test stays
    // quick.
    ASSERT_EQ(::truncate(strPath.c_str(), static_cast<off_t>(CUVADBAccess::kMaxImageBytes + 1024)), 0);
    CUVADBAccess db(CUVADBAccess::programmeBuild);
    EXPECT_FALSE(db.OpenRead(kPath));
    EXPECT_FALSE(db.IsLoaded());
}

} // namespace
