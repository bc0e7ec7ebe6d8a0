/*
 * Runs one logical board from set-up to teardown: Setup builds up to two sessions with four planes
 * each, the forwarders act on them, and the destructor takes them down. The board owns sessions
 * and planes, while a session holds plain pointers to its planes, so a session is deleted before
 * the planes it uses. Forwarders usually get their session from CheckedSession and then pass
 * CheckPlane where a plane is named. Calls that change pixels write under the plane's lock,
 * release it and then tell the session through PlaneWritten.
 */
#include "board/core/MioBase.h"

#include "board/core/EngineManager.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/players/BgCap.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace {

constexpr const char16_t* kChannelError = u"Screen Channnel Error";
constexpr const char16_t* kInitialError = u"Screen Initial Error";
constexpr const char16_t* kPlaneError = u"Plane No. Error";

// Keeps the plane size and the resolution record of a video type together, so that the planes and
// the engine of a channel are set up for the same picture.
struct CTypeFormat {
    LONG nWidth;
    LONG nHeight;
    SMvResolutionInfo resolution;
};

// The record starts with its own size in bytes. Setup lets only types 1 to 4 through, so on that
// path the default case stands for type 1.
CTypeFormat FormatOf(int32_t nType)
{
    constexpr uint32_t kSize = sizeof(SMvResolutionInfo);
    switch (nType) {
    case 2: return {720, 486, {kSize, 720, 486, 8, 1, 5, 2}};
    case 3: return {1280, 720, {kSize, 1280, 720, 8, 2, 10, 3}};
    case 4: return {3840, 2160, {kSize, 3840, 2160, 10, 2, 10, 3}};
    default: return {1920, 1080, {kSize, 1920, 1080, 10, 2, 5, 1}};
    }
}

bool IsVideoType(int32_t nType) { return nType >= 1 && nType <= 4; }

} // namespace

CMioBase::CMioBase() = default;

// The order matters: sessions are suspended and stopped first, then the capture goes because it
// captures from a session, then the sessions, and last the planes they point to. Stop goes through
// CheckedSession, so a channel that was never built is simply passed over.
CMioBase::~CMioBase()
{
    for (int c = 1; c >= 0; --c)
        if (m_pSessions[c]) m_pSessions[c]->m_bSuspend = true;
    if (m_pSessions[0] && m_pSessions[0]->GetMioThread()) m_pSessions[0]->GetMioThread()->SetOutputNextSameOa(false);
    Sleep(66);
    Stop(0);
    Stop(1);
    Sleep(200);
    delete m_pBgCap;
    m_pBgCap = nullptr;
    for (int c = 1; c >= 0; --c) {
        delete m_pSessions[c];
        m_pSessions[c] = nullptr;
    }
    for (auto& planes : m_pPlanes)
        for (CKwfbCs*& pPlane : planes) {
            delete pPlane;
            pPlane = nullptr;
        }
    m_cards.clear();
    OutputDebugStringA("~CMioBase End\n");
    // Released after the sessions are gone, because each was given a plain pointer to this object.
    m_pSystemConfiguration.Release();
}

