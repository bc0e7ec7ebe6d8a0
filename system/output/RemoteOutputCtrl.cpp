/*
 * Carries output requests to one or two remote clients held by one object, and manages a debug
 * window made for that object. Connect sets up the first client and, if the record names a second
 * host, the second; AppendConnect, SwapTarget and ReleaseTarget change the pair afterwards.
 * m_nTargetMode (0, 1 or 2) says how many clients take part in requests, while m_nClientsHeld also
 * counts one that was released but kept open. Requests go through Send, whereas status reads and
 * image capture ask m_pClient alone. m_csTarget guards the clients and both counts; m_csWindow
 * separately guards the window, its interface, the count of running Show calls and the windows
 * waiting to be destroyed.
 */
#include "system/output/RemoteOutputCtrl.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "platform/CodePage.h"
#include "platform/PlainFile.h"
#include "raster/ImgFile.h"
#include "system/net/OnlineClient.h"
#include "system/net/RemoteTargets.h"

namespace ovrin::plumo {

namespace {

constexpr int kWindowTemplate = 2010;

// A host of the record, cut at its terminator or at its 16 characters.
std::u16string HostOf(const char16_t (&szHost)[16])
{
    // Searching within the 16 elements keeps a host that fills the field without a terminator from
    // being read past its end.
    return std::u16string(szHost, std::find(szHost, szHost + 16, u'\0'));
}

// Stands in for null only in log lines, where %s needs a string. The requests hand the caller's
// own pointer to the client, null included.
const char16_t* Text(const char16_t* psz) { return psz ? psz : u"(null)"; }

} // namespace

CRemoteOutputCtrl::CRemoteOutputCtrl() : CLogWrite(u"CRemoteOutputCtrl", kLogOutputCtrl) {}

CRemoteOutputCtrl::~CRemoteOutputCtrl()
{
    // The window goes first because it was created with this object's pointer, so the clients are
    // still there while it closes.
    CloseDebugWindow();
    Disconnect();
}

// Takes the pointer by reference and nulls it, so the member itself is cleared and a second call
// does nothing. The two counts are not touched; the caller adjusts them under m_csTarget.
void CRemoteOutputCtrl::DeleteClient(COnlineClient*& pClient)
{
    if (pClient == nullptr) return;
    pClient->Disconnect();
    delete pClient;
    pClient = nullptr;
}

// ---- Connection -------------------------------------------------------------

COnlineClient* CRemoteOutputCtrl::ConnectCh(const char16_t* pszHost, int nChannel, int nMode, int64_t& nCode)
{
    // Builds a client in steps and returns it only if all of them succeed; otherwise it is
    // deleted, nCode tells which stage failed and the result is null. The caller owns the returned
    // client. Neither the members nor the counts are changed here, so the callers decide what a
    // failure means for the pair.
    COnlineClient* pClient = new (std::nothrow) COnlineClient;
    if (pClient == nullptr) {
        nCode = ERROR_OUTCTRL_INTERNAL_ERROR;
        return nullptr;
    }
    // Connect reports success as 1, unlike the channel and command calls below, which report it as
    // 0.
    if (pClient->Connect(pszHost, KwGetRemoteServerPort()) != 1) {
        delete pClient;
        nCode = ERROR_OUTCTRL_CANNOT_CONNECT;
        return nullptr;
    }
    // The || chain stops at the first failure, so later commands are not sent once one is refused.
    // A failure of any of these three is reported as the device being in use; a failure of the
    // 6201 command below counts as an internal error.
    if (pClient->ChannelConnect(nChannel, nMode) != 0 || pClient->SendCommand5002(1, 0) != 0 ||
        pClient->SendCommand5014(1, 1) != 0) {
        pClient->Disconnect();
        delete pClient;
        nCode = ERROR_OUTCTRL_DEVICE_USED;
        return nullptr;
    }
    if (pClient->SendCommand6201(1, 1) != 0) {
        pClient->Disconnect();
        delete pClient;
        nCode = ERROR_OUTCTRL_INTERNAL_ERROR;
        return nullptr;
    }
    nCode = SUCCESS;
    return pClient;
}

// pInfo must point to a REMOTE_CONNECT_INFO; only null and an empty primary host are refused. An
// empty secondary host means a single target. Both channels are opened with the same nChannelMode.
int64_t CRemoteOutputCtrl::Connect(const void* pInfo)
{
    AddFuncLogFormat(u"Connect(%p)", pInfo);
    const auto* p = static_cast<const REMOTE_CONNECT_INFO*>(pInfo);
    if (p == nullptr) return AddReturnLogFormat(ERROR_OUTCTRL_INVALID_VALUE, u"Connect(%p)", pInfo);
    const std::u16string strHost = HostOf(p->szPrimaryHost);
    const std::u16string strHost2 = HostOf(p->szSecondaryHost);
    if (strHost.empty()) return AddReturnLogFormat(ERROR_OUTCTRL_INVALID_VALUE, u"Connect(%p)", pInfo);

    std::lock_guard lock(m_csTarget);
    // A second Connect would overwrite, and so leak, the clients held.
    if (m_pClient != nullptr || m_pClient2 != nullptr)
        return AddReturnLogFormat(ERROR_OUTCTRL_DEVICE_USED, u"Connect(%p)", pInfo);
    int64_t nCode = SUCCESS;
    m_pClient = ConnectCh(strHost.c_str(), p->nPrimaryChannel, p->nChannelMode, nCode);
    if (m_pClient != nullptr && !strHost2.empty()) {
        // nCode is overwritten by the second attempt, so if the secondary fails, its error is what
        // the caller gets, although the primary had connected.
        m_pClient2 = ConnectCh(strHost2.c_str(), p->nSecondaryChannel, p->nChannelMode, nCode);
        // Half a two-target connection is no connection: the primary goes
        // too, so nothing stays open while the target mode is 0.
        if (m_pClient2 == nullptr) DeleteClient(m_pClient);
        else m_nTargetMode = 2;
    } else if (m_pClient != nullptr) {
        m_nTargetMode = 1;
    }
    // Covers all outcomes: 0 after a failure, since the mode was still 0 on entry, 1 for a single
    // target and 2 for a pair.
    m_nClientsHeld = m_nTargetMode;
    return AddReturnLogFormat(nCode, u"Connect(%p)", pInfo);
}

// Adds a second target to a single connection. With no active target it answers
// ERROR_OUTCTRL_NOT_CONNECTION, with two ERROR_OUTCTRL_DEVICE_USED. If connecting fails, the first
// target carries on alone in mode 1.
int64_t CRemoteOutputCtrl::AppendConnect(const char16_t* pszHost, int nChannel, int nMode)
{
    AddFuncLogFormat(u"AppendConnect(%s,%d,%d)", Text(pszHost), nChannel, nMode);
    std::lock_guard lock(m_csTarget);
    int64_t nCode = SUCCESS;
    if (pszHost == nullptr) nCode = ERROR_OUTCTRL_INVALID_VALUE;
    else if (m_nTargetMode == 0) nCode = ERROR_OUTCTRL_NOT_CONNECTION;
    else if (m_nTargetMode == 2) nCode = ERROR_OUTCTRL_DEVICE_USED;
    else {
        // Mode 1 with two clients held is what ReleaseTarget leaves when bRemove is false. That
        // kept client has to go before m_pClient2 is overwritten, or it would leak. It is gone
        // even if the new connection then fails: the mode stays 1, the held count drops from 2 to
        // 1 and m_pClient2 is null.
        if (m_nClientsHeld == 2) {
            DeleteClient(m_pClient2);
            m_nClientsHeld = 1;
        }
        m_pClient2 = ConnectCh(pszHost, nChannel, nMode, nCode);
        if (m_pClient2 != nullptr) m_nTargetMode = m_nClientsHeld = 2;
    }
    return AddReturnLogFormat(nCode, u"AppendConnect(%s,%d,%d)", Text(pszHost), nChannel, nMode);
}

// Exchanges only the pointers, and no message is sent. Afterwards the status reads and
// CaptureImage, which use m_pClient, ask the other target.
int64_t CRemoteOutputCtrl::SwapTarget()
{
    AddFuncLog(u"SwapTarget()");
    std::lock_guard lock(m_csTarget);
    if (m_nTargetMode != 2) return AddReturnLog(ERROR_OUTCTRL_NOT_CONNECTION, u"SwapTarget()");
    std::swap(m_pClient, m_pClient2);
    return AddReturnLog(SUCCESS, u"SwapTarget()");
}

// Takes one of two targets out of use: 0 the first, 1 the second. With bRemove the client is
// disconnected and deleted; without it the client stays open in m_pClient2 but gets no more
// requests, until AppendConnect replaces it or Disconnect deletes it.
int64_t CRemoteOutputCtrl::ReleaseTarget(int nWhich, bool bRemove)
{
    AddFuncLogFormat(u"ReleaseTarget(%d,%s)", nWhich, GetBooleanText(bRemove));
    std::lock_guard lock(m_csTarget);
    int64_t nCode = SUCCESS;
    if (nWhich != 0 && nWhich != 1) nCode = ERROR_OUTCTRL_INVALID_VALUE;
    else if (m_nTargetMode != 2) nCode = ERROR_OUTCTRL_NOT_CONNECTION;
    else {
        // Mode 1 uses m_pClient, so releasing the first target moves the remaining one there. With
        // A and B held, ReleaseTarget(0, false) leaves B in m_pClient and A in m_pClient2, with
        // mode 1 and two clients held.
        if (nWhich == 0) std::swap(m_pClient, m_pClient2);
        if (bRemove) {
            DeleteClient(m_pClient2);
            m_nClientsHeld = 1;
        }
        m_nTargetMode = 1;
    }
    return AddReturnLogFormat(nCode, u"ReleaseTarget(%d,%s)", nWhich, GetBooleanText(bRemove));
}

void CRemoteOutputCtrl::Disconnect()
{
    AddFuncLog(u"Disconnect()");
    {
        std::lock_guard lock(m_csTarget);
        // Tests the pointers rather than the mode, so a second client that was released but kept
        // is deleted too. With nothing held, only the log lines are written.
        if (m_pClient != nullptr || m_pClient2 != nullptr) {
            DeleteClient(m_pClient);
            DeleteClient(m_pClient2);
            m_nTargetMode = 0;
            m_nClientsHeld = 0;
        }
    }
    AddFuncEndLog(true, u"Disconnect()=END");
}

// The status reads meet Disconnect and the releases, which delete the
// clients, so they take the lock too.
bool CRemoteOutputCtrl::IsConnected()
{
    // The pointers are used without null checks because mode 1 guarantees m_pClient and mode 2
    // guarantees both. Code that changes the mode has to keep that true. In mode 2 both targets
    // must be connected.
    std::lock_guard lock(m_csTarget);
    if (m_nTargetMode == 1) return m_pClient->IsConnected() == 1;
    if (m_nTargetMode == 2) return m_pClient->IsConnected() == 1 && m_pClient2->IsConnected() == 1;
    return false;
}

bool CRemoteOutputCtrl::IsConnectedChannel(int nIndex)
{
    // The index is the current position, so it follows SwapTarget. A second client that was
    // released but kept open reads as not connected here, because the mode is then 1.
    std::lock_guard lock(m_csTarget);
    if (nIndex == 0 && (m_nTargetMode == 1 || m_nTargetMode == 2)) return m_pClient->IsConnected() == 1;
    if (nIndex == 1 && m_nTargetMode == 2) return m_pClient2->IsConnected() == 1;
    return false;
}

// ---- Requests ---------------------------------------------------------------

template <class Fn>
int64_t CRemoteOutputCtrl::Send(Fn&& fnSend)
{
    // The lock is held until the request has returned, so requests through this object run one
    // after another and Disconnect cannot delete a client in use. A slow request therefore also
    // delays the status reads.
    std::lock_guard lock(m_csTarget);
    if (m_nTargetMode == 0) return ERROR_OUTCTRL_CANNOT_CONNECT;
    // The mode has to go along with the pointers: in mode 1 m_pClient2 may still be a kept client
    // that must not receive the request. The helper supplies both arguments of fnSend, the client
    // and the number the request methods pass on first.
    return KwSendToTargets(m_nTargetMode, m_pClient, m_pClient2, fnSend);
}

int64_t CRemoteOutputCtrl::EnableVideoOutput(bool bEnable)
{
    AddFuncLogFormat(u"EnableVideoOutput(%s)", GetBooleanText(bEnable));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->EnableVideoOutput(m, bEnable ? 1 : 0); });
    return AddReturnLogFormat(n, u"EnableVideoOutput(%s)", GetBooleanText(bEnable));
}

