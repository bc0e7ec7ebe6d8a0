#include "scene3d/Lumora3DRender/TrackingReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ProfileIni.h"
#include "platform/ThreadName.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DRender/RenderModule.h"

namespace {

constexpr size_t kRecordBytes = sizeof(TrackingRecord);
// Fewer bytes than this cannot hold the length word yet.
constexpr size_t kHeadBytes = 16;
constexpr uint32_t kPairMs = 20;
constexpr uint32_t kStaleMs = 120;

bool IsFresh(const TrackingRecord& r) { return r.abSignature[0] != 0; }
bool IsValidEntry(const TrackingEntry& e) { return e.afMatrix[15] != 0.0f; }

float Step(float a, float b, float c)
{
    const float d1 = b - a, d2 = c - b;
    // A NaN difference compares unequal to 0, and so counts as a step.
    if (d1 != 0.0f) return c + std::fabs(d2 / d1) * d2;
    if (d2 != 0.0f) return c + d2;
    return c;
}

std::u16string AddressText(uint32_t nAddress)
{
    in_addr a {};
    a.s_addr = nAddress;
    char sz[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &a, sz, sizeof(sz))) return u"?";
    return kw::Utf8ToUtf16(sz);
}

// A file's text with its control characters replaced, so that it cannot
// forge log lines.
std::u16string Printable(const std::string& s)
{
    std::u16string t = kw::Utf8ToUtf16(s);
    for (char16_t& c : t)
        if (c < 0x20 || c == 0x7f) c = u'?';
    return t;
}

// Blanks around an item of a list; the value itself lost its outer ones.
std::string Trimmed(const std::string& s)
{
    const size_t nFirst = s.find_first_not_of(" \t");
    if (nFirst == std::string::npos) return std::string();
    return s.substr(nFirst, s.find_last_not_of(" \t") - nFirst + 1);
}

} // namespace

void InterpolateRecords(const TrackingRecord& older, const TrackingRecord& newer, TrackingRecord* pOut)
{
    TrackingRecord out = newer;
    out.abSignature[0] = 0;
    for (int i = 0; i < 16; ++i) out.afHeader[i] = (older.afHeader[i] + newer.afHeader[i]) * 0.5f;
    for (int n = 0; n < kTrackingEntries; ++n) {
        const TrackingEntry& p = older.aEntries[n];
        const TrackingEntry& q = newer.aEntries[n];
        if (!IsValidEntry(p) || !IsValidEntry(q)) continue;
        for (int i = 0; i < 16; ++i) out.aEntries[n].afMatrix[i] = (p.afMatrix[i] + q.afMatrix[i]) * 0.5f;
    }
    *pOut = out;
}

void ExtrapolateRecords(const TrackingRecord& a, const TrackingRecord& b, const TrackingRecord& c,
                        TrackingRecord* pOut)
{
    TrackingRecord out = c;
    for (int i = 0; i < 16; ++i) out.afHeader[i] = Step(a.afHeader[i], b.afHeader[i], c.afHeader[i]);
    for (int n = 0; n < kTrackingEntries; ++n) {
        const TrackingEntry& ea = a.aEntries[n];
        const TrackingEntry& eb = b.aEntries[n];
        const TrackingEntry& ec = c.aEntries[n];
        if (!IsValidEntry(ea) || !IsValidEntry(eb) || !IsValidEntry(ec)) continue;
        for (int i = 0; i < 16; ++i)
            out.aEntries[n].afMatrix[i] = Step(ea.afMatrix[i], eb.afMatrix[i], ec.afMatrix[i]);
    }
    *pOut = out;
}

std::atomic<uint32_t>& TrackingLastStoredTime()
{
    static std::atomic<uint32_t> s_nTime {0};
    return s_nTime;
}

