#include "tools/CptWebConv2/ServerIntake.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <new>
#include <thread>

#include <sys/socket.h>

#include "platform/Allocator.h"
#include "platform/ThreadName.h"
#include "tools/CptWebConv2/LogText.h"

// The reply frame goes through the socket while it is there; the
// connection's thread detaches it before the socket is deleted.
class CCptWebConv2Intake::CConnection : public IServerConnection {
public:
    CConnection(CSockSv* pSocket, CString strPeer, bool bAllowed)
        : m_pSocket(pSocket), m_strPeer(std::move(strPeer)), m_bAllowed(bAllowed)
    {
    }
    void Send(const uint8_t* pData, size_t cbData) override
    {
        std::lock_guard lock(m_mutex);
        // The socket's send waits at most 10 seconds for room each time.
        // A peer that took only part of an answer has lost its place in
        // the stream: it is ended, and the answers owed after it cost no
        // thread another wait.
        if (!m_pSocket || m_bBroken) return;
        if (m_pSocket->SendAll(pData, int(cbData), 10) == int(cbData)) return;
        m_bBroken = true;
        m_pSocket->Shutdown();
    }
    CString GetPeerText() const override { return m_strPeer; }
    void Detach()
    {
        std::lock_guard lock(m_mutex);
        m_pSocket = nullptr;
    }
    bool IsAllowed() const { return m_bAllowed; }
    bool IsOpen() const override
    {
        std::lock_guard lock(m_mutex);
        return m_pSocket != nullptr;
    }

private:
    mutable std::mutex m_mutex;
    CSockSv* m_pSocket;   // guarded by m_mutex; null once the connection ended
    bool m_bBroken = false;   // guarded by m_mutex: an answer went out only in part
    const CString m_strPeer;
    const bool m_bAllowed;
};

// Gives freed memory back once a burst that ended connections is over:
// armed by a connection's end, it waits until the intake has gone
// kQuietMs without a connection, packet or end, then trims once. Owners
// that go on sending never arm it, so steady work keeps what it frees.
class CCptWebConv2Intake::CQuietTrim {
public:
    CQuietTrim() : m_thread([this] { Run(); }) {}
    ~CQuietTrim()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CQuietTrim(const CQuietTrim&) = delete;
    CQuietTrim& operator=(const CQuietTrim&) = delete;

    // Any intake event; bArm for a connection's end.
    void Touch(bool bArm)
    {
        m_nLastMs = KwFrameClockMs();
        if (!bArm || m_bArmed.load()) return;
        {
            std::lock_guard lock(m_mutex);
            m_bArmed = true;
        }
        m_wake.notify_all();
    }
    static constexpr int kQuietMs = 1000;

private:
    void Run()
    {
        KwNameThisThread("WebConvTrim");
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_bStop || m_bArmed.load(); });
            if (m_bStop) return;
            for (int64_t nQuiet = 0; (nQuiet = KwFrameClockMs() - m_nLastMs.load()) < kQuietMs;)
                if (m_wake.wait_for(lock, std::chrono::milliseconds(kQuietMs - nQuiet), [&] { return m_bStop; })) return;
            m_bArmed = false;
            lock.unlock();
            KwGiveBackFreedMemory();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;               // guarded by m_mutex
    std::atomic<bool> m_bArmed{false};  // set under m_mutex, so that the wake is never lost
    std::atomic<int64_t> m_nLastMs{0};
    std::thread m_thread;   // last: what it uses exists before it runs
};

CCptWebConv2Intake::CCptWebConv2Intake(CCptWebConv2Channels& channels) : m_channels(channels) {}

CCptWebConv2Intake::~CCptWebConv2Intake() { Stop(); }