int64_t CRemoteOutputCtrl::EnableAudioOutput(bool bEnable)
{
    AddFuncLogFormat(u"EnableAudioOutput(%s)", GetBooleanText(bEnable));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->EnableAudioOutput(m, bEnable ? 1 : 0); });
    return AddReturnLogFormat(n, u"EnableAudioOutput(%s)", GetBooleanText(bEnable));
}

int64_t CRemoteOutputCtrl::Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath)
{
    AddFuncLogFormat(u"Stndby(%p, %s)", pEvent, Text(pszPath));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->Standby(m, pEvent, pszPath); });
    return AddReturnLogFormat(n, u"Stndby(%p, %s)", pEvent, Text(pszPath));
}

int64_t CRemoteOutputCtrl::StandbyClear(bool bUpdateNext)
{
    AddFuncLogFormat(u"StandbyClear(%s)", GetBooleanText(bUpdateNext));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->StandbyClear(m, bUpdateNext ? 1 : 0); });
    return AddReturnLog(n, u"StandbyClear()");
}

int64_t CRemoteOutputCtrl::Play(int nMode)
{
    AddFuncLogFormat(u"Play(%d)", nMode);
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->Play(m, nMode); });
    return AddReturnLogFormat(n, u"Play(%d)", nMode);
}

