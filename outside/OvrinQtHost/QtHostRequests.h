#pragma once
// The movie host's reader of requests as they come down its standard
// input. Requests may arrive in any pieces; the reader asks for exactly
// the bytes that complete the message it holds, drops bytes that cannot
// start a message (no magic word), and takes a request of an unknown type
// as its 12-byte head so that it can be answered with a failure.

#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/OvrinQtHost/QtHostProtocol.h"

struct CQtHostRequest {
    uint32_t dwId = 0;
    uint32_t dwType = 0;
    std::u16string strPath;  // open requests: up to the first NUL
    uint32_t dwValue = 0;    // get frame: the frame number
    // open for writing: width, height, frame count, 60p flag, codec, and
    // the sixth value (512)
    uint32_t write[6] = {};
    // start time code: hours, minutes, seconds, frames
    uint32_t timeCode[4] = {};
};

size_t QtHostRequestBytes(const uint8_t* pHead);

class CQtHostRequestReader {
public:
    size_t Wanted() const { return m_buffer.Wanted(); }
    void Append(const uint8_t* p, size_t cb) { m_buffer.Append(p, cb); }
    // True when a whole request was taken from the front.
    bool Take(CQtHostRequest* pRequest);

private:
    qthost::CMessageBuffer<12, QtHostRequestBytes> m_buffer;
};
