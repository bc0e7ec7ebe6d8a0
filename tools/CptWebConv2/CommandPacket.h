#pragma once
// The caption command packet as a channel checks it before dispatch:
//   int32 length (packet size - 4), int32 channel, int32 command code,
//   then the command's structure (length - 8 bytes), little-endian.
// Outside input from the network: every size, count and offset is checked
// against the bytes received before anything is read or allocated. A
// packet that passes has a structure of one of its command's sizes, an
// older form already widened to the full one, and for the variable
// commands a count n >= 0 whose entries lie within the structure.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CString.h"

constexpr int CPTWEBCONV2_CHANNELS = 10;

struct CCheckedPacket {
    int nResult = 0;        // 0 to dispatch, else 1001 to 1004
    int nChannel = 0;       // of the result line (0 for an invalid packet)
    int nCommand = 0;
    bool bReply = true;     // false for the no-reply set
    CString strError;       // the error line's text, empty when nResult is 0
    std::vector<uint8_t> structure;   // the command's structure, widened for the old forms
    int64_t nCount = 0;     // n of commands 24, 26 and 39 (39: 0 for the 1056-byte form)
    bool bFullForm39 = false;
};

// Steps of the check in the dispatcher's order: the frame (1001), the
// channel (1002), the connect structure and the size table (1004), the
// command code (1003).
void CheckCommandPacket(const uint8_t* pPacket, size_t cbPacket, CCheckedPacket& out);

// Commands whose results are only journalled, never answered.
bool IsNoReplyCommand(int nCommand);

// Where a variable command's entries start in its structure (24: 538,
// 26: 36, 39: 534); 0 for other commands.
size_t VariableEntriesOffset(int nCommand);
