// Command 41 and the address save notices, sent to a loopback listener
// named by a lock file in the target folder.
#include "tools/CptWebConv2/AddressNotices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <thread>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

namespace {

using filingtest::CFilingTest;

// Sends notices through command 41, through a save command and by calling the notice class
// directly, then checks results, journal and log lines, and the messages that reach a listener.
// The request record is built by hand: the target as UTF-16, low byte first, from byte 0, seven
// 32-bit numbers in bytes 522 to 549, and the CP932 text from byte 550. Bytes left unwritten stay
// zero and so end both strings. Journal() hands over the lines gathered so far, so a test calls it
// before a run to see that run's lines alone.
std::vector<uint8_t> NoticeRecord(const CString& strTarget, int nCode, const char16_t* pszBuff)
{
    std::vector<uint8_t> st(sizeof(NOTICE_SEND_RECORD));
    const std::u16string& s = strTarget.str();
    for (size_t i = 0; i < s.size(); ++i) st[2 * i] = uint8_t(s[i]), st[2 * i + 1] = uint8_t(s[i] >> 8);
    const int32_t v[7] = {nCode, 1, 2, 3, 4, 5, -6};
    std::memcpy(st.data() + 522, v, sizeof v);
    const std::string strBuff = kw::Utf16ToCp932(pszBuff);
    std::memcpy(st.data() + 550, strBuff.data(), strBuff.size());
    return st;
}

class AddressNotices : public CFilingTest {};

TEST_F(AddressNotices, WithoutAnAddressNothingIsSentAndSavesStillSucceed)
{
    filingtest::CLogAndPauses log(true);
    Journal();
    EXPECT_EQ(Run(1, 41, NoticeRecord(u"D:\\Store\\", 6020, u"x")), 1);
    const auto lines = Journal();
    EXPECT_EQ(lines.front(), "更新通知送信[ch=1][target=D:\\Store\\][mailCode=6020][mailSub1=1][mailSub2=2][sAddr1=3]"
                             "[sAddr2=4][eAddr1=5][eAddr2=-6][buff=x]");
    EXPECT_EQ(lines.back(), "失敗(ZIV/IP情報取得失敗)");
    // The save needs a caption to store, so engine 1 gets one box first. Its result must be 0 even
    // though no notice can go out.
    CCptDrawCommand& engine = Server().Engine(1);
    engine.OpenNew();
    engine.GetLayerCtrl()->GetLayer(0)->AddObject(new CCptDrawRect);
    EXPECT_EQ(Run(1, 4, SaveRecord(u"", u"D:\\Store", 0, 1, 0, u"")), 0);
    EXPECT_TRUE(log.Starting("更新通知送信[D:").empty());
    EXPECT_EQ(log.Count("Sleep("), 0);
}

TEST_F(AddressNotices, OnlyCodesTheSystemDefinesArePassedOn)
{
    filingtest::CNoticeListener listener(m_strRoot + "/D/Store/", m_settings);

    const struct { const char* what; int nCode; int nResult; } cases[] = {
        {"no code", 0, 1},
        {"a code no kind has", 6021, 1},
        {"a remote take is a kind", 4130, 0},
        {"a scene-store update", 6020, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal();
        EXPECT_EQ(Run(1, 41, NoticeRecord(u"D:\\Store\\", c.nCode, u"テキスト")), c.nResult);
        EXPECT_EQ(Journal().back(), c.nResult == 0 ? "成功" : "失敗");
    }
    // A folder outside the roots names no machines to tell.
    EXPECT_EQ(Run(1, 41, NoticeRecord(u"/etc/", 6020, u"")), 1);

    // A multiset keeps the check independent of arrival order, yet a kind that came twice would
    // still show.
    std::multiset<int> kinds;
    for (const TCPIP_MAIL& m : listener.Receive(2)) {
        kinds.insert(m.nKind);
        EXPECT_EQ(m.nParam[0], 1);
        EXPECT_EQ(m.nParam[5], -6);
        EXPECT_EQ(CString(kw::Cp932FieldToUtf16(m.szText, sizeof m.szText)).ToUtf8(), "テキスト");
    }
    EXPECT_EQ(kinds, (std::multiset<int>{4130, 6020}));
    EXPECT_FALSE(listener.MoreThan(0));
}

// Two channels announcing at once: each pair stays together at the
// receivers, because the pair and its pauses are sent under one lock.
TEST_F(AddressNotices, PairsOfDifferentChannelsNeverInterleave)
{
    m_settings.nNoticeAddress = 0x7F000001;
    m_settings.nNoticePort = 9;
    CCptWebConv2Notices notices(m_settings);
    filingtest::CLogAndPauses log(false);
    // Both threads block here until the second one arrives, so the two sends overlap as far as
    // possible and have a real chance to mix.
    std::latch start(2);
    auto send = [&](const char16_t* pszFolder) {
        start.arrive_and_wait();
        EXPECT_EQ(notices.SendAddressNotices(pszFolder, 1, 2), 0);
    };
    std::thread a(send, u"D:\\A\\"), b(send, u"D:\\B\\");
    a.join();
    b.join();
    const auto sent = log.Starting("更新通知送信[");
    ASSERT_EQ(sent.size(), 4u);
    for (size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(sent[i].substr(0, 25), sent[i + 1].substr(0, 25));
        EXPECT_NE(sent[i].find("Mail_Qvs_Update"), std::string::npos);
        EXPECT_NE(sent[i + 1].find("Mail_Qvs_Resend][0][0][1002]"), std::string::npos);
    }
    // Which folder goes first is left open; the two pairs just have to differ.
    EXPECT_NE(sent[0].substr(0, 25), sent[2].substr(0, 25));
}

} // namespace
