/*
 * Forwards each playout operation to one or two servers through online clients, and keeps the
 * connections those requests need. Connect opens and registers the clients and sets the target
 * mode last; from then on the operations hand a small lambda to Request or Send, which runs it on
 * the current client or clients under the target lock. The target mode decides which client
 * pointers may be used: the primary is valid in modes 1 and 2, the secondary takes part in mode 2.
 * The debug window has its own lock and a count of running Shows, by which a close during a Show
 * hands the destruction to that Show.
 */
#include "system/playout/KwVideoRemote.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "platform/PlainFile.h"
#include "raster/ImgFile.h"
#include "system/base/VyrRecordFiles.h"
#include "system/base/VyrRecords.h"
#include "system/net/OnlineClient.h"
#include "system/net/RemoteTargets.h"

namespace {

constexpr int kTemplateRemoteDebug = 2009;
// The longest path NextLoad accepts, in UTF-16 units and without the terminator; 260 passes and
// 261 is refused.
constexpr size_t kPathMax = 260;

CString Formatted(const char16_t* pszFormat, auto... args) { return CString(KwFormat(pszFormat, args...).c_str()); }

// A null text has length 0, so the callers treat null and empty alike.
size_t Length(const char16_t* psz) { return psz ? std::char_traits<char16_t>::length(psz) : 0; }

} // namespace

CKwVideoRemote::CKwVideoRemote()
{
    m_nLogLevel = logLevel0;
    m_bLogFlush = 0;
}

// Both calls run this class's own versions, as virtual calls in a destructor do. The mode is
// tested first because Disconnect answers an engine without a target with an error code.
CKwVideoRemote::~CKwVideoRemote()
{
    if (m_nTargetMode != 0) Disconnect();
    CloseDebugWindow();
}

// Takes the pointer by reference and sets it to null, so the error paths may call it for a place
// that was never filled or was emptied before.
void CKwVideoRemote::DeleteClient(COnlineClient*& pClient)
{
    if (pClient == nullptr) return;
    pClient->Disconnect();
    delete pClient;
    pClient = nullptr;
}

// ---- Connection -------------------------------------------------------------

int64_t CKwVideoRemote::OpenClient(COnlineClient*& pClient, const char16_t* pszHost)
{
    // The nothrow form turns a failed allocation into a null pointer, which is reported as a code
    // like the other failures.
    pClient = new (std::nothrow) COnlineClient;
    if (pClient == nullptr) return ERROR_KWVIDEO_INTERNAL_ERROR;
    if (pClient->Connect(pszHost, KwGetRemoteServerPort()) == 1) return SUCCESS_KWVIDEO;
    // A client that did not connect is deleted at once, so on failure the caller's place holds
    // null.
    DeleteClient(pClient);
    return ERROR_KWVIDEO_CANNOT_CONNECT;
}

// Claims the channel on an open connection. Both client calls answer 0 for success, unlike the
// client's Connect, where 1 means success. A refused channel is reported as a device in use.
int64_t CKwVideoRemote::Register(COnlineClient* pClient, int nChannel, int nMode)
{
    if (pClient->ChannelConnect(nChannel, nMode) != 0) return ERROR_KWVIDEO_DEVICE_USED;
    if (pClient->SendCommand6201(1, 1) != 0) return ERROR_KWVIDEO_INTERNAL_ERROR;
    return SUCCESS_KWVIDEO;
}

// Works from the unconnected state only; a connected engine must call Disconnect first. It ends
// with all the wanted targets registered or with none.
int64_t CKwVideoRemote::Connect(const char16_t* pszHost, int nChannel, const char16_t* pszHost2, int nChannel2,
                                int nMode)
{
    if (pszHost == nullptr) return ERROR_KWVIDEO_INVALID_VALUE;
    if (m_nTargetMode != 0) return ERROR_KWVIDEO_DEVICE_USED;
    AddGlobalLogL2(0, u" --InsideCommand Start-- ");
    CaptureEnd();
    NextClear();
    OAClear();
    OutClear();
    AddGlobalLogL2(0, u" --InsideCommand End-- ");

    std::lock_guard lock(m_csTarget);
    const bool bTwo = Length(pszHost2) != 0;
    // Both connections are opened before either is registered. A secondary host that does not
    // answer thus ends the call before the primary's channel has been claimed.
    int64_t nCode = OpenClient(m_pClient, pszHost);
    if (nCode == SUCCESS_KWVIDEO && bTwo) nCode = OpenClient(m_pClient2, pszHost2);
    if (nCode == SUCCESS_KWVIDEO) nCode = Register(m_pClient, nChannel, nMode);
    if (nCode == SUCCESS_KWVIDEO && bTwo) nCode = Register(m_pClient2, nChannel2, nMode);
    // One failure drops both targets: the engine does not fall back to the primary alone.
    // DeleteClient skips a place that is still null.
    if (nCode != SUCCESS_KWVIDEO) {
        DeleteClient(m_pClient);
        DeleteClient(m_pClient2);
        return nCode;
    }
    // The mode is set after everything has succeeded, because Send and the status reads take a
    // nonzero mode as proof that m_pClient points to a client.
    m_nTargetMode = m_nClientsHeld = bTwo ? 2 : 1;
    return SUCCESS_KWVIDEO;
}

