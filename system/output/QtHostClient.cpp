#include "system/output/QtHostClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/ThreadName.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrSystemW64.h"
#include "outside/OvrinQtHost/MovieHostProcess.h"
#include "system/output/MovieHostUse.h"
#include "outside/OvrinQtHost/QtHostReplies.h"

namespace {

// The bridge's state besides the lock and the client list, which are the
// system objects' m_csMovieHost and m_arMovieHost.
struct CMovieHost {
    int32_t nLastId = 0;
    uint32_t nUses = 0;
    CMovieHostProcess process;
    bool bGone = false; // the reply pipe broke, or the host was ended
    std::thread reader;
};

CMovieHost& Host()
{
    // Never destroyed: output interfaces give their uses back late in the
    // process's life.
    static CMovieHost* s_p = new CMovieHost;
    return *s_p;
}

std::recursive_mutex& BridgeLock() { return VyrSystemObjects().m_csMovieHost; }
std::vector<void*>& Clients() { return VyrSystemObjects().m_arMovieHost; }

std::atomic<DWORD> s_dwReplyTimeoutMs{30000};

// Serialises putting a new host in place of one that ended, which lets go
// of the bridge lock while the old one is reaped.
std::mutex s_restart;

bool IdInUse(int32_t nId, const CQtHostClient* pExcept)
{
    return std::any_of(Clients().begin(), Clients().end(), [&](void* p) {
        return p != pExcept && static_cast<CQtHostClient*>(p)->GetId() == nId;
    });
}

// Stops the recorded host. Called with the bridge lock held in lock,
// which is let go while the host and its reader are waited for.
void StopHostLocked(std::unique_lock<std::recursive_mutex>& lock)
{
    CMovieHost& h = Host();
    h.nUses = 0;
    if (!h.process.pHost) return;
    h.bGone = true;
    CMovieHostProcess process = std::move(h.process);
    h.process = CMovieHostProcess();
    std::thread reader = std::move(h.reader);
    lock.unlock();
    StopMovieHostProcess(std::move(process), std::move(reader));
    lock.lock();
}

} // namespace

struct CMovieHostReplies {
    static void Handle(const qthost::CReply& reply, DWORD dwHostPid);
    static void FailAll();
    static void Reader(int hReply, DWORD dwHostPid);
};

void CMovieHostReplies::Handle(const qthost::CReply& reply, DWORD dwHostPid)
{
    std::lock_guard lock(BridgeLock());
    const auto it = std::find_if(Clients().begin(), Clients().end(), [&](void* p) {
        return static_cast<CQtHostClient*>(p)->m_nId == int32_t(reply.dwId);
    });
    if (it == Clients().end()) return;
    CQtHostClient& c = *static_cast<CQtHostClient*>(*it);
    // A reply to a request the client did not send (or no longer waits
    // for) must not map or unmap its frame memory behind its back.
    if (c.m_dwWaiting == 0 || c.m_dwWaiting != reply.dwType) return;
    c.m_dwWaiting = 0;
    if (reply.dwStatus != 0) {
        c.SetReplyEvent(0);
        return;
    }
    int nResult = 0;
    switch (reply.dwType) {
    case qthost::kOpenRead: {
        c.Unmap();
        c.m_nWidth = reply.values[0], c.m_nHeight = reply.values[1];
        c.m_nValue3 = reply.values[2], c.m_nValue4 = reply.values[3];
        if (!qthost::IsServedSize(c.m_nWidth, c.m_nHeight)) break;
        const size_t cb = size_t(c.m_nWidth) * size_t(c.m_nHeight) * 4;
        CString strName;
        strName.Format(qthost::kMapNameFormat, unsigned(dwHostPid), unsigned(c.m_nId));
        // A section smaller than the picture is refused by the view.
        if (c.m_Mapping.OpenFileMapping(strName))
            c.m_pView = static_cast<BYTE*>(c.m_Mapping.MapViewOfFile(FILE_MAP_READ, 0, cb));
        if (c.m_pView) nResult = 1;
        else c.m_Mapping.Close();
        break;
    }
    case qthost::kClose:
        c.Unmap();
        c.m_nWidth = c.m_nHeight = c.m_nValue3 = c.m_nValue4 = 0;
        nResult = 1;
        break;
    case qthost::kOpenWrite:
    case qthost::kGetFrame:
    case qthost::kFrameWritten: nResult = 1; break;
    default: break;
    }
    c.SetReplyEvent(nResult);
}

