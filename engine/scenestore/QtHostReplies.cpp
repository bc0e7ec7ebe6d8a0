/*
 * Measures the host's replies and turns buffered bytes into CQtHostReply: id at byte 4, type at 8,
 * status at 12 and, in the long form, four signed values from byte 16.
 */
#include "engine/scenestore/QtHostReplies.h"

namespace kw::engine {

size_t QtHostReplyBytes(const uint8_t* p)
{
    // Only an open that succeeded has the long form; a refused one is short.
    return qthost::Get32(p + 12) == 0 && qthost::Get32(p + 8) == qthost::kOpenRead ? qthost::kOpenReplyBytes
                                                                                   : qthost::kReplyBytes;
}

bool CQtHostReplyReader::Take(CQtHostReply* pReply)
{
    size_t cb = 0;
    const uint8_t* p = m_buffer.Front(&cb);
    if (!p) return false;
    *pReply = CQtHostReply();
    pReply->dwId = qthost::Get32(p + 4);
    pReply->dwType = qthost::Get32(p + 8);
    pReply->dwStatus = qthost::Get32(p + 12);
    if (cb == qthost::kOpenReplyBytes)
        for (int i = 0; i < 4; ++i) pReply->values[i] = int32_t(qthost::Get32(p + 16 + 4 * i));
    m_buffer.Pop(cb);
    return true;
}

} // namespace kw::engine
