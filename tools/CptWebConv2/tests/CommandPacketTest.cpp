/*
 * Feeds hand-built command packets to CheckCommandPacket and compares its verdict, reply flag,
 * error text and the structure it hands on. A packet is a 12-byte header of three 32-bit fields
 * (length, channel, command) followed by the command's structure. The Packet helper fills that
 * structure with a byte pattern, and Put then overwrites single fields such as a count, so a test
 * bends only the bytes it is about. The tests go from the refusals, through the sizes of each
 * code, to the shorter forms that reach the handler widened.
 */
#include "tools/CptWebConv2/CommandPacket.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stores n lowest byte first on any host. The cast to uint32_t keeps the shift of a negative n
// well defined: -1 becomes four bytes of 0xFF. Nothing is checked here, so the caller must make
// sure that at + 4 does not pass the end of v.
void Put(std::vector<uint8_t>& v, size_t at, int32_t n)
{
    for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(uint32_t(n) >> (8 * i));
}

// Copies instead of casting the pointer, because offsets such as 530 are not aligned for an
// int32_t. It reads in host order and so agrees with Put on a little-endian machine.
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
    // The pattern repeats only after 256 bytes, so a shifted or lost byte shows: offset 529 holds
    // 3704 mod 256 = 120.
    for (size_t i = 0; i < cbStructure; ++i) v[12 + i] = uint8_t(i * 7 + 1);
    // The length leaves out its own four bytes: a 526-byte structure makes a packet of 538 bytes
    // with 534 in this field.
    Put(v, 0, int32_t(v.size()) - 4 + nLengthDelta);
    Put(v, 4, nChannel);
    Put(v, 8, nCommand);
    return v;
}

// The results tell the stages apart: 1001 for the frame, 1002 for the channel, 1003 for the code,
// 1004 for the structure's size and 0 for a packet that passes. On 1004 the reply flag follows the
// command, so codes 12 and 24 stay silent even when refused.
TEST(CommandPacket, ChecksInDispatchOrder)
{
    // Takes the packet by value, so that a changed copy can stand directly in the table. The
    // offset counts from the start of the structure, hence the 12 added for the header.
    const auto countAt = [](std::vector<uint8_t> v, size_t at, int32_t n) {
        Put(v, 12 + at, n);
        return v;
    };
    // Code 24 needs 538 + n * 522 bytes, so n = 2 gives 1582. With n = 0x7FFFFFFF the same sum
    // wraps to 16 in 32 bits. The count of -1 comes with 538 bytes, the size for n = 0, so it must
    // not pass as an empty list.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCheckedPacket out;
        CheckCommandPacket(c.packet.data(), c.packet.size(), out);
        EXPECT_EQ(out.nResult, c.result);
        EXPECT_EQ(out.bReply, c.reply);
        EXPECT_EQ(out.strError.ToUtf8(), c.error);
        EXPECT_EQ(out.structure.size(), c.structure);
        // A refused frame must not pass on header fields: the 538-byte case carries channel 1 and
        // command 12, yet both come out as 0.
        if (c.result == 1001) {
            EXPECT_EQ(out.nChannel, 0);
            EXPECT_EQ(out.nCommand, 0);
        }
    }
}