TRACKING_SETTINGS ReadTrackingSettings(const CString& strIniPath)
{
    TRACKING_SETTINGS s;
    const kw::CProfileText ini(strIniPath);
    const CString strPort = ini.GetString(u"AR", u"PORT_NO", u"", 259);
    if (!strPort.IsEmpty()) {
        // Leading digits; a value past the port range keeps counting so
        // that it is refused at the bind rather than wrapped onto another
        // port.
        int64_t nPort = 0;
        for (int i = 0; i < strPort.GetLength() && strPort[i] >= u'0' && strPort[i] <= u'9'; ++i)
            nPort = std::min<int64_t>(nPort * 10 + (strPort[i] - u'0'), 1000000);
        s.nPort = int(nPort);
    }
    s.strBindAddress = kw::Utf16ToUtf8(ini.GetString(u"AR", u"BIND_ADDR", u"", 259).GetString());
    // A default no value can be tells a missing key from an empty value,
    // which drops every sender.
    static constexpr const char16_t* kMissing = u"\x1f";
    const CString strSenders = ini.GetString(u"AR", u"SENDERS", kMissing, 4095);
    if (strSenders != CString(kMissing)) {
        s.bSendersGiven = true;
        const std::string list = kw::Utf16ToUtf8(strSenders.GetString());
        size_t nFrom = 0;
        while (nFrom <= list.size()) {
            size_t nComma = list.find(',', nFrom);
            if (nComma == std::string::npos) nComma = list.size();
            const std::string item = Trimmed(list.substr(nFrom, nComma - nFrom));
            in_addr a {};
            if (!item.empty() && ::inet_pton(AF_INET, item.c_str(), &a) == 1) s.senders.push_back(a.s_addr);
            else if (!item.empty())
                RenDbgLog().Printf(u"TrackingReceiver: SENDERS item \"%s\" is no IPv4 address; left out",
                                   Printable(item).c_str());
            nFrom = nComma + 1;
        }
    }
    return s;
}

TrackingReceiver::TrackingReceiver(const TRACKING_SETTINGS& settings)
    : m_settings(settings), m_datagram(kBufferBytes, 0)
{
}

TrackingReceiver::~TrackingReceiver() { Stop(); }

int TrackingReceiver::Start()
{
    if (m_fdStop >= 0) return 1;
    if (m_settings.nPort < 0 || m_settings.nPort > 65535) {
        RenDbgLog().Printf(u"TrackingReceiver: port %d is outside 0..65535; nothing received", m_settings.nPort);
        m_bSocketValid = false;
        return 0;
    }
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(uint16_t(m_settings.nPort));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!m_settings.strBindAddress.empty() && ::inet_pton(AF_INET, m_settings.strBindAddress.c_str(),
                                                          &local.sin_addr) != 1) {
        RenDbgLog().Printf(u"TrackingReceiver: BIND_ADDR \"%s\" is no IPv4 address; nothing received",
                           Printable(m_settings.strBindAddress).c_str());
        m_bSocketValid = false;
        return 0;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        ::close(fd);
        m_fdSocket = -1;
        m_bSocketValid = false;
        return 0;
    }
    const int fdStop = ::eventfd(0, EFD_CLOEXEC);
    if (fdStop < 0) {
        ::close(fd);
        return 0;
    }
    sockaddr_in bound {};
    socklen_t nBound = sizeof(bound);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &nBound) == 0) m_nBoundPort = ntohs(bound.sin_port);
    m_fdSocket = fd;
    m_fdStop = fdStop;
    m_bSocketValid = true;
    if (!m_settings.bSendersGiven)
        RenDbgLog().Printf(u"TrackingReceiver: records on %s:%d are taken from any sender",
                           AddressText(local.sin_addr.s_addr).c_str(), m_nBoundPort.load());
    m_thread = std::thread([this] {
        KwNameThisThread("Lm3dTracking");
        ReceiveLoop();
    });
    return 1;
}

int TrackingReceiver::Stop()
{
    if (!m_bSocketValid) return 0;
    if (m_fdStop < 0) return 1;
    const uint64_t nOne = 1;
    // An eventfd write of 8 bytes only fails on counter overflow.
    [[maybe_unused]] const ssize_t nWritten = ::write(m_fdStop, &nOne, sizeof(nOne));
    if (m_thread.joinable()) m_thread.join();
    ::shutdown(m_fdSocket, SHUT_RDWR);
    ::close(m_fdSocket);
    m_fdSocket = -1;
    ::close(m_fdStop);
    m_fdStop = -1;
    m_nBoundPort = 0;
    return 1;
}

