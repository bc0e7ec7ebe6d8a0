// Command 41 and the address save notices, sent to a loopback listener
// named by a lock file in the target folder.
#include "tools/CptWebConv2/AddressNotices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

namespace {

using filingtest::CFilingTest;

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

} // namespace
