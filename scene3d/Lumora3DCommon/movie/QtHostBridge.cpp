#include "scene3d/Lumora3DCommon/movie/QtHostBridge.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>

#include "platform/DebugOutput.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "outside/OvrinQtHost/MovieHostProcess.h"
#include "outside/OvrinQtHost/QtHostProtocol.h"

namespace kw::lumora3d {

void HandleQtHostReply(const qthost::CReply& reply, DWORD dwHostPid);
void FailQtHostClients();

namespace {

struct CBridge {
    std::mutex lock; // the bridge lock: everything below
    int nUsers = 0;
    CMovieHostProcess process;
    bool bGone = false; // the reply pipe broke, or the host was ended
    uint32_t dwIdCounter = 0;
    // By request id: every texture channel of every loaded scene has a
    // client, so making, ending and answering one must not walk them all.
    std::unordered_map<uint32_t, CQtHostClient*> clients;
    std::thread reader;
};

// Never destroyed: the library's last release stops the host through it
// late in the process's life.
CBridge& Bridge()
{
    static CBridge* s_p = new CBridge;
    return *s_p;
}

// Serialises starting and stopping, which let go of the bridge lock while
// they wait for the host and its reader.
std::mutex s_startStop;
std::atomic<DWORD> s_dwReplyTimeoutMs {30000};

uint32_t NextId(CBridge& b)
{
    if (++b.dwIdCounter == 0) ++b.dwIdCounter;
    return b.dwIdCounter;
}

// Ends the host as a broken pipe would; the reader then fails every
// waiting request. Called with the bridge lock held.
void EndHostLocked(CBridge& b)
{
    b.bGone = true;
    if (b.process.pHost) b.process.pHost->TerminateProcess(1);
}

void QtHostReaderThread(int hReply, DWORD dwHostPid)
{
    KwNameThisThread("Lm3dQtHostRead");
    ReadMovieHostReplies(hReply, [dwHostPid](const qthost::CReply& reply) { HandleQtHostReply(reply, dwHostPid); });
    FailQtHostClients();
}

// Takes the host out of the bridge and stops it; called with s_startStop
// held and the bridge lock held through lock.
void StopHostLocked(CBridge& b, std::unique_lock<std::mutex>& lock)
{
    b.bGone = true;
    CMovieHostProcess process = std::move(b.process);
    b.process = CMovieHostProcess();
    std::thread reader = std::move(b.reader);
    lock.unlock();
    StopMovieHostProcess(std::move(process), std::move(reader));
    lock.lock();
}

} // namespace

void HandleQtHostReply(const qthost::CReply& reply, DWORD dwHostPid)
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    const auto it = b.clients.find(reply.dwId);
    if (it == b.clients.end()) return;
    CQtHostClient& c = *it->second;
    c.m_nResult = 0;
    if (reply.dwStatus == 0) {
        switch (reply.dwType) {
        case qthost::kOpenRead: {
            c.Unmap();
            c.m_nWidth = reply.values[0], c.m_nHeight = reply.values[1];
            c.m_nFrames = reply.values[2], c.m_nFourth = reply.values[3];
            if (!qthost::IsServedSize(c.m_nWidth, c.m_nHeight)) break;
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
        default: c.m_nResult = 1; break;
        }
    }
    c.SetReplyEvent();
}

void FailQtHostClients()
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    b.bGone = true;
    for (const auto& [dwId, p] : b.clients) {
        p->m_nResult = 0;
        p->SetReplyEvent();
    }
}

void Lm3dQtHostAddUser()
{
    std::lock_guard startStop(s_startStop);
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    ++b.nUsers;
}

void Lm3dQtHostReleaseUser()
{
    std::lock_guard startStop(s_startStop);
    CBridge& b = Bridge();
    std::unique_lock lock(b.lock);
    if (b.nUsers == 0) return;
    if (--b.nUsers > 0) return;
    if (b.process.pHost) StopHostLocked(b, lock);
}