int64_t CRemoteOutputCtrl::DirectPlay(int nMode, const VYR_EVENT_INFO* pEvent, const char16_t* pszPath)
{
    AddFuncLogFormat(u"DirectPlay(%d, %p, %s)", nMode, pEvent, Text(pszPath));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->DirectPlay(m, nMode, pEvent, pszPath); });
    return AddReturnLogFormat(n, u"DirectPlay(%d, %p, %s)", nMode, pEvent, Text(pszPath));
}

int64_t CRemoteOutputCtrl::Take(int nTake)
{
    AddFuncLogFormat(u"Take(%d)", nTake);
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->Take(m, nTake); });
    return AddReturnLogFormat(n, u"Take(%d)", nTake);
}

int64_t CRemoteOutputCtrl::Clear()
{
    AddFuncLog(u"Clear()");
    // Send is evaluated as an argument, so the request has finished before the return line is
    // logged.
    return AddReturnLog(Send([](COnlineClient* c, int m) { return c->Clear(m); }), u"Clear()");
}

int64_t CRemoteOutputCtrl::Pause()
{
    AddFuncLog(u"Pause()");
    return AddReturnLog(Send([](COnlineClient* c, int m) { return c->Pause(m); }), u"Pause()");
}

int64_t CRemoteOutputCtrl::Resume()
{
    AddFuncLog(u"Resume()");
    return AddReturnLog(Send([](COnlineClient* c, int m) { return c->Resume(m); }), u"Resume()");
}

