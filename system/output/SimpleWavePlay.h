#pragma once
// CSimpleWavePlay: one WAV file at a time on the computer's sound output,
// streamed from the file in three rotating buffers of half a second each
// by a player thread of its own, once or in a loop. The process holds one
// (VyrSystemObjects().m_WavePlay).
//
// Play and Stop take turns under the lock and wait, holding it, for the
// player thread to end; the thread is joined there and in the destructor,
// never left running. Between refills the thread sleeps on its condition
// until the oldest queued buffer has been heard, or a stop is asked.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CString.h"

class IKwAudioSink;
class CKwWaveFileRead;

class CSimpleWavePlay {
public:
    CSimpleWavePlay();
    virtual ~CSimpleWavePlay();
    CSimpleWavePlay(const CSimpleWavePlay&) = delete;
    CSimpleWavePlay& operator=(const CSimpleWavePlay&) = delete;

    // Stops what plays, then plays the file; with bWait returns once it has
    // ended (the loop flag then keeps its earlier value). Always 1.
    int Play(const char16_t* pszPath, int bWait, int bLoop);
    // Always 0; forgets the file.
    int Stop();

private:
    static constexpr int kBuffers = 3;
    void EnterTurn();
    void LeaveTurn();
    void EndThread();                   // in the caller's turn
    void WaitIdle();
    void ThreadMain();
    void RunOnce();
    bool FillBuffer(int i);
    bool Heard(uint64_t* pcb);

    // The lock of Play and Stop: a turn taken on the state condition, so
    // that a caller waiting for it waits on the platform clock.
    bool m_bBusy = false;               // guarded by m_mutexState
    CString m_strFileName;
    std::unique_ptr<CKwWaveFileRead> m_pFile;
    std::unique_ptr<IKwAudioSink> m_pSink;
    std::vector<uint8_t> m_buffers[kBuffers];
    uint32_t m_dwBufferSize = 0;
    uint32_t m_dwBytesPerSec = 0;
    int m_bEof = 0;
    int32_t m_nLoop = 0;
    int m_bDone[kBuffers] = {};         // the player thread's own
    uint64_t m_nHeardAt[kBuffers] = {}; // output bytes once buffer i is heard
    uint64_t m_nQueued = 0;             // output bytes written this run
    std::atomic<int> m_bIdle {1};
    std::atomic<int> m_bStopRequest {0};
    std::mutex m_mutexState;            // with m_cvState: the idle flag and the stop request
    std::condition_variable m_cvState;
    std::thread m_thread;
};
