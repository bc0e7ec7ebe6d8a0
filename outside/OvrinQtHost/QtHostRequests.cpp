/*
 * Cuts the incoming byte stream into requests: the type word in the head fixes each message's
 * length, and Take decodes a message once the shared buffer holds all of it.
 */
#include "outside/OvrinQtHost/QtHostRequests.h"

size_t QtHostRequestBytes(const uint8_t* p)
{
    switch (qthost::Get32(p + qthost::kKindAt)) {
    case qthost::kOpenRead: return qthost::kOpenReadBytes;
    case qthost::kOpenWrite: return qthost::kOpenWriteBytes;
    case qthost::kGetFrame: return qthost::kGetFrameBytes;
    case qthost::kStartTimeCode: return qthost::kStartTimeCodeBytes;
    // Close and frame written share this length with unknown types.
    default: return qthost::kCloseBytes;
    }
}

bool CQtHostRequestReader::Take(CQtHostRequest* pRequest)
{
    size_t cb = 0;
    const uint8_t* p = m_buffer.Front(&cb);
    if (!p) return false;
    *pRequest = CQtHostRequest();
    const qthost::QtHostMessage head = qthost::GetHead(p, cb);
    pRequest->dwId = head.dwMovieId;
    pRequest->dwType = head.dwKind;
    if (pRequest->dwType == qthost::kOpenRead || pRequest->dwType == qthost::kOpenWrite) {
        // Stops after 260 units, so a path sent without a NUL cannot run into the values behind
        // it.
        for (size_t i = 0; i + 1 < qthost::kPathUnits; ++i) {
            const char16_t ch = char16_t(p[qthost::kPathAt + 2 * i] | p[qthost::kPathAt + 1 + 2 * i] << 8);
            if (ch == 0) break;
            pRequest->strPath.push_back(ch);
        }
        if (pRequest->dwType == qthost::kOpenWrite)
            for (size_t i = 0; i < 6; ++i) pRequest->write[i] = qthost::Get32(p + qthost::kOpenReadBytes + 4 * i);
    } else if (pRequest->dwType == qthost::kGetFrame) {
        pRequest->dwValue = head.dwArgument;
    } else if (pRequest->dwType == qthost::kStartTimeCode) {
        for (size_t i = 0; i < 4; ++i) pRequest->timeCode[i] = qthost::Get32(p + qthost::kArgumentAt + 4 * i);
    }
    // Front returned a pointer into the buffer, so every field must be copied out before this
    // removes the message.
    m_buffer.Pop(cb);
    return true;
}
