#pragma once
// Server-side connections: a listening object runs an accept loop and
// makes one child per accepted connection, each with its own connection
// thread and length-prefixed framing (SockFrame.h). A child leaves the
// table as its connection ends, before its receiver is told, so that a
// connection coming in that instant finds its slot; then it deletes
// itself. Lock order: the child table's lock, then the receiver's own
// (MayEndForRoom runs under the former).

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WinTypes.h"
#include "system/net/BlSock.h"
#include "system/net/NetThread.h"
#include "system/net/SockFrame.h"

class CSockSv;

// Runs on the connection's thread. The frame handed to OnReceive becomes
// the receiver's: it frees it with delete[].
class CSockSvRcvSub {
public:
    virtual ~CSockSvRcvSub() = default;
    virtual void OnConnect(const char16_t* pszAddress, CSockSv* pConnection, int nPort) = 0;
    virtual void OnDisconnect(const char16_t* pszAddress, CSockSv* pConnection, int nPort) = 0;
    virtual void OnReceive(const char16_t* pszAddress, CSockSv* pConnection, int nPort, BYTE* pFrame, int nLength) = 0;
    // A header announced a frame (nFrame bytes, header included) above the
    // listening object's bound; the connection ends after this returns.
    virtual void OnFrameTooLong(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int64_t nFrame)
    {
        (void)pszAddress, (void)pConnection, (void)nPort, (void)nFrame;
    }
    // The connection's open frame (nFrame bytes announced) would take what
    // all connections' open frames hold past the listening object's bound
    // (SetMaxHeld) and no stalled frame could make room, or another
    // connection took this stalled frame's room; the connection ends
    // after this returns.
    virtual void OnHeldTooMuch(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int64_t nFrame)
    {
        (void)pszAddress, (void)pConnection, (void)nPort, (void)nFrame;
    }
    // The open frame (nFrame bytes announced, 0 while its header is not
    // whole) went without a byte past the stall time, or took longer than
    // its size allows (SetStallTime, SetLeastRate); the connection ends
    // after this returns.
    virtual void OnFrameStalled(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int64_t nFrame)
    {
        (void)pszAddress, (void)pConnection, (void)nPort, (void)nFrame;
    }
    // A complete frame of nFrame bytes could not be held for want of
    // memory; the connection goes on with the next one.
    virtual void OnFrameLost(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int nFrame)
    {
        (void)pszAddress, (void)pConnection, (void)nPort, (void)nFrame;
    }
    // Whether a connection that sent nothing past the idle time
    // (SetIdleTime) stays; when false it ends after OnIdleEnd.
    virtual bool KeepsIdle(CSockSv* pConnection)
    {
        (void)pConnection;
        return false;
    }
    virtual void OnIdleEnd(const char16_t* pszAddress, CSockSv* pConnection, int nPort)
    {
        (void)pszAddress, (void)pConnection, (void)nPort;
    }
    // Of the listening object's thread, with the child table's lock held:
    // whether the connection may be ended to make room for a newer one
    // when the table, or its peer's share of it (SetMaxPerPeer), is full.
    // With none that may, the newer one is closed as it comes.
    virtual bool MayEndForRoom(CSockSv* pConnection)
    {
        (void)pConnection;
        return false;
    }
    // The connection was ended for a newer one's room; it ends after this
    // returns.
    virtual void OnEndedForRoom(const char16_t* pszAddress, CSockSv* pConnection, int nPort)
    {
        (void)pszAddress, (void)pConnection, (void)nPort;
    }
    // Of the listening object's thread, once for each run of failures:
    // accepting stopped for want of descriptors or memory (a WinSock
    // error number) and is tried again as they come back; or a connection
    // came with the child table, or its peer's share, full and none of
    // its connections could make room, and was closed (nError 0).
    virtual void OnAcceptHeld(int nError) { (void)nError; }
};

class CSockSvChildtbl {
public:
    explicit CSockSvChildtbl(int nCapacity);
    virtual ~CSockSvChildtbl() = default;
    // 0 when the table is full or the child is null.
    int Add(CSockSv* pChild);
    int Remove(CSockSv* pChild);
    CSockSv* GetFirst();

    std::recursive_mutex m_cs;
    int m_nCapacity;
    std::vector<CSockSv*> m_pChild; // free slots are null
    int m_nUsed = 0;
};

