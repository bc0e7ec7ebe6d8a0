#pragma once
// Caption command packets over the network: the socket server listens
// where [ZIV] says (nowhere for port 0), closes peers that are neither
// loopback nor allowed, and hands every received frame to the channels.
// The bytes held by all connections' unfinished packets together are
// bounded: a packet that finds the bound reached takes the room of those
// that have gone longest without a byte, whose connections are closed;
// a packet that stalls or trickles past its time is closed too.
// The connection table is bounded, and so is one peer address's share of
// it: a connection that finds either full takes the slot of the
// connection (of that peer, for its share) that owns no channel, is owed
// no answer and has gone longest without a byte, so that idle or
// trickling connections never keep a new client out.
// A connection object outlives its socket: a reply for a connection that
// has gone is dropped.
// Memory a burst of connections freed (their threads, frames, queued
// packets) stays with the allocator, which the engine tells to keep what
// it frees: once connections have ended and the intake has been quiet
// for a second, it is given back to the system.

#include <map>
#include <memory>
#include <mutex>

#include "system/net/SockSv.h"
#include "tools/CptWebConv2/ServerChannels.h"

class CCptWebConv2Intake : public CSockSvRcvSub {
public:
    explicit CCptWebConv2Intake(CCptWebConv2Channels& channels);
    ~CCptWebConv2Intake() override;
    CCptWebConv2Intake(const CCptWebConv2Intake&) = delete;
    CCptWebConv2Intake& operator=(const CCptWebConv2Intake&) = delete;

    // False when the socket could not be opened (a journal line says so);
    // true, with no socket, for port 0.
    bool Listen();
    // Closes every connection, then the listening socket.
    void Stop();
    bool IsListening() const { return m_pListener != nullptr; }
    // The port listened on (0 when none).
    int GetPort() const;

    void OnConnect(const char16_t* pszAddress, CSockSv* pConnection, int nPort) override;
    void OnDisconnect(const char16_t* pszAddress, CSockSv* pConnection, int nPort) override;
    void OnReceive(const char16_t* pszAddress, CSockSv* pConnection, int nPort, BYTE* pFrame, int nLength) override;
    void OnFrameTooLong(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int64_t nFrame) override;
    void OnHeldTooMuch(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int64_t nFrame) override;
    void OnFrameStalled(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int64_t nFrame) override;
    void OnFrameLost(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int nFrame) override;
    bool KeepsIdle(CSockSv* pConnection) override;
    void OnIdleEnd(const char16_t* pszAddress, CSockSv* pConnection, int nPort) override;
    bool MayEndForRoom(CSockSv* pConnection) override;
    void OnEndedForRoom(const char16_t* pszAddress, CSockSv* pConnection, int nPort) override;
    void OnAcceptHeld(int nError) override;
    // What all connections' unfinished packets may hold together: four of
    // the longest, and never less than 64 MiB.
    static int64_t MaxHeld(size_t cbMaxPacket);

private:
    class CConnection;
    class CQuietTrim;
    std::shared_ptr<CConnection> Find(CSockSv* pSocket);

    CCptWebConv2Channels& m_channels;
    std::mutex m_mutex;
    std::map<CSockSv*, std::shared_ptr<CConnection>> m_connections;   // guarded by m_mutex
    std::unique_ptr<CQuietTrim> m_pTrim;   // made with the listener, stopped after it
    std::unique_ptr<CSockSv> m_pListener;
};