int64_t CRemoteOutputCtrl::ChangeBackground(BackgroundType nType)
{
    AddFuncLogFormat(u"ChangeBackgroundType(%s)", GetBackgroundTypeText(nType));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->ChangeBackground(m, static_cast<int>(nType)); });
    return AddReturnLogFormat(n, u"ChangeBackgroundType(%s)", GetBackgroundTypeText(nType));
}

int64_t CRemoteOutputCtrl::ChangeScrollSpeed(int nSpeed)
{
    AddFuncLogFormat(u"ChangeScrollSpeed(%d)", nSpeed);
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->ChangeScrollSpeed(m, nSpeed); });
    return AddReturnLogFormat(n, u"ChangeScrollSpeed(%d)", nSpeed);
}

int64_t CRemoteOutputCtrl::Command(int nCommand, int nFirst, int nSecond, void* pData)
{
    AddFuncLogFormat(u"Command(%d, %d, %d, %p)", nCommand, nFirst, nSecond, pData);
    const int64_t n =
        Send([&](COnlineClient* c, int m) { return c->Command(m, nCommand, nFirst, nSecond, nullptr, 0); });
    return AddReturnLogFormat(n, u"Command(%d, %d, %d, %p)", nCommand, nFirst, nSecond, pData);
}

int64_t CRemoteOutputCtrl::RealtimeStandby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath,
                                           const char16_t* pszText)
{
    AddFuncLogFormat(u"RealtimeStndby(%p, %s, %s)", pEvent, Text(pszPath), Text(pszText));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->RealtimeStandby(m, pEvent, pszPath, pszText); });
    return AddReturnLogFormat(n, u"RealtimeStndby(%p, %s, %s)", pEvent, Text(pszPath), Text(pszText));
}

