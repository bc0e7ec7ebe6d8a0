// Replies as they come up the movie host bridge's reply pipe, fed to the
// bridges' reader in the pieces the first byte picks.

#include <cstddef>
#include <cstdint>

#include "outside/OvrinQtHost/QtHostReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0 || cb > (1u << 16)) return 0;
    const size_t cbPiece = size_t(pData[0] % 64) + 1;
    qthost::CReplyReader reader;
    qthost::CReply reply;
    for (size_t i = 1; i < cb; i += cbPiece) {
        reader.Append(pData + i, cb - i < cbPiece ? cb - i : cbPiece);
        while (reader.Take(&reply)) {
        }
        if (reader.Wanted() == 0) __builtin_trap();
    }
    return 0;
}