// Blocks the caller for at least 1333 ms (1000 + 333), and for 1332 ms more when background
// capture is enabled. A type outside 1 to 4 is no error: that channel is left as it was. A failed
// build returns false at once and leaves what was built so far to the next build or the
// destructor.
bool CMioBase::Setup(int32_t nType0, int32_t nType1, const char16_t* pszName)
{
    m_strName = pszName ? CString(pszName) : CString();
    // A background capture of an earlier set-up captures from the session
    // that is about to go.
    delete m_pBgCap;
    m_pBgCap = nullptr;
    if (IsVideoType(nType0) && !BuildChannel(0, nType0)) return false;
    // Zero means "like channel 0": types 3 and 0 build both channels at 1280 x 720.
    if (nType1 == 0) nType1 = nType0;
    if (IsVideoType(nType1) && !BuildChannel(1, nType1)) return false;
    // Linked only after both builds, because BuildChannel replaces the session objects. The link
    // runs one way, from channel 0 to channel 1, and is null when channel 1 has no session.
    if (m_pSessions[0]) m_pSessions[0]->m_pPartner = m_pSessions[1];
    if (m_pSessions[1]) m_pSessions[1]->m_pPartner = nullptr;
    Scrub(0, 0);
    Scrub(1, 0);

    if (m_bBgCapEnable) {
        // Both sessions stay suspended while the capture is set up, with a wait on either side of
        // it.
        for (CMioSession* pSession : m_pSessions)
            if (pSession) pSession->m_bSuspend = true;
        Sleep(666);
        m_pBgCap = new CBgCap();
        m_pBgCap->SetInputVideoMode(m_nBgCapInputVideoMode);
        m_pBgCap->SetBufferMax(m_nBgCapRingSize);
        // Any result but 0 is a failure. It does not fail Setup: the capture is dropped and the
        // enable flag cleared, so a later Setup does not try again unless the flag is set anew.
        if (m_pBgCap->Initial(m_pSessions[0], m_bSessionThreads) != 0) {
            m_bBgCapEnable = false;
            delete m_pBgCap;
            m_pBgCap = nullptr;
        }
        Sleep(666);
        for (CMioSession* pSession : m_pSessions)
            if (pSession) pSession->m_bSuspend = false;
    }
    Sleep(1000);
    for (CMioSession* pSession : m_pSessions)
        if (pSession && pSession->GetMioThread()) {
            pSession->PlaneOn(0);
            pSession->PlaneWritten(0);
        }
    // Channel 0 carries all four layer codes for a third of a second and ends with code 1 alone;
    // channel 1's layers are not set here.
    const int32_t all[4] = {1, 2, 3, 4};
    SetComposeLayer(0, all);
    Sleep(333);
    const int32_t first[4] = {1, 0, 0, 0};
    SetComposeLayer(0, first);
    return true;
}

// Replaces the channel's session and planes. True does not promise a session, since channel 1 may
// have no output to serve.
bool CMioBase::BuildChannel(int32_t nChannel, int32_t nType)
{
    // Must come before the planes are replaced below, because the old session still points to the
    // old ones.
    delete m_pSessions[nChannel];
    m_pSessions[nChannel] = nullptr;
    if (nChannel == 1 && m_bPortLists) {
        bool bNext = false;
        for (const OUTPUT_PORT_ST& rec : m_outputPorts)
            if (!rec.primary) bNext = true;
        // With connector lists in use, channel 1 needs a record that is not primary. Without one
        // it stays without a session, and later calls on it fail with the initial error.
        if (!bNext) return true;
    }
    auto* pSession = new CMioSession();
    // Stored before the set-up steps that can fail, so that the destructor or the next build
    // deletes it in any case.
    m_pSessions[nChannel] = pSession;
    pSession->m_nChannel = nChannel;
    pSession->m_pSystemConfiguration = m_pSystemConfiguration.p();
    pSession->m_bRunThreads = m_bSessionThreads;

    const CTypeFormat format = FormatOf(nType);
    for (int i = 0; i < 4; ++i) {
        delete m_pPlanes[nChannel][i];
        m_pPlanes[nChannel][i] = new CKwfbCs(format.nWidth, format.nHeight);
        pSession->m_pPlanes[i] = m_pPlanes[nChannel][i];
    }
    // The engine's outputs count from 1: channel 0 uses output 1 and channel 1 uses output 2.
    const int32_t nOutput = nChannel == 0 ? 1 : 2;
    if (!pSession->_SetBoardInfo(this, nOutput, format.resolution)) return false;
    // The I/O device comes from the first card's manager; a board without cards passes null.
    if (FAILED(pSession->_GetIoDevice(m_cards.empty() ? nullptr : m_cards.front().pManager.p()))) return false;
    return pSession->_SetupFlexEngine(this, nOutput, format.resolution);
}

