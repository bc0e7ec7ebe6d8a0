/*
 * Checks UUID creation with the default source and with an injected one that repeats or fails.
 */
#include "platform/Uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Removes the injected source even when an ASSERT leaves the test early.
struct SourceGuard {
    ~SourceGuard() { kw::SetUuidSourceForTest({}); }
};

}  // namespace

TEST(Uuid, KernelGuidsAreVersion4AndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        UUID uuid{};
        ASSERT_EQ(UuidCreate(&uuid), RPC_S_OK);
        const std::string strText = KwUuidToString(uuid);
        ASSERT_EQ(strText.size(), 36u);
        // Index 14 of the text is the version digit, index 19 the variant digit, whose top bits 10
        // allow only 8, 9, a or b.
        EXPECT_EQ(strText[14], '4');
        EXPECT_NE(std::string("89ab").find(strText[19]), std::string::npos) << strText;
        seen.insert(strText);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(Uuid, TestSourceMakesGuidsRepeatableOrFailing)
{
    SourceGuard guard;
    kw::SetUuidSourceForTest([](BYTE (&bytes)[16]) {
        for (int i = 0; i < 16; ++i) bytes[i] = static_cast<BYTE>(0x10 + i);
        return true;
    });
    UUID uuid{};
    ASSERT_EQ(UuidCreate(&uuid), RPC_S_OK);
    EXPECT_EQ(uuid.Data1, 0x10111213u);
    // Version and variant overwrite bits of the source: 0x16 becomes 0x46 and 0x18 becomes 0x98.
    EXPECT_EQ(KwUuidToString(uuid), "10111213-1415-4617-9819-1a1b1c1d1e1f");

    kw::SetUuidSourceForTest([](BYTE (&)[16]) { return false; });
    UUID untouched{0xABCD, 1, 2, {}};
    EXPECT_NE(UuidCreate(&untouched), RPC_S_OK);
    EXPECT_EQ(untouched.Data1, 0xABCDu);
}
