/*
 * Calls OnCopyData directly, with a sender, a code and a record, and checks the returned result,
 * the end flag and the journal. The fixture chains a journal, the channels that write to it and
 * the request object working on those channels. Tests plug in their own command handler or update
 * callback, so they choose the inner result and see how it is turned into an answer and a log
 * line.
 */
#include "tools/CptWebConv2/CopyDataRequests.h"

#include <gtest/gtest.h>

#include "engine/layers/LayerCtrl.h"
#include "system/base/VyrLog.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace {

class CLines : public IJournalList {
public:
    int GetCount() const override { return int(lines.size()); }
    void DeleteFirst() override { lines.erase(lines.begin()); }
    // Drops the first 24 bytes, so that tests compare only the text after them. A shorter line
    // would make substr throw.
    void Append(const CString& s) override { lines.push_back(s.ToUtf8().substr(24)); }
    std::vector<std::string> lines;
};

class CopyDataRequests : public ::testing::Test {
protected:
    void SetUp() override { m_journal.SetWindowReady(true); }
    // Draining takes the lines out of the journal, so each call returns what was added since the
    // one before.
    std::vector<std::string> Lines()
    {
        CLines l;
        m_journal.Drain(l, 1 << 30);
        return l.lines;
    }
    // The order matters: each member is built from the one above it and destroyed before it.
    CCptWebConv2Journal m_journal;
    CCptWebConv2Channels m_channels{m_journal, CCptWebConv2Settings()};
    CCptWebConv2Requests m_requests{m_channels};
};

// Any request makes its sender known, even one that fails or has an unsupported code, and code 1
// removes it. The end flag is set only when no sender is left.
TEST_F(CopyDataRequests, QuitEndsOnlyWithTheLastSender)
{
    // Starts as true to show that a request other than the last quit clears it.
    bool bEnd = true;
    const std::vector<uint8_t> record(526);
    EXPECT_EQ(m_requests.OnCopyData(1, 10, record.data(), record.size(), bEnd), 1003);   // no handler here
    EXPECT_FALSE(bEnd);
    EXPECT_EQ(m_requests.OnCopyData(2, 99, nullptr, 0, bEnd), 0);
    EXPECT_EQ(Lines().back(), "未サポートコマンド[99]");
    EXPECT_EQ(m_requests.OnCopyData(1, 1, nullptr, 0, bEnd), 1);
    EXPECT_FALSE(bEnd);
    EXPECT_EQ(m_requests.OnCopyData(1, 1, nullptr, 0, bEnd), 1);   // again: still sender 2
    EXPECT_FALSE(bEnd);
    EXPECT_EQ(m_requests.OnCopyData(2, 1, nullptr, 0, bEnd), 1);
    EXPECT_TRUE(bEnd);
    // A window never seen before counts as a sender, then goes.
    EXPECT_EQ(m_requests.OnCopyData(7, 1, nullptr, 0, bEnd), 1);
    EXPECT_TRUE(bEnd);
}

TEST_F(CopyDataRequests, SizesResultsAndTheWindowThreadsOwnEngine)
{
    int nHandlerResult = 0;
    // Each call adds a layer, so the layer counts tell afterwards which engine the handler worked
    // on.
    m_channels.RegisterHandler(10, [&](CCommandContext& c) {
        EXPECT_EQ(c.nChannel, 10);
        EXPECT_EQ(c.pMark, nullptr);
        c.engine.GetLayerCtrl()->AddLayer(u"");
        return nHandlerResult;
    });
    const int nChannel10 = m_channels.Engine(10).GetLayerCtrl()->GetLayerCount();
    const int nWindow = m_channels.Engine(CPTWEBCONV2_WINDOW_ENGINE10).GetLayerCtrl()->GetLayerCount();
    bool bEnd = false;
    const std::vector<uint8_t> record(534);
    const struct {
        uintptr_t code;
        size_t cb;
        int handler, result;
    } cases[] = {
        {10, 525, 0, 0}, {10, 527, 0, 0}, {2, 1577, 0, 0}, {100, 533, 0, 0},   // wrong sizes: 0
        {10, 526, 0, 1}, {10, 526, 1, 0}, {10, 526, 3, 3},                     // 0 -> 1, 1 -> 0, else as is
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.code << " " << k.cb << " " << k.handler);
        nHandlerResult = k.handler;
        const size_t nBefore = Lines().size();
        // The record holds 534 bytes while one case states 1577, so a wrong size has to be refused
        // before the data is read.
        EXPECT_EQ(m_requests.OnCopyData(1, k.code, record.data(), k.cb, bEnd), k.result);
        if (k.cb != 526) { EXPECT_EQ(Lines().size(), nBefore); }   // no line for a wrong size
    }
    // Channel 10's caption is not the window thread's.
    EXPECT_EQ(m_channels.Engine(10).GetLayerCtrl()->GetLayerCount(), nChannel10);
    // Three of the seven cases have the right size and reach the handler, each adding one layer.
    EXPECT_EQ(m_channels.Engine(CPTWEBCONV2_WINDOW_ENGINE10).GetLayerCtrl()->GetLayerCount(), nWindow + 3);
}

// Unlike a command handler's result, the callback's value is returned unchanged, even the unlisted
// 9, which is logged as a plain failure.
TEST_F(CopyDataRequests, RealTimeUpdateOutcomes)
{
    int nUpdate = 0;
    CString strFolder;
    m_requests.SetRealTimeUpdate([&](const CString& f, int nArea, int nAddress, int bForced) {
        strFolder = f;
        EXPECT_EQ(nArea, 2);
        EXPECT_EQ(nAddress, 7);
        EXPECT_EQ(bForced, 1);
        return nUpdate;
    });
    // Zero-filled, so the folder copied to its start is already terminated. The area, address and
    // forced flag follow at 522, 526 and 530.
    std::vector<uint8_t> record(534);
    const std::u16string folder = u"D:\\Store";
    std::memcpy(record.data(), folder.data(), folder.size() * 2);
    const int32_t ints[3] = {2, 7, 1};
    std::memcpy(record.data() + 522, ints, 12);
    // Only a real update is information; "no update" is a warning too.
    const struct {
        int update;
        const char* line;
        int level;
    } cases[] = {{0, "失敗(内部エラー)", 1}, {1, "成功", 0}, {2, "失敗", 1}, {3, "失敗(読み取り専用)", 1},
                 {4, "成功(更新なし)", 1}, {9, "失敗", 1}};
    // Static, because the hook is a lambda without captures and could not reach an ordinary local.
    static std::vector<int> s_levels;
    CVyrLog::SetHookFuncInfo(
        [](void*, SYSTEMTIME, int level, int, const char16_t* pszSource, const char16_t*, int) -> int64_t {
            // Other sources may log through the same hook; only the levels of the request's own
            // lines are compared.
            if (std::u16string_view(pszSource) == u"CopyData") s_levels.push_back(level);
            return 1;
        },
        nullptr);
    bool bEnd = false;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.update);
        nUpdate = k.update;
        s_levels.clear();
        EXPECT_EQ(m_requests.OnCopyData(1, 100, record.data(), record.size(), bEnd), k.update);
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "リアルタイム更新[folder=D:\\Store][area=2][addr=7][forced=1");
        EXPECT_EQ(lines[1], k.line);
        // The request line is information in every case; the level under test belongs to the
        // outcome line.
        EXPECT_EQ(s_levels, (std::vector<int>{0, k.level}));
    }
    // The hook is not tied to the fixture and would otherwise go on collecting levels in later
    // tests.
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    EXPECT_EQ(strFolder.ToUtf8(), "D:\\Store");
}

} // namespace