// Counts below 2 are ignored and the count in force is returned, so passing 0 works as a query: on
// a new board it answers 8.
int32_t CMioBase::SetStreamingCount(int32_t nCount)
{
    if (nCount >= 2) m_nStreamingCount = nCount;
    return m_nStreamingCount;
}

// Returns the mode just set, so false means switched off and not failed.
bool CMioBase::SetDviBufInpMode(bool bMode)
{
    m_bDviBufInp = bMode ? 1 : 0;
    return bMode;
}

// A session whose set-up ended before its frame state existed has nothing
// to act on, so it counts as missing.
CMioSession* CMioBase::CheckedSession(int32_t nChannel, const char16_t* pszChannelError)
{
    if (nChannel != 0 && nChannel != 1) {
        SetLastError(pszChannelError ? pszChannelError : kChannelError);
        return nullptr;
    }
    CMioSession* pSession = m_pSessions[nChannel];
    // Callers use GetMioThread() on the returned session without a null test of their own; this
    // check is what allows it.
    if (!pSession || !pSession->GetMioThread()) {
        SetLastError(kInitialError);
        return nullptr;
    }
    return pSession;
}

// Has to pass before nPlane is used as an index. Callers test the session first, so a call that is
// wrong in both keeps the session check's text.
bool CMioBase::CheckPlane(int32_t nPlane)
{
    if (nPlane >= 0 && nPlane <= 3) return true;
    SetLastError(kPlaneError);
    return false;
}

// The board keeps ownership: the pointer ends when Setup rebuilds the channel or the board is
// destroyed. Unlike the forwarders, a bad number leaves the last error alone.
CKwfbCs* CMioBase::GetPlane(int32_t nChannel, int32_t nPlane) const
{
    if (nChannel < 0 || nChannel > 1 || nPlane < 0 || nPlane > 3) return nullptr;
    return m_pPlanes[nChannel][nPlane];
}

// ---- Planes and compose layers ----------------------------------------------

bool CMioBase::ScreenClear(int32_t nChannel, int32_t nPlane)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !CheckPlane(nPlane)) return false;
    CKwfbCs* pPlane = m_pPlanes[nChannel][nPlane];
    if (!pPlane) return false;
    {
        // Nothing is reported inside this lock, so its release counts every row as written, which
        // is right for a full clear. The block ends before PlaneWritten, so the session hears of
        // the write only once it is counted.
        std::lock_guard lock(*pPlane);
        pPlane->Clear();
    }
    pSession->PlaneWritten(nPlane);
    return true;
}

// Copies under the target's lock and reports only the rows that changed, which keeps the next
// upload small. The caller tells the session, and only on success.
bool CMioBase::CopyIntoPlane(CKwfbCs* pPlane, CKWFrameBuffer* pSource, LONG sx, LONG sy, LONG nWidth, LONG nHeight,
                             LONG dx, LONG dy, LONG nMode)
{
    if (!pPlane || !pSource) return false;
    std::lock_guard lock(*pPlane);
    CBox box;
    if (pPlane->FbCopy(pSource, sx, sy, nWidth, nHeight, dx, dy, nMode, &box) != 0) return false;
    // The end row is exclusive: a box at y 100 with height 50 reports rows 100 to 149. After a
    // failed copy nothing is reported, so the unlock counts every row as written.
    pPlane->ReportWrite(box.y, box.y + box.height);
    return true;
}

bool CMioBase::ScreenCopy(int32_t nDstChannel, int32_t nDstPlane, int32_t nSrcChannel, int32_t nSrcPlane)
{
    CMioSession* pDst = CheckedSession(nDstChannel);
    if (!pDst || !CheckPlane(nDstPlane)) return false;
    if (!CheckedSession(nSrcChannel) || !CheckPlane(nSrcPlane)) return false;
    // Copying a plane onto itself is refused without an error text, so the last error may still
    // describe an earlier call.
    if (nDstChannel == nSrcChannel && nDstPlane == nSrcPlane) return false;
    CKwfbCs* pSource = m_pPlanes[nSrcChannel][nSrcPlane];
    if (!pSource) return false;
    const bool bCopied =
        CopyIntoPlane(m_pPlanes[nDstChannel][nDstPlane], pSource, 0, 0, static_cast<LONG>(pSource->GetWidth()),
                      static_cast<LONG>(pSource->GetHeight()), 0, 0, 0);
    // Only the target's session is told, since the source plane has not changed.
    if (bCopied) pDst->PlaneWritten(nDstPlane);
    return bCopied;
}

