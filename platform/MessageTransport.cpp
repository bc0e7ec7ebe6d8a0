#include "platform/MessageTransport.h"

#include "platform/NamedSegment.h"
#include "platform/Wait.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace kw::ipc {

namespace {

constexpr uint32_t kMagic = 0x314D574B;            // "KWM1"
constexpr uint32_t kMaxData = 64u << 20;            // one WM_COPYDATA at most
constexpr uint32_t kMaxPayload = 16u << 20;         // one target list at most
constexpr int kListenerIoMs = 2000;                 // a peer stalling mid-request

#pragma pack(push, 1)
struct WireRequest {
    uint32_t nMagic;
    uint32_t nKind;
    uint64_t idTarget;
    uint32_t message;
    uint32_t cbData;
    uint64_t wParam;
    int64_t lParam;
    uint64_t dwData;
    uint32_t bHasData;
};
struct WireReply {
    uint32_t nMagic;
    uint32_t bOk;
    int64_t nResult;
    uint32_t cbPayload;
};
#pragma pack(pop)
static_assert(sizeof(WireRequest) == 52 && sizeof(WireReply) == 20);

using Clock = std::chrono::steady_clock;

class CDeadline {
public:
    explicit CDeadline(uint32_t dwTimeout)
        : m_bInfinite(dwTimeout == INFINITE), m_end(Clock::now() + std::chrono::milliseconds(dwTimeout)) {}
    // Milliseconds left for poll: -1 without limit, 0 when past.
    int Left() const
    {
        if (m_bInfinite)
            return -1;
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return ms > 0 ? static_cast<int>(ms) : 0;
    }

private:
    bool m_bInfinite;
    Clock::time_point m_end;
};

bool WaitFor(int fd, short nEvents, const CDeadline& deadline)
{
    for (;;) {
        pollfd pfd {fd, nEvents, 0};
        int r = poll(&pfd, 1, deadline.Left());
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

bool WriteAll(int fd, const void* p, size_t cb, const CDeadline& deadline)
{
    const char* pc = static_cast<const char*>(p);
    while (cb > 0) {
        ssize_t n = send(fd, pc, cb, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            pc += n;
            cb -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ReadAll(int fd, void* p, size_t cb, const CDeadline& deadline)
{
    char* pc = static_cast<char*>(p);
    while (cb > 0) {
        ssize_t n = recv(fd, pc, cb, MSG_DONTWAIT);
        if (n > 0) {
            pc += n;
            cb -= static_cast<size_t>(n);
        } else if (n == 0) {
            return false;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(fd, POLLIN, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool PeerOf(int fd, CPeer* pPeer)
{
    ucred cred {};
    socklen_t cb = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &cb) != 0 || cb != sizeof cred)
        return false;
    pPeer->pid = cred.pid;
    pPeer->uid = cred.uid;
    return true;
}

bool SocketAddress(pid_t pid, sockaddr_un* pAddr, std::string* pstrPath = nullptr)
{
    const std::string strFolder = IpcFolder();
    if (strFolder.empty())
        return false;
    const std::string strPath = strFolder + "/" + std::to_string(pid) + ".sock";
    std::memset(pAddr, 0, sizeof *pAddr);
    pAddr->sun_family = AF_UNIX;
    if (strPath.size() >= sizeof pAddr->sun_path)
        return false;
    std::memcpy(pAddr->sun_path, strPath.c_str(), strPath.size() + 1);
    if (pstrPath)
        *pstrPath = strPath;
    return true;
}

// Bounds-checked reading of a received target list.
class CReader {
public:
    CReader(const std::vector<uint8_t>& ab) : m_p(ab.data()), m_cbLeft(ab.size()) {}
    template <class T> bool Get(T* pValue)
    {
        if (m_bFailed || sizeof(T) > m_cbLeft) { m_bFailed = true; return false; }
        std::memcpy(pValue, m_p, sizeof(T)); m_p += sizeof(T); m_cbLeft -= sizeof(T);
        return true;
    }
    bool GetText(std::u16string* pstr)
    {
        uint32_t n = 0;
        if (!Get(&n) || n > m_cbLeft / 2) { m_bFailed = true; return false; }
        pstr->resize(n);
        std::memcpy(pstr->data(), m_p, n * 2u); m_p += n * 2u; m_cbLeft -= n * 2u;
        return true;
    }
    bool Failed() const { return m_bFailed; }

private:
    const uint8_t* m_p;
    size_t m_cbLeft;
    bool m_bFailed = false;
};

template <class T> void Put(std::vector<uint8_t>& ab, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    ab.insert(ab.end(), p, p + sizeof(T));
}

void PutText(std::vector<uint8_t>& ab, const std::u16string& str)
{
    Put(ab, static_cast<uint32_t>(str.size()));
    const auto* p = reinterpret_cast<const uint8_t*>(str.data());
    ab.insert(ab.end(), p, p + str.size() * 2);
}

bool DecodeTargets(const std::vector<uint8_t>& ab, std::vector<CRemoteTarget>* pTargets)
{
    CReader reader(ab);
    uint32_t nCount = 0;
    if (!reader.Get(&nCount))
        return false;
    for (uint32_t i = 0; i < nCount; ++i) {
        CRemoteTarget t;
        uint32_t nProps = 0;
        if (!reader.Get(&t.id) || !reader.GetText(&t.strClass) || !reader.GetText(&t.strTitle) || !reader.Get(&nProps))
            return false;
        for (uint32_t j = 0; j < nProps; ++j) {
            std::pair<std::u16string, uint64_t> prop;
            if (!reader.GetText(&prop.first) || !reader.Get(&prop.second))
                return false;
            t.props.push_back(std::move(prop));
        }
        pTargets->push_back(std::move(t));
    }
    return !reader.Failed();
}

} // namespace

CReply::~CReply()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CReply::Send(bool bOk, int64_t nResult, const std::vector<uint8_t>& abPayload)
{
    std::lock_guard lock(m_lock);
    if (m_bDone || m_fd < 0)
        return;
    m_bDone = true;
    WireReply reply {kMagic, bOk ? 1u : 0u, nResult, static_cast<uint32_t>(abPayload.size())};
    CDeadline deadline(kListenerIoMs);
    if (WriteAll(m_fd, &reply, sizeof reply, deadline) && !abPayload.empty())
        WriteAll(m_fd, abPayload.data(), abPayload.size(), deadline);
    close(m_fd);
    m_fd = -1;
}

std::vector<uint8_t> EncodeTargets(const std::vector<CRemoteTarget>& targets)
{
    std::vector<uint8_t> ab;
    Put(ab, static_cast<uint32_t>(targets.size()));
    for (const CRemoteTarget& t : targets) {
        Put(ab, t.id);
        PutText(ab, t.strClass);
        PutText(ab, t.strTitle);
        Put(ab, static_cast<uint32_t>(t.props.size()));
        for (const auto& prop : t.props) {
            PutText(ab, prop.first);
            Put(ab, prop.second);
        }
    }
    return ab;
}

bool Call(pid_t pid, const CRequest& request, uint32_t dwTimeout, int64_t* pnResult, std::vector<uint8_t>* pabPayload)
{
    if (request.abData.size() > kMaxData)
        return false;
    sockaddr_un addr {};
    if (pid <= 0 || !SocketAddress(pid, &addr))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const CDeadline deadline(dwTimeout);
    bool bOk = false;
    CPeer peer;
    // A dead receiver leaves its socket file with nobody listening: the
    // connect is refused at once.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0
        && PeerOf(fd, &peer) && peer.uid == getuid()) {
        WireRequest wire {kMagic, request.nKind, request.idTarget, request.message,
                          static_cast<uint32_t>(request.abData.size()), request.wParam, request.lParam,
                          request.dwData, request.bHasData ? 1u : 0u};
        WireReply reply {};
        bOk = WriteAll(fd, &wire, sizeof wire, deadline)
            && (request.abData.empty() || WriteAll(fd, request.abData.data(), request.abData.size(), deadline))
            && ReadAll(fd, &reply, sizeof reply, deadline)
            && reply.nMagic == kMagic && reply.bOk && reply.cbPayload <= kMaxPayload;
        if (bOk && reply.cbPayload > 0) {
            std::vector<uint8_t> ab(reply.cbPayload);
            bOk = ReadAll(fd, ab.data(), ab.size(), deadline);
            if (bOk && pabPayload)
                *pabPayload = std::move(ab);
        }
        if (bOk && pnResult)
            *pnResult = reply.nResult;
    }
    close(fd);
    return bOk;
}

namespace {

// The pids of the other listeners' socket files in the folder.
std::vector<pid_t> OtherListenerPids(const std::string& strFolder)
{
    std::vector<pid_t> pids;
    DIR* pDir = strFolder.empty() ? nullptr : opendir(strFolder.c_str());
    if (!pDir)
        return pids;
    while (dirent* pEnt = readdir(pDir)) {
        char* pEnd = nullptr;
        const long nPid = strtol(pEnt->d_name, &pEnd, 10);
        if (nPid > 0 && std::strcmp(pEnd, ".sock") == 0 && nPid != getpid())
            pids.push_back(static_cast<pid_t>(nPid));
    }
    closedir(pDir);
    return pids;
}

} // namespace

std::vector<CRemoteTarget> EnumOtherProcesses(uint32_t dwTimeoutEach)
{
    std::vector<CRemoteTarget> targets;
    for (pid_t pid : OtherListenerPids(IpcFolder()))
        EnumProcess(pid, dwTimeoutEach, &targets);
    return targets;
}

bool EnumProcess(pid_t pid, uint32_t dwTimeout, std::vector<CRemoteTarget>* pTargets)
{
    CRequest request;
    request.nKind = kEnum;
    std::vector<uint8_t> ab;
    std::vector<CRemoteTarget> found;
    if (!Call(pid, request, dwTimeout, nullptr, &ab) || !DecodeTargets(ab, &found))
        return false;
    // A listener speaks only for its own targets.
    for (CRemoteTarget& t : found) {
        if (static_cast<pid_t>(t.id >> 32) == pid)
            pTargets->push_back(std::move(t));
    }
    return true;
}

namespace {

// A process ended without closing its listener (killed, or ended by
// _exit) leaves its socket file, and nobody opens that pid's name again
// until the pid comes round: a folder that programs and tests start in
// day after day fills with them. Each listener's start removes those
// whose process has gone and that nobody listens on (a process of another
// pid namespace answers, so its socket stays).
void RemoveAbandonedSockets(const std::string& strFolder)
{
    for (pid_t pid : OtherListenerPids(strFolder)) {
        if (kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        sockaddr_un addr {};
        std::string strPath;
        if (!SocketAddress(pid, &addr, &strPath))
            continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return;
        const bool bRefused = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
                              errno == ECONNREFUSED;
        close(fd);
        struct stat st {};
        if (bRefused && lstat(strPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
            unlink(strPath.c_str());
    }
}

} // namespace

bool CListener::Start(Handler fnHandler)
{
    std::lock_guard lock(m_lock);
    if (m_thread.joinable())
        return true;
    sockaddr_un addr {};
    if (!SocketAddress(getpid(), &addr, &m_strPath))
        return false;
    // Our pid is ours alone now: a file of that name is a dead process's.
    unlink(m_strPath.c_str());
    m_fdListen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fdListen < 0)
        return false;
    if (bind(m_fdListen, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0
        || chmod(m_strPath.c_str(), 0600) != 0 || listen(m_fdListen, 64) != 0
        || pipe2(m_fdStop, O_CLOEXEC) != 0) {
        close(m_fdListen);
        m_fdListen = -1;
        unlink(m_strPath.c_str());
        return false;
    }
    RemoveAbandonedSockets(IpcFolder());
    m_fnHandler = std::move(fnHandler);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CListener::Stop()
{
    std::lock_guard lock(m_lock);
    if (!m_thread.joinable())
        return;
    const char c = 0;
    (void)!write(m_fdStop[1], &c, 1);
    m_thread.join();
    close(m_fdListen);
    close(m_fdStop[0]);
    close(m_fdStop[1]);
    m_fdListen = m_fdStop[0] = m_fdStop[1] = -1;
    unlink(m_strPath.c_str());
}

void CListener::Run()
{
    pthread_setname_np(pthread_self(), "kw-msg-listen");
    for (;;) {
        pollfd pfds[2] = {{m_fdListen, POLLIN, 0}, {m_fdStop[0], POLLIN, 0}};
        if (poll(pfds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (pfds[1].revents)
            return;
        if (!(pfds[0].revents & POLLIN))
            continue;
        const int fd = accept4(m_fdListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue;
        CPeer peer;
        if (!PeerOf(fd, &peer) || peer.uid != getuid()) {
            close(fd);
            continue;
        }
        auto pReply = std::make_shared<CReply>(fd);
        const CDeadline deadline(kListenerIoMs);
        WireRequest wire {};
        if (!ReadAll(fd, &wire, sizeof wire, deadline) || wire.nMagic != kMagic || wire.cbData > kMaxData)
            continue;
        CRequest request;
        request.nKind = wire.nKind;
        request.idTarget = wire.idTarget;
        request.message = wire.message;
        request.wParam = wire.wParam;
        request.lParam = wire.lParam;
        request.dwData = wire.dwData;
        request.bHasData = wire.bHasData != 0;
        request.abData.resize(wire.cbData);
        if (wire.cbData > 0 && !ReadAll(fd, request.abData.data(), wire.cbData, deadline))
            continue;
        try {
            m_fnHandler(std::move(request), peer, std::move(pReply));
        } catch (...) {
            // One bad request must not end the listener.
        }
    }
}

namespace {

constexpr UINT kFirstRegisteredId = 0xC000;
constexpr size_t kMaxRegistered = 0x4000;
constexpr size_t kMaxNameUnits = 255;
// A list of that many names of that length; a longer file was not written
// by us and only its first part is read.
constexpr size_t kMaxNamesBytes = kMaxRegistered * (kMaxNameUnits + 1) * 2;

// The whole file, at most kMaxNamesBytes of it.
bool ReadNames(int fd, std::string* pBytes)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    pBytes->resize(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), kMaxNamesBytes));
    size_t cbDone = 0;
    while (cbDone < pBytes->size()) {
        const ssize_t cb = pread(fd, pBytes->data() + cbDone, pBytes->size() - cbDone, static_cast<off_t>(cbDone));
        if (cb < 0 && errno == EINTR)
            continue;
        if (cb <= 0)
            break;
        cbDone += static_cast<size_t>(cb);
    }
    pBytes->resize(cbDone);
    return true;
}

bool WriteAll(int fd, const std::string& bytes, off_t at)
{
    size_t cbDone = 0;
    while (cbDone < bytes.size()) {
        const ssize_t cb = pwrite(fd, bytes.data() + cbDone, bytes.size() - cbDone, at + static_cast<off_t>(cbDone));
        if (cb < 0 && errno == EINTR)
            continue;
        if (cb <= 0)
            return false;
        cbDone += static_cast<size_t>(cb);
    }
    return true;
}

} // namespace

UINT RegisteredMessageId(std::u16string_view name)
{
    if (name.empty() || name.size() > kMaxNameUnits || name.find(u'\0') != std::u16string_view::npos)
        return 0;
    const std::string strFolder = IpcFolder();
    if (strFolder.empty())
        return 0;
    const int fd = open((strFolder + "/" + kMessageNamesFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    struct CCloser {
        int fd;
        ~CCloser() { close(fd); }
    } closer {fd};
    // Readers take the same lock as writers: a name half appended is never
    // seen, and two processes never append the same new name.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    int nLock;
    while ((nLock = fcntl(fd, F_OFD_SETLKW, &fl)) != 0 && errno == EINTR) {
    }
    if (nLock != 0)
        return 0;

    std::string bytes;
    if (!ReadNames(fd, &bytes))
        return 0;
    // Whole names only: a writer that died mid-append leaves a tail that
    // the next append overwrites.
    size_t nCount = 0;
    size_t cbValid = 0;
    std::u16string current;
    for (size_t at = 0; at + 1 < bytes.size() && nCount < kMaxRegistered; at += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at])
                                                    | static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (unit != 0) {
            current += unit;
            continue;
        }
        if (current == name)
            return kFirstRegisteredId + static_cast<UINT>(nCount);
        ++nCount;
        cbValid = at + 2;
        current.clear();
    }
    if (nCount >= kMaxRegistered)
        return 0;
    std::string record;
    for (char16_t unit : name) {
        record += static_cast<char>(unit & 0xFF);
        record += static_cast<char>(unit >> 8);
    }
    record.append(2, '\0');
    if (!WriteAll(fd, record, static_cast<off_t>(cbValid))
        || ftruncate(fd, static_cast<off_t>(cbValid + record.size())) != 0) {
        (void)!ftruncate(fd, static_cast<off_t>(cbValid));
        return 0;
    }
    return kFirstRegisteredId + static_cast<UINT>(nCount);
}

} // namespace kw::ipc