// Adds a secondary target to an engine that has one. The primary is not touched, so when this
// fails the engine goes on in mode 1 with it.
int64_t CKwVideoRemote::AppendConnect(const char16_t* pszHost, int nChannel, int nMode)
{
    if (pszHost == nullptr) return ERROR_KWVIDEO_INVALID_VALUE;
    if (m_nTargetMode == 0) return ERROR_KWVIDEO_NOT_CONNECTION;
    if (m_nTargetMode == 2) return ERROR_KWVIDEO_DEVICE_USED;
    std::lock_guard lock(m_csTarget);
    // A client kept by ReleaseTarget without removal still fills the secondary place. OpenClient
    // overwrites the pointer without looking at it, so the kept client must be deleted first or it
    // would leak.
    if (m_nClientsHeld == 2) {
        DeleteClient(m_pClient2);
        m_nClientsHeld = 1;
    }
    int64_t nCode = OpenClient(m_pClient2, pszHost);
    if (nCode == SUCCESS_KWVIDEO) nCode = Register(m_pClient2, nChannel, nMode);
    if (nCode != SUCCESS_KWVIDEO) {
        DeleteClient(m_pClient2);
        return nCode;
    }
    m_nTargetMode = m_nClientsHeld = 2;
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideoRemote::Disconnect()
{
    if (m_nTargetMode == 0) return ERROR_KWVIDEO_NOT_CONNECTION;
    std::lock_guard lock(m_csTarget);
    DeleteClient(m_pClient);
    // The held count decides here, not the mode: after a release without removal the mode is 1 but
    // the count is 2, and the kept client has to go as well.
    if (m_nClientsHeld != 1) DeleteClient(m_pClient2);
    m_nTargetMode = 0;
    m_nClientsHeld = 0;
    m_pClient2 = nullptr;
    return SUCCESS_KWVIDEO;
}

// The status reads meet Disconnect and the releases, which delete the
// clients, so they take the lock too.
int CKwVideoRemote::IsConnected()
{
    // With two targets both must be connected for an answer of 1. In modes 1 and 2 m_pClient is
    // not null, so the calls need no test.
    std::lock_guard lock(m_csTarget);
    if (m_nTargetMode == 1) return m_pClient->IsConnected();
    if (m_nTargetMode == 2) return m_pClient->IsConnected() && m_pClient2->IsConnected() ? 1 : 0;
    return 0;
}

// Index 0 is the primary and 1 the secondary as they stand after any SwapTarget. A client kept
// after a release reads as not connected, because the mode is then 1.
int CKwVideoRemote::IsConnectedChannel(int nIndex)
{
    std::lock_guard lock(m_csTarget);
    if (nIndex == 0 && (m_nTargetMode == 1 || m_nTargetMode == 2)) return m_pClient->IsConnected();
    if (nIndex == 1 && m_nTargetMode == 2) return m_pClient2->IsConnected();
    return 0;
}

// Exchanges the two pointers and sends nothing to the servers. Status reads, single-target
// requests and the replies that count come from the other server from then on.
int64_t CKwVideoRemote::SwapTarget()
{
    if (m_nTargetMode != 2) return ERROR_KWVIDEO_NOT_CONNECTION;
    std::lock_guard lock(m_csTarget);
    std::swap(m_pClient, m_pClient2);
    return SUCCESS_KWVIDEO;
}

// Goes back from two targets to one without interrupting the one that remains.
int64_t CKwVideoRemote::ReleaseTarget(int nWhich, int bRemove)
{
    if (nWhich != 0 && nWhich != 1) return ERROR_KWVIDEO_INVALID_VALUE;
    if (m_nTargetMode != 2) return ERROR_KWVIDEO_NOT_CONNECTION;
    std::lock_guard lock(m_csTarget);
    // Mode 1 uses m_pClient alone, so the client that stays must stand there. With primary A and
    // secondary B, releasing 0 swaps them to B and A; A is then deleted with bRemove, or kept in
    // the second place with the held count still 2.
    if (nWhich == 0) std::swap(m_pClient, m_pClient2);
    if (bRemove) {
        DeleteClient(m_pClient2);
        m_nClientsHeld = 1;
    }
    m_nTargetMode = 1;
    return SUCCESS_KWVIDEO;
}

// ---- Requests ---------------------------------------------------------------

template <class Fn>
int64_t CKwVideoRemote::Send(bool bBoth, Fn&& fnSend)
{
    // The lock is held until fnSend returns, so a Disconnect or release from another thread cannot
    // delete a client in the middle of its request.
    std::lock_guard lock(m_csTarget);
    if (m_nTargetMode == 0) return ERROR_KWVIDEO_CANNOT_CONNECT;
    // Queries and capture requests take this path: with two targets they still go to the primary
    // alone, with 1 as the second argument of the lambda.
    if (!bBoth) return fnSend(m_pClient, 1);
    return KwSendToTargets(m_nTargetMode, m_pClient, m_pClient2, fnSend);
}

// The logging frame around Send. The entry line is written before the lock is taken, so a request
// waiting for another one already shows in the log; the End line is written on success alone, and
// a failure is logged with the entry text and its code.
template <class Fn>
int64_t CKwVideoRemote::Request(const CString& strEntry, bool bBoth, Fn&& fnSend)
{
    AddGlobalLogL2(0, strEntry.GetString());
    const int64_t nCode = Send(bBoth, fnSend);
    if (nCode != SUCCESS_KWVIDEO) return ReturnAddLog(2, 1, nCode, strEntry.GetString());
    AddGlobalLogL2Format(0, u"%s End", strEntry.GetString());
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideoRemote::SetEnableMovieAudio(int bEnable, int bApply)
{
    return Request(Formatted(u"SetEnableMovieAudio(%d,%d)", bEnable, bApply), true,
                   [&](COnlineClient* c, int m) { return c->SetEnableMovieAudio(m, bEnable, bApply); });
}

// The lambda fills nValue by reference. An answer of 0 can mean switched off or a failed request,
// and the End line is logged in both cases.
int CKwVideoRemote::GetEnableMovieAudio()
{
    AddGlobalLogL2(0, u"GetEnableMovieAudio()");
    int nValue = 0;
    const int64_t nCode = Send(false, [&](COnlineClient* c, int m) { return c->GetEnableMovieAudio(m, nValue); });
    AddGlobalLogL2(0, u"GetEnableMovieAudio() End");
    return nCode == SUCCESS_KWVIDEO ? nValue : 0;
}

int64_t CKwVideoRemote::CaptureStart(OutputLine nOutput, InputLine nInput)
{
    return Request(Formatted(u"CaptureStart(%s,%s)", GetTextOutputLine(nOutput), GetTextInputLine(nInput)), false,
                   [&](COnlineClient* c, int m) { return c->CaptureStart(m, nOutput, nInput); });
}

int64_t CKwVideoRemote::CaptureEnd()
{
    return Request(u"CaptureEnd()", false, [](COnlineClient* c, int m) { return c->CaptureEnd(m); });
}

int64_t CKwVideoRemote::CaptureLine(InputLine nInput)
{
    return Request(Formatted(u"CaptureLine(%s)", GetTextInputLine(nInput)), false,
                   [&](COnlineClient* c, int m) { return c->CaptureLine(m, nInput); });
}

int64_t CKwVideoRemote::CaptureFreeze(int bField)
{
    return Request(Formatted(u"CaptureFreeze(%s)", bField ? u"field" : u"frame"), false,
                   [&](COnlineClient* c, int m) { return c->CaptureFreeze(m, bField); });
}

int64_t CKwVideoRemote::CaptureUnFreeze()
{
    return Request(u"CaptureUnFreeze()", false, [](COnlineClient* c, int m) { return c->CaptureUnFreeze(m); });
}

// Asks the primary to capture, then reads the file it names. The logging is done here and not by
// Request, because the End line may come only after the picture has loaded.
int64_t CKwVideoRemote::CaptureImage(CKWFrameBuffer* pImage)
{
    const CString strEntry = Formatted(u"CaptureImage(0x%08p)", static_cast<void*>(pImage));
    AddGlobalLogL2(0, strEntry.GetString());
    CString strName;
    int64_t nCode = Send(false, [&](COnlineClient* c, int m) { return c->CaptureImage(m, u"", strName); });
    if (nCode == SUCCESS_KWVIDEO) {
        // The name comes from the server, so it is turned into a path of the capture folder before
        // anything is opened; an empty result means it was refused.
        const std::string strLocal = KwRemoteCapturePath(strName);
        if (strLocal.empty()) {
            AddGlobalLogFormat(2, u"CaptureImage: \"%s\" lies outside the capture folder",
                               kw::LoggableText(strName).GetString());
            nCode = ERROR_KWVIDEO_FILE_SAVE_FAIL;
        } else if (CImgFile::LoadImg(kw::Utf8ToUtf16(strLocal).c_str(), pImage, nullptr) != 0) {
            nCode = ERROR_KWVIDEO_FILE_SAVE_FAIL;
        }
    }
    if (nCode != SUCCESS_KWVIDEO) return ReturnAddLog(2, 1, nCode, strEntry.GetString());
    AddGlobalLogL2Format(0, u"%s End", strEntry.GetString());
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideoRemote::NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath)
{
    // A null record is passed on as null, so the last form logs and refuses it in one place.
    if (pInfo == nullptr) return NextLoad(static_cast<const VYR_EVENT_INFO*>(nullptr), pszPath);
    VYR_EVENT_INFO ansi;
    // Cleared first, so a field the conversion does not set is sent as zero and not as leftover
    // stack content.
    std::memset(&ansi, 0, sizeof(ansi));
    CVyrRecordFiles::WCtoMBEventInfo(pInfo, &ansi);
    return NextLoad(&ansi, pszPath);
}

// The path is read as code page 932. The cast on the null path picks the UTF-16 overload; a plain
// null could not choose between the two.
int64_t CKwVideoRemote::NextLoad(const VYR_EVENT_INFO* pInfo, const char* pszPath)
{
    if (pszPath == nullptr) return NextLoad(pInfo, static_cast<const char16_t*>(nullptr));
    const std::u16string strPath = kw::Cp932ToUtf16(pszPath);
    return NextLoad(pInfo, strPath.c_str());
}

int64_t CKwVideoRemote::NextLoad(const VYR_EVENT_INFO* pInfo, const char16_t* pszPath)
{
    const CString strEntry =
        Formatted(u"NextLoad(0x%08p,%s)", static_cast<const void*>(pInfo), pszPath ? pszPath : u"");
    const size_t nPath = Length(pszPath);
    // The path is tested before a request is made, so neither server sees an empty or overlong
    // one. Request is not reached on this way out, hence the entry line is logged here.
    if (pInfo == nullptr || nPath == 0 || nPath > kPathMax) {
        AddGlobalLogL2(0, strEntry.GetString());
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_INVALID_VALUE, strEntry.GetString());
    }
    return Request(strEntry, true, [&](COnlineClient* c, int m) { return c->NextLoad(m, pInfo, pszPath); });
}

int64_t CKwVideoRemote::NextCancel()
{
    return Request(u"NextCancel()", true, [](COnlineClient* c, int m) { return c->NextCancel(m); });
}

int64_t CKwVideoRemote::NextClear()
{
    return Request(u"NextClear()", true, [](COnlineClient* c, int m) { return c->NextClear(m); });
}

int64_t CKwVideoRemote::NextChangeEffect(int n1, int n2, int n3, int n4, int n5, int n6)
{
    return Request(Formatted(u"NextChangeEffect(%d,%d,%d,%d,%d,%d)", n1, n2, n3, n4, n5, n6), true,
                   [&](COnlineClient* c, int m) { return c->NextChangeEffect(m, n1, n2, n3, n4, n5, n6); });
}

int64_t CKwVideoRemote::OASet()
{
    return Request(u"OASet()", true, [](COnlineClient* c, int m) { return c->OASet(m); });
}

int64_t CKwVideoRemote::OAEffectSet()
{
    return Request(u"OAEffectSet()", true, [](COnlineClient* c, int m) { return c->OAEffectSet(m); });
}

// Does not use Request because its closing log line repeats the entry text without the word End.
int64_t CKwVideoRemote::OAPlay(int nStartMode)
{
    const CString strEntry = Formatted(u"OAPlay(%d)", nStartMode);
    AddGlobalLogL2(0, strEntry.GetString());
    const int64_t nCode = Send(true, [&](COnlineClient* c, int m) { return c->OAPlay(m, nStartMode); });
    if (nCode != SUCCESS_KWVIDEO) return ReturnAddLog(2, 1, nCode, strEntry.GetString());
    AddGlobalLogL2(0, strEntry.GetString());
    return SUCCESS_KWVIDEO;
}

int64_t CKwVideoRemote::OATake(TakeMode nTake)
{
    return Request(Formatted(u"OATake(%s)", GetTextTakeMode(nTake)), true,
                   [&](COnlineClient* c, int m) { return c->OATake(m, nTake); });
}

int64_t CKwVideoRemote::OACancelReset()
{
    return Request(u"OACancelReset()", true, [](COnlineClient* c, int m) { return c->OACancelReset(m); });
}

int64_t CKwVideoRemote::OAClear()
{
    return Request(u"OAClear()", true, [](COnlineClient* c, int m) { return c->OAClear(m); });
}

int64_t CKwVideoRemote::OAOutSet()
{
    return Request(u"OAOutSet()", true, [](COnlineClient* c, int m) { return c->OAOutSet(m); });
}

int64_t CKwVideoRemote::OutPlay()
{
    return Request(u"OutPlay()", true, [](COnlineClient* c, int m) { return c->OutPlay(m); });
}

int64_t CKwVideoRemote::OutClear()
{
    return Request(u"OutClear()", true, [](COnlineClient* c, int m) { return c->OutClear(m); });
}

// Writes no log line when it succeeds. The 0 returned on failure cannot be told from an answer of
// 0, except by the logged error.
int CKwVideoRemote::OutCheckPlay()
{
    int nValue = 0;
    const int64_t nCode = Send(false, [&](COnlineClient* c, int m) { return c->OutCheckPlay(m, nValue); });
    if (nCode == SUCCESS_KWVIDEO) return nValue;
    ReturnAddLog(2, 1, nCode, u"OutCheckPlay()");
    return 0;
}

int64_t CKwVideoRemote::OAImageClear()
{
    return Request(u"OAImageClear()", true, [](COnlineClient* c, int m) { return c->OAImageClear(m); });
}

int64_t CKwVideoRemote::OAScrollChangeSpeed(int nPixels)
{
    return Request(Formatted(u"OAScrollChange(%d)", nPixels), true,
                   [&](COnlineClient* c, int m) { return c->OAScrollChangeSpeed(m, nPixels); });
}

int64_t CKwVideoRemote::OAStandbyChangePosPrv(POINT pt)
{
    return Request(Formatted(u"OAStandbyChangePosPrv(POINT(x=%d,y=%d))", pt.x, pt.y), true,
                   [&](COnlineClient* c, int m) { return c->OAStandbyChangePosPrv(m, pt.x, pt.y); });
}

int64_t CKwVideoRemote::OAStandbyChangePos(POINT pt)
{
    return Request(Formatted(u"OAStandbyChangePos(POINT(x=%d,y=%d))", pt.x, pt.y), true,
                   [&](COnlineClient* c, int m) { return c->OAStandbyChangePos(m, pt.x, pt.y); });
}

int64_t CKwVideoRemote::EnableOutput(int bEnable)
{
    return Request(Formatted(u"EnableOutput(%d)", bEnable), true,
                   [&](COnlineClient* c, int m) { return c->EnableOutput(m, bEnable); });
}

int64_t CKwVideoRemote::OutputTestPattern(int nNumber)
{
    return Request(Formatted(u"OutputTestPattern(%d)", nNumber), true,
                   [&](COnlineClient* c, int m) { return c->OutputTestPattern(m, nNumber); });
}

// The result says only whether a target is set; the picture argument has no name because it is not
// used.
int64_t CKwVideoRemote::InstantPut(CKWFrameBuffer*)
{
    AddGlobalLogL2(0, u"InstantPut(pfb)");
    if (m_nTargetMode != 1 && m_nTargetMode != 2)
        return ReturnAddLog(2, 1, ERROR_KWVIDEO_CANNOT_CONNECT, u"InstantPut(pfb)");
    AddGlobalLogL2(0, u"InstantPut(pfb) End");
    return SUCCESS_KWVIDEO;
}

int CKwVideoRemote::CheckVideoMemory(int nWidth, int nHeight, int nCount)
{
    AddGlobalLogL2Format(0, u"CheckVideoMemory(%d,%d,%d)", nWidth, nHeight, nCount);
    AddGlobalLogL2Format(0, u"CheckVideoMemory(%d,%d,%d) = -1", nWidth, nHeight, nCount);
    return -1;
}

// ---- Statuses, read from the primary's notices ------------------------------

CKwVideoBase::NextStatus CKwVideoRemote::NextCheckStatus()
{
    std::lock_guard lock(m_csTarget);
    // The client's number is cast to the enumeration without a range test, so a value outside it
    // reaches the caller as it is. In the two reads below it is the same.
    return m_nTargetMode == 0 ? statusEmpty : static_cast<NextStatus>(m_pClient->GetNextStatus());
}

CKwVideoBase::OAStatus CKwVideoRemote::OACheckStatus()
{
    std::lock_guard lock(m_csTarget);
    return m_nTargetMode == 0 ? statusOAClear : static_cast<OAStatus>(m_pClient->GetOAStatus());
}

CKwVideoBase::OutStatus CKwVideoRemote::OutCheckStatus()
{
    std::lock_guard lock(m_csTarget);
    return m_nTargetMode == 0 ? statusOutClear : static_cast<OutStatus>(m_pClient->GetOutStatus());
}

// ---- The debug window ---------------------------------------------------------

void CKwVideoRemote::OpenDebugWindow()
{
    IKwPlayoutWindows* pWindows = KwGetPlayoutWindows();
    if (pWindows == nullptr) return;
    HKWPLAYOUTWND hWindow = nullptr;
    {
        std::lock_guard lock(m_csWindow);
        // The pointer is read and the count raised under one lock. From here until the count
        // drops, CloseDebugWindow leaves this window in m_closing instead of destroying it under
        // the running Show.
        if ((hWindow = m_pDebugDlg) != nullptr) ++m_nShowing;
    }
    if (hWindow == nullptr) {
        // Created outside the lock, so another thread may store its window meanwhile; hence the
        // second test of m_pDebugDlg below.
        HKWPLAYOUTWND hSpare = pWindows->Create(kTemplateRemoteDebug, this, nullptr);
        if (hSpare != nullptr) {
            std::lock_guard lock(m_csWindow);
            // Two threads opening at once: the first window made stays.
            if (m_pDebugDlg == nullptr) m_pDebugDlg = std::exchange(hSpare, nullptr);
            // The window that stayed is shown, whichever thread made it, and the count is raised
            // before the lock is let go. A failed Create leaves hWindow null and the count
            // unchanged.
            hWindow = m_pDebugDlg;
            ++m_nShowing;
        }
        // Still set only when another thread's window was kept; this one was never shown and can
        // go at once.
        if (hSpare != nullptr) pWindows->Destroy(hSpare);
    }
    if (hWindow == nullptr) return;
    pWindows->Show(hWindow);
    std::vector<HKWPLAYOUTWND> closed;
    {
        std::lock_guard lock(m_csWindow);
        // With two Shows running and a close in between, the first to end lowers the count to 1
        // and leaves the list alone. The second lowers it to 0, takes the list and destroys its
        // windows after the lock is released.
        if (--m_nShowing == 0) closed.swap(m_closing);
    }
    for (HKWPLAYOUTWND h : closed) pWindows->Destroy(h);
}

void CKwVideoRemote::CloseDebugWindow()
{
    HKWPLAYOUTWND hWindow = nullptr;
    {
        std::lock_guard lock(m_csWindow);
        // Taking the handle out under the lock means one caller gets it: a second close finds null
        // and returns, and a later OpenDebugWindow makes a new window.
        hWindow = std::exchange(m_pDebugDlg, nullptr);
        if (hWindow == nullptr) return;
        // A Show of it is running: the last Show destroys it.
        if (m_nShowing > 0) {
            m_closing.push_back(hWindow);
            return;
        }
    }
    // Reached when no Show is running. The handle is already out of the member, so no later Show
    // can pick it up.
    if (IKwPlayoutWindows* pWindows = KwGetPlayoutWindows()) pWindows->Destroy(hWindow);
}