void CMovieHostReplies::FailAll()
{
    std::lock_guard lock(BridgeLock());
    Host().bGone = true;
    for (void* p : Clients()) {
        CQtHostClient& c = *static_cast<CQtHostClient*>(p);
        c.m_dwWaiting = 0;
        c.SetReplyEvent(0);
    }
}

void CMovieHostReplies::Reader(int hReply, DWORD dwHostPid)
{
    KwNameThisThread("MovieHostReader");
    ReadMovieHostReplies(hReply, [dwHostPid](const qthost::CReply& reply) { Handle(reply, dwHostPid); });
    FailAll();
}

namespace {

// A host that ended while its users stay is reaped and a new one started,
// so that the next open reads or writes again. Without a recorded host
// nothing is started here: that is StartMovieHost's business.
void RestartEndedHost()
{
    std::lock_guard restart(s_restart);
    std::unique_lock lock(BridgeLock());
    CMovieHost& h = Host();
    if (!h.process.pHost || !(h.bGone || MovieHostEnded(h.process))) return;
    const DWORD dwOld = h.process.pHost->GetProcessId();
    h.bGone = true;
    CMovieHostProcess process = std::move(h.process);
    h.process = CMovieHostProcess();
    std::thread reader = std::move(h.reader);
    lock.unlock();
    StopMovieHostProcess(std::move(process), std::move(reader));
    lock.lock();
    CString strMsg;
    if (!LaunchMovieHost(&h.process)) {
        strMsg.Format(u"movie host %u ended; no new host could be started", unsigned(dwOld));
        CVyrLog::AddGlobalLog(2, 0, u"CQtHostClient", strMsg, 1);
        return;
    }
    h.bGone = false;
    h.reader = std::thread(CMovieHostReplies::Reader, h.process.hReply, h.process.pHost->GetProcessId());
    strMsg.Format(u"movie host %u ended; host %u started in its place", unsigned(dwOld),
                  unsigned(h.process.pHost->GetProcessId()));
    CVyrLog::AddGlobalLog(1, 0, u"CQtHostClient", strMsg, 1);
}

} // namespace

BOOL StartMovieHost()
{
    RestartEndedHost();
    std::lock_guard lock(BridgeLock());
    CMovieHost& h = Host();
    if (h.process.pHost) return h.bGone ? FALSE : TRUE;
    if (!LaunchMovieHost(&h.process)) return FALSE;
    h.bGone = false;
    h.reader = std::thread(CMovieHostReplies::Reader, h.process.hReply, h.process.pHost->GetProcessId());
    return TRUE;
}

void AddMovieHostUse()
{
    std::lock_guard lock(BridgeLock());
    ++Host().nUses;
}

void ReleaseMovieHost()
{
    std::unique_lock lock(BridgeLock());
    CMovieHost& h = Host();
    if (h.nUses >= 2) {
        --h.nUses;
        return;
    }
    StopHostLocked(lock);
}

uint32_t GetMovieHostUseCount()
{
    std::lock_guard lock(BridgeLock());
    return Host().nUses;
}

DWORD GetMovieHostProcessId()
{
    std::lock_guard lock(BridgeLock());
    return Host().process.pHost ? Host().process.pHost->GetProcessId() : 0;
}

void SetMovieHostReplyTimeout(DWORD dwMilliseconds) { s_dwReplyTimeoutMs.store(dwMilliseconds); }

void SetMovieHostLastId(int32_t nLastId)
{
    std::lock_guard lock(BridgeLock());
    Host().nLastId = nLastId;
}