void TrackingReceiver::ReceiveLoop()
{
    pollfd fds[2] = {{m_fdSocket, POLLIN, 0}, {m_fdStop, POLLIN, 0}};
    for (;;) {
        // Blocks until a datagram or the stop: an idle receiver costs
        // nothing.
        const int nReady = ::poll(fds, 2, -1);
        if (nReady < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents != 0) break;
        if (fds[0].revents == 0) continue;
        sockaddr_in from {};
        socklen_t nFrom = sizeof(from);
        // A longer datagram is cut to the buffer, and then to the free part
        // of its sender's.
        const ssize_t n = ::recvfrom(m_fdSocket, m_datagram.data(), m_datagram.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &nFrom);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNREFUSED) continue;
            RenDbgLog().Printf(u"TrackingReceiver: receive failed (errno %d); nothing more received until restarted",
                               errno);
            break;
        }
        if (!IsSenderAllowed(from.sin_addr.s_addr)) {
            ++m_nRefused;
            Counted();
            continue;
        }
        // A record never spans two senders' datagrams, so a sender's false
        // claims cannot swallow another's records; each sender's half
        // record waits for its own next datagram, whoever sends between.
        if (n > 0) Feed(m_datagram.data(), size_t(n), (uint64_t(from.sin_addr.s_addr) << 16) | ntohs(from.sin_port));
        Counted();
    }
}

bool TrackingReceiver::IsSenderAllowed(uint32_t nAddress)
{
    if (!m_settings.bSendersGiven) return true;
    const auto& s = m_settings.senders;
    if (std::find(s.begin(), s.end(), nAddress) != s.end()) return true;
    if (m_loggedSenders.size() < kLoggedSenders
        && std::find(m_loggedSenders.begin(), m_loggedSenders.end(), nAddress) == m_loggedSenders.end()) {
        m_loggedSenders.push_back(nAddress);
        RenDbgLog().Printf(u"TrackingReceiver: datagrams from %s are not in SENDERS; dropped",
                           AddressText(nAddress).c_str());
    }
    return false;
}

void TrackingReceiver::Counted()
{
    {
        std::lock_guard lock(m_csCount);
        ++m_nDatagrams;
    }
    m_cvCount.notify_all();
}

bool TrackingReceiver::WaitForDatagrams(uint64_t nDatagrams, int nMilliseconds)
{
    std::unique_lock lock(m_csCount);
    return m_cvCount.wait_for(lock, std::chrono::milliseconds(nMilliseconds),
                              [&] { return m_nDatagrams.load() >= nDatagrams; });
}

TrackingReceiver::Pending* TrackingReceiver::FindPending(uint64_t nSender)
{
    for (Pending& p : m_pending)
        if (p.nUsed != 0 && p.nSender == nSender) return &p;
    return nullptr;
}

TrackingReceiver::Pending& TrackingReceiver::NewPending(uint64_t nSender)
{
    // A free place, else the one whose sender was heard from longest ago
    // gives its half record up.
    Pending* pPlace = &m_pending[0];
    for (Pending& p : m_pending)
        if (p.nUsed < pPlace->nUsed) pPlace = &p;
    pPlace->nSender = nSender;
    pPlace->nBytes = 0;
    if (pPlace->buffer.empty()) pPlace->buffer.assign(kBufferBytes, 0);
    return *pPlace;
}

void TrackingReceiver::Feed(const uint8_t* pData, size_t cb, uint64_t nSender)
{
    ++m_nHeard;
    Pending* pPending = FindPending(nSender);
    if (!pPending) {
        // The bytes of a sender with nothing pending are read where they
        // lie: a sender of whole records never takes a place in the
        // table, only the start of a record still to be finished does.
        cb = std::min(cb, kBufferBytes);
        if (cb > kMostPending) return;
        const size_t nDone = TakeRecords(pData, cb);
        if (nDone == cb) return;
        Pending& p = NewPending(nSender);
        p.nUsed = m_nHeard;
        std::memcpy(p.buffer.data(), pData + nDone, cb - nDone);
        p.nBytes = cb - nDone;
        return;
    }
    Pending& p = *pPending;
    p.nUsed = m_nHeard;
    const size_t n = std::min(cb, kBufferBytes - p.nBytes);
    std::memcpy(p.buffer.data() + p.nBytes, pData, n);
    p.nBytes += n;
    if (p.nBytes > kMostPending) {
        p.nBytes = 0;
    } else {
        const size_t nDone = TakeRecords(p.buffer.data(), p.nBytes);
        std::memmove(p.buffer.data(), p.buffer.data() + nDone, p.nBytes - nDone);
        p.nBytes -= nDone;
    }
    if (p.nBytes == 0) p.nUsed = 0;
}

