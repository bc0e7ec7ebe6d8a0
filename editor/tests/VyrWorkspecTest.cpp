#include "editor/scenestore/VyrWorkspec.h"

#include "StoreTestSupport.h"
#include "platform/CodePage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <filesystem>

namespace {

class VyrWorkspec : public kwtest::CStoreFilesTest {
protected:
    void SetUp() override
    {
        kwtest::CStoreFilesTest::SetUp();
        const char* pOld = std::getenv("XDG_CACHE_HOME");
        m_bHadCache = pOld != nullptr;
        if (pOld) m_strOldCache = pOld;
        ::setenv("XDG_CACHE_HOME", (m_strTemp + "/cache").c_str(), 1);
        // 15:30:00.123 UTC on 31 December 2024 is 00:30 on New Year's Day in Japan.
        m_clock.m_utc = SYSTEMTIME {2024, 12, 2, 31, 15, 30, 0, 123};
    }
    void TearDown() override
    {
        if (m_bHadCache) ::setenv("XDG_CACHE_HOME", m_strOldCache.c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
        kwtest::CStoreFilesTest::TearDown();
    }
    static CVyrWorkspec Order()
    {
        CVyrWorkspec order;
        order.m_strPC = u"PC01";
        order.m_strIP = u"192.168.1.10";
        order.m_strDestFolder = u"D:\\store\\orders\\";
        return order;
    }
    std::string TempFile() const { return m_strTemp + "/cache/OVRIN/CptBoard/PC01_20250101003000123.json"; }
    std::string DestFile() const { return Local("orders/PC01_20250101003000123.json"); }

    kwtest::CStoreClock m_clock;
    bool m_bHadCache = false;
    std::string m_strOldCache;
};

TEST_F(VyrWorkspec, JsonTextInOrderWithEscapes)
{
    CVyrWorkspec order = Order();
    order.m_nLocationNo = 3;
    order.m_strItemName = u"速報 \"台風\"\n2号\\";
    order.m_strWorkingType = u"新規";
    CString strText;
    order.MakeOrderJsonText(strText);
    EXPECT_EQ(strText.str(),
              u"{\"locationNo\":3,\"locationName\":\"\",\"programName\":\"\",\"broadcast\":\"\",\"addr\":\"\","
              u"\"itemNo\":0,\"itemName\":\"速報 \\\"台風\\\"\\n2号\\\\\",\"rank\":\"\",\"workingMinute\":0,"
              u"\"deadLine\":\"\",\"text\":\"\",\"uniqueID\":\"\",\"recordingFlag\":1,\"workingType\":\"新規\","
              u"\"software\":\"\",\"userID\":\"\",\"userName\":\"\",\"PC\":\"PC01\",\"IP\":\"192.168.1.10\"}");
    // A JSON parser reads the same text back, control characters included.
    order.m_strItemName = u"a\x01\tb";
    order.MakeOrderJsonText(strText);
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(strText.ToUtf8()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(doc.object().value("itemName").toString().toStdU16String(), u"a\x01\tb");
    EXPECT_EQ(doc.object().size(), 19);
}

TEST_F(VyrWorkspec, HostAddress)
{
    EXPECT_EQ(CVyrWorkspec::ResolveIPv4(u"localhost"), u"127.0.0.1");
    EXPECT_TRUE(CVyrWorkspec::ResolveIPv4(u"no-such-host.invalid").IsEmpty());
    CVyrWorkspec order;
    order.m_strIP = CVyrWorkspec::ResolveIPv4(u"no-such-host.invalid");
    CString strText;
    order.MakeOrderJsonText(strText);
    EXPECT_NE(strText.Find(u",\"IP\":\"\"}"), -1);
    EXPECT_LE(order.m_strPC.GetLength(), 63);
}

// The file arrives in the destination under its Japan-time name, in code
// page 932 without mark or line end; the temporary is gone.
TEST_F(VyrWorkspec, FileArrivesInTheDestination)
{
    std::filesystem::create_directories(Local("orders"));
    CVyrWorkspec order = Order();
    order.m_strItemName = u"台風";
    EXPECT_EQ(order.MakeOrderFileName(), u"PC01_20250101003000123.json");
    ASSERT_TRUE(order.MakeOrderJsonFile());
    CString strText;
    order.MakeOrderJsonText(strText);
    EXPECT_EQ(ReadAll(DestFile()), kw::Utf16ToCp932(strText.str()));
    EXPECT_FALSE(std::filesystem::exists(TempFile()));
    EXPECT_EQ(m_clock.m_nSleeps, 0);
}

TEST_F(VyrWorkspec, RefusalsWriteNothingOver)
{
    // No destination: false and no file anywhere.
    CVyrWorkspec order = Order();
    order.m_strDestFolder.Empty();
    EXPECT_FALSE(order.MakeOrderJsonFile());
    EXPECT_FALSE(std::filesystem::exists(TempFile()));

    // A file of the name already in the destination: three moves 100 ms
    // apart, then false; the destination's file stays, the temporary too.
    WriteAll(DestFile(), "theirs");
    order = Order();
    EXPECT_FALSE(order.MakeOrderJsonFile());
    EXPECT_EQ(ReadAll(DestFile()), "theirs");
    EXPECT_TRUE(std::filesystem::exists(TempFile()));
    EXPECT_EQ(m_clock.m_nSleeps, 2);
    EXPECT_EQ(m_clock.m_nSlept, 200u);

    // The same millisecond again: the temporary's name is taken, so each
    // of the three attempts waits, and nothing is written over.
    m_clock.m_nSleeps = 0;
    EXPECT_FALSE(order.MakeOrderJsonFile());
    EXPECT_EQ(m_clock.m_nSleeps, 3);
    EXPECT_EQ(ReadAll(DestFile()), "theirs");
}

} // namespace
