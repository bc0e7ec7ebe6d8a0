#include "editor/scenestore/UVADBAccess.h"

#include "StoreTestSupport.h"
#include "platform/File.h"

#include <filesystem>

namespace {

class UVADBAccess : public kwtest::CStoreFilesTest {
protected:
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
    CUVADBAccess db;
    std::vector<CString> fields = Fields(16);
    fields[4] = u"192.168.100.100.5";       // 17 bytes into 15
    fields[9] = u"漢";                      // a double-byte character into 1 byte
    fields[10] = u"7";
    ASSERT_TRUE(db.AppendRecord(u"D:\\store\\req.dat", fields));
    const std::string strRecord = ReadAll(Local("req.dat"));
    ASSERT_EQ(strRecord.size(), 1024u);
    EXPECT_EQ(strRecord.substr(0, 17), "LOC\\PROG\\20250101");
    EXPECT_EQ(strRecord.substr(17, 512 - 17), std::string(512 - 17, ' '));
    EXPECT_EQ(strRecord.substr(512, 5), "a400 ");
    EXPECT_EQ(strRecord.substr(720, 15), "192.168.100.100");
    EXPECT_EQ(strRecord.substr(735, 4), "    ");
    EXPECT_EQ(strRecord.substr(941, 1), " ");
    EXPECT_EQ(strRecord.substr(942, 3), "7  ");
    EXPECT_EQ(strRecord.substr(1012, 10), std::string(10, ' '));
    EXPECT_EQ(strRecord.substr(1022), "\r\n");

    // A 17th string is replaced by the line end; fewer than 16 write nothing.
    fields.push_back(u"XY");
    fields.push_back(u"ignored");
    ASSERT_TRUE(db.AppendRecord(u"D:\\store\\req2.dat", fields));
    EXPECT_EQ(ReadAll(Local("req2.dat")), strRecord);
    EXPECT_FALSE(db.AppendRecord(u"D:\\store\\req3.dat", Fields(15)));
    EXPECT_FALSE(std::filesystem::exists(Local("req3.dat")));
}

TEST_F(UVADBAccess, AppendsAfterOldContent)
{
    std::string strOld(2048, '\0');
    for (size_t i = 0; i < strOld.size(); ++i)
        strOld[i] = static_cast<char>(i * 7);
    WriteAll(Local("req.dat"), strOld);
    CUVADBAccess db;
    ASSERT_TRUE(db.AppendRecord(u"D:\\store\\req.dat", Fields(16)));
    const std::string strFile = ReadAll(Local("req.dat"));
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
    EXPECT_EQ(m_clock.m_nSleeps, CUVADBAccess::kOpenAttempts - 1);
    EXPECT_EQ(m_clock.m_nSlept, 50u * (CUVADBAccess::kOpenAttempts - 1));
    held.Close();
    EXPECT_EQ(ReadAll(Local("req.dat")), "old");
}

} // namespace