// This call appears in the log as DirectRealtimePlay.
int64_t CRemoteOutputCtrl::RealtimeDirectPlay(int nMode, const VYR_EVENT_INFO* pEvent, const char16_t* pszPath,
                                              const char16_t* pszText)
{
    AddFuncLogFormat(u"DirectRealtimePlay(%d, %p, %s, %s)", nMode, pEvent, Text(pszPath), Text(pszText));
    const int64_t n =
        Send([&](COnlineClient* c, int m) { return c->RealtimeDirectPlay(m, nMode, pEvent, pszPath, pszText); });
    return AddReturnLogFormat(n, u"DirectRealtimePlay(%d, %p, %s, %s)", nMode, pEvent, Text(pszPath), Text(pszText));
}

int64_t CRemoteOutputCtrl::AddItemDownload(const char16_t* pszName)
{
    AddFuncLogFormat(u"AddItemDownload(%s)", Text(pszName));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->AddItemDownload(m, pszName); });
    return AddReturnLogFormat(n, u"AddItemDownload(%s)", Text(pszName));
}

int64_t CRemoteOutputCtrl::CheckItemDownload(const char16_t* pszName)
{
    AddFuncLogFormat(u"CheckItemDownload(%s)", Text(pszName));
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->CheckItemDownload(m, pszName); });
    // 1 to 3 are answers about the item, not result codes: in the list, delayed download running,
    // and delayed download waiting for its rename. They are logged as information and returned
    // unchanged; every other value is logged as an ordinary result.
    switch (n) {
    case 1: AddLogInfoFormat(0, u"CheckItemDownload(%s) = 1:リストにあり", Text(pszName)); return n;
    case 2: AddLogInfoFormat(0, u"CheckItemDownload(%s) = 2:遅延ダウンロード中", Text(pszName)); return n;
    case 3: AddLogInfoFormat(0, u"CheckItemDownload(%s) = 3:遅延ダウンロードリネーム待ち", Text(pszName)); return n;
    default: return AddReturnLogFormat(n, u"CheckItemDownload(%s)", Text(pszName));
    }
}