// Every code's structure sizes as the command table gives them: each
// passes with its reply flag, one byte more or less fails, and a variable
// command's count is the one sent.
TEST(CommandPacket, EveryCodeTakesItsTableSizes)
{
    // Must differ from 0, which is a valid count for the variable commands.
    constexpr int kFixed = -1;
    const struct {
        int nCommand;
        size_t cbSent;
        int nCount;         // kFixed, or n written at the command's count offset
        size_t cbHandler;   // what the handler gets (an older form widened)
        bool bReply;
    } cases[] = {
        {0, 8, kFixed, 8, true},         {2, 1578, kFixed, 1578, true},    {3, 526, kFixed, 526, true},
        {4, 1578, kFixed, 1578, true},   {5, 1578, kFixed, 1578, true},    {6, 1578, kFixed, 1578, true},
        {7, 1084, kFixed, 1084, true},   {8, 1088, kFixed, 1088, true},    {9, 534, kFixed, 534, true},
        {9, 530, kFixed, 534, true},     {10, 526, kFixed, 526, true},     {11, 0, kFixed, 0, true},
        {12, 526, kFixed, 526, false},   {13, 534, kFixed, 534, false},    {14, 534, kFixed, 534, false},
        {15, 526, kFixed, 526, false},   {16, 554, kFixed, 554, false},    {17, 530, kFixed, 530, false},
        {18, 1048, kFixed, 1048, false}, {19, 1052, kFixed, 1052, false},  {19, 1044, kFixed, 1052, false},
        {20, 616, kFixed, 616, false},   {21, 534, kFixed, 534, false},    {22, 1044, kFixed, 1044, true},
        {23, 1048, kFixed, 1048, false}, {24, 538, 0, 538, false},         {24, 538 + 2 * 522, 2, 1582, false},
        {25, 522, kFixed, 522, true},    {26, 36, 0, 36, true},            {26, 36 + 3 * 130, 3, 426, true},
        {27, 522, kFixed, 522, true},    {28, 550, kFixed, 550, false},    {29, 530, kFixed, 530, true},
        {30, 8, kFixed, 8, true},        {31, 2096, kFixed, 2096, true},   {32, 2096, kFixed, 2096, true},
        {33, 16, kFixed, 16, false},     {34, 16, kFixed, 16, false},      {35, 530, kFixed, 530, false},
        {36, 670, kFixed, 670, false},   {37, 1068, kFixed, 1068, false},  {38, 538, kFixed, 538, false},
        {39, 1056, kFixed, 1056, true},  {39, 534, 0, 534, true},          {39, 534 + 2 * 522, 2, 1578, true},
        {40, 1076, kFixed, 1076, false}, {41, 811, kFixed, 811, true},     {42, 554, kFixed, 554, false},
        {43, 674, kFixed, 674, false},   {44, 1072, kFixed, 1072, false},  {45, 678, kFixed, 678, false},
        {46, 1076, kFixed, 1076, false}, {47, 562, kFixed, 562, false},    {48, 538, kFixed, 538, false},
        {49, 682, kFixed, 682, false},   {50, 1080, kFixed, 1080, false},  {51, 526, kFixed, 526, true},
    };
    // Asked only for rows with a count, so the last branch stands for code 39 alone.
    const auto countOffset = [](int nCommand) -> size_t { return nCommand == 24 ? 534 : nCommand == 26 ? 32 : 526; };
    bool bSeen[52] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.nCommand << ", " << c.cbSent << " bytes");
        bSeen[c.nCommand] = true;
        std::vector<uint8_t> p = Packet(1, c.nCommand, c.cbSent);
        // Has to follow Packet, whose pattern would otherwise be read as the count.
        if (c.nCount != kFixed) Put(p, 12 + countOffset(c.nCommand), c.nCount);
        CCheckedPacket out;
        CheckCommandPacket(p.data(), p.size(), out);
        ASSERT_EQ(out.nResult, 0) << out.strError.ToUtf8();
        EXPECT_EQ(out.bReply, c.bReply);
        EXPECT_EQ(out.structure.size(), c.cbHandler);
        EXPECT_EQ(out.nCount, c.nCount == kFixed ? 0 : c.nCount);
        EXPECT_EQ(out.bFullForm39, c.nCommand == 39 && c.nCount == kFixed);
        for (const size_t cbWrong : {c.cbSent - 1, c.cbSent + 1}) {
            // For an empty structure cbSent - 1 wraps to the largest size_t. Without this skip
            // Packet would allocate 11 bytes and write far beyond them.
            if (c.cbSent == 0 && cbWrong > c.cbSent + 1) continue;
            std::vector<uint8_t> q = Packet(1, c.nCommand, cbWrong);
            // A packet one byte short may end inside its count field.
            if (c.nCount != kFixed && 12 + countOffset(c.nCommand) + 4 <= q.size())
                Put(q, 12 + countOffset(c.nCommand), c.nCount);
            // The same out held a passing result just before, so the call has to replace the old
            // verdict.
            CheckCommandPacket(q.data(), q.size(), out);
            EXPECT_EQ(out.nResult, 1004) << cbWrong << " bytes";
        }
    }
    // Code 1 is no command; every other code is in the table.
    for (int n = 0; n < 52; ++n) EXPECT_EQ(bSeen[n], n != 1) << "code " << n;
    std::vector<uint8_t> p = Packet(1, 1, 0);
    CCheckedPacket out;
    CheckCommandPacket(p.data(), p.size(), out);
    EXPECT_EQ(out.nResult, 1003);
    // The 1056-byte form of 39 is the fixed one even when its count field
    // says 1 (534 + 522 is also 1056).
    p = Packet(1, 39, 1056);
    Put(p, 12 + 526, 1);
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    EXPECT_TRUE(out.bFullForm39);
    EXPECT_EQ(out.nCount, 0);
}

// The short forms keep the bytes that were sent and get fixed values for the fields they lack, so
// a handler can read one layout.
TEST(CommandPacket, VariableCountsAndOlderFormsReachTheHandlerWidened)
{
    std::vector<uint8_t> p = Packet(1, 26, 36 + 2 * 130);
    Put(p, 12 + 32, 2);
    CCheckedPacket out;
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    EXPECT_EQ(out.nCount, 2);
    // For 26 and 24 the entries start right after the count, at 32 + 4 and 534 + 4. For 39 the
    // count is at 526 and the entries at 534, with four bytes in between.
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
    // The last byte that was sent: widening must keep it and start adding at 530.
    EXPECT_EQ(out.structure[529], uint8_t(529 * 7 + 1));
    EXPECT_EQ(Get(out.structure, 530), -1);

    p = Packet(4, 19, 1044);
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    ASSERT_EQ(out.structure.size(), 1052u);
    // Eight bytes are added to the 1044 sent: a 0 at 1044 and a -1 at 1048.
    EXPECT_EQ(Get(out.structure, 1044), 0);
    EXPECT_EQ(Get(out.structure, 1048), -1);

    p = Packet(4, 19, 1052);
    CheckCommandPacket(p.data(), p.size(), out);
    ASSERT_EQ(out.nResult, 0);
    // This byte lies in the field at 1048 that the short form gets as -1. If that value were also
    // written over a full form, it would read 255 instead of 183.
    EXPECT_EQ(out.structure[1050], uint8_t(1050 * 7 + 1));   // the full form as sent
}

} // namespace