bool CCptWebConv2Intake::Listen()
{
    const CCptWebConv2Settings& s = m_channels.Settings();
    if (s.nPort == 0) return true;
    m_channels.OpenIntake();
    // Before the first connection's thread can touch it.
    m_pTrim = std::make_unique<CQuietTrim>();
    auto pListener = std::make_unique<CSockSv>(this, s.nMaxConnections, 0);
    // Refused at the header, before a byte of such a frame is held.
    pListener->SetMaxFrame(int(std::min<size_t>(s.cbMaxPacket, INT32_MAX)));
    // Each peer may announce the longest packet and send all but its last
    // byte: together they would hold what the server has.
    pListener->SetMaxHeld(MaxHeld(s.cbMaxPacket));
    pListener->SetStallTime(s.nStallMs);
    pListener->SetLeastRate(s.cbLeastRate);
    pListener->SetIdleTime(s.nIdleMs);
    pListener->SetMaxPerPeer(s.nMaxPerPeer);
    const CSockAddr addr(s.strAddress, WORD(s.nPort));
    // Queued as deep as the connections it may hold: with the socket
    // library's 5, a burst of clients waits out the peer's one-second
    // retries while the server has room for them all.
    if (!pListener->Create(KW_SOCK_STREAM) || !pListener->Bind(&addr) ||
        !pListener->Listen(std::max(5, std::min(s.nMaxConnections, SOMAXCONN))) ||
        !pListener->StartAccept()) {
        CString strLine;
        strLine.Format(u"受信ソケットの生成に失敗[ %s : %d ]", (const char16_t*)s.strAddress, s.nPort);
        m_channels.Line(strLine, 2, 0, u"");
        pListener.reset();
        m_pTrim.reset();
        return false;
    }
    m_pListener = std::move(pListener);
    return true;
}

void CCptWebConv2Intake::Stop()
{
    if (!m_pListener) return;
    // A connection's thread waiting for room in the queues would never
    // see its socket close.
    m_channels.CloseIntake();
    m_pListener->CloseAll();
    m_pListener.reset();   // joins the accept loop and every connection's thread
    m_pTrim.reset();
}

int CCptWebConv2Intake::GetPort() const { return m_pListener ? m_pListener->GetSockName().GetPort() : 0; }

std::shared_ptr<CCptWebConv2Intake::CConnection> CCptWebConv2Intake::Find(CSockSv* pSocket)
{
    std::lock_guard lock(m_mutex);
    auto it = m_connections.find(pSocket);
    return it == m_connections.end() ? nullptr : it->second;
}

void CCptWebConv2Intake::OnConnect(const char16_t* pszAddress, CSockSv* pSocket, int nPort)
{
    const CString strPeer(pszAddress);
    const bool bAllowed = IsPeerAllowed(strPeer, m_channels.Settings());
    auto pConnection = std::make_shared<CConnection>(pSocket, strPeer, bAllowed);
    if (m_pTrim) m_pTrim->Touch(false);
    {
        std::lock_guard lock(m_mutex);
        m_connections[pSocket] = pConnection;
    }
    // A refused peer is one event, told by one line: it is never served,
    // so it has no connect and no disconnect of its own in the journal.
    if (bAllowed) {
        m_channels.Connected(*pConnection, nPort);
    } else {
        CString strLine;
        strLine.Format(u"[ %s : %d ] は許可されていないため切断します。", (const char16_t*)LogSafeText(strPeer), nPort);
        m_channels.Line(strLine, 1, 2, u"");
        // The connection's own thread then reads the end and disconnects.
        pSocket->Shutdown();
    }
}

void CCptWebConv2Intake::OnDisconnect(const char16_t*, CSockSv* pSocket, int nPort)
{
    std::shared_ptr<CConnection> pConnection;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_connections.find(pSocket);
        if (it == m_connections.end()) return;
        pConnection = it->second;
        m_connections.erase(it);
    }
    pConnection->Detach();
    if (pConnection->IsAllowed()) m_channels.Disconnected(*pConnection, nPort);
    if (m_pTrim) m_pTrim->Touch(true);
}

void CCptWebConv2Intake::OnReceive(const char16_t*, CSockSv* pSocket, int, BYTE* pFrame, int nLength)
{
    std::unique_ptr<BYTE[]> frame(pFrame);
    if (m_pTrim) m_pTrim->Touch(false);
    const std::shared_ptr<CConnection> pConnection = Find(pSocket);
    if (!pConnection || !pConnection->IsAllowed() || nLength < 0) return;
    // This thread is the connection's only reader: while it waits, nothing
    // more of the peer's is taken in.
    if (!m_channels.WaitForRoom(*pConnection)) return;
    std::vector<uint8_t> packet;
    try {
        packet.assign(pFrame, pFrame + nLength);
    } catch (const std::bad_alloc&) {
        frame.reset();
        m_channels.RefusePacket(*pConnection, nLength);
        return;
    }
    frame.reset();
    m_channels.Receive(pConnection, std::move(packet));
}

