/*
 * Streams a WAV file to an audio sink on a thread that Play starts. A caller of Play or Stop takes
 * the turn, ends and joins the old thread, and only then changes the file name or loop flag, so
 * the thread can read them without a lock. The thread repeats RunOnce, which opens the file and
 * sink and refills the buffers as they are heard, and ThreadMain releases everything after each
 * run. The idle flag and the stop request link the two sides through m_cvState.
 */
#include "system/output/SimpleWavePlay.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/AudioSink.h"
#include "platform/ClockWait.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "system/output/WaveFileRead.h"

CSimpleWavePlay::CSimpleWavePlay() = default;

CSimpleWavePlay::~CSimpleWavePlay() { Stop(); }

void CSimpleWavePlay::WaitIdle()
{
    std::unique_lock lock(m_mutexState);
    KwWaitFor(m_cvState, lock, INFINITE, [this] { return m_bIdle.load() != 0; });
}

void CSimpleWavePlay::EndThread()
{
    if (m_bIdle.load() == 0) {
        {
            // Setting the request under the lock keeps it from falling between the player's test
            // of the flag and its sleep, where the notification would be lost.
            std::lock_guard lock(m_mutexState);
            m_bStopRequest = 1;
        }
        m_cvState.notify_all();
        WaitIdle();
    }
    // A thread that ended by itself must be joined as well: assigning a new thread over a joinable
    // one terminates the program.
    if (m_thread.joinable()) m_thread.join();
}

void CSimpleWavePlay::EnterTurn()
{
    std::unique_lock lock(m_mutexState);
    KwWaitFor(m_cvState, lock, INFINITE, [this] { return !m_bBusy; });
    m_bBusy = true;
}

void CSimpleWavePlay::LeaveTurn()
{
    {
        std::lock_guard lock(m_mutexState);
        m_bBusy = false;
    }
    // Turn waiters and idle waiters share this condition, so waking just one could wake the wrong
    // one.
    m_cvState.notify_all();
}

int CSimpleWavePlay::Play(const char16_t* pszPath, int bWait, int bLoop)
{
    EnterTurn();
    EndThread();
    m_strFileName = pszPath ? pszPath : u"";
    if (bWait == 0) m_nLoop = bLoop;
    // Cleared here rather than by the thread, so that a Stop coming before
    // the thread has run is not lost.
    m_bStopRequest = 0;
    // Set before the thread exists; otherwise WaitIdle could return before playing has begun.
    m_bIdle = 0;
    try {
        m_thread = std::thread(KwClockThreadBody([this] { ThreadMain(); }));
    } catch (const std::system_error&) {
        // With no thread to report idle, the flag is put back here, or the next wait would never
        // end.
        m_bIdle = 1;
    }
    if (bWait != 0) {
        WaitIdle();
        if (m_thread.joinable()) m_thread.join();
    }
    LeaveTurn();
    return 1;
}

int CSimpleWavePlay::Stop()
{
    EnterTurn();
    EndThread();
    m_strFileName.Empty();
    LeaveTurn();
    return 0;
}

void CSimpleWavePlay::ThreadMain()
{
    KwNameThisThread("KwWavePlay");
    while (m_bStopRequest.load() == 0) {
        try {
            RunOnce();
        } catch (const std::bad_alloc&) {
            m_bEof = 0;
        }
        // The flag is 1 only when the run reached the end of the file. After a failed open, read
        // or write it is 0, and the stop request keeps a looping play from retrying the file for
        // ever.
        if (m_bEof == 0) m_bStopRequest = 1;
        // The sink goes before the buffers it was given, so that it cannot use freed memory.
        if (m_pSink) {
            m_pSink->Reset();
            m_pSink->Close();
            m_pSink.reset();
        }
        m_pFile.reset();
        for (auto& buffer : m_buffers) std::vector<uint8_t>().swap(buffer);
        std::fill(std::begin(m_bDone), std::end(m_bDone), 0);
        m_dwBufferSize = m_dwBytesPerSec = 0;
        m_nQueued = 0;
        m_bEof = 0;
        if (m_nLoop == 0) break;
    }
    {
        std::lock_guard lock(m_mutexState);
        m_bStopRequest = 0;
        m_bIdle = 1;
    }
    m_cvState.notify_all();
}

