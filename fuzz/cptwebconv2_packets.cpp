// Caption command packets as a client sends them: the input cut into
// frames the way the socket server delivers them (an int32 length and its
// bytes; a length past the input keeps what is there), each checked as a
// channel checks it before dispatch. A packet that passes must hold a
// structure of its command's size with the variable entries inside it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/CptWebConv2/CommandPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    size_t pos = 0;
    while (pos < cb) {
        uint32_t nLength = 0;
        const size_t nHead = std::min<size_t>(4, cb - pos);
        std::memcpy(&nLength, pData + pos, nHead);
        const size_t cbFrame = std::min<size_t>(size_t(nLength) + 4, cb - pos);
        CCheckedPacket out;
        CheckCommandPacket(pData + pos, cbFrame, out);
        if (out.nResult == 0) {
            if (out.nChannel < 1 || out.nChannel > CPTWEBCONV2_CHANNELS || !out.strError.IsEmpty()) __builtin_trap();
            const size_t at = VariableEntriesOffset(out.nCommand);
            if (at != 0 && !out.bFullForm39) {
                const size_t cbEntry = out.nCommand == 26 ? 130 : 522;
                if (out.nCount < 0 || at + size_t(out.nCount) * cbEntry != out.structure.size()) __builtin_trap();
            }
            if (out.structure.size() > cbFrame) {
                // Only the older forms of 9 and 19 are widened, by their fixed amounts.
                const size_t grown = out.structure.size() - (cbFrame - 12);
                if (!((out.nCommand == 9 && grown == 4) || (out.nCommand == 19 && grown == 8))) __builtin_trap();
            }
        } else if (out.strError.IsEmpty() || !out.structure.empty()) {
            __builtin_trap();
        }
        pos += cbFrame;
    }
    return 0;
}