CQtHostClient::CQtHostClient()
{
    StartMovieHost();
    std::lock_guard lock(BridgeLock());
    CMovieHost& h = Host();
    // The count wraps from -1 to 1: 0 is never an id.
    const auto next = [&h] {
        h.nLastId = h.nLastId == -1 ? 1 : int32_t(uint32_t(h.nLastId) + 1);
        if (h.nLastId == 0) h.nLastId = 1;
        return h.nLastId;
    };
    m_nId = next();
    while (IdInUse(m_nId, this)) m_nId = next();
    Clients().push_back(this);
}

CQtHostClient::~CQtHostClient()
{
    std::lock_guard lock(BridgeLock());
    Unmap();
    Clients().erase(std::remove(Clients().begin(), Clients().end(), static_cast<void*>(this)), Clients().end());
}

void CQtHostClient::Unmap()
{
    m_Mapping.Close();
    m_pView = nullptr;
}

// Called by the reader with the bridge lock held.
void CQtHostClient::SetReplyEvent(int nResult)
{
    {
        std::lock_guard lock(m_eventLock);
        m_nResult = nResult;
        m_bEvent = true;
    }
    m_eventCv.notify_all();
}

// Called with the client's lock held.
int CQtHostClient::Request(const uint8_t* pMessage, DWORD cb)
{
    {
        std::lock_guard lock(BridgeLock());
        CMovieHost& h = Host();
        if (!h.process.pHost || h.bGone) return 0;
        {
            std::lock_guard event(m_eventLock);
            m_bEvent = false;
        }
        m_dwWaiting = qthost::Get32(pMessage + qthost::kKindAt);
        if (!KwWritePipe(h.process.hRequest, pMessage, cb)) {
            m_dwWaiting = 0;
            return 0;
        }
    }
    std::unique_lock event(m_eventLock);
    const auto limit = std::chrono::milliseconds(s_dwReplyTimeoutMs.load());
    if (!m_eventCv.wait_for(event, limit, [this] { return m_bEvent; })) {
        event.unlock();
        {
            std::lock_guard lock(BridgeLock());
            CMovieHost& h = Host();
            h.bGone = true;
            if (h.process.pHost) h.process.pHost->TerminateProcess(1);
        }
        event.lock();
        // The reader fails every client once the ended host's pipe breaks.
        m_eventCv.wait_for(event, limit, [this] { return m_bEvent; });
        m_bEvent = false;
        event.unlock();
        std::lock_guard lock(BridgeLock());
        m_dwWaiting = 0;
        return 0;
    }
    m_bEvent = false;
    return m_nResult;
}

int CQtHostClient::OpenRead(const CString& strPath)
{
    RestartEndedHost();
    if (GetMovieHostProcessId() == 0 || strPath.IsEmpty()) return 0;
    std::lock_guard lock(m_lock);
    uint8_t message[qthost::kOpenReadBytes];
    moviehost::PutOpenRead(message, m_nId, strPath);
    m_nOpen = Request(message, sizeof(message));
    return m_nOpen;
}

const BYTE* CQtHostClient::GetFrame(int nFrame)
{
    if (GetMovieHostProcessId() == 0) return nullptr;
    std::lock_guard lock(m_lock);
    {
        std::lock_guard bridge(BridgeLock());
        if (!m_nOpen || !m_pView) return nullptr;
    }
    uint8_t message[qthost::kGetFrameBytes];
    moviehost::PutShort(message, m_nId, qthost::kGetFrame, uint32_t(nFrame));
    if (!Request(message, sizeof(message))) return nullptr;
    std::lock_guard bridge(BridgeLock());
    return m_pView;
}

