/*
 * Sends two strings to a window in the test's own process and checks the bytes that arrive.
 * CTagTarget owns that window and keeps a copy of each WM_COPYDATA block, which TextAt then reads
 * field by field. SendTagSelect looks the window up by process id, so the target has to be created
 * before the call. The second test uses ids for which no window is found.
 */
#include "editor/app/TagSelect.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "platform/MessageTarget.h"

namespace {

// The tag-maintenance program's window: keeps what arrives under the
// block's registered number and answers as told.
struct CTagTarget {
    std::vector<BYTE> received;
    ULONG_PTR dwData = 0;
    LRESULT nAnswer = 0;
    HWND hWnd = nullptr;

    CTagTarget()
    {
        // The handler keeps a pointer to this object, so it must not be copied or moved while the
        // window exists.
        hWnd = KwCreateMessageTarget(u"KwTagMaintenanceTest", u"Tag", [this](HWND, UINT nMsg, WPARAM, LPARAM lParam) {
            if (nMsg != WM_COPYDATA) return LRESULT(1);
            const auto* pCds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            dwData = pCds->dwData;
            const auto* p = static_cast<const BYTE*>(pCds->lpData);
            // Copied at once, because the sender's block is only valid while the message is being
            // handled.
            received.assign(p, p + pCds->cbData);
            return nAnswer;
        }, KWMT_TOPLEVEL);
    }
    ~CTagTarget() { DestroyWindow(hWnd); }
};

std::u16string TextAt(const std::vector<BYTE>& block, size_t nOffset, size_t nUnits)
{
    std::u16string str;
    for (size_t i = 0; i < nUnits; ++i) {
        // Puts the low byte first: 0xBF and 0x30 give 0x30BF, which is タ.
        const char16_t ch = char16_t(block[nOffset + 2 * i] | (block[nOffset + 2 * i + 1] << 8));
        if (ch == 0) break;
        str.push_back(ch);
    }
    return str;
}

} // namespace

TEST(TagSelect, TheBlockReachesTheProgramsWindowByValue)
{
    CTagTarget target;
    ASSERT_NE(target.hWnd, nullptr);
    const DWORD dwSelf = DWORD(getpid());
    EXPECT_TRUE(IsProcessWindowPresent(dwSelf));
    EXPECT_FALSE(IsProcessWindowPresent(0));

    const std::u16string strLong(2000, u'タ');
    ASSERT_TRUE(SendTagSelect(dwSelf, strLong.c_str(), u"tag2"));
    EXPECT_EQ(target.dwData, ULONG_PTR(RegisterWindowMessage(kTagSelectMessageName)));
    // Two fields of 2048 bytes and three of 1024 make 7168.
    ASSERT_EQ(target.received.size(), 7168u);
    // A field of 1024 units keeps 1023 of the 2000 and leaves the last one for the zero.
    EXPECT_EQ(TextAt(target.received, 0, 1024), strLong.substr(0, 1023));
    EXPECT_EQ(TextAt(target.received, 2048, 1024), u"tag2");
    // Every field ends in zero and the three spare fields are zero.
    for (size_t nEnd : {2046u, 4094u, 5118u, 6142u, 7166u}) EXPECT_EQ(target.received[nEnd] | target.received[nEnd + 1], 0);
    EXPECT_TRUE(std::all_of(target.received.begin() + 4096, target.received.end(), [](BYTE b) { return b == 0; }));

    target.nAnswer = 1;
    // The block does arrive, but a nonzero answer counts as a refusal. The null second string
    // arrives as an empty field.
    EXPECT_FALSE(SendTagSelect(dwSelf, u"a", nullptr));
    EXPECT_EQ(TextAt(target.received, 2048, 1024), u"");
}

TEST(TagSelect, NoWindowNoHandOff)
{
    EXPECT_FALSE(SendTagSelect(0, u"a", u"b"));
    // A process id no running program has.
    EXPECT_FALSE(SendTagSelect(0x7FFFFFF0u, u"a", u"b"));
    EXPECT_FALSE(IsProcessWindowPresent(0x7FFFFFF0u));
}
