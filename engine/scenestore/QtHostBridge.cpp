/*
 * Runs the movie host process and carries requests and replies between it and the clients. A
 * client registers itself with the bridge, writes its message to the request pipe and waits on its
 * own event; the reader thread finds the client by the reply's id, stores the result and sets that
 * event. Pictures do not pass through the pipe: GetFrame copies them from the section mapped when
 * the movie was opened. Locks nest in one order: s_startStop or a client's m_lock first, then the
 * bridge lock, then m_eventLock.
 */
#include "engine/scenestore/QtHostBridge.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/scenestore/QtHostReplies.h"
#include "platform/ThreadName.h"
#include "system/base/VyrLog.h"
#include "outside/OvrinQtHost/MovieHostProcess.h"
#include "outside/OvrinQtHost/QtHostProtocol.h"

namespace kw::engine {

// Both stay outside the unnamed namespace because CQtHostClient names them as friends.
void HandleQtHostReply(const CQtHostReply& reply, DWORD dwHostPid);
void FailQtHostClients();

namespace {

struct CBridge {
    std::mutex lock; // the bridge lock: everything below
    // Starts not yet given back; the host is stopped when the last one is.
    int nStart = 0;
    CMovieHostProcess process;
    bool bGone = false; // the reply pipe broke, or the host was ended
    uint32_t dwIdCounter = 0;
    // Not owned: each client adds itself in its constructor and takes itself out in its
    // destructor.
    std::vector<CQtHostClient*> clients;
    std::thread reader;
};

// Never destroyed: the engine's unload stops the host through it late in
// the process's life.
CBridge& Bridge()
{
    static CBridge* s_p = new CBridge;
    return *s_p;
}

// Serialises starting and stopping, which let go of the bridge lock while
// they wait for the host and its reader.
std::mutex s_startStop;
std::atomic<DWORD> s_dwReplyTimeoutMs{30000};

uint32_t NextId(CBridge& b)
{
    // Id 0 is never handed out: after 0xFFFFFFFF the counter wraps to 0 and is moved on to 1.
    if (++b.dwIdCounter == 0) ++b.dwIdCounter;
    return b.dwIdCounter;
}

// Ends the host as a broken pipe would; the reader then fails every
// waiting request. Called with the bridge lock held.
void EndHostLocked(CBridge& b)
{
    // The flag turns new requests away at once, before the reader has noticed that the pipe broke.
    b.bGone = true;
    if (b.process.pHost) b.process.pHost->TerminateProcess(1);
}

void QtHostReaderThread(int hReply, DWORD dwHostPid)
{
    KwNameThisThread("QtHostReader");
    ReadMovieHostReplies(hReply, [dwHostPid](const CQtHostReply& reply) { HandleQtHostReply(reply, dwHostPid); });
    // Once reading ends no reply can come, so whoever still waits is woken with a failure instead
    // of sitting out the time-out.
    FailQtHostClients();
}

} // namespace

void HandleQtHostReply(const CQtHostReply& reply, DWORD dwHostPid)
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    const auto it = std::find_if(b.clients.begin(), b.clients.end(),
                                 [&](const CQtHostClient* p) { return p->m_dwId == reply.dwId; });
    // The client may have been destroyed while its reply was under way; such a reply is dropped.
    if (it == b.clients.end()) return;
    CQtHostClient& c = **it;
    // Failure is the starting value, so a non-zero status, a refused size and a failed mapping all
    // answer 0 without further code.
    c.m_nResult = 0;
    if (reply.dwStatus == 0) {
        switch (reply.dwType) {
        case qthost::kOpenRead: {
            // A client may open a second movie without closing the first; the old view has to go
            // before the new section is mapped.
            c.Unmap();
            c.m_nWidth = reply.values[0], c.m_nHeight = reply.values[1];
            c.m_nFrames = reply.values[2], c.m_nFourth = reply.values[3];
            if (!qthost::IsServedSize(c.m_nWidth, c.m_nHeight)) break;
            // Four bytes per pixel, widened before multiplying: 1920 x 1080 needs 8,294,400 bytes.
            const size_t cb = size_t(c.m_nWidth) * size_t(c.m_nHeight) * 4;
            CString strName;
            strName.Format(qthost::kMapNameFormat, unsigned(dwHostPid), unsigned(c.m_dwId));
            // A section smaller than the picture is refused by the view.
            if (c.m_Mapping.OpenFileMapping(strName))
                c.m_pView = static_cast<const BYTE*>(c.m_Mapping.MapViewOfFile(FILE_MAP_READ, 0, cb));
            if (c.m_pView) c.m_nResult = 1;
            else c.m_Mapping.Close();
            break;
        }
        case qthost::kClose:
            c.Unmap();
            c.m_nWidth = c.m_nHeight = c.m_nFrames = c.m_nFourth = 0;
            c.m_nResult = 1;
            break;
        // A frame reply carries no picture; success means that the section now holds it.
        default: c.m_nResult = 1; break;
        }
    }
    // Set last, after the result and the view are stored, because the waiting thread reads them as
    // soon as it wakes. The bridge lock is still held, so the client cannot be destroyed
    // meanwhile.
    c.SetReplyEvent();
}