int64_t CRemoteOutputCtrl::OutputTestPattern(int nNumber)
{
    AddFuncLogFormat(u"OutputTestPattern(%d)", nNumber);
    const int64_t n = Send([&](COnlineClient* c, int m) { return c->OutputTestPattern(m, nNumber); });
    return AddReturnLogFormat(n, u"OutputTestPattern(%d)", nNumber);
}

// ---- Queries ----------------------------------------------------------------

PlayStatus CRemoteOutputCtrl::GetPlayStatus()
{
    // Only the first target is asked, even with two connected. Error here means that no client is
    // held; otherwise the slot's value is cast without a range check.
    std::lock_guard lock(m_csTarget);
    if (m_pClient == nullptr) return PlayStatus::Error;
    return static_cast<PlayStatus>(m_pClient->GetStatusSlot(10));
}

StandbyStatus CRemoteOutputCtrl::GetStandbyStatus()
{
    std::lock_guard lock(m_csTarget);
    if (m_pClient == nullptr) return StandbyStatus::Error;
    return static_cast<StandbyStatus>(m_pClient->GetStatusSlot(9));
}

bool CRemoteOutputCtrl::IsVideoOutputEnable()
{
    std::lock_guard lock(m_csTarget);
    int nValue = 0;
    // False can also mean that there is no client or that the query failed, not just that the
    // output is off.
    return m_pClient != nullptr && m_pClient->IsVideoOutputEnable(1, nValue) == 0 && nValue != 0;
}

bool CRemoteOutputCtrl::IsAudioOutputEnable()
{
    std::lock_guard lock(m_csTarget);
    int nValue = 0;
    return m_pClient != nullptr && m_pClient->IsAudioOutputEnable(1, nValue) == 0 && nValue != 0;
}

// Has the first target capture an image, which comes back as a file name rather than as pixels;
// the file is then loaded into pOut. The lock is held through the load as well, so other requests
// wait until the picture has been read.
int64_t CRemoteOutputCtrl::CaptureImage(InputLine nLine, int nField, CKWFrameBuffer* pOut)
{
    AddFuncLogFormat(u"CaptureImage(%s,%d,0x%08p)", GetInputLineText(nLine), nField, pOut);
    int64_t nCode = SUCCESS;
    {
        std::lock_guard lock(m_csTarget);
        CString strName;
        if (m_pClient == nullptr) nCode = ERROR_OUTCTRL_CANNOT_CONNECT;
        else nCode = m_pClient->CaptureInputImage(1, static_cast<int>(nLine), nField, u"", strName);
        if (nCode == SUCCESS) {
            // The name comes from the remote side, so it is turned into a local path first. An
            // empty path means that it lies outside the capture folder, and nothing is loaded.
            const std::string strLocal = KwRemoteCapturePath(strName);
            if (strLocal.empty()) {
                AddLogErrorFormat(0, u"CaptureImage: \"%s\" lies outside the capture folder",
                                  kw::LoggableText(strName).GetString());
                nCode = ERROR_OUTCTRL_FILE_SAVE_FAIL;
            } else if (CImgFile::LoadImg(kw::Utf8ToUtf16(strLocal).c_str(), pOut, nullptr) != 0) {
                nCode = ERROR_OUTCTRL_FILE_SAVE_FAIL;
            }
        }
    }
    return AddReturnLogFormat(nCode, u"CaptureImage(%s,%d,0x%08p)", GetInputLineText(nLine), nField, pOut);
}

// ---- The debug window ---------------------------------------------------------

bool CRemoteOutputCtrl::IsOpenDebugWindow()
{
    std::lock_guard lock(m_csWindow);
    // Turns false as soon as CloseDebugWindow has run, even if a Show still in progress delays the
    // window's destruction.
    return m_hDebugWindow != nullptr;
}

