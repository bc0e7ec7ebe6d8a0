/*
 * Turns a received byte block into a checked packet or an error result, testing the frame, the
 * channel, the command code and the structure size in that order and stopping at the first that
 * fails. Channel and command are stored before they are judged, so a refusal can still be reported
 * under them. Fixed commands are measured against one size table, commands 24, 26 and 39 against
 * their own entry count. The structure is copied only once its size has passed.
 */
#include "tools/CptWebConv2/CommandPacket.h"

#include <algorithm>
#include <cstring>

#include "tools/CptWebConv2/AddressNotices.h"
#include "tools/CptWebConv2/CaptionFileCommands.h"
#include "tools/CptWebConv2/CaptionFiling.h"
#include "tools/CptWebConv2/Ex3DCommands.h"
#include "tools/CptWebConv2/ScheduleCommands.h"

namespace {

constexpr int kInvalidPacket = 1001, kInvalidChannel = 1002, kUnknownCommand = 1003, kWrongSize = 1004;
constexpr size_t kHeader = 12;

int32_t ReadInt32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteInt32(uint8_t* p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
}

// Structure bytes of the fixed-size commands 2 to 51 (0: variable, or
// handled by name below). A command whose structure is declared takes its
// size from the declaration, so the check and the handler's reads cannot
// part.
constexpr int kSaved = int(sizeof(CAPTION_SAVE_RECORD)), kHistory = int(sizeof(CAPTION_HISTORY_RECORD));
constexpr int s_sizes[52] = {
    8,    0,    kSaved, int(sizeof(SCHEDULE_INFO_RECORD)), kSaved, kSaved, kSaved,               //  0- 6
    int(sizeof(IMAGE_SAVE_RECORD)), int(sizeof(MOVIE_SAVE_RECORD)), int(sizeof(CAPTION_INFO_RECORD)), //  7- 9
    526,  0,    526,  534,  534,  526,  554,  530,  1048, 1052, // 10-19
    616,  534,  1044, 1048, 0,    522,  0,    522,  550,  530,  // 20-29
    8,    kHistory, kHistory, 16, 16, 530,  670,  1068, 538,  0, // 30-39
    1076, int(sizeof(NOTICE_SEND_RECORD)), 554, 674, 1072, 678, 1076, 562, 538, 682, // 40-49
    1080, 526,                                                  // 50-51
};

// Offsets count from the start of the structure, after the 12-byte header. Command 24 with two
// entries has 538 + 2 * 522 = 1582 bytes, a packet of 1594 whose length field reads 1590.
struct SVariable { int nCommand; size_t cbFixed; size_t nCountAt; size_t cbEntry; };
constexpr SVariable s_variable[] = {
    {24, 538, 534, 522},
    {26, sizeof(EX3D_SET_RECORD), offsetof(EX3D_SET_RECORD, count), sizeof(EX3D_SET_FRAME)},
    {39, offsetof(HQX_MOVIE_RECORD, files), offsetof(HQX_MOVIE_RECORD, total), kHqxFileEntryBytes},
};

const SVariable* FindVariable(int nCommand)
{
    for (const SVariable& v : s_variable)
        if (v.nCommand == nCommand) return &v;
    return nullptr;
}

// n from a structure long enough to hold it, then n entries within what
// came after the fixed part; counted in 64 bits, so no n overflows.
bool CheckVariable(const SVariable& v, const uint8_t* p, size_t cb, int64_t& nCount)
{
    if (cb < v.cbFixed || cb < v.nCountAt + 4) return false;
    const int64_t n = ReadInt32(p + v.nCountAt);
    if (n < 0) return false;
    // Equality, so bytes left over after the last entry fail just as missing ones do; n = 0 passes
    // only when the fixed part stands alone.
    if (uint64_t(n) * v.cbEntry != uint64_t(cb - v.cbFixed)) return false;
    nCount = n;
    return true;
}

void Fail(CCheckedPacket& out, int nResult, const char16_t* pszFormat, int nValue)
{
    out.nResult = nResult;
    out.strError.Format(pszFormat, nValue);
    out.structure.clear();
}

} // namespace

