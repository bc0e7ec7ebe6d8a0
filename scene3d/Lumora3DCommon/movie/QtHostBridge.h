#pragma once
// This library's own bridge to the movie host, the child program that
// decodes the movies the library does not read itself and hands their
// frames over through a named section per movie. Other libraries of the
// process keep bridges of their own; this one lives in the library's
// namespace so that the builds never bind to each other's symbols.
//
// The library's users are counted (Lm3dQtHostAddUser / Lm3dQtHostReleaseUser);
// the host is started by the first movie opened while there are users, so
// scenes without movies start no process, and the last user's release
// closes the pipes and gives the host 5 s before it is ended. The host is
// started only from the program folder and sees only its two pipe ends. A
// request waits for its reply at most the reply time-out; after that the
// host is ended as if its pipe had broken, so every waiting request fails
// and a hung host cannot freeze the loaders or the library's release.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "platform/SharedMemory.h"
#include "platform/WinTypes.h"
#include "outside/OvrinQtHost/QtHostReplies.h"

namespace kw::lumora3d {

// One more user of the library; starts nothing.
void Lm3dQtHostAddUser();
// One user fewer; the last one stops a running host.
void Lm3dQtHostReleaseUser();
// Starts the host when the library has users and none runs (one that
// ended is replaced). TRUE when it runs afterwards.
BOOL StartQtHost();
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
    // Frame nFrame's pixels (width x height x 4 bytes), copied out of the
    // host's section and valid until the next call; null on failure.
    const BYTE* GetFrame(int nFrame);
    // The opened flag is cleared before the reply is awaited: a movie the
    // host failed to close is not used again.
    int Close();

    DWORD GetId() const { return m_dwId; }
    int IsOpen() const { return m_nOpen; }
    LONG GetWidth() const { return m_nWidth; }
    LONG GetHeight() const { return m_nHeight; }
    LONG GetFrameCount() const { return m_nFrames; }
    // The open reply's fourth value: the movie's frames per second.
    LONG GetFourth() const { return m_nFourth; }

private:
    friend void HandleQtHostReply(const qthost::CReply& reply, DWORD dwHostPid);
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
    std::vector<BYTE> m_frame;
};

} // namespace kw::lumora3d