size_t TrackingReceiver::GetPending() const
{
    size_t n = 0;
    for (const Pending& p : m_pending) n = std::max(n, p.nBytes);
    return n;
}

size_t TrackingReceiver::GetPending(uint64_t nSender) const
{
    for (const Pending& p : m_pending)
        if (p.nUsed != 0 && p.nSender == nSender) return p.nBytes;
    return 0;
}

size_t TrackingReceiver::GetPendingSenders() const
{
    return size_t(std::count_if(std::begin(m_pending), std::end(m_pending), [](const Pending& p) { return p.nUsed != 0; }));
}

size_t TrackingReceiver::TakeRecords(const uint8_t* p, size_t nPending)
{
    // Every complete record in the bytes is taken now: one datagram may
    // carry several, and the next may be long in coming. The bytes are
    // walked with a cursor, so a datagram full of false starts costs one
    // pass.
    size_t nAt = 0;
    while (nPending - nAt >= kHeadBytes) {
        size_t i = nAt;
        for (;;) {
            const void* pA = std::memchr(p + i, 'A', nPending - i);
            i = pA == nullptr ? nPending : size_t(static_cast<const uint8_t*>(pA) - p);
            if (i + 1 >= nPending || p[i + 1] == 'R') break;
            ++i;
        }
        if (i + 1 >= nPending) {
            // No pair; a last "A" may be the start of one cut by the datagram.
            nAt = i < nPending ? i : nPending;
            break;
        }
        nAt = i;
        if (nPending - nAt < kHeadBytes) break;
        uint32_t nLength = 0;
        std::memcpy(&nLength, p + nAt + offsetof(TrackingRecord, nLength), sizeof(nLength));
        // A length the record cannot have is no record: the search goes
        // on behind its "A".
        if (nLength < kRecordBytes || nLength > kMostPending) {
            ++nAt;
            continue;
        }
        if (nPending - nAt < nLength) break;
        Store(p + nAt);
        nAt += nLength;
    }
    return nAt;
}

void TrackingReceiver::Store(const uint8_t* pRecord)
{
    {
        std::lock_guard lock(m_csHistory);
        if (IsFresh(m_history[kHistory - 1]))
            std::memmove(&m_history[0], &m_history[1], sizeof(TrackingRecord) * (kHistory - 1));
        std::memcpy(&m_history[kHistory - 1], pRecord, kRecordBytes);
    }
    TrackingLastStoredTime() = GetTickCount();
    ++m_nStored;
}

void TrackingReceiver::GetRecord(TrackingRecord* pDestination)
{
    const uint32_t e = uint32_t(GetTickCount()) - TrackingLastStoredTime().load();
    TrackingRecord* h = m_history;
    std::lock_guard lock(m_csHistory);
    if (e <= kPairMs && IsFresh(h[7]) && IsFresh(h[6])) {
        // R6 stays where it is, so R5 becomes a copy of it.
        std::memmove(&h[0], &h[1], sizeof(TrackingRecord) * 6);
        InterpolateRecords(h[5], h[7], &h[6]);
        h[6].abSignature[0] = 0;
        *pDestination = h[6];
        return;
    }
    if (h[7].nLength == 0) {
        const TrackingRecord a = h[4], b = h[5], c = h[6];
        ExtrapolateRecords(a, b, c, &h[7]);
        h[7].abSignature[0] = 0;
    }
    *pDestination = h[7];
    if (e <= kStaleMs) {
        std::memmove(&h[0], &h[1], sizeof(TrackingRecord) * 7);
        std::memset(&h[7], 0, sizeof(TrackingRecord));
    } else {
        std::memset(&h[0], 0, sizeof(TrackingRecord) * 7);
    }
}

void TrackingReceiver::CopyHistory(TrackingRecord (&aOut)[kHistory])
{
    std::lock_guard lock(m_csHistory);
    std::memcpy(aOut, m_history, sizeof(m_history));
}