void FailQtHostClients()
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    b.bGone = true;
    for (CQtHostClient* p : b.clients) {
        p->m_nResult = 0;
        p->SetReplyEvent();
    }
}

namespace {

// A host that ended while its starts are still counted is reaped and a new
// one put in its place; called with s_startStop held.
void RestartEndedHostLocked(CBridge& b, std::unique_lock<std::mutex>& lock)
{
    // Nothing to do unless starts are counted, a host was launched, and either its pipe broke or
    // the process has ended.
    if (b.nStart == 0 || !b.process.pHost || !(b.bGone || MovieHostEnded(b.process))) return;
    const DWORD dwOld = b.process.pHost->GetProcessId();
    b.bGone = true;
    CMovieHostProcess process = std::move(b.process);
    b.process = CMovieHostProcess();
    std::thread reader = std::move(b.reader);
    // The reader needs the bridge lock to fail the waiting clients before it can finish. Waiting
    // for it with the lock held would deadlock, so process and thread are first moved into locals.
    lock.unlock();
    StopMovieHostProcess(std::move(process), std::move(reader));
    lock.lock();
    CString strMsg;
    if (!LaunchMovieHost(&b.process)) {
        strMsg.Format(u"movie host %u ended; no new host could be started", unsigned(dwOld));
        // After a failed launch bGone stays set, so requests keep answering 0, and the starts stay
        // counted for StopQtHost to give back.
        CVyrLog::AddGlobalLog(2, 0, u"CQtHostClient", strMsg, 1);
        return;
    }
    // Cleared before the reader starts and under the bridge lock: if the new host dies at once,
    // its reader sets the flag afterwards and the news is not lost.
    b.bGone = false;
    b.reader = std::thread(QtHostReaderThread, b.process.hReply, b.process.pHost->GetProcessId());
    strMsg.Format(u"movie host %u ended; host %u started in its place", unsigned(dwOld),
                  unsigned(b.process.pHost->GetProcessId()));
    CVyrLog::AddGlobalLog(1, 0, u"CQtHostClient", strMsg, 1);
}

void RestartEndedHost()
{
    std::lock_guard startStop(s_startStop);
    CBridge& b = Bridge();
    std::unique_lock lock(b.lock);
    RestartEndedHostLocked(b, lock);
}

} // namespace

BOOL StartQtHost()
{
    std::lock_guard startStop(s_startStop);
    CBridge& b = Bridge();
    std::unique_lock lock(b.lock);
    if (b.nStart != 0) RestartEndedHostLocked(b, lock);
    // Covers the first start as well as a later one that finds no host in place.
    if (!b.process.pHost) {
        if (!LaunchMovieHost(&b.process)) return FALSE;
        b.bGone = false;
        b.reader = std::thread(QtHostReaderThread, b.process.hReply, b.process.pHost->GetProcessId());
    }
    ++b.nStart;
    return TRUE;
}

void StopQtHost()
{
    std::lock_guard startStop(s_startStop);
    CBridge& b = Bridge();
    std::unique_lock lock(b.lock);
    // With three starts, the first two calls only lower the count to 2 and then 1; the third ends
    // the host.
    if (b.nStart >= 2) {
        --b.nStart;
        return;
    }
    if (b.nStart == 0) return;
    b.bGone = true;
    CMovieHostProcess process = std::move(b.process);
    b.process = CMovieHostProcess();
    std::thread reader = std::move(b.reader);
    b.nStart = 0;
    // Released for the same reason as in RestartEndedHostLocked: the reader must get the lock to
    // finish.
    lock.unlock();
    StopMovieHostProcess(std::move(process), std::move(reader));
}

DWORD GetQtHostProcessId()
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    return b.process.pHost ? b.process.pHost->GetProcessId() : 0;
}

void SetQtHostReplyTimeout(DWORD dwMilliseconds) { s_dwReplyTimeoutMs.store(dwMilliseconds); }

CQtHostClient::CQtHostClient()
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    m_dwId = NextId(b);
    // A clash is possible only once the counter has wrapped while an old client still lives;
    // replies are matched by id, so live ids must differ.
    while (std::any_of(b.clients.begin(), b.clients.end(), [&](const CQtHostClient* p) { return p->m_dwId == m_dwId; }))
        m_dwId = NextId(b);
    b.clients.push_back(this);
}

