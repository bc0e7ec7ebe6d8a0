#pragma once
// A bridge's reader of the movie host's replies as they come up the reply
// pipe. A reply may arrive split over any number of reads and several may
// arrive in one: the reader keeps partial bytes and asks for exactly those
// that complete the reply it holds; only bytes that cannot start a reply
// (no magic word) are dropped.

#include <cstddef>
#include <cstdint>

#include "outside/OvrinQtHost/QtHostProtocol.h"

namespace qthost {

struct CReply {
    uint32_t dwId = 0;
    uint32_t dwType = 0;
    uint32_t dwStatus = 0;
    int32_t values[4] = {}; // a successful open for reading: width, height, value 3, value 4
};

inline size_t ReplyBytes(const uint8_t* p)
{
    const QtHostMessage head = GetHead(p, kReplyBytes);
    return head.dwArgument == 0 && head.dwKind == kOpenRead ? kOpenReplyBytes : kReplyBytes;
}

class CReplyReader {
public:
    size_t Wanted() const { return m_buffer.Wanted(); }
    void Append(const uint8_t* p, size_t cb) { m_buffer.Append(p, cb); }
    // True when a whole reply was taken from the front.
    bool Take(CReply* pReply)
    {
        size_t cb = 0;
        const uint8_t* p = m_buffer.Front(&cb);
        if (!p) return false;
        *pReply = CReply();
        const QtHostMessage head = GetHead(p, cb);
        pReply->dwId = head.dwMovieId;
        pReply->dwType = head.dwKind;
        pReply->dwStatus = head.dwArgument;
        if (cb == kOpenReplyBytes)
            for (int i = 0; i < 4; ++i) pReply->values[i] = int32_t(Get32(p + sizeof(QtHostMessage) + 4 * i));
        m_buffer.Pop(cb);
        return true;
    }

private:
    CMessageBuffer<kReplyBytes, ReplyBytes> m_buffer;
};

} // namespace qthost