// Returns true only when data was queued; on failure or at the end of the file the buffer stays
// marked done. A short last read is written with its own length. With full buffers of 88200 bytes
// the marks become 88200, 176400 and 264600.
bool CSimpleWavePlay::FillBuffer(int i)
{
    uint32_t cb = 0;
    if (!m_pFile->Read(m_buffers[i].data(), m_dwBufferSize, &cb)) {
        m_bEof = 0;
        m_bDone[i] = 1;
        return false;
    }
    if (cb == 0) {
        m_bDone[i] = 1;
        m_bEof = 1;
        return false;
    }
    if (!m_pSink->Write(m_buffers[i].data(), cb)) {
        m_bEof = 0;
        m_bDone[i] = 1;
        return false;
    }
    m_nQueued += cb;
    m_nHeardAt[i] = m_nQueued;
    m_bDone[i] = 0;
    return true;
}

bool CSimpleWavePlay::Heard(uint64_t* pcb)
{
    if (m_pSink->GetPlayed(pcb)) return true;
    // An output that cannot tell has nothing more to play.
    *pcb = UINT64_MAX;
    return false;
}

void CSimpleWavePlay::RunOnce()
{
    m_pFile = std::make_unique<CKwWaveFileRead>();
    if (!m_pFile->Open(m_strFileName)) return;
    const auto& f = m_pFile->GetFormat();
    m_pSink = KwCreateAudioSink();
    if (!m_pSink->Open(KwPcmFormatOf(f))) return;
    // Half a second, in whole sample frames so that no frame is split
    // between two buffers.
    m_dwBytesPerSec = f.nAvgBytesPerSec;
    // At 22050 bytes per second and 2 bytes per frame, half a second is 11025 bytes, rounded down
    // to 11024.
    m_dwBufferSize = f.nAvgBytesPerSec / 2 / f.nBlockAlign * f.nBlockAlign;
    if (m_dwBufferSize == 0) return;
    for (auto& buffer : m_buffers) buffer.assign(m_dwBufferSize, 0);

    // A buffer never filled has nothing to wait for.
    std::fill(std::begin(m_bDone), std::end(m_bDone), 1);
    if (FillBuffer(0)) {
        FillBuffer(1);
        FillBuffer(2);
    }
    for (;;) {
        if (m_bStopRequest.load() != 0) return;
        uint64_t nHeard = 0;
        Heard(&nHeard);
        for (int i = 0; i < kBuffers; ++i)
            if (m_bDone[i] == 0 && nHeard >= m_nHeardAt[i]) m_bDone[i] = 1;
        // At the end of the file refills fail and buffers stay done, so the run ends here once the
        // last queued one has been heard.
        if (m_bDone[0] != 0 && m_bDone[1] != 0 && m_bDone[2] != 0) return;
        bool bFilled = false;
        for (int i = 0; i < kBuffers; ++i) {
            if (m_bDone[i] == 0) continue;
            if (!FillBuffer(i)) break;
            bFilled = true;
        }
        if (bFilled) continue;
        // Nothing to refill until the oldest queued buffer has been heard.
        uint64_t nNext = UINT64_MAX;
        for (int i = 0; i < kBuffers; ++i)
            if (m_bDone[i] == 0) nNext = std::min(nNext, m_nHeardAt[i]);
        if (nNext == UINT64_MAX) continue;
        // Time until the nearest mark, rounded up: 88200 bytes left at 176400 per second give 500
        // ms. The lower bound of 1 ms below prevents a wait of zero.
        const uint64_t nMs = ((nNext - std::min(nHeard, nNext)) * 1000 + m_dwBytesPerSec - 1) / m_dwBytesPerSec;
        std::unique_lock lock(m_mutexState);
        KwWaitFor(m_cvState, lock, DWORD(std::clamp<uint64_t>(nMs, 1, 1000)),
                  [this] { return m_bStopRequest.load() != 0; });
    }
}