bool CMioBase::GetComposeLayer(int32_t nChannel, int32_t codes[4])
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !codes) return false;
    pSession->GetLayers(codes);
    return true;
}

bool CMioBase::SetComposeLayer(int32_t nChannel, const int32_t codes[4])
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !codes) return false;
    pSession->SetLayers(codes);
    return true;
}

bool CMioBase::GetPlaneDispStatus(int32_t nChannel, int32_t nPlane)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !CheckPlane(nPlane)) return false;
    return pSession->PlaneStatus(nPlane);
}

bool CMioBase::PlaneDispOn(int32_t nChannel, int32_t nPlane)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !CheckPlane(nPlane)) return false;
    pSession->PlaneOn(nPlane);
    return true;
}

bool CMioBase::PlaneDispOff(int32_t nChannel, int32_t nPlane)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !CheckPlane(nPlane)) return false;
    pSession->PlaneOff(nPlane);
    return true;
}

// Hands out a copy of the whole plane. A null pOut fails without an error text.
bool CMioBase::GetGfbOut(int32_t nChannel, int32_t nPlane, CKWFrameBuffer* pOut)
{
    if (!CheckedSession(nChannel) || !CheckPlane(nPlane)) return false;
    CKwfbCs* pPlane = m_pPlanes[nChannel][nPlane];
    if (!pPlane || !pOut) return false;
    // The assignment takes the plane's read lock.
    *pOut = *pPlane;
    return true;
}

bool CMioBase::CopyGfbOut(int32_t nChannel, int32_t nPlane, CKWFrameBuffer* pSource, LONG sx, LONG sy, LONG nWidth,
                          LONG nHeight, LONG dx, LONG dy, LONG nMode)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !CheckPlane(nPlane)) return false;
    const bool bCopied = CopyIntoPlane(m_pPlanes[nChannel][nPlane], pSource, sx, sy, nWidth, nHeight, dx, dy, nMode);
    if (bCopied) pSession->PlaneWritten(nPlane);
    return bCopied;
}

// ---- Counters and playback ---------------------------------------------------

uint64_t CMioBase::GetSystemFrameCounter(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    // Zero is also a possible count; the overload with a pointer tells a failure apart and leaves
    // the caller's value untouched then.
    return pSession ? pSession->m_nFrameCounter.load() : 0;
}

bool CMioBase::GetSystemFrameCounter(int32_t nChannel, uint64_t* pCounter)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !pCounter) return false;
    *pCounter = pSession->m_nFrameCounter.load();
    return true;
}

uint64_t CMioBase::GetSystemFieldCounter(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession ? pSession->m_nFieldCounter.load() : 0;
}

bool CMioBase::GetSystemFieldCounter(int32_t nChannel, uint64_t* pCounter)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession || !pCounter) return false;
    *pCounter = pSession->m_nFieldCounter.load();
    return true;
}

uint32_t CMioBase::GetPlayTime(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession ? pSession->GetMioThread()->GetPosition() : 0;
}

int32_t CMioBase::GetPlayMode(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return 0;
    const int32_t nState = pSession->GetMioThread()->GetState();
    // States outside 1 to 4 are reported as 0, the same answer as for a missing session.
    return nState >= 1 && nState <= 4 ? nState : 0;
}

bool CMioBase::Scrub(int32_t nChannel, uint32_t nFrame)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return false;
    pSession->Scrub(nFrame);
    return true;
}

bool CMioBase::Pause(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return false;
    pSession->Pause();
    return true;
}

bool CMioBase::StopClear(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return false;
    pSession->StopClear();
    return true;
}

