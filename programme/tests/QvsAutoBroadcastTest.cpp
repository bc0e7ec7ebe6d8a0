// The automatic broadcast of a date and line of an existing programme, in
// the Japanese time zone, on a private "D:\DATA".

#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "programme/tests/QvsProgrammeStore.h"

namespace {

namespace fs = std::filesystem;
using qvstest::ReadAll;
using qvstest::SizeOf;

// Drives MakeAutoProgramBroadCast through Auto on a programme whose master asks for 30 pages. The
// time zone is process-wide state, so it is set before the base store is prepared for use and
// given back in TearDown.
class QvsAutoBroadcast : public qvstest::CProgrammeStore {
protected:
    void SetUp() override
    {
        CProgrammeStore::SetUp();
        // The C library keeps its own copy of the zone. m_tz was built with the fixture object,
        // before SetUp, so this call picks up Tokyo.
        tzset();
        // A programme of 30 pages of 100 items.
        WriteD("DATA/20240101/0012/QVS.MST", "QvsProgramTitle=\"P\"\r\nSetPageMaxFlag=1\r\nSetPageMax=30\r\n");
    }
    void TearDown() override
    {
        // Released by hand because members outlive TearDown: the tzset below must run after the
        // variable is gone, or later tests in the process would keep Tokyo time.
        m_tz.reset();
        tzset();
        CProgrammeStore::TearDown();
    }
    // The lambda returns nothing; the result comes from Run. The tests expect 0 for a broadcast
    // built, 1 for refused parameters and 2 for one already registered.
    int Auto(CQvsScSelectInit& engine, int nMode, const CString& strProgram, const CString& strDate,
             const CString& strLine)
    {
        return Run(engine, [&](auto& e) { e.MakeAutoProgramBroadCast(nMode, u"D:\\DATA\\", strProgram, strDate, strLine); });
    }
    std::unique_ptr<qvstest::CEnvVar> m_tz = std::make_unique<qvstest::CEnvVar>("TZ", "Asia/Tokyo");
};

TEST_F(QvsAutoBroadcast, DateLineAndProgrammeChecks)
{
    auto p = Make();
    // A null message means the row must succeed; a null folder then stands for the full-width name
    // converted below. All rows share one store, so each succeeding row needs a date and line of
    // its own, or mode 0 would answer 2. Midnight of 19700101 in Tokyo is 15:00 UTC the day
    // before, -32400 seconds, and that row must be refused. Where line and mode are both bad, the
    // line's message is expected.
    const struct { const char* what; int mode; const char16_t* program; const char16_t* date; const char16_t* line; const char16_t* message; const char* folder; } cases[] = {
        {"year above 3000", 0, u"20240101\\0012", u"99999999", u".T1A", u"作成日付の値が不正です", nullptr},
        {"30 February", 0, u"20240101\\0012", u"20230230", u".T1A", u"作成日付の値が不正です", nullptr},
        {"before 1960", 0, u"20240101\\0012", u"19591231", u".T1A", u"作成日付の値が不正です", nullptr},
        {"before the local calendar", 0, u"20240101\\0012", u"19700101", u".T1A", u"作成日付の値が不正です", nullptr},
        {"29 February of a leap year", 0, u"20240101\\0012", u"20240229", u".T1A", nullptr, "20240229.T1A"},
        {"a day name", 0, u"20240101\\0012", u"STATIC", u".T2B", nullptr, "STATIC.T2B"},
        {"seven digits", 0, u"20240101\\0012", u"2024010", u".T1A", nullptr, "2024010.T1A"},
        {"full-width digits", 0, u"20240101\\0012", u"２０２４０１０１", u".T1A", nullptr, nullptr},
        {"line in another case", 0, u"20240101\\0012", u"20240102", u".t1a", nullptr, "20240102.t1a"},
        {"line without its dot", 0, u"20240101\\0012", u"20240102", u"T1A", u"作成系統の値が、違います", nullptr},
        {"bad line before bad mode", 2, u"20240101\\0012", u"20240102", u".T9A", u"作成系統の値が、違います", nullptr},
        {"bad mode", 2, u"20240101\\0012", u"20240102", u".T1A", u"作成モードの値が、違います", nullptr},
        {"no date", 0, u"20240101\\0012", u"", u".T1A", u"作成日付/Staticが設定されていません", nullptr},
        {"date climbing out", 0, u"20240101\\0012", u"..\\x", u".T1A", u"作成日付の値が不正です", nullptr},
        {"date with a separator", 0, u"20240101\\0012", u"a/b", u".T1A", u"作成日付の値が不正です", nullptr},
        {"programme climbing out", 0, u"20240101\\..\\..", u"20240102", u".T1A", u"作成番組名が設定されていません", nullptr},
        {"programme from the root", 0, u"\\20240101\\0012", u"20240102", u".T1A", u"作成番組名が設定されていません", nullptr},
        {"programme on a drive", 0, u"C:\\x", u"20240102", u".T1A", u"作成番組名が設定されていません", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same engine serves every row, so a refusal must not spoil the next call: 20240229
        // succeeds right after three or more refusals.
        const int nResult = Auto(*p, c.mode, c.program, c.date, c.line);
        if (c.message) {
            EXPECT_EQ(nResult, 1);
            EXPECT_EQ(p->GetErrMsg(), u"パラメータエラー");
            EXPECT_EQ(p->GetLogErrMsg(), c.message);
            continue;
        }
        EXPECT_EQ(nResult, 0) << p->GetLogErrMsg().ToUtf8();
        const std::string strFolder = c.folder ? c.folder : kw::Utf16ToUtf8(u"２０２４０１０１.T1A");
        EXPECT_TRUE(fs::exists(LocalD("DATA/20240101/0012/" + strFolder + "/Event.QVS"))) << strFolder;
    }
    // Refused rows skip the folder check in the loop, so stray folders are looked for here.
    EXPECT_FALSE(fs::exists(LocalD("x")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/x")));
}

TEST_F(QvsAutoBroadcast, BuildsTheBroadcastOfTheProgrammesPages)
{
    auto p = Make();
    ASSERT_EQ(Auto(*p, 0, u"20240101\\0012", u"20240105", u".T3A"), 0) << p->GetLogErrMsg().ToUtf8();
    const std::string strB = LocalD("DATA/20240101/0012/20240105.T3A/");
    std::vector<std::string> areas;
    // Iteration order is unspecified, hence the sort below. ItemData holds numbered data files and
    // is not counted as an area.
    for (const auto& e : fs::directory_iterator(strB))
        if (e.is_directory() && e.path().filename() != "ItemData") areas.push_back(e.path().filename().string());
    std::sort(areas.begin(), areas.end());
    // The count fits a to z (26) followed by ｱ to ﾒ (34). In UTF-8 the ASCII letters sort before
    // the half-width kana.
    ASSERT_EQ(areas.size(), 60u);
    EXPECT_EQ(areas.front(), "a");
    EXPECT_EQ(areas.back(), kw::Utf16ToUtf8(u"ﾒ"));
    EXPECT_TRUE(fs::is_directory(strB + kw::Utf16ToUtf8(u"ｱ")));
    EXPECT_EQ(SizeOf(strB + "Event.Pro"), 600u * 100 * 2);
    EXPECT_TRUE(fs::exists(strB + "EventEx.Dat"));
    EXPECT_TRUE(fs::exists(strB + "EventEx-A.Dat"));
    // 12 bytes for each of the 30 pages plus 32 fixed bytes, 392 in all.
    EXPECT_EQ(SizeOf(strB + "EventEx2.dat2"), 30u * 12 + 32);
    // Numbering starts at 000, so 30 pages end at 029.
    EXPECT_TRUE(fs::exists(strB + "ItemData/ItemData_029.dat"));
    EXPECT_FALSE(fs::exists(strB + "ItemData/ItemData_030.dat"));
    // The factor is 40 here, not the master's 30, giving 2,048,000 bytes.
    EXPECT_EQ(SizeOf(strB + "Event.QVS"), 40u * 100 * 512);
    EXPECT_EQ(Notices(), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/PROGRAM.MST")));
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeAutoProgramBroadCastTh 放送作成 - 終了(処理完了)", 0));

    // Mode 0 leaves a broadcast with its playlist as it is.
    WriteD("DATA/20240101/0012/20240105.T3A/Event.QVS", "old");
    // The playlist's presence alone decides: three bytes of text are enough to count as
    // registered.
    EXPECT_EQ(Auto(*p, 0, u"20240101\\0012", u"20240105", u".T3A"), 2);
    EXPECT_EQ(p->GetErrMsg(), u"既に登録済み");
    EXPECT_EQ(ReadAll(strB + "Event.QVS"), "old");
    // Without its playlist the broadcast is built in place, the rest kept.
    fs::remove(strB + "Event.QVS");
    // Placed in an area folder before the rebuild, to show that existing item files survive it.
    WriteD("DATA/20240101/0012/20240105.T3A/a/A001.dat", "item");
    EXPECT_EQ(Auto(*p, 0, u"20240101\\0012", u"20240105", u".T3A"), 0);
    EXPECT_EQ(SizeOf(strB + "Event.QVS"), 40u * 100 * 512);
    EXPECT_EQ(ReadAll(strB + "a/A001.dat"), "item");
}

TEST_F(QvsAutoBroadcast, ProgrammeWithoutMasterTakesTheConfiguredPages)
{
    SetSettings("[CommonSet]\r\nOldDivMax=60\r\nOldScPageMaxFlag=0\r\n");
    // Only the bare folder is made, with no QVS.MST, so the page count has to come from OldDivMax.
    fs::create_directories(LocalD("DATA/99999999/0003"));
    auto p = Make();
    ASSERT_EQ(Auto(*p, 1, u"99999999\\0003", u"STATIC", u".T1B"), 0) << p->GetLogErrMsg().ToUtf8();
    const std::string strB = LocalD("DATA/99999999/0003/STATIC.T1B/");
    // 60 pages of 50 items at 2 bytes make 6,000; with the page flag at 1 the other test expects
    // 100 items.
    EXPECT_EQ(SizeOf(strB + "Event.Pro"), 60u * 50 * 2);
    EXPECT_EQ(SizeOf(strB + "EventEx2.dat2"), 60u * 12 + 32);
    EXPECT_EQ(SizeOf(strB + "Event.QVS"), 60u * 50 * 512);
    // The configured count must also be written into the broadcast's own settings text.
    EXPECT_NE(ReadAll(strB + "EventEx-A.Dat").find("SetPageMax=60"), std::string::npos);
}

} // namespace