// This also sets bReply for a packet refused for its size, so a wrong-size command of this set
// comes out with bReply false.
bool IsNoReplyCommand(int nCommand)
{
    return (nCommand >= 12 && nCommand <= 21) || nCommand == 23 || nCommand == 24 || nCommand == 28 ||
           (nCommand >= 33 && nCommand <= 38) || nCommand == 40 || (nCommand >= 42 && nCommand <= 50);
}

size_t VariableEntriesOffset(int nCommand)
{
    const SVariable* v = FindVariable(nCommand);
    return v ? v->cbFixed : 0;
}

void CheckCommandPacket(const uint8_t* pPacket, size_t cbPacket, CCheckedPacket& out)
{
    out = CCheckedPacket();
    // The length field is widened to 64 bits before 4 is added, so INT32_MAX cannot overflow. A
    // command 0 packet is 12 + 8 = 20 bytes with 16 in the field.
    if (!pPacket || cbPacket < kHeader || cbPacket > size_t(INT32_MAX) ||
        int64_t(ReadInt32(pPacket)) + 4 != int64_t(cbPacket)) {
        Fail(out, kInvalidPacket, u"無効なパケット ( size=%dbyte )", int(std::min<size_t>(cbPacket, INT32_MAX)));
        return;
    }
    const int nChannel = ReadInt32(pPacket + 4);
    const int nCommand = ReadInt32(pPacket + 8);
    out.nChannel = nChannel;
    out.nCommand = nCommand;
    out.bReply = !IsNoReplyCommand(nCommand);
    if (nChannel < 1 || nChannel > CPTWEBCONV2_CHANNELS) {
        // Forced, because a no-reply command on a bad channel would otherwise be refused with
        // bReply false.
        out.bReply = true;
        Fail(out, kInvalidChannel, u"無効なチャンネル ( ch=%d )", nChannel);
        return;
    }
    const uint8_t* p = pPacket + kHeader;
    const size_t cb = cbPacket - kHeader;
    if (nCommand < 0 || nCommand == 1 || nCommand > 51) {
        Fail(out, kUnknownCommand, u"無効なコマンド ( cmd=%d )", nCommand);
        return;
    }
    size_t cbFull = cb;
    if (const SVariable* v = FindVariable(nCommand)) {
        // 1056 bytes are taken as the full form before the count is looked at, so nCount stays 0
        // there.
        const bool bFull39 = nCommand == 39 && cb == 1056;
        if (!bFull39 && !CheckVariable(*v, p, cb, out.nCount)) {
            Fail(out, kWrongSize, u"無効な構造体サイズ ( cmd=%d )", nCommand);
            return;
        }
        out.bFullForm39 = bFull39;
    } else {
        const size_t cbTable = nCommand == 11 ? 0 : size_t(s_sizes[nCommand]);
        const bool bOld9 = nCommand == 9 && cb == 530;
        const bool bOld19 = nCommand == 19 && cb == 1044;
        if (cb != cbTable && !bOld9 && !bOld19) {
            Fail(out, kWrongSize, u"無効な構造体サイズ ( cmd=%d )", nCommand);
            return;
        }
        cbFull = cbTable;
    }
    // Zero-filled to the full size first, so the part an older, shorter form did not send holds no
    // stray values.
    out.structure.assign(cbFull, 0);
    if (cb != 0) std::memcpy(out.structure.data(), p, cb);
    // The 530-byte form ends just before the integer at 530, which gets -1 instead of the zero
    // fill.
    if (nCommand == 9 && cb == 530) WriteInt32(out.structure.data() + 530, -1);
    // The 1044-byte form lacks the last two integers of the 1052-byte one; they become 0 and -1.
    if (nCommand == 19 && cb == 1044) {
        WriteInt32(out.structure.data() + 1044, 0);
        WriteInt32(out.structure.data() + 1048, -1);
    }
}