bool CMioBase::Stop(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return false;
    pSession->Stop();
    return true;
}

bool CMioBase::PlayBuffer(int32_t nChannel, uint32_t nFrame, int32_t nHold)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return false;
    pSession->PlayBuffer(nFrame, nHold);
    return true;
}

bool CMioBase::Play(int32_t nChannel, uint32_t nFrame)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return false;
    pSession->Play(nFrame);
    return true;
}

// ---- V-sync events and clocks ------------------------------------------------

CKwEvent* CMioBase::GetExtDviBufInpHandle(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    // The event is a member of the session, so the pointer must not be used after Setup has
    // rebuilt the channel.
    return pSession ? &pSession->m_hExtDviBufInp : nullptr;
}

// Nothing in the library sets a watch event, so none is handed out.
CKwEvent* CMioBase::GetVSyncHandleWatch(int32_t nChannel)
{
    // Called only for its effect on the last error; the session itself is not needed.
    CheckedSession(nChannel);
    return nullptr;
}

CKwEvent* CMioBase::GetVSyncHandleField(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession ? &pSession->m_hFieldVSync : nullptr;
}

CKwEvent* CMioBase::GetVSyncHandle(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession ? &pSession->m_hFrameVSync : nullptr;
}

uint64_t CMioBase::GetTimeClockNano(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    uint64_t nTime = 0;
    // Without a session or a clock the time stays 0.
    if (pSession && pSession->m_pClock) pSession->m_pClock->GetTime(&nTime);
    return nTime;
}

// A clock reading of 25000000 gives 2500.
uint64_t CMioBase::GetTimeClockMili(int32_t nChannel) { return GetTimeClockNano(nChannel) / 10000; }

// Milliseconds, as callers have always read it.
uint64_t CMioBase::GetTimeNano(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    if (!pSession) return 0;
    // The floor of 1 prevents a division by zero. With 10000 ticks per millisecond, a counter of
    // 50000000 gives 5000 here and 5 from GetTimeMili. The channel supplies only the divisor, as
    // the counter is not the channel's own.
    const int64_t nPerMs = pSession->m_nTicksPerMs < 1 ? 1 : pSession->m_nTicksPerMs;
    return static_cast<uint64_t>(KwClock().QueryPerformanceCounter() / nPerMs);
}

// Seconds, as callers have always read it.
uint64_t CMioBase::GetTimeMili(int32_t nChannel) { return GetTimeNano(nChannel) / 1000; }

bool CMioBase::GetPrePlay(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel, u"GetPrePlay Error");
    return pSession && pSession->m_nPrePlay.load() != 0;
}

bool CMioBase::SetPrePlay(int32_t nChannel, bool bPrePlay)
{
    CMioSession* pSession = CheckedSession(nChannel, u"SetPrePlay Error");
    if (!pSession) return false;
    pSession->m_nPrePlay = bPrePlay ? 1 : 0;
    // Returns the new setting, so false comes back both for switching off and for a failed check.
    return bPrePlay;
}

bool CMioBase::SetBackgroundBlack(int32_t nChannel, bool bBlack)
{
    CMioSession* pSession = CheckedSession(nChannel, u"SetBackgroundBlack Error");
    if (!pSession) return false;
    pSession->GetMioThread()->SetBackgroundBlack(bBlack);
    return true;
}

void CMioBase::SetVSyncPlayModeField(int32_t nSession, bool bField)
{
    // Applies to board 0 only; other boards and bad session numbers are ignored silently. It
    // bypasses CheckedSession, so no error text is set and a session without its frame state still
    // takes the setting.
    if (m_nBoardIndex != 0 || (nSession != 0 && nSession != 1) || !m_pSessions[nSession]) return;
    m_pSessions[nSession]->m_bVSyncPlayModeField = bField;
}

bool CMioBase::CaptureFrame(int32_t nChannel, CKWFrameBuffer* pFrame)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession && pSession->CaptureFrame(pFrame);
}
