#pragma once
// CKwVideoRemote: a playout engine that runs on another machine. Every
// stage operation becomes an online-client request to a remote playout
// server, or to two at once (a primary and a secondary target, for example
// a main and a backup output); the server keeps the stage statuses and
// reports them in its notices, which the engine reads. On top of the
// engine's interface come the connection operations and a test pattern.
//
// With two targets a request goes to the primary with a reply wanted, to
// the secondary only when that send succeeded, and the result is always
// the primary's reply: the secondary's is never read.
//
// Threads and locks. One lock serialises the requests, the connection
// changes and the status reads; a two-target request holds it while it
// waits up to 30 s for the primary's reply. IsConnected,
// IsConnectedChannel and the three status reads take it too, as they meet
// Disconnect and the releases, which delete the clients. The debug
// window's operations never take it: the window's factory runs on the
// window thread and waits for it, and the window reads the statuses and
// sends requests (its Cancel button takes) under this lock there; they
// take only the short lock of the window's own fields, never across a call
// into the factory.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "system/playout/KwVideoBase.h"
#include "system/playout/PlayoutWindows.h"

class COnlineClient;

class CKwVideoRemote : public CKwVideoBase {
public:
    CKwVideoRemote();
    // Disconnects and closes the debug window.
    ~CKwVideoRemote() override;
    CKwVideoRemote(const CKwVideoRemote&) = delete;
    CKwVideoRemote& operator=(const CKwVideoRemote&) = delete;

    // ---- The engine's operations -------------------------------------------
    int64_t SetEnableMovieAudio(int bEnable, int bApply) override;
    // The server's answer; 0 when the request fails.
    int GetEnableMovieAudio() override;
    void OpenDebugWindow() override;
    void CloseDebugWindow() override;
    int64_t Disconnect() override;
    int IsConnected() override;
    int64_t CaptureStart(OutputLine nOutput, InputLine nInput) override;
    int64_t CaptureEnd() override;
    int64_t CaptureLine(InputLine nInput) override;
    int64_t CaptureFreeze(int bField) override;
    int64_t CaptureUnFreeze() override;
    // The picture of the file the server names, from the capture folder
    // only (KwRemoteCapturePath); 0x100002 when it cannot be loaded.
    int64_t CaptureImage(CKWFrameBuffer* pImage) override;
    // The wide-record and ANSI-path forms only convert and call the ANSI
    // record form through its slot.
    int64_t NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath) override;
    int64_t NextLoad(const VYR_EVENT_INFO* pInfo, const char16_t* pszPath) override;
    int64_t NextLoad(const VYR_EVENT_INFO* pInfo, const char* pszPath) override;
    int64_t NextCancel() override;
    int64_t NextClear() override;
    NextStatus NextCheckStatus() override;
    int64_t NextChangeEffect(int n1, int n2, int n3, int n4, int n5, int n6) override;
    int64_t OASet() override;
    int64_t OAEffectSet() override;
    int64_t OAPlay(int nStartMode) override;
    int64_t OATake(TakeMode nTake) override;
    int64_t OACancelReset() override;
    int64_t OAClear() override;
    OAStatus OACheckStatus() override;
    int64_t OAOutSet() override;
    int64_t OutPlay() override;
    int64_t OutClear() override;
    // The server's answer; 0 when the request fails.
    int OutCheckPlay() override;
    OutStatus OutCheckStatus() override;
    int64_t OAImageClear() override;
    int64_t OAScrollChangeSpeed(int nPixels) override;
    int64_t OAStandbyChangePosPrv(POINT pt) override;
    int64_t OAStandbyChangePos(POINT pt) override;
    // Sends nothing: the picture stays here.
    int64_t InstantPut(CKWFrameBuffer* pImage) override;
    // Always -1: the remote memory is not asked.
    int CheckVideoMemory(int nWidth, int nHeight, int nCount) override;
    int64_t EnableOutput(int bEnable) override;

    // ---- Connection --------------------------------------------------------
    // Without a secondary host (null or empty) one target.
    int64_t Connect(const char16_t* pszHost, int nChannel, const char16_t* pszHost2, int nChannel2, int nMode);
    int64_t AppendConnect(const char16_t* pszHost, int nChannel, int nMode);
    int IsConnectedChannel(int nIndex);
    int64_t SwapTarget();
    // nWhich 0 the primary (the secondary takes its place), 1 the secondary.
    // Without bRemove the released client stays connected, unused, in the
    // secondary place until the next AppendConnect or Disconnect.
    int64_t ReleaseTarget(int nWhich, int bRemove);
    int64_t OutputTestPattern(int nNumber);

private:
    // A request of the table: its entry line, the send under the lock (9
    // with no target), then its end line or its refusal.
    template <class Fn>
    int64_t Request(const CString& strEntry, bool bBoth, Fn&& fnSend);
    template <class Fn>
    int64_t Send(bool bBoth, Fn&& fnSend);
    // Opens one target's connection; its code, or 0 with the client.
    static int64_t OpenClient(COnlineClient*& pClient, const char16_t* pszHost);
    static int64_t Register(COnlineClient* pClient, int nChannel, int nMode);
    static void DeleteClient(COnlineClient*& pClient);

    int32_t m_nTargetMode = 0;   // 0 none, 1 the primary, 2 both
    // 1 when the secondary place holds no client, 2 while it holds one (in
    // use, or kept after a release without removal).
    int32_t m_nClientsHeld = 0;
    COnlineClient* m_pClient = nullptr;
    COnlineClient* m_pClient2 = nullptr;
    std::recursive_mutex m_csTarget;
    // The debug window's fields have a lock of their own, held only while
    // they are read or set and never across a call into the window factory.
    std::mutex m_csWindow;
    HKWPLAYOUTWND m_pDebugDlg = nullptr;   // guarded by m_csWindow
    // Shows running outside the lock; a window closed meanwhile waits here
    // and is destroyed by the last of them. Guarded by m_csWindow.
    int m_nShowing = 0;
    std::vector<HKWPLAYOUTWND> m_closing;
};