int CQtHostClient::OpenWrite(const CString& strPath, int nWidth, int nHeight, int nFrames, int b60p, DWORD dwCodec,
                             int nValue6)
{
    RestartEndedHost();
    if (GetMovieHostProcessId() == 0 || strPath.IsEmpty()) return 0;
    if (nWidth <= 0 || nHeight <= 0 || nWidth >= 0x7FFF || nHeight >= 0x7FFF) return 0;
    std::lock_guard lock(m_lock);
    const DWORD dwPid = GetMovieHostProcessId();
    {
        std::lock_guard bridge(BridgeLock());
        Unmap();
        m_nOpen = 0;
        m_nWidth = nWidth, m_nHeight = nHeight, m_nValue3 = nFrames, m_nValue4 = 0;
        CString strName;
        strName.Format(qthost::kMapNameFormat, unsigned(dwPid), unsigned(m_nId));
        // The frame memory is ours alone: a section of that name made by
        // anyone else beforehand is never written to.
        const uint64_t cb = uint64_t(nWidth) * uint64_t(nHeight) * 4;
        if (!m_Mapping.CreateFileMapping(strName, cb) || m_Mapping.AlreadyExisted()) {
            if (m_Mapping.RefusedForRoom()) {
                CString strMsg;
                strMsg.Format(u"no room for the frame memory of %llu bytes in %s", static_cast<unsigned long long>(cb),
                              CString(kw::NamedObjectFolderPath()).GetString());
                CVyrLog::AddGlobalLog(2, 0, u"CQtHostClient", strMsg, 1);
            }
            Unmap();
            return 0;
        }
        m_pView = static_cast<BYTE*>(m_Mapping.MapViewOfFile(FILE_MAP_ALL_ACCESS, 0, size_t(cb)));
        if (!m_pView) {
            Unmap();
            return 0;
        }
    }
    if (m_timeCode[0] != 0 || m_timeCode[1] != 0 || m_timeCode[2] != 0 || m_timeCode[3] != 0) {
        uint8_t timeCode[qthost::kStartTimeCodeBytes];
        moviehost::PutStartTimeCode(timeCode, m_nId,
                                    {uint32_t(m_timeCode[0]), uint32_t(m_timeCode[1]), uint32_t(m_timeCode[2]),
                                     uint32_t(m_timeCode[3])});
        // Its answer is not awaited as a condition: without a time code the
        // movie is still written.
        Request(timeCode, sizeof(timeCode));
    }
    uint8_t message[qthost::kOpenWriteBytes];
    moviehost::PutOpenWrite(message, m_nId, strPath,
                            {uint32_t(nWidth), uint32_t(nHeight), uint32_t(nFrames), uint32_t(b60p), uint32_t(dwCodec),
                             uint32_t(nValue6)});
    m_nOpen = Request(message, sizeof(message));
    if (!m_nOpen) {
        std::lock_guard bridge(BridgeLock());
        Unmap();
    }
    return m_nOpen;
}

int CQtHostClient::WriteFrame(const BYTE* pPixels)
{
    if (GetMovieHostProcessId() == 0 || !pPixels) return 0;
    std::lock_guard lock(m_lock);
    {
        std::lock_guard bridge(BridgeLock());
        if (!m_nOpen || !m_pView) return 0;
        // B, G, R, A in the frame buffer; A, R, G, B for the host.
        const size_t n = size_t(m_nWidth) * size_t(m_nHeight);
        const uint32_t* pFrom = reinterpret_cast<const uint32_t*>(pPixels);
        uint32_t* pTo = reinterpret_cast<uint32_t*>(m_pView);
        for (size_t i = 0; i < n; ++i) pTo[i] = __builtin_bswap32(pFrom[i]);
    }
    uint8_t message[qthost::kCloseBytes];
    moviehost::PutShort(message, m_nId, qthost::kFrameWritten);
    return Request(message, sizeof(message));
}

int CQtHostClient::Close()
{
    if (GetMovieHostProcessId() == 0) return 0;
    std::lock_guard lock(m_lock);
    if (!m_nOpen) return 0;
    m_nOpen = 0;
    uint8_t message[qthost::kCloseBytes];
    moviehost::PutShort(message, m_nId, qthost::kClose);
    return Request(message, sizeof(message));
}
