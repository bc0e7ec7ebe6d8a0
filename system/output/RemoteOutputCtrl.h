#pragma once
// CRemoteOutputCtrl: an output another machine plays. Every operation of
// IOutputCtrl becomes an online-client request to a remote output server,
// or to two at once (a primary and a secondary target, for example a main
// and a backup output); item downloads, a test pattern and real-time
// standby and play come on top, with operations that add, swap and
// release the second target.
//
// With two targets a request goes to the primary with a reply wanted, to
// the secondary only when that send succeeded, and the result is always
// the primary's reply: the secondary's is never read. The statuses are
// those the primary server last reported in its notices.
//
// Threads and locks. One lock serialises the requests, the connection
// changes and the status queries; a two-target request holds it while it
// waits up to 30 s for the primary's reply. IsConnected and
// IsConnectedChannel take it too, as they meet Disconnect, which deletes
// the clients. The debug window's operations never take it: the window's
// factory runs on the window thread and waits for it, and the window reads
// the status under this lock there; they take only the short lock of the
// window's own fields, never across a call into the factory.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "system/output/LogWrite.h"
#include "system/output/OutputCtrl.h"
#include "system/output/OutputCtrlWindows.h"

class COnlineClient;

namespace ovrin::plumo {

// What Connect receives; the caller's, read only during the call. A host
// of all 16 characters without a terminator counts as 16 characters.
struct REMOTE_CONNECT_INFO {
    char16_t szPrimaryHost[16];    // must not be empty
    int32_t nPrimaryChannel;
    char16_t szSecondaryHost[16];  // empty for one target
    int32_t nSecondaryChannel;
    int32_t nChannelMode;          // passed with the channel connect to both servers
};
static_assert(sizeof(REMOTE_CONNECT_INFO) == 76);
static_assert(offsetof(REMOTE_CONNECT_INFO, nPrimaryChannel) == 32);
static_assert(offsetof(REMOTE_CONNECT_INFO, szSecondaryHost) == 36);
static_assert(offsetof(REMOTE_CONNECT_INFO, nSecondaryChannel) == 68);
static_assert(offsetof(REMOTE_CONNECT_INFO, nChannelMode) == 72);

class CRemoteOutputCtrl : public IOutputCtrl, public CLogWrite {
public:
    CRemoteOutputCtrl();
    // Closes the debug window, then disconnects.
    ~CRemoteOutputCtrl() override;
    CRemoteOutputCtrl(const CRemoteOutputCtrl&) = delete;
    CRemoteOutputCtrl& operator=(const CRemoteOutputCtrl&) = delete;

    // ---- IOutputCtrl -------------------------------------------------------
    bool IsConnected() override;
    bool IsVideoOutputEnable() override;
    bool IsAudioOutputEnable() override;
    StandbyStatus GetStandbyStatus() override;
    PlayStatus GetPlayStatus() override;
    bool IsOpenDebugWindow() override;
    void OpenDebugWindow() override;
    void CloseDebugWindow() override;
    // pInfo: a REMOTE_CONNECT_INFO. 0x10004 while a client is held, and
    // nothing changes.
    int64_t Connect(const void* pInfo) override;
    void Disconnect() override;
    int64_t EnableVideoOutput(bool bEnable) override;
    int64_t EnableAudioOutput(bool bEnable) override;
    int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override;
    int64_t StandbyClear(bool bUpdateNext) override;
    int64_t Play(int nMode) override;
    int64_t DirectPlay(int nMode, const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override;
    int64_t Take(int nTake) override;
    int64_t Clear() override;
    int64_t Pause() override;
    int64_t Resume() override;
    int64_t ChangeScrollSpeed(int nSpeed) override;
    // The picture of the file the server names, from the capture folder
    // only (KwRemoteCapturePath); 0x1000D when it cannot be loaded.
    int64_t CaptureImage(InputLine nLine, int nField, CKWFrameBuffer* pOut) override;
    int64_t ChangeBackground(BackgroundType nType) override;
    // pData is not sent.
    int64_t Command(int nCommand, int nFirst, int nSecond, void* pData) override;

    // ---- Further operations ------------------------------------------------
    int64_t AppendConnect(const char16_t* pszHost, int nChannel, int nMode);
    int64_t SwapTarget();
    // nWhich 0 the primary (the secondary takes its place), 1 the secondary.
    // Without bRemove the released client stays connected, unused, in the
    // secondary place until the next AppendConnect or Disconnect.
    int64_t ReleaseTarget(int nWhich, bool bRemove);
    bool IsConnectedChannel(int nIndex);
    int64_t RealtimeStandby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath, const char16_t* pszText);
    int64_t RealtimeDirectPlay(int nMode, const VYR_EVENT_INFO* pEvent, const char16_t* pszPath,
                               const char16_t* pszText);
    int64_t AddItemDownload(const char16_t* pszName);
    // 1 in the download list, 2 a delayed download running, 3 waiting for
    // its rename; otherwise the server's code.
    int64_t CheckItemDownload(const char16_t* pszName);
    int64_t OutputTestPattern(int nNumber);

protected:
    // Opens one target: its client, or null with the code in nCode.
    static COnlineClient* ConnectCh(const char16_t* pszHost, int nChannel, int nMode, int64_t& nCode);

private:
    // A request of the table under the lock: 0x10005 with no target.
    template <class Fn>
    int64_t Send(Fn&& fnSend);
    void DeleteClient(COnlineClient*& pClient);

    int32_t m_nTargetMode = 0;   // 0 none, 1 the primary, 2 both
    // The target mode at Connect; then 2 while the secondary place holds a
    // client (in use, or kept after a release), 1 when it holds none.
    int32_t m_nClientsHeld = 0;
    COnlineClient* m_pClient = nullptr;
    COnlineClient* m_pClient2 = nullptr;
    std::recursive_mutex m_csTarget;
    // The debug window's fields have a lock of their own, held only while
    // they are read or set and never across a call into the window factory:
    // the factory runs on the window thread and waits for it, and the
    // window's refresh there takes m_csTarget for the status.
    std::mutex m_csWindow;
    HKWOUTCTRLWND m_hDebugWindow = nullptr;    // guarded by m_csWindow
    // The factory that made the window, which destroys it.
    IKwOutputCtrlWindows* m_pWindows = nullptr;   // guarded by m_csWindow
    // Shows running outside the lock; a window closed meanwhile waits here
    // and is destroyed by the last of them. Guarded by m_csWindow.
    int m_nShowing = 0;
    std::vector<std::pair<HKWOUTCTRLWND, IKwOutputCtrlWindows*>> m_closing;
};

} // namespace ovrin::plumo