// Shows the existing window or creates one first. Create, Show and Destroy run without m_csWindow,
// so other threads can query or close the window meanwhile; m_nShowing keeps it alive during Show.
// If there is no window interface or Create fails, nothing is shown and the count is unchanged.
void CRemoteOutputCtrl::OpenDebugWindow()
{
    AddFuncLog(u"OpenDebugWindow()");
    HKWOUTCTRLWND hWindow = nullptr;
    IKwOutputCtrlWindows* pWindows = nullptr;
    {
        std::lock_guard lock(m_csWindow);
        if ((hWindow = m_hDebugWindow) != nullptr) {
            pWindows = m_pWindows;
            // Counted under the same lock that read the handle. Otherwise a close in between could
            // destroy the window before Show is reached.
            ++m_nShowing;
        }
    }
    if (hWindow == nullptr && (pWindows = KwGetOutputCtrlWindows()) != nullptr) {
        HKWOUTCTRLWND hSpare = pWindows->Create(kWindowTemplate, this);
        // pWindows is replaced below by the interface of the window that stays, so the one that
        // made the spare is remembered for destroying it.
        IKwOutputCtrlWindows* pSpareWindows = pWindows;
        if (hSpare != nullptr) {
            std::lock_guard lock(m_csWindow);
            // Two threads opening at once: the first window made stays.
            if (m_hDebugWindow == nullptr) {
                // Emptying hSpare marks the new window as adopted. If another thread was first,
                // hSpare keeps its handle and is destroyed after the lock is released, while the
                // other thread's window is shown.
                m_hDebugWindow = std::exchange(hSpare, nullptr);
                m_pWindows = pWindows;
            }
            hWindow = m_hDebugWindow;
            pWindows = m_pWindows;
            ++m_nShowing;
        }
        if (hSpare != nullptr) pSpareWindows->Destroy(hSpare);
    }
    if (hWindow != nullptr) {
        pWindows->Show(hWindow);
        std::vector<std::pair<HKWOUTCTRLWND, IKwOutputCtrlWindows*>> closed;
        {
            std::lock_guard lock(m_csWindow);
            // The count covers all windows, not each one. Say A is showing W1 when it is closed,
            // and C then opens W2: the count is 2 and W1 waits in m_closing. A finishing first
            // brings it to 1 and destroys nothing; C finishing brings it to 0 and destroys W1.
            // Swapping the list out lets Destroy run without the lock.
            if (--m_nShowing == 0) closed.swap(m_closing);
        }
        for (const auto& [h, p] : closed) p->Destroy(h);
    }
    AddFuncLog(u"OpenDebugWindow() = END");
}

// Without a window it returns before logging, so the destructor can call it unconditionally.
void CRemoteOutputCtrl::CloseDebugWindow()
{
    HKWOUTCTRLWND hWindow = nullptr;
    IKwOutputCtrlWindows* pWindows = nullptr;
    {
        std::lock_guard lock(m_csWindow);
        // Handle and interface are taken out together under the lock, so of two threads closing at
        // once only one gets the window, and a later open creates a new one.
        hWindow = std::exchange(m_hDebugWindow, nullptr);
        pWindows = std::exchange(m_pWindows, nullptr);
        if (hWindow == nullptr) return;
        // A Show of it is running: the last Show destroys it.
        if (m_nShowing > 0) {
            // The interface is stored with the handle because m_pWindows has already been cleared
            // and may be set anew by the next open. Clearing hWindow leaves the Destroy below to
            // the last Show.
            m_closing.emplace_back(hWindow, pWindows);
            hWindow = nullptr;
        }
    }
    AddFuncLog(u"CloseDebugWindow()");
    if (hWindow != nullptr) pWindows->Destroy(hWindow);
    AddFuncLog(u"CloseDebugWindow() = END");
}

} // namespace ovrin::plumo