CQtHostClient::~CQtHostClient()
{
    CBridge& b = Bridge();
    // Under the bridge lock, so the reader either finds the whole client or does not find it.
    std::lock_guard lock(b.lock);
    Unmap();
    b.clients.erase(std::remove(b.clients.begin(), b.clients.end(), this), b.clients.end());
}

void CQtHostClient::Unmap()
{
    // Callers hold the bridge lock, which guards the view against the copy in GetFrame. The size
    // fields are left as they are.
    m_Mapping.Close();
    m_pView = nullptr;
}

void CQtHostClient::SetReplyEvent()
{
    {
        std::lock_guard lock(m_eventLock);
        m_bEvent = true;
    }
    m_eventCv.notify_all();
}

// Called with the client's lock held.
int CQtHostClient::Request(const uint8_t* pMessage, DWORD cb)
{
    CBridge& b = Bridge();
    {
        std::lock_guard lock(b.lock);
        if (!b.process.pHost || b.bGone) return 0;
        {
            std::lock_guard event(m_eventLock);
            // Cleared before the message goes out, while the bridge lock keeps HandleQtHostReply
            // from running. Clearing it after the write could wipe out a quick reply.
            m_bEvent = false;
        }
        // The bridge lock also keeps the messages of two clients from mixing in the one pipe.
        if (!KwWritePipe(b.process.hRequest, pMessage, cb)) return 0;
    }
    std::unique_lock event(m_eventLock);
    const auto limit = std::chrono::milliseconds(s_dwReplyTimeoutMs.load());
    if (!m_eventCv.wait_for(event, limit, [this] { return m_bEvent; })) {
        // The reader takes the bridge lock first and the event lock second, so the event lock must
        // be let go before the bridge lock is taken here.
        event.unlock();
        {
            std::lock_guard lock(b.lock);
            EndHostLocked(b);
        }
        event.lock();
        // The reader fails every client once the ended host's pipe breaks.
        m_eventCv.wait_for(event, limit, [this] { return m_bEvent; });
        m_bEvent = false;
        return 0;
    }
    m_bEvent = false;
    return m_nResult;
}

int CQtHostClient::Open(const CString& strPath)
{
    // Only Open replaces an ended host. GetFrame and Close depend on a movie that the ended host
    // had open, which a new one would not know.
    RestartEndedHost();
    if (GetQtHostProcessId() == 0) return 0;
    std::lock_guard lock(m_lock);
    uint8_t message[qthost::kOpenReadBytes];
    moviehost::PutOpenRead(message, int32_t(m_dwId), strPath);
    m_nOpen = Request(message, sizeof(message));
    return m_nOpen;
}

CKWFrameBuffer* CQtHostClient::GetFrame(int nFrame)
{
    if (GetQtHostProcessId() == 0) return nullptr;
    std::lock_guard lock(m_lock);
    if (!m_nOpen) return nullptr;
    {
        std::lock_guard bridge(Bridge().lock);
        if (!m_pView) return nullptr;
    }
    uint8_t message[qthost::kGetFrameBytes];
    moviehost::PutShort(message, int32_t(m_dwId), qthost::kGetFrame, uint32_t(nFrame));
    if (!Request(message, sizeof(message))) return nullptr;
    // A stray reply from the host could unmap the view meanwhile; the
    // bridge lock keeps it mapped, and its size, while the frame is copied.
    CBridge& b = Bridge();
    std::lock_guard bridge(b.lock);
    if (!m_pView) return nullptr;
    // The buffer is kept from frame to frame and made anew only when there is none or the movie's
    // size has changed.
    if (m_FrameBuffer.IsBuffer() || m_FrameBuffer.GetWidth() != DWORD(m_nWidth) ||
        m_FrameBuffer.GetHeight() != DWORD(m_nHeight)) {
        m_FrameBuffer.DeleteFrameBuffer();
        if (m_FrameBuffer.CreateFrameBuffer(m_nWidth, m_nHeight, 0) != 0) return nullptr;
    }
    std::memcpy(m_FrameBuffer.GetBufferByte(), m_pView, size_t(m_nWidth) * size_t(m_nHeight) * 4);
    // The next GetFrame writes into this same buffer, so a caller who wants to keep the picture
    // copies it.
    return &m_FrameBuffer;
}

int CQtHostClient::Close()
{
    if (GetQtHostProcessId() == 0) return 0;
    std::lock_guard lock(m_lock);
    if (!m_nOpen) return 0;
    // Cleared before the request is sent, so the client counts as closed whatever the host
    // answers.
    m_nOpen = 0;
    uint8_t message[qthost::kCloseBytes];
    moviehost::PutShort(message, int32_t(m_dwId), qthost::kClose);
    return Request(message, sizeof(message));
}

} // namespace kw::engine
