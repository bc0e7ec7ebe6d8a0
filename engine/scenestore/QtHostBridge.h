#pragma once
// The drawing engine's bridge to the movie host: a child program that
// opens movies the system does not decode itself and hands their frames
// over through a named section per movie. Several libraries of a process
// carry a bridge of their own; this one lives in the engine's namespace
// so that the builds never bind to each other's symbols.
//
// The host is started only from the program folder and sees only its two
// pipe ends. A request waits for its reply at most the reply time-out;
// after that the host is ended as if its pipe had broken, so every
// waiting request fails and a hung host cannot freeze its callers.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/scenestore/QtHostReplies.h"
#include "platform/CString.h"
#include "platform/SharedMemory.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

namespace kw::engine {

// Starts the host unless it runs (then counts one more start). TRUE when
// it runs afterwards.
BOOL StartQtHost();
// Gives back one start; the last one ends the host: its input is closed,
// it gets 5 s to end, then it is ended.
void StopQtHost();
// The running host's process id; 0 when none runs.
DWORD GetQtHostProcessId();
// How long a request waits for its reply, in milliseconds (30 000 unless set).
void SetQtHostReplyTimeout(DWORD dwMilliseconds);

class CQtHostClient {
public:
    CQtHostClient();
    // Sends nothing; callers close first.
    ~CQtHostClient();
    CQtHostClient(const CQtHostClient&) = delete;
    CQtHostClient& operator=(const CQtHostClient&) = delete;

    // Each answers 0 (null) at once when the host is not running.
    int Open(const CString& strPath);
    // The client's frame buffer holding frame nFrame, or null.
    CKWFrameBuffer* GetFrame(int nFrame);
    int Close();

    DWORD GetId() const { return m_dwId; }
    int IsOpen() const { return m_nOpen; }
    LONG GetWidth() const { return m_nWidth; }
    LONG GetHeight() const { return m_nHeight; }
    LONG GetFrameCount() const { return m_nFrames; }
    LONG GetFourth() const { return m_nFourth; }

private:
    friend void HandleQtHostReply(const CQtHostReply& reply, DWORD dwHostPid);
    friend void FailQtHostClients();
    int Request(const uint8_t* pMessage, DWORD cb);
    void SetReplyEvent();
    void Unmap();

    std::mutex m_lock; // held for one request and its reply
    DWORD m_dwId = 0;
    int m_nOpen = 0;
    LONG m_nWidth = 0, m_nHeight = 0, m_nFrames = 0, m_nFourth = 0;
    CKwSharedMemory m_Mapping;
    const BYTE* m_pView = nullptr;
    std::mutex m_eventLock; // the reply event: auto-reset
    std::condition_variable m_eventCv;
    bool m_bEvent = false;
    int m_nResult = 0;
    CKWFrameBuffer m_FrameBuffer;
};

} // namespace kw::engine

using kw::engine::CQtHostClient;
