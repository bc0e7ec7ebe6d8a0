#pragma once
// The system library's bridge to the movie host: a child program that
// reads and writes QuickTime movies, one frame at a time through a named
// section per movie. One host serves the process; each open movie is one
// client with an id unique among the live clients.
//
// The host is started only from the program folder and sees only its two
// pipe ends and standard error. A request waits for its reply at most the
// reply time-out; after that the host is ended as if its pipe had broken,
// so every waiting request fails and a hung host cannot freeze an output
// thread. Everything of the bridge is guarded by the system objects'
// movie-host lock.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/CString.h"
#include "platform/SharedMemory.h"
#include "platform/WinTypes.h"

// Starts the host when none runs; TRUE when one runs afterwards.
BOOL StartMovieHost();
// The recorded host's process id; 0 when none is recorded.
DWORD GetMovieHostProcessId();
// How long a request waits for its reply, in milliseconds (30 000 unless set).
void SetMovieHostReplyTimeout(DWORD dwMilliseconds);
// The last movie id handed out (the next client counts up from it).
void SetMovieHostLastId(int32_t nLastId);

class CQtHostClient {
public:
    // Starts the host when needed.
    CQtHostClient();
    // Sends nothing; callers close first.
    virtual ~CQtHostClient();
    CQtHostClient(const CQtHostClient&) = delete;
    CQtHostClient& operator=(const CQtHostClient&) = delete;

    // Every request answers 0 (null) at once when no host runs.
    int OpenRead(const CString& strPath);
    // The frame's width x height pixels in the frame memory (bytes B, G,
    // R, A, rows top-down), valid until the next request; null on failure.
    const BYTE* GetFrame(int nFrame);
    // dwCodec: four characters, the first the most significant byte
    // ("rle " or "avc1"). A width or height of 0 or at least 0x7FFF is
    // refused without a message.
    int OpenWrite(const CString& strPath, int nWidth, int nHeight, int nFrames, int b60p, DWORD dwCodec, int nValue6);
    // The start time code the next OpenWrite gives its movie (hours,
    // minutes, seconds, frames); all 0 gives none. A host that cannot take
    // it writes the movie without one.
    void SetWriteTimeCode(int nHours, int nMinutes, int nSeconds, int nFrames)
    {
        m_timeCode[0] = nHours, m_timeCode[1] = nMinutes, m_timeCode[2] = nSeconds, m_timeCode[3] = nFrames;
    }
    // pPixels: width x height pixels as the frame buffer holds them.
    int WriteFrame(const BYTE* pPixels);
    int Close();

    int32_t GetId() const { return m_nId; }
    int IsOpen() const { return m_nOpen; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetValue3() const { return m_nValue3; }
    int GetValue4() const { return m_nValue4; }

private:
    friend struct CMovieHostReplies;
    int Request(const uint8_t* pMessage, DWORD cb);
    void SetReplyEvent(int nResult);
    void Unmap();

    std::mutex m_lock; // held for one request and its reply
    int32_t m_nId = 0;
    int m_nOpen = 0;
    int m_nWidth = 0, m_nHeight = 0, m_nValue3 = 0, m_nValue4 = 0;
    int m_timeCode[4] = {};
    CKwSharedMemory m_Mapping;
    BYTE* m_pView = nullptr;
    uint32_t m_dwWaiting = 0; // the command whose reply is awaited; 0 none
    std::mutex m_eventLock;   // the reply event: auto-reset
    std::condition_variable m_eventCv;
    bool m_bEvent = false;
    int m_nResult = 0;
};
