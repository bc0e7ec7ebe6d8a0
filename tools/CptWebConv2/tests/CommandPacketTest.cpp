#include "tools/CptWebConv2/CommandPacket.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Put(std::vector<uint8_t>& v, size_t at, int32_t n)
{
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(uint32_t(n) >> (8 * i));
}

int32_t Get(const std::vector<uint8_t>& v, size_t at)
{
    int32_t n;
    std::memcpy(&n, v.data() + at, 4);
    return n;
}

// A packet with a structure of cbStructure bytes (each byte its offset's
// low bits), the length field as the frame gives it unless nLengthDelta.
std::vector<uint8_t> Packet(int nChannel, int nCommand, size_t cbStructure, int nLengthDelta = 0)
{
    std::vector<uint8_t> v(12 + cbStructure);
    for (size_t i = 0; i < cbStructure; ++i) v[12 + i] = uint8_t(i * 7 + 1);
    Put(v, 0, int32_t(v.size()) - 4 + nLengthDelta);
    Put(v, 4, nChannel);
    Put(v, 8, nCommand);
    return v;
}

TEST(CommandPacket, ChecksInDispatchOrder)
{
    const auto countAt = [](std::vector<uint8_t> v, size_t at, int32_t n) {
        Put(v, 12 + at, n);
        return v;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> packet;
        int result;
        bool reply;
        const char* error;
        size_t structure;
    } cases[] = {
        {"eleven bytes", std::vector<uint8_t>(11, 0), 1001, true, "無効なパケット ( size=11byte )", 0},
        {"length one larger than the bytes", Packet(1, 12, 526, 1), 1001, true, "無効なパケット ( size=538byte )", 0},
        {"channel 0", Packet(0, 12, 526), 1002, true, "無効なチャンネル ( ch=0 )", 0},
        {"channel 11", Packet(11, 12, 526), 1002, true, "無効なチャンネル ( ch=11 )", 0},
        {"code 1", Packet(1, 1, 0), 1003, true, "無効なコマンド ( cmd=1 )", 0},
        {"code 52", Packet(10, 52, 0), 1003, true, "無効なコマンド ( cmd=52 )", 0},
        {"a negative code", Packet(10, -1, 0), 1003, true, "無効なコマンド ( cmd=-1 )", 0},
        {"connect of 12 bytes", Packet(3, 0, 12), 1004, true, "無効な構造体サイズ ( cmd=0 )", 0},
        {"connect", Packet(3, 0, 8), 0, true, "", 8},
        {"release", Packet(3, 11, 0), 0, true, "", 0},
        {"release with bytes", Packet(3, 11, 4), 1004, true, "無効な構造体サイズ ( cmd=11 )", 0},
        {"visibility: no reply", Packet(2, 12, 526), 0, false, "", 526},
        {"visibility of a wrong size: no reply", Packet(2, 12, 522), 1004, false,
         "無効な構造体サイズ ( cmd=12 )", 0},
        {"an update notice", Packet(2, 41, 811), 0, true, "", 811},
        {"image sequence paths, n = 2", countAt(Packet(1, 24, 1582), 534, 2), 0, false, "", 1582},
        {"image sequence paths one byte short", countAt(Packet(1, 24, 1581), 534, 2), 1004, false,
         "無効な構造体サイズ ( cmd=24 )", 0},
        {"a count that overflows 32 bits", countAt(Packet(1, 24, 1582), 534, 0x7FFFFFFF), 1004, false,
         "無効な構造体サイズ ( cmd=24 )", 0},
        {"a negative count", countAt(Packet(1, 24, 538), 534, -1), 1004, false, "無効な構造体サイズ ( cmd=24 )", 0},
        {"too short to hold the count", Packet(1, 26, 20), 1004, true, "無効な構造体サイズ ( cmd=26 )", 0},
        {"3D settings, n = 3", countAt(Packet(1, 26, 36 + 390), 32, 3), 0, true, "", 426},
        {"HQX movie, fixed form", Packet(1, 39, 1056), 0, true, "", 1056},
        {"HQX movie, n = 1", countAt(Packet(1, 39, 534 + 522), 526, 1), 0, true, "", 1056},
        {"HQX movie, n = 0", countAt(Packet(1, 39, 534), 526, 0), 0, true, "", 534},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCheckedPacket out;
        CheckCommandPacket(c.packet.data(), c.packet.size(), out);
        EXPECT_EQ(out.nResult, c.result);
        EXPECT_EQ(out.bReply, c.reply);
        EXPECT_EQ(out.strError.ToUtf8(), c.error);
        EXPECT_EQ(out.structure.size(), c.structure);
        if (c.result == 1001) {
            EXPECT_EQ(out.nChannel, 0);
            EXPECT_EQ(out.nCommand, 0);
        }
    }
}

TEST(CommandPacket, VariableCountsAndOlderFormsReachTheHandlerWidened)
{
    std::vector<uint8_t> p = Packet(1, 26, 36 + 2 * 130);
    Put(p, 12 + 32, 2);
    CCheckedPacket out;
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    EXPECT_EQ(out.nCount, 2);
    EXPECT_EQ(VariableEntriesOffset(26), 36u);
    EXPECT_EQ(VariableEntriesOffset(24), 538u);
    EXPECT_EQ(VariableEntriesOffset(39), 534u);

    p = Packet(1, 39, 1056);
    CheckCommandPacket(p.data(), p.size(), out);
    EXPECT_TRUE(out.bFullForm39);
    EXPECT_EQ(out.nCount, 0);

    p = Packet(4, 9, 530);
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    ASSERT_EQ(out.structure.size(), 534u);
    EXPECT_EQ(out.structure[529], uint8_t(529 * 7 + 1));
    EXPECT_EQ(Get(out.structure, 530), -1);

    p = Packet(4, 19, 1044);
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    ASSERT_EQ(out.structure.size(), 1052u);
    EXPECT_EQ(Get(out.structure, 1044), 0);
    EXPECT_EQ(Get(out.structure, 1048), -1);

    p = Packet(4, 19, 1052);
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    EXPECT_EQ(out.structure[1050], uint8_t(1050 * 7 + 1));   // the full form as sent
}

} // namespace
