#pragma once
// Server-side connections: a listening object runs an accept loop and
// makes one child per accepted connection, each with its own connection
// thread and length-prefixed framing (SockFrame.h). Children remove and
// delete themselves when their connection ends.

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
    // (SetMaxHeld); the connection ends after this returns.
    virtual void OnHeldTooMuch(const char16_t* pszAddress, CSockSv* pConnection, int nPort, int64_t nFrame)
    {
        (void)pszAddress, (void)pConnection, (void)nPort, (void)nFrame;
    }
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

    CSockSvRcvSub* m_pReceiver = nullptr;
    int m_nPort = 0;
    char16_t m_szAddress[32] = {};
    CSockSv* m_pParent = nullptr;
    CSockSvChildtbl* m_pChildTbl = nullptr;
    int64_t m_nUserValue = 0;

private:
    int m_nMaxFrame = 0;
    CSockFrameBudget m_budget;  // of a listening object, shared by its children
    void AcceptLoop();
    void ConnectionThread();

    // Of a listening object: every child whose thread has not ended, in
    // the table or not (a full table, or a thread not yet started), so
    // that closing reaches them all before their threads are joined.
    // Guarded by the child table's lock.
    std::vector<CSockSv*> m_live;
    CKwWorkerSet m_connections; // of a listening object: its children's threads
    std::thread m_threadAccept;
};