void CCptWebConv2Intake::OnFrameLost(const char16_t*, CSockSv* pSocket, int, int nFrame)
{
    // Its sender waits for an answer: it gets one, as for a packet that
    // cannot be taken.
    if (const std::shared_ptr<CConnection> pConnection = Find(pSocket); pConnection && pConnection->IsAllowed())
        m_channels.RefusePacket(*pConnection, nFrame);
}

void CCptWebConv2Intake::OnFrameStalled(const char16_t*, CSockSv* pSocket, int, int64_t nFrame)
{
    if (const std::shared_ptr<CConnection> pConnection = Find(pSocket); pConnection && pConnection->IsAllowed()) {
        CString strLine;
        strLine.Format(u"受信中のパケットが途絶えたため切断します ( size=%dbyte )",
                       int(std::clamp<int64_t>(nFrame, INT32_MIN, INT32_MAX)));
        m_channels.Line(strLine, 1, 2, u"");
    }
}

// A channel's owner may wait for its operator as long as it likes, and a
// connection owed answers (its packets queued or running) waits for them.
bool CCptWebConv2Intake::KeepsIdle(CSockSv* pSocket)
{
    const std::shared_ptr<CConnection> pConnection = Find(pSocket);
    if (!pConnection) return false;
    for (int ch = 1; ch <= CPTWEBCONV2_CHANNELS; ++ch)
        if (m_channels.GetOwner(ch) == pConnection.get()) return true;
    return m_channels.GetOwedCount(*pConnection) > 0;
}

bool CCptWebConv2Intake::MayEndForRoom(CSockSv* pSocket) { return !KeepsIdle(pSocket); }

void CCptWebConv2Intake::OnEndedForRoom(const char16_t*, CSockSv* pSocket, int nPort)
{
    if (const std::shared_ptr<CConnection> pConnection = Find(pSocket); pConnection && pConnection->IsAllowed()) {
        CString strLine;
        strLine.Format(u"[ %s : %d ] は接続数が上限に達したため切断します。",
                       (const char16_t*)LogSafeText(pConnection->GetPeerText()), nPort);
        m_channels.Line(strLine, 1, 2, u"");
    }
}

void CCptWebConv2Intake::OnIdleEnd(const char16_t*, CSockSv* pSocket, int nPort)
{
    if (const std::shared_ptr<CConnection> pConnection = Find(pSocket); pConnection && pConnection->IsAllowed()) {
        CString strLine;
        strLine.Format(u"[ %s : %d ] は無通信のため切断します。", (const char16_t*)LogSafeText(pConnection->GetPeerText()),
                       nPort);
        m_channels.Line(strLine, 1, 2, u"");
    }
}

void CCptWebConv2Intake::OnAcceptHeld(int nError)
{
    CString strLine;
    if (nError == 0) strLine = u"接続数が上限に達したため新しい接続を切断します。";
    else strLine.Format(u"接続の受け付けを一時停止します ( error=%d )", nError);
    m_channels.Line(strLine, 1, 2, u"");
}

int64_t CCptWebConv2Intake::MaxHeld(size_t cbMaxPacket)
{
    return std::max<int64_t>(int64_t(64) << 20, 4 * int64_t(std::min<size_t>(cbMaxPacket, INT32_MAX)));
}

void CCptWebConv2Intake::OnHeldTooMuch(const char16_t*, CSockSv* pSocket, int, int64_t nFrame)
{
    if (const std::shared_ptr<CConnection> pConnection = Find(pSocket); pConnection && pConnection->IsAllowed()) {
        CString strLine;
        strLine.Format(u"受信中のパケットが多すぎるため切断します ( size=%dbyte )",
                       int(std::clamp<int64_t>(nFrame, INT32_MIN, INT32_MAX)));
        m_channels.Line(strLine, 1, 2, u"");
    }
}

void CCptWebConv2Intake::OnFrameTooLong(const char16_t*, CSockSv* pSocket, int, int64_t nFrame)
{
    // Longer than any command, or a negative length whose payload cannot be
    // told from a next header: answered as invalid; the socket server then
    // ends the connection.
    if (const std::shared_ptr<CConnection> pConnection = Find(pSocket); pConnection && pConnection->IsAllowed())
        m_channels.RefusePacket(*pConnection, nFrame);
}