class CSockSv : public CBlSock {
public:
    // A child.
    CSockSv();
    // A listening object with its child table.
    CSockSv(CSockSvRcvSub* pReceiver, int nCapacity, int64_t nUserValue);
    // A listening object closes every child and joins every thread first.
    ~CSockSv() override;

    int Attach(CSockSv* pChild, SOCKET hSocket);
    void CloseAll();
    int RemoveChild(CSockSv* pChild);
    // Starts the accept loop on this object's listening socket.
    int StartAccept();
    // Of a listening object, before StartAccept: the longest frame its
    // connections take, header included (0: no bound). A longer announced
    // frame ends the connection.
    void SetMaxFrame(int nMaxFrame) { m_nMaxFrame = nMaxFrame > 0 ? nMaxFrame : 0; }
    // Of a listening object, before StartAccept: what the open frames of
    // all its connections may hold together beyond a small part each
    // (CSockFrameBudget); 0, the default, for no bound.
    void SetMaxHeld(int64_t nMaxHeld) { m_budget.nMax = nMaxHeld > 0 ? nMaxHeld : 0; }
    // What the open frames of its connections hold now, beyond their own
    // parts.
    int64_t GetHeld() const { return m_budget.nHeld.load(); }
    // Of a listening object, before StartAccept: a connection whose open
    // frame goes nMs without a byte, or takes longer than nMs plus its
    // size at nBytesPerSecond, ends (0: no bound).
    void SetStallTime(int nMs) { m_nStallMs = nMs > 0 ? nMs : 0; }
    void SetLeastRate(int nBytesPerSecond) { m_nLeastRate = nBytesPerSecond > 0 ? nBytesPerSecond : 0; }
    // Of a listening object, before StartAccept: a connection that sent
    // nothing for nMs ends unless its receiver keeps it (0: no bound).
    void SetIdleTime(int nMs) { m_nIdleMs = nMs > 0 ? nMs : 0; }
    // Of a listening object, before StartAccept: the most connections of
    // one peer address its table holds (0: as many as the table), so that
    // one peer cannot take every slot from the others.
    void SetMaxPerPeer(int nMax) { m_nMaxPerPeer = nMax > 0 ? nMax : 0; }
    // How long a frame that found the shared bound reached waits for the
    // stalest frames it ended to give their room back.
    void SetEvictWait(int nMs) { m_budget.SetEvictWait(nMs); }
    // Raises this process's soft limit of open files to its hard one, so
    // that connections are bounded by the child table, not by a default
    // limit meant for interactive shells.
    static void RaiseOpenFileLimit();

    CSockSvRcvSub* m_pReceiver = nullptr;
    int m_nPort = 0;
    char16_t m_szAddress[32] = {};
    CSockSv* m_pParent = nullptr;
    CSockSvChildtbl* m_pChildTbl = nullptr;
    int64_t m_nUserValue = 0;

private:
    int m_nMaxFrame = 0;
    int m_nStallMs = 0;
    int m_nLeastRate = 0;
    int m_nIdleMs = 0;
    int m_nMaxPerPeer = 0;
    // Of a child: when its peer's last byte came (or it was accepted), and
    // whether it was ended for a newer connection's room.
    std::atomic<int64_t> m_nLastByteMs{0};
    std::atomic<bool> m_bEndedForRoom{false};
    CSockFrameBudget m_budget;  // of a listening object, shared by its children
    void AcceptLoop();
    // Under the child table's lock: makes a slot for pNew when the table
    // or its peer's share is full, by ending the connection the receiver
    // lets go (of that peer, when its share is full) that has gone longest
    // without a byte; that connection leaves the table at once and its
    // thread ends it. False when the slot is needed and none may go.
    bool MakeRoomFor(const CSockSv& newChild);
    void ConnectionThread();
    // Waits for the socket to be readable until the frame's or the idle
    // bound; false when that bound passed (bStalled tells which).
    bool WaitReadable(const CSockFrameAssembler& frame, int64_t& nLastMs, bool& bStalled);
    // Of a listening object: waits nMs or until it stops; false once
    // stopped.
    bool Pause(int nMs);

    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_bStopping = false;   // guarded by m_stopMutex

    // Of a listening object: every child whose thread has not ended, in
    // the table or not (a full table, or a thread not yet started), so
    // that closing reaches them all before their threads are joined.
    // Guarded by the child table's lock.
    std::vector<CSockSv*> m_live;
    CKwWorkerSet m_connections; // of a listening object: its children's threads
    std::thread m_threadAccept;
};