BOOL StartQtHost()
{
    std::lock_guard startStop(s_startStop);
    CBridge& b = Bridge();
    std::unique_lock lock(b.lock);
    if (b.nUsers == 0) return FALSE;
    // A host that crashed, was killed or was ended after a time-out is
    // reaped and a new one put in its place.
    if (b.process.pHost && (b.bGone || MovieHostEnded(b.process))) {
        StopHostLocked(b, lock);
        OutputDebugStringW(u"Lumora3DCommon: the movie host ended; starting a new one\n");
    }
    if (!b.process.pHost) {
        // Beside the program, else beside this library; never the current
        // folder, where a scene could have planted a program of that name.
        // A failure leaves nothing open; the next open tries again.
        if (!LaunchMovieHost(&b.process) && !LaunchMovieHostFrom(&b.process, Lumora3DModuleFolder() + u"/"))
            return FALSE;
        b.bGone = false;
        const int hReply = b.process.hReply;
        const DWORD dwHost = b.process.pHost->GetProcessId();
        b.reader = std::thread([hReply, dwHost] {
            // Replies wait on this thread: raised, a busy machine does not
            // hold the movies' callers back. Refused, it is said once a host.
            if (!KwSetThisThreadPriority(THREAD_PRIORITY_HIGHEST))
                Lm3dDbgLog().PutLine(u"QtHostReaderThread: the system did not raise the reader thread's priority; "
                                     u"it runs at the normal one");
            QtHostReaderThread(hReply, dwHost);
        });
    }
    return TRUE;
}

DWORD GetQtHostProcessId()
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    return b.process.pHost && !b.bGone ? b.process.pHost->GetProcessId() : 0;
}

void SetQtHostReplyTimeout(DWORD dwMilliseconds) { s_dwReplyTimeoutMs.store(dwMilliseconds); }

CQtHostClient::CQtHostClient()
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    m_dwId = NextId(b);
    // Ids repeat only after the counter wrapped; one still in use is skipped.
    while (b.clients.count(m_dwId) != 0) m_dwId = NextId(b);
    b.clients.emplace(m_dwId, this);
}

CQtHostClient::~CQtHostClient()
{
    CBridge& b = Bridge();
    std::lock_guard lock(b.lock);
    Unmap();
    b.clients.erase(m_dwId);
}

void CQtHostClient::Unmap()
{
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
            m_bEvent = false;
        }
        if (!KwWritePipe(b.process.hRequest, pMessage, cb)) return 0;
    }
    std::unique_lock event(m_eventLock);
    const auto limit = std::chrono::milliseconds(s_dwReplyTimeoutMs.load());
    if (!m_eventCv.wait_for(event, limit, [this] { return m_bEvent; })) {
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
    if (!StartQtHost()) return 0;
    std::lock_guard lock(m_lock);
    uint8_t message[qthost::kOpenReadBytes];
    moviehost::PutOpenRead(message, int32_t(m_dwId), strPath);
    m_nOpen = Request(message, sizeof(message));
    return m_nOpen;
}

const BYTE* CQtHostClient::GetFrame(int nFrame)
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
    const size_t cb = size_t(m_nWidth) * size_t(m_nHeight) * 4;
    try {
        m_frame.resize(cb);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::memcpy(m_frame.data(), m_pView, cb);
    return m_frame.data();
}

int CQtHostClient::Close()
{
    std::lock_guard lock(m_lock);
    if (!m_nOpen) return 0;
    m_nOpen = 0;
    if (GetQtHostProcessId() == 0) {
        // The movie ended with its host; a flag left set would keep the
        // texture from ever opening it again.
        std::lock_guard bridge(Bridge().lock);
        Unmap();
        m_nWidth = m_nHeight = m_nFrames = m_nFourth = 0;
        return 0;
    }
    uint8_t message[qthost::kCloseBytes];
    moviehost::PutShort(message, int32_t(m_dwId), qthost::kClose);
    return Request(message, sizeof(message));
}

} // namespace kw::lumora3d
