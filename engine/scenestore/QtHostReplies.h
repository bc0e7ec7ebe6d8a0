#pragma once
// The bridge's reader of the movie host's replies as they come up the
// reply pipe. A reply may arrive split over any number of reads and
// several may arrive in one: the reader keeps partial bytes and asks for
// exactly those that complete the reply it holds; only bytes that cannot
// start a reply (no magic word) are dropped.

#include <cstddef>
#include <cstdint>

#include "system/videowriters/QtHostProtocol.h"

namespace kw::engine {

struct CQtHostReply {
    uint32_t dwId = 0;
    uint32_t dwType = 0;
    uint32_t dwStatus = 0;
    int32_t values[4] = {}; // a successful open: width, height, frame count, frame rate
};

size_t QtHostReplyBytes(const uint8_t* pHead);

class CQtHostReplyReader {
public:
    size_t Wanted() const { return m_buffer.Wanted(); }
    void Append(const uint8_t* p, size_t cb) { m_buffer.Append(p, cb); }
    // True when a whole reply was taken from the front.
    bool Take(CQtHostReply* pReply);

private:
    qthost::CMessageBuffer<qthost::kReplyBytes, QtHostReplyBytes> m_buffer;
};

} // namespace kw::engine
